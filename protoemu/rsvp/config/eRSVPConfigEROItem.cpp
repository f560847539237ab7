/*
 * Compares hops field by field and stores their address prefixes, where a negative or too large
 * length becomes the longest one the address allows.
 */
#include "eRSVPConfigEROItem.h"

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
