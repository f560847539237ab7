#include "eCFMOvOSSendRecvThread.h"

#include "eCFMServer.h"
#include "eConfigCFMRecords.h"
#include "eDaemonTrace.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace CFM {

namespace {

constexpr int kConfigLevel = 2;
constexpr int kInfoLevel = 6;
// The control code that sets the port's trace level in cfmd.
constexpr uint8_t kControlTraceLevel = 4;

using EmProto_DaemonKit::ForEachEnabled;

}  // namespace

CFMOvOSSendRecvThread::CFMOvOSSendRecvThread(CFMAdapterOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : SendRecvBase(handler, std::in_place, handler != nullptr ? static_cast<CFMCodecOwner*>(this) : nullptr, thread),
      m_thread(thread)
{
}

CFMOvOSSendRecvThread::~CFMOvOSSendRecvThread() = default;

void CFMOvOSSendRecvThread::Report(const char* label, int code, int level) { TraceResult(label, code, level); }

void CFMOvOSSendRecvThread::TraceResult(const std::string& label, int code, int level) const
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, CFMResultTexts());
}

void CFMOvOSSendRecvThread::TraceResultText(const std::string& label, int code, const std::string& text,
                                            int level) const
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, label, code, text);
}

// --- configuration ---

#define CFM_ADAPTER_REQUEST(Operation, Type, Call, Label, Level)                  \
    int CFMOvOSSendRecvThread::Operation(const Type& object)                      \
    {                                                                             \
        return Send(Label, Level, [&](MH& codec) { return codec.Call; });         \
    }

CFM_ADAPTER_REQUEST(DisableBridge, ConfigCFMBridge, SendBridgeMsg(object, 2), "DisableBridge (SendBridgeMsg)",
                    kConfigLevel)
