#include "eOSPFNeighborStateMachine.h"

#include <sstream>

#include "eEventIsValidObject.h"
#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFRouterId.h"
#include "eOSPFStateMachine.h"
#include "ePortable.h"

namespace {

using EOSPFEngineWords::Dotted;

using NSM = EOSPFNeighborStateMachine;
using EStateTable::Between;
using EStateTable::In;
using EStateTable::kUnchanged;

constexpr EStateTable::StateSet kAnyNeighborState = Between(NSM::kDown, NSM::kFull);
constexpr EStateTable::StateSet kInitOrGreater = Between(NSM::kInit, NSM::kFull);
constexpr EStateTable::StateSet kTwoWayOrGreater = Between(NSM::kTwoWay, NSM::kFull);
constexpr EStateTable::StateSet kExStartOrGreater = Between(NSM::kExStart, NSM::kFull);
constexpr EStateTable::StateSet kExchangeOrGreater = Between(NSM::kExchange, NSM::kFull);

// RFC 2328 10.3, row by row in its order; a row whose new state "depends
// upon action routine" is one row per outcome.
constexpr EStateTable::Row kNeighborTable[] = {
    // state(s)                  event                    when                 unless               action                     next
    {In(NSM::kDown),             NSM::kStart,             NSM::kNbma,          0,                   NSM::kPollNbma,            NSM::kAttempt},
    {In(NSM::kDown) | In(NSM::kAttempt),
                                 NSM::kHelloReceived,     0,                   0,                   NSM::kRestartInactivity,   NSM::kInit},
    {kInitOrGreater,             NSM::kHelloReceived,     0,                   0,                   NSM::kRestartInactivity,   kUnchanged},
    {In(NSM::kInit),             NSM::k2WayReceived,      NSM::kAdjacent,      0,                   NSM::kNoAction,            NSM::kExStart},
    {In(NSM::kInit),             NSM::k2WayReceived,      0,                   NSM::kAdjacent,      NSM::kNoAction,            NSM::kTwoWay},
    {In(NSM::kExStart),          NSM::kNegotiationDone,   0,                   0,                   NSM::kNoAction,            NSM::kExchange},
    {In(NSM::kExchange),         NSM::kExchangeDone,      NSM::kRequestsPending, 0,                 NSM::kNoAction,            NSM::kLoading},
    {In(NSM::kExchange),         NSM::kExchangeDone,      0,                   NSM::kRequestsPending, NSM::kNoAction,          NSM::kFull},
    {In(NSM::kLoading),          NSM::kLoadingDone,       0,                   NSM::kRequestsPending, NSM::kNoAction,          NSM::kFull},
    {In(NSM::kTwoWay),           NSM::kAdjacencyOK,       NSM::kAdjacent,      0,                   NSM::kEndResyncAndHelping, NSM::kExStart},
    {In(NSM::kTwoWay),           NSM::kAdjacencyOK,       0,                   NSM::kAdjacent,      NSM::kEndResyncAndHelping, kUnchanged},
    {kExStartOrGreater,          NSM::kAdjacencyOK,       NSM::kAdjacent,      0,                   NSM::kEndResyncAndHelping, kUnchanged},
    {kExStartOrGreater,          NSM::kAdjacencyOK,       0,                   NSM::kAdjacent,      NSM::kEndResyncAndHelping, NSM::kTwoWay},
    {kExchangeOrGreater,         NSM::kSeqNumberMismatch, 0,                   0,                   NSM::kNoAction,            NSM::kExStart},
    {kExchangeOrGreater,         NSM::kBadLSRequest,      0,                   0,                   NSM::kNoAction,            NSM::kExStart},
    {kAnyNeighborState,          NSM::kKillNeighbor,      0,                   0,                   NSM::kNoAction,            NSM::kDown},
    {kAnyNeighborState,          NSM::kLinkDown,          0,                   0,                   NSM::kNoAction,            NSM::kDown},
    // A helper keeps the restarting neighbour's adjacency through its
    // silence (RFC 3623 section 3).
    {kAnyNeighborState,          NSM::kInactivityTimer,   NSM::kHelping,       0,                   NSM::kNoAction,            kUnchanged},
    {kAnyNeighborState,          NSM::kInactivityTimer,   0,                   NSM::kHelping,       NSM::kNoAction,            NSM::kDown},
    {kTwoWayOrGreater,           NSM::k1WayReceived,      0,                   0,                   NSM::kClearLists,          NSM::kInit},
    {kTwoWayOrGreater,           NSM::k2WayReceived,      0,                   0,                   NSM::kNoAction,            kUnchanged},
    {In(NSM::kInit),             NSM::k1WayReceived,      0,                   0,                   NSM::kNoAction,            kUnchanged},
    // RFC 4811: a Full neighbour's initial Database Description with the R
    // bit starts the exchange again while the adjacency stays up.
    {In(NSM::kFull),             NSM::kOOBResync,         0,                   0,                   NSM::kNoAction,            NSM::kExStart},
};

constexpr const char* kNeighborStateNames[NSM::kStateCount] = {"Down",     "Attempt",  "Init",    "2-Way",
                                                               "ExStart",  "Exchange", "Loading", "Full"};
constexpr const char* kNeighborEventNames[NSM::kEventCount] = {
    "HelloReceived",     "Start",          "2-WayReceived",   "NegotiationDone", "ExchangeDone",
    "BadLSReq",          "LoadingDone",    "AdjOK?",          "SeqNumberMismatch", "1-WayReceived",
    "KillNbr",           "InactivityTimer", "LLDown",         "OOBResync"};
constexpr const char* kNeighborActionNames[NSM::kActionCount] = {"none", "restart inactivity", "clear lists",
                                                                 "end resync and helping", "poll NBMA neighbor"};

constexpr NSM::Machine kNeighborMachine{kNeighborTable, kNeighborStateNames, kNeighborEventNames, NSM::kHelloReceived};

}  // namespace

