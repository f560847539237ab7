// The layer-2 (TRILL) flavour of a simulated network topology (RFC 6325;
// RFC 7176): the ranges every simulated node of the topology advertises,
// each with a step per node that moves node n's start addresses n steps on.
#pragma once

#include <cstdint>

#include "eIPAddress.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISComponentObject.h"
#include "eISISGroupRange.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2NodeRangeSteps.h"
#include "eISISL2RangeValues.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eMACAddress.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EISISL2NetworkTopologyData;
class EISISL2NodeTopologyRange;

// The interested VLANs (RFC 7176, section 2.3.2) of a topology range; node n
// starts its VLANs n increments after the start VLAN.
class EISISL2NodeInterestedVLANRange
    : public EISISFieldRows<EISISL2NodeInterestedVLANRange, EISISComponentObject<EISISL2NodeTopologyRange>,
                            kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 4;
    static constexpr unsigned kHighestBit = 5;
    static constexpr uint32_t kMaxIncrement = 4095;
    static constexpr uint32_t kMaxNickname = 0xFFFF;
    enum Bit : unsigned {
        kBitEnabled = 0,    // the range is advertised
        kBitFirstSet = 1,   // in the first set of router capability CLVs
        kBitSecondSet = 2,  // in the second set
        kBitM4 = 3,         // IPv4 multicast router attached
        kBitM6 = 4,         // IPv6 multicast router attached
        kBitSpare5 = 5,
    };
    enum Field : uint32_t { kFieldFirstBit = 7, kFieldLastBit = 12, kFieldIncrement = 13, kFieldNickname = 14 };

    EISISL2NodeInterestedVLANRange();
    EISISL2NodeInterestedVLANRange(const EISISL2NodeInterestedVLANRange& other) = default;
    EISISL2NodeInterestedVLANRange& operator=(const EISISL2NodeInterestedVLANRange& other) = default;
    virtual ~EISISL2NodeInterestedVLANRange() = default;

    // The ID stays; the VLAN record takes the router's root bridge, not
    // the grid's a new range has.
    void Reset()
    {
        Fields().Reset(*this);
        m_vlanRange.Reset();
    }

    void SetBooleanParamsBit(unsigned bit, bool value);
    bool GetBooleanParamsBit(unsigned bit) const;
    uint32_t GetBooleanParams() const { return m_booleanParams; }
    uint32_t GetVlanIncrementPerNode() const { return m_vlanIncrementPerNode; }
    void SetVlanIncrementPerNode(uint32_t increment);
    uint32_t GetNickname() const { return m_nickname; }
    void SetNickname(uint32_t nickname);
    EISISL2InterestedVLANRangesBase& GetVlanRange() { return m_vlanRange; }
    const EISISL2InterestedVLANRangesBase& GetVlanRange() const { return m_vlanRange; }
    // The owning topology range's VLAN ID, 0 without one.
    uint16_t GetParentVlanId() const;

    void GetComponentId(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsInterestedVlanRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetInterestedVlanRangeIdFromComponentId(const EmProto_EComponentId& path);

    // Fields 7 to 12 set bits 0 to 5, 13 the per-node increment, 14 the
    // nickname; the other IDs are the VLAN record's.
    EISISL2InterestedVLANRangesBase& EditsBeyondRows() { return m_vlanRange; }

    static const EmProto_eHal::ConfigFields<EISISL2NodeInterestedVLANRange>& Fields();

private:
    EISISL2InterestedVLANRangesBase m_vlanRange;
    uint32_t m_booleanParams = (1u << kBitFirstSet) | (1u << kBitSecondSet);
    uint32_t m_vlanIncrementPerNode = 0;
    uint32_t m_nickname = 1;
};

using EISISL2NodeInterestedVLANRangeMap =
    EmProto_EUniqueIDMap<EISISL2NodeInterestedVLANRange, const EISISL2NodeTopologyRange*>;

