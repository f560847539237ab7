// The engine's graceful restart (RFC 5306): the restart machine of a
// restarting router (mode 1), the start machine of a starting router (mode
// 2) and the helper machine every interface runs for its neighbours, each
// one table of rows {states, event, action, next state} searched in order;
// the T1 timer with its Nth expiry, and the complete set of CSNPs.
#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eISISEngineShared.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eIsisCircuitDatabase.h"

namespace isis_graceful_restart {

using Engine = EISISStateMachine;
using StateSet = uint32_t;

constexpr int kUnchanged = -1;

constexpr StateSet In(int state) { return 1u << state; }

// Restarting (Starting), SeenRestartAck and SeenCSNPSet: the restart is
// under way.
constexpr StateSet kUnderWay = In(Engine::kGrRestarting) | In(Engine::kGrSeenRestartAck) | In(Engine::kGrSeenCsnpSet);

using OwnRow = Engine::OwnRow;

// RFC 5306 3.3 for a restarting router; Running ignores every event.
constexpr OwnRow kRestartTable[] = {
    // state(s)                                              event                               action                                 next
    {In(Engine::kGrInit),                                    Engine::kRouterRestarts,            &Engine::RestartOnRouterRestarts,      Engine::kGrRestarting},
    {In(Engine::kGrRestarting),                              Engine::kRestartRxRestartAck,       &Engine::RestartOnRxRestartAck,        Engine::kGrSeenRestartAck},
    {In(Engine::kGrRestarting),                              Engine::kRestartRxCsnpSet,          &Engine::RestartOnRxCsnpSet,           Engine::kGrSeenCsnpSet},
    {In(Engine::kGrRestarting) | In(Engine::kGrSeenCsnpSet), Engine::kRestartRxWithoutRestartTlv, &Engine::RestartOnRxWithoutRestartTlv, kUnchanged},
    {In(Engine::kGrSeenRestartAck),                          Engine::kRestartRxCsnpSet,          &Engine::RestartOnRxCsnpSet,           kUnchanged},
    {In(Engine::kGrSeenCsnpSet),                             Engine::kRestartRxRestartAck,       &Engine::RestartOnRxRestartAck,        kUnchanged},
    {kUnderWay,                                              Engine::kRestartT1Expiry,           &Engine::RestartOnT1Expiry,            kUnchanged},
    {kUnderWay,                                              Engine::kRestartNthT1Expiry,        &Engine::RestartOnNthT1Expiry,         kUnchanged},
    {kUnderWay,                                              Engine::kRestartT2Expiry,           &Engine::RestartOnT2Expiry,            Engine::kGrRunning},
    {kUnderWay,                                              Engine::kRestartT3Expiry,           &Engine::RestartOnT3Expiry,            kUnchanged},
    {kUnderWay,                                              Engine::kRestartLsdbSync,           &Engine::RestartOnLsdbSync,            Engine::kGrRunning},
};

// RFC 5306 3.4 for a starting router.
constexpr OwnRow kStartTable[] = {
    {In(Engine::kGrInit),                                    Engine::kRouterStarts,              &Engine::StartOnRouterStarts,          Engine::kGrRestarting},
    {In(Engine::kGrRestarting),                              Engine::kStartRxRestartAck,         &Engine::StartOnRxRestartAck,          Engine::kGrSeenRestartAck},
    {In(Engine::kGrRestarting),                              Engine::kStartRxCsnpSet,            &Engine::StartOnRxCsnpSet,             Engine::kGrSeenCsnpSet},
    {In(Engine::kGrRestarting) | In(Engine::kGrSeenCsnpSet), Engine::kStartRxWithoutRestartTlv,  &Engine::StartOnRxWithoutRestartTlv,   kUnchanged},
    {In(Engine::kGrSeenRestartAck),                          Engine::kStartRxCsnpSet,            &Engine::StartOnRxCsnpSet,             kUnchanged},
    {In(Engine::kGrSeenCsnpSet),                             Engine::kStartRxRestartAck,         &Engine::StartOnRxRestartAck,          kUnchanged},
    {kUnderWay,                                              Engine::kStartAdjacencyUp,          &Engine::StartOnAdjacencyUp,           kUnchanged},
    {kUnderWay,                                              Engine::kStartT1Expiry,             &Engine::StartOnT1Expiry,              kUnchanged},
    {kUnderWay,                                              Engine::kStartNthT1Expiry,          &Engine::StartOnNthT1Expiry,           kUnchanged},
    {kUnderWay,                                              Engine::kStartT2Expiry,             &Engine::StartOnT2Expiry,              Engine::kGrRunning},
    {kUnderWay,                                              Engine::kStartLsdbSync,             &Engine::StartOnLsdbSync,              Engine::kGrRunning},
};

struct HelperRow {
    StateSet states;
    int event;
    void (Engine::*action)(EISISNeighbor&);  // none: no action
    int next;
};

// RFC 5306 3.2: 0 restart request, 1 restart CLV with RR clear, 2 SA set,
// 3 SA clear.
constexpr StateSet kHelping = In(Engine::kGrRunning) | In(Engine::kGrAdjSuppressed);
constexpr HelperRow kHelperTable[] = {
    {kHelping,                     0, &Engine::HelperOnRestartRequest, kUnchanged},
    {kHelping,                     1, nullptr,                         kUnchanged},
    {In(Engine::kGrRunning),       2, &Engine::HelperOnSaSet,          Engine::kGrAdjSuppressed},
    {In(Engine::kGrAdjSuppressed), 2, &Engine::HelperOnSaSet,          kUnchanged},
    {In(Engine::kGrAdjSuppressed), 3, &Engine::HelperOnSaClear,        Engine::kGrRunning},
};

template <typename Row, std::size_t N>
const Row* Find(const Row (&table)[N], int state, int event)
{
    if (state < 0 || state >= 32) return nullptr;
    for (const Row& row : table) {
        if ((row.states & In(state)) != 0 && row.event == event) return &row;
    }
    return nullptr;
}

constexpr const char* kRestartEventNames[] = {"Router Restarts", "Rx Restart Ack", "Rx CSNP Set",
                                              "Rx Without Restart TLV", "T1 Expiry", "Nth T1 Expiry",
                                              "T2 Expiry", "T3 Expiry", "LSDB Sync"};
constexpr const char* kStartEventNames[] = {"Router Starts", "Rx Restart Ack", "Rx CSNP Set",
                                            "Rx Without Restart TLV", "Adjacency Up", "T1 Expiry",
                                            "Nth T1 Expiry", "T2 Expiry", "LSDB Sync"};
constexpr const char* kRestartStateNames[] = {"Init", "Restarting", "SeenRestartAck", "SeenCSNPSet", "Running"};
constexpr const char* kStartStateNames[] = {"Init", "Starting", "SeenRestartAck", "SeenCSNPSet", "Running"};
constexpr const char* kHelperEventNames[] = {"Rx Request Restart", "Rx Restart CLear", "Rx SA Set", "Rx SA Clear"};
constexpr const char* kHelperStateNames[] = {"Init",    "Restarting",    "SeenRestartAck", "SeenCSNPSet",
                                             "Running", "AdjSuppressed", "StateMax"};
constexpr const char* kHelperEventTraces[] = {"RxRestart Request \n", "Rx Restart Request Clear \n",
                                              "Rx SA set \n", "Rx SA Clear \n"};

template <std::size_t N>
const char* NameOf(const char* const (&names)[N], int number)
{
    return number >= 0 && static_cast<std::size_t>(number) < N ? names[number] : nullptr;
}

// "Event :  <event>    State : <old> <--> <new> \n"; a state without a
// name ends the line where its name would stand.
std::string TransitionLine(const char* prefix, const char* event, const char* from, const char* to)
{
    std::string line = std::string(prefix) + event + "    State : ";
    if (from == nullptr) return line;
    line += std::string(from) + " <--> ";
    if (to == nullptr) return line;
    return line + to + " \n";
}

}  // namespace isis_graceful_restart

