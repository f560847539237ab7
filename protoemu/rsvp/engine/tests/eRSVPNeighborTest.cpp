// The neighbour state machine on the manual clock: hellos and their
// instances, the liveness table under hello loss and the neighbour's
// restart capability, the helper's recovery, BFD and the lifecycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eEventDataRSVPInterface.h"
#include "eEventGenerator.h"
#include "eRSVPHelloMessage.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpEngineHarness.h"

namespace {

using namespace rsvpengine;
using N = ERSVP::Neighbor;
using Calls = std::vector<std::string>;

struct NeighborTest : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    NeighborWorld world{*clock};

    ClockedNeighbor& StartedNeighbor()
    {
        ClockedNeighbor& n = world.Make();
        n.Start(4, "eth1", 1500);
        return n;
    }
};

TEST_F(NeighborTest, AStartSendsAHelloRequestWithTtlOneAndArmsHelloAndHousekeeping)
{
    ClockedNeighbor& n = StartedNeighbor();
    EXPECT_TRUE(n.IsStarted());
    EXPECT_EQ(n.GetOwnInstance(), 1u);
    EXPECT_EQ(n.DueIn(N::kTimerHello), 1000);
    EXPECT_EQ(n.DueIn(N::kTimerHousekeeping), 5000);
    EXPECT_FALSE(n.IsArmed(N::kTimerSrefresh));
    EXPECT_EQ(world.services.neighborDescriptor.ttl, 1);
    EXPECT_EQ(world.services.neighborDescriptor.stackValue, 16129);
    EXPECT_EQ(world.services.neighborMap.size(), 1u);
    auto hellos = world.TakeSentHellos();
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(hellos[0]->GetTTL(), 1);
    ERSVP::ObjHello request;
    ASSERT_TRUE(hellos[0]->GetHelloRequest(request));
    EXPECT_EQ(request.GetSrcInstance(), 1u);
    EXPECT_EQ(request.GetDstInstance(), 0u);
    EXPECT_EQ(world.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatHellosTx), 1);
    EXPECT_NE(world.tracer.Take().find("Starting Neighbor. This neighbor and all its tail ranges will be linked "
                                       "with Interface Index 4\n"),
              std::string::npos);

    // A second start only answers; the instance stays.
    n.Start(4, "eth1", 1500);
    EXPECT_EQ(n.GetOwnInstance(), 1u);
    EXPECT_NE(world.tracer.Take().find("Neighbor state machine is already running\n"), std::string::npos);
}

TEST_F(NeighborTest, AHelloRequestIsAnsweredWithAnAckEchoingItsInstanceAndTheNeighbourComesUp)
{
    ClockedNeighbor& n = StartedNeighbor();
    world.TakeSent();
    n.Receive(NeighborWorld::HelloFrom(77, 0));
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_EQ(n.GetNeighborInstance(), 77u);
    EXPECT_EQ(n.GetHelloCountdown(), 3);
    auto hellos = world.TakeSentHellos();
    ASSERT_EQ(hellos.size(), 1u);
    ERSVP::ObjHelloAck ack;
    ASSERT_TRUE(hellos[0]->GetHelloAck(ack));
    EXPECT_EQ(ack.GetSrcInstance(), 1u);
    EXPECT_EQ(ack.GetDstInstance(), 77u);
    EXPECT_NE(world.tracer.Take().find("Neighbor 10.1.0.2 transitioned from Unknown to Up\n\n"), std::string::npos);
    EXPECT_EQ(world.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatHellosRx), 1);
}

