// The statistics of IS-IS beside the handler's lists: the names of the 52
// per-interface values a router's statistics handle publishes, and the
// statistics nodes of the host's engine (EStatNode) under
// "OvRouter/Port%d/ISIS": one per port, one per router and level, one per
// neighbour and level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eStatNode.h"

class EISISBaseLinkState;
class EmProto_EStatList;

// Index of a per-interface statistic name (exact comparison), -1 for any
// other text.
int GetIsisStatisticIndex(const std::string& name);
// The names of indexes 0 to 31; "Unknown" for every other index.
const char* GetIsisStatisticName(int index);
// Announces the 52 indexes, 0 first, to the CPF messaging service; 0.
int RegisterIsisStatistics(uint32_t port, uint32_t context);

// Adds a signed count to statistic `id` of a statistics list (nothing
// without a list or for 0).
void AddToIsisStatList(EmProto_EStatList* list, int32_t id, int32_t delta);
// Adds 1 to two statistics of a list (a PDU's outcome and its receipt)
// under one taking of the list's lock; nothing without a list.
void CountIsisStatPair(EmProto_EStatList* list, int32_t first, int32_t second);

// Per-interface statistic indexes (the values of EISISStateMachine).
namespace EISISInterfaceStat {
enum : int {
    kL1HellosTx = 0,
    kL1PointToPointHellosTx = 1,
    kL1LspTx = 2,
    kL1CsnpTx = 3,
    kL1PsnpTx = 4,
    kL1DatabaseSize = 5,
    kL1InitCount = 6,
    kL1FullCount = 7,
    kL2HellosTx = 8,
    kL2PointToPointHellosTx = 9,
    kL2LspTx = 10,
    kL2CsnpTx = 11,
    kL2PsnpTx = 12,
    kL2DatabaseSize = 13,
    kL2InitCount = 14,
    kL2FullCount = 15,
    kL1HellosRx = 16,
    kL1LspRx = 17,
    kL1CsnpRx = 18,
    kL1PsnpRx = 19,
    kL1PointToPointHellosRx = 20,
    kL2HellosRx = 21,
    kL2LspRx = 22,
    kL2CsnpRx = 23,
    kL2PsnpRx = 24,
    kL2PointToPointHellosRx = 25,
    kFullL1Neighbors = 26,
    kFullL2Neighbors = 27,
    kL1SessionFlaps = 28,
    kL2SessionFlaps = 29,
    kL1SessionsUp = 30,
    kL2SessionsUp = 31,
    kRBridgesLearned = 32,
    kMacGroupsLearned = 33,
    kIpv4GroupsLearned = 34,
    kIpv6GroupsLearned = 35,
    kUnicastMacRecordsTx = 36,
    kUnicastMacRecordsRx = 37,
    kMacGroupRecordsTx = 38,
    kMacGroupRecordsRx = 39,
    kIpv4GroupRecordsTx = 40,
    kIpv4GroupRecordsRx = 41,
    kIpv6GroupRecordsTx = 42,
    kIpv6GroupRecordsRx = 43,
    kRateControlBlocked = 44,
    kUnicastMacRangesLearned = 45,
    kMgroupCsnpTx = 46,
    kMgroupCsnpRx = 47,
    kMgroupPsnpTx = 48,
    kMgroupPsnpRx = 49,
    kMgroupPduTx = 50,
    kMgroupPduRx = 51,
    kCount = 52,
};
}  // namespace EISISInterfaceStat

// The group records a received LSP or MGROUP PDU carries: the three counts
// of its group-address CLVs (142) and, when asked, the entries of its
// MAC-reachability CLVs (147). Each count is 8 bits wide, as the CLV's.
struct EISISGroupRecordCounts {
    uint8_t unicastMacs = 0;
    uint8_t macGroups = 0;
    uint8_t ipv4Groups = 0;
    uint8_t ipv6Groups = 0;
};
EISISGroupRecordCounts CountGroupRecords(const EISISBaseLinkState& pdu, bool withMacReachability);

