#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eConfigIPRouteExtInfo.h"
#include "eConfigIPRoutePrefix.h"
#include "learnedRouteBytes.h"
#include "testArchiveUtil.h"

using namespace EmProto_eHal;

namespace {

EmProto_ConfigIPRoutePrefix Route(const RouteBytes& b, unsigned bits)
{
    EmProto_ConfigIPRoutePrefix r;
    EXPECT_EQ(r.Decode(b.bytes().data(), b.size(), static_cast<uint16_t>(bits)), static_cast<int>((bits + 7) / 8));
    return r;
}

EmProto_ConfigIPRoutePrefix Route(const RouteBytes& b)
{
    return Route(b, static_cast<unsigned>(8 * b.size()));
}

RouteBytes Unicast()
{
    return RouteBytes().u16(4).ip4("10.0.0.1").raw({192, 168, 1});
}

RouteBytes Labeled()
{
    return RouteBytes().u16(4).label(100).ip4("10.0.0.1").raw({192, 168, 1});
}

RouteBytes Vpn(std::vector<uint32_t> values)
{
    RouteBytes b;
    b.u16(4).label(100).rd0(65000, 100).ip4("10.0.0.1").u32(static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) b.u32(v);
    return b.raw({192, 168, 1});
}

RouteBytes Vpls()
{
    RouteBytes b;
    b.u16(4).rd0(65000, 1).u16(1).u16(8).u32(1000).ip4("10.0.0.1").u16(0x0002).zeros(2);
    b.u32(2).u32(0x00070001).u32(300).u32(0x00080000).u32(400);
    return b.u32(0xABCD0007);
}

RouteBytes AutoDiscovery(uint8_t matching)
{
    RouteBytes b;
    b.rd1("10.1.1.1", 3);                                 // 0-7
    b.u16(0x0002).u16(65000).u32(100);                    // 8-15 route target
    b.u8(0).zeros(1).u16(100).u32(5);                     // 16-23 VPLS id type 0
    b.rd0(65000, 1).u32(7);                               // 24-35 VSI id
    b.ip4("10.0.0.8").ip4("10.0.0.9").u8(matching);       // 36-44
    return b;
}

}  // namespace

TEST(ConfigIPRoutePrefix, UnicastLayout)
{
    EmProto_ConfigIPRoutePrefix r = Route(Unicast(), 16 + 32 + 24);
    EmProto_EIPAddress prefix, nextHop;
    uint16_t length = 0;
    ASSERT_TRUE(r.GetPrefix(&prefix, length, 1, 1));
    EXPECT_EQ(prefix.ToString(), "192.168.1.0");
    EXPECT_EQ(length, 24);
    EXPECT_TRUE(r.GetPrefix(nullptr, length, 1, 2));
    EXPECT_FALSE(r.GetPrefix(&prefix, length, 25, 1));
    ASSERT_TRUE(r.GetNextHop(nextHop, 1, 1, 0));
    EXPECT_EQ(nextHop.ToString(), "10.0.0.1");
    EXPECT_EQ(r.GetLabel(1, 1), 0xFFFFFFFFu);
    EVPN::ConfigRouteDistinguisher rd;
    EXPECT_FALSE(r.GetRouteDistinguisher(rd, 1, 1, 0));
    EXPECT_EQ(r.ToString(1, 1, 0), "IP: 192.168.1.0/24, NHop: 10.0.0.1");

    // A next hop of 6 bytes fits no family: no prefix, no next hop, hex text.
    RouteBytes odd;
    odd.u16(6).raw({1, 2, 3, 4, 5, 6, 7});
    EmProto_ConfigIPRoutePrefix r6 = Route(odd);
    EXPECT_FALSE(r6.GetPrefix(&prefix, length, 1, 1));
    EXPECT_FALSE(r6.GetNextHop(nextHop, 1, 1, 0));
    EXPECT_EQ(r6.ToString(1, 1, 0), "00 06 01 02 03 04 05 06 07 ");

    // A stored length shorter than the layout's overhead names no prefix.
    EmProto_ConfigIPRoutePrefix shortBits = Route(Unicast(), 40);
    EXPECT_FALSE(shortBits.GetPrefix(&prefix, length, 1, 1));
    // Nor does one that promises more prefix bytes than were stored.
    EmProto_ConfigIPRoutePrefix cut;
    cut.SetRouteBytes(Unicast().blob());
    cut.SetPrefixLengthBits(16 + 32 + 32);
    EXPECT_FALSE(cut.GetPrefix(&prefix, length, 1, 1));
}

