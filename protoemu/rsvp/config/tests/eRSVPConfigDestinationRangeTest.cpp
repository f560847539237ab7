// Tunnel tail ranges: LSP counts and index mapping, the settings with
// rules, the head ranges' LSP total, the archive words and the field edits.
#include <gtest/gtest.h>

#include <functional>

#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigNeighborPair.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

using Tail = ERSVPConfigDestinationRange;

// What the four getters answer for one index. The members stand in the order in which the expected
// lists brace them, so reordering them changes the meaning of every list below.
struct Lsp {
    std::string tail;
    uint16_t tunnelId;
    uint16_t port;
    uint8_t protocol;
};

// Every LSP of the range by index: tail address, tunnel ID, port, protocol.
void ExpectLsps(const Tail& range, const std::vector<Lsp>& expected)
{
    // The count is asserted before the loop because the loop indexes expected by the range's own
    // count; a larger count would read past its end. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(range.GetLSPCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < range.GetLSPCount(); ++i) {
        // Address and values are new for each index, so a getter that answers true without writing
        // can't pass on what the index before it left.
        EmProto_EIPAddress address;
        Lsp lsp{};
        ASSERT_TRUE(range.GetDestinationAddress(i, address));
        ASSERT_TRUE(range.GetTunnelId(i, lsp.tunnelId));
        ASSERT_TRUE(range.GetDestinationPort(i, lsp.port));
        ASSERT_TRUE(range.GetProtocolId(i, lsp.protocol));
        const Lsp& e = expected[static_cast<size_t>(i)];
        EXPECT_EQ(address.ToString(), e.tail) << i;
        EXPECT_EQ(lsp.tunnelId, e.tunnelId) << i;
        EXPECT_EQ(lsp.port, e.port) << i;
        EXPECT_EQ(lsp.protocol, e.protocol) << i;
    }
}

// A default head range has one address and LSP ID 1, and the count moves only the last ID. With
// count 3 the IDs run from 1 to 3, which makes three LSPs.
ERSVPConfigSenderRange HeadWithLsps(uint16_t count)
{
    ERSVPConfigSenderRange head;
    head.SetLspIdCount(count);
    return head;
}

}  // namespace

TEST(RsvpTailRange, DefaultRange)
{
    const Tail range;
    EXPECT_EQ(range.GetSessionType(), Tail::kSessionP2P);
    EXPECT_EQ(range.GetRole(), Tail::kRoleIngress);
    EXPECT_EQ(range.GetReservationStyle(), Tail::kStyleSharedExplicit);
    ExpectLsps(range, {{"0.0.0.0", 1, 1, 1}});
    uint16_t id = 0;
    // The single LSP has index 0, so index 1 is already past the end.
    EXPECT_FALSE(range.GetTunnelId(1, id));
    ASSERT_EQ(range.GetTailEndPoints().GetCount(), 1u);
    // The constructor supplies one tail end point under ID 1 and ties it to this range; it isn't
    // the caller who adds it.
    EXPECT_EQ(range.GetTailEndPoints().GetByID(1)->GetParent(), &range);
    // 0xEF is a byte with every bit set but 0x10, so the route options start out on except for
    // that bit.
    EXPECT_EQ(range.GetP2mpRouteOptions(), 0xEF);
}

