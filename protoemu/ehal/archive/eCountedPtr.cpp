#include "eCountedPtr.h"

#include <new>

ECountBlock* ECountedPtrBase::NewCountBlock()
{
    return new ECountBlock{1, nullptr};
}

void ECountedPtrBase::FreeCountBlock(ECountBlock* block)
{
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
    int32_t n = block->count.load(std::memory_order_relaxed);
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
