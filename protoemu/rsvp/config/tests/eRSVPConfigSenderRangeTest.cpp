// Tunnel head ranges: LSP indexing, the settings with rules, the archive
// versions and the field edits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "eRSVPConfigLists.h"
#include "eRSVPConfigSenderRange.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

using Head = ERSVPConfigSenderRange;

EIEEFloat Float(int value)
{
    EIEEFloat f;
    f.SetFromSigned(value);
    return f;
}

const std::string kZeroFloat = Bytes(EIEEFloat());

// The common block of a default head range with its local ID and head
// addresses, as every archive word carries it.
std::string DefaultCommonBlock(uint32_t localId, const EmProto_EIPAddressRange& addresses)
{
    // The first three floats are the rates, led by the token bucket rate. The block built by hand
    // for the oldest words repeats this text with 5, 6 and 7 in those places, so a change to the
    // layout has to be made in both.
    return Num(localId) + Bytes(addresses) + "1 1 " + kZeroFloat + kZeroFloat + kZeroFloat + "0 0 0 " + kZeroFloat +
           "0 0 0 0 0 0 30000 3 0 1 0 7 7 1 0 1 0 0 0 0 ";
}

}  // namespace

TEST(RsvpHeadRange, DefaultRangeHasOneLspWithLspIdOne)
{
    const Head range;
    EXPECT_EQ(range.GetLSPCount(), 1);
    uint16_t id = 0;
    ASSERT_TRUE(range.GetLspId(0, id));
    EXPECT_EQ(id, 1);
    EmProto_EIPAddress source = Ip("9.9.9.9");
    EXPECT_FALSE(range.GetSourceAddress(1, source));
    EXPECT_FALSE(range.GetLspId(1, id));
    EXPECT_FALSE(range.GetLspId(-1, id));
    EXPECT_EQ(source, Ip("9.9.9.9"));
    EXPECT_EQ(range.GetSessionAttributeFlags(), 0x05);
    EXPECT_EQ(range.GetComposedMtu(), 1500u);
    ASSERT_EQ(range.GetHeadEndPoints().GetCount(), 1u);
    EXPECT_EQ(range.GetHeadEndPoints().GetByID(1)->GetParent(), &range);
}

TEST(RsvpHeadRange, LspIdsVaryFastestThenAddresses)
{
    Head range;
    range.SetHeadAddresses(Range("1.1.1.1", 2));
    // The first ID has to be set before the last, because SetFirstLspId moves the last to keep the
    // count. In the other order the default first ID 1 with last 11 makes a count of 11, and
    // setting the first to 10 would then push the last to 20.
    range.SetFirstLspId(10);
    range.SetLastLspId(11);
    range.SetReoptLspIdBase(30000);
    ASSERT_EQ(range.GetLSPCount(), 4);
    const std::pair<const char*, uint16_t> expected[] = {{"1.1.1.1", 10}, {"1.1.1.1", 11}, {"1.1.1.2", 10},
                                                         {"1.1.1.2", 11}};
    for (int i = 0; i < 4; ++i) {
        EmProto_EIPAddress source;
        uint16_t id = 0;
        uint16_t reoptimised = 0;
        ASSERT_TRUE(range.GetSourceAddress(i, source));
        ASSERT_TRUE(range.GetLspId(i, id));
        ASSERT_TRUE(range.GetLspId(i, reoptimised, true));
        EXPECT_EQ(source, Ip(expected[i].first)) << i;
        EXPECT_EQ(id, expected[i].second) << i;
        EXPECT_EQ(reoptimised, 30000 + i % 2) << i;
        EXPECT_EQ(range.GetLspIdOffset(i), i % 2);
    }
    // A last LSP ID below the first leaves no LSPs.
    range.SetLastLspId(9);
    EXPECT_EQ(range.GetLSPCount(), 0);
    EXPECT_EQ(range.GetLspIdCount(), 0);
    // The offset is the index modulo the ID count, so a count of 0 needs an answer of its own
    // instead of a division by zero.
    EXPECT_EQ(range.GetLspIdOffset(3), 0);
}

TEST(RsvpHeadRange, LspIdSettersKeepTheCountAndStopAt0xFFFF)
{
    Head range;
    range.SetLspIdCount(10);
    EXPECT_EQ(range.GetLastLspId(), 10);
    // Ten IDs from 0xFFFE would end past 16 bits, so the last stops at 0xFFFF and two are left.
    range.SetFirstLspId(0xFFFE);
    EXPECT_EQ(range.GetFirstLspId(), 0xFFFE);
    EXPECT_EQ(range.GetLastLspId(), 0xFFFF);
    // The count kept is the shortened 2, not the 10 asked for earlier, so the last ID is 6.
    range.SetFirstLspId(5);
    EXPECT_EQ(range.GetLastLspId(), 6);
    range.SetLspIdCount(0);
    EXPECT_EQ(range.GetLastLspId(), 5);
}

