#include "eOSPFStatNode.h"

#include "eStatRegistration.h"

namespace {

const char* const kSessionNames[EOSPFStatNode::kSessionStatCount] = {
    "OSPF Hellos Tx",
    "OSPF LinkState Update Tx",
    "OSPF LinkState Ack Tx",
    "OSPF LinkState Advertisement Tx",
    "OSPF LSAs Acknowledged",
    "OSPF RouterLSA Tx",
    "OSPF NetworkLSA Tx",
    "OSPF SummaryIPLSA Tx",
    "OSPF SummaryASLSA Tx",
    "OSPF ExternalLSA Tx",
    "OSPF NSSALSA Tx",
    "OSPF OpaqueLocalLSA Tx",
    "OSPF OpaqueAreaLSA Tx",
    "OSPF OpaqueDomainLSA Tx",
    "OSPF Neighbors Down Count",
    "OSPF Neighbors Attempt Count",
    "OSPF Neighbors Init Count",
    "OSPF Neighbors 2Way Count",
    "OSPF Neighbors ExStart Count",
    "OSPF Neighbors Exchange Count",
    "OSPF Neighbors Loading Count",
    "OSPF Neighbors Full Count",
    "OSPF Hellos Rx",
    "OSPF LinkState Update Rx",
    "OSPF Database Description Tx",
    "OSPF Database Description Rx",
    "OSPF LinkState Request Tx",
    "OSPF LinkState Request Rx",
    "OSPF LinkState Ack Rx",
    "OSPF LinkState Advertisement Rx",
    "OSPF LSA Acknowledges Rx",
    "OSPF RouterLSA Rx",
    "OSPF NetworkLSA Rx",
    "OSPF SummaryIPLSA Rx",
    "OSPF SummaryASLSA Rx",
    "OSPF ExternalLSA Rx",
    "OSPF NSSALSA Rx",
    "OSPF OpaqueLocalLSA Rx",
    "OSPF OpaqueAreaLSA Rx",
    "OSPF OpaqueDomainLSA Rx",
    "OSPF GraceLSA Rx",
    "OSPF HelperMode Attempted",
    "OSPF HelperMode Failed",
};

const char* const kPortNames[EOSPFStatNode::kFirstAggregate] = {
    "OSPF Number Of Session Configured",
    "OSPF Number Of Full Neighbors",
    "OSPF Session Flap Count",
    "OSPF Rate Control Blocked Flood LSUpdate",
};

const char* const kNeighborStateName = "OSPF Neighbor State";

struct Tables {
    EOSPFStatNode::Descriptor port[EOSPFStatNode::kPortStatCount];
    EOSPFStatNode::Descriptor router[EOSPFStatNode::kRouterStatCount];
    EOSPFStatNode::Descriptor neighbor[EOSPFStatNode::kNeighborStatCount];

    Tables()
    {
        for (int i = 0; i < EOSPFStatNode::kFirstAggregate; ++i) port[i] = EOSPFStatNode::Counter(kPortNames[i]);
        // "OSPF Aggregated " and the session name without its "OSPF ".
        for (int i = 0; i < EOSPFStatNode::kSessionStatCount; ++i) {
            port[EOSPFStatNode::kFirstAggregate + i] =
                EOSPFStatNode::Counter(std::string("OSPF Aggregated ") + (kSessionNames[i] + 5));
        }
        for (int i = 0; i < EOSPFStatNode::kRouterStatCount; ++i) router[i] = EOSPFStatNode::Counter(kSessionNames[i]);
        neighbor[0] = EOSPFStatNode::Text(kNeighborStateName, EOSPFStatNode::kTextSize);
        for (int i = 1; i < EOSPFStatNode::kNeighborStatCount; ++i) {
            neighbor[i] = EOSPFStatNode::Counter(kSessionNames[EOSPFStatNode::kFirstNeighborSession + i - 1]);
        }
    }
};

const Tables& TheTables()
{
    static const Tables tables;
    return tables;
}

// The host's statistics registration asks for OSPF statistics by name.
struct LoadTimeRegistration {
    LoadTimeRegistration() { SetStatIndexFinder(kStatGroupOSPF, &EOSPFStatNode::FindSessionStatIndex); }
} g_loadTimeRegistration;

}  // namespace

const EOSPFStatNode::Descriptor* EOSPFStatNode::GetTable(Kind kind, int& count)
{
    const Tables& t = TheTables();
    switch (kind) {
    case kRouterNode:
        count = kRouterStatCount;
        return t.router;
    case kNeighborNode:
        count = kNeighborStatCount;
        return t.neighbor;
    case kPortNode:
    default:
        count = kPortStatCount;
        return t.port;
    }
}

const char* EOSPFStatNode::GetSessionStatName(int index)
{
    return index >= 0 && index < kSessionStatCount ? kSessionNames[index] : nullptr;
}

int EOSPFStatNode::FindSessionStatIndex(const std::string& name)
{
    for (int i = 0; i < kSessionStatCount; ++i) {
        if (name == kSessionNames[i]) return i;
    }
    return -1;
}

std::string EOSPFStatNode::NodePath(uint32_t port, const std::string& suffix)
{
    return BasePath(port, "OSPF") + "/" + suffix;
}

EOSPFStatNode& EOSPFStatNode::ForPort(uint32_t port)
{
    return ForPortOf<EOSPFStatNode>(port);
}

int EOSPFStatNode::Create(Kind kind, uint32_t port, const std::string& suffix)
{
    // The neighbour's state text is the text of its slot as the host sizes it.
    Layout layout{nullptr, 0, kTextSize};
    layout.table = GetTable(kind, layout.count);
    if (EStatNode::Create(layout, NodePath(port, suffix)) != 0) return -1;
    m_kind = kind;
    return 0;
}

int EOSPFStatNode::CreatePortNode(uint32_t port)
{
    return Create(kPortNode, port, std::string());
}

int EOSPFStatNode::CreateRouterNode(uint32_t port, const std::string& routerId)
{
    return Create(kRouterNode, port, "RouterID-" + routerId + "/");
}

int EOSPFStatNode::CreateNeighborNode(uint32_t port, const std::string& routerId, const std::string& neighborId)
{
    if (Create(kNeighborNode, port, "RouterID-" + routerId + "/NeighborID-" + neighborId + "/") != 0) return -1;
    // The neighbour exists because its first Hello arrived.
    SetText("Init");
    SetCounter(1, 1);
    return 0;
}

int EOSPFStatNode::ResetPortCounters()
{
    if (m_kind == kPortNode) ResetCounters();
    return 0;
}

int EOSPFStatNode::ResetRouterCounters()
{
    if (m_kind == kRouterNode) ResetCounters();
    return 0;
}

int EOSPFStatNode::ResetNeighborNode()
{
    if (!IsEnabled() || !HasNode() || m_kind != kNeighborNode) return 0;
    SetText("Down");
    ResetCounters();
    return 0;
}
