// The daemon link's states as one table, walked against the link states of
// the daemon link thread (connect window, connected, failed; a failed link
// waits for Start), and the link's moves as its trace tells them.
#include <gtest/gtest.h>

#include <map>

#include "testsupport/eventually.h"
#include "../../handler/tests/eTestHandler.h"
#include "eFakeDaemon.h"
#include "eOvOSLinkState.h"
#include "eOvOSSendRecvThread.h"
#include "testsupport/sourceScan.h"

using EmProto_eHal::OvOSLinkState;
using EmProto_Sim::EFakeDaemon;
using testsupport::Eventually;

namespace {

using L = OvOSLinkState;

struct Expected {
    L::State from;
    L::Event event;
    L::Action action;
    L::State to;
};

// The link thread's rules, one line each:
const Expected kRules[] = {
    // Start arms the 20-second connect window and the attempts begin ...
    {L::kIdle, L::kStart, L::kArmWindow, L::kWindow},
    {L::kWindow, L::kStart, L::kArmWindow, L::kWindow},
    {L::kFailed, L::kStart, L::kArmWindow, L::kWindow},
    // ... a link that is up stays up (another port of the same daemon) ...
    {L::kConnected, L::kStart, L::kArmWindow, L::kConnected},
    // ... and a broken socket is closed by the link thread before a new
    // attempt.
    {L::kBroken, L::kStart, L::kArmWindow, L::kRestarting},
    {L::kRestarting, L::kStart, L::kArmWindow, L::kRestarting},
    // An attempt of at most 2 seconds, then a pause of a second, until the
    // window runs out: then the link has failed.
    {L::kWindow, L::kConnectOk, L::kEstablish, L::kConnected},
    {L::kWindow, L::kConnectFailed, L::kRetry, L::kWindow},
    {L::kWindow, L::kWindowExpired, L::kFail, L::kFailed},
    // A receive failure or a closed peer fails the link; so does a failed
    // send, once the link thread has closed the socket.
    {L::kConnected, L::kReceiveFailed, L::kFail, L::kFailed},
    {L::kBroken, L::kReceiveFailed, L::kFail, L::kFailed},
    {L::kRestarting, L::kReceiveFailed, L::kFail, L::kFailed},
    {L::kConnected, L::kSendFailed, L::kBreak, L::kBroken},
    {L::kBroken, L::kBrokenReaped, L::kReap, L::kFailed},
    {L::kRestarting, L::kBrokenReaped, L::kReap, L::kWindow},
    // Stop closes the link in every state; a failed link shows failed
    // until the next Start.
    {L::kIdle, L::kStop, L::kClose, L::kIdle},
    {L::kWindow, L::kStop, L::kClose, L::kIdle},
    {L::kConnected, L::kStop, L::kClose, L::kIdle},
    {L::kBroken, L::kStop, L::kClose, L::kFailed},
    {L::kRestarting, L::kStop, L::kClose, L::kIdle},
    {L::kFailed, L::kStop, L::kClose, L::kFailed},
};

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace link_state_test {

struct LinkStateFixture : ::testing::Test {
    ERecordingTracer tracer;
    EmProto_ETrace* trace = nullptr;
    EFakeDaemon daemon;
    EmProto_eHal::OvOSSendRecvThread link;
    int port = 0;

    void SetUp() override
    {
        trace = CreateTrace("LinkStateTest", &tracer);
        trace->SetLevel(8, false);
        link.SetTrace(trace, "TestLink");
        port = daemon.Listen(0);
        ASSERT_GT(port, 0);
    }
};

TEST(DaemonLinkTable, FollowsTheLinkRules)
{
    for (int s = 0; s < L::kStateCount; ++s) {
        for (int e = 0; e < L::kEventCount; ++e) {
            const auto state = static_cast<L::State>(s);
            const auto event = static_cast<L::Event>(e);
            const EStateTable::Row* move = L::Table().Find(state, event, 0);
            const Expected* rule = nullptr;
            for (const Expected& r : kRules) {
                if (r.from == state && r.event == event) rule = &r;
            }
            const std::string where = std::string(L::StateName(state)) + " x " + L::EventName(event);
            if (rule == nullptr) {
                EXPECT_EQ(move, nullptr) << where;
            } else {
                ASSERT_NE(move, nullptr) << where;
                EXPECT_EQ(move->action, rule->action) << where;
                EXPECT_EQ(move->next == EStateTable::kUnchanged ? state : move->next, rule->to) << where;
            }
        }
    }
    EXPECT_EQ(L::Table().Find(L::kStateCount, L::kStart, 0), nullptr);
}

TEST_F(LinkStateFixture, MovesAreTracedInOnePlace)
{
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    // The daemon holds the connection once the attach frame is in.
    ASSERT_TRUE(daemon.WaitForFrames(1));
    ASSERT_TRUE(Eventually([&] { return link.IsConnected(); }));
    EXPECT_EQ(link.GetLinkState(), L::kConnected);
    EXPECT_TRUE(tracer.Has("TestLink daemon link: Idle -> Window on Start"));
    // Traced just after the move is committed.
    EXPECT_TRUE(Eventually([&] { return tracer.Has("TestLink daemon link: Window -> Connected on ConnectOk"); }));
    daemon.DropConnection();
    ASSERT_TRUE(Eventually([&] { return link.GetLinkState() == L::kFailed; })) << L::StateName(link.GetLinkState());
    EXPECT_TRUE(Eventually([&] { return tracer.Has("TestLink daemon link: Connected -> Failed on ReceiveFailed"); }));
    link.Stop(0);
    EXPECT_EQ(link.GetLinkState(), L::kFailed);
    ASSERT_TRUE(link.Start("127.0.0.1", port, false));
    EXPECT_TRUE(tracer.Has("TestLink daemon link: Failed -> Window on Start"));
    ASSERT_TRUE(daemon.WaitForFrames(2));
    ASSERT_TRUE(Eventually([&] { return link.IsConnected(); }));
    link.Stop(0);
    EXPECT_EQ(link.GetLinkState(), L::kIdle);
    EXPECT_TRUE(tracer.Has("TestLink daemon link: Connected -> Idle on Stop"));
}

// The link state is the table library's, which nothing but the table's
// Apply writes; the link applies its table in one place.
TEST(DaemonLinkTable, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<L::StateCell>);
    const std::string header = testsupport::SourceText("protoemu/ehal/daemonlink/include/eOvOSSendRecvThread.h");
    EXPECT_NE(header.find("    OvOSLinkState::StateCell m_linkState;"), std::string::npos);
    const std::string text = testsupport::SourceText("protoemu/ehal/daemonlink/eOvOSSendRecvThread.cpp");
    ASSERT_FALSE(text.empty());
    std::map<std::string, int> applies;
    for (const std::string& f : testsupport::FunctionsUsing(text, ".Apply(")) ++applies[f];
    EXPECT_EQ(applies, (std::map<std::string, int>{{"OvOSSendRecvThread::StepLocked", 1}}));
}

}  // namespace link_state_test