TEST(RsvpHeadRange, ReoptimisationSettings)
{
    Head range;
    range.SetFirstLspId(5);
    range.SetLastLspId(20);
    // A base inside the LSP IDs 5 to 20 or above 16 bits is ignored and the earlier base stays.
    // The rows share one range and depend on their order: 10 leaves the default 30000, 21 is
    // taken, 70000 leaves 21, 4 is taken and 20 leaves 4.
    const std::pair<uint32_t, uint32_t> bases[] = {{10, 30000}, {21, 21}, {70000, 21}, {4, 4}, {20, 4}};
    for (const auto& [given, stored] : bases) {
        range.SetReoptLspIdBase(given);
        EXPECT_EQ(range.GetReoptLspIdBase(), stored) << given;
    }
    // Ignored while reoptimisation is off, so the two settings have to be made in the order shown
    // below.
    range.SetPeriodicReoptimisation(true);
    EXPECT_FALSE(range.GetPeriodicReoptimisation());
    range.SetReoptimisation(true);
    range.SetPeriodicReoptimisation(true);
    EXPECT_TRUE(range.GetPeriodicReoptimisation());
    range.SetReoptPeriod(0);
    EXPECT_EQ(range.GetReoptPeriod(), 180000u);
    range.SetReoptPeriod(60000);
    EXPECT_EQ(range.GetReoptPeriod(), 60000u);
}

TEST(RsvpHeadRange, SessionNamesAndAdspec)
{
    EXPECT_EQ(Head::MakeSessionName(Ip("1.1.1.1"), Ip("2.2.2.2"), 5, 7),
              "Orva-SrcIP=1.1.1.1-DestIP=2.2.2.2-TunnelID=5-LSPID=7");
    // The P2MP ID is written as an address, and the leaf address at the end keeps the names of the
    // leaves of one tunnel apart.
    EXPECT_EQ(Head::MakeP2MPSessionName(Ip("1.1.1.1"), Ip("0.0.0.1"), 5, 7, Ip("3.3.3.3")),
              "Orva-SrcIP=1.1.1.1-P2MP ID=0.0.0.1-TunnelID=5-LSPID=7-LeafIP=3.3.3.3");
    Head range;
    range.SetMaxPacketSize(9000);
    EXPECT_EQ(range.GetComposedMtu(), 9000u);
    range.SetAdspecMtu(1400);
    EXPECT_EQ(range.GetComposedMtu(), 1400u);
    range.SetBandwidthProtectionDesired(true);
    range.SetNodeProtectionDesired(true);
    range.SetLabelRecordingDesired(true);
    range.SetLocalProtectionDesired(false);
    // Node protection 0x10, bandwidth protection 0x08, SE style 0x04, which is on by default, and
    // label recording 0x02 add up to 0x1E; 0x01 for local protection is off.
    EXPECT_EQ(range.GetSessionAttributeFlags(), 0x1E);
    range.SetIncludeAll(0x01020304);
    // The bytes come out with the most significant first, whatever the byte order of the host.
    EXPECT_EQ(range.GetIncludeAllBytes().ToHexString(), "01 02 03 04");
}

TEST(RsvpHeadRange, ArchiveOfADefaultRange)
{
    const Head range;
    // Version 12 ends in the common block, so an older word can leave out groups ahead of it and
    // still close in the same way. The 180000 and the 30000 near the start are the reoptimisation
    // period and LSP ID base.
    const std::string expected = "12 " + kComponentPart + "0 0 " + "0 180000 " + "30000 0 " +
                                 Archived(range.GetHeadEndPoints()) + kEmptyMap + "0 0 " + "0 0 " +
                                 "0 0 0 7 7 3 0 0 0 " + kZeroFloat + "0 0 " + "0 " +
                                 DefaultCommonBlock(0, EmProto_EIPAddressRange());
    EXPECT_EQ(Archived(range), expected);
}

TEST(RsvpHeadRange, RoundTripRestoresTheArchivedFields)
{
    Head range;
    range.SetLocalId(3);
    range.SetHeadAddresses(Range("10.0.0.1", 4));
    range.SetSessionName("tunnel");
    range.SetAutoSessionName(false);
    range.SetTokenBucketRate(Float(1000));
    range.SetFrrBandwidth(Float(77));
    range.SetDetourPairs({ERSVPConfigPLRNodeIDPair(Ip("1.1.1.1"), Ip("2.2.2.2"))});
    range.SetPathObjects({ERSVP::ConfigCustomTLV(200, 1, {})});
    range.SetInterfaceIds({4, 5});
    range.SetOamOptionB(true);
    range.SetReoptimisation(true);
    // Stored because reoptimisation was switched on just before; the other way round it would be
    // ignored and the round trip would not cover it.
    range.SetPeriodicReoptimisation(true);
    range.SetEnabled(true);
    range.SetOamText("not archived");
    ERSVPConfigSourceToLeaf entry;
    entry.SetSendSero(true);
    ERSVPConfigLists::AddCopy(range.GetSourceToLeafs(), entry);
    const Head back = RoundTrip(range);
    EXPECT_EQ(Archived(back), Archived(range));
    EXPECT_EQ(back.GetOamText(), "");
    EXPECT_EQ(back.GetSourceToLeafs().GetByID(1)->GetParent(), &back);
}

