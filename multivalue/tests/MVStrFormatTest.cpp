#include <gtest/gtest.h>

#include "MVCounter.h"
#include "MVStrFormat.h"
#include "MVTestUtil.h"
#include "MVXmlWriter.h"

using namespace mvtest;

typedef MVValueConstants C;

namespace {

MVStrFormat Format(const std::string& pattern, std::vector<MVValueSequence> seqs, std::vector<int> zeros = {},
                   MVValue value = MVValue(7u))
{
    std::vector<MVValueFormatOptions> options;
    for (int z : zeros) {
        MVValueFormatOptions o;
        o.leadingZeros = z;
        options.push_back(o);
    }
    return MVStrFormat(pattern, options, seqs, value, 32, C::kDecimal);
}

std::vector<std::string> Texts(const MVValueSequence& s)
{
    std::vector<std::string> out;
    MVValueSequenceEnumerator e = s.GetEnumerator();
    while (e.MoveNext()) {
        out.push_back(e.Id());
        EXPECT_TRUE(e.Current().Equals(MVValue::CreateStringValue(e.Id())));
    }
    for (MVINDEX p = 0; p < s.GetCount(); ++p) {
        EXPECT_EQ(s.GetId(p), out[p]);
        EXPECT_TRUE(s.GetValue(p).Equals(MVValue::CreateStringValue(out[p])));
    }
    return out;
}

TEST(StrFormat, PlaceholdersAndLeadingZeros)
{
    EXPECT_EQ(Texts(Format("Router *", {Up(1, 1, 3)}, {3})),
              (std::vector<std::string>{"Router 001", "Router 002", "Router 003"}));
    EXPECT_EQ(Texts(Format("R*", {Up(99, 1, 2)}, {2})), (std::vector<std::string>{"R99", "R100"}));
    EXPECT_EQ(Texts(Format("R*", {Up(5, 1, 1)}, {1})), (std::vector<std::string>{"R5"}));
    EXPECT_EQ(Texts(Format("R*", {Up(5, 1, 1)}, {0})), (std::vector<std::string>{"R5"}));
    // Not for other formats than decimal.
    EXPECT_EQ(Texts(Format("h*", {MVCounter(C::kHex, MVValue(10u), MVValue(1u), 1, "c", true, 32)}, {4})), (std::vector<std::string>{"ha"}));
}

TEST(StrFormat, InnerSequencesAreReadAtTheSamePosition)
{
    EXPECT_EQ(Texts(Format("*.*", {Up(1, 1, 3), Up(7, 1, 3)})), (std::vector<std::string>{"1.7", "2.8", "3.9"}));
    EXPECT_EQ(Texts(Format("a*b*c", {Up(1, 1, 2)})), (std::vector<std::string>{"a1b*c", "a2b*c"}));
    EXPECT_EQ(Texts(Format("plain", {Up(1, 1, 2)})), (std::vector<std::string>{"plain", "plain"}));
    EXPECT_EQ(Texts(Format("*", {Up(4, 0, 2), Up(1, 1, 2)})), (std::vector<std::string>{"4", "4"}));
}

TEST(StrFormat, NumericUsesSeeTheConstantValue)
{
    MVStrFormat f = Format("x*", {Up(1, 1, 5)}, {}, MVValue(42u));
    EXPECT_TRUE(f.IsConst());
    MVValueSequenceNativeEnumerator<unsigned long long> e;
    e.Reset(f, 1, 4);
    int n = 0;
    while (e.MoveNext()) {
        EXPECT_EQ(e.Current(), 42u);
        ++n;
    }
    EXPECT_EQ(n, 4);
    EXPECT_EQ(f.GetCountInValueRange(1, MVValue(40u), MVValue(50u)), 4u);
    EXPECT_EQ(f.GetCountBeforeValueRange(1, MVValue(40u), MVValue(50u)), 0u);
    EXPECT_EQ(f.GetCountInValueRange(1, MVValue(43u), MVValue(50u)), 0u);
    EXPECT_EQ(f.GetCountBeforeValueRange(1, MVValue(43u), MVValue(50u)), 4u);
    EXPECT_EQ(MVStrFormat(f.Add(MVValue(1u))).GetStrFormat()->GetConstantValue().GetAsUint32(), 43u);
    EXPECT_EQ(f.GetUniqueIdCount(), 5);
}

TEST(StrFormat, IdRunsFollowTheInnerValues)
{
    MVStrFormat f = Format("*-*", {Up(1, 0, 6), Up(1, 1, 6)});
    EXPECT_EQ(f.GetCountBeforeNextId(2), 1u);
    MVStrFormat g = Format("*", {Up(3, 0, 6)});
    EXPECT_EQ(g.GetCountBeforeNextId(2), 4u);
}

TEST(StrFormat, EqualityIgnoresOptionsAndRemapsAreUnsupported)
{
    MVStrFormat a = Format("R*", {Up(1, 1, 3)}, {3});
    MVStrFormat b = Format("R*", {Up(1, 1, 3)}, {1});
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Format("S*", {Up(1, 1, 3)}, {3})));
    auto id = [](void*, const std::string& s) { return s; };
    auto seq = [](void*, const MVValueSequence& s) { return s; };
    EXPECT_FALSE(a.RemapId(nullptr, id).IsInit());
    EXPECT_FALSE(a.RemapSequences(nullptr, seq).IsInit());
    EXPECT_FALSE(a.RemapGeneratorSequences(nullptr, seq).IsInit());
}

TEST(StrFormat, WindowsCutEveryInnerSequence)
{
    MVStrFormat f = Format("*.*", {Up(1, 1, 6), Up(10, 1, 6)});
    EXPECT_EQ(Texts(f.Limit(2, 3)), (std::vector<std::string>{"3.12", "4.13", "5.14"}));
    EXPECT_EQ(Texts(f.LimitToBottom(4)), (std::vector<std::string>{"5.14", "6.15"}));
}

TEST(StrFormat, SplitKeepsTheTexts)
{
    MVStrFormat f("id*", {}, {Up(1, 1, 2)}, MVValue(3u, 0x0102ull, 4u), 32, C::kMacVlanSiteId);
    std::vector<MVValueSequence> parts;
    f.SplitMultiValue(parts, "12:48:20");
    ASSERT_EQ(parts.size(), 3u);
    const C::MultiValueFormat formats[] = {C::kDecimal, C::kMac, C::kDecimal};
    const int lengths[] = {12, 48, 20};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(parts[i].GetValueFormat(), formats[i]);
        EXPECT_EQ(parts[i].GetValueLength(), lengths[i]);
        EXPECT_EQ(Texts(parts[i]), (std::vector<std::string>{"id1", "id2"}));
    }
}

TEST(StrFormat, XmlElement)
{
    MVStrFormat f = Format("R*", {Up(1, 1, 3)}, {3}, MVValue(9u));
    std::string xml = MVXml::ToXmlString(f);
    const std::string head =
        "<multiValue format=\"decimal\" length=\"32\"><strFormat format=\"R*\"><value>9</value>"
        "<valueFormatOptions leadingZeros=\"3\" /><multiValue format=\"decimal\" length=\"32\"><counter";
    EXPECT_EQ(xml.compare(0, head.size(), head), 0) << xml;
}

}  // namespace
