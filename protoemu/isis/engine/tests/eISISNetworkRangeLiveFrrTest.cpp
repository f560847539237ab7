// A grid of simulated routers reaches a real router's SPF: FRR's isisd,
// peered point to point with our router that carries a 3 x 3 network range
// entered at its centre, lists all nine nodes in its topology at the
// metrics of their distance and routes to the prefixes of their node route
// ranges.
#include <gtest/gtest.h>

#include <regex>

#include "eIsisGrid.h"
#include "isisLiveFrrLab.h"

namespace isisnetworkrangelive_test {

using namespace isislivefrr_test;

// Node (r, c) advertises 100.<index>.0.0/24 at metric 1.
void AddGrid(EISISRouter& router)
{
    router.SetWideMetric(true);
    EIsisGrid grid;
    grid.SetEnabled(true);
    grid.SetRows(3);
    grid.SetColumns(3);
    grid.SetConnectedRow(2);
    grid.SetConnectedColumn(2);
    grid.SetStartSystemId(EIsisRouterId(0x19216801, 0x0100));
    grid.SetHostNameEnabled(true);
    grid.SetHostNamePrefix("core");
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    EmProto_EIPAddress first;
    first.FromString("100.0.0.0");
    routes.SetAddress(first);
    routes.SetMaskStart(24);
    routes.SetCount(1);
    routes.SetRoutesPerNode(256);
    routes.SetMetric(1);
    grid.AddNodeRoutes(routes);
    router.AddGrid(grid);
}

// FRR's metric to each grid node, from `show isis topology`.
std::map<std::string, int> NodeMetrics(const std::string& text)
{
    std::map<std::string, int> out;
    const std::regex line(R"((core\.[0-9]\.[0-9])\s+TE-IS\s+([0-9]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        out[(*it)[1]] = std::stoi((*it)[2]);
    }
    return out;
}

// FRR's metric to each node prefix, from `show isis route` (text only in 8.4).
std::map<std::string, int> RouteMetrics(const std::string& text)
{
    return FrrRouteMetrics(text);
}

TEST(LiveISISNetworkRangeFrr, FrrsSpfReachesEveryNodeOfTheGrid)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(StartWidePointToPoint(lab, AddGrid));
    // Our link to FRR is 10 (both ways), the entry link and every grid
    // link 10: the centre is 20 away, its neighbours 30, the corners 40.
    std::map<std::string, int> expected;
    std::map<std::string, int> expectedRoutes;
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            const int metric = 20 + 10 * (std::abs(r - 2) + std::abs(c - 2));
            expected["core." + std::to_string(r) + "." + std::to_string(c)] = metric;
            expectedRoutes["100." + std::to_string((r - 1) * 3 + (c - 1)) + ".0.0/24"] = metric + 1;
        }
    }
    std::string topology;
    std::string routes;
    const bool reached = WaitFor(
        [&] {
            topology = lab.Vtysh("show isis topology");
            routes = lab.Vtysh("show isis route");
            return NodeMetrics(topology) == expected && RouteMetrics(routes) == expectedRoutes;
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(reached) << "topology:\n" << topology << "\nroutes:\n" << routes << "\nours:\n" << lab.Status();
    EXPECT_EQ(expected, NodeMetrics(topology));
    EXPECT_EQ(expectedRoutes, RouteMetrics(routes));
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isisnetworkrangelive_test
