// The database exchange against scripted neighbours (RFC 2328 10.6 to
// 10.9) and two engines brought to Full in memory.
#include <gtest/gtest.h>

#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using NSM = EOSPFNeighborStateMachine;
using DD = EOSPFDatabaseDescription;

namespace {

struct ExchangeEngine : StartedEngine {
    using StartedEngine::StartedEngine;
    const DD& LastDbd() const
    {
        return static_cast<const DD&>(*h->SentOfType(EOSPFMessage::kDatabaseDescription).back()->message);
    }
    std::size_t Dbds() const { return h->SentOfType(EOSPFMessage::kDatabaseDescription).size(); }
};

// A point-to-point interface whose engine keeps what it learns.
InterfaceSettings PointToPointKeepingLearned(const char* routerId = "1.1.1.1")
{
    InterfaceSettings s = PointToPoint();
    s.routerId = routerId;
    s.discardLearned = false;
    return s;
}

}  // namespace

TEST(DatabaseExchange, SlaveScriptAgainstAHigherRouterId)
{
    ExchangeEngine e(PointToPointKeepingLearned("1.1.1.1"));
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor();
    ASSERT_EQ(n->GetState(), NSM::kExStart);
    ASSERT_EQ(e.Dbds(), 1u);
    EXPECT_EQ(e.LastDbd().GetFlags(), kIMMS);

    // 2.2.2.2 claims master: we answer as slave with its sequence number
    // and our first headers (RFC 2328 10.6, 10.8).
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    ASSERT_EQ(n->GetState(), NSM::kExchange);
    ASSERT_EQ(e.Dbds(), 2u);
    EXPECT_EQ(e.LastDbd().GetSequence(), 5000u);
    EXPECT_EQ(e.LastDbd().GetFlags(), 0);  // I, M and MS clear: all our headers fit
    ASSERT_EQ(e.LastDbd().GetHeaders().size(), 1u);
    const EOSPFLSAHeader ours = e.LastDbd().GetHeaders()[0];
    EXPECT_EQ(ours.lsType, kOSPFLSRouter);
    EXPECT_EQ(ours.advertisingRouter, Id("1.1.1.1"));
    const EOSPFLSABase& own = e.h->GetDatabase().routerLsa.copy->GetLSA();
    EXPECT_EQ(ours.lsSequenceNumber, own.GetHeader().lsSequenceNumber);
    EXPECT_EQ(ours.length, 36);  // header, flags word and one stub link
    std::unique_ptr<EOSPFLSABase> copy(own.Clone());
    EmProto_EBlob bytes;
    EXPECT_EQ(ours.lsChecksum, EOSPFLSABase::ComputeChecksum(bytes, 0, copy->Encode(bytes, 0)));

    // The master describes its router LSA and ends: we request it, answer
    // and the exchange is done.
    const EOSPFLSARouter theirs = RouterLsa("2.2.2.2", 0x80000005);
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, {HeaderOf(theirs)}), "10.0.0.2");
    ASSERT_EQ(e.Dbds(), 3u);
    EXPECT_EQ(e.LastDbd().GetSequence(), 5001u);
    EXPECT_EQ(n->GetState(), NSM::kLoading);
    auto requests = e.h->SentOfType(EOSPFMessage::kLinkStateRequest);
    ASSERT_EQ(requests.size(), 1u);
    const auto& lsr = static_cast<const EOSPFLinkStateRequest&>(*requests[0]->message);
    ASSERT_EQ(lsr.requests.size(), 1u);
    EXPECT_EQ(lsr.requests[0].advertisingRouter, Id("2.2.2.2"));
    EXPECT_EQ(requests[0]->destination.ToString(), "224.0.0.5");

    // A repeated master DBD is answered with our last one again.
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, {HeaderOf(theirs)}), "10.0.0.2");
    ASSERT_EQ(e.Dbds(), 4u);
    EXPECT_EQ(e.LastDbd().GetSequence(), 5001u);

    // The requested LSA arrives: Full without any Loading-done event, and
    // it is acknowledged.
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&theirs}), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kFull);
    ASSERT_NE(e.h->GetDatabase().FindLearned(EOSPFLSAKey::Of(theirs.GetHeader())), nullptr);
    e.h->Advance(1);
    auto acks = e.h->SentOfType(EOSPFMessage::kLinkStateAcknowledge);
    ASSERT_EQ(acks.size(), 1u);
    const auto& ack = static_cast<const EOSPFLinkStateAcknowledge&>(*acks[0]->message);
    ASSERT_EQ(ack.headers.size(), 1u);
    EXPECT_EQ(ack.headers[0].lsSequenceNumber, 0x80000005u);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kFullNeighbors), 1);
}

