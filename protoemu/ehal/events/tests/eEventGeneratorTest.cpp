#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "EventTestSupport.h"
#include "eClock.h"
#include "eEventDispatcher.h"
#include "eEventGenerator.h"
#include "eEventLoop.h"
#include "eTimerListEntry.h"
#include "testsupport/eventually.h"

namespace {

EStateMachineEvent* Event(EEventListener* l, uint16_t type, uint32_t value = 0, int priority = 1,
                          uint16_t dropPolicy = EStateMachineEvent::kCanNotBeDropped, EEventData* data = nullptr)
{
    auto* e = new EStateMachineEvent(type, l->GetEventKey(2), l, value, data, priority);
    e->SetDropPolicy(dropPolicy);
    return e;
}

void Register(EEventGenerator& g, EEventListener* l)
{
    g.PostEvent(Event(l, EStateMachineEvent::kAddListener, 0, 0));
}

// Sends Destroy to each listener and stops: the owner's shutdown.
void DestroyAndStop(EEventGenerator& g, std::initializer_list<EEventListener*> listeners)
{
    for (EEventListener* l : listeners) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    g.Stop();
}

}  // namespace

TEST(EventGenerator, OneIdIsServedInOrderAndNeverOnTwoThreads)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 4, 8, 100000));
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* l = new RecordingListener(deleted);
    Register(g, l);
    constexpr uint32_t kEvents = 2000;
    for (uint32_t i = 1; i <= kEvents; ++i) {
        g.PostEvent(Event(l, EStateMachineEvent::kStart, i, static_cast<int>(i % 3)));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == static_cast<int>(kEvents); }));
    EXPECT_FALSE(l->overlapped.load());
    // Within each priority the order is the order posted.
    uint32_t last[3] = {0, 0, 0};
    for (const Delivery& d : l->Deliveries()) {
        EXPECT_GT(d.value, last[d.value % 3]);
        last[d.value % 3] = d.value;
    }
    DestroyAndStop(g, {l});
    EXPECT_TRUE(deleted->load());
    EXPECT_EQ(g.GetListenerCount(), 0);
}

TEST(EventGenerator, DifferentIdsRunOnDifferentDispatchers)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 2, 1000));
    auto* a = new RecordingListener;
    auto* b = new RecordingListener;
    Gate bDone;
    std::atomic<bool> aSawB{false};
    a->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            aSawB = bDone.Wait();  // only returns true if b ran meanwhile
        }
    };
    b->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            bDone.Open();
        }
    };
    Register(g, a);
    Register(g, b);
    g.PostEvent(Event(a, EStateMachineEvent::kStart));
    g.PostEvent(Event(b, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return a->Count() == 1 && b->Count() == 1; }));
    EXPECT_TRUE(aSawB.load());
    DestroyAndStop(g, {a, b});
}

TEST(EventGenerator, IdsInterleavedOverTwoDispatchersKeepTheirOrderAndNeverOverlap)
{
    // Eight ids share two dispatchers: every batch the generator sorts holds
    // events of more ids than there are threads, so ids wait for a
    // dispatcher, move to another one once theirs went idle, and are queued
    // a share at a time.
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 2, 1 << 20));
    constexpr int kIds = 8;
    constexpr uint32_t kEach = 3000;
    std::vector<RecordingListener*> ls;
    for (int i = 0; i < kIds; ++i) {
        ls.push_back(new RecordingListener);
        // A handler that gives up its time slice widens the window in which
        // a second thread could run the same id.
        ls.back()->onEvent = [](EStateMachineEvent&) { std::this_thread::yield(); };
        Register(g, ls.back());
    }
    // Runs of one id of varying length, so shares of one batch differ in
    // size and an id often follows itself.
    uint32_t next[kIds] = {};
    for (uint32_t round = 0; next[kIds - 1] < kEach; ++round) {
        for (int i = 0; i < kIds; ++i) {
            const uint32_t run = 1 + (round + static_cast<uint32_t>(i)) % 5;
            for (uint32_t k = 0; k < run && next[i] < kEach; ++k) {
                g.PostEvent(Event(ls[static_cast<std::size_t>(i)], EStateMachineEvent::kStart, ++next[i]));
            }
        }
    }
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (RecordingListener* l : ls) {
            if (l->Count() != static_cast<int>(kEach)) return false;
        }
        return true;
    }));
    for (RecordingListener* l : ls) {
        EXPECT_FALSE(l->overlapped.load());
        uint32_t expected = 1;
        for (const Delivery& d : l->Deliveries()) {
            EXPECT_EQ(d.value, expected);
            ++expected;
        }
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == 2; }));
    for (RecordingListener* l : ls) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    g.Stop();
    EXPECT_EQ(g.GetListenerCount(), 0);
}

TEST(EventGenerator, FullPriorityDropsOnlyDroppableEvents)
{
    RecordingTracer tracer;
    EEventGenerator g;
    g.SetTracer(&tracer);
    ASSERT_TRUE(g.Start(1, 1, 1, 2));
    auto* blocker = new RecordingListener;
    auto* target = new RecordingListener;
    Gate release;
    std::atomic<bool> blocked{false};
    blocker->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            blocked = true;
            release.Wait();
        }
    };
    Register(g, blocker);
    Register(g, target);
    // The only dispatcher is held by the blocker; the generator thread then
    // waits for an idle dispatcher with the first target event in hand, and
    // later events stay queued.
    g.PostEvent(Event(blocker, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return blocked.load(); }));
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 100));
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetQueuedEventCount() == 0; }));

    const uint16_t drop = EStateMachineEvent::kCanBeDropped;
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 1, 1, drop));
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 2, 1, drop));
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 3, 1, drop));  // dropped
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 4, 1));        // always queued
    g.PostEvent(Event(target, EStateMachineEvent::kStart, 5, 2, drop));  // another priority
    EXPECT_EQ(g.GetQueuedEventCount(), 4);
    EXPECT_EQ(tracer.Count("EvtGnrtr Event queue full, dropping event\n"), 1);

    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return target->Count() == 5; }));
    std::vector<uint32_t> values;
    for (const Delivery& d : target->Deliveries()) {
        values.push_back(d.value);
    }
    EXPECT_EQ(values, (std::vector<uint32_t>{100, 1, 2, 4, 5}));
    DestroyAndStop(g, {blocker, target});
    EXPECT_GT(tracer.Count("Calling listener"), 0);
    EXPECT_EQ(tracer.Count("EvtGnrtr Stopped\n"), 1);
}

