/*
 * Tests two sequences that wrap others: one pairs the values of a sequence with the ids of a
 * second, the other shows a window of an inner sequence. The wrapped sequences are mostly small
 * counters and lists whose answers can be counted by hand. SameStorage tells whether an operation
 * gave back the same object or made a new one, and conversion back to the wrapper type shows which
 * kind came out.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVTestUtil.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

// A list of one-value arrays, one per id.
MVValueSequence ArrayIds(std::initializer_list<const char*> ids)
{
    MVListBuilder b;
    for (const char* id : ids) b.Add(MVArray(C::kDecimal, id, std::vector<MVValue>{MVValue(0u)}, 32));
    return b.GetAsList();
}

TEST(IdMap, ValuesFromOneSequenceIdsFromAnother)
{
    MVValueSequence ids = ArrayIds({"x", "y", "z"});
    // The values 1, 2, 3 come from the first argument, and its id "a" must never show; ids come
    // from the second.
    MVIdMap m(Up(1, 1, 3, "a"), ids);
    EXPECT_EQ(m.GetValue(2).GetAsUint32(), 3u);
    EXPECT_EQ(m.GetId(1), "y");
    EXPECT_EQ(m.GetUniqueIdCount(), ids.GetUniqueIdCount());
    MVValueSequenceEnumerator e = m.GetEnumerator(1, 2);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().GetAsUint32(), 2u);
    EXPECT_EQ(e.Id(), "y");
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Id(), "z");
    EXPECT_FALSE(e.MoveNext());

    // Values and ids must be cut together: skipping one leaves 2, 3 with "y", "z".
    MVIdMap bottom(m.LimitToBottom(1));
    ASSERT_TRUE(bottom.IsInit());
    EXPECT_EQ(bottom.GetValue(0).GetAsUint32(), 2u);
    EXPECT_EQ(bottom.GetId(1), "z");
}

TEST(IdMap, RemapsThatLeaveItAlone)
{
    MVIdMap m(Up(1, 1, 3), ArrayIds({"x", "y", "z"}));
    // The callback would rename everything, yet the map comes back as the same storage with its
    // ids kept.
    EXPECT_TRUE(m.RemapId(nullptr, [](void*, const std::string&) { return std::string("new"); }).SameStorage(m));
    EXPECT_TRUE(m.RemapSequences(nullptr, [](void*, const MVValueSequence& s) { return s; }).SameStorage(m));
    // Adding 10 shows in the values, 1 + 10 = 11, while the ids stay.
    MVIdMap changed(m.RemapSequences(nullptr, [](void*, const MVValueSequence& s) { return s.Add(MVValue(10u)); }));
    ASSERT_TRUE(changed.IsInit());
    EXPECT_EQ(changed.GetValue(0).GetAsUint32(), 11u);
    EXPECT_EQ(changed.GetId(0), "x");
}

TEST(IdMap, EqualsACounterWithTheSameValuesAndIds)
{
    MVCounter c = Up(1, 1, 3, "same");
    // The zeros of the second counter and the id "other" of the first drop out, which leaves the
    // contents of c.
    MVIdMap m(Up(1, 1, 3, "other"), Up(0, 0, 3, "same"));
    EXPECT_TRUE(m.Equals(c));
    EXPECT_TRUE(c.Equals(m));
    EXPECT_FALSE(MVIdMap(Up(1, 1, 3), Up(0, 0, 3, "x")).Equals(c));
}

TEST(IdMap, ShortIdsSequence)
{
    MVIdMap m(Up(1, 1, 3), Up(0, 0, 10, "i"));
    // There are 10 ids but 3 values, so the run from position 1 ends with the values: 3 - 1 = 2.
    EXPECT_EQ(m.GetCountBeforeNextId(1), 2u);
    MVIdMap shortIds(Up(1, 1, 3), ArrayIds({"x"}));
    // Positions behind the last id have the empty id.
    EXPECT_EQ(shortIds.GetId(2), "");
}

TEST(Limit, WindowOntoTheInnerSequence)
{
    MVCounter inner = Up(0, 10, 6);
    // The inner values are 0, 10 up to 50, so the window shows 20, 30, 40.
    MVLimit l(inner, 2, 3);
    EXPECT_EQ(l.GetValue(0).GetAsUint32(), 20u);
    EXPECT_EQ(l.GetValue(2).GetAsUint32(), 40u);
    EXPECT_LE(l.GetCountBeforeNextType(1), 2u);
    MVLimit sub(l.Limit(1, 1));
    ASSERT_TRUE(sub.IsInit());
    // A window of a window does not nest: it refers to the same inner sequence, with the starts
    // added, 2 + 1 = 3.
    EXPECT_TRUE(sub.GetLimit()->GetInner().SameStorage(inner));
    EXPECT_EQ(sub.GetLimit()->GetStart(), 3u);
    EXPECT_EQ(sub.GetCount(), 1u);
    std::vector<unsigned int> seen;
    // Ten values are asked for from position 1, but the walk ends with the window after 30 and 40.
    MVValueSequenceEnumerator e = l.GetEnumerator(1, 10);
    while (e.MoveNext()) seen.push_back(e.Current().GetAsUint32());
    EXPECT_EQ(seen, (std::vector<unsigned int>{30, 40}));
}

TEST(Limit, IdRunsAndConstancy)
{
    MVListBuilder b;
    b.Add(MVArray(C::kDecimal, "A", std::vector<MVValue>{MVValue(1u), MVValue(1u)}, 32));
    b.Add(MVArray(C::kDecimal, "B", std::vector<MVValue>{MVValue(1u)}, 32));
    b.Add(MVArray(C::kDecimal, "A", std::vector<MVValue>{MVValue(2u), MVValue(3u)}, 32));
    MVValueSequence l = b.Get();
    // The ids in the window are A A B A. That is three runs, though there are only two different
    // ids.
    EXPECT_EQ(MVLimit(l, 0, 4).GetUniqueIdCount(), 3);
    // The first three values are all 1, across the change of id; one position further the window
    // reaches the 2.
    EXPECT_TRUE(MVLimit(l, 0, 3).IsConst());
    EXPECT_FALSE(MVLimit(l, 1, 3).IsConst());
}

TEST(Limit, RemapIdKeepsTheHandleWhenTheInnerStays)
{
    MVLimit l(Up(0, 1, 6), 1, 2);
    EXPECT_TRUE(l.RemapId(nullptr, [](void*, const std::string& s) { return s; }).SameStorage(l));
    MVLimit renamed(l.RemapId(nullptr, [](void*, const std::string&) { return std::string("r"); }));
    ASSERT_TRUE(renamed.IsInit());
    EXPECT_EQ(renamed.GetId(0), "r");
    MVValueSequence seen;
    // The callback stores what it was handed, to show that the window itself arrives there and not
    // its inner sequence.
    l.RemapGeneratorSequences(&seen, [](void* out, const MVValueSequence& s) {
        *static_cast<MVValueSequence*>(out) = s;
        return s;
    });
    EXPECT_TRUE(seen.SameStorage(l));
}

TEST(Limit, WindowsBeyondTheInnerSequenceAreRefused)
{
    MVCounter inner = Up(0, 1, 6);
    EXPECT_FALSE(MVLimit(inner, 4, 3).IsInit());
    // The sum ~0 + 2 wraps to 1 and must not pass for a window that fits.
    EXPECT_FALSE(MVLimit(inner, ~0ull, 2).IsInit());
    EXPECT_FALSE(MVLimit(MVValueSequence(), 0, 1).IsInit());
    MVLimit l(inner, 2, 3);
    // The inner sequence could still supply these positions, 4 and 5, but the window has only 3
    // values and its own count is the limit.
    EXPECT_FALSE(l.Limit(2, 2).IsInit());
    EXPECT_FALSE(l.LimitToTop(4).IsInit());
    EXPECT_FALSE(l.LimitToBottom(4).IsInit());
    std::vector<MVValueSequence> parts;
    l.SplitMultiValue(parts, "8");
    // Splitting this window adds nothing to the parts.
    EXPECT_TRUE(parts.empty());
}

// Ids that end before the values give runs of 0: the id runs of a window
// or a mesh over them are counted without stepping position by position
// through 2^40 values.
TEST(Limit, ZeroRunsDoNotStepThroughTheWindow)
{
    const MVINDEX huge = 1ull << 40;
    MVIdMap shortIds(Up(0, 1, huge), ArrayIds({"a", "b"}));
    MVLimit l(shortIds, 0, huge);
    // The ids are "a", "b" and then empty to the end, which makes three runs.
    EXPECT_EQ(l.GetUniqueIdCount(), 3);
    MVMesh m(shortIds, 1, 2 * huge - 1);
    // The mesh starts at position 1 and covers the rest of one round and a full second one: "b",
    // empty, "a", "b", empty.
    EXPECT_EQ(m.GetUniqueIdCount(), 5);
}

TEST(Limit, NativeEnumerationUsesTheInnerState)
{
    MVLimit l(Up(0, 10, 6), 2, 3);
    MVValueSequenceNativeEnumerator<unsigned int> n;
    // Position 1 of the window is position 3 of the inner counter, so the walk gives 30 and 40.
    // The 16 bytes of state are what a plain counter needs at this width.
    n.Reset(l, 1, 2);
    EXPECT_EQ(n.GetStateSize(), 16u);
    ASSERT_TRUE(n.MoveNext());
    EXPECT_EQ(n.Current(), 30u);
    ASSERT_TRUE(n.MoveNext());
    EXPECT_EQ(n.Current(), 40u);
    EXPECT_FALSE(n.MoveNext());
}

}  // namespace
