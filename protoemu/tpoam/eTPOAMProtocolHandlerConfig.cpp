// The MPLS-TP handler's traffic with tpoamd: the flush of the port's whole
// configuration at start, configuration events of the tree, the clients'
// commands (learned-information request and triggers) and the learned
// information the daemon sends back to the asking client.
#include <exception>

#include "eArchive.h"
#include "eDaemonHandlerKit.h"
#include "eConfigCommandPath.h"
#include "eConfigEvent.h"
#include "eConfigTPOAMServer.h"
#include "eDaemonClientCommands.h"
#include "eDaemonObjectSwitch.h"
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

using EmProto_eHal::CommandPath::PathOf;

// A client command: the line its arrival traces, the label its failure
// traces (information), the message it sends; the CV defect clear traces
// its result under a second label too.
struct CommandRow {
    uint32_t type;
    const char* received;
    const char* label;
    int (*send)(MH& codec, const ConfigTPOAMRouter& router, const TPOAMProtocolHandler::CommandContent& content,
                const EmProto_eHal::EmProto_EClientID& client, uint32_t type);
    const char* resultLabel = nullptr;
};

using R = const ConfigTPOAMRouter&;
using C = const TPOAMProtocolHandler::CommandContent&;
using Client = const EmProto_eHal::EmProto_EClientID&;

