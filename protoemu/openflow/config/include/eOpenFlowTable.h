// OpenFlow::ConfigOpenFlowControllerTable: one flow table of an emulated
// controller session: its number and name, the table-feature properties the
// controller announces or sets for it (instruction, action, next-table,
// match, wildcard, set-field and experimenter properties, metadata masks,
// configuration word and entry limit) and the flow ranges it installs in
// the table. Enabling a table sends its archive without the flow ranges.
//
// OpenFlow::EOpenFlowTableModMessageTriggerParam: what a client's
// table-modification trigger asks: one table or all, and the configuration
// word.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowTableFlowRange.h"
#include "eOpenFlowUtil.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class EOpenFlowTableModMessageTriggerParam : public RowsArchive<EOpenFlowTableModMessageTriggerParam> {
public:
    static constexpr const char* kReadFunction = "OpenFlow::EOpenFlowTableModMessageTriggerParam::SerializeIn";
    static constexpr uint32_t kDefaultConfig = 3;

    EOpenFlowTableModMessageTriggerParam() = default;
    EOpenFlowTableModMessageTriggerParam(const EOpenFlowTableModMessageTriggerParam&) = default;
    EOpenFlowTableModMessageTriggerParam& operator=(const EOpenFlowTableModMessageTriggerParam&) = default;
    virtual ~EOpenFlowTableModMessageTriggerParam() = default;

    // The flag, then the word; no version word.
    static const EmProto_eHal::ConfigFields<EOpenFlowTableModMessageTriggerParam>& Fields();
    void Reset() { *this = EOpenFlowTableModMessageTriggerParam(); }

    // All tables: the message carries no table number.
    bool GetAllTables() const { return allTables; }
    void SetAllTables(bool on) { allTables = on; }
    uint32_t GetConfig() const { return config; }
    void SetConfig(uint32_t value) { config = value; }

private:
    friend struct TableModParamRows;
    bool allTables = false;
    uint32_t config = kDefaultConfig;
};

class ConfigOpenFlowControllerTable : public RowsComponent<ConfigOpenFlowControllerTable> {
public:
    static constexpr int kVersion = 4;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowControllerTable::SerializeIn";
    static constexpr const char* kFlowRangeListName = "TableFlowRangeList";
    static constexpr uint32_t kFlowRangeListId = 101;
    static constexpr unsigned kMetadataBytes = kMetadataMaskBytes;
    static constexpr unsigned kExperimenterDataCount = 10;
    static constexpr unsigned kExperimenterWordCount = 12;
    static constexpr unsigned kExperimenterShortCount = 10;
    static constexpr uint8_t kMaxExperimenterCount = 127;
    // The masks: both instruction sets (7 bits), the property mask (16) and
    // the four action sets (17), in edit order.
    static constexpr unsigned kMaskCount = 7;
    static constexpr uint32_t kMaskMax[kMaskCount] = {0x7F, 0x7F, 0xFFFF, 0x1FFFF, 0x1FFFF, 0x1FFFF, 0x1FFFF};
    // The bit sets: match and wildcard fields (41 bits: the OXM basic
    // fields 0 to 39 and the experimenter), then the four set-field sets
    // (37 bits: OXM field j + 3).
    static constexpr unsigned kBitSetCount = 6;
    static constexpr unsigned kMatchBits = 41;
    static constexpr unsigned kSetFieldBits = 37;
    using MatchSet = std::bitset<kMatchBits>;
    using SetFieldSet = std::bitset<kSetFieldBits>;
    enum Field : uint32_t {
        kFieldFlowRanges = kFlowRangeListId,
        kFieldTableId = 102,
        kFieldTableName = 103,
        kFieldFirstMask = 104,  // kMaskMax's order, to 110
        kFieldNextTables = 111,
        kFieldNextTablesMiss = 112,
        kFieldFirstBitSet = 113,  // the six sets from a 64-bit number, to 118
        kFieldFirstMaskText = 119,  // to 125
        kFieldFirstBitSetText = 126,  // to 131
        kFieldExperimenterEnabled = 132,
        kFieldExperimenterMissEnabled = 133,
        kFieldFirstExperimenterData = 134,
        kFieldFirstExperimenterWord = 144,
        kFieldExperimenterCount = 156,
        kFieldExperimenterMissCount = 157,
        kFieldFirstExperimenterShort = 158,
        kFieldMetadataMatch = 168,
        kFieldMetadataWrite = 169,
        kFieldMaxEntries = 170,
        kFieldTableConfig = 171,
    };
    using FlowRangeList = BoundList<ConfigOpenFlowControllerTableFlowRange>;

    ConfigOpenFlowControllerTable();
    // Every field but the table-modification parameter; the metadata masks
    // come out eight bytes long.
    ConfigOpenFlowControllerTable(const ConfigOpenFlowControllerTable& other);
    ConfigOpenFlowControllerTable& operator=(const ConfigOpenFlowControllerTable& other);
    ~ConfigOpenFlowControllerTable() override = default;

    // The copy the table's enable message carries: no flow ranges.
    void CopyWithoutFlowRanges(const ConfigOpenFlowControllerTable& other);

    // 101 to 171; any other id is the base's (1: the name). Values past a
    // cap are capped, never refused.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 4 after a reset that empties the metadata masks (so an
    // archive before version 4 leaves them empty); the next-table lists and
    // the table-modification parameter keep their values. Stored as read.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTable>& Fields();

    // A copy under the next free ID; 0 when the map refused it.
    uint32_t AddFlowRange(const ConfigOpenFlowControllerTableFlowRange& range);
    const FlowRangeList& GetFlowRanges() const { return flowRangeList; }
    FlowRangeList& GetFlowRanges() { return flowRangeList; }

