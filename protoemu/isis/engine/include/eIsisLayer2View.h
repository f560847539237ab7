// EIsisLayer2View: what the layer-2 parts of one level's database reach of
// the rest of it without the database's own header: the parts that build
// and learn the DCE, SPB and TRILL contents (eISISLinkStateDBLayer2*.cpp,
// DceElection, SimulatedLayer2, Spb*, TrillRBridges) and the custom TLVs
// call the other parts named here, the shared state and the layer-2 records
// (eIsisLayer2Records.h). A part includes the headers of the parts it calls.
// Layer2ViewOf gives the view of a database; it lives as long as the
// database does.
//
// Threads: those of the database; the view adds no lock (the parts named
// here keep theirs).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "eIsisDatabaseCore.h"
#include "eIsisLayer2Content.h"
#include "eIsisOwnLspAssembly.h"

struct EIsisContentRecords;
class EIsisCustomTlvs;
struct EIsisLayer2Records;
class EIsisNeighbours;
class EIsisNetworkRanges;
class EIsisSimulatedTopologies;
struct SpbInstanceRecord;
struct SpbPortData;

struct EIsisLayer2View : EIsisDatabaseCore {
    EIsisOwnLspAssembly& assembly;
    EIsisLayer2Content& layer2;
    SpbInstanceRecord*& spbInstance;
    SpbPortData& spbPortData;
    std::array<uint32_t, 16>& spbEctAlgorithms;
    EIsisContentRecords& contentRecords;
    EIsisLayer2Records& layer2Records;
    EIsisSimulatedTopologies& topologies;
    EIsisNetworkRanges& networkRanges;
    EIsisCustomTlvs& customTlvs;
    EIsisNeighbours& neighbours;
};

EIsisLayer2View Layer2ViewOf(EISISLinkStateDB& database);
