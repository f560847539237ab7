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

int LACPOvOSSendRecvThread::ConfigPortParameters()
{
    const ConfigLACPServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    return Send("ConfigPortParameters (SendPortParameters)", kTraceInfo,
                [&](MH& codec) { return codec.SendPortParameters(*server); });
}

namespace {

// Each link message: its label, code and sub-code; an enable records the
// link as the last one enabled.
struct LinkMessageRow {
    const char* label;
    uint8_t code;
    uint8_t subCode;
    bool enables;
};
constexpr LinkMessageRow kLinkMessageRows[] = {
    {"EnableLink (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_ENABLE, true},
    {"EnableLink (SendLinkMsg)", OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_ENABLE, true},
    {"DisableLink (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_DISABLE, false},
    {"DisableLink (SendLinkMsg)", OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_DISABLE, false},
    {"UpdateLink (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_UPDATE, false},
    {"UpdateStaticLink (SendLinkMsg)", OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_UPDATE, false},
    {"SendMarkerRequest (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_MARKER, false},
    {"StartStopPDUOnTheFly (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_START_PDUS, false},
    {"StartStopPDUOnTheFly (SendLinkMsg)", OV_LACP_CODE_LINK, OV_LACP_SUB_STOP_PDUS, false},
};

}  // namespace

int LACPOvOSSendRecvThread::SendLink(LinkMessage message, const ConfigLACPLink& link)
{
    const LinkMessageRow& row = kLinkMessageRows[static_cast<int>(message)];
    if (row.enables && m_handler != nullptr) m_handler->SetLastEnabledLink(link.GetLocalId());
    return Send(row.label, kTraceError, [&](MH& codec) { return codec.SendLinkMsg(link, row.code, row.subCode); });
}

int LACPOvOSSendRecvThread::InformLinkTrafficState(uint8_t state)
{
    return Send("InformLinkTrafficState (SendLinkStateMsg)", kTraceError,
                [state](MH& codec) { return codec.SendLinkStateMsg(state); });
}

int LACPOvOSSendRecvThread::SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client)
{
    return SendAnswered("Request for LearnedInfo, (SendLearnedInfoMsg)", kTraceInfo,
                        [&](MH& codec) { return codec.SendLearnedInfoMsg(client); });
}

int LACPOvOSSendRecvThread::FlushInitialConfig()
{
    const ConfigLACPServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    return PushPortFirst(
        "LACPD", [this] { return SendChannelTraceLevel(QuietChannel::kZero); }, [this] { return ConfigPortParameters(); },
        [&] {
            return EmProto_DaemonKit::ForEachEnabled(server->GetLinkList(), [this](const ConfigLACPLink& link) {
                return SendLink(LinkMessage::kEnable, link);
            });
        });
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
