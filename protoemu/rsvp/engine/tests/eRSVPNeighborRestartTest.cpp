// The emulated router's own restarts on the manual clock (cycles, silent
// period, recovery, on-the-fly restarts) and the event-scheduler requests
// on a neighbour with their replies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eRSVPHelloMessage.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpEngineHarness.h"

namespace {

using namespace rsvpengine;
using N = ERSVP::Neighbor;
using Calls = std::vector<std::string>;

struct OwnRestartTest : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    NeighborWorld world{*clock};

    ClockedNeighbor& Restarter(uint16_t cycles = 2, uint32_t advertisedRestart = 30000, uint32_t recovery = 30000)
    {
        world.pair.SetRestartingMode(true);
        world.pair.SetRestartCycleCount(cycles);
        world.pair.SetRestartStartDelay(30000);
        world.pair.SetRestartCycleInterval(30000);
        world.pair.SetRestartDuration(15000);
        world.pair.SetRestartTime(advertisedRestart);
        world.pair.SetRecoveryTime(recovery);
        ClockedNeighbor& n = world.Make();
        n.Start(4, "eth1", 1500);
        return n;
    }
    // The neighbour answers every second, from the same instance.
    void Live(ClockedNeighbor& n, unsigned seconds)
    {
        for (unsigned s = 0; s < seconds; ++s) {
            n.Receive(NeighborWorld::HelloFrom(40, n.GetOwnInstance(), false));
            n.RunFor(1000);
        }
    }
};

TEST_F(OwnRestartTest, TwoCyclesOfFifteenSecondsSilenceAndThirtySecondsRecoveryThirtySecondsApart)
{
    ClockedNeighbor& n = Restarter();
    Live(n, 1);  // the first hello starts the process
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnUp);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: Process Started with Neighbor 10.1.0.2 ...\n\n"),
              std::string::npos);
    EXPECT_EQ(n.DueIn(N::kTimerCycleDelay), 29000);
    Live(n, 29);
    world.tables.Take();
    // 30 s after the first hello: the first cycle and its silence.
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRestarting);
    EXPECT_TRUE(n.IsOwnRestartInProgress());
    EXPECT_EQ(n.GetCyclesLeft(), 1);
    EXPECT_FALSE(n.IsArmed(N::kTimerHello));
    EXPECT_EQ(n.DueIn(N::kTimerOwnRestart), 15000);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: Restart-Cycle Started with Neighbor 10.1.0.2 ...\n\n"),
              std::string::npos);
    const uint32_t instance = n.GetOwnInstance();
    world.TakeSent();
    Live(n, 15);
    // Silent, deaf; then the recovery with a new instance.
    EXPECT_EQ(world.tables.Take(), Calls({"ResendIngress", "ClearOwnRestart", "MarkStale"}));
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_FALSE(n.IsOwnRestartInProgress());
    EXPECT_EQ(n.GetOwnInstance(), instance + 1);
    auto hellos = world.TakeSentHellos();
    ASSERT_EQ(hellos.size(), 1u);
    ERSVP::ObjRestartCapability capability;
    ASSERT_TRUE(hellos[0]->GetRestartCapability(capability));
    EXPECT_EQ(capability.GetRestartTime(), 30000u);
    EXPECT_EQ(capability.GetRecoveryTime(), 30000u);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Graceful-Restart: Restart-Time expired for Neighbor 10.1.0.2\n\n"), std::string::npos);
    EXPECT_NE(trace.find("Graceful-Restart: Restarting Hello-exchange with Neighbor 10.1.0.2\n"), std::string::npos);
    EXPECT_NE(trace.find("Graceful-Restart: Starting Recovery-Process with Neighbor 10.1.0.2\n\n"), std::string::npos);
    EXPECT_EQ(n.DueIn(N::kTimerOwnRecovery), 30000);

    // Hellos advertise what is left of the recovery.
    Live(n, 10);
    hellos = world.TakeSentHellos();
    ASSERT_FALSE(hellos.empty());
    ASSERT_TRUE(hellos.back()->GetRestartCapability(capability));
    EXPECT_EQ(capability.GetRecoveryTime(), 20000u);

    Live(n, 20);
    EXPECT_EQ(world.tables.Take(), Calls({"RemoveUnrecoveredTear"}));
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: Recovery-Time expired for Neighbor 10.1.0.2\n\n"),
              std::string::npos);
    EXPECT_EQ(n.DueIn(N::kTimerCycleDelay), 30000);

    Live(n, 30);
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRestarting);
    EXPECT_EQ(n.GetCyclesLeft(), 0);
    Live(n, 45);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: Process Stopped with Neighbor. 10.1.0.2\n\n"),
              std::string::npos);
    EXPECT_FALSE(n.IsArmed(N::kTimerCycleDelay));
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_EQ(world.services.neighborCounters[ERSVP::kCounterOwnGracefulRestarts], 2);
    Live(n, 60);
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_EQ(n.GetState(), N::kUp);
}

