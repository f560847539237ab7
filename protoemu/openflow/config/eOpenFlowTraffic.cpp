#include "eOpenFlowTraffic.h"

#include <algorithm>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eIPAddress.h"
#include "eInteger16Byte.h"
#include "eMACAddress.h"
#include "eOpenFlowUtil.h"

namespace OpenFlow {

namespace {

MVConfigRange TrafficDecimal(uint32_t start, MVINDEX wrap)
{
    MVConfigRange range(MVValueConstants::kDecimal, 32, wrap);
    range.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    return range;
}

// One decimal range from 1 with its wrap.
MultiMVConfigRange TrafficMulti(MVINDEX wrap)
{
    MultiMVConfigRange multi;
    multi.SetRangeCount(1);
    multi.SetRangeWrap(wrap);
    return multi;
}

// The extra ranges by ID: decimal ones with their wrap (also their
// maximum) and start, then the IPv6 and MAC ones.
struct DecimalDefault {
    uint32_t id;
    MVINDEX wrap;
    uint32_t start;
};
constexpr DecimalDefault kDecimalDefaults[] = {
    {41, 3, 0},    {44, 0xFFFFFF, 0}, {46, 65535, 1}, {47, 65535, 0}, {48, 65535, 0}, {50, 7, 0},
    {53, 4095, 1}, {54, 7, 1},        {57, 4095, 1},  {58, 65535, 0}, {59, 65535, 1},
};
constexpr uint32_t kMacDefaults[] = {51, 55, 56};
constexpr uint32_t kIpv6Default = 43;
constexpr MVINDEX kAddressWrap = 100000000;

EmProto_EBlob Zeros(unsigned n) { return FittedBlob(EmProto_EBlob(), n); }

}  // namespace

struct TrafficRows {
    using R = ConfigOpenFlowTraffic;
    using F = EmProto_eHal::ConfigRows<R>;

    // Version 4 reads the extra ranges as an edit takes them, and holds
    // the limited value to its rule.
    static void ReadRanges(R& t, EmProto_EArchive& ar)
    {
        MVConfigRangeCollection read;
        ar >> read;
        t.UpdateRanges(read);
    }
    static void WriteRanges(const R& t, EmProto_EArchive& ar) { ar << t.rangeCollection; }
    static void ReadLimited(R& t, EmProto_EArchive& ar)
    {
        ar >> t.limitedValue;
        t.limitedValue = R::kLimitedRule(t.limitedValue);
    }
    static void WriteLimited(const R& t, EmProto_EArchive& ar) { ar << t.limitedValue; }
    // Version 1 held a decimal range where the payloads are now.
    static void ReadLegacyRange(R&, EmProto_EArchive& ar)
    {
        MVConfigRange dropped;
        ar >> dropped;
    }

