#include <gtest/gtest.h>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVList.h"
#include "MVMesh.h"

typedef MVValueConstants C;
typedef MVUtils::CompositeUInt<unsigned long long> U128;

namespace {

// A counter that counts the native calls made on it.
class SpyCounter : public MVInternals::MVCounterStorage {
public:
    SpyCounter(MVINDEX count)
        : MVCounterStorage(C::kDecimal, MVValue(1u), MVValue(1u), count, "spy", true, 32)
    {
    }
    // Only the 32-bit walk is counted; the wider ones stay as they are.
    using MVCounterStorage::InternalNativeEnumMoveNext;
    using MVCounterStorage::InternalNativeEnumReset;
    int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                unsigned int tag) const override
    {
        ++resets;
        return MVCounterStorage::InternalNativeEnumReset(state, size, first, count, initialize, tag);
    }
    bool InternalNativeEnumMoveNext(char* state, unsigned int tag) const override
    {
        ++moves;
        return MVCounterStorage::InternalNativeEnumMoveNext(state, tag);
    }
    mutable int resets = 0;
    mutable int moves = 0;
};

TEST(Sequence, BadSequenceAnswersEverything)
{
    MVValueSequence bad;
    EXPECT_FALSE(bad.IsInit());
    EXPECT_EQ(bad.GetCount(), 0u);
    EXPECT_EQ(bad.GetValueFormat(), C::kUnknown);
    EXPECT_EQ(bad.GetValueLength(), -1);
    EXPECT_FALSE(bad.GetValue(0).IsInit());
    EXPECT_EQ(bad.GetId(3), "");
    EXPECT_EQ(bad.GetUniqueIdCount(), 0);
    EXPECT_FALSE(bad.IsConst());
    EXPECT_TRUE(bad.Equals(MVValueSequence()));
    EXPECT_FALSE(bad.Equals(MVCounter(C::kDecimal, MVValue(1u), MVValue(1u), 0, "", true, 32)));
    EXPECT_FALSE(bad.GetEnumerator().IsInit());
    EXPECT_FALSE(bad.LimitToTop(1).IsInit());
    EXPECT_FALSE(bad.Normalize().IsInit());
    EXPECT_FALSE(bad.Add(MVValue(1u)).IsInit());
    bool called = false;
    auto f = [](void* c, const MVValueSequence& s) {
        *static_cast<bool*>(c) = true;
        return s;
    };
    EXPECT_FALSE(bad.RemapSequences(&called, f).IsInit());
    EXPECT_FALSE(called);
    std::vector<MVValueSequence> parts;
    bad.SplitMultiValue(parts, "12:48");
    EXPECT_TRUE(parts.empty());
    EXPECT_EQ(bad.GetStorage()->GetRefCount(), -1);
    MVValueSequenceEnumerator e;
    EXPECT_FALSE(e.IsInit());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.Current().IsInit());
}

TEST(Sequence, NativeEnumeratorProtocol)
{
    MVValueSequence spySeq = MVValueSequence::Adopt(new SpyCounter(5));
    const SpyCounter* spy = static_cast<const SpyCounter*>(spySeq.GetStorage());
    MVValueSequenceNativeEnumerator<unsigned int> e;
    EXPECT_EQ(e.GetPositionState(), 3);
    EXPECT_FALSE(e.MoveNext());

    // The first reset finds the buffer too small, grows it, asks again.
    EXPECT_EQ(e.Reset(spySeq, 0, 0), 2);
    EXPECT_EQ(spy->resets, 2);
    EXPECT_EQ(e.GetStateSize(), 16u);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(spy->moves, 0);

    EXPECT_EQ(e.Reset(1, 1), 0);
    EXPECT_EQ(spy->resets, 3);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 2u);
    EXPECT_EQ(spy->moves, 0);  // the first element was loaded by the reset
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(spy->moves, 1);
    EXPECT_FALSE(e.MoveNext());
    EXPECT_EQ(e.Current(), 2u);

    // Rebinding to a storage that needs less keeps the buffer.
    MVValueSequence array = MVArray(C::kDecimal, "a", std::vector<unsigned int>{7, 8}, 32);
    EXPECT_EQ(e.Reset(array, 0, 2), 0);
    EXPECT_EQ(e.GetStateSize(), 16u);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 7u);
    // ... and one that needs more grows it once.
    MVValueSequence mesh = MVMesh(spySeq, 2, 10);
    int before = spy->resets;
    e.Reset(mesh, 0, 10);
    EXPECT_EQ(e.GetStateSize(), 36u);
    EXPECT_EQ(spy->resets - before, 2);
    e.Reset(mesh, 3, 2);
    EXPECT_EQ(spy->resets - before, 3);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 2u);
}

