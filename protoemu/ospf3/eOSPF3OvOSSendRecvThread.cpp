#include "eOSPF3OvOSSendRecvThread.h"

#include "eComponentId.h"
#include "eDaemonTrace.h"
#include "eOSPF3Notify.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3Server.h"
#include "eTrace.h"
#include "ov_wire_ospf3.h"

namespace {

using MH = EOSPF3OvOSMessageHandler;

constexpr int kAnnounceLevel = kTraceInfo;

bool HasPortName(const EOSPF3Interface& iface)
{
    const std::string* name = iface.GetInterfaceName();
    return name != nullptr && !name->empty();
}

// The item `send` takes, or 0 for one it passes over; the first failure
// ends a walk.
template <class Send>
auto Through(Send send)
{
    return [send](const auto& item) { return send(&item); };
}

}  // namespace

EOSPF3OvOSSendRecvThread::EOSPF3OvOSSendRecvThread(EOSPF3ProtocolHandler* handler,
                                                   EmProto_eHal::OvOSSendRecvThread* thread)
    : SendRecvBase(handler, std::in_place, this, thread)
{
}

template <class Object>
void EOSPF3OvOSSendRecvThread::Announce(const char* name, const Object& object)
{
    TraceConfigObject(m_handler != nullptr ? m_handler->GetTrace() : nullptr, &object, name, kAnnounceLevel);
}

int EOSPF3OvOSSendRecvThread::SendPortParameters(const EOSPF3Server* server)
{
    if (m_handler == nullptr || server == nullptr) return MH::kMissing;
    Announce("PortParameters", *server);
    return m_messages.SendPortParametersMsg(server);
}

int EOSPF3OvOSSendRecvThread::EnableRouter(const EOSPF3Router* router)
{
    if (m_handler == nullptr || router == nullptr) return MH::kMissing;
    Announce("EnableRouter", *router);
    if (const int code = m_messages.SendRouterMsg(router, MH::kEnable); code != MH::kOk) return code;
    using EmProto_DaemonKit::ForEachEnabled;
    if (const int code = ForEachEnabled(router->GetRouteRangeList(),
                                        Through([&](const EOSPF3RouteRange* range) { return EnableRouteRange(range); }));
        code != MH::kOk) {
        return code;
    }
    if (const int code = ForEachEnabled(
            router->GetNetworkRangeList(),
            Through([&](const EOSPF3NetworkRange* range) { return EnableNetworkRange(range); }));
        code != MH::kOk) {
        return code;
    }
    if (const int code = ForEachEnabled(
            router->GetUserLSAGroupList(),
            Through([&](const EOSPF3UserLSAGroup* group) { return EnableUserLSAGroup(group); }));
        code != MH::kOk) {
        return code;
    }
    // An interface without a port interface name waits for one.
    return ForEachEnabled(router->GetInterfaceList(), [&](const EOSPF3Interface& iface) {
        return HasPortName(iface) ? EnableInterface(&iface) : static_cast<int>(MH::kOk);
    });
}

