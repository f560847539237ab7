#include "eISISL2NetworkTopology.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"

namespace {

// A layer-2 range list below the topology: router path, 44, topology ID,
// the list code and the range ID.
bool IsL2TopologyListPath(const EmProto_EComponentId& path, uint32_t list)
{
    return EISISComponentPath::Matches(path, 7, {{3, EISISNetworkTopologyData::kTopologyList}, {5, list}});
}

}  // namespace

// ---- interested-VLAN ranges ----

EISISL2NodeInterestedVLANRange::EISISL2NodeInterestedVLANRange()
{
    Reset();
    m_vlanRange.SetRootBridgeStart(EmProto_EMACAddress("00:CC:00:00:00:01"));
}

EISISL2NodeInterestedVLANRange::EISISL2NodeInterestedVLANRange(const EISISL2NodeInterestedVLANRange& o)
    : EISISComponentObject(o),
      m_vlanRange(o.m_vlanRange),
      m_booleanParams(o.m_booleanParams),
      m_vlanIncrementPerNode(std::min(o.m_vlanIncrementPerNode, kMaxIncrement)),
      m_nickname(o.m_nickname)
{
}

EISISL2NodeInterestedVLANRange& EISISL2NodeInterestedVLANRange::operator=(const EISISL2NodeInterestedVLANRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_vlanRange = o.m_vlanRange;
        m_booleanParams = o.m_booleanParams;
        SetVlanIncrementPerNode(o.m_vlanIncrementPerNode);
        m_nickname = o.m_nickname;
    }
    return *this;
}

void EISISL2NodeInterestedVLANRange::Swap(EISISL2NodeInterestedVLANRange& o)
{
    std::swap(m_booleanParams, o.m_booleanParams);
    std::swap(m_nickname, o.m_nickname);
    m_vlanRange.Swap(o.m_vlanRange);
    std::swap(m_vlanIncrementPerNode, o.m_vlanIncrementPerNode);
}

void EISISL2NodeInterestedVLANRange::Reset()
{
    m_booleanParams = (1u << kBitFirstSet) | (1u << kBitSecondSet);
    m_vlanIncrementPerNode = 0;
    m_nickname = 1;
    m_vlanRange.Reset();
}

void EISISL2NodeInterestedVLANRange::SetBooleanParamsBit(unsigned bit, bool value)
{
    EISISL2BooleanParams::Set(m_booleanParams, bit, value, kHighestBit,
                              "EISISL2NodeInterestedVLANRange::SetBooleanParamsBit");
}

bool EISISL2NodeInterestedVLANRange::GetBooleanParamsBit(unsigned bit) const
{
    return EISISL2BooleanParams::Get(m_booleanParams, bit, kHighestBit,
                                     "EISISL2NodeInterestedVLANRange::GetBooleanParamsBit");
}

void EISISL2NodeInterestedVLANRange::SetVlanIncrementPerNode(uint32_t increment)
{
    m_vlanIncrementPerNode = std::min(increment, kMaxIncrement);
}

void EISISL2NodeInterestedVLANRange::SetNickname(uint32_t nickname)
{
    m_nickname = std::clamp<uint32_t>(nickname, 1, kMaxNickname);
}

uint16_t EISISL2NodeInterestedVLANRange::GetParentVlanId() const
{
    return m_parent != nullptr ? m_parent->GetVlanId() : 0;
}

// router path, 44, topology, 9, topology range, 4, ID
bool EISISL2NodeInterestedVLANRange::IsInterestedVlanRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(
        path, 9,
        {{3, EISISNetworkTopologyData::kTopologyList}, {5, EISISL2NodeTopologyRange::kListIndex}, {7, kListIndex}});
}

uint32_t EISISL2NodeInterestedVLANRange::GetInterestedVlanRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsInterestedVlanRangeComponentId(path));
}

bool EISISL2NodeInterestedVLANRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                 EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first >= kFieldFirstBit && *first <= kFieldLastBit) {
        SetBooleanParamsBit(*first - kFieldFirstBit, EmProto_ReadFromArchive<bool>(ar));
        return true;
    }
    if (*first == kFieldIncrement) {
        SetVlanIncrementPerNode(ar.GetUnsigned());
        return true;
    }
    if (*first == kFieldNickname) {
        SetNickname(ar.GetUnsigned());
        return true;
    }
    return m_vlanRange.ProcessEdit(first, last, ar);
}

