// What one port costs as it holds more protocols and more emulated routers:
// - the threads its event loop runs for OSPF, IS-IS, RIP and RSVP-TE
//   together, beside OSPF alone (each protocol's generator started as its
//   handler starts it, all joined to the port's loop);
// - the CPU an idle port takes while it holds 1,000 emulated OSPF routers
//   whose adjacency is Full and its loop holds their timers, as a share of
//   one core, beside the same process with nothing started, and the timer
//   wake-ups per second;
// - the heap an emulated router keeps beyond the encoded bytes of its LSAs
//   (OSPF) or LSPs (IS-IS), for grids of 1,000, 10,000 and 100,000 routers,
//   beside those encoded bytes.
#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "benchRatio.h"
#include "eEventGenerator.h"
#include "eEventLoop.h"
#include "eISISDirectDrive.h"
#include "eIsisGrid.h"
#include "eLSProtocolHandler.h"
#include "eProtocols.h"
#include "eRIPProtocolHandler.h"
#include "eRSVPProtocolHandler.h"
#include "eTimerListEntry.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"
#include "ospfEngineTestSupport.h"

namespace {

struct PortScaleProtocols {
    PortScaleProtocols() { EmProto_RegisterProtocols(); }
} g_portScaleProtocols;

// --- threads ---------------------------------------------------------------------------------------

int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') ++n;
        }
        closedir(d);
    }
    return n;
}

// A port card of 15 cores.
constexpr int32_t kCores = 15;
constexpr int32_t kQueued = ELSProtocolHandler::kMaxQueuedPerPriority;

// How each protocol's handler starts its generator: the link-state
// handlers and RIP start 2 dispatchers and allow one per core; RSVP-TE
// sizes its pool by the card and the cores.
struct GeneratorStart {
    int32_t listeners;
    int32_t initial;
    int32_t maximum;
    int32_t queued;
};
constexpr GeneratorStart kOspf{1, 2, kCores, kQueued};
constexpr GeneratorStart kIsis{1, 2, kCores, kQueued};
constexpr GeneratorStart kRip{1, 2, kCores, EmProto_eHal::RIP::ProtocolHandler::kMaxQueuedPerPriority};
GeneratorStart RsvpStart()
{
    const ERSVP::EventQueueLimits l = ERSVP::ProtocolHandler::ChooseQueueLimits(0, kCores, false);
    return {l.listenersPerDispatcher, l.initialDispatchers, l.maximumDispatchers, l.maximumQueued};
}

// Threads the port's loop adds to the process once the given protocols run.
void PortThreads(benchmark::State& state, const std::vector<GeneratorStart>& protocols)
{
    int added = 0;
    for (auto _ : state) {
        int port = 0;
        const int before = ThreadCount();
        std::vector<std::unique_ptr<EEventGenerator>> generators;
        for (const GeneratorStart& p : protocols) {
            generators.push_back(std::make_unique<EEventGenerator>());
            generators.back()->SetLoopKey(&port);
            if (!generators.back()->Start(p.listeners, p.initial, p.maximum, p.queued)) {
                state.SkipWithError("a generator did not start");
                return;
            }
        }
        added = ThreadCount() - before;
        for (auto& g : generators) g->Stop();
        state.SetIterationTime(static_cast<double>(added));
    }
    state.counters["threads"] = added;
    state.SetItemsProcessed(state.iterations());
}

void BM_PortThreadsOspf(benchmark::State& state) { PortThreads(state, {kOspf}); }
void BM_PortThreadsFour(benchmark::State& state) { PortThreads(state, {kOspf, kIsis, kRip, RsvpStart()}); }

// --- idle CPU --------------------------------------------------------------------------------------

constexpr int kGridRouters = 1000;
constexpr auto kIdleWindow = std::chrono::seconds(3);

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts the timer events the port's dispatchers hand it.
class CountingListener : public EEventListener {
public:
    bool ProcessEvent(EStateMachineEvent&) override
    {
        ++fired;
        return true;
    }
    std::atomic<uint64_t> fired{0};
};

