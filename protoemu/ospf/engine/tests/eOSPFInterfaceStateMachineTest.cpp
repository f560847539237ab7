/*
 * Runs single OSPF engines on a simulated clock and checks how the interface state machine waits,
 * elects a designated router and sends Hellos. Each case fills an InterfaceSettings, builds an
 * engine that is already started when its constructor returns, feeds it neighbour Hellos or
 * events, moves the clock, and reads back the state, the armed timers or the messages the harness
 * recorded. Settings must therefore be complete before the engine is built. The election is
 * checked in two ways: a table of peers with expected winners, and random event runs compared with
 * a small model.
 */
#include <gtest/gtest.h>

#include <random>

#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using ISM = EOSPFInterfaceStateMachine;
using NSM = EOSPFNeighborStateMachine;

namespace {

struct IsmEngine : StartedEngine {
    using StartedEngine::StartedEngine;
    ISM& Ism() { return *h->GetInterfaceStateMachine(); }
};

}  // namespace

// The designated-router election's cases; the fixture is in a named
// namespace because gtest derives each test's class from it.
namespace ospf_dr_election {

// A neighbour on the LAN, as the election sees it.
struct Peer {
    const char* routerId;
    // A Hello names the DR and BDR by interface address, while the results are compared as router
    // IDs. The two differ in every row, so mixing them up shows.
    const char* address;
    uint8_t priority;
    bool declaresDR;
    bool declaresBDR;
};

struct ElectionCase {
    // Becomes part of the gtest name through the lambda at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    uint32_t ownPriority;
    bool enableDRouter;
    std::vector<Peer> peers;
    const char* dr;   // router IDs; "0.0.0.0" for none
    const char* bdr;
    int32_t state;
};

class Election : public ::testing::TestWithParam<ElectionCase> {};

// RFC 2328 9.4 on a LAN where every peer is 2-Way; the election runs when
// the wait timer expires.
TEST_P(Election, ElectsAsTheRfcSays)
{
    const ElectionCase& c = GetParam();
    InterfaceSettings s;
    s.routerId = "5.5.5.5";
    s.address = "10.0.0.5";
    s.priority = c.ownPriority;
    s.enableDRouter = c.enableDRouter;
    IsmEngine e(s);
    for (const Peer& p : c.peers) {
        e.h->Receive(NeighborHello(p.routerId, p.priority, {"5.5.5.5"}, p.declaresDR ? p.address : "0.0.0.0",
                                   p.declaresBDR ? p.address : "0.0.0.0"),
                     p.address);
    }
    // A peer that already is DR ends the wait at once (backup seen).
    e.h->Advance(40 * 1000);
    EXPECT_EQ(Dotted(e.Ism().GetDRRouterId()), c.dr);
    EXPECT_EQ(Dotted(e.Ism().GetBDRRouterId()), c.bdr);
    EXPECT_EQ(e.Ism().GetState(), c.state);
    // The database follows with the addresses the next Hellos carry.
    EXPECT_EQ(Dotted(e.h->GetDatabase().drRouterId), c.dr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Election,
    ::testing::Values(
        ElectionCase{"alone", 1, true, {}, "5.5.5.5", "0.0.0.0", ISM::kDR},
        ElectionCase{"alone_priority0", 0, true, {}, "0.0.0.0", "0.0.0.0", ISM::kDROther},
        ElectionCase{"alone_not_enabled", 1, false, {}, "0.0.0.0", "0.0.0.0", ISM::kDROther},
        ElectionCase{"peer_declares_dr", 1, true, {{"2.2.2.2", "10.0.0.2", 1, true, false}}, "2.2.2.2", "5.5.5.5",
                     ISM::kBackup},
        ElectionCase{"router_id_as_number",
                     0,
                     true,
                     {{"10.0.0.1", "10.0.0.7", 1, true, false}, {"192.168.0.1", "10.0.0.8", 1, true, false}},
                     "192.168.0.1",
                     "0.0.0.0",
                     ISM::kDROther},
        ElectionCase{"priority_before_id",
                     1,
                     true,
                     {{"1.0.0.1", "10.0.0.2", 5, true, false}, {"9.9.9.9", "10.0.0.3", 1, true, false}},
                     "1.0.0.1",
                     "5.5.5.5",
                     ISM::kBackup},
        ElectionCase{"declared_bdr_with_higher_id_takes_over",
                     1,
                     true,
                     {{"2.2.2.2", "10.0.0.2", 1, true, false}, {"9.9.9.9", "10.0.0.9", 1, false, true}},
                     "2.2.2.2",
                     "9.9.9.9",
                     ISM::kDROther},
        ElectionCase{"priority0_peer_never_elected", 1, true, {{"9.9.9.9", "10.0.0.9", 0, true, false}}, "5.5.5.5",
                     "0.0.0.0", ISM::kDR},
        ElectionCase{"nobody_declares_highest_id_promoted",
                     1,
                     true,
                     {{"6.6.6.6", "10.0.0.6", 1, false, false}},
                     "6.6.6.6",
                     "0.0.0.0",
                     ISM::kDROther}),
    [](const ::testing::TestParamInfo<ElectionCase>& i) { return std::string(i.param.name); });

}  // namespace ospf_dr_election

// A broadcast interface must first listen for an existing DR, or a router that joins late would
// elect itself. A point-to-point link has no DR, so it skips the wait and arms no timer.
TEST(InterfaceStateMachine, BroadcastWaitsPointToPointDoesNot)
{
    IsmEngine lan;
    EXPECT_EQ(lan.Ism().GetState(), ISM::kWaiting);
    EXPECT_TRUE(lan.h->IsArmed(ISM::kWaitTimer));
    InterfaceSettings p2p;
    p2p.networkType = ELSInterface::kNetworkPointToPoint;
    IsmEngine link(p2p);
    EXPECT_EQ(link.Ism().GetState(), ISM::kPointPoint);
    EXPECT_FALSE(link.h->IsArmed(ISM::kWaitTimer));
}

TEST(InterfaceStateMachine, HelloCarriesTheInterfaceAndGoesToAllSPFRouters)
{
    InterfaceSettings s;
    s.priority = 7;
    s.options = EOSPFInterface::kOptionE | ISM::kOptionDC;
    IsmEngine e(s);
    e.h->Advance(1000);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), 1u);
    const auto& hello = static_cast<const EOSPFHello&>(*hellos[0]->message);
    EXPECT_TRUE(hello.IsValid());
    EXPECT_EQ(hellos[0]->destination.ToString(), "224.0.0.5");
    EXPECT_EQ(hello.GetNetworkMask().ToString(), "255.255.255.0");
    EXPECT_EQ(hello.GetHelloInterval(), 10);
    EXPECT_EQ(hello.GetDeadInterval(), 40u);
    EXPECT_EQ(hello.GetPriority(), 7);
    EXPECT_EQ(hello.GetOptions(), EOSPFInterface::kOptionE);  // DC is not claimed
    EXPECT_EQ(Dotted(hello.GetRouterId()), "1.1.1.1");
    // The next one a hello interval later.
    e.h->Advance(9999);
    // The first Hello left at 1000 ms, so the second is due at 11000 ms: none at 10999, one a
    // millisecond later.
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kHello).size(), 1u);
    e.h->Advance(1);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kHello).size(), 2u);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHellosTx), 2);
}

