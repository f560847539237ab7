#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "eMVConfigRange.h"
#include "testArchiveUtil.h"

namespace {

typedef MVValueConstants C;

MVConfigRange Decimal(unsigned start, unsigned step, MVINDEX repeat, MVINDEX wrap, MVINDEX total, bool increment = true,
                      int length = 32)
{
    MVConfigRange r(C::kDecimal, length, wrap);
    r.SetRangeStart(MVConfigRange::MakeValue(start, length));
    r.SetRangeStep(MVConfigRange::MakeValue(step, length));
    r.SetRangeRepeat(repeat);
    r.SetTotalCount(total);
    r.SetRangeIncrementType(increment);
    return r;
}

std::vector<unsigned long long> Values(const MVConfigRange& r)
{
    std::vector<unsigned long long> out;
    for (MVINDEX i = 0; i < r.GetTotalCount(); ++i) out.push_back(r.GetValueAsUint64(i));
    return out;
}

// ---- value formula ----------------------------------------------------------

struct FormulaCase {
    unsigned start, step;
    MVINDEX repeat, wrap, total;
    bool increment;
    std::vector<unsigned long long> values;
};

class MVConfigRangeFormula : public testing::TestWithParam<FormulaCase> {};

TEST_P(MVConfigRangeFormula, ValuesFollowStartStepRepeatAndWrap)
{
    const FormulaCase& c = GetParam();
    const MVConfigRange r = Decimal(c.start, c.step, c.repeat, c.wrap, c.total, c.increment);
    EXPECT_EQ(Values(r), c.values);
    EXPECT_EQ(r.GetRangeRepeat(), c.repeat);
    EXPECT_EQ(r.GetRangeWrap(), c.wrap);
    EXPECT_EQ(r.GetTotalCount(), c.total);
    EXPECT_EQ(r.GetRangeIncrementType(), c.increment);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MVConfigRangeFormula,
    testing::Values(FormulaCase{10, 2, 2, 3, 9, true, {10, 10, 12, 12, 14, 14, 10, 10, 12}},
                    FormulaCase{10, 2, 1, 3, 7, false, {10, 8, 6, 10, 8, 6, 10}},
                    FormulaCase{1, 1, 1, 4095, 3, true, {1, 2, 3}},
                    FormulaCase{5, 1, 3, 4, 13, true, {5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 5}},
                    FormulaCase{7, 0, 1, 1, 3, true, {7, 7, 7}},
                    FormulaCase{0, 1, 1, 5, 3, false, {0, 0xFFFFFFFF, 0xFFFFFFFE}}));

TEST(MVConfigRange, ConstructionByFormat)
{
    const MVConfigRange dec(C::kDecimal, 32, 0);
    EXPECT_EQ(dec.GetRangeWrap(), 1u);
    EXPECT_EQ(dec.GetRangeRepeat(), 1u);
    EXPECT_EQ(dec.GetTotalCount(), 1u);
    EXPECT_EQ(dec.GetRangeStartAsUint32(), 1u);
    EXPECT_EQ(dec.GetRangeStepAsUint32(), 0u);
    EXPECT_TRUE(dec.GetRangeIncrementType());
    EXPECT_EQ(Values(dec), std::vector<unsigned long long>{1});
    EXPECT_EQ(dec.GetValueLength(), 32);

    const MVConfigRange v4(C::kIpv4, 7, 100);
    EXPECT_EQ(v4.GetValueFormat(), C::kIpv4);
    EXPECT_EQ(v4.GetValueLength(), 32);
    EXPECT_EQ(v4.GetRangeStartAsIpv4().ToString(), "0.0.0.0");
    EXPECT_EQ(v4.GetRangeWrap(), 100u);
    const MVConfigRange v6(C::kIpv6, 32, 5);
    EXPECT_EQ(v6.GetValueLength(), 128);
    EXPECT_EQ(v6.GetRangeStartAsIpv6().ToString(), "0:0:0:0:0:0:0:0");
    const MVConfigRange mac(C::kMac, 0, 5);
    EXPECT_EQ(mac.GetValueLength(), 48);
    EXPECT_EQ(mac.GetRangeStartAsMac().ToString(), "00:00:00:00:00:00");
    const MVConfigRange hex48(C::kHex, 48, 5);
    EXPECT_EQ(hex48.GetValueLength(), 48);
    EXPECT_EQ(hex48.GetRangeStartAsUint64(), 1u);
    const MVConfigRange text(C::kString, 64, 1);
    EXPECT_EQ(text.GetValueFormat(), C::kString);
    EXPECT_EQ(text.GetValueLength(), 32);

    const MVConfigRange other(C::kBool, 32, 1);
    EXPECT_FALSE(other.GetSequence().IsInit());
    EXPECT_EQ(other.GetRangeWrap(), 0u);
    EXPECT_EQ(other.GetTotalCount(), 0u);
}

TEST(MVConfigRange, RefusedLengths)
{
    auto message = [](C::MultiValueFormat f, int length) -> std::string {
        try {
            MVConfigRange r(f, length, 1);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_EQ(message(C::kDecimal, 48), "Following length not supported by MVConfigRange with Decimal format");
    EXPECT_EQ(message(C::kDecimal, 64), "accepted");
    EXPECT_EQ(message(C::kHex, 48), "accepted");
    EXPECT_EQ(message(C::kHex, 16), "Following length not supported by MVConfigRange with Hex format");
    EXPECT_EQ(message(C::kHex, 128), "Following length not supported by MVConfigRange with Hex format");
}

TEST(MVConfigRange, ThirtyTwoBitCountsKeepTheirLowBits)
{
    const MVINDEX big = (1ull << 32) + 5;
    EXPECT_EQ(MVConfigRange(C::kDecimal, 32, big).GetRangeWrap(), 5u);
    EXPECT_EQ(MVConfigRange(C::kHex, 32, big).GetRangeWrap(), 5u);
    EXPECT_EQ(MVConfigRange(C::kDecimal, 64, big).GetRangeWrap(), big);
    // Low bits all zero: clamped to one distinct value.
    const MVConfigRange zero(C::kDecimal, 32, 1ull << 32);
    EXPECT_EQ(zero.GetRangeWrap(), 1u);
    EXPECT_EQ(zero.GetValueAsUint32(0), 1u);

    MVConfigRange dec32(C::kDecimal, 32, 10);
    dec32.SetRangeWrap((1ull << 32) + 7);
    EXPECT_EQ(dec32.GetRangeWrap(), 7u);
    MVConfigRange dec64(C::kDecimal, 64, 10);
    dec64.SetRangeWrap((1ull << 32) + 7);
    EXPECT_EQ(dec64.GetRangeWrap(), (1ull << 32) + 7);
}

TEST(MVConfigRange, ZeroRepeatAndWrapDoNothingZeroTotalIsStored)
{
    MVConfigRange r = Decimal(1, 1, 2, 10, 20);
    const MVConfigRange before = r;
    r.SetRangeRepeat(0);
    r.SetRangeWrap(0);
    EXPECT_TRUE(r == before);
    EXPECT_TRUE(r.GetSequence().SameStorage(before.GetSequence()));
    r.SetTotalCount(0);
    EXPECT_EQ(r.GetTotalCount(), 0u);
}

TEST(MVConfigRange, CopiesShareUntilASetterReplacesTheSequence)
{
    MVConfigRange a = Decimal(3, 1, 1, 10, 10);
    const MVConfigRange copy(a);
    MVConfigRange assigned(C::kIpv4, 32, 1);
    assigned = a;
    EXPECT_TRUE(copy.GetSequence().SameStorage(a.GetSequence()));
    a.SetRangeStart(MVValue(9u));
    EXPECT_EQ(copy.GetRangeStartAsUint32(), 3u);
    EXPECT_EQ(assigned.GetRangeStartAsUint32(), 3u);
    EXPECT_EQ(a.GetRangeStartAsUint32(), 9u);
    EXPECT_FALSE(a == copy);
    EXPECT_TRUE(assigned == copy);
}

TEST(MVConfigRange, AddressGettersRequireTheirFormat)
{
    const MVConfigRange dec(C::kDecimal, 32, 1);
    auto what = [](auto fn) -> std::string {
        try {
            fn();
        } catch (const std::logic_error& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(what([&] { dec.GetRangeStartAsMac(); }), "m_Range.GetValueFormat() == MVValueConstants::kMac");
    EXPECT_EQ(what([&] { dec.GetValueAsIpv4(0); }), "m_Range.GetValueFormat() == MVValueConstants::kIPv4");
    EXPECT_EQ(what([&] { dec.GetRangeStepAsIpv6(); }), "m_Range.GetValueFormat() == MVValueConstants::kIPv6");
}

TEST(MVConfigRange, AddressRanges)
{
    MVConfigRange v4(C::kIpv4, 32, 3);
    v4.SetRangeStartFromString("10.0.0.250");
    v4.SetRangeStepFromString("0.0.0.4");
    v4.SetTotalCount(4);
    EXPECT_EQ(v4.GetValueAsIpv4(1).ToString(), "10.0.0.254");
    EXPECT_EQ(v4.GetValueAsIpv4(2).ToString(), "10.0.1.2");
    EXPECT_EQ(v4.GetValueAsIpv4(3).ToString(), "10.0.0.250");
    EXPECT_EQ(v4.GetRangeStepAsIpv4().ToString(), "0.0.0.4");

    MVConfigRange v6(C::kIpv6, 128, 2);
    v6.SetRangeStartFromString("2001:db8::ffff:ffff");
    v6.SetRangeStepFromString("::1:0:0");
    v6.SetTotalCount(2);
    EXPECT_EQ(v6.GetValueAsIpv6(0).ToString(), "2001:DB8:0:0:0:0:FFFF:FFFF");
    EXPECT_EQ(v6.GetValueAsIpv6(1).ToString(), "2001:DB8:0:0:0:1:FFFF:FFFF");
    EXPECT_EQ(v6.GetRangeStepAsIpv6().ToString(), "0:0:0:0:0:1:0:0");

    MVConfigRange mac(C::kMac, 48, 2);
    mac.SetRangeStartFromString("00:11:22:33:44:fe");
    mac.SetRangeStepFromString("0:0:0:0:0:3");
    mac.SetTotalCount(2);
    EXPECT_EQ(mac.GetValueAsMac(1).ToString(), "00:11:22:33:45:01");
    EXPECT_EQ(mac.GetRangeStepAsMac().ToString(), "00:00:00:00:00:03");

    // Text that does not parse changes nothing.
    const MVConfigRange kept = v4;
    v4.SetRangeStartFromString("10.0.0");
    mac.SetRangeStartFromString("zz");
    EXPECT_TRUE(v4 == kept);
    EXPECT_EQ(mac.GetRangeStartAsMac().ToString(), "00:11:22:33:44:fe");
}

TEST(MVConfigRange, ToCompositeUIntTakesWordsHighFirst)
{
    const EmProto_eHal::EmProto_Integer16Byte words(0x20010DB8u, 1u, 2u, 0xFFFFFFFFu);
    const auto v = ToCompositeUInt(words);
    EXPECT_EQ(v.GetHigh(), 0x20010DB800000001ull);
    EXPECT_EQ(v.GetLow(), 0x00000002FFFFFFFFull);
}

// ---- ValidateMinMax ---------------------------------------------------------

struct ValidateCase {
    unsigned start, step;
    MVINDEX repeat, wrap, total;
    bool increment;
    unsigned min, max;
    bool ok;
};

class MVConfigRangeValidate : public testing::TestWithParam<ValidateCase> {};

TEST_P(MVConfigRangeValidate, ComparesFirstAndLastOfTheFirstWrapCycle)
{
    const ValidateCase& c = GetParam();
    const MVConfigRange r = Decimal(c.start, c.step, c.repeat, c.wrap, c.total, c.increment);
    EXPECT_EQ(r.ValidateMinMax(MVValue(c.min), MVValue(c.max)), c.ok);
    EXPECT_EQ(r.ValidateMinMax(MVINDEX(c.min), MVINDEX(c.max)), c.ok);
    EXPECT_EQ(r.ValidateMinMax(C::kDecimal, MVValue(c.min), MVValue(c.max), false), c.ok);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MVConfigRangeValidate,
    testing::Values(
        // last = 4095: the end of the first wrap cycle
        ValidateCase{1, 1, 1, 4095, 10000, true, 0, 4095, true}, ValidateCase{1, 1, 1, 4095, 10000, true, 0, 4000, false},
        // the range ends before its first wrap: last = 100
        ValidateCase{1, 1, 1, 4095, 100, true, 0, 4000, true},
        // last = element 11 = 8
        ValidateCase{5, 1, 3, 4, 100, true, 5, 8, true}, ValidateCase{5, 1, 3, 4, 100, true, 5, 7, false},
        // repeat x wrap covers the total: last = element total - 1
        ValidateCase{5, 1, 3, 40, 10, true, 5, 8, true}, ValidateCase{5, 1, 3, 40, 10, true, 5, 7, false},
        ValidateCase{10, 1, 1, 5, 5, true, 11, 20, false}, ValidateCase{10, 2, 1, 5, 5, false, 2, 10, true},
        ValidateCase{10, 2, 1, 5, 5, false, 3, 10, false},
        // a minimum above the maximum admits nothing
        ValidateCase{1, 0, 1, 1, 1, true, 9, 1, false}));

TEST(MVConfigRange, ValidateMinMaxSkipsWhatItIsNotAskedToCheck)
{
    const MVConfigRange r = Decimal(100, 1, 1, 10, 10);
    EXPECT_FALSE(r.ValidateMinMax(MVValue(0u), MVValue(5u)));
    EXPECT_TRUE(r.ValidateMinMax(C::kHex, MVValue(0u), MVValue(5u), false));
    EXPECT_TRUE(r.ValidateMinMax(C::kDecimal, MVValue(0u), MVValue(5u), true));
}

// ---- text -------------------------------------------------------------------

TEST(MVConfigRange, ToStringForms)
{
    MVConfigRange v4(C::kIpv4, 32, 100);
    v4.SetRangeStartFromString("10.0.0.1");
    v4.SetRangeStepFromString("0.0.0.1");
    std::string out;
    v4.ToString(out, 24, 0, true);
    EXPECT_EQ(out, "startValue = 10.0.0.1/24,stepValue = 0.0.0.1,repeatCount = 1,wrapCount = 100,"
                   "incrementMode = increment");
    v4.ToString(out, 24, 1, false);
    EXPECT_EQ(out, "startValue = A000001,stepValue = 1,repeatCount = 1,wrapCount = 100,incrementMode = increment");

    const MVConfigRange dec = Decimal(7, 3, 2, 9, 50, false);
    dec.ToString(out, 24, 0, true);
    EXPECT_EQ(out, "startValue = 7,stepValue = 3,repeatCount = 2,wrapCount = 9,incrementMode = decrement");

    const MVConfigRange v6(C::kIpv6, 128, 1);
    EXPECT_THROW(v6.ToString(out, 64, 1, false), std::invalid_argument);
    v6.ToString(out, 64, 0, true);
    EXPECT_EQ(out, "startValue = 0:0:0:0:0:0:0:0,stepValue = 0:0:0:0:0:0:0:0,repeatCount = 1,wrapCount = 1,"
                   "incrementMode = increment");
}

TEST(MVConfigRange, ValueTextsByFormat)
{
    MVConfigRange hex(C::kHex, 48, 2);
    hex.SetRangeStart(MVValue((1ull << 40) + 255, 48));
    std::stringstream s;
    s << "junk";
    hex.WriteRangeStartHex(s);
    EXPECT_EQ(s.str(), "100000000FF");
    hex.WriteRangeStart(s);
    EXPECT_EQ(s.str(), "100000000FF");
    EXPECT_EQ(hex.GetValueAsHexString(0), "100000000FF");

    const MVConfigRange d64 = Decimal(1, 1, 1, 10, 10, true, 64);
    std::stringstream t;
    t << "x";
    d64.WriteValue(3, t);
    EXPECT_EQ(t.str(), "4");
    std::stringstream appended;
    appended << "start=";
    d64.WriteRangeStart(appended);
    EXPECT_EQ(appended.str(), "start=1");

    MVConfigRange mac(C::kMac, 48, 1);
    mac.SetRangeStartFromString("AA:bb:0:1:2:3");
    std::stringstream m;
    mac.WriteRangeStart(m);
    EXPECT_EQ(m.str(), "aa:bb:00:01:02:03");

    const MVConfigRange text(C::kString, 32, 1);
    std::stringstream u;
    try {
        text.WriteValue(0, u);
        FAIL() << "string ranges have no text form";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Em Side implementation for this specific mutivalue format not implemented.");
    }
    MVConfigRange copy = text;
    EXPECT_THROW(copy.SetRangeStartFromString("1"), std::runtime_error);
    EXPECT_TRUE(copy == text);

    std::stringstream w;
    EXPECT_THROW(MVConfigRange::WriteHex(MVValue(1u), w, 16), std::invalid_argument);
    MVConfigRange::WriteHex(MVValue(0xABCDu), w, 32);
    EXPECT_EQ(w.str(), "ABCD");
}

TEST(MVConfigRange, StartAndStepFromText)
{
    MVConfigRange d32(C::kDecimal, 32, 10);
    d32.SetRangeStartFromString("4294967301");  // a 32-bit range keeps the low bits
    EXPECT_EQ(d32.GetRangeStartAsUint32(), 5u);
    d32.SetRangeStepFromString("12");
    EXPECT_EQ(d32.GetRangeStepAsUint32(), 12u);
    d32.SetRangeStepFromString("twelve");
    EXPECT_EQ(d32.GetRangeStepAsUint32(), 12u);

    MVConfigRange hex(C::kHex, 64, 10);
    EXPECT_TRUE(hex.SetRangeStartFromHex("ffffffffffffffff"));
    EXPECT_EQ(hex.GetRangeStartAsUint64(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_FALSE(hex.SetRangeStartFromHex("1ffffffffffffffff"));
    EXPECT_FALSE(hex.SetRangeStepFromHex(""));
    EXPECT_FALSE(hex.SetRangeStepFromHex("xyz"));
    EXPECT_EQ(hex.GetRangeStartAsUint64(), 0xFFFFFFFFFFFFFFFFull);
    hex.SetRangeStepFromString("1f");
    EXPECT_EQ(hex.GetRangeStepAsUint64(), 0x1Fu);

    MVINDEX n = 99;
    EXPECT_TRUE(ParseUnsignedDecimal(" 42", n));
    EXPECT_EQ(n, 42u);
    EXPECT_FALSE(ParseUnsignedDecimal("", n));
    EXPECT_FALSE(ParseUnsignedDecimal("x", n));
    EXPECT_EQ(n, 42u);
}

// ---- archive ----------------------------------------------------------------

TEST(MVConfigRange, ArchiveHoldsTheMultiValueXml)
{
    const MVConfigRange r = Decimal(10, 2, 2, 3, 9);
    const std::string xml =
        "<multiValue format=\"decimal\" length=\"32\"><mesh countBetweenSteps=\"2\" totalCount=\"9\">"
        "<counter id=\"\"><value name=\"startValue\">10</value><value name=\"stepValue\">2</value>"
        "<value name=\"stepCount\">3</value><value name=\"increment\">True</value></counter></mesh></multiValue>";
    EXPECT_EQ(ArchiveText(r), "1 " + std::to_string(xml.size()) + " " + xml);
}

TEST(MVConfigRange, ArchiveRoundTripKeepsEveryParameter)
{
    std::vector<MVConfigRange> ranges;
    ranges.push_back(Decimal(10, 2, 2, 3, 9));
    ranges.push_back(Decimal(7, 5, 1, 100, 1000, false, 64));
    MVConfigRange hex(C::kHex, 48, 17);
    hex.SetRangeStart(MVValue((1ull << 40) + 255, 48));
    hex.SetRangeStep(MVValue(0x100ull, 48));
    ranges.push_back(hex);
    MVConfigRange v4(C::kIpv4, 32, 1000000);
    v4.SetRangeStartFromString("192.0.2.1");
    v4.SetRangeStepFromString("0.0.1.0");
    v4.SetTotalCount(300);
    v4.SetRangeRepeat(4);
    ranges.push_back(v4);
    MVConfigRange v6(C::kIpv6, 128, 9);
    v6.SetRangeStartFromString("2001:db8::1");
    v6.SetRangeStepFromString("::1:0");
    v6.SetRangeIncrementType(false);
    ranges.push_back(v6);
    MVConfigRange mac(C::kMac, 48, 1000000);
    mac.SetRangeStartFromString("00:1b:21:aa:bb:cc");
    mac.SetRangeStepFromString("00:00:00:00:00:01");
    mac.SetTotalCount(42);
    ranges.push_back(mac);

    for (const MVConfigRange& original : ranges) {
        MVConfigRange back(C::kDecimal, 32, 1);
        EmProto_EArchive ar = TestReader(ArchiveText(original));
        ar >> back;
        EXPECT_TRUE(back == original) << ArchiveText(original);
        EXPECT_EQ(back.GetValueFormat(), original.GetValueFormat());
        EXPECT_EQ(back.GetValueLength(), original.GetValueLength());
        EXPECT_TRUE(back.GetRangeStart().Equals(original.GetRangeStart()));
        EXPECT_TRUE(back.GetRangeStep().Equals(original.GetRangeStep()));
        EXPECT_EQ(back.GetRangeRepeat(), original.GetRangeRepeat());
        EXPECT_EQ(back.GetRangeWrap(), original.GetRangeWrap());
        EXPECT_EQ(back.GetRangeIncrementType(), original.GetRangeIncrementType());
        EXPECT_EQ(back.GetTotalCount(), original.GetTotalCount());
        EXPECT_EQ(ArchiveText(back), ArchiveText(original));
    }
}

TEST(MVConfigRange, ArchivedXmlThatIsNotARangeGivesTheInvalidRange)
{
    const std::string counter =
        "<multiValue format=\"decimal\" length=\"32\"><counter id=\"\"><value name=\"startValue\">1</value>"
        "<value name=\"stepValue\">1</value><value name=\"stepCount\">4</value>"
        "<value name=\"increment\">True</value></counter></multiValue>";
    const std::string texts[] = {counter, "<multiValue", "", "not xml at all", std::string("<a>\0</a>", 9),
                                 "<multiValue format=\"decimal\" length=\"32\"><nosuch/></multiValue>"};
    for (const std::string& xml : texts) {
        MVConfigRange r = Decimal(1, 1, 1, 10, 10);
        EmProto_EArchive ar = TestReader("1 " + std::to_string(xml.size()) + " " + xml);
        ar >> r;
        EXPECT_FALSE(r.GetSequence().IsInit()) << xml;
        EXPECT_EQ(r.GetTotalCount(), 0u);
        r.SetRangeWrap(5);
        r.SetTotalCount(5);
        EXPECT_FALSE(r.GetSequence().IsInit());
    }
}

TEST(MVConfigRange, ArchiveVersionOtherThanOneIsAnError)
{
    EXPECT_EQ(SerializeErrorOf([] {
                  MVConfigRange r(C::kDecimal, 32, 1);
                  EmProto_EArchive ar = TestReader("2 0 ");
                  ar >> r;
              }),
              "MVConfigRange::SerializeIn");
}

}  // namespace
