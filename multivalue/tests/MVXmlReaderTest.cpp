/*
 * Checks reading multivalue XML into sequences, from the element reader up to whole documents.
 * Most tests pass a piece of XML to Read and compare the result with a sequence built directly, or
 * write a sequence with ToXmlString and read it back. Trouble shows in two ways that callers must
 * tell apart: some input yields an uninitialised sequence, other input throws. The attribute rules
 * also differ between elements, for instance in how a true flag is spelled, and several tests
 * exist to hold those differences in place.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVMinMaxFilter.h"
#include "MVNest.h"
#include "MVRandom.h"
#include "MVRandomNoDups.h"
#include "MVStrFormat.h"
#include "MVSubset.h"
#include "MVXmlReader.h"
#include "MVXmlWriter.h"
#include "ovml.h"

typedef MVValueConstants C;
using MVUtils::GetMultivalueFromBlob_ovml;

namespace {

MVValueSequence Read(const std::string& xml)
{
    return GetMultivalueFromBlob_ovml(xml.c_str(), static_cast<unsigned int>(xml.size()));
}

// Puts one generator inside a multiValue element, decimal and 32 bits long unless told otherwise.
// Tests that need a damaged or incomplete outer element write it out themselves.
std::string Wrap(const std::string& generator, const char* format = "decimal", int length = 32)
{
    return std::string("<multiValue format=\"") + format + "\" length=\"" + std::to_string(length) + "\">" +
           generator + "</multiValue>";
}

// Returns the message of the exception that reading throws. If nothing is thrown, the placeholder
// makes the comparison fail with a readable difference.
std::string ErrorOf(const std::string& xml)
{
    try {
        Read(xml);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<nothing>";
}

// Collects the values through the native enumerator. After Reset it stands before the first value,
// so MoveNext has to come before each Current.
std::vector<unsigned long long> Natives(const MVValueSequence& s)
{
    std::vector<unsigned long long> out;
    MVValueSequenceNativeEnumerator<unsigned long long> e;
    e.Reset(s, 0, s.GetCount());
    while (e.MoveNext()) out.push_back(e.Current());
    return out;
}

// A parsed tree, freed with the test.
struct Tree {
    // Parses one element. The root starts as null, so the destructor can tell whether there is an
    // element to free. The object owns two raw pointers and must not be copied, or both copies
    // would free them.
    explicit Tree(const char* text)
    {
        parser = ovml_new_parser();
        const char* p = text;
        ovml_parse_element(parser, &p, &root);
    }
    ~Tree()
    {
        // The element is freed before the parser that produced it.
        if (root) ovml_free_element(root);
        ovml_free_parser(parser);
    }
    ovml_parser* parser = nullptr;
    ovml_content* root = nullptr;
};

TEST(XmlReader, WalksChildElementsSkippingText)
{
    Tree t("<a x=\"1\" y=\"two\">text<b/> <c><d/></c>tail<e/></a>");
    ASSERT_NE(t.root, nullptr);
    MVXmlAdapters::ovmlMVXmlReader r(t.root);
    EXPECT_STREQ(r.GetTagName(), "a");
    EXPECT_STREQ(r.GetAttribute("y"), "two");
    EXPECT_EQ(r.GetAttribute("z"), nullptr);
    EXPECT_STREQ(r.GetText(), "text");
    const char** names;
    const char** values;
    int count;
    // The reader hands out the name and value arrays, and the same pointers and count go back to
    // it through DoneWithAttributes once they have been read.
    r.GetAttributes(names, values, count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0], "x");
    EXPECT_STREQ(values[1], "two");
    r.DoneWithAttributes(names, values, count);

    // A nonzero result means there are children, but the first one becomes current only with the
    // first ChildrenNext.
    EXPECT_NE(r.ChildrenStart(), 0);
    std::vector<std::string> seen;
    // ChildrenNext moves the reader itself, so inside the loop the tag name is that of the child.
    // The text between elements is passed over.
    while (r.ChildrenNext()) {
        seen.push_back(r.GetTagName());
        if (seen.back() == "c") {
            EXPECT_NE(r.ChildrenStart(), 0);
            ASSERT_TRUE(r.ChildrenNext());
            EXPECT_STREQ(r.GetTagName(), "d");
            // Each inner walk has to be closed before the outer one goes on. ChildrenEnd makes c
            // current again, and the next ChildrenNext then continues with e.
            r.ChildrenEnd();
            EXPECT_STREQ(r.GetTagName(), "c");
        }
    }
    r.ChildrenEnd();
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "c", "e"}));
    EXPECT_STREQ(r.GetTagName(), "a");
}

TEST(XmlReader, ElementWithoutChildren)
{
    Tree t("<a>only text</a>");
    MVXmlAdapters::ovmlMVXmlReader r(t.root);
    // Zero reports that there are no children. Calling ChildrenNext and ChildrenEnd is still
    // allowed and leaves the reader on the same element.
    EXPECT_EQ(r.ChildrenStart(), 0);
    EXPECT_FALSE(r.ChildrenNext());
    r.ChildrenEnd();
    EXPECT_STREQ(r.GetTagName(), "a");
    // A walk left early leaves the parent current too.
    Tree u("<a><b/><c/></a>");
    MVXmlAdapters::ovmlMVXmlReader s(u.root);
    s.ChildrenStart();
    ASSERT_TRUE(s.ChildrenNext());
    s.ChildrenEnd();
    EXPECT_STREQ(s.GetTagName(), "a");
}

// None of these inputs throws. Empty or null text, broken markup, a wrong outer element and an
// unknown or absent generator all give an uninitialised sequence, so callers have to check IsInit.
TEST(XmlReader, BlobsWithoutAMultivalue)
{
    EXPECT_FALSE(Read("").IsInit());
    EXPECT_FALSE(GetMultivalueFromBlob_ovml(static_cast<const char*>(nullptr)).IsInit());
    EXPECT_FALSE(Read("<multiValue format=\"decimal\" length=\"32\"><counter id=\"\"></multiValue>").IsInit());
    EXPECT_FALSE(Read("<multiValue format=\"decimal\" length=\"32\" />").IsInit());
    EXPECT_FALSE(Read("<multiValue format=\"decimal\" length=\"32\"><counter").IsInit());
    EXPECT_FALSE(Read("<other format=\"decimal\" length=\"32\"><counter id=\"\"/></other>").IsInit());
    EXPECT_FALSE(Read(Wrap("<unknownGenerator/>")).IsInit());
    EXPECT_FALSE(Read("<!-- nothing -->  ").IsInit());
}

TEST(XmlReader, TheLastCompleteElementCounts)
{
    const std::string first = Wrap("<counter id=\"a\"><value name=\"startValue\">1</value></counter>");
    const std::string second = Wrap("<counter id=\"b\"><value name=\"startValue\">2</value></counter>");
    // Both elements are complete, and the later one replaces the earlier one; they are not joined.
    MVValueSequence s = Read(first + "\n" + second);
    EXPECT_EQ(s.GetId(0), "b");
    // A byte 0xFF ends the text.
    MVValueSequence cut = Read(first + "\xff" + second);
    EXPECT_EQ(cut.GetId(0), "a");
    // An unfinished element after a complete one leaves the complete one.
    EXPECT_EQ(Read(first + "<multiValue").GetId(0), "a");
}

TEST(XmlReader, CounterGoldenAndDefaults)
{
    MVValueSequence s = Read(
        "<multiValue format=\"decimal\" length=\"32\"><counter id=\"\"><value name=\"startValue\">1</value>"
        "<value name=\"stepValue\">1</value><value name=\"stepCount\">4</value>"
        "<value name=\"increment\">True</value></counter></multiValue>");
    EXPECT_TRUE(s.Equals(MVCounter(C::kDecimal, MVValue(1u), MVValue(1u), 4, "", true, 32)));
    // Children by name in any order, whatever their element name; stepCount
    // 1 and increment on when absent, "true" is not "True".
    MVValueSequence t = Read(Wrap("<counter id=\"x\"><v name=\"stepValue\">3</v><v name=\"other\">9</v>"
                                  "<v name=\"startValue\">10</v><v name=\"increment\">true</v></counter>"));
    EXPECT_TRUE(t.Equals(MVCounter(C::kDecimal, MVValue(10u), MVValue(3u), 1, "x", false, 32)));
    MVValueSequence u = Read(Wrap("<counter id=\"x\"><value name=\"startValue\">10</value></counter>"));
    EXPECT_EQ(u.GetCount(), 1u);
    // An absent stepValue stays uninitialised and is not replaced by 0 or 1. The count above is
    // still 1, because stepCount has a default.
    EXPECT_FALSE(MVCounter(u).GetCounter()->GetStep().IsInit());
}

TEST(XmlReader, BadSequenceRoundTrip)
{
    // An uninitialised sequence is written as an element without a generator. Reading that finds
    // nothing to build, so the round trip ends where it began.
    const std::string xml = MVXml::ToXmlString(MVValueSequence());
    EXPECT_EQ(xml, "<multiValue format=\"unknown\" length=\"-1\" />");
    EXPECT_FALSE(Read(xml).IsInit());
}

TEST(XmlReader, NativeArrays)
{
    // Numbers are written in base 64, highest digit first, without leading zeros and closed by a
    // comma. So 0 is just a comma, 1 is B, 63 is a slash and 64 is BA. 4294967295 takes six
    // digits, the most a 32-bit number can need, and has no comma.
    MVArray a(C::kDecimal, "n", std::vector<unsigned int>{0, 1, 63, 64, 4294967295u}, 32);
    const std::string xml = MVXml::ToXmlString(a);
    EXPECT_EQ(xml,
              "<multiValue format=\"decimal\" length=\"32\"><array id=\"n\" count=\"5\" encoding=\"n32b64wc\">"
              "<chunk>,B,/,BA,D/////</chunk></array></multiValue>");
    MVValueSequence back = Read(xml);
    EXPECT_TRUE(back.Equals(a));
    EXPECT_EQ(Natives(back), (std::vector<unsigned long long>{0, 1, 63, 64, 4294967295u}));

    std::vector<unsigned long long> many;
    // From the second value on, these numbers need more than 32 bits, so the 64-bit path is really
    // used.
    for (unsigned long long i = 0; i < 1025; ++i) many.push_back(i * 0x0123456789ull);
    MVArray big(C::kDecimal, "n", many, 64);
    const std::string bigXml = MVXml::ToXmlString(big);
    EXPECT_NE(bigXml.find("</chunk><chunk>"), std::string::npos);
    // Searching again one character after the first boundary finds no other, so 1025 values take
    // exactly two chunks.
    EXPECT_EQ(bigXml.find("</chunk><chunk>", bigXml.find("</chunk><chunk>") + 1), std::string::npos);
    EXPECT_EQ(Natives(Read(bigXml)), many);

    // All bits set, only one half in use, and zero: enough to show whether the two halves survive
    // the trip separately.
    std::vector<MVUtils::CompositeUInt<unsigned long long>> wide{{~0ull, ~0ull}, {1, 0}, {0, 0}};
    EXPECT_TRUE(Read(MVXml::ToXmlString(MVArray(C::kIpv6, "w", wide, 128))).Equals(MVArray(C::kIpv6, "w", wide, 128)));
}

TEST(XmlReader, BooleanArrays)
{
    // Booleans are packed into 32-bit words with the first one in the lowest bit. True, false,
    // true is binary 101, which is 5, written as F.
    MVArray bits(C::kBool, "b", std::vector<bool>{true, false, true}, 1);
    const std::string xml = MVXml::ToXmlString(bits);
    EXPECT_NE(xml.find("encoding=\"bool32b64wc\"><chunk>F,</chunk>"), std::string::npos) << xml;
    EXPECT_TRUE(Read(xml).Equals(bits));
    std::vector<bool> forty(40, true);
    // Index 33 lies in the second word, at its second bit, so a mistake at the word boundary would
    // show here.
    forty[33] = false;
    MVArray more(C::kBool, "b", forty, 1);
    MVValueSequence back = Read(MVXml::ToXmlString(more));
    // Forty booleans fill two words with room for 64, so it is the written count that cuts the
    // result back to 40.
    ASSERT_EQ(back.GetCount(), 40u);
    EXPECT_EQ(back.GetValue(33).GetAsUint32(), 0u);
    // Without a count every word gives 32 booleans.
    EXPECT_EQ(Read(Wrap("<array id=\"b\" encoding=\"bool32b64wc\"><chunk>F,</chunk></array>", "bool", 1)).GetCount(),
              32u);
}

TEST(XmlReader, EmptyNativeArrayReadsAsGeneral)
{
    MVArray empty(C::kDecimal, "e", std::vector<unsigned int>{}, 32);
    MVValueSequence back = Read(MVXml::ToXmlString(empty));
    // An array without values is still an array. It must come back initialised with count 0, not
    // as an uninitialised sequence.
    ASSERT_TRUE(MVArray(back).IsInit());
    EXPECT_EQ(back.GetCount(), 0u);
    EXPECT_TRUE(back.Equals(empty));
}

TEST(XmlReader, ArrayErrors)
{
    // An unknown encoding or a character outside the alphabet throws, whereas an unknown generator
    // name only gives an uninitialised sequence.
    EXPECT_EQ(ErrorOf(Wrap("<array id=\"a\" encoding=\"base64\"><chunk>B,</chunk></array>")), "Unknown MVArray encoding");
    EXPECT_EQ(ErrorOf(Wrap("<array id=\"a\" encoding=\"n32b64wc\"><chunk>B,*</chunk></array>")),
              "Invalid character in MVArray chunk");
    // The announced count only reserves room, within bounds.
    MVValueSequence s = Read(Wrap("<array id=\"a\" count=\"2147483647\"><value>4</value></array>"));
    EXPECT_EQ(s.GetCount(), 1u);
    EXPECT_EQ(Read(Wrap("<array id=\"a\" count=\"4294967295\" encoding=\"n32b64wc\"><chunk>B</chunk></array>"))
                  .GetCount(),
              1u);
    // A count with trailing characters is refused as a whole; it is not read as 5.
    EXPECT_EQ(ErrorOf(Wrap("<array id=\"a\" count=\"5x\"><value>4</value></array>")),
              "Invalid number in 'count' of element 'array'");
    // Unfinished numbers count; full-width numbers need no comma.
    std::vector<unsigned int> out;
    // Six digits fill a 32-bit number, so B already belongs to the next one, and the end of the
    // text closes that as 1.
    MVXml::DecodeNative32("D/////B", out);
    EXPECT_EQ(out, (std::vector<unsigned int>{4294967295u, 1}));
}

// An attribute that is absent throws, and the message names both the attribute and its element. An
// empty one is different: id with no text is accepted throughout these tests.
TEST(XmlReader, MissingRequiredAttributes)
{
    EXPECT_EQ(ErrorOf(Wrap("<counter><value name=\"startValue\">1</value></counter>")),
              "Missing attribute 'id' of element 'counter'");
    EXPECT_EQ(ErrorOf(Wrap("<array><value>1</value></array>")), "Missing attribute 'id' of element 'array'");
    EXPECT_EQ(ErrorOf(Wrap("<random seed=\"1\" />")), "Missing attribute 'id' of element 'random'");
    EXPECT_EQ(ErrorOf(Wrap("<strFormat />")), "Missing attribute 'format' of element 'strFormat'");
    EXPECT_EQ(ErrorOf(Wrap("<mesh totalCount=\"3\"><counter id=\"\"/></mesh>")),
              "Missing attribute 'countBetweenSteps' of element 'mesh'");
    EXPECT_EQ(ErrorOf(Wrap("<limit start=\"0\"><counter id=\"\"/></limit>")),
              "Missing attribute 'count' of element 'limit'");
    EXPECT_EQ(ErrorOf(Wrap("<randomNoDups seed=\"1\" count=\"3\" />")),
              "Missing attribute 'start' of element 'randomNoDups'");
    EXPECT_EQ(ErrorOf("<multiValue length=\"32\"><counter id=\"\"/></multiValue>"),
              "Missing attribute 'format' of element 'multiValue'");
    EXPECT_EQ(ErrorOf("<multiValue format=\"decimal\"><counter id=\"\"/></multiValue>"),
              "Missing attribute 'length' of element 'multiValue'");
    EXPECT_EQ(ErrorOf(Wrap("<mesh countBetweenSteps=\"2x\" totalCount=\"3\"><counter id=\"\"/></mesh>")),
              "Invalid number in 'countBetweenSteps' of element 'mesh'");
    // stepCount is the text of a value element and not an attribute of the counter, which is why
    // the message names the element as value.
    EXPECT_EQ(ErrorOf(Wrap("<counter id=\"\"><value name=\"stepCount\">4a</value></counter>")),
              "Invalid number in 'stepCount' of element 'value'");
}

TEST(XmlReader, FormatAndLengthOfTheMultiValue)
{
    // Format names are case-sensitive, so Decimal is unknown and is written back that way. The
    // length is read leniently: the leading space, the plus sign and the trailing letters do no
    // harm, while counts elsewhere reject such text.
    MVValueSequence s = Read("<multiValue format=\"Decimal\" length=\" +32xyz\"><counter id=\"\">"
                             "<value name=\"startValue\">1</value></counter></multiValue>");
    EXPECT_EQ(s.GetValueFormat(), C::kUnknown);
    EXPECT_EQ(s.GetValueLength(), 32);
    const std::string head = "<multiValue format=\"unknown\" length=\"32\"><counter";
    EXPECT_EQ(MVXml::ToXmlString(s).compare(0, head.size(), head), 0);
}

TEST(XmlReader, StructuresOverInnerGenerators)
{
    const std::string c = "<counter id=\"c\"><value name=\"startValue\">1</value><value name=\"stepValue\">1</value>"
                          "<value name=\"stepCount\">3</value></counter>";
    // Must describe the same counter as the XML in c, since the comparisons below build their
    // expected sequences from it.
    MVCounter counter(C::kDecimal, MVValue(1u), MVValue(1u), 3, "c", true, 32);
    EXPECT_TRUE(Read(Wrap("<mesh countBetweenSteps=\"2\" totalCount=\"7\">" + c + "</mesh>"))
                    .Equals(MVMesh(counter, 2, 7)));
    // A list with a single child stays a list with one member; it is not replaced by the child.
    MVValueSequence one = Read(Wrap("<list>" + c + "</list>"));
    EXPECT_TRUE(MVList(one).IsInit());
    EXPECT_EQ(MVList(one).GetList()->Members().size(), 1u);
    EXPECT_TRUE(Read(Wrap("<limit start=\"1\" count=\"2\">" + c + "</limit>")).Equals(MVLimit(counter, 1, 2)));
    EXPECT_TRUE(Read(Wrap("<subset offset=\"0\" step=\"2\" countPerStep=\"1\">" + c + "</subset>"))
                    .Equals(MVSubset(counter, 0, 2, 1)));
    MVValueSequence map = Read(Wrap("<idmap><values>" + c + "</values><ids><array id=\"z\" /></ids></idmap>"));
    ASSERT_TRUE(MVIdMap(map).IsInit());
    // The array of ids is empty, yet the count is 3, so it comes from the values alone.
    EXPECT_EQ(map.GetCount(), 3u);
    EXPECT_FALSE(MVIdMap(Read(Wrap("<idmap><values>" + c + "</values></idmap>"))).GetIdMap()->GetIds().IsInit());
}

TEST(XmlReader, NestIdsFromAttribute)
{
    const std::string c = "<counter id=\"c\"><value name=\"startValue\">0</value><value name=\"stepValue\">1</value>"
                          "<value name=\"stepCount\">2</value></counter>";
    MVNest n(Read(Wrap("<nest>" + c + c + "</nest>")));
    ASSERT_TRUE(n.IsInit());
    // Without the attribute the index is -1, and the writer then leaves the attribute out, so the
    // default survives a round trip.
    EXPECT_EQ(n.GetNest()->GetIdsFrom(), -1);
    EXPECT_EQ(MVXml::ToXmlString(n).find("idsFrom"), std::string::npos);
    // The index counts from 0, so 1 is the last valid one for two children, and 2 below is
    // refused.
    EXPECT_EQ(MVNest(Read(Wrap("<nest idsFrom=\"1\">" + c + c + "</nest>"))).GetNest()->GetIdsFrom(), 1);
    // Nests that would divide by zero are refused.
    EXPECT_FALSE(Read(Wrap("<nest idsFrom=\"2\">" + c + c + "</nest>")).IsInit());
    // One unusable child is enough to refuse the whole nest, even next to a good one. A counter
    // with no steps, as in the next check, has the same effect.
    EXPECT_FALSE(Read(Wrap("<nest>" + c + "<unknownGenerator/></nest>")).IsInit());
    EXPECT_FALSE(Read(Wrap("<nest><counter id=\"\"><value name=\"stepCount\">0</value></counter></nest>")).IsInit());
}

// Parameters are refused in two ways. Some give an uninitialised sequence, while a subset step of
// 0 and a minmax range with equal ends throw.
TEST(XmlReader, RefusedParameters)
{
    // A limit without its inner sequence cannot count runs it does not have.
    EXPECT_FALSE(Read(Wrap("<limit start=\"0\" count=\"5\" />")).IsInit());
    try {
        Read(Wrap("<subset offset=\"0\" step=\"0\" countPerStep=\"0\"><counter id=\"\"/></subset>"));
        // Records the failure without leaving the test, so the checks after this block still run.
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "'step' cannot be 0");
    }
    // The range from 0 to 9 is fine; it is the step of 0 that makes the sequence unusable.
    EXPECT_FALSE(Read(Wrap("<randomNoDups seed=\"1\" start=\"0\" count=\"3\"><value name=\"minValue\">0</value>"
                           "<value name=\"maxValue\">9</value><value name=\"stepValue\">0</value></randomNoDups>"))
                     .IsInit());
    const std::string inner = "<multiValue format=\"decimal\" length=\"32\"><counter id=\"\"/></multiValue>";
    // The range from 0 to 4294967295 holds 2^32 numbers, one more than 32 bits can count, and
    // rollover over it is refused.
    EXPECT_FALSE(Read(Wrap("<minmax rollover=\"1\"><value name=\"minValue\">0</value>"
                           "<value name=\"maxValue\">4294967295</value>" + inner + "</minmax>"))
                     .IsInit());
    EXPECT_EQ(ErrorOf(Wrap("<minmax><value name=\"minValue\">5</value><value name=\"maxValue\">5</value>" + inner +
                           "</minmax>")),
              "min value must be less then max value");
}

TEST(XmlReader, RandomNoDupsStrideAndDirection)
{
    // Reads a sequence with the given extra attributes and returns the stride it ended up with.
    // The text has to begin with a space, because it is added directly after another attribute.
    auto stride = [](const std::string& attributes) {
        MVValueSequence s = Read(Wrap("<randomNoDups seed=\"1\" start=\"9\" count=\"10\"" + attributes +
                                      "><value name=\"minValue\">0</value><value name=\"maxValue\">9</value>"
                                      "</randomNoDups>"));
        return MVRandomNoDups(s).GetRandomNoDups()->GetStride();
    };
    // The stride is unsigned, so going backwards is stored as all bits set: adding that wraps
    // round and has the effect of subtracting 1.
    EXPECT_EQ(stride(" reverseDirection=\"true\""), ~0ull);
    EXPECT_EQ(stride(" reverseDirection=\"True\""), ~0ull);
    EXPECT_EQ(stride(" reverseDirection=\"False\""), 1u);
    EXPECT_EQ(stride(""), 1u);
    // An explicit stride wins over the direction flag.
    EXPECT_EQ(stride(" stride=\"3\" reverseDirection=\"true\""), 3u);
    MVValueSequence s = Read(Wrap("<randomNoDups seed=\"1\" start=\"9\" count=\"10\" reverseDirection=\"t\">"
                                  "<value name=\"minValue\">0</value><value name=\"maxValue\">9</value></randomNoDups>"));
    // A pinned value: changing how the seed shuffles the numbers would alter existing sequences
    // and fail here.
    EXPECT_EQ(s.GetValue(0).GetAsUint32(), 6u);
    EXPECT_EQ(s.GetId(0), "");
}

TEST(XmlReader, MinMaxRolloverOnlyForOne)
{
    // The filter takes a complete multiValue element as its child, with its own format and length,
    // and not a bare generator as list or mesh do.
    const std::string inner = "<multiValue format=\"decimal\" length=\"32\"><counter id=\"\">"
                              "<value name=\"startValue\">0</value><value name=\"stepValue\">1</value>"
                              "<value name=\"stepCount\">5</value></counter></multiValue>";
    auto rollover = [&](const std::string& attribute) {
        MVValueSequence s = Read(Wrap("<minmax" + attribute + "><value name=\"minValue\">1</value>"
                                      "<value name=\"maxValue\">3</value>" + inner + "</minmax>"));
        return MVMinMaxFilter(s).GetFilter()->IsRollover();
    };
    // Only the text 1 switches rollover on. The word true does not, although it works for
    // reverseDirection; the increment of a counter wants True with a capital.
    EXPECT_TRUE(rollover(" rollover=\"1\""));
    EXPECT_FALSE(rollover(" rollover=\"true\""));
    EXPECT_FALSE(rollover(""));
}

TEST(XmlReader, StrFormatChildrenInAnyOrder)
{
    // Options are matched to the inner sequences by their order among themselves, wherever they
    // stand: the first options go with the decimal counter and the second with the hex one. Of the
    // two constant values the last one stays, here 6.
    MVValueSequence s = Read(Wrap(
        "<strFormat format=\"r*-*\"><multiValue format=\"decimal\" length=\"32\"><counter id=\"\">"
        "<value name=\"startValue\">1</value><value name=\"stepValue\">1</value><value name=\"stepCount\">2</value>"
        "</counter></multiValue><valueFormatOptions leadingZeros=\"3\" /><value>5</value><value>6</value>"
        "<valueFormatOptions /><multiValue format=\"hex\" length=\"32\"><counter id=\"\">"
        "<value name=\"startValue\">a</value><value name=\"stepValue\">1</value><value name=\"stepCount\">2</value>"
        "</counter></multiValue></strFormat>"));
    MVStrFormat f(s);
    ASSERT_TRUE(f.IsInit());
    EXPECT_EQ(f.GetStrFormat()->GetConstantValue().GetAsUint32(), 6u);
    EXPECT_EQ(f.GetStrFormat()->GetOptions().size(), 2u);
    // Each star takes the next inner sequence. The first is padded to three digits, giving 001,
    // and the second starts at hex a, so its next value is b.
    EXPECT_EQ(s.GetId(0), "r001-a");
    EXPECT_EQ(s.GetId(1), "r002-b");
}

TEST(XmlReader, RandomReadsItsIndexSequence)
{
    MVRandom r(MVValue(0x100u), MVValue(0xFFu), 1, "r", 4, C::kDecimal, 32);
    MVValueSequence back = Read(MVXml::ToXmlString(r));
    EXPECT_TRUE(MVRandom(back).IsInit());
    // The mask lets the low eight bits vary and the fixed bits add 256, so results lie between 256
    // and 511. 487 is 256 plus 231, and pins the generator for this seed.
    EXPECT_EQ(back.GetValue(3).GetAsUint32(), 487u);
    // Only the low 32 bits of the seed.
    MVValueSequence wide = Read(Wrap("<random id=\"r\" seed=\"4294967297\"><value name=\"fixedBits\">256</value>"
                                     "<value name=\"mask\">255</value></random>"));
    // 4294967297 is 2^32 plus 1, which leaves 1.
    EXPECT_EQ(MVRandom(wide).GetRandom()->GetSeed(), 1u);
    // Without a count the random sequence is empty, where a counter would default to one step.
    EXPECT_EQ(wide.GetCount(), 0u);
}

TEST(XmlReader, DeepNestingIsRefused)
{
    std::string xml = "<counter id=\"\"><value name=\"startValue\">1</value></counter>";
    for (int i = 0; i < 30; ++i) xml = "<list>" + xml + "</list>";
    EXPECT_EQ(Read(Wrap(xml)).GetCount(), 1u);
    // Wraps the text that already has 30 lists, so 70 are nested in the end. The limit lies
    // somewhere between those two depths, and passing it throws.
    for (int i = 0; i < 40; ++i) xml = "<list>" + xml + "</list>";
    EXPECT_EQ(ErrorOf(Wrap(xml)), "Multivalue XML nested too deeply");
}

TEST(XmlReader, EscapedTextsSurvive)
{
    // The quote, the ampersand and the angle brackets would break the markup if written raw. The
    // tab matters too, because XML parsers may turn a raw tab in an attribute into a space.
    MVCounter c(C::kDecimal, MVValue(1u), MVValue(1u), 2, "a\"b&<c>\\\t", true, 32);
    MVValueSequence back = Read(MVXml::ToXmlString(c));
    EXPECT_EQ(back.GetId(0), "a\"b&<c>\\\t");
}

}  // namespace
