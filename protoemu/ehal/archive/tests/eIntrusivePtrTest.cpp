#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "eIntrusivePtr.h"

namespace {

using EmProto_eHal::EIntrusiveCounted;
using EmProto_eHal::EIntrusivePtr;

constexpr int kThreads = 8;

struct Base : EIntrusiveCounted {
    explicit Base(std::atomic<int>& counter) : destroyed(counter) {}
    Base(const Base&) = default;
    virtual ~Base() { ++destroyed; }
    std::atomic<int>& destroyed;
};

// Each holder writes its own slot before letting go; the destructor reads
// them all, so a release that did not publish its holder's writes to the
// deleting thread is a race the thread sanitizer reports.
struct Slots : Base {
    Slots(std::atomic<int>& counter, std::atomic<long>& slotSum) : Base(counter), sum(slotSum) {}
    ~Slots() override
    {
        long total = 0;
        for (int v : slots) total += v;
        sum += total;
    }
    std::atomic<long>& sum;
    int slots[kThreads] = {};
};

}  // namespace

TEST(IntrusivePtr, LastReleaseDeletesThroughTheBaseOnceAndCopiesAreUnshared)
{
    std::atomic<int> destroyed{0};
    std::atomic<long> sum{0};
    {
        EIntrusivePtr<const Base> a(new Slots(destroyed, sum));
        EIntrusivePtr<const Base> b(a);
        EIntrusivePtr<const Base> c;
        c = b;
        c = c;
        EXPECT_EQ(3, a.GetCount());
        // A copy of the object is a new object: no pointer shares it.
        const Base copy(*a);
        EXPECT_EQ(0, copy.GetShareCount());
        // A second pointer made from the raw object joins the same count.
        EIntrusivePtr<const Base> again(b.Get());
        EXPECT_EQ(4, again.GetCount());
        b.Release();
        again.Release();
        EXPECT_EQ(2, a.GetCount());
        EXPECT_EQ(0, destroyed);
    }
    // The copy and the shared Slots, each once.
    EXPECT_EQ(2, destroyed);
}

TEST(IntrusivePtr, LastHolderOnAnyThreadDeletesOnceAndSeesEveryWrite)
{
    constexpr int kRounds = 200;
    std::atomic<int> destroyed{0};
    std::atomic<long> sum{0};
    for (int round = 0; round < kRounds; ++round) {
        std::vector<EIntrusivePtr<Slots>> handed(kThreads);
        {
            EIntrusivePtr<Slots> root(new Slots(destroyed, sum));
            for (auto& h : handed) h = root;
        }
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (!go.load()) std::this_thread::yield();
                EIntrusivePtr<Slots> mine(std::move(handed[t]));
                EIntrusivePtr<Slots> copy(mine);
                copy->slots[t] = t + 1;
                mine.Release();
                EIntrusivePtr<Slots> last = copy;
                copy.Release();
            });
        }
        while (ready.load() < kThreads) std::this_thread::yield();
        go = true;
        for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(kRounds, destroyed);
    EXPECT_EQ(static_cast<long>(kRounds) * kThreads * (kThreads + 1) / 2, sum);
}

TEST(IntrusivePtr, TwoSharesInOneStepCountAsTwoAndLetGoOfWhatTheTargetsHeld)
{
    std::atomic<int> destroyed{0};
    {
        // An object its creator holds alone, then one shared already.
        auto* alone = new Base(destroyed);
        EIntrusivePtr<const Base> first(new Base(destroyed));
        EIntrusivePtr<const Base> second;
        EIntrusivePtr<const Base>::ShareTwice(alone, first, second);
        EXPECT_EQ(1, destroyed);  // what `first` held, its last holder
        EXPECT_EQ(alone, first.Get());
        EXPECT_EQ(alone, second.Get());
        EXPECT_EQ(2, first.GetCount());
        EIntrusivePtr<const Base> third;
        EIntrusivePtr<const Base>::ShareTwice(first.Get(), second, third);
        EXPECT_EQ(3, first.GetCount());
        first.Release();
        second.Release();
        EXPECT_EQ(1, destroyed);
        EXPECT_EQ(1, third.GetCount());
        // Null shares nothing and empties both.
        EIntrusivePtr<const Base> fourth(third);
        EIntrusivePtr<const Base>::ShareTwice(nullptr, third, fourth);
        EXPECT_FALSE(third);
        EXPECT_FALSE(fourth);
        EXPECT_EQ(2, destroyed);
    }
    EXPECT_EQ(2, destroyed);
}
