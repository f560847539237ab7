// Resv reception at the ingress: set-up times in the label records, the
// neighbour's restart phase, the two flags the reception reports, and the
// refresh-reduction stop while signalling is disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eClock.h"
#include "eFeatureVariable.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPNeighborTables.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjLabel.h"
#include "rsvpEngineHarness.h"

using namespace rsvpengine;

namespace {

// Resv handling is tested by calling the sender table directly with a sender's key and a label,
// with no packet involved. ReceiveResv brings a sender up, refreshes it or changes its label, and
// SenderCopy then gives the record ID under which the label table holds the result. Time moves
// only by the harness clock, which starts at 1000, so set-up times and expiries are exact. The
// later tests follow the restart mode, which holds back expiry and refresh, and the pass that
// serves LSPs from an index of due timers.
struct ResvOutcome {
    bool labelChanged = false;
    bool makeBeforeBreak = false;
};

// The flags start false for each call, so a true one was set by this reception and not left from
// an earlier one.
ResvOutcome ReceiveResv(StartedIngress& ingress, const ERSVP::ObjSenderTemplate& key, uint32_t label)
{
    ERSVP::ObjLabel object;
    object.SetLabel(label);
    ResvOutcome out;
    ingress.table.ProcessReservation(*ingress.lsp, key, nullptr, &object, nullptr, 30000, out.labelChanged,
                                     out.makeBeforeBreak, true);
    return out;
}

// A snapshot: fetch it again after each event. A sender that is not found fails the test but does
// not stop it, and a default state is returned.
ERSVP::SenderState SenderCopy(StartedIngress& ingress, const ERSVP::ObjSenderTemplate& key)
{
    ERSVP::SenderState state;
    EXPECT_TRUE(ingress.table.CopySenderState(ingress.lsp.get(), key, state));
    return state;
}

// The head range's senders started again, now with the timing feature on.
void RestartWithTiming(StartedIngress& ingress)
{
    // The harness has already started the senders without the feature, and their times are
    // measured from the start. The switch therefore goes on first, and the senders are then
    // removed and started anew.
    ingress.world.services.lspTimingFeature = true;
    ingress.table.RemoveSendersOfHeadRange(*ingress.lsp, 1, false, false, 0);
    ingress.table.StartSendersOfHeadRange(*ingress.lsp, 1);
}

}  // namespace

TEST(RSVPIngressSetupTime, TheFirstResvWritesTheTimeFromTheStartAndItsTickIntoTheRecord)
{
    StartedIngress ingress(2);
    RestartWithTiming(ingress);
    const std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
    ingress.clock->Advance(250);
    ReceiveResv(ingress, keys[0], 1000);
    ERSVP::ConfigLabelTable::Entry entry;
    ASSERT_TRUE(ingress.labels.FindEntry(SenderCopy(ingress, keys[0]).labelRecordId, entry));
    // Started at 1000 and answered at 1250: the set-up time is the difference, the stamp is the
    // tick itself.
    EXPECT_EQ(entry.setupTime, 250u);
    EXPECT_EQ(entry.upTimeStamp, 1250u);

    // A refresh leaves the times as they were.
    ingress.clock->Advance(30000);
    ReceiveResv(ingress, keys[0], 1000);
    ingress.labels.FindEntry(SenderCopy(ingress, keys[0]).labelRecordId, entry);
    EXPECT_EQ(entry.setupTime, 250u);
    EXPECT_EQ(entry.upTimeStamp, 1250u);
}

TEST(RSVPIngressSetupTime, WithoutTheFeatureTheRecordKeepsNoTimes)
{
    StartedIngress ingress(1);
    const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
    ingress.clock->Advance(250);
    ReceiveResv(ingress, key, 1000);
    ERSVP::ConfigLabelTable::Entry entry;
    ASSERT_TRUE(ingress.labels.FindEntry(SenderCopy(ingress, key).labelRecordId, entry));
    EXPECT_EQ(entry.setupTime, 0u);
    EXPECT_EQ(entry.upTimeStamp, 0u);
    // With the feature off the sender does not even hold an empty timing object.
    EXPECT_TRUE(SenderCopy(ingress, key).features.empty());
}

TEST(RSVPIngressSetupTime, APointToMultipointSubLspCarriesTheTimesToo)
{
    StartedIngress ingress(P2MPTail(2), 1);
    RestartWithTiming(ingress);
    const std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
    ASSERT_EQ(keys.size(), 2u);
    ingress.clock->Advance(40);
    ReceiveResv(ingress, keys[1], 1001);
    ERSVP::ConfigLabelTable::SubLsps subLsps;
    // For point-to-multipoint the times sit in the sub-LSP's part of the record. There is one
    // sub-LSP in it although two senders exist, because only the second has received a Resv.
    ASSERT_TRUE(ingress.labels.GetSubLsps(SenderCopy(ingress, keys[1]).labelRecordId, subLsps));
    ASSERT_EQ(subLsps.size(), 1u);
    EXPECT_EQ(subLsps.begin()->second.setupTime, 40u);
    EXPECT_EQ(subLsps.begin()->second.upTimeStamp, 1040u);
}

