// Bundle messages (encoded from already encoded messages, decoded into
// sub-messages), the message decoder's table of all message types, and
// the event data of a received RSVP packet.
#include <gtest/gtest.h>

#include "eEventDataRSVP.h"
#include "eRSVPHelloMessage.h"
#include "eRSVPRefreshMessages.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// A Srefresh of `ids` message ids behind its MESSAGE_ID: 40 bytes for 3, 64 for 9.
EmProto_EBlob SrefreshOf(unsigned ids)
{
    char length[8];
    std::snprintf(length, sizeof length, "%02X", 8 + 4 * ids);
    std::string list = std::string("00 ") + length + " 19 01 00 00 00 05";
    for (unsigned n = 1; n <= ids; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, " 00 00 00 %02X", n);
        list += id;
    }
    return MessageOf(Message::kTypeSRefresh, {"00 0C 17 01 00 00 00 05 00 00 00 30", list});
}

// RFC 2205 section 3.1.1: the one's complement sum of every word, the
// checksum included, is all ones.
bool ChecksumVerifies(const EmProto_EBlob& bytes)
{
    uint32_t sum = 0;
    for (unsigned i = 0; i + 1 < bytes.GetSize(); i += 2) sum += (unsigned{bytes[i]} << 8) | bytes[i + 1];
    while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
    return sum == 0xFFFF;
}

EmProto_EBlob Bundled(const std::vector<EmProto_EBlob>& packets, bool withoutChecksum = false)
{
    Bundle bundle;
    bundle.SetPackets(packets);
    EmProto_EBlob out;
    const uint32_t length = bundle.EncodeBundle(out, 0, withoutChecksum);
    EXPECT_EQ(length, out.GetSize());
    return out;
}

}  // namespace

TEST(RSVPBundle, EncodesAHeaderInFrontOfThePackets)
{
    const EmProto_EBlob first = SrefreshOf(3);
    const EmProto_EBlob second = SrefreshOf(9);
    ASSERT_EQ(first.GetSize(), 40u);
    ASSERT_EQ(second.GetSize(), 64u);
    const EmProto_EBlob bytes = Bundled({first, second});
    ASSERT_EQ(bytes.GetSize(), 112u);
    const std::string hex = Hex(bytes);
    EXPECT_EQ(hex.substr(0, 5), "11 0C");
    EXPECT_EQ(hex.substr(12, 11), "40 00 00 70");
    EXPECT_EQ(hex.substr(24), Hex(first) + " " + Hex(second));
    EXPECT_TRUE(ChecksumVerifies(bytes));

    const EmProto_EBlob unsummed = Bundled({first, second}, true);
    EXPECT_EQ(unsummed[2], 0);
    EXPECT_EQ(unsummed[3], 0);
    EXPECT_EQ(Hex(Bundled({})), "11 0C AE EB 40 00 00 08");
    EXPECT_TRUE(ChecksumVerifies(Bundled({})));

    // The send TTL; at a position behind other bytes, which stay.
    Bundle bundle;
    bundle.SetTTL(1);
    bundle.SetPackets({first});
    EmProto_EBlob at = Bytes("AA BB");
    EXPECT_EQ(bundle.EncodeBundle(at, 2, false), 48u);
    EXPECT_EQ(Hex(at).substr(0, 20), "AA BB 11 0C " + Hex(at).substr(12, 5) + " 01");
    EXPECT_EQ(at.GetSize(), 50u);
}

TEST(RSVPBundle, DecodesItsSubMessages)
{
    const EmProto_EBlob bytes = Bundled({SrefreshOf(3), SrefreshOf(9)});
    uint32_t consumed = 0;
    std::unique_ptr<Message> m = DecodeMessage(bytes, &consumed);
    ASSERT_TRUE(m);
    EXPECT_EQ(consumed, 8u);  // the receive path splits the sub-messages itself
    auto& bundle = dynamic_cast<Bundle&>(*m);
    EXPECT_EQ(bundle.GetSessionType(), 0);
    EXPECT_EQ(bundle.Decode(bytes, 8, nullptr), 104u);
    ASSERT_EQ(bundle.GetSubMessages().size(), 2u);
    EXPECT_EQ(bundle.GetSubMessages()[1]->GetType(), Message::kTypeSRefresh);
    const std::string text = bundle.ToString();
    EXPECT_EQ(text.rfind("RSVP Bundle Message: SRefresh\n", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 1), "\n");
    std::string expected = "RSVP Bundle Message: ";
    for (const auto& sub : bundle.GetSubMessages()) expected += sub->GetName() + "\n" + sub->ToString() + "\n";
    EXPECT_EQ(text, expected);
    // Decoding again replaces the sub-messages.
    EXPECT_EQ(bundle.Decode(bytes, 8, nullptr), 104u);
    EXPECT_EQ(bundle.GetSubMessages().size(), 2u);
    // A fresh Bundle, as the transmit trace makes one, walks to the end.
    Bundle fresh;
    EXPECT_EQ(fresh.Decode(bytes, 8, nullptr), 104u);
    EXPECT_EQ(fresh.GetSubMessages().size(), 2u);
}

