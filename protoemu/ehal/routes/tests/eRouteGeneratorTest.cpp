#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eRouteGenerator.h"
#include "testAddress.h"

namespace {

using testsupport::Ip;

uint32_t Number(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

std::string Text(uint32_t v)
{
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255);
}

// Every network of each length, from the first address's network upwards,
// that starts below 224.0.0.0 and does not lie inside 127.0.0.0/8.
std::vector<std::pair<uint32_t, int>> Oracle(uint32_t first, int from, int to)
{
    std::vector<std::pair<uint32_t, int>> routes;
    for (int length = from; length <= to; ++length) {
        const uint64_t size = uint64_t{1} << (32 - length);
        for (uint64_t net = first / size * size; net < 0xE0000000u; net += size) {
            if (length >= 8 && (net >> 24) == 127) continue;
            routes.emplace_back(static_cast<uint32_t>(net), length);
        }
    }
    return routes;
}

std::vector<std::string> Routes(const EmProto_EIPv4RouteGenerator& g)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < g.GetCount(); ++i) {
        EmProto_EIPAddress a;
        EXPECT_TRUE(g.GetRoute(a, i));
        out.push_back(a.ToString() + "/" + std::to_string(g.GetRouteLength(i)));
    }
    return out;
}

}  // namespace

TEST(RouteGenerator, MatchesBruteForceOracle)
{
    struct Space {
        const char* first;
        int from, to;
    } spaces[] = {
        {"223.255.0.0", 16, 26}, {"223.0.0.0", 8, 20},  {"120.0.0.0", 8, 11},  {"126.0.0.0", 6, 12},
        {"127.0.0.5", 8, 12},    {"127.200.0.0", 9, 14}, {"128.0.0.0", 1, 10}, {"0.0.0.0", 0, 9},
        {"100.7.9.1", 3, 12},    {"223.255.255.0", 24, 32},
    };
    for (const Space& s : spaces) {
        const EmProto_EIPAddress first = Ip(s.first);
        const auto expected = Oracle(Number(first), s.from, s.to);
        EmProto_EIPv4RouteGenerator g(first, s.from, s.to);
        ASSERT_EQ(g.TotalRoutes(), expected.size()) << s.first;
        EXPECT_EQ(g.SetCount(0xFFFFFFFFu), expected.size());
        for (unsigned i = 0; i < expected.size(); ++i) {
            EmProto_EIPAddress route;
            ASSERT_TRUE(g.GetRoute(route, i)) << s.first << " #" << i;
            EXPECT_EQ(route.ToString(), Text(expected[i].first)) << s.first << " #" << i;
            EXPECT_EQ(g.GetRouteLength(i), expected[i].second) << s.first << " #" << i;
        }
        EmProto_EIPAddress untouched = Ip("1.1.1.1");
        EXPECT_FALSE(g.GetRoute(untouched, static_cast<unsigned>(expected.size())));
        EXPECT_EQ(untouched.ToString(), "1.1.1.1");
        EXPECT_EQ(g.GetRouteLength(static_cast<unsigned>(expected.size())), 0);
    }
}

TEST(RouteGenerator, DocumentedExamples)
{
    EmProto_EIPv4RouteGenerator g(Ip("10.0.0.0"), 24, 24);
    g.SetCount(3);
    EXPECT_EQ(Routes(g), (std::vector<std::string>{"10.0.0.0/24", "10.0.1.0/24", "10.0.2.0/24"}));
    g.SetOrder(EmProto_EIPv4RouteGenerator::kReversed, 0);
    EXPECT_EQ(Routes(g), (std::vector<std::string>{"10.0.2.0/24", "10.0.1.0/24", "10.0.0.0/24"}));

    EmProto_EIPv4RouteGenerator below(Ip("126.0.0.0"), 8, 8);
    EXPECT_EQ(below.TotalRoutes(), 97u);
    below.SetCount(2);
    EXPECT_EQ(Routes(below), (std::vector<std::string>{"126.0.0.0/8", "128.0.0.0/8"}));

    EmProto_EIPv4RouteGenerator inside(Ip("127.0.0.5"), 32, 32);
    EXPECT_EQ(inside.TotalRoutes(), 0x60000000u);
    inside.SetCount(1);
    EXPECT_EQ(Routes(inside), (std::vector<std::string>{"128.0.0.0/32"}));

    EmProto_EIPv4RouteGenerator top(Ip("223.255.255.0"), 24, 25);
    EXPECT_EQ(top.TotalRoutes(), 3u);
    top.SetCount(10);
    EXPECT_EQ(Routes(top),
              (std::vector<std::string>{"223.255.255.0/24", "223.255.255.0/25", "223.255.255.128/25"}));

    EmProto_EIPv4RouteGenerator capped(Ip("223.255.0.0"), 24, 24);
    EXPECT_EQ(capped.SetCount(1000000), 256u);
}