TEST_F(OwnRestartTest, DuringTheSilenceABfdLinkDownDoesNotLoseTheNeighbourAndPacketsAreDropped)
{
    ClockedNeighbor& n = Restarter(1);
    Live(n, 30);
    ASSERT_TRUE(n.IsOwnRestartInProgress());
    ASSERT_EQ(n.GetState(), N::kUp);
    const int64_t received = world.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatHellosRx);
    n.Receive(NeighborWorld::HelloFrom(41, 0));
    EXPECT_EQ(world.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatHellosRx), received);
    world.tables.Take();
    n.Deliver(N::kEventBfdLinkDown,
              new EEventDataBFDLinkDown(Ip("10.1.0.2"), EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    EXPECT_EQ(n.GetState(), N::kUp);
    EXPECT_TRUE(world.tables.Take().empty());
}

TEST_F(OwnRestartTest, ARestartTimeOf100SkipsTheSilenceAndARecoveryTimeOf0EndsTheCycleAtOnce)
{
    ClockedNeighbor& n = Restarter(1, 100, 0);
    Live(n, 30);
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRecovering);
    EXPECT_FALSE(n.IsOwnRestartInProgress());
    EXPECT_FALSE(n.IsArmed(N::kTimerOwnRestart));
    EXPECT_FALSE(n.IsArmed(N::kTimerOwnRecovery));
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Graceful-Restart: 0 Restart-Time configured for Neighbor 10.1.0.2\n\n"), std::string::npos);
    EXPECT_NE(trace.find("Graceful-Restart: 0 Recovery-Time configured for Neighbor 10.1.0.2\n\n"),
              std::string::npos);
    EXPECT_NE(trace.find("Graceful-Restart: Process Stopped with Neighbor. 10.1.0.2\n\n"), std::string::npos);
    const Calls calls = world.tables.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "RemoveUnrecovered");
}

TEST_F(OwnRestartTest, AnOnTheFlyRestartDuringRecoveryStartsACycleWithoutUsingOneUp)
{
    ClockedNeighbor& n = Restarter(2);
    Live(n, 50);
    ASSERT_EQ(n.GetOwnRestartState(), N::kOwnRecovering);
    ASSERT_EQ(n.GetCyclesLeft(), 1);
    n.Deliver(N::kEventRestartOnTheFly, nullptr);
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRestarting);
    EXPECT_EQ(n.GetCyclesLeft(), 1);
    EXPECT_FALSE(n.IsArmed(N::kTimerOwnRecovery));
    EXPECT_EQ(n.DueIn(N::kTimerOwnRestart), 15000);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: On-The-Fly Graceful-Restart started with Neighbor "
                                       "10.1.0.2\n\n"),
              std::string::npos);
    // A second one while restarting is dropped.
    n.Deliver(N::kEventRestartOnTheFly, nullptr);
    EXPECT_EQ(n.DueIn(N::kTimerOwnRestart), 15000);
    EXPECT_NE(world.tracer.Take().find("Graceful-Restart: On-The-Fly Request is Dropped. Neighbor is in Restarting "
                                       "state\n\n"),
              std::string::npos);
}

// One event-scheduler request: the setup before it, and its reply.
struct ESCase {
    const char* what;
    uint32_t kind;
    std::function<void(NeighborWorld&, ClockedNeighbor&)> setup;
    bool replied;
    int result;
    const char* text;
    const char* trace;
};

