// A network range: a grid of simulated routers whose LSPs the database
// originates for the router, and the transmission count its LSPs report.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eCountedPtr.h"
#include "eISISLspTracking.h"
#include "eIsisLspId.h"

struct EIsisClvHandle;

struct NetworkRangeRecord {
    EmProto_EComponentId componentId;
    EIsisRouterId firstSystemId;
    EIsisRouterId systemIdStep;
    uint32_t nodeCount = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // The CLVs the range added to the router's own LSPs; owned.
    std::vector<EIsisClvHandle*> clvHandles;
    // Shared with the PDUs of the range's LSPs, whose encoder counts their
    // transmissions into it (target and running count, report value, state
    // word); it outlives the record while a PDU still refers to it.
    ECountedPtr<EISISLspTrackingInfo> tracking;

    // A new record of a grid of rows x columns nodes; the caller owns it.
    static NetworkRangeRecord* ForGrid(const EmProto_EComponentId& id, const EIsisRouterId& first,
                                       const EIsisRouterId& step, uint32_t rows, uint32_t columns)
    {
        auto* record = new NetworkRangeRecord;
        record->componentId = id;
        record->firstSystemId = first;
        record->systemIdStep = step;
        record->rows = rows;
        record->columns = columns;
        record->nodeCount = rows * columns;
        return record;
    }

    // The system id of node k: the first one plus k steps, modulo 2^48.
    EIsisRouterId NodeSystemId(uint32_t k) const
    {
        EIsisRouterId id = systemIdStep;
        id.Multiply(k);
        id.Add(firstSystemId);
        return id;
    }
};
