#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eConfigIPRoutePrefix.h"
#include "eConfigMVPNRoute.h"
#include "eEVPNRouteInfo.h"
#include "learnedRouteBytes.h"

using namespace EmProto_eHal;

namespace {

RouteBytes IPmsi(uint8_t flags)
{
    return RouteBytes().u8(1).u8(flags).zeros(6).rd0(65000, 1).ip4("1.1.1.1");
}

RouteBytes SPmsi(uint8_t flags)
{
    return RouteBytes().u8(3).u8(flags).zeros(6).rd0(65000, 1).ip4Field("10.0.0.1").ip4Field("232.1.1.1")
        .ip4("1.1.1.1").zeros(12);
}

RouteBytes& RsvpTunnel(RouteBytes& b)
{
    return b.u8(1).zeros(3).u32(100).u16(5).zeros(2).u32(9).ip4("2.2.2.2");
}

RouteBytes Join(uint8_t type, uint8_t flags)
{
    return RouteBytes().u8(type).u8(flags).zeros(6).rd0(65000, 1).u32(65001).ip4Field("10.0.0.1")
        .ip4Field("232.1.1.1");
}

ConfigMVPNRoute Decoded(const RouteBytes& b, uint16_t afi = 1)
{
    ConfigMVPNRoute r;
    EXPECT_TRUE(r.Decode(b.blob(), afi, 5));
    return r;
}

}  // namespace

TEST(MVPNRoute, IntraAsIPmsi)
{
    RouteBytes b = IPmsi(0);
    ASSERT_EQ(b.size(), 20u);
    ConfigMVPNRoute r = Decoded(b);
    EXPECT_EQ(r.ToString(), "Originating Router : 1.1.1.1, RD : 65000:1");
    EXPECT_EQ(r.GetRouteTypeName(), "I-PMSI A-D");
    EmProto_EIPAddress a;
    EXPECT_TRUE(r.GetOriginatingRouter(a));
    EXPECT_FALSE(r.GetSource(a));
    EXPECT_FALSE(r.HasPmsiTunnel());
    uint32_t label = 0;
    EXPECT_FALSE(r.GetLabel(label));

    // Only SAFI 5 decodes.
    ConfigMVPNRoute other;
    EXPECT_FALSE(other.Decode(b.blob(), 1, 1));
    EXPECT_FALSE(other.GetOriginatingRouter(a));
    size_t used = 9;
    EXPECT_EQ(other.DecodeAt(b.blob(), 1, 128, 0, used), 0);
}

TEST(MVPNRoute, SPmsiWithRsvpTunnel)
{
    RouteBytes b = SPmsi(2);
    ASSERT_EQ(b.size(), 64u);
    RsvpTunnel(b);
    ConfigMVPNRoute r = Decoded(b);
    EXPECT_EQ(r.ToString(),
              "Originating Router : 1.1.1.1, RD : 65000:1, Source : 10.0.0.1, Group : 232.1.1.1, Tunnel Type : "
              "RSVP - TE P2MP LSP, Tunnel Identifier < Ext. Tunnel ID : 2.2.2.2, Tunnel ID : 5, P2MP ID : 9>, "
              "Label : 100");
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EmProto_EIPAddress a;
    EXPECT_TRUE(r.GetTunnelType(v16));
    EXPECT_EQ(v16, 1);
    EXPECT_TRUE(r.GetTunnelId(v16));
    EXPECT_EQ(v16, 5);
    EXPECT_TRUE(r.GetP2MPId(v32));
    EXPECT_EQ(v32, 9u);
    EXPECT_TRUE(r.GetExtTunnelId(a));
    EXPECT_EQ(a.ToString(), "2.2.2.2");

    size_t used = 0;
    ConfigMVPNRoute again;
    EXPECT_EQ(again.DecodeAt(b.blob(), 1, 5, 0, used), 1);
    EXPECT_EQ(used, 64u + 20);

    // The tunnel attribute must be all there.
    std::vector<unsigned char> cut = b.bytes();
    cut.resize(cut.size() - 1);
    ConfigMVPNRoute truncated;
    EXPECT_FALSE(truncated.Decode(EmProto_EBlob(cut.data(), static_cast<unsigned>(cut.size())), 1, 5));
    EXPECT_EQ(truncated.ToString(), "");
}