TEST(EventGenerator, FinishedListenerLosesItsQueuedEventsAndIsDeleted)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 4, 1000));
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* l = new RecordingListener(deleted);
    l->finishAtValue = 5;
    auto seen = std::make_shared<std::vector<uint32_t>>();
    l->onEvent = [seen](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            seen->push_back(e.GetValue());
        }
    };
    EListenerToken* token = l->GetToken();
    token->AddRef();
    // Every event is made before the first is posted: once the listener
    // has finished, the generator may delete it while later events are
    // still being posted.
    std::vector<EStateMachineEvent*> events{Event(l, EStateMachineEvent::kAddListener, 0, 0)};
    for (uint32_t i = 1; i <= 20; ++i) {
        events.push_back(Event(l, EStateMachineEvent::kStart, i));
    }
    for (EStateMachineEvent* e : events) {
        g.PostEvent(e);
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return deleted->load(); }));
    EXPECT_FALSE(token->IsAlive());
    EXPECT_EQ(g.GetListenerCount(), 0);
    g.Stop();
    // Exactly the events up to the one it finished on; nothing after, and
    // no event or timer still refers to the token.
    EXPECT_EQ(*seen, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(token->GetRefCount(), 1);
    token->Release();
}

TEST(EventGenerator, PoolGrowsOneDispatcherPerRegistrationUpToTheMaximum)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 4, 1000));
    EXPECT_EQ(g.GetDispatcherCount(), 2);
    std::vector<RecordingListener*> ls;
    for (int i = 0; i < 5; ++i) {
        ls.push_back(new RecordingListener);
        Register(g, ls.back());
        // The generator thread handles one event after the other: once the
        // listener got this one, its registration (and growth) is done.
        g.PostEvent(Event(ls.back(), EStateMachineEvent::kStart));
        ASSERT_TRUE(testsupport::Eventually([&] { return ls.back()->Count() == 1; }));
        EXPECT_EQ(g.GetListenerCount(), i + 1);
        const int expected = std::min(4, std::max(2, i + 1));
        EXPECT_EQ(g.GetDispatcherCount(), expected) << "after registration " << i + 1;
    }
    for (RecordingListener* l : ls) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    g.Stop();
    EXPECT_EQ(g.GetListenerCount(), 0);
}

TEST(EventGenerator, StopWaitsForListenersToFinish)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 1000));
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* l = new RecordingListener(deleted);
    Register(g, l);
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetListenerCount() == 1; }));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        g.Stop();
        stopped = true;
    });
    EXPECT_FALSE(stopped.load());
    g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    stopper.join();
    EXPECT_TRUE(deleted->load());
    EXPECT_FALSE(g.IsRunning());
}

TEST(EventGenerator, StopWaitsForAListenerWhoseRegistrationIsStillQueued)
{
    RecordingTracer tracer;
    EEventGenerator g;
    g.SetTracer(&tracer);
    ASSERT_TRUE(g.Start(1, 1, 1, 1000));
    // The only dispatcher is held by a listener's event, and the generator
    // thread waits for it with the next listener's event in hand: what is
    // posted now stays queued.
    auto* blocker = new RecordingListener;
    auto* waiting = new RecordingListener;
    Gate release;
    std::atomic<bool> blocked{false};
    blocker->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            blocked = true;
            release.Wait();
        }
    };
    g.PostEvent(Event(blocker, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return blocked.load(); }));
    g.PostEvent(Event(waiting, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetQueuedEventCount() == 0; }));

    // An engine added and at once removed, as a handler that stops right
    // after starting one: neither event has been handled.
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* late = new RecordingListener(deleted);
    Register(g, late);
    g.PostEvent(Event(late, EStateMachineEvent::kDestroy, 0, 0));
    ASSERT_EQ(g.GetQueuedEventCount(), 2);
    ASSERT_EQ(g.GetListenerCount(), 0);

    std::thread stopper([&] { g.Stop(); });
    ASSERT_TRUE(testsupport::Eventually([&] { return tracer.Count("EvtGnrtr Stopping\n") == 1; }));
    release.Open();
    stopper.join();
    // Stop returned after the listener had come and gone: the generator
    // removed it, and nothing of it is left behind.
    EXPECT_TRUE(deleted->load());
    EXPECT_EQ(g.GetListenerCount(), 0);
    EXPECT_EQ(g.GetQueuedEventCount(), 0);
    EXPECT_EQ(tracer.Count("still registered"), 0);
    if (!deleted->load()) {
        delete late;  // left with the generator: still ours to free
    }
    delete blocker;
    delete waiting;
}

TEST(EventGenerator, AListenerThatNeverFinishesCannotHoldStopForEver)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    RecordingTracer tracer;
    EEventGenerator g;
    g.SetTracer(&tracer);
    ASSERT_TRUE(g.Start(1, 1, 1, 1000));
    auto* l = new RecordingListener;
    l->neverFinish = true;
    Register(g, l);
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetListenerCount() == 1; }));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        g.Stop();
        stopped = true;
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return tracer.Count("EvtGnrtr Stopping\n") == 1; }));
    // Step the clock until the bounded wait gives up.
    ASSERT_TRUE(testsupport::Eventually([&] {
        clock->Advance(EEventGenerator::kStopCheckIntervalMs);
        return stopped.load();
    }));
    stopper.join();
    EXPECT_EQ(tracer.Count("listener(s) still registered, stopping anyway"), 1);
    delete l;  // never removed: still the owner's
}

TEST(EventGenerator, NullOperationIdIsServedAndReleased)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 1000));
    auto* l = new RecordingListener;
    Register(g, l);
    g.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, nullptr, l, 1, nullptr, 1));
    g.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, nullptr, l, 2, nullptr, 1));
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == 2; }));
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == 1; }));
    DestroyAndStop(g, {l});
}

