#include "eBFDProtocolHandler.h"

#include <exception>

#include "eArchive.h"
#include "eBFDProtocol.h"
#include "eBFDServer.h"
#include "eConfigEvent.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonSendRecv.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eTrace.h"

namespace BFD {

namespace {

constexpr uint16_t kUdpPorts[] = {3784, 3785, 4784};
constexpr int kTraceLevelCode = OV_BFD_CONTROL_TRACE_LEVEL;

EmProto_EArchive LoadingArchive(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), false);
    return ar;
}

bool Tracing(EmProto_ETrace* trace, int level) { return trace != nullptr && trace->IsLevelEnabled(level); }

}  // namespace

void AddBFDPortFilters(EFilterManagerBase* filters)
{
    if (filters != nullptr) filters->AddUDPPorts(3, kUdpPorts);
}

void RemoveBFDPortFilters(EFilterManagerBase* filters)
{
    if (filters != nullptr) filters->RemoveUDPPorts(3, kUdpPorts);
}

// --- the adapter ---------------------------------------------------------------------

BFDOvOSSendRecvThread::BFDOvOSSendRecvThread(BFDProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler), m_codec(this, thread)
{
}

BFDOvOSSendRecvThread::~BFDOvOSSendRecvThread() = default;

uint8_t BFDOvOSSendRecvThread::GetPortNumber() const { return EmProto_DaemonKit::PortNumberOf(m_handler); }

EmProto_ETrace* BFDOvOSSendRecvThread::GetTrace() const
{
    return m_handler != nullptr ? m_handler->GetTrace() : nullptr;
}

// The root lives as long as the port's protocol server, longer than the
// adapter: it is looked up by name once.
ConfigBFDServer* BFDOvOSSendRecvThread::GetServer() const
{
    if (m_root == nullptr && m_handler != nullptr) m_root = m_handler->GetServer();
    return m_root;
}

bool BFDOvOSSendRecvThread::IsCPFMode() const { return m_handler != nullptr && m_handler->IsCPFMode(); }

bool BFDOvOSSendRecvThread::GetLearnedInfoIPv4() const
{
    return m_handler != nullptr && m_handler->GetLearnedInfoIPv4();
}

int BFDOvOSSendRecvThread::SendLearnedToClient(const uint8_t* payload, std::size_t length)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    m_handler->SendLearnedToClient(payload, length);
    return kBFDSuccess;
}

int BFDOvOSSendRecvThread::ConfigTrace(int level)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    const int result = m_codec.SendGlobalControlMsg(kTraceLevelCode, static_cast<uint8_t>(level));
    if (result != kBFDSuccess) m_handler->TraceReturnCode("ConfigTrace (SendGlobalControlMsg)", result, kTraceError);
    return result;
}

int BFDOvOSSendRecvThread::ConfigTraceFromPort()
{
    if (m_handler == nullptr) return kBFDNullPointer;
    EmProto_ETrace* trace = m_handler->GetTrace();
    for (int level = kTraceLowDebug; level >= kTraceError; --level) {
        if (Tracing(trace, level)) return ConfigTrace(level);
    }
    // A port that traces nothing from level 2 up still configures the
    // daemon: its traces are switched off rather than the flush refused.
    return ConfigTrace(0);
}

int BFDOvOSSendRecvThread::EnableRouter(const ConfigBFDRouter& router)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    BFDOvOSMessageHandler::Run run(m_codec);
    const int sent = m_codec.SendRouterMsg(router, BFDOvOSMessageHandler::kEnable);
    if (sent != kBFDSuccess) {
        m_handler->TraceReturnCode("EnableRouter (SendRouterMsg)", sent, kTraceError);
        return sent;
    }
    const ConfigBFDRouter::InterfaceList& interfaces = router.GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const ConfigBFDInterface* iface = interfaces.GetItem(it);
        if (iface == nullptr || !iface->IsEnabled()) continue;
        const char* name = iface->GetInterfaceName();
        if (name == nullptr || *name == '\0') continue;
        const int result = m_handler->SetInterfaceState(*iface, true);
        if (result != kBFDSuccess) return result;
    }
    return kBFDSuccess;
}

