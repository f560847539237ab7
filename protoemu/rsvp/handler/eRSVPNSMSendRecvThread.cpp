#include "eRSVPNSMSendRecvThread.h"

#include "eNSMCodec.h"
#include "eRSVPProtocolHandler.h"

namespace {

ERSVPNSMRegistry& Registry()
{
    // Lives as long as the process: a handler may stop during exit.
    static auto* registry = new ERSVPNSMRegistry();
    return *registry;
}

}  // namespace

ERSVPNSMSendRecvThread::ERSVPNSMSendRecvThread()
{
    SetSendWait(kSendWaitSeconds);
    SetMessagesPerPass(kMessagesPerPass);
}

ERSVPNSMSendRecvThread::~ERSVPNSMSendRecvThread()
{
    Stop();
}

ERSVPNSMSendRecvThread* ERSVPNSMSendRecvThread::GetInstance(ERSVP::ProtocolHandler* handler, bool serviceFlag)
{
    if (handler == nullptr) {
        return Registry().GetThread();
    }
    bool started = false;
    // Only the registration that starts the thread asks for services; the
    // flag of later ones is not used.
    return Registry().Register(
        handler->GetNsmPortNumber(), handler, started, [] { return new ERSVPNSMSendRecvThread(); },
        [serviceFlag](ERSVPNSMSendRecvThread& thread) {
            thread.Start(kServerPath, 0);
            thread.SendServiceRequest(serviceFlag);
        },
        nullptr);
}

void ERSVPNSMSendRecvThread::ReleaseInstance(ERSVP::ProtocolHandler* handler)
{
    if (handler != nullptr) {
        Registry().Release(handler->GetNsmPortNumber(), handler);
    }
}

int ERSVPNSMSendRecvThread::GetRegistrationCount()
{
    return Registry().GetRegistrations();
}

bool ERSVPNSMSendRecvThread::IsStarted()
{
    return Registry().IsStarted();
}

int ERSVPNSMSendRecvThread::SendServiceRequest(bool serviceFlag)
{
    uint8_t message[kMessageSize] = {};
    nsm_msg_service service;
    service.version = kServiceVersion;
    service.protocol_id = kNsmProtocolRSVP;
    service.client_id = m_clientId.load();
    service.bits = serviceFlag ? kFullServiceBits : kBasicServiceBits;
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

int ERSVPNSMSendRecvThread::HandleMessage(int bodyOffset)
{
    if (m_header == nullptr) {
        return kDropped;
    }
    if (m_header->length != m_received || m_header->length < kNsmHeaderSize) {
        return kBadLength;
    }
    const uint8_t type = m_header->type;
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
    if (Registry().IsClosing()) {
        return kDropped;
    }
    int result = kNoHandler;
    Registry().Dispatch(m_header->port, [&](ERSVP::ProtocolHandler& handler) {
        result = handler.HandleNSMMessage(type, buffer, bodyOffset, length);
    });
    return result;
}
