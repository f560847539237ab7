// The parameters of a client's table-features request to a controller
// session (the OpenFlow 1.3 table-features multipart request): one
// property object per OpenFlow 1.3 property type, in six shapes, and the
// table description, all carried to the daemon in a fixed order without
// version words. The names of the instruction, action, match and set-field
// bits, and the text form of a next-table set, are offered to callers that
// show or choose the bits by name.
#pragma once

#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

// The names of the bits, in bit order; the vector is emptied first.
void GetInstructionNames(std::vector<std::string>& names);
void GetActionNames(std::vector<std::string>& names);
void GetSetFieldNames(std::vector<std::string>& names);
void GetMatchFieldNames(std::vector<std::string>& names);

// Bit sets travel as a text of their width, bit N - 1 first; a text of
// another character than 0 and 1 among the used ones raises
// std::invalid_argument out of SerializeIn.
class ETableFeaturePropertyInstruction : public RowsValue<ETableFeaturePropertyInstruction>,
                                         public RowsAssign<ETableFeaturePropertyInstruction> {
public:
    static constexpr unsigned kWidth = 7;
    ETableFeaturePropertyInstruction() = default;
    ETableFeaturePropertyInstruction(const ETableFeaturePropertyInstruction&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertyInstruction)
    virtual ~ETableFeaturePropertyInstruction() = default;
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertyInstruction>& Fields();

    void SetBit(unsigned position, bool on);
    int CountBits() const { return static_cast<int>(instructionBits.count()); }
    bool TestBit(unsigned position) const { return position < kWidth && instructionBits.test(position); }
    void SetExperimenterData(const EmProto_EBlob& data) { experimenterData = data; }
    void SetExperimenterId(unsigned id) { experimenterId = id; }
    void SetExperimenterDataLength(unsigned short length) { experimenterDataLength = length; }

private:
    friend struct TableFeatureRows;
    std::bitset<kWidth> instructionBits;
    EmProto_EBlob experimenterData;
    uint32_t experimenterId = 0;
    uint16_t experimenterDataLength = 0;
};

class ETableFeaturePropertyAction : public RowsValue<ETableFeaturePropertyAction>,
                                    public RowsAssign<ETableFeaturePropertyAction> {
public:
    static constexpr unsigned kWidth = 17;
    ETableFeaturePropertyAction() = default;
    ETableFeaturePropertyAction(const ETableFeaturePropertyAction&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertyAction)
    virtual ~ETableFeaturePropertyAction() = default;
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertyAction>& Fields();

    void SetBit(unsigned position, bool on);
    int CountBits() const { return static_cast<int>(actionBits.count()); }
    bool TestBit(unsigned position) const { return position < kWidth && actionBits.test(position); }
    void SetExperimenterData(const EmProto_EBlob& data) { experimenterData = data; }
    void SetExperimenterId(unsigned id) { experimenterId = id; }
    void SetExperimenterDataLength(unsigned short length) { experimenterDataLength = length; }

private:
    friend struct TableFeatureRows;
    EmProto_EBlob experimenterData;
    uint32_t experimenterId = 0;
    // Output.
    std::bitset<kWidth> actionBits{1};
    uint16_t experimenterDataLength = 0;
};

class ETableFeaturePropertyMatch : public RowsValue<ETableFeaturePropertyMatch>,
                                   public RowsAssign<ETableFeaturePropertyMatch> {
public:
    static constexpr unsigned kWidth = 41;
    static constexpr uint8_t kMaxExperimenterField = 127;
    ETableFeaturePropertyMatch() = default;
    ETableFeaturePropertyMatch(const ETableFeaturePropertyMatch&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertyMatch)
    virtual ~ETableFeaturePropertyMatch() = default;
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertyMatch>& Fields();

    void SetBit(unsigned position, bool on);
    int CountBits() const { return static_cast<int>(fieldBits.count()); }
    bool TestBit(unsigned position) const { return position < kWidth && fieldBits.test(position); }
    void SetHasMask(bool on) { hasMask = on; }
    void SetExperimenterData(const EmProto_EBlob& data) { experimenterData = data; }
    void SetExperimenterField(unsigned char field)
    {
        experimenterField = field > kMaxExperimenterField ? kMaxExperimenterField : field;
    }
    uint8_t GetExperimenterField() const { return experimenterField; }
    void SetExperimenterId(unsigned id) { experimenterId = id; }
    void SetExperimenterDataLength(unsigned short length) { experimenterDataLength = length; }

private:
    friend struct TableFeatureRows;
    // In Port.
    std::bitset<kWidth> fieldBits{1};
    bool hasMask = false;
    EmProto_EBlob experimenterData;
    uint8_t experimenterField = 0;
    uint32_t experimenterId = 0;
    uint16_t experimenterDataLength = 0;
};

class ETableFeaturePropertySetField : public RowsValue<ETableFeaturePropertySetField>,
                                      public RowsAssign<ETableFeaturePropertySetField> {
public:
    static constexpr unsigned kWidth = 37;
    ETableFeaturePropertySetField() = default;
    ETableFeaturePropertySetField(const ETableFeaturePropertySetField&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertySetField)
    virtual ~ETableFeaturePropertySetField() = default;
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertySetField>& Fields();

    void SetBit(unsigned position, bool on);
    int CountBits() const { return static_cast<int>(fieldBits.count()); }
    bool TestBit(unsigned position) const { return position < kWidth && fieldBits.test(position); }

private:
    friend struct TableFeatureRows;
    std::bitset<kWidth> fieldBits;
};