TEST(RouteGenerator, InsideLoopbackAtShorterLengths)
{
    // From inside 127.0.0.0/8 the first network of a length is 128.0.0.0.
    EmProto_EIPv4RouteGenerator g(Ip("127.0.0.5"), 24, 24);
    g.SetCount(2);
    EXPECT_EQ(Routes(g), (std::vector<std::string>{"128.0.0.0/24", "128.0.1.0/24"}));
    // Lengths shorter than the block keep their networks whole.
    EmProto_EIPv4RouteGenerator wide(Ip("120.0.0.0"), 5, 5);
    wide.SetCount(3);
    EXPECT_EQ(Routes(wide), (std::vector<std::string>{"120.0.0.0/5", "128.0.0.0/5", "136.0.0.0/5"}));
}

TEST(RouteGenerator, Orders)
{
    const auto ordinals = [](unsigned order, unsigned n, unsigned step = 0) {
        EmProto_EIPv4RouteGenerator g(Ip("10.0.0.0"), 24, 24, order, step);
        g.SetCount(n);
        std::vector<unsigned> out;
        for (unsigned i = 0; i < n; ++i) out.push_back(g.GetOrdinal(i));
        return out;
    };
    EXPECT_EQ(ordinals(2, 10), (std::vector<unsigned>{4, 5, 3, 6, 2, 7, 1, 8, 0, 9}));
    EXPECT_EQ(ordinals(3, 10), (std::vector<unsigned>{9, 0, 8, 1, 7, 2, 6, 3, 5, 4}));
    EXPECT_EQ(ordinals(2, 5), (std::vector<unsigned>{2, 3, 1, 4, 0}));
    EXPECT_EQ(ordinals(3, 5), (std::vector<unsigned>{4, 0, 3, 1, 2}));
    EXPECT_EQ(ordinals(4, 4, 3), (std::vector<unsigned>{0, 3, 6, 9}));
    EXPECT_EQ(ordinals(9, 3), (std::vector<unsigned>{0, 1, 2}));
    // Orders 2 and 3 visit every position once.
    for (unsigned order : {2u, 3u}) {
        for (unsigned n = 1; n < 40; ++n) {
            const auto v = ordinals(order, n);
            EXPECT_EQ(std::set<unsigned>(v.begin(), v.end()).size(), n);
            EXPECT_LT(*std::max_element(v.begin(), v.end()), n);
        }
    }
    // A stride reaches past count - 1: routes further up the space.
    EmProto_EIPv4RouteGenerator strided(Ip("10.0.0.0"), 24, 24, 4, 5);
    strided.SetCount(3);
    EXPECT_EQ(Routes(strided), (std::vector<std::string>{"10.0.0.0/24", "10.0.5.0/24", "10.0.10.0/24"}));
}

TEST(RouteGenerator, RandomStride)
{
    EmProto_EIPv4RouteGenerator g(Ip("10.0.0.0"), 24, 24, 5, 0);
    g.SetCount(100);
    for (int i = 0; i < 50; ++i) {
        g.RandomizeStep();
        EXPECT_GE(g.GetStep(), 1u);
        EXPECT_LE(g.GetStep(), 51u);
    }
    EmProto_EIPv4RouteGenerator fixed(Ip("10.0.0.0"), 24, 24, 4, 7);
    fixed.RandomizeStep();
    EXPECT_EQ(fixed.GetStep(), 7u);
}

TEST(RouteGenerator, SettersAndHelpers)
{
    EmProto_EIPv4RouteGenerator g(Ip("10.0.0.0"), 40, 20);
    EXPECT_EQ(g.GetFirstLength(), 32);
    EXPECT_EQ(g.GetLastLength(), 32);
    g.SetFirstLength(28);
    g.SetLastLength(20);
    EXPECT_EQ(g.GetFirstLength(), 28);
    EXPECT_EQ(g.GetLastLength(), 20);
    EXPECT_EQ(g.TotalRoutes(), 0u);
    g.SetLastLength(99);
    EXPECT_EQ(g.GetLastLength(), 32);

    EXPECT_EQ(EmProto_EIPv4RouteGenerator::StepCount(10, 3, 1), 4u);
    EXPECT_EQ(EmProto_EIPv4RouteGenerator::StepCount(5, 1, 5), 1u);
    EXPECT_EQ(EmProto_EIPv4RouteGenerator::RoutesAtLength(0xE0000000u, 24), 0u);
    EXPECT_EQ(EmProto_EIPv4RouteGenerator::RoutesAtLength(0, 0), 1u);
    // Large spaces saturate instead of wrapping.
    EmProto_EIPv4RouteGenerator big(Ip("0.0.0.0"), 24, 32);
    EXPECT_EQ(big.TotalRoutes(), 0xFFFFFFFFu);

    EmProto_EIPv4RouteGenerator copy;
    copy = g;
    EXPECT_EQ(copy.GetFirstLength(), 28);
    copy.Reset();
    EXPECT_EQ(copy.GetFirstLength(), 0);
    EXPECT_EQ(copy.GetCount(), 0u);
}
