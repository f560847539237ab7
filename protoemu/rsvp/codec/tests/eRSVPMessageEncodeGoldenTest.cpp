// Every message kind the codec sends encodes to fixed bytes: Paths with and
// without their routes, of IPv4 and IPv6 sessions, P2MP; PathTear, PathErr,
// Resv of FF and SE styles and of several senders, ResvTear, ResvErr,
// ResvConf and Hello. Each is written into an empty blob, again into the
// blob of its last encode, behind bytes a blob already holds (with no room,
// exact room, room to spare and too little), and over a longer message:
// every course writes the same bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eRSVPHelloMessage.h"
#include "eRSVPMessageView.h"
#include "eRSVPObjCustom.h"
#include "eRSVPPathMessages.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPResvMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace messagegolden {

Path PathWithoutRoutes()
{
    Path p;
    p.SetSession(Session());
    p.SetRsvpHop(IngressHop());
    p.SetTimeValues(Time());
    ObjLabelRequest request;
    request.SetL3PID(ObjLabelRequest::kL3PIDIPv4);
    p.SetLabelRequest(request);
    SenderDescriptor sender;
    sender.SetSenderTemplate(Sender(1));
    sender.SetSenderTSpec(TSpec());
    p.SetSenderDescriptor(sender);
    return p;
}

Path IPv6Path()
{
    Path p;
    ObjLSPTunnelSession session(8);
    session.SetEndPoint(Ip("2001:db8::2"));
    session.SetTunnelId(5);
    session.SetExtendedTunnelId(Ip("2001:db8::1"));
    p.SetSession(session);
    ObjNextHop hop(2);
    hop.SetHopAddress(Ip("2001:db8:1::1"));
    hop.SetLogicalInterfaceHandle(9);
    p.SetRsvpHop(hop);
    p.SetTimeValues(Time());
    ObjLabelRequest request;
    request.SetL3PID(0x86DD);
    p.SetLabelRequest(request);
    SenderDescriptor sender;
    ObjSenderTemplate t(8);
    t.SetSenderAddress(Ip("2001:db8::1"));
    t.SetLspId(3);
    sender.SetSenderTemplate(t);
    sender.SetSenderTSpec(TSpec());
    p.SetSenderDescriptor(sender);
    return p;
}

Path PathWithHeaderFields()
{
    Path p = IngressPath();
    p.SetTTL(1);
    p.SetFlag(Message::kFlagRefreshReductionCapable);
    return p;
}

Resv FFResvOfTwoHopRoute()
{
    Resv r;
    const ObjLSPTunnelSession session = Session();
    r.SetSession(&session);
    r.SetRsvpHop(IngressHop());
    r.SetTimeValues(Time());
    r.SetStyle(Style(ObjStyle::kStyleFF));
    FFFlowDescriptor ff;
    const ObjControlledLoadFlowSpec flow = FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(Filter("1.1.1.1", 1));
    ff.SetLabel(Label(1000));
    ff.SetRecordRoute(RecordRoute({"20.1.1.2", "2.2.2.2"}));
    r.SetFlowDescriptor(ff);
    return r;
}

Hello HelloRequest()
{
    Hello h;
    ObjHello request;
    request.SetSrcInstance(0x11223344);
    request.SetDstInstance(0);
    h.SetHelloObject(request);
    return h;
}

Hello HelloAckWithRestart()
{
    Hello h;
    ObjHelloAck ack;
    ack.SetSrcInstance(7);
    ack.SetDstInstance(0x11223344);
    h.SetHelloObject(ack);
    ObjRestartCapability cap;
    cap.SetRestartTime(120000);
    cap.SetRecoveryTime(60000);
    h.SetRestartCapability(cap);
    return h;
}

template <class M, M (*Make)()>
std::unique_ptr<Message> Made()
{
    return std::make_unique<M>(Make());
}

struct Row {
    const char* name;
    std::unique_ptr<Message> (*make)();
    const char* bytes;
};

