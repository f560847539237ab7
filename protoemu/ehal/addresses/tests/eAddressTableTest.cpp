/*
 * Tests the ARP table, the IP address table and their rows: archive text, lookups, the rows made
 * from port interfaces, and trace output. Archive tests compare exact text, so a changed field
 * order or version number shows up as a failure. Broken input is checked by the name of the reader
 * that reports it. Small fakes stand in for the tracer and the interface table, and Rows turns a
 * table into plain values so that a whole table can be compared at once.
 */
#include <gtest/gtest.h>

#include "eARPTable.h"
#include "eIPAddressTable.h"
#include "eUniqueIDMap.h"
#include "testArchiveUtil.h"

namespace {

// Records what a trace channel would print: level 1 and every level up to
// the channel's own are enabled.
struct FakeTracer {
    int level = 0;
    std::vector<std::pair<int, std::string>> lines;
    bool IsLevelEnabled(int l) const { return l == 1 || level >= l; }
    void TraceString(int l, const std::string& text)
    {
        if (IsLevelEnabled(l)) lines.emplace_back(l, text);
    }
    // Only the text is kept; the four string arguments after it are dropped, so tests cannot see
    // them.
    void Trace(int l, const char* text, const char*, const char*, const char*, const char*)
    {
        TraceString(l, text);
    }
};

EmProto_EIPAddress IP(const char* text)
{
    EmProto_EIPAddress a;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void. A bad
    // literal fails the test, but the run goes on.
    EXPECT_TRUE(a.FromString(text)) << text;
    return a;
}

EmProto_EIPAddressRange Range(const char* start, unsigned count)
{
    EmProto_EIPAddressRange r;
    r.SetStart(IP(start));
    r.SetCount(count);
    return r;
}

// The one count serves both ranges, so each IP address has its own MAC address. Without `step` the
// range keeps its default, and the tests below then expect MAC addresses to go up by one.
EmProto_EIPAddressTableItem Row(const char* start, unsigned count, const char* mac, const char* step = nullptr)
{
    EmProto_EIPAddressTableItem row;
    row.SetRange(Range(start, count));
    EmProto_EMACAddressRange macs;
    macs.SetStart(EmProto_EMACAddress(mac));
    macs.SetCount(count);
    if (step) macs.SetStep(EmProto_EMACAddress(step));
    row.SetMacRange(macs);
    return row;
}

// Holds just the four values the table tests compare. The defaulted comparison lets EXPECT_EQ work
// on whole vectors, and the stream operator makes a failure readable.
struct RowView {
    std::string start;
    unsigned count;
    std::string mac;
    unsigned macCount;
    bool operator==(const RowView&) const = default;
};
std::ostream& operator<<(std::ostream& os, const RowView& r)
{
    return os << r.start << "/" << r.count << " " << r.mac << "/" << r.macCount;
}

std::vector<RowView> Rows(const EmProto_EIPAddressTable& table)
{
    std::vector<RowView> out;
    for (auto it = table.Begin(); it != table.End(); ++it) {
        // The table is keyed by the same range that the row holds; checking it here covers each
        // test that calls Rows.
        EXPECT_EQ(it->first, it->second.GetRange());
        out.push_back({it->second.GetRange().GetStart().ToString(), it->second.GetRange().GetCount(),
                       it->second.GetMacRange().GetStart().ToString(), it->second.GetMacRange().GetCount()});
    }
    return out;
}

// The smallest stand-in for the port's interface table: what
// AddInterfaceAddresses reads of it.
struct FakeTable;
struct FakeIPv4 {
    bool enabled = true;
    EmProto_EIPAddress address, gateway;
    unsigned prefix = 24;
    bool IsEnabled() const { return enabled; }
    EmProto_EIPAddress GetAddress() const { return address; }
    EmProto_EIPAddress GetGateway() const { return gateway; }
    unsigned GetPrefixLength() const { return prefix; }
};
struct FakeItem {
    uint32_t id = 0;
    bool usable = true;
    FakeIPv4 ipv4;
    EmProto_EMACAddress mac;
    EmProto_EVLANIPAddressTableItemProperties vlan;
    uint32_t atmMode = 1;
    virtual ~FakeItem() = default;
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const FakeTable*) {}
    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}
    bool IsUsable() const { return usable; }
    const FakeIPv4& GetIPv4Item() const { return ipv4; }
    EmProto_EMACAddress GetMacAddress() const { return mac; }
    EmProto_EVLANIPAddressTableItemProperties GetVlanSettings() const { return vlan; }
    // Three different values, so the carving test can tell from the added row that no two ATM
    // fields were mixed up.
    uint32_t GetAtmVpi() const { return 3; }
    uint32_t GetAtmVci() const { return 40; }
    uint32_t GetAtmEncapsulation() const { return 7; }
    uint32_t GetAtmMode() const { return atmMode; }
};
struct FakeTable {
    EmProto_EUniqueIDMap<FakeItem, const FakeTable*> interfaces{this};
    const EmProto_EUniqueIDMap<FakeItem, const FakeTable*>& GetInterfaces() const { return interfaces; }
    // Returns the stored item by reference, so a test can still switch off IPv4, mark it unusable
    // or change its ATM mode before the table reads it.
    FakeItem& Add(const char* address, const char* mac, const char* gateway = "10.0.0.254")
    {
        FakeItem* item = interfaces.GetItem(interfaces.AddNew());
        item->ipv4.address = IP(address);
        item->ipv4.gateway = IP(gateway);
        item->mac = EmProto_EMACAddress(mac);
        return *item;
    }
};

}  // namespace

