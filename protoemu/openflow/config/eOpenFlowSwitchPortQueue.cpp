#include "eOpenFlowSwitchPortQueue.h"

#include "eArchive.h"
#include "eOpenFlowUtil.h"

namespace OpenFlow {

namespace {

// Two 16-bit words of versions 2 and later that carry nothing.
void ReadUnused(ConfigOpenFlowSwitchPortQueue&, EmProto_EArchive& ar)
{
    unsigned short unused = 0;
    ar >> unused;
}

void WriteUnused(const ConfigOpenFlowSwitchPortQueue&, EmProto_EArchive& ar) { ar << static_cast<unsigned short>(0); }

}  // namespace

MVConfigRange ConfigOpenFlowSwitchPortQueue::DecimalRange(uint32_t start, uint32_t step, MVINDEX wrap)
{
    MVConfigRange range(MVValueConstants::kDecimal, 32, wrap);
    range.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    range.SetRangeStep(MVConfigRange::MakeValue(step, 32));
    return range;
}

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPortQueue>& ConfigOpenFlowSwitchPortQueue::Fields()
{
    using R = ConfigOpenFlowSwitchPortQueue;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReadFunction,
        .version = kVersion,
        .oldest = 1,
    };
    // Archive order: the newer versions put their additions in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::maxRate>("maxRate").Setter<&R::SetMaxRate>().Archived(3).Edit(kFieldMaxRate),
        F::Hook("unused1", &ReadUnused, &WriteUnused).Archived(2),
        F::Hook("unused2", &ReadUnused, &WriteUnused).Archived(2),
        // Edit id 0, read in place.
        F::Member<&R::queueIds>("queueIds").Archived(1).EditZero(),
        F::Member<&R::properties>("properties").Setter<&R::SetProperties>().Archived(1).Edit(kFieldProperties),
        F::Edited<&R::SetPropertiesFromText>("propertiesText").Edit(kFieldPropertiesText),
        F::Member<&R::minRate>("minRate").Setter<&R::SetMinRate>().Archived(1).Edit(kFieldMinRate),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool ConfigOpenFlowSwitchPortQueue::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void ConfigOpenFlowSwitchPortQueue::SetProperties(uint32_t bits)
{
    const bool hadNone = (properties & kPropertyNone) != 0;
    const bool hadOthers = (properties & ~kPropertyNone) != 0;
    if (hadNone && (bits & ~kPropertyNone) != 0) {
        properties = bits & ~kPropertyNone;
    } else if (hadOthers && (bits & kPropertyNone) != 0) {
        properties = kPropertyNone;
    } else {
        properties = bits;
    }
}

void ConfigOpenFlowSwitchPortQueue::SetPropertiesFromText(const std::string& text)
{
    SetProperties(static_cast<uint32_t>(BitsFromLines(text)));
}

bool ConfigOpenFlowSwitchPortQueue::RateFits(const MVConfigRange& range)
{
    return range.ValidateMinMax(MVINDEX{0}, MVINDEX{kMaxRatePermille});
}

void ConfigOpenFlowSwitchPortQueue::SetMinRate(const MVConfigRange& range)
{
    if (RateFits(range)) minRate = range;
}

void ConfigOpenFlowSwitchPortQueue::SetMaxRate(const MVConfigRange& range)
{
    if (RateFits(range)) maxRate = range;
}

}  // namespace OpenFlow
