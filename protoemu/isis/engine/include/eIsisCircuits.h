// EIsisCircuits: the engines of one level's database, one per interface
// the router runs IS-IS on at that level, and what the rest of the
// database asks of them. It is a part the database is made of: it lists
// the engines, hands them what arrives for them (received PDUs, interface
// notices, their timers), starts, stops and releases them, and answers for
// one engine that another part holds (a neighbour record's circuit, the
// circuit a PDU came in on) what that part needs of it
// (eIsisCircuitQueries.h). No other part of the database reaches into an
// engine.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
// What the host's learned-information reports need of the engines goes to
// them as the circuit report (eIsisCircuitReport.h), under lsdbLock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "eIsisCircuitQueries.h"
#include "eIsisCircuitReport.h"
#include "eIsisLspId.h"

class EEventData;
class EEventDataISIS;
class EISISLinkStateDB;
class EISISNSMMessageHandler;
class EISISStateMachine;
class EIsisLSP;
class EISISTRILLOAMPing;
class EStateMachineEvent;
struct CircuitNeighborRecord;
class EmProto_EComponentId;
class EmProto_EIPAddress;
class EmProto_EIPMaskedAddress;
namespace EmProto_eHal {
class EmProto_EClientID;
}

class EIsisCircuits : public EIsisCircuitQueries {
public:
    explicit EIsisCircuits(EISISLinkStateDB& database) : db(database) {}
    EIsisCircuits(const EIsisCircuits&) = delete;
    EIsisCircuits& operator=(const EIsisCircuits&) = delete;

    // --- the engines of the level --------------------------------------------------
    // An engine is listed (and started) when it is added, its statistic
    // `stat` given what was counted while none was there (`pending`); it is
    // taken off when its interface goes or the database does.
    void ListCircuit(const boost::shared_ptr<EISISStateMachine>& circuit, int stat, int32_t pending);
    // The engine of the interface with that local id, or none.
    boost::shared_ptr<EISISStateMachine> FindCircuitOfInterface(uint32_t localId) const;
    // Stops the engine and takes it off the list; true when it serves the
    // other level as well (its twin).
    bool StopAndRemoveCircuit(const boost::shared_ptr<EISISStateMachine>& circuit);
    void StopCircuits();
    // Every engine cancels its timers and forgets the database; none is
    // listed afterwards.
    void ReleaseCircuits();
    void UnregisterCircuitListeners();
    // Hands the PDU to the running engine of the interface; false when
    // there is none.
    bool DeliverPdu(uint32_t interfaceId, const EEventDataISIS& payload);
    // The payload as a received frame's (the engine's own kind), or null.
    static const EEventDataISIS* AsReceivedFrame(const EEventData& data);
    // Hands the timer to the engine that armed it (its serial); false when
    // that engine is gone.
    bool DeliverCircuitTimer(uintptr_t serial, EStateMachineEvent& event);
    // The interface notice to the engine at `index` of the list.
    void InterfaceUpOnCircuit(std::size_t index, const std::string& name, uint32_t mtu, int32_t ifIndex,
                              int32_t hardwareType, const EmProto_EIPMaskedAddress& address);
    std::size_t CircuitCount() const { return stateMachines.size(); }
    // The engine a neighbour record names while the database lists it;
    // none once it was taken off or released, whatever was made since at
    // its address.
    EISISStateMachine* CircuitOf(const CircuitNeighborRecord& record) const;
    // The record names `circuit` (by its serial) from now on.
    static void NameCircuit(CircuitNeighborRecord& record, const EISISStateMachine& circuit);
    static bool NamesCircuit(const CircuitNeighborRecord& record, const EISISStateMachine& circuit);
    // The adjacency with the peer of that address goes down, on every
    // engine that has one.
    void AdjacenciesDownTo(const EmProto_EIPAddress& peer);
    // Adds each delta to its statistic of every engine, in one pass.
    struct StatisticDelta {
        int stat;
        int32_t delta;
    };
    void AddToCircuitStatistics(std::initializer_list<StatisticDelta> deltas);
    void AddToCircuitStatistics(int stat, int32_t delta) { AddToCircuitStatistics({{stat, delta}}); }
    // A client's TRILL OAM ping run, on the first engine of the router's
    // own system that has a TRILL data channel; nothing without one.
    void StartTrillPingOnCircuit(const EISISTRILLOAMPing& ping, const EmProto_EComponentId& router,
                                 const EmProto_eHal::EmProto_EClientID& client);
    // Every engine sends its next hello with its contents built anew.
    void MarkCircuitHellosStale();
    // Whether the first engine's hellos are stopped (false without one).
    bool FirstCircuitHellosStopped() const;
    // Stops or resumes the hellos of every engine not yet as asked (a
    // resumed one sends one at once); each change is traced at `traceLevel`.
    void StopCircuitHellos(bool stop, int traceLevel);
    // The engines that are DIS of their LAN.
    std::vector<EISISStateMachine*> DisCircuits() const;
    // Whether the last engine of the list serves both levels; `otherwise`
    // without engines.
    bool LastCircuitHasTwin(bool otherwise) const;
    // Flags the LSP for sending on every engine whose LAN it is the
    // pseudonode of.
    void SetSrmOnCircuitsOfLan(const EIsisPseudonodeId& lan, EIsisLSP& lsp, bool isMgroup);

    // The circuit report is taken anew from the engines and the circuit
    // table and, when it changed, handed over under lsdbLock. Called when
    // an event is done and when the circuit tables change; the caller
    // does not hold lsdbLock.
    void PublishCircuitReport();

    // --- what goes to NSM in the first engine's name --------------------------------
    // The first engine's NSM message handler, or none.
    EISISNSMMessageHandler* FirstCircuitNsm() const;
    // The system interface index of the first engine (0 without one).
    uint32_t FirstCircuitIfIndex() const;
    // The segment-routing update naming the first engine's interface.
    void SendSrUpdateOnFirstCircuit() const;

    // The engines, in the order they were added. Public for the handler's
    // reports and the tests.
    std::vector<boost::shared_ptr<EISISStateMachine>> stateMachines;

protected:
    ~EIsisCircuits() = default;

private:
    EISISLinkStateDB& db;
    // The report last handed over; the dispatcher's own copy, compared
    // without the lock.
    EIsisCircuitReport m_published;
};
