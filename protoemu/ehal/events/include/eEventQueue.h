// EEventPriorityQueue: five FIFO queues of events, priority 0 served first.
// It owns the events it holds. Every operation is atomic under its lock.
#pragma once

#include <deque>

#include "ePortable.h"
#include "eStateMachineEvent.h"

class EEventPriorityQueue {
public:
    EEventPriorityQueue() = default;
    ~EEventPriorityQueue();
    EEventPriorityQueue(const EEventPriorityQueue&) = delete;
    EEventPriorityQueue& operator=(const EEventPriorityQueue&) = delete;

    // Appends to the queue of the event's priority; a priority outside 0 to
    // 4 is taken as the nearest one, so no event is ever lost.
    void Push(EStateMachineEvent* event);
    // The front of the first non-empty queue, priority 0 first; null when
    // all are empty.
    EStateMachineEvent* Pop();
    int Size(int priority);
    int GetCount();
    bool HasEvents() { return GetCount() != 0; }
    // Deletes every queued event.
    void Clear();

    static int ClampPriority(int priority);

private:
    EmProto_ELock m_lock;  // guards the queues and the count
    std::deque<EStateMachineEvent*> m_queues[EStateMachineEvent::kPriorityCount];
    int m_count = 0;
};
