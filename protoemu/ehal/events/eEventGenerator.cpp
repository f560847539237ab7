#include "eEventGenerator.h"

#include <algorithm>
#include <vector>

#include "eClock.h"
#include "eEventListener.h"

namespace {

uintptr_t Key(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

EEventGenerator::EEventGenerator() : EmProto_EThreadObject("EventGenerator") {}

EEventGenerator::~EEventGenerator()
{
    Stop();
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

bool EEventGenerator::TraceEnabled()
{
    if (m_tracer.load(std::memory_order_acquire) == nullptr) {
        return false;
    }
    EmProto_EAutoLock guard(m_traceLock);
    EmProto_ETrace* tracer = m_tracer.load(std::memory_order_acquire);
    return tracer != nullptr && tracer->IsLevelEnabled(kEventTraceLevel);
}

EEventDispatcher* EEventGenerator::NewDispatcher()
{
    EEventDispatcher* d = new EEventDispatcher(m_tracer.load(std::memory_order_acquire));
    d->SetGenerator(this);
    if (!d->Start()) {
        // A dispatcher without a thread would swallow the events of its id.
        delete d;
        return nullptr;
    }
    return d;
}

bool EEventGenerator::Start(int32_t listenersPerDispatcher, int32_t initial, int32_t maximum,
                            int32_t maximumQueued)
{
    if (m_started) {
        return false;
    }
    // Without a dispatcher the pool never grows and the first event would
    // wait for ever.
    if (initial < 1) {
        initial = 1;
    }
    m_listenersPerDispatcher = listenersPerDispatcher;
    m_maximumDispatchers = maximum < initial ? initial : maximum;
    m_maximumQueued = maximumQueued;
    Log("Starting\n");
    m_started = true;
    int32_t started = 0;
    {
        std::lock_guard<std::mutex> pool(m_poolLock);
        m_busy.reserve(static_cast<std::size_t>(m_maximumDispatchers));
        m_idle.reserve(static_cast<std::size_t>(m_maximumDispatchers));
        m_sharing.reserve(static_cast<std::size_t>(m_maximumDispatchers));
        m_dispatcherCount = 0;
        for (int32_t i = 0; i < initial; ++i) {
            if (EEventDispatcher* d = NewDispatcher()) {
                m_idle.push_back(d);
                ++m_dispatcherCount;
            }
        }
        started = m_dispatcherCount;
    }
    m_timerEvents.SetGenerator(this);
    if (started == 0 || !m_timerEvents.Start() || !EmProto_EThreadObject::Start()) {
        Log("Start failed: no thread\n");
        Stop();
        return false;
    }
    Log("Started\n");
    return true;
}

void EEventGenerator::Stop()
{
    Log("Stopping\n");
    if (IsRunning()) {
        // Every listener was sent Destroy; wait until each has finished and
        // been removed. A listener that never finishes must not hold the
        // engine's stop for ever.
        const uint64_t start = EmProto_Clock::NowMs();
        std::unique_lock<std::mutex> guard(m_listenerLock);
        while (!m_listeners.empty() || m_pendingAdds > 0) {
            if (EmProto_Clock::NowMs() - start >= kStopWaitLimitMs) {
                const std::string line = "Stop: " + std::to_string(m_listeners.size() + m_pendingAdds) +
                                         " listener(s) still registered, stopping anyway\n";
                guard.unlock();
                Log(line.c_str());
                guard.lock();
                break;
            }
            EmProto_Clock::Current().WaitFor(m_listenersChanged, guard, kStopCheckIntervalMs);
        }
        guard.unlock();
        EmProto_EThreadObject::Stop();
    }
    if (m_started) {
        m_timerEvents.Stop();
        RemoveAllDispatchers();
        m_started = false;
    }
    Log("Stopped\n");
}

void EEventGenerator::RemoveAllDispatchers()
{
    Log("RemoveAllDispatchers call\n");
    std::vector<EEventDispatcher*> all;
    {
        const uint64_t start = EmProto_Clock::NowMs();
        std::unique_lock<std::mutex> pool(m_poolLock);
        while (static_cast<int32_t>(m_idle.size()) < m_dispatcherCount) {
            if (EmProto_Clock::NowMs() - start >= kStopWaitLimitMs) {
                const std::string line = "RemoveAllDispatchers: " +
                                         std::to_string(m_dispatcherCount - static_cast<int32_t>(m_idle.size())) +
                                         " dispatcher(s) still busy\n";
                pool.unlock();
                Log(line.c_str());
                pool.lock();
                break;
            }
            EmProto_Clock::Current().WaitFor(m_poolChanged, pool, kStopCheckIntervalMs);
        }
        all.assign(m_idle.begin(), m_idle.end());
        for (const auto& [id, d] : m_busy) {
            (void)id;
            if (std::find(all.begin(), all.end(), d) == all.end()) {
                all.push_back(d);
            }
        }
        m_idle.clear();
        m_busy.clear();
    }
    // Stopped without the pool lock: a dispatcher still finishing its pass
    // reports to ReportEventHandling, which takes that lock.
    for (EEventDispatcher* d : all) {
        d->Stop();
        delete d;
    }
    Log("RemoveAllDispatchers finished\n");
}

void EEventGenerator::PostEvent(EStateMachineEvent* event)
{
    if (event == nullptr) {
        return;
    }
    const int n = m_queue.Size(event->GetQueuePriority());
    if (n >= m_maximumQueued.load() && event->GetDropPolicy() == EStateMachineEvent::kCanBeDropped) {
        Log("Event queue full, dropping event\n");
        delete event;
        return;
    }
    if (event->GetType() == EStateMachineEvent::kAddListener) {
        // Counted before the generator thread can see the event, so that
        // the count never drops below what is on its way.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        ++m_pendingAdds;
    }
    m_queue.Push(event);
    Signal();
}

void EEventGenerator::Signal(bool)
{
    m_wakeup.Signal();
}

void EEventGenerator::WaitForSignal(bool)
{
    m_wakeup.Wait();
}

void EEventGenerator::Run()
{
    DispatchQueued(false);
}

void EEventGenerator::OnExit()
{
    Log("Stop cleanup called\n");
    DispatchQueued(true);
    Log("Stop cleanup finished\n");
}

void EEventGenerator::DispatchQueued(bool evenWhenStopping)
{
    // Taken in bounded batches so that an urgent event posted meanwhile
    // waits behind at most one batch, not behind everything queued.
    constexpr std::size_t kBatch = 256;
    while (m_queue.HasEvents()) {
        if (!evenWhenStopping && IsStopping()) {
            return;
        }
        m_batch.clear();
        m_queue.PopBatch(m_batch, kBatch);
        DispatchBatch();
        m_batch.clear();
    }
}

EEventDispatcher* EEventGenerator::FindBusy(uintptr_t id)
{
    for (const auto& [busyId, dispatcher] : m_busy) {
        if (busyId == id) {
            return dispatcher;
        }
    }
    return nullptr;
}

void EEventGenerator::QueueShares()
{
    for (EEventDispatcher* d : m_sharing) {
        d->PutBatch(d->m_share);
    }
    m_sharing.clear();
}

EEventDispatcher* EEventGenerator::DispatcherFor(uintptr_t id, std::unique_lock<std::mutex>& pool)
{
    if (EEventDispatcher* busy = FindBusy(id)) {
        return busy;
    }
    while (m_idle.empty()) {
        // The busy dispatchers must see what is sorted to them, or none of
        // them could ever finish and become idle.
        QueueShares();
        m_poolChanged.wait(pool);
    }
    EEventDispatcher* d = m_idle.back();
    m_idle.pop_back();
    m_busy.emplace_back(id, d);
    return d;
}

void EEventGenerator::DispatchBatch()
{
    const bool trace = TraceEnabled();
    std::unique_lock<std::mutex> pool(m_poolLock, std::defer_lock);
    // The last id's dispatcher: consecutive events of one object skip the
    // busy scan. It stays right while the pool lock is held; a wait for an
    // idle dispatcher only ever happens for another id, after which the
    // cache holds the new one.
    uintptr_t lastId = 0;
    EEventDispatcher* last = nullptr;
    for (EStateMachineEvent* event : m_batch) {
        if (trace) {
            Log(("Event dispatching: " + event->ToString() + "\n").c_str());
        }
        const uint16_t type = event->GetType();
        if (event->IsCancelled()) {
            // A cancelled timer: dropped without a word.
            if (type == EStateMachineEvent::kAddListener) {
                ForgetPendingAdd();
            }
            m_doomed.push_back(event);
        } else if (type == EStateMachineEvent::kAddListener || type == EStateMachineEvent::kRemoveListener) {
            // Everything before it in the batch reaches its dispatcher first,
            // as when events were handed on one by one.
            if (pool.owns_lock()) {
                QueueShares();
                pool.unlock();
                last = nullptr;
            }
            if (type == EStateMachineEvent::kAddListener) {
                AddEventListener(event->GetListener());
            } else {
                RemoveEventListener(event->GetListener());
            }
            m_doomed.push_back(event);
        } else if (!event->IsListenerAlive()) {
            m_doomed.push_back(event);
        } else {
            const uintptr_t id = Key(event->GetUniqueOperationId());
            if (!pool.owns_lock()) {
                pool.lock();
                last = nullptr;
            }
            if (last == nullptr || id != lastId) {
                last = DispatcherFor(id, pool);
                lastId = id;
            }
            if (last->m_share.empty()) {
                m_sharing.push_back(last);
            }
            last->m_share.push_back(event);
        }
        Log("Event dispatched.\n");
    }
    if (pool.owns_lock()) {
        QueueShares();
        pool.unlock();
    }
    // Outside the pool lock: an event's destructor frees payloads and
    // validity flags, engine code that must not run under it.
    for (EStateMachineEvent* event : m_doomed) {
        delete event;
    }
    m_doomed.clear();
}

void EEventGenerator::AddEventListener(EEventListener* listener)
{
    Log("AddEventListener called\n");
    int n = 0;
    {
        // One step from on its way to registered: Stop never sees neither.
        std::lock_guard<std::mutex> guard(m_listenerLock);
        m_listeners.emplace(Key(listener), nullptr);
        n = static_cast<int>(m_listeners.size());
        if (m_pendingAdds > 0) {
            --m_pendingAdds;
        }
    }
    m_listenersChanged.notify_all();
    GrowDispatcherPool(n);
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

void EEventGenerator::RemoveEventListener(EEventListener* listener)
{
    {
        std::lock_guard<std::mutex> guard(m_listenerLock);
        m_listeners.erase(Key(listener));
    }
    m_listenersChanged.notify_all();
    // Deleted outside the lock: a listener's destructor is engine code.
    delete listener;
}

void EEventGenerator::GrowDispatcherPool(int listenerCount)
{
    if (!IsRunning()) {
        return;
    }
    bool added = false;
    {
        std::lock_guard<std::mutex> pool(m_poolLock);
        const int32_t d = m_dispatcherCount;
        if (d > 0 && d < m_maximumDispatchers &&
            static_cast<int64_t>(d) * m_listenersPerDispatcher < listenerCount) {
            if (EEventDispatcher* fresh = NewDispatcher()) {
                m_idle.push_back(fresh);
                ++m_dispatcherCount;
                added = true;
            }
        }
    }
    if (added) {
        m_poolChanged.notify_all();
    }
}

bool EEventGenerator::ReportEventHandling(void* uniqueOperationId)
{
    Log("ReportEventHandling called\n");
    std::unique_lock<std::mutex> pool(m_poolLock);
    const uintptr_t id = Key(uniqueOperationId);
    auto it = std::find_if(m_busy.begin(), m_busy.end(),
                           [id](const std::pair<uintptr_t, EEventDispatcher*>& b) { return b.first == id; });
    if (it == m_busy.end()) {
        // The pool is being taken down; nothing to give back.
        pool.unlock();
        Log("ReportEventHandling finished\n");
        return false;
    }
    EEventDispatcher* dispatcher = it->second;
    // The generator queues a share under the pool lock, so what it sorted
    // to this dispatcher is either seen here or not yet sorted at all.
    if (dispatcher->HasPendingEvents()) {
        pool.unlock();
        Log("Dispatcher still busy\n");
        Log("ReportEventHandling finished\n");
        return false;
    }
    m_idle.push_back(dispatcher);
    *it = m_busy.back();
    m_busy.pop_back();
    pool.unlock();
    m_poolChanged.notify_all();
    Log("Returning once busy dispatcher\n");
    Log("ReportEventHandling finished\n");
    return true;
}

void EEventGenerator::ScheduleListenerRemoval(EStateMachineEvent& event)
{
    // The listener's token is already invalid: events of it still on their
    // way, the one the generator may be sorting now included, are dropped.
    PostEvent(new EStateMachineEvent(EStateMachineEvent::kRemoveListener, event.GetUniqueOperationId(),
                                     event.GetListener(), 0, nullptr, 0, nullptr));
}

int EEventGenerator::GetListenerCount()
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    return static_cast<int>(m_listeners.size());
}

int EEventGenerator::GetDispatcherCount()
{
    std::lock_guard<std::mutex> pool(m_poolLock);
    return m_dispatcherCount;
}

int EEventGenerator::GetIdleDispatcherCount()
{
    std::lock_guard<std::mutex> pool(m_poolLock);
    return static_cast<int>(m_idle.size());
}
