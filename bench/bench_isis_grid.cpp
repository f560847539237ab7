// A simulated grid of 1,000 IS-IS routers (25 x 40) and a simulated layer-3
// topology of 3,000 SR nodes emulated toward FRR's isisd: the time from the
// start of our router until FRR's database holds every LSP, beside the time
// a second, empty FRR takes to learn the same database from the first one
// (ratio: ours over FRR's; aim: at most 2). Beside them, the making of the
// node LSPs (built and encoded, per node) against a memcpy of one node's
// bytes and, for a grid node, against the least its LSP's life in the
// database costs (its bytes patched from a template, its store entry, its
// timers, one block), and the heap a simulated router keeps. The live part needs root,
// FRR and network namespaces; without them it reports an error and the rest
// runs.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>

#include "benchFrrRelay.h"
#include "benchRatio.h"
#include "eFletcher.h"
#include "eISISDirectDrive.h"
#include "eISISL3NetworkTopology.h"
#include "eISISMessage.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISNetworkTopology.h"
#include "eIsisGrid.h"
#include "eIsisLspStore.h"
#include "eLspTimerQueue.h"
#include "ePortable.h"
#include "eProtocols.h"
#include "isisLiveFrrLab.h"
#include "isisSimulatedTopologyTestSupport.h"

using namespace isislivefrr_test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kRows = 25;
constexpr uint32_t kCols = 40;
constexpr int64_t kGridLsps = kRows * kCols;

struct GridBenchProtocols {
    GridBenchProtocols() { EmProto_RegisterProtocols(); }
} g_gridBenchProtocols;

// The LSP pacing a large simulated topology wants (README, IS-IS): 100
// LSPs a burst, 10 ms between bursts, in place of the one LSP per 33 ms
// that is the default.
void FastPacing(EISISRouter& router)
{
    router.SetLspBurstSize(100);
    router.SetLspTransmitInterval(10);
}

EIsisGrid Grid()
{
    return isissimulatedtopology_test::Grid(kRows, kCols);
}

void ConfigureGrid(EISISRouter& router)
{
    router.SetWideMetric(true);
    router.AddGrid(Grid());
}

void ConfigureGridToFrr(EISISRouter& router)
{
    ConfigureGrid(router);
    FastPacing(router);
}

// The LSPs of FRR's level-1 database that FRR holds: with a sequence
// number (an LSP FRR has only heard of in a CSNP is listed with number 0).
int64_t FrrLspCount(testsupport::NetLab& net, const std::string& name)
{
    const std::string text = net.Vtysh(name, "show isis database");
    static const std::regex line(R"(\n\s*\S+\.[0-9a-f]{2}-[0-9a-f]{2}\s+\*?\s*[0-9]+\s+0x([0-9a-f]{8}))");
    int64_t held = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        if ((*it)[1].str() != "00000000") ++held;
    }
    return held;
}


// A second FRR in the lab's namespace "G", linked to the first one's.
bool StartSecondFrr(testsupport::NetLab& net)
{
    return net.StartFrr("G", "zebra", "hostname frr2\n") &&
           net.StartFrr("G", "isisd",
                        "hostname frr2\ninterface vG\n ip router isis LIVE\n isis hello-interval 1\n"
                        " isis circuit-type level-1\n isis network point-to-point\n"
                        "router isis LIVE\n net 49.0001.1921.6800.9503.00\n is-type level-1\n metric-style wide\n");
}

