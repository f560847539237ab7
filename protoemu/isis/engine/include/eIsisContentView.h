// EIsisContentView: what the parts of one level's database that build its
// own LSPs' contents reach of the rest of it without the database's own
// header: the assembly, the configuration, the network and route ranges,
// the simulated topologies, nodes and links, SRv6 and the neighbours call
// the other parts named here, the shared state, the layer-2 records
// (eIsisLayer2Records.h) and the circuits' records (eIsisCircuitRecords.h).
// A part includes the headers of the parts it calls. ContentViewOf gives
// the view of a database; it lives as long as the database does.
//
// Threads: those of the database; the view adds no lock (the parts named
// here keep theirs).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eIsisDatabaseTraces.h"
#include "eIsisEventDispatch.h"
#include "eIsisLayer2Content.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspAssembly.h"
#include "eIsisRouterSettings.h"
#include "eIsisStoredLsps.h"

class EISISLinkStateDB;
class EIsisBgpLsReports;
struct EIsisCircuitRecords;
class EIsisCircuits;
class EIsisConfiguredContent;
struct EIsisContentRecords;
class EIsisCustomTlvs;
struct EIsisDatabaseState;
class EIsisInterfaceAddresses;
struct EIsisLayer2Records;
class EIsisNeighbours;
class EIsisNetworkRanges;
class EIsisOperations;
class EIsisOwnPdus;
class EIsisRouteRanges;
class EIsisSimulatedTopologies;
class EIsisSrv6Items;
class ELSProtocolHandler;
struct SpbInstanceRecord;

struct EIsisContentView {
    EIsisStoredLsps& store;
    EIsisDatabaseTraces& traces;
    EIsisOwnLspAssembly& assembly;
    EIsisEventDispatch& events;
    EIsisLayer2Content& layer2;
    ELSProtocolHandler*& handler;
    const EmProto_EComponentId& componentId;
    EIsisRouterSettings& settings;
    const int32_t& level;
    const uint8_t& emulationMode;
    const EIsisRouterId& ownSystemId;
    EIsisCircuits& circuits;
    SpbInstanceRecord*& spbInstance;
    EIsisDatabaseState& state;
    EIsisContentRecords& contentRecords;
    EIsisLayer2Records& layer2Records;
    EIsisCircuitRecords& circuitRecords;
    EIsisSimulatedTopologies& topologies;
    EIsisBgpLsReports& bgpLs;
    EIsisNetworkRanges& networkRanges;
    EIsisRouteRanges& routeRanges;
    EIsisCustomTlvs& customTlvs;
    EIsisNeighbours& neighbours;
    EIsisSrv6Items& srv6;
    EIsisInterfaceAddresses& interfaceAddresses;
    EIsisConfiguredContent& configured;
    EIsisOwnPdus& ownPdus;
    EIsisOperations& operations;
};

EIsisContentView ContentViewOf(EISISLinkStateDB& database);
