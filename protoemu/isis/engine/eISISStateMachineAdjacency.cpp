// The engine's adjacencies (ISO 10589 8.4.2, 8.4.5): what an accepted hello
// changes (the neighbour record, its addresses and hold timer, the IPv6
// multi-topology support of the device under test (RFC 5120), the DCE
// topologies, the MTU and the restart signalling (RFC 5306)), the election
// of the LAN's designated IS with its pseudonode, and the point-to-point
// three-way handshake (RFC 5303).
#include <algorithm>
#include <sstream>

#include "eISISEngineShared.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eIsisCircuitDatabase.h"
#include "ePort.h"
#include "ePortable.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// RFC 5120 7.5: IPv6 unicast; the MT ID is the low 12 bits.
constexpr uint16_t kAdjIpv6Topology = 2;
constexpr uint16_t kAdjTopologyMask = 0x0FFF;
// The restart and start machines' event of an acknowledgement, and of a
// point-to-point hello without the restart CLV (RFC 5306 3.3).
constexpr int kAdjRxRestartAck = 1;
constexpr int kAdjRxWithoutRestartTlv = 3;
// A CSNP follows a new three-way adjacency within this many ms.
constexpr unsigned kAdjCsnpSoonMs = 1000;

std::vector<uint16_t> HelloTopologies(const EISISBaseHello& hello, bool& present)
{
    std::vector<uint16_t> ids;
    present = false;
    for (const EISISClvMultiTopology* topologies : hello.FindAll<EISISClvMultiTopology>()) {
        present = true;
        for (unsigned i = 0; i < topologies->GetCount(); ++i) {
            ids.push_back(static_cast<uint16_t>(topologies->GetTopologyId(i) & kAdjTopologyMask));
        }
    }
    return ids;
}

bool Lists(const std::vector<uint16_t>& ids, uint16_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const char* ThreeWayStateText(int state)
{
    switch (state) {
    case EISISClvP2PThreeWayAdj::kUp: return "UP] \n";
    case EISISClvP2PThreeWayAdj::kInitializing: return "INITIALIZING] \n";
    default: return "DOWN] \n";
    }
}

}  // namespace

// --- an accepted hello -------------------------------------------------------------------

