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
    if (m_started.load()) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_loopLock);
    // A loop made early (a question about its wheel before Start) is given
    // up for the port's as long as nothing depends on it: it is this
    // generator's alone, idle, and holds no timer.
    if (m_loop != nullptr && key != m_loopKey && m_loopKey == nullptr && m_loop.use_count() == 1 &&
        !m_loop->IsRunning() && m_loop->GetTimerEventsGenerator().GetPendingTimerCount() == 0) {
        m_loopPtr.store(nullptr, std::memory_order_release);
        m_loop.reset();
    }
    if (m_loop == nullptr) {
        m_loopKey = key;
    }
}

EEventLoop& EEventGenerator::Loop()
{
    std::lock_guard<std::mutex> guard(m_loopLock);
    if (m_loop == nullptr) {
        m_loop = EEventLoop::ForKey(m_loopKey);
        m_loopPtr.store(m_loop.get(), std::memory_order_release);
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
bool EEventGenerator::WaitBounded(std::unique_lock<std::mutex>& guard, Done done, const char* what)
{
    const uint64_t start = EmProto_Clock::NowMs();
    while (!done()) {
        if (EmProto_Clock::NowMs() - start >= kStopWaitLimitMs) {
            const std::string line = std::string("Stop: ") + what + ", stopping anyway\n";
            guard.unlock();
            Log(line.c_str());
            guard.lock();
            return false;
        }
        EmProto_Clock::Current().WaitFor(m_books->changed, guard, kStopCheckIntervalMs);
    }
    return true;
}

void EEventGenerator::Stop()
{
    Log("Stopping\n");
    if (m_started.load()) {
        // Every listener was sent Destroy; wait until each has finished and
        // been removed, then until the last event posted here is gone. A
        // listener that never finishes must not hold the engine's stop for
        // ever.
        EEventOrigin& books = *m_books;
        books.stopping = true;
        std::unique_lock<std::mutex> guard(books.lock);
        bool finished = WaitBounded(
            guard, [&books] { return books.listeners.empty() && books.pendingAdds == 0; },
            (std::to_string(books.listeners.size() + books.pendingAdds) + " listener(s) still registered").c_str());
        finished = WaitBounded(
                       guard, [&books] { return books.inFlight.load() == 0; },
                       (std::to_string(books.inFlight.load()) + " event(s) still on their way").c_str()) &&
                   finished;
        guard.unlock();
        {
            std::lock_guard<std::mutex> held(m_heldLock);
            m_started = false;
        }
        books.stopping = false;
        if (!finished) {
            // What is still registered or on its way reports to these books
            // later: they stay, never freed, and the generator starts anew.
            static auto* abandoned = new std::vector<std::shared_ptr<EEventOrigin>>;
            static std::mutex* abandonedLock = new std::mutex;
            std::lock_guard<std::mutex> keep(*abandonedLock);
            abandoned->push_back(std::move(m_books));
            m_books = std::make_shared<EEventOrigin>();
        }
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
    if (m_books->perPriority[p].load() >= m_maximumQueued.load() &&
        event->GetDropPolicy() == EStateMachineEvent::kCanBeDropped) {
        Log("Event queue full, dropping event\n");
        delete event;
        return;
    }
    EEventOrigin& books = *m_books;
    if (event->GetType() == EStateMachineEvent::kAddListener) {
        // Counted before the loop's thread can see the event, so that the
        // count never drops below what is on its way.
        std::lock_guard<std::mutex> guard(books.lock);
        ++books.pendingAdds;
    }
    ++books.perPriority[p];
    ++books.inFlight;
    event->SetOrigin(&books, p);
    if (!m_started.load()) {
        std::unique_lock<std::mutex> guard(m_heldLock);
        if (!m_started.load()) {
            m_held.Push(event);
            return;
        }
    }
    EEventLoop* loop = m_loopPtr.load(std::memory_order_acquire);
    (loop != nullptr ? *loop : Loop()).Post(event);
}

void EEventOrigin::EventsTaken(int32_t priority, int n)
{
    perPriority[EEventPriorityQueue::ClampPriority(priority)] -= n;
}

void EEventOrigin::EventsDone(int n)
{
    if (inFlight.fetch_sub(n) == n && stopping.load()) {
        // Under the lock, so that a Stop between its look and its sleep
        // cannot miss it.
        std::lock_guard<std::mutex> guard(lock);
        changed.notify_all();
    }
}

void EEventOrigin::ListenerAdded(EEventListener* listener)
{
    {
        // One step from on its way to registered: Stop never sees neither.
        std::lock_guard<std::mutex> guard(lock);
        listeners.insert(listener);
        if (pendingAdds > 0) {
            --pendingAdds;
        }
    }
    changed.notify_all();
}

void EEventOrigin::ForgetPendingAdd()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (pendingAdds > 0) {
            --pendingAdds;
        }
    }
    changed.notify_all();
}

void EEventOrigin::ListenerRemoved(EEventListener* listener)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        listeners.erase(listener);
    }
    changed.notify_all();
}

int EEventGenerator::GetListenerCount()
{
    std::lock_guard<std::mutex> guard(m_books->lock);
    return static_cast<int>(m_books->listeners.size());
}
