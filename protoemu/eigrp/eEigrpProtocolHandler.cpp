#include "eEigrpProtocolHandler.h"

#include <exception>
#include <memory>

#include "eArchive.h"
#include "eConfigEventEigrp.h"
#include "eDaemonTrace.h"
#include "eEigrpProtocol.h"
#include "eEventDataFamily.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eProtocolName.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace EIGRP {

namespace {

using MH = EIGRPOvOSMessageHandler;

constexpr int kObjectLevel = kTraceInfo;
constexpr int kConfigEnable = 3, kConfigDisable = 4, kConfigAdd = 5, kConfigRemove = 6, kConfigReplace = 2,
              kConfigEdit = 7;

// The labels an object's enable and disable results are traced under.
struct ObjectLabels {
    const char* enable;
    const char* disable;
    const char* add;
    const char* remove;
};
constexpr ObjectLabels kRouterLabels{"EnableRouter", "DisableRouter", "AddRouter", "RemoveRouter"};
constexpr ObjectLabels kInterfaceLabels{"EnableInterface", "DisableInterface", "AddInterface", "RemoveInterface"};
constexpr ObjectLabels kRangeLabels{"EnableRouteRange", "DisableRouteRange", "AddRouteRange", "RemoveRouteRange"};

EmProto_EArchive Loading(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

}  // namespace

ConfigEigrpServer* EIGRPProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetEIGRPServer(port->GetProtocolServer()) : nullptr;
}

bool EIGRPProtocolHandler::Push()
{
    return GetServer() != nullptr && m_codec.Get()->FlushInitialConfig() == MH::kOk;
}

// --- per-object daemon operations --------------------------------------------------

int EIGRPProtocolHandler::CheckRouter(const EmProto_eHal::ConfigComponent& object) const
{
    const ConfigEigrpServer* server = GetServer();
    EmProto_EComponentId path;
    object.GetIDPath(path);
    if (server == nullptr || path.GetLength() < 2) return MH::kOk;
    const ConfigEigrpRouter* router = server->FindRouter(EmProto_EComponentId(std::vector<uint32_t>{
        path.GetId(0), path.GetId(1)}));
    return router != nullptr && !router->IsEnabled() ? MH::kAncestorNotEnabled : MH::kOk;
}

int EIGRPProtocolHandler::SetRouterState(const ConfigEigrpRouter& router, bool enable)
{
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr || GetServer() == nullptr) return MH::kNullPointer;
    return enable ? adapter->EnableRouter(router) : adapter->DisableRouter(router);
}

int EIGRPProtocolHandler::SetInterfaceState(const ConfigEigrpInterface& iface, bool enable)
{
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr || GetServer() == nullptr) return MH::kNullPointer;
    if (const int check = CheckRouter(iface); check != MH::kOk) return check;
    if (!enable) return adapter->DisableInterface(iface);
    // An interface without a name has nothing to run on.
    if (iface.GetInterfaceName().empty()) return MH::kNullPointer;
    return adapter->EnableInterface(iface);
}

int EIGRPProtocolHandler::SetRouteRangeState(const ConfigEigrpRouteRange& range, bool enable)
{
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr || GetServer() == nullptr) return MH::kNullPointer;
    if (const int check = CheckRouter(range); check != MH::kOk) return check;
    return enable ? adapter->EnableRouteRange(range) : adapter->DisableRouteRange(range);
}

namespace {

// The twins of the add and delete reactions: an enabled object only, its
// failure traced under the operation's name; the child forms take 8 (under
// a disabled router) as nothing to do.
template <class Object, class Op>
int EnabledOnly(EIGRPProtocolHandler& handler, const Object& object, const char* label, bool child, Op op)
{
    if (!object.IsEnabled()) return MH::kOk;
    const int result = op();
    if (result != MH::kOk) handler.TraceObjectResult(object, label, result, kObjectLevel);
    return child && result == MH::kAncestorNotEnabled ? MH::kOk : result;
}

}  // namespace

