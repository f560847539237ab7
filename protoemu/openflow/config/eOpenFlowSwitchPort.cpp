#include "eOpenFlowSwitchPort.h"

#include <utility>

#include "eArchive.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitch.h"

namespace OpenFlow {

const EmProto_eHal::ConfigFields<ConfigOpenFlowRemoteSwitchOrPortType>& ConfigOpenFlowRemoteSwitchOrPortType::Fields()
{
    using R = ConfigOpenFlowRemoteSwitchOrPortType;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReadFunction, .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::remoteId>("remoteId").Archived(1),
        F::Member<&R::type>("type").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

struct SwitchPortRows {
    using R = ConfigOpenFlowSwitchPort;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr const char* kTextNames[R::kBitmapCount] = {
        "configText",           "stateText",           "currentFeaturesText",
        "advertisedFeaturesText", "supportedFeaturesText", "peerFeaturesText",
    };

    // Words kept in the archive that carry nothing: two 32-bit and two
    // 16-bit zeros (version 3 on), one 32-bit zero after the config bits,
    // and a default decimal range after the port numbers.
    static void ReadReserved(R&, EmProto_EArchive& ar)
    {
        unsigned word = 0;
        unsigned short half = 0;
        ar >> word >> word >> half >> half;
    }
    static void WriteReserved(const R&, EmProto_EArchive& ar)
    {
        ar << 0u << 0u << static_cast<unsigned short>(0) << static_cast<unsigned short>(0);
    }
    static void ReadReservedWord(R&, EmProto_EArchive& ar)
    {
        unsigned word = 0;
        ar >> word;
    }
    static void WriteReservedWord(const R&, EmProto_EArchive& ar) { ar << 0u; }
    static void ReadReservedRange(R&, EmProto_EArchive& ar)
    {
        MVConfigRange range;
        ar >> range;
    }
    static void WriteReservedRange(const R&, EmProto_EArchive& ar) { ar << MVConfigRange(); }

    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> BitmapTextRow()
    {
        return F::View<&R::GetBitmapText, &R::SetBitmapText, I>(kTextNames[I])
            .Edit(R::kFieldFirstBitmapText + I)
            .Unlisted();
    }

    template <size_t... I>
    static constexpr auto Rows(std::index_sequence<I...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            // Archive order: each version put its additions in front.
            F::Member<&R::valueB>("valueB").Archived(11).Edit(R::kFieldValueB),
            F::Member<&R::secondNamePrefix>("secondNamePrefix").NotReset().Archived(10).Edit(R::kFieldSecondNamePrefix),
            F::Member<&R::flagB>("flagB").Archived(9).Edit(R::kFieldFlagB),
            F::Member<&R::hostRanges>("hostRanges").Archived(8).Edit(R::kFieldHostRanges),
            F::Member<&R::secondMacRange>("secondMacRange").Archived(7).Edit(R::kFieldSecondMacRange),
            F::Member<&R::flagA>("flagA").Archived(7).Edit(R::kFieldFlagA),
            F::Member<&R::secondIpv4Range>("secondIpv4Range").NotReset().Archived(7).Edit(R::kFieldSecondIpv4Range),
            F::Member<&R::address>("address").Archived(7).Edit(R::kFieldAddress),
            F::Member<&R::numberRangeA>("numberRangeA").NotReset().Archived(6).Edit(R::kFieldNumberRangeA),
            F::Member<&R::numberRangeB>("numberRangeB").NotReset().Archived(6).Edit(R::kFieldNumberRangeB),
            F::Member<&R::valueA>("valueA").Setter<&R::SetValueA>().Archived(4).Edit(R::kFieldValueA),
            F::Hook("reserved", &ReadReserved, &WriteReserved).Archived(3),
            F::Member<&R::firstRemote>("firstRemote")
                .Setter<&R::SetFirstRemote>()
                .Archived(2)
                .Edit(R::kFieldFirstRemote),
            F::Member<&R::secondRemote>("secondRemote")
                .Setter<&R::SetSecondRemote>()
                .Archived(2)
                .Edit(R::kFieldSecondRemote),
            F::Member<&R::config>("config").Archived(1).Edit(R::kFieldFirstBitmap),
            F::Hook("reservedWord", &ReadReservedWord, &WriteReservedWord).Archived(1),
            F::Member<&R::state>("state").Archived(1).Edit(R::kFieldFirstBitmap + 1),
            F::Member<&R::currentFeatures>("currentFeatures").Archived(1).Edit(R::kFieldFirstBitmap + 2),
            F::Member<&R::advertisedFeatures>("advertisedFeatures").Archived(1).Edit(R::kFieldFirstBitmap + 3),
            F::Member<&R::supportedFeatures>("supportedFeatures").Archived(1).Edit(R::kFieldFirstBitmap + 4),
            F::Member<&R::peerFeatures>("peerFeatures").Archived(1).Edit(R::kFieldFirstBitmap + 5),
            F::Member<&R::namePrefix>("namePrefix").NotReset().Archived(1).Edit(R::kFieldNamePrefix),
            F::Member<&R::portNumbers>("portNumbers")
                .Setter<&R::SetPortNumbers>()
                .Archived(1)
                .Edit(R::kFieldPortNumbers)
                .NotReset(),
            F::Hook("reservedRange", &ReadReservedRange, &WriteReservedRange).Archived(1),
            F::Member<&R::nameNumbers>("nameNumbers").NotReset().Archived(1).Edit(R::kFieldNameNumbers),
            F::Member<&R::hardwareAddresses>("hardwareAddresses")
                .NotReset()
                .Archived(1)
                .Edit(R::kFieldHardwareAddresses),
            F::Member<&R::queues>("queues").Archived(1).Edit(R::kFieldQueues),
            F::Member<&R::portKind>("portKind").Setter<&R::SetPortKind>().Archived(1).Edit(R::kFieldPortKind),
            F::Member<&R::ipv4Range>("ipv4Range").NotReset().Archived(1).Edit(R::kFieldIpv4Range),
            F::Member<&R::numberRangeC>("numberRangeC").NotReset().Archived(1).Edit(R::kFieldNumberRangeC),
            F::Member<&R::numberRangeD>("numberRangeD").NotReset().Archived(1).Edit(R::kFieldNumberRangeD),
            // Edits only, and the enable snapshot, which copies take by hand.
            F::Edited<&R::EditCount>("count").Edit(R::kFieldCount),
            BitmapTextRow<I>()...,
            F::Member<&R::enabledPortNumbers>("enabledPortNumbers").Kept().Unlisted(),
            F::Member<&R::enabledConfig>("enabledConfig").Kept().Unlisted(),
        });
    }
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPort>& ConfigOpenFlowSwitchPort::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr auto kRows = SwitchPortRows::Rows(std::make_index_sequence<kBitmapCount>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchPort> kFields(kClass, kRows, &AfterRead);
    return kFields;
}

MVConfigRange ConfigOpenFlowSwitchPort::DecimalRange(uint32_t start, uint32_t step, MVINDEX wrap)
{
    MVConfigRange range(MVValueConstants::kDecimal, 32, wrap);
    range.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    range.SetRangeStep(MVConfigRange::MakeValue(step, 32));
    return range;
}

MVConfigRange ConfigOpenFlowSwitchPort::MacRange(MVINDEX wrap)
{
    MVConfigRange range(MVValueConstants::kMac, 48, wrap);
    const unsigned char one[6] = {0, 0, 0, 0, 0, 1};
    range.SetRangeStart(MVValue(one));
    range.SetRangeStep(MVValue(one));
    range.SetRangeRepeat(1);
    range.SetRangeIncrementType(true);
    return range;
}

EmProto_EIPAddress ConfigOpenFlowSwitchPort::DefaultAddress()
{
    EmProto_EIPAddress a;
    a.FromString("100.1.1.1");
    return a;
}

ConfigOpenFlowSwitchPort::ConfigOpenFlowSwitchPort(const ConfigOpenFlowSwitchPort& other) : RowsComponent(other)
{
    Fields().Assign(*this, other);
    enabledPortNumbers = other.enabledPortNumbers;
    enabledConfig = other.enabledConfig;
}

void ConfigOpenFlowSwitchPort::AfterRead(ConfigOpenFlowSwitchPort& port, unsigned version)
{
    if (version < 5) {
        for (uint32_t* features : {&port.currentFeatures, &port.advertisedFeatures, &port.supportedFeatures,
                                   &port.peerFeatures}) {
            *features = FeaturesFromOpenFlow10(*features);
        }
    }
    if (version == 1) port.portKind = kKindRange;
}

uint32_t ConfigOpenFlowSwitchPort::FeaturesFromOpenFlow10(uint32_t features)
{
    // OpenFlow 1.3 put the 40 Gb, 100 Gb, 1 Tb and "other" rates (bits 7
    // to 10) between 10 Gb full duplex and copper.
    return ((features >> 7) << 11) | (features & 0x7F);
}

bool ConfigOpenFlowSwitchPort::SetCount(uint32_t count)
{
    if (portKind < kKindRange) {
        if (count > 1) count = 1;
    } else if (count > kMaxRangeCount) {
        return false;
    }
    const MVINDEX previous = hardwareAddresses.GetTotalCount();
    MVConfigRange* const ranges[] = {&portNumbers, &numberRangeA, &numberRangeB, &nameNumbers};
    for (MVConfigRange* range : ranges) range->SetTotalCount(count);
    const bool fits = portNumbers.ValidateMinMax(MVINDEX{1}, MVINDEX{0xFFFFFFFFu}) &&
                      numberRangeA.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu}) &&
                      numberRangeB.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu}) &&
                      nameNumbers.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu});
    if (!fits) {
        for (MVConfigRange* range : ranges) range->SetTotalCount(previous);
        return false;
    }
    hardwareAddresses.SetTotalCount(count);
    return true;
}

