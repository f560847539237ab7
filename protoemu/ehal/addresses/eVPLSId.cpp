#include "eVPLSId.h"

#include "eArchive.h"

namespace EmProto_eHal {

namespace {

uint32_t Clamp16(uint32_t value) { return value > 0xFFFF ? 0xFFFF : value; }

}  // namespace

EVPLSId::EVPLSId()
{
    m_ipAddress.FromString("1.1.1.1");
}

EVPLSId& EVPLSId::operator=(const EVPLSId& other)
{
    if (this != &other) {
        m_ipAddress = other.m_ipAddress;
        m_assignedNumber = other.m_assignedNumber;
        m_secondNumber = other.m_secondNumber;
        m_type = other.m_type;
    }
    return *this;
}

void EVPLSId::SetType(uint16_t type)
{
    m_type = type;
    if (type != 0) m_secondNumber = Clamp16(m_secondNumber);
    if (type != 2) m_assignedNumber = Clamp16(m_assignedNumber);
}

void EVPLSId::SetAssignedNumber(uint32_t n)
{
    m_assignedNumber = m_type != 2 ? Clamp16(n) : n;
}

void EVPLSId::SetSecondNumber(uint32_t n)
{
    m_secondNumber = m_type != 0 ? Clamp16(n) : n;
}

bool EVPLSId::operator==(const EVPLSId& other) const
{
    return m_type == other.m_type && m_ipAddress == other.m_ipAddress &&
           m_assignedNumber == other.m_assignedNumber && m_secondNumber == other.m_secondNumber;
}

std::string EVPLSId::ToString() const
{
    const std::string admin = m_type == 1 ? m_ipAddress.ToString() : std::to_string(m_assignedNumber);
    return "(" + admin + ":" + std::to_string(m_secondNumber) + ")";
}

void EVPLSId::ToExtendedCommunity(uint32_t& first, uint32_t& second) const
{
    const unsigned char* a = m_ipAddress.GetAddressBytes();
    switch (m_type) {
    case 0:
        first = 0x000A0000u | (m_assignedNumber & 0xFFFF);
        second = m_secondNumber;
        break;
    case 1:
        first = 0x010A0000u | (uint32_t{a[0]} << 8) | a[1];
        second = (uint32_t{a[2]} << 24) | (uint32_t{a[3]} << 16) | (m_secondNumber & 0xFFFF);
        break;
    case 2:
        first = 0x020A0000u | (m_assignedNumber >> 16);
        second = ((m_assignedNumber & 0xFFFF) << 16) | (m_secondNumber & 0xFFFF);
        break;
    default:
        break;
    }
}

void EVPLSId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_ipAddress << m_assignedNumber << m_secondNumber << m_type;
}

void EVPLSId::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EVPLSId::SerializeIn");
    }
    ar >> m_ipAddress >> m_assignedNumber >> m_secondNumber >> m_type;
}

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::EVPLSId& id)
{
    id.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::EVPLSId& id)
{
    id.SerializeIn(ar);
    return ar;
}
