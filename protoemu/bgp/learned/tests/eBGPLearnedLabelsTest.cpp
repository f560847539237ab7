#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

LabelledUnicastLabelRecord TenOne()
{
    LabelledUnicastLabelRecord l;
    l.label = 100;
    l.nextHop = Ipv4(192, 0, 2, 1);
    l.prefixBits = 16;
    l.prefix = {10, 1};
    return l;
}

Bytes Repeat(const Bytes& record, std::size_t times)
{
    Bytes all;
    for (std::size_t i = 0; i < times; ++i) all.insert(all.end(), record.begin(), record.end());
    return all;
}

}  // namespace

TEST(BgpLearnedLabels, EntriesGoInBatchesOfFiveHundred)
{
    struct Case {
        uint32_t records;
        std::vector<std::pair<uint32_t, int>> blocks;  // count, last
    };
    const Case cases[] = {
        {0, {{0, 1}}},
        {1, {{1, 0}}},
        {500, {{500, 0}, {0, 0}}},
        {1001, {{500, 0}, {500, 0}, {1, 0}}},
    };
    const Bytes record = LuLabelRecord(TenOne());
    for (const Case& c : cases) {
        const auto blocks = DecodeLabels(LearnedAnswer(1, 4, 0x200, c.records, Repeat(record, c.records), {7}, 0x55));
        std::vector<std::pair<uint32_t, int>> got;
        for (const LabelBlock& b : blocks) {
            got.push_back({b.count, b.last});
            EXPECT_EQ(b.kind, 114);
            EXPECT_EQ(b.protocol, 5);
            EXPECT_EQ(b.client, 0x55u);
            EXPECT_EQ(b.ids, (std::vector<uint32_t>{3, 7}));
        }
        EXPECT_EQ(got, c.blocks) << c.records;
    }
}

TEST(BgpLearnedLabels, ALabelStackIsAnEntryPerLabel)
{
    LabelledUnicastLabelRecord l = TenOne();
    l.stack = {100, 200, 300};
    const auto blocks = DecodeLabels(LearnedAnswer(1, 1, 0x200, 1, LuLabelRecord(l)));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].count, 3u);
    const uint32_t labels[] = {100, 200, 300};
    for (uint32_t k = 0; k < 3; ++k) {
        const auto e = blocks[0].Entry<ov_bgp_label_lu4>(k);
        EXPECT_EQ(e.label_position, k);
        EXPECT_EQ(e.label, labels[k]);
        EXPECT_EQ(e.prefix, 0x0A010000u);
        EXPECT_EQ(e.prefix_length, 16u);
        EXPECT_EQ(e.next_hop_kind, 0u);
        EXPECT_EQ(e.next_hop_v4, 0xC0000201u);
        EXPECT_EQ(e.reserved, 0u);
        const uint8_t word[4] = {0xA, 0xB, 0xC, 0xD};
        EXPECT_EQ(std::memcmp(&e.word, word, 4), 0);
    }
}

TEST(BgpLearnedLabels, NextHopsOfIpv6LabelledUnicast)
{
    Bytes mapped(16, 0);
    mapped[10] = mapped[11] = 0xFF;
    mapped[12] = 192;
    mapped[14] = 2;
    mapped[15] = 1;
    LabelledUnicastLabelRecord a = TenOne();
    a.nextHop = mapped;
    a.prefixBits = 33;
    a.prefix = {0x20, 0x01, 0x0d, 0xb8, 0x80};
    LabelledUnicastLabelRecord b = a;
    b.nextHop = Concat({Doc6(5), Bytes(16, 0)});
    const auto blocks = DecodeLabels(LearnedAnswer(2, 4, 0x200, 2, Concat({LuLabelRecord(a), LuLabelRecord(b)})));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].count, 2u);
    EXPECT_EQ(blocks[0].kind, 115);
    const auto first = blocks[0].Entry<ov_bgp_label_lu6>(0);
    EXPECT_EQ(first.next_hop_kind, 0u);
    EXPECT_EQ(first.next_hop_v4, 0xC0000201u);
    EXPECT_EQ(first.prefix_length, 33u);
    const auto wide = blocks[0].Element<ov_bgp_label_lu6_wide>(0);
    EXPECT_EQ(wide.prefix.high, 0x20010db880000000ull);
    EXPECT_EQ(wide.prefix.low, 0u);
    EXPECT_EQ(wide.next_hop.high, 0u);
    const auto second = blocks[0].Entry<ov_bgp_label_lu6>(1);
    EXPECT_EQ(second.next_hop_kind, 1u);
    EXPECT_EQ(second.next_hop_v4, 0u);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_lu6_wide>(1).next_hop.high, 0x20010db800000000ull);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_lu6_wide>(1).next_hop.low, 5u);
}

