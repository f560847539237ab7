#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "testAddress.h"

using namespace EmProto_eHal;
using Int128 = EmProto_Integer16Byte;

namespace {

using testsupport::Ip;

std::string V4(uint64_t net, int length)
{
    const uint32_t v = static_cast<uint32_t>(length == 0 ? 0 : net << (32 - length));
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 255) + "." + std::to_string((v >> 8) & 255) +
           "." + std::to_string(v & 255) + "/" + std::to_string(length);
}

// Routes i * step of the joined sequence of usable networks, length by
// length from the first address's network, enumerated one by one.
std::vector<std::string> OracleV4(uint32_t first, int from, int to, unsigned step, bool noLoop, bool noMcast,
                                  size_t limit)
{
    std::vector<std::string> out;
    uint64_t position = 0;
    for (int length = from; length <= to && out.size() < limit; ++length) {
        const uint64_t start = length == 0 ? 0 : first >> (32 - length);
        for (uint64_t net = start; net < (uint64_t{1} << length) && out.size() < limit; ++net) {
            const uint64_t address = length == 0 ? 0 : net << (32 - length);
            if (noLoop && length >= 8 && (address >> 24) == 127) continue;
            if (noMcast && length >= 3 && address >= 0xE0000000u) continue;
            if (position++ % step == 0) out.push_back(V4(net, length));
        }
    }
    return out;
}

std::string V6(uint64_t net, int length)
{
    EmProto_EIPAddress a;
    unsigned char bytes[16] = {};
    const uint64_t top = length == 0 ? 0 : net << (64 - length);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(top >> (56 - 8 * i));
    a.Set(bytes, EmProto_EIPAddress::kFamilyIPv6);
    return a.ToString() + "/" + std::to_string(length);
}

std::vector<std::string> OracleV6(uint64_t firstTop, int from, int to, unsigned step, bool noMcast, size_t limit)
{
    std::vector<std::string> out;
    uint64_t position = 0;
    for (int length = from; length <= to && out.size() < limit; ++length) {
        const uint64_t start = length == 0 ? 0 : firstTop >> (64 - length);
        for (uint64_t net = start; net < (uint64_t{1} << length) && out.size() < limit; ++net) {
            if (noMcast && length >= 8 && (net >> (length - 8)) == 0xFF) continue;
            if (position++ % step == 0) out.push_back(V6(net, length));
        }
    }
    return out;
}

std::vector<std::string> Walk(const EmProto_ConfigIPRouteRange& r, size_t limit)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < limit; ++i) {
        EmProto_EIPAddress a = Ip("1.1.1.1");
        unsigned length = 0;
        if (!r.GetRoute(i, a, length)) break;
        out.push_back(a.ToString() + "/" + std::to_string(length));
    }
    return out;
}

uint32_t Num(const char* text)
{
    const EmProto_EIPAddress a = Ip(text);
    const unsigned char* b = a.GetAddressBytes();
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

}  // namespace

TEST(ConfigIPRouteRange, IPv4AgainstBruteForce)
{
    struct Space {
        const char* first;
        int from, to;
    } spaces[] = {
        {"120.0.0.0", 8, 12}, {"126.255.0.0", 16, 17}, {"223.0.0.0", 8, 14}, {"0.0.0.0", 0, 9},
        {"100.7.9.1", 3, 11}, {"255.255.249.0", 24, 28}, {"127.3.0.0", 8, 12}, {"230.0.0.0", 4, 12},
    };
    for (const Space& s : spaces) {
        for (unsigned step : {1u, 3u, 64u}) {
            for (int flags = 0; flags < 4; ++flags) {
                const bool noLoop = flags & 1, noMcast = flags & 2;
                // Built field by field: the constructor keeps a first address in 127.0.0.0/8.
                EmProto_ConfigIPv4RouteRange r(Ip(s.first), s.from, s.to, step, 1);
                r.SetExcludeLoopback(noLoop);
                r.SetExcludeMulticast(noMcast);
                r.SetCount(Int128(~0ull));
                const auto expected = OracleV4(Num(s.first), s.from, s.to, step, noLoop, noMcast, 100000);
                const bool multicastFirst = Num(s.first) >= 0xE0000000u && noMcast;
                const auto got = Walk(r, expected.size() + 1);
                const std::string what = std::string(s.first) + " step " + std::to_string(step) + " flags " +
                                         std::to_string(flags);
                if (multicastFirst) {
                    EXPECT_TRUE(got.empty()) << what;
                    continue;
                }
                EXPECT_EQ(got, expected) << what;
                EXPECT_EQ(r.TotalRoutes(), Int128(expected.size())) << what;
                EXPECT_GE(r.GetMaxCount(), r.TotalRoutes()) << what;
            }
        }
    }
}

