#include <gtest/gtest.h>

#include "hookLog.h"

namespace {

EmProto_EArchive Edit(const std::string& tokens)
{
    return TestReader(tokens);
}

// --- DHCP -----------------------------------------------------------------------

TEST(DhcpProperties, DefaultsWriteTheirTokens)
{
    EXPECT_EQ("2 0 0 " + ArchiveText(EmProto_EIPAddress()) + "0 0 0 ", ArchiveText(EmProto_EDHCPProperties()));
    EXPECT_EQ("1 0 0 1 0 0 ", ArchiveText(EmProto_EDHCPv6Properties()));
}

TEST(DhcpProperties, TlvWritesVersionTypeOneAndBlob)
{
    EmProto_EDHCPTLV tlv(60, EmProto_EBlob("ab", 2));
    EXPECT_EQ("1 60 1 1 2 ab", ArchiveText(tlv));
    EXPECT_EQ(tlv, FromArchiveText<EmProto_EDHCPTLV>("1 60 1 1 2 ab"));
    EXPECT_EQ("EmProto_EDHCPTLV::SerializeIn", SerializeErrorOf([] { FromArchiveText<EmProto_EDHCPTLV>("2 60 1 1 2 ab"); }));
}

TEST(DhcpProperties, VersionOneHasNoTokenBeforeTheClientId)
{
    const std::string addr = ArchiveText(Ip("10.1.2.3"));
    const auto v1 = FromArchiveText<EmProto_EDHCPProperties>("1 3 abc" + addr + "2 vv7 1 1 60 1 1 1 x");
    const auto v2 = FromArchiveText<EmProto_EDHCPProperties>("2 99 3 abc" + addr + "2 vv7 1 1 60 1 1 1 x");
    for (const auto* p : {&v1, &v2}) {
        EXPECT_EQ("abc", p->GetClientId());
        EXPECT_EQ("10.1.2.3", p->GetServerId().ToString());
        EXPECT_EQ("vv", p->GetVendorId());
        EXPECT_EQ(7u, p->GetRenewTimer());
        ASSERT_EQ(1u, p->GetCustomTLVs().size());
        EXPECT_EQ(60, p->GetCustomTLVs().front().GetType());
    }
    EXPECT_EQ("EmProto_EDHCPProperties::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EDHCPProperties>("3 0 "); }));
    EXPECT_EQ("EmProto_EDHCPv6Properties::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EDHCPv6Properties>("2 0 "); }));
}

TEST(DhcpProperties, RoundTripAndInequality)
{
    EmProto_EDHCPv6Properties v6;
    v6.SetIaId(9);
    v6.SetIaType(-2);
    v6.SetRenewTimer(30);
    EmProto_EDHCPTLVList tlvs{EmProto_EDHCPTLV(1, EmProto_EBlob("\x01\x02", 2))};
    v6.SetCustomTLVs(tlvs);
    const auto back = FromArchiveText<EmProto_EDHCPv6Properties>(ArchiveText(v6));
    EXPECT_EQ(v6, back);
    EmProto_EDHCPProperties a;
    EmProto_EDHCPProperties b(a);
    EXPECT_FALSE(a != b);
    b.SetCustomTLVs(tlvs);
    EXPECT_TRUE(a != b);
}

TEST(DhcpProperties, EditsAnnounceThroughTheOwnerAndUnownedOnesDoNot)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(4);
    struct Case {
        uint32_t field;
        std::string value;
        std::string line;
    };
    const Case cases[] = {
        {1, "3 cid", "4 DHCPClientId cid"},
        {2, ArchiveText(Ip("1.2.3.4")), "4 DHCPServerId 1.2.3.4"},
        {3, "77 ", "4 DHCPRenewTimer 77"},
        {4, "2 vv", "4 DHCPVendorId vv"},
        {5, "1 1 5 1 1 1 z", "4 DHCPCustomTLVs 1"},
    };
    for (const Case& c : cases) {
        EmProto_EArchive ar = Edit(c.value);
        const EmProto_eHal::FieldPath path{c.field};
        EXPECT_TRUE(item.GetDhcp().ProcessEdit(path.begin(), path.end(), ar)) << c.field;
        EXPECT_EQ(Lines{c.line}, t.Take());
    }
    EXPECT_EQ("1.2.3.4", item.GetDhcp().GetServerId().ToString());
    const EmProto_eHal::FieldPath bad{6};
    EmProto_EArchive ar = Edit("1 ");
    EXPECT_FALSE(item.GetDhcp().ProcessEdit(bad.begin(), bad.end(), ar));
    const EmProto_eHal::FieldPath none;
    EXPECT_FALSE(item.GetDhcp().ProcessEdit(none.begin(), none.end(), ar));

    EmProto_EDHCPProperties unowned;
    const EmProto_eHal::FieldPath renew{3};
    EmProto_EArchive r = Edit("5 ");
    EXPECT_TRUE(unowned.ProcessEdit(renew.begin(), renew.end(), r));
    EXPECT_EQ(5u, unowned.GetRenewTimer());
    EXPECT_TRUE(t.Take().empty());
}

TEST(DhcpProperties, Dhcpv6EditsTable)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(2);
    const struct {
        uint32_t field;
        const char* value;
        const char* line;
    } cases[] = {
        {1, "8 ", "2 DHCPv6IAId 8"},
        {2, "-1 ", "2 DHCPv6IAType 4294967295"},
        {3, "12 ", "2 DHCPv6RenewTimer 12"},
        {4, "0 ", "2 DHCPv6CustomTLVs 0"},
    };
    for (const auto& c : cases) {
        EmProto_EArchive ar = Edit(c.value);
        const EmProto_eHal::FieldPath path{c.field};
        EXPECT_TRUE(item.GetDhcpv6().ProcessEdit(path.begin(), path.end(), ar));
        EXPECT_EQ(Lines{c.line}, t.Take());
    }
    EXPECT_EQ(-1, item.GetDhcpv6().GetIaType());
}

TEST(DhcpProperties, ResetAnnouncesTheInitialValuesAndKeepsTheOwner)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(3);
    item.GetDhcp().SetClientId("x");
    t.Take();
    item.GetDhcp().Reset();
    EXPECT_EQ(Lines{"3 DHCPReplaced"}, t.Take());
    EXPECT_EQ("", item.GetDhcp().GetClientId());
    EXPECT_EQ(&item, item.GetDhcp().GetOwner());
    EmProto_EDHCPProperties copy(item.GetDhcp());
    EXPECT_EQ(nullptr, copy.GetOwner());
}

