#include "eEventGenerator.h"

#include <vector>

#include "eClock.h"
#include "eEventListener.h"

EEventGenerator::EEventGenerator() = default;

EEventGenerator::~EEventGenerator()
{
    Stop();
}

void EEventGenerator::SetLoopKey(const void* key)
{
    std::lock_guard<std::mutex> guard(m_loopLock);
    if (m_loop == nullptr) {
        m_loopKey = key;
    }
}

EEventLoop& EEventGenerator::Loop()
{
    std::lock_guard<std::mutex> guard(m_loopLock);
    if (m_loop == nullptr) {
        m_loop = EEventLoop::ForKey(m_loopKey);
    }
    return *m_loop;
}

void EEventGenerator::SetTracer(EmProto_ETrace* tracer)
{
    EmProto_EAutoLock guard(m_traceLock);
    m_prefix = "EvtGnrtr";
    m_tracer.store(tracer, std::memory_order_release);
}

void EEventGenerator::Log(const char* text)
{
    if (m_tracer.load(std::memory_order_acquire) == nullptr) {
        return;
    }
    EmProto_EAutoLock guard(m_traceLock);
    if (EmProto_ETrace* tracer = m_tracer.load(std::memory_order_acquire)) {
        tracer->TraceWithPrefix(kEventTraceLevel, m_prefix, text);
    }
}

bool EEventGenerator::Start(int32_t listenersPerDispatcher, int32_t initial, int32_t maximum, int32_t maximumQueued)
{
    if (m_started.load()) {
        return false;
    }
    m_maximumQueued = maximumQueued;
    Log("Starting\n");
    EEventLoop& loop = Loop();
    if (!loop.Join(this, listenersPerDispatcher, initial, maximum)) {
        Log("Start failed: no thread\n");
        return false;
    }
    std::vector<EStateMachineEvent*> held;
    {
        // What was posted meanwhile goes first, in its order; a post that
        // finds the generator started comes after it.
        std::lock_guard<std::mutex> guard(m_heldLock);
        m_held.PopBatch(held, static_cast<std::size_t>(m_held.GetCount()));
        for (EStateMachineEvent* event : held) {
            loop.Post(event);
        }
        m_started = true;
    }
    Log("Started\n");
    return true;
}

template <class Done>
void EEventGenerator::WaitBounded(std::unique_lock<std::mutex>& guard, Done done, const char* what)
{
    const uint64_t start = EmProto_Clock::NowMs();
    while (!done()) {
        if (EmProto_Clock::NowMs() - start >= kStopWaitLimitMs) {
            const std::string line = std::string("Stop: ") + what + ", stopping anyway\n";
            guard.unlock();
            Log(line.c_str());
            guard.lock();
            return;
        }
        EmProto_Clock::Current().WaitFor(m_listenersChanged, guard, kStopCheckIntervalMs);
    }
}

void EEventGenerator::Stop()
{
    Log("Stopping\n");
    if (m_started.load()) {
        // Every listener was sent Destroy; wait until each has finished and
        // been removed, then until the last event posted here is gone. A
        // listener that never finishes must not hold the engine's stop for
        // ever.
        m_stopping = true;
        std::unique_lock<std::mutex> guard(m_listenerLock);
        WaitBounded(
            guard, [this] { return m_listeners.empty() && m_pendingAdds == 0; },
            (std::to_string(m_listeners.size() + m_pendingAdds) + " listener(s) still registered").c_str());
        WaitBounded(
            guard, [this] { return m_inFlight.load() == 0; },
            (std::to_string(m_inFlight.load()) + " event(s) still on their way").c_str());
        guard.unlock();
        {
            std::lock_guard<std::mutex> held(m_heldLock);
            m_started = false;
        }
        m_stopping = false;
        Loop().Leave(this);
    }
    Log("Stopped\n");
}

void EEventGenerator::PostEvent(EStateMachineEvent* event)
{
    if (event == nullptr) {
        return;
    }
    const int p = EEventPriorityQueue::ClampPriority(event->GetQueuePriority());
    if (m_perPriority[p].load() >= m_maximumQueued.load() &&
        event->GetDropPolicy() == EStateMachineEvent::kCanBeDropped) {
        Log("Event queue full, dropping event\n");
        delete event;
        return;
    }
    if (event->GetType() == EStateMachineEvent::kAddListener) {
        // Counted before the loop's thread can see the event, so that the
        // count never drops below what is on its way.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        ++m_pendingAdds;
    }
    ++m_perPriority[p];
    ++m_queued;
    ++m_inFlight;
    event->SetOrigin(this, p);
    if (!m_started.load()) {
        std::unique_lock<std::mutex> guard(m_heldLock);
        if (!m_started.load()) {
            m_held.Push(event);
            return;
        }
    }
    Loop().Post(event);
}

void EEventGenerator::EventTaken(int32_t priority)
{
    --m_perPriority[EEventPriorityQueue::ClampPriority(priority)];
    --m_queued;
}

void EEventGenerator::EventDone()
{
    if (m_inFlight.fetch_sub(1) == 1 && m_stopping.load()) {
        // Under the lock, so that a Stop between its look and its sleep
        // cannot miss it.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        m_listenersChanged.notify_all();
    }
}

void EEventGenerator::ListenerAdded(EEventListener* listener)
{
    Log("AddEventListener called\n");
    {
        // One step from on its way to registered: Stop never sees neither.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        m_listeners.insert(listener);
        if (m_pendingAdds > 0) {
            --m_pendingAdds;
        }
    }
    m_listenersChanged.notify_all();
    Log("AddEventListener finished\n");
}

void EEventGenerator::ForgetPendingAdd()
{
    {
        std::lock_guard<std::mutex> guard(m_listenerLock);
        if (m_pendingAdds > 0) {
            --m_pendingAdds;
        }
    }
    m_listenersChanged.notify_all();
}

void EEventGenerator::ListenerRemoved(EEventListener* listener)
{
    {
        std::lock_guard<std::mutex> guard(m_listenerLock);
        m_listeners.erase(listener);
    }
    m_listenersChanged.notify_all();
}

int EEventGenerator::GetListenerCount()
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    return static_cast<int>(m_listeners.size());
}