TEST(ConfigIPRouteRange, IPv6AgainstBruteForce)
{
    struct Space {
        const char* first;
        uint64_t top;
        int from, to;
    } spaces[] = {
        {"fe00::", 0xFE00000000000000ull, 7, 12},
        {"fc00::", 0xFC00000000000000ull, 6, 11},
        {"ffff:ff00::", 0xFFFFFF0000000000ull, 20, 26},
        {"::", 0, 0, 6},
    };
    for (const Space& s : spaces) {
        for (unsigned step : {1u, 3u, 10u}) {
            for (bool noMcast : {false, true}) {
                EmProto_ConfigIPv6RouteRange r(Ip(s.first), s.from, s.to, step, 1);
                r.SetExcludeMulticast(noMcast);
                r.SetCount(~Int128());
                const auto expected = OracleV6(s.top, s.from, s.to, step, noMcast, 5000);
                const auto got = Walk(r, expected.size() + 1);
                const std::string what = std::string(s.first) + " step " + std::to_string(step);
                if (noMcast && s.top >= 0xFF00000000000000ull) {
                    EXPECT_TRUE(got.empty()) << what;
                    continue;
                }
                if (expected.size() < 5000) {
                    EXPECT_EQ(got, expected) << what;
                    EXPECT_EQ(r.TotalRoutes(), Int128(expected.size())) << what;
                } else {
                    ASSERT_GE(got.size(), 5000u);
                    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 5000), expected) << what;
                }
            }
        }
    }
}

TEST(ConfigIPRouteRange, DocumentedExamples)
{
    EmProto_ConfigIPv4RouteRange d;
    EXPECT_EQ(d.GetCount(), Int128(1));
    EXPECT_EQ(d.GetMaskStart(), 24);
    EXPECT_EQ(d.GetMaskEnd(), 24);
    EXPECT_TRUE(d.GetExcludeLoopback());
    EXPECT_TRUE(d.GetExcludeMulticast());
    EXPECT_EQ(d.GetId(), 0u);
    EXPECT_FALSE(d.GetEnabled());
    EXPECT_EQ(Walk(d, 5), std::vector<std::string>{"0.0.0.0/24"});

    for (const auto& [given, stored] : std::vector<std::pair<const char*, const char*>>{
             {"127.1.2.3", "128.0.0.0"}, {"126.255.255.255", "126.255.255.255"}, {"128.0.0.1", "128.0.0.1"}}) {
        EmProto_ConfigIPv4RouteRange r;
        r.SetAddress(Ip(given));
        EXPECT_EQ(r.GetAddress().ToString(), stored);
    }

    EmProto_ConfigIPv4RouteRange s;
    s.SetStep(0);
    EXPECT_EQ(s.GetStep(), 1u);
    s.SetCount(Int128());
    EXPECT_EQ(s.GetCount(), Int128(1));

    EmProto_ConfigIPv4RouteRange big(Ip("10.0.0.0"), 24, 24, 1, 20000000);
    EXPECT_EQ(big.GetCount(), Int128((1u << 24) - 10 * (1u << 16)));
    EXPECT_EQ(big.NetworksToEnd(24), Int128((1u << 24) - 10 * (1u << 16)));
    EmProto_ConfigIPv4RouteRange lo(Ip("127.0.0.0"), 8, 8);
    EXPECT_EQ(lo.NetworksToEnd(8), Int128(129));

    EmProto_ConfigIPv4RouteRange top(Ip("255.255.249.0"), 24, 25, 3, 1);
    top.SetExcludeLoopback(false);
    top.SetExcludeMulticast(false);
    EXPECT_EQ(top.GetMaxCount(), Int128(8));
    top.SetCount(Int128(20));
    EXPECT_EQ(top.GetCount(), Int128(8));
    EXPECT_EQ(Walk(top, 10), (std::vector<std::string>{"255.255.249.0/24", "255.255.252.0/24", "255.255.255.0/24",
                                                       "255.255.250.0/25", "255.255.251.128/25", "255.255.253.0/25",
                                                       "255.255.254.128/25"}));
    EXPECT_EQ(top.TotalRoutes(), Int128(7));
    EXPECT_EQ(top.RouteToString(Int128(7)), "0.0.0.0/26");  // no such route: the length the walk reached

    EmProto_ConfigIPv4RouteRange skip(Ip("126.255.0.0"), 16, 16, 1, 2);
    skip.SetExcludeMulticast(false);
    EXPECT_EQ(Walk(skip, 2), (std::vector<std::string>{"126.255.0.0/16", "128.0.0.0/16"}));
    skip.SetExcludeLoopback(false);
    EXPECT_EQ(Walk(skip, 2), (std::vector<std::string>{"126.255.0.0/16", "127.0.0.0/16"}));

    EmProto_ConfigIPv4RouteRange last(Ip("223.255.0.0"), 16, 16, 1, 5);
    EXPECT_EQ(Walk(last, 5), std::vector<std::string>{"223.255.0.0/16"});
    EmProto_ConfigIPv4RouteRange mc(Ip("224.0.0.0"), 16, 16, 1, 5);
    EXPECT_TRUE(Walk(mc, 5).empty());

    EmProto_ConfigIPv6RouteRange loop(Ip("::1"), 128, 128, 1, 3);
    EXPECT_EQ(Walk(loop, 3), (std::vector<std::string>{"0:0:0:0:0:0:0:2/128", "0:0:0:0:0:0:0:3/128",
                                                        "0:0:0:0:0:0:0:4/128"}));
    loop.SetExcludeLoopback(false);
    EXPECT_EQ(Walk(loop, 1), std::vector<std::string>{"0:0:0:0:0:0:0:1/128"});
    EmProto_ConfigIPv6RouteRange zero(Ip("::"), 128, 128, 1, 3);
    EXPECT_EQ(Walk(zero, 3), (std::vector<std::string>{"0:0:0:0:0:0:0:0/128", "0:0:0:0:0:0:0:2/128",
                                                        "0:0:0:0:0:0:0:3/128"}));

    EmProto_ConfigIPv4RouteRange m;
    m.SetMaskStart(24);
    m.SetMaskEnd(20);
    EXPECT_EQ(m.GetMaskEnd(), 24);
    m.SetMaskStart(40);
    EXPECT_EQ(m.GetMaskStart(), 32);
    EXPECT_EQ(m.GetMaskEnd(), 32);
    m.SetMask(7);
    EXPECT_EQ(m.GetMaskStart(), 7);
    EXPECT_EQ(m.GetMaskEnd(), 7);
}

