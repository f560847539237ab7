#include "ePort.h"

#include "eArchive.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eStatDefinitions.h"

EPort::EPort()
{
    m_trace = CreateTrace(EmProto_FrameworkNames::kTraceChannel, &m_tracer);
    m_trace->SetOwningPort(this);
}

EPort::~EPort()
{
    m_stackFilter.Clear();
    m_trace = nullptr;
}

int EPort::SetCallbackTable(const EPortCallbacks& callbacks)
{
    m_callbackLock.Lock();
    m_callbacks = callbacks;
    m_callbackLock.Unlock();
    m_tracer.SetCallbacks(callbacks);
    return 1;
}

EPortCallbacks EPort::GetCallbackTable()
{
    EmProto_EAutoLock guard(m_callbackLock);
    return m_callbacks;
}

bool EPort::PostEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    message.SetPort(GetPortNumber());
    message.SetCard(m_cardNumber);
    const EPortCallbacks cb = GetCallbackTable();
    return cb.sendEvent != nullptr && cb.sendEvent(message, cb.userData, cb.portHandle);
}

bool EPort::SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    if (IsCPFMode()) {
        return true;
    }
    return PostEventToHost(message);
}

int EPort::SendESReply(const EmProto_eHal::EmProto_EClientID& client, uint32_t instance, int result,
                       const std::string& text)
{
    if (IsCPFMode()) {
        GetCPFMessaging()->ESReply(instance, result == -1, text);
        return 1;
    }
    EmProto_EESReply reply(result, instance, result == -1 ? text : std::string());
    EmProto_EBlob replyBlob;
    reply.ToBlob(replyBlob);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage protocolMessage;
    protocolMessage.Set(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kTypeESReply, replyBlob);
    protocolMessage.SetSubType(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kSubTypeESReply);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << protocolMessage;
    EmProto_eHal::EmProto_EOutgoingMessage message;
    EmProto_EBlob body;
    ar.GetBlob(body);
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    message.SetClientId(client);
    SendEventToHost(message);
    m_trace->Trace(kTraceLowDebug, " PH Sent Blocking Event Reply\n");
    return 1;
}
