// The encoding a shared reachability CLV keeps from its first whole
// encode (types 22 and 135): every later encode writes the same bytes as
// the entries' own encoders, in room for it whole, in room short of it and
// behind other bytes; a copy changed by its own members encodes its new
// entries; two threads encoding the same CLV at once write the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "isisTestSupport.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisClvKeptEncoding {

using namespace IsisTest;

// The first CLV of a full reachability LSP, shared as the LSP shares it.
EISISClvPtr FirstClv(bool prefixes) { return FullReachabilityLsp(prefixes).GetClvs().front(); }

// The returned count, the size and the bytes of an encode at `position`
// into `room` octets whose first `position` are 0xEE.
std::string EncodedAt(const EISISClvField& clv, unsigned position, unsigned room)
{
    EmProto_EBlob b = Room(room);
    b.SetUsedSize(position);
    for (unsigned i = 0; i < position; ++i) b.GetData()[i] = 0xEE;
    const uint32_t n = clv.Encode(b, position);
    return std::to_string(n) + " " + std::to_string(b.GetSize()) + " " + Hex(b);
}

// The same CLV as a copy that no pointer shares, which keeps nothing: its
// bytes are the entries' own encoders' each time.
std::unique_ptr<EISISClvField> Unshared(const EISISClvField& clv) { return clv.Clone(); }

struct KeptCase {
    const char* name;
    bool prefixes;
};

const KeptCase kCases[] = {{"type 22", false}, {"type 135", true}};

TEST(ISISClvKeptEncoding, LaterEncodesWriteTheEncodersBytes)
{
    for (const KeptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const EISISClvPtr clv = FirstClv(c.prefixes);
        const std::unique_ptr<EISISClvField> fresh = Unshared(*clv);
        const unsigned total = clv->GetTotalLength();
        // Each room twice: the first whole one keeps the bytes, the rest
        // write them or, short of room, what the encoders write.
        const unsigned rooms[][2] = {{0, total}, {0, total}, {5, 5 + total}, {5, 4 + total}, {0, total / 2},
                                     {3, 300},   {0, total}};
        for (const auto& room : rooms) {
            SCOPED_TRACE(std::to_string(room[0]) + " in " + std::to_string(room[1]));
            EXPECT_EQ(EncodedAt(*fresh, room[0], room[1]), EncodedAt(*clv, room[0], room[1]));
        }
    }
}

TEST(ISISClvKeptEncoding, AChangedCopyEncodesItsOwnEntries)
{
    // An IS reachability CLV with room for one more entry, encoded shared,
    // then a copy of it with that entry added, and one with its first
    // entry removed: each encodes as the same CLV built anew.
    auto build = [](unsigned from, unsigned to) {
        auto clv = std::make_unique<EISISClvExISReachability>();
        for (unsigned i = from; i < to; ++i) {
            EISISClvExISReachability::NeighborData e;
            e.neighborId = EIsisPseudonodeId(EIsisRouterId(0x19216800, static_cast<uint16_t>(i)), 0);
            e.metric = 10 + i;
            auto metric = std::make_unique<ESubClvTEDefaultMetric>();
            metric->metric = 100 + i;
            e.AddSubClv(std::move(metric));
            EXPECT_TRUE(clv->AddNeighbor(e));
        }
        return clv;
    };
    const EISISClvPtr shared = ShareClv(build(0, 4));
    const std::string before = EncodeHex(*shared);
    EXPECT_EQ(before, EncodeHex(*shared));

    EISISClvExISReachability grown(static_cast<const EISISClvExISReachability&>(*shared));
    EISISClvExISReachability::NeighborData extra;
    ASSERT_TRUE(build(4, 5)->GetNeighbor(0, extra));
    ASSERT_TRUE(grown.AddNeighbor(extra));
    EXPECT_EQ(EncodeHex(*build(0, 5)), EncodeHex(grown));

    EISISClvExISReachability shrunk(static_cast<const EISISClvExISReachability&>(*shared));
    ASSERT_TRUE(shrunk.RemoveNeighbor(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0), 0)));
    EXPECT_EQ(EncodeHex(*build(1, 4)), EncodeHex(shrunk));
    EXPECT_EQ(before, EncodeHex(*shared));

    // The same for the prefix entries.
    auto routes = [](unsigned from, unsigned to) {
        auto clv = std::make_unique<EISISClvExIPERI>();
        for (unsigned i = from; i < to; ++i) EXPECT_TRUE(clv->AddRoute(TestRoute(i, true)));
        return clv;
    };
    const EISISClvPtr prefixes = ShareClv(routes(0, 4));
    const std::string routesBefore = EncodeHex(*prefixes);
    EXPECT_EQ(routesBefore, EncodeHex(*prefixes));
    EISISClvExIPERI more(static_cast<const EISISClvExIPERI&>(*prefixes));
    ASSERT_TRUE(more.AddRoute(TestRoute(4, true)));
    EXPECT_EQ(EncodeHex(*routes(0, 5)), EncodeHex(more));
    // A copy assigned over a kept one encodes what it was given.
    EISISClvExIPERI assigned(static_cast<const EISISClvExIPERI&>(*prefixes));
    assigned = *routes(2, 3);
    EXPECT_EQ(EncodeHex(*routes(2, 3)), EncodeHex(assigned));
    EXPECT_EQ(routesBefore, EncodeHex(*prefixes));
}

TEST(ISISClvKeptEncoding, TwoThreadsEncodingAtOnceWriteTheSameBytes)
{
    for (const KeptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const EISISClvPtr clv = FirstClv(c.prefixes);
        const std::string expected = EncodeHex(*Unshared(*clv));
        std::string got[2];
        std::thread a([&] {
            for (int i = 0; i < 50; ++i) got[0] = EncodeHex(*clv);
        });
        std::thread b([&] {
            for (int i = 0; i < 50; ++i) got[1] = EncodeHex(*clv);
        });
        a.join();
        b.join();
        EXPECT_EQ(expected, got[0]);
        EXPECT_EQ(expected, got[1]);
    }
}

}  // namespace IsisClvKeptEncoding
