// P2MP tunnel leaf ranges and source-to-leaf entries with their hop text.
#include <gtest/gtest.h>

#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

// Sets no hop type, unlike AsHop: SetPrefix is enough to make a prefix hop.
ERSVPConfigP2MPEROSEROSubObjectList PrefixHop(const char* address, int32_t length, bool loose)
{
    ERSVPConfigP2MPEROSEROSubObjectList hop;
    hop.SetPrefix(Ip(address), length);
    hop.SetLoose(loose);
    return hop;
}

ERSVPConfigP2MPEROSEROSubObjectList AsHop(uint16_t as, bool loose)
{
    ERSVPConfigP2MPEROSEROSubObjectList hop;
    hop.SetHopType(ERSVPConfigHop::kHopAs);
    hop.SetAsNumber(as);
    hop.SetLoose(loose);
    return hop;
}

}  // namespace

// --- leaf ranges ---------------------------------------------------------------------------------

TEST(RsvpLeafRange, LeafAddressesByIndex)
{
    ERSVPConfigTunnelLeafRange range;
    range.SetLeafAddresses(Range("10.1.1.1", 3));
    const char* expected[] = {"10.1.1.1", "10.1.1.2", "10.1.1.3"};
    for (uint32_t i = 0; i < 3; ++i) {
        EmProto_EIPAddress leaf;
        ASSERT_TRUE(range.GetLeafAddress(i, leaf));
        EXPECT_EQ(leaf, Ip(expected[i]));
    }
    // Filled beforehand to show that a refused index leaves the caller's address as it was.
    EmProto_EIPAddress untouched = Ip("9.9.9.9");
    EXPECT_FALSE(range.GetLeafAddress(3, untouched));
    EXPECT_EQ(untouched, Ip("9.9.9.9"));
    // The range ends at the last address rather than wrapping.
    range.SetLeafAddresses(Range("255.255.255.254", 5));
    EXPECT_TRUE(range.GetLeafAddress(1, untouched));
    EXPECT_EQ(untouched, Ip("255.255.255.255"));
    EXPECT_FALSE(range.GetLeafAddress(2, untouched));
}

TEST(RsvpLeafRange, ArchiveVersions)
{
    ERSVPConfigTunnelLeafRange range;
    range.SetEnabled(true);
    range.SetLeafFlag(true);
    range.SetLocalId(4);
    range.SetLeafAddresses(Range("10.1.1.1", 3));
    const std::string addresses = Bytes(Range("10.1.1.1", 3));
    EXPECT_EQ(Archived(range), "3 " + kComponentPart + "1 1 4 " + addresses);

    ERSVPConfigTunnelLeafRange v2;
    // Version 2 lacks the component part and reads as leaf flag 1, enabled 0, local ID 9. The two
    // flags differ here, so reading them in the wrong order would show, which the 1 1 of the
    // version 3 text cannot do.
    ReadBack(v2, "2 1 0 9 " + addresses);
    EXPECT_TRUE(v2.GetLeafFlag());
    EXPECT_FALSE(v2.IsEnabled());
    EXPECT_EQ(v2.GetLocalId(), 9u);
    // Version 1 has no flag: the earlier value stays.
    ReadBack(v2, "1 1 9 " + addresses);
    // The word 1 is followed by enabled 1 and ID 9. Reading into the same object matters: its leaf
    // flag is true from the version 2 text, so a reset to false would be noticed.
    EXPECT_TRUE(v2.GetLeafFlag());
    EXPECT_TRUE(v2.IsEnabled());
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(v2, "4 "); }), "ERSVPConfigTunnelLeafRange::SerializeIn");
}

TEST(RsvpLeafRange, EditsAndCopies)
{
    ERSVPConfigTunnelLeafRange range;
    EXPECT_TRUE(Edit(range, ERSVPConfigTunnelLeafRange::kEditLeafAddresses, Bytes(Range("10.0.0.1", 2))));
    EXPECT_EQ(range.GetLeafAddresses(), Range("10.0.0.1", 2));
    EXPECT_TRUE(Edit(range, ERSVPConfigTunnelLeafRange::kEditLeafFlag, "1 "));
    EXPECT_TRUE(range.GetLeafFlag());
    EXPECT_EQ(EditLeaves(range, 4, "1 "), 2u);

    // The parent is the owning list's: a copy has none, an assignment keeps its own.
    ERSVPConfigDestinationRange tail;
    const uint32_t id = ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), range);
    const ERSVPConfigTunnelLeafRange* held = tail.GetLeafRanges().GetByID(id);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetParent(), &tail);
    const ERSVPConfigTunnelLeafRange copy(*held);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetLeafAddresses(), range.GetLeafAddresses());
    // A range without a parent is assigned over a held one; taking over its null would cut the
    // held range off from the tail range that owns it.
    ERSVPConfigTunnelLeafRange* target = tail.GetLeafRanges().GetByID(id);
    *target = ERSVPConfigTunnelLeafRange();
    EXPECT_EQ(target->GetParent(), &tail);
}

