// TRILL topologies (RFC 7176, section 2.3; multi-topology TRILL): a run of
// topology IDs the emulated router announces with its nicknames, its
// distribution-tree settings and its interested VLANs, and the same for
// every node of a layer-2 grid, whose nicknames are computed per node.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2RangeValues.h"

class EmProto_EArchive;
class EISISRouter;
class EISISL2Grid;

// One nickname with its priorities (Nickname sub-TLV, RFC 7176 section
// 2.3.2).
class EISISNicknameList : public EISISFieldRows<EISISNicknameList, EISISNoRowBase, kRowArchive> {
public:
    static constexpr int kVersion = 1;
    // 0xFFC0 to 0xFFFF are reserved (RFC 6325, section 3.7).
    static constexpr uint32_t kMaxValidNickname = 0xFFBF;

    explicit EISISNicknameList(bool reservedLimit = false)
        : m_priority(reservedLimit ? 192 : 255), m_reservedLimit(reservedLimit)
    {
    }
    EISISNicknameList(uint32_t nickname, uint32_t priority, uint32_t treeRootPriority)
    {
        SetNickname(nickname);
        SetPriority(priority);
        SetTreeRootPriority(treeRootPriority);
    }

    uint16_t GetNickname() const { return m_nickname; }
    uint16_t GetPriority() const { return m_priority; }
    uint16_t GetTreeRootPriority() const { return m_treeRootPriority; }
    bool HasReservedLimit() const { return m_reservedLimit; }
    void SetNickname(uint32_t nickname);
    // Priorities below 128 would mean "not configured" (RFC 6325, 3.7.3).
    void SetPriority(uint32_t priority);
    void SetTreeRootPriority(uint32_t priority);
    bool IsValid() const { return m_nickname >= 1 && m_nickname <= kMaxValidNickname; }

    bool operator==(const EISISNicknameList& o) const
    {
        return m_nickname == o.m_nickname && m_priority == o.m_priority && m_treeRootPriority == o.m_treeRootPriority;
    }

    static const EmProto_eHal::ConfigFields<EISISNicknameList>& Fields();

private:
    uint16_t m_nickname = 1;
    uint16_t m_priority = 255;
    uint16_t m_treeRootPriority = 1;
    bool m_reservedLimit = false;
};

using EISISNicknames = std::vector<EISISNicknameList>;
using EISISL2InterestedVLANRangesMap = EUniqueIDMapEx<EISISL2InterestedVLANRanges>;
using EISISL2GridInterestedVLANRangesMap = EUniqueIDMapEx<EISISL2InterestedVLANRangesPerNetworkRange>;

// Topology ranges of the emulated router.
class EISISL2TopologyRanges
    : public EISISFieldRows<EISISL2TopologyRanges, EmProto_eHal::ConfigComponent2, kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListIndex = 61;
    enum Field : uint32_t {
        kFieldTopologyId = 1,
        kFieldTopologyCount = 2,
        kFieldTopologyStep = 3,
        kFieldTreeCount = 5,
        kFieldNicknameText = 6,
        kFieldStartFtag = 7,
        kFieldFtagEnabled = 8,
        kFieldNicknameList = 9,
    };

    explicit EISISL2TopologyRanges(uint32_t topologyId = 1);
    // A copy belongs to no router until its map gives it one; its
    // interested-VLAN ranges are its own.
    EISISL2TopologyRanges(const EISISL2TopologyRanges& other) : EISISFieldRows(other), m_interestedVlanRanges(this)
    {
        Fields().Assign(*this, other);
    }
    EISISL2TopologyRanges& operator=(const EISISL2TopologyRanges& other) { return Assign(other); }
    ~EISISL2TopologyRanges() override;

    EISISL2TopologyRanges& Assign(const EISISL2TopologyRanges& other)
    {
        if (&other != this) Fields().Assign(*this, other);
        return *this;
    }
    // The maps take their owners' values along with the items through a
    // swap: each owner takes its own back.
    void AdoptLists() { m_interestedVlanRanges.SetParent(this); }

    // The base topology (0) is always announced: it cannot be disabled.
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    bool WasEnabled() const { return m_previousEnabled; }
    uint32_t GetTopologyId() const { return m_topologyId; }
    void SetTopologyId(uint32_t id);
    uint32_t GetTopologyCount() const { return m_topologyCount; }
    void SetTopologyCount(uint32_t count);
    uint32_t GetTopologyStep() const { return m_topologyStep; }
    void SetTopologyStep(uint32_t step);
    uint32_t GetTreeCount() const { return m_treeCount; }
    void SetTreeCount(uint32_t count);
    uint32_t GetStartFtag() const { return m_startFtag; }
    void SetStartFtag(uint32_t ftag);
    bool IsFtagEnabled() const { return m_ftagEnabled; }
    void SetFtagEnabled(bool on) { m_ftagEnabled = on; }
    const EISISNicknames& GetNicknames() const { return m_nicknames; }
    // "nickname,priority,tree-root priority" entries separated by ";"; an
    // entry of three zeros (an empty one included) cancels the whole edit.
    void SetNicknamesFromText(const std::string& text);
    void SetNicknamesFromList(const EISISNicknames& entries);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    EISISL2InterestedVLANRangesMap& GetInterestedVlanRanges() { return m_interestedVlanRanges; }
    const EISISL2InterestedVLANRangesMap& GetInterestedVlanRanges() const { return m_interestedVlanRanges; }
    uint32_t AddInterestedVlanRange(const EISISL2InterestedVLANRanges& range);
    // The i-th range in ascending ID order, null past the end.
    const EISISL2InterestedVLANRanges* GetInterestedVlanRangeAt(unsigned i) const;

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsTopologyRangePath(const EmProto_EComponentId& path);
    static uint32_t GetTopologyRangeIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISL2TopologyRanges>& Fields();

