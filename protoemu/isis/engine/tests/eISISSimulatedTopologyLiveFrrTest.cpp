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
        const unsigned char prefix[4] = {10, 255, 0, static_cast<unsigned char>(n)};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(NodeId(n), n, prefix, "100." + std::to_string(n) + ".0.0");
        node.SetEnabled(n != 3);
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
