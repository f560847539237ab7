#include "eOpenFlowTable.h"

#include <utility>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"

namespace OpenFlow {

struct TableModParamRows {
    using R = EOpenFlowTableModMessageTriggerParam;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::allTables>("allTables").Archived(1),
        F::Member<&R::config>("config").Archived(1),
    };
};

const EmProto_eHal::ConfigFields<EOpenFlowTableModMessageTriggerParam>& EOpenFlowTableModMessageTriggerParam::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReadFunction,
        .versioned = false,
    };
    static constexpr EmProto_eHal::ConfigFields<EOpenFlowTableModMessageTriggerParam> kFields(kClass,
                                                                                             TableModParamRows::kRows);
    return kFields;
}

namespace {

// The width a mask's bit-number text reads before the cap.
constexpr unsigned MaskTextWidth(unsigned i) { return i < 2 ? 8 : 32; }

}  // namespace

struct ControllerTableRows {
    using R = ConfigOpenFlowControllerTable;
    using F = EmProto_eHal::ConfigRows<R>;

    static constexpr uint8_t R::* kByteMasks[2] = {&R::instructionSet, &R::instructionSetMiss};
    static constexpr uint32_t R::* kWordMasks[R::kMaskCount - 2] = {
        &R::propertyMask, &R::writeActionSet, &R::writeActionSetMiss, &R::applyActionSet, &R::applyActionSetMiss,
    };
    static constexpr R::MatchSet R::* kMatchSets[2] = {&R::matchFields, &R::wildcardFields};
    static constexpr R::SetFieldSet R::* kSetFieldSets[R::kBitSetCount - 2] = {
        &R::writeSetFields, &R::writeSetFieldsMiss, &R::applySetFields, &R::applySetFieldsMiss,
    };

