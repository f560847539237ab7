// Packet contents and their blob form; switch packet-in definitions: the
// ranges' bounds, the packet edit, and the archive versions 1 to 5.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowSwitchPacketIn;
using OpenFlow::EOpenFlowPacketContent;
using namespace openflowconfigtest;

namespace {

using PacketIn = ConfigOpenFlowSwitchPacketIn;

EmProto_EBlob BlobOf(const std::string& archiveText)
{
    return EmProto_EBlob(archiveText.data(), static_cast<unsigned>(archiveText.size()));
}

// Version 16: the bytes, the summary, the count.
std::string PacketText(const std::string& bytes, const std::string& summary, uint32_t count)
{
    return "16 " + Token(bytes) + Token(summary) + std::to_string(count) + " ";
}

PacketIn PacketInFields()
{
    PacketIn p;
    p.SetText("to the controller");
    p.SetPacket(BlobOf(PacketText(std::string("\x01\x02\x00\x03", 4), "Ethernet", 4)));
    p.SetWord(9);
    p.SetRangeA(Decimal(100, 1, 1000, 4));
    p.SetFlag1(true);
    p.SetFlag2(true);
    p.SetRangeB(Decimal(2, 1, 10, 4));
    p.SetByte(3);
    return p;
}

}  // namespace

template <>
struct ConfigFieldsCase<PacketIn> {
    static PacketIn Fields() { return PacketInFields(); }
    // Range B one constant port (wrap 0xFFFFFF00), range A a value per
    // packet (wrap 0xFFFFFFFF), both from 1.
    static const char* Defaults()
    {
        return R"(packetInRangeB = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4294967040</value><value name="increment">True</value></counter></mesh></multiValue>]
packetInByte = 0
packetInFlag1 = false
packetInFlag2 = false
packetInRangeA = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
packetInWord = 1
packetInText = ""
packet = (Empty), 0 packets, 0 bytes
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowPacketIn, ConfigFieldsSuite, testing::Types<PacketIn>);

TEST(OpenFlowPacketContent, FieldTextsAndTheBlobForm)
{
    EOpenFlowPacketContent c;
    std::string text;
    struct Case {
        int id;
        const char* text;
    };
    c.SetFieldText(1000, "12 packets");
    c.SetFieldText(1018, "last");
    c.SetFieldText(1019, "dropped");
    c.SetFieldText(999, "dropped");
    for (const Case& k : {Case{999, "TBD:"}, Case{1019, "TBD:"}, Case{1000, "12 packets"}, Case{1018, "last"},
                          Case{1001, "(N/A)"}}) {
        c.GetFieldText(k.id, text);
        EXPECT_EQ(text, k.text) << k.id;
    }

    c.SetPacketBytes(std::string("\x00\xFF", 2));
    c.SetSummaryText("two bytes");
    c.SetPacketCount(5);
    EmProto_EBlob blob;
    c.ToBlob(blob);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()),
              PacketText(std::string("\x00\xFF", 2), "two bytes", 5));
    EOpenFlowPacketContent back;
    back.SetFieldText(1000, "stale");
    back.SetFromBlob(blob);
    EXPECT_EQ(back.GetPacketBytes(), c.GetPacketBytes());
    EXPECT_EQ(back.GetSummaryText(), "two bytes");
    EXPECT_EQ(back.GetPacketCount(), 5u);
    back.GetFieldText(1000, text);
    EXPECT_EQ(text, "(N/A)");

    EOpenFlowPacketContent wrong;
    wrong.SetFromBlob(BlobOf("15 " + Token("abc") + Token("old") + "3 "));
    EXPECT_EQ(wrong.GetSummaryText(), "<error>");
    EXPECT_EQ(wrong.GetPacketBytes(), "");
    EXPECT_EQ(wrong.GetPacketCount(), 0u);
    EOpenFlowPacketContent empty;
    empty.SetFromBlob(EmProto_EBlob());
    EXPECT_EQ(empty.GetSummaryText(), "(Empty)");

    c.Reset();
    EXPECT_EQ(c.GetSummaryText(), "(Empty)");
    EXPECT_EQ(c.GetPacketBytes(), "");
    EXPECT_EQ(c.GetPacketCount(), 5u);
    c.GetFieldText(1000, text);
    EXPECT_EQ(text, "(N/A)");
}