TEST(DatabaseExchange, MasterScriptAgainstALowerRouterId)
{
    ExchangeEngine e(PointToPointKeepingLearned("2.2.2.2"));
    e.h->Receive(NeighborHello("1.1.1.1", 1, {"2.2.2.2"}), "10.0.0.2");
    auto n = e.Neighbor();
    ASSERT_EQ(n->GetState(), NSM::kExStart);
    const uint32_t ours = e.LastDbd().GetSequence();
    EXPECT_NE(ours, 0u);

    // A lower router ID still claiming master is ignored: we go on
    // retransmitting our first DBD.
    e.h->ReceiveWire(*Dbd("1.1.1.1", 77, kIMMS), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kExStart);
    e.h->Advance(NSM::kDbdRetransmitMs);
    EXPECT_EQ(e.Dbds(), 2u);
    EXPECT_EQ(e.LastDbd().GetSequence(), ours);

    // It answers as slave with our sequence number: Exchange at once, and
    // the next DBD carries our headers.
    e.h->ReceiveWire(*Dbd("1.1.1.1", ours, 0), "10.0.0.2");
    ASSERT_EQ(n->GetState(), NSM::kExchange);
    ASSERT_EQ(e.Dbds(), 3u);
    EXPECT_EQ(e.LastDbd().GetSequence(), ours + 1);
    EXPECT_EQ(e.LastDbd().GetFlags(), DD::kFlagMS);
    EXPECT_EQ(e.LastDbd().GetHeaders().size(), 1u);

    // The master ignores a duplicate.
    e.h->ReceiveWire(*Dbd("1.1.1.1", ours, 0), "10.0.0.2");
    EXPECT_EQ(e.Dbds(), 3u);

    // The slave's answer with M clear ends the exchange: nothing to
    // request, so Full.
    e.h->ReceiveWire(*Dbd("1.1.1.1", ours + 1, 0), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kFull);
    e.h->Advance(60000);
    EXPECT_EQ(e.Dbds(), 3u);  // no retransmission after the exchange
}

TEST(DatabaseExchange, ErrorsInExchangeRestartInExStart)
{
    struct Case {
        const char* name;
        uint32_t sequenceDelta;
        uint8_t flags;
        uint8_t options;
    };
    const Case cases[] = {
        {"I bit", 1, DD::kFlagI | DD::kFlagMS, EOSPFInterface::kOptionE},
        {"both slave", 1, 0, EOSPFInterface::kOptionE},
        {"options changed", 1, DD::kFlagMS, EOSPFInterface::kOptionE | 0x40},
        {"sequence skipped", 2, DD::kFlagMS, EOSPFInterface::kOptionE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeEngine e(PointToPointKeepingLearned("1.1.1.1"));
        e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
        auto n = e.Neighbor();
        ASSERT_EQ(n->GetState(), NSM::kExchange);
        e.h->ReceiveWire(*Dbd("2.2.2.2", 5000 + c.sequenceDelta, c.flags, {}, 0, c.options), "10.0.0.2");
        EXPECT_EQ(n->GetState(), NSM::kExStart);
        // A fresh first DBD with I, M and MS.
        EXPECT_EQ(e.LastDbd().GetFlags(), kIMMS);
    }
}

TEST(DatabaseExchange, MtuOfReceivedDescriptions)
{
    struct Case {
        bool validate;
        uint16_t mtu;
        bool accepted;
    };
    const Case cases[] = {
        {true, 1500, true},
        {true, 1501, false},
        {false, 1501, true},
        {true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mtu) + (c.validate ? " checked" : " not checked"));
        InterfaceSettings s = PointToPointKeepingLearned("1.1.1.1");
        s.validateMtu = c.validate;
        s.mtu = 1500;
        ExchangeEngine e(s);
        e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        // Our own DBDs carry the MTU only when the check is on.
        EXPECT_EQ(e.LastDbd().GetInterfaceMtu(), c.validate ? 1500 : 0);
        e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS, {}, c.mtu), "10.0.0.2");
        EXPECT_EQ(e.Neighbor()->GetState(), c.accepted ? NSM::kExchange : NSM::kExStart);
    }
}

