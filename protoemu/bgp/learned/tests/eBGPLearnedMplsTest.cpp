/*
 * Checks how labelled IPv4 and IPv6 routes become rows of the two MPLS tables. Each test starts
 * from the same one-label route, changes the fields it is about, turns it into bytes with
 * MplsRecord and decodes it inside a LearnedAnswer, whose first argument selects the IPv4 or IPv6
 * table. Records vary in length with their prefix, label stack, ranges and SID, so the tests also
 * check that the next record is found and that a cut one is dropped.
 */
#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

// Returns a fresh route by value, so a test can change its copy freely. Sixteen prefix bits go
// with exactly two prefix bytes.
MplsRoute TenOneLabelled()
{
    MplsRoute m;
    m.prefix = {10, 1};
    m.prefixBits = 16;
    m.nextHop = Ipv4(192, 0, 2, 1);
    m.label = 100;
    return m;
}

}  // namespace

TEST(BgpLearnedMpls, ALabelledRouteIsItsRow)
{
    const auto answers = Decode(LearnedAnswer(1, 4, 0, 1, MplsRecord(TenOneLabelled())));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 114);
    EXPECT_EQ(answers[0].last, 0);
    const TableCells& t = answers[0].tables.at("ipv4MplsTable");
    EXPECT_EQ(t.columns.size(), 8u);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "ipv4prefix"), "10.1.0.0");
    EXPECT_EQ(t.At(0, "prefixLength"), "16");
    EXPECT_EQ(t.At(0, "label"), "100");
    EXPECT_EQ(t.At(0, "iPv4NextHop"), "192.0.2.1");
    // The next hop's length decides which of the two columns is filled; the other shows an empty
    // special value.
    EXPECT_EQ(t.At(0, "iPv6NextHop"), "removePacket[ ]");
    EXPECT_EQ(t.At(0, "aigp"), "");
    EXPECT_EQ(t.At(0, "srgb"), "");
    EXPECT_EQ(t.At(0, "pathId"), "NA");
}

TEST(BgpLearnedMpls, LabelStackSrgbAndSidOfIpv6Routes)
{
    MplsRoute first = TenOneLabelled();
    first.prefix = {0x20, 0x01, 0x0d, 0xb8, 0x80};
    // 33 bits need a fifth byte, of which only the top bit counts, hence 0x80.
    first.prefixBits = 33;
    first.nextHop = Doc6(1);
    first.stack = {100, 200};
    first.srgb = {{16000, 8000}, {30000, 100}};
    first.aigp = {AigpMetric(7)};
    first.pathFlag = 2;
    first.withSid = true;
    first.sid[0] = 0xfc;
    first.sid[15] = 9;
    MplsRoute second = TenOneLabelled();
    second.prefix = {};
    // A default route carries no prefix bytes at all, and its row must still read "::".
    second.prefixBits = 0;
    second.nextHop = Bytes(32, 0);
    second.pathFlag = 1;
    second.pathId = 70000;
    const auto answers =
        Decode(LearnedAnswer(2, 4, 0, 2, Concat({MplsRecord(first), MplsRecord(second)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, 115);
    const TableCells& t = answers[0].tables.at("ipv6MplsTable");
    EXPECT_EQ(t.columns.size(), 9u);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "ipv6prefix"), "2001:db8:8000::");
    EXPECT_EQ(t.At(0, "prefixLength"), "33");
    EXPECT_EQ(t.At(0, "label"), "100,200");
    // Here the upper number is the start plus the size: 16000 + 8000 = 24000.
    EXPECT_EQ(t.At(0, "srgb"), "(16000-24000) (30000-30100) ");
    EXPECT_EQ(t.At(0, "aigp"), "<Type: AIGP TLV, Metric: 7>");
    EXPECT_EQ(t.At(0, "ipv6sid"), "fc00::9");
    EXPECT_EQ(t.At(0, "iPv6NextHop"), "2001:db8::1");
    EXPECT_EQ(t.At(0, "iPv4NextHop"), "removePacket[ ]");
    // The path flag of 2 shows no path ID, while the flag of 1 in the second route shows 70000.
    EXPECT_EQ(t.At(0, "pathId"), "NA");
    // The second starts right after the first one's SID.
    EXPECT_EQ(t.At(1, "ipv6prefix"), "::");
    EXPECT_EQ(t.At(1, "ipv6sid"), "removePacket[ NA ]");
    EXPECT_EQ(t.At(1, "iPv6NextHop"), "::");
    EXPECT_EQ(t.At(1, "pathId"), "70000");
}

TEST(BgpLearnedMpls, AnEmptyAnswerAndOneThatDoesNotFit)
{
    const auto empty = Decode(LearnedAnswer(1, 4, 0, 0, {}));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].last, 1);
    EXPECT_TRUE(empty[0].tables.at("ipv4MplsTable").rows.empty());
    MplsRoute stacked = TenOneLabelled();
    stacked.stack = {1, 2, 3};
    const Bytes whole = MplsRecord(stacked);
    // Two routes are announced, but the second copy lacks its last byte, so only the first becomes
    // a row.
    const auto cut = Decode(LearnedAnswer(1, 4, 0, 2, Concat({whole, Bytes(whole.begin(), whole.end() - 1)})));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].tables.at("ipv4MplsTable").rows.size(), 1u);
}
