#include "eISISNSMSendRecvThread.h"

#include "eNSMCodec.h"

namespace {

EISISNSMRegistry& Registry()
{
    // Lives as long as the process: a handler may stop during exit.
    static auto* registry = new EISISNSMRegistry();
    return *registry;
}

}  // namespace

EISISNSMSendRecvThread::EISISNSMSendRecvThread()
{
    SetSendWait(kSendWaitSeconds);
    SetMessagesPerPass(kMessagesPerPass);
}

EISISNSMSendRecvThread::~EISISNSMSendRecvThread()
{
    Stop();
}

EISISNSMSendRecvThread* EISISNSMSendRecvThread::GetInstance(EISISNSMHandler* handler, bool& started)
{
    started = false;
    if (handler == nullptr) {
        return Registry().GetThread();
    }
    const uint8_t mode = handler->GetEmulationMode();
    return Registry().Register(
        handler->GetNsmPortNumber(), handler, started, [] { return new EISISNSMSendRecvThread(); },
        [mode](EISISNSMSendRecvThread& thread) {
            thread.Start(kServerPath, 0);
            thread.SendServiceRequest(mode);
        },
        [](EISISNSMHandler& h, EISISNSMSendRecvThread* thread) { h.SetNSMThread(thread); });
}

void EISISNSMSendRecvThread::Release(EISISNSMHandler* handler)
{
    if (handler != nullptr) {
        Registry().Release(handler->GetNsmPortNumber(), handler);
    }
}

int EISISNSMSendRecvThread::GetRegistrationCount()
{
    return Registry().GetRegistrations();
}

int EISISNSMSendRecvThread::SendServiceRequest(uint8_t emulationMode)
{
    const uint32_t bits = emulationMode == 0 ? kLayer3ServiceBits : kLayer2ServiceBits;
    return NSMSendRecvThread::SendServiceRequest(kNsmProtocolISIS, m_clientId.load(), bits) ? kSent : kRefused;
}

int EISISNSMSendRecvThread::HandleMessage(int bodyOffset)
{
    if (m_header == nullptr) {
        return kDropped;
    }
    const uint8_t type = m_header->type;
    if (type != kNsmServiceReply && Registry().IsClosing()) {
        return kDropped;
    }
    if (m_header->length != m_received || m_header->length < kNsmHeaderSize) {
        return kBadLength;
    }
    const int length = m_header->length - kNsmHeaderSize;
    const uint8_t* buffer = GetReceiveBuffer();
    if (type == kNsmServiceReply) {
        uint32_t clientId = 0;
        if (ReadServiceReply(bodyOffset, length, clientId)) m_clientId = clientId;
        return kServiceReply;
    }
    int result = kNoHandler;
    Registry().Dispatch(m_header->port, [&](EISISNSMHandler& handler) {
        result = handler.HandleNSMMessage(type, buffer, bodyOffset, length);
    });
    return result;
}
