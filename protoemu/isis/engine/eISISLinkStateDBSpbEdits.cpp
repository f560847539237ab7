// Edits of SPB settings (event 28 in the SPB emulation, IEEE 802.1aq and
// RFC 6329): the edited object is found by the edit path (the object
// containing it), and the field decides what the database builds again:
// the router's SPB instance CLVs, its ECT algorithms (through the hellos),
// its bridge priority or link metric, or the CLVs of an SPBM range's nodes.
#include "eConfigCommandPath.h"
#include "eEngineEventData.h"
#include "eISISGridAccumulators.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISRouter.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISServer.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisCircuits.h"
#include "eIsisClvHandle.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2View.h"
#include "eIsisNeighbours.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSrv6Items.h"

namespace {

constexpr int kContaining = EmProto_eHal::CommandPath::RootCommands::kMatchPrefix;
constexpr int kExact = EmProto_eHal::CommandPath::RootCommands::kMatchExact;

// Field numbers of the edited objects.
constexpr uint32_t kIsidRangeIsid = 4;
constexpr uint32_t kIsidRangeStep = 5;
constexpr uint32_t kBaseVidBaseVid = 1;
constexpr uint32_t kBaseVidEctIndex = 2;
constexpr uint32_t kBaseVidIsidRanges = 5;
constexpr uint32_t kSpbNodeBaseVidUFlag = 4;
constexpr uint32_t kTopologyBridgePriority = 8;
constexpr uint32_t kTopologyLinkMetric = 10;
constexpr uint32_t kNodeTopologyLinkMetricStart = 4;
constexpr uint32_t kNodeTopologyBridgePriority = 9;

bool OneOf(uint32_t field, std::initializer_list<uint32_t> fields)
{
    for (uint32_t f : fields) {
        if (f == field) return true;
    }
    return false;
}

}  // namespace

void EIsisLayer2Content::ProcessSpbEdit(EEventDataCommand& command)
{
    EmProto_EComponentId path;
    command.GetTarget(path);
    ApplySpbEdit(path);
}

void EIsisLayer2Content::ApplySpbEdit(const EmProto_EComponentId& path)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    EISISServer* server = view.state.GetServer();
    if (server == nullptr || path.GetLength() < 2) return;
    const uint32_t field = path.GetLastId();
    // The first object found in this order that is enabled decides; a
    // field it does not list changes nothing.
    if (const EISISSPBISidRanges* isid = server->FindSPBISidRanges(path, kContaining); isid != nullptr && isid->IsEnabled()) {
        if (OneOf(field, {kIsidRangeIsid, kIsidRangeStep}) && isid->GetParent() != nullptr) {
            RebuildSpbBaseVids(*isid->GetParent());
        }
        return;
    }
    if (const EISISSPBBaseVIDRange* base = server->FindSPBBaseVIDRange(path, kContaining);
        base != nullptr && base->GetEnabled()) {
        if (OneOf(field, {kBaseVidBaseVid, kBaseVidEctIndex})) {
            RebuildSpbEct(*base);
        } else if (field == kBaseVidIsidRanges) {
            RebuildSpbBaseVids(*base);
        }
        return;
    }
    if (const EISISSPBTopologyRanges* topology = server->FindSPBTopologyRanges(path, kContaining);
        topology != nullptr && topology->GetEnabled()) {
        if (field == kTopologyBridgePriority) {
            ApplySpbBridgePriority(*topology);
        } else if (field == kTopologyLinkMetric) {
            ApplySpbLinkMetric(*topology);
        }
        return;
    }
    // The SPBM ranges: an I-SID range of a node base-VID range, the
    // base-VID range, the node topology range.
    if (const EISISSPBNodeISIDRange* isid = server->FindSPBNodeISIDRange(path, kContaining);
        isid != nullptr && isid->IsEnabled()) {
        const EISISSPBMNodeBaseVIDRange* base = isid->GetParent();
        if (OneOf(field, {kIsidRangeIsid, kIsidRangeStep}) && base != nullptr && base->GetEnabled() &&
            base->GetParent() != nullptr) {
            RebuildSpbmNodes(*base->GetParent(), false);
        }
        return;
    }
    if (const EISISSPBMNodeBaseVIDRange* base = server->FindSPBMNodeBaseVIDRange(path, kContaining);
        base != nullptr && base->GetEnabled()) {
        if (OneOf(field, {kBaseVidBaseVid, kBaseVidEctIndex, kSpbNodeBaseVidUFlag}) && base->GetParent() != nullptr) {
            RebuildSpbmNodes(*base->GetParent(), false);
        }
        return;
    }
    if (const EISISSPBMNodeTopologyRange* topology = server->FindSPBMNodeTopologyRange(path, kContaining);
        topology != nullptr && topology->GetEnabled()) {
        if (field == kNodeTopologyLinkMetricStart) {
            RebuildSpbmNodes(*topology, true);
        } else if (field == kNodeTopologyBridgePriority) {
            RebuildSpbmNodes(*topology, false);
        }
        return;
    }
    // The ranges of a simulated SPB topology's nodes. The I-SID range is
    // looked up as the object containing the edit path, like every other
    // row: an exact lookup could never match a path that ends in a field
    // number. (Its class is the one the SPBM ranges call
    // EISISSPBNodeISIDRange elsewhere; here it is EISISSPBMNodeISIDRange.)
    EISISNetworkTopology* topology = server->FindNetworkTopologyObject(path, kContaining);
    if (const EISISSPBMNodeISIDRange* isid = server->FindSPBMNodeISIDRange(path, kContaining); isid != nullptr) {
        if (isid->IsEnabled() && OneOf(field, {kIsidRangeIsid, kIsidRangeStep}) && isid->GetParent() != nullptr &&
            topology != nullptr) {
            RebuildSpbTopologyNodes(*isid->GetParent(), *topology);
        }
        return;
    }
    if (const EISISSPBNodeBaseVIDRange* base = server->FindSPBNodeBaseVIDRange(path, kContaining); base != nullptr) {
        if (OneOf(field, {kBaseVidBaseVid, kBaseVidEctIndex, kSpbNodeBaseVidUFlag}) && topology != nullptr) {
            RebuildSpbTopologyNodes(*base, *topology);
        }
    }
}