const Row kRows[] = {
    {"the ingress Path", Made<Path, IngressPath>,
     "10 01 B6 5F 40 00 00 DC 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
     "00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 14 0D 02 "
     "00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 01 01 20 00"},
    {"a P2P Path with DETOUR and POLICY_DATA", Made<Path, P2PPath>,
     "10 01 A2 77 40 00 01 2C 00 0C 17 01 00 00 00 07 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 03 00 08 05 01 00 00 75 30 00 1C 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 02 02 02 02 20 00 00 08 13 01 00 00 08 00 00 10 CF 07 "
     "07 00 04 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 07 00 10 00 44 7A 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00 00 0C 3F 07 0A 00 00 0A 14 00 00 14 00 0C 0E 01 01 02 03 04 05 06 07 08 00 0C 0B 07 "
     "01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 "
     "48 74 24 00 00 00 00 40 00 00 05 DC 00 54 0D 02 00 00 00 13 01 80 00 08 04 00 00 01 00 00 00 03 "
     "06 00 00 01 44 7A 00 00 08 00 00 01 00 00 00 0A 0A 00 00 01 00 00 05 DC 02 80 00 08 85 00 00 01 "
     "00 00 00 01 86 00 00 01 00 00 00 02 87 00 00 01 00 00 00 03 88 00 00 01 00 00 00 04 05 80 00 00 "
     "00 0C 15 01 01 08 14 01 01 01 20 00"},
    {"a Path without ERO and RRO", Made<Path, PathWithoutRoutes>,
     "10 01 3E D9 40 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C 0B 07 01 01 01 01 00 00 00 01 "
     "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 "
     "00 00 05 DC"},
    {"a Path of an IPv6 session", Made<Path, IPv6Path>,
     "10 01 25 AD 40 00 00 94 00 28 01 08 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00 05 "
     "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 00 18 03 02 20 01 0D B8 00 01 00 00 00 00 00 00 "
     "00 00 00 01 00 00 00 09 00 08 05 01 00 00 75 30 00 08 13 01 00 00 86 DD 00 18 0B 08 20 01 0D B8 "
     "00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 03 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 "
     "47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {"a Path with TTL and flags", Made<Path, PathWithHeaderFields>,
     "11 01 F4 5F 01 00 00 DC 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
     "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
     "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
     "00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 14 0D 02 "
     "00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 01 01 20 00"},
    {"a P2MP Path of two leaves", Made<Path, P2MPPath>,
     "10 01 35 FC 40 00 00 A4 00 10 01 0D 00 00 00 07 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 08 05 01 00 00 75 30 00 14 14 01 01 08 14 01 01 02 20 00 01 08 03 03 03 03 20 00 "
     "00 08 13 01 00 00 08 00 00 14 0B 0C 01 01 01 01 00 00 00 01 01 01 01 01 00 00 00 01 00 24 0C 02 "
     "00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC "
     "00 08 32 01 03 03 03 03 00 08 32 01 04 04 04 04 00 14 C8 02 01 08 14 01 01 02 20 00 01 08 04 04 "
     "04 04 20 00"},
    {"a PathTear", Made<PathTear, PathTearOf>,
     "10 05 D4 24 40 00 00 54 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 "
     "47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {"a PathErr", Made<PathErr, PathErrOf>,
     "10 03 D1 0B 40 00 00 54 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 06 01 14 01 01 02 "
     "00 18 00 05 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 "
     "47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {"an FF Resv", Made<Resv, FFResv>,
     "10 02 F3 2D 40 00 00 78 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 0A 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"an FF Resv of a two-hop RRO", Made<Resv, FFResvOfTwoHopRoute>,
     "10 02 CE 14 40 00 00 80 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 0A 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00"},
    {"an SE Resv", Made<Resv, SEResv>,
     "10 02 87 E4 40 00 00 98 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00 00 0C 0A 07 01 01 01 01 "
     "00 00 00 02 00 08 10 01 00 00 03 E9 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"the ingress SE Resv of two senders", Made<Resv, IngressSEResv>,
     "10 02 3D 2F 40 00 00 A8 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00 "
     "00 0C 0A 07 01 01 01 01 00 00 00 02 00 08 10 01 00 00 03 E9 00 14 15 01 01 08 14 01 01 02 20 00 "
     "01 08 02 02 02 02 20 00"},
    {"a ResvTear", Made<ResvTear, ResvTearOf>,
     "10 06 02 22 40 00 00 90 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 00 00 00 01 00 08 10 01 "
     "00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00 00 0C 0A 07 01 01 01 01 00 00 00 02 00 08 10 01 "
     "00 00 03 E9 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"a ResvErr", Made<ResvErr, ResvErrOf>,
     "10 04 B1 6B 40 00 00 68 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 03 00 0C 06 01 14 01 01 02 00 01 00 02 00 08 08 01 00 00 00 0A 00 24 09 02 00 00 00 07 "
     "05 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 "
     "01 01 01 01 00 00 00 01"},
    {"a ResvConf", Made<ResvConf, ResvConfOf>,
     "10 07 FD 0C 40 00 00 98 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 06 01 02 02 02 02 "
     "00 00 00 00 00 08 0F 01 02 02 02 02 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
     "7F 00 00 05 47 F4 24 00 44 7A 00 00 47 F4 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
     "00 00 00 01 00 08 10 01 00 00 03 E8 00 0C 15 01 01 08 14 01 01 02 20 00 00 0C 0A 07 01 01 01 01 "
     "00 00 00 02 00 08 10 01 00 00 03 E9 00 0C 15 01 01 08 14 01 01 02 20 00"},
    {"a Hello request", Made<Hello, HelloRequest>,
     "10 14 55 64 40 00 00 14 00 0C 16 01 11 22 33 44 00 00 00 00"},
    {"a Hello ack with RESTART_CAP", Made<Hello, HelloAckWithRestart>,
     "10 14 13 20 40 00 00 20 00 0C 16 02 00 00 00 07 11 22 33 44 00 0C 83 01 00 01 D4 C0 00 00 EA 60"},
};

}  // namespace messagegolden

