// The received-message view: its header checks and object walk beside the
// decoder's on every message the codec tests keep (also with bytes behind
// the message and at an offset, as a Bundle's sub-messages arrive), the
// malformed bodies it must bound, and the messages it makes reading the
// received bytes in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eRSVPMessageView.h"
#include "rsvpMessageFixtures.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// Writes each record as class/C-type@offset+length, so two indexes compare as one string. `base`
// is taken off the offsets because an index over received bytes counts from the start of their
// blob, while one over a message's own body counts from 0. A 16-byte SESSION first in a message at
// position 0 has its contents at 12; less the body offset of 8 that gives "1/7@4+12 ", as the
// decoder's index does. An offset below `base` would wrap to a huge number and show up as a
// mismatch.
std::string RecordsText(const ObjectIndex& index, uint32_t base)
{
    std::string out;
    for (const IndexRecord& r : index) {
        out += std::to_string(r.classNum) + "/" + std::to_string(r.cType) + "@" + std::to_string(r.offset - base) +
               "+" + std::to_string(r.length) + " ";
    }
    return out;
}

// What a reader of a Path or Resv asks of it, as text.
std::string KindReads(Message& m)
{
    // A missing object adds no line, so one that only one reader finds makes the texts differ. A
    // message that is neither a Path nor a Resv gives an empty text, and its comparison then rests
    // on ToString() and the index.
    std::string out;
    if (auto* p = dynamic_cast<Path*>(&m)) {
        if (const Object* o = p->GetSession()) out += "session " + o->ToString() + "\n";
        if (const Object* o = p->GetRsvpHop()) out += "hop " + o->ToString() + "\n";
        if (const Object* o = p->GetExplicitRoute()) out += "ero " + o->ToString() + "\n";
        SenderDescriptor& sender = p->GetSenderDescriptor();
        if (const Object* o = sender.GetSenderTemplate()) out += "sender " + o->ToString() + "\n";
        if (const Object* o = sender.GetSenderTSpec()) out += "tspec " + o->ToString() + "\n";
        if (const Object* o = sender.GetRecordRoute()) out += "rro " + o->ToString() + "\n";
        out += "leaves " + std::to_string(p->GetS2LSubLspDescriptorList().GetDescriptors().size()) + "\n";
    }
    if (auto* r = dynamic_cast<Resv*>(&m)) {
        if (const Object* o = r->GetSession()) out += "session " + o->ToString() + "\n";
        if (const Object* o = r->GetStyle()) out += "style " + o->ToString() + "\n";
        out += "flow kind " + std::to_string(r->GetFlowDescriptorKind()) + "\n";
        // Labels are read from SE flow descriptors alone; for other kinds this text holds just the
        // session, the style and the kind number.
        if (SEFlowDescriptor* se = r->GetSEFlowDescriptor()) {
            for (unsigned n = 0; n < se->GetEntryCount(); ++n) {
                if (const Object* o = se->GetEntry(n)->GetLabel()) out += "label " + o->ToString() + "\n";
            }
        }
    }
    return out;
}

