#include "eRIPStatistics.h"

namespace {

const char* const kRipPortNames[RIPStatistics::kPortCounterCount] = {
    "RIP Number Of Routers Configured",
    "RIP Aggregated Request Packet Tx",
    "RIP Aggregated Request Packet Rx",
    "RIP Aggregated Response Packet Tx",
    "RIP Aggregated Response Packet Rx",
    "RIP Aggregated Regular Update Packet Tx",
    "RIP Aggregated Triggered Update Packet Tx",
    "RIP Aggregated Routes Advertised Tx",
    "RIP Aggregated Routes Withdraws Tx",
    "RIP Aggregated Routes Advertised Rx",
    "RIP Aggregated Routes Withdraws Rx",
};

const char* const kRipRouterNames[RIPStatistics::kRouterCounterCount] = {
    "RIP Request Packet Tx",
    "RIP Request Packet Rx",
    "RIP Response Packet Tx",
    "RIP Response Packet Rx",
    "RIP Regular Update Packet Tx",
    "RIP Triggered Update Packet Tx",
    "RIP Routes Advertised Tx",
    "RIP Routes Withdraws Tx",
    "RIP Routes Advertised Rx",
    "RIP Routes Withdraws Rx",
};

struct RipTables {
    EStatNode::Descriptor port[RIPStatistics::kPortCounterCount];
    EStatNode::Descriptor router[RIPStatistics::kRouterCounterCount];

    RipTables()
    {
        for (int i = 0; i < RIPStatistics::kPortCounterCount; ++i) port[i] = EStatNode::Counter(kRipPortNames[i]);
        for (int i = 0; i < RIPStatistics::kRouterCounterCount; ++i) {
            router[i] = EStatNode::Counter(kRipRouterNames[i]);
        }
    }
};

const RipTables& TheRipTables()
{
    static const RipTables tables;
    return tables;
}

}  // namespace

const char* RIPStatistics::PortCounterName(int index)
{
    return index >= 0 && index < kPortCounterCount ? kRipPortNames[index] : nullptr;
}

const char* RIPStatistics::RouterCounterName(int index)
{
    return index >= 0 && index < kRouterCounterCount ? kRipRouterNames[index] : nullptr;
}

std::string RIPStatistics::NodePath(uint32_t port, const std::string& suffix)
{
    return BasePath(port, "RIP") + "/" + suffix;
}

int RIPStatistics::CreatePortNode(uint32_t port)
{
    return Create(Layout{TheRipTables().port, kPortCounterCount, 0}, NodePath(port, std::string()));
}

int RIPStatistics::CreateRouterNode(uint32_t port, const std::string& router)
{
    return Create(Layout{TheRipTables().router, kRouterCounterCount, 0}, NodePath(port, "RouterID-" + router + "/"));
}

RIPStatistics& RIPStatistics::ForPort(uint32_t port)
{
    return ForPortOf<RIPStatistics>(port);
}