// A run of VLANs (or a topology) the simulated nodes advertise.
class EISISL2NodeTopologyRange
    : public EISISFieldRows<EISISL2NodeTopologyRange, EISISComponentObject<EISISL2NetworkTopologyData>,
                            kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListIndex = 9;

    EISISL2NodeTopologyRange();
    // The interested-VLAN ranges of a copy are its own.
    EISISL2NodeTopologyRange(const EISISL2NodeTopologyRange& other)
        : EISISFieldRows(other), m_interestedVlanRanges(this)
    {
        Fields().Assign(*this, other);
    }
    EISISL2NodeTopologyRange& operator=(const EISISL2NodeTopologyRange& other)
    {
        if (this != &other) EISISComponentObject::operator=(other), Fields().Assign(*this, other);
        return *this;
    }
    virtual ~EISISL2NodeTopologyRange() = default;

    // The maps take their owners' values along with the items through a
    // swap: each owner takes its own back.
    void AdoptLists() { m_interestedVlanRanges.SetParent(this); }

    bool IsEnabled() const { return m_values.enabled; }
    uint16_t GetVlanId() const { return m_values.topologyId; }
    // As field edit 2.
    void SetVlanId(uint32_t value) { m_values.SetTopologyId(value & 0xFFFF); }
    uint16_t GetVlanCount() const { return m_values.count; }
    uint16_t GetValue5() const { return m_values.value5; }
    uint16_t GetValue6() const { return m_values.value6; }
    uint16_t GetValue7() const { return m_values.value7; }
    uint16_t GetValue8() const { return m_values.value8; }
    uint16_t GetValue9() const { return m_values.value9; }

    EISISL2NodeInterestedVLANRangeMap& GetInterestedVlanRanges() { return m_interestedVlanRanges; }
    const EISISL2NodeInterestedVLANRangeMap& GetInterestedVlanRanges() const { return m_interestedVlanRanges; }
    uint32_t AddInterestedVlanRange(const EISISL2NodeInterestedVLANRange& range);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsTopologyRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetTopologyRangeIdFromComponentId(const EmProto_EComponentId& path);

    // An edit's low 16 bits go to the topology values; an ID outside 1, 2,
    // 3 and 5 to 9 ends with the "Unknown ID" serialise error.
    static const EmProto_eHal::ConfigFields<EISISL2NodeTopologyRange>& Fields();

private:
    EISISL2NodeInterestedVLANRangeMap m_interestedVlanRanges;  // parent: this range
    EISISL2TopologyRangeValues m_values;
};

// A multicast MAC range of the router's kind with a group and a source step
// per node.
class EISISL2NodeMulticastMacRange
    : public EISISFieldRows<EISISL2NodeMulticastMacRange, EISISComponentObject<EISISL2NetworkTopologyData>,
                            kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 11;

    EISISL2NodeMulticastMacRange() = default;
    EISISL2NodeMulticastMacRange(const EISISL2NodeMulticastMacRange& other) = default;
    EISISL2NodeMulticastMacRange& operator=(const EISISL2NodeMulticastMacRange& other) = default;


    EISISMulticastMacRange& GetRange() { return m_steps.range; }
    const EISISMulticastMacRange& GetRange() const { return m_steps.range; }
    const EmProto_EMACAddress& GetGroupMacStepPerNode() const { return m_steps.groupStep; }
    void SetGroupMacStepPerNode(const EmProto_EMACAddress& step) { m_steps.groupStep = step; }
    const EmProto_EMACAddress& GetSourceMacStepPerNode() const { return m_steps.sourceStep; }
    void SetSourceMacStepPerNode(const EmProto_EMACAddress& step) { m_steps.sourceStep = step; }
    // The range as node n advertises it.
    void RangeForNode(uint32_t n, EISISMulticastMacRange& out) const { m_steps.ForNode(n, out); }

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsMulticastMacRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetMulticastMacRangeIdFromComponentId(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2MulticastMacSteps& EditsBeyondRows() { return m_steps; }

    static const EmProto_eHal::ConfigFields<EISISL2NodeMulticastMacRange>& Fields();

private:
    EISISL2MulticastMacSteps m_steps;
};

