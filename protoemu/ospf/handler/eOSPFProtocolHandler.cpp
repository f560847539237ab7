// The OSPF handler's life: construction and assignment, start and stop, the
// port filter and rate limiter, session statistics, the handler services the
// engines call. The handler's descriptor is in eOSPFProtocol.cpp.
// Configuration events are in eOSPFProtocolHandlerConfig.cpp, client
// messages in eOSPFProtocolHandlerClient.cpp, the NSM table in
// eOSPFProtocolHandlerNSM.cpp.
#include "eOSPFProtocolHandler.h"

#include <cstdio>

#include "eClock.h"
#include "eOSPFBGPLS.h"
#include "eOSPFConfigDumpThread.h"
#include "eFilterManager.h"
#include "eNSMInterface.h"
#include "eOSPFNSMSendRecvThread.h"
#include "eOSPFProtocol.h"
#include "eOSPFProtocolFilter.h"
#include "eOSPFServer.h"
#include "eOSPFSocketThread.h"
#include "eOSPFStatNode.h"
#include "eOSPFRouterOrigin.h"
#include "eOSPFStateMachine.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eSettings.h"
#include "eStatDefinitions.h"
#include "eStatList.h"
#include "eTrace.h"
#include "ov_txtimestamp.h"

namespace {

// Process-wide state of the OSPF handlers of all ports.
EmProto_ELock g_nsmGlobalLock;                      // guards g_nsmThread and the calls into the NSM client
EOSPFNSMSendRecvThread* g_nsmThread = nullptr;      // the registry owns it
// Written by every handler's Start and Stop; the last writer wins for all
// ports of the process.
std::atomic<bool> g_dRouterEnabled{false};
std::atomic<bool> g_dRouterPairAll{false};

// The configuration-dump listener of the process: the handler that made it
// is the one that deletes it.
std::mutex g_dumpLock;                          // guards the three below
ConfigDumpThread* g_dumpThread = nullptr;       // owned
const EOSPFProtocolHandler* g_dumpOwner = nullptr;
int g_dumpPort = ConfigDumpThread::kDefaultPort;

// How long a stop waits, in real time, for the receive thread's pass: it
// ends within its 100 ms epoll wait, and its idle sleep wakes on the stop.
constexpr std::chrono::milliseconds kReceiveThreadStopLimit{2000};

bool Readable(const char* path)
{
    std::FILE* file = std::fopen(EmProto_Path(path).c_str(), "r");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

// The process-wide lock, for the other units of the handler.
EmProto_ELock& EOSPFNSMGlobalLock()
{
    return g_nsmGlobalLock;
}

EOSPFNSMSendRecvThread*& EOSPFNSMGlobalThread()
{
    return g_nsmThread;
}

// --- construction ----------------------------------------------------------------

EOSPFProtocolHandler::EOSPFProtocolHandler(EPort* port, EmProto_EStatList* statList)
    : m_nsmMessageHandler(nullptr, this), m_ospfStack(std::make_unique<EmProto_eHal::Protocol::OSPF>())
{
    ResetHandler();
    SetPort(port);
    SetSocketStack(m_ospfStack.get());
    m_ospfStack->SetPort(port);
    m_engineFlag = false;
    m_statList = statList;
}

EOSPFProtocolHandler& EOSPFProtocolHandler::operator=(const EOSPFProtocolHandler& other)
{
    if (this != &other) {
        ELSProtocolHandler::operator=(other);
        m_ospfStack->SetPort(GetPort());
        m_statList = other.m_statList;
        m_engineFlag = other.m_engineFlag;
    }
    return *this;
}

EOSPFProtocolHandler::~EOSPFProtocolHandler()
{
    EOSPFProtocolHandler::Stop();
    EOSPFProtocolHandler::ResetHandler();
    // The base posts remove events to any engine still registered and stops
    // the generator; the stack must outlive that.
    ELSProtocolHandler::Stop();
}

EProtocolHandler* EOSPFProtocolHandler::Clone() const
{
    auto* copy = new EOSPFProtocolHandler(nullptr, nullptr);
    *copy = *this;
    return copy;
}

void EOSPFProtocolHandler::ResetHandler()
{
    ELSProtocolHandler::ResetHandler();
    m_started = false;
}

bool EOSPFProtocolHandler::MatchesProtocolName(const std::string& name) const
{
    return name == kProtocolName;
}

std::string EOSPFProtocolHandler::GetProtocolName() const
{
    return kProtocolName;
}

EOSPFServer* EOSPFProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetOSPFServer(port->GetProtocolServer()) : nullptr;
}

EmProto_EBaseLock* EOSPFProtocolHandler::GetServerLock()
{
    EPort* port = GetPort();
    return port != nullptr ? &GetOSPFLock(port->GetProtocolServer()) : nullptr;
}

EmProto_EComponentId EOSPFProtocolHandler::GetRouterPath(const EmProto_EComponentId& path)
{
    const std::vector<uint32_t>& ids = path.AsVector();
    return EmProto_EComponentId(std::vector<uint32_t>(ids.begin(), ids.begin() + (ids.size() < 3 ? ids.size() : 3)));
}

EOSPFStatNode& EOSPFProtocolHandler::PortStatNode(EPort* port)
{
    return EOSPFStatNode::ForPort(port != nullptr ? port->GetPortNumber() : 0);
}

bool EOSPFProtocolHandler::GetDRouterEnabled()
{
    return g_dRouterEnabled.load();
}

bool EOSPFProtocolHandler::GetDRouterPairAll()
{
    return g_dRouterPairAll.load();
}

void EOSPFProtocolHandler::SetConfigDumpPort(int port)
{
    std::lock_guard<std::mutex> guard(g_dumpLock);
    g_dumpPort = port;
}

int EOSPFProtocolHandler::ConfigDumpPort()
{
    std::lock_guard<std::mutex> guard(g_dumpLock);
    return g_dumpPort;
}

bool EOSPFProtocolHandler::HasConfigDumpListener()
{
    std::lock_guard<std::mutex> guard(g_dumpLock);
    return g_dumpThread != nullptr && g_dumpThread->IsListening();
}

int EOSPFProtocolHandler::ConfigDumpListenerPort()
{
    std::lock_guard<std::mutex> guard(g_dumpLock);
    return g_dumpThread != nullptr && g_dumpThread->IsListening() ? g_dumpThread->GetPort() : 0;
}

EOSPFNSMSendRecvThread* EOSPFProtocolHandler::GetNSMThread()
{
    EmProto_EAutoLock guard(g_nsmGlobalLock);
    return g_nsmThread;
}

void EOSPFProtocolHandler::TraceText(int level, const std::string& text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) {
        trace->TraceString(level, text);
    }
}

