// EIsisBgpLsView: what the reporting parts of one level's database reach of
// the rest of it without the database's own header: the BGP-LS reports,
// their contents and requests, the simulated topology's reports, the PCEP
// report, the exports and the neighbour entries they read call the other
// parts named here, the shared state and the circuits' records
// (eIsisCircuitRecords.h). A part includes the headers of the parts it
// calls. BgpLsViewOf gives the view of a database; it lives as long as the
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
#include "eIsisLspId.h"
#include "eIsisRouterSettings.h"
#include "eIsisStoredLsps.h"

class EISISLinkStateDB;
class EIsisBgpLsReports;
struct EIsisCircuitRecords;
class EIsisCircuits;
struct EIsisDatabaseState;
class EIsisRouteRanges;
class EIsisSrv6Items;
class ELSProtocolHandler;
struct SpbInstanceRecord;

struct EIsisBgpLsView {
    EIsisStoredLsps& store;
    EIsisDatabaseTraces& traces;
    EIsisEventDispatch& events;
    ELSProtocolHandler*& handler;
    EIsisRouterSettings& settings;
    const int32_t& level;
    const uint8_t& emulationMode;
    const EIsisRouterId& ownSystemId;
    EIsisCircuits& circuits;
    SpbInstanceRecord*& spbInstance;
    EIsisDatabaseState& state;
    EIsisCircuitRecords& circuitRecords;
    EIsisBgpLsReports& bgpLs;
    EIsisRouteRanges& routeRanges;
    EIsisSrv6Items& srv6;
};

EIsisBgpLsView BgpLsViewOf(EISISLinkStateDB& database);
