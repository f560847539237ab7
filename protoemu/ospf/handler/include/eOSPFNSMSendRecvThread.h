// EOSPFNSMSendRecvThread: the one connection of the process's OSPFv2
// handlers to the NSM server. The first handler to start creates it and
// sends the OSPF service request; every handler registers under its port
// number, and each message received is routed by the header's port byte to
// that port's handler. The last handler to stop deletes it.
#pragma once

#include <atomic>
#include <cstdint>

#include "eNSMClientRegistry.h"
#include "eNSMSendRecvThread.h"

class EOSPFProtocolHandler;

class EOSPFNSMSendRecvThread : public EmProto_eHal::NSMSendRecvThread {
public:
    static constexpr int kSendWaitSeconds = 10;
    static constexpr int kMessagesPerPass = 1;
    // Link and address reports, interface registration, BFD and component
    // tracking, as the server numbers its services.
    static constexpr uint32_t kServiceBits = 0x00088083;
    // HandleMessage's results.
    enum Outcome : int { kHandled = 0, kNoHeader = 1, kBadLength = 9, kNoHandler = 10, kClosing = 11 };

    EOSPFNSMSendRecvThread();
    ~EOSPFNSMSendRecvThread() override;

    // The thread (null for a null handler: the current one) after
    // registering the handler under its port; firstStart when this call
    // started the thread and sent the service request.
    static EOSPFNSMSendRecvThread* RegisterHandler(EOSPFProtocolHandler* handler, bool& firstStart);
    // True when this was the last registration: the thread is gone.
    static bool UnregisterHandler(EOSPFProtocolHandler* handler);
    // Registrations not yet released, and the current thread (tests).
    static int GetRegistrationCount();
    static EOSPFNSMSendRecvThread* GetCurrent();

    // 0 accepted (sent or queued), 7 refused.
    int SendServiceRequest();
    uint32_t GetClientId() const { return m_clientId.load(); }

    // One complete message in the receive buffer (tests call it directly).
    int HandleMessage(int bodyOffset) override;
    int HandleServiceReply(const uint8_t* buffer, int offset, int length);

private:
    std::atomic<uint32_t> m_clientId{0};  // from the server's service reply
};

using EOSPFNSMRegistry = ENSMClientRegistry<EOSPFNSMSendRecvThread, EOSPFProtocolHandler>;
