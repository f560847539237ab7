// The object factories: what each class number and C-Type becomes, what a
// short or badly sized object gives, and the trace texts.
#include <gtest/gtest.h>

#include <typeinfo>

#include "eRSVPObjAdSpec.h"
#include "eRSVPObjCustom.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHello.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjLabelRequest.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPObjRestartCap.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// typeid on a reference to a polymorphic object names the class it was created as. An object of a
// derived class therefore does not match its base, which a dynamic_cast would let through.
std::string ClassOf(const Object& object) { return typeid(object).name(); }

struct Made {
    // Some rows stop after the header although their length field asks for more: "00 0C 03 02"
    // declares 12 bytes and holds 4. The class is chosen from the header, so an object is still
    // expected.
    const char* bytes;
    // A reference is enough here because type_info objects live until the program ends.
    const std::type_info& made;
    // The class and C-Type are listed apart from the bytes so that a custom object can be checked
    // for keeping the pair it was received with.
    uint8_t classNum;
    uint8_t cType;
};

// A token bucket TSpec of zero values.
#define TB0 "7F 00 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"

// Every row of the object table, and the classes and C-Types that no row
// takes: these become custom objects that keep the received pair.
const Made kMade[] = {
    {"00 04 00 01", typeid(ObjNull), 0, 1},
    {"00 04 00 02", typeid(ObjCustomTLV), 0, 2},
    {"00 0C 01 02 00 00 00 00 00 00 00 00", typeid(ObjSession), 1, 2},
    {"00 0C 01 03 00 00 00 00 00 00 00 00", typeid(ObjCustomTLV), 1, 3},
    {"00 10 01 07 00 00 00 00 00 00 00 00 00 00 00 00", typeid(ObjLSPTunnelSession), 1, 7},
    {"00 0C 01 0D", typeid(ObjLSPTunnelSession), 1, 13},
    {"00 0C 03 02", typeid(ObjNextHop), 3, 2},
    {"00 08 05 01 00 00 00 00", typeid(ObjTimeValues), 5, 1},
    {"00 08 05 02 00 00 00 00", typeid(ObjCustomTLV), 5, 2},
    {"00 04 07 02", typeid(ObjScope), 7, 2},
    {"00 08 08 01 00 00 00 0A", typeid(ObjStyle), 8, 1},
    {"00 0C 0A 01", typeid(ObjFilterSpec), 10, 1},
    {"00 0C 0A 04", typeid(ObjCustomTLV), 10, 4},
    {"00 0C 0B 0D", typeid(ObjSenderTemplate), 11, 13},
    {"00 08 10 01 00 00 00 10", typeid(ObjLabel), 16, 1},
    {"00 08 10 02 00 00 00 10", typeid(ObjCustomTLV), 16, 2},
    {"00 08 13 01 00 00 08 00", typeid(ObjLabelRequest), 19, 1},
    {"00 10 13 02", typeid(ObjATMLabelRequest), 19, 2},
    {"00 10 13 03", typeid(ObjFRLabelRequest), 19, 3},
    {"00 04 14 01", typeid(ObjExplicitRoute), 20, 1},
    {"00 04 14 02", typeid(ObjCustomTLV), 20, 2},
    {"00 04 15 01", typeid(ObjRecordRoute), 21, 1},
    {"00 0C 16 01", typeid(ObjHello), 22, 1},
    {"00 0C 16 02", typeid(ObjHelloAck), 22, 2},
    {"00 0C 17 01", typeid(ObjMessageId), 23, 1},
    {"00 0C 18 01", typeid(ObjMessageIdAck), 24, 1},
    {"00 0C 18 02", typeid(ObjMessageIdAck), 24, 2},
    {"00 0C 18 03 00 00 00 00 00 00 00 00", typeid(ObjCustomTLV), 24, 3},
    {"00 08 19 05 00 00 00 00", typeid(ObjMessageIdList), 25, 5},
    {"00 08 19 06 00 00 00 00", typeid(ObjCustomTLV), 25, 6},
    // A RECOVERY_LABEL keeps the C-Type it came with.
    {"00 08 22 05 00 00 00 11", typeid(ObjLabel), 34, 5},
    {"00 04 3F 07", typeid(ObjDetour), 63, 7},
    {"00 0C 83 01", typeid(ObjRestartCapability), 131, 1},
    {"00 0C 83 02 00 00 00 00 00 00 00 00", typeid(ObjCustomTLV), 131, 2},
    {"00 04 C8 02", typeid(ObjP2MPSERO), 200, 2},
    {"00 04 C8 01", typeid(ObjCustomTLV), 200, 1},
    {"00 04 C9 02", typeid(ObjP2MPSRRO), 201, 2},
    {"00 08 63 01 01 02 03 04", typeid(ObjCustomTLV), 99, 1},
    // ERROR_SPEC: the class of the error code.
    {"00 0C 06 01 0A 00 00 01 00 03 00 00", typeid(ObjErrNoPathInformation), 6, 1},
    {"00 18 06 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 1A 00 00", typeid(ObjErrUnknownPathErrorCode), 6,
     2},
    {"00 0C 06 03 0A 00 00 01 00 03 00 00", typeid(ObjCustomTLV), 6, 3},
    // IntServ objects: the RSVP class and the IntServ length choose, among
    // bodies that read whole.
    {"00 24 09 02 00 00 00 07 05 00 00 06 " TB0, typeid(ObjControlledLoadFlowSpec), 9, 2},
    {"00 30 09 02 00 00 00 0A 02 00 00 09 " TB0 " 82 00 00 02 00 00 00 00 00 00 00 00",
     typeid(ObjGuaranteedServiceFlowSpec), 9, 2},
    {"00 08 09 03 00 05 05 DC", typeid(ObjCoSFlowSpec), 9, 3},
    {"00 04 09 04", typeid(ObjCustomTLV), 9, 4},
    {"00 24 0C 02 00 00 00 07 01 00 00 06 " TB0, typeid(ObjIntServSenderTSpec), 12, 2},
    {"00 08 0C 03 00 05 05 DC", typeid(ObjCoSSenderTSpec), 12, 3},
    {"00 04 0C 01", typeid(ObjCustomTLV), 12, 1},
    {"00 08 0D 02 00 00 00 00", typeid(ObjAdSpec), 13, 2},
    {"00 04 0D 01", typeid(ObjCustomTLV), 13, 1},
    {"00 08 32 01 0A 00 00 01", typeid(ObjS2LSubLsp), 50, 1},
    {"00 14 32 02", typeid(ObjS2LSubLsp), 50, 2},
    {"00 08 32 03 0A 00 00 01", typeid(ObjCustomTLV), 50, 3},
    {"00 18 CD 01", typeid(ObjFastReroute), 205, 1},
    {"00 18 CD 02", typeid(ObjCustomTLV), 205, 2},
    {"00 08 CF 07 07 00 00 00", typeid(ObjSessionAttributeLSPTunnel), 207, 7},
    {"00 14 CF 01", typeid(ObjSessionAttributeLSPTunnelRA), 207, 1},
    {"00 08 CF 02 07 00 00 00", typeid(ObjCustomTLV), 207, 2},
    {"00 04 0E 01", typeid(ObjPolicyData), 14, 1},
    {"00 04 0E 02", typeid(ObjCustomTLV), 14, 2},
    {"00 08 0F 01 0A 00 00 01", typeid(ObjResvConfirm), 15, 1},
    {"00 14 0F 02", typeid(ObjResvConfirm), 15, 2},
    {"00 08 0F 03 0A 00 00 01", typeid(ObjCustomTLV), 15, 3},
};