using namespace isis_graceful_restart;

// --- dispatch -----------------------------------------------------------------------------

// Both own machines: the row of the current state and the event acts and
// names the next state; the trace shows the move (RFC 5306 3.3, 3.4).
template <std::size_t N, std::size_t E, std::size_t S>
void EISISStateMachine::RunOwnMachine(const OwnRow (&table)[N], int event, const char* const (&events)[E],
                                      const char* const (&states)[S])
{
    if (IsTraceOn(EISISTraceLevel::kState)) {
        TraceText(EISISTraceLevel::kState, "Event For Router ID : " + systemId.ToHexString() +
                                               "   StateMachine Id : " + componentId.ToString() + " \n");
    }
    const int old = restartStateNumber;
    if (event < 0 || static_cast<std::size_t>(event) >= E) return;
    if (const OwnRow* row = Find(table, old, event)) {
        (this->*row->action)();
        if (row->next != kUnchanged) restartStateNumber = row->next;
    }
    if (IsTraceOn(EISISTraceLevel::kState) && old <= 5 && restartStateNumber <= 5) {
        TraceText(EISISTraceLevel::kState, TransitionLine("Event :  ", events[event], NameOf(states, old),
                                                          NameOf(states, restartStateNumber)));
    }
}

void EISISStateMachine::RestartEvent(int event)
{
    if (HasRestartMachine()) RunOwnMachine(kRestartTable, event, kRestartEventNames, kRestartStateNames);
}

