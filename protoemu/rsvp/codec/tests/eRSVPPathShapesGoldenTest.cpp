// Paths of the object classes and shapes the ingress Path does not carry
// encode to fixed bytes: the RA SESSION_ATTRIBUTE, the ATM and Frame Relay
// LABEL_REQUESTs, the CoS SENDER_TSPEC, a plain IPv4 SESSION, an LSP_TUNNEL
// SESSION of mixed address families, IPv6 route hops (alone and behind IPv4 ones), a RECOVERY_LABEL,
// objects left out of the transmit list, and a tunnel Path without its
// LABEL_REQUEST (which writes nothing). Each is written into an empty blob,
// behind bytes a blob holds, and into blobs of every capacity at their
// start and behind 3 bytes (their fingerprints).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "eRSVPPathMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace pathshapes {

Path WithRAAttribute()
{
    Path p = IngressPath();
    ObjSessionAttributeLSPTunnelRA attribute;
    attribute.SetSetupPriority(4);
    attribute.SetHoldingPriority(2);
    attribute.SetFlags(ObjSessionAttributeLSPTunnel::kFlagSEStyle);
    attribute.SetExcludeAny(0x01020304);
    attribute.SetIncludeAny(0xA0B0C0D0);
    attribute.SetIncludeAll(0x00FF00FF);
    attribute.SetSessionName("ra-tunnel");
    p.SetSessionAttribute(attribute);
    return p;
}

Path WithATMLabelRequest()
{
    Path p = IngressPath();
    ObjATMLabelRequest request;
    request.SetL3PID(ObjLabelRequest::kL3PIDIPv4);
    request.SetMergeCapable(true);
    request.SetMinimumVPI(1);
    request.SetMinimumVCI(32);
    request.SetMaximumVPI(200);
    request.SetMaximumVCI(65000);
    p.SetLabelRequest(request);
    return p;
}

Path WithFRLabelRequest()
{
    Path p = IngressPath();
    ObjFRLabelRequest request;
    request.SetL3PID(ObjLabelRequest::kL3PIDIPv4);
    request.SetDLI(2);
    request.SetMinimumDLCI(16);
    request.SetMaximumDLCI(1007);
    p.SetLabelRequest(request);
    return p;
}

Path WithCoSSenderTSpec()
{
    Path p = IngressPath();
    SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    ObjCoSSenderTSpec tspec;
    tspec.SetCoS(5);
    tspec.SetMaximumPacketSize(1500);
    sender.SetSenderTSpec(tspec);
    p.SetSenderDescriptor(sender);
    return p;
}

Path OfPlainIPv4Session()
{
    Path p;
    ObjSession session;
    session.SetDestination(Ip("2.2.2.2"));
    session.SetProtocolId(17);
    session.SetDestPort(4000);
    p.SetSession(session);
    p.SetRsvpHop(IngressHop());
    p.SetTimeValues(Time());
    SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    p.SetSenderDescriptor(sender);
    return p;
}

Path OfMixedFamilySession()
{
    Path p = IngressPath();
    ObjLSPTunnelSession session(7);
    session.SetEndPoint(Ip("2.2.2.2"));
    session.SetTunnelId(9);
    session.SetExtendedTunnelId(Ip("2001:db8::1"));
    p.SetSession(session);
    return p;
}

Path WithIPv6Hops()
{
    Path p = IngressPath();
    ObjExplicitRoute route;
    RouteSubobjectIP first;
    first.SetAddress(Ip("2001:db8:1::2"), 128);
    route.AddSubobject(first);
    RouteSubobjectIP loose;
    loose.SetAddress(Ip("2001:db8::2"), 64);
    loose.SetLoose(true);
    route.AddSubobject(loose);
    p.SetExplicitRoute(route);
    SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    ObjExplicitRoute recorded;
    RouteSubobjectIP hop;
    hop.SetAddress(Ip("2001:db8:1::1"), 128);
    recorded.AddSubobject(hop);
    RouteSubobjectLabel label;
    label.SetLabel(1000, 1);
    recorded.AddSubobject(label);
    sender.SetRecordRoute(recorded);
    p.SetSenderDescriptor(sender);
    return p;
}

