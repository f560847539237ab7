// EIsisFloodingView: what the flooding parts of one level's database reach
// of the rest of it without the database's own header: the store, the
// SNPs, the own PDUs, the expected LSPs, the restart, the operations, the
// range reports and the interfaces call the other parts named here, the
// timers, the shared state, the circuits' records (eIsisCircuitRecords.h)
// and the calls the test harness replaces. A part includes the headers of
// the parts it calls. FloodingViewOf gives the view of a database; it lives
// as long as the database does.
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
struct EIsisCircuitRecords;
class EIsisCircuits;
struct EIsisContentRecords;
class EIsisDatabaseCalls;
struct EIsisDatabaseState;
class EIsisDatabaseTimers;
class EIsisNeighbours;
class EIsisOwnPdus;
class EIsisReception;
class EIsisRestartProcess;
class EIsisSrv6Items;
class ELSProtocolHandler;

struct EIsisFloodingView {
    EIsisStoredLsps& store;
    EIsisDatabaseTraces& traces;
    EIsisOwnLspAssembly& assembly;
    EIsisEventDispatch& events;
    EIsisLayer2Content& layer2;
    EIsisDatabaseTimers& timers;
    ELSProtocolHandler*& handler;
    const EmProto_EComponentId& componentId;
    EIsisRouterSettings& settings;
    const int32_t& level;
    const uint8_t& emulationMode;
    const EIsisRouterId& ownSystemId;
    EIsisCircuits& circuits;
    EIsisDatabaseState& state;
    EIsisContentRecords& contentRecords;
    EIsisCircuitRecords& circuitRecords;
    EIsisDatabaseCalls& calls;
    EIsisRestartProcess& restart;
    EIsisNeighbours& neighbours;
    EIsisSrv6Items& srv6;
    EIsisOwnPdus& ownPdus;
    EIsisReception& reception;
};

EIsisFloodingView FloodingViewOf(EISISLinkStateDB& database);