// The statistics node of a port: 64 counters, "ISIS L1 Sessions Configured"
// first.
class IsisPortStatsNode : public EStatNode {
public:
    enum Stat : int {
        kL1SessionsConfigured = 0,
        kL1SessionsUp,
        kFullL1Neighbors,
        kL2SessionsConfigured,
        kL2SessionsUp,
        kFullL2Neighbors,
        kL1SessionFlaps,
        kL2SessionFlaps,
        kRateControlBlocked,
        kL1HellosTx,
        kL1PointToPointHellosTx,
        kL1LspTx,
        kL1CsnpTx,
        kL1PsnpTx,
        kL1DatabaseSize,
        kL1InitCount,
        kL1FullCount,
        kMgroupLspTx,
        kMgroupCsnpTx,
        kMgroupPsnpTx,
        kL2HellosTx,
        kL2PointToPointHellosTx,
        kL2LspTx,
        kL2CsnpTx,
        kL2PsnpTx,
        kL2DatabaseSize,
        kL2InitCount,
        kL2FullCount,
        kL1HellosRx,
        kL1LspRx,
        kL1CsnpRx,
        kL1PsnpRx,
        kL1PointToPointHellosRx,
        kMgroupLspRx,
        kMgroupCsnpRx,
        kMgroupPsnpRx,
        kL2HellosRx,
        kL2LspRx,
        kL2CsnpRx,
        kL2PsnpRx,
        kL2PointToPointHellosRx,
        kUnicastMacRecordsTx,
        kMacGroupRecordsTx,
        kIpv4GroupRecordsTx,
        kIpv6GroupRecordsTx,
        kRBChannelFramesTx,
        kRBChannelEchoRequestTx,
        kRBChannelEchoReplyTx,
        kRBChannelErrorTx,
        kRBChannelErrNotifTx,
        kUnicastMacRecordsRx,
        kMacGroupRecordsRx,
        kIpv4GroupRecordsRx,
        kIpv6GroupRecordsRx,
        kRBChannelFramesRx,
        kRBChannelEchoRequestRx,
        kRBChannelEchoReplyRx,
        kRBChannelErrorRx,
        kRBChannelErrNotifRx,
        kRBridgesLearned,
        kUnicastMacRangesLearned,
        kMacGroupRecordsLearned,
        kIpv4GroupRecordsLearned,
        kIpv6GroupRecordsLearned,
        kCount,
    };
    static_assert(kCount == 64, "the port node holds 64 counters");

    // 0 created, -1 when disabled or refused by the host.
    int Create(uint32_t port);
    int Reset();
    // The node of a port number: the port's IS-IS handler enables and
    // creates it when it starts; it is kept from then on.
    static IsisPortStatsNode& ForPort(uint32_t port);
    static const Descriptor* GetTable(int& count);
};

// The statistics node of a router at one level: 25 counters at level 1,
// 8 at level 2.
class IsisRouterStatsNode : public EStatNode {
public:
    enum L1Stat : int {
        kL1HellosTx = 0,
        kL1PointToPointHellosTx,
        kL1LspTx,
        kL1CsnpTx,
        kL1PsnpTx,
        kMgroupLspTx,
        kMgroupCsnpTx,
        kMgroupPsnpTx,
        kL1DatabaseSize,
        kL1InitCount,
        kL1FullCount,
        kUnicastMacRecordsTx,
        kMacGroupRecordsTx,
        kIpv4GroupRecordsTx,
        kIpv6GroupRecordsTx,
        kRBChannelFramesTx,
        kRBChannelEchoRequestTx,
        kRBChannelEchoReplyTx,
        kRBChannelErrorTx,
        kRBChannelErrNotifTx,
        kRBridgesLearned,
        kUnicastMacRangesLearned,
        kMacGroupRecordsLearned,
        kIpv4GroupRecordsLearned,
        kIpv6GroupRecordsLearned,
        kL1Count,
    };
    enum L2Stat : int {
        kL2HellosTx = 0,
        kL2PointToPointHellosTx,
        kL2LspTx,
        kL2CsnpTx,
        kL2PsnpTx,
        kL2DatabaseSize,
        kL2InitCount,
        kL2FullCount,
        kL2Count,
    };

    int CreateL1(uint32_t port, const std::string& routerId);
    int CreateL2(uint32_t port, const std::string& routerId);
    // The node of a router at a level on a port, made and created with the
    // host the first time and kept for the life of the process; a router
    // that starts again gets it back with every counter 0.
    static IsisRouterStatsNode& ForRouter(int level, uint32_t port, const std::string& routerId);
    int ResetL1();
    int ResetL2();
    int GetLevel() const { return m_level; }
    static const Descriptor* GetTable(int level, int& count);

private:
    int Create(int level, uint32_t port, const std::string& routerId);
    int ResetAt(int level);
    int m_level = 1;
};

