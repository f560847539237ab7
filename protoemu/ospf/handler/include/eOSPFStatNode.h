// EOSPFStatNode: the live OSPF counters a port publishes to the host's
// statistics engine as statistic nodes (EStatNode): one node per port, one
// per emulated router and one per neighbour of a router.
#pragma once

#include <cstdint>
#include <string>

#include "eStatNode.h"

class EOSPFStatNode : public EStatNode {
public:
    enum Kind : int { kPortNode = 0, kRouterNode = 1, kNeighborNode = 2 };

    static constexpr int kSessionStatCount = 43;
    static constexpr int kRouterStatCount = 22;
    static constexpr int kNeighborStatCount = 22;
    static constexpr int kPortStatCount = 47;
    // Port node: the four port statistics, then one aggregate per session
    // statistic (index 4 + session index).
    enum PortStat : int {
        kSessionsConfigured = 0,
        kFullNeighbors = 1,
        kSessionFlaps = 2,
        kRateControlBlocked = 3,
        kFirstAggregate = 4,
    };
    // The neighbour node's first statistic is its state text; its counters
    // are the session statistics from kFirstNeighborSession on.
    static constexpr int kFirstNeighborSession = kRouterStatCount;

    static constexpr unsigned kTextSize = 32;
    static constexpr unsigned kTextSlotSize = kTextSize + kTextSlotExtra;  // u32 32, 32 text bytes, 4 bytes

    EOSPFStatNode() = default;

    // 0 created, -1 disabled or refused by the host.
    int CreatePortNode(uint32_t port);
    int CreateRouterNode(uint32_t port, const std::string& routerId);
    int CreateNeighborNode(uint32_t port, const std::string& routerId, const std::string& neighborId);
    int ResetPortCounters();
    int ResetRouterCounters();
    int ResetNeighborNode();

    // The node paths: "OvRouter/Port%d/OSPF" (no port segment for port 0)
    // and "%s/%s" with the kind's suffix.
    static std::string NodePath(uint32_t port, const std::string& suffix);
    // The session index of a per-session statistic name, -1 for any other.
    static int FindSessionStatIndex(const std::string& name);
    static const char* GetSessionStatName(int index);
    // The three descriptor tables, in table order.
    static const Descriptor* GetTable(Kind kind, int& count);

    // The port node of a port number: created when the port's OSPF handler
    // first starts (the port keeps it from then on).
    static EOSPFStatNode& ForPort(uint32_t port);

private:
    int Create(Kind kind, uint32_t port, const std::string& suffix);

    Kind m_kind = kPortNode;
};
