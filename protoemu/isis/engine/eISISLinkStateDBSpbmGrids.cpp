// The adjacency and capability CLVs of one node of a simulated layer-2
// grid: SPBM network ranges (IEEE 802.1aq, RFC 6329) in the SPB emulation,
// L2 grids in the DCE and TRILL emulations. A node lists its left, right,
// upper and lower neighbours, the router when it is the entry node, then
// its outside links; an SPBM node's entries carry the SPB link metric
// (RFC 6329 13.2) and its MT-aware capability CLVs (RFC 6329 13.1, 13.3)
// its SPBM instance and service identifiers.
#include <algorithm>
#include <sstream>

#include "eISISClvTE.h"
#include "eISISGridAccumulators.h"
#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISLayer2Clv.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISServer.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisClvHandle.h"
#include "eIsisContentRecords.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"
#include "eIsisNetworkRanges.h"

namespace {

// The type code of the SPB link-metric sub-CLV of an IS reachability entry.
constexpr uint8_t kSpbLinkMetricType = 29;
// An extended IS reachability entry: neighbour id, metric, sub-CLV length.
constexpr uint32_t kNeighbourEntryFixed = 11;
// The header of an SPBM service-identifier sub-CLV (type, length, B-MAC,
// base VID) before its I-SID entries, of 4 bytes each.
constexpr uint32_t kServiceIdentifierFixed = 10;
constexpr uint32_t kIsidEntrySize = 4;

// The grid neighbours of the node at (row, column), 1-based, in the order
// left, right, up, down.
template <class Grid>
std::vector<EIsisPseudonodeId> GridNeighbours(const Grid& grid, uint32_t row, uint32_t column)
{
    std::vector<EIsisPseudonodeId> out;
    if (column > 1) out.emplace_back(grid.GetNodeSystemId(row, column - 1), 0);
    if (column < grid.GetColumns()) out.emplace_back(grid.GetNodeSystemId(row, column + 1), 0);
    if (row > 1) out.emplace_back(grid.GetNodeSystemId(row - 1, column), 0);
    if (row < grid.GetRows()) out.emplace_back(grid.GetNodeSystemId(row + 1, column), 0);
    return out;
}

template <class Grid>
bool IsEntryNode(const Grid& grid, uint32_t row, uint32_t column)
{
    return row == grid.GetConnectedRow() && column == grid.GetConnectedColumn();
}

}  // namespace

std::unique_ptr<ESubClvExISReachability> EIsisLayer2Content::MakeSpbLinkMetricSubClv(uint32_t metric,
                                                                                     uint32_t numberOfPorts,
                                                                                     uint32_t portId)
{
    EISISSPBMLinkMetric value;
    value.spbLinkMetric = metric & 0xFFFFFF;
    value.numberOfPorts = static_cast<uint8_t>(numberOfPorts);
    value.portIdentifier = static_cast<uint16_t>(portId);
    EmProto_EBlob bytes;
    bytes.SetCapacity(value.GetTotalLength(), false);
    bytes.SetSize(value.GetTotalLength());
    value.Encode(bytes, 0);
    auto sub = std::make_unique<ESubClvUnknown>();
    sub->typeCode = kSpbLinkMetricType;
    sub->value.Assign(bytes.GetData() + 2, bytes.GetSize() - 2);
    return sub;
}

// --- SPBM network ranges -------------------------------------------------------------------------

