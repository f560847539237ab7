// The message framework: the common header on the way out and its checks on
// the way in, the body index and the objects read from it, copies, the
// checksum and the raw-packet readers.
#include <gtest/gtest.h>

#include <vector>

#include "eRSVPHelloMessage.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjSession.h"
#include "eRSVPRefreshMessages.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// Hello with a HELLO REQUEST 7/9, checksum and all.
const char* const kHello = "10 14 99 BA 40 00 00 14 00 0C 16 01 00 00 00 07 00 00 00 09";
const char* const kHelloObject = "00 0C 16 01 00 00 00 07 00 00 00 09";

// A message of the given type around a body, with its length and (unless
// `checksum` is given) its checksum filled in.
EmProto_EBlob MessageBytes(uint8_t type, const std::string& body, int checksum = -1, uint8_t first = 0x10)
{
    EmProto_EBlob b = Bytes(body);
    const unsigned length = 8 + b.GetSize();
    const unsigned char header[8] = {first, type, 0, 0, 64, 0, static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length)};
    EmProto_EBlob out(header, 8, b.GetData(), b.GetSize());
    const uint16_t sum = checksum < 0 ? Message::Checksum(out, 0, length) : static_cast<uint16_t>(checksum);
    out[2] = static_cast<unsigned char>(sum >> 8);
    out[3] = static_cast<unsigned char>(sum);
    return out;
}

// A message kind without a name of its own.
class PlainMessage : public Message {
public:
    PlainMessage() : Message(99) {}
    uint8_t GetSessionType() override { return 0; }
};

ObjMessageIdAck AckOf(uint32_t id, bool nack = false)
{
    ObjMessageIdAck ack;
    ack.SetMessageId(id);
    if (nack) ack.SetCType(ObjMessageIdAck::kCTypeNack);
    return ack;
}

}  // namespace

TEST(RSVPMessageHeader, HelloEncodesToItsGoldenBytes)
{
    Hello hello;
    ObjHello request;
    request.SetSrcInstance(7);
    request.SetDstInstance(9);
    hello.SetHelloObject(request);
    EXPECT_EQ(Hex(EncodedMessage(hello)), Hex(Bytes(kHello)));
    // Byte 0 is version 1 and the flags, whatever the version field holds.
    hello.SetVersion(3);
    hello.SetFlag(Message::kFlagRefreshReductionCapable);
    EmProto_EBlob bytes = EncodedMessage(hello);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_TRUE(DecodeMessage(bytes));
}

TEST(RSVPMessageHeader, AMessageWithoutObjectsIsItsHeader)
{
    Ack ack;
    EmProto_EBlob bytes = EncodedMessage(ack);
    ASSERT_EQ(bytes.GetSize(), 8u);
    EXPECT_EQ(Hex(bytes).substr(0, 5), "10 0D");
    EXPECT_EQ(bytes[4], Message::kDefaultTTL);
    EXPECT_EQ(bytes[7], 8);
    EXPECT_EQ(Message::Checksum(bytes, 0, 8), (bytes[2] << 8) | bytes[3]);
    uint32_t consumed = 0;
    EXPECT_TRUE(DecodeMessage(bytes, &consumed));
    EXPECT_EQ(consumed, 8u);
}

struct HeaderCase {
    const char* what;
    EmProto_EBlob bytes;
    uint32_t consumed;
    bool accepted;
    std::string traceEnd;
};

