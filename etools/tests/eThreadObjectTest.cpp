#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "testsupport/eventually.h"
#include "eClock.h"
#include "eThreadObject.h"
#include "eTimer.h"

namespace {

// Counts passes; Run waits for a Signal like every well-behaved thread.
class CountingThread : public EmProto_EThreadObject {
public:
    CountingThread() : EmProto_EThreadObject("Counting") {}
    ~CountingThread() override { Stop(); }

    std::atomic<int> runs{0};
    std::atomic<int> exits{0};
    std::atomic<int> runsWhileStopping{0};

protected:
    void Run() override
    {
        if (IsStopping()) {
            ++runsWhileStopping;
        }
        ++runs;
    }
    void OnExit() override { ++exits; }
};

}  // namespace

TEST(ThreadObject, StartTwiceRunsOneThread)
{
    CountingThread t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_TRUE(t.Start());
    EXPECT_FALSE(t.Start());
    EXPECT_TRUE(t.IsRunning());
    t.Signal();
    ASSERT_TRUE(testsupport::Eventually([&] { return t.runs.load() == 1; }));
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.IsStopping());
    // One more Run after the stop signal, which sees the stopping flag.
    EXPECT_EQ(t.runs.load(), 2);
    EXPECT_EQ(t.runsWhileStopping.load(), 1);
    EXPECT_EQ(t.exits.load(), 1);
}

TEST(ThreadObject, StopWithoutStartReturnsAtOnce)
{
    CountingThread t;
    t.Stop();
    EXPECT_EQ(t.runs.load(), 0);
    EXPECT_EQ(t.exits.load(), 0);
}

TEST(ThreadObject, RestartAfterStopRunsAFreshThread)
{
    CountingThread t;
    ASSERT_TRUE(t.Start());
    t.Stop();
    EXPECT_EQ(t.exits.load(), 1);
    ASSERT_TRUE(t.Start());
    t.Signal();
    ASSERT_TRUE(testsupport::Eventually([&] { return t.runs.load() >= 2; }));
    t.Stop();
    EXPECT_EQ(t.exits.load(), 2);
}

TEST(ThreadObject, DeletingARunningObjectStopsItsThread)
{
    auto* t = new CountingThread;
    ASSERT_TRUE(t->Start());
    delete t;  // must not hang or touch freed memory (ASan/TSan builds check)
}

TEST(ThreadObject, FailedCreationIsReportedAndLeavesTheObjectIdle)
{
    CountingThread t;
    EmProto_eTools::InjectThreadCreateFailures(1);
    EXPECT_FALSE(t.Start());
    EXPECT_FALSE(t.IsRunning());
    t.Stop();  // returns: no thread to wait for
    EXPECT_TRUE(t.Start());
    t.Stop();
    EXPECT_EQ(t.exits.load(), 1);
}

TEST(Timer, ArmedWithZeroNeverExpires)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimer timer(0);
    EXPECT_FALSE(timer.IsExpired());
    clock->Advance(1'000'000);
    EXPECT_FALSE(timer.IsExpired());
}

TEST(Timer, FiveSecondsExpireAcrossTheTickWrap)
{
    struct Case {
        uint64_t start;
    };
    // The last start crosses from the largest positive tick to negative ones.
    for (const Case c : {Case{1000}, Case{0x7FFFFFFFull - 2000}, Case{0xFFFFFFFFull - 1000}}) {
        EmProto_Clock::ScopedManualClock clock(c.start);
        EmProto_ETimer timer(5);
        EXPECT_EQ(timer.GetDuration(), 5000);
        EXPECT_EQ(timer.GetElapsed(), 0);
        clock->Advance(4999);
        EXPECT_FALSE(timer.IsExpired());
        EXPECT_EQ(timer.GetElapsed(), 4999);
        clock->Advance(1);
        EXPECT_TRUE(timer.IsExpired());
        clock->Advance(700);
        EXPECT_TRUE(timer.IsExpired());
        EXPECT_EQ(timer.GetElapsed(), 5700);
        timer.Restart();
        EXPECT_FALSE(timer.IsExpired());
        timer.Arm(20, false);
        EXPECT_EQ(timer.GetDuration(), 20);
        clock->Advance(20);
        EXPECT_TRUE(timer.IsExpired());
    }
}

TEST(Timer, CopiesCarryDurationAndExpiry)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EmProto_ETimer a(3);
    EmProto_ETimer b(a);
    EmProto_ETimer c;
    c = a;
    c = c;
    EXPECT_EQ(b.GetExpiry(), a.GetExpiry());
    EXPECT_EQ(c.GetDuration(), 3000);
    EXPECT_EQ(c.GetExpiry(), a.GetExpiry());
}
