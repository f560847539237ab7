#include "eVPNConfigRouteDistinguisher.h"

#include <cstring>

#include "eArchive.h"
#include "eBlob.h"
#include "eWireBytes.h"

namespace EVPN {

namespace {

constexpr uint32_t kMax16 = 0xFFFF;

uint32_t Clamp16(uint32_t value) { return value > kMax16 ? kMax16 : value; }

}  // namespace

ConfigRouteDistinguisher& ConfigRouteDistinguisher::operator=(const ConfigRouteDistinguisher& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_asNumber = other.m_asNumber;
        m_asNumberStep = other.m_asNumberStep;
        m_ipAddress = other.m_ipAddress;
        m_ipAddressStep = other.m_ipAddressStep;
        m_assignedNumber = other.m_assignedNumber;
        m_assignedNumberStep = other.m_assignedNumberStep;
        m_auxiliaryValue = other.m_auxiliaryValue;
    }
    return *this;
}

void ConfigRouteDistinguisher::SetType(uint16_t type)
{
    m_type = type;
    if (type != 0) {
        m_assignedNumber = Clamp16(m_assignedNumber);
        m_assignedNumberStep = Clamp16(m_assignedNumberStep);
    } else {
        m_asNumber = Clamp16(m_asNumber);
        m_asNumberStep = Clamp16(m_asNumberStep);
    }
}

void ConfigRouteDistinguisher::SetAsNumber(uint32_t value)
{
    m_asNumber = m_type != 2 ? Clamp16(value) : value;
}

void ConfigRouteDistinguisher::SetAsNumberStep(uint32_t value)
{
    m_asNumberStep = m_type != 2 ? Clamp16(value) : value;
}

void ConfigRouteDistinguisher::SetAssignedNumber(uint32_t value)
{
    m_assignedNumber = m_type != 0 ? Clamp16(value) : value;
}

void ConfigRouteDistinguisher::SetAssignedNumberStep(uint32_t value)
{
    m_assignedNumberStep = m_type != 0 ? Clamp16(value) : value;
}

void ConfigRouteDistinguisher::SetIpAddress(const EmProto_EIPAddress& address)
{
    m_ipAddress = address;
}

void ConfigRouteDistinguisher::SetIpAddressStep(const EmProto_EIPAddress& address)
{
    m_ipAddressStep = address;
}

void ConfigRouteDistinguisher::IncrementAdministrator(uint32_t n)
{
    if (m_type == 0 || m_type == 2) {
        m_asNumber += n;
    } else if (m_type == 1) {
        m_ipAddress.Increment(n, 32);
    }
}

void ConfigRouteDistinguisher::IncrementAssignedNumber(uint32_t n)
{
    if (m_type == 0 || m_type == 2) {
        m_assignedNumber += n;
    } else if (m_type == 1) {
        m_assignedNumber = (m_assignedNumber + n) & 0xFFFF;
    }
}

bool ConfigRouteDistinguisher::operator==(const ConfigRouteDistinguisher& other) const
{
    if (m_type != other.m_type) return false;
    switch (m_type) {
    case 0:
    case 2:
        return m_asNumber == other.m_asNumber && m_assignedNumber == other.m_assignedNumber;
    case 1:
        return m_ipAddress == other.m_ipAddress &&
               (m_assignedNumber & 0xFFFF) == (other.m_assignedNumber & 0xFFFF);
    default:
        return false;
    }
}

std::string ConfigRouteDistinguisher::ToString() const
{
    switch (m_type) {
    case 0:
    case 2:
        return std::to_string(m_asNumber) + ":" + std::to_string(m_assignedNumber);
    case 1:
        return m_ipAddress.ToString() + ":" + std::to_string(m_assignedNumber);
    default:
        return std::string();
    }
}

void ConfigRouteDistinguisher::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_asNumberStep << m_ipAddressStep << m_assignedNumberStep << m_auxiliaryValue << m_type
       << m_asNumber << m_ipAddress << m_assignedNumber;
}

void ConfigRouteDistinguisher::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version < 1 || version > 4) EMPROTO_SERIALIZE_ERROR("EVPN::ConfigRouteDistinguisher::SerializeIn");
    if (version == 4) ar >> m_asNumberStep >> m_ipAddressStep >> m_assignedNumberStep;
    if (version >= 2) ar >> m_auxiliaryValue;
    ar >> m_type;
    if (version <= 2) {
        uint16_t as16 = 0;
        ar >> as16;
        m_asNumber = as16;
    } else {
        ar >> m_asNumber;
    }
    ar >> m_ipAddress >> m_assignedNumber;
}

}  // namespace EVPN

namespace {

// Bytes 2-7 hold the administrator and the assigned number by type.
EVPN::ConfigRouteDistinguisher DecodeValue(uint16_t type, const unsigned char* bytes)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetType(type);
    switch (type) {
    case 0:
        rd.SetAsNumber(EmProto_Wire::Load16(bytes + 2));
        rd.SetAssignedNumber(EmProto_Wire::Load32(bytes + 4));
        break;
    case 1: {
        EmProto_EIPAddress address;
        address.Set(bytes + 2, EmProto_EIPAddress::kFamilyIPv4);
        rd.SetIpAddress(address);
        rd.SetAssignedNumber(EmProto_Wire::Load16(bytes + 6));
        break;
    }
    case 2:
        rd.SetAsNumber(EmProto_Wire::Load32(bytes + 2));
        rd.SetAssignedNumber(EmProto_Wire::Load16(bytes + 6));
        break;
    default:
        break;
    }
    return rd;
}

}  // namespace

void EVPN::ConfigRouteDistinguisher::EncodeToBytes(unsigned char* out) const
{
    std::memset(out, 0, 8);
    switch (m_type) {
    case 0:
        EmProto_Wire::Store16(out + 2, static_cast<uint16_t>(m_asNumber));
        EmProto_Wire::Store32(out + 4, m_assignedNumber);
        break;
    case 1:
        std::memcpy(out + 2, m_ipAddress.GetAddressBytes(), 4);
        EmProto_Wire::Store16(out + 6, static_cast<uint16_t>(m_assignedNumber));
        break;
    case 2:
        EmProto_Wire::Store32(out + 2, m_asNumber);
        EmProto_Wire::Store16(out + 6, static_cast<uint16_t>(m_assignedNumber));
        break;
    default:
        return;
    }
    EmProto_Wire::Store16(out, m_type);
}

EVPN::ConfigRouteDistinguisher DecodeRouteDistinguisher(const unsigned char* bytes)
{
    return DecodeValue(EmProto_Wire::Load16(bytes), bytes);
}

EVPN::ConfigRouteDistinguisher DecodeRouteTarget(const unsigned char* bytes)
{
    return DecodeValue(bytes[0], bytes);
}

bool DecodeRouteDistinguisher(const EmProto_EBlob& blob, unsigned offset, EVPN::ConfigRouteDistinguisher& out)
{
    const unsigned char* p = EmProto_Wire::EWireReader(blob).At(offset, 8);
    if (!p) return false;
    out = DecodeRouteDistinguisher(p);
    return true;
}

bool DecodeRouteTarget(const EmProto_EBlob& blob, unsigned offset, EVPN::ConfigRouteDistinguisher& out)
{
    const unsigned char* p = EmProto_Wire::EWireReader(blob).At(offset, 8);
    if (!p) return false;
    out = DecodeRouteTarget(p);
    return true;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EVPN::ConfigRouteDistinguisher& rd)
{
    rd.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EVPN::ConfigRouteDistinguisher& rd)
{
    rd.SerializeIn(ar);
    return ar;
}
