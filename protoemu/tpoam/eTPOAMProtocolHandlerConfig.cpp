// The MPLS-TP handler's traffic with tpoamd: the flush of the port's whole
// configuration at start, configuration events of the tree, the clients'
// commands (learned-information request and triggers) and the learned
// information the daemon sends back to the asking client.
#include <exception>

#include "eArchive.h"
#include "eDaemonHandlerKit.h"
#include "eConfigEvent.h"
#include "eConfigTPOAMServer.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolName.h"
#include "eTPOAMOvOSSendRecvThread.h"
#include "eTPOAMProtocolHandler.h"
#include "eTPOAMTriggerAttributes.h"
#include "eTrace.h"

namespace TPOAM {

namespace {

using MH = TPOAMOvOSMessageHandler;

EmProto_EComponentId PathOf(const EmProto_eHal::ConfigComponent& component)
{
    EmProto_EComponentId path;
    component.GetIDPath(path);
    return path;
}

struct CommandRow {
    uint32_t type;
    const char* received;  // traced when the command arrives
};

constexpr CommandRow kCommands[] = {
    {TPOAMProtocolHandler::kGetCCCVLearnedInfo, "TPOAM received GetCCCVLearnedInfo\n"},
    {TPOAMProtocolHandler::kPduPause, "TPOAM received PDU Trigger\n"},
    {TPOAMProtocolHandler::kPduResume, "TPOAM received PDU Trigger\n"},
    {TPOAMProtocolHandler::kApsTrigger, "TPOAM received APS Trigger\n"},
    {TPOAMProtocolHandler::kAlarmTrigger, "TPOAM received Alarm Trigger\n"},
    {TPOAMProtocolHandler::kPwStatusFault, "TPOAM received PW Status Fault Trigger\n"},
    {TPOAMProtocolHandler::kPwStatusClear, "TPOAM received PW Status Clear Trigger\n"},
    {TPOAMProtocolHandler::kLmTrigger, "TPOAM received LM Trigger\n"},
    {TPOAMProtocolHandler::kDmTrigger, "TPOAM received DM Trigger\n"},
    {TPOAMProtocolHandler::kLspPing, "TPOAM received LSP Ping Trigger\n"},
    {TPOAMProtocolHandler::kLspTraceRoute, "TPOAM received LSP Routetrace Trigger\n"},
    {TPOAMProtocolHandler::kCcReconfig, "TPOAM received CC Reconfig Trigger\n"},
    {TPOAMProtocolHandler::kCvDefectInject, "TPOAM received CV Inject Mis-Connectivity Defect Trigger\n"},
    {TPOAMProtocolHandler::kCvDefectClear, "TPOAM received Clear Mis-Connectivity Defect Trigger\n"},
};

const CommandRow* FindCommand(uint32_t type)
{
    for (const CommandRow& row : kCommands) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// What a client command carries after its router path, read in its
// archive order.
struct CommandContent {
    uint8_t value = 0;  // PDU type (69, 70) or APS command (71)
    ETPOAMAlarmTriggerAttribute alarm;
    ETPOAMPWStatusFaultTriggerAttribute pwFault;
    ETPOAMPWStatusClearTriggerAttribute pwClear;
    ETPOAMLMTriggerAttribute lm;
    ETPOAMDMTriggerAttribute dm;
    ETPOAMPingTriggerAttribute ping;
    ETPOAMTraceRouteTriggerAttribute traceRoute;
    ETPOAMChangeSessionParametersTriggerAttribute ccReconfig;
    ETPOAMMisConnectivityDefectTriggerAttribute misConnectivity;
    TPOAMOvOSSendRecvThread::Targets targets;

    void Read(uint32_t type, EmProto_EArchive& ar)
    {
        using H = TPOAMProtocolHandler;
        switch (type) {
        case H::kGetCCCVLearnedInfo: return;
        case H::kPduPause:
        case H::kPduResume:
        case H::kApsTrigger: ar >> value; break;
        case H::kAlarmTrigger: alarm.SerializeIn(ar); break;
        case H::kPwStatusFault: pwFault.SerializeIn(ar); break;
        case H::kPwStatusClear: pwClear.SerializeIn(ar); break;
        case H::kLmTrigger: lm.SerializeIn(ar); break;
        case H::kDmTrigger: dm.SerializeIn(ar); break;
        case H::kLspPing: ping.SerializeIn(ar); break;
        case H::kLspTraceRoute: traceRoute.SerializeIn(ar); break;
        case H::kCcReconfig: ccReconfig.SerializeIn(ar); break;
        case H::kCvDefectInject: misConnectivity.SerializeIn(ar); break;
        default: break;
        }
        ar >> targets;
    }
};

}  // namespace

// --- the flush ------------------------------------------------------------------------

int TPOAMProtocolHandler::StartServer()
{
    Trace(kTraceInfo, "TPOAMProtocolHandler::StartServer()\n");
    if (GetServer() == nullptr || m_codec.Get() == nullptr) return MH::kNoAdapter;
    const int result = m_codec.Get()->SendInitialConfig();
    if (result != MH::kOk) {
        Trace(kTraceError, "Failed to Flush Down Initial Config to OvOS TPOAMD\n");
    } else {
        Trace(kTraceInfo, "Initial Configuration Completed in OvOS TPOAMD\n");
    }
    return result;
}

int TPOAMProtocolHandler::SendPortParams()
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    return m_codec.Get()->SendPortParams();
}

int TPOAMProtocolHandler::CheckRouterEnabled(const EmProto_EComponentId& path) const
{
    ConfigTPOAMServer* server = GetServer();
    if (server == nullptr) return MH::kOk;
    const EmProto_EComponentId routerPath(std::vector<uint32_t>{ConfigTPOAMServer::kRouterListId, path.GetId(1)});
    const ConfigTPOAMRouter* router = server->FindRouter(routerPath, ConfigTPOAMServer::kMatchExact);
    return router != nullptr && !router->IsEnabled() ? MH::kAncestorNotEnabled : MH::kOk;
}

int TPOAMProtocolHandler::SendRouterState(const ConfigTPOAMRouter& router, bool enable)
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    return enable ? m_codec.Get()->EnableRouter(router) : m_codec.Get()->DisableRouter(router);
}

