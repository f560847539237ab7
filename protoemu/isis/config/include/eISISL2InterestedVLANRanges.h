// Interested-VLAN ranges of TRILL topologies (RFC 7176, section 2.3.2): the
// VLANs an RBridge wants frames for, with the spanning-tree root bridges of
// those VLANs and the multicast-router flags. One class for a topology range
// of the emulated router, one for a topology range of a layer-2 grid (with a
// per-node VLAN offset); both embed the same VLAN record.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eMACAddress.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EISISL2TopologyRanges;
class EISISL2TopologyRangesPerNetworkRange;

// A unique-ID map kept as a plain member list: unlike the list components of
// the configuration tree it has no component part of its own, and its items
// convert the generic parent to their owner's class.
template <class T>
class EUniqueIDMapEx : public EmProto_EUniqueIDMap<T, const EmProto_eHal::ConfigComponent2*> {
public:
    using Map = EmProto_EUniqueIDMap<T, const EmProto_eHal::ConfigComponent2*>;

    explicit EUniqueIDMapEx(const EmProto_eHal::ConfigComponent2* parent = nullptr) : Map(parent) {}
    EUniqueIDMapEx(const EUniqueIDMapEx& other, const EmProto_eHal::ConfigComponent2* parent) : Map(other, parent)
    {
    }
    EUniqueIDMapEx& operator=(const EUniqueIDMapEx& other)
    {
        Map::Assign(other);
        return *this;
    }
    ~EUniqueIDMapEx() override = default;

    void SetParent(const EmProto_eHal::ConfigComponent2* parent) override { Map::SetParent(parent); }
};

// The VLAN record both ranges embed: the interested VLANs and their root
// bridges. Every value keeps its rule, archived ones too.
class EISISL2InterestedVLANRangesBase
    : public EISISFieldRows<EISISL2InterestedVLANRangesBase, EISISNoRowBase, kRowArchive | kRowSwap | kRowReset> {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldStartVlan = 1,
        kFieldVlanCount = 2,
        kFieldVlanStep = 3,
        kFieldRootBridgeCount = 4,
        kFieldRootBridgeStart = 5,
    };

    EISISL2InterestedVLANRangesBase() = default;
    EISISL2InterestedVLANRangesBase(const EISISL2InterestedVLANRangesBase& other) = default;
    EISISL2InterestedVLANRangesBase& operator=(const EISISL2InterestedVLANRangesBase& other) = default;

    void Assign(const EISISL2InterestedVLANRangesBase& other) { *this = other; }

    uint32_t GetStartVlan() const { return m_startVlan; }
    uint32_t GetVlanCount() const { return m_vlanCount; }
    uint32_t GetVlanStep() const { return m_vlanStep; }
    uint32_t GetRootBridgeCount() const { return m_rootBridgeCount; }
    const EmProto_EMACAddress& GetRootBridgeStart() const { return m_rootBridgeStart; }
    void SetStartVlan(uint32_t vlan);
    void SetVlanCount(uint32_t count);
    void SetVlanStep(uint32_t step);
    void SetRootBridgeCount(uint32_t count);
    // A group address is refused.
    void SetRootBridgeStart(const EmProto_EMACAddress& mac);

    // Throws std::runtime_error for an ID it does not know.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRangesBase>& Fields();

private:
    uint32_t m_startVlan = 1;
    uint32_t m_vlanCount = 1;
    uint32_t m_vlanStep = 1;
    uint32_t m_rootBridgeCount = 1;
    EmProto_EMACAddress m_rootBridgeStart{"00:AA:00:00:00:01"};
};