TEST(RSVPBundle, TruncatedAndOverlongSubMessages)
{
    const EmProto_EBlob first = SrefreshOf(3);
    struct Case {
        const char* what;
        EmProto_EBlob tail;  // behind the first sub-message
        uint32_t walked;
        size_t messages;
    };
    const Case cases[] = {
        {"five stray bytes", Bytes("10 0F 00 00 40"), 40, 1},
        {"a sub-message claiming more than the Bundle holds", Bytes("10 0F 00 00 40 00 00 40 00 00 00 00"), 40, 1},
        {"a refused header costs 8 bytes", Bytes("20 0F 00 00 40 00 00 08"), 48, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EmProto_EBlob bytes = Bundled({first, c.tail});
        std::unique_ptr<Message> m = DecodeMessage(bytes);
        ASSERT_TRUE(m);
        auto& bundle = dynamic_cast<Bundle&>(*m);
        EXPECT_EQ(bundle.Decode(bytes, 8, nullptr), c.walked);
        EXPECT_EQ(bundle.GetSubMessages().size(), c.messages);
    }
    // A Bundle body longer than the bytes there is not walked.
    Bundle fresh;
    fresh.SetBodyLength(200);
    EXPECT_EQ(fresh.Decode(Bundled({first}), 8, nullptr), 0u);
    EXPECT_TRUE(fresh.GetSubMessages().empty());
}

TEST(RSVPMessageFactory, EveryMessageType)
{
    struct Kind {
        uint8_t type;
        const char* name;
    };
    const Kind kinds[] = {{1, "Path"},     {2, "Resv"},      {3, "PathErr"}, {4, "ResvErr"},
                          {5, "PathTear"}, {6, "ResvTear"},  {7, "ResvConf"}, {12, "Unknown Message, "},
                          {13, "Ack"},     {15, "SRefresh"}, {20, "Hello"}};
    for (const Kind& k : kinds) {
        std::unique_ptr<Message> m = Message::CreateMessage(k.type);
        ASSERT_TRUE(m) << int{k.type};
        EXPECT_EQ(m->GetType(), k.type);
        if (k.type != Message::kTypeBundle) {
            EXPECT_EQ(m->GetName(), k.name);
        }
    }
    EXPECT_TRUE(dynamic_cast<Bundle*>(Message::CreateMessage(12).get()) != nullptr);
    for (uint8_t refused : {0, 8, 9, 10, 11, 14, 16, 19, 21, 255}) EXPECT_FALSE(Message::CreateMessage(refused)) << int{refused};
}

TEST(RSVPEventData, FieldsCopiesAndText)
{
    EEventDataRSVP hello;
    hello.SetMessageType(Message::kTypeHello);
    EXPECT_EQ(hello.GetTailAddress().ToString(), "0.0.0.0");
    EXPECT_EQ(hello.GetFilterIndexFlag(), 0);
    EXPECT_EQ(hello.GetMessageType(), 20);

    EEventDataRSVP resv;
    resv.SetData(Bytes("10 02 00 00"));
    resv.SetSource(Ip("20.1.1.2"));
    resv.SetDestination(Ip("20.1.1.1"));
    resv.SetTailAddress(Ip("2.2.2.2"));
    resv.SetTunnelId(5);
    resv.SetMessageType(Message::kTypeResv);
    resv.SetRefreshReductionFlag(1);
    resv.SetFilterIndexFlag(1);
    resv.SetFilterIndex(1);
    std::unique_ptr<EEventData> clone(resv.Clone());
    auto& copy = dynamic_cast<EEventDataRSVP&>(*clone);
    copy.SetData(Bytes("FF"));
    EXPECT_EQ(Hex(resv.GetData()), "10 02 00 00");
    EXPECT_EQ(copy.GetSource().ToString(), "20.1.1.2");
    EXPECT_EQ(copy.GetDestination().ToString(), "20.1.1.1");
    EXPECT_EQ(copy.GetTailAddress().ToString(), "2.2.2.2");
    EXPECT_EQ(copy.GetTunnelId(), 5);
    EXPECT_EQ(copy.GetMessageType(), 2);
    EXPECT_EQ(copy.GetRefreshReductionFlag(), 1);
    EXPECT_EQ(copy.GetFilterIndexFlag(), 1);
    EXPECT_EQ(copy.GetFilterIndex(), 1);
    EEventDataRSVP assigned;
    assigned = resv;
    const EEventDataRSVP& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetFilterIndex(), 1);
    EXPECT_EQ(Hex(assigned.GetData()), "10 02 00 00");
    // The text is the IP packet's; the RSVP fields do not show.
    EXPECT_EQ(resv.ToString(), EEventDataIP(resv).ToString());
}