// --- start and stop ------------------------------------------------------------------

void EOSPFProtocolHandler::Start()
{
    if (m_started) {
        return;
    }
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EPort* port = GetPort();
    // The port node exists from the port's first OSPF start on.
    EOSPFStatNode& node = PortStatNode(port);
    if (!node.HasNode()) {
        node.SetEnabled(true);
        node.CreatePortNode(port->GetPortNumber());
    }
    node.ResetPortCounters();

    bool timestamps = false;
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        m_cpdpTracker = ov_cpdp_db_create_for_handler(this, &EOSPFProtocolHandler::TrackingCallback);
        timestamps = m_cpdpTracker != nullptr && (m_cpdpTracker->flags & OV_CPDP_FLAG_TIMESTAMPS) != 0;
    }
    m_ospfStack->StartReceiveThread();
    if (Readable(kConfigDumpMarker)) {
        std::lock_guard<std::mutex> guard(g_dumpLock);
        if (g_dumpThread == nullptr) {
            g_dumpThread = new ConfigDumpThread(this, g_dumpPort);
            g_dumpOwner = this;
        }
    }

    uint32_t window = 0;
    uint32_t count = 0;
    bool dRouter = false;
    bool pairAll = false;
    {
        EmProto_EAutoLock guard(*GetServerLock());
        window = server->GetRateControlInterval();
        count = server->GetFloodLSUpdatesPerInterval();
        dRouter = server->GetEnableDRouter();
        pairAll = dRouter && server->GetDRouterOption();
    }
    port->RateLimitArm(kRateLimiter, window, count);
    SetFiltersStart();
    g_dRouterEnabled = dRouter;
    g_dRouterPairAll = pairAll;

    {
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startWait = timestamps ? kWaiting : kNotWaiting;
    }
    bool firstStart = false;
    EOSPFNSMSendRecvThread* thread = EOSPFNSMSendRecvThread::RegisterHandler(this, firstStart);
    {
        EmProto_EAutoLock guard(g_nsmGlobalLock);
        g_nsmThread = thread;
        if (thread != nullptr) {
            thread->SetLogger(GetTrace(), std::string());
        }
        TraceText(6, "Started Send Recv Thread to NSM\n");
    }
    if (timestamps && firstStart) {
        // The engines may send only once NSM has the CPDP registration; a
        // server that never acknowledges holds the start back 20 s at most.
        std::unique_lock<std::mutex> guard(m_startLock);
        const uint64_t deadline = EmProto_Clock::NowMs() + kStartWaitMs;
        m_startHeldUntilMs = deadline;
        while (m_startWait == kWaiting && EmProto_Clock::NowMs() < deadline) {
            EmProto_Clock::Current().WaitUntil(m_startSignal, guard, deadline);
        }
        if (m_startWait != kAcknowledged) {
            TraceText(2, "No CPDP registration acknowledgement from NSM, starting without it\n");
        }
    }
    {
        // A late or second acknowledgement starts nothing.
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startWait = kNotWaiting;
        m_startHeldUntilMs = 0;
    }
    ELSProtocolHandler::Start();
    m_started = true;
}

