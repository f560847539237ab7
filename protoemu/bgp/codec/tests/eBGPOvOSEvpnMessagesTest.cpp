// The EVPN messages: the attribute block and flags, segments, instances,
// broadcast domains, MAC ranges, IP addresses and IP prefix ranges, and
// their sizing from the content.
#include <gtest/gtest.h>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigSRv6SIDInfo.h"

using namespace bgpcodec_test;
using EBGP::OvOSMessage;

namespace {

EmProto_EIPAddress V6(uint8_t last)
{
    unsigned char bytes[16] = {0x20, 0x01, 0x0d, 0xb8};
    bytes[15] = last;
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

EBGP::eBGPConfigPrefixSID Sids(unsigned n, uint8_t first)
{
    EBGP::eBGPConfigPrefixSID sid;
    for (unsigned i = 0; i < n; ++i) {
        EBGP::eBGPConfigSRv6SIDInfo info;
        info.SetValue2(static_cast<uint8_t>(first + i));
        sid.AddSid(info);
    }
    return sid;
}

// A message the codec accepted, of type kEnable; its payload offset.
unsigned EvpnPayload(const EmProto_EBlob& b, unsigned n)
{
    EXPECT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(U16(b, OV_BGP_OFF_TYPE), OvOSMessage::kEnable);
    return PayloadAt(b);
}

}  // namespace

TEST(BgpEvpnAttributes, SelectorOptionsAndTheAttributeBlock)
{
    struct Case {
        uint8_t selector;
        uint16_t sent;
    };
    const Case cases[] = {{1, 0}, {3, 2}, {5, 4}, {0, 5}, {6, 5}, {255, 5}};
    for (const Case& c : cases) {
        EBGP::ExtendedConfigAttributes a;
        a.SetExtendedOption2(c.selector);
        EmProto_EBlob b;
        b.SetCapacity(OV_BGP_EVPN_ATTR_LEN, false);
        ASSERT_EQ(OvOSMessage::EncodeEvpnAttributes(b, 0, a), 92u);
        EXPECT_EQ(U16(b, 0), c.sent) << unsigned(c.selector);
        EXPECT_EQ(At(b, 2, 8), Hex("00 00 00 01 00 00 00 0F")) << "defaults: first option 1, mode 1";
    }
    EBGP::ExtendedConfigAttributes a;
    a.SetExtendedOption1(0);
    a.SetExtendedOption3(2);
    a.SetMed(0x01020304);
    a.SetMedPresent(true);
    EmProto_EBlob b;
    b.SetCapacity(OV_BGP_EVPN_ATTR_LEN, false);
    OvOSMessage::EncodeEvpnAttributes(b, 0, a);
    EXPECT_EQ(At(b, 2, 4), Hex("00 01 00 00"));
    EXPECT_EQ(U16(b, OV_BGP_EVPN_ATTR_OFF_BLOCK + OV_BGP_ATTR_OFF_MED_ON), 1);
    EXPECT_EQ(U32(b, OV_BGP_EVPN_ATTR_OFF_BLOCK + OV_BGP_ATTR_OFF_MED), 0x01020304u);
}

TEST(BgpEvpnAttributes, FlagsByte)
{
    EBGP::ExtendedConfigAttributes a;
    EXPECT_EQ(OvOSMessage::GetEvpnAttributeFlags(a), 0);
    a.SetIncludeVrfRouteImport(true);
    EXPECT_EQ(OvOSMessage::GetEvpnAttributeFlags(a), 0x01);
    a.AddExtendedCommunity(EBGP::ConfigExtendedCommunity());
    EXPECT_EQ(OvOSMessage::GetEvpnAttributeFlags(a), 0x03);
    a.SetIncludeSourceAs(true);
    EXPECT_EQ(OvOSMessage::GetEvpnAttributeFlags(a), 0x0B);
}

TEST(BgpEvpnSegment, DefaultPayloadGolden)
{
    EBGP::ConfigBGPES s;
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeEvpnSegmentMessage(b, s);
    const unsigned p = EvpnPayload(b, n);
    ASSERT_EQ(n - p, 162u);
    EXPECT_EQ(At(b, p, 12), Hex("00  00 00 00 00 00 00 00 00 00 00  01"));
    EXPECT_EQ(U16(b, p + 12 + OV_BGP_EVPN_ATTR_OFF_CONSTANT), 15);
    EXPECT_EQ(At(b, p + 104, 58),
              Hex("00 01 01 00 00 03 00 01 01 00 00 00 10 00 00 00 10 01 00 00 01 "
                  "01 30 00 00 00 00 00 01 00 00 00 10 00 04 "
                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                  "00 00"));
}

TEST(BgpEvpnSegment, SwitchesDecideTheFieldsThatFollow)
{
    EBGP::ConfigBGPES s;
    EmProto_EBlob base;
    const unsigned baseLength = OvOSMessage::EncodeEvpnSegmentMessage(base, s);

    EBGP::ConfigBGPES configured = s;
    configured.SetFlag(15, false);
    configured.SetEsImportTarget(EmProto_EBlob(Hex("AA BB CC DD EE FF").data(), 6));
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeEvpnSegmentMessage(b, configured);
    const unsigned p = EvpnPayload(b, n);
    EXPECT_EQ(n, baseLength + 6);
    EXPECT_EQ(At(b, p + 105, 7), Hex("00 AA BB CC DD EE FF"));

    EBGP::ConfigBGPES bare = s;
    bare.SetDfElectionEnabled(false);
    bare.SetFlag(18, false);
    EXPECT_EQ(OvOSMessage::EncodeEvpnSegmentMessage(b, bare), baseLength - 3 - 13);

    EBGP::ConfigBGPES srv6 = s;
    srv6.GetRuntime().addressA = V6(1);
    srv6.SetPrefixSid(Sids(2, 7));
    srv6.SetPrefixSidPresent(true);
    const unsigned m = OvOSMessage::EncodeEvpnSegmentMessage(b, srv6);
    const unsigned q = EvpnPayload(b, m);
    EXPECT_EQ(m, baseLength + 12 + 4 + 2 * 42);
    EXPECT_EQ(At(b, q + 140, 2), Hex("01 20"));
    EXPECT_EQ(U32(b, m - 1 - 84 - 4), 2u);
    EXPECT_EQ(b.GetData()[m - 1 - 84], 7);
    EXPECT_EQ(b.GetData()[m - 1 - 42], 8);
}

TEST(BgpEvpnSegment, ReachabilityByteOfTheFirstMacRange)
{
    EBGP::ConfigBGPES s;
    s.GetRuntime().flags[2] = false;
    auto reach = [](const EBGP::ConfigBGPES& segment) {
        EmProto_EBlob b;
        const unsigned p = EvpnPayload(b, OvOSMessage::EncodeEvpnSegmentMessage(b, segment));
        return b.GetData()[p + 138];
    };
    EXPECT_EQ(reach(s), 0);
    s.GetRuntime().flags[1] = true;
    EXPECT_EQ(reach(s), 1);
    s.GetRuntime().flags[1] = false;
    EBGP::ConfigBGPEVPNIPAddress address;
    address.SetEnabled(true);
    s.GetSegmentMacRange()->GetIPAddresses().AddCopy(address);
    EXPECT_EQ(reach(s), 1);
    s.GetRuntime().flags[2] = true;
    EXPECT_EQ(reach(s), 5);
}

TEST(BgpEvpnEvi, AutomaticDistinguisherTunnelAndSrv6Byte)
{
    EBGP::ConfigBGPEVI e;
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeEvpnEviMessage(b, e);
    unsigned p = EvpnPayload(b, n);
    // enabled, two automatic switches, label, no number 2, two lists of
    // one target, three values, two empty lists, no tunnel, no address,
    // the attribute block, value 5, number 3, flags, SRv6 byte 0.
    ASSERT_EQ(n - p, 1 + 1 + 1 + 4 + 1 + 12 + 12 + 3 + 4 + 4 + 1 + 1 + 92 + 1 + 4 + 1 + 1u);
    EXPECT_EQ(At(b, p, 8), Hex("00 01 01 00 00 00 10 00"));
    EXPECT_EQ(b.GetData()[n - 1], 0) << "ends right after the SRv6 byte";

    e.SetAutoRdAddress(false);
    e.SetRdAddress(V4(10, 1, 2, 3));
    e.SetAutoRdNumber(false);
    e.SetRdNumber(0x0102);
    e.SetTunnelEnabled(true);
    e.SetTunnelLabelEnabled(false);
    e.SetTunnelType(2);
    e.SetFlag14(true);
    e.GetRuntime().flagB = false;
    e.GetRuntime().tunnelAddress = V4(9, 9, 9, 9);
    e.SetPrefixSidForced(true);
    e.SetPrefixSid(Sids(1, 3));
    n = OvOSMessage::EncodeEvpnEviMessage(b, e);
    p = EvpnPayload(b, n);
    EXPECT_EQ(At(b, p, 10), Hex("00 00 0A 01 02 03 00 01 02 00"));
    const unsigned tunnel = p + 9 + 4 + 1 + 12 + 12 + 3 + 8;
    EXPECT_EQ(At(b, tunnel, 10), Hex("01 00 02 01 00 00 09 09 09 09"));
    EXPECT_EQ(At(b, n - 47, 5), Hex("02 00 00 00 01")) << "only the second SRv6 switch";
    EXPECT_EQ(b.GetData()[n - 42], 3);
}

TEST(BgpEvpnEvi, MldpTunnelCarriesTheElementCountAndRecords)
{
    EBGP::ConfigBGPEVI e;
    e.SetTunnelEnabled(true);
    e.SetTunnelType(OV_BGP_EVPN_TUNNEL_MLDP);
    EMulticastLDPConfigOpaqueValueElement element;
    element.SetType(1);
    element.SetLength(4, 4);
    element.SetValue(EmProto_EBlob(Hex("01 02 03 04").data(), 4));
    e.GetOpaqueValues().AddCopy(element);
    e.GetOpaqueValues().AddCopy(element);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeEvpnEviMessage(b, e);
    const unsigned p = EvpnPayload(b, n);
    const unsigned tunnel = p + 7 + 1 + 12 + 12 + 3 + 8;
    EXPECT_EQ(At(b, tunnel, 6), Hex("01 01 00 00 00 10"));
    EXPECT_EQ(At(b, tunnel + 6, 2 + 9), Hex("01 02 01 00 04 00 04 01 02 03 04"));
}

TEST(BgpEvpnBroadcastDomain, FlagsWordsAndTunnelAddresses)
{
    EBGP::ConfigBGPBroadCastDomain d;
    d.SetDomainTag(0x11223344);
    EBGP::EvpnDomainRuntime& r = d.GetRuntime();
    r.flags[0] = r.flags[6] = true;
    r.flags[8] = true;
    r.words[2] = 5;
    r.tunnelType = 3;
    r.tunnelAddress1 = V4(1, 2, 3, 4);
    r.tunnelAddress2 = V6(9);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, d);
    const unsigned p = EvpnPayload(b, n);
    ASSERT_EQ(n - p, 1 + 4 + 1 + 16 + 3 + 1 + 4 + 16 + 1u);
    EXPECT_EQ(At(b, p, 25),
              Hex("00 11 22 33 44 41 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 05 00 01 03"));
    EXPECT_EQ(At(b, p + 25, 5), Hex("00 01 02 03 04"));
    EXPECT_EQ(At(b, p + 30, 16), Hex("20 01 0d b8 00 00 00 00 00 00 00 00 00 00 00 09"));
    EXPECT_EQ(b.GetData()[n - 1], 0);

