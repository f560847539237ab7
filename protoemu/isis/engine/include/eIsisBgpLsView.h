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

#include "eIsisDatabaseCore.h"

class EIsisBgpLsReports;
struct EIsisCircuitRecords;
class EIsisRouteRanges;
struct SpbInstanceRecord;

struct EIsisBgpLsView : EIsisDatabaseCore {
    SpbInstanceRecord*& spbInstance;
    EIsisCircuitRecords& circuitRecords;
    EIsisBgpLsReports& bgpLs;
    EIsisRouteRanges& routeRanges;
};

EIsisBgpLsView BgpLsViewOf(EISISLinkStateDB& database);
