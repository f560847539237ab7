// The link-state database: its own LSAs (router LSA links and flags,
// sequence numbers at the ends of their space), refresh and paced flooding
// on the manual clock, Link State Update reception and the
// graceful-restart helper.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eEngineEventData.h"
#include "eOSPFLSAOpaque.h"
#include "ePort.h"
#include "eStatRegistration.h"
#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using NSM = EOSPFNeighborStateMachine;
using DD = EOSPFDatabaseDescription;
using Link = EOSPFLSARouterInterfaceDescription;
using ELocal = EOSPFLSDBInterface::ELocalUserLSA;

namespace {

struct LsdbEngine : StartedEngine {
    using StartedEngine::StartedEngine;
    EOSPFLSDBInterface& Db() { return h->GetDatabase(); }
    // The scripted neighbour 2.2.2.2 (master) takes a point-to-point
    // engine of 1.1.1.1 to Full without describing anything.
    void ScriptToFull()
    {
        h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
        h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS), "10.0.0.2");
    }
    // Router LSAs of ours that left in updates, in order.
    std::vector<EOSPFLSAHeader> SentRouterLsas() const
    {
        // Walks the whole send history, so a retransmitted LSA appears once for each time it left.
        // The callers mostly use back(), the latest instance sent.
        std::vector<EOSPFLSAHeader> out;
        for (const auto* s : h->SentOfType(EOSPFMessage::kLinkStateUpdate)) {
            for (const auto& lsa : static_cast<const EOSPFLinkStateUpdate&>(*s->message).lsas) {
                if (lsa->GetLSType() == kOSPFLSRouter && lsa->GetHeader().advertisingRouter == Id("1.1.1.1")) {
                    out.push_back(lsa->GetHeader());
                }
            }
        }
        return out;
    }
    // The cast is to a reference, so an object that is not a router LSA throws std::bad_cast
    // instead of giving a null.
    const EOSPFLSARouter& RouterLsa() { return dynamic_cast<const EOSPFLSARouter&>(*Db().routerLsa.GetLSA()); }
};

// Two engines, 1.1.1.1 and 2.2.2.2 (DR), on one broadcast link at Full.
struct Pair {
    // The order of the members matters: they are destroyed in reverse, so the wire goes before the
    // engines it joins, and the engines before the handlers they were built on.
    TestHandler ha, hb;
    std::unique_ptr<Harness> a, b;
    std::unique_ptr<Wire> wire;
    explicit Pair(uint32_t priorityA = 1)
    {
        InterfaceSettings sa, sb;
        sa.routerId = "1.1.1.1";
        sa.address = "10.0.0.1";
        sb.routerId = "2.2.2.2";
        sb.address = "10.0.0.2";
        sa.priority = priorityA;
        for (InterfaceSettings* s : {&sa, &sb}) {
            // Learned LSAs must be kept here, because the reception tests look them up afterwards
            // with FindLearned.
            s->discardLearned = false;
            // Short intervals keep the start-up brief: the wait lasts one dead interval, 8 s, so
            // the 40 s run below covers the election and the database exchange.
            s->helloInterval = 2;
            s->deadInterval = 8;
        }
        a = std::make_unique<Harness>(ha, ha.AddRouter(sa));
        b = std::make_unique<Harness>(hb, hb.AddRouter(sb));
        a->StartEngine();
        b->StartEngine();
        wire = std::make_unique<Wire>(*a, *b);
        wire->Run(40000);
    }
    // Counts the acknowledgements a sent for exactly this instance. The key alone would also match
    // older or newer instances of the same LSA, so the sequence number is compared as well.
    std::size_t AcksOf(const EOSPFLSAHeader& h) const
    {
        std::size_t n = 0;
        for (const auto* s : a->SentOfType(EOSPFMessage::kLinkStateAcknowledge)) {
            for (const auto& acked : static_cast<const EOSPFLinkStateAcknowledge&>(*s->message).headers) {
                if (EOSPFLSAKey::Of(acked) == EOSPFLSAKey::Of(h) &&
                    acked.lsSequenceNumber == h.lsSequenceNumber) {
                    ++n;
                }
            }
        }
        return n;
    }
};

// A grace LSA (RFC 3623 appendix A) of the neighbour.
EOSPFLSAOpaqueLocal GraceLsa(uint32_t period, int reason, uint16_t age, const char* address = nullptr)
{
    EOSPFLSAOpaqueLocal lsa;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSOpaqueLocal;
    // The top byte of an opaque LSA's link state ID is its opaque type, 3 for a grace LSA; the
    // remaining 24 bits are the instance, 0 here.
    h.linkStateId = htonl(0x03000000);
    h.advertisingRouter = Id("2.2.2.2");
    h.lsSequenceNumber = 0x80000001;
    h.lsAge = age;
    lsa.SetHeader(h);
    std::string body;
    // Appends type, length and value in network order. The high length byte is fixed at 0, so a
    // value must stay below 256 bytes. The length leaves out the padding to a multiple of 4:
    // reason 1 becomes 00 02 00 01 01 00 00 00, eight bytes with length 1.
    auto tlv = [&body](uint16_t type, const std::vector<uint8_t>& value) {
        body.push_back(static_cast<char>(type >> 8));
        body.push_back(static_cast<char>(type));
        body.push_back(0);
        body.push_back(static_cast<char>(value.size()));
        body.append(value.begin(), value.end());
        while (body.size() % 4 != 0) body.push_back(0);
    };
    // The period goes out high byte first; 120 s becomes 00 00 00 78.
    tlv(1, {static_cast<uint8_t>(period >> 24), static_cast<uint8_t>(period >> 16), static_cast<uint8_t>(period >> 8),
            static_cast<uint8_t>(period)});
    if (reason >= 0) tlv(2, {static_cast<uint8_t>(reason)});
    if (address != nullptr) {
        // The address word is already in network order, so its bytes are copied as they lie in
        // memory, without shifting.
        const uint32_t a = Id(address);
        const auto* b = reinterpret_cast<const uint8_t*>(&a);
        tlv(3, {b[0], b[1], b[2], b[3]});
    }
    EmProto_EBlob blob;
    blob.Assign(body.data(), static_cast<unsigned>(body.size()));
    lsa.SetBody(blob);
    return lsa;
}

}  // namespace

// --- the router LSA ---------------------------------------------------------------------

