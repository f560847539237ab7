// The RIP engine's life and what it hears: construction, the event switch,
// start and stop, the router's socket and timers, and the checks of
// received datagrams. What it sends (updates, requests, the event-service
// operations) is in eRIPEventHandlerUpdates.cpp.
#include "eRIPEventHandler.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "eClock.h"
#include "eEngineEventData.h"
#include "eEventGenerator.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRIPProtocol.h"
#include "eRIPProtocolHandler.h"
#include "eRIPStack.h"
#include "eTimerEventsGenerator.h"
#include "eTimerListEntry.h"
#include "eTrace.h"

namespace EmProto_eHal::RIP {

namespace {

// RFC 2453 section 3.9: RIP's datagrams go out with precedence "internetwork
// control" and to neighbours only.
constexpr int kRipTos = 0xC0;
constexpr int kRipTtl = 1;

in_addr RipInAddr(const EmProto_EIPAddress& address)
{
    in_addr out{};
    std::memcpy(&out, address.GetAddressBytes(), 4);
    return out;
}

}  // namespace

EventHandler::EventHandler(ProtocolHandler* handler, EPort* port, EmProto_ETrace* trace, EEventGenerator* generator,
                           Stack* stack, const EmProto_EComponentId& routerPath)
    : m_handler(handler),
      m_port(port),
      m_trace(trace),
      m_generator(generator),
      m_stack(stack),
      m_routerPath(routerPath),
      m_name(routerPath.ToString())
{
    m_interfaceAddress.SetPrefixLength(32);
    // One generator per engine: the draws of one router do not disturb
    // another's, and none is reseeded per draw.
    std::seed_seq seed{static_cast<uint32_t>(EmProto_Clock::NowMs()), static_cast<uint32_t>(std::hash<std::string>()(m_name)),
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this))};
    m_random.seed(seed);
    Trace(kTraceDebug, "Create EventHandler Id %1\n", m_name);
}

EventHandler::~EventHandler()
{
    Trace(kTraceDebug, "Destroy EventHandler Id %1\n", m_name);
    // The remove event closes the socket; an engine the generator deletes
    // without one must not keep it.
    if (m_socket >= 0) {
        EventHandler::CloseSocket(m_socket);
        m_socket = -1;
    }
    m_updateTimer = nullptr;
    m_holdDownTimer = nullptr;
}

void* EventHandler::GetEventKey(uint32_t level)
{
    return level <= 2 ? this : nullptr;
}

void EventHandler::Trace(int level, const char* text, const std::string& a1, const std::string& a2,
                         const std::string& a3) const
{
    if (m_trace == nullptr || !m_trace->IsLevelEnabled(level)) {
        return;
    }
    // The first "%1", "%2" and "%3" take the arguments; anything else stays.
    const std::string* args[3] = {&a1, &a2, &a3};
    bool used[3] = {false, false, false};
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '3' && !used[p[1] - '1']) {
            const int i = p[1] - '1';
            used[i] = true;
            out += *args[i];
            ++p;
        } else {
            out += *p;
        }
    }
    m_trace->TraceString(level, out);
}

// --- configuration -------------------------------------------------------------

ERIPServer* EventHandler::Server() const
{
    return m_port != nullptr ? GetRIPServer(m_port->GetProtocolServer()) : nullptr;
}

EmProto_ELock* EventHandler::RootLock() const
{
    return m_port != nullptr ? GetRIPLock(m_port->GetProtocolServer()) : nullptr;
}

const ERIPRouter* EventHandler::FindRouter(ERIPServer* server) const
{
    return server != nullptr ? server->FindRouter(m_routerPath, ERIPServer::kMatchExact) : nullptr;
}

EventHandler::RouterSettings EventHandler::ReadRouter()
{
    RouterSettings s;
    EmProto_ELock* lock = RootLock();
    if (lock == nullptr) {
        return s;
    }
    EmProto_EAutoLock guard(*lock);
    const ERIPRouter* router = FindRouter(Server());
    if (router == nullptr) {
        return s;
    }
    s.present = true;
    s.sendType = router->GetSendType();
    s.operationMode = router->GetOperationMode();
    s.receiveType = router->GetReceiveType();
    s.interval = router->GetUpdateInterval();
    s.jitter = router->GetUpdateJitter();
    s.authentication = router->IsAuthenticationEnabled();
    const EmProto_EBlob& key = router->GetAuthenticationKey();
    s.key.assign(reinterpret_cast<const char*>(key.GetData()), key.GetSize());
    s.sendRequest = router->GetSendRequestAtStart();
    s.statistics = router->IsStatisticsEnabled();
    s.interfaceAddress = router->GetInterfaceAddress();
    s.version = router->GetVersion();
    return s;
}

