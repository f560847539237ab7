// ERSVPNSMSendRecvThread: the one connection of the process's RSVP-TE
// handlers to the NSM server, on the registry the OSPF and IS-IS clients
// use. The first handler to register creates and starts it and sends the
// RSVP-TE service request (its service set follows that handler's service
// option); each message received goes to the handler registered for the
// port its header names. The last release stops and deletes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "eNSMClientRegistry.h"
#include "eNSMSendRecvThread.h"

namespace ERSVP {
class ProtocolHandler;
}

class ERSVPNSMSendRecvThread : public EmProto_eHal::NSMSendRecvThread {
public:
    static constexpr int kSendWaitSeconds = 10;
    static constexpr int kMessagesPerPass = 1;
    // Bits 0, 1, 5, 6, 7, 9, 10, 13, 17 with the service option, else 0,
    // 1, 6, 7, 17.
    static constexpr uint32_t kFullServiceBits = 0x226E3;
    static constexpr uint32_t kBasicServiceBits = 0x200C3;
    // HandleMessage's results beside the handler's own.
    enum Outcome : int { kServiceReply = 0, kDropped = 1, kBadLength = 9, kNoHandler = 10 };
    enum SendResult : int { kSent = 0, kRefused = 7 };

    ERSVPNSMSendRecvThread();
    ~ERSVPNSMSendRecvThread() override;

    // Registers the handler under its port and returns the thread, created
    // and started (with the service request) on first use; a null handler
    // returns the current instance without registering.
    static ERSVPNSMSendRecvThread* GetInstance(ERSVP::ProtocolHandler* handler, bool serviceFlag);
    // Drops the handler's registration; the last one stops and deletes the
    // thread. A null handler is ignored.
    static void ReleaseInstance(ERSVP::ProtocolHandler* handler);
    static int GetRegistrationCount();
    static bool IsStarted();

    int SendServiceRequest(bool serviceFlag);
    uint32_t GetClientId() const { return m_clientId.load(); }
    int HandleMessage(int bodyOffset) override;

private:
    std::atomic<uint32_t> m_clientId{0};  // from the server's last service reply
};

using ERSVPNSMRegistry = ENSMClientRegistry<ERSVPNSMSendRecvThread, ERSVP::ProtocolHandler>;
