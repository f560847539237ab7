// Interval timers on the manual clock, and the event scheduler.
#include "test_support.h"

#include <thread>

namespace {

// Tests interval timers and the event scheduler on a clock that moves only when a test advances
// it. A shared timer callback logs the timer's number and the current jiffies into the running
// fixture's record, then calls an optional hook through which a test acts from inside the
// callback. Timer tests compare that log with exact ticks, and read the number of buckets in use
// from the change in armed kernel timers. Scheduler tests wrap an event in a larger struct and
// wait on its signal, because dispatch runs in the scheduler's thread.
struct Fired {
    std::vector<unsigned long> ids;
    std::vector<unsigned long> at;
};
Fired* g_fired = nullptr;
// Called after the firing has been recorded, so a hook that looks at the number of ids already
// sees its own firing counted.
std::function<void(unsigned long)> g_on_fire;

void Record(unsigned long id)
{
    g_fired->ids.push_back(id);
    g_fired->at.push_back(static_cast<unsigned long>(jiffies));
    if (g_on_fire) g_on_fire(id);
}

class TimerTest : public ProtocoreTest {
protected:
    void SetUp() override
    {
        ProtocoreTest::SetUp();
        g_fired = &fired_;
        g_on_fire = nullptr;
        // Taken once the modules are loaded, so that Buckets() counts only the kernel timers a
        // test adds.
        base_armed_ = kapi_timers_armed();
    }
    void TearDown() override
    {
        // Scheduled timers are linked into protocore by address, so they must be taken out before
        // the modules unload and the vector goes away.
        for (auto& t : timers_)
            if (t.is_scheduled) cancel_proto_timer(&t);
        g_on_fire = nullptr;
        ProtocoreTest::TearDown();
    }

    proto_timer_list* Make(size_t n)
    {
        // This can move the storage, so Make must not be called again while a timer from an
        // earlier call is scheduled.
        timers_.assign(n, proto_timer_list{});
        for (size_t i = 0; i < n; i++) {
            init_proto_timer(&timers_[i]);
            timers_[i].function = Record;
            timers_[i].data = i;
        }
        return timers_.data();
    }

    void Advance(unsigned long ticks)
    {
        // Stepping one tick at a time lets a callback run on the very tick its timer is due, which
        // makes the recorded jiffies exact; one large jump would record the end of the jump
        // instead.
        for (unsigned long i = 0; i < ticks; i++) {
            kapi_jiffies_advance(1);
            kapi_softirq_run();
        }
    }

    int Buckets() { return kapi_timers_armed() - base_armed_; }

