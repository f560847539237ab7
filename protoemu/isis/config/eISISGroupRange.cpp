#include "eISISGroupRange.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kCountRule;
using EISISConfigFields::kMaxCount;
using EISISConfigFields::kTopologyOrNicknameRule;
using EISISConfigFields::kVlanIdRule;

constexpr EmProto_eHal::FieldClamp kSpareByteRule{0, 0xFF};

EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

EmProto_EIPAddress Zero(bool ipv6)
{
    return Address(ipv6 ? "0::0" : "0.0.0.0");
}

EmProto_EIPAddress One(bool ipv6)
{
    return Address(ipv6 ? "0::1" : "0.0.0.1");
}

}  // namespace

const EmProto_eHal::ConfigFields<EISISGroupRange>& EISISGroupRange::Fields()
{
    using R = EISISGroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISGroupRange::SerializeIn",
        .version = 4,
        .versionWord = kVersion,
        .legacy = kOlder,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
    };
    // Each version put its fields in front of the older ones. The setters
    // hold their guards: the steps and sources follow the counts and the
    // source mode, the starts refuse an address of the wrong kind.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::m_spareByte10>("spareByte10").Archived(3).Edit(kFieldSpareByte10).Clamp(kSpareByteRule),
        F::Member<&R::m_topologyId>("topologyId").Archived(3).Edit(kFieldTopologyId).Clamp(kTopologyOrNicknameRule),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_ipv6>("ipv6").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_vlanId>("vlanId").Archived(1).Edit(kFieldVlanId).Clamp(kVlanIdRule),
        F::Member<&R::m_sourceMode>("sourceMode").Setter<&R::SetSourceMode>().Archived(1).Edit(kFieldSourceMode),
        F::Member<&R::m_groupCount>("groupCount").Archived(1).Edit(kFieldGroupCount).Clamp(kCountRule),
        F::Member<&R::m_groupStep>("groupStep").Setter<&R::SetGroupStep>().Archived(1).Edit(kFieldGroupStep),
        F::Member<&R::m_sourceCount>("sourceCount").Setter<&R::SetSourceCount>().Archived(1).Edit(kFieldSourceCount),
        F::Member<&R::m_sourceStep>("sourceStep").Setter<&R::SetSourceStep>().Archived(1).Edit(kFieldSourceStep),
        F::Member<&R::m_sourceGroupStep>("sourceGroupStep")
            .Setter<&R::SetSourceGroupStep>()
            .Archived(1)
            .Edit(kFieldSourceGroupStep),
        F::Member<&R::m_groupStart>("groupStart").Setter<&R::SetGroupStart>().Archived(1).Edit(kFieldGroupStart),
        F::Member<&R::m_sourceStart>("sourceStart").Setter<&R::SetSourceStart>().Archived(1).Edit(kFieldSourceStart),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISGroupRange::~EISISGroupRange() = default;

void EISISGroupRange::SetFamilyDefaults(bool ipv6)
{
    m_ipv6 = ipv6;
    m_groupStart = Address(ipv6 ? "FF03::0" : "224.0.0.0");
    m_groupStep = One(ipv6);
    m_sourceStart = Zero(ipv6);
    m_sourceStep = One(ipv6);
    m_sourceGroupStep = Zero(ipv6);
}

void EISISGroupRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

bool EISISGroupRange::IsGroupAddress(const EmProto_EIPAddress& address)
{
    if (address.IsIPv4()) return (address.GetAddressBytes()[0] & 0xF0) == 0xE0;
    return address.IsMulticast();
}

void EISISGroupRange::SetVlanId(uint32_t vlan)
{
    m_vlanId = kVlanIdRule(vlan);
}

void EISISGroupRange::SetGroupCount(uint32_t count)
{
    m_groupCount = kCountRule(count);
}

void EISISGroupRange::SetSourceCount(uint32_t count)
{
    if (m_sourceMode != kOneSourcePerGroup) m_sourceCount = std::min(count, kMaxCount);
}

void EISISGroupRange::SetGroupStart(const EmProto_EIPAddress& address)
{
    if (IsGroupAddress(address)) m_groupStart = address;
}

void EISISGroupRange::SetGroupStep(const EmProto_EIPAddress& address)
{
    if (m_groupCount >= 2) m_groupStep = address;
}

void EISISGroupRange::SetSourceStart(const EmProto_EIPAddress& address)
{
    if (!IsGroupAddress(address) && m_sourceCount != 0) m_sourceStart = address;
}

void EISISGroupRange::SetSourceStep(const EmProto_EIPAddress& address)
{
    if (m_sourceCount >= 2 && m_sourceMode != kOneSourcePerGroup) m_sourceStep = address;
}

void EISISGroupRange::SetSourceGroupStep(const EmProto_EIPAddress& address)
{
    if (m_groupCount >= 2 && m_sourceCount != 0 && m_sourceMode == kSteppedSources) m_sourceGroupStep = address;
}

void EISISGroupRange::SetSourceMode(uint32_t mode)
{
    if (mode == m_sourceMode) return;
    m_sourceMode = mode;
    if (mode == kSameSources) {
        m_sourceGroupStep = Zero(m_ipv6);
    } else if (mode == kOneSourcePerGroup) {
        // Each group's single source is the address after the previous
        // group's.
        m_sourceCount = 1;
        m_sourceGroupStep = One(m_ipv6);
    }
}

uint32_t EISISGroupRange::SetSpareByte10(uint32_t value)
{
    return m_spareByte10 = kSpareByteRule(value);
}

uint32_t EISISGroupRange::SetTopologyId(uint32_t id)
{
    return m_topologyId = kTopologyOrNicknameRule(id);
}

void EISISGroupRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router == nullptr) return;
    m_router->GetComponentId(path);
    path.Append(m_ipv6 ? kListIndexIPv6 : kListIndexIPv4);
    path.Append(m_localId);
}

// server, router list, router, list index, local ID
bool EISISGroupRange::IsIPv4GroupRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndexIPv4;
}

bool EISISGroupRange::IsIPv6GroupRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndexIPv6;
}