int TPOAMProtocolHandler::SendInterfaceState(const ConfigTPOAMInterface& iface, bool enable)
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    if (const int result = CheckRouterEnabled(PathOf(iface))) return result;
    if (!enable) return m_codec.Get()->DisableInterface(iface);
    InstallSoftwareFilter(iface);
    return m_codec.Get()->EnableInterface(iface);
}

int TPOAMProtocolHandler::SendRangeState(const ConfigTPOAMLspPwRange& range, bool enable)
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    if (const int result = CheckRouterEnabled(PathOf(range))) return result;
    return enable ? m_codec.Get()->EnableLSPPWRange(range) : m_codec.Get()->DisableLSPPWRange(range);
}

// --- the configuration hooks --------------------------------------------------------------

namespace {

// One object's enable or disable: nothing for a disabled object, a failure
// traced under the hook's name.
template <class Object, class Send>
int Hook(TPOAMProtocolHandler& handler, const Object& object, const char* name, Send send)
{
    if (handler.GetServer() == nullptr || handler.GetAdapter() == nullptr) return MH::kNoAdapter;
    if (!object.IsEnabled()) return MH::kOk;
    const int result = send();
    if (result != MH::kOk) handler.TraceObjectResult(kTraceInfo, name, PathOf(object), result);
    return result;
}

// An interface or range under a disabled router reaches the daemon with the
// router's next enable: not a failure.
int BelowRouter(int result) { return result == MH::kAncestorNotEnabled ? MH::kOk : result; }

}  // namespace

int TPOAMProtocolHandler::EnableRouter(const ConfigTPOAMRouter& router)
{
    return Hook(*this, router, "EnableRouter", [&] { return SendRouterState(router, true); });
}

int TPOAMProtocolHandler::DisableRouter(const ConfigTPOAMRouter& router)
{
    return Hook(*this, router, "DisableRouter", [&] { return SendRouterState(router, false); });
}

int TPOAMProtocolHandler::EnableInterface(const ConfigTPOAMInterface& iface)
{
    return BelowRouter(Hook(*this, iface, "EnableInterface", [&] { return SendInterfaceState(iface, true); }));
}

