#include <gtest/gtest.h>

#include "bgpLearnedTestSupport.h"

using namespace bgplearned_test;

namespace {

UnicastRoute TenOneRoute()
{
    UnicastRoute u;
    u.prefix = {10, 1};
    u.prefixBits = 16;
    u.nextHop = Ipv4(192, 0, 2, 1);
    u.med = 5;
    u.localPref = 100;
    u.origin = 0;
    u.asPath = "65001 65002";
    u.communities = {0xFFFFFF01, (100u << 16) | 50};
    return u;
}

// The table `name` of one answer of list `afi` holding a route per item of
// `items`, each made by `route`.
template <class Items, class Route>
TableCells TableOfRoutes(uint16_t afi, const char* name, const Items& items, Route route)
{
    Bytes records;
    for (const auto& item : items) {
        const Bytes record = UnicastRecord(route(item));
        records.insert(records.end(), record.begin(), record.end());
    }
    const auto answers = Decode(LearnedAnswer(afi, 1, 0, std::size(items), records));
    EXPECT_EQ(answers.size(), 1u);
    return answers.empty() ? TableCells{} : answers[0].tables.at(name);
}

}  // namespace

TEST(BgpLearnedUnicast, ARouteOfTenOneIsItsRowOfThirteenCells)
{
    const Bytes record = UnicastRecord(TenOneRoute());
    ASSERT_EQ(record[0] << 8 | record[1], 160);  // 112 + 32 + 16
    const auto answers = Decode(LearnedAnswer(1, 1, 0, 1, record, {7, 9}));
    ASSERT_EQ(answers.size(), 1u);
    const Answer& a = answers[0];
    EXPECT_EQ(a.protocol, 5);
    EXPECT_EQ(a.firstWord, 4);
    EXPECT_EQ(a.kind, 100);
    EXPECT_EQ(a.last, 0);
    EXPECT_EQ(a.ids, (std::vector<uint32_t>{3, 7}));
    const TableCells& t = a.tables.at("ipv4Table");
    EXPECT_EQ(t.columns.size(), 13u);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.At(0, "ipv4prefix"), "10.1.0.0");
    EXPECT_EQ(t.At(0, "prefixLength"), "16");
    EXPECT_EQ(t.At(0, "iPv4NextHop"), "192.0.2.1");
    EXPECT_EQ(t.At(0, "iPv6NextHop"), "removePacket[ ]");
    EXPECT_EQ(t.At(0, "multiExitDiscriminator"), "5");
    EXPECT_EQ(t.At(0, "localPreference"), "100");
    EXPECT_EQ(t.At(0, "origin"), "1");
    EXPECT_EQ(t.At(0, "asPath"), "65001 65002");
    EXPECT_EQ(t.At(0, "community"), "NO_EXPORT, 100 : 50");
    EXPECT_EQ(t.At(0, "aigp"), "");
    EXPECT_EQ(t.At(0, "pathId"), "NA");
    EXPECT_EQ(t.At(0, "color"), "");
    EXPECT_EQ(t.At(0, "largeCommunity"), "NA");
}

TEST(BgpLearnedUnicast, AnAnswerWithoutRoutesIsTheEmptyTableMarkedLast)
{
    for (uint16_t afi : {1, 2}) {
        const auto answers = Decode(LearnedAnswer(afi, 1, 0, 0, {}));
        ASSERT_EQ(answers.size(), 1u) << afi;
        EXPECT_EQ(answers[0].last, 1);
        EXPECT_EQ(answers[0].kind, afi == 1 ? 100 : 102);
        const TableCells& t = answers[0].tables.at(afi == 1 ? "ipv4Table" : "ipv6Table");
        EXPECT_EQ(t.columns.size(), 13u);
        EXPECT_TRUE(t.rows.empty());
    }
}

