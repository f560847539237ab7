// Network ranges: grids of simulated IS-IS routers below the emulated
// router. Every node's LSPs are originated here (ISO 10589 7.3.7 as the
// nodes would build them): its protocols, areas and topologies, host name,
// links to its left, right, upper and lower neighbours and, for the entry
// node, to the router, pseudonode LSPs of broadcast links, link subnets,
// TE data (RFC 5305), outside links and route ranges; the router's side of
// the entry link goes into its own LSP. CLVs are filled one entry at a time
// in the accumulators of eISISGridAccumulators.h, but for the IS
// reachability and node routes of a plain grid's nodes, which come from
// prepared runs (GridNodeRuns).
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <sstream>

#include "eISISClv.h"
#include "eISISClvPrefix.h"
#include "eISISClvTE.h"
#include "eISISGridAccumulators.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISOwnLsp.h"
#include "eISISPduArena.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisCustomTlvs.h"
#include "eIsisContentRecords.h"
#include "eIsisContentView.h"
#include "eIsisEventDispatch.h"
#include "eIsisGrid.h"
#include "eIsisNeighbours.h"
#include "eIsisNetworkRanges.h"
#include "eLSProtocolHandler.h"

namespace {

// ISO 9577 NLPIDs of IPv4, CLNP and IPv6, as a node lists them (RFC 1195
// 5.1, RFC 5308 3).
constexpr uint8_t kGridNlpids[] = {0xCC, 0x81, 0x8E};
// Pseudonode numbers of a broadcast grid link: the link to the left node
// (held by the right node), the link to the upper node (held by the lower
// one), and the entry link (held by the entry node).
constexpr uint8_t kHorizontalPseudonode = 2;
constexpr uint8_t kVerticalPseudonode = 1;
constexpr uint8_t kEntryPseudonode = 5;
constexpr uint8_t kGridNarrowMetricMax = 63;
// Tracking state of a range whose LSP sends are reported.
constexpr uint32_t kGridTrackedRange = 256;

EmProto_EIPAddress GridHostOnSubnet(const EmProto_EIPAddress& network, uint32_t host)
{
    unsigned char bytes[16] = {};
    const unsigned length = network.GetLength();
    std::copy(network.GetAddressBytes(), network.GetAddressBytes() + length, bytes);
    bytes[length - 1] = static_cast<unsigned char>(bytes[length - 1] | host);
    EmProto_EIPAddress address;
    address.Set(bytes, network.GetFamily());
    return address;
}

EmProto_EIPAddress GridIpv4Of(uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

EIsisRouterId GridRouterSystemId(const EISISRouter& router)
{
    EIsisRouterId id;
    id.FromBlob(router.GetSystemId());
    return id;
}

uint32_t GridLinkCount(uint32_t rows, uint32_t columns)
{
    return rows * (columns - 1) + (rows - 1) * columns + 1;
}


// Fills a CLV of the accumulator, made when absent; a full one is handed to
// `full` and a new one takes the item.
template <class Clv, class AddFn, class FullFn>
void FillGridClv(std::unique_ptr<Clv>& slot, AddFn add, FullFn full)
{
    if (!slot) slot = std::make_unique<Clv>();
    if (add(*slot)) return;
    full(ShareClv(std::move(slot)));
    slot = std::make_unique<Clv>();
    add(*slot);
}

// The node routes of a grid entry when every node's block is a plain run
// of IPv4 networks of one length below 127/8: node k's route i is the
// network first + k x perNode + i x step, as the entry's route ranges
// count it, with no loopback or multicast networks to skip and no count
// clamped. The nodes' routes then need no walk of a range each.
struct LinearNodeRoutes {
    bool linear = false;
    uint32_t first = 0;  // the network number at the length
    uint32_t perNode = 1;
    uint32_t step = 1;
    uint32_t count = 0;
    unsigned length = 0;
    uint32_t metric = 0;
    bool upDown = false;
    bool external = false;

    uint32_t Route(uint32_t node, uint32_t i) const
    {
        return (first + node * perNode + i * step) << (32 - length);
    }
};

LinearNodeRoutes LinearNodeRoutesOf(const EIsisGridNodeRoutes& routes,
                                    const EIsisGridNodeRoutes::NodeRanges& ranges, uint32_t nodes)
{
    LinearNodeRoutes out;
    if (nodes == 0 || !routes.GetAddress().IsIPv4() || routes.GetMaskStart() != routes.GetMaskEnd()) return out;
    const int length = routes.GetMaskStart();
    if (length < 8 || length > 32) return out;
    EISISRouteRange node;
    if (!ranges.Get(0, node) || !node.GetAddress().IsIPv4() || node.GetMaskStart() != length ||
        node.GetMaskEnd() != length) {
        return out;
    }
    const unsigned char* bytes = node.GetAddress().GetAddressBytes();
    const uint32_t address = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                             static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    const unsigned shift = 32 - static_cast<unsigned>(length);
    out.first = address >> shift;
    out.perNode = std::max(routes.GetRoutesPerNode(), 1u);
    out.step = std::max(node.GetStep(), 1u);
    out.count = node.GetCount();
    out.length = static_cast<unsigned>(length);
    if (out.count == 0 || (static_cast<uint64_t>(out.first) << shift) != (address & ~((uint64_t{1} << shift) - 1)))
        return out;
    const uint64_t last = uint64_t{out.first} + uint64_t{nodes - 1} * out.perNode + uint64_t{out.count - 1} * out.step;
    if (last >= (uint64_t{0x7F000000u} >> shift)) return out;
    node.SetMetric(routes.GetMetric());
    out.metric = node.GetMetric();
    out.upDown = node.GetUpDownBit();
    out.external = node.GetExternalBit();
    out.linear = true;
    return out;
}

// The IPv4 node routes `count`, route i from `route(i, out)` (false: none),
// in CLVs of 135 entries (wide metrics) or of 128 or 130 ones, each full
// CLV and the last handed to `add`.
template <class RouteFn, class AddFn>
void AddIpv4NodeRoutes(bool wide, uint32_t count, uint8_t length, uint32_t metric, bool upDown, bool external,
                       RouteFn route, AddFn add)
{
    if (wide) {
        // Room at once for the routes one CLV holds: an entry is its metric,
        // control octet and the prefix's octets.
        const uint32_t perClv = 255u / (5u + (length + 7u) / 8u);
        auto clv = std::make_unique<EISISClvExIPERI>();
        clv->ReserveRoutes(std::min(count, perClv));
        // One entry serves every route: they differ only in the prefix, all
        // of one length (the entry's size stays that of the first).
        EISISClvExIPERI::RouteData entry;
        entry.metric = metric;
        entry.upDown = upDown;
        EmProto_EIPAddress address;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t ignored = 0;
            if (!route(i, address, ignored)) continue;
            entry.SetPrefix(address, length);
            if (clv->AddRoute(entry)) continue;
            add(ShareClv(std::move(clv)));
            clv = std::make_unique<EISISClvExIPERI>();
            clv->ReserveRoutes(std::min(count - i, perClv));
            clv->AddRoute(entry);
        }
        add(ShareClv(std::move(clv)));
        return;
    }
    // RFC 1195 5.3: internal (128) or external (130) reachability.
    auto make = [external]() -> std::unique_ptr<EISISClvIpReachability> {
        if (external) return std::make_unique<EISISClvIpERI>();
        return std::make_unique<EISISClvIpIRI>();
    };
    std::unique_ptr<EISISClvIpReachability> clv = make();
    const uint8_t narrow = static_cast<uint8_t>(std::min<uint32_t>(metric, kGridNarrowMetricMax));
    for (uint32_t i = 0; i < count; ++i) {
        EmProto_EIPAddress address;
        uint8_t prefixLength = 0;
        if (!route(i, address, prefixLength)) continue;
        if (clv->AddAddress(address, prefixLength, narrow, upDown, external)) continue;
        add(ShareClv(std::move(clv)));
        clv = make();
        clv->AddAddress(address, prefixLength, narrow, upDown, external);
    }
    add(ShareClv(std::move(clv)));
}

// The prepared runs of a plain grid's nodes: with wide metrics and no TE,
// multi-topology, link subnets or outside links, what a node's IS
// reachability and node-route CLVs hold differs from node to node only in
// the neighbours' IDs and the route prefixes. Their encoding is made once
// per shape (the IS reachability CLV of each neighbour count, the route
// CLVs of each node-route entry), by the CLV classes themselves, with the
// places of what differs; a node's run is the templates patched, and its
// CLVs are read from that run where it lies, in one block the node's CLVs
// share (the way a received LSP's are): no entry array per CLV, an encode
// that copies the run, and every reader of the CLVs served as before.
class GridNodeRuns {
public:
    // The most links a node has: left, right, up, down and the entry link.
    static constexpr size_t kMostNeighbours = 5;

