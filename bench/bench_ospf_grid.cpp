// A simulated grid of 1,500 OSPF routers (30 x 50) emulated toward FRR:
// the time from the start of our engine until FRR's database holds every
// LSA of the grid, beside the time a second, empty FRR takes to learn the
// same database from the first one (ratio: ours over FRR's). Beside them,
// the making of one grid LSA (built and encoded) against a memcpy of its
// bytes. The live part needs root, FRR and network namespaces; without
// them it reports an error and the rest runs.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstring>

#include "ospfLiveLab.h"
#include "benchFrrRelay.h"
#include "benchRatio.h"

using namespace ospfengine_test;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kRows = 30;
constexpr int32_t kCols = 50;
// Routers, plus one transit subnet per grid link: 2 x 1500 - 30 - 50.
constexpr int64_t kGridLSAs = kRows * kCols + (2 * kRows * kCols - kRows - kCols);

EOSPFNetworkRange Grid()
{
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(kRows, 0);
    grid.SetNumberOfCols(kCols, 0);
    grid.SetFirstRouterID(Id("9.0.0.1"), 1);
    grid.SetFirstSubnet(Masked("21.0.0.0", 24), 256);
    return grid;
}

void ConfigureGrid(EOSPFRouter& router)
{
    EOSPFInterface simulated;
    simulated.SetEnabled(true);
    simulated.SetIPAddressOnly(Masked("20.1.0.1", 24));
    simulated.SetMetric(1);
    simulated.SetAdvertiseNetworkRange(true);
    simulated.AddNetworkRange(Grid());
    router.AddInterface(simulated);
}

// LSAs in the area 0 database of the FRR of the lab's namespace `name`.
int64_t FrrLsaCount(testsupport::NetLab& net, const std::string& name)
{
    const std::string n = Field(net.Vtysh(name, "show ip ospf json"), "lsaNumber");
    return n.empty() ? -1 : std::strtoll(n.c_str(), nullptr, 10);
}

// A second FRR in the lab's namespace "G", linked to the first one's.
bool StartSecondFrr(testsupport::NetLab& net)
{
    return net.StartFrr("G", "zebra", "hostname frr2\n") &&
           net.StartFrr("G", "ospfd",
                        "hostname frr2\ninterface vG\n ip ospf hello-interval 2\n"
                        " ip ospf dead-interval 8\n ip ospf network point-to-point\n"
                        "router ospf\n ospf router-id 3.3.3.3\n network 10.91.0.0/24 area 0\n");
}

double g_frrRelaySeconds = 0;
bool g_frrRelayMeasured = false;

void BM_GridToFrr(benchmark::State& state)
{
    std::string why;
    if (!Prerequisites(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        Lab lab;
        if (!lab.Build(1)) {
            state.SkipWithError("cannot create the network namespaces");
            return;
        }
        // The second FRR's namespace and link exist before the first FRR
        // starts, so that its configuration takes the link at once.
        testsupport::NetLab& net = lab.Net();
        if (!net.AddNamespace("G") || !net.Veth("F", "vG0", "G", "vG") || !net.Address("F", "vG0", "10.91.0.1/24") ||
            !net.Address("G", "vG", "10.91.0.2/24")) {
            state.SkipWithError("cannot link the second FRR");
            return;
        }
        FrrSettings frr;
        frr.pointToPoint = true;
        frr.extra = " network 10.91.0.0/24 area 0\n";
        frr.interfaces = "interface vG0\n ip ospf hello-interval 2\n ip ospf dead-interval 8\n"
                         " ip ospf network point-to-point\n";
        if (!lab.StartFrr(frr)) {
            state.SkipWithError("FRR did not start");
            return;
        }
        // FRR's own router LSA, ours and the grid's.
        const int64_t expected = kGridLSAs + 2;
        Emulated e = Router("1.1.1.1", "10.90.0.1", 1);
        e.settings.networkType = ELSInterface::kNetworkPointToPoint;
        e.settings.burst = 100;
        e.settings.burstGapMs = 1;
        e.configure = ConfigureGrid;
        const auto start = Clock::now();
        lab.StartEngine(0, e);
        const bool synced = WaitFor([&] { return FrrLsaCount(net, "F") >= expected; },
                                    std::chrono::seconds(300));
        const double ours = std::chrono::duration<double>(Clock::now() - start).count();
        if (!synced) {
            state.SkipWithError("FRR did not learn the grid in time");
            return;
        }
        state.SetIterationTime(ours);

        if (!protoemu_bench::TimeSecondFrr(
                state, ours, [&] { return StartSecondFrr(net); },
                [&](const char* name) { return FrrLsaCount(net, name); },
                [&] {
                    net.StopFrr("G", "ospfd");
                    net.StopFrr("G", "zebra");
                },
                g_frrRelaySeconds, g_frrRelayMeasured)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kGridLSAs);
}

// The second FRR's time of the same lab run, reported as a run of its own.
void BM_FrrToFrr(benchmark::State& state)
{
    protoemu_bench::MeasuredElsewhere(state, g_frrRelayMeasured, g_frrRelaySeconds, kGridLSAs,
                                      "no FRR-to-FRR time: the grid run did not complete");
}

// Making one LSA of the grid (built on demand and encoded), against a
// memcpy of the same bytes.
void BM_GridLsaMake(benchmark::State& state)
{
    EOSPFLSDBInterface::ELocalNetworkRange range(Id("1.1.1.1"), Ip("20.1.0.1"), Grid(), 24, 0, 0);
    const uint32_t total = range.range.NoOfGeneratedLSAs();
    EmProto_EBlob out;
    uint32_t n = 0;
    for (auto _ : state) {
        EOSPFLSABase* lsa = range.GetLSAAt(n, 1);
        out.SetUsedSize(0);
        benchmark::DoNotOptimize(lsa->Encode(out, 0));
        n = n + 1 == total ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GridLsaMemcpy(benchmark::State& state)
{
    EOSPFLSDBInterface::ELocalNetworkRange range(Id("1.1.1.1"), Ip("20.1.0.1"), Grid(), 24, 0, 0);
    EmProto_EBlob bytes;
    range.GetLSAAt(0, 1)->Encode(bytes, 0);
    std::vector<unsigned char> to(bytes.GetSize());
    for (auto _ : state) {
        std::memcpy(to.data(), bytes.GetData(), bytes.GetSize());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_GridToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FrrToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GridLsaMake);
BENCHMARK(BM_GridLsaMemcpy);

PROTOEMU_RATIO("grid of 1500 routers into FRR, ours / FRR's relay", "BM_GridToFrr/iterations:1/repeats:1/manual_time",
               "BM_FrrToFrr/iterations:1/repeats:1/manual_time", 1.0);
PROTOEMU_RATIO("one grid LSA made and encoded / memcpy", "BM_GridLsaMake", "BM_GridLsaMemcpy", 50);

PROTOEMU_BENCH_MAIN()
