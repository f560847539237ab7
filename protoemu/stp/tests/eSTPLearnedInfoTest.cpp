// The STP daemon's learned-information records: the three bodies a bridge
// record's flags choose, repeated keys, counters of unknown roles and
// states, the end record, short records, merges, texts and the client's
// wrapping.
#include <gtest/gtest.h>

#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolName.h"
#include "eSTPLearnedInfo.h"
#include "eSTPMessages.h"

using namespace STP;

namespace {

using Bytes = std::vector<unsigned char>;

void Be(Bytes& b, uint32_t v, int n)
{
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A 24-byte vector whose last four bytes are `tail`.
void Vector(Bytes& b, uint16_t rootPriority, uint32_t tail)
{
    Be(b, rootPriority, 2);
    for (int i = 1; i <= 6; ++i) b.push_back(static_cast<unsigned char>(i));
    Be(b, 100, 4);           // root cost
    Be(b, 0x8000, 2);        // designated priority
    for (int i = 0; i < 6; ++i) b.push_back(0xA0);
    Be(b, tail, 4);
}

void Port(Bytes& b, uint32_t id, uint16_t role, uint16_t state)
{
    Be(b, id, 4);
    Vector(b, 7, 0x00090000);  // form A: designated id 9, 2 unused bytes
    Be(b, role, 2);
    Be(b, state, 2);
}

Bytes BridgeHead(uint32_t bridge, uint32_t count, uint8_t flags)
{
    Bytes b;
    Be(b, bridge, 4);
    Be(b, count, 4);
    for (int i = 0; i < 6; ++i) b.push_back(static_cast<unsigned char>(0x10 + i));
    b.push_back(0);
    b.push_back(flags);
    Vector(b, 0x1000, 0x00050000);
    return b;
}

void Interface(Bytes& b, uint32_t id, uint32_t ports, uint32_t tail)
{
    Be(b, ports, 4);
    Be(b, id, 4);
    Vector(b, 0x2000, tail);
    for (uint32_t i = 0; i < ports; ++i) Port(b, 100 + i, 2, 2);
}

}  // namespace

TEST(STPLearnedInfo, FlagsThreeDecodeOneInterfaceInFormBWhateverTheCountSays)
{
    Bytes b = BridgeHead(4, 99, 3);
    Be(b, 0xDEAD, 4);  // the unused word
    Interface(b, 12, 2, 555);
    STPBridgeInfo info;
    EXPECT_EQ(info.Decode(b.data(), b.size()), 40u + 4 + 32 + 32 * 2);
    EXPECT_TRUE(info.hasSingleInterface);
    EXPECT_EQ(info.singleInterface.id, 12u);
    EXPECT_EQ(info.singleInterface.priorityVector.designatedRootCost, 555u);
    EXPECT_EQ(info.singleInterface.priorityVector.designatedId, 0u);
    EXPECT_EQ(info.singleInterface.ports.size(), 2u);
    EXPECT_EQ(info.singleInterface.roleCounts[2], 2);
    EXPECT_TRUE(info.interfaces.empty());
    EXPECT_EQ(info.priorityVector.designatedId, 5);
}

TEST(STPLearnedInfo, FlagsFourMergeARepeatedKeyIntoOneEntry)
{
    Bytes b = BridgeHead(4, 3, 4);
    Be(b, 7, 4);
    Interface(b, 1, 1, 0);
    Be(b, 8, 4);
    Interface(b, 2, 2, 0);
    Be(b, 7, 4);
    Interface(b, 3, 2, 0);
    STPBridgeInfo info;
    info.hasSingleInterface = true;
    EXPECT_EQ(info.Decode(b.data(), b.size()), b.size());
    EXPECT_FALSE(info.hasSingleInterface);
    ASSERT_EQ(info.interfaces.size(), 2u);
    EXPECT_EQ(info.interfaces[7].ports.size(), 3u);
    EXPECT_EQ(info.interfaces[7].id, 3u);
    EXPECT_EQ(info.interfaces[7].stateCounts[2], 3);
    EXPECT_EQ(info.interfaces[8].ports.size(), 2u);
}

TEST(STPLearnedInfo, FlagsZeroCountRolesAndStatesWithUnknownOnesInTheLastCounter)
{
    struct Case {
        uint16_t role, state;
        std::size_t roleIndex, stateIndex;
        const char *roleName, *stateName;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "Disabled", "Discarding"},   {1, 1, 1, 1, "Root", "Learning"},
        {2, 2, 2, 2, "Designated", "Forwarding"}, {3, 3, 3, 3, "Alternate", "Listening"},
        {4, 4, 4, 4, "Backup", "Unknown value: 4"}, {5, 9, 5, 4, "Master", "Unknown value: 9"},
        {6, 0, 6, 0, "Unknown value: 6", "Discarding"}, {300, 0, 6, 0, "Unknown value: 300", "Discarding"},
    };
    Bytes b = BridgeHead(4, static_cast<uint32_t>(std::size(cases)), 0);
    for (const Case& c : cases) Port(b, 1, c.role, c.state);
    STPBridgeInfo info;
    ASSERT_EQ(info.Decode(b.data(), b.size()), 40u + 32 * std::size(cases));
    RoleCounts roles{};
    StateCounts states{};
    for (const Case& c : cases) {
        ++roles[c.roleIndex];
        ++states[c.stateIndex];
        EXPECT_EQ(PortRoleName(c.role), c.roleName);
        EXPECT_EQ(PortStateName(c.state), c.stateName);
    }
    EXPECT_EQ(info.roleCounts, roles);
    EXPECT_EQ(info.stateCounts, states);
    EXPECT_EQ(info.ports.size(), std::size(cases));
}

