/*
 * Describes the unicast and multicast MAC ranges that hang under an IS-IS router, for the archive,
 * for edits and for addressing by component path. A static row table per class names its members
 * in archive order and says which limit or setter an edit passes through. Several setters consult
 * values already held, so counts and the source mode have to be set before the steps and the
 * source start that depend on them. Both classes share the helpers that turn a parent into a
 * router and that build or recognise a range path.
 */
#include "eISISMacRange.h"

#include <algorithm>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kCountRule;
using EISISConfigFields::kMaxCount;
using EISISConfigFields::kTopologyOrNicknameRule;
using EISISConfigFields::kVlanIdRule;

// An edit of the byte option and a call to SetByteOption share this rule, so both ways in keep the
// value within 0 to 255.
constexpr EmProto_eHal::FieldClamp kByteOptionRule{0, 0xFF};

const EISISRouter* RouterOf(const EmProto_eHal::ConfigComponent2* parent)
{
    // A parent of another type gives null here, which the ranges store as having no router.
    return dynamic_cast<const EISISRouter*>(parent);
}

void RangePath(const EISISRouter* router, uint32_t list, uint32_t localId, EmProto_EComponentId& path)
{
    // Clearing first matters when there is no router: nothing else would remove the words the
    // caller's path still holds. The result is then just list and local ID, two words that
    // IsRangePath does not accept.
    path.Clear();
    if (router != nullptr) router->GetComponentId(path);
    path.Append(list);
    path.Append(localId);
}

// server, router list, router, list index, local ID
bool IsRangePath(const EmProto_EComponentId& path, uint32_t list)
{
    // The length is tested first, so position 3 is asked for only when the path has it. Positions
    // count from 0: with five words, 3 is the list index and 4 the local ID.
    return path.GetLength() == 5 && path.GetId(3) == list;
}

}  // namespace

// ---- unicast ----

const EmProto_eHal::ConfigFields<EISISUnicastMacRange>& EISISUnicastMacRange::Fields()
{
    using R = EISISUnicastMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISUnicastMacRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    // Archived values are kept as read; only edits take the limits.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_topologyId>("topologyId").Archived(1).Edit(kFieldTopologyId).Clamp(kTopologyOrNicknameRule),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_vlanId>("vlanId").Archived(1).Edit(kFieldVlanId).Clamp(kVlanIdRule),
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_step>("step").Setter<&R::SetStep>().Archived(1).Edit(kFieldStep),
        F::Member<&R::m_start>("start").Setter<&R::SetStart>().Archived(1).Edit(kFieldStart),
    };
    // All the rows are numbered 1 while the base part is numbered 2, so a version 1 archive holds
    // the range's own values without the base part.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISUnicastMacRange::~EISISUnicastMacRange() = default;

void EISISUnicastMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    // A null parent leaves the router as it was, whereas a parent that is not a router clears it.
    if (parent != nullptr) m_router = RouterOf(parent);
}

void EISISUnicastMacRange::SetTopologyId(uint32_t id)
{
    // The same rule stands in the topologyId row, so a direct call and an edit give the same
    // value.
    m_topologyId = kTopologyOrNicknameRule(id);
}

void EISISUnicastMacRange::SetVlanId(uint32_t vlan)
{
    m_vlanId = kVlanIdRule(vlan);
}

void EISISUnicastMacRange::SetCount(uint32_t count)
{
    m_count = kCountRule(count);
}

void EISISUnicastMacRange::SetStart(const EmProto_EMACAddress& mac)
{
    // A multicast address is dropped without an error and the old start stays.
    if (!mac.IsMulticast()) m_start = mac;
}

void EISISUnicastMacRange::SetStep(const EmProto_EMACAddress& mac)
{
    // A range of one address has nothing to step to, so the step is ignored then. Raise the count
    // first: a step set while the count is 1 is lost, even if the count becomes 10 afterwards.
    if (m_count > 1) m_step = mac;
}

void EISISUnicastMacRange::GetComponentId(EmProto_EComponentId& path) const
{
    RangePath(m_router, kListIndex, m_localId, path);
}

bool EISISUnicastMacRange::IsUnicastMacRangePath(const EmProto_EComponentId& path)
{
    return IsRangePath(path, kListIndex);
}

// ---- multicast ----

