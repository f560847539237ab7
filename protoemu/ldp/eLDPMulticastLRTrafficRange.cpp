#include "eLDPMulticastLRTrafficRange.h"

#include "eArchive.h"
#include "eLDPMulticastLeafRange.h"

ELDPMulticastLRTrafficRange::~ELDPMulticastLRTrafficRange() = default;

const EmProto_eHal::ConfigFields<ELDPMulticastLRTrafficRange>& ELDPMulticastLRTrafficRange::Fields()
{
    using R = ELDPMulticastLRTrafficRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPMulticastLRTrafficRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_trafficMode>("trafficMode").Archived(1).Edit(kFieldTrafficMode),
        F::Member<&R::m_groupAddress>("groupAddress").Archived(1).Edit(kFieldGroupAddress),
        F::Member<&R::m_groupCount>("groupCount").Archived(1).Edit(kFieldGroupCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