void EIsisLayer2Content::AddSpbmGridNeighbor(const EISISSPBMNetworkRange& range, const EIsisRouterId& owner,
                                             EISISClvExISReachability::NeighborData& entry,
                                             const EIsisPseudonodeId& neighbour, GridNeighborAccumulator& accumulator,
                                             int row, int column, bool ownLink)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!accumulator.neighbors) accumulator.neighbors = std::make_unique<EISISClvExISReachability>();
    entry.neighborId = neighbour;
    entry.metric = range.GetMetric();
    const auto& topologies = range.GetNodeTopologyRanges();
    const EISISSPBMNodeTopologyRange* first = nullptr;
    for (auto it = topologies.Begin(); it != topologies.End() && first == nullptr; ++it) first = topologies.GetItem(it);
    if (first == nullptr) {
        view.traces.LogText(2, "No Topology Added to the GRID: Dropping the Grid\n");
        return;
    }
    if (ownLink) {
        const SpbInstanceRecord* spb = view.spbInstance;
        entry.AddSubClv(MakeSpbLinkMetricSubClv(spb != nullptr ? spb->linkMetric : 0,
                                                spb != nullptr ? spb->numberOfPorts : 0,
                                                spb != nullptr ? spb->portId : 0));
    } else {
        const uint32_t r = row > 0 ? static_cast<uint32_t>(row - 1) : 0;
        const uint32_t c = column > 0 ? static_cast<uint32_t>(column - 1) : 0;
        const uint32_t metric = first->GetLinkMetricStart() + first->GetLinkMetricStep() * (range.GetColumns() * r + c);
        entry.AddSubClv(MakeSpbLinkMetricSubClv(metric, first->GetNumberOfPorts(), first->GetPortIdentifier()));
    }
    if (accumulator.neighbors->AddNeighbor(entry)) return;
    if (kNeighbourEntryFixed + entry.subClvLength > accumulator.neighbors->GetMaxLength()) {
        // Not even an empty CLV takes it: refused, the CLV filled so far kept.
        if (view.traces.IsLogLevelEnabled(6)) {
            std::ostringstream text;
            text << "Failed to add Clv type 22 size " << 2 + kNeighbourEntryFixed + entry.subClvLength << '\n';
            view.traces.Log(6, text);
        }
        return;
    }
    EIsisClvHandle* handle = view.networkRanges.AddGridClv(
        EIsisPseudonodeId(owner, 0), ShareClv(std::move(accumulator.neighbors)), false, nullptr, nullptr);
    if (handle != nullptr && view.spbInstance != nullptr)
        view.spbInstance->nodeClvHandles[owner].first.push_back(handle);
    accumulator.neighbors = std::make_unique<EISISClvExISReachability>();
    accumulator.neighbors->AddNeighbor(entry);
}

void EIsisLayer2Content::AddSpbmGridNodeAdjacencies(const EISISSPBMNetworkRange& range,
                                                    const EIsisRouterId& routerSystemId, uint32_t rowIndex,
                                                    uint32_t columnIndex)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const uint32_t row = rowIndex + 1;
    const uint32_t column = columnIndex + 1;
    const EIsisRouterId node = range.GetNodeSystemId(row, column);
    std::vector<EIsisPseudonodeId> neighbours = GridNeighbours(range, row, column);
    if (IsEntryNode(range, row, column)) neighbours.emplace_back(routerSystemId, 0);
    const auto& links = range.GetOutsideLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISSPBGridOutsideLinks* link = links.GetItem(it);
        if (link != nullptr && link->GetRow() == row && link->GetColumn() == column) {
            neighbours.emplace_back(link->GetLinkedSystemId(), 0);
        }
    }
    GridNeighborAccumulator accumulator;
    for (const EIsisPseudonodeId& neighbour : neighbours) {
        EISISClvExISReachability::NeighborData entry;
        AddSpbmGridNeighbor(range, node, entry, neighbour, accumulator, static_cast<int>(row),
                            static_cast<int>(column), false);
    }
    if (!accumulator.neighbors) return;
    EIsisClvHandle* handle = view.networkRanges.AddGridClv(
        EIsisPseudonodeId(node, 0), ShareClv(std::move(accumulator.neighbors)), false, nullptr, nullptr);
    if (handle != nullptr && view.spbInstance != nullptr)
        view.spbInstance->nodeClvHandles[node].first.push_back(handle);
}