TEST(BgpLearnedLabels, L3VpnRecordsAreAnEntryPerListWord)
{
    L3VpnLabelRecord none;
    none.label = 20;
    none.nextHop = Ipv4(198, 51, 100, 1);
    none.prefixBits = 24;
    none.prefix = {10, 2, 3};
    L3VpnLabelRecord three = none;
    three.words = {11, 12, 13};
    three.values = {Doc6(1), Doc6(2)};
    L3VpnLabelRecord many = none;
    many.words = {99};
    for (uint8_t i = 0; i < 12; ++i) many.values.push_back(Doc6(i));
    const auto blocks = DecodeLabels(LearnedAnswer(
        1, 128, 0x200, 3,
        Concat({L3VpnLabelRecordBytes(none), L3VpnLabelRecordBytes(three), L3VpnLabelRecordBytes(many)}), {4}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, 106);
    ASSERT_EQ(blocks[0].count, 4u);
    for (uint32_t i = 0; i < 3; ++i) {
        const auto e = blocks[0].Entry<ov_bgp_label_l3vpn4>(i);
        EXPECT_EQ(e.list_word, 11 + i);
        EXPECT_EQ(e.list_word_again, 11 + i);
        EXPECT_EQ(e.prefix, 0x0A020300u);
        EXPECT_EQ(e.prefix_length, 24u);
        EXPECT_EQ(e.component_id, 4u);
        EXPECT_EQ(e.label, 20u);
        EXPECT_EQ(e.next_hop_v4, 0xC6336401u);
        EXPECT_EQ(e.value_count, 2u);
        const uint8_t finalWord[4] = {1, 2, 3, 4};
        EXPECT_EQ(std::memcmp(&e.final_word, finalWord, 4), 0);
        const auto w = blocks[0].Element<ov_bgp_label_l3vpn4_wide>(i);
        EXPECT_EQ(w.values[1].low, 2u);
        EXPECT_EQ(w.values[2].low, 0u);
    }
    // Twelve values: the first ten kept.
    EXPECT_EQ(blocks[0].Entry<ov_bgp_label_l3vpn4>(3).value_count, 10u);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_l3vpn4_wide>(3).values[9].low, 9u);
}

TEST(BgpLearnedLabels, VplsPairsAndRecordsThatDoNotFit)
{
    const auto blocks = DecodeLabels(
        LearnedAnswer(25, 65, 0x200 | 0x40, 1, VplsLabelRecord(Doc6(7), {{1000, 8}, {2000, 16}}, 0x77), {6}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, 104);
    ASSERT_EQ(blocks[0].count, 2u);
    const auto e = blocks[0].Entry<ov_bgp_label_vpls>(1);
    EXPECT_EQ(e.a, 2000u);
    EXPECT_EQ(e.a_again, 2000u);
    EXPECT_EQ(e.b, 16u);
    EXPECT_EQ(e.trailing, 0x77u);
    EXPECT_EQ(e.component_id, 6u);
    EXPECT_EQ(e.next_hop_kind, 1u);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_wide_next_hop>(1).next_hop.low, 7u);
    // A next-hop length no record has, and a record cut short, end the
    // answer: what came before is handed over.
    const Bytes good = LuLabelRecord(TenOne());
    LabelledUnicastLabelRecord odd = TenOne();
    odd.nextHop = Bytes(8, 0);
    for (const Bytes& routes : {Concat({good, LuLabelRecord(odd), good}), Concat({good, Bytes(good.begin(), good.end() - 1)})}) {
        const auto ended = DecodeLabels(LearnedAnswer(1, 4, 0x200, 3, routes));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].count, 1u);
        EXPECT_EQ(ended[0].last, 0);
    }
}

