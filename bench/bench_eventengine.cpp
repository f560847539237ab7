// Throughput of the event engine beside a plain two-thread hand-off (a
// deque under a mutex with a condition variable), and timers scheduled and
// fired on a wheel holding 1k to 1M pending timers beside a counting loop.
// The waiting thread blocks on a condition variable; events per CPU-second
// (all threads of the process) are reported next to events per second.
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "benchRatio.h"
#include "eClock.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eTimerList.h"

namespace {

constexpr int kBatch = 4096;

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Counts handled items; the bench thread sleeps until a target is reached.
class Completion {
public:
    void Expect(int64_t target) { m_target.store(target); }
    void Done()
    {
        const int64_t n = m_handled.fetch_add(1, std::memory_order_acq_rel) + 1;
        if (n == m_target.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_reached.notify_one();
        }
    }
    void Wait(int64_t target)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_reached.wait(guard, [&] { return m_handled.load() >= target; });
    }

private:
    std::atomic<int64_t> m_handled{0};
    std::atomic<int64_t> m_target{0};
    std::mutex m_lock;
    std::condition_variable m_reached;
};

void ReportRates(benchmark::State& state, double cpu)
{
    const double items = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(items));
    state.counters["events_per_cpu_s"] = cpu > 0 ? items / cpu : 0;
}

class CountingListener : public EEventListener {
public:
    explicit CountingListener(Completion& done) : m_done(done) {}
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == EStateMachineEvent::kDestroy) {
            return false;
        }
        m_done.Done();
        return true;
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

private:
    Completion& m_done;
};

void BM_EventsThroughOneGenerator(benchmark::State& state)
{
    const int listeners = static_cast<int>(state.range(0));
    Completion done;
    EEventGenerator generator;
    generator.Start(1, 4, 16, 1 << 20);
    std::vector<CountingListener*> ls;
    for (int i = 0; i < listeners; ++i) {
        ls.push_back(new CountingListener(done));
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, ls.back(), ls.back(), 0,
                                                   nullptr, 0));
    }
    int64_t target = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        target += kBatch;
        done.Expect(target);
        for (int i = 0; i < kBatch; ++i) {
            CountingListener* l = ls[static_cast<std::size_t>(i % listeners)];
            generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, l, l, static_cast<uint32_t>(i),
                                                       nullptr, 1));
        }
        done.Wait(target);
    }
    ReportRates(state, ProcessCpuSeconds() - cpu0);
    for (CountingListener* l : ls) {
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kDestroy, l, l, 0, nullptr, 0));
    }
    generator.Stop();
}
BENCHMARK(BM_EventsThroughOneGenerator)->Arg(1)->Arg(4)->Arg(16)->UseRealTime();

// The baseline: the same number of heap objects of an event's size handed
// one by one from the bench thread to one consumer thread.
void BM_TwoThreadHandOff(benchmark::State& state)
{
    struct Item {
        char bytes[sizeof(EStateMachineEvent)];
    };
    Completion done;
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Item*> queue;
    bool stop = false;
    std::thread consumer([&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            ready.wait(guard, [&] { return stop || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            Item* item = queue.front();
            queue.pop_front();
            guard.unlock();
            benchmark::DoNotOptimize(item->bytes[0]);
            delete item;
            done.Done();
            guard.lock();
        }
    });
    int64_t target = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        target += kBatch;
        done.Expect(target);
        for (int i = 0; i < kBatch; ++i) {
            Item* item = new Item;
            item->bytes[0] = static_cast<char>(i);
            {
                std::lock_guard<std::mutex> guard(lock);
                queue.push_back(item);
            }
            ready.notify_one();
        }
        done.Wait(target);
    }
    ReportRates(state, ProcessCpuSeconds() - cpu0);
    {
        std::lock_guard<std::mutex> guard(lock);
        stop = true;
    }
    ready.notify_one();
    consumer.join();
}
BENCHMARK(BM_TwoThreadHandOff)->UseRealTime();

struct BenchEntry : EmProto_ETimerListEntryBase {
    explicit BenchEntry(int ms, bool background) : background(background) { Arm(ms, false); }
    bool background;
};

