// tshark as the referee of the messages we encode: every Hello, Srefresh
// and Ack of the corpus and those our classes build, and a Hello carrying
// every object of the corpus, read back with correct checksums, nothing
// malformed, and the same objects at the same boundaries.
#include <gtest/gtest.h>

#include "eRSVPHelloMessage.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPReferee.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// The packet is built from the pointer range data to data + size, so the blob's size marks its end
// and zero bytes inside a message are kept.
RsvpReferee::Packet PacketOf(const EmProto_EBlob& bytes)
{
    return RsvpReferee::Packet(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

// The class numbers and lengths of a message's objects, as our index has them.
void IndexFields(const EmProto_EBlob& bytes, std::vector<std::string>& classes, std::vector<std::string>& lengths)
{
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    // ASSERT_TRUE needs a function that returns void, which is why the results go out through the
    // two vectors. A failure leaves only this helper: the caller goes on with nothing added for
    // this message, and its comparisons with tshark then fail too.
    ASSERT_TRUE(m);
    for (const IndexRecord& r : m->GetIndex()) {
        classes.push_back(std::to_string(r.classNum));
        // The index holds the length of an object's body, while the length tshark reads from the
        // wire also counts the 4-byte object header. A HELLO with its two 4-byte instances is 8 in
        // the index and "12" here.
        lengths.push_back(std::to_string(r.length + 4));
    }
}

// The order of these messages matters: the test puts them ahead of the corpus and reads the first
// values of a field as theirs. A message put in front, or a new object in an earlier one, can
// shift what front() returns.
std::vector<EmProto_EBlob> BuiltMessages()
{
    std::vector<EmProto_EBlob> out;
    Hello hello;
    ObjHello request;
    // Four different bytes, so that a swapped byte order would show when tshark prints 0x01020304.
    request.SetSrcInstance(0x01020304);
    request.SetDstInstance(0);
    hello.SetHelloObject(request);
    ObjRestartCapability cap;
    // The restart and recovery times differ, so that two fields written in each other's place
    // would be noticed.
    cap.SetRestartTime(90000);
    cap.SetRecoveryTime(45000);
    hello.SetRestartCapability(cap);
    hello.SetFlag(Message::kFlagRefreshReductionCapable);
    out.push_back(EncodedMessage(hello));

    SRefresh refresh;
    ObjMessageId id;
    id.SetEpoch(77);
    id.SetMessageId(500);
    refresh.SetMessageId(id);
    ObjMessageIdList list;
    list.SetEpoch(77);
    IdListItems items;
    // The list holds its items through unique_ptr, so each is made on the heap first and then
    // filled through back(). The ids 100, 101 and 102 are read back in this order.
    for (uint32_t n : {100u, 101u, 102u}) {
        items.push_back(std::make_unique<IdListItem>());
        items.back()->SetMessageId(n);
    }
    list.SetItems(items);
    SRefresh::IdLists lists;
    lists.push_back(std::make_unique<ObjMessageIdList>(list));
    refresh.SetMessageIdLists(lists);
    out.push_back(EncodedMessage(refresh));

    Ack ack;
    ObjMessageIdAck one;
    one.SetEpoch(77);
    one.SetMessageId(600);
    ack.AddMessageIdAck(one);
    // The same object is used for both entries: only its C-Type and id change, and the epoch stays
    // 77. The test expects 600 and then 601, so the first entry must keep the values it had when
    // it was added.
    one.SetCType(ObjMessageIdAck::kCTypeNack);
    one.SetMessageId(601);
    ack.AddMessageIdAck(one);
    out.push_back(EncodedMessage(ack));
    return out;
}

}  // namespace

TEST(LiveRSVPReferee, HelloSrefreshAndAck)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    std::vector<EmProto_EBlob> messages = BuiltMessages();
    // The corpus goes behind the built messages, so that the checks of single fields below find
    // the built ones first.
    for (const CorpusEntry& e : Corpus("message")) messages.push_back(e.bytes);
    std::vector<RsvpReferee::Packet> packets;
    std::vector<std::string> types;
    std::vector<std::string> classes;
    std::vector<std::string> lengths;
    for (const EmProto_EBlob& m : messages) {
        packets.push_back(PacketOf(m));
        // The second byte of the RSVP common header is the message type, after the byte of version
        // and flags. It is printed as a decimal number to match the text tshark gives.
        types.push_back(std::to_string(m[1]));
        // The classes and lengths of all messages run together in two flat lists, message by
        // message and object by object. That is also how the values of a field come back from one
        // judgement over all the packets.
        IndexFields(m, classes, lengths);
    }
    const RsvpReferee::Verdict v = RsvpReferee::Judge(packets);
    EXPECT_EQ(v.problems, "");
    // One checksum is expected for each message, so a packet that tshark did not take for RSVP
    // lowers the count even if it reported no problem.
    EXPECT_EQ(v.checksums, messages.size());
    EXPECT_EQ(v.correctChecksums, messages.size());
    EXPECT_EQ(v.Values("rsvp.msg"), types);
    // Whole lists are compared, so an object that is missing, extra or out of order fails, not
    // just one with a wrong value.
    EXPECT_EQ(v.Values("rsvp.object"), classes);
    EXPECT_EQ(v.Values("rsvp.length"), lengths);

    // The fields of the messages our classes built.
    const std::vector<std::string> sources = v.Values("rsvp.hello.source_instance");
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front(), "0x01020304");
    EXPECT_EQ(v.Values("rsvp.restart_cap.restart_time").front(), "90000");
    EXPECT_EQ(v.Values("rsvp.restart_cap.recovery_time").front(), "45000");
    EXPECT_EQ(v.Values("rsvp.flags").front(), "0x01");
    // The built Hello has no MESSAGE_ID, so the first value comes from the Srefresh that follows
    // it.
    EXPECT_EQ(v.Values("rsvp.message_id.message_id").front(), "500");
    const std::vector<std::string> listed = v.Values("rsvp.message_id_list.message_id");
    ASSERT_GE(listed.size(), 3u);
    // Corpus messages may add ids behind these, so only the first three are compared. The size
    // check above keeps begin() + 3 inside the list.
    EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + 3),
              (std::vector<std::string>{"100", "101", "102"}));
    const std::vector<std::string> acked = v.Values("rsvp.message_id_ack.message_id");
    ASSERT_GE(acked.size(), 2u);
    EXPECT_EQ(acked[0], "600");
    EXPECT_EQ(acked[1], "601");
    // The list of ids does not tell an ACK from a NACK. The C-Type set for 601 shows only in the
    // verbose text.
    EXPECT_NE(v.verbose.find("MESSAGE-ID NACK: 601"), std::string::npos);
}

