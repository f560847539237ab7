#include "eEigrpProtocolHandler.h"

#include <exception>
#include <memory>

#include "eArchive.h"
#include "eConfigEventEigrp.h"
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

// The kinds of object the daemon is told of; an interface or route range
// under a disabled router counts as added once traced.
const EIGRPProtocolHandler::Switch& EIGRPProtocolHandler::Objects()
{
    namespace DK = EmProto_DaemonKit;
    using H = EIGRPProtocolHandler;
    using R = ConfigEigrpServer;
    using Path = EmProto_EComponentId;
    static constexpr DK::ObjectKind<H, R> kRows[] = {
        DK::Kind<H, R, ConfigEigrpRouter, [](R& r, const Path& p) { return r.FindRouter(p); }, &H::SetRouterState>(
            "Router"),
        DK::Kind<H, R, ConfigEigrpInterface, [](R& r, const Path& p) { return r.FindInterface(p); },
                 &H::SetInterfaceState>("Interface", true),
        DK::Kind<H, R, ConfigEigrpRouteRange, [](R& r, const Path& p) { return r.FindRouteRange(p); },
                 &H::SetRouteRangeState>("RouteRange", true),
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
    Objects().Switch(*this, GetServer(), path, enable);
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
