#include "eLDPMulticastLeafRange.h"

#include "eArchive.h"
#include "eLDPRouter.h"

ELDPMulticastLeafRange::~ELDPMulticastLeafRange() = default;

void ELDPMulticastLeafRange::GetIDPath(EmProto_EComponentId& path) const
{
    Leaf::GetIDPath(path);
}

const EmProto_eHal::ConfigFields<ELDPMulticastLeafRange>& ELDPMulticastLeafRange::Fields()
{
    using R = ELDPMulticastLeafRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPMulticastLeafRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_rangeOption>("rangeOption").Archived(3).Edit(kFieldRangeOption),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_rangeFlag>("rangeFlag").Archived(1).Edit(kFieldRangeFlag),
        F::Member<&R::m_rootAddress>("rootAddress").Archived(1).Edit(kFieldRootAddress),
        F::Member<&R::m_rootAddressCount>("rootAddressCount")
            .Archived(1)
            .Edit(kFieldRootAddressCount)
            .Clamp(kNotZeroRule),
        F::Member<&R::m_rootAddressStep>("rootAddressStep").Archived(1).Edit(kFieldRootAddressStep),
        F::Member<&R::m_lspCount>("lspCount").Archived(1).Edit(kFieldLspCount).Clamp(kNotZeroRule),
        F::Member<&R::m_labelValueStart>("labelValueStart").Archived(1).Edit(kFieldLabelValueStart).Clamp(kLabelRule),
        F::Member<&R::m_labelValueStep>("labelValueStep").Archived(1).Edit(kFieldLabelValueStep).Clamp(kLabelRule),
        F::Member<&R::m_trafficRanges>("trafficRanges").Archived(1),
        F::Member<&R::m_opaqueValues>("opaqueValues").Archived(2).Edit(kFieldOpaqueValues),
        F::Hook("opaque values as elements", &R::ReadOpaqueValueList).Archived(1, 1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
