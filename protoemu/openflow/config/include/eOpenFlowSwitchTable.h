// OpenFlow::ConfigOpenFlowSwitchTable: a range of flow tables of an
// emulated switch: their IDs, name prefix, metadata masks and per-table
// numbers, and the capabilities the switch reports for them (instruction
// and capability masks, next-table lists, match and set-field sets). The
// OpenFlow daemon receives the archive unchanged.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMVConfigRange.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowUtil.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchTable : public RowsComponent<ConfigOpenFlowSwitchTable> {
public:
    static constexpr int kVersion = 3;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchTable::SerializeIn";
    static constexpr uint32_t kMaxCount = 254;
    static constexpr uint32_t kMaxTableId = 254;
    static constexpr unsigned kMetadataBytes = kMetadataMaskBytes;
    // One bit per OpenFlow 1.0 match field, in the OFPFW order; bits 8 to
    // 11 stand for the two address masks, the VLAN priority and the ToS.
    static constexpr uint32_t kAllMatchGroups = 0x0FFF;
    // The two instruction masks, then capability masks 1 to 11.
    static constexpr unsigned kMaskCount = 13;
    static constexpr uint32_t kMaskMax[kMaskCount] = {
        0x3F,   0x3F,   0x3FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
    };
    // matchFieldsA, matchFieldsB (40 bits), setFieldsA to setFieldsD (37).
    static constexpr unsigned kFieldSetCount = 6;
    using MatchFields = std::bitset<40>;
    using SetFields = std::bitset<37>;
    enum Field : uint32_t {
        kFieldCount = 101,
        kFieldTableIds = 102,
        kFieldConfigRange = 103,
        kFieldNamePrefix = 104,
        kFieldMaxEntries = 105,
        kFieldMatchGroupsText = 106,
        kFieldMatchGroups = 107,
        kFieldMetadataMatch = 108,
        kFieldMetadataWrite = 109,
        kFieldFirstMask = 110,  // the 13 masks, in kMaskMax's order
        kFieldNextTablesA = 123,
        kFieldNextTablesB = 124,
        kFieldFirstFieldSet = 125,  // the six sets from a 64-bit number
        kFieldFirstMaskText = 131,
        kFieldFirstFieldSetText = 144,
        kFieldTableFlag = 150,
    };

    ConfigOpenFlowSwitchTable();
    // Every field; the metadata masks come out eight bytes long.
    ConfigOpenFlowSwitchTable(const ConfigOpenFlowSwitchTable& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
        FitMetadata();
    }
    ConfigOpenFlowSwitchTable& operator=(const ConfigOpenFlowSwitchTable& other)
    {
        return EmProto_eHal::AssignRows(*this, other, &ConfigOpenFlowSwitchTable::FitMetadata);
    }
    ~ConfigOpenFlowSwitchTable() override = default;

    // 101 to 150; any other id is the base's (1: the name). Values outside
    // a rule are dropped and the edit still succeeds; masks are clamped.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 3; fields an older version lacks keep their values.
    // A table read from an archive is enabled.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchTable>& Fields();

    // The name prefix and the metadata masks emptied, the masks and sets
    // at their defaults, the flag set; ranges and next-table lists stay.
    void Reset();
    // At most 254 tables; refused (every range keeping its count) when a
    // range would leave its bounds.
    void SetCount(uint32_t count);
    MVINDEX GetCount() const { return maxEntriesRange.GetTotalCount(); }
    void SetTableIds(const MVConfigRange& range);
    void SetConfigRange(const MVConfigRange& range);
    void SetMaxEntriesRange(const MVConfigRange& range);
    const MVConfigRange& GetTableIds() const { return tableIds; }
    const MVConfigRange& GetConfigRange() const { return configRange; }
    const MVConfigRange& GetMaxEntriesRange() const { return maxEntriesRange; }

    const std::string& GetNamePrefix() const { return namePrefix; }
    void SetNamePrefix(const std::string& prefix) { namePrefix = prefix; }
    uint32_t GetMatchGroups() const { return matchGroups; }
    void SetMatchGroups(uint32_t groups) { matchGroups = groups; }
    // Unclamped: one bit per line.
    void SetMatchGroupsText(const std::string& text);
    // The OpenFlow 1.0 wildcard word of the match groups: bits 0 to 7 as
    // they are, bits 8 to 11 widened to the address counts (0x3F00,
    // 0xFC000), the VLAN priority (0x100000) and the ToS (0x200000) bits.
    uint32_t MatchGroupsAsWildcards() const;
    // Eight bytes: a shorter blob is padded with zeros in front, a longer
    // one keeps its last eight.
    const EmProto_EBlob& GetMetadataMatch() const { return metadataMatch; }
    void SetMetadataMatch(const EmProto_EBlob& blob);
    const EmProto_EBlob& GetMetadataWrite() const { return metadataWrite; }
    void SetMetadataWrite(const EmProto_EBlob& blob);
    bool GetTableFlag() const { return tableFlag; }
    void SetTableFlag(bool on) { tableFlag = on; }

    // Mask i of kMaskMax's order, clamped to its maximum.
    uint32_t GetMask(unsigned i) const;
    void SetMask(unsigned i, uint32_t value);
    // One bit number per line; an 8-bit mask keeps bits 0 to 7 before the
    // clamp (so "8\n" is 0 and "6\n" is 63).
    std::string GetMaskText(unsigned i) const;
    void SetMaskText(unsigned i, const std::string& text);

    const ERangeListValue<unsigned short>& GetNextTablesA() const { return nextTablesA; }
    const ERangeListValue<unsigned short>& GetNextTablesB() const { return nextTablesB; }
    void SetNextTablesA(const ERangeListValue<unsigned short>& list) { nextTablesA = list; }
    void SetNextTablesB(const ERangeListValue<unsigned short>& list) { nextTablesB = list; }

    // Field set i (matchFieldsA, matchFieldsB, setFieldsA .. setFieldsD)
    // as a number (the set's low bits), as text, and bit by bit.
    unsigned long long GetFieldSet(unsigned i) const;
    void SetFieldSet(unsigned i, unsigned long long bits);
    std::string GetFieldSetText(unsigned i) const;
    // The set cleared, then one bit per line within its width.
    void SetFieldSetText(unsigned i, const std::string& text);
    bool TestFieldSetBit(unsigned i, unsigned bit) const;
    void SetFieldSetBit(unsigned i, unsigned bit, bool on);
    static unsigned FieldSetWidth(unsigned i) { return i < 2 ? 40 : 37; }

