// The ingress and the egress side by side: the ingress's Paths reach the
// egress, the egress's Resvs come back, and the LSPs come up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPReferee.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

namespace {

using namespace rsvpengine;
using Tail = ERSVPConfigDestinationRange;

// Declared ahead because the prepare hook takes a Road, while the Road constructor takes the
// options.
struct Road;

// What a road changes before it starts: the head range, the two sides.
struct RoadOptions {
    // Called on the head range after the defaults are set and before the range is added to the
    // tail, so it can override any of them. An empty function is skipped.
    std::function<void(ERSVPConfigSenderRange&)> shapeHeadRange;
    // Called when both LSPs are built but neither is started. Label tables and service switches
    // belong here, because the ingress sends its first Paths from Start.
    std::function<void(Road&)> prepare;
};

// Two neighbour pairs facing each other over one link.
struct Road {
    // Builds both ends, lets the hooks change them and starts them. On return the ingress has
    // queued its first Paths but the egress has seen none of them; the test decides when they
    // travel by calling Pump. The two ends share no table and no id counter, so what one knows of
    // the other comes from messages.
    Road(const Tail& tail, unsigned senders, bool refreshReduction = false, const RoadOptions& options = {})
        : ingressTable(&ingress.services)
    {
        // Both flags are set on both sides, so refresh reduction is either in force at both ends
        // or at neither.
        for (PairWorld* side : {&ingress, &egress}) {
            side->flags.SetRefreshReductionEnabled(refreshReduction);
            side->flags.SetPeerCapable(refreshReduction);
        }
        Tail head = tail;
        ERSVPConfigSenderRange range;
        range.SetHeadAddresses(Range("10.1.0.1", senders));
        range.SetFirstLspId(1);
        range.SetLspIdCount(1);
        range.SetEnabled(true);
        range.SetRefreshInterval(30000);
        if (options.shapeHeadRange) options.shapeHeadRange(range);
        head.AddSenderRange(range);
        ingress.SetTailRange(head);
        ingressTable.SetMessageIdCounter(&ingressIds);

        egress.pair.SetOurAddress(Ip("10.1.0.2"));
        egress.pair.SetNeighborAddress(Ip("10.1.0.1"));
        Tail tailSide = tail;
        tailSide.SetRefreshInterval(30000);
        egress.SetTailRange(tailSide);
        egressTable.SetMessageIdCounter(&egressIds);

        ERSVP::LSPWiring in = ingress.Wiring();
        in.ingressTable = &ingressTable;
        head_ = std::make_unique<ERSVP::LSPClient>(ingress.pair, 1, 0, in, ERSVP::LSPClientOptions{});
        ERSVP::LSPWiring out = egress.Wiring();
        out.egressTable = &egressTable;
        tail_ = std::make_unique<ERSVP::LSPServer>(egress.pair, 1, 0, out);
        head_->SetNeighborState(&ingress.flags);
        tail_->SetNeighborState(&egress.flags);
        // Must stay between the construction of the LSPs and the two Start calls; after Start the
        // first Paths would already have gone out without the hook's settings.
        if (options.prepare) options.prepare(*this);
        tail_->Start(5);
        head_->Start(4);
    }

    // Hands every message queued on one side to the other until both are
    // quiet; each message once, in the order it was queued.
    void Pump()
    {
        // The second loop may queue new messages on the ingress, such as an error answering a
        // Resv, so the rounds repeat until one of them moves nothing. Both loops read the queue
        // size anew at each step.
        for (bool moved = true; moved;) {
            moved = false;
            for (; toEgress < ingress.services.sent.size(); ++toEgress, moved = true) {
                DeliverToLsp(*tail_, ingress.services.sent[toEgress].bytes);
            }
            for (; toIngress < egress.services.sent.size(); ++toIngress, moved = true) {
                DeliverToLsp(*head_, egress.services.sent[toIngress].bytes);
            }
        }
    }
    // The ingress's messages first, then the egress's, and not in the order in which they crossed.
    // Delivered messages stay in the queues, so this is everything sent since the road was built.
    std::vector<EmProto_EBlob> Messages() const
    {
        std::vector<EmProto_EBlob> all;
        for (const QueuedPacket& p : ingress.services.sent) all.push_back(p.bytes);
        for (const QueuedPacket& p : egress.services.sent) all.push_back(p.bytes);
        return all;
    }