TEST(DatabaseExchange, PacketBudgetsOfAnMtuOf1500)
{
    InterfaceSettings s = PointToPointKeepingLearned("1.1.1.1");
    s.mtu = 1500;
    ExchangeEngine e(s);
    EOSPFLSDBInterface& db = e.h->GetDatabase();
    // A summary user LSA standing for 200 link-state IDs.
    EOSPFLSASummaryIP summary;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSSummaryIP;
    h.linkStateId = Id("20.0.0.0");
    h.advertisingRouter = Id("1.1.1.1");
    summary.SetHeader(h);
    summary.SetNetworkMask(Ip("255.255.255.0"));
    EOSPFUserLSA user(summary);
    user.SetEnabled(true);
    user.SetNumberOfLSAs(200);
    user.SetIncrementLinkStateIdBy(256);
    db.localUserLSAs.emplace(EOSPFLSAKey::Of(h), std::make_unique<EOSPFLSDBInterface::ELocalUserLSA>(user, 0));

    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    // 201 headers: 70 per DBD.
    EXPECT_EQ(e.LastDbd().GetHeaders().size(), 70u);
    EXPECT_TRUE(e.LastDbd().TestFlags(DD::kFlagM));

    // The master describes 300 LSAs: one request of 116 entries at a time.
    std::vector<EOSPFLSAHeader> theirs;
    for (uint32_t i = 0; i < 300; ++i) {
        EOSPFLSAHeader t;
        t.lsType = kOSPFLSSummaryIP;
        t.linkStateId = htonl(0x1E000000u + (i << 8));
        t.advertisingRouter = Id("2.2.2.2");
        theirs.push_back(t);
    }
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS | DD::kFlagM, theirs), "10.0.0.2");
    auto requests = e.h->SentOfType(EOSPFMessage::kLinkStateRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(static_cast<const EOSPFLinkStateRequest&>(*requests[0]->message).requests.size(), 116u);
    EXPECT_EQ(e.Neighbor()->GetOutstandingRequests().size(), 116u);
    EXPECT_EQ(e.Neighbor()->GetPendingRequests().size(), 184u);

    // Its request for all of ours is answered in updates of at most 1400
    // bytes.
    std::vector<EOSPFLSAHeader> wanted;
    for (uint32_t i = 0; i < 100; ++i) {
        EOSPFLSAHeader w = h;
        w.linkStateId = htonl(ntohl(h.linkStateId) + (i << 8));
        wanted.push_back(w);
    }
    e.h->ReceiveWire(*Lsr("2.2.2.2", wanted), "10.0.0.2");
    auto updates = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate);
    ASSERT_GE(updates.size(), 2u);
    std::size_t lsas = 0;
    for (const auto* u : updates) {
        const auto& update = static_cast<const EOSPFLinkStateUpdate&>(*u->message);
        EXPECT_LE(update.GetPacketLength(), 1400u);
        lsas += update.lsas.size();
    }
    EXPECT_EQ(lsas, 100u);
    const auto& first = static_cast<const EOSPFLinkStateUpdate&>(*updates[0]->message);
    EXPECT_GT(first.GetPacketLength() + 28, 1400u);  // one more would not have fitted
}

TEST(DatabaseExchange, RequestForAnUnknownLsaAnswersNothing)
{
    ExchangeEngine e(PointToPointKeepingLearned("1.1.1.1"));
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS), "10.0.0.2");
    auto n = e.Neighbor();
    ASSERT_EQ(n->GetState(), NSM::kFull);
    const EOSPFLSAHeader ours = e.h->GetDatabase().routerLsa.copy->GetLSA().GetHeader();
    EOSPFLSAHeader absent = ours;
    absent.linkStateId = Id("9.9.9.9");
    const std::size_t before = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate).size();
    e.h->ReceiveWire(*Lsr("2.2.2.2", {ours, absent}), "10.0.0.2");
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kLinkStateUpdate).size(), before);
    EXPECT_EQ(n->GetState(), NSM::kExStart);  // kBadLSRequest
}

TEST(DatabaseExchange, DiscardingLearnedLsasGoesStraightToFull)
{
    InterfaceSettings s = PointToPointKeepingLearned("1.1.1.1");
    s.discardLearned = true;
    ExchangeEngine e(s);
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    const EOSPFLSARouter theirs = RouterLsa("2.2.2.2", 0x80000005);
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, {HeaderOf(theirs)}), "10.0.0.2");
    EXPECT_EQ(e.Neighbor()->GetState(), NSM::kFull);
    EXPECT_TRUE(e.h->SentOfType(EOSPFMessage::kLinkStateRequest).empty());
}

