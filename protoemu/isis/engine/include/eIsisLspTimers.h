// EIsisLspTimers: the timer queues of one level's database: when each
// stored LSP (and, in the DCE emulation, each MGROUP PDU) is refreshed,
// purged as its lifetime runs out, and removed once its zero-age lifetime
// ends (ISO 10589 7.3.16.4); the database's tick serves them.
//
// Threads: the dispatcher thread of the database only (the tick is one of
// its timers, scheduling happens in the same deliveries); no lock.
#pragma once

#include <cstdint>

#include "eLspTimerQueue.h"

class EIsisLspTimers {
public:
    ELspTimerQueue& Removal(bool isMgroup) { return isMgroup ? mgroupRemovalQueue : lspRemovalQueue; }
    ELspTimerQueue& Refresh(bool isMgroup) { return isMgroup ? mgroupRefreshQueue : lspRefreshQueue; }
    ELspTimerQueue& Aging(bool isMgroup) { return isMgroup ? mgroupAgingQueue : lspAgingQueue; }

    ELspTimerQueue lspRemovalQueue;
    ELspTimerQueue lspRefreshQueue;
    ELspTimerQueue lspAgingQueue;
    ELspTimerQueue mgroupRemovalQueue;
    ELspTimerQueue mgroupRefreshQueue;
    ELspTimerQueue mgroupAgingQueue;
    // Ticks since the refresh queues were last pruned.
    int32_t lspRefreshTicks = 0;
    int32_t mgroupRefreshTicks = 0;
};