TEST(ConfigIPRouteRange, CarryAcrossLengths)
{
    // First 10.0.255.0, /24 to /25, step 2: the carry into /25 is 1, so /25
    // starts one network in.
    EmProto_ConfigIPv4RouteRange r(Ip("10.0.255.0"), 24, 25, 2, 0xFFFFFFFFu);
    r.SetExcludeLoopback(false);
    r.SetExcludeMulticast(false);
    const Int128 at24 = (Int128((1u << 24) - 10 * (1u << 16) - 255) + Int128(1)) / Int128(2);
    unsigned carry = 0;
    EXPECT_EQ(Int128(r.RoutesAtLength(24, carry)), at24);
    EXPECT_EQ(carry, 1u);
    EXPECT_EQ(r.RouteToString(Int128(0)), "10.0.255.0/24");
    EXPECT_EQ(r.RouteToString(Int128(1)), "10.1.1.0/24");
    EXPECT_EQ(r.RouteToString(at24 - Int128(1)), "255.255.255.0/24");
    EXPECT_EQ(r.RouteToString(at24), "10.0.255.128/25");
    EXPECT_EQ(r.RouteToString(at24 + Int128(1)), "10.1.0.128/25");
    unsigned length = 24;
    carry = 0;
    EXPECT_EQ(r.LocateIndex(at24.Low32(), length, carry), 1u);
    EXPECT_EQ(length, 25u);
    EXPECT_EQ(carry, 1u);
}