// --- IPv4 and IPv6 items -----------------------------------------------------------

TEST(IPv4Item, PrefixAndMssLimits)
{
    LoggedTable t;
    EmProto_EIPv4AddressItem& v4 = t.Add(1).GetIPv4Item();
    v4.SetPrefixLength(40);
    EXPECT_EQ(32u, v4.GetPrefixLength());
    EXPECT_EQ(Lines{"1 IPv4PrefixLength 32"}, t.Take());
    const struct {
        unsigned in;
        unsigned stored;
        bool result;
    } mss[] = {{0, 0, true}, {27, 28, false}, {1, 28, false}, {28, 28, true},
               {65495, 65495, true}, {65496, 65495, false}};
    for (const auto& c : mss) {
        EXPECT_EQ(c.result, v4.SetMSS(c.in)) << c.in;
        EXPECT_EQ(c.stored, v4.GetMSS()) << c.in;
    }
    EXPECT_TRUE(t.Take().empty());
    EmProto_EArchive ar = TestReader("70000 ");
    const EmProto_eHal::FieldPath mssEdit{4};
    EXPECT_TRUE(v4.ProcessEdit(mssEdit.begin(), mssEdit.end(), ar));
    EXPECT_EQ(65495u, v4.GetMSS());
    EXPECT_TRUE(t.Take().empty());
}

TEST(IPv4Item, EnableAnnouncesOnlyAChangeAndEditsSelectFields)
{
    LoggedTable t;
    EmProto_EIPv4AddressItem& v4 = t.Add(6).GetIPv4Item();
    v4.SetEnabled(false);
    v4.SetEnabled(true);
    v4.SetEnabled(true);
    EXPECT_EQ(Lines{"6 IPv4Enabled"}, t.Take());
    const struct {
        uint32_t field;
        std::string value;
        std::string line;
    } cases[] = {
        {1, ArchiveText(Ip("10.0.0.254")), "6 IPv4Gateway 10.0.0.254"},
        {2, "16 ", "6 IPv4PrefixLength 16"},
        {3, ArchiveText(Ip("10.0.0.1")), "6 IPv4Address 10.0.0.1"},
    };
    for (const auto& c : cases) {
        EmProto_EArchive ar = TestReader(c.value);
        const EmProto_eHal::FieldPath path{c.field};
        EXPECT_TRUE(v4.ProcessEdit(path.begin(), path.end(), ar));
        EXPECT_EQ(Lines{c.line}, t.Take());
    }
    EmProto_EArchive ar = TestReader("1 ");
    const EmProto_eHal::FieldPath other{5};
    EXPECT_FALSE(v4.ProcessEdit(other.begin(), other.end(), ar));
}