// A grid of rows x cols emulated OSPF routers behind simulated interfaces
// of `router`, router IDs from 9.0.0.1 and a /24 per grid link from
// 21.0.0.0. A range is at most 200 x 200: a larger grid is ranges of
// 125 x 200 side by side, each behind a simulated interface of its own,
// with router IDs and subnets of its own.
void AddOspfGrid(EOSPFRouter& router, int32_t rows, int32_t cols)
{
    using namespace ospfengine_test;
    int32_t ranges = 1;
    if (rows > EOSPFNetworkRange::kMaxDimension || cols > EOSPFNetworkRange::kMaxDimension) {
        ranges = rows * cols / (125 * 200);
        rows = 125;
        cols = 200;
    }
    for (int32_t k = 0; k < ranges; ++k) {
        EOSPFInterface simulated;
        simulated.SetEnabled(true);
        const std::string address = "20." + std::to_string(1 + k) + ".0.1";
        simulated.SetIPAddressOnly(Masked(address.c_str(), 24));
        simulated.SetAdvertiseNetworkRange(true);
        EOSPFNetworkRange grid;
        grid.SetNumberOfRows(rows, 0);
        grid.SetNumberOfCols(cols, 0);
        const std::string firstId = "9." + std::to_string(k) + ".0.1";
        const std::string firstSubnet = std::to_string(21 + k) + ".0.0.0";
        grid.SetFirstRouterID(Id(firstId.c_str()), 1);
        grid.SetFirstSubnet(Masked(firstSubnet.c_str(), 24), 256);
        simulated.AddNetworkRange(grid);
        router.AddInterface(simulated);
    }
}

// An OSPF grid behind a simulated interface of a router whose
// point-to-point adjacency to a second router is Full, both engines on one
// wire in memory; the grid's router and network LSAs are in both databases.
struct FullOspfGrid {
    ospfengine_test::TestHandler handlerA, handlerB;
    std::unique_ptr<ospfengine_test::Harness> a, b;
    std::unique_ptr<ospfengine_test::Wire> wire;

    FullOspfGrid(int32_t rows, int32_t cols)
    {
        using namespace ospfengine_test;
        InterfaceSettings sa = PointToPoint();
        sa.routerId = "1.1.1.1";
        sa.address = "10.0.0.1";
        InterfaceSettings sb = PointToPoint();
        sb.routerId = "2.2.2.2";
        sb.address = "10.0.0.2";
        // The peer keeps what it learns, so the grid is in both databases.
        sb.discardLearned = false;
        const EmProto_EComponentId pa = handlerA.AddRouter(sa);
        const EmProto_EComponentId pb = handlerB.AddRouter(sb);
        auto* router = dynamic_cast<EOSPFRouter*>(handlerA.server.GetRouterList().GetByID(pa.AsVector()[2]));
        AddOspfGrid(*router, rows, cols);
        a = std::make_unique<Harness>(handlerA, pa);
        b = std::make_unique<Harness>(handlerB, pb);
        a->StartEngine();
        b->StartEngine();
        wire = std::make_unique<Wire>(*a, *b);
    }
    bool Full()
    {
        auto n = a->GetNeighborList().FindByAddress(ospfengine_test::Ip("10.0.0.2"));
        auto m = b->GetNeighborList().FindByAddress(ospfengine_test::Ip("10.0.0.1"));
        return n && m && n->GetState() == EOSPFNeighborStateMachine::kFull &&
               m->GetState() == EOSPFNeighborStateMachine::kFull;
    }
    // Runs the wire on the engines' clock until both sides are Full.
    bool BringUp()
    {
        for (int s = 0; s < 120 && !Full(); ++s) wire->Run(1000, 50);
        return Full();
    }
};