TEST(RSVPMessageHeader, RefusedHeaders)
{
    const std::string hello = kHelloObject;
    const std::string head = "RSVP Message:Version: 1Flags: 0Type: 20Checksum: ";
    EmProto_EBlob tooShort = Bytes(kHello);
    tooShort.Truncate(7);
    EmProto_EBlob longer = Bytes(kHello);
    longer[7] = 24;
    EmProto_EBlob belowHeader = Bytes(kHello);
    belowHeader[7] = 4;
    const HeaderCase cases[] = {
        {"seven bytes", tooShort, 0, false, "RSVP Message: - not enough data\n"},
        {"version 2", MessageBytes(20, hello, 0, 0x20), 8, false,
         "RSVP Message:Version: 2Flags: 0Type: 20Checksum: 0TTL: 64Length: 20 - unsupported version\n"},
        {"length past the data", longer, 8, false, head + "39354TTL: 64Length: 24 - too small\n"},
        {"length below the header", belowHeader, 8, false, head + "39354TTL: 64Length: 4 - too small\n"},
        {"bad checksum", MessageBytes(20, hello, 0x1234), 8, false,
         head + "4660TTL: 64Length: 20 - checksum invalid\n"},
        {"unknown type", MessageBytes(99, hello), 8, false, ""},
        {"type 8, between ResvConf and Bundle", MessageBytes(8, hello), 8, false, ""},
        {"checksum 0 is not checked", MessageBytes(20, hello, 0), 20, true,
         head + "0TTL: 64Length: 20"},
        {"good checksum", Bytes(kHello), 20, true, head + "39354TTL: 64Length: 20"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmProto_EStringList trace;
        uint32_t consumed = 0;
        std::unique_ptr<Message> m = DecodeMessage(c.bytes, &consumed, &trace);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(m != nullptr, c.accepted);
        ASSERT_NE(trace.GetSize(), 0u);
        const std::string last = std::vector<std::string>(trace.Begin(), trace.End()).back();
        if (!c.traceEnd.empty()) {
            EXPECT_EQ(last, c.traceEnd);
        } else {
            EXPECT_NE(last.find(" - unknown object\n"), std::string::npos) << last;
        }
    }
}

TEST(RSVPMessageHeader, TraceOfAPathHeader)
{
    std::string body;
    for (int i = 0; i < 44; ++i) body += "00 ";
    EmProto_EBlob path = MessageBytes(1, body, 48879, 0x11);
    EmProto_EStringList trace;
    DecodeMessage(path, nullptr, &trace);
    EXPECT_EQ(trace.ToString().rfind("RSVP Message:Version: 1Flags: 1Type: 1Checksum: 48879TTL: 64Length: 52", 0),
              0u);
}

TEST(RSVPMessageIndex, StrayBytesAndShortObjectHeaders)
{
    // Two stray bytes behind the HELLO object: indexed up to them.
    std::unique_ptr<Message> m;
    uint32_t consumed = 0;
    m = DecodeMessage(MessageBytes(20, std::string(kHelloObject) + " AB CD"), &consumed);
    ASSERT_TRUE(m);
    EXPECT_EQ(consumed, 20u);
    ASSERT_EQ(m->GetIndex().size(), 1u);
    EXPECT_EQ(m->GetBodyLength(), 14u);

    // An object header of length 2 is skipped without a record, 2 bytes on.
    m = DecodeMessage(MessageBytes(20, std::string("00 02 ") + kHelloObject));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->GetIndex().size(), 1u);
    const IndexRecord& r = m->GetIndex()[0];
    EXPECT_EQ(r.classNum, kClassHello);
    EXPECT_EQ(r.cType, 1);
    EXPECT_EQ(r.offset, 6u);
    EXPECT_EQ(r.length, 8u);

    // An object running past the body is still indexed; reading it fails.
    m = DecodeMessage(MessageBytes(20, "00 10 16 01 00 00 00 07"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->GetIndex().size(), 1u);
    std::unique_ptr<Object> hello = m->FindObject(kClassHello);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->ToString(), "Src Instance: 0 Dst Instance: 0");
}