TEST(LiveRSVPReferee, EveryObjectOfTheCorpusInAHello)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Hello hello;
    hello.SetHelloObject(ObjHello());
    ConfigCustomTLVList tlvs;
    for (const CorpusEntry& e : Corpus("object")) {
        // A corpus object starts with its 4-byte header: two bytes of length, then the class at
        // [2] and the C-Type at [3]. For 00 08 05 01 00 00 75 30 the TLV gets class 5, C-Type 1
        // and the body 00 00 75 30. The header is left out because encoding the Hello writes it
        // anew, and an entry must hold at least those 4 bytes.
        tlvs.emplace_back(e.bytes[2], e.bytes[3], EmProto_EBlob(e.bytes.GetData() + 4, e.bytes.GetSize() - 4));
    }
    hello.SetCustomObjects(tlvs);
    const EmProto_EBlob bytes = EncodedMessage(hello);
    std::vector<std::string> classes;
    std::vector<std::string> lengths;
    // The expected classes and lengths come from our own decoder reading the encoded Hello, so
    // this test sets our view of the object boundaries against tshark's.
    IndexFields(bytes, classes, lengths);
    const RsvpReferee::Verdict v = RsvpReferee::Judge({PacketOf(bytes)});
    EXPECT_TRUE(v.Clean()) << v.problems;
    EXPECT_EQ(v.Values("rsvp.object"), classes);
    EXPECT_EQ(v.Values("rsvp.length"), lengths);
    // What tshark reads in some of them.
    for (const char* text : {"SESSION: IPv4-LSP, Destination 2.2.2.2", "STYLE: Shared-Explicit (18)",
                             "SENDER TEMPLATE: P2MP_LSP_TUNNEL_IPv4, IPv4 tunnel sender address 10.0.0.10",
                             "LABEL REQUEST: Frame: L3PID: IPv4 (0x0800). DLCI Len: 23 bits. Min DLCI: 16.",
                             "EXPLICIT ROUTE: IPv4 10.0.0.1 [L]", "RECORD ROUTE: IPv4 10.0.0.2, Label 1000",
                             "RESTART CAPABILITY: Restart Time: 120000 ms. Recovery Time: 30000 ms.",
                             "MESSAGE-ID NACK: 8", "TIME VALUES: 30000 ms", "RECOVERY LABEL: 1000"}) {
        EXPECT_NE(v.verbose.find(text), std::string::npos) << text;
    }
    // The list is compared whole, so a PLR id that is dropped, added or out of order fails, which
    // a search in the text would let pass.
    EXPECT_EQ(v.Values("rsvp.detour.plr_id"), (std::vector<std::string>{"1.0.0.1", "3.0.0.3"}));
}

