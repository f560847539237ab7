#include "ePolledEvent.h"

#include "eClock.h"

void EmProto_EPolledEvent::Set()
{
    EmProto_EAutoLock guard(m_lock);
    m_signalled = true;
}

void EmProto_EPolledEvent::Reset()
{
    EmProto_EAutoLock guard(m_lock);
    m_signalled = false;
}

bool EmProto_EPolledEvent::IsSet() const
{
    EmProto_EAutoLock guard(m_lock);
    return m_signalled;
}

void EmProto_EPolledEvent::Wait(uint32_t intervalMs) const
{
    while (!IsSet()) EmProto_Clock::SleepMs(intervalMs);
}

void EmProto_EPolledEvent::WaitForEvents(const EmProto_EPolledEvent* const* events, int count, bool waitAll,
                                         uint32_t intervalMs)
{
    // Wait-any over nothing could never end; treat an empty set as done.
    if (events == nullptr || count <= 0) return;
    for (;;) {
        int set = 0;
        for (int i = 0; i < count; ++i) {
            if (events[i] != nullptr && events[i]->IsSet()) ++set;
        }
        if (waitAll ? set == count : set > 0) return;
        EmProto_Clock::SleepMs(intervalMs);
    }
}
