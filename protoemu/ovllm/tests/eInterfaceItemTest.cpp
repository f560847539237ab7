#include <gtest/gtest.h>

#include "hookLog.h"

namespace {

TEST(InterfaceItem, DefaultsComeFromTheSharedParts)
{
    const EmProto_EInterfaceItem item;
    EXPECT_EQ(nullptr, item.GetEthernetData());
    EXPECT_EQ(nullptr, item.GetAtmData());
    EXPECT_EQ(nullptr, item.GetPppData());
    EXPECT_EQ(nullptr, item.GetGreData());
    EXPECT_EQ(nullptr, item.GetRoutedData());
    EXPECT_EQ(1500u, item.GetMtu());
    EXPECT_EQ(7u, item.GetAtmEncapsulation());
    EXPECT_EQ(1u, item.GetAtmMode());
    EXPECT_EQ(0u, item.GetVpi());
    EXPECT_EQ(32u, item.GetVci());
    EXPECT_EQ("00:00:00:00:00:00", item.GetMacAddress().ToString());
    EXPECT_FALSE(item.HasExplicitMac());
    EXPECT_FALSE(item.IsUsable());
    EXPECT_EQ(0, item.GetTunnelKind());
    EXPECT_TRUE(item.IsLinkLayerKind());
    EXPECT_EQ(&item, item.GetIPv4Item().GetOwner());
    EXPECT_EQ(&item, item.GetDhcp().GetOwner());
    EXPECT_STREQ("LLCB_EthFcs", ATMEncapsulationName(7));
    EXPECT_STREQ("None", ATMEncapsulationName(16));
}

TEST(InterfaceItem, UsableNeedsEnabledAndAVpiUpTo4095)
{
    EmProto_EInterfaceItem item;
    item.SetEnabled(true);
    EXPECT_TRUE(item.IsUsable());
    item.SetVpi(4096);
    EXPECT_FALSE(item.IsUsable());
    item.SetVpi(4095);
    EXPECT_TRUE(item.IsUsable());
}

TEST(InterfaceItem, FlagsAnnounceOnlyRealChanges)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(3);
    item.SetEnabled(true);
    item.SetEnabled(true);
    item.SetDhcpv4Enabled(true);
    item.SetDhcpv4Enabled(true);
    item.SetDhcpv6Enabled(false);
    item.SetDhcpv6Enabled(true);
    item.SetEnabled(false);
    item.SetName("a");
    item.SetName("a");
    EXPECT_EQ((Lines{"ItemEnabled 3", "3 DHCPv4Enabled", "3 DHCPv6Enabled", "ItemDisabled 3", "3 Name a", "3 Name a"}),
              t.Take());
}

TEST(InterfaceItem, MtuIsStoredThenAnnounced)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(1);
    const struct {
        unsigned in;
        unsigned stored;
        bool result;
    } cases[] = {{67, 1500, false}, {68, 68, true}, {65535, 65535, true}, {65536, 1500, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, item.SetMtu(c.in)) << c.in;
        EXPECT_EQ(c.stored, item.GetMtu()) << c.in;
        EXPECT_EQ(Lines{"1 MTU " + std::to_string(c.stored)}, t.Take());
    }
}

TEST(InterfaceItem, MacFollowsTheUidByModifiedEui64)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(2);
    item.SetMac(Mac("00:11:22:33:44:55"));
    EXPECT_EQ("02 11 22 FF FE 33 44 55", UidText(item.GetUid()));
    EXPECT_EQ("00:11:22:33:44:55", item.GetMacAddress().ToString());
    EXPECT_EQ((Lines{"2 Mac 00:11:22:33:44:55", "2 Uid 02 11 22 FF FE 33 44 55"}), t.Take());

    EXPECT_FALSE(item.SetUid(Uid({0x02, 0x11, 0x22, 0, 0, 0x33, 0x44, 0x55})));
    EXPECT_EQ("02 11 22 FF FE 33 44 55", UidText(item.GetUid()));
    EXPECT_TRUE(t.Take().empty());

    // The same MAC again: only the Uid is announced.
    item.SetMac(Mac("00:11:22:33:44:55"));
    EXPECT_EQ((Lines{"2 Uid 02 11 22 FF FE 33 44 55"}), t.Take());
}