#undef TB0

}  // namespace

TEST(RSVPObjectFactory, EveryKindOfTheTable)
{
    for (const Made& m : kMade) {
        SCOPED_TRACE(m.bytes);
        const EmProto_EBlob bytes = Bytes(m.bytes);
        // Both decode paths must agree on each row. The elements of an initializer list are const
        // and a unique_ptr cannot be copied, so the loop has to bind them by const reference.
        for (const std::unique_ptr<Object>& object : {DecodeOne(bytes).object, DecodeIndexedOne(bytes)}) {
            ASSERT_TRUE(object);
            EXPECT_EQ(ClassOf(*object), m.made.name());
            EXPECT_EQ(object->GetClass(), m.classNum);
            EXPECT_EQ(object->GetCType(), m.cType);
        }
    }
}

TEST(RSVPObjectFactory, CustomObjectsEncodeBackToTheirBytes)
{
    // The samples mix unknown classes (99 and 250) with known classes under an unknown C-Type
    // (24/3 and 6/3). The 6-byte one has a body of two bytes, which must come back without
    // padding.
    for (const char* hex : {"00 08 63 01 01 02 03 04", "00 0C 18 03 00 00 00 00 00 00 00 00", "00 06 FA 03 01 02",
                            "00 0C 06 03 0A 00 00 01 00 03 00 00"}) {
        const EmProto_EBlob bytes = Bytes(hex);
        Decoded d = DecodeOne(bytes);
        ASSERT_TRUE(As<ObjCustomTLV>(d.object)) << hex;
        EXPECT_EQ(d.consumed, bytes.GetSize());
        EXPECT_EQ(Hex(Encoded(*d.object)), Hex(bytes));
    }
    Decoded d = DecodeOne(Bytes("00 08 63 01 01 02 03 04"));
    // A custom object has no name of its own and builds one from its numbers: 0x63 is class 99.
    EXPECT_EQ(d.object->GetName(), "Class: 99, C-type: 1");
    EXPECT_EQ(d.object->ToString(), " Data: 01 02 03 04 ");
}

