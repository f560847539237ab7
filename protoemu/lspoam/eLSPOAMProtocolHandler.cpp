#include "eLSPOAMProtocolHandler.h"

#include "PortType.h"
#include "eArchive.h"
#include "eClientID.h"
#include "eConfigEvent.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eInterfaceItem.h"
#include "eLSPOAMLearnedInfoMessages.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocol.h"
#include "eLSPOAMServer.h"
#include "eOutgoingMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "ePortable.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace LSPOAM {

using MH = LSPOAMOvOSMessageHandler;

LSPOAMProtocolHandler::LSPOAMProtocolHandler(const LSPOAMProtocolHandler& other)
    : LSPOAMHandlerKit(other),
      m_filterSet(other.m_filterSet),
      m_aisFilter(other.m_aisFilter),
      m_l2HeaderLength(other.m_l2HeaderLength),
      m_portParameterFlags(other.m_portParameterFlags)
{
}

void LSPOAMProtocolHandler::AttachAdapter(std::unique_ptr<LSPOAMOvOSSendRecvThread> adapter)
{
    if (!m_started) m_codec.Replace(std::move(adapter));
}

// ---- filters ----

void LSPOAMProtocolHandler::SetFiltersStart()
{
    EPort* port = GetPort();
    if (port != nullptr) OpenLspOamUdpPorts(port->GetFilterManager());
    if (!PortSupportsDropAisHwFilter()) {
        Trace(2, "AIS Filter is not supported.");
        return;
    }
    const int portNumber = port != nullptr ? static_cast<int>(port->GetPortNumber()) : 0;
    // A CPF port's device is bound only while several NICs are active.
    const bool bind = port == nullptr || !port->IsCPFMode() || EIsMultiNicActive();
    if (m_aisFilter.Install(portNumber, bind, {2, 7, "Failed to open dev/filt_app"},
                            [this](int level, const char* text) { Trace(level, text); })) {
        m_filterSet = true;
    }
}

void LSPOAMProtocolHandler::SetFiltersStop()
{
    EPort* port = GetPort();
    if (port != nullptr) CloseLspOamUdpPorts(port->GetFilterManager());
    if (m_aisFilter.IsOpen() && m_filterSet) {
        m_aisFilter.Remove();
        m_filterSet = false;
    }
}

void LSPOAMProtocolHandler::InstallPwAchPattern(const ConfigLSPOAMInterface& iface)
{
    m_filterSet = true;
    if (m_codec.Get() == nullptr || GetInterfaceItem(iface.GetInterfaceId()) == nullptr) return;
    const EmProto_EInterfaceItem* carrier = m_codec.Get()->GetMessageHandler().GetCarryingItem(iface.GetInterfaceId());
    if (carrier == nullptr) return;
    m_l2HeaderLength = static_cast<int>(EmProto_DaemonKit::EthernetHeaderLength(*carrier));
    const unsigned portNumber = GetPort() != nullptr ? GetPort()->GetPortNumber() : 0;
    std::string command;
    for (const std::string& argument :
         EmProto_DaemonKit::PwAchFilterCommand(portNumber, static_cast<uint32_t>(m_l2HeaderLength), 6)) {
        command += (command.empty() ? "" : " ") + argument;
    }
    ESystem(command.c_str());
}

// ---- configuration ----

ConfigLSPOAMServer* LSPOAMProtocolHandler::GetServer()
{
    EPort* port = GetPort();
    return port != nullptr ? GetLSPOAMServer(port->GetProtocolServer()) : nullptr;
}

const EmProto_EInterfaceItem* LSPOAMProtocolHandler::GetInterfaceItem(uint32_t interfaceId)
{
    ConfigLSPOAMServer* server = GetServer();
    return server != nullptr ? server->FindPortInterface(interfaceId) : nullptr;
}

int LSPOAMProtocolHandler::FlushInitialConfig()
{
    if (GetServer() == nullptr || m_codec.Get() == nullptr) return kNullPointer;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "LSPOAMD", m_codec.Get()->SendInitialConfig(), kSuccess);
}