// The counter-check to the other tests: an empty list of problems means something only if the
// referee does report a broken message.
TEST(LiveRSVPReferee, TheRefereeSeesAWrongChecksumAndAMalformedObject)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    EmProto_EBlob badSum = Corpus("message").front().bytes;
    // Bytes 2 and 3 of the common header are the checksum. Flipping one bit of the low byte
    // changes it and leaves the rest of the message as it was.
    badSum[3] ^= 0x01;
    RsvpReferee::Verdict v = RsvpReferee::Judge({PacketOf(badSum)});
    EXPECT_FALSE(v.Clean());
    // The checksum must be seen and found wrong. A count of 0 here would mean that tshark had not
    // looked at it.
    EXPECT_EQ(v.checksums, 1u);
    EXPECT_EQ(v.correctChecksums, 0u);
    // An object header of length 0 inside an otherwise sound Hello.
    Hello hello;
    hello.SetHelloObject(ObjHello());
    hello.SetCustomObjects({ConfigCustomTLV(99, 1, EmProto_EBlob())});
    EmProto_EBlob malformed = EncodedMessage(hello);
    // The common header takes 8 bytes, so bytes 8 and 9 are the length of the first object. The
    // high byte is already 0 for so short an object, and clearing the low one makes the length 0.
    malformed[9] = 0;
    // A checksum of zero means that none was sent. With the old one left in place, the changed
    // length would make it wrong, and the referee could complain of that instead of the object.
    malformed[2] = malformed[3] = 0;  // no checksum
    v = RsvpReferee::Judge({PacketOf(malformed)});
    EXPECT_NE(v.problems, "");
}