TEST(RouterLsa, LinksOfThisInterfaceFollowItsAdjacencies)
{
    // Point-to-point: a stub link to the subnet; the link to the neighbour
    // joins once it is Full (RFC 2328 12.4.1.1).
    LsdbEngine e(PointToPoint());
    ASSERT_EQ(e.RouterLsa().links.size(), 1u);
    EXPECT_EQ(e.RouterLsa().links[0].linkType, Link::kStub);
    EXPECT_EQ(e.RouterLsa().links[0].linkId, Id("10.0.0.0"));
    EXPECT_EQ(e.RouterLsa().links[0].linkData, Id("255.255.255.0"));
    e.ScriptToFull();
    // Gives the engine time to rebuild and flood the router LSA after the adjacency came up. The
    // new link is expected in front of the stub, with the neighbour's router ID as link ID and our
    // own address as link data.
    e.h->Advance(200);
    ASSERT_EQ(e.RouterLsa().links.size(), 2u);
    EXPECT_EQ(e.RouterLsa().links[0].linkType, Link::kPointToPoint);
    EXPECT_EQ(e.RouterLsa().links[0].linkId, Id("2.2.2.2"));
    EXPECT_EQ(e.RouterLsa().links[0].linkData, Id("10.0.0.1"));
    // And it left at once.
    ASSERT_FALSE(e.SentRouterLsas().empty());
    // The instance flooded last must be the one the database holds; an older number would mean
    // that the rebuild never left.
    EXPECT_EQ(e.SentRouterLsas().back().lsSequenceNumber, e.RouterLsa().GetHeader().lsSequenceNumber);

    // Broadcast, alone: DR without a Full neighbour, so a stub link and no
    // network LSA.
    LsdbEngine b;
    // One second more than the 40 s wait, so the election is over and the LSA has been rebuilt for
    // the DR state.
    b.h->Advance(41000);
    ASSERT_EQ(b.h->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kDR);
    ASSERT_EQ(b.RouterLsa().links.size(), 1u);
    EXPECT_EQ(b.RouterLsa().links[0].linkType, Link::kStub);
    EXPECT_FALSE(b.Db().networkLsa);
}

TEST(RouterLsa, AnInterfaceWithoutAnAddressAddsNoStubLink)
{
    // Unnumbered point-to-point and broadcast interfaces, and another
    // engine's interface without an address: no stub to 0.0.0.0.
    for (const int32_t type : {ELSInterface::kNetworkPointToPoint, ELSInterface::kNetworkBroadcast}) {
        InterfaceSettings s;
        s.networkType = type;
        s.address = "0.0.0.0";
        s.prefix = 32;
        LsdbEngine e(s);
        // The loop also passes for an LSA without links; the rule is only that no stub names
        // 0.0.0.0.
        for (const auto& link : e.RouterLsa().links) {
            EXPECT_FALSE(link.linkType == Link::kStub && link.linkId == 0) << "network type " << type;
        }
    }
    TestHandler handler;
    InterfaceSettings s;
    const EmProto_EComponentId path = handler.AddRouter(s);
    // The third element of the path is the router's ID in the server's list. The router is changed
    // before the engine starts, because its first router LSA is built at the start.
    auto* router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]));
    EOSPFInterface other;
    // Enabled and connected, so the lack of an address is the one thing that can keep this
    // interface out of the LSA. The single link left is the engine's own subnet.
    other.SetEnabled(true);
    other.SetConnected(true);
    router->AddInterface(other);
    Harness h(handler, path);
    h.StartEngine();
    const auto& lsa = dynamic_cast<const EOSPFLSARouter&>(*h.GetDatabase().routerLsa.GetLSA());
    ASSERT_EQ(lsa.links.size(), 1u);
    EXPECT_EQ(lsa.links[0].linkId, Id("10.0.0.0"));
}

TEST(RouterLsa, FlagsAndOtherInterfacesOfTheRouter)
{
    TestHandler handler;
    InterfaceSettings s;
    const EmProto_EComponentId path = handler.AddRouter(s);
    auto* router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]));
    EOSPFInterface other;
    other.SetEnabled(true);
    other.SetIPAddressOnly(Masked("10.5.0.1", 24));
    other.SetAreaID(Id("0.0.0.1"));
    other.SetConnected(true);
    other.SetMetric(7);
    router->AddInterface(other);
    router->SetRouterASBR(true);
    Harness h(handler, path);
    h.StartEngine();
    const auto& lsa = dynamic_cast<const EOSPFLSARouter&>(*h.GetDatabase().routerLsa.GetLSA());
    // Two areas: area border router (B); ASBR: E.
    EXPECT_EQ(lsa.flags, EOSPFLSARouter::kB | EOSPFLSARouter::kE);
    // Another engine's interface is a stub to its subnet.
    ASSERT_EQ(lsa.links.size(), 2u);
    EXPECT_EQ(lsa.links[1].linkType, Link::kStub);
    EXPECT_EQ(lsa.links[1].linkId, Id("10.5.0.0"));
    EXPECT_EQ(lsa.links[1].metric, 7);
}

TEST(RouterLsa, NotGeneratedIsNeitherDescribedNorFlooded)
{
    TestHandler handler;
    InterfaceSettings s = PointToPoint();
    const EmProto_EComponentId path = handler.AddRouter(s);
    // Set before the engine is built, so the router LSA is inactive from the start and never needs
    // a flush.
    dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]))->SetGenerateRouterLSA(false);
    Harness h(handler, path);
    h.StartEngine();
    EXPECT_FALSE(h.GetDatabase().routerLsa.IsActive());
    h.Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    h.ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    auto dbds = h.SentOfType(EOSPFMessage::kDatabaseDescription);
    // The exchange must still work with nothing to describe: our last description is sent, but
    // holds no header.
    EXPECT_TRUE(static_cast<const DD&>(*dbds.back()->message).GetHeaders().empty());
    h.ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS), "10.0.0.2");
    // Long enough for a flood, a retransmission or the router-LSA check to show up if one of them
    // ignored the setting.
    h.Advance(30000);
    EXPECT_TRUE(h.SentOfType(EOSPFMessage::kLinkStateUpdate).empty());
}

// --- sequence numbers ----------------------------------------------------------------------

TEST(SequenceNumbers, RebuildsCountUpFromTheInitialNumber)
{
    LsdbEngine e;
    EOSPFLSDBInterface& db = e.Db();
    // A started engine has built its router LSA once, so it stands at the lowest usable number,
    // 0x80000001. Each BuildRouterLSA call adds one.
    const uint32_t first = db.routerLsa.GetSequence();
    EXPECT_EQ(first, 0x80000001u);
    db.BuildRouterLSA();
    EXPECT_EQ(db.routerLsa.GetSequence(), 0x80000002u);
    // Past 0xFFFFFFFF the numbers go on through 0 (a signed space).
    db.routerLsa.SetSequence(0xFFFFFFFF);
    db.BuildRouterLSA();
    EXPECT_EQ(db.routerLsa.GetSequence(), 0u);
    db.BuildRouterLSA();
    EXPECT_EQ(db.routerLsa.GetSequence(), 1u);
}