TEST(ARPTable, GoldenFormsAndRows)
{
    EARPTable arp;
    // Two leading numbers and then the row count. EARPTable checks the first and the base table
    // the second, as the error cases at the end of this test show.
    EXPECT_EQ(ArchiveText(arp), "303108369 286331153 0 ");

    EmProto_EARPAddressTableItem item;
    item.SetIPAddress(IP("10.0.0.1"));
    item.SetMACAddress(EmProto_EMACAddress("00:00:00:00:00:01"));
    EXPECT_TRUE(arp.SetItem(IP("10.0.0.1"), item));
    item.SetMACAddress(EmProto_EMACAddress("00:00:00:00:00:02"));
    // SetItem returns true for a replaced row as well as for a new one. The size and the MAC
    // address below show that the second call replaced the first.
    EXPECT_TRUE(arp.SetItem(IP("10.0.0.1"), item));
    EXPECT_EQ(arp.GetSize(), 1u);
    EXPECT_EQ(arp.Begin()->second.GetMACAddress().ToString(), "00:00:00:00:00:02");
    arp.SetItem(IP("10.0.0.2"), item);
    EXPECT_EQ(arp.GetSize(), 2u);
    // Assigning a table to itself must not empty it before the rows are copied.
    arp = arp;
    arp.Assign(arp);
    EXPECT_EQ(arp.GetSize(), 2u);

    const std::string text = ArchiveText(arp);
    // The 30 characters cover both leading numbers, the count 2 and the first digits of the first
    // row.
    EXPECT_EQ(text.substr(0, 30), "303108369 286331153 2 40377166");
    const EARPTable back = FromArchiveText<EARPTable>(text);
    EXPECT_EQ(back.GetSize(), 2u);
    EXPECT_EQ(back.Begin()->second.GetIPAddress(), IP("10.0.0.1"));
    EARPTable copy(back);
    EXPECT_EQ(copy.GetSize(), 2u);

    // The same key twice: one entry, holding the row read last.
    const std::string key = ArchiveText(IP("10.0.0.9"));
    EmProto_EARPAddressTableItem first, second;
    second.SetMACAddress(EmProto_EMACAddress("00:00:00:00:00:09"));
    // Built by hand because a table holds one row per key and could not write this text itself.
    // The count says 2, yet one row remains after reading.
    const std::string dup = "303108369 286331153 2 " + key + ArchiveText(first) + key + ArchiveText(second);
    const EARPTable twice = FromArchiveText<EARPTable>(dup);
    EXPECT_EQ(twice.GetSize(), 1u);
    EXPECT_EQ(twice.Begin()->second.GetMACAddress().ToString(), "00:00:00:00:00:09");

    // Each input breaks at a different depth: the first number, the base table's number, the
    // version of a single row, and a count of 900 with almost nothing after it.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EARPTable>("286331153 0 "); }), "EARPTable::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EARPTable>("303108369 303108369 0 "); }),
              "template<KeyType,ItemType> EmProto_EAddressTable::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EARPAddressTableItem>("1 "); }),
              "EmProto_EARPAddressTableItem::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EARPTable>("303108369 286331153 900 1 "); }),
              "template<KeyType,ItemType> SerializeIn(..,map)");
}