int EOSPF3OvOSSendRecvThread::DisableRouter(const EOSPF3Router* router)
{
    if (m_handler == nullptr || router == nullptr) return MH::kMissing;
    Announce("DisableRouter", *router);
    return m_messages.SendRouterMsg(router, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::EnableInterface(const EOSPF3Interface* iface)
{
    if (m_handler == nullptr || iface == nullptr) return MH::kMissing;
    Announce("EnableInterface", *iface);
    return m_messages.SendInterfaceMsg(iface, MH::kEnable);
}

int EOSPF3OvOSSendRecvThread::DisableInterface(const EOSPF3Interface* iface)
{
    if (m_handler == nullptr || iface == nullptr) return MH::kMissing;
    Announce("DisableInterface", *iface);
    return m_messages.SendInterfaceMsg(iface, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::EnableRouteRange(const EOSPF3RouteRange* range)
{
    if (m_handler == nullptr || range == nullptr || range->GetRouter() == nullptr) return MH::kMissing;
    Announce("EnableRouteRange", *range);
    return m_messages.SendRouteRangeMsg(range, MH::kEnable);
}

int EOSPF3OvOSSendRecvThread::DisableRouteRange(const EOSPF3RouteRange* range)
{
    if (m_handler == nullptr || range == nullptr || range->GetRouter() == nullptr) return MH::kMissing;
    Announce("DisableRouteRange", *range);
    return m_messages.SendRouteRangeMsg(range, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::EnableNetworkRange(const EOSPF3NetworkRange* range)
{
    if (m_handler == nullptr || range == nullptr || range->GetParent() == nullptr) return MH::kMissing;
    Announce("EnableNetworkRange", *range);
    return m_messages.SendNetworkRangeMsg(range, MH::kEnable);
}

int EOSPF3OvOSSendRecvThread::DisableNetworkRange(const EOSPF3NetworkRange* range)
{
    if (m_handler == nullptr || range == nullptr || range->GetParent() == nullptr) return MH::kMissing;
    Announce("DisableNetworkRange", *range);
    return m_messages.SendNetworkRangeMsg(range, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::EnableUserLSAGroup(const EOSPF3UserLSAGroup* group)
{
    if (m_handler == nullptr || group == nullptr) return MH::kMissing;
    Announce("EnableUserLSAGroup", *group);
    if (const int code = m_messages.SendUserLSAGroupMsg(group, MH::kEnable); code != MH::kOk) return code;
    return EmProto_DaemonKit::ForEachEnabled(group->GetUserLSAs(),
                                             Through([&](const EOSPF3UserLSA* lsa) { return EnableUserLSA(lsa); }));
}

int EOSPF3OvOSSendRecvThread::DisableUserLSAGroup(const EOSPF3UserLSAGroup* group)
{
    if (m_handler == nullptr || group == nullptr) return MH::kMissing;
    Announce("DisableUserLSAGroup", *group);
    return m_messages.SendUserLSAGroupMsg(group, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::EnableUserLSA(const EOSPF3UserLSA* lsa)
{
    if (m_handler == nullptr || lsa == nullptr) return MH::kMissing;
    Announce("EnableUserLSA", *lsa);
    return m_messages.SendUserLSAMsg(lsa, MH::kEnable);
}

int EOSPF3OvOSSendRecvThread::DisableUserLSA(const EOSPF3UserLSA* lsa)
{
    if (m_handler == nullptr || lsa == nullptr) return MH::kMissing;
    Announce("DisableUserLSA", *lsa);
    return m_messages.SendUserLSAMsg(lsa, MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::SendRouteLearnedMsg(const EOSPF3Router* router,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    const int code = m_messages.SendRouteLearnedMsg(router, client, OV_OSPF3_SUB_LEARNED_REQUEST);
    ReportResult("Request for RouteLearned, (SendRouteLearnedMsg)", code, kAnnounceLevel);
    return code;
}

int EOSPF3OvOSSendRecvThread::SendGracefulRestartTriggerMsg(const EOSPF3Router* router,
                                                            const EmProto_eHal::EmProto_EClientID& client,
                                                            bool restart, uint16_t value1, uint16_t value2,
                                                            uint16_t value3)
{
    const int code = m_messages.SendGracefulRestartTriggerMsg(router, client, restart, value1, value2, value3);
    ReportResult("Trigger for GracefulRestart, (SendGracefulRestartTriggerMsg)", code, kAnnounceLevel);
    return code;
}

int EOSPF3OvOSSendRecvThread::SendTraceLevel(int level)
{
    if (m_handler == nullptr) return MH::kMissing;
    return m_messages.SendTraceLevel(level);
}

int EOSPF3OvOSSendRecvThread::SendCurrentTraceLevel()
{
    if (m_handler == nullptr) return MH::kMissing;
    EmProto_ETrace* trace = m_handler->GetTrace();
    return SendTraceLevel(trace != nullptr ? EmProto_DaemonTrace::PickLevel(trace) : 0);
}

int EOSPF3OvOSSendRecvThread::FlushInitialConfig()
{
    EOSPF3Server* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return MH::kMissing;
    if (const int r = PushStep(SendCurrentTraceLevel(), "Failed to set up Port Traces in OvOS OSPF6D\n")) return r;
    if (const int r = PushStep(SendPortParameters(server), "Failed to send Port Parameters OvOS OSPF6D\n")) return r;
    return EmProto_DaemonKit::ForEachEnabled(server->GetRouterList(),
                                             Through([&](const EOSPF3Router* router) { return EnableRouter(router); }));
}

int EOSPF3OvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length,
                                          std::size_t offset)
{
    int code = MH::kMissing;
    if (applicationId != MH::kApplicationId) {
        code = EOSPF3ProtocolHandler::kResultForeignApplication;
    } else {
        code = m_messages.HandleOvMsg(frame, length, offset);
    }
    return Checked(code, "HandleOvMsg", kAnnounceLevel);
}

int EOSPF3OvOSSendRecvThread::LearnedRoutes(const uint8_t* payload, std::size_t length)
{
    if (m_handler != nullptr) m_handler->ProcessLearnedInfoReply(payload, length);
    return MH::kOk;
}

void EOSPF3OvOSSendRecvThread::SetStat(int32_t id, int32_t value)
{
    if (m_handler != nullptr) m_handler->SetStat(id, value);
}

void EOSPF3OvOSSendRecvThread::IncrementStat(int32_t id, int32_t value)
{
    if (m_handler != nullptr) m_handler->IncrementStat(id, value);
}

void EOSPF3OvOSSendRecvThread::DecrementStat(int32_t id, int32_t value)
{
    if (m_handler != nullptr) m_handler->DecrementStat(id, value);
}

void EOSPF3OvOSSendRecvThread::ReportResult(const std::string& text, int code, int level)
{
    if (m_handler != nullptr) m_handler->TraceReturnCode(text, code, level);
}

void EOSPF3OvOSSendRecvThread::Report(const char* label, int code, int level) { ReportResult(label, code, level); }
