// ELdpLabelSpaceId: the label space of an LDP interface (RFC 5036 section
// 2.2, the last two octets of an LDP identifier), held in 32 bits of which
// the daemon takes the low 16.
#pragma once

#include <cstdint>

class EmProto_EArchive;
class EmProto_EBlob;

class ELdpLabelSpaceId {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kMax = 0xFFFF;

    ELdpLabelSpaceId() = default;
    explicit ELdpLabelSpaceId(uint32_t value) : m_value(value) {}

    uint32_t Get() const { return m_value; }
    void Set(uint32_t value) { m_value = value; }
    // The value held within the 16 bits a label space has.
    ELdpLabelSpaceId Clamped() const { return ELdpLabelSpaceId(m_value > kMax ? kMax : m_value); }
    bool operator==(const ELdpLabelSpaceId& other) const { return m_value == other.m_value; }

    // Four bytes, least significant first.
    EmProto_EBlob ToBlob() const;
    // The value of a blob of four bytes or more (least significant first),
    // held within 16 bits; 0 for a shorter blob.
    static uint32_t FromBlob(const EmProto_EBlob& blob);

    void SerializeOut(EmProto_EArchive& ar) const;
    // The value 0, then the version (only 1) and the value.
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_value = 0;
};
