#include "eTPOAMOvOSSendRecvThread.h"

#include <cstring>

#include "eConfigTPOAMServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTPOAMProtocolHandler.h"
#include "eTPOAMTriggerAttributes.h"
#include "eTrace.h"
#include "ov_frame.h"

namespace TPOAM {

namespace {

using MH = TPOAMOvOSMessageHandler;

uint8_t PortOf(TPOAMProtocolHandler* handler)
{
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
}

// Every item of a configuration list, in id order.
template <class List, class Visit>
void ForEachItem(const List& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const auto* item = list.GetItem(it)) visit(*item);
    }
}

// Failures of configuration messages are errors, of triggers information.
constexpr int kConfigLevel = kTraceError;
constexpr int kTriggerLevel = kTraceInfo;

}  // namespace

TPOAMOvOSSendRecvThread::TPOAMOvOSSendRecvThread(TPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : m_handler(handler), m_messages(PortOf(handler), thread)
{
    if (handler != nullptr) {
        m_messages.SetTrace(handler->GetTrace());
        m_messages.SetLearnedInfoSink([handler](const uint8_t* frame, int payload, int length, uint8_t subCode) {
            handler->ForwardLearnedInfo(frame, payload, length, subCode);
        });
    }
}

TPOAMOvOSSendRecvThread::~TPOAMOvOSSendRecvThread() = default;

int TPOAMOvOSSendRecvThread::Checked(int result, const char* label, int level)
{
    if (result != MH::kOk && m_handler != nullptr) m_handler->TraceResult(level, label, result);
    return result;
}

int TPOAMOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendGlobalControlMsg(MH::kControlTraceLevel, static_cast<uint8_t>(level)),
                   "ConfigTrace (SendGlobalControlMsg)", kConfigLevel);
}

int TPOAMOvOSSendRecvThread::ConfigTraceFromChannel()
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    int level = 1;
    if (EmProto_ETrace* trace = m_handler->GetTrace()) {
        for (int candidate = MH::kMaxTraceLevel; candidate > 1; --candidate) {
            if (trace->IsLevelEnabled(candidate)) {
                level = candidate;
                break;
            }
        }
    }
    return ConfigTrace(level);
}

int TPOAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNoAdapter;
    int result = ConfigTraceFromChannel();
    if (result != MH::kOk) {
        if (EmProto_ETrace* trace = m_handler->GetTrace()) trace->Trace(kTraceError, "Failed to set up Port Traces\n");
        return result;
    }
    result = m_handler->SendPortParams();
    if (result != MH::kOk) {
        if (EmProto_ETrace* trace = m_handler->GetTrace()) {
            trace->Trace(kTraceError, "Failed to set Port Parameters in OvOS TPOAMD\n");
        }
        return result;
    }
    int last = MH::kOk;
    ForEachItem(static_cast<const ConfigTPOAMServer&>(*server).GetRouterList(), [&](const ConfigTPOAMRouter& router) {
        if (!router.IsEnabled()) return;
        const int r = m_handler->SendRouterState(router, true);
        if (r != MH::kOk) last = r;
    });
    return last;
}

int TPOAMOvOSSendRecvThread::SendPortParams()
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    ConfigTPOAMServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNoAdapter;
    return m_messages.SendPortParamsMsg(*server);
}

int TPOAMOvOSSendRecvThread::EnableRouter(const ConfigTPOAMRouter& router)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    const int sent = Checked(m_messages.SendRouterMsg(router, MH::kEnable), "EnableRouter (SendRouterMsg)", kConfigLevel);
    if (sent != MH::kOk) return sent;
    int last = MH::kOk;
    ForEachItem(router.GetInterfaceList(), [&](const ConfigTPOAMInterface& iface) {
        if (!iface.IsEnabled()) return;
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
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendRouterMsg(router, MH::kDisable), "DisableRouter (SendRouterMsg)", kConfigLevel);
}

int TPOAMOvOSSendRecvThread::EnableInterface(const ConfigTPOAMInterface& iface)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    // A refused interface is traced; its ranges are still offered.
    Checked(m_messages.SendInterfaceMsg(iface, MH::kEnable), "EnableInterface (SendInterfaceMsg)", kConfigLevel);
    int last = MH::kOk;
    ForEachItem(iface.GetLspPwRangeList(), [&](const ConfigTPOAMLspPwRange& range) {
        if (!range.IsEnabled()) return;
        const int r = m_handler->SendRangeState(range, true);
        if (r != MH::kOk) last = r;
    });
    return last;
}

