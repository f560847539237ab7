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
#include "eIsisDatabaseCore.h"
#include "eIsisLayer2Content.h"
#include "eIsisOwnLspAssembly.h"

class EIsisBgpLsReports;
struct EIsisCircuitRecords;
class EIsisConfiguredContent;
struct EIsisContentRecords;
class EIsisCustomTlvs;
class EIsisInterfaceAddresses;
struct EIsisLayer2Records;
class EIsisNeighbours;
class EIsisNetworkRanges;
class EIsisOperations;
class EIsisOwnPdus;
class EIsisRouteRanges;
class EIsisSimulatedTopologies;
struct SpbInstanceRecord;

struct EIsisContentView : EIsisDatabaseCore {
    EIsisOwnLspAssembly& assembly;
    EIsisLayer2Content& layer2;
    const EmProto_EComponentId& componentId;
    SpbInstanceRecord*& spbInstance;
    EIsisContentRecords& contentRecords;
    EIsisLayer2Records& layer2Records;
    EIsisCircuitRecords& circuitRecords;
    EIsisSimulatedTopologies& topologies;
    EIsisBgpLsReports& bgpLs;
    EIsisNetworkRanges& networkRanges;
    EIsisRouteRanges& routeRanges;
    EIsisCustomTlvs& customTlvs;
    EIsisNeighbours& neighbours;
    EIsisInterfaceAddresses& interfaceAddresses;
    EIsisConfiguredContent& configured;
    EIsisOwnPdus& ownPdus;
    EIsisOperations& operations;
};

EIsisContentView ContentViewOf(EISISLinkStateDB& database);
