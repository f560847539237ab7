// OpenFlow::ConfigOpenFlowInstructionAction: one action of an instruction,
// a group bucket or a packet-out: its kind, an output-port kind with its
// port number (the OpenFlow 1.3 reserved ports), and a fixed set of value
// slots that hold the parameter of every kind. The daemon reads kinds and
// slots from the archive text it receives.
#pragma once

#include <array>
#include <cstdint>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowInstructionAction : public RowsComponent<ConfigOpenFlowInstructionAction> {
public:
    static constexpr int kVersion = 3;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowInstructionAction::SerializeIn";
    static constexpr unsigned kSlotCount = 11;
    static constexpr unsigned kAddressCount = 5;
    static constexpr unsigned kMacCount = 6;
    static constexpr uint8_t kMaxActionKind = 54;
    // The kind whose last word is a length of at most 251.
    static constexpr uint8_t kShortLastWordKind = 54;
    static constexpr uint8_t kNumberedPortKind = 6;
    enum Field : uint32_t {
        kFieldData = 101,
        kFieldFirstByte = 102,
        kFieldFirstWord = 113,  // word 1 is the port number
        kFieldFirstAddress = 124,
        kFieldFirstMac = 129,
        kFieldActionKind = 135,
        kFieldOutputPortKind = 136,
        kFieldFirstShort = 137,
        kFieldLong = 148,
        kFieldSmall = 149,
    };

    ConfigOpenFlowInstructionAction();
    ConfigOpenFlowInstructionAction(const ConfigOpenFlowInstructionAction& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowInstructionAction)
    ~ConfigOpenFlowInstructionAction() override = default;

    // 101 to 149; any other id is the base's (1: the name). Values past a
    // limit are capped; a port number outside kind 6 is ignored.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 3 after a reset; values are stored as read.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowInstructionAction>& Fields();

    // The port number of an output-port kind (1.3 reserved ports); kind 6
    // is a numbered port and gives none.
    static bool ReservedPort(uint8_t kind, uint32_t& port);
    void SetOutputPortKind(uint8_t kind);
    // Stored only while the port kind is 6.
    void SetPortNumber(uint32_t port);
    // At most 54; the last word takes the kind's cap again.
    void SetActionKind(uint8_t kind);
    // Word i (0-based) under its rule: the port number, at most 0xFFFF for
    // the second, the kind's cap for the last.
    void SetWord(unsigned i, uint32_t value);
    uint32_t GetWord(unsigned i) const { return i < kSlotCount ? actionWords[i] : 0; }
    uint8_t GetByte(unsigned i) const { return i < kSlotCount ? actionBytes[i] : 0; }
    void SetByte(unsigned i, uint8_t value);
    uint16_t GetShort(unsigned i) const { return i < kSlotCount ? actionShorts[i] : 0; }
    void SetShort(unsigned i, uint16_t value);
    const EmProto_EIPAddress& GetAddress(unsigned i) const { return actionAddresses[i % kAddressCount]; }
    void SetAddress(unsigned i, const EmProto_EIPAddress& address);
    const EmProto_EMACAddress& GetMac(unsigned i) const { return actionMacs[i % kMacCount]; }
    void SetMac(unsigned i, const EmProto_EMACAddress& mac);
    uint8_t GetActionKind() const { return actionKind; }
    uint8_t GetOutputPortKind() const { return outputPortKind; }
    uint16_t GetSmall() const { return actionSmall; }
    void SetSmall(uint16_t value) { actionSmall = value > 127 ? 127 : value; }

private:
    friend struct InstructionActionRows;
    // The slots as stored, for the archive rows.
    void StoreWord(unsigned i, uint32_t value);
    void CapLastWord();

    uint8_t spareByte = 0;
    EmProto_EBlob actionData;
    std::array<uint8_t, kSlotCount> actionBytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    std::array<uint32_t, kSlotCount> actionWords{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::array<EmProto_EIPAddress, kAddressCount> actionAddresses;
    std::array<EmProto_EMACAddress, kMacCount> actionMacs;
    uint8_t actionKind = 1;
    uint8_t outputPortKind = kNumberedPortKind;
    std::array<uint16_t, kSlotCount> actionShorts{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned long long actionLong = 0;
    uint16_t actionSmall = 0;
};

}  // namespace OpenFlow
