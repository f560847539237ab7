#include "eRIPngProtocolHandler.h"

#include "eConfigEvent.h"
#include "eDaemonAddress.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eOvOSSharedLink.h"
#include "ePort.h"
#include "eRIPngProtocol.h"
#include "eRIPngServer.h"
#include "eTrace.h"

namespace {

using Messages = ERIPngMessageHandler;

// Where the link connects: ripngd's port on the loopback address unless
// moved.
EDaemonAddress g_ripngdAddress(ERIPngProtocolHandler::kDaemonName, ERIPngProtocolHandler::kDaemonPort);

// The one link of the process, from the first registered port to the last.
EOvOSSharedLink& RipngLink()
{
    static EOvOSSharedLink link(ERIPngProtocolHandler::kThreadName, [](EProtocolHandler* handler) {
        // The next port to start meets a fresh daemon.
        EProtocolHandler::RestartDaemon(handler, ERIPngProtocolHandler::kDaemonName);
    });
    return link;
}

// The texts of a configuration change whose router is missing, by action.
const char* RipngMissingRouterText(int action, const char* update, const char* remove, const char* add)
{
    switch (action) {
    case Messages::kActionUpdate: return update;
    case Messages::kActionDelete: return remove;
    case Messages::kActionAdd: return add;
    default: return "Unknow Action!!!\n";
    }
}

template <typename Visit>
void RipngForEachPath(const EmProto_EMultiComponentId& ids, Visit visit)
{
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (ids.GetComponentId(i, path)) visit(path);
    }
}

}  // namespace

ERIPngProtocolHandler::ERIPngProtocolHandler(EPort* port) : EProtocolHandler(port)
{
    SetPort(port);
}

ERIPngProtocolHandler::~ERIPngProtocolHandler()
{
    Stop();
    // A handler that never started may still have joined (a failed start
    // leaves at once): it must not stay in the link's map once gone.
    DestroySendRecvThreadInstance();
    m_messages.Replace(nullptr);
}

EProtocolHandler* ERIPngProtocolHandler::Clone() const
{
    auto* copy = new ERIPngProtocolHandler(nullptr);
    copy->CopyFrom(*this);
    return copy;
}

bool ERIPngProtocolHandler::MatchesProtocolName(const std::string& name) const
{
    return name == EmProto_eHal::EProtocolName::RIPNG().GetName();
}

ERIPngServer* ERIPngProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetRIPngServer(port->GetProtocolServer()) : nullptr;
}

void ERIPngProtocolHandler::TraceText(int level, const char* text)
{
    Trace(level, text);
}

// --- the shared link -----------------------------------------------------------------

void ERIPngProtocolHandler::SetDaemonAddress(const std::string& host, int port)
{
    g_ripngdAddress.Set(host, port);
}

EOvOSMultiNicSendRecvThread* ERIPngProtocolHandler::CurrentSendRecvThread()
{
    return RipngLink().Current();
}

EmProto_eHal::OvOSDaemonLink* ERIPngProtocolHandler::GetSendRecvThread()
{
    return CurrentSendRecvThread();
}

EOvOSMultiNicSendRecvThread* ERIPngProtocolHandler::GetSendRecvThreadInstance()
{
    return RipngLink().Join(this, g_ripngdAddress.GetHost(), g_ripngdAddress.GetPort());
}

// Only a port that registered leaves: the link counts ports. The last one
// restarts the daemon (under the link's lock).
void ERIPngProtocolHandler::DestroySendRecvThreadInstance()
{
    RipngLink().Leave(this);
}

// --- start and stop ------------------------------------------------------------------

