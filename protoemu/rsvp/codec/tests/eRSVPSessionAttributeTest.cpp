// SESSION_ATTRIBUTE and FAST_REROUTE: the session name's padding and its
// reading from received bodies, the decoder's step behind them, the length
// checks, copies and slots.
#include <gtest/gtest.h>

#include "eRSVPObjHopStyle.h"
#include "eRSVPObjSessionAttribute.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

struct NameCase {
    const char* name;
    const char* bytes;
};

const NameCase kNames[] = {
    {"", "00 08 CF 07 00 00 00 00"},
    {"ABCD", "00 0C CF 07 00 00 00 04 41 42 43 44"},
    {"ABCDE", "00 10 CF 07 00 00 00 05 41 42 43 44 45 00 00 00"},
};

struct ReceivedNameCase {
    const char* what;
    const char* bytes;
    const char* name;
};

const ReceivedNameCase kReceivedNames[] = {
    {"a length past the body: the body's bytes", "00 0C CF 07 07 00 00 0A 41 42 43 44", "ABCD"},
    {"a zero byte ends the name", "00 0C CF 07 07 00 00 04 41 00 43 44", "A"},
    {"a length of 0", "00 0C CF 07 07 00 00 00 41 42 43 44", ""},
    {"RA: the name behind the masks", "00 18 CF 01 00 00 00 01 00 00 00 02 00 00 00 04 07 07 00 03 58 59 5A 00", "XYZ"},
    {"a zero first byte", "00 0C CF 07 07 00 00 04 00 42 43 44", ""},
    {"a length of the whole body, no zero in it", "00 0C CF 07 07 00 00 04 41 42 43 44", "ABCD"},
    {"a zero byte behind the length's end", "00 10 CF 07 07 00 00 03 41 42 43 44 45 00 00 00", "ABC"},
    {"a name longer than a short string keeps",
     "00 20 CF 07 07 00 00 14 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 00 00 00 00",
     "abcdefghijklmnopqrst"},
};

}  // namespace

TEST(RSVPSessionAttribute, NamesArePaddedToAWord)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.name);
        ObjSessionAttributeLSPTunnel attribute;
        attribute.SetSessionName(c.name);
        EXPECT_EQ(Hex(Encoded(attribute)), Hex(Bytes(c.bytes)));
    }
}

TEST(RSVPSessionAttribute, ALongNameIsCutToWhatItsLengthOctetSays)
{
    ObjSessionAttributeLSPTunnelRA attribute;
    attribute.SetSessionName(std::string(300, 'n'));
    EXPECT_EQ(attribute.GetSessionName().size(), 255u);
    EXPECT_EQ(attribute.GetLength(), 4u + 16 + 256);
    const EmProto_EBlob bytes = Encoded(attribute);
    EXPECT_EQ(bytes[19], 255);
    EXPECT_EQ(bytes[bytes.GetSize() - 1], 0);
    Decoded d = DecodeOne(bytes);
    auto* back = As<ObjSessionAttributeLSPTunnelRA>(d.object);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetSessionName(), std::string(255, 'n'));
}

TEST(RSVPSessionAttribute, NamesOfReceivedBodies)
{
    for (const ReceivedNameCase& c : kReceivedNames) {
        SCOPED_TRACE(c.what);
        const EmProto_EBlob bytes = Bytes(c.bytes);
        Decoded d = DecodeOne(bytes);
        auto* attribute = As<ObjSessionAttributeLSPTunnel>(d.object);
        ASSERT_TRUE(attribute);
        EXPECT_EQ(attribute->GetSessionName(), c.name);
        EXPECT_EQ(d.consumed, bytes.GetSize());
    }
}

TEST(RSVPSessionAttribute, TheDecoderGoesOnRightBehindAnRAObject)
{
    const EmProto_EBlob bytes = Bytes(std::string(kReceivedNames[3].bytes) + " 00 08 05 01 00 00 75 30");
    Decoded d = DecodeOne(bytes);
    auto* attribute = As<ObjSessionAttributeLSPTunnelRA>(d.object);
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->GetExcludeAny(), 1u);
    EXPECT_EQ(attribute->GetIncludeAny(), 2u);
    EXPECT_EQ(attribute->GetIncludeAll(), 4u);
    EXPECT_EQ(attribute->GetSetupPriority(), 7);
    EXPECT_EQ(attribute->GetHoldingPriority(), 7);
    std::unique_ptr<Object> next;
    Object::DecodeObject(bytes, d.consumed, next, nullptr);
    ASSERT_TRUE(dynamic_cast<ObjTimeValues*>(next.get()));
}

