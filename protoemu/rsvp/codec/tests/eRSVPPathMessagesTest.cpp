// Path, PathTear and PathErr: the transmit order and its mandatory objects,
// the validation of a received Path by its table of classes and C-Types,
// lazy reading of a received Path and of copies of it, and POLICY_DATA
// (the eager decode of the bodies is the round-trip corpus's).
#include <gtest/gtest.h>

#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;
using namespace rsvptest::fixture;

namespace {

// The objects every received Path must carry.
const std::vector<std::string> kPathMandatory = {
    "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01",  // SESSION, LSP_TUNNEL_IPv4
    "00 0C 03 01 14 01 01 01 00 00 00 00",              // RSVP_HOP
    "00 08 05 01 00 00 75 30",                          // TIME_VALUES
    "00 08 13 01 00 00 08 00",                          // LABEL_REQUEST
    "00 0C 0B 07 01 01 01 01 00 00 00 01",              // SENDER_TEMPLATE
    "00 24 0C 02 00 00 00 07 01 00 00 06 7F 00 00 05 44 7A 00 00 44 FA 00 00 45 3B 80 00 00 00 00 14 00 00 05 DC",
};

struct AcceptedRow {
    uint8_t classNum;
    uint8_t accepted;  // a C-Type the table takes
    uint8_t refused;   // one it refuses, 0 when it takes every C-Type
};

}  // namespace

TEST(RSVPPathValidation, EveryClassOfTheTableWithAnAcceptedAndARefusedCType)
{
    const AcceptedRow rows[] = {
        {1, 14, 3},  {3, 2, 3},   {5, 1, 2},   {11, 13, 4}, {12, 3, 1},  {13, 2, 1},
        {14, 1, 2},  {19, 3, 4},  {20, 1, 2},  {21, 1, 2},  {23, 1, 2},  {24, 2, 3},
        {34, 99, 0}, {50, 2, 3},  {63, 7, 1},  {200, 2, 1}, {205, 1, 2}, {207, 1, 2},
    };
    ASSERT_EQ(std::size(rows), 18u);
    for (const AcceptedRow& row : rows) {
        SCOPED_TRACE(int{row.classNum});
        std::vector<std::string> objects = kPathMandatory;
        objects.push_back(ObjectHex(row.classNum, row.accepted));
        std::unique_ptr<Message> m = DecodeMessage(MessageOf(Message::kTypePath, objects));
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->IsValid());
        EXPECT_FALSE(m->HasUnknownClass() || m->HasUnknownCType());
        if (row.refused == 0) continue;
        objects.push_back(ObjectHex(row.classNum, row.refused));
        objects.push_back(ObjectHex(4, 1));  // only the first refused object is recorded
        m = DecodeMessage(MessageOf(Message::kTypePath, objects));
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->IsValid());
        EXPECT_FALSE(m->HasUnknownClass());
        EXPECT_TRUE(m->HasUnknownCType());
        EXPECT_EQ(m->GetUnknownClassNum(), row.classNum);
        EXPECT_EQ(m->GetUnknownCType(), row.refused);
    }
}

TEST(RSVPPathValidation, UnknownClassesAndMissingObjects)
{
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        int drop;  // index of a mandatory object left out, -1 for none
        bool valid;
        bool unknownClass;
        uint8_t classNum;
    };
    const Case cases[] = {
        {"INTEGRITY, class 4", {ObjectHex(4, 1)}, -1, false, true, 4},
        {"class 127", {ObjectHex(127, 1)}, -1, false, true, 127},
        {"class 128 is passed over", {ObjectHex(128, 1)}, -1, true, false, 0},
        {"class 130 is passed over", {ObjectHex(130, 1)}, -1, true, false, 0},
        {"STYLE belongs to the Resv", {ObjectHex(8, 1)}, -1, false, true, 8},
        {"no SESSION", {}, 0, false, false, 0},
        {"no LABEL_REQUEST", {}, 3, false, false, 0},
        {"no SENDER_TEMPLATE", {}, 4, false, false, 0},
        {"no SENDER_TSPEC", {}, 5, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> objects;
        for (int i = 0; i < static_cast<int>(kPathMandatory.size()); ++i) {
            if (i != c.drop) objects.push_back(kPathMandatory[i]);
        }
        objects.insert(objects.end(), c.extra.begin(), c.extra.end());
        std::unique_ptr<Message> m = DecodeMessage(MessageOf(Message::kTypePath, objects));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->IsValid(), c.valid);
        EXPECT_EQ(m->HasUnknownClass(), c.unknownClass);
        EXPECT_EQ(m->GetUnknownClassNum(), c.classNum);
    }
}

