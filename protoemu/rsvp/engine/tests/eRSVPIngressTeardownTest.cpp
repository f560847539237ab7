// Ingress senders taken down (stop, removal of a head range, timer expiry,
// loss of the neighbour) and replaced by make-before-break, on the manual
// clock: the PathTears and replacement Paths read by the referee, the
// request carried by the right message, and the up and flap counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eEventDataRSVP.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReferee.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

using namespace rsvpengine;

namespace {

constexpr int kAggregatePathTearsTx = 17;
constexpr int kAggregateIngressSubLspsUp = 44;
constexpr int kAggregatePathReOptimizations = 46;

// Which of the messages queued from `from` on carry a request record, and
// its instance (0: none).
std::vector<uint32_t> RecordInstances(const RecordingServices& services, size_t from)
{
    std::vector<uint32_t> out;
    for (size_t i = from; i < services.sent.size(); ++i) {
        out.push_back(services.sent[i].record ? services.sent[i].record->instance : 0);
    }
    return out;
}

void BringAllUp(StartedIngress& ingress)
{
    uint32_t label = 1000;
    for (const ERSVP::ObjSenderTemplate& key : ingress.Keys()) ingress.BringUp(key, label++);
}

// The first Resv of a replacement, which its reception completes (true) or
// leaves waiting for the other replacements of its tunnel.
bool ResvOfReplacement(StartedIngress& ingress, const ERSVP::ObjSenderTemplate& key, uint32_t label)
{
    ingress.BringUp(key, label);
    bool waiting = false;
    ingress.Each([&](ERSVP::SenderState& s) {
        if (s.senderTemplate == key) waiting = s.makeBeforeBreak;
    });
    return !waiting;
}

}  // namespace

TEST(LiveRSVPIngressTeardown, StopCarriesTheRequestOnTheLastPathTearOrAnswersAtOnce)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3);
    const size_t before = ingress.world.services.SentCount();
    const EmProto_EComponentId path(std::vector<uint32_t>{3, 1, 0});
    ingress.table.StopSenders(*ingress.lsp, true, path, 9);
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"5", "5", "5"}));
    EXPECT_EQ(RecordInstances(ingress.world.services, before), (std::vector<uint32_t>{0, 0, 9}));
    EXPECT_TRUE(ingress.world.services.completions.empty());
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 0u);
    EXPECT_EQ(ingress.world.services.Aggregate(ERSVP::kAggregatePathSentState), 0);  // 3 started, 3 stopped
    EXPECT_EQ(ingress.world.services.Aggregate(kAggregatePathTearsTx), 3);

    // Nothing left to tear: the request is answered at once.
    ingress.table.StopSenders(*ingress.lsp, true, path, 10);
    ASSERT_EQ(ingress.world.services.completions.size(), 1u);
    EXPECT_EQ(ingress.world.services.completions[0].instance, 10u);
    EXPECT_EQ(ingress.world.services.completions[0].result, 0);
}

TEST(RSVPIngressTeardown, APathTearOfAnIdleSenderSendsNothingButDropsItsRecords)
{
    StartedIngress ingress(1);
    const int32_t previous = ingress.labels.AllocateEntry();
    ingress.table.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) {
        ASSERT_TRUE(ingress.table.Apply(lsp, s, ERSVP::kSenderEventTear));
        s.previousLabelRecordId = previous;
    });
    const size_t before = ingress.world.services.SentCount();
    ingress.world.services.aggregateStats.clear();
    ingress.table.Lock();
    ingress.table.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) {
        ingress.table.SendPathTear(lsp, s, false, EmProto_EComponentId(), 0);
    });
    ingress.table.Unlock();
    EXPECT_EQ(ingress.world.services.SentCount(), before);
    EXPECT_TRUE(ingress.world.services.aggregateStats.empty());
    EXPECT_EQ(ingress.labels.GetEntryCount(), 0);
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_EQ(s.previousLabelRecordId, -1); });
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 1u);  // the record stays
}

