#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "testsupport/eventually.h"
#include "eClock.h"
#include "eTimerList.h"

namespace {

struct Entry : EmProto_ETimerListEntryBase {
    explicit Entry(int ms, int number = 0) : id(number) { Arm(ms, false); }
    int id;
};

std::list<EmProto_ETimerListEntryBase*> Expire(EmProto_ETimerList& list)
{
    std::list<EmProto_ETimerListEntryBase*> out;
    EXPECT_EQ(list.ExpireTimers(out), 1);
    return out;
}

void Free(std::list<EmProto_ETimerListEntryBase*>& entries)
{
    for (EmProto_ETimerListEntryBase* e : entries) {
        e->DestroyPayload();
        delete e;
    }
    entries.clear();
}

}  // namespace

TEST(TimerList, ZeroDelayLandsInTheCurrentSlotAndComesOnTheFirstTick)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    clock->Advance(37);
    auto none = Expire(list);
    EXPECT_TRUE(none.empty());
    const int p = list.GetSecondPosition();
    EXPECT_EQ(p, 38);

    auto* e = new Entry(0);
    EEventIsValidObject* cursor = nullptr;
    ASSERT_EQ(list.ScheduleTimer(&cursor, e), 0);
    EmProto_ETimerList::Placement where;
    ASSERT_TRUE(list.Locate(e, where));
    EXPECT_EQ(where.wheel, 0);
    EXPECT_EQ(where.slot, p);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor, e->GetValidity());
    EXPECT_EQ(cursor->Get(), 1);

    EXPECT_TRUE(Expire(list).empty());  // same millisecond: no tick
    clock->Advance(1);
    auto due = Expire(list);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due.front(), e);
    Free(due);
}

TEST(TimerList, SecondAndMinuteWheelBoundary)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    ASSERT_EQ(list.GetSecondPosition(), 1);
    auto* a = new Entry(999);
    auto* b = new Entry(1000);
    ASSERT_EQ(list.ScheduleTimer(nullptr, a), 0);
    ASSERT_EQ(list.ScheduleTimer(nullptr, b), 0);
    EmProto_ETimerList::Placement pa;
    EmProto_ETimerList::Placement pb;
    ASSERT_TRUE(list.Locate(a, pa));
    ASSERT_TRUE(list.Locate(b, pb));
    EXPECT_EQ(pa.wheel, 0);
    EXPECT_EQ(pa.slot, 1000);
    EXPECT_EQ(pb.wheel, 1);
    EXPECT_EQ(pb.secIndex, 1);

    clock->Advance(999);
    EXPECT_TRUE(Expire(list).empty());
    clock->Advance(1);
    auto first = Expire(list);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front(), a);
    clock->Advance(1);
    auto second = Expire(list);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front(), b);
    Free(first);
    Free(second);
}

TEST(TimerList, ReschedulingThroughTheCursorDropsTheFirstTimer)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    EEventIsValidObject* cursor = nullptr;
    auto* first = new Entry(10, 1);
    auto* second = new Entry(20, 2);
    ASSERT_EQ(list.ScheduleTimer(&cursor, first), 0);
    ASSERT_EQ(list.ScheduleTimer(&cursor, second), 0);
    EXPECT_EQ(cursor, second->GetValidity());
    EXPECT_EQ(first->GetValidity()->Get(), 0);

    clock->Advance(25);
    auto due = Expire(list);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_FALSE(due.front()->GetValidity()->IsValid());
    EXPECT_TRUE(due.back()->GetValidity()->IsValid());

    // Cancel clears the flag and the cursor; the entry stays filed.
    auto* third = new Entry(5, 3);
    ASSERT_EQ(list.ScheduleTimer(&cursor, third), 0);
    EEventIsValidObject* flag = cursor;
    EXPECT_EQ(list.CancelTimer(&cursor), &cursor);
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(flag->Get(), 0);
    EXPECT_EQ(list.GetPendingCount(), 1u);
    Free(due);
}

TEST(TimerList, PerTickLimitSpillsIntoTheNextTick)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    constexpr int kCount = EmProto_ETimerList::kPerTickLimit + 1;
    std::vector<Entry*> entries;
    for (int i = 0; i < kCount; ++i) {
        entries.push_back(new Entry(4, i));
        ASSERT_EQ(list.ScheduleTimer(nullptr, entries.back()), 0);
    }
    auto* later = new Entry(5, -1);
    ASSERT_EQ(list.ScheduleTimer(nullptr, later), 0);

    clock->Advance(5);
    auto due = Expire(list);
    ASSERT_EQ(due.size(), static_cast<size_t>(EmProto_ETimerList::kPerTickLimit));
    EXPECT_EQ(due.front(), entries.front());
    EXPECT_EQ(due.back(), entries[kCount - 2]);
    clock->Advance(1);
    auto rest = Expire(list);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest.front(), entries.back());  // the spilled one first
    EXPECT_EQ(rest.back(), later);
    Free(due);
    Free(rest);
}