// --- source-to-leaf entries ---------------------------------------------------------------------------

TEST(RsvpSourceToLeaf, DefaultsMakeALooseFirstAndLastHopAndNoSero)
{
    const ERSVPConfigSourceToLeaf entry;
    EXPECT_TRUE(entry.GetSendEro());
    EXPECT_FALSE(entry.GetSendSero());
    EXPECT_TRUE(entry.GetPrependDutHop());
    EXPECT_TRUE(entry.IsDutHopLoose());
    EXPECT_EQ(entry.GetDutHopPrefixLength(), 32);
    EXPECT_TRUE(entry.GetAppendLeafHop());
    EXPECT_TRUE(entry.IsLeafHopLoose());
    EXPECT_EQ(entry.GetLeafHopPrefixLength(), 32);
    EXPECT_FALSE(entry.IsEnabled());
}

TEST(RsvpSourceToLeaf, HopPrefixLengthsStayWithinOneTo32)
{
    // A length outside 1 to 32 becomes 32 and not the nearest bound: 0 and -4 end up as 32, not 1.
    const std::pair<int32_t, int32_t> cases[] = {{0, 32}, {1, 1}, {24, 24}, {32, 32}, {33, 32}, {-4, 32}};
    for (const auto& [given, stored] : cases) {
        ERSVPConfigSourceToLeaf entry;
        entry.SetDutHopPrefixLength(given);
        entry.SetLeafHopPrefixLength(given);
        EXPECT_EQ(entry.GetDutHopPrefixLength(), stored) << given;
        EXPECT_EQ(entry.GetLeafHopPrefixLength(), stored) << given;
    }
}

TEST(RsvpSourceToLeaf, HopTextReadsInAnyCaseAndWritesUpperCase)
{
    ERSVPConfigSourceToLeaf entry;
    // An item is a kind, a value and S for strict or L for loose, with colons between them and a
    // semicolon at the end, also after the last item.
    entry.SetSubObjectsFromText("ip:10.0.0.1/32:s;as:100:l;");
    ASSERT_EQ(entry.GetSubObjectCount(), 2u);
    ERSVPConfigP2MPEROSEROSubObjectList hop;
    ASSERT_TRUE(entry.GetSubObject(0, hop));
    EXPECT_EQ(hop, PrefixHop("10.0.0.1", 32, false));
    ASSERT_TRUE(entry.GetSubObject(1, hop));
    EXPECT_EQ(hop, AsHop(100, true));
    EXPECT_FALSE(entry.GetSubObject(2, hop));
    EXPECT_EQ(entry.GetSubObjectsText(), "IP:10.0.0.1/32:S;AS:100:L;");
}

TEST(RsvpSourceToLeaf, IPv6HopsReadBackWhatTheWriterWrites)
{
    ERSVPConfigSourceToLeaf entry;
    entry.SetSubObjectsFromList({PrefixHop("2001:DB8::1", 128, true), PrefixHop("10.0.0.0", 8, false)});
    // An IPv6 address has colons of its own, so an item cannot simply be cut at them; the slash
    // marks where the address ends. The writer spells out the zeros, so the :: becomes five groups
    // of 0.
    const std::string text = entry.GetSubObjectsText();
    EXPECT_EQ(text, "IP:2001:DB8:0:0:0:0:0:1/128:L;IP:10.0.0.0/8:S;");
    ERSVPConfigSourceToLeaf back;
    back.SetSubObjectsFromText(text);
    EXPECT_EQ(back.GetSubObjects(), entry.GetSubObjects());
    // 129 is above the 128 bits of an IPv6 address. The bad item is the first, so there are no
    // hops ahead of it to keep, and the two that the entry held are gone as well.
    back.SetSubObjectsFromText("IP:2001:db8::/129:L;");
    EXPECT_TRUE(back.GetSubObjects().empty());
}