TEST(LiveRSVPIngressTeardown, RemovingAHeadRangeTearsEachSenderAndCountsEachUpLspOnce)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3);
    BringAllUp(ingress);
    ingress.world.services.aggregateStats.clear();
    ingress.world.services.statList.clear();
    const size_t before = ingress.world.services.SentCount();
    ingress.lsp->RemoveHeadRange(1, true, 5);
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"5", "5", "5"}));
    EXPECT_EQ(RecordInstances(ingress.world.services, before), (std::vector<uint32_t>{0, 0, 5}));
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 0u);
    RecordingServices& s = ingress.world.services;
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateIngressLspsUp), -3);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateSessionFlaps), 3);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateUpState), -3);
    EXPECT_EQ(s.statList[ERSVP::kStatListIngressLspsUp], -3);
    EXPECT_NE(ingress.world.tracer.lines.find("Removing sender: "), std::string::npos);

    // Gone already: the reply comes at once.
    ingress.lsp->RemoveHeadRange(1, true, 6);
    ASSERT_EQ(s.completions.size(), 1u);
    EXPECT_EQ(s.completions[0].instance, 6u);
}

TEST(LiveRSVPIngressTeardown, LosingTheNeighbourCountsOneFlapPerUpSubLsp)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(P2MPTail(4), 1);
    ASSERT_EQ(ingress.Keys().size(), 4u);
    BringAllUp(ingress);
    ingress.world.services.aggregateStats.clear();
    const size_t before = ingress.world.services.SentCount();
    ingress.table.TearDownAll();
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"5", "5", "5", "5"}));
    RecordingServices& s = ingress.world.services;
    EXPECT_EQ(s.Aggregate(kAggregateIngressSubLspsUp), -4);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateSessionFlaps), 4);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateIngressLspsUp), -1);  // one tunnel
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderPathSent), 4u);
}

TEST(RSVPIngressTeardown, AnExpiredStateTimerTakesTheReservationDown)
{
    StartedIngress ingress(2);
    const std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
    ingress.BringUp(keys[0], 1000);
    ingress.world.services.aggregateStats.clear();
    // (3 + 0.5) x 1.5 x 30000 ms without a Resv refresh.
    ingress.clock->Advance(157500);
    ingress.table.ExpireReservations(*ingress.lsp);
    RecordingServices& s = ingress.world.services;
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderUp), 0u);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateUpState), -1);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregatePathSentState), 1);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateIngressLspsUp), -1);
    EXPECT_EQ(s.Aggregate(ERSVP::kAggregateSessionFlaps), 1);
    EXPECT_NE(s.aggregateStats.count(21), 0u);  // the other sender's Path lifetime ran out
    EXPECT_NE(ingress.world.tracer.lines.find("Reservation for "), std::string::npos);
    EXPECT_NE(ingress.world.tracer.lines.find(" down.\n"), std::string::npos);
}

TEST(LiveRSVPMakeBeforeBreak, InitiateSendsOneReplacementPerSenderWithTheReplyOnTheLast)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3);
    BringAllUp(ingress);
    ingress.world.services.aggregateStats.clear();
    const size_t before = ingress.world.services.SentCount();
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, true, 11, false);
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(RecordInstances(ingress.world.services, before), (std::vector<uint32_t>{0, 0, 11}));
    EXPECT_EQ(ingress.world.services.Aggregate(ERSVP::kAggregatePathSentState), 3);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
    ASSERT_EQ(replacements.size(), 3u);
    for (const auto& key : replacements) EXPECT_EQ(key.GetLspId(), 30000);  // the re-optimised LSP-id set
    EXPECT_TRUE(ingress.world.services.completions.empty());

    // A second start finds every sender busy and answers at once.
    ingress.world.tracer.Take();
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, true, 12, false);
    EXPECT_NE(ingress.world.tracer.lines.find("Skipping Re-optimization for LSP::\n"), std::string::npos);
    EXPECT_NE(ingress.world.tracer.lines.find("Reason:: Make-b4-break is in progress for this LSP\n"),
              std::string::npos);
    ASSERT_EQ(ingress.world.services.completions.size(), 1u);
    EXPECT_EQ(ingress.world.services.completions[0].instance, 12u);
}