Path WithIPv6HopBehindIPv4Ones()
{
    Path p = IngressPath();
    ObjExplicitRoute route = Route({"20.1.1.2", "20.2.2.2"});
    RouteSubobjectIP loose;
    loose.SetAddress(Ip("2001:db8::2"), 64);
    loose.SetLoose(true);
    route.AddSubobject(loose);
    p.SetExplicitRoute(route);
    return p;
}

Path WithRecoveryLabel()
{
    Path p = IngressPath();
    SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    ObjLabel recovery = Label(4000);
    recovery.SetClass(kClassRecoveryLabel);
    sender.SetRecoveryLabel(recovery);
    p.SetSenderDescriptor(sender);
    return p;
}

Path WithObjectsLeftOut()
{
    Path p = IngressPath();
    p.GetMessageId()->SetIncluded(false);
    p.GetExplicitRoute()->SetIncluded(false);
    p.GetSessionAttribute()->SetIncluded(false);
    p.GetSenderDescriptor().GetAdSpec()->SetIncluded(false);
    return p;
}

Path TunnelWithoutLabelRequest()
{
    Path p = IngressPath();
    p.GetLabelRequest()->SetIncluded(false);
    return p;
}

struct Row {
    const char* name;
    Path (*make)();
    const char* bytes;  // empty: the Path writes nothing
    uint64_t atStart;
    uint64_t behind;
};

