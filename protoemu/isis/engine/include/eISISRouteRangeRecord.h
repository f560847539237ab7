// What the database remembers of a route range its router's LSPs
// advertise: which reachability CLVs hold which of its routes.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"

struct EIsisClvHandle;
struct RouteRangeSlice;

// One route range; owns its slices.
struct RouteRangeRecord {
    RouteRangeRecord() = default;
    RouteRangeRecord(const RouteRangeRecord&) = delete;
    RouteRangeRecord& operator=(const RouteRangeRecord&) = delete;
    ~RouteRangeRecord();

    EmProto_EComponentId key;  // the range's component id
    uint32_t routeCount = 0;
    uint32_t routesSent = 0;
    uint32_t pendingCount = 0;
    std::vector<RouteRangeSlice*> slices;  // one per CLV, in route order
    uint32_t requestSequence = 0;
    uint16_t stateFlags = 0;
};

// The routes [firstRoute, endRoute) of a range that one CLV holds.
struct RouteRangeSlice {
    EIsisClvHandle* clvHandle = nullptr;
    RouteRangeRecord* owner = nullptr;
    uint32_t firstRoute = 0;
    uint32_t endRoute = 0;
    uint8_t routeCount = 0;
    uint8_t sliceFlags = 0;
};

inline RouteRangeRecord::~RouteRangeRecord()
{
    for (RouteRangeSlice* slice : slices) delete slice;
}
