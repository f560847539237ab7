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

// Failures of configuration messages are errors, of triggers information.
constexpr int kConfigLevel = kTraceError;
constexpr int kTriggerLevel = kTraceInfo;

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

int TPOAMOvOSSendRecvThread::ConfigTraceFromChannel()
{
    if (m_handler == nullptr) return kNoHandler;
    return ConfigTrace(EmProto_DaemonTrace::PickLevel(m_handler->GetTrace()));
}

int TPOAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return kNoHandler;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return kNoHandler;
    if (const int r = PushStep(ConfigTraceFromChannel(), "Failed to set up Port Traces\n")) return r;
    if (const int r = PushStep(m_handler->SendPortParams(), "Failed to set Port Parameters in OvOS TPOAMD\n")) return r;
    int last = MH::kOk;
    const ConfigTPOAMServer& root = *server;
    EmProto_DaemonKit::VisitEnabled(root.GetRouterList(), [&](const ConfigTPOAMRouter& router) {
        const int r = m_handler->SendRouterState(router, true);
        if (r != MH::kOk) last = r;
    });
    return last;
}

int TPOAMOvOSSendRecvThread::SendPortParams()
{
    if (m_handler == nullptr) return kNoHandler;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return kNoHandler;
    return m_messages.SendPortParamsMsg(*server);
}

int TPOAMOvOSSendRecvThread::EnableRouter(const ConfigTPOAMRouter& router)
{
    const int sent = Send("EnableRouter (SendRouterMsg)", kConfigLevel,
                          [&](MH& codec) { return codec.SendRouterMsg(router, MH::kEnable); });
    if (sent != MH::kOk) return sent;
    int last = MH::kOk;
    EmProto_DaemonKit::VisitEnabled(router.GetInterfaceList(), [&](const ConfigTPOAMInterface& iface) {
        // An interface not yet bound to a port interface has nothing to run on.
        const std::string* description = iface.GetPortInterfaceDescription();
        if (description == nullptr || description->empty()) return;
        const int r = m_handler->SendInterfaceState(iface, true);
        if (r != MH::kOk) last = r;
    });
    return last;
}

int TPOAMOvOSSendRecvThread::DisableRouter(const ConfigTPOAMRouter& router)
{
    return Send("DisableRouter (SendRouterMsg)", kConfigLevel,
                [&](MH& codec) { return codec.SendRouterMsg(router, MH::kDisable); });
}

int TPOAMOvOSSendRecvThread::EnableInterface(const ConfigTPOAMInterface& iface)
{
    if (m_handler == nullptr) return kNoHandler;
    // A refused interface is traced; its ranges are still offered.
    Checked(m_messages.SendInterfaceMsg(iface, MH::kEnable), "EnableInterface (SendInterfaceMsg)", kConfigLevel);
    int last = MH::kOk;
    EmProto_DaemonKit::VisitEnabled(iface.GetLspPwRangeList(), [&](const ConfigTPOAMLspPwRange& range) {
        const int r = m_handler->SendRangeState(range, true);
        if (r != MH::kOk) last = r;
    });
    return last;
}

int TPOAMOvOSSendRecvThread::DisableInterface(const ConfigTPOAMInterface& iface)
{
    return Send("DisableInterface (SendInterfaceMsg)", kConfigLevel,
                [&](MH& codec) { return codec.SendInterfaceMsg(iface, MH::kDisable); });
}

int TPOAMOvOSSendRecvThread::EnableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    return Send("EnableLSPPWRange (SendLSPPWRangeMsg)", kConfigLevel,
                [&](MH& codec) { return codec.SendLSPPWRangeMsg(range, MH::kEnable); });
}

int TPOAMOvOSSendRecvThread::DisableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    return Send("DisableLSPPWRange (SendLSPPWRangeMsg)", kConfigLevel,
                [&](MH& codec) { return codec.SendLSPPWRangeMsg(range, MH::kDisable); });
}

