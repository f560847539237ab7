#include "eEventQueue.h"

EEventPriorityQueue::~EEventPriorityQueue()
{
    Clear();
}

int EEventPriorityQueue::ClampPriority(int priority)
{
    if (priority < 0) {
        return 0;
    }
    if (priority >= EStateMachineEvent::kPriorityCount) {
        return EStateMachineEvent::kPriorityCount - 1;
    }
    return priority;
}

void EEventPriorityQueue::Push(EStateMachineEvent* event)
{
    if (event == nullptr) {
        return;
    }
    EmProto_EAutoLock guard(m_lock);
    m_queues[ClampPriority(event->GetQueuePriority())].push_back(event);
    ++m_count;
}

EStateMachineEvent* EEventPriorityQueue::Pop()
{
    EmProto_EAutoLock guard(m_lock);
    for (std::deque<EStateMachineEvent*>& q : m_queues) {
        if (!q.empty()) {
            EStateMachineEvent* e = q.front();
            q.pop_front();
            --m_count;
            return e;
        }
    }
    return nullptr;
}

int EEventPriorityQueue::Size(int priority)
{
    EmProto_EAutoLock guard(m_lock);
    return static_cast<int>(m_queues[ClampPriority(priority)].size());
}

int EEventPriorityQueue::GetCount()
{
    EmProto_EAutoLock guard(m_lock);
    return m_count;
}

void EEventPriorityQueue::Clear()
{
    std::deque<EStateMachineEvent*> doomed;
    {
        EmProto_EAutoLock guard(m_lock);
        for (std::deque<EStateMachineEvent*>& q : m_queues) {
            doomed.insert(doomed.end(), q.begin(), q.end());
            q.clear();
        }
        m_count = 0;
    }
    // Deleted outside the lock: an event's destructor releases tokens and
    // payloads, which is no business of the queue's lock.
    for (EStateMachineEvent* e : doomed) {
        delete e;
    }
}