void EIsisLayer2Content::AddSpbmGridNodeCapabilities(const EISISSPBMNetworkRange& range, const EIsisLspId& nodeLsp,
                                                     uint32_t rowIndex, uint32_t columnIndex)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EIsisRouterId node = nodeLsp.GetSystemId();
    const EIsisPseudonodeId owner(node, 0);
    const uint32_t index = range.GetNodeIndex(rowIndex + 1, columnIndex + 1);
    auto place = [&](std::unique_ptr<EISISClvMTAwareCapability> clv) {
        EIsisClvHandle* handle =
            view.networkRanges.AddGridClv(owner, ShareClv(std::move(clv)), false, nullptr, nullptr);
        if (handle != nullptr && view.spbInstance != nullptr)
            view.spbInstance->nodeClvHandles[node].second.push_back(handle);
    };
    auto ect = [&view](uint32_t position) {
        return position < view.spbEctAlgorithms.size() ? view.spbEctAlgorithms[position] : 0;
    };
    const auto& topologies = range.GetNodeTopologyRanges();
    for (auto it = topologies.Begin(); it != topologies.End(); ++it) {
        const EISISSPBMNodeTopologyRange* topology = topologies.GetItem(it);
        if (topology == nullptr || !topology->GetEnabled()) continue;
        const uint16_t mtId = static_cast<uint16_t>(topology->GetTopologyId());
        auto capability = std::make_unique<EISISClvMTAwareCapability>();
        capability->topologyId = mtId;
        EISISSPBMInstanceSubClv instance;
        instance.cistRootIdentifier = topology->GetCistRootId();
        instance.cistExternalRootPathCost = topology->GetCistExternalRootPathCost();
        instance.bridgePriority = static_cast<uint16_t>(topology->GetBridgePriority());
        instance.vFlag = topology->GetVFlag();
        instance.spSourceId = topology->GetNodeSpSourceId(index) & 0xFFFFF;
        const auto& baseVids = topology->GetNodeBaseVidRanges();
        for (auto b = baseVids.Begin(); b != baseVids.End(); ++b) {
            const EISISSPBMNodeBaseVIDRange* base = baseVids.GetItem(b);
            if (base == nullptr || !base->GetEnabled()) continue;
            instance.vlanTuples.push_back(
                {base->GetUFlag(), ect(base->GetEctAlgorithmIndex()), static_cast<uint16_t>(base->GetBaseVid())});
        }
        if (!instance.vlanTuples.empty()) {
            instance.hasTuples = true;
            instance.tupleByteCount = static_cast<uint32_t>(instance.vlanTuples.size() * 8);
            capability->spbmInstances.push_back(instance);
        }
        for (auto b = baseVids.Begin(); b != baseVids.End(); ++b) {
            const EISISSPBMNodeBaseVIDRange* base = baseVids.GetItem(b);
            if (base == nullptr) continue;
            EISISSPBMServiceIdentifier service;
            service.bMac = node.ToMACAddress();
            service.baseVid = static_cast<uint16_t>(base->GetBaseVid());
            const EISISSPBMServiceIdentifier empty = service;
            const auto& isids = base->GetNodeIsidRanges();
            for (auto i = isids.Begin(); i != isids.End(); ++i) {
                const EISISSPBNodeISIDRange* isid = isids.GetItem(i);
                if (isid == nullptr) continue;
                const uint32_t grown = kServiceIdentifierFixed + kIsidEntrySize * static_cast<uint32_t>(service.iSidEntries.size() + 1);
                if (grown + capability->GetLength() + 2 > 255) {
                    if (!service.iSidEntries.empty()) capability->AddServiceIdentifier(service);
                    place(std::move(capability));
                    // A continuation keeps the topology: its services
                    // belong to it, not to topology 0.
                    capability = std::make_unique<EISISClvMTAwareCapability>();
                    capability->topologyId = mtId;
                    service = empty;
                }
                if (base->GetEnabled() && isid->IsEnabled()) {
                    service.iSidEntries.push_back({isid->GetTBit(), isid->GetRBit(), isid->GetNodeIsid(index) & 0xFFFFFF});
                }
            }
            service.iSidByteCount = static_cast<uint16_t>(service.iSidEntries.size() * kIsidEntrySize);
            capability->AddServiceIdentifier(service);
        }
        place(std::move(capability));
    }
}

// --- L2 grids ------------------------------------------------------------------------------------