class ETableFeaturePropertyExperimenter : public RowsValue<ETableFeaturePropertyExperimenter>,
                                          public RowsAssign<ETableFeaturePropertyExperimenter> {
public:
    ETableFeaturePropertyExperimenter() = default;
    ETableFeaturePropertyExperimenter(const ETableFeaturePropertyExperimenter&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertyExperimenter)
    virtual ~ETableFeaturePropertyExperimenter() = default;
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertyExperimenter>& Fields();

    void SetExperimenterData(const EmProto_EBlob& data) { experimenterData = data; }
    void SetExperimenterId(unsigned id) { experimenterId = id; }
    void SetExperimenterType(unsigned short type) { experimenterType = type; }
    void SetExperimenterDataLength(unsigned short length) { experimenterDataLength = length; }

private:
    friend struct TableFeatureRows;
    EmProto_EBlob experimenterData;
    uint32_t experimenterId = 0;
    uint16_t experimenterType = 0;
    uint16_t experimenterDataLength = 0;
};

class ETableFeaturePropertyNextTable : public RowsValue<ETableFeaturePropertyNextTable>,
                                       public RowsAssign<ETableFeaturePropertyNextTable> {
public:
    static constexpr unsigned kMaxTableId = 255;
    ETableFeaturePropertyNextTable() = default;
    ETableFeaturePropertyNextTable(const ETableFeaturePropertyNextTable&) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeaturePropertyNextTable)
    virtual ~ETableFeaturePropertyNextTable() = default;
    // The count, then the ids in ascending order.
    static const EmProto_eHal::ConfigFields<ETableFeaturePropertyNextTable>& Fields();

    // "1,2,5"; "" for no id.
    std::string ToString() const;
    // Comma-separated decimal ids, each held at 255; pieces without a
    // number are skipped; a text giving no id leaves the ids as they are.
    void FromString(const std::string& text);
    const std::set<uint8_t>& GetTableIds() const { return tableIds; }

private:
    friend struct TableFeatureRows;
    std::set<uint8_t> tableIds;
};

class ETableFeatureStatsTriggerAttribute : public RowsArchive<ETableFeatureStatsTriggerAttribute> {
public:
    static constexpr uint32_t kMaxTimeout = 60000;
    // The property kinds, one bit each, in the order of the properties.
    enum Kind : uint32_t {
        kKindInstruction = 1u << 0,
        kKindInstructionMiss = 1u << 1,
        kKindNextTable = 1u << 2,
        kKindNextTableMiss = 1u << 3,
        kKindWriteAction = 1u << 4,
        kKindWriteActionMiss = 1u << 5,
        kKindApplyAction = 1u << 6,
        kKindApplyActionMiss = 1u << 7,
        kKindMatch = 1u << 8,
        kKindWildcard = 1u << 9,
        // Apply before write, the reverse of the OpenFlow type numbers.
        kKindApplySetField = 1u << 10,
        kKindApplySetFieldMiss = 1u << 11,
        kKindWriteSetField = 1u << 12,
        kKindWriteSetFieldMiss = 1u << 13,
        kKindExperimenter = 1u << 14,
        kKindExperimenterMiss = 1u << 15,
    };

    ETableFeatureStatsTriggerAttribute() = default;
    ETableFeatureStatsTriggerAttribute(const ETableFeatureStatsTriggerAttribute& other) = default;
    OPENFLOW_CONFIG_ROWS_ASSIGN(ETableFeatureStatsTriggerAttribute)
    virtual ~ETableFeatureStatsTriggerAttribute() = default;

    // Every property in its own form whatever the mask holds.
    static const EmProto_eHal::ConfigFields<ETableFeatureStatsTriggerAttribute>& Fields();
    // Every row back to a new attribute's value.
    void Reset() { Fields().Reset(*this); }

    bool HasProperties() const { return (propertyMask & 0xFFFF) != 0; }
    uint32_t GetPropertyMask() const { return propertyMask; }
    void SetPropertyMask(uint32_t mask) { propertyMask = mask; }
    void SetRequestFlag(bool on) { requestFlag = on; }
    void SetTableId(unsigned char id) { tableId = id; }
    void SetTimeout(unsigned value) { timeout = value > kMaxTimeout ? kMaxTimeout : value; }
    uint32_t GetTimeout() const { return timeout; }
    void SetConfig(unsigned value) { config = value; }
    void SetMaxEntries(unsigned value) { maxEntries = value; }
    void SetTableName(const std::string& name) { tableName = name; }
    void SetMetadataMatch(unsigned long long value) { metadataMatch = value; }
    void SetMetadataWrite(unsigned long long value) { metadataWrite = value; }

    uint32_t propertyMask = 0;
    ETableFeaturePropertyInstruction instructions;
    ETableFeaturePropertyInstruction instructionsMiss;
    ETableFeaturePropertyNextTable nextTables;
    ETableFeaturePropertyNextTable nextTablesMiss;
    ETableFeaturePropertyAction writeActions;
    ETableFeaturePropertyAction writeActionsMiss;
    ETableFeaturePropertyAction applyActions;
    ETableFeaturePropertyAction applyActionsMiss;
    ETableFeaturePropertyMatch match;
    ETableFeaturePropertyMatch wildcards;
    ETableFeaturePropertySetField applySetField;
    ETableFeaturePropertySetField applySetFieldMiss;
    ETableFeaturePropertySetField writeSetField;
    ETableFeaturePropertySetField writeSetFieldMiss;
    ETableFeaturePropertyExperimenter experimenter;
    ETableFeaturePropertyExperimenter experimenterMiss;

private:
    friend struct TableFeatureRows;
    bool requestFlag = false;
    uint8_t tableId = 0;
    uint32_t timeout = 5000;
    uint32_t config = 0;
    uint32_t maxEntries = 255;
    std::string tableName;
    unsigned long long metadataMatch = 0;
    unsigned long long metadataWrite = 0;
};

}  // namespace OpenFlow