    // Edits 132 to 136: a value record for one range of the collection.
    template <void (MVConfigRangeCollection::*Apply)(const EmProto_EBlob&)>
    static bool EditRange(EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                          EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
    {
        EmProto_EBlob record;
        ar >> record;
        for (R* t : selection) (t->rangeCollection.*Apply)(record);
        return false;
    }

    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Version 4 on.
        F::Member<&R::thirdPayloadLength>("thirdPayloadLength")
            .Setter<&R::SetThirdPayloadLength>()
            .Archived(4)
            .Edit(R::kFieldThirdPayloadLength),
        F::Member<&R::thirdPayload>("thirdPayload")
            .Setter<&R::SetThirdPayload>()
            .Archived(4)
            .Edit(R::kFieldThirdPayload)
            .NotReset(),
        F::Member<&R::vlanTpid>("vlanTpid").ArchiveAs<int>().Archived(4).Edit(R::kFieldVlanTpid),
        F::Member<&R::rangeCollection>("rangeCollection")
            .Setter<&R::UpdateRanges>()
            .Through(&WriteRanges, &ReadRanges)
            .Archived(4)
            .Edit(R::kFieldRanges)
            .NotReset(),
        F::Member<&R::exclusiveFlag>("exclusiveFlag")
            .Setter<&R::SetExclusiveFlag>()
            .Archived(4)
            .Edit(R::kFieldExclusiveFlag),
        F::Member<&R::valueD>("valueD").Archived(4).Edit(R::kFieldValueD),
        F::Member<&R::valueE>("valueE").Archived(4).Edit(R::kFieldValueE),
        F::Member<&R::stackDepth>("stackDepth").Setter<&R::SetStackDepth>().Archived(4).Edit(R::kFieldStackDepth),
        F::Member<&R::stackRanges>("stackRanges")
            .Setter<&R::SetStackRanges>()
            .Archived(4)
            .Edit(R::kFieldStackRanges)
            .NotReset(),
        F::Member<&R::limitedValue>("limitedValue")
            .Through(&WriteLimited, &ReadLimited)
            .Archived(4)
            .Edit(R::kFieldLimitedValue)
            .Clamp(R::kLimitedRule),
        // Version 3 on.
        F::Member<&R::trafficName>("trafficName").Archived(3).Edit(R::kFieldTrafficName),
        // Every version.
        F::Member<&R::firstValue>("firstValue").Archived(1).Edit(R::kFieldFirstValue),
        F::Member<&R::count>("count").Archived(1),
        F::Member<&R::flagA>("flagA").Setter<&R::SetFlagA>().ReadThroughSetter().Archived(1).Edit(R::kFieldFlagA),
        F::Member<&R::valueB>("valueB").Archived(1).Edit(R::kFieldValueB),
        F::Member<&R::macRangeA>("macRangeA")
            .Setter<&R::SetMacRangeA>()
            .Archived(1)
            .Edit(R::kFieldMacRangeA)
            .NotReset(),
        F::Member<&R::macRangeB>("macRangeB")
            .Setter<&R::SetMacRangeB>()
            .Archived(1)
            .Edit(R::kFieldMacRangeB)
            .NotReset(),
        F::Member<&R::modeB>("modeB").Setter<&R::SetModeB>().Archived(1).Edit(R::kFieldModeB),
        F::Member<&R::wordRange>("wordRange")
            .Setter<&R::SetWordRange>()
            .Archived(1)
            .Edit(R::kFieldWordRange)
            .NotReset(),
        F::Member<&R::payloadLength>("payloadLength")
            .Setter<&R::SetPayloadLength>()
            .Archived(1)
            .Edit(R::kFieldPayloadLength),
        F::Member<&R::payload>("payload").Setter<&R::SetPayload>().Archived(2).Edit(R::kFieldPayload).NotReset(),
        F::Hook("payloadRange", &ReadLegacyRange).Archived(1, 1),
        F::Member<&R::flagC>("flagC").Archived(1).Edit(R::kFieldFlagC),
        F::Member<&R::vlanCount>("vlanCount").Setter<&R::SetVlanCount>().Archived(1).Edit(R::kFieldVlanCount),
        F::Member<&R::vlanIdRanges>("vlanIdRanges")
            .Setter<&R::SetVlanIdRanges>()
            .Archived(1)
            .Edit(R::kFieldVlanIdRanges)
            .NotReset(),
        F::Member<&R::vlanPriorityRanges>("vlanPriorityRanges")
            .Setter<&R::SetVlanPriorityRanges>()
            .Archived(1)
            .Edit(R::kFieldVlanPriorityRanges)
            .NotReset(),
        F::Member<&R::ipv4Range>("ipv4Range")
            .Setter<&R::SetIpv4Range>()
            .Archived(1)
            .Edit(R::kFieldIpv4Range)
            .NotReset(),
        F::Member<&R::ipv4PrefixLength>("ipv4PrefixLength")
            .Archived(1)
            .Edit(R::kFieldIpv4PrefixLength)
            .Clamp(R::kPrefixRule),
        F::Member<&R::sixBitRange>("sixBitRange")
            .Setter<&R::SetSixBitRange>()
            .Archived(1)
            .Edit(R::kFieldSixBitRange)
            .NotReset(),
        F::Member<&R::valueC>("valueC").Archived(1).Edit(R::kFieldValueC),
        F::Member<&R::byteRange>("byteRange")
            .Setter<&R::SetByteRange>()
            .Archived(1)
            .Edit(R::kFieldByteRange)
            .NotReset(),
        F::Member<&R::secondPayloadLength>("secondPayloadLength")
            .Setter<&R::SetSecondPayloadLength>()
            .Archived(1)
            .Edit(R::kFieldSecondPayloadLength),
        F::Member<&R::secondPayload>("secondPayload")
            .Setter<&R::SetSecondPayload>()
            .Archived(2)
            .Edit(R::kFieldSecondPayload)
            .NotReset(),
        F::Hook("secondPayloadRange", &ReadLegacyRange).Archived(1, 1),
        F::Member<&R::wordRangeB>("wordRangeB")
            .Setter<&R::SetWordRangeB>()
            .Archived(1)
            .Edit(R::kFieldWordRangeB)
            .NotReset(),
        F::Member<&R::wordRangeC>("wordRangeC")
            .Setter<&R::SetWordRangeC>()
            .Archived(1)
            .Edit(R::kFieldWordRangeC)
            .NotReset(),
        // Edits only.
        F::Edited<&R::EditCount>("setCount").Edit(R::kFieldCount),
        F::Hook("rangeStart", nullptr)
            .Edit(R::kFieldRangeStart)
            .OnEdit(&EditRange<&MVConfigRangeCollection::ApplyStartValue>),
        F::Hook("rangeStep", nullptr)
            .Edit(R::kFieldRangeStep)
            .OnEdit(&EditRange<&MVConfigRangeCollection::ApplyStepValue>),
        F::Hook("rangeRepeat", nullptr)
            .Edit(R::kFieldRangeRepeat)
            .OnEdit(&EditRange<&MVConfigRangeCollection::ApplyRepeatCount>),
        F::Hook("rangeWrap", nullptr)
            .Edit(R::kFieldRangeWrap)
            .OnEdit(&EditRange<&MVConfigRangeCollection::ApplyWrapCount>),
        F::Hook("rangeIncrement", nullptr)
            .Edit(R::kFieldRangeIncrement)
            .OnEdit(&EditRange<&MVConfigRangeCollection::ApplyIncrementType>),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowTraffic>& ConfigOpenFlowTraffic::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowTraffic> kFields(kClass, TrafficRows::kRows,
                                                                               &AfterRead);
    return kFields;
}

ConfigOpenFlowTraffic::ConfigOpenFlowTraffic()
    : macRangeA(MVValueConstants::kMac, 48, kAddressWrap),
      macRangeB(MVValueConstants::kMac, 48, kAddressWrap),
      wordRange(TrafficDecimal(0, 65535)),
      payload(Zeros(46)),
      vlanIdRanges(TrafficMulti(4095)),
      vlanPriorityRanges(TrafficMulti(7)),
      stackRanges(TrafficMulti(1048576)),
      ipv4Range(MVValueConstants::kIpv4, 32, kAddressWrap),
      sixBitRange(TrafficDecimal(0, 63)),
      byteRange(TrafficDecimal(0, 255)),
      secondPayload(Zeros(26)),
      thirdPayload(Zeros(1)),
      wordRangeB(TrafficDecimal(1, 65535)),
      wordRangeC(TrafficDecimal(1, 65535))
{
    for (const DecimalDefault& d : kDecimalDefaults) rangeCollection.AddDecimalRange(d.id, 32, d.wrap, d.wrap, 0);
    rangeCollection.AddIpv6Range(kIpv6Default, kAddressWrap);
    for (uint32_t id : kMacDefaults) rangeCollection.AddMacRange(id, kAddressWrap);
    ApplyRangeDefaults();
}

void ConfigOpenFlowTraffic::SetRangeDefaults(uint32_t id, const MVValue& start, const MVValue& step, MVINDEX repeat,
                                             MVINDEX wrap, bool increment)
{
    MVConfigRange* range = rangeCollection.FindMVConfigRange(id);
    if (range == nullptr) return;
    range->SetRangeStart(start);
    range->SetRangeStep(step);
    range->SetRangeRepeat(repeat);
    range->SetRangeWrap(wrap);
    range->SetRangeIncrementType(increment);
}

void ConfigOpenFlowTraffic::ApplyRangeDefaults()
{
    // Every default range repeats once, increments, and steps by zero.
    for (const DecimalDefault& d : kDecimalDefaults) {
        SetRangeDefaults(d.id, MVConfigRange::MakeValue(d.start, 32), MVConfigRange::MakeValue(0, 32), 1, d.wrap,
                         true);
    }
    SetRangeDefaults(kIpv6Default, MVConfigRange::MakeValue(0, 128), MVConfigRange::MakeValue(0, 128), 1,
                     kAddressWrap, true);
    for (uint32_t id : kMacDefaults) {
        SetRangeDefaults(id, MVConfigRange::MakeValue(0, 48), MVConfigRange::MakeValue(0, 48), 1, kAddressWrap, true);
    }
}

void ConfigOpenFlowTraffic::Reset()
{
    Fields().Reset(*this);
    // A reset empties the payloads (a new item has them zero-filled) and
    // keeps the ranges, giving the extra ones their defaults anew.
    for (EmProto_EBlob* bytes : {&payload, &secondPayload, &thirdPayload}) bytes->SetSize(0);
    ApplyRangeDefaults();
}

void ConfigOpenFlowTraffic::AfterRead(ConfigOpenFlowTraffic& t, unsigned version)
{
    if (version <= 2) t.trafficName = " Traffic - " + std::to_string(t.GetLocalId());
}

bool ConfigOpenFlowTraffic::FitsRule(const MVConfigRange& range, MVINDEX min, MVINDEX max)
{
    return range.ValidateMinMax(min, max);
}

bool ConfigOpenFlowTraffic::SetCount(uint32_t n)
{
    n = std::clamp<uint32_t>(n, 1, kMaxCount);
    MVConfigRange* const ranges[] = {&sixBitRange, &wordRangeB, &wordRangeC, &byteRange, &wordRange};
    MultiMVConfigRange* const multis[] = {&vlanIdRanges, &vlanPriorityRanges, &stackRanges};
    const auto setAll = [&](uint32_t total) {
        for (MultiMVConfigRange* m : multis) m->SetTotalCount(total);
        for (MVConfigRange* r : ranges) r->SetTotalCount(total);
        return rangeCollection.SetTotalCount(total);
    };
    const bool collectionFits = setAll(n);
    const bool fits = collectionFits && FitsRule(wordRange, 0, 65535) && vlanIdRanges.ValidateMinMax(1, 4095) &&
                      vlanPriorityRanges.ValidateMinMax(0, 7) && FitsRule(sixBitRange, 0, 63) &&
                      FitsRule(byteRange, 0, 255) && FitsRule(wordRangeB, 0, 65535) &&
                      FitsRule(wordRangeC, 0, 65535) && stackRanges.ValidateMinMax(1, 1048576);
    if (!fits) {
        setAll(count);
        return false;
    }
    count = n;
    for (MVConfigRange* r : {&macRangeA, &macRangeB, &ipv4Range}) r->SetTotalCount(n);
    return true;
}

void ConfigOpenFlowTraffic::SetFlagA(bool on)
{
    if (exclusiveFlag) return;
    flagA = on;
    if (on && modeB == 1) modeB = 0;
}

void ConfigOpenFlowTraffic::SetExclusiveFlag(bool on)
{
    exclusiveFlag = on;
    if (on) flagA = false;
}

void ConfigOpenFlowTraffic::SetModeB(uint32_t mode)
{
    if (mode == 1 && flagA) return;
    modeB = mode;
}

void ConfigOpenFlowTraffic::SetVlanCount(uint32_t n)
{
    n = std::clamp<uint32_t>(n, 1, kMaxVlans);
    if (exclusiveFlag) n = 1;
    vlanCount = n;
    vlanIdRanges.SetRangeCount(n);
    vlanPriorityRanges.SetRangeCount(n);
}

void ConfigOpenFlowTraffic::SetStackDepth(uint32_t depth)
{
    stackDepth = kStackDepthRule(depth);
    stackRanges.SetRangeCount(stackDepth);
}

void ConfigOpenFlowTraffic::SetPayloadLength(uint32_t length)
{
    payloadLength = kPayloadRule(length);
    payload = FittedBlob(payload, payloadLength);
}

void ConfigOpenFlowTraffic::SetPayload(const EmProto_EBlob& blob) { payload = FittedBlob(blob, payloadLength); }

void ConfigOpenFlowTraffic::SetSecondPayloadLength(uint32_t length)
{
    secondPayloadLength = kSecondPayloadRule(length);
    secondPayload = FittedBlob(secondPayload, secondPayloadLength);
}

void ConfigOpenFlowTraffic::SetSecondPayload(const EmProto_EBlob& blob)
{
    secondPayload = FittedBlob(blob, secondPayloadLength);
}

void ConfigOpenFlowTraffic::SetThirdPayloadLength(uint32_t length)
{
    thirdPayloadLength = kPayloadRule(length);
    thirdPayload = FittedBlob(thirdPayload, thirdPayloadLength);
}

void ConfigOpenFlowTraffic::SetThirdPayload(const EmProto_EBlob& blob)
{
    thirdPayload = FittedBlob(blob, thirdPayloadLength);
}

void ConfigOpenFlowTraffic::SetVlanIdRanges(const MultiMVConfigRange& ranges)
{
    if (ranges.ValidateMinMax(1, 4095)) vlanIdRanges = ranges;
}

void ConfigOpenFlowTraffic::SetVlanPriorityRanges(const MultiMVConfigRange& ranges)
{
    if (ranges.ValidateMinMax(0, 7)) vlanPriorityRanges = ranges;
}

void ConfigOpenFlowTraffic::SetStackRanges(const MultiMVConfigRange& ranges)
{
    if (ranges.ValidateMinMax(1, 1048576)) stackRanges = ranges;
}

void ConfigOpenFlowTraffic::SetWordRange(const MVConfigRange& range)
{
    if (FitsRule(range, 0, 65535)) wordRange = range;
}

void ConfigOpenFlowTraffic::SetWordRangeB(const MVConfigRange& range)
{
    if (FitsRule(range, 0, 65535)) wordRangeB = range;
}

void ConfigOpenFlowTraffic::SetWordRangeC(const MVConfigRange& range)
{
    if (FitsRule(range, 0, 65535)) wordRangeC = range;
}

void ConfigOpenFlowTraffic::SetSixBitRange(const MVConfigRange& range)
{
    if (FitsRule(range, 0, 63)) sixBitRange = range;
}

void ConfigOpenFlowTraffic::SetByteRange(const MVConfigRange& range)
{
    if (FitsRule(range, 0, 255)) byteRange = range;
}

// A range of another format than the field's is refused too.
bool ConfigOpenFlowTraffic::IsUnicastMacRange(const MVConfigRange& range)
{
    return range.GetValueFormat() == MVValueConstants::kMac && !range.GetRangeStartAsMac().IsMulticast();
}

void ConfigOpenFlowTraffic::SetMacRangeA(const MVConfigRange& range)
{
    if (IsUnicastMacRange(range)) macRangeA = range;
}

void ConfigOpenFlowTraffic::SetMacRangeB(const MVConfigRange& range)
{
    if (IsUnicastMacRange(range)) macRangeB = range;
}

void ConfigOpenFlowTraffic::SetIpv4Range(const MVConfigRange& range)
{
    // The address of the packet at the index of the count must be a
    // unicast one of classes A to C.
    if (range.GetValueFormat() == MVValueConstants::kIpv4 && range.GetValueAsUint32(count) <= 0xDFFFFFFFu) {
        ipv4Range = range;
    }
}

void ConfigOpenFlowTraffic::IPAddressToCompositeUInt(const EmProto_EIPAddress& address,
                                                     MVUtils::CompositeUInt<unsigned long long>& value) const
{
    EmProto_eHal::EmProto_Integer16Byte words;
    EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, words);
    value = ToCompositeUInt(words);
}

}  // namespace OpenFlow
