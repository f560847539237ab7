#include "eSTPProtocolHandler.h"

#include <algorithm>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eConfigEvent.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonTrace.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOutgoingMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eProtocolName.h"
#include "eSTPConfigServer.h"
#include "eSTPDaemonCodec.h"
#include "eSTPLearnedInfo.h"
#include "eSTPMessages.h"
#include "eSTPProtocol.h"
#include "eStatList.h"
#include "eTrace.h"
#include "eWireBytes.h"

namespace STP {

namespace {

// The daemon's control code that sets its trace level.
constexpr uint8_t kControlSetTrace = 4;
// Summary requests of this sub-type are read and left unanswered.
constexpr uint32_t kSummaryDropped = 3;
// The first path elements of the objects a command can name.
constexpr uint32_t kBridgeList = 102;

// The action of a configuration command (0: none).
struct CommandRow {
    int command;
    const char* trace;
    int action;
};
constexpr CommandRow kCommands[] = {
    {2, "Callin Enable Componenets\n", ProtocolHandler::kEnable},
    {3, "Callin Enable Componenets\n", ProtocolHandler::kEnable},
    {5, "Callin Enable Componenets\n", ProtocolHandler::kEnable},
    {4, "Callin Disable Componenets\n", ProtocolHandler::kDisable},
    {6, "Callin Disable Componenets\n", ProtocolHandler::kDisable},
    {7, nullptr, 0},
    {ConfigServer::kCommandUpdate, "Update handling\n", ProtocolHandler::kUpdate},
    {ConfigServer::kCommandTopologyChange, "Topology Change handling\n", ProtocolHandler::kTopologyChange},
    {ConfigServer::kCommandCistTopologyChange, "CIST Topology Change handling\n",
     ProtocolHandler::kCistTopologyChange},
};

}  // namespace

ConfigServer* ProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetSTPServer(port->GetProtocolServer()) : nullptr;
}

uint8_t ProtocolHandler::PortIndex() const
{
    EPortServices* services = GetPortServices();
    EPort* port = GetPort();
    return services != nullptr && port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

DaemonCodec ProtocolHandler::Wire() const { return {CurrentSendRecvThread(), GetTrace(), PortIndex()}; }

void ProtocolHandler::TraceLine(int level, const std::string& text) { Wire().Trace(level, text); }

// --- start and stop ----------------------------------------------------------------

void ProtocolHandler::SendCurrentTraceLevel()
{
    EmProto_ETrace* trace = GetTrace();
    EOvOSMultiNicSendRecvThread* link = CurrentSendRecvThread();
    if (trace == nullptr || link == nullptr) return;
    link->SendControl(kControlSetTrace, static_cast<uint8_t>(EmProto_DaemonTrace::PickLevel(trace)), PortIndex());
}

EmProto_EStatList* ProtocolHandler::PortStatistics()
{
    EPortServices* services = GetPortServices();
    if (services == nullptr) return nullptr;
    return FindStatList(services->GetStatLists(), EmProto_EStatId("EHAL", kProtocolName));
}

void ProtocolHandler::Start()
{
    if (m_started) return;
    // Without a link (the daemon did not answer) the start goes on: the
    // port runs, and nothing reaches the daemon.
    JoinLink();
    SendCurrentTraceLevel();
    TraceLine(kTraceInfo, "starting STP handler\n");
    ResetStatistics();
    SetFiltersStart();
    Push();
    TraceLine(kTraceInfo, "STP daemon messages sent\n");
    m_started = true;
}

bool ProtocolHandler::Push()
{
    if (GetServer() != nullptr) SendAllBridges();
    return true;
}

void ProtocolHandler::Stop()
{
    if (!m_started) return;
    TraceLine(kTraceInfo, "stopping STP handler\n");
    SetFiltersStop();
    LeaveLink();
    TraceLine(kTraceInfo, "STP handler stopped\n");
    // The port's own STP list, which may not be the one the handler got.
    if (EmProto_EStatList* list = PortStatistics()) {
        for (int32_t id = kFirstStat; id <= kLastStat; ++id) list->SetStat(id, 0);
    }
    m_started = false;
}

// --- senders -----------------------------------------------------------------------

void ProtocolHandler::SendAllBridges()
{
    ConfigServer* server = GetServer();
    if (server == nullptr) return;
    auto& bridges = server->GetBridgeList();
    for (auto it = bridges.Begin(); it != bridges.End(); ++it) {
        auto* bridge = static_cast<ConfigBridge*>(bridges.GetItem(it));
        if (bridge != nullptr && bridge->IsEnabled()) SendBridgeWithInterfaces(*bridge);
    }
}

void ProtocolHandler::SendBridgeWithInterfaces(ConfigBridge& bridge)
{
    Wire().SendBridge(bridge, kSubEnable);
    auto& interfaces = bridge.GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const auto* iface = static_cast<const ConfigInterface*>(interfaces.GetItem(it));
        if (iface != nullptr && iface->IsEnabled()) SendInterface(*iface, kSubEnable);
    }
}