TEST(RsvpHeadRange, OlderArchiveWords)
{
    const std::string common = DefaultCommonBlock(2, Range("10.0.0.1", 1));
    // Version 3: the custom objects, the fast reroute and detour block with
    // an integer bandwidth, the interfaces; no backup flags.
    Head v3;
    v3.SetOneToOneBackupDesired(true);
    const std::string pair = Archived(ERSVPConfigPLRNodeIDPair(Ip("3.3.3.3"), Ip("4.4.4.4")));
    // After the version come one custom object and an empty second list. In the next block 2 is
    // the hop limit, 12 the include-all mask and 100 the integer bandwidth, followed by the detour
    // switch, a count of one and its pair; then two interface IDs, 7 and 8.
    ReadBack(v3, "3 1 " + Archived(ERSVP::ConfigCustomTLV(9, 9, {})) + "0 " + "1 1 1 5 4 2 10 11 12 100 1 1 " + pair +
                     "2 7 8 " + common);
    EXPECT_EQ(v3.GetPathObjects().size(), 1u);
    EXPECT_TRUE(v3.GetSendFastReroute());
    EXPECT_EQ(v3.GetFrrHopLimit(), 2);
    EXPECT_EQ(v3.GetFrrIncludeAll(), 12u);
    EXPECT_EQ(v3.GetFrrBandwidth(), Float(100));
    EXPECT_TRUE(v3.GetSendDetour());
    ASSERT_EQ(v3.GetDetourPairs().size(), 1u);
    EXPECT_EQ(v3.GetInterfaceIds(), (std::vector<uint32_t>{7, 8}));
    EXPECT_TRUE(v3.GetOneToOneBackupDesired());
    EXPECT_EQ(v3.GetLocalId(), 2u);

    // The oldest word carries the common block only, and its rates are not
    // taken.
    std::string rated = Num(2) + Bytes(Range("10.0.0.1", 1)) + "1 1 " + Bytes(Float(5)) + Bytes(Float(6)) +
                        Bytes(Float(7)) + "0 0 0 " + kZeroFloat + "0 0 0 0 0 0 30000 3 0 1 0 7 7 1 0 1 0 0 0 0 ";
    Head oldest;
    // The block holds 5, 6 and 7 as rates, and the read must pass over them to stay in step with
    // the fields behind. With the next word, 590479361, the same block gives the token bucket rate
    // 5.
    ReadBack(oldest, "590479360 " + rated);
    EXPECT_EQ(oldest.GetTokenBucketRate(), EIEEFloat());
    EXPECT_EQ(oldest.GetPeakDataRate(), EIEEFloat());
    Head legacy1;
    ReadBack(legacy1, "590479361 " + rated);
    EXPECT_EQ(legacy1.GetTokenBucketRate(), Float(5));
    // 13 is one past the version being written, and 590479362 is one past the last long word
    // accepted above.
    for (const char* word : {"0 ", "13 ", "590479362 "}) {
        Head r;
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(r, word); }), "ERSVPConfigSenderRange::SerializeIn") << word;
    }
}

