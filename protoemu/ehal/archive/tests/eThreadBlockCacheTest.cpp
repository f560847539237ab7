#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <thread>

#include "eThreadBlockCache.h"

namespace {

struct TestBlocks;
using Cache = EmProto_eHal::ThreadBlockCache<TestBlocks, 2>;

// A block kept on a thread comes back for a request its size fits, once;
// one outside the range asked for stays kept; a third block finds no room
// and is the caller's to free. Under the address sanitizer nothing is kept.
TEST(ThreadBlockCache, KeptBlocksServeTheirThreadsRequestsOfTheirSize)
{
    std::thread([] {
        constexpr bool keeps = EmProto_eHal::kThreadBlockCacheKeeps;
        void* a = ::operator new(1000);
        void* b = ::operator new(2000);
        void* c = ::operator new(3000);
        EXPECT_EQ(keeps, Cache::Keep(a, 1000));
        EXPECT_EQ(keeps, Cache::Keep(b, 2000));
        EXPECT_FALSE(Cache::Keep(c, 3000));
        ::operator delete(c);
        if (!keeps) {
            ::operator delete(a);
            ::operator delete(b);
        }
        std::size_t bytes = 0;
        EXPECT_EQ(nullptr, Cache::Take(2100, 2500, bytes));
        void* got = Cache::Take(1500, 2000, bytes);
        EXPECT_EQ(keeps ? b : nullptr, got);
        if (keeps) {
            EXPECT_EQ(2000u, bytes);
        }
        EXPECT_EQ(nullptr, Cache::Take(1500, 2000, bytes));
        ::operator delete(got);
        // The other thread keeps its own blocks: none of this one's.
        std::thread([] {
            std::size_t none = 0;
            EXPECT_EQ(nullptr, Cache::Take(0, 4096, none));
        }).join();
        // `a` stays kept and goes back to the heap as the thread ends.
    }).join();
}

}  // namespace
