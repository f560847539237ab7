#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "testsupport/eventually.h"
#include "eTestHandler.h"
#include "eFakeDaemon.h"
#include "eOvOSSharedLink.h"
#include "eSimHost.h"

using EmProto_Sim::EFakeDaemon;

namespace {

constexpr const char* kThreadName = "TESTMultiNicSendRcvThread";

using testsupport::Eventually;

// A port with its host record and the handler's channel at level 8.
struct LinkPort {
    EmProto_SimHost::PortRecord host;
    EPort port;
    ETestHandler handler;

    explicit LinkPort(uint32_t number)
    {
        port.SetPortNumber(number);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        CreateTrace("TESTPROTO", port.GetTracer())->SetLevel(8, false);
        handler.SetPort(&port);
    }
};

struct SharedLinkFixture : ::testing::Test {
    EFakeDaemon daemon;
    int tcp = 0;
    LinkPort p1{1}, p2{2};
    std::vector<EProtocolHandler*> lastLeaves;
    EOvOSSharedLink link{kThreadName, [this](EProtocolHandler* handler) { lastLeaves.push_back(handler); }};

    void SetUp() override
    {
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
    }
    void TearDown() override
    {
        link.Leave(&p1.handler);
        link.Leave(&p2.handler);
    }
};

TEST_F(SharedLinkFixture, PortsShareOneLinkCountedOnceAndTheLastLeaveEndsIt)
{
    std::vector<EOvOSMultiNicSendRecvThread*> seen;
    EOvOSMultiNicSendRecvThread* first =
        link.Join(&p1.handler, "127.0.0.1", tcp, [&](EOvOSMultiNicSendRecvThread* l) { seen.push_back(l); });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(seen, std::vector<EOvOSMultiNicSendRecvThread*>{first});
    EXPECT_EQ(link.Join(&p2.handler, "127.0.0.1", tcp), first);
    // A second join of a registered handler (a start after its started flag
    // was cleared) hands back the link without counting the port again.
    EXPECT_EQ(link.Join(&p1.handler, "127.0.0.1", tcp, [&](EOvOSMultiNicSendRecvThread* l) { seen.push_back(l); }),
              first);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(first->GetAttachCount(), 2);
    EXPECT_TRUE(daemon.WaitForConnections(1));
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_EQ(link.Current(), first);

    EXPECT_FALSE(link.Leave(&p1.handler));
    EXPECT_FALSE(link.IsRegistered(&p1.handler));
    EXPECT_FALSE(link.Leave(&p1.handler));  // not registered any more: nothing happens
    EXPECT_EQ(link.Current(), first);
    EXPECT_EQ(first->GetAttachCount(), 1);
    EXPECT_TRUE(lastLeaves.empty());

    EXPECT_TRUE(link.Leave(&p2.handler));
    EXPECT_EQ(link.Current(), nullptr);
    EXPECT_EQ(link.TraceOwner(), nullptr);
    EXPECT_EQ(lastLeaves, std::vector<EProtocolHandler*>{&p2.handler});
    EXPECT_FALSE(link.Leave(&p2.handler));
    EXPECT_EQ(lastLeaves.size(), 1u);
}

TEST_F(SharedLinkFixture, TheLinkMovesToAnotherPortsChannelWhenItsTraceOwnerLeaves)
{
    ASSERT_NE(link.Join(&p1.handler, "127.0.0.1", tcp), nullptr);
    ASSERT_NE(link.Join(&p2.handler, "127.0.0.1", tcp), nullptr);
    EXPECT_EQ(link.TraceOwner(), &p1.handler);
    ASSERT_TRUE(daemon.WaitForConnections(1));

    // Port 1's channel goes with its port: the link writes on port 2's.
    EXPECT_FALSE(link.Leave(&p1.handler));
    EXPECT_EQ(link.TraceOwner(), &p2.handler);
    p1.host.Clear();
    p2.host.Clear();
    ASSERT_TRUE(daemon.SendRaw(EFakeDaemon::ControlFrame(3, 0, 2)));
    EXPECT_TRUE(Eventually([&] { return p2.host.Traced(std::string(kThreadName) + " kOV_MSG_GLOBAL_CLEAR"); }));
    EXPECT_FALSE(p1.host.Traced(kThreadName));

    // A leave of a port that does not own the channel keeps it.
    LinkPort p3(3);
    ASSERT_NE(link.Join(&p3.handler, "127.0.0.1", tcp), nullptr);
    EXPECT_FALSE(link.Leave(&p3.handler));
    EXPECT_EQ(link.TraceOwner(), &p2.handler);
}

// A port whose stop waits for the daemon's echo of its detach holds up no
// port that runs on: their look-ups of the link answer at once, while the
// stop still waits.
TEST_F(SharedLinkFixture, AStopWaitingForTheDaemonsEchoHoldsUpNoRunningPort)
{
    EOvOSMultiNicSendRecvThread* shared = link.Join(&p1.handler, "127.0.0.1", tcp);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(link.Join(&p2.handler, "127.0.0.1", tcp), nullptr);
    ASSERT_TRUE(daemon.WaitForConnections(1));
    daemon.SetEchoDetach(false);
    const std::size_t before = daemon.Frames().size();

    std::atomic<bool> left{false};
    std::thread stopping([&] {
        link.Leave(&p1.handler);
        left = true;
    });
    // The detach has reached the daemon: port 1's leave now waits for the echo.
    std::vector<uint8_t> echo;
    ASSERT_TRUE(Eventually([&] {
        const auto frames = daemon.Frames();
        for (std::size_t i = before; i < frames.size(); ++i) {
            if (frames[i].Code() != kOV_MSG_GLOBAL_CLEAR_FINAL) continue;
            echo = EFakeDaemon::Frame(frames[i].app, frames[i].port, frames[i].body);
            return true;
        }
        return false;
    }));

    std::atomic<bool> answered{false};
    std::atomic<bool> answeredWhileWaiting{false};
    std::thread running([&] {
        EXPECT_EQ(link.Current(), shared);
        EXPECT_TRUE(link.IsRegistered(&p2.handler));
        answeredWhileWaiting = !left;
        answered = true;
    });
    EXPECT_TRUE(Eventually([&] { return answered.load(); }));
    running.join();
    EXPECT_TRUE(answeredWhileWaiting) << "a running port's look-up waited for another port's stop";

    // The echo ends the leave; port 2 owns the channel from then on (and
    // its own stop at the end is echoed at once).
    daemon.SetEchoDetach(true);
    ASSERT_TRUE(daemon.SendRaw(echo));
    stopping.join();
    EXPECT_EQ(link.TraceOwner(), &p2.handler);
    EXPECT_EQ(link.Current(), shared);
}

}  // namespace

// A link made with its daemon's address joins there; SetAddress moves it
// for the links made afterwards.
TEST(SharedLinkAddress, JoinUsesTheLinksOwnAddress)
{
    EFakeDaemon daemon;
    const int tcp = daemon.Listen(0);
    ASSERT_GT(tcp, 0);
    LinkPort port{3};
    EOvOSSharedLink link{kThreadName, "127.0.0.1", 1, [](EProtocolHandler*) {}};
    link.SetAddress("127.0.0.1", tcp);
    EOvOSMultiNicSendRecvThread* joined = link.Join(&port.handler);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetTcpPort(), tcp);
    EXPECT_TRUE(daemon.WaitForConnections(1));
    EXPECT_TRUE(link.Leave(&port.handler));
    EXPECT_EQ(link.Join(nullptr), nullptr);
}
