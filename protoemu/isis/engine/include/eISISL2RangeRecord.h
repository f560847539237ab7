// The records by which the database remembers which CLVs of its own LSPs
// (or MGROUP PDUs) carry the addresses of a configured layer-2 range:
// unicast MAC ranges (TRILL), multicast MAC ranges and IPv4 and IPv6 group
// ranges. The adding operations make them; the removals take them back.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"

struct EIsisClvHandle;
struct L2RangeRecord;

// One run of consecutive addresses of a range held by one CLV. A multicast
// range counts its addresses by two indices (group, then source).
struct L2RangeItem {
    EIsisClvHandle* handle = nullptr;  // null once detached
    L2RangeRecord* owner = nullptr;
    uint32_t firstIndex = 0;
    uint32_t firstInnerIndex = 0;
    uint32_t lastIndex = 0;
    uint32_t lastInnerIndex = 0;
    uint32_t count = 0;
    uint32_t flags = 0;
};

// One configured range; its items (owned) in the order of its addresses.
struct L2RangeRecord {
    EmProto_EComponentId componentId;
    uint32_t addressCount = 0;  // unicast MAC ranges: the addresses advertised
    std::vector<L2RangeItem*> items;
};

// The back-reference lists of a handle (EIsisClvHandle::unicastMacRefs and
// the three multicast ones) are kept in this order: owner component id,
// then first index, then first inner index.
inline bool L2RangeItemLess(const L2RangeItem* a, const L2RangeItem* b)
{
    if (a->owner != b->owner) {
        if (a->owner->componentId < b->owner->componentId) return true;
        if (b->owner->componentId < a->owner->componentId) return false;
    }
    if (a->firstIndex != b->firstIndex) return a->firstIndex < b->firstIndex;
    return a->firstInnerIndex < b->firstInnerIndex;
}
