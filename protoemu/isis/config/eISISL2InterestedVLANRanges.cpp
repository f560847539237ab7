#include "eISISL2InterestedVLANRanges.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "eArchive.h"
#include "eISISL2RangeValues.h"
#include "eISISL2TopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMaxVlanId;

constexpr uint32_t kMaxVlanCount = 4096;  // every VLAN ID once
constexpr uint32_t kMaxRootBridges = 100;
constexpr uint32_t kMaxNickname = 0xFFFF;
constexpr const char* kRouterRootBridge = "00:AA:00:00:00:01";
constexpr const char* kGridRootBridge = "00:CC:00:00:00:01";

// A path that ends in `list`, `id` below the owner's path, or nothing
// without an owner.
template <class Owner>
void ItemPath(const Owner* owner, uint32_t list, uint32_t id, EmProto_EComponentId& path)
{
    path.Clear();
    if (owner == nullptr) return;
    owner->GetIDPath(path);
    path.Append(list);
    path.Append(id);
}

}  // namespace

// ---- the VLAN record ----

void EISISL2InterestedVLANRangesBase::Reset()
{
    m_startVlan = m_vlanCount = m_vlanStep = m_rootBridgeCount = 1;
    m_rootBridgeStart = EmProto_EMACAddress(kRouterRootBridge);
}

void EISISL2InterestedVLANRangesBase::Assign(const EISISL2InterestedVLANRangesBase& o)
{
    if (&o == this) return;
    SetStartVlan(o.m_startVlan);
    SetVlanCount(o.m_vlanCount);
    SetVlanStep(o.m_vlanStep);
    SetRootBridgeCount(o.m_rootBridgeCount);
    SetRootBridgeStart(o.m_rootBridgeStart);
}

void EISISL2InterestedVLANRangesBase::Swap(EISISL2InterestedVLANRangesBase& o)
{
    std::swap(m_startVlan, o.m_startVlan);
    std::swap(m_vlanCount, o.m_vlanCount);
    std::swap(m_vlanStep, o.m_vlanStep);
    std::swap(m_rootBridgeCount, o.m_rootBridgeCount);
    m_rootBridgeStart.Swap(o.m_rootBridgeStart);
}

void EISISL2InterestedVLANRangesBase::SetStartVlan(uint32_t vlan)
{
    m_startVlan = std::min(vlan, kMaxVlanId);
}

void EISISL2InterestedVLANRangesBase::SetVlanCount(uint32_t count)
{
    m_vlanCount = std::clamp<uint32_t>(count, 1, kMaxVlanCount);
}

void EISISL2InterestedVLANRangesBase::SetVlanStep(uint32_t step)
{
    m_vlanStep = std::clamp<uint32_t>(step, 1, kMaxVlanId);
}

void EISISL2InterestedVLANRangesBase::SetRootBridgeCount(uint32_t count)
{
    m_rootBridgeCount = std::min(count, kMaxRootBridges);
}

void EISISL2InterestedVLANRangesBase::SetRootBridgeStart(const EmProto_EMACAddress& mac)
{
    if (!mac.IsMulticast()) m_rootBridgeStart = mac;
}

bool EISISL2InterestedVLANRangesBase::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                  EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldStartVlan: SetStartVlan(ar.GetUnsigned()); return true;
    case kFieldVlanCount: SetVlanCount(ar.GetUnsigned()); return true;
    case kFieldVlanStep: SetVlanStep(ar.GetUnsigned()); return true;
    case kFieldRootBridgeCount: SetRootBridgeCount(ar.GetUnsigned()); return true;
    case kFieldRootBridgeStart: {
        EmProto_EMACAddress mac;
        ar >> mac;
        SetRootBridgeStart(mac);
        return true;
    }
    default: throw std::runtime_error("EISISL2InterestedVLANRangesBase::ProcessEdit(Invalid Id received)");
    }
}

void EISISL2InterestedVLANRangesBase::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_startVlan << m_vlanCount << m_vlanStep << m_rootBridgeCount << m_rootBridgeStart;
}

void EISISL2InterestedVLANRangesBase::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISL2InterestedVLANRangesBase::SerializeIn");
    SetStartVlan(ar.GetUnsigned());
    SetVlanCount(ar.GetUnsigned());
    SetVlanStep(ar.GetUnsigned());
    SetRootBridgeCount(ar.GetUnsigned());
    EmProto_EMACAddress mac;
    ar >> mac;
    SetRootBridgeStart(mac);
}