void ConfigOpenFlowSwitchPort::SetPortNumbers(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{1}, MVINDEX{0xFFFFFFFFu})) portNumbers = range;
}

void ConfigOpenFlowSwitchPort::SetPortKind(uint32_t kind)
{
    portKind = kind;
    if (kind < kKindRange) SetCount(1);
}

void ConfigOpenFlowSwitchPort::SetFirstRemote(const ConfigOpenFlowRemoteSwitchOrPortType& remote)
{
    if (portKind == 0) firstRemote = remote;
}

void ConfigOpenFlowSwitchPort::SetSecondRemote(const ConfigOpenFlowRemoteSwitchOrPortType& remote)
{
    if (portKind == 0) secondRemote = remote;
}

void ConfigOpenFlowSwitchPort::SetValueA(uint32_t value)
{
    if (portKind != kKindRange) valueA = value;
}

std::string ConfigOpenFlowSwitchPort::GetPortName(MVINDEX index) const
{
    if (nameNumbers.GetRangeStartAsUint32() == 0) return namePrefix;
    return namePrefix + std::to_string(nameNumbers.GetValueAsUint32(index));
}

uint32_t ConfigOpenFlowSwitchPort::GetBitmap(unsigned i) const
{
    const uint32_t bitmaps[kBitmapCount] = {config,          state,           currentFeatures,
                                            advertisedFeatures, supportedFeatures, peerFeatures};
    return i < kBitmapCount ? bitmaps[i] : 0;
}

