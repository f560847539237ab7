#include "eTimerEventsGenerator.h"

#include <list>

#include "eClock.h"
#include "eEventGenerator.h"

ETimerEventsGenerator::ETimerEventsGenerator() : EmProto_EThreadObject("TimerEventsGenerator") {}

ETimerEventsGenerator::~ETimerEventsGenerator()
{
    Stop();
}

int32_t ETimerEventsGenerator::ScheduleTimer(EEventIsValidObject** cursor, EmProto_ETimerListEntry* entry)
{
    return m_timerList.ScheduleTimer(cursor, entry);
}

void ETimerEventsGenerator::CancelTimer(EEventIsValidObject** cursor)
{
    m_timerList.CancelTimer(cursor);
}

void ETimerEventsGenerator::SetGenerator(EEventGenerator* generator)
{
    LockObject();
    m_generator = generator;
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
    LockObject();
    if (m_generator != nullptr) {
        m_generator->PostEvent(new EStateMachineEvent(EStateMachineEvent::kTimerExpired, uniqueOperationId,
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
    m_woken = true;
    m_pause.notify_all();
}

void ETimerEventsGenerator::Run()
{
    std::list<EmProto_ETimerListEntryBase*> due;
    m_timerList.ExpireTimers(due);
    for (EmProto_ETimerListEntryBase* base : due) {
        EmProto_ETimerListEntry* entry = static_cast<EmProto_ETimerListEntry*>(base);
        EEventIsValidObject* validity = entry->GetValidity();
        if (validity != nullptr && validity->IsValid()) {
            PostTimerEvent(entry->GetUniqueOperationId(), entry->GetListener(), entry->GetValue(),
                           entry->TakeData(), entry->GetQueuePriority(), entry->TakeValidity());
        } else {
            entry->DestroyPayload();
        }
        delete entry;
    }
    ++m_passes;
    // Pace the polling at one millisecond of the clock seam.
    std::unique_lock<std::mutex> guard(m_pauseLock);
    if (!m_woken) {
        EmProto_Clock::Current().WaitFor(m_pause, guard, 1);
    }
    m_woken = false;
}