TEST(BgpLearnedLabels, LinkStatePeerLabelsByFamilyAndFlags)
{
    const Bytes a = {1, 2, 3, 4};
    const Bytes b = {5, 6, 7, 8};
    const Bytes v4 = LinkStateLabelRecord(2, 7, 0, a, Ipv4(192, 0, 2, 1), b, Ipv4(192, 0, 2, 2));
    const Bytes v6 = LinkStateLabelRecord(2, 7, 1, a, Bytes(4, 0), b, Bytes(4, 0), Doc6(1), Doc6(2));
    const Bytes otherType = LinkStateLabelRecord(1, 7, 0, a, Bytes(4, 0), b, Bytes(4, 0));
    const Bytes otherProtocol = LinkStateLabelRecord(2, 3, 1, a, Bytes(4, 0), b, Bytes(4, 0));
    ASSERT_EQ(v4.size(), 72u);
    // IPv6 records only, 0x800: kind 127 at the end; the others skipped.
    const auto six = DecodeLabels(
        LearnedAnswer(16388, 71, 0x200 | 0x800, 4, Concat({otherType, v6, otherProtocol, v6}), {5}));
    ASSERT_EQ(six.size(), 1u);
    EXPECT_EQ(six[0].kind, 127);
    EXPECT_EQ(six[0].last, 0);
    ASSERT_EQ(six[0].count, 2u);
    const auto e6 = six[0].Entry<ov_bgp_label_ls6>(1);
    EXPECT_EQ(std::memcmp(&e6.word_b, b.data(), 4), 0);
    EXPECT_EQ(std::memcmp(&e6.word_a, a.data(), 4), 0);
    EXPECT_EQ(e6.one, 1u);
    EXPECT_EQ(e6.one_too, 1u);
    EXPECT_EQ(six[0].Element<ov_bgp_u128_pair>(1).second.low, 2u);
    // IPv4 with 0x1000: kind 128, no second array.
    const auto four = DecodeLabels(LearnedAnswer(16388, 71, 0x200 | 0x1000, 2, Concat({v4, v6})));
    ASSERT_EQ(four.size(), 1u);
    EXPECT_EQ(four[0].kind, 128);
    EXPECT_FALSE(four[0].withElements);
    ASSERT_EQ(four[0].count, 1u);
    const auto e4 = four[0].Entry<ov_bgp_label_ls4>(0);
    EXPECT_EQ(e4.first, 0xC0000201u);
    EXPECT_EQ(e4.second, 0xC0000202u);
    EXPECT_EQ(e4.one, 1u);
    // No kind named by the flags: nothing handed over.
    EXPECT_TRUE(DecodeLabels(LearnedAnswer(16388, 71, 0x200, 1, v4)).empty());
    // None at all: the empty hand-over marked last.
    const auto empty = DecodeLabels(LearnedAnswer(16388, 71, 0x200 | 0x400, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].kind, 126);
    EXPECT_EQ(empty[0].last, 1);
}

