// ETimerEventsGenerator: the timer thread of an event loop. It owns
// the engine's timer wheel and sleeps on the clock seam until the wheel's
// next live deadline, or until a timer is filed that is due before it; each
// wake-up posts a TimerExpired event for every timer that came due and was
// not cancelled. An idle wheel costs no wake-ups at all.
//
// Lock order: the pause lock, then the wheel's lock. A scheduler files its
// entry first and looks at the deadline slept for afterwards, so either the
// sleeper's look at the wheel saw the entry or the scheduler sees the
// deadline (0 while the sleeper is looking) and wakes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "eThreadObject.h"
#include "eTimerList.h"
#include "eTimerListEntry.h"

class EEventLoop;

class ETimerEventsGenerator : public EmProto_EThreadObject {
public:
    ETimerEventsGenerator();
    ~ETimerEventsGenerator() override;

    // The timer list's ScheduleTimer: 0, or -1 when the delay is refused
    // (the entry then stays the caller's).
    int32_t ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntry* entry);
    void CancelTimer(EEventIsValidObject** cursor);

    void SetGenerator(EEventLoop* loop);
    virtual bool HasGenerator();
    // Posts a TimerExpired event with these fields to the loop; the event
    // takes over data and validity (deleted when there is no loop).
    void PostTimerEvent(void* uniqueOperationId, EEventListener* listener, uint32_t value, EEventData* data,
                        int32_t queuePriority, EEventIsValidObject* validity);

    // Timers filed and not yet come due (cancelled ones included).
    std::size_t GetPendingTimerCount() { return m_timerList.GetPendingCount(); }
    // Expiry passes completed so far: one per wake-up for due timers (and
    // one per earlier timer filed, and the last while stopping).
    uint64_t GetPassCount() const { return m_passes.load(); }
    // The clock-seam time up to which every timer that came due has been
    // posted (tests wait for it to reach the time they moved the clock to).
    uint64_t GetCheckedMs() const { return m_checkedMs.load(); }

    // Wakes the thread for a pass (a stop, or a timer due sooner).
    void Signal(bool flag = false) override;
    // Sleeps until a live timer is due or Signal is called.
    void WaitForSignal(bool flag = false) override;

protected:
    void Run() override;

private:
    EmProto_ETimerList m_timerList;
    EEventLoop* m_generator = nullptr;  // guarded by the object lock
    std::mutex m_pauseLock;  // guards m_woken
    std::condition_variable_any m_pause;
    bool m_woken = false;
    // The clock-seam deadline the thread sleeps until; 0 while it looks at
    // the wheel. Written under the pause lock, read without it.
    std::atomic<uint64_t> m_sleepingUntil{0};
    std::atomic<uint64_t> m_passes{0};
    std::atomic<uint64_t> m_checkedMs{0};
};