TEST_F(NeighborTest, TheNeighbourIsLostAtTheThirdHelloExpiryAfterItsLastHello)
{
    ClockedNeighbor& n = StartedNeighbor();
    // Before any hello nothing counts down.
    n.RunFor(10000);
    EXPECT_EQ(n.GetState(), N::kUnknown);
    n.Receive(NeighborWorld::HelloFrom(5, 1, false));
    ASSERT_EQ(n.GetState(), N::kUp);
    const int64_t first = n.DueIn(N::kTimerHello);
    n.RunFor(static_cast<uint64_t>(first) + 1000);  // two expiries
    EXPECT_EQ(n.GetState(), N::kUp);
    world.tables.Take();
    n.RunFor(1000);
    EXPECT_EQ(n.GetState(), N::kDown);
    EXPECT_EQ(world.tables.Take(), Calls({"DropAll"}));
    EXPECT_EQ(n.GetOwnInstance(), 2u);
    EXPECT_EQ(n.GetNeighborInstance(), 0u);
    EXPECT_NE(world.tracer.Take().find("Hello TimeOut detected. Neighbor 10.1.0.2 transitions from Up to Down\n\n"),
              std::string::npos);
    // Hellos go on after the loss.
    world.TakeSent();
    n.RunFor(1000);
    EXPECT_EQ(world.TakeSentHellos().size(), 1u);
}

// What a hello loss does, by helper mode and the neighbour's advertised
// times: the small model the table is checked against.
struct LossCase {
    bool helper;
    bool refreshReduction;
    int64_t restart;
    int64_t recovery;
    uint8_t state;
    Calls calls;
    int64_t restartTimer;   // -1: not armed
    int64_t recoveryTimer;  // -1: not armed
};

TEST_F(NeighborTest, AHelloLossMovesTheNeighbourAsHelperModeAndItsAdvertisedTimesSay)
{
    const LossCase cases[] = {
        {false, false, 5000, 30000, N::kDown, {"DropAll"}, -1, -1},
        {true, false, 0, 0, N::kDown, {"PeerRestart0"}, -1, -1},
        {true, false, 5000, 30000, N::kRestarting, {"SuspendAll", "PeerRestart1"}, 5000, -1},
        {true, true, 5000, 30000, N::kRestarting, {"SuspendAll", "PeerRestart1", "ForgetMessageIdMaps"}, 5000, -1},
        {true, false, 0xFFFFFFFF, 30000, N::kRestarting, {"SuspendAll", "PeerRestart1"}, -1, -1},
        {true, false, 0, 20000, N::kRecovering, {"PeerRestart2", "SuspendAll"}, -1, 20000},
        {true, true, 0, 20000, N::kRecovering, {"PeerRestart2", "SuspendAll", "ForgetMessageIdMaps"}, -1, 20000},
    };
    for (const LossCase& c : cases) {
        NeighborWorld w(*clock);
        w.pair.SetHelperMode(c.helper);
        w.pair.SetRefreshReductionEnabled(c.refreshReduction);
        w.pair.SetSummaryRefreshInterval(0);
        ClockedNeighbor& n = w.Make();
        n.Start(4, "eth1", 1500);
        n.Receive(NeighborWorld::HelloFrom(9, 1, true, c.restart, c.recovery));
        ASSERT_EQ(n.GetState(), N::kUp);
        w.tables.Take();
        const int64_t peerRestarts = w.services.neighborCounters[ERSVP::kCounterPeerGracefulRestarts];
        n.RunFor(static_cast<uint64_t>(n.DueIn(N::kTimerHello)) + 2000);
        const std::string what = std::to_string(c.helper) + "/" + std::to_string(c.restart) + "/" +
                                 std::to_string(c.recovery) + "/" + std::to_string(c.refreshReduction);
        EXPECT_EQ(n.GetState(), c.state) << what;
        EXPECT_EQ(w.tables.Take(), c.calls) << what;
        EXPECT_EQ(n.DueIn(N::kTimerPeerRestart), c.restartTimer) << what;
        EXPECT_EQ(n.DueIn(N::kTimerPeerRecovery), c.recoveryTimer) << what;
        EXPECT_EQ(w.services.neighborCounters[ERSVP::kCounterPeerGracefulRestarts] - peerRestarts,
                  c.state == N::kRecovering ? 1 : 0)
            << what;
        // Only a loss without help resets the instances.
        EXPECT_EQ(n.GetNeighborInstance(), c.helper ? 9u : 0u) << what;
        EXPECT_EQ(n.GetOwnInstance(), c.helper ? 1u : 2u) << what;
        const std::string trace = w.tracer.Take();
        EXPECT_NE(trace.find("Hello TimeOut detected. Neighbor 10.1.0.2 transitions from Up to " +
                             N::StateName(c.state) + "\n\n"),
                  std::string::npos)
            << what;
    }
}

