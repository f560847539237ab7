// RIPStatistics: the live RIP counters a port publishes to the host's
// statistics engine, as statistic nodes of the shared node class: one node
// per port ("OvRouter/Port%d/RIP/", 11 counters) and one per emulated
// router ("RouterID-%s/" below it, 10 counters). Router counter i and port
// counter i + 1 count the same thing, the port's for all its routers.
#pragma once

#include <cstdint>
#include <string>

#include "eStatNode.h"

class RIPStatistics : public EStatNode {
public:
    static constexpr int kPortCounterCount = 11;
    static constexpr int kRouterCounterCount = 10;

    // The port node's own counter; the others are the aggregates.
    static constexpr int kRoutersConfigured = 0;
    // What a router counts, by its router index (the port's aggregate is
    // at the index + 1).
    enum Counter : int {
        kRequestTx = 0,
        kRequestRx = 1,
        kResponseTx = 2,
        kResponseRx = 3,
        kRegularUpdateTx = 4,
        kTriggeredUpdateTx = 5,
        kRoutesAdvertisedTx = 6,
        kRoutesWithdrawsTx = 7,
        kRoutesAdvertisedRx = 8,
        kRoutesWithdrawsRx = 9,
    };

    RIPStatistics() = default;

    // 0 created, -1 disabled or refused by the host.
    int CreatePortNode(uint32_t port);
    int CreateRouterNode(uint32_t port, const std::string& router);
    void ClearPortCounters() { ResetCounters(); }
    void ClearRouterCounters() { ResetCounters(); }

    // "OvRouter/Port%d/RIP" ("OvRouter/RIP" for port 0), "/", the suffix.
    static std::string NodePath(uint32_t port, const std::string& suffix);
    static const char* PortCounterName(int index);
    static const char* RouterCounterName(int index);

    // The port node of a port number, made on first use and kept for the
    // life of the process (the host may read its record as long).
    static RIPStatistics& ForPort(uint32_t port);
};