void BM_TimerWheelScheduleAndFire(benchmark::State& state)
{
    const int pending = static_cast<int>(state.range(0));
    constexpr int kTimers = 1000;
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList wheel;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> farAway(2'000'000, 900'000'000);
    for (int i = 0; i < pending; ++i) {
        wheel.ScheduleTimer(nullptr, new BenchEntry(farAway(rng), true));
    }
    // Due entries come back the way the timer thread takes them: in the
    // wheel's own chain, without a list node per entry.
    EmProto_ETimerListDue due;
    int64_t fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTimers; ++i) {
            wheel.ScheduleTimer(nullptr, new BenchEntry(i, false));
        }
        clock->Advance(kTimers);
        wheel.ExpireTimers(due);
        while (EmProto_ETimerListEntryBase* e = due.Pop()) {
            auto* entry = static_cast<BenchEntry*>(e);
            fired += entry->background ? 0 : 1;
            if (entry->background) {
                // Keep the wheel at its size of pending timers.
                wheel.ScheduleTimer(nullptr, new BenchEntry(farAway(rng), true));
            }
            e->DestroyPayload();
            delete e;
        }
    }
    state.SetItemsProcessed(fired);
    state.counters["pending"] = static_cast<double>(wheel.GetPendingCount());
}
BENCHMARK(BM_TimerWheelScheduleAndFire)->RangeMultiplier(10)->Range(1000, 1000000);

// Baseline of the timer figures: allocating and freeing one object of a
// timer entry's size per timer in a loop.
void BM_AllocateAndFreeLoop(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            auto* e = new BenchEntry(i, false);
            benchmark::DoNotOptimize(e);
            delete e;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AllocateAndFreeLoop);

// The floor of a timer's round trip through any wheel with this contract,
// beside as many live timers as the wheel holds: per timer the caller's
// entry (which carries its filing record, also its link in the due chain)
// and the validity flag ScheduleTimer must create, allocated a batch at a
// time and freed in filing order when the batch comes due, on a heap that
// keeps `pending` of each alive. Only the filing itself (slots, cascades,
// the lock, the clock read) is left out.
void BM_TimerFloorBesidePending(benchmark::State& state)
{
    const int pending = static_cast<int>(state.range(0));
    constexpr int kTimers = 1000;
    std::vector<std::unique_ptr<BenchEntry>> liveEntries;
    std::vector<std::unique_ptr<EEventIsValidObject>> liveFlags;
    for (int i = 0; i < pending; ++i) {
        liveEntries.emplace_back(new BenchEntry(i, true));
        liveFlags.emplace_back(new EEventIsValidObject(1));
    }
    std::vector<BenchEntry*> filed(kTimers);
    int64_t fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTimers; ++i) {
            auto* e = new BenchEntry(i, false);
            e->SetValidity(new EEventIsValidObject(1));
            filed[i] = e;
            benchmark::DoNotOptimize(filed[i]);
        }
        for (BenchEntry* e : filed) {
            fired += 1;
            e->DestroyPayload();
            delete e;
        }
    }
    state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimerFloorBesidePending)->RangeMultiplier(10)->Range(1000, 1000000);

PROTOEMU_RATIO("events through one generator, 1 listener", "BM_EventsThroughOneGenerator/1/real_time",
               "BM_TwoThreadHandOff/real_time", 1.5);
PROTOEMU_RATIO("events through one generator, 4 listeners", "BM_EventsThroughOneGenerator/4/real_time",
               "BM_TwoThreadHandOff/real_time");
PROTOEMU_RATIO("events through one generator, 16 listeners", "BM_EventsThroughOneGenerator/16/real_time",
               "BM_TwoThreadHandOff/real_time");
PROTOEMU_RATIO("timer wheel, 1k pending", "BM_TimerWheelScheduleAndFire/1000", "BM_AllocateAndFreeLoop");
PROTOEMU_RATIO("timer wheel, 10k pending", "BM_TimerWheelScheduleAndFire/10000", "BM_AllocateAndFreeLoop");
PROTOEMU_RATIO("timer wheel, 100k pending", "BM_TimerWheelScheduleAndFire/100000", "BM_AllocateAndFreeLoop");
PROTOEMU_RATIO("timer wheel, 1M pending", "BM_TimerWheelScheduleAndFire/1000000", "BM_AllocateAndFreeLoop", 2);
PROTOEMU_RATIO("timer wheel, 1k pending / its floor", "BM_TimerWheelScheduleAndFire/1000",
               "BM_TimerFloorBesidePending/1000");
PROTOEMU_RATIO("timer wheel, 1M pending / its floor", "BM_TimerWheelScheduleAndFire/1000000",
               "BM_TimerFloorBesidePending/1000000");
// What bounds the 1M line from below: the floor itself beside the loop.
PROTOEMU_RATIO("floor: a timer's round trip beside 1M pending / the loop", "BM_TimerFloorBesidePending/1000000",
               "BM_AllocateAndFreeLoop");

}  // namespace

PROTOEMU_BENCH_MAIN()
