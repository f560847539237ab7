// EISISL2Grid: a simulated layer-2 (TRILL) network behind an emulated IS-IS
// router, a rectangle of rows × columns RBridges of which one is linked to
// the router. Below it hang the MAC and group ranges every node announces
// (shifted by its node index), links to routers outside the grid, and the
// topologies of the nodes with their nicknames and interested VLANs.
#pragma once

#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPAddress.h"
#include "eISISL2GridRanges.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2TopologyRanges.h"
#include "eIsisLspId.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EISISRouter;

using EISISL2GridUnicastMACRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISL2GridUnicastMACRange>;
using EISISL2GridMulticastMACRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISL2GridMulticastMACRange>;
using EISISL2GridGroupRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISL2GridMulticastIPGroupRange>;
using EISISL2GridOutsideLinkList = EmProto_eHal::EUniqueIDMapComponent2<EISISL2GridOutsideLinks>;
using EISISL2GridTopologyRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISL2TopologyRangesPerNetworkRange>;

class EISISL2Grid
    : public EISISFieldRows<EISISL2Grid, EmProto_eHal::ConfigComponent2, kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 7;
    static constexpr uint32_t kListIndex = 43;
    // Nodes a grid may hold; rows × columns is cut to fit.
    static constexpr uint32_t kMaxNodes = 100000;
    // Narrow metrics are six bits (ISO 10589, section 9.8).
    static constexpr uint32_t kMaxMetric = 63;
    static constexpr size_t kMaxHostNamePrefix = 255;  // a Dynamic Hostname TLV value (RFC 5301)
    enum Field : uint32_t {
        kFieldRows = 1,
        kFieldColumns = 2,
        kFieldStartSystemId = 3,
        kFieldSystemIdStep = 4,
        kFieldConnectedRow = 5,
        kFieldConnectedColumn = 6,
        kFieldMetric = 7,
        kFieldCapabilityRouterId = 8,
        kFieldSpareWord9 = 9,
        kFieldSpareWord10 = 10,
        kFieldSpareWord11 = 11,
        kFieldSpareWord12 = 12,
        kFieldSpareWord13 = 13,
        kFieldSpareWord14 = 14,
        kFieldHostNameEnabled = 21,
        kFieldHostNamePrefix = 22,
        kFieldSpareFlag23 = 23,
    };

    EISISL2Grid();
    // The lists of a copy are its own.
    EISISL2Grid(const EISISL2Grid& other) : EISISFieldRows(other)
    {
        AdoptLists();
        Fields().Assign(*this, other);
    }
    EISISL2Grid& operator=(const EISISL2Grid& other) { return Assign(other); }
    ~EISISL2Grid() override;

    // The router and the component part stay.
    EISISL2Grid& Assign(const EISISL2Grid& other)
    {
        if (&other != this) Fields().Assign(*this, other), AdoptLists();
        return *this;
    }
    // Swap exchanges everything but the router; each side's items keep
    // that side's grid as their parent.
    // Makes this grid the parent of every list but the interested-VLAN
    // ranges, whose items never learn their grid.
    void AdoptLists();

    // Clamped views the link-state database builds the grid from.
    uint32_t GetRows() const;
    uint32_t GetColumns() const;
    uint32_t GetConnectedRow() const;
    uint32_t GetConnectedColumn() const;
    EIsisRouterId GetSystemIdStep() const;
    // Node (row, column), both 1-based (0 reads as 1), counted row by row.
    EIsisRouterId GetNodeSystemId(uint32_t row, uint32_t column) const;
    uint32_t GetNodeIndex(uint32_t row, uint32_t column) const;
    uint32_t GetMetric() const { return std::min(m_metric, kMaxMetric); }

    const EIsisRouterId& GetStartSystemId() const { return m_startSystemId; }
    const EmProto_EIPAddress& GetCapabilityRouterId() const { return m_capabilityRouterId; }
    const std::string& GetHostNamePrefix() const { return m_hostNamePrefix; }
    bool IsHostNameEnabled() const { return m_hostNameEnabled; }
    bool IsEnabled() const { return m_enabled; }
    bool GetSpareFlag23() const { return m_spareFlag23; }
    uint32_t GetSpareWord9() const { return m_spareWord9; }
    uint32_t GetSpareWord10() const { return m_spareWord10; }
    uint32_t GetSpareWord11() const { return m_spareWord11; }
    uint32_t GetSpareWord12() const { return m_spareWord12; }
    uint32_t GetSpareWord13() const { return m_spareWord13; }
    uint32_t GetSpareWord14() const { return m_spareWord14; }

    void SetRows(uint32_t rows) { m_rows = rows; }
    void SetColumns(uint32_t columns) { m_columns = columns; }
    void SetMetric(uint32_t metric) { m_metric = metric; }
    void SetStartSystemId(const EIsisRouterId& id) { m_startSystemId = id; }
    void SetSystemIdStep(const EIsisRouterId& step) { m_systemIdStep = step; }
    void SetConnectedRow(uint32_t row) { m_connectedRow = row; }
    void SetConnectedColumn(uint32_t column) { m_connectedColumn = column; }
    void SetHostNameEnabled(bool on) { m_hostNameEnabled = on; }
    void SetEnabled(bool on) { m_enabled = on; }
    void SetSpareFlag23(bool on) { m_spareFlag23 = on; }
    // The switch of the router to TRILL operation clears it on every grid.
    bool ClearSpareFlag23()
    {
        m_spareFlag23 = false;
        return true;
    }
    void SetCapabilityRouterId(const EmProto_EIPAddress& address);
    void SetHostNamePrefix(const std::string& prefix);
    uint32_t SetSpareWord9(uint32_t value);
    uint32_t SetSpareWord10(uint32_t value);
    uint32_t SetSpareWord11(uint32_t value);
    uint32_t SetSpareWord12(uint32_t value);
    uint32_t SetSpareWord13(uint32_t value);
    uint32_t SetSpareWord14(uint32_t value);

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    // A null parent keeps the router.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsGridPath(const EmProto_EComponentId& path);
    static uint32_t GetGridIdFromPath(const EmProto_EComponentId& path);