TEST(IPv4Item, ArchiveVersions)
{
    EmProto_EIPv4AddressItem v4;
    v4.SetEnabled(true);
    v4.SetAddress(Ip("10.0.0.1"));
    v4.SetGateway(Ip("10.0.0.254"));
    v4.SetPrefixLength(8);
    v4.SetMSS(1400);
    const std::string a = ArchiveText(Ip("10.0.0.1"));
    const std::string g = ArchiveText(Ip("10.0.0.254"));
    EXPECT_EQ("3 1400 1 " + a + g + "8 ", ArchiveText(v4));
    EXPECT_EQ(v4, FromArchiveText<EmProto_EIPv4AddressItem>(ArchiveText(v4)));

    const auto v1 = FromArchiveText<EmProto_EIPv4AddressItem>("1 " + a + g + "8 ");
    EXPECT_FALSE(v1.IsEnabled());
    EXPECT_EQ(0u, v1.GetMSS());
    EXPECT_EQ(8u, v1.GetPrefixLength());
    const auto v2 = FromArchiveText<EmProto_EIPv4AddressItem>("2 1 " + a + g + "40 ");
    EXPECT_TRUE(v2.IsEnabled());
    EXPECT_EQ(40u, v2.GetPrefixLength());  // archives store what they carry
    EXPECT_EQ("EmProto_EIPv4AddressItem::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EIPv4AddressItem>("4 "); }));
}

TEST(IPv4Item, OwnerTakesNoPartInComparisonAndCopies)
{
    EmProto_EInterfaceItem owner;
    EmProto_EIPv4AddressItem other(owner.GetIPv4Item());
    EXPECT_EQ(nullptr, other.GetOwner());
    EXPECT_FALSE(other != owner.GetIPv4Item());
}

TEST(IPv6Item, PrefixLimitAssignCopiesIdKeepsOwner)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(2);
    EmProto_EIPv6AddressItem address;
    address.SetAddress(Ip("2001:db8::1"));
    const uint32_t id = item.AddIPv6Item(address);
    EmProto_EIPv6AddressItem* stored = item.GetIPv6Item(id);
    ASSERT_NE(nullptr, stored);
    t.Take();
    stored->SetPrefixLength(200);
    EXPECT_EQ(128u, stored->GetPrefixLength());
    EXPECT_EQ(Lines{"2 IPv6PrefixLength 128"}, t.Take());

    EmProto_EIPv6AddressItem source;
    source.SetId(77);
    *stored = source;
    EXPECT_EQ(77u, stored->GetId());
    EXPECT_EQ(&item, stored->GetOwner());
    EXPECT_EQ(Lines{"2 IPv6Replaced 1 0:0:0:0:0:0:0:0"}, t.Take());
}

TEST(IPv6Item, ArchiveVersionsAndEdits)
{
    EmProto_EIPv6AddressItem v6;
    v6.SetId(5);
    v6.SetPrefixLength(48);
    v6.SetAddress(Ip("2001:db8::7"));
    const std::string addr = ArchiveText(Ip("2001:db8::7"));
    const std::string placeholder = ArchiveText(EmProto_EIPAddress());
    EXPECT_EQ("3 0 " + placeholder + "5 48 " + addr, ArchiveText(v6));
    for (const std::string& text : {"1 5 48 " + addr, "2 " + placeholder + "5 48 " + addr,
                                    "3 1 " + placeholder + "5 48 " + addr}) {
        EXPECT_EQ(v6, FromArchiveText<EmProto_EIPv6AddressItem>(text)) << text;
    }
    EXPECT_EQ("EmProto_EIPv6AddressItem::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EIPv6AddressItem>("4 "); }));

    EmProto_EArchive ar = TestReader(placeholder + "1 ");
    const EmProto_eHal::FieldPath dropAddress{3};
    const EmProto_eHal::FieldPath dropFlag{4};
    EXPECT_TRUE(v6.ProcessEdit(dropAddress.begin(), dropAddress.end(), ar));
    EXPECT_TRUE(v6.ProcessEdit(dropFlag.begin(), dropFlag.end(), ar));
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_EQ("2001:DB8:0:0:0:0:0:7", v6.GetAddress().ToString());
}

}  // namespace
