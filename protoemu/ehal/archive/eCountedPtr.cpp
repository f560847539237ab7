#include "eCountedPtr.h"

#include <new>

#include "eThreadBlockCache.h"

namespace {

// Count blocks are made and freed on the receive paths for every PDU an
// engine shares (a counted reference takes two): each thread keeps the
// blocks it freed last for its next ones instead of going back to the heap
// each time.
using CountBlockCache = EmProto_eHal::ThreadObjectCache<ECountBlock, 64>;

}  // namespace

ECountBlock* ECountedPtrBase::NewCountBlock()
{
    return new (CountBlockCache::Take(sizeof(ECountBlock))) ECountBlock{1, nullptr};
}

void ECountedPtrBase::FreeCountBlock(ECountBlock* block)
{
    if (block == nullptr) {
        return;
    }
    block->~ECountBlock();
    CountBlockCache::Give(block, sizeof(ECountBlock));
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
