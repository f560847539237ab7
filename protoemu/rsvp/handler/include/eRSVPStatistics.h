// ERSVPStatNode: the RSVP-TE counters a port publishes to the host's
// statistics engine (EStatNode): one node per port ("OvRouter/Port%d/RSVP/"),
// one per RSVP neighbour, one per egress LSP destination and one per
// ingress LSP below it. Every counter of the three per-object kinds has an
// aggregated counterpart in the port node (neighbour i at 26 + i, egress
// destination i at 5 + i, ingress LSP i at 16 + i), changed by the same
// amount whenever the object's counter is.
//
// Also the table of RSVP-TE statistic names the host's statistics
// registration looks names up in (FindRSVPStatIndex, GetRSVPStatName).
#pragma once

#include <cstdint>
#include <string>

#include "eStatNode.h"

class ERSVPStatNode : public EStatNode {
public:
    enum Kind : int { kPortNode = 0, kNeighborNode = 1, kEgressNode = 2, kIngressLSPNode = 3 };

    static constexpr int kPortCounterCount = 48;
    static constexpr int kNeighborCounterCount = 14;
    static constexpr int kEgressCounterCount = 11;
    static constexpr int kIngressCounterCount = 10;
    // Where each per-object kind's counters sit in the port node.
    static constexpr int kNeighborAggregateBase = 26;
    static constexpr int kEgressAggregateBase = 5;
    static constexpr int kIngressAggregateBase = 16;
    // "RSVP-TE SREFRESHs Rx": a neighbour's clear leaves it as it is.
    static constexpr int kNeighborSRefreshRx = 9;
    static constexpr int kStatNameCount = 39;

    // Port counters without a per-object counterpart.
    enum PortCounter : int {
        kIngressLSPsConfigured = 0,
        kIngressLSPsUp = 1,
        kEgressLSPsUp = 2,
        kSessionFlapCount = 3,
        kRateControlBlocked = 4,
        kDownState = 40,
        kPathSentState = 41,
        kUpState = 42,
        kIngressSubLSPsConfigured = 43,
        kIngressSubLSPsUp = 44,
        kEgressSubLSPsUp = 45,
        kPathReOptimizations = 46,
        kPathReEvaluationRequestsTx = 47,
    };
    enum NeighborCounter : int {
        kNbrIngressTunnelsUp = 0,
        kNbrEgressTunnelsUp = 1,
        kNbrHellosTx = 2,
        kNbrHellosRx = 3,
        kNbrAcksTx = 4,
        kNbrAcksRx = 5,
        kNbrNacksTx = 6,
        kNbrNacksRx = 7,
        kNbrSRefreshsTx = 8,
        kNbrSRefreshsRx = 9,
        kNbrBundlesTx = 10,
        kNbrBundlesRx = 11,
        kNbrPeerGracefulRestarts = 12,
        kNbrOwnGracefulRestarts = 13,
    };

    ERSVPStatNode() = default;

    Kind GetKind() const { return m_kind; }
    // 0 created, -1 disabled or refused by the host.
    int CreateNode(Kind kind, uint32_t port, const std::string& relative);
    // Every counter of the node 0 (a neighbour's SREFRESHs Rx excepted),
    // stopping as soon as the node is disabled. 0.
    int Clear();
    // Adds to counter `index` of this node and, for a per-object node, to
    // its counterpart in `portNode` (which may be null).
    void Add(int index, int64_t amount, ERSVPStatNode* portNode);
    // The port counter a per-object counter aggregates into; -1 for a port
    // node or an index outside the node.
    static int AggregateIndex(Kind kind, int index);

    // "OvRouter/Port%d/RSVP" (no port element for port 0), "/" and the
    // relative path. A path longer than the host's 127-character field
    // keeps the base and the last ids of the relative path: whole leading
    // ids are dropped, then the front of the one that is left.
    static std::string NodePath(uint32_t port, const std::string& relative);
    // The part of a full node path below "OvRouter/Port%d/RSVP/" or
    // "OvRouter/RSVP/"; the path itself when it has neither base.
    static std::string RelativePath(const std::string& path);
    static const Descriptor* GetTable(Kind kind, int& count);

    // The RSVP-TE node of a port, made at its first use and kept for the
    // life of the process.
    static ERSVPStatNode& ForPort(uint32_t port);

private:
    Kind m_kind = kPortNode;
};

int CreateRSVPPortNode(ERSVPStatNode& handle, uint32_t port);
int CreateRSVPNeighborNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                           const std::string& neighborAddress);
int CreateRSVPEgressNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                         const std::string& neighborAddress, const std::string& destAddress);
int CreateRSVPIngressLSPNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                             const std::string& neighborAddress, const std::string& sourceAddress, uint16_t lspId,
                             const std::string& destAddress, uint16_t tunnelId);

int ClearRSVPPortCounters(ERSVPStatNode& handle);
int ClearRSVPNeighborCounters(ERSVPStatNode& handle);
int ClearRSVPEgressCounters(ERSVPStatNode& handle);
int ClearRSVPIngressLSPCounters(ERSVPStatNode& handle);

// The index of a name in the RSVP-TE statistic name table, or -1.
int FindRSVPStatIndex(const std::string& name);
// The table's name of an index, "Unknown" from 39 on.
std::string GetRSVPStatName(unsigned index);
