// What the neighbour does to every sender of the ingress sender table at
// once: teardown when it is lost, the timer and recovery steps of its
// graceful restart, resending everything, and our own restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eClock.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjLabel.h"
#include "eRSVPReferee.h"
#include "rsvpEngineHarness.h"

using namespace rsvpengine;

namespace {

// Calls on the ingress sender table that act on its senders together are tested here, with
// StartedIngress supplying a started LSP, its senders and a manual clock. Tests put senders into a
// known state, make one table call and then read timers, flags, counters and sent messages back.
// Suspending stops both timers of a sender, and resuming, starting recovery or resending arms them
// again, so most tests suspend first to show which call did the arming. The OAM values set by
// WithOam come back in the deletes recorded at teardown.
void WithOam(ERSVPConfigSenderRange& head)
{
    head.SetOamOptionA(true);
    head.SetOamText("oam-name");
    head.SetOamValue(77);
}

}  // namespace

TEST(LiveRSVPIngressNeighborHooks, TearDownAllTearsEveryUpSenderAndCountsItDown)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3, WithOam);
    std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
    ASSERT_EQ(keys.size(), 3u);
    ingress.BringUp(keys[0], 1001);
    ingress.BringUp(keys[1], 1002);  // keys[2] stays in Path sent
    ingress.world.services.trackedPairs[{Ip("10.9.9.9"), Ip("10.9.0.1")}] = 5;  // the tracker follows a pair
    // Cleared after the set-up, so the counters hold the teardown's changes alone: two senders
    // going down read as -2, not as 0.
    ingress.world.services.aggregateStats.clear();
    ingress.world.services.statList.clear();
    const size_t before = ingress.world.services.SentCount();

    ingress.table.TearDownAll();

    // Two PathTears (type 5), none for the sender still in Path sent.
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"5", "5"}));
    // Teardown keeps the senders and puts them back to Path sent. The count is 3 while the
    // aggregate rises by 2, because the third sender was in that state already.
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderPathSent), 3u);
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 3u);
    RecordingServices& s = ingress.world.services;
    EXPECT_EQ(s.Aggregate(17), 2);  // "RSVP-TE Aggregated Path Tears Tx"
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateIngressLspsUp), -2);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateUpState), -2);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregatePathSentState), 2);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateSessionFlaps), 2);
    EXPECT_EQ(s.statList[ERSVP::kStatListIngressLspsUp], -2);
    EXPECT_EQ(s.statList[ERSVP::kStatListSessionFlaps], 2);
    EXPECT_EQ(s.Stat(ingress.lsp->GetName(), ERSVP::kStatPathTearsTx), 2);
    ASSERT_EQ(s.oamDeletes.size(), 2u);
    EXPECT_EQ(s.oamDeletes[0].source, keys[0].GetSenderAddress());
    EXPECT_EQ(s.oamDeletes[0].endPoint, Ip("10.9.0.1"));
    EXPECT_EQ(s.oamDeletes[0].tunnelId, 7);
    EXPECT_EQ(s.oamDeletes[0].interfaceIndex, 4);
    EXPECT_EQ(s.oamDeletes[0].name, "oam-name");
    EXPECT_EQ(s.oamDeletes[0].value, 77u);
    ASSERT_EQ(s.trackerCalls.size(), 2u);
    // The tracker is told the label the sender had, 1002, although its label record is gone by the
    // end of the call.
    EXPECT_EQ(s.trackerCalls[1], "down " + keys[1].GetSenderAddress().ToString() + " 10.9.0.1 1002");
    EXPECT_EQ(ingress.labels.GetEntryCount(), 0);
    EXPECT_NE(ingress.world.tracer.lines.find("Reservation for "), std::string::npos);

    // A second loss finds nobody up.
    const size_t after = s.SentCount();
    ingress.table.TearDownAll();
    EXPECT_EQ(s.SentCount(), after);
}