// --- events ------------------------------------------------------------------------

bool EventHandler::ProcessEvent(EStateMachineEvent& event)
{
    switch (event.GetType()) {
    case EStateMachineEvent::kStart:
        OnStart();
        ReplyPending(m_routerPath, kESActivateRouter);
        return true;
    case EStateMachineEvent::kStop:
        OnStop();
        return true;
    case EStateMachineEvent::kDestroy:
        OnStop();
        CloseOwnSocket();
        if (m_generator != nullptr) {
            CancelTimer(kTimerUpdate);
            CancelTimer(kTimerHoldDown);
        }
        if (GetToken() != nullptr) {
            GetToken()->Invalidate();
        }
        return false;
    case EStateMachineEvent::kTimerExpired:
        OnTimer(event.GetValue());
        return true;
    case EStateMachineEvent::kDataIP:
        if (const auto* data = dynamic_cast<const ReceivedData*>(event.GetData())) {
            Receive(*data);
        }
        return true;
    case kTriggeredUpdate:
        HandleTriggeredUpdateWanted(true);
        return true;
    case kUpdateIntervalChanged:
        if (m_handler != nullptr) {
            CancelTimer(kTimerUpdate);
        }
        Update();
        return true;
    case kWithdrawRange:
    case kActivateRange:
        HandleRangeEvent(event);
        return true;
    case kEventScheduler:
        HandleEventScheduler(event);
        return true;
    default:
        return true;
    }
}

void EventHandler::OnStart()
{
    if (m_running) {
        // A start of a running engine (the whole server was read again):
        // the router is read again and what changed goes out, on the same
        // socket, timer and count.
        Trace(kTraceDebug, "EventHandler OnStart Id %1\n", m_name);
        const RouterSettings router = ReadRouter();
        if (!router.present || m_stack == nullptr) {
            return;
        }
        m_sendType = router.sendType;
        if (!(router.interfaceAddress == m_interfaceAddress)) {
            CloseOwnSocket();
            m_interfaceAddress = router.interfaceAddress;
            m_socket = OpenSocket();
        }
        HandleTriggeredUpdateWanted(true);
        return;
    }
    m_running = true;
    if (m_handler != nullptr) {
        ArmUpdateTimer();
    }
    Trace(kTraceDebug, "EventHandler OnStart Id %1\n", m_name);
    const RouterSettings router = ReadRouter();
    if (!router.present || m_stack == nullptr) {
        return;
    }
    m_sendType = router.sendType;
    m_interfaceAddress = router.interfaceAddress;
    m_socket = OpenSocket();
    SynchroniseRouteTable();
    const bool handlerStatistics = m_handler != nullptr && m_handler->GetStatisticsFlag();
    m_statistics.SetEnabled(router.statistics && handlerStatistics);
    if (m_statistics.IsEnabled()) {
        // Named by the router's address: the mask told routers apart no more
        // than a subnet does.
        m_statistics.CreateRouterNode(m_port != nullptr ? m_port->GetPortNumber() : 0,
                                      EmProto_EIPAddress(m_interfaceAddress).ToString());
    }
    RIPStatistics::ForPort(m_port != nullptr ? m_port->GetPortNumber() : 0)
        .AddToCounter(RIPStatistics::kRoutersConfigured, 1);
    if (router.sendRequest) {
        SendGeneralRequest();
    }
    SendUpdate(kRegularUpdate);
}

void EventHandler::OnStop()
{
    Trace(kTraceDebug, "EventHandler OnStop Id %1\n", m_name);
    ReplyPending(m_routerPath, kESDeactivateRouter);
    if (m_running) {
        // RFC 2453 3.10.1: the routes go at once, in a triggered update at
        // metric 16, rather than when each neighbour's timeout ends (180 s);
        // a router that never opened its socket advertised nothing.
        if (m_socket >= 0) {
            SendUpdate(kStopUpdate);
        }
        RIPStatistics::ForPort(m_port != nullptr ? m_port->GetPortNumber() : 0)
            .AddToCounter(RIPStatistics::kRoutersConfigured, -1);
        m_statistics.ClearRouterCounters();
        CloseOwnSocket();
        if (m_generator != nullptr) {
            CancelTimer(kTimerHoldDown);
            CancelTimer(kTimerUpdate);
        }
        // The hold-down's timer is gone: it must not hold a later start.
        m_holdDown = false;
        m_triggeredPending = false;
    } else {
        Trace(kTraceError, "EventHandler OnStop Failed since already stopped! : Id %1\n", m_name);
    }
    m_running = false;
}

