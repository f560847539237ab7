/*
 * Checks how a builder turns values added one after another into a compact sequence that still
 * reads back as what was added. The first tests feed short inputs and look at the kind of result:
 * counter, mesh, nest, list or array. Later ones push random but reproducible streams from
 * MakeStream through the builder, and ExpectStream compares the result with them. The id mode
 * given at construction decides whether ids are kept and separate runs, are ignored or are
 * collected in a map. Get may be called between adds, and building then goes on.
 */
#include <gtest/gtest.h>

#include <random>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"
#include "MVSequenceBuilder.h"
#include "MVStrFormat.h"
#include "MVTestUtil.h"

using namespace mvtest;

typedef MVValueConstants C;
typedef MVSequenceBuilderConsts M;

namespace {

MVValueSequence Build(std::vector<unsigned int> values, M::IdModeEnum mode = M::kIdModeKeep)
{
    MVSequenceBuilder b(C::kDecimal, 32, mode);
    for (unsigned int v : values) b.Add(MVValue(v), "");
    return b.Get();
}

// start, step and count of a counter with its increment flag set.
void ExpectCounter(const MVValueSequence& s, unsigned int start, unsigned int step, MVINDEX count)
{
    MVCounter c(s);
    // The conversion is initialized only if s is stored as a counter. The fatal check protects the
    // calls below, but it leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(c.IsInit());
    EXPECT_EQ(c.GetCounter()->GetStart().GetAsUint32(), start);
    EXPECT_EQ(c.GetCounter()->GetStep().GetAsUint32(), step);
    EXPECT_EQ(c.GetCount(), count);
    EXPECT_TRUE(c.GetCounter()->IsIncrement());
}

TEST(SequenceBuilder, NothingAddedIsAnEmptyList)
{
    MVValueSequence s = Build({});
    EXPECT_TRUE(MVList(s).IsInit());
    EXPECT_EQ(s.GetCount(), 0u);
}

TEST(SequenceBuilder, ShortSequencesBecomeCounters)
{
    // A single value is a counter with step 0, just like a run of equal values; the count alone
    // tells them apart.
    ExpectCounter(Build({7}), 7, 0, 1);
    ExpectCounter(Build({1, 2}), 1, 1, 2);
    ExpectCounter(Build({1, 2, 3, 4}), 1, 1, 4);
    ExpectCounter(Build({5, 5, 5}), 5, 0, 3);
}

TEST(SequenceBuilder, RepeatedRunsBecomeAMesh)
{
    MVValueSequence s = Build({1, 1, 2, 2, 3, 3});
    MVMesh m(s);
    ASSERT_TRUE(m.IsInit());
    // The inner counter 1, 2, 3 moves on after every 2 positions, which needs runs of equal
    // length.
    EXPECT_EQ(m.GetMesh()->GetCountBetweenSteps(), 2u);
    EXPECT_EQ(m.GetCount(), 6u);
    ExpectCounter(m.GetMesh()->GetInner(), 1, 1, 3);
}

TEST(SequenceBuilder, RunsOfDifferentLengthsEndUpInAList)
{
    MVValueSequence s = Build({1, 1, 2});
    MVList l(s);
    ASSERT_TRUE(l.IsInit());
    ASSERT_EQ(l.GetList()->Members().size(), 2u);
    // Runs of 2 and 1 cannot share one mesh, so each becomes a counter with step 0.
    ExpectCounter(l.GetList()->Members()[0], 1, 0, 2);
    ExpectCounter(l.GetList()->Members()[1], 2, 0, 1);
}

TEST(SequenceBuilder, NoProgressionIsAnArray)
{
    MVValueSequence s = Build({1, 2, 4});
    // The differences are 1 and then 2, so no single step fits all three values.
    EXPECT_TRUE(MVArray(s).IsInit());
    EXPECT_EQ(EnumeratedValues(s), (std::vector<unsigned int>{1, 2, 4}));
}

TEST(SequenceBuilder, EqualCountersMergeIntoANest)
{
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeKeep);
    for (unsigned int v : {0u, 1u, 2u, 10u, 11u, 12u}) b.Add(MVValue(v), "");
    MVValueSequence s = b.Get();
    MVNest n(s);
    ASSERT_TRUE(n.IsInit());
    EXPECT_EQ(n.GetNest()->GetIdsFrom(), -1);
    // A value is the sum of one element from each level: the outer counter gives 0 and 10, the
    // inner one 0, 1 and 2, so position 4 is 10 + 1 = 11.
    ExpectCounter(n.GetNest()->GetSequences()[0], 0, 10, 2);
    ExpectCounter(n.GetNest()->GetSequences()[1], 0, 1, 3);
    // Adding goes on after Get. The new run 20, 21, 22 fits the pattern, so only the outer count
    // grows from 2 to 3.
    for (unsigned int v : {20u, 21u, 22u}) b.Add(MVValue(v), "");
    MVNest grown(b.Get());
    ASSERT_TRUE(grown.IsInit());
    ExpectCounter(grown.GetNest()->GetSequences()[0], 0, 10, 3);
    EXPECT_EQ(EnumeratedValues(grown), (std::vector<unsigned int>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
}

TEST(SequenceBuilder, KeepModeJoinsOnlyEqualIds)
{
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeKeep);
    for (unsigned int v : {1u, 2u, 3u}) b.Add(MVValue(v), "a");
    for (unsigned int v : {4u, 5u, 6u}) b.Add(MVValue(v), "b");
    MVList l(b.Get());
    ASSERT_TRUE(l.IsInit());
    // The values 1 to 6 would form one counter, as they do for the builder below, but the change
    // of id after 3 ends the run.
    ASSERT_EQ(l.GetList()->Members().size(), 2u);
    EXPECT_EQ(l.GetList()->Members()[0].GetId(0), "a");
    EXPECT_EQ(l.GetList()->Members()[1].GetId(0), "b");
    MVSequenceBuilder one(C::kDecimal, 32, M::kIdModeKeep);
    for (unsigned int v : {1u, 2u, 3u, 4u, 5u, 6u}) one.Add(MVValue(v), "a");
    ExpectCounter(one.Get(), 1, 1, 6);
}

TEST(SequenceBuilder, AddedCountersMergeAndListsFlatten)
{
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeKeep);
    b.Add(MVCounter(C::kDecimal, MVValue(1u), MVValue(2u), 4, "x", true, 32));
    b.Add(MVCounter(C::kDecimal, MVValue(9u), MVValue(2u), 3, "x", true, 32));
    // The first counter would continue with 1 + 4 * 2 = 9, exactly where the second starts with
    // the same step and id, so they join into 4 + 3 = 7 values.
    ExpectCounter(b.Get(), 1, 2, 7);
    MVListBuilder lb;
    lb.Add(MVCounter(C::kDecimal, MVValue(15u), MVValue(2u), 2, "x", true, 32));
    lb.Add(MVArray(C::kDecimal, "y", std::vector<unsigned int>{1, 2}, 32));
    b.Add(lb.GetAsList());
    MVList l(b.Get());
    ASSERT_TRUE(l.IsInit());
    ASSERT_EQ(l.GetList()->Members().size(), 2u);
    // The list is taken member by member: 15 and 17 extend the counter to 9 values, while the
    // array with another id stays separate. The added count is in elements, 9 + 2 = 11, not in
    // calls.
    ExpectCounter(l.GetList()->Members()[0], 1, 2, 9);
    EXPECT_EQ(b.GetAddedCount(), 11u);
}