    // The order of the members matters: the table is constructed with the ingress services, and
    // the tables and LSPs keep pointers to the members above them. Destruction runs from the
    // bottom up, so the LSPs go before their tables, and the tables before the counters and pairs.
    PairWorld ingress;
    PairWorld egress;
    ERSVP::MessageIdCounter ingressIds;
    ERSVP::MessageIdCounter egressIds;
    ERSVP::IngressSenderTable ingressTable;
    ERSVP::EgressReservationTable egressTable;
    std::unique_ptr<ERSVP::LSPClient> head_;
    std::unique_ptr<ERSVP::LSPServer> tail_;
    // How far Pump has read each queue. A test that delivers a message itself does not move these,
    // so handing over sent.back() after a Pump repeats a message the other side has already had.
    size_t toEgress = 0;
    size_t toIngress = 0;
};

// The labels of a label table's entries.
std::set<uint32_t> LabelsOf(const ERSVP::ConfigLabelTable& labels)
{
    // A set drops duplicates, so comparing the result shows which labels are recorded but not how
    // many entries have each.
    std::set<uint32_t> out;
    for (int32_t handle : labels.GetHandles()) out.insert(static_cast<uint32_t>(labels.GetLabel(handle)));
    return out;
}

// Fifty LSPs need two start passes, and then both ends must agree on the labels. The egress's Stop
// has to undo this at both ends: senders, counters and label records.
TEST(RSVPSignallingRoad, FiftyPointToPointLspsComeUpWithOneLabelEach)
{
    // Declared before the road, which is given their addresses, so that they outlive it.
    ERSVP::ConfigLabelTable ingressLabels;
    ERSVP::ConfigLabelTable egressLabels;
    RoadOptions options;
    options.prepare = [&](Road& r) {
        r.ingressTable.SetLabelTable(&ingressLabels);
        r.egressTable.SetLabelTable(&egressLabels);
    };
    Road road(P2PTail("10.9.0.1", 1, 7), 50, false, options);
    road.Pump();
    // The first pass starts 40 senders; the next starts the rest.
    road.head_->StartPendingSenders();
    road.Pump();

    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 50u);
    EXPECT_EQ(road.egressTable.CountReservations(road.tail_.get()), 50u);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 50);
    EXPECT_EQ(road.egress.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatEgressTunnelsUp), 50);
    std::set<uint32_t> labels;
    // The walk over the senders is made with the table locked, and the labels are copied out so
    // that the checks can run after the unlock.
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) {
        labels.insert(sender.label);
    });
    road.ingressTable.Unlock();
    ASSERT_EQ(labels.size(), 50u);
    // Fifty different numbers between 1000 and 1049 must be all the numbers in that span, so these
    // two checks and the size prove that no label was skipped or used twice.
    EXPECT_EQ(*labels.begin(), 1000u);
    EXPECT_EQ(*labels.rbegin(), 1049u);
    // Both ends keep a label record of every LSP, with the same labels.
    EXPECT_EQ(LabelsOf(ingressLabels), labels);
    EXPECT_EQ(LabelsOf(egressLabels), labels);

    // The egress's Stop tears its reservations down, each with a ResvTear
    // that brings its sender back to Path sent.
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderPathSent), 50u);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 0);
    EXPECT_TRUE(ingressLabels.GetHandles().empty());
    EXPECT_TRUE(egressLabels.GetHandles().empty());
}

// Both sub-LSPs of one P2MP LSP are reserved separately but get the same label, so the set
// collected from two senders has one element. The counters tell the two levels apart: one tunnel,
// two sub-LSPs.
TEST(RSVPSignallingRoad, APointToMultipointRangeOfTwoLeavesComesUpOnOneSharedLabel)
{
    Road road(P2MPTailWithLeaves("0.0.0.7", 3, "10.7.0.1", 2), 1);
    road.Pump();
    EXPECT_EQ(road.egressTable.CountReservations(road.tail_.get()), 2u);
    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 2u);
    std::set<uint32_t> labels;
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) {
        labels.insert(sender.label);
    });
    road.ingressTable.Unlock();
    EXPECT_EQ(labels, (std::set<uint32_t>{1000}));
    // One P2MP LSP up at each end, two sub-LSPs.
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 1);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressSubLspsUp), 2);
    EXPECT_EQ(road.egress.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatEgressTunnelsUp), 1);
    EXPECT_EQ(road.egress.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatEgressSubLspsUp), 2);
}

