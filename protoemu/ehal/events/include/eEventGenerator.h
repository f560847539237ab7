// EEventGenerator: the event interface of one in-process protocol engine.
//
// Producers on any thread post events; they run on the event loop the
// generator joins at Start: its port's (SetLoopKey), shared with the other
// protocols of the port, or one of its own. What a handler relies on is the
// generator's own: all events of one unique operation id are handled one at
// a time and in order, priorities hold (across every generator of the
// loop), droppable events of one priority are refused while `maximumQueued`
// of that priority posted here wait, and Stop waits for its own listeners
// and its own events only, leaving the loop running for the others.
//
// A listener is registered by an AddListener event and stays registered
// until its ProcessEvent answers false; the loop then removes and deletes
// it. The owner sends every listener a Destroy event before Stop.
//
// Events posted before Start (or after Stop) wait here and reach the loop
// at the next Start; those still waiting go with the generator.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "eEventLoop.h"
#include "eEventQueue.h"
#include "eTimerEventsGenerator.h"
#include "eTrace.h"

class EEventListener;

// What a generator keeps of its listeners and events, as the loop and the
// events themselves report to it. Kept apart from the generator so that a
// Stop that gave up waiting can leave it behind for the stragglers (never
// freed) instead of leaving them a dangling generator.
class EEventOrigin {
public:
    // Called by the loop's thread.
    void ListenerAdded(EEventListener* listener);
    void ListenerRemoved(EEventListener* listener);
    void ForgetPendingAdd();
    // Called by an event posted through the generator when the loop takes
    // it from its queue, and when it is deleted.
    void EventTaken(int32_t priority) { EventsTaken(priority, 1); }
    void EventDone() { EventsDone(1); }
    // The same for `n` events at once.
    void EventsTaken(int32_t priority, int n);
    void EventsDone(int n);

    std::mutex lock;  // guards listeners and pendingAdds
    std::condition_variable_any changed;
    std::unordered_set<EEventListener*> listeners;
    // AddListener events posted and not yet handled: a listener on its way
    // in counts as registered for Stop, which must wait for it as well.
    int pendingAdds = 0;
    // A Stop waits: the event that brings inFlight to 0 notifies.
    std::atomic<bool> stopping{false};
    // Events posted and not yet taken by the loop, per priority; and those
    // not yet deleted.
    std::atomic<int> perPriority[EStateMachineEvent::kPriorityCount] = {};
    std::atomic<int> inFlight{0};

    // Events posted and not yet taken by the loop, in all.
    int Queued() const
    {
        int n = 0;
        for (const std::atomic<int>& count : perPriority) {
            n += count.load();
        }
        return n;
    }
};

class EEventGenerator {
public:
    // How long Stop waits for the listeners and the events to finish, in
    // clock-seam ms. Past that the wait is given up with a log line.
    static constexpr uint64_t kStopWaitLimitMs = EEventLoop::kStopWaitLimitMs;
    static constexpr uint64_t kStopCheckIntervalMs = EEventLoop::kStopCheckIntervalMs;

    EEventGenerator();
    ~EEventGenerator();
    EEventGenerator(const EEventGenerator&) = delete;
    EEventGenerator& operator=(const EEventGenerator&) = delete;

    // The port whose loop this generator shares (any address standing for
    // it; null: a loop of its own). Set before Start; a loop of its own
    // made before (by a look at the timers) is then given up unless it
    // holds a timer, in which case the generator keeps it.
    void SetLoopKey(const void* key);
    void SetTracer(EmProto_ETrace* tracer);
    // Joins the loop (starting its threads when it is the first) and hands
    // on what was posted meanwhile. False when already started.
    bool Start(int32_t listenersPerDispatcher, int32_t initial, int32_t maximum, int32_t maximumQueued);
    // Waits until every listener has finished (bounded), those whose
    // AddListener event is still queued included, and until every event
    // posted here is gone; then leaves the loop.
    void Stop();
    // Ownership of the event passes to the generator.
    void PostEvent(EStateMachineEvent* event);
    // The loop's timer thread and wheel, shared with the port's other
    // protocols.
    ETimerEventsGenerator& GetTimerEventsGenerator() { return Loop().GetTimerEventsGenerator(); }
    EEventLoop& Loop();

    bool IsRunning() { return m_started.load(); }
    int GetListenerCount();
    int GetDispatcherCount() { return Loop().GetDispatcherCount(); }
    int GetIdleDispatcherCount() { return Loop().GetIdleDispatcherCount(); }
    // Wake-ups of the loop's dispatchers that handled anything, since the
    // loop was made (the port's other protocols' included).
    int64_t GetDispatcherWakeCount() { return Loop().GetDispatcherWakeCount(); }
    // Events posted here that the loop has not taken from its queue yet.
    int GetQueuedEventCount() { return m_books->Queued(); }
    // Events posted here and not yet deleted; a dispatcher reports a run of deleted ones at once.
    int GetInFlightEventCount() { return m_books->inFlight.load(); }
    EmProto_ETrace* GetTracer() const { return m_tracer.load(std::memory_order_acquire); }

private:
    void Log(const char* text);
    // Waits (bounded) until `done` holds; `what` names it in the log line.
    // False when it gave up.
    template <class Done>
    bool WaitBounded(std::unique_lock<std::mutex>& guard, Done done, const char* what);

    const void* m_loopKey = nullptr;
    std::shared_ptr<EEventLoop> m_loop;  // made on first use, kept until destruction
    std::mutex m_loopLock;               // guards the making of m_loop
    // m_loop's object once made, read by posts without the lock.
    std::atomic<EEventLoop*> m_loopPtr{nullptr};

    // Replaced (the old one left to the stragglers) only by a Stop that
    // gave up waiting, on the owner's thread.
    std::shared_ptr<EEventOrigin> m_books = std::make_shared<EEventOrigin>();

    std::atomic<int32_t> m_maximumQueued{200};
    // Set by Start, cleared by Stop; Start and Stop are the owner's.
    std::atomic<bool> m_started{false};

    std::atomic<EmProto_ETrace*> m_tracer{nullptr};
    EmProto_ELock m_traceLock;  // guards m_prefix and calls into the tracer
    std::string m_prefix;

    // Posts made while not started; last, so that the events it deletes
    // with the generator find the books alive.
    std::mutex m_heldLock;  // guards m_held and every change of m_started
    EEventPriorityQueue m_held;
};