// The decoder and the view read the message at `pos` of `bytes` alike.
void ExpectSameReading(const EmProto_EBlob& bytes, uint32_t pos, const std::string& name)
{
    SCOPED_TRACE(name + " at " + std::to_string(pos) + " of " + std::to_string(bytes.GetSize()));
    std::unique_ptr<Message> decoded;
    // The decoder's result is the reference for everything below, so the malformed cases need no
    // expected object lists of their own.
    const uint32_t consumed = Message::DecodeMessage(bytes, pos, decoded, nullptr);
    const MessageView view(bytes, pos);
    // Compared before the test for a refused message, since a refused header also has a consumed
    // count to agree on, such as 0 for fewer than 8 bytes.
    EXPECT_EQ(view.GetConsumed(), consumed);
    EXPECT_EQ(view.IsMessage(), decoded != nullptr);
    std::unique_ptr<Message> read = view.MakeMessage();
    // Stops here if just one side made a message, because the lines below dereference both. When
    // both refused it, agreement on the count and the refusal is all there is to check.
    ASSERT_EQ(read != nullptr, decoded != nullptr);
    if (!decoded) return;
    EXPECT_EQ(view.GetType(), decoded->GetType());
    EXPECT_EQ(read->GetType(), decoded->GetType());
    EXPECT_EQ(view.GetFlags(), decoded->GetFlags());
    EXPECT_EQ(read->GetFlags(), decoded->GetFlags());
    EXPECT_EQ(read->GetTTL(), decoded->GetTTL());
    EXPECT_EQ(read->GetBodyLength(), decoded->GetBodyLength());
    EXPECT_EQ(read->IsValid(), decoded->IsValid());
    EXPECT_EQ(read->IsBuiltLocally(), decoded->IsBuiltLocally());
    EXPECT_EQ(read->HasUnknownClass(), decoded->HasUnknownClass());
    EXPECT_EQ(read->HasUnknownCType(), decoded->HasUnknownCType());
    EXPECT_EQ(read->GetUnknownClassNum(), decoded->GetUnknownClassNum());
    EXPECT_EQ(read->GetUnknownCType(), decoded->GetUnknownCType());
    EXPECT_EQ(view.GetRefreshPeriod(), decoded->GetRefreshPeriod());
    EXPECT_EQ(read->GetRefreshPeriod(), decoded->GetRefreshPeriod());
    // A message that reads in place indexes the received blob, so its offsets include the header
    // and whatever stands before the message. One that took its own body counts from 0, like the
    // decoder's.
    const uint32_t base = read->ReadsInPlace() ? view.GetBodyOffset() : 0;
    EXPECT_EQ(RecordsText(read->GetIndex(), base), RecordsText(decoded->GetIndex(), 0));
    // The view's own index refers to the received blob even when the message it makes does not
    // read in place, so the body offset comes off here in both cases.
    EXPECT_EQ(RecordsText(view.GetIndex(), view.GetBodyOffset()), RecordsText(decoded->GetIndex(), 0));
    EXPECT_EQ(read->ToString(), decoded->ToString());
    EXPECT_EQ(read->GetName(), decoded->GetName());
    EXPECT_EQ(KindReads(*read), KindReads(*decoded));
    for (std::size_t n = 0; n < view.GetIndex().size(); ++n) {
        const std::unique_ptr<Object> a = view.Decode(view.GetIndex()[n]);
        const std::unique_ptr<Object> b = Object::DecodeIndexed(decoded->GetRawBody(), decoded->GetIndex()[n]);
        // An object may be unreadable, for example one cut short; then both sides must fail on it,
        // and there is no text to compare.
        ASSERT_EQ(a != nullptr, b != nullptr) << "object " << n;
        if (a) {
            EXPECT_EQ(a->ToString(), b->ToString()) << "object " << n;
        }
    }
    // A copy takes its own body and reads as the message did.
    if (auto* p = dynamic_cast<Path*>(read.get())) {
        Path held(*p);
        Path heldDecoded(static_cast<Path&>(*decoded));
        // The copy owns its body, so its offsets must have been rebased: the index comparison
        // below uses base 0 even if `read` was reading in place.
        EXPECT_FALSE(held.ReadsInPlace());
        EXPECT_EQ(held.ToString(), heldDecoded.ToString());
        EXPECT_EQ(KindReads(held), KindReads(heldDecoded));
        EXPECT_EQ(RecordsText(held.GetIndex(), 0), RecordsText(heldDecoded.GetIndex(), 0));
    }
}

// The message in a longer blob: behind other bytes and with bytes behind it.
void ExpectSameReadingEverywhere(const EmProto_EBlob& message, const std::string& name)
{
    ExpectSameReading(message, 0, name);
    // The tail starts like a SESSION object of 12 bytes, exactly its own size. A walk that ran
    // past the message's end would therefore index one more object instead of stopping at junk.
    const unsigned char tail[] = {0x00, 0x0C, 0x01, 0x07, 0xAA, 0xBB, 0xCC, 0xDD, 0x01, 0x02, 0x03, 0x04};
    const unsigned char head[] = {0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
    EmProto_EBlob behind(message.GetData(), message.GetSize(), tail, sizeof tail);
    ExpectSameReading(behind, 0, name + " with bytes behind");
    // Six bytes in front put the message at an offset that is not a multiple of four and its body
    // at 14, so an offset counted from the blob's start instead of `pos` shows.
    EmProto_EBlob inside(head, sizeof head, behind.GetData(), behind.GetSize());
    ExpectSameReading(inside, sizeof head, name + " inside");
}

std::vector<std::pair<std::string, EmProto_EBlob>> FixtureMessages()
{
    std::vector<std::pair<std::string, EmProto_EBlob>> out;
    // The rvalue reference keeps the derived message whole and alive through the encoding; only
    // its bytes go into the list.
    auto add = [&](const std::string& name, Message&& m) { out.emplace_back(name, EncodedMessage(m)); };
    add("P2P Path", fixture::P2PPath());
    add("P2MP Path", fixture::P2MPPath());
    add("PathTear", fixture::PathTearOf());
    add("PathErr", fixture::PathErrOf());
    add("FF Resv", fixture::FFResv());
    add("SE Resv", fixture::SEResv());
    add("ResvTear", fixture::ResvTearOf());
    add("ResvErr", fixture::ResvErrOf());
    add("ResvConf", fixture::ResvConfOf());
    return out;
}

TEST(RSVPMessageView, ReadsEveryCorpusMessageAsTheDecoderDoes)
{
    for (const CorpusEntry& entry : Corpus("message")) ExpectSameReadingEverywhere(entry.bytes, entry.name);
}

TEST(RSVPMessageView, ReadsEveryFixtureMessageAsTheDecoderDoes)
{
    for (const auto& [name, bytes] : FixtureMessages()) ExpectSameReadingEverywhere(bytes, name);
}

TEST(RSVPMessageView, AMessageItMakesReadsTheReceivedBytesInPlace)
{
    Path path = fixture::P2PPath();
    EmProto_EBlob bytes = EncodedMessage(path);
    const MessageView view(bytes, 0);
    ASSERT_TRUE(view.IsMessage());
    EXPECT_TRUE(view.ReadsInPlace());
    std::unique_ptr<Message> read = view.MakeMessage();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->ReadsInPlace());
    // Compares addresses, not contents: equal bytes in another blob would mean that the body had
    // been copied.
    EXPECT_EQ(&read->GetRawBody(), &bytes);
    ObjTimeValues time;
    ASSERT_TRUE(view.Read(kClassTimeValues, time));
    EXPECT_EQ(time.GetRefreshPeriod(), 30000u);
}

