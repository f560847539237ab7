#include "eArchive.h"
#include "ePortRecords.h"

void EPortServerStatsSettings::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    for (uint32_t c : m_counters) ar << c;
}

void EPortServerStatsSettings::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EPortServerStatsSettings::SerializeIn");
    }
    for (uint32_t& c : m_counters) c = ar.GetUnsigned();
}