void EIsisLayer2Content::AddL2GridNeighbor(const EISISL2Grid& grid, const EIsisRouterId& node,
                                           EISISClvExISReachability::NeighborData& entry,
                                           const EIsisPseudonodeId& neighbour, GridNeighborAccumulator& accumulator,
                                           uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    entry.neighborId = neighbour;
    entry.metric = grid.GetMetric();
    const EIsisPseudonodeId owner(node, 0);
    if (topologyId != 0) {
        auto fresh = [topologyId]() {
            auto clv = std::make_unique<EISISClvMTExISReachability>();
            clv->SetTopologyId(topologyId);
            return clv;
        };
        if (!accumulator.mtNeighbors) accumulator.mtNeighbors = fresh();
        if (accumulator.mtNeighbors->AddNeighbor(entry)) return;
        view.networkRanges.AddGridClv(owner, ShareClv(std::move(accumulator.mtNeighbors)), false, nullptr, nullptr);
        accumulator.mtNeighbors = fresh();
        accumulator.mtNeighbors->AddNeighbor(entry);
        return;
    }
    if (!accumulator.neighbors) accumulator.neighbors = std::make_unique<EISISClvExISReachability>();
    if (accumulator.neighbors->AddNeighbor(entry)) return;
    view.networkRanges.AddGridClv(owner, ShareClv(std::move(accumulator.neighbors)), false, nullptr, nullptr);
    accumulator.neighbors = std::make_unique<EISISClvExISReachability>();
    accumulator.neighbors->AddNeighbor(entry);
}

void EIsisLayer2Content::AddL2GridNodeAdjacencies(const EISISL2Grid& grid, const EIsisRouterId& routerSystemId,
                                                  uint32_t rowIndex, uint32_t columnIndex, uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const uint32_t row = rowIndex + 1;
    const uint32_t column = columnIndex + 1;
    const EIsisRouterId node = grid.GetNodeSystemId(row, column);
    std::vector<EIsisPseudonodeId> neighbours = GridNeighbours(grid, row, column);
    // The router is the entry node's neighbour in a topology it runs.
    const bool routerTopology =
        (view.emulationMode == 1 && view.layer2Records.perVlanRecords != nullptr &&
         topologyId < EIsisLayer2Records::kVlanCount && view.layer2Records.perVlanRecords[topologyId] != nullptr) ||
        (view.emulationMode == 3 && view.layer2Records.l2TopologyRanges != nullptr);
    if (routerTopology && IsEntryNode(grid, row, column)) neighbours.emplace_back(routerSystemId, 0);
    const auto& links = grid.GetOutsideLinks();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISL2GridOutsideLinks* link = links.GetItem(it);
        if (link != nullptr && link->GetRow() == row && link->GetColumn() == column) {
            neighbours.emplace_back(link->GetNeighborSystemId(), 0);
        }
    }
    GridNeighborAccumulator accumulator;
    for (const EIsisPseudonodeId& neighbour : neighbours) {
        EISISClvExISReachability::NeighborData entry;
        AddL2GridNeighbor(grid, node, entry, neighbour, accumulator, topologyId);
    }
    const EIsisPseudonodeId owner(node, 0);
    if (topologyId != 0 && accumulator.mtNeighbors) {
        view.networkRanges.AddGridClv(owner, ShareClv(std::move(accumulator.mtNeighbors)), false, nullptr, nullptr);
    } else if (topologyId == 0 && accumulator.neighbors) {
        view.networkRanges.AddGridClv(owner, ShareClv(std::move(accumulator.neighbors)), false, nullptr, nullptr);
    }
}

// --- adding an SPBM network range ----------------------------------------------------------------

namespace {

std::vector<NetworkRangeRecord*>::iterator FindSpbmRangeRecord(std::vector<NetworkRangeRecord*>& records,
                                                           const EmProto_EComponentId& id)
{
    return std::lower_bound(records.begin(), records.end(), id,
                            [](const NetworkRangeRecord* r, const EmProto_EComponentId& key) {
                                return r->componentId < key;
                            });
}

}  // namespace