void EISISL2NodeInterestedVLANRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_nickname << m_id;
    EISISL2BooleanParams::Write(ar, m_booleanParams, kHighestBit);
    ar << m_vlanRange << m_vlanIncrementPerNode;
}

void EISISL2NodeInterestedVLANRange::SerializeIn(EmProto_EArchive& ar)
{
    EISISL2NodeInterestedVLANRange fresh;
    Swap(fresh);
    switch (ar.GetSigned()) {
    case 2: ar >> m_nickname; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2NetworkTopologyDataInterestedVLANRanges::SerializeIn");
    }
    ar >> m_id;
    m_booleanParams = EISISL2BooleanParams::Read(ar, kHighestBit);
    ar >> m_vlanRange;
    SetVlanIncrementPerNode(ar.GetUnsigned());
}

// ---- topology ranges ----

EISISL2NodeTopologyRange::EISISL2NodeTopologyRange() : m_interestedVlanRanges(this) {}

EISISL2NodeTopologyRange::EISISL2NodeTopologyRange(const EISISL2NodeTopologyRange& o)
    : EISISComponentObject(o), m_interestedVlanRanges(o.m_interestedVlanRanges, this), m_values(o.m_values)
{
    m_interestedVlanRanges.SetParent(this);
}

EISISL2NodeTopologyRange& EISISL2NodeTopologyRange::operator=(const EISISL2NodeTopologyRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_values = o.m_values;
        m_interestedVlanRanges = o.m_interestedVlanRanges;
        m_interestedVlanRanges.SetParent(this);
    }
    return *this;
}

void EISISL2NodeTopologyRange::Swap(EISISL2NodeTopologyRange& o)
{
    std::swap(m_id, o.m_id);
    std::swap(m_values, o.m_values);
    m_interestedVlanRanges.Swap(o.m_interestedVlanRanges);
    m_interestedVlanRanges.SetParent(this);
    o.m_interestedVlanRanges.SetParent(&o);
}

void EISISL2NodeTopologyRange::Reset()
{
    EISISL2NodeTopologyRange fresh;
    Swap(fresh);
}

uint32_t EISISL2NodeTopologyRange::AddInterestedVlanRange(const EISISL2NodeInterestedVLANRange& range)
{
    return m_interestedVlanRanges.GetIDAt(m_interestedVlanRanges.AddCopy(range));
}

void EISISL2NodeTopologyRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

bool EISISL2NodeTopologyRange::IsTopologyRangeComponentId(const EmProto_EComponentId& path)
{
    return IsL2TopologyListPath(path, kListIndex);
}

uint32_t EISISL2NodeTopologyRange::GetTopologyRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsTopologyRangeComponentId(path));
}

bool EISISL2NodeTopologyRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                           EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t id = *first;
    if (id != 1 && !(id >= 2 && id <= 9 && id != 4)) {
        EMPROTO_SERIALIZE_ERROR_TEXT("EISISL2TopologyRangesPerNewtworkRange::ProcessEdit", "Unknown ID");
    }
    const uint32_t value = ar.GetUnsigned();
    if (id == 1) {
        m_values.SetEnabled(value != 0);
    } else {
        m_values.Edit(id, value & 0xFFFF);
    }
    return true;
}

void EISISL2NodeTopologyRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id;
    m_interestedVlanRanges.SerializeOut(ar);
    m_values.Write(ar);
}

void EISISL2NodeTopologyRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 3: ar >> m_id; [[fallthrough]];
    case 2:
        m_interestedVlanRanges.SerializeIn(ar);
        m_interestedVlanRanges.SetParent(this);
        [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2NetworkTopologyDataL2TopologyRanges::SerializeIn");
    }
    m_values.Read(ar);
}

// ---- multicast MAC ranges ----

EISISL2NodeMulticastMacRange& EISISL2NodeMulticastMacRange::operator=(const EISISL2NodeMulticastMacRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_steps = o.m_steps;
    }
    return *this;
}

void EISISL2NodeMulticastMacRange::Swap(EISISL2NodeMulticastMacRange& o)
{
    std::swap(m_id, o.m_id);
    m_steps.Swap(o.m_steps);
}

void EISISL2NodeMulticastMacRange::Reset()
{
    EISISL2NodeMulticastMacRange fresh;
    Swap(fresh);
}

void EISISL2NodeMulticastMacRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

bool EISISL2NodeMulticastMacRange::IsMulticastMacRangeComponentId(const EmProto_EComponentId& path)
{
    return IsL2TopologyListPath(path, kListIndex);
}

