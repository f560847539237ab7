/*
 * Checks that a list strings several value sequences together and reads as one long sequence. The
 * tests build small lists with ListOf from counters and arrays, then ask for cuts, id runs,
 * equality, remaps, splits and native enumeration. Results are judged both by the values read from
 * them and by SameStorage, which shows that an existing sequence was handed on instead of a new
 * one. Converting a result to MVList or MVCounter and asking IsInit tells which form came back.
 */
#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

// n values counting up by one from start.
MVCounter Consecutive(unsigned int start, MVINDEX n, const std::string& id = "c")
{
    // The flag after the id makes the counter run upward, and 32 is the value length.
    return MVCounter(C::kDecimal, MVValue(start), MVValue(1u), n, id, true, 32);
}

MVValueSequence ListOf(std::initializer_list<MVValueSequence> members)
{
    MVListBuilder b;
    for (const MVValueSequence& m : members) b.Add(m);
    // GetAsList keeps the list around a lone member, while Get would return the member itself. The
    // tests with one member depend on this.
    return b.GetAsList();
}

typedef std::vector<unsigned int> V;

TEST(List, Builder)
{
    MVCounter c = Consecutive(1, 3);
    MVListBuilder one;
    one.Add(c);
    EXPECT_TRUE(one.Get().SameStorage(c));
    MVList asList = one.GetAsList();
    ASSERT_TRUE(asList.IsInit());
    EXPECT_EQ(asList.GetList()->Members().size(), 1u);
    MVListBuilder none;
    // Get on an empty builder gives an initialized list of count 0, not an uninitialized sequence.
    EXPECT_TRUE(MVList(none.Get()).IsInit());
    EXPECT_EQ(none.Get().GetCount(), 0u);
    EXPECT_EQ(none.GetAsList().GetCount(), 0u);

    MVListBuilder b;
    b.Add(std::vector<MVValueSequence>{Consecutive(1, 1), Consecutive(2, 1)});
    b.AddListContents(MVList(ListOf({Consecutive(3, 1), Consecutive(4, 1)})));
    // SwapLast replaces the last member, here the 4 taken over by AddListContents, so 1, 2, 3, 4
    // becomes 1, 2, 3, 9.
    b.SwapLast(Consecutive(9, 1));
    EXPECT_EQ(Values(b.Get()), (V{1, 2, 3, 9}));
    EXPECT_FALSE(MVList(c).IsInit());
}

TEST(List, CutsThatKeepOrEmptyTheList)
{
    MVValueSequence l = ListOf({Consecutive(1, 3), Consecutive(10, 4)});
    EXPECT_TRUE(l.LimitToTop(7).SameStorage(l));
    EXPECT_TRUE(l.LimitToBottom(0).SameStorage(l));
    // Windows that reach past the 7 elements give back the list itself: 5 + 3 is 8. With ~0ull as
    // start the sum wraps around to 1, so comparing just that sum with 7 would take the window for
    // a valid one.
    EXPECT_TRUE(l.Limit(5, 3).SameStorage(l));
    EXPECT_TRUE(l.Limit(~0ull, 2).SameStorage(l));
    // Cutting down to exactly nothing gives an initialized list of count 0. Asking for 8 of the 7
    // elements, as below, gives an uninitialized sequence, so callers can tell the two apart.
    for (MVValueSequence e : {l.LimitToTop(0), l.LimitToBottom(7), l.Limit(2, 0)}) {
        EXPECT_TRUE(MVList(e).IsInit());
        EXPECT_EQ(e.GetCount(), 0u);
    }
    EXPECT_FALSE(l.LimitToTop(8).IsInit());
    EXPECT_FALSE(l.LimitToBottom(8).IsInit());
}