// The statistics node of a neighbour at one level: the session state text,
// then 17 counters at level 1, 5 at level 2.
class IsisNeighbourStatsNode : public EStatNode {
public:
    enum L1Stat : int {
        kL1SessionState = 0,
        kL1HellosRx,
        kL1LspRx,
        kL1CsnpRx,
        kL1PsnpRx,
        kMgroupLspRx,
        kMgroupCsnpRx,
        kMgroupPsnpRx,
        kUnicastMacRecordsRx,
        kMacGroupRecordsRx,
        kIpv4GroupRecordsRx,
        kIpv6GroupRecordsRx,
        kRBChannelFramesRx,
        kRBChannelEchoRequestRx,
        kRBChannelEchoReplyRx,
        kRBChannelErrorRx,
        kRBChannelErrNotifRx,
        kL1PointToPointHellosRx,
        kL1Count,
    };
    enum L2Stat : int {
        kL2SessionState = 0,
        kL2HellosRx,
        kL2LspRx,
        kL2CsnpRx,
        kL2PsnpRx,
        kL2PointToPointHellosRx,
        kL2Count,
    };
    static constexpr uint32_t kStateTextSize = 16;

    // Created with the state text "Init".
    int CreateL1(uint32_t port, const std::string& routerId, const std::string& neighbourId);
    int CreateL2(uint32_t port, const std::string& routerId, const std::string& neighbourId);
    // A hold on the node of a neighbour system of a router at a level on a
    // port, for a neighbour record that begins. Every record of the system
    // at that level (one a circuit of the router) holds the same node. The
    // first hold makes it (created with the host) or takes it back from
    // the idle ones with the state text "Init" and every counter 0, so an
    // adjacency that flaps costs the host nothing new; `enabled` as for a
    // new node. A hold that ends gives it back; the last one leaves it
    // idle: "Down", every counter 0, as the host goes on reading it.
    //
    // What a router keeps a level is bounded by what is current, so that a
    // LAN of systems that come and go (forged hellos, a churning LAN)
    // cannot grow the process or the host without end: at most
    // kNeighbourNodesPerRouter nodes, more only while more systems than
    // that hold one at once. A new system beyond the bound takes the place
    // of the node idle longest, which is taken back from the host (and
    // leaves its neighbour table) and freed; a held node is never freed.
    // An idle node the host will not take back stays its system's, and the
    // next idle one goes instead; its system is added to `refused` (once a
    // node, for the router's log). Only idle nodes the host keeps filling
    // the bound (a host that cannot take nodes back) leave a new system
    // without one (null).
    static constexpr size_t kNeighbourNodesPerRouter = 256;
    static EStatNodeHold ForNeighbour(int level, uint32_t port, const std::string& routerId,
                                      const std::string& neighbourId, bool enabled,
                                      std::vector<std::string>* refused = nullptr);
    // The state of the adjacency of a record holding a node: the node's
    // state text is "Full" while any record holding it is up, else "Init".
    static void SetHeldState(EStatNodeHold& hold, bool up);
    // Each engine (circuit) of a router at a level on a port says when it
    // begins and when it has ended. Once the last one ended, the router is
    // gone or runs under another system id (a new router path), and its
    // neighbour nodes go: the idle ones are taken back from the host and
    // freed at once (the systems of those the host would not take back are
    // added to `refused`; it keeps their records), a held one when its last
    // hold is given back. A router path that runs again starts afresh.
    static void CircuitBegins(int level, uint32_t port, const std::string& routerId);
    static void CircuitGone(int level, uint32_t port, const std::string& routerId,
                            std::vector<std::string>* refused = nullptr);
    // The neighbour nodes, held or idle, kept now for a router at a level
    // on a port (also those still held under a router path that ended).
    static size_t KeptNeighbourNodes(int level, uint32_t port, const std::string& routerId);
    // State text "Down", every counter 0.
    int ResetL1();
    int ResetL2();
    int GetLevel() const { return m_level; }
    static const Descriptor* GetTable(int level, int& count);

private:
    // The neighbour nodes of one router at one level.
    struct Keeper;
    static void GiveBack(EStatNode* node, bool up);
    int Create(int level, uint32_t port, const std::string& subPath);
    int ResetAt(int level);
    int m_level = 1;
    // The keeper that lends the node and the system it is of (none for a
    // node made by hand).
    Keeper* m_keeper = nullptr;
    std::string m_system;
};