const NSM::Machine& EOSPFNeighborStateMachine::Table()
{
    return kNeighborMachine;
}

const char* EOSPFNeighborStateMachine::StateName(int32_t state)
{
    const char* name = kNeighborMachine.StateName(state);
    return name != nullptr ? name : "Unknown";
}

const char* EOSPFNeighborStateMachine::EventName(uint16_t event)
{
    return kNeighborMachine.EventName(event);
}

const char* EOSPFNeighborStateMachine::ActionName(Action action)
{
    return action < kActionCount ? kNeighborActionNames[action] : "?";
}

EOSPFNeighborStateMachine::EOSPFNeighborStateMachine(EOSPFStateMachine* engine, EOSPFLSDBInterface* database,
                                                     int32_t index, EOSPFInterfaceStateMachine* ism)
    : m_index(index), m_engine(engine), m_database(database), m_ism(ism)
{
}

EOSPFNeighborStateMachine::EOSPFNeighborStateMachine(int32_t priority, uint32_t routerId,
                                                     const EmProto_EIPAddress& address, bool declaresDR,
                                                     bool declaresBDR)
    : m_routerId(routerId), m_address(address), m_priority(priority), m_declaresDR(declaresDR ? 1 : 0),
      m_declaresBDR(declaresBDR ? 1 : 0)
{
}

EOSPFNeighborStateMachine::~EOSPFNeighborStateMachine() = default;

const char* EOSPFNeighborStateMachine::GetStatisticsText(int32_t state)
{
    // Attempt is never entered and has no text of its own.
    static constexpr const char* kTexts[kStateCount] = {"Down",     "",         "Init",    "2-way",
                                                                "ExStart",  "Exchange", "Loading", "Full"};
    return state >= 0 && state < kStateCount && state != kAttempt ? kTexts[state] : nullptr;
}

bool EOSPFNeighborStateMachine::IsTraceEnabled(int level) const
{
    return m_engine != nullptr && m_engine->IsTraceEnabled(level);
}

std::string EOSPFNeighborStateMachine::TracePrefix() const
{
    return TracePrefix(m_state);
}

std::string EOSPFNeighborStateMachine::TracePrefix(int32_t state) const
{
    if (m_database == nullptr) {
        return std::string();
    }
    return "Interface " + m_database->GetInterfaceAddress().ToString() + ", NbrID " + Dotted(m_routerId) + ", " +
           StateName(state) + ", ";
}

std::string EOSPFNeighborStateMachine::Who() const
{
    const std::string self = "neighbor " + Dotted(m_routerId);
    return m_database == nullptr ? self : "interface " + m_database->GetInterfaceAddress().ToString() + ", " + self;
}

void EOSPFNeighborStateMachine::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_engine->Trace(level, TracePrefix() + text);
    }
}

