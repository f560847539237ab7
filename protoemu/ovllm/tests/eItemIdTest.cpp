#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "testArchiveUtil.h"
#include "eItemId.h"

namespace {

ItemId Parsed(const char* text)
{
    ItemId id;
    id.Parse(text);
    return id;
}

TEST(ItemId, EmptyPathParsesPrintsAndCompares)
{
    const ItemId empty = Parsed("");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ("", empty.ToString());
    EXPECT_EQ(ItemId(), empty);
}

TEST(ItemId, NumbersAndTextsAreIndistinguishable)
{
    ItemId negative;
    negative.AppendNumber(-5);
    bool numeric = false;
    EXPECT_EQ(-5, negative.GetNumber(0, numeric));
    EXPECT_TRUE(numeric);
    EXPECT_STREQ("-5", negative.GetComponent(0));

    ItemId text;
    text.Append("7");
    ItemId number;
    number.AppendNumber(7);
    EXPECT_EQ(text, number);

    ItemId path;
    path.AppendNumber(3);
    path.AppendNumber(1);
    EXPECT_EQ(Parsed("3.1"), path);
    EXPECT_EQ("3.1", path.ToString());
}

TEST(ItemId, ParsingKeepsEmptyComponents)
{
    const ItemId id = Parsed("a..b.");
    ASSERT_EQ(4u, id.GetDepth());
    EXPECT_STREQ("", id.GetComponent(1));
    EXPECT_STREQ("", id.GetComponent(3));
    EXPECT_EQ("a..b.", id.ToString());
    bool numeric = false;
    Parsed(" 12").GetNumber(0, numeric);
    EXPECT_TRUE(numeric);
    EXPECT_EQ(0, Parsed("x").GetNumber(0, numeric));
    EXPECT_FALSE(numeric);
}

TEST(ItemId, IndexOutOfRangeThrows)
{
    const ItemId id = Parsed("a.b");
    for (int bad : {2, -1}) {
        try {
            id.GetNode(bad);
            FAIL();
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ("ItemId index out of range", e.what());
        }
    }
    EXPECT_THROW(id.GetPrefix(3), std::out_of_range);
    EXPECT_EQ(Parsed("a"), id.GetPrefix(1));
    EXPECT_TRUE(id.GetPrefix(0).IsEmpty());
}

TEST(ItemId, Order)
{
    EXPECT_TRUE(Parsed("a") < Parsed("a.b"));
    EXPECT_TRUE(Parsed("a.b") < Parsed("a.c"));
    EXPECT_TRUE(ItemId() < Parsed("a"));
    EXPECT_FALSE(Parsed("a") < Parsed("a"));
    EXPECT_TRUE(Parsed("b") > Parsed("a.c"));
}

TEST(ItemId, PatternOrder)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"x$1", "x42", 0}, {"if$1", "if27", 0}, {"x$3y", "x$12y", 0},
        {"$1ab", "$2abc", 1}, {"a.x$1", "a.x9", 0}, {"", "a", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Parsed(c.a).ComparePattern(Parsed(c.b))) << c.a << " " << c.b;
    EXPECT_LT(Parsed("ab").ComparePattern(Parsed("abc")), 0);
    EXPECT_EQ(0, Parsed("q.z").CompareLastComponent(Parsed("r.z")));
}

TEST(ItemId, SharedNodesAreFreedWithTheirLastPath)
{
    const long before = ItemIdSegment::LiveNodes();
    {
        ItemId a = Parsed("1.2");
        ItemId b = a;
        b.Append("3");
        ItemId c = b.GetPrefix(2);
        a.Clear();
        EXPECT_EQ(before + 3, ItemIdSegment::LiveNodes());
        EXPECT_EQ("1.2", c.ToString());
        b = b;
        EXPECT_EQ("1.2.3", b.ToString());
    }
    EXPECT_EQ(before, ItemIdSegment::LiveNodes());
}

TEST(ItemId, BorrowedText)
{
    static const char text[] = "port";
    ItemId id;
    id.AppendBorrowed(text);
    EXPECT_EQ(text, id.GetComponent(0));
}

TEST(ItemId, ArchiveAndStream)
{
    const ItemId id = Parsed("3.1.7");
    EXPECT_EQ("1 5 3.1.7", ArchiveText(id));
    EXPECT_EQ(id, FromArchiveText<ItemId>("99 5 3.1.7"));
    std::ostringstream out;
    out << id;
    EXPECT_EQ("3.1.7", out.str());
}

}  // namespace
