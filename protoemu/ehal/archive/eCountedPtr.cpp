#include "eCountedPtr.h"

#include <new>

namespace {

// Count blocks are made and freed on the receive paths for every PDU an
// engine shares (a counted reference takes two): each thread keeps the
// blocks it freed last for its next ones instead of going back to the heap
// each time. A block freed on another thread than the one that made it
// joins the freeing thread's cache. The cache is bounded, and what it holds
// goes back to the heap when its thread ends.
constexpr unsigned kCachedBlocks = 64;

// Trivially destructible, so that a block freed while its thread ends (by
// a thread-local owner destroyed after the drain below) still finds it.
struct BlockCache {
    ECountBlock* blocks[kCachedBlocks];
    unsigned count;
    bool armed;    // the drain below is registered for this thread
    bool drained;  // the thread is ending: blocks go straight to the heap
};

thread_local BlockCache t_cache;

// Gives the cached blocks back when the thread ends.
struct BlockCacheDrain {
    BlockCacheDrain() = default;
    BlockCacheDrain(const BlockCacheDrain&) = delete;
    BlockCacheDrain& operator=(const BlockCacheDrain&) = delete;
    void Arm() const {}
    ~BlockCacheDrain()
    {
        BlockCache& cache = t_cache;
        cache.drained = true;
        while (cache.count > 0) {
            delete cache.blocks[--cache.count];
        }
    }
};

thread_local BlockCacheDrain t_drain;

}  // namespace

ECountBlock* ECountedPtrBase::NewCountBlock()
{
    BlockCache& cache = t_cache;
    if (cache.count > 0) {
        ECountBlock* block = cache.blocks[--cache.count];
        block->count.store(1, std::memory_order_relaxed);
        block->object.store(nullptr, std::memory_order_relaxed);
        return block;
    }
    return new ECountBlock{1, nullptr};
}

void ECountedPtrBase::FreeCountBlock(ECountBlock* block)
{
    if (block == nullptr) {
        return;
    }
    BlockCache& cache = t_cache;
    if (!cache.drained && cache.count < kCachedBlocks) {
        if (!cache.armed) {
            // The first block a thread keeps registers the drain (the
            // thread-local's first use).
            cache.armed = true;
            t_drain.Arm();
        }
        cache.blocks[cache.count++] = block;
        return;
    }
    delete block;
}

void ECountedPtrBase::AddCount(ECountBlock* block)
{
    if (block == nullptr) {
        return;
    }
    // The caller holds a reference, so nothing it publishes through the
    // object depends on this increment: relaxed is enough. A count of 0 is
    // never raised again.
    int32_t n = block->count.load(std::memory_order_relaxed);
    while (n != 0 && !block->count.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) {
    }
}

bool ECountedPtrBase::DropCount(ECountBlock* block)
{
    // Release so that this holder's writes precede the destruction; the one
    // that reaches 0 acquires them all.
    int32_t n = block->count.load(std::memory_order_acquire);
    if (n == 1) {
        // The caller's is the only reference counted here: no other thread
        // can copy it or let it go meanwhile, so it goes without a
        // read-modify-write (the acquire above took the writes of every
        // holder that let go before).
        block->count.store(0, std::memory_order_relaxed);
        return true;
    }
    while (n != 0) {
        if (block->count.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
            return n == 1;
        }
    }
    return false;
}

int32_t ECountedPtrBase::ReadCount(const ECountBlock* block)
{
    return block->count.load(std::memory_order_acquire);
}
