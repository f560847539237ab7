#include <gtest/gtest.h>

#include "eProtocolStateMessage.h"
#include "hookLog.h"

namespace {

using EmProto_eHal::EmProto_EOutgoingGlobalMessage;
using EmProto_eHal::EmProto_EOutgoingMessage;
using EmProto_eHal::EmProto_EOutgoingProtocolMessage;

std::string Text(const EmProto_EBlob& blob)
{
    return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

TEST(ProtocolStateMessage, BodyGlobalMessageAndEnvelope)
{
    EmProto_EOutgoingMessage message;
    MakeProtocolStateMessage(message, "IGMP", 2);
    EXPECT_EQ(1u, message.GetType());
    const std::string body = "1713521442 1109524514 4 IGMP2 ";
    EXPECT_EQ("1 6 5 1 " + std::to_string(body.size()) + " " + body, Text(message.GetData()));

    EmProto_EArchive ar = TestReader(Text(message.GetData()));
    EmProto_EOutgoingGlobalMessage global;
    ar >> global;
    EXPECT_EQ(5u, global.GetType());
    EXPECT_EQ(6u, global.GetObjectType());
    EXPECT_EQ(body, Text(global.GetData()));

    MakeProtocolStateMessage(message, "IGMP", 9);  // not checked
    EXPECT_NE(std::string::npos, Text(message.GetData()).find("IGMP9 "));
}

TEST(ProtocolStateMessage, AddressMessagesRoundTrip)
{
    EmProto_EOutgoingGlobalMessage global;
    MakeAddressPairGlobalMessage(global, 7, Ip("10.0.0.1"), Ip("2001:db8::1"));
    EXPECT_EQ(17u, global.GetType());
    EXPECT_EQ(0u, global.GetObjectType());
    uint32_t value = 0;
    EmProto_EIPAddress a, b;
    ASSERT_TRUE(ReadAddressPairGlobalMessage(global, value, a, b));
    EXPECT_EQ(7u, value);
    EXPECT_EQ(Ip("2001:db8::1"), b);
    EXPECT_FALSE(ReadAddressGlobalMessage(global, value, a));

    MakeAddressGlobalMessage(global, 8, Ip("10.0.0.2"));
    ASSERT_TRUE(ReadAddressGlobalMessage(global, value, a));
    EXPECT_EQ(Ip("10.0.0.2"), a);
    global.SetObjectType(1);
    EXPECT_FALSE(ReadAddressGlobalMessage(global, value, a));

    MakeValueGlobalMessage(global, 4);
    EXPECT_EQ("4 ", Text(global.GetData()));
    MakeEmptyGlobalMessage(global, 33);
    EXPECT_EQ(33u, global.GetType());
    EXPECT_EQ(0u, global.GetData().GetSize());

    EmProto_EOutgoingProtocolMessage protocol;
    MakeAddressPairProtocolMessage(protocol, Ip("1.1.1.1"), Ip("2.2.2.2"), 3);
    EXPECT_EQ(18u, protocol.GetType());
    EXPECT_EQ(1u, protocol.GetSubType());
    ASSERT_TRUE(ReadAddressPairProtocolMessage(protocol, a, b, value));
    EXPECT_EQ(Ip("2.2.2.2"), b);
    EXPECT_EQ(3u, value);

    MakeDiscoveredTableMessage(protocol, EmProto_EBlob("xy", 2));
    EXPECT_EQ(5u, protocol.GetType());
    EXPECT_EQ(5u, protocol.GetSubType());
    EXPECT_EQ("DiscoveredTable", protocol.GetProtocolName());
    EXPECT_FALSE(ReadAddressPairProtocolMessage(protocol, a, b, value));

    EXPECT_TRUE(SameNetwork(Ip("10.0.0.1"), Ip("10.0.0.200"), 24));
    EXPECT_FALSE(SameNetwork(Ip("10.0.0.1"), Ip("10.0.1.1"), 24));
}

}  // namespace