TEST(BgpLearnedLabels, MvpnIngressReplicationRunsOfOneDistinguisher)
{
    const Bytes rd = Rd(0, {0, 100, 0, 0, 0, 1});
    const Bytes other = Rd(1, {192, 0, 2, 1, 0, 9});
    ASSERT_EQ(MvpnType1Record(0x02, rd, 3).size(), 30u);
    ASSERT_EQ(MvpnType1Record(0, rd).size(), 22u);
    ASSERT_EQ(MvpnType1Record(0x02, rd, 6, 100, 2, Ipv4(10, 0, 0, 1)).size(), 47u);
    ASSERT_EQ(MvpnType4Record(Ipv4(10, 0, 0, 1), rd, {}, {}).size(), 86u);
    const Bytes routes = Concat({
        MvpnType4Record(Ipv4(10, 0, 0, 1), rd, Ipv4(1, 1, 1, 1), Ipv4(2, 2, 2, 2)),
        MvpnType4Record(Ipv4(10, 0, 0, 1), rd, Ipv4(3, 3, 3, 3), Ipv4(4, 4, 4, 4)),  // the same key: none
        MvpnType1Record(0x02, rd, 3),                                               // not ingress replication
        MvpnType1Record(0x02, rd, 6, 0x00064000, 2, Ipv4(10, 0, 0, 7)),
        MvpnType1Record(0x02, other, 6, 5, 1, Doc6(3)),
    });
    const auto blocks = DecodeLabels(LearnedAnswer(1, 5, 0x200 | 0x4000, 5, routes, {8}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, 118);
    ASSERT_EQ(blocks[0].count, 3u);
    const auto first = blocks[0].Entry<ov_bgp_label_ir>(0);
    EXPECT_EQ(first.rd_administrator, 100u);
    EXPECT_EQ(first.rd_assigned, 1u);
    EXPECT_EQ(first.run_index, 0u);
    EXPECT_EQ(first.key_v4, 0x0A000001u);
    EXPECT_EQ(first.record_type, 1u);
    EXPECT_EQ(first.first_v4, 0x01010101u);
    EXPECT_EQ(first.second_v4, 0x02020202u);
    const uint8_t label[4] = {0, 0, 0x12, 0x34};
    EXPECT_EQ(std::memcmp(&first.label, label, 4), 0);
    const auto third = blocks[0].Entry<ov_bgp_label_ir>(1);
    EXPECT_EQ(third.run_index, 2u);
    EXPECT_EQ(third.record_type, 0u);
    EXPECT_EQ(third.key_v4, 0x0A000007u);
    EXPECT_EQ(third.label, 0x00064000u);
    const auto v6 = blocks[0].Entry<ov_bgp_label_ir>(2);
    EXPECT_EQ(v6.run_index, 0u);
    EXPECT_EQ(v6.rd_administrator, 0xC0000201u);
    EXPECT_EQ(v6.rd_assigned, 9u);
    EXPECT_EQ(v6.key_kind, 1u);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_ir_wide>(2).key.low, 3u);
    // An unknown route type ends the answer; none at all is one empty hand-over.
    Bytes unknown = MvpnType1Record(0, rd);
    unknown[2] = 3;
    const auto ended = DecodeLabels(LearnedAnswer(2, 5, 0x200 | 0x4000, 2, Concat({unknown, routes})));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, 119);
    EXPECT_EQ(ended[0].count, 0u);
    EXPECT_EQ(ended[0].last, 0);
    const auto empty = DecodeLabels(LearnedAnswer(1, 5, 0x200 | 0x4000, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].last, 1);
}

TEST(BgpLearnedLabels, MvpnBierEntriesCarryTheirBitBlocks)
{
    const Bytes rd = Rd(1, {192, 0, 2, 1, 0, 9});
    const Bytes routes = Concat({BierRecord(true, rd, 7, 0xA1, Ipv4(10, 0, 0, 1), Ipv4(10, 0, 0, 2)),
                                 BierRecord(true, rd, 8, 0xA2), BierRecord(true, rd, 9, 0xA3)});
    const auto blocks = DecodeLabels(LearnedAnswer(1, 5, 0x200 | 0x10000, 3, routes));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, 124);
    ASSERT_EQ(blocks[0].count, 3u);
    ASSERT_EQ(blocks[0].blocks.size(), 3u);
    EXPECT_EQ(blocks[0].elements.size(), 3 * 32u);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[0].blocks[i], Bytes(OV_BGP_BIER_BLOCK_LEN, static_cast<uint8_t>(0xA1 + i)));
        EXPECT_EQ(blocks[0].Entry<ov_bgp_label_bier2>(i).value, 7u + i);
    }
    const auto e = blocks[0].Entry<ov_bgp_label_bier2>(0);
    const uint8_t admin[4] = {192, 0, 2, 1};
    EXPECT_EQ(std::memcmp(&e.rd_administrator, admin, 4), 0) << "as received";
    EXPECT_EQ(e.rd_assigned, 9u);
    const uint8_t firstV4[4] = {10, 0, 0, 1};
    EXPECT_EQ(std::memcmp(&e.first_v4, firstV4, 4), 0);
    const auto one = DecodeLabels(LearnedAnswer(2, 5, 0x200 | 0x8000, 1, BierRecord(false, rd, 1, 0x55)));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].kind, 123);
    EXPECT_FALSE(one[0].withElements);
    ASSERT_EQ(one[0].blocks.size(), 1u);
    EXPECT_EQ(one[0].blocks[0][0], 0x55);
}
