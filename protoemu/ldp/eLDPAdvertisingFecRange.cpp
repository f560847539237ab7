#include "eLDPAdvertisingFecRange.h"

#include "eArchive.h"
#include "eLDPFecRangeEdit.h"
#include "eLDPRouter.h"
#include "eRouteRange.h"

ELDPAdvertisingFecRange::~ELDPAdvertisingFecRange() = default;

const EmProto_eHal::ConfigFields<ELDPAdvertisingFecRange>& ELDPAdvertisingFecRange::Fields()
{
    using R = ELDPAdvertisingFecRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPAdvertisingFecRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
    };
    // Archives are stored as read: the label rule and the clamps are the
    // edits' and the setters'.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_flag7>("flag7").Archived(5).Edit(kFieldFlag7),
        F::Member<&R::m_flag6>("flag6").Archived(4).Edit(kFieldFlag6),
        F::Member<&R::m_fecRange>("fecRange")
            .Archived(3)
            .Edit(kFieldFecRange)
            .OnEdit(&LDPConfig::EditFecRange<R, &R::m_fecRange>),
        F::Member<&R::m_value5>("value5").Setter<&R::SetValue5>().Archived(2).Edit(kFieldValue5).Clamp(kValue5Rule),
        F::Member<&R::m_value4>("value4").Setter<&R::SetValue4>().Archived(2).Edit(kFieldValue4),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Hook("old route range", &R::ReadOldRouteRange).Archived(1, 2),
        F::Member<&R::m_label>("label").Setter<&R::SetLabel>().Archived(1).Edit(kFieldLabel),
        F::Member<&R::m_labelIncrement>("labelIncrement")
            .Setter<&R::SetLabelIncrement>()
            .Archived(1)
            .Edit(kFieldLabelIncrement),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// The prefixes of the first two versions, in the route range of the older
// trees.
void ELDPAdvertisingFecRange::ReadOldRouteRange(ELDPAdvertisingFecRange& r, EmProto_EArchive& ar)
{
    EmProto_ERouteRange old;
    ar >> old;
    r.m_fecRange.SetAddress(old.GetAddress());
    r.m_fecRange.SetMaskStart(old.GetMaskStart());
    r.m_fecRange.SetMaskEnd(old.GetMaskEnd());
    int order = 0;
    int step = 1;
    old.GetRouteOrder(order, step);
    r.m_fecRange.SetStep(static_cast<unsigned>(step));
    r.m_fecRange.SetEnabled(old.IsEnabled());
}

bool ELDPAdvertisingFecRange::IsValidLabel(uint32_t label)
{
    return label == kExplicitNull || label == kImplicitNull || (label > kMaxReserved && label <= kMaxLabel);
}

void ELDPAdvertisingFecRange::SetLabel(uint32_t label)
{
    if (label > kMaxLabel) {
        m_label = kMaxLabel;
    } else if (label <= kMaxReserved && label != kExplicitNull) {
        m_label = kImplicitNull;
    } else {
        m_label = label;
    }
    if (m_label <= kMaxReserved) m_labelIncrement = 0;
}

void ELDPAdvertisingFecRange::SetLabelIncrement(int32_t increment)
{
    m_labelIncrement = m_label <= kMaxReserved ? 0 : increment;
}

void ELDPAdvertisingFecRange::SetValue4(uint32_t value)
{
    m_value4 = (value == 0 || m_label == kExplicitNull || m_label == kImplicitNull) ? 1 : value;
}

bool ELDPAdvertisingFecRange::IsValid() const
{
    return LDPConfig::HasFirstAddress(m_fecRange) && IsLabelValid();
}
