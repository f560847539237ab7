// The pair tables' lock: one holder at a time however many threads take it
// in turn, a sleeper woken by the unlock, and an unlock from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "eRSVPTableLock.h"
#include "testsupport/eventually.h"

using ERSVP::TableLock;

TEST(RSVPTableLock, ManyThreadsTakingItInTurnNeverHoldItTogether)
{
    TableLock lock;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    int64_t counted = 0;  // guarded by the lock alone
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                EmProto_EAutoLock hold(lock);
                if (inside.fetch_add(1) != 0) overlapped = true;
                ++counted;
                inside.fetch_sub(1);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_EQ(counted, int64_t{kThreads} * kRounds);
}

TEST(RSVPTableLock, AWaiterPastItsSpinsSleepsUntilTheUnlockAndAnyThreadMayUnlock)
{
    TableLock lock;
    lock.Lock();
    std::atomic<bool> started{false};
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        started = true;
        lock.Lock();
        got = true;
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return started.load(); }));
    EXPECT_FALSE(got.load());
    // Unlocked from a thread that did not lock it.
    std::thread other([&] { lock.Unlock(); });
    other.join();
    ASSERT_TRUE(testsupport::Eventually([&] { return got.load(); }));
    waiter.join();
    // The waiter holds it now; it is given back and taken again.
    lock.Unlock();
    lock.Lock();
    lock.Unlock();
}
