// EIsisDatabaseState: what one level's database keeps for all of its parts
// rather than for some: the router it stands for (its path, system id and
// level, the port and handler it serves), the CLVs prepared for its LSPs,
// the network-range records, the pseudonode LSP, the statistics node. What
// only the layer-2 parts keep is in eIsisLayer2Records.h, what only the
// parts of the circuits and their neighbours keep in eIsisCircuitRecords.h.
// A part reaches it through the view of its group of parts.
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eIsisLspId.h"
#include "eIsisPseudonodeState.h"

class EPort;
class ELSProtocolHandler;
class EmProto_ELock;
class EmProto_EStatList;
class OvOSSendRecvThread;
class EISISRouter;
class EISISServer;
class IsisRouterStatsNode;
struct EIsisClvHandle;
struct NetworkRangeRecord;

struct EIsisDatabaseState {
    // Statistics of the handler's list and of the engines the database
    // counts its LSPs into, per level.
    static constexpr int32_t kStatL1Lsps = 8;
    static constexpr int32_t kStatL2Lsps = 9;
    static constexpr int kEngineStatL1Lsps = 5;
    static constexpr int kEngineStatL2Lsps = 13;

    EIsisDatabaseState(ELSProtocolHandler* handler, EPort* port, void* handlerEntry, EmProto_EStatList* statList,
                       OvOSSendRecvThread* sendRecvThread, const std::vector<unsigned>& componentId, int level);
    EIsisDatabaseState(const EIsisDatabaseState&) = delete;
    EIsisDatabaseState& operator=(const EIsisDatabaseState&) = delete;

    // The port's IS-IS configuration root and its lock; null without one.
    EISISServer* GetServer() const;
    EmProto_ELock* GetServerLock() const;
    // The first three ids of componentId: server level, 1, router local id.
    EmProto_EComponentId GetRouterPath() const;
    // The router of the configuration root at the router's path.
    EISISRouter* FindRouter(int match) const;

    // Prepared at construction; the CLVs placed in the LSPs are built anew.
    EISISClvRouterCapability routerCapability;
    std::list<EIsisClvHandle*> mtClvHandles;
    uint32_t clvSearchStamp = 0;
    std::vector<uint16_t> topologyIds;
    std::vector<NetworkRangeRecord*> networkRangeRecords;
    std::vector<EISISClvPtr> configuredClvs;
    // The pseudonode LSP of a circuit the router is DIS of.
    EIsisPseudonodeState pseudonodeLsp;
    EPort* port;
    void* handlerEntry;
    EmProto_EStatList* statList;
    OvOSSendRecvThread* sendRecvThread;
    ELSProtocolHandler* handler;
    EmProto_EComponentId componentId;
    EIsisRouterId ownSystemId;
    EmProto_EBlob scratchBlob;
    int32_t level;
    // The router's statistics node of the level, kept while the port's
    // IS-IS node is; routerStatsEnabled says it exists.
    bool routerStatsEnabled = false;
    // Kept by its path for the life of the process (ForRouter); not owned.
    IsisRouterStatsNode* routerStatsNode = nullptr;

protected:
    ~EIsisDatabaseState() = default;
};