TEST(List, CutsShareTheMembers)
{
    MVCounter a = Consecutive(1, 3, "a"), b = Consecutive(10, 4, "b"), c = Consecutive(20, 2, "c");
    MVValueSequence l = ListOf({a, b, c});
    // Positions 3 to 6 are exactly member b, so b itself comes back with no list around it.
    EXPECT_TRUE(l.Limit(3, 4).SameStorage(b));
    MVCounter inside(l.Limit(4, 2));
    ASSERT_TRUE(inside.IsInit());
    EXPECT_EQ(Values(inside), (V{11, 12}));
    // Positions 1 to 7 take 2 and 3 from a, the whole of b and 20 from c. Only the members at the
    // ends are cut; the middle one keeps its storage.
    MVList across(l.Limit(1, 7));
    ASSERT_TRUE(across.IsInit());
    ASSERT_EQ(across.GetList()->Members().size(), 3u);
    EXPECT_EQ(across.GetCount(), 7u);
    EXPECT_TRUE(across.GetList()->Members()[1].SameStorage(b));
    EXPECT_EQ(Values(across), (V{2, 3, 10, 11, 12, 13, 20}));

    MVList top(l.LimitToTop(7));
    ASSERT_EQ(top.GetList()->Members().size(), 2u);
    EXPECT_EQ(top.GetList()->Members()[1].GetCount(), 4u);
    // LimitToBottom(n) drops the first n elements. Dropping 3 removes a entirely, and it must not
    // stay behind as an empty member.
    MVList bottom(l.LimitToBottom(3));
    ASSERT_EQ(bottom.GetList()->Members().size(), 2u);
    EXPECT_EQ(Values(bottom), (V{10, 11, 12, 13, 20, 21}));
    EXPECT_EQ(Values(l.LimitToBottom(7)), (V{20, 21}));
    EXPECT_TRUE(MVCounter(l.LimitToTop(2)).IsInit());
}

TEST(List, FormatAndLengthOfTheFirstNonEmptyMember)
{
    // Both members are empty, so no member can supply a format or length.
    MVValueSequence empty = ListOf({MVArray(C::kHex, "a", 16), Consecutive(1, 0)});
    EXPECT_EQ(empty.GetValueFormat(), C::kUnknown);
    EXPECT_EQ(empty.GetValueLength(), -1);
    MVValueSequence l = ListOf({MVArray(C::kHex, "a", 16), MVArray(C::kMac, "m", std::vector<MVValue>{MVValue(1ull)}, 48)});
    EXPECT_EQ(l.GetValueFormat(), C::kMac);
    EXPECT_EQ(l.GetValueLength(), 48);
}

TEST(List, IdRunsAcrossMembers)
{
    // The first two members share an id and form one run of 4. From position 1 that leaves 3
    // elements, and the list counts 2 ids although it has 3 members.
    MVValueSequence l = ListOf({Consecutive(1, 2, "a"), Consecutive(5, 2, "a"), Consecutive(1, 2, "b")});
    EXPECT_EQ(l.GetUniqueIdCount(), 2);
    EXPECT_EQ(l.GetCountBeforeNextId(1), 3u);
    MVValueSequence ranged = ListOf({Consecutive(1, 2, "a"), Consecutive(3, 2, "b")});
    EXPECT_EQ(ranged.GetCountBeforeNextId(0), 2u);
    // Value ranges ignore the change of id at position 2: the values 1, 2, 3, 4 count as one run.
    EXPECT_EQ(ranged.GetCountInValueRange(0, MVValue(1u), MVValue(4u)), 4u);
    EXPECT_EQ(ranged.GetCountInValueRange(0, MVValue(1u), MVValue(3u)), 3u);
}

TEST(List, EqualityByMembersOrByElements)
{
    MVValueSequence a = ListOf({Consecutive(1, 2, "x"), Consecutive(3, 2, "x")});
    EXPECT_TRUE(a.Equals(ListOf({Consecutive(1, 2, "x"), Consecutive(3, 2, "x")})));
    // The same elements cut 3 + 1 instead of 2 + 2 are still equal, but a single differing id, as
    // in the next check, is enough to make them unequal.
    EXPECT_TRUE(a.Equals(ListOf({Consecutive(1, 3, "x"), Consecutive(4, 1, "x")})));
    EXPECT_FALSE(a.Equals(ListOf({Consecutive(1, 3, "x"), Consecutive(4, 1, "y")})));
    EXPECT_TRUE(a.Equals(Consecutive(1, 4, "x")));
    // Values and ids match those of a; only the format differs.
    MVValueSequence hex = ListOf({MVCounter(C::kHex, MVValue(1u), MVValue(1u), 4, "x", true, 32)});
    EXPECT_FALSE(a.Equals(hex));
}