TEST(EventGenerator, TimersFireOnTheManualClockAcrossTheTickWrap)
{
    EmProto_Clock::ScopedManualClock clock(0x7FFFFFFFull - 20);
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 2, 1000));
    auto* l = new RecordingListener;
    Register(g, l);
    ETimerEventsGenerator& timers = g.GetTimerEventsGenerator();
    auto passAfterNow = [&] {
        const uint64_t now = clock->NowMs();
        return testsupport::Eventually([&] { return timers.GetCheckedMs() >= now; });
    };

    auto live = std::make_shared<std::atomic<int>>(0);
    EEventIsValidObject* cursor = nullptr;
    const int32_t scheduledAt = EGetTickCount();
    ASSERT_EQ(timers.ScheduleTimer(&cursor, new EmProto_ETimerListEntry(l, l, 77, 50, new CountedData(live), 1)),
              0);
    EEventIsValidObject* cancelled = nullptr;
    ASSERT_EQ(timers.ScheduleTimer(&cancelled, new EmProto_ETimerListEntry(l, l, 88, 30, new CountedData(live), 1)),
              0);
    timers.CancelTimer(&cancelled);
    EXPECT_EQ(cancelled, nullptr);

    clock->Advance(50);
    ASSERT_TRUE(passAfterNow());
    EXPECT_EQ(l->Count(), 0);  // due on the 51st tick, not before
    clock->Advance(1);
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == 1; }));
    const std::vector<Delivery> got = l->Deliveries();
    EXPECT_EQ(got[0].type, EStateMachineEvent::kTimerExpired);
    EXPECT_EQ(got[0].value, 77u);
    EXPECT_EQ(ETickDiff(got[0].tick, scheduledAt), 51);
    EXPECT_LT(got[0].tick, 0);  // the tick wrapped meanwhile
    ASSERT_TRUE(testsupport::Eventually([&] { return *live == 0; }));  // both payloads freed
    EXPECT_EQ(timers.GetPendingTimerCount(), 0u);
    DestroyAndStop(g, {l});
}

TEST(EventGenerator, TimerCancelledAfterExpiryButBeforeDeliveryIsDropped)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 2, 1000));
    auto* l = new RecordingListener;
    Gate release;
    std::atomic<bool> holding{false};
    l->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            holding = true;
            release.Wait();
        }
    };
    Register(g, l);
    g.PostEvent(Event(l, EStateMachineEvent::kStart, 1));
    ASSERT_TRUE(testsupport::Eventually([&] { return holding.load(); }));

    ETimerEventsGenerator& timers = g.GetTimerEventsGenerator();
    EEventIsValidObject* cursor = nullptr;
    ASSERT_EQ(timers.ScheduleTimer(&cursor, new EmProto_ETimerListEntry(l, l, 9, 5, nullptr, 1)), 0);
    clock->Advance(10);
    // The timer event reaches the listener's busy dispatcher and waits there.
    ASSERT_TRUE(testsupport::Eventually([&] { return timers.GetPendingTimerCount() == 0 && g.GetQueuedEventCount() == 0; }));
    timers.CancelTimer(&cursor);
    release.Open();
    g.PostEvent(Event(l, EStateMachineEvent::kStart, 2));
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == 2; }));
    for (const Delivery& d : l->Deliveries()) {
        EXPECT_NE(d.type, EStateMachineEvent::kTimerExpired);
    }
    DestroyAndStop(g, {l});
}

TEST(EventDispatcher, PutOnAStoppingDispatcherDeletesTheEvent)
{
    RecordingTracer tracer;
    EEventDispatcher d(&tracer);
    ASSERT_TRUE(d.Start());
    RecordingListener l;
    Gate release;
    std::atomic<bool> holding{false};
    l.onEvent = [&](EStateMachineEvent&) {
        holding = true;
        release.Wait();
    };
    d.Put(new EStateMachineEvent(EStateMachineEvent::kStart, &l, &l, 1, nullptr, 0));
    ASSERT_TRUE(testsupport::Eventually([&] { return holding.load(); }));
    std::thread stopper([&] { d.Stop(); });
    ASSERT_TRUE(testsupport::Eventually([&] { return d.IsStopping(); }));
    auto live = std::make_shared<std::atomic<int>>(0);
    d.Put(new EStateMachineEvent(EStateMachineEvent::kStart, &l, &l, 2, new CountedData(live), 0));
    EXPECT_EQ(*live, 0);
    EXPECT_EQ(tracer.Count("Put aborted\n"), 1);
    release.Open();
    stopper.join();
    EXPECT_EQ(l.Count(), 1);
}

// An idle hour on the manual clock, moved on five seconds at a time and
// watched by the wheel at every step, wakes the timer thread once per timer
// that comes due: not per step, and not for a cancelled timer.
TEST(EventGenerator, AnIdleHourWakesTheTimerThreadOncePerDueTimer)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 1000));
    auto* l = new RecordingListener;
    Register(g, l);
    ETimerEventsGenerator& timers = g.GetTimerEventsGenerator();
    auto seen = [&] {
        const uint64_t now = clock->NowMs();
        return testsupport::Eventually([&] { return timers.GetCheckedMs() >= now; });
    };
    EEventIsValidObject* cursor = nullptr;
    for (int ms : {10000, 1200000, 3540000}) {
        ASSERT_EQ(timers.ScheduleTimer(nullptr, new EmProto_ETimerListEntry(l, l, 1, ms, nullptr, 1)), 0);
    }
    ASSERT_EQ(timers.ScheduleTimer(&cursor, new EmProto_ETimerListEntry(l, l, 2, 1800000, nullptr, 1)), 0);
    timers.CancelTimer(&cursor);
    // A pass a filing asked for comes before the thread next looks at the
    // clock, so once it has seen this millisecond the count stands.
    clock->Advance(1);
    ASSERT_TRUE(seen());
    const uint64_t before = timers.GetPassCount();
    for (int step = 0; step < 720; ++step) {
        clock->Advance(5000);
        ASSERT_TRUE(seen());
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == 3; }));
    EXPECT_EQ(timers.GetPassCount() - before, 3u);
    DestroyAndStop(g, {l});
}

// Expired entries go back to the pool and the next timers reuse them.
TEST(EventGenerator, ExpiredTimerEntriesAreReused)
{
    auto* first = new EmProto_ETimerListEntry(nullptr, nullptr, 1, 5, nullptr, 1);
    first->DestroyPayload();
    delete first;
    const std::size_t spare = EmProto_ETimerListEntry::GetSpareCount();
    ASSERT_GE(spare, 1u);
    auto* second = new EmProto_ETimerListEntry(nullptr, nullptr, 1, 5, nullptr, 1);
    EXPECT_EQ(EmProto_ETimerListEntry::GetSpareCount(), spare - 1);
    second->DestroyPayload();
    delete second;
    EXPECT_EQ(EmProto_ETimerListEntry::GetSpareCount(), spare);
}

