#include "eLSPOAMOvOSSendRecvThread.h"

#include <cstring>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_frame.h"

namespace LSPOAM {

LSPOAMOvOSSendRecvThread::LSPOAMOvOSSendRecvThread(LSPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
    : m_handler(handler), m_messageHandler(*this, thread)
{
}

LSPOAMOvOSSendRecvThread::~LSPOAMOvOSSendRecvThread() = default;

// ---- what to send ----

int LSPOAMOvOSSendRecvThread::SendTraceLevel(uint8_t level)
{
    const int result = m_messageHandler.SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, level);
    if (result != kSuccess) TraceResult("ConfigTrace (SendGlobalControlMsg)", result, 2);
    return result;
}

int LSPOAMOvOSSendRecvThread::ConfigTrace()
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr) return kNullPointer;
    uint8_t level = 1;
    for (int candidate = 8; candidate >= 2; --candidate) {
        if (trace->IsLevelEnabled(candidate)) {
            level = static_cast<uint8_t>(candidate);
            break;
        }
    }
    return SendTraceLevel(level);
}

int LSPOAMOvOSSendRecvThread::EnableRouter(const ConfigLSPOAMRouter& router)
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendRouterMsg(router, LSPOAMOvOSMessageHandler::kEnable);
    if (result != kSuccess) {
        TraceResult("EnableRouter (SendRouterMsg)", result, 2);
        return result;
    }
    int first = kSuccess;
    const auto& list = router.GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const ConfigLSPOAMInterface* iface = list.GetItem(it);
        if (iface == nullptr || !iface->IsEnabled()) continue;
        const std::string* description = GetInterfaceDescription(iface->GetInterfaceId());
        if (description == nullptr || description->empty()) continue;
        const int sent = m_handler->EnableInterface(*iface, true);
        if (first == kSuccess) first = sent;
    }
    return first;
}

int LSPOAMOvOSSendRecvThread::DisableRouter(const ConfigLSPOAMRouter& router)
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendRouterMsg(router, LSPOAMOvOSMessageHandler::kDisable);
    if (result != kSuccess) TraceResult("DisableRouter (SendRouterMsg)", result, 2);
    return result;
}

int LSPOAMOvOSSendRecvThread::EnableInterface(const ConfigLSPOAMInterface& iface)
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendInterfaceMsg(iface, LSPOAMOvOSMessageHandler::kEnable);
    if (result != kSuccess) TraceResult("EnableInterface (SendInterfaceMsg)", result, 2);
    return result;
}

int LSPOAMOvOSSendRecvThread::DisableInterface(const ConfigLSPOAMInterface& iface)
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendInterfaceMsg(iface, LSPOAMOvOSMessageHandler::kDisable);
    if (result != kSuccess) TraceResult("DisableInterface (SendInterfaceMsg)", result, 2);
    return result;
}

int LSPOAMOvOSSendRecvThread::SendPortParameters()
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendPortParametersMsg(1, m_handler->GetPortParameterFlags());
    if (result != kSuccess) TraceResult("ConfigPortParameters (SendPortParameters)", result, 6);
    return result;
}

int LSPOAMOvOSSendRecvThread::SendInitialConfig()
{
    if (m_handler == nullptr) return kNullPointer;
    int result = ConfigTrace();
    if (result != kSuccess) {
        Trace(2, "Failed to set up Port Traces in OvOS LSPOAMD\n");
        return result;
    }
    result = SendPortParameters();
    if (result != kSuccess) {
        Trace(2, "Failed to set Port Parameters in OvOS LSPOAMD\n");
        return result;
    }
    ConfigLSPOAMServer* server = GetServer();
    if (server == nullptr) return kNullPointer;
    int first = kSuccess;
    const auto& routers = server->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ConfigLSPOAMRouter* router = routers.GetItem(it);
        if (router == nullptr || !router->IsEnabled()) continue;
        const int sent = m_handler->EnableRouter(*router, true);
        if (first == kSuccess) first = sent;
    }
    return first;
}

