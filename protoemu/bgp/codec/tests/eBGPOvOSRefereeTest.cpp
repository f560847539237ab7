// Referee: the extended communities of a kSetXCommunities message, carried
// as an EXTENDED_COMMUNITIES attribute (RFC 4360) of an UPDATE that scapy
// builds, read back by tshark's BGP dissector.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <list>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eRefereeSupport.h"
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
    EXPECT_EQ(field("bgp.ext_com.type"), "0x00,0x01,0x02,0x40\n");
    EXPECT_EQ(field("bgp.ext_com.type.tran"), "0,0,0,1\n");
    EXPECT_EQ(field("bgp.ext_com.value_as2"), "65000,65001\n");
    EXPECT_EQ(field("bgp.ext_com.value_IP4"), "10.1.2.3\n");
    EXPECT_EQ(field("bgp.ext_com.value_as4"), "65536\n");
    std::remove(entries.c_str());
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}
