#include "eISISGroupRange.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMaxVlanId;
using EISISConfigFields::kMaxCount;
using EISISConfigFields::kMaxTopologyOrNickname;

constexpr uint32_t kMaxSpareByte = 0xFF;

EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

EmProto_EIPAddress ReadAddress(EmProto_EArchive& ar)
{
    EmProto_EIPAddress a;
    ar >> a;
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

EISISGroupRange::EISISGroupRange(const EISISGroupRange& other) : EmProto_eHal::ConfigComponent2(other)
{
    Reset(false);
    Assign(other);
}

EISISGroupRange::~EISISGroupRange() = default;

void EISISGroupRange::Reset(bool ipv6)
{
    m_ipv6 = ipv6;
    m_enabled = false;
    m_router = nullptr;
    m_localId = 0;
    m_vlanId = m_groupCount = m_sourceCount = 1;
    m_sourceMode = kSameSources;
    m_spareByte10 = m_topologyId = 0;
    m_groupStart = Address(ipv6 ? "FF03::0" : "224.0.0.0");
    m_groupStep = One(ipv6);
    m_sourceStart = Zero(ipv6);
    m_sourceStep = One(ipv6);
    m_sourceGroupStep = Zero(ipv6);
}

void EISISGroupRange::Swap(EISISGroupRange& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_ipv6, o.m_ipv6);
    std::swap(m_vlanId, o.m_vlanId);
    std::swap(m_groupCount, o.m_groupCount);
    std::swap(m_sourceCount, o.m_sourceCount);
    std::swap(m_sourceMode, o.m_sourceMode);
    m_sourceStep.Swap(o.m_sourceStep);
    m_sourceGroupStep.Swap(o.m_sourceGroupStep);
    m_groupStart.Swap(o.m_groupStart);
    m_groupStep.Swap(o.m_groupStep);
    m_sourceStart.Swap(o.m_sourceStart);
    std::swap(m_spareByte10, o.m_spareByte10);
    std::swap(m_topologyId, o.m_topologyId);
    m_router = nullptr;
}

void EISISGroupRange::Assign(const EISISGroupRange& o)
{
    if (&o != this) {
        m_localId = o.m_localId;
        m_enabled = o.m_enabled;
        m_ipv6 = o.m_ipv6;
        m_vlanId = o.m_vlanId;
        m_groupCount = o.m_groupCount;
        m_sourceCount = o.m_sourceCount;
        m_sourceMode = o.m_sourceMode;
        m_sourceStep = o.m_sourceStep;
        m_sourceGroupStep = o.m_sourceGroupStep;
        m_groupStart = o.m_groupStart;
        m_groupStep = o.m_groupStep;
        m_sourceStart = o.m_sourceStart;
        m_spareByte10 = o.m_spareByte10;
        m_topologyId = o.m_topologyId;
    }
    m_router = nullptr;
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
    m_vlanId = std::min(vlan, kMaxVlanId);
}

void EISISGroupRange::SetGroupCount(uint32_t count)
{
    m_groupCount = std::clamp<uint32_t>(count, 1, kMaxCount);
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
    return m_spareByte10 = std::min(value, kMaxSpareByte);
}

uint32_t EISISGroupRange::SetTopologyId(uint32_t id)
{
    return m_topologyId = std::min(id, kMaxTopologyOrNickname);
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

bool EISISGroupRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                  EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldVlanId: SetVlanId(ar.GetUnsigned()); return true;
    case kFieldGroupStart: SetGroupStart(ReadAddress(ar)); return true;
    case kFieldGroupCount: SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldGroupStep: SetGroupStep(ReadAddress(ar)); return true;
    case kFieldSourceCount: SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldSourceStart: SetSourceStart(ReadAddress(ar)); return true;
    case kFieldSourceStep: SetSourceStep(ReadAddress(ar)); return true;
    case kFieldSourceGroupStep: SetSourceGroupStep(ReadAddress(ar)); return true;
    case kFieldSourceMode: SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldSpareByte10: SetSpareByte10(ar.GetUnsigned()); return true;
    case kFieldTopologyId: SetTopologyId(ar.GetUnsigned()); return true;
    default: return false;
    }
}

void EISISGroupRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_spareByte10 << m_topologyId << m_localId << m_ipv6 << m_enabled << m_vlanId << m_sourceMode
       << m_groupCount << m_groupStep << m_sourceCount << m_sourceStep << m_sourceGroupStep << m_groupStart
       << m_sourceStart;
}

void EISISGroupRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset(false);
    switch (ar.GetUnsigned()) {
    case 0x1101004: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101003: ar >> m_spareByte10 >> m_topologyId; [[fallthrough]];
    case 0x1101002: ar >> m_localId; [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISGroupRange::SerializeIn");
    }
    ar >> m_ipv6 >> m_enabled >> m_vlanId >> m_sourceMode >> m_groupCount >> m_groupStep >> m_sourceCount
        >> m_sourceStep >> m_sourceGroupStep >> m_groupStart >> m_sourceStart;
}