void EISISStateMachine::StartEvent(int event)
{
    if (HasStartMachine()) RunOwnMachine(kStartTable, event, kStartEventNames, kStartStateNames);
}

void EISISStateMachine::HelperEvent(int event, EISISNeighbor& neighbour)
{
    if (helperState == nullptr) return;
    if (IsTraceOn(EISISTraceLevel::kState)) {
        TraceText(EISISTraceLevel::kState, "Event For Router ID : " + systemId.ToHexString() +
                                   "   StateMachine Id : " + componentId.ToString() + " \n");
    }
    if (event < 0 || event > 3) {
        TraceText(EISISTraceLevel::kPdu, "Warning: Event not handled in the helper statemachine \n");
        return;
    }
    TraceText(EISISTraceLevel::kPdu, kHelperEventTraces[event]);
    const int old = helperStateNumber;
    if (const HelperRow* row = Find(kHelperTable, old, event)) {
        if (row->action != nullptr) (this->*row->action)(neighbour);
        if (row->next != kUnchanged) helperStateNumber = row->next;
    }
    helperState = helperStateNumber == kGrAdjSuppressed
                      ? static_cast<EISISHelperState*>(EISISHelperState_AdjSuppressed::Instance())
                      : static_cast<EISISHelperState*>(EISISHelperState_Running::Instance());
    if (IsTraceOn(EISISTraceLevel::kState)) {
        TraceText(EISISTraceLevel::kState, TransitionLine("Helper event :  ", kHelperEventNames[event],
                                              NameOf(kHelperStateNames, old),
                                              NameOf(kHelperStateNames, helperStateNumber)));
    }
}

int EISISStateMachine::GetHelperStateNumber() const
{
    // A router in its own restart helps no one until it runs again.
    if ((HasRestartMachine() || HasStartMachine()) && restartStateNumber < kGrRunning) return restartStateNumber;
    return helperStateNumber;
}

// --- T1 -------------------------------------------------------------------------------------

void EISISStateMachine::OnT1Expiry()
{
    if (restartStateNumber <= 0) return;
    ++t1ExpiryCount;
    // RFC 5306 3.3.2: the restart is given up at the third consecutive
    // expiry without acknowledgement.
    const bool nth = static_cast<uint32_t>(t1ExpiryCount) > 2;
    if (grMode == 1) {
        RestartEvent(nth ? kRestartNthT1Expiry : kRestartT1Expiry);
    } else {
        StartEvent(nth ? kStartNthT1Expiry : kStartT1Expiry);
    }
}

void EISISStateMachine::ArmT1() { StartTimer(t1Timer, kT1Timer, kT1Ms, nullptr, 1); }

void EISISStateMachine::StopT1()
{
    CancelTimer(t1Timer);
    t1Stopped = true;
}

void EISISStateMachine::SendFreshHello()
{
    helloStale = true;
    SendHello();
}

void EISISStateMachine::ResumeNormalHellos()
{
    sendRR = false;
    sendSA = false;
    SendFreshHello();
    ArmHelloTimer(1);
}

void EISISStateMachine::EndStartHandshake()
{
    StopT1();
    t1ExpiryCount = 0;
    sendRR = false;
    sendSA = true;
    SendFreshHello();
    ArmHelloTimer(1);
}

// --- the restart machine's actions ----------------------------------------------------------

void EISISStateMachine::RestartOnRouterRestarts()
{
    ArmT1();
    sendRR = true;
}