    // Runs for the grid's nodes, when the grid is of the plain kind and
    // each of its node-route entries is a linear one (`linear`, in the
    // order the nodes add them); `made` false otherwise.
    GridNodeRuns(const EIsisGrid& grid, bool multiTopology, const GridNodeLinkRanges& linkRanges,
                 const std::vector<const LinearNodeRoutes*>& linear)
    {
        if (!grid.UsesWideMetrics() || grid.IsTeEnabled() || multiTopology || !linkRanges.ranges.empty() ||
            !grid.GetOutsideLinks().empty()) {
            return;
        }
        for (size_t k = 1; k <= kMostNeighbours; ++k) {
            if (!MakeNeighbourTemplate(grid.GetMetric(), k, m_neighbours[k])) return;
        }
        for (const LinearNodeRoutes* routes : linear) {
            if (routes == nullptr) return;
            m_routes.emplace_back();
            if (!MakeRouteTemplate(*routes, m_routes.back())) return;
        }
        made = true;
    }

    // Node `index`'s CLVs, with the neighbours `neighbours` (as many as
    // `count`, in the order they are added), in the order today's
    // accumulators hand them to the placement: the IS reachability CLV
    // (none without links), then each route entry's CLVs.
    void MakeNode(uint32_t index, const EIsisPseudonodeId* neighbours, size_t count, std::vector<EISISClvPtr>& out)
    {
        out.clear();
        const std::vector<unsigned char>& is = m_neighbours[count];
        size_t length = is.size();
        for (const RouteTemplate& t : m_routes) length += t.bytes.size();
        if (length == 0) return;
        m_run.SetCapacity(static_cast<unsigned>(length), true);
        unsigned char* run = m_run.GetData();
        unsigned char* at = run;
        if (!is.empty()) {
            std::memcpy(at, is.data(), is.size());
            for (size_t k = 0; k < count; ++k) {
                unsigned char* id = at + 2 + k * kNeighbourEntry;
                neighbours[k].GetSystemId().ToBytes(id);
                id[6] = neighbours[k].GetCircuit();
            }
            at += is.size();
        }
        for (const RouteTemplate& t : m_routes) {
            std::memcpy(at, t.bytes.data(), t.bytes.size());
            for (size_t i = 0; i < t.prefixAt.size(); ++i) {
                const uint32_t network = t.routes->Route(index, static_cast<uint32_t>(i));
                unsigned char* prefix = at + t.prefixAt[i];
                for (unsigned b = 0; b < t.octets; ++b) prefix[b] = static_cast<unsigned char>(network >> (24 - 8 * b));
            }
            at += t.bytes.size();
        }
        m_run.SetUsedSize(static_cast<unsigned>(length));

        // One block for the run and the CLVs read from it; the CLVs hold
        // it, and it goes with the last of them.
        const size_t clvs = (is.empty() ? 0 : 1) + m_routeClvs;
        EISISPduArena* block = EISISPduArena::Open(length + clvs * kBlockPerClv);
        {
            EISISPduArena::DecodeScope scope(block);
            block->SetReceived(run, run + length);
            for (uint32_t p = 0; p + 2 <= length; p += 2u + run[p + 1]) {
                EISISClvField* clv = nullptr;
                if (run[p] == kIsReachabilityCode) {
                    clv = new EISISClvExISReachability;
                } else {
                    clv = new EISISClvExIPERI;
                }
                clv->Decode(m_run, p, nullptr);
                out.emplace_back(clv);
            }
            block->SetReceived(nullptr, nullptr);
        }
        block->Drop();
    }

    bool made = false;

private:
    static constexpr size_t kNeighbourEntry = 11;  // system ID, pseudonode, metric, sub-CLV length
    static constexpr unsigned char kIsReachabilityCode = 22;
    static constexpr unsigned char kIpReachabilityCode = 135;
    // The room in a node's block for a CLV read in place: its object and
    // its entries' starts.
    static constexpr size_t kBlockPerClv = 160;

    struct RouteTemplate {
        std::vector<unsigned char> bytes;
        std::vector<uint32_t> prefixAt;  // of each route, in order
        unsigned octets = 0;
        const LinearNodeRoutes* routes = nullptr;
    };

    static void Encoded(const EISISClvField& clv, std::vector<unsigned char>& out)
    {
        EmProto_EBlob blob;
        blob.SetCapacity(clv.GetTotalLength(), false);
        const uint32_t n = clv.Encode(blob, 0);
        out.insert(out.end(), blob.GetData(), blob.GetData() + n);
    }