TEST(InterfaceItem, ExplicitMacAndBackToFollowingTheUid)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(4);
    item.SetExplicitMac(true);
    EXPECT_TRUE(item.HasExplicitMac());
    item.SetMac(Mac("00:aa:bb:cc:dd:ee"));
    EXPECT_EQ("00 00 00 00 00 00 00 00", UidText(item.GetUid()));
    // Any Uid is taken while the MAC is explicit.
    EXPECT_TRUE(item.SetUid(Uid({1, 2, 3, 4, 5, 6, 7, 8})));
    t.Take();
    item.SetExplicitMac(false);
    EXPECT_EQ("02 AA BB FF FE CC DD EE", UidText(item.GetUid()));
    EXPECT_EQ(Lines{"4 Uid 02 AA BB FF FE CC DD EE"}, t.Take());
}

TEST(InterfaceItem, VciIsAnnouncedUnlimitedAndStoredLimited)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(5);
    item.SetVci(70000);
    EXPECT_EQ(65535u, item.GetVci());
    EXPECT_EQ(Lines{"5 Vci 70000"}, t.Take());
}

TEST(InterfaceItem, ComponentIdInsideAndOutsideATable)
{
    LoggedTable t;
    EmProto_EComponentId path;
    t.Add(5).GetComponentId(path);
    EXPECT_EQ("0.1.5", path.ToString());
    EmProto_EInterfaceItem loose;
    loose.SetId(5);
    loose.GetComponentId(path);
    EXPECT_EQ("1.5", path.ToString());
}

TEST(InterfaceItem, FieldEdits)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(9);
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetVlanId(12, 0);
    const struct {
        EmProto_eHal::FieldPath path;
        std::string value;
        Lines lines;
    } cases[] = {
        {{2}, "7 ", {"9 PPPHandle 7"}},
        {{3}, "8 ", {"9 PPPSession 8"}},
        {{4}, ArchiveText(Path({0, 1, 3})), {"9 ConnectedVia 0.1.3"}},
        {{5}, ArchiveText(Uid({0x02, 0, 0, 0xFF, 0xFE, 0, 0, 1})), {"9 Uid 02 00 00 FF FE 00 00 01"}},
        {{6, 3}, ArchiveText(Ip("10.0.0.9")), {"9 IPv4Address 10.0.0.9"}},
        {{6}, ArchiveText(EmProto_EIPv4AddressItem()), {"9 IPv4Replaced 0.0.0.0"}},
        {{7}, ArchiveText(Mac("00:00:00:00:00:02")), {"9 Mac 00:00:00:00:00:02", "9 Uid 02 00 00 FF FE 00 00 02"}},
        {{8}, "1 ", {}},
        {{9}, ArchiveText(vlan), {"9 Vlan 12"}},
        {{10}, "3 ", {"9 Vpi 3"}},
        {{11}, "4 ", {"9 Vci 4"}},
        {{12}, "9 ", {"9 AtmEncapsulation 9"}},
        {{13}, "2 ", {"9 AtmMode 2"}},
        {{14}, "2 e1", {"9 Name e1"}},
        {{15}, "9000 ", {"9 MTU 9000"}},
        {{16}, "4 ", {"9 Type 4"}},
        {{17}, ArchiveText(Path({0, 1, 9, 6})), {"9 GreSource 0.1.9.6"}},
        {{18}, ArchiveText(Ip("10.9.9.9")), {"9 GreDest 10.9.9.9"}},
        {{19}, "1 ", {"9 GreChecksum 1"}},
        {{20}, "1 ", {"9 GreSequence 1"}},
        {{21}, "1 ", {"9 GreKey 1"}},
        {{22}, "5 ", {"9 GreInKey 5"}},
        {{23}, "6 ", {"9 GreOutKey 6"}},
        {{24}, "4 desc", {"9 LayerName desc"}},
        {{25, 1}, "2 id", {"9 DHCPClientId id"}},
        {{25}, ArchiveText(EmProto_EDHCPProperties()), {"9 DHCPReplaced"}},
        {{26, 1}, "3 ", {"9 DHCPv6IAId 3"}},
        {{26}, ArchiveText(EmProto_EDHCPv6Properties()), {"9 DHCPv6Replaced 0"}},
        {{27}, "1 ", {"9 DHCPv4Enabled"}},
        {{28}, "1 ", {"9 DHCPv6Enabled"}},
    };
    for (const auto& c : cases) {
        EmProto_EArchive ar = TestReader(c.value);
        EXPECT_TRUE(item.ProcessEdit(c.path, ar)) << c.path[0];
        EXPECT_EQ(c.lines, t.Take()) << c.path[0];
    }
    EXPECT_TRUE(item.HasExplicitMac());
    EXPECT_EQ("10.9.9.9", item.GetGreDestIp().ToString());
    for (const EmProto_eHal::FieldPath& path : {EmProto_eHal::FieldPath{}, EmProto_eHal::FieldPath{0}, EmProto_eHal::FieldPath{1},
                                          EmProto_eHal::FieldPath{29}, EmProto_eHal::FieldPath{9, 1}}) {
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(item.ProcessEdit(path, ar));
    }
    EXPECT_TRUE(t.Take().empty());
}