TEST(RsvpSourceToLeaf, MalformedHopText)
{
    // Two hops that differ from those in the texts tell the outcomes apart: a dropped text leaves
    // these in place, while a text cut short replaces them with what came before the fault.
    const ERSVPConfigP2MPSubObjects before{AsHop(1, false), AsHop(2, true)};
    struct Case {
        const char* text;
        ERSVPConfigP2MPSubObjects after;
    };
    // AS numbers run from 1 to 65535, so 0 and 65536 are refused while 65535 passes. A missing
    // last semicolon is a fault for both kinds, but with the IP item the good first hop stays and
    // with the AS item it is lost.
    const Case cases[] = {
        // A fault of an IP item after its address: the hops before it stay.
        {"IP:10.0.0.1/32:S;IP:10.0.0.2/33:S;", {PrefixHop("10.0.0.1", 32, false)}},
        {"IP:10.0.0.1/32:S;IP:10.0.0.x/8:S;", {PrefixHop("10.0.0.1", 32, false)}},
        {"IP:10.0.0.1/32:S;IP:10.0.0.2/8x:S;", {PrefixHop("10.0.0.1", 32, false)}},
        {"IP:10.0.0.1/32:S;IP:10.0.0.2/123:S;", {PrefixHop("10.0.0.1", 32, false)}},
        {"IP:10.0.0.1/32:S;IP:10.0.0.2/8:X;", {PrefixHop("10.0.0.1", 32, false)}},
        {"IP:10.0.0.1/32:S;IP:10.0.0.2/8:S", {PrefixHop("10.0.0.1", 32, false)}},
        // Anything else drops the whole text.
        {"IP:10.0.0.1/32:S;AS:0:L;", before},
        {"IP:10.0.0.1/32:S;AS:65536:L;", before},
        {"IP:10.0.0.1/32:S;AS:123456:L;", before},
        {"IP:10.0.0.1/32:S;AS::L;", before},
        {"IP:10.0.0.1/32:S;AS:1x:L;", before},
        {"IP:10.0.0.1/32:S;AS:1:Q;", before},
        {"IP:10.0.0.1/32:S;AS:1:L", before},
        {"IP:10.0.0.1/32:S;XX:1:L;", before},
        {"IP:10.0.0.1:S;", before},
        {"IP:1111:2222:3333:4444:5555:6666:7777:8888:9999:AAAA/8:S;", before},
        // An empty text removes every hop; a prefix length may be empty.
        {"", {}},
        {"IP:10.0.0.1/:L;", {PrefixHop("10.0.0.1", 0, true)}},
        {"AS:65535:S;", {AsHop(65535, false)}},
    };
    for (const Case& c : cases) {
        ERSVPConfigSourceToLeaf entry;
        entry.SetSubObjectsFromList(before);
        entry.SetSubObjectsFromText(c.text);
        EXPECT_EQ(entry.GetSubObjects(), c.after) << c.text;
    }
    // The writer has no text for type 7, and it then gives up the whole list: the AS 5 hop ahead
    // of it is not written either.
    ERSVPConfigSourceToLeaf odd;
    ERSVPConfigP2MPEROSEROSubObjectList other;
    other.SetHopType(7);
    odd.SetSubObjectsFromList({AsHop(5, true), other});
    EXPECT_EQ(odd.GetSubObjectsText(), "");
}