TEST(RSVPSignallingRoad, AResvForASenderThatSentNoPathIsAnsweredWithNoSenderInformation)
{
    Road road(P2PTail("10.9.0.1", 1, 7), 1);
    road.Pump();
    ASSERT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 1u);
    // The sender's Path state is lost (idle again); the next Resv names it.
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& sender) {
        // Puts the sender back to idle by feeding the tear event to its state machine directly.
        // The egress learns nothing of it and still has its reservation, which is the mismatch the
        // test needs.
        EXPECT_TRUE(road.ingressTable.Apply(lsp, sender, ERSVP::kSenderEventTear));
    });
    road.ingressTable.Unlock();
    // Taken after the state change, so the one further message counted below is the answer to the
    // Resv.
    const size_t before = road.ingress.services.sent.size();
    // The egress's last Resv once more, delivered by hand because Pump has already passed it.
    DeliverToLsp(*road.head_, road.egress.services.sent.back().bytes);
    ASSERT_EQ(road.ingress.services.sent.size(), before + 1);
    std::unique_ptr<ERSVP::Message> answer = rsvptest::DecodeMessage(road.ingress.services.sent.back().bytes);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->GetType(), ERSVP::Message::kTypeResvErr);
    std::unique_ptr<ERSVP::Object> error = answer->FindObject(ERSVP::kClassErrorSpec);
    // The cast gives null both when the message has no error object and when the object is of
    // another type, so the check below covers the two cases. The unique pointer above owns the
    // object and must stay alive while it is read.
    auto* errorSpec = dynamic_cast<ERSVP::ObjErrorSpec*>(error.get());
    ASSERT_NE(errorSpec, nullptr);
    // RFC 2205, appendix B: 4, no sender information for this Resv message.
    EXPECT_EQ(errorSpec->GetErrorCode(), 4);
    // Neither the forced tear nor the rejected Resv counts the tunnel down, so the counter still
    // shows 1.
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 1);
}

// Follows the message ids through the life of three senders: none may be listed while a Path waits
// for its Resv, all three are listed once up, and none after the ResvTears. The other direction is
// tested too, with ids of the egress refreshing the ingress's state.
TEST(RSVPSignallingRoad, WithRefreshReductionOnlyUpSendersAreSummaryRefreshedAndResvIdsRefreshTheirState)
{
    Road road(P2PTail("10.9.0.1", 1, 7), 3, true);
    // The Paths are out (ids 0, 1, 2 of the ingress pair), no Resv back yet.
    std::list<ERSVP::IdListItem> ids;
    // A listed id stands in for a full refresh of the Path. A sender that is still waiting for its
    // Resv is not in the list.
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_TRUE(ids.empty());
    road.Pump();
    ASSERT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 3u);
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_EQ(MessageIdsOf(ids), (std::vector<uint32_t>{0, 1, 2}));
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) {
        // An interval of 0 takes the sender out of the timed full refreshes; being up, it is
        // covered by its listed id instead.
        EXPECT_EQ(sender.refreshInterval, 0u);
        EXPECT_TRUE(sender.incomingIdListed);
    });
    road.ingressTable.Unlock();
    // The egress pair numbers its Resvs from 0 too.
    EXPECT_TRUE(road.ingressTable.RefreshByMessageId(0));
    EXPECT_TRUE(road.ingressTable.RefreshByMessageId(2));
    // Three Resvs brought the ids 0, 1 and 2, so 3 is the first unknown one and must be refused.
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(3));
    // Id 0 was accepted just above, so the refusal comes from the switch alone. The switch is
    // turned back before the egress stops, so that the ResvTears are handled as usual.
    road.ingress.services.signallingDisabled = true;
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(0));
    road.ingress.services.signallingDisabled = false;

    // A ResvTear takes the sender out of the incoming map.
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(0));
    // Emptied first, so that the three ids collected earlier cannot be mistaken for the result of
    // this call.
    ids.clear();
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_TRUE(ids.empty());
}

// The ingress's label record of its one sender.
ERSVP::ConfigLabelTable::Entry OnlyRecord(const ERSVP::ConfigLabelTable& labels)
{
    ERSVP::ConfigLabelTable::Entry entry;
    const std::vector<int32_t> handles = labels.GetHandles();
    EXPECT_EQ(handles.size(), 1u);
    if (!handles.empty()) labels.FindEntry(handles.front(), entry);
    return entry;
}