// The port interfaces are the root's table, else the port's.
void ProtocolHandler::SendInterface(const ConfigInterface& iface, int subType)
{
    ConfigServer* server = GetServer();
    const EmProto_EInterfaceTable* table = server != nullptr ? server->GetInterfaceTable() : nullptr;
    if (table == nullptr && GetPort() != nullptr) table = GetPort()->GetProtocolServer().GetInterfaceTable();
    Wire().SendInterface(iface, subType, table);
}

// --- configuration events ----------------------------------------------------------

int ProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    TraceLine(kTraceDebug, "ProcessConfigEvent just came in\n");
    const int command = event.GetCommandType();
    const CommandRow* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                         [command](const CommandRow& r) { return r.command == command; });
    if (row == std::end(kCommands)) return 0;
    if (row->trace != nullptr) TraceLine(kTraceDebug, row->trace);
    if (row->action != 0) HandleComponents(event.GetMultiComponentId(), row->action);
    return 1;
}

void ProtocolHandler::HandleComponents(const EmProto_EMultiComponentId& ids, int action)
{
    ConfigServer* server = GetServer();
    if (server == nullptr) return;
    for (unsigned k = 0; k < ids.GetCount(); ++k) {
        EmProto_EComponentId path;
        if (!ids.GetComponentId(k, path)) continue;
        if (ConfigBridge* bridge = server->FindBridge(path)) {
            if (action == kDisable) {
                Wire().SendBridge(*bridge, kSubDisable);
            } else if (bridge->IsEnabled()) {
                if (action == kEnable) {
                    SendBridgeWithInterfaces(*bridge);
                } else {
                    Wire().SendBridge(*bridge, action);
                }
            }
        } else if (const ConfigInterface* iface = server->FindInterface(path)) {
            if (action == kDisable) {
                SendInterface(*iface, kSubDisable);
            } else if (action != kCistTopologyChange && iface->IsEnabled()) {
                SendInterface(*iface, action);
            }
        } else if (const ConfigInstance* instance = server->FindInstance(path)) {
            if (action != kEnable || instance->IsEnabled()) {
                TraceLine(kTraceDebug, "STP handler: Sending instance message\n");
                Wire().Dump(instance->ToString());
            }
        } else if (const ConfigInstanceSet* set = server->FindInstanceSet(path)) {
            if (action != kEnable || set->IsEnabled()) {
                TraceLine(kTraceDebug, "STP handler: Sending instance set message\n");
                Wire().Dump(set->ToString());
            }
        } else {
            const ConfigMultipleSpanningTreeInstances* msti = server->FindMsti(path);
            if (msti == nullptr) msti = server->FindVlanListItem(path);
            if (msti != nullptr && msti->IsEnabled() && (action == kTopologyChange || action == kUpdate)) {
                Wire().SendMstiUpdate(*msti, action);
            }
        }
    }
}

// --- client messages ---------------------------------------------------------------

