/*
 * Checks a mesh, which holds each value of an inner sequence for a number of positions (the step)
 * and starts over when the inner values run out, until its count is reached. Position p therefore
 * reads inner value (p / step) % inner count, and the tests derive their expected numbers from
 * that rule. They cover reading through both enumerators, run lengths, cuts, equality and remaps.
 * Where a cut or Normalize can reuse or shorten the inner sequence, the test looks at GetInner as
 * well as at the values.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVTestUtil.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

typedef std::vector<unsigned int> V;

TEST(Mesh, RepeatsAndSpreadsTheInnerValues)
{
    MVMesh m(Up(1, 1, 3), 2, 7);
    EXPECT_EQ(EnumeratedValues(m), (V{1, 1, 2, 2, 3, 3, 1}));
    V window;
    // The window takes 4 values from position 3, which is the second half of the step holding 2.
    MVValueSequenceEnumerator e = m.GetEnumerator(3, 4);
    while (e.MoveNext()) window.push_back(e.Current().GetAsUint32());
    EXPECT_EQ(window, (V{2, 3, 3, 1}));
    // AddRepeat takes a number of passes instead of a count: 3 values times 2 passes is 6
    // positions at a step of 1.
    MVValueSequence r = MVMesh::AddRepeat(Up(1, 1, 3), 2);
    EXPECT_EQ(r.GetCount(), 6u);
    EXPECT_EQ(EnumeratedValues(r), (V{1, 2, 3, 1, 2, 3}));
}

TEST(Mesh, StepOfZeroOrEmptyInnerIsTheBadSequence)
{
    // The step and the inner count both act as divisors when a position is looked up, so neither
    // may be 0.
    EXPECT_FALSE(MVMesh(Up(1, 1, 3), 0, 7).IsInit());
    EXPECT_FALSE(MVMesh(Up(1, 1, 0), 2, 7).IsInit());
    EXPECT_FALSE(MVMesh(MVValueSequence(), 1, 1).IsInit());
    EXPECT_FALSE(MVMesh::AddRepeat(Up(1, 1, 0), 3).IsInit());
}

TEST(Mesh, Constancy)
{
    EXPECT_TRUE(MVMesh(Up(5, 1, 3), 3, 3).IsConst());
    // The fourth position leaves the first step and reads 6. A constant inner sequence, as in the
    // next check, stays constant however far the mesh runs.
    EXPECT_FALSE(MVMesh(Up(5, 1, 3), 3, 4).IsConst());
    EXPECT_TRUE(MVMesh(Up(5, 0, 3), 1, 9).IsConst());
}

TEST(Mesh, RunsStopAtTheEndOfAPass)
{
    MVMesh m(Up(1, 1, 3), 2, 20);
    EXPECT_EQ(m.GetCountBeforeNextId(0), 20u);
    EXPECT_EQ(m.GetCountBeforeNextId(1), 19u);
    // One pass is 3 * 2 = 6 positions. From position 2 the run is reported only up to the end of
    // the pass, 6 - 2 = 4, although the id goes on. From the first inner value, as at 0, 1 and 7,
    // it reaches to the end of the mesh. A caller must therefore not read the end of a run as a
    // change of id.
    EXPECT_EQ(m.GetCountBeforeNextId(2), 4u);
    EXPECT_EQ(m.GetCountBeforeNextId(7), 13u);
    EXPECT_EQ(m.GetCountBeforeNextId(9), 3u);
    for (MVINDEX p = 0; p < 20; ++p) EXPECT_EQ(m.GetCountBeforeNextType(p), 20 - p);
    // A value outside the range from inside a step is not in it.
    EXPECT_EQ(m.GetCountInValueRange(1, MVValue(2u), MVValue(3u)), 0u);
    // Positions 1, 2 and 3 hold 1, 2, 2, and the 3 at position 4 ends the run.
    EXPECT_EQ(m.GetCountInValueRange(1, MVValue(1u), MVValue(2u)), 3u);
    EXPECT_EQ(m.GetCountBeforeValueRange(3, MVValue(1u), MVValue(2u)), 0u);
    // Position 5 holds 3 and the next pass begins with 1, so one position lies before the range.
    EXPECT_EQ(m.GetCountBeforeValueRange(5, MVValue(1u), MVValue(2u)), 1u);
}

TEST(Mesh, TypeRunsFollowIntoTheNextPass)
{
    // A value made from a string has a different type from the numbers around it, which breaks the
    // type run at position 1.
    MVValue gone(std::string("x"));
    MVArray inner(C::kDecimal, "t", std::vector<MVValue>{MVValue(1u), gone, MVValue(2u), MVValue(3u)}, 32);
    MVMesh m(inner, 1, 10);
    EXPECT_EQ(m.GetCountBeforeNextType(2), 3u);  // 2, 3, then 1 of the next pass
    EXPECT_EQ(m.GetCountBeforeNextType(1), 1u);
}

TEST(Mesh, LimitToTop)
{
    MVMesh m(Up(1, 1, 5), 2, 30);
    MVMesh top(m.LimitToTop(3));
    ASSERT_TRUE(top.IsInit());
    // Three positions at a step of 2 touch only two inner values, so the inner sequence is cut to
    // those. Twelve positions go beyond one pass of 10 and need the inner sequence whole.
    EXPECT_EQ(top.GetMesh()->GetInner().GetCount(), 2u);
    MVMesh whole(m.LimitToTop(12));
    EXPECT_TRUE(whole.GetMesh()->GetInner().SameStorage(m.GetMesh()->GetInner()));
    EXPECT_EQ(EnumeratedValues(whole), (V{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1}));
    EXPECT_EQ(m.LimitToTop(0).GetCount(), 0u);
}

TEST(Mesh, LimitToBottom)
{
    MVMesh m(Up(1, 1, 3), 2, 7);
    // The values are 1 1 2 2 3 3 1. Dropping 3 stops in the middle of a step, so the rest is built
    // from three pieces: the remainder of that step, the other steps of the pass, and a mesh that
    // starts over.
    MVValueSequence rest = m.LimitToBottom(3);
    MVList pieces(rest);
    ASSERT_TRUE(pieces.IsInit());
    ASSERT_EQ(pieces.GetList()->Members().size(), 3u);
    EXPECT_EQ(EnumeratedValues(pieces.GetList()->Members()[0]), (V{2}));
    EXPECT_EQ(EnumeratedValues(pieces.GetList()->Members()[1]), (V{3, 3}));
    EXPECT_EQ(EnumeratedValues(pieces.GetList()->Members()[2]), (V{1}));

    // Dropping exactly one pass of 6 needs no pieces, just a shorter mesh over the same inner
    // sequence.
    MVMesh passes(m.LimitToBottom(6));
    ASSERT_TRUE(passes.IsInit());
    EXPECT_TRUE(passes.GetMesh()->GetInner().SameStorage(m.GetMesh()->GetInner()));
    EXPECT_EQ(passes.GetCount(), 1u);

    MVMesh long_(Up(1, 1, 3), 4, 12);
    // Position 9 lies in the last step, positions 8 to 11, so a single inner value held for 3
    // positions is enough.
    MVMesh inStep(long_.LimitToBottom(9));
    ASSERT_TRUE(inStep.IsInit());
    EXPECT_TRUE(MVArray(inStep.GetMesh()->GetInner()).IsInit());
    EXPECT_EQ(EnumeratedValues(inStep), (V{3, 3, 3}));

    EXPECT_EQ(m.LimitToBottom(7).GetCount(), 0u);
    EXPECT_FALSE(m.LimitToBottom(8).IsInit());
}

TEST(Mesh, NormalizeDropsWhatAddsNothing)
{
    MVCounter c = Up(1, 1, 4);
    EXPECT_TRUE(MVMesh::AddRepeat(c, 1).Normalize().SameStorage(c));
    // Four positions at a step of 2 read only 1 and 2, so Normalize drops the inner 3 and 4.
    MVMesh cut(MVMesh(c, 2, 4).Normalize());
    ASSERT_TRUE(cut.IsInit());
    EXPECT_EQ(cut.GetMesh()->GetInner().GetCount(), 2u);
}

TEST(Mesh, Equality)
{
    MVCounter c = Up(1, 1, 3);
    EXPECT_FALSE(MVMesh(c, 1, 6).Equals(MVMesh(c, 2, 6)));
    EXPECT_TRUE(MVMesh(c, 2, 6).Equals(MVMesh(Up(1, 1, 3), 2, 6)));
}

TEST(Mesh, UniqueIdCount)
{
    MVListBuilder b;
    b.Add(Up(1, 1, 2, "A"));
    b.Add(Up(1, 1, 1, "B"));
    // GetUniqueIdCount counts runs, not distinct ids: two ids give 5 here. In the second mesh the
    // A ending a pass and the A starting the next one join into one run.
    EXPECT_EQ(MVMesh(b.Get(), 1, 7).GetUniqueIdCount(), 5);  // AAB AAB A
    MVListBuilder j;
    j.Add(Up(1, 1, 1, "A"));
    j.Add(Up(1, 1, 1, "B"));
    j.Add(Up(1, 1, 1, "A"));
    EXPECT_EQ(MVMesh(j.Get(), 1, 7).GetUniqueIdCount(), 5);  // ABA ABA A: A B AA B AA
    EXPECT_EQ(MVMesh(Up(1, 1, 3, "A"), 2, 100).GetUniqueIdCount(), 1);
}

TEST(Mesh, NativeStateNestsTheInnerState)
{
    MVMesh m(Up(1, 1, 3), 2, 7);
    MVValueSequenceNativeEnumerator<unsigned int> n;
    n.Reset(m, 1, 6);
    // The mesh keeps 20 bytes of its own, and the inner counter's state takes another 16.
    EXPECT_EQ(n.GetStateSize(), 20u + 16u);
    V seen;
    while (n.MoveNext()) seen.push_back(n.Current());
    EXPECT_EQ(seen, (V{1, 2, 2, 3, 3, 1}));
}

TEST(Mesh, SplitAndRemapKeepTheShape)
{
    MVMesh m(MVCounter(C::kAtm, MVValue(1u, 10u), MVValue(1u, 1u), 2, "a", true, 32), 3, 5);
    std::vector<MVValueSequence> parts;
    m.SplitMultiValue(parts, "16:16");
    ASSERT_EQ(parts.size(), 2u);
    // The second component counts 10, 11, and each part keeps the step of 3 and the count of 5.
    EXPECT_EQ(EnumeratedValues(parts[1]), (V{10, 10, 10, 11, 11}));
    int calls = 0;
    MVValueSequence r = m.RemapGeneratorSequences(&calls, [](void* n, const MVValueSequence& s) {
        ++*static_cast<int*>(n);
        return s;
    });
    // The callback sees the inner counter alone, and its result is put back into a mesh.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(MVMesh(r).IsInit());
    EXPECT_FALSE(m.RemapIdToValue(nullptr, [](void*, const std::string&) { return MVValue(); }).IsInit());
}

}  // namespace
