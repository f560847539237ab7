#include "eRSVPConfigPLRNodeIDPair.h"

const EmProto_eHal::ConfigFields<ERSVPConfigPLRNodeIDPair>& ERSVPConfigPLRNodeIDPair::Fields()
{
    using R = ERSVPConfigPLRNodeIDPair;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigPLRNodeIDPair::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_plrId>("plrId").Archived(1),
        F::Member<&R::m_avoidNodeId>("avoidNodeId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