namespace {

// Two protocols of one port: generators joined to the loop of one key.
struct TwoHandlersOnOnePort {
    explicit TwoHandlersOnOnePort(int32_t initial = 2, int32_t maximum = 4)
    {
        a.SetLoopKey(&port);
        b.SetLoopKey(&port);
        EXPECT_TRUE(a.Start(1, initial, maximum, 1000));
        EXPECT_TRUE(b.Start(1, initial, maximum, 1000));
    }
    int port = 0;
    EEventGenerator a;
    EEventGenerator b;
};

}  // namespace

TEST(EventGeneratorSharedLoop, HandlersOfOnePortShareOneLoopTimerWheelAndPool)
{
    TwoHandlersOnOnePort two;
    EEventGenerator elsewhere;
    int otherPort = 0;
    elsewhere.SetLoopKey(&otherPort);
    ASSERT_TRUE(elsewhere.Start(1, 2, 4, 1000));
    EXPECT_EQ(&two.a.Loop(), &two.b.Loop());
    EXPECT_EQ(&two.a.GetTimerEventsGenerator(), &two.b.GetTimerEventsGenerator());
    EXPECT_NE(&two.a.Loop(), &elsewhere.Loop());
    EXPECT_EQ(two.a.Loop().GetGeneratorCount(), 2);
    // The pool is the port's: two handlers asking for 2 at first get 2.
    EXPECT_EQ(two.a.GetDispatcherCount(), 2);
    EXPECT_EQ(two.b.GetDispatcherCount(), 2);
    two.a.Stop();
    two.b.Stop();
    elsewhere.Stop();
}

// Events of one id, posted through either handler from several threads,
// never run at once and keep the order of each producer.
TEST(EventGeneratorSharedLoop, NoTwoEventsOfOneIdOverlapAcrossHandlers)
{
    TwoHandlersOnOnePort two(2, 6);
    constexpr int kListeners = 3;
    constexpr uint32_t kPerProducer = 400;
    std::vector<RecordingListener*> listeners;
    for (int i = 0; i < kListeners; ++i) {
        listeners.push_back(new RecordingListener);
        Register(i % 2 == 0 ? two.a : two.b, listeners.back());
    }
    // Each producer posts through its own handler to every listener; its
    // values carry its number, so each one's order can be checked.
    std::vector<std::thread> producers;
    for (uint32_t p = 0; p < 2; ++p) {
        producers.emplace_back([&, p] {
            EEventGenerator& via = p == 0 ? two.a : two.b;
            for (uint32_t n = 1; n <= kPerProducer; ++n) {
                for (RecordingListener* l : listeners) {
                    via.PostEvent(Event(l, EStateMachineEvent::kStart, p * 100000 + n, static_cast<int>(n % 3)));
                }
            }
        });
    }
    for (std::thread& t : producers) {
        t.join();
    }
    for (RecordingListener* l : listeners) {
        ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == static_cast<int>(2 * kPerProducer); }));
        EXPECT_FALSE(l->overlapped.load());
        // Within one priority a producer's events keep their order.
        uint32_t last[2][3] = {};
        for (const Delivery& d : l->Deliveries()) {
            if (d.type != EStateMachineEvent::kStart) {
                continue;
            }
            const uint32_t producer = d.value / 100000;
            const uint32_t n = d.value % 100000;
            EXPECT_GT(n, last[producer][n % 3]);
            last[producer][n % 3] = n;
        }
    }
    for (int i = 0; i < kListeners; ++i) {
        (i % 2 == 0 ? two.a : two.b).PostEvent(Event(listeners[i], EStateMachineEvent::kDestroy, 0, 0));
    }
    two.a.Stop();
    two.b.Stop();
}

// With the port's one dispatcher held, what the handlers post meanwhile is
// handled by priority, whichever handler posted it.
TEST(EventGeneratorSharedLoop, PrioritiesHoldAcrossHandlers)
{
    TwoHandlersOnOnePort two(1, 1);
    auto* blocker = new RecordingListener;
    auto* first = new RecordingListener;
    auto* low = new RecordingListener;
    auto* high = new RecordingListener;
    Gate release;
    std::atomic<bool> blocked{false};
    std::mutex orderLock;
    std::vector<RecordingListener*> order;
    blocker->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            blocked = true;
            release.Wait();
        }
    };
    for (RecordingListener* l : {first, low, high}) {
        l->onEvent = [&, l](EStateMachineEvent& e) {
            if (e.GetType() == EStateMachineEvent::kStart) {
                std::lock_guard<std::mutex> guard(orderLock);
                order.push_back(l);
            }
        };
    }
    Register(two.a, blocker);
    Register(two.a, first);
    Register(two.a, low);
    Register(two.b, high);
    two.a.PostEvent(Event(blocker, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return blocked.load(); }));
    // The loop's thread now waits for the dispatcher with this one in hand.
    two.a.PostEvent(Event(first, EStateMachineEvent::kStart, 1, 4));
    ASSERT_TRUE(testsupport::Eventually([&] { return two.a.GetQueuedEventCount() == 0; }));
    two.a.PostEvent(Event(low, EStateMachineEvent::kStart, 2, 4));
    two.b.PostEvent(Event(high, EStateMachineEvent::kStart, 3, 0));
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard<std::mutex> guard(orderLock);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<RecordingListener*>{first, high, low}));
    DestroyAndStop(two.a, {blocker, first, low});
    DestroyAndStop(two.b, {high});
}