// Assignment of a received message's event data, pinned before its
// plumbing moves: over data that held other values (an IPv6 tail, other
// flags), every field of the source, the IP packet's among them.
TEST(RSVPEventData, AssignmentTakesEveryFieldGolden)
{
    EEventDataRSVP source;
    source.SetData(Bytes("10 01 00 08 00 00 00 00"));
    source.SetSource(Ip("20.1.1.2"));
    source.SetDestination(Ip("20.1.1.1"));
    source.SetTailAddress(Ip("2.2.2.2"));
    source.SetTunnelId(7);
    source.SetMessageType(Message::kTypePath);
    source.SetRefreshReductionFlag(1);
    source.SetFilterIndexFlag(0);
    source.SetFilterIndex(3);
    EEventDataRSVP target;
    target.SetData(Bytes("FF FF"));
    target.SetSource(Ip("2001:db8::1"));
    target.SetTailAddress(Ip("2001:db8::2"));
    target.SetTunnelId(9);
    target.SetMessageType(Message::kTypeResv);
    target.SetFilterIndexFlag(1);
    target.SetFilterIndex(8);
    target = source;
    EXPECT_EQ(Hex(target.GetData()), "10 01 00 08 00 00 00 00");
    EXPECT_EQ(target.GetSource().ToString(), "20.1.1.2");
    EXPECT_EQ(target.GetDestination().ToString(), "20.1.1.1");
    EXPECT_TRUE(target.GetTailAddress().IsIPv4());
    EXPECT_EQ(target.GetTailAddress().GetFamilyWord(), source.GetTailAddress().GetFamilyWord());
    EXPECT_EQ(target.GetTailAddress().ToString(), "2.2.2.2");
    EXPECT_EQ(target.GetTailAddress(), source.GetTailAddress());
    EXPECT_EQ(target.GetTunnelId(), 7);
    EXPECT_EQ(target.GetMessageType(), Message::kTypePath);
    EXPECT_EQ(target.GetRefreshReductionFlag(), 1);
    EXPECT_EQ(target.GetFilterIndexFlag(), 0);
    EXPECT_EQ(target.GetFilterIndex(), 3);
    EXPECT_EQ(target.ToString(), source.ToString());
    // And back to an IPv6 tail.
    EEventDataRSVP six;
    six.SetTailAddress(Ip("2001:db8::2"));
    target = six;
    EXPECT_TRUE(target.GetTailAddress().IsIPv6());
    EXPECT_EQ(target.GetTailAddress().ToString(), six.GetTailAddress().ToString());
    EXPECT_EQ(target.GetTunnelId(), 0);
    EXPECT_EQ(Hex(target.GetData()), "");
}

namespace {

template <class M>
void ExpectAssignmentCopies(M built)
{
    const std::string bytes = Hex(EncodedMessage(built));
    ASSERT_NE(bytes, "");
    M assigned;
    assigned = built;
    const M& self = assigned;
    assigned = self;
    EXPECT_EQ(Hex(EncodedMessage(assigned)), bytes) << built.GetName();
    M copied(assigned);
    EXPECT_EQ(Hex(EncodedMessage(copied)), bytes) << built.GetName();
}

}  // namespace

TEST(RSVPMessageCopy, AssignmentAndCopyOfEveryKind)
{
    using namespace rsvptest::fixture;
    ExpectAssignmentCopies(P2PPath());
    ExpectAssignmentCopies(P2MPPath());
    ExpectAssignmentCopies(PathTearOf());
    ExpectAssignmentCopies(PathErrOf());
    ExpectAssignmentCopies(FFResv());
    ExpectAssignmentCopies(SEResv());
    ExpectAssignmentCopies(ResvTearOf());
    ExpectAssignmentCopies(ResvErrOf());
    ExpectAssignmentCopies(ResvConfOf());
}
