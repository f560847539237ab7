// The IS-IS handlers' NSM client against the NSM stand-in on the socket's
// path under a temporary root: one client thread for the ports of the
// process on the NSM client registry, its service request, and the
// statuses of the messages it routes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EventTestSupport.h"
#include "eFakeNSMServer.h"
#include "eISISNSMSendRecvThread.h"
#include "eNSMCodec.h"
#include "eSettings.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

using SimNSM::FakeNSMServer;

namespace isisnsmthread {

using Bytes = std::vector<uint8_t>;

Bytes Header(uint8_t port, uint8_t type, uint16_t length)
{
    return {port, type, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 0, 0, 0};
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The NSM stand-in on the socket's path under a temporary root.
class NSMLab : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<FakeNSMServer>(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override { server->Stop(); }

    std::vector<FakeNSMServer::Message> Wait(uint8_t type, size_t count)
    {
        EXPECT_TRUE(server->WaitForMessagesOfType(type, count)) << "type " << int(type);
        return server->MessagesOfType(type);
    }

    testsupport::TemporaryRoot root;
    std::unique_ptr<FakeNSMServer> server;
};

// An IS-IS handler as the IS-IS client sees it.
class ISISHandler : public EISISNSMHandler {
public:
    ISISHandler(int port, uint8_t mode) : m_port(port), m_mode(mode) {}
    int GetNsmPortNumber() const override { return m_port; }
    uint8_t GetEmulationMode() const override { return m_mode; }
    int HandleNSMMessage(unsigned type, const uint8_t*, int, int length) override
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(std::to_string(type) + "/" + std::to_string(length));
        return 42;
    }
    void SetNSMThread(EISISNSMSendRecvThread* t) override { thread = t; }
    std::vector<std::string> Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

    EISISNSMSendRecvThread* thread = nullptr;

private:
    int m_port;
    uint8_t m_mode;
    std::mutex lock;
    std::vector<std::string> seen;
};

// Hands HandleMessage a header of the test's own.
class Probe : public EISISNSMSendRecvThread {
public:
    int Handle(nsm_msg_hdr* header, int received)
    {
        m_header = header;
        m_received = received;
        const int result = HandleMessage(8);
        m_header = nullptr;
        m_received = 0;
        return result;
    }
};

Bytes ISISService(uint32_t clientId, uint32_t bits)
{
    Bytes b = {0, 1, 0, 0, 0, 0, 0, 9};
    for (uint32_t v : {clientId, bits}) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
    }
    return Concat(Header(0, 0, 24), b);
}

TEST_F(NSMLab, ISISClientSharesTheRegistry)
{
    server->SetNextClientId(5);
    ISISHandler a(3, 0), b(4, 3), c(3, 0);
    bool started = false;
    EISISNSMSendRecvThread* thread = EISISNSMSendRecvThread::GetInstance(&a, started);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(started);
    EXPECT_EQ(EISISNSMSendRecvThread::GetInstance(&b, started), thread);
    EXPECT_FALSE(started);
    EXPECT_EQ(b.thread, thread);
    EXPECT_EQ(Wait(kNsmServiceRequest, 1)[0].bytes, ISISService(0, 0x8808F));
    ASSERT_TRUE(testsupport::Eventually([&] { return thread->GetClientId() == 5; }));

    ASSERT_TRUE(server->SendMessage(4, 6, {1, 2, 3}));
    ASSERT_TRUE(testsupport::Eventually([&] { return b.Seen() == std::vector<std::string>{"6/3"}; }));
    EXPECT_TRUE(a.Seen().empty());

    // A second handler on port 3 takes the port; the first one's release
    // leaves it there.
    EXPECT_EQ(EISISNSMSendRecvThread::GetInstance(&c, started), thread);
    EISISNSMSendRecvThread::Release(&a);
    ASSERT_TRUE(server->SendMessage(3, 2, {9}));
    ASSERT_TRUE(testsupport::Eventually([&] { return c.Seen() == std::vector<std::string>{"2/1"}; }));
    EXPECT_EQ(EISISNSMSendRecvThread::GetRegistrationCount(), 2);
    EISISNSMSendRecvThread::Release(&b);
    EISISNSMSendRecvThread::Release(&c);
    EXPECT_EQ(EISISNSMSendRecvThread::GetRegistrationCount(), 0);
    EXPECT_EQ(EISISNSMSendRecvThread::GetInstance(nullptr, started), nullptr);

    // A new instance asks again, with client id 0 and the services of a
    // layer-2 mode.
    EISISNSMSendRecvThread::GetInstance(&b, started);
    EXPECT_TRUE(started);
    EXPECT_EQ(Wait(kNsmServiceRequest, 2)[1].bytes, ISISService(0, 0x88001));
    EISISNSMSendRecvThread::Release(&b);
}

TEST(ISISNSMClient, StatusesOfReceivedMessages)
{
    ISISHandler handler(6, 0);
    bool started = false;
    // Registered without a running server: the thread keeps trying.
    testsupport::TemporaryRoot root;
    EISISNSMSendRecvThread::GetInstance(&handler, started);
    Probe probe;
    EXPECT_EQ(probe.Handle(nullptr, 0), 1);
    nsm_msg_hdr header{6, 2, 12, 0};
    EXPECT_EQ(probe.Handle(&header, 11), 9);
    EXPECT_EQ(probe.Handle(&header, 12), 42);
    header.port = 7;
    EXPECT_EQ(probe.Handle(&header, 12), 10);
    header.type = 1;
    header.length = 8;
    EXPECT_EQ(probe.Handle(&header, 8), 0);
    EISISNSMSendRecvThread::Release(&handler);
}

}  // namespace isisnsmthread
