#include <gtest/gtest.h>

#include <sstream>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVXmlWriter.h"

typedef MVValueConstants C;

namespace {

MVCounter Counter(unsigned int start, unsigned int step, MVINDEX n, const std::string& id)
{
    return MVCounter(C::kDecimal, MVValue(start), MVValue(step), n, id, true, 32);
}

TEST(XmlWriter, StreamWriterForms)
{
    std::ostringstream out;
    {
        MVXmlAdapters::ostreamMVXmlWriter w(out);
        w.WriteStartElement("a");
        w.WriteAttributeString("x", "1");
        w.WriteEndElement();
    }
    EXPECT_EQ(out.str(), "<a x=\"1\" />");
    out.str("");
    {
        MVXmlAdapters::ostreamMVXmlWriter w(out);
        w.WriteStartElement("a");
        w.WriteStartElement("b");
        w.WriteEndElement();
        w.WriteEndElement();
    }
    EXPECT_EQ(out.str(), "<a><b /></a>");
    out.str("");
    {
        MVXmlAdapters::ostreamMVXmlWriter w(out);
        w.WriteStartElement("a");
        w.WriteString("a<b");
        w.WriteEndElement();
    }
    EXPECT_EQ(out.str(), "<a>a&lt;b</a>");
}

TEST(XmlWriter, EscapesTextAndAttributes)
{
    std::ostringstream out;
    MVXmlAdapters::ostreamMVXmlWriter w(out);
    w.WriteStartElement("e");
    w.WriteAttributeString("id", "q\"&<>\\");
    w.WriteAttributeInteger("n", -5);
    w.WriteAttributeMVINDEX("big", 18446744073709551615ull);
    w.WriteString("t\tl\n&>\\x\x7f\xc3\xa9");
    w.WriteMVINDEX(42);
    w.WriteElementString("k", "");
    w.WriteEndElement();
    EXPECT_EQ(out.str(),
              "<e id=\"q&quot;&amp;&lt;&gt;&#92;\" n=\"-5\" big=\"18446744073709551615\">t&#9;l&#10;&amp;&gt;&#92;x\x7f"
              "\xc3\xa9"
              "42<k></k></e>");
}

TEST(XmlWriter, FormatNames)
{
    EXPECT_STREQ(MVXml::GetFormatString(C::kIpv4), "ipv4");
    EXPECT_STREQ(MVXml::GetFormatString(C::kMacVlanSiteId), "macVlanSiteId");
    EXPECT_STREQ(MVXml::GetFormatString(C::kHex8WithColons), "hex8WithColons");
    EXPECT_STREQ(MVXml::GetFormatString(C::kDecimalSigned8), "decimalSigned8");
    EXPECT_STREQ(MVXml::GetFormatString(C::kUnknown), "unknown");
    EXPECT_STREQ(MVXml::GetFormatString(static_cast<C::MultiValueFormat>(21)), "unknown");
    EXPECT_STREQ(MVXml::GetFormatString(static_cast<C::MultiValueFormat>(-1)), "unknown");
}

TEST(XmlWriter, MultivalueGoldens)
{
    struct Case {
        const char* what;
        MVValueSequence seq;
        const char* xml;
    } cases[] = {
        {"counter", Counter(1, 1, 4, ""),
         "<multiValue format=\"decimal\" length=\"32\"><counter id=\"\"><value name=\"startValue\">1</value>"
         "<value name=\"stepValue\">1</value><value name=\"stepCount\">4</value>"
         "<value name=\"increment\">True</value></counter></multiValue>"},
        {"bad", MVValueSequence(), "<multiValue format=\"unknown\" length=\"-1\" />"},
        {"decrementing ipv4",
         MVCounter(C::kIpv4, MVValue(0x0A000001u), MVValue(0x100u), 3, "r<1>", false, 32),
         "<multiValue format=\"ipv4\" length=\"32\"><counter id=\"r&lt;1&gt;\">"
         "<value name=\"startValue\">10.0.0.1</value><value name=\"stepValue\">0.0.1.0</value>"
         "<value name=\"stepCount\">3</value><value name=\"increment\">False</value></counter></multiValue>"},
        {"string counter",
         MVCounter(C::kString, MVValue::CreateStringValue("AB"), MVValue::CreateStringValue("\x01"), 2, "s", true, 0),
         "<multiValue format=\"string\" length=\"0\"><counter id=\"s\"><value name=\"startValue\">4142</value>"
         "<value name=\"stepValue\">01</value><value name=\"stepCount\">2</value>"
         "<value name=\"increment\">True</value></counter></multiValue>"},
        {"mesh", MVMesh(Counter(1, 1, 3, "i"), 2, 7),
         "<multiValue format=\"decimal\" length=\"32\"><mesh countBetweenSteps=\"2\" totalCount=\"7\">"
         "<counter id=\"i\"><value name=\"startValue\">1</value><value name=\"stepValue\">1</value>"
         "<value name=\"stepCount\">3</value><value name=\"increment\">True</value></counter></mesh></multiValue>"},
        {"list", MVListBuilder().GetAsList(), "<multiValue format=\"unknown\" length=\"-1\"><list /></multiValue>"},
        {"limit", MVLimit(MVArray(C::kDecimal, "a", std::vector<MVValue>{MVValue(1u), MVValue(2u)}, 32), 1, 1),
         "<multiValue format=\"decimal\" length=\"32\"><limit start=\"1\" count=\"1\">"
         "<array id=\"a\" count=\"2\"><value>1</value><value>2</value></array></limit></multiValue>"},
        {"idmap", MVIdMap(MVArray(C::kHex, "v", std::vector<MVValue>{MVValue(255u)}, 32), MVValueSequence()),
         "<multiValue format=\"hex\" length=\"32\"><idmap><values><array id=\"v\" count=\"1\"><value>ff</value>"
         "</array></values><ids /></idmap></multiValue>"},
        {"native 32", MVArray(C::kDecimal, "n", std::vector<unsigned int>{0, 1, 63, 64, 4294967295u}, 32),
         "<multiValue format=\"decimal\" length=\"32\"><array id=\"n\" count=\"5\" encoding=\"n32b64wc\">"
         "<chunk>,B,/,BA,D/////</chunk></array></multiValue>"},
        {"bools", MVArray(C::kBool, "b", std::vector<bool>{true, false, true}, 1),
         "<multiValue format=\"bool\" length=\"1\"><array id=\"b\" count=\"3\" encoding=\"bool32b64wc\">"
         "<chunk>F,</chunk></array></multiValue>"},
        {"empty native", MVArray(C::kDecimal, "e", std::vector<unsigned long long>{}, 64),
         "<multiValue format=\"decimal\" length=\"64\"><array id=\"e\" count=\"0\" /></multiValue>"},
        {"native 64", MVArray(C::kDecimal, "w", std::vector<unsigned long long>{~0ull, 1ull << 60, 64}, 64),
         "<multiValue format=\"decimal\" length=\"64\"><array id=\"w\" count=\"3\" encoding=\"n64b64wc\">"
         "<chunk>P//////////BAAAAAAAAAABA,</chunk></array></multiValue>"},
        {"native 128",
         MVArray(C::kIpv6, "v", std::vector<MVUtils::CompositeUInt<unsigned long long>>{{~0ull, ~0ull}, {1, 0}}, 128),
         "<multiValue format=\"ipv6\" length=\"128\"><array id=\"v\" count=\"2\" encoding=\"n128b64wc\">"
         "<chunk>D/////////////////////QAAAAAAAAAA,</chunk></array></multiValue>"},
    };
    for (const Case& c : cases) EXPECT_EQ(MVXml::ToXmlString(c.seq), c.xml) << c.what;
}

TEST(XmlWriter, NativeChunksHoldAtMost1024Numbers)
{
    std::vector<unsigned int> numbers(1025, 1);
    std::string xml = MVXml::ToXmlString(MVArray(C::kDecimal, "n", numbers, 32));
    std::string first;
    for (int i = 0; i < 1024; ++i) first += "B,";
    EXPECT_NE(xml.find("<chunk>" + first + "</chunk><chunk>B,</chunk></array>"), std::string::npos) << xml;

    std::vector<bool> bits(32 * 1024 + 1, true);
    xml = MVXml::ToXmlString(MVArray(C::kBool, "b", bits, 1));
    EXPECT_NE(xml.find("count=\"32769\""), std::string::npos);
    EXPECT_NE(xml.find("</chunk><chunk>B,</chunk>"), std::string::npos);
}

TEST(XmlWriter, ValueFormatOptions)
{
    std::ostringstream out;
    MVXmlAdapters::ostreamMVXmlWriter w(out);
    MVValueFormatOptions o;
    o.leadingZeros = 3;
    MVXml::WriteToXml(o, w);
    EXPECT_EQ(out.str(), "<valueFormatOptions leadingZeros=\"3\" />");
}

}  // namespace