void ERIPngProtocolHandler::Start()
{
    ERIPngServer* server = GetServer();
    if (m_started || server == nullptr) return;
    EOvOSMultiNicSendRecvThread* thread = GetSendRecvThreadInstance();
    if (thread == nullptr) {
        // Nothing to send through: the handler stays stopped, off the link.
        TraceText(kTraceCritical, "Error Sending Configuration to OvOS\n");
        return;
    }
    m_messages.Replace(std::make_unique<ERIPngMessageHandler>(this, thread));
    if (!SendConfigToDaemon(*server)) {
        TraceText(kTraceCritical, "Error Sending Configuration to OvOS\n");
        // A daemon that has only part of the configuration is not left
        // running it: the port leaves (the last one restarts the daemon).
        DestroySendRecvThreadInstance();
        m_messages.Replace(nullptr);
        return;
    }
    TraceText(kTraceAnnounce, "Configurations Sent to OvOS, RIPng Protocol Handler Started\n");
    m_started = true;
    SetFiltersStart();
}

void ERIPngProtocolHandler::Stop()
{
    if (!m_started) return;
    // No stop message: leaving the link detaches the port from the daemon.
    DestroySendRecvThreadInstance();
    m_messages.Replace(nullptr);
    m_started = false;
    TraceText(kTraceAnnounce, "RIPng Protocol Handler Stopped\n");
    SetFiltersStop();
}

bool ERIPngProtocolHandler::SendConfigToDaemon(ERIPngServer& server)
{
    ERIPngMessageHandler* messages = m_messages.Get();
    if (messages == nullptr) return false;
    return EmProto_DaemonKit::RunSteps(
        GetTrace(), kTraceError,
        {{[&] { return messages->SendOpen() != 0; }, "Failed to establish communication with ripngd\n"},
         {[&] { return messages->SendFlush() != 0; }, "Failed to flush config from ripngd\n"},
         {[&] { return messages->AllRouters(server); }, "Failed to send config to ripngd\n"},
         {[&] { return messages->SendStart() != 0; }, "Failed to send start to ripngd\n"}});
}

// --- filters ---------------------------------------------------------------------

void ERIPngProtocolHandler::AddPortFilter(EFilterManagerBase* filters)
{
    const uint16_t ports[] = {kUdpPort};
    if (filters != nullptr) filters->AddUDPPorts(1, ports);
}

void ERIPngProtocolHandler::RemovePortFilter(EFilterManagerBase* filters)
{
    const uint16_t ports[] = {kUdpPort};
    if (filters != nullptr) filters->RemoveUDPPorts(1, ports);
}

void ERIPngProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) AddPortFilter(port->GetFilterManager());
}

void ERIPngProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) RemovePortFilter(port->GetFilterManager());
}

// --- daemon frames and trace levels --------------------------------------------------

int ERIPngProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (buffer == nullptr) return 0;
    const std::size_t length = EmProto_DaemonKit::LinkFrameLength(buffer);
    // Frames that come between the registration and the message handler
    // are dropped.
    return m_messages.With(
        [&](ERIPngMessageHandler& messages) {
            return messages.HandleDaemonMessage(applicationId, buffer, length, offset);
        },
        0);
}

int ERIPngProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataRIPng*>(&event);
    EmProto_ETrace* trace = GetTrace();
    if (data == nullptr || trace == nullptr || !m_messages || data->GetKind() != EEventDataRIPng::kSetTraceLevelEvent) {
        return 0;
    }
    const uint32_t level = data->GetArg();
    m_messages.Get()->SendTraceLevel(static_cast<uint8_t>(level));
    if (trace->IsLevelEnabled(kTraceAnnounce)) {
        trace->TraceString(kTraceAnnounce, "Set Trace Message at Level " + std::to_string(level) + " Sent To daemon\n");
    }
    return 1;
}

// --- configuration events --------------------------------------------------------------

int ERIPngProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case ERIPngServer::kCommandReplace:
    case ERIPngServer::kCommandEdit: ApplyComponentChange(ids, Messages::kActionUpdate); break;
    case ERIPngServer::kCommandEnable: ApplyEnableChange(ids, true); break;
    case ERIPngServer::kCommandDisable: ApplyEnableChange(ids, false); break;
    case ERIPngServer::kCommandAdd: ApplyComponentChange(ids, Messages::kActionAdd); break;
    case ERIPngServer::kCommandRemove: ApplyComponentChange(ids, Messages::kActionDelete); break;
    default: return 0;
    }
    return 1;
}