TEST(LiveRSVPMakeBeforeBreak, CompleteAnswersAfterTheLastReplacementsResv)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(3);
    BringAllUp(ingress);
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, true, 21, true);
    auto& counts = ingress.lsp->MakeBeforeBreakReplyCounts();
    ASSERT_EQ(counts.size(), 1u);
    const EmProto_EComponentId rangePath = counts.begin()->first;
    EXPECT_EQ(counts.begin()->second, 3);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
    ASSERT_EQ(replacements.size(), 3u);
    ingress.world.services.aggregateStats.clear();
    std::vector<int> left;
    uint32_t label = 2000;
    for (const auto& key : replacements) {
        const size_t before = ingress.world.services.SentCount();
        EXPECT_TRUE(ResvOfReplacement(ingress, key, label++));
        EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"5"}));  // the old sender's PathTear
        const bool last = &key == &replacements.back();
        EXPECT_EQ(RecordInstances(ingress.world.services, before), (std::vector<uint32_t>{last ? 21u : 0u}));
        left.push_back(counts.count(rangePath) ? counts[rangePath] : 0);
    }
    EXPECT_EQ(left, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 3u);
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderUp), 3u);
    EXPECT_EQ(ingress.world.services.Aggregate(kAggregatePathReOptimizations), 3);
    EXPECT_TRUE(ingress.world.services.completions.empty());
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_FALSE(s.makeBeforeBreak); });
}

TEST(RSVPMakeBeforeBreak, TwoSuccessiveReplacementsAlternateBetweenTheLspIdSets)
{
    StartedIngress ingress(1);
    BringAllUp(ingress);
    std::vector<uint16_t> ids;
    for (int round = 0; round < 2; ++round) {
        ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, false, 0, false);
        const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
        ASSERT_EQ(replacements.size(), 1u);
        ids.push_back(replacements[0].GetLspId());
        EXPECT_TRUE(ResvOfReplacement(ingress, replacements[0], 3000 + round));
    }
    EXPECT_EQ(ids, (std::vector<uint16_t>{30000, 1}));
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 1u);
}

TEST(RSVPMakeBeforeBreak, APointToMultipointTunnelSwitchesWhenItsFourthReplacementIsUp)
{
    StartedIngress ingress(P2MPTail(4), 1);
    BringAllUp(ingress);
    ingress.lsp->MakeBeforeBreak(1, 0, 0, 0, false, 0, false);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = ingress.Replacements();
    ASSERT_EQ(replacements.size(), 4u);
    for (size_t i = 0; i < replacements.size(); ++i) {
        const size_t before = ingress.world.services.SentCount();
        const bool completed = ResvOfReplacement(ingress, replacements[i], 4000 + static_cast<uint32_t>(i));
        EXPECT_EQ(completed, i == 3) << i;
        const size_t tears = i == 3 ? 4 : 0;
        EXPECT_EQ(ingress.world.services.SentCount() - before, tears) << i;
    }
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 4u);
    ingress.Each([](ERSVP::SenderState& s) { EXPECT_EQ(s.senderTemplate.GetLspId(), 30000); });
}