TEST(STPLearnedInfo, AnEmptyRecordConsumesItsHeadAndTheEndRecordItsBridge)
{
    const Bytes empty = BridgeHead(4, 0, 0);
    STPBridgeInfo info;
    EXPECT_EQ(info.Decode(empty.data(), empty.size()), 40u);
    EXPECT_EQ(info.bridgeId, 4u);
    EXPECT_EQ(info.bridgeMAC.ToString(), "10:11:12:13:14:15");

    const unsigned char end[] = {0, 0, 0, 9};
    STPBridgeInfo last;
    EXPECT_EQ(last.DecodeEnd(end, sizeof end), 4u);
    EXPECT_EQ(last.bridgeId, 9u);
    EXPECT_EQ(last.ToString(), "End of bridge Info");
    EXPECT_EQ(last.DecodeEnd(end, 3), 0u);
}

TEST(STPLearnedInfo, ARecordWhoseCountsRunPastTheBytesDecodesToNothing)
{
    const std::vector<Bytes> shorts = [] {
        std::vector<Bytes> out;
        Bytes ports = BridgeHead(4, 3, 0);
        Port(ports, 1, 0, 0);
        out.push_back(ports);  // three ports announced, one there
        Bytes single = BridgeHead(4, 0, 3);
        Be(single, 0, 4);
        Interface(single, 1, 5, 0);
        single.resize(single.size() - 1);
        out.push_back(single);
        Bytes keyed = BridgeHead(4, 0xFFFFFFFF, 8);
        Be(keyed, 1, 4);
        Interface(keyed, 1, 0, 0);
        out.push_back(keyed);
        out.push_back(Bytes(39, 0));
        return out;
    }();
    for (const Bytes& b : shorts) {
        STPBridgeInfo info;
        info.bridgeId = 77;
        EXPECT_EQ(info.Decode(b.data(), b.size()), 0u) << b.size();
        EXPECT_EQ(info.bridgeId, 77u);
        EXPECT_TRUE(info.ports.empty());
    }
}

TEST(STPLearnedInfo, MergesTakeTheOthersIdentityAndAddItsCountersAndPorts)
{
    Bytes a = BridgeHead(4, 1, 0);
    Port(a, 1, 1, 1);
    Bytes bb = BridgeHead(5, 2, 0);
    Port(bb, 2, 1, 2);
    Port(bb, 3, 7, 2);
    STPBridgeInfo left, right;
    left.Decode(a.data(), a.size());
    right.Decode(bb.data(), bb.size());
    right.interfaces[3].id = 30;
    right.endOfInfo = true;
    left.Merge(right);
    EXPECT_EQ(left.bridgeId, 5u);
    EXPECT_FALSE(left.endOfInfo);
    EXPECT_EQ(left.ports.size(), 3u);
    EXPECT_EQ(left.roleCounts[1], 2);
    EXPECT_EQ(left.roleCounts[6], 1);
    EXPECT_EQ(left.stateCounts[2], 2);
    EXPECT_EQ(left.interfaces[3].id, 30u);
    left.Merge(left);
    EXPECT_EQ(left.ports.size(), 3u);

    left.hasSingleInterface = true;
    left.Clear();
    EXPECT_TRUE(left.hasSingleInterface);
    EXPECT_TRUE(left.ports.empty());
    EXPECT_EQ(left.bridgeId, 0u);
}