TEST(RSVPMessageIndex, ObjectsAreReadFromTheIndexOnDemand)
{
    ObjTimeValues time;
    time.SetRefreshPeriod(30000);
    ObjMessageId id;
    id.SetMessageId(77);
    const std::string body = Hex(Encoded(id)) + " " + kHelloObject + " " + Hex(Encoded(time)) + " " + kHelloObject;
    std::unique_ptr<Message> m = DecodeMessage(MessageBytes(20, body));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->IsBuiltLocally());
    EXPECT_TRUE(m->IsValid());
    EXPECT_TRUE(m->HasObject(kClassTimeValues));
    EXPECT_FALSE(m->HasObject(kClassSession));
    EXPECT_EQ(m->GetRefreshPeriod(), 30000u);
    ASSERT_NE(m->GetMessageId(), nullptr);
    EXPECT_EQ(m->GetMessageId()->GetMessageId(), 77u);
    EXPECT_TRUE(m->FindObject(kClassHello, 1));
    EXPECT_FALSE(m->FindObject(kClassHello, 2));
    EXPECT_EQ(m->GetMessageIdAck(0), nullptr);
    EXPECT_EQ(m->GetMessageIdAck(0), nullptr);
    ObjectList all;
    m->DecodeAllObjects(all);
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(m->ToString(), "Message Id: Flags: 0x0, Epoch: 0x0, MessageId: 0x4d\n"
                             "Hello: Src Instance: 7 Dst Instance: 9\n"
                             "TimeValues: Refresh period: 30000\n"
                             "Hello: Src Instance: 7 Dst Instance: 9\n");
    EXPECT_EQ(m->GetName(), "Hello");
}

TEST(RSVPMessageIndex, ReceivedAcksAndNacks)
{
    const std::string body = Hex(Encoded(AckOf(1))) + " " + Hex(Encoded(AckOf(2, true))) +
                             " 00 0C 18 03 00 00 00 00 00 00 00 03";
    std::unique_ptr<Message> m = DecodeMessage(MessageBytes(13, body));
    ASSERT_TRUE(m);
    ASSERT_NE(m->GetMessageIdAck(0), nullptr);
    EXPECT_EQ(m->GetMessageIdAck(0)->GetCType(), 1);
    ASSERT_NE(m->GetMessageIdAck(1), nullptr);
    EXPECT_TRUE(m->GetMessageIdAck(1)->IsNack());
    EXPECT_EQ(m->GetMessageIdAck(2), nullptr);
    // The first ACK of an Ack message is not its MESSAGE_ID.
    EXPECT_EQ(m->GetMessageId(), nullptr);
}

TEST(RSVPMessageCopy, ACopyOfAReceivedMessageKeepsItsUnreadObjects)
{
    ObjTimeValues time;
    time.SetRefreshPeriod(5);
    std::unique_ptr<Message> m = DecodeMessage(MessageBytes(20, std::string(kHelloObject) + " " + Hex(Encoded(time))));
    ASSERT_TRUE(m);
    auto* received = dynamic_cast<Hello*>(m.get());
    ASSERT_NE(received, nullptr);
    Hello copy(*received);
    EXPECT_EQ(copy.GetRefreshPeriod(), 5u);
    ObjHello out;
    EXPECT_TRUE(copy.GetHelloRequest(out));
    EXPECT_EQ(out.GetSrcInstance(), 7u);
    Hello assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.FindObject(kClassTimeValues));
    EXPECT_EQ(Hex(EncodedMessage(assigned)), Hex(EncodedMessage(copy)));
}