void ConfigOpenFlowSwitchPort::SetBitmap(unsigned i, uint32_t bits)
{
    uint32_t* const bitmaps[kBitmapCount] = {&config,          &state,           &currentFeatures,
                                             &advertisedFeatures, &supportedFeatures, &peerFeatures};
    if (i < kBitmapCount) *bitmaps[i] = bits;
}

std::string ConfigOpenFlowSwitchPort::GetBitmapText(unsigned i) const
{
    std::string text;
    MaskToText(GetBitmap(i), text);
    return text;
}

void ConfigOpenFlowSwitchPort::SetBitmapText(unsigned i, const std::string& text)
{
    SetBitmap(i, static_cast<uint32_t>(BitsFromLines(text)));
}

void ConfigOpenFlowSwitchPort::CopyWithoutHostRanges(const ConfigOpenFlowSwitchPort& source)
{
    *this = source;
    hostRanges.Clear();
}

void ConfigOpenFlowSwitchPort::TakeEnableSnapshot() const
{
    enabledPortNumbers = portNumbers;
    enabledConfig = config;
}

uint32_t ConfigOpenFlowSwitchPort::AddPortQueue(const ConfigOpenFlowSwitchPortQueue& queue)
{
    return AddCopyTo(queues, queue);
}

uint32_t ConfigOpenFlowSwitchPort::AddHostRange(const ConfigOpenFlowSwitchHostRange& range)
{
    return AddCopyTo(hostRanges, range, kMaxHostRanges);
}

unsigned long long ConfigOpenFlowSwitchPort::OtherQueuesCount(uint32_t localId) const
{
    unsigned long long count = 0;
    for (auto it = queues.Begin(); it != queues.End(); ++it) {
        if (it->first != localId) count += queues.GetItem(it)->GetQueueCount();
    }
    return count;
}

ConfigOpenFlowSwitch* ConfigOpenFlowSwitchPort::GetSwitch() const
{
    return EmProto_eHal::ListOwner<ConfigOpenFlowSwitch>(*this);
}

}  // namespace OpenFlow
