/*
 * Checks a sequence whose values are seeded hashes of a key, cut by a mask and combined with fixed
 * bits. The raw hashes are reached through Storage and compared with reference values first; later
 * tests rely on them to work out what GetValue and the native enumerators should give. The same
 * key is hashed at 32, 64 or 128 bits or as a list of words, depending on the width of the value.
 * The remaining tests cover what keeps the random form, such as windows and splits, and what has
 * to expand it, such as an addition.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVRandom.h"
#include "MVTestUtil.h"
#include "MVValueStorages.h"
#include "MVXmlWriter.h"

using namespace mvtest;
typedef MVValueConstants C;

namespace {

const MVInternals::MVRandomStorage& Storage(const MVRandom& r)
{
    return *r.GetRandom();
}

// Takes the mask before the fixed bits, while the constructor takes the fixed bits first. Swapping
// two plain numbers here would compile without a complaint.
MVRandom Decimal32(unsigned int seed, unsigned int mask, unsigned int fixed, MVINDEX count)
{
    return MVRandom(MVValue(fixed), MVValue(mask), seed, "r", count, C::kDecimal, 32);
}

// The hashes against values computed once from the published FNV-1a
// parameters (tests/data/make_random_cases.py).
TEST(Random, HashesMatchTheReferenceValues)
{
    int checked = 0;
    for (const auto& c : ReadCases("random_cases.txt")) {
        if (c[0] == "fnv") {
            // Mask 0 and count 1 do not affect the comparison: the Gen functions return the hash
            // before masking and accept keys beyond the count.
            MVRandom r = Decimal32(static_cast<unsigned int>(std::stoul(c[1])), 0, 0, 1);
            const unsigned long long key = std::stoull(c[2]);
            EXPECT_EQ(Storage(r).Gen32(key), std::stoul(c[3], nullptr, 16)) << c[1] << " " << c[2];
            EXPECT_EQ(Storage(r).Gen64(key), std::stoull(c[4], nullptr, 16)) << c[1] << " " << c[2];
            EXPECT_EQ(ToHex32(Storage(r).Gen128(key)), c[5]) << c[1] << " " << c[2];
            ++checked;
        } else if (c[0] == "arb") {
            const int length = std::stoi(c[3]);
            MVRandom r(MVValue(), MVValue(), static_cast<unsigned int>(std::stoul(c[1])), "r", 1, C::kHex, length);
            std::vector<unsigned int> words = Storage(r).GenArb(std::stoull(c[2]));
            // Fields 1 to 3 are seed, key and length in bits, and the rest are the expected words.
            // The check is fatal because the loop indexes c[4 + i] by the number of generated
            // words.
            ASSERT_EQ(words.size(), c.size() - 4);
            for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i], std::stoul(c[4 + i], nullptr, 16));
            ++checked;
        }
    }
    // Only a lower bound, so cases can be added freely, but a missing or nearly empty file still
    // fails.
    EXPECT_GT(checked, 100);
}

TEST(Random, ExampleOfTheMaskAndFixedBits)
{
    MVRandom r = Decimal32(1, 0xFF, 0x100, 4);
    EXPECT_EQ(Storage(r).Gen32(0), 0x0EAFF284u);
    EXPECT_EQ(Storage(r).Gen32(1), 0x6C1151A5u);
    EXPECT_EQ(Storage(r).Gen32(2), 0xC972B0C6u);
    // Each value is the low byte of the hash plus the fixed 0x100. For key 0 the hash ends in
    // 0x84, which is 132, and 132 + 256 = 388; for key 1 it ends in 0xA5, giving 165 + 256 = 421.
    const unsigned int expected[] = {388, 421, 454, 487};
    for (MVINDEX p = 0; p < 4; ++p) EXPECT_EQ(r.GetValue(p).GetAsUint32(), expected[p]) << p;
    MVValueSequenceNativeEnumerator<unsigned int> e;
    e.Reset(r, 0, 4);
    for (unsigned int v : expected) {
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), v);
    }
    EXPECT_FALSE(e.MoveNext());
}

TEST(Random, ReproducibleAndSeeded)
{
    MVRandom a = Decimal32(42, 0xFFFFFFFF, 0, 50);
    MVRandom b = Decimal32(42, 0xFFFFFFFF, 0, 50);
    MVRandom c = Decimal32(43, 0xFFFFFFFF, 0, 50);
    int differ = 0;
    for (MVINDEX p = 0; p < 50; ++p) {
        EXPECT_TRUE(a.GetValue(p).Equals(b.GetValue(p)));
        differ += !a.GetValue(p).Equals(c.GetValue(p));
    }
    // Two seeds may give the same value at a position by chance, so a few equal pairs are allowed.
    EXPECT_GT(differ, 45);
    EXPECT_TRUE(a.Equals(b));
}

TEST(Random, FixedBitsOverlappingTheMaskAreCut)
{
    MVRandom r = Decimal32(1, 0xFF, 0x1FF, 4);
    // Bits that the mask leaves to the hash are removed from the fixed ones: 0x1FF without 0xFF is
    // 0x100. The sequence is then the one of the example, hence 388 again.
    EXPECT_EQ(Storage(r).GetFixedBits().GetAsUint32(), 0x100u);
    EXPECT_EQ(r.GetValue(0).GetAsUint32(), 388u);
}

TEST(Random, MaskZeroIsConstant)
{
    MVRandom r = Decimal32(9, 0, 0x55, 20);
    EXPECT_TRUE(r.IsConst());
    for (MVINDEX p = 0; p < 20; ++p) EXPECT_EQ(r.GetValue(p).GetAsUint32(), 0x55u);
    EXPECT_FALSE(Decimal32(9, 1, 0, 20).IsConst());
}

TEST(Random, BoolTakesTheTopBitButNativeWalksTheMaskedHash)
{
    MVRandom r(MVValue(0u), MVValue(1u), 1, "b", 8, C::kBool, 1);
    // GetValue and the native walk differ on purpose for this format. The hash of key 1 is
    // 0x6C1151A5, whose top bit is 0 and lowest bit 1; that of key 2 is 0xC972B0C6, with top bit 1
    // and lowest bit 0. Making both read the same bit would break one of the two lists.
    const unsigned int top[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const unsigned int low[] = {0, 1, 0, 1, 0, 1, 0, 1};
    MVValueSequenceNativeEnumerator<unsigned int> e;
    e.Reset(r, 0, 8);
    for (MVINDEX p = 0; p < 8; ++p) {
        EXPECT_EQ(r.GetValue(p).GetAsUint32(), top[p]) << p;
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), low[p]) << p;
    }
}

TEST(Random, LengthWithoutAValueKindIsBadButNativeGivesNumbers)
{
    MVRandom r(MVValue::CreateInt64Value(0), MVValue::CreateInt64Value(~0ull), 5, "x", 3, C::kDecimal, 40);
    // No kind of value is 40 bits long, so GetValue returns uninitialized values. The native walk
    // applies just the mask, here all ones, and so gives the full 64-bit hash, not cut to 40 bits.
    for (MVINDEX p = 0; p < 3; ++p) EXPECT_FALSE(r.GetValue(p).IsInit());
    MVValueSequenceNativeEnumerator<unsigned long long> e;
    e.Reset(r, 0, 3);
    for (MVINDEX p = 0; p < 3; ++p) {
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), Storage(r).Gen64(p));
    }
}

TEST(Random, LongValuesAreWordsOfTheContinuedHash)
{
    std::vector<unsigned char> allOnes(25, 0xFF);
    MVRandom r(Arb(std::vector<unsigned char>(28, 0)), Arb(std::vector<unsigned char>(28, 0xFF)), 1, "l", 2, C::kHex,
               200);
    std::vector<unsigned int> words = Storage(r).GenArb(0);
    // 200 bits need 7 words of 32 bits, so the value has 28 bytes, not 25. Words and bytes are
    // both in big-endian order: bytes 0 to 3 are word 0 and bytes 24 to 27 are word 6.
    ASSERT_EQ(words.size(), 7u);
    MVValue v = r.GetValue(0);
    std::vector<unsigned char> bytes = v.GetBigEndianBytes();
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EQ((unsigned(bytes[0]) << 24) | (unsigned(bytes[1]) << 16) | (unsigned(bytes[2]) << 8) | bytes[3],
              words[0]);
    EXPECT_EQ((unsigned(bytes[24]) << 24) | (unsigned(bytes[25]) << 16) | (unsigned(bytes[26]) << 8) | bytes[27],
              words[6]);
}

TEST(Random, WidthsOfTheValues)
{
    MVRandom r48(MVValue::CreateInt48Value(0), MVValue::CreateInt48Value(~0ull), 3, "m", 2, C::kMac, 48);
    EXPECT_EQ(r48.GetValue(1).GetAsUint64(), Storage(r48).Gen64(1) & 0xFFFFFFFFFFFFull);
    MVRandom r128(MVValue(U128()), MVValue(U128(~0ull, ~0ull)), 3, "v", 2, C::kIpv6, 128);
    EXPECT_TRUE(r128.GetValue(1).GetAsUint128() == Storage(r128).Gen128(1));
}

// A walk of any width sees the numbers GetValue gives.
TEST(Random, NativeWalksOfEveryWidthMatchTheValues)
{
    MVRandom r = Decimal32(77, 0x00FFFF00, 0x11000011, 40);
    MVValueSequenceNativeEnumerator<unsigned long long> e64;
    MVValueSequenceNativeEnumerator<U128> e128;
    // Positions 3 to 32 are walked, so the check also covers a start other than 0 and widening
    // from 32 bits.
    e64.Reset(r, 3, 30);
    e128.Reset(r, 3, 30);
    for (MVINDEX p = 3; p < 33; ++p) {
        ASSERT_TRUE(e64.MoveNext());
        ASSERT_TRUE(e128.MoveNext());
        EXPECT_EQ(e64.Current(), r.GetValue(p).GetAsUint64());
        EXPECT_TRUE(e128.Current() == r.GetValue(p).GetAsUint128());
    }
}

TEST(Random, RangeCountsDecideFromTheBoundsWhenTheyCan)
{
    MVRandom r = Decimal32(1, 0xFF, 0x100, 10);
    // Mask and fixed bits confine the values to 0x100 to 0x1FF. A range that covers this holds all
    // 10 - 2 = 8 remaining positions, and one wholly above it has all 8 before it.
    EXPECT_EQ(r.GetCountInValueRange(2, MVValue(0x100u), MVValue(0x1FFu)), 8u);
    EXPECT_EQ(r.GetCountBeforeValueRange(2, MVValue(0x200u), MVValue(0x300u)), 8u);
    // Positions 0..3 are 388, 421, 454, 487.
    EXPECT_EQ(r.GetCountInValueRange(0, MVValue(388u), MVValue(460u)), 3u);
    // 388 and 421 come before 454, the first value inside 450 to 460.
    EXPECT_EQ(r.GetCountBeforeValueRange(0, MVValue(450u), MVValue(460u)), 2u);
}

TEST(Random, AddExpandsIntoAnArray)
{
    MVRandom r = Decimal32(1, 0xFF, 0x100, 4);
    // A sum can carry out of the masked bits, as 0x1FF + 1 = 0x200 would, so it cannot in general
    // be written as a mask and fixed bits. The values are stored one by one instead.
    MVValueSequence s = r.Add(MVValue(1u));
    EXPECT_TRUE(MVArray(s).IsInit());
    EXPECT_EQ(s.GetValue(0).GetAsUint32(), 389u);
    EXPECT_EQ(s.GetValue(3).GetAsUint32(), 488u);
}

TEST(Random, WindowsKeepThePositionsValues)
{
    MVRandom r = Decimal32(5, 0xFFFF, 0, 20);
    MVValueSequence w = r.Limit(6, 5);
    EXPECT_TRUE(MVRandom(w).IsInit());
    // The window goes on with keys 6 to 10; starting again at key 0 would change the values.
    for (MVINDEX p = 0; p < 5; ++p) EXPECT_TRUE(w.GetValue(p).Equals(r.GetValue(6 + p)));
}

TEST(Random, SplitGivesOneSequencePerPartOverTheSameKeys)
{
    MVRandom r(MVValue(0u, 0ull), MVValue(0xFFFu, 0xFFFFFFFFFFFFull), 4, "mv", 5, C::kMacVlan, 32);
    std::vector<MVValueSequence> parts;
    r.SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetValueFormat(), C::kDecimal);
    EXPECT_EQ(parts[0].GetValueLength(), 12);
    EXPECT_EQ(parts[1].GetValueFormat(), C::kMac);
    EXPECT_EQ(parts[1].GetValueLength(), 48);
    // Both parts hash the same key, but each at its own width: the 12-bit part cuts the 32-bit
    // hash and the 48-bit part the 64-bit one.
    EXPECT_EQ(parts[0].GetValue(2).GetAsUint32(), Storage(r).Gen32(2) & 0xFFF);
    EXPECT_EQ(parts[1].GetValue(2).GetAsUint64(), Storage(r).Gen64(2) & 0xFFFFFFFFFFFFull);
    // More pieces than the values have parts: refused piece by piece.
    parts.clear();
    r.SplitMultiValue(parts, "12:48:8");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(parts[2].IsInit());
}

TEST(Random, EqualityOfTwoRandomSequences)
{
    MVRandom a = Decimal32(1, 0xFF, 0x100, 6);
    EXPECT_FALSE(a.Equals(Decimal32(1, 0xFF, 0x200, 6)));  // other fixed bits, no element compared
    EXPECT_TRUE(a.Equals(Decimal32(1, 0xFF, 0x100, 6)));
    std::vector<MVValue> values;
    for (MVINDEX p = 0; p < 6; ++p) values.push_back(a.GetValue(p));
    // Equality depends on the values and ids, not on the kind of storage, so an array of the same
    // values is equal until its id differs.
    EXPECT_TRUE(a.Equals(MVArray(C::kDecimal, "r", values, 32)));
    EXPECT_FALSE(a.Equals(MVArray(C::kDecimal, "other", values, 32)));
}

TEST(Random, XmlElement)
{
    MVRandom r = Decimal32(1, 0xFF, 0x100, 4);
    // The keys are written as a nested 64-bit counter from 0 in steps of 1. Its stepCount is the
    // number of values, and it repeats the id of the random sequence.
    EXPECT_EQ(MVXml::ToXmlString(r),
              "<multiValue format=\"decimal\" length=\"32\"><random id=\"r\" seed=\"1\">"
              "<value name=\"fixedBits\">256</value><value name=\"mask\">255</value>"
              "<multiValue format=\"decimal\" length=\"64\"><counter id=\"r\"><value name=\"startValue\">0</value>"
              "<value name=\"stepValue\">1</value><value name=\"stepCount\">4</value>"
              "<value name=\"increment\">True</value></counter></multiValue></random></multiValue>");
}

}  // namespace