private:
    static void WriteTopologyId(const EISISL2TopologyRanges& r, EmProto_EArchive& ar) { ar << r.m_topologyId; }
    static void ReadTopologyId(EISISL2TopologyRanges& r, EmProto_EArchive& ar);

    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
    uint32_t m_localId = 0;
    bool m_previousEnabled = false;
    EISISL2InterestedVLANRangesMap m_interestedVlanRanges;  // parent: this range
    EISISNicknames m_nicknames;
    uint16_t m_topologyId;
    uint16_t m_topologyCount = 1;
    uint16_t m_topologyStep = 1;
    uint16_t m_startFtag = 1;
    uint16_t m_treeCount = 2;
    bool m_ftagEnabled = true;
    bool m_enabled;
};

// Topology ranges of every node of a layer-2 grid.
class EISISL2TopologyRangesPerNetworkRange
    : public EISISFieldRows<EISISL2TopologyRangesPerNetworkRange, EmProto_eHal::ConfigComponent2,
                            kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListIndex = 24;
    static constexpr uint32_t kMaxNicknamesPerNode = EISISL2TopologyRangeValues::kMaxValue6;
    enum Field : uint32_t {
        kFieldEnabled = 1,
        kFieldTopologyId = 2,
        kFieldTopologyCount = 3,
        kFieldStartNickname = 5,
        kFieldNicknamesPerNode = 6,
        kFieldNicknameStep = 7,
        kFieldNicknamePriority = 8,
        kFieldTreeCount = 9,
    };

    EISISL2TopologyRangesPerNetworkRange();
    // A copy belongs to no grid until its map gives it one; its
    // interested-VLAN ranges are its own.
    EISISL2TopologyRangesPerNetworkRange(const EISISL2TopologyRangesPerNetworkRange& other)
        : EISISFieldRows(other), m_interestedVlanRanges(this)
    {
        Fields().Assign(*this, other);
    }
    EISISL2TopologyRangesPerNetworkRange& operator=(const EISISL2TopologyRangesPerNetworkRange& o) { return Assign(o); }
    ~EISISL2TopologyRangesPerNetworkRange() override;

    EISISL2TopologyRangesPerNetworkRange& Assign(const EISISL2TopologyRangesPerNetworkRange& other)
    {
        if (&other != this) Fields().Assign(*this, other);
        return *this;
    }
    // The maps take their owners' values along with the items through a
    // swap: each owner takes its own back.
    void AdoptLists() { m_interestedVlanRanges.SetParent(this); }

    bool IsEnabled() const { return m_values.enabled; }
    void SetEnabled(bool on) { m_values.SetEnabled(on); }
    uint32_t GetTopologyId() const { return m_values.topologyId; }
    void SetTopologyId(uint32_t id) { m_values.SetTopologyId(id); }
    uint32_t GetTopologyCount() const { return m_values.count; }
    void SetTopologyCount(uint32_t count) { m_values.SetCount(count); }
    uint32_t GetStartNickname() const { return m_values.value5; }
    void SetStartNickname(uint32_t nickname) { m_values.SetValue5(nickname); }
    uint32_t GetNicknamesPerNode() const { return m_values.value6; }
    void SetNicknamesPerNode(uint32_t count) { m_values.SetValue6(count); }
    uint32_t GetNicknameStep() const { return m_values.value7; }
    void SetNicknameStep(uint32_t step) { m_values.SetValue7(step); }
    uint32_t GetNicknamePriority() const { return m_values.value8; }
    void SetNicknamePriority(uint32_t priority) { m_values.SetValue8(priority); }
    uint32_t GetTreeCount() const { return m_values.value9; }
    void SetTreeCount(uint32_t count) { m_values.SetValue9(count); }
    // The nicknames of grid node `nodeIndex` (0 for node (1, 1)).
    std::vector<uint16_t> GetNodeNicknames(uint32_t nodeIndex) const;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISL2Grid* GetGrid() const { return m_grid; }
    void SetGrid(const EISISL2Grid* grid) { m_grid = grid; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    EISISL2GridInterestedVLANRangesMap& GetInterestedVlanRanges() { return m_interestedVlanRanges; }
    const EISISL2GridInterestedVLANRangesMap& GetInterestedVlanRanges() const { return m_interestedVlanRanges; }
    const EISISL2InterestedVLANRangesPerNetworkRange* FindInterestedVlanRange(uint32_t id) const
    {
        return m_interestedVlanRanges.GetByID(id);
    }
    uint32_t AddInterestedVlanRange(const EISISL2InterestedVLANRangesPerNetworkRange& range);
    bool EraseInterestedVlanRange(uint32_t id) { return m_interestedVlanRanges.EraseByID(id); }
    bool ModifyInterestedVlanRange(uint32_t id, const EISISL2InterestedVLANRangesPerNetworkRange& range)
    {
        return m_interestedVlanRanges.ModifyByID(id, range);
    }

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsGridTopologyRangePath(const EmProto_EComponentId& path);
    static uint32_t GetGridTopologyRangeIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISL2TopologyRangesPerNetworkRange>& Fields();

private:
    uint32_t m_localId = 0;
    const EISISL2Grid* m_grid = nullptr;  // not owned; set by the grid's map
    EISISL2GridInterestedVLANRangesMap m_interestedVlanRanges;  // parent: this range
    EISISL2TopologyRangeValues m_values;
};
