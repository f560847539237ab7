#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "eEventDataIP.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eIPProtocolStack.h"
#include "ePacket.h"

using EmProto_eHal::Protocol::IPDescriptor;
using EmProto_eHal::Protocol::IPLoopback;
using EmProto_eHal::Protocol::IPRaw;
using EmProto_eHal::Protocol::SocketDescriptor;

namespace {

EmProto_EIPAddress V4(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// A descriptor of another class, for the class checks.
class OtherDescriptor : public SocketDescriptor {
public:
    SocketDescriptor* Clone() const override { return new OtherDescriptor(*this); }
    bool Equals(const SocketDescriptor* other) const override
    {
        return dynamic_cast<const OtherDescriptor*>(other) != nullptr;
    }
};

// Stacks whose receive path drops what reaches it.
class RawUnderTest : public IPRaw {
public:
    using IPRaw::IPRaw;
    void ProcessPacket(const EmProto_EPacket&) const override {}
};

class PlainLoopback : public IPLoopback {
public:
    void ProcessPacket(const EmProto_EPacket&) const override {}
};

// A loopback stack whose receive path does what the receiving stacks do:
// describe the packet, find the bound sockets, post a receive event each.
class LoopbackUnderTest : public IPLoopback {
public:
    void ProcessPacket(const EmProto_EPacket& packet) const override
    {
        SocketDescriptor* described = nullptr;
        const unsigned char* data = nullptr;
        int length = 0;
        if (!GetPacketDescriptor(described, packet) || !GetPayload(data, length, packet)) {
            return;
        }
        std::unique_ptr<SocketDescriptor> owned(described);
        auto* self = const_cast<LoopbackUnderTest*>(this);
        std::list<uint32_t> keys;
        self->FindMatching(keys, described);
        for (uint32_t key : keys) {
            auto* event = new EStateMachineEvent(0, nullptr, nullptr, key, nullptr, 2);
            if (self->MakeReceiveEvent(*event, nullptr, described, data, length)) {
                received.emplace_back(static_cast<EEventDataIP*>(event->GetData()->Clone()));
            }
            delete event;
        }
    }
    mutable std::vector<std::unique_ptr<EEventDataIP>> received;
};

class RecordingProvider : public ELayer2Provider {
public:
    bool SendFrame(const EmProto_EBlob& frame) override
    {
        frames.push_back(frame);
        return result;
    }
    std::vector<EmProto_EBlob> frames;
    bool result = true;
};

class DeletionWitness : public EStateMachineEvent {
public:
    explicit DeletionWitness(bool& deleted) : EStateMachineEvent(3, nullptr, nullptr, 0, nullptr, 0), m_deleted(deleted) {}
    ~DeletionWitness() override { m_deleted = true; }

private:
    bool& m_deleted;
};

}  // namespace

TEST(SocketStack, BindingIsOncePerKey)
{
    LoopbackUnderTest stack;
    IPDescriptor first(V4("10.0.0.1"), V4("10.0.0.2"));
    IPDescriptor second(V4("10.0.0.3"), V4("10.0.0.4"));
    EXPECT_TRUE(stack.BindDescriptor(5, &first));
    EXPECT_FALSE(stack.BindDescriptor(5, &second));
    EXPECT_FALSE(stack.BindDescriptor(6, nullptr));
    std::unique_ptr<SocketDescriptor> clone(stack.GetDescriptor(5));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone.get(), &first);
    EXPECT_TRUE(first.Equals(clone.get()));
    EXPECT_FALSE(second.Equals(clone.get()));

    stack.UnregisterSocket(5);
    EXPECT_EQ(stack.GetDescriptor(5), nullptr);
    stack.UnregisterSocket(5);
    EXPECT_TRUE(stack.BindDescriptor(5, &second));
}

