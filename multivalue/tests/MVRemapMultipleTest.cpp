/*
 * Checks the walk that takes a composed sequence apart, hands its generators to a callback and
 * rebuilds n results around the replacements. Recorder is that callback: it keeps what it was
 * given, so the tests can see which generators were reached, and answers with counters that are
 * easy to recognize. The flag after the sequence decides whether a nest is passed on whole or
 * opened up.
 */
#include <gtest/gtest.h>

#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"
#include "MVRemapMultiple.h"
#include "MVTestUtil.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

// Records every generator it is given and replaces it by n counters whose
// start is k times 1000 plus the generator's first value.
struct Recorder {
    std::vector<MVValueSequence> seen;
    bool failOnSecond = false;

    static bool Callback(void* context, const MVValueSequence& s, int n, MVValueSequence* out)
    {
        Recorder* r = static_cast<Recorder*>(context);
        r->seen.push_back(s);
        // The generator is recorded before the failure is reported, so the failing call is counted
        // in seen too. The out array stays unfilled in that case.
        if (r->failOnSecond && r->seen.size() == 2) return false;
        for (int k = 0; k < n; ++k)
            out[k] = MVCounter(C::kDecimal, MVValue(1000u * unsigned(k) + s.GetValue(0).GetAsUint32()), MVValue(1u),
                               s.GetCount(), "k" + std::to_string(k), true, 32);
        return true;
    }
};

TEST(RemapMultiple, CounterIsALeaf)
{
    Recorder r;
    MVCounter c = Up(5, 1, 3);
    MVValueSequence out[2];
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(c, false, 2, out, &r, Recorder::Callback));
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_TRUE(r.seen[0].SameStorage(c));
    EXPECT_EQ(out[1].GetValue(0).GetAsUint32(), 1005u);
}

TEST(RemapMultiple, ListMembersOneByOne)
{
    Recorder r;
    MVListBuilder b;
    b.Add(Up(1, 1, 2, "a"));
    b.Add(Up(7, 1, 3, "b"));
    MVValueSequence out[2];
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(b.GetAsList(), false, 2, out, &r, Recorder::Callback));
    EXPECT_EQ(r.seen.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        MVList l(out[k]);
        ASSERT_TRUE(l.IsInit());
        ASSERT_EQ(l.GetList()->Members().size(), 2u);
        EXPECT_EQ(l.GetValue(0).GetAsUint32(), 1000u * unsigned(k) + 1);
        // The first member has 2 values, so position 2 is the start of the second: 7 for k = 0 and
        // 1007 for k = 1.
        EXPECT_EQ(l.GetValue(2).GetAsUint32(), 1000u * unsigned(k) + 7);
    }
}

TEST(RemapMultiple, MeshRemapsOnlyTheInnerElementsItUses)
{
    Recorder r;
    MVMesh m(Up(1, 1, 8), 3, 10);
    MVValueSequence out[1];
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(m, false, 1, out, &r, Recorder::Callback));
    ASSERT_EQ(r.seen.size(), 1u);
    // Ten positions with 3 per step reach only 4 of the 8 inner elements, the last of them once.
    // The callback must not be asked for the rest.
    EXPECT_EQ(r.seen[0].GetCount(), 4u);
    MVMesh o(out[0]);
    ASSERT_TRUE(o.IsInit());
    EXPECT_EQ(o.GetMesh()->GetCountBetweenSteps(), 3u);
    EXPECT_EQ(o.GetCount(), 10u);
}

TEST(RemapMultiple, IdMapLimitAndNest)
{
    Recorder r;
    MVValueSequence out[1];
    MVIdMap map(Up(3, 1, 4), Up(0, 0, 4, "ids"));
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(map, false, 1, out, &r, Recorder::Callback));
    EXPECT_TRUE(r.seen.back().SameStorage(map.GetIdMap()->GetValues()));
    // Only the values of the map are remapped. Its ids are not carried over, so the result is no
    // longer an id map.
    EXPECT_FALSE(MVIdMap(out[0]).IsInit());

    MVLimit limit(Up(0, 2, 10), 3, 4);
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(limit, false, 1, out, &r, Recorder::Callback));
    MVLimit l(out[0]);
    ASSERT_TRUE(l.IsInit());
    EXPECT_EQ(l.GetLimit()->GetStart(), 3u);
    EXPECT_EQ(l.GetCount(), 4u);

    MVNest nest({Up(0, 100, 2), Up(0, 10, 3, "m"), Up(0, 1, 4)}, 1);
    r.seen.clear();
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(nest, false, 1, out, &r, Recorder::Callback));
    EXPECT_TRUE(r.seen.back().SameStorage(nest));
    ASSERT_TRUE(MVUtils::RemapMultipleGeneratorSequences(nest, true, 1, out, &r, Recorder::Callback));
    // With the flag set, the last generator seen is the middle sequence of 3. The result holds
    // each element for the 4 steps of the innermost sequence and covers all 2 * 3 * 4 = 24
    // positions.
    EXPECT_EQ(r.seen.back().GetCount(), 3u);
    MVMesh expanded(out[0]);
    ASSERT_TRUE(expanded.IsInit());
    EXPECT_EQ(expanded.GetMesh()->GetCountBetweenSteps(), 4u);
    EXPECT_EQ(expanded.GetCount(), 24u);
}

TEST(RemapMultiple, AFailingCallbackFailsTheWhole)
{
    Recorder r;
    r.failOnSecond = true;
    MVListBuilder b;
    b.Add(Up(1, 1, 2));
    b.Add(Up(7, 1, 3));
    b.Add(Up(9, 1, 3));
    MVValueSequence out[2];
    EXPECT_FALSE(MVUtils::RemapMultipleGeneratorSequences(b.GetAsList(), false, 2, out, &r, Recorder::Callback));
    // The walk stops at the failure, so the third member is never handed over.
    EXPECT_EQ(r.seen.size(), 2u);
}

}  // namespace
