// What the IS-IS NSM message handler sends for the interface engines,
// received by the NSM stand-in: BFD sessions (17, 18), SR prefix lists (39,
// 40), the router state messages (54, 55), SR label replies (86) and the
// end of segment-routing updates (88), header and body byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "eFakeNSMServer.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNSMSendRecvThread.h"
#include "eSettings.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NsmRouterState : public ::testing::Test, public EISISNSMHandler {
protected:
    void SetUp() override
    {
        server = std::make_unique<SimNSM::FakeNSMServer>(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
        ASSERT_TRUE(server->Start());
        bool started = false;
        thread = EISISNSMSendRecvThread::GetInstance(this, started);
        ASSERT_NE(nullptr, thread);
        ASSERT_TRUE(server->WaitForConnections(1));
    }
    void TearDown() override
    {
        EISISNSMSendRecvThread::Release(this);
        server->Stop();
    }
    int GetNsmPortNumber() const override { return 3; }
    uint8_t GetEmulationMode() const override { return 0; }
    int HandleNSMMessage(unsigned, const uint8_t*, int, int) override { return 0; }
    void SetNSMThread(EISISNSMSendRecvThread*) override {}

    Bytes Body(uint8_t type, size_t index = 0)
    {
        EXPECT_TRUE(server->WaitForMessagesOfType(type, index + 1)) << int(type);
        const auto messages = server->MessagesOfType(type);
        if (messages.size() <= index) return {};
        return Bytes(messages[index].bytes.begin() + 8, messages[index].bytes.end());
    }

    testsupport::TemporaryRoot root;
    std::unique_ptr<SimNSM::FakeNSMServer> server;
    EISISNSMSendRecvThread* thread = nullptr;
};

TEST_F(NsmRouterState, RouterStateAndStopSrUpdateBodies)
{
    EISISNSMMessageHandler nsm(thread, 3);
    const std::string path = "0.1.2";
    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.SendRouterState(7, "eth1", path.data(), 5, 54));
    // Marker 1, kind 0, 2 bytes 0, the id, name length 4, data length 0,
    // the counted string's 6 bytes, 2 bytes 0, the name, the string.
    const uint32_t id = 7;
    Bytes expected = {1, 0, 0, 0};
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&id), reinterpret_cast<const uint8_t*>(&id) + 4);
    const uint16_t lengths[4] = {4, 0, 6, 0};
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(lengths), reinterpret_cast<const uint8_t*>(lengths) + 8);
    for (char ch : std::string("eth1")) expected.push_back(static_cast<uint8_t>(ch));
    expected.push_back(5);
    for (char ch : path) expected.push_back(static_cast<uint8_t>(ch));
    EXPECT_EQ(expected, Body(54));
    const auto message = server->MessagesOfType(54)[0];
    EXPECT_EQ(3, message.header.port);
    EXPECT_EQ(8 + expected.size(), message.header.length);

    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.SendRouterState(7, "eth1", path.data(), 5, 55));
    EXPECT_EQ(expected, Body(55));

    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.StopSRUpdateMsg(12, 88));
    const uint32_t index = 12;
    EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(&index), reinterpret_cast<const uint8_t*>(&index) + 4), Body(88));

    EISISNSMMessageHandler none(nullptr, 3);
    EXPECT_EQ(EISISNSMMessageHandler::kNoThread, none.SendRouterState(7, "eth1", path.data(), 5, 54));
    EXPECT_EQ(EISISNSMMessageHandler::kNoThread, none.StopSRUpdateMsg(12, 88));
    uint8_t big[8];
    EXPECT_FALSE(nsm.WriteHeader(big, 54, EISISNSMMessageHandler::kMaxBody + 1)) << "a body past a message";
}