void EISISStateMachine::ProcessAcceptedHello(const EISISBaseHello& hello, const ThreeWayReport& threeWay)
{
    const bool p2p = networkType == kNetworkPointToPoint;
    const int mode = GetEmulationMode();
    if (lsdb != nullptr && !lsdb->FirstHelloTaken()) {
        lsdb->FirstHelloTaken() = true;
        if (const auto* v4 = receivedClvs.Find<EISISClvIpInterfaceAddress>(hello)) {
            v4->GetAddress(0, lsdb->FirstNeighbourIpv4Address());
        }
        if (const auto* v6 = receivedClvs.Find<EISISClvIpv6InterfaceAddress>(hello)) {
            v6->GetAddress(0, lsdb->FirstNeighbourIpv6Address());
        }
    }
    if (lsdb != nullptr && lsdb->MultiTopologyEnabled()) DetectIpv6MultiTopology(hello);
    UpdateDceTopologies(hello);
    const bool fromDis = hello.GetSourceId() == disSystemId;
    if ((p2p || fromDis) && interfaceConfig.IsAutoAdjustProtocols()) {
        if (const auto* protocols = receivedClvs.Find<EISISClvProtocolSupported>(hello)) AdoptProtocolsSupported(protocols);
    }

    const EIsisRouterId snpa = hello.GetSourceMACAddress();
    uint32_t priority = 0;
    EIsisPseudonodeId helloLan;
    if (!p2p) {
        priority = hello.GetPriority();
        helloLan = hello.GetLanId();
    }
    if (grEnabled && mode == EISISServer::kModeTrill && helloLan != lanId) {
        const auto* restart = receivedClvs.Find<EISISClvRestart>(hello);
        if (restart != nullptr && restart->IsRestartRequest()) {
            if (IsTraceOn(EISISTraceLevel::kPdu)) {
                TraceText(EISISTraceLevel::kPdu, " RRbit set, Ignore Hello LANID:" + helloLan.ToHexString() +
                                                     " Current LANID:" + lanId.ToHexString() + "\n");
            }
            helloLan = lanId;
        }
    }

    bool electionChanged = false;
    EISISNeighbor* neighbour = nullptr;
    auto known = FindNeighbour(snpa);
    if (known != neighbours.end()) {
        neighbour = known->get();
        RecordNeighbourAddresses(hello, snpa);
        RegisterNeighbourBfd(*neighbour);
        if (!interfaceConfig.IsOverrideHoldTime()) neighbour->SetHoldingTime(hello.GetHoldingTime());
        if (!p2p) electionChanged = UpdateKnownNeighbour(*neighbour, hello, helloLan, priority);
    } else {
        neighbour = new EISISNeighbor(this);
        const uint32_t holding = interfaceConfig.IsOverrideHoldTime()
                                     ? static_cast<uint32_t>(interfaceConfig.GetNeighborHoldTime())
                                     : hello.GetHoldingTime();
        neighbour->SetNeighbor(hello.GetSourceId(), snpa, holding, p2p ? 0 : priority);
        RecordNeighbourAddresses(hello, snpa);
        EmProto_EIPAddress ipv6;
        if (lsdb != nullptr && lsdb->AdjSidFFlagOverride()) {
            adjSidFFlag = lsdb->AdjSidFFlagValue() ? 1 : 0;
        } else {
            adjSidFFlag = GetNeighbourIPv6Address(snpa, ipv6) ? 1 : 0;
        }
        if (!p2p) neighbour->SetLanId(helloLan);
        AddNeighbour(neighbour);
        electionChanged = RunDisElection(true);
    }

    if (threeWay.takesPart) RunThreeWayHandshake(*neighbour, threeWay.state);

    // Auto-adjust (ISO 10589 8.4.1): a padded hello of the DIS or of the
    // point-to-point neighbour shows the PDU size the link carries, never
    // more than the own interface takes.
    const uint32_t length = hello.GetPduLengthField();
    if (hello.IsPaddingSeen() && interfaceConfig.IsAutoAdjustMtu() && length != maxPduSize && (p2p || fromDis)) {
        const uint32_t adjusted = std::min(length, interfaceMaxPduSize);
        if (adjusted != maxPduSize) {
            TraceText(EISISTraceLevel::kPdu, " Auto-adjust: Set mtu to: " + std::to_string(adjusted) + "\n");
            helloStale = true;
            maxPduSize = adjusted;
        }
    }

    bool ackToRestart = false;
    const auto* restart = receivedClvs.Find<EISISClvRestart>(hello);
    if (grEnabled && (grMode == 1 || grMode == 2) && restartStateNumber <= 3) GiveRestartEvents(hello, ackToRestart);

    const uint32_t stateBefore = neighbour->GetState();
    neighbour->ProcessHello(hello, electionChanged);
    if (!p2p && neighbour->GetState() != stateBefore) LanAdjacencyChanged(stateBefore == EISISNeighbor::kStateUp);

    if (RefreshHelperMarks(*neighbour)) RefreshHoldTimer(*neighbour, false);

    // RFC 5306 3.3.1: the helper's remaining time may end T3 earlier.
    if (grEnabled && grMode == 1 && restartStateNumber <= 3 && restart != nullptr && ackToRestart &&
        neighbour->GetState() == EISISNeighbor::kStateUp && lsdb != nullptr) {
        lsdb->UpdateT3(restart->GetRemainingTime());
    }
    helloSender = neighbour;
}

void EISISStateMachine::RecordNeighbourAddresses(const EISISBaseHello& hello, const EIsisRouterId& snpa)
{
    EmProto_EIPAddress address;
    if (const auto* v4 = receivedClvs.Find<EISISClvIpInterfaceAddress>(hello)) {
        if (v4->GetAddress(0, address)) SetNeighbourIPv4Address(snpa, address);
    }
    if (!ipv6Enabled) return;
    if (const auto* v6 = receivedClvs.Find<EISISClvIpv6InterfaceAddress>(hello)) {
        if (v6->GetAddress(0, address)) SetNeighbourIPv6Address(snpa, address);
    }
}