uint32_t EISISL2NodeMulticastMacRange::GetMulticastMacRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsMulticastMacRangeComponentId(path));
}

bool EISISL2NodeMulticastMacRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2NodeMulticastMacRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id;
    m_steps.Write(ar);
}

void EISISL2NodeMulticastMacRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 2: ar >> m_id; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2NodeMulticastMacRange::SerializeIn");
    }
    m_steps.Read(ar);
}

// ---- unicast MAC ranges ----

EISISL2NodeUnicastMacRange& EISISL2NodeUnicastMacRange::operator=(const EISISL2NodeUnicastMacRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_steps = o.m_steps;
    }
    return *this;
}

void EISISL2NodeUnicastMacRange::Swap(EISISL2NodeUnicastMacRange& o)
{
    std::swap(m_id, o.m_id);
    m_steps.Swap(o.m_steps);
}

void EISISL2NodeUnicastMacRange::Reset()
{
    EISISL2NodeUnicastMacRange fresh;
    Swap(fresh);
}

void EISISL2NodeUnicastMacRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

bool EISISL2NodeUnicastMacRange::IsUnicastMacRangeComponentId(const EmProto_EComponentId& path)
{
    return IsL2TopologyListPath(path, kListIndex);
}

uint32_t EISISL2NodeUnicastMacRange::GetUnicastMacRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsUnicastMacRangeComponentId(path));
}

bool EISISL2NodeUnicastMacRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2NodeUnicastMacRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id;
    m_steps.Write(ar);
}

void EISISL2NodeUnicastMacRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 2: ar >> m_id; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2NodeUnicastMacRange::SerializeIn");
    }
    m_steps.Read(ar);
}

// ---- multicast IP group ranges ----

EISISL2NodeMulticastIPGroupRange::EISISL2NodeMulticastIPGroupRange(bool ipv6) : m_steps(ipv6), m_isIpv6(ipv6) {}

EISISL2NodeMulticastIPGroupRange& EISISL2NodeMulticastIPGroupRange::operator=(
    const EISISL2NodeMulticastIPGroupRange& o)
{
    if (this != &o) {
        EISISComponentObject::operator=(o);
        m_steps.range = o.m_steps.range;
        m_steps.groupStep = o.m_steps.groupStep;
        m_steps.sourceStep = o.m_steps.sourceStep;
    }
    return *this;
}

void EISISL2NodeMulticastIPGroupRange::Swap(EISISL2NodeMulticastIPGroupRange& o)
{
    std::swap(m_id, o.m_id);
    m_steps.Swap(o.m_steps);
    std::swap(m_isIpv6, o.m_isIpv6);
}

void EISISL2NodeMulticastIPGroupRange::Reset()
{
    EISISL2NodeMulticastIPGroupRange fresh(false);
    Swap(fresh);
}

void EISISL2NodeMulticastIPGroupRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(GetListIndex(), path);
}

bool EISISL2NodeMulticastIPGroupRange::IsIpv4GroupRangeComponentId(const EmProto_EComponentId& path)
{
    return IsL2TopologyListPath(path, kListIndexIPv4);
}

bool EISISL2NodeMulticastIPGroupRange::IsIpv6GroupRangeComponentId(const EmProto_EComponentId& path)
{
    return IsL2TopologyListPath(path, kListIndexIPv6);
}

uint32_t EISISL2NodeMulticastIPGroupRange::GetIpv4GroupRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsIpv4GroupRangeComponentId(path));
}

uint32_t EISISL2NodeMulticastIPGroupRange::GetIpv6GroupRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsIpv6GroupRangeComponentId(path));
}

bool EISISL2NodeMulticastIPGroupRange::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                   EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2NodeMulticastIPGroupRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_id << m_isIpv6;
    m_steps.Write(ar);
}

void EISISL2NodeMulticastIPGroupRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 2: ar >> m_id; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2NodeMulticastIPGroupRange::SerializeIn");
    }
    ar >> m_isIpv6;
    m_steps.Read(ar);
}

// ---- the topology's data ----

