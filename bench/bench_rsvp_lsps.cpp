// RSVP-TE at scale: two handlers facing each other, one tail range of
// 10,000 tunnel ids, the ingress on one side and the egress on the other.
// Measured: the time from the ingress's enable until all 10,000 LSPs are Up
// on both sides (aim: within 10 s), and the CPU both handlers spend over
// one 30 s refresh interval once they are; each beside decoding and
// encoding the same 10,000 Paths and Resvs alone (the messages the run
// sent, taken off the wire). The time to Up is also swept over 2,500 and
// 40,000 tunnels. The link is the in-memory raw-socket wire and, as root,
// also a veth pair between two network namespaces with the kernel's raw
// sockets; without root that run reports why it did not run. The CPU is
// the process's: both handlers, the fake NSM and the wire.
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "rsvpHandlerPairLab.h"
#include "benchRatio.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eProtocols.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPMessage.h"
#include "eRSVPObjSession.h"
#include "eRSVPPathMessages.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPResvMessages.h"
#include "testsupport/netlab.h"

namespace {

using Clock = std::chrono::steady_clock;
using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::EgressSide;
using rsvphandler::HandlerOnPair;
using rsvphandler::HandlerPairLab;
using rsvphandler::IngressSide;
using rsvphandler::PairSide;
using rsvphandler::V4;

constexpr uint16_t kTunnels = 10000;
constexpr uint16_t kSweep[] = {2500, 40000};
constexpr uint32_t kRefreshMs = 30000;
constexpr double kAimSeconds = 10;
// How long the LSPs may take to come Up before the run gives up: past two
// refresh intervals, so that Paths or Resvs a side lost are sent again.
constexpr auto kUpLimit = std::chrono::seconds(90);

struct BenchProtocols {
    BenchProtocols() { EmProto_RegisterProtocols(); }
} g_benchProtocols;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Context switches of the process's threads so far: the hand-offs that
// put a thread to sleep and the wakes that preempt one.
int64_t ProcessSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_nvcsw) + static_cast<int64_t>(usage.ru_nivcsw);
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ingress 10.0.0.1 toward the egress 10.0.0.2; the tunnels end at 20.0.0.1.
EmProto_EIPAddress TailAddress() { return V4(20, 0, 0, 1); }

// What one run measured.
struct LspRun {
    uint16_t tunnels = kTunnels;
    bool measured = false;
    std::string missing;       // why not, when not
    double upSeconds = 0;      // from the enables to all Up on both sides
    double upCpu = 0;          // CPU seconds of the process meanwhile
    double refreshCpu = 0;     // CPU seconds of the process over one refresh interval
    double walkCpu = 0;        // CPU seconds of one interval's expiry passes of both sides (one a second)
    int64_t ingressUp = 0;     // at the end of the interval
    int64_t egressUp = 0;
    double heapPerLsp = 0;     // bytes the heap grew by from before the enables to all Up, per LSP
    double heapGrowthPerLsp = 0;  // bytes the heap grew by over the interval, per LSP
    int64_t framesOverInterval = -1;  // sent over the interval, where the link counts them
    int64_t switchesOverInterval = 0;  // the process's context switches over the interval
    ERSVP::EventQueueLimits limits;    // the ingress handler's event pool
};

bool AllUp(HandlerOnPair& ingress, HandlerOnPair& egress, uint16_t tunnels)
{
    return ingress.IngressLspsUp() >= tunnels && egress.EgressLspsUp() >= tunnels;
}

// How a run reaches its sides and its link: `onSide` runs a step of a
// side where that side lives; `framesSent` counts what the link carried so
// far (-1 when it cannot).
struct Link {
    std::function<void(HandlerOnPair&, const std::function<void()>&)> onSide;
    std::function<int64_t()> framesSent;
};

