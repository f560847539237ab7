#include "eEventLoop.h"

#include <algorithm>
#include <map>
#include <vector>

#include "eClock.h"
#include "eEventGenerator.h"
#include "eEventListener.h"

namespace {

uintptr_t Key(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

std::shared_ptr<EEventLoop> EEventLoop::ForKey(const void* key)
{
    if (key == nullptr) {
        return std::make_shared<EEventLoop>();
    }
    // Never destroyed: generators let go of loops during static destruction.
    static std::mutex* lock = new std::mutex;
    static auto* loops = new std::map<const void*, std::weak_ptr<EEventLoop>>;
    std::lock_guard<std::mutex> guard(*lock);
    // Ports come and go: forget the keys whose loops are gone.
    for (auto it = loops->begin(); it != loops->end();) {
        it = it->second.expired() ? loops->erase(it) : std::next(it);
    }
    std::weak_ptr<EEventLoop>& slot = (*loops)[key];
    std::shared_ptr<EEventLoop> loop = slot.lock();
    if (loop == nullptr) {
        loop = std::make_shared<EEventLoop>();
        slot = loop;
    }
    return loop;
}

EEventLoop::EEventLoop() : EmProto_EThreadObject("EventGenerator") {}

EEventLoop::~EEventLoop()
{
    if (IsRunning()) {
        EmProto_EThreadObject::Stop();
    }
    m_timerEvents.Stop();
    m_timerEvents.SetGenerator(nullptr);
    RemoveAllDispatchers();
}

void EEventLoop::WriteTraceLine(const std::string& prefix, const char* text)
{
    EmProto_EAutoLock guard(m_traceLock);
    if (EmProto_ETrace* tracer = m_tracer.load(std::memory_order_acquire)) {
        tracer->TraceWithPrefix(kEventTraceLevel, prefix, text);
    }
}

void EEventLoop::WriteLogLine(const char* text)
{
    static const std::string* const prefix = new std::string("EvtGnrtr");
    TraceLine(*prefix, text);
}

bool EEventLoop::TraceLevelEnabled()
{
    EmProto_EAutoLock guard(m_traceLock);
    EmProto_ETrace* tracer = m_tracer.load(std::memory_order_acquire);
    return tracer != nullptr && tracer->IsLevelEnabled(kEventTraceLevel);
}

void EEventLoop::SetTracerFrom(EEventGenerator* leaving)
{
    // The latest member with a tracer; a leaving member's tracer may go
    // with its handler, so it is never kept. Called with the join lock.
    EEventGenerator* owner = nullptr;
    for (EEventGenerator* g : m_members) {
        if (g != leaving && g->GetTracer() != nullptr) {
            owner = g;
        }
    }
    EmProto_EAutoLock guard(m_traceLock);
    m_tracerOwner = owner;
    m_tracer.store(owner != nullptr ? owner->GetTracer() : nullptr, std::memory_order_release);
}

EEventDispatcher* EEventLoop::NewDispatcher()
{
    EEventDispatcher* d = new EEventDispatcher(nullptr);
    d->SetLoop(this);
    if (!d->Start()) {
        // A dispatcher without a thread would swallow the events of its id.
        delete d;
        return nullptr;
    }
    return d;
}

bool EEventLoop::Join(EEventGenerator* generator, int32_t listenersPerDispatcher, int32_t initial, int32_t maximum)
{
    // Without a dispatcher the pool never grows and the first event would
    // wait for ever.
    if (initial < 1) {
        initial = 1;
    }
    if (maximum < initial) {
        maximum = initial;
    }
    // The pool is the port's: it starts small whatever one protocol would
    // start alone, and grows with the listeners up to the largest maximum.
    initial = std::min(initial, kPortInitialDispatchers);
    std::lock_guard<std::mutex> join(m_joinLock);
    if (std::find(m_members.begin(), m_members.end(), generator) != m_members.end()) {
        return false;
    }
    m_members.push_back(generator);
    SetTracerFrom(nullptr);
    if (IsRunning()) {
        // The pool is the port's: as large as the largest member asks for.
        if (maximum > m_maximumDispatchers.load()) {
            m_maximumDispatchers = maximum;
        }
        if (listenersPerDispatcher < m_listenersPerDispatcher.load()) {
            m_listenersPerDispatcher = listenersPerDispatcher;
        }
        GrowDispatcherPool(0, initial);
        return true;
    }
    m_listenersPerDispatcher = listenersPerDispatcher;
    m_maximumDispatchers = maximum;
    int32_t started = 0;
    {
        std::lock_guard<std::mutex> pool(m_poolLock);
        // Room for the ids of a few batches.
        m_busy.reserve(4 * kBatch);
        m_idle.reserve(static_cast<std::size_t>(maximum));
        m_sharing.reserve(static_cast<std::size_t>(maximum));
        m_fresh.reserve(static_cast<std::size_t>(maximum));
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
        m_timerEvents.Stop();
        m_timerEvents.SetGenerator(nullptr);
        RemoveAllDispatchers();
        m_members.pop_back();
        SetTracerFrom(nullptr);
        return false;
    }
    return true;
}

void EEventLoop::Leave(EEventGenerator* generator)
{
    std::lock_guard<std::mutex> join(m_joinLock);
    auto it = std::find(m_members.begin(), m_members.end(), generator);
    if (it == m_members.end()) {
        return;
    }
    if (m_members.size() == 1) {
        if (IsRunning()) {
            EmProto_EThreadObject::Stop();
        }
        m_timerEvents.Stop();
        m_timerEvents.SetGenerator(nullptr);
        RemoveAllDispatchers();
    }
    SetTracerFrom(generator);
    m_members.erase(it);
}

int EEventLoop::GetGeneratorCount()
{
    std::lock_guard<std::mutex> join(m_joinLock);
    return static_cast<int>(m_members.size());
}

namespace {

// The outermost hold of this thread, or null.
thread_local EEventWakeHold* t_wakeHold = nullptr;

}  // namespace

EEventWakeHold::EEventWakeHold()
{
    if (t_wakeHold != nullptr) {
        return;
    }
    m_outermost = true;
    t_wakeHold = this;
}

EEventWakeHold::~EEventWakeHold()
{
    if (!m_outermost) {
        return;
    }
    t_wakeHold = nullptr;
    // Each event was queued before its loop is named here: the wake finds it.
    for (EEventLoop* loop : m_loops) {
        loop->m_wakeup.Signal();
    }
}

void EEventLoop::Post(EStateMachineEvent* event)
{
    if (event == nullptr) {
        return;
    }
    m_inbox.Post(event);
    if (EEventWakeHold* hold = t_wakeHold; hold != nullptr) {
        if (std::find(hold->m_loops.begin(), hold->m_loops.end(), this) == hold->m_loops.end()) {
            hold->m_loops.push_back(this);
        }
        return;
    }
    m_wakeup.Signal();
}

void EEventLoop::RemoveAllDispatchers()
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
            ++m_poolWaiters;
            EmProto_Clock::Current().WaitFor(m_poolChanged, pool, kStopCheckIntervalMs);
            --m_poolWaiters;
        }
        all.assign(m_idle.begin(), m_idle.end());
        for (const auto& [id, busy] : m_busy) {
            (void)id;
            if (std::find(all.begin(), all.end(), busy.dispatcher) == all.end()) {
                all.push_back(busy.dispatcher);
            }
        }
        for (EEventDispatcher* d : all) {
            d->m_served = 0;
        }
        m_idle.clear();
        m_busy.clear();
        m_dispatcherCount = 0;
    }
    // Stopped without the pool lock: a dispatcher still finishing its pass
    // reports to ReportEventHandling, which takes that lock.
    for (EEventDispatcher* d : all) {
        d->Stop();
        delete d;
    }
    Log("RemoveAllDispatchers finished\n");
}

