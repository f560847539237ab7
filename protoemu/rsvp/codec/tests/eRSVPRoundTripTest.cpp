// Decode, dump, encode, decode again over the corpus of real encodings: the
// second decoding gives the same text and the encoding the same bytes, for
// every object alone and inside a message, and for every message.
#include <gtest/gtest.h>

#include <type_traits>

#include "eRSVPHelloMessage.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRefreshMessages.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// The text of each indexed object, and their bytes encoded again.
std::string ObjectsOf(Message& message, EmProto_EBlob& reencoded)
{
    ObjectList objects;
    message.DecodeAllObjects(objects);
    std::string text;
    uint32_t at = 0;
    reencoded.SetCapacity(message.GetRawBody().GetSize() + 64, false);
    for (const auto& object : objects) {
        text += object->GetName() + ": " + object->ToString() + "\n";
        at += object->Encode(reencoded, at);
    }
    return text;
}

// A message of the corpus taken through the eager decoder into its kind.
template <class M>
M Eager(const EmProto_EBlob& bytes, const Message& received)
{
    M m;
    m.SetBodyLength(received.GetBodyLength());
    m.SetTTL(received.GetTTL());
    m.SetFlag(received.GetFlags());
    m.Decode(bytes, Message::kHeaderLength, nullptr);
    return m;
}

// Of one kind: a copy and an assignment encode as the original; so does an
// assignment over a message of other content; a Reset message has no
// mandatory object left (it encodes to nothing) and takes the original's
// content again by assignment.
template <class M>
void CopiesAndReset(const EmProto_EBlob& bytes, const Message& received)
{
    M original = Eager<M>(bytes, received);
    const std::string hex = Hex(EncodedMessage(original));
    ASSERT_EQ(hex, Hex(bytes));
    M copy(original);
    EXPECT_EQ(Hex(EncodedMessage(copy)), hex);
    M assigned;
    assigned = original;
    EXPECT_EQ(Hex(EncodedMessage(assigned)), hex);
    assigned = assigned;
    EXPECT_EQ(Hex(EncodedMessage(assigned)), hex);
    copy.Reset();
    EmProto_EBlob none;
    EXPECT_EQ(copy.Encode(none, 0), 0u);
    copy = original;
    EXPECT_EQ(Hex(EncodedMessage(copy)), hex);
    EXPECT_EQ(copy.GetFlags(), original.GetFlags());
    EXPECT_EQ(copy.GetTTL(), original.GetTTL());
}

// Of a kind without Reset: a copy and an assignment encode as the original.
template <class M>
void Copies(const EmProto_EBlob& bytes, Message& received)
{
    M original = Eager<M>(bytes, received);
    if constexpr (std::is_same_v<M, SRefresh>) {
        original.SetMessageIdLists(static_cast<SRefresh&>(received).GetMessageIdLists());
        if (const ObjMessageId* id = received.GetMessageId()) original.SetMessageId(*id);
    }
    const std::string hex = Hex(EncodedMessage(original));
    ASSERT_EQ(hex, Hex(bytes));
    M copy(original);
    EXPECT_EQ(Hex(EncodedMessage(copy)), hex);
    M assigned;
    assigned = original;
    assigned = assigned;
    EXPECT_EQ(Hex(EncodedMessage(assigned)), hex);
}

}  // namespace

TEST(RSVPRoundTrip, EveryHelloSrefreshAndAckOfTheCorpusCopies)
{
    for (const CorpusEntry& e : Corpus("message")) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<Message> m = DecodeMessage(e.bytes);
        ASSERT_TRUE(m);
        if (m->GetType() == Message::kTypeHello) Copies<Hello>(e.bytes, *m);
        if (m->GetType() == Message::kTypeSRefresh) Copies<SRefresh>(e.bytes, *m);
        if (m->GetType() == Message::kTypeAck) Copies<Ack>(e.bytes, *m);
    }
}

