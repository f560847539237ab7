#include "eOpenFlowSwitchTable.h"

#include <utility>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"

namespace OpenFlow {

// The rows, made where the members can be named.
struct SwitchTableRows {
    using R = ConfigOpenFlowSwitchTable;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr const char* kMaskNames[R::kMaskCount] = {
        "instructionMaskA", "instructionMaskB", "capabilityMask1",  "capabilityMask2",  "capabilityMask3",
        "capabilityMask4",  "capabilityMask5",  "capabilityMask6",  "capabilityMask7",  "capabilityMask8",
        "capabilityMask9",  "capabilityMask10", "capabilityMask11",
    };
    static constexpr const char* kMaskTextNames[R::kMaskCount] = {
        "instructionMaskAText", "instructionMaskBText", "capabilityMask1Text",  "capabilityMask2Text",
        "capabilityMask3Text",  "capabilityMask4Text",  "capabilityMask5Text",  "capabilityMask6Text",
        "capabilityMask7Text",  "capabilityMask8Text",  "capabilityMask9Text",  "capabilityMask10Text",
        "capabilityMask11Text",
    };
    static constexpr const char* kSetNumberNames[R::kFieldSetCount] = {
        "matchFieldsANumber", "matchFieldsBNumber", "setFieldsANumber",
        "setFieldsBNumber",   "setFieldsCNumber",   "setFieldsDNumber",
    };
    static constexpr const char* kSetTextNames[R::kFieldSetCount] = {
        "matchFieldsAText", "matchFieldsBText", "setFieldsAText",
        "setFieldsBText",   "setFieldsCText",   "setFieldsDText",
    };

