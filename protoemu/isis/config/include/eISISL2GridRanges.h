// The items of a layer-2 grid's lists: links from grid nodes to routers
// outside the grid, and the router's unicast MAC, multicast MAC and IP
// multicast group ranges with per-node steps, so that every grid node
// announces its own copy of the range shifted by its node index.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISParentRef.h"
#include "eIPAddress.h"
#include "eISISGroupRange.h"
#include "eISISL2NodeRangeSteps.h"
#include "eISISMacRange.h"
#include "eIsisLspId.h"
#include "eMACAddress.h"

class EmProto_EArchive;
class EISISL2Grid;

// What every grid item shares: its local ID, its grid and its path.
class EISISL2GridItem : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISL2Grid* GetGrid() const { return m_grid; }
    void SetGrid(const EISISL2Grid* grid) { m_grid = grid; }
    // A null parent keeps the grid; a component that is no layer-2 grid
    // leaves the item without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

protected:
    EISISL2GridItem() = default;
    // Copies never take the grid.
    EISISL2GridItem(const EISISL2GridItem& other) = default;
    EISISL2GridItem& operator=(const EISISL2GridItem& other) = default;

    void ItemPath(uint32_t list, EmProto_EComponentId& path) const;
    // server, router list, router, 43, grid, list, local ID
    static bool IsItemPath(const EmProto_EComponentId& path, uint32_t list);
    // Reads the version and what it says comes before the item's own
    // fields (the component part, the local ID).


    uint32_t m_localId = 0;
    EISISParentRef<EISISL2Grid> m_grid;  // set by the grid's list
};

class EISISL2GridOutsideLinks : public EISISFieldRows<EISISL2GridOutsideLinks, EISISL2GridItem, kRowAllWalks> {
public:
    static constexpr uint32_t kListIndex = 19;
    enum Field : uint32_t { kFieldRow = 1, kFieldColumn = 2, kFieldNeighborSystemId = 3 };

    EISISL2GridOutsideLinks() = default;
    EISISL2GridOutsideLinks(const EISISL2GridOutsideLinks& other) = default;
    EISISL2GridOutsideLinks& operator=(const EISISL2GridOutsideLinks& other) = default;
    ~EISISL2GridOutsideLinks() override;

    void Assign(const EISISL2GridOutsideLinks& other) { *this = other; }

    // 0 reads as 1; within a grid, never past its last row or column.
    uint32_t GetRow() const;
    uint32_t GetColumn() const;
    void SetRow(uint32_t row) { m_row = row; }
    void SetColumn(uint32_t column) { m_column = column; }
    const EIsisRouterId& GetNeighborSystemId() const { return m_neighborSystemId; }
    void SetNeighborSystemId(const EIsisRouterId& id) { m_neighborSystemId = id; }

    void GetIDPath(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsOutsideLinkPath(const EmProto_EComponentId& path) { return IsItemPath(path, kListIndex); }
    static uint32_t GetOutsideLinkIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISL2GridOutsideLinks>& Fields();

private:
    uint32_t m_row = 1;
    uint32_t m_column = 1;
    EIsisRouterId m_neighborSystemId;
};

class EISISL2GridUnicastMACRange
    : public EISISFieldRows<EISISL2GridUnicastMACRange, EISISL2GridItem, kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr uint32_t kListIndex = 15;
    using Field = EISISL2UnicastMacSteps::Field;

    EISISL2GridUnicastMACRange() = default;
    EISISL2GridUnicastMACRange(const EISISL2GridUnicastMACRange& other) = default;
    EISISL2GridUnicastMACRange& operator=(const EISISL2GridUnicastMACRange& other) = default;
    ~EISISL2GridUnicastMACRange() override;

    void Assign(const EISISL2GridUnicastMACRange& other) { *this = other; }

    EISISUnicastMacRange& GetRange() { return m_steps.range; }
    const EISISUnicastMacRange& GetRange() const { return m_steps.range; }
    const EmProto_EMACAddress& GetNodeMacStep() const { return m_steps.macStep; }
    void SetNodeMacStep(const EmProto_EMACAddress& step) { m_steps.macStep = step; }
    // The copy of the range that node `nodeIndex` announces.
    void GetNodeRange(uint32_t nodeIndex, EISISUnicastMacRange& out) const { m_steps.ForNode(nodeIndex, out); }

