/*
 * Checks arrays of bits, of 32-, 64- and 128-bit integers and of general values against the
 * results expected from arithmetic, windows, range counts, equality and splitting. Contents are
 * read along two paths that may differ: as MVValue handles, through GetValue or Values, and as
 * plain integers, through Native. Each test builds its own arrays, so the tests share no state and
 * can run in any order. The last one drives the InternalNativeEnum calls by hand on a raw buffer.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVTestUtil.h"
#include "MVValueStorages.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

// Collects the whole sequence as T, which need not be the array's own element type; the width
// tests depend on that. Reset has to come first, and MoveNext before the first Current.
template <typename T>
std::vector<T> Native(const MVValueSequence& s)
{
    std::vector<T> out;
    MVValueSequenceNativeEnumerator<T> n;
    n.Reset(s, 0, s.GetCount());
    while (n.MoveNext()) out.push_back(n.Current());
    return out;
}

typedef std::vector<unsigned int> V;

TEST(Array, Bits)
{
    MVArray bits(C::kBool, "b", std::vector<bool>{true, false, true}, 1);
    MVValue v = bits.GetValue(1);
    // A bit comes out as a 32-bit number, so no storage kind exists for single bits.
    EXPECT_TRUE(IsKind<MVInternals::MVInt32>(v));
    EXPECT_EQ(v.GetAsUint32(), 0u);
    // Bits add modulo 2: 1 + 1 gives 0 and 0 + 1 gives 1. Adding 0 must leave them alone.
    EXPECT_EQ(Values(bits.Add(MVValue(1u))), (V{0, 1, 0}));
    EXPECT_EQ(Values(bits.Add(MVValue(0u))), (V{1, 0, 1}));
    EXPECT_EQ(Native<U128>(bits), (std::vector<U128>{U128(1), U128(0), U128(1)}));
    // Counts the run from the start index, not all matches: the 0 at index 1 ends it, so the 1 at
    // index 2 is not counted.
    EXPECT_EQ(bits.GetCountInValueRange(0, MVValue(1u), MVValue(1u)), 1u);
}

TEST(Array, NumbersAreNotCutToTheLength)
{
    MVArray a48(C::kMac, "m", std::vector<unsigned long long>{0xFFFFFFFFFFFFull}, 48);
    EXPECT_TRUE(IsKind<MVInternals::MVInt48>(a48.GetValue(0)));
    MVValueSequence sum = a48.Add(MVValue::CreateInt64Value(1));
    // The array keeps the full sum 2^48. GetValue builds a 48-bit value from it, which wraps to 0,
    // while the native read below still shows 2^48.
    EXPECT_EQ(sum.GetValue(0).GetAsUint64(), 0u);
    EXPECT_EQ(Native<unsigned long long>(sum), (std::vector<unsigned long long>{1ull << 48}));
    MVArray a64(C::kDecimal, "m", std::vector<unsigned long long>{1ull << 48}, 64);
    // The length selects the kind: the same stored 2^48 read with length 64 is an MVInt64 and
    // stays whole.
    EXPECT_TRUE(IsKind<MVInternals::MVInt64>(a64.GetValue(0)));
    EXPECT_EQ(a64.GetValue(0).GetAsUint64(), 1ull << 48);

    MVArray a16(C::kDecimal, "s", std::vector<unsigned int>{65535, 0xFFFFFFFFu}, 16);
    // Sums wrap at the 32 bits of the element type, not at the length of 16: 65535 + 1 is 65536,
    // but 0xFFFFFFFF + 1 is 0.
    EXPECT_EQ(Values(a16.Add(MVValue(1u))), (V{65536, 0}));
    MVArray a128(C::kIpv6, "v", std::vector<U128>{U128(0, ~0ull)}, 128);
    // The carry has to cross from the low half into the high half.
    EXPECT_EQ(a128.Add(MVValue(U128(1))).GetValue(0).GetAsUint128(), U128(1, 0));
}

TEST(Array, NativeWidths)
{
    MVArray a64(C::kDecimal, "w", std::vector<unsigned long long>{(1ull << 32) + 5}, 64);
    // Narrow reads keep the low bits: 2^32 + 5 becomes 5.
    EXPECT_EQ(Native<unsigned int>(a64), (V{5}));
    MVArray a32(C::kDecimal, "n", std::vector<unsigned int>{7}, 32);
    EXPECT_EQ(Native<U128>(a32), (std::vector<U128>{U128(7)}));
    MVArray a128(C::kIpv6, "v", std::vector<U128>{U128(3, 0x100000009ull)}, 128);
    EXPECT_EQ(Native<unsigned int>(a128), (V{9}));
    EXPECT_EQ(Native<unsigned long long>(a128), (std::vector<unsigned long long>{0x100000009ull}));
}

TEST(Array, ValueRanges)
{
    MVArray a(C::kDecimal, "n", std::vector<unsigned int>{3, 4, 9, 5}, 32);
    auto U = [](unsigned int v) { return MVValue(v); };
    // 3 and 4 are inside, 9 ends the run; the 5 behind it is reached only by starting at index 3.
    EXPECT_EQ(a.GetCountInValueRange(0, U(3), U(5)), 2u);
    EXPECT_EQ(a.GetCountInValueRange(3, U(3), U(5)), 1u);
    // Counts the elements ahead of the first one in range: 3 and 4 precede 9. With no match, as
    // for 10 to 20, it is all that remain.
    EXPECT_EQ(a.GetCountBeforeValueRange(0, U(9), U(9)), 2u);
    EXPECT_EQ(a.GetCountBeforeValueRange(0, U(10), U(20)), 4u);
    EXPECT_EQ(a.GetCountInValueRange(4, U(3), U(5)), 0u);
    EXPECT_EQ(a.GetCountBeforeValueRange(4, U(3), U(5)), 0u);
}

TEST(Array, Windows)
{
    MVArray a(C::kHex, "w", std::vector<unsigned int>{5, 6, 7, 8}, 16);
    EXPECT_EQ(Values(a.Limit(1, 2)), (V{6, 7}));
    EXPECT_EQ(Values(a.LimitToTop(2)), (V{5, 6}));
    // Takes a start index, not a count: skipping three of four elements leaves the 8.
    EXPECT_EQ(Values(a.LimitToBottom(3)), (V{8}));
    // A start equal to the count is still valid and gives an empty sequence, not the bad one.
    MVValueSequence empty = a.LimitToBottom(4);
    EXPECT_TRUE(empty.IsInit());
    EXPECT_EQ(empty.GetCount(), 0u);
    for (MVValueSequence w : {a.Limit(1, 2), a.LimitToTop(2), empty}) {
        EXPECT_EQ(w.GetId(0), "w");
        EXPECT_EQ(w.GetValueFormat(), C::kHex);
        EXPECT_EQ(w.GetValueLength(), 16);
    }
    // Windows beyond the array would read past it.
    EXPECT_FALSE(a.Limit(3, 2).IsInit());
    EXPECT_FALSE(a.LimitToTop(5).IsInit());
    EXPECT_FALSE(a.LimitToBottom(5).IsInit());
    EXPECT_FALSE(a.GetValue(4).IsInit());
    // An enumerator clips a window that is too long to the one element left, where Limit refuses
    // it.
    MVValueSequenceEnumerator e = a.GetEnumerator(3, 5);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
}

TEST(Array, Equality)
{
    MVArray native(C::kDecimal, "a", std::vector<unsigned int>{1, 2}, 32);
    MVArray general(C::kDecimal, "a", std::vector<MVValue>{MVValue(1u), MVValue(2u)}, 32);
    EXPECT_TRUE(native.Equals(general));
    EXPECT_TRUE(general.Equals(native));
    EXPECT_FALSE(native.Equals(MVArray(C::kDecimal, "b", std::vector<unsigned int>{1, 2}, 32)));
    // Counts 1, 2 like the array. Equality goes by contents, id and format, so it must hold across
    // generator types and in both directions.
    MVCounter counter(C::kDecimal, MVValue(1u), MVValue(1u), 2, "a", true, 32);
    EXPECT_TRUE(native.Equals(counter));
    EXPECT_TRUE(counter.Equals(native));
    EXPECT_TRUE(native.Equals(MVValueSequence(native)));
}

TEST(Array, ConstancyAndTypes)
{
    EXPECT_TRUE(MVArray(C::kDecimal, "e", 32).IsConst());
    EXPECT_TRUE(MVArray(C::kDecimal, "e", std::vector<unsigned int>{4}, 32).IsConst());
    MVValue gone(std::string("x"));
    MVArray mixed(C::kDecimal, "m", std::vector<MVValue>{MVValue(1u), gone}, 32);
    EXPECT_FALSE(mixed.IsConst());
    MVArray types(C::kDecimal, "t", std::vector<MVValue>{MVValue(1u), MVValue(2u), gone, MVValue(3u)}, 32);
    // Two numbers precede the change of type; from index 2 the odd value stands alone. An integer
    // array has one type, so index 1 of 3 leaves 2.
    EXPECT_EQ(types.GetCountBeforeNextType(0), 2u);
    EXPECT_EQ(types.GetCountBeforeNextType(2), 1u);
    EXPECT_EQ(MVArray(C::kDecimal, "n", std::vector<unsigned int>{1, 2, 3}, 32).GetCountBeforeNextType(1), 2u);
}

TEST(Array, Split)
{
    MVArray a(C::kMacVlan, "mv", std::vector<MVValue>{MVValue(1u, 0x10ull), MVValue(2u, 0x20ull)}, 32);
    std::vector<MVValueSequence> parts;
    // The text gives one length per part, and the format of the array decides the format of each
    // piece.
    a.SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetValueFormat(), C::kDecimal);
    EXPECT_EQ(parts[0].GetValueLength(), 12);
    EXPECT_EQ(Values(parts[0]), (V{1, 2}));
    EXPECT_EQ(parts[1].GetValueFormat(), C::kMac);
    EXPECT_EQ(parts[1].GetValue(1).GetAsUint64(), 0x20u);
    EXPECT_EQ(parts[1].GetId(0), "mv");

    MVArray native(C::kDecimal, "n", std::vector<unsigned int>{1}, 32);
    parts.clear();
    // Plain integers have no parts, so the lengths are ignored and the array itself comes back.
    native.SplitMultiValue(parts, "1:2:3");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].SameStorage(native));

    // Pieces without parts (strings have none) get the bad sequence.
    parts.clear();
    MVArray(C::kString, "s", std::vector<MVValue>{MVValue::CreateStringValue("a")}, 8).SplitMultiValue(parts, "8");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_FALSE(parts[0].IsInit());
    parts.clear();
    // With no values to look at, the two pieces still have to appear, each empty.
    MVArray(C::kMacVlan, "e", 32).SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].GetValueFormat(), C::kMac);
    EXPECT_EQ(parts[1].GetCount(), 0u);
}

TEST(Array, IdentityOperations)
{
    MVArray a(C::kDecimal, "a", std::vector<unsigned int>{1, 2}, 32);
    // A mapping that changes nothing must return the same storage, not a copy.
    EXPECT_TRUE(a.RemapId(nullptr, [](void*, const std::string& s) { return s; }).SameStorage(a));
    MVValueSequence r = a.RemapId(nullptr, [](void*, const std::string&) { return std::string("z"); });
    EXPECT_FALSE(r.SameStorage(a));
    EXPECT_EQ(r.GetId(0), "z");
    EXPECT_EQ(Values(r), (V{1, 2}));
    EXPECT_TRUE(a.Normalize().SameStorage(a));
    // A counter is not converted: wrapping a sequence as MVArray works only when its storage
    // already is an array, as the loop below checks for each element type.
    EXPECT_FALSE(MVArray(MVCounter(C::kDecimal, MVValue(1u), MVValue(1u), 2, "", true, 32)).IsInit());
    for (MVValueSequence s :
         {MVValueSequence(a), MVValueSequence(MVArray(C::kBool, "b", std::vector<bool>{true}, 1)),
          MVValueSequence(MVArray(C::kDecimal, "w", std::vector<unsigned long long>{1}, 64)),
          MVValueSequence(MVArray(C::kDecimal, "w", std::vector<U128>{U128(1)}, 128)),
          MVValueSequence(MVArray(C::kDecimal, "g", 32))})
        EXPECT_TRUE(MVArray(s).SameStorage(s));
}

TEST(Array, NativeResetProtocol)
{
    MVArray a(C::kDecimal, "n", std::vector<unsigned int>{10, 11, 12, 13, 14}, 32);
    char buffer[12];
    std::memset(buffer, 0x5A, sizeof buffer);
    // Reset returns the bytes it needs. With only 8 offered it must report 12 and leave the buffer
    // untouched.
    EXPECT_EQ(a->InternalNativeEnumReset(buffer, 8, 0, 5, true, 0u), 12);
    for (char c : buffer) EXPECT_EQ(c, 0x5A);
    EXPECT_EQ(a->InternalNativeEnumReset(buffer, 12, 2, 3, true, 0u), 12);
    // The window starts at index 2, and Reset already stands on its first element, 12. The type of
    // the last argument selects the width of the result.
    EXPECT_EQ(a->InternalNativeEnumCurrent(buffer, 0u), 12u);
    EXPECT_TRUE(a->InternalNativeEnumMoveNext(buffer, 0u));
    EXPECT_EQ(a->InternalNativeEnumCurrent(buffer, 0ull), 13u);
    EXPECT_TRUE(a->InternalNativeEnumMoveNext(buffer, 0u));
    EXPECT_FALSE(a->InternalNativeEnumMoveNext(buffer, 0u));
    // After the failed move the position stays on the last element.
    EXPECT_EQ(a->InternalNativeEnumCurrent(buffer, U128()), U128(14));
}

}  // namespace