void EEventLoop::Signal(bool)
{
    m_wakeup.Signal();
}

void EEventLoop::WaitForSignal(bool)
{
    m_wakeup.Wait();
}

void EEventLoop::Run()
{
    DispatchQueued(false);
}

void EEventLoop::OnExit()
{
    Log("Stop cleanup called\n");
    DispatchQueued(true);
    Log("Stop cleanup finished\n");
}

void EEventLoop::DispatchQueued(bool evenWhenStopping)
{
    // Taken in bounded batches so that an urgent event posted meanwhile
    // waits behind at most one batch, not behind everything queued.
    for (;;) {
        if (m_inbox.HasEvents()) {
            m_arrived.clear();
            m_inbox.TakeAll(m_arrived);
            m_queue.PushBatch(m_arrived.data(), m_arrived.size());
            m_arrived.clear();
        }
        if (!m_queue.HasEvents()) {
            return;
        }
        if (!evenWhenStopping && IsStopping()) {
            return;
        }
        m_batch.clear();
        m_queue.PopBatch(m_batch, kBatch);
        DispatchBatch();
        m_batch.clear();
    }
}

inline void EEventLoop::CountTaken(EStateMachineEvent& event)
{
    int32_t priority = 0;
    EEventOrigin* origin = event.TakenFromQueueUnreported(priority);
    if (origin == nullptr) {
        return;
    }
    if (origin != m_takenOrigin) {
        ReportTaken();
        m_takenOrigin = origin;
    }
    ++m_takenCounts[EEventPriorityQueue::ClampPriority(priority)];
}