TEST(ARPTable, Trace)
{
    EARPTable arp;
    arp.SetItem(IP("10.0.0.1"), EmProto_EARPAddressTableItem());
    arp.SetItem(IP("10.0.0.2"), EmProto_EARPAddressTableItem());
    FakeTracer low;
    low.level = 5;
    // The cast reaches the base class's Trace; a plain call on `arp` picks EARPTable's own, which
    // is tested further down.
    static_cast<const EARPTable::Base&>(arp).Trace(&low);
    // The base prints its lines at level 4, which a channel at level 5 would let through. An empty
    // result shows that the whole dump waits for level 6.
    EXPECT_TRUE(low.lines.empty());
    FakeTracer info;
    info.level = 6;
    static_cast<const EARPTable::Base&>(arp).Trace(&info);
    // One line for each of the two rows.
    ASSERT_EQ(info.lines.size(), 2u);
    EXPECT_EQ(info.lines[0], (std::pair<int, std::string>{4, "Not Implemented!\n"}));
    info.lines.clear();
    arp.Trace(&info);
    // EARPTable's own Trace prints one line here, although there are two rows.
    EXPECT_EQ(info.lines.size(), 1u);
    // The cast gives the template its tracer type. Nothing is asserted: the call only has to
    // return.
    arp.Trace(static_cast<FakeTracer*>(nullptr));
}

