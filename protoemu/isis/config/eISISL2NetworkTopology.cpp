#include "eISISL2NetworkTopology.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISConfigFields.h"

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
    m_vlanRange.SetRootBridgeStart(EmProto_EMACAddress("00:CC:00:00:00:01"));
}

// Version 2 put the nickname in front. A read starts from a new range, so
// the VLAN record keeps the grid's root bridge where the archive has none.
const EmProto_eHal::ConfigFields<EISISL2NodeInterestedVLANRange>& EISISL2NodeInterestedVLANRange::Fields()
{
    using R = EISISL2NodeInterestedVLANRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2NetworkTopologyDataInterestedVLANRanges::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_nickname>("nickname").Setter<&R::SetNickname>().Archived(2).Edit(kFieldNickname),
        F::Member<&R::m_id>("id").StaysOnSwap().Archived(1),
        F::Member<&R::m_booleanParams>("booleanParams")
            .Through(EISISL2BooleanParams::WriteBits<R, &R::m_booleanParams, kHighestBit>,
                     EISISL2BooleanParams::ReadBits<R, &R::m_booleanParams, kHighestBit>)
            .Archived(1),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitEnabled>("enabled").Edit(kFieldFirstBit),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitFirstSet>("firstSet").Edit(8),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSecondSet>("secondSet").Edit(9),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM4>("m4").Edit(10),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitM6>("m6").Edit(11),
        F::View<&R::GetBooleanParamsBit, &R::SetBooleanParamsBit, kBitSpare5>("spare5").Edit(kFieldLastBit),
        F::Member<&R::m_vlanRange>("vlanRange").Archived(1),
        F::Member<&R::m_vlanIncrementPerNode>("vlanIncrementPerNode")
            .Setter<&R::SetVlanIncrementPerNode>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldIncrement),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

// ---- topology ranges ----

namespace {

// An edit hands the value's low 16 bits to the topology values' rule.
template <void (EISISL2TopologyRangeValues::*Set)(uint32_t)>
void SetLow16(EISISL2TopologyRangeValues& values, uint32_t value)
{
    (values.*Set)(value & 0xFFFF);
}

}  // namespace

EISISL2NodeTopologyRange::EISISL2NodeTopologyRange() : m_interestedVlanRanges(this) {}