TEST(MVPNRoute, TunnelKinds)
{
    RouteBytes mldp = IPmsi(2);
    mldp.u8(2).zeros(3).u32(7).u8(6).zeros(1).u16(1).u8(4).zeros(3).ip4("4.4.4.4").u16(3).zeros(2).raw({1, 2, 3});
    ConfigMVPNRoute r = Decoded(mldp);
    EXPECT_EQ(r.ToString(),
              "Originating Router : 1.1.1.1, RD : 65000:1, Tunnel Type : mLDP P2MP LSP, Tunnel Identifier < Root : "
              "4.4.4.4>, Label : 7");
    ASSERT_NE(r.GetMLDPTunnel(), nullptr);
    EXPECT_EQ(r.GetMLDPTunnel()->opaqueLength, 3);
    EXPECT_EQ(r.GetMLDPTunnel()->fecType, 6);

    RouteBytes other = IPmsi(2);
    other.u8(9).zeros(3).u32(8);
    EXPECT_EQ(Decoded(other).ToString(),
              "Originating Router : 1.1.1.1, RD : 65000:1, Tunnel Type : No Tunnel Type, Label : 8");

    // A C-multicast route announces no tunnel in its text.
    RouteBytes join = Join(7, 2);
    RsvpTunnel(join);
    ConfigMVPNRoute j = Decoded(join);
    EXPECT_EQ(j.ToString(),
              "Source Tree Join, RD : 65000:1, Source AS : 65001, Source : 10.0.0.1, Group : 232.1.1.1");
    EXPECT_TRUE(j.HasPmsiTunnel());
    uint32_t label = 0;
    EXPECT_FALSE(j.GetLabel(label));
    EXPECT_EQ(Decoded(Join(6, 0)).ToString().substr(0, 18), "Shared Tree Join, ");
}

TEST(MVPNRoute, LeafADWithRouteKey)
{
    RouteBytes leaf;
    leaf.u8(4).u8(0).zeros(6).ip4("3.3.3.3").raw(SPmsi(0).bytes());
    ConfigMVPNRoute r = Decoded(leaf);
    EXPECT_EQ(r.ToString(),
              "Originating Router : 3.3.3.3, Route Key <Originating Router : 1.1.1.1, RD : 65000:1, Source : "
              "10.0.0.1, Group : 232.1.1.1>");
    EVPN::ConfigRouteDistinguisher rd;
    EXPECT_FALSE(r.GetRouteDistinguisher(rd));
    ASSERT_NE(r.GetRouteKey(), nullptr);
    EXPECT_TRUE(r.GetRouteKey()->GetRouteDistinguisher(rd));

    RouteBytes joinKey;
    joinKey.u8(4).u8(0).zeros(6).ip4("3.3.3.3").raw(Join(7, 0).bytes());
    uint32_t as = 0;
    EXPECT_TRUE(Decoded(joinKey).GetRouteKey()->GetSourceAS(as));
    EXPECT_EQ(as, 65001u);

    // The tunnel attribute of a Leaf A-D route lies after its route key.
    RouteBytes tunnel;
    tunnel.u8(4).u8(2).zeros(6).ip4("3.3.3.3").raw(SPmsi(0).bytes());
    tunnel.u8(2).zeros(3).u32(7).u8(6).zeros(1).u16(1).u8(4).zeros(3).ip4("4.4.4.4").u16(0).zeros(2);
    ConfigMVPNRoute t = Decoded(tunnel);
    EXPECT_TRUE(t.HasPmsiTunnel());
    ASSERT_NE(t.GetMLDPTunnel(), nullptr);
    EXPECT_EQ(t.GetMLDPTunnel()->rootNode.ToString(), "4.4.4.4");
    size_t used = 0;
    ConfigMVPNRoute again;
    again.DecodeAt(tunnel.blob(), 1, 5, 0, used);
    EXPECT_EQ(used, tunnel.size());

    // A key without its bytes fails the whole route.
    RouteBytes shortKey;
    shortKey.u8(4).u8(0).zeros(6).ip4("3.3.3.3").u8(3).u8(0);
    ConfigMVPNRoute s;
    EXPECT_FALSE(s.Decode(shortKey.blob(), 1, 5));

    // Keys nested without end are refused.
    RouteBytes deep;
    for (int i = 0; i < 10; ++i) deep.u8(4).u8(0).zeros(6).ip4("3.3.3.3");
    deep.raw(IPmsi(0).bytes());
    EXPECT_FALSE(s.Decode(deep.blob(), 1, 5));
}