namespace {

// A Hello carrying the objects, each as our class encodes it.
EmProto_EBlob HelloCarrying(const std::vector<const Object*>& objects)
{
    // Objects that belong to other message types travel as custom objects of a Hello, so one
    // packet is enough to have them all read. The pointers are only used during the call.
    Hello hello;
    hello.SetHelloObject(ObjHello());
    ConfigCustomTLVList tlvs;
    for (const Object* o : objects) {
        const EmProto_EBlob bytes = Encoded(*o);
        // The encoded object brings its own 4-byte header. It is cut off here, since the custom
        // TLV takes the class and C-Type apart and the Hello writes a header again.
        tlvs.emplace_back(o->GetClass(), o->GetCType(), EmProto_EBlob(bytes.GetData() + 4, bytes.GetSize() - 4));
    }
    hello.SetCustomObjects(tlvs);
    return EncodedMessage(hello);
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(LiveRSVPReferee, TunnelAttributesErrorsAndSubLsps)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    ObjSessionAttributeLSPTunnel attribute;
    attribute.SetSetupPriority(7);
    attribute.SetHoldingPriority(1);
    attribute.SetFlags(ObjSessionAttributeLSPTunnel::kFlagSEStyle);
    attribute.SetSessionName("T1");
    ObjSessionAttributeLSPTunnelRA ra;
    ra.SetExcludeAny(0x11);
    ra.SetIncludeAny(0x22);
    ra.SetIncludeAll(0x44);
    ra.SetSetupPriority(4);
    ra.SetHoldingPriority(3);
    ra.SetSessionName("tunnel-ra");
    ObjFastReroute frr;
    frr.SetSetupPriority(6);
    frr.SetHoldingPriority(5);
    frr.SetHopLimit(16);
    frr.SetFlags(ObjFastReroute::kFlagFacilityBackup);
    frr.SetBandwidth(Float(1000));
    frr.SetExcludeAny(0x4);
    frr.SetIncludeAny(0x2);
    frr.SetIncludeAll(0x1);
    ObjErrRoutingProblem routing(5);
    routing.SetErrorNode(Ip("192.0.2.1"));
    ObjErrAdmissionControlFailure admission(0, false, 2);
    admission.SetErrorNode(Ip("2001:DB8::1"));
    ObjS2LSubLsp leaf4;
    leaf4.SetDestination(Ip("10.0.0.5"));
    ObjS2LSubLsp leaf6;
    leaf6.SetDestination(Ip("2001:DB8::5"));

    // The order of this list sets the order of the values below. The setup priorities, for
    // example, read 7 from attribute and then 4 from ra, while frr has fields of its own.
    const EmProto_EBlob bytes = HelloCarrying({&attribute, &ra, &frr, &routing, &admission, &leaf4, &leaf6});
    const RsvpReferee::Verdict v = RsvpReferee::Judge({PacketOf(bytes)});
    EXPECT_TRUE(v.Clean()) << v.problems;
    EXPECT_EQ(v.Values("rsvp.session_attribute.setup_priority"), (Texts{"7", "4"}));
    EXPECT_EQ(v.Values("rsvp.session_attribute.hold_priority"), (Texts{"1", "3"}));
    // The name length counts the characters without padding: 2 for "T1" and 9 for "tunnel-ra",
    // though objects are filled up to a multiple of 4 bytes.
    EXPECT_EQ(v.Values("rsvp.session_attribute.name_length"), (Texts{"2", "9"}));
    EXPECT_EQ(v.Values("rsvp.session_attribute.name"), (Texts{"T1", "tunnel-ra"}));
    // Two session attributes are carried but one value is expected, because only the RA form holds
    // the three affinity masks. Three different masks show up any exchange between them.
    EXPECT_EQ(v.Values("rsvp.session_attribute.exclude_any"), (Texts{"0x00000011"}));
    EXPECT_EQ(v.Values("rsvp.session_attribute.include_any"), (Texts{"0x00000022"}));
    EXPECT_EQ(v.Values("rsvp.session_attribute.include_all"), (Texts{"0x00000044"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.setup_priority"), (Texts{"6"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.hold_priority"), (Texts{"5"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.hop_limit"), (Texts{"16"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.bandwidth"), (Texts{"1000"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.include_any"), (Texts{"0x00000002"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.exclude_any"), (Texts{"0x00000004"}));
    EXPECT_EQ(v.Values("rsvp.fast_reroute.include_all"), (Texts{"0x00000001"}));
    EXPECT_EQ(v.Values("rsvp.error.error_code"), (Texts{"24", "1"}));
    // The family of the address decides which form is written: the routing error with an IPv4 node
    // appears under the IPv4 field, the admission error under the IPv6 one. The node set as
    // 2001:DB8::1 is printed in lower case by tshark.
    EXPECT_EQ(v.Values("rsvp.error.error_node_ipv4"), (Texts{"192.0.2.1"}));
    EXPECT_EQ(v.Values("rsvp.error.error_node_ipv6"), (Texts{"2001:db8::1"}));
    EXPECT_EQ(v.Values("rsvp.s2l_sub_lsp.destination_ipv4_address"), (Texts{"10.0.0.5"}));
    EXPECT_EQ(v.Values("rsvp.s2l_sub_lsp.destination_ipv6_address"), (Texts{"2001:db8::5"}));
}

TEST(LiveRSVPReferee, IntServObjects)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    ObjIntServSenderTSpec tspec = fixture::TSpec();
    ObjControlledLoadFlowSpec controlled;
    controlled.SetTokenBucketRate(Float(125000));
    ObjGuaranteedServiceFlowSpec guaranteed;
    guaranteed.SetTokenBucketRate(Float(2000));
    guaranteed.SetRate(Float(3000));
    guaranteed.SetSlackTerm(10);
    const std::unique_ptr<ObjAdSpec> adspec = IngressAdSpec();
    ObjAdSpec fresh;

    const EmProto_EBlob bytes = HelloCarrying({&tspec, &controlled, &guaranteed, adspec.get(), &fresh});
    const RsvpReferee::Verdict v = RsvpReferee::Judge({PacketOf(bytes)});
    EXPECT_TRUE(v.Clean()) << v.problems;
    EXPECT_EQ(v.Values("rsvp.tspec.token_bucket_rate"), (Texts{"125000"}));
    EXPECT_EQ(v.Values("rsvp.tspec.token_bucket_size"), (Texts{"1000"}));
    EXPECT_EQ(v.Values("rsvp.tspec.peak_data_rate"), (Texts{"250000"}));
    EXPECT_EQ(v.Values("rsvp.flowspec.token_bucket_rate"), (Texts{"125000", "2000"}));
    // Only the guaranteed service FLOWSPEC has a rate and a slack term beside its token bucket, so
    // these fields have one value where the bucket rate has two.
    EXPECT_EQ(v.Values("rsvp.flowspec.rate"), (Texts{"3000"}));
    EXPECT_EQ(v.Values("rsvp.flowspec.slack_term"), (Texts{"10"}));
    // The ADSPEC's fragments and parameters in RFC 2210's order, then the
    // three empty fragments of a new ADSPEC.
    EXPECT_EQ(v.Values("rsvp.adspec.type"), (Texts{"4", "6", "8", "10", "133", "134", "135", "136"}));
    // Of the eight parameter types above, seven are integers: type 4 is 3, type 8 is 10, type 10
    // is 1500, and 133 to 136 are 1 to 4. Type 6 is the one float, checked next.
    EXPECT_EQ(v.Values("rsvp.adspec.uint"), (Texts{"3", "10", "1500", "1", "2", "3", "4"}));
    EXPECT_EQ(v.Values("rsvp.adspec.float"), (Texts{"1000"}));
    // Three fragments from each of the two ADSPECs, as each fragment has a break bit. This is the
    // only check here that sees the empty fragments of the new one, which add no parameters.
    EXPECT_EQ(v.Values("rsvp.adspec.break_bit").size(), 6u);
}