TEST(SequenceBuilder, IgnoreModeSplitsShortSequences)
{
    MVArray nine(C::kDecimal, "n", std::vector<unsigned int>{1, 2, 3, 4, 5, 6, 7, 8, 9}, 32);
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeIgnore);
    b.Add(nine);
    // Nine elements are still added one at a time, so their progression is found; the array of ten
    // below is kept whole although it is just as regular.
    ExpectCounter(b.Get(), 1, 1, 9);
    EXPECT_EQ(b.Get().GetId(0), "");
    MVArray ten(C::kDecimal, "n", std::vector<unsigned int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 32);
    MVSequenceBuilder c(C::kDecimal, 32, M::kIdModeIgnore);
    c.Add(ten);
    EXPECT_TRUE(MVArray(c.Get()).IsInit());
}

TEST(SequenceBuilder, SecondGetIsEqual)
{
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeKeep);
    for (unsigned int v : {3u, 9u, 9u, 4u, 5u, 6u}) b.Add(MVValue(v), "i");
    MVValueSequence first = b.Get();
    // Building the result must not use up or alter what the builder holds, or the second call
    // would differ.
    EXPECT_TRUE(first.Equals(b.Get()));
}

TEST(SequenceBuilder, NativeAddsGiveTheSameSequence)
{
    std::mt19937 rng(11);
    for (int length : {32, 48, 64}) {
        MVSequenceBuilder values(C::kDecimal, length, M::kIdModeKeep);
        MVSequenceBuilder natives(C::kDecimal, length, M::kIdModeKeep);
        unsigned long long x = 5;
        for (int i = 0; i < 300; ++i) {
            const unsigned r = rng() % 6;
            if (r < 3) x += 7;
            if (r == 3) x = rng();
            const MVINDEX n = 1 + (rng() % 3 == 0 ? rng() % 3 : 0);
            const std::string id = rng() % 20 == 0 ? "other" : "id";
            // The value is cut to the length before it is added, while AddNativeMultiple gets the
            // uncut x. The two agree only if the native path drops the high bits itself, which
            // matters at 32 bits once x passes 2^32 - 1.
            const unsigned long long cut = length == 32 ? x & 0xFFFFFFFFull : length == 48 ? x & 0xFFFFFFFFFFFFull : x;
            values.AddMultiple(MVValue(cut, length), id, n);
            natives.AddNativeMultiple(x, id, n);
        }
        EXPECT_TRUE(values.Get().Equals(natives.Get())) << length;
        EXPECT_EQ(values.GetAddedCount(), natives.GetAddedCount());
    }
}