TEST(MVPNRoute, FamiliesNamesAndShortRoutes)
{
    RouteBytes v6;
    v6.u8(5).u8(0).zeros(6).rd0(1, 2).ip6("2001:db8::1").ip6("ff3e::1");
    ConfigMVPNRoute r = Decoded(v6, 2);
    EmProto_EIPAddress a;
    EXPECT_TRUE(r.GetGroup(a));
    EXPECT_TRUE(a.IsIPv6());
    EXPECT_EQ(r.GetRouteTypeName(), "Source Active A-D");
    EXPECT_EQ(r.ToString().substr(0, 17), "RD : 1:2, Source ");

    struct Name {
        uint8_t type;
        const char* name;
        const char* join;
    } names[] = {{1, "I-PMSI A-D", ""},       {3, "S-PMSI A-D", ""},       {4, "Leaf A-D", ""},
                 {5, "Source Active A-D", ""}, {6, "C-Multicast", "Shared Tree Join"},
                 {7, "C-Multicast", "Source Tree Join"}, {2, "Unknown", ""}};
    for (const Name& n : names) {
        RouteBytes b;
        b.u8(n.type).u8(0).zeros(70);
        ConfigMVPNRoute route = Decoded(b);
        EXPECT_EQ(route.GetRouteTypeName(), n.name);
        EXPECT_EQ(route.GetJoinTypeName(), n.join);
    }

    // Unknown types carry no fields and print nothing.
    RouteBytes unknown;
    unknown.u8(2).u8(0).zeros(6);
    EXPECT_EQ(Decoded(unknown).ToString(), "");
    // Unread bytes missing at the very end cost nothing, unless a tunnel
    // attribute has to follow them.
    RouteBytes tiny;
    tiny.u8(9).u8(0).u8(1);
    size_t used = 0;
    ConfigMVPNRoute t;
    EXPECT_EQ(t.DecodeAt(tiny.blob(), 1, 5, 0, used), 1);
    EXPECT_EQ(used, 3u);
    RouteBytes tinyTunnel;
    tinyTunnel.u8(9).u8(2).u8(1);
    EXPECT_FALSE(t.Decode(tinyTunnel.blob(), 1, 5));

    for (size_t n = 0; n < 20; ++n) {
        std::vector<unsigned char> cut = IPmsi(0).bytes();
        cut.resize(n);
        ConfigMVPNRoute s;
        EXPECT_FALSE(s.Decode(EmProto_EBlob(cut.data(), static_cast<unsigned>(cut.size())), 1, 5)) << n;
    }
}

TEST(MVPNRoute, ThroughRoutePrefix)
{
    RouteBytes b = SPmsi(2);
    RsvpTunnel(b);
    EmProto_ConfigIPRoutePrefix prefix;
    prefix.SetRouteBytes(b.blob());
    EXPECT_EQ(prefix.ToString(1, 5, 0), Decoded(b).ToString());
    uint8_t type = 0;
    EXPECT_TRUE(prefix.GetMVPNRouteType(5, type));
    EXPECT_EQ(type, 3);
    EXPECT_FALSE(prefix.GetMVPNRouteType(1, type));
    ConfigMVPNRoute out;
    EXPECT_TRUE(prefix.GetMVPNRoute(1, 5, out));
    EXPECT_FALSE(prefix.GetMVPNRoute(1, 128, out));
    ConfigMVPNRoute copy(out);
    EXPECT_EQ(copy.ToString(), out.ToString());
}

