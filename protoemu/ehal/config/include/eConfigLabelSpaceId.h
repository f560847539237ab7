// ConfigLabelSpaceId: the identifier of a label space, a router address with
// a 16-bit label-space number, as the LDP identifier of RFC 5036 section 2.2.
#pragma once

#include <cstdint>
#include <vector>

#include "eIPAddress.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class ConfigLabelSpaceId : public EmProto_EIPAddress {
public:
    using FieldIdIterator = std::vector<uint32_t>::const_iterator;

    static constexpr int kVersion = 1;
    enum : uint32_t { kFieldAddress = 1, kFieldLabelSpace = 2 };

    ConfigLabelSpaceId() = default;
    ConfigLabelSpaceId(const ConfigLabelSpaceId& other) = default;
    ConfigLabelSpaceId& operator=(const ConfigLabelSpaceId& other);

    using EmProto_EIPAddress::Swap;
    void Swap(ConfigLabelSpaceId& other);
    // IPv4 zero address, label space 0.
    void Reset() override;
    // The zero address of the family, label space 0.
    void Reset(unsigned short family) override;

    EmProto_EIPAddress GetAddress() const { return EmProto_EIPAddress(*this); }
    void SetAddress(const EmProto_EIPAddress& address) { EmProto_EIPAddress::operator=(address); }
    uint32_t GetLabelSpace() const { return m_labelSpace; }
    void SetLabelSpace(uint32_t value) { m_labelSpace = value > 0xFFFF ? 0xFFFF : value; }

    bool operator==(const ConfigLabelSpaceId& other) const
    {
        return EmProto_EIPAddress::operator==(other) && m_labelSpace == other.m_labelSpace;
    }

    bool ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;

private:
    uint32_t m_labelSpace = 0;  // at most 0xFFFF through setters and edits
};

}  // namespace EmProto_eHal
