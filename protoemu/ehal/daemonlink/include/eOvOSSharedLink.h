// EOvOSSharedLink: the one link of all ports of a protocol to its daemon,
// from the first port's start to the last port's stop. Each protocol
// handler keeps one process-wide instance.
//
// The link writes on the trace channel of one registered port (the trace
// owner). A channel goes away with its port, so when the owner leaves while
// other ports stay, the link moves to another registered port's channel.
// The last port to leave deletes the link; the protocol's last-leave action
// (its daemon restart) runs then, before any other join or leave, so the
// next start meets a fresh daemon.
//
// Joins and leaves go one at a time under the membership lock, which is
// held across the calls into the link (a leave waits up to seconds for the
// daemon's echo of the port's detach). The ports that run meanwhile read
// the link under the state lock alone, which no call into the link holds,
// so another port's stop never holds them up.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "eOvOSMultiNicSendRecvThread.h"
#include "ePortable.h"

class EProtocolHandler;

class EOvOSSharedLink {
public:
    // Runs under the membership lock after the last registered handler left.
    using LastLeave = std::function<void(EProtocolHandler* handler)>;
    // Runs under the membership lock once the link exists, before the
    // handler is registered: what must exist before the link may hand the port a frame.
    using BeforeRegister = std::function<void(EOvOSMultiNicSendRecvThread* link)>;

    EOvOSSharedLink(std::string threadName, LastLeave lastLeave);
    // Makes the link object a protocol's own link class; the constructors
    // without it make a plain EOvOSMultiNicSendRecvThread.
    using MakeLink = std::function<EOvOSMultiNicSendRecvThread*()>;
    EOvOSSharedLink(std::string threadName, LastLeave lastLeave, MakeLink makeLink);
    // A link whose daemon listens on host:port unless SetAddress moves it.
    EOvOSSharedLink(std::string threadName, std::string host, int port, LastLeave lastLeave);
    // The link is left to the process's end as the handlers left it.
    ~EOvOSSharedLink() = default;
    EOvOSSharedLink(const EOvOSSharedLink&) = delete;
    EOvOSSharedLink& operator=(const EOvOSSharedLink&) = delete;

    // Registers the handler, creating the link (on the handler's trace
    // channel) when there is none. A handler registered already (a start
    // after its started flag was cleared) is not counted again. Null when
    // the link could not start: the handler has left again by then.
    EOvOSMultiNicSendRecvThread* Join(EProtocolHandler* handler, const std::string& host, int port,
                                      const BeforeRegister& beforeRegister = {});
    // The same towards the link's own address.
    EOvOSMultiNicSendRecvThread* Join(EProtocolHandler* handler, const BeforeRegister& beforeRegister = {});
    // What a new link is from now on (the maker the constructor took, or
    // the multi-port link itself).
    void SetLinkMaker(MakeLink make);
    // Where the next link made connects (tests move it to their fake daemon).
    void SetAddress(const std::string& host, int port);
    // Unregisters the handler; true when it was the last one (the link is
    // gone and the last-leave action has run). Unregistered handler: false.
    bool Leave(EProtocolHandler* handler);

    EOvOSMultiNicSendRecvThread* Current();
    bool IsRegistered(const EProtocolHandler* handler);
    // The handler whose trace channel the link writes on; null without a link.
    EProtocolHandler* TraceOwner();

private:
    EOvOSMultiNicSendRecvThread* JoinLocked(EProtocolHandler* handler, const std::string& host, int port,
                                            const BeforeRegister& beforeRegister);
    // Under m_membership.
    bool LeaveLocked(EProtocolHandler* handler);

    const std::string m_threadName;
    const LastLeave m_lastLeave;
    EmProto_ELock m_membership;                          // one join or leave at a time; taken before m_lock
    EmProto_ELock m_lock;                                // guards every field below; never held across a call into the link
    std::string m_host;                                  // the daemon's address, for Join without one
    int m_port = 0;
    MakeLink m_makeLink;                                 // null: the multi-port link itself
    EOvOSMultiNicSendRecvThread* m_link = nullptr;       // owned
    std::set<EProtocolHandler*, std::less<>> m_registered;  // not owned
    EProtocolHandler* m_traceOwner = nullptr;            // not owned; one of m_registered
};
