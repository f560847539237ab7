/*
 * Creates and destroys timer entries, recycling their memory through one mutex-guarded free list
 * shared by the whole process. An entry holds a counted reference on its listener's token, which
 * its destructor releases. The payload is separate: it must be taken out or destroyed through
 * DestroyPayload before the entry is deleted.
 */
#include "eTimerListEntry.h"

#include <mutex>
#include <new>

#include "eEventListener.h"

namespace {

// Free blocks of entry size, linked through their first word. Beyond the
// limit a block goes back to the heap, so a burst does not pin its peak.
struct EntryPool {
    static constexpr std::size_t kSpareLimit = 16384;
    std::mutex lock;  // guards both fields
    void* spare = nullptr;
    std::size_t count = 0;
};

// Never destroyed: entries freed during static destruction still find it.
EntryPool& Pool()
{
    static EntryPool* pool = new EntryPool;
    return *pool;
}

}  // namespace

void* EmProto_ETimerListEntry::operator new(std::size_t size)
{
    // A subclass of another size goes to the heap here and in operator delete, so the pool holds
    // blocks of exactly one size.
    if (size == sizeof(EmProto_ETimerListEntry)) {
        EntryPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.lock);
        if (void* block = pool.spare) {
            // The next link lies inside the block itself, so it must be read before the block is
            // handed out and overwritten.
            pool.spare = *static_cast<void**>(block);
            --pool.count;
            return block;
        }
    }
    return ::operator new(size);
}

void EmProto_ETimerListEntry::operator delete(void* memory, std::size_t size)
{
    if (memory == nullptr) {
        return;
    }
    if (size == sizeof(EmProto_ETimerListEntry)) {
        EntryPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.lock);
        // With 16383 spare blocks this one is kept; with 16384 it goes to the heap, after the lock
        // is released.
        if (pool.count < EntryPool::kSpareLimit) {
            *static_cast<void**>(memory) = pool.spare;
            pool.spare = memory;
            ++pool.count;
            return;
        }
    }
    ::operator delete(memory);
}

std::size_t EmProto_ETimerListEntry::GetSpareCount()
{
    EntryPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.count;
}

EmProto_ETimerListEntry::EmProto_ETimerListEntry(void* uniqueOperationId, EEventListener* listener,
                                                 uint32_t value, int durationMs, EEventData* data,
                                                 int32_t queuePriority)
    : m_uniqueOperationId(uniqueOperationId),
      m_listener(listener),
      m_data(data),
      m_value(value),
      m_queuePriority(queuePriority)
{
    Arm(durationMs, false);
    if (listener != nullptr) {
        m_token = listener->GetToken();
        m_token->AddRef();
    }
}

// Leaves m_data alone, since by now it may belong to a posted event.
EmProto_ETimerListEntry::~EmProto_ETimerListEntry()
{
    if (m_token != nullptr) {
        m_token->Release();
    }
}

void EmProto_ETimerListEntry::DestroyPayload()
{
    delete m_data;
    // Clearing the pointer keeps a repeated call from deleting the data twice.
    m_data = nullptr;
    EmProto_ETimerListEntryBase::DestroyPayload();
}
