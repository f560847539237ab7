#include "eOSPF3OvOSSendRecvThread.h"

#include "eComponentId.h"
#include "eDaemonTrace.h"
#include "eOSPF3Notify.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3Server.h"
#include "eStatList.h"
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
int EOSPF3OvOSSendRecvThread::Toggle(const char* kind, const Object* object, bool enable,
                                     int (MH::*message)(const Object*, int), bool placed)
{
    if (m_handler == nullptr || object == nullptr || !placed) return MH::kMissing;
    TraceConfigObject(m_handler->GetTrace(), object, (std::string(enable ? "Enable" : "Disable") + kind).c_str(),
                      kAnnounceLevel);
    return (m_messages.*message)(object, enable ? MH::kEnable : MH::kDisable);
}

int EOSPF3OvOSSendRecvThread::SendPortParameters(const EOSPF3Server* server)
{
    if (m_handler == nullptr || server == nullptr) return MH::kMissing;
    TraceConfigObject(m_handler->GetTrace(), server, "PortParameters", kAnnounceLevel);
    return m_messages.SendPortParametersMsg(server);
}

int EOSPF3OvOSSendRecvThread::EnableRouter(const EOSPF3Router* router)
{
    int code = Toggle("Router", router, true, &MH::SendRouterMsg);
    using EmProto_DaemonKit::ForEachEnabled;
    auto ranges = Through([&](const EOSPF3RouteRange* range) { return EnableRouteRange(range); });
    auto networks = Through([&](const EOSPF3NetworkRange* range) { return EnableNetworkRange(range); });
    auto groups = Through([&](const EOSPF3UserLSAGroup* group) { return EnableUserLSAGroup(group); });
    if (code == MH::kOk) code = ForEachEnabled(router->GetRouteRangeList(), ranges);
    if (code == MH::kOk) code = ForEachEnabled(router->GetNetworkRangeList(), networks);
    if (code == MH::kOk) code = ForEachEnabled(router->GetUserLSAGroupList(), groups);
    // An interface without a port interface name waits for one.
    if (code != MH::kOk) return code;
    return ForEachEnabled(router->GetInterfaceList(), [&](const EOSPF3Interface& iface) {
        return HasPortName(iface) ? EnableInterface(&iface) : static_cast<int>(MH::kOk);
    });
}

int EOSPF3OvOSSendRecvThread::DisableRouter(const EOSPF3Router* router)
{
    return Toggle("Router", router, false, &MH::SendRouterMsg);
}

int EOSPF3OvOSSendRecvThread::EnableInterface(const EOSPF3Interface* iface)
{
    return Toggle("Interface", iface, true, &MH::SendInterfaceMsg);
}

int EOSPF3OvOSSendRecvThread::DisableInterface(const EOSPF3Interface* iface)
{
    return Toggle("Interface", iface, false, &MH::SendInterfaceMsg);
}

int EOSPF3OvOSSendRecvThread::EnableRouteRange(const EOSPF3RouteRange* range)
{
    return Toggle("RouteRange", range, true, &MH::SendRouteRangeMsg, range && range->GetRouter());
}

int EOSPF3OvOSSendRecvThread::DisableRouteRange(const EOSPF3RouteRange* range)
{
    return Toggle("RouteRange", range, false, &MH::SendRouteRangeMsg, range && range->GetRouter());
}

int EOSPF3OvOSSendRecvThread::EnableNetworkRange(const EOSPF3NetworkRange* range)
{
    return Toggle("NetworkRange", range, true, &MH::SendNetworkRangeMsg, range && range->GetParent());
}

int EOSPF3OvOSSendRecvThread::DisableNetworkRange(const EOSPF3NetworkRange* range)
{
    return Toggle("NetworkRange", range, false, &MH::SendNetworkRangeMsg, range && range->GetParent());
}

int EOSPF3OvOSSendRecvThread::EnableUserLSAGroup(const EOSPF3UserLSAGroup* group)
{
    if (const int code = Toggle("UserLSAGroup", group, true, &MH::SendUserLSAGroupMsg); code != MH::kOk) return code;
    return EmProto_DaemonKit::ForEachEnabled(group->GetUserLSAs(),
                                             Through([&](const EOSPF3UserLSA* lsa) { return EnableUserLSA(lsa); }));
}

int EOSPF3OvOSSendRecvThread::DisableUserLSAGroup(const EOSPF3UserLSAGroup* group)
{
    return Toggle("UserLSAGroup", group, false, &MH::SendUserLSAGroupMsg);
}

int EOSPF3OvOSSendRecvThread::EnableUserLSA(const EOSPF3UserLSA* lsa)
{
    return Toggle("UserLSA", lsa, true, &MH::SendUserLSAMsg);
}

int EOSPF3OvOSSendRecvThread::DisableUserLSA(const EOSPF3UserLSA* lsa)
{
    return Toggle("UserLSA", lsa, false, &MH::SendUserLSAMsg);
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

int EOSPF3OvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return MH::kMissing;
    return m_messages.SendTraceLevel(level);
}

int EOSPF3OvOSSendRecvThread::SendCurrentTraceLevel()
{
    if (m_handler == nullptr) return MH::kMissing;
    EmProto_ETrace* trace = m_handler->GetTrace();
    return ConfigTrace(trace != nullptr ? EmProto_DaemonTrace::PickLevel(trace) : 0);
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

int EOSPF3OvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    EmProto_EStatList* statistics = m_handler != nullptr ? m_handler->GetStatList() : nullptr;
    if (statistics != nullptr) statistics->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    return 0;
}

void EOSPF3OvOSSendRecvThread::ReportResult(const std::string& text, int code, int level)
{
    if (m_handler != nullptr) m_handler->TraceReturnCode(text, code, level);
}

void EOSPF3OvOSSendRecvThread::Report(const char* label, int code, int level) { ReportResult(label, code, level); }
