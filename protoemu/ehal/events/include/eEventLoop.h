// EEventLoop: the event loop of one port, shared by the event generators of
// its in-process protocols: one generator thread, one dispatcher pool and
// one timer thread with its wheel for all of them, so the threads of a port
// do not grow with the number of protocols running on it.
//
// Producers on any thread post events (through a generator, or straight
// here for timers); the loop's thread takes them in priority order, across
// every generator of the port, and hands each to a dispatcher of the pool.
// All events of one unique operation id go to the same dispatcher while it
// has work for that id, so one engine object never runs on two threads at
// once and sees its events in order. The pool grows by one dispatcher per
// registered listener (of any generator) up to the largest maximum a
// generator asked for.
//
// The loop's thread wakes once for any number of posts and hands on
// everything queued before it sleeps again, a batch at a time: the events of
// a batch are sorted to their dispatchers and each dispatcher's share is put
// on its queue at once (one queue lock and one wake-up per dispatcher and
// batch). An id no dispatcher serves goes to an idle one; once none is idle,
// to one of those taken from the idle list for this batch (their shares are
// not queued yet), so that a batch of events of many ids wakes as many
// dispatchers as the pool has, not one per id. Only when there is neither
// does the loop wait, with the event in hand, for a dispatcher to become
// idle: what is posted meanwhile stays queued here and counts for the drop
// policy. The loop counts the events it puts on a dispatcher per id, under
// the pool lock; the dispatcher, once a batch of its queue is handled,
// subtracts what it handled of each id and gives back those with nothing
// left on their way (and itself with the last of them), so no id moves to
// another dispatcher while events of it wait on the first.
//
// Listener registration runs on the loop's thread: an AddListener event
// registers its listener with the generator it was posted through, and the
// loop remembers that generator for the removal, which a dispatcher asks
// for when a listener answers false (on whatever event, timers included).
//
// Lock order: join lock, then pool lock, then a dispatcher's queue lock. The
// queue lock, the owner map (loop thread only), a generator's listener lock
// and the trace lock are taken alone. The wait for an idle dispatcher
// releases the pool lock, and queues every share sorted so far before it
// does.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "eEventDispatcher.h"
#include "eEventQueue.h"
#include "eThreadObject.h"
#include "eTimerEventsGenerator.h"
#include "eTrace.h"

class EEventGenerator;
class EEventListener;
class EEventOrigin;

// While one lives on a thread, the events that thread posts to any loop
// are queued at once, in their order, but the loop's thread is woken for
// them only as the hold ends, once per loop: a thread that posts a run of
// events (a receive thread with several datagrams read) hands them on in
// one wake, not with a wake of the loop at the first and a look at each
// after. A hold inside another on the same thread changes nothing. The
// loops posted to must outlive the hold; it is meant to span one short run
// of posts, with no wait inside it for what those events do.
class EEventWakeHold {
public:
    EEventWakeHold();
    ~EEventWakeHold();
    EEventWakeHold(const EEventWakeHold&) = delete;
    EEventWakeHold& operator=(const EEventWakeHold&) = delete;

private:
    friend class EEventLoop;
    bool m_outermost = false;
    std::vector<EEventLoop*> m_loops;  // posted to meanwhile, each once
};

class EEventLoop : private EmProto_EThreadObject {
    friend class EEventWakeHold;  // gives the wakes it held

public:
    static constexpr uint64_t kStopWaitLimitMs = 30000;
    static constexpr uint64_t kStopCheckIntervalMs = 1000;

    // The loop of the port `key` stands for, made on first use and shared
    // until its last holder lets go; a null key gives a loop of its own.
    static std::shared_ptr<EEventLoop> ForKey(const void* key);

    EEventLoop();
    ~EEventLoop() override;

    // The dispatchers a port's pool starts with, whatever its protocols ask.
    static constexpr int32_t kPortInitialDispatchers = 2;

    // A generator starts using the loop: the first one starts the threads
    // (`initial` dispatchers, at least 1, at most kPortInitialDispatchers);
    // later ones raise the pool's maximum to theirs and add dispatchers up
    // to their `initial` within the same bound. False when no thread could
    // be started.
    bool Join(EEventGenerator* generator, int32_t listenersPerDispatcher, int32_t initial, int32_t maximum);
    // The generator stopped using it: the last one stops the loop's thread
    // (which hands on what is still queued), the timer thread and the pool.
    void Leave(EEventGenerator* generator);

    // Ownership of the event passes to the loop. Under an EEventWakeHold of
    // the calling thread the wake waits for the hold's end.
    void Post(EStateMachineEvent* event);
    ETimerEventsGenerator& GetTimerEventsGenerator() { return m_timerEvents; }

    // Called by a dispatcher once a batch of its queue is handled (its
    // m_runs): takes back the ids none of whose events is left on their way
    // to it, forgets them as dead there, and returns the dispatcher to the
    // idle list with the last of its ids. True when it did.
    bool ReportEventHandling(EEventDispatcher& dispatcher);
    // Called by a dispatcher for each pass that found work.
    void CountDispatcherWake() { m_dispatcherWakes.fetch_add(1, std::memory_order_relaxed); }
    // Called by a dispatcher whose listener answered false.
    void ScheduleListenerRemoval(EStateMachineEvent& event);