    r.tunnelType = 0;
    r.tunnelValue1 = 7;
    r.tunnelValue2 = 8;
    const unsigned m = OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, d);
    EXPECT_EQ(At(b, EvpnPayload(b, m) + 25, 9), Hex("00 00 00 07 00 00 00 08 00"));
    r.tunnelType = 2;
    EXPECT_EQ(OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, d), m - 8);
}

TEST(BgpEvpnSizing, TheHeaderStatesTheBytesSentOrTheMessageIsRefused)
{
    EBGP::ConfigBGPBroadCastDomain d;
    d.SetPrefixSid(Sids(10, 1));
    d.SetPrefixSidPresent(true);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, d);
    EvpnPayload(b, n);
    EXPECT_GT(n, 200u);
    EXPECT_EQ(U32(b, n - 10 * 42 - 4), 10u);

    EBGP::ConfigBGPES s;
    s.SetPrefixSid(Sids(60, 0));
    s.SetPrefixSidPresent(true);
    const unsigned m = OvOSMessage::EncodeEvpnSegmentMessage(b, s);
    EvpnPayload(b, m);
    EXPECT_GT(m, 1500u);

    s.SetPrefixSid(Sids(1600, 0));
    EXPECT_EQ(OvOSMessage::EncodeEvpnSegmentMessage(b, s), 0u);
    EXPECT_EQ(b.GetSize(), 0u);
}

