// The daemon core's NSM client against the NSM server stand-in: the
// session opens with the service request, and an interface the daemon
// registers and NSM then reports releases the frames held for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "daemon_client_side.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "testsupport/temporaryRoot.h"

namespace {

// Builds the link body by hand: two 32-bit words, the zero-padded name field and two zero words.
// The name must fit in kNsmInterfaceNameSize, as the copy does not check it.
std::vector<uint8_t> LinkBody(uint32_t ifindex, uint32_t id, const std::string& name)
{
    std::vector<uint8_t> b;
    auto put32 = [&b](uint32_t v) {
        // Shifts of 24, 16, 8 and 0 put the high byte first: 12 becomes 00 00 00 0C.
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    };
    put32(ifindex);
    put32(id);
    std::vector<uint8_t> field(kNsmInterfaceNameSize, 0);
    std::copy(name.begin(), name.end(), field.begin());
    b.insert(b.end(), field.begin(), field.end());
    put32(0);
    put32(0);
    return b;
}

class DaemonNsmClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<SimNSM::FakeNSMServer>(root + "/tmp/.nsmserv");
        ASSERT_TRUE(server->Start());
        // Differs from the server's initial id of 1, so a client that holds 77 must have taken it
        // from the service reply.
        server->SetNextClientId(77);
    }
    void TearDown() override
    {
        daemonside::Stop();
        server->Stop();
    }
    // Declaration order matters: root is initialised from temporary, and the server is destroyed
    // before the directory its socket lives in.
    testsupport::TemporaryRoot temporary{{"/tmp"}, "daemonnsm"};
    std::string root{temporary.Path()};
    std::unique_ptr<SimNSM::FakeNSMServer> server;
};

TEST_F(DaemonNsmClient, RegistersThenReplaysHeldFramesWhenTheInterfaceIsReported)
{
    ASSERT_TRUE(daemonside::Start(24));
    ASSERT_TRUE(daemonside::RunUntil([] { return daemonside::ClientId() == 77; }, 5000));
    auto requests = server->MessagesOfType(kNsmServiceRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header.message_id, 1u);
    EXPECT_EQ(requests[0].header.port, 1);

    // NSM answers the interface registration by reporting the interface.
    server->ScriptReply(kNsmInterfaceRegister, kNsmLinkAdd, LinkBody(12, 7, "eth1"));
    // The reply is queued first, because a registration that finds nothing queued is only recorded
    // and the frame would stay held.
    ASSERT_EQ(daemonside::HoldForInterface(100, 7, "eth1", 5), 0);
    ASSERT_TRUE(daemonside::RunUntil([] { return !daemonside::Handled().empty(); }, 5000));
    EXPECT_EQ(daemonside::Handled(), "5 ");
    EXPECT_TRUE(daemonside::InterfaceKnown(7, "eth1"));
    auto registrations = server->MessagesOfType(kNsmInterfaceRegister);
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].bytes.size(), 8u + 136u);
}

TEST_F(DaemonNsmClient, NoticesWhenTheServerDropsIt)
{
    ASSERT_TRUE(daemonside::Start(23));
    // Waits for the id as well, so that the session is fully open and the later loss of
    // Connected() can only come from the drop.
    ASSERT_TRUE(daemonside::RunUntil([] { return daemonside::Connected() && daemonside::ClientId() == 77; }, 5000));
    server->DropConnections();
    ASSERT_TRUE(daemonside::RunUntil([] { return !daemonside::Connected(); }, 5000));
}

}  // namespace