uint64_t EOSPFProtocolHandler::StartHeldUntilMs()
{
    std::lock_guard<std::mutex> guard(m_startLock);
    return m_startHeldUntilMs;
}

void EOSPFProtocolHandler::OnCPDPRegisterAck()
{
    bool timestamps = false;
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        timestamps = m_cpdpTracker != nullptr && (m_cpdpTracker->flags & OV_CPDP_FLAG_TIMESTAMPS) != 0;
    }
    if (timestamps) {
        std::lock_guard<std::mutex> guard(m_startLock);
        if (m_startWait == kWaiting) {
            m_startWait = kAcknowledged;
            m_startSignal.notify_all();
        }
    }
    TraceText(6, "Received NSM_MSG_CPDP_REGISTER_ACK \n");
}

void EOSPFProtocolHandler::StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    struct Engine {
        EmProto_EComponentId router;
        EmProto_EComponentId path;
        std::string name;
    };
    std::vector<Engine> engines;
    {
        EmProto_EAutoLock guard(*GetServerLock());
        ELSRouterList& routers = server->GetRouterList();
        for (auto r = routers.Begin(); r != routers.End(); ++r) {
            auto* router = dynamic_cast<EOSPFRouter*>(routers.GetItem(r));
            if (router == nullptr || !router->IsEnabled()) {
                continue;
            }
            ELSInterfaceList& interfaces = router->GetInterfaceList();
            for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
                auto* iface = dynamic_cast<EOSPFInterface*>(interfaces.GetItem(i));
                if (iface == nullptr || !iface->IsEnabled() || !iface->IsConnected()) {
                    continue;
                }
                Engine e;
                router->GetComponentId(e.router);
                iface->GetComponentId(e.path);
                e.name = iface->GetInterfaceItemName();
                if (!e.name.empty()) {
                    engines.push_back(e);
                }
            }
        }
    }
    for (const Engine& e : engines) {
        StartEngine(e.router, e.path, nullptr, e.name);
    }
}

