// The records by which the database remembers which CLVs of its own LSPs
// (or MGROUP PDUs) carry the addresses of a configured layer-2 range:
// unicast MAC ranges (TRILL), multicast MAC ranges and IPv4 and IPv6 group
// ranges. The adding operations make them; the removals take them back.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"

struct EIsisClvHandle;

// The CLVs built for one configured MAC or group range, one item per CLV.
struct L2RangeRecord;
struct L2RangeItem {
    EIsisClvHandle* placement = nullptr;  // null once detached
    L2RangeRecord* record = nullptr;
    uint32_t firstIndex = 0;   // of the range's first object the CLV carries (group ranges: group)
    uint32_t endIndex = 0;     // after its last one
    uint32_t firstSource = 0;  // group ranges: the source index at both ends
    uint32_t endSource = 0;
};

struct L2RangeRecord {
    L2RangeRecord() = default;
    L2RangeRecord(const L2RangeRecord&) = delete;
    L2RangeRecord& operator=(const L2RangeRecord&) = delete;
    ~L2RangeRecord();
    EmProto_EComponentId componentId;
    uint32_t count = 0;
    std::vector<L2RangeItem*> items;  // owned
};