    // Mask i: archived as stored; its number edit clamped to its width (an
    // instruction mask's edit reads one byte), its text edit by bits.
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> MaskRow()
    {
        constexpr EmProto_eHal::FieldClamp clamp{.max = R::kMaskMax[I]};
        const auto row = F::View<&R::GetStoredMask, &R::SetStoredMask, I>(kMaskNames[I]);
        if constexpr (I < 2) {
            return row.template EditAs<uint8_t>().Archived(3).Edit(R::kFieldFirstMask + I).Clamp(clamp);
        } else {
            return row.Archived(3).Edit(R::kFieldFirstMask + I).Clamp(clamp);
        }
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> MaskTextRow()
    {
        return IndexedEditRow<R, &R::GetMaskText, &R::SetMaskText, I>(kMaskTextNames[I], R::kFieldFirstMaskText);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> SetNumberRow()
    {
        return IndexedEditRow<R, &R::GetFieldSet, &R::SetFieldSet, I>(kSetNumberNames[I], R::kFieldFirstFieldSet);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> SetTextRow()
    {
        return IndexedEditRow<R, &R::GetFieldSetText, &R::SetFieldSetText, I>(kSetTextNames[I], R::kFieldFirstFieldSetText);
    }

    template <size_t... M, size_t... S>
    static constexpr auto Rows(std::index_sequence<M...>, std::index_sequence<S...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            // Versions 3: the flag, the masks, the next tables and the sets.
            F::Member<&R::tableFlag>("tableFlag").Archived(3).Edit(R::kFieldTableFlag),
            MaskRow<M>()...,
            F::Member<&R::nextTablesA>("nextTablesA").Archived(3).Edit(R::kFieldNextTablesA),
            F::Member<&R::nextTablesB>("nextTablesB").Archived(3).Edit(R::kFieldNextTablesB),
            F::Member<&R::matchFieldsA>("matchFieldsA").Archived(3),
            F::Member<&R::matchFieldsB>("matchFieldsB").Archived(3),
            F::Member<&R::setFieldsA>("setFieldsA").Archived(3),
            F::Member<&R::setFieldsB>("setFieldsB").Archived(3),
            F::Member<&R::setFieldsC>("setFieldsC").Archived(3),
            F::Member<&R::setFieldsD>("setFieldsD").Archived(3),
            // Version 2 on.
            F::Member<&R::metadataMatch>("metadataMatch")
                .Setter<&R::SetMetadataMatch>()
                .Archived(2)
                .Edit(R::kFieldMetadataMatch),
            F::Member<&R::metadataWrite>("metadataWrite")
                .Setter<&R::SetMetadataWrite>()
                .Archived(2)
                .Edit(R::kFieldMetadataWrite),
            // Every version.
            F::Member<&R::namePrefix>("namePrefix").Archived(1).Edit(R::kFieldNamePrefix),
            F::Member<&R::configRange>("configRange")
                .Setter<&R::SetConfigRange>()
                .Archived(1)
                .Edit(R::kFieldConfigRange),
            F::Member<&R::tableIds>("tableIds").Setter<&R::SetTableIds>().Archived(1).Edit(R::kFieldTableIds),
            F::Member<&R::maxEntriesRange>("maxEntriesRange")
                .Setter<&R::SetMaxEntriesRange>()
                .Archived(1)
                .Edit(R::kFieldMaxEntries),
            F::Member<&R::matchGroups>("matchGroups").Archived(1).Edit(R::kFieldMatchGroups),
            // Edits only, and the values behind the mask rows.
            F::Edited<&R::EditCount>("count").Edit(R::kFieldCount),
            F::Edited<&R::SetMatchGroupsText>("matchGroupsText").Edit(R::kFieldMatchGroupsText),
            MaskTextRow<M>()...,
            SetNumberRow<S>()...,
            SetTextRow<S>()...,
            F::Member<&R::masks>("masks").Unlisted(),
        });
    }
};

namespace {

MVConfigRange TableRange(uint32_t start, uint32_t step, MVINDEX wrap)
{
    MVConfigRange range(MVValueConstants::kDecimal, 32, wrap);
    range.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    range.SetRangeStep(MVConfigRange::MakeValue(step, 32));
    return range;
}

}  // namespace

const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchTable>& ConfigOpenFlowSwitchTable::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr auto kRows =
        SwitchTableRows::Rows(std::make_index_sequence<kMaskCount>(), std::make_index_sequence<kFieldSetCount>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchTable> kFields(kClass, kRows, &AfterRead);
    return kFields;
}

ConfigOpenFlowSwitchTable::ConfigOpenFlowSwitchTable()
    : tableIds(TableRange(1, 1, kMaxTableId)),
      configRange(TableRange(1, 1, 0xFFFFFFFFu)),
      maxEntriesRange(TableRange(10000, 0, 0xFFFFFFFFu))
{
    for (unsigned i = 0; i < kMaskCount; ++i) masks[i] = kMaskMax[i];
    matchFieldsA.set();
    matchFieldsB.set();
    setFieldsA.set();
    setFieldsB.set();
    setFieldsC.set();
    setFieldsD.set();
    // The flow tables' lists: table numbers of one byte.
    for (ERangeListValue<unsigned short>* list : {&nextTablesA, &nextTablesB}) {
        list->minValue = 0;
        list->maxValue = 255;
        list->clampEnabled = true;
    }
}

void ConfigOpenFlowSwitchTable::Reset()
{
    namePrefix.clear();
    metadataMatch.SetSize(0);
    metadataWrite.SetSize(0);
    matchGroups = kAllMatchGroups;
    for (unsigned i = 0; i < kMaskCount; ++i) masks[i] = kMaskMax[i];
    for (unsigned i = 0; i < kFieldSetCount; ++i) SetFieldSet(i, ~0ull);
    tableFlag = true;
}

void ConfigOpenFlowSwitchTable::AfterRead(ConfigOpenFlowSwitchTable& table, unsigned)
{
    table.FitMetadata();
    table.SetEnabled(true);
}

void ConfigOpenFlowSwitchTable::FitMetadata()
{
    metadataMatch.SetSize(kMetadataBytes);
    metadataWrite.SetSize(kMetadataBytes);
}

void ConfigOpenFlowSwitchTable::SetCount(uint32_t count)
{
    if (count > kMaxCount) return;
    const MVINDEX previous = maxEntriesRange.GetTotalCount();
    for (MVConfigRange* range : {&maxEntriesRange, &tableIds, &configRange}) range->SetTotalCount(count);
    const bool fits = maxEntriesRange.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu}) &&
                      tableIds.ValidateMinMax(MVINDEX{0}, MVINDEX{kMaxTableId}) &&
                      configRange.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu});
    if (!fits) {
        for (MVConfigRange* range : {&maxEntriesRange, &tableIds, &configRange}) range->SetTotalCount(previous);
    }
}

void ConfigOpenFlowSwitchTable::SetTableIds(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{0}, MVINDEX{kMaxTableId})) tableIds = range;
}