void EOSPFProtocolHandler::Stop()
{
    if (!m_started) {
        return;
    }
    ELSProtocolHandler::Stop();
    if (m_statList != nullptr) {
        m_statList->SetStat(kStatSessionsConfigured, 0);
        m_statList->SetStat(kStatFullNeighbors, 0);
        m_statList->SetStat(kStatSessionFlaps, 0);
    }
    PortStatNode(GetPort()).ResetPortCounters();
    {
        EmProto_EAutoLock guard(m_nsmLock);
        for (auto& [key, entry] : m_nsmInterfaces) {
            if (g_dRouterEnabled && HasAddress(entry)) {
                UnpairFromGroup(key);
                RemoveFromGroup(key);
            }
            EmProto_EAutoLock global(g_nsmGlobalLock);
            if (g_nsmThread != nullptr) {
                m_nsmMessageHandler.SendInterfaceDeregistration(static_cast<uint32_t>(entry.GetIfIndex()),
                                                                entry.GetName());
            }
        }
        m_nsmInterfaces.clear();
        m_vlanGroups.clear();
    }
    EOSPFNSMSendRecvThread* thread = GetNSMThread();
    if (thread != nullptr) {
        // Not under nsmGlobalLock: the last release stops the NSM thread,
        // whose message handling may be waiting for that lock.
        if (EOSPFNSMSendRecvThread::UnregisterHandler(this)) {
            EmProto_EAutoLock global(g_nsmGlobalLock);
            if (g_nsmThread == thread) {
                g_nsmThread = nullptr;
            }
        }
    }
    m_nsmMessageHandler.SetNSMThread(nullptr);
    if (!m_ospfStack->StopReceiveThread(kReceiveThreadStopLimit)) {
        // The thread keeps the stack it reads; the handler's destruction
        // waits for it.
        TraceText(2, "OSPF receive thread still busy after 2 s; stopping without it\n");
    }
    {
        ConfigDumpThread* dump = nullptr;
        {
            std::lock_guard<std::mutex> guard(g_dumpLock);
            if (g_dumpOwner == this) {
                dump = g_dumpThread;
                g_dumpThread = nullptr;
                g_dumpOwner = nullptr;
            }
        }
        // Its stop waits for a dump in progress.
        delete dump;
    }
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        ov_cpdp_db_destroy(m_cpdpTracker);
        m_cpdpTracker = nullptr;
    }
    if (EPort* port = GetPort()) {
        port->RateLimitDisarm(kRateLimiter);
    }
    SetFiltersStop();
    {
        EmProto_EAutoLock guard(m_routerMapLock);
        m_routerStateMachines.clear();
    }
    g_dRouterEnabled = false;
    g_dRouterPairAll = false;
    m_started = false;
}

void EOSPFProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) EnableOSPFProtocolFilter(port->GetFilterManager());
}

void EOSPFProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) DisableOSPFProtocolFilter(port->GetFilterManager());
}

// --- statistics -----------------------------------------------------------------------

void EOSPFProtocolHandler::IncrementSessionStat(int32_t id)
{
    EOSPFStatNode& node = PortStatNode(GetPort());
    switch (id) {
    case kStatSessionsConfigured: node.AddToCounter(EOSPFStatNode::kSessionsConfigured, 1); break;
    case kStatFullNeighbors: node.AddToCounter(EOSPFStatNode::kFullNeighbors, 1); break;
    case kStatSessionFlaps: node.AddToCounter(EOSPFStatNode::kSessionFlaps, 1); break;
    default: break;
    }
    if (m_statList != nullptr) {
        m_statList->IncrementStat(id, 1);
    }
}

void EOSPFProtocolHandler::DecrementSessionStat(int32_t id)
{
    EOSPFStatNode& node = PortStatNode(GetPort());
    switch (id) {
    case kStatSessionsConfigured: node.AddToCounter(EOSPFStatNode::kSessionsConfigured, -1); break;
    case kStatFullNeighbors: node.AddToCounter(EOSPFStatNode::kFullNeighbors, -1); break;
    default: break;
    }
    if (m_statList != nullptr) {
        m_statList->DecrementStat(id, 1);
    }
}

// --- handler services -------------------------------------------------------------------

bool EOSPFProtocolHandler::LookupNsmInterface(uint32_t interfaceId, const std::string& layerName,
                                              const EmProto_EComponentId& path, EOSPFNsmInterfaceInfo& out)
{
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    const bool found = AcquireNSMInterface(interfaceId, layerName, path, address, systemName, linkValue, paired);
    out.systemName = systemName;
    out.mtu = linkValue > 0 ? static_cast<uint32_t>(linkValue) : 0;
    if (found) {
        out.address = address;
        out.loopbackFlag = paired;
    }
    return found;
}

void EOSPFProtocolHandler::ReleaseNsmInterface(uint32_t interfaceId, const std::string& layerName,
                                               const EmProto_EComponentId&)
{
    ReleaseNSMInterface(interfaceId, layerName);
}

int EOSPFProtocolHandler::RequestBfdSession(uint32_t interfaceId, const std::string& layerName,
                                            const EmProto_EIPAddress& peer, bool registerSession)
{
    return SetBFDSessionRegistration(interfaceId, layerName, peer, registerSession);
}

void EOSPFProtocolHandler::ReplyES(uint32_t sequence, int result, const std::string& text)
{
    SendESReply(sequence, result, text);
}

// --- engines ---------------------------------------------------------------------------

