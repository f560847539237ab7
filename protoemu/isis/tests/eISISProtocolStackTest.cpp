#include <gtest/gtest.h>

#include "eISISProtocolStack.h"
#include "ePacket.h"
#include "ePort.h"
#include "eSimHost.h"

namespace {

using EmProto_eHal::ISIS::DutProxy;
using EmProto_eHal::ISIS::SubnetInterface;
using EmProto_eHal::ISIS::SubnetInterfaceList;

int g_gone = 0;
struct Subnet : SubnetInterface {
    ~Subnet() override { ++g_gone; }
};

TEST(IsisStack, TheListHoldsTheProxyUnlessItIsListed)
{
    EmProto_eHal::Protocol::ISIS stack;
    ASSERT_NE(stack.GetDutProxy().Get(), nullptr);
    EXPECT_EQ(static_cast<DutProxy*>(stack.GetDutProxy().Get())->GetStack(), &stack);
    EXPECT_EQ(stack.GetDutProxy().GetCount(), 2) << "the stack's and the list's reference";
    EXPECT_EQ(stack.GetSubnets()->GetDutProxy(), stack.GetDutProxy().Get());

    // A proxy that is one of the listed interfaces is not held twice.
    SubnetInterfaceList& list = *stack.GetSubnets();
    list.Add(stack.GetDutProxy());
    list.SetDutProxy(stack.GetDutProxy());
    EXPECT_EQ(list.GetDutProxy(), nullptr);
    EXPECT_EQ(stack.GetDutProxy().GetCount(), 2) << "the stack's and the listed one";
    list.Clear();
    EXPECT_EQ(stack.GetDutProxy().GetCount(), 1);

    g_gone = 0;
    list.Add(ECountedPtr<SubnetInterface>(new Subnet));
    EXPECT_EQ(list.GetCount(), 1u);
    list.Clear();
    EXPECT_EQ(g_gone, 1);
}

TEST(IsisStack, TheProxyOutlivesTheStackWhileReferenced)
{
    ECountedPtr<SubnetInterface> kept;
    {
        EmProto_eHal::Protocol::ISIS stack;
        kept = stack.GetDutProxy();
        EXPECT_EQ(kept.GetCount(), 3);
    }
    EXPECT_EQ(kept.GetCount(), 1);
    EXPECT_NE(kept.Get(), nullptr);
}

TEST(IsisStack, PacketOperationsDoNothingAndSendingRefuses)
{
    EmProto_eHal::Protocol::ISIS stack;
    EmProto_EBlob out;
    EXPECT_TRUE(stack.BuildPacket(out, nullptr, EmProto_EBlob()));
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_FALSE(stack.SendPacket(out));
    EmProto_eHal::Protocol::SocketDescriptor* descriptor = nullptr;
    EmProto_EBlob bytes;
    EmProto_EPacket packet(&bytes);
    EXPECT_TRUE(stack.GetPacketDescriptor(descriptor, packet));
    EXPECT_EQ(descriptor, nullptr);
    EXPECT_FALSE(stack.IsTraceLevelEnabled(1)) << "no channel before the port is set";
}

TEST(IsisStack, ThePortGivesTheIsisChannel)
{
    EmProto_SimHost::PortRecord host;
    EPort port;
    port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
    EmProto_eHal::Protocol::ISIS stack;
    stack.SetPort(&port);
    ASSERT_NE(stack.GetTrace(), nullptr);
    EXPECT_EQ(stack.GetTrace()->GetName(), "ISIS");
    stack.GetTrace()->SetLevel(kTraceDebug, false);
    EXPECT_TRUE(stack.IsTraceLevelEnabled(kTraceDebug));
    stack.TraceString(kTraceDebug, "adjacency up\n");
    EXPECT_TRUE(host.Traced("adjacency up"));
}

}  // namespace
