#include "eOpenFlowTableFlowRange.h"

#include <utility>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"

namespace OpenFlow {

namespace {

using FrFormat = MVValueConstants::MultiValueFormat;
constexpr MVINDEX kFrMax32 = 0xFFFFFFFFull;
constexpr MVINDEX kFrMax64 = ~0ull;
constexpr MVINDEX kFrAddressWrap = 1000000;

// A match field: its name and, for ids 0 to 38, its range's format, bit
// length, largest value (0: the range has no bounds) and wrap. This
// numbering is the flow range's own, not the OXM one.
struct FlowRangeMatchRow {
    const char* name;
    FrFormat format;
    int bits;  // 0: no range
    MVINDEX max;
    MVINDEX wrap;
};

constexpr FrFormat kFrDec = MVValueConstants::kDecimal;
constexpr FrFormat kFrHex = MVValueConstants::kHex;
constexpr FrFormat kFrMac = MVValueConstants::kMac;
constexpr FrFormat kFrV4 = MVValueConstants::kIpv4;
constexpr FrFormat kFrV6 = MVValueConstants::kIpv6;

constexpr FlowRangeMatchRow kFrMatchFields[ConfigOpenFlowControllerTableFlowRange::kMatchFieldCount] = {
    {"In Port", kFrDec, 32, kFrMax32, kFrMax32},
    {"Physical In Port", kFrDec, 32, kFrMax32, kFrMax32},
    {"Metadata", kFrDec, 64, kFrMax64, kFrMax64},
    {"Ethernet Source", kFrMac, 48, 0, kFrAddressWrap},
    {"Ethernet Destination", kFrMac, 48, 0, kFrAddressWrap},
    {"VLAN ID", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"VLAN Priority", kFrDec, 32, 255, 255},
    {"Ethernet Type", kFrHex, 32, 0xFFFF, 0xFFFF},
    {"IP DSCP", kFrDec, 32, 255, 255},
    {"IP ECN", kFrDec, 32, 255, 255},
    {"IP Protocol", kFrDec, 32, 255, 255},
    {"IPv4 Source", kFrV4, 32, 0, kFrAddressWrap},
    {"IPv4 Destination", kFrV4, 32, 0, kFrAddressWrap},
    {"TCP Source", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"TCP Destination", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"UDP Source", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"UDP Destination", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"SCTP Source", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"SCTP Destination", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"ICMPv4 Type", kFrDec, 32, 255, 255},
    {"ICMPv4 Code", kFrDec, 32, 255, 255},
    {"ARP Opcode", kFrDec, 32, 0xFFFF, 0xFFFF},
    {"ARP Src IPv4 Addr", kFrV4, 32, 0, kFrAddressWrap},
    {"ARP Dst IPv4 Addr", kFrV4, 32, 0, kFrAddressWrap},
    {"ARP Src Hw Addr", kFrMac, 48, 0, kFrAddressWrap},
    {"ARP Dst Hw Addr", kFrMac, 48, 0, kFrAddressWrap},
    {"IPv6 Source", kFrV6, 128, 0, kFrAddressWrap},
    {"IPv6 Destination", kFrV6, 128, 0, kFrAddressWrap},
    {"IPv6 Flow Label", kFrDec, 32, kFrMax32, kFrMax32},
    {"ICMPv6 Type", kFrDec, 32, 255, 255},
    {"ICMPv6 Code", kFrDec, 32, 255, 255},
    {"IPv6 ND Target", kFrV6, 128, 0, kFrAddressWrap},
    {"IPv6 ND SLL", kFrMac, 48, 0, kFrAddressWrap},
    {"IPv6 ND TLL", kFrMac, 48, 0, kFrAddressWrap},
    {"MPLS Label", kFrDec, 32, kFrMax32, kFrMax32},
    {"MPLS TC", kFrDec, 32, 255, 255},
    {"Tunnel ID", kFrDec, 64, kFrMax64, kFrMax64},
    {"PBB I-SID", kFrDec, 32, kFrMax32, kFrMax32},
    {"Cookie", kFrDec, 64, kFrMax64, kFrMax64},
    {"MPLS BoS", kFrDec, 0, 0, 0},
    {"IPv6 Ext Header", kFrDec, 0, 0, 0},
    {"Experimenter Id", kFrDec, 0, 0, 0},
};

}  // namespace

struct TableFlowRangeRows {
    using R = ConfigOpenFlowControllerTableFlowRange;
    using F = EmProto_eHal::ConfigRows<R>;

