// Unicast answers pinned whole: the XML of each answer's database for a
// table of answers, from runs of routes that share all but their prefix,
// next hop and MED (the most common answer) to runs broken by every other
// field, in both families.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bgpLearnedTestSupport.h"
#include "learnedRelayGolden.h"

using namespace bgplearned_test;

namespace {

// The route of an answer of `count` routes, by its index.
using MakeRoute = std::function<UnicastRoute(uint32_t i)>;

UnicastRoute BenchRoute(uint32_t i)
{
    UnicastRoute u;
    u.prefix = {10, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8)};
    u.prefixBits = 24;
    u.nextHop = Ipv4(192, 0, 2, static_cast<uint8_t>(i));
    u.med = i;
    u.localPref = 100;
    u.asPath = "65001 65002";
    u.communities = {0xFFFFFF01, 0x00640032};
    return u;
}

Bytes V6(uint8_t last)
{
    Bytes b(16, 0);
    b[0] = 0x20;
    b[1] = 0x01;
    b[2] = 0x0d;
    b[3] = 0xb8;
    b[15] = last;
    return b;
}

struct Case {
    const char* name;
    uint16_t afi;
    uint32_t count;
    MakeRoute route;
};

const Case kCases[] = {
    {"runs of routes apart in prefix, next hop and MED", 1, 120, BenchRoute},
    {"every fifth route with another local preference", 1, 40,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         if (i % 5 == 0) u.localPref = 200;
         return u;
     }},
    {"AS paths, communities and origins changing in runs", 1, 40,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         u.asPath = i / 7 % 2 == 0 ? "65001 65002" : "65003";
         if (i / 3 % 3 == 1) u.communities = {};
         if (i / 3 % 3 == 2) u.communities = {0xFFFFFF02, 0x00010002, 0xFFFF0006};
         u.origin = static_cast<uint8_t>(i / 11 % 3);
         return u;
     }},
    {"path ids, colors and large communities", 1, 30,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         u.pathFlag = i % 4 == 0 ? 1 : 0;
         u.pathId = i / 2;
         u.colorFlag = i % 6 < 3 ? 1 : 0;
         u.color = 7 + i / 6;
         if (i % 5 < 2) u.large = {{65000, i, 1}, {65001, 2, 3}};
         return u;
     }},
    {"AIGP TLVs in runs", 1, 20,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         if (i / 4 % 2 == 1) u.aigp = {AigpMetric(1000 + i / 4)};
         return u;
     }},
    {"next hops of 4, 16 and other lengths, prefixes of every length", 1, 36,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         if (i % 3 == 1) u.nextHop = V6(static_cast<uint8_t>(i));
         if (i % 9 == 8) u.nextHop = Bytes(7, 1);
         u.prefixBits = i % 33;
         u.prefix.assign((u.prefixBits + 7) / 8, static_cast<uint8_t>(0xC0 | i));
         return u;
     }},
    {"IPv6 routes apart in prefix, next hop and MED", 2, 60,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         u.prefix = V6(static_cast<uint8_t>(i));
         u.prefix.resize(8);
         u.prefix[7] = static_cast<uint8_t>(i);
         u.prefixBits = 64;
         u.nextHop = V6(static_cast<uint8_t>(i % 3));
         return u;
     }},
    {"IPv6 routes with IPv4 next hops and wider prefixes", 2, 20,
     [](uint32_t i) {
         UnicastRoute u = BenchRoute(i);
         u.prefix = V6(static_cast<uint8_t>(i));
         u.prefixBits = 100 + i;
         u.prefix.resize((u.prefixBits + 7) / 8);
         return u;
     }},
};

TEST(BgpLearnedUnicastGolden, TheTablesOfEachAnswerAreTheirGoldens)
{
    std::string transcript;
    for (const Case& c : kCases) {
        Bytes records;
        for (uint32_t i = 0; i < c.count; ++i) {
            const Bytes record = UnicastRecord(c.route(i));
            records.insert(records.end(), record.begin(), record.end());
        }
        const std::vector<Answer> answers = Decode(LearnedAnswer(c.afi, 1, 0, c.count, records));
        transcript += std::string("== ") + c.name + ": " + std::to_string(answers.size()) + " answers\n";
        for (const Answer& a : answers) {
            for (const auto& [name, table] : a.tables) {
                transcript += name + ": " + std::to_string(table.rows.size()) + " rows\n";
            }
            transcript += a.xml + "\n";
        }
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/unicastGolden.txt");
}

}  // namespace
