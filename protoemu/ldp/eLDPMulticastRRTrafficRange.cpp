#include "eLDPMulticastRRTrafficRange.h"

#include "eArchive.h"
#include "eLDPMulticastRootRange.h"

ELDPMulticastRRTrafficRange::~ELDPMulticastRRTrafficRange() = default;

const EmProto_eHal::ConfigFields<ELDPMulticastRRTrafficRange>& ELDPMulticastRRTrafficRange::Fields()
{
    using R = ELDPMulticastRRTrafficRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPMulticastRRTrafficRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_trafficOption>("trafficOption").Archived(2).Edit(kFieldTrafficOption),
        F::Member<&R::m_localId>("localId").Archived(1).StaysOnSwap(),
        F::Member<&R::m_trafficMode>("trafficMode").Archived(1).Edit(kFieldTrafficMode),
        F::Member<&R::m_sourceAddress>("sourceAddress").Archived(1).Edit(kFieldSourceAddress),
        F::Member<&R::m_sourceCount>("sourceCount").Archived(1).Edit(kFieldSourceCount),
        F::Member<&R::m_groupAddress>("groupAddress").Archived(1).Edit(kFieldGroupAddress),
        F::Member<&R::m_groupCount>("groupCount").Archived(1).Edit(kFieldGroupCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