// Both sides made and bound; configures, starts, enables and measures the
// time to Up of `tunnels` LSPs and, with `refresh`, one refresh interval.
LspRun Measure(HandlerPairLab& lab, HandlerOnPair& ingress, HandlerOnPair& egress, const Link& link,
               uint16_t tunnels, bool refresh)
{
    LspRun run;
    run.tunnels = tunnels;
    const auto& onSide = link.onSide;
    for (HandlerOnPair* side : {&ingress, &egress}) side->SetTraceLevel(kTraceError);
    ingress.AddTailRange(rsvphandler::IngressTailRange(TailAddress(), V4(10, 0, 0, 1), tunnels, kRefreshMs));
    const uint32_t egressRange = egress.AddTailRange(rsvphandler::EgressTailRange(TailAddress(), kRefreshMs));
    onSide(egress, [&] { egress.Start(); });
    onSide(ingress, [&] { ingress.Start(); });
    run.limits = ingress.Handler().GetQueueLimits();
    if (!lab.WaitForClient()) {
        run.missing = "the handlers' NSM client did not connect";
        return run;
    }
    // The egress first, with its interface reported, so that the first
    // Paths find its LSP.
    const size_t heapAtEnable = mallinfo2().uordblks;
    onSide(egress, [&] { egress.Enable(); });
    const bool egressBound = rsvphandler::Soon([&] { return lab.NSM().Bound().size() == 1; }) &&
                             rsvphandler::Soon([&] {
                                 return egress.Handler().CountTailRangeListeners(egress.PairId(), egressRange) == 1;
                             });
    if (!egressBound) {
        run.missing = "the egress side's interface was not reported";
        return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpuAtStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    onSide(ingress, [&] { ingress.Enable(); });
    const bool up = testsupport::Eventually([&] { return AllUp(ingress, egress, tunnels); }, kUpLimit,
                                            std::chrono::milliseconds(2));
    run.upSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.upCpu = ProcessCpuSeconds() - cpuAtStart;
    run.heapPerLsp = (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapAtEnable)) / tunnels;
    if (!up) {
        run.missing = "not every LSP came Up: ingress " + std::to_string(ingress.IngressLspsUp()) + ", egress " +
                      std::to_string(egress.EgressLspsUp()) + " of " + std::to_string(tunnels);
        std::printf("%s after %.1f s\n", run.missing.c_str(), run.upSeconds);
        return run;
    }
    std::printf("all %u LSPs Up in %.2f s (aim for 10000: within %.0f s; CPU meanwhile %.2f s)\n", tunnels,
                run.upSeconds, kAimSeconds, run.upCpu);
    if (!refresh) {
        run.measured = true;
        return run;
    }
    const size_t heapBefore = mallinfo2().uordblks;
    const int64_t framesBefore = link.framesSent();
    const double cpuBefore = ProcessCpuSeconds();
    const int64_t switchesBefore = ProcessSwitches();
    std::this_thread::sleep_for(std::chrono::milliseconds(kRefreshMs));
    run.refreshCpu = ProcessCpuSeconds() - cpuBefore;
    run.switchesOverInterval = ProcessSwitches() - switchesBefore;
    if (framesBefore >= 0) run.framesOverInterval = link.framesSent() - framesBefore;
    const size_t heapAfter = mallinfo2().uordblks;
    run.heapGrowthPerLsp = (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / tunnels;
    // What the once-a-second passes of both sides cost over one interval
    // beside the handlers' work on what comes due: one interval's passes,
    // run here on this thread (right after the handlers' own passes, so
    // they find next to nothing due). Each side's pass serves only the LSPs
    // its due index holds, so this stays small with the count.
    const double walkBefore = ThreadCpuSeconds();
    for (uint32_t pass = 0; pass < kRefreshMs / 1000; ++pass) {
        for (HandlerOnPair* side : {&ingress, &egress}) {
            side->Handler().ProcessIngressReservations();
            side->Handler().ProcessEgressReservations();
        }
    }
    run.walkCpu = ThreadCpuSeconds() - walkBefore;
    run.ingressUp = ingress.IngressLspsUp();
    run.egressUp = egress.EgressLspsUp();
    if (!AllUp(ingress, egress, tunnels)) {
        run.missing = "LSPs went down over the refresh interval: ingress " + std::to_string(run.ingressUp) +
                      ", egress " + std::to_string(run.egressUp);
        return run;
    }
    run.measured = true;
    std::printf("CPU over one %u s refresh of %u LSPs: %.3f s", kRefreshMs / 1000, tunnels, run.refreshCpu);
    if (run.framesOverInterval >= 0) std::printf(", %lld messages sent", static_cast<long long>(run.framesOverInterval));
    std::printf(", %lld context switches", static_cast<long long>(run.switchesOverInterval));
    if (run.framesOverInterval == 0) std::printf(" (no Path or Resv was refreshed)");
    std::printf("; the interval's expiry walks of both sides alone: %.3f s\n", run.walkCpu);
    std::fflush(stdout);
    return run;
}

// --- the in-memory wire ------------------------------------------------------------------------

// The first Path and the first Resv of every tunnel the run sent.
std::vector<EmProto_EBlob> g_paths;
std::vector<EmProto_EBlob> g_resvs;

// The tunnel id of a decoded Path or Resv (0 for anything else).
uint16_t TunnelIdOf(ERSVP::Message& message)
{
    ERSVP::ObjSession* session = nullptr;
    if (message.GetType() == ERSVP::Message::kTypePath) session = static_cast<ERSVP::Path&>(message).GetSession();
    if (message.GetType() == ERSVP::Message::kTypeResv) session = static_cast<ERSVP::Resv&>(message).GetSession();
    auto* tunnel = dynamic_cast<ERSVP::ObjLSPTunnelSession*>(session);
    return tunnel != nullptr ? tunnel->GetTunnelId() : 0;
}

void KeepFirstOfEachTunnel(RSVPMemoryWire& wire)
{
    std::map<uint16_t, EmProto_EBlob> paths;
    std::map<uint16_t, EmProto_EBlob> resvs;
    for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(frame.payload, 0, m, nullptr);
        if (!m) continue;
        const uint16_t tunnel = TunnelIdOf(*m);
        if (m->GetType() == ERSVP::Message::kTypePath) paths.emplace(tunnel, frame.payload);
        if (m->GetType() == ERSVP::Message::kTypeResv) resvs.emplace(tunnel, frame.payload);
    }
    g_paths.clear();
    g_resvs.clear();
    for (auto& [tunnel, bytes] : paths) g_paths.push_back(bytes);
    for (auto& [tunnel, bytes] : resvs) g_resvs.push_back(bytes);
}

