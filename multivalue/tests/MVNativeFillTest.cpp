// Native enumeration a buffer at a time (InternalNativeEnumFill, which the
// native enumerator uses) against the same walk one step at a time
// (InternalNativeEnumMoveNext and InternalNativeEnumCurrent on a state of
// its own), for counters, meshes and nests and walks that cross several
// buffer boundaries, roll wheels over and start inner walks again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MVCounter.h"
#include "MVMesh.h"
#include "MVNest.h"

namespace {

typedef MVValueConstants C;
// The third width under test, made of two 64-bit halves.
typedef MVUtils::CompositeUInt<unsigned long long> FillU128;

// Signed arguments let a counter start or step below 0; the value length is 64 bits whatever type
// T later reads them.
MVValueSequence FillCounter(long long start, long long step, MVINDEX count, bool up = true)
{
    return MVCounter(C::kDecimal, MVValue::CreateInt64Value(start), MVValue::CreateInt64Value(step), count, "c", up,
                     64);
}

// Pairs a name for failure messages with a function that builds the sequence anew for every check.
struct FillCase {
    std::string name;
    std::function<MVValueSequence()> make;
};

std::vector<FillCase> FillCases()
{
    // The sizes are chosen so that walks end in the middle of something. With runs of 3 over 7
    // values a pass is 21 positions, and 130 is six passes and 4 more. With runs of 45 over 4
    // values a pass is 180, so 200 wraps once. The counter down goes from 1 to -6 on its eighth
    // step. A fastest wheel of 1 makes each step carry into the next wheel.
    return {
        {"counter up", [] { return FillCounter(1, 3, 200); }},
        // Wraps below 0 in every width.
        {"counter down", [] { return FillCounter(50, 7, 150, false); }},
        {"counter of one", [] { return FillCounter(9, 1, 1); }},
        {"mesh, each value once", [] { return MVMesh(FillCounter(1, 1, 10), 1, 97); }},
        {"mesh, runs of 3 over a wrap", [] { return MVMesh(FillCounter(5, 2, 7), 3, 130); }},
        {"mesh, runs longer than a buffer", [] { return MVMesh(FillCounter(5, 2, 4), 45, 200); }},
        {"mesh of a mesh", [] { return MVMesh(MVMesh(FillCounter(1, 10, 5), 2, 9), 3, 160); }},
        {"nest, fastest wheel of 5", [] { return MVNest({FillCounter(100, 100, 4), FillCounter(1, 1, 5)}, -1); }},
        {"nest, fastest wheel of 1",
         [] { return MVNest({FillCounter(0, 1000, 3), FillCounter(0, 10, 11), FillCounter(7, 0, 1)}, -1); }},
        {"nest, fastest wheel longer than a buffer",
         [] { return MVNest({FillCounter(0, 1000, 3), FillCounter(1, 1, 70)}, -1); }},
        {"nest with a mesh as fastest wheel",
         [] { return MVNest({FillCounter(0, 100, 6), MVMesh(FillCounter(1, 1, 3), 2, 13)}, -1); }},
        {"mesh of a nest", [] { return MVMesh(MVNest({FillCounter(0, 10, 3), FillCounter(1, 1, 4)}, -1), 2, 150); }},
    };
}

// The walk of [first, first + count) one step at a time.
template <typename T>
std::vector<T> StepByStep(const MVValueSequence& s, MVINDEX first, MVINDEX count)
{
    const MVInternals::MValueSequenceStorageBase* storage = s.GetStorage();
    // A null state of size 0 makes Reset only report how many bytes are needed; the second call
    // then sets up the state. T() carries no data, it just selects the overload for the width.
    std::vector<char> state(size_t(storage->InternalNativeEnumReset(nullptr, 0, first, count, true, T())));
    storage->InternalNativeEnumReset(state.data(), int(state.size()), first, count, true, T());
    std::vector<T> out;
    // An empty walk has no first value, so Current must not be read.
    if (count == 0) return out;
    // Reset already stands on the first value, so it is read before the first MoveNext. The public
    // enumerator differs: there MoveNext comes first.
    out.push_back(storage->InternalNativeEnumCurrent(state.data(), T()));
    while (storage->InternalNativeEnumMoveNext(state.data(), T()))
        out.push_back(storage->InternalNativeEnumCurrent(state.data(), T()));
    return out;
}

// The same walk through fills of `chunk` values; after each fill the state
// stands at the last value written.
template <typename T>
std::vector<T> ByFills(const MVValueSequence& s, MVINDEX first, MVINDEX count, int chunk)
{
    const MVInternals::MValueSequenceStorageBase* storage = s.GetStorage();
    std::vector<char> state(size_t(storage->InternalNativeEnumReset(nullptr, 0, first, count, true, T())));
    storage->InternalNativeEnumReset(state.data(), int(state.size()), first, count, true, T());
    std::vector<T> out;
    if (count == 0) return out;
    // A fill writes the values after the current one. The first value has to be taken with
    // Current, or it would be missing from the result.
    out.push_back(storage->InternalNativeEnumCurrent(state.data(), T()));
    std::vector<T> buffer(static_cast<size_t>(chunk));
    for (;;) {
        const int got = storage->InternalNativeEnumFill(state.data(), buffer.data(), chunk);
        EXPECT_GE(got, 0);
        out.insert(out.end(), buffer.begin(), buffer.begin() + got);
        // With the state on the last value written, single steps and fills can follow each other
        // without losing or repeating a value.
        if (got > 0) {
            EXPECT_TRUE(storage->InternalNativeEnumCurrent(state.data(), T()) == buffer[size_t(got - 1)]);
        }
        // A short fill marks the end. If the walk ends exactly with a full buffer, such as 8
        // values with chunks of 7, one more fill returns 0 and ends the loop.
        if (got < chunk) break;
    }
    // Used up: a further fill adds nothing.
    EXPECT_EQ(storage->InternalNativeEnumFill(state.data(), buffer.data(), chunk), 0);
    return out;
}

// Goes through the public enumerator, which does its own buffering on top of the fills.
template <typename T>
std::vector<T> ByEnumerator(const MVValueSequence& s, MVINDEX first, MVINDEX count)
{
    MVValueSequenceNativeEnumerator<T> e;
    e.Reset(s, first, count);
    std::vector<T> out;
    while (e.MoveNext()) out.push_back(e.Current());
    return out;
}

// Takes the single-step walk as the reference and compares both buffered walks with it. ASSERT
// leaves only this function, so after a failed case the calling loop still goes on to the next
// one.
template <typename T>
void CheckFillsMatchSteps(const FillCase& c)
{
    const MVValueSequence s = c.make();
    ASSERT_TRUE(s.IsInit()) << c.name;
    const MVINDEX n = s.GetCount();
    // The windows are the whole sequence, all but the first value, up to 100 values from position
    // 7, the last value alone and the second half. Starting off 0 puts the walk inside a run or a
    // wheel from the beginning.
    const MVINDEX windows[][2] = {{0, n}, {1, n - 1}, {7, n - 7 < 100 ? n - 7 : 100}, {n - 1, 1}, {n / 2, n - n / 2}};
    for (const auto& w : windows) {
        // For the counter of one, the windows at 1 and 7 start behind the end and are skipped
        // here.
        if (w[0] + w[1] > n || w[0] >= n) continue;
        const std::vector<T> expected = StepByStep<T>(s, w[0], w[1]);
        // Checks the reference itself, since a walk cut short would otherwise be compared with
        // others cut short the same way.
        ASSERT_EQ(expected.size(), w[1]) << c.name;
        const std::string where = c.name + ", window " + std::to_string(w[0]) + "+" + std::to_string(w[1]);
        EXPECT_TRUE(ByEnumerator<T>(s, w[0], w[1]) == expected) << where << ", enumerator";
        // A chunk of 1 equals single steps, 32 and 33 are neighbours that place the fill
        // boundaries differently, and 100 takes many windows in a single fill.
        for (int chunk : {1, 2, 7, 32, 33, 100}) {
            EXPECT_TRUE(ByFills<T>(s, w[0], w[1], chunk) == expected) << where << ", fills of " << chunk;
        }
    }
}

// The native functions are overloaded by width, so each width runs through the full set of cases.
TEST(NativeFill, BufferedEnumerationEqualsSteps32)
{
    for (const FillCase& c : FillCases()) CheckFillsMatchSteps<unsigned int>(c);
}

TEST(NativeFill, BufferedEnumerationEqualsSteps64)
{
    for (const FillCase& c : FillCases()) CheckFillsMatchSteps<unsigned long long>(c);
}

TEST(NativeFill, BufferedEnumerationEqualsSteps128)
{
    for (const FillCase& c : FillCases()) CheckFillsMatchSteps<FillU128>(c);
}

// The tests above compare walks over the same storage with each other and would not notice a
// mistake common to them. These two compare with fixed numbers.
TEST(NativeFill, KnownValuesOfAMeshAndANest)
{
    // Inner values 5, 7, 9 held for two positions each, starting over.
    EXPECT_EQ(ByEnumerator<unsigned int>(MVMesh(FillCounter(5, 2, 3), 2, 9), 0, 9),
              (std::vector<unsigned int>{5, 5, 7, 7, 9, 9, 5, 5, 7}));
    // Last wheel fastest: 100 + {1, 2}, then 200 + {1, 2}.
    EXPECT_EQ(ByEnumerator<unsigned long long>(MVNest({FillCounter(100, 100, 2), FillCounter(1, 1, 2)}, -1), 0, 4),
              (std::vector<unsigned long long>{101, 102, 201, 202}));
}

}  // namespace