TEST(EVPNImetRoute, TunnelTexts)
{
    EVPNImetRoute r;
    r.SetFlags(0);
    r.SetTunnelType(1);
    EXPECT_EQ(r.GetPmsiTunnelText(), "");

    EmProto_EIPAddress a, b;
    a.FromString("2.2.2.2");
    b.FromString("232.0.0.1");
    r.SetFlags(1);
    r.SetLabel(16);
    r.SetExtTunnelId(a);
    r.SetTunnelId(5);
    r.SetP2MPId(9);
    EXPECT_EQ(r.GetPmsiTunnelText(),
              "Tunnel Type : RSVP - TE P2MP LSP, Tunnel Identifier < Ext. Tunnel ID : 2.2.2.2, Tunnel ID : 5, "
              "P2MP ID : 9>, Label : 16");

    MLDPP2MPTunnelAttr mldp;
    mldp.rootNode = a;
    const unsigned char opaque[] = {0x01, 0x00, 0x04, 0x0A, 0x0B, 0x0C, 0x0D};
    mldp.opaque.Assign(opaque, sizeof opaque);
    mldp.opaqueLength = sizeof opaque;
    r.SetMLDPTunnel(&mldp);
    r.SetMLDPTunnel(nullptr);
    r.SetTunnelType(2);
    EXPECT_EQ(r.GetPmsiTunnelText(),
              "Tunnel Type : mLDP P2MP LSP, Tunnel Identifier < Root : 2.2.2.2>, < Opaque TLVs : Type: 1, Length: 4, "
              "Value: 0A 0B 0C 0D >, Label : 16");
    mldp.opaqueLength = 0;
    r.SetMLDPTunnel(&mldp);
    EXPECT_EQ(r.GetPmsiTunnelText(), "Tunnel Type : mLDP P2MP LSP, Tunnel Identifier < Root : 2.2.2.2>, Label : 16");
    const unsigned char two[] = {0x05, 0x06};
    mldp.opaque.Assign(two, 2);
    mldp.opaqueLength = 2;
    r.SetMLDPTunnel(&mldp);
    EXPECT_EQ(r.GetPmsiTunnelText(),
              "Tunnel Type : mLDP P2MP LSP, Tunnel Identifier < Root : 2.2.2.2>, < Opaque TLVs : Type: 5, Length: 0, "
              "Value: >, Label : 16");

    r.SetSender(a);
    r.SetGroup(b);
    r.SetTunnelType(3);
    EXPECT_EQ(r.GetPmsiTunnelText(),
              "Tunnel Type : PIM-SSM, P-Root Node Address : 2.2.2.2, Group : 232.0.0.1, Label : 16");
    r.SetTunnelType(4);
    EXPECT_EQ(r.GetPmsiTunnelText(), "Tunnel Type : PIM-SM, Sender Address : 2.2.2.2, Group : 232.0.0.1, Label : 16");
    r.SetIngressAddress(b);
    r.SetTunnelType(6);
    EXPECT_EQ(r.GetPmsiTunnelText(), "Tunnel Type : Ingress Replication, Ingress IP: 232.0.0.1, Label : 16");
    r.SetTunnelType(5);
    EXPECT_EQ(r.GetPmsiTunnelText(), "Tunnel Type : No Tunnel Type, Label : 16");

    r.Reset();
    EXPECT_EQ(r.GetFlags(), 0);
    EXPECT_EQ(r.GetMLDPTunnel().opaque.GetSize(), 0u);

    EXPECT_EQ(HexToNumber("0A", 2), 10);
    EXPECT_EQ(HexToNumber("FF", 2), 255);
    EXPECT_EQ(HexToNumber("7", 2), 112);
}