TEST(RSVPPathValidation, AP2MPPathWithoutLabelRequestEncodesButIsRefusedOnReceipt)
{
    Path p2mp = P2MPPath();
    Path withoutRequest;
    withoutRequest.SetSession(Session(13));
    withoutRequest.SetRsvpHop(Hop());
    withoutRequest.SetTimeValues(Time());
    withoutRequest.SetSenderDescriptor(p2mp.GetSenderDescriptor());
    const EmProto_EBlob bytes = EncodedMessage(withoutRequest);
    ASSERT_NE(bytes.GetSize(), 0u);
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->IsValid());
    // A point-to-point session asks for it already when sending.
    withoutRequest.SetSession(Session(7));
    EXPECT_EQ(EncodedMessage(withoutRequest).GetSize(), 0u);
    EXPECT_TRUE(DecodeMessage(EncodedMessage(p2mp))->IsValid());
}

TEST(RSVPPathEncode, TransmitOrderOfEveryObject)
{
    Path p = P2PPath();
    ConfigCustomTLVList custom;
    custom.emplace_back(250, 3, Bytes("01 02 03 04"));
    p.SetCustomObjects(custom);
    const EmProto_EBlob bytes = EncodedMessage(p);
    // One MESSAGE_ID, then the custom object, then the Path's own objects.
    EXPECT_EQ(WireClasses(bytes), (std::vector<int>{23, 250, 1, 3, 5, 20, 19, 207, 205, 63, 14, 11, 12, 13, 21}));
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsValid());
    EXPECT_EQ(Message::Checksum(bytes, 0, bytes.GetSize()), (bytes[2] << 8) | bytes[3]);

    // The P2MP Path: its sub-LSPs close the message, each SERO behind its S2L_SUB_LSP.
    Path p2mp = P2MPPath();
    EXPECT_EQ(WireClasses(EncodedMessage(p2mp)), (std::vector<int>{1, 3, 5, 20, 19, 11, 12, 50, 50, 200}));
}

TEST(RSVPPathEncode, MandatoryObjects)
{
    struct Case {
        const char* what;
        void (*strip)(Path&);
    };
    const Case cases[] = {
        {"SESSION", [](Path& p) { p.GetSession()->SetIncluded(false); }},
        {"RSVP_HOP", [](Path& p) { p.GetRsvpHop()->SetIncluded(false); }},
        {"TIME_VALUES", [](Path& p) { p.GetTimeValues()->SetIncluded(false); }},
        {"LABEL_REQUEST", [](Path& p) { p.GetLabelRequest()->SetIncluded(false); }},
        {"SENDER_TEMPLATE", [](Path& p) { p.GetSenderDescriptor().GetSenderTemplate()->SetIncluded(false); }},
        {"SENDER_TSPEC", [](Path& p) { p.GetSenderDescriptor().GetSenderTSpec()->SetIncluded(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path p = P2PPath();
        EXPECT_NE(EncodedMessage(p).GetSize(), 0u);
        c.strip(p);
        EXPECT_EQ(EncodedMessage(p).GetSize(), 0u);
    }
    // Optional ones may go.
    Path p = P2PPath();
    p.SetFastReroute(nullptr);
    p.SetDetour(nullptr);
    p.GetExplicitRoute()->SetIncluded(false);
    EXPECT_EQ(WireClasses(EncodedMessage(p)), (std::vector<int>{23, 1, 3, 5, 19, 207, 14, 11, 12, 13, 21}));
}

TEST(RSVPPathEncode, PolicyDataIsPaddedToAWord)
{
    ObjPolicyData policy;
    policy.SetData(Bytes("01 02 03 04 05"));
    EXPECT_EQ(policy.GetLength(), 12u);
    EXPECT_EQ(Hex(Encoded(policy)), "00 0C 0E 01 01 02 03 04 05 00 00 00");
    // The object behind it stays aligned.
    Path p = P2PPath();
    p.AddPolicyData(policy);
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(p));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsValid());
    auto* path = dynamic_cast<Path*>(m.get());
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path->GetPolicyData(1), nullptr);
    EXPECT_EQ(Hex(path->GetPolicyData(1)->GetData()), "01 02 03 04 05 00 00 00");
    EXPECT_NE(path->GetSenderDescriptor().GetSenderTemplate(), nullptr);
}

