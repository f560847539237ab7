// Point-to-multipoint sub-LSPs: how the S2L_SUB_LSP and SERO objects of a
// received message, or of a decoded object list, pair into descriptors;
// the S2L_SUB_LSP object's own coding; and the descriptor list's objects.
#include <gtest/gtest.h>

#include "eRSVPHelloMessage.h"
#include "eRSVPFlowDescriptors.h"
#include "eRSVPObjS2LSubLsp.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// Sub-LSPs A to C (leaves 10.0.0.1 to .3) and SEROs X to Z (one hop each,
// 10.1.0.1 to .3), by letter.
ConfigCustomTLV SubLspObject(char letter)
{
    if (letter >= 'A' && letter <= 'C') {
        const unsigned char leaf[4] = {10, 0, 0, static_cast<unsigned char>(1 + letter - 'A')};
        return ConfigCustomTLV(kClassS2LSubLsp, 1, EmProto_EBlob(leaf, 4));
    }
    // Every other letter is taken as a SERO, so callers may pass only X to Z here. The body is one
    // IPv4 route sub-object: type 1, length 8, the address, prefix length 32 and a zero byte. 'Y'
    // gives 10.1.0.2.
    const unsigned char hop[8] = {0x01, 0x08, 10, 1, 0, static_cast<unsigned char>(1 + letter - 'X'), 32, 0};
    return ConfigCustomTLV(kClassP2MPSecondaryExplicitRoute, 2, EmProto_EBlob(hop, 8));
}

std::string LetterOf(const S2LSubLspDescriptor& d)
{
    std::string out(1, static_cast<char>('A' + d.GetS2LSubLsp()->GetDestination().GetAddressBytes()[3] - 1));
    if (const ObjP2MPSERO* sero = d.GetSERO()) {
        const auto* hop = dynamic_cast<const RouteSubobjectIP*>(sero->GetSubobjectAt(0));
        EmProto_EIPAddress address;
        uint8_t prefix = 0;
        if (hop != nullptr) hop->GetAddress(address, prefix);
        // A SERO whose first sub-object is no IP hop shows as '?', which matches no expected text,
        // so the comparison fails where a null hop would otherwise be used.
        out += hop != nullptr ? static_cast<char>('X' + address.GetAddressBytes()[3] - 1) : '?';
    }
    return out;
}

// Joins the descriptors with blanks in list order, the form the table's second column has. An
// empty list gives the empty text.
std::string Pairs(const S2LSubLspDescriptorList::Descriptors& descriptors)
{
    std::string out;
    for (const auto& d : descriptors) out += (out.empty() ? "" : " ") + LetterOf(d);
    return out;
}

// A received message whose objects are the letters' objects in order.
std::unique_ptr<Message> ReceivedWith(const std::string& letters)
{
    // A Hello serves as carrier: the letters travel as custom objects behind its own HELLO object,
    // which is the one extra object the decoded list is later found to hold.
    Hello hello;
    hello.SetHelloObject(ObjHello());
    ConfigCustomTLVList tlvs;
    for (char c : letters) {
        if (c != ' ') tlvs.push_back(SubLspObject(c));
    }
    hello.SetCustomObjects(tlvs);
    // The message goes through bytes and back, so that the tests get the index and body of a
    // received message. EXPECT is used because ASSERT cannot leave a function that returns a
    // value; callers assert the pointer themselves.
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(hello));
    EXPECT_TRUE(m);
    return m;
}

// The first text is the wire order in letters, the second what Pairs must answer for it.
struct PairingCase {
    const char* objects;
    const char* descriptors;
};

const PairingCase kPairings[] = {
    {"A X B Y C", "AX BY C"},
    // The first sub-LSP takes its route from the EXPLICIT_ROUTE.
    {"A B Y C Z", "A BY CZ"},
    {"A B C", "A B C"},
    // A SERO behind no S2L_SUB_LSP belongs to none.
    {"X A", "A"},
    {"", ""},
};

}  // namespace

