#include "eBFDProtocolHandler.h"

#include "eArchive.h"
#include "eBFDProtocol.h"
#include "eBFDServer.h"
#include "eDaemonClientCommands.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonTrace.h"
#include "ePort.h"
#include "eProtocolMessage.h"

namespace BFD {

namespace {

using MH = BFDOvOSMessageHandler;

bool Tracing(EmProto_ETrace* trace, int level) { return trace != nullptr && trace->IsLevelEnabled(level); }

}  // namespace

// --- the adapter ---------------------------------------------------------------------

void BFDOvOSSendRecvThread::Report(const char* label, int code, int level)
{
    m_handler->TraceReturnCode(label, code, level);
}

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

int BFDOvOSSendRecvThread::State(const ConfigBFDRouter& router, bool enable)
{
    MH::Run run(m_messages);
    const int sent = Send(enable ? "EnableRouter (SendRouterMsg)" : "DisableRouter (SendRouterMsg)", kTraceError,
                          [&](MH& codec) { return codec.SendRouterMsg(router, enable ? MH::kEnable : MH::kDisable); });
    if (sent != kBFDSuccess || !enable) return sent;
    return EmProto_DaemonKit::ForEachEnabled(router.GetInterfaceList(), [&](const ConfigBFDInterface& iface) {
        const char* name = iface.GetInterfaceName();
        return name == nullptr || *name == '\0' ? kBFDSuccess : m_handler->SetInterfaceState(iface, true);
    });
}

// The sessions go even when the interface message failed: the result is
// that of the last step taken. What each session's state operation would
// find above it is found once for the walk: a router or interface switched
// off stops it at the first enabled session with 8 (untraced), a router
// outside the root with 8 as the session's own failure.
int BFDOvOSSendRecvThread::State(const ConfigBFDInterface& iface, bool enable)
{
    const ConfigBFDRouter* router = iface.GetRouter();
    if (router != nullptr && !router->IsEnabled()) return kBFDAncestorDisabled;
    if (!enable) {
        return Send("DisableInterface (SendInterfaceMsg)", kTraceError,
                    [&](MH& codec) { return codec.SendInterfaceMsg(iface, MH::kDisable); });
    }
    const char* name = iface.GetInterfaceName();
    if (name == nullptr || *name == '\0') return kBFDNullPointer;
    MH::Run run(m_messages);
    // The ids above the interface serve its own request and its sessions'.
    MH::Ids ids;
    const bool known = m_messages.SessionIds(iface, ids);
    int result = Send("EnableInterface (SendInterfaceMsg)", kTraceError,
                      [&](MH& codec) { return codec.SendInterfaceMsg(iface, MH::kEnable, known ? &ids : nullptr); });
    const bool ancestorsOn = iface.IsEnabled();
    const bool found = ancestorsOn && known;
    MH::SessionEnables enables(m_messages, ids);
    // The sessions in the list's own walk, each sent in its turn. With the
    // send down to its own fields, asking for sessions ahead (and holding
    // them back to give the asking time) cost more than the waits it saved:
    // an interface's sessions are mostly made one after another, and the
    // processor's own prefetch follows them. A send changes no list. The
    // first failure ends the sends.
    bool stopped = false;
    iface.GetSessionList().Walk([&](const ConfigBFDSession* session, const ConfigBFDSession*) {
        if (stopped || session == nullptr || !session->IsEnabled()) return;
        if (!ancestorsOn) {
            result = kBFDAncestorDisabled;
            stopped = true;
            return;
        }
        result = Checked(found ? enables.Send(*session) : kBFDAncestorDisabled, "EnableSession (SendSessionMsg)",
                         kTraceError);
        stopped = result != kBFDSuccess;
    });
    return result;
}

// A disable's failure is not traced.
int BFDOvOSSendRecvThread::State(const ConfigBFDSession& session, bool enable)
{
    const ConfigBFDInterface* iface = session.GetInterface();
    const ConfigBFDRouter* router = iface != nullptr ? iface->GetRouter() : nullptr;
    if ((router != nullptr && !router->IsEnabled()) || (iface != nullptr && !iface->IsEnabled())) {
        return kBFDAncestorDisabled;
    }
    if (!enable) return m_messages.SendSessionMsg(session, MH::kDisable);
    return Send("EnableSession (SendSessionMsg)", kTraceError,
                [&](MH& codec) { return codec.SendSessionMsg(session, MH::kEnable); });
}

int BFDOvOSSendRecvThread::FlushInitialConfig()
{
    ConfigBFDServer* root = GetServer();
    if (m_handler == nullptr || root == nullptr) return kBFDNullPointer;
    MH::Run run(m_messages);
    const int level = EmProto_DaemonTrace::PickLevel(m_handler->GetTrace());
    // A port that traces nothing from level 2 up still configures the
    // daemon: its traces are switched off rather than the flush refused.
    int result = ConfigTrace(level == kTraceCritical ? kTraceNone : level);
    if (result != kBFDSuccess) return PushStep(result, "Failed to set up Port Traces in OvOS BFDD\n");
    result = Send("ConfigPortParameters (SendPortParameters)", kTraceInfo, [&](MH& codec) {
        return codec.SendPortParametersMsg(MH::kEnable, root->GetPortParam1(), root->GetPortParam2());
    });
    if (result != kBFDSuccess) return PushStep(result, "Failed to set Port Parameters in OvOS BFDD\n");
    return EmProto_DaemonKit::ForEachEnabled(root->GetRouterList(), [this](const ConfigBFDRouter& router) {
        return m_handler->SetRouterState(router, true);
    });
}

int BFDOvOSSendRecvThread::RequestSessionsLearned(const ConfigBFDRouter& router,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    return Send("Request for Sessions Learned-Info, (SendSessionsLearnedMsg)", kTraceInfo,
                [&](MH& codec) { return codec.SendSessionsLearnedMsg(router, client, OV_BFD_SUB_LEARNED); });
}

int BFDOvOSSendRecvThread::HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, int offset)
{
    return Send("HandleOvMsg", kTraceInfo, [&](MH& codec) {
        if (applicationId != OV_APP_BFD) return static_cast<int>(kBFDUnknownOvCode);
        codec.HandleBFDMsg(frame, length, offset < 0 ? 0 : static_cast<std::size_t>(offset));
        return static_cast<int>(kBFDSuccess);
    });
}

