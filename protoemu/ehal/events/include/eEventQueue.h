// EEventPriorityQueue: five FIFO queues of events, priority 0 served first.
// It owns the events it holds. Every operation is atomic under its lock;
// the counts are also kept in atomics so that the size questions asked for
// every posted event (drop policy, pending work) take no lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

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
    // Push for every event of the range, in its order, under one hold of
    // the lock.
    void PushBatch(EStateMachineEvent* const* events, std::size_t n);
    // The front of the first non-empty queue, priority 0 first; null when
    // all are empty.
    EStateMachineEvent* Pop();
    // Moves up to `limit` events, in the order Pop would give them, to the
    // end of `out` under one hold of the lock; the number moved.
    std::size_t PopBatch(std::vector<EStateMachineEvent*>& out, std::size_t limit);
    int Size(int priority) { return m_sizes[ClampPriority(priority)].load(std::memory_order_acquire); }
    int GetCount() { return m_count.load(std::memory_order_acquire); }
    bool HasEvents() { return GetCount() != 0; }
    // Deletes every queued event.
    void Clear();

    static int ClampPriority(int priority)
    {
        if (priority < 0) {
            return 0;
        }
        return priority < EStateMachineEvent::kPriorityCount ? priority : EStateMachineEvent::kPriorityCount - 1;
    }

private:
    // The counts change only under m_lock, so a plain read and write does
    // (no locked instruction); readers without the lock see either value.
    static void Add(std::atomic<int>& count, int n)
    {
        count.store(count.load(std::memory_order_relaxed) + n, std::memory_order_release);
    }

    std::mutex m_lock;  // guards the queues; the counts change only under it
    std::deque<EStateMachineEvent*> m_queues[EStateMachineEvent::kPriorityCount];
    std::atomic<int> m_sizes[EStateMachineEvent::kPriorityCount] = {};
    std::atomic<int> m_count{0};
};

// The posts of any number of threads to one consumer thread, without a
// lock: a post links the event in front of the others with one
// compare-and-swap (the event is its own node), and the consumer takes all
// of them at once with one exchange, oldest first. Producers then never wait
// on each other's lock or on the consumer's, which a mutex-guarded queue
// made them do for every event. It owns the events it holds.
class EEventInbox {
public:
    EEventInbox() = default;
    ~EEventInbox()
    {
        std::vector<EStateMachineEvent*> left;
        TakeAll(left);
        for (EStateMachineEvent* e : left) {
            delete e;
        }
    }
    EEventInbox(const EEventInbox&) = delete;
    EEventInbox& operator=(const EEventInbox&) = delete;

    // Any thread; ownership of the event passes. Sequentially consistent,
    // as the consumer's wake-up flag is: a post seen signalled is taken.
    void Post(EStateMachineEvent* event)
    {
        EStateMachineEvent* head = m_head.load(std::memory_order_relaxed);
        do {
            event->m_nextPosted = head;
        } while (!m_head.compare_exchange_weak(head, event));
    }
    bool HasEvents() const { return m_head.load() != nullptr; }
    // The consumer's: every event posted so far, appended to `out` in the
    // order of their posts; the number taken.
    std::size_t TakeAll(std::vector<EStateMachineEvent*>& out)
    {
        EStateMachineEvent* e = m_head.exchange(nullptr);
        const std::size_t first = out.size();
        for (; e != nullptr; e = e->m_nextPosted) {
            out.push_back(e);
        }
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        return out.size() - first;
    }

private:
    std::atomic<EStateMachineEvent*> m_head{nullptr};  // the latest post
};

// The wake-up of an event thread: any number of signals between two waits
// count as one, since the woken thread drains its whole queue. A signal to
// a thread that is already awake costs one atomic exchange; only a signal
// to a sleeping one goes through the lock and the kernel.
class EEventWakeup {
public:
    void Signal()
    {
        // A signal not yet consumed: the thread will look again. Looked at
        // before it is set, so that posts to an awake thread cost no locked
        // instruction. All flag operations are sequentially consistent: the
        // caller queued its work before (under the queue's lock, or by the
        // inbox's sequentially consistent swap), so a set flag read here
        // precedes the exchange that consumes it, and the drain behind that
        // exchange sees the work. The exchange comes before the look at
        // m_sleeping, and the sleeper's store to it before its look at
        // m_pending: of a signal and a sleeper that cross, one sees the
        // other, and a thread that is awake is never notified.
        if (m_pending.load() || m_pending.exchange(true)) {
            return;
        }
        if (!m_sleeping.load()) {
            return;
        }
        // The lock is only passed through: once it is had, the sleeper is
        // inside its wait, and the notification reaches it. Notified with
        // the lock held, the woken thread would block on it at once and
        // be woken a second time by its release.
        { std::lock_guard<std::mutex> guard(m_lock); }
        m_changed.notify_one();
    }
    // Returns once a signal came after the previous return.
    void Wait()
    {
        if (m_pending.exchange(false)) {
            return;
        }
        std::unique_lock<std::mutex> guard(m_lock);
        m_sleeping.store(true);
        m_changed.wait(guard, [this] { return m_pending.load(); });
        m_sleeping.store(false);
        m_pending.store(false);
    }

private:
    std::atomic<bool> m_pending{false};
    // The thread sleeps, or is about to, on m_changed.
    std::atomic<bool> m_sleeping{false};
    // Only pairs the sleep with the notification: a signal whose pending
    // flag is set after the sleeper looked must reach it asleep.
    std::mutex m_lock;
    std::condition_variable m_changed;
};
