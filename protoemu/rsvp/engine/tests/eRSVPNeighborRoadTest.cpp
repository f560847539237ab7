// Two neighbours facing each other: hellos bring both up, summary refreshes
// and NACKs cross, and every message is read by the referee.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "eRSVPReferee.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpEngineHarness.h"

namespace {

using namespace rsvpengine;
using N = ERSVP::Neighbor;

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
    EXPECT_EQ(road.a.services.Stat("10.1.0.1-10.1.0.2", N::kStatSrefreshTx), 1);
    EXPECT_EQ(road.b.services.Stat("10.1.0.2-10.1.0.1", N::kStatSrefreshRx), 1);
    EXPECT_EQ(road.b.tables.refreshed, std::vector<uint32_t>({1, 2, 3}));
    // Ids 1 and 3 come back in one Ack, NACKed in a's epoch.
    EXPECT_EQ(road.a.tables.nacked, std::vector<uint32_t>({1, 3}));
    EXPECT_EQ(road.a.services.Stat("10.1.0.1-10.1.0.2", N::kStatNacksRx), 2);
    EXPECT_EQ(road.b.services.Stat("10.1.0.2-10.1.0.1", N::kStatNacksTx), 2);
    EXPECT_TRUE(road.b.tables.nacked.empty());
    // Hellos every second kept both up.
    road.RunFor(20000);
    EXPECT_EQ(road.a.neighbor->GetState(), N::kUp);
    EXPECT_EQ(road.b.neighbor->GetState(), N::kUp);
    EXPECT_GE(road.a.services.Stat("10.1.0.1-10.1.0.2", N::kStatHellosRx), 20);
}

TEST_F(TwoNeighbors, ASilentNeighbourIsHelpedThroughItsRestartAndRecovery)
{
    Configure();
    road.b.pair.SetRestartingMode(true);
    road.b.pair.SetRestartCycleCount(1);
    road.b.pair.SetRestartStartDelay(3000);
    road.b.pair.SetRestartDuration(6000);
    road.b.pair.SetRestartTime(10000);
    road.b.pair.SetRecoveryTime(8000);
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

TEST_F(TwoNeighbors, LiveEveryHelloSrefreshAndAckOfTheRoadIsReadByTheReferee)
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

}  // namespace
