#include "eLDPIncludeIpFecRange.h"

#include "eArchive.h"
#include "eLDPFecRangeEdit.h"
#include "eLDPRouter.h"

ELDPIncludeIpFecRange::~ELDPIncludeIpFecRange() = default;

const EmProto_eHal::ConfigFields<ELDPIncludeIpFecRange>& ELDPIncludeIpFecRange::Fields()
{
    using R = ELDPIncludeIpFecRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPIncludeIpFecRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_flag2>("flag2").Archived(2).Edit(kFieldFlag2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_fecRange>("fecRange")
            .Archived(1)
            .Edit(kFieldFecRange)
            .OnEdit(&LDPConfig::EditFecRange<R, &R::m_fecRange>),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool ELDPIncludeIpFecRange::IsValid() const
{
    return m_fecRange.GetMaskStart() != 0 && m_fecRange.GetStep() != 0;
}
