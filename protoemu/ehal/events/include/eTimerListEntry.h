// EmProto_ETimerListEntry: one protocol timer on the timer wheel: when it
// comes due (and was not cancelled) the timer-events generator turns it into
// a TimerExpired event for its listener, with the entry's unique operation
// id, value (the timer's identifier), payload and queue priority. Protocols
// file and drop entries all the time, so their memory is kept in a pool
// shared by every wheel of the process instead of going back to the heap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eEventData.h"
#include "eStateMachineEvent.h"
#include "eTimerList.h"

class EEventListener;

class EmProto_ETimerListEntry : public EmProto_ETimerListEntryBase {
public:
    // Armed for `durationMs`; the listener's token gains a reference. The
    // entry owns `data` until it is handed to the event.
    EmProto_ETimerListEntry(void* uniqueOperationId, EEventListener* listener, uint32_t value,
                            int durationMs, EEventData* data, int32_t queuePriority);
    ~EmProto_ETimerListEntry() override;

    void* GetUniqueOperationId() const { return m_uniqueOperationId; }
    EEventListener* GetListener() const { return m_listener; }
    EEventData* GetData() const { return m_data; }
    EEventData* TakeData()
    {
        EEventData* d = m_data;
        m_data = nullptr;
        return d;
    }
    uint32_t GetValue() const { return m_value; }
    int32_t GetQueuePriority() const { return m_queuePriority; }

    // Deletes the validity flag and the payload.
    void DestroyPayload() override;

    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);
    // Blocks kept for reuse right now (tests and dumps).
    static std::size_t GetSpareCount();

private:
    void* m_uniqueOperationId;
    EEventListener* m_listener;
    EEventData* m_data;
    uint32_t m_value;
    int32_t m_queuePriority;
    EListenerToken* m_token = nullptr;  // one reference held
};
