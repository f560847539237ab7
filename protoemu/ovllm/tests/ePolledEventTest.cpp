#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "eClock.h"
#include "ePolledEvent.h"

namespace {

TEST(PolledEvent, SetResetAndWaitOnASetEventReturnsWithoutSleeping)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EPolledEvent event;
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.IsSet());
    event.Wait(50);  // a sleep on the stopped clock would never end
    EXPECT_EQ(0, clock->Sleepers());
    event.Reset();
    EXPECT_FALSE(event.IsSet());
}

TEST(PolledEvent, WaitPollsUntilTheFlagIsSeen)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EPolledEvent event;
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        event.Wait(10);
        done = true;
    });
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_FALSE(done);
    event.Set();
    clock->Advance(10);
    waiter.join();
    EXPECT_TRUE(done);
}

TEST(PolledEvent, WaitForAnyAndAll)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EPolledEvent a, b, c;
    const EmProto_EPolledEvent* events[] = {&a, &b, &c};
    b.Set();
    EmProto_EPolledEvent::WaitForEvents(events, 3, false, 5);

    std::atomic<bool> done{false};
    std::thread waiter([&] {
        EmProto_EPolledEvent::WaitForEvents(events, 3, true, 5);
        done = true;
    });
    ASSERT_TRUE(clock->WaitForSleepers(1));
    a.Set();
    clock->Advance(5);
    EXPECT_FALSE(done);
    c.Set();
    // The waiter sees both flags at its next check, whenever it sleeps again.
    while (!done) {
        clock->Advance(5);
        std::this_thread::yield();
    }
    waiter.join();
    EXPECT_TRUE(done);
}

TEST(PolledEvent, NoEventsReturnAtOnce)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EPolledEvent::WaitForEvents(nullptr, 0, true, 5);
    EmProto_EPolledEvent::WaitForEvents(nullptr, 0, false, 5);
    const EmProto_EPolledEvent* none[1] = {nullptr};
    EmProto_EPolledEvent::WaitForEvents(none, -1, false, 5);
    EXPECT_EQ(0, clock->Sleepers());
}

}  // namespace
