// A simulated layer-3 topology with SR behind our router reaches a real
// router's SPF: FRR's isisd, peered point to point with our router, routes
// to every enabled node's route block at the metrics of its distance.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "isisLiveFrrLab.h"
#include "isisSimulatedTopologyTestSupport.h"

namespace isissimulatedtopologylive_test {

using namespace isislivefrr_test;
using isissimulatedtopology_test::L3Link;

EIsisRouterId NodeId(uint16_t n) { return EIsisRouterId(0x19216802, n); }

EIsisRouterId OurId()
{
    EIsisRouterId id;
    EmProto_EBlob blob;
    blob.Assign(kOurSystemId.data(), static_cast<uint32_t>(kOurSystemId.size()));
    id.FromBlob(blob);
    return id;
}

// A chain our router - node 1 - node 2 - node 3 (node 3 disabled), each
// node an SR router with node SID 16000 + n and one route 100.<n>.0.0/24
// at metric 1.
void AddTopology(EISISRouter& router)
{
    router.SetWideMetric(true);
    router.SetNetworkTopologyEnabled(true);
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= 3; ++n) {
        EISISNetworkTopologyNode node;
        node.SetEnabled(n != 3);
        auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
        data->SetSystemId(NodeId(n));
        data->SetWideMetrics(true);
        EISISL3NetworkTopologyNodeData::RouteBlock& block = data->GetIpv4Routes();
        block.routesEnabled = true;
        EmProto_EIPAddress first;
        first.FromString(("100." + std::to_string(n) + ".0.0").c_str());
        block.prefix = EmProto_EIPMaskedAddress(first);
        block.prefix.SetPrefixLength(24);
        block.routeCount = 1;
        block.metric = 1;
        node.SetData(data);
        node.SetSrEnabled(true);
        node.SetNodeSidEnabled(true);
        node.SetNodeSidValue(n);
        node.SetNodePrefixLength(32);
        EmProto_EBlob prefix;
        const unsigned char bytes[4] = {10, 255, 0, static_cast<unsigned char>(n)};
        prefix.Assign(bytes, 4);
        node.SetNodePrefix(prefix);
        node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? OurId() : NodeId(static_cast<uint16_t>(n - 1))));
        if (n < 3) node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(NodeId(static_cast<uint16_t>(n + 1))));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(NodeId(1)));
    router.AddNetworkTopology(made);
}

TEST(LiveISISSimulatedTopologyFrr, FrrsSpfReachesEveryEnabledNode)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(StartWidePointToPoint(lab, AddTopology));
    // FRR to us 10, to node 1 20, to node 2 30; the route one more. The
    // disabled node 3 is nowhere.
    const std::map<std::string, int> expected = {{"100.1.0.0/24", 21}, {"100.2.0.0/24", 31}};
    std::string routes;
    const bool reached = WaitFor(
        [&] {
            routes = lab.Vtysh("show isis route");
            return FrrRouteMetrics(routes) == expected;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(reached) << "routes:\n" << routes << "\nours:\n" << lab.Status();
    EXPECT_EQ(expected, FrrRouteMetrics(routes));
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isissimulatedtopologylive_test