TEST(RSVPRoundTrip, EveryPathAndResvKindOfTheCorpusCopiesAndResets)
{
    int kinds = 0;
    for (const CorpusEntry& e : Corpus("message")) {
        SCOPED_TRACE(e.name);
        std::unique_ptr<Message> m = DecodeMessage(e.bytes);
        ASSERT_TRUE(m);
        switch (m->GetType()) {
        case Message::kTypePath: CopiesAndReset<Path>(e.bytes, *m); break;
        case Message::kTypePathTear: CopiesAndReset<PathTear>(e.bytes, *m); break;
        case Message::kTypePathErr: CopiesAndReset<PathErr>(e.bytes, *m); break;
        case Message::kTypeResv: CopiesAndReset<Resv>(e.bytes, *m); break;
        case Message::kTypeResvTear: CopiesAndReset<ResvTear>(e.bytes, *m); break;
        case Message::kTypeResvErr: CopiesAndReset<ResvErr>(e.bytes, *m); break;
        case Message::kTypeResvConf: CopiesAndReset<ResvConf>(e.bytes, *m); break;
        default: continue;
        }
        ++kinds;
    }
    EXPECT_GE(kinds, 7);
}

TEST(RSVPRoundTrip, EveryObjectOfTheCorpus)
{
    for (const CorpusEntry& e : Corpus("object")) {
        SCOPED_TRACE(e.name);
        Decoded first = DecodeOne(e.bytes);
        ASSERT_TRUE(first.object);
        EXPECT_EQ(first.consumed, e.bytes.GetSize());
        EXPECT_EQ(first.TraceText().find("Invalid data size"), std::string::npos);
        const EmProto_EBlob again = Encoded(*first.object);
        EXPECT_EQ(Hex(again), Hex(e.bytes));
        Decoded second = DecodeOne(again);
        ASSERT_TRUE(second.object);
        EXPECT_EQ(second.object->GetName(), first.object->GetName());
        EXPECT_EQ(second.object->ToString(), first.object->ToString());
    }
}

TEST(RSVPRoundTrip, EveryMessageOfTheCorpus)
{
    for (const CorpusEntry& e : Corpus("message")) {
        SCOPED_TRACE(e.name);
        uint32_t consumed = 0;
        std::unique_ptr<Message> m = DecodeMessage(e.bytes, &consumed);
        ASSERT_TRUE(m);
        EXPECT_EQ(consumed, e.bytes.GetSize());
        EXPECT_TRUE(m->IsValid());
        const std::string text = m->ToString();

        // Its objects one by one give back the body.
        EmProto_EBlob body;
        EXPECT_EQ(ObjectsOf(*m, body), text);
        EXPECT_EQ(Hex(body), Hex(m->GetRawBody()));

        // Taken into a message of its kind through the eager decoder, it
        // encodes to the same bytes.
        std::unique_ptr<Message> eager = Message::CreateMessage(m->GetType());
        ASSERT_TRUE(eager);
        eager->SetBodyLength(m->GetBodyLength());
        eager->SetTTL(m->GetTTL());
        eager->SetFlag(m->GetFlags());
        eager->Decode(e.bytes, Message::kHeaderLength, nullptr);
        if (auto* s = dynamic_cast<SRefresh*>(eager.get())) {
            // A Srefresh takes nothing from a decoded list: its id and its
            // lists are read from a received message.
            s->SetMessageIdLists(dynamic_cast<SRefresh&>(*m).GetMessageIdLists());
            if (const ObjMessageId* id = m->GetMessageId()) s->SetMessageId(*id);
        }
        EmProto_EBlob out = EncodedMessage(*eager);
        EXPECT_EQ(Hex(out), Hex(e.bytes));
        std::unique_ptr<Message> back = DecodeMessage(out);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->ToString(), text);
    }
}

TEST(RSVPRoundTrip, EveryObjectOfTheCorpusInsideOneMessage)
{
    Hello hello;
    hello.SetHelloObject(ObjHello());
    ConfigCustomTLVList tlvs;
    std::string expected;
    for (const CorpusEntry& e : Corpus("object")) {
        tlvs.emplace_back(e.bytes[2], e.bytes[3], EmProto_EBlob(e.bytes.GetData() + 4, e.bytes.GetSize() - 4));
        expected += DecodeOne(e.bytes).object->GetName() + "\n";
    }
    hello.SetCustomObjects(tlvs);
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(hello));
    ASSERT_TRUE(m);
    ObjectList objects;
    m->DecodeAllObjects(objects);
    std::string names;
    for (const auto& o : objects) names += o->GetName() + "\n";
    EXPECT_EQ(names, expected + "Hello\n");
}
