/*
 * Checks the interface table's record format in both directions, with expected bytes built by hand
 * from nested records of type, length and value. The builders at the top supply those bytes; the
 * writer tests compare them with direct output, and the hook tests with what a change to a live
 * table leaves in the hooks' buffer. The decoding tests apply such bytes to a table and look at
 * its state and at its log of notifications. Taking the buffer or the log empties it, so an
 * expectation covers what happened since the previous take. Two tests apply written or recorded
 * bytes to a second table and compare the interfaces, and the last one feeds interfaces into an IP
 * address table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eIPAddressTable.h"
#include "eInterfaceTableTLV.h"
#include "eProtocolTLVInterfaceTableHooks.h"
#include "hookLog.h"

namespace {

namespace K = EmProto_InterfaceKeys;
using Bytes = std::vector<uint8_t>;

// --- record builders for the expected bytes ---

void Put32(Bytes& b, uint32_t v)
{
    // Most significant byte first: 0x81000001 is appended as 81 00 00 01. The cast drops the bits
    // above the low eight after the shift.
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// Joins the parts in the order given. The order counts, because most expectations compare whole
// byte strings.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The length covers the value alone, not the eight bytes of type and length in front of it. An
// empty value therefore gives an eight-byte record with length 0, and a record nested in another
// adds 8 plus its value to the outer length.
Bytes Rec(int type, const Bytes& value = {})
{
    Bytes b;
    Put32(b, static_cast<uint32_t>(type));
    Put32(b, static_cast<uint32_t>(value.size()));
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

Bytes Word(uint32_t v)
{
    Bytes b;
    Put32(b, v);
    return b;
}

Bytes U32(int type, uint32_t v) { return Rec(type, Word(v)); }

// The terminating NUL is part of the value and of its length: "e" has length 2, and an empty text
// has length 1, not 0.
Bytes Text(int type, const std::string& text)
{
    Bytes value(text.begin(), text.end());
    value.push_back(0);
    return Rec(type, value);
}

Bytes Raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

// The id is the first word of the value and the inner records follow it directly, so the length is
// 4 even when there are none.
Bytes Addressed(int type, uint32_t id, const Bytes& inner) { return Rec(type, Cat({Word(id), inner})); }

// "InterfaceTable" { "InterfaceList" { "Edit" { id, change } } }
Bytes EditRecord(uint32_t id, const Bytes& change)
{
    // For a change of 12 bytes, such as one integer record, the lengths from the inside out are 16
    // for the edit, 24 for the list and 32 for the table.
    return Rec(K::InterfaceTable, Rec(K::InterfaceList, Addressed(K::Edit, id, change)));
}

// An unset server id is written as four zero bytes, and an empty option list as a bare header;
// neither is left out of the record.
Bytes DefaultDhcp()
{
    return Rec(K::DHCP, Cat({Text(K::ClientId, ""), Rec(K::ServerId, Raw({0, 0, 0, 0})), Text(K::VendorId, ""),
                             U32(K::RenewTimer, 0), Rec(K::CustomTLVList)}));
}

Bytes DefaultDhcpv6()
{
    // IA type is the one number here whose default is not zero.
    return Rec(K::DHCPv6, Cat({U32(K::IAID, 0), U32(K::IAType, 1), U32(K::RenewTimer, 0), Rec(K::CustomTLVList)}));
}

Bytes DefaultIPv4()
{
    // The default mask length is 24, while the addresses and the MSS are zero. All five fields are
    // written even when IPv4 is disabled.
    return Rec(K::IPv4, Cat({U32(K::Enabled, 0), Rec(K::IPAddress, Raw({0, 0, 0, 0})),
                             Rec(K::Gateway, Raw({0, 0, 0, 0})), U32(K::MaskLength, 24), U32(K::MSS, 0)}));
}

// One tag is present by default. The upper half of the word is the TPID 0x8100 and the lower half
// carries VLAN id 1 with priority 0.
Bytes DefaultVlan() { return Rec(K::VLAN, Cat({U32(K::Enabled, 0), U32(K::VLANTCIDandTPID, 0x81000001)})); }

// The record of a default interface with the given id, name and usability.
Bytes DefaultItemBody(const std::string& name, bool enabled)
{
    // The sequence is fixed, as the tests compare complete records. The IPv6 list opens with a
    // remove-all record, so applying the body replaces the addresses a receiver already has. The
    // PPP, GRE and ATM records are absent from a default interface.
    return Cat({Text(K::Name, name), U32(K::Type, 0), Text(K::LayerName, ""), U32(K::Enabled, enabled ? 1 : 0),
                U32(K::DHCPv4Enabled, 0), DefaultDhcp(), U32(K::DHCPv6Enabled, 0), DefaultDhcpv6(), DefaultIPv4(),
                Rec(K::IPv6List, Rec(K::RemoveAll)), Rec(K::Mac, Raw({0, 0, 0, 0, 0, 0})), DefaultVlan(),
                U32(K::MTU, 1500)});
}

// --- key names ---

TEST(InterfaceTableKeys, RegisteredInTheirOrderWithDuplicatesSharingIds)
{
    // A name's index in this list is the type number in the records, so inserting or moving a name
    // changes the encoding. The golden bytes of the next test rely on "InterfaceTable" being 70
    // and "RemoveAll" 74.
    const EmProto_NameList& names = RegisteredKeyNames();
    // Has to stop the test, because the loop below indexes the first 75 names. More names than
    // that are allowed.
    ASSERT_GE(names.size(), 75u);
    const char* const expected[] = {
        "InterfaceList", "IPv4", "Name", "Type", "LayerName", "Mac", "VLAN", "DHCP", "DHCPv6", "Enabled",
        "IPv6List", "ATMEncapsulation", "MTU", "ConfigBrowsingId", "Id", "Priority", "VLANTCIDandTPID",
        "DHCPv4Enabled", "ClientId", "Server Id", "Vendor Id", "RenewTimer", "CustomTLVList", "CustomTLV",
        "CustomTLVType", "CustomTLVValue", "CustomTLVTypeValue", "DHCPv6Enabled", "IA Type", "IA ID", "MaskLength",
        "IPAddress", "Gateway", "GreSourceIp", "GreDestIp", "GreUseChecksum", "GreUseSequence", "GreUseKey",
        "GreInKey", "GreOutKey", "ConnectedViaId", "None", "VMR_IPv4", "Eth_VMBFcs", "Eth_VMBNoFcs", "VMR_IPv6",
        "VMR_Mpls", "LLCR_AAL5_SNAP", "LLCB_EthFcs", "LLCB_EthNoFcs", "LLCR_PPPoA", "VMR_PPPoA", "LLC_ISIS",
        "VM_ISIS", "LLC", "LLC_L2TP", "VMR_L2TP", "Vpi", "Vci", "PPPHandle", "PPPSession", "Uid", "ATMMode", "MSS",
        "VpiMaskMode", "DHCPv4_MaxReqs", "DHCPv6_MaxReqs", "VMR_IpV4", "VMR_IpV6", "LLCR_CLIP", "InterfaceTable",
        "Add", "Edit", "Remove", "RemoveAll",
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_STREQ(expected[i], names[i]) << i;
    EXPECT_EQ(0, K::InterfaceList);
    // One string has one id, whatever the level it is used at. The decoder therefore tells the
    // VLAN, IPv4 and interface flags apart by the record they are nested in.
    EXPECT_EQ(K::Enabled, K::VlanEnabled);
    EXPECT_EQ(K::Enabled, K::IPv4Enabled);
    EXPECT_EQ(K::RenewTimer, K::Dhcpv6RenewTimer);
    EXPECT_EQ(K::IPAddress, K::IPv6IPAddress);
    // The table maps an encapsulation code to a name's id. "None" is at 41, so code 9 lands on 50,
    // "LLCR_PPPoA".
    EXPECT_EQ(K::AtmEncapsulation[9], 50);
    const size_t size = names.size();
    // Registering a second time finds the names already there and must not append to the list,
    // which would give one name two ids.
    RegisterInterfaceTableKeyNames();
    EXPECT_EQ(size, names.size());
}

// --- writers ---

TEST(InterfaceTableTlv, SnapshotOfAnEmptyTableGoldenBytes)
{
    // The lengths add up from the inside: three settings of 12 bytes make 36, and the two lists
    // take 16 and 44 bytes with their headers, which gives 60. The remove-all comes first, so a
    // receiver is cleared before the new state arrives.
    EmProto_EInterfaceTable table;
    Bytes bytes;
    table.WriteTlv(bytes, K::InterfaceTable);
    const Bytes expected = {
        0, 0, 0, 70, 0, 0, 0, 60,                 // "InterfaceTable"
        0, 0, 0, 0,  0, 0, 0, 8,                  //   "InterfaceList"
        0, 0, 0, 74, 0, 0, 0, 0,                  //     "RemoveAll"
        0, 0, 0, 0,  0, 0, 0, 36,                 //   "InterfaceList"
        0, 0, 0, 64, 0, 0, 0, 4, 0, 0, 0, 0,      //     "VpiMaskMode" 0
        0, 0, 0, 65, 0, 0, 0, 4, 0, 0, 0, 0,      //     "DHCPv4_MaxReqs" 0
        0, 0, 0, 66, 0, 0, 0, 4, 0, 0, 0, 0,      //     "DHCPv6_MaxReqs" 0
    };
    EXPECT_EQ(expected, bytes);
}

TEST(InterfaceTableTlv, DefaultItemRecord)
{
    EmProto_EInterfaceItem item;
    item.SetId(3);
    item.SetName("e");
    Bytes bytes;
    WriteInterfaceItemRecord(bytes, K::Add, item);
    EXPECT_EQ(Addressed(K::Add, 3, DefaultItemBody("e", false)), bytes);
    Bytes omitted;
    // The id passed here, 9, takes the place of the item's own id 3, and the last argument drops
    // the layer name.
    WriteInterfaceItemRecord(omitted, K::Edit, item, 9, true);
    // The difference is the eight header bytes plus the NUL of an empty text.
    EXPECT_EQ(bytes.size() - 9, omitted.size());  // no "LayerName" with its NUL
    // The id sits at offset 8, after four bytes of type and four of length.
    EXPECT_EQ(9u, EmProto_Wire::Load32(&omitted[8]));
}

TEST(InterfaceTableTlv, OptionalPartsOfTheItemRecord)
{
    EmProto_EInterfaceItem item;
    // Kind 5 alone is enough to bring in the routed record, even though its id list is still empty
    // and it consists of a header only.
    item.SetEncapsulationKind(5);
    Bytes routed;
    WriteInterfaceItemRecord(routed, K::Add, item);
    const Bytes connected = Rec(K::ConnectedViaId);
    EXPECT_NE(routed.end(), std::search(routed.begin(), routed.end(), connected.begin(), connected.end()));

    // Setting some fields of a group brings in the group's whole run of records. The ones not set
    // here appear with their defaults, such as a GRE destination of four zero bytes and a VCI of
    // 32.
    item.SetPppHandle(4);
    item.SetPppSession(5);
    item.SetVpi(4096);
    item.SetAtmEncapsulation(20);
    item.SetEnabled(true);
    item.SetGreSource(Path({0, 1, 2, 6}));
    Bytes full;
    WriteInterfaceItemRecord(full, K::Add, item);
    // The uid travels with the PPP records and is eight zero bytes while unset.
    const Bytes ppp = Cat({U32(K::PPPHandle, 4), U32(K::PPPSession, 5), Rec(K::Uid, Bytes(8, 0))});
    const Bytes gre = Cat({Rec(K::GreSourceIp, Cat({Word(0), Word(1), Word(2), Word(6)})),
                           Rec(K::GreDestIp, Raw({0, 0, 0, 0})), U32(K::GreUseChecksum, 0), U32(K::GreUseSequence, 0),
                           U32(K::GreUseKey, 0), U32(K::GreInKey, 0), U32(K::GreOutKey, 0)});
    // Encapsulation 20 lies beyond the codes that have a name, so the record names entry 0
    // instead.
    const Bytes atm = Cat({Rec(K::ATMEncapsulation, Rec(K::AtmEncapsulation[0])), U32(K::ATMMode, 1),
                           U32(K::Vpi, 4096), U32(K::Vci, 32)});
    // Looks for each run of bytes anywhere in the record, so the order within a group is checked
    // but not where the group stands.
    for (const Bytes* part : {&ppp, &gre, &connected, &atm}) {
        EXPECT_NE(full.end(), std::search(full.begin(), full.end(), part->begin(), part->end()));
    }
    // Enabled, but not usable with a VPI of 4096.
    const Bytes disabled = U32(K::Enabled, 0);
    EXPECT_NE(full.end(), std::search(full.begin(), full.end(), disabled.begin(), disabled.end()));
}

TEST(InterfaceTableTlv, SubRecords)
{
    EmProto_EDHCPProperties dhcp;
    dhcp.SetClientId("c");
    dhcp.SetServerId(Ip("2001:db8::1"));
    dhcp.SetCustomTLVs({EmProto_EDHCPTLV(60, EmProto_EBlob("ab", 2))});
    Bytes bytes;
    WriteDhcpRecord(bytes, dhcp);
    // An IPv6 server id takes 16 bytes where the unset one took four. The resize fills the middle
    // with zeros, and the last byte is the final 1 of the address.
    Bytes server = Raw({0x20, 0x01, 0x0d, 0xb8});
    server.resize(16, 0);
    server[15] = 1;
    EXPECT_EQ(Rec(K::DHCP, Cat({Text(K::ClientId, "c"), Rec(K::ServerId, server), Text(K::VendorId, ""),
                               U32(K::RenewTimer, 0),
                               Rec(K::CustomTLVList, Rec(K::CustomTLV, Cat({U32(K::CustomTLVType, 60),
                                                                           Rec(K::CustomTLVValue, Raw({'a', 'b'}))})))})),
              bytes);

    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetEnabled(true);
    vlan.SetTagCount(2);
    // The second argument is the tag's index, counted from zero. The first tag keeps VLAN id 1 and
    // the second becomes 0x81000005; the record repeats the same type for each tag, in order.
    vlan.SetVlanId(5, 1);
    bytes.clear();
    WriteVlanRecord(bytes, vlan);
    EXPECT_EQ(Rec(K::VLAN, Cat({U32(K::Enabled, 1), U32(K::VLANTCIDandTPID, 0x81000001),
                               U32(K::VLANTCIDandTPID, 0x81000005)})),
              bytes);

    // Code 9 has an entry of its own, while 16 is the first code past the end and falls back to
    // entry 0.
    for (unsigned code : {9u, 16u}) {
        bytes.clear();
        WriteAtmEncapsulationRecord(bytes, code);
        EXPECT_EQ(Rec(K::ATMEncapsulation, Rec(K::AtmEncapsulation[code < 16 ? code : 0])), bytes) << code;
    }
    bytes.clear();
    WriteClearListRecord(bytes, K::InterfaceList);
    EXPECT_EQ(Rec(K::InterfaceList, Rec(K::RemoveAll)), bytes);
}

// --- recording hooks ---

struct Recorded {
    EmProto_EInterfaceTable table;
    // Shared with the table, so the test can read the buffer and set the browsing path while the
    // table calls the same object.
    boost::shared_ptr<EmProto_ProtocolTLVInterfaceTableHooks> hooks{new EmProto_ProtocolTLVInterfaceTableHooks};

    Recorded() { table.AddHooks(EmProto_ProtocolTLVInterfaceTableHooks::Name(), hooks); }
    // Creates the item directly in the list. This records nothing, unlike AddInterface, so a test
    // can start from an empty buffer. The reference is to the item inside the table, and changes
    // made through it reach the hooks.
    EmProto_EInterfaceItem& Add(uint32_t id)
    {
        auto& list = table.GetInterfaces();
        return *list.GetItem(list.AddNewWithID(id));
    }
    // Hands over the bytes recorded so far and leaves the buffer empty for the next change.
    Bytes Take() { return hooks->TakeBuffer(); }
};

TEST(RecordingHooks, ItemFieldChanges)
{
    Recorded r;
    EmProto_EInterfaceItem& item = r.Add(7);
    EXPECT_STREQ("ProtocolTLV", EmProto_ProtocolTLVInterfaceTableHooks::Name());
    // The cases run in order on the same item, so each change has to differ from what the earlier
    // ones left behind. Prefix length 40 is recorded as 32, the longest IPv4 mask. Setting the uid
    // gives two edits, the MAC first: dropping FF FE from the middle and clearing the 02 bit in
    // the first byte turns 02 00 00 FF FE 00 00 09 into 00:00:00:00:00:09.
    const struct {
        const char* what;
        std::function<void()> change;
        Bytes record;
    } cases[] = {
        {"name", [&] { item.SetName("if"); }, EditRecord(7, Text(K::Name, "if"))},
        {"layer", [&] { item.SetDescription("d"); }, EditRecord(7, Text(K::LayerName, "d"))},
        {"type", [&] { item.SetEncapsulationKind(2); }, EditRecord(7, U32(K::Type, 2))},
        {"mtu", [&] { item.SetMtu(9000); }, EditRecord(7, U32(K::MTU, 9000))},
        {"ppp", [&] { item.SetPppHandle(3); }, EditRecord(7, U32(K::PPPHandle, 3))},
        {"session", [&] { item.SetPppSession(4); }, EditRecord(7, U32(K::PPPSession, 4))},
        {"vci", [&] { item.SetVci(33); }, EditRecord(7, U32(K::Vci, 33))},
        {"mode", [&] { item.SetAtmMode(0); }, EditRecord(7, U32(K::ATMMode, 0))},
        {"encapsulation", [&] { item.SetAtmEncapsulation(9); },
         EditRecord(7, Rec(K::ATMEncapsulation, Rec(K::AtmEncapsulation[9])))},
        {"gre key", [&] { item.SetGreUseKey(true); }, EditRecord(7, U32(K::GreUseKey, 1))},
        {"gre in", [&] { item.SetGreInKey(5); }, EditRecord(7, U32(K::GreInKey, 5))},
        {"gre out", [&] { item.SetGreOutKey(6); }, EditRecord(7, U32(K::GreOutKey, 6))},
        {"gre dest", [&] { item.SetGreDestIp(Ip("1.2.3.4")); }, EditRecord(7, Rec(K::GreDestIp, Raw({1, 2, 3, 4})))},
        {"routed", [&] { item.SetRoutedIds(Path({0, 1, 2})); },
         EditRecord(7, Rec(K::ConnectedViaId, Cat({Word(0), Word(1), Word(2)})))},
        {"dhcp4", [&] { item.SetDhcpv4Enabled(true); }, EditRecord(7, U32(K::DHCPv4Enabled, 1))},
        {"dhcp6", [&] { item.SetDhcpv6Enabled(true); }, EditRecord(7, U32(K::DHCPv6Enabled, 1))},
        {"client", [&] { item.GetDhcp().SetClientId("c"); }, EditRecord(7, Rec(K::DHCP, Text(K::ClientId, "c")))},
        {"ia", [&] { item.GetDhcpv6().SetIaId(2); }, EditRecord(7, Rec(K::DHCPv6, U32(K::IAID, 2)))},
        {"ipv4 address", [&] { item.GetIPv4Item().SetAddress(Ip("10.0.0.1")); },
         EditRecord(7, Rec(K::IPv4, Rec(K::IPAddress, Raw({10, 0, 0, 1}))))},
        {"ipv4 enable", [&] { item.GetIPv4Item().SetEnabled(true); },
         EditRecord(7, Rec(K::IPv4, U32(K::Enabled, 1)))},
        {"ipv4 length", [&] { item.GetIPv4Item().SetPrefixLength(40); },
         EditRecord(7, Rec(K::IPv4, U32(K::MaskLength, 32)))},
        {"uid", [&] { item.SetUid(Uid({2, 0, 0, 0xFF, 0xFE, 0, 0, 9})); },
         Cat({EditRecord(7, Rec(K::Mac, Raw({0, 0, 0, 0, 0, 9}))),
              EditRecord(7, Rec(K::Uid, Raw({2, 0, 0, 0xFF, 0xFE, 0, 0, 9})))})},
        {"vpi", [&] { item.SetVpi(2); }, EditRecord(7, U32(K::Vpi, 2))},
    };
    // Taking the buffer after each change also proves that the change records nothing beyond what
    // is listed. The item stays disabled throughout, so the VPI case brings no enabled record.
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(c.record, r.Take()) << c.what;
    }
}

TEST(RecordingHooks, EnabledFollowsUsability)
{
    Recorded r;
    EmProto_EInterfaceItem& item = r.Add(2);
    // With the default VPI the interface is usable as soon as it is enabled, so the flag goes out
    // as 1.
    item.SetEnabled(true);
    EXPECT_EQ(EditRecord(2, U32(K::Enabled, 1)), r.Take());
    // A VPI out of range makes the enabled interface unusable, and back.
    item.SetVpi(4096);
    // Both records share one edit, the VPI first and then the flag that changed because of it.
    EXPECT_EQ(EditRecord(2, Cat({U32(K::Vpi, 4096), U32(K::Enabled, 0)})), r.Take());
    item.SetVpi(4097);
    // The interface was unusable already, so moving to another VPI out of range reports the VPI
    // alone.
    EXPECT_EQ(EditRecord(2, U32(K::Vpi, 4097)), r.Take());
    // The host was last told 0, and disabling an unusable interface leaves that value as it is.
    item.SetEnabled(false);
    EXPECT_TRUE(r.Take().empty());
    item.SetEnabled(true);  // still unusable: nothing to tell the host
    EXPECT_TRUE(r.Take().empty());
    item.SetVpi(10);
    // The flag set while the VPI was out of range takes effect now, in the same edit as the VPI.
    EXPECT_EQ(EditRecord(2, Cat({U32(K::Vpi, 10), U32(K::Enabled, 1)})), r.Take());
    item.SetEnabled(false);
    EXPECT_EQ(EditRecord(2, U32(K::Enabled, 0)), r.Take());
}

TEST(RecordingHooks, IPv4FlagsOnlyOnChange)
{
    Recorded r;
    EmProto_EInterfaceItem& item = r.Add(2);
    EmProto_ProtocolTLVInterfaceTableHooks& hooks = *r.hooks;
    // Calls the hook directly, without a change of state. IPv4 is disabled by default and was
    // never reported otherwise, so there is nothing to record.
    hooks.OnIPv4Disabled(item.GetIPv4Item());
    EXPECT_TRUE(r.Take().empty());
    item.GetIPv4Item().SetEnabled(true);
    // Drops the record of the real change, so the repeated notification below is judged by itself.
    r.Take();
    hooks.OnIPv4Enabled(item.GetIPv4Item());
    EXPECT_TRUE(r.Take().empty());
}

TEST(RecordingHooks, AddRemoveReplaceAndBrowsingIds)
{
    Recorded r;
    EmProto_EInterfaceItem item;
    item.SetName("n");
    // AddInterface records the complete interface under the id it hands out, in contrast to the
    // silent helper above.
    const uint32_t id = r.table.AddInterface(item);
    EXPECT_EQ(Rec(K::InterfaceTable, Rec(K::InterfaceList, Addressed(K::Add, id, DefaultItemBody("n", false)))),
              r.Take());

    ItemId path;
    // While a browsing path is set, an added interface also gets an edit with the path and its own
    // id appended: 3.1 and id 2 give "3.1.2". Both records sit in the same list, the add first,
    // because the edit refers to an id the receiver must already know.
    path.Parse("3.1");
    r.hooks->SetConfigBrowsingPath(path);
    const uint32_t second = r.table.AddInterface(item);
    EXPECT_EQ(Rec(K::InterfaceTable,
                  Rec(K::InterfaceList, Cat({Addressed(K::Add, second, DefaultItemBody("n", false)),
                                             Addressed(K::Edit, second, Text(K::ConfigBrowsingId, "3.1.2"))}))),
              r.Take());

    // A removal carries the id and no fields.
    r.table.RemoveInterface(second);
    EXPECT_EQ(Rec(K::InterfaceTable, Rec(K::InterfaceList, Rec(K::Remove, Word(second)))), r.Take());

    EmProto_EInterfaceItem replacement;
    replacement.SetName("m");
    // Replacing an interface is recorded as an edit under the old id with the full set of fields,
    // not as a removal and an add.
    r.table.ModifyInterface(id, replacement);
    EXPECT_EQ(Rec(K::InterfaceTable, Rec(K::InterfaceList, Addressed(K::Edit, id, DefaultItemBody("m", false)))),
              r.Take());

    EmProto_EInterfaceTable other;
    other.AddInterface(item);
    // Assigning a whole table records a snapshot of the new contents, followed by a separate table
    // record for the browsing ids. The copied interface has id 1, hence "3.1.1".
    r.table = other;
    Bytes snapshot;
    WriteInterfaceTableSnapshot(snapshot, K::InterfaceTable, other);
    const Bytes browsing = Rec(K::InterfaceTable,
                               Rec(K::InterfaceList, Addressed(K::Edit, 1, Text(K::ConfigBrowsingId, "3.1.1"))));
    EXPECT_EQ(Cat({snapshot, browsing}), r.Take());

    // Clearing the path first keeps browsing records out of the reset, which then equals the
    // snapshot of an empty table.
    r.hooks->SetConfigBrowsingPath(ItemId());
    r.table.Reset();
    Bytes empty;
    WriteInterfaceTableSnapshot(empty, K::InterfaceTable, EmProto_EInterfaceTable());
    EXPECT_EQ(empty, r.Take());
}

TEST(RecordingHooks, IPv6AndTableSettings)
{
    Recorded r;
    EmProto_EInterfaceItem& item = r.Add(5);
    EmProto_EIPv6AddressItem v6;
    v6.SetPrefixLength(48);
    // IPv6 addresses have ids of their own, nested below the interface's id. The add carries both
    // the address and the mask length, with sixteen zero bytes for an address not yet set.
    const uint32_t id = item.AddIPv6Item(v6);
    Bytes zero(16, 0);
    EXPECT_EQ(EditRecord(5, Rec(K::IPv6List, Addressed(K::Add, id, Cat({Rec(K::IPAddress, zero),
                                                                       U32(K::MaskLength, 48)})))),
              r.Take());
    // Changing one field through the stored address records that field alone.
    item.GetIPv6Item(id)->SetPrefixLength(64);
    EXPECT_EQ(EditRecord(5, Rec(K::IPv6List, Addressed(K::Edit, id, U32(K::MaskLength, 64)))), r.Take());
    // Modifying the address as a whole writes both fields again under the same id, which brings
    // the length back to 48.
    item.ModifyIPv6Item(id, v6);
    EXPECT_EQ(EditRecord(5, Rec(K::IPv6List, Addressed(K::Edit, id, Cat({Rec(K::IPAddress, zero),
                                                                        U32(K::MaskLength, 48)})))),
              r.Take());
    item.RemoveIPv6Item(id);
    EXPECT_EQ(EditRecord(5, Rec(K::IPv6List, Rec(K::Remove, Word(id)))), r.Take());

    // Table settings belong to no interface and stand directly in the list record. Each change
    // opens a new table record; two changes in a row are not merged.
    r.table.SetVpiMaskMode(2);
    r.table.SetDhcpv6MaxRequests(3);
    EXPECT_EQ(Cat({Rec(K::InterfaceTable, Rec(K::InterfaceList, U32(K::VpiMaskMode, 2))),
                   Rec(K::InterfaceTable, Rec(K::InterfaceList, U32(K::DHCPv6MaxReqs, 3)))}),
              r.Take());
}

// --- decoding ---

// Applies the value of an "InterfaceList" record to the table.
void Apply(EmProto_EInterfaceTable& table, const Bytes& value)
{
    // The value starts inside the list record, without its header, so the tests can pass add,
    // edit, remove and setting records directly.
    ETlvRecordReader reader(static_cast<uint32_t>(value.size()), value.data(), &RegisteredKeyNames());
    ApplyInterfaceListRecords(reader, table);
}

TEST(InterfaceTableDecoding, ShortValueIgnoredOverlongRecordFails)
{
    LoggedTable t;
    // Seven bytes can't hold a record header, and such a remainder is passed over without an
    // error.
    Apply(t.table, Bytes(7, 0));
    // The header announces five bytes but four follow. That is an error, and nothing may have been
    // applied or logged before it is raised.
    const Bytes overlong = Cat({Word(static_cast<uint32_t>(K::VpiMaskMode)), Word(5), Word(1)});
    EXPECT_THROW(Apply(t.table, overlong), EmProto_EConfigError);
    EXPECT_TRUE(t.Take().empty());
}

TEST(InterfaceTableDecoding, EditAddsUnderTheIdAndAnnouncesFirst)
{
    LoggedTable t;
    // An edit for an unknown id creates the interface. The addition is logged before the name, so
    // a listener knows the id by the time its fields arrive.
    Apply(t.table, Addressed(K::Edit, 12, Text(K::Name, "x")));
    ASSERT_NE(nullptr, t.table.GetInterface(12));
    EXPECT_EQ(12u, t.table.GetInterface(12)->GetOwnerReference());
    EXPECT_EQ((Lines{"ItemAdded 12", "12 Name x"}), t.Take());

    // On a known id an edit changes the fields it carries and leaves the rest, here the name.
    Apply(t.table, Addressed(K::Edit, 12, U32(K::MTU, 9000)));
    EXPECT_EQ("x", t.table.GetInterface(12)->GetName());
    EXPECT_EQ(Lines{"12 MTU 9000"}, t.Take());

    // "Add" on a present id resets the interface; it keeps its id.
    Apply(t.table, Addressed(K::Add, 12, U32(K::Type, 1)));
    EXPECT_EQ((Lines{"ItemReplaced 12 0", "12 Type 1"}), t.Take());
    // The name and the MTU of 9000 set by the earlier edits are gone again, because the
    // replacement starts from a default interface before the type is applied.
    EXPECT_EQ("", t.table.GetInterface(12)->GetName());
    EXPECT_EQ(12u, t.table.GetInterface(12)->GetOwnerReference());
    EXPECT_EQ(1500u, t.table.GetInterface(12)->GetMtu());

    // Removing an id that isn't there is no error and leaves no line in the log.
    Apply(t.table, Rec(K::Remove, Word(40)));
    Apply(t.table, Rec(K::Remove, Word(12)));
    EXPECT_EQ(Lines{"ItemRemoved 12"}, t.Take());
}

TEST(InterfaceTableDecoding, RemoveAllAndTableSettings)
{
    LoggedTable t;
    // Added in descending order, so the log below shows that a remove-all goes by ascending id and
    // not by order of arrival.
    t.Add(3);
    t.Add(1);
    Apply(t.table, Cat({U32(K::VpiMaskMode, 1), U32(K::DHCPv4MaxReqs, 2), U32(K::DHCPv6MaxReqs, 3),
                        Rec(K::RemoveAll)}));
    EXPECT_EQ((Lines{"VpiMaskMode 1", "DHCPv4MaxReqs 2", "DHCPv6MaxReqs 3", "ItemRemoved 1", "ItemRemoved 3"}),
              t.Take());
    EXPECT_EQ(0u, t.table.GetInterfaces().Size());
    // The remove-all follows the settings in the same value and empties the list without resetting
    // them.
    EXPECT_EQ(3u, t.table.GetDhcpv6MaxRequests());

    // A list without a table behind it accepts the same records; the table setting has nowhere to
    // go and does no harm. The records apply in order, so interface 4 is created and removed again
    // before 5 is added, which leaves one.
    EmProto_EInterfaceList loose(nullptr);
    const Bytes value = Cat({U32(K::VpiMaskMode, 1), Addressed(K::Edit, 4, Bytes()), Rec(K::RemoveAll),
                             Addressed(K::Add, 5, Bytes())});
    ETlvRecordReader reader(static_cast<uint32_t>(value.size()), value.data(), &RegisteredKeyNames());
    ApplyInterfaceListRecords(reader, loose);
    EXPECT_EQ(1u, loose.Size());
    EXPECT_NE(nullptr, loose.GetByID(5));
}

TEST(InterfaceTableDecoding, VlanAtmGreAndValueChecks)
{
    LoggedTable t;
    t.Add(1);
    // The tags of a VLAN record replace the ones the interface had, and each full word is kept as
    // received, TPID included.
    Apply(t.table, Addressed(K::Edit, 1, Rec(K::VLAN, Cat({U32(K::Enabled, 1), U32(K::VLANTCIDandTPID, 0x88A80007),
                                                            U32(K::VLANTCIDandTPID, 0x81000008)}))));
    const EmProto_EInterfaceItem& item = *t.table.GetInterface(1);
    EXPECT_TRUE(item.GetVlanSettings().IsEnabled());
    EXPECT_EQ((std::vector<uint32_t>{0x88A80007, 0x81000008}), item.GetVlanSettings().GetTags());
    // The older pair of records describes a single tag and replaces the two above. Of priority
    // 0x105 the low three bits count, 5, which shifted by 13 gives 0xA000; with VLAN id 5 and TPID
    // 0x8100 the word is 0x8100A005.
    Apply(t.table, Addressed(K::Edit, 1, Rec(K::VLAN, Cat({U32(K::Id, 5), U32(K::Priority, 0x105)}))));
    EXPECT_EQ((std::vector<uint32_t>{0x8100A005}), item.GetVlanSettings().GetTags());

    // The encapsulation is given by the type of the nested record, whose value is empty. When no
    // record is nested, as in the next step, the code goes back to 0.
    Apply(t.table, Addressed(K::Edit, 1, Rec(K::ATMEncapsulation, Rec(K::AtmEncapsulation[9]))));
    EXPECT_EQ(9u, item.GetAtmEncapsulation());
    Apply(t.table, Addressed(K::Edit, 1, Rec(K::ATMEncapsulation)));
    EXPECT_EQ(0u, item.GetAtmEncapsulation());
    Apply(t.table, Addressed(K::Edit, 1, U32(K::ATMMode, 2)));
    EXPECT_EQ(2u, item.GetAtmMode());
    // The ATM edits so far carried no VCI, so it still has its default.
    EXPECT_EQ(32u, item.GetVci());

    // A destination of sixteen bytes is accepted just as one of four is; the six bytes in the
    // table below are not.
    Bytes v6(16, 0);
    v6[0] = 0x20;
    Apply(t.table, Addressed(K::Edit, 1, Rec(K::GreDestIp, v6)));
    EXPECT_EQ(18, item.GetGreDestIp().GetFamily());
    // Clears the log of the good edits, so the check at the end concerns the refused ones.
    t.Take();

    // Each value is wrong in its length or lacks its NUL. Six bytes are no whole number of id
    // words, an empty text lacks even the terminator, and an addressed record needs four bytes for
    // its id.
    const struct {
        const char* what;
        Bytes change;
    } bad[] = {
        {"gre dest of 6 bytes", Rec(K::GreDestIp, Bytes(6, 1))},
        {"short integer", Rec(K::MTU, Raw({1, 2, 3}))},
        {"short uid", Rec(K::Uid, Bytes(7, 1))},
        {"mac of 5 bytes", Rec(K::Mac, Bytes(5, 1))},
        {"mac of 7 bytes", Rec(K::Mac, Bytes(7, 1))},
        {"id list", Rec(K::ConnectedViaId, Bytes(6, 0))},
        {"unterminated browsing id", Rec(K::ConfigBrowsingId, Raw({'1', '.', '2'}))},
        {"empty browsing id", Rec(K::ConfigBrowsingId)},
        {"server id of 5", Rec(K::DHCP, Rec(K::ServerId, Bytes(5, 0)))},
        {"unterminated client id", Rec(K::DHCP, Rec(K::ClientId, Raw({'a'})))},
        {"vendor id", Rec(K::DHCP, Rec(K::VendorId))},
        {"addressed without id", Rec(K::IPv6List, Rec(K::Add, Raw({0, 1})))},
    };
    for (const auto& c : bad) {
        EXPECT_THROW(Apply(t.table, Addressed(K::Edit, 1, c.change)), EmProto_EConfigError) << c.what;
    }
    // The interface existed beforehand, so even an addition would be out of place here: a refused
    // record must raise its error before any notification goes out.
    EXPECT_TRUE(t.Take().empty());
}

TEST(InterfaceTableDecoding, SubLevels)
{
    LoggedTable t;
    t.Add(1);
    // One edit carries each nested level at once, with values beyond their range or of an odd
    // length mixed in, to show which are corrected, which are ignored and which create an entry.
    Apply(t.table,
          Addressed(K::Edit, 1,
                    Cat({Text(K::ConfigBrowsingId, "4.2.1"),
                         Rec(K::DHCP, Cat({U32(K::Enabled, 1), Text(K::ClientId, "cid"), Text(K::VendorId, "v"),
                                           Rec(K::ServerId, Raw({9, 9, 9, 9})), U32(K::RenewTimer, 30),
                                           Rec(K::CustomTLVList,
                                               Cat({Rec(K::CustomTLV, Cat({U32(K::CustomTLVType, 0x13C),
                                                                           Rec(K::CustomTLVValue, Raw({1, 2}))})),
                                                    Rec(K::CustomTLV, U32(K::CustomTLVType, 7))}))})),
                         Rec(K::DHCPv6, Cat({U32(K::Enabled, 1), U32(K::IAID, 4), U32(K::IAType, 2),
                                             U32(K::RenewTimer, 5), Rec(K::CustomTLVList)})),
                         Rec(K::IPv4, Cat({U32(K::Enabled, 1), Rec(K::IPAddress, Raw({10, 0, 0, 3})),
                                           Rec(K::Gateway, Raw({10, 0})), U32(K::MaskLength, 8), U32(K::MSS, 5)})),
                         Rec(K::IPv6List, Cat({Addressed(K::Add, 4, Cat({Rec(K::IPAddress, Bytes(16, 0xAB)),
                                                                        U32(K::MaskLength, 200)})),
                                               Addressed(K::Add, 4, U32(K::MaskLength, 1)),
                                               Addressed(K::Edit, 6, Rec(K::IPAddress, Bytes(8, 1))),
                                               Addressed(K::Remove, 9, Bytes())})),
                         Rec(K::Uid, Raw({2, 0, 0, 0xFF, 0xFE, 0, 0, 1}))})));
    const EmProto_EInterfaceItem& item = *t.table.GetInterface(1);
    EXPECT_EQ("4.2.1", item.GetConfigBrowsingId().ToString());
    EXPECT_FALSE(item.IsDhcpv4Enabled());  // "Enabled" inside "DHCP" is not read
    EXPECT_EQ("cid", item.GetDhcp().GetClientId());
    EXPECT_EQ("9.9.9.9", item.GetDhcp().GetServerId().ToString());
    EXPECT_EQ(30u, item.GetDhcp().GetRenewTimer());
    ASSERT_EQ(2u, item.GetDhcp().GetCustomTLVs().size());
    // The type is kept in eight bits, so 0x13C becomes 0x3C.
    EXPECT_EQ(0x3C, item.GetDhcp().GetCustomTLVs().front().GetType());
    // The second option came without a value record and is still added to the list.
    EXPECT_EQ(7, item.GetDhcp().GetCustomTLVs().back().GetType());
    // Here the flag inside the sub-record does count, unlike the one in the DHCP record.
    EXPECT_TRUE(item.IsDhcpv6Enabled());
    EXPECT_EQ(4u, item.GetDhcpv6().GetIaId());
    EXPECT_EQ(2, item.GetDhcpv6().GetIaType());
    EXPECT_TRUE(item.GetIPv4Item().IsEnabled());
    EXPECT_EQ("10.0.0.3", item.GetIPv4Item().GetAddress().ToString());
    // A gateway of two bytes is ignored and leaves the address unset, whereas a server id of the
    // wrong length is an error.
    EXPECT_EQ("0.0.0.0", item.GetIPv4Item().GetGateway().ToString());
    // An MSS of 5 is raised to 28.
    EXPECT_EQ(28u, item.GetIPv4Item().GetMSS());
    // The entries are 4 and 6: the edit of the unknown id 6 creates it, and the removal of 9 finds
    // nothing.
    ASSERT_EQ(2u, item.GetIPv6Items().Size());
    // Length 200 is cut to 128, the longest IPv6 prefix. The second add of id 4 asked for length 1
    // and had no effect, so an add on a known address does not reset it as an add on a known
    // interface does.
    EXPECT_EQ(128u, item.GetIPv6Item(4)->GetPrefixLength());
    EXPECT_EQ("ABAB:ABAB:ABAB:ABAB:ABAB:ABAB:ABAB:ABAB", item.GetIPv6Item(4)->GetAddress().ToString());
    EXPECT_EQ(64u, item.GetIPv6Item(6)->GetPrefixLength());
    EXPECT_EQ("02 00 00 FF FE 00 00 01", UidText(item.GetUid()));
}

TEST(InterfaceTableDecoding, TypesBeyondTheNameListAreSkipped)
{
    LoggedTable t;
    // The size of the list is the first type number without a name. The record is placed both
    // beside the edit and inside it, and the name that follows must still be read, so skipping has
    // to move past the whole value.
    const Bytes unknown = Rec(static_cast<int>(RegisteredKeyNames().size()), Word(1));
    Apply(t.table, Cat({unknown, Addressed(K::Edit, 2, Cat({unknown, Text(K::Name, "k")}))}));
    EXPECT_EQ("k", t.table.GetInterface(2)->GetName());
}

TEST(InterfaceTableDecoding, WrittenItemAppliedWithEditGivesTheSameInterface)
{
    EmProto_EInterfaceItem item;
    item.SetId(3);
    item.SetName("eth");
    item.SetDescription("port 1");
    item.SetEncapsulationKind(2);
    item.SetEnabled(true);
    item.SetMac(Mac("00:10:20:30:40:50"));
    item.SetMtu(1400);
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetEnabled(true);
    vlan.SetTagCount(2);
    item.SetVlanSettings(vlan);
    // The writer puts usability into the enabled record and not the plain flag. The VPI must
    // therefore be in range here, or the interface would come back disabled and differ.
    item.SetVpi(3);
    item.SetVci(100);
    item.SetAtmEncapsulation(10);
    item.SetAtmMode(0);
    item.SetDhcpv4Enabled(true);
    item.GetDhcp().SetVendorId("vendor");
    item.GetDhcp().SetCustomTLVs({EmProto_EDHCPTLV(12, EmProto_EBlob("h", 1))});
    item.GetDhcpv6().SetIaType(2);
    item.GetIPv4Item().SetEnabled(true);
    item.GetIPv4Item().SetAddress(Ip("10.1.1.1"));
    item.GetIPv4Item().SetGateway(Ip("10.1.1.254"));
    item.GetIPv4Item().SetMSS(1300);
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::3"));
    item.AddIPv6Item(v6);
    item.SetGreSource(Path({0, 1, 2, 6}));
    item.SetGreDestIp(Ip("10.9.9.9"));
    item.SetGreUseChecksum(true);
    item.SetGreOutKey(44);

    Bytes record;
    // Written as an edit, yet it is applied to an empty table, so the decoder has to create
    // interface 3 from it. The record is the list's content already and needs no wrapping.
    WriteInterfaceItemRecord(record, K::Edit, item);
    EmProto_EInterfaceTable table;
    Apply(table, record);
    const EmProto_EInterfaceItem* back = table.GetInterface(3);
    ASSERT_NE(nullptr, back);
    // Negated because the comparison goes through the item's inequality operator.
    EXPECT_FALSE(*back != item);
    EXPECT_EQ(2, back->GetEncapsulationKind());
}

TEST(InterfaceTableDecoding, RecordedChangesReplayOntoACopy)
{
    // What the recording hooks write is what the decoders apply: a second
    // table fed with the records ends up equal to the first.
    Recorded r;
    // The first interface of a new table gets id 1, which the lookups below rely on. Its full
    // record opens the buffer, ahead of the edits that refer to it.
    r.table.AddInterface(EmProto_EInterfaceItem());
    EmProto_EInterfaceItem& item = *r.table.GetInterface(1);
    item.SetName("a");
    item.SetEnabled(true);
    item.SetMac(Mac("00:00:00:00:00:09"));
    item.GetIPv4Item().SetAddress(Ip("10.0.0.9"));
    item.SetDhcpv6Enabled(true);
    item.GetDhcpv6().SetRenewTimer(7);
    r.table.SetVpiMaskMode(1);
    // Taken once at the end, so the buffer holds a run of complete table records in the order of
    // the changes. Replaying them in another order could edit the interface before it is added.
    const Bytes records = r.Take();

    EmProto_EInterfaceTable replica;
    ETlvRecordReader outer(static_cast<uint32_t>(records.size()), records.data(), &RegisteredKeyNames());
    // The recorded bytes start one level above what the other decoding tests use. This map handles
    // the table records, and the handler below opens each one and passes its lists on to the list
    // decoder.
    ETlvHandlerMap<EmProto_EInterfaceTable> top;
    AddTlvHandler<EmProto_EInterfaceTable>(top, K::InterfaceTable, [](ETlvRecordReader& value, EmProto_EInterfaceTable* t) {
        ETlvHandlerMap<EmProto_EInterfaceTable> lists;
        AddTlvHandler<EmProto_EInterfaceTable>(lists, K::InterfaceList, &InterfaceListRecordHandler);
        DispatchTlvRecords(value, t, lists);
    });
    // Works through the table records one after another, so the replica passes through the same
    // changes as the original.
    DispatchTlvRecords(outer, &replica, top);
    ASSERT_NE(nullptr, replica.GetInterface(1));
    EXPECT_FALSE(*replica.GetInterface(1) != item);
    EXPECT_EQ(1u, replica.GetVpiMaskMode());
}

// --- the IP address table over the real interface table ---

TEST(InterfaceTableAddresses, IPAddressTableTakesTheUsableInterfaces)
{
    EmProto_EIPAddressTable addresses;
    EmProto_EIPAddressTableItem row;
    EmProto_EIPAddressRange range;
    range.SetStart(Ip("10.0.0.1"));
    range.SetCount(10);
    row.SetRange(range);
    EmProto_EMACAddressRange macs;
    macs.SetStart(Mac("00:00:00:00:00:10"));
    macs.SetCount(10);
    macs.SetMode(0);
    row.SetMacRange(macs);
    addresses.SetItem(range, row);

    EmProto_EInterfaceTable interfaces;
    EmProto_EInterfaceItem item;
    item.SetEnabled(true);
    item.GetIPv4Item().SetEnabled(true);
    item.GetIPv4Item().SetAddress(Ip("10.0.0.5"));
    item.SetMac(Mac("00:aa:00:00:00:01"));
    interfaces.AddInterface(item);
    // The same item serves for a second interface. Its address is outside the row, so it would
    // show up as a row of its own if it were taken.
    item.GetIPv4Item().SetAddress(Ip("10.0.0.100"));
    item.SetVpi(4096);  // unusable: no row
    interfaces.AddInterface(item);

    addresses.AddInterfaceAddresses(interfaces);
    std::vector<std::string> rows;
    for (auto it = addresses.Begin(); it != addresses.End(); ++it) {
        rows.push_back(it->second.GetRange().GetStart().ToString() + "/" +
                       std::to_string(it->second.GetRange().GetCount()) + " " +
                       it->second.GetMacRange().GetStart().ToString());
    }
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1/4 00:00:00:00:00:10", "10.0.0.5/1 00:aa:00:00:00:01",
                                        "10.0.0.6/5 00:00:00:00:00:15"}),
              rows);
}

}  // namespace