TEST(List, NormalizeFlattens)
{
    MVCounter a = Consecutive(1, 2), b = Consecutive(3, 2), c = Consecutive(5, 2);
    MVList flat(ListOf({ListOf({a, b}), c}).Normalize());
    ASSERT_TRUE(flat.IsInit());
    ASSERT_EQ(flat.GetList()->Members().size(), 3u);
    EXPECT_TRUE(flat.GetList()->Members()[2].SameStorage(c));
    EXPECT_TRUE(ListOf({a}).Normalize().SameStorage(a));
    // A mesh that repeats its inner sequence once adds nothing, so normalizing has to reach
    // through both the list and the mesh to arrive at a.
    MVValueSequence repeated = MVMesh::AddRepeat(a, 1);
    EXPECT_TRUE(ListOf({repeated}).Normalize().SameStorage(a));
}

TEST(List, RemapsBuildLists)
{
    MVValueSequence one = ListOf({Consecutive(1, 2, "a")});
    // The remapped result stays a list even with one member.
    MVList renamed(one.RemapId(nullptr, [](void*, const std::string& s) { return s + "!"; }));
    ASSERT_TRUE(renamed.IsInit());
    EXPECT_EQ(renamed.GetId(1), "a!");
    EXPECT_TRUE(MVList(one.RemapGeneratorSequences(nullptr, [](void*, const MVValueSequence& s) { return s; }))
                    .IsInit());
    int calls = 0;
    one.RemapSequences(&calls, [](void* n, const MVValueSequence& s) {
        ++*static_cast<int*>(n);
        return s;
    });
    // Two calls for a list of one counter: the callback is offered more than the member alone.
    EXPECT_EQ(calls, 2);
}

TEST(List, NativeEnumerationSkipsEmptyMembers)
{
    MVValueSequence l = ListOf({Consecutive(1, 2), MVArray(C::kDecimal, "e", std::vector<unsigned int>{}, 32), Consecutive(7, 0),
                                MVArray(C::kDecimal, "n", std::vector<unsigned int>{9, 8}, 32)});
    MVValueSequenceNativeEnumerator<unsigned long long> n;
    n.Reset(l, 0, 4);
    std::vector<unsigned long long> seen;
    while (n.MoveNext()) seen.push_back(n.Current());
    EXPECT_EQ(seen, (std::vector<unsigned long long>{1, 2, 9, 8}));
    // Reset without a sequence sets a new window on the one given before. Position 2 lies right
    // behind the two empty members, so the walk must start on the 9.
    n.Reset(2, 2);
    ASSERT_TRUE(n.MoveNext());
    EXPECT_EQ(n.Current(), 9u);
}

TEST(List, SplitCollectsPartsPerComponent)
{
    MVValueSequence l = ListOf({MVCounter(C::kAtm, MVValue(1u, 5u), MVValue(1u, 1u), 2, "a", true, 32),
                                MVArray(C::kAtm, "a", std::vector<MVValue>{MVValue(9u, 9u)}, 32)});
    std::vector<MVValueSequence> parts;
    l.SplitMultiValue(parts, "8:8");
    ASSERT_EQ(parts.size(), 2u);
    // Each part collects its component from both members: the counter gives (1, 5) and (2, 6), the
    // array gives (9, 9).
    EXPECT_EQ(Values(parts[0]), (V{1, 2, 9}));
    EXPECT_EQ(Values(parts[1]), (V{5, 6, 9}));
    parts.clear();
    MVList().SplitMultiValue(parts, "8:8");
    EXPECT_TRUE(parts.empty());
}

TEST(List, XmlHoldsTheMembers)
{
    // The array element stands directly inside the list element; format and length appear once, on
    // the outer multiValue.
    EXPECT_EQ(MVXml::ToXmlString(ListOf({MVArray(C::kDecimal, "a", std::vector<MVValue>{MVValue(1u)}, 32)})),
              "<multiValue format=\"decimal\" length=\"32\"><list><array id=\"a\" count=\"1\"><value>1</value>"
              "</array></list></multiValue>");
}

}  // namespace