    void GetIDPath(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsUnicastMACRangePath(const EmProto_EComponentId& path) { return IsItemPath(path, kListIndex); }
    static uint32_t GetUnicastMACRangeIdFromPath(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2UnicastMacSteps& EditsBeyondRows() { return m_steps; }
    static const EmProto_eHal::ConfigFields<EISISL2GridUnicastMACRange>& Fields();

private:
    EISISL2UnicastMacSteps m_steps;
};

class EISISL2GridMulticastMACRange
    : public EISISFieldRows<EISISL2GridMulticastMACRange, EISISL2GridItem, kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr uint32_t kListIndex = 16;
    using Field = EISISL2MulticastMacSteps::Field;

    EISISL2GridMulticastMACRange() = default;
    EISISL2GridMulticastMACRange(const EISISL2GridMulticastMACRange& other) = default;
    EISISL2GridMulticastMACRange& operator=(const EISISL2GridMulticastMACRange& other) = default;
    ~EISISL2GridMulticastMACRange() override;

    void Assign(const EISISL2GridMulticastMACRange& other) { *this = other; }

    EISISMulticastMacRange& GetRange() { return m_steps.range; }
    const EISISMulticastMacRange& GetRange() const { return m_steps.range; }
    const EmProto_EMACAddress& GetNodeGroupMacStep() const { return m_steps.groupStep; }
    const EmProto_EMACAddress& GetNodeSourceMacStep() const { return m_steps.sourceStep; }
    void SetNodeGroupMacStep(const EmProto_EMACAddress& step) { m_steps.groupStep = step; }
    void SetNodeSourceMacStep(const EmProto_EMACAddress& step) { m_steps.sourceStep = step; }
    void GetNodeRange(uint32_t nodeIndex, EISISMulticastMacRange& out) const { m_steps.ForNode(nodeIndex, out); }

    void GetIDPath(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsMulticastMACRangePath(const EmProto_EComponentId& path) { return IsItemPath(path, kListIndex); }
    static uint32_t GetMulticastMACRangeIdFromPath(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2MulticastMacSteps& EditsBeyondRows() { return m_steps; }
    static const EmProto_eHal::ConfigFields<EISISL2GridMulticastMACRange>& Fields();

private:
    EISISL2MulticastMacSteps m_steps;
};

class EISISL2GridMulticastIPGroupRange
    : public EISISFieldRows<EISISL2GridMulticastIPGroupRange, EISISL2GridItem, kRowAllWalks | kRowEditsBeyondRows> {
public:
    static constexpr uint32_t kListIndexIPv4 = 17;
    static constexpr uint32_t kListIndexIPv6 = 18;
    using Field = EISISL2GroupSteps::Field;

    EISISL2GridMulticastIPGroupRange() : EISISL2GridMulticastIPGroupRange(false) {}
    explicit EISISL2GridMulticastIPGroupRange(bool ipv6);
    EISISL2GridMulticastIPGroupRange(const EISISL2GridMulticastIPGroupRange& other) = default;
    EISISL2GridMulticastIPGroupRange& operator=(const EISISL2GridMulticastIPGroupRange& other) = default;
    ~EISISL2GridMulticastIPGroupRange() override;

    void Assign(const EISISL2GridMulticastIPGroupRange& other) { *this = other; }

    bool IsIPv6() const { return m_ipv6; }
    EISISGroupRange& GetRange() { return m_steps.range; }
    const EISISGroupRange& GetRange() const { return m_steps.range; }
    const EmProto_EIPAddress& GetNodeGroupStep() const { return m_steps.groupStep; }
    const EmProto_EIPAddress& GetNodeSourceStep() const { return m_steps.sourceStep; }
    void SetNodeGroupStep(const EmProto_EIPAddress& step) { m_steps.groupStep = step; }
    void SetNodeSourceStep(const EmProto_EIPAddress& step) { m_steps.sourceStep = step; }
    void GetNodeRange(uint32_t nodeIndex, EISISGroupRange& out) const { m_steps.ForNode(nodeIndex, out); }

    void GetIDPath(EmProto_EComponentId& path) const { ItemPath(m_ipv6 ? kListIndexIPv6 : kListIndexIPv4, path); }
    static bool IsIPv4GroupRangePath(const EmProto_EComponentId& path) { return IsItemPath(path, kListIndexIPv4); }
    static bool IsIPv6GroupRangePath(const EmProto_EComponentId& path) { return IsItemPath(path, kListIndexIPv6); }
    // Either family.
    static uint32_t GetGroupRangeIdFromPath(const EmProto_EComponentId& path);

    // Every edit is the steps' (the range's fields, then the node steps).
    EISISL2GroupSteps& EditsBeyondRows() { return m_steps; }
    static const EmProto_eHal::ConfigFields<EISISL2GridMulticastIPGroupRange>& Fields();

private:
    EISISL2GroupSteps m_steps;
    bool m_ipv6 = false;
};