TEST(RSVPPathReceive, GettersReadTheIndexOnce)
{
    Path built = P2PPath();
    built.AddPolicyData(ObjPolicyData());
    built.AddPolicyData(ObjPolicyData());
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(built));
    ASSERT_TRUE(m);
    auto& p = dynamic_cast<Path&>(*m);
    EXPECT_EQ(p.GetName(), "Path");
    EXPECT_EQ(p.GetSessionType(), 7);
    ObjSession* session = p.GetSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(p.GetSession(), session);
    EXPECT_EQ(static_cast<ObjLSPTunnelSession*>(session)->GetTunnelId(), 5);
    EXPECT_EQ(p.GetRsvpHop()->GetLogicalInterfaceHandle(), 3u);
    EXPECT_EQ(p.GetTimeValues()->GetRefreshPeriod(), 30000u);
    EXPECT_EQ(p.GetExplicitRoute()->GetSubobjectCount(), 3u);
    EXPECT_EQ(p.GetLabelRequestCType(), 1);
    EXPECT_EQ(p.GetATMLabelRequest(), nullptr);
    EXPECT_EQ(p.GetSessionAttributeCType(), 7);
    EXPECT_EQ(p.GetSessionAttributeRA(), nullptr);
    ObjFastReroute frr;
    EXPECT_TRUE(p.GetFastReroute(frr));
    EXPECT_EQ(frr.GetHopLimit(), 16);
    ObjDetour detour;
    EXPECT_FALSE(p.GetDetour(detour));  // not read lazily
    EXPECT_EQ(p.GetMessageId()->GetMessageId(), 100u);
    ASSERT_NE(p.GetPolicyData(0), nullptr);
    EXPECT_EQ(p.GetPolicyData(0)->GetData().GetSize(), 8u);
    EXPECT_NE(p.GetPolicyData(2), nullptr);
    EXPECT_EQ(p.GetPolicyData(3), nullptr);
    SenderDescriptor& sender = p.GetSenderDescriptor();
    EXPECT_EQ(sender.GetSenderTemplate()->GetLspId(), 1);
    EXPECT_EQ(sender.GetSenderTSpecCType(), 2);
    ASSERT_TRUE(sender.CloneIntServSenderTSpec());
    EXPECT_EQ(sender.CloneIntServSenderTSpec()->GetMaxPacketSize(), 1500u);
    EXPECT_NE(sender.GetAdSpec(), nullptr);
    EXPECT_EQ(sender.GetRecordRoute()->GetSubobjectCount(), 1u);
    EXPECT_EQ(sender.GetRecoveryLabel(), nullptr);
    EXPECT_TRUE(p.GetS2LSubLspDescriptorList().GetDescriptors().empty());
    // Read as it came, the message encodes to the same bytes, but for the
    // DETOUR, which a received Path does not read.
    built.SetDetour(nullptr);
    EXPECT_EQ(Hex(EncodedMessage(p)), Hex(EncodedMessage(built)));
}