const EmProto_eHal::ConfigFields<EISISMulticastMacRange>& EISISMulticastMacRange::Fields()
{
    using R = EISISMulticastMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISMulticastMacRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
    };
    // Each version put its fields in front of the older ones. The setters
    // hold their guards: the steps and sources follow the counts and the
    // source mode, the starts refuse an address of the wrong kind.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::m_byteOption>("byteOption").Archived(3).Edit(kFieldByteOption).Clamp(kByteOptionRule),
        F::Member<&R::m_topologyId>("topologyId").Archived(3).Edit(kFieldTopologyId).Clamp(kTopologyOrNicknameRule),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_vlanId>("vlanId").Archived(1).Edit(kFieldVlanId).Clamp(kVlanIdRule),
        F::Member<&R::m_sourceMode>("sourceMode").Setter<&R::SetSourceMode>().Archived(1).Edit(kFieldSourceMode),
        F::Member<&R::m_groupCount>("groupCount").Archived(1).Edit(kFieldGroupCount).Clamp(kCountRule),
        F::Member<&R::m_groupStep>("groupStep").Setter<&R::SetGroupStep>().Archived(1).Edit(kFieldGroupStep),
        F::Member<&R::m_sourceCount>("sourceCount").Setter<&R::SetSourceCount>().Archived(1).Edit(kFieldSourceCount),
        F::Member<&R::m_sourceStep>("sourceStep").Setter<&R::SetSourceStep>().Archived(1).Edit(kFieldSourceStep),
        F::Member<&R::m_groupSourceStep>("groupSourceStep")
            .Setter<&R::SetGroupSourceStep>()
            .Archived(1)
            .Edit(kFieldGroupSourceStep),
        F::Member<&R::m_groupStart>("groupStart").Setter<&R::SetGroupStart>().Archived(1).Edit(kFieldGroupStart),
        F::Member<&R::m_sourceStart>("sourceStart").Setter<&R::SetSourceStart>().Archived(1).Edit(kFieldSourceStart),
    };
    // A version 3 archive begins with the byte option and the topology ID, version 2 with the
    // local ID and version 1 with the enabled flag. The base part is numbered 4, so those three
    // lack it.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISMulticastMacRange::~EISISMulticastMacRange() = default;

void EISISMulticastMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = RouterOf(parent);
}

void EISISMulticastMacRange::SetVlanId(uint32_t vlan)
{
    m_vlanId = kVlanIdRule(vlan);
}

void EISISMulticastMacRange::SetGroupCount(uint32_t count)
{
    m_groupCount = kCountRule(count);
}

void EISISMulticastMacRange::SetGroupStep(const EmProto_EMACAddress& mac)
{
    // As with the unicast step, the group count must exceed 1 before a step is accepted.
    if (m_groupCount > 1) m_groupStep = mac;
}

void EISISMulticastMacRange::SetSourceCount(uint32_t count)
{
    // One source per group fixes the count at 1, so the call is ignored in that mode. Only an
    // upper limit applies in the others: 0 is accepted, and it then blocks the source start and
    // both source steps.
    if (m_sourceMode != kOneSourcePerGroup) m_sourceCount = std::min(count, kMaxCount);
}

void EISISMulticastMacRange::SetSourceStep(const EmProto_EMACAddress& mac)
{
    if (m_sourceCount > 1 && m_sourceMode != kOneSourcePerGroup) m_sourceStep = mac;
}

void EISISMulticastMacRange::SetGroupSourceStep(const EmProto_EMACAddress& mac)
{
    // This step moves the sources from one group to the next, so it needs a second group, at least
    // one source and the stepped mode. In the other modes it keeps what SetSourceMode put there.
    if (m_groupCount > 1 && m_sourceCount != 0 && m_sourceMode == kSteppedSources) m_groupSourceStep = mac;
}

void EISISMulticastMacRange::SetGroupStart(const EmProto_EMACAddress& mac)
{
    if (mac.IsMulticast()) m_groupStart = mac;
}

void EISISMulticastMacRange::SetSourceStart(const EmProto_EMACAddress& mac)
{
    // The source count must be non-zero before the start is set, or the address is dropped.
    if (!mac.IsMulticast() && m_sourceCount != 0) m_sourceStart = mac;
}

void EISISMulticastMacRange::SetSourceMode(uint32_t mode)
{
    // Setting the mode it already has must not run the resets below, which would wipe a group
    // source step set by an edit.
    if (mode == m_sourceMode) return;
    m_sourceMode = mode;
    if (mode == kOneSourcePerGroup) {
        // Both members are written directly because their setters would refuse: SetSourceCount
        // ignores calls in this mode and SetGroupSourceStep accepts only the stepped one.
        m_sourceCount = 1;
        m_groupSourceStep = EmProto_EMACAddress("00:00:00:00:00:01");
    } else if (mode == kSameSources || mode == kSteppedSources) {
        // Leaving one source per group clears the step but not the count. A count of 5 that became
        // 1 on entering that mode is still 1 here and has to be set again.
        m_groupSourceStep = EmProto_EMACAddress("00:00:00:00:00:00");
    }
}

void EISISMulticastMacRange::SetByteOption(uint32_t value)
{
    m_byteOption = kByteOptionRule(value);
}

void EISISMulticastMacRange::SetTopologyId(uint32_t id)
{
    m_topologyId = kTopologyOrNicknameRule(id);
}

void EISISMulticastMacRange::GetComponentId(EmProto_EComponentId& path) const
{
    RangePath(m_router, kListIndex, m_localId, path);
}

bool EISISMulticastMacRange::IsMulticastMacRangePath(const EmProto_EComponentId& path)
{
    return IsRangePath(path, kListIndex);
}