void EIsisLayer2Content::AddSpbmRouterLink(const EISISSPBMNetworkRange& range, const EIsisRouterId& routerSystemId,
                                           std::vector<EIsisClvHandle*>& handles)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const uint32_t row = range.GetConnectedRow();
    const uint32_t column = range.GetConnectedColumn();
    const EIsisPseudonodeId entryNode(range.GetNodeSystemId(row, column), 0);
    GridNeighborAccumulator accumulator;
    EISISClvExISReachability::NeighborData entry;
    AddSpbmGridNeighbor(range, routerSystemId, entry, entryNode, accumulator, static_cast<int>(row),
                        static_cast<int>(column), true);
    if (accumulator.neighbors) {
        view.networkRanges.AddGridClv(EIsisPseudonodeId(routerSystemId, 0), ShareClv(std::move(accumulator.neighbors)),
                                      false, nullptr, &handles);
    }
}

void EIsisLayer2Content::AddSPBMNetworkRange(const EISISRouter& router, const EISISSPBMNetworkRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!range.GetEnabled()) return;
    EmProto_EComponentId id;
    range.GetIDPath(id);
    auto at = FindSpbmRangeRecord(view.contentRecords.networkRangeRecords, id);
    if (at != view.contentRecords.networkRangeRecords.end() && (*at)->componentId == id) return;
    if (view.traces.IsLogLevelEnabled(7)) {
        std::ostringstream text;
        text << "Adding SPBM Network Range: " << id.ToString() << "\n";
        view.traces.Log(7, text);
    }
    NetworkRangeRecord* record = NetworkRangeRecord::ForGrid(id, range.GetStartSystemId(), range.GetSystemIdStep(),
                                                             range.GetRows(), range.GetColumns());
    EIsisRouterId routerSystemId;
    routerSystemId.FromBlob(router.GetSystemId());
    AddSpbmRouterLink(range, routerSystemId, record->clvHandles);
    view.contentRecords.networkRangeRecords.insert(at, record);
    AddSPBMGridNodeLsps(router, range);
    view.traces.TraceOwnLsps(false);
}

void EIsisLayer2Content::AddSPBMGridNodeLsps(const EISISRouter& router, const EISISSPBMNetworkRange& range)
{
    EIsisRouterId routerSystemId;
    routerSystemId.FromBlob(router.GetSystemId());
    const bool hostName = range.IsHostNameEnabled() && !range.GetHostNamePrefix().empty();
    const auto& topologies = range.GetNodeTopologyRanges();
    for (uint32_t r = 1; r <= range.GetRows(); ++r) {
        for (uint32_t c = 1; c <= range.GetColumns(); ++c) {
            const EIsisRouterId node = range.GetNodeSystemId(r, c);
            const EIsisPseudonodeId lsp(node, 0);
            AddBasicLspClvs(lsp, Layer2Nlpid(), hostName, range.GetHostNamePrefix(), static_cast<int>(r),
                            static_cast<int>(c));
            // The node's topologies (RFC 5120 7.1): empty when none is enabled.
            auto mt = std::make_unique<EISISClvMultiTopology>();
            for (auto it = topologies.Begin(); it != topologies.End(); ++it) {
                const EISISSPBMNodeTopologyRange* topology = topologies.GetItem(it);
                if (topology != nullptr && topology->GetEnabled()) {
                    mt->AddTopologyId(static_cast<uint16_t>(topology->GetTopologyId() & 0xFFF));
                }
            }
            PlaceNewClv(lsp, ShareClv(std::move(mt)), false);
            AddSpbmGridNodeAdjacencies(range, routerSystemId, r - 1, c - 1);
            AddSpbmGridNodeCapabilities(range, EIsisLspId(node, 0, 0), r - 1, c - 1);
        }
    }
}

void EIsisLayer2Content::AddConfiguredSpbmNetworkRange(EISISServer* server, const EmProto_EComponentId& path)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISSPBMNetworkRange* range = server != nullptr ? server->FindSPBMNetworkRange(path, 2) : nullptr;
    if (range == nullptr) {
        view.events.TraceNotFound("Internal Error: Tried to add SPBM Network Range ", path);
        return;
    }
    if (view.emulationMode == 2 && range->GetRouter() != nullptr) AddSPBMNetworkRange(*range->GetRouter(), *range);
}