TEST(BgpEvpnMacRange, PayloadFlagsAndBothSrv6Lists)
{
    EBGP::ConfigBGPEVPNMACAddressRange m;
    EmProto_EMACAddressRange macs = m.GetMacRange();
    macs.SetStart(EmProto_EMACAddress("00:11:22:33:44:55"));
    macs.SetCount(300);
    m.SetMacRange(macs);
    m.SetValue12(0x0A0B0C);
    m.SetSecondLabelEnabled(true);
    m.SetLabel2(0x20);
    m.SetByte17(0);
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeEvpnMacRangeMessage(b, m);
    unsigned p = EvpnPayload(b, n);
    ASSERT_EQ(n - p, 1 + 1 + 6 + 4 + 4 + 4 + 5 + 4 + 1 + 92 + 1 + 1 + 1u);
    EXPECT_EQ(At(b, p, 31), Hex("00 30 00 11 22 33 44 55 00 00 01 2C 00 0A 0B 0C 00 00 00 10 01 00 00 00 20 "
                                "00 00 00 01 00 00"));
    EXPECT_EQ(At(b, n - 3, 3), Hex("00 00 00"));

    // No enabled IP address: bit 0x01 is the fallback switch.
    m.GetRuntime().flagA = true;
    m.SetFlag21(true);
    m.GetRuntime().flags[1] = true;
    n = OvOSMessage::EncodeEvpnMacRangeMessage(b, m);
    EXPECT_EQ(b.GetData()[n - 3], 0x29);
    m.GetRuntime().flagA = false;
    EBGP::ConfigBGPEVPNIPAddress address;
    address.SetEnabled(true);
    m.GetIPAddresses().AddCopy(address);
    n = OvOSMessage::EncodeEvpnMacRangeMessage(b, m);
    EXPECT_EQ(b.GetData()[n - 3], 0x29);

    m.SetPrefixSid(0, Sids(2, 1));
    m.SetPrefixSid(1, Sids(2, 5));
    m.SetPrefixSidPresent(0, true);
    m.SetPrefixSidPresent(1, true);
    const unsigned both = OvOSMessage::EncodeEvpnMacRangeMessage(b, m);
    p = EvpnPayload(b, both);
    EXPECT_EQ(both, n + 4 + 4 * 42);
    EXPECT_EQ(At(b, n - 1, 5), Hex("01 00 00 00 04"));
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(b.GetData()[n + 4 + 42 * i], (i < 2 ? 1 : 3) + i);
    m.SetPrefixSidPresent(1, false);
    const unsigned first = OvOSMessage::EncodeEvpnMacRangeMessage(b, m);
    EXPECT_EQ(first, n + 4 + 2 * 42);
    EXPECT_EQ(U32(b, n), 2u);
}

