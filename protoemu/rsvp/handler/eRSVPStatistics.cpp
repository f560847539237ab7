#include "eRSVPStatistics.h"

#include <cstdio>
#include <vector>

#include "eStatRegistration.h"

namespace {

const char* const kPortNames[ERSVPStatNode::kPortCounterCount] = {
    "RSVP-TE Ingress LSPs Configured",
    "RSVP-TE Ingress LSPs Up",
    "RSVP-TE Egress LSPs Up",
    "RSVP-TE Session Flap Count",
    "RSVP-TE Rate Control Blocked LSP Setup",
    "RSVP-TE Aggregated Paths Rx",
    "RSVP-TE Aggregated Path Tears Rx",
    "RSVP-TE Aggregated RESVs Tx",
    "RSVP-TE Aggregated RESV Tears Tx",
    "RSVP-TE Aggregated RESV-ERRs Rx",
    "RSVP-TE Aggregated RESV Lifetime Expirations",
    "RSVP-TE Aggregated RESV-CONFs Rx",
    "RSVP-TE Aggregated Egress Out of Order Msgs Rx",
    "RSVP-TE Aggregated Paths with Recovery-Label Rx",
    "RSVP-TE Aggregated UnRecovered RESVs Deleted",
    "RSVP-TE Aggregated Path-ERRs Tx",
    "RSVP-TE Aggregated Paths Tx",
    "RSVP-TE Aggregated Path Tears Tx",
    "RSVP-TE Aggregated RESVs Rx",
    "RSVP-TE Aggregated RESV Tears Rx",
    "RSVP-TE Aggregated RESV-ERRs Tx",
    "RSVP-TE Aggregated PATH Lifetime Expirations",
    "RSVP-TE Aggregated RESV-CONFs Tx",
    "RSVP-TE Aggregated Ingress Out of Order Msgs Rx",
    "RSVP-TE Aggregated Paths with Recovery-Label Tx",
    "RSVP-TE Aggregated Path-ERRs Rx",
    "RSVP-TE Aggregated Ingress Tunnels Up",
    "RSVP-TE Aggregated Egress Tunnels Up",
    "RSVP-TE Aggregated HELLOs Tx",
    "RSVP-TE Aggregated HELLOs Rx",
    "RSVP-TE Aggregated ACKs Tx",
    "RSVP-TE Aggregated ACKs Rx",
    "RSVP-TE Aggregated NACKs Tx",
    "RSVP-TE Aggregated NACKs Rx",
    "RSVP-TE Aggregated SREFRESHs Tx",
    "RSVP-TE Aggregated SREFRESHs Rx",
    "RSVP-TE Aggregated Bundle Messages Tx",
    "RSVP-TE Aggregated Bundle Messages Rx",
    "RSVP-TE Aggregated Peer Graceful-Restarts",
    "RSVP-TE Aggregated Own Graceful-Restarts",
    "RSVP-TE Down state",
    "RSVP-TE Path Sent State",
    "RSVP-TE Up State",
    "RSVP-TE Ingress SubLSPs Configured",
    "RSVP-TE Ingress SubLSPs Up",
    "RSVP-TE Egress SubLSPs Up",
    "RSVP-TE Number of Path Re-Optimizations",
    "RSVP-TE Path Re-evaluation Request Tx",
};

const char* const kNeighborNames[ERSVPStatNode::kNeighborCounterCount] = {
    "RSVP-TE Ingress Tunnels Up", "RSVP-TE Egress Tunnels Up", "RSVP-TE HELLOs Tx",
    "RSVP-TE HELLOs Rx",          "RSVP-TE ACKs Tx",           "RSVP-TE ACKs Rx",
    "RSVP-TE NACKs Tx",           "RSVP-TE NACKs Rx",          "RSVP-TE SREFRESHs Tx",
    "RSVP-TE SREFRESHs Rx",       "RSVP-TE Bundle Messages Tx", "RSVP-TE Bundle Messages Rx",
    "RSVP-TE Peer Graceful-Restarts", "RSVP-TE Own Graceful-Restarts",
};

const char* const kEgressNames[ERSVPStatNode::kEgressCounterCount] = {
    "RSVP-TE Paths Rx",
    "RSVP-TE Path Tears Rx",
    "RSVP-TE RESVs Tx",
    "RSVP-TE RESV Tears Tx",
    "RSVP-TE RESV-ERRs Rx",
    "RSVP-TE RESV Lifetime Expirations",
    "RSVP-TE RESV-CONFs Rx",
    "RSVP-TE Egress Out of Order Messages Rx",
    "RSVP-TE Paths with Recovery-Label Rx",
    "RSVP-TE UnRecovered RESVs Deleted",
    // An egress LSP sends PathErrs and receives none; its aggregate is
    // "RSVP-TE Aggregated Path-ERRs Tx".
    "RSVP-TE Path-ERRs Tx",
};

const char* const kIngressNames[ERSVPStatNode::kIngressCounterCount] = {
    "RSVP-TE Paths Tx",
    "RSVP-TE Path Tears Tx",
    "RSVP-TE RESVs Rx",
    "RSVP-TE RESV Tears Rx",
    "RSVP-TE RESV-ERRs Tx",
    "RSVP-TE PATH Lifetime Expirations",
    "RSVP-TE RESV-CONFs Tx",
    "RSVP-TE Ingress Out of Order Messages Rx",
    "RSVP-TE Paths with Recovery-Label Tx",
    "RSVP-TE Path-ERRs Rx",
};

const char* const kStatNames[ERSVPStatNode::kStatNameCount] = {
    "RSVP-TE Paths Rx",
    "RSVP-TE Path Tears Rx",
    "RSVP-TE RESVs Tx",
    "RSVP-TE RESV Tears Tx",
    "RSVP-TE RESV-ERRs Rx",
    "RSVP-TE RESV Lifetime Expirations",
    "RSVP-TE RESV-CONFs Rx",
    "RSVP-TE Egress Out of Order Msgs Rx",
    "RSVP-TE Paths Tx",
    "RSVP-TE Path Tears Tx",
    "RSVP-TE RESVs Rx",
    "RSVP-TE RESV Tears Rx",
    "RSVP-TE RESV-ERRs Tx",
    "RSVP-TE PATH Lifetime Expirations",
    "RSVP-TE RESV-CONFs Tx",
    "RSVP-TE Ingress Out of Order Msgs Rx",
    "RSVP-TE Ingress LSPs Configured",
    "RSVP-TE Ingress SubLSPs Configured",
    "RSVP-TE Ingress Tunnels Up",
    "RSVP-TE Ingress SubLSPs Up",
    "RSVP-TE Egress Tunnels Up",
    "RSVP-TE Egress SubLSPs Up",
    "RSVP-TE HELLOs Tx",
    "RSVP-TE HELLOs Rx",
    "RSVP-TE ACKs Tx",
    "RSVP-TE ACKs Rx",
    "RSVP-TE NACKs Tx",
    "RSVP-TE NACKs Rx",
    "RSVP-TE SREFRESHs Tx",
    "RSVP-TE SREFRESHs Rx",
    "RSVP-TE Bundle Messages Tx",
    "RSVP-TE Bundle Messages Rx",
    "RSVP-TE Path-ERRs Tx",
    "RSVP-TE Path-ERRs Rx",
    "RSVP-TE Paths With Recovery-Label Tx",
    "RSVP-TE Paths With Recovery-Label Rx",
    "RSVP-TE UnRecovered RESVs Deleted",
    "RSVP-TE Own Graceful-Restarts",
    "RSVP-TE Peer Graceful-Restarts",
};

struct Tables {
    ERSVPStatNode::Descriptor port[ERSVPStatNode::kPortCounterCount];
    ERSVPStatNode::Descriptor neighbor[ERSVPStatNode::kNeighborCounterCount];
    ERSVPStatNode::Descriptor egress[ERSVPStatNode::kEgressCounterCount];
    ERSVPStatNode::Descriptor ingress[ERSVPStatNode::kIngressCounterCount];

