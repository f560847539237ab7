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
#include "eIsisDatabaseCore.h"
#include "eIsisLayer2Content.h"
#include "eIsisOwnLspAssembly.h"

struct EIsisCircuitRecords;
struct EIsisContentRecords;
class EIsisDatabaseCalls;
class EIsisDatabaseTimers;
class EIsisNeighbours;
class EIsisOwnPdus;
class EIsisReception;
class EIsisRestartProcess;

struct EIsisFloodingView : EIsisDatabaseCore {
    EIsisOwnLspAssembly& assembly;
    EIsisLayer2Content& layer2;
    EIsisDatabaseTimers& timers;
    const EmProto_EComponentId& componentId;
    EIsisContentRecords& contentRecords;
    EIsisCircuitRecords& circuitRecords;
    EIsisDatabaseCalls& calls;
    EIsisRestartProcess& restart;
    EIsisNeighbours& neighbours;
    EIsisOwnPdus& ownPdus;
    EIsisReception& reception;
};

EIsisFloodingView FloodingViewOf(EISISLinkStateDB& database);
