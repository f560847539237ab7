// Timing wheels on the event loop's manual clock, and the packet queue's
// backlog bookkeeping.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "manual_clock.h"
#include "ov_packet_queue.h"
#include "ov_timer_array.h"
#include "pal_memory.h"
#include "thread.h"

namespace {

using mcore_test::g_now;
using mcore_test::manual_clock;

struct Probe {
    uint32_t delay = 0;
    std::vector<int32_t> fired;  // loop times
    ov_tarray_event* self = nullptr;
    bool remove_self = false;
};

uint32_t probe_cb(void* arg)
{
    auto* p = static_cast<Probe*>(arg);
    p->fired.push_back(g_now);
    if (p->remove_self) {
        ov_tarray_event_remove(p->self);
        p->self = nullptr;
    }
    return p->delay;
}

class TimerArray : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        ov_time_set_source(manual_clock);
        master = thread_master_create();
        ASSERT_EQ(ov_tarray_thread_start(), 0);
    }
    void TearDown() override
    {
        ov_tarray_thread_exit();
        thread_master_free(master);
        ov_time_set_source(nullptr);
    }
    // Advances the clock 1 ms at a time, running what is due.
    void run_until(int32_t until)
    {
        static int stop_marker;
        while (g_now < until) {
            ++g_now;
            bool stop = false;
            thread_add_background(
                [](struct thread* t) {
                    *static_cast<bool*>(t->arg) = true;
                    return 0;
                },
                &stop, 0);
            struct thread out;
            while (!stop && thread_fetch(master, &out))
                thread_call(&out);
        }
        (void)stop_marker;
    }
    struct thread_master* master = nullptr;
};

TEST_F(TimerArray, OneWheelPerKeyAndThread)
{
    ov_tarray* a = ov_tarray_get(1000, 100, OV_TARRAY_MODE_SPREAD);
    ov_tarray* b = ov_tarray_get(1000, 100, OV_TARRAY_MODE_SPREAD);
    ov_tarray* c = ov_tarray_get(1000, 100, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->refcount, 2u);
    ov_tarray_release(b);
    EXPECT_EQ(a->refcount, 1u);
    ov_tarray_release(a);
    EXPECT_NE(ov_tarray_get(1000, 100, OV_TARRAY_MODE_SPREAD), nullptr);
    EXPECT_EQ(ov_tarray_get(1000, 0, OV_TARRAY_MODE_SPREAD), nullptr);
}

TEST_F(TimerArray, SpreadModeFillsSuccessiveSlots)
{
    ov_tarray* w = ov_tarray_get(1000, 100, OV_TARRAY_MODE_SPREAD);
    std::vector<Probe> probes(100);
    std::set<uint16_t> slots;
    for (auto& p : probes)
        slots.insert(ov_tarray_event_add(w, probe_cb, &p)->slot);
    EXPECT_EQ(slots.size(), 100u);
    // Every event fires once a period, in its own 10 ms tick.
    run_until(2000);
    std::set<int32_t> first_times;
    for (auto& p : probes) {
        ASSERT_EQ(p.fired.size(), 2u);
        EXPECT_EQ(p.fired[1] - p.fired[0], 1000);
        first_times.insert(p.fired[0]);
    }
    EXPECT_EQ(first_times.size(), 100u);
}

TEST_F(TimerArray, DelaysMoveEventsAheadAndPausedEventsWait)
{
    ov_tarray* w = ov_tarray_get(1000, 100, 1);  // aligned: first firing one period on
    Probe every, quick, paused;
    quick.delay = 25;
    ov_tarray_event_add(w, probe_cb, &every);
    ov_tarray_event_add(w, probe_cb, &quick);
    ov_tarray_event* p = ov_tarray_event_add(w, probe_cb, &paused);
    ov_tarray_event_pause(p);
    run_until(1600);
    EXPECT_EQ(every.fired, (std::vector<int32_t>{1000}));
    EXPECT_EQ(quick.fired, (std::vector<int32_t>{1000, 1250, 1500}));
    EXPECT_TRUE(paused.fired.empty());
    ov_tarray_event_resume(p);
    run_until(2000);
    EXPECT_EQ(paused.fired, (std::vector<int32_t>{2000}));
}

TEST_F(TimerArray, RunSoonFiresAtTheNextTickThenGoesHome)
{
    ov_tarray* w = ov_tarray_get(1000, 100, 1);
    Probe probe;
    ov_tarray_event* e = ov_tarray_event_add(w, probe_cb, &probe);
    run_until(300);
    ov_tarray_event_run_soon(e);
    EXPECT_EQ(e->state, OV_TARRAY_EVENT_DUE);
    run_until(1100);
    EXPECT_EQ(probe.fired, (std::vector<int32_t>{310, 1000}));
    // Restart: one period from now; removal inside its own callback.
    ov_tarray_event_restart(e);
    probe.self = e;
    probe.remove_self = true;
    run_until(2500);
    EXPECT_EQ(probe.fired, (std::vector<int32_t>{310, 1000, 2100}));
}