TEST(RsvpTailRange, IndexMapping)
{
    Tail p2p;
    p2p.SetTailAddresses(Range("10.0.0.1", 2));
    p2p.SetFirstTunnelId(5);
    p2p.SetLastTunnelId(7);
    ExpectLsps(p2p, {{"10.0.0.1", 5, 1, 1}, {"10.0.0.1", 6, 1, 1}, {"10.0.0.1", 7, 1, 1}, {"10.0.0.2", 5, 1, 1},
                     {"10.0.0.2", 6, 1, 1}, {"10.0.0.2", 7, 1, 1}});

    // For IPv4 sessions the protocol ID runs fastest, then the port: 1 address times 2 ports times
    // 2 protocols make 4 LSPs. Index 2 gives port 1 + 2 / 2 = 2 and protocol 6 + 2 % 2 = 6. The
    // tunnel ID takes no part and stays 1.
    Tail ipv4;
    ipv4.SetSessionType(Tail::kSessionIPv4);
    ipv4.SetTailAddresses(Range("10.0.0.9", 1));
    ipv4.SetLastDestinationPort(2);
    ipv4.SetFirstProtocolId(6);
    ipv4.SetLastProtocolId(7);
    ExpectLsps(ipv4, {{"10.0.0.9", 1, 1, 6}, {"10.0.0.9", 1, 1, 7}, {"10.0.0.9", 1, 2, 6}, {"10.0.0.9", 1, 2, 7}});

    // A P2MP range has one LSP per tunnel ID whatever its address count: four addresses and three
    // IDs still make 3 LSPs, and each answers with the first address.
    Tail p2mp;
    p2mp.SetSessionType(Tail::kSessionP2MP);
    p2mp.SetTailAddresses(Range("0.0.0.1", 4));
    p2mp.SetLastTunnelId(3);
    ExpectLsps(p2mp, {{"0.0.0.1", 1, 1, 1}, {"0.0.0.1", 2, 1, 1}, {"0.0.0.1", 3, 1, 1}});

    // A session type with no mapping of its own falls back to one LSP per address. The four tunnel
    // IDs don't multiply the count, and the first of them is answered for each index.
    Tail other;
    other.SetSessionType(9);
    other.SetTailAddresses(Range("10.0.0.1", 2));
    other.SetLastTunnelId(4);
    ExpectLsps(other, {{"10.0.0.1", 1, 1, 1}, {"10.0.0.2", 1, 1, 1}});
}

TEST(RsvpTailRange, EgressRangesHaveOneLspPerAddressAndAnyTunnel)
{
    // As an egress the range ignores its tunnel IDs: 1 to 9 would make 45 LSPs of the five
    // addresses, yet there are 5, each with tunnel ID 0.
    Tail egress;
    egress.SetRole(Tail::kRoleEgress);
    egress.SetTailAddresses(Range("10.0.0.1", 5));
    egress.SetLastTunnelId(9);
    ExpectLsps(egress, {{"10.0.0.1", 0, 1, 1}, {"10.0.0.2", 0, 1, 1}, {"10.0.0.3", 0, 1, 1}, {"10.0.0.4", 0, 1, 1},
                        {"10.0.0.5", 0, 1, 1}});
    uint16_t id = 7;
    // Index 5 is past the last LSP, but for an egress the tunnel ID doesn't depend on the index:
    // the getter answers true and overwrites the 7 with 0. A caller can't use it to find the end
    // of the range; the address getter does check.
    EXPECT_TRUE(egress.GetTunnelId(5, id));
    EXPECT_EQ(id, 0);
    EmProto_EIPAddress untouched = Ip("9.9.9.9");
    EXPECT_FALSE(egress.GetDestinationAddress(5, untouched));
    // A getter that refuses an index leaves the caller's value alone.
    EXPECT_EQ(untouched, Ip("9.9.9.9"));
    // P2MP keeps its rule of not counting addresses for an egress too. With the tunnel IDs out of
    // play as well, the five addresses come down to one LSP.
    egress.SetSessionType(Tail::kSessionP2MP);
    EXPECT_EQ(egress.GetLSPCount(), 1);
}

TEST(RsvpTailRange, CountsOfReversedAndHugeRanges)
{
    Tail reversed;
    reversed.SetFirstTunnelId(5);
    // Setting the last ID doesn't pull the first along, so first 5 and last 4 are stored as given.
    // Such a range counts as empty rather than as a negative or wrapped number, and even index 0
    // is refused.
    reversed.SetLastTunnelId(4);
    EXPECT_EQ(reversed.GetLSPCount(), 0);
    EXPECT_EQ(reversed.GetTunnelIdCount(), 0);
    uint16_t id = 0;
    EXPECT_FALSE(reversed.GetTunnelId(0, id));

    // 2^32 - 1 addresses times 65535 tunnel IDs: capped at the largest
    // signed 32-bit index, the mapping still right at the cap.
    Tail huge;
    huge.SetTailAddresses(Range("0.0.0.0", 0xFFFFFFFF));
    huge.SetFirstTunnelId(1);
    huge.SetLastTunnelId(0xFFFF);
    EXPECT_EQ(huge.GetLSPCount(), INT32_MAX);
    EmProto_EIPAddress last;
    ASSERT_TRUE(huge.GetDestinationAddress(INT32_MAX - 1, last));
    EXPECT_EQ(last, Ip("0.0.128.0"));
    ASSERT_TRUE(huge.GetTunnelId(INT32_MAX - 1, id));
    EXPECT_EQ(id, 0x7FFF);

    // Addresses stop at 255.255.255.255.
    Tail top;
    top.SetTailAddresses(Range("255.255.255.254", 10));
    // Only .254 and .255 are left of the ten addresses asked for; the count must not wrap round to
    // 0.0.0.0.
    EXPECT_EQ(top.GetLSPCount(), 2);
}

