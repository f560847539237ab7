// The IS-IS handler's life: construction and assignment, start and stop,
// the databases and engines of each router's levels, the router table with
// its posting operations, the port filter and the services the engines
// call. Configuration events are in eISISProtocolHandlerConfig.cpp,
// event-service requests in eISISProtocolHandlerES.cpp, the NSM table and
// messages in eISISProtocolHandlerNSM.cpp, the BGP SIDs in
// eISISBgpSidReceiver.cpp.
#include "eISISProtocolHandler.h"

#include "eClock.h"
#include "eConfigCommandPath.h"
#include "eEngineEventData.h"
#include "eFilterManager.h"
#include "eISISInterface.h"
#include "eISISLinkStateDB.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eISISSubClvCodePoints.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eStatDefinitions.h"
#include "eStatList.h"
#include "eTrace.h"
#include "ov_txtimestamp.h"
#include "ovmqForwarder.h"


namespace {

constexpr uint16_t kIsisEtherType = 0x8870;


}  // namespace

// Guards the process's IS-IS NSM thread against its release while a
// handler sends through it.
EmProto_ELock& EISISNSMGlobalLock()
{
    static EmProto_ELock lock;
    return lock;
}

// --- construction ------------------------------------------------------------------

EISISProtocolHandler::EISISProtocolHandler(EPort* port, EmProto_EStatList* statList)
    : m_isisStack(std::make_unique<EmProto_eHal::Protocol::ISIS>()),
      m_nsmHandler(nullptr, port != nullptr ? port->GetPortNumber() : 0)
{
    ResetHandler();
    SetPort(port);
    m_statList = statList;
    // No BGP-LS export until NSM's INFO request asks for it.
    m_nsmHandler.SetBgpLsHold(true);
    SetSocketStack(m_isisStack.get());
    m_isisStack->SetPort(port);
}

EISISProtocolHandler& EISISProtocolHandler::operator=(const EISISProtocolHandler& other)
{
    if (this != &other) {
        ELSProtocolHandler::operator=(other);
        // The base's assignment reset the handler: port and trace again.
        CopyFrom(other);
        m_isisStack->SetPort(GetPort());
        m_nsmHandler.SetPortNumber(GetPort() != nullptr ? GetPort()->GetPortNumber() : 0);
        m_statList = other.m_statList;
    }
    return *this;
}

EISISProtocolHandler::~EISISProtocolHandler()
{
    EISISProtocolHandler::Stop();
    EISISProtocolHandler::ResetHandler();
    // Remove events to any database still registered, and the generator's
    // stop; the stack must outlive them.
    ELSProtocolHandler::Stop();
}

EProtocolHandler* EISISProtocolHandler::Clone() const
{
    auto* copy = new EISISProtocolHandler(nullptr, nullptr);
    *copy = *this;
    return copy;
}

void EISISProtocolHandler::ResetHandler()
{
    ELSProtocolHandler::ResetHandler();
    m_statList = nullptr;
    m_started = false;
    m_forwarderOpen = false;
    m_promiscuousWarned = false;
}

EISISServer* EISISProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetISISServer(port->GetProtocolServer()) : nullptr;
}

int EISISProtocolHandler::GetNsmPortNumber() const
{
    EPort* port = GetPort();
    return port != nullptr ? static_cast<int>(port->GetPortNumber()) : 0;
}

uint8_t EISISProtocolHandler::GetEmulationMode() const
{
    EISISServer* server = GetServer();
    return server != nullptr ? server->GetEmulationMode() : 0;
}

IsisPortStatsNode& EISISProtocolHandler::PortStatNode(EPort* port)
{
    IsisPortStatsNode& node = IsisPortStatsNode::ForPort(port != nullptr ? port->GetPortNumber() : 0);
    // Made at the port's first IS-IS start and kept from then on.
    if (!node.HasNode() && port != nullptr) {
        node.SetEnabled(true);
        node.Create(port->GetPortNumber());
    }
    return node;
}

EmProto_EComponentId EISISProtocolHandler::GetRouterComponentId(const EmProto_EComponentId& path)
{
    const std::vector<uint32_t>& ids = path.AsVector();
    return EmProto_EComponentId(std::vector<uint32_t>(ids.begin(), ids.begin() + (ids.size() < 3 ? ids.size() : 3)));
}