// A unicast MAC range of the router's kind with a step per node.
class EISISL2NodeUnicastMacRange
    : public EISISFieldRows<EISISL2NodeUnicastMacRange, EISISComponentObject<EISISL2NetworkTopologyData>,
                            kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 10;

    EISISL2NodeUnicastMacRange() = default;
    EISISL2NodeUnicastMacRange(const EISISL2NodeUnicastMacRange& other) = default;
    EISISL2NodeUnicastMacRange& operator=(const EISISL2NodeUnicastMacRange& other) = default;


    EISISUnicastMacRange& GetRange() { return m_steps.range; }
    const EISISUnicastMacRange& GetRange() const { return m_steps.range; }
    const EmProto_EMACAddress& GetMacStepPerNode() const { return m_steps.macStep; }
    void SetMacStepPerNode(const EmProto_EMACAddress& step) { m_steps.macStep = step; }
    void RangeForNode(uint32_t n, EISISUnicastMacRange& out) const { m_steps.ForNode(n, out); }

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsUnicastMacRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetUnicastMacRangeIdFromComponentId(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2UnicastMacSteps& EditsBeyondRows() { return m_steps; }

    static const EmProto_eHal::ConfigFields<EISISL2NodeUnicastMacRange>& Fields();

private:
    EISISL2UnicastMacSteps m_steps;
};

// A multicast IP group range of the router's kind with a group and a
// source step per node; its family decides its list (12 IPv4, 13 IPv6).
class EISISL2NodeMulticastIPGroupRange
    : public EISISFieldRows<EISISL2NodeMulticastIPGroupRange, EISISComponentObject<EISISL2NetworkTopologyData>,
                            kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndexIPv4 = 12;
    static constexpr uint32_t kListIndexIPv6 = 13;

    explicit EISISL2NodeMulticastIPGroupRange(bool ipv6 = false);
    EISISL2NodeMulticastIPGroupRange(const EISISL2NodeMulticastIPGroupRange& other) = default;
    // The family stays: the range keeps its list.
    EISISL2NodeMulticastIPGroupRange& operator=(const EISISL2NodeMulticastIPGroupRange& other)
    {
        if (this != &other) EISISComponentObject::operator=(other), m_steps = other.m_steps;
        return *this;
    }


    bool IsIpv6() const { return m_isIpv6; }
    EISISGroupRange& GetRange() { return m_steps.range; }
    const EISISGroupRange& GetRange() const { return m_steps.range; }
    const EmProto_EIPAddress& GetGroupAddressStepPerNode() const { return m_steps.groupStep; }
    void SetGroupAddressStepPerNode(const EmProto_EIPAddress& step) { m_steps.groupStep = step; }
    const EmProto_EIPAddress& GetSourceAddressStepPerNode() const { return m_steps.sourceStep; }
    void SetSourceAddressStepPerNode(const EmProto_EIPAddress& step) { m_steps.sourceStep = step; }
    void RangeForNode(uint32_t n, EISISGroupRange& out) const { m_steps.ForNode(n, out); }

    uint32_t GetListIndex() const { return m_isIpv6 ? kListIndexIPv6 : kListIndexIPv4; }
    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsIpv4GroupRangeComponentId(const EmProto_EComponentId& path);
    static bool IsIpv6GroupRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetIpv4GroupRangeIdFromComponentId(const EmProto_EComponentId& path);
    static uint32_t GetIpv6GroupRangeIdFromComponentId(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2GroupSteps& EditsBeyondRows() { return m_steps; }

    static const EmProto_eHal::ConfigFields<EISISL2NodeMulticastIPGroupRange>& Fields();

private:
    EISISL2GroupSteps m_steps;
    bool m_isIpv6;
};

