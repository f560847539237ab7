#include "eISISMacRange.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMaxVlanId;
using EISISConfigFields::kMaxCount;
using EISISConfigFields::kMaxTopologyOrNickname;

constexpr uint32_t kMaxByteOption = 0xFF;

uint32_t CountInRange(uint32_t count)
{
    return std::clamp<uint32_t>(count, 1, kMaxCount);
}

const EISISRouter* RouterOf(const EmProto_eHal::ConfigComponent2* parent)
{
    return dynamic_cast<const EISISRouter*>(parent);
}

void RangePath(const EISISRouter* router, uint32_t list, uint32_t localId, EmProto_EComponentId& path)
{
    path.Clear();
    if (router != nullptr) router->GetComponentId(path);
    path.Append(list);
    path.Append(localId);
}

// server, router list, router, list index, local ID
bool IsRangePath(const EmProto_EComponentId& path, uint32_t list)
{
    return path.GetLength() == 5 && path.GetId(3) == list;
}

EmProto_EMACAddress Mac(EmProto_EArchive& ar)
{
    EmProto_EMACAddress mac;
    ar >> mac;
    return mac;
}

}  // namespace

// ---- unicast ----

EISISUnicastMacRange::EISISUnicastMacRange(const EISISUnicastMacRange& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_enabled(other.m_enabled),
      m_topologyId(other.m_topologyId),
      m_vlanId(other.m_vlanId),
      m_count(other.m_count),
      m_start(other.m_start),
      m_step(other.m_step),
      m_localId(other.m_localId),
      m_router(nullptr)
{
}

EISISUnicastMacRange& EISISUnicastMacRange::operator=(const EISISUnicastMacRange& other)
{
    if (this != &other) {
        EISISUnicastMacRange copy(other);
        Swap(copy);
        m_router = nullptr;
    }
    return *this;
}

EISISUnicastMacRange::~EISISUnicastMacRange() = default;

void EISISUnicastMacRange::Reset()
{
    m_enabled = false;
    m_topologyId = 0;
    m_vlanId = 1;
    m_count = 1;
    m_start = EmProto_EMACAddress("00:00:00:00:00:01");
    m_step = EmProto_EMACAddress("00:00:00:00:00:01");
    m_localId = 0;
    m_router = nullptr;
}

void EISISUnicastMacRange::Swap(EISISUnicastMacRange& o)
{
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_topologyId, o.m_topologyId);
    std::swap(m_vlanId, o.m_vlanId);
    std::swap(m_count, o.m_count);
    m_start.Swap(o.m_start);
    m_step.Swap(o.m_step);
    std::swap(m_localId, o.m_localId);
}

void EISISUnicastMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = RouterOf(parent);
}

void EISISUnicastMacRange::SetTopologyId(uint32_t id)
{
    m_topologyId = std::min(id, kMaxTopologyOrNickname);
}

void EISISUnicastMacRange::SetVlanId(uint32_t vlan)
{
    m_vlanId = std::min(vlan, kMaxVlanId);
}

void EISISUnicastMacRange::SetCount(uint32_t count)
{
    m_count = CountInRange(count);
}

void EISISUnicastMacRange::SetStart(const EmProto_EMACAddress& mac)
{
    if (!mac.IsMulticast()) m_start = mac;
}

void EISISUnicastMacRange::SetStep(const EmProto_EMACAddress& mac)
{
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

bool EISISUnicastMacRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldTopologyId: SetTopologyId(ar.GetUnsigned()); return true;
    case kFieldVlanId: SetVlanId(ar.GetUnsigned()); return true;
    case kFieldStart: SetStart(Mac(ar)); return true;
    case kFieldStep: SetStep(Mac(ar)); return true;
    case kFieldCount: SetCount(ar.GetUnsigned()); return true;
    default: return false;
    }
}

void EISISUnicastMacRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_topologyId << m_enabled << m_vlanId << m_count << m_step << m_start;
}

void EISISUnicastMacRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetUnsigned()) {
    case 2: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISUnicastMacRange::SerializeIn");
    }
    ar >> m_localId >> m_topologyId >> m_enabled >> m_vlanId >> m_count >> m_step >> m_start;
}

// ---- multicast ----

EISISMulticastMacRange::EISISMulticastMacRange(const EISISMulticastMacRange& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_enabled(other.m_enabled),
      m_vlanId(other.m_vlanId),
      m_groupCount(other.m_groupCount),
      m_sourceCount(other.m_sourceCount),
      m_sourceMode(other.m_sourceMode),
      m_groupStart(other.m_groupStart),
      m_groupStep(other.m_groupStep),
      m_sourceStart(other.m_sourceStart),
      m_sourceStep(other.m_sourceStep),
      m_groupSourceStep(other.m_groupSourceStep),
      m_localId(other.m_localId),
      m_router(nullptr),
      m_byteOption(other.m_byteOption),
      m_topologyId(other.m_topologyId)
{
}

EISISMulticastMacRange& EISISMulticastMacRange::operator=(const EISISMulticastMacRange& other)
{
    if (this != &other) {
        EISISMulticastMacRange copy(other);
        Swap(copy);
        m_router = nullptr;
    }
    return *this;
}

EISISMulticastMacRange::~EISISMulticastMacRange() = default;

void EISISMulticastMacRange::Reset()
{
    m_enabled = false;
    m_vlanId = 1;
    m_groupCount = 1;
    m_sourceCount = 1;
    m_sourceMode = kSameSources;
    m_groupStart = EmProto_EMACAddress("01:00:00:00:00:00");
    m_groupStep = EmProto_EMACAddress("00:00:00:00:00:01");
    m_sourceStart = EmProto_EMACAddress("00:00:00:00:00:00");
    m_sourceStep = EmProto_EMACAddress("00:00:00:00:00:01");
    m_groupSourceStep = EmProto_EMACAddress("00:00:00:00:00:00");
    m_localId = 0;
    m_router = nullptr;
    m_byteOption = 0;
    m_topologyId = 0;
}

void EISISMulticastMacRange::Swap(EISISMulticastMacRange& o)
{
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_vlanId, o.m_vlanId);
    std::swap(m_groupCount, o.m_groupCount);
    std::swap(m_sourceCount, o.m_sourceCount);
    std::swap(m_sourceMode, o.m_sourceMode);
    m_groupStart.Swap(o.m_groupStart);
    m_groupStep.Swap(o.m_groupStep);
    m_sourceStart.Swap(o.m_sourceStart);
    m_sourceStep.Swap(o.m_sourceStep);
    m_groupSourceStep.Swap(o.m_groupSourceStep);
    std::swap(m_localId, o.m_localId);
    std::swap(m_byteOption, o.m_byteOption);
    std::swap(m_topologyId, o.m_topologyId);
}

void EISISMulticastMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = RouterOf(parent);
}

void EISISMulticastMacRange::SetVlanId(uint32_t vlan)
{
    m_vlanId = std::min(vlan, kMaxVlanId);
}

void EISISMulticastMacRange::SetGroupCount(uint32_t count)
{
    m_groupCount = CountInRange(count);
}

void EISISMulticastMacRange::SetGroupStep(const EmProto_EMACAddress& mac)
{
    if (m_groupCount > 1) m_groupStep = mac;
}

void EISISMulticastMacRange::SetSourceCount(uint32_t count)
{
    if (m_sourceMode != kOneSourcePerGroup) m_sourceCount = std::min(count, kMaxCount);
}

void EISISMulticastMacRange::SetSourceStep(const EmProto_EMACAddress& mac)
{
    if (m_sourceCount > 1 && m_sourceMode != kOneSourcePerGroup) m_sourceStep = mac;
}

void EISISMulticastMacRange::SetGroupSourceStep(const EmProto_EMACAddress& mac)
{
    if (m_groupCount > 1 && m_sourceCount != 0 && m_sourceMode == kSteppedSources) m_groupSourceStep = mac;
}

void EISISMulticastMacRange::SetGroupStart(const EmProto_EMACAddress& mac)
{
    if (mac.IsMulticast()) m_groupStart = mac;
}

void EISISMulticastMacRange::SetSourceStart(const EmProto_EMACAddress& mac)
{
    if (!mac.IsMulticast() && m_sourceCount != 0) m_sourceStart = mac;
}

void EISISMulticastMacRange::SetSourceMode(uint32_t mode)
{
    if (mode == m_sourceMode) return;
    m_sourceMode = mode;
    if (mode == kOneSourcePerGroup) {
        m_sourceCount = 1;
        m_groupSourceStep = EmProto_EMACAddress("00:00:00:00:00:01");
    } else if (mode == kSameSources || mode == kSteppedSources) {
        m_groupSourceStep = EmProto_EMACAddress("00:00:00:00:00:00");
    }
}

void EISISMulticastMacRange::SetByteOption(uint32_t value)
{
    m_byteOption = std::min(value, kMaxByteOption);
}

void EISISMulticastMacRange::SetTopologyId(uint32_t id)
{
    m_topologyId = std::min(id, kMaxTopologyOrNickname);
}

void EISISMulticastMacRange::GetComponentId(EmProto_EComponentId& path) const
{
    RangePath(m_router, kListIndex, m_localId, path);
}

bool EISISMulticastMacRange::IsMulticastMacRangePath(const EmProto_EComponentId& path)
{
    return IsRangePath(path, kListIndex);
}

bool EISISMulticastMacRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldVlanId: SetVlanId(ar.GetUnsigned()); return true;
    case kFieldGroupCount: SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldGroupStep: SetGroupStep(Mac(ar)); return true;
    case kFieldSourceCount: SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldSourceStep: SetSourceStep(Mac(ar)); return true;
    case kFieldGroupSourceStep: SetGroupSourceStep(Mac(ar)); return true;
    case kFieldGroupStart: SetGroupStart(Mac(ar)); return true;
    case kFieldSourceStart: SetSourceStart(Mac(ar)); return true;
    case kFieldSourceMode: SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldByteOption: SetByteOption(ar.GetUnsigned()); return true;
    case kFieldTopologyId: SetTopologyId(ar.GetUnsigned()); return true;
    default: return false;
    }
}

void EISISMulticastMacRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_byteOption << m_topologyId << m_localId << m_enabled << m_vlanId << m_sourceMode << m_groupCount
       << m_groupStep << m_sourceCount << m_sourceStep << m_groupSourceStep << m_groupStart << m_sourceStart;
}

void EISISMulticastMacRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // Each version added its fields in front of the older ones.
    switch (ar.GetUnsigned()) {
    case 4: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 3: ar >> m_byteOption >> m_topologyId; [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISMulticastMacRange::SerializeIn");
    }
    ar >> m_enabled >> m_vlanId >> m_sourceMode >> m_groupCount >> m_groupStep >> m_sourceCount >> m_sourceStep >>
        m_groupSourceStep >> m_groupStart >> m_sourceStart;
}
