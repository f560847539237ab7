// One custom option a DHCP or DHCPv6 client sends: a one-byte type and the
// value bytes.
#pragma once

#include <cstdint>
#include <list>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eInterfaceModelRows.h"

class EmProto_EArchive;

class EmProto_EDHCPTLV : public EmProto_ERowsArchive<EmProto_EDHCPTLV> {
public:
    static constexpr int kVersion = 1;

    EmProto_EDHCPTLV() = default;
    EmProto_EDHCPTLV(uint8_t type, const EmProto_EBlob& value) : m_type(type), m_value(value) {}
    EmProto_EDHCPTLV(const EmProto_EDHCPTLV& other) = default;
    EmProto_EDHCPTLV& operator=(const EmProto_EDHCPTLV& other) = default;
    ~EmProto_EDHCPTLV() = default;

    bool operator!=(const EmProto_EDHCPTLV& other) const
    {
        return m_type != other.m_type || m_value != other.m_value;
    }
    bool operator==(const EmProto_EDHCPTLV& other) const { return !(*this != other); }

    uint8_t GetType() const { return m_type; }
    void SetType(uint8_t type) { m_type = type; }
    const EmProto_EBlob& GetValue() const { return m_value; }
    void SetValue(const EmProto_EBlob& value) { m_value = value; }
    static const EmProto_eHal::ConfigFields<EmProto_EDHCPTLV>& Fields();

private:
    uint8_t m_type = 0;
    EmProto_EBlob m_value;
};

using EmProto_EDHCPTLVList = std::list<EmProto_EDHCPTLV>;

// The TLV list inside the DHCP forms and the discovered records: a count,
// then each TLV. Reading appends to the list.
void WriteDhcpTlvList(EmProto_EArchive& ar, const EmProto_EDHCPTLVList& tlvs);
void AppendDhcpTlvList(EmProto_EArchive& ar, EmProto_EDHCPTLVList& tlvs, const char* function);
