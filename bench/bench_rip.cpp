// RIP: the encoding and decoding of a full response (25 routes, 504 bytes)
// against a memcpy of its bytes; and a range of 100,000 routes emulated
// toward FRR, from the start of RIP on the host stand-in's port until FRR's
// routing table holds them all, beside a second FRR learning the same
// 100,000 prefixes from a first one that starts to redistribute them
// (ratio: ours over FRR's). The live part needs root, FRR
// and network namespaces; without them it reports an error and the rest
// runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "benchRatio.h"
#include "eRIPMessage.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace {

using Clock = std::chrono::steady_clock;
using EmProto_eHal::RIP::Entry;
using EmProto_eHal::RIP::Message;

constexpr unsigned kResponseBytes = 4 + 25 * Entry::kLength;
constexpr int64_t kRoutes = 100000;
constexpr auto kLiveLimit = std::chrono::seconds(600);
constexpr auto kRelayLimit = std::chrono::seconds(240);

Message FullResponse()
{
    Message m;
    m.SetHeader(EmProto_eHal::RIP::kCommandResponse, 2);
    for (unsigned i = 0; i < EmProto_eHal::RIP::kMaxEntries; ++i) {
        Entry e;
        const unsigned char net[4] = {30, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i), 0};
        const unsigned char mask[4] = {255, 255, 255, 0};
        e.SetNetwork(EmProto_EIPAddress(net, AF_INET), EmProto_EIPAddress(mask, AF_INET));
        e.SetMetric(1);
        m.AddEntry(e);
    }
    return m;
}

void BM_ResponseEncode(benchmark::State& state)
{
    const Message m = FullResponse();
    EmProto_EBlob out;
    for (auto _ : state) {
        out.SetUsedSize(0);
        benchmark::DoNotOptimize(m.Encode(out, 0));
        benchmark::ClobberMemory();
    }
    if (out.GetSize() != kResponseBytes) state.SkipWithError("the response is not 504 bytes");
    state.SetItemsProcessed(state.iterations());
}

// Into the same message each time: a receiver decodes into the message it
// used for the last datagram.
void BM_ResponseDecode(benchmark::State& state)
{
    EmProto_EBlob bytes;
    FullResponse().Encode(bytes, 0);
    Message m;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m.Decode(bytes, 0));
        benchmark::ClobberMemory();
    }
    if (m.GetRouteEntryCount() != EmProto_eHal::RIP::kMaxEntries) state.SkipWithError("not 25 routes decoded");
    state.SetItemsProcessed(state.iterations());
}

void BM_ResponseMemcpy(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, kResponseBytes); }

// The routes of `type` in the routing table of the FRR of `name`, from
// "show ip route summary json"; -1 when it does not answer.
int64_t FrrRoutes(testsupport::NetLab& net, const std::string& name, const std::string& type)
{
    const std::string json = net.Vtysh(name, "show ip route summary json");
    const std::regex entry("\\{[^{}]*\"type\":\"" + type + "\"[^{}]*\\}");
    const std::regex rib("\"rib\":([0-9]+)");
    std::smatch m, n;
    if (!std::regex_search(json, m, entry)) return json.find("routesTotal") == std::string::npos ? -1 : 0;
    const std::string block = m[0].str();
    return std::regex_search(block, n, rib) ? std::stoll(n[1].str()) : 0;
}

double g_frrSeconds = 0;
int64_t g_frrHeld = 0;  // the routes the second FRR held at the end
bool g_frrMeasured = false;

// A first FRR with the 100,000 prefixes in its routing table (kernel
// routes via a neighbour on a link of its own, taken in at once: staticd
// did not load as many static routes in minutes here) starts to
// redistribute them into RIP; a second one learns them.
bool FrrRelay(testsupport::NetLab& net, std::string& why)
{
    if (!net.AddNamespace("S") || !net.AddNamespace("G") || !net.Veth("S", "vG0", "G", "vG") ||
        !net.Address("S", "vG0", "10.93.0.1/24") || !net.Address("G", "vG", "10.93.0.2/24") ||
        net.Ip("S", "link add d0 type veth peer name d1") != 0 || net.Ip("S", "link set d0 up") != 0 ||
        net.Ip("S", "link set d1 up") != 0 || !net.Address("S", "d0", "10.95.0.1/24")) {
        why = "cannot link the two FRRs";
        return false;
    }
    const std::string batch = net.Dir() + "/routes.batch";
    {
        std::ofstream out(batch);
        for (int64_t i = 0; i < kRoutes; ++i) {
            // One /24 after another, as the emulated range: the third octet runs first.
            out << "route add " << 30 + (i >> 16) << "." << ((i >> 8) & 0xFF) << "." << (i & 0xFF)
                << ".0/24 via 10.95.0.2\n";
        }
    }
    const std::string rip = " version 2\n timers basic 30 180 120\n";
    if (net.Ip("S", "-batch " + batch) != 0 || !net.StartFrr("S", "zebra", "hostname frr1\n") ||
        !net.StartFrr("S", "ripd", "hostname frr1\nrouter rip\n network vG0\n" + rip) ||
        !net.StartFrr("G", "zebra", "hostname frr2\n") ||
        !net.StartFrr("G", "ripd", "hostname frr2\nrouter rip\n network vG\n" + rip)) {
        why = "the two FRRs did not start";
        return false;
    }
    if (!testsupport::Eventually([&] { return FrrRoutes(net, "S", "kernel") >= kRoutes; }, kLiveLimit,
                                 std::chrono::milliseconds(500))) {
        why = "the first FRR did not take the routes";
        return false;
    }
    const auto start = Clock::now();
    if (testsupport::Shell(net.In("S") + " vtysh --vty_socket " + net.DaemonDir("S") +
                           " -c 'configure terminal' -c 'router rip' -c 'redistribute kernel'") != 0) {
        why = "the first FRR refused to redistribute";
        return false;
    }
    // FRR's ripd relays a burst this long slowly, each regular update
    // adding a few thousand routes: past the limit, the limit stands for
    // its time (a bound from below; the routes it got are reported).
    g_frrHeld = 0;
    testsupport::Eventually([&] { return (g_frrHeld = FrrRoutes(net, "G", "rip")) >= kRoutes; }, kRelayLimit,
                            std::chrono::milliseconds(100));
    g_frrSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}

