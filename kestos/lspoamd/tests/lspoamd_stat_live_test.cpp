// The daemon publishes the port's 11 counters into the statistics engine's
// node "OvRouter/LSPOAM/" from the chassis's attach on: the daemon runs in
// the test's process, in an IPC namespace of the test's own with the
// engine stand-in; the node is read by its name and each counter by its
// name, once a second on the daemon's clock.
#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "lspoamd_test_support.h"
#include "stat_engine_process.h"
#include "testsupport/eventually.h"

namespace {

using namespace lspoamd_test;

// The node's statistics in their order, as the chassis reads them.
const char* const kNodeStatNames[] = {"LSPOAM Number Of Routers Configured",
                              "LSPOAM Number Of Routers Running",
                              "LSPOAM BFD PDUs Tx",
                              "LSPOAM BFD PDUs Rx",
                              "LSPOAM BFD Session Count",
                              "LSPOAM BFD Up-Sessions",
                              "LSPOAM BFD Sessions Flap Count",
                              "LSPOAM LSP Ping Request Tx",
                              "LSPOAM LSP Ping Request Rx",
                              "LSPOAM LSP Ping Reply Tx",
                              "LSPOAM LSP Ping Reply Rx"};
constexpr int kNodeStatCount = int(sizeof kNodeStatNames / sizeof kNodeStatNames[0]);

size_t NodeStatColumn(const std::string& name)
{
    return size_t(std::find(std::begin(kNodeStatNames), std::end(kNodeStatNames), name) - std::begin(kNodeStatNames));
}

class LiveStatNode : public Daemon {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root for an IPC namespace";
        // The engine's control block sits on the card's one fixed key: this
        // process and its engine keep it to themselves.
        ASSERT_EQ(unshare(CLONE_NEWIPC), 0);
        Daemon::SetUp();
        ASSERT_EQ(engine.Start(root, false), "");
        stat_engine = true;
    }
    void TearDown() override
    {
        if (geteuid() != 0)
            return;
        Daemon::TearDown();
        engine.Stop();
    }
    // Seconds on the daemon's clock until the node holds `done`.
    bool SecondsUntil(const std::function<bool(const std::vector<uint64_t>&)>& done)
    {
        return testsupport::Eventually(
            [&] {
                g_now += 1000;
                Pump();
                const std::vector<uint64_t> v = engine.Values("OvRouter/LSPOAM/", kNodeStatCount);
                return v.size() == size_t(kNodeStatCount) && done(v);
            },
            std::chrono::seconds(10), std::chrono::milliseconds(5));
    }
    stat_engine::Process engine;
};

TEST_F(LiveStatNode, TheRoutersConfiguredCounterMovesInTheEnginesNodeOfThePortAndTheOthersStay0)
{
    ASSERT_EQ(kNodeStatCount, LSPOAM_STAT_COUNT);
    Start();
    Send({OV_APP_CONTROL, 0, 0, 8, 0, 0, OV_MSG_ATTACH, 0, 0, 0, 0, 0});
    Pump();
    ASSERT_EQ(engine.NodeKeys("OvRouter/LSPOAM/").size(), 1u) << engine.Output();
    EXPECT_EQ(engine.Values("OvRouter/LSPOAM/", kNodeStatCount), std::vector<uint64_t>(kNodeStatCount, 0));

    ASSERT_EQ(Ask(Msg(1, 1, U32s({3, 0}))), 0);
    ASSERT_EQ(Ask(Msg(1, 1, U32s({4, 0}))), 0);
    std::vector<uint64_t> seen;
    EXPECT_TRUE(SecondsUntil([&](const std::vector<uint64_t>& v) {
        seen = v;
        return v[NodeStatColumn("LSPOAM Number Of Routers Configured")] == 2;
    })) << ::testing::PrintToString(seen);
    for (int i = 0; i < kNodeStatCount; i++) {
        if (i != int(NodeStatColumn("LSPOAM Number Of Routers Configured"))) {
            EXPECT_EQ(seen[size_t(i)], 0u) << kNodeStatNames[i];
        }
    }

    // A router removed: the value follows the sum down.
    ASSERT_EQ(Ask(Msg(1, 2, U32s({4}))), OV_LSPOAM_RC_DONE);
    EXPECT_TRUE(SecondsUntil([&](const std::vector<uint64_t>& v) {
        seen = v;
        return v[NodeStatColumn("LSPOAM Number Of Routers Configured")] == 1;
    })) << ::testing::PrintToString(seen);
}

}  // namespace
