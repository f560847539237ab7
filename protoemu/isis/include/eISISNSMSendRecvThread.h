// EISISNSMSendRecvThread: the one connection of the process's IS-IS
// handlers to the NSM server, on the registry the OSPF client uses. The
// first handler to start creates it and sends the IS-IS service request
// (its services depend on the port's emulation mode); each message received
// goes to the handler registered for the port its header names.
#pragma once

#include <atomic>
#include <cstdint>

#include "eNSMClientRegistry.h"
#include "eNSMSendRecvThread.h"

class EISISNSMSendRecvThread;

// What the IS-IS NSM client needs of an IS-IS protocol handler.
class EISISNSMHandler {
public:
    virtual ~EISISNSMHandler() = default;
    virtual int GetNsmPortNumber() const = 0;
    // 0 layer-3 IS-IS (also without a server), 1 DCE, 2 SPB, 3 TRILL.
    virtual uint8_t GetEmulationMode() const = 0;
    // One received message for the handler's port; the body of `length`
    // bytes starts at `offset` of the buffer. The handler's status.
    virtual int HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length) = 0;
    virtual void SetNSMThread(EISISNSMSendRecvThread* thread) = 0;
};

class EISISNSMSendRecvThread : public EmProto_eHal::NSMSendRecvThread {
public:
    static constexpr int kSendWaitSeconds = 10;
    static constexpr int kMessagesPerPass = 1;
    static constexpr uint32_t kLayer3ServiceBits = 0x8808F;
    static constexpr uint32_t kLayer2ServiceBits = 0x88001;
    // HandleMessage's results beside the handler's own.
    enum Outcome : int { kServiceReply = 0, kDropped = 1, kBadLength = 9, kNoHandler = 10 };
    enum SendResult : int { kSent = 0, kRefused = 7 };

    EISISNSMSendRecvThread();
    ~EISISNSMSendRecvThread() override;

    // The instance after registering the handler (null handler: the current
    // instance, nothing registered); started when this call started it.
    static EISISNSMSendRecvThread* GetInstance(EISISNSMHandler* handler, bool& started);
    static void Release(EISISNSMHandler* handler);
    static int GetRegistrationCount();

    int SendServiceRequest(uint8_t emulationMode);
    uint32_t GetClientId() const { return m_clientId.load(); }
    int HandleMessage(int bodyOffset) override;

private:
    std::atomic<uint32_t> m_clientId{0};  // from the server's service reply
};

using EISISNSMRegistry = ENSMClientRegistry<EISISNSMSendRecvThread, EISISNSMHandler>;
