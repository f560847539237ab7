/*
 * Checks how the records of a link-state answer turn into table rows and cell texts. A test builds
 * records with the Ls helpers, joins them, and passes them with a record count through One, which
 * decodes them into a single Answer; Table then picks a table from it by name. Node and link
 * records share "LinkStateLearnedInfo" until an SRv6 TLV moves the row to an SRv6 table, while
 * prefixes, SIDs and peer links have tables of their own. Much of the checking concerns the walk
 * over records and TLVs, since one wrong step would misread whatever follows. The tests share only
 * constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "bgpLearnedLinkStateRecords.h"
#include "bgpLearnedTestSupport.h"
#include "ov_frame.h"

using namespace bgplearned_test;

namespace linkstate_test {

// The not-available cell as the recorder shows a special value.
const std::string kNa = "removePacket[ NA ]";

// The order matters: the first test pairs these names with column counts by index.
const char* const kTables[] = {"LinkStateLearnedInfo", "linkStateIPv4LearnedInfo", "linkStateIPv6LearnedInfo",
                               "LSEPELearnedInfo",     "linkStateEndSidTable",     "srv6NodeLearnedInfo",
                               "srv6LinkLearnedInfo"};

// The count is written into the answer as given and need not match the records, which lets tests
// announce more than they supply. If decoding does not yield exactly one answer, the failure is
// recorded here, and a default Answer replaces an index into an empty vector.
Answer One(uint32_t count, const Bytes& records)
{
    const auto answers = Decode(LsAnswer(count, records));
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? Answer{} : answers[0];
}

// The reference points into the Answer, so the Answer must outlive it; tests that decode a
// temporary copy the table instead. A missing table gives a static empty one, which stays valid
// after the return.
const TableCells& Table(const Answer& a, const char* name)
{
    static const TableCells none;
    const auto it = a.tables.find(name);
    return it == a.tables.end() ? none : it->second;
}

Bytes Float(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return {static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits)};
}

// An IS-IS node with TLVs, its row of "LinkStateLearnedInfo".
Answer IsisNode(const std::vector<LsTlv>& tlvs) { return One(1, LsNode(2, {0, 0, 0, 0, 0, 1}, tlvs)); }


// An answer without records still has to deliver its tables with all their columns, and it is the
// one marked as last.
TEST(BgpLearnedLinkState, NoRecordHandsOverSevenEmptyTablesAsTheLastPart)
{
    const Answer a = One(0, {});
    EXPECT_EQ(a.kind, 110);
    EXPECT_EQ(a.firstWord, 4);
    EXPECT_EQ(a.protocol, 5);
    EXPECT_EQ(a.ids, (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(a.last, 1);
    ASSERT_EQ(a.tables.size(), 7u);
    // The column counts are fixed per table, so adding or dropping a column in a table's
    // definition has to be matched here.
    const std::pair<const char*, std::size_t> columns[] = {
        {kTables[0], 35}, {kTables[1], 18}, {kTables[2], 19}, {kTables[3], 13},
        {kTables[4], 9},  {kTables[5], 13}, {kTables[6], 20},
    };
    for (const auto& [name, n] : columns) {
        EXPECT_EQ(Table(a, name).columns.size(), n) << name;
        EXPECT_TRUE(Table(a, name).rows.empty()) << name;
    }
}

// Address family 16388 with subsequent family 71 is BGP-LS. The same pair with the labels flag
// must select another builder, since the link-state one would read the label records as routes.
// Only the selection is checked; nothing is decoded.
TEST(BgpLearnedLinkState, LabelResponsesAreNotRoutes)
{
    EXPECT_EQ(EBGPLearnedInfo::Select(16388, 71, 0, 1)->builder, &EBGPLearnedInfo::HandleCPFLearnedInfoLinkState);
    EXPECT_NE(EBGPLearnedInfo::Select(16388, 71, OV_BGP_LI_FLAG_LABELS, 1)->builder,
              &EBGPLearnedInfo::HandleCPFLearnedInfoLinkState);
}

TEST(BgpLearnedLinkState, RecordsFollowEachOtherByTheirHeadsAndTlvsAndAnUnknownKindEndsTheWalk)
{
    LsDescriptors d;
    // A value above 32 bits shows that the whole 64-bit instance is read: its low half alone would
    // print 0.
    d.instance = 1ull << 32;
    d.asNumber = 65001;
    const Bytes node = LsNode(3, {192, 0, 2, 1}, {}, d);
    // The two size checks pin the layouts the helpers produce. The next record starts right behind
    // these bytes, so a helper that changed size would otherwise look like a fault of the walk.
    ASSERT_EQ(node.size(), 124u);
    const Bytes peer = LsPeerLink(0, 1, 2, 3, 4, false, {10, 0, 0, 1}, {10, 0, 0, 2}, false, 0, 0, "0123456789");
    ASSERT_EQ(peer.size(), 98u);
    Bytes stop = LsNode(3, {192, 0, 2, 9});
    // The first byte of a record is its kind, and 5 is one the walk does not know. It cannot tell
    // such a record's length, so it stops there.
    stop[0] = 5;
    const Answer a = One(4, Concat({node, peer, stop, node}));
    EXPECT_EQ(a.last, 0);
    const TableCells& t = Table(a, "LinkStateLearnedInfo");
    // Only the first node counts. The second one stands behind the unknown record and is never
    // reached, although the answer announces four records.
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "linkStateInstanceId"), "4294967296");
    EXPECT_EQ(t.At(0, "linkStateIdgRouterId"), "192.0.2.1");
    // The record's protocol 3 appears as 2, because this table maps protocol numbers.
    EXPECT_EQ(t.At(0, "linkStateProtocolId"), "2");
    EXPECT_EQ(t.At(0, "linkStateBgpLsIdASNumber"), "65001");
    EXPECT_EQ(t.At(0, "linkStateBgpLsId"), kNa);
    // Without a name TLV the cell still carries its prefix and is not marked as not available.
    EXPECT_EQ(t.At(0, "linkStateNodeName"), "Node: ");
    EXPECT_EQ(Table(a, "LSEPELearnedInfo").rows.size(), 1u);
}

TEST(BgpLearnedLinkState, ARecordThatDoesNotFitEndsTheAnswerWithTheRowsBeforeIt)
{
    const Bytes node = LsNode(3, {192, 0, 2, 1});
    Bytes cut = LsNode(3, {192, 0, 2, 2}, {{1026, {'a', 'b', 'c'}}});
    // The name TLV now claims one byte more than the answer holds, so the whole second record is
    // dropped rather than shown with a partial name.
    cut.pop_back();
    const Answer a = One(3, Concat({node, cut}));
    EXPECT_EQ(Table(a, "LinkStateLearnedInfo").rows.size(), 1u);
    // This node has no TLVs, so the missing byte belongs to the record itself and not even one row
    // may appear.
    const Answer head = One(1, Bytes(node.begin(), node.end() - 1));
    EXPECT_TRUE(Table(head, "LinkStateLearnedInfo").rows.empty());
}

TEST(BgpLearnedLinkState, RouterIdTextsByProtocolAndLength)
{
    struct Case {
        uint8_t kind;  // 1 node, 2 link
        uint8_t protocol;
        Bytes id;
        const char* text;
    };
    // Protocol 3 prints four bytes as an address and eight as two addresses joined by a colon.
    // Protocols 1 and 2 print hex bytes without leading zeros. Protocol 6 appends a fifth byte in
    // hex, so 171 becomes AB. For protocol 4 the kind decides: the same four bytes are dotted hex
    // for a node and dotted decimal for a link.
    const Case cases[] = {
        {1, 3, {192, 0, 2, 1}, "192.0.2.1"},
        {1, 2, {0, 0, 0, 0, 0, 1}, "0:0:0:0:0:1"},
        {1, 1, {0x19, 0x20, 0xAB}, "19:20:AB"},
        {1, 3, {10, 0, 0, 1, 10, 0, 0, 2}, "10.0.0.1:10.0.0.2"},
        {1, 6, {1, 2, 3, 4, 171}, "1.2.3.4AB"},
        {1, 4, {10, 11, 12, 13}, "A.B.C.D"},
        {2, 4, {10, 11, 12, 13}, "10.11.12.13"},
        {1, 2, {}, ""},
    };
    for (const Case& c : cases) {
        Bytes record;
        if (c.kind == 1) {
            record = LsNode(c.protocol, c.id);
        } else {
            LsLinkHead h;
            h.protocol = c.protocol;
            h.localId = c.id;
            record = LsLink(h);
        }
        const Answer a = One(1, record);
        EXPECT_EQ(Table(a, "LinkStateLearnedInfo").At(0, "linkStateIdgRouterId"), c.text) << c.text;
    }
    const Answer none = One(1, LsNode(3, {}, {}, {}, 255));
    EXPECT_EQ(Table(none, "LinkStateLearnedInfo").At(0, "linkStateIdgRouterId"), "");
}

TEST(BgpLearnedLinkState, ProtocolIdentifiersMapForNodeTablesAndStayForPrefixTables)
{
    // Indexed by the record's protocol, with slot 0 as filler because the loop starts at 1.
    // Protocols 1, 4 and 5 all map to 0, so the node table's cell cannot be turned back into the
    // record's number, while the prefix table keeps it.
    const uint8_t mapped[8] = {0, 0, 1, 2, 0, 0, 3, 7};
    for (uint8_t p = 1; p <= 7; ++p) {
        const Answer a = One(2, Concat({LsNode(p, {1, 2, 3, 4}), LsPrefix(false, p, {1, 2, 3, 4}, 8, {10})}));
        EXPECT_EQ(Table(a, "LinkStateLearnedInfo").At(0, "linkStateProtocolId"), std::to_string(mapped[p]));
        EXPECT_EQ(Table(a, "linkStateIPv4LearnedInfo").At(0, "linkStateProtocolId"), std::to_string(p));
    }
}

TEST(BgpLearnedLinkState, NodeAttributes)
{
    const Answer a = IsisNode({
        {1026, {'c', 'o', 'r', 'e', '-', '1'}},
        {263, {0, 0, 2, 0}},  // the daemon's order
        {1027, {0x49, 0x00, 0x01}},
        {1034, Concat({{0xC0, 0}, LsSrRange(8000, 16000), LsSrRange(8000, 24000), LsSrRange(8000, 16000)})},
        {1035, {0, 1}},
        {1036, Concat({{0, 0}, LsSrRange(1000, 15000, 4)})},
        {1037, {5}},
    });
    const TableCells& t = Table(a, "LinkStateLearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "linkStateNodeName"), "Node: core-1");
    // The value holds 16-bit numbers with the low byte first: 0, 0 is topology 0 and 2, 0 is
    // topology 2. Read the other way round, the second would be 512.
    EXPECT_EQ(t.At(0, "linkStateNodeTopologyIds"), "0, 2 ");
    EXPECT_EQ(t.At(0, "linkStateISISAreaId"), "0x490001");
    // Both capability cells come from the first byte of TLV 1034: 0xC0 sets its two top bits, one
    // for each address family.
    EXPECT_EQ(t.At(0, "linkStateSRIPv4Capability"), "1");
    EXPECT_EQ(t.At(0, "linkStateSRIPv6Capability"), "1");
    // Three ranges go in and two come out, since the third repeats the first. The end is
    // inclusive: 16000 + 8000 - 1 = 23999.
    EXPECT_EQ(t.At(0, "linkStateSRGB"), "16000-23999, 24000-31999");
    // With several ranges, the SID cell takes the start of the first one.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), "16000");
    EXPECT_EQ(t.At(0, "linkStateSRLabelOrSidType"), "1");
    EXPECT_EQ(t.At(0, "linkStateSRAlgorithmList"), "0 (SPF), 1 (Unknown) ");
    EXPECT_EQ(t.At(0, "linkStateSRLB"), "15000-15999");
    EXPECT_EQ(t.At(0, "linkStateSRLBSIDOrLabel"), "15000");
    // The local block was built with a width argument of 4 and shows kind 0, while the global
    // block used the helper's default and shows kind 1 above.
    EXPECT_EQ(t.At(0, "linkStateSRLBLabelOrSidType"), "0");
    EXPECT_EQ(t.At(0, "linkStateSRMSPreference"), "5");
    // A node has no remote end, so the link columns of the shared table stay not available.
    EXPECT_EQ(t.At(0, "linkStatePeerIGPRouterID"), kNa);
    EXPECT_EQ(t.At(0, "linkStateMTID"), kNa);

    // The table is copied because the Answer that IsisNode returns is gone at the end of this
    // statement.
    const TableCells bare = Table(IsisNode({}), "LinkStateLearnedInfo");
    EXPECT_EQ(bare.At(0, "linkStateSRGB"), kNa);
    // Without TLVs the columns differ in their defaults: capability flags and SID kind read "0",
    // while label blocks read as not available.
    EXPECT_EQ(bare.At(0, "linkStateSRIPv4Capability"), "0");
    EXPECT_EQ(bare.At(0, "linkStateSRLabelOrSidType"), "0");
    EXPECT_EQ(bare.At(0, "linkStateSRLB"), kNa);
}

TEST(BgpLearnedLinkState, SidLabelOfTheIgpCapability)
{
    // Four bytes, the fourth a count of bytes to skip, then one-byte
    // sub-TLVs: type 2 stepped over, type 1 a 3-byte label.
    const Answer a = IsisNode({{1033, {0, 0, 0, 2, 9, 9, 2, 1, 7, 1, 3, 0x00, 0x3E, 0x80}}});
    const TableCells& t = Table(a, "LinkStateLearnedInfo");
    // The walk skips 9, 9 as the count of 2 tells it, steps over sub-TLV 2 with its single byte 7,
    // and reads sub-TLV 1: 0x003E80 is 16000.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), "16000");
    EXPECT_EQ(t.At(0, "linkStateSRLabelOrSidType"), "1");
    // This TLV supplies a label but no range, so the block column must not be filled from it.
    EXPECT_EQ(t.At(0, "linkStateSRGB"), kNa);
}

TEST(BgpLearnedLinkState, SrCapabilitiesNodeGoesToTheSrv6TableWithItsMsd)
{
    const Answer a = IsisNode({{1038, {0x40, 0}}, {266, {1, 10, 2, 8}}, {1026, {'x'}}});
    // The row moves and is not duplicated: TLV 1038 takes the node out of the general table
    // altogether.
    EXPECT_TRUE(Table(a, "LinkStateLearnedInfo").rows.empty());
    const TableCells& t = Table(a, "srv6NodeLearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    // TLV 266 holds pairs of type and value, here 1, 10 and 2, 8. Only the values are shown.
    EXPECT_EQ(t.At(0, "linkStateSRv6NodeMsd"), "Msd 10,8");
    // The 0x40 bit of the first flag byte of TLV 1038 sets this cell.
    EXPECT_EQ(t.At(0, "linkStateSRv6OAMCapability"), "1");
    EXPECT_EQ(t.At(0, "linkStateTopologyIds"), kNa);
}

TEST(BgpLearnedLinkState, LinkAttributes)
{
    LsLinkHead h;
    h.local4 = {10, 1, 1, 1};
    h.topology = 2;
    const Answer a = One(1, LsLink(h, {
                                          {1098, {'t', 'o', '-', 'p', 'e', '2'}},
                                          {1089, Float(100.75f)},
                                          {1090, Float(0.5f)},
                                          {1095, {0x01, 0x00}},
                                          {1088, {0, 0, 0, 9}},
                                          {1092, {0, 0, 0, 20}},
                                          {1093, {0x0A}},
                                          {1096, {0, 0, 0, 1, 0, 0, 0, 2}},
                                          {1099, {0x00, 0, 0, 0, 0, 0, 0, 100}},
                                      }));
    const TableCells& t = Table(a, "LinkStateLearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "linkStateNodeName"), "Link: to-pe2");
    // Bandwidths lose their fraction instead of being rounded: 100.75 shows as 100, and 0.5 below
    // shows as 0.
    EXPECT_EQ(t.At(0, "linkStateTEMaximumBandwidth"), "100");
    EXPECT_EQ(t.At(0, "linkStateTEReservableBandwidth"), "0");
    // The metric is only two bytes long here and is read with the high byte first: 0x01, 0x00 is
    // 256.
    EXPECT_EQ(t.At(0, "linkStateMetric"), "256");
    EXPECT_EQ(t.At(0, "linkStateColour"), "9");
    EXPECT_EQ(t.At(0, "linkStateTEMetric"), "20");
    EXPECT_EQ(t.At(0, "linkStateLinkProtection"), "0x0A");
    EXPECT_EQ(t.At(0, "linkStateSRLG"), "1, 2");
    // With no flag set, the four bytes after the flags, weight and reserved bytes are an index,
    // hence 100 and kind 0.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), "100");
    EXPECT_EQ(t.At(0, "linkStateSRLabelOrSidType"), "0");
    EXPECT_EQ(t.At(0, "linkStatePeerIGPRouterID"), "10.0.0.2");
    EXPECT_EQ(t.At(0, "linkStateMTID"), "2");
    EXPECT_EQ(t.At(0, "linkStateLocalIPv4Address"), "10.1.1.1");
    // Only the local address was set above. The missing peer address shows as zeros, not as not
    // available.
    EXPECT_EQ(t.At(0, "linkStatePeerIPv4Address"), "0.0.0.0");
    EXPECT_EQ(t.At(0, "linkStateSRLGId"), kNa);
}

TEST(BgpLearnedLinkState, AdjacencySidValueFlagByProtocol)
{
    struct Case {
        uint8_t protocol;
        uint16_t code;
        Bytes value;
        const char* sid;
        const char* kind;
    };
    // The bit that marks the SID as a label is 0x40 for protocol 3 and 0x20 for protocols 1 and 2,
    // so 0x40 under protocol 2 leaves an index of 100. Code 1100 puts a neighbour's ID before the
    // SID, four bytes long for protocol 3 and six for protocol 1; skipping the wrong length would
    // give another label.
    const Case cases[] = {
        {3, 1099, {0x40, 0, 0, 0, 0x00, 0x3E, 0x80}, "16000", "1"},
        {2, 1099, {0x20, 0, 0, 0, 0x00, 0x3E, 0x80}, "16000", "1"},
        {2, 1099, {0x40, 0, 0, 0, 0, 0, 0, 100}, "100", "0"},
        {3, 1100, {0x40, 0, 0, 0, 9, 9, 9, 9, 0x00, 0x3E, 0x80}, "16000", "1"},
        {1, 1100, {0x20, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0x00, 0x3E, 0x80}, "16000", "1"},
    };
    for (const Case& c : cases) {
        LsLinkHead h;
        h.protocol = c.protocol;
        // The table is copied since the Answer lives only until the end of this statement.
        const TableCells t = Table(One(1, LsLink(h, {{c.code, c.value}})), "LinkStateLearnedInfo");
        EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), c.sid) << c.code;
        EXPECT_EQ(t.At(0, "linkStateSRLabelOrSidType"), c.kind) << c.code;
    }
}

TEST(BgpLearnedLinkState, EndXSidsAreListedOncePerRecord)
{
    LsLinkHead h;
    h.protocol = 2;
    h.local6 = Doc6(1);
    h.peer6 = Doc6(2);
    const Answer a = One(1, LsLink(h, {
                                          {1106, LsEndX(6, 0, Doc6(0x10))},
                                          {1106, LsEndX(7, 1, Doc6(0x10))},
                                          {1106, LsEndX(300, 1, Doc6(0x11))},
                                      }));
    // An End.X SID moves the link to the SRv6 link table, so the general table stays empty.
    EXPECT_TRUE(Table(a, "LinkStateLearnedInfo").rows.empty());
    const TableCells& t = Table(a, "srv6LinkLearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    // The second TLV repeats the address of the first, so it is dropped as a whole: its behaviour
    // 7 is missing from the functions below as well.
    EXPECT_EQ(t.At(0, "srv6AdjSid"), "2001:db8::10,2001:db8::11");
    EXPECT_EQ(t.At(0, "linkStateSRAlgorithmList"), "0 (SPF), 1 (Unknown)");
    EXPECT_EQ(t.At(0, "adjFunction"), "6 (End.X with PSP),300 (Unknown)");
    EXPECT_EQ(t.At(0, "linkStateSRv6LinkMsd"), kNa);
    EXPECT_EQ(t.At(0, "linkStateIdgRouterId"), "A:0:0:1");

    // The MSD TLV alone is enough to move the link to the SRv6 table, where the SID column is then
    // not available.
    const TableCells msd = Table(One(1, LsLink(h, {{267, {1, 10}}})), "srv6LinkLearnedInfo");
    ASSERT_EQ(msd.rows.size(), 1u);
    EXPECT_EQ(msd.At(0, "linkStateSRv6LinkMsd"), "Msd 10");
    EXPECT_EQ(msd.At(0, "srv6AdjSid"), kNa);
}

TEST(BgpLearnedLinkState, EveryTlvMovesTheWalkByItsLength)
{
    // An End.X SID with a sub-TLV (RFC 9514 section 8: SID structure)
    // and an IGP metric of an unexpected length, each followed by a TLV
    // that must still be read.
    LsLinkHead h;
    // The sub-TLV adds eight bytes to the SID's value. A walk that advanced by a fixed End.X size
    // would land inside it and miss the TE metric that follows.
    const Bytes endXWithSub = Concat({LsEndX(5, 0, Doc6(0x20)), {0x04, 0x04, 0, 4, 32, 16, 16, 0}});
    const Answer a = One(2, Concat({
                                LsLink(h, {{1106, endXWithSub}, {1092, {0, 0, 0, 7}}}),
                                LsLink(h, {{1095, {1, 2, 3, 4, 5}}, {1088, {0, 0, 0, 3}}}),
                            }));
    const TableCells& srv6 = Table(a, "srv6LinkLearnedInfo");
    ASSERT_EQ(srv6.rows.size(), 1u);
    EXPECT_EQ(srv6.At(0, "srv6AdjSid"), "2001:db8::20");
    EXPECT_EQ(srv6.At(0, "linkStateTEMetric"), "7");
    const TableCells& plain = Table(a, "LinkStateLearnedInfo");
    ASSERT_EQ(plain.rows.size(), 1u);
    // A metric of five bytes is not interpreted and leaves 0, yet the colour behind it is still
    // found because the walk advances by the stated length.
    EXPECT_EQ(plain.At(0, "linkStateMetric"), "0");
    EXPECT_EQ(plain.At(0, "linkStateColour"), "3");
}

TEST(BgpLearnedLinkState, PeerLinks)
{
    const Answer a = One(2, Concat({
                                LsPeerLink(5, 0x01020304, 65001, 0x05060708, 65002, true, Doc6(1), Doc6(2), true,
                                           11, 12, ""),
                                LsPeerLink(0, 1, 2, 3, 4, false, {10, 0, 0, 1}, {10, 0, 0, 2}, false, 11, 12,
                                           "PeerNode SID 100"),
                            }));
    const TableCells& t = Table(a, "LSEPELearnedInfo");
    ASSERT_EQ(t.rows.size(), 2u);
    // The helper is given no protocol, and the row shows 7.
    EXPECT_EQ(t.At(0, "linkStateProtocolId"), "7");
    EXPECT_EQ(t.At(0, "linkStateInstanceId"), "5");
    EXPECT_EQ(t.At(0, "linkStateIdRouterId"), "1.2.3.4");
    EXPECT_EQ(t.At(0, "linkStateASNumber"), "65001");
    EXPECT_EQ(t.At(0, "linkStateRemoteASNumber"), "65002");
    // This table marks an absent value with a plain "NA", not with the special value that kNa
    // stands for.
    EXPECT_EQ(t.At(0, "linkStateLocalIPv4Address"), "NA");
    EXPECT_EQ(t.At(0, "linkStateRemoteIPv4Address"), "NA");
    EXPECT_EQ(t.At(0, "linkStateLocalIPv6Address"), "2001:db8::1");
    EXPECT_EQ(t.At(0, "linkStateRemoteIPv6Address"), "2001:db8::2");
    EXPECT_EQ(t.At(0, "linkStateLocalLinkId"), "11");
    // An empty attribute text is shown as NA and not as an empty cell.
    EXPECT_EQ(t.At(0, "linkStateEPESidAttrs"), "NA");
    EXPECT_EQ(t.At(1, "linkStateLocalIPv4Address"), "10.0.0.1");
    EXPECT_EQ(t.At(1, "linkStateLocalIPv6Address"), "NA");
    // The second record also carries link IDs 11 and 12, but its flag before them is false, so the
    // cell shows 0.
    EXPECT_EQ(t.At(1, "linkStateLocalLinkId"), "0");
    EXPECT_EQ(t.At(1, "linkStateEPESidAttrs"), "PeerNode SID 100");
}

TEST(BgpLearnedLinkState, Ipv4PrefixAttributes)
{
    Bytes range = {0, 0, 0, 50};  // flags, reserved, range size 50
    // The range TLV nests a prefix SID. Its type 0x0486 is 1158 with the high byte first, while
    // its length of 7 has the low byte first. The label 0x003E81 is 16001, one more than in the
    // separate SID TLV, so the two can be told apart.
    range = Concat({range, {0x04, 0x86, 0x07, 0x00}, {0x08, 0, 0, 0, 0x00, 0x3E, 0x81}});
    const Answer a = One(1, LsPrefix(false, 3, {192, 0, 2, 1}, 24, {10, 1, 2},
                                     {
                                         {1152, {0xA0}},
                                         {1153, {0, 0, 0, 10, 0, 0, 0, 20}},
                                         {1154, {0, 0, 0, 1, 0, 0, 0, 0}},
                                         {1155, {0, 0, 0, 30}},
                                         {1158, {0x08, 0, 0, 0, 0x00, 0x3E, 0x80}},
                                         {1159, range},
                                         {1162, {0x80, 1, 0, 0, 0, 0, 0, 99}},
                                         {1170, {0x40}},
                                         {1171, {192, 0, 2, 7}},
                                     },
                                     7, 4));
    const TableCells& t = Table(a, "linkStateIPv4LearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    // The record carries only the three bytes that 24 bits need, and the rest of the address is
    // filled with zeros.
    EXPECT_EQ(t.At(0, "linkStateIPv4Prefix"), "10.1.2.0");
    EXPECT_EQ(t.At(0, "linkStatePrefixLength"), "24");
    // A route type without a name shows its number, with a leading blank that belongs to the cell.
    EXPECT_EQ(t.At(0, "linkStateOSPFRouteType"), " 7 (Unknown)");
    // A number in a text column: shown as no text, but not NA.
    EXPECT_NE(t.At(0, "linkStateMTID"), kNa);
    // 0xA0 sets bits 0x80 and 0x20, which give "Up" and "LA". Each name brings its own separator,
    // so one remains at the end; the tag lists below end in the same way.
    EXPECT_EQ(t.At(0, "linkStateIGPFlags"), "Up|LA|");
    EXPECT_EQ(t.At(0, "linkStateRouteTag"), "10, 20, ");
    // Extended tags are eight bytes long: a 1 in the upper half is 2 to the power of 32.
    EXPECT_EQ(t.At(0, "linkStateIdgExtendedTag"), "4294967296, ");
    // The locator TLV carries a metric of 99, but for an IPv4 prefix the cell keeps the 30 of the
    // prefix metric TLV.
    EXPECT_EQ(t.At(0, "linkStatePrefixMetric"), "30");
    // Both SID TLVs are present, and the one nested in the range TLV, which comes later, supplies
    // the cell.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), "16001");
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingPrefixRangeSize"), "50");
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSrcRouterId"), "192.0.2.7");
    EXPECT_EQ(t.At(0, "linkStateExtIGPFlags"), "40");
    EXPECT_EQ(t.At(0, "linkStateAreaId"), kNa);
}

TEST(BgpLearnedLinkState, PrefixSidLabelOrIndexAndDefaults)
{
    const Answer a = One(3, Concat({
                                LsPrefix(false, 1, {1}, 32, {10, 0, 0, 1}, {{1158, {0x08, 0, 0, 0, 0x00, 0x3E, 0x80}}}),
                                LsPrefix(false, 1, {1}, 32, {10, 0, 0, 2}, {{1158, {0x00, 0, 0, 0, 0, 0, 0, 0x64}}}),
                                LsPrefix(false, 1, {1}, 32, {10, 0, 0, 3}, {{1170, {0}}}, 1),
                            }));
    const TableCells& t = Table(a, "linkStateIPv4LearnedInfo");
    ASSERT_EQ(t.rows.size(), 3u);
    // Flag 0x08 with three bytes is a label, 0x003E80 or 16000. The next record has no flag and
    // four bytes, so 0x64 is read as the index 100.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), "16000");
    EXPECT_EQ(t.At(1, "linkStateSegmentRoutingSIDOrLabel"), "100");
    EXPECT_EQ(t.At(2, "linkStateSegmentRoutingSIDOrLabel"), kNa);
    // A flags TLV whose value is zero leaves the cell as not available.
    EXPECT_EQ(t.At(2, "linkStateExtIGPFlags"), kNa);
    EXPECT_EQ(t.At(2, "linkStateOSPFRouteType"), "Intra-Area");
    // A missing route type is the plain text "NA", unlike the neighbouring columns, which use the
    // special value.
    EXPECT_EQ(t.At(0, "linkStateOSPFRouteType"), "NA");
    EXPECT_EQ(t.At(0, "linkStateMTID"), kNa);
    EXPECT_EQ(t.At(0, "linkStateIGPFlags"), kNa);
}

TEST(BgpLearnedLinkState, Ipv6PrefixWithLocator)
{
    const Answer a = One(1, LsPrefix(true, 2, {0, 0, 0, 0, 0, 1}, 32, {0x20, 0x01, 0x0D, 0xB8},
                                     {{1162, {0x80, 128, 0, 0, 0, 0, 0, 10}}, {1159, {0, 0, 0, 5}}}, 255, 2));
    const TableCells& t = Table(a, "linkStateIPv6LearnedInfo");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "linkStateIPv6Prefix"), "2001:db8::");
    // The locator TLV's first byte gives this bit through 0x80, its second byte the algorithm 128,
    // and its last four bytes the metric 10, as no other TLV supplies one.
    EXPECT_EQ(t.At(0, "linkStateDBit"), "1");
    EXPECT_EQ(t.At(0, "linkStateSRAlgorithm"), "128");
    EXPECT_EQ(t.At(0, "linkStatePrefixMetric"), "10");
    EXPECT_EQ(t.At(0, "linkStateMTID"), "2");
    // This range TLV ends after its size of 5 and nests no SID, so there is none to show.
    EXPECT_EQ(t.At(0, "linkStateSegmentRoutingSIDOrLabel"), kNa);
    EXPECT_EQ(t.At(0, "linkStateIdgRouterId"), "0:0:0:0:0:1");
}

TEST(BgpLearnedLinkState, Srv6SidRecords)
{
    const Answer a = One(2, Concat({
                                LsSid(2, {1, 2, 3, 4, 5, 6}, Doc6(0x40)),
                                LsSid(2, {1, 2, 3, 4, 5, 6}, Doc6(0x41), {{1250, {5, 0, 0, 128}}}, 3),
                            }));
    const TableCells& t = Table(a, "linkStateEndSidTable");
    ASSERT_EQ(t.rows.size(), 2u);
    // Without TLV 1250 the function is an empty text and the algorithm 0, while a missing topology
    // is not available.
    EXPECT_EQ(t.At(0, "endFunction"), "");
    EXPECT_EQ(t.At(0, "linkStateSRAlgorithm"), "0");
    EXPECT_EQ(t.At(0, "linkStateTopologyIds"), kNa);
    EXPECT_EQ(t.At(0, "srv6EndSid"), "2001:db8::40");
    EXPECT_EQ(t.At(0, "linkStateProtocolId"), "2");
    // In 5, 0, 0, 128 the behaviour is the first two bytes with the low byte first, then come a
    // flags byte and the algorithm.
    EXPECT_EQ(t.At(1, "endFunction"), "5 (End.X (no PSP, no USP))");
    EXPECT_EQ(t.At(1, "linkStateSRAlgorithm"), "128");
    EXPECT_EQ(t.At(1, "linkStateTopologyIds"), "3");
}

TEST(BgpLearnedLinkState, EndpointBehaviourNames)
{
    // The list covers the edges of the named groups and two codes without a name: 13 falls in a
    // gap between them, and 300 does not fit in one byte.
    const std::pair<uint16_t, const char*> names[] = {
        {0, "0 (Reserved)"},          {1, "1 (End (no PSP, no USP))"}, {4, "4 (End with PSP and USP)"},
        {6, "6 (End.X with PSP)"},    {9, "9 (End.T (no PSP, no USP))"}, {12, "12 (End.T with PSP and USP)"},
        {16, "16 (End.DX6)"},         {18, "18 (End.DT6)"},           {25, "25 (End.OTP)"},
        {13, "13 (Unknown)"},         {300, "300 (Unknown)"},
    };
    for (const auto& [code, text] : names) EXPECT_EQ(EBGPLearnedInfo::GetSrv6EndpointBehaviorName(code), text);
}

TEST(BgpLearnedLinkState, NetworkFloatToHost)
{
    const Bytes wire = Float(100.75f);
    float net = 0;
    // The wire bytes are copied unchanged into a float, so it has no useful value until ov_ntohf
    // puts them in host order. 100.75 is 0x42C98000, which is exact, so comparing for equality is
    // sound.
    std::memcpy(&net, wire.data(), 4);
    EXPECT_EQ(ov_ntohf(net), 100.75f);
}

}  // namespace linkstate_test
