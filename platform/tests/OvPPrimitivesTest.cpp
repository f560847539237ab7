#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "OvPSemaphore.h"
#include "OvPThread.h"
#include "OvPTime.h"
#include "eClock.h"
#include "testsupport/eventually.h"

namespace {

using testsupport::Eventually;

std::atomic<int> g_calls{0};
unsigned Bump(void*)
{
    ++g_calls;
    return 0;
}

}  // namespace

TEST(PickMinTime, LowersOnlyTowardsARealDeadline)
{
    struct Case {
        uint32_t now;
        uint32_t deadline;
        long usecIn;
        long usecOut;
    };
    const Case cases[] = {
        {1000, 0, 700000, 700000},             // no deadline
        {1000, 1000, 700000, 1},               // due now
        {1000, 900, 700000, 1},                // overdue
        {1000, 1500, 1000000, 512000},         // 500 ms, shifted by 10
        {1000, 1500, 100000, 100000},          // the time-out is already shorter
        {0xFFFFFF00u, 0x00000010u, 1000000, 272 << 10},  // across the wrap
        {0, 1u << 22, 999999, 999999},         // too far ahead to shift
    };
    for (const Case& c : cases) {
        timeval tv {};
        tv.tv_sec = 3;
        tv.tv_usec = c.usecIn;
        PickMinTime(c.now, c.deadline, tv);
        EXPECT_EQ(tv.tv_usec, c.usecOut) << c.now << " " << c.deadline;
        EXPECT_EQ(tv.tv_sec, 3);
    }
}

TEST(Tick, SharedWithTheLibraryAndWrapSafe)
{
    EmProto_Clock::ScopedManualClock clock(0xFFFFFFF0ull);
    const uint32_t before = GetTickCount();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    clock->Advance(0x20);
    const uint32_t after = ovplGetTickCount();
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(after - before, 0x20u);
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()), after);
    std::ostringstream s;
    GetTimestamp(s) << "|";
    EXPECT_EQ(s.str(), "16|");
}

TEST(Threads, StartModeZeroRunsOthersReturnNoHandle)
{
    g_calls = 0;
    ovplThreadHandle h = ovplCreateThread(&Bump, 0, nullptr, kOvplStartNow);
    ASSERT_NE(h, nullptr);
    ovplCloseThreadHandle(h);
    ASSERT_TRUE(Eventually([] { return g_calls.load() == 1; }));
    EXPECT_EQ(ovplCreateThread(&Bump, 0, nullptr, 2), nullptr);
    EXPECT_EQ(g_calls.load(), 1);
    EXPECT_NE(ovplGetThreadId(), 0u);
    ovplSetThreadName("x");
}

TEST(Semaphore, CountZeroBlocksUntilUp)
{
    OvPSemaphore sem(0);
    std::atomic<bool> through{false};
    std::thread t([&] {
        sem.Down();
        through = true;
    });
    EXPECT_FALSE(through.load());
    sem.Up();
    t.join();
    EXPECT_TRUE(through.load());

    OvPSemaphore lock(1);
    lock.Down();
    lock.Up();
}

TEST(Sleep, DrivenByTheManualClock)
{
    EmProto_Clock::ScopedManualClock clock(1);
    std::atomic<bool> done{false};
    std::thread t([&] {
        ovplSleep(250);
        done = true;
    });
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(250);
    t.join();
    EXPECT_TRUE(done.load());
}
