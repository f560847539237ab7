// Neighbour pairs: the archive versions, the field edits and their bounds,
// the change comparison, and the interface lookups over a table of link,
// routed and GRE interfaces and in CPF mode.
#include <gtest/gtest.h>

#include <functional>

#include "eInterfaceTable.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRSVPServer.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

using Pair = ERSVPConfigNeighborPair;

constexpr unsigned kEthernet = 1;
constexpr unsigned kGre = 4;
constexpr unsigned kRouted = 5;

EmProto_EInterfaceItem Interface(int kind, const char* address)
{
    EmProto_EInterfaceItem item;
    item.SetEncapsulationKind(kind);
    item.GetIPv4Item().SetAddress(Ip(address));
    return item;
}

// A root over an interface table of an Ethernet interface (1), a routed
// interface connected via it (2), a routed interface connected via nothing
// (3) and two GRE interfaces, one with a connected-via path (4), one without
// (5); the pair under test is the root's pair 1.
struct PairWithTable {
    // The order of the AddInterface calls fixes the IDs 1 to 5 that the tests use as handles, so a
    // new interface belongs at the end. The pair is the first one of the root and so gets ID 1.
    PairWithTable()
    {
        table.AddInterface(Interface(kEthernet, "10.0.0.1"));
        EmProto_EInterfaceItem routed = Interface(kRouted, "10.0.1.1");
        // The last component names the interface connected via: 1 is the Ethernet interface added
        // above, while the 99 further down matches nothing in the table.
        routed.SetRoutedIds(Path({0, 1, 1}));
        table.AddInterface(routed);
        EmProto_EInterfaceItem stray = Interface(kRouted, "10.0.2.1");
        stray.SetRoutedIds(Path({0, 1, 99}));
        table.AddInterface(stray);
        EmProto_EInterfaceItem gre = Interface(kGre, "10.0.3.1");
        gre.SetRoutedIds(Path({0, 1, 1}));
        table.AddInterface(gre);
        table.AddInterface(Interface(kGre, "10.0.4.1"));
        root.SetInterfaceTable(&table);
        root.AddNeighborPair(Pair());
    }
    Pair& pair() { return *root.GetNeighborPairs().GetByID(1); }

    // The root keeps a pointer to this table. Members are destroyed in reverse order, so the table
    // has to stand before the root to outlive it.
    EmProto_EInterfaceTable table;
    ERSVPServer root;
};

}  // namespace

TEST(RsvpNeighborPair, ArchiveOfADefaultPair)
{
    const Pair pair;
    // Written out in full, so a field that is added, dropped or moved changes the text. It starts
    // with the version, 14, and the embedded interface item; 15000 is the restart duration, the
    // four 30000 after it belong to the other restart and recovery times, and near the end 1000
    // and 100000 bound the label range.
    const std::string expected = "14 " + Archived(EmProto_EInterfaceItem()) + "0 " + kComponentPart + "0 0 " +
                                 "15000 30000 30000 30000 30000 0 0 0 0 30000 0 0 0 0 0 0 " + kV4Zero + kV4Zero +
                                 "0 " + kV4Zero + "0 0 5 0 3 1000 100000 " + Archived(EmProto_EFlapInfo()) +
                                 kEmptyMap;
    EXPECT_EQ(Archived(pair), expected);
    EXPECT_EQ(pair.GetName(), "0.0.0.0-0.0.0.0");
}