void EOSPFNeighborStateMachine::TraceEvent(uint16_t code, int32_t state) const
{
    if (IsTraceEnabled(7)) {
        const char* name = EventName(code);
        m_engine->Trace(7, TracePrefix(state) + "Event " + (name != nullptr ? name : "Unknown") + "\n");
    }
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
    if (static_cast<int32_t>(event.GetValue()) == m_index) {
        Apply(code);
    }
    return true;
}

EStateTable::Facts EOSPFNeighborStateMachine::ComputeFacts(EStateTable::Facts wanted) const
{
    EStateTable::Facts facts = 0;
    if ((wanted & kAdjacent) != 0 && ShouldBeAdjacent()) {
        facts |= kAdjacent;
    }
    if (!m_outstandingRequests.empty() || !m_pendingRequests.empty()) {
        facts |= kRequestsPending;
    }
    if (m_helperMode != 0) {
        facts |= kHelping;
    }
    // kNbma never holds: none of the network types this engine runs is
    // NBMA, so a Start has no neighbour to poll (RFC 2328 10.2).
    return facts;
}

void EOSPFNeighborStateMachine::Apply(uint16_t event)
{
    // A candidate of the DR election stands for a router; it runs no machine.
    if (m_engine == nullptr) {
        return;
    }
    const Machine::StepType step =
        kNeighborMachine.Apply(m_state, event, [this](EStateTable::Facts wanted) { return ComputeFacts(wanted); });
    if (step.Unexpected()) {
        if (IsTraceEnabled(7)) {
            m_engine->Trace(7, step.Line(Who()));
        }
        return;
    }
    TraceEvent(event, step.from);
    if (step.Moved()) {
        Entered(step);
    }
    Carry(step.Action());
}

void EOSPFNeighborStateMachine::Carry(Action action)
{
    switch (action) {
    case kRestartInactivity:
        RestartInactivity();
        break;
    case kClearLists:
        ClearLists();
        break;
    case kEndResyncAndHelping:
        EndResyncAndHelping();
        break;
    case kPollNbma:
        if (m_ism != nullptr) {
            m_ism->SendUnicastHello(m_address);
        }
        if (m_engine != nullptr) {
            m_lastHelloTime = m_engine->GetElapsedMilliseconds();
        }
        break;
    case kNoAction:
    case kActionCount:
        break;
    }
}

void EOSPFNeighborStateMachine::UpdateStateCounters(int32_t state, int delta)
{
    if (m_database == nullptr || m_engine == nullptr || state < 0 || state >= kStateCount) {
        return;
    }
    m_engine->AddToCounter(EOSPFStateMachine::kNeighborsDownCount + state, delta);
}

void EOSPFNeighborStateMachine::Entered(const Machine::StepType& step)
{
    const int32_t old = step.from;
    const int32_t state = step.to;
    if (IsTraceEnabled(6)) {
        m_engine->Trace(6, step.Line(Who()));
    }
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

void EOSPFNeighborStateMachine::EndResyncAndHelping()
{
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

void EOSPFNeighborStateMachine::RestartInactivity()
{
    if (m_engine != nullptr) {
        m_lastHelloTime = m_engine->GetElapsedMilliseconds();
    }
    if (m_database == nullptr) {
        Trace(7, " Interface Not Found for Neighbor-StateMachine\n");
    }
    RegisterBfd();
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
        // Down to Init on its HelloReceived.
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
    Apply(kHelloReceived);
    if (ProcessLls(packet)) {
        return;
    }
    if ((hello->GetOptions() & EOSPFInterfaceStateMachine::kOptionN) != 0) {
        Trace(8, "Neighbor is NSSA capable: Received Hello with N-Bit set\n");
    }
    m_routerId = hello->GetRouterId();
    if (IsListedInHello(*hello)) {
        if (m_state == kInit) {
            Apply(k2WayReceived);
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

void EOSPFNeighborStateMachine::Shutdown(Event why)
{
    CancelTimers();
    ReleaseBfd();
    if (m_state > kDown) {
        Apply(why);
    }
    if (m_engine != nullptr) {
        UpdateStateCounters(kDown, -1);
    }
}

void EOSPFNeighborStateMachine::OnBfdLinkDown()
{
    // BFD is the lower-level protocol that finds the neighbour unreachable.
    if (m_state > kDown) {
        Apply(kLinkDown);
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
