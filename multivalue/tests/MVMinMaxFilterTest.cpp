/*
 * Checks a filter that brings the values of an inner sequence into the range from a minimum to a
 * maximum, both included. The last constructor argument chooses the way: false clamps a value to a
 * bound, true rolls it over by whole range widths. Expected numbers are worked out by hand from
 * small arrays, or taken from GetValue when a converted sequence or an enumerator has to agree
 * with it. The remaining tests cover bad bounds, adding, equality, remapping and XML.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVList.h"
#include "MVMinMaxFilter.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

MVArray Ints(std::vector<unsigned int> v, const std::string& id = "a")
{
    std::vector<MVValue> values;
    for (unsigned int x : v) values.push_back(MVValue(x));
    return MVArray(C::kDecimal, id, values, 32);
}

// Returns the message of a thrown MVError. If nothing is thrown the placeholder comes back, so a
// missing exception shows up as a text mismatch. Other exception types pass through to the test
// framework.
std::string ThrownText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MVError& e) {
        return e.what();
    }
    return "<nothing>";
}

TEST(MinMax, ClampAndRollover)
{
    MVArray in = Ints({5, 10, 15, 20, 25});
    EXPECT_EQ(EnumeratedValues(MVMinMaxFilter(in, MVValue(10u), MVValue(20u), false)),
              (std::vector<unsigned int>{10, 10, 15, 20, 20}));
    MVArray around = Ints({11, 12, 25, 0, 1, 10});
    // The range 1 to 10 is 10 wide, so 11 becomes 1 and 25 becomes (25 - 1) % 10 + 1 = 5. One
    // below the minimum, 0, rolls to the maximum 10.
    EXPECT_EQ(EnumeratedValues(MVMinMaxFilter(around, MVValue(1u), MVValue(10u), true)),
              (std::vector<unsigned int>{1, 2, 5, 10, 1, 10}));
}

TEST(MinMax, NearerBoundAroundTheTop)
{
    // 5 is numerically below the minimum, yet it clamps to the maximum. Going around the top of 32
    // bits it is only 16 + 5 = 21 away from 0xFFFFFFF0, far nearer than the minimum.
    MVMinMaxFilter f(Ints({5}), MVValue(0xFFFFFF00u), MVValue(0xFFFFFFF0u), false);
    EXPECT_EQ(f.GetValue(0).GetAsUint32(), 0xFFFFFFF0u);
}

TEST(MinMax, NegativeReadingRollsOver)
{
    // 0xFFFFFFFB is read as -5, and -5 + 10 gives 5. Read as unsigned it would roll over to 1
    // instead.
    MVMinMaxFilter f(Ints({0xFFFFFFFBu}), MVValue(1u), MVValue(10u), true);
    EXPECT_EQ(f.GetValue(0).GetAsUint32(), 5u);
}

TEST(MinMax, BoundsAreChecked)
{
    // Equal bounds are refused as well as reversed ones, so a range has at least two values.
    EXPECT_EQ(ThrownText([] { MVMinMaxFilter(Ints({1}), MVValue(5u), MVValue(5u), false); }),
              "min value must be less then max value");
    EXPECT_EQ(ThrownText([] { MVMinMaxFilter(Ints({1}), MVValue(6u), MVValue(5u), true); }),
              "min value must be less then max value");
    // A range covering every reading would be divided by 0 when rolling over.
    EXPECT_FALSE(MVMinMaxFilter(Ints({1}), MVValue(0u), MVValue(0xFFFFFFFFu), true).IsInit());
    // This range has 0xFFFFFFFF values, the largest width that still fits in 32 bits.
    EXPECT_TRUE(MVMinMaxFilter(Ints({1}), MVValue(0u), MVValue(0xFFFFFFFEu), true).IsInit());
}

TEST(MinMax, SpecialValuesPassUnchanged)
{
    MVArray in(C::kDecimal, "a", std::vector<MVValue>{MVValue(std::string("x")), MVValue(50u)}, 32);
    MVMinMaxFilter f(in, MVValue(1u), MVValue(10u), false);
    // The string value keeps its type and is not compared with the bounds, while the 50 after it
    // is clamped.
    EXPECT_EQ(f.GetValue(0).GetMultiValueType(), C::kRemovePacket);
    EXPECT_EQ(f.GetValue(1).GetAsUint32(), 10u);
}

TEST(MinMax, AddFiltersFirst)
{
    MVMinMaxFilter f(Ints({5, 15, 25}), MVValue(10u), MVValue(20u), false);
    // The filter gives 10, 15, 20 first and the addition follows, so 21 may lie above the maximum.
    // Adding before filtering would give 10, 16, 20. The result can no longer be a filter with the
    // old bounds.
    MVValueSequence s = f.Add(MVValue(1u));
    EXPECT_FALSE(MVMinMaxFilter(s).IsInit());
    EXPECT_EQ(EnumeratedValues(s), (std::vector<unsigned int>{11, 16, 21}));
}

TEST(MinMax, PlainSequenceKeepsUnchangedRunsAsCuts)
{
    MVCounter c(C::kDecimal, MVValue(10u), MVValue(1u), 11, "c", true, 32);
    MVMinMaxFilter all(c, MVValue(0u), MVValue(100u), false);
    // The arguments are a first position and a count. No value from 10 to 20 is changed by these
    // bounds, so the plain sequence comes back as a counter.
    MVValueSequence plain = all.GetFilter()->CreateNoMinMaxSequence(0, 11);
    EXPECT_TRUE(MVCounter(plain).IsInit());
    EXPECT_TRUE(plain.Equals(c));
    // The range 12 to 17 is 6 wide. Positions 1 to 9 hold 11 to 19 and become 17, then 12 to 17
    // unchanged, then 12 and 13.
    MVMinMaxFilter some(c, MVValue(12u), MVValue(17u), true);
    MVValueSequence mixed = some.GetFilter()->CreateNoMinMaxSequence(1, 9);
    std::vector<unsigned int> expected;
    for (MVINDEX p = 1; p < 10; ++p) expected.push_back(some.GetValue(p).GetAsUint32());
    EXPECT_EQ(EnumeratedValues(mixed), expected);
    // Rolled values keep their id too, not just the unchanged run in the middle.
    for (MVINDEX p = 0; p < 9; ++p) EXPECT_EQ(mixed.GetId(p), "c");
}

TEST(MinMax, RangeCountsWalkTheFilteredValues)
{
    MVMinMaxFilter f(Ints({5, 15, 25, 12}), MVValue(10u), MVValue(20u), false);  // 10 15 20 12
    // The raw 5 at position 0 lies outside 10 to 20 and would end the count at 0. As the filtered
    // 10 it counts.
    EXPECT_EQ(f.GetCountInValueRange(0, MVValue(10u), MVValue(20u)), 4u);
    EXPECT_EQ(f.GetCountInValueRange(0, MVValue(10u), MVValue(15u)), 2u);
    EXPECT_EQ(f.GetCountBeforeValueRange(0, MVValue(20u), MVValue(20u)), 2u);
}

TEST(MinMax, NativeWalksOfEveryWidth)
{
    MVMinMaxFilter f(Ints({5, 15, 25, 12}), MVValue(10u), MVValue(20u), true);
    // The range is 11 wide: 5 + 11 is 16 and 25 - 11 is 14. GetValue and both native widths have
    // to agree on these.
    std::vector<unsigned long long> expected{16, 15, 14, 12};
    for (MVINDEX p = 0; p < 4; ++p) EXPECT_EQ(f.GetValue(p).GetAsUint64(), expected[p]);
    MVValueSequenceNativeEnumerator<unsigned long long> e64;
    MVValueSequenceNativeEnumerator<unsigned int> e32;
    e64.Reset(f, 0, 4);
    e32.Reset(f, 0, 4);
    for (unsigned long long v : expected) {
        ASSERT_TRUE(e64.MoveNext());
        ASSERT_TRUE(e32.MoveNext());
        EXPECT_EQ(e64.Current(), v);
        EXPECT_EQ(e32.Current(), v);
    }
}

TEST(MinMax, EqualityRemapAndSplit)
{
    MVArray in = Ints({5, 15});
    MVMinMaxFilter a(in, MVValue(10u), MVValue(20u), false);
    EXPECT_TRUE(a.Equals(MVMinMaxFilter(in, MVValue(10u), MVValue(20u), false)));
    // With rollover the 5 would become 16 instead of 10.
    EXPECT_FALSE(a.Equals(MVMinMaxFilter(in, MVValue(10u), MVValue(20u), true)));
    EXPECT_TRUE(a.Equals(Ints({10, 15})));
    int calls = 0;
    auto f = [](void* c, const MVValueSequence& s) {
        ++*static_cast<int*>(c);
        // The generator passed to the callback is the filter itself, not the array inside it, and
        // there is one call.
        EXPECT_TRUE(MVMinMaxFilter(s).IsInit());
        return s;
    };
    a.RemapGeneratorSequences(&calls, f);
    EXPECT_EQ(calls, 1);
    std::vector<MVValueSequence> out;
    EXPECT_EQ(ThrownText([&] { a.SplitMultiValue(out, "32"); }),
              "MVMinMaxFilterStorage::SplitMultiValue not implemented");
}

TEST(MinMax, XmlElement)
{
    MVMinMaxFilter f(Ints({5}, ""), MVValue(10u), MVValue(20u), true);
    // Both bounds are written as named values, and the inner sequence gets a multiValue element of
    // its own with format and length.
    EXPECT_EQ(MVXml::ToXmlString(f),
              "<multiValue format=\"decimal\" length=\"32\"><minmax rollover=\"1\"><value name=\"minValue\">10</value>"
              "<value name=\"maxValue\">20</value><multiValue format=\"decimal\" length=\"32\"><array id=\"\" "
              "count=\"1\"><value>5</value></array></multiValue></minmax></multiValue>");
}

}  // namespace