struct Refused {
    const char* what;
    const char* bytes;
    // How far the decoder got: 0 when the 4-byte header is not whole, 2 when the length field
    // holds less than 4, and 4 when the header was read but the body was not.
    uint32_t consumed;
    // False when the decoder hands back no object; true when the header was good enough to choose
    // a class although the body failed.
    bool made;
    const char* traceEnd;  // the last trace entry
};

// The last row declares 16 bytes but supplies 8. It ends like the MESSAGE_ID without a body: an
// object is made and 4 bytes are consumed.
const Refused kRefused[] = {
    {"three bytes", "00 08 10", 0, false, "RSVP Object: - not enough data\n"},
    {"object length 2", "00 02 10 01 00 00", 2, false, "RSVP Object:length:2 - too small\n"},
    {"object length 3", "00 03 10 01", 2, false, "RSVP Object:length:3 - too small\n"},
    {"MESSAGE_ID without a body", "00 04 17 01", 4, true, "RSVP Object:length:4 Class:23 C-Type:1"},
    {"length past the data", "00 10 10 01 00 00 00 10", 4, true, "RSVP Object:length:16 Class:16 C-Type:1"},
};

TEST(RSVPObjectFactory, ShortAndTooSmallObjects)
{
    for (const Refused& r : kRefused) {
        SCOPED_TRACE(r.what);
        Decoded d = DecodeOne(Bytes(r.bytes));
        EXPECT_EQ(d.consumed, r.consumed);
        EXPECT_EQ(d.object != nullptr, r.made);
        // This has to be an ASSERT, because back() and front() on an empty vector are undefined.
        ASSERT_FALSE(d.TraceLines().empty());
        EXPECT_EQ(d.TraceLines().back(), r.traceEnd);
        if (r.made) {
            // The complaint about the body is traced before the line that describes the object, so
            // it is first here while traceEnd is compared with the last line.
            EXPECT_EQ(d.TraceLines().front(), "Invalid data size");
        }
    }
}

struct BadLength {
    const char* what;
    // Unlike the rows with a length past the data, these supply as many bytes as they declare.
    // SCOPE of 6 bytes, for example, declares 0x0A = 10 with its header, but 6 is no multiple of
    // an IPv4 address.
    const char* bytes;
};

