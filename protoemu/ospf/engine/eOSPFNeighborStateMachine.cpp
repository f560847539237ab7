#include "eOSPFNeighborStateMachine.h"

#include <sstream>

#include "eEventIsValidObject.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFRouterId.h"
#include "eOSPFStateMachine.h"
#include "ePortable.h"

namespace {

std::string Dotted(uint32_t wireWord)
{
    return EOSPFRouterId(wireWord).ToIPAddress().ToString();
}

constexpr int32_t kTwoWayAndAbove = 0xF8;
constexpr int32_t kExchangeToFull = 0xE0;
constexpr int32_t kAnyState = 0xFFFF;

}  // namespace

// RFC 2328 10.3, as far as this engine forms adjacencies: the first row
// whose state mask holds the current state and whose event matches runs.
struct EOSPFNeighborStateMachine::Row {
    int32_t states;
    uint16_t event;
    void (EOSPFNeighborStateMachine::*action)();
};

const EOSPFNeighborStateMachine::Row EOSPFNeighborStateMachine::kTable[] = {
    {kTwoWayAndAbove, k1WayReceived, &EOSPFNeighborStateMachine::OnOneWayReceived},
    {kInit, k2WayReceived, &EOSPFNeighborStateMachine::OnTwoWayReceived},
    {kTwoWayAndAbove, kAdjacencyOK, &EOSPFNeighborStateMachine::OnAdjacencyOK},
    {kExStart, kNegotiationDone, nullptr},  // state Exchange
    {kExchange, kExchangeDone, &EOSPFNeighborStateMachine::OnExchangeDone},
    {kExchangeToFull, kSeqNumberMismatch, nullptr},  // state ExStart
    {kExchangeToFull, kBadLSRequest, nullptr},       // state ExStart
    {kAnyState, kHelloReceived, &EOSPFNeighborStateMachine::OnHelloReceived},
    {kAnyState, kInactivityTimer, &EOSPFNeighborStateMachine::OnKillNeighbor},
    {kAnyState, kKillNeighbor, &EOSPFNeighborStateMachine::OnKillNeighbor},
    {kAnyState, kLinkDown, &EOSPFNeighborStateMachine::OnKillNeighbor},
};

EOSPFNeighborStateMachine::EOSPFNeighborStateMachine(EOSPFStateMachine* engine, EOSPFLSDBInterface* database,
                                                     int32_t index, EOSPFInterfaceStateMachine* ism)
    : m_engine(engine), m_database(database), m_ism(ism)
{
    Reset();
    m_index = index;
}

EOSPFNeighborStateMachine::EOSPFNeighborStateMachine(int32_t priority, uint32_t routerId,
                                                     const EmProto_EIPAddress& address, bool declaresDR,
                                                     bool declaresBDR)
{
    Reset();
    m_priority = priority;
    m_routerId = routerId;
    m_address = address;
    m_declaresDR = declaresDR ? 1 : 0;
    m_declaresBDR = declaresBDR ? 1 : 0;
}

EOSPFNeighborStateMachine::EOSPFNeighborStateMachine(const EOSPFNeighborStateMachine& other)
{
    Reset();
    CopyFrom(other);
}

EOSPFNeighborStateMachine::~EOSPFNeighborStateMachine() = default;

void EOSPFNeighborStateMachine::Reset()
{
    m_dbdTimer = m_requestTimer = m_updateTimer = m_resyncTimer = m_graceTimer = nullptr;
    m_state = kDown;
    m_statsEnabled = 0;
    m_routerId = 0;
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_designatedRouter.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_backupDesignatedRouter.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_priority = 0;
    m_lastHelloTime = 0;
    m_index = 0;
    m_neighborOptions = 0;
    m_lastReceivedDbd.Reset();
    m_lastSentDbd.Reset();
    m_initial = m_more = m_master = 0;
    m_declaresDR = m_declaresBDR = 0;
    m_ddSequence = 0;
    m_resyncPending = m_oobCapable = m_resyncInProgress = m_helperMode = 0;
    m_gracePeriod = 0;
    m_restartReason = 0;
    m_bfdRegistered = 0;
    m_cryptoSequence = 0;
    m_cryptoSeen = false;
}