// The interested-VLAN range of a topology range of the emulated router.
class EISISL2InterestedVLANRanges
    : public EISISFieldRows<EISISL2InterestedVLANRanges, EISISNoRowBase, kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListIndex = 4;
    static constexpr unsigned kHighestBit = 6;
    enum Bit : unsigned {
        kBitEnabled = 0,
        kBitSpare1 = 1,
        kBitFirstSet = 2,   // announced in the first of the topology's two CLV sets
        kBitSecondSet = 3,  // announced in the second
        kBitM4 = 4,         // IPv4 multicast router attached
        kBitM6 = 5,         // IPv6 multicast router attached
        kBitSpare6 = 6,
    };
    enum Field : uint32_t { kFieldFirstBit = 7, kFieldLastBit = 12, kFieldNickname = 13 };

    EISISL2InterestedVLANRanges() = default;
    // A copy belongs to no topology range until its map gives it one.
    EISISL2InterestedVLANRanges(const EISISL2InterestedVLANRanges& other) { Assign(other); }
    EISISL2InterestedVLANRanges& operator=(const EISISL2InterestedVLANRanges& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~EISISL2InterestedVLANRanges();

    // An archived nickname beyond 16 bits is cut by a copy.
    void Assign(const EISISL2InterestedVLANRanges& other)
    {
        if (&other != this) Fields().Assign(*this, other), SetNickname(m_nickname);
    }

    // Bits 0 to 6; another bit throws std::runtime_error.
    EISISL2InterestedVLANRanges& SetBooleanParamsBit(unsigned bit, bool value);
    bool GetBooleanParamsBit(unsigned bit) const;
    uint32_t GetBooleanParams() const { return m_booleanParams; }
    bool IsEnabled() const { return (m_booleanParams & (1u << kBitEnabled)) != 0; }
    void SetEnabled(bool on) { SetBooleanParamsBit(kBitEnabled, on); }

    uint32_t GetNickname() const { return m_nickname; }
    void SetNickname(uint32_t nickname);

    EISISL2InterestedVLANRangesBase& GetVlanRange() { return m_vlanRange; }
    const EISISL2InterestedVLANRangesBase& GetVlanRange() const { return m_vlanRange; }

    // The topology of the range the list belongs to; 0 without one.
    uint32_t GetTopologyId() const;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISL2TopologyRanges* GetTopologyRange() const { return m_topologyRange; }
    void SetTopologyRange(const EISISL2TopologyRanges* range) { m_topologyRange = range; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsInterestedVLANRangePath(const EmProto_EComponentId& path);
    static uint32_t GetInterestedVLANRangeIdFromPath(const EmProto_EComponentId& path);

    // Fields 7 to 12 set bits 1 to 6, 13 the nickname; the other IDs are
    // the VLAN record's.
    EISISL2InterestedVLANRangesBase& EditsBeyondRows() { return m_vlanRange; }
    static const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRanges>& Fields();

private:
    uint32_t m_localId = 0;
    EISISL2InterestedVLANRangesBase m_vlanRange;
    uint32_t m_booleanParams = (1u << kBitFirstSet) | (1u << kBitSecondSet);
    uint32_t m_nickname = 1;
    const EISISL2TopologyRanges* m_topologyRange = nullptr;  // not owned; set by the owning map
};

// The interested-VLAN range of a layer-2 grid's topology range: every node
// announces it shifted by its node index times the node VLAN step.
class EISISL2InterestedVLANRangesPerNetworkRange
    : public EISISFieldRows<EISISL2InterestedVLANRangesPerNetworkRange, EISISNoRowBase,
                            kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kListIndex = 4;
    static constexpr unsigned kHighestBit = 5;
    enum Bit : unsigned {
        kBitEnabled = 0,
        kBitFirstSet = 1,
        kBitSecondSet = 2,
        kBitM4 = 3,
        kBitM6 = 4,
        kBitSpare5 = 5,
    };
    enum Field : uint32_t { kFieldFirstBit = 7, kFieldLastBit = 12, kFieldNodeVlanStep = 13 };

    EISISL2InterestedVLANRangesPerNetworkRange();
    // A copy belongs to no topology range until its map gives it one.
    EISISL2InterestedVLANRangesPerNetworkRange(const EISISL2InterestedVLANRangesPerNetworkRange& other)
    {
        Fields().Assign(*this, other);
    }
    EISISL2InterestedVLANRangesPerNetworkRange& operator=(const EISISL2InterestedVLANRangesPerNetworkRange& other)
    {
        Assign(other);
        return *this;
    }
    virtual ~EISISL2InterestedVLANRangesPerNetworkRange();

    // The local ID stays; the VLAN record takes the router's root bridge,
    // not the grid's a new range has.
    void Reset()
    {
        Fields().Reset(*this);
        m_vlanRange.Reset();
    }
    void Assign(const EISISL2InterestedVLANRangesPerNetworkRange& other)
    {
        if (&other != this) Fields().Assign(*this, other);
    }

    // Bits 0 to 5; another bit throws std::runtime_error.
    EISISL2InterestedVLANRangesPerNetworkRange& SetBooleanParamsBit(unsigned bit, bool value);
    bool GetBooleanParamsBit(unsigned bit) const;
    uint32_t GetBooleanParams() const { return m_booleanParams; }
    bool IsEnabled() const { return (m_booleanParams & (1u << kBitEnabled)) != 0; }

    uint32_t GetNodeVlanStep() const { return m_nodeVlanStep; }
    void SetNodeVlanStep(uint32_t step);

    EISISL2InterestedVLANRangesBase& GetVlanRange() { return m_vlanRange; }
    const EISISL2InterestedVLANRangesBase& GetVlanRange() const { return m_vlanRange; }

    // The topology of the grid's range the list belongs to; 0 without one.
    uint32_t GetTopologyId() const;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISL2TopologyRangesPerNetworkRange* GetTopologyRange() const { return m_topologyRange; }
    void SetTopologyRange(const EISISL2TopologyRangesPerNetworkRange* range) { m_topologyRange = range; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsGridInterestedVLANRangePath(const EmProto_EComponentId& path);
    static uint32_t GetGridInterestedVLANRangeIdFromPath(const EmProto_EComponentId& path);

    // Fields 7 to 12 set bits 0 to 5, 13 the node VLAN step; the other IDs
    // are the VLAN record's.
    EISISL2InterestedVLANRangesBase& EditsBeyondRows() { return m_vlanRange; }
    static const EmProto_eHal::ConfigFields<EISISL2InterestedVLANRangesPerNetworkRange>& Fields();

private:
    uint32_t m_localId = 0;
    const EISISL2TopologyRangesPerNetworkRange* m_topologyRange = nullptr;  // not owned; set by the owning map
    EISISL2InterestedVLANRangesBase m_vlanRange;
    uint32_t m_booleanParams = (1u << kBitFirstSet) | (1u << kBitSecondSet);
    uint32_t m_nodeVlanStep = 0;
};