TEST(RSVPMessageCopy, CustomObjectsTravelWithCopies)
{
    ConfigCustomTLVList tlvs{ConfigCustomTLV(250, 3, Bytes("01 02")), ConfigCustomTLV(99, 1, Bytes("AA BB CC DD"))};
    Hello hello;
    hello.SetHelloObject(ObjHello());
    ObjMessageId id;
    id.SetMessageId(5);
    hello.SetMessageId(id);
    hello.SetCustomObjects(tlvs);
    Hello copy = hello;
    ASSERT_EQ(copy.GetCustomObjects().size(), 2u);
    EXPECT_EQ(copy.GetCustomObjects()[0]->GetClass(), 250);
    EXPECT_EQ(copy.GetCustomObjects()[0]->GetCType(), 3);
    // MESSAGE_ID, the custom objects, then the message's own.
    const EmProto_EBlob bytes = EncodedMessage(copy);
    EXPECT_EQ(Hex(bytes).substr(24), "00 0C 17 01 00 00 00 00 00 00 00 05 00 06 FA 03 01 02 00 08 63 01 AA BB CC DD "
                                     "00 0C 16 01 00 00 00 00 00 00 00 00");
    std::unique_ptr<Message> m = DecodeMessage(bytes);
    ASSERT_TRUE(m);
    ObjectList objects;
    m->DecodeAllObjects(objects);
    Hello eager;
    EXPECT_FALSE(eager.SetObjects(objects));  // no RESTART_CAP
    EXPECT_EQ(eager.GetCustomObjects().size(), 2u);
    EXPECT_EQ(eager.GetHelloCType(), ObjHello::kCTypeRequest);
    EXPECT_EQ(eager.GetMessageId()->GetMessageId(), 5u);
    EXPECT_TRUE(objects.empty());
    hello.ClearCustomObjects();
    EXPECT_TRUE(hello.GetCustomObjects().empty());
}

TEST(RSVPMessageCopy, EagerDecodeOfABody)
{
    ObjRestartCapability cap;
    cap.SetRestartTime(1);
    const EmProto_EBlob body = Bytes(std::string(kHelloObject) + " " + Hex(Encoded(cap)));
    Hello hello;
    hello.SetBodyLength(body.GetSize());
    EmProto_EStringList trace;
    EXPECT_EQ(hello.Decode(body, 0, &trace), body.GetSize());
    ObjRestartCapability out;
    EXPECT_TRUE(hello.GetRestartCapability(out));
    EXPECT_EQ(out.GetRestartTime(), 1u);
    EXPECT_EQ(trace.ToString().find("Object missing"), std::string::npos);

    Hello withoutCap;
    const EmProto_EBlob only = Bytes(kHelloObject);
    withoutCap.SetBodyLength(only.GetSize());
    trace.Clear();
    withoutCap.Decode(only, 0, &trace);
    EXPECT_EQ(std::vector<std::string>(trace.Begin(), trace.End()).back(), "Object missing or object order invalid.");

    Hello tooLong;
    tooLong.SetBodyLength(100);
    trace.Clear();
    EXPECT_EQ(tooLong.Decode(only, 0, &trace), 0u);
    EXPECT_EQ(trace.ToString(), "Invalid data size");
}

// Each object starts where the one before it ends by its length: a body
// refused for its length (TIME_VALUES of 8 bytes) or cut short is not read
// again as objects, and the walk stops at the message's own end.
TEST(RSVPMessageCopy, EagerDecodeStepsByEachObjectsLength)
{
    ObjRestartCapability cap;
    cap.SetRestartTime(1);
    const std::string objects =
        std::string("00 0C 05 01 00 00 75 30 00 00 00 00 ") + kHelloObject + " " + Hex(Encoded(cap));
    const EmProto_EBlob body = Bytes(objects);
    Hello hello;
    hello.SetBodyLength(body.GetSize());
    EmProto_EStringList trace;
    EXPECT_EQ(hello.Decode(body, 0, &trace), body.GetSize());
    ObjRestartCapability out;
    EXPECT_TRUE(hello.GetRestartCapability(out));
    EXPECT_EQ(out.GetRestartTime(), 1u);
    EXPECT_EQ(trace.ToString().find("too small"), std::string::npos) << trace.ToString();

    // A second message behind this one in the same buffer is not this one's.
    const EmProto_EBlob twice = Bytes(objects + " " + objects);
    Hello first;
    first.SetBodyLength(body.GetSize());
    EXPECT_EQ(first.Decode(twice, 0, nullptr), body.GetSize());
    EXPECT_TRUE(first.GetRestartCapability(out));
}

