#include "eLDPRequestingFecRange.h"

#include "eArchive.h"
#include "eLDPFecRangeEdit.h"
#include "eLDPRouter.h"

ELDPRequestingFecRange::~ELDPRequestingFecRange() = default;

const EmProto_eHal::ConfigFields<ELDPRequestingFecRange>& ELDPRequestingFecRange::Fields()
{
    using R = ELDPRequestingFecRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPRequestingFecRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_hopCountFlag>("hopCountFlag").Archived(2).Edit(kFieldHopCountFlag),
        F::Member<&R::m_hopCount>("hopCount").Archived(2).Edit(kFieldHopCount).Clamp(kHopCountRule),
        F::Member<&R::m_peerAddress>("peerAddress").Archived(1).Edit(kFieldPeerAddress),
        F::Member<&R::m_flag3>("flag3").Archived(1).Edit(kFieldFlag3),
        F::Member<&R::m_value4>("value4").Archived(1).Edit(kFieldValue4).Clamp(kValue4Rule),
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

bool ELDPRequestingFecRange::SetValue4(uint32_t value)
{
    m_value4 = kValue4Rule(value);
    return m_value4 == value;
}

bool ELDPRequestingFecRange::SetHopCount(uint32_t count)
{
    m_hopCount = kHopCountRule(count);
    return m_hopCount == count;
}

bool ELDPRequestingFecRange::IsValid() const
{
    return LDPConfig::HasFirstAddress(m_fecRange);
}
