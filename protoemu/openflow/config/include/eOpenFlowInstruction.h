// OpenFlow::ConfigOpenFlowInstruction: one instruction of the flows of a
// controller flow range: its kind, the values the kinds need and, for the
// kinds 0 and 1 that carry them, its list of actions.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowInstructionAction.h"
#include "eOpenFlowLists.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowInstruction : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowInstruction::SerializeIn";
    static constexpr const char* kActionListName = "InstructionActionList";
    static constexpr uint32_t kActionListId = 101;
    static constexpr unsigned kMaxActions = 1024;
    static constexpr uint32_t kMaxWord1 = 3072;
    // Kinds below this one carry actions.
    static constexpr uint8_t kFirstKindWithoutActions = 2;
    static constexpr EmProto_eHal::FieldClamp kWord1Rule{.max = kMaxWord1};
    static constexpr EmProto_eHal::FieldClamp kWord2Rule{.zero = 1};
    enum Field : uint32_t {
        kFieldActions = kActionListId,
        kFieldByte = 102,
        kFieldText = 103,
        kFieldData = 104,
        kFieldWord1 = 105,
        kFieldKind = 106,
        kFieldWord2 = 107,
        kFieldWord3 = 108,
        kFieldLong1 = 109,
        kFieldLong2 = 110,
    };
    using ActionList = BoundList<ConfigOpenFlowInstructionAction>;

    ConfigOpenFlowInstruction() = default;
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowInstruction)

    // 101 to 110; any other id is the base's (1: the name).
    // Versions 1 (the spare byte and the actions) and 2, after a reset;
    // values are stored as read.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowInstruction>& Fields();

    // A kind of 2 or more empties the actions. Kinds 0 and 1 are refused
    // (the kind stays) when the flow range owning the instruction holds one
    // of that kind already.
    void SetKind(uint8_t kind);
    uint8_t GetKind() const { return instructionKind; }
    // A blank text changes nothing.
    void SetText(const std::string& text);
    const std::string& GetText() const { return instructionText; }
    void SetInstructionWord1(uint32_t v) { instructionWord1 = kWord1Rule(v); }
    void SetInstructionWord2(uint32_t v) { instructionWord2 = kWord2Rule(v); }
    uint32_t GetInstructionWord1() const { return instructionWord1; }
    uint32_t GetInstructionWord2() const { return instructionWord2; }
    // A copy under the next free ID; 0, and nothing added, at 1024.
    uint32_t AddAction(const ConfigOpenFlowInstructionAction& action);
    const ActionList& GetActions() const { return actionList; }

private:
    friend struct InstructionRows;

    uint8_t spareByte = 0;
    ActionList actionList{this, kActionListName, kActionListId};
    EmProto_EBlob instructionData;
    uint8_t instructionByte = 0;
    std::string instructionText;
    uint32_t instructionWord1 = 1;
    uint8_t instructionKind = 2;
    uint32_t instructionWord2 = 1;
    uint32_t instructionWord3 = 0;
    unsigned long long instructionLong1 = 0;
    unsigned long long instructionLong2 = 0;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowInstructionAction);
