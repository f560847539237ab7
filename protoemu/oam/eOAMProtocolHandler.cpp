#include "eOAMProtocolHandler.h"

#include "eArchive.h"
#include "eClientID.h"
#include "eConfigCommandPath.h"
#include "eConfigEvent.h"
#include "eConfigOAMServer.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonLearnedAnswer.h"
#include "eDaemonSendRecv.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eOAMLearnedParams.h"
#include "eOAMProtocol.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace OAM {

namespace {

using Result = OAMOvOSMessageHandler::Result;

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

EmProto_EBlob Written(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

using EmProto_eHal::CommandPath::PathOf;

// Triggers: the command type, the line traced when it arrives, the label
// of a failure and the adapter operation for each enabled link named.
struct Trigger {
    int kind;
    const char* line;
    const char* label;
    const char* sendLabel;  // of the codec's failure
    int (*send)(OAMOvOSMessageHandler&, const ConfigOAMLink&);
};

using MH = OAMOvOSMessageHandler;

const Trigger kTriggers[] = {
    {8, "Updated Parameters handling\n", "HandleUpdatedParameters", "SendUpdatedParameters",
     [](MH& c, const ConfigOAMLink& l) { return c.SendUpdatedParameters(l); }},
    {15, "Event PDU Transmission Start handling\n", "HandleEventPDUTransmissionStart",
     "SendEventPDUTransmissionStart",
     [](MH& c, const ConfigOAMLink& l) { return c.SendLinkEventPDUTransmissionStart(l); }},
    {16, "Event PDU Transmission Stop handling\n", "HandleEventPDUTransmissionStop", "SendEventPDUTransmissionStop",
     [](MH& c, const ConfigOAMLink& l) { return c.SendLinkEventPDUTransmissionStop(l); }},
    {17, "Restart Discovery handling\n", "HandleRestartDiscovery", "SendRestartDiscovery",
     [](MH& c, const ConfigOAMLink& l) { return c.SendRestartDiscovery(l); }},
    {18, "Org Specific PDU Start handling\n", "HandleOrgSpecificPDUStart", "SendOrgSpecificPDUStart",
     [](MH& c, const ConfigOAMLink& l) { return c.SendOrgSpecificPDUStart(l); }},
    {19, "Org Specific PDU Stop handling\n", "HandleOrgSpecificPDUStop", "SendOrgSpecificPDUStop",
     [](MH& c, const ConfigOAMLink& l) { return c.SendOrgSpecificPDUStop(l); }},
    {20, "Enable Loopback PDU start handling\n", "HandleEnableLoopbackPDUPDUStart", "SendEnableLoopbackPDUStart",
     [](MH& c, const ConfigOAMLink& l) { return c.SendEnableLoopbackPDUStart(l); }},
    {21, "Disable Loopback PDU start handling\n", "HandleDisableLoopbackPDUPDUStart", "SendDisableLoopbackPDUStart",
     [](MH& c, const ConfigOAMLink& l) { return c.SendDisableLoopbackPDUStart(l); }},
    {22, "Enable Loopback PDU stop handling\n", "HandleLoopbackPDUPDUStop", "SendLoopbackPDUStop",
     [](MH& c, const ConfigOAMLink& l) { return c.SendEnableLoopbackPDUStop(l); }},
    {23, "Disable Loopback PDU stop handling\n", "HandleLoopbackPDUPDUStop", "SendLoopbackPDUStop",
     [](MH& c, const ConfigOAMLink& l) { return c.SendDisableLoopbackPDUStop(l); }},
    {24, "Variable Request PDU start handling\n", "HandleVarReqPDUPDUStart", "SendVarReqPDUStart",
     [](MH& c, const ConfigOAMLink& l) { return c.SendVarReqPDUStart(l); }},
    {25, "Variable Request PDU stop handling\n", "HandleVarReqPDUPDUStop", "SendVarReqPDUStop",
     [](MH& c, const ConfigOAMLink& l) { return c.SendVarReqPDUStop(l); }},
    {26, "Link Fault Simulation handling\n", "HandleLinkFaultEnableDisable", "SendLinkFaultEnableDisable",
     [](MH& c, const ConfigOAMLink& l) { return c.SendLinkFaultEnable(l); }},
    {27, "Link Fault Recovery handling\n", "HandleLinkFaultEnableDisable", "SendLinkFaultEnableDisable",
     [](MH& c, const ConfigOAMLink& l) { return c.SendLinkFaultDisable(l); }},
    {28, "Start Info PDU handling\n", "HandleStartStopInfoPDU", "SendStartStopInfoPDU",
     [](MH& c, const ConfigOAMLink& l) { return c.StartInfoPDU(l); }},
    {29, "Stop Info PDU handling\n", "HandleStartStopInfoPDU", "SendStartStopInfoPDU",
     [](MH& c, const ConfigOAMLink& l) { return c.StopInfoPDU(l); }},
};

const Trigger* FindTrigger(int kind)
{
    for (const Trigger& t : kTriggers) {
        if (t.kind == kind) return &t;
    }
    return nullptr;
}

}  // namespace

// ---- adapter ----

void OAMOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceResult(level, label, code);
}

int OAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return Result::kNullPointer;
    // The daemon's trace level follows the most detailed level the
    // handler's channel shows.
    const int result = ConfigTrace(EmProto_DaemonTrace::PickLevel(m_handler->GetTrace()));
    if (result != Result::kOk) return PushStep(result, "Failed to set up Port Traces in OvOS OAMD\n");
    ConfigOAMServer* root = m_handler->GetConfigRoot();
    if (root == nullptr) return PushStep(Result::kNullPointer, "Failed to set Port Parameters in OvOS OAMD\n");
    return EmProto_DaemonKit::ForEachEnabled(
        root->GetLinkList(), [this](const ConfigOAMLink& link) { return m_handler->SendLinkState(link, true); });
}

int OAMOvOSSendRecvThread::State(const ConfigOAMLink& link, bool enable)
{
    if (m_handler == nullptr) return Result::kNullPointer;
    if (!enable) return Checked(m_messages.SendLinkDisable(link), "DisableLink (SendLinkMsg)", kTraceError);
    Checked(m_messages.SendLinkInfoMsg(link), "EnableLink (SendLinkInformationMsg)", kTraceError);
    Checked(m_messages.SendLinkEventMsg(link), "EnableLink (SendLinkEventMsg)", kTraceError);
    EmProto_DaemonKit::VisitEnabled(link.GetVarRespContainerTLVList(), [&](const ConfigVarRespContainerTLV& tlv) {
        Checked(m_messages.SendLinkRespDBMsg(link, tlv), "EnableLink (SendLinkVarRespDBMsg)", kTraceError);
    });
    EmProto_DaemonKit::VisitEnabled(link.GetOrgSpecTLVList(), [&](const ConfigOrgSpecTLV& tlv) {
        Checked(m_messages.SendLinkOrgTlvMsg(link, tlv), "EnableLink (SendLinkOrgSpecMsg)", kTraceError);
    });
    int result = Checked(m_messages.SendLinkAdvanceMsg(link), "EnableLink (SendLinkAdvanceMsg)", kTraceError);
    EmProto_DaemonKit::VisitEnabled(link.GetInterfaceList(), [&](const ConfigOAMInterface& iface) {
        result = Checked(m_handler->SendInterfaceState(iface, true), "EnableLink (SendLinkIInterfaceMsg)", kTraceError);
    });
    return result;
}

// Not under a disabled link.
int OAMOvOSSendRecvThread::State(const ConfigOAMInterface& iface, bool enable)
{
    if (ConfigOAMServer* root = m_handler != nullptr ? m_handler->GetConfigRoot() : nullptr) {
        const ConfigOAMLink* link = root->FindLink(PathOf(iface), ConfigOAMServer::kMatchPrefix);
        if (link != nullptr && !link->IsEnabled()) return Result::kAncestorNotEnabled;
    }
    if (enable) {
        return Send("EnableInterface (SendInterfaceMsg)", kTraceError,
                    [&](MH& codec) { return codec.SendInterfaceEnable(iface); });
    }
    return Send("DisableInterface (SendInterfaceMsg)", kTraceError,
                [&](MH& codec) { return codec.SendInterfaceDisable(iface); });
}