TEST(RSVPPathReceive, ACopyReadsItsOwnIndex)
{
    const EmProto_EBlob bytes = EncodedMessage(*std::make_unique<Path>(P2MPPath()));
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    ASSERT_TRUE(m);
    auto* received = dynamic_cast<Path*>(m.get());
    ASSERT_NE(received->GetSession(), nullptr);
    Path copy(*received);
    m.reset();
    // Only what was read is held; the copy reads the rest from its own index.
    EXPECT_EQ(EncodedMessage(copy).GetSize(), 0u);
    copy.GetRsvpHop();
    copy.GetTimeValues();
    copy.GetExplicitRoute();
    copy.GetLabelRequest();
    copy.GetSenderDescriptor().GetSenderTSpec();
    EXPECT_EQ(copy.GetSessionType(), 13);
    EXPECT_EQ(copy.GetSenderDescriptor().GetSenderTemplate()->GetCType(), 12);
    const S2LSubLspDescriptorList& leaves = copy.GetS2LSubLspDescriptorList();
    ASSERT_EQ(leaves.GetDescriptors().size(), 2u);
    EXPECT_EQ(leaves.GetDescriptors()[1].GetS2LSubLsp()->GetDestination().ToString(), "4.4.4.4");
    EXPECT_NE(leaves.GetDescriptors()[1].GetSERO(), nullptr);
    EXPECT_EQ(Hex(EncodedMessage(copy)), Hex(bytes));
    Path assigned;
    assigned = copy;
    EXPECT_EQ(Hex(EncodedMessage(assigned)), Hex(bytes));
}

TEST(RSVPPathTearAndErr, MandatoryObjectsAndErrorValues)
{
    PathTear tear = PathTearOf();
    EXPECT_EQ(WireClasses(EncodedMessage(tear)), (std::vector<int>{1, 3, 11, 12}));
    tear.GetSenderDescriptor().GetSenderTemplate()->SetIncluded(false);
    EXPECT_EQ(EncodedMessage(tear).GetSize(), 0u);

    PathErr err = PathErrOf();
    EXPECT_EQ(WireClasses(EncodedMessage(err)), (std::vector<int>{1, 6, 11, 12}));
    err.SetSenderDescriptor(SenderDescriptor());
    EXPECT_EQ(WireClasses(EncodedMessage(err)), (std::vector<int>{1, 6}));
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(err));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->IsValid());
    auto& received = dynamic_cast<PathErr&>(*m);
    EXPECT_EQ(received.GetName(), "PathErr");
    EXPECT_EQ(received.GetErrorSpec(), nullptr);
    EXPECT_EQ(received.GetErrorCode(), ObjErrorSpec::kCodeRoutingProblem);
    EXPECT_EQ(received.GetErrorValue(), 5);
    EXPECT_NE(received.GetErrorSpecAs<ObjErrRoutingProblem>(), nullptr);
    EXPECT_EQ(received.GetSessionType(), 0);  // the session is not read lazily
}

TEST(RSVPSenderDescriptor, SenderTSpecKindsAndTheReader)
{
    SenderDescriptor sender;
    sender.SetSenderTSpec(FlowSpec(1000));  // a FLOWSPEC is no SENDER_TSPEC
    EXPECT_EQ(sender.GetSenderTSpec(), nullptr);
    sender.SetSenderTSpec(ObjCoSSenderTSpec());
    EXPECT_EQ(sender.GetSenderTSpecCType(), 3);
    EXPECT_FALSE(sender.CloneIntServSenderTSpec());
    EXPECT_FALSE(sender.Validate());  // not attached
    for (const char* hex : {"00 08 0C 01 00 00 00 00", "00 08 0C 04 00 00 00 00"}) {
        const Decoded d = DecodeOne(Bytes(hex));
        EXPECT_NE(As<ObjCustomTLV>(d.object), nullptr) << hex;
        EXPECT_EQ(d.consumed, 8u);
    }
    std::unique_ptr<Object> none;
    EXPECT_EQ(SenderDescriptor::ReadSenderTSpec(Bytes("00 00 00 00"), 0, 5, 4, none, nullptr), 0u);
    EXPECT_FALSE(none);
}
