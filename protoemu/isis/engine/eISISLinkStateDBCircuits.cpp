// The engines of the database: the one file of the database that reaches
// into an engine. The other parts ask through EIsisCircuits.
#include "eIsisCircuits.h"

#include <algorithm>
#include <sstream>

#include "eEventDataISIS.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eISISLinkStateDB.h"
#include "eISISStateMachine.h"
#include "eISISTRILLOAMChannel.h"

// The engine goes into the list before it starts, so that whatever Start or OnStarted looks up in
// stateMachines already finds it. The report is published last, when the new circuit has had the
// chance to gain its first state; published earlier, it would show the circuit as it was before
// the start.
void EIsisCircuits::ListCircuit(const boost::shared_ptr<EISISStateMachine>& circuit, int stat, int32_t pending)
{
    circuit->listed = true;
    stateMachines.push_back(circuit);
    circuit->Start();
    circuit->OnStarted();
    circuit->AddToStatistic(stat, pending);
    PublishCircuitReport();
}

// The first match wins when two engines carry the same local id. An unknown id gives an empty
// pointer, which the caller has to test.
boost::shared_ptr<EISISStateMachine> EIsisCircuits::FindCircuitOfInterface(uint32_t localId) const
{
    for (const auto& circuit : stateMachines) {
        if (circuit->GetInterfaceLocalId() == localId) return circuit;
    }
    return {};
}

// Stops the engine while it is still listed, then drops the list's reference and publishes a
// report without it. An engine that is not in the list is still stopped and its twin answer still
// returned.
bool EIsisCircuits::StopAndRemoveCircuit(const boost::shared_ptr<EISISStateMachine>& circuit)
{
    circuit->Stop();
    // Read before the erase, which may release the last reference to the engine or shift the
    // element that the parameter refers to. For the same reason nothing below the loop touches
    // circuit.
    const bool twin = circuit->HasTwin();
    for (auto it = stateMachines.begin(); it != stateMachines.end(); ++it) {
        if (*it == circuit) {
            stateMachines.erase(it);
            break;
        }
    }
    PublishCircuitReport();
    return twin;
}

// Leaves the list as it is: a stopped engine can still be found by serial or interface until
// ReleaseCircuits clears it.
void EIsisCircuits::StopCircuits()
{
    for (auto& circuit : stateMachines) circuit->Stop();
}

void EIsisCircuits::ReleaseCircuits()
{
    // Another holder of the shared pointer can keep an engine alive past the clear below, so each
    // engine lets go of the database first.
    for (auto& circuit : stateMachines) circuit->ForgetDatabase();
    stateMachines.clear();
    PublishCircuitReport();
}

// Builds a snapshot of the engines and their adjacencies and hands it to the database under the
// LSDB lock. The snapshot does not follow the engines by itself: a change to the list, a neighbour
// or the IPv6 topology state shows once this is called again.
void EIsisCircuits::PublishCircuitReport()
{
    EIsisCircuitReport report;
    report.circuits.reserve(stateMachines.size());
    const auto& trill = db.trillPortData.trillNeighbours;
    for (const auto& circuit : stateMachines) {
        // Each engine gets an entry, also one without neighbours, so a position in report.circuits
        // is the same as the position in stateMachines.
        std::vector<EIsisReportedAdjacency>& adjacencies = report.circuits.emplace_back();
        for (const auto& neighbour : circuit->neighbours) {
            EIsisReportedAdjacency& a = adjacencies.emplace_back();
            a.systemId = neighbour->GetSystemId();
            a.snpa = neighbour->GetSnpa();
            a.priority = neighbour->GetPriority();
            a.expiry = neighbour->expiry;
            const auto known = trill.find(a.systemId);
            // A neighbour that the TRILL table does not know keeps the default trillState of a new
            // entry.
            if (known != trill.end()) a.trillState = known->second.state;
        }
    }
    // Once the engines are released their records wait to be dropped, and
    // name none of them any more.
    for (const CircuitNeighborRecord* record : db.circuits) {
        const EISISStateMachine* circuit = record != nullptr ? CircuitOf(*record) : nullptr;
        if (circuit == nullptr) continue;
        // Each hit overwrites the one before. If the records of two circuits both lead to a
        // neighbour, the report names the neighbour of the later record.
        if (const EISISNeighbor* first = FirstNeighbour(*circuit)) report.srgbNeighbour = first->GetSystemId();
    }
    report.ipv6MtState = db.dutIpv6MtState;
    // The comparison uses the private copy m_published, so an unchanged report costs no lock.
    if (report.SameAs(m_published)) return;
    // The copy has to come before the move below, which takes the contents out of report.
    m_published = report;
    db.LockLsdb();
    db.circuitReport = std::move(report);
    db.UnlockLsdb();
}