TEST(IPAddressTable, GoldenAndRowVersions)
{
    EXPECT_EQ(ArchiveText(EmProto_EIPAddressTable()), "572662306 286331153 0 ");
    EXPECT_EQ(ArchiveText(EmProto_EISLIPAddressTableItemProperties()), "1125474577 0 1 0 0 0 0 ");

    // Sets values away from zero and off, so that a field lost in the round trip changes the text.
    EmProto_EIPAddressTableItem row = Row("10.0.0.1", 10, "00:00:00:00:00:10");
    row.SetAtmVpi(5);
    row.SetFlag(true);
    row.SetEnabled(true);
    row.SetGateway(IP("10.0.0.254"));
    row.SetUseGateway(true);
    row.SetUseNetwork(true);
    EmProto_EISLIPAddressTableItemProperties isl;
    isl.Enable();
    isl.SetVlanId(9);
    row.SetIslProperties(isl);
    const std::string text = ArchiveText(row);
    // The 5 is the VPI set above.
    EXPECT_EQ(text.substr(0, 13), "3 1 1 5 32 1 ");
    const auto back = FromArchiveText<EmProto_EIPAddressTableItem>(text);
    // Comparing the text again covers each archived field without naming it.
    EXPECT_EQ(ArchiveText(back), text);

    // Each older version is a tail of the current form.
    const std::string network = ArchiveText(EmProto_EIPMaskedAddress());
    const std::string ranges = ArchiveText(Range("10.0.0.1", 4)) + ArchiveText(EmProto_EMACAddressRange());
    const std::string vlanIsl = ArchiveText(isl) + ArchiveText(EmProto_EVLANIPAddressTableItemProperties());
    const std::string gateway = ArchiveText(IP("1.2.3.4")) + "1 ";
    struct Case {
        std::string text;
        bool flag, enabled, useGateway;
        uint32_t vpi;
    };
    // From top to bottom each form loses its front part: ATM settings, then the flag, the enabled
    // mark, the gateway, the VLAN and ISL settings, and last the network, which leaves only the
    // two ranges.
    const std::vector<Case> cases = {
        {"2 1 1 " + gateway + vlanIsl + "1 " + network + ranges, true, true, true, 77},
        {"1 1 " + gateway + vlanIsl + "1 " + network + ranges, false, true, true, 77},
        {"858993462 " + gateway + vlanIsl + "1 " + network + ranges, false, false, true, 77},
        {"858993461 " + vlanIsl + "1 " + network + ranges, false, false, false, 77},
        {"858993460 1 " + network + ranges, false, false, false, 77},
        {"858993459 " + ranges, false, false, false, 77},
    };
    for (const Case& c : cases) {
        EmProto_EIPAddressTableItem r;
        // Older forms carry no VPI. The preset 77 shows that reading them leaves the field as it
        // was instead of resetting it.
        r.SetAtmVpi(77);
        // Reads into the prepared row; FromArchiveText returns an object of its own and could not
        // carry the preset.
        EmProto_EArchive ar = TestReader(c.text);
        ar >> r;
        // The ranges come last in each form, so a right value here also shows that the fields
        // before them took up the right number of entries.
        EXPECT_EQ(r.GetRange(), Range("10.0.0.1", 4)) << c.text;
        EXPECT_EQ(r.GetFlag(), c.flag) << c.text;
        EXPECT_EQ(r.GetEnabled(), c.enabled) << c.text;
        EXPECT_EQ(r.GetUseGateway(), c.useGateway) << c.text;
        EXPECT_EQ(r.GetAtmVpi(), c.vpi) << c.text;
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EIPAddressTableItem>("4 "); }),
              "EmProto_EIPAddressTableItem::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EISLIPAddressTableItemProperties>("1 "); }),
              "EmProto_EISLIPAddressTableItemProperties::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EIPAddressTable>("286331153 0 "); }),
              "EmProto_EIPAddressTable::SerializeIn");

    EmProto_EIPAddressTable table;
    table.SetItem(row.GetRange(), row);
    const auto tableBack = FromArchiveText<EmProto_EIPAddressTable>(ArchiveText(table));
    EXPECT_EQ(Rows(tableBack), Rows(table));
}

TEST(IPAddressTable, IslSettings)
{
    EmProto_EISLIPAddressTableItemProperties isl;
    // Setters clamp instead of cutting bits off: 5000 becomes 4095, priority 9 becomes 7 and mode
    // 2 becomes 1.
    isl.SetVlanId(5000);
    EXPECT_EQ(isl.GetVlanId(), 4095);
    isl.SetUserPriority(9);
    EXPECT_EQ(isl.GetUserPriority(), 7);
    isl.SetVlanMode(2);
    EXPECT_EQ(isl.GetVlanMode(), 1u);
    isl.SetVlanId(4093);
    // In mode 1 each element has the same VLAN ID.
    EXPECT_EQ(isl.GetVlanIdFor(5), 4093);
    isl.SetVlanMode(0);
    // In mode 0 the ID steps with the element: 4093 + 5 is 4098, which stops at 4095 and does not
    // wrap to 2.
    EXPECT_EQ(isl.GetVlanIdFor(5), 4095);
    EXPECT_EQ(isl.GetVlanIdFor(1), 4094);
    // Readers do not clamp.
    const auto read = FromArchiveText<EmProto_EISLIPAddressTableItemProperties>("1125474577 5 0 5000 9 3 7 ");
    // The stored 5 reads as true, and so does the 3 for the BPDU flag. The ID 5000 and priority 9
    // stay as stored, unlike through the setters.
    EXPECT_TRUE(read.IsEnabled());
    EXPECT_EQ(read.GetVlanId(), 5000);
    EXPECT_EQ(read.GetUserPriority(), 9);
    EXPECT_TRUE(read.GetBpduFlag());
    EXPECT_EQ(read.GetIndex(), 7);
}

