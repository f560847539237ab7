// Hello, Srefresh and Ack: what they send, what a received one gives back,
// and the lists that fill from a received message's index on first use.
#include <gtest/gtest.h>

#include "eRSVPHelloMessage.h"
#include "eRSVPRefreshMessages.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// The ack flag picks the object: an ACK with instances 11 and 22, or a request with source
// instance 33 and the destination left at its default, which the tests below see as 0. The tests
// compare against these numbers, so change both together.
Hello MakeHello(bool ack, bool withRestartCap)
{
    Hello hello;
    if (ack) {
        ObjHelloAck object;
        object.SetSrcInstance(11);
        object.SetDstInstance(22);
        hello.SetHelloObject(object);
    } else {
        ObjHello object;
        object.SetSrcInstance(33);
        hello.SetHelloObject(object);
    }
    if (withRestartCap) {
        ObjRestartCapability cap;
        // The times are 32-bit milliseconds: 120000 is 00 01 D4 C0 and 30000 is 00 00 75 30 in the
        // expected bytes of the request test.
        cap.SetRestartTime(120000);
        cap.SetRecoveryTime(30000);
        hello.SetRestartCapability(cap);
    }
    return hello;
}

// Sends a message through its own encoder and back through DecodeMessage. The result is null both
// when nothing was decoded and when the decoded message is of another class than T, so callers
// assert on it before use.
template <class T>
std::unique_ptr<T> Received(Message& sent)
{
    std::unique_ptr<Message> m = DecodeMessage(EncodedMessage(sent));
    if (!m || !dynamic_cast<T*>(m.get())) return nullptr;
    // Ownership leaves m only after the dynamic_cast above has succeeded. On a mismatch m still
    // owns the message and frees it.
    return std::unique_ptr<T>(static_cast<T*>(m.release()));
}

ObjMessageIdList IdList(uint8_t cType, uint32_t epoch, std::initializer_list<uint32_t> ids)
{
    ObjMessageIdList list;
    list.SetCType(cType);
    list.SetEpoch(epoch);
    IdListItems items;
    for (uint32_t id : ids) {
        std::unique_ptr<IdListItem> item;
        if (cType == ObjMessageIdList::kCTypeIds) {
            item = std::make_unique<IdListItem>();
        } else {
            auto src = std::make_unique<SrcIdListItem>();
            src->SetSource(Ip("10.0.0.1"));
            item = std::move(src);
        }
        item->SetMessageId(id);
        items.push_back(std::move(item));
    }
    list.SetItems(items);
    return list;
}

}  // namespace

TEST(RSVPHelloMessage, RequestWithRestartCapability)
{
    Hello sent = MakeHello(false, true);
    // Hex spends three characters on a byte, so substr(24) skips the 8-byte common header. What
    // follows is HELLO (class 0x16, C-Type 1, source 0x21 = 33) and then RESTART_CAP (class 0x83),
    // both 12 bytes long.
    EXPECT_EQ(Hex(EncodedMessage(sent)).substr(24),
              "00 0C 16 01 00 00 00 21 00 00 00 00 00 0C 83 01 00 01 D4 C0 00 00 75 30");
    std::unique_ptr<Hello> got = Received<Hello>(sent);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsValid());
    EXPECT_EQ(got->GetSessionType(), 0);
    ObjHello request;
    EXPECT_TRUE(got->GetHelloRequest(request));
    EXPECT_EQ(request.GetSrcInstance(), 33u);
    EXPECT_EQ(got->GetHelloCType(), ObjHello::kCTypeRequest);
    ObjHelloAck ack;
    // The preset 5 shows that a getter which finds no ACK leaves its output argument as it was.
    ack.SetSrcInstance(5);
    EXPECT_FALSE(got->GetHelloAck(ack));
    EXPECT_EQ(ack.GetSrcInstance(), 5u);
    ObjRestartCapability cap;
    EXPECT_TRUE(got->GetRestartCapability(cap));
    EXPECT_EQ(cap.GetRecoveryTime(), 30000u);
    EXPECT_EQ(got->ToString(), "Hello: Src Instance: 33 Dst Instance: 0\n"
                               "Restart Capability: Restart time: 120000, Recovery time: 30000\n");
}

TEST(RSVPHelloMessage, AckWithoutRestartCapability)
{
    Hello sent = MakeHello(true, false);
    std::unique_ptr<Hello> got = Received<Hello>(sent);
    ASSERT_TRUE(got);
    ObjHelloAck ack;
    EXPECT_TRUE(got->GetHelloAck(ack));
    EXPECT_EQ(ack.GetDstInstance(), 22u);
    ObjHello request;
    EXPECT_FALSE(got->GetHelloRequest(request));
    ObjRestartCapability cap;
    EXPECT_FALSE(got->GetRestartCapability(cap));
    // Taking the objects of a decoded list fails without RESTART_CAP, and
    // the HELLO is still taken.
    ObjectList objects;
    got->DecodeAllObjects(objects);
    Hello eager;
    EXPECT_FALSE(eager.SetObjects(objects));
    EXPECT_EQ(eager.GetHelloCType(), ObjHello::kCTypeAck);
    // Clear drops the HELLO that was taken above; a C-Type of 0 then stands for a message that has
    // none.
    eager.Clear();
    EXPECT_EQ(eager.GetHelloCType(), 0);
    // Without an included HELLO object nothing is sent.
    Hello quiet = MakeHello(false, true);
    ObjectRefs list;
    // GetObjects hands out pointers to the message's own objects, so clearing their included flag
    // changes what quiet itself encodes.
    quiet.GetObjects(list);
    for (Object* o : list) o->SetIncluded(false);
    EmProto_EBlob none;
    EXPECT_EQ(quiet.Encode(none, 0), 0u);
}