TEST(BgpLearnedUnicast, NextHopLengthsAndTheOptionalCells)
{
    struct Case {
        Bytes nextHop;
        std::string v4;
        std::string v6;
    };
    Bytes v6(16, 0);
    v6[0] = 0x20;
    v6[1] = 0x01;
    v6[2] = 0x0d;
    v6[3] = 0xb8;
    v6[15] = 1;
    const Case cases[] = {
        {Ipv4(192, 0, 2, 1), "192.0.2.1", "removePacket[ ]"},
        {v6, "removePacket[ ]", "2001:db8::1"},
        {Bytes(32, 0), "removePacket[ ]", "removePacket[ ]"},
    };
    for (const Case& c : cases) {
        UnicastRoute u = TenOneRoute();
        u.nextHop = c.nextHop;
        u.pathFlag = 1;
        u.pathId = 7;
        u.colorFlag = 1;
        u.color = 200;
        u.communities.clear();
        u.asPath.clear();
        u.large = {{65000, 1, 2}};
        const auto answers = Decode(LearnedAnswer(1, 1, 0, 1, UnicastRecord(u)));
        ASSERT_EQ(answers.size(), 1u);
        const TableCells& t = answers[0].tables.at("ipv4Table");
        ASSERT_EQ(t.rows.size(), 1u) << c.nextHop.size();
        EXPECT_EQ(t.At(0, "iPv4NextHop"), c.v4) << c.nextHop.size();
        EXPECT_EQ(t.At(0, "iPv6NextHop"), c.v6) << c.nextHop.size();
        EXPECT_EQ(t.At(0, "prefixLength"), "16");
        EXPECT_EQ(t.At(0, "pathId"), "7");
        EXPECT_EQ(t.At(0, "color"), "200");
        EXPECT_EQ(t.At(0, "asPath"), "");
        EXPECT_EQ(t.At(0, "community"), " ");
        EXPECT_EQ(t.At(0, "largeCommunity"), "65000:1:2");
    }
}

TEST(BgpLearnedUnicast, LargeCommunitiesPastTheirCellEndInDots)
{
    UnicastRoute u = TenOneRoute();
    for (int i = 0; i < 8; ++i) u.large.push_back({4000000000u + i, 4100000000u, 4200000000u});
    const auto answers = Decode(LearnedAnswer(1, 1, 0, 1, UnicastRecord(u)));
    ASSERT_EQ(answers.size(), 1u);
    const std::string text = answers[0].tables.at("ipv4Table").At(0, "largeCommunity");
    // Eight communities of three ten-digit numbers: 270 characters whole.
    std::string whole;
    for (int i = 0; i < 8; ++i) {
        whole += (i ? ", " : "") + std::to_string(4000000000u + i) + ":4100000000:4200000000";
    }
    ASSERT_EQ(whole.size(), 270u);
    EXPECT_EQ(text, whole.substr(0, 252) + "...");
}

TEST(BgpLearnedUnicast, TwoRoutesFollowEachOtherAndTheIpv6TableTakesTheirPrefixes)
{
    UnicastRoute first = TenOneRoute();
    first.prefix = {0x20, 0x01, 0x0d, 0xb8};
    first.prefixBits = 32;
    first.aigp = {AigpMetric(256)};
    first.large = {{1, 2, 3}, {4, 5, 6}};
    UnicastRoute second = TenOneRoute();
    second.prefix = {0xfd};
    second.prefixBits = 8;
    second.origin = 2;
    const auto answers =
        Decode(LearnedAnswer(2, 1, 0, 2, Concat({UnicastRecord(first), UnicastRecord(second)}), {12}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].ids, (std::vector<uint32_t>{3, 12}));
    const TableCells& t = answers[0].tables.at("ipv6Table");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.At(0, "ipv6prefix"), "2001:db8::");
    EXPECT_EQ(t.At(0, "aigp"), "<Type: AIGP TLV, Metric: 256>");
    EXPECT_EQ(t.At(0, "largeCommunity"), "1:2:3, 4:5:6");
    EXPECT_EQ(t.At(1, "ipv6prefix"), "fd00::");
    EXPECT_EQ(t.At(1, "prefixLength"), "8");
    EXPECT_EQ(t.At(1, "origin"), "3");
}

TEST(BgpLearnedUnicast, ARouteThatDoesNotFitEndsTheAnswerThere)
{
    const Bytes whole = UnicastRecord(TenOneRoute());
    UnicastRoute wide = TenOneRoute();
    wide.prefix = {10, 1, 2, 3, 4};
    wide.prefixBits = 33;  // longer than an IPv4 prefix
    struct Case {
        const char* what;
        Bytes routes;
        std::size_t rows;
    };
    const Case cases[] = {
        {"cut inside the second route", Concat({whole, Bytes(whole.begin(), whole.end() - 3)}), 1},
        {"a count past the routes", whole, 1},
        {"a prefix of 33 bits", Concat({whole, UnicastRecord(wide), whole}), 1},
        {"a community count past the answer", Concat({whole, Bytes(whole.begin(), whole.begin() + 36)}), 1},
    };
    for (const Case& c : cases) {
        const auto answers = Decode(LearnedAnswer(1, 1, 0, 3, c.routes));
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].last, 0) << c.what;
        EXPECT_EQ(answers[0].tables.at("ipv4Table").rows.size(), c.rows) << c.what;
    }
}