// One handler stopping waits for its own listeners only; the other keeps
// its events and timers running on the same loop.
TEST(EventGeneratorSharedLoop, OneHandlersStopLeavesTheOtherRunning)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    TwoHandlersOnOnePort two;
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* leaving = new RecordingListener(deleted);
    auto* staying = new RecordingListener;
    Register(two.a, leaving);
    Register(two.b, staying);
    ASSERT_TRUE(testsupport::Eventually([&] { return two.a.GetListenerCount() == 1 && two.b.GetListenerCount() == 1; }));

    DestroyAndStop(two.a, {leaving});
    EXPECT_TRUE(deleted->load());
    EXPECT_FALSE(two.a.IsRunning());
    EXPECT_EQ(two.a.GetInFlightEventCount(), 0);
    ASSERT_TRUE(two.b.IsRunning());
    EXPECT_TRUE(two.b.Loop().IsRunning());
    EXPECT_EQ(two.b.Loop().GetGeneratorCount(), 1);

    two.b.PostEvent(Event(staying, EStateMachineEvent::kStart, 7));
    ETimerEventsGenerator& timers = two.b.GetTimerEventsGenerator();
    ASSERT_EQ(timers.ScheduleTimer(nullptr, new EmProto_ETimerListEntry(staying, staying, 8, 10, nullptr, 1)), 0);
    clock->Advance(11);
    ASSERT_TRUE(testsupport::Eventually([&] { return staying->Count() == 2; }));
    const std::vector<Delivery> got = staying->Deliveries();
    EXPECT_EQ(got[0].value, 7u);
    EXPECT_EQ(got[1].type, EStateMachineEvent::kTimerExpired);
    DestroyAndStop(two.b, {staying});
    EXPECT_FALSE(two.b.Loop().IsRunning());
}

// A Stop that gives up on a listener stuck in an event leaves its books
// behind: the events still on their way report to them when they finally
// go, after the generator itself is gone.
TEST(EventGenerator, AStopThatGivesUpLeavesItsBooksToTheEventsStillOnTheirWay)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    RecordingTracer tracer;
    auto* l = new RecordingListener;
    Gate release;
    std::atomic<bool> held{false};
    l->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart && e.GetValue() == 1) {
            held = true;
            release.Wait();
        }
    };
    {
        EEventGenerator g;
        g.SetTracer(&tracer);
        ASSERT_TRUE(g.Start(1, 1, 1, 1000));
        Register(g, l);
        g.PostEvent(Event(l, EStateMachineEvent::kStart, 1));
        ASSERT_TRUE(testsupport::Eventually([&] { return held.load(); }));
        g.PostEvent(Event(l, EStateMachineEvent::kStart, 2));
        std::thread stopper([&] { g.Stop(); });
        ASSERT_TRUE(testsupport::Eventually([&] {
            clock->Advance(1000);
            return tracer.Count("event(s) still on their way, stopping anyway") == 1;
        }));
        EXPECT_EQ(tracer.Count("listener(s) still registered, stopping anyway"), 1);
        release.Open();
        stopper.join();
        EXPECT_FALSE(g.IsRunning());
    }
    EXPECT_EQ(l->Count(), 2);
    delete l;
}

// A handler that looked at its timers before it knew its port still joins
// the port's loop, unless a timer already waits on its own wheel.
TEST(EventGeneratorSharedLoop, AnEarlyLookAtTheTimersDoesNotKeepAHandlerOffItsPortsLoop)
{
    int port = 0;
    EEventGenerator first;
    EEventGenerator early;
    EEventGenerator withTimer;
    first.SetLoopKey(&port);
    EXPECT_EQ(early.GetTimerEventsGenerator().GetPendingTimerCount(), 0u);
    auto* entry = new EmProto_ETimerListEntry(nullptr, nullptr, 1, 60000, nullptr, 1);
    ASSERT_EQ(withTimer.GetTimerEventsGenerator().ScheduleTimer(nullptr, entry), 0);
    early.SetLoopKey(&port);
    withTimer.SetLoopKey(&port);
    EXPECT_EQ(&early.Loop(), &first.Loop());
    EXPECT_NE(&withTimer.Loop(), &first.Loop());
    EXPECT_EQ(withTimer.GetTimerEventsGenerator().GetPendingTimerCount(), 1u);
}

// Dispatchers account for a run of events at once: when the run is over,
// nothing of it is left in flight and the listener's token is back to the
// listener's own reference.
TEST(EventGenerator, ARunOfEventsLeavesNothingInFlightAndGivesBackItsTokenReferences)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    auto* l = new RecordingListener;
    Register(g, l);
    constexpr uint32_t kEvents = 1000;
    for (uint32_t i = 1; i <= kEvents; ++i) {
        g.PostEvent(Event(l, EStateMachineEvent::kStart, i));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == static_cast<int>(kEvents); }));
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return g.GetInFlightEventCount() == 0 && l->GetToken()->GetRefCount() == 1; }));
    EXPECT_EQ(g.GetQueuedEventCount(), 0);
    DestroyAndStop(g, {l});
    EXPECT_EQ(g.GetInFlightEventCount(), 0);
}

// Events of one object posted through two handlers of a port reach the same
// dispatcher in one run; each handler's books see its own events go.
TEST(EventGeneratorSharedLoop, ARunOfEventsFromTwoHandlersIsAccountedToEach)
{
    TwoHandlersOnOnePort two(1, 1);
    auto* l = new RecordingListener;
    Register(two.a, l);
    constexpr uint32_t kEvents = 600;
    for (uint32_t i = 1; i <= kEvents; ++i) {
        // Runs of one handler of varying length.
        EEventGenerator& via = (i / (1 + i % 3)) % 2 == 0 ? two.a : two.b;
        via.PostEvent(Event(l, EStateMachineEvent::kStart, i));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == static_cast<int>(kEvents); }));
    EXPECT_FALSE(l->overlapped.load());
    uint32_t last = 0;
    for (const Delivery& d : l->Deliveries()) {
        EXPECT_GT(d.value, last);
        last = d.value;
    }
    ASSERT_TRUE(testsupport::Eventually([&] {
        return two.a.GetInFlightEventCount() == 0 && two.b.GetInFlightEventCount() == 0 &&
               l->GetToken()->GetRefCount() == 1;
    }));
    EXPECT_EQ(two.a.GetQueuedEventCount() + two.b.GetQueuedEventCount(), 0);
    DestroyAndStop(two.b, {});
    DestroyAndStop(two.a, {l});
}

// --- batches: one dispatcher serving the events of many listeners at once ---------------------

