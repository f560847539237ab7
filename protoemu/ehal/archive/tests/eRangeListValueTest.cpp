/*
 * Checks a set of 32-bit numbers that is held either as a sorted list or as a range with two ends.
 * Text is parsed into one of the two forms, and that form then decides how the value prints,
 * answers Contains, expands and compares. The archive tests fix the text layout and which
 * routine's name an error carries when the input or the archive's direction is wrong.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eRangeListValue.h"
#include "testArchiveUtil.h"

namespace {

using LISP::ERangeListValue;

// One row of the parse table. For a range, values holds just the two ends; for a refused text,
// only text and ok are looked at.
struct ParseCase {
    const char* text;
    bool ok;
    bool isRange;
    std::vector<uint32_t> values;
    const char* printed;  // ToString after a successful parse
};

class RangeListParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RangeListParse, ParsesAndPrints)
{
    const ParseCase& c = GetParam();
    // Starting from 42 shows that a refused text leaves the earlier value as it was.
    ERangeListValue value(42);
    EXPECT_EQ(value.FromString(c.text), c.ok);
    if (!c.ok) {
        EXPECT_FALSE(value.IsRange());
        EXPECT_EQ(value.GetValues(), std::vector<uint32_t>{42});
        return;
    }
    EXPECT_EQ(value.IsRange(), c.isRange);
    EXPECT_EQ(value.GetValues(), c.values);
    EXPECT_EQ(value.ToString(), c.printed);
    // The printed text reads back to the same value.
    if (!value.GetValues().empty()) {
        // An empty value is left out because it prints as "0", which would read back as a list
        // holding 0.
        ERangeListValue again;
        ASSERT_TRUE(again.FromString(value.ToString()));
        EXPECT_EQ(again, value);
    }
}

// Lists are sorted and freed of duplicates, and an unbroken run becomes a range: 5,3,4 gives 3 -
// 5, while 1,2,3,5 has a gap and stays a list. Range ends may come in either order, and 4-4
// collapses to a single number. A dash next to a comma-separated list is refused in 1,2-3, but
// -1,2 is read as a signed number and wraps to 4294967295. Empty pieces are skipped after the
// first number, yet a leading comma is refused. Numbers above 4294967295 are refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, RangeListParse,
    testing::Values(ParseCase{"5,3,4", true, true, {3, 5}, "3 - 5"}, ParseCase{"3,5", true, false, {3, 5}, "3,5"},
                    ParseCase{"7-2", true, true, {2, 7}, "2 - 7"}, ParseCase{"4-4", true, false, {4}, "4"},
                    ParseCase{"1,2-3", false, false, {}, ""}, ParseCase{"a", false, false, {}, ""},
                    ParseCase{"0", true, false, {0}, "0"}, ParseCase{"", true, false, {}, "0"},
                    ParseCase{"9", true, false, {9}, "9"}, ParseCase{"9,9,1", true, false, {1, 9}, "1,9"},
                    ParseCase{"1,,3,", true, false, {1, 3}, "1,3"}, ParseCase{"1,2,3,5", true, false, {1, 2, 3, 5}, "1,2,3,5"},
                    ParseCase{"3,2,1,2", true, true, {1, 3}, "1 - 3"}, ParseCase{"10 - 20", true, true, {10, 20}, "10 - 20"},
                    ParseCase{"0 - 5", true, true, {0, 5}, "0 - 5"}, ParseCase{"1-2-3", false, false, {}, ""},
                    ParseCase{"-5", false, false, {}, ""}, ParseCase{",5", false, false, {}, ""},
                    ParseCase{"5-", false, false, {}, ""}, ParseCase{"x-5", false, false, {}, ""},
                    ParseCase{"12abc", true, false, {12}, "12"}, ParseCase{"0,x", false, false, {}, ""},
                    ParseCase{"4294967295,0", true, false, {0, 4294967295u}, "0,4294967295"},
                    ParseCase{"4294967296", false, false, {}, ""},
                    ParseCase{"99999999999999999999", false, false, {}, ""},
                    ParseCase{"-1,2", true, false, {2, 4294967295u}, "2,4294967295"}));

TEST(ERangeListValue, ContainsAndExpand)
{
    ERangeListValue list;
    ASSERT_TRUE(list.FromString("8,2,6"));
    EXPECT_TRUE(list.Contains(6));
    // 5 lies between the smallest and largest entries but is not listed, so a list must not be
    // treated as its span.
    EXPECT_FALSE(list.Contains(5));
    // The 99 must be gone afterwards: Expand replaces the content of the vector instead of
    // appending.
    std::vector<uint32_t> out{99};
    list.Expand(out);
    EXPECT_EQ(out, (std::vector<uint32_t>{2, 6, 8}));

    ERangeListValue range;
    // Only Contains is asked of this range, since expanding it would produce over four billion
    // numbers.
    ASSERT_TRUE(range.FromString("1-4294967295"));
    EXPECT_TRUE(range.Contains(0xFFFFFFFFu));
    EXPECT_TRUE(range.Contains(1));
    EXPECT_FALSE(range.Contains(0));

    ERangeListValue top;
    // The upper end is the largest 32-bit value, so a loop counting in 32 bits while i <= last
    // would wrap to 0 and not end.
    ASSERT_TRUE(top.FromString("4294967293-4294967295"));
    top.Expand(out);
    EXPECT_EQ(out, (std::vector<uint32_t>{4294967293u, 4294967294u, 4294967295u}));

    const ERangeListValue empty;
    EXPECT_FALSE(empty.Contains(0));
    empty.Expand(out);
    EXPECT_TRUE(out.empty());
}

TEST(ERangeListValue, EqualityCopiesAndClear)
{
    ERangeListValue a;
    ASSERT_TRUE(a.FromString("3-5"));
    ERangeListValue b(a);
    EXPECT_EQ(a, b);
    ERangeListValue list;
    ASSERT_TRUE(list.FromString("3,5"));
    EXPECT_NE(a, list);  // same numbers, other form
    // Clear has to drop the range form along with the numbers.
    b.Clear();
    EXPECT_TRUE(b.GetValues().empty());
    EXPECT_FALSE(b.IsRange());
    EXPECT_EQ(ERangeListValue(7).GetValues(), std::vector<uint32_t>{7});
}

TEST(ERangeListValue, ArchiveForm)
{
    ERangeListValue range;
    ASSERT_TRUE(range.FromString("2-7"));
    // After the leading 1 come the range flag, the number of stored values and the values. The
    // range 2-7 stores two ends, not six numbers, so only the flag separates it from the list 2,7.
    EXPECT_EQ(ArchiveText(range), "1 1 2 2 7 ");
    ERangeListValue list;
    ASSERT_TRUE(list.FromString("3,9"));
    EXPECT_EQ(ArchiveText(list), "1 0 2 3 9 ");

    const auto back = FromArchiveText<ERangeListValue>("1 1 2 2 7 ");
    EXPECT_EQ(back, range);
    EXPECT_EQ(FromArchiveText<ERangeListValue>(ArchiveText(list)), list);
}

TEST(ERangeListValue, ArchiveErrors)
{
    ERangeListValue value;
    // The leading number is checked by the value itself, hence its own name in the error. The
    // errors below come from the vector routines it calls.
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("2 0 0 ");
                  ar >> value;
              }),
              "LISP::ERangeListValue::SerializeIn");
    // A writer switched to loading makes the direction wrong for storing; the last case does the
    // reverse with a reader.
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestWriter();
                  ar.SetMode(EmProto_EArchive::kModeLoading);
                  value.SerializeOut(ar);
              }),
              "template<ItemType> SerializeOut(..,vector)");
    // The text promises 1000 values and then ends, which must raise an error.
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("1 0 1000 ");
                  ar >> value;
              }),
              "template<ItemType> SerializeIn(..,vector)");
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("1 0 1 5 ");
                  ar.SetMode(EmProto_EArchive::kModeStoring);
                  value.SerializeIn(ar);
              }),
              "template<ItemType> SerializeIn(..,vector)");
}

}  // namespace