int OAMOvOSSendRecvThread::HandleOvMsg(int, const uint8_t* frame, std::size_t length, int offset)
{
    return Send("HandleOvMsg", kTraceInfo, [&](MH& codec) { return codec.DispatchMsg(frame, length, offset); });
}

// ---- handler ----

ConfigOAMServer* OAMProtocolHandler::GetConfigRoot() const
{
    if (m_rootPinned) return m_pinnedRoot;
    EPort* port = GetPort();
    return port != nullptr ? GetOAMServer(port->GetProtocolServer()) : nullptr;
}

void OAMProtocolHandler::SetConfigRoot(ConfigOAMServer* root)
{
    m_rootPinned = true;
    m_pinnedRoot = root;
}

void OAMProtocolHandler::TraceResult(int level, const std::string& name, int code)
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, name, code, OAMOvOSMessageHandler::ResultCodeText(code));
}

// ---- start and stop ----

int OAMProtocolHandler::FlushInitialConfig()
{
    if (GetConfigRoot() == nullptr || m_codec.Get() == nullptr) return Result::kNullPointer;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "OAMD", m_codec.Get()->SendInitialConfig(), Result::kOk);
}

void OAMProtocolHandler::Stop()
{
    if (IsStarted() && GetAdapter() != nullptr) {
        const uint8_t cleared[OAMOvOSMessageHandler::kLoopbackNotificationLength] = {};
        ForwardLoopbackNotification(cleared, sizeof cleared);
    }
    OAMHandlerKit::Stop();
}

// ---- daemon messages ----

int OAMProtocolHandler::ForwardLearned(const uint8_t* payload, std::size_t length, uint32_t type)
{
    EmProto_DaemonKit::RelayLearned(*this, payload, length, type, kLearnedSubType,
                                    EmProto_eHal::EProtocolName(ConfigOAMServer::GetProtocolName()));
    return Result::kOk;
}

int OAMProtocolHandler::ForwardLoopbackNotification(const uint8_t* payload, std::size_t length)
{
    if (payload == nullptr || length < OAMOvOSMessageHandler::kLoopbackNotificationLength) return Result::kOk;
    EmProto_eHal::EmProto_EClientID client;
    client.Decode(payload, static_cast<unsigned>(length), 0);
    const auto state = static_cast<int8_t>(payload[OAMOvOSMessageHandler::kLoopbackStateOffset]);
    EmProto_EArchive stateArchive = Storing();
    stateArchive << static_cast<int>(state);
    EmProto_eHal::EmProto_EOutgoingGlobalMessage notification;
    notification.SetType(kLoopbackNotifyType);
    notification.SetObjectType(kLoopbackNotifyObject);
    notification.SetData(Written(stateArchive));
    EmProto_EArchive ar = Storing();
    ar << notification;
    EmProto_eHal::EmProto_EOutgoingMessage message;
    message.SetType(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal);
    message.SetData(Written(ar));
    message.SetClientId(client);
    if (EPort* port = GetPort()) port->SendEventToHost(message);
    return Result::kOk;
}

// ---- client commands ----