TEST(RSVPMessageEncode, MessagesLongerThanTheLengthFieldAreRefused)
{
    Ack ack;
    for (uint32_t i = 0; i < 5462; ++i) ack.AddMessageIdAck(AckOf(i));
    EmProto_EBlob blob;
    EXPECT_EQ(ack.Encode(blob, 0), 0u);
    EXPECT_EQ(blob.GetSize(), 0u);
    Ack fits;
    for (uint32_t i = 0; i < 5460; ++i) fits.AddMessageIdAck(AckOf(i));
    EXPECT_EQ(fits.Encode(blob, 0), 65528u);
    EXPECT_TRUE(DecodeMessage(blob));
}

// A blob that keeps its room from an earlier message: with room enough, too
// little room, behind other bytes and for a message too long for the length
// field, the bytes and the size are those of a fresh blob.
TEST(RSVPMessageEncode, IntoTheRoomOfAReusedBlob)
{
    Hello hello;
    ObjHello request;
    request.SetSrcInstance(7);
    request.SetDstInstance(9);
    hello.SetHelloObject(request);
    const std::string golden = Hex(Bytes(kHello));
    for (unsigned room : {400u, 20u, 19u, 12u, 8u, 1u}) {
        SCOPED_TRACE(testing::Message() << room << " bytes of room");
        EmProto_EBlob blob;
        blob.SetCapacity(room, false);
        blob.Fill(0xEE, 0, room);
        blob.SetSize(0);
        EXPECT_EQ(hello.Encode(blob, 0), 20u);
        EXPECT_EQ(Hex(blob), golden);
        // Again into the same blob, as a refresh is.
        blob.SetSize(0);
        EXPECT_EQ(hello.Encode(blob, 0), 20u);
        EXPECT_EQ(Hex(blob), golden);
    }
    EmProto_EBlob behind = Bytes("AA BB CC DD");
    behind.SetCapacity(64, true);
    EXPECT_EQ(hello.Encode(behind, 4), 20u);
    EXPECT_EQ(Hex(behind), "AA BB CC DD " + golden);
    Ack tooLong;
    for (uint32_t i = 0; i < 5462; ++i) tooLong.AddMessageIdAck(AckOf(i));
    EmProto_EBlob large = Bytes("AA BB");
    large.SetCapacity(70000, true);
    EXPECT_EQ(tooLong.Encode(large, 2), 0u);
    EXPECT_EQ(Hex(large), "AA BB");
}

TEST(RSVPMessageEncode, AtAPositionOfALargerBlob)
{
    Hello hello;
    hello.SetHelloObject(ObjHello());
    EmProto_EBlob blob = Bytes("AA BB CC DD");
    EXPECT_EQ(hello.Encode(blob, 4), 20u);
    EXPECT_EQ(blob.GetSize(), 24u);
    EXPECT_EQ(Hex(blob).substr(0, 11), "AA BB CC DD");
    std::unique_ptr<Message> m;
    EXPECT_EQ(Message::DecodeMessage(blob, 4, m, nullptr), 20u);
    EXPECT_TRUE(m);
    // A mandatory object missing: nothing is written.
    Hello empty;
    EmProto_EBlob none;
    EXPECT_EQ(empty.Encode(none, 0), 0u);
    EXPECT_EQ(none.GetSize(), 0u);
}

TEST(RSVPMessageChecksum, OnesComplementSumOverTheMessage)
{
    EXPECT_EQ(Message::Checksum(Bytes("12 34 56 78"), 0, 0), 0xFFFF);
    // The checksum field itself counts as zero.
    EXPECT_EQ(Message::Checksum(Bytes("12 34 56 78"), 0, 4), static_cast<uint16_t>(~0x1234));
    // The carry folds back in.
    EXPECT_EQ(Message::Checksum(Bytes("FF FF 00 00 00 01"), 0, 6), 0xFFFE);
    // An odd length is padded with zero, not with the byte behind it.
    EXPECT_EQ(Message::Checksum(Bytes("12 34 00 00 56 FF"), 0, 5), static_cast<uint16_t>(~0x6834));
    // Bytes the blob does not hold count as zero.
    EXPECT_EQ(Message::Checksum(Bytes("12 34"), 0, 8), static_cast<uint16_t>(~0x1234));
}

