// EEventGenerator: the event loop of one in-process protocol engine.
//
// Producers on any thread post events; the generator's thread takes them in
// priority order and hands each to a dispatcher of its pool. All events of
// one unique operation id go to the same dispatcher while it has work for
// that id, so one engine object never runs on two threads at once and sees
// its events in order. The pool grows by one dispatcher per registration up
// to a maximum. The embedded timer thread turns expired timers into
// TimerExpired events.
//
// A listener is registered by an AddListener event and stays registered
// until its ProcessEvent answers false; the generator then removes and
// deletes it. The owner sends every listener a Destroy event before Stop.
//
// The generator's thread wakes once for any number of posts and hands on
// everything queued before it sleeps again, a batch at a time: the events of
// a batch are sorted to their dispatchers and each dispatcher's share is put
// on its queue at once (one queue lock and one wake-up per dispatcher and
// batch). The pool lock is held from the choice of a dispatcher until its
// share is queued, so a dispatcher never reports its id done while events
// of that id are on their way to it. The tracer is looked at without a lock
// while none is set.
//
// Lock order: pool lock, then a dispatcher's queue lock. The generator's
// queue lock, the listener lock and the trace locks are taken alone. The
// wait for an idle dispatcher releases the pool lock, and queues every
// share sorted so far before it does.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eEventDispatcher.h"
#include "eEventQueue.h"
#include "eTrace.h"
#include "eThreadObject.h"
#include "eTimerEventsGenerator.h"

class EEventListener;

class EEventGenerator : private EmProto_EThreadObject {
public:
    // How long Stop waits for the listeners to finish, and how long the
    // removal of the pool waits for busy dispatchers, in clock-seam ms.
    // Past that the wait is given up with a log line.
    static constexpr uint64_t kStopWaitLimitMs = 30000;
    static constexpr uint64_t kStopCheckIntervalMs = 1000;

    EEventGenerator();
    ~EEventGenerator() override;

    void SetTracer(EmProto_ETrace* tracer);
    // Starts `initial` dispatchers (at least 1), the timer thread and the
    // generator thread. Droppable events of one priority are refused while
    // `maximumQueued` of that priority wait. False when already started.
    bool Start(int32_t listenersPerDispatcher, int32_t initial, int32_t maximum, int32_t maximumQueued);
    // Waits until every listener has finished (bounded), those whose
    // AddListener event is still queued included, then stops the generator
    // thread (which hands on what is still queued), the timer thread and
    // the dispatchers.
    void Stop();
    // Ownership of the event passes to the generator.
    void PostEvent(EStateMachineEvent* event);
    ETimerEventsGenerator& GetTimerEventsGenerator() { return m_timerEvents; }

    // Called by a dispatcher at the end of a pass: gives the id (and the
    // dispatcher) back unless more events of it wait on the dispatcher.
    bool ReportEventHandling(void* uniqueOperationId);
    // Called by a dispatcher whose listener answered false.
    void ScheduleListenerRemoval(EStateMachineEvent& event);

    using EmProto_EThreadObject::IsRunning;
    int GetListenerCount();
    int GetDispatcherCount();
    int GetIdleDispatcherCount();
    int GetQueuedEventCount() { return m_queue.GetCount(); }

private:
    void Run() override;
    void OnExit() override;
    void Signal(bool flag = false) override;
    void WaitForSignal(bool flag = false) override;

    // Hands on what is queued; false when stopping cut the pass short.
    void DispatchQueued(bool evenWhenStopping);
    // Sorts m_batch to the dispatchers and queues each one's share.
    void DispatchBatch();
    // The dispatcher serving the id, else an idle one made to serve it
    // (waiting for one when none is idle). Called with the pool lock held.
    EEventDispatcher* DispatcherFor(uintptr_t id, std::unique_lock<std::mutex>& pool);
    // Queues the shares sorted so far. Called with the pool lock held.
    void QueueShares();
    EEventDispatcher* FindBusy(uintptr_t id);
    void AddEventListener(EEventListener* listener);
    // An AddListener event that will never register its listener.
    void ForgetPendingAdd();
    void RemoveEventListener(EEventListener* listener);
    void GrowDispatcherPool(int listenerCount);
    EEventDispatcher* NewDispatcher();
    void RemoveAllDispatchers();
    void Log(const char* text);
    bool TraceEnabled();

    // Registered listeners by address; the values are always null.
    std::mutex m_listenerLock;                  // guards m_listeners and m_pendingAdds
    std::condition_variable_any m_listenersChanged;
    std::map<uintptr_t, void*> m_listeners;
    // AddListener events posted and not yet handled: a listener on its way
    // in counts as registered for Stop, which must wait for it as well.
    int m_pendingAdds = 0;

    int32_t m_listenersPerDispatcher = 1;
    int32_t m_maximumDispatchers = 1;
    std::atomic<int32_t> m_maximumQueued{200};

    // The pool. Its condition is notified whenever a dispatcher becomes
    // idle (and when the pool is taken down).
    std::mutex m_poolLock;  // guards the five fields below
    std::condition_variable_any m_poolChanged;
    std::vector<EEventDispatcher*> m_idle;  // the last to become idle is taken first
    int32_t m_dispatcherCount = 0;
    // Unique operation id -> dispatcher serving it; never longer than the
    // pool, so a scan beats a tree and allocates nothing per hand-off.
    std::vector<std::pair<uintptr_t, EEventDispatcher*>> m_busy;
    // The dispatchers holding a share of the current batch not yet queued;
    // empty whenever the generator's thread does not hold the pool lock.
    std::vector<EEventDispatcher*> m_sharing;
    // Set by Start, cleared by Stop; only the owner's thread uses it.
    bool m_started = false;

    EEventPriorityQueue m_queue;
    EEventWakeup m_wakeup;
    std::vector<EStateMachineEvent*> m_batch;   // only the generator's thread uses it
    std::vector<EStateMachineEvent*> m_doomed;  // likewise: deleted after the pool lock is released
    ETimerEventsGenerator m_timerEvents;

    // Set before Start; read without the lock to skip tracing while null.
    std::atomic<EmProto_ETrace*> m_tracer{nullptr};
    EmProto_ELock m_traceLock;  // guards m_prefix and calls into the tracer
    std::string m_prefix;
};
