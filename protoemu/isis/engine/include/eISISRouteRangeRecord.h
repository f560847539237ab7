// What the database remembers of a route range its router's LSPs
// advertise: which reachability CLVs hold which of its routes. A record is
// the range's tracking record of the LSP encoder and its slices are the
// encoder's tracking entries: a CLV built from the range names its slice.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eISISLspTracking.h"
#include "eIsisLspId.h"

struct EIsisClvHandle;
struct RouteRangeSlice;

// One route range; owns its slices. Of the tracking record it is:
// `name` the dotted component id, `totalRoutes` the number of the range's
// routes advertised now, `countedRoutes` the routes seen in transmitted
// LSPs, `countdown` the routes of a removal, partial withdrawal or
// readvertisement whose LSPs are still to go out, `tag` the request
// sequence to report and `options` the state flags below. Its `entries`
// stay empty: the slices are here.
struct RouteRangeRecord : EISISRangeTrackingInfo {
    // State flags.
    static constexpr uint8_t kTracked = 0x01;            // first and last sends time-stamped
    static constexpr uint8_t kRemovedTracked = 0x04;     // removed; the record stays for its report
    static constexpr uint8_t kWithdrawing = 0x08;        // partial withdrawal, no report asked
    static constexpr uint8_t kWithdrawReport = 0x10;     // partial withdrawal, report asked
    static constexpr uint8_t kReadvertiseReport = 0x20;  // partial readvertisement, report asked
    static constexpr uint8_t kAddReport = 0x40;          // addition or full readvertisement, report asked
    static constexpr uint8_t kRemoveReport = 0x80;       // removal, report asked
    static constexpr uint8_t kReported = kWithdrawReport | kReadvertiseReport | kAddReport | kRemoveReport;

    RouteRangeRecord() = default;
    ~RouteRangeRecord() override;
    void RetireEntry(EISISRangeTrackingEntry* entry) override;

    EmProto_EComponentId key;              // the range's component id
    std::vector<RouteRangeSlice*> slices;  // one per CLV, in route order
    // Slices whose CLVs left the LSPs; freed once those LSPs went out.
    std::vector<RouteRangeSlice*> retiring;
    // The range left the LSPs; the record waits for the removal's report.
    bool removed = false;
};

// The routes [firstRoute, endRoute) of a range that one CLV holds. Of the
// tracking entry: `range` the record, `routesInClv` the route count,
// `flags` 0x02 while in an LSP's report list and 0x08 once its routes
// are withdrawn.
struct RouteRangeSlice : EISISRangeTrackingEntry {
    RouteRangeRecord* Owner() const { return static_cast<RouteRangeRecord*>(range); }

    EIsisClvHandle* clvHandle = nullptr;
    uint32_t firstRoute = 0;
    uint32_t endRoute = 0;
    EIsisLspId reportLsp;  // the LSP whose report list holds the slice
};

// Frees a slice whose CLV has left the LSPs, and its handle once no
// other slice names it.
void FreeRetiredRouteRangeSlice(RouteRangeSlice* slice);

inline RouteRangeRecord::~RouteRangeRecord()
{
    for (RouteRangeSlice* slice : slices) delete slice;
    for (RouteRangeSlice* slice : retiring) FreeRetiredRouteRangeSlice(slice);
}
