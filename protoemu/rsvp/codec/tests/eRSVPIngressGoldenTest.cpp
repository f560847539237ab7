// The Path an ingress sends for a point-to-point LSP (MESSAGE_ID, SESSION,
// RSVP_HOP, TIME_VALUES, ERO, LABEL_REQUEST, SESSION_ATTRIBUTE, FAST_REROUTE
// and a sender descriptor with an empty ADSPEC and a RECORD_ROUTE) and the
// SE Resv of two senders an egress answers with, built from their setters,
// encode to fixed bytes; read over a view, every object of them is there and
// the message encodes back to the same bytes.
#include <gtest/gtest.h>

#include "eRSVPMessageView.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace ingressgolden {

// The common header gives type 1 (Path) and length 0x00DC = 220, which is the 8 header bytes plus
// objects of 12, 16, 12, 8, 36, 8, 16, 24, 12, 36, 20 and 12 bytes. The checksum B6 5F covers the
// whole message, so a change to any field changes these two bytes as well.
const char* const kIngressPath =
    "10 01 B6 5F 40 00 00 DC 00 0C 17 01 00 00 00 00 00 00 00 64 00 10 01 07 02 02 02 02 00 00 00 05 "
    "01 01 01 01 00 0C 03 01 14 01 01 01 00 00 00 00 00 08 05 01 00 00 75 30 00 24 14 01 01 08 14 01 "
    "01 02 20 00 01 08 14 02 02 02 20 00 01 08 14 03 03 03 20 00 01 08 02 02 02 02 20 00 00 08 13 01 "
    "00 00 08 00 00 10 CF 07 07 00 00 07 74 75 6E 6E 65 6C 35 00 00 18 CD 01 00 00 10 00 00 00 00 00 "
    "00 00 00 00 00 00 00 00 00 00 00 00 00 0C 0B 07 01 01 01 01 00 00 00 01 00 24 0C 02 00 00 00 07 "
    "01 00 00 06 7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 14 0D 02 "
    "00 00 00 03 01 80 00 00 02 80 00 00 05 80 00 00 00 0C 15 01 01 08 14 01 01 01 20 00";

// Length 0x00A8 = 168: 88 bytes up to the end of the shared FLOWSPEC, then two sender entries of
// 40 bytes, each a FILTER_SPEC (12), a LABEL (8) and a RECORD_ROUTE (20). The style value 0x12 is
// shared explicit, which is why one FLOWSPEC serves both entries.
const char* const kTwoSenderSEResv =
    "10 02 3D 2F 40 00 00 A8 00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 03 01 14 01 01 01 "
    "00 00 00 00 00 08 05 01 00 00 75 30 00 08 08 01 00 00 00 12 00 24 09 02 00 00 00 07 05 00 00 06 "
    "7F 00 00 05 47 F4 24 00 44 7A 00 00 48 74 24 00 00 00 00 40 00 00 05 DC 00 0C 0A 07 01 01 01 01 "
    "00 00 00 01 00 08 10 01 00 00 03 E8 00 14 15 01 01 08 14 01 01 02 20 00 01 08 02 02 02 02 20 00 "
    "00 0C 0A 07 01 01 01 01 00 00 00 02 00 08 10 01 00 00 03 E9 00 14 15 01 01 08 14 01 01 02 20 00 "
    "01 08 02 02 02 02 20 00";

}  // namespace ingressgolden

TEST(RSVPIngressGolden, ThePathOfAnIngressEncodesToItsBytes)
{
    Path p = fixture::IngressPath();
    EXPECT_EQ(Hex(EncodedMessage(p)), ingressgolden::kIngressPath);
    // A second encode of the same message writes the same bytes.
    EXPECT_EQ(Hex(EncodedMessage(p)), ingressgolden::kIngressPath);
}

TEST(RSVPIngressGolden, TheSEResvOfTwoSendersEncodesToItsBytes)
{
    Resv r = fixture::IngressSEResv();
    EXPECT_EQ(Hex(EncodedMessage(r)), ingressgolden::kTwoSenderSEResv);
    // Encoding again must give the same text, so the first encode may not leave lengths or a
    // checksum behind that alter the second.
    EXPECT_EQ(Hex(EncodedMessage(r)), ingressgolden::kTwoSenderSEResv);
}