TEST(RSVPSubLsp, PairingOfAReceivedMessage)
{
    for (const PairingCase& c : kPairings) {
        SCOPED_TRACE(c.objects);
        std::unique_ptr<Message> m = ReceivedWith(c.objects);
        ASSERT_TRUE(m);
        S2LSubLspDescriptorList list;
        // The list reads from the message's index and body through these pointers, and again at
        // the rebuild below, so the message has to outlive it.
        list.SetSource(&m->GetIndex(), &m->GetRawBody());
        const S2LSubLspDescriptor* first = nullptr;
        // Asked before any Build, the list has to pair its descriptors on demand.
        list.GetDescriptor(0, first);
        EXPECT_EQ(first != nullptr, c.descriptors[0] != '\0');
        EXPECT_EQ(Pairs(list.GetDescriptors()), c.descriptors);
        const S2LSubLspDescriptor none;
        // Starting from a non-null pointer shows that an index past the end is answered by writing
        // null, not by leaving the argument as it was.
        const S2LSubLspDescriptor* past = &none;
        list.GetDescriptor(static_cast<unsigned>(list.GetDescriptors().size()), past);
        EXPECT_EQ(past, nullptr);
        // Emptied, the list is built again.
        list.Clear();
        list.Build();
        EXPECT_EQ(Pairs(list.GetDescriptors()), c.descriptors);
    }
}

TEST(RSVPSubLsp, PairingOfADecodedList)
{
    for (const PairingCase& c : kPairings) {
        SCOPED_TRACE(c.objects);
        std::unique_ptr<Message> m = ReceivedWith(c.objects);
        ASSERT_TRUE(m);
        ObjectList objects;
        m->DecodeAllObjects(objects);
        S2LSubLspDescriptorList list;
        // SetObjects moves the paired objects out of the given list and leaves the others there.
        // For "A X B Y C" six objects go in, the HELLO among them, and one stays.
        EXPECT_TRUE(list.SetObjects(objects));
        EXPECT_EQ(Pairs(list.GetDescriptors()), c.descriptors);
        // What is left: the HELLO object and any lone SERO.
        size_t left = 1;
        // In "X A" the SERO comes before any sub-LSP, so it stays behind with the HELLO object.
        if (std::string(c.objects).rfind("X A", 0) == 0) left = 2;
        EXPECT_EQ(objects.size(), left);

        // The descriptors give their objects back in order.
        ObjectRefs out;
        EXPECT_TRUE(list.GetObjects(out));
        std::string classes;
        for (const Object* o : out) classes += o->GetClass() == kClassS2LSubLsp ? "S" : "R";
        std::string expected;
        // "AX BY C" becomes "SRSRS": each sub-LSP directly ahead of its own SERO. The blanks lie
        // below 'A' and add nothing.
        for (char ch : std::string(c.descriptors)) {
            if (ch >= 'A' && ch <= 'C') expected += "S";
            if (ch >= 'X') expected += "R";
        }
        EXPECT_EQ(classes, expected);
    }
}

TEST(RSVPSubLsp, GetObjectsAnswersFalseForAnObjectLeftOut)
{
    std::unique_ptr<Message> m = ReceivedWith("A X B Y");
    S2LSubLspDescriptorList list;
    list.SetSource(&m->GetIndex(), &m->GetRawBody());
    list.Build();
    S2LSubLspDescriptorList copy = list;
    ASSERT_EQ(copy.GetDescriptors().size(), 2u);
    // Leaving out Y keeps the other three objects in the output, yet turns the answer to false.
    // The source list must still give all four.
    copy.GetDescriptors()[1].GetSERO()->SetIncluded(false);
    ObjectRefs out;
    EXPECT_FALSE(copy.GetObjects(out));
    EXPECT_EQ(out.size(), 3u);
    // The copy is deep.
    ObjectRefs original;
    EXPECT_TRUE(list.GetObjects(original));
    EXPECT_EQ(original.size(), 4u);
}

