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
    EmProto_EAutoLock guard(m_lock);
    return JoinLocked(handler, m_host, m_port, beforeRegister);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Join(EProtocolHandler* handler, const std::string& host, int port,
                                                   const BeforeRegister& beforeRegister)
{
    if (handler == nullptr) return nullptr;
    EmProto_EAutoLock guard(m_lock);
    return JoinLocked(handler, host, port, beforeRegister);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::JoinLocked(EProtocolHandler* handler, const std::string& host, int port,
                                                         const BeforeRegister& beforeRegister)
{
    if (m_link == nullptr) {
        m_link = m_makeLink ? m_makeLink() : new EOvOSMultiNicSendRecvThread();
        m_link->SetTrace(handler->GetTrace(), m_threadName);
        m_traceOwner = handler;
    }
    EOvOSMultiNicSendRecvThread* link = m_link;
    if (beforeRegister) beforeRegister(link);
    // A second registration would keep the link's count above 0 for good.
    if (m_registered.count(handler) != 0) return link;
    const bool started = link->AddHandlerToMap(handler, host, port);
    // The link counts the port even when its first start failed.
    m_registered.insert(handler);
    if (started) return link;
    LeaveLocked(handler);
    return nullptr;
}

bool EOvOSSharedLink::Leave(EProtocolHandler* handler)
{
    EmProto_EAutoLock guard(m_lock);
    return LeaveLocked(handler);
}

bool EOvOSSharedLink::LeaveLocked(EProtocolHandler* handler)
{
    if (m_link == nullptr || m_registered.erase(handler) == 0) return false;
    if (m_link->DeleteHandlerFromMap(handler)) {
        delete m_link;
        m_link = nullptr;
        m_traceOwner = nullptr;
        if (m_lastLeave) m_lastLeave(handler);
        return true;
    }
    if (m_traceOwner == handler) {
        m_traceOwner = m_registered.empty() ? nullptr : *m_registered.begin();
        m_link->SetTrace(m_traceOwner != nullptr ? m_traceOwner->GetTrace() : nullptr, m_threadName);
    }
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