// Version 3 put the ID in front of the interested-VLAN ranges, which
// version 2 put in front of the values.
const EmProto_eHal::ConfigFields<EISISL2NodeTopologyRange>& EISISL2NodeTopologyRange::Fields()
{
    using R = EISISL2NodeTopologyRange;
    using V = EISISL2TopologyRangeValues;
    using F = EmProto_eHal::ConfigRows<R>;
    using EISISConfigFields::ReadOwnedList;
    using EISISConfigFields::WriteOwnedList;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2NetworkTopologyDataL2TopologyRanges::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISL2TopologyRangesPerNewtworkRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_id>("id").Archived(3),
        F::Member<&R::m_interestedVlanRanges>("interestedVlanRanges")
            .Through(WriteOwnedList<R, &R::m_interestedVlanRanges>, ReadOwnedList<R, &R::m_interestedVlanRanges>)
            .Archived(2),
        F::Member<&R::m_values>("values").Archived(1),
        F::Inner<&R::m_values, &V::enabled, &V::SetEnabled>("enabled").Edit(1),
        F::Inner<&R::m_values, &V::topologyId, SetLow16<&V::SetTopologyId>>("vlanId").Edit(2),
        F::Inner<&R::m_values, &V::count, SetLow16<&V::SetCount>>("vlanCount").Edit(3),
        F::Inner<&R::m_values, &V::value5, SetLow16<&V::SetValue5>>("value5").Edit(5),
        F::Inner<&R::m_values, &V::value6, SetLow16<&V::SetValue6>>("value6").Edit(6),
        F::Inner<&R::m_values, &V::value7, SetLow16<&V::SetValue7>>("value7").Edit(7),
        F::Inner<&R::m_values, &V::value8, SetLow16<&V::SetValue8>>("value8").Edit(8),
        F::Inner<&R::m_values, &V::value9, SetLow16<&V::SetValue9>>("value9").Edit(9),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

// ---- the node ranges of the router's kinds ----

namespace {

// Version 2 put the ID in front of the range and its steps.
template <class R>
constexpr EmProto_eHal::ConfigClass NodeRangeClass(const char* reader)
{
    return {.readFunction = reader, .version = R::kVersion, .resetBeforeRead = true};
}

}  // namespace

const EmProto_eHal::ConfigFields<EISISL2NodeMulticastMacRange>& EISISL2NodeMulticastMacRange::Fields()
{
    using R = EISISL2NodeMulticastMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = NodeRangeClass<R>("EISISL2NodeMulticastMacRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_id>("id").Archived(2),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

const EmProto_eHal::ConfigFields<EISISL2NodeUnicastMacRange>& EISISL2NodeUnicastMacRange::Fields()
{
    using R = EISISL2NodeUnicastMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = NodeRangeClass<R>("EISISL2NodeUnicastMacRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_id>("id").Archived(2),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

EISISL2NodeMulticastIPGroupRange::EISISL2NodeMulticastIPGroupRange(bool ipv6) : m_steps(ipv6), m_isIpv6(ipv6) {}

// The family is archived after the ID; a read starts from an IPv4 range.
const EmProto_eHal::ConfigFields<EISISL2NodeMulticastIPGroupRange>& EISISL2NodeMulticastIPGroupRange::Fields()
{
    using R = EISISL2NodeMulticastIPGroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        NodeRangeClass<R>("EISISL2NodeMulticastIPGroupRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_id>("id").Archived(2),
        F::Member<&R::m_isIpv6>("ipv6").Archived(1),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

// ---- the topology's data ----

EISISL2NetworkTopologyData::EISISL2NetworkTopologyData()
    : EISISTopologyDataKind(kKindL2),
      m_topologyRanges(this),
      m_multicastMacRanges(this),
      m_unicastMacRanges(this),
      m_ipv4GroupRanges(this),
      m_ipv6GroupRanges(this)
{
    m_topologyIpAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

EISISL2NetworkTopologyData::EISISL2NetworkTopologyData(const EISISL2NetworkTopologyData& o)
    : EISISTopologyDataKind(o),
      m_topologyRanges(o.m_topologyRanges, this),
      m_multicastMacRanges(o.m_multicastMacRanges, this),
      m_unicastMacRanges(o.m_unicastMacRanges, this),
      m_ipv4GroupRanges(o.m_ipv4GroupRanges, this),
      m_ipv6GroupRanges(o.m_ipv6GroupRanges, this),
      m_auxFlag(o.m_auxFlag),
      m_topologyIpAddress(o.m_topologyIpAddress)
{
    AdoptLists();
}

void EISISL2NetworkTopologyData::AdoptLists()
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

// The host-name settings and the system-ID start and step are the base's
// members, archived around this kind's own.
const EmProto_eHal::ConfigFields<EISISL2NetworkTopologyData>& EISISL2NetworkTopologyData::Fields()
{
    using R = EISISL2NetworkTopologyData;
    using B = EISISNetworkTopologyData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2NetworkTopologyData::SerializeIn",
        .version = kL2Version,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_topologyIpAddress>("topologyIpAddress")
            .Setter<&R::SetTopologyIpAddress>()
            .Archived(1)
            .Edit(kFieldTopologyIpAddress),
        F::Member<&R::m_auxFlag>("auxFlag").Archived(1).Edit(kFieldAuxFlag),
        F::View<&B::GetHostNameEnabled, &B::SetHostNameEnabled>("hostNameEnabled").Archived(1),
        F::View<&B::GetHostName, &B::SetHostName>("hostName").Archived(1),
        F::Member<&R::m_topologyRanges>("topologyRanges").Archived(1),
        F::Member<&R::m_multicastMacRanges>("multicastMacRanges").Archived(1),
        F::Member<&R::m_unicastMacRanges>("unicastMacRanges").Archived(1),
        F::Member<&R::m_ipv4GroupRanges>("ipv4GroupRanges").Archived(1),
        F::Member<&R::m_ipv6GroupRanges>("ipv6GroupRanges").Archived(1),
        F::View<&B::GetStartSystemId, &B::SetStartSystemId>("startSystemId").Archived(1),
        F::View<&B::GetSystemIdIncrement, &B::StoreSystemIdIncrement>("systemIdIncrement").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- TRILL node data ----

EISISTRILLNetworkTopologyNodeData::EISISTRILLNetworkTopologyNodeData() : EISISTopologyDataKind(kKindTrill) {}

EISISTRILLNetworkTopologyNodeData::EISISTRILLNetworkTopologyNodeData(const EISISTRILLNetworkTopologyNodeData& o)
    : EISISTopologyDataKind(o),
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

// Version 2 put the ranges in front.
const EmProto_eHal::ConfigFields<EISISTRILLNetworkTopologyNodeData>& EISISTRILLNetworkTopologyNodeData::Fields()
{
    using R = EISISTRILLNetworkTopologyNodeData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISNetworkTopologyNodeData::SerializeIn",
        .version = kTrillVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_unicastMacRanges>("unicastMacRanges").Archived(2),
        F::Member<&R::m_multicastMacRanges>("multicastMacRanges").Archived(2),
        F::Member<&R::m_groupRanges>("groupRanges").Archived(2),
        F::Member<&R::m_secondGroupRanges>("secondGroupRanges").Archived(2),
        F::Member<&R::m_nickname>("nickname").Archived(1).Edit(kFieldNickname),
        F::Member<&R::m_treeRootPriority>("treeRootPriority").Archived(1).Edit(kFieldTreeRootPriority),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