TEST(RsvpTailRange, SettersWithRules)
{
    Tail range;
    range.SetLastTunnelId(10);
    // The range tries to keep its ten IDs when the first one moves: 0xFFFE + 9 would pass the
    // 16-bit limit, so the last stops at 0xFFFF and two IDs remain.
    range.SetFirstTunnelId(0xFFFE);
    EXPECT_EQ(range.GetFirstTunnelId(), 0xFFFE);
    EXPECT_EQ(range.GetLastTunnelId(), 0xFFFF);
    // A count of 0 is taken as 1: the last ID falls back to the first instead of below it. A
    // reversed range therefore comes from setting the last ID, not from this setter.
    range.SetTunnelIdCount(0);
    EXPECT_EQ(range.GetLastTunnelId(), 0xFFFE);

    // Pairs of the label given and the label stored, taken at the edges: 3 is kept, 4 to 15 become
    // 0, 16 and above are kept, and anything over 0xFFFFF, the largest 20-bit label, is cut to it.
    const std::pair<uint32_t, uint32_t> labels[] = {{3, 3},           {4, 0},           {15, 0},
                                                    {16, 16},         {0xFFFFF, 0xFFFFF}, {0x100000, 0xFFFFF}};
    for (const auto& [given, stored] : labels) {
        range.SetFixedLabel(given);
        EXPECT_EQ(range.GetFixedLabel(), stored) << given;
    }

    range.SetTailAddresses(Range("10.0.0.5", 3));
    range.SetSessionType(Tail::kSessionP2MP);
    EXPECT_EQ(range.GetTailAddresses(), Range("0.0.0.1", 3));
    range.SetTailAddresses(Range("0.0.0.7", 3));
    // The type is P2MP already, so this call changes nothing and the addresses set in between
    // stay. Only a real change of type moves them.
    range.SetSessionType(Tail::kSessionP2MP);
    EXPECT_EQ(range.GetTailAddresses(), Range("0.0.0.7", 3));
    range.SetSessionType(Tail::kSessionP2P);
    EXPECT_EQ(range.GetTailAddresses(), Range("0.0.0.0", 3));

    // Switching this option off clears only its own bit: 0xEF without 0x08 is 0xE7.
    range.SetP2mpRouteOption(Tail::kP2mpResvRro, false);
    EXPECT_FALSE(range.GetP2mpRouteOption(Tail::kP2mpResvRro));
    EXPECT_EQ(range.GetP2mpRouteOptions(), 0xE7);
    // Option 5 isn't accepted: the byte keeps its value and the getter answers false, although
    // several bits are still set.
    range.SetP2mpRouteOption(5, false);
    EXPECT_EQ(range.GetP2mpRouteOptions(), 0xE7);
    EXPECT_FALSE(range.GetP2mpRouteOption(5));
}

