// Timing wheels on the event loop's manual clock, and the packet queue's
// backlog bookkeeping.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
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

// A callback that drops the wheel's last reference, then removes an event
// of another slot, one of its own and adds one: the wheel goes when the
// tick returns, with every block it had, and nothing else fires.
struct Dropper {
    ov_tarray* wheel = nullptr;
    ov_tarray_event* other = nullptr;
    ov_tarray_event* self = nullptr;
    Probe* added = nullptr;
    int calls = 0;
};

uint32_t drop_cb(void* arg)
{
    auto* d = static_cast<Dropper*>(arg);
    ++d->calls;
    ov_tarray_release(d->wheel);
    ov_tarray_event_remove(d->other);
    ov_tarray_event_remove(d->self);
    EXPECT_NE(ov_tarray_event_add(d->wheel, probe_cb, d->added), nullptr);
    return 0;
}

TEST_F(TimerArray, AWheelDroppedByACallbackGoesWithTheTickAndEveryBlock)
{
    const uint32_t before = pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TARRAY_EVENT);
    // Spread over two slots of 500 ms: the dropper in the first, the other
    // event in the second.
    ov_tarray* w = ov_tarray_get(1000, 2, OV_TARRAY_MODE_SPREAD);
    ASSERT_NE(w, nullptr);
    Probe other, added, kept;
    Dropper d;
    d.wheel = w;
    d.added = &added;
    d.self = ov_tarray_event_add(w, drop_cb, &d);
    d.other = ov_tarray_event_add(w, probe_cb, &other);
    ov_tarray_event_add(w, probe_cb, &kept);  // the first slot again, behind the dropper
    run_until(2000);
    EXPECT_EQ(d.calls, 1);
    EXPECT_TRUE(other.fired.empty());
    EXPECT_TRUE(added.fired.empty());
    // It was served in the tick that dropped the wheel.
    EXPECT_EQ(kept.fired, (std::vector<int32_t>{500}));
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