TEST(RSVPMakeBeforeBreak, APathErrNotifyAsksForANewPathOfTheNamedSender)
{
    struct Case {
        uint16_t value;
        bool reOptimisation;  // the head range supports it
        size_t replacements;
        const char* trace;
    };
    const Case cases[] = {
        {3, true, 1, "Sending out path with new lsp id for Path Re-Optimization\n"},
        {6, true, 1, "Replacement LSP / Sub LSP :: \n"},
        {7, true, 1, nullptr},
        {8, true, 1, nullptr},
        {4, true, 0, nullptr},
        {6, false, 0, "Path Re-Optimization is not supported for this Head LSR\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        StartedIngress ingress(1, [&](ERSVPConfigSenderRange& head) { head.SetReoptimisation(c.reOptimisation); });
        BringAllUp(ingress);
        ERSVP::PathErr error = rsvptest::fixture::PathErrOf();
        ERSVP::SenderDescriptor sender;
        sender.SetSenderTemplate(ingress.Keys()[0]);
        sender.SetSenderTSpec(rsvptest::fixture::TSpec());
        error.SetSenderDescriptor(sender);
        ERSVP::ObjErrNotify notify(0, c.value);
        notify.SetErrorNode(Ip("10.1.0.2"));
        error.SetErrorSpec(notify);
        auto* data = new EEventDataRSVP;
        data->SetData(rsvptest::EncodedMessage(error));
        ingress.world.tracer.Take();
        const size_t before = ingress.world.services.SentCount();
        EStateMachineEvent event(ERSVP::kEventPacket, ingress.lsp.get(), ingress.lsp.get(), 0, data, 0);
        ingress.lsp->HandleEvent(event);
        EXPECT_EQ(ingress.Replacements().size(), c.replacements);
        EXPECT_EQ(ingress.world.services.SentCount() - before, c.replacements);
        if (c.trace != nullptr) {
            EXPECT_NE(ingress.world.tracer.lines.find(c.trace), std::string::npos) << ingress.world.tracer.lines;
        }
        // A request naming the replacement itself is skipped.
        if (c.replacements == 1) {
            ERSVP::ObjSenderTemplate replacement = ingress.Replacements()[0];
            ingress.table.HandlePathReOptimizationRequest(*ingress.lsp, replacement);
            EXPECT_EQ(ingress.Replacements().size(), 1u);
            EXPECT_NE(ingress.world.tracer.lines.find("Skipping Re-optimization for LSP::\n"), std::string::npos);
        }
    }
}

TEST(RSVPIngressFastLookup, UnderCpfControlStartedSendersAreHashedUntilTheyStop)
{
    for (const bool cpf : {false, true}) {
        SCOPED_TRACE(cpf);
        // The mode is read by each hash operation: set it before the start.
        StartedIngress ingress(P2PTail("10.9.0.1", 1, 7), 2, [&](ERSVPConfigSenderRange&) {});
        RecordingServices& s = ingress.world.services;
        if (!cpf) {
            EXPECT_TRUE(s.fastLookup.empty());
            continue;
        }
        s.cpfMode = true;
        const std::vector<ERSVP::ObjSenderTemplate> keys = ingress.Keys();
        ingress.table.Lock();
        for (const auto& key : keys) ingress.table.AddToFastLookupHash(*ingress.lsp, key);
        ingress.table.Unlock();
        EXPECT_EQ(s.fastLookup.size(), 2u);
        EXPECT_EQ(*s.fastLookup.begin(), "7/1/0/10.1.0.1/10.1.0.2/10.1.0.1/10.9.0.1/4");
        // A second entry of the same key is refused and traced.
        ingress.world.tracer.Take();
        ingress.table.Lock();
        ingress.table.AddToFastLookupHash(*ingress.lsp, keys[0]);
        ingress.table.Unlock();
        EXPECT_NE(ingress.world.tracer.lines.find("Duplicate Lsp/Backup Lsp detected.Please correct configuration and "
                                                  "then proceed.\nTunnel ID:7 ,LSP ID: 1 ,Sender IP:10.1.0.1"),
                  std::string::npos)
            << ingress.world.tracer.lines;
        ingress.lsp->Stop(false, nullptr, 0);
        EXPECT_TRUE(s.fastLookup.empty());
        EXPECT_EQ(s.oamUpdates, 1);
        // Gone already: the removal is traced.
        ingress.table.Lock();
        ingress.table.RemoveFromFastLookupHash(*ingress.lsp, ERSVP::ObjSenderTemplate());
        ingress.table.Unlock();
        EXPECT_NE(ingress.world.tracer.lines.find("PROBLEM IN REMOVING LSP -> Tunnel ID: 7 ,LSP ID: 0"),
                  std::string::npos);
    }
}

TEST(RSVPIngressSenderStatistics, ASendersOwnNodeCountsItsPathsAndItsPathTear)
{
    StartedIngress ingress(1);
    ingress.Each([](ERSVP::SenderState& s) { s.statisticsOn = true; });
    ingress.table.Lock();
    ingress.table.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) {
        ingress.table.SendPath(lsp, s, &s.senderTemplate, false, true);
    });
    ingress.table.Unlock();
    const std::string node =
        "OurAddress-10.1.0.1/NeighbourAddress-10.1.0.2/SourceAddress-10.1.0.1/LSPId-1/DestAddress-10.9.0.1/TunnelId-7";
    RecordingServices& s = ingress.world.services;
    EXPECT_EQ((s.senderStats[{node, ERSVP::kSenderStatPathsTx}]), 1);
    ingress.table.StopSenders(*ingress.lsp, false, EmProto_EComponentId(), 0);
    EXPECT_EQ((s.senderStats[{node, ERSVP::kSenderStatPathTearsTx}]), 1);  // counted before its node goes
    EXPECT_EQ(s.deletedSenderNodes, (std::vector<std::string>{node}));
}