int BFDOvOSSendRecvThread::SetStatValue(uint32_t statId, uint32_t value)
{
    if (m_handler == nullptr) return kBFDNullPointer;
    m_handler->SetStat(statId, value);
    return kBFDSuccess;
}

// --- the handler -----------------------------------------------------------------------

ConfigBFDServer* BFDProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetBFDServer(port->GetProtocolServer()) : nullptr;
}

void BFDProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    if (Tracing(GetTrace(), level)) GetTrace()->TraceString(level, BFDResultLine(label, code, BFDResultText(code)));
}

int BFDProtocolHandler::FlushInitialConfig()
{
    BFDOvOSSendRecvThread* adapter = m_codec.Get();
    if (GetServer() == nullptr || adapter == nullptr) return kBFDNullPointer;
    return EmProto_DaemonKit::FlushOutcome(GetTrace(), "BFDD", adapter->FlushInitialConfig(), kBFDSuccess);
}

// The kinds of object the daemon is told of. A session's add is traced
// once, under its enable.
const BFDProtocolHandler::Switch& BFDProtocolHandler::Objects()
{
    using H = BFDProtocolHandler;
    using R = ConfigBFDServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, R>;
    static constexpr Rows::Row kRows[] = {
        Rows::Of<&R::FindRouter, &H::SetRouterState>("Router"),
        Rows::Of<&R::FindInterface, &H::SetInterfaceState>("Interface", true),
        Rows::Of<&R::FindSession, &H::SetSessionState>("Session", true, false),
    };
    static const Switch kObjects(
        kRows, {.ancestorDisabled = kBFDAncestorDisabled,
                .level = kTraceInfo,
                .text = &BFDResultText,
                .ready = [](H& h) { return h.GetServer() != nullptr && h.GetAdapter() != nullptr; },
                .notReady = kBFDNullPointer});
    return kObjects;
}

namespace {

// A router's sessions learned: false once the request went.
bool RequestSessionsLearned(BFDProtocolHandler& handler, EmProto_EArchive& ar,
                            const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(ar);
    ConfigBFDServer* root = handler.GetServer();
    const ConfigBFDRouter* router = root != nullptr ? root->FindRouter(path) : nullptr;
    BFDOvOSSendRecvThread* adapter = handler.GetAdapter();
    if (router == nullptr || adapter == nullptr) return true;
    return adapter->RequestSessionsLearned(*router, client) != kBFDSuccess;
}

}  // namespace

// 35/4 asks for a router's sessions, 57/4 switches objects in the daemon
// alone (the tree stays as it is). A body that does not read as its
// message's is not acted on.
bool BFDProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                              const EmProto_eHal::EmProto_EClientID& client)
{
    using H = BFDProtocolHandler;
    static constexpr EmProto_DaemonKit::ClientCommand<H> kCommands[] = {
        {kClientLearned, kClientRequestSubType, RequestSessionsLearned},
        {kClientEnable, kClientRequestSubType, EmProto_DaemonKit::SwitchedByClient<H, true>}};
    return EmProto_DaemonKit::RunClientCommand<H>(
        *this, kCommands,
        {.receivedLevel = kTraceAnnounce, .received = "ProtocolHandler Received Protocol Msg From Client\n"}, message,
        client);
}

}  // namespace BFD