EmProto_EInterfaceItem FullItem()
{
    EmProto_EInterfaceItem item;
    item.SetEnabled(true);
    item.SetId(12);
    item.SetName("eth1");
    item.SetDescription("first");
    item.SetEncapsulationKind(4);
    item.SetDhcpv4Enabled(true);
    item.SetDhcpv6Enabled(true);
    item.GetDhcp().SetClientId("c");
    item.GetDhcpv6().SetIaId(3);
    item.SetMac(Mac("00:01:02:03:04:05"));
    item.SetMtu(9000);
    item.SetVpi(1);
    item.SetVci(40);
    item.SetPppHandle(2);
    item.SetGreSource(Path({0, 1, 3, 6}));
    item.SetGreDestIp(Ip("10.1.1.1"));
    item.SetGreUseKey(true);
    item.SetRoutedIds(Path({0, 1, 4}));
    item.GetIPv4Item().SetAddress(Ip("10.0.0.1"));
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::1"));
    item.AddIPv6Item(v6);
    item.AddIPv6Item(v6);
    return item;
}

TEST(InterfaceItem, ArchiveRoundTrip)
{
    const EmProto_EInterfaceItem item = FullItem();
    const std::string text = ArchiveText(item);
    EXPECT_EQ(0u, text.find("13 0 3 3 0 0 0 0 0 1 1 0 3 1 0 0 1 2 0 1 c"));
    const auto back = FromArchiveText<EmProto_EInterfaceItem>(text);
    EXPECT_FALSE(back != item);
    EXPECT_EQ(4, back.GetEncapsulationKind());
    EXPECT_EQ(2u, back.GetIPv6Items().Size());
    EXPECT_EQ(&back, back.GetIPv6Item(1)->GetOwner());

    EmProto_EInterfaceItem other = item;
    other.SetEncapsulationKind(1);
    EXPECT_FALSE(other != item);  // the kind takes no part
    other.SetVci(41);
    EXPECT_TRUE(other != item);
}

TEST(InterfaceItem, DefaultArchiveTokens)
{
    const std::string ip = ArchiveText(EmProto_EIPAddress());
    const std::string expected = "13 0 3 3 0 0 0 0 0 0 1 0 0 1 0 0 0 2 0 0 " + ip + "0 0 0 0 0 0 0 3 0 0 " + ip + ip +
                                 "24 17829889 0 17829889 0 1 4294967295 0 " + ArchiveText(EmProto_EUID()) + "0 0 ";
    EXPECT_EQ(expected, ArchiveText(EmProto_EInterfaceItem()));
}