// ---- the topology's and the nodes' data ----

template <class Range>
using EISISL2NodeRangeMap = EmProto_EUniqueIDMap<Range, const EISISL2NetworkTopologyData*>;

class EISISL2NetworkTopologyData
    : public EISISTopologyDataKind<EISISL2NetworkTopologyData, EISISNetworkTopologyData> {
public:
    static constexpr int kL2Version = 1;
    static constexpr bool kAdoptsLists = true;
    enum L2Field : uint32_t { kFieldTopologyIpAddress = 7, kFieldAuxFlag = 8 };

    EISISL2NetworkTopologyData();
    EISISL2NetworkTopologyData(const EISISL2NetworkTopologyData& other);
    ~EISISL2NetworkTopologyData() override = default;

    std::shared_ptr<EISISNetworkTopologyData> Clone() const override;
    // This kind's part, after the base's: fields 7 and 8.
    static const EmProto_eHal::ConfigFields<EISISL2NetworkTopologyData>& Fields();

    // The ranges' swap and reset: every member of this class and the base's.
    void SwapAll(EISISL2NetworkTopologyData& other)
    {
        EISISNetworkTopologyData::Swap(other);
        Fields().Swap(*this, other);
        AdoptLists();
        other.AdoptLists();
    }

    const EmProto_EIPAddress& GetTopologyIpAddress() const { return m_topologyIpAddress; }
    // An address without a family is taken as IPv4.
    void SetTopologyIpAddress(const EmProto_EIPAddress& address);
    bool GetAuxFlag() const { return m_auxFlag; }
    void SetAuxFlag(bool on) { m_auxFlag = on; }

    EISISL2NodeRangeMap<EISISL2NodeTopologyRange>& GetTopologyRanges() { return m_topologyRanges; }
    const EISISL2NodeRangeMap<EISISL2NodeTopologyRange>& GetTopologyRanges() const { return m_topologyRanges; }
    EISISL2NodeRangeMap<EISISL2NodeMulticastMacRange>& GetMulticastMacRanges() { return m_multicastMacRanges; }
    const EISISL2NodeRangeMap<EISISL2NodeMulticastMacRange>& GetMulticastMacRanges() const
    {
        return m_multicastMacRanges;
    }
    EISISL2NodeRangeMap<EISISL2NodeUnicastMacRange>& GetUnicastMacRanges() { return m_unicastMacRanges; }
    const EISISL2NodeRangeMap<EISISL2NodeUnicastMacRange>& GetUnicastMacRanges() const { return m_unicastMacRanges; }
    EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange>& GetIpv4GroupRanges() { return m_ipv4GroupRanges; }
    const EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange>& GetIpv4GroupRanges() const
    {
        return m_ipv4GroupRanges;
    }
    EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange>& GetIpv6GroupRanges() { return m_ipv6GroupRanges; }
    const EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange>& GetIpv6GroupRanges() const
    {
        return m_ipv6GroupRanges;
    }
    // Each inserts a copy under the next free ID and returns that ID, 0 when
    // none was added.
    uint32_t AddTopologyRange(const EISISL2NodeTopologyRange& range);
    uint32_t AddMulticastMacRange(const EISISL2NodeMulticastMacRange& range);
    uint32_t AddUnicastMacRange(const EISISL2NodeUnicastMacRange& range);
    uint32_t AddIpv4GroupRange(const EISISL2NodeMulticastIPGroupRange& range);
    uint32_t AddIpv6GroupRange(const EISISL2NodeMulticastIPGroupRange& range);

private:
    friend class EISISTopologyDataKind<EISISL2NetworkTopologyData, EISISNetworkTopologyData>;
    void AdoptLists();

    EISISL2NodeRangeMap<EISISL2NodeTopologyRange> m_topologyRanges;              // list 9
    EISISL2NodeRangeMap<EISISL2NodeMulticastMacRange> m_multicastMacRanges;      // list 11
    EISISL2NodeRangeMap<EISISL2NodeUnicastMacRange> m_unicastMacRanges;          // list 10
    EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange> m_ipv4GroupRanges;     // list 12
    EISISL2NodeRangeMap<EISISL2NodeMulticastIPGroupRange> m_ipv6GroupRanges;     // list 13
    bool m_auxFlag = false;
    EmProto_EIPAddress m_topologyIpAddress;
};