void BM_RangeToFrr(benchmark::State& state)
{
    std::string why = testsupport::NetLabUnavailable();
    if (why.empty()) why = testsupport::FrrMissing({"zebra", "ripd"});
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        testsupport::NetLab net("riprate");
        if (!net.AddNamespace("F") || !net.AddNamespace("E") || !net.Veth("E", "vE", "F", "vF") ||
            !net.Address("E", "vE", "10.92.0.2/24") || !net.Address("F", "vF", "10.92.0.1/24")) {
            state.SkipWithError("cannot create the network namespaces");
            return;
        }
        if (!net.StartFrr("F", "zebra", "hostname frr\n") ||
            !net.StartFrr("F", "ripd", "hostname frr\nrouter rip\n version 2\n network vF\n"
                                       " timers basic 30 180 120\n")) {
            state.SkipWithError("FRR did not start");
            return;
        }
        const std::string chunk = net.Dir() + "/rip.chunk";
        if (testsupport::Shell(std::string(PROTOEMU_HOST_BINARY) + " --make-chunk RIP on " + chunk +
                               " --router 10.92.0.2/24 --interval 30 --range 30.0.0.0/24 --count " +
                               std::to_string(kRoutes)) != 0) {
            state.SkipWithError("the host stand-in did not write the chunk");
            return;
        }
        const std::string root = net.Dir() + "/root";
        testsupport::Shell("mkdir -p " + root + "/tmp " + root + "/shared/port");
        // Its commands come from a fifo that this end holds open for reading
        // and writing: the open does not wait, and "quit" ends it.
        const std::string fifo = net.Dir() + "/host.in";
        const int commands = ::mkfifo(fifo.c_str(), 0600) == 0 ? ::open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
        if (commands < 0) {
            state.SkipWithError("cannot make the host stand-in's command fifo");
            return;
        }
        const auto start = Clock::now();
        const pid_t host = net.Spawn("E", {"sh", "-c", "PROTOEMU_ROOT=" + root + " exec " + PROTOEMU_HOST_BINARY +
                                                           " --serve " + chunk + " < " + fifo},
                                     net.Dir() + "/host.out");
        int64_t held = 0;
        const bool learned = testsupport::Eventually([&] { return (held = FrrRoutes(net, "F", "rip")) >= kRoutes; },
                                                     kLiveLimit, std::chrono::milliseconds(100));
        const double ours = std::chrono::duration<double>(Clock::now() - start).count();
        [[maybe_unused]] const ssize_t quit = ::write(commands, "quit\n", 5);
        net.Wait(host, std::chrono::seconds(30));
        ::close(commands);
        net.StopFrr("F", "ripd");
        net.StopFrr("F", "zebra");
        state.counters["routes_held"] = static_cast<double>(held);
        if (!learned) {
            state.SkipWithError("FRR did not learn the 100,000 routes in time");
            return;
        }
        state.SetIterationTime(ours);
        state.counters["emulated_s"] = ours;
        g_frrMeasured = FrrRelay(net, why);
        if (!g_frrMeasured) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.counters["frr_to_frr_s"] = g_frrSeconds;
        state.counters["frr_routes_held"] = static_cast<double>(g_frrHeld);
    }
    state.SetItemsProcessed(state.iterations() * kRoutes);
}

// The second FRR's time of the same lab run, reported as a run of its own.
void BM_FrrToFrr(benchmark::State& state)
{
    protoemu_bench::MeasuredElsewhere(state, g_frrMeasured, g_frrSeconds, kRoutes,
                                      "no FRR-to-FRR time: the range run did not complete");
}

}  // namespace

BENCHMARK(BM_ResponseEncode);
BENCHMARK(BM_ResponseDecode);
BENCHMARK(BM_ResponseMemcpy);
BENCHMARK(BM_RangeToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FrrToFrr)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);

PROTOEMU_RATIO("RIP response of 25 routes encoded / memcpy", "BM_ResponseEncode", "BM_ResponseMemcpy", 10);
PROTOEMU_RATIO("RIP response of 25 routes decoded / memcpy", "BM_ResponseDecode", "BM_ResponseMemcpy", 10);
PROTOEMU_RATIO("100,000 RIP routes into FRR, ours / FRR's relay", "BM_RangeToFrr/iterations:1/repeats:1/manual_time",
               "BM_FrrToFrr/iterations:1/repeats:1/manual_time", 1.0);

PROTOEMU_BENCH_MAIN()