TEST(DatabaseExchange, RequestsAreRetransmittedUntilAnswered)
{
    ExchangeEngine e(PointToPointKeepingLearned("1.1.1.1"));
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    const EOSPFLSARouter theirs = RouterLsa("2.2.2.2", 0x80000005);
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, {HeaderOf(theirs)}), "10.0.0.2");
    ASSERT_EQ(e.h->SentOfType(EOSPFMessage::kLinkStateRequest).size(), 1u);
    e.h->Advance(NSM::kRequestRetransmitMs);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kLinkStateRequest).size(), 2u);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&theirs}), "10.0.0.2");
    EXPECT_EQ(e.Neighbor()->GetState(), NSM::kFull);
    e.h->Advance(3 * NSM::kRequestRetransmitMs);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kLinkStateRequest).size(), 2u);
}

TEST(DatabaseExchange, TwoEnginesReachFullInMemory)
{
    for (const bool broadcast : {true, false}) {
        SCOPED_TRACE(broadcast ? "broadcast" : "point-to-point");
        InterfaceSettings sa, sb;
        sa.routerId = "1.1.1.1";
        sa.address = "10.0.0.1";
        sb.routerId = "2.2.2.2";
        sb.address = "10.0.0.2";
        for (InterfaceSettings* s : {&sa, &sb}) {
            s->discardLearned = false;
            s->helloInterval = 2;
            s->deadInterval = 8;
            if (!broadcast) s->networkType = ELSInterface::kNetworkPointToPoint;
        }
        TestHandler ha, hb;
        Harness a(ha, ha.AddRouter(sa));
        Harness b(hb, hb.AddRouter(sb));
        a.StartEngine();
        b.StartEngine();
        Wire wire(a, b);
        wire.Run(40000);
        auto na = a.GetNeighborList().FindByRouterId(Id("2.2.2.2"));
        auto nb = b.GetNeighborList().FindByRouterId(Id("1.1.1.1"));
        ASSERT_TRUE(na && nb);
        EXPECT_EQ(na->GetState(), NSM::kFull);
        EXPECT_EQ(nb->GetState(), NSM::kFull);
        // Each holds the other's current router LSA, and nothing waits for
        // an acknowledgement any more.
        auto holds = [](Harness& x, Harness& y) {
            const EOSPFLSAHeader& own = y.GetDatabase().routerLsa.copy->GetLSA().GetHeader();
            const auto* learned = x.GetDatabase().FindLearned(EOSPFLSAKey::Of(own));
            return learned != nullptr && learned->copy->GetLSA().GetHeader().lsSequenceNumber == own.lsSequenceNumber;
        };
        EXPECT_TRUE(holds(a, b));
        EXPECT_TRUE(holds(b, a));
        EXPECT_TRUE(na->GetRetransmissionList().empty());
        EXPECT_TRUE(nb->GetRetransmissionList().empty());
        if (broadcast) {
            // 2.2.2.2 is DR (higher router ID): its network LSA lists both.
            ASSERT_TRUE(b.GetDatabase().networkLsa);
            const auto* net =
                dynamic_cast<const EOSPFLSANetwork*>(b.GetDatabase().networkLsa->GetLSA());
            ASSERT_NE(net, nullptr);
            EXPECT_EQ(net->attachedRouters, (std::vector<uint32_t>{Id("2.2.2.2"), Id("1.1.1.1")}));
            EXPECT_NE(a.GetDatabase().FindLearned(EOSPFLSAKey::Of(net->GetHeader())), nullptr);
            // Our router LSA names the DR's transit network.
            const auto* router = dynamic_cast<const EOSPFLSARouter*>(a.GetDatabase().routerLsa.GetLSA());
            ASSERT_EQ(router->links.size(), 1u);
            EXPECT_EQ(router->links[0].linkType, EOSPFLSARouterInterfaceDescription::kTransit);
            EXPECT_EQ(router->links[0].linkId, Id("10.0.0.2"));
        }
    }
}