TEST(RsvpNeighborPair, VersionOneKeepsTheDefaultsOfWhatItLacks)
{
    // The part that version 1 and the oldest word share: enabled 1, ID 3, both addresses, option
    // 4, the address and number of option 5, option 6, then the hello interval 100, hello enabled,
    // the timeout multiplier 4 and the label range 2000 to 3000.
    const std::string common = "1 3 " + Bytes(Ip("10.0.0.1")) + Bytes(Ip("10.0.0.2")) + "4 " + kV4Zero +
                               "5 6 100 1 4 2000 3000 " + Archived(EmProto_EFlapInfo()) + kEmptyMap;
    Pair pair;
    ReadBack(pair, "1 7 " + common);
    EXPECT_EQ(pair.GetInterfaceHandle(), 7u);
    EXPECT_TRUE(pair.IsEnabled());
    EXPECT_EQ(pair.GetId(), 3u);
    EXPECT_EQ(pair.GetName(), "10.0.0.1-10.0.0.2");
    EXPECT_EQ(pair.GetOption4(), 4u);
    EXPECT_EQ(pair.GetOption6(), 6);
    EXPECT_EQ(pair.GetHelloInterval(), 100u);
    EXPECT_TRUE(pair.GetHelloEnabled());
    EXPECT_EQ(pair.GetHelloTimeoutMultiplier(), 4);
    EXPECT_EQ(pair.GetLabelRangeStart(), 2000u);
    EXPECT_EQ(pair.GetLabelRangeEnd(), 3000u);
    // From here on the fields are ones version 1 does not carry, so they must still show what a
    // new pair starts with, such as 15000 for the restart duration.
    EXPECT_EQ(pair.GetSummaryRefreshInterval(), 30000u);
    EXPECT_EQ(pair.GetRestartDuration(), 15000u);
    EXPECT_EQ(pair.GetRestartTime(), 30000u);
    EXPECT_EQ(pair.GetRecoveryTime(), 30000u);
    EXPECT_EQ(pair.GetRestartStartDelay(), 30000u);
    EXPECT_EQ(pair.GetRestartCycleInterval(), 30000u);
    EXPECT_EQ(pair.GetRestartCycleCount(), 0);
    EXPECT_EQ(pair.GetGracefulRestartFlags(), 0);
    EXPECT_TRUE(pair.GetHelloCustomTLVs().empty());
    EXPECT_FALSE(pair.GetRefreshReductionEnabled());
    EXPECT_FALSE(pair.GetBfdEnabled());
    EXPECT_FALSE(pair.GetKeepLabelHistory());

    // The oldest word has no interface handle; a later one is refused.
    Pair oldest;
    ReadBack(oldest, "337772544 " + common);
    EXPECT_EQ(oldest.GetInterfaceHandle(), 0u);
    EXPECT_EQ(oldest.GetId(), 3u);
    // 14 is the newest version, so 15 is one too many, and 0 lies below the first; the error names
    // the method that refused the word.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(oldest, "15 "); }), "ERSVPConfigNeighborPair::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(oldest, "0 "); }), "ERSVPConfigNeighborPair::SerializeIn");
    // Values from an archive are stored unbounded.
    Pair unbounded;
    // A start of 2000000 with an end of 0 is accepted here, though the edit of field 10 would cut
    // that start to 1048575.
    ReadBack(unbounded, "1 0 1 3 " + kV4Zero + kV4Zero + "0 " + kV4Zero + "0 0 5 0 3 2000000 0 " +
                            Archived(EmProto_EFlapInfo()) + kEmptyMap);
    EXPECT_EQ(unbounded.GetLabelRangeStart(), 2000000u);
}

TEST(RsvpNeighborPair, RoundTripOfEveryGroup)
{
    Pair pair;
    pair.SetInterfaceDescription("vE1");
    pair.SetBfdEnabled(true);
    pair.SetKeepLabelHistory(true);
    pair.SetRestartDuration(100);
    pair.SetRestartTime(200);
    pair.SetRecoveryTime(0);
    pair.SetRestartCycleCount(9);
    pair.SetRestartingMode(true);
    pair.SetOption19(19);
    pair.SetRefreshReductionEnabled(true);
    pair.SetHelloCustomTLVs({ERSVP::ConfigCustomTLV(1, 2, {})});
    pair.SetOption15(15);
    pair.SetLearnPeerRRCapable(true);
    pair.SetInterfaceHandle(4);
    pair.SetOurAddress(Ip("1.1.1.1"));
    pair.SetNeighborAddress(Ip("2.2.2.2"));
    pair.SetOption5(Ip("5.5.5.5"), -5);
    pair.AddTailRange(ERSVPConfigDestinationRange());
    const Pair back = RoundTrip(pair);
    // IsEqual alone would not do, as it passes over the ID, the interface handle and the tail
    // ranges; the archive text covers them.
    EXPECT_EQ(Archived(back), Archived(pair));
    // The parent must be the object the range now sits in, not the pair it was written from.
    EXPECT_EQ(back.GetTailRange(1)->GetParent(), &back);
    EXPECT_EQ(back.GetInterfaceItem().GetDescription(), "vE1");
    EXPECT_TRUE(back.IsEqual(pair));
}

