// The entries of the table-features, asynchronous-configuration and
// switch-configuration replies, and the session records that frame them.
// The features of one table may span several entries and parts: an entry
// either starts a table or adds its properties to the table the session
// holds last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eOpenFlowMeterGroupRecords.h"

namespace OpenFlow {

// What a table-feature property carries.
enum class TableFeatureContent : uint8_t { kNone, kInstructionIds, kTableIds, kActionIds, kOxmIds, kExperimenter };

// An OpenFlow 1.3 table-feature property type and the bit that stands for
// it in a table's set of kinds.
struct TableFeaturePropertyRow {
    uint16_t type;
    const char* name;  // OFPTFPT_<name>
    uint32_t kind;
    TableFeatureContent content;
};
inline constexpr TableFeaturePropertyRow kTableFeaturePropertyRows[] = {
    {0, "INSTRUCTIONS", 0x0001, TableFeatureContent::kInstructionIds},
    {1, "INSTRUCTIONS_MISS", 0x0002, TableFeatureContent::kInstructionIds},
    {2, "NEXT_TABLES", 0x0004, TableFeatureContent::kTableIds},
    {3, "NEXT_TABLES_MISS", 0x0008, TableFeatureContent::kTableIds},
    {4, "WRITE_ACTIONS", 0x0010, TableFeatureContent::kActionIds},
    {5, "WRITE_ACTIONS_MISS", 0x0020, TableFeatureContent::kActionIds},
    {6, "APPLY_ACTIONS", 0x0040, TableFeatureContent::kActionIds},
    {7, "APPLY_ACTIONS_MISS", 0x0080, TableFeatureContent::kActionIds},
    {8, "MATCH", 0x0100, TableFeatureContent::kOxmIds},
    {10, "WILDCARDS", 0x0200, TableFeatureContent::kOxmIds},
    {12, "WRITE_SETFIELD", 0x1000, TableFeatureContent::kOxmIds},
    {13, "WRITE_SETFIELD_MISS", 0x2000, TableFeatureContent::kOxmIds},
    {14, "APPLY_SETFIELD", 0x0400, TableFeatureContent::kOxmIds},
    {15, "APPLY_SETFIELD_MISS", 0x0800, TableFeatureContent::kOxmIds},
    {0xFFFE, "EXPERIMENTER", 0x4000, TableFeatureContent::kExperimenter},
    {0xFFFF, "EXPERIMENTER_MISS", 0x8000, TableFeatureContent::kExperimenter},
};
// The row of a property type; null for a type no layout is known for.
const TableFeaturePropertyRow* FindTableFeatureProperty(uint16_t type);

// What both sides' tables say of a kind: the last property of it, and
// whether it is there with content (1), empty (0) or not at all (2).
template <class List>
auto FindLastOfKind(const List& properties, uint32_t kind) -> decltype(properties.front().get())
{
    decltype(properties.front().get()) found = nullptr;
    for (const auto& p : properties) {
        if (p->kind == kind) found = p.get();
    }
    return found;
}
template <class Property>
int PropertyAvailability(uint32_t kindsPresent, uint32_t kind, const Property* property)
{
    if ((kind & kindsPresent) == 0 || property == nullptr) return 2;
    return property->empty ? 0 : 1;
}
// "Empty", "Available", "Not Available", else "<Error>".
std::string AvailabilityText(int availability);

// The head of an OpenFlow 1.3 table-features body, as both sides carry it.
namespace TableFeaturesHead {
inline constexpr size_t kLength = 0;  // converted, not used
inline constexpr size_t kTableId = 2;
inline constexpr size_t kName = 8;
inline constexpr size_t kNameWidth = 32;
inline constexpr size_t kMetadataMatch = 40;
inline constexpr size_t kMetadataWrite = 48;
inline constexpr size_t kConfig = 56;
inline constexpr size_t kMaxEntries = 60;
inline constexpr size_t kSize = 64;
}  // namespace TableFeaturesHead

// The head into a table record of either side, converted in place; the
// caller has checked the 64 bytes.
template <class Table>
void DecodeTableFeaturesHead(Table& table, uint8_t* head)
{
    namespace H = TableFeaturesHead;
    ConvertWord16(head + H::kLength);
    table.tableId = head[H::kTableId];
    table.name = FixedText(head + H::kName, H::kNameWidth);
    table.metadataMatch = ConvertWord64(head + H::kMetadataMatch);
    table.metadataWrite = ConvertWord64(head + H::kMetadataWrite);
    table.config = ConvertWord32(head + H::kConfig);
    table.maxEntries = ConvertWord32(head + H::kMaxEntries);
}

class TableFeatureStatPropertyLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = TableFeatureStatPropertyLearnedInfoRecord(); }
    // The property's size (its length rounded up to 8, the padding cut to
    // what is given), or 0 for a type no layout is known for, a length
    // below its 4-byte header, or one past the bytes given. An element
    // that runs past the property's length ends the walk over them.
    int Decode(uint8_t* data, size_t length);
    std::string GetKindText() const;
    // An experimenter property, or the code of an experimenter element.
    bool IsExperimenter(uint16_t code) const { return kind == 0x4000 || kind == 0x8000 || code == 0xFFFF; }
    // The table ids in decimal, joined by ",".
    std::string GetTableIdsText() const;

    uint32_t kind = 0;
    bool empty = true;
    EmProto_EBlob experimenterData;
    uint32_t experimenterId = 0;
    uint32_t experimenterType = 0;  // for an experimenter OXM id: its field number
    uint16_t experimenterDataLength = 0;
    std::vector<uint8_t> tableIds;
    std::vector<uint16_t> ids;  // 0xFFFF for an experimenter id
};

class TableFeatureStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    using Sub = TableFeatureStatPropertyLearnedInfoRecord;
    static constexpr size_t kPrefixSize = 4;
    static constexpr size_t kFixedSize = 64;

    TableFeatureStatLearnedInfoRecord() = default;
    TableFeatureStatLearnedInfoRecord(const TableFeatureStatLearnedInfoRecord& other) = default;
    TableFeatureStatLearnedInfoRecord& operator=(const TableFeatureStatLearnedInfoRecord& other) = default;
    void Clear() override { *this = TableFeatureStatLearnedInfoRecord(); }
    // An entry from its 4-byte prefix: the fixed part when the prefix
    // starts a table, then its properties, all of which must decode; the
    // bytes taken, or 0 (the entry left as it was).
    int Decode(uint8_t* data, size_t length);
    static bool StartsTable(const uint8_t* prefix) { return prefix[0] == 1; }

    // The last property of the kind; null for none.
    const Sub* FindProperty(uint32_t kind) const;
    // 0: the property is empty, 1: it has content, 2: there is none.
    int GetAvailability(uint32_t kind) const;
    // "Empty", "Available", "Not Available".
    std::string GetAvailabilityText(uint32_t kind) const;
    static std::string GetKindName(uint32_t kind);
    // An instruction, action or field name by the kind, else "Unknown".
    static std::string GetElementName(uint32_t kind, uint16_t code);
    static std::string GetInstructionName(uint16_t code);
    static std::string GetActionName(uint16_t code);
    static std::string GetFieldName(uint16_t code);

    OwnedList<Sub> properties;
    uint8_t tableId = 0;
    uint32_t config = 0;
    uint32_t maxEntries = 0;
    std::string name;
    uint64_t metadataMatch = 0;
    uint64_t metadataWrite = 0;
    uint32_t kindsPresent = 0;  // the OR of every property's kind
};

class AsyncConfStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 24;
    void Clear() override { *this = AsyncConfStatLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);

    // Index 0 for the master or equal role, 1 for the slave role.
    uint32_t packetInMask[2] = {};
    uint32_t portStatusMask[2] = {};
    uint32_t flowRemovedMask[2] = {};
};

class SwitchConfigLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 8;
    void Clear() override { *this = SwitchConfigLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);

    uint16_t flags = 0;
    uint16_t missSendLen = 128;
};

// Asynchronous configuration (C: the header on every part) and switch
// configuration (D).
inline constexpr StatSessionLayout kStatLayoutC{0, 0, 0, 25};
inline constexpr StatSessionLayout kStatLayoutD{0, 0, 25, 24};

// A start entry adds a table; a continuation adds its properties to the
// table held last, and without one ends the part.
class TableFeatureStatSessionLearnedInfoRecord
    : public StatSessionRecord<TableFeatureStatLearnedInfoRecord, kStatLayoutA> {
public:
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);
};

using AsyncConfStatSessionLearnedInfoRecord = StatSessionRecord<AsyncConfStatLearnedInfoRecord, kStatLayoutC>;
// Every part appends a new entry.
using SwitchConfigSessionLearnedInfoRecord = StatSessionRecord<SwitchConfigLearnedInfoRecord, kStatLayoutD>;

}  // namespace OpenFlow
