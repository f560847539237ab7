#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "EventTestSupport.h"
#include "eEventQueue.h"
#include "eStateMachineEvent.h"

namespace {

EStateMachineEvent* MakeEvent(EEventListener& l, int priority, uint32_t value, EEventData* data = nullptr,
                              EEventIsValidObject* validity = nullptr)
{
    return new EStateMachineEvent(EStateMachineEvent::kStart, &l, &l, value, data, priority, validity);
}

}  // namespace

TEST(EventQueue, PriorityFirstThenFifo)
{
    RecordingListener l;
    EEventPriorityQueue q;
    EXPECT_EQ(q.Pop(), nullptr);
    EXPECT_EQ(q.GetCount(), 0);
    q.Push(MakeEvent(l, 2, 1));
    q.Push(MakeEvent(l, 0, 2));
    q.Push(MakeEvent(l, 2, 3));
    q.Push(MakeEvent(l, 1, 4));
    EXPECT_EQ(q.Size(2), 2);
    EXPECT_EQ(q.GetCount(), 4);
    std::vector<uint32_t> order;
    while (EStateMachineEvent* e = q.Pop()) {
        order.push_back(e->GetValue());
        if (order.size() == 1) {
            EXPECT_EQ(q.GetCount(), 3);
        }
        delete e;
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 1, 3}));
    EXPECT_FALSE(q.HasEvents());
}

TEST(EventQueue, OutOfRangePrioritiesAreKept)
{
    RecordingListener l;
    EEventPriorityQueue q;
    q.Push(MakeEvent(l, 9, 1));
    q.Push(MakeEvent(l, -3, 2));
    EXPECT_EQ(q.Size(4), 1);
    EXPECT_EQ(q.Size(0), 1);
    EXPECT_EQ(q.GetCount(), 2);
}

TEST(EventQueue, ClearDeletesEventsTheirPayloadsAndTokenReferences)
{
    auto live = std::make_shared<std::atomic<int>>(0);
    auto* l = new RecordingListener;
    EListenerToken* token = l->GetToken();
    token->AddRef();  // keep it observable after the listener goes
    {
        EEventPriorityQueue q;
        q.Push(MakeEvent(*l, 1, 1, new CountedData(live), new EEventIsValidObject(1)));
        q.Push(MakeEvent(*l, 3, 2, new CountedData(live)));
        EXPECT_EQ(*live, 2);
        EXPECT_EQ(token->GetRefCount(), 4);
        delete l;
        EXPECT_EQ(token->GetRefCount(), 3);
        q.Clear();
        EXPECT_EQ(*live, 0);
        EXPECT_EQ(q.GetCount(), 0);
        EXPECT_EQ(token->GetRefCount(), 1);
    }
    token->Release();  // the last reference: the token deletes itself
}

TEST(StateMachineEvent, Names)
{
    EXPECT_EQ(EStateMachineEvent::GetTypeName(2), "2");
    EXPECT_EQ(EStateMachineEvent::GetTypeName(4096), "4096");
    EXPECT_EQ(EStateMachineEvent::GetTypeName(8), "TimerExpired");
    EXPECT_EQ(EStateMachineEvent::GetTypeName(1), "AddListener");
    EXPECT_EQ(EStateMachineEvent::GetTypeName(31), "RSVPRestartNeighbor");
    EXPECT_EQ(EStateMachineEvent::GetDropPolicyText(0), "Can be dropped");
    EXPECT_EQ(EStateMachineEvent::GetDropPolicyText(1), "Can not be dropped");
    EXPECT_EQ(EStateMachineEvent::GetDropPolicyText(2), "");
}

TEST(StateMachineEvent, ToStringGolden)
{
    RecordingListener l;
    EStateMachineEvent timer(8, reinterpret_cast<void*>(4096), &l, 7, nullptr, 1, new EEventIsValidObject(1));
    EXPECT_EQ(timer.ToString(),
              "SM Event, command: TimerExpired, priority: Can not be dropped, data:Queue Priority1 "
              "UniqueOperationID 4096 IsValid object state 1\n");

    EStateMachineEvent plain(4096, reinterpret_cast<void*>(-2), &l, 0, nullptr, 0);
    plain.SetDropPolicy(0);
    EXPECT_EQ(plain.ToString(),
              "SM Event, command: 4096, priority: Can be dropped, data:Queue Priority0 UniqueOperationID -2\n");
    plain.Invalidate();
    ASSERT_NE(plain.GetValidity(), nullptr);
    const std::string s = plain.ToString();
    EXPECT_EQ(s.substr(s.size() - 24), " IsValid object state 0\n");
    EXPECT_TRUE(plain.IsCancelled());
}

TEST(StateMachineEvent, OwnsItsDataUntilToldOtherwise)
{
    auto live = std::make_shared<std::atomic<int>>(0);
    RecordingListener l;
    delete new EStateMachineEvent(5, &l, &l, 0, new CountedData(live), 0);
    EXPECT_EQ(*live, 0);

    CountedData kept(live);
    {
        EStateMachineEvent e(5, &l, &l, 0, &kept, 0);
        e.SetOwnsData(false);
    }
    EXPECT_EQ(*live, 1);
}

TEST(StateMachineEvent, SetListenerMovesTheTokenReference)
{
    RecordingListener a;
    RecordingListener b;
    EStateMachineEvent e(5, &a, &a, 0, nullptr, 0);
    EXPECT_EQ(a.GetToken()->GetRefCount(), 2);
    e.SetListener(&b);
    EXPECT_EQ(a.GetToken()->GetRefCount(), 1);
    EXPECT_EQ(b.GetToken()->GetRefCount(), 2);
    b.GetToken()->Invalidate();
    EXPECT_FALSE(e.IsListenerAlive());
}

// Several threads post to one inbox while its consumer takes: every event
// arrives once, each thread's in the order it posted them, and what is
// still in the inbox when it goes is deleted with it.
TEST(EventInbox, EveryPostArrivesOnceInItsThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr uint32_t kPerThread = 5000;
    RecordingListener l;
    EEventInbox inbox;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&inbox, &l, t] {
            for (uint32_t i = 0; i < kPerThread; ++i) {
                inbox.Post(MakeEvent(l, 1, static_cast<uint32_t>(t) << 16 | i));
            }
        });
    }
    std::vector<uint32_t> next(kThreads, 0);
    std::size_t taken = 0;
    std::vector<EStateMachineEvent*> batch;
    while (taken < kThreads * kPerThread) {
        batch.clear();
        taken += inbox.TakeAll(batch);
        for (EStateMachineEvent* e : batch) {
            const uint32_t t = e->GetValue() >> 16;
            ASSERT_LT(t, static_cast<uint32_t>(kThreads));
            EXPECT_EQ(e->GetValue() & 0xFFFF, next[t]) << "thread " << t;
            next[t] = (e->GetValue() & 0xFFFF) + 1;
            delete e;
        }
    }
    for (std::thread& p : posters) {
        p.join();
    }
    EXPECT_FALSE(inbox.HasEvents());
    EXPECT_EQ(next, std::vector<uint32_t>(kThreads, kPerThread));
    // Left behind: the inbox's destructor deletes them (the leak checker
    // of the sanitizer build says so).
    inbox.Post(MakeEvent(l, 0, 1));
    inbox.Post(MakeEvent(l, 4, 2));
    EXPECT_TRUE(inbox.HasEvents());
}