    // The tracer of the loop's own lines: the latest joined generator's,
    // until it leaves.
    void TraceLine(const std::string& prefix, const char* text)
    {
        if (Tracing()) {
            WriteTraceLine(prefix, text);
        }
    }
    bool TraceEnabled() { return Tracing() && TraceLevelEnabled(); }
    // A tracer is set (read without the lock, so that every line and
    // question costs one load while there is none).
    bool Tracing() const { return m_tracer.load(std::memory_order_acquire) != nullptr; }

    using EmProto_EThreadObject::IsRunning;
    int GetDispatcherCount();
    int GetIdleDispatcherCount();
    // The events sorted by priority and not yet handed on; those still in
    // the inbox are not counted (a generator counts its own posts).
    int GetQueuedEventCount() { return m_queue.GetCount(); }
    // The passes of the pool's dispatchers that found work, since the loop
    // was made: one per wake-up of a dispatcher that handled anything.
    int64_t GetDispatcherWakeCount() const { return m_dispatcherWakes.load(std::memory_order_relaxed); }
    int GetGeneratorCount();

private:
    // The most events the loop's thread takes from its queue at once.
    static constexpr std::size_t kBatch = 256;

    void Run() override;
    void OnExit() override;
    void Signal(bool flag = false) override;
    void WaitForSignal(bool flag = false) override;

    void DispatchQueued(bool evenWhenStopping);
    void DispatchBatch();
    struct BusyId {
        EEventDispatcher* dispatcher = nullptr;
        int32_t onItsWay = 0;  // put on the dispatcher and not yet reported handled
    };
    BusyId& DispatcherFor(uintptr_t id, std::unique_lock<std::mutex>& pool);
    void QueueShares();
    void CountTaken(EStateMachineEvent& event);
    void ReportTaken();
    void AddEventListener(EStateMachineEvent& event);
    void RemoveEventListener(EEventListener* listener);
    void GrowDispatcherPool(int listenerCount, int32_t atLeast);
    EEventDispatcher* NewDispatcher();
    void RemoveAllDispatchers();
    void Log(const char* text)
    {
        if (Tracing()) {
            WriteLogLine(text);
        }
    }
    void WriteLogLine(const char* text);
    void WriteTraceLine(const std::string& prefix, const char* text);
    bool TraceLevelEnabled();
    void SetTracerFrom(EEventGenerator* leaving);

    // The generators using the loop, in the order they joined.
    std::mutex m_joinLock;  // guards m_members and the join/leave sequence
    std::vector<EEventGenerator*> m_members;

    // Registered listener -> the books of the generator that registered
    // it. Only the loop's thread uses it.
    std::unordered_map<EEventListener*, EEventOrigin*> m_owners;

    std::atomic<int32_t> m_listenersPerDispatcher{1};
    std::atomic<int32_t> m_maximumDispatchers{1};

    // The pool. Its condition is notified whenever a dispatcher becomes
    // idle (and when the pool is taken down) while a thread waits on it.
    std::mutex m_poolLock;  // guards the seven fields below and the dispatchers' m_share and m_served
    std::condition_variable_any m_poolChanged;
    int32_t m_poolWaiters = 0;  // threads waiting on m_poolChanged
    std::vector<EEventDispatcher*> m_idle;  // the last to become idle is taken first
    int32_t m_dispatcherCount = 0;
    // Unique operation id -> the dispatcher serving it and its events on
    // their way there.
    std::unordered_map<uintptr_t, BusyId> m_busy;
    // The dispatchers holding a share of the current batch not yet queued;
    // empty whenever the loop's thread does not hold the pool lock.
    std::vector<EEventDispatcher*> m_sharing;
    // Those of them taken from the idle list for it, which new ids join
    // (in turn) once no dispatcher is idle; m_nextFresh is the next turn.
    std::vector<EEventDispatcher*> m_fresh;
    std::size_t m_nextFresh = 0;

    // Posts land in the inbox; the loop's thread moves them to m_queue, which
    // gives them in priority order, before each batch it takes.
    EEventInbox m_inbox;
    std::vector<EStateMachineEvent*> m_arrived;  // only the loop's thread uses it
    EEventPriorityQueue m_queue;
    EEventWakeup m_wakeup;
    std::vector<EStateMachineEvent*> m_batch;   // only the loop's thread uses it
    std::vector<EStateMachineEvent*> m_doomed;  // likewise: deleted after the pool lock is released
    // Events of the current batch taken from the queue and not yet reported
    // to their origin (one run of one origin): reported before any of them
    // is handed on or deleted. Only the loop's thread uses them.
    EEventOrigin* m_takenOrigin = nullptr;
    int m_takenCounts[EStateMachineEvent::kPriorityCount] = {};
    ETimerEventsGenerator m_timerEvents;
    std::atomic<int64_t> m_dispatcherWakes{0};

    // Read without the lock to skip tracing while null.
    std::atomic<EmProto_ETrace*> m_tracer{nullptr};
    EEventGenerator* m_tracerOwner = nullptr;  // guarded by m_traceLock
    EmProto_ELock m_traceLock;                 // guards m_tracerOwner and calls into the tracer
};