LspRun g_memoryRun;

// What a failed run sent: frames by source, destination and message type.
void PrintFrames(RSVPMemoryWire& wire)
{
    std::map<std::string, int> counts;
    for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
        const int type = frame.payload.GetSize() >= 8 ? frame.payload.GetData()[1] : -1;
        ++counts[frame.source.ToString() + " -> " + frame.destination.ToString() + " type " + std::to_string(type)];
    }
    for (const auto& [what, count] : counts) std::printf("  sent %s: %d\n", what.c_str(), count);
}

void ReportRun(benchmark::State& state, const LspRun& run, bool cpu, bool walk = false)
{
    if (!run.measured) {
        state.SkipWithError(run.missing.c_str());
        return;
    }
    for (auto _ : state) state.SetIterationTime(walk ? run.walkCpu : cpu ? run.refreshCpu : run.upSeconds);
    state.SetItemsProcessed(state.iterations() * run.tunnels);
    state.counters["up_seconds"] = run.upSeconds;
    state.counters["up_cpu_seconds"] = run.upCpu;
    // On the memory wire with the frames it keeps.
    state.counters["heap_bytes_per_lsp"] = run.heapPerLsp;
    if (!cpu) return;
    state.counters["refresh_cpu_seconds"] = run.refreshCpu;
    state.counters["heap_growth_bytes_per_lsp"] = run.heapGrowthPerLsp;
    state.counters["switches_over_refresh"] = static_cast<double>(run.switchesOverInterval);
    if (run.framesOverInterval >= 0) state.counters["messages_over_refresh"] = static_cast<double>(run.framesOverInterval);
}

