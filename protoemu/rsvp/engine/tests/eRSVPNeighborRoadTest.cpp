// Two neighbours facing each other: hellos bring both up, summary refreshes
// and NACKs cross, and every message is read by the referee.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eRSVPConfigSenderRange.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPReferee.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpEngineHarness.h"

namespace {

using namespace rsvpengine;
using N = ERSVP::Neighbor;

// One own restart 3 s after the first hello: 6 s silent, advertising a
// restart time of 10 s and the given recovery time.
void RestartOnce(ERSVPConfigNeighborPair& pair, uint32_t recoveryMs)
{
    pair.SetRestartingMode(true);
    pair.SetRestartCycleCount(1);
    pair.SetRestartStartDelay(3000);
    pair.SetRestartDuration(6000);
    pair.SetRestartTime(10000);
    pair.SetRecoveryTime(recoveryMs);
}

struct TwoNeighbors : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    NeighborRoad road{*clock};

    void Configure()
    {
        for (NeighborWorld* side : {&road.a, &road.b}) {
            side->pair.SetHelperMode(true);
            side->pair.SetRefreshReductionEnabled(true);
            side->pair.SetSummaryRefreshInterval(5000);
        }
        // The summary refreshes list what each side's tables hold; b knows
        // one of a's ids, so a's other ids come back NACKed.
        road.a.tables.refreshIds = {1, 2, 3};
        road.b.tables.refreshIds = {70};
        road.b.tables.known = {2};
        road.a.tables.known = {70};
    }
    std::vector<uint8_t> Types(const std::vector<EmProto_EBlob>& messages)
    {
        std::vector<uint8_t> types;
        for (const EmProto_EBlob& bytes : messages) types.push_back(ERSVP::Message::PeekMessageType(bytes, 0));
        return types;
    }
};

TEST_F(TwoNeighbors, HellosBringBothUpAndSummaryRefreshesAreAnsweredWithNacksForUnknownIds)
{
    Configure();
    road.Start();
    EXPECT_EQ(road.a.neighbor->GetState(), N::kUp);
    EXPECT_EQ(road.b.neighbor->GetState(), N::kUp);
    // Each side echoes the other's instance.
    EXPECT_EQ(road.a.neighbor->GetNeighborInstance(), road.b.neighbor->GetOwnInstance());
    EXPECT_EQ(road.b.neighbor->GetNeighborInstance(), road.a.neighbor->GetOwnInstance());
    EXPECT_TRUE(road.a.flags.IsPeerCapable());
    road.RunFor(5000);
    EXPECT_EQ(road.a.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatSrefreshTx), 1);
    EXPECT_EQ(road.b.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatSrefreshRx), 1);
    EXPECT_EQ(road.b.tables.refreshed, std::vector<uint32_t>({1, 2, 3}));
    // Ids 1 and 3 come back in one Ack, NACKed in a's epoch.
    EXPECT_EQ(road.a.tables.nacked, std::vector<uint32_t>({1, 3}));
    EXPECT_EQ(road.a.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatNacksRx), 2);
    EXPECT_EQ(road.b.services.Stat("10.1.0.2-10.1.0.1", ERSVP::kStatNacksTx), 2);
    EXPECT_TRUE(road.b.tables.nacked.empty());
    // Hellos every second kept both up.
    road.RunFor(20000);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kUp);
    EXPECT_EQ(road.b.neighbor->GetState(), N::kUp);
    EXPECT_GE(road.a.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatHellosRx), 20);
}

TEST_F(TwoNeighbors, ASilentNeighbourIsHelpedThroughItsRestartAndRecovery)
{
    Configure();
    RestartOnce(road.b.pair, 8000);
    road.Start();
    road.RunFor(3000);
    ASSERT_EQ(road.b.neighbor->GetOwnRestartState(), N::kOwnRestarting);
    road.RunFor(5000);
    // a lost b's hellos and, b having advertised a restart time, helps.
    EXPECT_EQ(road.a.neighbor->GetState(), N::kRestarting);
    road.RunFor(1000);
    // b is back with a new instance: a recovers with it.
    EXPECT_EQ(road.b.neighbor->GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kRecovering);
    EXPECT_NE(road.a.tracer.Take().find("Neighbor 10.1.0.2 transitioned from Restarting to Recovering\n\n"),
              std::string::npos);
    road.RunFor(8000);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kUp);
    EXPECT_EQ(road.b.neighbor->GetState(), N::kUp);
}

// tshark reads them: a live referee.
using LiveTwoNeighbors = TwoNeighbors;

TEST_F(LiveTwoNeighbors, EveryHelloSrefreshAndAckOfTheRoadIsReadByTheReferee)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Configure();
    road.Start();
    road.RunFor(5000);
    std::vector<RsvpReferee::Packet> packets;
    for (const EmProto_EBlob& bytes : road.AllSent()) {
        packets.emplace_back(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    const std::vector<uint8_t> types = Types(road.AllSent());
    EXPECT_NE(std::find(types.begin(), types.end(), ERSVP::Message::kTypeSRefresh), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), ERSVP::Message::kTypeAck), types.end());
    const RsvpReferee::Verdict v = RsvpReferee::Judge(packets);
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    EXPECT_EQ(v.checksums, packets.size());
}