// One live run: FRR in "F" with a second FRR's link, our router set up by
// `configure`, timed until FRR holds `expected` LSPs; then the second FRR.
void TimeToFrr(benchmark::State& state, void (*configure)(EISISRouter&), int64_t expected, int64_t items,
               double& relaySeconds, bool& relayed)
{
    if (const std::string why = Prerequisites(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        Lab lab;
        if (!lab.Build()) {
            state.SkipWithError("cannot create the network namespaces");
            return;
        }
        testsupport::NetLab& net = lab.Net();
        if (!net.AddNamespace("G") || !net.Veth("F", "vG0", "G", "vG") || !net.Address("F", "vG0", "10.96.0.1/24") ||
            !net.Address("G", "vG", "10.96.0.2/24")) {
            state.SkipWithError("cannot link the second FRR");
            return;
        }
        FrrSettings frr;
        frr.pointToPoint = true;
        // vF's lines, then the second FRR's link as an interface of its own.
        frr.interfaceLines = "interface vG0\n ip router isis LIVE\n isis hello-interval 1\n"
                             " isis circuit-type level-1\n isis network point-to-point\n";
        frr.routerLines = " metric-style wide\n";
        if (!lab.StartFrr(frr)) {
            state.SkipWithError("FRR did not start");
            return;
        }
        OurSettings ours;
        ours.pointToPoint = true;
        ours.threeWay = true;
        ours.configure = configure;
        // Past the wait below, and the second FRR's after it.
        ours.runFor = std::chrono::seconds(900);
        const auto start = Clock::now();
        lab.StartOurs(ours);
        const bool synced = WaitFor([&] { return FrrLspCount(net, "F") >= expected; }, std::chrono::seconds(300));
        const double emulated = std::chrono::duration<double>(Clock::now() - start).count();
        if (!synced) {
            state.SkipWithError("FRR did not learn the simulated routers in time");
            return;
        }
        state.SetIterationTime(emulated);

        if (!protoemu_bench::TimeSecondFrr(
                state, emulated, [&] { return StartSecondFrr(net); },
                [&](const char* name) { return FrrLspCount(net, name); },
                [&] {
                    lab.StopOurs();
                    net.StopFrr("G", "isisd");
                    net.StopFrr("G", "zebra");
                },
                relaySeconds, relayed)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * items);
}

double g_frrRelaySeconds = 0;
bool g_frrRelayMeasured = false;

// FRR's own LSP, ours and the grid's.
void BM_GridToFrr(benchmark::State& state)
{
    TimeToFrr(state, ConfigureGridToFrr, kGridLsps + 2, kGridLsps, g_frrRelaySeconds, g_frrRelayMeasured);
}

// The second FRR's time of the same lab run, reported as a run of its own.
void BM_FrrToFrr(benchmark::State& state)
{
    protoemu_bench::MeasuredElsewhere(state, g_frrRelayMeasured, g_frrRelaySeconds, kGridLsps,
                                      "no FRR-to-FRR time: the grid run did not complete");
}

// --- a simulated layer-3 topology of 3,000 SR nodes ---------------------------------------------------

constexpr uint16_t kTopologyNodes = 3000;

EIsisRouterId TopologyNodeId(uint16_t n) { return EIsisRouterId(0x19216803, n); }

// A chain behind our router: node n an SR router with node SID n, node
// prefix 10.<n/256>.<n%256>.1/32 and the route 100.<n/256>.<n%256>.0/24,
// linked to its neighbours in the chain; node 1 linked to our router.
void ConfigureTopology(EISISRouter& router)
{
    using isissimulatedtopology_test::L3Link;
    router.SetWideMetric(true);
    router.SetNetworkTopologyEnabled(true);
    EIsisRouterId own;
    own.FromBlob(router.GetSystemId());
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= kTopologyNodes; ++n) {
        const auto high = static_cast<unsigned char>(n / 256);
        const auto low = static_cast<unsigned char>(n % 256);
        const unsigned char prefix[4] = {10, high, low, 1};
        EISISNetworkTopologyNode node = isissimulatedtopology_test::SrNode(
            TopologyNodeId(n), n, prefix, "100." + std::to_string(high) + "." + std::to_string(low) + ".0");
        node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? own : TopologyNodeId(static_cast<uint16_t>(n - 1))));
        if (n < kTopologyNodes) node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(TopologyNodeId(static_cast<uint16_t>(n + 1))));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(TopologyNodeId(1)));
    router.AddNetworkTopology(made);
}

