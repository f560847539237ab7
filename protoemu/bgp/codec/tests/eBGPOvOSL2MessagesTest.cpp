// L2 sites, label blocks, AD-VPLS ranges and the user-defined AFI/SAFI
// pairs and routes.
#include <gtest/gtest.h>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"

using namespace bgpcodec_test;
using EBGP::OvOSMessage;

namespace {

EmProto_eHal::EVPLSId VplsId(uint16_t type, uint32_t assigned, const EmProto_EIPAddress& ip, uint32_t second)
{
    EmProto_eHal::EVPLSId id;
    id.SetType(type);
    id.SetAssignedNumber(assigned);
    id.SetIpAddress(ip);
    id.SetSecondNumber(second);
    return id;
}

}  // namespace

TEST(BgpL2Site, DefaultsAndClusterList)
{
    EBGP::ConfigL2Site site;
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeL2SiteMessage(b, site);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(n, p + 60);
    EXPECT_EQ(U32(b, p + OV_BGP_L2S_OFF_MTU), 1500u);
    EXPECT_EQ(U32(b, p + OV_BGP_L2S_OFF_ENCAPSULATION), 19u);
    EXPECT_EQ(U32(b, p + OV_BGP_L2S_OFF_CLUSTERS), 0u);
    EXPECT_EQ(b.GetData()[p + OV_BGP_L2S_OFF_RT + 1], OV_BGP_RT_SUBTYPE);

    site.SetClusterList(EBGP::ConfigClusterList{7, 8});
    site.SetFlag(0, true);
    site.SetFlag(4, true);
    n = OvOSMessage::EncodeL2SiteMessage(b, site);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, p + 68);
    EXPECT_EQ(U16(b, p + OV_BGP_L2S_OFF_FLAGS), 0x11);
    EXPECT_EQ(U32(b, p + 64), 8u);
    const std::string dump = OvOSMessage::DumpL2SiteMessage(site);
    EXPECT_NE(dump.find("disabled, Flags, 1Route Target, "), std::string::npos) << dump;
    EXPECT_NE(dump.find("MTU, 1500Cluster count,2get_encapsulationType 19\n"), std::string::npos) << dump;
}

TEST(BgpL2LabelBlock, TwentyBytePayload)
{
    EBGP::ConfigL2LabelBlock block;
    block.SetEnabled(false);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeL2LabelBlockMessage(b, block);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(n, p + 20);
    EXPECT_EQ(U16(b, p + OV_BGP_L2LB_OFF_BLOCK_SIZE), 1);
    EXPECT_EQ(U32(b, p + OV_BGP_L2LB_OFF_LABEL_BASE), 16u);
    EXPECT_EQ(U16(b, p + OV_BGP_L2LB_OFF_ENABLED), 0);
    EXPECT_NE(OvOSMessage::DumpL2LabelBlockMessage(block).find(",  disabled, \n"), std::string::npos);
    block.SetEnabled(true);
    EXPECT_NE(OvOSMessage::DumpL2LabelBlockMessage(block).find(",  enabled, \n"), std::string::npos);
}

TEST(BgpAdVpls, VplsIdsAsL2VpnIdentifierCommunities)
{
    EBGP::ConfigAdVplsRange range;
    range.SetVplsId(VplsId(0, 100, {}, 1));
    range.SetVplsIdStep(VplsId(0, 0, {}, 1));
    range.SetFlags(0);
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeAdVplsMessage(b, range);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(n, p + 60);
    EXPECT_EQ(At(b, p + OV_BGP_ADV_OFF_VPLS_ID, 8), Hex("00 0A 00 64 00 00 00 01"));
    EXPECT_TRUE(U16(b, p + OV_BGP_ADV_OFF_FLAGS) & OV_BGP_ADV_FLAG_NO_FLAGS);
    EXPECT_NE(OvOSMessage::DumpAdVplsRange(range).find("Flags, 0\n"), std::string::npos);

    range.SetVplsId(VplsId(1, 0, V4(1, 1, 1, 1), 1));
    range.SetVplsIdStep(VplsId(1, 0, V4(0, 0, 0, 1), 0));
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeAdVplsMessage(b, range)));
    EXPECT_EQ(At(b, p + OV_BGP_ADV_OFF_VPLS_ID, 8), Hex("01 0A 01 01 01 01 00 01"));

    range.SetVplsId(VplsId(2, 5, {}, 1));
    EXPECT_EQ(OvOSMessage::EncodeAdVplsMessage(b, range), 0u);
    EXPECT_EQ(b.GetSize(), 0u);
}

TEST(BgpUserDefinedAfiSafi, PairAndRoutesOnTheirWholePaths)
{
    EBGP::ConfigUserDefinedAfiSafi pair;
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeUserDefinedAfiSafiMessage(b, pair);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(n, p + 4);
    EXPECT_EQ(At(b, p, 4), Hex("00 64 00 64"));
    EmProto_EComponentId path;
    pair.GetIDPath(path);
    EXPECT_EQ(U32(b, OV_BGP_OFF_ID_COUNT), path.GetLength());
    EXPECT_EQ(OvOSMessage::DumpUserDefinedAfiSafiMessage(pair),
              "Msg Type: kSetUserDefinedAfiSafi, Msg Len: " + std::to_string(n) + " , Id: " + path.ToString() +
                  ", AFI : 100 SAFI : 100\n\n");

    EBGP::ConfigUserDefinedAfiSafiRoute route;
    ASSERT_TRUE(WholeMessage(b, n = OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(b, route)));
    EXPECT_EQ(U32(b, PayloadAt(b) + OV_BGP_UASR_OFF_VALUE_LEN), 0u);
    EXPECT_EQ(n, PayloadAt(b) + 8);
    route.SetValue(EmProto_EBlob(Hex("01 02 03 04 05").data(), 5));
    route.SetRouteLength(40);
    ASSERT_TRUE(WholeMessage(b, n = OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(b, route)));
    EXPECT_EQ(n, PayloadAt(b) + 13);
    EXPECT_EQ(At(b, PayloadAt(b) + 2, 11), Hex("00 28 00 00 00 05 01 02 03 04 05"));
    EXPECT_NE(OvOSMessage::DumpUserDefinedAfiSafiRouteMessage(route).find(", Route Length : 40\n"), std::string::npos);
}