TEST(RSVPSRefreshMessage, ListsFillFromTheIndexOnFirstUse)
{
    SRefresh sent;
    SRefresh::IdLists lists;
    lists.push_back(std::make_unique<ObjMessageIdList>(IdList(1, 5, {1, 2})));
    lists.push_back(std::make_unique<ObjMessageIdList>(IdList(2, 6, {3})));
    sent.SetMessageIdLists(lists);
    sent.SetFlag(Message::kFlagRefreshReductionCapable);
    const EmProto_EBlob bytes = EncodedMessage(sent);
    // The first byte is version 1 in the high half and the refresh-reduction flag 1 in the low
    // half; 0F is message type 15, Srefresh.
    EXPECT_EQ(Hex(bytes).substr(0, 5), "11 0F");
    // Both lists take 16 bytes: 4 of header, 4 of flags and epoch, then either two 4-byte ids or
    // one id followed by its source address.
    EXPECT_EQ(Hex(bytes).substr(24), "00 10 19 01 00 00 00 05 00 00 00 01 00 00 00 02 "
                                     "00 10 19 02 00 00 00 06 00 00 00 03 0A 00 00 01");
    std::unique_ptr<SRefresh> got = Received<SRefresh>(sent);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->IsValid());
    EXPECT_TRUE(got->TestFlag(Message::kFlagRefreshReductionCapable));
    const SRefresh::IdLists& received = got->GetMessageIdLists();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0]->GetItems().size(), 2u);
    std::vector<SrcIdListItem> srcs;
    received[1]->GetSrcItems(srcs);
    ASSERT_EQ(srcs.size(), 1u);
    EXPECT_EQ(srcs[0].GetSource(), Ip("10.0.0.1"));
    // Comparing addresses shows that a second call returns the list filled by the first one, so
    // the reference in received still refers to the message's own list.
    EXPECT_EQ(&got->GetMessageIdLists(), &received);

    // Copies keep the lists; a Srefresh takes nothing from a decoded list.
    SRefresh copy = *got;
    EXPECT_EQ(copy.GetMessageIdLists().size(), 2u);
    ObjectList objects;
    got->DecodeAllObjects(objects);
    // The refusal leaves both objects with the caller, unlike Ack::SetObjects further down, which
    // empties the list it takes from.
    EXPECT_FALSE(copy.SetObjects(objects));
    EXPECT_EQ(objects.size(), 2u);
    // The copy kept the index: its lists fill again from it.
    copy.ClearMessageIdLists();
    EXPECT_EQ(copy.GetMessageIdLists().size(), 2u);
    // The whole message is compared, header included, so the copy must have kept the flag as well
    // as the lists.
    EXPECT_EQ(Hex(EncodedMessage(copy)), Hex(bytes));
}

TEST(RSVPSRefreshMessage, WithoutAnyListItIsNotValid)
{
    // A Srefresh without lists still encodes and decodes; IsValid is what reports the missing
    // content, so a decoded message is not necessarily a valid one.
    SRefresh empty;
    std::unique_ptr<SRefresh> got = Received<SRefresh>(empty);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->IsValid());
    EXPECT_TRUE(got->GetMessageIdLists().empty());
}

TEST(RSVPAckMessage, AcksAndNacks)
{
    Ack sent;
    ObjMessageIdAck nack;
    nack.SetCType(ObjMessageIdAck::kCTypeNack);
    nack.SetMessageId(8);
    sent.AddMessageIdAck(nack);
    std::unique_ptr<Ack> got = Received<Ack>(sent);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetName(), "Ack");
    const Ack::Acks& acks = got->GetMessageIdAcks();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->GetCType(), ObjMessageIdAck::kCTypeNack);
    EXPECT_EQ(acks[0]->GetMessageId(), 8u);

    // Taking the objects of a decoded list: every ACK and NACK in order,
    // none of them as the message's MESSAGE_ID.
    ObjMessageIdAck ack;
    ack.SetMessageId(9);
    Ack two;
    two.AddMessageIdAck(ack);
    two.AddMessageIdAck(nack);
    std::unique_ptr<Ack> received = Received<Ack>(two);
    ASSERT_TRUE(received);
    ObjectList objects;
    received->DecodeAllObjects(objects);
    Ack eager;
    EXPECT_TRUE(eager.SetObjects(objects));
    EXPECT_TRUE(objects.empty());
    ASSERT_EQ(eager.GetMessageIdAcks().size(), 2u);
    EXPECT_EQ(eager.GetMessageIdAcks()[0]->GetMessageId(), 9u);
    EXPECT_EQ(eager.GetMessageId(), nullptr);
    Ack copy;
    // The acks come from eager, which got them from decoded objects, so equal bytes show that
    // order, C-Type and id survive both steps.
    copy.SetMessageIdAcks(eager.GetMessageIdAcks());
    EXPECT_EQ(Hex(EncodedMessage(copy)), Hex(EncodedMessage(two)));
}
