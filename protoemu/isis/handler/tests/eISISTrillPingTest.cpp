// A TRILL OAM ping run from the client's request 55 to its results: the
// handler posts the run to the router's level-1 database, whose dispatcher
// starts it on the router's engine, the engine's TRILL data channel sends
// the echo requests, an RBridge answers, and when the run's timer (1011)
// fires on the manual clock the results reach the client.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "eClock.h"
#include "eISISLayer2State.h"
#include "eISISTRILLOAMChannel.h"
#include "eISISTRILLOAMPing.h"
#include "eSimHost.h"
#include "isisLearnedInfoTestSupport.h"
#include "testsupport/eventually.h"
#include "trillOamTestSupport.h"

using namespace isislearnedtest;

namespace {

constexpr uint16_t kPingOwnNickname = 10;
constexpr uint16_t kPingPeerNickname = 20;
constexpr uint64_t kPingPeer = 0x0000000000C1;

// Stops the handler's generator on every way out of the test; the stop
// waits on the clock.
struct GeneratorStop {
    EISISProtocolHandler& handler;
    EmProto_Clock::ScopedManualClock& clock;
    ~GeneratorStop()
    {
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            handler.Stop();
            handler.GetEventGenerator().Stop();
            stopped = true;
        });
        while (!stopped) clock->Advance(100);
        stopper.join();
    }
};

}  // namespace

TEST(ISISTrillPing, ARequestedRunReportsItsTableToTheClientWhenItsTimerFires)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    LearnedLab lab(3);
    EISISRouter& router = lab.Router();
    router.SetTrillOam(true);
    EISISTRILLOAMPing& ping = router.GetTrillOamPing();
    ping.requestCount = 2;
    ping.timeoutMs = 3000;
    EISISLinkStateDB& db = lab.Db(1);
    db.l2TopologyRanges = new TRILLState;
    RBridgeEntry own;
    own.systemId = db.ownSystemId;
    own.nickname = kPingOwnNickname;
    RBridgeEntry peer;
    peer.systemId = Sys(kPingPeer);
    peer.nickname = kPingPeerNickname;
    peer.lspId = EIsisLspId(Sys(kPingPeer), 0, 0);
    peer.receivedTime = static_cast<uint32_t>(EGetTickCount());
    db.l2TopologyRanges->rbridges = {own, peer};

    boost::shared_ptr<EISISStateMachine> engine = lab.Engine(1, {}, 0);
    ASSERT_NE(nullptr, engine->trillDataChannel) << "TRILL OAM on: the engine has its channel";
    EEventGenerator& generator = lab.handler->GetEventGenerator();
    // The handler's posts reach the database through the generator.
    lab.handler->onPostWithData = [&](uint16_t kind, const Path& path, EEventData* data) {
        lab.handler->ELSProtocolHandler::PostEventWithData(kind, path, data);
    };
    ASSERT_TRUE(generator.Start(1, 2, 2, 1000));
    GeneratorStop stop{*lab.handler, clock};
    generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, db.GetEventKey(2), &db, 0, nullptr, 1));

    ASSERT_TRUE(lab.handler->ProcessClientMessage(TrillPingRequest(lab.router), lab.client));
    // The run starts on the database's dispatcher once the request's event
    // comes to it.
    ASSERT_TRUE(testsupport::Eventually([&] { return generator.GetInFlightEventCount() == 0; }));
    const std::vector<EmProto_SimHost::Layer2Frame> requests = EmProto_SimHost::Layer2Frames(lab.lab.host);
    ASSERT_EQ(2u, requests.size());

    // The peer answers the first request 40 ms later; the second stays open.
    // The RBridge that answers the router's pings, on the same port.
    trilloamtest::PortEngine peerEngine(lab.lab.port, Sys(kPingPeer),
                                        {{kPingOwnNickname, db.ownSystemId, true}, {kPingPeerNickname, Sys(kPingPeer), false}},
                                        "00:00:00:00:00:C1");
    EISISTRILLOAMChannel responder(peerEngine);
    clock->Advance(40);
    trilloamtest::DeliverFrames(responder, {requests[0]});
    const std::vector<EmProto_SimHost::Layer2Frame> all = EmProto_SimHost::Layer2Frames(lab.lab.host);
    ASSERT_EQ(3u, all.size());
    trilloamtest::DeliverFrames(*engine->trillDataChannel, {all[2]});

    // The wheel fires a timer on the tick after its time.
    const ETimerEventsGenerator& timers = generator.GetTimerEventsGenerator();
    clock->Advance(3000 - 40);
    const uint64_t now = clock->NowMs();
    ASSERT_TRUE(testsupport::Eventually([&] { return timers.GetCheckedMs() >= now; }));
    EXPECT_TRUE(lab.Replies().empty()) << "no report before the run's time is up";
    // The run's timer may have been armed by a dispatcher a little after
    // the request: the clock goes on a millisecond at a time, each step
    // seen by the wheel, until the report comes.
    std::vector<EISISLearnedInfo> replies;
    for (int step = 0; step < 100 && replies.size() < 2; ++step) {
        clock->Advance(1);
        const uint64_t seen = clock->NowMs();
        ASSERT_TRUE(testsupport::Eventually([&] { return timers.GetCheckedMs() >= seen; }));
        for (EISISLearnedInfo& r : lab.Replies()) replies.push_back(r);
    }
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (EISISLearnedInfo& r : lab.Replies()) replies.push_back(r);
        return replies.size() >= 2;
    }));
    ASSERT_EQ(2u, replies.size());
    const std::vector<EISISLearnedTRILLPingInfo> pings = replies[0].GetPings();
    ASSERT_EQ(2u, pings.size());
    EXPECT_EQ(0, pings[0].sequence);
    EXPECT_EQ(kPingOwnNickname, pings[0].sourceNickname);
    EXPECT_EQ(kPingPeerNickname, pings[0].destinationNickname);
    EXPECT_TRUE(pings[0].reply);
    EXPECT_EQ(40u, pings[0].roundTripMs);
    EXPECT_EQ(63, pings[0].hopCount);
    EXPECT_EQ(1, pings[1].sequence);
    EXPECT_FALSE(pings[1].reply);
    EXPECT_EQ(0u, pings[1].roundTripMs);
    EXPECT_EQ(0u, replies[1].Count()) << "the closing reply";
}