TEST(IPAddressTable, MacForAddress)
{
    const EmProto_EIPAddressTableItem row = Row("10.0.0.1", 10, "00:00:ff:ff:ff:ff");
    EmProto_EMACAddress mac;
    EXPECT_TRUE(row.GetMacForAddress(IP("10.0.0.3"), mac));
    EXPECT_EQ(mac.ToString(), "00:01:00:00:00:01");
    EXPECT_FALSE(row.GetMacForAddress(IP("10.0.0.11"), mac));
    EXPECT_EQ(mac.ToString(), "00:00:ff:ff:ff:ff");
    EXPECT_FALSE(row.GetMacForAddress(IP("10.0.0.0"), mac));

    // The range's step is honoured: the third address is start + 2 steps.
    const EmProto_EIPAddressTableItem stepped = Row("10.0.0.1", 10, "00:00:00:00:01:00", "00:00:00:00:00:10");
    EXPECT_TRUE(stepped.GetMacForAddress(IP("10.0.0.3"), mac));
    // 01:00 plus two steps of 0x10 gives 01:20.
    EXPECT_EQ(mac.ToString(), "00:00:00:00:01:20");

    EmProto_EIPAddressTableItem many = row;
    // GetMacRange is copied, changed and set back, which leaves `row` itself as it was.
    EmProto_EMACAddressRange macs = many.GetMacRange();
    macs.SetMode(EmProto_EMACAddressRange::kManyToOne);
    many.SetMacRange(macs);
    EXPECT_TRUE(many.GetMacForAddress(IP("99.0.0.3"), mac));
    EXPECT_EQ(mac.ToString(), "00:00:ff:ff:ff:ff");
}

TEST(IPAddressTable, AddInterfaceAddressesCarvesRows)
{
    EmProto_EIPAddressTable table;
    const auto row = Row("10.0.0.1", 10, "00:00:00:00:00:10");
    table.SetItem(row.GetRange(), row);
    FakeTable interfaces;
    interfaces.Add("10.0.0.5", "00:aa:00:00:00:05");
    table.AddInterfaceAddresses(interfaces);
    // The interface address splits the row of ten into .1 to .4 and .6 to .10. The tail keeps its
    // old mapping: .6 was five past the start, so its MAC address starts at 10 + 5 = 15 in hex.
    EXPECT_EQ(Rows(table), (std::vector<RowView>{{"10.0.0.1", 4, "00:00:00:00:00:10", 4},
                                                 {"10.0.0.5", 1, "00:aa:00:00:00:05", 1},
                                                 {"10.0.0.6", 5, "00:00:00:00:00:15", 5}}));
    const EmProto_EIPAddressTableItem& added = table.GetEntries().at(Range("10.0.0.5", 1));
    EXPECT_TRUE(added.GetEnabled());
    EXPECT_TRUE(added.GetUseGateway());
    EXPECT_EQ(added.GetGateway(), IP("10.0.0.254"));
    EXPECT_TRUE(added.GetUseNetwork());
    // The network is built from the gateway address and the interface's prefix length, not from
    // the interface address.
    EXPECT_EQ(added.GetNetworkAddress(), IP("10.0.0.254"));
    EXPECT_EQ(added.GetNetwork().GetPrefixLength(), 24u);
    EXPECT_EQ(added.GetAtmVpi(), 3u);
    EXPECT_EQ(added.GetAtmVci(), 40u);
    EXPECT_EQ(added.GetAtmEncapsulation(), 7u);
    EXPECT_EQ(added.GetAtmMode(), 1u);
    EXPECT_EQ(added.GetMacRange().GetMode(), EmProto_EMACAddressRange::kOneToOne);
}