private:
    friend struct SwitchTableRows;
    // The mask as stored, for the archive rows; edits and SetMask clamp.
    uint32_t GetStoredMask(unsigned i) const { return GetMask(i); }
    void SetStoredMask(unsigned i, uint32_t value)
    {
        if (i < kMaskCount) masks[i] = value;
    }
    static void AfterRead(ConfigOpenFlowSwitchTable& table, unsigned version);
    void FitMetadata();
    void EditCount(uint32_t count) { SetCount(count); }

    std::string namePrefix = "Table-";
    uint32_t matchGroups = kAllMatchGroups;
    EmProto_EBlob metadataMatch = AllOnesMetadataMask();
    EmProto_EBlob metadataWrite = AllOnesMetadataMask();
    MVConfigRange tableIds;
    MVConfigRange configRange;
    MVConfigRange maxEntriesRange;
    bool tableFlag = true;
    std::array<uint32_t, kMaskCount> masks{};
    ERangeListValue<unsigned short> nextTablesA;
    ERangeListValue<unsigned short> nextTablesB;
    MatchFields matchFieldsA;
    MatchFields matchFieldsB;
    SetFields setFieldsA;
    SetFields setFieldsB;
    SetFields setFieldsC;
    SetFields setFieldsD;
};

}  // namespace OpenFlow
