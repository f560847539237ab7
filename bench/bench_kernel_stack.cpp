// Kernel protocol modules on the user-space kernel API: interval timers
// firing in the timer tasklet, and the layered receive walk to an
// application. Each figure stands beside a baseline measured in the same
// run and is printed as a ratio to it.
#include <benchmark/benchmark.h>

#include <kapi/kapi.h>
#include <kapi/ovnam_sim.h>

#include "ov_proto_stack.h"
#include "ov_protocore.h"
#include "sim_stack_layers.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int kTimers = 20000;
constexpr unsigned kInterval = 5;

long g_fired;
std::vector<proto_timer_list>* g_timers;

void Fire(unsigned long i)
{
    ++g_fired;
    reschedule_proto_timer(&(*g_timers)[i]);
}

// Baseline: the same number of indirect calls, each moving a list node to a
// list's tail as a re-queue does.
double PlainCallsPerSecond(int n)
{
    std::vector<list_head> nodes(static_cast<size_t>(n));
    LIST_HEAD(head);
    for (auto& x : nodes) list_add_tail(&x, &head);
    void (*volatile call)(list_head*, list_head*) = [](list_head* e, list_head* h) { list_move_tail(e, h); };
    auto t0 = std::chrono::steady_clock::now();
    for (int round = 0; round < 20; round++)
        for (auto& x : nodes) call(&x, &head);
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    benchmark::DoNotOptimize(head.next);
    return 20.0 * n / d.count();
}

void Load()
{
    kapi_jiffies_follow_real_clock(0);
    kapi_netdev_add("ovint0");
    ovnam_sim_reset(nullptr);
    kapi_module_load("pktstack");
    kapi_module_load("protocore");
}

void Unload()
{
    kapi_module_unload("protocore");
    kapi_module_unload("pktstack");
}

void BM_IntervalTimersFireInTheTasklet(benchmark::State& state)
{
    Load();
    std::vector<proto_timer_list> timers(kTimers);
    g_timers = &timers;
    for (int i = 0; i < kTimers; i++) {
        init_proto_timer(&timers[static_cast<size_t>(i)]);
        timers[static_cast<size_t>(i)].function = Fire;
        timers[static_cast<size_t>(i)].data = static_cast<unsigned long>(i);
        add_proto_timer(&timers[static_cast<size_t>(i)], kInterval);
    }
    g_fired = 0;
    for (auto _ : state) {
        kapi_jiffies_advance(kInterval);
        kapi_softirq_run();
    }
    benchmark::DoNotOptimize(g_fired);
    state.SetItemsProcessed(g_fired);
    const double baseline = PlainCallsPerSecond(kTimers);
    state.counters["callbacks_per_s"] = benchmark::Counter(static_cast<double>(g_fired), benchmark::Counter::kIsRate);
    state.counters["baseline_calls_per_s"] = baseline;
    for (auto& t : timers)
        if (t.is_scheduled) cancel_proto_timer(&t);
    Unload();
}
BENCHMARK(BM_IntervalTimersFireInTheTasklet)->Unit(benchmark::kMillisecond)->UseRealTime();

int Take(proto_sk_buff*) { return PROTO_RX_CONSUMED; }

// Ethernet / MPLS / G-ACh to an application on the channel, one core.
void BM_ThreeLayerReceiveWalkToAnApplication(benchmark::State& state)
{
    Load();
    sim_ethstack_register();
    sim_mplsstack_register();
    sim_gachstack_register();
    app_registration_item app{};
    app.pk_process_cb = Take;
    app.li = LAYER_GACH;
    app.type = APP_ON_NLPF;
    app.pui_nlpf = 0x0022;
    register_app(&app);
    std::vector<uint8_t> f = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0x88, 0x47, 0x00, 0x06, 0x41, 0xff,
                              0x10, 0x00, 0x00, 0x22};
    f.resize(64, 0);
    long frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) benchmark::DoNotOptimize(driver_rcv(f.data(), static_cast<unsigned>(f.size())));
        frames += 1000;
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);

    // Baseline: copying each frame once, as the least a receive path does.
    std::vector<uint8_t> dst(f.size());
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000000; i++) {
        memcpy(dst.data(), f.data(), f.size());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    state.counters["baseline_copies_per_s"] = 1e6 / d.count();
    unregister_app(&app);
    sim_gachstack_unregister();
    sim_mplsstack_unregister();
    sim_ethstack_unregister();
    Unload();
}
BENCHMARK(BM_ThreeLayerReceiveWalkToAnApplication)->UseRealTime();

}  // namespace

// The ratios are printed after the runs: each figure over its baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto ratio = [&](const char* fig, const char* base) {
                auto a = r.counters.find(fig), b = r.counters.find(base);
                if (a != r.counters.end() && b != r.counters.end() && b->second.value > 0)
                    printf("  %s: %s / %s = %.3f (%.0f per second)\n", r.benchmark_name().c_str(), fig, base,
                           a->second.value / b->second.value, a->second.value);
            };
            ratio("callbacks_per_s", "baseline_calls_per_s");
            ratio("frames_per_s", "baseline_copies_per_s");
        }
    }
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