TEST(SocketStack, FindMatchingInKeyOrder)
{
    LoopbackUnderTest stack;
    IPDescriptor d(V4("10.0.0.1"), V4("10.0.0.2"));
    for (uint32_t key : {3u, 1u, 2u}) stack.BindDescriptor(key, &d);
    IPDescriptor other(V4("10.0.0.9"), V4("10.0.0.2"));
    stack.BindDescriptor(4, &other);
    std::list<uint32_t> keys;
    stack.FindMatching(keys, &d);
    EXPECT_EQ(keys, (std::list<uint32_t>{1, 2, 3}));
    keys.clear();
    stack.SetFirstMatchOnly(true);
    stack.FindMatching(keys, &d);
    EXPECT_EQ(keys, (std::list<uint32_t>{1}));
}

TEST(SocketStack, SendWithoutBindingSendsNothing)
{
    RawUnderTest stack(46);
    RecordingProvider provider;
    stack.SetLayer2Provider(&provider);
    EmProto_EBlob payload("abcd", 4);
    EXPECT_FALSE(stack.Send(9, payload, nullptr));
    EXPECT_TRUE(provider.frames.empty());
    IPDescriptor d(V4("10.0.0.1"), V4("10.0.0.2"));
    stack.BindDescriptor(9, &d);
    EXPECT_TRUE(stack.Send(9, payload, nullptr));
    OtherDescriptor wrong;
    EXPECT_FALSE(stack.Send(9, payload, &wrong));
    ASSERT_EQ(provider.frames.size(), 1u);
    EXPECT_EQ(provider.frames[0].GetSize(), 24u);
    stack.SetLayer2Provider(nullptr);
}

TEST(SocketStack, PostEventWithoutSinkDeletesIt)
{
    LoopbackUnderTest stack;
    bool deleted = false;
    stack.PostEvent(new DeletionWitness(deleted));
    EXPECT_TRUE(deleted);

    EEventGenerator generator;
    stack.SetEventGenerator(&generator);
    deleted = false;
    stack.PostEvent(new DeletionWitness(deleted));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(generator.GetQueuedEventCount(), 1);
}

TEST(IPDescriptor, WildcardMatchesOneWay)
{
    IPDescriptor wildcard(V4("0.0.0.0"), V4("10.0.0.2"));
    IPDescriptor specific(V4("10.0.0.1"), V4("10.0.0.2"));
    EXPECT_TRUE(wildcard.Equals(&specific));
    EXPECT_FALSE(specific.Equals(&wildcard));
    EXPECT_FALSE(specific.Equals(nullptr));
    OtherDescriptor other;
    EXPECT_FALSE(specific.Equals(&other));
    EXPECT_EQ(IPDescriptor().Query(), -1);
    EXPECT_EQ(specific.ToString(), "Socket IP, source:10.0.0.1, destination: 10.0.0.2");
    IPDescriptor copy;
    copy.CopyAddresses(specific);
    EXPECT_TRUE(copy.Equals(&specific));
    std::unique_ptr<SocketDescriptor> clone(specific.Clone());
    EXPECT_TRUE(specific.Equals(clone.get()));
}

TEST(IPStack, RawBuildsTheDocumentedHeader)
{
    RawUnderTest stack(46);
    IPDescriptor d(V4("10.0.0.1"), V4("10.0.0.2"));
    const unsigned char payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EmProto_EBlob out("stale", 5);
    ASSERT_TRUE(stack.BuildPacket(out, &d, EmProto_EBlob(payload, 8)));
    ASSERT_EQ(out.GetSize(), 28u);
    EXPECT_EQ(EmProto_EBlob(out.GetData(), 4).ToHexString(), "45 C0 00 1C");
    EXPECT_EQ(out[8], 64);
    EXPECT_EQ(out[9], 0x2E);
    EXPECT_EQ(EmProto_EIPv4::Checksum(out, 0, 20), 0);
    EXPECT_EQ(EmProto_EBlob(out.GetData() + 12, 8).ToHexString(), "0A 00 00 01 0A 00 00 02");
    EXPECT_EQ(EmProto_EBlob(out.GetData() + 20, 8), EmProto_EBlob(payload, 8));
    EmProto_EBlob again;
    ASSERT_TRUE(stack.BuildPacket(again, &d, EmProto_EBlob(payload, 8)));
    const unsigned first = (out[4] << 8) | out[5];
    const unsigned second = (again[4] << 8) | again[5];
    EXPECT_EQ(second, (first + 1) & 0xFFFF);

    OtherDescriptor wrong;
    EXPECT_FALSE(stack.BuildPacket(again, &wrong, EmProto_EBlob(payload, 8)));
    EXPECT_FALSE(stack.BuildPacket(again, nullptr, EmProto_EBlob(payload, 8)));
    EmProto_EIPv4 header;
    EXPECT_FALSE(stack.SetHeaderFields(header, nullptr, 0));

    PlainLoopback plain;
    ASSERT_TRUE(plain.BuildPacket(out, &d, EmProto_EBlob(payload, 8)));
    EXPECT_EQ(out[9], 0);
}