    Tables()
    {
        // A counter descriptor is the 32-bit type code 258 and the name in
        // the 56 bytes behind it.
        for (int i = 0; i < ERSVPStatNode::kPortCounterCount; ++i) port[i] = EStatNode::Counter(kPortNames[i]);
        for (int i = 0; i < ERSVPStatNode::kNeighborCounterCount; ++i) {
            neighbor[i] = EStatNode::Counter(kNeighborNames[i]);
        }
        for (int i = 0; i < ERSVPStatNode::kEgressCounterCount; ++i) egress[i] = EStatNode::Counter(kEgressNames[i]);
        for (int i = 0; i < ERSVPStatNode::kIngressCounterCount; ++i) {
            ingress[i] = EStatNode::Counter(kIngressNames[i]);
        }
    }
};

const Tables& TheTables()
{
    static const Tables tables;
    return tables;
}

// The host's statistics registration asks for RSVP-TE statistics by name.
struct LoadTimeRegistration {
    LoadTimeRegistration() { SetStatIndexFinder(kStatGroupRSVP, &FindRSVPStatIndex); }
} g_loadTimeRegistration;

// The ids of a relative path, in order.
std::vector<std::string> Ids(const std::string& relative)
{
    std::vector<std::string> ids;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = relative.find('/', from);
        ids.push_back(relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return ids;
}

}  // namespace

const ERSVPStatNode::Descriptor* ERSVPStatNode::GetTable(Kind kind, int& count)
{
    const Tables& t = TheTables();
    switch (kind) {
    case kNeighborNode:
        count = kNeighborCounterCount;
        return t.neighbor;
    case kEgressNode:
        count = kEgressCounterCount;
        return t.egress;
    case kIngressLSPNode:
        count = kIngressCounterCount;
        return t.ingress;
    case kPortNode:
    default:
        count = kPortCounterCount;
        return t.port;
    }
}

std::string ERSVPStatNode::NodePath(uint32_t port, const std::string& relative)
{
    const std::string base = BasePath(port, "RSVP") + "/";
    const std::size_t room = kPathSize - 1;
    if (base.size() + relative.size() <= room || base.size() >= room) {
        return (base + relative).substr(0, room);
    }
    const std::size_t left = room - base.size();
    std::vector<std::string> ids = Ids(relative);
    std::string kept;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        const std::string longer = kept.empty() ? *it : *it + "/" + kept;
        if (longer.size() > left) {
            if (kept.empty()) kept = it->substr(it->size() - left);
            break;
        }
        kept = longer;
    }
    return base + kept;
}