int TPOAMOvOSSendRecvThread::DisableInterface(const ConfigTPOAMInterface& iface)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendInterfaceMsg(iface, MH::kDisable), "DisableInterface (SendInterfaceMsg)",
                   kConfigLevel);
}

int TPOAMOvOSSendRecvThread::EnableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendLSPPWRangeMsg(range, MH::kEnable), "EnableLSPPWRange (SendLSPPWRangeMsg)",
                   kConfigLevel);
}

int TPOAMOvOSSendRecvThread::DisableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendLSPPWRangeMsg(range, MH::kDisable), "DisableLSPPWRange (SendLSPPWRangeMsg)",
                   kConfigLevel);
}

int TPOAMOvOSSendRecvThread::SendPDUTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t pduType,
                                            uint32_t commandNumber)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendPDUTriggerMsg(router, targets, pduType, commandNumber),
                   "PDU Trigger, (SendPDUTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendAPSTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t command)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendAPSTriggerMsg(router, targets, command), "APS Trigger, (SendAPSTrigger)",
                   kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendLSPPingTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                const ETPOAMPingTriggerAttribute& attribute,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendLSPPingTriggerMsg(router, targets, attribute, client),
                   "LSP Ping Trigger, (SendLSPPingTracertTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendLSPTracertTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMTraceRouteTriggerAttribute& attribute,
                                                   const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendLSPTracertTriggerMsg(router, targets, attribute, client),
                   "LSP Traceroute Trigger, (SendLSPPingTracertTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendLMTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                           const ETPOAMLMTriggerAttribute& attribute,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendLMTriggerMsg(router, targets, attribute, client), "LM Trigger, (SendLMTrigger)",
                   kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendDMTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                           const ETPOAMDMTriggerAttribute& attribute,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendDMTriggerMsg(router, targets, attribute, client), "DM Trigger, (SendDMTrigger)",
                   kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendAlarmTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMAlarmTriggerAttribute& attribute)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendAlarmTriggerMsg(router, targets, attribute), "Alarm Trigger, (SendAlarmTrigger)",
                   kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendPWStatusFaultTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMPWStatusFaultTriggerAttribute& attribute)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendPWStatusFaultTriggerMsg(router, targets, attribute),
                   "PW Status Fault Trigger, (SendPWStatusFaultTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendPWStatusClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMPWStatusClearTriggerAttribute& attribute)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendPWStatusClearTriggerMsg(router, targets, attribute),
                   "PW Status Clear Trigger, (SendPWStatusClearTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendCCReconfigTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMChangeSessionParametersTriggerAttribute& attribute)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendCCReconfigTriggerMsg(router, targets, attribute),
                   "CC Config Trigger, (SendCCReconfigTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendCVDefectTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                                 const ETPOAMMisConnectivityDefectTriggerAttribute& attribute)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendCVDefectTriggerMsg(router, targets, attribute),
                   "CV Mis-Connectivity Trigger, (SendCVDefectTrigger)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::SendCVDefectClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    const int result = Checked(m_messages.SendCVDefectClearTriggerMsg(router, targets),
                               "Clear CV Mis-Connectivity Trigger, (SendCVDefectClearTrigger)", kTriggerLevel);
    m_handler->TraceResult(kTriggerLevel, "Clear CV Mis-Connectivity Trigger OK, (SendCVDefectClearTrigger)", result);
    return result;
}

int TPOAMOvOSSendRecvThread::RequestCCCVLearnedInfo(const ConfigTPOAMRouter& router,
                                                    const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    return Checked(m_messages.SendCCCVLearnedInfoRequest(router, client),
                   "Request for CCCV Learned-Info, (SendCCCVLearnedInfoRequest)", kTriggerLevel);
}

int TPOAMOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return MH::kNoAdapter;
    if (applicationId != MH::kApplicationId) return Checked(MH::kUnknownApplication, "HandleOvMsg", kTriggerLevel);
    if (frame == nullptr) return Checked(MH::kNoAdapter, "HandleOvMsg", kTriggerLevel);
    // The link has put the frame header's length into host order; the frame
    // is that much past its 4-byte header.
    ov_frame_hdr header;
    std::memcpy(&header, frame, sizeof header);
    const int length = OV_FRAME_HDR_LEN + header.length;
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