TEST(RsvpTailRange, HeadRangesKeepTheLspTotal)
{
    Tail range;
    const uint32_t a = range.AddSenderRange(HeadWithLsps(3));
    const uint32_t b = range.AddSenderRange(HeadWithLsps(2));
    EXPECT_EQ(range.GetSenderLspTotal(), 5);
    EXPECT_EQ(range.GetSenderRange(a)->GetParent(), &range);

    // The index goes in counted over all head ranges and comes out counted within the range found:
    // 4 less the three LSPs of the first range is 1 in the second.
    int32_t index = 4;
    const ERSVPConfigSenderRange* found = range.FindSenderRangeForLsp(index);
    EXPECT_EQ(found, range.GetSenderRange(b));
    EXPECT_EQ(index, 1);
    // Five LSPs have the indexes 0 to 4, so 5 belongs to no range.
    index = 5;
    EXPECT_EQ(range.FindSenderRangeForLsp(index), nullptr);

    // Replacing has to take the old LSPs out as well as put the new ones in: 5 - 3 + 10 = 12.
    // Next, position 1 drops from two LSPs to one, which gives 11.
    EXPECT_TRUE(range.ReplaceSenderRange(a, HeadWithLsps(10)));
    EXPECT_EQ(range.GetSenderLspTotal(), 12);
    EXPECT_TRUE(range.ReplaceSenderRangeAt(1, HeadWithLsps(1)));
    EXPECT_EQ(range.GetSenderLspTotal(), 11);
    // Position 2 equals the number of ranges and is refused; replacing by position never appends.
    EXPECT_FALSE(range.ReplaceSenderRangeAt(2, HeadWithLsps(1)));
    // ID 9 isn't held yet, so the range is added under that ID and its four LSPs raise the total
    // from 11 to 15.
    EXPECT_TRUE(range.ReplaceOrAddSenderRange(9, HeadWithLsps(4)));
    EXPECT_EQ(range.GetSenderLspTotal(), 15);
    EXPECT_EQ(range.GetSenderRangePosition(9), 2u);
    // An ID that isn't held answers the number of ranges, here 3, so a caller must compare the
    // position with the count before using it.
    EXPECT_EQ(range.GetSenderRangePosition(8), 3u);
    ERSVPConfigSenderRange copy;
    EXPECT_TRUE(range.CopySenderRangeAt(2, copy));
    EXPECT_EQ(copy.GetLSPCount(), 4);
    // An erased range takes its LSPs out of the total.
    EXPECT_TRUE(range.EraseSenderRange(a));
    // The erased range had grown to ten LSPs, so 15 - 10 = 5. Erasing it a second time must not
    // take them out again.
    EXPECT_EQ(range.GetSenderLspTotal(), 5);
    EXPECT_FALSE(range.EraseSenderRange(a));
    range.ClearSenderRanges();
    EXPECT_EQ(range.GetSenderLspTotal(), 0);
    EXPECT_EQ(range.GetSenderRangeCount(), 0u);
}

TEST(RsvpTailRange, ItemVectors)
{
    Tail range;
    ERSVPConfigEROItem first;
    first.SetAsNumber(1);
    ERSVPConfigEROItem second;
    second.SetAsNumber(2);
    range.AddEroItem(first);
    range.AddEroItem(second);
    ERSVPConfigEROItem out;
    EXPECT_TRUE(range.GetEroItem(1, out));
    EXPECT_EQ(out, second);
    // An index equal to the item count is refused for reading and for replacing.
    EXPECT_FALSE(range.GetEroItem(2, out));
    EXPECT_FALSE(range.SetEroItem(2, first));
    // The index is signed, so a negative one needs its own refusal.
    EXPECT_FALSE(range.RemoveEroItem(-1));
    // Removing closes the gap: the second item moves to index 0, and indexes kept from before no
    // longer fit.
    EXPECT_TRUE(range.RemoveEroItem(0));
    ASSERT_EQ(range.GetEroItemCount(), 1u);
    EXPECT_EQ(range.GetEroItems()[0], second);
    ERSVPConfigRROItem rro;
    range.AddRroItem(rro);
    EXPECT_TRUE(range.SetRroItem(0, rro));
    range.ClearRroItems();
    EXPECT_EQ(range.GetRroItemCount(), 0u);
}

TEST(RsvpTailRange, ArchiveOfADefaultRange)
{
    const Tail range;
    // Spelled out word by word, because a round trip alone can't notice a change made alike in
    // writing and reading. With session type 1 only the two tunnel IDs follow the addresses; there
    // are no words for ports and protocol IDs.
    const std::string expected = "13 0 0 0 0 0 0 1 30 0 0 0 " + kComponentPart + "0 " +
                                 Archived(range.GetTailEndPoints()) + "239 " + kEmptyMap + "0 0 0 0 0 1 0 0 0 " +
                                 "0 1 " + Bytes(EmProto_EIPAddressRange()) + "1 1 0 0 0 1 32 0 0 2 0 30000 3 " +
                                 kEmptyMap + "0 0 0 ";
    EXPECT_EQ(Archived(range), expected);
}