TEST(SequenceNumbers, PastTheLastNumberTheLsaIsFlushedAndStartsAgain)
{
    LsdbEngine e(PointToPoint());
    e.ScriptToFull();
    e.h->Advance(200);
    EOSPFLSDBInterface& db = e.Db();
    auto n = e.Neighbor();
    // Acknowledge what we flooded so far.
    auto ackAll = [&]() {
        std::vector<EOSPFLSAHeader> headers;
        for (const auto& r : n->GetRetransmissionList()) headers.push_back(r.second);
        e.h->ReceiveWire(*Ack("2.2.2.2", headers), "10.0.0.2");
    };
    ackAll();
    // The last usable number. One more would be 0x80000000, which OSPF reserves, so the
    // reorigination has to flush instead of counting on.
    db.routerLsa.SetSequence(0x7FFFFFFF);
    db.ReoriginateRouterLSA();
    e.h->Advance(200);
    auto sent = e.SentRouterLsas();
    ASSERT_FALSE(sent.empty());
    // RFC 2328 12.1.6: MaxSequenceNumber leaves as a MaxAge instance first.
    EXPECT_EQ(sent.back().lsSequenceNumber, 0x7FFFFFFFu);
    EXPECT_EQ(sent.back().lsAge, 3600);
    // Retransmitted (from the neighbour's MaxAge copy) until acknowledged.
    e.h->Advance(5000);
    EXPECT_EQ(e.SentRouterLsas().back().lsSequenceNumber, 0x7FFFFFFFu);
    ackAll();
    e.h->Advance(200);
    sent = e.SentRouterLsas();
    EXPECT_EQ(sent.back().lsSequenceNumber, 0x80000001u);
    EXPECT_LT(sent.back().lsAge, 3600);
    // Checks the whole history, not just the last instance, so that the reserved number did not
    // slip out between the flush and the new start.
    for (const auto& h : sent) {
        EXPECT_NE(h.lsSequenceNumber, 0x80000000u);
    }
}

TEST(SequenceNumbers, OwnLsasReceivedBackMoveTheNumberOn)
{
    LsdbEngine e(PointToPoint());
    e.ScriptToFull();
    e.h->Advance(200);
    EOSPFLSDBInterface& db = e.Db();
    // A copy from before a restart, newer than ours: we go past it.
    EOSPFLSARouter stale = RouterLsa("1.1.1.1", 0x80000040);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&stale}), "10.0.0.2");
    EXPECT_EQ(db.routerLsa.GetSequence(), 0x80000041u);
    e.h->Advance(200);
    EXPECT_EQ(e.SentRouterLsas().back().lsSequenceNumber, 0x80000041u);
    // At the end of the space: flushed, never 0x80000000.
    EOSPFLSARouter last = RouterLsa("1.1.1.1", 0x7FFFFFFF);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&last}), "10.0.0.2");
    // Nothing is higher than 0x7FFFFFFF, so here the number is taken over as it is and wrapping
    // records that a flush has to come before the restart.
    EXPECT_EQ(db.routerLsa.GetSequence(), 0x7FFFFFFFu);
    EXPECT_TRUE(db.routerLsa.wrapping);
    // A network LSA of ours we no longer originate is aged out with the
    // received number + 1; one received at MaxAge is left alone.
    EOSPFLSANetwork network;
    EOSPFLSAHeader nh;
    nh.lsType = kOSPFLSNetwork;
    // On this point-to-point link we originate no network LSA, so one that comes back with our ID
    // as advertising router has to be withdrawn.
    nh.linkStateId = Id("10.0.0.1");
    nh.advertisingRouter = Id("1.1.1.1");
    nh.lsSequenceNumber = 0x80000007;
    network.SetHeader(nh);
    network.networkMask = Ip("255.255.255.0");
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&network}), "10.0.0.2");
    auto flushed = db.flushedLSAs.find(EOSPFLSAKey::Of(nh));
    ASSERT_NE(flushed, db.flushedLSAs.end());
    // The flush needs a number above the received one, 0x80000007 + 1, so that neighbours prefer
    // it to the copy they hold.
    EXPECT_EQ(flushed->second->GetSequence(), 0x80000008u);
    EXPECT_TRUE(flushed->second->flush);
    // Cleared so that the last check sees only what the MaxAge copy does. That copy is already
    // being withdrawn, so answering it with a flush of our own would add nothing.
    db.flushedLSAs.clear();
    network.GetHeader().lsAge = 3600;
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&network}), "10.0.0.2");
    EXPECT_TRUE(db.flushedLSAs.empty());
}

// --- refresh and flooding -------------------------------------------------------------------

TEST(Refresh, IntervalFollowsTheRefreshTime)
{
    const struct {
        uint32_t refresh, interval;
    } cases[] = {{241, 120}, {242, 120}, {100, 50}, {5, 2}};
    for (const auto& c : cases) {
        InterfaceSettings s;
        s.refreshSeconds = c.refresh;
        LsdbEngine e(s);
        EXPECT_EQ(e.Db().GetRefreshIntervalSeconds(), c.interval) << c.refresh;
    }
}

TEST(Refresh, AnObjectIsRefreshedOnlyPastTheRefreshTime)
{
    LsdbEngine e;
    EOSPFLSDBInterface& db = e.Db();
    ELocal& object = db.routerLsa;
    // The start of the engine may have left the object pending, which would hide whether
    // RefreshIfDue sets the flag.
    object.pending = false;
    object.installTime = 100;
    const uint32_t before = object.GetSequence();
    // Due means strictly older than the refresh time: 110 - 100 = 10 is not more than 10, while
    // 111 - 100 = 11 is. A refresh both raises the number and marks the object for flooding.
    db.RefreshIfDue(&object, 110, 10);  // exactly the refresh time: not yet
    EXPECT_EQ(object.GetSequence(), before);
    EXPECT_FALSE(object.pending);
    db.RefreshIfDue(&object, 111, 10);
    EXPECT_EQ(object.GetSequence(), before + 1);
    EXPECT_TRUE(object.pending);
}

TEST(Refresh, RouterLsaIsReoriginatedEveryRefreshTime)
{
    InterfaceSettings s = PointToPoint();
    s.refreshSeconds = 10;  // checked every 5 s
    LsdbEngine e(s);
    e.ScriptToFull();
    e.h->Advance(200);
    auto n = e.Neighbor();
    std::vector<std::pair<uint64_t, uint32_t>> seen;  // time, sequence
    for (int i = 0; i < 60; ++i) {
        e.h->Advance(1000);
        // The neighbour acknowledges everything at once.
        std::vector<EOSPFLSAHeader> headers;
        for (const auto& r : n->GetRetransmissionList()) headers.push_back(r.second);
        if (!headers.empty()) e.h->ReceiveWire(*Ack("2.2.2.2", headers), "10.0.0.2");
        const auto sent = e.SentRouterLsas();
        // A point is recorded only when the number changes, so a repeated instance does not count
        // as a refresh.
        if (!sent.empty() && (seen.empty() || seen.back().second != sent.back().lsSequenceNumber)) {
            seen.emplace_back(e.h->now, sent.back().lsSequenceNumber);
        }
    }
    ASSERT_GE(seen.size(), 4u);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, seen[i - 1].second + 1);
        // Between one and one and a half refresh times apart.
        const uint64_t gap = seen[i].first - seen[i - 1].first;
        // Collection dates the LSA one second back.
        EXPECT_GE(gap, 9000u);
        EXPECT_LE(gap, 16000u);
    }
}