void EISISProtocolHandler::TraceText(int level, const std::string& text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) {
        trace->TraceString(level, text);
    }
}

// --- start and stop -------------------------------------------------------------------

namespace {

// The server's type codes and the process-wide code points they become,
// field by field; the server's extra codes are archived only.
struct WideCodeRow {
    uint32_t EISISServer::TypeCodes::*from;
    uint32_t EISISSubClvCodePoints::*to;
};
struct ByteCodeRow {
    uint8_t EISISServer::TypeCodes::*from;
    uint8_t EISISSubClvCodePoints::*to;
};
using Types = EISISServer::TypeCodes;
using Codes = EISISSubClvCodePoints;
constexpr WideCodeRow kWideCodes[] = {
    {&Types::srCapabilityFormat, &Codes::srCapabilityForm},
    {&Types::srmsPreferenceType, &Codes::srmsPreferenceType},
    {&Types::srlbType, &Codes::srlbType},
};
constexpr ByteCodeRow kByteCodes[] = {
    {&Types::srv6CapabilityType, &Codes::srv6CapabilityType},
    {&Types::nodeMsdType, &Codes::nodeMsdType},
    {&Types::linkMsdType, &Codes::linkMsdType},
    {&Types::srv6LocatorType, &Codes::srv6LocatorType},
    {&Types::srv6EndSidType, &Codes::srv6EndSidType},
    {&Types::srv6EndXSidType, &Codes::srv6EndXSidType},
    {&Types::srv6LanEndXSidType, &Codes::srv6LanEndXSidType},
    {&Types::bierInfoType, &Codes::bierInfoType},
    {&Types::flexAlgoDefinitionType, &Codes::flexAlgoDefinitionType},
};
constexpr uint8_t Codes::*kMsdCodes[EISISServer::kMsdTypeCount] = {
    &Codes::msdType1, &Codes::msdType2, &Codes::msdType3, &Codes::msdType4, &Codes::msdType5,
};

}  // namespace

EISISSubClvCodePoints EISISProtocolHandler::CodePointsOf(const EISISServer::TypeCodes& types)
{
    EISISSubClvCodePoints codes;
    for (const WideCodeRow& row : kWideCodes) codes.*row.to = types.*row.from;
    for (const ByteCodeRow& row : kByteCodes) codes.*row.to = types.*row.from;
    for (unsigned k = 0; k < EISISServer::kMsdTypeCount; ++k) codes.*kMsdCodes[k] = types.msdTypes[k];
    return codes;
}

bool EISISProtocolHandler::TimestampsSupported(ov_cpdp_db* context)
{
    return context != nullptr && (context->flags & OV_CPDP_FLAG_TIMESTAMPS) != 0;
}