int EIGRPProtocolHandler::EnableRouter(const ConfigEigrpRouter& router)
{
    return EnabledOnly(*this, router, kRouterLabels.enable, false, [&] { return SetRouterState(router, true); });
}

int EIGRPProtocolHandler::DisableRouter(const ConfigEigrpRouter& router)
{
    return EnabledOnly(*this, router, kRouterLabels.disable, false, [&] { return SetRouterState(router, false); });
}

int EIGRPProtocolHandler::EnableInterface(const ConfigEigrpInterface& iface)
{
    return EnabledOnly(*this, iface, kInterfaceLabels.enable, true, [&] { return SetInterfaceState(iface, true); });
}

int EIGRPProtocolHandler::DisableInterface(const ConfigEigrpInterface& iface)
{
    return EnabledOnly(*this, iface, kInterfaceLabels.disable, true, [&] { return SetInterfaceState(iface, false); });
}

int EIGRPProtocolHandler::EnableRouteRange(const ConfigEigrpRouteRange& range)
{
    return EnabledOnly(*this, range, kRangeLabels.enable, true, [&] { return SetRouteRangeState(range, true); });
}

int EIGRPProtocolHandler::DisableRouteRange(const ConfigEigrpRouteRange& range)
{
    return EnabledOnly(*this, range, kRangeLabels.disable, true,
                       [&] { return SetRouteRangeState(range, false); });
}

// --- configuration events ------------------------------------------------------------

int EIGRPProtocolHandler::ApplyState(const EmProto_EComponentId& path, bool enable)
{
    ConfigEigrpServer* server = GetServer();
    if (server == nullptr) return MH::kNullPointer;
    auto traced = [&](const EmProto_eHal::ConfigComponent& object, const ObjectLabels& labels, int result) {
        if (result != MH::kOk) TraceObjectResult(object, enable ? labels.enable : labels.disable, result, kObjectLevel);
        return result;
    };
    if (const ConfigEigrpRouter* router = server->FindRouter(path)) {
        return traced(*router, kRouterLabels, SetRouterState(*router, enable));
    }
    if (const ConfigEigrpInterface* iface = server->FindInterface(path)) {
        return traced(*iface, kInterfaceLabels, SetInterfaceState(*iface, enable));
    }
    if (const ConfigEigrpRouteRange* range = server->FindRouteRange(path)) {
        return traced(*range, kRangeLabels, SetRouteRangeState(*range, enable));
    }
    return MH::kNullPointer;
}

int EIGRPProtocolHandler::ApplyAddOrRemove(const EmProto_EComponentId& path, bool add)
{
    ConfigEigrpServer* server = GetServer();
    if (server == nullptr) return MH::kNullPointer;
    auto traced = [&](const EmProto_eHal::ConfigComponent& object, const ObjectLabels& labels, int result) {
        if (result != MH::kOk) TraceObjectResult(object, add ? labels.add : labels.remove, result, kObjectLevel);
        return result;
    };
    if (const ConfigEigrpRouter* router = server->FindRouter(path)) {
        return traced(*router, kRouterLabels, add ? EnableRouter(*router) : DisableRouter(*router));
    }
    if (const ConfigEigrpInterface* iface = server->FindInterface(path)) {
        return traced(*iface, kInterfaceLabels, add ? EnableInterface(*iface) : DisableInterface(*iface));
    }
    if (const ConfigEigrpRouteRange* range = server->FindRouteRange(path)) {
        return traced(*range, kRangeLabels, add ? EnableRouteRange(*range) : DisableRouteRange(*range));
    }
    return MH::kNullPointer;
}

int EIGRPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const int type = event.GetCommandType();
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    const EmProto_EComponentId parent = objects.GetParentId();
    switch (type) {
    case kConfigEnable:
    case kConfigDisable:
        for (uint32_t id : objects.GetIds()) ApplyState(parent + id, type == kConfigEnable);
        return 1;
    case kConfigAdd:
    case kConfigRemove:
        for (uint32_t id : objects.GetIds()) ApplyAddOrRemove(parent + id, type == kConfigAdd);
        return 1;
    case kConfigReplace:
    case kConfigEdit: return 1;
    default: return 0;
    }
}

// --- client requests --------------------------------------------------------------------

bool EIGRPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    Trace(kTraceAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    if (message.GetSubType() != kClientSubType) return false;
    if (message.GetType() == kRouteLearnedRequest) return ProcessRouteLearnedRequest(message, client);
    if (message.GetType() == kEnableRequest) return ProcessEnableRequest(message);
    return false;
}

bool EIGRPProtocolHandler::ProcessRouteLearnedRequest(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                      const EmProto_eHal::EmProto_EClientID& client)
{
    ConfigEigrpServer* server = GetServer();
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (server == nullptr || adapter == nullptr) return true;
    EmProto_EComponentId path;
    try {
        EmProto_EArchive ar = Loading(message.GetData());
        ar >> path;
    } catch (const std::exception&) {
        return true;
    }
    const ConfigEigrpRouter* router = server->FindRouter(path);
    if (router == nullptr) return true;
    return adapter->RequestRouteLearned(*router, client) != MH::kOk;
}

bool EIGRPProtocolHandler::ProcessEnableRequest(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EComponentId path;
    bool enable = false;
    try {
        EmProto_EArchive ar = Loading(message.GetData());
        ar >> path >> enable;
    } catch (const std::exception&) {
        return true;
    }
    // The daemon only: the configuration keeps its flags.
    ApplyState(path, enable);
    return true;
}

int EIGRPProtocolHandler::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    EmProto_eHal::EmProto_EOutgoingMessage answer;
    if (!EmProto_DaemonKit::LearnedAnswer(payload, length, kLearnedType, kLearnedSubType,
                                          EmProto_eHal::EProtocolName::EIGRP(), answer)) {
        TraceReturnCode("SendLearnedToClient", MH::kBadLength, kTraceError);
        return MH::kBadLength;
    }
    if (EPort* port = GetPort()) port->SendEventToHost(answer);
    return MH::kOk;
}

// --- trace level -------------------------------------------------------------------------

int EIGRPProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataEIGRP*>(&event);
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (data == nullptr || GetTrace() == nullptr || adapter == nullptr) return 0;
    if (data->GetKind() == EEventDataEIGRP::kClearStatisticsEvent) {
        adapter->ClearStatistics();
        return 0;
    }
    if (data->GetKind() != EEventDataEIGRP::kSetTraceLevelEvent) return 0;
    const uint32_t requested = data->GetArg();
    const int level = requested >= 1 && requested <= 8 ? static_cast<int>(requested) : 0;
    const int result = adapter->ConfigTrace(level);
    if (result != MH::kOk) {
        TraceReturnCode("SetTrace at Level " + std::to_string(level), result, kTraceInfo);
        return 0;
    }
    if (GetTrace()->IsLevelEnabled(kTraceAnnounce)) {
        GetTrace()->TraceString(kTraceAnnounce,
                                "Set Trace Message at Level " + std::to_string(requested) + " Sent To daemon\n");
    }
    return 1;
}

// --- traces --------------------------------------------------------------------------------

void EIGRPProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, MH::ResultTexts());
}

void EIGRPProtocolHandler::TraceReturnText(const std::string& label, int code, const std::string& text, int level)
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, label, code, text);
}

void EIGRPProtocolHandler::TraceObjectResult(const EmProto_eHal::ConfigComponent& object, const std::string& label,
                                             int code, int level)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    EmProto_DaemonTrace::ObjectResult(GetTrace(), level, label, path, code, MH::ResultTexts());
}

}  // namespace EIGRP