TEST_F(TimerArray, ReleasingTheLastReferenceStopsTheTick)
{
    ov_tarray* w = ov_tarray_get(100, 10, 1);
    Probe probe;
    ov_tarray_event_add(w, probe_cb, &probe);
    run_until(100);
    EXPECT_EQ(probe.fired.size(), 1u);
    ov_tarray_release(w);
    run_until(400);
    EXPECT_EQ(probe.fired.size(), 1u);
}

// Removing and adding again, also from inside the removed event's own
// callback: each add is a fresh event that fires on its own schedule and
// never with the callback or state of the one removed before it, and the
// wheel's blocks of events are all given back when it goes.
struct Replacer {
    ov_tarray* wheel = nullptr;
    ov_tarray_event* self = nullptr;
    Probe* next = nullptr;       // the probe of the event added in its place
    ov_tarray_event* added = nullptr;
    int calls = 0;
};

uint32_t replace_cb(void* arg)
{
    auto* r = static_cast<Replacer*>(arg);
    ++r->calls;
    ov_tarray_event_remove(r->self);
    r->added = ov_tarray_event_add(r->wheel, probe_cb, r->next);
    return 0;
}

TEST_F(TimerArray, RemovedEventsMakeWayForFreshOnes)
{
    const uint32_t before = pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TARRAY_EVENT);
    ov_tarray* w = ov_tarray_get(1000, 100, 1);  // aligned: first firing one period on
    Probe paused, removed;
    ov_tarray_event* p = ov_tarray_event_add(w, probe_cb, &paused);
    ov_tarray_event_pause(p);
    ov_tarray_event_remove(p);
    ov_tarray_event_remove(ov_tarray_event_add(w, probe_cb, &removed));
    Probe fresh;
    ov_tarray_event* f = ov_tarray_event_add(w, probe_cb, &fresh);
    EXPECT_EQ(f->state, OV_TARRAY_EVENT_ACTIVE);
    Probe after;
    Replacer r{w, nullptr, &after};
    r.self = ov_tarray_event_add(w, replace_cb, &r);
    run_until(2100);
    EXPECT_TRUE(paused.fired.empty());
    EXPECT_TRUE(removed.fired.empty());
    EXPECT_EQ(fresh.fired, (std::vector<int32_t>{1000, 2000}));
    // Replaced at 1000 by an event added then, into the slot before the one
    // ticking: it fires a period less one 10 ms tick later, and the
    // replacer's own callback ran once.
    EXPECT_EQ(r.calls, 1);
    ASSERT_NE(r.added, nullptr);
    EXPECT_EQ(r.added->state, OV_TARRAY_EVENT_ACTIVE);
    EXPECT_EQ(after.fired, (std::vector<int32_t>{1990}));
    // Many removes and adds keep the wheel's blocks bounded, and every one
    // goes with the wheel.
    std::vector<Probe> churn(1000);
    std::vector<ov_tarray_event*> events;
    for (auto& c : churn)
        events.push_back(ov_tarray_event_add(w, probe_cb, &c));
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < events.size(); ++i) {
            ov_tarray_event_remove(events[i]);
            events[i] = ov_tarray_event_add(w, probe_cb, &churn[i]);
        }
    }
    EXPECT_LE(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TARRAY_EVENT), before + 1002 + 64);
    ov_tarray_release(w);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TARRAY_EVENT), before);
}

TEST(PacketQueue, BacklogWakesOnlyFromEmpty)
{
    ov_pq* pq = ov_pq_create(64, 8);
    ASSERT_NE(pq, nullptr);
    EXPECT_EQ(ov_pq_room(pq, 5), 5u);
    EXPECT_EQ(ov_pq_commit(pq, 5), 1);
    EXPECT_EQ(ov_pq_room(pq, 5), 3u);
    EXPECT_EQ(ov_pq_commit(pq, 3), 0);
    EXPECT_EQ(ov_pq_room(pq, 1), 0u);
    EXPECT_EQ(ov_pq_flush(pq, 8), 0u);
    EXPECT_EQ(ov_pq_commit(pq, 1), 1);
    EXPECT_EQ(ov_pq_backlog(pq), 1u);
    ov_pq_free(pq);
}

TEST(PacketQueueDeathTest, CommittingPastTheEndFailsTheAssertion)
{
    EXPECT_DEATH(
        {
            setenv("PROTOEMU_ROOT", "/nonexistent-root", 1);
            ov_pq* pq = ov_pq_create(64, 2);
            ov_pq_commit(pq, 3);
        },
        "pq->max_msgs >= count \\+ pq->backlog");
}

}  // namespace