TEST(RSVPIngressGolden, ThePathReadOverItsViewHoldsEveryObjectAndEncodesBack)
{
    const EmProto_EBlob bytes = Bytes(ingressgolden::kIngressPath);
    const MessageView view(bytes, 0);
    ASSERT_TRUE(view.IsMessage());
    std::unique_ptr<Message> m = view.MakeMessage();
    ASSERT_NE(m, nullptr);
    // The cast is unchecked and rests on the type byte 01 of the fixed bytes; with other bytes it
    // would need a check of the message type first.
    auto& p = static_cast<Path&>(*m);
    ASSERT_NE(p.GetSession(), nullptr);
    EXPECT_EQ(p.GetSession()->GetCType(), ObjSession::kCTypeLspTunnelIPv4);
    ASSERT_NE(p.GetRsvpHop(), nullptr);
    EXPECT_EQ(p.GetRsvpHop()->GetHopAddress().ToString(), "20.1.1.1");
    ASSERT_NE(p.GetTimeValues(), nullptr);
    // The TIME_VALUES body 00 00 75 30 is 30000, in milliseconds.
    EXPECT_EQ(p.GetTimeValues()->GetRefreshPeriod(), 30000u);
    ASSERT_NE(p.GetExplicitRoute(), nullptr);
    // The ERO is 0x24 = 36 bytes: a 4-byte object header and four IPv4 subobjects of 8 bytes.
    EXPECT_EQ(p.GetExplicitRoute()->GetSubobjectCount(), 4u);
    ASSERT_NE(p.GetLabelRequest(), nullptr);
    ASSERT_NE(p.GetSessionAttribute(), nullptr);
    EXPECT_EQ(p.GetSessionAttribute()->GetSessionName(), "tunnel5");
    ASSERT_NE(p.GetMessageId(), nullptr);
    EXPECT_EQ(p.GetMessageId()->GetMessageId(), 100u);
    ObjFastReroute frr;
    // This accessor fills an object of the caller and reports presence by its result, unlike the
    // pointer getters above, so the result is checked before the hop limit is used.
    EXPECT_TRUE(p.GetFastReroute(frr));
    EXPECT_EQ(frr.GetHopLimit(), 16);
    // The descriptor comes back by reference, so there is no null check for it; presence is tested
    // on the objects inside it.
    SenderDescriptor& sender = p.GetSenderDescriptor();
    ASSERT_NE(sender.GetSenderTemplate(), nullptr);
    EXPECT_EQ(sender.GetSenderTemplate()->GetLspId(), 1);
    ASSERT_NE(sender.GetSenderTSpec(), nullptr);
    ASSERT_NE(sender.GetAdSpec(), nullptr);
    ASSERT_NE(sender.GetRecordRoute(), nullptr);
    EXPECT_EQ(sender.GetRecordRoute()->GetSubobjectCount(), 1u);
    // The byte comparison also covers the fields that no getter above reads, such as the ADSPEC's
    // break bits and the ERO's addresses.
    EXPECT_EQ(Hex(EncodedMessage(p)), ingressgolden::kIngressPath);
}

TEST(RSVPIngressGolden, TheResvReadOverItsViewHoldsEveryObjectAndEncodesBack)
{
    const EmProto_EBlob bytes = Bytes(ingressgolden::kTwoSenderSEResv);
    const MessageView view(bytes, 0);
    ASSERT_TRUE(view.IsMessage());
    std::unique_ptr<Message> m = view.MakeMessage();
    ASSERT_NE(m, nullptr);
    // As with the Path, this unchecked cast relies on the message type byte, here 02.
    auto& r = static_cast<Resv&>(*m);
    ASSERT_NE(r.GetSession(), nullptr);
    ASSERT_NE(r.GetRsvpHop(), nullptr);
    ASSERT_NE(r.GetTimeValues(), nullptr);
    SEFlowDescriptor* se = r.GetSEFlowDescriptor();
    ASSERT_NE(se, nullptr);
    ASSERT_NE(se->GetFlowSpec(), nullptr);
    // A fatal check, since the loop below dereferences entries 0 and 1 without testing the
    // pointers.
    ASSERT_EQ(se->GetEntryCount(), 2u);
    for (unsigned n = 0; n < 2; ++n) {
        ASSERT_NE(se->GetEntry(n)->GetLabel(), nullptr);
        // The labels on the wire are 0x3E8 = 1000 and 0x3E9 = 1001, so the match also shows that
        // the entries keep their received order.
        EXPECT_EQ(se->GetEntry(n)->GetLabel()->GetLabel(), 1000u + n);
    }
    EXPECT_EQ(Hex(EncodedMessage(r)), ingressgolden::kTwoSenderSEResv);
}