TEST(Flooding, BurstsArePacedByTheBudgetAndTheGap)
{
    InterfaceSettings s = PointToPoint();
    s.mtu = 130;  // one summary LSA per update
    s.burst = 2;
    s.burstGapMs = 100;
    LsdbEngine e(s);
    e.ScriptToFull();
    e.h->Advance(200);
    const std::size_t before = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate).size();
    EOSPFLSDBInterface& db = e.Db();
    EOSPFLSASummaryIP summary;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSSummaryIP;
    h.linkStateId = Id("20.0.0.0");
    h.advertisingRouter = Id("1.1.1.1");
    summary.SetHeader(h);
    summary.SetNetworkMask(Ip("255.255.255.0"));
    EOSPFUserLSA user(summary);
    user.SetEnabled(true);
    user.SetNumberOfLSAs(5);
    user.SetIncrementLinkStateIdBy(256);
    auto entry = std::make_unique<ELocal>(user, 0);
    // Flooding picks up pending objects only; an entry put into the map without the mark would
    // stay there unsent.
    entry->MarkPending();
    db.localUserLSAs.emplace(EOSPFLSAKey::Of(h), std::move(entry));
    db.FloodLocalObjects();
    // Skips the updates sent before the flood by index, then counts those from the given time on.
    auto updatesAt = [&](uint64_t from) {
        std::size_t n = 0;
        auto all = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate);
        for (std::size_t i = before; i < all.size(); ++i) {
            if (all[i]->at >= from) ++n;
        }
        return n;
    };
    const uint64_t t0 = e.h->now;
    e.h->Advance(1);
    EXPECT_EQ(updatesAt(t0), 2u);
    // The queue still holds three updates at this point; the check timer is armed again only when
    // the queue has run empty.
    EXPECT_FALSE(e.h->IsArmed(EOSPFLSDBInterface::kRouterLsaCheckTimer));
    // The first burst leaves by t0 + 1 ms. At t0 + 100 the gap is not over yet, at t0 + 101 the
    // second pair goes, and at t0 + 201 the last update.
    e.h->Advance(99);
    EXPECT_EQ(updatesAt(t0), 2u);
    e.h->Advance(1);
    EXPECT_EQ(updatesAt(t0), 4u);
    e.h->Advance(100);
    EXPECT_EQ(updatesAt(t0), 5u);
    // The run that emptied the queue armed the retransmission timers and
    // the router-LSA check.
    EXPECT_TRUE(e.h->IsArmed(NSM::kUpdateTimer));
    std::size_t summaries = 0;
    // Each comparison adds 0 or 1. All five instances must wait for the neighbour one by one,
    // although they come from a single object.
    for (const auto& r : e.Neighbor()->GetRetransmissionList()) summaries += r.second.lsType == kOSPFLSSummaryIP;
    EXPECT_EQ(summaries, 5u);
    // Unacknowledged: retransmitted to the neighbour's address.
    e.h->Advance(5000);
    auto all = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate);
    EXPECT_EQ(all.back()->destination.ToString(), "10.0.0.2");
}

TEST(Flooding, DestinationsOfTheFloodByInterfaceState)
{
    // DR and Backup flood to AllSPFRouters, a DROther to AllDRouters.
    Pair p;
    EXPECT_EQ(p.a->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kBackup);
    EXPECT_EQ(p.a->GetInterfaceStateMachine()->GetFloodDestination().ToString(), "224.0.0.5");
    EXPECT_EQ(p.b->GetInterfaceStateMachine()->GetFloodDestination().ToString(), "224.0.0.5");
    Pair q(0);
    EXPECT_EQ(q.a->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kDROther);
    EXPECT_EQ(q.a->GetInterfaceStateMachine()->GetFloodDestination().ToString(), "224.0.0.6");
    EXPECT_EQ(q.a->GetNeighborList().FindByRouterId(Id("2.2.2.2"))->GetState(), NSM::kFull);
}

// --- reception ------------------------------------------------------------------------------------

TEST(Reception, NewerInstanceWithinTenSecondsIsNotTaken)
{
    Pair p;
    EOSPFLSARouter x1 = RouterLsa("7.7.7.7", 0x80000001);
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&x1}), "10.0.0.2", "224.0.0.5");
    // Acknowledgements are not sent inside the receive call, so the clock has to move a little
    // before they can be counted.
    p.a->Advance(1);
    ASSERT_NE(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(x1.GetHeader())), nullptr);
    EXPECT_EQ(p.AcksOf(x1.GetHeader()), 1u);
    // Age 1 at arrival: 9 s later the copy is 10 s old.
    p.wire->Run(9000);
    EOSPFLSARouter x2 = RouterLsa("7.7.7.7", 0x80000002);
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&x2}), "10.0.0.2", "224.0.0.5");
    p.a->Advance(1);
    // The newer instance is dropped without an acknowledgement, so a real sender would keep
    // retransmitting it until the copy is old enough.
    EXPECT_EQ(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(x1.GetHeader()))->GetSequence(), 0x80000001u);
    EXPECT_EQ(p.AcksOf(x2.GetHeader()), 0u);
    // This second takes the copy from age 10, which is refused, to age 11, which is accepted. The
    // very same update then replaces the copy and is acknowledged.
    p.wire->Run(1000);
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&x2}), "10.0.0.2", "224.0.0.5");
    p.a->Advance(1);
    EXPECT_EQ(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(x1.GetHeader()))->GetSequence(), 0x80000002u);
    EXPECT_EQ(p.AcksOf(x2.GetHeader()), 1u);
}

TEST(Reception, MaxAgeWithoutCopyIsOnlyAcknowledged)
{
    Pair p;
    // Age 3600 is MaxAge, a withdrawal. With no copy there is nothing to remove, but the
    // acknowledgement is still needed, or the neighbour would go on retransmitting.
    EOSPFLSARouter gone = RouterLsa("7.7.7.7", 0x80000003, 3600);
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&gone}), "10.0.0.2", "224.0.0.5");
    p.a->Advance(1);
    EXPECT_EQ(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(gone.GetHeader())), nullptr);
    EXPECT_EQ(p.AcksOf(gone.GetHeader()), 1u);
}