TEST(EVPNRoute, UnknownKindAndEmpty)
{
    EVPNRouteInfo info;
    info.mac.macPrefixLength = 9;
    RouteBytes five;
    five.u8(5).zeros(30);
    EXPECT_TRUE(info.Decode(five.blob()));
    EXPECT_EQ(info.kind, 5);
    EXPECT_EQ(info.mac.macPrefixLength, 0);
    EXPECT_EQ(info.mac.decoded, 0);

    EmProto_ConfigIPRoutePrefix empty;
    EXPECT_FALSE(empty.GetEVPNRoute(info));
    EmProto_ConfigIPRoutePrefix prefix;
    prefix.SetRouteBytes(five.blob());
    EXPECT_TRUE(prefix.GetEVPNRoute(info));
}

TEST(EVPNRoute, MacRoute)
{
    RouteBytes b;
    b.u8(0).u8(48).raw({0x00, 0x11, 0x22, 0x33, 0x44, 0x55}).raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).u16(1);
    b.u8(1).ip4Field("1.1.1.1").zeros(1).u16(1);        // originator, one route entry
    b.rd0(65000, 1).u16(1);                             // route entry, one tag entry
    b.u32(100).u16(2).u24(16).u24(17).u16(2);           // tag 100, two labels, two addresses
    b.u8(1).ip4Field("10.0.0.1").u8(2).ip6("2001:db8::5");
    EVPNRouteInfo info;
    ASSERT_TRUE(info.Decode(b.blob()));
    const EVPNMacRouteInfo& mac = info.mac;
    EXPECT_EQ(mac.decoded, 1);
    EXPECT_EQ(mac.macPrefixLength, 48);
    EXPECT_EQ(mac.mac.ToString(), "00:11:22:33:44:55");
    EXPECT_EQ(mac.segmentId.GetSize(), 10u);
    ASSERT_EQ(mac.originators.size(), 1u);
    EXPECT_EQ(mac.originators[0].address.ToString(), "1.1.1.1");
    ASSERT_EQ(mac.originators[0].routes.size(), 1u);
    const auto& entry = mac.originators[0].routes[0];
    EXPECT_EQ(entry.rd.ToString(), "65000:1");
    ASSERT_EQ(entry.tags.size(), 1u);
    EXPECT_EQ(entry.tags[0].ethernetTag.GetFirstTag(), 100u);
    EXPECT_EQ(entry.tags[0].labels, (std::vector<uint32_t>{16, 17}));
    ASSERT_EQ(entry.tags[0].addresses.size(), 2u);
    EXPECT_TRUE(entry.tags[0].addresses[1].IsIPv6());

    // Every cut of the bytes fails instead of reading past them.
    for (size_t n = 1; n < b.size(); ++n) {
        std::vector<unsigned char> cut = b.bytes();
        cut.resize(n);
        EVPNRouteInfo partial;
        EXPECT_FALSE(partial.Decode(EmProto_EBlob(cut.data(), static_cast<unsigned>(cut.size())))) << n;
        EXPECT_TRUE(partial.mac.originators.empty());
    }
}