TEST(BgpEvpnMacRange, ShortMessageOnTheStoredPath)
{
    EBGP::ConfigBGPEVPNMACAddressRange m;
    m.SetValue12(0x123456);
    m.GetRuntime().storedPath = Ids({3, 1, 52, 2, 2, 1});
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeEvpnMacRangeShortMessage(b, m);
    unsigned p = EvpnPayload(b, n);
    const unsigned ids = U32(b, OV_BGP_OFF_ID_COUNT);
    EXPECT_EQ(n, OV_BGP_MIN_LEN + 4 * ids + 5u);
    EXPECT_EQ(ids, OvOSMessage::MakeExtendedDaemonIdList(m.GetRuntime().storedPath).GetLength());
    EXPECT_EQ(At(b, p, 5), Hex("40 00 12 34 56"));
    m.GetRuntime().flags[1] = true;
    n = OvOSMessage::EncodeEvpnMacRangeShortMessage(b, m);
    p = EvpnPayload(b, n);
    EXPECT_EQ(b.GetData()[p], 0x60);
}

TEST(BgpEvpnIpAddress, WidthFollowsTheSwitchAndThePathTheMode)
{
    EBGP::ConfigBGPEVPNIPAddress a;
    a.SetEnabled(true);
    a.SetAddress(V6(7));
    a.SetStoredPath(Ids({3, 1, 52, 1, 2, 1, 10, 4}));
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeEvpnIpAddressMessage(b, a, true);
    unsigned p = EvpnPayload(b, n);
    ASSERT_EQ(n - p, 12u) << "exactly four address bytes with the IPv6 switch off";
    EXPECT_EQ(At(b, p, 12), Hex("01 00 20 01 0D B8 01 20 00 00 00 01"));
    EXPECT_EQ(U32(b, OV_BGP_OFF_ID_COUNT), OvOSMessage::MakeExtendedDaemonIdList(a.GetStoredPath()).GetLength());

    a.SetIPv6(1);
    a.SetAddress(V6(7));
    a.SetPrefixLength(128);
    n = OvOSMessage::EncodeEvpnIpAddressMessage(b, a, false);
    p = EvpnPayload(b, n);
    EXPECT_EQ(n - p, 24u);
    EXPECT_EQ(b.GetData()[p + 17], 7);
    EXPECT_EQ(b.GetData()[p + 19], 128);
}