TEST(Reception, DamagedLsaIsDroppedUnacknowledged)
{
    Pair p;
    EOSPFLSARouter x = RouterLsa("7.7.7.7", 0x80000001);
    // Only the checksum is changed; key and number stay valid, so nothing but the checksum test
    // can reject this LSA. Leaving it unacknowledged makes the sender try again with an intact
    // one.
    x.GetHeader().lsChecksum ^= 0x0101;  // sent as it is
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&x}), "10.0.0.2", "224.0.0.5");
    p.a->Advance(1);
    EXPECT_EQ(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(x.GetHeader())), nullptr);
    EXPECT_EQ(p.AcksOf(x.GetHeader()), 0u);
}

TEST(Reception, GraceLsaNeedsHelpingOrTheOpaqueBit)
{
    Pair p;
    EOSPFLSAOpaqueLocal grace = GraceLsa(120, 1, 30, "10.0.0.2");
    // Pair turns on neither the helper nor opaque LSAs, so a grace LSA that is otherwise
    // acceptable is neither stored nor acknowledged.
    p.a->ReceiveWire(*Lsu("2.2.2.2", {&grace}), "10.0.0.2", "224.0.0.5");
    p.a->Advance(1);
    EXPECT_EQ(p.a->GetDatabase().FindLearned(EOSPFLSAKey::Of(grace.GetHeader())), nullptr);
    EXPECT_EQ(p.AcksOf(grace.GetHeader()), 0u);
}

TEST(Reception, ReducedProcedureOfAPointToPointInterfaceLearnsAndAcknowledges)
{
    InterfaceSettings s = PointToPoint();
    s.discardLearned = false;
    LsdbEngine e(s);
    e.ScriptToFull();
    EOSPFLSARouter x = RouterLsa("2.2.2.2", 0x80000009);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&x}), "10.0.0.2");
    e.h->Advance(1);
    ASSERT_NE(e.Db().FindLearned(EOSPFLSAKey::Of(x.GetHeader())), nullptr);
    // Never put on a retransmission list: the reduced procedure floods
    // nothing it received.
    EXPECT_TRUE(e.Neighbor()->GetRetransmissionList().empty());
    auto acks = e.h->SentOfType(EOSPFMessage::kLinkStateAcknowledge);
    // Exactly one acknowledgement, and it goes to the multicast address, although the update came
    // from a single neighbour.
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->destination.ToString(), "224.0.0.5");
    // An older instance afterwards gets our copy back to 224.0.0.5.
    EOSPFLSARouter older = RouterLsa("2.2.2.2", 0x80000002);
    // The stored instance is 0x80000009. The answer leaves within the receive call, with no clock
    // step, and carries that stored LSA, so the neighbour can catch up.
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&older}), "10.0.0.2");
    auto updates = e.h->SentOfType(EOSPFMessage::kLinkStateUpdate);
    ASSERT_FALSE(updates.empty());
    const auto& back = static_cast<const EOSPFLinkStateUpdate&>(*updates.back()->message);
    ASSERT_EQ(back.lsas.size(), 1u);
    EXPECT_EQ(back.lsas[0]->GetHeader().lsSequenceNumber, 0x80000009u);
    EXPECT_EQ(updates.back()->destination.ToString(), "224.0.0.5");
}

TEST(Reception, LearnedLsasExpireAfterAnHour)
{
    InterfaceSettings s = PointToPoint();
    s.discardLearned = false;
    LsdbEngine e(s);
    e.ScriptToFull();
    EOSPFLSARouter x = RouterLsa("7.7.7.7", 0x80000001, 100);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&x}), "10.0.0.2");
    ASSERT_NE(e.Db().FindLearned(EOSPFLSAKey::Of(x.GetHeader())), nullptr);
    // The LSA arrived with age 100, so after 3490 s it is about 3590 s old and still there; 40 s
    // later it is about 3630 s old and gone. The neighbour sends nothing in all this time, so a
    // learned LSA has to outlive the adjacency it came over.
    e.h->Advance((3610 - 100 - 20) * 1000ull);
    EXPECT_NE(e.Db().FindLearned(EOSPFLSAKey::Of(x.GetHeader())), nullptr);
    e.h->Advance(40 * 1000ull);
    EXPECT_EQ(e.Db().FindLearned(EOSPFLSAKey::Of(x.GetHeader())), nullptr);
}

// --- graceful-restart helper -------------------------------------------------------------------

TEST(GracefulRestartHelper, GraceLsaTable)
{
    struct Case {
        const char* name;
        bool broadcast;
        // Must be greater than the age of the LSA: 120 against 30 leaves grace time, 30 against 30
        // leaves none and is refused.
        uint32_t period;
        // -1 leaves the reason out, which is refused just like the unknown reason 9.
        int reason;
        uint16_t age;
        const char* address;
        bool helping;
    };
    const Case cases[] = {
        {"accepted", false, 120, 1, 30, nullptr, true},
        {"age equals period", false, 30, 1, 30, nullptr, false},
        {"reason 9", false, 120, 9, 30, nullptr, false},
        {"reason 3 accepted by default", false, 120, 3, 30, nullptr, true},
        {"no reason", false, 120, -1, 30, nullptr, false},
        {"broadcast without address", true, 120, 1, 30, nullptr, false},
        {"broadcast, other address", true, 120, 1, 30, "10.0.0.9", false},
        {"broadcast, its address", true, 120, 1, 30, "10.0.0.2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfaceSettings s;
        s.helper = true;
        if (!c.broadcast) s.networkType = ELSInterface::kNetworkPointToPoint;
        LsdbEngine e(s);
        e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        auto n = e.Neighbor();
        bool ended = false;
        const EOSPFLSAOpaqueLocal grace = GraceLsa(c.period, c.reason, c.age, c.address);
        // Calls the evaluation directly instead of sending an update, so the result depends on the
        // contents of the LSA alone and not on the flooding rules. Helper mode, the grace timer
        // and the attempt counter must all agree with the answer.
        EXPECT_EQ(n->EvaluateGraceLSA(grace, ended), c.helping);
        EXPECT_EQ(n->IsHelperMode(), c.helping);
        EXPECT_EQ(e.h->IsArmed(NSM::kGraceTimer), c.helping);
        EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeAttempted), c.helping ? 1 : 0);
    }
}

