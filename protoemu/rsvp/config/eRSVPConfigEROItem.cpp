#include "eRSVPConfigEROItem.h"

#include "eArchive.h"

bool ERSVPConfigHop::operator==(const ERSVPConfigHop& other) const
{
    return m_hopType == other.m_hopType && m_address == other.m_address && m_prefixLength == other.m_prefixLength &&
           m_asNumber == other.m_asNumber && m_loose == other.m_loose;
}

void ERSVPConfigHop::SetPrefix(const EmProto_EIPAddress& address, int32_t length)
{
    m_address = address;
    const int32_t most = MaxPrefixLength(address);
    m_prefixLength = length < 0 || length > most ? most : length;
}

void ERSVPConfigHop::Write(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutSigned(m_hopType);
    if (m_hopType == kHopPrefix) {
        m_address.SerializeOut(ar);
        ar.PutSigned(m_prefixLength);
    } else if (m_hopType == kHopAs) {
        ar << m_asNumber;
    }
    ar << m_loose;
}

void ERSVPConfigHop::Read(EmProto_EArchive& ar, const char* function)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR(function);
    }
    m_hopType = ar.GetSigned();
    if (m_hopType == kHopPrefix) {
        m_address.SerializeIn(ar);
        m_prefixLength = ar.GetSigned();
    } else if (m_hopType == kHopAs) {
        ar >> m_asNumber;
    }
    ar >> m_loose;
}