void ERIPngProtocolHandler::SendInterfaceChange(ERIPngServer& server, const EmProto_EComponentId& path,
                                                const ERIPngInterface& iface, int action)
{
    const ERIPngRouter* router = server.FindRouter(path, ERIPngServer::kMatchPrefix);
    if (router == nullptr) {
        TraceText(kTraceError,
                  RipngMissingRouterText(action, "Failed to update Interface!!!\n", "Failed to delete Interface!!!\n",
                                         "Failed to add Interface!!!\n"));
        return;
    }
    uint16_t routerId = 0;
    if (!iface.IsEnabled() || !m_messages.Get()->WireRouterId(*router, routerId)) return;
    // The daemon takes an interface's new settings as a new interface.
    if (action == Messages::kActionUpdate) m_messages.Get()->Interface(routerId, iface, Messages::kActionDelete);
    m_messages.Get()->Interface(routerId, iface, action);
}

void ERIPngProtocolHandler::SendRouteRangeChange(ERIPngServer& server, const EmProto_EComponentId& path,
                                                 const ERIPngRouteRange& range, int action)
{
    const ERIPngRouter* router = server.FindRouter(path, ERIPngServer::kMatchPrefix);
    if (router == nullptr) {
        TraceText(kTraceError,
                  RipngMissingRouterText(action, "Failed to update Route Range!!!\n",
                                         "Failed to delete Route Range!!!\n", "Failed to add Route Range!!!\n"));
        return;
    }
    uint16_t routerId = 0;
    // The message carries the range's own switch.
    if (!m_messages.Get()->WireRouterId(*router, routerId)) return;
    m_messages.Get()->RouteRange(routerId, range.GetLocalId(), range, action);
}

void ERIPngProtocolHandler::ApplyComponentChange(const EmProto_EMultiComponentId& ids, int action)
{
    ERIPngServer* server = GetServer();
    if (server == nullptr) {
        TraceText(kTraceError, "Failed to update component!!!\n");
        return;
    }
    // A handler whose start failed has nothing to send through.
    if (!m_messages) return;
    RipngForEachPath(ids, [&](const EmProto_EComponentId& path) {
        if (const ERIPngRouter* router = server->FindRouter(path, ERIPngServer::kMatchExact)) {
            m_messages.Get()->Router(*router, action);
        } else if (const ERIPngInterface* iface = server->FindInterface(path, ERIPngServer::kMatchExact)) {
            SendInterfaceChange(*server, path, *iface, action);
        } else if (const ERIPngRouteRange* range = server->FindRouteRange(path, ERIPngServer::kMatchExact)) {
            SendRouteRangeChange(*server, path, *range, action);
        }
    });
}

void ERIPngProtocolHandler::ApplyEnableChange(const EmProto_EMultiComponentId& ids, bool enable)
{
    ERIPngServer* server = GetServer();
    if (server == nullptr || !m_messages) return;
    RipngForEachPath(ids, [&](const EmProto_EComponentId& path) {
        if (const ERIPngRouter* router = server->FindRouter(path, ERIPngServer::kMatchExact)) {
            // The router message carries the new switch.
            m_messages.Get()->Router(*router, Messages::kActionUpdate);
        } else if (const ERIPngInterface* iface = server->FindInterface(path, ERIPngServer::kMatchExact)) {
            const ERIPngRouter* owner = server->FindRouter(path, ERIPngServer::kMatchPrefix);
            uint16_t routerId = 0;
            if (owner == nullptr) {
                TraceText(kTraceError, "Failed to update Interface!!!\n");
            } else if (!owner->IsEnabled()) {
                TraceText(kTraceError, "Failed to update Interface as Ancestor config Item is not ebnabled!!!\n");
            } else if (m_messages.Get()->WireRouterId(*owner, routerId)) {
                m_messages.Get()->Interface(routerId, *iface, enable ? Messages::kActionAdd : Messages::kActionDelete);
            }
        } else if (const ERIPngRouteRange* range = server->FindRouteRange(path, ERIPngServer::kMatchExact)) {
            SendRouteRangeChange(*server, path, *range, Messages::kActionUpdate);
        }
    });
}
