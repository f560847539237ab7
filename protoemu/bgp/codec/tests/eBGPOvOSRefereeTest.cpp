// Referee: the extended communities of a kSetXCommunities message, and the
// route targets and L2 VPN identifiers of the site messages, carried as
// EXTENDED_COMMUNITIES attributes (RFC 4360) of UPDATEs that scapy builds,
// and a route distinguisher in a VPN-IPv4 MP_REACH_NLRI, read back by
// tshark's BGP dissector.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <list>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eRefereeSupport.h"
#include "eVPNConfigRouteDistinguisher.h"
#include "testsupport/sourceTree.h"

using namespace bgpcodec_test;
using EBGP::ConfigExtendedCommunity;
using EBGP::OvOSMessage;

namespace {

ConfigExtendedCommunity Community(uint8_t type, uint8_t subType, const ConfigExtendedCommunity::Value& value)
{
    ConfigExtendedCommunity c;
    c.SetCommunityType(type);
    c.SetCommunitySubType(subType);
    c.SetCommunityValue(value);
    return c;
}

}  // namespace

TEST(LiveBgpReferee, ExtendedCommunitiesDecodeAsTheyWereConfigured)
{
    std::list<ConfigExtendedCommunity> list;
    list.push_back(Community(0, 2, {0xFD, 0xE8, 0, 0, 0, 0x64}));      // target 65000:100
    list.push_back(Community(1, 3, {10, 1, 2, 3, 0, 7}));              // origin 10.1.2.3:7
    list.push_back(Community(2, 2, {0, 1, 0, 0, 0, 0x64}));            // target 65536:100
    ConfigExtendedCommunity nonTransitive = Community(0, 4, {0xFD, 0xE9, 0, 0, 0, 1});
    nonTransitive.SetTransitiveBit(true);
    list.push_back(nonTransitive);
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeExtendedCommunitiesMessage(b, Ids({3, 1}), list)));
    const unsigned block = PayloadAt(b) + 4;
    ASSERT_EQ(U32(b, block - 4), list.size());

    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/bgp-xcomm.pcap";
    const std::string entries = pcap + ".entries";
    FILE* f = std::fopen(entries.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "16 %s\n", Referee::Hex(b.GetData() + block, b.GetSize() - block).c_str());
    // Route targets and L2 VPN identifiers as the site messages carry them.
    uint8_t rt1[8], rt2[8], id1[8], id2[8], rd[8];
    OvOSMessage::MakeRouteDistinguisher(Rd(0, 65000, {}, 100), true, rt1);
    OvOSMessage::MakeRouteDistinguisher(Rd(1, 0, V4(10, 1, 2, 3), 7), true, rt2);
    ASSERT_TRUE(OvOSMessage::EncodeL2VpnIdCommunity(Rd(0, 100, {}, 1), id1));
    ASSERT_TRUE(OvOSMessage::EncodeL2VpnIdCommunity(Rd(1, 0, V4(1, 1, 1, 1), 1), id2));
    std::fprintf(f, "16 %s%s%s%s\n", Referee::Hex(rt1, 8).c_str(), Referee::Hex(rt2, 8).c_str(),
                 Referee::Hex(id1, 8).c_str(), Referee::Hex(id2, 8).c_str());
    OvOSMessage::MakeRouteDistinguisher(Rd(1, 0, V4(10, 1, 2, 3), 7), false, rd);
    std::fprintf(f, "rd %s\n", Referee::Hex(rd, 8).c_str());
    std::fclose(f);
    int status = 0;
    const std::string made = Referee::RunCommand(
        "/usr/bin/python3 " + testsupport::SourcePath("protoemu/bgp/codec/tests/data/bgp_update_attributes.py") +
            " " + pcap + " " + entries + " 2>&1",
        status);
    ASSERT_EQ(status, 0) << "python3 with scapy is needed for this test: " << made;

    const std::string tshark = "tshark -n -r " + pcap + " -d tcp.port==179,bgp";
    EXPECT_EQ(Referee::RunCommand(tshark + " -Y '_ws.malformed || _ws.expert.severity >= error' 2>/dev/null", status),
              "");
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    const auto field = [&](const std::string& name) {
        int s = 0;
        return Referee::RunCommand(tshark + " -T fields -E occurrence=a -e " + name + " 2>/dev/null", s);
    };
    EXPECT_EQ(field("bgp.ext_com.type"), "0x00,0x01,0x02,0x40\n0x00,0x01,0x00,0x01\n\n");
    EXPECT_EQ(field("bgp.ext_com.type.tran"), "0,0,0,1\n0,0,0,0\n\n");
    EXPECT_EQ(field("bgp.ext_com.value_as2"), "65000,65001\n65000,100\n\n");
    EXPECT_EQ(field("bgp.ext_com.value_IP4"), "10.1.2.3\n10.1.2.3,1.1.1.1\n\n");
    EXPECT_EQ(field("bgp.ext_com.value_as4"), "65536\n\n\n");
    EXPECT_EQ(field("bgp.ext_com.stype_tr_as2"), "0x02\n0x02,0x0a\n\n");
    EXPECT_EQ(field("bgp.rd"), "\n\n10.1.2.3:7\n");
    std::remove(entries.c_str());
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}