bool EISISStateMachine::UpdateKnownNeighbour(EISISNeighbor& neighbour, const EISISBaseHello& hello,
                                             const EIsisPseudonodeId& helloLan, uint32_t helloPriority)
{
    const EIsisPseudonodeId announced = neighbour.GetLanId();
    const bool isDisRecord = neighbour.GetSystemId() == disSystemId;
    neighbour.SetLanId(helloLan);
    auto reorder = [&] {
        for (auto it = neighbours.begin(); it != neighbours.end(); ++it) {
            if (it->get() != &neighbour) continue;
            EISISNeighbor* record = it->release();
            neighbours.erase(it);
            InsertNeighbourOrdered(record);
            return;
        }
    };
    if (neighbour.GetPriority() != helloPriority) {
        neighbour.SetPriority(helloPriority);
        reorder();
        if (isDisRecord) disPriority = static_cast<int32_t>(helloPriority);
        helloStale = true;
        return RunDisElection(true);
    }
    if (!isDisRecord || announced == helloLan) {
        if (hello.GetSourceId() == neighbour.GetSystemId()) return false;
        // Another system behind the same SNPA takes the record over, and
        // with it the adjacency as it stands: its statistics are the new
        // system's from now on, under its own node.
        neighbour.SetSystemId(hello.GetSourceId());
        HoldNeighbourNode(neighbour);
        if (AdjacencyUp(neighbour)) SetSessionState(neighbour, "Full");
        reorder();
        helloStale = true;
        return RunDisElection(true);
    }
    helloStale = true;
    return RunDisElection(true);
}

void EISISStateMachine::DetectIpv6MultiTopology(const EISISBaseHello& hello)
{
    bool present = false;
    const bool mtListed = Lists(HelloTopologies(hello, present), kAdjIpv6Topology);
    const bool p2p = networkType == kNetworkPointToPoint;
    const bool layer3 = GetEmulationMode() == EISISServer::kModeIsis;
    int32_t& state = lsdb->DutIpv6MtState();
    if (mtListed) {
        if (state == EIsisCircuitDatabase::kIpv6MtNotSupported) {
            TraceText(EISISTraceLevel::kProtocol,
                      "Detected run-time change of IPv6 MT support on DUT from 'not supported' to 'supported'  \n");
            state = EIsisCircuitDatabase::kIpv6MtSupported;
            if (layer3) {
                if (p2p) {
                    lsdb->ReplaceISNeighbor(*this, p2pNeighbourId, p2pNeighbourId, 1);
                } else {
                    lsdb->ReplaceISNeighbor(*this, lanId, hello.GetLanId(), 1);
                }
                helloStale = true;
            }
            return;
        }
        TraceText(EISISTraceLevel::kState, "Neighbor supports MT for IPv6, we shall advertise IPv6 routes in MT\n");
        state = EIsisCircuitDatabase::kIpv6MtSupported;
        return;
    }
    if (state == EIsisCircuitDatabase::kIpv6MtSupported) {
        TraceText(EISISTraceLevel::kProtocol,
                  "Detected run-time change of IPv6 MT support on DUT from 'supported' to 'not supported' \n");
        state = EIsisCircuitDatabase::kIpv6MtNotSupported;
        if (layer3) {
            if (p2p) {
                lsdb->DropISNeighbor(*this, p2pNeighbourId, 1);
            } else if (hello.GetSourceId() == lanId.GetSystemId()) {
                lsdb->DropISNeighbor(*this, lanId, 1);
            }
            helloStale = true;
        }
    } else if (state == EIsisCircuitDatabase::kIpv6MtUnknown) {
        TraceText(EISISTraceLevel::kState,
                  "MT ID 2 not found or neighbor does not support MT ID 2, we shall not advertise IPv6 routes\n");
        state = EIsisCircuitDatabase::kIpv6MtNotSupported;
    }
}

void EISISStateMachine::UpdateDceTopologies(const EISISBaseHello& hello)
{
    if (lsdb == nullptr) return;
    const int mode = GetEmulationMode();
    if (mode != EISISServer::kModeSpb && mode != EISISServer::kModeDce) return;
    const EIsisPseudonodeId sender(hello.GetSourceId(), 0);
    if (mode == EISISServer::kModeSpb) {
        lsdb->AddISNeighbor(*this, sender, 0);
        return;
    }
    if (mode != EISISServer::kModeDce) return;
    lsdb->SetDceNeighbourSystemId(hello.GetSourceId());
    bool present = false;
    std::vector<uint16_t> received = HelloTopologies(hello, present);
    std::vector<uint16_t> common;
    if (!present) {
        received.assign(1, 0);
        common.assign(1, 0);
    } else {
        for (uint16_t id : received) {
            if (Lists(lsdb->TopologyIds(), id) && !Lists(common, id)) common.push_back(id);
        }
    }
    lsdb->ReceivedTopologies() = received;
    lsdb->CommonTopologies() = common;
    auto isVlan = [](uint16_t id) { return id >= 1 && id <= 4095; };
    for (uint16_t id : lsdb->PreviousCommonTopologies()) {
        if (isVlan(id) && !Lists(common, id)) lsdb->RemoveVlanNeighborClv(id);
    }
    for (uint16_t id : common) {
        if (isVlan(id) && !Lists(lsdb->PreviousCommonTopologies(), id)) lsdb->AddISNeighbor(*this, sender, id);
    }
    lsdb->PreviousCommonTopologies() = common;
}