void EISISProtocolHandler::Start()
{
    if (m_started) {
        return;
    }
    EPort* port = GetPort();
    if (port != nullptr) {
        PortStatNode(port).Reset();
        uint32_t window = 0;
        uint32_t count = 0;
        if (EISISServer* server = GetServer()) {
            EmProto_EAutoLock guard(GetISISLock(port->GetProtocolServer()));
            window = server->GetRateControlInterval();
            count = server->GetRateControlCount();
            m_settings = EISISGlobalSettings::FromServer(*server);
            // Before the databases and engines are made: their codecs take
            // the codes when they are built. The set is process-wide, so
            // the last start wins; a running engine keeps its own copy.
            EISISSubClvCodePoints::Publish(CodePointsOf(server->GetTypeCodes()));
        }
        port->RateLimitArm(kLspRateLimiter, window, count);
    }

    bool timestamps = false;
    bool firstStart = false;
    {
        EmProto_EAutoLock global(EISISNSMGlobalLock());
        {
            EmProto_EAutoLock guard(m_cpdpLock);
            m_cpdpTracker = ov_cpdp_db_create_for_handler(this, &EISISProtocolHandler::OnTxTimestamp);
            timestamps = TimestampsSupported(m_cpdpTracker);
        }
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startWait = timestamps ? kWaiting : kNotWaiting;
    }
    // Registration calls SetNSMThread, which the registry's lock covers;
    // not under the global lock, which the NSM thread's dispatch may wait on.
    EISISNSMSendRecvThread* thread = EISISNSMSendRecvThread::GetInstance(this, firstStart);
    {
        EmProto_EAutoLock global(EISISNSMGlobalLock());
        if (thread != nullptr) {
            m_nsmHandler.SetNSMThread(thread);
            thread->SetLogger(GetTrace(), std::string());
        }
        TraceText(6, "Started Send Recv Thread to NSM\n");
    }
    if (timestamps && firstStart) {
        // The engines may send only once NSM has the CPDP registration; a
        // server that never acknowledges holds the start back 20 s at most.
        std::unique_lock<std::mutex> guard(m_startLock);
        const uint64_t deadline = EmProto_Clock::NowMs() + kStartWaitMs;
        while (m_startWait == kWaiting && EmProto_Clock::NowMs() < deadline) {
            EmProto_Clock::Current().WaitUntil(m_startSignal, guard, deadline);
        }
        if (m_startWait == kCancelled) {
            m_startWait = kNotWaiting;
            return;
        }
        if (m_startWait != kAcknowledged) {
            TraceText(2, "No CPDP registration acknowledgement from NSM, starting without it\n");
        }
    }
    {
        // A late or second acknowledgement starts nothing.
        std::lock_guard<std::mutex> guard(m_startLock);
        m_startWait = kNotWaiting;
    }
    ELSProtocolHandler::Start();
    m_started = true;
    SetFiltersStart();
}

void EISISProtocolHandler::OnRegisterAck()
{
    bool timestamps = false;
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        timestamps = TimestampsSupported(m_cpdpTracker);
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

void EISISProtocolHandler::Stop()
{
    {
        // A start still waiting for NSM gives up; this stop undoes what it
        // did so far.
        std::lock_guard<std::mutex> guard(m_startLock);
        if (m_startWait == kWaiting) {
            m_startWait = kCancelled;
            m_startSignal.notify_all();
        }
    }
    bool begun = m_started;
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        begun = begun || m_cpdpTracker != nullptr;
    }
    // A start that did not finish is undone as well.
    if (!begun) {
        return;
    }
    EPort* port = GetPort();
    {
        EmProto_EAutoLock guard(m_nsmLock);
        for (const auto& [key, entry] : m_nsmInterfaces) {
            EmProto_EAutoLock global(EISISNSMGlobalLock());
            if (m_nsmHandler.GetNSMThread() != nullptr) {
                m_nsmHandler.DeregisterInterface(static_cast<uint32_t>(entry.GetIfIndex()), entry.GetName());
            }
        }
        m_nsmInterfaces.clear();
    }
    if (m_forwarderOpen && port != nullptr && port->IsCPFMode()) {
        if (ovmq_forwarder_shutdown != nullptr) ovmq_forwarder_shutdown(m_forwarderHandle);
        m_forwarderHandle = 0;
        m_forwarderOpen = false;
    }
    ELSProtocolHandler::Stop();
    if (m_statList != nullptr) {
        for (int32_t id : {1, 4, 0, 3, 2}) m_statList->SetStat(id, 0);
        for (int32_t id = 5; id <= 17; ++id) m_statList->SetStat(id, 0);
    }
    if (port != nullptr) {
        PortStatNode(port).Reset();
    }
    // Not under the global lock: the last release stops the NSM thread,
    // whose dispatch may be waiting for it.
    if (m_nsmHandler.GetNSMThread() != nullptr) {
        EISISNSMSendRecvThread::Release(this);
    }
    {
        EmProto_EAutoLock global(EISISNSMGlobalLock());
        m_nsmHandler.SetNSMThread(nullptr);
    }
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        ov_cpdp_db_destroy(m_cpdpTracker);
        m_cpdpTracker = nullptr;
    }
    if (port != nullptr) {
        port->RateLimitDisarm(kLspRateLimiter);
    }
    SetFiltersStop();
    {
        // Every router's start flags go with its entry.
        EmProto_EAutoLock guard(m_routerLock);
        for (auto& [router, state] : m_routers) {
            state.hasInterface = false;
            state.startFlags = 0;
        }
    }
    m_started = false;
}