TEST(RSVPSessionAttribute, BodiesTooShort)
{
    for (const char* hex : {"00 07 CF 07 07 00 00", "00 10 CF 01 00 00 00 01 00 00 00 02 00 00 00 04",
                            "00 14 CD 01 07 00 10 02 44 7A 00 00 00 00 00 02 00 00 00 04"}) {
        SCOPED_TRACE(hex);
        Decoded d = DecodeOne(Bytes(hex));
        ASSERT_TRUE(d.object);
        EXPECT_NE(d.TraceText().find("Invalid data size"), std::string::npos);
    }
}

TEST(RSVPSessionAttribute, FlagsAndCopies)
{
    ObjSessionAttributeLSPTunnel plain;
    plain.SetFlags(ObjSessionAttributeLSPTunnel::kFlagBandwidthProtection);
    EXPECT_TRUE(plain.TestFlags(0x11 | ObjSessionAttributeLSPTunnel::kFlagBandwidthProtection));
    EXPECT_FALSE(plain.TestFlags(0x11));
    plain.SetFlags(0x1F);
    EXPECT_EQ(plain.ToString(),
              "Setup Priority: 0 Holding Priority: 0 Flags: Local Protection Desired, Label Recording Desired, SE Style "
              "Desired, Bandwidth Protection Desired, Node Protoection Desired, Session Name: ");
    plain.ClearFlags(0x1E);
    EXPECT_EQ(plain.GetFlags(), 0x01);

    ObjSessionAttributeLSPTunnelRA ra;
    ra.SetSessionName("ra");
    EXPECT_FALSE(plain.CopyFrom(&ra));
    EXPECT_FALSE(ra.CopyFrom(&plain));
    ObjSessionAttributeLSPTunnelRA other;
    EXPECT_TRUE(other.CopyFrom(&ra));
    EXPECT_EQ(other.GetSessionName(), "ra");

    ObjFastReroute frr;
    frr.SetHopLimit(3);
    frr.SetFlags(ObjFastReroute::kFlagOneToOneBackup | ObjFastReroute::kFlagFacilityBackup);
    ObjFastReroute copy;
    EXPECT_TRUE(copy.CopyFrom(&frr));
    EXPECT_FALSE(copy.CopyFrom(&ra));
    EXPECT_EQ(copy.GetHopLimit(), 3);
    EXPECT_NE(copy.ToString().find(", Flags: One To One Backup Desired Facility Backup Desired, Bandwidth: 0,"),
              std::string::npos);
}

TEST(RSVPSessionAttribute, Slots)
{
    ObjectList list = OwnedList(std::make_unique<ObjStyle>(), std::make_unique<ObjSessionAttributeLSPTunnelRA>(),
                                std::make_unique<ObjFastReroute>());
    std::unique_ptr<ObjSessionAttributeLSPTunnel> attribute;
    EXPECT_TRUE(ObjSessionAttributeLSPTunnel::TakeFirst(attribute, list));
    EXPECT_EQ(ObjSessionAttributeLSPTunnel::GetCType(attribute.get()), 1);
    EXPECT_EQ(ObjSessionAttributeLSPTunnel::GetCType(nullptr), 0);
    std::unique_ptr<ObjFastReroute> frr;
    EXPECT_TRUE(ObjFastReroute::TakeFirst(frr, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FALSE(ObjFastReroute::TakeFirst(frr, list));

    std::unique_ptr<ObjSessionAttributeLSPTunnel> clone;
    ObjSessionAttributeLSPTunnel::AssignClone(clone, attribute.get());
    ASSERT_TRUE(clone);
    EXPECT_EQ(typeid(*clone), typeid(ObjSessionAttributeLSPTunnelRA));
    ObjFastReroute source;
    source.SetBandwidth(Float(1000));
    ObjFastReroute::AssignCopy(frr, &source);
    ASSERT_TRUE(frr);
    EXPECT_EQ(frr->GetBandwidth(), Float(1000));
}