int LSPOAMOvOSSendRecvThread::RequestInterfaceLearnedInfo(const ConfigLSPOAMRouter& router,
                                                          const ConfigLSPOAMInterface& iface,
                                                          const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return kNullPointer;
    const int result = m_messageHandler.SendIfaceLearnedMsg(router.GetLocalId(), iface.GetLocalId(), client,
                                                            LSPOAMOvOSMessageHandler::kLearnedInfo);
    if (result != kSuccess) TraceResult("Request for Interfaces Learned-Info, (SendIfaceLearnedMsg)", result, 6);
    return result;
}

#define LSPOAM_TRIGGER(call, text)                   \
    do {                                             \
        if (m_handler == nullptr) return kNullPointer; \
        const int result = m_messageHandler.call;     \
        if (result != kSuccess) TraceResult(text, result, 6); \
        return result;                               \
    } while (false)

int LSPOAMOvOSSendRecvThread::SendPauseResumeEchoReplyTrigger(const ConfigLSPOAMRouter& router,
                                                              const ConfigLSPOAMInterface& iface,
                                                              const ELSPOAMLearnedTriggerItemList& items,
                                                              const ELSPOAMPauseResumeReplyTriggerAttribute& a)
{
    LSPOAM_TRIGGER(SendPauseResumeEchoReplyTriggerMsg(router, iface, items, a),
                   "Pause/Resume Echo Reply Trigger, (SendPauseResumeEchoReplyTrigger)");
}

int LSPOAMOvOSSendRecvThread::SendSetResetEchoReturnCodeTrigger(const ConfigLSPOAMRouter& router,
                                                                const ConfigLSPOAMInterface& iface,
                                                                const ELSPOAMLearnedTriggerItemList& items,
                                                                const ELSPOAMSetResetEchoReturnCodeTriggerAttribute& a)
{
    LSPOAM_TRIGGER(SendSetResetEchoReturnCodeTriggerMsg(router, iface, items, a),
                   "Set/Reset Echo Return Code Trigger, (SendSetResetEchoReturnCodeTrigger)");
}

int LSPOAMOvOSSendRecvThread::SendLSPPingTrigger(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                                 const ELSPOAMLearnedTriggerItemList& items,
                                                 const ELSPOAMSendTriggeredPingTriggerAttribute& a)
{
    LSPOAM_TRIGGER(SendLSPPingTriggerMsg(router, iface, items, a), "Send LSP Ping Trigger (SendLSPPingTrigger)");
}

int LSPOAMOvOSSendRecvThread::SendLSPTracertTrigger(const ConfigLSPOAMRouter& router,
                                                    const ConfigLSPOAMInterface& iface,
                                                    const ELSPOAMLearnedTriggerItemList& items,
                                                    const ELSPOAMTraceRouteTriggerAttribute& a)
{
    LSPOAM_TRIGGER(SendLSPTracertTriggerMsg(router, iface, items, a), "Send LSP Ping Trigger (SendLSPTracertTrigger)");
}

int LSPOAMOvOSSendRecvThread::SendBFDPauseResumeTrigger(const ConfigLSPOAMRouter& router,
                                                        const ConfigLSPOAMInterface& iface,
                                                        const ELSPOAMLearnedTriggerItemList& items,
                                                        const ELSPOAMPauseResumeBFDPDUTriggerAttribute& a)
{
    LSPOAM_TRIGGER(SendBFDPauseResumeTriggerMsg(router, iface, items, a),
                   "BFD Pause/Resume Trigger, (SendBFDPauseResumeTrigger)");
}

#undef LSPOAM_TRIGGER

// ---- what comes back ----

int LSPOAMOvOSSendRecvThread::HandleOvMsg(int applicationId, const unsigned char* buffer, std::size_t length,
                                          std::size_t offset)
{
    int result = kUnknownOvMsgCode;
    if (applicationId == LSPOAMOvOSMessageHandler::kApplicationId) {
        result = m_messageHandler.HandleLSPOAMMsg(buffer, length, offset);
    }
    if (result != kSuccess) TraceResult("HandleOvMsg", result, 6);
    return result;
}

int LSPOAMOvOSSendRecvThread::SetStatValue(uint32_t kind, uint32_t statId, uint32_t value)
{
    if (m_handler != nullptr) m_handler->SetStatValue(kind, statId, value);
    return 1;
}

