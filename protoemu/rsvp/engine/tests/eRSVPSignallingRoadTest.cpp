// The ingress and the egress side by side: the ingress's Paths reach the
// egress, the egress's Resvs come back, and the LSPs come up.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eEventDataRSVP.h"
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

// Two neighbour pairs facing each other over one link.
struct Road {
    Road(const Tail& tail, unsigned senders, bool refreshReduction = false) : ingressTable(&ingress.services)
    {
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
        tail_->Start(5);
        head_->Start(4);
    }

    // Hands every message queued on one side to the other until both are
    // quiet; each message once, in the order it was queued.
    void Pump()
    {
        for (bool moved = true; moved;) {
            moved = false;
            for (; toEgress < ingress.services.sent.size(); ++toEgress, moved = true) {
                Deliver(*tail_, ingress.services.sent[toEgress].bytes);
            }
            for (; toIngress < egress.services.sent.size(); ++toIngress, moved = true) {
                Deliver(*head_, egress.services.sent[toIngress].bytes);
            }
        }
    }
    void Deliver(ERSVP::LSP& lsp, const EmProto_EBlob& bytes)
    {
        auto* data = new EEventDataRSVP;
        data->SetData(bytes);
        EmProto_EIPAddress tailAddress;
        uint16_t tunnelId = 0;
        lsp.GetTailRange().GetDestinationAddress(0, tailAddress);
        lsp.GetTailRange().GetTunnelId(0, tunnelId);
        data->SetTailAddress(tailAddress);
        data->SetTunnelId(tunnelId);
        EStateMachineEvent event(ERSVP::kEventPacket, &lsp, &lsp, 0, data, 0);
        lsp.HandleEvent(event);
    }
    std::vector<EmProto_EBlob> Messages() const
    {
        std::vector<EmProto_EBlob> all;
        for (const QueuedPacket& p : ingress.services.sent) all.push_back(p.bytes);
        for (const QueuedPacket& p : egress.services.sent) all.push_back(p.bytes);
        return all;
    }

    PairWorld ingress;
    PairWorld egress;
    ERSVP::MessageIdCounter ingressIds;
    ERSVP::MessageIdCounter egressIds;
    ERSVP::IngressSenderTable ingressTable;
    ERSVP::EgressReservationTable egressTable;
    std::unique_ptr<ERSVP::LSPClient> head_;
    std::unique_ptr<ERSVP::LSPServer> tail_;
    size_t toEgress = 0;
    size_t toIngress = 0;
};

TEST(RSVPSignallingRoad, FiftyPointToPointLspsComeUpWithOneLabelEach)
{
    Road road(P2PTail("10.9.0.1", 1, 7), 50);
    road.Pump();
    // The first pass starts 40 senders; the next starts the rest.
    road.head_->StartPendingSenders();
    road.Pump();

    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 50u);
    EXPECT_EQ(road.egressTable.CountReservations(road.tail_.get()), 50u);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 50);
    EXPECT_EQ(road.egress.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatEgressTunnelsUp), 50);
    std::set<uint32_t> labels;
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) {
        labels.insert(sender.label);
    });
    road.ingressTable.Unlock();
    ASSERT_EQ(labels.size(), 50u);
    EXPECT_EQ(*labels.begin(), 1000u);
    EXPECT_EQ(*labels.rbegin(), 1049u);

    // The egress's Stop tears its reservations down, each with a ResvTear
    // that brings its sender back to Path sent.
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    EXPECT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderPathSent), 50u);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 0);
}

TEST(RSVPSignallingRoad, APointToMultipointRangeOfTwoLeavesComesUpOnOneSharedLabel)
{
    Tail tail;
    tail.SetSessionType(Tail::kSessionP2MP);
    tail.SetTailAddresses(Range("0.0.0.7", 1));
    tail.SetFirstTunnelId(3);
    tail.SetLastTunnelId(3);
    ERSVPConfigTunnelLeafRange leaves;
    leaves.SetEnabled(true);
    leaves.SetLeafAddresses(Range("10.7.0.1", 2));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), leaves);
    Road road(tail, 1);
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
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) { sender.state = 0; });
    road.ingressTable.Unlock();
    const size_t before = road.ingress.services.sent.size();
    road.Deliver(*road.head_, road.egress.services.sent.back().bytes);
    ASSERT_EQ(road.ingress.services.sent.size(), before + 1);
    std::unique_ptr<ERSVP::Message> answer = rsvptest::DecodeMessage(road.ingress.services.sent.back().bytes);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->GetType(), ERSVP::Message::kTypeResvErr);
    std::unique_ptr<ERSVP::Object> error = answer->FindObject(ERSVP::kClassErrorSpec);
    auto* errorSpec = dynamic_cast<ERSVP::ObjErrorSpec*>(error.get());
    ASSERT_NE(errorSpec, nullptr);
    // RFC 2205, appendix B: 4, no sender information for this Resv message.
    EXPECT_EQ(errorSpec->GetErrorCode(), 4);
    EXPECT_EQ(road.ingress.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 1);
}

TEST(RSVPSignallingRoad, WithRefreshReductionOnlyUpSendersAreSummaryRefreshedAndResvIdsRefreshTheirState)
{
    Road road(P2PTail("10.9.0.1", 1, 7), 3, true);
    // The Paths are out (ids 0, 1, 2 of the ingress pair), no Resv back yet.
    std::list<ERSVP::IdListItem> ids;
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_TRUE(ids.empty());
    road.Pump();
    ASSERT_EQ(road.ingressTable.CountSendersInState(ERSVP::kSenderUp), 3u);
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_EQ(MessageIdsOf(ids), (std::vector<uint32_t>{0, 1, 2}));
    road.ingressTable.Lock();
    road.ingressTable.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& sender) {
        EXPECT_EQ(sender.refreshInterval, 0u);
        EXPECT_TRUE(sender.incomingIdListed);
    });
    road.ingressTable.Unlock();
    // The egress pair numbers its Resvs from 0 too.
    EXPECT_TRUE(road.ingressTable.RefreshByMessageId(0));
    EXPECT_TRUE(road.ingressTable.RefreshByMessageId(2));
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(3));
    road.ingress.services.signallingDisabled = true;
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(0));
    road.ingress.services.signallingDisabled = false;

    // A ResvTear takes the sender out of the incoming map.
    road.tail_->Stop(false, nullptr, 0);
    road.Pump();
    EXPECT_FALSE(road.ingressTable.RefreshByMessageId(0));
    ids.clear();
    road.ingressTable.CollectRefreshIds(ids);
    EXPECT_TRUE(ids.empty());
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
    EXPECT_EQ(v.Values("rsvp.label.label"), (std::vector<std::string>{"1000", "1001", "1002"}));
}

}  // namespace