TEST(RsvpNeighborPair, FieldEditsAndTheirBounds)
{
    struct Case {
        uint32_t field;
        std::string value;
        std::function<bool(const Pair&)> check;
    };
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    // Out-of-range numbers are cut to the nearest bound: label 2000000 becomes 1048575, which is
    // 2^20 - 1, a restart duration of 10 becomes 50 and a restart time of 0 becomes 100, while a
    // recovery time of 0 stays. The cycle count has 16 bits and wraps instead: 70000 - 65536 =
    // 4464. Fields 20 and 21 set the values 1 and 2 in the same flags.
    const Case cases[] = {
        {3, Bytes(Ip("2.2.2.2")), [](const Pair& p) { return p.GetNeighborAddress() == Ip("2.2.2.2"); }},
        {4, "4 ", [](const Pair& p) { return p.GetOption4() == 4; }},
        {5, Bytes(Ip("5.5.5.5")) + "-5 ", [](const Pair& p) {
             EmProto_EIPAddress address;
             int32_t value = 0;
             p.GetOption5(address, value);
             return address == Ip("5.5.5.5") && value == -5;
         }},
        {6, "-6 ", [](const Pair& p) { return p.GetOption6() == -6; }},
        {7, "0 ", [](const Pair& p) { return p.GetHelloInterval() == 0; }},
        {8, "1 ", [](const Pair& p) { return p.GetHelloEnabled(); }},
        {9, "7 ", [](const Pair& p) { return p.GetHelloTimeoutMultiplier() == 7; }},
        {10, "2000000 ", [](const Pair& p) { return p.GetLabelRangeStart() == 1048575; }},
        {11, "16 ", [](const Pair& p) { return p.GetLabelRangeEnd() == 16; }},
        {11, "1048576 ", [](const Pair& p) { return p.GetLabelRangeEnd() == 1048575; }},
        {12, Bytes(flap), [](const Pair& p) {
             EmProto_EFlapInfo f;
             p.GetFlap(f);
             return f.IsEnabled();
         }},
        {13, "9 ", [](const Pair& p) { return p.GetInterfaceHandle() == 9 && p.GetInterfaceItem().GetId() == 9; }},
        {14, "1 ", [](const Pair& p) { return p.GetLearnPeerRRCapable(); }},
        {15, "15 ", [](const Pair& p) { return p.GetOption15() == 15; }},
        {16, "1 " + Archived(ERSVP::ConfigCustomTLV(3, 4, {})),
         [](const Pair& p) { return p.GetHelloCustomTLVs().size() == 1; }},
        {17, "1 ", [](const Pair& p) { return p.GetRefreshReductionEnabled(); }},
        {18, "500 ", [](const Pair& p) { return p.GetSummaryRefreshInterval() == 500; }},
        {19, "19 ", [](const Pair& p) { return p.GetOption19() == 19; }},
        {20, "1 ", [](const Pair& p) { return p.GetHelperMode() && p.GetGracefulRestartFlags() == 1; }},
        {21, "1 ", [](const Pair& p) { return p.GetRestartingMode() && p.GetGracefulRestartFlags() == 2; }},
        {22, "10 ", [](const Pair& p) { return p.GetRestartDuration() == 50; }},
        {22, "51 ", [](const Pair& p) { return p.GetRestartDuration() == 51; }},
        {23, "0 ", [](const Pair& p) { return p.GetRestartTime() == 100; }},
        {24, "0 ", [](const Pair& p) { return p.GetRecoveryTime() == 0; }},
        {25, "49 ", [](const Pair& p) { return p.GetRestartStartDelay() == 50; }},
        {26, "1 ", [](const Pair& p) { return p.GetRestartCycleInterval() == 50; }},
        {27, "70000 ", [](const Pair& p) { return p.GetRestartCycleCount() == 4464; }},
        {28, "1 ", [](const Pair& p) { return p.GetKeepLabelHistory(); }},
        {29, "1 ", [](const Pair& p) { return p.GetBfdEnabled(); }},
    };
    for (const Case& c : cases) {
        Pair a;
        Pair b;
        // The null in the middle has to be skipped without spoiling the result, and the pair
        // behind it must still get the value.
        EXPECT_TRUE(EditAll(std::vector<Pair*>{&a, nullptr, &b}, c.field, c.value)) << c.field << " " << c.value;
        EXPECT_TRUE(c.check(a) && c.check(b)) << c.field << " " << c.value;
    }
    // The custom TLV list counts as applied for no pair at all.
    EXPECT_TRUE(EditAll<Pair>({}, 16, "0 "));
    EXPECT_FALSE(EditAll<Pair>({}, 7, "1 "));
    for (uint32_t field : {0u, 1u, 30u}) {
        Pair p;
        // The 2 is the length of the unread text "1 ", so an unknown field takes nothing from the
        // archive.
        EXPECT_EQ(EditLeaves(p, field, "1 "), 2u) << field;
        EXPECT_FALSE(Edit(p, field, "1 ")) << field;
    }
    // Clearing one graceful-restart bit keeps the other.
    Pair both;
    // Helper mode has the bit value 1 and restarting mode 2, so the flags go from 3 to 2 when
    // field 20 is cleared.
    both.SetHelperMode(true);
    both.SetRestartingMode(true);
    EXPECT_TRUE(Edit(both, 20, "0 "));
    EXPECT_EQ(both.GetGracefulRestartFlags(), 2);
}

