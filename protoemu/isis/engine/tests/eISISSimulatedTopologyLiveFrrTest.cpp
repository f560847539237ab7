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
void AddTopologyOf(EISISRouter& router, bool thirdEnabled)
{
    router.SetWideMetric(true);
    router.SetNetworkTopologyEnabled(true);
    EISISNetworkTopology made(std::make_shared<EISISL3NetworkTopologyData>());
    made.GetData().SetEnabled(true);
    for (uint16_t n = 1; n <= 3; ++n) {
        const unsigned char prefix[4] = {10, 255, 0, static_cast<unsigned char>(n)};
        EISISNetworkTopologyNode node =
            isissimulatedtopology_test::SrNode(NodeId(n), n, prefix, "100." + std::to_string(n) + ".0.0");
        node.SetEnabled(n != 3 || thirdEnabled);
        node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(n == 1 ? OurId() : NodeId(static_cast<uint16_t>(n - 1))));
        if (n < 3) node.AddLink(L3Link<EISISNetworkTopologyLinkNode>(NodeId(static_cast<uint16_t>(n + 1))));
        made.AddNode(node);
    }
    made.AddRouterLink(L3Link<EISISNetworkTopologyRtrLink>(NodeId(1)));
    router.AddNetworkTopology(made);
}

void AddTopology(EISISRouter& router) { AddTopologyOf(router, false); }

// FRR holds the LSP itself, live: its database line has a sequence number
// (FRR lists an LSP it only heard of in an SNP with number 0) and a holding
// time not in parentheses (a purge's).
bool FrrHoldsLive(const std::string& database, const std::string& lsp)
{
    for (auto at = database.find(lsp); at != std::string::npos; at = database.find(lsp, at + 1)) {
        const std::string line = database.substr(at, database.find('\n', at) - at);
        if (line.find('(') == std::string::npos && line.find("0x00000000") == std::string::npos) return true;
    }
    return false;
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

// A node disabled while our router was away: FRR floods its copy of the
// node's LSP back to the restarted router, which purges it as its own
// (ISO 10589 7.3.16.1), and FRR loses the node at once, not when its copy's
// lifetime runs out.
TEST(LiveISISSimulatedTopologyFrr, ANodeDisabledAcrossARestartIsPurgedAtOnce)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(StartWidePointToPoint(lab, [](EISISRouter& r) { AddTopologyOf(r, true); }));
    const std::string third = "1921.6802.0003.00-00";
    std::string database;
    ASSERT_TRUE(WaitFor(
        [&] {
            database = lab.Vtysh("show isis database");
            return FrrHoldsLive(database, third);
        },
        std::chrono::seconds(60)))
        << database;
    ASSERT_EQ(0, lab.StopOurs());

    OurSettings ours;
    ours.pointToPoint = true;
    ours.threeWay = true;
    ours.configure = AddTopology;
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine& e) {
        std::string text = DescribeLsps(db);
        text += "lsps received " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkLspsReceived)) +
                " processed " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkLspsProcessed)) +
                " rejected " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkLspsRejected)) +
                " csnps " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkCsnpsProcessed)) +
                " psnps sent " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkPsnpsSent)) +
                " lsps sent " + std::to_string(e.GetLinkStats()->GetStat(EISISStateMachine::kLinkLspsSent)) + "\n";
        return text;
    };
    lab.StartOurs(ours);
    const bool purged = WaitFor(
        [&] {
            database = lab.Vtysh("show isis database");
            return database.find("1921.6802.0002.00-00") != std::string::npos && !FrrHoldsLive(database, third);
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(purged) << "FRR:\n" << database << "\nours:\n" << lab.Status();
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isissimulatedtopologylive_test
