#include "eOvOSSharedLink.h"

#include <utility>

#include "eProtocolHandler.h"

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, LastLeave lastLeave)
    : m_threadName(std::move(threadName)), m_lastLeave(std::move(lastLeave))
{
}

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, LastLeave lastLeave, MakeLink makeLink)
    : m_threadName(std::move(threadName)), m_lastLeave(std::move(lastLeave)), m_makeLink(std::move(makeLink))
{
}

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, std::string host, int port, LastLeave lastLeave)
    : m_threadName(std::move(threadName)), m_lastLeave(std::move(lastLeave)), m_host(std::move(host)), m_port(port)
{
}

void EOvOSSharedLink::SetAddress(const std::string& host, int port)
{
    EmProto_EAutoLock guard(m_lock);
    m_host = host;
    m_port = port;
}

void EOvOSSharedLink::SetLinkMaker(MakeLink make)
{
    EmProto_EAutoLock guard(m_lock);
    m_makeLink = std::move(make);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Join(EProtocolHandler* handler, const BeforeRegister& beforeRegister)
{
    if (handler == nullptr) return nullptr;
    EmProto_EAutoLock membership(m_membership);
    std::string host;
    int port = 0;
    {
        EmProto_EAutoLock guard(m_lock);
        host = m_host;
        port = m_port;
    }
    return JoinLocked(handler, host, port, beforeRegister);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Join(EProtocolHandler* handler, const std::string& host, int port,
                                                   const BeforeRegister& beforeRegister)
{
    if (handler == nullptr) return nullptr;
    EmProto_EAutoLock membership(m_membership);
    return JoinLocked(handler, host, port, beforeRegister);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::JoinLocked(EProtocolHandler* handler, const std::string& host, int port,
                                                         const BeforeRegister& beforeRegister)
{
    // Only joins and leaves change the link, and they hold m_membership:
    // what is read here stays as read until this join ends.
    EOvOSMultiNicSendRecvThread* link = nullptr;
    MakeLink make;
    bool registered = false;
    {
        EmProto_EAutoLock guard(m_lock);
        link = m_link;
        make = m_makeLink;
        registered = m_registered.count(handler) != 0;
    }
    if (link == nullptr) {
        link = make ? make() : new EOvOSMultiNicSendRecvThread();
        link->SetTrace(handler->GetTrace(), m_threadName);
        EmProto_EAutoLock guard(m_lock);
        m_link = link;
        m_traceOwner = handler;
    }
    if (beforeRegister) beforeRegister(link);
    // A second registration would keep the link's count above 0 for good.
    if (registered) return link;
    const bool started = link->AddHandlerToMap(handler, host, port);
    // The link counts the port even when its first start failed.
    {
        EmProto_EAutoLock guard(m_lock);
        m_registered.insert(handler);
    }
    if (started) return link;
    LeaveLocked(handler);
    return nullptr;
}

bool EOvOSSharedLink::Leave(EProtocolHandler* handler)
{
    EmProto_EAutoLock membership(m_membership);
    return LeaveLocked(handler);
}

bool EOvOSSharedLink::LeaveLocked(EProtocolHandler* handler)
{
    EOvOSMultiNicSendRecvThread* link = nullptr;
    {
        EmProto_EAutoLock guard(m_lock);
        if (m_link == nullptr || m_registered.erase(handler) == 0) return false;
        link = m_link;
    }
    // May wait for the daemon's echo of the detach: no lock of the running
    // ports is held.
    if (link->DeleteHandlerFromMap(handler)) {
        {
            EmProto_EAutoLock guard(m_lock);
            m_link = nullptr;
            m_traceOwner = nullptr;
        }
        delete link;
        if (m_lastLeave) m_lastLeave(handler);
        return true;
    }
    EProtocolHandler* owner = nullptr;
    {
        EmProto_EAutoLock guard(m_lock);
        if (m_traceOwner != handler) return false;
        m_traceOwner = m_registered.empty() ? nullptr : *m_registered.begin();
        owner = m_traceOwner;
    }
    link->SetTrace(owner != nullptr ? owner->GetTrace() : nullptr, m_threadName);
    return false;
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Current()
{
    EmProto_EAutoLock guard(m_lock);
    return m_link;
}

bool EOvOSSharedLink::IsRegistered(const EProtocolHandler* handler)
{
    EmProto_EAutoLock guard(m_lock);
    return m_registered.count(handler) != 0;
}

EProtocolHandler* EOvOSSharedLink::TraceOwner()
{
    EmProto_EAutoLock guard(m_lock);
    return m_traceOwner;
}