TEST(RSVPIngressSetupTime, AReplacementMeasuresFromItsOwnFirstPath)
{
    StartedIngress ingress(1);
    RestartWithTiming(ingress);
    ReceiveResv(ingress, ingress.Keys().at(0), 1000);
    // The gap separates the two starts. The replacement starts at 6000 and is answered at 6030, so
    // its set-up time is 30; measured from the original's start it would be 5030.
    ingress.clock->Advance(5000);
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, false, 0, false);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
    ASSERT_EQ(replacements.size(), 1u);
    ingress.clock->Advance(30);
    const ResvOutcome out = ReceiveResv(ingress, replacements[0], 2000);
    EXPECT_TRUE(out.makeBeforeBreak);
    ERSVP::ConfigLabelTable::Entry entry;
    ASSERT_TRUE(ingress.labels.FindEntry(SenderCopy(ingress, replacements[0]).labelRecordId, entry));
    EXPECT_EQ(entry.setupTime, 30u);
    EXPECT_EQ(entry.upTimeStamp, 6030u);
}

TEST(RSVPSenderFeatures, CopiesKeepTheStampsAndAReplacementStartsAtZero)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    ERSVP::SenderState sender;
    // Looking a feature up does not create it, while GetTimes adds the timing feature on first
    // use; the copy below therefore holds exactly one.
    EXPECT_EQ(sender.GetFeature(2), nullptr);
    sender.GetTimes().Start();
    clock->Advance(20);
    sender.GetTimes().Touch();
    const ERSVP::SenderState copy(sender);
    EXPECT_EQ(copy.features.size(), 1u);
    ERSVP::SenderState assigned;
    assigned = sender;
    // Copy construction and assignment must both carry the stamps: start 1000, last touch 1020,
    // duration 20. The cast is there because one list of non-const pointers serves both objects.
    for (ERSVP::SenderState* s : {const_cast<ERSVP::SenderState*>(&copy), &assigned}) {
        EXPECT_EQ(s->GetTimes().GetStartTime(), 1000);
        EXPECT_EQ(s->GetTimes().GetDuration(), 20);
    }
    ERSVP::SenderState replacement;
    // The timing feature is carried over but its stamps are zeroed, otherwise a replacement would
    // measure its set-up from the old sender's start.
    ERSVP::SenderState::CopyForMakeBeforeBreak(replacement, sender);
    ASSERT_EQ(replacement.features.size(), 1u);
    EXPECT_EQ(replacement.GetTimes().GetStartTime(), 0);
    EXPECT_EQ(replacement.GetTimes().GetLastTime(), 0);
    sender.ClearFeatures();
    EXPECT_TRUE(sender.features.empty());
}

TEST(RSVPIngressRestartPhase, AResvWhileTheNeighbourRecoversDropsTheRecoveryLabel)
{
    struct Case {
        uint8_t mode;
        bool recoveryLabel;
        bool rebuild;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}}) {
        StartedIngress ingress(1);
        const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
        ReceiveResv(ingress, key, 1000);
        // Both flags are set to the opposite of what mode 2 must produce, so that a change, or the
        // lack of one in modes 0 and 1, can be seen.
        ingress.Each([](ERSVP::SenderState& s) {
            s.recoveryLabel = true;
            s.rebuild = false;
        });
        ERSVP::NeighborTableLink link;
        // The table is attached first, so that the link has somewhere to pass the peer's state on
        // to; the check below shows that the mode arrived.
        link.AttachIngress(&ingress.table);
        link.SetPeerRestartState(c.mode);
        EXPECT_EQ(ingress.table.GetRestartMode(), c.mode);
        ReceiveResv(ingress, key, 1000);
        const ERSVP::SenderState state = SenderCopy(ingress, key);
        EXPECT_EQ(state.recoveryLabel, c.recoveryLabel) << int{c.mode};
        EXPECT_EQ(state.rebuild, c.rebuild) << int{c.mode};
    }
}

TEST(RSVPIngressRestartPhase, NothingExpiresOrIsRefreshedWhileTheNeighbourRestarts)
{
    StartedIngress ingress(1);
    const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
    ReceiveResv(ingress, key, 1000);
    ingress.table.SetRestartMode(1);
    ingress.clock->Advance(200000);
    ingress.table.ExpireReservations(*ingress.lsp);
    // RefreshDuePaths is called with the table's lock held by the caller, while ExpireReservations
    // above is called without it.
    ingress.table.Lock();
    EXPECT_EQ(ingress.table.RefreshDuePaths(), 0u);
    ingress.table.Unlock();
    EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderUp);

    // The clock does not move between the two modes. The timers had run out long before, and only
    // the restart mode kept the sender up.
    ingress.table.SetRestartMode(0);
    ingress.table.ExpireReservations(*ingress.lsp);
    EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderPathSent);
}