int BFDOvOSSendRecvThread::DisableRouter(const ConfigBFDRouter& router)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    const int result = m_codec.SendRouterMsg(router, BFDOvOSMessageHandler::kDisable);
    if (result != kBFDSuccess) m_handler->TraceReturnCode("DisableRouter (SendRouterMsg)", result, kTraceError);
    return result;
}

// The sessions go even when the interface message failed: the result is
// that of the last step taken. What each session's state operation would
// find above it is found once for the walk: a router or interface switched
// off stops it at the first enabled session with 8 (untraced), a router
// outside the root with 8 as the session's own failure.
int BFDOvOSSendRecvThread::EnableInterface(const ConfigBFDInterface& iface)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    BFDOvOSMessageHandler::Run run(m_codec);
    int result = m_codec.SendInterfaceMsg(iface, BFDOvOSMessageHandler::kEnable);
    if (result != kBFDSuccess) m_handler->TraceReturnCode("EnableInterface (SendInterfaceMsg)", result, kTraceError);
    const ConfigBFDRouter* router = iface.GetRouter();
    const bool ancestorsOn = (router == nullptr || router->IsEnabled()) && iface.IsEnabled();
    BFDOvOSMessageHandler::Ids ids;
    const bool found = ancestorsOn && m_codec.SessionIds(iface, ids);
    const ConfigBFDInterface::SessionList& sessions = iface.GetSessionList();
    for (auto it = sessions.Begin(); it != sessions.End(); ++it) {
        const ConfigBFDSession* session = sessions.GetItem(it);
        if (session == nullptr || !session->IsEnabled()) continue;
        if (!ancestorsOn) return kBFDAncestorDisabled;
        result = SessionEnabled(found ? m_codec.SendSessionMsg(*session, BFDOvOSMessageHandler::kEnable, ids)
                                      : kBFDAncestorDisabled);
        if (result != kBFDSuccess) break;
    }
    return result;
}

int BFDOvOSSendRecvThread::DisableInterface(const ConfigBFDInterface& iface)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    const int result = m_codec.SendInterfaceMsg(iface, BFDOvOSMessageHandler::kDisable);
    if (result != kBFDSuccess) {
        m_handler->TraceReturnCode("DisableInterface (SendInterfaceMsg)", result, kTraceError);
    }
    return result;
}

int BFDOvOSSendRecvThread::EnableSession(const ConfigBFDSession& session)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    return SessionEnabled(m_codec.SendSessionMsg(session, BFDOvOSMessageHandler::kEnable));
}

int BFDOvOSSendRecvThread::SessionEnabled(int result)
{
    if (result != kBFDSuccess) m_handler->TraceReturnCode("EnableSession (SendSessionMsg)", result, kTraceError);
    return result;
}

int BFDOvOSSendRecvThread::DisableSession(const ConfigBFDSession& session)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    return m_codec.SendSessionMsg(session, BFDOvOSMessageHandler::kDisable);
}

int BFDOvOSSendRecvThread::ConfigPortParameters()
{
    ConfigBFDServer* root = GetServer();
    if (m_handler == nullptr || root == nullptr) return kBFDNullPointer;
    const int result =
        m_codec.SendPortParametersMsg(BFDOvOSMessageHandler::kEnable, root->GetPortParam1(), root->GetPortParam2());
    if (result != kBFDSuccess) {
        m_handler->TraceReturnCode("ConfigPortParameters (SendPortParameters)", result, kTraceInfo);
        m_handler->TraceText(kTraceError, "Failed to set Port Parameters in OvOS BFDD\n");
    }
    return result;
}

int BFDOvOSSendRecvThread::FlushInitialConfig()
{
    ConfigBFDServer* root = GetServer();
    if (m_handler == nullptr || root == nullptr) return kBFDNullPointer;
    BFDOvOSMessageHandler::Run run(m_codec);
    int result = ConfigTraceFromPort();
    if (result != kBFDSuccess) {
        m_handler->TraceText(kTraceError, "Failed to set up Port Traces in OvOS BFDD\n");
        return result;
    }
    result = ConfigPortParameters();
    if (result != kBFDSuccess) return result;
    return EmProto_DaemonKit::ForEachEnabled(root->GetRouterList(), [this](const ConfigBFDRouter& router) {
        return m_handler->SetRouterState(router, true);
    });
}