int TPOAMOvOSSendRecvThread::SendPDUTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t pduType,
                                            uint32_t commandNumber)
{
    return Send("PDU Trigger, (SendPDUTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendPDUTriggerMsg(router, targets, pduType, commandNumber); });
}

int TPOAMOvOSSendRecvThread::SendAPSTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t command)
{
    return Send("APS Trigger, (SendAPSTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendAPSTriggerMsg(router, targets, command); });
}

int TPOAMOvOSSendRecvThread::SendLSPPingTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                const ETPOAMPingTriggerAttribute& attribute,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("LSP Ping Trigger, (SendLSPPingTracertTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendLSPPingTriggerMsg(router, targets, attribute, client); });
}

int TPOAMOvOSSendRecvThread::SendLSPTracertTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMTraceRouteTriggerAttribute& attribute,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("LSP Traceroute Trigger, (SendLSPPingTracertTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendLSPTracertTriggerMsg(router, targets, attribute, client); });
}

int TPOAMOvOSSendRecvThread::SendLMTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                           const ETPOAMLMTriggerAttribute& attribute,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("LM Trigger, (SendLMTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendLMTriggerMsg(router, targets, attribute, client); });
}

int TPOAMOvOSSendRecvThread::SendDMTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                           const ETPOAMDMTriggerAttribute& attribute,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("DM Trigger, (SendDMTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendDMTriggerMsg(router, targets, attribute, client); });
}

int TPOAMOvOSSendRecvThread::SendAlarmTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMAlarmTriggerAttribute& attribute)
{
    return Send("Alarm Trigger, (SendAlarmTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendAlarmTriggerMsg(router, targets, attribute); });
}

int TPOAMOvOSSendRecvThread::SendPWStatusFaultTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMPWStatusFaultTriggerAttribute& attribute)
{
    return Send("PW Status Fault Trigger, (SendPWStatusFaultTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendPWStatusFaultTriggerMsg(router, targets, attribute); });
}

int TPOAMOvOSSendRecvThread::SendPWStatusClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMPWStatusClearTriggerAttribute& attribute)
{
    return Send("PW Status Clear Trigger, (SendPWStatusClearTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendPWStatusClearTriggerMsg(router, targets, attribute); });
}

int TPOAMOvOSSendRecvThread::SendCCReconfigTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMChangeSessionParametersTriggerAttribute& attribute)
{
    return Send("CC Config Trigger, (SendCCReconfigTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendCCReconfigTriggerMsg(router, targets, attribute); });
}

int TPOAMOvOSSendRecvThread::SendCVDefectTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                 const ETPOAMMisConnectivityDefectTriggerAttribute& attribute)
{
    return Send("CV Mis-Connectivity Trigger, (SendCVDefectTrigger)", kTriggerLevel,
                [&](MH& codec) { return codec.SendCVDefectTriggerMsg(router, targets, attribute); });
}

int TPOAMOvOSSendRecvThread::SendCVDefectClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets)
{
    if (m_handler == nullptr) return kNoHandler;
    const int result = Checked(m_messages.SendCVDefectClearTriggerMsg(router, targets),
                               "Clear CV Mis-Connectivity Trigger, (SendCVDefectClearTrigger)", kTriggerLevel);
    m_handler->TraceResult(kTriggerLevel, "Clear CV Mis-Connectivity Trigger OK, (SendCVDefectClearTrigger)", result);
    return result;
}

int TPOAMOvOSSendRecvThread::RequestCCCVLearnedInfo(const ConfigTPOAMRouter& router,
                                                    const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for CCCV Learned-Info, (SendCCCVLearnedInfoRequest)", kTriggerLevel,
                [&](MH& codec) { return codec.SendCCCVLearnedInfoRequest(router, client); });
}

int TPOAMOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return kNoHandler;
    if (applicationId != MH::kApplicationId) return Checked(MH::kUnknownApplication, "HandleOvMsg", kTriggerLevel);
    if (frame == nullptr) return Checked(MH::kNoAdapter, "HandleOvMsg", kTriggerLevel);
    // The link has put the frame header's length into host order.
    const int length = static_cast<int>(EmProto_DaemonKit::LinkFrameLength(frame));
    return Checked(m_messages.HandleTPOAMMsg(frame, length, offset), "HandleOvMsg", kTriggerLevel);
}

void TPOAMOvOSSendRecvThread::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return;
    if (EmProto_EStatList* stats = m_handler->GetStatList()) {
        stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    }
}

}  // namespace TPOAM