TEST(BgpEvpnIpPrefix, FlagsByteComesAfterTheSrv6List)
{
    EBGP::ConfigBGPEVPNIPPrefixRange r;
    r.SetEnabled(true);
    r.SetFirstAddress(V4(10, 0, 0, 0));
    r.SetPrefixLength(24);
    r.SetStep(1);
    r.SetCount(3);
    r.SetValue1(9);
    r.SetNumber1(0x100);
    r.SetNumber2(0x200);
    r.SetSwitch(true);
    r.GetAttributes().SetIncludeSourceAs(true);
    r.SetStoredPath(Ids({3, 1, 52, 1}));
    EmProto_EBlob b;
    unsigned n = OvOSMessage::EncodeEvpnIpPrefixMessage(b, r);
    unsigned p = EvpnPayload(b, n);
    ASSERT_EQ(n - p, 1 + 5 + 1 + 1 + 4 + 1 + 4 + 4 + 1 + 92 + 1 + 1u);
    EXPECT_EQ(At(b, p, 23), Hex("01 00 0A 00 00 00 18 01 00 00 00 03 09 00 00 01 00 00 00 02 00 01 00"));
    EXPECT_EQ(At(b, n - 2, 2), Hex("00 08"));
    r.SetPrefixSid(Sids(1, 4));
    r.SetPrefixSidPresent(true);
    n = OvOSMessage::EncodeEvpnIpPrefixMessage(b, r);
    EvpnPayload(b, n);
    EXPECT_EQ(At(b, n - 48, 6), Hex("01 00 00 00 01 04"));
    EXPECT_EQ(b.GetData()[n - 1], 0x08);
}