TEST(InterfaceStateMachine, PriorityIsZeroWithoutDesignatedRouters)
{
    InterfaceSettings s;
    s.enableDRouter = false;
    // Must not reach the wire: with designated routers disabled the periodic Hello carries 0,
    // which tells the others not to elect this router. The unicast Hello further down differs and
    // keeps the configured value.
    s.priority = 9;
    IsmEngine e(s);
    e.h->Advance(1000);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(static_cast<const EOSPFHello&>(*hellos[0]->message).GetPriority(), 0);
}

TEST(InterfaceStateMachine, FastHellosLeaveByTheMultiplier)
{
    InterfaceSettings s;
    s.fastHello = true;
    s.multiplier = 4;
    s.networkType = ELSInterface::kNetworkPointToPoint;  // no election in between
    IsmEngine e(s);
    // Multiplier 4 puts four Hellos in a second, 1000 / 4 = 250 ms apart: at 1000, 1250, 1500 and
    // 1750 ms. The interval field counts whole seconds and so carries 0, with a dead interval of 1
    // s.
    e.h->Advance(1000 + 3 * 250);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), 4u);
    EXPECT_EQ(hellos[1]->at - hellos[0]->at, 250u);
    const auto& hello = static_cast<const EOSPFHello&>(*hellos[0]->message);
    EXPECT_EQ(hello.GetHelloInterval(), 0);
    EXPECT_EQ(hello.GetDeadInterval(), 1u);
}

TEST(InterfaceStateMachine, ElectedDesignatedRouterAnnouncesItAtOnce)
{
    IsmEngine e;
    e.h->Advance(40 * 1000);
    ASSERT_EQ(e.Ism().GetState(), ISM::kDR);
    EXPECT_NE(std::find(e.h->posted.begin(), e.h->posted.end(), EOSPFLSDBInterface::kBuildNetworkLSA),
              e.h->posted.end());
    const std::size_t before = e.h->SentOfType(EOSPFMessage::kHello).size();
    e.h->Advance(1);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), before + 1);
    EXPECT_EQ(static_cast<const EOSPFHello&>(*hellos.back()->message).GetDesignatedRouter().ToString(), "10.0.0.1");
}

