// What the IS-IS NSM message handler sends for the interface engines,
// received by the NSM stand-in: the router state messages (54, 55) and the
// end of segment-routing updates (88), header and body byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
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
    int HandleNsmMessage(unsigned, const uint8_t*, int, int) override { return 0; }
    void SetNsmThread(EISISNSMSendRecvThread*) override {}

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

}  // namespace