struct HelperTest : NeighborTest {
    // A helped neighbour that advertised restart 5000 and recovery 30000
    // and went silent: Restarting.
    ClockedNeighbor& Restarting(int64_t recovery = 30000)
    {
        world.pair.SetHelperMode(true);
        ClockedNeighbor& n = StartedNeighbor();
        n.Receive(NeighborWorld::HelloFrom(9, 1, true, 5000, recovery));
        n.RunFor(static_cast<uint64_t>(n.DueIn(N::kTimerHello)) + 2000);
        EXPECT_EQ(n.GetState(), N::kRestarting);
        world.tables.Take();
        world.tracer.Take();
        return n;
    }
};

TEST_F(HelperTest, WhileTheNeighbourRestartsEveryHelloWeSendCarriesDestinationInstanceZero)
{
    world.pair.SetHelperMode(true);
    ClockedNeighbor& n = StartedNeighbor();
    n.Receive(NeighborWorld::HelloFrom(9, 1, true, 5000, 30000));
    world.TakeSentHellos();
    n.RunFor(1000);
    auto hellos = world.TakeSentHellos();
    ASSERT_EQ(hellos.size(), 1u);
    ERSVP::ObjHello request;
    ASSERT_TRUE(hellos[0]->GetHelloRequest(request));
    EXPECT_EQ(request.GetDstInstance(), 9u);
    // Helper mode advertises RESTART_CAP (no restart times of our own).
    ERSVP::ObjRestartCapability capability;
    EXPECT_TRUE(hellos[0]->GetRestartCapability(capability));
    n.RunFor(1000);
    world.TakeSentHellos();
    n.RunFor(1000);
    ASSERT_EQ(n.GetState(), N::kRestarting);
    n.RunFor(2000);
    hellos = world.TakeSentHellos();
    ASSERT_FALSE(hellos.empty());
    for (auto& hello : hellos) {
        ASSERT_TRUE(hello->GetHelloRequest(request));
        EXPECT_EQ(request.GetDstInstance(), 0u);
    }
}

TEST_F(HelperTest, TheSameInstanceWithinTheRestartTimeResumesTheStates)
{
    ClockedNeighbor& n = Restarting();
    n.RunFor(1000);
    n.Receive(NeighborWorld::HelloFrom(9, 0, true, 5000, 30000));
    EXPECT_EQ(world.tables.Take(), Calls({"PeerRestart0", "ResendIngress", "RestartEgressTimers"}));
    EXPECT_FALSE(n.IsArmed(N::kTimerPeerRestart));
    EXPECT_EQ(n.GetState(), N::kUp);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Hello-Message received from Neighbor 10.1.0.2 within the advertised Restarting-time 5000 "
                         "milli-seconds\n\n"),
              std::string::npos);
    EXPECT_NE(trace.find("Neighbor 10.1.0.2 transitioned from Restarting to Up\n\n"), std::string::npos);
}