void EOSPFNeighborStateMachine::CopyFrom(const EOSPFNeighborStateMachine& other)
{
    m_state = other.m_state;
    m_routerId = other.m_routerId;
    m_address = other.m_address;
    m_designatedRouter = other.m_designatedRouter;
    m_backupDesignatedRouter = other.m_backupDesignatedRouter;
    m_priority = other.m_priority;
    m_lastHelloTime = other.m_lastHelloTime;
    m_index = other.m_index;
    m_declaresDR = other.m_declaresDR;
    m_declaresBDR = other.m_declaresBDR;
    m_ddSequence = other.m_ddSequence;
    m_helperMode = other.m_helperMode;
}

std::string EOSPFNeighborStateMachine::GetStateName(int32_t state)
{
    switch (state) {
    case kDown: return "Down ";
    case kAttempt: return "Attempt ";
    case kInit: return "Init ";
    case kTwoWay: return "2Way ";
    case kExStart: return "ExStart ";
    case kExchange: return "Exchange ";
    case kLoading: return "Loading ";
    case kFull: return "Full ";
    default: return "Unknown ";
    }
}

const char* EOSPFNeighborStateMachine::GetStatisticsText(int32_t state)
{
    switch (state) {
    case kDown: return "Down";
    case kInit: return "Init";
    case kTwoWay: return "2-way";
    case kExStart: return "ExStart";
    case kExchange: return "Exchange";
    case kLoading: return "Loading";
    case kFull: return "Full";
    default: return nullptr;
    }
}

std::string EOSPFNeighborStateMachine::GetEventText(uint16_t code)
{
    switch (code) {
    case kHelloReceived: return "kHelloReceived\n";
    case kStart: return "kStart\n";
    case k2WayReceived: return "k2WayReceived\n";
    case kNegotiationDone: return "kNegotiationDone\n";
    case kExchangeDone: return "kExchangeDone\n";
    case kBadLSRequest: return "kBadLSRequest\n";
    case kLoadingDone: return "kLoadingDone\n";
    case kAdjacencyOK: return "kAdjacencyOK\n";
    case kSeqNumberMismatch: return "kSeqNumberMismatch\n";
    case k1WayReceived: return "k1WayReceived\n";
    case kKillNeighbor: return "kKillNeighbor\n";
    case kInactivityTimer: return "kInactivityTimer\n";
    case kLinkDown: return "kLinkDown\n";
    case kGracefulRestartHello: return "Graceful restart is set: Checking the Hello Packet\n";
    default: return "Unknown\n";
    }
}

bool EOSPFNeighborStateMachine::IsTraceEnabled(int level) const
{
    return m_engine != nullptr && m_engine->IsTraceEnabled(level);
}

std::string EOSPFNeighborStateMachine::TracePrefix() const
{
    if (m_database == nullptr) {
        return std::string();
    }
    return "Interface " + m_database->GetInterfaceAddress().ToString() + ", NbrID " + Dotted(m_routerId) + ", " +
           GetStateName(m_state) + ", ";
}

void EOSPFNeighborStateMachine::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_engine->Trace(level, TracePrefix() + text);
    }
}

void EOSPFNeighborStateMachine::TraceEvent(uint16_t code) const
{
    Trace(7, "Event " + GetEventText(code));
}

void EOSPFNeighborStateMachine::PostSelf(uint16_t code)
{
    if (m_engine != nullptr) {
        m_engine->PostSelfEvent(code, static_cast<uint32_t>(m_index));
    }
}

