// EIsisDatabaseState: what one level's database keeps for all of its parts
// rather than for one: the router it stands for (its path, system id and
// level, the port and handler it serves), the tables of the circuits' and
// interfaces' CLV records, the layer-2 records of modes 1 to 3 and what the
// hellos keep of the port, the pseudonode LSP, the statistics node. A part
// reaches it through the database's view (eIsisDatabaseView.h).
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eISISLayer2PortData.h"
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
struct CircuitNeighborRecord;
struct EIsisClvHandle;
struct InterfaceAddressRecord;
struct NetworkRangeRecord;
struct SpbInstanceRecord;
struct DCETopologyState;
struct TRILLState;

struct EIsisDatabaseState {
    static constexpr unsigned kVlanCount = 4096;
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
    std::vector<CircuitNeighborRecord*> circuits;
    std::vector<CircuitNeighborRecord*> mtCircuits;
    std::vector<InterfaceAddressRecord*> interfaceAddressEntries;
    std::vector<uint16_t> topologyIds;
    std::unique_ptr<DCETopologyState*[]> perVlanRecords;  // mode 1: kVlanCount entries
    SpbInstanceRecord* spbInstance = nullptr;             // mode 2; owned
    std::array<uint32_t, 16> spbEctAlgorithms{};
    TRILLState* l2TopologyRanges = nullptr;  // mode 3; owned
    // --- what the TRILL (mode 3) and SPB (mode 2) hellos keep of the port ---
    EISISTRILLPortData trillPortData;
    SpbPortData spbPortData;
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
    int32_t nicknameCount = 0;
    // The first accepted hello of the level gave its sender's first
    // interface addresses (once).
    bool firstHelloTaken = false;
    EmProto_EIPAddress firstNeighbourIpv4Address;
    EmProto_EIPAddress firstNeighbourIpv6Address;
    // DCE (mode 1): the hellos' sender, the topologies it lists, those it
    // shares with the router now and before.
    EIsisRouterId dceNeighbourSystemId;
    std::vector<uint16_t> receivedTopologies;
    std::vector<uint16_t> commonTopologies;
    std::vector<uint16_t> previousCommonTopologies;
    // What the database knows of the device under test's IPv6
    // multi-topology support (RFC 5120), learned from its hellos: one of
    // EIsisCircuitDatabase::Ipv6MtState.
    int32_t dutIpv6MtState = 1;
    std::set<EIsisRouterId> dceLearnedSwitches;  // counted as learned, until they expire
    std::vector<uint16_t> lastMtTopologyIds;     // of the last received multi-topology CLV

protected:
    ~EIsisDatabaseState() = default;
};
