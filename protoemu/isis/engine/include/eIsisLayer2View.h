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

#include "eIsisDatabaseTraces.h"
#include "eIsisEventDispatch.h"
#include "eIsisLayer2Content.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspAssembly.h"
#include "eIsisRouterSettings.h"
#include "eIsisStoredLsps.h"

class EISISLinkStateDB;
class EIsisCircuits;
struct EIsisContentRecords;
class EIsisCustomTlvs;
struct EIsisDatabaseState;
struct EIsisLayer2Records;
class EIsisNeighbours;
class EIsisNetworkRanges;
class EIsisSimulatedTopologies;
class EIsisSrv6Items;
class ELSProtocolHandler;
struct SpbInstanceRecord;
struct SpbPortData;

struct EIsisLayer2View {
    EIsisStoredLsps& store;
    EIsisDatabaseTraces& traces;
    EIsisOwnLspAssembly& assembly;
    EIsisEventDispatch& events;
    EIsisLayer2Content& layer2;
    ELSProtocolHandler*& handler;
    EIsisRouterSettings& settings;
    const uint8_t& emulationMode;
    const EIsisRouterId& ownSystemId;
    EIsisCircuits& circuits;
    SpbInstanceRecord*& spbInstance;
    SpbPortData& spbPortData;
    std::array<uint32_t, 16>& spbEctAlgorithms;
    EIsisDatabaseState& state;
    EIsisContentRecords& contentRecords;
    EIsisLayer2Records& layer2Records;
    EIsisSimulatedTopologies& topologies;
    EIsisNetworkRanges& networkRanges;
    EIsisCustomTlvs& customTlvs;
    EIsisNeighbours& neighbours;
    EIsisSrv6Items& srv6;
};

EIsisLayer2View Layer2ViewOf(EISISLinkStateDB& database);