EISISL2NetworkTopologyData::EISISL2NetworkTopologyData()
    : EISISNetworkTopologyData(kKindL2),
      m_topologyRanges(this),
      m_multicastMacRanges(this),
      m_unicastMacRanges(this),
      m_ipv4GroupRanges(this),
      m_ipv6GroupRanges(this)
{
    m_topologyIpAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

EISISL2NetworkTopologyData::EISISL2NetworkTopologyData(const EISISL2NetworkTopologyData& o)
    : EISISNetworkTopologyData(o),
      m_topologyRanges(o.m_topologyRanges, this),
      m_multicastMacRanges(o.m_multicastMacRanges, this),
      m_unicastMacRanges(o.m_unicastMacRanges, this),
      m_ipv4GroupRanges(o.m_ipv4GroupRanges, this),
      m_ipv6GroupRanges(o.m_ipv6GroupRanges, this),
      m_auxFlag(o.m_auxFlag),
      m_topologyIpAddress(o.m_topologyIpAddress)
{
    AdoptMaps();
}

void EISISL2NetworkTopologyData::AdoptMaps()
{
    m_topologyRanges.SetParent(this);
    m_multicastMacRanges.SetParent(this);
    m_unicastMacRanges.SetParent(this);
    m_ipv4GroupRanges.SetParent(this);
    m_ipv6GroupRanges.SetParent(this);
}

std::shared_ptr<EISISNetworkTopologyData> EISISL2NetworkTopologyData::Clone() const
{
    return std::make_shared<EISISL2NetworkTopologyData>(*this);
}

void EISISL2NetworkTopologyData::SwapAll(EISISL2NetworkTopologyData& o)
{
    EISISNetworkTopologyData::Swap(o);
    m_topologyRanges.Swap(o.m_topologyRanges);
    m_multicastMacRanges.Swap(o.m_multicastMacRanges);
    m_unicastMacRanges.Swap(o.m_unicastMacRanges);
    m_ipv4GroupRanges.Swap(o.m_ipv4GroupRanges);
    m_ipv6GroupRanges.Swap(o.m_ipv6GroupRanges);
    std::swap(m_auxFlag, o.m_auxFlag);
    m_topologyIpAddress.Swap(o.m_topologyIpAddress);
    AdoptMaps();
    o.AdoptMaps();
}

void EISISL2NetworkTopologyData::Reset()
{
    EISISL2NetworkTopologyData fresh;
    SwapAll(fresh);
}

void EISISL2NetworkTopologyData::SetTopologyIpAddress(const EmProto_EIPAddress& address)
{
    m_topologyIpAddress = address;
    if (address.GetFamily() == 0) m_topologyIpAddress.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
}

uint32_t EISISL2NetworkTopologyData::AddTopologyRange(const EISISL2NodeTopologyRange& range)
{
    return m_topologyRanges.GetIDAt(m_topologyRanges.AddCopy(range));
}

uint32_t EISISL2NetworkTopologyData::AddMulticastMacRange(const EISISL2NodeMulticastMacRange& range)
{
    return m_multicastMacRanges.GetIDAt(m_multicastMacRanges.AddCopy(range));
}

uint32_t EISISL2NetworkTopologyData::AddUnicastMacRange(const EISISL2NodeUnicastMacRange& range)
{
    return m_unicastMacRanges.GetIDAt(m_unicastMacRanges.AddCopy(range));
}

uint32_t EISISL2NetworkTopologyData::AddIpv4GroupRange(const EISISL2NodeMulticastIPGroupRange& range)
{
    return m_ipv4GroupRanges.GetIDAt(m_ipv4GroupRanges.AddCopy(range));
}

uint32_t EISISL2NetworkTopologyData::AddIpv6GroupRange(const EISISL2NodeMulticastIPGroupRange& range)
{
    return m_ipv6GroupRanges.GetIDAt(m_ipv6GroupRanges.AddCopy(range));
}

bool EISISL2NetworkTopologyData::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    if (EISISNetworkTopologyData::ProcessEdit(first, last, ar)) return true;
    if (first == last) return false;
    switch (*first) {
    case kFieldTopologyIpAddress: SetTopologyIpAddress(EmProto_ReadFromArchive<EmProto_EIPAddress>(ar)); return true;
    case kFieldAuxFlag: ar >> m_auxFlag; return true;
    default: return false;
    }
}

void EISISL2NetworkTopologyData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyData::SerializeOut(ar);
    ar << kL2Version << m_topologyIpAddress << m_auxFlag;
    WriteHostName(ar);
    m_topologyRanges.SerializeOut(ar);
    m_multicastMacRanges.SerializeOut(ar);
    m_unicastMacRanges.SerializeOut(ar);
    m_ipv4GroupRanges.SerializeOut(ar);
    m_ipv6GroupRanges.SerializeOut(ar);
    WriteSystemIds(ar);
}