TEST(ConfigIPRouteRange, LargeIPv6Counts)
{
    EmProto_ConfigIPv6RouteRange r(Ip("2001:db8::"), 64, 64, 1, 1);
    r.SetCount(~Int128());
    // 2^64 - 0x20010db800000000 networks of /64 up to ff00::, less the multicast /8.
    const Int128 expected = Int128(0, 1, 0, 0) - Int128(0x20010db800000000ull) - (Int128(1) << 56);
    EXPECT_EQ(r.TotalRoutes(), expected);
    EXPECT_EQ(r.RouteToString(expected - Int128(1)), "FEFF:FFFF:FFFF:FFFF:0:0:0:0/64");
    EXPECT_EQ(r.RouteToString(Int128(1)), "2001:DB8:0:1:0:0:0:0/64");
    EXPECT_EQ(r.RouteToString(Int128(0x10000)), "2001:DB8:1:0:0:0:0:0/64");
    EXPECT_EQ(r.GetCount(), r.GetMaxCount());
    EmProto_ConfigIPv6RouteRange all(Ip("::"), 0, 128, 1, 1);
    all.SetExcludeMulticast(false);
    all.SetExcludeLoopback(false);
    all.SetCount(~Int128());
    EXPECT_TRUE(all.HasRoutes());
}

TEST(ConfigIPRouteRange, CopiesCreateAndPrint)
{
    EmProto_ConfigIPv4RouteRange r(Ip("10.0.0.0"), 24, 24, 1, 100);
    r.SetId(3);
    r.SetEnabled(true);
    EXPECT_EQ(r.Print(), "ConfigIPRange: Id =3, Enabled =Yes, IP =10.0.0.0, Count =100, Step =1, MaskStart =24, "
                         "MaskEnd =24, Exclude Loopback =Yes, Exclude Multicast =Yes");
    auto clone = r.Clone();
    EXPECT_EQ(clone->GetId(), 0u);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_EQ(clone->GetCount(), Int128(100));
    EXPECT_NE(dynamic_cast<EmProto_ConfigIPv4RouteRange*>(clone.get()), nullptr);
    EmProto_ConfigIPv4RouteRange assigned;
    assigned.SetId(9);
    assigned = r;
    EXPECT_EQ(assigned.GetId(), 9u);
    EXPECT_EQ(assigned.GetAddress().ToString(), "10.0.0.0");
    assigned.Reset();
    EXPECT_EQ(assigned.GetCount(), Int128(1));
    EXPECT_EQ(assigned.GetId(), 9u);

    EXPECT_NE(dynamic_cast<EmProto_ConfigIPv6RouteRange*>(EmProto_ConfigIPRouteRange::Create(2).get()), nullptr);
    EXPECT_EQ(EmProto_ConfigIPRouteRange::Create(3), nullptr);
    std::unique_ptr<EmProto_ConfigIPRouteRange> holder = EmProto_ConfigIPRouteRange::Create(1);
    EmProto_ConfigIPRouteRange::ReplaceOwned(holder, &r);
    EXPECT_EQ(holder->GetCount(), Int128(100));
    EmProto_ConfigIPRouteRange::ReplaceOwned(holder, holder.get());
    EXPECT_EQ(holder->GetCount(), Int128(100));
    EmProto_ConfigIPRouteRange::ReplaceOwned(holder, nullptr);
    EXPECT_EQ(holder, nullptr);
}

TEST(ConfigIPRouteRange, RouteBlocks)
{
    EmProto_ConfigIPv4RouteRange r(Ip("126.255.0.0"), 16, 16, 1, 4);
    std::list<EmProto_ConfigIPRouteRange::RouteBlock> blocks;
    r.CollectRouteBlocks(blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.front().first.ToString(), "126.255.0.0");
    EXPECT_EQ(blocks.front().first.GetPrefixLength(), 16u);
    EXPECT_EQ(blocks.front().count, 1u);
    EXPECT_EQ(blocks.back().first.ToString(), "128.0.0.0");
    EXPECT_EQ(blocks.back().count, 3u);

    EmProto_ConfigIPv6RouteRange v6(Ip("2001:db8::"), 48, 64, 1, 77);
    v6.CollectRouteBlocks(blocks);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.front().first.GetPrefixLength(), 48u);
    EXPECT_EQ(blocks.front().count, 77u);

    EmProto_ConfigIPv4RouteRange mc(Ip("239.255.255.0"), 24, 24, 1, 0xFFFFFFFFu);
    mc.SetExcludeMulticast(false);
    mc.SetCount(Int128(10));
    mc.CollectRouteBlocks(blocks);
    unsigned total = 0;
    for (const auto& b : blocks) total += b.count;
    EXPECT_EQ(total, 10u);
    // 240.0.0.0 starts a new 2^23-aligned stretch.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.front().count, 1u);
    EXPECT_EQ(blocks.back().first.ToString(), "240.0.0.0");
}