    uint8_t GetTableId() const { return tableId; }
    void SetTableId(uint8_t id) { tableId = id; }
    const std::string& GetTableName() const { return tableName; }
    void SetTableName(const std::string& name) { tableName = name; }
    uint32_t GetMaxEntries() const { return maxEntries; }
    void SetMaxEntries(uint32_t v) { maxEntries = v; }
    uint32_t GetTableConfig() const { return tableConfig; }
    void SetTableConfig(uint32_t v) { tableConfig = v; }

    // Mask i of kMaskMax's order, capped on setting; as bit-number text.
    uint32_t GetMask(unsigned i) const;
    void SetMask(unsigned i, uint32_t value);
    std::string GetMaskText(unsigned i) const;
    // One bit number per line; a number within the mask's 32 (the
    // instruction sets: 8) bits that lies past its cap gives the cap.
    void SetMaskText(unsigned i, const std::string& text);

    const ERangeListValue<unsigned short>& GetNextTables() const { return nextTables; }
    const ERangeListValue<unsigned short>& GetNextTablesMiss() const { return nextTablesMiss; }
    void SetNextTables(const ERangeListValue<unsigned short>& list) { nextTables = list; }
    void SetNextTablesMiss(const ERangeListValue<unsigned short>& list) { nextTablesMiss = list; }

    // Bit set i (matchFields, wildcardFields, writeSetFields,
    // writeSetFieldsMiss, applySetFields, applySetFieldsMiss) as the low
    // bits of a number, as text, and bit by bit (a bit past the width tests
    // clear and changes nothing).
    unsigned long long GetBitSet(unsigned i) const;
    void SetBitSet(unsigned i, unsigned long long bits);
    std::string GetBitSetText(unsigned i) const;
    void SetBitSetText(unsigned i, const std::string& text);
    bool TestBit(unsigned i, unsigned bit) const;
    void SetBit(unsigned i, unsigned bit, bool on);
    static unsigned BitSetWidth(unsigned i) { return i < 2 ? kMatchBits : kSetFieldBits; }

    bool GetExperimenterEnabled() const { return experimenterEnabled; }
    bool GetExperimenterMissEnabled() const { return experimenterMissEnabled; }
    const EmProto_EBlob& GetExperimenterData(unsigned i) const { return experimenterData[i % kExperimenterDataCount]; }
    void SetExperimenterData(unsigned i, const EmProto_EBlob& data);
    uint32_t GetExperimenterWord(unsigned i) const { return experimenterWords[i % kExperimenterWordCount]; }
    void SetExperimenterWord(unsigned i, uint32_t v);
    uint16_t GetExperimenterShort(unsigned i) const { return experimenterShorts[i % kExperimenterShortCount]; }
    void SetExperimenterShort(unsigned i, uint16_t v);
    uint8_t GetExperimenterCount() const { return experimenterCount; }
    uint8_t GetExperimenterMissCount() const { return experimenterMissCount; }

    // Eight bytes: a shorter blob is padded with zeros in front, a longer
    // one keeps its last eight.
    const EmProto_EBlob& GetMetadataMatch() const { return metadataMatch; }
    void SetMetadataMatch(const EmProto_EBlob& blob);
    const EmProto_EBlob& GetMetadataWrite() const { return metadataWrite; }
    void SetMetadataWrite(const EmProto_EBlob& blob);

    const EOpenFlowTableModMessageTriggerParam& GetTableModParam() const { return tableModParam; }
    void SetTableModParam(const EOpenFlowTableModMessageTriggerParam& param) { tableModParam = param; }

private:
    friend struct ControllerTableRows;
    static constexpr EmProto_eHal::FieldClamp kCountRule{.max = kMaxExperimenterCount};
    void SetStoredMask(unsigned i, uint32_t value);
    void FitMetadata();

    uint8_t spareByte = 0;
    FlowRangeList flowRangeList{this, kFlowRangeListName, kFlowRangeListId};
    EOpenFlowTableModMessageTriggerParam tableModParam;
    uint8_t tableId = 1;
    std::string tableName = "Table-1";
    uint8_t instructionSet = 0x7F;
    uint8_t instructionSetMiss = 0x7F;
    uint32_t propertyMask = 0xFFFF;
    uint32_t writeActionSet = 0x1FFFF;
    uint32_t writeActionSetMiss = 0x1FFFF;
    uint32_t applyActionSet = 0x1FFFF;
    uint32_t applyActionSetMiss = 0x1FFFF;
    ERangeListValue<unsigned short> nextTables;
    ERangeListValue<unsigned short> nextTablesMiss;
    MatchSet matchFields = MatchSet().set();
    MatchSet wildcardFields = MatchSet().set();
    SetFieldSet writeSetFields = SetFieldSet().set();
    SetFieldSet writeSetFieldsMiss = SetFieldSet().set();
    SetFieldSet applySetFields = SetFieldSet().set();
    SetFieldSet applySetFieldsMiss = SetFieldSet().set();
    bool experimenterEnabled = false;
    bool experimenterMissEnabled = false;
    std::array<EmProto_EBlob, kExperimenterDataCount> experimenterData;
    std::array<uint32_t, kExperimenterWordCount> experimenterWords{};
    uint8_t experimenterCount = 0;
    uint8_t experimenterMissCount = 0;
    std::array<uint16_t, kExperimenterShortCount> experimenterShorts{};
    EmProto_EBlob metadataMatch = AllOnesMetadataMask();
    EmProto_EBlob metadataWrite = AllOnesMetadataMask();
    uint32_t maxEntries = 1000;
    uint32_t tableConfig = 3;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowControllerTableFlowRange);