// The LSPs of both ends beside their neighbours: a's ingress LSP with its
// senders toward b's egress LSP, their messages carried by the road's
// services, the handler's periodic refresh pass run at every step.
struct LspRoad {
    LspRoad(NeighborRoad& r, unsigned senders) : road(r), ingressTable(&r.a.services), egressSideIngress(&r.b.services)
    {
        ERSVPConfigDestinationRange head = P2PTail("10.9.0.1", 1, 7);
        ERSVPConfigSenderRange range;
        range.SetHeadAddresses(Range("10.1.0.1", senders));
        range.SetFirstLspId(1);
        range.SetLspIdCount(1);
        range.SetEnabled(true);
        range.SetRefreshInterval(30000);
        head.AddSenderRange(range);
        head.SetLocalId(1);
        road.a.pair.ClearTailRanges();
        road.a.pair.GetTailRanges().AddCopyWithID(1, head);
        ERSVPConfigDestinationRange tail = P2PTail("10.9.0.1", 1, 7);
        tail.SetRefreshInterval(30000);
        tail.SetLocalId(1);
        road.b.pair.ClearTailRanges();
        road.b.pair.GetTailRanges().AddCopyWithID(1, tail);
        ingressTable.SetMessageIdCounter(&ingressIds);
        egressTable.SetMessageIdCounter(&egressIds);
        road.a.services.carry = [this](const QueuedPacket& p) { inFlight.emplace_back(true, p.bytes); };
        road.b.services.carry = [this](const QueuedPacket& p) { inFlight.emplace_back(false, p.bytes); };
    }
    // After the road's Start: the LSPs, and the neighbours on the real tables.
    void Start()
    {
        ERSVP::LSPWiring in;
        in.trace = &road.a.trace;
        in.labelPool = &poolA;
        in.ingressTable = &ingressTable;
        in.egressTable = &ingressSideEgress;
        in.txContext = &road.a.context;
        in.services = &road.a.services;
        ERSVP::LSPWiring out = in;
        out.trace = &road.b.trace;
        out.labelPool = &poolB;
        out.ingressTable = &egressSideIngress;
        out.egressTable = &egressTable;
        out.txContext = &road.b.context;
        out.services = &road.b.services;
        headLsp = std::make_unique<ERSVP::LSPClient>(road.a.pair, 1, 0, in, ERSVP::LSPClientOptions{});
        tailLsp = std::make_unique<ERSVP::LSPServer>(road.b.pair, 1, 0, out);
        headLsp->SetNeighborState(&road.a.flags);
        tailLsp->SetNeighborState(&road.b.flags);
        road.a.neighbor->SetTables(nullptr);
        road.a.neighbor->AttachIngressTable(&ingressTable);
        road.a.neighbor->AttachEgressTable(&ingressSideEgress);
        road.b.neighbor->SetTables(nullptr);
        road.b.neighbor->AttachIngressTable(&egressSideIngress);
        road.b.neighbor->AttachEgressTable(&egressTable);
        tailLsp->Start(5);
        headLsp->Start(4);
        road.onStep = [this] { Step(); };
        for (int pass = 0; pass < 5; ++pass) {
            Pump();
            headLsp->StartPendingSenders();
        }
        Pump();
    }
    void Step()
    {
        ingressTable.RefreshDuePaths();
        egressTable.Lock();
        egressTable.RefreshDueResvs();
        egressTable.ExpireReservations(*tailLsp);
        egressTable.Unlock();
        Pump();
    }
    void Pump()
    {
        while (!inFlight.empty()) {
            auto next = inFlight.front();
            inFlight.erase(inFlight.begin());
            DeliverToLsp(next.first ? static_cast<ERSVP::LSP&>(*tailLsp) : *headLsp, next.second);
        }
    }

    NeighborRoad& road;
    ERSVP::LabelPool poolA{1000, 1999};
    ERSVP::LabelPool poolB{1000, 1999};
    ERSVP::MessageIdCounter ingressIds;
    ERSVP::MessageIdCounter egressIds;
    ERSVP::IngressSenderTable ingressTable;
    ERSVP::EgressReservationTable egressTable;
    ERSVP::IngressSenderTable egressSideIngress;
    ERSVP::EgressReservationTable ingressSideEgress;
    std::unique_ptr<ERSVP::LSPClient> headLsp;
    std::unique_ptr<ERSVP::LSPServer> tailLsp;
    std::vector<std::pair<bool, EmProto_EBlob>> inFlight;  // true: toward the egress
};

TEST_F(TwoNeighbors, AHundredLspsStayUpThroughTheEgressSidesRestartWithTheHelperOn)
{
    road.a.pair.SetHelperMode(true);
    RestartOnce(road.b.pair, 20000);
    LspRoad lsps(road, 100);
    road.Start(false);
    lsps.Start();
    ASSERT_EQ(lsps.ingressTable.CountSendersInState(ERSVP::kSenderUp), 100u);
    ASSERT_EQ(lsps.egressTable.CountReservations(lsps.tailLsp.get()), 100u);

    road.RunFor(3000);
    ASSERT_EQ(road.b.neighbor->GetOwnRestartState(), N::kOwnRestarting);
    road.RunFor(6000);
    EXPECT_EQ(road.b.neighbor->GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kRecovering);
    road.RunFor(25000);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kUp);
    EXPECT_NE(road.b.tracer.Take().find("Graceful-Restart: Process Stopped with Neighbor. 10.1.0.1\n\n"),
              std::string::npos);
    EXPECT_EQ(lsps.ingressTable.CountSendersInState(ERSVP::kSenderUp), 100u);
    EXPECT_EQ(lsps.egressTable.CountReservations(lsps.tailLsp.get()), 100u);
    EXPECT_EQ(road.a.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressTunnelsUp), 100);
    // Every sender's Path of the recovery carried its label (RFC 3473,
    // 9.5.2); a sender whose refresh fell due within the recovery sent two.
    EXPECT_GE(road.a.services.Aggregate(ERSVP::kAggregatePathsWithRecoveryLabelTx), 100);
}

}  // namespace
