#include "eISISL2NodeRangeSteps.h"

#include "eArchive.h"

#include <array>

namespace {

constexpr const char* kNodeMacStep = "00:00:00:00:01:00";

// step × n as a 48-bit number, carries beyond 48 bits dropped: the sum of
// n copies of the step.
EmProto_EMACAddress MacTimes(const EmProto_EMACAddress& step, uint32_t n)
{
    const EmProto_EBlob& bytes = step.GetBlob();
    uint64_t value = 0;
    for (unsigned i = 0; i < 6; ++i) value = value << 8 | (i < bytes.GetSize() ? bytes.GetData()[i] : 0);
    value *= n;
    unsigned char out[6];
    for (int i = 5; i >= 0; --i, value >>= 8) out[i] = static_cast<unsigned char>(value);
    EmProto_EMACAddress product;
    product = EmProto_EBlob(out, sizeof out);
    return product;
}

// Steps carry no version word of their own: the item that holds them
// writes its own.
constexpr EmProto_eHal::ConfigClass kStepsClass{.versioned = false};

}  // namespace

// ---- unicast MAC ----

EISISL2UnicastMacSteps::EISISL2UnicastMacSteps() : macStep(kNodeMacStep) {}

// The range's fields go through the range's own setters, and so keep its
// rules.
const EmProto_eHal::ConfigFields<EISISL2UnicastMacSteps>& EISISL2UnicastMacSteps::Fields()
{
    using R = EISISL2UnicastMacSteps;
    using U = EISISUnicastMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::range>("range").Archived(1),
        F::Member<&R::macStep>("macStep").Archived(1).Edit(kFieldNodeMacStep),
        F::Inner<&R::range, &U::IsEnabled, &U::SetEnabled>("enabled").Edit(kFieldEnabled),
        F::Inner<&R::range, &U::GetVlanId, &U::SetVlanId>("vlanId").Edit(kFieldVlanId),
        F::Inner<&R::range, &U::GetCount, &U::SetCount>("count").Edit(kFieldCount),
        F::Inner<&R::range, &U::GetStep, &U::SetStep>("step").Edit(kFieldStep),
        F::Inner<&R::range, &U::GetStart, &U::SetStart>("start").Edit(kFieldStart),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kStepsClass, kRows);
    return kFields;
}

void EISISL2UnicastMacSteps::ForNode(uint32_t n, EISISUnicastMacRange& out) const
{
    out = range;
    if (n == 0) return;
    out.SetStart(out.GetStart() + MacTimes(macStep, n));
}

// The rows of a node's multicast steps, alike for MAC and IP groups: the
// range, the node's two steps, and the range's own settings edited through
// it. M names its step between a group's sources in its own way.
template <class R, class M, auto GetGroupSourceStep, auto SetGroupSourceStep>
constexpr auto MulticastStepRows()
{
    using F = EmProto_eHal::ConfigRows<R>;
    return std::array{
        F::template Member<&R::range>("range").Archived(1),
        F::template Member<&R::groupStep>("nodeGroupStep").Archived(1).Edit(kFieldNodeGroupStep),
        F::template Member<&R::sourceStep>("nodeSourceStep").Archived(1).Edit(kFieldNodeSourceStep),
        F::template Inner<&R::range, &M::IsEnabled, &M::SetEnabled>("enabled").Edit(kFieldMulticastEnabled),
        F::template Inner<&R::range, &M::GetVlanId, &M::SetVlanId>("vlanId").Edit(kFieldMulticastVlanId),
        F::template Inner<&R::range, &M::GetGroupCount, &M::SetGroupCount>("groupCount")
            .Edit(kFieldMulticastGroupCount),
        F::template Inner<&R::range, &M::GetGroupStep, &M::SetGroupStep>("groupStep").Edit(kFieldMulticastGroupStep),
        F::template Inner<&R::range, &M::GetSourceCount, &M::SetSourceCount>("sourceCount")
            .Edit(kFieldMulticastSourceCount),
        F::template Inner<&R::range, &M::GetSourceStep, &M::SetSourceStep>("sourceStep")
            .Edit(kFieldMulticastSourceStep),
        F::template Inner<&R::range, GetGroupSourceStep, SetGroupSourceStep>("groupSourceStep")
            .Edit(kFieldMulticastGroupSourceStep),
        F::template Inner<&R::range, &M::GetGroupStart, &M::SetGroupStart>("groupStart")
            .Edit(kFieldMulticastGroupStart),
        F::template Inner<&R::range, &M::GetSourceStart, &M::SetSourceStart>("sourceStart")
            .Edit(kFieldMulticastSourceStart),
        F::template Inner<&R::range, &M::GetSourceMode, &M::SetSourceMode>("sourceMode")
            .Edit(kFieldMulticastSourceMode),
    };
}

// ---- multicast MAC ----

EISISL2MulticastMacSteps::EISISL2MulticastMacSteps() : groupStep(kNodeMacStep), sourceStep(kNodeMacStep) {}

const EmProto_eHal::ConfigFields<EISISL2MulticastMacSteps>& EISISL2MulticastMacSteps::Fields()
{
    using R = EISISL2MulticastMacSteps;
    using M = EISISMulticastMacRange;
    static constexpr auto kRows = MulticastStepRows<R, M, &M::GetGroupSourceStep, &M::SetGroupSourceStep>();
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kStepsClass, kRows);
    return kFields;
}

void EISISL2MulticastMacSteps::ForNode(uint32_t n, EISISMulticastMacRange& out) const
{
    out = range;
    if (n == 0) return;
    out.SetGroupStart(out.GetGroupStart() + MacTimes(groupStep, n));
    out.SetSourceStart(out.GetSourceStart() + MacTimes(sourceStep, n));
}

// ---- IP multicast groups ----

EISISL2GroupSteps::EISISL2GroupSteps(bool ipv6) : range(ipv6)
{
    groupStep.FromString(ipv6 ? "00::10" : "0.0.1.0");
    sourceStep = groupStep;
}

const EmProto_eHal::ConfigFields<EISISL2GroupSteps>& EISISL2GroupSteps::Fields()
{
    using R = EISISL2GroupSteps;
    using M = EISISGroupRange;
    static constexpr auto kRows = MulticastStepRows<R, M, &M::GetSourceGroupStep, &M::SetSourceGroupStep>();
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kStepsClass, kRows);
    return kFields;
}

void EISISL2GroupSteps::ForNode(uint32_t n, EISISGroupRange& out) const
{
    out.Assign(range);
    if (n == 0) return;
    EmProto_EIPAddress group = out.GetGroupStart();
    group.Add(groupStep * n);
    EmProto_EIPAddress source = out.GetSourceStart();
    source.Add(sourceStep * n);
    out.SetGroupStart(group);
    out.SetSourceStart(source);
}

