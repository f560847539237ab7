// The value types of the RSVP-TE configuration: custom TLVs, PLR node-ID
// pairs, ERO and RRO items, and the P2MP traffic end points.
#include <gtest/gtest.h>

#include <list>

#include "eRSVPConfigCustomTLV.h"
#include "eRSVPConfigEROItem.h"
#include "eRSVPConfigP2MPTrafficEndPoint.h"
#include "eRSVPConfigPLRNodeIDPair.h"
#include "eRSVPConfigRROItem.h"
#include "eRSVPConfigSenderRange.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

EmProto_EBlob BlobOf(std::vector<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace

// --- custom TLVs ---------------------------------------------------------------------------

TEST(RsvpCustomTlv, ArchivesVersionClassCTypeAndBody)
{
    // The expected text is the archive version 1, class 200, C-Type 1, a further word 1 and the
    // body length 3. These take 12 characters and the three raw body bytes follow with no
    // separator, which gives the string length of 15.
    const ERSVP::ConfigCustomTLV tlv(200, 1, BlobOf({1, 2, 3}));
    EXPECT_EQ(Archived(tlv), std::string("1 200 1 1 3 \x01\x02\x03", 15));
    EXPECT_EQ(RoundTrip(tlv), tlv);
    // No value is checked: class 0, C-Type 0 and no body are kept.
    const ERSVP::ConfigCustomTLV empty;
    // The words keep their places when the body is empty: length 0 closes the record and no bytes
    // follow it.
    EXPECT_EQ(Archived(empty), "1 0 0 1 0 ");
    EXPECT_EQ(RoundTrip(empty), empty);
}

TEST(RsvpCustomTlv, ListsArchiveInOrderAndAnEmptyListReadsEmpty)
{
    ERSVP::ConfigCustomTLVList list{ERSVP::ConfigCustomTLV(1, 2, BlobOf({9})), ERSVP::ConfigCustomTLV(3, 4, {})};
    // The target starts with an entry of its own, so equality after the read shows that the old
    // contents are replaced and not appended to.
    ERSVP::ConfigCustomTLVList back{ERSVP::ConfigCustomTLV(7, 7, {})};
    ReadInto(back, Bytes(list));
    EXPECT_EQ(back, list);
    ReadInto(back, "0 ");
    EXPECT_TRUE(back.empty());
}

TEST(RsvpCustomTlv, AnotherVersionIsTheArchiveError)
{
    ERSVP::ConfigCustomTLV tlv;
    // The words after the 2 are those of a valid version 1 record, so the version word alone
    // brings the error.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(tlv, "2 1 1 1 0 "); }), "ERSVP::ConfigCustomTLV::SerializeIn");
}

// --- PLR node-ID pairs ---------------------------------------------------------------------------

TEST(RsvpPlrPair, DefaultArchivesVersionAndTwoZeroAddresses)
{
    const ERSVPConfigPLRNodeIDPair pair;
    // A default address is written as the IPv4 zero address, so both halves of the pair have the
    // same text.
    EXPECT_EQ(Archived(pair), "1 " + kV4Zero + kV4Zero);
    EXPECT_EQ(RoundTrip(pair), pair);
}

TEST(RsvpPlrPair, FamiliesSurviveAndListsReplaceTheirContents)
{
    // One address of each family in a single pair shows that each address archives its own family
    // and does not take that of its neighbour.
    const ERSVPConfigPLRNodeIDPair mixed(Ip("2001:DB8::1"), Ip("10.0.0.9"));
    const ERSVPConfigPLRNodeIDPair back = RoundTrip(mixed);
    EXPECT_TRUE(back.GetPlrId().IsIPv6());
    EXPECT_TRUE(back.GetAvoidNodeId().IsIPv4());
    EXPECT_EQ(back, mixed);

    // The same pair stands first and last with a default one between them, so the read must keep
    // both order and duplicates.
    const ERSVPConfigPLRNodeIDPairList three{mixed, ERSVPConfigPLRNodeIDPair(), mixed};
    const std::string bytes = Bytes(three);
    EXPECT_EQ(bytes.substr(0, 2), "3 ");
    ERSVPConfigPLRNodeIDPairList list{ERSVPConfigPLRNodeIDPair(Ip("1.1.1.1"), Ip("2.2.2.2"))};
    ReadInto(list, bytes);
    EXPECT_EQ(list, three);
    // Only the version word is supplied. The error names the pair's own method, so the version is
    // judged before the addresses are missed.
    EXPECT_EQ(SerializeErrorOf([] {
                  ERSVPConfigPLRNodeIDPair p;
                  ReadBack(p, "2 ");
              }),
              "ERSVPConfigPLRNodeIDPair::SerializeIn");
}

// --- ERO and RRO items ---------------------------------------------------------------------------------

TEST(RsvpEroItem, PrefixLengthsOutsideTheFamilyTakeItsMaximum)
{
    struct Case {
        const char* address;
        int32_t length;
        int32_t stored;
    };
    // A length too long or negative becomes the longest of the family and not 0: -1 on an IPv4
    // address is stored as 32, and 200 on an IPv6 address as 128. The rows with 24 and 64 show
    // that lengths in range stay as given.
    const Case cases[] = {{"2001:DB8::", 200, 128}, {"10.0.0.0", -1, 32}, {"10.0.0.0", 24, 24},
                          {"10.0.0.0", 33, 32},     {"2001:DB8::", 64, 64}};
    for (const Case& c : cases) {
        ERSVPConfigEROItem item;
        item.SetPrefix(Ip(c.address), c.length);
        EXPECT_EQ(item.GetPrefixLength(), c.stored) << c.address << " " << c.length;
    }
}

TEST(RsvpEroItem, ArchiveCarriesTheFieldsOfItsHopType)
{
    ERSVPConfigEROItem prefix;
    prefix.SetPrefix(Ip("10.1.0.0"), 16);
    prefix.SetLoose(true);
    // A prefix hop writes the version word, hop type 0, the address, the length 16 and the loose
    // flag 1.
    EXPECT_EQ(Archived(prefix), "590479360 0 " + Bytes(Ip("10.1.0.0")) + "16 1 ");
    EXPECT_EQ(RoundTrip(prefix), prefix);

    ERSVPConfigEROItem as;
    as.SetHopType(ERSVPConfigHop::kHopAs);
    as.SetAsNumber(65001);
    // An AS hop writes its number in place of the address and length; the loose flag still comes
    // last.
    EXPECT_EQ(Archived(as), "590479360 1 65001 0 ");
    // Read back over an item with an address, it keeps that address.
    ERSVPConfigEROItem target = prefix;
    ReadBack(target, Archived(as));
    EXPECT_EQ(target.GetHopType(), ERSVPConfigHop::kHopAs);
    EXPECT_EQ(target.GetAsNumber(), 65001);
    EXPECT_FALSE(target.IsLoose());
    EXPECT_EQ(target.GetAddress(), Ip("10.1.0.0"));
    EXPECT_EQ(target.GetPrefixLength(), 16);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(target, "1 0 "); }), "ERSVPConfigEROItem::SerializeIn");
}