TEST(RsvpHeadRange, FieldEdits)
{
    struct Case {
        uint32_t field;
        std::string value;
        std::function<bool(const Head&)> check;
    };
    float raw = 2.5f;
    // Field 52 takes the bytes of a host float as they lie in memory, unlike field 26, which reads
    // an archived one.
    std::string rawBytes(reinterpret_cast<const char*>(&raw), sizeof raw);
    const std::string pairs = "1 " + Archived(ERSVPConfigPLRNodeIDPair(Ip("1.1.1.1"), Ip("2.2.2.2")));
    const std::string tlvs = "1 " + Archived(ERSVP::ConfigCustomTLV(5, 6, {}));
    // Several fields reach the same setting: 2 and 4 the first LSP ID, 3 and 5 the last, and 26,
    // 27 and 52 the path bandwidth estimate as an archived float, a signed integer and raw bytes.
    // Field 6 is a count, so 4 from first ID 1 gives last ID 4. The setters' rules apply as well:
    // 56 ignores 70000, 57 is refused while reoptimisation is off and 58 ignores 0. The ID lists
    // of 36 and 37 begin with their length.
    const Case cases[] = {
        {1, Bytes(Range("10.0.0.1", 3)),
         [](const Head& r) { return r.GetHeadEndPoints().GetByID(1)->GetCount() == 3; }},
        {2, "5 ", [](const Head& r) { return r.GetFirstLspId() == 5 && r.GetLastLspId() == 5; }},
        {4, "65535 ", [](const Head& r) { return r.GetFirstLspId() == 65535; }},
        {3, "9 ", [](const Head& r) { return r.GetLastLspId() == 9; }},
        {5, "9 ", [](const Head& r) { return r.GetLastLspId() == 9; }},
        {6, "4 ", [](const Head& r) { return r.GetLastLspId() == 4; }},
        {7, "0 ", [](const Head& r) { return !r.GetAutoSessionName(); }},
        {8, Bytes(std::string("lsp")), [](const Head& r) { return r.GetSessionName() == "lsp"; }},
        {9, "3 ", [](const Head& r) { return r.GetHoldingPriority() == 3; }},
        {10, "2 ", [](const Head& r) { return r.GetSetupPriority() == 2; }},
        {13, "0 ", [](const Head& r) { return !r.GetSeStyleDesired(); }},
        {16, "1 ", [](const Head& r) { return r.GetUseResourceAffinities(); }},
        {17, "15 ", [](const Head& r) { return r.GetExcludeAny() == 15; }},
        {20, Bytes(Float(10)), [](const Head& r) { return r.GetTokenBucketRate() == Float(10); }},
        {26, Bytes(Float(11)), [](const Head& r) { return r.GetPathBandwidthEstimate() == Float(11); }},
        {27, "-5 ", [](const Head& r) { return r.GetPathBandwidthEstimate() == Float(-5); }},
        {52, rawBytes, [](const Head& r) { return r.GetPathBandwidthEstimate().ToFloat() == 2.5f; }},
        {29, "1400 ", [](const Head& r) { return r.GetAdspecMtu() == 1400; }},
        {33, "8 ", [](const Head& r) { return r.GetAdspecDsum() == 8; }},
        {34, "1000 ", [](const Head& r) { return r.GetRefreshInterval() == 1000; }},
        {35, "5 ", [](const Head& r) { return r.GetTimeoutMultiplier() == 5; }},
        {36, "2 4 5 ", [](const Head& r) { return r.GetInterfaceIds() == std::vector<uint32_t>{4, 5}; }},
        {37, "1 6 ", [](const Head& r) { return r.GetInterfaceIds() == std::vector<uint32_t>{6}; }},
        {38, "1 ", [](const Head& r) { return r.GetSendFastReroute(); }},
        {41, "9 ", [](const Head& r) { return r.GetFrrHopLimit() == 9; }},
        {43, "1 ", [](const Head& r) { return r.GetFacilityBackupDesired(); }},
        {47, Bytes(Float(3)), [](const Head& r) { return r.GetFrrBandwidth() == Float(3); }},
        {48, "1 ", [](const Head& r) { return r.GetSendDetour(); }},
        {49, pairs, [](const Head& r) { return r.GetDetourPairs().size() == 1; }},
        {50, tlvs, [](const Head& r) { return r.GetPathObjects().size() == 1; }},
        {51, tlvs, [](const Head& r) { return r.GetPathTearObjects().size() == 1; }},
        {55, "1 ", [](const Head& r) { return r.GetReoptimisation(); }},
        {56, "70000 ", [](const Head& r) { return r.GetReoptLspIdBase() == 30000; }},
        {57, "1 ", [](const Head& r) { return !r.GetPeriodicReoptimisation(); }},
        {58, "0 ", [](const Head& r) { return r.GetReoptPeriod() == 180000; }},
        {59, "1 ", [](const Head& r) { return r.GetOamOptionA(); }},
        {60, "1 ", [](const Head& r) { return r.GetOamOptionB(); }},
    };
    for (const Case& c : cases) {
        Head a;
        Head b;
        // New ranges for every row matter, as some results depend on the state: field 57 would be
        // taken if the edit of 55 above it had gone to the same range.
        EXPECT_TRUE(EditAll(std::vector<Head*>{&a, &b}, c.field, c.value)) << c.field;
        EXPECT_TRUE(c.check(a) && c.check(b)) << c.field;
    }
    // The kinds of the child lists, and fields past the last, read nothing.
    for (uint32_t field : {0u, 53u, 54u, 61u}) {
        Head r;
        // 53 and 54 are list kinds and not editable fields, so the two characters of the text stay
        // unread.
        EXPECT_EQ(EditLeaves(r, field, "1 "), 2u) << field;
        EXPECT_FALSE(Edit(r, field, "1 ")) << field;
    }
    EXPECT_FALSE(EditAll<Head>({}, 9, "3 "));
}