// --- the port filter ----------------------------------------------------------------------

void EISISProtocolHandler::ApplyFilters(EFilterManagerBase* filters, uint8_t emulationMode, bool cpfMode, bool on)
{
    if (filters == nullptr) {
        return;
    }
    if ((emulationMode & ~2u) == 1) {
        // DCE and TRILL: IS-IS over the TRILL EtherType (RFC 6325 4.2.3);
        // the TRILL data frames only where the port's own stack sees them.
        filters->EnableTrillISIS(on);
        if (!cpfMode) filters->EnableTrillDataISIS(on);
        return;
    }
    filters->EnableISIS(on);
    if (on) {
        filters->AddMACTypes(1, &kIsisEtherType);
    } else {
        filters->RemoveMACTypes(1, &kIsisEtherType);
    }
}

void EISISProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) ApplyFilters(port->GetFilterManager(), GetEmulationMode(), port->IsCPFMode(), true);
}

void EISISProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) ApplyFilters(port->GetFilterManager(), GetEmulationMode(), port->IsCPFMode(), false);
}

// --- routers' databases and engines -------------------------------------------------------------

void EISISProtocolHandler::StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&)
{
    EPort* port = GetPort();
    EISISServer* server = GetServer();
    if (port == nullptr || server == nullptr) {
        return;
    }
    std::vector<EmProto_EComponentId> interfaces;
    {
        EmProto_EAutoLock guard(GetISISLock(port->GetProtocolServer()));
        ELSRouterList& routers = server->GetRouterList();
        for (auto r = routers.Begin(); r != routers.End(); ++r) {
            auto* router = dynamic_cast<EISISRouter*>(routers.GetItem(r));
            if (router == nullptr || !router->IsEnabled()) {
                continue;
            }
            ELSInterfaceList& list = router->GetInterfaceList();
            for (auto i = list.Begin(); i != list.End(); ++i) {
                auto* iface = dynamic_cast<EISISInterface*>(list.GetItem(i));
                if (iface != nullptr && iface->IsEnabled() && iface->IsConnected()) {
                    EmProto_EComponentId path;
                    iface->GetComponentId(path);
                    interfaces.push_back(path);
                }
            }
        }
    }
    for (const EmProto_EComponentId& path : interfaces) {
        EmProto_EComponentId routerId = GetRouterComponentId(path);
        EISISRouter* router = server->FindRouter(routerId, kExact);
        EISISInterface* iface = server->FindInterface(path, kExact);
        if (router == nullptr || iface == nullptr) {
            continue;
        }
        if (server->GetEmulationMode() == 1 && router->GetL2TopologyRanges().Size() == 0) {
            TraceText(2, "No L2 Topology Added . Cannot start DCE ISIS \n");
            continue;
        }
        EmProto_EComponentId existing;
        if (FindRouterInterface(routerId, existing)) {
            continue;
        }
        BuildRouterLevels(routerId, *iface, false);
    }
}