const CommandRow kCommands[] = {
    {68, "TPOAM received GetCCCVLearnedInfo\n", "Request for CCCV Learned-Info, (SendCCCVLearnedInfoRequest)",
     [](MH& m, R r, C, Client client, uint32_t) { return m.SendCCCVLearnedInfoRequest(r, client); }},
    {69, "TPOAM received PDU Trigger\n", "PDU Trigger, (SendPDUTrigger)",
     [](MH& m, R r, C c, Client, uint32_t type) { return m.SendPDUTriggerMsg(r, c.targets, c.value, type); }},
    {70, "TPOAM received PDU Trigger\n", "PDU Trigger, (SendPDUTrigger)",
     [](MH& m, R r, C c, Client, uint32_t type) { return m.SendPDUTriggerMsg(r, c.targets, c.value, type); }},
    {71, "TPOAM received APS Trigger\n", "APS Trigger, (SendAPSTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendAPSTriggerMsg(r, c.targets, c.value); }},
    {72, "TPOAM received Alarm Trigger\n", "Alarm Trigger, (SendAlarmTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendAlarmTriggerMsg(r, c.targets, c.alarm); }},
    {73, "TPOAM received PW Status Fault Trigger\n", "PW Status Fault Trigger, (SendPWStatusFaultTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendPWStatusFaultTriggerMsg(r, c.targets, c.pwFault); }},
    {74, "TPOAM received PW Status Clear Trigger\n", "PW Status Clear Trigger, (SendPWStatusClearTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendPWStatusClearTriggerMsg(r, c.targets, c.pwClear); }},
    {75, "TPOAM received LM Trigger\n", "LM Trigger, (SendLMTrigger)",
     [](MH& m, R r, C c, Client client, uint32_t) { return m.SendLMTriggerMsg(r, c.targets, c.lm, client); }},
    {76, "TPOAM received DM Trigger\n", "DM Trigger, (SendDMTrigger)",
     [](MH& m, R r, C c, Client client, uint32_t) { return m.SendDMTriggerMsg(r, c.targets, c.dm, client); }},
    {77, "TPOAM received LSP Ping Trigger\n", "LSP Ping Trigger, (SendLSPPingTracertTrigger)",
     [](MH& m, R r, C c, Client client, uint32_t) { return m.SendLSPPingTriggerMsg(r, c.targets, c.ping, client); }},
    {78, "TPOAM received LSP Routetrace Trigger\n", "LSP Traceroute Trigger, (SendLSPPingTracertTrigger)",
     [](MH& m, R r, C c, Client client, uint32_t) {
         return m.SendLSPTracertTriggerMsg(r, c.targets, c.traceRoute, client);
     }},
    {81, "TPOAM received CC Reconfig Trigger\n", "CC Config Trigger, (SendCCReconfigTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendCCReconfigTriggerMsg(r, c.targets, c.ccReconfig); }},
    {82, "TPOAM received CV Inject Mis-Connectivity Defect Trigger\n",
     "CV Mis-Connectivity Trigger, (SendCVDefectTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendCVDefectTriggerMsg(r, c.targets, c.misConnectivity); }},
    {83, "TPOAM received Clear Mis-Connectivity Defect Trigger\n",
     "Clear CV Mis-Connectivity Trigger, (SendCVDefectClearTrigger)",
     [](MH& m, R r, C c, Client, uint32_t) { return m.SendCVDefectClearTriggerMsg(r, c.targets); },
     "Clear CV Mis-Connectivity Trigger OK, (SendCVDefectClearTrigger)"},
};

const CommandRow* FindCommand(uint32_t type)
{
    for (const CommandRow& row : kCommands) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

}  // namespace

void TPOAMProtocolHandler::CommandContent::Read(uint32_t type, EmProto_EArchive& ar)
{
    switch (type) {
    case kGetCCCVLearnedInfo: return;
    case kPduPause:
    case kPduResume:
    case kApsTrigger: ar >> value; break;
    case kAlarmTrigger: alarm.SerializeIn(ar); break;
    case kPwStatusFault: pwFault.SerializeIn(ar); break;
    case kPwStatusClear: pwClear.SerializeIn(ar); break;
    case kLmTrigger: lm.SerializeIn(ar); break;
    case kDmTrigger: dm.SerializeIn(ar); break;
    case kLspPing: ping.SerializeIn(ar); break;
    case kLspTraceRoute: traceRoute.SerializeIn(ar); break;
    case kCcReconfig: ccReconfig.SerializeIn(ar); break;
    case kCvDefectInject: misConnectivity.SerializeIn(ar); break;
    default: break;
    }
    ar >> targets;
}

int TPOAMProtocolHandler::SendCommand(TPOAMOvOSSendRecvThread& adapter, uint32_t type,
                                      const ConfigTPOAMRouter& router, const CommandContent& content,
                                      const EmProto_eHal::EmProto_EClientID& client)
{
    const CommandRow* row = FindCommand(type);
    if (row == nullptr) return MH::kOk;
    const int result = adapter.Send(row->label, kTraceInfo,
                                    [&](MH& codec) { return row->send(codec, router, content, client, type); });
    if (row->resultLabel != nullptr && adapter.GetHandler() != nullptr) {
        adapter.GetHandler()->TraceResult(kTraceInfo, row->resultLabel, result);
    }
    return result;
}

// --- the flush ------------------------------------------------------------------------

int TPOAMProtocolHandler::StartServer()
{
    Trace(kTraceInfo, "TPOAMProtocolHandler::StartServer()\n");
    if (GetServer() == nullptr || m_codec.Get() == nullptr) return MH::kNoAdapter;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "TPOAMD", m_codec.Get()->SendInitialConfig(), MH::kOk);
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
    return m_codec.Get()->State(router, enable);
}

int TPOAMProtocolHandler::SendInterfaceState(const ConfigTPOAMInterface& iface, bool enable)
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    if (const int result = CheckRouterEnabled(PathOf(iface))) return result;
    if (enable) InstallSoftwareFilter(iface);
    return m_codec.Get()->State(iface, enable);
}

int TPOAMProtocolHandler::SendRangeState(const ConfigTPOAMLspPwRange& range, bool enable)
{
    if (m_codec.Get() == nullptr) return MH::kNoAdapter;
    if (const int result = CheckRouterEnabled(PathOf(range))) return result;
    return m_codec.Get()->State(range, enable);
}

// --- configuration events -----------------------------------------------------------------

// A router's or an interface's enable or disable carries the objects below
// it: it ends the event. An interface or range under a disabled router
// reaches the daemon with the router's next enable: its add or remove is
// no failure; a range's remove is traced under its disable alone.
const TPOAMProtocolHandler::Switch& TPOAMProtocolHandler::Objects()
{
    using H = TPOAMProtocolHandler;
    using Root = ConfigTPOAMServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, Root>;
    static constexpr Rows::Row kRows[] = {
        Rows::EndsEvent(Rows::Of<&Root::FindRouter, &H::SendRouterState>("Router")),
        Rows::EndsEvent(Rows::Of<&Root::FindInterface, &H::SendInterfaceState>("Interface", true)),
        Rows::RemoveUntraced(Rows::Of<&Root::FindLspPwRange, &H::SendRangeState>("LSPPWRange", true)),
    };
    static const Switch kObjects(
        kRows, {.ok = MH::kOk,
                .ancestorDisabled = MH::kAncestorNotEnabled,
                .level = kTraceInfo,
                .text = &MH::ResultCodeText,
                .ready = [](H& h) { return h.GetServer() != nullptr && h.GetAdapter() != nullptr; },
                .notReady = MH::kNoAdapter});
    return kObjects;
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
        // Read whole: a command cut short would go with its values and
        // targets read as 0.
        routerPath = EmProto_DaemonKit::ReadPath(ar);
        EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) { content.Read(type, fields); });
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

    const int result = SendCommand(*m_codec.Get(), type, *router, content, client);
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