void EIsisLayer2Content::RebuildSpbTopologyNodes(const EISISSPBNodeBaseVIDRange&, EISISNetworkTopology& topology)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!topology.GetData().IsEnabled()) return;
    auto& nodes = topology.GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        EISISNetworkTopologyNode* node = nodes.GetItem(it);
        if (node == nullptr || node->GetData() == nullptr) continue;
        view.topologies.RemoveSimulatedNodeLsps(node->GetData()->GetSystemId());
        // The enable path builds the node's LSPs and its links again.
        view.topologies.ProcessL2CTNodeEnable(topology, *node, nullptr);
    }
}

void EIsisLayer2Content::UpdateSpbIsidRanges(const EISISSPBISidRanges& range)
{
    if (const EISISSPBBaseVIDRange* base = range.GetParent()) RebuildSpbBaseVids(*base);
}

void EIsisLayer2Content::OnSpbConfigChange(const EmProto_EComponentId& path, int kind)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (kind != 5 && kind != 6 && kind != 28) return;
    EISISServer* server = view.state.GetServer();
    // A removed I-SID range is gone from the tree already: its base-VID
    // range is the object containing the path.
    const EISISSPBBaseVIDRange* base = server != nullptr ? server->FindSPBBaseVIDRange(path, kContaining) : nullptr;
    if (base != nullptr) RebuildSpbBaseVids(*base);
}

void EIsisLayer2Content::RebuildSpbBaseVids(const EISISSPBBaseVIDRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISSPBTopologyRanges* topology = range.GetParent();
    if (!range.GetEnabled() || topology == nullptr || !topology->GetEnabled()) return;
    const EISISRouter* router = topology->GetRouter();
    if (router == nullptr || view.spbInstance == nullptr) return;
    view.spbInstance->baseVidRanges.Clear();
    const auto& ranges = topology->GetBaseVidRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        if (const EISISSPBBaseVIDRange* base = ranges.GetItem(it)) view.spbInstance->baseVidRanges.AddCopy(*base);
    }
    RemoveSPBInstanceClvs();
    AddSPBInstanceClvs(*router);
    view.traces.TraceOwnLsps(false);
}

