/*
 * Archives a flap configuration as a version number, the enabled flag, then the up and down counts
 * and times; both accepted versions share that layout, so reading needs no branch per version.
 */
#include "eFlapInfo.h"

#include "eArchive.h"

void EmProto_EFlapInfo::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << static_cast<unsigned>(m_enabled) << m_upCount << m_upTime
       << m_upTimeEnd << m_downCount << m_downTime << m_downTimeEnd;
}

void EmProto_EFlapInfo::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EFlapInfo::SerializeIn");
    }
    // A nonzero number of whatever size reads as enabled.
    m_enabled = ar.GetUnsigned() != 0;
    ar >> m_upCount >> m_upTime >> m_upTimeEnd >> m_downCount >> m_downTime >> m_downTimeEnd;
}
