#include "eOSPF3OvOSSendRecvThread.h"

#include <type_traits>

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

}  // namespace

EOSPF3OvOSSendRecvThread::EOSPF3OvOSSendRecvThread(EOSPF3ProtocolHandler* handler,
                                                   EmProto_eHal::OvOSSendRecvThread* thread)
    : SendRecvBase(handler, std::in_place, this, thread)
{
}

int EOSPF3OvOSSendRecvThread::SendPortParameters(const EOSPF3Server* server)
{
    if (m_handler == nullptr || server == nullptr) return MH::kMissing;
    TraceConfigObject(m_handler->GetTrace(), server, "PortParameters", kAnnounceLevel);
    return m_messages.SendPortParametersMsg(server);
}

namespace {

// Each kind's name in its line and its message; an object not yet in place
// (a range without its router or parent) is not sent.
struct StateRow {
    const char* kind;
    bool placed;
};
template <class Object>
using StateMessage = int (MH::*)(const Object*, int);
StateMessage<EOSPF3Router> MessageOf(const EOSPF3Router*) { return &MH::SendRouterMsg; }
StateMessage<EOSPF3Interface> MessageOf(const EOSPF3Interface*) { return &MH::SendInterfaceMsg; }
StateMessage<EOSPF3RouteRange> MessageOf(const EOSPF3RouteRange*) { return &MH::SendRouteRangeMsg; }
StateMessage<EOSPF3NetworkRange> MessageOf(const EOSPF3NetworkRange*) { return &MH::SendNetworkRangeMsg; }
StateMessage<EOSPF3UserLSAGroup> MessageOf(const EOSPF3UserLSAGroup*) { return &MH::SendUserLSAGroupMsg; }
StateMessage<EOSPF3UserLSA> MessageOf(const EOSPF3UserLSA*) { return &MH::SendUserLSAMsg; }
StateRow RowOf(const EOSPF3Router&) { return {"Router", true}; }
StateRow RowOf(const EOSPF3Interface&) { return {"Interface", true}; }
StateRow RowOf(const EOSPF3RouteRange& range) { return {"RouteRange", range.GetRouter() != nullptr}; }
StateRow RowOf(const EOSPF3NetworkRange& range) { return {"NetworkRange", range.GetParent() != nullptr}; }
StateRow RowOf(const EOSPF3UserLSAGroup&) { return {"UserLSAGroup", true}; }
StateRow RowOf(const EOSPF3UserLSA&) { return {"UserLSA", true}; }

}  // namespace

template <class Object>
int EOSPF3OvOSSendRecvThread::SetState(const Object* object, bool enable)
{
    if (m_handler == nullptr || object == nullptr) return MH::kMissing;
    const StateRow row = RowOf(*object);
    if (!row.placed) return MH::kMissing;
    TraceConfigObject(m_handler->GetTrace(), object, (std::string(enable ? "Enable" : "Disable") + row.kind).c_str(),
                      kAnnounceLevel);
    const int code = (m_messages.*MessageOf(object))(object, enable ? MH::kEnable : MH::kDisable);
    if (code != MH::kOk || !enable) return code;
    using EmProto_DaemonKit::ForEachEnabled;
    // By reference: only some kinds of object walk their children with it.
    const auto on = [&](const auto& item) { return SetState(&item, true); };
    if constexpr (std::is_same_v<Object, EOSPF3UserLSAGroup>) return ForEachEnabled(object->GetUserLSAs(), on);
    if constexpr (std::is_same_v<Object, EOSPF3Router>) {
        int next = ForEachEnabled(object->GetRouteRangeList(), on);
        if (next == MH::kOk) next = ForEachEnabled(object->GetNetworkRangeList(), on);
        if (next == MH::kOk) next = ForEachEnabled(object->GetUserLSAGroupList(), on);
        // An interface without a port interface name waits for one.
        if (next != MH::kOk) return next;
        return ForEachEnabled(object->GetInterfaceList(), [&](const EOSPF3Interface& iface) {
            return HasPortName(iface) ? SetState(&iface, true) : static_cast<int>(MH::kOk);
        });
    }
    return code;
}
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3Router*, bool);
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3Interface*, bool);
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3RouteRange*, bool);
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3NetworkRange*, bool);
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3UserLSAGroup*, bool);
template int EOSPF3OvOSSendRecvThread::SetState(const EOSPF3UserLSA*, bool);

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
                                             [this](const EOSPF3Router& router) { return SetState(&router, true); });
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