    std::vector<proto_timer_list> timers_;
    Fired fired_;
    int base_armed_ = 0;
};

TEST_F(TimerTest, ManyTimersOfTwoIntervalsUseTwoKernelTimers)
{
    proto_timer_list* t = Make(1010);
    for (int i = 0; i < 1000; i++) add_proto_timer(&t[i], 3);
    for (int i = 1000; i < 1010; i++) add_proto_timer(&t[i], 1000);
    EXPECT_EQ(Buckets(), 2);
    for (int i = 0; i < 1000; i++) cancel_proto_timer(&t[i]);
    // The 1000 cancelled timers shared one kernel timer, which goes with the last of them; the one
    // for interval 1000 remains.
    EXPECT_EQ(Buckets(), 1);
    Advance(3);
    EXPECT_TRUE(fired_.ids.empty());
}

TEST_F(TimerTest, IntervalsSharingAHashListGetSeparateBuckets)
{
    proto_timer_list* t = Make(2);
    add_proto_timer(&t[0], 5);
    // 517 is 5 + 512, so the two intervals are equal modulo 512 and differ only in the full value.
    add_proto_timer(&t[1], 517);
    EXPECT_EQ(Buckets(), 2);
    Advance(5);
    ASSERT_EQ(fired_.ids, std::vector<unsigned long>{0});
    EXPECT_EQ(Buckets(), 1);  // the empty bucket of 5 is freed
    // 5 + 511 = 516 ticks have now passed, one short of the second timer's interval.
    Advance(511);
    EXPECT_EQ(fired_.ids.size(), 1u);
    Advance(1);
    EXPECT_EQ(fired_.ids, (std::vector<unsigned long>{0, 1}));
    EXPECT_EQ(fired_.at[1], 1000ul + 517);
    EXPECT_EQ(Buckets(), 0);
}

TEST_F(TimerTest, CallbackThatReschedulesFiresAgainOneIntervalLater)
{
    proto_timer_list* t = Make(1);
    g_on_fire = [&](unsigned long) {
        // The size is 1, 2 and 3 in the three firings, so only the first two reschedule. Advancing
        // to 1012 would show a fourth firing.
        if (fired_.ids.size() < 3) reschedule_proto_timer(&t[0]);
    };
    add_proto_timer(&t[0], 3);
    Advance(12);
    EXPECT_EQ(fired_.at, (std::vector<unsigned long>{1003, 1006, 1009}));
    EXPECT_EQ(Buckets(), 0);
}

TEST_F(TimerTest, CallbacksOverTheTenTickQuotaContinueAfterTheWorkQueue)
{
    proto_timer_list* t = Make(30);
    for (int i = 0; i < 30; i++) add_proto_timer(&t[i], 1);
    g_on_fire = [](unsigned long) { kapi_jiffies_advance(1); };  // each callback takes a tick
    kapi_jiffies_advance(1);
    // A single round shows where the quota stops the run: after the tenth callback exactly 10
    // ticks have passed, which is not yet more than 10, so an eleventh still runs.
    kapi_softirq_run_rounds(1);
    EXPECT_EQ(fired_.ids.size(), 11u);  // the quota ends once more than 10 ticks have passed
    // The bound turns a continuation that never comes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 10 && fired_.ids.size() < 30; i++) {
        kapi_work_quiesce();
        kapi_softirq_run();
    }
    ASSERT_EQ(fired_.ids.size(), 30u);
    for (unsigned long i = 0; i < 30; i++) EXPECT_EQ(fired_.ids[i], i);
}

TEST_F(TimerTest, CallbackMayCancelOtherTimersOfItsBucket)
{
    proto_timer_list* t = Make(4);
    for (int i = 0; i < 4; i++) add_proto_timer(&t[i], 2);
    g_on_fire = [&](unsigned long id) {
        if (id == 0) cancel_proto_timer(&t[1]);
        if (id == 2) cancel_proto_timer(&t[3]);  // the last one of the bucket
    };
    Advance(2);
    EXPECT_EQ(fired_.ids, (std::vector<unsigned long>{0, 2}));
    EXPECT_EQ(Buckets(), 0);
    add_proto_timer(&t[1], 2);  // the interval is usable again
    Advance(2);
    EXPECT_EQ(fired_.ids.back(), 1ul);
}

TEST_F(TimerTest, MisuseIsLoggedAndChangesNothing)
{
    proto_timer_list* t = Make(1);
    cancel_proto_timer(&t[0]);
    EXPECT_TRUE(kapi_log_contains("cancelling non-scheduled timer"));
    add_proto_timer(&t[0], 4);
    // Were this add to link the timer a second time, the count of firings below could not be
    // relied on to be one.
    add_proto_timer(&t[0], 4);
    EXPECT_TRUE(kapi_log_contains("adding already scheduled timer"));
    Advance(4);
    EXPECT_EQ(fired_.ids.size(), 1u);
}

TEST_F(TimerTest, UnloadReportsABucketLeftScheduled)
{
    proto_timer_list* t = Make(1);
    add_proto_timer(&t[0], 9);
    timers_.clear();  // the module goes away with the timer still scheduled
    kapi_module_unload("protocore");
    EXPECT_TRUE(kapi_log_contains(
        "timer_bucket[interval 9 ms reg_timer_list_empty 0 expired_timer_list_empty 1]  is not empty"));
    ASSERT_EQ(kapi_module_load("protocore"), 0);
}

