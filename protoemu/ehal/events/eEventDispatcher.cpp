#include "eEventDispatcher.h"

#include "eEventGenerator.h"
#include "eEventListener.h"

namespace {

std::atomic<int> g_dispatcherNumber{0};

std::string NextDispatcherName()
{
    return "Dsptch" + std::to_string(g_dispatcherNumber.fetch_add(1));
}

}  // namespace

EEventDispatcher::EEventDispatcher(EmProto_ETrace* tracer)
    : EmProto_EThreadObject(NextDispatcherName()), m_tracer(tracer)
{
    m_prefix = GetName();
}

EEventDispatcher::~EEventDispatcher()
{
    Stop();
}

void EEventDispatcher::Log(const char* text)
{
    EmProto_EAutoLock guard(m_traceLock);
    if (m_tracer != nullptr) {
        m_tracer->TraceWithPrefix(kEventTraceLevel, m_prefix, text);
    }
}

bool EEventDispatcher::TraceEnabled()
{
    EmProto_EAutoLock guard(m_traceLock);
    return m_tracer != nullptr && m_tracer->IsLevelEnabled(kEventTraceLevel);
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
    m_listenerAlive = true;
    Log("Stop cleanup finished\n");
}

void EEventDispatcher::Dispatch()
{
    void* lastId = nullptr;
    bool handledAny = false;
    bool first = true;
    while (m_queue.HasEvents()) {
        EStateMachineEvent* event = m_queue.Pop();
        if (event == nullptr) {
            break;
        }
        // Each Put posted one signal; the loop consumed the first one.
        if (!first) {
            WaitForSignal();
        }
        first = false;
        lastId = event->GetUniqueOperationId();
        handledAny = true;
        if (TraceEnabled()) {
            Log(("Event dispatching. Cmnd: " + std::to_string(event->GetType()) + "\n").c_str());
        }

        if (event->IsCancelled() || !event->IsListenerAlive()) {
            // Cancelled, or its listener finished: dropped without a word.
        } else if (!m_listenerAlive) {
            Log("Listener is dead - event dropped\n");
        } else {
            // Delivered at most once, also when the timer's owner holds the
            // flag.
            if (EEventIsValidObject* v = event->GetValidity()) {
                v->Set(0);
            }
            Log("Calling listener\n");
            const bool more = event->GetListener()->ProcessEvent(*event);
            m_listenerAlive = more;
            if (!more) {
                event->GetToken()->Invalidate();
                if (m_generator != nullptr) {
                    m_generator->ScheduleListenerRemoval(*event);
                }
                m_queue.Clear();
            }
            const int handled = ++m_handled;
            Log("Listener returned\n");
            if (TraceEnabled()) {
                Log(("Handled: " + std::to_string(handled) + " Events\n").c_str());
            }
        }
        delete event;
    }
    Log("Reporting as non-busy\n");
    // A null id is reported like any other: a dispatcher that never gave its
    // id back would never return to the idle list.
    if (handledAny && m_generator != nullptr && m_generator->ReportEventHandling(lastId)) {
        m_listenerAlive = true;
    }
}
