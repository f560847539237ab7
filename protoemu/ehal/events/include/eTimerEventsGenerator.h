// ETimerEventsGenerator: the timer thread of an event generator. It owns
// the engine's timer wheel, checks it about every millisecond of the clock
// seam and posts a TimerExpired event for every timer that came due and
// was not cancelled.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "eThreadObject.h"
#include "eTimerList.h"
#include "eTimerListEntry.h"

class EEventGenerator;

class ETimerEventsGenerator : public EmProto_EThreadObject {
public:
    ETimerEventsGenerator();
    ~ETimerEventsGenerator() override;

    // The timer list's ScheduleTimer: 0, or -1 when the delay is refused
    // (the entry then stays the caller's).
    int32_t ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntry* entry);
    void CancelTimer(EEventIsValidObject** cursor);

    void SetGenerator(EEventGenerator* generator);
    virtual bool HasGenerator();
    // Posts a TimerExpired event with these fields to the generator; the
    // event takes over data and validity (deleted when there is no
    // generator).
    void PostTimerEvent(void* uniqueOperationId, EEventListener* listener, uint32_t value, EEventData* data,
                        int32_t queuePriority, EEventIsValidObject* validity);

    // Timers filed and not yet come due (cancelled ones included).
    std::size_t GetPendingTimerCount() { return m_timerList.GetPendingCount(); }
    // Expiry passes completed so far (tests wait for a pass that surely
    // began after they moved the clock).
    uint64_t GetPassCount() const { return m_passes.load(); }

    // The thread is never woken by a signal and never waits for one: it
    // polls. Signal only cuts short the pause between two polls, so that a
    // stop is seen at once.
    void Signal(bool flag = false) override;
    void WaitForSignal(bool) override {}

protected:
    void Run() override;

private:
    EmProto_ETimerList m_timerList;
    EEventGenerator* m_generator = nullptr;  // guarded by the object lock
    std::mutex m_pauseLock;                  // guards m_woken
    std::condition_variable_any m_pause;
    bool m_woken = false;
    std::atomic<uint64_t> m_passes{0};
};
