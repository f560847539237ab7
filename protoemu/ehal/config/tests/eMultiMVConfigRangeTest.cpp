#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "eMultiMVConfigRange.h"
#include "testArchiveUtil.h"

namespace {

typedef MVValueConstants C;

MultiMVConfigRange Decimal(unsigned n)
{
    MultiMVConfigRange m(C::kDecimal);
    m.SetRangeCount(n);
    return m;
}

std::string Starts(const MultiMVConfigRange& m)
{
    std::string out;
    EXPECT_TRUE(m.GetAllRangeStarts(out));
    return out;
}

TEST(MultiMVConfigRange, SetRangeCountAppendsAndDrops)
{
    MultiMVConfigRange m(C::kDecimal);
    m.SetRangeCount(3);
    std::string out;
    EXPECT_EQ(Starts(m), "1,1,1");
    ASSERT_TRUE(m.GetAllRangeWraps(out));
    EXPECT_EQ(out, "1,1,1");
    ASSERT_TRUE(m.GetAllRangeSteps(out));
    EXPECT_EQ(out, "0,0,0");
    m.SetRangeStart(0, MVValue(9u));
    m.SetRangeCount(1);
    EXPECT_EQ(m.GetRangeCount(), 1u);
    EXPECT_EQ(Starts(m), "9");
    m.SetRangeCount(1);
    EXPECT_EQ(Starts(m), "9");
    EXPECT_EQ(m.GetRangeRepeat(), 1u);
    EXPECT_EQ(m.GetTotalCount(), 1u);
    EXPECT_TRUE(m.GetRangeIncrementType());
}

TEST(MultiMVConfigRange, OtherFormatsRefuseTheAllRangesOperations)
{
    MultiMVConfigRange hex(C::kHex);
    hex.SetRangeCount(2);
    hex.SetRangeStart(1, MVValue(5u));
    EXPECT_EQ(hex.GetMVConfigRange(1).GetRangeStartAsUint32(), 5u);
    EXPECT_FALSE(hex.SetRangeStep(MVValue(3u)));
    EXPECT_FALSE(hex.SetRangeWrap(4095));
    EXPECT_FALSE(hex.SetAllRangeStarts("7,8"));
    EXPECT_FALSE(hex.ValidateMinMax(0, 4095));
    std::string out = "untouched";
    EXPECT_FALSE(hex.GetAllRangeStarts(out));
    EXPECT_FALSE(hex.ToString(out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(hex.GetRangeStep().GetAsUint32(), 0u);
    EXPECT_EQ(hex.GetRangeWrap(), 1u);
}

TEST(MultiMVConfigRange, IndexesOutsideTheListThrow)
{
    MultiMVConfigRange m = Decimal(2);
    EXPECT_NO_THROW(m.GetMVConfigRange(1));
    EXPECT_THROW(m.GetMVConfigRange(2), std::out_of_range);
    EXPECT_THROW(m.GetMVConfigRange(-1), std::out_of_range);
    EXPECT_THROW(m.SetRangeStart(5, MVValue(1u)), std::out_of_range);
    const MultiMVConfigRange empty(C::kDecimal);
    EXPECT_THROW(empty.GetRangeWrap(), std::out_of_range);
    std::string out = "x";
    EXPECT_TRUE(empty.GetAllRangeStarts(out));
    EXPECT_EQ(out, "");
}

struct ListCase {
    const char* what;
    unsigned ranges;
    const char* text;
    const char* expected;  // as the matching getter writes it
};

class MultiMVConfigRangeLists : public testing::TestWithParam<ListCase> {};

TEST_P(MultiMVConfigRangeLists, SettersReadTheirTokens)
{
    const ListCase& c = GetParam();
    MultiMVConfigRange m = Decimal(c.ranges);
    m.SetRangeWrap(4095);
    const std::string what = c.what;
    std::string out;
    if (what == "starts") {
        ASSERT_TRUE(m.SetAllRangeStarts(c.text));
        ASSERT_TRUE(m.GetAllRangeStarts(out));
    } else if (what == "steps") {
        m.SetRangeStep(MVValue(9u));
        ASSERT_TRUE(m.SetAllRangeSteps(c.text));
        ASSERT_TRUE(m.GetAllRangeSteps(out));
    } else if (what == "wraps") {
        ASSERT_TRUE(m.SetAllRangeWraps(c.text));
        ASSERT_TRUE(m.GetAllRangeWraps(out));
    } else if (what == "repeats") {
        ASSERT_TRUE(m.SetAllRangeRepeats(c.text));
        ASSERT_TRUE(m.GetAllRangeRepeats(out));
    } else {
        ASSERT_TRUE(m.SetAllRangeIncrementTypes(c.text));
        ASSERT_TRUE(m.GetAllRangeIncrementTypes(out));
    }
    EXPECT_EQ(out, c.expected) << c.what << " from \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MultiMVConfigRangeLists,
    testing::Values(ListCase{"starts", 2, ",,7,,8", "7,8"}, ListCase{"starts", 2, "5", "5,1"},
                    ListCase{"starts", 2, "1,2,3", "1,2"}, ListCase{"starts", 2, "x,-1", "0,4294967295"},
                    ListCase{"starts", 2, "", "1,1"}, ListCase{"steps", 2, ",4", "0,4"},
                    ListCase{"steps", 3, "1,,2", "1,2,9"}, ListCase{"steps", 2, "3", "3,9"},
                    ListCase{"wraps", 2, "0,9", "4095,9"}, ListCase{"wraps", 2, ",9", "4095,9"},
                    ListCase{"wraps", 3, "7,x,8", "7,4095,8"}, ListCase{"repeats", 2, "3,4,5", "3,4"},
                    ListCase{"repeats", 2, ",2", "1,2"},
                    ListCase{"types", 3, "increment,decrement,up", "increment,decrement,decrement"},
                    ListCase{"types", 3, "Increment, increment", "decrement,decrement,increment"}));

TEST(MultiMVConfigRange, ValuesValidationAndText)
{
    MultiMVConfigRange m = Decimal(2);
    ASSERT_TRUE(m.SetAllRangeStarts("1,100"));
    ASSERT_TRUE(m.SetRangeStep(MVValue(1u)));
    ASSERT_TRUE(m.SetRangeWrap(4095));
    ASSERT_TRUE(m.SetTotalCount(10));
    std::string out;
    ASSERT_TRUE(m.GetAllRangeValues(5, out));
    EXPECT_EQ(out, "6,105");
    ASSERT_TRUE(m.ToString(out));
    EXPECT_EQ(out, "startValue = (1,100),stepValue = (1,1),repeatCount = (1,1),wrapCount = (4095,4095),"
                   "incrementMode = (increment,increment)");

    EXPECT_TRUE(m.ValidateMinMax(0, 4095));
    ASSERT_TRUE(m.SetTotalCount(5000));
    // Range 0 ends its first cycle at 4095, range 1 at 4194.
    EXPECT_FALSE(m.ValidateMinMax(0, 4095));
    EXPECT_TRUE(m.ValidateMinMax(0, 5000));
    ASSERT_TRUE(m.SetRangeIncrementType(false));
    ASSERT_TRUE(m.GetAllRangeIncrementTypes(out));
    EXPECT_EQ(out, "decrement,decrement");
    ASSERT_TRUE(m.SetRangeRepeat(2));
    ASSERT_TRUE(m.GetAllRangeRepeats(out));
    EXPECT_EQ(out, "2,2");
    EXPECT_TRUE(MultiMVConfigRange(C::kDecimal).ValidateMinMax(0, 1));
}

TEST(MultiMVConfigRange, CopiesKeepTheirOwnRanges)
{
    MultiMVConfigRange a = Decimal(2);
    MultiMVConfigRange b(C::kHex);
    b = a;
    const MultiMVConfigRange c(a);
    a.SetRangeStart(0, MVValue(42u));
    EXPECT_EQ(Starts(b), "1,1");
    EXPECT_EQ(Starts(c), "1,1");
    EXPECT_EQ(b.GetFormat(), C::kDecimal);
    MultiMVConfigRange& alias = b;
    b = alias;
    EXPECT_EQ(Starts(b), "1,1");
    MVConfigRange replacement(C::kDecimal, 32, 7);
    b.SetMVConfigRange(1, replacement);
    EXPECT_TRUE(b.GetMVConfigRange(1).GetSequence().SameStorage(replacement.GetSequence()));
}

TEST(MultiMVConfigRange, ReadingReplacesTheRangesAndKeepsTheFormat)
{
    MultiMVConfigRange source = Decimal(2);
    source.SetAllRangeStarts("3,4");
    source.SetRangeWrap(4095);
    MultiMVConfigRange target = Decimal(5);
    EmProto_EArchive ar = TestReader(ArchiveText(source));
    ar >> target;
    EXPECT_EQ(target.GetRangeCount(), 2u);
    EXPECT_EQ(target.GetFormat(), C::kDecimal);
    EXPECT_EQ(Starts(target), "3,4");
    std::string wraps;
    ASSERT_TRUE(target.GetAllRangeWraps(wraps));
    EXPECT_EQ(wraps, "4095,4095");

    MultiMVConfigRange hex(C::kHex);
    EmProto_EArchive again = TestReader(ArchiveText(source));
    again >> hex;
    EXPECT_EQ(hex.GetFormat(), C::kHex);
    EXPECT_EQ(hex.GetRangeCount(), 2u);
}

TEST(MultiMVConfigRange, ArchiveForm)
{
    MultiMVConfigRange m = Decimal(2);
    m.SetAllRangeStarts("3,4");
    const std::string one = ArchiveText(m.GetMVConfigRange(0));
    const std::string two = ArchiveText(m.GetMVConfigRange(1));
    EXPECT_EQ(ArchiveText(m), "1 2 2 " + one + "2 " + two);
    EXPECT_EQ(ArchiveText(MultiMVConfigRange(C::kDecimal)), "1 0 ");

    EXPECT_EQ(SerializeErrorOf([] {
                  MultiMVConfigRange r(C::kDecimal);
                  EmProto_EArchive ar = TestReader("3 0 ");
                  ar >> r;
              }),
              "MVConfigRange::SerializeIn");
    // A count that the archive cannot hold is refused before anything is built.
    EXPECT_EQ(SerializeErrorOf([] {
                  MultiMVConfigRange r(C::kDecimal);
                  EmProto_EArchive ar = TestReader("1 4000000000 2 1 0 ");
                  ar >> r;
              }),
              "MVConfigRange::SerializeIn");
}

}  // namespace