TEST(SequenceBuilder, DefaultBuildersDoNotShareTheirStorage)
{
    MVSequenceBuilder a;
    MVSequenceBuilder b;
    a.Add(MVValue(1u), "");
    EXPECT_EQ(a.GetAddedCount(), 1u);
    EXPECT_EQ(b.GetAddedCount(), 0u);
    // A copy refers to the same storage, so what is added through it also shows in a, giving 1 + 1
    // = 2.
    MVSequenceBuilder copy = a;
    copy.Add(MVValue(2u), "");
    EXPECT_EQ(a.GetAddedCount(), 2u);
}

// A stream of values of runs, progressions, jumps, specials and id changes.
struct Stream {
    std::vector<MVValue> values;
    std::vector<std::string> ids;
};

// The seed fixes the whole stream, so a failure can be repeated. Except for a string, each pass
// adds x one to three times, even if it only changed the step or the id. The result can therefore
// exceed n by up to 2, and callers have to use the size of the vectors.
Stream MakeStream(unsigned seed, size_t n)
{
    std::mt19937 rng(seed);
    Stream s;
    unsigned int x = 100;
    unsigned int step = 1;
    std::string id = "a";
    while (s.values.size() < n) {
        const unsigned r = rng() % 10;
        if (r < 4) {
            x += step;
        } else if (r < 6) {
            // a run
        } else if (r < 7) {
            // A step of 0 is possible, and later advances then lengthen a run.
            step = rng() % 5;
        } else if (r < 8) {
            x = rng() % 1000;
        } else if (r < 9) {
            id = rng() % 2 ? "a" : "b";
        } else {
            // Strings among the numbers make the builder deal with a value that has no place in a
            // progression.
            s.values.push_back(MVValue(std::string(rng() % 2 ? "p" : "q")));
            s.ids.push_back(id);
            continue;
        }
        const size_t repeat = rng() % 4 == 0 ? 1 + rng() % 3 : 1;
        for (size_t k = 0; k < repeat; ++k) {
            s.values.push_back(MVValue(x));
            s.ids.push_back(id);
        }
    }
    return s;
}

// Reads each position twice, in order through the enumerator and directly by index, since the two
// find their way through nested storage separately. The ids come as an argument because two of the
// modes do not return those of the stream.
void ExpectStream(const MVValueSequence& got, const Stream& s, const std::vector<std::string>& ids)
{
    ASSERT_EQ(got.GetCount(), s.values.size());
    MVValueSequenceEnumerator e = got.GetEnumerator();
    for (size_t i = 0; i < s.values.size(); ++i) {
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current().GetMultiValueType(), s.values[i].GetMultiValueType()) << i;
        EXPECT_TRUE(e.Current().Equals(s.values[i])) << i;
        EXPECT_TRUE(got.GetValue(i).Equals(s.values[i])) << i;
        EXPECT_EQ(e.Id(), ids[i]) << i;
        EXPECT_EQ(got.GetId(i), ids[i]) << i;
    }
}