int LSPOAMProtocolHandler::EnableRouter(const ConfigLSPOAMRouter& router, bool enable)
{
    Trace(5, "LSPOAMProtocolHandler::EnableRouter()\n");
    if (m_codec.Get() == nullptr) return kNullPointer;
    return m_codec.Get()->State(router, enable);
}

int LSPOAMProtocolHandler::EnableInterface(const ConfigLSPOAMInterface& iface, bool enable)
{
    ConfigLSPOAMServer* server = GetServer();
    EmProto_EComponentId path;
    iface.GetIDPath(path);
    const ConfigLSPOAMRouter* router =
        server != nullptr ? server->FindRouter(path, ConfigLSPOAMServer::kMatchPrefix) : nullptr;
    if (router != nullptr && !router->IsEnabled()) return kAncestorNotEnabled;
    if (m_codec.Get() == nullptr) return kNullPointer;
    if (!enable) return m_codec.Get()->State(iface, false);
    // Without the hardware AIS filter the port takes the PW-ACH packets
    // through a pattern of its filter command, once.
    if (!m_filterSet && !m_aisFilter.IsOpen()) InstallPwAchPattern(iface);
    const std::string* description = m_codec.Get()->GetInterfaceDescription(iface.GetInterfaceId());
    if (description == nullptr || description->empty()) return kNullPointer;
    return m_codec.Get()->State(iface, true);
}

// An interface of a disabled router goes down with its router: its add
// waits for the router's enable without a line.
const LSPOAMProtocolHandler::Switch& LSPOAMProtocolHandler::Objects()
{
    using H = LSPOAMProtocolHandler;
    using R = ConfigLSPOAMServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, R>;
    static constexpr Rows::Row kRows[] = {
        Rows::Of<&R::FindRouter, &H::EnableRouter>("Router"),
        Rows::AddWaitsQuietly(Rows::Of<&R::FindInterface, &H::EnableInterface>("Interface")),
    };
    static const Switch kObjects(
        kRows, {.ok = kSuccess, .ancestorDisabled = kAncestorNotEnabled, .text = &ResultText, .ready = [](H& h) {
                    return h.GetServer() != nullptr && h.GetAdapter() != nullptr;
                }});
    return kObjects;
}

void LSPOAMProtocolHandler::EnableComponents(const EmProto_EMultiComponentId& objects, bool enable)
{
    Trace(5, "LSPOAMProtocolHandler::EnableComponents()\n");
    EmProto_DaemonKit::ForEachPath(
        objects, [] { return true; },
        [&](const EmProto_EComponentId& path) { Objects().Switch(*this, GetServer(), path, enable); });
}

void LSPOAMProtocolHandler::EnableComponent(LSPOAMProtocolHandler& handler, const EmProto_EComponentId& path,
                                            bool enable)
{
    handler.Trace(5, "LSPOAMProtocolHandler::EnableComponents()\n");
    Objects().Switch(handler, handler.GetServer(), path, enable);
}

int LSPOAMProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const int command = event.GetCommandType();
    if (command == EmProto_DaemonKit::kObjectEnable || command == EmProto_DaemonKit::kObjectDisable) {
        EnableComponents(event.GetMultiComponentId(), command == EmProto_DaemonKit::kObjectEnable);
        return 1;
    }
    return Objects().Handle(*this, GetServer(), event);
}

int LSPOAMProtocolHandler::SetTraceLevel(EEventData& event)
{
    const auto asked = EmProto_DaemonKit::AskedTraceLevel<EEventDataLSPOAM>(event);
    if (!asked || m_codec.Get() == nullptr) return 0;
    if (const int result = m_codec.Get()->SendTraceLevel(static_cast<uint8_t>(asked->level)); result != kSuccess) {
        TraceResult("SetTrace at Level " + std::to_string(asked->level), result, 6);
        return 0;
    }
    EmProto_DaemonKit::AnnounceTraceLevel(GetTrace(), asked->asked);
    return 1;
}

// ---- client commands ----