TEST(RsvpNeighborPair, ChangeComparison)
{
    Pair base;
    base.SetNeighborAddress(Ip("2.2.2.2"));
    base.SetHelloCustomTLVs({ERSVP::ConfigCustomTLV(1, 1, {})});
    using Change = std::function<void(Pair&)>;
    // What a running neighbour can take without a rebuild, and what it
    // cannot: its BFD registration, its hello objects, its interface.
    const std::pair<Change, bool> changes[] = {
        {[](Pair& p) { p.SetHelloEnabled(true); }, true},
        {[](Pair& p) { p.SetRefreshReductionEnabled(true); }, true},
        {[](Pair& p) { p.SetInterfaceHandle(8); }, true},
        {[](Pair& p) { p.SetId(5); }, true},
        {[](Pair& p) { p.AddTailRange(ERSVPConfigDestinationRange()); }, true},
        {[](Pair& p) { p.SetBfdEnabled(true); }, false},
        {[](Pair& p) { p.SetHelloCustomTLVs({}); }, false},
        {[](Pair& p) { p.SetInterfaceDescription("vE9"); }, false},
        {[](Pair& p) { p.SetNeighborAddress(Ip("2.2.2.3")); }, false},
        {[](Pair& p) { p.SetOption6(1); }, false},
        {[](Pair& p) { p.SetRestartCycleCount(1); }, false},
        {[](Pair& p) { p.SetKeepLabelHistory(true); }, false},
        {[](Pair& p) { p.SetEnabled(true); }, false},
    };
    int index = 0;
    // The second value of a row is the answer IsEqual must give. The interface handle is ignored,
    // but the description of the interface item is not, and hello enabled is ignored while the
    // hello objects count. Every row starts from a new copy, so the changes do not add up.
    for (const auto& [change, equal] : changes) {
        Pair changed(base);
        change(changed);
        EXPECT_EQ(changed.IsEqual(base), equal) << index++;
    }
}

TEST(RsvpNeighborPair, LocalAddressComesFromTheInterfaceWhileUnset)
{
    PairWithTable t;
    Pair& pair = t.pair();
    pair.SetInterfaceHandle(2);
    EmProto_EIPAddress ours;
    pair.GetOurAddress(ours);
    EXPECT_EQ(ours, Ip("10.0.1.1"));
    EXPECT_TRUE(pair.GetConfiguredOurAddress().IsUnset());
    // The archive and a copy carry the effective address.
    Pair back;
    ReadBack(back, Archived(pair));
    EXPECT_EQ(back.GetConfiguredOurAddress(), Ip("10.0.1.1"));
    EXPECT_EQ(Pair(pair).GetConfiguredOurAddress(), Ip("10.0.1.1"));
    EXPECT_TRUE(Pair(pair).IsEqual(pair));
    // Resolving stores the address and the handle of the interface that has it.
    pair.ResolveOurAddress(ours);
    EXPECT_EQ(pair.GetConfiguredOurAddress(), Ip("10.0.1.1"));
    EXPECT_EQ(pair.GetInterfaceHandle(), 2u);

    pair.SetOurAddress(Ip("10.0.3.1"));
    EXPECT_EQ(pair.GetInterfaceHandle(), 4u);
    pair.SetOurAddress(Ip("10.9.9.9"));
    EXPECT_EQ(pair.GetInterfaceHandle(), 0u);
    // An unset address names no interface, not one without an address.
    t.table.AddInterface(Interface(kEthernet, "0.0.0.0"));
    pair.SetOurAddress(EmProto_EIPAddress());
    EXPECT_EQ(pair.GetInterfaceHandle(), 0u);
    EXPECT_EQ(pair.GetInterface(), nullptr);
}