void EventHandler::OnTimer(uint32_t kind)
{
    if (kind == kTimerUpdate) {
        m_updateTimer = nullptr;
        Update();
    } else if (kind == kTimerHoldDown) {
        m_holdDownTimer = nullptr;
        m_holdDown = false;
        if (m_triggeredPending) {
            PostToSelf(kTriggeredUpdate);
            Trace(kTraceDebug, "Triggered update timer expired. New updates will be now accepted.\n");
        }
    }
}

void EventHandler::Update()
{
    // Paused updates resume only by the client's resume.
    if (!m_updatesScheduled) {
        return;
    }
    if (m_handler != nullptr) {
        ArmUpdateTimer();
    }
    SynchroniseRouteTable();
    SendUpdate(kRegularUpdate);
}

void EventHandler::ArmUpdateTimer()
{
    const RouterSettings router = ReadRouter();
    const int interval = router.present ? router.interval : kDefaultInterval;
    const int jitter = router.present && router.jitter > 0 ? router.jitter : 0;
    const uint32_t seconds =
        static_cast<uint32_t>(interval) + std::uniform_int_distribution<uint32_t>(0, static_cast<uint32_t>(jitter))(m_random);
    Trace(kTraceInfo, "Router %1 scheduled next update in %2 sec\n", m_name, IntToString(static_cast<int>(seconds)));
    ScheduleTimer(kTimerUpdate, seconds * 1000u);
}

uint32_t EventHandler::HoldDownSeconds()
{
    // RFC 2453 section 3.10.1: between 1 and 5 seconds.
    const uint32_t seconds = std::uniform_int_distribution<uint32_t>(1, 5)(m_random);
    Trace(kTraceDebug, "No additional triggered updates will be send in %1 sec.\n",
          IntToString(static_cast<int>(seconds)));
    return seconds;
}

void EventHandler::Count(int counter, int64_t n)
{
    RIPStatistics::ForPort(m_port != nullptr ? m_port->GetPortNumber() : 0).AddToCounter(counter + 1, n);
    m_statistics.AddToCounter(counter, n);
}

void EventHandler::CountRoutes(uint32_t metric, uint32_t n)
{
    if (n != 0) {
        Count(metric < kInfinity ? RIPStatistics::kRoutesAdvertisedTx : RIPStatistics::kRoutesWithdrawsTx, n);
    }
}

// --- the engine's world ---------------------------------------------------------------

int EventHandler::OpenSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Trace(kTraceDebug, "%1 Error opening socket. %2\n", m_name, std::strerror(errno));
        Trace(kTraceDebug, "%1 Error initializing socket.\n", m_name);
        return -1;
    }
    const int on = 1, off = 0, tos = kRipTos, ttl = kRipTtl;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kPort);
    local.sin_addr = RipInAddr(m_interfaceAddress);
    bool ok = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    if (!ok) {
        Trace(kTraceDebug, "%1 Error binding socket. %2\n", m_name, std::strerror(errno));
    } else {
        ip_mreq group{};
        std::memcpy(&group.imr_multiaddr, kGroup, 4);
        group.imr_interface = local.sin_addr;
        // Multicasts leave by the router's interface, whatever the routes say.
        ok = ::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr, sizeof local.sin_addr) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &off, sizeof off) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) == 0 &&
             ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
             ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    }
    if (!ok) {
        ::close(fd);
        Trace(kTraceDebug, "%1 Error initializing socket.\n", m_name);
        return -1;
    }
    Trace(kTraceDebug, "%1 Successfully opened socket.  Id = %2\n", m_name, IntToString(fd));
    if (m_stack != nullptr && m_stack->RegisterRouterSocket(fd, this, Descriptor(m_interfaceAddress))) {
        Trace(kTraceDebug, "%1 Socket registered.\n", m_name);
    } else {
        Trace(kTraceDebug, "%1 Error registering RIP socket.\n", m_name);
    }
    return fd;
}

