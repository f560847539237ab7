#include "eLACPOvOSSendRecvThread.h"

#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eLACPProtocolHandler.h"
#include "eLACPServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"

namespace LACP {

namespace {

uint8_t PortOf(ELACPProtocolHandler* handler)
{
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
}

}  // namespace

LACPOvOSSendRecvThread::LACPOvOSSendRecvThread(ELACPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : m_handler(handler), m_messages(PortOf(handler), thread)
{
    if (handler != nullptr) {
        m_messages.SetTrace(handler->GetTrace());
        m_messages.SetLearnedSink(
            [handler](const uint8_t* payload, std::size_t length) { handler->SendLearnedToClient(payload, length); });
    }
}

LACPOvOSSendRecvThread::~LACPOvOSSendRecvThread() = default;

int LACPOvOSSendRecvThread::Checked(int result, const char* label, int level)
{
    if (result != MH::kOk && m_handler != nullptr) m_handler->ReportResult(label, result, level);
    return result;
}

int LACPOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendGlobalControlMsg(MH::kControlTraceLevel, static_cast<uint8_t>(level)),
                   "ConfigTrace (SendGlobalControlMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::ConfigTraceFromPort()
{
    if (m_handler == nullptr || m_handler->GetTrace() == nullptr) return MH::kNullPointer;
    return ConfigTrace(EmProto_DaemonTrace::PickLevelOrNone(m_handler->GetTrace()));
}

int LACPOvOSSendRecvThread::ConfigPortParameters()
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const ConfigLACPServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendPortParameters(*server), "ConfigPortParameters (SendPortParameters)", kTraceInfo);
}

int LACPOvOSSendRecvThread::EnableLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    m_handler->SetLastEnabledLink(link.GetLocalId());
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_LINK, OV_LACP_SUB_ENABLE), "EnableLink (SendLinkMsg)",
                   kTraceError);
}

int LACPOvOSSendRecvThread::EnableStaticLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    m_handler->SetLastEnabledLink(link.GetLocalId());
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_ENABLE),
                   "EnableLink (SendLinkMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::DisableLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_LINK, OV_LACP_SUB_DISABLE), "DisableLink (SendLinkMsg)",
                   kTraceError);
}

int LACPOvOSSendRecvThread::DisableStaticLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_DISABLE),
                   "DisableLink (SendLinkMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::UpdateLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_LINK, OV_LACP_SUB_UPDATE), "UpdateLink (SendLinkMsg)",
                   kTraceError);
}

int LACPOvOSSendRecvThread::UpdateStaticLink(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_UPDATE),
                   "UpdateStaticLink (SendLinkMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::SendMarkerRequest(const ConfigLACPLink& link)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_LINK, OV_LACP_SUB_MARKER),
                   "SendMarkerRequest (SendLinkMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::StartStopPDUOnTheFly(const ConfigLACPLink& link, bool start)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkMsg(link, OV_LACP_CODE_LINK, start ? OV_LACP_SUB_START_PDUS : OV_LACP_SUB_STOP_PDUS),
                   "StartStopPDUOnTheFly (SendLinkMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::InformLinkTrafficState(uint8_t state)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendLinkStateMsg(state), "InformLinkTrafficState (SendLinkStateMsg)", kTraceError);
}

int LACPOvOSSendRecvThread::SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const int result = m_messages.SendLearnedInfoMsg(client);
    // Traced whatever the result: the request is a client's.
    m_handler->ReportResult("Request for LearnedInfo, (SendLearnedInfoMsg)", result, kTraceInfo);
    return result;
}

int LACPOvOSSendRecvThread::FlushInitialConfig()
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const ConfigLACPServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNullPointer;
    EmProto_ETrace* trace = m_handler->GetTrace();
    int result = ConfigTraceFromPort();
    if (result != MH::kOk) {
        if (trace != nullptr) trace->Trace(kTraceError, "Failed to set up Port Traces in OvOS LACPD\n");
        return result;
    }
    result = ConfigPortParameters();
    if (result != MH::kOk) {
        if (trace != nullptr) trace->Trace(kTraceError, "Failed to set Port Parameters in OvOS LACPD\n");
        return result;
    }
    const ConfigLACPServer::LinkList& links = server->GetLinkList();
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const ConfigLACPLink* link = links.GetItem(it);
        if (link == nullptr || !link->IsEnabled()) continue;
        if (const int sent = EnableLink(*link); sent != MH::kOk) return sent;
    }
    return MH::kOk;
}

int LACPOvOSSendRecvThread::HandleOvMsg(const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    if (frame == nullptr) return MH::kNullPointer;
    const int result = m_messages.HandleMessage(frame, EmProto_DaemonKit::LinkFrameLength(frame), offset);
    if (result != MH::kOk) m_handler->ReportResult("HandleOvMsg", result, kTraceInfo);
    return MH::kOk;
}

}  // namespace LACP
