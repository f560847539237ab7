#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

const Bytes kMac = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x01};

}  // namespace

TEST(BgpLearnedEvpnLabels, Kind108RecordsOfBothFamilies)
{
    const Bytes routes = Concat({Evpn108Record(kMac, 1, Ipv4(192, 0, 2, 1), 100, {Doc6(1), Doc6(2), Doc6(3)}, 77),
                                 Evpn108Record(kMac, 2, Doc6(9), 200, {}, 78)});
    const auto blocks = DecodeLabels(LearnedAnswer(25, 70, 0x200, 2, routes, {4}, 0x99));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, 108);
    EXPECT_EQ(blocks[0].client, 0x99u);
    EXPECT_EQ(blocks[0].ids, (std::vector<uint32_t>{3, 4}));
    ASSERT_EQ(blocks[0].count, 2u);
    const auto first = blocks[0].Entry<ov_bgp_label_evpn108>(0);
    EXPECT_EQ(first.family, 0u);
    EXPECT_EQ(first.ipv4, 0xC0000201u);
    EXPECT_EQ(first.label, 100u);
    EXPECT_EQ(first.byte_value, 2u);
    EXPECT_EQ(first.value16, 3u);
    EXPECT_EQ(first.flag, 1u);
    EXPECT_EQ(first.value32, 4u);
    EXPECT_EQ(first.value_a, 5u);
    EXPECT_EQ(first.value_b, 6u);
    EXPECT_EQ(first.value_count, 3u);
    EXPECT_EQ(first.final_word, 77u);
    const auto w0 = blocks[0].Element<ov_bgp_label_evpn108_wide>(0);
    EXPECT_EQ(w0.mac.low, 0x00005e005301ull);
    EXPECT_EQ(w0.ipv6.high, 0u) << "an IPv4 record leaves the IPv6 field";
    EXPECT_EQ(w0.values[2].low, 3u);
    for (int s = 3; s < 10; ++s) EXPECT_EQ(w0.values[s].low | w0.values[s].high, 0u) << s;
    const auto second = blocks[0].Entry<ov_bgp_label_evpn108>(1);
    EXPECT_EQ(second.family, 1u);
    EXPECT_EQ(second.ipv4, 0u);
    EXPECT_EQ(second.final_word, 78u);
    EXPECT_EQ(blocks[0].Element<ov_bgp_label_evpn108_wide>(1).ipv6.low, 9u);
}

TEST(BgpLearnedEvpnLabels, TheOtherKindsReadToTheirFinalWord)
{
    const Bytes rd = Rd(0, {0, 100, 0, 0, 0, 42});
    {
        const auto blocks =
            DecodeLabels(LearnedAnswer(25, 70, 0x200 | 0x400, 1, Evpn109Record(rd, 32, Ipv4(10, 0, 0, 1), {Doc6(1)}, 55)));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].kind, 109);
        const auto e = blocks[0].Entry<ov_bgp_label_evpn109>(0);
        EXPECT_EQ(e.rd_assigned, 42u);
        EXPECT_EQ(e.byte1, 1u);
        EXPECT_EQ(e.value2, 4u);
        EXPECT_EQ(e.family, 0u);
        EXPECT_EQ(e.ipv4, 0x0A000001u);
        EXPECT_EQ(e.value5, 8u);
        EXPECT_EQ(e.value_count, 1u);
        EXPECT_EQ(e.final_word, 55u);
    }
    for (const bool third : {false, true}) {
        const Bytes mac2 = {1, 2, 3, 4, 5, 6};
        const auto blocks = DecodeLabels(
            LearnedAnswer(25, 70, 0x200 | 0x1000, 1, Evpn111Record(third, kMac, mac2, rd, {Doc6(1), Doc6(2)}, 56)));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].kind, 112);
        const auto e = blocks[0].Entry<ov_bgp_label_evpn111>(0);
        EXPECT_EQ(e.byte_value, 9u);
        EXPECT_EQ(e.ipv4_1, 0x0A000001u);
        EXPECT_EQ(e.family2, 1u);
        EXPECT_EQ(e.value1, 11u);
        EXPECT_EQ(e.ipv4_3, third ? 0x0A000003u : 0u);
        EXPECT_EQ(e.rd_assigned, 42u);
        EXPECT_EQ(e.value16, 12u);
        EXPECT_EQ(e.value3, 14u);
        EXPECT_EQ(e.final_word, 56u);
        const auto w = blocks[0].Element<ov_bgp_label_evpn111_wide>(0);
        EXPECT_EQ(w.ipv6_2.low, 2u);
        EXPECT_EQ(w.macs.high, 0x00005e005301ull);
        EXPECT_EQ(w.macs.low, 0x010203040506ull);
    }
    {
        const auto blocks = DecodeLabels(
            LearnedAnswer(25, 70, 0x200 | 0x2000, 2,
                          Concat({Evpn113Record(1, Ipv4(10, 0, 0, 1), rd, 0x5, {}, 57),
                                  Evpn113Record(2, Doc6(4), rd, 0x4, {}, 58)})));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].kind, 113);
        ASSERT_EQ(blocks[0].count, 2u);
        const auto e = blocks[0].Entry<ov_bgp_label_evpn113>(0);
        EXPECT_EQ(e.ipv4, 0x0A000001u);
        EXPECT_EQ(e.rd_assigned, 42u);
        EXPECT_EQ(e.value2, 2u);
        EXPECT_EQ(e.value16, 3u);
        EXPECT_EQ(e.optional_value, 4u);
        EXPECT_EQ(e.flag, 1u);
        EXPECT_EQ(e.final_word, 57u);
        EXPECT_EQ(blocks[0].Entry<ov_bgp_label_evpn113>(1).flag, 0u);
        EXPECT_EQ(blocks[0].Entry<ov_bgp_label_evpn113>(1).family, 1u);
        EXPECT_EQ(blocks[0].Element<ov_bgp_label_evpn_ip_wide>(1).ipv6.low, 4u);
    }
}

TEST(BgpLearnedEvpnLabels, EmptyLongAndCutAnswers)
{
    const auto empty = DecodeLabels(LearnedAnswer(25, 70, 0x200 | 0x800, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].kind, 111);
    EXPECT_EQ(empty[0].count, 0u);
    EXPECT_EQ(empty[0].last, 1);
    std::vector<Bytes> twelve;
    for (uint8_t i = 0; i < 12; ++i) twelve.push_back(Doc6(i));
    const Bytes many = Evpn108Record(kMac, 1, Ipv4(1, 2, 3, 4), 1, twelve, 9);
    const auto kept = DecodeLabels(LearnedAnswer(25, 70, 0x200, 2, Concat({many, Bytes(many.begin(), many.end() - 1)})));
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0].count, 1u) << "the cut record is not handed over";
    EXPECT_EQ(kept[0].Entry<ov_bgp_label_evpn108>(0).value_count, 10u);
    EXPECT_EQ(kept[0].Entry<ov_bgp_label_evpn108>(0).final_word, 9u);
    EXPECT_EQ(kept[0].Element<ov_bgp_label_evpn108_wide>(0).values[9].low, 9u);
    // 501 records: a full batch at once, then the one left.
    const Bytes one = Evpn108Record(kMac, 1, Ipv4(1, 2, 3, 4), 1, {}, 0);
    Bytes all;
    for (int i = 0; i < 501; ++i) all.insert(all.end(), one.begin(), one.end());
    const auto batches = DecodeLabels(LearnedAnswer(25, 70, 0x200, 501, all));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, 500u);
    EXPECT_EQ(batches[0].last, 0);
    EXPECT_EQ(batches[1].count, 1u);
}
