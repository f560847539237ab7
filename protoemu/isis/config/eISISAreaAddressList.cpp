#include "eISISAreaAddressList.h"

#include <algorithm>

#include "eArchive.h"

void EISISAreaAddressList::Assign(const EISISAreaAddressList& other)
{
    if (&other == this) return;
    EISISAreaAddressList copy(other);
    Swap(copy);
}

bool EISISAreaAddressList::Contains(const EmProto_EBlob& address) const
{
    return std::find(m_addresses.begin(), m_addresses.end(), address) != m_addresses.end();
}

void EISISAreaAddressList::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << m_addresses;
}

void EISISAreaAddressList::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version != static_cast<uint32_t>(kVersion) && version != static_cast<uint32_t>(kVersionLegacy)) {
        EMPROTO_SERIALIZE_ERROR("EISISAreaAddressList::SerializeIn");
    }
    ar >> m_addresses;
}