EEventListener* EOSPFProtocolHandler::CreateStateMachine(const EmProto_EComponentId& path, EmProto_EStatList* stats,
                                                         const std::string& itemName)
{
    return new EOSPFStateMachine(this, GetPort(), GetTrace(), &GetEventGenerator(), m_ospfStack.get(), path, stats,
                                 itemName);
}

bool EOSPFProtocolHandler::StartEngine(const EmProto_EComponentId& routerPath, const EmProto_EComponentId& path,
                                       EmProto_EStatList* stats, const std::string& itemName)
{
    EEventListener* engine = CreateStateMachine(path, stats, itemName);
    if (engine == nullptr) {
        return false;
    }
    {
        EmProto_EAutoLock guard(m_routerMapLock);
        std::vector<EmProto_EComponentId>& engines = m_routerStateMachines[routerPath];
        if (std::find(engines.begin(), engines.end(), path) == engines.end()) {
            engines.push_back(path);
        }
    }
    AddStateMachine(path, engine);
    return true;
}

void EOSPFProtocolHandler::StopEngine(const EmProto_EComponentId& path)
{
    const EmProto_EComponentId routerPath = GetRouterPath(path);
    {
        EmProto_EAutoLock guard(m_routerMapLock);
        auto it = m_routerStateMachines.find(routerPath);
        if (it != m_routerStateMachines.end()) {
            std::erase(it->second, path);
            if (it->second.empty()) {
                m_routerStateMachines.erase(it);
            }
        }
    }
    RemoveStateMachine(path);
}

void EOSPFProtocolHandler::StopRouterEngines(const EmProto_EComponentId& routerPath)
{
    std::vector<EmProto_EComponentId> engines;
    {
        EmProto_EAutoLock guard(m_routerMapLock);
        auto it = m_routerStateMachines.find(routerPath);
        if (it == m_routerStateMachines.end()) {
            return;
        }
        engines = it->second;
        m_routerStateMachines.erase(it);
    }
    for (const EmProto_EComponentId& path : engines) {
        RemoveStateMachine(path);
    }
}

void EOSPFProtocolHandler::RestartEngine(const EmProto_EComponentId& path)
{
    EEventListener* old = FindStateMachine(path);
    auto* engine = dynamic_cast<EOSPFStateMachine*>(old);
    const std::string name = engine != nullptr ? engine->GetLayerName() : std::string();
    EmProto_EStatList* stats = nullptr;
    EPort* port = GetPort();
    if (port != nullptr && !port->IsCPFMode()) {
        stats = FindStatList(GetStatLists(), EmProto_EStatId(kProtocolName, path.ToString()));
    }
    RemoveStateMachine(path);
    EEventListener* fresh = CreateStateMachine(path, stats, name);
    if (fresh != nullptr) {
        AddStateMachine(path, fresh);
    }
}

EmProto_EStatList* EOSPFProtocolHandler::CreateRouterStatList(const EmProto_EComponentId& path)
{
    EmProto_EStatList list(EmProto_EStatId(kProtocolName, path.ToString()));
    EmProto_FillStatList(list, EmProto_EStatTables::kOspfInterfaceStats, EmProto_EStatTables::kOspfInterfaceStatCount);
    return &AddStatList(GetStatLists(), list);
}

std::shared_ptr<EOSPFRouterOrigin> EOSPFProtocolHandler::GetRouterOrigin(const EmProto_EComponentId& routerPath)
{
    EmProto_EAutoLock guard(m_routerMapLock);
    std::shared_ptr<EOSPFRouterOrigin>& origin = m_routerOrigins[routerPath];
    if (!origin) {
        origin = std::make_shared<EOSPFRouterOrigin>();
    }
    return origin;
}

std::vector<EmProto_EComponentId> EOSPFProtocolHandler::GetRouterEngines(const EmProto_EComponentId& routerPath)
{
    EmProto_EAutoLock guard(m_routerMapLock);
    auto it = m_routerStateMachines.find(routerPath);
    return it == m_routerStateMachines.end() ? std::vector<EmProto_EComponentId>() : it->second;
}

bool EOSPFProtocolHandler::FindStateMachineKey(const EmProto_EComponentId& routerPath, EmProto_EComponentId& out)
{
    EmProto_EAutoLock guard(m_routerMapLock);
    auto it = m_routerStateMachines.find(routerPath);
    if (it == m_routerStateMachines.end() || it->second.empty()) {
        return false;
    }
    out = it->second.front();
    return true;
}