TEST(GracefulRestartHelper, HelpingKeepsTheNeighbourUntilTheGraceTimerEnds)
{
    InterfaceSettings s = PointToPoint();
    s.helper = true;
    LsdbEngine e(s);
    e.ScriptToFull();
    auto n = e.Neighbor();
    ASSERT_EQ(n->GetState(), NSM::kFull);
    EOSPFLSAOpaqueLocal grace = GraceLsa(120, 1, 30);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&grace}), "10.0.0.2");
    ASSERT_TRUE(n->IsHelperMode());
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeAttempted), 1);
    // Again 10 s later: the grace timer starts over, no new attempt. (What
    // we flooded meanwhile was acknowledged: a router LSA flooded once and
    // still waiting would refuse helping, RFC 3623 3.1.)
    e.h->Advance(10000);
    // Every header still waiting is confirmed here, so that the second grace LSA finds the
    // retransmission list empty.
    std::vector<EOSPFLSAHeader> headers;
    for (const auto& r : n->GetRetransmissionList()) headers.push_back(r.second);
    e.h->ReceiveWire(*Ack("2.2.2.2", headers), "10.0.0.2");
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&grace}), "10.0.0.2");
    ASSERT_TRUE(n->IsHelperMode());
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeAttempted), 1);
    // Silent far beyond its dead interval: still Full while helped.
    e.h->Advance(100000);
    ASSERT_TRUE(e.Neighbor());
    EXPECT_EQ(n->GetState(), NSM::kFull);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeFailed), 0);
    // 120 s after the second grace LSA: helping fails, once.
    e.h->Advance(21000);
    EXPECT_FALSE(n->IsHelperMode());
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeFailed), 1);
}

TEST(GracefulRestartHelper, MaxAgeGraceLsaEndsHelpingWithANewRouterLsa)
{
    InterfaceSettings s = PointToPoint();
    s.helper = true;
    LsdbEngine e(s);
    e.ScriptToFull();
    auto n = e.Neighbor();
    EOSPFLSAOpaqueLocal grace = GraceLsa(120, 1, 30);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&grace}), "10.0.0.2");
    ASSERT_TRUE(n->IsHelperMode());
    const uint32_t before = e.Db().routerLsa.GetSequence();
    // The neighbour withdraws its grace LSA when its restart is complete. So this ending is a
    // success: the failure counter stays at 0, and a new router LSA is made at once, one number up
    // and pending.
    EOSPFLSAOpaqueLocal done = GraceLsa(120, 1, 3600);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&done}), "10.0.0.2");
    EXPECT_FALSE(n->IsHelperMode());
    EXPECT_FALSE(e.h->IsArmed(NSM::kGraceTimer));
    EXPECT_EQ(e.Db().routerLsa.GetSequence(), before + 1);
    EXPECT_TRUE(e.Db().routerLsa.pending);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeFailed), 0);
}

TEST(Resync, RestartSignalInFullStartsTheResyncTimerOnce)
{
    InterfaceSettings s = PointToPoint();
    s.gracefulRestart = true;
    LsdbEngine e(s);
    e.ScriptToFull();
    auto n = e.Neighbor();
    // Builds a Hello that announces a restart: the L option says that a signalling block follows,
    // and its extended options carry LR (resynchronisation supported) and RS (restart signal).
    // ReceiveWire takes the message by reference, so the lambda deletes it itself.
    auto signalling = [&]() {
        EOSPFHello* h = NeighborHello("2.2.2.2", 1, {"1.1.1.1"});
        h->SetOptions(h->GetOptions() | EOSPFMessage::kOptionL);
        EOspfEOTlv eo;
        eo.SetOptions(EOspfEOTlv::kLR | EOspfEOTlv::kRS);
        h->lls.AddTlv(eo);
        e.h->ReceiveWire(*h, "10.0.0.2");
        delete h;
    };
    const std::size_t hellos = e.h->SentOfType(EOSPFMessage::kHello).size();
    signalling();
    EXPECT_TRUE(n->IsOOBCapable());
    EXPECT_TRUE(n->IsResyncPending());
    EXPECT_TRUE(e.h->IsArmed(NSM::kResyncTimer));
    // A unicast Hello answers at once.
    auto sent = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(sent.size(), hellos + 1);
    EXPECT_EQ(sent.back()->destination.ToString(), "10.0.0.2");
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeAttempted), 1);
    e.h->Advance(1000);
    signalling();
    // The restarting neighbour repeats the signal in each Hello until it has recovered; a repeat
    // during the pending resync must not count as another attempt.
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeAttempted), 1);
    // The resync times out after a dead interval: back to Init via 1-way.
    e.h->Advance(40000);
    EXPECT_FALSE(n->IsResyncPending());
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHelperModeFailed), 1);
}

TEST(Resync, RBitOfADescriptionFromAnIncapableNeighbourRestartsTheExchange)
{
    InterfaceSettings s = PointToPoint();
    LsdbEngine e(s);
    e.ScriptToFull();
    ASSERT_EQ(e.Neighbor()->GetState(), NSM::kFull);
    // Its earlier Hellos had no signalling block, so the neighbour never counted as capable of an
    // out-of-band resync. The R bit is then a mismatch, and the adjacency falls back from Full to
    // ExStart instead of staying up.
    e.h->ReceiveWire(*Dbd("2.2.2.2", 6000, kIMMS | DD::kFlagR), "10.0.0.2");
    EXPECT_EQ(e.Neighbor()->GetState(), NSM::kExStart);
}

// --- interface events -------------------------------------------------------------------------------

TEST(InterfaceEvents, EnableAndDisableAnswerTheWaitingClient)
{
    LsdbEngine e;
    // Registers what a blocked client waits for: the event kind, the number its reply goes to and
    // the interface path. This has to happen before the event is processed, or there is nobody to
    // answer.
    auto request = [&](uint32_t kind, uint32_t instance, const EmProto_EComponentId& path) {
        EmProto_EESData data;
        data.event = kind;
        data.instance = instance;
        data.flag = EmProto_EESData::kFlagBlocking;
        EmProto_EMultiComponentId objects;
        objects.AddComponentId(path);
        data.components.push_back(objects);
        e.handler.AddClientRequest(data);
    };
    const EmProto_EComponentId path = e.h->GetIdPath();
    request(EOSPFLSDBInterface::kDisableInterface, 41, path);
    EStateMachineEvent off(EOSPFLSDBInterface::kDisableInterface, e.h.get(), e.h.get(), 0,
                           new EEventDataCommand(path, 0, nullptr), 2);
    // Processed directly, so the reply is already there on the next line. Replies read number,
    // result, text; 0 is success and leaves the text empty.
    e.h->ProcessEvent(off);
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"41:0:"}));
    // The path has the usual shape, but no interface 77 exists. The client still gets an answer,
    // -1 with a reason, so a blocking call cannot hang on a wrong path.
    EmProto_EComponentId missing(std::vector<uint32_t>{0, 1, 1, 1, 77});
    request(EOSPFLSDBInterface::kEnableInterface, 42, missing);
    EStateMachineEvent on(EOSPFLSDBInterface::kEnableInterface, e.h.get(), e.h.get(), 0,
                          new EEventDataCommand(missing, 0, nullptr), 2);
    e.h->ProcessEvent(on);
    EXPECT_EQ(e.handler.replies.back(), "42:-1:Interface not found");
}

// --- local objects and their tracking ------------------------------------------------------------