bool EOSPFNeighborStateMachine::HandleEvent(EStateMachineEvent& event)
{
    const uint16_t code = event.GetType();
    if (code < kFirstEvent || code > kLastEvent) {
        return false;
    }
    if (static_cast<int32_t>(event.GetValue()) != m_index || code > 0x300E) {
        return true;
    }
    for (const Row& row : kTable) {
        if ((row.states & m_state) == 0 || row.event != code) {
            continue;
        }
        TraceEvent(code);
        if (row.action != nullptr) {
            (this->*row.action)();
        } else if (code == kNegotiationDone) {
            SetState(kExchange);
        } else {
            SetState(kExStart);
        }
        break;
    }
    return true;
}

void EOSPFNeighborStateMachine::UpdateStateCounters(int32_t state, int delta)
{
    if (m_database == nullptr || m_engine == nullptr) {
        return;
    }
    for (int bit = 0; bit < 8; ++bit) {
        if (state == (1 << bit)) {
            m_engine->AddToCounter(EOSPFStateMachine::kNeighborsDownCount + bit, delta);
            return;
        }
    }
}

void EOSPFNeighborStateMachine::SetState(int32_t state)
{
    if (m_engine == nullptr || state == m_state) {
        return;
    }
    const int32_t old = m_state;
    Trace(6, "StateChange " + GetStateName(old) + "-> " + GetStateName(state) + "\n");
    UpdateStateCounters(old, -1);
    UpdateStateCounters(state, +1);
    const bool quiet = m_helperMode != 0 || m_resyncPending != 0;
    if (old == kInit && state >= kTwoWay && m_helperMode == 0) {
        m_engine->PostSelfEvent(EOSPFInterfaceStateMachine::kIE10_ValidNeighborChange, 0);
    }
    if (old >= kTwoWay && state == kDown) {
        m_engine->PostSelfEvent(EOSPFInterfaceStateMachine::kIE10_ValidNeighborChange, 0);
        m_engine->PostSelfEvent(EOSPFLSDBInterface::kNeighborDown, 0);
    }
    if (old == kFull && state != kFull && !quiet) {
        if (m_ism != nullptr && m_ism->GetState() == EOSPFInterfaceStateMachine::kDR) {
            m_engine->PostSelfEvent(EOSPFLSDBInterface::kBuildNetworkLSA, 0);
        }
        m_engine->PostSelfEvent(EOSPFLSDBInterface::kFloodMarkedLSAs, 0);
        m_engine->IncrementStat(EOSPFStateMachine::kStatFullNeighbors, -1);
        m_engine->AddToCounter(EOSPFStateMachine::kFullNeighbors, -1);
        m_engine->IncrementStat(EOSPFStateMachine::kStatSessionFlaps, 1);
        m_engine->AddToCounter(EOSPFStateMachine::kSessionFlaps, 1);
    }
    if (state == kFull && old != kFull && !quiet) {
        m_engine->IncrementStat(EOSPFStateMachine::kStatFullNeighbors, 1);
        m_engine->AddToCounter(EOSPFStateMachine::kFullNeighbors, 1);
    }
    m_state = state;
    switch (state) {
    case kDown:
        EnterDown();
        break;
    case kInit:
        m_resyncInProgress = 0;
        break;
    case kTwoWay:
        ClearLists();
        CancelTimers();
        m_resyncInProgress = 0;
        break;
    case kExStart:
        EnterExStart();
        break;
    case kExchange:
        EnterExchange();
        break;
    case kLoading:
        CancelTimer(m_dbdTimer);
        SendRequests();
        break;
    case kFull:
        EnterFull();
        break;
    default:
        break;
    }
}

void EOSPFNeighborStateMachine::EnterDown()
{
    ReleaseBfd();
    ClearLists();
    CancelTimers();
    m_resyncPending = m_oobCapable = m_resyncInProgress = m_helperMode = 0;
    m_gracePeriod = 0;
    m_restartReason = 0;
}