void EISISStateMachine::GiveRestartEvents(const EISISBaseHello& hello, bool& ackToRestart)
{
    const auto* restart = receivedClvs.Find<EISISClvRestart>(hello);
    auto give = [&](int event) {
        if (grMode == 1) {
            RestartEvent(event);
        } else {
            StartEvent(event);
        }
    };
    if (restart != nullptr && restart->HasNeighbor()) {
        if (restart->GetNeighborSystemId() == systemId && restart->IsRestartAck()) {
            restartAckSeen = true;
            TraceText(EISISTraceLevel::kState, " Generating RestartAck event for restarting SM: \n");
            give(kAdjRxRestartAck);
            ackToRestart = grMode == 1;
        }
    } else if (restart != nullptr && restart->IsRestartAck() && rrSent) {
        restartAckSeen = true;
        TraceText(EISISTraceLevel::kState,
                  " NeighborId not seen in Restart Clv: Generating RestartAck event for restarting SM: \n");
        give(kAdjRxRestartAck);
        ackToRestart = grMode == 1;
    } else if (restart == nullptr && networkType == kNetworkPointToPoint) {
        TraceText(EISISTraceLevel::kState,
                  " No Restart Clv seen on Point to Point interface : Generating RxWithoutRestartTlv event\n");
        give(kAdjRxWithoutRestartTlv);
    }
}

bool EISISStateMachine::RefreshHelperMarks(EISISNeighbor& n)
{
    // RFC 5306 3.2.1: a restarting neighbour keeps its adjacency for the
    // time acknowledged to it, whatever its hellos say.
    if (n.neighborRestarting == 0 && n.restartRequestSeen != 0) {
        if (grEnabled) {
            n.neighborRestarting = 1;
            n.restartRequestSeen = 0;
            n.sa = 0;
        }
        return true;
    }
    if (n.neighborRestarting != 0 && n.restartFinished == 0 && n.restartRequestSeen != 0) {
        if (!grEnabled) return true;
        n.restartRequestSeen = 0;
        RefreshHoldTimer(n, true);
        return false;
    }
    if (grEnabled) {
        if (n.restartFinished != 0 && n.neighborRestarting != 0) {
            n.restartFinished = 0;
            n.neighborRestarting = 0;
            n.restartRequestSeen = 0;
            n.ra = 0;
            n.rr = 0;
            n.sa = 0;
            n.restartClvSeen = 0;
            n.restartDeadline = 0;
        } else if (n.neighborRestarting == 0) {
            n.sa = 0;
        }
    }
    return true;
}

void EISISStateMachine::RefreshHoldTimer(EISISNeighbor& n, bool scheduleAtOnce)
{
    const int32_t now = EGetTickCount();
    int32_t expiry = now;
    if (!scheduleAtOnce) {
        TraceText(EISISTraceLevel::kState, " Refreshing hello Hold timer \n");
        n.expiry = now + static_cast<int32_t>(n.GetHoldingTime() * 1000);
        expiry = n.expiry;
    }
    if (neighbourCheckArmed && ETickDiff(expiry, nextNeighbourExpiry) >= 0) return;
    if (IsTraceOn(EISISTraceLevel::kDetail)) {
        std::ostringstream text;
        text << " Scheduling a check for dead neighbors in " << ETickDiff(expiry, now)
             << " ticks (killing previous timer for " << ETickDiff(nextNeighbourExpiry, now) << " ticks)\n";
        TraceText(EISISTraceLevel::kDetail, text.str());
    }
    ScheduleNeighbourCheck(expiry);
}

// --- the designated IS (ISO 10589 8.4.5) ---------------------------------------------------

void EISISStateMachine::LanAdjacencyChanged(bool wentDown)
{
    helloStale = true;
    // ISO 10589 8.4.5: an adjacency that goes down re-runs the election at
    // once, and the DIS's pseudonode lists the LAN's up adjacencies at once
    // (the election refreshes it), not at the next hello.
    if (wentDown) {
        RunDisElection(false);
    } else if (isDis && lsdb != nullptr) {
        lsdb->RefreshPseudonodeNeighbors(*this);
    }
}

