// EVPLSId: a VPLS identifier in route-distinguisher form (RFC 6074 section
// 3.2.2): type 0 AS:number, type 1 IPv4:number, type 2 four-byte AS:number,
// and its VPLS-ID extended community.
#pragma once

#include <cstdint>
#include <string>

#include "eIPAddress.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EVPLSId {
public:
    static constexpr int kVersion = 1;

    EVPLSId();
    EVPLSId(const EVPLSId& other) = default;
    EVPLSId& operator=(const EVPLSId& other);
    virtual ~EVPLSId() = default;

    uint16_t GetType() const { return m_type; }
    // Type 1 clamps both numbers to 16 bits, type 0 the assigned number,
    // type 2 the second number.
    void SetType(uint16_t type);
    uint32_t GetAssignedNumber() const { return m_assignedNumber; }
    void SetAssignedNumber(uint32_t n);
    uint32_t GetSecondNumber() const { return m_secondNumber; }
    void SetSecondNumber(uint32_t n);
    const EmProto_EIPAddress& GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(const EmProto_EIPAddress& address) { m_ipAddress = address; }

    bool operator==(const EVPLSId& other) const;

    // "(<administrator>:<number>)".
    std::string ToString() const;
    // The 8-byte VPLS-ID extended community (sub-type 0x0A) as two words,
    // first word first; an unknown type leaves both untouched.
    void ToExtendedCommunity(uint32_t& first, uint32_t& second) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EIPAddress m_ipAddress;  // administrator of type 1
    uint32_t m_assignedNumber = 100;
    uint32_t m_secondNumber = 1;
    uint16_t m_type = 0;
};

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::EVPLSId& id);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::EVPLSId& id);
