// EIsisCircuitQueries: what a part of one level's database or the handler
// asks of one engine that it holds (a neighbour record's circuit, the
// circuit a PDU came in on): its role on its LAN, its settings and
// addresses, its neighbours, and the restart events it is given. The
// circuits part (eIsisCircuits.h) is made of it; the engine's own header
// stays with the circuits part.
//
// Threads: those of the engine's database.
#pragma once

#include <cstdint>
#include <vector>

#include "eIsisLspId.h"

class EISISInterface;
class EISISNeighbor;
class EISISStateMachine;
class EmProto_EIPAddress;
class EmProto_EIPv4AddressItem;

class EIsisCircuitQueries {
public:
    static bool CircuitIsDis(const EISISStateMachine& circuit);
    static const EIsisPseudonodeId& CircuitLanId(const EISISStateMachine& circuit);
    // A point-to-point circuit (false for none).
    static bool CircuitIsPointToPoint(const EISISStateMachine* circuit);
    static uint32_t CircuitMetric(const EISISStateMachine& circuit);
    static bool CircuitTeEnabled(const EISISStateMachine& circuit);
    static uint32_t CircuitAdjSidFFlag(const EISISStateMachine& circuit);
    // The interface settings the circuit runs with.
    static const EISISInterface& CircuitSettings(const EISISStateMachine& circuit);
    // The circuit's own IPv4 interface address.
    static const EmProto_EIPv4AddressItem& CircuitIpv4(const EISISStateMachine& circuit);
    // The IPv4 (IPv6) address the neighbour of that system id has on the
    // circuit; false when there is no such neighbour or it gave none.
    static bool NeighbourIpv4Address(const EISISStateMachine& circuit, const EIsisRouterId& systemId,
                                     EmProto_EIPAddress& out);
    static bool NeighbourIpv6Address(const EISISStateMachine& circuit, const EIsisRouterId& systemId,
                                     EmProto_EIPAddress& out);
    // The neighbour at the head of the circuit's list, or none.
    static const EISISNeighbor* FirstNeighbour(const EISISStateMachine& circuit);
    // Every neighbour of the circuit, in the order of its list.
    static std::vector<const EISISNeighbor*> Neighbours(const EISISStateMachine& circuit);
    // The system ids of the circuit's neighbours whose adjacency is up.
    static std::vector<EIsisRouterId> UpNeighbourSystemIds(const EISISStateMachine& circuit);
    // The restart (RFC 5306 restarting) or start event for the circuit's
    // restart machine.
    static void GiveRestartEvent(EISISStateMachine& circuit, int event);
    static void GiveStartEvent(EISISStateMachine& circuit, int event);
    // The router restarts on the fly on the circuit (RFC 5306).
    static void RestartRouterOnCircuit(EISISStateMachine& circuit);
    // The circuit's restart handshake is over (its T1 stopped).
    static bool CircuitT1Stopped(const EISISStateMachine& circuit);

protected:
    EIsisCircuitQueries() = default;
    ~EIsisCircuitQueries() = default;
};
