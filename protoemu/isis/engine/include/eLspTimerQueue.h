// ELspTimerQueue: LSP identifiers bound to the millisecond tick at which
// something must happen to their LSP (removal, refresh, aging). The
// link-state database keeps one queue per PDU kind and timer kind and pops
// the due part on its periodic tick instead of running one timer per LSP.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "eIsisLspId.h"

class ELspTimerQueue {
public:
    // Binds `id` to `due`; an id queued before moves to the new tick, so it
    // is never queued twice.
    void Schedule(uint32_t due, const EIsisLspId& id);
    // Takes `id` out; nothing when it is not queued.
    void Cancel(const EIsisLspId& id);
    // Appends every id whose tick has come at `now` and takes it out. A tick
    // has come when (int32)(tick - now) <= 0, so ticks up to 2^31 - 1 ms
    // ahead are never due, also across the wrap of the 32-bit counter. The
    // ids come out in order of their ticks as seen from `now` (the most
    // overdue first).
    void PopDue(uint32_t now, std::vector<EIsisLspId>& due);

    // Ordered by the tick as an unsigned number; equal ticks keep their order
    // of insertion. Changed together with byLspId.
    std::multimap<uint32_t, EIsisLspId> byDueTick;
    std::map<EIsisLspId, uint32_t> byLspId;

private:
    void EraseTickEntry(uint32_t tick, const EIsisLspId& id);
    void PopRange(std::multimap<uint32_t, EIsisLspId>::iterator first,
                  std::multimap<uint32_t, EIsisLspId>::iterator last, std::vector<EIsisLspId>& due);
};