bool EISISStateMachine::RunDisElection(bool checkOnly)
{
    if (networkType == kNetworkPointToPoint) return false;
    if (neighbours.empty() || neighbours.front() == nullptr) {
        if (!checkOnly) {
            ResetDisToSelf();
            disElected = false;
        }
        return false;
    }
    const EISISNeighbor& head = *neighbours.front();
    const int32_t own = GetOwnPriority();
    const auto priority = static_cast<int32_t>(head.GetPriority());
    const EIsisRouterId key = head.GetKey();
    // The head of the ordered list is the best neighbour, whatever its
    // adjacency state; the higher priority wins, then the higher key.
    const bool headWins = priority > own || (priority == own && !(key < localSnpa));
    if (headWins) {
        const bool replaces = priority > disPriority || (priority == disPriority && disSnpa < key) ||
                              (priority == disPriority && key == disSnpa && head.GetLanId() != lanId);
        if (!replaces) {
            if (!checkOnly) disElected = true;
            return false;
        }
        if (checkOnly) return true;
        if (isDis) ResignDis();
        if (SetLanId(head.GetLanId())) {
            TraceText(EISISTraceLevel::kState, "DIS is selected as: " + lanId.ToHexString() + "\n");
        }
        UpdateDis(head.GetSystemId(), key, priority);
        disElected = true;
        return true;
    }
    if (isDis) {
        if (checkOnly) return false;
        if (lsdb != nullptr) lsdb->RefreshPseudonodeNeighbors(*this);
        disElected = true;
        return false;
    }
    if (checkOnly) return true;
    BecomeDis();
    disElected = true;
    return true;
}

int32_t EISISStateMachine::BecomeDis()
{
    const EIsisPseudonodeId lan(systemId, 1);
    // The LAN's LSPs of the old LAN ID go; the pseudonode is originated
    // under the new one, which is the circuit's by then, so that it is
    // flooded on this circuit from its first version on.
    if (lsdb != nullptr && disElected) lsdb->ResignPseudonode(*this);
    SetLanId(lan);
    if (lsdb != nullptr && GetEmulationMode() != EISISServer::kModeTrill) lsdb->CreatePseudonodeLsp(*this, lan);
    // ISO 10589 7.3.15.3: the DIS sends CSNPs every jittered interval.
    const uint32_t c = csnpInterval;
    StartTimer(csnpTimer, kCsnpTimer, static_cast<int>((ERandomRange(c, 0) + 3 * c) >> 2), nullptr, 1);
    UpdateDis(systemId, GetOwnElectionKey(), GetOwnPriority());
    isDis = true;
    return GetOwnPriority();
}

void EISISStateMachine::ResignDis()
{
    if (lsdb != nullptr) lsdb->ResignPseudonode(*this);
    CancelTimer(csnpTimer);
    isDis = false;
}

int32_t EISISStateMachine::ResetDisToSelf()
{
    if (isDis && lsdb != nullptr) lsdb->RemovePseudonodeLsp();
    UpdateDis(systemId, GetOwnElectionKey(), GetOwnPriority());
    isDis = false;
    return GetOwnPriority();
}

void EISISStateMachine::RefreshPseudonode()
{
    if (lsdb != nullptr) lsdb->RefreshPseudonodeNeighbors(*this);
}

void EISISStateMachine::ReplaceLanNeighbour(const EIsisPseudonodeId& from, const EIsisPseudonodeId& to)
{
    if (lsdb == nullptr) return;
    switch (GetEmulationMode()) {
    case EISISServer::kModeIsis:
        lsdb->ReplaceISNeighbor(*this, from, to, 0);
        if (lsdb->DutIpv6MtState() == EIsisCircuitDatabase::kIpv6MtSupported) {
            lsdb->ReplaceISNeighbor(*this, from, to, 1);
        }
        break;
    case EISISServer::kModeDce:
    case EISISServer::kModeSpb:
        for (uint16_t topology : std::vector<uint16_t>(lsdb->CommonTopologies())) {
            lsdb->ReplaceISNeighbor(*this, from, to, topology);
        }
        break;
    default:
        // TRILL: the pseudonode bypass of the designated RBridge is the
        // TRILL hellos' to keep (RFC 6327 2.2).
        lsdb->ReplaceISNeighbor(*this, from, to, 0);
        break;
    }
}

bool EISISStateMachine::SetLanId(const EIsisPseudonodeId& id)
{
    if (id == lanId) return false;
    helloStale = true;
    ReplaceLanNeighbour(lanId, id);
    lanId = id;
    return true;
}