// Takes one label record through up, down and up again with learned entries kept, and then through
// a tear without keeping them. In the first part the record must survive under the same handle; in
// the second it must go.
TEST(RSVPIngressReservations, AnLspThatComesUpGetsALabelRecordThatATearRemovesOrKeepsForItsReturn)
{
    ERSVP::ConfigLabelTable labels;
    RoadOptions options;
    options.prepare = [&labels](Road& road) { road.ingressTable.SetLabelTable(&labels); };
    Road road(P2PTail("10.9.0.1", 1, 7), 1, false, options);
    road.Pump();
    ERSVP::ConfigLabelTable::Entry record = OnlyRecord(labels);
    EXPECT_EQ(record.source, Ip("10.1.0.1"));
    EXPECT_EQ(record.lspId, 1u);
    EXPECT_EQ(record.destination, Ip("10.9.0.1"));
    EXPECT_EQ(record.tunnelId, 7u);
    EXPECT_EQ(record.label, 1000u);
    EXPECT_EQ(record.active, 1);

    // Kept: marked down by the ResvTear (reason 1), taken back by the next Resv.
    road.ingressTable.SetKeepLearnedEntries(true);
    // Remembered so that the check after the return can tell a record taken back from a new one
    // with equal contents.
    const int32_t handle = labels.GetHandles().front();
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    record = OnlyRecord(labels);
    EXPECT_EQ(record.active, 0);
    EXPECT_EQ(record.status, 1);
    road.tail_->Start(5);
    // The ingress has already sent its Path and Pump will not deliver it twice, so it is handed
    // over directly to the restarted egress. The Pump below then carries the new Resv back.
    DeliverToLsp(*road.tail_, road.ingress.services.sent.back().bytes);
    road.Pump();
    ASSERT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 1u);
    // One handle, and the same as before the tear: the old record was revived and no second one
    // was added.
    EXPECT_EQ(labels.GetHandles(), (std::vector<int32_t>{handle}));
    EXPECT_EQ(OnlyRecord(labels).active, 1);

    // Not kept: the tear takes the record away.
    road.ingressTable.SetKeepLearnedEntries(false);
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    EXPECT_TRUE(labels.GetHandles().empty());
}

TEST(RSVPIngressReservations, UnderCpfControlTheLabelRecordNamesThePrimaryLspAndTheTailRange)
{
    ERSVP::ConfigLabelTable labels;
    RoadOptions options;
    options.prepare = [&labels](Road& road) {
        road.ingressTable.SetLabelTable(&labels);
        // Set before the LSP starts, so the mode is in force when the Resv arrives and the label
        // record is written.
        road.ingress.services.cpfMode = true;
    };
    Road road(P2PTail("10.9.0.1", 1, 7), 1, false, options);
    road.Pump();
    const ERSVP::ConfigLabelTable::Entry record = OnlyRecord(labels);
    EXPECT_EQ(record.lspId, 1u);
    EXPECT_EQ(record.sourceExtraA, 1u);  // the primary LSP ID
    EXPECT_EQ(record.sourceExtraB, 1u);  // the tail range
}

TEST(RSVPIngressReservations, TheHeadRangeOamFlagsGiveTheFlagsOfTheAnnouncement)
{
    // Option A contributes 4 and option B contributes 1, so both together give 5. With neither set
    // nothing is announced, although the name and the value are configured in that case as well.
    const struct {
        bool first;
        bool second;
        size_t announcements;
        uint32_t flags;
    } cases[] = {{true, true, 1, 5}, {false, true, 1, 1}, {true, false, 1, 4}, {false, false, 0, 0}};
    for (const auto& c : cases) {
        ERSVP::ConfigLabelTable labels;
        RoadOptions options;
        options.prepare = [&labels](Road& road) { road.ingressTable.SetLabelTable(&labels); };
        options.shapeHeadRange = [&c](ERSVPConfigSenderRange& range) {
            range.SetOamOptionA(c.first);
            range.SetOamOptionB(c.second);
            range.SetOamText("oam-name");
            range.SetOamValue(9);
        };
        Road road(P2PTail("10.9.0.1", 1, 7), 1, false, options);
        road.Pump();
        // A reference to the live list, so the last check of the loop body sees an announcement
        // that the repeated Resv might add.
        const auto& oam = road.ingress.services.oam;
        ASSERT_EQ(oam.size(), c.announcements) << c.first << c.second;
        if (oam.empty()) continue;
        EXPECT_TRUE(oam[0].add);
        EXPECT_TRUE(oam[0].entry.ingress);
        EXPECT_EQ(oam[0].entry.flags, c.flags);
        EXPECT_EQ(oam[0].entry.source, Ip("10.1.0.1"));
        EXPECT_EQ(oam[0].entry.endPoint, Ip("10.9.0.1"));
        EXPECT_EQ(oam[0].entry.tunnelId, 7u);
        EXPECT_EQ(oam[0].entry.lspId, 1u);
        EXPECT_EQ(oam[0].entry.label, 1000u);
        EXPECT_EQ(oam[0].entry.name, "oam-name");
        EXPECT_EQ(oam[0].entry.value, 9u);
        // A refresh with the same label announces nothing more.
        DeliverToLsp(*road.head_, road.egress.services.sent.back().bytes);
        EXPECT_EQ(oam.size(), 1u);
    }
}