TEST(LiveRSVPIngressStartIdle, IdleSendersOfAnLspSendTheirFirstPath)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    StartedIngress ingress(2);
    ingress.table.ForEachSender(
        [&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) { ingress.table.Apply(lsp, s, ERSVP::kSenderEventTear); });
    const size_t before = ingress.world.services.SentCount();
    EXPECT_EQ(ingress.table.StartIdleSenders(*ingress.lsp), 2u);
    EXPECT_EQ(ingress.MessageTypes(before), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(ingress.table.StartIdleSenders(*ingress.lsp), 0u);

    // By head range: only range 1's idle senders; none of range 9.
    ingress.table.ForEachSender(
        [&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) { ingress.table.Apply(lsp, s, ERSVP::kSenderEventTear); });
    const size_t again = ingress.world.services.SentCount();
    ingress.table.StartSendersOfHeadRange(*ingress.lsp, 9);
    EXPECT_EQ(ingress.world.services.SentCount(), again);
    ingress.table.StartSendersOfHeadRange(*ingress.lsp, 1);
    EXPECT_EQ(ingress.world.services.SentCount(), again + 2);
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderPathSent), 2u);
}

TEST(RSVPIngressTeardown, UnderCpfControlAPointToPointPathTearIsNotSentAndItsRequestAnsweredAtOnce)
{
    StartedIngress ingress(1);
    BringAllUp(ingress);
    ingress.world.services.cpfMode = true;
    ingress.world.services.aggregateStats.clear();
    const size_t before = ingress.world.services.SentCount();
    ingress.table.Lock();
    ingress.table.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) {
        ingress.table.SendPathTear(lsp, s, true, EmProto_EComponentId(std::vector<uint32_t>{3, 1, 1, 1}), 33);
    });
    ingress.table.Unlock();
    EXPECT_EQ(ingress.world.services.SentCount(), before);
    ASSERT_EQ(ingress.world.services.completions.size(), 1u);
    EXPECT_EQ(ingress.world.services.completions[0].instance, 33u);
    EXPECT_EQ(ingress.world.services.Aggregate(ERSVP::kAggregateIngressLspsUp), -1);
    EXPECT_EQ(ingress.table.CountSendersInState(ERSVP::kSenderIdle), 1u);
}
