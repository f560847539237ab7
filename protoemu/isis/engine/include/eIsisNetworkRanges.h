// EIsisNetworkRanges: the network ranges (grids of simulated routers below
// the emulated router) of one level's database: the LSPs of the grid's
// nodes, their links, addresses, route ranges and pseudonodes, the
// router's links into the grid, and the fragments whose sends report for
// the range. It is a part the database is made of; the records
// (networkRangeRecords), their removal and the LSP assembly are the
// database's.
//
// Threads: the dispatcher thread of the database only (configuration
// events and the rebuild of the own LSPs); no lock of its own.
#pragma once

#include <vector>

#include "eComponentId.h"
#include "eIPMaskedAddress.h"
#include "eISISClvIsReach.h"
#include "eIsisOwnLspAssembly.h"
#include "eIsisOwnLspFwd.h"

class EISISLinkStateDB;
struct EIsisContentView;
class EISISRouteRange;
class EISISRouter;
class EISISServer;
class EIsisGrid;
class EmProto_ETrafficEngineeringData;
struct GridAddressAccumulator;
struct GridNodeLinkRanges;
struct GridNeighborAccumulator;
struct NetworkRangeRecord;

class EIsisNetworkRanges {
public:
    explicit EIsisNetworkRanges(EISISLinkStateDB& database) : db(database) {}
    EIsisNetworkRanges(const EIsisNetworkRanges&) = delete;
    EIsisNetworkRanges& operator=(const EIsisNetworkRanges&) = delete;
    ~EIsisNetworkRanges();

    // A grid of simulated routers below the router: 1 added, kInternalError
    // (11) when its component id is there already, kNetworkRangeNotEnabled.
    int AddNetworkRange(const EISISRouter& router, const EIsisGrid& grid, bool tracked, uint32_t reportValue);
    void AddNetworkRangeNodes(const EISISRouter& router, const EIsisGrid& grid, NetworkRangeRecord& record);
    // Indexes 0-based. linkRanges: the grid's link ranges with room for
    // every node's subnets, made once for all nodes (made here when null).
    // nodeIds: every node's system ID, row by row, worked out once for all
    // nodes (asked of the grid when null). linkedNeighbours, for a node of
    // a plain grid (wide metrics, no TE, link subnets or outside links)
    // whose IS reachability comes from its prepared run: takes the
    // neighbours of its links in their order, and no IS reachability CLV
    // is made here.
    void AddNetworkRangeNodeLinks(const EIsisGrid& grid, const EIsisRouterId& routerSystemId, uint32_t rowIndex,
                                  uint32_t columnIndex, NetworkRangeRecord* record,
                                  const GridNodeLinkRanges* linkRanges = nullptr,
                                  const EIsisRouterId* nodeIds = nullptr,
                                  std::vector<EIsisPseudonodeId>* linkedNeighbours = nullptr);
    void AddNetworkRangeNodeRoutes(const EIsisGrid& grid, uint32_t rowIndex, uint32_t columnIndex,
                                   NetworkRangeRecord* record);
    // The accumulators of eISISGridAccumulators.h; a handle list, when
    // given, takes the handle of every CLV the call adds.
    void AddGridNeighbor(const EIsisGrid& grid, const EIsisRouterId& owner,
                         EISISClvExISReachability::NeighborData& entry, const EIsisPseudonodeId& neighbour,
                         const EmProto_ETrafficEngineeringData& te, GridNeighborAccumulator& accumulator,
                         NetworkRangeRecord* record);
    void FlushGridNeighborClvs(GridNeighborAccumulator& accumulator, const EIsisRouterId& owner,
                               NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles);
    void AddGridPseudonodeLsp(const EIsisGrid& grid, const EIsisPseudonodeId& pseudonode, const EIsisRouterId& other);
    void AddLinkAddress(const EIsisGrid& grid, GridAddressAccumulator& accumulator, uint32_t metric,
                        const EIsisRouterId& owner, const EmProto_EIPMaskedAddress& subnet, uint32_t host,
                        NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles);
    void AddNodeAddress(bool wide, GridAddressAccumulator& accumulator, uint32_t metric, const EIsisRouterId& owner,
                        const EmProto_EIPAddress& address, uint8_t prefixLength, std::vector<EIsisClvHandle*>* handles,
                        uint32_t mtMetric, NetworkRangeRecord* record);
    void FlushNodeAddressClvs(GridAddressAccumulator& accumulator, const EIsisRouterId& owner,
                              NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles);
    void AddNodeRouteRange(const EIsisGrid& grid, const EIsisRouterId& node, const EISISRouteRange& range,
                           NetworkRangeRecord* record);
    // The handle's fragment counts for the range (its PDU reports the
    // range's sends); not the router's own fragments, nor one linked already.
    void LinkFragmentToNetworkRange(EIsisClvHandle* handle, NetworkRangeRecord* record);
    // A CLV in a fresh handle of the owner's LSP, linked to the record when
    // asked, its handle appended to the list; the handle, null when unplaced.
    EIsisClvHandle* AddGridClv(const EIsisPseudonodeId& owner, const EISISClvPtr& clv, bool link,
                               NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles);
    // Event 5 for a grid's path; the rebuild's step for the router's grids.
    void AddConfiguredNetworkRange(EISISServer* server, const EmProto_EComponentId& path);
    void AddRouterNetworkRanges(const EISISRouter& router);
    // The records go with the cleanup (their handles with the fragments).
    void ReleaseNetworkRangeRecords();

private:
    // The CLVs of the grid node being made, gathered from its first to its
    // last and then placed together (one fragment when they fit one).
    struct PendingNodeClv {
        EIsisClvHandle* handle = nullptr;
        EISISClvPtr clv;
        bool link = false;
        NetworkRangeRecord* record = nullptr;
        std::vector<EIsisClvHandle*>* handles = nullptr;
    };
    // withoutInstanceIdentifiers: LeadsWithInstanceIdentifiers, asked once
    // for the range, was false.
    void GatherNodeClvs(const EIsisPseudonodeId& owner, bool withoutInstanceIdentifiers);
    void PlaceNodeClvs();
    // The database's view, made at the first step and kept (its members
    // are references: a view made later would bind the same).
    const EIsisContentView& View();

    EISISLinkStateDB& db;
    EIsisContentView* m_view = nullptr;
    bool m_gathering = false;
    EIsisPseudonodeId m_gatheredOwner;
    bool m_gatheredWithoutInstanceIdentifiers = false;
    std::vector<PendingNodeClv> m_gathered;
    std::vector<EIsisOwnLspAssembly::PendingClv> m_placing;
    // The system IDs of the nodes of the range being made, row by row;
    // kept for their room (a block this size, asked of the heap at every
    // add, has it sort its free lists first).
    std::vector<EIsisRouterId> m_nodeIds;
    // A plain grid's node being made: the neighbours of its links and the
    // CLVs read from its prepared run (kept for their room).
    std::vector<EIsisPseudonodeId> m_linkedNeighbours;
    std::vector<EISISClvPtr> m_nodeRun;
};
