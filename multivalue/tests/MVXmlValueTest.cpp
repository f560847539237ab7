#include <gtest/gtest.h>

#include <cmath>

#include "MVTestUtil.h"
#include "MVValueStorages.h"
#include "MVXmlReader.h"

using namespace mvtest;
typedef MVValueConstants C;
using MVXml::ParseValue;

namespace {

U128 Of(const MVValue& v)
{
    return v.GetAsUint128();
}

TEST(XmlValue, Ipv4TakesUpToFourNumbers)
{
    EXPECT_EQ(ParseValue("10.0.0.1", C::kIpv4, 32).GetAsUint32(), 0x0A000001u);
    EXPECT_EQ(ParseValue("1.2", C::kIpv4, 32).GetAsUint32(), 0x0102u);
    EXPECT_EQ(ParseValue("", C::kIpv4, 32).GetAsUint32(), 0u);
    EXPECT_EQ(ParseValue("1.2.3.4.5", C::kIpv4, 32).GetAsUint32(), 0x01020304u);
}

TEST(XmlValue, Ipv6GroupsAndEmbeddedIpv4)
{
    EXPECT_TRUE(Of(ParseValue("::1", C::kIpv6, 128)) == U128(0, 1));
    EXPECT_TRUE(Of(ParseValue("1::", C::kIpv6, 128)) == U128(1ull << 48, 0));
    EXPECT_EQ(ToHex32(Of(ParseValue("1:2::3", C::kIpv6, 128))), "00010002000000000000000000000003");
    EXPECT_TRUE(Of(ParseValue("::ffff:1.2.3.4", C::kIpv6, 128)) == U128(0, 0x0000ffff01020304ull));
    EXPECT_EQ(ToHex32(Of(ParseValue("2001:db8:0:0:1:2:3:4", C::kIpv6, 128))), "20010db8000000000001000200030004");
    EXPECT_EQ(ToHex32(Of(ParseValue("2001:db8", C::kIpv6, 128))), "20010db8000000000000000000000000");
    EXPECT_TRUE(Of(ParseValue("::", C::kIpv6, 128)) == U128());
    EXPECT_FALSE(ParseValue("1::2::3", C::kIpv6, 128).IsInit());
    EXPECT_FALSE(ParseValue("1:2:3:4:5:6:7:8:9", C::kIpv6, 128).IsInit());
}

TEST(XmlValue, DecimalByLength)
{
    EXPECT_EQ(ParseValue("4294967295", C::kDecimal, 32).GetAsUint32(), 0xFFFFFFFFu);
    EXPECT_NE(dynamic_cast<const MVInternals::MVInt48*>(ParseValue("7", C::kDecimal, 48).GetStorage()), nullptr);
    EXPECT_EQ(ParseValue("18446744073709551615", C::kDecimal, 64).GetAsUint64(), ~0ull);
    EXPECT_FALSE(ParseValue("5", C::kDecimal, 40).IsInit());
    EXPECT_TRUE(Of(ParseValue("18446744073709551616", C::kDecimal, 96)) == U128(1, 0));
    EXPECT_FALSE(ParseValue("5", C::kDecimal, 129).IsInit());
    // Trailing or leading garbage is no number.
    EXPECT_FALSE(ParseValue("12x", C::kDecimal, 32).IsInit());
    EXPECT_FALSE(ParseValue(" 12", C::kDecimal, 32).IsInit());
    EXPECT_FALSE(ParseValue("-1", C::kDecimal, 64).IsInit());
    EXPECT_EQ(ParseValue("", C::kDecimal, 32).GetAsUint32(), 0u);
    EXPECT_EQ(ParseValue(nullptr, C::kDecimal, 32).GetAsUint32(), 0u);
}

TEST(XmlValue, DecimalFixed2)
{
    EXPECT_EQ(ParseValue("12.345", C::kDecimalFixed2, 32).GetAsUint32(), 1234u);
    EXPECT_EQ(ParseValue("7", C::kDecimalFixed2, 32).GetAsUint32(), 700u);
    EXPECT_EQ(ParseValue(".5", C::kDecimalFixed2, 32).GetAsUint32(), 50u);
    EXPECT_EQ(ParseValue("3.07", C::kDecimalFixed2, 64).GetAsUint64(), 307u);
    EXPECT_FALSE(ParseValue("3a.07", C::kDecimalFixed2, 32).IsInit());
    EXPECT_FALSE(ParseValue("3.x", C::kDecimalFixed2, 32).IsInit());
}

TEST(XmlValue, DecimalReaders)
{
    bool ok = true;
    EXPECT_EQ(MVXml::ParseDecimal<unsigned int>("4294967296", &ok), 0u);  // wraps
    EXPECT_TRUE(ok);
    EXPECT_EQ(MVXml::ParseDecimal<int>("2147483648", &ok), -2147483647 - 1);
    EXPECT_EQ(MVXml::ParseDecimal<unsigned long long>("12 ", &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(MVXml::ParseSignedInt("  -42abc"), -42);
    EXPECT_EQ(MVXml::ParseSignedInt("+7"), 7);
    EXPECT_EQ(MVXml::ParseSignedInt("99999999999"), 2147483647);
    EXPECT_EQ(MVXml::ParseSignedInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(MVXml::ParseSignedInt("x"), 0);
}

TEST(XmlValue, HexByLength)
{
    EXPECT_EQ(ParseValue("0xff", C::kHex, 16).GetAsUint32(), 0xFFu);
    EXPECT_EQ(ParseValue("123456789", C::kHex, 32).GetAsUint32(), 0xFFFFFFFFu);  // too large: the largest
    EXPECT_EQ(ParseValue("123456789ABC", C::kHex, 48).GetAsUint64(), 0x123456789ABCull);
    EXPECT_EQ(ToHex32(Of(ParseValue("1234567890abcdef0011", C::kHex, 96))), "0000000000001234567890abcdef0011");
    std::vector<unsigned char> bytes = ParseValue("abc", C::kHex, 200).GetBigEndianBytes();
    ASSERT_EQ(bytes.size(), 25u);
    EXPECT_EQ(bytes[23], 0x0A);
    EXPECT_EQ(bytes[24], 0xBC);
    EXPECT_EQ(ParseValue("12 34", C::kHex8WithSpaces, 16).GetAsUint32(), 0x1234u);
    EXPECT_EQ(ParseValue("12:34:56", C::kHex8WithColons, 32).GetAsUint32(), 0x123456u);
}

TEST(XmlValue, MacAndPairs)
{
    EXPECT_EQ(ParseValue("00:11:22:33:44:55", C::kMac, 48).GetAsUint64(), 0x001122334455ull);
    MVValue mv = ParseValue("100:00:11:22:33:44:55", C::kMacVlan, 32);
    ASSERT_TRUE(mv.IsInit());
    std::vector<MVValue> parts;
    mv.SplitMVValue(parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].GetAsUint32(), 100u);
    EXPECT_EQ(parts[1].GetAsUint64(), 0x001122334455ull);
    EXPECT_FALSE(ParseValue("100", C::kMacVlan, 32).IsInit());
    EXPECT_TRUE(ParseValue("7:00:00:00:00:00:01", C::kMacSiteId, 32).Equals(MVValue(7u, 1ull)));
    EXPECT_TRUE(ParseValue("3/4", C::kAtm, 32).Equals(MVValue(3u, 4u)));
    EXPECT_FALSE(ParseValue("3", C::kAtm, 32).IsInit());
    EXPECT_TRUE(ParseValue("1:aa:bb:cc:dd:ee:ff:9", C::kMacVlanSiteId, 32).Equals(MVValue(1u, 0xaabbccddeeffull, 9u)));
    EXPECT_FALSE(ParseValue("1:aa:bb:cc:dd:ee:ff:", C::kMacVlanSiteId, 32).IsInit());
    EXPECT_TRUE(ParseValue("1:2:3:4:5:6:a:b:c:d:e:f", C::kMacMac, 48)
                    .Equals(MVValue::CreateDualValue(MVValue::CreateInt48Value(0x010203040506ull),
                                                     MVValue::CreateInt48Value(0x0a0b0c0d0e0full))));
    EXPECT_FALSE(ParseValue("1:2:3:4:5:6:a:b:c:d:e", C::kMacMac, 48).IsInit());
    EXPECT_EQ(ParseValue("0A.0B.0C", C::kFcid, 24).GetAsUint32(), 0x0A0B0Cu);
}

TEST(XmlValue, BoolStringAndFloat)
{
    EXPECT_EQ(ParseValue("true", C::kBool, 1).GetAsUint32(), 1u);
    EXPECT_EQ(ParseValue("false", C::kBool, 1).GetAsUint32(), 0u);
    EXPECT_FALSE(ParseValue("True", C::kBool, 1).IsInit());
    EXPECT_TRUE(ParseValue("", C::kString, 0).Equals(MVValue::CreateStringValue(std::string())));
    EXPECT_TRUE(ParseValue("0", C::kString, 0).Equals(MVValue::CreateStringValue(std::string())));
    EXPECT_TRUE(ParseValue("6162", C::kString, 0).Equals(MVValue::CreateStringValue("ab")));
    EXPECT_TRUE(ParseValue("abc", C::kString, 0).Equals(Str(Bytes({0x0a, 0xbc}))));
    EXPECT_TRUE(ParseValue("-01", C::kString, 0).Equals(Str(Bytes({0x01}), true)));
    EXPECT_EQ(ParseValue("1.5e+00", C::kFloatEng, 32).GetAsSingle(), 1.5f);
    EXPECT_EQ(ParseValue("2.25", C::kFloat, 64).GetAsSingle(), 0.0f);
    EXPECT_TRUE(std::isinf(ParseValue("1e300", C::kFloat, 32).GetAsSingle()));
}

TEST(XmlValue, VarLenHexAndSigned8)
{
    MVValue v = ParseValue("12,ABC", C::kVarLenHex, 32);
    ASSERT_TRUE(v.IsInit());
    EXPECT_EQ(v.Serialize(C::kVarLenHex), "12,abc");
    EXPECT_EQ(ParseValue("-4,1", C::kVarLenHex, 32).Serialize(C::kVarLenHex), "-4,1");
    EXPECT_FALSE(ParseValue("12", C::kVarLenHex, 32).IsInit());
    EXPECT_FALSE(ParseValue("1x,12", C::kVarLenHex, 32).IsInit());
    struct Case {
        const char* text;
        int length;
        int expected;  // -1: the bad value
    } cases[] = {{"-1", 8, 255},  {"-128", 8, 128}, {"-129", 8, -1}, {"127", 8, 127},
                 {"128", 8, -1},  {"-0", 8, 0},     {"5", 16, -1},   {"1x", 8, -1}};
    for (const Case& c : cases) {
        MVValue r = ParseValue(c.text, C::kDecimalSigned8, c.length);
        if (c.expected < 0)
            EXPECT_FALSE(r.IsInit()) << c.text;
        else
            EXPECT_EQ(r.GetAsUint32(), unsigned(c.expected)) << c.text;
    }
}

TEST(XmlValue, MarkersInAnyFormat)
{
    for (C::MultiValueFormat f : {C::kDecimal, C::kIpv6, C::kString, C::kUnknown}) {
        MVValue v = ParseValue("removePacket[x]", f, 32);
        EXPECT_EQ(v.GetMultiValueType(), C::kRemovePacket);
        EXPECT_EQ(v.GetErrorString(), "x");
    }
    MVValue slot = ParseValue("reserveSlot", C::kDecimal, 32);
    EXPECT_EQ(slot.GetMultiValueType(), C::kReserveSlot);
    EXPECT_EQ(slot.GetErrorString(), "");
    EXPECT_EQ(ParseValue("removeProtocol[a b]", C::kMac, 48).GetErrorString(), "a b");
    EXPECT_EQ(ParseValue("removePacket[", C::kMac, 48).GetErrorString(), "");
    EXPECT_FALSE(ParseValue("1", C::kUnknown, 32).IsInit());
    EXPECT_FALSE(ParseValue("1", static_cast<C::MultiValueFormat>(21), 32).IsInit());
}

TEST(XmlValue, FormatNames)
{
    EXPECT_EQ(MVXml::GetFormatValue("macVlanSiteId"), C::kMacVlanSiteId);
    EXPECT_EQ(MVXml::GetFormatValue("decimalSigned8"), C::kDecimalSigned8);
    EXPECT_EQ(MVXml::GetFormatValue("Decimal"), C::kUnknown);
    EXPECT_EQ(MVXml::GetFormatValue(nullptr), C::kUnknown);
}

// Every value of every format read back from its serialized text.
TEST(XmlValue, SerializedTextsReadBack)
{
    struct Case {
        MVValue value;
        C::MultiValueFormat format;
        int length;
    } cases[] = {
        {MVValue(0x0A000001u), C::kIpv4, 32},
        {MVValue(U128(0x20010db800000000ull, 0x0000ffff01020304ull)), C::kIpv6, 128},
        {MVValue(12345u), C::kDecimal, 32},
        {MVValue::CreateInt48Value(0xFFFFFFFFFFFFull), C::kDecimal, 48},
        {MVValue(U128(5, 6)), C::kDecimal, 128},
        {MVValue(0xBEEFu), C::kHex, 16},
        {MVValue::CreateInt64Value(0x1234567890ull), C::kHex, 64},
        {MVValue::CreateInt48Value(0x020304050607ull), C::kMac, 48},
        {MVValue(5u, 0x0A0B0C0D0E0Full), C::kMacVlan, 32},
        {MVValue(5u, 6u), C::kAtm, 32},
        {MVValue(5u, 0x0A0B0C0D0E0Full, 9u), C::kMacVlanSiteId, 32},
        {MVValue(0x0A0B0Cu), C::kFcid, 24},
        {MVValue(1u), C::kBool, 1},
        {MVValue::CreateStringValue("text"), C::kString, 0},
        {MVValue(2.5f), C::kFloat, 32},
        {MVValue(0x0102u), C::kHex8WithSpaces, 16},
        {MVValue(0x0102u), C::kHex8WithColons, 16},
        {MVValue::CreateDualValue(MVValue::CreateInt48Value(1), MVValue::CreateInt48Value(2)), C::kMacMac, 48},
        {MVValue(1234u), C::kDecimalFixed2, 32},
        {MVValue::CreateInt32Value(200), C::kDecimalSigned8, 8},
        {MVValue(std::string("gone")), C::kDecimal, 32},
    };
    for (const Case& c : cases) {
        const std::string text = c.value.Serialize(c.format);
        MVValue back = ParseValue(text.c_str(), c.format, c.length);
        EXPECT_TRUE(back.Equals(c.value)) << text;
    }
}

}  // namespace