void EOSPFNeighborStateMachine::EnterFull()
{
    CancelTimer(m_dbdTimer);
    CancelTimer(m_requestTimer);
    if (m_resyncInProgress == 0 && m_helperMode == 0) {
        if (m_ism != nullptr && m_ism->GetState() == EOSPFInterfaceStateMachine::kDR) {
            m_engine->PostSelfEvent(EOSPFLSDBInterface::kBuildNetworkLSA, 0);
        }
        m_engine->PostSelfEvent(EOSPFLSDBInterface::kFloodMarkedLSAs, 0);
    }
    m_resyncInProgress = 0;
    m_resyncPending = 0;
}

void EOSPFNeighborStateMachine::ClearLists()
{
    m_summary.clear();
    m_pendingRequests.clear();
    m_outstandingRequests.clear();
    m_retransmission.clear();
    m_maxAgeCopies.clear();
}

void EOSPFNeighborStateMachine::CancelTimer(EEventIsValidObject*& handle)
{
    if (m_engine != nullptr) {
        m_engine->CancelTimer(handle);
    }
    handle = nullptr;
}

void EOSPFNeighborStateMachine::CancelTimers()
{
    CancelTimer(m_dbdTimer);
    CancelTimer(m_requestTimer);
    CancelTimer(m_updateTimer);
    CancelTimer(m_resyncTimer);
    CancelTimer(m_graceTimer);
}

void EOSPFNeighborStateMachine::ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms)
{
    if (m_engine == nullptr) {
        return;
    }
    m_engine->CancelTimer(handle);
    m_engine->ScheduleTimer(handle, id, ms, new TimerData(m_index), EOSPFInterfaceStateMachine::kTimerPriority);
}

void EOSPFNeighborStateMachine::OnOneWayReceived()
{
    if (m_state > kInit) {
        ClearLists();
        SetState(kInit);
    }
}

void EOSPFNeighborStateMachine::OnTwoWayReceived()
{
    SetState(ShouldBeAdjacent() ? kExStart : kTwoWay);
}

void EOSPFNeighborStateMachine::OnAdjacencyOK()
{
    if (m_state == kTwoWay) {
        if (ShouldBeAdjacent()) {
            SetState(kExStart);
        }
    } else if (m_state >= kExStart && !ShouldBeAdjacent()) {
        SetState(kTwoWay);
    }
    if (m_resyncPending) {
        m_resyncPending = 0;
        CancelTimer(m_resyncTimer);
        PostSelf(k1WayReceived);
        Trace(7, ", DR\\BDR changed, generating 1-way received event\n");
        CountHelperFailure();
    }
    if (m_helperMode) {
        m_helperMode = 0;
        CancelTimer(m_graceTimer);
        Trace(7, ", DR\\BDR changed, Coming out of Helper mode\n");
        CountHelperFailure();
    }
}

void EOSPFNeighborStateMachine::OnExchangeDone()
{
    CancelTimer(m_dbdTimer);
    // Requests not yet sent count as well: Loading sends them.
    SetState(m_outstandingRequests.empty() && m_pendingRequests.empty() ? kFull : kLoading);
}

void EOSPFNeighborStateMachine::OnHelloReceived()
{
    if (m_engine != nullptr) {
        m_lastHelloTime = m_engine->GetElapsedMilliseconds();
    }
    if (m_database == nullptr) {
        Trace(7, " Interface Not Found for Neighbor-StateMachine\n");
    }
    RegisterBfd();
    if (m_state == kDown) {
        SetState(kInit);
    }
}

void EOSPFNeighborStateMachine::OnKillNeighbor()
{
    if (m_helperMode == 0) {
        SetState(kDown);
    }
}

void EOSPFNeighborStateMachine::CountHelperFailure()
{
    if (m_engine == nullptr) {
        return;
    }
    m_engine->AddToCounter(EOSPFStateMachine::kHelperModeFailed, 1);
    if (m_state != kFull) {
        m_engine->IncrementStat(EOSPFStateMachine::kStatFullNeighbors, -1);
        m_engine->AddToCounter(EOSPFStateMachine::kFullNeighbors, -1);
        m_engine->IncrementStat(EOSPFStateMachine::kStatSessionFlaps, 1);
        m_engine->AddToCounter(EOSPFStateMachine::kSessionFlaps, 1);
    }
}

