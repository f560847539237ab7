#include "eEigrpOvOSSendRecvThread.h"

#include <type_traits>

#include "eDaemonHandlerKit.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonTrace.h"
#include "eEigrpProtocolHandler.h"
#include "eEigrpServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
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

int EIGRPOvOSSendRecvThread::ClearStatistics()
{
    if (m_handler == nullptr) return kNoHandler;
    return m_messages.SendGlobalControlMsg(MH::kControlClearStatistics, EmProto_DaemonKit::PortNumberOf(m_handler));
}

namespace {

using MH = EIGRPOvOSMessageHandler;

// Each kind's message and its name in the labels of its refusals.
template <class Item>
struct StateMessage {
    int (MH::*send)(const Item&, uint8_t);
    const char* kind;
};
constexpr StateMessage<ConfigEigrpRouter> RowOf(const ConfigEigrpRouter*) { return {&MH::SendRouterMsg, "Router"}; }
constexpr StateMessage<ConfigEigrpInterface> RowOf(const ConfigEigrpInterface*)
{
    return {&MH::SendInterfaceMsg, "Interface"};
}
constexpr StateMessage<ConfigEigrpRouteRange> RowOf(const ConfigEigrpRouteRange*)
{
    return {&MH::SendRouteRangeMsg, "RouteRange"};
}

}  // namespace

template <class Item>
int EIGRPOvOSSendRecvThread::SetState(const Item& item, bool enable)
{
    constexpr StateMessage<Item> row = RowOf(static_cast<const Item*>(nullptr));
    const int sent = SendState(row.kind, enable, kTraceError, [&](MH& codec) {
        return (codec.*row.send)(item, enable ? OV_EIGRP_SUB_ENABLE : OV_EIGRP_SUB_DISABLE);
    });
    if constexpr (std::is_same_v<Item, ConfigEigrpRouter>) {
        if (sent != MH::kOk || !enable) return sent;
        const int ifaces = ForEachEnabled(item.GetInterfaceList(), [&](const ConfigEigrpInterface& iface) {
            // An interface with no name has nothing to run on yet.
            return iface.GetInterfaceName().empty() ? MH::kOk : m_handler->SetObjectState(iface, true);
        });
        if (ifaces != MH::kOk) return ifaces;
        return ForEachEnabled(item.GetRouteRangeList(), [&](const ConfigEigrpRouteRange& range) {
            return m_handler->SetObjectState(range, true);
        });
    }
    return sent;
}
template int EIGRPOvOSSendRecvThread::SetState(const ConfigEigrpRouter&, bool);
template int EIGRPOvOSSendRecvThread::SetState(const ConfigEigrpInterface&, bool);
template int EIGRPOvOSSendRecvThread::SetState(const ConfigEigrpRouteRange&, bool);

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
    return SendAnswered("Request for RouteLearned, (SendRouteLearnedMsg)", kTraceInfo, [&](MH& codec) {
        return codec.SendRouteLearnedMsg(router, client, OV_EIGRP_SUB_ROUTE_LEARNED);
    });
}

int EIGRPOvOSSendRecvThread::FlushInitialConfig()
{
    const ConfigEigrpServer* server = m_handler != nullptr ? m_handler->GetServer() : nullptr;
    if (server == nullptr) return kNoHandler;
    return PushPortFirst(
        "EIGRPD", [this] { return SendChannelTraceLevel(QuietChannel::kZero); }, [this] { return ConfigPortParameters(); },
        [&] {
            return ForEachEnabled(server->GetRouterList(), [&](const ConfigEigrpRouter& router) {
                return m_handler->SetObjectState(router, true);
            });
        });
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
    EmProto_DaemonKit::ApplyStatValue(m_handler->GetStatList(), EmProto_DaemonKit::kStatSet, statId, value);
    return MH::kOk;
}

int EIGRPOvOSSendRecvThread::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    if (m_handler == nullptr) return kNoHandler;
    m_handler->SendLearnedToClient(payload, length);
    return MH::kOk;
}

}  // namespace EIGRP
