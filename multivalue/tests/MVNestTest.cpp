/*
 * Checks a nest, which combines several sequences like the wheels of an odometer: the last wheel
 * turns fastest, and a value is the sum of one value from each wheel. The number of positions is
 * the product of the wheel sizes. The last constructor argument picks the wheel that supplies the
 * ids, with -1 for none. CounterIds and IdsOf make and read ids, while Up builds the number
 * wheels. The tests go from reading and runs over windows and native state to remapping, splitting
 * and XML.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

// A list of one-value counters, one per id.
MVValueSequence CounterIds(std::vector<std::string> ids)
{
    MVListBuilder b;
    // A single value 0 adds nothing to the sum, so such a wheel contributes only its ids.
    for (const std::string& id : ids) b.Add(Up(0, 0, 1, id));
    return b.GetAsList();
}

std::vector<std::string> IdsOf(const MVValueSequence& s)
{
    std::vector<std::string> out;
    for (MVINDEX p = 0; p < s.GetCount(); ++p) out.push_back(s.GetId(p));
    return out;
}

TEST(Nest, OdometerOfTwoCounters)
{
    MVNest n({Up(0, 100, 3), Up(0, 1, 2)}, -1);
    EXPECT_EQ(n.GetCount(), 6u);
    EXPECT_EQ(EnumeratedValues(n), (std::vector<unsigned int>{0, 1, 100, 101, 200, 201}));
    // Positions go around at the end: 7 % 6 is 1, so both sides read 1.
    EXPECT_EQ(n.GetValue(7).GetAsUint32(), n.GetValue(1).GetAsUint32());
    EXPECT_EQ(n.GetId(3), "");
    EXPECT_EQ(n.GetUniqueIdCount(), 1);
    // Without an id source the nest is one single id run, so 6 - 2 = 4 positions remain.
    EXPECT_EQ(n.GetCountBeforeNextId(2), 4u);
}

TEST(Nest, IdsFromAnOuterWheel)
{
    MVNest n({CounterIds({"A", "B", "A"}), Up(0, 1, 2)}, 0);
    EXPECT_EQ(IdsOf(n), (std::vector<std::string>{"A", "A", "B", "B", "A", "A"}));
    // Runs are counted, not distinct ids: the second A makes a third run. Each id lasts for the 2
    // positions of the inner wheel.
    EXPECT_EQ(n.GetUniqueIdCount(), 3);
    EXPECT_EQ(n.GetCountBeforeNextId(0), 2u);
    EXPECT_EQ(n.GetCountBeforeNextId(1), 1u);
    EXPECT_EQ(n.GetCountBeforeNextId(4), 2u);
}

TEST(Nest, SeamsOfTheIdSourceMerge)
{
    // Outer 2, id source A B A: the last A of a cycle joins the first A of
    // the next.
    MVNest n({Up(0, 10, 2), CounterIds({"A", "B", "A"})}, 1);
    EXPECT_EQ(IdsOf(n), (std::vector<std::string>{"A", "B", "A", "A", "B", "A"}));
    // The six ids form the runs A, B, AA, B, A. Position 2 starts the run over the seam, so 2
    // positions remain there.
    EXPECT_EQ(n.GetUniqueIdCount(), 5);
    EXPECT_EQ(n.GetCountBeforeNextId(2), 2u);
    EXPECT_EQ(n.GetCountBeforeNextId(5), 1u);
}

TEST(Nest, RefusesWhatWouldDivideByZero)
{
    // Looking up a position divides by the wheel sizes, so an empty or uninitialized wheel cannot
    // be accepted.
    EXPECT_FALSE(MVNest({Up(0, 1, 2), Up(0, 1, 0)}, -1).IsInit());
    EXPECT_FALSE(MVNest({Up(0, 1, 2), MVValueSequence()}, -1).IsInit());
    // The id source must be -1 or the index of an existing wheel; with one wheel, 1 is already too
    // large.
    EXPECT_FALSE(MVNest({Up(0, 1, 2)}, 1).IsInit());
    EXPECT_FALSE(MVNest({Up(0, 1, 2)}, -2).IsInit());
    // The product 2^64 does not fit the 64-bit count. The next nest stays just below it at 2^64 -
    // 2^32.
    EXPECT_FALSE(MVNest({Up(0, 1, 1ull << 32), Up(0, 1, 1ull << 32)}, -1).IsInit());
    EXPECT_TRUE(MVNest({Up(0, 1, 1ull << 32), Up(0, 1, (1ull << 32) - 1)}, -1).IsInit());
}

TEST(Nest, WithoutInnerSequences)
{
    // With no wheels the product of the sizes is 1, so there is one position. It has no value to
    // show: GetValue and the enumerator give an uninitialized value, and the native enumerator
    // gives 0, the empty sum.
    MVNest n(std::vector<MVValueSequence>{}, -1);
    ASSERT_TRUE(n.IsInit());
    EXPECT_EQ(n.GetCount(), 1u);
    EXPECT_EQ(n.GetValueFormat(), C::kUnknown);
    EXPECT_EQ(n.GetValueLength(), -1);
    EXPECT_TRUE(n.IsConst());
    EXPECT_FALSE(n.GetValue(0).IsInit());
    MVValueSequenceEnumerator e = n.GetEnumerator();
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.Current().IsInit());
    MVValueSequenceNativeEnumerator<unsigned int> ne;
    ne.Reset(n, 0, 1);
    EXPECT_TRUE(ne.MoveNext());
    EXPECT_EQ(ne.Current(), 0u);
}

TEST(Nest, EnumeratorWindowWrapsAround)
{
    MVNest n({Up(0, 100, 3), Up(0, 1, 2)}, -1);
    // A window that starts on the last position goes on at the beginning: 201, then 0 and 1. Limit
    // is stricter and refuses windows beyond the end.
    MVValueSequenceEnumerator e = n.GetEnumerator(5, 3);
    std::vector<unsigned int> got;
    while (e.MoveNext()) got.push_back(e.Current().GetAsUint32());
    EXPECT_EQ(got, (std::vector<unsigned int>{201, 0, 1}));
}

TEST(Nest, SingleInnerSequenceRangesAreItsOwn)
{
    MVArray a(C::kDecimal, "a", std::vector<unsigned int>{3, 4, 9, 5}, 32);
    // With one wheel the positions of the nest and of the array are the same, so the counts have
    // to match at each position.
    MVNest n({a}, 0);
    for (MVINDEX p = 0; p < 4; ++p) {
        EXPECT_EQ(n.GetCountInValueRange(p, MVValue(3u), MVValue(5u)), a.GetCountInValueRange(p, MVValue(3u), MVValue(5u)));
        EXPECT_EQ(n.GetCountBeforeValueRange(p, MVValue(9u), MVValue(9u)),
                  a.GetCountBeforeValueRange(p, MVValue(9u), MVValue(9u)));
    }
}

TEST(Nest, RangeCountsCrossCycles)
{
    MVNest n({Up(0, 100, 3), Up(0, 1, 4)}, -1);  // 0..3, 100..103, 200..203
    // From position 1 the run takes 1, 2, 3 and the whole next cycle 100 to 103, which makes 7.
    EXPECT_EQ(n.GetCountInValueRange(1, MVValue(0u), MVValue(103u)), 7u);
    EXPECT_EQ(n.GetCountInValueRange(4, MVValue(102u), MVValue(103u)), 0u);
    // The values 0 to 3, 100 and 101 come before 102, the first one in the range, at position 6.
    EXPECT_EQ(n.GetCountBeforeValueRange(0, MVValue(102u), MVValue(201u)), 6u);
    EXPECT_EQ(n.GetCountBeforeValueRange(6, MVValue(102u), MVValue(201u)), 0u);
    // When no value is in the range, the count is that of the positions left: 12 - 2 = 10.
    EXPECT_EQ(n.GetCountBeforeValueRange(2, MVValue(500u), MVValue(600u)), 10u);
}

TEST(Nest, WindowsTakeTheSimplestForm)
{
    // The nest has 2 * 3 * 4 = 24 positions. A covers 0 to 11 and B covers 12 to 23.
    MVNest n({CounterIds({"A", "B"}), Up(0, 100, 3), Up(0, 1, 4)}, 0);
    // The whole nest: an equal new nest.
    MVValueSequence all = n.Limit(0, n.GetCount());
    EXPECT_TRUE(MVNest(all).IsInit());
    EXPECT_FALSE(all.SameStorage(n));
    EXPECT_TRUE(all.Equals(n));
    // One position: a one-element array carrying its id.
    MVValueSequence one = n.Limit(17, 1);
    ASSERT_TRUE(MVArray(one).IsInit());
    // Position 17 is 5 into the B half: 5 / 4 = 1 gives 100 and 5 % 4 = 1 adds 1, so the value is
    // 101.
    EXPECT_EQ(one.GetValue(0).GetAsUint32(), n.GetValue(17).GetAsUint32());
    EXPECT_EQ(one.GetId(0), "B");
    // Inside one cycle of the fastest wheel: an id map with the id at the start.
    MVValueSequence inner = n.Limit(13, 2);
    ASSERT_TRUE(MVIdMap(inner).IsInit());
    EXPECT_EQ(EnumeratedValues(inner), (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(IdsOf(inner), (std::vector<std::string>{"B", "B"}));
    // Whole cycles of the inner wheels: a nest without a limit around it.
    MVValueSequence cycles = n.Limit(12, 12);
    EXPECT_TRUE(MVIdMap(cycles).IsInit() || MVNest(cycles).IsInit());
    EXPECT_FALSE(MVLimit(cycles).IsInit());
    // Starting inside a cycle: a limit over the reduced nest.
    MVValueSequence mid = n.Limit(5, 9);
    EXPECT_TRUE(MVLimit(mid).IsInit());
    // Positions 5 to 13 cross 12, where the id changes from A to B and the values start over at 0,
    // so both are compared at each position.
    for (MVINDEX p = 0; p < 9; ++p) {
        EXPECT_EQ(mid.GetValue(p).GetAsUint32(), n.GetValue(5 + p).GetAsUint32()) << p;
        EXPECT_EQ(mid.GetId(p), n.GetId(5 + p));
    }
    // 20 + 5 is 25, one more than the 24 positions. A window of 0 is valid and gives an empty
    // sequence.
    EXPECT_FALSE(n.Limit(20, 5).IsInit());
    EXPECT_EQ(n.Limit(3, 0).GetCount(), 0u);
}

TEST(Nest, NativeEnumerationHeaderAndLimits)
{
    MVNest n({Up(0, 100, 3), Up(0, 1, 2)}, -1);
    // A buffer too small for the whole state stays untouched.
    std::vector<char> small(100, 'x');
    // The return value is the size needed: the nest's header and 16 bytes for each of the two
    // counters. It is reported even when the buffer is too small, so a caller can allocate and
    // call again.
    const int need = n->InternalNativeEnumReset(small.data(), int(small.size()), 0, 6, true, 0u);
    EXPECT_EQ(need, MVInternals::MVNestStorage::Header<unsigned int>() + 16 + 16);
    EXPECT_EQ(small, std::vector<char>(100, 'x'));
    std::vector<char> state(size_t(need), 0);
    n->InternalNativeEnumReset(state.data(), need, 0, 6, true, 0u);
    MVINDEX remaining;
    // The state begins with the number of values after the current one. Reset stands on the first
    // of 6, so 5 remain. Copying avoids reading an 8-byte number through a char pointer.
    std::memcpy(&remaining, state.data(), 8);
    EXPECT_EQ(remaining, 5u);
    EXPECT_EQ(n->InternalNativeEnumCurrent(state.data(), 0u), 0u);

    // Native enumeration takes up to 32 wheels. With each wheel at 1 the first sum is 32, and
    // turning the last wheel to 2 gives 33.
    std::vector<MVValueSequence> many(32, Up(1, 1, 2));
    MVNest n32(many, -1);
    MVValueSequenceNativeEnumerator<unsigned long long> e;
    e.Reset(n32, 0, 3);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 32u);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 33u);
    many.push_back(Up(1, 1, 2));
    MVNest n33(many, -1);
    MVValueSequenceNativeEnumerator<unsigned long long> e33;
    // One wheel more makes Reset throw instead of returning an enumerator with nothing to read.
    EXPECT_THROW(e33.Reset(n33, 0, 3), MVError);
}

TEST(Nest, EqualsComparesValuesOnly)
{
    MVNest n({Up(0, 100, 2), Up(0, 1, 2)}, -1);
    MVListBuilder b;
    b.Add(Up(0, 1, 2, "x"));
    b.Add(Up(100, 1, 2, "y"));
    // Both sides read 0, 1, 100, 101. The list has the ids x and y and the nest has none, yet they
    // are equal, unlike two lists, where ids count.
    EXPECT_TRUE(n.Equals(b.GetAsList()));
    EXPECT_FALSE(n.Equals(Up(0, 1, 4)));
}

TEST(Nest, RemapOperations)
{
    MVNest n({CounterIds({"A", "B"}), Up(0, 1, 3)}, 0);
    auto upper = [](void*, const std::string& id) { return id + "!"; };
    MVValueSequence r = n.RemapId(nullptr, upper);
    // Each id lasts for 3 positions, so position 3 is the first one with B.
    EXPECT_EQ(r.GetId(3), "B!");
    MVNest anonymous({Up(0, 10, 2), Up(0, 1, 3)}, -1);
    // Without an id source there is nothing to rename, and the nest itself is returned.
    EXPECT_TRUE(anonymous.RemapId(nullptr, upper).SameStorage(anonymous));
    // The id source's generators repeated as the nest repeats its ids.
    auto same = [](void*, const MVValueSequence& s) { return s; };
    MVValueSequence g = n.RemapGeneratorSequences(nullptr, same);
    ASSERT_TRUE(MVMesh(g).IsInit());
    EXPECT_EQ(g.GetCount(), 6u);
    // Only the ids are compared, because the mesh is built from the id source and the number wheel
    // plays no part in it.
    EXPECT_EQ(IdsOf(g), IdsOf(n));
    int calls = 0;
    auto count = [](void* c, const MVValueSequence& s) {
        ++*static_cast<int*>(c);
        return s;
    };
    // A callback that returns its argument leaves the nest as it is, storage included. It is
    // called 3 times, once more than there are wheels.
    EXPECT_TRUE(anonymous.RemapSequences(&calls, count).SameStorage(anonymous));
    EXPECT_EQ(calls, 3);
}

TEST(Nest, AddGoesToTheFirstWheel)
{
    MVNest n({Up(0, 100, 2), Up(0, 1, 2)}, -1);
    // The 5 goes into one wheel only. Adding it to both would raise each sum by 10.
    EXPECT_EQ(EnumeratedValues(n.Add(MVValue(5u))), (std::vector<unsigned int>{5, 6, 105, 106}));
}

TEST(Nest, SplitBuildsOneNestPerPart)
{
    MVCounter outer(C::kMacVlan, MVValue(0u, 0ull), MVValue(10u, 0x100ull), 2, "", true, 32);
    MVCounter inner(C::kMacVlan, MVValue(0u, 0ull), MVValue(1u, 1ull), 3, "", true, 32);
    MVNest n({outer, inner}, -1);
    std::vector<MVValueSequence> parts;
    n.SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    // Each component is split off wheel by wheel and summed on its own. The outer wheel gives 0
    // and 10, the inner one 0, 1 and 2.
    EXPECT_EQ(EnumeratedValues(parts[0]), (std::vector<unsigned int>{0, 1, 2, 10, 11, 12}));
    // Position 4 is 4 / 3 = 1 on the outer wheel and 4 % 3 = 1 on the inner one, so 0x100 + 1.
    EXPECT_EQ(parts[1].GetValue(4).GetAsUint64(), 0x101u);
}

TEST(Nest, XmlElement)
{
    // The first 60 characters end just after the nest tag, so the check covers the id source but
    // not the form of the wheels.
    EXPECT_EQ(MVXml::ToXmlString(MVNest({Up(0, 10, 2, "a"), Up(0, 1, 2, "b")}, 1)).substr(0, 60),
              "<multiValue format=\"decimal\" length=\"32\"><nest idsFrom=\"1\"><");
    std::string anonymous = MVXml::ToXmlString(MVNest({Up(0, 10, 2, "a")}, -1));
    // With -1 the idsFrom attribute is left out rather than written as a number.
    EXPECT_NE(anonymous.find("<nest><counter"), std::string::npos);
}

}  // namespace
