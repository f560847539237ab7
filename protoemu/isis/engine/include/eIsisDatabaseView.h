// EIsisDatabaseView: what a part of one level's database reaches of the
// rest without the database's own header: the other parts it calls, the
// timers and the calls the test harness replaces, and the state the
// database keeps for all of them (eIsisDatabaseState.h; the engines are the
// circuits part's). A part includes the headers of the parts it calls.
// ViewOf gives the view of a database; it lives as long as the database
// does.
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

class EEventData;
class EIsisBgpLsReports;
class EIsisConfiguredContent;
class EIsisCustomTlvs;
class EIsisInterfaceAddresses;
class EIsisLearnedLabels;
class EIsisNeighbours;
class EIsisNetworkRanges;
class EIsisOperations;
class EIsisOwnPdus;
class EIsisReception;
class EIsisRestartProcess;
class EIsisRouteRanges;
class EIsisSimulatedTopologies;
class EIsisSnps;
class EIsisSrv6Items;
class EIsisDatabaseCalls;
struct EIsisDatabaseState;
struct EIsisLayer2Records;
struct EIsisCircuitRecords;
class EEventIsValidObject;
class EIsisCircuits;
class EISISLinkStateDB;
class ELSProtocolHandler;
struct SpbInstanceRecord;
struct SpbPortData;

// The database's timers: each posts the database's event 8 with its kind
// when it ends. The database implements them; the test harness replaces
// them.
class EIsisDatabaseTimers {
public:
    virtual void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data,
                            int32_t priority) = 0;
    virtual void CancelTimer(EEventIsValidObject*& handle) = 0;

protected:
    ~EIsisDatabaseTimers() = default;
};

struct EIsisDatabaseView {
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
    // The SPB instance (mode 2; null otherwise) and what the SPB hellos keep
    // of the port.
    SpbInstanceRecord*& spbInstance;
    SpbPortData& spbPortData;
    std::array<uint32_t, 16>& spbEctAlgorithms;
    // The rest of the parts, the shared state and the replaceable calls.
    EIsisDatabaseState& state;
    EIsisLayer2Records& layer2Records;
    EIsisCircuitRecords& circuitRecords;
    EIsisDatabaseCalls& calls;
    EIsisRestartProcess& restart;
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
    EIsisSnps& snps;
    EIsisReception& reception;
    EIsisLearnedLabels& labels;
    EIsisOperations& operations;
};

EIsisDatabaseView ViewOf(EISISLinkStateDB& database);
