// ConfigRouteDistinguisher: a configured route distinguisher or route target
// in one of the three formats of RFC 4364 section 4.2 (type 0: 2-byte AS and
// 4-byte number; type 1: IPv4 address and 2-byte number; type 2: 4-byte AS
// and 2-byte number), with a step for each part so that a range can derive
// one value per element. Also the decoders of the 8-byte wire forms.
#pragma once

#include <cstdint>
#include <string>

#include "eIPAddress.h"

class EmProto_EArchive;
class EmProto_EBlob;

namespace EVPN {

class ConfigRouteDistinguisher {
public:
    static constexpr int kVersion = 4;

    ConfigRouteDistinguisher() = default;
    ConfigRouteDistinguisher(const ConfigRouteDistinguisher& other) = default;
    ConfigRouteDistinguisher& operator=(const ConfigRouteDistinguisher& other);
    ~ConfigRouteDistinguisher() = default;

    uint16_t GetType() const { return m_type; }
    // The part the new type makes 16-bit is clamped to 0xFFFF.
    void SetType(uint16_t type);
    uint32_t GetAsNumber() const { return m_asNumber; }
    void SetAsNumber(uint32_t value);
    uint32_t GetAsNumberStep() const { return m_asNumberStep; }
    void SetAsNumberStep(uint32_t value);
    const EmProto_EIPAddress& GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetIpAddressStep() const { return m_ipAddressStep; }
    void SetIpAddressStep(const EmProto_EIPAddress& address);
    uint32_t GetAssignedNumber() const { return m_assignedNumber; }
    void SetAssignedNumber(uint32_t value);
    uint32_t GetAssignedNumberStep() const { return m_assignedNumberStep; }
    void SetAssignedNumberStep(uint32_t value);
    uint32_t GetAuxiliaryValue() const { return m_auxiliaryValue; }
    void SetAuxiliaryValue(uint32_t value) { m_auxiliaryValue = value; }

    // The n-th element of a range: the administrator or the assigned number
    // advanced by n.
    void IncrementAdministrator(uint32_t n);
    void IncrementAssignedNumber(uint32_t n);

    // Types and values; steps and the auxiliary value take no part. Values
    // of an unknown type are never equal.
    bool operator==(const ConfigRouteDistinguisher& other) const;
    bool operator!=(const ConfigRouteDistinguisher& other) const { return !(*this == other); }

    // The 8-byte wire form at `out` (RFC 4364 section 4.2): the 16-bit type,
    // then the administrator and the assigned number in the widths of the
    // type; all 8 bytes zero for an unknown type. The one writer of the
    // form, the inverse of DecodeRouteDistinguisher.
    void EncodeToBytes(unsigned char* out) const;

    // "<administrator>:<assigned number>", empty for an unknown type.
    std::string ToString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint16_t m_type = 0;
    uint32_t m_asNumber = 0;
    uint32_t m_asNumberStep = 0;
    EmProto_EIPAddress m_ipAddress;
    EmProto_EIPAddress m_ipAddressStep;
    uint32_t m_assignedNumber = 0;
    uint32_t m_assignedNumberStep = 0;
    uint32_t m_auxiliaryValue = 0;
};

}  // namespace EVPN

// The 8-byte route distinguisher (16-bit type first) at `bytes`, which must
// hold 8 bytes. The result is built through the setters, so their clamps
// apply; an unknown type sets only the type.
EVPN::ConfigRouteDistinguisher DecodeRouteDistinguisher(const unsigned char* bytes);
// The 8-byte route-target extended community (8-bit type, byte 1 ignored).
EVPN::ConfigRouteDistinguisher DecodeRouteTarget(const unsigned char* bytes);
// Checked forms: false, and `out` unchanged, unless 8 bytes lie at offset.
bool DecodeRouteDistinguisher(const EmProto_EBlob& blob, unsigned offset, EVPN::ConfigRouteDistinguisher& out);
bool DecodeRouteTarget(const EmProto_EBlob& blob, unsigned offset, EVPN::ConfigRouteDistinguisher& out);

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EVPN::ConfigRouteDistinguisher& rd);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EVPN::ConfigRouteDistinguisher& rd);