void EIsisLayer2Content::RebuildSpbEct(const EISISSPBBaseVIDRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISSPBTopologyRanges* topology = range.GetParent();
    if (topology == nullptr || !topology->GetEnabled() || topology->GetRouter() == nullptr) return;
    if (view.spbInstance == nullptr) return;
    view.spbInstance->baseVidRanges.Clear();
    view.spbInstance->ectByBaseVid.clear();
    const auto& ranges = topology->GetBaseVidRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EISISSPBBaseVIDRange* base = ranges.GetItem(it);
        if (base == nullptr) continue;
        view.spbInstance->baseVidRanges.AddCopy(*base);
        const auto index = static_cast<uint32_t>(base->GetEctAlgorithmIndex());
        view.spbInstance->ectByBaseVid[static_cast<uint16_t>(base->GetBaseVid())] =
            index < view.spbEctAlgorithms.size() ? view.spbEctAlgorithms[index] : 0;
    }
    // The ECT algorithms reach the network through the hellos.
    view.circuits.MarkCircuitHellosStale();
}

void EIsisLayer2Content::ApplySpbBridgePriority(const EISISSPBTopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    const auto priority = static_cast<uint16_t>(range.GetBridgePriority());
    if (priority == view.spbInstance->bridgePriority) return;
    view.spbInstance->bridgePriority = priority;
    const EISISRouter* router = range.GetRouter();
    if (router == nullptr) return;
    RemoveSPBInstanceClvs();
    AddSPBInstanceClvs(*router);
    view.traces.TraceOwnLsps(false);
}

void EIsisLayer2Content::ApplySpbLinkMetric(const EISISSPBTopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr || range.GetLinkMetric() == view.spbInstance->linkMetric) return;
    view.spbInstance->linkMetric = range.GetLinkMetric();
    // The router's SPB adjacencies, when it has any, with the new metric.
    if (!view.spbInstance->spbCircuits.empty() && view.spbInstance->spbCircuits.front()->clvHandle != nullptr) {
        EIsisClvHandle* handle = view.spbInstance->spbCircuits.front()->clvHandle;
        if (handle->IsFilled()) {
            const EISISClvPtr clv = view.neighbours.BuildNeighborClv(
                view.settings.wideMetrics ? EIsisNeighbours::kExtendedNeighbors : EIsisNeighbours::kNarrowNeighbors,
                handle->Refs().neighborRefs, 0);
            if (clv) view.assembly.ReplaceClv(handle, clv, false);
        }
        view.srv6.flexAlgoAppsCursor = view.srv6.pendingFlexAlgoApps.begin();
    }
    // The router's own link to each SPBM range's entry node.
    EISISServer* server = view.state.GetServer();
    for (NetworkRangeRecord* record : view.contentRecords.networkRangeRecords) {
        const EISISSPBMNetworkRange* network =
            server != nullptr ? server->FindSPBMNetworkRange(record->componentId, kExact) : nullptr;
        if (network == nullptr) continue;
        EIsisRouterId routerId;
        if (const EISISRouter* owner = network->GetRouter()) routerId.FromBlob(owner->GetSystemId());
        for (EIsisClvHandle* handle : record->clvHandles) {
            if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
            delete handle;
        }
        record->clvHandles.clear();
        AddSpbmRouterLink(*network, routerId, record->clvHandles);
    }
    view.traces.TraceOwnLsps(false);
}

void EIsisLayer2Content::RebuildSpbmNodes(const EISISSPBMNodeTopologyRange& topology, bool adjacencies)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISSPBMNetworkRange* network = topology.GetParent();
    if (!topology.GetEnabled() || network == nullptr || !network->GetEnabled() || network->GetRouter() == nullptr ||
        network->GetRows() < 1 || view.spbInstance == nullptr) {
        return;
    }
    EIsisRouterId routerId;
    routerId.FromBlob(network->GetRouter()->GetSystemId());
    for (uint32_t r = 1; r <= network->GetRows(); ++r) {
        for (uint32_t c = 1; c <= network->GetColumns(); ++c) {
            const EIsisRouterId node = network->GetNodeSystemId(r, c);
            auto& lists = view.spbInstance->nodeClvHandles[node];
            std::list<EIsisClvHandle*>& handles = adjacencies ? lists.first : lists.second;
            for (EIsisClvHandle* handle : handles) {
                if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
                delete handle;
            }
            handles.clear();
            if (adjacencies) {
                AddSpbmGridNodeAdjacencies(*network, routerId, r - 1, c - 1);
            } else {
                AddSpbmGridNodeCapabilities(*network, EIsisLspId(node, 0, 0), r - 1, c - 1);
            }
        }
    }
}