TEST(RSVPIngressReservationFlags, ATrackedOldLabelIsReportedAsChanged)
{
    StartedIngress ingress(1);
    const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
    ingress.world.services.trackedPairs[{Ip("10.9.9.9"), Ip("10.9.9.8")}] = 1;  // the tracker follows a pair
    EXPECT_FALSE(ReceiveResv(ingress, key, 1000).labelChanged);  // coming up: no old label
    EXPECT_FALSE(ReceiveResv(ingress, key, 1000).labelChanged);  // same label
    // A change needs an old label that differs: the first Resv had none and the second brought the
    // same one, so 1001 is the first to be reported.
    const ResvOutcome changed = ReceiveResv(ingress, key, 1001);
    EXPECT_TRUE(changed.labelChanged);
    EXPECT_FALSE(changed.makeBeforeBreak);
}

TEST(RSVPIngressReservationFlags, ThePointToMultipointSwitchUpdatesTheTrafficButIsNoPointToPointCompletion)
{
    StartedIngress ingress(P2MPTail(2), 1);
    // The original sub-LSPs must be up before the replacement starts, so that there is traffic to
    // switch and there are old labels to withdraw.
    for (const auto& key : ingress.Keys()) ReceiveResv(ingress, key, 1000);
    ingress.world.services.labelChangeKinds = {11};
    ingress.world.services.labelChanges.clear();
    ingress.world.services.trackedPairs[{Ip("10.9.9.9"), Ip("10.9.9.8")}] = 1;  // the tracker follows a pair
    ingress.world.services.trackerCalls.clear();
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, false, 0, false);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
    ASSERT_EQ(replacements.size(), 2u);
    ingress.world.tracer.Take();
    // One of two replacement sub-LSPs has its label, so the tunnel does not switch yet: no label
    // change and no tracker call until the second Resv.
    EXPECT_FALSE(ReceiveResv(ingress, replacements[0], 3000).makeBeforeBreak);
    EXPECT_TRUE(ingress.world.services.labelChanges.empty());  // the tunnel still waits
    EXPECT_TRUE(ingress.world.services.trackerCalls.empty());
    EXPECT_FALSE(ReceiveResv(ingress, replacements[1], 3001).makeBeforeBreak);
    ASSERT_EQ(ingress.world.services.labelChanges.size(), 1u);
    EXPECT_EQ(ingress.world.services.labelChanges[0].kind, 11);
    // The old sub-LSPs' labels leave the tracker as they are torn, then the
    // new one comes.
    const std::vector<std::string>& calls = ingress.world.services.trackerCalls;
    ASSERT_FALSE(calls.empty());
    // Each call but the last must begin with "down ", which rfind at position 0 tests as a prefix.
    // Writing i + 1 < size instead of i < size - 1 avoids unsigned wrap-around if the list were
    // empty.
    for (size_t i = 0; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].rfind("down ", 0), 0u) << calls[i];
    EXPECT_EQ(calls.back().rfind("up ", 0), 0u) << calls.back();
    EXPECT_NE(calls.back().find(" 3001"), std::string::npos) << calls.back();
    EXPECT_NE(ingress.world.tracer.Take().find("This was due to Make-before-break completion."), std::string::npos);
}

TEST(RSVPIngressReservationHead, APointToPointRecordTakesTheHeadRangesName)
{
    // The callback sets the head range's text, which the label record must then show once the
    // sender is up.
    StartedIngress ingress(1, [](ERSVPConfigSenderRange& head) {
        head.SetOamOptionA(true);
        head.SetOamText("head-A");
    });
    const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
    ReceiveResv(ingress, key, 1000);
    ERSVP::ConfigLabelTable::Entry entry;
    ASSERT_TRUE(ingress.labels.FindEntry(SenderCopy(ingress, key).labelRecordId, entry));
    EXPECT_EQ(entry.headRangeText, "head-A");
}

TEST(RSVPIngressRefreshReduction, StoppingItWhileSignallingIsDisabledLeavesTheSendersAlone)
{
    for (const bool disabled : {true, false}) {
        StartedIngress ingress(2);
        // Interval and timer are cleared by hand, so that anything non-zero afterwards was put
        // there by StopRefreshReduction. With signalling enabled it sets both again; disabled, it
        // must touch neither.
        ingress.Each([](ERSVP::SenderState& s) {
            s.refreshInterval = 0;
            s.DisarmRefreshTimer();
        });
        ingress.world.services.signallingDisabled = disabled;
        ingress.table.StopRefreshReduction();
        ingress.Each([&](ERSVP::SenderState& s) {
            EXPECT_EQ(s.refreshInterval == 0, disabled);
            EXPECT_EQ(s.refreshTimer.GetDuration() != 0, !disabled);
        });
    }
}