// ---- the router's range ----

EISISL2InterestedVLANRanges::EISISL2InterestedVLANRanges()
{
    Reset();
}

EISISL2InterestedVLANRanges::EISISL2InterestedVLANRanges(const EISISL2InterestedVLANRanges& other)
{
    Assign(other);
}

EISISL2InterestedVLANRanges::~EISISL2InterestedVLANRanges() = default;

void EISISL2InterestedVLANRanges::Reset()
{
    m_booleanParams = 0;
    SetBooleanParamsBit(kBitFirstSet, true).SetBooleanParamsBit(kBitSecondSet, true);
    m_nickname = 1;
    m_vlanRange.Reset();
}

void EISISL2InterestedVLANRanges::Assign(const EISISL2InterestedVLANRanges& o)
{
    if (&o == this) return;
    m_localId = o.m_localId;
    m_booleanParams = o.m_booleanParams;
    SetNickname(o.m_nickname);
    m_vlanRange.Assign(o.m_vlanRange);
}

void EISISL2InterestedVLANRanges::Swap(EISISL2InterestedVLANRanges& o)
{
    std::swap(m_booleanParams, o.m_booleanParams);
    std::swap(m_nickname, o.m_nickname);
    m_vlanRange.Swap(o.m_vlanRange);
}

EISISL2InterestedVLANRanges& EISISL2InterestedVLANRanges::SetBooleanParamsBit(unsigned bit, bool value)
{
    EISISL2BooleanParams::Set(m_booleanParams, bit, value, kHighestBit,
        "EISISL2InterestedVLANRanges::SetBooleanParamsBit");
    return *this;
}

bool EISISL2InterestedVLANRanges::GetBooleanParamsBit(unsigned bit) const
{
    return EISISL2BooleanParams::Get(m_booleanParams, bit, kHighestBit,
        "EISISL2InterestedVLANRanges::GetBooleanParamsBit");
}

void EISISL2InterestedVLANRanges::SetNickname(uint32_t nickname)
{
    m_nickname = std::min(nickname, kMaxNickname);
}

uint32_t EISISL2InterestedVLANRanges::GetTopologyId() const
{
    return m_topologyRange != nullptr ? m_topologyRange->GetTopologyId() : 0;
}

void EISISL2InterestedVLANRanges::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_topologyRange = dynamic_cast<const EISISL2TopologyRanges*>(parent);
}

void EISISL2InterestedVLANRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(m_topologyRange, kListIndex, m_localId, path);
}

// server, router list, router, 61, topology range, 4, local ID
bool EISISL2InterestedVLANRanges::IsInterestedVLANRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

uint32_t EISISL2InterestedVLANRanges::GetInterestedVLANRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsInterestedVLANRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2InterestedVLANRanges::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                              EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first >= kFieldFirstBit && *first <= kFieldLastBit) {
        bool on = false;
        ar >> on;
        // Edit 7 is bit 1: the enabled bit follows the server's events.
        SetBooleanParamsBit(*first - kFieldFirstBit + 1, on);
        return true;
    }
    if (*first == kFieldNickname) {
        SetNickname(ar.GetUnsigned());
        return true;
    }
    return m_vlanRange.ProcessEdit(first, last, ar);
}

void EISISL2InterestedVLANRanges::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_nickname << m_localId;
    EISISL2BooleanParams::Write(ar, m_booleanParams, kHighestBit);
    ar << m_vlanRange;
}

void EISISL2InterestedVLANRanges::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISL2InterestedVLANRanges::SerializeIn");
    ar >> m_nickname >> m_localId;
    m_booleanParams = EISISL2BooleanParams::Read(ar, kHighestBit);
    ar >> m_vlanRange;
}

// ---- the grid's range ----

EISISL2InterestedVLANRangesPerNetworkRange::EISISL2InterestedVLANRangesPerNetworkRange()
{
    Reset();
    m_vlanRange.SetRootBridgeStart(EmProto_EMACAddress(kGridRootBridge));
}

EISISL2InterestedVLANRangesPerNetworkRange::EISISL2InterestedVLANRangesPerNetworkRange(
    const EISISL2InterestedVLANRangesPerNetworkRange& other)
{
    Assign(other);
}