TEST(RsvpNeighborPair, InterfaceLookups)
{
    PairWithTable t;
    Pair& pair = t.pair();
    const EmProto_EInterfaceItem* ethernet = t.table.GetInterface(1);
    struct Case {
        const char* address;
        const EmProto_EInterfaceItem* found;
    };
    // Found by the local address; routed and GRE interfaces give the
    // interface they are connected via.
    const Case cases[] = {{"10.0.0.1", ethernet}, {"10.0.1.1", ethernet}, {"10.0.2.1", nullptr},
                          {"10.0.3.1", ethernet}, {"10.0.4.1", nullptr},  {"10.7.7.7", nullptr}};
    for (const Case& c : cases) {
        pair.SetOurAddress(Ip(c.address));
        // SetOurAddress has already stored a handle, so it is cleared to make GetInterface search
        // by the address.
        pair.SetInterfaceHandle(0);
        EXPECT_EQ(pair.GetInterface(), c.found) << c.address;
    }
    // The address lookup keeps the handle it found.
    pair.SetOurAddress(Ip("10.0.1.1"));
    pair.SetInterfaceHandle(0);
    pair.GetInterface();
    // The interface returned is 1, but the handle kept is 2: it names the interface with the
    // address, not the one connected via.
    EXPECT_EQ(pair.GetInterfaceHandle(), 2u);
    // A handle naming nothing falls back to the address.
    pair.SetInterfaceHandle(77);
    EXPECT_EQ(pair.GetInterface(), ethernet);
    EXPECT_EQ(pair.GetInterfaceHandle(), 2u);
    // This lookup stops at the interface the handle names and does not go on to interface 1.
    EXPECT_EQ(pair.FindInterfaceByHandle(), t.table.GetInterface(2));

    Pair orphan;
    orphan.SetOurAddress(Ip("10.0.0.1"));
    EXPECT_EQ(orphan.GetInterface(), nullptr);
    EXPECT_EQ(orphan.FindInterfaceByHandle(), nullptr);
}

TEST(RsvpNeighborPair, PortModesAndItsInterfaceLock)
{
    PairWithTable t;
    Pair& pair = t.pair();
    EPort port;
    pair.SetPort(&port);
    pair.SetInterfaceHandle(1);
    // Outside CPF mode the table's interface, found under the port's
    // interface-table lock, which every lookup releases again.
    EXPECT_EQ(pair.GetInterface(), t.table.GetInterface(1));
    EmProto_EIPAddress ours;
    pair.ResolveOurAddress(ours);
    EXPECT_EQ(ours, Ip("10.0.0.1"));
    pair.SetOurAddress(Ip("10.0.1.1"));
    EXPECT_EQ(pair.GetInterfaceHandle(), 2u);
    {
        // Taking the lock once more is the check that the calls above gave it back, and the inner
        // scope frees it before the next lookup.
        EmProto_EAutoLock free(port.GetProtocolServer().GetInterfaceTableLock());
    }
    // In CPF mode the pair's own interface item, whatever the table holds.
    port.SetCPFMode();
    pair.SetInterfaceDescription("cpf");
    const EmProto_EInterfaceItem* own = pair.GetInterface();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, &pair.GetInterfaceItem());
    EXPECT_EQ(own->GetDescription(), "cpf");
    // The item's ID follows the handle, which the last SetOurAddress moved to 2.
    EXPECT_EQ(own->GetId(), 2u);
}