void EISISL2NetworkTopologyData::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    EISISNetworkTopologyData::SerializeIn(ar);
    if (ar.GetSigned() != kL2Version) EMPROTO_SERIALIZE_ERROR("EISISL2NetworkTopologyData::SerializeIn");
    ar >> m_topologyIpAddress >> m_auxFlag;
    ReadHostName(ar);
    m_topologyRanges.SerializeIn(ar);
    m_multicastMacRanges.SerializeIn(ar);
    m_unicastMacRanges.SerializeIn(ar);
    m_ipv4GroupRanges.SerializeIn(ar);
    m_ipv6GroupRanges.SerializeIn(ar);
    ReadSystemIds(ar);
}

// ---- TRILL node data ----

EISISTRILLNetworkTopologyNodeData::EISISTRILLNetworkTopologyNodeData() : EISISNetworkTopologyNodeData(kKindTrill) {}

EISISTRILLNetworkTopologyNodeData::EISISTRILLNetworkTopologyNodeData(const EISISTRILLNetworkTopologyNodeData& o)
    : EISISNetworkTopologyNodeData(o),
      m_nickname(o.m_nickname),
      m_treeRootPriority(o.m_treeRootPriority),
      m_unicastMacRanges(o.m_unicastMacRanges),
      m_multicastMacRanges(o.m_multicastMacRanges),
      m_groupRanges(o.m_groupRanges),
      m_secondGroupRanges(o.m_secondGroupRanges)
{
}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISTRILLNetworkTopologyNodeData::Clone() const
{
    return std::make_shared<EISISTRILLNetworkTopologyNodeData>(*this);
}

uint32_t EISISTRILLNetworkTopologyNodeData::AddUnicastMacRange(const EISISUnicastMacRange& range)
{
    return m_unicastMacRanges.GetIDAt(m_unicastMacRanges.AddCopy(range));
}

uint32_t EISISTRILLNetworkTopologyNodeData::AddMulticastMacRange(const EISISMulticastMacRange& range)
{
    return m_multicastMacRanges.GetIDAt(m_multicastMacRanges.AddCopy(range));
}

uint32_t EISISTRILLNetworkTopologyNodeData::AddGroupRange(const EISISGroupRange& range)
{
    return m_groupRanges.GetIDAt(m_groupRanges.AddCopy(range));
}

uint32_t EISISTRILLNetworkTopologyNodeData::AddSecondGroupRange(const EISISGroupRange& range)
{
    return m_secondGroupRanges.GetIDAt(m_secondGroupRanges.AddCopy(range));
}

// router path, 44, topology, 1, node, list (17 to 20), ID
bool EISISTRILLNetworkTopologyNodeData::IsNodeRangeComponentId(const EmProto_EComponentId& path, uint32_t list)
{
    return EISISComponentPath::Matches(
        path, 9, {{3, EISISNetworkTopologyData::kTopologyList}, {5, EISISNetworkTopologyData::kNodeList}, {7, list}});
}

uint32_t EISISTRILLNetworkTopologyNodeData::GetNodeRangeIdFromComponentId(const EmProto_EComponentId& path,
                                                                         uint32_t list)
{
    return EISISComponentPath::IdIf(path, IsNodeRangeComponentId(path, list));
}

bool EISISTRILLNetworkTopologyNodeData::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                    EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (EISISNetworkTopologyNodeData::ProcessEdit(first, last, ar)) return true;
    if (first == last) return false;
    switch (*first) {
    case kFieldNickname: m_nickname = static_cast<uint16_t>(ar.GetUnsigned()); return true;
    case kFieldTreeRootPriority: ar >> m_treeRootPriority; return true;
    default: return false;
    }
}

void EISISTRILLNetworkTopologyNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyNodeData::SerializeOut(ar);
    ar << kTrillVersion << m_unicastMacRanges << m_multicastMacRanges << m_groupRanges << m_secondGroupRanges
       << m_nickname << m_treeRootPriority;
}

void EISISTRILLNetworkTopologyNodeData::SerializeIn(EmProto_EArchive& ar)
{
    EISISNetworkTopologyNodeData::SerializeIn(ar);
    switch (ar.GetSigned()) {
    case 2: ar >> m_unicastMacRanges >> m_multicastMacRanges >> m_groupRanges >> m_secondGroupRanges; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISNetworkTopologyNodeData::SerializeIn");
    }
    ar >> m_nickname >> m_treeRootPriority;
}
