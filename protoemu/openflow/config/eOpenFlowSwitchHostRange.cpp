#include "eOpenFlowSwitchHostRange.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eIPAddress.h"
#include "eMACAddress.h"

namespace OpenFlow {

template <uint32_t Id>
void ConfigOpenFlowSwitchHostRange::WriteRange(const ConfigOpenFlowSwitchHostRange& h, EmProto_EArchive& ar)
{
    ar << h.rangeCollection.GetMVConfigRange(Id);
}

// A range of another format than the default's is read and dropped.
template <uint32_t Id>
void ConfigOpenFlowSwitchHostRange::ReadRange(ConfigOpenFlowSwitchHostRange& h, EmProto_EArchive& ar)
{
    MVConfigRange range;
    ar >> range;
    h.rangeCollection.UpdateRange(Id, range);
}

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchHostRange>& ConfigOpenFlowSwitchHostRange::Fields()
{
    using R = ConfigOpenFlowSwitchHostRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::flagC>("flagC").Archived(2),
        // The collection is copied and listed whole; its archive is three
        // ranges in the order MAC, IPv4, number.
        F::Member<&R::rangeCollection>("rangeCollection").Setter<&R::UpdateRanges>().Edit(kFieldRanges),
        F::Hook("macRange", &R::ReadRange<kRangeMac>, &R::WriteRange<kRangeMac>).Archived(1),
        F::Hook("ipv4Range", &R::ReadRange<kRangeIpv4>, &R::WriteRange<kRangeIpv4>).Archived(1),
        F::Hook("numberRange", &R::ReadRange<kRangeNumber>, &R::WriteRange<kRangeNumber>).Archived(1),
        F::Member<&R::flagA>("flagA").Archived(1).Edit(kFieldFlagA),
        F::Member<&R::flagB>("flagB").Archived(1),
        F::Edited<&R::EditFlagB>("setFlagB").Edit(kFieldFlagB),
        F::Edited<&R::EditCount>("count").Edit(kFieldCount),
        F::Edited<&R::ApplyStart>("start").Edit(kFieldStart),
        F::Edited<&R::ApplyStep>("step").Edit(kFieldStep),
        F::Edited<&R::ApplyIncrement>("increment").Edit(kFieldIncrement),
        F::Edited<&R::ApplyRepeat>("repeat").Edit(kFieldRepeat),
        F::Edited<&R::ApplyWrap>("wrap").Edit(kFieldWrap),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigOpenFlowSwitchHostRange::ResetRanges()
{
    rangeCollection = MVConfigRangeCollection();
    rangeCollection.AddMacRange(kRangeMac, kHostWrap);
    rangeCollection.AddDecimalRange(kRangeNumber, 32, kMaxNumber, kMaxNumber, 0);
    rangeCollection.AddIpv4Range(kRangeIpv4, kHostWrap);
    // Set as an edit would set them.
    EmProto_EBlob record;
    const EmProto_EMACAddress mac("00:00:00:00:00:01");
    EmProto_EIPAddress ip;
    ip.FromString("0.0.0.1");
    for (bool start : {true, false}) {
        MVConfigRangeCollection::EncodeValue(kRangeMac, mac, record);
        start ? ApplyStart(record) : ApplyStep(record);
        MVConfigRangeCollection::EncodeValue(kRangeIpv4, ip, record);
        start ? ApplyStart(record) : ApplyStep(record);
    }
    MVConfigRangeCollection::EncodeValue(kRangeNumber, MVINDEX{1}, record);
    ApplyStart(record);
    MVConfigRangeCollection::EncodeValue(kRangeNumber, MVINDEX{0}, record);
    ApplyStep(record);
}

unsigned ConfigOpenFlowSwitchHostRange::RangeFormat(uint32_t rangeId)
{
    static const ConfigOpenFlowSwitchHostRange defaults;
    return defaults.rangeCollection.GetRangeValueFormat(rangeId);
}

}  // namespace OpenFlow