// `keep`: the Paths and Resvs sent are kept for the codec's run.
LspRun RunOnMemoryWire(uint16_t tunnels, bool refresh, bool keep)
{
    LspRun run;
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& a = wire.AddStack("10.0.0.1", 7);
    // The ingress sends its Paths to the tunnels' tail address (with Router
    // Alert) and the wire hands a datagram to the stack of its destination:
    // the egress's stack holds the tail address, its pair 10.0.0.2.
    RSVPMemoryWire::Stack& b = wire.AddStack("20.0.0.1", 8);
    HandlerPairLab lab;
    const PairSide in = IngressSide("veth-a", 7);
    const PairSide out = EgressSide("veth-b", 8);
    if (!lab.BindAndStart(in, out)) {
        run.missing = "the fake NSM server did not start";
        return run;
    }
    HandlerOnPair ingress(in, a);
    HandlerOnPair egress(out, b);
    const Link link{[](HandlerOnPair&, const std::function<void()>& f) { f(); },
                    [&] { return static_cast<int64_t>(wire.Sent().size()); }};
    run = Measure(lab, ingress, egress, link, tunnels, refresh);
    ingress.Stop();
    egress.Stop();
    if (!run.measured) PrintFrames(wire);
    if (keep) KeepFirstOfEachTunnel(wire);
    return run;
}

// Time to all Up, per LSP.
void BM_LspsUpMemoryWire(benchmark::State& state)
{
    g_memoryRun = RunOnMemoryWire(kTunnels, true, true);
    ReportRun(state, g_memoryRun, false);
}

// The time to Up of other sizes, per LSP.
void BM_LspsUpMemoryWireSweep(benchmark::State& state)
{
    ReportRun(state, RunOnMemoryWire(static_cast<uint16_t>(state.range(0)), false, false), false);
}

// CPU over one refresh interval, per LSP.
void BM_RefreshCpuMemoryWire(benchmark::State& state) { ReportRun(state, g_memoryRun, true); }

// The interval's expiry walks alone, per LSP.
void BM_RefreshWalkMemoryWire(benchmark::State& state) { ReportRun(state, g_memoryRun, true, true); }

// --- a veth pair between two namespaces --------------------------------------------------------

LspRun g_vethRun;

void RunOnVeth()
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) {
        g_vethRun.missing = "no veth run: " + why;
        return;
    }
    testsupport::NetLab net("rsvplsps");
    if (!net.AddNamespace("A") || !net.AddNamespace("B") || !net.Veth("A", "vA", "B", "vB") ||
        !net.Address("A", "vA", "10.0.0.1/24") || !net.Address("B", "vB", "10.0.0.2/24") ||
        !net.Address("B", "lo", "20.0.0.1/32") || net.Ip("A", "route add 20.0.0.1/32 via 10.0.0.2") != 0) {
        g_vethRun.missing = "cannot make the namespaces and the veth pair";
        return;
    }
    const std::string nsA = net.Namespace("A");
    const std::string nsB = net.Namespace("B");
    int32_t indexA = 0;
    int32_t indexB = 0;
    {
        testsupport::InNamespace inA(nsA);
        indexA = static_cast<int32_t>(SimNSM::FakeNSMServer::SystemIndexOf("vA"));
    }
    {
        testsupport::InNamespace inB(nsB);
        indexB = static_cast<int32_t>(SimNSM::FakeNSMServer::SystemIndexOf("vB"));
    }
    HandlerPairLab lab;
    const PairSide in = IngressSide("vA", indexA);
    const PairSide out = EgressSide("vB", indexB);
    if (indexA <= 0 || indexB <= 0 || !lab.BindAndStart(in, out)) {
        g_vethRun.missing = "the veth ends or the fake NSM server are missing";
        return;
    }
    // Each side's sockets and threads are made in its namespace.
    std::unique_ptr<HandlerOnPair> ingress;
    std::unique_ptr<HandlerOnPair> egress;
    {
        testsupport::InNamespace inA(nsA);
        ingress = std::make_unique<HandlerOnPair>(in, EmProto_eHal::Protocol::KernelRawIP());
    }
    {
        testsupport::InNamespace inB(nsB);
        egress = std::make_unique<HandlerOnPair>(out, EmProto_eHal::Protocol::KernelRawIP());
    }
    const Link link{[&](HandlerOnPair& side, const std::function<void()>& f) {
                        testsupport::InNamespace there(&side == ingress.get() ? nsA : nsB);
                        f();
                    },
                    [] { return int64_t{-1}; }};
    g_vethRun = Measure(lab, *ingress, *egress, link, kTunnels, true);
    ingress.reset();
    egress.reset();
}