TEST(RSVPSubLsp, DescriptorsTakeTheirObjectsFromAList)
{
    S2LSubLspDescriptor d;
    ObjS2LSubLsp s2l;
    d.SetS2LSubLsp(s2l);
    // A plain ERO goes in, and the descriptor must hold it under the SERO's class and C-Type.
    d.SetSERO(ObjExplicitRoute());
    EXPECT_EQ(d.GetSERO()->GetClass(), kClassP2MPSecondaryExplicitRoute) << "RFC 4875: a sub-LSP's route is a SERO";
    EXPECT_EQ(d.GetSERO()->GetCType(), 2);
    d.SetSERO(ObjP2MPSERO());
    auto leaf = std::make_unique<ObjS2LSubLsp>();
    leaf->SetDestination(Ip("10.9.9.9"));
    // The HELLO object stands in front, so TakeObjects has to look past an object it has no use
    // for and leave it in the list.
    ObjectList list = OwnedList(std::make_unique<ObjHello>(), std::move(leaf), std::make_unique<ObjP2MPSERO>());
    EXPECT_TRUE(d.TakeObjects(list));
    EXPECT_EQ(d.GetS2LSubLsp()->GetDestination(), Ip("10.9.9.9"));
    EXPECT_EQ(list.size(), 1u);
    // Only the HELLO is left, so a second call finds nothing to take.
    EXPECT_FALSE(d.TakeObjects(list));
    d.Release();
    EXPECT_EQ(d.GetS2LSubLsp(), nullptr);
    EXPECT_EQ(d.GetSERO(), nullptr);
}

// The recorded route of a sub-LSP given as a plain RRO leaves as an SRRO
// (class 201, RFC 4875); an SRRO keeps its header.
TEST(RSVPSubLsp, ASubLspRecordedRouteGivenAsAPlainRroIsAnSrro)
{
    S2LSubLspFlowDescriptor d;
    ObjRecordRoute plain;
    ERSVP::RouteSubobjectIP hop;
    hop.SetAddress(Ip("20.1.1.2"), 32);
    plain.AddSubobject(hop);
    d.SetSecondaryRecordRoute(&plain);
    ASSERT_NE(d.GetSecondaryRecordRoute(), nullptr);
    EXPECT_EQ(d.GetSecondaryRecordRoute()->GetClass(), kClassP2MPSecondaryRecordRoute);
    EXPECT_EQ(d.GetSecondaryRecordRoute()->GetCType(), 2);
    EXPECT_EQ(d.GetSecondaryRecordRoute()->GetSubobjectCount(), 1u);
    // C-Type 7 differs from the 2 a converted RRO gets, so it shows that an SRRO's header is kept
    // and not set anew.
    ObjP2MPSRRO other(7);
    d.SetSecondaryRecordRoute(&other);
    EXPECT_EQ(d.GetSecondaryRecordRoute()->GetCType(), 7);
}

TEST(RSVPSubLsp, TheSubLspObject)
{
    ObjS2LSubLsp s2l;
    EXPECT_EQ(s2l.GetCType(), 1);
    // The address family picks the C-Type: an IPv6 leaf turns 1 into 2, and the length becomes 4
    // header bytes plus 16 address bytes.
    s2l.SetDestination(Ip("2001:DB8::7"));
    EXPECT_EQ(s2l.GetCType(), 2);
    EXPECT_EQ(s2l.GetLength(), 20u);
    Decoded d = DecodeOne(Encoded(s2l));
    auto* back = As<ObjS2LSubLsp>(d.object);
    ASSERT_TRUE(back);
    EmProto_EIPAddress out;
    back->GetDestination(out);
    EXPECT_EQ(out, Ip("2001:DB8::7"));
    EXPECT_TRUE(s2l.CopyFrom(back));
    EXPECT_FALSE(s2l.CopyFrom(nullptr));

    // Class 0x32 is S2L_SUB_LSP. C-Type 1 calls for a 4-byte IPv4 address, but the length 0x14
    // leaves a body of 16, which the decoder must report in the trace.
    Decoded wrong = DecodeOne(Bytes("00 14 32 01 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 07"));
    EXPECT_NE(wrong.TraceText().find("Invalid data size"), std::string::npos);

    std::unique_ptr<ObjS2LSubLsp> slot;
    // The slot is empty, so AssignCopy has to create the object as well as fill it.
    ObjS2LSubLsp::AssignCopy(slot, &s2l);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->GetDestination(), Ip("2001:DB8::7"));
}