TEST(RSVPMessageEncodeGolden, EveryKindEncodesToItsBytesOnEveryCourse)
{
    for (const messagegolden::Row& row : messagegolden::kRows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Message> m = row.make();
        const std::string golden = row.bytes;
        EXPECT_EQ(Hex(EncodedMessage(*m)), golden);
        const uint32_t length = static_cast<uint32_t>(Bytes(golden).GetSize());

        EmProto_EBlob again;
        EXPECT_EQ(m->Encode(again, 0), length);
        EXPECT_EQ(m->Encode(again, 0), length);
        EXPECT_EQ(Hex(again), golden);

        const std::string prefix = "AA BB CC";
        for (const int extra : {-1000, 0, 64, -1}) {
            SCOPED_TRACE(extra);
            EmProto_EBlob blob = Bytes(prefix);
            const int capacity = 3 + static_cast<int>(length) + extra;
            if (capacity > 3) blob.SetCapacity(static_cast<unsigned>(capacity), true);
            EXPECT_EQ(m->Encode(blob, 3), length);
            EXPECT_EQ(Hex(blob), prefix + " " + golden);
        }

        std::unique_ptr<Message> longest = std::make_unique<Path>(P2PPath());
        EmProto_EBlob longer = EncodedMessage(*longest);
        longer.SetCapacity(longer.GetSize() + 512, true);
        EXPECT_EQ(m->Encode(longer, 0), length);
        EXPECT_EQ(Hex(longer), golden);

        // The bytes check and index whole as a received message.
        const EmProto_EBlob bytes = Bytes(golden);
        const MessageView view(bytes, 0);
        EXPECT_TRUE(view.IsMessage());
        EXPECT_EQ(view.GetConsumed(), length);
    }
}