bool ProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                           const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t type = message.GetType();
    if (type != kGetBridgeInfo && type != kGetInterfaceInfo) {
        TraceLine(kTraceWarning,
                  "STP::ProtocolHandler: Received Unknown message of Type (" + std::to_string(type) + ")\n");
        return true;
    }
    TraceLine(kTraceDebug, type == kGetBridgeInfo ? "STP::ProtocolHandler: Received GetBridgeInfo Message\n"
                                                  : "STP::ProtocolHandler: Received GetInterfaceInfo Message\n");
    EmProto_EComponentId path;
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        path = EmProto_DaemonKit::ReadPath(ar);
    } catch (const std::exception&) {
        TraceLine(kTraceError, "STP::ProtocolHandler: information request does not read, not sent\n");
        return true;
    }
    ConfigServer* server = GetServer();
    if (server == nullptr) return true;
    EmProto_EBlob request;
    if (type == kGetBridgeInfo) {
        ConfigBridge* bridge = path.GetLength() == 2 ? server->FindBridge(path) : nullptr;
        if (bridge == nullptr) return true;
        bridge->SetFlags(0);
        BuildBridgeMessage(request, kSubGetLearntInfo, *bridge, client, PortIndex());
    } else {
        const ConfigInterface* iface = server->FindInterface(path);
        if (iface == nullptr) return true;
        BuildInterfaceMessage(request, kSubGetLearntInfo, *iface, "", client, PortIndex());
    }
    Wire().Send(request);
    return true;
}

// --- daemon messages ---------------------------------------------------------------

void ProtocolHandler::Forward(const unsigned char* payload, std::size_t length,
                              const EmProto_eHal::EmProto_EClientID& client)
{
    EPortServices* port = GetPortServices();
    if (port == nullptr) return;
    EmProto_eHal::EmProto_EOutgoingMessage out;
    ForwardLearnedInfo(out, EmProto_eHal::EProtocolName::STP(), client,
                       EmProto_EBlob(payload, static_cast<unsigned>(length)));
    port->SendEventToHost(out);
}

int ProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (applicationId != kApplicationId || buffer == nullptr || offset < 0) return 0;
    const STPReply reply =
        ReadReply(buffer, EmProto_DaemonKit::LinkFrameLength(buffer), static_cast<std::size_t>(offset));
    if (!reply.text.empty()) TraceLine(kTraceCritical, reply.text);
    if (reply.error != nullptr) TraceLine(kTraceError, reply.error);
    if (reply.data != nullptr) Forward(reply.data, reply.length, reply.client);
    return reply.consumed;
}

// --- trace level, statistics, summaries --------------------------------------------

int ProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataSetTrace*>(&event);
    EOvOSMultiNicSendRecvThread* link = CurrentSendRecvThread();
    if (data == nullptr || GetTrace() == nullptr || link == nullptr) return 0;
    link->SendControl(kControlSetTrace, static_cast<uint8_t>(data->GetLevel()), PortIndex());
    TraceLine(kTraceAnnounce, "Set Trace Message at Level " + std::to_string(data->GetLevel()) + " Sent To daemon\n");
    return 1;
}

void ProtocolHandler::SetStatValue(uint32_t kind, uint32_t statId, uint32_t value)
{
    EmProto_DaemonKit::ApplyStatValue(PortStatistics(), kind, statId, value);
}

int ProtocolHandler::HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                      const EmProto_eHal::EmProto_EClientID& client)
{
    if (message.GetSubType() != kSummaryDropped) return EProtocolHandler::HandleGetSummary(message, client);
    // The statistic ids are read so that a malformed request shows; STP
    // answers none.
    try {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(message.GetData(), false);
        std::vector<EmProto_EStatIdCouple> couples;
        in >> couples;
    } catch (const std::exception&) {
        TraceLine(kTraceError, "STP::ProtocolHandler: GetSummary request does not read\n");
    }
    return 0;
}

}  // namespace STP
