// EIsisCircuitReport: what the learned-information reports read of one
// level's engines and their adjacencies. The engines, their neighbour lists
// and the circuit tables are the dispatcher thread's alone (they carry no
// lock); the reports run on the host's thread, so they read this copy,
// which the database takes from the engines under lsdbLock whenever an
// event it delivers is done and whenever its circuit tables change
// (EIsisCircuits::PublishCircuitReport).
#pragma once

#include <cstdint>
#include <vector>

#include "eIsisLspId.h"

// One adjacency of an engine as its neighbour record holds it.
struct EIsisReportedAdjacency {
    EIsisRouterId systemId;
    EIsisRouterId snpa;
    uint32_t priority = 0;
    int32_t expiry = 0;       // tick at which its holding time runs out
    uint16_t trillState = 0;  // of the TRILL hellos' record of the system; 0 without one

    bool operator==(const EIsisReportedAdjacency&) const = default;
};

struct EIsisCircuitReport {
    // One entry per engine, in the order of stateMachines; each engine's
    // adjacencies in the order of its list.
    std::vector<std::vector<EIsisReportedAdjacency>> circuits;
    // The system of the first adjacency of the engine of the last entry of
    // the circuit table (mode 0, base topology) whose engine has one; zero
    // when none has. Its SRGB turns the indexes of every LSP into labels
    // while useNeighborSrgb is on.
    EIsisRouterId srgbNeighbour;
    // What the hellos told of the device under test's IPv6 multi-topology
    // support (EIsisCircuitDatabase::Ipv6MtState).
    int32_t ipv6MtState = 1;

    bool SameAs(const EIsisCircuitReport& other) const
    {
        return circuits == other.circuits && srgbNeighbour == other.srgbNeighbour && ipv6MtState == other.ipv6MtState;
    }
};