namespace {

EOSPFUserLSA SummaryUserLsa(uint32_t count)
{
    EOSPFLSASummaryIP summary;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSSummaryIP;
    h.linkStateId = Id("20.0.0.0");
    h.advertisingRouter = Id("1.1.1.1");
    summary.SetHeader(h);
    summary.SetNetworkMask(Ip("255.255.255.0"));
    EOSPFUserLSA user(summary);
    user.SetEnabled(true);
    user.SetNumberOfLSAs(count);
    user.SetIncrementLinkStateIdBy(256);
    return user;
}

}  // namespace

TEST(LocalObjects, ActivationMovesTheSequenceAndTheFlags)
{
    ELocal object(SummaryUserLsa(1), 5);
    object.SetSequence(0x80000010);
    // Both directions raise the number, from 0x80000010 to 11 and then 12, because a withdrawal
    // and a new advertisement each have to look newer than what the neighbours hold. The flush and
    // pending flags exclude each other.
    object.SetActive(false, nullptr);
    EXPECT_EQ(object.GetSequence(), 0x80000011u);
    EXPECT_TRUE(object.flush);
    EXPECT_FALSE(object.pending);
    object.SetActive(true, nullptr);
    EXPECT_EQ(object.GetSequence(), 0x80000012u);
    EXPECT_FALSE(object.flush);
    EXPECT_TRUE(object.pending);
    // A copy of an object made from a header keeps the header alone.
    ELocal key(object.copy->GetLSA().GetHeader());
    // Set by hand on an object that was built from a header, so that it holds both; the copy
    // constructor then lets the header win and drops the user LSA.
    key.copy = std::make_unique<EOSPFUserLSA>(*object.copy);
    ELocal copy(key);
    EXPECT_TRUE(copy.header != nullptr);
    EXPECT_FALSE(copy.HasCopy());
}

TEST(LocalObjects, EventServiceAnswerWaitsForTheLastInstanceSent)
{
    InterfaceSettings s = PointToPoint();
    LsdbEngine e(s);
    e.ScriptToFull();
    e.h->Advance(200);
    auto entry = std::make_unique<ELocal>(SummaryUserLsa(3), 0);
    entry->SetESState(EOSPFLSDBInterface::EESTrackingInfo::kReadvertised);
    entry->SetESSequence(77);
    // Dereferences tracking and es without a check, so both must exist by now; keep this after the
    // two setters above.
    entry->tracking->es->blocking = true;
    entry->MarkPending();
    // Taken before the entry is moved into the map. The object stays where it is on the heap, so
    // the pointer remains good for the checks below.
    ELocal* object = entry.get();
    EOSPFLSDBInterface& db = e.Db();
    db.localUserLSAs.emplace(EOSPFLSAKey::Of(*object->GetHeader()), std::move(entry));
    db.FloodLocalObjects();
    e.h->Advance(100);
    // Three instances left; the answer went once, with the last.
    std::size_t summaries = 0;
    for (const auto* u : e.h->SentOfType(EOSPFMessage::kLinkStateUpdate)) {
        for (const auto& lsa : static_cast<const EOSPFLinkStateUpdate&>(*u->message).lsas) {
            summaries += lsa->GetLSType() == kOSPFLSSummaryIP;
        }
    }
    EXPECT_EQ(summaries, 3u);
    // One reply for three instances. A reply for each instance would release the client before the
    // whole range had left.
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"77:0:"}));
    // A blocking request is done: its tracking is gone.
    EXPECT_EQ(object->tracking, nullptr);
}

TEST(LocalObjects, RangeUserLsaCoversItsInstancesOnly)
{
    LsdbEngine e;
    EOSPFLSDBInterface& db = e.Db();
    ELocal entry(SummaryUserLsa(4), 0);
    EOSPFLSAHeader h = *entry.GetHeader();
    auto covers = [&](const char* id) {
        h.linkStateId = Id(id);
        return db.UserLSACovers(entry, h);
    };
    EXPECT_TRUE(covers("20.0.0.0"));
    EXPECT_TRUE(covers("20.0.3.0"));
    EXPECT_FALSE(covers("20.0.4.0"));
    EXPECT_FALSE(covers("20.0.1.1"));
    // With a step of 0 all instances share the first ID, so only that one is covered; dividing the
    // distance by the step has to be avoided here. A count of 0 covers nothing, not even the first
    // ID.
    entry.copy->SetIncrementLinkStateIdBy(0);
    EXPECT_TRUE(covers("20.0.0.0"));
    EXPECT_FALSE(covers("20.0.1.0"));
    entry.copy->SetNumberOfLSAs(0);
    EXPECT_FALSE(covers("20.0.0.0"));
    // Near the top of the address space only the instances below the wrap.
    ELocal top(SummaryUserLsa(3), 0);
    // One step on from 0xFFFFFF00 is 2^32, which no longer fits, so only the first of the three
    // instances is left.
    top.copy->GetLSA().GetHeader().linkStateId = Id("255.255.255.0");
    h = *top.GetHeader();
    h.linkStateId = Id("255.255.255.0");
    EXPECT_TRUE(db.UserLSACovers(top, h));
    h.linkStateId = Id("0.0.0.255");
    EXPECT_FALSE(db.UserLSACovers(top, h));
}

// --- the port: statistics handle and rate limiter ---------------------------------------------------

TEST(PortServices, CountersAreWrittenThroughTheRouterStatisticsHandle)
{
    // Port and handler live outside the inner block, so the end of the block destroys only the
    // engine and the release of its handle can be seen afterwards.
    EPort port;
    TestHandler handler;
    InterfaceSettings s = PointToPoint();
    {
        Harness h(handler, handler.AddRouter(s), nullptr, &port);
        h.StartEngine();
        EStatHandleSetMap& sets = port.GetStatHandleSets(EOSPFStateMachine::kStatHandleKind);
        // The handle is filed under the port number, the kind and the router ID, so it exists as
        // soon as the engine has started. The engine's counter and the handle must show the same
        // value.
        auto it = sets.find(EPort::StatPath(port.GetPortNumber(), EOSPFStateMachine::kStatHandleKind, "1.1.1.1"));
        ASSERT_NE(it, sets.end());
        h.Advance(1000);  // the first Hello
        EXPECT_EQ(it->second->GetValue(EOSPFStateMachine::kHellosTx), h.GetCounter(EOSPFStateMachine::kHellosTx));
        EXPECT_GT(h.GetCounter(EOSPFStateMachine::kHellosTx), 0);
    }
    // Released with the engine.
    EXPECT_TRUE(port.GetStatHandleSets(EOSPFStateMachine::kStatHandleKind).empty());
}

