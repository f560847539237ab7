// ERSVP::ConfigCustomTLV: an RSVP object that the user defines byte for byte
// (class number, C-Type, body). Neighbour pairs, head ranges and tail ranges
// keep ordered lists of them, one per message kind they originate; the list
// order is the transmit order.
#pragma once

#include <cstdint>
#include <list>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eRSVPConfigRows.h"

namespace ERSVP {

class ConfigCustomTLV : public ERSVPConfigRows::ArchivedRows<ConfigCustomTLV> {
public:
    static constexpr int kVersion = 1;

    ConfigCustomTLV() = default;
    ConfigCustomTLV(uint8_t classNum, uint8_t cType, const EmProto_EBlob& value)
        : m_classNum(classNum), m_cType(cType), m_value(value)
    {
    }

    bool operator==(const ConfigCustomTLV& other) const
    {
        return m_classNum == other.m_classNum && m_cType == other.m_cType && m_value == other.m_value;
    }

    uint8_t GetClassNum() const { return m_classNum; }
    void SetClassNum(uint8_t classNum) { m_classNum = classNum; }
    uint8_t GetCType() const { return m_cType; }
    void SetCType(uint8_t cType) { m_cType = cType; }
    // The body as it is sent: neither padded nor checked.
    const EmProto_EBlob& GetValue() const { return m_value; }
    EmProto_EBlob& GetValue() { return m_value; }
    void SetValue(const EmProto_EBlob& value) { m_value = value; }

    static const EmProto_eHal::ConfigFields<ConfigCustomTLV>& Fields();

private:
    uint8_t m_classNum = 0;  // byte 2 of the object header
    uint8_t m_cType = 0;     // byte 3 of the object header
    EmProto_EBlob m_value;
};

using ConfigCustomTLVList = std::list<ConfigCustomTLV>;

}  // namespace ERSVP