bool OAMProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kTraceAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    const uint32_t type = message.GetType();
    if (type < kClientDiscLearned || type > kClientVarReqLearned || message.GetSubType() != kClientSubType) {
        return false;
    }
    EmProto_EComponentId path;
    EOAMLearnedParams params;
    try {
        EmProto_EArchive ar;
        ar.SetBuffer(message.GetData(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        // Read whole: the values of a request cut short would be read as 0.
        path = EmProto_DaemonKit::ReadPath(ar);
        EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) {
            if (type == kClientLoopbackLearned) {
                uint16_t interval = 0;
                uint8_t value = 0;
                fields >> interval >> value;
                params.SetInterval(interval);
                params.SetLoopbackByte(value);
            } else if (type == kClientVarReqLearned) {
                uint16_t value = 0;
                uint16_t withList = 0;
                fields >> value >> withList;
                params.SetRequestValue(value);
                if (withList != 0) params.GetList().SerializeIn(fields);
            }
        });
    } catch (const EmProto_ESerializeError&) {
        Trace(kTraceInfo, "Unreadable link OAM client request dropped\n");
        return false;
    }
    ConfigOAMServer* root = GetConfigRoot();
    ConfigOAMLink* link = root != nullptr ? root->FindLink(path, ConfigOAMServer::kMatchPrefix) : nullptr;
    if (link == nullptr || m_codec.Get() == nullptr) return false;
    // The client's id travels in the request and comes back with the answer.
    using Client = const EmProto_eHal::EmProto_EClientID&;
    using L = const ConfigOAMLink&;
    using P = const EOAMLearnedParams&;
    struct Request {
        const char* label;
        int (*send)(MH& codec, L link, Client client, P params);
    };
    static constexpr Request kRequests[] = {
        {"Request for Link Disc Learned-Info, (SendDiscLearnedMsg)",
         [](MH& c, L l, Client id, P) { return c.SendLinkLearnedMsg(l, id, MH::kDiscLearned); }},
        {"Request for Link Loopback Learned-Info, (SendLoopbackLearnedMsg)",
         [](MH& c, L l, Client id, P p) { return c.SendLinkLearnedLoopbackMsg(l, id, p); }},
        {"Request for Link Event Learned-Info, (SendEventNotificationLearnedMsg)",
         [](MH& c, L l, Client id, P) { return c.SendLinkLearnedMsg(l, id, MH::kEventLearned); }},
        {"Request for Link Var Req Learned-Info, (SendVarRequestLearnedMsg)",
         [](MH& c, L l, Client id, P p) { return c.SendLinkLearnedVarReqMsg(l, id, p); }},
    };
    const Request& request = kRequests[type - kClientDiscLearned];
    const int result = m_codec.Get()->Send(request.label, kTraceInfo,
                                           [&](MH& codec) { return request.send(codec, *link, client, params); });
    return result == Result::kOk;
}

// ---- configuration events ----

// A link and an interface under a disabled link count as added once traced.
const OAMProtocolHandler::Switch& OAMProtocolHandler::Objects()
{
    using H = OAMProtocolHandler;
    using R = ConfigOAMServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, R>;
    static constexpr Rows::Row kRows[] = {
        Rows::Of<&R::FindLink, &H::SendLinkState>("Link", true),
        Rows::Of<&R::FindInterface, &H::SendInterfaceState>("Interface", true),
    };
    static const Switch kObjects(kRows, {.ok = Result::kOk,
                                         .ancestorDisabled = Result::kAncestorNotEnabled,
                                         .level = kTraceInfo,
                                         .text = &OAMOvOSMessageHandler::ResultCodeText,
                                         .ready = [](H& h) { return h.GetAdapter() != nullptr; },
                                         .notReady = Result::kNullPointer});
    return kObjects;
}

void OAMProtocolHandler::HandleTrigger(const EmProto_eHal::EmProto_ConfigEvent& event)
{
    const Trigger* trigger = FindTrigger(event.GetCommandType());
    if (trigger == nullptr) return;
    Trace(kTraceDebug, trigger->line);
    ConfigOAMServer* root = GetConfigRoot();
    if (root == nullptr) return;
    Switch::ForEachPath(event, [&](const EmProto_EComponentId& path) {
        const ConfigOAMLink* link = root->FindLink(path, ConfigOAMServer::kMatchExact);
        if (link == nullptr || !link->IsEnabled()) return;
        OAMOvOSSendRecvThread* adapter = m_codec.Get();
        const int result =
            adapter != nullptr ? adapter->Send(trigger->sendLabel, kTraceError,
                                               [&](MH& codec) { return trigger->send(codec, *link); })
                               : static_cast<int>(Result::kNullPointer);
        if (result != Result::kOk) {
            TraceResult(kTraceInfo, std::string(trigger->label) + " (" + path.ToString() + ")", result);
        }
    });
}

int OAMProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    if (Objects().Handle(*this, GetConfigRoot(), event) != 0) return 1;
    if (FindTrigger(event.GetCommandType()) == nullptr) return 0;
    HandleTrigger(event);
    return 1;
}

}  // namespace OAM