TEST_F(HelperTest, ANewInstanceStartsTheRecoveryWhichEndsUpAfterTheRecoveryTime)
{
    ClockedNeighbor& n = Restarting();
    n.Receive(NeighborWorld::HelloFrom(10, 0, true, 5000, 30000));
    EXPECT_EQ(n.GetState(), N::kRecovering);
    EXPECT_EQ(world.tables.Take(),
              Calls({"PeerRestart0", "PeerRestart2", "SetRecoveryTime30000", "StartIngressRecovery30000"}));
    EXPECT_FALSE(n.IsArmed(N::kTimerPeerRestart));
    EXPECT_EQ(n.DueIn(N::kTimerPeerRecovery), 30000);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Neighbor 10.1.0.2 Src Instance ID changed from 9 to 10\n"), std::string::npos);
    EXPECT_NE(trace.find("Neighbor 10.1.0.2 transitioned from Restarting to Recovering\n\n"), std::string::npos);
    EXPECT_EQ(world.services.neighborCounters[ERSVP::kCounterPeerGracefulRestarts], 1);

    for (int i = 0; i < 29; ++i) {
        n.RunFor(1000);
        n.Receive(NeighborWorld::HelloFrom(10, 1, false, 5000, 30000));
    }
    EXPECT_EQ(n.GetState(), N::kRecovering);
    world.tables.Take();
    n.RunFor(1000);
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_EQ(world.tables.Take(), Calls({"EndRecovery", "PeerRestart0"}));
    EXPECT_NE(world.tracer.Take().find("Recovery-time Expired. Neighbor 10.1.0.2 transitioned from Recovering to "
                                       "Up\n\n"),
              std::string::npos);
}

TEST_F(HelperTest, ANeighbourSilentForItsWholeRestartTimeGoesDownWithItsStates)
{
    ClockedNeighbor& n = Restarting();
    const int64_t left = n.DueIn(N::kTimerPeerRestart);
    ASSERT_GT(left, 0);
    n.RunFor(static_cast<uint64_t>(left));
    EXPECT_EQ(n.GetState(), N::kDown);
    EXPECT_EQ(world.tables.Take(), Calls({"PeerRestart0", "ResumeAll", "DropAll"}));
    EXPECT_EQ(n.GetOwnInstance(), 2u);
    EXPECT_EQ(n.GetNeighborInstance(), 0u);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("No Hello received from Neighbor 10.1.0.2 within the advertised Restarting-time 5000 "
                         "milli-seconds\n"),
              std::string::npos);
    EXPECT_NE(trace.find("Neighbor 10.1.0.2 transitions from Restarting to Down\n\n"), std::string::npos);
}

TEST_F(HelperTest, ANewInstanceWithoutRecoveryTimeDropsTheStates)
{
    ClockedNeighbor& n = Restarting(0);
    n.Receive(NeighborWorld::HelloFrom(10, 0, true, 5000, 0));
    EXPECT_EQ(world.tables.Take(), Calls({"PeerRestart0", "DropAll", "ResumeIngress"}));
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_NE(world.tracer.Take().find("Zero Recovery-time found from Neighbor 10.1.0.2\n\n"), std::string::npos);
}

TEST_F(NeighborTest, ANewInstanceWithoutHelperModeDropsTheStatesAndKeepsTheState)
{
    ClockedNeighbor& n = StartedNeighbor();
    n.Receive(NeighborWorld::HelloFrom(9, 1));
    world.tables.Take();
    n.Receive(NeighborWorld::HelloFrom(12, 1));
    EXPECT_EQ(world.tables.Take(), Calls({"DropAll"}));
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_EQ(n.GetNeighborInstance(), 12u);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart Helper Not Enabled. Removing all LSPs with Neighbor "
                                       "10.1.0.2\n\n"),
              std::string::npos);
}

TEST_F(HelperTest, DisablingHellosHaltsGracefulRestartAtTheNextHelloExpiry)
{
    ClockedNeighbor& n = Restarting();
    world.flags.SetHelloEnabled(false);
    n.RunFor(static_cast<uint64_t>(n.DueIn(N::kTimerHello)));
    EXPECT_EQ(n.GetState(), N::kUnknown);
    EXPECT_FALSE(n.IsArmed(N::kTimerHello));
    EXPECT_FALSE(n.IsArmed(N::kTimerPeerRestart));
    EXPECT_EQ(world.tables.Take(),
              Calls({"TearDownIngress", "ResendIngress", "ResumeIngress", "RemoveEgressReservations", "PeerRestart0"}));
    EXPECT_NE(world.tracer.Take().find("Hello Disabled. Graceful-Restart Halted with Neighbor 10.1.0.2\n\n"),
              std::string::npos);
    // The housekeeping tick brings hellos back once they are enabled.
    world.flags.SetHelloEnabled(true);
    world.TakeSent();
    n.RunFor(5000);
    EXPECT_TRUE(n.IsArmed(N::kTimerHello));
    EXPECT_FALSE(world.TakeSentHellos().empty());
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart Activated with Neighbor 10.1.0.2\n\n"), std::string::npos);
}