TEST(InterfaceItem, ArchiveErrors)
{
    EXPECT_EQ("EmProto_EInterfaceItem::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("7 6 "); }));
    EXPECT_EQ("EmProto_EInterfaceItem::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("14 "); }));
    EXPECT_EQ("EmProto_EInterfaceItem::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("0 "); }));
    EXPECT_EQ("EmProto_EInterfaceData_Atm::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("7 2 2 "); }));
    EXPECT_EQ("EmProto_EInterfaceData_Ethernet::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("7 1 0 "); }));
    EXPECT_EQ("EmProto_EInterfaceData_Routed::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EmProto_EInterfaceItem>("7 5 9 "); }));
}

// The tail every version 1 to 6 archive ends with.
std::string LegacyTail(unsigned version, bool explicitMac)
{
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetVlanId(33, 0);
    std::string t = "1 8 ";  // enabled, id
    t += ArchiveText(Mac("00:0a:0b:0c:0d:0e"));
    t += ArchiveText(Uid({9, 9, 9, 9, 9, 9, 9, 9}));
    t += ArchiveText(EmProto_EIPv4AddressItem());
    t += "17829889 0 17829889 0 1 4294967295 0 ";
    t += version <= 4 ? std::string("0 ") : ArchiveText(EmProto_EComponentId());
    t += "5 6 ";  // PPP handle and session
    t += explicitMac ? "1 " : "0 ";
    t += "4 name";
    t += ArchiveText(vlan);
    return t;
}

TEST(InterfaceItem, LegacyVersionsRead)
{
    const struct {
        unsigned version;
        unsigned mtu;
        bool atm;
    } cases[] = {
        {1, 1500, false}, {2, 1500, false}, {3, 1500, false}, {3, 1500, true},
        {4, 1500, false}, {5, 1500, false}, {6, 1500, false}, {6, 9000, false},
    };
    for (const auto& c : cases) {
        // Version 6 starts with the MTU, 5 with a flag, 4 with six values,
        // 3 with the four ATM values, 2 with a name.
        std::string text = std::to_string(c.version) + " ";
        if (c.version == 6) text += std::to_string(c.mtu) + " ";
        if (c.version >= 5) text += "1 ";
        if (c.version >= 4) text += "1 2 3 4 5 6 ";
        if (c.version >= 3) text += c.atm ? "9 1 0 32 " : "7 1 0 32 ";
        if (c.version >= 2) text += "3 old";
        text += LegacyTail(c.version, c.version == 2);
        const auto item = FromArchiveText<EmProto_EInterfaceItem>(text);
        SCOPED_TRACE(c.version);
        EXPECT_TRUE(item.IsEnabled());
        EXPECT_EQ(8u, item.GetOwnerReference());
        EXPECT_EQ("name", item.GetName());
        EXPECT_EQ(c.mtu, item.GetMtu());
        EXPECT_EQ(c.atm, item.GetAtmData() != nullptr);
        if (c.atm) {
            EXPECT_EQ(9u, item.GetAtmEncapsulation());
        }
        EXPECT_EQ(5u, item.GetPppHandle());
        EXPECT_EQ(6u, item.GetPppSession());
        EXPECT_EQ(c.version == 2, item.HasExplicitMac());
        EXPECT_EQ("00:0a:0b:0c:0d:0e", item.GetMacAddress().ToString());
        EXPECT_EQ("09 09 09 09 09 09 09 09", UidText(item.GetUid()));
        EXPECT_EQ("33", item.GetVlanSettings().GetVlanIdsString());
    }
}

TEST(InterfaceItem, VersionsSevenToThirteen)
{
    const EmProto_EInterfaceItem item = FullItem();
    EmProto_EArchive out = TestWriter();
    item.SerializeOut(out);
    std::string full = out.ToText();
    // Strip the leading fields version by version: 13 "13 0 " + prefix,
    // 12 the prefix, 10/11 the DHCPv6 pair, 9 the DHCPv4 pair, 8 LayerName.
    const std::string prefix = "3 3 0 0 0 0 0 ";
    const std::string afterHead = full.substr(std::string("13 0 ").size());
    const std::string afterPrefix = afterHead.substr(prefix.size());
    const std::string dhcpv6 = "1 " + ArchiveText(item.GetDhcpv6());
    const std::string dhcp = "1 " + ArchiveText(item.GetDhcp());
    const std::string layer = "5 first";
    ASSERT_EQ(0u, afterPrefix.find(dhcpv6 + dhcp + layer));
    const std::string parts = afterPrefix.substr(dhcpv6.size() + dhcp.size() + layer.size());
    const struct {
        unsigned version;
        std::string body;
        bool dhcp;
        bool layer;
    } cases[] = {
        {12, prefix + dhcpv6 + dhcp + layer + parts, true, true},
        {11, dhcpv6 + dhcp + layer + parts, true, true},
        {10, dhcpv6 + dhcp + layer + parts, true, true},
        {9, dhcp + layer + parts, false, true},
        {8, layer + parts, false, false},
        {7, parts, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const auto back = FromArchiveText<EmProto_EInterfaceItem>(std::to_string(c.version) + " " + c.body);
        EXPECT_EQ(item.GetGreDestIp(), back.GetGreDestIp());
        EXPECT_EQ(c.dhcp, back.IsDhcpv6Enabled());
        EXPECT_EQ(c.version >= 9, back.IsDhcpv4Enabled());
        EXPECT_EQ(c.version >= 8 ? "first" : "", back.GetDescription());
    }
}

TEST(InterfaceItem, ReadingResetsFirstAndAnnouncesIt)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(2);
    item.SetName("x");
    t.Take();
    EmProto_EArchive ar = TestReader(ArchiveText(EmProto_EInterfaceItem()));
    item.SerializeIn(ar);
    // The IPv4 settings announce their own reset before they are read.
    EXPECT_EQ((Lines{"ItemReplaced 2 0", "0 IPv4Replaced 0.0.0.0"}), t.Take());
    EXPECT_EQ("", item.GetName());
}

TEST(InterfaceItem, CopySwapAndAssignment)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(2);
    const EmProto_EInterfaceItem source = FullItem();
    EmProto_EInterfaceItem copy(source);
    EXPECT_EQ(nullptr, copy.GetParentTable());
    EXPECT_EQ(&copy, copy.GetIPv4Item().GetOwner());
    EXPECT_EQ(&copy, copy.GetIPv6Item(1)->GetOwner());

    item = source;
    EXPECT_EQ(Lines{"ItemReplaced 2 12"}, t.Take());
    EXPECT_EQ(12u, item.GetOwnerReference());
    EXPECT_EQ(&t.table, item.GetParentTable());
    EXPECT_EQ(&item, item.GetIPv6Item(2)->GetOwner());
    item.SetName("y");
    EXPECT_EQ(Lines{"12 Name y"}, t.Take());

    EmProto_EInterfaceItem loose;
    loose.Swap(item);
    EXPECT_EQ(&t.table, item.GetParentTable());
    EXPECT_EQ(nullptr, loose.GetParentTable());
    EXPECT_EQ("y", loose.GetName());
    EXPECT_EQ(&loose, loose.GetIPv6Item(1)->GetOwner());
    loose.SetName("z");
    EXPECT_TRUE(t.Take().empty());

    item.SetName("w");
    item.Reset();
    EXPECT_EQ((Lines{"0 Name w", "ItemReplaced 0 0"}), t.Take());
}

TEST(InterfaceItem, IPv6ListAnnouncesAfterAddAndBeforeRemove)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(1);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::5"));
    EXPECT_EQ(1u, item.AddIPv6Item(v6));
    EXPECT_EQ(2u, item.AddIPv6Item(v6));
    EXPECT_EQ(item.GetIPv6Item(1), item.FindIPv6Item(Ip("2001:db8::5")));
    EXPECT_EQ(nullptr, item.FindIPv6Item(Ip("2001:db8::6")));
    EXPECT_TRUE(item.RemoveIPv6Item(1));
    EXPECT_FALSE(item.RemoveIPv6Item(1));
    EXPECT_EQ((Lines{"1 IPv6Added 1", "1 IPv6Added 2", "1 IPv6Removed 1"}), t.Take());
}

TEST(InterfaceItem, GreSourceSetsTheDestinationFamily)
{
    LoggedTable t;
    EmProto_EInterfaceItem& carrier = t.Add(1);
    EmProto_EIPv6AddressItem v6;
    carrier.AddIPv6Item(v6);
    EmProto_EInterfaceItem& tunnel = t.Add(2);
    t.Take();
    tunnel.SetGreSource(Path({0, 1, 1, 1, 1}));
    EXPECT_EQ(18, tunnel.GetGreDestIp().GetFamily());
    tunnel.SetGreSource(Path({0, 1, 1, 6}));
    EXPECT_EQ(17, tunnel.GetGreDestIp().GetFamily());
    tunnel.SetGreSource(Path({0, 1, 7, 6}));
    EXPECT_EQ(17, tunnel.GetGreDestIp().GetFamily());
    EXPECT_EQ((Lines{"2 GreSource 0.1.1.1.1", "2 GreDest 0:0:0:0:0:0:0:0", "2 GreSource 0.1.1.6", "2 GreDest 0.0.0.0",
                     "2 GreSource 0.1.7.6"}),
              t.Take());
}

TEST(InterfaceItem, UnderlyingInterface)
{
    LoggedTable t;
    EmProto_EInterfaceItem& eth = t.Add(1);
    EmProto_EInterfaceItem& routed = t.Add(2);
    routed.SetEncapsulationKind(5);
    routed.SetRoutedIds(Path({0, 1, 1}));
    EmProto_EInterfaceItem& gre = t.Add(3);
    gre.SetEncapsulationKind(4);
    gre.SetGreSource(Path({0, 1, 2, 6}));
    EmProto_EInterfaceItem& gre2 = t.Add(4);
    gre2.SetEncapsulationKind(4);
    gre2.SetGreSource(Path({0, 1, 1, 6}));
    EXPECT_EQ(&eth, eth.ResolveUnderlyingInterface());
    EXPECT_EQ(&eth, routed.ResolveUnderlyingInterface());
    EXPECT_EQ(&eth, gre.ResolveUnderlyingInterface());
    EXPECT_EQ(&eth, gre2.ResolveUnderlyingInterface());
    EmProto_EInterfaceItem& bare = t.Add(5);
    bare.SetEncapsulationKind(5);
    EXPECT_EQ(nullptr, bare.ResolveUnderlyingInterface());
    EmProto_EInterfaceItem loose(gre);
    EXPECT_EQ(nullptr, loose.ResolveUnderlyingInterface());
}

}  // namespace

namespace {

TEST(InterfaceItem, ParentIsTheTableOnlyWhenItIsOne)
{
    EmProto_EInterfaceTable table;
    table.AddInterface(EmProto_EInterfaceItem());
    EmProto_EInterfaceItem& item = *table.GetInterface(1);
    EXPECT_EQ(&table, item.GetParentTable());
    item.SetParent(nullptr);  // a null parent changes nothing
    EXPECT_EQ(&table, item.GetParentTable());
    EmProto_eHal::ConfigComponent2 other;
    item.SetParent(&other);
    EXPECT_EQ(nullptr, item.GetParentTable());
}

}  // namespace