TEST(RSVPMessageView, ACopyOutlivesTheReceivedBytes)
{
    std::unique_ptr<Path> held;
    std::string text;
    {
        Path path = fixture::P2PPath();
        EmProto_EBlob bytes = EncodedMessage(path);
        const MessageView view(bytes, 0);
        std::unique_ptr<Message> read = view.MakeMessage();
        ASSERT_TRUE(read);
        held = std::make_unique<Path>(static_cast<Path&>(*read));
        text = KindReads(*held);
        // Overwrites the bytes before they are freed, since freed memory may keep its old contents
        // and hide a copy that still points into it. `text` is taken before this, as the reading
        // to keep.
        bytes.Fill(0xEE, 0, bytes.GetSize());
    }
    EXPECT_FALSE(held->ReadsInPlace());
    EXPECT_EQ(KindReads(*held), text);
    ASSERT_NE(held->GetSenderDescriptor().GetSenderTemplate(), nullptr);
    EXPECT_EQ(held->GetSenderDescriptor().GetSenderTemplate()->GetLspId(), 1);
}

// A message of the objects with its length field as given (or the true one).
EmProto_EBlob RawMessage(uint8_t type, const std::string& body, int length = -1, bool sum = true)
{
    EmProto_EBlob b = Bytes(body);
    const unsigned total = length < 0 ? 8 + b.GetSize() : static_cast<unsigned>(length);
    const unsigned char header[8] = {0x10, type, 0, 0, 64, 0, static_cast<unsigned char>(total >> 8),
                                     static_cast<unsigned char>(total)};
    EmProto_EBlob out(header, 8, b.GetData(), b.GetSize());
    // A length past the built bytes leaves the checksum at 0, as there is nothing to sum that far.
    // Otherwise the sum covers the given length only, so bytes behind a shortened message stay out
    // of it.
    if (sum && total <= out.GetSize()) {
        const uint16_t checksum = Message::Checksum(out, 0, total);
        out[2] = static_cast<unsigned char>(checksum >> 8);
        out[3] = static_cast<unsigned char>(checksum);
    }
    return out;
}

struct MalformedCase {
    const char* name;
    EmProto_EBlob bytes;
    MessageView::Status status;
    // Whether an object claims more bytes than the message has left. Such a message is still
    // accepted, so this stands apart from `status`.
    bool overlong;
};

