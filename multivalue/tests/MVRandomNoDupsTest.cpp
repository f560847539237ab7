/*
 * Checks a sequence that visits the values of a grid from a minimum to a maximum in a seeded order
 * without repeats. Grid builds 32-bit decimal sequences, and OfWidth and FromHex build wider ones
 * from the fields of a case file. Position p stands for the key start + p * stride in 64-bit
 * arithmetic, so a stride with all bits set walks the keys downwards. Values are read through
 * GetValue and through native enumerators, which have to agree, and are compared with literal
 * permutations, with the grid itself or with another view of the same sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "MVRandomNoDups.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;
typedef MVValueConstants C;

namespace {

// The input may have at most 32 digits: 32 - s.size() is unsigned and would wrap for a longer
// string.
U128 FromHex(const std::string& s)
{
    std::string padded = std::string(32 - s.size(), '0') + s;
    return Hex128(padded);
}

MVValue OfWidth(int width, const std::string& hex)
{
    if (width == 32) return MVValue::CreateInt32Value(static_cast<unsigned int>(std::stoul(hex, nullptr, 16)));
    if (width == 64) return MVValue::CreateInt64Value(std::stoull(hex, nullptr, 16));
    return MVValue::CreateInt128Value(FromHex(hex));
}

// The arguments are not in the constructor's order: seed comes first, and count comes before step.
// An uninitialized step, the default, means a grid of all whole numbers from min to max.
MVRandomNoDups Grid(unsigned int seed, unsigned int min, unsigned int max, MVINDEX count, MVValue step = MVValue(),
                    MVINDEX start = 0, MVINDEX stride = 1)
{
    return MVRandomNoDups(MVValue(min), MVValue(max), step, seed, start, count, stride, "", C::kDecimal, 32);
}

TEST(RandomNoDups, ExamplePermutations)
{
    EXPECT_EQ(Values(Grid(1, 0, 9, 10)), (std::vector<unsigned int>{0, 7, 9, 8, 4, 2, 1, 3, 5, 6}));
    EXPECT_EQ(Values(Grid(2, 0, 9, 10)), (std::vector<unsigned int>{2, 5, 1, 9, 4, 3, 0, 8, 6, 7}));
    EXPECT_EQ(Values(Grid(7, 100, 200, 11, MVValue(10u))),
              (std::vector<unsigned int>{200, 190, 140, 150, 120, 160, 180, 110, 100, 130, 170}));
    // Starting at key 9 and adding 2^64 - 1 wraps to 8, then 7 and so on to 0, so this is the
    // first permutation above read from its end.
    EXPECT_EQ(Values(Grid(1, 0, 9, 10, MVValue(), 9, ~0ull)),
              (std::vector<unsigned int>{6, 5, 3, 1, 2, 4, 8, 9, 7, 0}));
}

// Every width against the swap-or-not permutations computed once in Python
// (tests/data/make_random_cases.py), through GetValue and natively.
TEST(RandomNoDups, PermutationsMatchTheReferenceValues)
{
    int checked = 0;
    for (const auto& c : ReadCases("random_cases.txt")) {
        if (c[0] != "nodups") continue;
        const int width = std::stoi(c[1]);
        const unsigned int seed = static_cast<unsigned int>(std::stoul(c[2]));
        // Fields 1 to 8 are width, seed, minimum, maximum, step, start, stride and count, and the
        // expected values begin at field 9. A dash stands for no step.
        const MVValue step = c[5] == "-" ? MVValue() : OfWidth(width, c[5]);
        const MVINDEX start = std::stoull(c[6]), stride = std::stoull(c[7]), count = std::stoull(c[8]);
        MVRandomNoDups r(OfWidth(width, c[3]), OfWidth(width, c[4]), step, seed, start, count, stride, "id",
                         C::kDecimal, width);
        ASSERT_TRUE(r.IsInit());
        ASSERT_EQ(c.size(), 9 + count);
        MVValueSequenceNativeEnumerator<U128> e;
        e.Reset(r, 0, count);
        for (MVINDEX p = 0; p < count; ++p) {
            const U128 expected = FromHex(c[9 + p]);
            EXPECT_TRUE(r.GetValue(p).GetAsUint128() == expected) << width << " seed " << seed << " at " << p;
            ASSERT_TRUE(e.MoveNext());
            EXPECT_TRUE(e.Current() == expected) << "native " << width << " seed " << seed << " at " << p;
        }
        ++checked;
    }
    // Pins the number of cases, so a shortened file cannot pass with less compared. A case added
    // to the file has to be counted here.
    EXPECT_EQ(checked, 13);
}

// Distinct keys within the grid give distinct grid values: the whole grid
// exactly once.
TEST(RandomNoDups, EveryGridValueExactlyOnce)
{
    for (unsigned int seed : {0u, 1u, 99u, 0xFFFFFFFFu}) {
        for (unsigned int span : {1u, 2u, 7u, 8u, 100u, 255u, 1000u}) {
            // The maximum is chosen so that the grid has exactly span + 1 values, and all of them
            // are asked for: span 7 gives 50, 53 and so on to 71, which is 8 values.
            MVRandomNoDups r = Grid(seed, 50, 50 + 3 * span, span + 1, MVValue(3u));
            std::set<unsigned int> seen;
            for (unsigned int v : Values(r)) {
                EXPECT_EQ((v - 50) % 3, 0u);
                EXPECT_LE(v, 50 + 3 * span);
                seen.insert(v);
            }
            // The set drops duplicates, so span + 1 distinct values that passed the two checks
            // above must be the whole grid.
            EXPECT_EQ(seen.size(), span + 1) << "seed " << seed << " span " << span;
        }
    }
}

TEST(RandomNoDups, SmallSpans)
{
    EXPECT_EQ(Values(Grid(5, 10, 11, 2)), (std::vector<unsigned int>{10, 11}));
    MVRandomNoDups one = Grid(5, 10, 10, 1);
    EXPECT_EQ(Values(one), std::vector<unsigned int>{10});
    EXPECT_TRUE(one.IsConst());
}

TEST(RandomNoDups, StepOfOneIsDroppedAndStepZeroRefused)
{
    MVRandomNoDups a = Grid(3, 0, 20, 21, MVValue(1u));
    MVRandomNoDups b = Grid(3, 0, 20, 21);
    // A step of 1 describes the same grid as no step, so it is not kept and does not reach the XML
    // either.
    EXPECT_FALSE(a.GetRandomNoDups()->GetStepValue().IsInit());
    EXPECT_EQ(Values(a), Values(b));
    EXPECT_EQ(MVXml::ToXmlString(a).find("stepValue"), std::string::npos);
    EXPECT_FALSE(Grid(3, 0, 20, 21, MVValue(0u)).IsInit());
    // A step that vanishes at the width of the values is a step of 0 too.
    EXPECT_FALSE(MVRandomNoDups(MVValue(0u), MVValue(20u), MVValue::CreateInt64Value(1ull << 32), 3, 0, 21, 1, "",
                                C::kDecimal, 32)
                     .IsInit());
}

TEST(RandomNoDups, StrideBackwardsWalksTheKeysDown)
{
    std::vector<unsigned int> forward = Values(Grid(8, 0, 30, 31));
    std::vector<unsigned int> backward = Values(Grid(8, 0, 30, 31, MVValue(), 30, ~0ull));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
}

TEST(RandomNoDups, WindowsAndStrideFactor)
{
    MVRandomNoDups r = Grid(4, 0, 63, 64);
    std::vector<unsigned int> all = Values(r);
    MVValueSequence w = r.Limit(10, 7);
    EXPECT_EQ(Values(w), std::vector<unsigned int>(all.begin() + 10, all.begin() + 17));
    MVValueSequence every2 = r.GetRandomNoDups()->Limit(10, 4, 2);
    EXPECT_EQ(Values(every2), (std::vector<unsigned int>{all[10], all[12], all[14], all[16]}));
    // Positions 60 to 64 would be needed but 63 is the last; the window is refused, not shortened.
    EXPECT_FALSE(r.Limit(60, 5).IsInit());
}

TEST(RandomNoDups, AddShiftsTheGrid)
{
    MVRandomNoDups r = Grid(4, 0, 15, 16);
    MVValueSequence shifted = r.Add(MVValue(100u));
    EXPECT_TRUE(MVRandomNoDups(shifted).IsInit());
    std::vector<unsigned int> a = Values(r), b = Values(shifted);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i] + 100);
}

TEST(RandomNoDups, NativeStateSizeAndValues)
{
    MVRandomNoDups r = Grid(21, 0, 999, 1000);
    const int e = MVValue::GetHighBit(999u);
    MVValueSequenceNativeEnumerator<unsigned int> e32;
    e32.Reset(r, 0, 1000);
    // The keys grow with the highest bit of the span, not with the count. For 999 that is bit 9,
    // so 7 * 9 * 10 / 2 = 315 words of 4 bytes follow the 20 fixed bytes, 1280 in all.
    EXPECT_EQ(e32.GetStateSize(), size_t(20 + 4 * (7 * e * (e + 1) / 2)));
    MVValueSequenceNativeEnumerator<unsigned long long> e64;
    e64.Reset(r, 500, 500);
    for (MVINDEX p = 0; p < 1000; ++p) {
        ASSERT_TRUE(e32.MoveNext());
        EXPECT_EQ(e32.Current(), r.GetValue(p).GetAsUint32());
        if (p >= 500) {
            ASSERT_TRUE(e64.MoveNext());
            EXPECT_EQ(e64.Current(), r.GetValue(p).GetAsUint64());
        }
    }
    // A 32-bit span of the whole width needs its 3472 keys.
    MVRandomNoDups full(MVValue(0u), MVValue(~0u), MVValue(), 3, 0, 5, 1, "", C::kDecimal, 32);
    MVValueSequenceNativeEnumerator<unsigned int> ef;
    ef.Reset(full, 0, 5);
    // The same formula for bit 31 gives 7 * 31 * 32 / 2 = 3472, although only 5 values are walked.
    EXPECT_EQ(ef.GetStateSize(), 20u + 4u * 3472u);
}

TEST(RandomNoDups, RangeCounts)
{
    MVRandomNoDups r = Grid(1, 0, 9, 10);  // 0 7 9 8 4 2 1 3 5 6
    EXPECT_EQ(r.GetCountInValueRange(0, MVValue(0u), MVValue(9u)), 10u);
    // Counts the positions from 3 on that come before the first value inside the range. No value
    // lies in 10 to 20, so the answer is all that remains, 10 - 3 = 7.
    EXPECT_EQ(r.GetCountBeforeValueRange(3, MVValue(10u), MVValue(20u)), 7u);
    EXPECT_EQ(r.GetCountInValueRange(1, MVValue(7u), MVValue(9u)), 3u);
    EXPECT_EQ(r.GetCountBeforeValueRange(0, MVValue(4u), MVValue(4u)), 4u);
}

TEST(RandomNoDups, LengthAbove128)
{
    // Above 128 bits a step already fails in the constructor, while a stepless sequence can be
    // built and throws only when a value is asked for.
    EXPECT_THROW(MVRandomNoDups(Arb(Bytes({0})), Arb(Bytes({9})), Arb(Bytes({2})), 1, 0, 3, 1, "", C::kHex, 129),
                 MVError);
    MVRandomNoDups r(Arb(Bytes({0})), Arb(Bytes({9})), MVValue(), 1, 0, 3, 1, "", C::kHex, 129);
    try {
        r.GetValue(0);
        ADD_FAILURE() << "no exception";
    } catch (const MVError& e) {
        EXPECT_STREQ(e.what(), "Type not supported");
    }
}

TEST(RandomNoDups, SplitKeepsTheStepless)
{
    MVRandomNoDups r(MVValue(1u, 0x10ull), MVValue(9u, 0x90ull), MVValue(), 2, 0, 5, 1, "s", C::kMacVlan, 32);
    std::vector<MVValueSequence> parts;
    r.SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    for (const MVValueSequence& p : parts) {
        // The conversion gives an initialized object only for a part that is itself of this kind,
        // so a part expanded into an array would fail here.
        ASSERT_TRUE(MVRandomNoDups(p).IsInit());
        EXPECT_FALSE(MVRandomNoDups(p).GetRandomNoDups()->GetStepValue().IsInit());
    }
    EXPECT_EQ(parts[1].GetValueFormat(), C::kMac);
}

TEST(RandomNoDups, XmlElement)
{
    EXPECT_EQ(MVXml::ToXmlString(Grid(7, 100, 200, 11, MVValue(10u))),
              "<multiValue format=\"decimal\" length=\"32\"><randomNoDups seed=\"7\" start=\"0\" count=\"11\" "
              "stride=\"1\"><value name=\"minValue\">100</value><value name=\"maxValue\">200</value>"
              "<value name=\"stepValue\">10</value></randomNoDups></multiValue>");
    // The backward stride is written as the unsigned number 2^64 - 1. The id appears because it is
    // not empty, and stepValue is absent because no step was given.
    EXPECT_EQ(MVXml::ToXmlString(MVRandomNoDups(MVValue(0u), MVValue(9u), MVValue(), 1, 9, 10, ~0ull, "ids",
                                                C::kDecimal, 32)),
              "<multiValue format=\"decimal\" length=\"32\"><randomNoDups seed=\"1\" start=\"9\" count=\"10\" "
              "stride=\"18446744073709551615\" id=\"ids\"><value name=\"minValue\">0</value>"
              "<value name=\"maxValue\">9</value></randomNoDups></multiValue>");
}

}  // namespace