namespace {

// Holds the only dispatcher of `g` in the blocker's handler until `release`
// opens.
void HoldTheDispatcher(EEventGenerator& g, RecordingListener* blocker, Gate& release)
{
    auto blocked = std::make_shared<std::atomic<bool>>(false);
    blocker->onEvent = [blocked, &release](EStateMachineEvent& e) {
        if (e.GetType() == EStateMachineEvent::kStart) {
            *blocked = true;
            release.Wait();
        }
    };
    g.PostEvent(Event(blocker, EStateMachineEvent::kStart));
    ASSERT_TRUE(testsupport::Eventually([&] { return blocked->load(); }));
}

// The values of the Start events every listener it is given to got, in
// the order they were handled, whichever listener got them.
class DeliveryOrder {
public:
    void Watch(RecordingListener* l)
    {
        l->onEvent = [this](EStateMachineEvent& e) {
            if (e.GetType() == EStateMachineEvent::kStart) {
                std::lock_guard<std::mutex> guard(m_lock);
                m_values.push_back(e.GetValue());
            }
        };
    }
    std::vector<uint32_t> Values()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_values;
    }
    std::size_t Count() { return Values().size(); }

private:
    std::mutex m_lock;
    std::vector<uint32_t> m_values;
};

// A listener whose events carry another object's id, as several listeners
// of one engine object share its id.
class SharedIdListener : public RecordingListener {
public:
    explicit SharedIdListener(void* id) : m_id(id) {}
    void* GetEventKey(uint32_t) override { return m_id; }

private:
    void* m_id;
};

}  // namespace

TEST(EventGeneratorBatch, ManyListenersEventsPostedWhileTheDispatcherIsBusyArriveInPostingOrderInFewWakes)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    auto* blocker = new RecordingListener;
    Register(g, blocker);
    constexpr uint32_t kListeners = 100;
    DeliveryOrder order;
    std::vector<RecordingListener*> ls;
    for (uint32_t i = 0; i < kListeners; ++i) {
        ls.push_back(new RecordingListener);
        order.Watch(ls.back());
        Register(g, ls.back());
    }
    Gate release;
    HoldTheDispatcher(g, blocker, release);
    const int64_t wakesBefore = g.GetDispatcherWakeCount();
    std::vector<uint32_t> posted;
    for (uint32_t n = 1; n <= kListeners; ++n) {
        g.PostEvent(Event(ls[n - 1], EStateMachineEvent::kStart, n));
        posted.push_back(n);
    }
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return order.Count() == kListeners; }));
    EXPECT_EQ(order.Values(), posted);
    // The generator's thread holds one event and has taken some more when
    // the dispatcher comes free, and takes the rest after: two shares, each
    // handled in one wake-up (the blocker's own pass may take the first),
    // not one wake-up per listener.
    EXPECT_LE(g.GetDispatcherWakeCount() - wakesBefore, 3);
    // Every id is given back with its last event: the dispatcher is idle.
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == 1; }));
    for (RecordingListener* l : ls) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    DestroyAndStop(g, {blocker});
    EXPECT_EQ(g.GetListenerCount(), 0);
}

TEST(EventGeneratorBatch, AListenerThatFinishesInTheMiddleOfABatchGetsNoneOfItsRemainingEventsAndTheOthersGetTheirs)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    auto* blocker = new RecordingListener;
    auto* a = new RecordingListener;
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* b = new RecordingListener(deleted);
    auto* c = new RecordingListener;
    DeliveryOrder order;
    for (RecordingListener* l : {a, b, c}) {
        order.Watch(l);
    }
    b->finishAtValue = 4;
    EListenerToken* token = b->GetToken();
    token->AddRef();
    for (RecordingListener* l : {blocker, a, b, c}) {
        Register(g, l);
    }
    Gate release;
    HoldTheDispatcher(g, blocker, release);
    // Made before the first is posted: once b has finished it may be gone.
    std::vector<EStateMachineEvent*> events{
        Event(a, EStateMachineEvent::kStart, 1), Event(b, EStateMachineEvent::kStart, 2),
        Event(c, EStateMachineEvent::kStart, 3), Event(b, EStateMachineEvent::kStart, 4),
        Event(a, EStateMachineEvent::kStart, 5), Event(b, EStateMachineEvent::kStart, 6),
        Event(c, EStateMachineEvent::kStart, 7), Event(b, EStateMachineEvent::kStart, 8),
        Event(a, EStateMachineEvent::kStart, 9)};
    for (EStateMachineEvent* e : events) {
        g.PostEvent(e);
    }
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return order.Count() == 7 && deleted->load(); }));
    EXPECT_EQ(order.Values(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 7, 9}));
    EXPECT_FALSE(token->IsAlive());
    EXPECT_EQ(g.GetListenerCount(), 3);
    DestroyAndStop(g, {blocker, a, c});
    EXPECT_EQ(g.GetListenerCount(), 0);
    // No event still refers to b's token.
    EXPECT_EQ(token->GetRefCount(), 1);
    token->Release();
}

TEST(EventGeneratorBatch, AnEventPostedByAHandlerDuringABatchIsDelivered)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    auto* blocker = new RecordingListener;
    auto* a = new RecordingListener;
    auto* b = new RecordingListener;
    auto* fresh = new RecordingListener;  // no event of it is on its way when a posts to it
    DeliveryOrder order;
    for (RecordingListener* l : {b, fresh}) {
        order.Watch(l);
    }
    a->onEvent = [&](EStateMachineEvent& e) {
        if (e.GetType() != EStateMachineEvent::kStart) {
            return;
        }
        if (e.GetValue() == 1) {
            g.PostEvent(Event(fresh, EStateMachineEvent::kStart, 100));
            g.PostEvent(Event(a, EStateMachineEvent::kStart, 101));
            g.PostEvent(Event(b, EStateMachineEvent::kStart, 102));
        }
    };
    for (RecordingListener* l : {blocker, a, b, fresh}) {
        Register(g, l);
    }
    Gate release;
    HoldTheDispatcher(g, blocker, release);
    g.PostEvent(Event(a, EStateMachineEvent::kStart, 1));
    g.PostEvent(Event(b, EStateMachineEvent::kStart, 2));
    g.PostEvent(Event(b, EStateMachineEvent::kStart, 3));
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return order.Count() == 4 && a->Count() == 2; }));
    // b's own events come first, then what a's handler posted, in its order.
    EXPECT_EQ(order.Values(), (std::vector<uint32_t>{2, 3, 100, 102}));
    std::vector<uint32_t> toA;
    for (const Delivery& d : a->Deliveries()) {
        toA.push_back(d.value);
    }
    EXPECT_EQ(toA, (std::vector<uint32_t>{1, 101}));
    DestroyAndStop(g, {blocker, a, b, fresh});
    EXPECT_EQ(g.GetListenerCount(), 0);
}