TEST(EVPNRoute, MulticastRoute)
{
    RouteBytes b;
    b.u8(1).u8(32).ip4Field("10.0.0.0").u16(1);
    b.u8(32).ip4Field("1.1.1.1").zeros(1).u16(3);
    // No tunnel: the next route starts right after the tags.
    b.u8(0).rd0(1, 1).zeros(1).u16(2).u32(10).u32(20);
    // mLDP tunnel with a 3-byte opaque value: 27 bytes of tunnel attribute.
    b.u8(1).rd0(1, 2).zeros(1).u16(0);
    b.u8(2).zeros(3).u32(300).u8(6).zeros(1).u16(1).u8(4).zeros(3).ip4("4.4.4.4").u16(3).zeros(2).raw({7, 8, 9});
    // Ingress replication to an IPv6 endpoint.
    b.u8(1).rd0(1, 3).zeros(1).u16(1).u32(30);
    b.u8(6).zeros(3).u32(400).u8(2).ip6("2001:db8::9");
    EVPNRouteInfo info;
    ASSERT_TRUE(info.Decode(b.blob()));
    const EVPNMulticastRouteInfo& m = info.multicast;
    EXPECT_EQ(m.decoded, 1);
    EXPECT_EQ(m.prefix.ToString(), "10.0.0.0");
    EXPECT_EQ(m.prefix.GetPrefixLength(), 32u);
    ASSERT_EQ(m.originators.size(), 1u);
    const auto& routes = m.originators[0].routes;
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].ethernetTags.size(), 2u);
    EXPECT_EQ(routes[0].ethernetTags[1].GetFirstTag(), 20u);
    EXPECT_EQ(routes[0].GetPmsiTunnelText(), "");
    EXPECT_EQ(routes[1].rd.ToString(), "1:2");
    EXPECT_EQ(routes[1].GetMLDPTunnel().opaque.GetSize(), 3u);
    EXPECT_EQ(routes[1].GetLabel(), 300u);
    EXPECT_EQ(routes[2].rd.ToString(), "1:3");
    EXPECT_EQ(routes[2].GetIngressAddress().ToString(), "2001:DB8:0:0:0:0:0:9");
    EXPECT_EQ(routes[2].GetPmsiTunnelText(),
              "Tunnel Type : Ingress Replication, Ingress IP: 2001:DB8:0:0:0:0:0:9, Label : 400");

    std::vector<unsigned char> cut = b.bytes();
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(info.Decode(EmProto_EBlob(cut.data(), static_cast<unsigned>(cut.size()))));
    EXPECT_TRUE(info.multicast.originators.empty());
}

TEST(EVPNRoute, SegmentRoutes)
{
    RouteBytes seg;
    seg.u8(2).raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).zeros(1).u16(1);
    seg.u8(128).ip6("2001:db8::1").u8(7).u16(2);
    seg.rd0(1, 1).u8(3).zeros(1).rd0(1, 2).u8(4).zeros(1);
    EVPNRouteInfo info;
    ASSERT_TRUE(info.Decode(seg.blob()));
    EXPECT_EQ(info.segment.segmentId[0], 1);
    EXPECT_EQ(info.segment.segmentId[9], 10);
    ASSERT_EQ(info.segment.originators.size(), 1u);
    EXPECT_EQ(info.segment.originators[0].value, 7);
    ASSERT_EQ(info.segment.originators[0].pairs.size(), 2u);
    EXPECT_EQ(info.segment.originators[0].pairs[1].value, 4);
    EXPECT_EQ(info.segment.originators[0].pairs[1].rd.ToString(), "1:2");

    RouteBytes label;
    label.u8(3).zeros(1).raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).u16(1);
    label.u8(1).ip4Field("1.1.1.1").zeros(1).u16(1);
    label.rd0(1, 1).u16(1);
    label.u32(200).zeros(3).u8(5).u32(77).u16(1).u24(0x123456);
    ASSERT_TRUE(info.Decode(label.blob()));
    EXPECT_EQ(info.kind, 3);
    EXPECT_EQ(info.segmentLabel.segmentId[0], 1);
    const auto& item = info.segmentLabel.originators.at(0).routes.at(0).items.at(0);
    EXPECT_EQ(item.ethernetTag.GetFirstTag(), 200u);
    EXPECT_EQ(item.flags, 5);
    EXPECT_EQ(item.value, 77u);
    EXPECT_EQ(item.labels, (std::vector<uint32_t>{0x123456}));

    // Counts that promise more than the bytes hold.
    RouteBytes lie;
    lie.u8(2).zeros(11).u16(0xFFFF);
    EXPECT_FALSE(info.Decode(lie.blob()));
    RouteBytes lie3;
    lie3.u8(3).zeros(11).u16(1).u8(1).zeros(17).u16(0xFFFF);
    EXPECT_FALSE(info.Decode(lie3.blob()));
}