bool EISISStateMachine::SetPointToPointNeighbourId(const EIsisPseudonodeId& id)
{
    if (id == p2pNeighbourId) return false;
    helloStale = true;
    ReplaceLanNeighbour(p2pNeighbourId, id);
    p2pNeighbourId = id;
    return true;
}

// --- the three-way handshake (RFC 5303) ------------------------------------------------------

bool EISISStateMachine::EvaluateThreeWay(const EISISBaseHello& hello, ThreeWayReport& out)
{
    // The sender's id for the lines, made only for a line that is written.
    auto source = [&] { return hello.GetSourceId().ToHexString(); };
    const auto* received = receivedClvs.Find<EISISClvP2PThreeWayAdj>(hello);
    if (threeWayClv == nullptr) {
        threeWayInUse = false;
        if (!IsTraceOn(EISISTraceLevel::kState)) return true;
        TraceText(EISISTraceLevel::kState, " [Three-way Handshake NOT supported][Reason: Either 3-way Handshake is "
                                           "disabled under ISIS-L3 IF and/or Network type is broadcast] \n");
        if (received != nullptr) {
            TraceText(EISISTraceLevel::kState, " [IGNORED][Three-way state of the Neighbor " + source() + " is " +
                                                   ThreeWayStateText(received->GetState()));
        } else {
            TraceText(EISISTraceLevel::kState, " [Neighbor " + source() + " does not support three-way Handshake] \n");
        }
        return true;
    }
    if (received == nullptr) {
        threeWayInUse = false;
        if (IsTraceOn(EISISTraceLevel::kState)) {
            TraceText(EISISTraceLevel::kState, " [Neighbor " + source() + " does not support three-way Handshake] \n");
        }
        return true;
    }
    const char* refusal = nullptr;
    if (received->HasLocalCircuitId()) {
        if (!threeWayClv->HasNeighbor()) {
            // The neighbour learned: advertised from now on (RFC 5303 3.2).
            threeWayClv->SetNeighborSystemId(hello.GetSourceId());
            threeWayClv->SetNeighborCircuitId(received->GetLocalCircuitId());
            threeWayClv->SetNeighborPresent(true);
            neighbourExtendedCircuitId = received->GetLocalCircuitId();
            if (lsdb != nullptr) lsdb->AddPointToPointNeighbor(hello.GetSourceId(), neighbourExtendedCircuitId);
        } else if (received->GetLocalCircuitId() != neighbourExtendedCircuitId) {
            refusal = " for neighbor extended circuit Id is not matching in received PPP 3-way handshake CLV\n";
        }
        if (refusal == nullptr && received->HasNeighbor()) {
            if (hello.GetSourceId() != threeWayClv->GetNeighborSystemId()) {
                refusal = " for we already have a neighbour, but the recieved hello, is not from that neighbour\n";
            } else if (received->GetNeighborSystemId() != systemId ||
                       received->GetNeighborCircuitId() != threeWayClv->GetLocalCircuitId()) {
                refusal = " for neighbor info is not matching in received PPP 3-way handshake CLV\n";
            }
        }
    }
    if (refusal != nullptr) {
        if (IsTraceOn(EISISTraceLevel::kPdu)) {
            TraceText(EISISTraceLevel::kPdu, " Rejected Hello(" + WriteHelloKind(hello) + ") From " + source() + refusal);
        }
        CountIsisStatPair(linkStats, kLinkHellosRejected, kLinkHellosReceived);
        return false;
    }
    threeWayInUse = true;
    out.takesPart = true;
    out.state = received->GetState();
    return true;
}

int EISISStateMachine::RunThreeWayHandshake(EISISNeighbor& neighbour, int reported)
{
    if (threeWayClv == nullptr) return -1;
    if (reported != EISISClvP2PThreeWayAdj::kUp && reported != EISISClvP2PThreeWayAdj::kInitializing &&
        reported != EISISClvP2PThreeWayAdj::kDown) {
        return -1;
    }
    const int old = threeWayState;
    ApplyThreeWay(&neighbour, static_cast<ThreeWayEvent>(reported));
    if (threeWayState != old) helloStale = true;
    return threeWayState;
}