template <class Attribute, LSPOAMProtocolHandler::TriggerBuild<Attribute> Build>
bool LSPOAMProtocolHandler::RunTrigger(EmProto_EArchive& ar, const char* received, const char* label)
{
    Trace(5, received);
    ConfigLSPOAMServer* server = GetServer();
    if (server == nullptr) {
        Trace(5, "LSPOAM Learned Info Trigger: No Server Found\n");
        return false;
    }
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
    ConfigLSPOAMInterface* iface = server->FindInterface(path, ConfigLSPOAMServer::kMatchExact);
    if (iface == nullptr) {
        Trace(5, "LSPOAM Learned Info: No Interface Found\n");
        return false;
    }
    ConfigLSPOAMRouter* router = server->FindRouter(path, ConfigLSPOAMServer::kMatchPrefix);
    if (router == nullptr) {
        Trace(5, "LSPOAM Learned Info: No Router Found\n");
        return false;
    }
    // The attribute and the items read whole: a trigger cut short is not
    // sent with the rest read as 0.
    Attribute attribute;
    ELSPOAMLearnedTriggerItemList items;
    EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) {
        fields >> attribute;
        SerializeIn(fields, items);
    });
    if (m_codec.Get() == nullptr) return false;
    return m_codec.Get()->Send(label, kTraceInfo, [&](MH& codec) {
        return (codec.*Build)(*router, *iface, items, attribute);
    }) == kSuccess;
}

int LSPOAMProtocolHandler::RequestInterfacesLearnedInfo(EmProto_EArchive& ar,
                                                        const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
    ConfigLSPOAMServer* server = GetServer();
    if (server == nullptr) return kNullPointer;
    ConfigLSPOAMInterface* iface = server->FindInterface(path, ConfigLSPOAMServer::kMatchExact);
    if (iface == nullptr) return kUnknownInterface;
    ConfigLSPOAMRouter* router = server->FindRouter(path, ConfigLSPOAMServer::kMatchPrefix);
    if (router == nullptr) return kAncestorNotEnabled;
    if (m_codec.Get() == nullptr) return kNullPointer;
    return m_codec.Get()->RequestInterfaceLearnedInfo(*router, *iface, client);
}

// The triggers trace their arrival, then a failure under their label.
bool LSPOAMProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    using H = LSPOAMProtocolHandler;
    using Ar = EmProto_EArchive;
    using Client = const EmProto_eHal::EmProto_EClientID&;
    static constexpr EmProto_DaemonKit::ClientCommand<H> kCommands[] = {
        {kCommandPauseResumeReply, kCommandSubType,
         [](H& h, Ar& ar, Client) {
             return h.RunTrigger<ELSPOAMPauseResumeReplyTriggerAttribute, &MH::SendPauseResumeEchoReplyTriggerMsg>(
                 ar, "LSPOAM received Pause/Resume Echo Reply Trigger\n",
                 "Pause/Resume Echo Reply Trigger, (SendPauseResumeEchoReplyTrigger)");
         }},
        {kCommandPauseResumeBfd, kCommandSubType,
         [](H& h, Ar& ar, Client) {
             return h.RunTrigger<ELSPOAMPauseResumeBFDPDUTriggerAttribute, &MH::SendBFDPauseResumeTriggerMsg>(
                 ar, "LSPOAM received BFD Pause/Resume Trigger\n",
                 "BFD Pause/Resume Trigger, (SendBFDPauseResumeTrigger)");
         }},
        {kCommandSetResetReturnCode, kCommandSubType,
         [](H& h, Ar& ar, Client) {
             return h
                 .RunTrigger<ELSPOAMSetResetEchoReturnCodeTriggerAttribute, &MH::SendSetResetEchoReturnCodeTriggerMsg>(
                     ar, "LSPOAM received Set/Reset Echo Reply Code Trigger\n",
                     "Set/Reset Echo Return Code Trigger, (SendSetResetEchoReturnCodeTrigger)");
         }},
        {kCommandLspPing, kCommandSubType,
         [](H& h, Ar& ar, Client) {
             return h.RunTrigger<ELSPOAMSendTriggeredPingTriggerAttribute, &MH::SendLSPPingTriggerMsg>(
                 ar, "LSPOAM received Send LSP Ping Trigger\n", "Send LSP Ping Trigger (SendLSPPingTrigger)");
         }},
        {kCommandTraceRoute, kCommandSubType,
         [](H& h, Ar& ar, Client) {
             return h.RunTrigger<ELSPOAMTraceRouteTriggerAttribute, &MH::SendLSPTracertTriggerMsg>(
                 ar, "LSPOAM received Send LSP Traceroute Trigger\n", "Send LSP Ping Trigger (SendLSPTracertTrigger)");
         }},
        {kCommandEnableObject, kCommandSubType, EmProto_DaemonKit::SwitchedByClient<H, true, &H::EnableComponent>},
        {kCommandLearnedInfo, kCommandSubType,
         [](H& h, Ar& ar, Client asker) { return h.RequestInterfacesLearnedInfo(ar, asker) == kSuccess; }},
    };
    // A body that does not read is not carried out.
    return EmProto_DaemonKit::RunClientCommand<H>(
        *this, kCommands,
        {.unreadableLevel = 2, .unreadable = "LSPOAM client command does not read, not carried out\n"}, message,
        client);
}