TEST(PortServices, RateLimiterHoldsBurstsBack)
{
    // The limiter reads this process clock, while the engine's timers run on the harness's own
    // time. Both have to move by the same amounts, the clock first, so that a timer that fires
    // finds the limiter's window already over.
    EmProto_Clock::ScopedManualClock clock;
    EPort port;
    // Two messages per window of 1000 ms. The burst of 10 set below is larger than the five
    // updates, so the limiter and not the engine's own pacing holds them back.
    ASSERT_TRUE(port.RateLimitArm(EOSPFInterfaceStateMachine::kRateLimiter, 1000, 2));
    TestHandler handler;
    InterfaceSettings s = PointToPoint();
    s.mtu = 130;  // one summary LSA per update
    s.burst = 10;
    s.burstGapMs = 33;
    Harness h(handler, handler.AddRouter(s), nullptr, &port);
    h.StartEngine();
    h.Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    h.ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    h.ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS), "10.0.0.2");
    auto entry = std::make_unique<ELocal>(SummaryUserLsa(4), 0);
    entry->MarkPending();
    EOSPFLSDBInterface& db = h.GetDatabase();
    // The key is built from entry before emplace runs; std::move by itself empties nothing, so it
    // does no harm in the same call.
    db.localUserLSAs.emplace(EOSPFLSAKey::Of(*entry->GetHeader()), std::move(entry));
    // The four summaries and our router LSA, one update each.
    const std::size_t before = h.SentOfType(EOSPFMessage::kLinkStateUpdate).size();
    db.FloodLocalObjects();
    auto updatesSent = [&]() { return h.SentOfType(EOSPFMessage::kLinkStateUpdate).size() - before; };
    h.Advance(1);
    // Two updates pass the limiter's window, the third waits for it.
    EXPECT_EQ(updatesSent(), 2u);
    EXPECT_EQ(h.GetCounter(EOSPFStateMachine::kRateLimited), 1);
    // At 500 ms the first window is still open and nothing more goes. At 1100 ms it is over and
    // two more pass, and at 2200 ms the fifth.
    clock->Advance(500);
    h.Advance(500);
    EXPECT_EQ(updatesSent(), 2u);
    clock->Advance(600);
    h.Advance(600);
    EXPECT_EQ(updatesSent(), 4u);
    clock->Advance(1100);
    h.Advance(1100);
    EXPECT_EQ(updatesSent(), 5u);
}

// --- the network LSA ------------------------------------------------------------------------------

TEST(NetworkLsa, FormerDesignatedRouterFlushesItEvenAsBackup)
{
    LsdbEngine e;
    e.h->Advance(41000);
    ASSERT_EQ(e.h->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kDR);
    // Forgets the events of our own election, so a flush found below must come from stepping down.
    e.h->posted.clear();
    // A router of higher priority claims DR: we step down to Backup.
    e.h->Receive(NeighborHello("2.2.2.2", 10, {"1.1.1.1"}, "10.0.0.2"), "10.0.0.2");
    e.h->Advance(10);
    ASSERT_EQ(e.h->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kBackup);
    EXPECT_NE(std::count(e.h->posted.begin(), e.h->posted.end(), EOSPFLSDBInterface::kFlushNetworkLSA), 0);
}

TEST(NetworkLsa, LastFullNeighbourGoneFlushesIt)
{
    Pair p;
    EOSPFLSDBInterface& dr = p.b->GetDatabase();
    ASSERT_TRUE(dr.networkLsa);
    const EOSPFLSAKey key = EOSPFLSAKey::Of(*dr.networkLsa->GetHeader());
    const uint32_t sequence = dr.networkLsa->GetSequence();
    // 1.1.1.1 falls silent: the DR drops it after its dead interval.
    p.b->Advance(12000);
    EXPECT_FALSE(p.b->GetNeighborList().FindByRouterId(Id("1.1.1.1")));
    EXPECT_FALSE(dr.networkLsa);
    auto flushed = dr.flushedLSAs.find(key);
    ASSERT_NE(flushed, dr.flushedLSAs.end());
    EXPECT_TRUE(flushed->second->flush);
    // When a neighbour is Full again the numbers go on from the flushed one.
    p.wire->seenA = p.a->sent.size();
    p.wire->seenB = p.b->sent.size();
    p.a->now = p.b->now;
    p.wire->Run(30000);
    ASSERT_TRUE(dr.networkLsa);
    // The flushed entry keeps the last number for this purpose: a network LSA that started again
    // at 0x80000001 would look older than the copies other routers may still hold.
    EXPECT_GT(dr.networkLsa->GetSequence(), sequence);
}

// What a database holds before an engine gives it its configuration: the
// address of its interface (IPv4, none yet, a /24 mask), no designated
// routers, the default refresh, age and acknowledgement limits, no timers.
TEST(FreshDatabase, StartsWithItsDefaults)
{
    EOSPFLSDBInterface db;
    EXPECT_FALSE(db.HasConfig());
    EXPECT_EQ(db.GetRouterId(), 0u);
    EXPECT_TRUE(db.GetInterfaceMaskedAddress().IsIPv4());
    EXPECT_EQ(db.GetInterfaceMaskedAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(db.GetInterfaceAddressWord(), 0u);
    // Address and mask words are kept in network order, hence the conversion of the /24 mask.
    EXPECT_EQ(db.GetInterfaceMaskWord(), htonl(0xFFFFFF00u));
    for (const EmProto_EIPAddress* a : {&db.drAddress, &db.bdrAddress, &db.neighborAddress}) {
        EXPECT_TRUE(a->IsIPv4());
        EXPECT_EQ(a->GetKind(), 0u);
        EXPECT_EQ(a->GetAddressBytes()[0] | a->GetAddressBytes()[3], 0);
    }
    // The values are joined with OR, so the result is 0 only if each one of them is 0.
    EXPECT_EQ(db.drRouterId | db.bdrRouterId | db.neighborRouterId | db.extraOptions, 0u);
    EXPECT_EQ(db.stateMachine, nullptr);
    EXPECT_EQ(db.interfaceStateMachine, nullptr);
    EXPECT_EQ(db.neighborList, nullptr);
    EXPECT_FALSE(db.enableDRouter);
    EXPECT_FALSE(db.ackTimerPending);
    EXPECT_EQ(db.GetRefreshIntervalSeconds(), EOSPFLSDBInterface::kDefaultRefreshSeconds);
    EXPECT_EQ(db.GetMaxAgeSeconds(), EOSPFLSDBInterface::kDefaultMaxAgeSeconds);
    EXPECT_EQ(db.ackMtuLimit, EOSPFLSDBInterface::kDefaultMtu);
    EXPECT_EQ(db.routerLsaFlags, 0);
    EXPECT_EQ(db.nextOpaqueInstance, 0);
    EXPECT_FALSE(db.networkLsa);
    EXPECT_FALSE(db.sendCopy);
    EXPECT_TRUE(db.pendingAcks.empty());
    EXPECT_TRUE(db.extPrefixIndex.empty());
    EXPECT_EQ(db.GetRouterOrigin(), nullptr);
}