void EEventLoop::ReportTaken()
{
    if (m_takenOrigin == nullptr) {
        return;
    }
    for (int32_t p = 0; p < EStateMachineEvent::kPriorityCount; ++p) {
        if (m_takenCounts[p] != 0) {
            m_takenOrigin->EventsTaken(p, m_takenCounts[p]);
            m_takenCounts[p] = 0;
        }
    }
    m_takenOrigin = nullptr;
}

void EEventLoop::QueueShares()
{
    // What is handed on may be handled and deleted at once: its origin
    // hears first that it left the queue.
    ReportTaken();
    for (EEventDispatcher* d : m_sharing) {
        d->PutBatch(d->m_share);
    }
    m_sharing.clear();
    m_fresh.clear();
    m_nextFresh = 0;
}

EEventLoop::BusyId& EEventLoop::DispatcherFor(uintptr_t id, std::unique_lock<std::mutex>& pool)
{
    if (auto it = m_busy.find(id); it != m_busy.end()) {
        return it->second;
    }
    while (m_idle.empty() && m_fresh.empty()) {
        // The busy dispatchers must see what is sorted to them, or none of
        // them could ever finish and become idle.
        QueueShares();
        ++m_poolWaiters;
        m_poolChanged.wait(pool);
        --m_poolWaiters;
    }
    EEventDispatcher* d = nullptr;
    if (!m_idle.empty()) {
        d = m_idle.back();
        m_idle.pop_back();
        m_fresh.push_back(d);
    } else {
        // Nothing queued on it yet: it takes the id along with the others
        // of its share, in one wake-up.
        d = m_fresh[m_nextFresh % m_fresh.size()];
        ++m_nextFresh;
    }
    ++d->m_served;
    BusyId& busy = m_busy[id];
    busy.dispatcher = d;
    busy.onItsWay = 0;
    return busy;
}

void EEventLoop::DispatchBatch()
{
    // One look per batch at whether any line is written: the look takes the
    // tracer's lock, which the dispatchers take for theirs.
    const bool trace = TraceEnabled();
    std::unique_lock<std::mutex> pool(m_poolLock, std::defer_lock);
    // The last id's dispatcher: consecutive events of one object skip the
    // busy scan. It stays right while the pool lock is held; a wait for an
    // idle dispatcher only ever happens for another id, after which the
    // cache holds the new one.
    uintptr_t lastId = 0;
    BusyId* last = nullptr;
    for (EStateMachineEvent* event : m_batch) {
        CountTaken(*event);
        if (trace) {
            Log(("Event dispatching: " + event->ToString() + "\n").c_str());
        }
        const uint16_t type = event->GetType();
        if (event->IsCancelled()) {
            // A cancelled timer: dropped without a word.
            if (type == EStateMachineEvent::kAddListener && event->GetOrigin() != nullptr) {
                event->GetOrigin()->ForgetPendingAdd();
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
                AddEventListener(*event);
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
                last = &DispatcherFor(id, pool);
                lastId = id;
            }
            EEventDispatcher* d = last->dispatcher;
            if (d->m_share.empty()) {
                m_sharing.push_back(d);
            }
            d->m_share.push_back(event);
            ++last->onItsWay;
        }
        if (trace) {
            Log("Event dispatched.\n");
        }
    }
    if (pool.owns_lock()) {
        QueueShares();
        pool.unlock();
    }
    ReportTaken();
    // Outside the pool lock: an event's destructor frees payloads and
    // validity flags, engine code that must not run under it.
    for (EStateMachineEvent* event : m_doomed) {
        delete event;
    }
    m_doomed.clear();
}

