// L3 VPN sites and their multicast sender and receiver sites.
#include <gtest/gtest.h>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"

using namespace bgpcodec_test;
using EBGP::ConfigL3Site;
using EBGP::OvOSMessage;

namespace {

EMulticastLDPConfigOpaqueValueElement OpaqueElement(uint16_t length)
{
    EMulticastLDPConfigOpaqueValueElement e;
    e.SetType(1);
    e.SetLength(length, length);
    return e;
}

// Where the site payload's fields lie for lists of `first` and `second`
// targets and no UMH targets sent.
constexpr unsigned kStepsAt = 2 + 1 + 1 + 2 + 1 + 1 + 48 + 4 + 4;

}  // namespace

TEST(BgpL3Site, DefaultLengthStepsAndTargetLists)
{
    ConfigL3Site site;
    site.SetTargets(ConfigL3Site::kRouteTargets, {Rd(0, 65000, V4(0, 0, 0, 0), 100)});
    site.SetTargets(ConfigL3Site::kImportRouteTargets, {Rd(1, 0, V4(10, 1, 2, 3), 7)});
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeL3SiteMessage(b, site);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(U16(b, OV_BGP_OFF_TYPE), OvOSMessage::kSetSite);
    const unsigned ids = U32(b, OV_BGP_OFF_ID_COUNT);
    EXPECT_EQ(n, 166 + 4 * ids + 16);
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(At(b, p, 4), Hex("00 00 00 01")) << "disabled, option byte 1";
    EXPECT_EQ(U32(b, p + kStepsAt - 4), 1u) << "site count";
    // The group address step 0.0.0.1, its bytes reversed; the UMH lists
    // are not sent, so their steps are 1 and 1.
    EXPECT_EQ(At(b, p + kStepsAt + 8, 4), Hex("01 00 00 00"));
    EXPECT_EQ(At(b, p + kStepsAt + 20, 16), Hex("00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 01"));
    const unsigned lists = p + kStepsAt + 36;
    EXPECT_EQ(At(b, lists, 32),
              Hex("00 00 00 01 00 02 FD E8 00 00 00 64 00 00 00 01 01 02 0A 01 02 03 00 07 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(U16(b, lists + 32), 0x0020) << "the third switch is on by default";
    EXPECT_EQ(At(b, lists + 34 + 8, 4), Hex("00 00 00 00")) << "group address field: IPv4";
    EXPECT_EQ(At(b, lists + 34 + 8 + 4, 4), Hex("EF 01 01 01"));
    EXPECT_EQ(U32(b, n - 4), 16u) << "the label ends the payload";

    // An IP-administrator step of 0.0.0.1 goes out with its bytes reversed.
    EVPN::ConfigRouteDistinguisher stepped = Rd(1, 0, V4(10, 1, 2, 3), 7);
    stepped.SetIpAddressStep(V4(0, 0, 0, 1));
    site.SetTargets(ConfigL3Site::kRouteTargets, {stepped});
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeL3SiteMessage(b, site)));
    EXPECT_EQ(At(b, p + kStepsAt, 4), Hex("01 00 00 00"));
    site.SetTargets(ConfigL3Site::kRouteTargets, {Rd(0, 65000, V4(0, 0, 0, 0), 100)});

    EXPECT_EQ(OvOSMessage::DumpL3SiteMessage(site),
              OvOSMessage::HeaderToString(OvOSMessage::kSetSite, static_cast<uint16_t>(n)) + ", Id: " +
                  OvOSMessage::MakeDaemonIdList(Ids({2, 0})).ToString() +
                  ", disabled, Route targets 1: 65000:100, UMH Route targets 0: \n");
}

TEST(BgpL3Site, TunnelKindsFlagsAndParts)
{
    ConfigL3Site site;
    EmProto_EBlob b;
    const unsigned base = OvOSMessage::EncodeL3SiteMessage(b, site);
    const unsigned lists = PayloadAt(b) + kStepsAt + 36;
    const unsigned targets = 8 * (site.GetTargetCount(ConfigL3Site::kRouteTargets) +
                                  site.GetTargetCount(ConfigL3Site::kImportRouteTargets));
    const unsigned flagsAt = lists + 16 + targets;

    site.SetTunnelType(1);
    site.SetTunnelId(0x0A0B);
    site.SetP2mpId(0x01020304);
    unsigned n = OvOSMessage::EncodeL3SiteMessage(b, site);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, base + 6);
    EXPECT_EQ(U16(b, flagsAt), 0x0024);
    EXPECT_EQ(U16(b, flagsAt + 2), 0x0A0B);
    EXPECT_EQ(At(b, n - 8, 4), Hex("01 02 03 04"));

    site.SetTunnelType(2);
    site.GetOpaqueValues().AddCopy(OpaqueElement(4));
    site.GetOpaqueValues().AddCopy(OpaqueElement(8));
    n = OvOSMessage::EncodeL3SiteMessage(b, site);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, base + 4 + 9 + 13);
    EXPECT_EQ(U16(b, flagsAt), 0x0028);
    EXPECT_EQ(At(b, n - 4 - 26, 5), Hex("02 00 00 00 01"));

    for (const auto& [type, bit] : {std::pair{3, 0x0010}, {4, 0x0080}, {5, 0x4000}, {6, 0x8000}, {0, 0}, {9, 0}}) {
        site.SetTunnelType(type);
        n = OvOSMessage::EncodeL3SiteMessage(b, site);
        ASSERT_TRUE(WholeMessage(b, n));
        EXPECT_EQ(n, base) << type;
        EXPECT_EQ(U16(b, flagsAt), 0x0020 | bit) << type;
    }
}

