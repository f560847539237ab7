// The base state every protocol server of a port begins with: the handler
// lock, the owning port, the list of running protocol handlers (in start
// order, each owned by the list) and an optional fallback object offered
// what no listed handler accepts.
//
// Lock: the handler lock is held around every use of the handler list and
// of the fallback after construction.
#pragma once

#include <list>

#include "ePortable.h"

template <class Port, class Handler, class Fallback>
class EProtocolServerBase {
public:
    // Takes no lock and starts nothing: the server is not yet visible to
    // other threads.
    explicit EProtocolServerBase(Port* port) : m_port(port) {}
    // In this order: the fallback (under the handler lock), the port
    // pointer, every listed handler (under the handler lock); the lock last.
    virtual ~EProtocolServerBase()
    {
        Fallback* fallback = nullptr;
        m_handlerLock.Lock(false);
        fallback = m_fallback;
        m_fallback = nullptr;
        delete fallback;
        m_handlerLock.Unlock(false);
        m_port = nullptr;
        m_handlerLock.Lock(false);
        for (Handler* h : m_handlers) {
            delete h;
        }
        m_handlers.clear();
        m_handlerLock.Unlock(false);
    }
    EProtocolServerBase(const EProtocolServerBase&) = delete;
    EProtocolServerBase& operator=(const EProtocolServerBase&) = delete;

    Port* GetPort() const { return m_port; }
    void SetPort(Port* port) { m_port = port; }

protected:
    // The first listed handler that `serves` accepts, passing over null
    // entries; null when none does. Called with the handler lock held.
    template <class Pred>
    Handler* FindHandlerLocked(Pred serves) const
    {
        for (Handler* h : m_handlers) {
            if (h != nullptr && serves(*h)) {
                return h;
            }
        }
        return nullptr;
    }

    EmProto_ELock m_handlerLock;       // guards m_handlers and m_fallback
    Port* m_port;                      // not owned
    std::list<Handler*> m_handlers;    // owned, in start order
    Fallback* m_fallback = nullptr;    // owned
};
