#include "eEigrpOvOSSendRecvThread.h"

#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "eEigrpProtocolHandler.h"
#include "eEigrpServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eStatList.h"
#include "eTrace.h"

namespace EIGRP {

using EmProto_DaemonKit::ForEachEnabled;

EIGRPOvOSSendRecvThread::EIGRPOvOSSendRecvThread(EIGRPProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : SendRecvBase(handler, thread)
{
    if (handler != nullptr) {
        m_messages.SetLearnedSink(
            [this](const uint8_t* payload, std::size_t length) { SendLearnedToClient(payload, length); });
    }
}

void EIGRPOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceReturnCode(label, code, level);
}

int EIGRPOvOSSendRecvThread::ConfigTraceFromPort()
{
    if (m_handler == nullptr || m_handler->GetTrace() == nullptr) return kNoHandler;
    return ConfigTrace(EmProto_DaemonTrace::PickLevelOrNone(m_handler->GetTrace()));
}

int EIGRPOvOSSendRecvThread::ClearStatistics()
{
    if (m_handler == nullptr) return kNoHandler;
    return m_messages.SendGlobalControlMsg(MH::kControlClearStatistics, EmProto_DaemonKit::PortNumberOf(m_handler));
}

int EIGRPOvOSSendRecvThread::EnableRouter(const ConfigEigrpRouter& router)
{
    const int sent = Send("EnableRouter (SendRouterMsg)", kTraceError,
                          [&](MH& codec) { return codec.SendRouterMsg(router, OV_EIGRP_SUB_ENABLE); });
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
    return Send("DisableRouter (SendRouterMsg)", kTraceError,
                [&](MH& codec) { return codec.SendRouterMsg(router, OV_EIGRP_SUB_DISABLE); });
}

int EIGRPOvOSSendRecvThread::EnableInterface(const ConfigEigrpInterface& iface)
{
    return Send("EnableInterface (SendInterfaceMsg)", kTraceError,
                [&](MH& codec) { return codec.SendInterfaceMsg(iface, OV_EIGRP_SUB_ENABLE); });
}

int EIGRPOvOSSendRecvThread::DisableInterface(const ConfigEigrpInterface& iface)
{
    return Send("DisableInterface (SendInterfaceMsg)", kTraceError,
                [&](MH& codec) { return codec.SendInterfaceMsg(iface, OV_EIGRP_SUB_DISABLE); });
}

int EIGRPOvOSSendRecvThread::EnableRouteRange(const ConfigEigrpRouteRange& range)
{
    return Send("EnableRouteRange (SendRouteRangeMsg)", kTraceError,
                [&](MH& codec) { return codec.SendRouteRangeMsg(range, OV_EIGRP_SUB_ENABLE); });
}

int EIGRPOvOSSendRecvThread::DisableRouteRange(const ConfigEigrpRouteRange& range)
{
    return Send("DisableRouteRange (SendRouteRangeMsg)", kTraceError,
                [&](MH& codec) { return codec.SendRouteRangeMsg(range, OV_EIGRP_SUB_DISABLE); });
}

int EIGRPOvOSSendRecvThread::ConfigPortParameters()
{
    const ConfigEigrpServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    const bool on = server->GetPortParamsEnabled();
    return Send("ConfigPortParameters (SendPortParameters)", kTraceInfo, [&](MH& codec) {
        return codec.SendPortParameters(OV_EIGRP_SUB_PORT_PARAMS, on ? server->GetPortParam1() : 0,
                                        on ? server->GetPortParam2() : 0);
    });
}

int EIGRPOvOSSendRecvThread::RequestRouteLearned(const ConfigEigrpRouter& router,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return kNoHandler;
    const int result = m_messages.SendRouteLearnedMsg(router, client, OV_EIGRP_SUB_ROUTE_LEARNED);
    // Traced whatever the result: the request is a client's.
    m_handler->TraceReturnCode("Request for RouteLearned, (SendRouteLearnedMsg)", result, kTraceInfo);
    return result;
}

int EIGRPOvOSSendRecvThread::FlushInitialConfig()
{
    const ConfigEigrpServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    if (const int r = PushStep(ConfigTraceFromPort(), "Failed to set up Port Traces in OvOS EIGRPD\n")) return r;
    if (const int r = PushStep(ConfigPortParameters(), "Failed to set Port Parameters in OvOS EIGRPD\n")) return r;
    return ForEachEnabled(server->GetRouterList(),
                          [&](const ConfigEigrpRouter& router) { return m_handler->SetRouterState(router, true); });
}

int EIGRPOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, int offset)
{
    if (m_handler == nullptr) return kNoHandler;
    if (applicationId != MH::kApplicationId) return Checked(MH::kBadOvCode, "HandleOvMsg", kTraceInfo);
    if (frame != nullptr) m_messages.HandleMessage(frame, EmProto_DaemonKit::LinkFrameLength(frame), offset);
    return MH::kOk;
}

int EIGRPOvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return kNoHandler;
    if (EmProto_EStatList* stats = m_handler->GetStatList()) {
        stats->SetStat(static_cast<int32_t>(statId), static_cast<int32_t>(value));
    }
    return MH::kOk;
}

int EIGRPOvOSSendRecvThread::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    if (m_handler == nullptr) return kNoHandler;
    m_handler->SendLearnedToClient(payload, length);
    return MH::kOk;
}

}  // namespace EIGRP