void EIsisCircuits::UnregisterCircuitListeners()
{
    for (auto& circuit : stateMachines) circuit->UnregisterListener();
}

// Gives the PDU to the first running engine on the interface and reports whether one took it. A
// stopped engine with the same local id is passed over, so a later one in the list can still
// receive the PDU.
bool EIsisCircuits::DeliverPdu(uint32_t interfaceId, const EEventDataISIS& payload)
{
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        // The reference keeps the engine while it handles the PDU.
        boost::shared_ptr<EISISStateMachine> circuit = stateMachines[i];
        if (circuit->GetInterfaceLocalId() == interfaceId && circuit->running) {
            circuit->ReceivePacket(payload);
            return true;
        }
    }
    return false;
}

const EEventDataISIS* EIsisCircuits::AsReceivedFrame(const EEventData& data)
{
    return EISISStateMachine::AsReceivedFrame(data);
}

// Records name their engine by serial number and not by pointer, so a record may outlive its
// engine: a serial that is no longer listed gives null, as does 0, which stands for no engine. The
// pointer returned is borrowed from the list and is good only while the engine is kept there or
// held elsewhere.
EISISStateMachine* EIsisCircuits::CircuitOf(const CircuitNeighborRecord& record) const
{
    if (record.circuit == 0) return nullptr;
    for (const auto& circuit : stateMachines) {
        if (circuit->GetSerial() == record.circuit) return circuit.get();
    }
    return nullptr;
}

void EIsisCircuits::NameCircuit(CircuitNeighborRecord& record, const EISISStateMachine& circuit)
{
    record.circuit = circuit.GetSerial();
}

bool EIsisCircuits::NamesCircuit(const CircuitNeighborRecord& record, const EISISStateMachine& circuit)
{
    return record.circuit == circuit.GetSerial();
}

// A timer carries the serial of its engine. If the engine has left the list by the time the timer
// fires, no serial matches and the event is reported as undelivered.
bool EIsisCircuits::DeliverCircuitTimer(uintptr_t serial, EStateMachineEvent& event)
{
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        // The local reference keeps the engine alive through OnTimer even if handling the event
        // takes it out of the list.
        boost::shared_ptr<EISISStateMachine> circuit = stateMachines[i];
        if (circuit->GetSerial() == serial) {
            circuit->OnTimer(event);
            return true;
        }
    }
    return false;
}

// The index is not checked here, so the caller must pass one below the number of listed engines.
void EIsisCircuits::InterfaceUpOnCircuit(std::size_t index, const std::string& name, uint32_t mtu, int32_t ifIndex,
                                         int32_t hardwareType, const EmProto_EIPMaskedAddress& address)
{
    boost::shared_ptr<EISISStateMachine> circuit = stateMachines[index];
    circuit->OnInterfaceUp(name, mtu, ifIndex, hardwareType, address);
}

// The first engine that runs under the database's own system id and has a TRILL data channel sends
// the ping. Without such an engine the call does nothing and reports nothing.
void EIsisCircuits::StartTrillPingOnCircuit(const EISISTRILLOAMPing& ping, const EmProto_EComponentId& router,
                                            const EmProto_eHal::EmProto_EClientID& client)
{
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        boost::shared_ptr<EISISStateMachine> circuit = stateMachines[i];
        if (circuit->systemId == db.ownSystemId && circuit->trillDataChannel != nullptr) {
            circuit->trillDataChannel->StartPing(ping, router, client);
            return;
        }
    }
}

// Takes down at most one adjacency on each circuit, the one FindAdjacencyByAddress returns for the
// peer.
void EIsisCircuits::AdjacenciesDownTo(const EmProto_EIPAddress& peer)
{
    // The index is compared with the current size on each pass and the engine is held by its own
    // reference, so the walk stays within the list if AdjacencyDown changes it.
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        boost::shared_ptr<EISISStateMachine> circuit = stateMachines[i];
        if (EISISNeighbor* adjacency = circuit->FindAdjacencyByAddress(peer)) {
            circuit->AdjacencyDown(adjacency, 0);
        }
    }
}

