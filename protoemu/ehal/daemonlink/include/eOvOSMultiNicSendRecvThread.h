// EOvOSMultiNicSendRecvThread: the one link between all ports of the
// library and one protocol daemon. The first port's handler creates it;
// every port's handler registers with it; it sends the ports' frames down
// a single connection and routes every frame that comes back to the
// handler of the port named in the frame's port byte.
//
// Locks: the handler-map lock and the attach lock are never held together
// inside this class; the protocol's own creation lock is taken outside
// both. The attach lock is held across the wait for a detach echo (the
// reader needs neither lock to end that wait). Handlers' HandleOvMsg,
// SetStatValue, the event-service reply and the label-change hand-over run
// under the handler-map lock, so a handler cannot be removed while it
// handles a frame; the operations that forward to CPFMessaging release the
// lock first.
#pragma once

#include <map>
#include <string>

#include "eOvOSSendRecvThread.h"
#include "ePortable.h"

class EOvOSMultiNicSendRecvThread : public EmProto_eHal::OvOSSendRecvThread {
public:
    // Body sizes below which the daemon's frames are not decoded.
    static constexpr std::size_t kSessionDataMin = 252;
    static constexpr std::size_t kCpdpMin = 184;
    static constexpr std::size_t kPluginMin = 8;

    EOvOSMultiNicSendRecvThread();
    ~EOvOSMultiNicSendRecvThread() override;

    // Registers the handler of a port; the first registration starts the
    // thread. A null handler is ignored (true).
    bool AddHandlerToMap(EProtocolHandler* handler, const std::string& host, int port);
    // True when this was the last registration: the thread has been
    // stopped and the caller deletes it. Null: false.
    bool DeleteHandlerFromMap(EProtocolHandler* handler);
    int GetAttachCount();
    EProtocolHandler* FindHandler(int port);

    int HandleESMsg(int offset) override;
    int HandleSessionDataMsg(int offset) override;
    int HandleMsgForPlugin(const unsigned char* payload, std::size_t length) override;
    int HandleCpdpUpdateMsg(int offset) override;
    int HandleDaemonMsg(int offset) override;
    int HandleTrackerMsg(int offset) override;
    void SetStatValue(uint32_t word, uint32_t statId, uint32_t value) override;
    // The name a protocol gives the per-session state values of `kind` its
    // daemon reports; none here.
    virtual std::string GetSessionDataName(int kind);

private:
    static int PortKey(EProtocolHandler* handler);
    // Under the handler-map lock: the handler of the current frame's port.
    EProtocolHandler* CurrentHandlerLocked();

    std::map<int, EProtocolHandler*> m_handlers;  // guarded by m_mapLock; not owned
    EmProto_ELock m_mapLock;
    int m_attachCount = 0;  // guarded by m_attachLock
    EmProto_ELock m_attachLock;
    bool m_started = false;  // guarded by m_attachLock
};