const Row kRows[] = {
    {"an RA SESSION_ATTRIBUTE", WithRAAttribute,
     "10 01 DB 62 40 00 00 EC 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
     "00 00 08 00 00 20 CF 01 01 02 03 04 A0 B0 C0 D0 00 FF 00 FF 04 02 04 09 72 61 2D 74 75 6E 6E 65 "
     "6C 00 00 00 00 18 CD 01 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 "
     "01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 "
     "48 74 24 00 00 00 00 40 00 00 05 DC 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 "
     "00 0C 15 01 01 08 14 01 01 01 20 00",
     0xA8FF2136068B446Eu, 0xA5A6547EC6A465C3u},
    {"an ATM LABEL_REQUEST", WithATMLabelRequest,
     "10 01 37 7C 40 00 00 E4 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 10 13 02 "
     "00 00 08 00 80 01 00 20 00 C8 FD E8 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 "
     "00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 "
     "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 "
     "00 00 05 DC 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 "
     "01 01 20 00",
     0xDCCB485FE2D39278u, 0x3DBB0C240B545E35u},
    {"a Frame Relay LABEL_REQUEST", WithFRLabelRequest,
     "10 01 B1 4E 40 00 00 E4 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 10 13 03 "
     "00 00 08 00 01 00 00 10 00 00 03 EF 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 "
     "00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 "
     "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 "
     "00 00 05 DC 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 "
     "01 01 20 00",
     0x1F688CBFB70255A1u, 0xA081FAA1B2AD93ECu},
    {"a CoS SENDER_TSPEC", WithCoSSenderTSpec,
     "10 01 B5 97 40 00 00 A0 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
     "00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 08 0C 03 00 05 05 DC",
     0xC610D99FC3D30238u, 0x5EEFCB90E5192695u},
    {"a plain IPv4 SESSION without LABEL_REQUEST", OfPlainIPv4Session,
     "10 01 3B 5F 40 00 00 58 00 0C 01 01 02 02 02 02 11 00 0F A0 00 0C 03 01 14 01 01 01 00 00 00 00 "
     "00 08 05 01 00 00 75 30 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC",
     0x60897E7294A678EEu, 0x0AA63EEBF835DAC3u},
    {"an LSP_TUNNEL SESSION of mixed families", OfMixedFamilySession,
     "10 01 8A 8B 40 00 00 E8 00 0C 17 01 00 00 00 00 00 00 00 64 00 1C 01 07 02 02 02 02 00 00 00 09 "
     "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 "
     "00 00 75 30 00 24 14 01 01 08 14 01 01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 "
     "01 08 02 02 02 02 20 00 00 08 13 01 00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 "
     "00 18 CD 01 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 "
     "00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 "
     "00 00 00 40 00 00 05 DC 00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 "
     "01 08 14 01 01 01 20 00",
     0xE06A72BD322CF875u, 0xC2A100E3022C8778u},
    {"IPv6 hops and a label in the routes", WithIPv6Hops,
     "10 01 77 AF 40 00 00 E4 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 2C 14 01 02 14 20 01 "
     "0D B8 00 01 00 00 00 00 00 00 00 00 00 02 80 00 82 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 "
     "00 02 40 00 00 08 13 01 00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 "
     "00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 "
     "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 "
     "00 00 05 DC 00 20 14 01 02 14 20 01 0D B8 00 01 00 00 00 00 00 00 00 00 00 01 80 00 03 08 00 01 "
     "00 00 03 E8",
     0x8D61CAA2AEBB5A80u, 0x75FDF8D05733B38Du},
    {"an IPv6 hop behind IPv4 ones", WithIPv6HopBehindIPv4Ones,
     "10 01 23 A2 40 00 00 E0 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 28 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 82 14 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 40 00 "
     "00 08 13 01 00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 "
     "00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC "
     "00 14 0D 02 00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 01 01 20 00",
     0xA408A8DE51CF8DA9u, 0x644C3D87982F3364u},
    {"a RECOVERY_LABEL", WithRecoveryLabel,
     "10 01 E6 7E 40 00 00 C4 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
     "00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 08 22 01 "
     "00 00 0F A0",
     0xF4D0FBB976B0C4D3u, 0x827876961E73A3DEu},
    {"objects left out", WithObjectsLeftOut,
     "10 01 16 84 40 00 00 88 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 15 01 "
     "01 08 14 01 01 01 20 00",
     0xA1616B6435596B3Au, 0x56446330D0FE19F7u},
    {"a tunnel Path without its LABEL_REQUEST", TunnelWithoutLabelRequest, "", 0x44E14920C7D543D2u,
     0x6114DE4767B229BFu},
};

}  // namespace pathshapes

TEST(RSVPPathShapesGolden, EveryShapeEncodesToItsBytesOnEveryCourse)
{
    for (const pathshapes::Row& row : pathshapes::kRows) {
        SCOPED_TRACE(row.name);
        Path p = row.make();
        const std::string golden = row.bytes;
        EmProto_EBlob empty;
        const uint32_t length = p.Encode(empty, 0);
        EXPECT_EQ(Hex(empty), golden);
        EXPECT_EQ(length, static_cast<uint32_t>(Bytes(golden).GetSize()));

        EmProto_EBlob again;
        p.Encode(again, 0);
        EXPECT_EQ(p.Encode(again, 0), length);
        EXPECT_EQ(Hex(again), golden);

        EmProto_EBlob behind = Bytes("AA BB CC");
        behind.SetCapacity(3 + length + 64, true);
        EXPECT_EQ(p.Encode(behind, 3), length);
        EXPECT_EQ(Hex(behind), golden.empty() ? "AA BB CC" : "AA BB CC " + golden);

        // Every capacity up to one past the length (or past the bytes the
        // Path would count, for one that writes nothing).
        const uint32_t counted = length != 0 ? length : 256;
        const CapacityFingerprints f =
            AtStartAndBehind(counted, [&](EmProto_EBlob& b, uint32_t at) { return p.Encode(b, at); });
        EXPECT_EQ(f.atStart, row.atStart);
        EXPECT_EQ(f.behind, row.behind);
    }
}