// ---- scheduler --------------------------------------------------------------

struct TestEvent {
    // Must stay the first member: Dispatch casts the event pointer straight to TestEvent.
    proto_event ev{};
    int dispatched = 0;
    std::function<void(TestEvent&)> on_dispatch;
    Signal done;
};

int Dispatch(proto_event* ev)
{
    auto* te = reinterpret_cast<TestEvent*>(ev);
    // Cleared before the hook runs, so that a post made by the hook counts as new and queues the
    // event again.
    ev->events = 0;
    te->dispatched++;
    if (te->on_dispatch) te->on_dispatch(*te);
    te->done.Raise();
    return 0;
}

int Abort(proto_event* ev)
{
    proto_cancel_event(ev, ~0);
    return 0;
}

void InitEvent(TestEvent& e)
{
    INIT_LIST_HEAD(&e.ev.event_link);
    e.ev.cpu = 0;
    e.ev.dispatcher = Dispatch;
    e.ev.abort = Abort;
}

class SchedulerTest : public ProtocoreTest {
protected:
    // Runs fn inside a dispatch of the scheduler thread: on the one core
    // nothing else is dispatched meanwhile (bottom halves are off).
    void InDispatch(std::function<void()> fn)
    {
        InitEvent(runner_);
        runner_.on_dispatch = [fn](TestEvent&) { fn(); };
        proto_schedule_event(&runner_.ev, 1);
        // Waiting here keeps what fn captured by reference alive until it has run. The signal's
        // count is not reset, so a second call in one test would return at once.
        ASSERT_TRUE(runner_.done.WaitFor(1));
    }

    TestEvent runner_;
};

TEST_F(SchedulerTest, PendingBitsAreNotQueuedTwice)
{
    TestEvent e;
    InitEvent(e);
    int state_after_posts = 0;
    InDispatch([&] {
        proto_schedule_event(&e.ev, 0x3);
        proto_schedule_event(&e.ev, 0x1);
        proto_schedule_event(&e.ev, 0x2);
        state_after_posts = e.ev.event_state;
    });
    EXPECT_NE(state_after_posts & PROTO_EVENT_QUEUED, 0);
    ASSERT_TRUE(e.done.WaitFor(1));
    proto_schedule_event(&e.ev, 0x1);  // cleared by the dispatcher: queued again
    ASSERT_TRUE(e.done.WaitFor(2));
    EXPECT_EQ(e.dispatched, 2);
}

TEST_F(SchedulerTest, CancellingAllBitsWithdrawsAQueuedEvent)
{
    TestEvent e, marker;
    InitEvent(e);
    InitEvent(marker);
    InDispatch([&] {
        proto_schedule_event(&e.ev, 0x4);
        proto_schedule_event(&e.ev, 0x1);
        proto_cancel_event(&e.ev, 0x4);
        EXPECT_NE(e.ev.parent, nullptr);  // a bit is still pending
        proto_cancel_event(&e.ev, 0x1);
        EXPECT_EQ(e.ev.parent, nullptr);
        // The marker is posted last, so its dispatch gives the test a point by which the withdrawn
        // event would have had its turn.
        proto_schedule_event(&marker.ev, 1);
    });
    ASSERT_TRUE(marker.done.WaitFor(1));
    EXPECT_EQ(e.dispatched, 0);
}

TEST_F(SchedulerTest, PostDuringItsOwnDispatchRunsItAgain)
{
    TestEvent e;
    InitEvent(e);
    e.on_dispatch = [](TestEvent& self) {
        if (self.dispatched == 1) proto_schedule_event(&self.ev, 0x8);
    };
    proto_schedule_event(&e.ev, 0x8);
    ASSERT_TRUE(e.done.WaitFor(2));
    EXPECT_EQ(e.dispatched, 2);
}

}  // namespace
