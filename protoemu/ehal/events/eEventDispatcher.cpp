#include "eEventDispatcher.h"

#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eEventLoop.h"

namespace {

std::atomic<int> g_dispatcherNumber{0};

std::string NextDispatcherName()
{
    return "Dsptch" + std::to_string(g_dispatcherNumber.fetch_add(1));
}

// The batch end's work of this thread's dispatcher, while it handles a batch.
struct BatchEndHooks {
    bool inBatch = false;
    std::vector<EEventBatchEnd*> hooks;
};
thread_local BatchEndHooks t_batchEnd;

void RunBatchEndHooks()
{
    // A hook may defer again while it runs: it then runs once more.
    while (!t_batchEnd.hooks.empty()) {
        std::vector<EEventBatchEnd*> hooks;
        hooks.swap(t_batchEnd.hooks);
        for (EEventBatchEnd* hook : hooks) {
            hook->BatchEnded();
        }
    }
}

// Marks the thread as handling a batch for the scope's life; the hooks
// left run as it ends.
class BatchScope {
public:
    BatchScope() : m_outer(t_batchEnd.inBatch) { t_batchEnd.inBatch = true; }
    ~BatchScope()
    {
        RunBatchEndHooks();
        t_batchEnd.inBatch = m_outer;
    }
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    bool m_outer;
};

}  // namespace

bool EEventDeferToBatchEnd(EEventBatchEnd* hook)
{
    if (!t_batchEnd.inBatch || hook == nullptr) {
        return false;
    }
    for (EEventBatchEnd* h : t_batchEnd.hooks) {
        if (h == hook) {
            return true;
        }
    }
    t_batchEnd.hooks.push_back(hook);
    return true;
}

EEventDispatcher::EEventDispatcher(EmProto_ETrace* tracer)
    : EmProto_EThreadObject(NextDispatcherName()), m_tracer(tracer)
{
    m_prefix = GetName();
    m_runs.reserve(256);
}

EEventDispatcher::~EEventDispatcher()
{
    Stop();
}

void EEventDispatcher::Log(const char* text)
{
    if (m_loop != nullptr) {
        m_loop->TraceLine(m_prefix, text);
        return;
    }
    if (m_tracer == nullptr) {
        return;
    }
    EmProto_EAutoLock guard(m_traceLock);
    m_tracer->TraceWithPrefix(kEventTraceLevel, m_prefix, text);
}

bool EEventDispatcher::TraceEnabled()
{
    if (m_loop != nullptr) {
        return m_loop->TraceEnabled();
    }
    if (m_tracer == nullptr) {
        return false;
    }
    EmProto_EAutoLock guard(m_traceLock);
    return m_tracer->IsLevelEnabled(kEventTraceLevel);
}

bool EEventDispatcher::Quiet()
{
    return m_loop != nullptr ? !m_loop->Tracing() : m_tracer == nullptr;
}

void EEventDispatcher::Signal(bool)
{
    m_wakeup.Signal();
}

void EEventDispatcher::WaitForSignal(bool)
{
    m_wakeup.Wait();
}

void EEventDispatcher::Put(EStateMachineEvent* event)
{
    if (TraceEnabled()) {
        Log(("Event put called. " + event->ToString() + "\n").c_str());
    }
    if (IsStopping()) {
        delete event;
        Log("Put aborted\n");
    } else {
        m_queue.Push(event);
        Signal();
        Log("Event put OK\n");
    }
    Log("Event put finished\n");
}

void EEventDispatcher::PutBatch(std::vector<EStateMachineEvent*>& events)
{
    if (events.empty()) {
        return;
    }
    // One look at the tracer's level for the share: it takes the tracer's
    // lock, which every thread of the pool takes for its lines.
    const bool trace = TraceEnabled();
    if (trace) {
        for (EStateMachineEvent* event : events) {
            Log(("Event put called. " + event->ToString() + "\n").c_str());
        }
    }
    if (IsStopping()) {
        for (EStateMachineEvent* event : events) {
            delete event;
            if (trace) {
                Log("Put aborted\n");
                Log("Event put finished\n");
            }
        }
    } else {
        m_queue.PushBatch(events.data(), events.size());
        Signal();
        if (trace) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                Log("Event put OK\n");
                Log("Event put finished\n");
            }
        }
    }
    events.clear();
}

void EEventDispatcher::Run()
{
    if (!IsStopping() && m_queue.HasEvents()) {
        Dispatch();
    }
}

void EEventDispatcher::OnExit()
{
    Log("Stop cleanup called\n");
    while (m_queue.HasEvents()) {
        Dispatch();
    }
    m_dead.clear();
    Log("Stop cleanup finished\n");
}