TEST(RsvpTailRange, RoundTripAndWhatIsNotArchived)
{
    Tail range;
    range.SetLocalId(6);
    range.SetRole(Tail::kRoleEgress);
    range.SetTailAddresses(Range("10.0.0.1", 3));
    range.SetFirstTunnelId(4);
    range.SetUseFixedLabel(true);
    range.SetFixedLabel(100);
    range.AddEroItem(ERSVPConfigEROItem());
    range.AddRroItem(ERSVPConfigRROItem());
    range.SetResvObjects({ERSVP::ConfigCustomTLV(1, 1, {})});
    range.SetInterfaceIds({3});
    range.SetAnnounceToOam(true);
    range.AddSenderRange(HeadWithLsps(2));
    ERSVPConfigLists::AddCopy(range.GetLeafRanges(), ERSVPConfigTunnelLeafRange());
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    range.SetFlapSettings(flap);
    range.SetOamText("oam");
    range.SetOamValue(5);
    const Tail back = RoundTrip(range);
    // Comparing the words covers the archived fields at once. The flap settings, the OAM text and
    // the OAM value have no words, so they are checked one by one below and come back at their
    // defaults.
    EXPECT_EQ(Archived(back), Archived(range));
    EXPECT_FALSE(back.GetFlapSettings().IsEnabled());
    EXPECT_EQ(back.GetOamText(), "");
    EXPECT_EQ(back.GetOamValue(), 0u);
    EXPECT_EQ(back.GetSenderLspTotal(), 2);
    // Parents aren't archived either. Reading has to point the children at the range that now
    // holds them, or they would refer to an object that is gone.
    EXPECT_EQ(back.GetSenderRange(1)->GetParent(), &back);
    EXPECT_EQ(back.GetLeafRanges().GetByID(1)->GetParent(), &back);

    // A copy takes the text and the value but neither the flap settings nor
    // the parent; an assignment keeps its own of both.
    ERSVPConfigNeighborPair pair;
    const uint32_t id = pair.AddTailRange(range);
    const Tail* held = pair.GetTailRange(id);
    ASSERT_EQ(held->GetParent(), &pair);
    const Tail copy(*held);
    EXPECT_EQ(copy.GetOamText(), "oam");
    EXPECT_FALSE(copy.GetFlapSettings().IsEnabled());
    EXPECT_EQ(copy.GetParent(), nullptr);
    // The copied head range belongs to the copy, not to the range it was copied from.
    EXPECT_EQ(copy.GetSenderRange(1)->GetParent(), &copy);
    Tail assigned;
    EmProto_EFlapInfo own;
    own.SetUpCount(7);
    assigned.SetFlapSettings(own);
    assigned = *held;
    EXPECT_EQ(assigned.GetFlapSettings().GetUpCount(), 7);
    EXPECT_EQ(assigned.GetOamValue(), 5u);
    EXPECT_EQ(assigned.GetParent(), nullptr);
    // What the engine takes of a pair's range points at nothing of the tree.
    Tail taken;
    ASSERT_TRUE(pair.CopyTailRange(id, taken));
    EXPECT_EQ(taken.GetParent(), nullptr);
    EXPECT_EQ(taken.GetLocalId(), id);
    EXPECT_FALSE(pair.CopyTailRange(id + 1, taken));
    // Modified in its list, a range keeps the list's pair.
    ASSERT_TRUE(pair.ModifyTailRange(id, copy));
    EXPECT_EQ(pair.GetTailRange(id)->GetParent(), &pair);
}