// The five operations of one child list: the list, the item with an ID, add
// a copy (its new ID, 0 when not inserted), erase and modify by ID.
#define EISIS_L2GRID_LIST(Name, Type, List, member)                                             \
    List& Get##Name##s() { return member; }                                                     \
    const List& Get##Name##s() const { return member; }                                         \
    const Type* Find##Name(uint32_t id) const { return member.GetByID(id); }                    \
    uint32_t Add##Name(const Type& item) { return member.GetIDAt(member.AddCopy(item)); }       \
    bool Erase##Name(uint32_t id) { return member.EraseByID(id); }                              \
    bool Modify##Name(uint32_t id, const Type& item) { return member.ModifyByID(id, item); }

    EISIS_L2GRID_LIST(UnicastMacRange, EISISL2GridUnicastMACRange, EISISL2GridUnicastMACRangeList, m_unicastMacRanges)
    EISIS_L2GRID_LIST(MulticastMacRange, EISISL2GridMulticastMACRange, EISISL2GridMulticastMACRangeList,
                      m_multicastMacRanges)
    EISIS_L2GRID_LIST(IPv4GroupRange, EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList, m_ipv4GroupRanges)
    EISIS_L2GRID_LIST(IPv6GroupRange, EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList, m_ipv6GroupRanges)
    EISIS_L2GRID_LIST(OutsideLink, EISISL2GridOutsideLinks, EISISL2GridOutsideLinkList, m_outsideLinks)
    EISIS_L2GRID_LIST(InterestedVlanRange, EISISL2InterestedVLANRangesPerNetworkRange,
                      EISISL2GridInterestedVLANRangesMap, m_interestedVlanRanges)
    EISIS_L2GRID_LIST(TopologyRange, EISISL2TopologyRangesPerNetworkRange, EISISL2GridTopologyRangeList,
                      m_topologyRanges)
#undef EISIS_L2GRID_LIST

    // An unknown ID is refused (false) without reading.
    static const EmProto_eHal::ConfigFields<EISISL2Grid>& Fields();

private:
    uint32_t m_connectedRow = 0;
    uint32_t m_connectedColumn = 0;
    EIsisRouterId m_startSystemId;
    EIsisRouterId m_systemIdStep{0, 1};
    uint32_t m_metric = 10;
    uint32_t m_rows = 3;
    uint32_t m_columns = 3;
    EmProto_EIPAddress m_capabilityRouterId;
    uint16_t m_spareWord9 = 0xFFFF;
    uint16_t m_spareWord10 = 0;
    uint16_t m_spareWord11 = 2;
    uint16_t m_spareWord12 = 1;
    uint16_t m_spareWord13 = 1;
    uint16_t m_spareWord14 = 1;
    std::string m_hostNamePrefix;
    bool m_hostNameEnabled = false;
    bool m_enabled = false;
    EISISL2GridUnicastMACRangeList m_unicastMacRanges;
    EISISL2GridMulticastMACRangeList m_multicastMacRanges;
    EISISL2GridGroupRangeList m_ipv4GroupRanges;
    EISISL2GridGroupRangeList m_ipv6GroupRanges;
    EISISL2GridOutsideLinkList m_outsideLinks;
    EISISL2GridInterestedVLANRangesMap m_interestedVlanRanges;  // items without a parent
    EISISL2GridTopologyRangeList m_topologyRanges;
    uint32_t m_localId = 0;
    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
    bool m_spareFlag23 = false;
};