TEST(RsvpRroItem, VersionOneCarriesTheProtectionFlagsTheOlderWordDoesNot)
{
    ERSVPConfigRROItem item;
    item.SetAddress(Ip("10.0.0.1"));
    item.SetBandwidthProtection(true);
    item.SetLocalProtectionInUse(true);
    // The two words after the version are bandwidth and node protection. Entry type 0, the
    // address, and local protection available and in use follow.
    EXPECT_EQ(Archived(item), "1 1 0 0 " + Bytes(Ip("10.0.0.1")) + "0 1 ");
    EXPECT_EQ(RoundTrip(item), item);

    ERSVPConfigRROItem older;
    // Node protection is switched on before the read. The older layout goes straight from its
    // version word to the entry type and has no place for this flag, so the value set here must
    // survive.
    older.SetNodeProtection(true);
    ReadBack(older, "590479360 0 " + Bytes(Ip("10.0.0.2")) + "1 0 ");
    EXPECT_TRUE(older.GetNodeProtection());
    EXPECT_FALSE(older.GetBandwidthProtection());
    EXPECT_TRUE(older.GetLocalProtectionAvailable());
    EXPECT_EQ(older.GetAddress(), Ip("10.0.0.2"));

    ERSVPConfigRROItem label;
    label.SetEntryType(ERSVPConfigRROItem::kEntryLabel);
    label.SetLabel(16, 1);
    label.SetGlobalLabel(true);
    // A label entry keeps the two protection words and then writes entry type 1, label 16, its
    // C-Type 1 and the global flag, with no address or local protection words.
    EXPECT_EQ(Archived(label), "1 0 0 1 16 1 1 ");
    EXPECT_EQ(RoundTrip(label), label);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(label, "2 "); }), "ERSVPConfigRROItem::SerializeIn");
}