void EISISStateMachine::RestartOnRxRestartAck()
{
    if (!csnpSetSeen) return;
    StopT1();
    t1ExpiryCount = 0;
}

void EISISStateMachine::RestartOnRxCsnpSet()
{
    if (!restartAckSeen) return;
    StopT1();
    t1ExpiryCount = 0;
}

void EISISStateMachine::RestartOnRxWithoutRestartTlv()
{
    StopT1();
    ResumeNormalHellos();
}

void EISISStateMachine::RestartOnT1Expiry()
{
    SendHello();
    ArmT1();
}

void EISISStateMachine::RestartOnNthT1Expiry()
{
    t1ExpiryCount = 0;
    StopT1();
    ResumeNormalHellos();
}

void EISISStateMachine::RestartOnT2Expiry()
{
    ResumeNormalHellos();
    rrSent = false;
}

void EISISStateMachine::RestartOnT3Expiry() { ResumeNormalHellos(); }

void EISISStateMachine::RestartOnLsdbSync() { RestartOnT2Expiry(); }

// --- the start machine's actions -------------------------------------------------------------

void EISISStateMachine::StartOnRouterStarts()
{
    ArmT1();
    sendRR = false;
    sendSA = true;
}

void EISISStateMachine::StartOnRxRestartAck()
{
    if (csnpSetSeen) EndStartHandshake();
}

void EISISStateMachine::StartOnRxCsnpSet()
{
    if (restartAckSeen) EndStartHandshake();
}

void EISISStateMachine::StartOnRxWithoutRestartTlv() { RestartOnRxWithoutRestartTlv(); }

void EISISStateMachine::StartOnAdjacencyUp()
{
    if (adjacencyUpSeen) return;
    ArmT1();
    adjacencyUpSeen = true;
    sendRR = false;
    sendSA = true;
    SendHello();
    t1ExpiryCount = 0;
    if (lsdb != nullptr) {
        // RFC 5306 3.4: the neighbour learns our LSPs while SA keeps it
        // from routing through us.
        lsdb->SetSharedFlag(1);
        lsdb->FloodZerothLsp();
    }
}

void EISISStateMachine::StartOnT1Expiry()
{
    // The first expiry after the adjacency came up asks for the database
    // as a restarting router would (RR and SA).
    if (adjacencyUpSeen && t1ExpiryCount == 1) {
        sendRR = true;
        sendSA = true;
        helloStale = true;
        rrSent = true;
    }
    SendHello();
    ArmT1();
}

void EISISStateMachine::StartOnNthT1Expiry()
{
    t1ExpiryCount = 0;
    CancelTimer(t1Timer);
    if (!adjacencyUpSeen) {
        // Without an adjacency the circuit would stay silent until T2;
        // its hellos resume so that one can come up.
        ArmHelloTimer(1);
        return;
    }
    EndStartHandshake();
}

void EISISStateMachine::StartOnT2Expiry() { RestartOnT2Expiry(); }

void EISISStateMachine::StartOnLsdbSync() { RestartOnT2Expiry(); }

// --- the CSNP set -----------------------------------------------------------------------------

void EISISStateMachine::CheckCsnpSet(const EIsisLspId& start, const EIsisLspId& end,
                                     const std::vector<SnpEntry>& entries)
{
    if ((restartStateNumber != kGrRestarting && restartStateNumber != kGrSeenRestartAck) || csnpSetSeen) return;
    csnpRanges[start] = end;
    AddExpectedLsps(entries);
    if (!IsCsnpSetComplete()) return;
    csnpSetSeen = true;
    csnpRanges.clear();
    TraceText(EISISTraceLevel::kState, " Generating RxCSNPSet event for restarting SM: \n");
    if (grMode == 1) {
        RestartEvent(kRestartRxCsnpSet);
    } else {
        StartEvent(kStartRxCsnpSet);
    }
}

void EISISStateMachine::AddExpectedLsps(const std::vector<SnpEntry>& entries)
{
    if (lsdb == nullptr) return;
    for (const SnpEntry& entry : entries) {
        if (entry.remainingLifetime != 0) lsdb->AddExpectedLsp(entry.lspId, entry.sequenceNumber, entry.remainingLifetime);
    }
}