TEST(BgpLearnedUnicast, AigpTlvTexts)
{
    struct Case {
        std::vector<Tlv> tlvs;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{AigpMetric(256)}, "<Type: AIGP TLV, Metric: 256>"},
        {{{5, {0x01, 0xAB}}, AigpMetric(1)}, "<Type: 5Length: 2Value: 01 AB ><Type: AIGP TLV, Metric: 1>"},
        {{{9, Bytes(40, 0xFF)}}, "<Type: 9Length: 40Value: " + [] {
             std::string s;
             for (int i = 0; i < 33; ++i) s += "FF ";
             return s;
         }() + ">"},
    };
    for (const Case& c : cases) {
        const Bytes block = TlvBlock(c.tlvs);
        std::string text;
        EXPECT_EQ(EBGPLearnedInfo::FormatAigpTlvs(block.data(), block.size(), text), block.size());
        EXPECT_EQ(text, c.text);
    }
    const Bytes one = TlvBlock({AigpMetric(256)});
    EXPECT_EQ(one.size(), 15u);
    std::string text = "kept";
    EXPECT_EQ(EBGPLearnedInfo::FormatAigpTlvs(one.data(), one.size() - 1, text), 0u);
    EXPECT_EQ(text, "kept");
}

TEST(BgpLearnedUnicast, RoutesSharingAttributesInRunsKeepEachRowsTexts)
{
    // The texts of a route's AS path, communities, AIGP and large
    // communities are made again only when their bytes differ from the
    // route before: runs, changes, a return to an earlier value and a field
    // of the same length but other bytes each read as their own route's.
    using Large = std::vector<std::array<uint32_t, 3>>;
    struct Row {
        const char* asPath;
        std::vector<uint32_t> communities;
        const char* communityText;
        uint64_t aigp;  // 0: none
        Large large;
        const char* largeText;
    };
    const Row rows[] = {
        {"65001 65002", {0xFFFFFF01}, "NO_EXPORT", 0, {}, "NA"},
        {"65001 65002", {0xFFFFFF01}, "NO_EXPORT", 256, {{1, 2, 3}}, "1:2:3"},
        {"65001 65003", {0xFFFFFF02}, "NO_ADVERTISE", 256, {{1, 2, 3}}, "1:2:3"},
        {"65001 65003", {}, " ", 257, {{1, 2, 4}}, "1:2:4"},
        {"65001 65003", {0xFFFFFF02}, "NO_ADVERTISE", 0, {}, "NA"},
        {"65001 65002", {0xFFFFFF01, (100u << 16) | 50}, "NO_EXPORT, 100 : 50", 256, {{1, 2, 3}}, "1:2:3"},
        {"", {0xFFFFFF01}, "NO_EXPORT", 256, {{1, 2, 3}, {4, 5, 6}}, "1:2:3, 4:5:6"},
        {"65001 65002", {0xFFFFFF01}, "NO_EXPORT", 256, {{1, 2, 3}}, "1:2:3"},
    };
    const TableCells t = TableOfRoutes(1, "ipv4Table", rows, [](const Row& row) {
        UnicastRoute u = TenOneRoute();
        u.asPath = row.asPath;
        u.communities = row.communities;
        if (row.aigp != 0) u.aigp = {AigpMetric(row.aigp)};
        u.large = row.large;
        return u;
    });
    ASSERT_EQ(t.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.At(i, "asPath"), rows[i].asPath);
        EXPECT_EQ(t.At(i, "community"), rows[i].communityText);
        EXPECT_EQ(t.At(i, "aigp"), rows[i].aigp == 0 ? std::string()
                                                      : "<Type: AIGP TLV, Metric: " + std::to_string(rows[i].aigp) + ">");
        EXPECT_EQ(t.At(i, "largeCommunity"), rows[i].largeText);
    }
}