TEST(EventGeneratorBatch, AListenersEndDropsOnlyItsIdsEventsOnTheirWayAndTheIdServesAgainOnceTheyAreGone)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    int object = 0;  // the engine object whose id the blocker and two listeners share
    auto* blocker = new SharedIdListener(&object);
    auto* first = new SharedIdListener(&object);
    auto* second = new SharedIdListener(&object);
    auto* other = new RecordingListener;
    DeliveryOrder order;
    for (RecordingListener* l : std::initializer_list<RecordingListener*>{first, second, other}) {
        order.Watch(l);
    }
    first->finishAtValue = 1;
    for (RecordingListener* l : std::initializer_list<RecordingListener*>{blocker, first, second, other}) {
        Register(g, l);
    }
    Gate release;
    HoldTheDispatcher(g, blocker, release);
    g.PostEvent(Event(first, EStateMachineEvent::kStart, 1));
    g.PostEvent(Event(second, EStateMachineEvent::kStart, 2));  // the id's: goes with first
    g.PostEvent(Event(other, EStateMachineEvent::kStart, 3));
    // The id's events go to the held dispatcher at once; the generator's
    // thread then waits for it with the other id's event in hand.
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetQueuedEventCount() == 0; }));
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] { return order.Count() == 2 && g.GetListenerCount() == 3; }));
    EXPECT_EQ(order.Values(), (std::vector<uint32_t>{1, 3}));
    // Once the id's events are handled the id is the loop's again: a new
    // event of it is delivered.
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == 1; }));
    g.PostEvent(Event(second, EStateMachineEvent::kStart, 4));
    ASSERT_TRUE(testsupport::Eventually([&] { return order.Count() == 3; }));
    EXPECT_EQ(order.Values(), (std::vector<uint32_t>{1, 3, 4}));
    // One listener of the id at a time: a Destroy on its way with another
    // one's would go with it.
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == 1; }));
    g.PostEvent(Event(blocker, EStateMachineEvent::kDestroy, 0, 0));
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return g.GetListenerCount() == 2 && g.GetIdleDispatcherCount() == 1; }));
    DestroyAndStop(g, {second, other});
    EXPECT_EQ(g.GetListenerCount(), 0);
}

namespace {

// Counts its runs and, at each, how many events of its listeners had been
// handled by then.
class CountingBatchEnd : public EEventBatchEnd {
public:
    void BatchEnded() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_handledAtRuns.push_back(handled.load());
        m_threads.push_back(std::this_thread::get_id());
    }
    std::vector<int> HandledAtRuns()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handledAtRuns;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }
    std::atomic<int> handled{0};

private:
    std::mutex m_lock;
    std::vector<int> m_handledAtRuns;
    std::vector<std::thread::id> m_threads;
};

}  // namespace

TEST(EventGeneratorBatch, AHookDeferredByEveryEventOfABatchRunsOnceAsTheBatchEndsOnItsDispatcher)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 1, 1, 100000));
    auto* blocker = new RecordingListener;
    Register(g, blocker);
    constexpr uint32_t kListeners = 50;
    CountingBatchEnd hook;
    std::vector<RecordingListener*> ls;
    std::mutex threadLock;
    std::vector<std::thread::id> eventThreads;
    std::atomic<int> refused{0};
    for (uint32_t i = 0; i < kListeners; ++i) {
        ls.push_back(new RecordingListener);
        ls.back()->onEvent = [&](EStateMachineEvent& e) {
            if (e.GetType() != EStateMachineEvent::kStart) {
                return;
            }
            if (!EEventDeferToBatchEnd(&hook)) {
                ++refused;
            }
            ++hook.handled;
            std::lock_guard<std::mutex> guard(threadLock);
            eventThreads.push_back(std::this_thread::get_id());
        };
        Register(g, ls.back());
    }
    Gate release;
    HoldTheDispatcher(g, blocker, release);
    for (uint32_t n = 1; n <= kListeners; ++n) {
        g.PostEvent(Event(ls[n - 1], EStateMachineEvent::kStart, n));
    }
    release.Open();
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::vector<int> runs = hook.HandledAtRuns();
        return !runs.empty() && runs.back() == static_cast<int>(kListeners);
    }));
    EXPECT_EQ(refused.load(), 0);
    // The events came in a few batches (see the test above), the hook ran
    // once at the end of each, after all of that batch's events: far fewer
    // runs than events, and never twice with nothing handled between.
    const std::vector<int> runs = hook.HandledAtRuns();
    EXPECT_LE(runs.size(), 3U);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_GT(runs[i], runs[i - 1]);
    }
    // On the dispatcher's own thread, the one the events ran on.
    {
        std::lock_guard<std::mutex> guard(threadLock);
        for (std::thread::id id : hook.Threads()) {
            EXPECT_EQ(id, eventThreads.front());
        }
    }
    for (RecordingListener* l : ls) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    DestroyAndStop(g, {blocker});
}

TEST(EventGeneratorBatch, AHookDeferredOffADispatcherIsRefusedAndNeverRuns)
{
    CountingBatchEnd hook;
    EXPECT_FALSE(EEventDeferToBatchEnd(&hook));
    EXPECT_FALSE(EEventDeferToBatchEnd(nullptr));
    // A thread that is not a dispatcher is refused too.
    bool other = true;
    std::thread t([&] { other = EEventDeferToBatchEnd(&hook); });
    t.join();
    EXPECT_FALSE(other);
    EXPECT_TRUE(hook.HandledAtRuns().empty());
}

TEST(EventGeneratorBatch, AHookDeferredBeforeItsEventsAreReportedDoneRunsBeforeTheGeneratorCanStop)
{
    // The owner's stop waits for its events to be done; by then the hook the
    // last of them deferred has run, so the owner may free what it touches.
    auto hook = std::make_unique<CountingBatchEnd>();
    auto* l = new RecordingListener;
    {
        EEventGenerator g;
        ASSERT_TRUE(g.Start(1, 1, 1, 1000));
        l->onEvent = [&](EStateMachineEvent& e) {
            if (e.GetType() == EStateMachineEvent::kStart) {
                ++hook->handled;
                EXPECT_TRUE(EEventDeferToBatchEnd(hook.get()));
            }
        };
        Register(g, l);
        ASSERT_TRUE(testsupport::Eventually([&] { return g.GetListenerCount() == 1; }));
        // Of the Destroy's priority, so that it comes first.
        g.PostEvent(Event(l, EStateMachineEvent::kStart, 1, 0));
        DestroyAndStop(g, {l});
        EXPECT_EQ(hook->HandledAtRuns(), std::vector<int>{1});
    }
    hook.reset();
}

