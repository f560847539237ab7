// CircuitNeighborRecord: one adjacency as the router's LSPs advertise it.
#pragma once

#include <cstdint>

#include "eIsisLspId.h"

struct EIsisClvHandle;

// Owned by the circuit table that holds it, which is sorted by neighbour id.
struct CircuitNeighborRecord {
    EIsisPseudonodeId neighborId;
    // The circuit's engine by its serial (EISISStateMachine::GetSerial),
    // which no engine made later takes. The record does not hold the
    // engine and may outlive it (the database releases its engines before
    // its records): EIsisCircuits::CircuitOf gives the engine while the
    // database still lists it, and none after. 0 names no engine.
    uintptr_t circuit = 0;
    EIsisClvHandle* clvHandle = nullptr;  // the neighbour CLV carrying the entry
    uint32_t adjacencyValue = 0;          // copied from the engine for the adjacency SID
    // The SRLG CLV (RFC 5307 1.3) of a point-to-point adjacency; replaced
    // with every rebuild of the neighbour CLV, withdrawn with the record.
    EIsisClvHandle* srlgHandle = nullptr;
};