bool EEventDispatcher::IsDead(uintptr_t id) const
{
    for (uintptr_t dead : m_dead) {
        if (dead == id) {
            return true;
        }
    }
    return false;
}

void EEventDispatcher::Dispatch()
{
    constexpr std::size_t kBatch = 256;
    // Deleted events not yet reported to their origin: reported at once
    // after the last of a run of one origin, before an event of another one
    // runs and before the dispatcher reports its ids' events handled.
    EEventOrigin* doneOrigin = nullptr;
    int done = 0;
    const BatchScope batchScope;
    const auto reportDone = [&doneOrigin, &done] {
        // The batch end's work first: once the events are reported done,
        // their generator's owner may go.
        RunBatchEndHooks();
        if (doneOrigin != nullptr) {
            doneOrigin->EventsDone(done);
            doneOrigin = nullptr;
            done = 0;
        }
    };
    // Likewise the token references of deleted events of one listener in
    // a row, given back at once.
    EListenerToken* heldToken = nullptr;
    int32_t held = 0;
    const auto releaseHeld = [&heldToken, &held] {
        if (heldToken != nullptr) {
            heldToken->Release(held);
        }
        heldToken = nullptr;
        held = 0;
    };
    bool counted = false;
    while (m_queue.HasEvents()) {
        m_batch.clear();
        m_queue.PopBatch(m_batch, kBatch);
        if (!counted && !m_batch.empty()) {
            if (m_loop != nullptr) {
                m_loop->CountDispatcherWake();
            }
            counted = true;
        }
        // One look per batch at whether any line is written: no tracer, or
        // one whose level leaves them out (the look at the level takes the
        // tracer's lock, which the loop and every dispatcher take).
        const bool quiet = Quiet() || !TraceEnabled();
        m_runs.clear();
        for (EStateMachineEvent* event : m_batch) {
            const uintptr_t id = reinterpret_cast<uintptr_t>(event->GetUniqueOperationId());
            if (m_runs.empty() || m_runs.back().first != id) {
                m_runs.emplace_back(id, 0);
            }
            ++m_runs.back().second;
            if (event->GetOrigin() != doneOrigin) {
                releaseHeld();
                reportDone();
            }
            if (!quiet) {
                Log(("Event dispatching. Cmnd: " + std::to_string(event->GetType()) + "\n").c_str());
            }

            if (event->IsCancelled() || !event->IsListenerAlive()) {
                // Cancelled, or its listener finished: dropped without a word.
                // This also drops the rest of a listener's events after it
                // answered false, as its token is then invalid.
            } else if (!m_dead.empty() && IsDead(id)) {
                // Another listener of the id answered false here: the id's
                // events on their way here go with it, the other ids' do not.
                if (!quiet) {
                    Log("Listener is dead - event dropped\n");
                }
            } else {
                // Delivered at most once, also when the timer's owner holds
                // the flag.
                if (EEventIsValidObject* v = event->GetValidity()) {
                    v->Set(0);
                }
                if (!quiet) {
                    Log("Calling listener\n");
                }
                const bool more = event->GetListener()->ProcessEvent(*event);
                if (!more) {
                    event->GetToken()->Invalidate();
                    if (m_loop != nullptr) {
                        m_loop->ScheduleListenerRemoval(*event);
                    }
                    m_dead.push_back(id);
                }
                // Only this thread writes the count: no locked instruction.
                const int handled = m_handled.load(std::memory_order_relaxed) + 1;
                m_handled.store(handled, std::memory_order_relaxed);
                if (!quiet) {
                    Log("Listener returned\n");
                    Log(("Handled: " + std::to_string(handled) + " Events\n").c_str());
                }
            }
            EEventOrigin* origin = event->DetachOrigin();
            EListenerToken* token = event->DetachToken();
            delete event;
            if (token != nullptr) {
                if (token != heldToken) {
                    releaseHeld();
                    heldToken = token;
                }
                ++held;
            }
            if (origin != nullptr) {
                doneOrigin = origin;
                ++done;
            }
        }
        m_batch.clear();
        // The references go before the events are reported done: once they
        // are, the listener's owner may go.
        releaseHeld();
        reportDone();
        // The ids whose last event on its way here was in this batch go back
        // to the loop (and the dispatcher with the last of them).
        if (m_loop != nullptr) {
            if (!quiet) {
                Log("Reporting as non-busy\n");
            }
            m_loop->ReportEventHandling(*this);
        }
        m_runs.clear();
    }
}
