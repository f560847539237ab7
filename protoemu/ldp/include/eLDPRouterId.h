// ELdpRouterId: the IPv4 router id of an LDP router (RFC 5036 section 2.2,
// the first four octets of its LDP identifier) as its archive and blob
// forms carry it: a 32-bit value, 0 for no router id.
#pragma once

#include <cstdint>
#include <string>

class EmProto_EArchive;
class EmProto_EBlob;

class ELdpRouterId {
public:
    static constexpr int kVersion = 1;

    ELdpRouterId() = default;
    explicit ELdpRouterId(uint32_t value) : m_value(value) {}

    uint32_t Get() const { return m_value; }
    void Set(uint32_t value) { m_value = value; }
    bool operator==(const ELdpRouterId& other) const { return m_value == other.m_value; }

    // The four bytes big-endian.
    EmProto_EBlob ToBlob() const;
    // The first four bytes big-endian; a shorter blob changes nothing.
    void FromBlob(const EmProto_EBlob& blob);
    // Dotted, as a.b.c.d.
    std::string ToString() const;

    // The version 1, then the value.
    void SerializeOut(EmProto_EArchive& ar) const;
    // Any version but 1 is the serialise error.
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_value = 0;
};