// ---- S-BFD responder information ----

bool LSPOAMProtocolHandler::VeskGetSBFDResponderLearnedInfo(const std::vector<uint32_t>& routerIds,
                                                          const std::vector<uint32_t>& interfaceIds)
{
    if (routerIds.empty() || routerIds.size() != interfaceIds.size() || m_codec.Get() == nullptr) return false;
    // The count is set before the first request can be answered.
    BeginResponderRequest(static_cast<uint32_t>(routerIds.size()));
    for (std::size_t i = 0; i < routerIds.size(); ++i) {
        m_codec.Get()->GetMessageHandler().SendObjectRequest(
            {0, ConfigLSPOAMServer::kRouterListId, routerIds[i], ConfigLSPOAMRouter::kInterfaceListId, interfaceIds[i]});
    }
    return true;
}

void LSPOAMProtocolHandler::BeginResponderRequest(uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_responderLock);
    m_responderRequestActive = true;
    m_pendingResponderReplies = count;
}

bool LSPOAMProtocolHandler::CountResponderReply(bool lastFlag)
{
    std::lock_guard<std::mutex> guard(m_responderLock);
    if (!lastFlag) return false;
    if (m_pendingResponderReplies > 0) --m_pendingResponderReplies;
    return m_pendingResponderReplies == 0;
}

void LSPOAMProtocolHandler::EndResponderRequest()
{
    std::lock_guard<std::mutex> guard(m_responderLock);
    m_responderRequestActive = false;
}

bool LSPOAMProtocolHandler::IsResponderRequestActive()
{
    std::lock_guard<std::mutex> guard(m_responderLock);
    return m_responderRequestActive;
}

uint32_t LSPOAMProtocolHandler::GetPendingResponderReplies()
{
    std::lock_guard<std::mutex> guard(m_responderLock);
    return m_pendingResponderReplies;
}

// ---- what lspoamd sends ----

int LSPOAMProtocolHandler::DeliverLearnedInfo(LearnedInfoKind kind, const uint8_t* buffer, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    if (buffer == nullptr || client.Decode(buffer, static_cast<unsigned>(length), 0) == 0) return kBadMsgLength;
    const std::size_t record = EmProto_eHal::EmProto_EClientID::kRecordLength;
    const EmProto_EBlob payload(buffer + record, static_cast<unsigned>(length - record));
    EmProto_eHal::EmProto_EOutgoingMessage message;
    switch (kind) {
    case kGeneralInfo: BuildGeneralLearnedInfoOutgoingMessage(message, GetProtocolName(), client, payload); break;
    case kTriggeredPingInfo:
        BuildTriggeredPingLearnedInfoOutgoingMessage(message, GetProtocolName(), client, payload);
        break;
    case kTraceRouteInfo: BuildTraceRouteLearnedInfoOutgoingMessage(message, GetProtocolName(), client, payload); break;
    }
    if (EPort* port = GetPort()) port->SendEventToHost(message);
    return kSuccess;
}

void LSPOAMProtocolHandler::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList())
        stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
}

// ---- traces ----

void LSPOAMProtocolHandler::TraceResult(const std::string& text, int code, int level)
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, text, code, ResultText(code));
}

}  // namespace LSPOAM
