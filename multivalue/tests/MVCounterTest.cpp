/*
 * Checks counters, sequences that compute the value at a position from a start, a step and a
 * direction, against numbers worked out by hand. Questions about ranges are answered from that
 * rule, while windows, remaps and splits yield further sequences that are converted back to
 * counters where their kind matters. Native walks are checked apart from GetValue, because the two
 * wrap at different widths. Each test builds its own counters, so none depends on another.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVList.h"

typedef MVValueConstants C;
typedef MVUtils::CompositeUInt<unsigned long long> U128;

namespace {

// A 32-bit decimal counter: Dec(5, 2, 3) holds 5, 7, 9, and with up = false the step is
// subtracted.
MVCounter Dec(unsigned int start, unsigned int step, MVINDEX n, bool up = true, const std::string& id = "c")
{
    return MVCounter(C::kDecimal, MVValue(start), MVValue(step), n, id, up, 32);
}

TEST(Counter, ValuesContinuePastTheCount)
{
    MVCounter c = Dec(5, 2, 0);
    // Even an empty counter answers its start at position 0, since GetValue does not look at the
    // count.
    EXPECT_EQ(c.GetValue(0).GetStorage(), c.GetCounter()->GetStart().GetStorage());
    // 5 + 10 * 2 = 25, though the counter has only 3 values.
    EXPECT_EQ(Dec(5, 2, 3).GetValue(10).GetAsUint32(), 25u);
    MVCounter down = Dec(1, 2, 3, false);
    // 1 - 2 wraps at 32 bits, and the next step goes on down from there.
    EXPECT_EQ(down.GetValue(1).GetAsUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(down.GetValue(2).GetAsUint32(), 0xFFFFFFFDu);
}

TEST(Counter, Constancy)
{
    EXPECT_TRUE(Dec(5, 2, 1).IsConst());
    EXPECT_TRUE(Dec(5, 0, 9).IsConst());
    // An empty counter with a step is not constant, unlike one with a single value.
    EXPECT_FALSE(Dec(5, 2, 0).IsConst());
    EXPECT_FALSE(Dec(5, 2, 2).IsConst());
}

TEST(Counter, EmptyCounterEnumeratesNothing)
{
    MVCounter c = Dec(5, 2, 0);
    EXPECT_FALSE(c.GetEnumerator().MoveNext());
    MVValueSequenceNativeEnumerator<unsigned long long> n;
    // 2 is the answer of Reset for an empty walk.
    EXPECT_EQ(n.Reset(c, 0, 0), 2);
    EXPECT_FALSE(n.MoveNext());
}

TEST(Counter, ValueRangesByBinarySearch)
{
    MVCounter up = Dec(10, 10, 10);
    // v[i] holds the number i, so the ranges below can be read directly.
    MVValue v[101];
    for (unsigned int i = 0; i <= 100; ++i) v[i] = MVValue(i);
    // The counter holds 10, 20 up to 100. The range 10 to 45 takes 10, 20, 30 and 40; the next one
    // includes its upper end 50.
    EXPECT_EQ(up.GetCountInValueRange(0, v[10], v[45]), 4u);
    EXPECT_EQ(up.GetCountInValueRange(0, v[10], v[50]), 5u);
    // The run is counted from position 0, whose value 10 lies below the range, so later hits do
    // not matter.
    EXPECT_EQ(up.GetCountInValueRange(0, v[11], v[50]), 0u);
    EXPECT_EQ(up.GetCountBeforeValueRange(0, v[35], v[60]), 3u);
    // The range falls between 40 and 50. No value lies in it, so all 10 come before it; the same
    // holds for a range wholly below the start.
    EXPECT_EQ(up.GetCountBeforeValueRange(0, v[41], v[49]), 10u);
    EXPECT_EQ(up.GetCountBeforeValueRange(0, v[1], v[5]), 10u);
    // Position 2 holds 30, which is already inside.
    EXPECT_EQ(up.GetCountBeforeValueRange(2, v[1], v[50]), 0u);

    MVCounter down = Dec(100, 10, 10, false);
    // Downwards from 100 the values 100, 90, 80, 70 and 60 are at least 55. In the next line six
    // values, 100 to 50, come before 40 enters the range.
    EXPECT_EQ(down.GetCountInValueRange(0, v[55], v[100]), 5u);
    EXPECT_EQ(down.GetCountBeforeValueRange(0, v[20], v[45]), 6u);
    EXPECT_EQ(down.GetCountBeforeValueRange(0, v[100], v[100]), 0u);

    MVCounter flat = Dec(7, 0, 6);
    EXPECT_EQ(flat.GetCountInValueRange(2, v[5], v[9]), 4u);
    EXPECT_EQ(flat.GetCountBeforeValueRange(2, v[8], v[9]), 4u);
    // A step that vanishes at the value's width counts as zero.
    MVCounter wrapping = MVCounter(C::kDecimal, MVValue(7ull), MVValue(1ull << 48), 4, "w", true, 48);
    EXPECT_EQ(wrapping.GetCountInValueRange(0, MVValue(7ull), MVValue(7ull)), 4u);
}

TEST(Counter, RangeSearchIsLogarithmic)
{
    // A counter of 2^40 values answers without walking them.
    MVCounter big = MVCounter(C::kDecimal, MVValue::CreateInt64Value(0), MVValue::CreateInt64Value(2), 1ull << 40,
                              "b", true, 64);
    // Position p holds 2p, so 2^39 sits at position 2^38. Positions 0 to 2^38 are inside, and the
    // 5 before the starting point are taken off.
    EXPECT_EQ(big.GetCountInValueRange(5, MVValue::CreateInt64Value(0), MVValue::CreateInt64Value(1ull << 39)),
              (1ull << 38) + 1 - 5);
    // 1002 is the only even number in the range and sits at position 501.
    EXPECT_EQ(big.GetCountBeforeValueRange(0, MVValue::CreateInt64Value(1001), MVValue::CreateInt64Value(1002)), 501u);
}

TEST(Counter, EqualityIsFieldWiseBetweenCounters)
{
    // Both hold the single value 5, yet the differing steps make them unequal: two counters are
    // compared by their fields.
    EXPECT_FALSE(Dec(5, 1, 1).Equals(Dec(5, 2, 1)));
    EXPECT_TRUE(Dec(5, 1, 3).Equals(Dec(5, 1, 3)));
    EXPECT_FALSE(Dec(5, 1, 3).Equals(Dec(5, 1, 3, true, "other")));
    MVCounter c = Dec(1, 1, 3);
    EXPECT_TRUE(c.Equals(MVValueSequence(c)));
    MVListBuilder b;
    // The list joins 1 with 2, 3 under one id. It is no counter, so here the contents decide, from
    // either side.
    b.Add(Dec(1, 1, 1));
    b.Add(MVArray(C::kDecimal, "c", std::vector<MVValue>{MVValue(2u), MVValue(3u)}, 32));
    EXPECT_TRUE(c.Equals(b.Get()));
    EXPECT_TRUE(b.Get().Equals(c));
}

TEST(Counter, RemapIdKeepsTheStorageWhenUnchanged)
{
    MVCounter c = Dec(1, 1, 3, true, "id");
    MVValueSequence same = c.RemapId(nullptr, [](void*, const std::string& id) { return id; });
    // An unchanged id gives back the same storage; only a different id makes a new counter, with
    // the values untouched.
    EXPECT_TRUE(same.SameStorage(c));
    MVValueSequence renamed = c.RemapId(nullptr, [](void*, const std::string& id) { return id + "2"; });
    EXPECT_FALSE(renamed.SameStorage(c));
    EXPECT_EQ(renamed.GetId(0), "id2");
    EXPECT_EQ(renamed.GetValue(2).GetAsUint32(), 3u);
}

TEST(Counter, SplitCompoundCounters)
{
    // Both parts count down with their own step: after 3 steps the first is 100 - 3 = 97 and the
    // second 0x10 - 6 = 10.
    MVCounter c(C::kMacVlan, MVValue(100u, 0x10ull), MVValue(1u, 2ull), 4, "mv", false, 32);
    std::vector<MVValueSequence> parts;
    c.SplitMultiValue(parts, "12:48");
    ASSERT_EQ(parts.size(), 2u);
    MVCounter vlan(parts[0]), mac(parts[1]);
    ASSERT_TRUE(vlan.IsInit());
    ASSERT_TRUE(mac.IsInit());
    EXPECT_EQ(vlan.GetValueFormat(), C::kDecimal);
    EXPECT_EQ(vlan.GetValueLength(), 12);
    EXPECT_EQ(mac.GetValueFormat(), C::kMac);
    EXPECT_EQ(mac.GetValueLength(), 48);
    EXPECT_EQ(vlan.GetValue(3).GetAsUint32(), 97u);
    EXPECT_EQ(mac.GetValue(3).GetAsUint64(), 0x10ull - 6);
    EXPECT_EQ(mac.GetId(0), "mv");
    EXPECT_EQ(mac.GetCount(), 4u);

    // More pieces than parts: the extra pieces get the bad sequence.
    parts.clear();
    c.SplitMultiValue(parts, "12:48:8");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_FALSE(parts[2].IsInit());
    parts.clear();
    // A piece that is no number still yields a part, with length 0.
    Dec(1, 1, 2).SplitMultiValue(parts, "x7");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].GetValueLength(), 0);
}

TEST(Counter, NativeStateSizesAndWidths)
{
    MVCounter c = MVCounter(C::kMac, MVValue(0xFFFFFFFFFFFEull), MVValue(1ull), 4, "m", true, 48);
    MVValueSequenceNativeEnumerator<unsigned int> n32;
    MVValueSequenceNativeEnumerator<unsigned long long> n64;
    MVValueSequenceNativeEnumerator<U128> n128;
    n32.Reset(c, 0, 4);
    n64.Reset(c, 0, 4);
    n128.Reset(c, 0, 4);
    // The state grows with the native width: 16, 24 and 40 bytes are each two native values and 8
    // bytes more.
    EXPECT_EQ(n32.GetStateSize(), 16u);
    EXPECT_EQ(n64.GetStateSize(), 24u);
    EXPECT_EQ(n128.GetStateSize(), 40u);
    // Native values wrap at the walk's width, not at the value's.
    std::vector<unsigned long long> seen;
    while (n64.MoveNext()) seen.push_back(n64.Current());
    EXPECT_EQ(seen, (std::vector<unsigned long long>{0xFFFFFFFFFFFEull, 0xFFFFFFFFFFFFull, 1ull << 48,
                                                     (1ull << 48) + 1}));
    EXPECT_EQ(c.GetValue(2).GetAsUint64(), 0u);

    // The start is 2^64, so the first step down must borrow from the high half. The window begins
    // at position 1 and therefore skips the start itself.
    MVCounter down = MVCounter(C::kIpv6, MVValue(U128(1, 0)), MVValue(U128(1)), 3, "v", false, 128);
    n128.Reset(down, 1, 2);
    ASSERT_TRUE(n128.MoveNext());
    EXPECT_EQ(n128.Current(), U128(0, ~0ull));
    ASSERT_TRUE(n128.MoveNext());
    EXPECT_EQ(n128.Current(), U128(0, ~0ull - 1));
}

TEST(Counter, WindowsLeavingTheCounterAreRefused)
{
    MVCounter c = Dec(1, 1, 5);
    EXPECT_FALSE(c.LimitToTop(6).IsInit());
    EXPECT_FALSE(c.LimitToBottom(6).IsInit());
    EXPECT_FALSE(c.Limit(3, 3).IsInit());
    // ~0 + 2 wraps to 1, so a plain check of the sum against the count would let this window
    // through.
    EXPECT_FALSE(c.Limit(~0ull, 2).IsInit());
    MVCounter w(c.Limit(2, 3));
    ASSERT_TRUE(w.IsInit());
    EXPECT_EQ(w.GetValue(0).GetAsUint32(), 3u);
    // Skipping all 5 values is allowed and leaves an empty counter, whereas skipping 6 is refused
    // above.
    EXPECT_EQ(MVCounter(c.LimitToBottom(5)).GetCount(), 0u);
}

TEST(Counter, ConversionChecksTheKind)
{
    // Converting a sequence of another kind gives an uninitialized counter instead of an error.
    // From a real counter the storage is shared.
    EXPECT_FALSE(MVCounter(MVArray(C::kDecimal, "a", 32)).IsInit());
    EXPECT_FALSE(MVCounter(MVValueSequence()).IsInit());
    MVCounter c = Dec(1, 1, 2);
    EXPECT_TRUE(MVCounter(MVValueSequence(c)).SameStorage(c));
}

TEST(Counter, MixedKindsRaiseThroughTheCounter)
{
    // Start and step are values of different kinds. The constructor takes them, and the exception
    // comes only when position 1 has to combine the two.
    MVCounter c(C::kDecimal, MVValue(1u), MVValue::CreateInt64Value(1), 3, "x", true, 32);
    EXPECT_THROW(c.GetValue(1), std::bad_cast);
}

}  // namespace