// The label changes twice: first when the LSP comes up, with the traffic update failing, and then
// while it is up, with the update succeeding. The test checks that the traffic stream, the
// tracker, the label record and the OAM entry all follow to the new label.
TEST(RSVPIngressReservations, ALabelChangeOnAnUpLspMovesTheTrafficTheTrackerAndTheOamEntry)
{
    ERSVP::ConfigLabelTable labels;
    RoadOptions options;
    options.shapeHeadRange = [](ERSVPConfigSenderRange& range) {
        range.SetOamOptionA(true);
        range.SetOamOptionB(true);
    };
    options.prepare = [&labels](Road& road) {
        road.ingressTable.SetLabelTable(&labels);
        // The traffic updates recorded in this test are of this kind; the second change below is
        // checked to carry it.
        road.ingress.services.labelChangeKinds = {10};
        // Traffic of some other pair is tracked: the tracker is not empty.
        road.ingress.services.trackedPairs[{Ip("10.5.0.1"), Ip("10.5.0.2")}] = 77;
    };
    Road road(P2PTail("10.9.0.1", 1, 7), 1, false, options);
    road.ingress.tracer.Take();
    road.Pump();
    RecordingServices& services = road.ingress.services;
    // Coming up already counts as a label change, from the down state. The update is refused here,
    // as the -16 in the trace shows, and the LSP still comes up and is tracked with label 1000.
    ASSERT_EQ(services.labelChanges.size(), 1u);
    EXPECT_EQ(services.labelChanges[0].label, 1000u);
    EXPECT_NE(road.ingress.tracer.Take().find(
                  " to 1000.This was due to new label recieved from DUT in Down state.This was NOT updated in "
                  "traffic stream due to internal error :-16 .\n"),
              std::string::npos);
    EXPECT_EQ(services.trackerCalls, (std::vector<std::string>{"up 10.1.0.1 10.9.0.1 1000"}));

    // The egress loses the reservation's label: the next Path gets a new one.
    road.egressTable.MarkStale();
    // From here on the traffic update reports success, which is what turns the second trace text
    // into the successful one.
    services.labelChangeResult = 0;
    // The ingress's last message again, since Pump is past it. With the reservation marked stale
    // the egress answers it with label 1001 instead of repeating 1000.
    DeliverToLsp(*road.tail_, services.sent.back().bytes);
    road.Pump();
    ASSERT_EQ(services.labelChanges.size(), 2u);
    const RecordingServices::LabelChange& change = services.labelChanges[1];
    EXPECT_EQ(change.kind, 10);
    EXPECT_EQ(change.label, 1001u);
    EXPECT_EQ(change.bits, 224u);
    ASSERT_EQ(change.key.size(), 7u);
    EXPECT_EQ(change.key[0], 3u);           // the pair
    EXPECT_EQ(change.key[1], 1u);           // the tail range
    EXPECT_EQ(change.key[2], 0x0A090001u);  // 10.9.0.1
    EXPECT_EQ(change.key[3], 7u);
    EXPECT_EQ(change.key[5], 0x0A010001u);  // 10.1.0.1
    EXPECT_EQ(change.key[6], 0u);
    EXPECT_NE(road.ingress.tracer.Take().find(
                  " to 1001.Label changed from 1000 by DUT in Up state.This was updated in traffic stream "
                  "successfully.\n"),
              std::string::npos);
    // The order is part of the check: the old label is taken down before the new one is put up, so
    // the pair is not tracked under two labels at once.
    EXPECT_EQ(services.trackerCalls,
              (std::vector<std::string>{"up 10.1.0.1 10.9.0.1 1000", "down 10.1.0.1 10.9.0.1 1000",
                                        "up 10.1.0.1 10.9.0.1 1001"}));
    EXPECT_EQ(OnlyRecord(labels).label, 1001u);
    // One announcement from coming up, then a removal and a new one for the change. The flags are
    // 5 again, because both options are still set.
    ASSERT_EQ(services.oam.size(), 3u);
    EXPECT_FALSE(services.oam[1].add);
    EXPECT_TRUE(services.oam[2].add);
    EXPECT_EQ(services.oam[2].entry.label, 1001u);
    EXPECT_EQ(services.oam[2].entry.flags, 5u);
}