bool EISISStateMachine::IsCsnpSetComplete() const
{
    if (csnpRanges.empty()) return false;
    const EIsisLspId lowest;
    const EIsisLspId highest(EIsisRouterId(0xFFFFFFFFu, 0xFFFF), 0xFF, 0xFF);
    bool lowCovered = false;
    bool highCovered = false;
    EIsisLspId previousEnd = lowest;
    for (const auto& [start, end] : csnpRanges) {
        EIsisLspId before = start;
        before.Decrement();
        // A range joins the previous one when it starts at its end or right
        // after it; one that starts further on leaves LSP IDs unannounced.
        if (start != previousEnd && before != previousEnd && previousEnd < start) return false;
        if (start == lowest) lowCovered = true;
        if (end == highest) highCovered = true;
        // A range inside the previous one leaves its end where it was.
        if (previousEnd < end) previousEnd = end;
    }
    return lowCovered && highCovered;
}

// --- the helper's actions ---------------------------------------------------------------------

bool EISISStateMachine::IsRestartingDis(const EISISNeighbor& neighbour) const
{
    if (neighbour.GetSystemId() != disSystemId) return false;
    for (const auto& other : neighbours) {
        if (other == nullptr) continue;
        if (other->restartClvSeen != 0 && other->restartRequestSeen == 0 && other->neighborRestarting == 0) {
            return false;
        }
    }
    return true;
}

void EISISStateMachine::HelperOnRestartRequest(EISISNeighbor& neighbour)
{
    // RFC 5306 3.2.1: the acknowledgement goes in a hello of its own.
    helloStale = true;
    SendHello(&neighbour);
    if (networkType != kNetworkPointToPoint) {
        // On a LAN only a restarting DIS needs the database from us.
        if (!IsRestartingDis(neighbour)) return;
        TraceText(EISISTraceLevel::kState, " DR is restarting and we are acting as a temp DR \n");
    }
    SendCsnps(false);
    if (lsdb != nullptr) lsdb->FloodAllLsps();
}

void EISISStateMachine::HelperOnSaSet(EISISNeighbor& neighbour)
{
    // RFC 5306 3.2.2: the adjacency leaves the own LSP while the neighbour
    // suppresses it.
    EIsisPseudonodeId withdrawn;
    if (networkType == kNetworkPointToPoint) {
        withdrawn = p2pNeighbourId;
    } else {
        if (neighbour.GetSystemId() != disSystemId) return;
        withdrawn = lanId;
    }
    neighbour.suppressedLanId = withdrawn;
    if (withdrawn == EIsisPseudonodeId() || lsdb == nullptr) return;
    if (GetEmulationMode() != EISISServer::kModeIsis) return;
    lsdb->DropISNeighbor(*this, withdrawn, 0);
    if (lsdb->DutIpv6MtState() == EIsisCircuitDatabase::kIpv6MtSupported) lsdb->DropISNeighbor(*this, withdrawn, 1);
}

void EISISStateMachine::HelperOnSaClear(EISISNeighbor& neighbour)
{
    if (networkType != kNetworkPointToPoint && neighbour.GetSystemId() != disSystemId) return;
    const EIsisPseudonodeId restored = neighbour.suppressedLanId;
    if (restored == EIsisPseudonodeId()) return;
    if (lsdb != nullptr && GetEmulationMode() == EISISServer::kModeIsis) {
        lsdb->AddISNeighbor(*this, restored, 0);
        if (lsdb->DutIpv6MtState() == EIsisCircuitDatabase::kIpv6MtSupported) lsdb->AddISNeighbor(*this, restored, 1);
    }
    neighbour.suppressedLanId = EIsisPseudonodeId();
}

// --- the router restarts on the fly -------------------------------------------------------------

void EISISStateMachine::RestartRouter()
{
    helloStale = true;
    if (!HasRestartMachine() && !HasStartMachine()) return;
    // The handshake of an earlier restart is forgotten: T1 runs again and
    // the CSNP set and acknowledgement must be seen anew.
    CancelTimer(t1Timer);
    t1Stopped = false;
    csnpSetSeen = false;
    restartAckSeen = false;
    adjacencyUpSeen = false;
    rrSent = false;
    t1ExpiryCount = 0;
    csnpRanges.clear();
    restartStateNumber = kGrInit;
    if (HasRestartMachine()) {
        RestartEvent(kRouterRestarts);
    } else {
        StartEvent(kRouterStarts);
    }
}

bool EISISStateMachine::IsT1Stopped() const { return t1Stopped; }