void ConfigOpenFlowSwitchTable::SetConfigRange(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu})) configRange = range;
}

void ConfigOpenFlowSwitchTable::SetMaxEntriesRange(const MVConfigRange& range)
{
    if (range.ValidateMinMax(MVINDEX{0}, MVINDEX{0xFFFFFFFFu})) maxEntriesRange = range;
}

void ConfigOpenFlowSwitchTable::SetMatchGroupsText(const std::string& text)
{
    matchGroups = static_cast<uint32_t>(BitsFromLines(text));
}

uint32_t ConfigOpenFlowSwitchTable::MatchGroupsAsWildcards() const
{
    struct Widened {
        uint32_t group;
        uint32_t wildcards;
    };
    static constexpr Widened kWidened[] = {
        {1u << 8, 0x3F00}, {1u << 9, 0xFC000}, {1u << 10, 0x100000}, {1u << 11, 0x200000},
    };
    uint32_t wildcards = matchGroups & 0xFF;
    for (const Widened& w : kWidened) {
        if ((matchGroups & w.group) != 0) wildcards |= w.wildcards;
    }
    return wildcards;
}

void ConfigOpenFlowSwitchTable::SetMetadataMatch(const EmProto_EBlob& blob)
{
    metadataMatch = MetadataMask(blob);
}

void ConfigOpenFlowSwitchTable::SetMetadataWrite(const EmProto_EBlob& blob)
{
    metadataWrite = MetadataMask(blob);
}

uint32_t ConfigOpenFlowSwitchTable::GetMask(unsigned i) const { return i < kMaskCount ? masks[i] : 0; }

void ConfigOpenFlowSwitchTable::SetMask(unsigned i, uint32_t value)
{
    if (i < kMaskCount) masks[i] = value > kMaskMax[i] ? kMaskMax[i] : value;
}

std::string ConfigOpenFlowSwitchTable::GetMaskText(unsigned i) const
{
    return MaskText(GetMask(i));
}

void ConfigOpenFlowSwitchTable::SetMaskText(unsigned i, const std::string& text)
{
    uint32_t bits = static_cast<uint32_t>(BitsFromLines(text));
    // The instruction masks are one byte wide.
    if (i < 2) bits &= 0xFF;
    SetMask(i, bits);
}

namespace {

template <size_t N>
unsigned long long Number(const std::bitset<N>& set)
{
    return set.to_ullong();
}

}  // namespace

unsigned long long ConfigOpenFlowSwitchTable::GetFieldSet(unsigned i) const
{
    switch (i) {
    case 0: return Number(matchFieldsA);
    case 1: return Number(matchFieldsB);
    case 2: return Number(setFieldsA);
    case 3: return Number(setFieldsB);
    case 4: return Number(setFieldsC);
    case 5: return Number(setFieldsD);
    default: return 0;
    }
}

void ConfigOpenFlowSwitchTable::SetFieldSet(unsigned i, unsigned long long bits)
{
    // A bitset built from a number keeps the bits of its width.
    switch (i) {
    case 0: matchFieldsA = MatchFields(bits); break;
    case 1: matchFieldsB = MatchFields(bits); break;
    case 2: setFieldsA = SetFields(bits); break;
    case 3: setFieldsB = SetFields(bits); break;
    case 4: setFieldsC = SetFields(bits); break;
    case 5: setFieldsD = SetFields(bits); break;
    default: break;
    }
}

std::string ConfigOpenFlowSwitchTable::GetFieldSetText(unsigned i) const
{
    return MaskText(GetFieldSet(i));
}

void ConfigOpenFlowSwitchTable::SetFieldSetText(unsigned i, const std::string& text)
{
    SetFieldSet(i, BitsFromLines(text, FieldSetWidth(i)));
}

bool ConfigOpenFlowSwitchTable::TestFieldSetBit(unsigned i, unsigned bit) const
{
    return TestBitOf(GetFieldSet(i), bit, FieldSetWidth(i));
}

void ConfigOpenFlowSwitchTable::SetFieldSetBit(unsigned i, unsigned bit, bool on)
{
    if (bit >= FieldSetWidth(i)) return;
    SetFieldSet(i, WithBit(GetFieldSet(i), bit, on));
}

}  // namespace OpenFlow
