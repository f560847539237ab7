/*
 * Checks a shared OSPF packet record through its references: which typed accessors answer for a
 * given message, which destination tests hold, and when the record frees the message and VLAN tag
 * it holds. Lifetimes are measured by two file-wide counters that the counted classes raise in
 * their constructors and lower in their destructors. The tests share these counters and expect
 * exact values, so each one must end with its counted objects destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "eOSPFPacketEventData.h"

namespace {

int g_liveMessages = 0;
int g_liveVlans = 0;

class CountedUpdate : public EOSPFLinkStateUpdate {
public:
    CountedUpdate() { ++g_liveMessages; }
    ~CountedUpdate() override { --g_liveMessages; }
};

class CountedVLAN : public EmProto_EVLAN {
public:
    CountedVLAN() { ++g_liveVlans; }
    // Copies have to count too: a tag duplicated as a CountedVLAN would make the total 2 instead
    // of the 1 expected below.
    CountedVLAN(const CountedVLAN& other) : EmProto_EVLAN(other) { ++g_liveVlans; }
    ~CountedVLAN() override { --g_liveVlans; }
};

EmProto_EIPAddress V4(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

}  // namespace

TEST(OSPFPacketRef, TypedAccessors)
{
    EOSPFPacketRef ref;
    EXPECT_TRUE(ref.IsEmpty());
    EOSPFPacketRef::Create(ref, V4("10.0.0.1"), V4("224.0.0.5"), nullptr, nullptr, new EOSPFLinkStateUpdate);
    ASSERT_FALSE(ref.IsEmpty());
    EXPECT_EQ(ref.GetHello(), nullptr);
    EXPECT_EQ(ref.GetDatabaseDescription(), nullptr);
    EXPECT_NE(ref.GetLinkStateUpdate(), nullptr);
    EXPECT_EQ(ref.GetLinkStateUpdate(), ref.GetMessage());
    EXPECT_EQ(ref.GetVLAN(), nullptr);
    EXPECT_EQ(ref.GetContext(), nullptr);
    EXPECT_TRUE(ref.IsToAllSPFRouters());
    EXPECT_FALSE(ref.IsToAllDRouters());
    EXPECT_EQ(ref.GetSource().ToString(), "10.0.0.1");

    EOSPFPacketRef hello;
    EOSPFPacketRef::Create(hello, V4("10.0.0.1"), V4("224.0.0.6"), nullptr, nullptr, new EOSPFHello);
    EXPECT_NE(hello.GetHello(), nullptr);
    EXPECT_EQ(hello.GetLinkStateAcknowledge(), nullptr);
    EXPECT_TRUE(hello.IsToAllDRouters());
    EXPECT_EQ(AllSPFRouters().ToString(), "224.0.0.5");
    EXPECT_EQ(AllDRouters().ToString(), "224.0.0.6");
}

TEST(OSPFPacketRef, SharedRecordDiesWithTheLastReference)
{
    {
        CountedVLAN tag;
        tag.SetVlanId(100);
        auto* message = new CountedUpdate;
        EOSPFPacketRef ref;
        // An arbitrary non-null address with no object behind it; the test compares the pointer
        // and must not dereference it.
        auto* context = reinterpret_cast<EOSPFStateMachine*>(0x1234);
        EOSPFPacketRef::Create(ref, V4("10.0.0.1"), V4("10.0.0.2"), &tag, context, message);
        EXPECT_EQ(g_liveMessages, 1);
        EXPECT_EQ(g_liveVlans, 1);  // the copy is a plain EmProto_EVLAN
        ASSERT_NE(ref.GetVLAN(), nullptr);
        EXPECT_EQ(ref.GetVLAN()->GetVlanId(), 100);
        EXPECT_EQ(ref.GetContext(), context);

        auto first = std::make_unique<EEventDataOSPF>(ref, 0);
        std::unique_ptr<EEventData> clone(first->Clone());
        // The holders are ref, first and clone: Clone shares the record instead of copying the
        // message.
        EXPECT_EQ(ref.GetCount(), 3);
        EXPECT_EQ(clone->ToString(), "");
        // Dropping ref and then first takes the count from 3 to 1, so the clone alone keeps the
        // message alive.
        ref = EOSPFPacketRef();
        first.reset();
        EXPECT_EQ(g_liveMessages, 1);
        // Refers into the clone, so it must not be used after clone.reset().
        const auto& kept = static_cast<EEventDataOSPF&>(*clone).GetPacket();
        EXPECT_EQ(kept.GetCount(), 1);
        EXPECT_EQ(kept.GetMessage(), message);
        clone.reset();
        EXPECT_EQ(g_liveMessages, 0);
    }
    // Checked outside the block because tag itself is destroyed at the closing brace.
    EXPECT_EQ(g_liveVlans, 0);
}

TEST(OSPFPacketRef, EventValueAndDefaults)
{
    EEventDataOSPF empty;
    EXPECT_TRUE(empty.GetPacket().IsEmpty());
    EXPECT_EQ(empty.GetValue(), 0);
    EOSPFPacketRef ref;
    EOSPFPacketRef::Create(ref, V4("10.0.0.1"), V4("10.0.0.2"), nullptr, nullptr, new CountedUpdate);
    EEventDataOSPF data(ref, 7);
    EXPECT_EQ(data.GetValue(), 7);
    std::unique_ptr<EEventData> clone(data.Clone());
    EXPECT_EQ(static_cast<EEventDataOSPF&>(*clone).GetValue(), 7);
    EXPECT_EQ(static_cast<EEventDataOSPF&>(*clone).GetPacket().GetMessage(), ref.GetMessage());
}
