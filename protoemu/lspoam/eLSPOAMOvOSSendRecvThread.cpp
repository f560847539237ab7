#include "eLSPOAMOvOSSendRecvThread.h"

#include <cstring>

#include "eDaemonTrace.h"
#include "eInterfaceItem.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_frame.h"

namespace LSPOAM {

LSPOAMOvOSSendRecvThread::LSPOAMOvOSSendRecvThread(LSPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : SendRecvBase(handler, std::in_place, *this, thread)
{
}

void LSPOAMOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceResult(label, code, level);
}

// ---- what to send ----

int LSPOAMOvOSSendRecvThread::SendTraceLevel(uint8_t level)
{
    // Sent with or without a handler: the codec stamps port 0 then.
    return Checked(m_messages.SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, level),
                   "ConfigTrace (SendGlobalControlMsg)", kTraceError);
}

int LSPOAMOvOSSendRecvThread::ConfigTrace()
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr) return kNullPointer;
    return SendTraceLevel(static_cast<uint8_t>(EmProto_DaemonTrace::PickLevel(trace)));
}

int LSPOAMOvOSSendRecvThread::State(const ConfigLSPOAMRouter& router, bool enable)
{
    const int result =
        Send(enable ? "EnableRouter (SendRouterMsg)" : "DisableRouter (SendRouterMsg)", kTraceError,
             [&](MH& codec) { return codec.SendRouterMsg(router, enable ? MH::kEnable : MH::kDisable); });
    if (result != kSuccess || !enable) return result;
    // Every enabled interface with a port interface is offered; the first
    // failure is the answer.
    return EmProto_DaemonKit::VisitEnabledFirstFailure(
        router.GetInterfaceList(), [&](const ConfigLSPOAMInterface& iface) {
            const std::string* description = GetInterfaceDescription(iface.GetInterfaceId());
            return description == nullptr || description->empty() ? kSuccess : m_handler->EnableInterface(iface, true);
        });
}

int LSPOAMOvOSSendRecvThread::State(const ConfigLSPOAMInterface& iface, bool enable)
{
    return Send(enable ? "EnableInterface (SendInterfaceMsg)" : "DisableInterface (SendInterfaceMsg)", kTraceError,
                [&](MH& codec) { return codec.SendInterfaceMsg(iface, enable ? MH::kEnable : MH::kDisable); });
}

int LSPOAMOvOSSendRecvThread::SendPortParameters()
{
    return Send("ConfigPortParameters (SendPortParameters)", kTraceInfo,
                [&](MH& codec) { return codec.SendPortParametersMsg(1, m_handler->GetPortParameterFlags()); });
}

int LSPOAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return kNullPointer;
    if (const int r = PushStep(ConfigTrace(), "Failed to set up Port Traces in OvOS LSPOAMD\n")) return r;
    if (const int r = PushStep(SendPortParameters(), "Failed to set Port Parameters in OvOS LSPOAMD\n")) return r;
    ConfigLSPOAMServer* server = GetServer();
    if (server == nullptr) return kNullPointer;
    return EmProto_DaemonKit::VisitEnabledFirstFailure(server->GetRouterList(), [&](const ConfigLSPOAMRouter& router) {
        return m_handler->EnableRouter(router, true);
    });
}

int LSPOAMOvOSSendRecvThread::RequestInterfaceLearnedInfo(const ConfigLSPOAMRouter& router,
                                                          const ConfigLSPOAMInterface& iface,
                                                          const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for Interfaces Learned-Info, (SendIfaceLearnedMsg)", kTraceInfo, [&](MH& codec) {
        return codec.SendIfaceLearnedMsg(router.GetLocalId(), iface.GetLocalId(), client, MH::kLearnedInfo);
    });
}

// ---- what comes back ----

int LSPOAMOvOSSendRecvThread::HandleOvMsg(int applicationId, const unsigned char* buffer, std::size_t length,
                                          std::size_t offset)
{
    int result = kUnknownOvMsgCode;
    if (applicationId == MH::kApplicationId) {
        result = m_messages.HandleLSPOAMMsg(buffer, length, offset);
    }
    return Checked(result, "HandleOvMsg", kTraceInfo);
}

int LSPOAMOvOSSendRecvThread::SetStatValue(uint32_t kind, uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStatValue(kind, statId, value);
    return 1;
}

int LSPOAMOvOSSendRecvThread::DeliverLearnedInfo(int kind, const uint8_t* buffer, std::size_t length)
{
    if (m_handler != nullptr) {
        m_handler->DeliverLearnedInfo(static_cast<LSPOAMProtocolHandler::LearnedInfoKind>(kind), buffer, length);
    }
    return 0;
}

// ---- the port ----

ConfigLSPOAMServer* LSPOAMOvOSSendRecvThread::GetServer() { return m_handler != nullptr ? m_handler->GetServer() : nullptr; }

const EmProto_EInterfaceItem* LSPOAMOvOSSendRecvThread::GetInterfaceItem(uint32_t interfaceId)
{
    return m_handler != nullptr ? m_handler->GetInterfaceItem(interfaceId) : nullptr;
}

const std::string* LSPOAMOvOSSendRecvThread::GetInterfaceDescription(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem(interfaceId);
    return item != nullptr ? &item->GetDescription() : nullptr;
}

// ---- traces ----

void LSPOAMOvOSSendRecvThread::TraceResult(const std::string& text, int code, int level)
{
    if (m_handler != nullptr) m_handler->TraceResult(text, code, level);
}

}  // namespace LSPOAM
