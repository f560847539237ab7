// EIsisContentRecords: what one level's database keeps of the contents it
// places in its own LSPs for the parts that place them: the router
// capability prepared at construction, the multi-topology CLVs and the
// topologies the router runs, the records of the network ranges and of the
// configured CLVs, and the pseudonode LSP of a circuit the router is DIS of.
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eIsisPseudonodeState.h"

struct EIsisClvHandle;
struct NetworkRangeRecord;

struct EIsisContentRecords {
    EIsisContentRecords() = default;
    EIsisContentRecords(const EIsisContentRecords&) = delete;
    EIsisContentRecords& operator=(const EIsisContentRecords&) = delete;

    // Prepared at construction; the CLVs placed in the LSPs are built anew.
    EISISClvRouterCapability routerCapability;
    std::list<EIsisClvHandle*> mtClvHandles;
    uint32_t clvSearchStamp = 0;
    std::vector<uint16_t> topologyIds;
    std::vector<NetworkRangeRecord*> networkRangeRecords;
    std::vector<EISISClvPtr> configuredClvs;
    // The pseudonode LSP of a circuit the router is DIS of.
    EIsisPseudonodeState pseudonodeLsp;

protected:
    ~EIsisContentRecords() = default;
};