void EIsisCircuits::AddToCircuitStatistics(std::initializer_list<StatisticDelta> deltas)
{
    for (auto& circuit : stateMachines) {
        for (const StatisticDelta& d : deltas) circuit->AddToStatistic(d.stat, d.delta);
    }
}

void EIsisCircuits::MarkCircuitHellosStale()
{
    for (auto& circuit : stateMachines) {
        if (circuit) circuit->MarkHelloStale();
    }
}

// Answers for the first engine alone, and false when there is none. StopCircuitHellos gives each
// listed engine the same value, but an engine listed later starts with its own.
bool EIsisCircuits::FirstCircuitHellosStopped() const
{
    return !stateMachines.empty() && stateMachines.front()->suppressHellos;
}

void EIsisCircuits::StopCircuitHellos(bool stop, int traceLevel)
{
    // The loop runs over a copy of the list, so a change to stateMachines made while hellos are
    // cancelled or resumed neither breaks the iteration nor frees an engine in use.
    for (auto& circuit : std::vector<boost::shared_ptr<EISISStateMachine>>(stateMachines)) {
        // An engine already in the wanted state is left alone, so a repeated request neither logs
        // again nor restarts a running hello.
        if (circuit->suppressHellos == stop) continue;
        if (db.IsLogLevelEnabled(traceLevel)) {
            std::ostringstream text;
            text << (stop ? "Stopping" : "Resuming") << " hello for router " << db.ownSystemId.ToHexString() << "\n";
            db.Log(traceLevel, text);
        }
        // Set before the timer calls, so that the engine already reads as stopped or resumed when
        // CancelHelloTimer or ResumeHello runs.
        circuit->suppressHellos = stop;
        if (stop) {
            circuit->CancelHelloTimer();
        } else {
            circuit->ResumeHello();
        }
    }
}

// The pointers are borrowed from the list. A caller that keeps them, as RebuildOwnLsps does, must
// not let an engine be removed in the meantime.
std::vector<EISISStateMachine*> EIsisCircuits::DisCircuits() const
{
    std::vector<EISISStateMachine*> found;
    for (const auto& circuit : stateMachines) {
        if (circuit->isDis) found.push_back(circuit.get());
    }
    return found;
}

// With no engine listed the caller's own value comes back, which lets AcknowledgeRequest keep its
// default.
bool EIsisCircuits::LastCircuitHasTwin(bool otherwise) const
{
    return stateMachines.empty() ? otherwise : stateMachines.back()->HasTwin();
}

// The whole LAN id has to match, pseudonode number included, so circuits on other LANs of the same
// system do not get the flag.
void EIsisCircuits::SetSrmOnCircuitsOfLan(const EIsisPseudonodeId& lan, EIsisLSP& lsp, bool isMgroup)
{
    for (auto& circuit : stateMachines) {
        if (circuit != nullptr && circuit->lanId == lan) {
            db.ChangeFlag(*circuit, EISISLinkStateDB::kSetSrm, lsp, isMgroup);
        }
    }
}

// Null has two causes, no listed engine or an engine without services, and callers treat them
// alike.
EISISNSMMessageHandler* EIsisCircuits::FirstCircuitNsm() const
{
    EISISHandlerServices* services = stateMachines.empty() ? nullptr : stateMachines.front()->GetServices();
    return services != nullptr ? services->GetNSMMessageHandler() : nullptr;
}

uint32_t EIsisCircuits::FirstCircuitIfIndex() const
{
    return stateMachines.empty() ? 0 : static_cast<uint32_t>(stateMachines.front()->ifIndex);
}

// Sends the item id, interface index and name of the first circuit. Without an engine or a message
// handler it returns quietly.
void EIsisCircuits::SendSrUpdateOnFirstCircuit() const
{
    if (stateMachines.empty()) return;
    const EISISStateMachine& circuit = *stateMachines.front();
    EISISNSMMessageHandler* nsm = FirstCircuitNsm();
    if (nsm == nullptr) return;
    nsm->SendSRUpdateMsg(circuit.GetItemId(), static_cast<uint32_t>(circuit.ifIndex), circuit.GetItemName(),
                         EISISNSMMessageHandler::kSrUpdate);
}

// --- one engine ---------------------------------------------------------------------------

bool EIsisCircuitQueries::CircuitIsDis(const EISISStateMachine& circuit) { return circuit.isDis; }

const EIsisPseudonodeId& EIsisCircuitQueries::CircuitLanId(const EISISStateMachine& circuit) { return circuit.lanId; }

bool EIsisCircuitQueries::CircuitIsPointToPoint(const EISISStateMachine* circuit)
{
    return circuit != nullptr && circuit->IsPointToPoint();
}