TEST(RsvpTailRange, OldestWordsCarryOnlyTheirBlocks)
{
    const std::string addresses = Bytes(Range("10.0.0.1", 1));
    // Type 0: ports and protocol IDs follow the addresses.
    const std::string common = "4 0 " + addresses + "1 3 6 7 0 0 0 1 32 0 0 2 0 30000 3 " + kEmptyMap + "0 1 0 ";
    // The first word selects which blocks stand before the common words; here there are none. What
    // has no word keeps its constructor value, such as 30 for the V9 value and the one tail end
    // point.
    Tail oldest;
    ReadBack(oldest, "589430784 " + common);
    EXPECT_EQ(oldest.GetLocalId(), 4u);
    EXPECT_EQ(oldest.GetSessionType(), Tail::kSessionIPv4);
    EXPECT_EQ(oldest.GetLastDestinationPort(), 3);
    EXPECT_EQ(oldest.GetFirstProtocolId(), 6);
    EXPECT_EQ(oldest.GetLastProtocolId(), 7);
    EXPECT_TRUE(oldest.IsEnabled());
    EXPECT_EQ(oldest.GetStyleFromReservation(), 0);
    EXPECT_EQ(oldest.GetFixedLabel(), 0u);
    EXPECT_FALSE(oldest.GetUseFixedLabel());
    EXPECT_TRUE(oldest.GetResvRroFromPath());
    EXPECT_EQ(oldest.GetV9Value(), 30u);
    EXPECT_EQ(oldest.GetTailEndPoints().GetCount(), 1u);

    Tail labelled;
    // The three extra words are the reservation style 1, the label 17 and the flag for using it.
    ReadBack(labelled, "589430785 1 17 1 " + common);
    EXPECT_EQ(labelled.GetStyleFromReservation(), 1);
    EXPECT_EQ(labelled.GetFixedLabel(), 17u);
    EXPECT_TRUE(labelled.GetResvRroFromPath());
    Tail withRro;
    // One more word in front, 0, switches off the RRO taken from the path, which is on by default.
    ReadBack(withRro, "589430786 0 1 17 1 " + common);
    EXPECT_FALSE(withRro.GetResvRroFromPath());
    // Version 1 adds the interfaces.
    Tail v1;
    // The words 2 5 6 are a count and two interface IDs; the blocks known from before follow
    // unchanged.
    ReadBack(v1, "1 2 5 6 0 1 17 1 " + common);
    EXPECT_EQ(v1.GetInterfaceIds(), (std::vector<uint32_t>{5, 6}));
    // Refused first words lie just outside the known ones: 0 below 1, 14 above the 13 written now,
    // and 589430787 above 589430786.
    for (const char* word : {"0 ", "14 ", "589430787 "}) {
        Tail r;
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(r, word); }), "ERSVPConfigDestination::SerializeIn") << word;
    }
}

