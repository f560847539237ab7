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
// The membership is the kit's (eDaemonLinkMembership.h, where its locks are
// told): joins and leaves go one at a time under its membership lock, held
// across the calls into the link (a leave waits up to seconds for the
// daemon's echo of the port's detach); the ports that run meanwhile read
// the link under its state lock alone, which no call into the link holds,
// so another port's stop never holds them up. What the shared link adds is
// the link maker and the trace owner (the membership's owner).
#pragma once

#include <functional>
#include <string>

#include "eDaemonLinkMembership.h"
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
    const std::string m_threadName;
    EmProto_ELock m_lock;  // guards the address
    std::string m_host;    // the daemon's address, for Join without one
    int m_port = 0;
    EmProto_DaemonKit::ELinkMembership<EOvOSMultiNicSendRecvThread, EProtocolHandler> m_members;
};
