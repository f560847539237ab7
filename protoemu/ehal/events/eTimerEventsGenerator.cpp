/*
 * Sleeps until the next timer in the wheel is due, then turns expired entries into kTimerExpired
 * events for an event loop. WaitForSignal works out the sleep and Run makes one pass over the due
 * entries. ScheduleTimer files a timer and wakes the sleeper only if the timer falls due before
 * m_sleepingUntil. While no loop is set, an expired timer's data and validity object are deleted
 * instead of posted.
 */
#include "eTimerEventsGenerator.h"

#include "eClock.h"
#include "eEventLoop.h"

ETimerEventsGenerator::ETimerEventsGenerator() : EmProto_EThreadObject("TimerEventsGenerator") {}

ETimerEventsGenerator::~ETimerEventsGenerator()
{
    // Stops the thread while the wheel and the pause lock, which Run and WaitForSignal use, still
    // exist.
    Stop();
}

namespace {

// How long the thread sleeps when no live timer is filed: a look at the
// wheel once a day, never a pass.
constexpr uint64_t kIdleLookMs = 24ull * 3600 * 1000;

}  // namespace

int32_t ETimerEventsGenerator::ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntry* entry)
{
    if (entry == nullptr) {
        return -1;
    }
    // Read before filing, because a filed entry may expire and be deleted by the generator thread
    // at once.
    const int64_t d = entry->GetDuration();
    const int32_t filed = m_timerList.ScheduleTimer(cursor, entry);
    if (filed == 0) {
        // The wheel returns the entry on the pass d + 1 ms after now.
        const uint64_t due = EmProto_Clock::NowMs() + static_cast<uint64_t>(d) + 1;
        const uint64_t sleepingUntil = m_sleepingUntil.load();
        // Zero means no timed sleep is announced, so the thread is signalled in case it has
        // already looked at the wheel. At 1000 with a duration of 50, due is 1051: a sleep until
        // 5000 is cut short, one until 1040 is left alone.
        if (sleepingUntil == 0 || due < sleepingUntil) {
            Signal();
        }
    }
    return filed;
}

void ETimerEventsGenerator::CancelTimer(EEventIsValidObject** cursor)
{
    m_timerList.CancelTimer(cursor);
}

void ETimerEventsGenerator::SetGenerator(EEventLoop* loop)
{
    LockObject();
    m_generator = loop;
    UnlockObject();
}

bool ETimerEventsGenerator::HasGenerator()
{
    LockObject();
    const bool has = m_generator != nullptr;
    UnlockObject();
    return has;
}

void ETimerEventsGenerator::PostTimerEvent(void* uniqueOperationId, EEventListener* listener, uint32_t value,
                                           EEventData* data, int32_t queuePriority,
                                           EEventIsValidObject* validity)
{
    // The lock is held across Post, so SetGenerator cannot replace the loop halfway through a
    // post.
    LockObject();
    if (m_generator != nullptr) {
        m_generator->Post(new EStateMachineEvent(EStateMachineEvent::kTimerExpired, uniqueOperationId,
                                                      listener, value, data, queuePriority, validity));
        UnlockObject();
        return;
    }
    UnlockObject();
    delete data;
    delete validity;
}

void ETimerEventsGenerator::Signal(bool)
{
    std::lock_guard<std::mutex> guard(m_pauseLock);
    // The flag stays set until a wait consumes it, so a signal sent before the thread sleeps is
    // not lost, and several signals merge into one.
    m_woken = true;
    m_pause.notify_all();
}

void ETimerEventsGenerator::WaitForSignal(bool)
{
    EmProto_Clock::ClockSource& clock = EmProto_Clock::Current();
    std::unique_lock<std::mutex> guard(m_pauseLock);
    while (!m_woken) {
        // Cleared before the wheel is read: a timer filed too late for that look finds 0 here, or
        // the new deadline, and signals if needed.
        m_sleepingUntil.store(0);
        // Read before the wheel: nothing live is due up to this time when
        // the wheel says the next deadline lies ahead.
        const uint64_t now = clock.NowMs();
        const int64_t in = m_timerList.GetNextDueInMs();
        if (in == 0) {
            break;
        }
        m_checkedMs.store(now);
        // A negative result means no live timer. At now 1000, a result of 250 gives deadline 1250,
        // and a negative one gives 86401000.
        const uint64_t deadline = now + (in < 0 ? kIdleLookMs : static_cast<uint64_t>(in));
        m_sleepingUntil.store(deadline);
        clock.WaitUntil(m_pause, guard, deadline);
    }
    m_woken = false;
    m_sleepingUntil.store(0);
}

void ETimerEventsGenerator::Run()
{
    // Taken before the wheel is expired, so m_checkedMs does not claim a later time than this pass
    // covered.
    const uint64_t now = EmProto_Clock::NowMs();
    EmProto_ETimerListDue due;
    m_timerList.ExpireTimers(due);
    while (EmProto_ETimerListEntryBase* base = due.Pop()) {
        EmProto_ETimerListEntry* entry = static_cast<EmProto_ETimerListEntry*>(base);
        EEventIsValidObject* validity = entry->GetValidity();
        // Deleting an entry does not free its payload, so each branch must settle it: one hands
        // data and validity object to the event, the other destroys them.
        if (validity != nullptr && validity->IsValid()) {
            PostTimerEvent(entry->GetUniqueOperationId(), entry->GetListener(), entry->GetValue(),
                           entry->TakeData(), entry->GetQueuePriority(), entry->TakeValidity());
        } else {
            entry->DestroyPayload();
        }
        delete entry;
    }
    ++m_passes;
    m_checkedMs.store(now);
}
