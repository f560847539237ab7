// The clock seam's interruptible sleep: a raised interrupt wakes a sleeper
// at once, whether its clock stands still (a manual clock nobody advances)
// or runs (the system clock), and keeps later sleeps from starting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "eClock.h"

using namespace std::chrono_literals;

TEST(InterruptibleSleep, ARaisedInterruptWakesASleeperOnAClockThatStandsStill)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_Clock::Interrupt stop;
    auto slept = std::async(std::launch::async, [&] { return EmProto_Clock::SleepMs(1000, stop); });
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_EQ(slept.wait_for(20ms), std::future_status::timeout) << "the clock stands still";
    stop.Raise();
    ASSERT_EQ(slept.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(slept.get()) << "cut short";
    EXPECT_EQ(clock->Sleepers(), 0);

    // Raised, it stays raised: the next sleep does not start.
    EXPECT_FALSE(EmProto_Clock::SleepMs(1000, stop));
    EXPECT_EQ(clock->NowMs(), 1000u);

    // Cleared, the clock decides again.
    stop.Clear();
    auto again = std::async(std::launch::async, [&] { return EmProto_Clock::SleepMs(500, stop); });
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Advance(499);
    EXPECT_EQ(again.wait_for(20ms), std::future_status::timeout);
    clock->Advance(1);
    ASSERT_EQ(again.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(again.get()) << "the whole time passed";
}

TEST(InterruptibleSleep, ARaisedInterruptWakesASleeperOnTheSystemClock)
{
    EmProto_Clock::Interrupt stop;
    std::atomic<bool> started{false};
    auto slept = std::async(std::launch::async, [&] {
        started = true;
        return EmProto_Clock::SleepMs(60000, stop);
    });
    while (!started) std::this_thread::yield();
    stop.Raise();
    ASSERT_EQ(slept.wait_for(5s), std::future_status::ready) << "a minute's sleep ended by the raise";
    EXPECT_FALSE(slept.get());
    EXPECT_FALSE(EmProto_Clock::SleepMs(60000, stop)) << "raised: returns at once";
    stop.Clear();
    EXPECT_TRUE(EmProto_Clock::SleepMs(1, stop));
}