double g_topologyRelaySeconds = 0;
bool g_topologyRelayMeasured = false;

void ConfigureTopologyToFrr(EISISRouter& router)
{
    ConfigureTopology(router);
    FastPacing(router);
}

void BM_TopologyToFrr(benchmark::State& state)
{
    TimeToFrr(state, ConfigureTopologyToFrr, kTopologyNodes + 2, kTopologyNodes, g_topologyRelaySeconds,
              g_topologyRelayMeasured);
}

void BM_TopologyFrrToFrr(benchmark::State& state)
{
    protoemu_bench::MeasuredElsewhere(state, g_topologyRelayMeasured, g_topologyRelaySeconds, kTopologyNodes,
                                      "no FRR-to-FRR time: the topology run did not complete");
}

// Our router set up by `configure`, driven directly (no timers, no engines).
struct DirectRouter {
    IsisPort port;
    EISISQuietHandler handler;
    std::unique_ptr<EISISDirectDatabase> lsdb;
    EISISRouter* router = nullptr;

    explicit DirectRouter(void (*configure)(EISISRouter&))
    {
        router = &port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x95, 0x01}, "10.95.0.1");
        configure(*router);
        lsdb = std::make_unique<EISISDirectDatabase>(handler, port.port,
                                                     IsisPort::LsdbPath(router->GetLocalId(), 1), 1);
    }
};

// A memcpy of the first encoded LSP of a simulated system.
void MemcpyOfNodeLsp(benchmark::State& state, DirectRouter& r, const EIsisRouterId& system)
{
    EmProto_EBlob image;
    for (EIsisOwnLsp* fragment : r.lsdb->ownFragments.ownLsps) {
        if (fragment->GetLspId().GetSystemId() != system) continue;
        r.lsdb->RegenerateLsp(*fragment, image, false);
        break;
    }
    protoemu_bench::MemcpyBaseline(state, image.GetSize());
}

// The heap the router's database keeps, per simulated router of `count`.
template <class Router>
void HeapPerSimulatedRouter(benchmark::State& state, int64_t count, const char* counter)
{
    size_t perRouter = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        Router r;
        const size_t built = mallinfo2().uordblks;
        perRouter = (built - before) / static_cast<size_t>(count);
        benchmark::DoNotOptimize(r.lsdb.get());
    }
    state.counters[counter] = static_cast<double>(perRouter);
}

// Our router with the topology.
struct TopologyRouter : DirectRouter {
    TopologyRouter() : DirectRouter(ConfigureTopology) {}
    EISISNetworkTopology& Topology()
    {
        return *router->GetNetworkTopologies().GetItem(router->GetNetworkTopologies().Begin());
    }
    EISISNetworkTopologyNode& Middle()
    {
        EISISNetworkTopology::NodeList& nodes = Topology().GetNodes();
        auto it = nodes.Begin();
        for (int i = 0; i < kTopologyNodes / 2; ++i) ++it;
        return *nodes.GetItem(it);
    }
};

