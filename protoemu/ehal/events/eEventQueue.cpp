/*
 * Keeps raw event pointers in one first-in, first-out deque per priority and serves the lowest
 * index first, so an event in queue 0 leaves before an older one in queue 1. Pushing hands an
 * event over to the queue and popping hands it to the caller; what remains is deleted by Clear,
 * which the destructor runs. The deques are touched only under m_lock, and the atomic sizes and
 * total are updated under the same lock.
 */
#include "eEventQueue.h"

#include <algorithm>

EEventPriorityQueue::~EEventPriorityQueue()
{
    Clear();
}

void EEventPriorityQueue::Push(EStateMachineEvent* event)
{
    if (event == nullptr) {
        return;
    }
    // The result indexes both m_queues and m_sizes, so it must stay within 0 to kPriorityCount -
    // 1.
    const int p = ClampPriority(event->GetQueuePriority());
    std::lock_guard<std::mutex> guard(m_lock);
    m_queues[p].push_back(event);
    Add(m_sizes[p], 1);
    Add(m_count, 1);
}

void EEventPriorityQueue::PushBatch(EStateMachineEvent* const* events, std::size_t n)
{
    // Counts are tallied here and written once per priority. Priorities 1, 1, null, 1, 0 give runs
    // of 2, 1 and 1, so added[1] is 3, added[0] is 1 and total is 4.
    int added[EStateMachineEvent::kPriorityCount] = {};
    int total = 0;
    std::lock_guard<std::mutex> guard(m_lock);
    // Runs of one priority are appended at once.
    std::size_t i = 0;
    while (i < n) {
        EStateMachineEvent* event = events[i];
        if (event == nullptr) {
            ++i;
            continue;
        }
        const int p = ClampPriority(event->GetQueuePriority());
        std::size_t end = i + 1;
        // A null ends the run, which keeps nulls out of the range inserted below.
        while (end < n && events[end] != nullptr && ClampPriority(events[end]->GetQueuePriority()) == p) {
            ++end;
        }
        m_queues[p].insert(m_queues[p].end(), events + i, events + end);
        const int run = static_cast<int>(end - i);
        added[p] += run;
        total += run;
        i = end;
    }
    for (int p = 0; p < EStateMachineEvent::kPriorityCount; ++p) {
        if (added[p] != 0) {
            Add(m_sizes[p], added[p]);
        }
    }
    Add(m_count, total);
}

EStateMachineEvent* EEventPriorityQueue::Pop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (int p = 0; p < EStateMachineEvent::kPriorityCount; ++p) {
        std::deque<EStateMachineEvent*>& q = m_queues[p];
        if (!q.empty()) {
            EStateMachineEvent* e = q.front();
            q.pop_front();
            Add(m_sizes[p], -1);
            Add(m_count, -1);
            return e;
        }
    }
    return nullptr;
}

// Appends to out without clearing it. With limit 5 and queues holding 3 and 4 events, it takes 3
// from the first and 2 from the second, leaving 2 there.
std::size_t EEventPriorityQueue::PopBatch(std::vector<EStateMachineEvent*>& out, std::size_t limit)
{
    std::size_t moved = 0;
    std::lock_guard<std::mutex> guard(m_lock);
    for (int p = 0; p < EStateMachineEvent::kPriorityCount && moved < limit; ++p) {
        std::deque<EStateMachineEvent*>& q = m_queues[p];
        const std::size_t n = std::min(q.size(), limit - moved);
        if (n == 0) {
            continue;
        }
        out.insert(out.end(), q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
        q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
        Add(m_sizes[p], -static_cast<int>(n));
        moved += n;
    }
    Add(m_count, -static_cast<int>(moved));
    return moved;
}

void EEventPriorityQueue::Clear()
{
    // Collects the pointers under the lock, so a concurrent Pop gets an event before this or finds
    // the queue empty, but never one about to be deleted.
    std::deque<EStateMachineEvent*> doomed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (int p = 0; p < EStateMachineEvent::kPriorityCount; ++p) {
            doomed.insert(doomed.end(), m_queues[p].begin(), m_queues[p].end());
            m_queues[p].clear();
            m_sizes[p].store(0, std::memory_order_release);
        }
        m_count.store(0, std::memory_order_release);
    }
    // Deleted outside the lock: an event's destructor releases tokens and
    // payloads, which is no business of the queue's lock.
    for (EStateMachineEvent* e : doomed) {
        delete e;
    }
}