// The built sequence holds exactly the values added, whatever regularities
// the builder found, in each of the three id modes.
TEST(SequenceBuilder, KeepModeAgainstTheStream)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Stream s = MakeStream(seed, 200);
        MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeKeep);
        for (size_t i = 0; i < s.values.size(); ++i) b.Add(s.values[i], s.ids[i]);
        // Names the seed in failures reported from inside the helper, which would otherwise not
        // show which stream failed.
        SCOPED_TRACE(seed);
        ExpectStream(b.Get(), s, s.ids);
        EXPECT_EQ(b.GetAddedCount(), s.values.size());
    }
}

TEST(SequenceBuilder, IgnoreModeAgainstTheStream)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Stream s = MakeStream(seed, 200);
        MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeIgnore);
        for (size_t i = 0; i < s.values.size(); ++i) b.Add(s.values[i], s.ids[i]);
        SCOPED_TRACE(seed);
        ExpectStream(b.Get(), s, std::vector<std::string>(s.values.size(), ""));
    }
}

TEST(SequenceBuilder, MapModeAgainstTheStream)
{
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Stream s = MakeStream(seed, 150);
        MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeMap);
        const C::MultiValueFormat formats[] = {C::kDecimal};
        const int lengths[] = {32};
        // The template is set once, and AddFormat then passes just the number for its star: port 3
        // gives the id "port 3". The ids of the stream are not used here.
        b->SetIdFormat("port *", formats, lengths);
        std::vector<std::string> ids;
        std::mt19937 rng(seed);
        unsigned int port = 1;
        for (size_t i = 0; i < s.values.size(); ++i) {
            // The port moves on in about one pass of three, so equal ids come in runs that do not
            // line up with the runs of values.
            if (rng() % 3 == 0) ++port;
            const MVValue placeholder(port);
            b.AddFormat(s.values[i], &placeholder);
            ids.push_back("port " + std::to_string(port));
        }
        MVValueSequence got = b.Get();
        EXPECT_TRUE(MVIdMap(got).IsInit());
        SCOPED_TRACE(seed);
        ExpectStream(got, s, ids);
    }
}

TEST(SequenceBuilder, MapModeCollectsTheIdsOfAddedSequences)
{
    MVSequenceBuilder b(C::kDecimal, 32, M::kIdModeMap);
    MVListBuilder lb;
    lb.Add(MVCounter(C::kDecimal, MVValue(1u), MVValue(1u), 12, "first", true, 32));
    lb.Add(MVCounter(C::kDecimal, MVValue(50u), MVValue(3u), 3, "second", true, 32));
    b.Add(lb.GetAsList());
    MVCounter inner(C::kDecimal, MVValue(7u), MVValue(1u), 2, "", true, 32);
    b.Add(MVStrFormat("s*", {inner}, MVValue(0u), 32, C::kDecimal));
    b.Add(MVMesh(MVCounter(C::kDecimal, MVValue(0u), MVValue(1u), 2, "m", true, 32), 3, 6));
    MVValueSequence got = b.Get();
    // The list gives 12 + 3 positions, the formatted ids belong to 2 and the mesh has 6, so 23 in
    // all. The parts therefore begin at positions 0, 12, 15 and 17.
    ASSERT_EQ(got.GetCount(), 23u);
    EXPECT_EQ(got.GetId(0), "first");
    EXPECT_EQ(got.GetId(12), "second");
    EXPECT_EQ(got.GetId(15), "s7");
    EXPECT_EQ(got.GetId(16), "s8");
    EXPECT_EQ(got.GetId(17), "m");
    EXPECT_EQ(got.GetValue(13).GetAsUint32(), 53u);
    // The mesh begins at 17 and holds each element for 3 positions, so 17 to 19 are 0 and position
    // 20 is the first 1.
    EXPECT_EQ(got.GetValue(20).GetAsUint32(), 1u);
}

TEST(SequenceBuilder, FloatsKeepTheirExactValues)
{
    MVSequenceBuilder b(C::kFloat, 32, M::kIdModeKeep);
    const float values[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (float f : values) b.Add(MVValue(f), "");
    MVValueSequence s = b.Get();
    // The numbers look like a progression of 0.1, but floats are rounded, and repeated adding need
    // not give the same bits. The exact comparison would catch a counter that only comes close.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s.GetValue(i).GetAsSingle(), values[i]) << i;
}

}  // namespace