TEST_F(OwnRestartTest, EventSchedulerRequestsAreAnsweredWithTheirTexts)
{
    auto restarting = [](NeighborWorld& w, ClockedNeighbor& n) {
        n.EditPair().SetRestartingMode(true);
        w.flags.SetHelloEnabled(true);
        n.Deliver(N::kEventRestartOnTheFly, nullptr);
    };
    auto nothing = [](NeighborWorld&, ClockedNeighbor&) {};
    const ESCase cases[] = {
        {"restart, mode off", 3, nothing, true, -1, "Restarting Mode Not Enabled",
         "Neighbor Pair: 10.1.0.1<->10.1.0.2 received Restart Neighbor from Event Scheduler\n"},
        {"restart while restarting", 3, restarting, true, -1, "Neighbor in Restarting State",
         "Graceful-Restart: On-The-Fly Request is Dropped. Neighbor is in Restarting state\n\n"},
        {"restart", 3, [](NeighborWorld&, ClockedNeighbor& n) { n.EditPair().SetRestartingMode(true); }, false, 0, "",
         "Graceful-Restart: On-The-Fly Graceful-Restart started with Neighbor 10.1.0.2\n\n"},
        {"stop hello", 4, nothing, true, 0, "", "Neighbor Pair: 10.1.0.1<->10.1.0.2 received Stop Hello\n"},
        {"stop hello again", 4, [](NeighborWorld& w, ClockedNeighbor&) { w.flags.SetHelloEnabled(false); }, true, -1,
         "Hello Already Paused", "Neighbor Pair: 10.1.0.1<->10.1.0.2 Hello is already stopped\n"},
        {"resume hello", 5, [](NeighborWorld& w, ClockedNeighbor&) { w.flags.SetHelloEnabled(false); }, true, 0, "",
         "Neighbor Pair: 10.1.0.1<->10.1.0.2 received Resume Hello\n"},
        {"resume hello again", 5, nothing, true, -1, "Hello Already Running",
         "Neighbor Pair: 10.1.0.1<->10.1.0.2 Hello is already running\n"},
        {"start srefresh", 6, nothing, true, 0, "", "Neighbor Pair: 10.1.0.1<->10.1.0.2 start SRefresh\n"},
        {"start srefresh again", 6,
         [](NeighborWorld& w, ClockedNeighbor&) { w.flags.SetRefreshReductionEnabled(true); }, true, -1,
         "SRefresh Already Started", "Neighbor Pair: 10.1.0.1<->10.1.0.2 SRefresh is already on\n"},
        {"stop srefresh", 7, [](NeighborWorld& w, ClockedNeighbor&) { w.flags.SetRefreshReductionEnabled(true); },
         true, 0, "", "Neighbor Pair: 10.1.0.1<->10.1.0.2 stop SRefresh\n"},
        {"stop srefresh again", 7, nothing, true, -1, "SRefresh Already Stopped",
         "Neighbor Pair: 10.1.0.1<->10.1.0.2 stop SRefresh\n"},
    };
    for (const ESCase& c : cases) {
        for (bool wanted : {true, false}) {
            NeighborWorld w(*clock);
            ClockedNeighbor& n = w.Make();
            n.Start(4, "eth1", 1500);
            c.setup(w, n);
            w.tracer.Take();
            EmProto_EESData request;
            request.event = c.kind;
            request.instance = 77;
            request.flag = wanted ? EmProto_EESData::kFlagBlocking : 0;
            n.Deliver(ERSVP::kEventScheduler, new EEventDataEventScheduler(EmProto_EComponentId(), request));
            const std::string trace = w.tracer.Take();
            EXPECT_NE(trace.find("EventScheduler Event Received for RSVP Neighbor\n"), std::string::npos) << c.what;
            EXPECT_NE(trace.find(c.trace), std::string::npos) << c.what << "\n" << trace;
            if (!wanted || !c.replied) {
                EXPECT_TRUE(w.services.esReplies.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(w.services.esReplies.size(), 1u) << c.what;
            EXPECT_EQ(w.services.esReplies[0].instance, 77u) << c.what;
            EXPECT_EQ(w.services.esReplies[0].result, c.result) << c.what;
            EXPECT_EQ(w.services.esReplies[0].text, c.text) << c.what;
        }
    }
}

TEST_F(OwnRestartTest, ARestartRequestIsAnsweredWhenTheRecoveryBringsTheHellosBack)
{
    ClockedNeighbor& n = Restarter(0);
    EmProto_EESData request;
    request.event = N::kESRestartNeighbor;
    request.instance = 5;
    request.flag = EmProto_EESData::kFlagBlocking;
    n.Deliver(ERSVP::kEventScheduler, new EEventDataEventScheduler(EmProto_EComponentId(), request));
    EXPECT_EQ(n.GetOwnRestartState(), N::kOwnRestarting);
    EXPECT_TRUE(world.services.esReplies.empty());
    n.RunFor(15000);
    ASSERT_EQ(world.services.esReplies.size(), 1u);
    EXPECT_EQ(world.services.esReplies[0].instance, 5u);
    EXPECT_EQ(world.services.esReplies[0].result, 0);
    EXPECT_EQ(world.services.esReplies[0].text, "");
}

TEST_F(OwnRestartTest, StoppingSummaryRefreshTellsBothTablesAndDeactivateDropsTheListener)
{
    ClockedNeighbor& n = Restarter(0);
    world.flags.SetRefreshReductionEnabled(true);
    world.tables.Take();
    EmProto_EESData request;
    request.event = N::kESStopSRefresh;
    n.Deliver(ERSVP::kEventScheduler, new EEventDataEventScheduler(EmProto_EComponentId(), request));
    EXPECT_EQ(world.tables.Take(), Calls({"StopRefreshReduction"}));
    EXPECT_FALSE(world.flags.IsRefreshReductionEnabled());

    request.event = N::kESDeactivate;
    request.instance = 9;
    request.flag = EmProto_EESData::kFlagBlocking;
    EmProto_EMultiComponentId target;
    target.AddComponentId(EmProto_EComponentId(std::vector<uint32_t>{3}));
    request.components.push_back(target);
    EStateMachineEvent event(ERSVP::kEventScheduler, &n, &n, 0,
                             new EEventDataEventScheduler(EmProto_EComponentId(), request), 0);
    EXPECT_FALSE(n.HandleEvent(event));
    EXPECT_FALSE(n.IsStarted());
    EXPECT_EQ(world.services.deletedNeighbors, std::vector<uint32_t>({3}));
    ASSERT_EQ(world.services.completions.size(), 1u);
    EXPECT_EQ(world.services.completions[0].instance, 9u);
    EXPECT_EQ(world.services.completions[0].path, EmProto_EComponentId(std::vector<uint32_t>{3}));
    EXPECT_NE(world.tracer.Take().find("ES Event: Deactivate neighbor pair: "), std::string::npos);
}

}  // namespace
