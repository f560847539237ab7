// ENSMClientRegistry: the process-wide part of an in-process protocol's NSM
// client (each protocol that talks to NSM keeps one): the single client
// thread of the process, created for the first registered handler and
// stopped and deleted when the last registration goes, and the handler
// registered for each port, to which the thread routes the messages it
// receives.
//
// A handler that a message is being dispatched to is held: a release waits
// until that dispatch has returned, so the handler may go away as soon as
// its release returns. A release drops only its own registration; another
// handler registered later for the same port keeps the port.
//
// Locks: the instance lock (creation and deletion of the thread) before the
// map lock (the port map, the registration count and the holds). The thread
// is stopped and deleted with the instance lock held and the map lock free,
// so that a message being dispatched can finish. Dispatch takes only the
// map lock, and only around the look-up; the handler is called without it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

template <class Thread, class Handler>
class ENSMClientRegistry {
public:
    ENSMClientRegistry() = default;
    ENSMClientRegistry(const ENSMClientRegistry&) = delete;
    ENSMClientRegistry& operator=(const ENSMClientRegistry&) = delete;
    ~ENSMClientRegistry() = default;

    // Registers the handler under the port (a later handler for the port
    // takes it over) and returns the thread. The first registration of an
    // instance creates it (`make`) and then calls `start` once with the map
    // lock held and reports firstStart. `attach` gives the handler the
    // thread, with the map lock held.
    Thread* Register(int port, Handler* handler, bool& firstStart, const std::function<Thread*()>& make,
                     const std::function<void(Thread&)>& start, const std::function<void(Handler&, Thread*)>& attach)
    {
        firstStart = false;
        std::lock_guard<std::mutex> instance(m_instanceLock);
        std::lock_guard<std::mutex> map(m_mapLock);
        if (!m_thread) m_thread.reset(make());
        m_ports[port] = handler;
        ++m_registrations;
        if (attach) attach(*handler, m_thread.get());
        if (!m_started && m_thread) {
            start(*m_thread);
            m_started = true;
            firstStart = true;
        }
        return m_thread.get();
    }

    // Drops the handler's registration under the port; true when that was
    // the last registration of the process and the thread is gone. Waits
    // while a message is being dispatched to the handler.
    bool Release(int port, Handler* handler)
    {
        std::unique_ptr<Thread> stopping;
        std::lock_guard<std::mutex> instance(m_instanceLock);
        {
            std::unique_lock<std::mutex> map(m_mapLock);
            auto it = m_ports.find(port);
            // Another handler that took the port over keeps it.
            if (it != m_ports.end() && it->second == handler) m_ports.erase(it);
            m_released.wait(map, [&] { return m_holds.count(handler) == 0; });
            if (m_registrations > 0) --m_registrations;
            if (m_registrations != 0) return false;
            m_closing = true;
            stopping = std::move(m_thread);
        }
        if (stopping) stopping->Stop();
        stopping.reset();
        {
            std::lock_guard<std::mutex> map(m_mapLock);
            m_started = false;
            m_closing = false;
        }
        return true;
    }

    // Calls `fn` with the handler registered for the port, holding it for
    // the call; false when none is registered.
    bool Dispatch(int port, const std::function<void(Handler&)>& fn)
    {
        Handler* handler = nullptr;
        {
            std::lock_guard<std::mutex> map(m_mapLock);
            auto it = m_ports.find(port);
            if (it == m_ports.end() || it->second == nullptr) return false;
            handler = it->second;
            ++m_holds[handler];
        }
        fn(*handler);
        {
            std::lock_guard<std::mutex> map(m_mapLock);
            auto held = m_holds.find(handler);
            if (held != m_holds.end() && --held->second == 0) m_holds.erase(held);
        }
        m_released.notify_all();
        return true;
    }

    // While the last registration tears the thread down.
    bool IsClosing() const { return m_closing.load(); }
    Thread* GetThread()
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        return m_thread.get();
    }
    int GetRegistrations()
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        return m_registrations;
    }
    bool IsStarted()
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        return m_started;
    }
    Handler* Find(int port)
    {
        std::lock_guard<std::mutex> map(m_mapLock);
        auto it = m_ports.find(port);
        return it == m_ports.end() ? nullptr : it->second;
    }

private:
    std::mutex m_instanceLock;  // creation and deletion of the thread
    std::mutex m_mapLock;       // every field below
    std::condition_variable m_released;
    std::unique_ptr<Thread> m_thread;
    bool m_started = false;
    int m_registrations = 0;
    std::map<int, Handler*> m_ports;  // handlers not owned
    std::map<Handler*, int> m_holds;  // dispatches running, by handler
    std::atomic<bool> m_closing{false};
};
