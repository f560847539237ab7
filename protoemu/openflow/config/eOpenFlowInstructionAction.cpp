#include "eOpenFlowInstructionAction.h"

#include <utility>

#include "eArchive.h"
#include "eOpenFlowConfigRows.h"

namespace OpenFlow {

struct InstructionActionRows {
    using R = ConfigOpenFlowInstructionAction;
    using F = EmProto_eHal::ConfigRows<R>;

    static constexpr const char* kBytes[R::kSlotCount] = {
        "actionByte1", "actionByte2", "actionByte3", "actionByte4",  "actionByte5", "actionByte6",
        "actionByte7", "actionByte8", "actionByte9", "actionByte10", "actionByte11",
    };
    static constexpr const char* kWords[R::kSlotCount] = {
        "actionWord1", "actionWord2", "actionWord3", "actionWord4",  "actionWord5", "actionWord6",
        "actionWord7", "actionWord8", "actionWord9", "actionWord10", "actionWord11",
    };
    static constexpr const char* kWordEdits[R::kSlotCount] = {
        "actionWord1Edit", "actionWord2Edit", "actionWord3Edit", "actionWord4Edit",
        "actionWord5Edit", "actionWord6Edit", "actionWord7Edit", "actionWord8Edit",
        "actionWord9Edit", "actionWord10Edit", "actionWord11Edit",
    };
    static constexpr const char* kShorts[R::kSlotCount] = {
        "actionShort1", "actionShort2", "actionShort3", "actionShort4",  "actionShort5", "actionShort6",
        "actionShort7", "actionShort8", "actionShort9", "actionShort10", "actionShort11",
    };
    static constexpr const char* kAddresses[R::kAddressCount] = {
        "actionAddress1", "actionAddress2", "actionAddress3", "actionAddress4", "actionAddress5",
    };
    static constexpr const char* kMacs[R::kMacCount] = {
        "actionMac1", "actionMac2", "actionMac3", "actionMac4", "actionMac5", "actionMac6",
    };

    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> ByteRow()
    {
        return F::View<&R::GetByte, &R::SetByte, I>(kBytes[I]).Archived(2).Edit(R::kFieldFirstByte + I);
    }
    // Archived as stored; edited under the word's rule.
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> WordRow()
    {
        return F::View<&R::GetWord, &R::StoreWord, I>(kWords[I]).Archived(2);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> WordEditRow()
    {
        return F::View<&R::GetWord, &R::SetWord, I>(kWordEdits[I]).Edit(R::kFieldFirstWord + I).Unlisted();
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> ShortRow()
    {
        return F::View<&R::GetShort, &R::SetShort, I>(kShorts[I]).Archived(2).Edit(R::kFieldFirstShort + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> AddressRow()
    {
        return F::View<&R::GetAddress, &R::SetAddress, I>(kAddresses[I]).Archived(2).Edit(R::kFieldFirstAddress + I);
    }
    template <unsigned I>
    static constexpr EmProto_eHal::ConfigField<R> MacRow()
    {
        return F::View<&R::GetMac, &R::SetMac, I>(kMacs[I]).Archived(2).Edit(R::kFieldFirstMac + I);
    }

    template <size_t... S, size_t... A, size_t... M>
    static constexpr auto Rows(std::index_sequence<S...>, std::index_sequence<A...>, std::index_sequence<M...>)
    {
        return std::to_array<EmProto_eHal::ConfigField<R>>({
            F::Member<&R::actionSmall>("actionSmall").Setter<&R::SetSmall>().Archived(3).Edit(R::kFieldSmall),
            F::Member<&R::actionData>("actionData").Archived(2).Edit(R::kFieldData),
            ByteRow<S>()...,
            WordRow<S>()...,
            AddressRow<A>()...,
            MacRow<M>()...,
            F::Member<&R::actionKind>("actionKind").Setter<&R::SetActionKind>().Archived(2).Edit(R::kFieldActionKind),
            F::Member<&R::outputPortKind>("outputPortKind")
                .Setter<&R::SetOutputPortKind>()
                .Archived(2)
                .Edit(R::kFieldOutputPortKind),
            ShortRow<S>()...,
            F::Member<&R::actionLong>("actionLong").Archived(2).Edit(R::kFieldLong),
            F::Member<&R::spareByte>("spareByte").Archived(1),
            WordEditRow<S>()...,
            // The values behind the slot rows, copied and reset whole.
            F::Member<&R::actionBytes>("actionBytes").Unlisted(),
            F::Member<&R::actionWords>("actionWords").Unlisted(),
            F::Member<&R::actionAddresses>("actionAddresses").Unlisted(),
            F::Member<&R::actionMacs>("actionMacs").Unlisted(),
            F::Member<&R::actionShorts>("actionShorts").Unlisted(),
        });
    }
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowInstructionAction>& ConfigOpenFlowInstructionAction::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass = ComponentClassRow(kReadFunction, kVersion, 1, true);
    static constexpr auto kRows = InstructionActionRows::Rows(
        std::make_index_sequence<kSlotCount>(), std::make_index_sequence<kAddressCount>(),
        std::make_index_sequence<kMacCount>());
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowInstructionAction> kFields(kClass, kRows);
    return kFields;
}

ConfigOpenFlowInstructionAction::ConfigOpenFlowInstructionAction()
{
    for (EmProto_EIPAddress& a : actionAddresses) a.FromString("0.0.0.0");
}

bool ConfigOpenFlowInstructionAction::ReservedPort(uint8_t kind, uint32_t& port)
{
    // IN_PORT, NORMAL, FLOOD, ALL, CONTROLLER, LOCAL, (numbered), TABLE.
    static constexpr uint32_t kPorts[] = {0xFFFFFFF8, 0xFFFFFFFA, 0xFFFFFFFB, 0xFFFFFFFC,
                                          0xFFFFFFFD, 0xFFFFFFFE, 0,          0xFFFFFFF9};
    if (kind >= std::size(kPorts) || kind == kNumberedPortKind) return false;
    port = kPorts[kind];
    return true;
}

void ConfigOpenFlowInstructionAction::SetOutputPortKind(uint8_t kind)
{
    outputPortKind = kind;
    uint32_t port = 0;
    if (ReservedPort(kind, port)) actionWords[0] = port;
}

void ConfigOpenFlowInstructionAction::SetPortNumber(uint32_t port)
{
    if (outputPortKind == kNumberedPortKind) actionWords[0] = port;
}

void ConfigOpenFlowInstructionAction::SetActionKind(uint8_t kind)
{
    actionKind = kind > kMaxActionKind ? kMaxActionKind : kind;
    CapLastWord();
}

void ConfigOpenFlowInstructionAction::CapLastWord()
{
    const uint32_t cap = actionKind == kShortLastWordKind ? 251 : 3072;
    if (actionWords[kSlotCount - 1] > cap) actionWords[kSlotCount - 1] = cap;
}

void ConfigOpenFlowInstructionAction::SetWord(unsigned i, uint32_t value)
{
    if (i == 0) {
        SetPortNumber(value);
    } else if (i == 1) {
        StoreWord(i, value > 0xFFFF ? 0xFFFF : value);
    } else {
        StoreWord(i, value);
        if (i == kSlotCount - 1) CapLastWord();
    }
}

void ConfigOpenFlowInstructionAction::StoreWord(unsigned i, uint32_t value)
{
    if (i < kSlotCount) actionWords[i] = value;
}

void ConfigOpenFlowInstructionAction::SetByte(unsigned i, uint8_t value)
{
    if (i < kSlotCount) actionBytes[i] = value;
}

void ConfigOpenFlowInstructionAction::SetShort(unsigned i, uint16_t value)
{
    if (i < kSlotCount) actionShorts[i] = value;
}

void ConfigOpenFlowInstructionAction::SetAddress(unsigned i, const EmProto_EIPAddress& address)
{
    if (i < kAddressCount) actionAddresses[i] = address;
}

void ConfigOpenFlowInstructionAction::SetMac(unsigned i, const EmProto_EMACAddress& mac)
{
    if (i < kMacCount) actionMacs[i] = mac;
}

}  // namespace OpenFlow