int LSPOAMOvOSSendRecvThread::DeliverGeneralLearnedInfo(const uint8_t* buffer, std::size_t length)
{
    if (m_handler != nullptr) m_handler->DeliverLearnedInfo(LSPOAMProtocolHandler::kGeneralInfo, buffer, length);
    return 0;
}

int LSPOAMOvOSSendRecvThread::DeliverTriggeredPingLearnedInfo(const uint8_t* buffer, std::size_t length)
{
    if (m_handler != nullptr) {
        m_handler->DeliverLearnedInfo(LSPOAMProtocolHandler::kTriggeredPingInfo, buffer, length);
    }
    return 0;
}

int LSPOAMOvOSSendRecvThread::DeliverTraceRouteLearnedInfo(const uint8_t* buffer, std::size_t length)
{
    if (m_handler != nullptr) m_handler->DeliverLearnedInfo(LSPOAMProtocolHandler::kTraceRouteInfo, buffer, length);
    return 0;
}

// ---- the port ----

ConfigLSPOAMServer* LSPOAMOvOSSendRecvThread::GetServer() { return m_handler != nullptr ? m_handler->GetServer() : nullptr; }

const EmProto_EInterfaceItem* LSPOAMOvOSSendRecvThread::GetInterfaceItem(uint32_t interfaceId)
{
    return m_handler != nullptr ? m_handler->GetInterfaceItem(interfaceId) : nullptr;
}

const EmProto_EInterfaceItem* LSPOAMOvOSSendRecvThread::GetCarryingItem(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem(interfaceId);
    if (item == nullptr || item->IsLinkLayerKind()) return item;
    const ConfigLSPOAMServer* server = GetServer();
    const EmProto_EInterfaceTable* table = server != nullptr ? server->GetPortInterfaceTable() : nullptr;
    if (table == nullptr) return nullptr;
    const EmProto_EComponentId& carrier = item->GetRoutedIds();
    const auto& items = table->GetInterfaces();
    for (auto it = items.Begin(); it != items.End(); ++it) {
        const EmProto_EInterfaceItem* candidate = items.GetItem(it);
        if (candidate == nullptr) continue;
        EmProto_EComponentId path;
        candidate->GetComponentId(path);
        if (path == carrier) return candidate;
    }
    return nullptr;
}

uint8_t LSPOAMOvOSSendRecvThread::GetInterfaceKindCode(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem(interfaceId);
    if (item == nullptr || item->IsLinkLayerKind()) return kKindLinkLayer;
    return item->GetEncapsulationKind() == kInterfaceKindGre ? kKindGre : kKindRouted;
}

const std::string* LSPOAMOvOSSendRecvThread::GetInterfaceDescription(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem(interfaceId);
    return item != nullptr ? &item->GetDescription() : nullptr;
}

uint8_t LSPOAMOvOSSendRecvThread::PortNumber()
{
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

bool LSPOAMOvOSSendRecvThread::IsCPFMode()
{
    EPort* port = m_handler != nullptr ? m_handler->GetPort() : nullptr;
    return port != nullptr && port->IsCPFMode();
}

// ---- traces ----

void LSPOAMOvOSSendRecvThread::TraceResult(const std::string& text, int code, int level)
{
    if (m_handler != nullptr) m_handler->TraceResult(text, code, level);
}

void LSPOAMOvOSSendRecvThread::TraceResultText(const std::string& text, int code, const std::string& codeText,
                                               int level)
{
    if (m_handler != nullptr) m_handler->TraceResultText(text, code, codeText, level);
}

void LSPOAMOvOSSendRecvThread::Trace(int level, const std::string& text)
{
    if (m_handler != nullptr) m_handler->TraceText(level, text);
}

bool LSPOAMOvOSSendRecvThread::IsTraceLevelEnabled(int level)
{
    return m_handler != nullptr && m_handler->IsTraceLevelEnabled(level);
}

EmProto_ETrace* LSPOAMOvOSSendRecvThread::GetTrace() { return m_handler != nullptr ? m_handler->GetTrace() : nullptr; }

}  // namespace LSPOAM