// The message checksum as the 16-bit big-endian words add up one by one,
// the checksum field (bytes 2 and 3) and bytes the blob does not hold
// counted as zero.
namespace {
uint16_t WordByWordChecksum(const EmProto_EBlob& blob, uint32_t pos, uint32_t length)
{
    uint64_t sum = 0;
    for (uint32_t i = 0; i < length; i += 2) {
        const auto at = [&](uint32_t k) -> uint32_t {
            const uint64_t where = uint64_t{pos} + k;
            return k < length && k != 2 && k != 3 && where < blob.GetSize() ? blob[static_cast<unsigned>(where)] : 0;
        };
        sum += (at(i) << 8) | at(i + 1);
    }
    while ((sum >> 16) != 0) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}
}  // namespace

// The sum over every length up to a few hundred bytes, at even and odd
// positions, of zeros, of 0xFF, of one byte set among zeros and of mixed
// bytes: as the 16-bit big-endian words add up one by one.
TEST(RSVPMessageChecksum, EveryLengthAndFillAsWordByWordSums)
{
    const auto wordByWord = WordByWordChecksum;
    const auto fills = {0, 1, 2, 3};
    for (int fill : fills) {
        EmProto_EBlob blob;
        blob.SetCapacity(340, false);
        uint32_t seed = 12345;
        for (unsigned i = 0; i < 340; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned char mixed = static_cast<unsigned char>(seed >> 16);
            const unsigned char bytes[] = {0, 0xFF, static_cast<unsigned char>(i == 201 ? 0x80 : 0), mixed};
            blob.Append(EmProto_EBlob(&bytes[fill], 1));
        }
        for (uint32_t pos : {0u, 3u}) {
            for (uint32_t length = 0; length <= 336; ++length) {
                SCOPED_TRACE(testing::Message() << "fill " << fill << " at " << pos << ", " << length << " bytes");
                EXPECT_EQ(Message::Checksum(blob, pos, length), wordByWord(blob, pos, length));
            }
        }
        // Past the blob's end.
        EXPECT_EQ(Message::Checksum(blob, 300, 100), wordByWord(blob, 300, 100));
    }
}

// Long bodies, summed in wide steps: every length up to some 1,100 bytes
// at each of eight positions, as the plain word-by-word sum gives; and a
// message of the largest length, all 0xFF, as the sum folded by hand.
TEST(RSVPMessageChecksum, LongBodiesAtEveryPositionAsThePlainSum)
{
    const auto plain = WordByWordChecksum;
    EmProto_EBlob blob;
    blob.SetCapacity(1200, false);
    uint32_t seed = 777;
    for (unsigned i = 0; i < 1200; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned char byte = static_cast<unsigned char>(seed >> 16);
        blob.Append(EmProto_EBlob(&byte, 1));
    }
    for (uint32_t pos = 0; pos < 8; ++pos) {
        for (uint32_t length = 0; length <= 1150; ++length) {
            SCOPED_TRACE(testing::Message() << "at " << pos << ", " << length << " bytes");
            ASSERT_EQ(Message::Checksum(blob, pos, length), plain(blob, pos, length));
        }
    }
    std::vector<unsigned char> ones(Message::kMaxLength, 0xFF);
    const EmProto_EBlob full(ones.data(), static_cast<unsigned>(ones.size()));
    for (uint32_t pos : {0u, 1u, 5u}) {
        const uint32_t length = Message::kMaxLength - pos;
        SCOPED_TRACE(testing::Message() << "all ones at " << pos);
        EXPECT_EQ(Message::Checksum(full, pos, length), plain(full, pos, length));
    }
}