void BM_LspsUpVeth(benchmark::State& state)
{
    RunOnVeth();
    ReportRun(state, g_vethRun, false);
}

void BM_RefreshCpuVeth(benchmark::State& state) { ReportRun(state, g_vethRun, true); }

// --- the messages alone ----------------------------------------------------------------------------

// Each tunnel's Path and Resv decoded and encoded again, per LSP.
void BM_PathAndResvCodec(benchmark::State& state)
{
    if (g_paths.size() < kTunnels || g_resvs.size() < kTunnels) {
        state.SkipWithError("the wire run did not send a Path and a Resv of every tunnel");
        return;
    }
    EmProto_EBlob out;
    for (auto _ : state) {
        for (const std::vector<EmProto_EBlob>* messages : {&g_paths, &g_resvs}) {
            for (const EmProto_EBlob& bytes : *messages) {
                std::unique_ptr<ERSVP::Message> m;
                ERSVP::Message::DecodeMessage(bytes, 0, m, nullptr);
                out.SetSize(0);
                benchmark::DoNotOptimize(m->Encode(out, 0));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTunnels);
}

// --- the hand-off of one received message to its LSP alone -------------------------------------

// What bounds the per-message path from below: each message received is one
// event for its own LSP, which the handler's event generator hands to a
// dispatcher of its pool (each LSP is an id of its own; the events of many
// of them queued meanwhile reach a dispatcher in one wake). One event to
// each of 10,000 listeners, with the pool the handler of the memory wire's
// run started, the process's CPU per event.
class FloorListener : public EEventListener {
public:
    FloorListener(std::atomic<int>& handled, std::mutex& lock, std::condition_variable& changed)
        : m_handled(handled), m_lock(lock), m_changed(changed)
    {
    }
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == EStateMachineEvent::kDestroy) return false;
        if (event.GetType() == EStateMachineEvent::kStart) {
            m_handled.fetch_add(1);
            std::lock_guard<std::mutex> guard(m_lock);
            m_changed.notify_all();
        }
        return true;
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

private:
    std::atomic<int>& m_handled;
    std::mutex& m_lock;
    std::condition_variable& m_changed;
};

void BM_EventHandOffFloor(benchmark::State& state)
{
    std::atomic<int> handled{0};
    std::mutex lock;
    std::condition_variable changed;
    const ERSVP::EventQueueLimits limits = g_memoryRun.limits;
    state.counters["dispatchers"] = limits.maximumDispatchers;
    EEventGenerator generator;
    generator.Start(limits.listenersPerDispatcher, limits.initialDispatchers, limits.maximumDispatchers, 1 << 20);
    std::vector<FloorListener*> listeners;
    for (uint16_t i = 0; i < kTunnels; ++i) {
        listeners.push_back(new FloorListener(handled, lock, changed));
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, listeners.back(),
                                                   listeners.back(), 0, nullptr, 0));
    }
    int target = 0;
    for (auto _ : state) {
        target += kTunnels;
        const double cpuBefore = ProcessCpuSeconds();
        for (FloorListener* l : listeners) {
            generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, l, l, 0, nullptr, 1));
        }
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return handled.load() >= target; });
        state.SetIterationTime(ProcessCpuSeconds() - cpuBefore);
    }
    state.SetItemsProcessed(state.iterations() * kTunnels);
    for (FloorListener* l : listeners) {
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kDestroy, l, l, 0, nullptr, 0));
    }
    generator.Stop();
}

}  // namespace

