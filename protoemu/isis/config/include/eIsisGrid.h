// EIsisGrid: a simulated grid of rows x columns IS-IS routers below an
// emulated router, each linked to its four neighbours and one of them to
// the emulated router, with the routes every node advertises, links to
// routers outside the grid and runs of links with their own traffic-
// engineering data. The topology builder reads every derived value here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPMaskedAddress.h"
#include "eISISRouteRange.h"
#include "eIsisLspId.h"
#include "eTrafficEngineeringData.h"

class EISISRouter;
class EIsisGrid;

// Route ranges every node of the grid advertises, routesPerNode routes each.
class EIsisGridNodeRoutes : public EISISRouteRange {
public:
    static constexpr int kVersion = 1;

    EIsisGridNodeRoutes() = default;
    EIsisGridNodeRoutes(const EIsisGridNodeRoutes& other);
    EIsisGridNodeRoutes& operator=(const EIsisGridNodeRoutes& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EIsisGridNodeRoutes() override;

    void Reset() override;
    void Swap(EmProto_EAnyIpRouteRange& other) override;
    void Assign(const EmProto_EAnyIpRouteRange& other) override;
    // The range part only.
    void AssignRange(const EISISRouteRange& other) { EISISRouteRange::Assign(other); }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    // Resets, then reads version 1.
    void SerializeIn(EmProto_EArchive& ar) override
    {
        Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EIsisGridNodeRoutes>& Fields();

    uint32_t GetRoutesPerNode() const { return m_routesPerNode; }
    void SetRoutesPerNode(uint32_t n) { m_routesPerNode = n; }
    const EIsisGrid* GetGrid() const { return m_grid; }
    void SetGrid(const EIsisGrid* grid) { m_grid = grid; }

    // The range's metric under the grid's metric style.
    uint32_t GetMetric() const;
    // The range that node number nodeIndex (row by row from 0) advertises;
    // false when its first route lies beyond the address space.
    bool GetNodeRange(uint32_t nodeIndex, EISISRouteRange& out) const;
    // GetNodeRange for the nodes of a grid of `nodeCount` one after
    // another: what is the same for every node worked out once.
    class NodeRanges {
    public:
        NodeRanges(const EIsisGridNodeRoutes& routes, uint32_t nodeCount);
        bool Get(uint32_t nodeIndex, EISISRouteRange& out) const;
        // Get into a range these ranges hold, for node after node: once a
        // node's range is found, the next one changes only its first route
        // and its count (clamped again at the new first route). Null where
        // Get is false. The caller may set the metric of what it is given.
        EISISRouteRange* Node(uint32_t nodeIndex);

    private:
        // The entry stepped by its routes per node (node k's first route is
        // its route k), and the entry with the count each node's block keeps.
        EISISRouteRange m_stepped;
        EISISRouteRange m_block;
        // What Node gives, and whether it holds a found node's range.
        EISISRouteRange m_node;
        bool m_nodeFilled = false;
    };

private:
    uint32_t m_routesPerNode = 256;
    const EIsisGrid* m_grid = nullptr;  // not owned
};

// A run of grid links carrying their own TE data.
class EIsisGridTEPath
    : public EISISFieldRows<EIsisGridTEPath, EmProto_ETrafficEngineeringData,
                            kRowArchive | kRowSwap | kRowSwapsBase> {
public:
    static constexpr int kVersion = 1;

    EIsisGridTEPath() = default;
    EIsisGridTEPath(const EIsisGridTEPath& other);
    EIsisGridTEPath& operator=(const EIsisGridTEPath& other);
    void Reset() { *this = EIsisGridTEPath(); }

    void SetStartRow(uint32_t v) { m_startRow = v; }
    void SetStartColumn(uint32_t v) { m_startColumn = v; }
    void SetEndRow(uint32_t v) { m_endRow = v; }
    void SetEndColumn(uint32_t v) { m_endColumn = v; }
    void SetRowStep(uint32_t v) { m_rowStep = v; }
    void SetColumnStep(uint32_t v) { m_columnStep = v; }
    void SetPathFlag(bool on) { m_pathFlag = on; }
    void SetTeData(const EmProto_ETrafficEngineeringData& data) { EmProto_ETrafficEngineeringData::operator=(data); }
    const EIsisGrid* GetGrid() const { return m_grid; }
    void SetGrid(const EIsisGrid* grid) { m_grid = grid; }

    // Within the owning grid; 0 reads as 1.
    uint32_t GetStartRow() const;
    uint32_t GetStartColumn() const;
    uint32_t GetEndRow() const;
    uint32_t GetEndColumn() const;
    // At most the distance between the two ends.
    uint32_t GetRowStep() const;
    uint32_t GetColumnStep() const;
    bool GetPathFlag() const { return m_pathFlag; }

    // Resets all but the grid, then reads version 1.
    void SerializeIn(EmProto_EArchive& ar)
    {
        Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EIsisGridTEPath>& Fields();

private:
    uint32_t m_startRow = 0;
    uint32_t m_startColumn = 0;
    uint32_t m_endRow = 0;
    uint32_t m_endColumn = 0;
    uint32_t m_rowStep = 0;
    uint32_t m_columnStep = 0;
    const EIsisGrid* m_grid = nullptr;  // not owned
    bool m_pathFlag = true;
};

// A link from one grid node to a router outside the grid.
class EIsisGridOutsideLink
    : public EISISFieldRows<EIsisGridOutsideLink, EmProto_ETrafficEngineeringData,
                            kRowArchive | kRowSwap | kRowSwapsBase> {
public:
    static constexpr int kVersion = 1;

    EIsisGridOutsideLink() = default;
    EIsisGridOutsideLink(const EIsisGridOutsideLink& other);
    EIsisGridOutsideLink& operator=(const EIsisGridOutsideLink& other);
    void Reset() { *this = EIsisGridOutsideLink(); }

    void SetRow(uint32_t v) { m_row = v; }
    void SetColumn(uint32_t v) { m_column = v; }
    void SetNeighborSystemId(const EIsisRouterId& id) { m_neighborSystemId = id; }
    void SetTeData(const EmProto_ETrafficEngineeringData& data) { EmProto_ETrafficEngineeringData::operator=(data); }
    const EIsisGrid* GetGrid() const { return m_grid; }
    void SetGrid(const EIsisGrid* grid) { m_grid = grid; }

    uint32_t GetRow() const;
    uint32_t GetColumn() const;
    const EIsisRouterId& GetNeighborSystemId() const { return m_neighborSystemId; }
    const std::vector<EmProto_EIPMaskedAddress>& GetLinkAddresses() const { return m_linkAddresses; }
    // Each subnet keeps room for the two ends of the link.
    void SetLinkAddresses(const std::vector<EmProto_EIPMaskedAddress>& addresses);
    void AddLinkAddress(const EmProto_EIPMaskedAddress& address);
    bool SetLinkAddressAt(int index, const EmProto_EIPMaskedAddress& address);
    bool RemoveLinkAddressAt(int index);

    // Resets all but the grid, then reads version 1.
    void SerializeIn(EmProto_EArchive& ar)
    {
        Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EIsisGridOutsideLink>& Fields();

private:
    uint32_t m_row = 1;
    uint32_t m_column = 1;
    EIsisRouterId m_neighborSystemId;
    std::vector<EmProto_EIPMaskedAddress> m_linkAddresses;
    const EIsisGrid* m_grid = nullptr;  // not owned
};

class EIsisGrid : public EISISFieldRows<EIsisGrid, EmProto_eHal::ConfigComponent2, kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListIndex = 10;
    static constexpr uint32_t kMaxNodes = 100000;
    static constexpr size_t kMaxHostName = 255;  // dynamic host name CLV (RFC 5301)

    enum LinkType : uint32_t { kPointToPoint = 0, kBroadcast = 1 };
    enum Field : uint32_t {
        kFieldRows = 1,
        kFieldColumns = 2,
        kFieldStartSystemId = 3,
        kFieldSystemIdStep = 4,
        kFieldNodeRoutes = 5,
        kFieldConnectedRow = 6,
        kFieldConnectedColumn = 7,
        kFieldLinkType = 8,
        kFieldLinkAddressRanges = 9,
        kFieldMetric = 10,
        kFieldWideMetrics = 11,
        kFieldOutsideLinks = 12,
        kFieldTePaths = 13,
        kFieldLinkTeData = 14,
        kFieldUseConnectionTeData = 15,
        kFieldConnectionTeData = 16,
        kFieldTeRouterIdStart = 17,
        kFieldTeRouterIdStep = 18,
        kFieldTeOptionFlag = 19,
        kFieldTeEnabled = 20,
        kFieldHostNameEnabled = 21,
        kFieldHostNamePrefix = 22,
        kFieldMtMetric = 23,
    };

    EIsisGrid();
    // The router stays unset: the map that takes the copy sets it.
    EIsisGrid(const EIsisGrid& other) : EISISFieldRows(other) { Assign(other); }
    EIsisGrid& operator=(const EIsisGrid& other) { return Assign(other); }
    ~EIsisGrid() override;

    // The router and the component part stay; the ranges, links and paths
    // of each side name that side's grid.
    EIsisGrid& Assign(const EIsisGrid& other)
    {
        if (this != &other) Fields().Assign(*this, other), AdoptLists();
        return *this;
    }
    // Points the ranges, links and paths at this grid.
    void AdoptLists();

    // Derived values.
    uint32_t GetRows() const;
    uint32_t GetColumns() const;
    uint32_t GetConnectedRow() const;
    uint32_t GetConnectedColumn() const;
    EIsisRouterId GetSystemIdStep() const;
    EIsisRouterId GetNodeSystemId(uint32_t row, uint32_t column) const;
    // Traffic engineering needs the extended reachability CLVs (RFC 5305).
    bool UsesWideMetrics() const { return m_teEnabled || m_wideMetrics; }
    uint32_t GetMetric() const { return CapMetric(m_metric); }
    uint32_t GetMtMetric() const { return CapMetric(m_mtMetric); }
    uint32_t GetTeRouterIdStep() const { return m_teRouterIdStep == 0 ? 1 : m_teRouterIdStep; }
    bool GetTeOptionFlag() const { return m_teEnabled && m_teOptionFlag; }

    // Stored values.
    uint32_t GetLinkType() const { return m_linkType; }
    uint32_t GetTeRouterIdStart() const { return m_teRouterIdStart; }
    const EIsisRouterId& GetStartSystemId() const { return m_startSystemId; }
    bool IsTeEnabled() const { return m_teEnabled; }
    bool IsHostNameEnabled() const { return m_hostNameEnabled; }
    bool IsEnabled() const { return m_enabled; }
    bool UsesConnectionTeData() const { return m_useConnectionTeData; }
    bool IsWideMetrics() const { return m_wideMetrics; }
    uint32_t GetStoredMetric() const { return m_metric; }
    uint32_t GetStoredMtMetric() const { return m_mtMetric; }
    uint32_t GetStoredRows() const { return m_rows; }
    uint32_t GetStoredColumns() const { return m_columns; }
    const std::string& GetHostNamePrefix() const { return m_hostNamePrefix; }
    const EmProto_ETrafficEngineeringData& GetLinkTeData() const { return m_linkTeData; }
    const EmProto_ETrafficEngineeringData& GetConnectionTeData() const { return m_connectionTeData; }
    uint32_t GetLocalId() const { return m_localId; }
    const EISISRouter* GetRouter() const { return m_router; }
    const std::vector<EmProto_EAnyIpRouteRange>& GetLinkAddressRanges() const { return m_linkAddressRanges; }
    const std::vector<EIsisGridNodeRoutes>& GetNodeRoutes() const { return m_nodeRoutes; }
    const std::vector<EIsisGridOutsideLink>& GetOutsideLinks() const { return m_outsideLinks; }
    const std::vector<EIsisGridTEPath>& GetTePaths() const { return m_tePaths; }

    void SetRows(uint32_t v) { m_rows = v; }
    void SetColumns(uint32_t v) { m_columns = v; }
    void SetConnectedRow(uint32_t v) { m_connectedRow = v; }
    void SetConnectedColumn(uint32_t v) { m_connectedColumn = v; }
    void SetLinkType(uint32_t v) { m_linkType = v; }
    void SetStartSystemId(const EIsisRouterId& id) { m_startSystemId = id; }
    void SetSystemIdStep(const EIsisRouterId& id) { m_systemIdStep = id; }
    void SetMetric(uint32_t v) { m_metric = v; }
    // Kept only while the router runs multi-topology (RFC 5120).
    void SetMtMetric(uint32_t v);
    void SetWideMetrics(bool on) { m_wideMetrics = on; }
    void SetTeRouterIdStart(uint32_t v) { m_teRouterIdStart = v; }
    void SetTeRouterIdStep(uint32_t v) { m_teRouterIdStep = v; }
    void SetTeOptionFlag(bool on) { m_teOptionFlag = on; }
    void SetTeEnabled(bool on) { m_teEnabled = on; }
    void SetHostNameEnabled(bool on) { m_hostNameEnabled = on; }
    void SetHostNamePrefix(const std::string& prefix);
    void SetUseConnectionTeData(bool on) { m_useConnectionTeData = on; }
    void SetLinkTeData(const EmProto_ETrafficEngineeringData& d) { m_linkTeData = d; }
    void SetConnectionTeData(const EmProto_ETrafficEngineeringData& d) { m_connectionTeData = d; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    // The map's parent step: null for a component that is no IS-IS router.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    void SetLinkAddressRanges(const std::vector<EmProto_EAnyIpRouteRange>& ranges);
    void SetNodeRoutes(const std::vector<EIsisGridNodeRoutes>& routes);
    void SetOutsideLinks(const std::vector<EIsisGridOutsideLink>& links);
    void SetTePaths(const std::vector<EIsisGridTEPath>& paths);
    void AddLinkAddressRange(const EmProto_EAnyIpRouteRange& range);
    void AddNodeRoutes(const EIsisGridNodeRoutes& routes);
    void AddOutsideLink(const EIsisGridOutsideLink& link);
    void AddTePath(const EIsisGridTEPath& path);
    const EmProto_EAnyIpRouteRange* GetLinkAddressRangeAt(size_t i) const;
    const EIsisGridNodeRoutes* GetNodeRoutesAt(size_t i) const;
    const EIsisGridOutsideLink* GetOutsideLinkAt(size_t i) const;
    const EIsisGridTEPath* GetTePathAt(size_t i) const;
    bool RemoveLinkAddressRangeAt(size_t i);
    bool RemoveNodeRoutesAt(size_t i);
    bool RemoveOutsideLinkAt(size_t i);
    bool RemoveTePathAt(size_t i);

    // Bounds of link subnets (IPv4 1..30, IPv6 1..126) and of link address
    // ranges (1..32, 1..128); true when the value was already inside.
    static bool ClampLinkPrefix(EmProto_EIPMaskedAddress& address);
    static bool ClampRangePrefix(EmProto_EAnyIpRouteRange& range);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsGridPath(const EmProto_EComponentId& path);
    static uint32_t GetGridIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EIsisGrid>& Fields();

private:
    uint32_t CapMetric(uint32_t metric) const;

    std::vector<EmProto_EAnyIpRouteRange> m_linkAddressRanges;
    uint32_t m_linkType = kPointToPoint;
    uint32_t m_connectedRow = 0;
    uint32_t m_connectedColumn = 0;
    std::vector<EIsisGridNodeRoutes> m_nodeRoutes;
    EIsisRouterId m_startSystemId;
    EIsisRouterId m_systemIdStep{0, 1};
    uint32_t m_metric = 10;
    uint32_t m_mtMetric = 10;
    uint32_t m_rows = 3;
    uint32_t m_columns = 3;
    std::vector<EIsisGridOutsideLink> m_outsideLinks;
    std::vector<EIsisGridTEPath> m_tePaths;
    EmProto_ETrafficEngineeringData m_linkTeData;
    EmProto_ETrafficEngineeringData m_connectionTeData;
    uint32_t m_teRouterIdStart = 1;
    uint32_t m_teRouterIdStep = 1;
    std::string m_hostNamePrefix;
    uint32_t m_localId = 0;
    const EISISRouter* m_router = nullptr;  // not owned; set by the router's map
    bool m_wideMetrics = true;
    bool m_useConnectionTeData = false;
    bool m_teOptionFlag = true;
    bool m_teEnabled = false;
    bool m_hostNameEnabled = false;
    bool m_enabled = false;
};