TEST(RsvpRroItem, SubObjectFlags)
{
    // All four address flags together fill the low four bits, 0x0F. The global label flag is set
    // as well and must add nothing, because the entry type decides which flags count.
    ERSVPConfigRROItem address;
    address.SetLocalProtectionAvailable(true);
    address.SetLocalProtectionInUse(true);
    address.SetBandwidthProtection(true);
    address.SetNodeProtection(true);
    address.SetGlobalLabel(true);  // not an address flag
    EXPECT_EQ(address.GetSubObjectFlags(), 0x0F);
    ERSVPConfigRROItem label;
    label.SetEntryType(ERSVPConfigRROItem::kEntryLabel);
    label.SetLabel(16, 1);
    label.SetNodeProtection(true);  // not a label flag
    // Node protection is stored in the item but gives no bit here; for a label, the global flag
    // alone sets 0x01.
    EXPECT_EQ(label.GetSubObjectFlags(), 0x00);
    label.SetGlobalLabel(true);
    EXPECT_EQ(label.GetSubObjectFlags(), 0x01);
}

// --- traffic end points ----------------------------------------------------------------------------------

TEST(RsvpTrafficEndPoint, DefaultsArchiveTheirVersionsAndTheBasePart)
{
    const std::string range = Bytes(EmProto_EIPAddressRange());
    // The head writes its own version 1 and head flag 0 before the base part, which starts with
    // its version 2. The tail has no flag, so its version is followed directly by the base part.
    EXPECT_EQ(Archived(ERSVPConfigHeadTrafficEndPoint()), "1 0 2 " + kComponentPart + "0 " + range);
    EXPECT_EQ(Archived(ERSVPConfigTailTrafficEndPoint()), "1 2 " + kComponentPart + "0 " + range);

    ERSVPConfigTailTrafficEndPoint tail;
    // A base part of version 1 has no component part.
    ReadBack(tail, "1 1 7 " + Bytes(Range("10.0.0.1", 4)));
    EXPECT_EQ(tail.GetLocalId(), 7u);
    EXPECT_EQ(tail.GetRange(), Range("10.0.0.1", 4));
    // Two versions are checked in turn. A wrong first word is the tail's own error; with a correct
    // 1 in front, the 3 reaches the base part and the error carries the base class's name.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(tail, "0 "); }), "ERSVPConfigTailTrafficEndPoint::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(tail, "1 3 "); }), "ERSVPConfigTrafficEndPoint::SerializeIn");
    ERSVPConfigHeadTrafficEndPoint head;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(head, "2 "); }), "ERSVPConfigHeadTrafficEndPoint::SerializeIn");
}