// The handler's pass serves an LSP when one of its senders' timers comes
// due and not before: the Path refresh when the refresh timer runs out,
// the lost reservation when the state's lifetime does, as a walk of every
// LSP would; and over many refresh intervals the due index stays as small.
TEST(RSVPIngressDuePass, TheLspIsServedWhenItsTimersComeDueAndNotBefore)
{
    StartedIngress ingress(2);
    const std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
    ASSERT_EQ(keys.size(), 2u);
    for (const auto& key : keys) ReceiveResv(ingress, key, 1000);
    // The largest index size seen over the 20 intervals. Two senders with two timers each make
    // four live timers, so an index that kept old entries would soon pass the limit of 8.
    std::size_t most = 0;
    for (int interval = 0; interval < 20; ++interval) {
        SCOPED_TRACE(interval);
        int32_t firstDue = 0;
        bool any = false;
        for (const auto& key : keys) {
            const ERSVP::SenderState state = SenderCopy(ingress, key);
            ASSERT_EQ(state.state, ERSVP::kSenderUp);
            // Refresh intervals vary, so the earliest expiry is read from the timers, as a
            // distance from now, instead of being assumed.
            const int32_t due = ETickDiff(state.refreshTimer.GetExpiry(), EGetTickCount());
            if (!any || due < firstDue) firstDue = due;
            any = true;
        }
        // Zero would make firstDue - 1 negative, and the cast below would turn it into a huge jump
        // of the clock.
        ASSERT_GT(firstDue, 0);
        const size_t before = ingress.world.services.sent.size();
        // Stops one tick short of the earliest timer, then takes the last tick. With firstDue
        // 20000, the pass at 19999 must send nothing and the one at 20000 must send a Path.
        ingress.clock->Advance(static_cast<uint64_t>(firstDue - 1));
        ingress.table.ExpireDueReservations();
        EXPECT_EQ(ingress.world.services.sent.size(), before) << "served before a timer came due";
        ingress.clock->Advance(1);
        ingress.table.ExpireDueReservations();
        // Paths alone (the type in the common header's second byte).
        ASSERT_GT(ingress.world.services.sent.size(), before);
        for (size_t i = before; i < ingress.world.services.sent.size(); ++i) {
            const EmProto_EBlob& bytes = ingress.world.services.sent[i].bytes;
            ASSERT_GE(bytes.GetSize(), 2u);
            EXPECT_EQ(bytes.GetData()[1], ERSVP::Message::kTypePath);
        }
        // The Resvs keep the reservations.
        for (const auto& key : keys) ReceiveResv(ingress, key, 1000);
        most = std::max(most, ingress.table.PendingDueEntries());
    }
    EXPECT_LE(most, 8u) << "the index grows";

    // No Resv comes any more: the first pass past the state's lifetime
    // finds each reservation lost; none before it.
    int32_t lostIn = 0;
    for (const auto& key : keys) {
        const ERSVP::SenderState state = SenderCopy(ingress, key);
        lostIn = std::max(lostIn, ETickDiff(state.stateTimer.GetExpiry(), EGetTickCount()));
    }
    // Steps of 1000 ms that end before the lifetime does. With lostIn 90000 the last pass here is
    // at 89000 and both senders are still up; the single step after the loop reaches 90000 and
    // both are lost.
    for (int32_t passed = 0; passed + 1000 < lostIn; passed += 1000) {
        ingress.clock->Advance(1000);
        ingress.table.ExpireDueReservations();
    }
    for (const auto& key : keys) EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderUp);
    ingress.clock->Advance(1000);
    ingress.table.ExpireDueReservations();
    for (const auto& key : keys) EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderPathSent);
}

// While the neighbour restarts the pass serves nothing and takes nothing
// from the index: once it is back, the pass finds what came due meanwhile.
TEST(RSVPIngressDuePass, WhatCameDueWhileTheNeighbourRestartedIsServedAfter)
{
    StartedIngress ingress(1);
    const ERSVP::ObjSenderTemplate key = ingress.Keys().at(0);
    ReceiveResv(ingress, key, 1000);
    ingress.table.SetRestartMode(1);
    ingress.clock->Advance(200000);
    ingress.table.ExpireDueReservations();
    EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderUp);
    ingress.table.SetRestartMode(0);
    // No time has passed since the pass that served nothing, so the overdue entry must still have
    // been in the index for this one to find.
    ingress.table.ExpireDueReservations();
    EXPECT_EQ(SenderCopy(ingress, key).state, ERSVP::kSenderPathSent);
}