int BFDOvOSSendRecvThread::RequestSessionsLearned(const ConfigBFDRouter& router,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    const int result = m_codec.SendSessionsLearnedMsg(router, client, OV_BFD_SUB_LEARNED);
    if (result != kBFDSuccess) {
        m_handler->TraceReturnCode("Request for Sessions Learned-Info, (SendSessionsLearnedMsg)", result, kTraceInfo);
    }
    return result;
}

int BFDOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, int offset)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    if (applicationId != OV_APP_BFD) {
        m_handler->TraceReturnCode("HandleOvMsg", kBFDUnknownOvCode, kTraceInfo);
        return kBFDUnknownOvCode;
    }
    m_codec.HandleBFDMsg(frame, length, offset < 0 ? 0 : static_cast<std::size_t>(offset));
    return kBFDSuccess;
}

int BFDOvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    m_handler->SetStat(statId, value);
    return kBFDSuccess;
}

uint8_t BFDOvOSSendRecvThread::GetInterfaceLinkKind(uint32_t id) const
{
    const EmProto_EInterfaceItem* item = m_handler != nullptr ? m_handler->GetInterfaceItem(id) : nullptr;
    return item != nullptr ? BFDOvOSMessageHandler::LinkKindOf(item->GetEncapsulationKind()) : OV_BFD_IF_LINK_LAYER;
}

const char* BFDOvOSSendRecvThread::GetInterfaceDescription(uint32_t id) const
{
    const EmProto_EInterfaceItem* item = m_handler != nullptr ? m_handler->GetInterfaceItem(id) : nullptr;
    return item != nullptr ? item->GetDescription().c_str() : nullptr;
}

// --- the handler -----------------------------------------------------------------------

ConfigBFDServer* BFDProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetBFDServer(port->GetProtocolServer()) : nullptr;
}

const EmProto_EInterfaceItem* BFDProtocolHandler::GetInterfaceItem(uint32_t id) const
{
    const ConfigBFDServer* root = GetServer();
    return root != nullptr ? root->GetInterface(id) : nullptr;
}

void BFDProtocolHandler::SetStat(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->SetStat(statId, value);
}

void BFDProtocolHandler::IncrementStat(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->IncrementStat(statId, value);
}

void BFDProtocolHandler::DecrementStat(uint32_t statId, uint32_t value)
{
    if (EmProto_EStatList* stats = GetStatList()) stats->DecrementStat(statId, value);
}

void BFDProtocolHandler::TraceText(int level, const char* text)
{
    if (Tracing(GetTrace(), level)) GetTrace()->Trace(level, text);
}

void BFDProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    TraceReturnText(label, code, BFDResultText(code), level);
}

void BFDProtocolHandler::TraceReturnText(const std::string& label, int code, const char* text, int level)
{
    if (Tracing(GetTrace(), level)) GetTrace()->TraceString(level, BFDResultLine(label, code, text));
}

// --- start and stop -----------------------------------------------------------------------

int BFDProtocolHandler::FlushInitialConfig()
{
    BFDOvOSSendRecvThread* adapter = m_codec.Get();
    if (GetServer() == nullptr || adapter == nullptr) return kBFDNullPointer;
    const int result = adapter->FlushInitialConfig();
    if (result != kBFDSuccess) {
        TraceText(kTraceError, "Failed to Flush Down Initial Config to OvOS BFDD\n");
    } else {
        TraceText(kTraceInfo, "Initial Configuration Completed in OvOS BFDD\n");
    }
    return result;
}

void BFDProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) AddBFDPortFilters(port->GetFilterManager());
}

void BFDProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) RemoveBFDPortFilters(port->GetFilterManager());
}

