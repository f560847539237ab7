#include "eOSPF3ProtocolHandler.h"

#include <algorithm>
#include <type_traits>

#include "eBlob.h"
#include "eClientID.h"
#include "eOSPF3Protocol.h"
#include "eOSPFProtocolFilter.h"
#include "ePort.h"
#include "eProtocolMessage.h"

namespace {

using MH = EOSPF3OvOSMessageHandler;
using H = EOSPF3ProtocolHandler;

// An object below a disabled router is not the daemon's yet.
int Ancestors(const EOSPF3Router* router)
{
    return router == nullptr ? MH::kMissing : router->IsEnabled() ? MH::kOk : H::kResultAncestorDisabled;
}

// The router of a request's path, or null.
EOSPF3Router* RouterOf(H& handler, const EmProto_EComponentId& path)
{
    EOSPF3Server* server = handler.GetServer();
    return server != nullptr ? server->FindRouter(path.GetIds(), EOSPF3Server::kMatchExact) : nullptr;
}

}  // namespace

EOSPF3Server* EOSPF3ProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetOSPF3Server(port->GetProtocolServer()) : nullptr;
}

bool EOSPF3ProtocolHandler::Push()
{
    if (GetServer() == nullptr) return false;
    if (m_codec.Get()->FlushInitialConfig() == MH::kOk) return true;
    Trace(kTraceError, "Failed to Flush Down Initial Config to OvOS OSPF6D\n");
    return false;
}

void EOSPF3ProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) EnableOSPFProtocolFilter(port->GetSecondFilterManager());
}

void EOSPF3ProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) DisableOSPFProtocolFilter(port->GetSecondFilterManager());
}

void EOSPF3ProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, ResultTexts());
}

void EOSPF3ProtocolHandler::ProcessLearnedInfoReply(const uint8_t* payload, std::size_t length)
{
    EmProto_eHal::EmProto_EClientID client;
    const auto size = static_cast<unsigned>(std::min<std::size_t>(length, 0xFFFF));
    const unsigned used = payload != nullptr ? client.Decode(payload, size, 0) : 0;
    if (used == 0) {
        Trace(kTraceError, "OSPFv3 learned LSAs shorter than their client record, dropped\n");
    } else if (!IsCpfPort()) {
        SendProtocolMessageToClient(kLearnedReplyType, kLearnedReplySubType, GetProtocolName(),
                                    EmProto_EBlob(payload + used, size - used), client);
    } else if (EPort* port = GetPort()) {
        SendToPortProcessor(port->GetPortNumber(), kCpfProtocolId, payload + used, size - used);
    }
}

// --- objects -------------------------------------------------------------------------

namespace {

// Whether the object's ancestors let it reach ospf6d: kOk, or why not.
int Placement(const EOSPF3Router&) { return MH::kOk; }
int Placement(const EOSPF3Interface& iface) { return Ancestors(iface.GetParent()); }
int Placement(const EOSPF3RouteRange& range) { return Ancestors(range.GetRouter()); }
int Placement(const EOSPF3NetworkRange& range) { return Ancestors(range.GetParent()); }
int Placement(const EOSPF3UserLSAGroup& group) { return Ancestors(group.GetParent()); }
int Placement(const EOSPF3UserLSA& lsa)
{
    const EOSPF3UserLSAGroup* group = lsa.GetParent();
    if (group == nullptr) return MH::kMissing;
    if (const int code = Ancestors(group->GetParent()); code != MH::kOk) return code;
    return group->IsEnabled() ? MH::kOk : H::kResultAncestorDisabled;
}

}  // namespace

template <class Object>
int EOSPF3ProtocolHandler::SetObjectState(const Object& object, bool enable)
{
    EOSPF3OvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return MH::kMissing;
    if (const int code = Placement(object); code != MH::kOk) return code;
    if constexpr (std::is_same_v<Object, EOSPF3Interface>) {
        // An interface is enabled on a named port interface only.
        const std::string* name = object.GetInterfaceName();
        if (enable && (name == nullptr || name->empty())) return MH::kMissing;
    }
    return adapter->SetState(&object, enable);
}