TEST(RsvpTailRange, FieldEdits)
{
    // An edit ID, the value as archive words, and what both edited ranges must show afterwards.
    struct Case {
        uint32_t field;
        std::string value;
        std::function<bool(const Tail&)> check;
    };
    ERSVPConfigEROItem ero;
    ero.SetHopType(ERSVPConfigHop::kHopAs);
    ero.SetAsNumber(9);
    ERSVPConfigRROItem rro;
    rro.SetNodeProtection(true);
    const std::string tlvs = "1 " + Archived(ERSVP::ConfigCustomTLV(5, 6, {}));
    const Case cases[] = {
        {2, "2 ",
         [](const Tail& r) { return r.GetSessionType() == 2 && r.GetTailAddresses() == Range("10.0.0.1", 2); }},
        {3, "1 ", [](const Tail& r) { return r.GetRole() == 1; }},
        {4, "1 ", [](const Tail& r) { return r.GetStyleFromReservation() == 1; }},
        {5, "1 ", [](const Tail& r) { return r.GetReservationStyle() == 1; }},
        {6, Bytes(Range("10.9.0.1", 7)), [](const Tail& r) { return r.GetTailAddresses() == Range("10.9.0.1", 7); }},
        {7, "10 ", [](const Tail& r) { return r.GetFirstDestinationPort() == 10; }},
        {8, "11 ", [](const Tail& r) { return r.GetLastDestinationPort() == 11; }},
        {9, "6 ", [](const Tail& r) { return r.GetFirstProtocolId() == 6; }},
        {10, "17 ", [](const Tail& r) { return r.GetLastProtocolId() == 17; }},
        {11, "65534 ", [](const Tail& r) { return r.GetFirstTunnelId() == 65534 && r.GetLastTunnelId() == 65534; }},
        {12, "8 ", [](const Tail& r) { return r.GetLastTunnelId() == 8; }},
        {13, "0 ", [](const Tail& r) { return r.GetLastTunnelId() == r.GetFirstTunnelId(); }},
        {14, "44 ", [](const Tail& r) { return r.GetAuxValue() == 44; }},
        {15, "1 ", [](const Tail& r) { return r.GetUseFixedLabel(); }},
        {16, "4 ", [](const Tail& r) { return r.GetFixedLabel() == 0; }},
        {16, "1048576 ", [](const Tail& r) { return r.GetFixedLabel() == 0xFFFFF; }},
        {17, "1000 ", [](const Tail& r) { return r.GetRefreshInterval() == 1000; }},
        {18, "5 ", [](const Tail& r) { return r.GetTimeoutMultiplier() == 5; }},
        {19, Bytes(EmProto_EFlapInfo()), [](const Tail& r) { return !r.GetFlapSettings().IsEnabled(); }},
        {20, "", [](const Tail& r) { return r.GetEroItemCount() == 0; }},
        {21, "1 ", [](const Tail& r) { return r.GetSendEro(); }},
        {22, Archived(ero), [](const Tail& r) { return r.GetEroItemCount() == 2; }},
        {23, "0 " + Archived(ero), [](const Tail& r) { return r.GetEroItems()[0].GetAsNumber() == 9; }},
        {24, "2 40 ", [](const Tail& r) {
             // The mode is taken as given, while the prefix length 40 is cut to 32, the most an
             // IPv4 prefix can have.
             int32_t mode = 0;
             int32_t length = 0;
             r.GetDutHop(mode, length);
             return mode == 2 && length == 32;
         }},
        {24, "0 -1 ", [](const Tail& r) {
             // A negative length ends at 32 too, not at 0.
             int32_t mode = 0;
             int32_t length = 0;
             r.GetDutHop(mode, length);
             return mode == 0 && length == 32;
         }},
        {25, "", [](const Tail& r) { return r.GetRroItemCount() == 0; }},
        {26, "1 ", [](const Tail& r) { return r.GetSendRro(); }},
        {27, Archived(rro), [](const Tail& r) { return r.GetRroItemCount() == 2; }},
        {28, "0 " + Archived(rro), [](const Tail& r) { return r.GetRroItems()[0].GetNodeProtection(); }},
        {29, "1 ", [](const Tail& r) { return r.GetRequestResvConf(); }},
        {30, "0 ", [](const Tail& r) { return !r.GetResvRroFromPath(); }},
        {31, "2 1 2 ", [](const Tail& r) { return r.GetInterfaceIds() == std::vector<uint32_t>{1, 2}; }},
        {32, tlvs, [](const Tail& r) { return r.GetResvObjects().size() == 1; }},
        {33, tlvs, [](const Tail& r) { return r.GetResvTearObjects().size() == 1; }},
        {34, tlvs, [](const Tail& r) { return r.GetPathErrObjects().size() == 1; }},
        {35, tlvs, [](const Tail& r) { return r.GetResvErrObjects().size() == 1; }},
        {36, "2 ", [](const Tail& r) { return r.GetTailAddresses() == Range("0.0.0.1", 2); }},
        {36, "1 ", [](const Tail& r) { return r.GetTailAddresses() == Range("10.0.0.1", 2); }},
        {39, "1 ", [](const Tail& r) { return r.GetAnnounceToOam(); }},
    };
    for (const Case& c : cases) {
        // Each case gets new ranges, so no edit builds on an earlier one. The one ERO and one RRO
        // item let the clearing edits show 0 items and the adding edits 2.
        Tail a;
        a.SetTailAddresses(Range("10.0.0.1", 2));
        a.AddEroItem(ERSVPConfigEROItem());
        a.AddRroItem(ERSVPConfigRROItem());
        Tail b = a;
        // One value goes to two ranges, and an edit that reached only the first would fail the
        // check below.
        EXPECT_TRUE(EditAll(std::vector<Tail*>{&a, &b}, c.field, c.value)) << c.field << " " << c.value;
        EXPECT_TRUE(c.check(a) && c.check(b)) << c.field << " " << c.value;
    }
    // A replacement past the last item changes nothing.
    Tail none;
    EXPECT_FALSE(Edit(none, 23, "0 " + Archived(ero)));
    EXPECT_FALSE(Edit(none, 28, "3 " + Archived(rro)));
    // The object lists count as applied once read, also for no range.
    EXPECT_TRUE(EditAll<Tail>({}, 32, "0 "));
    // Any other edit reports whether it changed a range, and with no range it can't have.
    EXPECT_FALSE(EditAll<Tail>({}, 21, "1 "));
    for (uint32_t field : {0u, 1u, 37u, 38u, 40u}) {
        Tail r;
        // An unknown ID must leave its value unread: both characters of "1 " remain.
        EXPECT_EQ(EditLeaves(r, field, "1 "), 2u) << field;
        EXPECT_FALSE(Edit(r, field, "1 ")) << field;
    }
}