// One node's LSP taken out, built again and encoded.
void BM_TopologyNodeLspMake(benchmark::State& state)
{
    TopologyRouter t;
    EISISNetworkTopologyNode& node = t.Middle();
    const EIsisRouterId system = node.GetData()->GetSystemId();
    EmProto_EBlob image;
    for (auto _ : state) {
        t.lsdb->RemoveSimulatedNodeLsps(system);
        t.lsdb->ProcessL2CTNodeEnable(t.Topology(), node, nullptr);
        // The node's fragments, found in the own list (ordered by LSP ID).
        const EIsisOwnFragments::List& own = t.lsdb->ownFragments.ownLsps;
        auto at = std::lower_bound(own.begin(), own.end(), EIsisLspId(system, 0, 0),
                                   [](const EIsisOwnLsp* f, const EIsisLspId& key) { return f->GetLspId() < key; });
        for (; at != own.end() && (*at)->GetLspId().GetSystemId() == system; ++at) {
            t.lsdb->RegenerateLsp(**at, image, false);
            benchmark::DoNotOptimize(image.GetData());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// A memcpy of that node's encoded LSP.
void BM_TopologyNodeLspMemcpy(benchmark::State& state)
{
    TopologyRouter t;
    MemcpyOfNodeLsp(state, t, t.Middle().GetData()->GetSystemId());
}

// The heap a simulated node keeps: its configuration, fragment, PDU and CLVs.
void BM_TopologyHeapPerNode(benchmark::State& state)
{
    HeapPerSimulatedRouter<TopologyRouter>(state, kTopologyNodes, "heap_bytes_per_node");
}

// Our router with the grid.
struct GridRouter : DirectRouter {
    GridRouter() : DirectRouter(ConfigureGrid) {}
    const EIsisGrid& ConfiguredGrid() const { return *router->GetGridAt(0); }
};

// Every node's LSP built (the range withdrawn and added again) and
// encoded; per node.
void BM_GridNodeLspMake(benchmark::State& state)
{
    GridRouter g;
    EmProto_EBlob image;
    for (auto _ : state) {
        g.lsdb->RemoveNetworkRange(g.lsdb->networkRangeRecords.at(0)->componentId, false, 0);
        g.lsdb->AddNetworkRange(*g.router, g.ConfiguredGrid(), false, 0);
        for (EIsisOwnLsp* fragment : g.lsdb->ownFragments.ownLsps) {
            g.lsdb->RegenerateLsp(*fragment, image, false);
            benchmark::DoNotOptimize(image.GetData());
        }
    }
    state.SetItemsProcessed(state.iterations() * kGridLsps);
}

// A memcpy of one node's encoded LSP, per node.
void BM_GridNodeLspMemcpy(benchmark::State& state)
{
    GridRouter g;
    EIsisRouterId first;
    for (EIsisOwnLsp* fragment : g.lsdb->ownFragments.ownLsps) {
        if (fragment->GetLspId().GetSystemId() == g.lsdb->ownSystemId) continue;
        first = fragment->GetLspId().GetSystemId();
        break;
    }
    MemcpyOfNodeLsp(state, g, first);
}

// A node's encoded LSP as a template: another node's image, and where the
// per-node fields lie in it, so that a node's bytes are the template with
// only what differs from node to node written.
struct GridNodeTemplate {
    std::vector<unsigned char> model;
    // The system ID of each extended IS reachability entry (CLV 22) and
    // the prefix of each extended IP reachability entry (CLV 135).
    std::vector<size_t> neighbours;
    std::vector<std::pair<size_t, size_t>> prefixes;  // offset, octets

    explicit GridNodeTemplate(GridRouter& g)
    {
        EmProto_EBlob image;
        for (EIsisOwnLsp* fragment : g.lsdb->ownFragments.ownLsps) {
            if (fragment->GetLspId().GetSystemId() == g.lsdb->ownSystemId) continue;
            g.lsdb->RegenerateLsp(*fragment, image, false);
            break;
        }
        namespace L = EISISLayout;
        model.assign(image.GetData(), image.GetData() + image.GetSize());
        for (size_t at = L::Lsp::kSize; at + 2 <= model.size(); at += 2u + model[at + 1]) {
            const size_t end = at + 2u + model[at + 1];
            if (model[at] == 22) {
                for (size_t e = at + 2; e + 11 <= end; e += 11u + model[e + 10]) neighbours.push_back(e);
            } else if (model[at] == 135) {
                for (size_t e = at + 2; e + 5 <= end;) {
                    const size_t octets = ((model[e + 4] & 0x3Fu) + 7u) / 8u;
                    prefixes.emplace_back(e + 5, octets);
                    e += 5u + octets + ((model[e + 4] & 0x40u) != 0 ? 1u + model[e + 5 + octets] : 0u);
                }
            }
        }
    }

    // Node n's image in `out` (the template's size): LSP ID, sequence
    // number, the neighbours' system IDs and the route prefixes written,
    // and the checksum computed.
    void Patch(uint32_t n, std::vector<unsigned char>& out) const
    {
        namespace L = EISISLayout;
        std::memcpy(out.data(), model.data(), model.size());
        out[L::Lsp::kLspId + 4] = static_cast<unsigned char>(n >> 8);
        out[L::Lsp::kLspId + 5] = static_cast<unsigned char>(n);
        out[L::Lsp::kSequence + 3] = static_cast<unsigned char>(n);
        for (size_t e : neighbours) {
            out[e + 4] = static_cast<unsigned char>((n + 1) >> 8);
            out[e + 5] = static_cast<unsigned char>(n + 1);
        }
        for (const auto& [e, octets] : prefixes) {
            if (octets >= 2) out[e + octets - 1] = static_cast<unsigned char>(2 * n);
        }
        LspFletcherChecksum(out.data() + L::Lsp::kChecksumRangeStart,
                            static_cast<int32_t>(out.size() - L::Lsp::kChecksumRangeStart),
                            out.data() + L::Lsp::kChecksum);
    }
};

// The floor under the making of a node's LSP: its bytes patched from
// another node's image taken as a template, with only what differs from
// node to node written (LSP ID, sequence number, the neighbours' system
// IDs, the route prefixes) and the checksum computed; per node.
void BM_GridNodeLspPatched(benchmark::State& state)
{
    GridRouter g;
    const GridNodeTemplate grid(g);
    std::vector<unsigned char> out(grid.model.size());
    uint32_t node = 0;
    for (auto _ : state) {
        grid.Patch(++node, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor under a node's whole LSP life in BM_GridNodeLspMake: the least
// the range withdrawn and added again and every fragment encoded must do
// per node, with the pieces the database does it with, driven directly.
// Withdrawn: the node's store entry found and given its purge (the header's
// number and zero lifetime written), the purge's removal timer armed, its
// fragment's block freed, and the refresh timers of all cancelled in one
// pass. Added: a block of the fragment's size made, the store entry found
// and given the new LSP (its number and lifetime), the refresh timer armed
// with its jitter drawn, the image patched and checksummed, and the removal
// timers of all cancelled in one pass (the database gathers both kinds of
// cancel the same way). The store is a copy of the database's (its PDUs
// shared), the queues are the database's kind, holding the grid's ids as
// the database's do.
void BM_GridNodeLspLifeFloor(benchmark::State& state)
{
    GridRouter g;
    const GridNodeTemplate grid(g);
    EIsisLspStore store;
    store.lspList = g.lsdb->lspStore.lspList;
    std::vector<EIsisLSP> lsps;
    std::vector<EIsisLSP> purges;
    for (const EIsisLSP& entry : store.lspList) {
        if (entry.GetLspId().GetSystemId() == g.lsdb->ownSystemId) continue;
        lsps.push_back(entry);
        auto* purge = new EISISLinkStateL1;
        purge->CopyHeader(*entry.GetPdu());
        purges.emplace_back(purge);
    }
    const auto lifetime = static_cast<uint16_t>(g.lsdb->lspLifetime);
    const auto hold = static_cast<uint32_t>(g.lsdb->lspLifetime);
    const auto r = static_cast<uint32_t>(g.lsdb->lspRefreshInterval);
    ELspTimerQueue removal;
    ELspTimerQueue refresh;
    const auto now0 = static_cast<uint32_t>(EGetTickCount());
    for (const EIsisLSP& lsp : lsps) refresh.Schedule(now0 + r * 750u, lsp.GetLspId());
    std::vector<void*> blocks(lsps.size(), nullptr);
    for (void*& block : blocks) block = ::operator new(grid.model.size());
    std::vector<unsigned char> out(grid.model.size());
    std::vector<EIsisLspId> ids;
    for (const EIsisLSP& lsp : lsps) ids.push_back(lsp.GetLspId());
    for (auto _ : state) {
        for (size_t k = 0; k < lsps.size(); ++k) {
            const EIsisLspId& id = lsps[k].GetLspId();
            auto at = store.Find(id, false);
            EISISBaseLinkState* purge = purges[k].GetPdu();
            purge->SetSequenceNumber(at->GetSequenceNumber());
            purge->SetRemainingLifetime(0);
            at->pdu = purges[k].pdu;
            at->encoded = false;
            removal.Schedule(static_cast<uint32_t>(purge->GetExpiryInstant()) + hold * 1000u, id);
            ::operator delete(blocks[k]);
        }
        refresh.CancelMany(ids);
        for (size_t k = 0; k < lsps.size(); ++k) {
            blocks[k] = ::operator new(grid.model.size());
            benchmark::DoNotOptimize(blocks[k]);
            const EIsisLspId& id = lsps[k].GetLspId();
            auto at = store.Find(id, false);
            EISISBaseLinkState* pdu = lsps[k].GetPdu();
            pdu->SetSequenceNumber(at->GetSequenceNumber());
            pdu->SetRemainingLifetime(lifetime);
            at->pdu = lsps[k].pdu;
            at->encoded = false;
            const uint32_t now = static_cast<uint32_t>(pdu->GetExpiryInstant()) - lifetime * 1000u;
            const uint32_t jitter = ERandomScaled(r * 1000u) - 1u;
            refresh.Schedule(now + (r * 3000u + jitter) / 4u, id);
            grid.Patch(static_cast<uint32_t>(k + 1), out);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        removal.CancelMany(ids);
    }
    for (void* block : blocks) ::operator delete(block);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lsps.size()));
}

// The heap a simulated router keeps: its fragment, PDU and CLVs.
void BM_GridHeapPerRouter(benchmark::State& state)
{
    HeapPerSimulatedRouter<GridRouter>(state, kGridLsps, "heap_bytes_per_router");
}

}  // namespace

BENCHMARK(BM_GridToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FrrToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GridNodeLspMake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridNodeLspMemcpy);
BENCHMARK(BM_GridNodeLspPatched);
BENCHMARK(BM_GridNodeLspLifeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridHeapPerRouter)->Iterations(1);
BENCHMARK(BM_TopologyToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TopologyFrrToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TopologyNodeLspMake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TopologyNodeLspMemcpy);
BENCHMARK(BM_TopologyHeapPerNode)->Iterations(1);

PROTOEMU_RATIO("grid of 1000 routers into FRR, ours / FRR's relay", "BM_GridToFrr/iterations:1/repeats:1/manual_time",
               "BM_FrrToFrr/iterations:1/repeats:1/manual_time", 2);
PROTOEMU_RATIO("one grid node's LSP built and encoded / memcpy", "BM_GridNodeLspMake", "BM_GridNodeLspMemcpy");
PROTOEMU_RATIO("one grid node's LSP bytes patched from a template / memcpy (floor)", "BM_GridNodeLspPatched",
               "BM_GridNodeLspMemcpy");
PROTOEMU_RATIO("floor: a grid node's LSP life (its bytes patched, store, timers, one block) / memcpy",
               "BM_GridNodeLspLifeFloor", "BM_GridNodeLspMemcpy");
PROTOEMU_RATIO("one grid node's LSP built and encoded / its life floor", "BM_GridNodeLspMake",
               "BM_GridNodeLspLifeFloor", 5);
PROTOEMU_RATIO("topology of 3000 SR nodes into FRR, ours / FRR's relay",
               "BM_TopologyToFrr/iterations:1/repeats:1/manual_time",
               "BM_TopologyFrrToFrr/iterations:1/repeats:1/manual_time", 2);
PROTOEMU_RATIO("one topology node's LSP built and encoded / memcpy", "BM_TopologyNodeLspMake",
               "BM_TopologyNodeLspMemcpy", 1000);

PROTOEMU_BENCH_MAIN()
