/*
 * Builds learned-route answers as bytes, decodes them and compares the resulting table cells as
 * text. Route structs are filled in, turned into bytes by the record builders, joined by Concat
 * and wrapped by LearnedAnswer. Decode then returns answers that hold a kind, a last mark and
 * named tables, from which At picks a cell by row and column name. The first three arguments of
 * LearnedAnswer decide which table is expected, and the fourth is the number of entries. Each test
 * builds its own input, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

// The type decides how the six value bytes split. Type 0 takes 2 + 4, so 0,100 and 0,0,0,1 read
// 100:1; type 1 takes an IPv4 address and 2 bytes; type 2 takes 4 + 2. A type above 2 gives an
// error text that names the type.
TEST(BgpLearnedVpn, RouteDistinguisherTexts)
{
    struct Case {
        Bytes rd;
        const char* text;
    };
    const Case cases[] = {
        {Rd(0, {0, 100, 0, 0, 0, 1}), "100:1"},
        {Rd(1, {192, 0, 2, 1, 0, 7}), "192.0.2.1:7"},
        {Rd(2, {0, 0, 0, 9, 0, 7}), "9:7"},
        {Rd(5, {1, 2, 3, 4, 5, 6}), "BAD RD:Type > 2(5"},
    };
    for (const Case& c : cases) EXPECT_EQ(EBGPLearnedInfo::RouteDistinguisherText(c.rd.data()), c.text);
}

TEST(BgpLearnedVpn, L3VpnEntriesAtTheirOffsets)
{
    L3VpnRoute first;
    first.rd = Rd(1, {192, 0, 2, 1, 0, 7});
    first.nextHop = Ipv4(198, 51, 100, 1);
    first.skipped = {1, 2};
    first.prefixBits = 24;
    first.prefix = {10, 2, 3};
    first.sid = Bytes(16, 0);
    first.sid[0] = 0x20;
    first.sid[1] = 0x01;
    first.sid[15] = 0xAB;
    first.colorFlag = 1;
    first.color = 77;
    L3VpnRoute second;
    // The three bytes form 0x00064F; shifted right by 4 bits that is 0x64, or 100.
    second.label = {0x00, 0x06, 0x4F};  // 100, the low nibble not part of it
    second.rd = Rd(5, {0, 0, 0, 0, 0, 0});
    second.nextHop = {};
    second.prefixBits = 8;
    second.prefix = {11};
    const auto answers = Decode(LearnedAnswer(1, 128, 0, 2, Concat({L3VpnRecord(first), L3VpnRecord(second)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 106);
    EXPECT_EQ(answers[0].last, 0);
    const TableCells& t = answers[0].tables.at("ipv4VpnTable");
    EXPECT_EQ(t.columns.size(), 8u);
    ASSERT_EQ(t.rows.size(), 2u);
    // Three prefix bytes are enough for 24 bits; the missing fourth is shown as 0.
    EXPECT_EQ(t.At(0, "l3VpnIpv4prefix"), "10.2.3.0");
    EXPECT_EQ(t.At(0, "l3VpnPrefixLength"), "24");
    EXPECT_EQ(t.At(0, "l3VpnLabel"), "20");
    EXPECT_EQ(t.At(0, "l3VpnRD"), "192.0.2.1:7");
    EXPECT_EQ(t.At(0, "l3VpnNextHopV4"), "198.51.100.1");
    // A 4-byte next hop fills the V4 column and leaves this marker text in the V6 column. With no
    // next hop at all, as in row 1, both cells are empty instead.
    EXPECT_EQ(t.At(0, "l3VpnNextHopV6"), "removePacket[ ]");
    // The SID is written in upper-case hex with its zero groups kept, unlike the IPv6 next hops in
    // the tests below, which are shortened with "::".
    EXPECT_EQ(t.At(0, "l3VpnSrv6Sid"), "2001:0:0:0:0:0:0:AB");
    EXPECT_EQ(t.At(0, "l3VpnColor"), "77");
    EXPECT_EQ(t.At(1, "l3VpnLabel"), "100");
    EXPECT_EQ(t.At(1, "l3VpnRD"), "BAD RD:Type > 2(5");
    EXPECT_EQ(t.At(1, "l3VpnNextHopV4"), "");
    EXPECT_EQ(t.At(1, "l3VpnNextHopV6"), "");
    EXPECT_EQ(t.At(1, "l3VpnSrv6Sid"), "");
    EXPECT_EQ(t.At(1, "l3VpnColor"), "");
}

TEST(BgpLearnedVpn, UmhAnswersOfBothFamilies)
{
    const auto empty = Decode(LearnedAnswer(1, 129, 0, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    // With no entries the answer counts as the last one, although the third argument is 0 just as
    // in the two-entry answer above, where the mark stays 0.
    EXPECT_EQ(empty[0].last, 1);
    EXPECT_EQ(empty[0].kind, 120);
    EXPECT_EQ(empty[0].tables.at("ipv4UmhRouteTable").columns.size(), 8u);
    EXPECT_TRUE(empty[0].tables.at("ipv4UmhRouteTable").rows.empty());
    L3VpnRoute umh;
    umh.vpnTail = false;
    umh.nextHop = Doc6(2);
    umh.prefixBits = 64;
    umh.prefix = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 1};
    const auto answers = Decode(LearnedAnswer(2, 129, 0, 2, Concat({L3VpnRecord(umh), L3VpnRecord(umh)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 121);
    const TableCells& t = answers[0].tables.at("ipv6UmhRouteTable");
    ASSERT_EQ(t.rows.size(), 2u);
    // Looking at the second of two equal records also proves that decoding stepped over the first
    // by its right length, here without the VPN tail.
    EXPECT_EQ(t.At(1, "l3VpnIpv6prefix"), "2001:db8:0:1::");
    EXPECT_EQ(t.At(1, "l3VpnNextHopV4"), "removePacket[ ]");
    EXPECT_EQ(t.At(1, "l3VpnNextHopV6"), "2001:db8::2");
    EXPECT_EQ(t.At(1, "l3VpnSrv6Sid"), "");
    const auto v6vpn = Decode(LearnedAnswer(2, 128, 0, 0, {}));
    ASSERT_EQ(v6vpn.size(), 1u);
    EXPECT_EQ(v6vpn[0].kind, 107);
    EXPECT_TRUE(v6vpn[0].tables.count("ipv6VpnTable"));
}

TEST(BgpLearnedVpn, VplsEntriesAreThirtySixOrFortyEightBytesAndEightPerSkippedEntry)
{
    VplsRoute v4;
    v4.rd = Rd(0, {0, 100, 0, 0, 0, 1});
    v4.blockOffset = 1;
    v4.blockSize = 8;
    v4.labelBase = 5000;
    v4.nextHop = Ipv4(192, 0, 2, 9);
    v4.flags = 0x2;
    v4.skipped = 2;
    v4.siteId = 11;
    VplsRoute v6 = v4;
    v6.nextHop = Doc6(3);
    v6.flags = 0x1;
    v6.skipped = 1;
    v6.siteId = 12;
    // An IPv6 next hop is 12 bytes longer than an IPv4 one, hence 48 against 36. Each skipped
    // entry adds 8 more: two make 16, one makes 8.
    ASSERT_EQ(VplsRecord(v4).size(), 36u + 16);
    ASSERT_EQ(VplsRecord(v6).size(), 48u + 8);
    // For 25 and 65 the third argument tells the two VPLS tables apart: 0x40 leads to vplsTable,
    // while 0x80, with or without 0x10, leads to adVplsTable.
    const auto answers = Decode(LearnedAnswer(25, 65, 0x40, 2, Concat({VplsRecord(v4), VplsRecord(v6)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 104);
    const TableCells& t = answers[0].tables.at("vplsTable");
    EXPECT_EQ(t.columns.size(), 9u);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "vplsRD"), "100:1");
    EXPECT_EQ(t.At(0, "vplsSiteId"), "11");
    EXPECT_EQ(t.At(0, "vplsNextHopV4"), "192.0.2.9");
    EXPECT_EQ(t.At(0, "vplsNextHopV6"), "removePacket[ ]");
    // Flag 0x2 sets the control word status and 0x1 the sequenced delivery status; each entry sets
    // one of them, so a swap would show.
    EXPECT_EQ(t.At(0, "vplsControlWordStatus"), "1");
    EXPECT_EQ(t.At(0, "vplsSeqDelStatus"), "0");
    EXPECT_EQ(t.At(0, "vplsBlockOffset"), "1");
    EXPECT_EQ(t.At(0, "vplsBlockSize"), "8");
    EXPECT_EQ(t.At(0, "vplsLabelBase"), "5000");
    EXPECT_EQ(t.At(1, "vplsSiteId"), "12");
    EXPECT_EQ(t.At(1, "vplsNextHopV4"), "removePacket[ ]");
    EXPECT_EQ(t.At(1, "vplsNextHopV6"), "2001:db8::3");
    EXPECT_EQ(t.At(1, "vplsControlWordStatus"), "0");
    EXPECT_EQ(t.At(1, "vplsSeqDelStatus"), "1");
    // A skipped-entry count past the answer ends it.
    VplsRoute past = v4;
    Bytes cut = VplsRecord(past);
    // 200 skipped entries would need 1600 bytes, while the record carries 16 for them. The entry
    // is dropped and the complete one before it is kept.
    cut[31] = 200;
    const auto ended = Decode(LearnedAnswer(25, 65, 0x40, 2, Concat({VplsRecord(v4), cut})));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].tables.at("vplsTable").rows.size(), 1u);
}

TEST(BgpLearnedVpn, AdVplsRecordsOfEachLayout)
{
    AdVplsRoute v4;
    v4.rd = Rd(0, {0, 100, 0, 0, 0, 1});
    v4.rt = {1, 2, 192, 0, 2, 1, 0, 9};
    v4.vplsId = {0, 2, 0, 100, 0, 0, 0, 2};
    v4.vsiRd = Rd(0, {0, 100, 0, 0, 0, 2});
    v4.vsiAddress = Ipv4(192, 0, 2, 7);
    v4.nextHop = Ipv4(10, 0, 0, 1);
    v4.remotePe = Ipv4(10, 0, 0, 2);
    v4.matching = 1;
    AdVplsRoute v6 = v4;
    v6.bits = OV_BGP_ADVL_BITS_V6;
    v6.rd = Rd(1, {10, 0, 0, 1, 0, 5});
    v6.nextHop = Doc6(1);
    v6.remotePe = Doc6(2);
    AdVplsRoute other = v4;
    other.bits = 456;
    other.rd = Rd(3, {0, 0, 0, 0, 0, 0});
    other.vsiRd = Rd(5, {0, 0, 0, 0, 0, 0});
    other.remotePe = Bytes(16, 0);
    other.remotePe[0] = 0xfe;
    other.matching = 9;  // the layout's last byte, not read
    // The sizes follow from the two addresses: 47 with both IPv4, 71 with both IPv6 (2 x 12 more),
    // and 59 with an IPv4 next hop and an IPv6 remote PE.
    ASSERT_EQ(AdVplsRecord(v4).size(), 47u);
    ASSERT_EQ(AdVplsRecord(v6).size(), 71u);
    ASSERT_EQ(AdVplsRecord(other).size(), 59u);
    const auto answers =
        Decode(LearnedAnswer(25, 65, 0x10 | 0x80, 3, Concat({AdVplsRecord(v4), AdVplsRecord(v6), AdVplsRecord(other)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 105);
    const TableCells& t = answers[0].tables.at("adVplsTable");
    EXPECT_EQ(t.columns.size(), 11u);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.At(0, "adVplsRD"), "100:1");
    EXPECT_EQ(t.At(0, "adVplsRT"), "192.0.2.1:9");
    EXPECT_EQ(t.At(0, "adVplsID"), "100:2");
    // The VSI text is the text of its route distinguisher, a colon and the VSI address, so a bad
    // type shows its error text in front of the address, as in row 2.
    EXPECT_EQ(t.At(0, "adVplsVsiID"), "100:2:192.0.2.7");
    EXPECT_EQ(t.At(0, "adVplsMatching"), "1");
    EXPECT_EQ(t.At(0, "adVplsRemotePEType"), "1");
    EXPECT_EQ(t.At(0, "adVplsRemotePEV4"), "10.0.0.2");
    EXPECT_EQ(t.At(0, "adVplsRemotePEV6"), "removePacket[ NA ]");
    EXPECT_EQ(t.At(0, "adVplsNextHopType"), "1");
    EXPECT_EQ(t.At(0, "adVplsNextHopV4"), "10.0.0.1");
    EXPECT_EQ(t.At(0, "adVplsNextHopV6"), "removePacket[ NA ]");
    EXPECT_EQ(t.At(1, "adVplsRD"), "10.0.0.1:5");
    EXPECT_EQ(t.At(1, "adVplsRemotePEType"), "2");
    EXPECT_EQ(t.At(1, "adVplsRemotePEV4"), "removePacket[ NA ]");
    EXPECT_EQ(t.At(1, "adVplsRemotePEV6"), "2001:db8::2");
    EXPECT_EQ(t.At(1, "adVplsNextHopType"), "2");
    EXPECT_EQ(t.At(1, "adVplsNextHopV4"), "removePacket[ NA ]");
    EXPECT_EQ(t.At(1, "adVplsNextHopV6"), "2001:db8::1");
    EXPECT_EQ(t.At(1, "adVplsMatching"), "1");
    EXPECT_EQ(t.At(2, "adVplsRD"), "BAD RD:Type > 2(3");
    EXPECT_EQ(t.At(2, "adVplsVsiID"), "BAD RD:Type > 2(5):192.0.2.7");
    EXPECT_EQ(t.At(2, "adVplsMatching"), "0");
    EXPECT_EQ(t.At(2, "adVplsRemotePEType"), "2");
    EXPECT_EQ(t.At(2, "adVplsRemotePEV6"), "fe00::");
    EXPECT_EQ(t.At(2, "adVplsNextHopType"), "1");
    EXPECT_EQ(t.At(2, "adVplsNextHopV4"), "10.0.0.1");
    const auto empty = Decode(LearnedAnswer(25, 65, 0x80, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].last, 1);
    EXPECT_TRUE(empty[0].tables.at("adVplsTable").rows.empty());
}
