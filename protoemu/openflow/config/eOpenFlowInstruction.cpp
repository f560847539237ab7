#include "eOpenFlowInstruction.h"

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowTableFlowRange.h"

namespace OpenFlow {

struct InstructionRows {
    using R = ConfigOpenFlowInstruction;
    using F = EmProto_eHal::ConfigRows<R>;
    // Archive order: version 2's values, then the spare byte and the
    // actions every version carries.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::instructionData>("instructionData").Archived(2).Edit(R::kFieldData),
        F::Member<&R::instructionByte>("instructionByte").Archived(2).Edit(R::kFieldByte),
        F::Member<&R::instructionText>("instructionText").Setter<&R::SetText>().Archived(2).Edit(R::kFieldText),
        F::Member<&R::instructionWord1>("instructionWord1").Archived(2).Edit(R::kFieldWord1).Clamp(R::kWord1Rule),
        F::Member<&R::instructionKind>("instructionKind").Setter<&R::SetKind>().Archived(2).Edit(R::kFieldKind),
        F::Member<&R::instructionWord2>("instructionWord2").Archived(2).Edit(R::kFieldWord2).Clamp(R::kWord2Rule),
        F::Member<&R::instructionWord3>("instructionWord3").Archived(2).Edit(R::kFieldWord3),
        F::Member<&R::instructionLong1>("instructionLong1").Archived(2).Edit(R::kFieldLong1),
        F::Member<&R::instructionLong2>("instructionLong2").Archived(2).Edit(R::kFieldLong2),
        F::Member<&R::spareByte>("spareByte").Archived(1),
        F::Member<&R::actionList>("actionList").Archived(1).Edit(R::kFieldActions),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowInstruction>& ConfigOpenFlowInstruction::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowInstruction> kFields(kClass, InstructionRows::kRows);
    return kFields;
}

void ConfigOpenFlowInstruction::SetKind(uint8_t kind)
{
    // A flow range holds one instruction of each kind that carries actions;
    // this one counts too when it has the kind already.
    if (kind < kFirstKindWithoutActions) {
        const auto* range = EmProto_eHal::ListOwner<ConfigOpenFlowControllerTableFlowRange>(*this);
        if (range != nullptr && range->CountInstructionsOfKind(kind) != 0) kind = instructionKind;
    }
    instructionKind = kind;
    if (kind >= kFirstKindWithoutActions) actionList.Clear();
}

void ConfigOpenFlowInstruction::SetText(const std::string& text)
{
    if (text.find_first_not_of(' ') != std::string::npos) instructionText = text;
}

uint32_t ConfigOpenFlowInstruction::AddAction(const ConfigOpenFlowInstructionAction& action)
{
    return AddCopyTo(actionList, action, kMaxActions);
}

}  // namespace OpenFlow