EISISL2InterestedVLANRangesPerNetworkRange::~EISISL2InterestedVLANRangesPerNetworkRange() = default;

void EISISL2InterestedVLANRangesPerNetworkRange::Reset()
{
    m_booleanParams = 0;
    SetBooleanParamsBit(kBitFirstSet, true).SetBooleanParamsBit(kBitSecondSet, true);
    m_nodeVlanStep = 0;
    m_vlanRange.Reset();
}

void EISISL2InterestedVLANRangesPerNetworkRange::Assign(const EISISL2InterestedVLANRangesPerNetworkRange& o)
{
    if (&o == this) return;
    m_localId = o.m_localId;
    m_booleanParams = o.m_booleanParams;
    SetNodeVlanStep(o.m_nodeVlanStep);
    m_vlanRange.Assign(o.m_vlanRange);
}

void EISISL2InterestedVLANRangesPerNetworkRange::Swap(EISISL2InterestedVLANRangesPerNetworkRange& o)
{
    std::swap(m_booleanParams, o.m_booleanParams);
    std::swap(m_nodeVlanStep, o.m_nodeVlanStep);
    m_vlanRange.Swap(o.m_vlanRange);
}

EISISL2InterestedVLANRangesPerNetworkRange& EISISL2InterestedVLANRangesPerNetworkRange::SetBooleanParamsBit(
    unsigned bit, bool value)
{
    EISISL2BooleanParams::Set(m_booleanParams, bit, value, kHighestBit,
        "EISISL2InterestedVLANRangesPerNetworkRange::SetBooleanParamsBit");
    return *this;
}

bool EISISL2InterestedVLANRangesPerNetworkRange::GetBooleanParamsBit(unsigned bit) const
{
    return EISISL2BooleanParams::Get(m_booleanParams, bit, kHighestBit,
        "EISISL2InterestedVLANRangesPerNetworkRange::GetBooleanParamsBit");
}

void EISISL2InterestedVLANRangesPerNetworkRange::SetNodeVlanStep(uint32_t step)
{
    m_nodeVlanStep = std::min(step, kMaxVlanId);
}

uint32_t EISISL2InterestedVLANRangesPerNetworkRange::GetTopologyId() const
{
    return m_topologyRange != nullptr ? m_topologyRange->GetTopologyId() : 0;
}

void EISISL2InterestedVLANRangesPerNetworkRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_topologyRange = dynamic_cast<const EISISL2TopologyRangesPerNetworkRange*>(parent);
}

void EISISL2InterestedVLANRangesPerNetworkRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(m_topologyRange, kListIndex, m_localId, path);
}

// server, router list, router, 43, grid, 24, topology range, 4, local ID
bool EISISL2InterestedVLANRangesPerNetworkRange::IsGridInterestedVLANRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 9 && path.GetId(5) == EISISL2TopologyRangesPerNetworkRange::kListIndex &&
           path.GetId(7) == kListIndex;
}

uint32_t EISISL2InterestedVLANRangesPerNetworkRange::GetGridInterestedVLANRangeIdFromPath(
    const EmProto_EComponentId& path)
{
    return IsGridInterestedVLANRangePath(path) ? path.GetId(8) : 0;
}

bool EISISL2InterestedVLANRangesPerNetworkRange::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                             EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first >= kFieldFirstBit && *first <= kFieldLastBit) {
        bool on = false;
        ar >> on;
        SetBooleanParamsBit(*first - kFieldFirstBit, on);
        return true;
    }
    if (*first == kFieldNodeVlanStep) {
        SetNodeVlanStep(ar.GetUnsigned());
        return true;
    }
    return m_vlanRange.ProcessEdit(first, last, ar);
}

void EISISL2InterestedVLANRangesPerNetworkRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_localId;
    EISISL2BooleanParams::Write(ar, m_booleanParams, kHighestBit);
    ar << m_vlanRange << m_nodeVlanStep;
}

void EISISL2InterestedVLANRangesPerNetworkRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EISISL2GridInterestedVLANRanges::SerializeIn");
    ar >> m_localId;
    m_booleanParams = EISISL2BooleanParams::Read(ar, kHighestBit);
    ar >> m_vlanRange;
    SetNodeVlanStep(ar.GetUnsigned());
}