bool EOSPFNeighborStateMachine::ShouldBeAdjacent() const
{
    if (m_database == nullptr) {
        return false;
    }
    const int32_t type = m_database->GetNetworkType();
    if (type == ELSInterface::kNetworkPointToPoint || type == 3) {
        return true;
    }
    // RFC 2328 10.4: on a broadcast network only with the DR and the BDR.
    const EmProto_EIPAddress own = m_database->GetInterfaceAddress();
    const EmProto_EIPAddress& dr = m_database->drAddress;
    const EmProto_EIPAddress& bdr = m_database->bdrAddress;
    auto set = [](const EmProto_EIPAddress& a) { return !a.IsUnset(); };
    return (set(dr) && (own == dr || m_address == dr)) || (set(bdr) && (own == bdr || m_address == bdr));
}

bool EOSPFNeighborStateMachine::IsInactive() const
{
    if (m_engine == nullptr || m_database == nullptr || m_helperMode != 0) {
        return false;
    }
    const uint32_t silent = m_engine->GetElapsedMilliseconds() - m_lastHelloTime;
    return silent > m_database->GetDeadInterval() * 1000u;
}

bool EOSPFNeighborStateMachine::IsListedInHello(const EOSPFHello& hello) const
{
    const uint32_t own = m_database != nullptr ? m_database->GetRouterId() : 0;
    for (int i = 0; i < hello.GetNeighbourCount(); ++i) {
        uint32_t id = 0;
        if (hello.GetNeighbour(i, id) && id == own) {
            return true;
        }
    }
    return false;
}

bool EOSPFNeighborStateMachine::InitFromHello(const EOSPFPacketRef& packet)
{
    const EOSPFHello* hello = packet.IsEmpty() ? nullptr : packet.GetHello();
    bool result = false;
    if (hello != nullptr) {
        m_priority = hello->GetPriority();
        m_routerId = hello->GetRouterId();
        m_address = packet.GetSource();
        m_designatedRouter = hello->GetDesignatedRouter();
        m_backupDesignatedRouter = hello->GetBackupDesignatedRouter();
        m_declaresDR = hello->GetDesignatedRouter() == m_address ? 1 : 0;
        m_declaresBDR = hello->GetBackupDesignatedRouter() == m_address ? 1 : 0;
        SetState(kInit);
        ProcessHello(packet);
        result = true;
    }
    if (m_engine != nullptr) {
        m_lastHelloTime = m_engine->GetElapsedMilliseconds();
    }
    return result;
}

void EOSPFNeighborStateMachine::ProcessHello(const EOSPFPacketRef& packet)
{
    const EOSPFHello* hello = packet.IsEmpty() ? nullptr : packet.GetHello();
    if (m_engine == nullptr || hello == nullptr) {
        return;
    }
    TraceEvent(kHelloReceived);
    OnHelloReceived();
    if (ProcessLls(packet)) {
        return;
    }
    if ((hello->GetOptions() & EOSPFInterfaceStateMachine::kOptionN) != 0) {
        Trace(8, "Neighbor is NSSA capable: Received Hello with N-Bit set\n");
    }
    m_routerId = hello->GetRouterId();
    if (IsListedInHello(*hello)) {
        if (m_state == kInit) {
            TraceEvent(k2WayReceived);
            OnTwoWayReceived();
        }
        if (m_helperMode == 0) {
            m_designatedRouter = hello->GetDesignatedRouter();
            m_backupDesignatedRouter = hello->GetBackupDesignatedRouter();
            const uint8_t dr = hello->GetDesignatedRouter() == m_address ? 1 : 0;
            const uint8_t bdr = hello->GetBackupDesignatedRouter() == m_address ? 1 : 0;
            const int32_t priority = hello->GetPriority();
            const bool changed = dr != m_declaresDR || bdr != m_declaresBDR || priority != m_priority;
            m_declaresDR = dr;
            m_declaresBDR = bdr;
            m_priority = priority;
            if (changed) {
                m_engine->PostSelfEvent(EOSPFInterfaceStateMachine::kIE10_ValidNeighborChange,
                                        static_cast<uint32_t>(m_index));
            }
        }
    } else if (m_state >= kTwoWay && m_helperMode == 0) {
        Trace(6, "Posting One way hello received\n");
        PostSelf(k1WayReceived);
    }
    m_engine->AddToCounter(EOSPFStateMachine::kHellosRx, 1);
}