std::string ERSVPStatNode::RelativePath(const std::string& path)
{
    const std::string noPort = BasePath(0, "RSVP") + "/";
    if (path.compare(0, noPort.size(), noPort) == 0) return path.substr(noPort.size());
    unsigned port = 0;
    int used = 0;
    if (std::sscanf(path.c_str(), "OvRouter/Port%u/RSVP/%n", &port, &used) == 1 && used > 0) {
        return path.substr(static_cast<std::size_t>(used));
    }
    return path;
}

ERSVPStatNode& ERSVPStatNode::ForPort(uint32_t port)
{
    return EStatNode::ForPortOf<ERSVPStatNode>(port);
}

int ERSVPStatNode::CreateNode(Kind kind, uint32_t port, const std::string& relative)
{
    if (!IsEnabled()) return -1;
    Layout layout{nullptr, 0, 0};
    layout.table = GetTable(kind, layout.count);
    if (Create(layout, NodePath(port, relative)) != 0) return -1;
    m_kind = kind;
    return 0;
}

int ERSVPStatNode::Clear()
{
    for (int i = 0; i < Count() && IsEnabled(); ++i) {
        if (m_kind == kNeighborNode && i == kNeighborSRefreshRx) continue;
        SetCounter(i, 0);
    }
    return 0;
}

int ERSVPStatNode::AggregateIndex(Kind kind, int index)
{
    switch (kind) {
    case kNeighborNode:
        return index >= 0 && index < kNeighborCounterCount ? kNeighborAggregateBase + index : -1;
    case kEgressNode:
        return index >= 0 && index < kEgressCounterCount ? kEgressAggregateBase + index : -1;
    case kIngressLSPNode:
        return index >= 0 && index < kIngressCounterCount ? kIngressAggregateBase + index : -1;
    case kPortNode:
    default:
        return -1;
    }
}

void ERSVPStatNode::Add(int index, int64_t amount, ERSVPStatNode* portNode)
{
    AddToCounter(index, amount);
    const int aggregate = AggregateIndex(m_kind, index);
    if (portNode != nullptr && portNode != this && aggregate >= 0) portNode->AddToCounter(aggregate, amount);
}

int CreateRSVPPortNode(ERSVPStatNode& handle, uint32_t port)
{
    return handle.CreateNode(ERSVPStatNode::kPortNode, port, "");
}

int CreateRSVPNeighborNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                           const std::string& neighborAddress)
{
    return handle.CreateNode(ERSVPStatNode::kNeighborNode, port,
                             "OurAddress-" + ourAddress + "/NeighbourAddress-" + neighborAddress);
}

int CreateRSVPEgressNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                         const std::string& neighborAddress, const std::string& destAddress)
{
    return handle.CreateNode(ERSVPStatNode::kEgressNode, port,
                             "OurAddress-" + ourAddress + "/NeighbourAddress-" + neighborAddress + "/DestAddress-" +
                                 destAddress);
}

int CreateRSVPIngressLSPNode(ERSVPStatNode& handle, uint32_t port, const std::string& ourAddress,
                             const std::string& neighborAddress, const std::string& sourceAddress, uint16_t lspId,
                             const std::string& destAddress, uint16_t tunnelId)
{
    return handle.CreateNode(ERSVPStatNode::kIngressLSPNode, port,
                             "OurAddress-" + ourAddress + "/NeighbourAddress-" + neighborAddress + "/SourceAddress-" +
                                 sourceAddress + "/LSPId-" + std::to_string(lspId) + "/DestAddress-" + destAddress +
                                 "/TunnelId-" + std::to_string(tunnelId));
}

int ClearRSVPPortCounters(ERSVPStatNode& handle)
{
    return handle.Clear();
}

int ClearRSVPNeighborCounters(ERSVPStatNode& handle)
{
    return handle.Clear();
}

int ClearRSVPEgressCounters(ERSVPStatNode& handle)
{
    return handle.Clear();
}

int ClearRSVPIngressLSPCounters(ERSVPStatNode& handle)
{
    return handle.Clear();
}

int FindRSVPStatIndex(const std::string& name)
{
    for (int i = 0; i < ERSVPStatNode::kStatNameCount; ++i) {
        if (name == kStatNames[i]) return i;
    }
    return -1;
}

std::string GetRSVPStatName(unsigned index)
{
    return index < static_cast<unsigned>(ERSVPStatNode::kStatNameCount) ? kStatNames[index] : "Unknown";
}