TEST(IPAddressTable, AddInterfaceAddressesEdges)
{
    struct Case {
        const char* address;
        std::vector<RowView> rows;
    };
    // The interface sits on the first address, on the last one, or outside the row. At either end
    // only one remainder is left, with no empty row beside it; outside, the row stays whole and a
    // new one is added.
    const std::vector<Case> cases = {
        {"10.0.0.1", {{"10.0.0.1", 1, "00:aa:00:00:00:01", 1}, {"10.0.0.2", 2, "00:00:00:00:00:11", 2}}},
        {"10.0.0.3", {{"10.0.0.1", 2, "00:00:00:00:00:10", 2}, {"10.0.0.3", 1, "00:aa:00:00:00:01", 1}}},
        {"10.0.0.9", {{"10.0.0.1", 3, "00:00:00:00:00:10", 3}, {"10.0.0.9", 1, "00:aa:00:00:00:01", 1}}},
    };
    for (const Case& c : cases) {
        EmProto_EIPAddressTable table;
        const auto row = Row("10.0.0.1", 3, "00:00:00:00:00:10");
        table.SetItem(row.GetRange(), row);
        FakeTable interfaces;
        interfaces.Add(c.address, "00:aa:00:00:00:01");
        table.AddInterfaceAddresses(interfaces);
        EXPECT_EQ(Rows(table), c.rows) << c.address;
    }

    // A row of one address equal to the interface's is replaced.
    EmProto_EIPAddressTable single;
    const auto one = Row("10.0.0.7", 1, "00:00:00:00:00:77");
    single.SetItem(one.GetRange(), one);
    FakeTable interfaces;
    // The interface's mode differs from the row's default, so a plain copy of it would show in the
    // mode check below.
    interfaces.Add("10.0.0.7", "00:aa:00:00:00:07").atmMode = 5;
    single.AddInterfaceAddresses(interfaces);
    EXPECT_EQ(Rows(single), (std::vector<RowView>{{"10.0.0.7", 1, "00:aa:00:00:00:07", 1}}));
    EXPECT_EQ(single.Begin()->second.GetAtmMode(), 1u);  // ATM mode 5 keeps the default

    // Disabled IPv4, 0.0.0.0, or an unusable interface add nothing.
    FakeTable none;
    none.Add("10.0.0.2", "00:aa:00:00:00:02").ipv4.enabled = false;
    none.Add("0.0.0.0", "00:aa:00:00:00:03");
    none.Add("10.0.0.3", "00:aa:00:00:00:04").usable = false;
    EmProto_EIPAddressTable untouched;
    const auto base = Row("10.0.0.1", 3, "00:00:00:00:00:10");
    untouched.SetItem(base.GetRange(), base);
    untouched.AddInterfaceAddresses(none);
    EXPECT_EQ(Rows(untouched), (std::vector<RowView>{{"10.0.0.1", 3, "00:00:00:00:00:10", 3}}));
}

TEST(IPAddressTable, Dump)
{
    EmProto_EIPAddressTable table;
    const auto row = Row("10.0.0.1", 10, "00:1a:2b:3c:4d:5e");
    table.SetItem(row.GetRange(), row);
    const auto second = Row("10.0.1.1", 2, "00:1a:2b:3c:4d:00");
    table.SetItem(second.GetRange(), second);

    FakeTracer quiet;
    // One level below the one Dump prints at, so nothing may come out.
    quiet.level = 5;
    table.Dump(&quiet);
    EXPECT_TRUE(quiet.lines.empty());
    table.Dump(static_cast<FakeTracer*>(nullptr));

    FakeTracer info;
    info.level = 6;
    table.Dump(&info);
    // Title, rule, column header, long rule, two rows and a closing rule.
    ASSERT_EQ(info.lines.size(), 7u);
    EXPECT_EQ(info.lines[0].second, "IP Address Table\n");
    EXPECT_EQ(info.lines[1].second, "================\n");
    EXPECT_EQ(info.lines[2].second, EmProto_EIPAddressTableItem::HeaderLine());
    EXPECT_EQ(info.lines[3].second, std::string(153, '=') + "\n");
    EXPECT_EQ(info.lines[4].second,
              "10.0.0.1\t10.0.0.10\tNo\t0.0.0.0\t255.255.255.255\tOne To One\t00 1A 2B 3C 4D 5E \t10\t\n");
    // The 18 characters are just the first two columns with their tabs, enough to show that the
    // second row follows in address order.
    EXPECT_EQ(info.lines[5].second.substr(0, 18), "10.0.1.1\t10.0.1.2\t");
    EXPECT_EQ(info.lines[6].second, "================\n");
    for (const auto& line : info.lines) EXPECT_EQ(line.first, 6);
}
