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

struct TestClasses;
using Classes = EmProto_eHal::ThreadSizeClassCache<TestClasses, 16, 4, 2>;

// A block given back serves the next request of its size class (16 octets
// a class: 17 to 32 share one), newest first, on its thread only; a class
// keeps two, and a size past the last class is never kept. Under the
// address sanitizer nothing is kept.
TEST(ThreadSizeClassCache, GivenBlocksServeTheirThreadsRequestsOfTheirClass)
{
    std::thread([] {
        constexpr bool keeps = EmProto_eHal::kThreadBlockCacheKeeps;
        void* a = Classes::Take(20);
        void* b = Classes::Take(32);
        void* c = Classes::Take(17);
        Classes::Give(a, 20);
        Classes::Give(b, 32);
        Classes::Give(c, 17);  // the class is full: freed
        void* other = Classes::Take(40);
        if (keeps) {
            EXPECT_NE(a, other);
            EXPECT_NE(b, other);
        }
        void* got = Classes::Take(30);
        EXPECT_EQ(keeps, got == b);
        void* next = Classes::Take(18);
        EXPECT_EQ(keeps, next == a);
        // Past the last class (four of 16 octets): from the heap, and back.
        void* big = Classes::Take(100);
        Classes::Give(big, 100);
        void* again = Classes::Take(24);
        std::thread([] {
            void* mine = Classes::Take(24);
            Classes::Give(mine, 24);
        }).join();
        Classes::Give(other, 40);
        Classes::Give(got, 30);
        Classes::Give(next, 18);
        Classes::Give(again, 24);  // its class is full again: freed
        // What stays kept goes back to the heap as the thread ends.
    }).join();
}

}  // namespace
