#include "eOvOSSharedLink.h"

#include <utility>

#include "eProtocolHandler.h"

namespace {

using Members = EmProto_DaemonKit::ELinkMembership<EOvOSMultiNicSendRecvThread, EProtocolHandler>;

// The new link writes on its maker's channel; when the owner leaves, on its
// successor's (none: on no channel).
Members::Hooks SharedHooks(const std::string& threadName, EOvOSSharedLink::LastLeave lastLeave,
                           EOvOSSharedLink::MakeLink makeLink)
{
    Members::Hooks hooks;
    hooks.make = std::move(makeLink);
    hooks.made = [threadName](EOvOSMultiNicSendRecvThread* link, EProtocolHandler* maker) {
        link->SetTrace(maker->GetTrace(), threadName);
    };
    hooks.lastLeave = std::move(lastLeave);
    hooks.ownerMoved = [threadName](EOvOSMultiNicSendRecvThread* link, EProtocolHandler* owner) {
        link->SetTrace(owner != nullptr ? owner->GetTrace() : nullptr, threadName);
    };
    return hooks;
}

}  // namespace

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, LastLeave lastLeave)
    : EOvOSSharedLink(std::move(threadName), std::move(lastLeave), MakeLink{})
{
}

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, LastLeave lastLeave, MakeLink makeLink)
    : m_threadName(std::move(threadName)), m_members(SharedHooks(m_threadName, std::move(lastLeave), std::move(makeLink)))
{
}

EOvOSSharedLink::EOvOSSharedLink(std::string threadName, std::string host, int port, LastLeave lastLeave)
    : EOvOSSharedLink(std::move(threadName), std::move(lastLeave), MakeLink{})
{
    m_host = std::move(host);
    m_port = port;
}

void EOvOSSharedLink::SetAddress(const std::string& host, int port)
{
    EmProto_EAutoLock guard(m_lock);
    m_host = host;
    m_port = port;
}

void EOvOSSharedLink::SetLinkMaker(MakeLink make) { m_members.SetMaker(std::move(make)); }

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Join(EProtocolHandler* handler, const BeforeRegister& beforeRegister)
{
    std::string host;
    int port = 0;
    {
        EmProto_EAutoLock guard(m_lock);
        host = m_host;
        port = m_port;
    }
    return m_members.Join(handler, host, port, beforeRegister);
}

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Join(EProtocolHandler* handler, const std::string& host, int port,
                                                   const BeforeRegister& beforeRegister)
{
    return m_members.Join(handler, host, port, beforeRegister);
}

bool EOvOSSharedLink::Leave(EProtocolHandler* handler) { return m_members.Leave(handler); }

EOvOSMultiNicSendRecvThread* EOvOSSharedLink::Current() { return m_members.Current(); }

bool EOvOSSharedLink::IsRegistered(const EProtocolHandler* handler) { return m_members.IsRegistered(handler); }

EProtocolHandler* EOvOSSharedLink::TraceOwner() { return m_members.Owner(); }