TEST(Sequence, NativeEnumeratorOnTheBadSequence)
{
    MVValueSequenceNativeEnumerator<U128> e;
    EXPECT_EQ(e.Reset(MVValueSequence(), 0, 3), 0);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), U128());
    EXPECT_FALSE(e.MoveNext());
}

// A copy taken in the middle of a walk (values of the current buffer still
// to come) goes on by itself, and so does the original.
TEST(Sequence, NativeEnumeratorCopiesWalkOnTheirOwn)
{
    MVValueSequence s = MVCounter(C::kDecimal, MVValue(5u), MVValue(2u), 1000, "c", true, 32);
    MVValueSequenceNativeEnumerator<unsigned long long> e;
    e.Reset(s, 0, 1000);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 5u + 2u * 299u);
    MVValueSequenceNativeEnumerator<unsigned long long> copy(e);
    MVValueSequenceNativeEnumerator<unsigned long long> assigned;
    assigned = e;
    for (unsigned long long i = 300; i < 1000; ++i) {
        ASSERT_TRUE(e.MoveNext());
        EXPECT_EQ(e.Current(), 5u + 2u * i);
    }
    EXPECT_FALSE(e.MoveNext());
    for (unsigned long long i = 300; i < 1000; ++i) {
        ASSERT_TRUE(copy.MoveNext());
        ASSERT_TRUE(assigned.MoveNext());
        EXPECT_EQ(copy.Current(), 5u + 2u * i);
        EXPECT_EQ(assigned.Current(), 5u + 2u * i);
    }
    EXPECT_FALSE(copy.MoveNext());
    EXPECT_FALSE(assigned.MoveNext());
    EXPECT_EQ(copy.Current(), 5u + 2u * 999u);

    // A copy of a fresh binding starts with the first value.
    e.Reset(s, 10, 3);
    MVValueSequenceNativeEnumerator<unsigned long long> fresh(e);
    EXPECT_EQ(fresh.Current(), 25u);
    ASSERT_TRUE(fresh.MoveNext());
    EXPECT_EQ(fresh.Current(), 25u);
    ASSERT_TRUE(fresh.MoveNext());
    EXPECT_EQ(fresh.Current(), 27u);
}

TEST(Sequence, EnumeratorOutlivesTheSequenceHandles)
{
    MVValueSequenceEnumerator e;
    {
        MVValueSequence s = MVMesh(MVCounter(C::kDecimal, MVValue(1u), MVValue(1u), 3, "x", true, 32), 1, 3);
        e = s.GetEnumerator();
    }
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().GetAsUint32(), 1u);
    EXPECT_EQ(e.Id(), "x");
}

TEST(Sequence, SplitString)
{
    typedef std::vector<std::string> Parts;
    EXPECT_EQ(MVUtils::SplitString("a:b:c", ':', 0x7FFFFFFF), (Parts{"a", "b", "c"}));
    EXPECT_EQ(MVUtils::SplitString("a::", ':', 0x7FFFFFFF), (Parts{"a", "", ""}));
    EXPECT_EQ(MVUtils::SplitString("", ':', 0x7FFFFFFF), (Parts{""}));
    EXPECT_EQ(MVUtils::SplitString("abc", ':', 0x7FFFFFFF), (Parts{"abc"}));
    EXPECT_EQ(MVUtils::SplitString(":x", ':', -1), (Parts{"", "x"}));
    EXPECT_EQ(MVUtils::SplitString("a:b:c", ':', 2), (Parts{"a", "b"}));
    EXPECT_EQ(MVUtils::SplitString("a:b:c", ':', 1), (Parts{"a"}));
    EXPECT_EQ(MVUtils::SplitString("a:b:c", ':', 0), Parts{});
}

}  // namespace