namespace {

using SM = EISISStateMachine;
using EStateTable::In;
using EStateTable::kUnchanged;
static_assert(SM::kThreeWayUp == EISISClvP2PThreeWayAdj::kUp &&
              SM::kThreeWayInitializing == EISISClvP2PThreeWayAdj::kInitializing &&
              SM::kThreeWayDown == EISISClvP2PThreeWayAdj::kDown);
static_assert(int{SM::kThreeWayReportsUp} == int{SM::kThreeWayUp} &&
              int{SM::kThreeWayReportsInitializing} == int{SM::kThreeWayInitializing} &&
              int{SM::kThreeWayReportsDown} == int{SM::kThreeWayDown});

// What a row does besides its move: its trace, the Init counters, and the
// counting of an adjacency that comes up or falls back.
enum ThreeWayMove : uint8_t { kThreeWayNothing, kThreeWayComesUp, kThreeWayFallsBack };
struct ThreeWayEffect {
    int traceLevel;
    const char* trace;  // null: none
    int initDelta;
    ThreeWayMove move;
};
enum ThreeWayAction : uint8_t {
    kTwRemainUpOnUp,
    kTwRemainUpOnInit,
    kTwUpToInit,
    kTwInitToUpOnUp,
    kTwInitToUpOnInit,
    kTwRemainInit,
    kTwRemainDown,
    kTwDownToUp,
    kTwDownToInit,
    kTwRestartingStart,
    kTwStop,
};
constexpr ThreeWayEffect kThreeWayEffects[] = {
    {8, "3-way state: (Remained up on receipt of up from neighbor)\n", 0, kThreeWayNothing},
    {6, "3-way state: (Remained up on receipt of init from neighbor)\n", 0, kThreeWayNothing},
    {6, "3-way state: (up -> init on receipt of down from neighbor)\n", 0, kThreeWayFallsBack},
    {6, "3-way state: (init -> up on receipt of up from neighbor)\n", -1, kThreeWayComesUp},
    {6, "3-way state: (init -> up on receipt of init from neighbor)\n", -1, kThreeWayComesUp},
    {6, "3-way state: (Remained in init state on receipt of down from neighbor)\n", 0, kThreeWayNothing},
    {7, "3-way state: (Remained down on receipt of up from neighbor)\n", 0, kThreeWayNothing},
    {6, "3-way state: (down -> up on receipt of init from neighbor)\n", 0, kThreeWayComesUp},
    {6, "3-way state: (down -> init on receipt of down from neighbor)\n", 1, kThreeWayNothing},
    {0, nullptr, 1, kThreeWayNothing},
    {0, nullptr, 0, kThreeWayNothing},
};
static_assert(sizeof kThreeWayEffects / sizeof kThreeWayEffects[0] == kTwStop + 1);

constexpr EStateTable::StateSet kAnyThreeWayState = EStateTable::Between(SM::kThreeWayUp, SM::kThreeWayDown);

// RFC 5303 3.2, own state by the state the neighbour reports.
constexpr EStateTable::Row kThreeWayRows[] = {
    // state(s)                    event                             action                 next
    {In(SM::kThreeWayUp),           SM::kThreeWayReportsUp,           0, 0, kTwRemainUpOnUp,   kUnchanged},
    {In(SM::kThreeWayUp),           SM::kThreeWayReportsInitializing, 0, 0, kTwRemainUpOnInit, kUnchanged},
    {In(SM::kThreeWayUp),           SM::kThreeWayReportsDown,         0, 0, kTwUpToInit,       SM::kThreeWayInitializing},
    {In(SM::kThreeWayInitializing), SM::kThreeWayReportsUp,           0, 0, kTwInitToUpOnUp,   SM::kThreeWayUp},
    {In(SM::kThreeWayInitializing), SM::kThreeWayReportsInitializing, 0, 0, kTwInitToUpOnInit, SM::kThreeWayUp},
    {In(SM::kThreeWayInitializing), SM::kThreeWayReportsDown,         0, 0, kTwRemainInit,     kUnchanged},
    // The neighbour must first hear this router.
    {In(SM::kThreeWayDown),         SM::kThreeWayReportsUp,           0, 0, kTwRemainDown,     kUnchanged},
    {In(SM::kThreeWayDown),         SM::kThreeWayReportsInitializing, 0, 0, kTwDownToUp,       SM::kThreeWayUp},
    {In(SM::kThreeWayDown),         SM::kThreeWayReportsDown,         0, 0, kTwDownToInit,     SM::kThreeWayInitializing},
    {kAnyThreeWayState,             SM::kThreeWayRestartingStart,     0, 0, kTwRestartingStart, SM::kThreeWayInitializing},
    {kAnyThreeWayState,             SM::kThreeWayStopped,             0, 0, kTwStop,           SM::kThreeWayDown},
};

constexpr const char* kThreeWayStateNames[] = {"Up", "Initializing", "Down"};
constexpr const char* kThreeWayEventNames[] = {"reports Up", "reports Initializing", "reports Down",
                                               "restarting start", "stopped"};
static_assert(sizeof kThreeWayStateNames / sizeof kThreeWayStateNames[0] == SM::kThreeWayStateCount);
static_assert(sizeof kThreeWayEventNames / sizeof kThreeWayEventNames[0] == SM::kThreeWayEventCount);

constexpr EStateTable::Table<SM::ThreeWayState, SM::ThreeWayEvent> kThreeWay{kThreeWayRows, kThreeWayStateNames,
                                                                             kThreeWayEventNames};

}  // namespace