CFM_ADAPTER_REQUEST(EnableInterface, ConfigCFMInterface, SendInterfaceMsg(object, 1),
                    "EnableInterface (SendInterfaceMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableInterface, ConfigCFMInterface, SendInterfaceMsg(object, 2),
                    "DisableInterface (SendInterfaceMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(EnableMP, ConfigCFMMP, SendMPMsg(object, 1), "EnableMP (SendMPMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableMP, ConfigCFMMP, SendMPMsg(object, 2), "DisableMP (SendMPMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(EnableTrunk, ConfigCFMTrunk, SendTrunkMsg(object, 1), "EnableTrunk (SendTrunkMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableTrunk, ConfigCFMTrunk, SendTrunkMsg(object, 2), "DisableTrunk (SendTrunkMsg)",
                    kConfigLevel)
CFM_ADAPTER_REQUEST(EnableLink, ConfigCFMLink, SendLinkMsg(object, 1), "EnableLink (SendLinkMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableLink, ConfigCFMLink, SendLinkMsg(object, 2), "DisableLink (SendLinkMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(EnableMDLevel, ConfigCFMMultiMDLevel, SendMDLevelMsg(object, 1), "EnableMDLevel (SendMDLevelMsg)",
                    kConfigLevel)
CFM_ADAPTER_REQUEST(DisableMDLevel, ConfigCFMMultiMDLevel, SendMDLevelMsg(object, 2),
                    "DisableMDLevel (SendMDLevelMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(EnableVlan, ConfigCFMVlan, SendVlanMsg(object, 1), "EnableVlan (SendVlanMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableVlan, ConfigCFMVlan, SendVlanMsg(object, 2), "DisableVlan (SendVlanMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(EnableCustomTLV, ConfigCustomTLV, SendCustomTLVMsg(object, 1),
                    "EnableCustomTLV (SendCustomTLVMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(DisableCustomTLV, ConfigCustomTLV, SendCustomTLVMsg(object, 2),
                    "DisableCustomTLV (SendCustomTLVMsg)", kConfigLevel)
CFM_ADAPTER_REQUEST(SendMPRDI, ConfigCFMMP, SendMPRDIMsg(object), "SendMPRDI", kConfigLevel)
CFM_ADAPTER_REQUEST(SendTrunkRDI, ConfigCFMTrunk, SendTrunkRDIMsg(object), "SendTrunkRDI", kConfigLevel)
CFM_ADAPTER_REQUEST(SendMPAIS, ConfigCFMMP, SendMPAISMsg(object), "SendMPAIS", kConfigLevel)
CFM_ADAPTER_REQUEST(SendTrunkAIS, ConfigCFMTrunk, SendTrunkAISMsg(object), "SendTrunkAIS", kConfigLevel)
CFM_ADAPTER_REQUEST(SendMPLCK, ConfigCFMMP, SendMPLCKMsg(object), "SendMPLCK", kConfigLevel)
CFM_ADAPTER_REQUEST(SendTrunkLCK, ConfigCFMTrunk, SendTrunkLCKMsg(object), "SendTrunkLCK", kConfigLevel)
CFM_ADAPTER_REQUEST(SendMPTST, ConfigCFMMP, SendMPTSTMsg(object), "SendMPTST", kConfigLevel)
CFM_ADAPTER_REQUEST(SendTrunkTST, ConfigCFMTrunk, SendTrunkTSTMsg(object), "SendTrunkTST", kConfigLevel)
CFM_ADAPTER_REQUEST(SendMPLM, ConfigCFMMP, SendMPLMMsg(object), "SendMPLM", kConfigLevel)
CFM_ADAPTER_REQUEST(SendTrunkLM, ConfigCFMTrunk, SendTrunkLMMsg(object), "SendTrunkLM", kConfigLevel)

#undef CFM_ADAPTER_REQUEST

int CFMOvOSSendRecvThread::EnableBridge(const ConfigCFMBridge& bridge)
{
    if (const int result = Send("EnableBridge (SendBridgeMsg)", kConfigLevel,
                                [&](MH& codec) { return codec.SendBridgeMsg(bridge, 1); })) {
        return result;
    }
    // Each child goes through the handler, which checks its bridge; a
    // PBB-TE bridge carries trunks in place of points, MD levels, VLANs and
    // links.
    const auto enable = [this](const auto& child) { return m_handler->EnableItem(child); };
    int result = ForEachEnabled(bridge.GetCustomTLVList(), enable);
    if (result == kCFMSuccess && bridge.GetOperationMode() == ConfigCFMBridge::kModePbbTe) {
        result = ForEachEnabled(bridge.GetTrunkList(), enable);
    } else if (result == kCFMSuccess) {
        result = ForEachEnabled(bridge.GetMdLevelList(), enable);
        if (result == kCFMSuccess) result = ForEachEnabled(bridge.GetVlanList(), enable);
        if (result == kCFMSuccess) result = ForEachEnabled(bridge.GetMPList(), enable);
        if (result == kCFMSuccess) result = ForEachEnabled(bridge.GetLinkList(), enable);
    }
    if (result == kCFMSuccess) result = ForEachEnabled(bridge.GetInterfaceList(), enable);
    return result;
}

// --- the port ---

int CFMOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return kCFMNullPointer;
    // The control send reports nothing back.
    if (m_thread != nullptr) {
        m_thread->SendControl(kControlTraceLevel, static_cast<uint8_t>(level), m_handler->GetPortNumber());
    }
    return kCFMSuccess;
}

int CFMOvOSSendRecvThread::ConfigTraceFromChannel()
{
    if (m_handler == nullptr || GetTrace() == nullptr) return kCFMNullPointer;
    return ConfigTrace(EmProto_DaemonTrace::PickLevel(GetTrace()));
}

int CFMOvOSSendRecvThread::ConfigPortParameters()
{
    const ConfigCFMServer* root = m_handler != nullptr ? m_handler->GetCFMServer() : nullptr;
    if (root == nullptr) return kCFMNullPointer;
    return Send("ConfigPortParameters (SendPortParameters)", kInfoLevel, [root](MH& codec) {
        return codec.SendPortParameters(OV_CFM_SUB_PORT_PARAMETERS, root->GetPortOption0(), root->GetPortOption1(),
                                        root->GetPortOption2(), root->GetPortOption3(), root->GetPortOption4());
    });
}

int CFMOvOSSendRecvThread::SendInitialConfig()
{
    ConfigCFMServer* root = m_handler != nullptr ? m_handler->GetCFMServer() : nullptr;
    if (root == nullptr) return kCFMNullPointer;
    if (const int r = PushStep(ConfigTraceFromChannel(), "Failed to set up Port Traces in OvOS CFMD\n")) return r;
    if (const int r = PushStep(ConfigPortParameters(), "Failed to set Port Parameters in OvOS CFMD\n")) return r;
    return ForEachEnabled(root->GetBridgeList(), [this](const ConfigCFMBridge& b) { return m_handler->EnableItem(b); });
}

// --- learned information ---

int CFMOvOSSendRecvThread::RequestCCMLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                 const EmProto_eHal::EmProto_EClientID& client,
                                                 const CFMLearnedInfoRequestParams& request)
{
    return Send("Request for Interface CCM Learned-Info, (SendCCMLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendCCMLearnedMsg(target, client, OV_CFM_SUB_CCM_LEARNED, request); });
}

int CFMOvOSSendRecvThread::RequestLTLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                const EmProto_eHal::EmProto_EClientID& client,
                                                const CFMLearnedInfoRequestParams& request)
{
    return Send("Request for Interface LT Learned-Info, (SendLTLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendLTLearnedMsg(target, client, OV_CFM_SUB_LT_LEARNED, request); });
}

int CFMOvOSSendRecvThread::RequestPingLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                  const EmProto_eHal::EmProto_EClientID& client,
                                                  const CFMLearnedInfoRequestParams& request)
{
    return Send("Request for Interface Ping Learned-Info, (SendPingLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendPingLearnedMsg(target, client, OV_CFM_SUB_LB_LEARNED, request); });
}

int CFMOvOSSendRecvThread::RequestDelayLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                   const EmProto_eHal::EmProto_EClientID& client,
                                                   const CFMLearnedInfoRequestParams& request)
{
    if (m_handler == nullptr) return kCFMNullPointer;
    const char* label = "Request for Bridge Delay Learned-Info, (SendITUDMLearnedMsg)";
    if (request.reqDmKind > 1) return Checked(kCFMUnknownItuType, label, kInfoLevel);
    const uint8_t subCode = request.reqDmKind == 0 ? OV_CFM_SUB_DM_LEARNED : OV_CFM_SUB_DM_ITU_LEARNED;
    return Checked(m_messages.SendITUDMLearnedMsg(target, client, subCode, request), label, kInfoLevel);
}

int CFMOvOSSendRecvThread::RequestLossLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                  const EmProto_eHal::EmProto_EClientID& client,
                                                  const CFMLearnedInfoRequestParams& request)
{
    return Send("Request for Bridge Loss Learned-Info, (SendLMLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendLMLearnedMsg(target, client, OV_CFM_SUB_LM_LEARNED, request); });
}

int CFMOvOSSendRecvThread::RequestPeriodicOAMLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                         const EmProto_eHal::EmProto_EClientID& client, uint8_t kind)
{
    const char* label = "Request for Bridge Periodic-OAM Learned-Info, (SendPeriodicOAMLearnedMsg)";
    return Send(label, kInfoLevel, [&](MH& codec) {
        return codec.SendPeriodicOAMLearnedMsg(target, client, OV_CFM_SUB_PERIODIC_LEARNED, kind);
    });
}

int CFMOvOSSendRecvThread::RequestAISLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for Bridge AIS Learned-Info, (SendAISLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendAISLearnedMsg(target, client, OV_CFM_SUB_AIS_LEARNED); });
}