    static constexpr const char* kIpv4Names[R::kIpv4MaskCount] = {"ipv4Mask1", "ipv4Mask2", "ipv4Mask3",
                                                                  "ipv4Mask4"};
    static constexpr const char* kIpv6Names[R::kIpv6MaskCount] = {"ipv6Mask1", "ipv6Mask2"};
    static constexpr const char* kMacNames[R::kMacMaskCount] = {"macMask1", "macMask2", "macMask3", "macMask4"};
    static constexpr const char* kFlagNames[6] = {"flowFlag0", "flowFlag1", "flowFlag2",
                                                  "flowFlag3", "flowFlag4", "flowFlag5"};

    // The flags of the fields, then (from version 3 on) the ranges of the
    // matched ones, so how many ranges follow depends on the flags just
    // read. A flag the archive lacks keeps its reset value; flags past 42
    // are read and dropped.
    static void WriteUnmatched(const R& r, EmProto_EArchive& ar) { ar << r.unmatchedFields; }
    static void ReadUnmatched(R& r, EmProto_EArchive& ar)
    {
        const unsigned count = ar.GetCount(R::kReadFunction);
        for (unsigned i = 0; i < count; ++i) {
            bool bit = false;
            ar >> bit;
            if (i < R::kMatchFieldCount) r.unmatchedFields[i] = bit;
        }
    }
    static void WriteMatchedRanges(const R& r, EmProto_EArchive& ar)
    {
        for (uint32_t id = 0; id < R::kRangeCount; ++id) {
            if (!r.unmatchedFields.test(id)) ar << r.matchRanges.GetMVConfigRange(id);
        }
    }
    static void ReadRange(R& r, uint32_t id, EmProto_EArchive& ar)
    {
        MVConfigRange range;
        ar >> range;
        r.matchRanges.UpdateRange(id, range);
    }
    static void ReadMatchedRanges(R& r, EmProto_EArchive& ar)
    {
        for (uint32_t id = 0; id < R::kRangeCount; ++id) {
            if (!r.unmatchedFields.test(id)) ReadRange(r, id, ar);
        }
    }
    // Version 2 carries every range whatever the flags, and its text first.
    static void ReadAllRanges(R& r, EmProto_EArchive& ar)
    {
        for (uint32_t id = 0; id < R::kRangeCount; ++id) ReadRange(r, id, ar);
    }
    static void ReadOldText(R& r, EmProto_EArchive& ar) { ar >> r.rangeText; }

    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> Ipv4Row()
    {
        return F::View<&R::GetIpv4Mask, &R::SetIpv4Mask, I>(kIpv4Names[I]).Archived(2).Edit(R::kFieldFirstIpv4Mask + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> Ipv6Row()
    {
        return F::View<&R::GetIpv6Mask, &R::SetIpv6Mask, I>(kIpv6Names[I]).Archived(2).Edit(R::kFieldFirstIpv6Mask + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> MacRow()
    {
        return F::View<&R::GetMacMask, &R::SetMacMask, I>(kMacNames[I]).Archived(2).Edit(R::kFieldFirstMacMask + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> FlagRow()
    {
        return F::View<&R::GetFlowFlag, &R::SetFlowFlag, uint16_t{1u << I}>(kFlagNames[I])
            .Edit(R::kFieldFirstFlag + I)
            .Unlisted();
    }

    template <size_t... V4, size_t... V6, size_t... M, size_t... B>
    static constexpr auto Rows(std::index_sequence<V4...>, std::index_sequence<V6...>, std::index_sequence<M...>,
                               std::index_sequence<B...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            F::Member<&R::vlanMatchMode>("vlanMatchMode")
                .Setter<&R::SetVlanMatchMode>()
                .Archived(4)
                .Edit(R::kFieldVlanMatchMode),
            F::Member<&R::unmatchedFields>("unmatchedFields").Through(&WriteUnmatched, &ReadUnmatched).Archived(3),
            F::Hook("matchedRanges", &ReadMatchedRanges, &WriteMatchedRanges).Archived(3),
            F::Member<&R::rangeText>("rangeText").Archived(3).Edit(R::kFieldRangeText),
            F::Hook("oldRangeText", &ReadOldText, nullptr).Archived(2, 2),
            F::Hook("allRanges", &ReadAllRanges, nullptr).Archived(2, 2),
            F::Member<&R::blobParam>("blobParam").Archived(2).Edit(R::kFieldBlobParam),
            F::Member<&R::byteParam1>("byteParam1").Archived(2).Edit(R::kFieldByteParam1),
            F::Member<&R::wordParam1>("wordParam1").Archived(2).Edit(R::kFieldWordParam1),
            F::Member<&R::wordParam2>("wordParam2").Archived(2).Edit(R::kFieldWordParam1 + 1),
            F::Member<&R::wordParam3>("wordParam3").Archived(2).Edit(R::kFieldWordParam1 + 2),
            F::Member<&R::wordParam4>("wordParam4")
                .Archived(2)
                .Edit(R::kFieldWordParam1 + 3)
                .Clamp(R::kWordParam4Rule),
            Ipv4Row<V4>()...,
            Ipv6Row<V6>()...,
            MacRow<M>()...,
            F::Member<&R::byteParam2>("byteParam2").Archived(2).Edit(R::kFieldByteParam2),
            F::Member<&R::vlanIdMask>("vlanIdMask").Archived(2).Edit(R::kFieldVlanIdMask),
            F::Member<&R::shortParam1>("shortParam1").Archived(2).Edit(R::kFieldShortParam1),
            F::Member<&R::shortParam2>("shortParam2").Archived(2).Edit(R::kFieldShortParam2),
            F::Member<&R::shortParam3>("shortParam3").Archived(2).Edit(R::kFieldShortParam3),
            F::Member<&R::priority>("priority").Archived(2).Edit(R::kFieldPriority),
            F::Member<&R::shortParam4>("shortParam4").Archived(2).Edit(R::kFieldShortParam4),
            F::Member<&R::shortParam5>("shortParam5")
                .Archived(2)
                .Edit(R::kFieldShortParam5)
                .Clamp(R::kShortParam5Rule),
            F::Member<&R::metadataMask>("metadataMask").Archived(2).Edit(R::kFieldMetadataMask),
            F::Member<&R::tunnelIdMask>("tunnelIdMask").Archived(2).Edit(R::kFieldTunnelIdMask),
            F::Member<&R::cookieMask>("cookieMask").Archived(2).Edit(R::kFieldCookieMask),
            F::Hook("oldUnmatchedFields", &ReadUnmatched, nullptr).Archived(2, 2),
            F::Member<&R::flowFlags>("flowFlags").Archived(1),
            F::Member<&R::instructionList>("instructionList").Archived(1).Edit(R::kFieldInstructions),
            // Edits only, and the ranges and masks behind the other rows.
            F::Member<&R::ipv4Masks>("ipv4Masks").Unlisted(),
            F::Member<&R::ipv6Masks>("ipv6Masks").Unlisted(),
            F::Member<&R::macMasks>("macMasks").Unlisted(),
            F::Member<&R::matchRanges>("matchRanges").Setter<&R::EditRanges>().Edit(R::kFieldRanges).Unlisted(),
            F::Edited<&R::ApplyStart>("rangeStart").Edit(R::kFieldRangeStart),
            F::Edited<&R::ApplyStep>("rangeStep").Edit(R::kFieldRangeStep),
            F::Edited<&R::ApplyIncrement>("rangeIncrement").Edit(R::kFieldRangeIncrement),
            F::Edited<&R::ApplyRepeat>("rangeRepeat").Edit(R::kFieldRangeRepeat),
            F::Edited<&R::ApplyWrap>("rangeWrap").Edit(R::kFieldRangeWrap),
            FlagRow<B>()...,
            F::View<&R::GetFlowFlag, &R::SetFlowFlag, uint16_t{0x40}>("flowFlag6").Edit(R::kFieldFlag6).Unlisted(),
            F::View<&R::GetFlowFlag, &R::SetFlowFlag, uint16_t{0x80}>("flowFlag7").Edit(R::kFieldFlag7).Unlisted(),
            F::View<&R::GetTableMiss, &R::SetTableMiss>("tableMiss").Edit(R::kFieldTableMiss).Unlisted(),
            F::Edited<&R::EditFlowCount>("flowCount").Edit(R::kFieldFlowCount),
            F::Edited<&R::EditUnmatch>("unmatch").Edit(R::kFieldUnmatch),
            F::Edited<&R::EditMatch>("match").Edit(R::kFieldMatch),
        });
    }
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTableFlowRange>&
ConfigOpenFlowControllerTableFlowRange::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr auto kRows = TableFlowRangeRows::Rows(
        std::make_index_sequence<kIpv4MaskCount>(), std::make_index_sequence<kIpv6MaskCount>(),
        std::make_index_sequence<kMacMaskCount>(), std::make_index_sequence<6>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTableFlowRange> kFields(kClass, kRows,
                                                                                              &AfterRead);
    return kFields;
}

const std::map<uint32_t, std::string>& ConfigOpenFlowControllerTableFlowRange::MatchFieldNames()
{
    static const std::map<uint32_t, std::string> names = [] {
        std::map<uint32_t, std::string> built;
        for (uint32_t id = 0; id < kMatchFieldCount; ++id) built.emplace(id, kFrMatchFields[id].name);
        return built;
    }();
    return names;
}

const std::string& ConfigOpenFlowControllerTableFlowRange::MatchFieldName(uint32_t id)
{
    static const std::string none;
    const auto& names = MatchFieldNames();
    const auto it = names.find(id);
    return it == names.end() ? none : it->second;
}

EmProto_EIPAddress ConfigOpenFlowControllerTableFlowRange::Address(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

ConfigOpenFlowControllerTableFlowRange::FieldSet ConfigOpenFlowControllerTableFlowRange::DefaultUnmatched()
{
    FieldSet set;
    set.set();
    for (uint32_t id : {kMatchInPort, kMatchEthernetSource, kMatchEthernetDestination, kMatchCookie}) set.reset(id);
    return set;
}

ConfigOpenFlowControllerTableFlowRange::ConfigOpenFlowControllerTableFlowRange()
{
    ipv4Masks.fill(Address("255.255.255.255"));
    ipv6Masks.fill(Address("FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF:FFFF"));
    macMasks.fill(EmProto_EMACAddress("FF:FF:FF:FF:FF:FF"));
    ResetMatchRanges();
}

void ConfigOpenFlowControllerTableFlowRange::AfterRead(ConfigOpenFlowControllerTableFlowRange& range,
                                                       unsigned version)
{
    // Archives before the VLAN mode matched the VLAN ID as it was stored.
    if ((version == 2 || version == 3) && !range.unmatchedFields.test(kMatchVlanId)) {
        range.vlanMatchMode = kVlanMatchedFromArchive;
    }
}

void ConfigOpenFlowControllerTableFlowRange::ResetMatchRanges()
{
    matchRanges = MVConfigRangeCollection();
    for (uint32_t id = 0; id < kRangeCount; ++id) {
        const FlowRangeMatchRow& f = kFrMatchFields[id];
        matchRanges.AddRange(id, f.format, f.bits, f.max, 0, f.wrap);
    }
    unmatchedFields = DefaultUnmatched();
}

void ConfigOpenFlowControllerTableFlowRange::SetFlowCount(uint32_t count)
{
    if (count > kMaxFlowCount) return;
    // The collection gives every range the count; the address ranges
    // keep their own here.
    std::map<uint32_t, MVINDEX> addressCounts;
    for (uint32_t id = 0; id < kRangeCount; ++id) {
        const FrFormat format = kFrMatchFields[id].format;
        if (format != kFrDec && format != kFrHex) addressCounts[id] = matchRanges.GetMVConfigRange(id).GetTotalCount();
    }
    matchRanges.SetTotalCount(count);
    for (const auto& [id, total] : addressCounts) matchRanges.GetMVConfigRange(id).SetTotalCount(total);
}

void ConfigOpenFlowControllerTableFlowRange::EditRanges(const MVConfigRangeCollection& ranges)
{
    matchRanges.UpdateFrom(ranges);
    SetFlowCount(ranges.GetTotalCount());
}

void ConfigOpenFlowControllerTableFlowRange::SetUnmatched(uint32_t id, bool on)
{
    if (id >= kMatchFieldCount) return;
    unmatchedFields[id] = on && id != kMatchCookie;
}

void ConfigOpenFlowControllerTableFlowRange::SetVlanMatchMode(uint8_t mode)
{
    if (mode == vlanMatchMode) return;
    vlanMatchMode = mode;
    if (mode > kVlanMatchedFromArchive) return;
    unmatchedFields[kMatchVlanId] = mode == kVlanNotMatched;
    // The tag-present match is VLAN ID 4096 under mask 4096 (the OFPVID_PRESENT bit).
    if (mode == kVlanNotMatched) {
        vlanIdMask = 0xFFFF;
        return;
    }
    EmProto_EBlob record;
    const bool present = mode == kVlanTagPresent;
    MVConfigRangeCollection::EncodeValue(kMatchVlanId, MVINDEX{present ? kVlanPresentBit : 0}, record);
    matchRanges.ApplyStartValue(record);
    vlanIdMask = present ? kVlanPresentBit : 0xFFFF;
}

void ConfigOpenFlowControllerTableFlowRange::SetTableMiss(bool on)
{
    if (!on) {
        flowFlags &= ~kFlowFlagTableMiss;
        return;
    }
    flowFlags |= kFlowFlagTableMiss;
    unmatchedFields.set();
    unmatchedFields.reset(kMatchCookie);
    priority = 0;
    SetFlowCount(1);
    SetVlanMatchMode(kVlanNotMatched);
}

void ConfigOpenFlowControllerTableFlowRange::SetIpv4Mask(unsigned i, const EmProto_EIPAddress& mask)
{
    if (i < kIpv4MaskCount) ipv4Masks[i] = mask;
}

void ConfigOpenFlowControllerTableFlowRange::SetIpv6Mask(unsigned i, const EmProto_EIPAddress& mask)
{
    if (i < kIpv6MaskCount) ipv6Masks[i] = mask;
}

void ConfigOpenFlowControllerTableFlowRange::SetMacMask(unsigned i, const EmProto_EMACAddress& mask)
{
    if (i < kMacMaskCount) macMasks[i] = mask;
}

unsigned ConfigOpenFlowControllerTableFlowRange::CountInstructionsOfKind(uint8_t kind) const
{
    unsigned count = 0;
    for (auto it = instructionList.Begin(); it != instructionList.End(); ++it) {
        const ConfigOpenFlowInstruction* instruction = instructionList.GetItem(it);
        if (instruction != nullptr && instruction->GetKind() == kind) ++count;
    }
    return count;
}

bool ConfigOpenFlowControllerTableFlowRange::MayAddInstruction(const ConfigOpenFlowInstruction& instruction) const
{
    return instructionList.GetCount() >= kKindCheckedInstructions ||
           instruction.GetKind() >= ConfigOpenFlowInstruction::kFirstKindWithoutActions ||
           CountInstructionsOfKind(instruction.GetKind()) == 0;
}

uint32_t ConfigOpenFlowControllerTableFlowRange::AddInstruction(const ConfigOpenFlowInstruction& instruction)
{
    return MayAddInstruction(instruction) ? AddCopyTo(instructionList, instruction) : 0;
}

}  // namespace OpenFlow