// With signalling disabled the Paths land in a separate list instead of the send queue. The test
// turns each into a Resv by hand and gives it to the ingress, which must come up without having
// queued a packet.
TEST(RSVPSignallingDisabled, IngressLspsComeUpOnDummyResvsWithNothingOnTheWire)
{
    RoadOptions options;
    options.prepare = [](Road& road) { road.ingress.services.signallingDisabled = true; };
    Road road(P2PTail("10.9.0.1", 1, 7), 3, false, options);
    ASSERT_EQ(road.ingress.services.answeredLocally.size(), 3u);
    // The handler's extra egress LSP of the pair turns each Path into a Resv.
    ERSVP::LSPServer extra(road.ingress.pair, 1, 0, road.ingress.Wiring());
    extra.EditTailRange().SetResvRroFromPath(false);
    for (const EmProto_EBlob& path : road.ingress.services.answeredLocally) {
        EmProto_EBlob resv;
        ASSERT_TRUE(extra.BuildDummyResvFromPath(path, resv, *road.head_));
        // Given to the ingress directly, without a packet event and without Pump, since the egress
        // queue is not involved.
        road.head_->ProcessResvBlob(resv);
    }
    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 3u);
    EXPECT_TRUE(road.ingress.services.sent.empty());
}

TEST(LiveRSVPSignallingRoad, PointToMultipointResvsWithTheirSubLspsAndSecondaryRoutesAreReadByTheReferee)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Tail tail = P2MPTailWithLeaves("0.0.0.7", 3, "10.7.0.1", 2);
    tail.SetResvRroFromPath(false);
    // Four route options are switched on together so that the Resvs carry their route objects at
    // the same time, which gives the outside decoder the fullest form to read.
    for (unsigned bit : {Tail::kP2mpLeafInResvRro, Tail::kP2mpOwnAddressFirst, Tail::kP2mpResvRro,
                         Tail::kP2mpResvSrro}) {
        tail.SetP2mpRouteOption(bit, true);
    }
    Road road(tail, 1);
    road.Pump();
    ASSERT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 2u);
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    std::vector<RsvpReferee::Packet> packets;
    for (const EmProto_EBlob& bytes : road.Messages()) {
        packets.emplace_back(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    // Checked before judging, so that a lost or extra message is reported as such and not as a
    // decoding problem.
    ASSERT_EQ(packets.size(), 2u + 2u + 2u);  // Paths, Resvs, ResvTears of two sub-LSPs
    const RsvpReferee::Verdict v = RsvpReferee::Judge(packets);
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    // Two values for six messages, and both are 1000: the two sub-LSPs share one label here as
    // well.
    EXPECT_EQ(v.Values("rsvp.label.label"), (std::vector<std::string>{"1000", "1000"}));
}

TEST(LiveRSVPSignallingRoad, EveryMessageOfTheRoadIsReadByTheReferee)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Road road(P2PTail("10.9.0.1", 1, 7), 3);
    road.Pump();
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    std::vector<RsvpReferee::Packet> packets;
    for (const EmProto_EBlob& bytes : road.Messages()) {
        packets.emplace_back(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    ASSERT_EQ(packets.size(), 3u + 3u + 3u);  // Paths, Resvs, ResvTears
    const RsvpReferee::Verdict v = RsvpReferee::Judge(packets);
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    // The values come in the order in which the egress queued its messages, so this also shows
    // that labels are given out upwards from 1000, one for each LSP.
    EXPECT_EQ(v.Values("rsvp.label.label"), (std::vector<std::string>{"1000", "1001", "1002"}));
}


// --- refreshes ------------------------------------------------------------------------------

// The exact bytes of three LSPs' messages and the seconds at which they go
// over two refresh intervals of 30 s, the once-a-second passes of both sides
// driven by a stopped clock; the jitter drawn from a seeded generator.
// Without refresh reduction a refresh of a state that did not change is the
// message sent before, byte for byte; with it (both pairs capable) nothing
// is sent again in full (the neighbour's Srefresh carries the state).
struct RefreshCase {
    // Printed with a failed check. It may contain spaces, so it does not serve as the name of the
    // test.
    const char* name;
    bool refreshReduction;
    // "second side message" for each message in sending order: side "in"
    // (the ingress's) or "out", message the index into `messages`.
    const char* schedule;
    // The distinct messages in the order they were first sent, as hex.
    std::vector<const char*> messages;
};

// Two lowercase digits for each byte with nothing between them, the form of the stored messages;
// the value 5 becomes "05". The buffer holds the two digits and the terminating zero.
std::string HexOf(const EmProto_EBlob& bytes)
{
    std::string text;
    char byte[3];
    for (unsigned i = 0; i < bytes.GetSize(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", bytes.GetData()[i]);
        text += byte;
    }
    return text;
}

// Runs the road of a case over 80 s and returns its schedule and messages
// in the form of the case.
void RunRefreshes(bool refreshReduction, std::string& schedule, std::vector<std::string>& messages)
{
    // Has to exist before the road, so that the start times of the senders and reservations are
    // taken from the stopped clock and not from real time.
    EmProto_Clock::ScopedManualClock clock(1000);
    // Seeded right before the road is built, so both cases start from the same sequence whatever
    // ran before them. The expected seconds depend on this seed and on how rand is called, so a
    // further call, or a C library with another sequence, moves them.
    std::srand(197);
    Road road(P2PTail("10.9.0.1", 1, 7), 3, refreshReduction);
    road.Pump();
    size_t fromIngress = 0;
    size_t fromEgress = 0;
    // Adds one message to the schedule. Bytes seen before get their old index and new bytes the
    // next free one, so a refresh that differs in a single byte shows up as an extra message. "21
    // in 0" means that at second 21 the ingress sent the first message again.
    auto note = [&](unsigned second, const char* side, const EmProto_EBlob& bytes) {
        const std::string hex = HexOf(bytes);
        size_t index = 0;
        while (index < messages.size() && messages[index] != hex) ++index;
        if (index == messages.size()) messages.push_back(hex);
        if (!schedule.empty()) schedule += ' ';
        schedule += std::to_string(second) + ' ' + side + ' ' + std::to_string(index);
    };
    for (unsigned second = 0; second <= 80; ++second) {
        // Second 0 records what the start and the first Pump sent; the clock moves from second 1
        // on.
        if (second != 0) {
            clock->Advance(1000);
            road.ingressTable.RefreshDuePaths();
            road.egressTable.RefreshDueResvs();
            road.Pump();
        }
        // Within one second the ingress's messages are always written before the egress's,
        // whatever order they were sent in. The stored schedules follow this.
        for (; fromIngress < road.ingress.services.sent.size(); ++fromIngress) {
            note(second, "in", road.ingress.services.sent[fromIngress].bytes);
        }
        for (; fromEgress < road.egress.services.sent.size(); ++fromEgress) {
            note(second, "out", road.egress.services.sent[fromEgress].bytes);
        }
    }
}

// In the plain schedule each state repeats at a steady period of its own, drawn around the 30 s
// interval: message 0 every 21 s, messages 1 and 2 every 25 s, 3 and 4 every 37 s, and 5 every 16
// s. With refresh reduction the schedule ends after the six messages of second 0.
const RefreshCase kRefreshCases[] = {
    {"plain",
     false,
     "0 in 0 0 in 1 0 in 2 0 out 3 0 out 4 0 out 5 16 out 5 21 in 0 25 in 1 25 in 2 32 out 5 "
     "37 out 3 37 out 4 42 in 0 48 out 5 50 in 1 50 in 2 63 in 0 64 out 5 74 out 3 74 out 4 "
     "75 in 1 75 in 2 80 out 5",
     {
      "1001ba23400000f8001001070a090001000000070a010001000c03010a01000100000000000805010000753000081301"
      "000008000040cf07070705364f7276612d53726349503d31302e312e302e312d4465737449503d31302e392e302e312d"
      "54756e6e656c49443d372d4c535049443d310000000c0b070a0100010000000100240c0200000007010000067f000005"
      "000000000000000000000000000000000000000000540d02000000130180000804000001000000000600000100000000"
      "08000001000000000a000001000005dc0280000885000001000000008600000100000000870000010000000088000001"
      "0000000005800000",
      "1001b921400000f8001001070a090001000000070a010002000c03010a01000100000000000805010000753000081301"
      "000008000040cf07070705364f7276612d53726349503d31302e312e302e322d4465737449503d31302e392e302e312d"
      "54756e6e656c49443d372d4c535049443d310000000c0b070a0100020000000100240c0200000007010000067f000005"
      "000000000000000000000000000000000000000000540d02000000130180000804000001000000000600000100000000"
      "08000001000000000a000001000005dc0280000885000001000000008600000100000000870000010000000088000001"
      "0000000005800000",
      "1001b81f400000f8001001070a090001000000070a010003000c03010a01000100000000000805010000753000081301"
      "000008000040cf07070705364f7276612d53726349503d31302e312e302e332d4465737449503d31302e392e302e312d"
      "54756e6e656c49443d372d4c535049443d310000000c0b070a0100030000000100240c0200000007010000067f000005"
      "000000000000000000000000000000000000000000540d02000000130180000804000001000000000600000100000000"
      "08000001000000000a000001000005dc0280000885000001000000008600000100000000870000010000000088000001"
      "0000000005800000",
      "1002ea7c40000080001001070a090001000000070a010001000c03010a01000200000000000805010000753000080801"
      "000000120024090200000007050000067f0000050000000000000000000000000000000000000000000c0a070a010001"
      "0000000100081001000003e80014150101080a010002200001080a0900012000",
      "1002ea7940000080001001070a090001000000070a010002000c03010a01000200000000000805010000753000080801"
      "000000120024090200000007050000067f0000050000000000000000000000000000000000000000000c0a070a010002"
      "0000000100081001000003e90014150101080a010002200001080a0900012000",
      "1002ea7640000080001001070a090001000000070a010003000c03010a01000200000000000805010000753000080801"
      "000000120024090200000007050000067f0000050000000000000000000000000000000000000000000c0a070a010003"
      "0000000100081001000003ea0014150101080a010002200001080a0900012000"}},
    {"refresh reduction",
     true,
     "0 in 0 0 in 1 0 in 2 0 out 3 0 out 4 0 out 5",
     {
      "1101a10a40000104000c17010100000000000000001001070a090001000000070a010001000c03010a01000100000000"
      "000805010000753000081301000008000040cf07070705364f7276612d53726349503d31302e312e302e312d44657374"
      "49503d31302e392e302e312d54756e6e656c49443d372d4c535049443d310000000c0b070a0100010000000100240c02"
      "00000007010000067f000005000000000000000000000000000000000000000000540d02000000130180000804000001"
      "00000000060000010000000008000001000000000a000001000005dc0280000885000001000000008600000100000000"
      "8700000100000000880000010000000005800000",
      "1101a00740000104000c17010100000000000001001001070a090001000000070a010002000c03010a01000100000000"
      "000805010000753000081301000008000040cf07070705364f7276612d53726349503d31302e312e302e322d44657374"
      "49503d31302e392e302e312d54756e6e656c49443d372d4c535049443d310000000c0b070a0100020000000100240c02"
      "00000007010000067f000005000000000000000000000000000000000000000000540d02000000130180000804000001"
      "00000000060000010000000008000001000000000a000001000005dc0280000885000001000000008600000100000000"
      "8700000100000000880000010000000005800000",
      "11019f0440000104000c17010100000000000002001001070a090001000000070a010003000c03010a01000100000000"
      "000805010000753000081301000008000040cf07070705364f7276612d53726349503d31302e312e302e332d44657374"
      "49503d31302e392e302e312d54756e6e656c49443d372d4c535049443d310000000c0b070a0100030000000100240c02"
      "00000007010000067f000005000000000000000000000000000000000000000000540d02000000130180000804000001"
      "00000000060000010000000008000001000000000a000001000005dc0280000885000001000000008600000100000000"
      "8700000100000000880000010000000005800000",
      "1102d1634000008c000c17010100000000000000001001070a090001000000070a010001000c03010a01000200000000"
      "000805010000753000080801000000120024090200000007050000067f00000500000000000000000000000000000000"
      "00000000000c0a070a0100010000000100081001000003e80014150101080a010002200001080a0900012000",
      "1102d15f4000008c000c17010100000000000001001001070a090001000000070a010002000c03010a01000200000000"
      "000805010000753000080801000000120024090200000007050000067f00000500000000000000000000000000000000"
      "00000000000c0a070a0100020000000100081001000003e90014150101080a010002200001080a0900012000",
      "1102d15b4000008c000c17010100000000000002001001070a090001000000070a010003000c03010a01000200000000"
      "000805010000753000080801000000120024090200000007050000067f00000500000000000000000000000000000000"
      "00000000000c0a070a0100030000000100081001000003ea0014150101080a010002200001080a0900012000"}},
};

class RSVPRefreshBytes : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RSVPRefreshBytes, ThreeLspsOverTwoRefreshIntervalsSendTheseBytesAtTheseSeconds)
{
    const RefreshCase& c = GetParam();
    std::string schedule;
    std::vector<std::string> messages;
    RunRefreshes(c.refreshReduction, schedule, messages);
    EXPECT_EQ(schedule, c.schedule) << c.name;
    // Stops before the loop if the counts differ, since the loop reads the expected list by the
    // index of the actual one.
    ASSERT_EQ(messages.size(), c.messages.size()) << c.name;
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i], c.messages[i]) << c.name << ": message " << i;
}

// Names the tests by the flag, because a parameter name may contain only letters, digits and
// underscores and "refresh reduction" has a space. Names must also be unique, so a further case
// with the same flag value needs another way to tell them apart.
INSTANTIATE_TEST_SUITE_P(Golden, RSVPRefreshBytes, ::testing::ValuesIn(kRefreshCases),
                         [](const ::testing::TestParamInfo<RefreshCase>& param) {
                             return param.param.refreshReduction ? std::string("RefreshReduction")
                                                                 : std::string("Plain");
                         });

}  // namespace
