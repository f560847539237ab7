/*
 * Exercises the value type from the outside: how copies share one counted storage, which storage
 * kind each constructor and factory picks, and how values convert to bool, integers, float and
 * bytes. Most checks build a value, then look at its storage through GetStorage or IsKind and at
 * its content through the getters. Reference counts are compared exactly, so an extra or a missing
 * release anywhere in copying, assigning or adding shows up as a wrong number. The tests can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>

#include "MVTestUtil.h"
#include "MVValueStorages.h"

using namespace mvtest;
using namespace MVInternals;
typedef MVValueConstants C;

namespace {

TEST(MVValue, BadValueIsPermanentAndShared)
{
    MVValue a;
    // 40 is not a width this constructor accepts, unlike 32, 48 and 64 further down, so the result
    // is the bad value and not a shortened integer.
    MVValue b(0x1234ull, 40);
    EXPECT_FALSE(a.IsInit());
    EXPECT_FALSE(b.IsInit());
    EXPECT_EQ(a.GetMultiValueType(), C::kBadValue);
    EXPECT_EQ(b.GetMultiValueType(), C::kBadValue);
    EXPECT_EQ(a.GetStorage(), BadMultiValueStorage::GetBad());
    for (int i = 0; i < 100; ++i) {
        MVValue copy = a;
        copy = b;
        copy = copy;
    }
    // The shared bad storage reports -1 before and after hundreds of copies and assignments, so it
    // is never counted up or down and cannot be released by the last bad value to go.
    EXPECT_EQ(BadMultiValueStorage::GetBad()->GetRefCount(), -1);
    // A bad value does not even equal itself, so test for it with IsInit and not with Equals.
    EXPECT_FALSE(a.Equals(a));
}

TEST(MVValue, CopiesShareOneCountedStorage)
{
    MVValue v(5u);
    EXPECT_EQ(v->GetRefCount(), 1);
    {
        MVValue w = v;
        EXPECT_EQ(w.GetStorage(), v.GetStorage());
        EXPECT_EQ(v->GetRefCount(), 2);
        w = w;  // self-assignment keeps the storage alive
        EXPECT_EQ(v->GetRefCount(), 2);
    }
    EXPECT_EQ(v->GetRefCount(), 1);
    MVValue sum = v.Add(MVValue(1u));
    EXPECT_EQ(sum->GetRefCount(), 1);  // results are adopted, not counted twice
}

TEST(MVValue, CountsChangeAtomicallyAcrossThreads)
{
    MVValue v(7u);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&v] {
            // The four threads make 80000 copies in total, each raising and lowering the count
            // once. A single lost update would leave a final count other than 1, or free the
            // storage while v still uses it.
            for (int i = 0; i < 20000; ++i) {
                MVValue copy = v;
                (void)copy;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(v->GetRefCount(), 1);
}

TEST(MVValue, ConstructorsMakeTheDocumentedKinds)
{
    EXPECT_TRUE(IsKind<MVInt32>(MVValue(1u)));
    // A 64-bit argument without a width gives the 48-bit kind, which drops the top 16 bits: the
    // leading FFFF is gone from the result.
    MVValue v48(0xFFFF123456789ABCull);
    ASSERT_TRUE(IsKind<MVInt48>(v48));
    EXPECT_EQ(v48.GetAsUint64(), 0x123456789ABCull);
    // 0x1FFFFFFFF needs 33 bits. Width 32 cuts it to 0xFFFFFFFF, while width 48 can hold it whole.
    EXPECT_TRUE(IsKind<MVInt32>(MVValue(0x1FFFFFFFFull, 32)));
    EXPECT_EQ(MVValue(0x1FFFFFFFFull, 32).GetAsUint32(), 0xFFFFFFFFu);
    EXPECT_TRUE(IsKind<MVInt48>(MVValue(0x1FFFFFFFFull, 48)));
    MVValue v64(0xFFFF123456789ABCull, 64);
    ASSERT_TRUE(IsKind<MVInt64>(v64));
    EXPECT_EQ(v64.GetAsUint64(), 0xFFFF123456789ABCull);
    EXPECT_TRUE(IsKind<MVInt128>(MVValue(U128(1, 2))));
    EXPECT_TRUE(IsKind<MVFloat32>(MVValue(1.5f)));

    const unsigned char six[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(MVValue(six).GetAsUint64(), 0x000102030405ull);

    MVValue special("why");
    EXPECT_TRUE(IsKind<MVSpecial>(special));
    EXPECT_EQ(special.GetMultiValueType(), C::kRemovePacket);
    EXPECT_EQ(special.GetErrorString(), "why");
    EXPECT_TRUE(IsKind<MVStringValue>(MVValue::CreateStringValue("why")));

    // This value counts as initialised although its type reads as kBadValue, so the two checks are
    // not interchangeable.
    MVValue four(static_cast<C::MultiValueType>(4));
    EXPECT_TRUE(four.IsInit());
    EXPECT_EQ(four.GetMultiValueType(), C::kBadValue);

    MVValue pair(100u, 0x000102030405ull);
    ASSERT_TRUE(IsKind<MVDualValue>(pair));
    MVValue triple(1u, six, 3u);
    ASSERT_TRUE(IsKind<MVTripleValue>(triple));
    std::vector<MVValue> parts;
    triple.SplitMVValue(parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1].GetAsUint64(), 0x000102030405ull);
    EXPECT_EQ(parts[2].GetAsUint32(), 3u);
}

TEST(MVValue, WordArraysAreBigEndianAndPadded)
{
    const unsigned int words[2] = {0x01020304u, 0x05060708u};
    EXPECT_EQ(MVValue(words, 2).GetBigEndianBytes(), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(MVValue::CreateIntArbFromWordsAdjustedValue(words, 2, 3).GetBigEndianBytes(),
              Bytes({0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Asking for fewer words than given does not cut the number; the result has no bytes at all.
    // Asking for more, as above, puts zero words in front.
    MVValue empty = MVValue::CreateIntArbFromWordsAdjustedValue(words, 2, 1);
    EXPECT_TRUE(IsKind<MVIntArb>(empty));
    EXPECT_TRUE(empty.GetBigEndianBytes().empty());
}

TEST(MVValue, StringValuesAreNormalized)
{
    // With the flag set, repeated FF bytes at the end shrink to one; without it, zero bytes at the
    // end are dropped. A missing FF is not added, so 41 42 stays two bytes long.
    EXPECT_EQ(static_cast<const MVStringValue*>(Str({0x41, 0x42, 0xFF, 0xFF}, true).GetStorage())->Bytes(),
              Bytes({0x41, 0x42, 0xFF}));
    EXPECT_EQ(static_cast<const MVStringValue*>(Str({0x41, 0x42}, true).GetStorage())->Length(), 2);
    EXPECT_EQ(static_cast<const MVStringValue*>(Str({0, 0}).GetStorage())->Length(), 0);
    std::string withZeros("abc\0\0", 5);
    EXPECT_EQ(static_cast<const MVStringValue*>(MVValue::CreateStringValue(withZeros).GetStorage())->Length(), 3);
}

TEST(MVValue, VarLenIntFromHexText)
{
    MVValue v = MVValue::CreateVarLenInt(std::string("0xabc"), 32);
    ASSERT_TRUE(IsKind<MVVarLenInt>(v));
    // Three hex digits need 12 bits, and the width comes out as 16, two whole bytes, although 32
    // was passed.
    EXPECT_EQ(static_cast<const MVVarLenInt*>(v.GetStorage())->Bits(), 16);
    EXPECT_EQ(v.GetAsUint32(), 0xABCu);
    MVValue shared = MVValue::CreateVarLenInt(MVValue(5u), 12);
    std::vector<MVValue> inner;
    shared.SplitMVValue(inner);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].GetAsUint32(), 5u);
}

TEST(MVValue, ErrorStringOnlyOnSpecials)
{
    try {
        MVValue(1u).GetErrorString();
        FAIL();
    } catch (const MVError& e) {
        EXPECT_STREQ(e.what(), "ErrorString only supported on MVSpecial");
    }
    EXPECT_EQ(MVValue::CreateRemoveProtocolValue("p").GetErrorString(), "p");
}

TEST(MVValue, PairsShareTheirComponents)
{
    MVValue pair;
    const MValueStorageBase* first;
    {
        MVValue a(1u), b(2u);
        first = a.GetStorage();
        pair = MVValue::CreateDualValue(a, b);
    }
    std::vector<MVValue> parts;
    pair.SplitMVValue(parts);
    EXPECT_EQ(parts[0].GetStorage(), first);
    EXPECT_EQ(parts[0].GetAsUint32(), 1u);
}

TEST(MVValue, Conversions)
{
    struct Row {
        MVValue v;
        bool b;
        unsigned int u32;
        unsigned long long u64;
        U128 u128;
        float f;
    };
    // What a kind answers when it has no such conversion. As a float, 0xFFFFFFFF rounds up to
    // 4294967296.
    const U128 none(0xFFFFFFFFull);
    const float noneF = 4294967296.0f;
    // For integers the lowest bit decides the bool, so 3 is true and 0x100000002 is false, but
    // 2.75 is true although its whole part is even. A pair answers 32-bit requests from its first
    // component and 64-bit requests from its second, here 7 and 9.
    Row rows[] = {
        {MVValue(3u), true, 3, 3, U128(3), 3.0f},
        {MVValue::CreateInt64Value(0x100000002ull), false, 2, 0x100000002ull, U128(0x100000002ull), 4294967298.0f},
        {MVValue(U128(1, 5)), true, 5, 5, U128(1, 5), noneF},
        {Arb({1, 3}), true, 0xFFFFFFFFu, 0xFFFFFFFFull, none, noneF},
        {Str({1}), false, 0xFFFFFFFFu, 0xFFFFFFFFull, none, noneF},
        {MVValue(2.75f), true, 2, 2, none, 2.75f},
        {MVValue(7u, 9u), true, 7, 9, none, noneF},
        {MVValue("x"), false, 0xFFFFFFFFu, 0xFFFFFFFFull, none, noneF},
        {MVValue(), false, 0xFFFFFFFFu, 0xFFFFFFFFull, none, noneF},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.v.GetAsBool(), r.b);
        EXPECT_EQ(r.v.GetAsUint32(), r.u32);
        EXPECT_EQ(r.v.GetAsUint64(), r.u64);
        EXPECT_EQ(r.v.GetAsUint128(), r.u128);
        EXPECT_EQ(r.v.GetAsSingle(), r.f);
        EXPECT_EQ(r.v.GetAsNative<unsigned int>(), r.u32);
    }
    EXPECT_EQ(MVValue(-1.5f).GetAsUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(MVValue(1e30f).GetAsUint64(), 0u);  // out of range: no undefined conversion
}

}  // namespace