TEST_F(NeighborTest, ABfdLinkDownForTheNeighbourIsAHelloLossAndOneForAnotherAddressIsRejected)
{
    world.pair.SetBfdEnabled(true);
    world.pair.SetInterfaceHandle(0);
    ClockedNeighbor& n = StartedNeighbor();
    ASSERT_EQ(world.services.bfdCalls.size(), 1u);
    EXPECT_TRUE(world.services.bfdCalls[0].registering);
    EXPECT_EQ(world.services.bfdCalls[0].peer, Ip("10.1.0.2"));
    EXPECT_TRUE(n.IsBfdRegistered());
    n.Receive(NeighborWorld::HelloFrom(9, 1));
    world.tables.Take();
    world.tracer.Take();

    n.Deliver(N::kEventBfdLinkDown,
              new EEventDataBFDLinkDown(Ip("10.9.9.9"), EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_TRUE(world.tables.Take().empty());
    EXPECT_NE(world.tracer.Take().find(" Rejecting BFD Link Down for this Neighbor because of peer IP mismatch!\n"),
              std::string::npos);
    EXPECT_EQ(world.services.bfdCalls.size(), 1u);

    n.Deliver(N::kEventBfdLinkDown,
              new EEventDataBFDLinkDown(Ip("10.1.0.2"), EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    EXPECT_EQ(n.GetState(), N::kDown);
    EXPECT_EQ(world.tables.Take(), Calls({"DropAll"}));
    ASSERT_EQ(world.services.bfdCalls.size(), 2u);
    EXPECT_TRUE(world.services.bfdCalls[1].registering);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Got BFD Link Down for 10.1.0.2\n"), std::string::npos);
    EXPECT_NE(trace.find("Re-Registering with BFD\n"), std::string::npos);

    n.Deliver(ERSVP::kEventStop, nullptr);
    ASSERT_EQ(world.services.bfdCalls.size(), 3u);
    EXPECT_FALSE(world.services.bfdCalls[2].registering);
    EXPECT_FALSE(n.IsBfdRegistered());
    EXPECT_TRUE(n.armed.empty());
    EXPECT_TRUE(world.services.neighborMap.empty());
    EXPECT_NE(world.tracer.Take().find("De-Registering with BFD\n"), std::string::npos);
}

TEST_F(NeighborTest, PacketsAndTimersBeforeAStartAreIgnoredAndRemovalDropsTheListener)
{
    ClockedNeighbor& n = world.Make();
    n.Receive(NeighborWorld::HelloFrom(9, 1));
    EXPECT_EQ(n.GetState(), N::kUnknown);
    n.Deliver(ERSVP::kEventTimer, nullptr, N::kTimerHello);
    EXPECT_TRUE(world.services.neighborSent.empty());

    ENSMInterface interface;
    interface.SetSystemIndex(6);
    n.Deliver(ERSVP::kEventStart, new EEventDataRSVPInterface(interface));
    EXPECT_TRUE(n.IsStarted());
    EXPECT_EQ(world.services.neighborMap.begin()->first.interfaceIndex, 6u);
    EStateMachineEvent remove(N::kEventRemove, &n, &n, 0, nullptr, 0);
    EXPECT_FALSE(n.HandleEvent(remove));
    EXPECT_FALSE(n.IsStarted());
    EXPECT_EQ(world.services.deletedNeighbors, std::vector<uint32_t>({3}));
    EXPECT_EQ(world.services.neighborSockets[&n], 0);
    EXPECT_EQ(world.services.statisticsNodes, std::vector<std::string>({"10.1.0.1-10.1.0.2"}));
    EXPECT_EQ(world.context.m_statisticsNode, &world.services.statisticsNodes);
    EXPECT_EQ(world.context.m_name, "10.1.0.1-10.1.0.2");
    EXPECT_EQ(world.context.GetReferenceCount(), 1);
    world.neighbor.reset();
    EXPECT_EQ(world.services.releasedStatisticsNodes, 1);
    EXPECT_EQ(world.context.GetReferenceCount(), 0);
}

TEST(NeighborTimers, AnAdvertisedRestartTimeBeyondTheTimerWheelStillArmsATimer)
{
    // The port's timer thread runs whether or not this generator is started;
    // on a stopped clock the housekeeping timer cannot fall due under a
    // loaded machine and leave the count short.
    EmProto_Clock::ScopedManualClock clock;
    EEventGenerator generator;  // not started: its wheel only files timers
    ERSVPConfigNeighborPair pair;
    pair.SetId(3);
    pair.SetOurAddress(Ip("10.1.0.1"));
    pair.SetNeighborAddress(Ip("10.1.0.2"));
    pair.SetHelperMode(true);
    ERSVP::NeighborWiring wiring;
    wiring.eventGenerator = &generator;
    RecordingNeighborTables tables;
    ERSVP::NeighborSharedFlags flags;
    {
        N n(pair, wiring);
        n.SetTables(&tables);
        n.SetSharedFlags(&flags);
        n.Start(4, "eth1", 1500);
        ETimerEventsGenerator& wheel = generator.GetTimerEventsGenerator();
        const std::size_t armed = wheel.GetPendingTimerCount();
        EXPECT_EQ(armed, 1u);  // housekeeping
        ERSVP::Hello hello;
        ERSVP::ObjHello request;
        request.SetSrcInstance(4);
        hello.SetHelloObject(request);
        ERSVP::ObjRestartCapability capability;
        capability.SetRestartTime(4000000000u);
        capability.SetRecoveryTime(1000);
        hello.SetRestartCapability(capability);
        EmProto_EBlob bytes;
        hello.Encode(bytes, 0);
        std::unique_ptr<ERSVP::Message> received = rsvptest::DecodeMessage(bytes);
        auto* decoded = dynamic_cast<ERSVP::Hello*>(received.get());
        ASSERT_NE(decoded, nullptr);
        flags.SetHelloEnabled(true);
        n.ReceiveHello(*decoded);
        n.HandleHelloTimeout();
        EXPECT_EQ(n.GetState(), N::kRestarting);
        EXPECT_EQ(wheel.GetPendingTimerCount(), armed + 1);
        n.Stop();
    }
}

TEST(NeighborNames, StateNamesPairTextAndRandomRange)
{
    EXPECT_EQ(N::StateName(0), "Unknown");
    EXPECT_EQ(N::StateName(1), "Down");
    EXPECT_EQ(N::StateName(2), "Up");
    EXPECT_EQ(N::StateName(3), "Restarting");
    EXPECT_EQ(N::StateName(4), "Recovering");
    EXPECT_EQ(N::StateName(9), "Unknown");
    ERSVPConfigNeighborPair pair;
    pair.SetOurAddress(Ip("10.1.0.1"));
    pair.SetNeighborAddress(Ip("10.1.0.2"));
    EXPECT_EQ(N::PairText(pair), "10.1.0.1<->10.1.0.2");
    ERSVP::NeighborLabelTables tables;
    N::NameLabelTablePair(pair, tables);
    EXPECT_EQ(tables.GetName(), "10.1.0.1<->10.1.0.2");
    EXPECT_EQ(N::RandomBetween(7, 7), 7u);
    for (int i = 0; i < 100; ++i) {
        const uint32_t v = N::RandomBetween(100, 10);
        EXPECT_GE(v, 10u);
        EXPECT_LT(v, 100u);
    }
}

}  // namespace
