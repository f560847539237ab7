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
    return NSMSendRecvThread::SendServiceRequest(kNsmProtocolRSVP, m_clientId.load(),
                                                 serviceFlag ? kFullServiceBits : kBasicServiceBits)
               ? kSent
               : kRefused;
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
    if (type == kNsmServiceReply) {
        uint32_t clientId = 0;
        if (ReadServiceReply(bodyOffset, length, clientId)) m_clientId = clientId;
        return kServiceReply;
    }
    const uint8_t* buffer = GetReceiveBuffer();
    if (Registry().IsClosing()) {
        return kDropped;
    }
    int result = kNoHandler;
    Registry().Dispatch(m_header->port, [&](ERSVP::ProtocolHandler& handler) {
        result = handler.HandleNSMMessage(type, buffer, bodyOffset, length);
    });
    return result;
}