// ---- the wheel's schedule, pinned ------------------------------------------
//
// Each case runs a sequence of operations on one wheel over the manual clock
// and writes down every firing ("id@ms", in the order the callbacks ran) and,
// at the end, each live event's home slot and state ("id:slot/state"). The
// texts were taken from the wheel as it stood before its add and remove paths
// were reworked; a rework keeps every one of them.
namespace golden {

enum class Op { kAdd, kRemove, kRestart, kPause, kResume, kRunSoon, kRun, kDelay, kOnFire };
enum class Act { kNone, kRemoveSelf, kRemoveOther, kAddNew, kRestartOther, kPauseSelf, kRestartSelf };

struct Step {
    Op op;
    int id;         // event id (kRun: the time to run to)
    int arg = 0;    // kDelay: delay in slots; kOnFire: the action
    int other = 0;  // kOnFire: the other event (or the id of the one added)
};

struct Case {
    const char* name;
    uint32_t period;
    uint16_t slots;
    uint8_t mode;
    std::vector<Step> steps;
    const char* fired;
    const char* live;
};

struct World;
struct Slot {
    World* world = nullptr;
    int id = 0;
    ov_tarray_event* event = nullptr;
    uint32_t delay = 0;
    Act act = Act::kNone;
    int other = 0;
    bool done = false;  // the action runs once
};

struct World {
    ov_tarray* wheel = nullptr;
    std::map<int, Slot> slots;
    std::string fired;
    void add(int id)
    {
        Slot& s = slots[id];
        s.world = this;
        s.id = id;
        s.event = ov_tarray_event_add(wheel, cb, &s);
    }
    static uint32_t cb(void* arg)
    {
        auto* s = static_cast<Slot*>(arg);
        World* w = s->world;
        w->fired += std::to_string(s->id) + "@" + std::to_string(g_now) + " ";
        const uint32_t delay = s->delay;
        if (s->done)
            return delay;
        s->done = s->act != Act::kNone;
        switch (s->act) {
        case Act::kNone:
            break;
        case Act::kRemoveSelf:
            ov_tarray_event_remove(s->event);
            s->event = nullptr;
            break;
        case Act::kRemoveOther:
            ov_tarray_event_remove(w->slots[s->other].event);
            w->slots[s->other].event = nullptr;
            break;
        case Act::kAddNew:
            w->add(s->other);
            break;
        case Act::kRestartOther:
            ov_tarray_event_restart(w->slots[s->other].event);
            break;
        case Act::kPauseSelf:
            ov_tarray_event_pause(s->event);
            break;
        case Act::kRestartSelf:
            ov_tarray_event_restart(s->event);
            break;
        }
        return delay;
    }
    std::string live() const
    {
        std::string out;
        for (const auto& [id, s] : slots)
            if (s.event)
                out += std::to_string(id) + ":" + std::to_string(s.event->slot) + "/" + std::to_string(s.event->state) +
                       " ";
        return out;
    }
};

const std::vector<Case>& Cases()
{
    using enum Op;
    static const std::vector<Case> cases = {
        {"spread adds fill successive slots",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kRun, 250}},
         "1@10 2@20 3@30 1@110 2@120 3@130 1@210 2@220 3@230 ",
         "1:0/0 2:1/0 3:2/0 "},
        {"aligned adds all go one period on",
         100,
         10,
         1,
         {{kAdd, 1}, {kRun, 35}, {kAdd, 2}, {kAdd, 3}, {kRun, 260}},
         "1@100 3@130 2@130 1@200 3@230 2@230 ",
         "1:9/0 2:2/0 3:2/0 "},
        {"remove before it fires",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kRemove, 2}, {kRun, 120}, {kRemove, 1}, {kRun, 260}},
         "1@10 3@30 1@110 3@130 3@230 ",
         "3:2/0 "},
        {"remove then add reuses the slot cursor",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kRemove, 1}, {kAdd, 3}, {kRemove, 3}, {kAdd, 4}, {kAdd, 5}, {kRun, 210}},
         "2@20 4@40 5@50 2@120 4@140 5@150 ",
         "2:1/0 4:3/0 5:4/0 "},
        {"restart moves it a period on",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kRun, 45}, {kRestart, 1}, {kRestart, 3}, {kRun, 300}},
         "1@10 2@20 3@30 2@120 3@140 1@140 2@220 3@240 1@240 ",
         "1:3/0 2:1/0 3:3/0 "},
        {"delays move events ahead",
         100,
         10,
         1,
         {{kAdd, 1}, {kAdd, 2}, {kAdd, 3}, {kDelay, 1, 3}, {kDelay, 2, 10}, {kDelay, 3, 11}, {kRun, 400}},
         "3@100 2@100 1@100 1@130 1@160 1@190 3@200 2@200 1@220 1@250 1@280 3@300 2@300 1@310 1@340 1@370 3@400 2@400 "
         "1@400 ",
         "1:2/0 2:9/0 3:9/0 "},
        {"pause and resume",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kPause, 1}, {kRun, 150}, {kResume, 1}, {kRun, 320}},
         "2@20 2@120 1@210 2@220 1@310 2@320 ",
         "1:0/0 2:1/0 "},
        {"run soon, then home again",
         100,
         10,
         1,
         {{kAdd, 1}, {kAdd, 2}, {kRun, 30}, {kRunSoon, 1}, {kRun, 55}, {kRunSoon, 2}, {kRestart, 2}, {kRun, 260}},
         "1@40 2@60 1@100 2@150 1@200 2@250 ",
         "1:9/0 2:4/0 "},
        {"run soon then paused goes home",
         100,
         10,
         1,
         {{kAdd, 1}, {kRun, 30}, {kRunSoon, 1}, {kPause, 1}, {kRun, 150}, {kResume, 1}, {kRun, 260}},
         "1@200 ",
         "1:9/0 "},
        {"run soon, removed while due",
         100,
         10,
         1,
         {{kAdd, 1}, {kAdd, 2}, {kRun, 30}, {kRunSoon, 1}, {kRemove, 1}, {kRun, 220}},
         "2@100 2@200 ",
         "2:9/0 "},
        {"callbacks remove themselves and others",
         100,
         10,
         1,
         {{kAdd, 1},
          {kAdd, 2},
          {kAdd, 3},
          {kOnFire, 1, int(Act::kRemoveSelf)},
          {kOnFire, 3, int(Act::kRemoveOther), 2},
          {kRun, 320}},
         "3@100 1@100 3@200 3@300 ",
         "3:9/0 "},
        {"a callback adds one, restarts one",
         100,
         10,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1},
          {kAdd, 2},
          {kAdd, 3},
          {kOnFire, 1, int(Act::kAddNew), 7},
          {kOnFire, 2, int(Act::kRestartOther), 3},
          {kRun, 320}},
         "1@10 2@20 7@40 3@110 1@110 2@120 7@140 3@210 1@210 2@220 7@240 3@310 1@310 2@320 ",
         "1:0/0 2:1/0 3:0/0 7:3/0 "},
        {"a callback pauses or restarts itself",
         100,
         10,
         1,
         {{kAdd, 1},
          {kAdd, 2},
          {kDelay, 2, 4},
          {kOnFire, 1, int(Act::kPauseSelf)},
          {kOnFire, 2, int(Act::kRestartSelf)},
          {kRun, 150},
          {kResume, 1},
          {kRun, 330}},
         "2@100 1@100 2@140 2@180 1@200 2@220 2@260 1@300 2@300 ",
         "1:9/0 2:3/0 "},
        {"churn of removes and adds",
         60,
         6,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1},
          {kAdd, 2},
          {kAdd, 3},
          {kAdd, 4},
          {kRun, 25},
          {kRemove, 2},
          {kAdd, 5},
          {kRemove, 4},
          {kAdd, 6},
          {kAdd, 7},
          {kRemove, 1},
          {kRun, 70},
          {kRemove, 5},
          {kAdd, 8},
          {kRestart, 6},
          {kRun, 140}},
         "1@10 2@20 3@30 5@50 6@60 7@70 8@80 3@90 6@130 7@130 8@140 ",
         "3:2/0 6:0/0 7:0/0 8:1/0 "},
        {"a wheel of one slot",
         20,
         1,
         OV_TARRAY_MODE_SPREAD,
         {{kAdd, 1}, {kAdd, 2}, {kRun, 30}, {kRemove, 1}, {kAdd, 3}, {kRun, 65}},
         "2@20 1@20 3@40 2@40 3@60 2@60 ",
         "2:0/0 3:0/0 "},
        {"a period shorter than its slots ticks each ms",
         5,
         10,
         1,
         {{kAdd, 1}, {kAdd, 2}, {kDelay, 2, 3}, {kRun, 25}},
         "2@10 1@10 2@13 2@16 2@19 1@20 2@22 2@25 ",
         "1:9/0 2:7/0 "},
    };
    return cases;
}

}  // namespace golden