TEST(ConfigIPRoutePrefix, LabeledAndVpnLayouts)
{
    EmProto_ConfigIPRoutePrefix labeled = Route(Labeled(), 16 + 24 + 32 + 24);
    EXPECT_EQ(labeled.GetLabel(1, 4), 100u);
    EXPECT_EQ(labeled.ToString(1, 4, 0), "Label: 100, IP: 192.168.1.0/24, NHop: 10.0.0.1");

    EmProto_ConfigIPRoutePrefix vpn0 = Route(Vpn({}), 16 + 24 + 64 + 32 + 32 + 24);
    EmProto_ConfigIPRoutePrefix vpn2 = Route(Vpn({5, 3}), 16 + 24 + 64 + 32 + 32 + 64 + 24);
    for (const EmProto_ConfigIPRoutePrefix* r : {&vpn0, &vpn2}) {
        EmProto_EIPAddress prefix;
        uint16_t length = 0;
        ASSERT_TRUE(r->GetPrefix(&prefix, length, 1, 128));
        EXPECT_EQ(prefix.ToString(), "192.168.1.0");
        EXPECT_EQ(length, 24);
        EXPECT_EQ(r->ToString(1, 128, 0), "Label: 100, RD: 65000:100, IP: 192.168.1.0/24, NHop: 10.0.0.1");
        EXPECT_EQ(r->ToString(1, 129, 0), r->ToString(1, 128, 0));
    }
    // The same bytes with the count's 64 bits not taken off read a longer prefix.
    EmProto_ConfigIPRoutePrefix wrongBits = Route(Vpn({5, 3}), 16 + 24 + 64 + 32 + 32 + 24);
    uint16_t length = 0;
    EXPECT_FALSE(wrongBits.GetPrefix(nullptr, length, 1, 128));

    RouteBytes v6;
    v6.u16(16).label(17).rd0(1, 2).ip6("2001:db8::1").u32(0).raw({0x20, 0x01, 0x0d, 0xb8, 0x00, 0x01});
    EmProto_ConfigIPRoutePrefix r6 = Route(v6, 16 + 24 + 64 + 128 + 32 + 48);
    EXPECT_EQ(r6.ToStringIPv6Vpn(0),
              "Label: 17, RD: 1:2, IP: 2001:DB8:1:0:0:0:0:0/48, NHop: 2001:DB8:0:0:0:0:0:1");
}