TEST(RSVPIngressNeighborHooks, SuspendAndResumeRefresh)
{
    StartedIngress ingress(2);
    // Short times chosen so that refresh, at 100 ms, and expiry, at 200 ms, can be told apart
    // after the resume.
    ingress.Each([](ERSVP::SenderState& s) { s.refreshInterval = 100; s.stateLifetime = 200; });
    ingress.table.SuspendRefresh();
    ingress.clock->Advance(100000);
    ingress.Each([](ERSVP::SenderState& s) {
        EXPECT_FALSE(s.IsRefreshDue());
        EXPECT_FALSE(s.IsStateExpired());
    });
    ingress.table.ResumeRefresh();
    // Both timers start afresh at the resume; the 100000 ms spent suspended do not count. At 150
    // the refresh is due and the state lives, and at exactly 200 the state has expired.
    ingress.clock->Advance(150);
    ingress.Each([](ERSVP::SenderState& s) {
        EXPECT_TRUE(s.IsRefreshDue());
        EXPECT_FALSE(s.IsStateExpired());
    });
    ingress.clock->Advance(50);
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_TRUE(s.IsStateExpired()); });

    // Signalling disabled: nothing is armed again.
    ingress.table.SuspendRefresh();
    ingress.world.services.signallingDisabled = true;
    ingress.table.ResumeRefresh();
    ingress.clock->Advance(100000);
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_FALSE(s.IsRefreshDue() || s.IsStateExpired()); });
}

TEST(RSVPIngressNeighborHooks, RecoveryTimesAndRecoveryLabel)
{
    struct Case {
        uint32_t recoveryMs;
        bool mayArm;
    };
    // With three senders, recovery times of 0 and 3 ms must leave no refresh due. For 4000 a
    // refresh may be due halfway, but the number is not checked.
    for (const Case c : {Case{0, false}, Case{3, false}, Case{4000, true}}) {
        SCOPED_TRACE(c.recoveryMs);
        StartedIngress ingress(3);
        ingress.table.SuspendRefresh();
        ingress.table.SetRecoveryTime(5000);
        ingress.table.StartRecovery(c.recoveryMs);
        unsigned armed = 0;
        ingress.Each([&](ERSVP::SenderState& s) {
            EXPECT_EQ(s.stateLifetime, 5000u);
            EXPECT_TRUE(s.recoveryLabel);
            EXPECT_TRUE(s.rebuild);
            // 15000 is half the refresh period of 30000, the lower end of RSVP's randomised
            // refresh interval.
            EXPECT_GE(s.refreshInterval, 15000u);  // the interval is restored
        });
        ingress.clock->Advance(c.recoveryMs / 2);
        ingress.Each([&](ERSVP::SenderState& s) {
            armed += s.IsRefreshDue() ? 1 : 0;
            EXPECT_FALSE(s.IsStateExpired());
        });
        if (!c.mayArm) {
            EXPECT_EQ(armed, 0u);
        }
        // The 5000 ms lifetime runs from the start of recovery. In the 4000 case 2000 ms have
        // passed, so this reaches 7000; in the 0 case it reaches exactly 5000, which already
        // counts as expired.
        ingress.clock->Advance(5000);
        ingress.Each([](ERSVP::SenderState& s) { EXPECT_TRUE(s.IsStateExpired()); });

        // Ending recovery also arms the state timer again, so senders that had just expired are
        // alive with the normal lifetime.
        ingress.table.EndRecovery();
        ingress.Each([](ERSVP::SenderState& s) {
            EXPECT_EQ(s.stateLifetime, 90000u);  // refresh period 30000 x multiplier 3
            EXPECT_FALSE(s.recoveryLabel);
            EXPECT_TRUE(s.rebuild);
            EXPECT_FALSE(s.IsStateExpired());
        });
    }

    // An LSP that was never started keeps its senders as they are.
    StartedIngress stopped(1);
    // The LSP is stopped before recovery starts, so StartRecovery must pass over its sender and
    // leave the recovery label flag unset.
    stopped.lsp->Stop(false, nullptr, 0);
    stopped.table.StartRecovery(4000);
    stopped.Each([](ERSVP::SenderState& s) { EXPECT_FALSE(s.recoveryLabel); });
}

TEST(LiveRSVPIngressNeighborHooks, ResendAllSendsEveryPathAndArmsBothTimers)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3);
    ingress.table.SuspendRefresh();
    // Resending arms the state timer from this field, so it is given a known value, well under the
    // 200000 ms waited below.
    ingress.Each([](ERSVP::SenderState& s) { s.stateLifetime = 90000; });
    const size_t before = ingress.world.services.SentCount();
    ingress.table.ResendAll();
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"1", "1", "1"}));
    ingress.clock->Advance(200000);
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_TRUE(s.IsStateExpired() && s.IsRefreshDue()); });
}

TEST(RSVPIngressNeighborHooks, OwnRestartMarksTheLspsThatHaveSenders)
{
    StartedIngress ingress(1);
    // The mark is set through the table, which reaches the LSP by way of its sender; clearing goes
    // the same way.
    ingress.table.SetOwnRestart();
    EXPECT_TRUE(ingress.lsp->IsRestarting());
    ingress.table.ClearOwnRestart();
    EXPECT_FALSE(ingress.lsp->IsRestarting());
}