    static constexpr const char* kMaskTextNames[R::kMaskCount] = {
        "instructionSetText", "instructionSetMissText", "propertyMaskText",     "writeActionSetText",
        "writeActionSetMissText", "applyActionSetText", "applyActionSetMissText",
    };
    static constexpr const char* kSetNumberNames[R::kBitSetCount] = {
        "matchFieldsNumber",        "wildcardFieldsNumber", "writeSetFieldsNumber",
        "writeSetFieldsMissNumber", "applySetFieldsNumber", "applySetFieldsMissNumber",
    };
    static constexpr const char* kSetTextNames[R::kBitSetCount] = {
        "matchFieldsText",        "wildcardFieldsText", "writeSetFieldsText",
        "writeSetFieldsMissText", "applySetFieldsText", "applySetFieldsMissText",
    };
    static constexpr const char* kDataNames[R::kExperimenterDataCount] = {
        "experimenterData1", "experimenterData2", "experimenterData3", "experimenterData4", "experimenterData5",
        "experimenterData6", "experimenterData7", "experimenterData8", "experimenterData9", "experimenterData10",
    };
    static constexpr const char* kWordNames[R::kExperimenterWordCount] = {
        "experimenterWord1", "experimenterWord2",  "experimenterWord3",  "experimenterWord4",
        "experimenterWord5", "experimenterWord6",  "experimenterWord7",  "experimenterWord8",
        "experimenterWord9", "experimenterWord10", "experimenterWord11", "experimenterWord12",
    };
    static constexpr const char* kShortNames[R::kExperimenterShortCount] = {
        "experimenterShort1", "experimenterShort2", "experimenterShort3", "experimenterShort4",
        "experimenterShort5", "experimenterShort6", "experimenterShort7", "experimenterShort8",
        "experimenterShort9", "experimenterShort10",
    };

    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> MaskTextRow()
    {
        return IndexedEditRow<R, &R::GetMaskText, &R::SetMaskText, I>(kMaskTextNames[I], R::kFieldFirstMaskText);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> SetNumberRow()
    {
        return IndexedEditRow<R, &R::GetBitSet, &R::SetBitSet, I>(kSetNumberNames[I], R::kFieldFirstBitSet);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> SetTextRow()
    {
        return IndexedEditRow<R, &R::GetBitSetText, &R::SetBitSetText, I>(kSetTextNames[I], R::kFieldFirstBitSetText);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> DataRow()
    {
        return F::View<&R::GetExperimenterData, &R::SetExperimenterData, I>(kDataNames[I])
            .Archived(3)
            .Edit(R::kFieldFirstExperimenterData + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> WordRow()
    {
        return F::View<&R::GetExperimenterWord, &R::SetExperimenterWord, I>(kWordNames[I])
            .Archived(3)
            .Edit(R::kFieldFirstExperimenterWord + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> ShortRow()
    {
        return F::View<&R::GetExperimenterShort, &R::SetExperimenterShort, I>(kShortNames[I])
            .Archived(3)
            .Edit(R::kFieldFirstExperimenterShort + I);
    }
    static constexpr EmProto_eHal::FieldClamp MaskRule(unsigned i) { return {.max = R::kMaskMax[i]}; }

    template <size_t... K, size_t... S, size_t... D, size_t... W, size_t... H>
    static constexpr auto Rows(std::index_sequence<K...>, std::index_sequence<S...>, std::index_sequence<D...>,
                               std::index_sequence<W...>, std::index_sequence<H...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            // Version 4.
            F::Member<&R::metadataMatch>("metadataMatch")
                .Setter<&R::SetMetadataMatch>()
                .Archived(4)
                .Edit(R::kFieldMetadataMatch),
            F::Member<&R::metadataWrite>("metadataWrite")
                .Setter<&R::SetMetadataWrite>()
                .Archived(4)
                .Edit(R::kFieldMetadataWrite),
            F::Member<&R::maxEntries>("maxEntries").Archived(4).Edit(R::kFieldMaxEntries),
            F::Member<&R::tableConfig>("tableConfig").Archived(4).Edit(R::kFieldTableConfig),
            // Version 3.
            F::Member<&R::instructionSet>("instructionSet").Archived(3).Edit(R::kFieldFirstMask).Clamp(MaskRule(0)),
            F::Member<&R::instructionSetMiss>("instructionSetMiss")
                .Archived(3)
                .Edit(R::kFieldFirstMask + 1)
                .Clamp(MaskRule(1)),
            F::Member<&R::propertyMask>("propertyMask").Archived(3).Edit(R::kFieldFirstMask + 2).Clamp(MaskRule(2)),
            F::Member<&R::writeActionSet>("writeActionSet")
                .Archived(3)
                .Edit(R::kFieldFirstMask + 3)
                .Clamp(MaskRule(3)),
            F::Member<&R::writeActionSetMiss>("writeActionSetMiss")
                .Archived(3)
                .Edit(R::kFieldFirstMask + 4)
                .Clamp(MaskRule(4)),
            F::Member<&R::applyActionSet>("applyActionSet")
                .Archived(3)
                .Edit(R::kFieldFirstMask + 5)
                .Clamp(MaskRule(5)),
            F::Member<&R::applyActionSetMiss>("applyActionSetMiss")
                .Archived(3)
                .Edit(R::kFieldFirstMask + 6)
                .Clamp(MaskRule(6)),
            // A reset leaves the next-table lists as they are.
            F::Member<&R::nextTables>("nextTables").NotReset().Archived(3).Edit(R::kFieldNextTables),
            F::Member<&R::nextTablesMiss>("nextTablesMiss").NotReset().Archived(3).Edit(R::kFieldNextTablesMiss),
            F::Member<&R::matchFields>("matchFields").Archived(3),
            F::Member<&R::wildcardFields>("wildcardFields").Archived(3),
            F::Member<&R::writeSetFields>("writeSetFields").Archived(3),
            F::Member<&R::writeSetFieldsMiss>("writeSetFieldsMiss").Archived(3),
            F::Member<&R::applySetFields>("applySetFields").Archived(3),
            F::Member<&R::applySetFieldsMiss>("applySetFieldsMiss").Archived(3),
            F::Member<&R::experimenterEnabled>("experimenterEnabled").Archived(3).Edit(R::kFieldExperimenterEnabled),
            F::Member<&R::experimenterMissEnabled>("experimenterMissEnabled")
                .Archived(3)
                .Edit(R::kFieldExperimenterMissEnabled),
            DataRow<D>()...,
            F::Member<&R::experimenterCount>("experimenterCount")
                .Archived(3)
                .Edit(R::kFieldExperimenterCount)
                .Clamp(R::kCountRule),
            F::Member<&R::experimenterMissCount>("experimenterMissCount")
                .Archived(3)
                .Edit(R::kFieldExperimenterMissCount)
                .Clamp(R::kCountRule),
            WordRow<W>()...,
            ShortRow<H>()...,
            // Version 2.
            F::Member<&R::tableId>("tableId").Archived(2).Edit(R::kFieldTableId),
            F::Member<&R::tableName>("tableName").Archived(2).Edit(R::kFieldTableName),
            // Every version.
            F::Member<&R::spareByte>("spareByte").Archived(1),
            F::Member<&R::flowRangeList>("flowRangeList").Archived(1).Edit(R::kFieldFlowRanges),
            // Edits only, and the arrays behind the experimenter rows.
            MaskTextRow<K>()...,
            SetNumberRow<S>()...,
            SetTextRow<S>()...,
            F::Member<&R::experimenterData>("experimenterData").Unlisted(),
            F::Member<&R::experimenterWords>("experimenterWords").Unlisted(),
            F::Member<&R::experimenterShorts>("experimenterShorts").Unlisted(),
        });
    }
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTable>& ConfigOpenFlowControllerTable::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, false);
    static constexpr auto kRows = ControllerTableRows::Rows(
        std::make_index_sequence<kMaskCount>(), std::make_index_sequence<kBitSetCount>(),
        std::make_index_sequence<kExperimenterDataCount>(), std::make_index_sequence<kExperimenterWordCount>(),
        std::make_index_sequence<kExperimenterShortCount>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTable> kFields(kClass, kRows);
    return kFields;
}

ConfigOpenFlowControllerTable::ConfigOpenFlowControllerTable()
{
    // Table numbers are one byte.
    for (ERangeListValue<unsigned short>* list : {&nextTables, &nextTablesMiss}) {
        list->minValue = 0;
        list->maxValue = 255;
        list->clampEnabled = true;
    }
}

ConfigOpenFlowControllerTable::ConfigOpenFlowControllerTable(const ConfigOpenFlowControllerTable& other)
    : ConfigOpenFlowControllerTable()
{
    *this = other;
}

ConfigOpenFlowControllerTable& ConfigOpenFlowControllerTable::operator=(const ConfigOpenFlowControllerTable& other)
{
    return EmProto_eHal::AssignRows(*this, other, &ConfigOpenFlowControllerTable::FitMetadata);
}

void ConfigOpenFlowControllerTable::CopyWithoutFlowRanges(const ConfigOpenFlowControllerTable& other)
{
    *this = other;
    flowRangeList.Clear();
}

void ConfigOpenFlowControllerTable::FitMetadata()
{
    metadataMatch.SetSize(kMetadataBytes);
    metadataWrite.SetSize(kMetadataBytes);
}

void ConfigOpenFlowControllerTable::SerializeIn(EmProto_EArchive& ar)
{
    Fields().Reset(*this);
    metadataMatch.SetSize(0);
    metadataWrite.SetSize(0);
    Fields().Read(*this, ar);
}

uint32_t ConfigOpenFlowControllerTable::AddFlowRange(const ConfigOpenFlowControllerTableFlowRange& range)
{
    return AddCopyTo(flowRangeList, range);
}

uint32_t ConfigOpenFlowControllerTable::GetMask(unsigned i) const
{
    if (i < 2) return this->*ControllerTableRows::kByteMasks[i];
    if (i < kMaskCount) return this->*ControllerTableRows::kWordMasks[i - 2];
    return 0;
}

void ConfigOpenFlowControllerTable::SetStoredMask(unsigned i, uint32_t value)
{
    if (i < 2) {
        this->*ControllerTableRows::kByteMasks[i] = static_cast<uint8_t>(value);
    } else if (i < kMaskCount) {
        this->*ControllerTableRows::kWordMasks[i - 2] = value;
    }
}

void ConfigOpenFlowControllerTable::SetMask(unsigned i, uint32_t value)
{
    if (i < kMaskCount) SetStoredMask(i, value > kMaskMax[i] ? kMaskMax[i] : value);
}

std::string ConfigOpenFlowControllerTable::GetMaskText(unsigned i) const
{
    return MaskText(GetMask(i));
}

void ConfigOpenFlowControllerTable::SetMaskText(unsigned i, const std::string& text)
{
    if (i < kMaskCount) SetMask(i, static_cast<uint32_t>(BitsFromLines(text, MaskTextWidth(i))));
}

unsigned long long ConfigOpenFlowControllerTable::GetBitSet(unsigned i) const
{
    if (i < 2) return (this->*ControllerTableRows::kMatchSets[i]).to_ullong();
    if (i < kBitSetCount) return (this->*ControllerTableRows::kSetFieldSets[i - 2]).to_ullong();
    return 0;
}

void ConfigOpenFlowControllerTable::SetBitSet(unsigned i, unsigned long long bits)
{
    // A bitset made from a number keeps the bits of its width.
    if (i < 2) {
        this->*ControllerTableRows::kMatchSets[i] = MatchSet(bits);
    } else if (i < kBitSetCount) {
        this->*ControllerTableRows::kSetFieldSets[i - 2] = SetFieldSet(bits);
    }
}

std::string ConfigOpenFlowControllerTable::GetBitSetText(unsigned i) const
{
    return MaskText(GetBitSet(i));
}

void ConfigOpenFlowControllerTable::SetBitSetText(unsigned i, const std::string& text)
{
    if (i < kBitSetCount) SetBitSet(i, BitsFromLines(text, BitSetWidth(i)));
}

bool ConfigOpenFlowControllerTable::TestBit(unsigned i, unsigned bit) const
{
    return i < kBitSetCount && TestBitOf(GetBitSet(i), bit, BitSetWidth(i));
}

void ConfigOpenFlowControllerTable::SetBit(unsigned i, unsigned bit, bool on)
{
    if (i >= kBitSetCount || bit >= BitSetWidth(i)) return;
    SetBitSet(i, WithBit(GetBitSet(i), bit, on));
}

void ConfigOpenFlowControllerTable::SetExperimenterData(unsigned i, const EmProto_EBlob& data)
{
    if (i < kExperimenterDataCount) experimenterData[i] = data;
}

void ConfigOpenFlowControllerTable::SetExperimenterWord(unsigned i, uint32_t v)
{
    if (i < kExperimenterWordCount) experimenterWords[i] = v;
}

void ConfigOpenFlowControllerTable::SetExperimenterShort(unsigned i, uint16_t v)
{
    if (i < kExperimenterShortCount) experimenterShorts[i] = v;
}

void ConfigOpenFlowControllerTable::SetMetadataMatch(const EmProto_EBlob& blob)
{
    metadataMatch = MetadataMask(blob);
}

void ConfigOpenFlowControllerTable::SetMetadataWrite(const EmProto_EBlob& blob)
{
    metadataWrite = MetadataMask(blob);
}

}  // namespace OpenFlow
