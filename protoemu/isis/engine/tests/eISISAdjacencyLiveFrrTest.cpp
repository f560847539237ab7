// Our emulated router's interface engines against FRR's isisd: FRR in one
// network namespace, our router in a child process in another, joined by a
// veth pair. The adjacency must come up on both sides (level 1, level 2,
// broadcast with either side DIS as the election says, point-to-point with
// the three-way handshake), HMAC-MD5 hellos must pass with the right key
// and keep the adjacency down with a wrong one; tshark reads our hellos.
#include <gtest/gtest.h>

#include "isisLiveFrrLab.h"

namespace isisadjacencylive_test {

using namespace isislivefrr_test;

TEST(LiveISISAdjacencyFrr, BroadcastLevel1WithFrrAsDis)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.priority = 100;
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours;
    ours.priority = 10;
    lab.StartOurs(ours);
    // FRR is DIS: its LAN ID becomes ours too.
    const Seen s = WaitForUp(lab, 1, std::chrono::seconds(40),
                             {"L1 neighbours 1 state Up system 19 21 68 00 95 02", "dis 0 lan 19 21 68 00 95 02 "});
    EXPECT_TRUE(s.frrUp) << Describe(s);
    EXPECT_TRUE(s.oursUp) << Describe(s);
    EXPECT_NE(std::string::npos, lab.Vtysh("show isis interface detail").find("is DIS"));
    EXPECT_EQ(0, lab.StopOurs());
}

TEST(LiveISISAdjacencyFrr, BroadcastLevel2WithUsAsDis)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    FrrSettings frr;
    frr.isType = "level-2-only";
    frr.priority = 10;
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours;
    ours.levels = EISISInterface::kLevel2;
    ours.priority = 100;
    lab.StartOurs(ours);
    const Seen s = WaitForUp(lab, 2, std::chrono::seconds(40),
                             {"L2 neighbours 1 state Up system 19 21 68 00 95 02", "dis 1 lan 19 21 68 00 95 01 01"});
    EXPECT_TRUE(s.frrUp) << Describe(s);
    EXPECT_TRUE(s.oursUp) << Describe(s);
    // FRR follows our election: it is not DIS, and we announce our
    // pseudonode.
    std::string json;
    EXPECT_TRUE(WaitFor(
        [&] {
            json = lab.Vtysh("show isis neighbor detail json");
            return json.find("\"lan-id\":\"1921.6800.9501-01\"") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << json;
    EXPECT_NE(std::string::npos, lab.Vtysh("show isis interface detail").find("is not DIS"));
    EXPECT_TRUE(WaitForMoreHellos(lab, 2));
    EXPECT_EQ(0, lab.StopOurs());

    // Our level-2 LAN hellos as tshark reads them.
    const std::string pcap = lab.StopCapture();
    const auto hellos =
        Referee::RunLines("tshark -r " + pcap + " -Y isis.hello -T fields -e isis.type -e isis.hello.source_id "
                          "-e isis.hello.priority -e isis.hello.circuit_type");
    ASSERT_FALSE(hellos.empty());
    EXPECT_EQ(0u, hellos[0].rfind("16\t" + std::string(kOurSystem) + "\t100\t", 0)) << hellos[0];
    const auto neighbours = Referee::RunLines("tshark -r " + pcap + " -Y 'isis.hello && isis.hello.is_neighbor'");
    EXPECT_FALSE(neighbours.empty()) << "our hellos list FRR's SNPA";
    const auto malformed = Referee::RunLines("tshark -r " + pcap + " -Y '_ws.malformed || _ws.expert.severity >= 6'");
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

TEST(LiveISISAdjacencyFrr, PointToPointWithTheThreeWayHandshake)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    FrrSettings frr;
    frr.isType = "level-1-2";
    frr.pointToPoint = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours;
    ours.levels = EISISInterface::kLevel12;
    ours.pointToPoint = true;
    ours.threeWay = true;
    lab.StartOurs(ours);
    // RFC 5303: our three-way state Up at both levels.
    const Seen s = WaitForUp(lab, 1, std::chrono::seconds(40),
                             {"L1 neighbours 1 state Up system 19 21 68 00 95 02  dis 0 lan 00 00 00 00 00 00 00  threeway 0",
                              "L2 neighbours 1 state Up system 19 21 68 00 95 02  dis 0 lan 00 00 00 00 00 00 00  threeway 0"});
    EXPECT_TRUE(s.frrUp) << Describe(s);
    EXPECT_TRUE(s.oursUp) << Describe(s);
    EXPECT_NE(std::string::npos, s.frr.find("\"circuit-type\":\"L1L2\"")) << s.frr;
    EXPECT_TRUE(WaitForMoreHellos(lab, 2));
    EXPECT_EQ(0, lab.StopOurs());
    // Our point-to-point hellos name FRR in their three-way CLV once Up.
    const std::string pcap = lab.StopCapture();
    const auto states = Referee::RunLines("tshark -r " + pcap + " -Y 'isis.hello.adjacency_state == 0' -T fields " +
                                          "-e isis.type -e isis.hello.circuit_type -e isis.hello.neighbor_systemid " +
                                          "-e isis.hello.extended_local_circuit_id");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ("17\t0x03\t" + std::string(kFrrSystem) + "\t0x00000007", states.back());
    const auto malformed = Referee::RunLines("tshark -r " + pcap + " -Y '_ws.malformed || _ws.expert.severity >= 6'");
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

TEST(LiveISISAdjacencyFrr, HmacMd5HellosNeedTheSameKey)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    {
        Lab lab;
        ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
        ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
        FrrSettings frr;
        frr.md5Key = "live-key";
        ASSERT_TRUE(lab.StartFrr(frr));
        OurSettings ours;
        ours.md5Key = "live-key";
        lab.StartOurs(ours);
        const Seen s = WaitForUp(lab, 1, std::chrono::seconds(40), {"L1 neighbours 1 state Up"});
        EXPECT_TRUE(s.frrUp) << Describe(s);
        EXPECT_TRUE(s.oursUp) << Describe(s);
        EXPECT_EQ(0, lab.StopOurs());
        // Every hello of ours carries its HMAC-MD5 (RFC 5304).
        const std::string pcap = lab.StopCapture();
        const auto all = Referee::RunLines("tshark -r " + pcap + " -Y isis.hello");
        const std::string decoded = testsupport::Output("tshark -V -r " + pcap + " -Y isis.hello");
        size_t digests = 0;
        for (auto at = decoded.find("hmac-md5 (54), message digest (length 16)"); at != std::string::npos;
             at = decoded.find("hmac-md5 (54), message digest (length 16)", at + 1)) {
            ++digests;
        }
        EXPECT_FALSE(all.empty());
        EXPECT_EQ(all.size(), digests) << decoded;
    }
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.md5Key = "live-key";
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours;
    ours.md5Key = "wrong-key";
    lab.StartOurs(ours);
    // Several hello intervals of both: neither side takes the other's.
    std::string status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = lab.Status();
            return HellosSent(status) >= 5;
        },
        std::chrono::seconds(30)))
        << status;
    EXPECT_NE(std::string::npos, status.find("L1 neighbours 0")) << status;
    EXPECT_FALSE(FrrSeesUsUp(lab.Vtysh("show isis neighbor detail json"), 1));
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isisadjacencylive_test