// Known kinds whose body length does not suit them: the checked decode
// refuses the body, the object keeps its constructor values and only its
// header is consumed.
const BadLength kBadLengths[] = {
    {"IPv4 SESSION of 20 bytes", "00 18 01 01 0A 00 00 01 11 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"LSP_TUNNEL_IPv4 SESSION of 16 bytes", "00 14 01 07 02 02 02 02 00 00 00 05 01 01 01 01 09 09 09 09"},
    {"LSP_TUNNEL_IPv4 SENDER_TEMPLATE of 12 bytes", "00 10 0B 07 01 01 01 01 00 00 00 01 09 09 09 09"},
    {"IPv6 RSVP_HOP of 8 bytes", "00 0C 03 02 14 01 01 01 00 00 00 07"},
    {"LABEL of 8 bytes", "00 0C 10 01 00 00 00 10 00 00 00 11"},
    {"IPv4 SCOPE of 6 bytes", "00 0A 07 01 01 01 01 01 02 02"},
    {"IPv6 SCOPE of 8 bytes", "00 0C 07 02 01 01 01 01 02 02 02 02"},
    {"RESTART_CAP of 4 bytes", "00 08 83 01 00 01 D4 C0"},
    {"HELLO of 4 bytes", "00 08 16 01 00 00 00 07"},
    {"MESSAGE_ID_LIST of 2 bytes", "00 06 19 01 00 00"},
    {"MESSAGE_ID_LIST of 6 bytes", "00 0A 19 01 00 00 00 05 00 01"},
    {"LABEL_REQUEST of 8 bytes", "00 0C 13 01 00 00 08 00 00 00 00 00"},
    {"ATM LABEL_REQUEST of 4 bytes", "00 08 13 02 00 00 08 00"},
    {"NULL of 6 bytes", "00 0A 00 01 01 02 03 04 05 06"},
    {"TIME_VALUES of 8 bytes", "00 0C 05 01 00 00 75 30 00 00 00 00"},
    {"STYLE of 0 bytes", "00 04 08 01"},
};

TEST(RSVPObjectFactory, BodiesOfTheWrongLengthAreNotDecoded)
{
    for (const BadLength& b : kBadLengths) {
        SCOPED_TRACE(b.what);
        const EmProto_EBlob bytes = Bytes(b.bytes);
        Decoded d = DecodeOne(bytes);
        ASSERT_TRUE(d.object);
        // A bad length does not turn a known kind into a custom object: the class still follows
        // from the class number and C-Type.
        EXPECT_FALSE(As<ObjCustomTLV>(d.object));
        EXPECT_EQ(d.consumed, 4u);
        EXPECT_EQ(d.TraceLines().front(), "Invalid data size");
        // What an object of the class whose body is missing altogether prints.
        const EmProto_EBlob header(bytes.GetData(), Object::kHeaderLength);
        // The header alone, taken through the index, gives an object with its constructor values.
        // Equal texts then show that the refused body left no half-read field that ToString would
        // print.
        const std::unique_ptr<Object> fresh = DecodeIndexedOne(header);
        EXPECT_EQ(d.object->ToString(), fresh->ToString());
    }
}

TEST(RSVPObjectFactory, TraceOfAnIPv4Session)
{
    Decoded d = DecodeOne(Bytes("00 0C 01 01 0A 00 00 01 11 00 00 00"));
    // The body is traced first and the object line after it. Protocol 17 is the byte 0x11 that
    // follows the address.
    EXPECT_EQ(d.TraceLines(), (std::vector<std::string>{"IP: 10.0.0.1 Protocol: 17, Flags: 0 Dest Port: 0",
                                                        "RSVP Object:length:12 Class:1 C-Type:1"}));
}

TEST(RSVPObjectFactory, AnObjectEndsWhereItsLengthSays)
{
    // Two objects back to back: the second starts where the first's length
    // field says, whatever its body held.
    const EmProto_EBlob bytes = Bytes("00 08 05 01 00 00 75 30 00 08 10 01 00 00 00 10");
    std::unique_ptr<Object> first;
    std::unique_ptr<Object> second;
    // The return value is the number of bytes consumed, which the next call takes as its offset: 0
    // + 8 = 8. A null trace argument is accepted when no trace is wanted.
    const uint32_t n = Object::DecodeObject(bytes, 0, first, nullptr);
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(Object::DecodeObject(bytes, n, second, nullptr), 8u);
    // As gives null for another class, so the result is asserted before the next line dereferences
    // it.
    ASSERT_TRUE(As<ObjLabel>(second));
    EXPECT_EQ(As<ObjLabel>(second)->GetLabel(), 16u);
}