TEST(DatabaseExchange, DesignatedRouterFloodsBetweenTheOthers)
{
    // 1.1.1.1 and 3.3.3.3 may not be elected: both adjacent to the DR
    // 2.2.2.2 only (RFC 2328 10.4); what one floods reaches the other
    // through the DR (RFC 2328 13.3).
    const char* ids[] = {"1.1.1.1", "2.2.2.2", "3.3.3.3"};
    const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    TestHandler handlers[3];
    std::vector<std::unique_ptr<Harness>> engines;
    std::vector<Harness*> all;
    for (int i = 0; i < 3; ++i) {
        InterfaceSettings s;
        s.routerId = ids[i];
        s.address = addresses[i];
        s.priority = i == 1 ? 1 : 0;
        s.discardLearned = false;
        s.helloInterval = 2;
        s.deadInterval = 8;
        engines.push_back(std::make_unique<Harness>(handlers[i], handlers[i].AddRouter(s)));
        engines.back()->StartEngine();
        all.push_back(engines.back().get());
    }
    Lan lan(all);
    lan.Run(40000);
    Harness& one = *engines[0];
    Harness& dr = *engines[1];
    Harness& three = *engines[2];
    ASSERT_EQ(dr.GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kDR);
    EXPECT_EQ(one.GetNeighborList().FindByRouterId(Id("3.3.3.3"))->GetState(), NSM::kTwoWay);
    // A new instance of 1.1.1.1's router LSA reaches 3.3.3.3.
    one.GetDatabase().ReoriginateRouterLSA();
    lan.Run(20000);
    const EOSPFLSAHeader& own = one.GetDatabase().routerLsa.copy->GetLSA().GetHeader();
    const auto* learned = three.GetDatabase().FindLearned(EOSPFLSAKey::Of(own));
    ASSERT_NE(learned, nullptr);
    EXPECT_EQ(learned->GetSequence(), own.lsSequenceNumber);
    // Everything was acknowledged: no retransmission list holds anything.
    for (Harness* h : all) {
        for (const auto& n : h->GetNeighborList().GetNeighbors()) {
            EXPECT_TRUE(n.second->GetRetransmissionList().empty())
                << Dotted(h->GetDatabase().GetRouterId()) << " to " << Dotted(n.second->GetRouterId());
        }
    }
    // The DR's network LSA lists all three.
    ASSERT_TRUE(dr.GetDatabase().networkLsa);
    const auto* net = dynamic_cast<const EOSPFLSANetwork*>(dr.GetDatabase().networkLsa->GetLSA());
    EXPECT_EQ(net->attachedRouters.size(), 3u);
}

TEST(DatabaseExchange, TheGridsOwnLsasInANeighboursDescriptionAreNotRequested)
{
    // After an adjacency is lost, the neighbour describes back every LSA
    // of the grid behind a simulated interface: the database holds them
    // as its own, so only the neighbour's LSAs are requested.
    TestHandler handler;
    const EmProto_EComponentId path = handler.AddRouter(PointToPointKeepingLearned("1.1.1.1"));
    auto* router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]));
    ASSERT_NE(router, nullptr);
    EOSPFInterface simulated;
    simulated.SetEnabled(true);
    simulated.SetIPAddressOnly(Masked("20.1.0.1", 24));
    simulated.SetAdvertiseNetworkRange(true);
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(2, 0);
    grid.SetNumberOfCols(2, 0);
    grid.SetFirstRouterID(Id("9.0.0.1"), 1);
    grid.SetFirstSubnet(Masked("21.0.0.0", 24), 256);
    simulated.AddNetworkRange(grid);
    router->AddInterface(simulated);
    Harness h(handler, path);
    h.StartEngine();

    std::vector<EOSPFLSAHeader> described;
    h.GetDatabase().BuildDatabaseSummary(described);
    std::vector<EOSPFLSAHeader> grids;
    for (const EOSPFLSAHeader& d : described) {
        if (d.advertisingRouter != Id("1.1.1.1")) grids.push_back(d);
    }
    ASSERT_EQ(grids.size(), 4u + 4u) << "four grid routers' router LSAs, four links' network LSAs";
    const EOSPFLSARouter theirs = RouterLsa("2.2.2.2", 0x80000005);
    std::vector<EOSPFLSAHeader> headers = grids;
    headers.push_back(HeaderOf(theirs));

    h.Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    h.ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    h.ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, headers), "10.0.0.2");
    const auto requests = h.SentOfType(EOSPFMessage::kLinkStateRequest);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = static_cast<const EOSPFLinkStateRequest&>(*requests[0]->message);
    ASSERT_EQ(request.requests.size(), 1u);
    EXPECT_EQ(request.requests[0].advertisingRouter, Id("2.2.2.2"));
}
