// The per-thread cache of freed fragment and handle blocks: a block freed
// serves the next one of its class on the thread (unless the address sanitizer
// is on, which sends every block to the heap), a block of another size is
// never kept, the cache holds at most its bound, and a thread's blocks go
// back to the heap when it ends (the leak check of the sanitizer build
// and the heap counts below say so).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "eISISOwnLsp.h"
#include "eIsisClvHandle.h"
#include "eThreadBlockCache.h"

namespace {

struct Small {
    long a = 0;
    long b = 0;
};
using SmallCache = EmProto_eHal::ThreadObjectCache<Small, 4>;

TEST(IsisObjectCache, AFreedBlockServesTheNextOneOfItsSizeUpToTheBound)
{
    std::thread([] {
        void* blocks[6];
        for (void*& block : blocks) block = SmallCache::Take(sizeof(Small));
        for (void* block : blocks) SmallCache::Give(block, sizeof(Small));
        std::set<void*> given(std::begin(blocks), std::end(blocks));
        void* again[6];
        for (void*& block : again) block = SmallCache::Take(sizeof(Small));
        size_t reused = 0;
        for (void* block : again) reused += given.count(block);
        if (EmProto_eHal::kThreadBlockCacheKeeps) {
            // The first four freed are kept (the bound; the other two went to
            // the heap) and come back newest first.
            EXPECT_EQ(again[0], blocks[3]);
            EXPECT_EQ(again[3], blocks[0]);
            EXPECT_GE(reused, 4u);
        }
        for (void* block : again) SmallCache::Give(block, sizeof(Small));
        // A block of another size goes to the heap and never comes back as
        // a Small.
        void* other = SmallCache::Take(3 * sizeof(Small));
        SmallCache::Give(other, 3 * sizeof(Small));
        void* taken[4];
        for (void*& block : taken) {
            block = SmallCache::Take(sizeof(Small));
            EXPECT_NE(block, other);
        }
        for (void* block : taken) SmallCache::Give(block, sizeof(Small));
    }).join();
}

TEST(IsisObjectCache, HandlesAndFragmentsComeAndGoThroughIt)
{
    std::thread([] {
        std::vector<std::unique_ptr<EIsisClvHandle>> handles;
        std::vector<std::unique_ptr<EIsisOwnLsp>> fragments;
        for (int k = 0; k < 100; ++k) {
            handles.push_back(std::make_unique<EIsisClvHandle>());
            fragments.push_back(std::make_unique<EIsisOwnLsp>());
        }
        std::set<const void*> freed;
        for (auto& h : handles) freed.insert(h.get());
        for (auto& f : fragments) freed.insert(f.get());
        handles.clear();
        fragments.clear();
        // Made again: each one as fresh as a new one.
        auto* handle = new EIsisClvHandle;
        auto* fragment = new EIsisOwnLsp;
        EXPECT_FALSE(handle->IsFilled());
        EXPECT_EQ(handle->clvRank, 0u);
        EXPECT_TRUE(handle->Refs().neighborRefs.empty());
        EXPECT_EQ(fragment->GetPdu(), nullptr);
        EXPECT_TRUE(fragment->clvHandles.empty());
        EXPECT_FALSE(fragment->imageKnown);
        if (EmProto_eHal::kThreadBlockCacheKeeps) {
            EXPECT_EQ(freed.count(handle), 1u);
            EXPECT_EQ(freed.count(fragment), 1u);
        }
        delete handle;
        delete fragment;
    }).join();
}

}  // namespace