    // The IS reachability CLV of `count` links, as the accumulator makes it.
    static bool MakeNeighbourTemplate(uint32_t metric, size_t count, std::vector<unsigned char>& out)
    {
        EISISClvExISReachability clv;
        for (size_t k = 0; k < count; ++k) {
            EISISClvExISReachability::NeighborData entry;
            entry.metric = metric;
            if (!clv.AddNeighbor(entry)) return false;
        }
        Encoded(clv, out);
        return out.size() == 2 + count * kNeighbourEntry && out[0] == kIsReachabilityCode &&
               out[1] == count * kNeighbourEntry;
    }

    // Node 0's CLVs of a linear route entry, as AddIpv4NodeRoutes makes
    // them, and where each route's prefix lies in them.
    bool MakeRouteTemplate(const LinearNodeRoutes& routes, RouteTemplate& t)
    {
        t.routes = &routes;
        t.octets = (routes.length + 7u) / 8u;
        std::vector<EISISClvPtr> clvs;
        const auto length = static_cast<uint8_t>(routes.length);
        AddIpv4NodeRoutes(
            true, routes.count, length, routes.metric, routes.upDown, routes.external,
            [&](uint32_t i, EmProto_EIPAddress& address, uint8_t& prefixLength) {
                address = GridIpv4Of(routes.Route(0, i));
                prefixLength = length;
                return true;
            },
            [&](const EISISClvPtr& clv) { clvs.push_back(clv); });
        for (const EISISClvPtr& clv : clvs) {
            const size_t start = t.bytes.size();
            Encoded(*clv, t.bytes);
            if (t.bytes.size() < start + 2 || t.bytes[start] != kIpReachabilityCode ||
                t.bytes.size() != start + 2 + t.bytes[start + 1]) {
                return false;
            }
            // Each entry: metric, control octet (up/down, sub-CLVs, length)
            // and the prefix's octets.
            for (size_t e = start + 2; e < t.bytes.size(); e += 5 + t.octets) {
                const unsigned char control = t.bytes[e + 4];
                if ((control & 0x40u) != 0 || (control & 0x3Fu) != routes.length || e + 5 + t.octets > t.bytes.size())
                    return false;
                t.prefixAt.push_back(static_cast<uint32_t>(e + 5));
            }
            ++m_routeClvs;
        }
        return t.prefixAt.size() == routes.count;
    }

    std::vector<unsigned char> m_neighbours[kMostNeighbours + 1];
    std::vector<RouteTemplate> m_routes;
    size_t m_routeClvs = 0;
    EmProto_EBlob m_run;
};

}  // namespace

// --- the records -------------------------------------------------------------------------------

EIsisNetworkRanges::~EIsisNetworkRanges()
{
    delete m_view;
}

const EIsisContentView& EIsisNetworkRanges::View()
{
    if (m_view == nullptr) m_view = new EIsisContentView(ContentViewOf(db));
    return *m_view;
}

void EIsisNetworkRanges::LinkFragmentToNetworkRange(EIsisClvHandle* handle, NetworkRangeRecord* record)
{
    if (record == nullptr || handle == nullptr || !handle->IsFilled() || !record->tracking) return;
    const EIsisContentView& view = View();
    EIsisOwnLsp* fragment = handle->fragment;
    if (fragment->GetLspId().GetSystemId() == view.ownSystemId) return;
    EISISBaseLinkState* pdu = fragment->GetPdu();
    if (pdu == nullptr || pdu->GetOwnTracking()) return;
    pdu->SetOwnTracking(record->tracking);
    ++record->tracking->targetCount;
}

EIsisClvHandle* EIsisNetworkRanges::AddGridClv(const EIsisPseudonodeId& owner, const EISISClvPtr& clv, bool link,
                                               NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles)
{
    auto* handle = new EIsisClvHandle;
    if (m_gathering && owner == m_gatheredOwner && clv) {
        // The CLV goes straight into the list the placement reads; the
        // gathered entry keeps what comes after the placement.
        m_placing.push_back({handle, clv});
        m_gathered.push_back({handle, EISISClvPtr(), link, record, handles});
        return handle;
    }
    const EIsisContentView& view = View();
    if (!view.assembly.AddClvToLsp(owner, handle, clv, false)) {
        delete handle;
        return nullptr;
    }
    if (link) LinkFragmentToNetworkRange(handle, record);
    if (handles != nullptr) handles->push_back(handle);
    return handle;
}

void EIsisNetworkRanges::GatherNodeClvs(const EIsisPseudonodeId& owner, bool withoutInstanceIdentifiers)
{
    m_gathering = true;
    m_gatheredOwner = owner;
    m_gatheredWithoutInstanceIdentifiers = withoutInstanceIdentifiers;
    m_gathered.clear();
    m_placing.clear();
}

void EIsisNetworkRanges::PlaceNodeClvs()
{
    const EIsisContentView& view = View();
    m_gathering = false;
    const bool together =
        view.assembly.AddClvsToNewLsp(m_gatheredOwner, m_placing, false, m_gatheredWithoutInstanceIdentifiers);
    // Placed one by one otherwise, each as AddGridClv would have placed it.
    // Placed together, nothing touches the fragment between the links, and
    // linking it to the record a second time changes nothing: a handle in
    // the fragment just linked for the same record is passed by.
    const EIsisOwnLsp* linkedFragment = nullptr;
    const NetworkRangeRecord* linkedRecord = nullptr;
    for (size_t k = 0; k < m_gathered.size(); ++k) {
        const PendingNodeClv& pending = m_gathered[k];
        if (!together && !view.assembly.AddClvToLsp(m_gatheredOwner, pending.handle, m_placing[k].clv, false)) {
            delete pending.handle;
            continue;
        }
        if (pending.link && (!together || pending.handle->fragment == nullptr ||
                             pending.handle->fragment != linkedFragment || pending.record != linkedRecord)) {
            LinkFragmentToNetworkRange(pending.handle, pending.record);
            linkedFragment = pending.handle->fragment;
            linkedRecord = pending.record;
        }
        if (pending.handles != nullptr) pending.handles->push_back(pending.handle);
    }
    m_gathered.clear();
    m_placing.clear();
}

void EIsisNetworkRanges::ReleaseNetworkRangeRecords()
{
    const EIsisContentView& view = View();
    // The handles the records list went with the fragments that held them;
    // the rebuild adds every range, grid and SPBM range again. The MGROUP
    // PDUs of DCE grid nodes go too, unless a cleanup of the MGROUP PDUs
    // took them already: their grids build them again.
    for (NetworkRangeRecord* record : view.contentRecords.networkRangeRecords) {
        if (view.emulationMode == 1) {
            for (uint32_t k = 0; k < record->nodeCount; ++k) view.layer2.DropSystemMgroupPdus(record->NodeSystemId(k));
        }
        delete record;
    }
    view.contentRecords.networkRangeRecords.clear();
    view.customTlvs.customTlvGrids.clear();
}

