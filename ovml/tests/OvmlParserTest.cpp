/*
 * Checks the parser from the outside and the builder on its own. A table of small documents fixes
 * the status, the stopping offset and the resulting tree of a single call; separate tests cover
 * what a parser keeps from one call to the next, such as held input and a past rejection. The
 * builder then gets malformed input directly, without the scanner in front of it. The last group
 * feeds one corpus whole and in pieces and demands equal outcomes, with a few outcomes pinned to
 * literal values.
 */
#include "OvmlTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

using namespace ovmltest;

namespace {

// One row of the table. The document is a std::string rather than a C string because some rows
// contain a zero byte, which must not end the input.
struct ParseCase {
    const char* name;
    std::string doc;
    int status;
    long stop;         // offset of the input pointer after the call; -1: end of input
    std::string dump;  // the element, for statuses 0 and 1
};

// GoogleTest uses this to print a parameter, so a failure shows the row's name instead of the raw
// bytes.
std::ostream& operator<<(std::ostream& os, const ParseCase& c)
{
    return os << c.name;
}

class OvmlParseOnce : public ::testing::TestWithParam<ParseCase> {};

// For the two statuses that deliver an element the tree is compared as text; for the others the
// test demands that no element comes back at all.
TEST_P(OvmlParseOnce, StatusStopAndTree)
{
    const ParseCase& c = GetParam();
    Element e;
    long stop = 0;
    EXPECT_EQ(ParseOnce(c.doc, &e, &stop), c.status);
    EXPECT_EQ(stop, c.stop < 0 ? (long)c.doc.size() : c.stop);
    if (c.status == OVML_PARSE_DONE || c.status == OVML_PARSE_MORE) {
        // Fatal on purpose, since the dump on the next line needs a tree.
        ASSERT_TRUE(e);
        EXPECT_EQ(Dump(e.get()), c.dump);
    } else {
        EXPECT_FALSE(e);
    }
}

// Kept as a constant because the expected stop is computed from it. The '>' of the inner
// declaration at offset 28 already ends the outer one, so the ']' at offset 29 is text at top
// level and is refused there.
const std::string kDoctype = "<!DOCTYPE r [<!ELEMENT r ANY>]><r/>";

// Error rows stop at the refused byte itself, not behind it. In DecimalBeyondUnicode the digits
// start at offset 5, and the seventh, at 11, takes the value past the limit. In HugeValueReference
// they start at 8; six nines still fit, and the seventh, at 14, does not. A successful row with
// more input stops right behind the element: 16 in FirstOfTwoElements, after two blanks, nine
// bytes of start tag, one of text and four of end tag.
INSTANTIATE_TEST_SUITE_P(
    Table, OvmlParseOnce,
    ::testing::Values(
        ParseCase{"FirstOfTwoElements", "  <a x='1'>t</a>  <b/>", OVML_PARSE_MORE, 16,
                  "<a x=\"1\">[|t|]</a>"},
        ParseCase{"TwoAdjacentElements", "<a/><b/>", OVML_PARSE_MORE, 4, "<a></a>"},
        ParseCase{"TopLevelCommentAlone", "<!-- c -->", OVML_PARSE_NOTHING, -1, ""},
        ParseCase{"CommentCutOff", "<!-- c", OVML_PARSE_PARTIAL, -1, ""},
        ParseCase{"WhitespaceOnly", " \r\n\t ", OVML_PARSE_NOTHING, -1, ""},
        ParseCase{"TextBeforeElement", "  x<a/>", OVML_PARSE_ERROR, 2, ""},
        ParseCase{"ReferenceBeforeElement", "&amp;<a/>", OVML_PARSE_ERROR, 0, ""},
        ParseCase{"EndTagAtTopLevel", "</a>", OVML_PARSE_ERROR, 1, ""},
        ParseCase{"EndTagNameNotMatched", "<a>t</b>", OVML_PARSE_DONE, -1, "<a>[|t|]</a>"},
        ParseCase{"References", "<a>&#65;&#x263A;&foo;</a>", OVML_PARSE_DONE, -1,
                  "<a>[|A\xE2\x98\xBA|]</a>"},
        ParseCase{"NamedReferences", "<a v=\"&lt;&amp;&gt;&quot;&apos;\">&lt;&amp;&gt;</a>",
                  OVML_PARSE_DONE, -1, "<a v=\"<&>\"'\">[|<&>|]</a>"},
        ParseCase{"UpperHexAndEmptyReference", "<a>&#X41;&#;b</a>", OVML_PARSE_DONE, -1,
                  "<a>[|Ab|]</a>"},
        ParseCase{"LastCodePoint", "<a>&#x10FFFF;</a>", OVML_PARSE_DONE, -1,
                  "<a>[|\xF4\x8F\xBF\xBF|]</a>"},
        ParseCase{"DecimalBeyondUnicode", "<a>&#1114112;</a>", OVML_PARSE_ERROR, 11, ""},
        ParseCase{"HexBeyondUnicode", "<a>&#x110000;</a>", OVML_PARSE_ERROR, 11, ""},
        ParseCase{"HugeValueReference", "<a v='&#99999999999;'/>", OVML_PARSE_ERROR, 14, ""},
        ParseCase{"BadReferenceDigit", "<a>&#1a;</a>", OVML_PARSE_ERROR, 6, ""},
        ParseCase{"ReferenceWithoutName", "<a>& </a>", OVML_PARSE_ERROR, 4, ""},
        ParseCase{"AttributeWhitespace", "<a x=' x   y '/>", OVML_PARSE_DONE, -1,
                  "<a x=\"x y\"></a>"},
        ParseCase{"AttributeWhitespaceBeforeReference", "<a x=\" a \t&amp; b\"/>",
                  OVML_PARSE_DONE, -1, "<a x=\"a & b\"></a>"},
        ParseCase{"AttributesKeepOrder", "<a z = \"1\" y='2' x=\"it's\"/>", OVML_PARSE_DONE,
                  -1, "<a z=\"1\" y=\"2\" x=\"it's\"></a>"},
        ParseCase{"LineEnds", "<a>a\r\nb\nc</a>", OVML_PARSE_DONE, -1, "<a>[|a\nb c|]</a>"},
        ParseCase{"BlankSeparatedChildren", "<r> <a/> <b/> </r>", OVML_PARSE_DONE, -1,
                  "<r>[ ||]<a></a>[ ||]<b></b>[ ||]</r>"},
        ParseCase{"ChildRightAfterStartTag", "<r><a/></r>", OVML_PARSE_DONE, -1,
                  "<r><a></a></r>"},
        ParseCase{"TextWhitespaceParts", "<r>\t x y \n</r>", OVML_PARSE_DONE, -1,
                  "<r>[\t |x y|  ]</r>"},
        ParseCase{"ByteFFEndsInput", "<a/>\xFF<b/>", OVML_PARSE_DONE, 4, "<a></a>"},
        ParseCase{"ByteFFInsideElement", "<a>x\xFF</a>", OVML_PARSE_PARTIAL, 4, ""},
        ParseCase{"DoctypeWithInternalSubset", kDoctype, OVML_PARSE_ERROR,
                  (long)kDoctype.find(']'), ""},
        ParseCase{"DoctypeThenElement", "<!DOCTYPE r><r/>", OVML_PARSE_DONE, -1, "<r></r>"},
        ParseCase{"EmptyDeclaration", "<a><!></a>", OVML_PARSE_ERROR, 5, ""},
        ParseCase{"CdataContributesNoText", "<a><![CDATA[data <b> ]]]></a>", OVML_PARSE_DONE,
                  -1, "<a></a>"},
        ParseCase{"TextAroundMarkup", "<a>x<!--c-->y<?pi?> <b/></a>", OVML_PARSE_DONE, -1,
                  "<a>[|x|][|y|]<b></b></a>"},
        ParseCase{"WhitespaceAroundComment", "<a> <!-- c --> <b/></a>", OVML_PARSE_DONE, -1,
                  "<a>[ ||]<b></b></a>"},
        ParseCase{"DeclarationAndPiBeforeElement",
                  "<?xml version='1.0'?>\n<!-- c -->\n<r/>", OVML_PARSE_DONE, -1, "<r></r>"},
        ParseCase{"HighBytesInNames", "<\xC3\xA9 \xC3\xA9='1'></\xC3\xA9>", OVML_PARSE_DONE,
                  -1, "<\xC3\xA9 \xC3\xA9=\"1\"></\xC3\xA9>"},
        ParseCase{"UnbalancedStaysOpen", "<a><b></a>", OVML_PARSE_PARTIAL, -1, ""},
        ParseCase{"ZeroByteInBoundedText", std::string("<a>x\0y</a>", 10), OVML_PARSE_DONE, -1,
                  "<a>[|x|]</a>"},
        ParseCase{"DecodedZeroEndsRun", "<a>&#0;x</a>", OVML_PARSE_DONE, -1, "<a>[||]</a>"},
        ParseCase{"AttributeWithoutValue", "<a x></a>", OVML_PARSE_ERROR, 4, ""},
        ParseCase{"UnquotedValue", "<a x=1/>", OVML_PARSE_ERROR, 5, ""},
        ParseCase{"NameStartsWithDigit", "<1a/>", OVML_PARSE_ERROR, 1, ""},
        ParseCase{"CommentNeedsTwoDashes", "<!-x-->", OVML_PARSE_ERROR, 3, ""},
        ParseCase{"DoubleDashInsideComment", "<!-- a -- b -->", OVML_PARSE_ERROR, 9, ""}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

// The first call must leave the position right behind the first element, so that the caller can go
// on from there with the same parser. The length passed next is what remains, 22 - 16 = 6 bytes.
TEST(OvmlParser, SecondCallTakesTheRemainingBytes)
{
    const std::string doc = "  <a x='1'>t</a>  <b/>";
    Parser p(ovml_new_parser());
    const char* pos = doc.data();
    ovml_content* e = nullptr;
    ASSERT_EQ(ovml_parse_element_bounded(p.get(), &pos, (long)doc.size(), &e), OVML_PARSE_MORE);
    EXPECT_EQ(pos, doc.data() + 16);
    EXPECT_EQ(*pos, ' ');
    Element a(e);
    // Cleared so that the second result cannot be mistaken for the first pointer, which now
    // belongs to a.
    e = nullptr;
    const long rest = (long)(doc.data() + doc.size() - pos);
    ASSERT_EQ(ovml_parse_element_bounded(p.get(), &pos, rest, &e), OVML_PARSE_DONE);
    Element b(e);
    EXPECT_EQ(Dump(b.get()), "<b></b>");
    EXPECT_EQ(pos, doc.data() + doc.size());
}

// The two pieces lie in separate strings, so the parser has to carry the text hel over from the
// first call; the second call's position has no relation to the first buffer.
TEST(OvmlParser, TextSplitAcrossCallsIsJoined)
{
    Parser p(ovml_new_parser());
    const std::string first = "<a>hel";
    const std::string second = "lo</a>";
    const char* pos = first.data();
    ovml_content* e = nullptr;
    EXPECT_EQ(ovml_parse_element_bounded(p.get(), &pos, (long)first.size(), &e),
              OVML_PARSE_PARTIAL);
    EXPECT_EQ(e, nullptr);
    pos = second.data();
    ASSERT_EQ(ovml_parse_element_bounded(p.get(), &pos, (long)second.size(), &e), OVML_PARSE_DONE);
    Element a(e);
    EXPECT_EQ(Dump(a.get()), "<a>[|hello|]</a>");
}

// Covers the entry point that takes no length and stops at the zero byte. The same parser serves
// all four calls, which shows that a finished element leaves it ready for the next one, and that a
// partial one can be completed from another string.
TEST(OvmlParser, NulTerminatedInput)
{
    Parser p(ovml_new_parser());
    const char* doc = "<a>x</a> <b/>";
    const char* pos = doc;
    ovml_content* e = nullptr;
    ASSERT_EQ(ovml_parse_element(p.get(), &pos, &e), OVML_PARSE_MORE);
    Element a(e);
    ASSERT_EQ(ovml_parse_element(p.get(), &pos, &e), OVML_PARSE_DONE);
    Element b(e);
    EXPECT_EQ(Dump(b.get()), "<b></b>");
    EXPECT_EQ(*pos, '\0');

    const char* partial = "<a>par";
    pos = partial;
    EXPECT_EQ(ovml_parse_element(p.get(), &pos, &e), OVML_PARSE_PARTIAL);
    const char* rest = "tial</a>";
    pos = rest;
    ASSERT_EQ(ovml_parse_element(p.get(), &pos, &e), OVML_PARSE_DONE);
    Element c(e);
    EXPECT_EQ(Dump(c.get()), "<a>[|partial|]</a>");
}

// After a rejection, good input is refused as well, and the position does not move: the second
// call consumes nothing.
TEST(OvmlParser, ARejectingParserStaysRejectedWithoutEndingTheProcess)
{
    Parser p(ovml_new_parser());
    const std::string bad = "x";
    const char* pos = bad.data();
    ovml_content* e = nullptr;
    ASSERT_EQ(ovml_parse_element_bounded(p.get(), &pos, 1, &e), OVML_PARSE_ERROR);
    const std::string good = "<a/>";
    pos = good.data();
    EXPECT_EQ(ovml_parse_element_bounded(p.get(), &pos, 4, &e), OVML_PARSE_ERROR);
    EXPECT_EQ(pos, good.data());
    EXPECT_EQ(e, nullptr);
}

// The first piece has to be held, because it might belong to an element. Once the comment ends at
// top level nothing can need it any more, and the list of held pieces must be empty again.
TEST(OvmlParser, HeldInputIsDroppedWhenMarkupCompletesNothing)
{
    Parser p(ovml_new_parser());
    const std::string parts[] = {"<!-- a", " b -->", " <x/>"};
    ovml_content* e = nullptr;
    const char* pos = parts[0].data();
    EXPECT_EQ(ovml_parse_element_bounded(p.get(), &pos, 6, &e), OVML_PARSE_PARTIAL);
    pos = parts[1].data();
    EXPECT_EQ(ovml_parse_element_bounded(p.get(), &pos, 6, &e), OVML_PARSE_NOTHING);
    EXPECT_EQ(p->feed.first, nullptr);
    pos = parts[2].data();
    ASSERT_EQ(ovml_parse_element_bounded(p.get(), &pos, 5, &e), OVML_PARSE_DONE);
    Element x(e);
    EXPECT_EQ(Dump(x.get()), "<x></x>");
}

// Opens and closes the same element depth times, so Nested(2) has two start tags followed by two
// end tags.
std::string Nested(int depth)
{
    std::string doc;
    for (int i = 0; i < depth; ++i) {
        doc += "<d>";
    }
    for (int i = 0; i < depth; ++i) {
        doc += "</d>";
    }
    return doc;
}

// Tests both sides of the limit: exactly OVML_MAX_DEPTH levels pass, and one more fails.
TEST(OvmlParser, NestingDepthIsBounded)
{
    Element deep;
    EXPECT_EQ(ParseOnce(Nested(OVML_MAX_DEPTH), &deep), OVML_PARSE_DONE);
    Element tooDeep;
    long stop = 0;
    EXPECT_EQ(ParseOnce(Nested(OVML_MAX_DEPTH + 1), &tooDeep, &stop), OVML_PARSE_ERROR);
    // Each start tag is 3 bytes long, so the refused one begins at 3 * OVML_MAX_DEPTH, and its
    // name is one byte further.
    EXPECT_EQ(stop, 3L * OVML_MAX_DEPTH + 1);  // the name of the tag too many
}

// Shows how a larger record can embed a parser and get its own cleanup hook. The parser is the
// first member, so a pointer to it is also a pointer to the record, and the hook can cast back.
TEST(OvmlParser, CustomReleaseHookRunsOnFree)
{
    struct Record {
        ovml_parser parser;
        int released;
    };
    // Comes from malloc because ovml_free_parser releases it. No constructor runs, so the counter
    // has to be set by hand.
    auto* r = static_cast<Record*>(std::malloc(sizeof(Record)));
    r->released = 0;
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    ovml_initialize_parser(&r->parser, [](ovml_parser* p) {
        reinterpret_cast<Record*>(p)->released += 1;
    }, OVML_SCAN_CONTENT, ovml_build_element);
    const std::string doc = "<a>";
    const char* pos = doc.data();
    ovml_content* e = nullptr;
    // Leaves an element unfinished, so the parser is freed in the middle of its work.
    EXPECT_EQ(ovml_parse_element_bounded(&r->parser, &pos, 3, &e), OVML_PARSE_PARTIAL);
    // The hook runs just before the record is freed; look at it from there.
    static int seen;
    // A static keeps its value between runs, so it is reset for the case that the test is repeated
    // in one process.
    seen = 0;
    // The record is gone after the call, so the hook saves what it sees in a static, which a
    // lambda can use without capturing it. The result 1 means that this hook ran and that the
    // counter was still 0, so the first hook had not run earlier.
    r->parser.release = [](ovml_parser* p) { seen = reinterpret_cast<Record*>(p)->released + 1; };
    ovml_free_parser(&r->parser);
    EXPECT_EQ(seen, 1);
}

// --- the builder on its own: input the scanner never passes ---------------

class OvmlBuilderRobustness : public ::testing::TestWithParam<std::string> {};

// Sets up the input fields by hand and calls the builder directly. The scanner would refuse or
// hold back such input, so the builder's own bounds checks are what is tested here.
TEST_P(OvmlBuilderRobustness, FailsWithoutReadingPastTheInput)
{
    // An exact-size heap copy, so that the address sanitizer sees any read
    // beyond it.
    const std::string& doc = GetParam();
    char* copy = static_cast<char*>(std::malloc(doc.size() + 1));
    std::memcpy(copy, doc.data(), doc.size());
    Parser p(ovml_new_parser());
    p->feed.input = copy;
    p->feed.pos = copy;
    p->feed.end = copy + doc.size();
    // The work area is one byte larger than the input, and the test provides it because no parse
    // call does so here.
    p->feed.work_size = doc.size() + 1;
    p->feed.work_area = static_cast<char*>(std::malloc(p->feed.work_size));
    Element e(ovml_build_element(p.get()));
    EXPECT_TRUE(p->build_failed) << Dump(e.get());
    std::free(p->feed.work_area);
    // Cleared so that the parser is not left with a dangling pointer when p is destroyed at the
    // end of the test.
    p->feed.work_area = nullptr;
    std::free(copy);
}

// Mostly documents cut off at successive points of the grammar: in the tag, the value, a
// reference, a comment, a CDATA section, a processing instruction and an end tag. The rest are
// complete but malformed, such as a bad digit or a code point out of range.
INSTANTIATE_TEST_SUITE_P(Table, OvmlBuilderRobustness,
                         ::testing::Values("", "text", "<", "<a", "<a x", "<a x=", "<a x='1",
                                           "<a x=1>", "<a>", "<a>text", "<a>&", "<a>&#",
                                           "<a>&#x", "<a>&#xZZ;</a>", "<a>&#12", "<a>&amp",
                                           "<a>&#99999999;</a>", "<a>&-x;</a>", "</a>",
                                           "<a><!--", "<a><!-- x -", "<a><![CDATA[x]]",
                                           "<a><?pi", "<a><!DOCTYPE", "<a><b>", "<a/",
                                           "<a></a", "<a x='&#x110000;'/>"));

// --- split feeding --------------------------------------------------------

const char* const kCorpus[] = {
    "<?xml version=\"1.0\"?>\n<!-- head -->\n<root a=\"1\" b='two  words'>\n"
    "  <child x=\"&lt;&amp;\">text &amp; more</child>\n  <empty/>\n"
    "  <![CDATA[ raw <stuff> ]]>\n  <nested><deeper><deepest k='v'/></deeper></nested>\r\n"
    " tail &#233; &#x263A;\n</root>\n<second/>  <!-- trailing -->",
    "<multiValue format=\"decimal\" length=\"3\"><counter start=\"1\" step=\"1\" "
    "count=\"3\"/></multiValue>",
    "<a><b x='1' y></b></a>",
    "<a>&#xZ;</a>",
    "<a>ok</a> stray",
    "<a>\xFFtail</a>",
    "<a/>\xFF<b/>",
    "<r>\xC3\xA9\xE2\x98\xBA<x \xC3\xA9='&#x1F600;'/>\t</r><q>&#1114112;</q>",
    "<!DOCTYPE r><?pi x?><r><!-- <no> --><![CDATA[<]]]]>x</r><s/><t>a</t>",
};

// Tries each two-piece split of each document, so that a cut also falls inside references,
// multi-byte characters and closing sequences. The corpus includes documents that fail, because
// the error must come out the same as well.
TEST(OvmlParserSplit, EveryCutPointGivesTheSameResult)
{
    for (const char* raw : kCorpus) {
        const std::string doc(raw);
        const Outcome whole = FeedWhole(doc);
        // Runs from 1 to size - 1, so neither piece is empty.
        for (size_t cut = 1; cut < doc.size(); ++cut) {
            EXPECT_EQ(Feed(doc, {cut}), whole) << doc << " cut at " << cut;
        }
    }
}

TEST(OvmlParserSplit, RandomChunkingsGiveTheSameResult)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may yield other numbers with another one.
    std::mt19937 rng(20240611);
    for (const char* raw : kCorpus) {
        const std::string doc(raw);
        const Outcome whole = FeedWhole(doc);
        for (int round = 0; round < 200; ++round) {
            std::vector<size_t> cuts;
            const int n = std::uniform_int_distribution<int>(1, 12)(rng);
            for (int i = 0; i < n; ++i) {
                // The range needs documents of at least two bytes. The same offset may be drawn
                // twice, and duplicates are kept.
                cuts.push_back(std::uniform_int_distribution<size_t>(1, doc.size() - 1)(rng));
            }
            // The cuts are drawn in no order, while Feed is given them in ascending order.
            std::sort(cuts.begin(), cuts.end());
            EXPECT_EQ(Feed(doc, cuts), whole) << doc << " round " << round;
        }
        // One byte at a time.
        std::vector<size_t> every;
        for (size_t i = 1; i < doc.size(); ++i) {
            every.push_back(i);
        }
        EXPECT_EQ(Feed(doc, every), whole) << doc;
    }
}

// The split tests compare the parser with itself, so an error common to all splits would pass
// them. These literal results close that gap.
TEST(OvmlParserSplit, CorpusOutcomes)
{
    EXPECT_EQ(FeedWhole(kCorpus[1]).elements,
              std::vector<std::string>{"<multiValue format=\"decimal\" length=\"3\"><counter "
                                       "start=\"1\" step=\"1\" count=\"3\"></counter></multiValue>"});
    const Outcome first = FeedWhole(kCorpus[0]);
    ASSERT_EQ(first.elements.size(), 2u);
    EXPECT_EQ(first.elements[1], "<second></second>");
    // The comment after the second element completes nothing, so the final status is nothing
    // rather than done.
    EXPECT_EQ(first.status, OVML_PARSE_NOTHING);
    // The first element takes offsets 0 to 8 and the blank 9, so the stray text is refused at 10.
    EXPECT_EQ(FeedWhole(kCorpus[4]).errorOffset, 10);
    // The comment and the CDATA section in the first element add no text, which leaves x alone.
    // The expected list is in parentheses because the macro would otherwise split it at its
    // commas.
    const Outcome last = FeedWhole(kCorpus[8]);
    EXPECT_EQ(last.elements,
              (std::vector<std::string>{"<r>[|x|]</r>", "<s></s>", "<t>[|a|]</t>"}));
}

}  // namespace
