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

const EmProto_eHal::ConfigFields<EBGPGlobalConfig>& EBGPGlobalConfig::Fields()
{
    using R = EBGPGlobalConfig;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older words, each read as its version.
    static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {
        {0x40111111, 1}, {0x40111112, 2}, {0x40111113, 3}, {0x40111114, 4}, {0x40111115, 5},
        {0x40111116, 6},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPGlobalConfig::SerializeIn",
        .version = 7,
        .versionWord = kVersion,
        .legacy = kLegacy,
        .file = "eBGPConfig",
        .line = 218,
    };
    // Each version puts what it adds in front of the older items.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // One version carried a flag here that nothing reads any more.
        F::Hook("droppedFlag", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); }).Archived(6, 6),
        F::Member<&R::m_localAs4>("localAs4").Archived(5).Edit(5),
        F::Member<&R::m_localAs2>("localAs2").Archived(4).Edit(4),
        F::Member<&R::m_globalFlag>("globalFlag").Archived(3),
        F::Member<&R::m_activeConnect>("activeConnect").Archived(2).Edit(1),
        F::Member<&R::m_globalValue1>("globalValue1").Archived(1).Edit(2),
        F::Member<&R::m_globalValue2>("globalValue2").Archived(1).Edit(3),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EBGPGlobalConfig::ApplyEdit(const std::vector<uint32_t>& ids, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, ids.begin(), ids.end(), ar);
}

void EBGPGlobalConfig::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPGlobalConfig::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