const EStateTable::Table<EISISStateMachine::ThreeWayState, EISISStateMachine::ThreeWayEvent>&
EISISStateMachine::ThreeWayTable()
{
    return kThreeWay;
}

void EISISStateMachine::ApplyThreeWay(EISISNeighbor* neighbour, ThreeWayEvent event)
{
    const auto step = kThreeWay.Apply(threeWayState, event);
    if (threeWayClv != nullptr) threeWayClv->SetState(static_cast<uint8_t>(threeWayState.Get()));
    if (step.row == nullptr) return;
    const ThreeWayEffect& effect = kThreeWayEffects[step.Action()];
    if (effect.trace != nullptr) TraceText(effect.traceLevel, effect.trace);
    if (effect.initDelta != 0) AddInitCount(effect.initDelta);
    if (neighbour != nullptr && effect.move == kThreeWayComesUp) CountThreeWayUp(*neighbour);
    if (neighbour != nullptr && effect.move == kThreeWayFallsBack) CountThreeWayFallBack(*neighbour);
}

void EISISStateMachine::AddInitCount(int delta)
{
    AddNodeCount(level == 1 ? "ISIS L1 Init Count" : "ISIS L2 Init Count", delta);
    AddToStatistic(level == 1 ? EISISInterfaceStat::kL1InitCount : EISISInterfaceStat::kL2InitCount, delta);
}

void EISISStateMachine::CountThreeWayUp(EISISNeighbor& neighbour)
{
    namespace S = EISISInterfaceStat;
    const bool one = level == 1;
    SetLinkState(true);
    SetSessionState(neighbour, "Full");
    AddNodeCount(one ? "ISIS L1 Full Count" : "ISIS L2 Full Count", 1);
    AddToStatistic(one ? S::kL1FullCount : S::kL2FullCount, 1);
    AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, 1);
    AddPortNodeCount(one ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, 1);
    if (HasStatisticsNode()) {
        AddToStatistic(one ? S::kL1SessionsUp : S::kL2SessionsUp, 1);
        AddToStatistic(one ? S::kFullL1Neighbors : S::kFullL2Neighbors, 1);
    }
    AddToIsisStatList(protocolStats, one ? kL1SessionUp : kL2SessionUp, 1);
    AddToIsisStatList(protocolStats, one ? kL1Neighbors : kL2Neighbors, 1);
    ScheduleCsnpSoon();
}

void EISISStateMachine::CountThreeWayFallBack(EISISNeighbor& neighbour)
{
    namespace S = EISISInterfaceStat;
    const bool one = level == 1;
    SetSessionState(neighbour, "Init");
    AddNodeCount(one ? "ISIS L1 Full Count" : "ISIS L2 Full Count", -1);
    AddToStatistic(one ? S::kL1FullCount : S::kL2FullCount, -1);
    AddInitCount(1);
    AddPortNodeCount(one ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, -1);
    AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionFlaps : IsisPortStatsNode::kL2SessionFlaps, 1);
    AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, -1);
    if (HasStatisticsNode()) {
        AddToStatistic(one ? S::kFullL1Neighbors : S::kFullL2Neighbors, -1);
        AddToStatistic(one ? S::kL1SessionFlaps : S::kL2SessionFlaps, 1);
        AddToStatistic(one ? S::kL1SessionsUp : S::kL2SessionsUp, -1);
    }
    AddToIsisStatList(protocolStats, one ? kL1SessionFlaps : kL2SessionFlaps, 1);
    AddToIsisStatList(protocolStats, one ? kL1SessionUp : kL2SessionUp, -1);
    AddToIsisStatList(protocolStats, one ? kL1Neighbors : kL2Neighbors, -1);
}

void EISISStateMachine::ScheduleCsnpSoon()
{
    StartTimer(csnpOnceTimer, kCsnpOnceTimer, static_cast<int>(ERandomRange(kAdjCsnpSoonMs, 0)), nullptr, 1);
}
