// EIsisDatabaseState: what one level's database keeps for all of its parts
// rather than for some: the router it stands for (its path, system id and
// level, the port and handler it serves), the statistics node. What only
// the layer-2 parts keep is in eIsisLayer2Records.h, what the parts of the
// circuits and their neighbours keep in eIsisCircuitRecords.h, and what the
// parts that place CLVs in the own LSPs keep in eIsisContentRecords.h.
// A part reaches it through the view of its group of parts.
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIsisLspId.h"

class EPort;
class ELSProtocolHandler;
class EmProto_ELock;
class EmProto_EStatList;
class OvOSSendRecvThread;
class EISISRouter;
class EISISServer;
class IsisRouterStatsNode;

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

    EPort* port;
    void* handlerEntry;
    EmProto_EStatList* statList;
    OvOSSendRecvThread* sendRecvThread;
    ELSProtocolHandler* handler;
    EmProto_EComponentId componentId;
    // GetRouterPath() of componentId as it was built, kept for the look-ups
    // of the router (made for every new node's fragment).
    const EmProto_EComponentId builtRouterPath;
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