TEST(TimerList, TooLongOrNegativeDelaysAreRefused)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    EEventIsValidObject* cursor = nullptr;
    auto* ok = new Entry(10);
    ASSERT_EQ(list.ScheduleTimer(&cursor, ok), 0);
    EEventIsValidObject* before = cursor;

    Entry tooLong(1'000'000'000);
    EXPECT_EQ(list.ScheduleTimer(&cursor, &tooLong), -1);
    Entry negative(-5);
    EXPECT_EQ(list.ScheduleTimer(&cursor, &negative), -1);
    // Nothing changed: the earlier timer stands and the list is not locked.
    EXPECT_EQ(cursor, before);
    EXPECT_EQ(before->Get(), 1);
    EXPECT_EQ(tooLong.GetValidity(), nullptr);
    auto* longest = new Entry(999'999'999);
    EXPECT_EQ(list.ScheduleTimer(nullptr, longest), 0);
    EXPECT_EQ(list.GetPendingCount(), 2u);
}

TEST(TimerList, DestroyingTheListFreesPendingEntries)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    auto list = std::make_unique<EmProto_ETimerList>();
    for (int d : {0, 500, 5000, 5'000'000}) {
        ASSERT_EQ(list->ScheduleTimer(nullptr, new Entry(d)), 0);
    }
    list.reset();  // the sanitizer builds check nothing leaks
}

TEST(TimerList, ABackwardClockProcessesNothingAndLosesNoTime)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    EmProto_ETimerList list;
    ASSERT_EQ(list.ScheduleTimer(nullptr, new Entry(10)), 0);
    clock->Advance(4);
    EXPECT_TRUE(Expire(list).empty());
    clock->Set(50000);
    EXPECT_TRUE(Expire(list).empty());
    clock->Advance(6);  // 4 + 6 = 10 ticks waited: due on the next
    EXPECT_TRUE(Expire(list).empty());
    clock->Advance(1);
    auto due = Expire(list);
    EXPECT_EQ(due.size(), 1u);
    Free(due);
}

// Against a model: every entry comes back in the first pass whose time is at
// least its scheduling time + delay + 1, and not before. Delays reach hours
// and beyond, across many epochs of the hour wheel.
TEST(TimerList, MatchesAModelWithRandomDelays)
{
    std::mt19937_64 rng(20240611);
    for (uint64_t startMs : {1000ull, 0x7FFFFFFFull - 3'000'000ull}) {
        EmProto_Clock::ScopedManualClock clock(startMs);
        EmProto_ETimerList list;
        std::map<EmProto_ETimerListEntryBase*, uint64_t> dueAt;  // entry -> first time it may come
        uint64_t now = startMs;
        auto schedule = [&](int64_t d) {
            auto* e = new Entry(static_cast<int>(d));
            ASSERT_EQ(list.ScheduleTimer(nullptr, e), 0);
            dueAt[e] = now + static_cast<uint64_t>(d) + 1;
        };
        auto randomDelay = [&]() -> int64_t {
            switch (rng() % 6) {
            case 0: return static_cast<int64_t>(rng() % 1000);
            case 1: return static_cast<int64_t>(rng() % 1'000'000);
            case 2: return static_cast<int64_t>(rng() % 10'800'000);  // up to three hours
            case 3: return static_cast<int64_t>(rng() % 999'999'999);
            case 4: return 999 + static_cast<int64_t>(rng() % 3);
            default: return 1'000'000 * static_cast<int64_t>(1 + rng() % 5) - 1 + static_cast<int64_t>(rng() % 3);
            }
        };
        for (int i = 0; i < 300; ++i) {
            schedule(randomDelay());
        }
        int passes = 0;
        while (!dueAt.empty() && passes < 20000) {
            ++passes;
            uint64_t next = UINT64_MAX;
            for (const auto& [e, t] : dueAt) {
                next = std::min(next, t);
            }
            // Land on the due time, just before it, or somewhere past it.
            uint64_t target = next;
            switch (rng() % 4) {
            case 0: target = next - 1 > now ? next - 1 : next; break;
            case 1: target = next + rng() % 3000; break;
            default: break;
            }
            clock->Advance(target - now);
            now = target;
            auto out = Expire(list);
            std::size_t expected = 0;
            for (const auto& [e, t] : dueAt) {
                expected += t <= now ? 1 : 0;
            }
            ASSERT_EQ(out.size(), expected) << "at " << now;
            for (EmProto_ETimerListEntryBase* e : out) {
                auto it = dueAt.find(e);
                ASSERT_NE(it, dueAt.end());
                ASSERT_LE(it->second, now);
                dueAt.erase(it);
            }
            Free(out);
            if (passes % 3 == 0 && passes < 600) {
                schedule(randomDelay());
            }
        }
        EXPECT_TRUE(dueAt.empty());
        EXPECT_EQ(list.GetPendingCount(), 0u);
    }
}

