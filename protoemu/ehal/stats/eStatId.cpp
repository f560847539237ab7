/*
 * Names a statistic list by group and name, compares such ids with a wildcard, and reads and
 * writes them versioned.
 */
#include "eStatId.h"

#include <sstream>

#include "eArchive.h"

bool EmProto_EStatId::MatchesName(const EmProto_EStatId& other) const
{
    return m_name == other.m_name || m_name == kWildcard || other.m_name == kWildcard;
}

// The wildcard equals both A and B while those two differ, so this equality cannot key a map.
bool EmProto_EStatId::operator==(const EmProto_EStatId& other) const
{
    return m_group == other.m_group && MatchesName(other);
}

std::string EmProto_EStatId::ToString() const
{
    std::ostringstream out;
    out << m_group << ":" << m_name;
    return out.str();
}

void EmProto_EStatId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_group << m_name;
}

void EmProto_EStatId::SerializeIn(EmProto_EArchive& ar)
{
    const int version = ar.GetSigned();
    // Both versions share one layout.
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EStatId::SerializeIn");
    }
    ar >> m_group >> m_name;
}