TEST(RsvpSourceToLeaf, ArchiveAndEdits)
{
    ERSVPConfigSourceToLeaf entry;
    entry.SetLocalId(3);
    entry.SetSubObjectsFromList({AsHop(7, true)});
    entry.SetLeafAddresses(Range("10.2.0.1", 4));
    entry.SetSendSero(true);
    // The hop starts with a word of its own, then type 1 for AS, the number 7 and 1 for loose.
    const std::string hop = "590479360 1 7 1 ";
    const std::string tail = Bytes(Range("10.2.0.1", 4)) + "32 32 1 128 1 128 1 1 0 ";
    EXPECT_EQ(Archived(entry), "2 " + kComponentPart + "3 1 " + hop + tail);
    ERSVPConfigSourceToLeaf v1;
    // Version 1 is the same text without the component part, so both objects write the same
    // archive afterwards.
    ReadBack(v1, "1 3 1 " + hop + tail);
    EXPECT_EQ(Archived(v1), Archived(entry));
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(v1, "3 "); }), "ERSVPConfigSourceToLeaf::SerializeIn");
    // The entry reads its ID 3 and a count of one hop; the hop then refuses the word 1, so the
    // error names the hop class.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(v1, "2 " + kComponentPart + "3 1 1 "); }),
              "ERSVPConfigP2MPEROSEROSubObjectList::SerializeIn");

    ERSVPConfigSourceToLeaf e;
    using E = ERSVPConfigSourceToLeaf;
    // A range of 0 addresses comes out with one, so the entry is not left without a leaf.
    EXPECT_TRUE(Edit(e, E::kEditLeafAddresses, Bytes(Range("10.0.0.1", 0))));
    EXPECT_EQ(e.GetLeafAddresses().GetCount(), 1u);
    EXPECT_TRUE(Edit(e, E::kEditPrependDutHop, "0 "));
    EXPECT_FALSE(e.GetPrependDutHop());
    EXPECT_TRUE(Edit(e, E::kEditDutHopType, "1 "));
    EXPECT_FALSE(e.IsDutHopLoose());
    EXPECT_TRUE(Edit(e, E::kEditDutHopPrefixLength, "40 "));
    EXPECT_EQ(e.GetDutHopPrefixLength(), 32);
    EXPECT_TRUE(Edit(e, E::kEditSubObjectsText, Bytes(std::string("AS:9:L;"))));
    EXPECT_EQ(e.GetSubObjects(), ERSVPConfigP2MPSubObjects{AsHop(9, true)});
    EXPECT_TRUE(Edit(e, E::kEditAppendLeafHop, "0 "));
    EXPECT_FALSE(e.GetAppendLeafHop());
    EXPECT_TRUE(Edit(e, E::kEditLeafHopType, "0 "));
    EXPECT_FALSE(e.IsLeafHopLoose());
    EXPECT_TRUE(Edit(e, E::kEditLeafHopPrefixLength, "16 "));
    EXPECT_EQ(e.GetLeafHopPrefixLength(), 16);
    EXPECT_TRUE(Edit(e, E::kEditSendEro, "0 "));
    EXPECT_FALSE(e.GetSendEro());
    EXPECT_TRUE(Edit(e, E::kEditSendSero, "1 "));
    EXPECT_TRUE(e.GetSendSero());
    // A list of hops: the prefixes pass through SetPrefix again.
    ERSVPConfigP2MPEROSEROSubObjectList wide;
    EmProto_EArchive raw = Writer();
    // Written by hand because the length -3 is outside what SetPrefix stores: word, type 0 for a
    // prefix, address, length, strict. The edit brings the length to 32.
    raw << 590479360 << 0;
    Ip("10.0.0.0").SerializeOut(raw);
    raw << -3 << false;
    EXPECT_TRUE(Edit(e, E::kEditSubObjects, "1 " + Text(raw)));
    ASSERT_EQ(e.GetSubObjectCount(), 1u);
    EXPECT_EQ(e.GetSubObjects()[0].GetPrefixLength(), 32);
    EXPECT_TRUE(EditAll<E>({}, E::kEditSubObjects, "0 "));
    EXPECT_EQ(EditLeaves(e, 12, "1 "), 2u);
}

TEST(RsvpSourceToLeaf, PathUnderItsHeadRange)
{
    ERSVPConfigSenderRange head;
    head.SetLocalId(4);
    const uint32_t id = ERSVPConfigLists::AddCopy(head.GetSourceToLeafs(), ERSVPConfigSourceToLeaf());
    ASSERT_NE(id, 0u);
    const ERSVPConfigSourceToLeaf* entry = head.GetSourceToLeafs().GetByID(id);
    EXPECT_EQ(entry->GetParent(), &head);
    // The path takes the 4 from the head range's local ID, then the kind of the child list and the
    // ID within it. Kind 53 is the source-to-leaf list and 54 the head end points.
    EXPECT_EQ(ComponentIdOf(*entry), (std::vector<uint32_t>{1, 4, 53, id}));
    EXPECT_EQ(ComponentIdOf(*head.GetHeadEndPoints().GetByID(1)), (std::vector<uint32_t>{1, 4, 54, 1}));
}