// The process's CPU over the window as a share of one core (the manual
// time of the run). Started: the process holds the Full pair with its grid
// (whose engines run on the harness's clock, so they add no thread), and the
// port's loop, joined as OSPF's handler joins it, holds the timers such a
// port files: per grid LSA a refresh (1,800 s, RFC 2328 LSRefreshTime)
// spread over the period, and on the real adjacency the hello (10 s) and
// inactivity (40 s) timers of each side. The timer thread should wake only
// for the refreshes that come due, about 1.7 a second.
void IdleCpu(benchmark::State& state, bool started)
{
    std::unique_ptr<FullOspfGrid> grid;
    if (started) {
        grid = std::make_unique<FullOspfGrid>(25, 40);
        if (!grid->BringUp()) {
            state.SkipWithError("the adjacency did not reach Full");
            return;
        }
    }
    double share = 0, wakeups = 0, fired = 0, learned = 0;
    if (grid) learned = static_cast<double>(grid->b->GetDatabase().learnedLSAs.size());
    for (auto _ : state) {
        int port = 0;
        EEventGenerator generator;
        CountingListener listener;
        ETimerEventsGenerator* timers = nullptr;
        if (started) {
            generator.SetLoopKey(&port);
            if (!generator.Start(1, kOspf.initial, kOspf.maximum, kQueued)) {
                state.SkipWithError("the generator did not start");
                return;
            }
            timers = &generator.GetTimerEventsGenerator();
            const int lsas = kGridRouters + (2 * kGridRouters - 25 - 40);
            for (int i = 0; i < lsas; ++i) {
                const int64_t due = 1800000LL * i / lsas;
                timers->ScheduleTimer(nullptr, new EmProto_ETimerListEntry(&listener, &listener, 1,
                                                                                 static_cast<int32_t>(due), nullptr, 3));
            }
            for (int32_t ms : {10000, 10000, 40000, 40000}) {
                timers->ScheduleTimer(nullptr, new EmProto_ETimerListEntry(&listener, &listener, 2, ms,
                                                                                 nullptr, 3));
            }
        }
        const uint64_t passesBefore = timers ? timers->GetPassCount() : 0;
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdleWindow);
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        share = cpu / wall;
        wakeups = timers ? static_cast<double>(timers->GetPassCount() - passesBefore) / wall : 0;
        fired = static_cast<double>(listener.fired.load()) / wall;
        // The timers still filed go with the loop.
        if (started) generator.Stop();
        state.SetIterationTime(share);
    }
    state.counters["cpu_share_of_core"] = share;
    state.counters["timer_wakeups_per_s"] = wakeups;
    state.counters["timer_events_per_s"] = fired;
    state.counters["lsas_learned_by_peer"] = learned;
    state.SetItemsProcessed(state.iterations());
}

void BM_IdlePortOspfGrid(benchmark::State& state) { IdleCpu(state, true); }
void BM_IdleNothingStarted(benchmark::State& state) { IdleCpu(state, false); }

// --- heap per emulated router ----------------------------------------------------------------------

// Rows and columns of a grid of n routers.
std::pair<int32_t, int32_t> Shape(int64_t n)
{
    switch (n) {
        case 1000: return {25, 40};
        case 10000: return {100, 100};
        default: return {250, 400};
    }
}

// Bytes the program holds from malloc: small chunks and the mapped blocks
// of the large ones (a database's tables).
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The heap a grid of `routers` keeps beyond its encoded LSAs or LSPs, per
// router (the manual time of the run, in bytes), or with `reportEncoded`
// the encoded bytes per router.
template <class Build>
void HeapBeyondEncoded(benchmark::State& state, bool reportEncoded, Build build)
{
    const int64_t routers = state.range(0);
    double beyond = 0, encoded = 0;
    size_t pieces = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = HeapInUse();
        size_t bytes = 0;
        auto held = build(Shape(routers), bytes, pieces);
        const size_t built = HeapInUse();
        benchmark::DoNotOptimize(held.get());
        encoded = static_cast<double>(bytes) / static_cast<double>(routers);
        beyond = (static_cast<double>(built - before) - static_cast<double>(bytes)) / static_cast<double>(routers);
        state.SetIterationTime(reportEncoded ? encoded : beyond);
    }
    state.counters["heap_beyond_encoded_per_router"] = beyond;
    state.counters["encoded_bytes_per_router"] = encoded;
    state.counters["lsas_or_lsps"] = static_cast<double>(pieces);
    state.SetItemsProcessed(state.iterations());
}

// The OSPF router with the grid behind a simulated interface, started: its
// database holds the grid's router and network LSAs as its own.
struct OspfGridRouter {
    ospfengine_test::TestHandler handler;
    std::unique_ptr<ospfengine_test::Harness> h;
};

std::unique_ptr<OspfGridRouter> BuildOspf(std::pair<int32_t, int32_t> shape, size_t& encoded, size_t& lsas)
{
    using namespace ospfengine_test;
    auto r = std::make_unique<OspfGridRouter>();
    InterfaceSettings s = PointToPoint();
    s.routerId = "1.1.1.1";
    const EmProto_EComponentId path = r->handler.AddRouter(s);
    auto* router = dynamic_cast<EOSPFRouter*>(r->handler.server.GetRouterList().GetByID(path.AsVector()[2]));
    AddOspfGrid(*router, shape.first, shape.second);
    r->h = std::make_unique<Harness>(r->handler, path);
    r->h->StartEngine();
    std::vector<EOSPFLSAHeader> described;
    r->h->GetDatabase().BuildDatabaseSummary(described);
    encoded = 0;
    lsas = 0;
    for (const EOSPFLSAHeader& d : described) {
        if (d.advertisingRouter == Id("1.1.1.1")) continue;
        encoded += d.length;
        ++lsas;
    }
    return r;
}