// --- object operations ------------------------------------------------------------------

int BFDProtocolHandler::SetRouterState(const ConfigBFDRouter& router, bool enable)
{
    BFDOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return kBFDNullPointer;
    return enable ? adapter->EnableRouter(router) : adapter->DisableRouter(router);
}

int BFDProtocolHandler::SetInterfaceState(const ConfigBFDInterface& iface, bool enable)
{
    BFDOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return kBFDNullPointer;
    const ConfigBFDRouter* router = iface.GetRouter();
    if (router != nullptr && !router->IsEnabled()) return kBFDAncestorDisabled;
    if (!enable) return adapter->DisableInterface(iface);
    const char* name = iface.GetInterfaceName();
    if (name == nullptr || *name == '\0') return kBFDNullPointer;
    return adapter->EnableInterface(iface);
}

int BFDProtocolHandler::SetSessionState(const ConfigBFDSession& session, bool enable)
{
    BFDOvOSSendRecvThread* adapter = m_codec.Get();
    if (adapter == nullptr) return kBFDNullPointer;
    const ConfigBFDInterface* iface = session.GetInterface();
    const ConfigBFDRouter* router = iface != nullptr ? iface->GetRouter() : nullptr;
    if ((router != nullptr && !router->IsEnabled()) || (iface != nullptr && !iface->IsEnabled())) {
        return kBFDAncestorDisabled;
    }
    return enable ? adapter->EnableSession(session) : adapter->DisableSession(session);
}

// The kinds of object the daemon is told of. A session's add is traced
// once, under its enable.
const BFDProtocolHandler::Switch& BFDProtocolHandler::Objects()
{
    namespace DK = EmProto_DaemonKit;
    using H = BFDProtocolHandler;
    using R = ConfigBFDServer;
    using Path = EmProto_EComponentId;
    static constexpr DK::ObjectKind<H, R> kRows[] = {
        DK::Kind<H, R, ConfigBFDRouter, [](R& r, const Path& p) { return r.FindRouter(p); }, &H::SetRouterState>(
            "Router"),
        DK::Kind<H, R, ConfigBFDInterface, [](R& r, const Path& p) { return r.FindInterface(p); },
                 &H::SetInterfaceState>("Interface", true),
        DK::Kind<H, R, ConfigBFDSession, [](R& r, const Path& p) { return r.FindSession(p); }, &H::SetSessionState>(
            "Session", true, false),
    };
    static const Switch kObjects(
        kRows, {.ancestorDisabled = kBFDAncestorDisabled,
                .level = kTraceInfo,
                .text = &BFDResultText,
                .ready = [](H& h) { return h.GetServer() != nullptr && h.GetAdapter() != nullptr; },
                .notReady = kBFDNullPointer});
    return kObjects;
}

// 35/4 asks for a router's sessions (false once the request went), 57/4
// switches objects in the daemon alone (the tree stays as it is).
bool BFDProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    TraceText(kTraceAnnounce, "ProtocolHandler Received Protocol Msg From Client\n");
    if (message.GetSubType() != kClientRequestSubType) return false;
    try {
        if (message.GetType() == kClientLearned) {
            EmProto_EArchive ar = LoadingArchive(message);
            EmProto_EComponentId path;
            path.SerializeIn(ar);
            ConfigBFDServer* root = GetServer();
            const ConfigBFDRouter* router = root != nullptr ? root->FindRouter(path) : nullptr;
            BFDOvOSSendRecvThread* adapter = m_codec.Get();
            if (router == nullptr || adapter == nullptr) return true;
            return adapter->RequestSessionsLearned(*router, client) != kBFDSuccess;
        }
        if (message.GetType() == kClientEnable) {
            EmProto_EArchive ar = LoadingArchive(message);
            EmProto_EComponentId path;
            path.SerializeIn(ar);
            bool enable = false;
            ar >> enable;
            Objects().Switch(*this, GetServer(), path, enable);
            return true;
        }
    } catch (const std::exception&) {
        // A body that does not read as its message's is not acted on.
        return false;
    }
    return false;
}

}  // namespace BFD
