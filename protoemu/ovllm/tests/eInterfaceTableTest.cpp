#include <gtest/gtest.h>

#include "eGreTunnel.h"
#include "eMultipleInterfaceTableHooks.h"
#include "hookLog.h"

namespace {

template <class T>
EmProto_EBlob Blob(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

EmProto_EBlob Tokens(const std::string& text)
{
    return EmProto_EBlob(text.data(), static_cast<unsigned>(text.size()));
}

ESingleCommand Command(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids,
                       const EmProto_EBlob& data = EmProto_EBlob(), std::vector<uint32_t> fields = {})
{
    ESingleCommand c;
    c.SetType(type);
    c.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    c.GetDataRef() = data;
    c.SetPath(fields);
    return c;
}

struct EventLog : EmProto_EConfigEventListener {
    std::vector<EmProto_eHal::EmProto_ConfigEvent> events;
    void OnConfigEvent(const EmProto_eHal::EmProto_ConfigEvent& e) override { events.push_back(e); }
};

std::string Ids(const EmProto_EMultiComponentId& m)
{
    std::string s = m.GetParentId().ToString() + "/";
    for (uint32_t id : m.GetIds()) s += std::to_string(id) + ",";
    return s;
}

// --- contents and settings ------------------------------------------------------

TEST(InterfaceTable, AddRemoveModifyAnnounce)
{
    LoggedTable t;
    EmProto_EInterfaceItem item;
    item.SetName("a");
    EXPECT_EQ(1u, t.table.AddInterface(item));
    EXPECT_EQ(2u, t.table.AddInterface(item));
    EXPECT_EQ(&t.table, t.table.GetInterface(2)->GetParentTable());
    EXPECT_TRUE(t.table.RemoveInterface(1));
    EXPECT_FALSE(t.table.RemoveInterface(1));
    EXPECT_EQ(3u, t.table.AddInterface(item));
    EXPECT_EQ((Lines{"ItemAdded 1", "ItemAdded 2", "ItemRemoved 1", "ItemAdded 3"}), t.Take());

    item.SetName("b");
    EXPECT_TRUE(t.table.ModifyInterface(2, item));
    EXPECT_EQ(2u, t.table.GetInterface(2)->GetOwnerReference());
    EXPECT_EQ("b", t.table.GetInterface(2)->GetName());
    EXPECT_TRUE(t.table.ModifyInterface(40, item));
    EXPECT_EQ(40u, t.table.GetInterface(40)->GetOwnerReference());
    EXPECT_EQ((Lines{"ItemReplaced 2 0", "ItemAdded 40"}), t.Take());
}

TEST(InterfaceTable, SettingsAndEdits)
{
    LoggedTable t;
    t.table.SetVpiMaskMode(3);
    t.table.SetVpiMaskMode(3);
    t.table.SetDhcpv4MaxRequests(10);
    t.table.SetDhcpv6MaxRequests(11);
    EXPECT_EQ((Lines{"VpiMaskMode 3", "VpiMaskMode 3", "DHCPv4MaxReqs 10", "DHCPv6MaxReqs 11"}), t.Take());

    EmProto_EUniqueIDGenerator generator;
    generator.ReserveID(100);
    const struct {
        uint32_t field;
        std::string value;
        bool handled;
    } cases[] = {{2, "1 ", true}, {3, "4 ", true}, {4, "5 ", true}, {5, ArchiveText(generator), true},
                 {9, "1 ", false}, {1, "1 ", false}};
    for (const auto& c : cases) {
        EmProto_EArchive ar = TestReader(c.value);
        const EmProto_eHal::FieldPath path{c.field};
        EXPECT_EQ(c.handled, t.table.ProcessEdit(path.begin(), path.end(), ar)) << c.field;
    }
    EXPECT_EQ(1u, t.table.GetVpiMaskMode());
    EXPECT_EQ(4u, t.table.GetDhcpv4MaxRequests());
    EXPECT_EQ(5u, t.table.GetDhcpv6MaxRequests());
    EXPECT_EQ(101u, t.table.AddInterface(EmProto_EInterfaceItem()));
    EmProto_EComponentId path;
    t.table.GetComponentId(path);
    EXPECT_EQ("0", path.ToString());
    EXPECT_EQ("INTERFACEMANAGER", EmProto_EInterfaceTable::GetTableName().GetName());
}

TEST(InterfaceTable, CopySwapAssignAndReset)
{
    LoggedTable t;
    t.Add(4).SetName("x");
    t.table.SetVpiMaskMode(2);
    t.table.SetDhcpv4MaxRequests(9);
    t.Take();
    EmProto_EInterfaceTable copy(t.table);
    EXPECT_EQ(1u, copy.GetInterfaces().Size());
    EXPECT_EQ(&copy, copy.GetInterface(4)->GetParentTable());
    EXPECT_EQ(9u, copy.GetDhcpv4MaxRequests());
    EXPECT_FALSE(copy.GetHooksShared());

    EmProto_EInterfaceTable other;
    other.SetDhcpv4MaxRequests(1);
    other.SetVpiMaskMode(7);
    t.table = other;
    EXPECT_EQ(Lines{"TableReplaced 0"}, t.Take());
    EXPECT_EQ(0u, t.table.GetInterfaces().Size());
    EXPECT_EQ(7u, t.table.GetVpiMaskMode());
    EXPECT_EQ(9u, t.table.GetDhcpv4MaxRequests());  // the maxima stay

    copy.Swap(t.table);
    EXPECT_EQ(&t.table, t.table.GetInterface(4)->GetParentTable());
    t.table.Reset();
    EXPECT_EQ(Lines{"TableReplaced 0"}, t.Take());
    EXPECT_EQ(0u, t.table.GetVpiMaskMode());
}

// --- hooks holder ------------------------------------------------------------------

TEST(InterfaceTable, HooksAreAttachedDetachedAndFannedOut)
{
    EmProto_EInterfaceTable table;
    boost::shared_ptr<HookLog> a(new HookLog);
    boost::shared_ptr<HookLog> b(new HookLog);
    boost::shared_ptr<HookLog> c(new HookLog);
    table.AddHooks("a", a);
    EXPECT_EQ(Lines{"Attached"}, a->lines);
    EXPECT_EQ("a", table.GetHooksName());
    table.AddHooks("b", b);
    EXPECT_EQ("multi", table.GetHooksName());
    EXPECT_EQ((Lines{"Attached", "Detached"}), a->lines);
    EXPECT_EQ(Lines{"Attached"}, b->lines);
    EXPECT_EQ(a, table.FindHooks("a"));
    EXPECT_EQ(b, table.FindHooks("b"));
    EXPECT_FALSE(table.FindHooks("c"));

    table.SetVpiMaskMode(1);
    EXPECT_EQ("VpiMaskMode 1", a->lines.back());
    EXPECT_EQ("VpiMaskMode 1", b->lines.back());

    table.AddHooks("b", c);  // replaces the entry named b
    EXPECT_EQ("Detached", b->lines.back());
    EXPECT_EQ(Lines{"Attached"}, c->lines);
    EXPECT_EQ(c, table.FindHooks("b"));

    table.RemoveHooks("a");
    EXPECT_EQ("Detached", a->lines.back());
    EXPECT_FALSE(table.FindHooks("a"));
    table.SetVpiMaskMode(2);
    EXPECT_EQ("Detached", a->lines.back());
    EXPECT_EQ("VpiMaskMode 2", c->lines.back());

    table.RemoveHooks("multi");
    EXPECT_FALSE(table.GetHooksShared());
    EXPECT_EQ(&EmProto_EIgnoreInterfaceTableHooks::Instance(), &table.GetHooks());
    table.RemoveHooks("nothing");

    table.AdoptHooks(new HookLog);
    EXPECT_TRUE(table.GetHooksShared());
    EXPECT_TRUE(static_cast<HookLog&>(table.GetHooks()).lines.empty());
}

// --- lookups and paths --------------------------------------------------------------

TEST(InterfaceTable, LookupsInAscendingIdOrder)
{
    LoggedTable t;
    t.Add(9).GetIPv4Item().SetAddress(Ip("10.0.0.1"));
    t.Add(4).GetIPv4Item().SetAddress(Ip("10.0.0.1"));
    EmProto_EInterfaceItem& v6 = t.Add(6);
    EmProto_EIPv6AddressItem address;
    address.SetAddress(Ip("2001:db8::9"));
    v6.AddIPv6Item(address);
    EXPECT_EQ(4u, t.table.FindInterfaceByAddress(Ip("10.0.0.1"))->GetOwnerReference());
    EXPECT_EQ(6u, t.table.FindInterfaceByAddress(Ip("2001:db8::9"))->GetOwnerReference());
    EXPECT_EQ(nullptr, t.table.FindInterfaceByAddress(Ip("10.0.0.2")));

    EXPECT_EQ(nullptr, t.table.FindFirstUsableIPv4Interface());
    t.table.GetInterface(9)->SetEnabled(true);
    t.table.GetInterface(9)->GetIPv4Item().SetEnabled(true);
    EXPECT_EQ(9u, t.table.FindFirstUsableIPv4Interface()->GetOwnerReference());
    EXPECT_EQ(nullptr, t.table.FindFirstUsableIPv6Interface());
    v6.SetEnabled(true);
    EXPECT_EQ(6u, t.table.FindFirstUsableIPv6Interface()->GetOwnerReference());

    std::list<EmProto_EIPAddress> addresses;
    t.table.CollectAddresses(addresses);
    ASSERT_EQ(2u, addresses.size());
    EXPECT_EQ("2001:DB8:0:0:0:0:0:9", addresses.front().ToString());
    EXPECT_EQ("10.0.0.1", addresses.back().ToString());
}

TEST(InterfaceTable, PathResolutionAndClassification)
{
    LoggedTable t;
    EmProto_EInterfaceItem& item = t.Add(3);
    item.AddIPv6Item(EmProto_EIPv6AddressItem());
    using Mode = EmProto_EInterfaceTable::ResolveMode;
    EXPECT_EQ(&t.table.GetInterfaces(), t.table.ResolveList(Path({7, 1}), Mode::kExact));
    EXPECT_EQ(&item, t.table.ResolveInterface(Path({0, 1, 3}), Mode::kExact));
    EXPECT_EQ(nullptr, t.table.ResolveInterface(Path({0, 1, 3, 6}), Mode::kExact));
    EXPECT_EQ(&item, t.table.ResolveInterface(Path({0, 1, 3, 6}), Mode::kPrefix));
    EXPECT_EQ(nullptr, t.table.ResolveInterface(Path({0, 2, 3}), Mode::kExact));
    EXPECT_EQ(&item.GetIPv4Item(), t.table.ResolveIPv4(Path({0, 1, 3, 6}), Mode::kExact));
    EXPECT_EQ(&item.GetDhcp(), t.table.ResolveDhcp(Path({0, 1, 3, 25}), Mode::kExact));
    EXPECT_EQ(&item.GetDhcpv6(), t.table.ResolveDhcpv6(Path({0, 1, 3, 26}), Mode::kExact));
    EXPECT_EQ(&item.GetIPv6Items(), t.table.ResolveIPv6List(Path({0, 1, 3, 1}), Mode::kExact));
    EXPECT_EQ(item.GetIPv6Item(1), t.table.ResolveIPv6Item(Path({0, 1, 3, 1, 1}), Mode::kExact));
    EXPECT_EQ(nullptr, t.table.ResolveIPv6Item(Path({0, 1, 3, 1, 2}), Mode::kExact));

    using T = EmProto_EInterfaceTable;
    const struct {
        EmProto_EComponentId path;
        T::PathClass expected;
    } cases[] = {
        {Path({0}), T::kPathNone},          {Path({0, 1}), T::kPathInterfaceList},
        {Path({0, 1, 8}), T::kPathInterface}, {Path({0, 1, 8, 6}), T::kPathIPv4},
        {Path({0, 1, 8, 1}), T::kPathIPv6List}, {Path({0, 1, 8, 25}), T::kPathDhcp},
        {Path({0, 1, 8, 26}), T::kPathDhcpv6},  {Path({0, 1, 8, 1, 2}), T::kPathIPv6Item},
        {Path({0, 1, 8, 7}), T::kPathNone},   {Path({0, 2, 8}), T::kPathNone},
        {Path({0, 1, 8, 6, 1}), T::kPathNone},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, T::ClassifyPath(c.path)) << c.path.ToString();
}

// --- filters --------------------------------------------------------------------------

TEST(InterfaceTable, FilterMatchTable)
{
    LoggedTable t;
    EmProto_EInterfaceItem& plain = t.Add(1);  // IPv4 enabled, no VLAN
    plain.GetIPv4Item().SetEnabled(true);
    EmProto_EInterfaceItem& bare = t.Add(2);  // no address at all
    EmProto_EInterfaceItem& dhcp4 = t.Add(3);
    dhcp4.SetDhcpv4Enabled(true);
    EmProto_EInterfaceItem& v6 = t.Add(4);
    v6.AddIPv6Item(EmProto_EIPv6AddressItem());
    EmProto_EInterfaceItem& vlan = t.Add(5);
    EmProto_EVLANIPAddressTableItemProperties tagged;
    tagged.SetEnabled(true);
    vlan.SetVlanSettings(tagged);
    vlan.GetIPv4Item().SetEnabled(true);
    EmProto_EInterfaceItem& atm = t.Add(6);
    atm.SetAtmEncapsulation(9);
    atm.GetIPv4Item().SetEnabled(true);
    EmProto_EInterfaceItem& gre = t.Add(7);  // over interface 1
    gre.GetIPv4Item().SetEnabled(true);
    gre.SetGreSource(Path({0, 1, 1, 6}));
    gre.SetGreUseKey(true);
    EmProto_EInterfaceItem& gre6 = t.Add(8);  // over interface 2, with IPv6
    gre6.AddIPv6Item(EmProto_EIPv6AddressItem());
    gre6.SetGreSource(Path({0, 1, 2, 6}));

    auto filter = [](int ip, bool vlanOn, int greMode, bool key, bool matchAtm, int atmCode) {
        EInterfaceFilter f;
        f.ipMode = ip;
        f.vlanEnabled = vlanOn;
        f.greMode = greMode;
        f.greKey = key;
        f.matchAtmEncapsulation = matchAtm;
        f.atmEncapsulation = atmCode;
        return f;
    };
    const struct {
        const char* what;
        EInterfaceFilter filter;
        std::list<uint32_t> matches;
    } cases[] = {
        {"default", EInterfaceFilter(), {1, 3, 6}},
        {"ipv6", filter(1, false, 0, false, false, 7), {4}},
        {"any address", filter(5, false, 0, false, false, 7), {1, 2, 3, 4, 6}},
        {"vlan", filter(0, true, 0, false, false, 7), {5}},
        {"atm 9", filter(0, false, 0, false, true, 9), {6}},
        {"atm 7", filter(0, false, 0, false, true, 7), {}},
        {"gre ipv4 keyed", filter(0, false, 1, true, false, 7), {7}},
        {"gre ipv4 unkeyed", filter(0, false, 1, false, false, 7), {}},
        // The carrier of interface 8 has no address, so it fails IpMode 0.
        {"gre ipv6", filter(0, false, 2, false, false, 7), {}},
        {"gre ipv6 carrier any", filter(5, false, 2, false, false, 7), {8}},
    };
    for (const auto& c : cases) {
        std::list<uint32_t> ids{99};
        EXPECT_EQ(c.matches.size(), t.table.CollectMatching(ids, c.filter)) << c.what;
        EXPECT_EQ(c.matches, ids) << c.what;
    }
    EXPECT_TRUE(t.table.MatchesFilterById(1, EInterfaceFilter()));
    EXPECT_FALSE(t.table.MatchesFilterById(50, EInterfaceFilter()));
    EXPECT_FALSE(t.table.MatchesFilter(bare, EInterfaceFilter()));
}

TEST(InterfaceTable, FilterArchive)
{
    EInterfaceFilter f;
    f.greChecksum = true;
    f.greKey = true;
    f.ipMode = 1;
    f.greMode = 2;
    f.atmEncapsulation = 9;
    const std::string prefix = "3 3 0 0 0 0 0 ";
    EXPECT_EQ(prefix + "2 1 1 1 0 2 0 9 ", ArchiveText(f));
    const auto back = FromArchiveText<EInterfaceFilter>(ArchiveText(f));
    EXPECT_TRUE(back.greChecksum && back.greKey);
    EXPECT_EQ(9, back.atmEncapsulation);

    EmProto_EArchive ar = TestReader(prefix + "1 1 0 2 0 9 ");
    f.SerializeIn(ar);
    EXPECT_FALSE(f.greChecksum);
    EXPECT_FALSE(f.greKey);
    EXPECT_EQ(1, f.ipMode);
    EXPECT_EQ("EInterfaceFilterGroup::SerializeIn",
              SerializeErrorOf([&] { FromArchiveText<EInterfaceFilter>(prefix + "3 "); }));
    EInterfaceFilter g;
    g = f;
    g = g;
    EXPECT_EQ(1, g.ipMode);
    g.ResetFields();
    EXPECT_EQ(0, g.ipMode);
    EXPECT_EQ(7, g.atmEncapsulation);
}

// --- archive ---------------------------------------------------------------------------

TEST(InterfaceTable, ArchiveVersions)
{
    EmProto_EInterfaceTable source;
    EmProto_EInterfaceItem item;
    item.SetName("n");
    source.AddInterface(item);
    source.SetVpiMaskMode(3);
    source.SetDhcpv4MaxRequests(40);
    source.SetDhcpv6MaxRequests(60);
    const std::string written = ArchiveText(source);
    const std::string list = written.substr(written.find("17829889"));
    EXPECT_EQ("6 3 3 0 0 0 0 0 40 60 3 " + list, written);

    EmProto_EObsoleteGreTunnel tunnel;
    const std::string tunnels =
        "17829889 2 1 " + ArchiveText(tunnel) + "2 " + ArchiveText(tunnel) + "17829889 2 3 4294967295 0 ";
    const struct {
        std::string text;
        unsigned vpi;
        unsigned dhcp4;
    } cases[] = {
        {"1 " + list, 0, 5},
        {"2 3 " + list, 3, 5},
        {"3 " + tunnels + "3 " + list, 3, 5},
        {"4 3 " + list, 3, 5},
        {"5 40 60 3 " + list, 3, 40},
        {written, 3, 40},
    };
    for (const auto& c : cases) {
        LoggedTable t;
        t.table.SetDhcpv4MaxRequests(5);
        t.Take();
        EmProto_EArchive ar = TestReader(c.text);
        t.table.SerializeIn(ar);
        SCOPED_TRACE(c.text.substr(0, 2));
        EXPECT_EQ(Lines{"TableReplaced 0"}, t.Take());
        ASSERT_EQ(1u, t.table.GetInterfaces().Size());
        EXPECT_EQ("n", t.table.GetInterface(1)->GetName());
        EXPECT_EQ(&t.table, t.table.GetInterface(1)->GetParentTable());
        EXPECT_EQ(c.vpi, t.table.GetVpiMaskMode());
        EXPECT_EQ(c.dhcp4, t.table.GetDhcpv4MaxRequests());
    }
    for (const std::string& text : {std::string(), std::string("1")}) {
        LoggedTable t;
        t.Add(1);
        EmProto_EArchive ar = TestReader(text);
        t.table.SerializeIn(ar);
        EXPECT_EQ(Lines{"TableReplaced 0"}, t.Take());
        EXPECT_EQ(0u, t.table.GetInterfaces().Size());
    }
    EXPECT_EQ("EmProto_EInterfaceTable::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EInterfaceTable>("7 0 "); }));
}

// The mode is written signed: one of 2^31 or more goes out as "-N" and must
// come back as itself (it came back as another mode, which the host was then
// sent on the next write).
TEST(InterfaceTable, AModeWrittenNegativeReadsBackAsItself)
{
    EmProto_EInterfaceTable source;
    source.SetVpiMaskMode(0xFFFFFFE3u);
    const std::string written = ArchiveText(source);
    EXPECT_EQ("6 3 3 0 0 0 0 0 0 0 -29 ", written.substr(0, written.find("17829889")));
    EmProto_EInterfaceTable read;
    EmProto_EArchive ar = TestReader(written);
    read.SerializeIn(ar);
    EXPECT_EQ(0xFFFFFFE3u, read.GetVpiMaskMode());
    EXPECT_EQ(written, ArchiveText(read));
}

// --- configuration commands ----------------------------------------------------------------

TEST(InterfaceTableCommands, AddInterfaceUnderTheNextIdAndReportIt)
{
    LoggedTable t;
    t.Add(1);
    EventLog events;
    EmProto_EComponentId added;
    EmProto_EInterfaceItem item;
    item.SetName("new");
    EXPECT_TRUE(t.table.ApplyCommand(Command(5, {0, 1}, {}, Blob(item)), &events, &added));
    EXPECT_EQ("0.1.2", added.ToString());
    EXPECT_EQ("new", t.table.GetInterface(2)->GetName());
    EXPECT_EQ(Lines{"ItemAdded 2"}, t.Take());
    ASSERT_EQ(1u, events.events.size());
    EXPECT_EQ(5, events.events[0].GetCommandType());
    EXPECT_EQ("0.1/2,", Ids(events.events[0].GetMultiComponentId()));

    EmProto_EMultiComponentId created;
    EXPECT_TRUE(t.table.ApplyCommand(Command(5, {0, 1, 2, 1}, {}, Blob(EmProto_EIPv6AddressItem())), &created));
    EmProto_EComponentId first;
    ASSERT_TRUE(created.GetComponentId(0, first));
    EXPECT_EQ("0.1.2.1.1", first.ToString());
    EXPECT_EQ(Lines{"2 IPv6Added 1"}, t.Take());
    EXPECT_FALSE(t.table.ApplyCommand(Command(5, {0, 1, 9, 1}, {}, Blob(EmProto_EIPv6AddressItem())), &created));
    EXPECT_EQ(0u, created.GetCount());
}

TEST(InterfaceTableCommands, RemoveSucceedsWhenOneGoes)
{
    LoggedTable t;
    t.Add(4).AddIPv6Item(EmProto_EIPv6AddressItem());
    t.Take();
    EXPECT_FALSE(t.table.ApplyCommand(Command(6, {0, 1, 4, 1}, {7})));
    EXPECT_TRUE(t.table.ApplyCommand(Command(6, {0, 1, 4, 1}, {1, 7})));
    EXPECT_TRUE(t.table.ApplyCommand(Command(6, {0, 1}, {3, 4})));
    EXPECT_EQ((Lines{"4 IPv6Removed 1", "ItemRemoved 4"}), t.Take());
    EXPECT_FALSE(t.table.ApplyCommand(Command(6, {0, 1}, {3, 4})));
}

TEST(InterfaceTableCommands, EnableAndDisableTheFirstObject)
{
    LoggedTable t;
    t.Add(7).GetIPv4Item().SetEnabled(true);
    t.Take();
    EXPECT_TRUE(t.table.ApplyCommand(Command(4, {0, 1, 7}, {6})));
    EXPECT_FALSE(t.table.GetInterface(7)->GetIPv4Item().IsEnabled());
    EXPECT_TRUE(t.table.ApplyCommand(Command(3, {0, 1}, {7, 8})));
    EXPECT_TRUE(t.table.GetInterface(7)->IsEnabled());
    EXPECT_EQ((Lines{"7 IPv4Disabled", "ItemEnabled 7"}), t.Take());
    EXPECT_FALSE(t.table.ApplyCommand(Command(3, {0, 1}, {8, 7})));
    EXPECT_FALSE(t.table.ApplyCommand(Command(3, {0, 1, 7}, {25})));
    EXPECT_FALSE(t.table.ApplyCommand(Command(3, {0, 1}, {})));
}

TEST(InterfaceTableCommands, ReplaceInterfaceIPv6AndIPv4)
{
    LoggedTable t;
    t.Add(2).AddIPv6Item(EmProto_EIPv6AddressItem());
    t.Take();
    EmProto_EInterfaceItem item;
    item.SetName("r");
    EXPECT_TRUE(t.table.ApplyCommand(Command(2, {0, 1}, {9}, Blob(item))));
    EXPECT_EQ("r", t.table.GetInterface(9)->GetName());
    EXPECT_EQ(Lines{"ItemAdded 9"}, t.Take());

    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::2"));
    EXPECT_TRUE(t.table.ApplyCommand(Command(2, {0, 1, 2, 1}, {1}, Blob(v6))));
    EXPECT_EQ("2001:DB8:0:0:0:0:0:2", t.table.GetInterface(2)->GetIPv6Item(1)->GetAddress().ToString());
    EXPECT_EQ(1u, t.table.GetInterface(2)->GetIPv6Item(1)->GetId());
    EXPECT_FALSE(t.table.ApplyCommand(Command(2, {0, 1, 2, 1}, {5}, Blob(v6))));

    EmProto_EIPv4AddressItem v4;
    v4.SetAddress(Ip("10.2.2.2"));
    EXPECT_TRUE(t.table.ApplyCommand(Command(2, {0, 1, 2}, {6}, Blob(v4))));
    EXPECT_EQ("10.2.2.2", t.table.GetInterface(2)->GetIPv4Item().GetAddress().ToString());
    EXPECT_FALSE(t.table.ApplyCommand(Command(2, {0, 1, 2}, {25}, Blob(v4))));
    EXPECT_FALSE(t.table.ApplyCommand(Command(2, {0, 1}, {})));
    t.Take();
}

TEST(InterfaceTableCommands, EditFieldsOfEveryObjectKind)
{
    LoggedTable t;
    t.Add(3).AddIPv6Item(EmProto_EIPv6AddressItem());
    t.Take();
    const struct {
        std::vector<uint32_t> parent;
        uint32_t id;
        std::vector<uint32_t> fields;
        std::string value;
        std::string line;
    } cases[] = {
        {{0, 1}, 3, {14}, "2 nm", "3 Name nm"},
        {{0, 1, 3}, 6, {2}, "20 ", "3 IPv4PrefixLength 20"},
        {{0, 1, 3}, 25, {3}, "9 ", "3 DHCPRenewTimer 9"},
        {{0, 1, 3}, 26, {3}, "8 ", "3 DHCPv6RenewTimer 8"},
        {{0, 1, 3, 1}, 1, {2}, "60 ", "3 IPv6PrefixLength 60"},
    };
    for (const auto& c : cases) {
        EventLog events;
        EXPECT_TRUE(t.table.ApplyCommand(Command(7, c.parent, {c.id}, Tokens(c.value), c.fields), &events, nullptr));
        EXPECT_EQ(Lines{c.line}, t.Take());
        ASSERT_EQ(1u, events.events.size());
        EXPECT_EQ(EmProto_EComponentId(c.fields), events.events[0].GetComponentId());
    }
    EventLog events;
    EXPECT_FALSE(t.table.ApplyCommand(Command(7, {0, 1}, {3}, Tokens("1 "), {99}), &events, nullptr));
    EXPECT_FALSE(t.table.ApplyCommand(Command(7, {0, 1}, {8}, Tokens("1 "), {14}), &events, nullptr));
    ASSERT_EQ(2u, events.events.size());
    EXPECT_EQ(7, events.events[1].GetCommandType());
    EXPECT_EQ(0u, events.events[1].GetMultiComponentId().GetCount());
}

TEST(InterfaceTableCommands, TableLevelReplaceAndEdit)
{
    LoggedTable t;
    t.table.SetDhcpv4MaxRequests(8);
    t.Take();
    EmProto_EInterfaceTable source;
    source.AddInterface(EmProto_EInterfaceItem());
    source.SetVpiMaskMode(4);
    source.SetDhcpv4MaxRequests(99);
    EventLog events;
    EXPECT_TRUE(t.table.ApplyCommand(Command(2, {}, {0}, Blob(source)), &events, nullptr));
    EXPECT_EQ(Lines{"TableReplaced 1"}, t.Take());
    EXPECT_EQ(4u, t.table.GetVpiMaskMode());
    EXPECT_EQ(8u, t.table.GetDhcpv4MaxRequests());
    EXPECT_EQ("/0,", Ids(events.events[0].GetMultiComponentId()));

    EXPECT_TRUE(t.table.ApplyCommand(Command(7, {}, {0}, Tokens("1 "), {2})));
    EXPECT_EQ(Lines{"VpiMaskMode 1"}, t.Take());
    EXPECT_FALSE(t.table.ApplyCommand(Command(7, {}, {0}, Tokens("1 "), {9})));
    EXPECT_FALSE(t.table.ApplyCommand(Command(3, {}, {0})));
    EXPECT_FALSE(t.table.ApplyCommand(Command(8, {0, 1}, {1})));
}

TEST(InterfaceTableCommands, DataThatDoesNotReadFailsTheCommand)
{
    LoggedTable t;
    EventLog events;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(t.table.ApplyCommand(Command(5, {0, 1}, {}, Tokens("99 ")), &events, nullptr));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(1u, events.events.size());
    EXPECT_EQ(0u, t.table.GetInterfaces().Size());
}

// --- obsolete GRE tunnel records -----------------------------------------------------------

TEST(ObsoleteGreTunnel, ArchiveVersionsEditsAndEquality)
{
    EmProto_EObsoleteGreTunnel tunnel;
    tunnel.SetName("t");
    tunnel.SetLocalId(4);
    tunnel.SetPath(Path({0, 1, 2, 6}));
    tunnel.SetAddress(Ip("10.0.0.8"));
    tunnel.SetSecondFlag(true);
    tunnel.SetValue(77);
    const std::string path = ArchiveText(Path({0, 1, 2, 6}));
    const std::string addr = ArchiveText(Ip("10.0.0.8"));
    EXPECT_EQ("3 1 t0 4 " + path + addr + "0 1 0 77 ", ArchiveText(tunnel));
    EXPECT_EQ(tunnel, FromArchiveText<EmProto_EObsoleteGreTunnel>(ArchiveText(tunnel)));

    const auto v1 = FromArchiveText<EmProto_EObsoleteGreTunnel>("1 0 4 " + ArchiveText(Ip("1.1.1.1")) + addr + "0 1 0 77 ");
    EXPECT_EQ(0u, v1.GetPath().GetLength());
    EXPECT_EQ("10.0.0.8", v1.GetAddress().ToString());
    const auto v2 = FromArchiveText<EmProto_EObsoleteGreTunnel>("2 0 4 " + path + addr + "0 1 0 77 ");
    EXPECT_EQ("", v2.GetName());
    EXPECT_EQ(Path({0, 1, 2, 6}), v2.GetPath());
    EXPECT_EQ("EmProto_EObsoleteGreTunnel::SerializeIn",
              SerializeErrorOf([] { FromArchiveText<EmProto_EObsoleteGreTunnel>("4 "); }));

    EmProto_EArchive ar = TestReader("5 ");
    const EmProto_eHal::FieldPath eight{8};
    EXPECT_FALSE(tunnel.ProcessEdit(eight.begin(), eight.end(), ar));
    EXPECT_EQ(0u, ar.GetReadPosition());
    const EmProto_eHal::FieldPath seven{7};
    EXPECT_TRUE(tunnel.ProcessEdit(seven.begin(), seven.end(), ar));
    EXPECT_EQ(5u, tunnel.GetValue());

    EmProto_EObsoleteGreTunnel other(tunnel);
    EXPECT_EQ(tunnel, other);
    other.SetName("u");
    EXPECT_NE(tunnel, other);
    EmProto_EObsoleteGreTunnel assigned;
    assigned = tunnel;
    EXPECT_EQ(0u, assigned.GetLocalId());
    EXPECT_EQ(&EmProto_EIgnoreInterfaceTableHooks::Instance(), &assigned.GetHooks());
}

}  // namespace
