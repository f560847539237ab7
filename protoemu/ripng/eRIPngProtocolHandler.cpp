#include "eRIPngProtocolHandler.h"

#include "eConfigEvent.h"
#include "eDaemonConfigWalk.h"
#include "eDaemonHandlerKit.h"
#include "eEventDataFamily.h"
#include "ePort.h"
#include "eRIPngProtocol.h"
#include "eRIPngServer.h"
#include "eTrace.h"

namespace {

using Messages = ERIPngMessageHandler;

// The line of a configuration change of a `kind` ("Interface") whose router
// is missing, by action.
std::string RipngMissingRouterText(int action, const char* kind)
{
    switch (action) {
    case Messages::kActionUpdate: return std::string("Failed to update ") + kind + "!!!\n";
    case Messages::kActionDelete: return std::string("Failed to delete ") + kind + "!!!\n";
    case Messages::kActionAdd: return std::string("Failed to add ") + kind + "!!!\n";
    default: return "Unknow Action!!!\n";
    }
}

}  // namespace

ERIPngServer* ERIPngProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetRIPngServer(port->GetProtocolServer()) : nullptr;
}

const ERIPngRouter* ERIPngProtocolHandler::OwnerOf(ERIPngServer& server, const EmProto_EComponentId& path, int action,
                                                   const char* kind)
{
    const ERIPngRouter* router = server.FindRouter(path, ERIPngServer::kMatchPrefix);
    if (router == nullptr) Trace(kTraceError, RipngMissingRouterText(action, kind).c_str());
    return router;
}

bool ERIPngProtocolHandler::SendConfigToDaemon(ERIPngServer& server)
{
    ERIPngMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return false;
    return EmProto_DaemonKit::RunSteps(
        GetTrace(), kTraceError,
        {{[&] { return messages->SendOpen() != 0; }, "Failed to establish communication with ripngd\n"},
         {[&] { return messages->SendFlush() != 0; }, "Failed to flush config from ripngd\n"},
         {[&] { return messages->AllRouters(server); }, "Failed to send config to ripngd\n"},
         {[&] { return messages->SendStart() != 0; }, "Failed to send start to ripngd\n"}});
}

// --- daemon frames and trace levels --------------------------------------------------

int ERIPngProtocolHandler::HandleOvMsg(int applicationId, const unsigned char* buffer, int offset)
{
    if (buffer == nullptr) return 0;
    const std::size_t length = EmProto_DaemonKit::LinkFrameLength(buffer);
    // Frames that come between the registration and the message handler
    // are dropped.
    return m_codec.With(
        [&](ERIPngMessageHandler& messages) {
            return messages.HandleDaemonMessage(applicationId, buffer, length, offset);
        },
        0);
}

int ERIPngProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataRIPng*>(&event);
    EmProto_ETrace* trace = GetTrace();
    if (data == nullptr || trace == nullptr || !m_codec || data->GetKind() != EEventDataRIPng::kSetTraceLevelEvent) {
        return 0;
    }
    m_codec.Get()->SendTraceLevel(static_cast<uint8_t>(data->GetArg()));
    EmProto_DaemonKit::AnnounceTraceLevel(trace, data->GetArg());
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
    const ERIPngRouter* router = OwnerOf(server, path, action, "Interface");
    if (router == nullptr) return;
    uint16_t routerId = 0;
    if (!iface.IsEnabled() || !m_codec.Get()->WireRouterId(*router, routerId)) return;
    // The daemon takes an interface's new settings as a new interface.
    if (action == Messages::kActionUpdate) m_codec.Get()->Interface(routerId, iface, Messages::kActionDelete);
    m_codec.Get()->Interface(routerId, iface, action);
}

void ERIPngProtocolHandler::SendRouteRangeChange(ERIPngServer& server, const EmProto_EComponentId& path,
                                                 const ERIPngRouteRange& range, int action)
{
    const ERIPngRouter* router = OwnerOf(server, path, action, "Route Range");
    if (router == nullptr) return;
    uint16_t routerId = 0;
    // The message carries the range's own switch.
    if (!m_codec.Get()->WireRouterId(*router, routerId)) return;
    m_codec.Get()->RouteRange(routerId, range.GetLocalId(), range, action);
}

void ERIPngProtocolHandler::ApplyComponentChange(const EmProto_EMultiComponentId& ids, int action)
{
    ERIPngServer* server = GetServer();
    if (server == nullptr) {
        Trace(kTraceError, "Failed to update component!!!\n");
        return;
    }
    // A handler whose start failed has nothing to send through.
    if (!m_codec) return;
    EmProto_DaemonKit::ForEachPath(ids, [] { return true; }, [&](const EmProto_EComponentId& path) {
        if (const ERIPngRouter* router = server->FindRouter(path, ERIPngServer::kMatchExact)) {
            m_codec.Get()->Router(*router, action);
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
    if (server == nullptr || !m_codec) return;
    EmProto_DaemonKit::ForEachPath(ids, [] { return true; }, [&](const EmProto_EComponentId& path) {
        if (const ERIPngRouter* router = server->FindRouter(path, ERIPngServer::kMatchExact)) {
            // The router message carries the new switch.
            m_codec.Get()->Router(*router, Messages::kActionUpdate);
        } else if (const ERIPngInterface* iface = server->FindInterface(path, ERIPngServer::kMatchExact)) {
            const ERIPngRouter* owner = server->FindRouter(path, ERIPngServer::kMatchPrefix);
            uint16_t routerId = 0;
            if (owner == nullptr) {
                Trace(kTraceError, "Failed to update Interface!!!\n");
            } else if (!owner->IsEnabled()) {
                Trace(kTraceError, "Failed to update Interface as Ancestor config Item is not ebnabled!!!\n");
            } else if (m_codec.Get()->WireRouterId(*owner, routerId)) {
                m_codec.Get()->Interface(routerId, *iface, enable ? Messages::kActionAdd : Messages::kActionDelete);
            }
        } else if (const ERIPngRouteRange* range = server->FindRouteRange(path, ERIPngServer::kMatchExact)) {
            SendRouteRangeChange(*server, path, *range, Messages::kActionUpdate);
        }
    });
}