int CFMOvOSSendRecvThread::RequestLCKLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for Bridge LCK Learned-Info, (SendLCKLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendLCKLearnedMsg(target, client, OV_CFM_SUB_LCK_LEARNED); });
}

int CFMOvOSSendRecvThread::RequestTSTLearnedInfo(const EmProto_eHal::ConfigComponent& target,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for Bridge TST Learned-Info, (SendTSTLearnedMsg)", kInfoLevel,
                [&](MH& codec) { return codec.SendTSTLearnedMsg(target, client, OV_CFM_SUB_TST_LEARNED); });
}

// --- what comes back ---

int CFMOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* buffer, std::size_t length,
                                       std::size_t offset)
{
    const int result = applicationId == OV_APP_CFM ? m_messages.HandleCFMMsg(buffer, length, offset)
                                                   : static_cast<int>(kCFMUnknownOvMsgCode);
    return Checked(result, "HandleOvMsg", kInfoLevel);
}

int CFMOvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStat(statId, value);
    return kCFMNullPointer;
}

uint8_t CFMOvOSSendRecvThread::GetPortNumber() const { return m_handler->GetPortNumber(); }
EmProto_ETrace* CFMOvOSSendRecvThread::GetTrace() const
{
    return m_handler != nullptr ? m_handler->GetTrace() : nullptr;
}
ConfigCFMServer* CFMOvOSSendRecvThread::GetCFMServer() { return m_handler->GetCFMServer(); }
const std::string* CFMOvOSSendRecvThread::GetInterfaceDescription(uint32_t uniqueId)
{
    return m_handler->GetInterfaceDescription(uniqueId);
}
bool CFMOvOSSendRecvThread::IsCPFMode() const { return m_handler->IsCPFMode(); }

#define CFM_ADAPTER_DELIVERY(Operation, SubCode)                                            \
    void CFMOvOSSendRecvThread::Operation(const uint8_t* payload, std::size_t length)       \
    {                                                                                       \
        m_handler->ForwardLearnedReply(SubCode, payload, length);                           \
    }

CFM_ADAPTER_DELIVERY(DeliverCCMLearnedInfo, OV_CFM_SUB_CCM_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverLTLearnedInfo, OV_CFM_SUB_LT_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverPingLearnedInfo, OV_CFM_SUB_LB_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverDelayLearnedInfo, OV_CFM_SUB_DM_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverDelayKind1LearnedInfo, OV_CFM_SUB_DM_ITU_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverPeriodicOAMLearnedInfo, OV_CFM_SUB_PERIODIC_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverAISLearnedInfo, OV_CFM_SUB_AIS_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverLCKLearnedInfo, OV_CFM_SUB_LCK_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverTSTLearnedInfo, OV_CFM_SUB_TST_LEARNED)
CFM_ADAPTER_DELIVERY(DeliverLossLearnedInfo, OV_CFM_SUB_LM_LEARNED)

#undef CFM_ADAPTER_DELIVERY

}  // namespace CFM
