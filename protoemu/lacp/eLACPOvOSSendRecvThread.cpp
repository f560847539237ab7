#include "eLACPOvOSSendRecvThread.h"

#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eLACPProtocolHandler.h"
#include "eLACPServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eTrace.h"

namespace LACP {

LACPOvOSSendRecvThread::LACPOvOSSendRecvThread(ELACPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : SendRecvBase(handler, thread)
{
    if (handler != nullptr) {
        m_messages.SetLearnedSink(
            [handler](const uint8_t* payload, std::size_t length) { handler->SendLearnedToClient(payload, length); });
    }
}

void LACPOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->ReportResult(label, code, level);
}

int LACPOvOSSendRecvThread::SendLink(const char* label, const ConfigLACPLink& link, uint8_t code, uint8_t subCode)
{
    return Send(label, kTraceError, [&](MH& codec) { return codec.SendLinkMsg(link, code, subCode); });
}

int LACPOvOSSendRecvThread::ConfigTraceFromPort()
{
    if (m_handler == nullptr || m_handler->GetTrace() == nullptr) return kNoHandler;
    return ConfigTrace(EmProto_DaemonTrace::PickLevelOrNone(m_handler->GetTrace()));
}

int LACPOvOSSendRecvThread::ConfigPortParameters()
{
    const ConfigLACPServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    return Send("ConfigPortParameters (SendPortParameters)", kTraceInfo,
                [&](MH& codec) { return codec.SendPortParameters(*server); });
}

int LACPOvOSSendRecvThread::EnableLink(const ConfigLACPLink& link)
{
    if (m_handler != nullptr) m_handler->SetLastEnabledLink(link.GetLocalId());
    return SendLink("EnableLink (SendLinkMsg)", link, OV_LACP_CODE_LINK, OV_LACP_SUB_ENABLE);
}

int LACPOvOSSendRecvThread::EnableStaticLink(const ConfigLACPLink& link)
{
    if (m_handler != nullptr) m_handler->SetLastEnabledLink(link.GetLocalId());
    return SendLink("EnableLink (SendLinkMsg)", link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_ENABLE);
}

int LACPOvOSSendRecvThread::DisableLink(const ConfigLACPLink& link)
{
    return SendLink("DisableLink (SendLinkMsg)", link, OV_LACP_CODE_LINK, OV_LACP_SUB_DISABLE);
}

int LACPOvOSSendRecvThread::DisableStaticLink(const ConfigLACPLink& link)
{
    return SendLink("DisableLink (SendLinkMsg)", link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_DISABLE);
}

int LACPOvOSSendRecvThread::UpdateLink(const ConfigLACPLink& link)
{
    return SendLink("UpdateLink (SendLinkMsg)", link, OV_LACP_CODE_LINK, OV_LACP_SUB_UPDATE);
}

int LACPOvOSSendRecvThread::UpdateStaticLink(const ConfigLACPLink& link)
{
    return SendLink("UpdateStaticLink (SendLinkMsg)", link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_UPDATE);
}

int LACPOvOSSendRecvThread::SendMarkerRequest(const ConfigLACPLink& link)
{
    return SendLink("SendMarkerRequest (SendLinkMsg)", link, OV_LACP_CODE_LINK, OV_LACP_SUB_MARKER);
}

int LACPOvOSSendRecvThread::StartStopPDUOnTheFly(const ConfigLACPLink& link, bool start)
{
    return SendLink("StartStopPDUOnTheFly (SendLinkMsg)", link, OV_LACP_CODE_LINK,
                    start ? OV_LACP_SUB_START_PDUS : OV_LACP_SUB_STOP_PDUS);
}

int LACPOvOSSendRecvThread::InformLinkTrafficState(uint8_t state)
{
    return Send("InformLinkTrafficState (SendLinkStateMsg)", kTraceError,
                [state](MH& codec) { return codec.SendLinkStateMsg(state); });
}

int LACPOvOSSendRecvThread::SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return kNoHandler;
    const int result = m_messages.SendLearnedInfoMsg(client);
    // Traced whatever the result: the request is a client's.
    m_handler->ReportResult("Request for LearnedInfo, (SendLearnedInfoMsg)", result, kTraceInfo);
    return result;
}

int LACPOvOSSendRecvThread::FlushInitialConfig()
{
    const ConfigLACPServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    if (const int r = PushStep(ConfigTraceFromPort(), "Failed to set up Port Traces in OvOS LACPD\n")) return r;
    if (const int r = PushStep(ConfigPortParameters(), "Failed to set Port Parameters in OvOS LACPD\n")) return r;
    return EmProto_DaemonKit::ForEachEnabled(server->GetLinkList(),
                                             [this](const ConfigLACPLink& link) { return EnableLink(link); });
}

int LACPOvOSSendRecvThread::HandleOvMsg(const uint8_t* frame, int offset)
{
    if (m_handler == nullptr || frame == nullptr) return kNoHandler;
    const int result = m_messages.HandleMessage(frame, EmProto_DaemonKit::LinkFrameLength(frame), offset);
    // The frame is taken whatever its codec made of it.
    Checked(result, "HandleOvMsg", kTraceInfo);
    return MH::kOk;
}

}  // namespace LACP
