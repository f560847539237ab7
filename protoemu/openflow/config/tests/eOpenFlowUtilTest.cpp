// Range lists from their text form and their archives, the bit-set form the
// table classes archive their field sets in, and the text helpers.
#include <gtest/gtest.h>

#include <bitset>

#include "eOpenFlowUtil.h"
#include "openflowConfigTestSupport.h"
#include "testArchiveUtil.h"

namespace {

using OpenFlow::ERangeListValue;
using Items = std::vector<OpenFlow::Item<unsigned short>>;
using OpenFlow::Item;

Item<unsigned short> One(unsigned short v) { return Item<unsigned short>(v); }
Item<unsigned short> Span(unsigned short a, unsigned short b) { return Item<unsigned short>(a, b); }

// As the flow tables make theirs.
ERangeListValue<unsigned short> TableList()
{
    ERangeListValue<unsigned short> list("");
    list.minValue = 0;
    list.maxValue = 255;
    list.clampEnabled = true;
    return list;
}

ERangeListValue<unsigned short> Read(const std::string& text)
{
    return FromArchiveText<ERangeListValue<unsigned short>>(text);
}

}  // namespace

TEST(OpenFlowRangeList, TextsGiveNormalisedListsOrNothing)
{
    struct Case {
        const char* text;
        bool clamped;
        bool parses;
        Items items;
    };
    const Case cases[] = {
        {"7,1-3,2", false, true, {Span(1, 3), One(7)}},
        {",,,", false, true, {}},
        {"", false, false, {}},
        {"5-", false, true, {One(5)}},
        {"-5", false, true, {One(5)}},
        {"3-3", false, false, {}},
        {"5-2", false, false, {}},
        {"1-2-3", false, false, {}},
        {"x", false, false, {}},
        {"1,x", false, false, {}},
        {"70000", false, false, {}},
        {" 12abc", false, true, {One(12)}},
        {"1,2,4,5,6,9", false, true, {Span(1, 2), Span(4, 6), One(9)}},
        {"300", true, true, {One(255)}},
        {"250-300", true, true, {Span(250, 255)}},
        {"300-400", true, true, {One(255)}},
        {"65534-65535", false, true, {Span(65534, 65535)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ERangeListValue<unsigned short> list = c.clamped ? TableList() : ERangeListValue<unsigned short>();
        std::set<unsigned short> values;
        EXPECT_EQ(list.ParseValues(c.text, values), c.parses);
        if (!c.parses) {
            EXPECT_TRUE(values.empty());
        }
        list.SetValues(values);
        EXPECT_EQ(list.items, c.items);
        if (!c.clamped) {
            EXPECT_EQ(ERangeListValue<unsigned short>(c.text).items, c.items);
        }
    }
}

TEST(OpenFlowRangeList, TheArchiveHoldsTheLimitsAndTheItems)
{
    ERangeListValue<unsigned short> list = TableList();
    list.SetValues({1, 3, 4, 5});
    EXPECT_EQ(ArchiveText(list), "2 1 0 255 2 1 1 1 1 2 3 5 ");
    EXPECT_EQ(Read(ArchiveText(list)), list);
    // Stored lists are taken as they stand: neither sorted nor merged.
    const ERangeListValue<unsigned short> kept = Read("2 0 0 0 2 1 1 9 1 1 3 ");
    EXPECT_EQ(kept.items, (Items{One(9), One(3)}));
}

TEST(OpenFlowRangeList, Version1ArchivesGiveSingleValuesOrOneRange)
{
    struct Case {
        const char* archive;
        Items items;
    };
    const Case cases[] = {
        {"1 0 3 1 2 3 ", {One(1), One(2), One(3)}},
        {"1 1 2 10 20 ", {Span(10, 20)}},
        {"1 1 1 10 ", {}},
        {"1 2 2 10 20 ", {}},
        {"1 0 1 65537 ", {One(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // Whatever the list held before reading is gone, limits included.
        ERangeListValue<unsigned short> list = TableList();
        list.SetValues({4});
        EmProto_EArchive ar = TestReader(c.archive);
        ar >> list;
        EXPECT_EQ(list.items, c.items);
        EXPECT_FALSE(list.clampEnabled);
        EXPECT_EQ(list.maxValue, 0);
    }
}

TEST(OpenFlowRangeList, UnreadableArchivesNameTheirReader)
{
    struct Case {
        const char* archive;
        const char* function;
    };
    const Case cases[] = {
        {"3 ", "OpenFlow::ERangeListValue::SerializeIn"},
        {"2 1 0 255 1 2 1 7 ", "OpenFlow::Item::SerializeIn"},
        {"2 1 0 255 9999 ", "template<ItemType> SerializeIn(..,vector)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(SerializeErrorOf([&] { Read(c.archive); }), c.function);
    }
    EmProto_EArchive loading = TestReader("");
    EXPECT_EQ(SerializeErrorOf([&] { loading << Items{One(1)}; }), "template<ItemType> SerializeOut(..,vector)");
    EXPECT_EQ(SerializeErrorOf([&] { loading << std::bitset<37>(); }), "template<ItemType> SerializeOut(..,bitset)");
}

TEST(OpenFlowBitSet, StoredFlagsSetTheLowBitsAndSurplusFlagsAreReadAndDropped)
{
    std::bitset<37> all;
    all.set();
    EXPECT_EQ(ArchiveText(std::bitset<3>(5)), "3 1 0 1 ");

    std::string forty = "40 ";
    for (int i = 0; i < 40; ++i) forty += "1 ";
    EmProto_EArchive ar = TestReader(forty + "7 ");
    std::bitset<37> bits;
    ar >> bits;
    EXPECT_EQ(bits, all);
    unsigned next = 0;
    ar >> next;
    EXPECT_EQ(next, 7u);

    // Fewer flags than bits leave the rest clear; any non-zero flag sets.
    std::bitset<41> wide;
    wide.set();
    EmProto_EArchive shortAr = TestReader("2 0 5 ");
    shortAr >> wide;
    EXPECT_EQ(wide, std::bitset<41>(2));
}

TEST(OpenFlowText, SplitNumbersAndMasks)
{
    std::list<std::string> pieces{"stale"};
    EXPECT_EQ(OpenFlow::SplitText(",a,,bc,", ',', pieces), 2);
    EXPECT_EQ(pieces, (std::list<std::string>{"a", "bc"}));
    EXPECT_EQ(OpenFlow::SplitText("", ',', pieces), 0);
    EXPECT_TRUE(pieces.empty());

    struct Number {
        const char* text;
        bool ok;
        unsigned short value;
    };
    for (const Number& n : {Number{"  42x", true, 42}, Number{"65535", true, 65535}, Number{"65536", false, 0},
                            Number{"", false, 0}, Number{"abc", false, 0}, Number{"+7", true, 7}}) {
        SCOPED_TRACE(n.text);
        unsigned short v = 0;
        EXPECT_EQ(OpenFlow::StringToUShort(n.text, v), n.ok);
        if (n.ok) {
            EXPECT_EQ(v, n.value);
        }
    }

    std::string text = "stale";
    OpenFlow::MaskToText(0, text);
    EXPECT_EQ(text, "");
    OpenFlow::MaskToText(0xA, text);
    EXPECT_EQ(text, "1\n3\n");
    OpenFlow::MaskToText(1ull << 63, text);
    EXPECT_EQ(text, "63\n");
}

namespace openflowutilgolden {

template <typename T>
std::string Read(const std::string& archive, T into)
{
    EmProto_EArchive ar = TestReader(archive);
    ar >> into;
    return ArchiveText(into) + " left " + std::to_string(ar.Remaining());
}

template <typename T>
std::string Refused(unsigned word)
{
    return SerializeErrorOf([&] { FromArchiveText<T>(std::to_string(word) + " 0 0 0 0 0 "); });
}

}  // namespace openflowutilgolden

// The archives of the range items and lists as captured: written, read
// into a new object and into a filled one, every version the list reads,
// the version words both refuse.
TEST(OpenFlowRangeListGolden, ArchivesAsCaptured)
{
    using namespace openflowutilgolden;
    using List = ERangeListValue<unsigned short>;
    std::string out;
    const Item<unsigned short> full(3, 9);
    out += "item new " + ArchiveText(Item<unsigned short>()) + "\n";
    out += "item one " + ArchiveText(Item<unsigned short>(5)) + "\n";
    out += "item range " + ArchiveText(full) + "\n";
    out += "item read " + Read(ArchiveText(Item<unsigned short>(5)), full) + "\n";
    out += "item read empty " + Read(ArchiveText(Item<unsigned short>()), full) + "\n";
    for (unsigned word : {0u, 2u}) out += "item refuses " + std::to_string(word) + " " + Refused<Item<unsigned short>>(word) + "\n";

    List filled = TableList();
    std::set<unsigned short> values;
    ASSERT_TRUE(filled.ParseValues("1-3,7,300", values));
    filled.SetValues(values);
    out += "list new " + ArchiveText(List()) + "\n";
    out += "list filled " + ArchiveText(filled) + "\n";
    out += "list read " + Read(ArchiveText(filled), List()) + "\n";
    out += "list read new " + Read(ArchiveText(List()), filled) + "\n";
    const std::vector<std::pair<std::string, std::string>> old = {
        {"values", "1 0 2 4 5 "}, {"range", "1 1 2 2 8 "}, {"short range", "1 1 1 2 "}, {"other flag", "1 2 2 2 8 "}};
    for (const auto& [name, archive] : old) out += "list version 1 " + name + " " + Read(archive, filled) + "\n";
    for (unsigned word : {0u, 3u}) out += "list refuses " + std::to_string(word) + " " + Refused<List>(word) + "\n";
    openflowconfigtest::ExpectGolden("RangeLists.txt", out);
}