TEST(IPStack, RawSendReportsTheProvider)
{
    RawUnderTest stack(17);
    EmProto_EBlob frame("xyz", 3);
    EXPECT_FALSE(stack.SendPacket(frame));
    RecordingProvider provider;
    stack.SetLayer2Provider(&provider);
    EXPECT_TRUE(stack.SendPacket(frame));
    provider.result = false;
    EXPECT_FALSE(stack.SendPacket(frame));
    EXPECT_EQ(provider.frames.size(), 2u);
    stack.SetProtocol(46);
    EXPECT_EQ(stack.GetProtocol(), 46);
    stack.SetLayer2Provider(nullptr);
}

TEST(IPStack, LoopbackDeliversToMatchingSockets)
{
    LoopbackUnderTest stack;
    IPDescriptor any(V4("0.0.0.0"), V4("10.0.0.2"));
    IPDescriptor elsewhere(V4("10.0.0.7"), V4("10.0.0.8"));
    stack.BindDescriptor(1, &any);
    stack.BindDescriptor(2, &elsewhere);
    IPDescriptor to(V4("10.0.0.1"), V4("10.0.0.2"));
    EXPECT_TRUE(stack.Send(0, EmProto_EBlob("hello", 5), &to));
    ASSERT_EQ(stack.received.size(), 1u);
    const EEventDataIP& got = *stack.received[0];
    EXPECT_EQ(got.GetSource().ToString(), "10.0.0.1");
    EXPECT_EQ(got.GetDestination().ToString(), "10.0.0.2");
    EXPECT_EQ(got.GetData(), EmProto_EBlob("hello", 5));
    EXPECT_EQ(got.ToString(), "IP Data, src: 10.0.0.1, dst:10.0.0.2, data: 68 65 6C 6C 6F ");
}

TEST(IPStack, ReceiveEventNeedsAnIPDescriptor)
{
    PlainLoopback stack;
    EStateMachineEvent event(3, nullptr, nullptr, 7, nullptr, 1);
    OtherDescriptor other;
    const unsigned char data[2] = {1, 2};
    EXPECT_FALSE(stack.MakeReceiveEvent(event, nullptr, &other, data, 2));
    EXPECT_EQ(event.GetType(), 3);
    EXPECT_EQ(event.GetData(), nullptr);
    IPDescriptor d(V4("10.0.0.1"), V4("10.0.0.2"));
    EXPECT_TRUE(stack.MakeReceiveEvent(event, nullptr, &d, data, 2));
    EXPECT_EQ(event.GetType(), EStateMachineEvent::kDataIP);
    ASSERT_NE(dynamic_cast<EEventDataIP*>(event.GetData()), nullptr);

    EmProto_EBlob noIp("\x60\x00", 2);
    EmProto_EPacket packet(&noIp);
    packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    SocketDescriptor* described = nullptr;
    EXPECT_FALSE(stack.GetPacketDescriptor(described, packet));
    const unsigned char* p = nullptr;
    int length = 0;
    EXPECT_FALSE(stack.GetPayload(p, length, packet));
}
