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

EmProto_ELock& ECountedPtrBase::ReferenceLock()
{
    static EmProto_ELock* lock = new EmProto_ELock;
    return *lock;
}

namespace {
// Built when the library is loaded, before any thread of it runs.
[[maybe_unused]] EmProto_ELock& g_referenceLockAtLoad = ECountedPtrBase::ReferenceLock();
}  // namespace

void ECountedPtrBase::AddCount(ECountBlock* block)
{
    if (block == nullptr) {
        return;
    }
    EmProto_ELock& lock = ReferenceLock();
    lock.Lock(false);
    if (block->count != 0) {
        ++block->count;
    }
    lock.Unlock(false);
}

bool ECountedPtrBase::DropCount(ECountBlock* block)
{
    EmProto_ELock& lock = ReferenceLock();
    lock.Lock(false);
    bool last = false;
    if (block->count != 0) {
        --block->count;
        last = block->count == 0;
    }
    lock.Unlock(false);
    return last;
}

int32_t ECountedPtrBase::ReadCount(const ECountBlock* block)
{
    EmProto_ELock& lock = ReferenceLock();
    lock.Lock(false);
    const int32_t n = block->count;
    lock.Unlock(false);
    return n;
}