TEST(RsvpTrafficEndPoint, HeadCountsNeverFallBelowTheirHeadRange)
{
    ERSVPConfigSenderRange headRange;
    headRange.SetHeadAddresses(Range("1.1.1.1", 5));
    ERSVPConfigHeadTrafficEndPoint endPoint;
    endPoint.SetParent(&headRange);
    // The qualified call runs the base class setter directly, which stores 2 although the parent
    // range has 5 addresses. The edits that follow take the larger of the two numbers: 3 becomes
    // 5, and 8 stays 8.
    endPoint.ERSVPConfigTrafficEndPoint::SetCount(2);
    EXPECT_TRUE(Edit(endPoint, ERSVPConfigTrafficEndPoint::kEditCount, "3 "));
    EXPECT_EQ(endPoint.GetCount(), 5u);
    EXPECT_TRUE(Edit(endPoint, ERSVPConfigTrafficEndPoint::kEditCount, "8 "));
    EXPECT_EQ(endPoint.GetCount(), 8u);

    ERSVPConfigHeadTrafficEndPoint orphan;
    orphan.ERSVPConfigTrafficEndPoint::SetCount(2);
    // Without a parent range the edit still answers true, but the count stays at 2.
    EXPECT_TRUE(Edit(orphan, ERSVPConfigTrafficEndPoint::kEditCount, "8 "));
    EXPECT_EQ(orphan.GetCount(), 2u);

    // A new head address range raises the end points the range holds.
    ERSVPConfigSenderRange range;
    range.SetHeadAddresses(Range("1.1.1.1", 3));
    // The test adds no end point, so the one found under ID 1 comes with a new sender range; its
    // count rises to the 3 addresses of the head range.
    ASSERT_EQ(range.GetHeadEndPoints().GetCount(), 1u);
    EXPECT_EQ(range.GetHeadEndPoints().GetByID(1)->GetCount(), 3u);
}

TEST(RsvpTrafficEndPoint, FieldEdits)
{
    ERSVPConfigTailTrafficEndPoint a;
    ERSVPConfigTailTrafficEndPoint b;
    a.SetRange(Range("10.0.0.1", 4));
    // The null entry shows that a selection may have gaps: the edit passes over it and still
    // reaches b behind it.
    const std::vector<ERSVPConfigTailTrafficEndPoint*> both{&a, nullptr, &b};
    EXPECT_TRUE(EditAll(both, ERSVPConfigTrafficEndPoint::kEditFamily, "18 "));
    // A change of family cannot keep the old address, so the start becomes the unset address of
    // the new family while the count of 4 stays.
    EXPECT_TRUE(a.GetStart().IsIPv6());
    EXPECT_TRUE(a.GetStart().IsUnset());
    EXPECT_EQ(a.GetCount(), 4u);
    EXPECT_TRUE(EditAll(both, ERSVPConfigTrafficEndPoint::kEditStart, Bytes(Ip("10.9.9.9"))));
    EXPECT_EQ(b.GetStart(), Ip("10.9.9.9"));
    EXPECT_TRUE(EditAll(both, ERSVPConfigTrafficEndPoint::kEditCount, "6 "));
    EXPECT_EQ(b.GetCount(), 6u);
    // Field 4 is the head's only: nothing read, nothing changed.
    EXPECT_EQ(EditLeaves(a, ERSVPConfigTrafficEndPoint::kEditHeadFlag, "1 "), 2u);
    EXPECT_FALSE(Edit(a, ERSVPConfigTrafficEndPoint::kEditHeadFlag, "1 "));
    // A known field on an empty selection reads its value and answers false.
    EmProto_EArchive ar = Reader("5 ");
    EXPECT_FALSE(ERSVPConfigTailTrafficEndPoint::ProcessEdit({}, {ERSVPConfigTrafficEndPoint::kEditCount}, ar));
    // The value is consumed although there is no object to take it, so a reader going on with the
    // same archive would not stumble over it.
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_FALSE(ERSVPConfigTailTrafficEndPoint::ProcessEdit({&a}, {}, ar));

    ERSVPConfigHeadTrafficEndPoint head;
    EXPECT_TRUE(Edit(head, ERSVPConfigTrafficEndPoint::kEditHeadFlag, "1 "));
    EXPECT_TRUE(head.GetHeadFlag());
    // The whole range takes a count of 0 as 1.
    head.SetRange(Range("10.0.0.1", 0));
    EXPECT_EQ(head.GetCount(), 1u);
}