// The IS-IS router with the grid, its level-1 database driven directly:
// one LSP per grid node, each node with two /32 routes.
struct IsisGridRouter {
    isisengine_test::IsisPort port;
    EISISQuietHandler handler;
    std::unique_ptr<EISISDirectDatabase> lsdb;
};

std::unique_ptr<IsisGridRouter> BuildIsis(std::pair<int32_t, int32_t> shape, size_t& encoded, size_t& lsps)
{
    auto r = std::make_unique<IsisGridRouter>();
    EISISRouter& router = r->port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x95, 0x01}, "10.95.0.1");
    router.AddGrid(
        isissimulatedtopology_test::Grid(static_cast<uint32_t>(shape.first), static_cast<uint32_t>(shape.second)));
    r->lsdb = std::make_unique<EISISDirectDatabase>(r->handler, r->port.port,
                                                    isisengine_test::IsisPort::LsdbPath(router.GetLocalId(), 1), 1);
    encoded = 0;
    lsps = 0;
    EmProto_EBlob image;
    for (EIsisOwnLsp* fragment : r->lsdb->ownFragments.ownLsps) {
        if (fragment->GetLspId().GetSystemId() == r->lsdb->ownSystemId) continue;
        r->lsdb->RegenerateLsp(*fragment, image, false);
        encoded += image.GetSize();
        ++lsps;
    }
    return r;
}

void BM_OspfGridHeap(benchmark::State& state) { HeapBeyondEncoded(state, false, BuildOspf); }
void BM_OspfGridEncoded(benchmark::State& state) { HeapBeyondEncoded(state, true, BuildOspf); }
void BM_IsisGridHeap(benchmark::State& state) { HeapBeyondEncoded(state, false, BuildIsis); }
void BM_IsisGridEncoded(benchmark::State& state) { HeapBeyondEncoded(state, true, BuildIsis); }

}  // namespace

BENCHMARK(BM_PortThreadsOspf)->Iterations(1)->UseManualTime();
BENCHMARK(BM_PortThreadsFour)->Iterations(1)->UseManualTime();
BENCHMARK(BM_IdleNothingStarted)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePortOspfGrid)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OspfGridHeap)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime();
BENCHMARK(BM_OspfGridEncoded)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime();
BENCHMARK(BM_IsisGridHeap)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime();
BENCHMARK(BM_IsisGridEncoded)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime();

PROTOEMU_RATIO("port threads, OSPF+IS-IS+RIP+RSVP-TE / OSPF alone", "BM_PortThreadsFour/iterations:1/manual_time",
               "BM_PortThreadsOspf/iterations:1/manual_time", 1);
PROTOEMU_RATIO("idle CPU, 1,000 Full OSPF routers / nothing started",
               "BM_IdlePortOspfGrid/iterations:1/repeats:1/manual_time",
               "BM_IdleNothingStarted/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("OSPF 1,000-router grid: heap beyond LSAs / LSA bytes",
               "BM_OspfGridHeap/1000/iterations:1/repeats:1/manual_time",
               "BM_OspfGridEncoded/1000/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("OSPF 10,000-router grid: heap beyond LSAs / LSA bytes",
               "BM_OspfGridHeap/10000/iterations:1/repeats:1/manual_time",
               "BM_OspfGridEncoded/10000/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("OSPF 100,000-router grid: heap beyond LSAs / LSA bytes",
               "BM_OspfGridHeap/100000/iterations:1/repeats:1/manual_time",
               "BM_OspfGridEncoded/100000/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("IS-IS 1,000-router grid: heap beyond LSPs / LSP bytes",
               "BM_IsisGridHeap/1000/iterations:1/repeats:1/manual_time",
               "BM_IsisGridEncoded/1000/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("IS-IS 10,000-router grid: heap beyond LSPs / LSP bytes",
               "BM_IsisGridHeap/10000/iterations:1/repeats:1/manual_time",
               "BM_IsisGridEncoded/10000/iterations:1/repeats:1/manual_time");
PROTOEMU_RATIO("IS-IS 100,000-router grid: heap beyond LSPs / LSP bytes",
               "BM_IsisGridHeap/100000/iterations:1/repeats:1/manual_time",
               "BM_IsisGridEncoded/100000/iterations:1/repeats:1/manual_time");

PROTOEMU_BENCH_MAIN()
