#include "eTPOAMOvOSSendRecvThread.h"

#include "eConfigTPOAMServer.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eStatList.h"
#include "eTPOAMProtocolHandler.h"
#include "eTPOAMTriggerAttributes.h"
#include "eTrace.h"

namespace TPOAM {

namespace {

// Failures of configuration messages are errors, of frames information.
constexpr int kConfigLevel = kTraceError;
constexpr int kFrameLevel = kTraceInfo;

}  // namespace

TPOAMOvOSSendRecvThread::TPOAMOvOSSendRecvThread(TPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : SendRecvBase(handler, thread)
{
    if (handler != nullptr) {
        m_messages.SetLearnedInfoSink([handler](const uint8_t* frame, int payload, int length, uint8_t subCode) {
            handler->ForwardLearnedInfo(frame, payload, length, subCode);
        });
    }
}

void TPOAMOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceResult(level, label, code);
}

int TPOAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return kNoHandler;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return kNoHandler;
    if (const int r = PushStep(SendChannelTraceLevel(), "Failed to set up Port Traces\n")) return r;
    if (const int r = PushStep(m_handler->SendPortParams(), "Failed to set Port Parameters in OvOS TPOAMD\n")) return r;
    return EmProto_DaemonKit::VisitEnabledLastFailure(server->GetRouterList(), [&](const ConfigTPOAMRouter& router) {
        return m_handler->SendRouterState(router, true);
    });
}

int TPOAMOvOSSendRecvThread::SendPortParams()
{
    if (m_handler == nullptr) return kNoHandler;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return kNoHandler;
    return m_messages.SendPortParamsMsg(*server);
}

int TPOAMOvOSSendRecvThread::State(const ConfigTPOAMRouter& router, bool enable)
{
    const int sent = Send(enable ? "EnableRouter (SendRouterMsg)" : "DisableRouter (SendRouterMsg)", kConfigLevel,
                          [&](MH& codec) { return codec.SendRouterMsg(router, enable ? MH::kEnable : MH::kDisable); });
    if (sent != MH::kOk || !enable) return sent;
    return EmProto_DaemonKit::VisitEnabledLastFailure(
        router.GetInterfaceList(), [&](const ConfigTPOAMInterface& iface) {
            // An interface not yet bound to a port interface has nothing to run on.
            const std::string* description = iface.GetPortInterfaceDescription();
            return description == nullptr || description->empty() ? MH::kOk
                                                                  : m_handler->SendInterfaceState(iface, true);
        });
}

int TPOAMOvOSSendRecvThread::State(const ConfigTPOAMInterface& iface, bool enable)
{
    if (!enable) {
        return Send("DisableInterface (SendInterfaceMsg)", kConfigLevel,
                    [&](MH& codec) { return codec.SendInterfaceMsg(iface, MH::kDisable); });
    }
    if (m_handler == nullptr) return kNoHandler;
    // A refused interface is traced; its ranges are still offered.
    Checked(m_messages.SendInterfaceMsg(iface, MH::kEnable), "EnableInterface (SendInterfaceMsg)", kConfigLevel);
    return EmProto_DaemonKit::VisitEnabledLastFailure(
        iface.GetLspPwRangeList(),
        [&](const ConfigTPOAMLspPwRange& range) { return m_handler->SendRangeState(range, true); });
}

int TPOAMOvOSSendRecvThread::State(const ConfigTPOAMLspPwRange& range, bool enable)
{
    return Send(enable ? "EnableLSPPWRange (SendLSPPWRangeMsg)" : "DisableLSPPWRange (SendLSPPWRangeMsg)",
                kConfigLevel,
                [&](MH& codec) { return codec.SendLSPPWRangeMsg(range, enable ? MH::kEnable : MH::kDisable); });
}

int TPOAMOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return kNoHandler;
    if (applicationId != MH::kApplicationId) return Checked(MH::kUnknownApplication, "HandleOvMsg", kFrameLevel);
    if (frame == nullptr) return Checked(MH::kNoAdapter, "HandleOvMsg", kFrameLevel);
    // The link has put the frame header's length into host order.
    const int length = static_cast<int>(EmProto_DaemonKit::LinkFrameLength(frame));
    return Checked(m_messages.HandleTPOAMMsg(frame, length, offset), "HandleOvMsg", kFrameLevel);
}

void TPOAMOvOSSendRecvThread::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return;
    if (EmProto_EStatList* stats = m_handler->GetStatList()) {
        stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    }
}

}  // namespace TPOAM