void EISISProtocolHandler::BuildRouterLevels(const EmProto_EComponentId& router, EISISInterface& iface,
                                             bool countPending)
{
    EPort* port = GetPort();
    EISISServer* server = GetServer();
    if (port == nullptr || server == nullptr) {
        return;
    }
    EmProto_EComponentId path;
    int32_t levels = 0;
    bool threeWay = false;
    uint32_t extendedCircuitId = 0;
    bool helloPadding = false;
    {
        EmProto_EAutoLock guard(GetISISLock(port->GetProtocolServer()));
        iface.GetComponentId(path);
        levels = iface.GetLevel();
        threeWay = iface.IsThreeWayHandshake();
        extendedCircuitId = iface.GetExtendedCircuitId();
        const EISISRouter* owner = server->FindRouter(router, kExact);
        helloPadding = owner != nullptr && owner->GetHelloPadding();
    }
    SetRouterInterface(router, path);
    GetStatList(path.ToString());
    if (countPending && levels == 3) {
        uint32_t instance = 0;
        if (FindClientByObject(path, kPendingInterfaceStart, instance, kSameObject)) {
            RequestCounters().AddCount(instance, path, 2);
        }
    }
    struct Level {
        int level;
        EmProto_EComponentId id;
        EISISLinkStateDB* lsdb;
        boost::shared_ptr<EISISStateMachine> engine;
    };
    std::vector<Level> built;
    for (int level : {1, 2}) {
        if ((levels & level) == 0) {
            continue;
        }
        const EmProto_EComponentId id = path + (level == 1 ? kLevel1Suffix : kLevel2Suffix);
        const std::vector<unsigned> ids(id.AsVector().begin(), id.AsVector().end());
        EISISLinkStateDB* lsdb = CreateDatabase(ids, level);
        auto engine = boost::shared_ptr<EISISStateMachine>(
            new EISISStateMachine(port, lsdb, id, level, threeWay, extendedCircuitId, helloPadding));
        built.push_back({level, id, lsdb, engine});
    }
    // Once handed to its database an engine is its dispatcher's, and its
    // start arms its first hello, whose circuit type says whether it has a
    // twin. So the twins are linked, and each engine has set up what it
    // keeps in its database, before either database runs.
    if (built.size() == 2) {
        EISISStateMachine::LinkTwin(*built[0].engine, *built[1].engine);
    }
    unsigned flags = 0;
    for (const Level& made : built) {
        AddStateMachine(made.id, made.lsdb);
        PortStatNode(port).AddToCounter(
            made.level == 1 ? IsisPortStatsNode::kL1SessionsConfigured : IsisPortStatsNode::kL2SessionsConfigured, 1);
        AttachStateMachine(made.lsdb, made.engine);
        flags |= made.level == 1 ? kLevel1Running : kLevel2Running;
    }
    SetStartFlags(router, flags);
}

EISISLinkStateDB* EISISProtocolHandler::CreateDatabase(const std::vector<unsigned>& path, int level)
{
    return new EISISLinkStateDB(this, GetPort(), nullptr, m_statList, GetTrace(), nullptr, path, level);
}

void EISISProtocolHandler::RemoveRouterLevels(const EmProto_EComponentId& router, const EmProto_EComponentId& iface,
                                              unsigned levels)
{
    if ((levels & kLevel1Running) != 0) RemoveStateMachine(iface + kLevel1Suffix);
    if ((levels & kLevel2Running) != 0) RemoveStateMachine(iface + kLevel2Suffix);
    RemoveRouterInterface(router);
    SetStartFlags(router, 0);
}

void EISISProtocolHandler::AttachStateMachine(EEventListener* database,
                                              const boost::shared_ptr<EISISStateMachine>& engine)
{
    auto* lsdb = dynamic_cast<EISISLinkStateDB*>(database);
    if (lsdb == nullptr) {
        return;
    }
    // The database keeps the engine alive through the payload.
    PostEventWithData(EISISLinkStateDB::kEventEngineAdd, engine->GetComponentId(),
                      new EISISLinkStateDB::EEventDataISISSMAdd(engine));
}

EmProto_EStatList* EISISProtocolHandler::GetStatList(const std::string& group)
{
    EmProto_EStatList fresh(EmProto_EStatId(kProtocolName, group));
    for (int32_t i = 0; i < EmProto_EStatTables::kIsisInterfaceStatCount; ++i) {
        const EmProto_EStatDefinition& d = EmProto_EStatTables::kIsisInterfaceStats[i];
        if (d.type != 3) fresh.UpdateStat(d);
    }
    // An existing list keeps its values.
    return &AddStatList(GetStatLists(), fresh);
}

EmProto_EStatList* EISISProtocolHandler::GetLinkStatList(const EmProto_EComponentId& enginePath)
{
    std::vector<uint32_t> ids = enginePath.AsVector();
    if (!ids.empty()) ids.pop_back();
    EmProto_EStatId id(kProtocolName, EmProto_EComponentId(ids).ToString());
    return FindStatList(GetStatLists(), id);
}

EISISNSMMessageHandler* EISISProtocolHandler::GetNSMMessageHandler()
{
    return &m_nsmHandler;
}

// --- router table and posting ----------------------------------------------------------------