TEST(ConfigIPRouteRange, ArchiveForms)
{
    EmProto_ConfigIPv4RouteRange r(Ip("10.0.0.0"), 24, 25, 2, 10);
    r.SetId(7);
    r.SetEnabled(true);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_ConfigIPRouteRange::SerializeDataOut(out, &r);
    const std::string text = out.ToText();
    std::string zeros;
    for (int i = 0; i < 15; ++i) zeros += "0 ";
    EXPECT_EQ(text, "2 1 7 1 " + zeros + "10 24 25 " +
                        std::string("403771666 17 1 4 \x0A\x00\x00\x00", 21) + "2 1 1 1 ");
    EmProto_EArchive in;
    in.SetBuffer(out.GetBuffer(), false);
    in.SetMode(EmProto_EArchive::kModeLoading);
    auto back = EmProto_ConfigIPRouteRange::SerializeDataIn(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Print(), r.Print());

    EmProto_EArchive none;
    none.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_ConfigIPRouteRange::SerializeDataOut(none, nullptr);
    EXPECT_EQ(none.ToText(), "2 0 ");
    EmProto_EArchive readNone;
    readNone.SetBuffer(none.GetBuffer(), false);
    EXPECT_EQ(EmProto_ConfigIPRouteRange::SerializeDataIn(readNone), nullptr);

    const auto read = [](const std::string& t) {
        EmProto_EArchive ar;
        ar.SetBuffer(static_cast<unsigned>(t.size()), t.data(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        return EmProto_ConfigIPRouteRange::SerializeDataIn(ar);
    };
    const std::string v6 = "1 2 4 500 40 30 " + std::string("403771666 18 1 16 ") + std::string("\x20\x01", 2) +
                           std::string(14, '\0') + "0 0 1 0 ";
    auto old = read(v6);
    ASSERT_NE(old, nullptr);
    EXPECT_NE(dynamic_cast<EmProto_ConfigIPv6RouteRange*>(old.get()), nullptr);
    EXPECT_EQ(old->GetId(), 4u);
    EXPECT_EQ(old->GetCount(), Int128(500));  // stored as read
    EXPECT_EQ(old->GetMaskStart(), 40);
    EXPECT_EQ(old->GetMaskEnd(), 40);  // held at the start
    EXPECT_EQ(old->GetStep(), 1u);     // a zero step cannot drive the walk
    EXPECT_FALSE(old->GetExcludeLoopback());
    EXPECT_TRUE(old->GetExcludeMulticast());
    EXPECT_EQ(old->RouteToString(Int128(1)), "2001:0:100:0:0:0:0:0/40");

    auto wide = read("1 1 0 9 -4 99 " + std::string("403771666 17 1 4 \x0A\x00\x00\x00", 21) + "1 1 1 0 ");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetMaskStart(), 0);
    EXPECT_EQ(wide->GetMaskEnd(), 32);
    EXPECT_EQ(read("2 5 1 2 3 "), nullptr);
    try {
        read("3 1 ");
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataIn");
    }
    try {
        read("2 1 0 2 ");
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_eHal::EmProto_Integer16Byte::SerializeIn");
    }
}

TEST(BasicIPRouteRange, Archive)
{
    BasicIPRouteRange b;
    b.SetFirstAddress(Ip("10.0.0.1"));
    b.SetCount(5);
    b.SetPrefixLength(32);
    b.SetStep(3);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << b;
    EXPECT_EQ(out.ToText(), "2 3 " + std::string("403771666 17 1 4 \x0A\x00\x00\x01", 21) + "32 5 ");
    const std::string v1 = "1 " + std::string("403771666 17 1 4 \x0A\x00\x00\x02", 21) + "24 9 ";
    EmProto_EArchive in;
    in.SetBuffer(static_cast<unsigned>(v1.size()), v1.data(), false);
    BasicIPRouteRange r;
    r.SetStep(8);
    in >> r;
    EXPECT_EQ(r.GetStep(), 1u);
    EXPECT_EQ(r.GetFirstAddress().ToString(), "10.0.0.2");
    EXPECT_EQ(r.GetPrefixLength(), 24u);
    EXPECT_EQ(r.GetCount(), 9u);
    EmProto_EArchive bad;
    bad.SetBuffer(3, "3 x", false);
    try {
        bad >> r;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_eHal::BasicIPRouteRange::SerializeIn");
    }
}