void EventHandler::CloseOwnSocket()
{
    if (m_socket >= 0) {
        CloseSocket(m_socket);
        m_socket = -1;
    }
}

void EventHandler::CloseSocket(int socket)
{
    if (m_stack != nullptr) {
        m_stack->UnregisterRouterSocket(socket);
    }
    ip_mreq group{};
    std::memcpy(&group.imr_multiaddr, kGroup, 4);
    group.imr_interface = RipInAddr(m_interfaceAddress);
    if (::setsockopt(socket, IPPROTO_IP, IP_DROP_MEMBERSHIP, &group, sizeof group) != 0) {
        Trace(kTraceDebug, "%1 Error leaving multicast group. %2\n", m_name, std::strerror(errno));
    }
    if (::close(socket) != 0) {
        Trace(kTraceDebug, "%1 : Error closing socket. %2\n", m_name, std::strerror(errno));
    }
}

bool EventHandler::SendDatagram(const EmProto_EBlob& bytes, const EmProto_EIPAddress& destination, uint16_t port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr = RipInAddr(destination);
    if (::sendto(m_socket, bytes.GetData(), bytes.GetSize(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
        Trace(kTraceDebug, "%1 Send failed. %2\n", m_name, std::strerror(errno));
        return false;
    }
    return true;
}

void EventHandler::ScheduleTimer(uint32_t kind, uint32_t milliseconds)
{
    EEventIsValidObject*& handle = kind == kTimerUpdate ? m_updateTimer : m_holdDownTimer;
    CancelTimer(kind);
    if (m_generator == nullptr) {
        return;
    }
    auto* entry = new EmProto_ETimerListEntry(GetEventKey(2), this, kind, static_cast<int>(milliseconds), nullptr,
                                              kPriority);
    if (m_generator->GetTimerEventsGenerator().ScheduleTimer(&handle, entry) != 0) {
        entry->DestroyPayload();
        delete entry;
        handle = nullptr;
    }
}

void EventHandler::CancelTimer(uint32_t kind)
{
    EEventIsValidObject*& handle = kind == kTimerUpdate ? m_updateTimer : m_holdDownTimer;
    if (handle != nullptr && m_generator != nullptr) {
        m_generator->GetTimerEventsGenerator().CancelTimer(&handle);
    }
    handle = nullptr;
}

void EventHandler::PostToSelf(uint16_t type)
{
    if (m_generator == nullptr) {
        return;
    }
    auto* event = new EStateMachineEvent(type, GetEventKey(2), this, 0, nullptr, kPriority);
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    m_generator->PostEvent(event);
}

// --- what the engine hears --------------------------------------------------------------

PeerEntry* EventHandler::FindOrAddPeer(const EmProto_EIPAddress& source, bool& known)
{
    auto it = m_peers.find(source);
    known = it != m_peers.end();
    if (known) {
        return &it->second;
    }
    // A new peer first makes room: the peers silent past the route timeout
    // go, and a full table takes no more.
    for (auto p = m_peers.begin(); p != m_peers.end();) {
        p = p->second.GetElapsed() > kPeerTimeoutMs ? m_peers.erase(p) : std::next(p);
    }
    if (m_peers.size() >= kMaxPeers) {
        return nullptr;
    }
    return &m_peers.emplace(source, PeerEntry()).first->second;
}

bool EventHandler::Accept(const ReceivedData& data, const Message& message, const RouterSettings& router, PeerEntry* peer)
{
    const unsigned size = data.GetData().GetSize();
    const uint8_t version = message.GetHeader().GetVersion();
    const uint8_t command = message.GetHeader().GetCommand();
    bool good = size >= Header::kLength && (size - Header::kLength) % Entry::kLength == 0;
    // RFC 2453 section 4: versions 1 and 2; commands request and response.
    good = good && (version == 1 || version == 2) && (command == kCommandRequest || command == kCommandResponse);
    // Section 3.9.2: a response comes from the RIP port.
    good = good && (command != kCommandResponse || data.GetSourcePort() == kPort);
    // Section 5.1: the router takes the versions it is set to receive.
    good = good && !(router.receiveType == 1 && version != 1) && !(router.receiveType == 2 && version != 2);
    if (good && version == 1) {
        // RIP-1 has no authentication entry.
        good = !message.HasAuthentication();
    } else if (good) {
        // Section 5.2: with authentication on, only messages with the
        // router's password; with it off, none that carries one.
        const AuthenticationEntry* auth = message.GetAuthenticationEntry();
        if (router.authentication) {
            AuthenticationEntry expected;
            expected.SetPassword(router.key);
            good = auth != nullptr && auth->GetAuthenticationType() == kAuthSimplePassword &&
                   auth->GetAuthenticationData() == expected.GetAuthenticationData();
        } else {
            good = auth == nullptr;
        }
    }
    if (!good && peer != nullptr) {
        peer->IncrementBadPackets();
    }
    return good;
}

bool EventHandler::IsValidRoute(const Entry& entry, int version)
{
    // RFC 2453 section 3.9.2: an IP route of a metric from 1 to 16, to a
    // network that is neither class D or E, nor loopback, nor network 0
    // (but for the default route).
    if (entry.GetAddressFamily() != kFamilyInet || entry.GetMetric() < 1 || entry.GetMetric() > kInfinity) {
        return false;
    }
    const unsigned char* a = entry.GetNetworkAddress().GetAddressBytes();
    const bool isDefault = a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0;
    const uint32_t mask = ntohl(RipInAddr(entry.GetMask()).s_addr);
    if (a[0] >= 224 || a[0] == 127 || (a[0] == 0 && !(isDefault && mask == 0))) {
        return false;
    }
    // Section 4 (RIP-1): the fields that must be zero are.
    return version != 1 || (entry.GetRouteTag() == 0 && mask == 0 && entry.GetNextHop().IsUnset());
}

void EventHandler::Receive(const ReceivedData& data)
{
    const EmProto_EIPAddress& source = data.GetSource();
    Trace(kTraceInfo, "\nRouter %1 received incoming data from %2\n", m_name, source.ToString());
    Message message;
    message.Decode(data.GetData(), 0);
    bool known = false;
    PeerEntry* peer = FindOrAddPeer(source, known);
    const RouterSettings router = ReadRouter();
    if (!Accept(data, message, router, peer)) {
        Trace(kTraceDebug, "%1 dropped a bad packet from %2\n", m_name, source.ToString());
        return;
    }
    Trace(kTraceDebug, "Received frame:\n%1", message.ToString());
    const uint8_t version = message.GetHeader().GetVersion();
    if (message.GetHeader().GetCommand() == kCommandRequest) {
        if (router.present) {
            Count(RIPStatistics::kRequestRx);
        }
        SynchroniseRouteTable();
        // Section 3.9.1: a request from another port is a query, answered
        // to where it came from; one from the RIP port like an update.
        if (data.GetSourcePort() != kPort) {
            Destination querier;
            querier.address = &source;
            querier.port = data.GetSourcePort();
            SendUpdate(kResponseUpdate, querier);
        } else {
            SendUpdate(kResponseUpdate);
        }
        return;
    }
    if (known && peer != nullptr) {
        Trace(kTraceInfo, "%1 sec elapsed since previous update from %2\n", IntToString(peer->GetElapsed() / 1000),
              source.ToString());
    }
    if (router.present) {
        Count(RIPStatistics::kResponseRx);
    }
    if (peer != nullptr) {
        peer->RestartTimer();
        peer->SetVersion(version);
    }
    for (unsigned i = 0; i < message.GetRouteEntryCount(); ++i) {
        const Entry* entry = message.GetRouteEntry(static_cast<int>(i));
        if (entry == nullptr) {
            break;
        }
        if (!IsValidRoute(*entry, version)) {
            if (peer != nullptr) peer->IncrementBadRoutes();
            continue;
        }
        if (router.operationMode != ERIPRouter::kModeNoResponseRoutes) {
            Count(entry->GetMetric() < kInfinity ? RIPStatistics::kRoutesAdvertisedRx : RIPStatistics::kRoutesWithdrawsRx);
        }
    }
}

bool EventHandler::IsRouteAdvertised(const Entry* entry) const
{
    if (entry == nullptr) {
        return false;
    }
    const EmProto_EIPMaskedAddress network = entry->GetNetwork();
    for (const auto& [id, route] : m_routes) {
        if (route.ContainsRoute(network)) {
            return true;
        }
    }
    return false;
}

}  // namespace EmProto_eHal::RIP
