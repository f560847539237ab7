#include "eEigrpOvOSSendRecvThread.h"

#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eEigrpProtocolHandler.h"
#include "eEigrpServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"

namespace EIGRP {

namespace {

uint8_t PortOf(EIGRPProtocolHandler* handler)
{
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0);
}

template <class List, class Visit>
int ForEachEnabled(const List& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        if (const int result = visit(*item); result != EIGRPOvOSMessageHandler::kOk) return result;
    }
    return EIGRPOvOSMessageHandler::kOk;
}

}  // namespace

EIGRPOvOSSendRecvThread::EIGRPOvOSSendRecvThread(EIGRPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : m_handler(handler), m_messages(PortOf(handler), thread)
{
    if (handler != nullptr) {
        m_messages.SetTrace(handler->GetTrace());
        m_messages.SetLearnedSink(
            [this](const uint8_t* payload, std::size_t length) { SendLearnedToClient(payload, length); });
    }
}

EIGRPOvOSSendRecvThread::~EIGRPOvOSSendRecvThread() = default;

int EIGRPOvOSSendRecvThread::Checked(int result, const char* label, int level)
{
    if (result != MH::kOk && m_handler != nullptr) m_handler->TraceReturnCode(label, result, level);
    return result;
}

int EIGRPOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendGlobalControlMsg(MH::kControlTraceLevel, static_cast<uint8_t>(level)),
                   "ConfigTrace (SendGlobalControlMsg)", kTraceError);
}

int EIGRPOvOSSendRecvThread::ConfigTraceFromPort()
{
    if (m_handler == nullptr || m_handler->GetTrace() == nullptr) return MH::kNullPointer;
    return ConfigTrace(EmProto_DaemonTrace::PickLevelOrNone(m_handler->GetTrace()));
}

int EIGRPOvOSSendRecvThread::ClearStatistics()
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return m_messages.SendGlobalControlMsg(MH::kControlClearStatistics, PortOf(m_handler));
}

int EIGRPOvOSSendRecvThread::EnableRouter(const ConfigEigrpRouter& router)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const int sent =
        Checked(m_messages.SendRouterMsg(router, OV_EIGRP_SUB_ENABLE), "EnableRouter (SendRouterMsg)", kTraceError);
    if (sent != MH::kOk) return sent;
    const int ifaces = ForEachEnabled(router.GetInterfaceList(), [&](const ConfigEigrpInterface& iface) {
        // An interface with no name has nothing to run on yet.
        return iface.GetInterfaceName().empty() ? MH::kOk : m_handler->SetInterfaceState(iface, true);
    });
    if (ifaces != MH::kOk) return ifaces;
    return ForEachEnabled(router.GetRouteRangeList(), [&](const ConfigEigrpRouteRange& range) {
        return m_handler->SetRouteRangeState(range, true);
    });
}

int EIGRPOvOSSendRecvThread::DisableRouter(const ConfigEigrpRouter& router)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendRouterMsg(router, OV_EIGRP_SUB_DISABLE), "DisableRouter (SendRouterMsg)",
                   kTraceError);
}

int EIGRPOvOSSendRecvThread::EnableInterface(const ConfigEigrpInterface& iface)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendInterfaceMsg(iface, OV_EIGRP_SUB_ENABLE), "EnableInterface (SendInterfaceMsg)",
                   kTraceError);
}

int EIGRPOvOSSendRecvThread::DisableInterface(const ConfigEigrpInterface& iface)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendInterfaceMsg(iface, OV_EIGRP_SUB_DISABLE), "DisableInterface (SendInterfaceMsg)",
                   kTraceError);
}

int EIGRPOvOSSendRecvThread::EnableRouteRange(const ConfigEigrpRouteRange& range)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendRouteRangeMsg(range, OV_EIGRP_SUB_ENABLE), "EnableRouteRange (SendRouteRangeMsg)",
                   kTraceError);
}

int EIGRPOvOSSendRecvThread::DisableRouteRange(const ConfigEigrpRouteRange& range)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    return Checked(m_messages.SendRouteRangeMsg(range, OV_EIGRP_SUB_DISABLE), "DisableRouteRange (SendRouteRangeMsg)",
                   kTraceError);
}

int EIGRPOvOSSendRecvThread::ConfigPortParameters()
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const ConfigEigrpServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNullPointer;
    const bool on = server->GetPortParamsEnabled();
    return Checked(m_messages.SendPortParameters(OV_EIGRP_SUB_PORT_PARAMS, on ? server->GetPortParam1() : 0,
                                                 on ? server->GetPortParam2() : 0),
                   "ConfigPortParameters (SendPortParameters)", kTraceInfo);
}

int EIGRPOvOSSendRecvThread::RequestRouteLearned(const ConfigEigrpRouter& router,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const int result = m_messages.SendRouteLearnedMsg(router, client, OV_EIGRP_SUB_ROUTE_LEARNED);
    // Traced whatever the result: the request is a client's.
    m_handler->TraceReturnCode("Request for RouteLearned, (SendRouteLearnedMsg)", result, kTraceInfo);
    return result;
}

int EIGRPOvOSSendRecvThread::FlushInitialConfig()
{
    if (m_handler == nullptr) return MH::kNullPointer;
    const ConfigEigrpServer* server = m_handler->GetServer();
    if (server == nullptr) return MH::kNullPointer;
    EmProto_ETrace* trace = m_handler->GetTrace();
    int result = ConfigTraceFromPort();
    if (result != MH::kOk) {
        if (trace != nullptr) trace->Trace(kTraceError, "Failed to set up Port Traces in OvOS EIGRPD\n");
        return result;
    }
    result = ConfigPortParameters();
    if (result != MH::kOk) {
        if (trace != nullptr) trace->Trace(kTraceError, "Failed to set Port Parameters in OvOS EIGRPD\n");
        return result;
    }
    return ForEachEnabled(server->GetRouterList(),
                          [&](const ConfigEigrpRouter& router) { return m_handler->SetRouterState(router, true); });
}

int EIGRPOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    if (applicationId != MH::kApplicationId) {
        m_handler->TraceReturnCode("HandleOvMsg", MH::kBadOvCode, kTraceInfo);
        return MH::kBadOvCode;
    }
    if (frame != nullptr) m_messages.HandleMessage(frame, EmProto_DaemonKit::LinkFrameLength(frame), offset);
    return MH::kOk;
}

int EIGRPOvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    if (EmProto_EStatList* stats = m_handler->GetStatList()) stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    return MH::kNullPointer;
}

int EIGRPOvOSSendRecvThread::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    if (m_handler == nullptr) return MH::kNullPointer;
    m_handler->SendLearnedToClient(payload, length);
    return MH::kOk;
}

}  // namespace EIGRP