TEST(InterfaceStateMachine, BackupSeenWhileWaitingElectsEarly)
{
    IsmEngine e;
    // The peer is DR with no backup: a backup is seen (RFC 2328 9.2).
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}, "10.0.0.2"), "10.0.0.2");
    EXPECT_EQ(e.Ism().GetState(), ISM::kBackup);
    EXPECT_EQ(Dotted(e.Ism().GetDRRouterId()), "2.2.2.2");
}

TEST(InterfaceStateMachine, StartStopPeriodicHellosReplies)
{
    IsmEngine e;
    e.h->Advance(1000);
    // The second argument is the number the client's reply is filed under, as in "7:0:" for
    // success.
    e.Ism().StartStopPeriodicHellos(false, 7);
    const std::size_t before = e.h->SentOfType(EOSPFMessage::kHello).size();
    e.h->Advance(60000);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kHello).size(), before);
    e.Ism().StartStopPeriodicHellos(true, 8);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kHello).size(), before + 1);
    e.h->sendsSucceed = false;
    // Number 0 produces no reply, which is why the list below has three entries for four calls.
    // The start after it cannot send its first Hello, so it answers -1 and the Hellos stay
    // stopped.
    e.Ism().StartStopPeriodicHellos(false, 0);
    e.Ism().StartStopPeriodicHellos(true, 9);
    EXPECT_TRUE(e.Ism().AreHellosStopped());
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"7:0:", "8:0:", "9:-1:Failed to start periodic Hellos"}));
}

// RFC 2328 9.3 as a small model: the states reached by random runs of the
// ten interface events on a LAN where this router is alone.
TEST(InterfaceStateMachine, RandomRunsFollowTheModel)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        InterfaceSettings s;
        // Seeds 3, 6, 9 and so on give priority 0 and end in DROther; the others give 1 or 2 and
        // end in DR.
        s.priority = seed % 3;  // 0: never DR
        IsmEngine e(s);
        int32_t model = ISM::kWaiting;
        const int32_t elected = s.priority != 0 ? ISM::kDR : ISM::kDROther;
        for (int step = 0; step < 60; ++step) {
            // Relies on the ten event codes being consecutive from kIE1_InterfaceUp.
            const uint16_t event = static_cast<uint16_t>(ISM::kIE1_InterfaceUp + rng() % 10);
            // An election has one possible result here, as there are no peers. It runs from
            // Waiting on events 5 and 6, and again from the elected states on event 10; every
            // other pair of state and event must leave the state alone.
            const bool elects = (model == ISM::kWaiting &&
                                 (event == ISM::kIE5_HelloWithDR || event == ISM::kIE6_WaitTimerExpired)) ||
                                ((model == ISM::kDR || model == ISM::kBackup || model == ISM::kDROther) &&
                                 event == ISM::kIE10_ValidNeighborChange);
            if (elects) model = elected;
            e.h->PostSelfEvent(event, 0);
            e.h->Pump();
            // Stops at the first mismatch, because model and machine have parted and later steps
            // would say nothing. The seed printed is enough to replay the run.
            ASSERT_EQ(e.Ism().GetState(), model) << "seed " << seed << " step " << step << " event " << event;
        }
    }
}

TEST(InterfaceStateMachine, NewNeighbourHearsUsAtOnceWhenAsked)
{
    InterfaceSettings s;
    s.helloOnNewNeighbor = true;
    IsmEngine e(s);
    e.h->Advance(1000);
    const std::size_t before = e.h->SentOfType(EOSPFMessage::kHello).size();
    // The empty list means that the peer has not heard us yet. Our next periodic Hello is due 10 s
    // after the last, so the one seen after 1 ms is the extra one, and it already counts the peer.
    e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2");
    e.h->Advance(1);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), before + 1);
    EXPECT_EQ(static_cast<const EOSPFHello&>(*hellos.back()->message).GetNeighbourCount(), 1);
}

TEST(InterfaceStateMachine, UnicastHelloCarriesTheSignallingBlock)
{
    InterfaceSettings s;
    s.enableDRouter = false;
    s.priority = 4;
    IsmEngine e(s);
    // Sent within the call: the clock has not moved, so the one Hello recorded is this one and no
    // periodic Hello is mixed in.
    ASSERT_TRUE(e.Ism().SendUnicastHello(Ip("10.0.0.2")));
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), 1u);
    const auto& hello = static_cast<const EOSPFHello&>(*hellos[0]->message);
    EXPECT_EQ(hellos[0]->destination.ToString(), "10.0.0.2");
    EXPECT_EQ(hello.GetPriority(), 4);  // whatever the designated-router setting
    EXPECT_NE(hello.GetOptions() & EOSPFMessage::kOptionL, 0);
    EXPECT_NE(hello.lls.FindTlv(kOspfLlsExtendedOptions), nullptr);
}