// A simulated TRILL RBridge: its nickname (RFC 7176, section 2.3.2) and its
// own MAC and group ranges of the router's kinds (lists 17 to 20).
class EISISTRILLNetworkTopologyNodeData
    : public EISISTopologyDataKind<EISISTRILLNetworkTopologyNodeData, EISISNetworkTopologyNodeData> {
public:
    static constexpr int kTrillVersion = 2;
    static constexpr uint32_t kUnicastMacList = 17;
    static constexpr uint32_t kMulticastMacList = 18;
    static constexpr uint32_t kGroupList = 19;
    static constexpr uint32_t kSecondGroupList = 20;
    enum TrillField : uint32_t { kFieldNickname = 2, kFieldTreeRootPriority = 3 };

    EISISTRILLNetworkTopologyNodeData();
    EISISTRILLNetworkTopologyNodeData(const EISISTRILLNetworkTopologyNodeData& other);
    ~EISISTRILLNetworkTopologyNodeData() override = default;

    std::shared_ptr<EISISNetworkTopologyNodeData> Clone() const override;
    // This kind's part, after the base's: fields 2 and 3.
    static const EmProto_eHal::ConfigFields<EISISTRILLNetworkTopologyNodeData>& Fields();

    uint16_t GetNickname() const { return m_nickname; }
    void SetNickname(uint16_t nickname) { m_nickname = nickname; }
    uint16_t GetTreeRootPriority() const { return m_treeRootPriority; }
    void SetTreeRootPriority(uint16_t priority) { m_treeRootPriority = priority; }

    EmProto_eHal::EUniqueIDMapComponent2<EISISUnicastMacRange>& GetUnicastMacRanges() { return m_unicastMacRanges; }
    EmProto_eHal::EUniqueIDMapComponent2<EISISMulticastMacRange>& GetMulticastMacRanges()
    {
        return m_multicastMacRanges;
    }
    EmProto_eHal::EUniqueIDMapComponent2<EISISGroupRange>& GetGroupRanges() { return m_groupRanges; }
    EmProto_eHal::EUniqueIDMapComponent2<EISISGroupRange>& GetSecondGroupRanges() { return m_secondGroupRanges; }
    uint32_t AddUnicastMacRange(const EISISUnicastMacRange& range);
    uint32_t AddMulticastMacRange(const EISISMulticastMacRange& range);
    uint32_t AddGroupRange(const EISISGroupRange& range);
    uint32_t AddSecondGroupRange(const EISISGroupRange& range);

    // Node path, list code (17 to 20) and item ID.
    static bool IsNodeRangeComponentId(const EmProto_EComponentId& path, uint32_t list);
    static uint32_t GetNodeRangeIdFromComponentId(const EmProto_EComponentId& path, uint32_t list);

private:
    uint16_t m_nickname = 1;
    uint16_t m_treeRootPriority = 1;
    EmProto_eHal::EUniqueIDMapComponent2<EISISUnicastMacRange> m_unicastMacRanges;
    EmProto_eHal::EUniqueIDMapComponent2<EISISMulticastMacRange> m_multicastMacRanges;
    EmProto_eHal::EUniqueIDMapComponent2<EISISGroupRange> m_groupRanges;
    EmProto_eHal::EUniqueIDMapComponent2<EISISGroupRange> m_secondGroupRanges;
};