TEST(RSVPMessageName, BaseNameAndText)
{
    PlainMessage plain;
    plain.SetCustomObjects({ConfigCustomTLV(99, 1, Bytes("01 02 03 04"))});
    EXPECT_EQ(plain.GetName(), "Unknown Message, Class: 99, C-type: 1:  Data: 01 02 03 04 \n");
    EXPECT_EQ(plain.GetSessionType(), 0);
    plain.ReleaseObjects();
    EXPECT_EQ(plain.ToString(), "");
}

TEST(RSVPRawReaders, TypeFlagsAndSubMessages)
{
    const EmProto_EBlob hello = Bytes(kHello);
    EXPECT_EQ(Message::PeekMessageType(hello, 0), 20);
    EXPECT_EQ(Message::PeekMessageType(Bytes("10 14 00 00 40 00 00"), 0), 0);
    bool capable = true;
    EXPECT_EQ(Message::PeekRefreshReductionCapable(hello, 0, 7, capable), 0u);
    EXPECT_FALSE(capable);
    EXPECT_EQ(Message::PeekRefreshReductionCapable(Bytes("11 0C 00 00 40 00 00 08"), 0, 8, capable), 8u);
    EXPECT_TRUE(capable);

    // A Bundle's body of two Hellos, then a byte of something else.
    const EmProto_EBlob bundle = Bytes(std::string("11 0C 00 00 40 00 00 30 ") + kHello + " " + kHello + " 00");
    const uint32_t end = 48;
    uint32_t offset = 8;
    EXPECT_EQ(Message::GetSubMessageStep(offset, bundle, 0, end), 20u);
    offset += 20;
    EXPECT_EQ(Message::GetSubMessageStep(offset, bundle, 0, end), 0u);  // the last one
    EXPECT_EQ(Message::GetSubMessageStep(44, bundle, 0, end), 0u);       // fewer than 8 bytes left
    EXPECT_EQ(Message::GetSubMessageStep(60, bundle, 0, end), 0u);
}

TEST(RSVPRawReaders, MessageIdAndTunnelSessionStayWithinTheMessage)
{
    ObjMessageId id;
    id.SetFlags(ObjMessageId::kFlagAckDesired);
    id.SetEpoch(0x10203);
    id.SetMessageId(99);
    ObjLSPTunnelSession session;
    session.SetEndPoint(Ip("2.2.2.2"));
    session.SetTunnelId(5);
    const std::string objects = "00 08 63 01 00 00 00 00 " + Hex(Encoded(id)) + " " + Hex(Encoded(session));
    const EmProto_EBlob m = MessageBytes(1, objects);
    uint32_t word = 0;
    uint32_t messageId = 0;
    EXPECT_TRUE(Message::PeekMessageId(m.GetData(), m.GetSize(), word, messageId));
    EXPECT_EQ(word, 0x01010203u);
    EXPECT_EQ(messageId, 99u);
    uint8_t cType = 0;
    EXPECT_EQ(Message::FindTunnelSession(m, 0, m.GetSize(), cType), 8u + 8 + 12 + 4);
    EXPECT_EQ(cType, 7);

    // The same bytes with a length that ends before the objects: nothing.
    EXPECT_FALSE(Message::PeekMessageId(m.GetData(), 20, word, messageId));
    EXPECT_EQ(Message::FindTunnelSession(m, 0, 30, cType), 0u);
    // An object header of length 4 stops both walks.
    const EmProto_EBlob stop = MessageBytes(1, "00 04 63 01 " + Hex(Encoded(id)) + " " + Hex(Encoded(session)));
    EXPECT_FALSE(Message::PeekMessageId(stop.GetData(), stop.GetSize(), word, messageId));
    EXPECT_EQ(Message::FindTunnelSession(stop, 0, stop.GetSize(), cType), 0u);
    // A MESSAGE_ID without ACK_Desired.
    id.SetFlags(0);
    const EmProto_EBlob quiet = MessageBytes(13, Hex(Encoded(id)));
    EXPECT_FALSE(Message::PeekMessageId(quiet.GetData(), quiet.GetSize(), word, messageId));
    EXPECT_EQ(word, 0x00010203u);
}