// Events posted under a wake hold (and under one nested in it) are queued
// as they are posted and all reach their listener, in the order posted,
// once the hold ends; posts of other threads meanwhile and posts after the
// hold are handled as ever.
TEST(EventGeneratorBatch, EventsPostedUnderAWakeHoldAllArriveInOrderAsItEnds)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 2, 100000));
    auto* held = new RecordingListener;
    auto* other = new RecordingListener;
    Register(g, held);
    Register(g, other);
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetListenerCount() == 2; }));
    constexpr uint32_t kEvents = 40;
    auto starts = [](RecordingListener* l) {
        int n = 0;
        for (const Delivery& d : l->Deliveries()) n += d.type == EStateMachineEvent::kStart ? 1 : 0;
        return n;
    };
    for (int round = 0; round < 3; ++round) {
        const uint32_t base = static_cast<uint32_t>(round) * 2 * kEvents;
        {
            EEventWakeHold hold;
            for (uint32_t i = 1; i <= kEvents; ++i) {
                g.PostEvent(Event(held, EStateMachineEvent::kStart, base + i));
            }
            {
                EEventWakeHold inner;
                for (uint32_t i = kEvents + 1; i <= 2 * kEvents; ++i) {
                    g.PostEvent(Event(held, EStateMachineEvent::kStart, base + i));
                }
            }
            // Another thread's post is not held by this thread's hold.
            std::thread t([&] { g.PostEvent(Event(other, EStateMachineEvent::kStart, base + 1)); });
            t.join();
            ASSERT_TRUE(testsupport::Eventually([&] { return starts(other) == round + 1; }));
        }
        const int want = static_cast<int>(base + 2 * kEvents);
        ASSERT_TRUE(testsupport::Eventually([&] { return starts(held) == want; }));
    }
    g.PostEvent(Event(held, EStateMachineEvent::kStart, 1000));
    ASSERT_TRUE(testsupport::Eventually([&] { return starts(held) == static_cast<int>(6 * kEvents + 1); }));
    uint32_t last = 0;
    for (const Delivery& d : held->Deliveries()) {
        if (d.type != EStateMachineEvent::kStart) continue;
        EXPECT_GT(d.value, last);
        last = d.value;
    }
    EXPECT_FALSE(held->overlapped.load());
    DestroyAndStop(g, {held, other});
}

// Two threads post short bursts (one to nine events over a few listeners,
// under a wake hold or not), each the next once a dispatcher has begun on
// the one before, so that the loop sorts many small batches while shares
// of earlier ones are still being handled: each listener sees each
// producer's events in the order posted, never two at once, and the pool
// is all idle again at the end.
TEST(EventGeneratorBatch, SmallBurstsFromTwoThreadsKeepEachListenersOrderAndNeverOverlap)
{
    EEventGenerator g;
    ASSERT_TRUE(g.Start(1, 2, 12, 1 << 20));
    constexpr int kListeners = 12;
    constexpr uint32_t kBursts = 300;
    // Each producer's events that a dispatcher has begun on.
    std::atomic<uint32_t> begun[2] = {};
    std::vector<RecordingListener*> ls;
    for (int i = 0; i < kListeners; ++i) {
        ls.push_back(new RecordingListener);
        // A handler that gives up its time slice widens the window in which
        // a second thread could run the same listener.
        ls.back()->onEvent = [&begun](EStateMachineEvent& e) {
            begun[e.GetValue() / 100000].fetch_add(1);
            std::this_thread::yield();
        };
        Register(g, ls.back());
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetListenerCount() == kListeners; }));
    std::atomic<int> posted[kListeners] = {};
    std::vector<std::thread> producers;
    for (uint32_t p = 0; p < 2; ++p) {
        producers.emplace_back([&, p] {
            uint32_t next[kListeners] = {};
            uint32_t sent = 0;
            for (uint32_t burst = 0; burst < kBursts; ++burst) {
                const uint32_t size = 1 + (burst * 7 + p * 3) % 9;
                const auto post = [&] {
                    for (uint32_t k = 0; k < size; ++k) {
                        const int i = static_cast<int>((burst * 5 + k * (p + 1)) % kListeners);
                        g.PostEvent(Event(ls[static_cast<std::size_t>(i)], EStateMachineEvent::kStart,
                                          p * 100000 + ++next[i]));
                        posted[i].fetch_add(1);
                    }
                };
                if (burst % 2 == 0) {
                    EEventWakeHold hold;
                    post();
                } else {
                    post();
                }
                // The next burst once the loop has handed this one on and a
                // dispatcher has begun on it: the rest of it may still wait.
                const uint32_t first = sent + 1;
                sent += size;
                EXPECT_TRUE(testsupport::Eventually([&] { return begun[p].load() >= first; }));
            }
        });
    }
    for (std::thread& t : producers) {
        t.join();
    }
    for (int i = 0; i < kListeners; ++i) {
        RecordingListener* l = ls[static_cast<std::size_t>(i)];
        ASSERT_TRUE(testsupport::Eventually([&] { return l->Count() == posted[i].load(); }));
        EXPECT_FALSE(l->overlapped.load());
        uint32_t last[2] = {};
        for (const Delivery& d : l->Deliveries()) {
            if (d.type != EStateMachineEvent::kStart) {
                continue;
            }
            const uint32_t producer = d.value / 100000;
            EXPECT_EQ(d.value % 100000, last[producer] + 1);
            last[producer] = d.value % 100000;
        }
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return g.GetIdleDispatcherCount() == g.GetDispatcherCount(); }));
    for (RecordingListener* l : ls) {
        g.PostEvent(Event(l, EStateMachineEvent::kDestroy, 0, 0));
    }
    g.Stop();
    EXPECT_EQ(g.GetListenerCount(), 0);
}