int TPOAMProtocolHandler::DisableInterface(const ConfigTPOAMInterface& iface)
{
    return BelowRouter(Hook(*this, iface, "DisableInterface", [&] { return SendInterfaceState(iface, false); }));
}

int TPOAMProtocolHandler::EnableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    return BelowRouter(Hook(*this, range, "EnableLSPPWRange", [&] { return SendRangeState(range, true); }));
}

int TPOAMProtocolHandler::DisableLSPPWRange(const ConfigTPOAMLspPwRange& range)
{
    return BelowRouter(Hook(*this, range, "DisableLSPPWRange", [&] { return SendRangeState(range, false); }));
}

// --- configuration events -----------------------------------------------------------------

int TPOAMProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    return EmProto_DaemonKit::ConfigEventToDaemon(
        event, [this](const EmProto_EMultiComponentId& ids, bool enable) { HandleEnableDisable(ids, enable); },
        [this](const EmProto_EMultiComponentId& ids) { HandleAddOrRemove(ids, true); },
        [this](const EmProto_EMultiComponentId& ids) { HandleAddOrRemove(ids, false); });
}

int TPOAMProtocolHandler::HandleEnableDisable(const EmProto_EMultiComponentId& objects, bool enable)
{
    ConfigTPOAMServer* server = GetServer();
    if (server == nullptr) return MH::kNoAdapter;
    int last = MH::kOk;
    for (unsigned i = 0; i < objects.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (!objects.GetComponentId(i, path)) break;
        // A router or an interface carries the objects below it: only the
        // first one named is sent.
        if (const ConfigTPOAMRouter* router = server->FindRouter(path, ConfigTPOAMServer::kMatchExact)) {
            const int result = SendRouterState(*router, enable);
            if (result != MH::kOk) TraceObjectResult(kTraceInfo, enable ? "EnableRouter" : "DisableRouter", path, result);
            return result;
        }
        if (const ConfigTPOAMInterface* iface = server->FindInterface(path, ConfigTPOAMServer::kMatchExact)) {
            const int result = SendInterfaceState(*iface, enable);
            if (result != MH::kOk) {
                TraceObjectResult(kTraceInfo, enable ? "EnableInterface" : "DisableInterface", path, result);
            }
            return result;
        }
        if (const ConfigTPOAMLspPwRange* range = server->FindLspPwRange(path, ConfigTPOAMServer::kMatchExact)) {
            const int result = SendRangeState(*range, enable);
            if (result != MH::kOk) {
                TraceObjectResult(kTraceInfo, enable ? "EnableLSPPWRange" : "DisableLSPPWRange", path, result);
                last = result;
            }
        }
    }
    return last;
}

int TPOAMProtocolHandler::HandleAddOrRemove(const EmProto_EMultiComponentId& objects, bool add)
{
    ConfigTPOAMServer* server = GetServer();
    if (server == nullptr) return MH::kNoAdapter;
    for (unsigned i = 0; i < objects.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (!objects.GetComponentId(i, path)) break;
        int result = MH::kOk;
        const char* label = nullptr;
        if (const ConfigTPOAMRouter* router = server->FindRouter(path, ConfigTPOAMServer::kMatchExact)) {
            result = add ? EnableRouter(*router) : DisableRouter(*router);
            label = add ? "AddRouter" : "RemoveRouter";
        } else if (const ConfigTPOAMInterface* iface = server->FindInterface(path, ConfigTPOAMServer::kMatchExact)) {
            result = add ? EnableInterface(*iface) : DisableInterface(*iface);
            label = add ? "AddInterface" : "RemoveInterface";
        } else if (const ConfigTPOAMLspPwRange* range = server->FindLspPwRange(path, ConfigTPOAMServer::kMatchExact)) {
            // A range's remove has only its disable's line.
            result = add ? EnableLSPPWRange(*range) : DisableLSPPWRange(*range);
            label = add ? "AddLSPPWRange" : nullptr;
        }
        if (label != nullptr && result != MH::kOk) TraceObjectResult(kTraceInfo, label, path, result);
    }
    return MH::kOk;
}

// --- client commands ----------------------------------------------------------------------