TEST(RSVPMessageView, BoundsEveryLengthTheWireGives)
{
    const std::string session = "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01";
    const std::string time = "00 08 05 01 00 00 75 30";
    EmProto_EBlob badVersion = RawMessage(1, session);
    // The checksum still belongs to the old first byte, so the expected kBadVersion also shows
    // that the version is tested before the sum.
    badVersion[0] = 0x20;
    EmProto_EBlob badSum = RawMessage(1, session);
    // Turns the checksum A8C4 into F2C4. The result must not be 0, because a checksum of 0 is not
    // checked.
    badSum[2] ^= 0x5A;
    // Lengths below 8 or past the blob refuse the message, while bad object lengths do not. A
    // header cut to two bytes is not overlong, but "00 10 05 01 00 00" is: it claims 16 bytes and
    // has 6.
    const std::vector<MalformedCase> cases = {
        {"no bytes", EmProto_EBlob(), MessageView::Status::kNoHeader, false},
        {"a header cut short", Bytes("10 01 00 00 40 00 00"), MessageView::Status::kNoHeader, false},
        {"another version", badVersion, MessageView::Status::kBadVersion, false},
        {"a length below the header", RawMessage(1, session, 6), MessageView::Status::kBadLength, false},
        {"a length past the bytes", RawMessage(1, session, 40, false), MessageView::Status::kBadLength, false},
        {"a wrong checksum", badSum, MessageView::Status::kBadChecksum, false},
        {"an unknown type", RawMessage(99, session), MessageView::Status::kUnknownType, false},
        {"an empty body", RawMessage(1, ""), MessageView::Status::kMessage, false},
        {"a zero-length object", RawMessage(1, "00 00 " + session), MessageView::Status::kMessage, false},
        {"an object length below its header", RawMessage(1, "00 02 " + session), MessageView::Status::kMessage,
         false},
        {"an object header cut by the message end", RawMessage(1, session + " 00 08"), MessageView::Status::kMessage,
         false},
        {"a truncated object", RawMessage(1, session + " 00 10 05 01 00 00"), MessageView::Status::kMessage, true},
        {"an overlong object", RawMessage(5, "FF FC 01 07 " + time), MessageView::Status::kMessage, true},
        {"an object past the message end", RawMessage(5, session + " " + time, 8 + 16 + 4),
         MessageView::Status::kMessage, true},
        {"an overlong TIME_VALUES whose period the message holds", RawMessage(5, session + " 00 10 05 01 00 00 75 30"),
         MessageView::Status::kMessage, true},
        {"an odd body length", RawMessage(1, session + " 00"), MessageView::Status::kMessage, false},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageView view(c.bytes, 0);
        EXPECT_EQ(view.GetStatus(), c.status);
        EXPECT_EQ(view.HasOverlongObject(), c.overlong);
        // No record reaches before the body or past the bytes the view holds.
        for (const IndexRecord& r : view.GetIndex()) {
            EXPECT_GE(r.offset, view.GetBodyOffset());
            // Equality is allowed: with a length of 28 the last object is only a header, so its
            // contents would start at 28, the body's end (8 + 20).
            EXPECT_LE(r.offset, view.GetBodyOffset() + view.GetBodyLength());
        }
        // The statuses above hold for the blob as it stands. With bytes around it only agreement
        // with the decoder is asked, since a header cut short is then completed by the tail. The
        // length of 40 still lies past the 24 + 12 bytes there.
        ExpectSameReadingEverywhere(c.bytes, c.name);
    }
}

TEST(RSVPMessageView, ReadsAnOverlongObjectFromTheBodyAloneWhenBytesFollow)
{
    // The message ends right behind the TIME_VALUES header, which claims 12 bytes. The 8 it lacks
    // are supplied by the tail, starting with 00 00 75 30, the encoding of 30000; a period of 0
    // below shows that none of it was taken.
    const EmProto_EBlob message = RawMessage(5, "00 10 01 07 02 02 02 02 00 00 00 05 01 01 01 01 00 0C 05 01", 28);
    const unsigned char tail[] = {0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x00, 0x00};
    const EmProto_EBlob behind(message.GetData(), message.GetSize(), tail, sizeof tail);
    const MessageView view(behind, 0);
    ASSERT_TRUE(view.IsMessage());
    EXPECT_TRUE(view.HasOverlongObject());
    EXPECT_FALSE(view.ReadsInPlace());
    ObjTimeValues time;
    EXPECT_FALSE(view.Read(kClassTimeValues, time));
    EXPECT_EQ(view.GetRefreshPeriod(), 0u);
    std::unique_ptr<Message> read = view.MakeMessage();
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->ReadsInPlace());
    ExpectSameReading(behind, 0, "overlong with bytes behind");
}

TEST(RSVPMessageView, ABundleIsCheckedButNotIndexed)
{
    PathTear tear = fixture::PathTearOf();
    const EmProto_EBlob inner = EncodedMessage(tear);
    // A Bundle's body is a whole message, not objects: its first byte 0x10 would read as the high
    // byte of an object length of at least 4096. Hence the empty index.
    const EmProto_EBlob bundle = RawMessage(Message::kTypeBundle, Hex(inner));
    const MessageView view(bundle, 0);
    ASSERT_TRUE(view.IsMessage());
    EXPECT_TRUE(view.GetIndex().empty());
    ExpectSameReading(bundle, 0, "bundle");
}

TEST(RSVPMessageView, ManyObjectsMoveTheIndexToTheHeapOnce)
{
    std::string body;
    // Seventy equal objects of 8 bytes make a message of 568. Duplicates each keep a record, at 4,
    // 12, 20 and so on within the body, and the comparison with the decoder shows that the early
    // ones survive the index's growth.
    for (int n = 0; n < 70; ++n) body += "00 08 05 01 00 00 75 30 ";
    const EmProto_EBlob bytes = RawMessage(Message::kTypePathTear, body);
    const MessageView view(bytes, 0);
    ASSERT_TRUE(view.IsMessage());
    EXPECT_EQ(view.GetIndex().size(), 70u);
    ExpectSameReading(bytes, 0, "70 objects");
}

}  // namespace