TEST(STPLearnedInfo, TextsRunTheirPartsTogether)
{
    Bytes b = BridgeHead(4, 1, 0);
    Port(b, 6, 3, 1);
    STPBridgeInfo info;
    info.Decode(b.data(), b.size());
    const std::string vector = "Root Priority: 4096Root MAC: 01:02:03:04:05:06Root Cost: 100Designated Priority: "
                               "32768Designated MAC: a0:a0:a0:a0:a0:a0Designated Id: 5Designated Root Cost: 0";
    EXPECT_EQ(info.ToString(), "BridgeId: 4BridgeMAC: 10:11:12:13:14:15Bridge Priority Vector: " + vector +
                                   "Interfaces: ");
    EXPECT_EQ(info.ports.front().ToString().substr(0, 42), "InterfaceId: 6Designated Priority Vector: ");
    const std::string port = info.ports.front().ToString();
    EXPECT_NE(port.find("Interface Role: AlternateInterface State: Learning"), std::string::npos) << port;
    EXPECT_EQ(STPInterfaceInfo().ToString(), "");
}

TEST(STPLearnedInfo, TheClientsAnswerIsTypeFiveSubTypeEightOfKindTwo)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host-b");
    client.SetId(4);
    const unsigned char bytes[] = {1, 2, 3};
    EmProto_eHal::EmProto_EOutgoingMessage out;
    ForwardLearnedInfo(out, EmProto_eHal::EProtocolName::STP(), client, EmProto_EBlob(bytes, 3));
    EXPECT_EQ(out.GetType(), 2u);
    EXPECT_TRUE(out.GetClientId() == client);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(out.GetData(), false);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
    ar >> message;
    EXPECT_EQ(message.GetType(), 5u);
    EXPECT_EQ(message.GetSubType(), 8u);
    EXPECT_EQ(message.GetProtocolName(), "STP");
    EXPECT_EQ(message.GetData(), EmProto_EBlob(bytes, 3));
}

// A reply read inside its frame: the daemon's trace text, a learned word
// for the client it names, and a learned reply too short for its record.
TEST(STPReplies, AReplyIsReadInsideItsFrame)
{
    const std::vector<uint8_t> trace = {STP::kGlobalMessage, STP::kSubTrace, 0, 3, 'h', 'i', '!'};
    STP::STPReply reply = STP::ReadReply(trace.data(), trace.size(), 0);
    EXPECT_EQ(reply.text, "hi!");
    EXPECT_EQ(reply.consumed, 7);
    EXPECT_EQ(reply.data, nullptr);

    std::vector<uint8_t> word = {STP::kBridgeMessage, STP::kSubBridgeLearntWord, 0, OV_STP_CLIENT_LEN + 4};
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(4);
    std::vector<uint8_t> record(OV_STP_CLIENT_LEN, 0);
    client.Encode(record.data());
    word.insert(word.end(), record.begin(), record.end());
    word.insert(word.end(), {0, 0, 0, 9});
    reply = STP::ReadReply(word.data(), word.size(), 0);
    EXPECT_EQ(reply.consumed, OV_STP_REPLY_WORD_CONSUMED);
    ASSERT_NE(reply.data, nullptr);
    EXPECT_EQ(reply.length, OV_STP_REPLY_WORD_LEN);
    EXPECT_EQ(reply.data[3], 9);
    EXPECT_TRUE(reply.client == client);

    // The stated length reaches past the frame: the frame's end holds.
    reply = STP::ReadReply(word.data(), OV_STP_HDR_LEN + 10, 0);
    EXPECT_EQ(reply.data, nullptr);
    EXPECT_NE(reply.error, nullptr);
    EXPECT_EQ(reply.consumed, OV_STP_HDR_LEN + 10);
}
