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
    uint8_t message[kMessageSize] = {};
    nsm_msg_service service;
    service.version = kServiceVersion;
    service.protocol_id = kNsmProtocolISIS;
    service.client_id = m_clientId.load();
    service.bits = emulationMode == 0 ? kLayer3ServiceBits : kLayer2ServiceBits;
    uint8_t* cursor = message + kNsmHeaderSize;
    uint16_t room = kMessageSize - kNsmHeaderSize;
    const int body = ov_nsm_encode_service(cursor, room, service);
    nsm_msg_hdr header{};
    header.type = kNsmServiceRequest;
    header.length = static_cast<uint16_t>(body + kNsmHeaderSize);
    cursor = message;
    room = kNsmHeaderSize;
    if (body < 0 || ov_nsm_encode_header(cursor, room, header) < 0) {
        return kRefused;
    }
    return Send(message, body + kNsmHeaderSize) ? kSent : kRefused;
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
        const uint8_t* cursor = buffer + bodyOffset;
        uint16_t size = static_cast<uint16_t>(length);
        nsm_msg_service service;
        if (ov_nsm_decode_service(cursor, size, service) >= 0) {
            m_clientId = service.client_id;
        }
        return kServiceReply;
    }
    int result = kNoHandler;
    Registry().Dispatch(m_header->port, [&](EISISNSMHandler& handler) {
        result = handler.HandleNSMMessage(type, buffer, bodyOffset, length);
    });
    return result;
}