namespace messagegolden {

// A Path without routes carrying a session name of `nameLength` letters
// and, when `customLength` is not negative, a custom object of that many
// body bytes: names end on every byte of their last word, and messages on
// every byte of a word (the sum's tails) at several lengths.
Path PathOfNameAndCustom(int nameLength, int customLength)
{
    Path p = PathWithoutRoutes();
    ObjSessionAttributeLSPTunnel attribute;
    attribute.SetSetupPriority(3);
    attribute.SetHoldingPriority(1);
    attribute.SetFlags(ObjSessionAttributeLSPTunnel::kFlagSEStyle);
    std::string name;
    for (int i = 0; i < nameLength; ++i) name += static_cast<char>('a' + i % 26);
    attribute.SetSessionName(name);
    p.SetSessionAttribute(attribute);
    if (customLength >= 0) {
        Message::CustomObjectList customs;
        auto custom = std::make_unique<ObjCustomTLV>(250, 3);
        std::vector<unsigned char> data;
        for (int i = 0; i < customLength; ++i) data.push_back(static_cast<unsigned char>(0xF1 - i));
        custom->SetData(EmProto_EBlob(data.data(), static_cast<unsigned>(data.size())));
        customs.push_back(std::move(custom));
        p.CopyCustomObjects(customs);
    }
    return p;
}

struct SizedRow {
    int nameLength;
    int customLength;
    const char* bytes;
};

const SizedRow kSizedRows[] = {
    {0, -1,
     "10 01 68 C0 40 00 00 6C 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 08 CF 07 03 01 04 00 00 0C 0B 07 "
     "01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 "
     "48 74 24 00 00 00 00 40 00 00 05 DC"},
    {1, -1,
     "10 01 07 B7 40 00 00 70 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 01 04 01 61 00 00 00 "
     "00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {3, -1,
     "10 01 A4 52 40 00 00 70 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 01 04 03 61 62 63 00 "
     "00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {4, -1,
     "10 01 A3 ED 40 00 00 70 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 01 04 04 61 62 63 64 "
     "00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {5, -1,
     "10 01 3E E4 40 00 00 74 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 10 CF 07 03 01 04 05 61 62 63 64 "
     "65 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 "
     "47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {8, -1,
     "10 01 D7 12 40 00 00 74 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 10 CF 07 03 01 04 08 61 62 63 64 "
     "65 66 67 68 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 "
     "47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {13, -1,
     "10 01 95 26 40 00 00 7C 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 18 CF 07 03 01 04 0D 61 62 63 64 "
     "65 66 67 68 69 6A 6B 6C 6D 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {16, -1,
     "10 01 25 45 40 00 00 7C 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 18 CF 07 03 01 04 10 61 62 63 64 "
     "65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
     "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {17, -1,
     "10 01 B4 3B 40 00 00 80 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 1C CF 07 03 01 04 11 61 62 63 64 "
     "65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 "
     "00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {33, -1,
     "10 01 48 8E 40 00 00 90 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
     "00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 2C CF 07 03 01 04 21 61 62 63 64 "
     "65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 61 62 63 64 65 66 67 00 00 00 "
     "00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 47 F4 24 00 "
     "44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 1,
     "10 01 89 D7 40 00 00 75 00 05 FA 03 F1 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 "
     "01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 01 04 "
     "02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 "
     "05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 2,
     "10 01 1B 53 40 00 00 76 00 06 FA 03 F1 F0 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C "
     "03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 01 "
     "04 02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 "
     "00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 3,
     "10 01 99 E2 40 00 00 77 00 07 FA 03 F1 F0 EF 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 "
     "0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF 07 03 "
     "01 04 02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F "
     "00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 5,
     "10 01 AB EF 40 00 00 79 00 09 FA 03 F1 F0 EF EE ED 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 "
     "01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C CF "
     "07 03 01 04 02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 "
     "06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 6,
     "10 01 3D 6F 40 00 00 7A 00 0A FA 03 F1 F0 EF EE ED EC 00 10 01 07 02 02 02 02 00 00 00 05 01 01 "
     "01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 0C "
     "CF 07 03 01 04 02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 "
     "00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {2, 7,
     "10 01 BF FE 40 00 00 7B 00 0B FA 03 F1 F0 EF EE ED EC EB 00 10 01 07 02 02 02 02 00 00 00 05 01 "
     "01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 "
     "0C CF 07 03 01 04 02 61 62 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 "
     "00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {9, 29,
     "10 01 DE 87 40 00 00 99 00 21 FA 03 F1 F0 EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1 E0 DF DE "
     "DD DC DB DA D9 D8 D7 D6 D5 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 "
     "01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 14 CF 07 03 01 04 09 61 62 63 "
     "64 65 66 67 68 69 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 "
     "06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
    {40, 61,
     "10 01 76 67 40 00 00 D5 00 41 FA 03 F1 F0 EF EE ED EC EB EA E9 E8 E7 E6 E5 E4 E3 E2 E1 E0 DF DE "
     "DD DC DB DA D9 D8 D7 D6 D5 D4 D3 D2 D1 D0 CF CE CD CC CB CA C9 C8 C7 C6 C5 C4 C3 C2 C1 C0 BF BE "
     "BD BC BB BA B9 B8 B7 B6 B5 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 "
     "01 00 00 00 00 00 08 05 01 00 00 75 30 00 08 13 01 00 00 08 00 00 30 CF 07 03 01 04 28 61 62 63 "
     "64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77 78 79 7A 61 62 63 64 65 66 67 68 69 "
     "6A 6B 6C 6D 6E 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 "
     "05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC"},
};

}  // namespace messagegolden

TEST(RSVPMessageEncodeGolden, NamesAndOddLengthsEncodeToTheirBytesOnEveryCourse)
{
    for (const messagegolden::SizedRow& row : messagegolden::kSizedRows) {
        SCOPED_TRACE(testing::Message() << "name " << row.nameLength << ", custom " << row.customLength);
        Path p = messagegolden::PathOfNameAndCustom(row.nameLength, row.customLength);
        const std::string golden = row.bytes;
        EXPECT_EQ(Hex(EncodedMessage(p)), golden);
        // Into the blob of its last encode, and over a longer message.
        EmProto_EBlob again;
        p.Encode(again, 0);
        p.Encode(again, 0);
        EXPECT_EQ(Hex(again), golden);
        Path longest = P2PPath();
        EmProto_EBlob longer = EncodedMessage(longest);
        longer.SetCapacity(longer.GetSize() + 512, true);
        p.Encode(longer, 0);
        EXPECT_EQ(Hex(longer), golden);
        // Behind bytes a blob holds, with room to spare.
        EmProto_EBlob behind = Bytes("AA BB CC");
        behind.SetCapacity(3 + static_cast<unsigned>(Bytes(golden).GetSize()) + 64, true);
        p.Encode(behind, 3);
        EXPECT_EQ(Hex(behind), "AA BB CC " + golden);
    }
}

namespace messagegolden {

// Each row's fingerprints of every capacity (AtStartAndBehind).
const CapacityRow kMessageCapacityRows[] = {
    {"the ingress Path", 0xD352338BC1634804u, 0xDA22233F7589E6C9u},
    {"a P2P Path with DETOUR and POLICY_DATA", 0xCD14104DA45876EAu, 0x35AC64FE67FB28CFu},
    {"a Path without ERO and RRO", 0xB419E9EF890D6EAEu, 0x99407B986DA257E3u},
    {"a Path of an IPv6 session", 0x638A6531A7426C6Eu, 0xD9AB06705FEBE6C3u},
    {"a Path with TTL and flags", 0xCB9C99B5EF9F2B06u, 0x765D250CB014BD0Bu},
    {"a P2MP Path of two leaves", 0xCE080E8C79010E99u, 0x2A6F04B2F37C50F4u},
    {"a PathTear", 0x1B5B2279B6A8EEEFu, 0xEA277D4C90FC1B02u},
    {"a PathErr", 0x96CE6D3F2769432Fu, 0xC71101A16EC95782u},
    {"an FF Resv", 0x5386105B8BB54DADu, 0x2E887E5EC997EBE0u},
    {"an FF Resv of a two-hop RRO", 0x91D2336CF44E1251u, 0xA2749080390B173Cu},
    {"an SE Resv", 0x91497A9FA66B4001u, 0xB4E56EA314CC010Cu},
    {"the ingress SE Resv of two senders", 0x14E02356415275D4u, 0x7941532F48A1FB99u},
    {"a ResvTear", 0xECA1B77026B444F4u, 0x7E352F4B85B51AF9u},
    {"a ResvErr", 0x632386A4F2FE883Eu, 0xC76C1D54253E9273u},
    {"a ResvConf", 0x08B0E641B95A27D4u, 0x781D9A103B2CA2B9u},
    {"a Hello request", 0x5DE646ED2B727FFAu, 0x4DB4C4CEF4B2D737u},
    {"a Hello ack with RESTART_CAP", 0xF3F56CBEF7508701u, 0x08A18383A3A7040Cu},
};

struct SizedCapacityRow {
    int nameLength;
    int customLength;
    uint64_t atStart;
};

const SizedCapacityRow kSizedCapacityRows[] = {
    {0, -1, 0xF29D858E27C59710u},
    {1, -1, 0xC3886C6161DA6EBEu},
    {3, -1, 0x4B0B79D9B681D93Eu},
    {4, -1, 0x7A5FA474489C9479u},
    {5, -1, 0x517A6431D62BFEA1u},
    {8, -1, 0x1BBBF57CCE63F6AFu},
    {13, -1, 0xB3B4E9F097887602u},
    {16, -1, 0xB0979C6C82B2A41Du},
    {17, -1, 0x57DFA1A8D46C5A9Du},
    {33, -1, 0xFFE017DFB3717929u},
    {2, 1, 0xE13AF930A42781ACu},
    {2, 2, 0xD3FBD40E4C9BDF69u},
    {2, 3, 0x2E6164E8CB829C09u},
    {2, 5, 0xF15FB91D19FC46AAu},
    {2, 6, 0x2EBA4ACDE1592BADu},
    {2, 7, 0x32B5555B11715237u},
    {9, 29, 0x60A290880D96461Au},
    {40, 61, 0xA9D36FE17B35E789u},
};

// The message `make` makes written into blobs of every capacity, at their
// start and behind 3 bytes they hold: its two fingerprints.
template <class Make>
std::pair<uint64_t, uint64_t> Fingerprints(uint32_t length, Make&& make)
{
    auto m = make();
    const CapacityFingerprints f =
        AtStartAndBehind(length, [&](EmProto_EBlob& b, uint32_t at) { return m->Encode(b, at); });
    return {f.atStart, f.behind};
}

}  // namespace messagegolden

TEST(RSVPMessageEncodeGolden, EveryCapacityTakesTheSameCourse)
{
    using namespace messagegolden;
    ASSERT_EQ(std::size(kMessageCapacityRows), std::size(kRows));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        SCOPED_TRACE(kRows[i].name);
        EXPECT_STREQ(kMessageCapacityRows[i].name, kRows[i].name);
        const uint32_t length = static_cast<uint32_t>(Bytes(kRows[i].bytes).GetSize());
        const auto [atStart, behind] = Fingerprints(length, kRows[i].make);
        EXPECT_EQ(atStart, kMessageCapacityRows[i].atStart);
        EXPECT_EQ(behind, kMessageCapacityRows[i].behind);
    }
    ASSERT_EQ(std::size(kSizedCapacityRows), std::size(kSizedRows));
    for (std::size_t i = 0; i < std::size(kSizedRows); ++i) {
        const SizedRow& row = kSizedRows[i];
        SCOPED_TRACE(testing::Message() << "name " << row.nameLength << ", custom " << row.customLength);
        EXPECT_EQ(kSizedCapacityRows[i].nameLength, row.nameLength);
        EXPECT_EQ(kSizedCapacityRows[i].customLength, row.customLength);
        const uint32_t length = static_cast<uint32_t>(Bytes(row.bytes).GetSize());
        const auto made = [&row] {
            return std::make_unique<Path>(PathOfNameAndCustom(row.nameLength, row.customLength));
        };
        EXPECT_EQ(Fingerprints(length, made).first, kSizedCapacityRows[i].atStart);
    }
}