TEST(ConfigIPRoutePrefix, ValueSetAndLabelMap)
{
    EmProto_ConfigIPRoutePrefix r = Route(Vpn({5, 3, 5}), 16 + 24 + 64 + 32 + 32 + 96 + 24);
    EXPECT_FALSE(r.LoadValueSet(1, 1));
    EXPECT_TRUE(r.LoadValueSet(1, 128));
    EXPECT_EQ(r.GetValueCount(), 2u);
    EXPECT_EQ(r.GetValueAt(0), 3u);
    EXPECT_EQ(r.GetValueAt(1), 5u);
    EXPECT_EQ(r.GetValueAt(2), 0u);

    // A count that promises more than the bytes hold stops at the last whole value.
    RouteBytes cut = Vpn({7, 8});
    std::vector<unsigned char> bytes = cut.bytes();
    bytes.resize(21 + 4 + 2);
    EmProto_ConfigIPRoutePrefix partial;
    partial.SetRouteBytes(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_TRUE(partial.LoadValueSet(1, 129));
    EXPECT_EQ(partial.GetValueCount(), 1u);
    EXPECT_EQ(partial.GetValueAt(0), 7u);

    EmProto_ConfigIPRoutePrefix vpls = Route(Vpls());
    EXPECT_FALSE(vpls.LoadLabelMap(25, 128));
    EXPECT_TRUE(vpls.LoadLabelMap(25, 65));
    uint32_t label = 0;
    EXPECT_FALSE(vpls.GetLabelForKey(25, 65, 7, label));
    vpls.SetLabelEntry(7, 55);
    EXPECT_TRUE(vpls.GetLabelForKey(25, 65, 7, label));
    EXPECT_EQ(label, 55u);
    EXPECT_FALSE(vpls.GetLabelForKey(25, 1, 7, label));
    EXPECT_EQ(vpls.GetLabelMap().at(0x00070001), 300u);

    std::vector<unsigned char> shortVpls = Vpls().bytes();
    shortVpls.resize(34);
    EmProto_ConfigIPRoutePrefix truncated;
    truncated.SetRouteBytes(EmProto_EBlob(shortVpls.data(), static_cast<unsigned>(shortVpls.size())));
    EXPECT_FALSE(truncated.LoadLabelMap(25, 65));
    EXPECT_TRUE(truncated.GetLabelMap().empty());
    uint16_t site = 0;
    EXPECT_FALSE(truncated.GetSiteId(site, 65));
}

TEST(ConfigIPRoutePrefix, VplsLayout)
{
    EmProto_ConfigIPRoutePrefix r = Route(Vpls());
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EXPECT_TRUE(r.GetSiteId(v16, 65));
    EXPECT_EQ(v16, 7);
    EXPECT_TRUE(r.GetBlockOffset(v16, 65));
    EXPECT_EQ(v16, 1);
    EXPECT_TRUE(r.GetBlockSize(v16, 65));
    EXPECT_EQ(v16, 8);
    EXPECT_TRUE(r.GetLabelBase(v32, 65));
    EXPECT_EQ(v32, 1000u);
    EXPECT_TRUE(r.IsControlWordEnabled(65));
    EXPECT_FALSE(r.IsSequencedDeliveryEnabled(65));
    EXPECT_FALSE(r.GetBlockSize(v16, 128));
    EmProto_EIPAddress address;
    uint16_t length = 0;
    EXPECT_FALSE(r.GetPrefix(&address, length, 1, 65));
    EXPECT_EQ(r.ToStringVpls(0),
              "RD: 65000:1, Site ID: 7, Block Offset: 1, Block Size: 8, Label Base: 1000, CW : Enabled, "
              "Seq Del: Disabled, , NHop: 10.0.0.1");

    r.LoadLabelMap(25, 65);
    EXPECT_EQ(r.ToStringWithLabel(25, 65, 0, 7), "Label : 300, " + r.ToStringVpls(0));
    EXPECT_EQ(r.ToStringWithLabel(25, 65, 0, 9), r.ToStringVpls(0));
    EXPECT_EQ(r.ToStringWithLabel(25, 65, 1, 7), r.ToString(25, 65, 1));
    EXPECT_EQ(r.ToStringWithLabel(1, 2, 0, 7), "");
}

TEST(ConfigIPRoutePrefix, AutoDiscoveryLayout)
{
    EmProto_ConfigIPRoutePrefix r = Route(AutoDiscovery(0));
    EmProto_EIPAddress nextHop;
    ASSERT_TRUE(r.GetNextHop(nextHop, 25, 65, 1));
    EXPECT_EQ(nextHop.ToString(), "10.0.0.8");  // whatever bytes 0-1 hold
    EXPECT_FALSE(r.GetNextHop(nextHop, 25, 65, 0));
    EVPLSId id;
    EXPECT_TRUE(r.GetVplsId(id, 25, 65, 1));
    EXPECT_EQ(id.ToString(), "(100:5)");
    EXPECT_FALSE(r.GetVplsId(id, 25, 65, 0));
    EXPECT_EQ(r.ToString(25, 65, 1),
              "VPLS ID: (100:5), Not maching VPLS, Remote PE: 10.0.0.9, VSI ID: 65000:1:0.0.0.7, RD: 10.1.1.1:3, "
              "RT: 65000:100, NHop: 10.0.0.8");
    EmProto_ConfigIPRoutePrefix matching = Route(AutoDiscovery(1));
    bool flag = false;
    EXPECT_TRUE(matching.IsMatchingVpls(flag, 25, 65, 1));
    EXPECT_TRUE(flag);
    EXPECT_NE(matching.ToString(25, 65, 1).find(", Matching VPLS, "), std::string::npos);

    RouteBytes typed1 = AutoDiscovery(0);
    std::vector<unsigned char> bytes = typed1.bytes();
    bytes[16] = 1;  // IPv4 administrator 0.100.0.0, number 5
    EmProto_ConfigIPRoutePrefix r1;
    r1.SetRouteBytes(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_TRUE(r1.GetVplsId(id, 25, 65, 1));
    EXPECT_EQ(id.ToString(), "(0.100.0.0:5)");
    bytes[16] = 9;
    r1.SetRouteBytes(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_TRUE(r1.GetVplsId(id, 25, 65, 1));
    EXPECT_EQ(id.GetType(), 9);

    bytes.resize(40);
    r1.SetRouteBytes(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
    EXPECT_FALSE(r1.GetRemotePE(nextHop, 25, 65, 1));
    EXPECT_FALSE(r1.IsMatchingVpls(flag, 25, 65, 1));
}

TEST(ConfigIPRoutePrefix, SafiTextTable)
{
    EmProto_ConfigIPRoutePrefix uni = Route(Unicast());
    EmProto_ConfigIPRoutePrefix lab = Route(Labeled());
    EmProto_ConfigIPRoutePrefix vpn = Route(Vpn({}));
    EmProto_ConfigIPRoutePrefix vpls = Route(Vpls());
    struct Row {
        std::string text;
        std::string expected;
    } rows[] = {
        {uni.ToStringIPv4UnicastMulticast(0), uni.ToString(1, 3, 0)},
        {lab.ToStringIPv4Labeled(0), lab.ToString(1, 4, 0)},
        {vpn.ToStringIPv4Vpn(0), vpn.ToString(1, 128, 0)},
        {vpn.ToStringIPv4MulticastVpn(0), vpn.ToString(1, 129, 0)},
        {uni.ToStringIPv6UnicastMulticast(0), uni.ToString(2, 3, 0)},
        {lab.ToStringIPv6Labeled(0), lab.ToString(2, 4, 0)},
        {vpn.ToStringIPv6Vpn(0), vpn.ToString(2, 128, 0)},
        {vpn.ToStringIPv6MulticastVpn(0), vpn.ToString(2, 129, 0)},
        {vpls.ToStringVpls(0), vpls.ToString(25, 65, 0)},
    };
    for (const Row& r : rows) EXPECT_EQ(r.text, r.expected);
    // SAFI 3 and others read next hop and prefix from byte 2; bits past the
    // 16 of the length word are the prefix's.
    EXPECT_EQ(Route(Unicast(), 16 + 32).ToString(1, 3, 0), "IP: 10.0.0.1/32, NHop: 10.0.0.1");
    EXPECT_EQ(Route(Unicast(), 16 + 24).ToString(1, 66, 0), "IP: 10.0.0.0/24");  // only 5 bytes kept

    for (unsigned safi = 0; safi < 256; ++safi) {
        const bool known = (safi >= 1 && safi <= 5) || safi == 65 || safi == 66 || safi == 128 || safi == 129;
        EXPECT_EQ(IsUnknownSafi(static_cast<uint8_t>(safi)), !known) << safi;
    }
}

TEST(ConfigIPRoutePrefix, BytesArchiveAndCopies)
{
    EmProto_ConfigIPRoutePrefix r = Route(Unicast(), 72);
    r.AddValue(4);
    r.SetLabelEntry(1, 2);
    EXPECT_EQ(ArchiveText(r), "1 72 " + ArchiveText(Unicast().blob()));
    EmProto_ConfigIPRoutePrefix back = FromArchiveText<EmProto_ConfigIPRoutePrefix>(ArchiveText(r));
    EXPECT_EQ(back.GetRouteBytes(), r.GetRouteBytes());
    EXPECT_EQ(back.GetPrefixLengthBits(), 72);
    EXPECT_EQ(back.GetValueCount(), 0u);
    EXPECT_TRUE(back.GetLabelMap().empty());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_ConfigIPRoutePrefix>("2 "); }),
              "EmProto_eHal::EmProto_ConfigIPRoutePrefix::SerializeIn");

    EmProto_ConfigIPRoutePrefix copy;
    copy.CopyEx(r);
    EXPECT_EQ(copy.GetValueCount(), 1u);
    EXPECT_EQ(copy.GetLabelMap().size(), 1u);

    EXPECT_EQ(copy.AppendRoute(Route(RouteBytes().u8(1))), 80);
    EmProto_EBlob out;
    uint32_t bits = 0;
    copy.GetRouteBytes(out, bits);
    EXPECT_EQ(out.GetSize(), 10u);
    EXPECT_EQ(bits, 80u);

    const unsigned char three[3] = {1, 2, 3};
    EmProto_ConfigIPRoutePrefix d;
    EXPECT_EQ(d.Decode(three, 3, 17), 3);
    EXPECT_EQ(d.Decode(three, 3, 25), -1);
    EXPECT_EQ(d.GetPrefixLengthBits(), 17);
    EXPECT_EQ(d.Decode(three, 3, 0), 0);
    EXPECT_TRUE(d.GetRouteBytes().IsEmpty());

    uint8_t code = 9;
    EXPECT_TRUE(d.GetFamilyCode(code));
    EXPECT_EQ(code, 1);
    d.Decode(three, 3, 8);
    EXPECT_TRUE(d.GetFamilyCode(code));
    EXPECT_EQ(code, 2);
    const unsigned char seven = 7;
    d.Decode(&seven, 1, 8);
    EXPECT_TRUE(d.GetFamilyCode(code));
    EXPECT_EQ(code, 2);
}

TEST(ConfigIPRouteExtInfo, DecodeAndText)
{
    RouteBytes b = Unicast();
    b.u32(50).u32(200).u8(1).u8(1).u16(12).raw({'1', '0', '0', ' ', '2', '0', '0', 0, 'x', 'y', 'z', 'w'});
    ConfigIPRouteExtInfo r;
    EXPECT_EQ(r.Decode(b.bytes().data(), b.size(), 72), 9 + 12 + 12);
    EXPECT_EQ(r.GetAsPath(), "100 200");
    EXPECT_EQ(r.ToString(1, 1, 0),
              "IP: 192.168.1.0/24, NHop: 10.0.0.1, MED: 50, Local-Pref: 200, Origin-Type: EGP, AS-Path: 100 200");
    EXPECT_EQ(r.ToString(1, 5, 0), "TBD-(ConfigIPRouteExtInfo)AddressFamilies::kMCastVP");
    r.SetAttributeFlags(0);
    EXPECT_EQ(r.ToString(1, 1, 0), "IP: 192.168.1.0/24, NHop: 10.0.0.1");

    // Short buffers fail before anything is stored.
    ConfigIPRouteExtInfo s;
    EXPECT_EQ(s.Decode(b.bytes().data(), b.size() - 1, 72), -1);
    EXPECT_EQ(s.Decode(b.bytes().data(), 15, 72), -1);
    EXPECT_TRUE(s.GetRouteBytes().IsEmpty());

    struct Origin {
        uint8_t value;
        const char* text;
        const char* code;
    } origins[] = {{0, "IGP", "i"}, {1, "EGP", "e"}, {2, "Incomplete", "?"}, {3, "Unknown", ""}};
    for (const Origin& o : origins) {
        s.SetOrigin(o.value);
        EXPECT_EQ(s.GetOriginText(), o.text);
        EXPECT_EQ(s.GetOriginCode(), o.code);
    }

    const unsigned char path[] = "100 200, {300 400}";
    s.SetAsPath(path, sizeof path - 1);
    EXPECT_EQ(s.GetAsPathKey(), "100_200_{300_400}");

    EXPECT_EQ(s.ToStringWithKeyedLabel(1, 1, 7), "");
    EmProto_ConfigIPRoutePrefix vpls = Route(Vpls());
    ConfigIPRouteExtInfo v;
    v.EmProto_ConfigIPRoutePrefix::operator=(vpls);
    EXPECT_EQ(v.ToStringWithKeyedLabel(25, 65, 7), v.ToString(25, 65, 0));
    v.SetLabelEntry(7, 44);
    EXPECT_EQ(v.ToStringWithKeyedLabel(25, 65, 7), "Label : 44, " + v.ToString(25, 65, 0));
}

TEST(ConfigIPRouteExtInfo, Level2)
{
    RouteBytes b = Unicast();
    b.u32(0).u32(0).u8(0).u8(1).u16(0).u32(0);
    ConfigIPRouteExtInfoLevel2 empty;
    EXPECT_EQ(empty.Decode(b.bytes().data(), b.size(), 72), 9 + 16);

    RouteBytes c = Unicast();
    c.u32(0).u32(0).u8(0).u8(1).u16(0).u32(2).u32(0xFFFFFF01).u32(0x00640001);
    ConfigIPRouteExtInfoLevel2 r;
    EXPECT_EQ(r.Decode(c.bytes().data(), c.size(), 72), 9 + 16 + 8);
    EXPECT_EQ(r.GetCommunitiesText(), "NO_EXPORT, 100 : 1");
    EXPECT_EQ(r.ToString(1, 1, 0),
              "IP: 192.168.1.0/24, NHop: 10.0.0.1, MED: 0, Local-Pref: 0, Origin-Type: IGP, AS-Path: , "
              "Community: NO_EXPORT, 100 : 1");
    EXPECT_EQ(r.ToString(1, 5, 0), "TBD-(ConfigIPRouteExtInfoLevel2)AddressFamilies::kMCastVP");

    ConfigIPRouteExtInfoLevel2 names;
    for (uint32_t v : {0xFFFFFF02u, 0xFFFFFF03u, 0xFFFF0006u, 0xFFFF0007u}) names.AddCommunity(v);
    EXPECT_EQ(names.GetCommunitiesText(), "NO_ADVERTISE, NO_EXPORT_SUBCONFED, LLGR STALE, NO_LLGR");

    // A count that promises more communities than were sent.
    RouteBytes lie = Unicast();
    lie.u32(0).u32(0).u8(0).u8(1).u16(0).u32(0x40000000).u32(1);
    ConfigIPRouteExtInfoLevel2 bad;
    EXPECT_EQ(bad.Decode(lie.bytes().data(), lie.size(), 72), -1);

    const std::string text = ArchiveText(r);
    ConfigIPRouteExtInfoLevel2 back = FromArchiveText<ConfigIPRouteExtInfoLevel2>(text);
    EXPECT_EQ(back.GetCommunities(), r.GetCommunities());
    EXPECT_EQ(back.ToString(1, 1, 0), r.ToString(1, 1, 0));
    ConfigIPRouteExtInfo level1Part;
    level1Part.CopyEx(r);
    const std::string base = ArchiveText(level1Part);
    EXPECT_EQ(text, base + "1 2 4294967041 6553601 ");
    EXPECT_EQ(SerializeErrorOf([&base] { FromArchiveText<ConfigIPRouteExtInfoLevel2>(base + "2 "); }),
              "EmProto_eHal::ConfigIPRouteExtInfoLevel2::SerializeIn");

    ConfigIPRouteExtInfoLevel2 copy;
    copy.CopyEx(r);
    EXPECT_EQ(copy.GetCommunities().size(), 2u);
    ConfigIPRouteExtInfo level1;
    level1.CopyEx(r);
    EXPECT_EQ(level1.GetAttributeFlags(), 1);
    ConfigIPRouteExtInfoLevel2 untouched;
    untouched.CopyEx(level1);
    EXPECT_EQ(untouched.GetAttributeFlags(), 0);
    EmProto_ConfigIPRoutePrefix plain = Route(Unicast());
    level1.CopyEx(plain);
    EXPECT_EQ(level1.GetAttributeFlags(), 1);
}