TEST(LockedTimer, CopiesUnderBothLocks)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ELockedTimer a(2);
    EmProto_ELockedTimer b(a);
    EmProto_ELockedTimer c;
    c = a;
    EXPECT_EQ(b.GetDuration(), 2000);
    EXPECT_EQ(c.GetExpiry(), a.GetExpiry());
    clock->Advance(2000);
    EXPECT_TRUE(b.IsExpired());
}

TEST(ReadWriteLock, WaitingWriterStopsNewReaders)
{
    EmProto_eHal::EmProto_ReadWriteLock rw;
    std::atomic<int> order{0};
    std::atomic<int> writerAt{0};
    std::atomic<int> lateReaderAt{0};

    rw.ReadLock();
    rw.ReadLock();  // readers share
    EXPECT_EQ(rw.GetReaderCount(), 2);
    std::thread writer([&] {
        rw.WriteLock();
        writerAt = ++order;
        rw.WriteUnlock();
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return rw.GetWriterCount() == 1; }));
    std::thread lateReader([&] {
        rw.ReadLock();
        lateReaderAt = ++order;
        rw.ReadUnlock();
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return rw.GetWaitingReaderCount() == 1; }));
    rw.ReadUnlock();
    EXPECT_EQ(order.load(), 0);
    rw.ReadUnlock();  // the last reader lets the writer in
    writer.join();
    lateReader.join();
    EXPECT_EQ(writerAt.load(), 1);
    EXPECT_EQ(lateReaderAt.load(), 2);
    EXPECT_EQ(rw.GetReaderCount(), 0);
    EXPECT_EQ(rw.GetWriterCount(), 0);
}

// What the thread driving the wheel sleeps for: the time until the pass
// that returns the earliest live entry, whichever wheel holds it, and
// nothing for cancelled entries.
TEST(TimerList, NextDueIsTheEarliestLiveEntryOnAnyWheel)
{
    struct Case {
        const char* name;
        std::vector<int> delays;     // scheduled in this order
        std::vector<bool> cancel;    // cancelled after all are filed
        uint64_t advanceBefore;      // the wheel left alone this long first
        uint64_t advanceAfter;       // and this long after filing
        int64_t expected;
    };
    const Case cases[] = {
        {"empty wheel", {}, {}, 0, 0, -1},
        {"second wheel", {10}, {false}, 0, 0, 11},
        {"time passed since filing", {10}, {false}, 0, 4, 7},
        {"overdue", {10}, {false}, 0, 30, 0},
        {"wheel left alone before filing", {10}, {false}, 500, 0, 11},
        {"minute wheel", {5000}, {false}, 0, 0, 5001},
        {"hour wheel", {2000000}, {false}, 0, 0, 2000001},
        {"cancelled earliest", {10, 300}, {true, false}, 0, 0, 301},
        {"cancelled on a later wheel", {10, 5000}, {false, true}, 0, 0, 11},
        {"all cancelled", {10, 5000}, {true, true}, 0, 0, -1},
        {"earliest filed last", {70000, 3000, 40}, {false, false, false}, 0, 0, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmProto_Clock::ScopedManualClock clock(1000);
        EmProto_ETimerList list;
        clock->Advance(c.advanceBefore);
        std::vector<EEventIsValidObject*> cursors(c.delays.size(), nullptr);
        for (std::size_t i = 0; i < c.delays.size(); ++i) {
            ASSERT_EQ(list.ScheduleTimer(&cursors[i], new Entry(c.delays[i])), 0);
        }
        for (std::size_t i = 0; i < c.cancel.size(); ++i) {
            if (c.cancel[i]) {
                list.CancelTimer(&cursors[i]);
            }
        }
        clock->Advance(c.advanceAfter);
        EXPECT_EQ(list.GetNextDueInMs(), c.expected);
    }
}

// The wheel may be left alone for long stretches: an entry filed then still
// waits its whole delay, and comes on the pass its deadline names.
TEST(TimerList, AnEntryFiledAfterALongIdleStretchWaitsItsWholeDelay)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimerList list;
    clock->Advance(123456);
    ASSERT_EQ(list.ScheduleTimer(nullptr, new Entry(20)), 0);
    clock->Advance(20);
    EXPECT_TRUE(Expire(list).empty());
    EXPECT_EQ(list.GetNextDueInMs(), 1);
    clock->Advance(1);
    auto due = Expire(list);
    EXPECT_EQ(due.size(), 1u);
    Free(due);
}