TEST(BgpLearnedUnicast, RoutesThatDifferInPrefixNextHopAndMedAloneKeepEachRowsCells)
{
    // Routes whose other fields are the route before's, among routes that
    // change a next hop's length, a local preference or a path id: each
    // row reads as its own route.
    Bytes v6(16, 0);
    v6[0] = 0x20;
    v6[1] = 0x01;
    v6[15] = 1;
    Bytes otherV6 = v6;
    otherV6[15] = 2;
    struct Row {
        Bytes prefix;
        Bytes nextHop;
        uint32_t med;
        uint32_t localPref;
        uint32_t pathId;  // 0: none
        const char* prefixText;
        const char* v4;
        const char* v6;
    };
    const Row rows[] = {
        {{10, 1}, Ipv4(192, 0, 2, 1), 5, 100, 0, "10.1.0.0", "192.0.2.1", "removePacket[ ]"},
        {{10, 2}, Ipv4(192, 0, 2, 2), 6, 100, 0, "10.2.0.0", "192.0.2.2", "removePacket[ ]"},
        {{10, 2}, Ipv4(192, 0, 2, 2), 6, 100, 0, "10.2.0.0", "192.0.2.2", "removePacket[ ]"},
        {{10, 3}, v6, 6, 100, 0, "10.3.0.0", "removePacket[ ]", "2001::1"},
        {{10, 4}, otherV6, 7, 100, 0, "10.4.0.0", "removePacket[ ]", "2001::2"},
        {{10, 4}, Ipv4(192, 0, 2, 9), 7, 200, 0, "10.4.0.0", "192.0.2.9", "removePacket[ ]"},
        {{10, 5}, Ipv4(192, 0, 2, 9), 8, 200, 0, "10.5.0.0", "192.0.2.9", "removePacket[ ]"},
        {{10, 5}, Ipv4(192, 0, 2, 9), 8, 200, 9, "10.5.0.0", "192.0.2.9", "removePacket[ ]"},
        {{10, 6}, Ipv4(192, 0, 2, 1), 5, 200, 9, "10.6.0.0", "192.0.2.1", "removePacket[ ]"},
    };
    const TableCells t = TableOfRoutes(1, "ipv4Table", rows, [](const Row& row) {
        UnicastRoute u = TenOneRoute();
        u.prefix = row.prefix;
        u.nextHop = row.nextHop;
        u.med = row.med;
        u.localPref = row.localPref;
        u.pathFlag = row.pathId != 0 ? 1 : 0;
        u.pathId = row.pathId;
        return u;
    });
    ASSERT_EQ(t.rows.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.At(i, "ipv4prefix"), rows[i].prefixText);
        EXPECT_EQ(t.At(i, "prefixLength"), "16");
        EXPECT_EQ(t.At(i, "iPv4NextHop"), rows[i].v4);
        EXPECT_EQ(t.At(i, "iPv6NextHop"), rows[i].v6);
        EXPECT_EQ(t.At(i, "multiExitDiscriminator"), std::to_string(rows[i].med));
        EXPECT_EQ(t.At(i, "localPreference"), std::to_string(rows[i].localPref));
        EXPECT_EQ(t.At(i, "pathId"), rows[i].pathId != 0 ? std::to_string(rows[i].pathId) : "NA");
        EXPECT_EQ(t.At(i, "asPath"), "65001 65002");
        EXPECT_EQ(t.At(i, "community"), "NO_EXPORT, 100 : 50");
        EXPECT_EQ(t.At(i, "largeCommunity"), "NA");
    }
}

TEST(BgpLearnedUnicast, Ipv6RoutesThatDifferInPrefixAloneKeepEachRowsPrefix)
{
    const uint8_t ends[] = {1, 2, 2, 3};
    const TableCells t = TableOfRoutes(2, "ipv6Table", ends, [](uint8_t end) {
        UnicastRoute u = TenOneRoute();
        u.prefix = {0x20, 0x01, 0x0d, end};
        u.prefixBits = 32;
        return u;
    });
    ASSERT_EQ(t.rows.size(), std::size(ends));
    const char* texts[] = {"2001:d01::", "2001:d02::", "2001:d02::", "2001:d03::"};
    for (std::size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.At(i, "ipv6prefix"), texts[i]);
        EXPECT_EQ(t.At(i, "iPv4NextHop"), "192.0.2.1");
        EXPECT_EQ(t.At(i, "multiExitDiscriminator"), "5");
    }
}