BENCHMARK(BM_LspsUpMemoryWire)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RefreshCpuMemoryWire)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RefreshWalkMemoryWire)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_LspsUpMemoryWireSweep)
    ->Arg(kSweep[0])
    ->Arg(kSweep[1])
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_LspsUpVeth)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RefreshCpuVeth)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PathAndResvCodec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventHandOffFloor)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

#define ONCE "/iterations:1/repeats:1/manual_time"
PROTOEMU_RATIO("10000 LSPs to all Up, memory wire / codec", "BM_LspsUpMemoryWire" ONCE, "BM_PathAndResvCodec");
PROTOEMU_RATIO("CPU over one 30 s refresh, memory wire / codec", "BM_RefreshCpuMemoryWire" ONCE,
               "BM_PathAndResvCodec");
PROTOEMU_RATIO("2500 LSPs to all Up, memory wire / codec", "BM_LspsUpMemoryWireSweep/2500" ONCE, "BM_PathAndResvCodec");
PROTOEMU_RATIO("40000 LSPs to all Up, memory wire / codec", "BM_LspsUpMemoryWireSweep/40000" ONCE,
               "BM_PathAndResvCodec");
// 100,000 LSPs refreshed in a tenth of a core: 30 us of CPU per LSP per
// 30 s; the time to Up stays flat with the count.
PROTOEMU_AIM_NS("CPU per LSP over one 30 s refresh, memory wire", "BM_RefreshCpuMemoryWire" ONCE, 30000);
// The refresh CPU beside the once-a-second passes alone, which serve only
// what is due (they walked every LSP each second before the due index).
PROTOEMU_RATIO("CPU over one 30 s refresh / its expiry walks alone", "BM_RefreshCpuMemoryWire" ONCE,
               "BM_RefreshWalkMemoryWire" ONCE);
PROTOEMU_AIM_NS("CPU per LSP of one 30 s refresh's expiry walks alone", "BM_RefreshWalkMemoryWire" ONCE, 0);
PROTOEMU_AIM_NS("per LSP to all Up of 2500, memory wire", "BM_LspsUpMemoryWireSweep/2500" ONCE, 50000);
PROTOEMU_AIM_NS("per LSP to all Up of 10000, memory wire", "BM_LspsUpMemoryWire" ONCE, 50000);
PROTOEMU_AIM_NS("per LSP to all Up of 40000, memory wire", "BM_LspsUpMemoryWireSweep/40000" ONCE, 50000);
PROTOEMU_RATIO("10000 LSPs to all Up, veth / codec", "BM_LspsUpVeth" ONCE, "BM_PathAndResvCodec");
PROTOEMU_RATIO("CPU over one 30 s refresh, veth / codec", "BM_RefreshCpuVeth" ONCE, "BM_PathAndResvCodec");
// The floor under both lines: a received message's hand-off to its LSP's
// dispatcher alone, about one per LSP and interval; the refresh CPU beside it.
PROTOEMU_AIM_NS("CPU per event handed to its own listener (the pool the handler starts)",
                "BM_EventHandOffFloor/iterations:5/manual_time", 0);
PROTOEMU_RATIO("CPU over one 30 s refresh, memory wire / event hand-off alone", "BM_RefreshCpuMemoryWire" ONCE,
               "BM_EventHandOffFloor/iterations:5/manual_time");

PROTOEMU_BENCH_MAIN()