void EEventLoop::AddEventListener(EStateMachineEvent& event)
{
    Log("AddEventListener called\n");
    EEventListener* listener = event.GetListener();
    EEventOrigin* owner = event.GetOrigin();
    m_owners[listener] = owner;
    if (owner != nullptr) {
        owner->ListenerAdded(listener);
    }
    GrowDispatcherPool(static_cast<int>(m_owners.size()), 0);
    Log("AddEventListener finished\n");
}

void EEventLoop::RemoveEventListener(EEventListener* listener)
{
    auto it = m_owners.find(listener);
    if (it != m_owners.end()) {
        EEventOrigin* owner = it->second;
        m_owners.erase(it);
        if (owner != nullptr) {
            owner->ListenerRemoved(listener);
        }
    }
    // Deleted outside every lock: a listener's destructor is engine code.
    delete listener;
}

void EEventLoop::GrowDispatcherPool(int listenerCount, int32_t atLeast)
{
    if (!IsRunning()) {
        return;
    }
    bool added = false;
    {
        std::lock_guard<std::mutex> pool(m_poolLock);
        const int32_t maximum = m_maximumDispatchers.load();
        const int64_t perDispatcher = m_listenersPerDispatcher.load();
        while (m_dispatcherCount > 0 && m_dispatcherCount < maximum &&
               (m_dispatcherCount < atLeast || static_cast<int64_t>(m_dispatcherCount) * perDispatcher < listenerCount)) {
            EEventDispatcher* fresh = NewDispatcher();
            if (fresh == nullptr) {
                break;
            }
            m_idle.push_back(fresh);
            ++m_dispatcherCount;
            added = true;
            // A registration adds one dispatcher at most.
            if (m_dispatcherCount >= atLeast) {
                break;
            }
        }
    }
    if (added) {
        m_poolChanged.notify_all();
    }
}

void EEventLoop::ScheduleListenerRemoval(EStateMachineEvent& event)
{
    // The listener's token is already invalid: events of it still on their
    // way, the one the loop may be sorting now included, are dropped.
    Post(new EStateMachineEvent(EStateMachineEvent::kRemoveListener, event.GetUniqueOperationId(),
                                event.GetListener(), 0, nullptr, 0, nullptr));
}

bool EEventLoop::ReportEventHandling(EEventDispatcher& dispatcher)
{
    // One look at the tracer's level for all lines of the report.
    const bool lines = TraceEnabled();
    if (lines) {
        Log("ReportEventHandling called\n");
    }
    std::unique_lock<std::mutex> pool(m_poolLock);
    if (dispatcher.m_served == 0) {
        // The pool is being taken down; nothing to give back.
        pool.unlock();
        if (lines) {
            Log("ReportEventHandling finished\n");
        }
        return false;
    }
    // The generator counts a share's events under the pool lock, so what it
    // sorted to this dispatcher is either counted here or not yet sorted.
    for (const auto& [id, handled] : dispatcher.m_runs) {
        auto it = m_busy.find(id);
        if (it == m_busy.end() || it->second.dispatcher != &dispatcher) {
            continue;
        }
        it->second.onItsWay -= handled;
        if (it->second.onItsWay > 0) {
            continue;
        }
        m_busy.erase(it);
        --dispatcher.m_served;
        std::vector<uintptr_t>& dead = dispatcher.m_dead;
        if (!dead.empty()) {
            dead.erase(std::remove(dead.begin(), dead.end(), id), dead.end());
        }
    }
    if (dispatcher.m_served > 0) {
        pool.unlock();
        if (lines) {
            Log("Dispatcher still busy\n");
            Log("ReportEventHandling finished\n");
        }
        return false;
    }
    dispatcher.m_dead.clear();
    m_idle.push_back(&dispatcher);
    // Only a waiter needs the news; it is counted under the pool lock, so
    // one that is about to wait sees the idle dispatcher first.
    const bool waited = m_poolWaiters > 0;
    pool.unlock();
    if (waited) {
        m_poolChanged.notify_all();
    }
    if (lines) {
        Log("Returning once busy dispatcher\n");
        Log("ReportEventHandling finished\n");
    }
    return true;
}

int EEventLoop::GetDispatcherCount()
{
    std::lock_guard<std::mutex> pool(m_poolLock);
    return m_dispatcherCount;
}

int EEventLoop::GetIdleDispatcherCount()
{
    std::lock_guard<std::mutex> pool(m_poolLock);
    return static_cast<int>(m_idle.size());
}
