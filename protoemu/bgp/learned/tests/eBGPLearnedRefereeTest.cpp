// Referee: the route distinguisher text and the label of an L3VPN learned
// route against tshark's BGP dissector, for the label field and route
// distinguisher of a VPN-IPv4 MP_REACH_NLRI that scapy builds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bgpLearnedReferee.h"
#include "bgpLearnedTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace bgplearned_test;
using namespace bgplearned_referee;

TEST(LiveBgpLearnedReferee, L3VpnLabelAndRouteDistinguisherAsTsharkReadsThem)
{
    if (geteuid() != 0) GTEST_SKIP() << "the referees run as root only";
    char dirTemplate[] = "/tmp/bgplearned-referee-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string pcap = std::string(dirTemplate) + "/vpn.pcap";
    struct Case {
        uint32_t label;
        Bytes rd;
    };
    const Case cases[] = {
        {20, Rd(1, {192, 0, 2, 1, 0, 7})},
        {1048575, Rd(0, {0xFD, 0xE8, 0, 1, 0, 0})},
        {16, Rd(2, {0, 1, 0, 0, 0, 9})},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string script = testsupport::SourcePath("protoemu/bgp/learned/tests/data/bgp_vpn_nlri.py");
        const std::string field = RunCommand(
            "/usr/bin/python3 " + script + " " + pcap + " " + std::to_string(c.label) + " " + Hex(c.rd) + " 16 0a01 2>&1",
            status);
        ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test: " << field;
        const std::string tshark = "tshark -n -r " + pcap + " -d tcp.port==179,bgp -T fields -E occurrence=a ";
        const std::string rdText = RunCommand(tshark + "-e bgp.rd 2>/dev/null", status);
        ASSERT_EQ(status, 0) << "tshark is needed for this test";
        const std::string labelText = RunCommand(tshark + "-e bgp.label_stack 2>/dev/null", status);

        L3VpnRoute route;
        route.label = FromHex(field);
        route.rd = c.rd;
        route.nextHop = Ipv4(192, 0, 2, 9);
        route.prefixBits = 16;
        route.prefix = {10, 1};
        const auto answers = Decode(LearnedAnswer(1, 128, 0, 1, L3VpnRecord(route)));
        ASSERT_EQ(answers.size(), 1u);
        const TableCells& t = answers[0].tables.at("ipv4VpnTable");
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.At(0, "l3VpnRD"), rdText);
        EXPECT_EQ(t.At(0, "l3VpnLabel") + " (bottom)", labelText);
    }
    std::remove(pcap.c_str());
    rmdir(dirTemplate);
}