void EISISProtocolHandler::SetRouterInterface(const EmProto_EComponentId& router, const EmProto_EComponentId& iface)
{
    EmProto_EAutoLock guard(m_routerLock);
    RouterState& state = m_routers[router];
    state.iface = iface;
    state.hasInterface = true;
}

bool EISISProtocolHandler::FindRouterInterface(const EmProto_EComponentId& router, EmProto_EComponentId& iface)
{
    EmProto_EAutoLock guard(m_routerLock);
    auto it = m_routers.find(router);
    if (it == m_routers.end() || !it->second.hasInterface) {
        return false;
    }
    iface = it->second.iface;
    return true;
}

void EISISProtocolHandler::RemoveRouterInterface(const EmProto_EComponentId& router)
{
    EmProto_EAutoLock guard(m_routerLock);
    auto it = m_routers.find(router);
    if (it != m_routers.end()) it->second.hasInterface = false;
}

unsigned EISISProtocolHandler::GetStartFlags(const EmProto_EComponentId& router)
{
    EmProto_EAutoLock guard(m_routerLock);
    auto it = m_routers.find(router);
    return it == m_routers.end() ? 0 : it->second.startFlags;
}

void EISISProtocolHandler::SetStartFlags(const EmProto_EComponentId& router, unsigned flags)
{
    EmProto_EAutoLock guard(m_routerLock);
    m_routers[router].startFlags = flags;
}

void EISISProtocolHandler::PostEventToRouter(int kind, const EmProto_EComponentId& router, unsigned levelMask)
{
    EmProto_EComponentId iface;
    if (!FindRouterInterface(router, iface)) {
        return;
    }
    if ((levelMask & kLevel1Running) != 0) PostEvent(static_cast<uint16_t>(kind), iface + kLevel1Suffix);
    if ((levelMask & kLevel2Running) != 0) PostEvent(static_cast<uint16_t>(kind), iface + kLevel2Suffix);
}

void EISISProtocolHandler::PostCommandEventToRouter(int kind, const EmProto_EComponentId& router,
                                                    const EmProto_EComponentId& argument, unsigned levelMask)
{
    EmProto_EComponentId iface;
    if (!FindRouterInterface(router, iface)) {
        return;
    }
    if ((levelMask & kLevel1Running) != 0) {
        PostCommandEvent(static_cast<uint16_t>(kind), iface + kLevel1Suffix, &argument);
    }
    if ((levelMask & kLevel2Running) != 0) {
        PostCommandEvent(static_cast<uint16_t>(kind), iface + kLevel2Suffix, &argument);
    }
}

void EISISProtocolHandler::PostEventWithDataToRouter(int kind, const EmProto_EComponentId& router, EEventData* data,
                                                     unsigned levelMask)
{
    std::unique_ptr<EEventData> owned(data);
    EmProto_EComponentId iface;
    if (owned == nullptr || !FindRouterInterface(router, iface)) {
        return;
    }
    const bool first = (levelMask & kLevel1Running) != 0;
    const bool second = (levelMask & kLevel2Running) != 0;
    if (first && second) {
        EEventData* copy = owned->Clone();
        PostEventWithData(static_cast<uint16_t>(kind), iface + kLevel1Suffix, owned.release());
        PostEventWithData(static_cast<uint16_t>(kind), iface + kLevel2Suffix, copy);
    } else if (first) {
        PostEventWithData(static_cast<uint16_t>(kind), iface + kLevel1Suffix, owned.release());
    } else if (second) {
        PostEventWithData(static_cast<uint16_t>(kind), iface + kLevel2Suffix, owned.release());
    }
}

void EISISProtocolHandler::PostEventToFirstLevel(int kind, const EmProto_EComponentId& router, unsigned levelMask)
{
    PostEventToRouter(kind, router, (levelMask & kLevel1Running) != 0 ? kLevel1Running : levelMask & kLevel2Running);
}

void EISISProtocolHandler::PostEventWithDataToFirstLevel(int kind, const EmProto_EComponentId& router,
                                                         unsigned levelMask, EEventData* data)
{
    PostEventWithDataToRouter(kind, router, data,
                              (levelMask & kLevel1Running) != 0 ? kLevel1Running : levelMask & kLevel2Running);
}