TEST_F(TimerArray, ScheduleOfEveryCaseStaysAsPinned)
{
    for (const golden::Case& c : golden::Cases()) {
        SCOPED_TRACE(c.name);
        g_now = 0;
        golden::World world;
        world.wheel = ov_tarray_get(c.period, c.slots, c.mode);
        ASSERT_NE(world.wheel, nullptr);
        for (const golden::Step& s : c.steps) {
            ov_tarray_event* e =
                s.op == golden::Op::kAdd || s.op == golden::Op::kRun ? nullptr : world.slots[s.id].event;
            switch (s.op) {
            case golden::Op::kAdd:
                world.add(s.id);
                break;
            case golden::Op::kRemove:
                ov_tarray_event_remove(e);
                world.slots[s.id].event = nullptr;
                break;
            case golden::Op::kRestart:
                ov_tarray_event_restart(e);
                break;
            case golden::Op::kPause:
                ov_tarray_event_pause(e);
                break;
            case golden::Op::kResume:
                ov_tarray_event_resume(e);
                break;
            case golden::Op::kRunSoon:
                ov_tarray_event_run_soon(e);
                break;
            case golden::Op::kRun:
                run_until(s.id);
                break;
            case golden::Op::kDelay:
                world.slots[s.id].delay = static_cast<uint32_t>(s.arg);
                break;
            case golden::Op::kOnFire:
                world.slots[s.id].act = static_cast<golden::Act>(s.arg);
                world.slots[s.id].other = s.other;
                break;
            }
        }
        EXPECT_EQ(world.fired, c.fired);
        EXPECT_EQ(world.live(), c.live);
        ov_tarray_release(world.wheel);
    }
}

}  // namespace