uint32_t EIsisCircuitQueries::CircuitMetric(const EISISStateMachine& circuit) { return circuit.GetCircuitMetric(); }

bool EIsisCircuitQueries::CircuitTeEnabled(const EISISStateMachine& circuit) { return circuit.teEnabled; }

uint32_t EIsisCircuitQueries::CircuitAdjSidFFlag(const EISISStateMachine& circuit) { return circuit.adjSidFFlag; }

const EISISInterface& EIsisCircuitQueries::CircuitSettings(const EISISStateMachine& circuit)
{
    return circuit.interfaceConfig;
}

const EmProto_EIPv4AddressItem& EIsisCircuitQueries::CircuitIpv4(const EISISStateMachine& circuit)
{
    return circuit.interfaceItem.GetIPv4Item();
}

// Goes from system id to neighbour and from the neighbour's SNPA to its address. For an unknown
// neighbour the second lookup is not made and out stays as the caller left it.
bool EIsisCircuitQueries::NeighbourIpv4Address(const EISISStateMachine& circuit, const EIsisRouterId& systemId,
                                         EmProto_EIPAddress& out)
{
    const EISISNeighbor* neighbour = circuit.FindNeighbourBySystemId(systemId);
    return neighbour != nullptr && circuit.GetNeighbourIPv4Address(neighbour->GetSnpa(), out);
}

bool EIsisCircuitQueries::NeighbourIpv6Address(const EISISStateMachine& circuit, const EIsisRouterId& systemId,
                                         EmProto_EIPAddress& out)
{
    const EISISNeighbor* neighbour = circuit.FindNeighbourBySystemId(systemId);
    return neighbour != nullptr && circuit.GetNeighbourIPv6Address(neighbour->GetSnpa(), out);
}

const EISISNeighbor* EIsisCircuitQueries::FirstNeighbour(const EISISStateMachine& circuit)
{
    EISISStateMachine::NeighbourList::const_iterator at;
    return circuit.GetFirstNeighbour(at);
}

// The iterator is the cursor of the walk: GetFirstNeighbour sets it, GetNextNeighbour moves it on,
// and null ends it. The engine keeps ownership of the neighbours collected here.
std::vector<const EISISNeighbor*> EIsisCircuitQueries::Neighbours(const EISISStateMachine& circuit)
{
    std::vector<const EISISNeighbor*> all;
    EISISStateMachine::NeighbourList::const_iterator at;
    for (const EISISNeighbor* n = circuit.GetFirstNeighbour(at); n != nullptr; n = circuit.GetNextNeighbour(at)) {
        all.push_back(n);
    }
    return all;
}

// Returns copies of the ids, so the result stays usable when the neighbour list changes
// afterwards.
std::vector<EIsisRouterId> EIsisCircuitQueries::UpNeighbourSystemIds(const EISISStateMachine& circuit)
{
    std::vector<EIsisRouterId> up;
    for (const auto& neighbour : circuit.neighbours) {
        if (neighbour->GetState() == EISISNeighbor::kStateUp) up.push_back(neighbour->GetSystemId());
    }
    return up;
}

void EIsisCircuitQueries::GiveRestartEvent(EISISStateMachine& circuit, int event) { circuit.RestartEvent(event); }

void EIsisCircuitQueries::GiveStartEvent(EISISStateMachine& circuit, int event) { circuit.StartEvent(event); }

void EIsisCircuitQueries::RestartRouterOnCircuit(EISISStateMachine& circuit) { circuit.RestartRouter(); }

bool EIsisCircuitQueries::CircuitT1Stopped(const EISISStateMachine& circuit) { return circuit.IsT1Stopped(); }

// Every flag change of the database reaches the circuit here.
void EISISLinkStateDB::ChangeFlag(EISISStateMachine& engine, FloodFlag flag, EIsisLSP& lsp, bool isMgroup)
{
    switch (flag) {
    case kSetSrm: engine.SetSRM(lsp, isMgroup); break;
    case kClearSrm: engine.ClearSRM(lsp, isMgroup); break;
    case kSetSsn: engine.SetSSN(lsp, isMgroup); break;
    case kClearSsn: engine.ClearSSN(lsp, isMgroup); break;
    // Sets the same SRM flag as kSetSrm, but passes true as the third argument to tell the engine
    // that it is an answer.
    case kAnswerSrm: engine.SetSRM(lsp, isMgroup, true); break;
    }
}