bool TPOAMProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kTraceAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    const uint32_t type = message.GetType();
    const CommandRow* command = FindCommand(type);
    if (command == nullptr) {
        Trace(kTraceAnnounce, "TPOAM Learned Info: Message type not recognized - ");
        return false;
    }
    Trace(kTraceAnnounce, command->received);
    if (message.GetSubType() != kClientSubType) return false;
    ConfigTPOAMServer* server = GetServer();
    if (server == nullptr) {
        Trace(kTraceAnnounce, "TPOAM Learned Info: No Server Found\n");
        return false;
    }

    EmProto_EComponentId routerPath;
    CommandContent content;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        ar >> routerPath;
        content.Read(type, ar);
    } catch (const std::exception&) {
        Trace(kTraceError, "TPOAM client command does not read, not answered\n");
        return false;
    }
    const ConfigTPOAMRouter* router = server->FindRouter(routerPath, ConfigTPOAMServer::kMatchExact);
    if (router == nullptr) {
        Trace(kTraceAnnounce, "TPOAM Learned Info: No Router Found\n");
        return false;
    }
    if (m_codec.Get() == nullptr) return false;

    TPOAMOvOSSendRecvThread& a = *m_codec.Get();
    const auto& targets = content.targets;
    int result = MH::kOk;
    switch (type) {
    case kGetCCCVLearnedInfo: result = a.RequestCCCVLearnedInfo(*router, client); break;
    case kPduPause:
    case kPduResume: result = a.SendPDUTrigger(*router, targets, content.value, type); break;
    case kApsTrigger: result = a.SendAPSTrigger(*router, targets, content.value); break;
    case kAlarmTrigger: result = a.SendAlarmTrigger(*router, targets, content.alarm); break;
    case kPwStatusFault: result = a.SendPWStatusFaultTrigger(*router, targets, content.pwFault); break;
    case kPwStatusClear: result = a.SendPWStatusClearTrigger(*router, targets, content.pwClear); break;
    case kLmTrigger: result = a.SendLMTrigger(*router, targets, content.lm, client); break;
    case kDmTrigger: result = a.SendDMTrigger(*router, targets, content.dm, client); break;
    case kLspPing: result = a.SendLSPPingTrigger(*router, targets, content.ping, client); break;
    case kLspTraceRoute: result = a.SendLSPTracertTrigger(*router, targets, content.traceRoute, client); break;
    case kCcReconfig: result = a.SendCCReconfigTrigger(*router, targets, content.ccReconfig); break;
    case kCvDefectInject: result = a.SendCVDefectTrigger(*router, targets, content.misConnectivity); break;
    case kCvDefectClear: result = a.SendCVDefectClearTrigger(*router, targets); break;
    default: return false;
    }
    // The protocol server reads true as handled: nothing sent is not.
    return result == MH::kOk;
}

// --- learned information ------------------------------------------------------------------

uint32_t TPOAMProtocolHandler::LearnedInfoSubType(uint8_t subCode)
{
    switch (subCode) {
    case 5: return 34;   // continuity check and verification
    case 10: return 35;  // loss measurement
    case 11: return 36;  // delay measurement
    case 6: return 37;   // LSP ping
    case 7: return 38;   // LSP traceroute
    default: return 0;
    }
}

int TPOAMProtocolHandler::ForwardLearnedInfo(const uint8_t* frame, int payload, int length, uint8_t subCode)
{
    const uint32_t subType = LearnedInfoSubType(subCode);
    EmProto_eHal::EmProto_EOutgoingMessage answer;
    // Without the whole client record there is nobody to answer.
    if (frame == nullptr || subType == 0 || payload < 0 || length < 0 ||
        !EmProto_DaemonKit::LearnedAnswer(frame + payload, static_cast<std::size_t>(length), kLearnedInfoType, subType,
                                          EmProto_eHal::EProtocolName::MPLS_TP(), answer)) {
        TraceResult(kTraceError, "ForwardLearnedInfo", MH::kBadLength);
        return MH::kBadLength;
    }
    if (EPort* port = GetPort()) port->SendEventToHost(answer);
    return MH::kOk;
}

}  // namespace TPOAM