bool EOSPFNeighborStateMachine::ProcessTimerEvent(EStateMachineEvent& event)
{
    switch (event.GetValue()) {
    case kDbdTimer:
        m_dbdTimer = nullptr;
        // RFC 2328 10.8: the master retransmits until answered.
        if (m_master && (m_state == kExStart || m_state == kExchange)) {
            ResendDBD();
        }
        break;
    case kRequestTimer:
        m_requestTimer = nullptr;
        RetransmitRequests();
        break;
    case kUpdateTimer:
        m_updateTimer = nullptr;
        RetransmitUpdates();
        break;
    case kResyncTimer:
        m_resyncTimer = nullptr;
        m_resyncPending = 0;
        Trace(6, "ResyncTimeoutTimerExpired: generating 1WayReceived\n");
        PostSelf(k1WayReceived);
        if (m_engine != nullptr) {
            m_engine->AddToCounter(EOSPFStateMachine::kHelperModeFailed, 1);
        }
        break;
    case kGraceTimer:
        m_graceTimer = nullptr;
        Trace(6, "kGracePeriodTimeoutTimer Expired: Breaking out from Helper Mode\n");
        // Helper mode ends before the database hears of the change, which
        // would otherwise end it (and count the failure) a second time.
        m_helperMode = 0;
        m_gracePeriod = 0;
        m_restartReason = 0;
        if (m_database != nullptr) {
            m_database->ReoriginateRouterLSA();
            m_database->OnLSDBChanged(true);
        }
        if (m_engine != nullptr) {
            m_engine->AddToCounter(EOSPFStateMachine::kHelperModeFailed, 1);
        }
        break;
    default:
        break;
    }
    return true;
}

void EOSPFNeighborStateMachine::Shutdown()
{
    CancelTimers();
    ReleaseBfd();
    if (m_state > kDown) {
        SetState(kDown);
    }
    if (m_engine != nullptr) {
        UpdateStateCounters(kDown, -1);
    }
}

void EOSPFNeighborStateMachine::OnBfdLinkDown()
{
    if (m_state > kDown) {
        SetState(kDown);
    }
}

void EOSPFNeighborStateMachine::RegisterBfd()
{
    const EOSPFInterface* config = m_database != nullptr ? m_database->GetInterface() : nullptr;
    if (m_engine == nullptr || config == nullptr || !config->IsRegisteredWithBFD() || m_bfdRegistered) {
        return;
    }
    Trace(7, "Requesting NSM for BFD-Service\n");
    // Registered only once the request went out, so that a later hello
    // tries again while the handler has no NSM client.
    if (m_engine->RequestBfdSession(m_address, true) == 0) {
        m_bfdRegistered = 1;
    }
}

void EOSPFNeighborStateMachine::ReleaseBfd()
{
    if (!m_bfdRegistered) {
        return;
    }
    Trace(7, "Requesting NSM to Stop BFD-Service\n");
    if (m_engine != nullptr) {
        m_engine->RequestBfdSession(m_address, false);
    }
    m_bfdRegistered = 0;
}

bool EOSPFNeighborStateMachine::AcceptCryptoSequence(uint32_t sequence)
{
    if (m_cryptoSeen && sequence < m_cryptoSequence) {
        return false;
    }
    m_cryptoSeen = true;
    m_cryptoSequence = sequence;
    return true;
}
