/*
 * Checks the discovered table from three sides: the notifications its records give, the archive of
 * a record, and the rules of the neighbour cache. For the first, Logged ties a table to a
 * DiscoveredLog, which turns hook calls into lines of text; a test changes a record that lives in
 * the table and compares the lines in order. Taking the lines empties the log, so each check
 * covers only what happened since the last one. The cache tests use tables without hooks and judge
 * by return values, output arguments and the neighbour map.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "eDiscoveredTable.h"
#include "hookLog.h"

namespace {

class DiscoveredLog : public EmProto_EDiscoveredTableHooks {
public:
    Lines lines;

    // Only the size of the new table is kept, so a Clear shows as "TableReplaced 0".
    void OnTableReplaced(const EmProto_EDiscoveredTable&, const EmProto_EDiscoveredTable& n) override
    {
        lines.push_back("TableReplaced " + std::to_string(n.GetInfos().Size()));
    }
    void OnInfoAdded(const EmProto_EDiscoveredInfo& i) override { Log("InfoAdded", i); }
    void OnInfoRemoved(const EmProto_EDiscoveredInfo& i) override { Log("InfoRemoved", i); }
    // Logs the ID of the record and then that of its replacement; the two can differ, as the tests
    // of ModifyInfo and Reset show.
    void OnInfoReplaced(const EmProto_EDiscoveredInfo& i, const EmProto_EDiscoveredInfo& n) override
    {
        lines.push_back("InfoReplaced " + std::to_string(i.GetLocalId()) + " " + std::to_string(n.GetLocalId()));
    }
    void OnInfoEnabled(const EmProto_EDiscoveredInfo& i) override { Log("InfoEnabled", i); }
    void OnInfoDisabled(const EmProto_EDiscoveredInfo& i) override { Log("InfoDisabled", i); }
    void OnInfoAddressAdded(const EmProto_EDiscoveredInfo& i, const EmProto_EIPAddress& a) override
    {
        lines.push_back("AddressAdded " + std::to_string(i.GetLocalId()) + " " + a.ToString());
    }
    void OnInfoAddressRemoved(const EmProto_EDiscoveredInfo& i, const EmProto_EIPAddress& a) override
    {
        lines.push_back("AddressRemoved " + std::to_string(i.GetLocalId()) + " " + a.ToString());
    }
    // The overrides with empty bodies leave no line, so the tests here pass whether or not those
    // notifications come.
    void OnNotification10() override {}
    void OnNotification11() override {}
    void OnNeighborReplaced(const EmProto_EDiscoveredNeighbor&, const EmProto_EDiscoveredNeighbor&) override
    {
        lines.push_back("NeighborReplaced");
    }
    void OnNotification13() override {}
    void OnNotification14() override {}
    void OnNotification15() override {}
    void OnNotification16() override {}
    void OnNotification17() override {}
    // One value stands for the whole part: the first value here, the number of addresses for the
    // list part.
    void OnSingleAddressPartReplaced(const SingleAddressPart&, const SingleAddressPart& n) override
    {
        lines.push_back("SingleReplaced " + std::to_string(n.GetFirstValue()));
    }
    void OnAddressListPartReplaced(const AddressListPart&, const AddressListPart& n) override
    {
        lines.push_back("ListReplaced " + std::to_string(n.GetAddresses().size()));
    }

private:
    void Log(const char* what, const EmProto_EDiscoveredInfo& i)
    {
        lines.push_back(std::string(what) + " " + std::to_string(i.GetLocalId()));
    }
};

struct Logged {
    EmProto_EDiscoveredTable table;
    // Member initialisers run before the constructor body, so the log exists by the time SetHooks
    // receives it. The pointer kept here is how the tests read the lines.
    boost::shared_ptr<DiscoveredLog> log{new DiscoveredLog};
    Logged() { table.SetHooks(log); }
    // The swap hands the lines over and leaves the log empty in one step.
    Lines Take()
    {
        Lines l;
        l.swap(log->lines);
        return l;
    }
    // Returns the record stored in the table, not the local one passed in, because only changes to
    // the stored one reach the hooks. The InfoAdded line is cleared, so the test starts with an
    // empty log.
    EmProto_EDiscoveredInfo& Add(uint32_t id)
    {
        EmProto_EDiscoveredInfo info;
        info.SetLocalId(id);
        table.AddInfo(info);
        log->lines.clear();
        return *table.GetInfo(id);
    }
};

// Enabling twice gives one line, as the second call changes nothing. Addresses are not kept
// unique: adding the same one twice is announced twice, a removal takes out one copy, and removing
// an address that is not there gives no line.
TEST(DiscoveredInfo, FlagsAndAddressesAnnounce)
{
    Logged t;
    EmProto_EDiscoveredInfo& info = t.Add(3);
    info.SetEnabled(true);
    info.SetEnabled(true);
    info.AddAddress(Ip("10.0.0.1"));
    info.AddAddress(Ip("10.0.0.1"));
    info.RemoveAddress(Ip("10.0.0.1"));
    info.RemoveAddress(Ip("10.0.0.2"));
    EXPECT_EQ((Lines{"InfoEnabled 3", "AddressAdded 3 10.0.0.1", "AddressAdded 3 10.0.0.1",
                     "AddressRemoved 3 10.0.0.1"}),
              t.Take());
    // Two adds and one removal leave one copy, so index 0 exists and index 1 is past the end. A
    // negative index gives null too.
    EXPECT_TRUE(info.HasAddress(Ip("10.0.0.1")));
    EXPECT_NE(nullptr, info.GetAddressAt(0));
    EXPECT_EQ(nullptr, info.GetAddressAt(1));
    EXPECT_EQ(nullptr, info.GetAddressAt(-1));
}

TEST(DiscoveredTable, AddRemoveModifyAndClear)
{
    Logged t;
    EmProto_EDiscoveredInfo info;
    info.SetLocalId(5);
    t.table.AddInfo(info);
    t.table.AddInfo(info);  // the ID is taken: nothing
    EXPECT_EQ(Lines{"InfoAdded 5"}, t.Take());
    // The first element of the path picks the record and the 9 behind it does not matter; an empty
    // path finds nothing.
    EXPECT_EQ(t.table.GetInfo(5), t.table.GetInfoByPath(Path({5, 9})));
    EXPECT_EQ(nullptr, t.table.GetInfoByPath(EmProto_EComponentId()));

    EmProto_EDiscoveredInfo other;
    other.SetLocalId(77);
    other.SetEnabled(true);
    // The record takes over the contents of `other` but keeps its key: the hook sees the incoming
    // ID 77, while the stored record still answers to 5. For an ID not in the table the call
    // returns false.
    EXPECT_TRUE(t.table.ModifyInfo(5, other));
    EXPECT_EQ(Lines{"InfoReplaced 5 77"}, t.Take());
    EXPECT_EQ(5u, t.table.GetInfo(5)->GetLocalId());
    EXPECT_TRUE(t.table.GetInfo(5)->IsEnabled());
    EXPECT_FALSE(t.table.ModifyInfo(6, other));

    info.SetLocalId(6);
    t.table.AddInfo(info);
    t.Take();
    // Two records, 5 and 6, are in the table by now, and clearing them gives a single
    // TableReplaced and no InfoRemoved.
    t.table.Clear();
    EXPECT_EQ(Lines{"TableReplaced 0"}, t.Take());
    EXPECT_EQ(0u, t.table.GetInfos().Size());
    EXPECT_FALSE(t.table.RemoveInfo(5));
}

TEST(DiscoveredInfo, ResetKeepsARecordConsistentWithItsKey)
{
    Logged t;
    EmProto_EDiscoveredInfo& info = t.Add(4);
    info.AddAddress(Ip("1.1.1.1"));
    t.Take();
    // The hook is shown a new record with ID 0, but the stored one keeps 4. If it took the 0, its
    // ID would no longer agree with the key the table finds it by. The reset works in place, so
    // `info` still refers to the table's record.
    info.Reset();
    EXPECT_EQ(Lines{"InfoReplaced 4 0"}, t.Take());
    EXPECT_EQ(4u, info.GetLocalId());
    EXPECT_TRUE(info.GetAddresses().empty());
    EmProto_EComponentId path;
    info.GetIDPath(path);
    EXPECT_EQ("4", path.ToString());
    EXPECT_EQ(&info, t.table.GetInfo(4));

    // A record outside a table has no key to keep, so a reset takes its ID back to 0. GetIDPath
    // leaves its argument as it was for such a record, so a caller cannot rely on it to clear an
    // old path.
    EmProto_EDiscoveredInfo loose;
    loose.SetLocalId(8);
    EmProto_EComponentId untouched = Path({1, 2});
    loose.GetIDPath(untouched);
    EXPECT_EQ("1.2", untouched.ToString());
    loose.Reset();
    EXPECT_EQ(0u, loose.GetLocalId());
}

TEST(DiscoveredInfo, PartsAnnounceTheirReplacement)
{
    Logged t;
    EmProto_EDiscoveredInfo& info = t.Add(2);
    SingleAddressPart single;
    single.SetFirstValue(9);
    // Both parts are built apart from the record, so filling them gives no lines; the setter on
    // the record announces each one.
    info.SetSingleAddressPart(single);
    AddressListPart list;
    list.GetAddresses().push_back(Ip("2.2.2.2"));
    info.SetAddressListPart(list);
    // The reset of the list part is announced, with 0 addresses, while the one of the single part
    // gives no line and shows only in the value checked below.
    info.GetAddressListPart().Reset();
    info.GetSingleAddressPart().Reset();
    EXPECT_EQ((Lines{"SingleReplaced 9", "ListReplaced 1", "ListReplaced 0"}), t.Take());
    EXPECT_EQ(0u, info.GetSingleAddressPart().GetFirstValue());
}

TEST(DiscoveredInfo, ArchiveRoundTripDropsNeighbours)
{
    EmProto_EDiscoveredInfo info;
    info.SetLocalId(7);
    info.SetEnabled(true);
    info.AddAddress(Ip("10.0.0.1"));
    info.AddAddress(Ip("2001:db8::1"));
    info.GetSingleAddressPart().SetFirstAddress(Ip("10.0.0.2"));
    info.GetSingleAddressPart().SetThirdValue(3);
    info.GetSingleAddressPart().GetTLVs().push_back(EmProto_EDHCPTLV(1, EmProto_EBlob("x", 1)));
    info.GetAddressListPart().SetFlag(true);
    info.GetAddressListPart().GetAddresses().push_back(Ip("10.0.0.3"));
    const std::string text = ArchiveText(info);
    // The text found in the archive of a record without neighbours. It has to match to the last
    // space, because the test below cuts it out and puts other entries in its place.
    const std::string emptyMap = "17829889 0 17829889 0 1 4294967295 0 ";
    // The archive opens with the ID 7, the enabled flag and the count of the two addresses.
    EXPECT_EQ(0u, text.find("7 1 2 "));
    EXPECT_NE(std::string::npos, text.find(emptyMap));

    const auto back = FromArchiveText<EmProto_EDiscoveredInfo>(text);
    EXPECT_EQ(7u, back.GetLocalId());
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(info.GetAddresses(), back.GetAddresses());
    EXPECT_TRUE(back.GetSingleAddressPart() == info.GetSingleAddressPart());
    EXPECT_TRUE(back.GetAddressListPart() == info.GetAddressListPart());

    // Neighbour entries in the archive are read and dropped.
    const size_t at = text.find(emptyMap);
    // The text on both sides of the cut stays as it was. If the read took too few or too many
    // tokens for the entries, whatever follows them would be read from the wrong place.
    const std::string withNeighbours =
        text.substr(0, at) + "17829889 2 1 2 17829889 2 3 4294967295 0 " + text.substr(at + emptyMap.size());
    const auto dropped = FromArchiveText<EmProto_EDiscoveredInfo>(withNeighbours);
    EXPECT_EQ(info.GetAddresses(), dropped.GetAddresses());
    EXPECT_TRUE(dropped.GetAddressListPart() == info.GetAddressListPart());
}

TEST(DiscoveredTable, CopyCarriesRecordsAndCacheNotHooks)
{
    Logged t;
    t.Add(2);
    EmProto_EInterfaceItem item;
    t.table.LearnNeighbor(item, Ip("10.0.0.1"), Mac("00:00:00:00:00:01"), 0);
    EmProto_EDiscoveredTable copy(t.table);
    EXPECT_EQ(1u, copy.GetInfos().Size());
    // The copied record has to point to the copy. A parent still pointing to `t.table` would lead
    // back to the original.
    EXPECT_EQ(&copy, copy.GetInfo(2)->GetParent());
    EXPECT_EQ(1u, copy.GetNeighbors().size());
    EXPECT_FALSE(copy.GetHooksShared());
    EXPECT_EQ("DiscoveredTable", EmProto_EDiscoveredTable::GetProtocolName().GetName());
}

// The result is 2 when the call stores something and 0 when the entry stays as it was. A different
// MAC replaces the entry; with the same MAC only the preference is in question, and a zero on
// either side leaves it alone.
TEST(NeighborCache, UpdateRules)
{
    EmProto_EDiscoveredTable table;
    const EmProto_EDiscoveredNeighborKey key(Ip("10.0.0.1"));
    EXPECT_EQ(2, table.UpdateNeighbor(key, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:01"), 0)));
    // The MAC is the same and the stored preference is 0, so the 5 is ignored.
    EXPECT_EQ(0, table.UpdateNeighbor(key, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:01"), 5)));
    EXPECT_EQ(0u, table.GetNeighbors().at(key).GetPreference());  // 0 is never raised
    EXPECT_EQ(2, table.UpdateNeighbor(key, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:02"), 0)));

    const EmProto_EDiscoveredNeighborKey other(Ip("10.0.0.2"));
    table.UpdateNeighbor(other, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:03"), 4));
    // With the same MAC and both preferences above zero, the 6 replaces the 4; the 0 that follows
    // changes nothing.
    EXPECT_EQ(2, table.UpdateNeighbor(other, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:03"), 6)));
    EXPECT_EQ(0, table.UpdateNeighbor(other, EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:03"), 0)));
    EXPECT_EQ(6u, table.GetNeighbors().at(other).GetPreference());  // never cleared
}

TEST(NeighborCache, KeysOrderAndText)
{
    const uint32_t tags[] = {0x81000005, 0x81000009};
    const EmProto_EDiscoveredNeighborKey plain(Ip("10.0.0.1"));
    const EmProto_EDiscoveredNeighborKey tagged(Ip("10.0.0.1"), 2, tags);
    // All three keys have the same address, so the order comes from the rest: the key with ATM
    // values sorts ahead of the plain one, and the one with tags behind it.
    const EmProto_EDiscoveredNeighborKey atm(Ip("10.0.0.1"), std::vector<uint32_t>(), 1, 32);
    EXPECT_TRUE(atm < plain);
    EXPECT_TRUE(plain < tagged);
    EXPECT_FALSE(plain == tagged);
    EXPECT_TRUE(plain == EmProto_EDiscoveredNeighborKey(Ip("10.0.0.1")));
    EXPECT_TRUE(EmProto_EDiscoveredNeighborKey(Ip("10.0.0.9")) < EmProto_EDiscoveredNeighborKey(Ip("::1")));
    std::ostringstream text;
    // The text keeps the 5 of 0x81000005 and the 9 of 0x81000009, each behind a plus. The second
    // key is given a count of 1, so it takes only the first tag, and its ATM pair 3 and 40 follows
    // as -3+40.
    text << tagged << " " << EmProto_EDiscoveredNeighborKey(Ip("10.0.0.2"), 1, tags, 3, 40);
    EXPECT_EQ("10.0.0.1+5+9 10.0.0.2+5-3+40", text.str());

    EmProto_EInterfaceItem item;
    // With this kind the key takes VPI and VCI from the interface and has no tags.
    item.SetEncapsulationKind(2);
    item.SetVpi(7);
    item.SetVci(70);
    const EmProto_EDiscoveredNeighborKey fromItem(item, Ip("1.2.3.4"));
    EXPECT_TRUE(fromItem.HasAtm());
    EXPECT_EQ(7u, fromItem.GetVpi());
    EXPECT_EQ(70u, fromItem.GetVci());
    EXPECT_TRUE(fromItem.GetTags().empty());
}

// A loose interface in no table, enough to give the lookups a subnet and a key context.
EmProto_EInterfaceItem IPv4Interface(const char* address, unsigned prefix)
{
    EmProto_EInterfaceItem item;
    item.GetIPv4Item().SetEnabled(true);
    item.GetIPv4Item().SetAddress(Ip(address));
    item.GetIPv4Item().SetPrefixLength(prefix);
    return item;
}

TEST(NeighborCache, IPv4LookupPrefersThenFallsBack)
{
    EmProto_EDiscoveredTable table;
    const EmProto_EInterfaceItem item = IPv4Interface("10.0.0.1", 24);
    table.LearnNeighbor(item, Ip("10.0.0.5"), Mac("00:00:00:00:00:05"), 0);
    table.LearnNeighbor(item, Ip("10.0.0.9"), Mac("00:00:00:00:00:09"), 5);
    table.LearnNeighbor(item, Ip("10.0.1.1"), Mac("00:00:00:00:01:01"), 9);
    ASSERT_NE(nullptr, table.LookupIPv4NeighborMac(item));
    EXPECT_EQ("00:00:00:00:00:09", table.LookupIPv4NeighborMac(item)->ToString());

    // With no preference set the lowest address wins, whichever was learned first: .9 goes in
    // before .5 here.
    EmProto_EDiscoveredTable plain;
    plain.LearnNeighbor(item, Ip("10.0.0.9"), Mac("00:00:00:00:00:09"), 0);
    plain.LearnNeighbor(item, Ip("10.0.0.5"), Mac("00:00:00:00:00:05"), 0);
    EXPECT_EQ("00:00:00:00:00:05", plain.LookupIPv4NeighborMac(item)->ToString());

    // Nothing in the subnet: the lowest IPv4 neighbour of the interface context.
    const EmProto_EInterfaceItem elsewhere = IPv4Interface("192.168.0.1", 24);
    EXPECT_EQ("00:00:00:00:00:05", table.LookupIPv4NeighborMac(elsewhere)->ToString());
    EXPECT_TRUE(table.HasIPv4Neighbor(elsewhere));

    // The address is the same as that of `item`, but the VLAN setting makes for another key
    // context. Nothing has been learned in it yet, and the fallback does not reach over to the
    // untagged neighbours.
    EmProto_EInterfaceItem tagged = IPv4Interface("10.0.0.1", 24);
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetEnabled(true);
    tagged.SetVlanSettings(vlan);
    EXPECT_EQ(nullptr, table.LookupIPv4NeighborMac(tagged));
    EXPECT_FALSE(table.HasIPv4Neighbor(tagged));
    table.LearnNeighbor(tagged, Ip("10.0.0.7"), Mac("00:00:00:00:00:07"), 0);
    // The VLANs come from the first argument: with `tagged` there the neighbour is found, with
    // `item` in both places it is not.
    const EmProto_EMACAddress* viaTags = table.FindNeighborMacWithVlans(tagged, item, Ip("10.0.0.7"));
    ASSERT_NE(nullptr, viaTags);
    EXPECT_EQ("00:00:00:00:00:07", viaTags->ToString());
    EXPECT_EQ(nullptr, table.FindNeighborMacWithVlans(item, item, Ip("10.0.0.7")));

    const EmProto_EDiscoveredNeighborKey* key = nullptr;
    const EmProto_EDiscoveredNeighborEntry* entry = nullptr;
    EXPECT_TRUE(table.FindNeighbor(item, Ip("10.0.0.9"), key, entry));
    EXPECT_EQ(5u, entry->GetPreference());
    // Both pointers still hold the previous hit when this call starts; a miss sets them to null,
    // so a caller cannot go on with an old entry.
    EXPECT_FALSE(table.FindNeighbor(item, Ip("10.0.0.8"), key, entry));
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ(nullptr, entry);
}

TEST(NeighborCache, IPv6LookupOverSeveralAddressItems)
{
    EmProto_EInterfaceItem item;
    EmProto_EIPv6AddressItem first;
    first.SetAddress(Ip("2001:db8:1::1"));
    item.AddIPv6Item(first);
    EmProto_EIPv6AddressItem second;
    second.SetAddress(Ip("2001:db8:2::1"));
    item.AddIPv6Item(second);

    EmProto_EDiscoveredTable table;
    // The two neighbours belong to the subnets of different address items. Preference is weighed
    // over all the items, so the 7 in the second subnet beats the 0 in the first.
    table.LearnNeighbor(item, Ip("2001:db8:1::5"), Mac("00:00:00:00:00:15"), 0);
    table.LearnNeighbor(item, Ip("2001:db8:2::5"), Mac("00:00:00:00:00:25"), 7);
    EmProto_EIPAddress found;
    bool flag = true;
    EXPECT_EQ("00:00:00:00:00:25", table.LookupIPv6NeighborMac(item, 0, found, flag, false)->ToString());
    // The address of the chosen neighbour comes back in `found`, and the flag is cleared for a
    // neighbour within a subnet. The text form is in upper case and writes out the zero groups.
    EXPECT_EQ("2001:DB8:2:0:0:0:0:5", found.ToString());
    EXPECT_FALSE(flag);

    // Among preferences above zero the lower one wins, 3 before 7; zero counts as none and ranks
    // behind both.
    table.LearnNeighbor(item, Ip("2001:db8:2::9"), Mac("00:00:00:00:00:29"), 3);
    EXPECT_EQ("00:00:00:00:00:29", table.LookupIPv6NeighborMac(item, 0, found, flag, false)->ToString());

    // With no preference on either side the neighbour in the subnet of the first address item is
    // taken.
    EmProto_EDiscoveredTable plain;
    plain.LearnNeighbor(item, Ip("2001:db8:1::5"), Mac("00:00:00:00:00:15"), 0);
    plain.LearnNeighbor(item, Ip("2001:db8:2::5"), Mac("00:00:00:00:00:25"), 0);
    EXPECT_EQ("00:00:00:00:00:15", plain.LookupIPv6NeighborMac(item, 0, found, flag, false)->ToString());

    EmProto_EDiscoveredTable outside;
    // This neighbour is in neither subnet. The last argument decides whether the lookup may go
    // outside them: false gives null, true gives the neighbour, and the flag comes back true
    // instead of false.
    outside.LearnNeighbor(item, Ip("2001:db8:9::5"), Mac("00:00:00:00:00:95"), 0);
    EXPECT_EQ(nullptr, outside.LookupIPv6NeighborMac(item, 0, found, flag, false));
    flag = true;
    EXPECT_EQ("00:00:00:00:00:95", outside.LookupIPv6NeighborMac(item, 0, found, flag, true)->ToString());
    EXPECT_TRUE(flag);
    EXPECT_TRUE(outside.HasIPv6Neighbor(item));
}

TEST(NeighborCache, IPv6FallsBackToTheIPv4Gateway)
{
    EmProto_EInterfaceItem item = IPv4Interface("10.0.0.1", 24);
    item.GetIPv4Item().SetGateway(Ip("10.0.0.254"));
    EmProto_EDiscoveredTable table;
    // The only neighbour is the IPv4 gateway, and the interface has no IPv6 item. The lookup then
    // answers with the gateway's MAC, but only while the IPv4 item is enabled.
    table.LearnNeighbor(item, Ip("10.0.0.254"), Mac("00:00:00:00:00:fe"), 0);
    EmProto_EIPAddress found;
    bool flag = false;
    EXPECT_EQ("00:00:00:00:00:fe", table.LookupIPv6NeighborMac(item, 0, found, flag, true)->ToString());
    item.GetIPv4Item().SetEnabled(false);
    EXPECT_EQ(nullptr, table.LookupIPv6NeighborMac(item, 0, found, flag, true));
}

TEST(NeighborCache, ClearByFamily)
{
    EmProto_EDiscoveredTable table;
    table.UpdateNeighbor(EmProto_EDiscoveredNeighborKey(Ip("10.0.0.1")), EmProto_EDiscoveredNeighborEntry());
    table.UpdateNeighbor(EmProto_EDiscoveredNeighborKey(Ip("::1")), EmProto_EDiscoveredNeighborEntry());
    // The argument selects what goes: 1 the IPv4 neighbours, 2 the IPv6 ones, 0 whatever is left
    // here, and an unknown number such as 7 nothing.
    table.ClearNeighbors(7);
    EXPECT_EQ(2u, table.GetNeighbors().size());
    table.ClearNeighbors(1);
    ASSERT_EQ(1u, table.GetNeighbors().size());
    // GetFamily gives 17 for an IPv6 address, which is not the number ClearNeighbors takes for
    // that family.
    EXPECT_EQ(17, table.GetNeighbors().begin()->first.GetAddress().GetFamily());
    table.ClearNeighbors(0);
    EXPECT_TRUE(table.GetNeighbors().empty());
    // The cache is filled again because the 0 has just emptied it; otherwise the check after the 2
    // would hold without the call doing anything.
    table.UpdateNeighbor(EmProto_EDiscoveredNeighborKey(Ip("::1")), EmProto_EDiscoveredNeighborEntry());
    table.ClearNeighbors(2);
    EXPECT_TRUE(table.GetNeighbors().empty());
}

TEST(DiscoveredNeighbor, AssignAnnouncesThroughItsRecord)
{
    Logged t;
    EmProto_EDiscoveredInfo& info = t.Add(1);
    EmProto_EDiscoveredNeighbor neighbor;
    // The neighbour stands alone, so its parent is the only way to the hooks: from the record to
    // the table it is in. Assign and Reset each give one line.
    neighbor.SetParent(&info);
    neighbor.Assign(EmProto_EDiscoveredNeighbor(EmProto_EDiscoveredNeighborKey(Ip("1.1.1.1")),
                                                EmProto_EDiscoveredNeighborEntry(Mac("00:00:00:00:00:01"))));
    neighbor.Reset();
    EXPECT_EQ((Lines{"NeighborReplaced", "NeighborReplaced"}), t.Take());
}

}  // namespace
