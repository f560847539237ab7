#include "eCFMOvOSSendRecvThread.h"

#include <type_traits>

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
    : SendRecvBase(handler, std::in_place, handler, thread),
      m_thread(thread)
{
}

void CFMOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, CFMResultTexts());
}

// --- configuration ---

namespace {

using MH = CFMOvOSMessageHandler;

// Each kind's message and its name in the labels of its refusals.
template <class Item>
struct KindRow {
    int (MH::*send)(const Item&, int);
    const char* kind;
};
#define CFM_KIND_ROW(Type, Name) \
    constexpr KindRow<Type> RowOf(const Type*) { return {&MH::Send##Name##Msg, #Name}; }
CFM_CONFIG_KINDS(CFM_KIND_ROW)
#undef CFM_KIND_ROW

// A setting's message of a point and of a trunk, and their labels.
struct SettingMessage {
    int (MH::*mp)(const ConfigCFMMP&);
    int (MH::*trunk)(const ConfigCFMTrunk&);
    const char* mpLabel;
    const char* trunkLabel;
};
constexpr SettingMessage kSettings[] = {
    {&MH::SendMPRDIMsg, &MH::SendTrunkRDIMsg, "SendMPRDI", "SendTrunkRDI"},
    {&MH::SendMPAISMsg, &MH::SendTrunkAISMsg, "SendMPAIS", "SendTrunkAIS"},
    {&MH::SendMPLCKMsg, &MH::SendTrunkLCKMsg, "SendMPLCK", "SendTrunkLCK"},
    {&MH::SendMPTSTMsg, &MH::SendTrunkTSTMsg, "SendMPTST", "SendTrunkTST"},
    {&MH::SendMPLMMsg, &MH::SendTrunkLMMsg, "SendMPLM", "SendTrunkLM"},
};

// A client's learned request: its command, its label and its message (the
// request record and the periodic kind it may take).
struct AskRow {
    uint32_t type;
    const char* label;
    int (*send)(MH&, const EmProto_eHal::ConfigComponent&, const EmProto_eHal::EmProto_EClientID&,
                const CFMLearnedInfoRequestParams&, uint8_t);
};
using Target = const EmProto_eHal::ConfigComponent&;
using Client = const EmProto_eHal::EmProto_EClientID&;
using Request = const CFMLearnedInfoRequestParams&;
constexpr AskRow kAsks[] = {
    {40, "Request for Interface CCM Learned-Info, (SendCCMLearnedMsg)",
     [](MH& c, Target t, Client cl, Request r, uint8_t) { return c.SendCCMLearnedMsg(t, cl, OV_CFM_SUB_CCM_LEARNED, r); }},
    {41, "Request for Interface LT Learned-Info, (SendLTLearnedMsg)",
     [](MH& c, Target t, Client cl, Request r, uint8_t) { return c.SendLTLearnedMsg(t, cl, OV_CFM_SUB_LT_LEARNED, r); }},
    {42, "Request for Interface Ping Learned-Info, (SendPingLearnedMsg)",
     [](MH& c, Target t, Client cl, Request r, uint8_t) { return c.SendPingLearnedMsg(t, cl, OV_CFM_SUB_LB_LEARNED, r); }},
    {43, "Request for Bridge Delay Learned-Info, (SendITUDMLearnedMsg)",
     [](MH& c, Target t, Client cl, Request r, uint8_t) {
         if (r.reqDmKind > 1) return static_cast<int>(kCFMUnknownItuType);
         return c.SendITUDMLearnedMsg(t, cl, r.reqDmKind == 0 ? OV_CFM_SUB_DM_LEARNED : OV_CFM_SUB_DM_ITU_LEARNED, r);
     }},
    {62, "Request for Bridge Loss Learned-Info, (SendLMLearnedMsg)",
     [](MH& c, Target t, Client cl, Request r, uint8_t) { return c.SendLMLearnedMsg(t, cl, OV_CFM_SUB_LM_LEARNED, r); }},
    {44, "Request for Bridge Periodic-OAM Learned-Info, (SendPeriodicOAMLearnedMsg)",
     [](MH& c, Target t, Client cl, Request, uint8_t kind) {
         return c.SendPeriodicOAMLearnedMsg(t, cl, OV_CFM_SUB_PERIODIC_LEARNED, kind);
     }},
    {58, "Request for Bridge AIS Learned-Info, (SendAISLearnedMsg)",
     [](MH& c, Target t, Client cl, Request, uint8_t) { return c.SendAISLearnedMsg(t, cl, OV_CFM_SUB_AIS_LEARNED); }},
    {59, "Request for Bridge LCK Learned-Info, (SendLCKLearnedMsg)",
     [](MH& c, Target t, Client cl, Request, uint8_t) { return c.SendLCKLearnedMsg(t, cl, OV_CFM_SUB_LCK_LEARNED); }},
    {60, "Request for Bridge TST Learned-Info, (SendTSTLearnedMsg)",
     [](MH& c, Target t, Client cl, Request, uint8_t) { return c.SendTSTLearnedMsg(t, cl, OV_CFM_SUB_TST_LEARNED); }},
};

}  // namespace

template <class Item>
int CFMOvOSSendRecvThread::SetState(const Item& item, bool enable)
{
    constexpr KindRow<Item> row = RowOf(static_cast<const Item*>(nullptr));
    const int result = SendState(row.kind, enable, kConfigLevel, [&](MH& codec) {
        return (codec.*row.send)(item, enable ? MH::kEnable : MH::kDisable);
    });
    if constexpr (std::is_same_v<Item, ConfigCFMBridge>) {
        if (result == kCFMSuccess && enable) return EnableChildren(item);
    }
    return result;
}
#define CFM_SET_STATE(Type, Name) template int CFMOvOSSendRecvThread::SetState(const Type&, bool);
CFM_CONFIG_KINDS(CFM_SET_STATE)
#undef CFM_SET_STATE

int CFMOvOSSendRecvThread::EnableChildren(const ConfigCFMBridge& bridge)
{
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

int CFMOvOSSendRecvThread::SendSetting(Setting setting, const ConfigCFMMP& mp)
{
    const SettingMessage& row = kSettings[static_cast<int>(setting)];
    return Send(row.mpLabel, kConfigLevel, [&](MH& codec) { return (codec.*row.mp)(mp); });
}

int CFMOvOSSendRecvThread::SendSetting(Setting setting, const ConfigCFMTrunk& trunk)
{
    const SettingMessage& row = kSettings[static_cast<int>(setting)];
    return Send(row.trunkLabel, kConfigLevel, [&](MH& codec) { return (codec.*row.trunk)(trunk); });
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

int CFMOvOSSendRecvThread::RequestLearnedInfo(uint32_t type, const EmProto_eHal::ConfigComponent& target,
                                              const EmProto_eHal::EmProto_EClientID& client,
                                              const CFMLearnedInfoRequestParams& request, uint8_t periodicKind)
{
    for (const AskRow& row : kAsks) {
        if (row.type == type) {
            return Send(row.label, kInfoLevel,
                        [&](MH& codec) { return row.send(codec, target, client, request, periodicKind); });
        }
    }
    return kCFMNullPointer;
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

}  // namespace CFM
