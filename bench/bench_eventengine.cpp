// Throughput of the event engine: events posted and dispatched through one
// generator, and timers scheduled and fired on a wheel that holds 100k
// pending timers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <list>
#include <random>
#include <thread>
#include <vector>

#include "eClock.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eTimerList.h"

namespace {

class CountingListener : public EEventListener {
public:
    explicit CountingListener(std::atomic<int64_t>& handled) : m_handled(handled) {}
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == EStateMachineEvent::kDestroy) {
            return false;
        }
        m_handled.fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

private:
    std::atomic<int64_t>& m_handled;
};

void BM_EventsThroughOneGenerator(benchmark::State& state)
{
    const int listeners = static_cast<int>(state.range(0));
    constexpr int kBatch = 4096;
    std::atomic<int64_t> handled{0};
    EEventGenerator generator;
    generator.Start(1, 4, 16, 1 << 20);
    std::vector<CountingListener*> ls;
    for (int i = 0; i < listeners; ++i) {
        ls.push_back(new CountingListener(handled));
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, ls.back(), ls.back(), 0,
                                                   nullptr, 0));
    }
    int64_t target = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            CountingListener* l = ls[static_cast<std::size_t>(i % listeners)];
            generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, l, l, static_cast<uint32_t>(i),
                                                       nullptr, 1));
        }
        target += kBatch;
        while (handled.load(std::memory_order_relaxed) < target) {
            std::this_thread::yield();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    for (CountingListener* l : ls) {
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kDestroy, l, l, 0, nullptr, 0));
    }
    generator.Stop();
}
BENCHMARK(BM_EventsThroughOneGenerator)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

struct BenchEntry : EmProto_ETimerListEntryBase {
    explicit BenchEntry(int ms, bool background) : background(background) { Arm(ms, false); }
    bool background;
};

void BM_TimerWheelScheduleAndFire(benchmark::State& state)
{
    const int pending = static_cast<int>(state.range(0));
    constexpr int kBatch = 1000;
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList wheel;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> farAway(2'000'000, 900'000'000);
    for (int i = 0; i < pending; ++i) {
        wheel.ScheduleTimer(nullptr, new BenchEntry(farAway(rng), true));
    }
    std::list<EmProto_ETimerListEntryBase*> due;
    int64_t fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            wheel.ScheduleTimer(nullptr, new BenchEntry(i, false));
        }
        clock->Advance(kBatch);
        wheel.ExpireTimers(due);
        for (EmProto_ETimerListEntryBase* e : due) {
            auto* entry = static_cast<BenchEntry*>(e);
            fired += entry->background ? 0 : 1;
            if (entry->background) {
                // Keep the wheel at its size of pending timers.
                wheel.ScheduleTimer(nullptr, new BenchEntry(farAway(rng), true));
            }
            e->DestroyPayload();
            delete e;
        }
        due.clear();
    }
    state.SetItemsProcessed(fired);
    state.counters["pending"] = static_cast<double>(wheel.GetPendingCount());
}
BENCHMARK(BM_TimerWheelScheduleAndFire)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
