#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "MVTestUtil.h"
#include "MVValueStorages.h"

using namespace mvtest;
typedef MVValueConstants C;

namespace {

const std::vector<unsigned char>& StrBytes(const MVValue& v)
{
    return static_cast<const MVInternals::MVStringValue*>(v.GetStorage())->Bytes();
}
bool StrNegative(const MVValue& v)
{
    return static_cast<const MVInternals::MVStringValue*>(v.GetStorage())->IsNegative();
}

TEST(ValueArithmetic, FixedWidthIntegersWrap)
{
    EXPECT_EQ(MVValue(0xFFFFFFFFu).Add(MVValue(1u)).GetAsUint32(), 0u);
    EXPECT_EQ(MVValue(0u).Subtract(MVValue(1u)).GetAsUint32(), 0xFFFFFFFFu);
    EXPECT_EQ(MVValue(0x10000u).Multiply(0x10000).GetAsUint32(), 0u);
    EXPECT_EQ(MVValue(0xFFFFFFFFFFFFull).Add(MVValue(1ull)).GetAsUint64(), 0u);
    EXPECT_EQ(MVValue(0ull).Not().GetAsUint64(), 0xFFFFFFFFFFFFull);
    EXPECT_EQ(MVValue(0x800000000000ull).Multiply(2).GetAsUint64(), 0u);
    EXPECT_EQ(MVValue::CreateInt64Value(~0ull).Add(MVValue::CreateInt64Value(2)).GetAsUint64(), 1u);
    EXPECT_EQ(MVValue(U128(~0ull)).Add(MVValue(U128(1))).GetAsUint128(), U128(1, 0));
    EXPECT_EQ(MVValue(U128(1, 1)).Multiply(3).GetAsUint128(), U128(3, 3));
    EXPECT_EQ(MVValue(0xF0u).And(MVValue(0x3Cu)).GetAsUint32(), 0x30u);
    EXPECT_EQ(MVValue(0xF0u).XOR(MVValue(0x3Cu)).GetAsUint32(), 0xCCu);
    EXPECT_EQ(MVValue(U128(0xF0, 0)).Not().GetAsUint128(), U128(~0xF0ull, ~0ull));
}

TEST(ValueArithmetic, MixedKindsAreRefused)
{
    EXPECT_THROW(MVValue(5u).Add(MVValue::CreateInt64Value(6)), std::bad_cast);
    EXPECT_THROW(MVValue(5u).LessThan(MVValue::CreateInt64Value(6)), std::bad_cast);
    EXPECT_THROW(MVValue(1.0f).Add(MVValue(1u)), std::bad_cast);
    EXPECT_THROW(MVValue(1u, 2u).Add(MVValue(1u, 2ull)).Format(C::kAtm), std::bad_cast);  // components differ
    EXPECT_THROW(MVValue(1u, 2u).Add(MVValue(1u)), std::bad_cast);
    EXPECT_THROW(MVValue(1u, 2u).LessThan(MVValue(1u)), std::bad_cast);
    // Byte arrays of other lengths and strings against other kinds would be
    // read out of bounds: refused the same way.
    EXPECT_THROW(Arb({1, 2}).Add(Arb({1})), std::bad_cast);
    EXPECT_THROW(Arb({1}).XOR(MVValue(1u)), std::bad_cast);
    EXPECT_THROW(Str({1}).Add(MVValue(1u)), std::bad_cast);
    EXPECT_THROW(Str({1}).And(Arb({1})), std::bad_cast);
    EXPECT_THROW(MVValue::CreateVarLenInt(MVValue(1u), 4).Add(MVValue(1u)), std::bad_cast);
}

TEST(ValueArithmetic, UnsupportedOperationsRaiseTheirTexts)
{
    struct Case {
        std::function<void()> op;
        const char* text;
    } cases[] = {
        {[] { MVValue(1.0f).And(MVValue(1.0f)); }, "MVFloat32::And() is not supported"},
        {[] { MVValue(1.0f).Not(); }, "MVFloat32::Not() is not supported"},
        {[] { MVValue(1.0f).XOR(MVValue(1.0f)); }, "MVFloat32::XOR() is not supported"},
        {[] { MVValue::CreateVarLenInt(MVValue(1u), 4).And(MVValue(1u)); }, "MVarLenInt does not support And"},
        {[] { MVValue::CreateVarLenInt(MVValue(1u), 4).Not(); }, "MVarLenInt does not support Not"},
        {[] { MVValue::CreateVarLenInt(MVValue(1u), 4).XOR(MVValue(1u)); }, "MVarLenInt does not support XOR"},
    };
    for (const Case& c : cases) {
        try {
            c.op();
            ADD_FAILURE() << c.text;
        } catch (const MVError& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
}

TEST(ValueArithmetic, ByteArrays)
{
    EXPECT_EQ(Arb({0x00, 0xFF}).Add(Arb({0x00, 0x01})).GetBigEndianBytes(), Bytes({0x01, 0x00}));
    EXPECT_EQ(Arb({0xFF, 0xFF}).Add(Arb({0x00, 0x01})).GetBigEndianBytes(), Bytes({0x00, 0x00}));
    EXPECT_EQ(Arb({0x01, 0x00}).Subtract(Arb({0x00, 0x01})).GetBigEndianBytes(), Bytes({0x00, 0xFF}));
    EXPECT_EQ(Arb({0x00, 0x00}).Subtract(Arb({0x00, 0x01})).GetBigEndianBytes(), Bytes({0xFF, 0xFF}));
    EXPECT_EQ(Arb({0x00, 0x01, 0x80}).Multiply(0x102).GetBigEndianBytes(), Bytes({0x01, 0x83, 0x00}));
    EXPECT_EQ(Arb({0x0F, 0xF0}).Not().GetBigEndianBytes(), Bytes({0xF0, 0x0F}));
    EXPECT_TRUE(Arb({0, 1}).LessThan(Arb({1, 0})));
    EXPECT_FALSE(Arb({0, 1}).LessThan(Arb({1})));
    EXPECT_TRUE(Arb({}).IsZero());
    EXPECT_TRUE(Arb({0xFF}).IsSumEqual(Arb({1}), Arb({0})));
    EXPECT_FALSE(Arb({0xFF}).IsSumEqual(Arb({1}), Arb({0, 0})));
}

TEST(ValueArithmetic, StringsAreSignedLittleEndianNumbers)
{
    MVValue a = MVValue::CreateStringValue("a");
    MVValue one = Str({0x01});
    EXPECT_EQ(a.Add(one).Format(C::kString), "b");
    EXPECT_EQ(MVValue::CreateStringValue("abc").Add(one).Format(C::kString), "bbc");
    EXPECT_EQ(MVValue::CreateStringValue("b").Subtract(one).Format(C::kString), "a");
    MVValue neg = a.Subtract(MVValue::CreateStringValue("b"));
    EXPECT_TRUE(StrNegative(neg));
    EXPECT_EQ(StrBytes(neg), Bytes({0xFF}));
    MVValue carried = Str({0xFF}).Add(one);
    EXPECT_FALSE(StrNegative(carried));
    EXPECT_EQ(StrBytes(carried), Bytes({0x00, 0x01}));
    MVValue zero = Str({0xFF}, true).Add(one);
    EXPECT_FALSE(StrNegative(zero));
    EXPECT_TRUE(StrBytes(zero).empty());

    EXPECT_EQ(StrBytes(Str({0x80}).Multiply(2)), Bytes({0x00, 0x01}));
    EXPECT_TRUE(StrBytes(Str({0x80}).Multiply(0)).empty());
    MVValue negTimes = Str({0xFE}, true).Multiply(3);  // -2 * 3
    EXPECT_TRUE(StrNegative(negTimes));
    EXPECT_EQ(StrBytes(negTimes), Bytes({0xFA, 0xFF}));  // one fill byte kept

    MVValue notOne = one.Not();
    EXPECT_TRUE(StrNegative(notOne));
    EXPECT_EQ(StrBytes(notOne), Bytes({0xFE}));
    EXPECT_FALSE(StrNegative(Str({0xFF}, true).And(one)));
    EXPECT_EQ(StrBytes(Str({0xFF}, true).And(one)), Bytes({0x01}));
    EXPECT_TRUE(StrNegative(Str({0x0F}, true).XOR(one)));

    EXPECT_TRUE(a.LessThan(MVValue::CreateStringValue("b")));
    EXPECT_FALSE(MVValue::CreateStringValue("ab").LessThan(MVValue::CreateStringValue("b")));
    EXPECT_TRUE(neg.LessThan(a));
    EXPECT_FALSE(a.LessThan(neg));
    EXPECT_TRUE(Str({0xFE}, true).LessThan(Str({0xFF}, true)));  // -2 before -1
    EXPECT_FALSE(a.LessThan(MVValue(1u)));
    EXPECT_TRUE(Str({0x61, 0x00}).Equals(a));
    EXPECT_FALSE(Str({0x61}, true).Equals(a));
    EXPECT_TRUE(a.IsSumEqual(one, MVValue::CreateStringValue("b")));
    EXPECT_FALSE(a.IsSumEqual(MVValue(1u), MVValue::CreateStringValue("b")));
    EXPECT_TRUE(Str({0, 0}).IsZero());
}

TEST(ValueArithmetic, Ordering)
{
    EXPECT_TRUE(MVValue(5u).LessThan(MVValue(std::string("x"))));
    EXPECT_TRUE(MVValue(5u).LessThan(MVValue()));
    EXPECT_FALSE(MVValue(std::string("x")).LessThan(MVValue(5u)));
    EXPECT_FALSE(MVValue(std::string("x")).LessThanOrEqual(MVValue(std::string("x"))));
    EXPECT_FALSE(MVValue().LessThan(MVValue(5u)));
    EXPECT_TRUE(MVValue(1u, 5u).LessThan(MVValue(1u, 7u)));
    EXPECT_FALSE(MVValue(2u, 0u).LessThan(MVValue(1u, 7u)));
    EXPECT_TRUE(MVValue(2u, 0u).LessThanOrEqual(MVValue(2u, 0u)));
    EXPECT_TRUE(MVValue(1.0f).LessThan(MVValue(2.0f)));
    MVValue v1 = MVValue::CreateVarLenInt(MVValue(1u), 8);
    MVValue v2 = MVValue::CreateVarLenInt(MVValue(1u), 12);
    EXPECT_TRUE(v1.LessThan(v2));
    EXPECT_TRUE(v1.LessThanOrEqual(v1));
    EXPECT_FALSE(v2.LessThan(v1));
}

TEST(ValueArithmetic, SumTests)
{
    EXPECT_TRUE(MVValue(3u).IsSumEqual(MVValue::CreateInt64Value(4), MVValue(7u)));
    EXPECT_TRUE(MVValue(0xFFFFFFFFFFFFull).IsSumEqual(MVValue(2ull), MVValue(1ull)));
    EXPECT_TRUE(MVValue(U128(~0ull)).IsSumEqual(MVValue(U128(1)), MVValue(U128(1, 0))));
    EXPECT_TRUE(MVValue(1.5f).IsSumEqual(MVValue(1.0f), MVValue(2.5f)));
    EXPECT_TRUE(MVValue(1u, 2u).IsSumEqual(MVValue(1u, 1u), MVValue(2u, 3u)));
    EXPECT_FALSE(MVValue(1u, 2u).IsSumEqual(MVValue(1u), MVValue(2u, 3u)));
    MVValue s("a");
    EXPECT_TRUE(s.IsSumEqual(MVValue("a"), MVValue("a")));
    EXPECT_FALSE(MVValue().IsSumEqual(MVValue(), MVValue()));
    EXPECT_TRUE(MVValue::CreateVarLenInt(MVValue(1u), 4)
                    .IsSumEqual(MVValue::CreateVarLenInt(MVValue(2u), 8), MVValue::CreateVarLenInt(MVValue(3u), 12)));
}

TEST(ValueArithmetic, SpecialsAndBadValueInArithmetic)
{
    MVValue special = MVValue::CreateRemoveProtocolValue("p");
    MVValue r = special.Add(MVValue(1u));
    EXPECT_NE(r.GetStorage(), special.GetStorage());
    EXPECT_TRUE(r.Equals(special));
    EXPECT_TRUE(special.Multiply(5).Equals(special));
    EXPECT_FALSE(MVValue().Add(MVValue(1u)).IsInit());
    EXPECT_TRUE(special.IsZero());
    EXPECT_FALSE(MVValue().IsZero());
}

TEST(ValueArithmetic, ComponentWise)
{
    MVValue p = MVValue(1u, 0x0000000000FFull).Add(MVValue(2u, 1ull));
    EXPECT_EQ(p.Format(C::kMacVlan), "3:00:00:00:00:01:00");
    EXPECT_EQ(MVValue(1u, 2u).Multiply(3).Format(C::kAtm), "3:6");
    EXPECT_TRUE(MVValue(0u, 0u).IsZero());
    MVValue v = MVValue::CreateVarLenInt(MVValue(2u), 8).Multiply(3);
    EXPECT_EQ(v.Serialize(C::kVarLenHex), "24,6");
    MVValue d = MVValue::CreateVarLenInt(MVValue(2u), 8).Subtract(MVValue::CreateVarLenInt(MVValue(1u), 12));
    EXPECT_EQ(d.Serialize(C::kVarLenHex), "-4,1");
}

}  // namespace
