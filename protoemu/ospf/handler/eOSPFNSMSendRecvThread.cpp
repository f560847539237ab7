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
    return NSMSendRecvThread::SendServiceRequest(kNsmProtocolOSPF, m_clientId.load(), kServiceBits)
               ? EOSPFNSMMessageHandler::kSent
               : EOSPFNSMMessageHandler::kRefused;
}

int EOSPFNSMSendRecvThread::HandleServiceReply(const uint8_t*, int offset, int length)
{
    uint32_t clientId = 0;
    if (ReadServiceReply(offset, length, clientId)) m_clientId = clientId;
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