TEST(OpenFlowSwitchPacketIn, ANewPacketInArchivesVersion5WithAnEmptyPacket)
{
    const PacketIn p;
    const std::string base = BaseText(p);
    EXPECT_EQ(ArchiveText(p), base + "5 " + Written(p.GetRangeB()) + "0 0 0 " + Written(p.GetRangeA()) + "1 " +
                                  Token("") + BlobToken(PacketText("", "(Empty)", 0)));
}

TEST(OpenFlowSwitchPacketIn, EditsOfThePacketAndTheRanges)
{
    PacketIn p;
    EXPECT_TRUE(Edit(p, PacketIn::kFieldPacket, BlobToken(PacketText("abc", "three", 12))));
    EXPECT_EQ(p.GetPacket().GetPacketBytes(), "abc");
    EXPECT_EQ(p.GetRangeA().GetTotalCount(), 12u);

    const MVConfigRange b = p.GetRangeB();
    EXPECT_TRUE(Edit(p, PacketIn::kFieldRangeB, Written(Decimal(0, 1, 5, 5))));
    EXPECT_EQ(p.GetRangeB(), b) << "port 0";
    EXPECT_TRUE(Edit(p, PacketIn::kFieldRangeB, Written(Decimal(0xFFFFFF00u, 1, 2, 2))));
    EXPECT_EQ(p.GetRangeB(), b) << "past the highest port";
    const MVConfigRange ports = Decimal(0xFFFFFEFFu, 1, 2, 2);
    EXPECT_TRUE(Edit(p, PacketIn::kFieldRangeB, Written(ports)));
    EXPECT_EQ(p.GetRangeB(), ports);
    const MVConfigRange a = Decimal(0, 7, 100, 3);
    EXPECT_TRUE(Edit(p, PacketIn::kFieldRangeA, Written(a)));
    EXPECT_EQ(p.GetRangeA(), a);

    EXPECT_TRUE(Edit(p, EmProto_eHal::ConfigComponent::kFieldName, Token("PacketIn-1")));
    EXPECT_EQ(p.GetName(), "PacketIn-1");
    EXPECT_FALSE(Edit(p, 109, "1 "));
}

TEST(OpenFlowSwitchPacketIn, EachVersionReadsItsItemsOverWhatTheObjectHolds)
{
    const PacketIn f = PacketInFields();
    const std::string base = BaseText(f);
    const std::string b = Written(f.GetRangeB()), a = Written(f.GetRangeA());
    const std::string tail = Token("read") + BlobToken(PacketText("xyz", "three", 3));
    struct Case {
        unsigned version;
        std::string items;
        bool rangeB, flags, rangeA, word;
    };
    const Case cases[] = {
        {5, b + "3 1 1 " + a + "9 ", true, true, true, true},
        {4, "1 1 " + a + "9 ", false, true, true, true},
        {3, a + "9 ", false, false, true, true},
        {2, "9 ", false, false, false, true},
        {1, "", false, false, false, false},
    };
    const PacketIn fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        PacketIn p;
        EmProto_EArchive ar = TestReader(base + std::to_string(c.version) + " " + c.items + tail);
        p.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(p.GetRangeB(), c.rangeB ? f.GetRangeB() : fresh.GetRangeB());
        EXPECT_EQ(p.GetByte(), c.rangeB ? 3 : 0);
        EXPECT_EQ(p.GetFlag1(), c.flags);
        EXPECT_EQ(p.GetWord(), c.word ? 9u : 1u);
        EXPECT_EQ(p.GetText(), "read");
        EXPECT_EQ(p.GetPacket().GetPacketBytes(), "xyz");
        if (c.version >= 3) {
            EXPECT_EQ(p.GetRangeA(), c.rangeA ? f.GetRangeA() : fresh.GetRangeA());
        } else {
            // No range A in the archive: one value per packet of the
            // packet read, as an edit of the packet gives.
            EXPECT_EQ(p.GetRangeA().GetTotalCount(), 3u);
        }
    }
    for (const char* version : {"0 ", "6 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<PacketIn>(base + version); }), PacketIn::kReadFunction);
    }
}