TEST(BgpMcastSenderSite, RecordAndTunnelParts)
{
    EBGP::ConfigMcastSenderSite site;
    site.SetEnabled(true);
    site.SetLabelPresent(true);
    site.SetTunnelLabel(0x100);
    site.SetTunnelLabelStep(2);
    site.SetP2mpIdAddress(V4(1, 1, 1, 1));
    site.SetExtendedTunnelId(7);
    site.SetTunnelId(0x1234);
    site.SetLspId(0x5678);
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeMcastSenderSiteMessage(b, site, false);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned ids = U32(b, OV_BGP_OFF_ID_COUNT);
    EXPECT_EQ(n, 136 + 4 * ids + 12);
    unsigned p = PayloadAt(b);
    EXPECT_EQ(U16(b, p), 0x0001 | 0x0008 | 0x0020 | 0x0040);
    EXPECT_EQ(At(b, p + 2, 8), Hex("20 20 00 01 00 01 E1 00"));
    EXPECT_EQ(At(b, p + 48, 8), Hex("00 00 01 00 00 00 00 02"));
    EXPECT_EQ(At(b, p + 124, 12), Hex("01 01 01 01 00 00 00 07 12 34 56 78"));

    site.SetTunnelType(1);
    site.GetOpaqueValues().AddCopy(OpaqueElement(4));
    site.GetOpaqueValues().AddCopy(OpaqueElement(8));
    n = OvOSMessage::EncodeMcastSenderSiteMessage(b, site, false);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 136 + 4 * ids + 38);
    p = PayloadAt(b);
    EXPECT_EQ(At(b, p + 124, 9), Hex("02 00 00 00 01 00 04 00 04"));

    for (const auto& [type, bit] : {std::pair{2, 0x0100}, {4, 0x4000}, {5, 0x8000}}) {
        site.SetTunnelType(type);
        n = OvOSMessage::EncodeMcastSenderSiteMessage(b, site, false);
        ASSERT_TRUE(WholeMessage(b, n));
        EXPECT_EQ(n, 136 + 4 * ids) << type;
        EXPECT_EQ(U16(b, PayloadAt(b)) & 0xC1C0, bit) << type;
    }

    site.SetTunnelType(3);
    site.SetValueC(1);
    n = OvOSMessage::EncodeMcastSenderSiteMessage(b, site, false);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 136 + 4 * ids + 24);
    EXPECT_EQ(b.GetData()[PayloadAt(b) + 57], 1);
    EXPECT_EQ(b.GetData()[PayloadAt(b) + 125], 128);

    site.SetHostComponentId(Ids({9, 8, 7}));
    n = OvOSMessage::EncodeMcastSenderSiteMessage(b, site, true);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(At(b, OV_BGP_OFF_ID_COUNT, 16), Hex("00 00 00 03 00 00 00 09 00 00 00 08 00 00 00 07"));
    EXPECT_EQ(OvOSMessage::DumpMcastSenderSiteMessage(site),
              OvOSMessage::HeaderToString(OvOSMessage::kSetSenderSiteMsg, static_cast<uint16_t>(136 + 4 * ids + 24)) +
                  ", Id: 19.0, Group: 225.0.0.0, Mask: 32, Count: 1, Source: 0.0.0.1, Mask: 32, Count: 1\n");
}

TEST(BgpMcastReceiverSite, NinetyTwoByteRecordAndBierSelector)
{
    EBGP::ConfigMcastReceiverSite site;
    site.SetEnabled(true);
    site.SetAddressC(V4(10, 0, 0, 9));
    site.SetWordE(0x0102);
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeMcastReceiverSiteMessage(b, site, false);
    ASSERT_TRUE(WholeMessage(b, n));
    const unsigned ids = U32(b, OV_BGP_OFF_ID_COUNT);
    EXPECT_EQ(n, 104 + 4 * ids);
    unsigned p = PayloadAt(b);
    EXPECT_EQ(U16(b, p), 0x0001 | 0x0004 | 0x0008);
    EXPECT_EQ(At(b, p + 24, 4), Hex("E1 00 00 00"));
    EXPECT_EQ(At(b, p + 68, 4), Hex("0A 00 00 09"));
    EXPECT_EQ(At(b, p + 90, 2), Hex("01 02"));

    site.SetValueC(1);
    n = OvOSMessage::EncodeMcastReceiverSiteMessage(b, site, false);
    p = PayloadAt(b);
    EXPECT_TRUE(U16(b, p) & 0x0100);
    EXPECT_EQ(U32(b, p + 68), 0u);
    EXPECT_EQ(At(b, p + 72, 4), Hex("0A 00 00 09"));
    EXPECT_EQ(OvOSMessage::DumpMcastReceiverSiteMessage(site),
              OvOSMessage::HeaderToString(OvOSMessage::kSetReceiverSiteMsg, static_cast<uint16_t>(n)) +
                  ", Id: 18.0, Group: 225.0.0.0, Mask: 32, Count: 1, Source: 0.0.0.1, Mask: 32, Count: 1\n");
}
