// Stopping the receive thread: its idle sleep wakes on the stop however the
// clock stands.
#include <gtest/gtest.h>

#include <chrono>

#include "eClock.h"
#include "eOSPFSocketThread.h"

using namespace std::chrono_literals;
using EmProto_eHal::Protocol::OSPF;

TEST(OSPFSocketThread, AStopWakesTheIdleSleepOfAClockThatStandsStill)
{
    EmProto_Clock::ScopedManualClock frozen(0);
    OSPF stack;
    ASSERT_TRUE(stack.StartReceiveThread());
    ASSERT_TRUE(frozen->WaitForSleepers(1)) << "no socket: the thread sleeps on the clock";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(stack.StopReceiveThread(2s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(stack.GetThread().IsRunning());

    // And it starts again, sleeping as before.
    ASSERT_TRUE(stack.StartReceiveThread());
    ASSERT_TRUE(frozen->WaitForSleepers(1));
    EXPECT_TRUE(stack.StopReceiveThread(2s));
}
