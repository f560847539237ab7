#include "eEigrpProtocolHandler.h"

#include <memory>
#include <type_traits>

#include "eArchive.h"
#include "eConfigEventEigrp.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerRules.h"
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
const char* ResultText(int code) { return MH::ResultTexts().Text(code); }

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

template <class Item>
int EIGRPProtocolHandler::SetObjectState(const Item& item, bool enable)
{
    EIGRPOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr || GetServer() == nullptr) return MH::kNullPointer;
    if constexpr (!std::is_same_v<Item, ConfigEigrpRouter>) {
        if (const int check = CheckRouter(item); check != MH::kOk) return check;
    }
    if constexpr (std::is_same_v<Item, ConfigEigrpInterface>) {
        // An interface without a name has nothing to run on.
        if (enable && item.GetInterfaceName().empty()) return MH::kNullPointer;
    }
    return adapter->SetState(item, enable);
}
template int EIGRPProtocolHandler::SetObjectState(const ConfigEigrpRouter&, bool);
template int EIGRPProtocolHandler::SetObjectState(const ConfigEigrpInterface&, bool);
template int EIGRPProtocolHandler::SetObjectState(const ConfigEigrpRouteRange&, bool);

// The kinds of object the daemon is told of; an interface or route range
// under a disabled router counts as added once traced.
const EIGRPProtocolHandler::Switch& EIGRPProtocolHandler::Objects()
{
    namespace DK = EmProto_DaemonKit;
    using H = EIGRPProtocolHandler;
    using R = ConfigEigrpServer;
    using Path = EmProto_EComponentId;
    static constexpr DK::ObjectKind<H, R> kRows[] = {
        DK::Kind<H, R, ConfigEigrpRouter, [](R& r, const Path& p) { return r.FindRouter(p); }, &H::SetObjectState<ConfigEigrpRouter>>(
            "Router"),
        DK::Kind<H, R, ConfigEigrpInterface, [](R& r, const Path& p) { return r.FindInterface(p); },
                 &H::SetObjectState<ConfigEigrpInterface>>("Interface", true),
        DK::Kind<H, R, ConfigEigrpRouteRange, [](R& r, const Path& p) { return r.FindRouteRange(p); },
                 &H::SetObjectState<ConfigEigrpRouteRange>>("RouteRange", true),
    };
    static const Switch kObjects(kRows, {.ok = MH::kOk,
                                         .ancestorDisabled = MH::kAncestorNotEnabled,
                                         .notFound = MH::kNullPointer,
                                         .noRoot = MH::kNullPointer,
                                         .level = kObjectLevel,
                                         .text = &ResultText});
    return kObjects;
}

// --- configuration events ------------------------------------------------------------

int EIGRPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    return Objects().Handle(*this, GetServer(), event);
}

// --- client requests --------------------------------------------------------------------

namespace {

using H = EIGRPProtocolHandler;

bool RouteLearned(H& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(request);
    ConfigEigrpServer* server = handler.GetServer();
    EIGRPOvOSSendRecvThread* adapter = handler.GetAdapter();
    const ConfigEigrpRouter* router = server != nullptr ? server->FindRouter(path) : nullptr;
    if (router == nullptr || adapter == nullptr) return true;
    return adapter->RequestRouteLearned(*router, client) != MH::kOk;
}

// An enable in the daemon only: the configuration keeps its flags.
constexpr EmProto_DaemonKit::ClientCommand<H> kClientCommands[] = {
    {H::kRouteLearnedRequest, H::kClientSubType, RouteLearned},
    {H::kEnableRequest, H::kClientSubType, EmProto_DaemonKit::SwitchedByClient<H, true>}};

}  // namespace

bool EIGRPProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    return EmProto_DaemonKit::RunClientCommand<H>(*this, kClientCommands,
                                                  {.receivedLevel = kTraceAnnounce,
                                                   .received = "ProtocolHandler Received Protocol Msg From Client\n",
                                                   .unreadableAnswer = true},
                                                  message, client);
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
    const EmProto_DaemonKit::TraceLevelRules rules{.ok = MH::kOk, .text = &ResultText};
    return EmProto_DaemonKit::PushTraceLevel(GetTrace(), data->GetArg(), rules,
                                             [adapter](int level) { return adapter->ConfigTrace(level); });
}

// --- traces --------------------------------------------------------------------------------

void EIGRPProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, MH::ResultTexts());
}

}  // namespace EIGRP
