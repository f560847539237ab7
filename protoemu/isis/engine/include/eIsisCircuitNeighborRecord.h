// CircuitNeighborRecord: one adjacency as the router's LSPs advertise it.
#pragma once

#include <cstdint>

#include "eIsisLspId.h"

class EISISStateMachine;
struct EIsisClvHandle;

// Owned by the circuit table that holds it, which is sorted by neighbour id.
struct CircuitNeighborRecord {
    EIsisPseudonodeId neighborId;
    EISISStateMachine* stateMachine = nullptr;  // the circuit's engine; not owned
    EIsisClvHandle* clvHandle = nullptr;        // the neighbour CLV carrying the entry
    uint32_t adjacencyValue = 0;                // copied from the engine for the adjacency SID
    // The SRLG CLV (RFC 5307 1.3) of a point-to-point adjacency; replaced
    // with every rebuild of the neighbour CLV, withdrawn with the record.
    EIsisClvHandle* srlgHandle = nullptr;
};