// The 32-byte reply to an SR label request: family (2 or 10), prefix
// length, the address, the request's value, the label and the flag.
TEST_F(NsmRouterState, SrLabelRepliesCarryPrefixValueLabelAndFlag)
{
    EISISNSMMessageHandler nsm(thread, 3);
    struct Case {
        const char* prefix;
        unsigned length;
        uint32_t label;
        bool found;
        uint16_t family;
    };
    const Case cases[] = {
        {"10.1.1.0", 32, 16005, true, 2},
        {"10.9.9.9", 32, 0, false, 2},
        {"2001:db8::", 64, 24001, true, 10},
    };
    int32_t value = 77;
    size_t index = 0;
    for (const Case& c : cases) {
        EmProto_EIPMaskedAddress prefix;
        prefix.FromString(c.prefix);
        prefix.SetPrefixLength(c.length);
        ASSERT_EQ(EISISNSMMessageHandler::kSent,
                  nsm.SendSRLabelResponseMsg(value, prefix, c.label, c.found, EISISNSMMessageHandler::kSrLabelReply));
        Bytes expected(32, 0);
        std::memcpy(expected.data(), &c.family, 2);
        expected[2] = static_cast<uint8_t>(c.length);
        std::memcpy(expected.data() + 4, prefix.GetAddressBytes(), prefix.GetLength());
        std::memcpy(expected.data() + 20, &value, 4);
        std::memcpy(expected.data() + 24, &c.label, 4);
        expected[28] = c.found ? 1 : 0;
        EXPECT_EQ(expected, Body(86, index)) << c.prefix;
        EXPECT_EQ(40u, server->MessagesOfType(86)[index].header.length) << c.prefix;
        ++value;
        ++index;
    }
    EmProto_EIPMaskedAddress prefix;
    prefix.FromString("10.1.1.0");
    EISISNSMMessageHandler none(nullptr, 3);
    EXPECT_EQ(EISISNSMMessageHandler::kNoThread, none.SendSRLabelResponseMsg(1, prefix, 16005, true, 86));
}

TEST_F(NsmRouterState, BfdSessionBlocksForBothFamilies)
{
    EISISNSMMessageHandler nsm(thread, 3);
    EmProto_EIPAddress v4;
    v4.FromString("10.0.0.2");
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::2");
    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.RegisterBFDSession(21, "eth2", v4));
    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.DeregisterBFDSession(21, "eth2", v6));
    for (const auto& [type, address, family] :
         {std::tuple<uint8_t, EmProto_EIPAddress, uint16_t>{17, v4, 2}, {18, v6, 10}}) {
        const Bytes body = Body(type);
        ASSERT_EQ(192u, body.size()) << int(type);
        // Marker at 0, the index at 4, the name at 8, the family at 140,
        // the address at 160, IS-IS (9) at 180; zeros elsewhere.
        Bytes expected(192, 0);
        expected[0] = 1;
        const uint32_t index = 21;
        std::memcpy(expected.data() + 4, &index, 4);
        std::memcpy(expected.data() + 8, "eth2", 4);
        std::memcpy(expected.data() + 140, &family, 2);
        std::memcpy(expected.data() + 160, address.GetAddressBytes(), address.GetLength());
        const uint32_t protocol = 9;
        std::memcpy(expected.data() + 180, &protocol, 4);
        EXPECT_EQ(expected, body) << int(type);
    }
    EISISNSMMessageHandler none(nullptr, 3);
    EXPECT_EQ(EISISNSMMessageHandler::kNoThread, none.RegisterBFDSession(21, "eth2", v4));
}

TEST_F(NsmRouterState, SrPrefixListsGoInMessagesOf340Entries)
{
    EISISNSMMessageHandler nsm(thread, 3);
    std::list<EISISSRPrefixEntry> list;
    for (uint32_t i = 0; i < 341; ++i) {
        EISISSRPrefixEntry e;
        e.label = 16000 + i;
        const unsigned char bytes[4] = {10, 1, static_cast<unsigned char>(i >> 8), static_cast<unsigned char>(i)};
        e.prefix.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
        e.value = 7;
        list.push_back(e);
    }
    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.SendSRPrefixList(44, list, 39));
    EXPECT_TRUE(list.empty()) << "consumed";
    const Bytes first = Body(39, 0);
    const Bytes second = Body(39, 1);
    ASSERT_EQ(8u + 340 * 12, first.size());
    ASSERT_EQ(8u + 12, second.size());
    auto word = [](const Bytes& b, size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    EXPECT_EQ(340u, word(first, 0));
    EXPECT_EQ(44u, word(first, 4));
    EXPECT_EQ(0x0A010000u, word(first, 8)) << "the prefix, its first byte most significant";
    EXPECT_EQ(16000u, word(first, 12));
    EXPECT_EQ(7u, word(first, 16));
    EXPECT_EQ(1u, word(second, 0));
    EXPECT_EQ(0x0A010154u, word(second, 8));
    EXPECT_EQ(16340u, word(second, 12));
    // An empty list: one message of no entries.
    ASSERT_EQ(EISISNSMMessageHandler::kSent, nsm.SendSRPrefixList(44, list, 40));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 44, 0, 0, 0}), Body(40));
}

}  // namespace
