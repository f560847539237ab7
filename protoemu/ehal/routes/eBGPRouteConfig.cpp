#include "eBGPRouteConfig.h"

#include "eArchive.h"

bool EBGPRouteConfig::ApplyFieldEdit(const std::vector<EBGPRouteConfig*>& configs, const std::vector<uint32_t>& path,
                                     EmProto_EArchive& ar)
{
    if (path.empty() || path.front() == 0 || path.front() > 6) return false;
    EBGPRouteConfig value;
    switch (path.front()) {
    case 1: ar >> value.m_flapInfo; break;
    case 2: ar >> value.m_packingLow; break;
    case 3: ar >> value.m_packingHigh; break;
    case 4: ar >> value.m_nextHopIncrementMode; break;
    case 5: ar >> value.m_nextHopValueMode; break;
    default: ar >> value.m_aggregatorIdIncrementMode; break;
    }
    bool changed = false;
    for (EBGPRouteConfig* config : configs) {
        if (!config) continue;
        switch (path.front()) {
        case 1: config->m_flapInfo = value.m_flapInfo; break;
        case 2: config->m_packingLow = value.m_packingLow; break;
        case 3: config->m_packingHigh = value.m_packingHigh; break;
        case 4: config->m_nextHopIncrementMode = value.m_nextHopIncrementMode; break;
        case 5: config->m_nextHopValueMode = value.m_nextHopValueMode; break;
        default: config->m_aggregatorIdIncrementMode = value.m_aggregatorIdIncrementMode; break;
        }
        changed = true;
    }
    return changed;
}

void EBGPRouteConfig::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_prependAsMode << m_nextHopValueMode << m_aggregatorIdIncrementMode << m_nextHopIncrementMode
       << m_flapInfo << m_packingLow << m_packingHigh << 0u;
}

void EBGPRouteConfig::SerializeIn(EmProto_EArchive& ar)
{
    const int version = static_cast<int>(ar.GetUnsigned());
    switch (version) {
    case kVersion:
        ar >> m_prependAsMode >> m_nextHopValueMode >> m_aggregatorIdIncrementMode;
        break;
    case kVersionNoPrepend:
        ar >> m_nextHopValueMode >> m_aggregatorIdIncrementMode;
        break;
    case kVersionAggregator:
        ar >> m_aggregatorIdIncrementMode;
        m_nextHopValueMode = 0;
        m_prependAsMode = kPrependNone;
        break;
    case kVersionNextHop:
    case kVersionFirst:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EBGPRouteConfig::SerializeIn");
    }
    if (version != kVersionFirst) ar >> m_nextHopIncrementMode;
    ar >> m_flapInfo >> m_packingLow >> m_packingHigh;
    ar.GetUnsigned();
}

void EBGPGlobalConfig::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_third << m_fourth << m_secondFlag << m_firstFlag << m_first << m_second;
}
