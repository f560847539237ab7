// EEventDispatcher: one thread of an event loop's pool. While it
// serves a unique operation id, every event of that id is put on its queue,
// so the events of one object run one after another on one thread. It may
// serve several ids at once (the loop gives a dispatcher it just took from
// the idle list every new id of the batch it is sorting once no other
// dispatcher is idle); one wake-up of the thread handles everything queued
// by then, in queue order, whichever ids it belongs to.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "eEventQueue.h"
#include "eTrace.h"
#include "eThreadObject.h"

// The level of every line of the event machinery.
inline constexpr int kEventTraceLevel = kTraceLowDebug;

class EEventLoop;

// Work an event's handling leaves for the end of its dispatcher's batch,
// done there on the dispatcher's thread: e.g. one wake of another thread for
// everything the batch's events queued for it, instead of one per event.
class EEventBatchEnd {
public:
    virtual ~EEventBatchEnd() = default;
    virtual void BatchEnded() = 0;
};

// On a dispatcher's thread while it handles a batch: `hook` runs once on
// this thread as the batch ends (however often it was deferred meanwhile),
// and in any case before the events of the batch so far are reported done
// to their generator, so that what the hook touches outlives it as long as
// the generator's owner stops the generator first. False on any other thread
// (nothing is kept; the caller does the work itself).
bool EEventDeferToBatchEnd(EEventBatchEnd* hook);

class EEventDispatcher : public EmProto_EThreadObject {
public:
    explicit EEventDispatcher(EmProto_ETrace* tracer);
    ~EEventDispatcher() override;

    // The loop whose pool it belongs to; its lines then go to the loop's
    // tracer, which changes as the port's protocols come and go.
    void SetLoop(EEventLoop* loop) { m_loop = loop; }
    // Queues the event (ownership passes) and signals the thread; a stopping
    // dispatcher deletes it instead.
    void Put(EStateMachineEvent* event);
    // The same for every event of the vector, in its order, under one hold
    // of the queue lock and with one signal; the vector is left empty.
    void PutBatch(std::vector<EStateMachineEvent*>& events);
    bool HasPendingEvents() { return m_queue.HasEvents(); }
    int GetHandledEvents() const { return m_handled.load(); }

    void Signal(bool flag = false) override;
    void WaitForSignal(bool flag = false) override;

protected:
    void Run() override;
    void OnExit() override;

private:
    void Dispatch();
    bool IsDead(uintptr_t id) const;
    void Log(const char* text);
    bool TraceEnabled();
    // No tracer: no line of it would be written.
    bool Quiet();

    friend class EEventLoop;

    EEventLoop* m_loop = nullptr;  // set before the thread starts
    // The share of the loop's current batch, and the number of ids the
    // dispatcher serves; guarded by the loop's pool lock.
    std::vector<EStateMachineEvent*> m_share;
    int32_t m_served = 0;
    EEventPriorityQueue m_queue;
    EEventWakeup m_wakeup;
    std::vector<EStateMachineEvent*> m_batch;  // only the dispatcher's thread uses it
    // The events of the current batch per id, in runs of one id, as the
    // loop is told of them once the batch is done. Only the dispatcher's
    // thread uses it (and the loop, called by that thread).
    std::vector<std::pair<uintptr_t, int32_t>> m_runs;
    // The ids a ProcessEvent answered false for: their events still on
    // their way here are dropped until the loop takes the id back (once
    // the last of them is handled). Used like m_runs.
    std::vector<uintptr_t> m_dead;
    EmProto_ELock m_traceLock;  // guards calls into the tracer
    EmProto_ETrace* const m_tracer;
    std::string m_prefix;
    std::atomic<int> m_handled{0};
};
