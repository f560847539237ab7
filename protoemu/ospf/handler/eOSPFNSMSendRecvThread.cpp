#include "eOSPFNSMSendRecvThread.h"

#include <cstring>

#include "eNSMCodec.h"
#include "eOSPFProtocolHandler.h"
#include "ePort.h"

namespace {

EOSPFNSMRegistry& Registry()
{
    // Lives as long as the process: a handler may stop during exit.
    static auto* registry = new EOSPFNSMRegistry();
    return *registry;
}

int PortOf(EOSPFProtocolHandler* handler)
{
    EPort* port = handler->GetPort();
    return port != nullptr ? static_cast<int>(port->GetPortNumber()) : 0;
}

}  // namespace

EOSPFNSMSendRecvThread::EOSPFNSMSendRecvThread()
{
    SetSendWait(kSendWaitSeconds);
    SetMessagesPerPass(kMessagesPerPass);
}

EOSPFNSMSendRecvThread::~EOSPFNSMSendRecvThread()
{
    Stop();
}

EOSPFNSMSendRecvThread* EOSPFNSMSendRecvThread::RegisterHandler(EOSPFProtocolHandler* handler, bool& firstStart)
{
    firstStart = false;
    if (handler == nullptr) {
        return Registry().GetThread();
    }
    return Registry().Register(
        PortOf(handler), handler, firstStart, [] { return new EOSPFNSMSendRecvThread(); },
        [](EOSPFNSMSendRecvThread& thread) {
            thread.Start(kServerPath, 0);
            thread.SendServiceRequest();
        },
        [](EOSPFProtocolHandler& h, EOSPFNSMSendRecvThread* thread) { h.SetNSMThread(thread); });
}

bool EOSPFNSMSendRecvThread::UnregisterHandler(EOSPFProtocolHandler* handler)
{
    if (handler == nullptr) {
        return false;
    }
    return Registry().Release(PortOf(handler), handler);
}

int EOSPFNSMSendRecvThread::GetRegistrationCount()
{
    return Registry().GetRegistrations();
}

EOSPFNSMSendRecvThread* EOSPFNSMSendRecvThread::GetCurrent()
{
    return Registry().GetThread();
}

int EOSPFNSMSendRecvThread::SendServiceRequest()
{
    uint8_t message[EOSPFNSMMessageHandler::kMessageSize] = {};
    nsm_msg_service service;
    service.version = kServiceVersion;
    service.protocol_id = kNsmProtocolOSPF;
    service.client_id = m_clientId.load();
    service.bits = kServiceBits;
    uint8_t* cursor = message + kNsmHeaderSize;
    uint16_t room = EOSPFNSMMessageHandler::kMaxBody;
    const int body = ov_nsm_encode_service(cursor, room, service);
    nsm_msg_hdr header{};
    header.port = 0;
    header.type = kNsmServiceRequest;
    header.length = static_cast<uint16_t>(body + kNsmHeaderSize);
    header.message_id = 0;
    cursor = message;
    room = kNsmHeaderSize;
    if (body < 0 || ov_nsm_encode_header(cursor, room, header) < 0) {
        return EOSPFNSMMessageHandler::kRefused;
    }
    return Send(message, body + kNsmHeaderSize) ? EOSPFNSMMessageHandler::kSent : EOSPFNSMMessageHandler::kRefused;
}

int EOSPFNSMSendRecvThread::HandleServiceReply(const uint8_t* buffer, int offset, int length)
{
    const uint8_t* cursor = buffer + offset;
    uint16_t size = static_cast<uint16_t>(length);
    nsm_msg_service service;
    if (ov_nsm_decode_service(cursor, size, service) >= 0) {
        m_clientId = service.client_id;
    }
    return kHandled;
}

int EOSPFNSMSendRecvThread::HandleMessage(int bodyOffset)
{
    if (m_header == nullptr) {
        return kNoHeader;
    }
    if (m_header->length != m_received || m_header->length < kNsmHeaderSize) {
        return kBadLength;
    }
    const uint8_t type = m_header->type;
    const int length = m_header->length - kNsmHeaderSize;
    const uint8_t* buffer = GetReceiveBuffer();
    if (type == kNsmServiceReply) {
        return HandleServiceReply(buffer, bodyOffset, length);
    }
    if (Registry().IsClosing()) {
        return kClosing;
    }
    const int port = m_header->port;
    int result = kNoHandler;
    Registry().Dispatch(port, [&](EOSPFProtocolHandler& handler) {
        result = handler.DispatchNSMMessage(type, buffer, bodyOffset, length);
    });
    return result;
}