// A replaced or edited object reaches ospf6d when it is enabled or added
// again. Failures are traced under the enable or disable label with the
// object's path; below a disabled router an add or remove of an object is
// no failure.
const EOSPF3ProtocolHandler::Switch& EOSPF3ProtocolHandler::Objects()
{
    namespace DK = EmProto_DaemonKit;
    using R = EOSPF3Server;
    using Path = EmProto_EComponentId;
    static constexpr DK::ObjectKind<H, R> kRows[] = {
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3Router, [](R& r, const Path& p) { return r.FindRouter(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3Router>>("Router")),
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3Interface, [](R& r, const Path& p) { return r.FindInterface(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3Interface>>("Interface", true)),
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3RouteRange, [](R& r, const Path& p) { return r.FindRouteRange(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3RouteRange>>("RouteRange", true)),
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3NetworkRange, [](R& r, const Path& p) { return r.FindNetworkRange(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3NetworkRange>>("NetworkRange", true)),
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3UserLSAGroup, [](R& r, const Path& p) { return r.FindUserLSAGroup(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3UserLSAGroup>>("UserLSAGroup", true)),
        DK::StepsUntraced(DK::Kind<H, R, EOSPF3UserLSA, [](R& r, const Path& p) { return r.FindUserLSA(p.GetIds(), EOSPF3Server::kMatchExact); },
                 &H::SetObjectState<EOSPF3UserLSA>>("UserLSA", true)),
    };
    static const Switch kObjects(kRows, {.ok = MH::kOk,
                                         .ancestorDisabled = kResultAncestorDisabled,
                                         .level = kTraceInfo,
                                         .text = [](int code) { return ResultTexts().Text(code); },
                                         .ready = [](H& h) { return h.GetOSPF3SendRecvThread() != nullptr; },
                                         .notReady = MH::kMissing});
    return kObjects;
}

// --- client commands -------------------------------------------------------------------

namespace {

// A router's learned LSAs: the tables of the answer go out under the
// router's path, and the SRGBs it announces are learned afresh (a changed
// SRGB must not keep translating with the old one).
bool RequestRouteLearned(H& handler, EmProto_EArchive& ar, const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
    EOSPF3Router* router = RouterOf(handler, path);
    if (router == nullptr) return true;
    EmProto_EComponentId routerPath;
    router->GetIDPath(routerPath);
    handler.SetRequestPath(routerPath);
    handler.ClearSrgbRanges();
    EOSPF3OvOSSendRecvThread* adapter = handler.GetOSPF3SendRecvThread();
    if (adapter == nullptr) {
        handler.TraceReturnCode("Request for RouteLearned, (SendRouteLearnedMsg)", MH::kMissing, kTraceInfo);
        return true;
    }
    return adapter->SendRouteLearnedMsg(router, client) != MH::kOk;
}

// Each router of the list told to restart gracefully (with the three
// values when asked); the answer is the last router's. The request is read
// whole: one cut short tells no router anything.
bool TriggerGracefulRestart(H& handler, EmProto_EArchive& ar, const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EMultiComponentId routers;
    bool withParameters = false;
    uint16_t values[3] = {0, 0, 0};
    EmProto_ReadWhole(ar, [&](EmProto_EArchive& fields) {
        routers.SerializeIn(fields);
        fields >> withParameters;
        if (withParameters) {
            for (uint16_t& value : values) fields >> value;
        }
    });
    if (handler.GetServer() == nullptr || routers.GetCount() == 0) return true;
    int code = MH::kOk;
    EmProto_DaemonKit::ForEachPath(routers, [] { return true; }, [&](const EmProto_EComponentId& path) {
        EOSPF3Router* router = RouterOf(handler, path);
        EOSPF3OvOSSendRecvThread* adapter = handler.GetOSPF3SendRecvThread();
        code = router != nullptr && adapter != nullptr
                   ? adapter->SendGracefulRestartTriggerMsg(router, client, withParameters, values[0], values[1],
                                                            values[2])
                   : MH::kMissing;
    });
    return code != MH::kOk;
}

}  // namespace

const EmProto_DaemonKit::ClientCommand<EOSPF3ProtocolHandler> EOSPF3ProtocolHandler::kClientCommands[] = {
    {kClientRouteLearned, kClientSubType, RequestRouteLearned},
    {kClientGracefulRestart, kGracefulRestartSubType, TriggerGracefulRestart},
    // An object's enable from a client, whatever its own flag.
    {kClientEnable, kClientSubType, EmProto_DaemonKit::SwitchedByClient<H, false>}};

bool EOSPF3ProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    return EmProto_DaemonKit::RunClientCommand<H>(*this, kClientCommands,
                                                  {.unreadable = "Unreadable OSPFv3 client request dropped\n"},
                                                  message, client);
}