// --- adding a range ------------------------------------------------------------------------------

int EIsisNetworkRanges::AddNetworkRange(const EISISRouter& router, const EIsisGrid& configured, bool tracked,
                                        uint32_t reportValue)
{
    const EIsisContentView& view = View();
    if (!configured.IsEnabled()) return EIsisEventDispatch::kNetworkRangeNotEnabled;
    EmProto_EComponentId id;
    configured.GetComponentId(id);
    auto at = std::lower_bound(
        view.contentRecords.networkRangeRecords.begin(), view.contentRecords.networkRangeRecords.end(), id,
        [](const NetworkRangeRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
    if (at != view.contentRecords.networkRangeRecords.end() && (*at)->componentId == id)
        return EIsisEventDispatch::kInternalError;
    if (view.traces.IsLogLevelEnabled(7)) {
        std::ostringstream text;
        text << "Adding Network Range: " << id.ToString() << "\n";
        view.traces.Log(7, text);
    }
    const uint32_t rows = configured.GetRows();
    const uint32_t columns = configured.GetColumns();
    const uint32_t links = GridLinkCount(rows, columns);
    // Every link takes one subnet of each link range: a range with fewer
    // routes than links is read as a copy that has enough.
    std::unique_ptr<EIsisGrid> copy;
    const auto& linkRanges = configured.GetLinkAddressRanges();
    if (std::any_of(linkRanges.begin(), linkRanges.end(),
                    [links](const EmProto_EAnyIpRouteRange& r) { return r.GetCount() < links; })) {
        copy = std::make_unique<EIsisGrid>(configured);
        std::vector<EmProto_EAnyIpRouteRange> raised = linkRanges;
        for (EmProto_EAnyIpRouteRange& r : raised) r.SetCount(links);
        copy->SetLinkAddressRanges(raised);
    }
    const EIsisGrid& grid = copy ? *copy : configured;
    const EIsisRouterId routerId = GridRouterSystemId(router);

    auto* record = new NetworkRangeRecord;
    record->componentId = id;
    record->firstSystemId = grid.GetStartSystemId();
    record->systemIdStep = grid.GetSystemIdStep();
    record->rows = rows;
    record->columns = columns;
    record->nodeCount = rows * columns;
    record->tracking = ECountedPtr<EISISLspTrackingInfo>(new EISISLspTrackingInfo);
    record->tracking->name = id.ToString();
    record->tracking->tag = reportValue;
    record->tracking->state = tracked ? kGridTrackedRange : 0;

    // The router's side of the entry link.
    const bool broadcast = grid.GetLinkType() == EIsisGrid::kBroadcast;
    const EIsisPseudonodeId entryNode(grid.GetNodeSystemId(grid.GetConnectedRow(), grid.GetConnectedColumn()),
                                      broadcast ? kEntryPseudonode : 0);
    GridNeighborAccumulator neighbours;
    GridAddressAccumulator addresses;
    EISISClvExISReachability::NeighborData entry;
    for (const EmProto_EAnyIpRouteRange& range : grid.GetLinkAddressRanges()) {
        EmProto_EIPMaskedAddress subnet;
        if (!range.GetRoute(0, subnet)) continue;
        AddLinkAddress(grid, addresses, grid.GetMetric(), routerId, subnet, 1, record, &record->clvHandles);
        if (grid.IsTeEnabled())
            EIsisNeighbours::AddIPv4AddressSubClvs(entry, subnet.GetNetworkAddress(), 1, 2, broadcast);
    }
    AddGridNeighbor(grid, routerId, entry, entryNode,
                    grid.UsesConnectionTeData() ? grid.GetConnectionTeData() : grid.GetLinkTeData(), neighbours,
                    record);
    FlushNodeAddressClvs(addresses, routerId, record, &record->clvHandles);
    FlushGridNeighborClvs(neighbours, routerId, record, &record->clvHandles);

    view.contentRecords.networkRangeRecords.insert(at, record);
    AddNetworkRangeNodes(router, grid, *record);
    return EIsisEventDispatch::kSuccess;
}

void EIsisNetworkRanges::AddNetworkRangeNodes(const EISISRouter& router, const EIsisGrid& grid,
                                              NetworkRangeRecord& record)
{
    const EIsisContentView& view = View();
    const EIsisRouterId routerId = GridRouterSystemId(router);
    // The nodes share the CLVs that are the same for all of them.
    auto protocols = std::make_unique<EISISClvProtocolSupported>();
    for (uint8_t nlpid : kGridNlpids) protocols->AddProtocol(nlpid);
    const EISISClvPtr sharedProtocols = ShareClv(std::move(protocols));
    EISISClvPtr sharedTopologies;
    if (view.settings.multiTopologyEnabled) {
        auto topologies = std::make_unique<EISISClvMultiTopology>();
        topologies->AddTopologyId(0);
        topologies->AddTopologyId(2);
        sharedTopologies = ShareClv(std::move(topologies));
    }
    const std::string& prefix = grid.GetHostNamePrefix();
    const uint32_t rows = grid.GetRows();
    const uint32_t columns = grid.GetColumns();
    // The node routes' ranges, with what every node shares worked out once.
    struct NodeRoutes {
        const EIsisGridNodeRoutes* routes;
        EIsisGridNodeRoutes::NodeRanges ranges;
        LinearNodeRoutes linear;
    };
    std::vector<NodeRoutes> nodeRoutes;
    for (const EIsisGridNodeRoutes& routes : grid.GetNodeRoutes()) {
        if (!routes.IsEnabled()) continue;
        EIsisGridNodeRoutes::NodeRanges ranges(routes, rows * columns);
        const LinearNodeRoutes linear = LinearNodeRoutesOf(routes, ranges, rows * columns);
        nodeRoutes.push_back({&routes, std::move(ranges), linear});
    }
    // A plain grid's nodes take their IS reachability and route CLVs from
    // prepared runs.
    std::vector<const LinearNodeRoutes*> linearRoutes;
    for (const NodeRoutes& entry : nodeRoutes) linearRoutes.push_back(entry.linear.linear ? &entry.linear : nullptr);
    // Whether the nodes' new fragments lead with instance identifiers, the
    // same for every node of the range: asked once.
    const bool withoutInstanceIdentifiers = !view.assembly.LeadsWithInstanceIdentifiers();
    const GridNodeLinkRanges linkRanges(grid);
    GridNodeRuns runs(grid, view.settings.multiTopologyEnabled, linkRanges, linearRoutes);
    // The purge removals the nodes' new fragments supersede are taken out
    // in one pass when the nodes are made.
    struct RemovalCancels {
        EIsisOwnLspAssembly& assembly;
        explicit RemovalCancels(EIsisOwnLspAssembly& a) : assembly(a) { assembly.DeferRemovalCancels(); }
        ~RemovalCancels() { assembly.EndRemovalCancels(); }
        RemovalCancels(const RemovalCancels&) = delete;
        RemovalCancels& operator=(const RemovalCancels&) = delete;
    } removalCancels(view.assembly);
    // Every node's system ID, which its own LSP and its neighbours' name.
    std::vector<EIsisRouterId>& nodeIds = m_nodeIds;
    nodeIds.clear();
    nodeIds.reserve(static_cast<size_t>(rows) * columns);
    for (uint32_t r = 1; r <= rows; ++r) {
        for (uint32_t c = 1; c <= columns; ++c) nodeIds.push_back(grid.GetNodeSystemId(r, c));
    }
    for (uint32_t r = 1; r <= rows; ++r) {
        for (uint32_t c = 1; c <= columns; ++c) {
            const EIsisPseudonodeId node(nodeIds[(r - 1) * columns + (c - 1)], 0);
            GatherNodeClvs(node, withoutInstanceIdentifiers);
            AddGridClv(node, sharedProtocols, true, &record, nullptr);
            for (const EISISClvPtr& clv : view.contentRecords.configuredClvs) AddGridClv(node, clv, true, &record, nullptr);
            if (sharedTopologies) AddGridClv(node, sharedTopologies, true, &record, nullptr);
            if (grid.IsHostNameEnabled() && !prefix.empty()) {
                const std::string suffix = "." + std::to_string(r) + "." + std::to_string(c);
                // RFC 5301: a host name of at most 255 octets.
                const size_t keep = std::min(prefix.size(), EIsisGrid::kMaxHostName - std::min(suffix.size(), EIsisGrid::kMaxHostName));
                auto name = std::make_unique<EISISClvDynamicHostName>();
                name->SetHostName(prefix.substr(0, keep) + suffix);
                AddGridClv(node, ShareClv(std::move(name)), true, &record, nullptr);
            }
            const uint32_t index = (r - 1) * columns + (c - 1);
            if (runs.made) {
                AddNetworkRangeNodeLinks(grid, routerId, r - 1, c - 1, &record, &linkRanges, nodeIds.data(),
                                         &m_linkedNeighbours);
                runs.MakeNode(index, m_linkedNeighbours.data(), m_linkedNeighbours.size(), m_nodeRun);
                for (const EISISClvPtr& clv : m_nodeRun) AddGridClv(node, clv, true, &record, nullptr);
                m_nodeRun.clear();
                PlaceNodeClvs();
                continue;
            }
            AddNetworkRangeNodeLinks(grid, routerId, r - 1, c - 1, &record, &linkRanges, nodeIds.data());
            for (NodeRoutes& entry : nodeRoutes) {
                if (const LinearNodeRoutes& linear = entry.linear; linear.linear) {
                    const auto length = static_cast<uint8_t>(linear.length);
                    AddIpv4NodeRoutes(
                        grid.UsesWideMetrics(), linear.count, length, linear.metric, linear.upDown, linear.external,
                        [&](uint32_t i, EmProto_EIPAddress& address, uint8_t& prefixLength) {
                            const uint32_t network = linear.Route(index, i);
                            const unsigned char bytes[4] = {
                                static_cast<unsigned char>(network >> 24), static_cast<unsigned char>(network >> 16),
                                static_cast<unsigned char>(network >> 8), static_cast<unsigned char>(network)};
                            address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
                            prefixLength = length;
                            return true;
                        },
                        [&](const EISISClvPtr& clv) { AddGridClv(node, clv, true, &record, nullptr); });
                    continue;
                }
                EISISRouteRange* derived = entry.ranges.Node(index);
                if (derived == nullptr) continue;
                derived->SetMetric(entry.routes->GetMetric());
                AddNodeRouteRange(grid, node.GetSystemId(), *derived, &record);
            }
            PlaceNodeClvs();
        }
    }
}

void EIsisNetworkRanges::AddNetworkRangeNodeLinks(const EIsisGrid& grid, const EIsisRouterId& routerSystemId,
                                                  uint32_t rowIndex, uint32_t columnIndex, NetworkRangeRecord* record,
                                                  const GridNodeLinkRanges* linkRanges, const EIsisRouterId* nodeIds,
                                                  std::vector<EIsisPseudonodeId>* linkedNeighbours)
{
    const EIsisContentView& view = View();
    const uint32_t rows = grid.GetRows();
    const uint32_t columns = grid.GetColumns();
    const uint32_t r = rowIndex + 1;
    const uint32_t c = columnIndex + 1;
    // A node's system ID from the table when it is a node of the grid.
    auto systemIdAt = [&](uint32_t row, uint32_t column) {
        if (nodeIds == nullptr || row < 1 || row > rows || column < 1 || column > columns)
            return grid.GetNodeSystemId(row, column);
        return nodeIds[(row - 1) * columns + (column - 1)];
    };
    const EIsisRouterId node = systemIdAt(r, c);
    const bool broadcast = grid.GetLinkType() == EIsisGrid::kBroadcast;
    const uint32_t horizontal = rows * (columns - 1);

    // The directions in the order left, right, up, down, entry; the host
    // numbers on a link subnet: the left and the lower end 2, the right
    // and the upper end 1, the entry node 2 and the router 1.
    struct Direction {
        bool exists = false;
        EIsisPseudonodeId neighbour;
        uint32_t link = 0;
        uint32_t ownHost = 0;
        uint32_t farHost = 0;
    };
    // The TE data and the entry a direction's sub-CLVs are gathered in: a
    // grid without TE gives its entries none (link subnets go into TE
    // sub-CLVs only), so its nodes share one plain entry and make no TE
    // data at all.
    struct DirectionTe {
        EmProto_ETrafficEngineeringData te;
        EISISClvExISReachability::NeighborData entry;
    };
    enum : int { kLeft, kRight, kUp, kDown, kEntry, kDirections };
    Direction directions[kDirections];
    const bool te = grid.IsTeEnabled();
    // Made only for a grid with TE: even an empty holder of them would be
    // cleared for every node.
    std::unique_ptr<std::array<DirectionTe, kDirections>> teData;
    if (te) teData = std::make_unique<std::array<DirectionTe, kDirections>>();
    EISISClvExISReachability::NeighborData plainEntry;
    auto set = [&](int d, bool exists, const EIsisPseudonodeId& neighbour, uint32_t link, uint32_t own, uint32_t far) {
        Direction& direction = directions[d];
        direction.exists = exists;
        if (!exists) return;
        direction.neighbour = neighbour;
        direction.link = link;
        direction.ownHost = own;
        direction.farHost = far;
        // The TE data goes only into TE sub-CLVs.
        if (te) (*teData)[d].te = grid.GetLinkTeData();
    };
    auto neighbourAt = [&](uint32_t row, uint32_t column, uint8_t pseudonode, bool ownPseudonode) {
        if (!broadcast) return EIsisPseudonodeId(systemIdAt(row, column), 0);
        return EIsisPseudonodeId(ownPseudonode ? node : systemIdAt(row, column), pseudonode);
    };
    set(kLeft, c > 1, neighbourAt(r, c - 1, kHorizontalPseudonode, true), (r - 1) * (columns - 1) + (c - 1), 1, 2);
    set(kRight, c < columns, neighbourAt(r, c + 1, kHorizontalPseudonode, false), (r - 1) * (columns - 1) + c, 2, 1);
    set(kUp, r > 1, neighbourAt(r - 1, c, kVerticalPseudonode, true), horizontal + (r - 2) * columns + c, 2, 1);
    set(kDown, r < rows, neighbourAt(r + 1, c, kVerticalPseudonode, false), horizontal + (r - 1) * columns + c, 1,
        2);
    const bool isEntry = r == grid.GetConnectedRow() && c == grid.GetConnectedColumn();
    set(kEntry, isEntry,
        broadcast ? EIsisPseudonodeId(node, kEntryPseudonode) : EIsisPseudonodeId(routerSystemId, 0), 0, 2, 1);
    if (te && isEntry && grid.UsesConnectionTeData()) (*teData)[kEntry].te = grid.GetConnectionTeData();

    // TE paths: their data merges into the links they run along.
    if (te) {
        for (const EIsisGridTEPath& path : grid.GetTePaths()) {
            uint8_t marks[4];
            EIsisNeighbours::GridLinkDirections(
                static_cast<int>(rowIndex), static_cast<int>(columnIndex), static_cast<int>(path.GetStartRow()) - 1,
                static_cast<int>(path.GetEndRow()) - 1, static_cast<int>(path.GetStartColumn()) - 1,
                static_cast<int>(path.GetEndColumn()) - 1, static_cast<int>(path.GetRowStep()),
                static_cast<int>(path.GetColumnStep()), true, path.GetPathFlag(), marks);
            const int marked[4] = {kUp, kRight, kDown, kLeft};
            for (int k = 0; k < 4; ++k) {
                if (marks[k] != 0 && directions[marked[k]].exists) (*teData)[marked[k]].te.Merge(path);
            }
        }
    }

    if (broadcast) {
        if (directions[kRight].exists) AddGridPseudonodeLsp(grid, directions[kRight].neighbour, node);
        if (directions[kDown].exists) AddGridPseudonodeLsp(grid, directions[kDown].neighbour, node);
        if (isEntry) AddGridPseudonodeLsp(grid, directions[kEntry].neighbour, routerSystemId);
    }
    if (linkedNeighbours != nullptr) {
        // A plain grid's node: its IS reachability CLV comes from its
        // prepared run, with these neighbours in the order added below.
        linkedNeighbours->clear();
        for (const Direction& direction : directions) {
            if (direction.exists) linkedNeighbours->push_back(direction.neighbour);
        }
        return;
    }

    GridAddressAccumulator addresses;
    const uint32_t metric = grid.GetMetric();
    std::unique_ptr<GridNodeLinkRanges> ownRanges;
    if (linkRanges == nullptr) {
        ownRanges = std::make_unique<GridNodeLinkRanges>(grid);
        linkRanges = ownRanges.get();
    }
    for (size_t k = 0; k < linkRanges->ranges.size(); ++k) {
        for (int d = 0; d < kDirections; ++d) {
            const Direction& direction = directions[d];
            if (!direction.exists) continue;
            EmProto_EIPMaskedAddress subnet;
            if (!linkRanges->Subnet(k, direction.link, subnet)) continue;
            AddLinkAddress(grid, addresses, metric, node, subnet, direction.ownHost, record, nullptr);
            if (te) {
                EIsisNeighbours::AddIPv4AddressSubClvs((*teData)[d].entry, subnet.GetNetworkAddress(),
                                                       direction.ownHost, direction.farHost, broadcast);
            }
        }
    }
    GridNeighborAccumulator neighbours;
    // With wide metrics every link goes into the one IS reachability CLV
    // (and the next ones when it is full): room for them all at once.
    const auto linked = static_cast<size_t>(std::count_if(std::begin(directions), std::end(directions),
                                                          [](const Direction& d) { return d.exists; }));
    if (grid.UsesWideMetrics() && linked != 0) {
        neighbours.neighbors = std::make_unique<EISISClvExISReachability>();
        neighbours.neighbors->ReserveNeighbors(linked);
    }
    for (int d = 0; d < kDirections; ++d) {
        if (!directions[d].exists) continue;
        if (te) {
            AddGridNeighbor(grid, node, (*teData)[d].entry, directions[d].neighbour, (*teData)[d].te, neighbours,
                            record);
        } else {
            AddGridNeighbor(grid, node, plainEntry, directions[d].neighbour, grid.GetLinkTeData(), neighbours, record);
        }
    }

    if (grid.IsTeEnabled()) {
        const uint32_t nodeTeRouterId =
            grid.GetTeRouterIdStart() + (rowIndex * columns + columnIndex) * grid.GetTeRouterIdStep();
        AddGridClv(EIsisPseudonodeId(node, 0), ShareClv(std::make_unique<EISISClvTERouterId>(nodeTeRouterId)), true,
                   record, nullptr);
        // RFC 5305 4.3: the TE router id is reachable as a /32.
        if (view.settings.teRouterIdRoute)
            AddNodeAddress(true, addresses, 0, node, GridIpv4Of(nodeTeRouterId), 32, nullptr, 0, record);
    }

    for (const EIsisGridOutsideLink& link : grid.GetOutsideLinks()) {
        if (link.GetRow() != r || link.GetColumn() != c) continue;
        // The lower system id is host 2 on the link's subnets.
        const bool farIsLarger = node < link.GetNeighborSystemId();
        const uint32_t own = farIsLarger ? 1 : 2;
        const uint32_t far = farIsLarger ? 2 : 1;
        EISISClvExISReachability::NeighborData entry;
        for (const EmProto_EIPMaskedAddress& subnet : link.GetLinkAddresses()) {
            AddLinkAddress(grid, addresses, metric, node, subnet, own, record, nullptr);
            if (grid.IsTeEnabled())
                EIsisNeighbours::AddIPv4AddressSubClvs(entry, subnet.GetNetworkAddress(), own, far, false);
        }
        AddGridNeighbor(grid, node, entry, EIsisPseudonodeId(link.GetNeighborSystemId(), 0), link, neighbours,
                        record);
    }

    FlushNodeAddressClvs(addresses, node, record, nullptr);
    FlushGridNeighborClvs(neighbours, node, record, nullptr);
}

void EIsisNetworkRanges::AddNetworkRangeNodeRoutes(const EIsisGrid& grid, uint32_t rowIndex, uint32_t columnIndex,
                                                   NetworkRangeRecord* record)
{
    const uint32_t index = rowIndex * grid.GetColumns() + columnIndex;
    const EIsisRouterId node = grid.GetNodeSystemId(rowIndex + 1, columnIndex + 1);
    for (const EIsisGridNodeRoutes& routes : grid.GetNodeRoutes()) {
        if (!routes.IsEnabled()) continue;
        EISISRouteRange derived;
        if (!routes.GetNodeRange(index, derived)) continue;
        derived.SetMetric(routes.GetMetric());
        AddNodeRouteRange(grid, node, derived, record);
    }
}

// --- the accumulators --------------------------------------------------------------------------

void EIsisNetworkRanges::AddGridNeighbor(const EIsisGrid& grid, const EIsisRouterId& owner,
                                         EISISClvExISReachability::NeighborData& entry,
                                         const EIsisPseudonodeId& neighbour, const EmProto_ETrafficEngineeringData& te,
                                         GridNeighborAccumulator& accumulator, NetworkRangeRecord* record)
{
    const EIsisContentView& view = View();
    const EIsisPseudonodeId lsp(owner, 0);
    const uint32_t metric = grid.GetMetric();
    // Each entry is the caller's, with one set of TE sub-CLVs: a copy for
    // the multi-topology CLV, the caller's own for the last CLV (a caller
    // hands each entry in once, or one without sub-CLVs that every call
    // fills anew), so that the entry is copied only into the CLV.
    auto fill = [&](EISISClvExISReachability::NeighborData& out) {
        out.neighborId = neighbour;
        out.metric = metric;
        if (grid.IsTeEnabled()) {
            uint32_t running = 0;
            EIsisNeighbours::AddTeSubClvs(out, te, running);
        }
    };
    if (view.settings.multiTopologyEnabled) {
        EISISClvExISReachability::NeighborData mt = entry;
        fill(mt);
        FillGridClv(
            accumulator.mtNeighbors, [&](EISISClvMTExISReachability& clv) { return clv.AddNeighbor(mt); },
            [&](const EISISClvPtr& full) { AddGridClv(lsp, full, false, record, nullptr); });
    }
    if (!grid.UsesWideMetrics()) {
        const uint8_t narrow = static_cast<uint8_t>(std::min<uint32_t>(metric, kGridNarrowMetricMax));
        FillGridClv(
            accumulator.narrowNeighbors,
            [&](EISISClvISNeighborLSP& clv) { return clv.AddNeighbor(neighbour, narrow); },
            [&](const EISISClvPtr& full) { AddGridClv(lsp, full, true, record, nullptr); });
        return;
    }
    fill(entry);
    FillGridClv(
        accumulator.neighbors, [&](EISISClvExISReachability& clv) { return clv.AddNeighbor(entry); },
        [&](const EISISClvPtr& full) { AddGridClv(lsp, full, true, record, nullptr); });
}

void EIsisNetworkRanges::FlushGridNeighborClvs(GridNeighborAccumulator& accumulator, const EIsisRouterId& owner,
                                               NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles)
{
    const EIsisPseudonodeId lsp(owner, 0);
    if (accumulator.mtNeighbors) AddGridClv(lsp, ShareClv(std::move(accumulator.mtNeighbors)), false, record, handles);
    if (accumulator.neighbors) AddGridClv(lsp, ShareClv(std::move(accumulator.neighbors)), true, record, handles);
    if (accumulator.narrowNeighbors) {
        AddGridClv(lsp, ShareClv(std::move(accumulator.narrowNeighbors)), true, record, handles);
    }
}

void EIsisNetworkRanges::AddGridPseudonodeLsp(const EIsisGrid& grid, const EIsisPseudonodeId& pseudonode,
                                              const EIsisRouterId& other)
{
    // ISO 10589 7.3.8: a pseudonode lists the routers on its LAN at metric 0.
    const EIsisPseudonodeId first(pseudonode.GetSystemId(), 0);
    const EIsisPseudonodeId second(other, 0);
    EISISClvPtr clv;
    if (grid.UsesWideMetrics()) {
        auto wide = std::make_unique<EISISClvExISReachability>();
        for (const EIsisPseudonodeId& id : {first, second}) {
            EISISClvExISReachability::NeighborData entry;
            entry.neighborId = id;
            wide->AddNeighbor(entry);
        }
        clv = ShareClv(std::move(wide));
    } else {
        auto narrow = std::make_unique<EISISClvISNeighborLSP>();
        narrow->AddNeighbor(first, 0);
        narrow->AddNeighbor(second, 0);
        clv = ShareClv(std::move(narrow));
    }
    AddGridClv(pseudonode, clv, false, nullptr, nullptr);
}

void EIsisNetworkRanges::AddLinkAddress(const EIsisGrid& grid, GridAddressAccumulator& accumulator, uint32_t metric,
                                        const EIsisRouterId& owner, const EmProto_EIPMaskedAddress& subnet,
                                        uint32_t host, NetworkRangeRecord* record,
                                        std::vector<EIsisClvHandle*>* handles)
{
    if (!subnet.IsIPv4() && !subnet.IsIPv6()) return;
    const EmProto_EIPAddress address = GridHostOnSubnet(subnet.GetNetworkAddress(), host);
    AddNodeAddress(grid.UsesWideMetrics(), accumulator, metric, owner, address,
                   static_cast<uint8_t>(subnet.GetPrefixLength()), handles, grid.GetMtMetric(), record);
}

void EIsisNetworkRanges::AddNodeAddress(bool wide, GridAddressAccumulator& accumulator, uint32_t metric,
                                        const EIsisRouterId& owner, const EmProto_EIPAddress& address,
                                        uint8_t prefixLength, std::vector<EIsisClvHandle*>* handles, uint32_t mtMetric,
                                        NetworkRangeRecord* record)
{
    const EIsisContentView& view = View();
    const EIsisPseudonodeId lsp(owner, 0);
    auto linked = [&](const EISISClvPtr& full) { AddGridClv(lsp, full, true, record, handles); };
    if (address.IsIPv6()) {
        auto unlinked = [&](const EISISClvPtr& full) { AddGridClv(lsp, full, false, record, handles); };
        FillGridClv(
            accumulator.ipv6Addresses, [&](EISISClvIpv6InterfaceAddress& clv) { return clv.AddAddress(address); },
            linked);
        EISISClvIPv6Reachability::RouteData route;
        route.SetPrefix(address, prefixLength);
        if (view.settings.multiTopologyEnabled) {
            route.metric = mtMetric;
            FillGridClv(
                accumulator.mtIpv6Prefixes, [&](EISISClvMTIPv6Reachability& clv) { return clv.AddRoute(route); },
                unlinked);
        } else {
            route.metric = metric;
            FillGridClv(
                accumulator.ipv6Prefixes, [&](EISISClvIPv6Reachability& clv) { return clv.AddRoute(route); },
                unlinked);
        }
        return;
    }
    if (!address.IsIPv4()) return;
    FillGridClv(
        accumulator.ipv4Addresses, [&](EISISClvIpInterfaceAddress& clv) { return clv.AddAddress(address); }, linked);
    if (!wide) {
        const uint8_t narrow = static_cast<uint8_t>(std::min<uint32_t>(metric, kGridNarrowMetricMax));
        FillGridClv(
            accumulator.narrowPrefixes,
            [&](EISISClvIpIRI& clv) { return clv.AddAddress(address, prefixLength, narrow, 0, 0); }, linked);
        return;
    }
    EISISClvExIPERI::RouteData route;
    route.metric = metric;
    route.SetPrefix(address, prefixLength);
    FillGridClv(
        accumulator.prefixes, [&](EISISClvExIPERI& clv) { return clv.AddRoute(route); }, linked);
}

void EIsisNetworkRanges::FlushNodeAddressClvs(GridAddressAccumulator& accumulator, const EIsisRouterId& owner,
                                              NetworkRangeRecord* record, std::vector<EIsisClvHandle*>* handles)
{
    const EIsisPseudonodeId lsp(owner, 0);
    auto flush = [&](auto& slot) {
        if (slot) AddGridClv(lsp, ShareClv(std::move(slot)), true, record, handles);
    };
    flush(accumulator.ipv6Addresses);
    flush(accumulator.ipv4Addresses);
    flush(accumulator.narrowPrefixes);
    flush(accumulator.prefixes);
    flush(accumulator.ipv6Prefixes);
    flush(accumulator.mtIpv6Prefixes);
}

void EIsisNetworkRanges::AddNodeRouteRange(const EIsisGrid& grid, const EIsisRouterId& node,
                                           const EISISRouteRange& range, NetworkRangeRecord* record)
{
    const EIsisContentView& view = View();
    const EIsisPseudonodeId lsp(node, 0);
    const uint32_t count = range.GetCount();
    const uint8_t length = static_cast<uint8_t>(range.GetMaskStart());
    const EmProto_EIPAddress& first = range.GetAddress();
    if (first.IsIPv6()) {
        // RFC 5120 7.4 in topology 2 with multi-topology, else RFC 5308.
        auto make = [&view]() -> std::unique_ptr<EISISClvIPv6Reachability> {
            if (view.settings.multiTopologyEnabled) return std::make_unique<EISISClvMTIPv6Reachability>();
            return std::make_unique<EISISClvIPv6Reachability>();
        };
        std::unique_ptr<EISISClvIPv6Reachability> clv = make();
        for (uint32_t i = 0; i < count; ++i) {
            EmProto_EIPMaskedAddress route;
            if (!range.GetRoute(i, route)) continue;
            EISISClvIPv6Reachability::RouteData entry;
            entry.metric = range.GetMetric();
            entry.external = range.GetExternalBit();
            entry.upDown = range.GetUpDownBit();
            entry.SetPrefix(route, length);
            if (clv->AddRoute(entry)) continue;
            AddGridClv(lsp, ShareClv(std::move(clv)), false, record, nullptr);
            clv = make();
            clv->AddRoute(entry);
        }
        AddGridClv(lsp, ShareClv(std::move(clv)), false, record, nullptr);
        return;
    }
    if (!first.IsIPv4()) return;
    AddIpv4NodeRoutes(
        grid.UsesWideMetrics(), count, length, range.GetMetric(), range.GetUpDownBit(), range.GetExternalBit(),
        [&range](uint32_t i, EmProto_EIPAddress& address, uint8_t& prefixLength) {
            EmProto_EIPMaskedAddress route;
            if (!range.GetRoute(i, route)) return false;
            address = route;
            prefixLength = static_cast<uint8_t>(route.GetPrefixLength());
            return true;
        },
        [&](const EISISClvPtr& clv) { AddGridClv(lsp, clv, true, record, nullptr); });
}

// --- configuration -----------------------------------------------------------------------------

void EIsisNetworkRanges::AddConfiguredNetworkRange(EISISServer* server, const EmProto_EComponentId& path)
{
    const EIsisContentView& view = View();
    view.events.FindPendingRequest(path, EIsisEventDispatch::kRequestNetworkRange);
    const uint32_t requested = static_cast<uint32_t>(view.events.currentEventSequence);
    const EIsisGrid* grid = server != nullptr ? server->FindGrid(path, 2) : nullptr;
    if (grid == nullptr) {
        view.events.TraceNotFound("Internal Error: Tried to add Grid ", path);
        view.events.AcknowledgeRequest(path, requested, -1, "Network range not found\n", false);
        return;
    }
    const EISISRouter* router = grid->GetRouter();
    if (router == nullptr) return;
    if (view.events.esReplyPending && router->HasLevel12Interface()) {
        // Both levels' databases complete the request.
        ELSProtocolHandler::RequestCounters().AddCount(requested, path, 1);
    }
    const int result = AddNetworkRange(*router, *grid, view.events.esReplyPending, requested);
    if (result != EIsisEventDispatch::kSuccess)
        view.events.AcknowledgeRequest(path, requested, -1, EIsisEventDispatch::ResultText(result), false);
}

void EIsisNetworkRanges::AddRouterNetworkRanges(const EISISRouter& router)
{
    const EISISRouter::GridList& grids = router.GetGrids();
    for (auto it = grids.Begin(); it != grids.End(); ++it) {
        if (const EIsisGrid* grid = grids.GetItem(it)) AddNetworkRange(router, *grid, false, 0);
    }
}
