// One emulated router with two interfaces, each run by an engine of its
// own: the router originates one router LSA listing the links of both, and
// its engines flood the same instance, take each other's instances when they
// come back through a neighbour and refresh it once for the router.
#include <gtest/gtest.h>

#include "eOSPFRouterOrigin.h"
#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using DD = EOSPFDatabaseDescription;
using Link = EOSPFLSARouterInterfaceDescription;

namespace {

// The handler's part: one originator per router.
class SharingHandler : public TestHandler {
public:
    std::shared_ptr<EOSPFRouterOrigin> GetRouterOrigin(const EmProto_EComponentId& routerPath) override
    {
        std::shared_ptr<EOSPFRouterOrigin>& origin = origins[routerPath];
        if (!origin) origin = std::make_shared<EOSPFRouterOrigin>();
        return origin;
    }
    std::map<EmProto_EComponentId, std::shared_ptr<EOSPFRouterOrigin>> origins;
};

Link MakeLink(uint8_t type, const char* id, const char* data, uint16_t metric)
{
    Link l;
    l.linkType = type;
    l.linkId = Id(id);
    l.linkData = Id(data);
    l.metric = metric;
    return l;
}

// Router 1.1.1.1 with the point-to-point interfaces 10.0.0.1/24 (engine a)
// and 10.0.1.1/24 (engine b), both bound to system interfaces.
struct TwoInterfaces {
    SharingHandler handler;
    std::unique_ptr<Harness> a, b;
    explicit TwoInterfaces(uint32_t refreshSeconds = 1800, bool startB = true)
    {
        InterfaceSettings s;
        s.networkType = ELSInterface::kNetworkPointToPoint;
        s.refreshSeconds = refreshSeconds;
        const EmProto_EComponentId first = handler.AddRouter(s);
        auto* router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(first.AsVector()[2]));
        auto* one = dynamic_cast<EOSPFInterface*>(router->GetInterfaceList().GetByID(first.AsVector()[4]));
        EOSPFInterface copy(*one);
        copy.SetIPAddressOnly(Masked("10.0.1.1", 24));
        const uint32_t id = router->AddInterface(copy);
        auto* two = dynamic_cast<EOSPFInterface*>(router->GetInterfaceList().GetByID(id));
        one->SetConnected(true);
        two->SetConnected(true);
        const EmProto_EComponentId second(std::vector<uint32_t>{0, 1, first.AsVector()[2], 1, id});
        a = std::make_unique<Harness>(handler, first);
        b = std::make_unique<Harness>(handler, second);
        a->StartEngine();
        if (startB) StartB();
    }
    void StartB()
    {
        b->now = a->now;
        b->StartEngine();
        Settle();
    }
    // Both clocks move on together; each engine handles what the other
    // asked of it.
    void Settle(uint64_t ms = 200)
    {
        for (uint64_t done = 0; done < ms; done += 100) {
            a->Pump();
            b->Pump();
            a->Advance(100);
            b->Advance(100);
        }
        a->Pump();
        b->Pump();
    }
    static void ToFull(Harness& h, const char* neighbor, const char* address)
    {
        h.Receive(NeighborHello(neighbor, 1, {"1.1.1.1"}), address);
        h.ReceiveWire(*Dbd(neighbor, 5000, kIMMS), address);
        h.ReceiveWire(*Dbd(neighbor, 5001, DD::kFlagMS), address);
    }
    static const EOSPFLSARouter& RouterLsa(Harness& h)
    {
        return dynamic_cast<const EOSPFLSARouter&>(*h.GetDatabase().routerLsa.GetLSA());
    }
    static uint32_t Sequence(Harness& h) { return h.GetDatabase().routerLsa.GetSequence(); }
    // Our router LSAs that left the engine in updates, in order.
    static std::vector<const EOSPFLSABase*> SentRouterLsas(const Harness& h)
    {
        std::vector<const EOSPFLSABase*> out;
        for (const auto* s : h.SentOfType(EOSPFMessage::kLinkStateUpdate)) {
            for (const auto& lsa : static_cast<const EOSPFLinkStateUpdate&>(*s->message).lsas) {
                if (lsa->GetLSType() == kOSPFLSRouter && lsa->GetHeader().advertisingRouter == Id("1.1.1.1")) {
                    out.push_back(lsa.get());
                }
            }
        }
        return out;
    }
};

}  // namespace

TEST(RouterOrigin, OneRouterLsaListsTheLinksOfEveryInterface)
{
    TwoInterfaces t;
    TwoInterfaces::ToFull(*t.a, "2.2.2.2", "10.0.0.2");
    t.Settle();
    TwoInterfaces::ToFull(*t.b, "3.3.3.3", "10.0.1.2");
    t.Settle();
    // RFC 2328 12.4.1.1: each point-to-point interface gives a link to its
    // Full neighbour and a stub link to its subnet, in one router LSA.
    const std::vector<Link> expected{MakeLink(Link::kPointToPoint, "2.2.2.2", "10.0.0.1", 1),
                                     MakeLink(Link::kStub, "10.0.0.0", "255.255.255.0", 1),
                                     MakeLink(Link::kPointToPoint, "3.3.3.3", "10.0.1.1", 1),
                                     MakeLink(Link::kStub, "10.0.1.0", "255.255.255.0", 1)};
    EXPECT_EQ(TwoInterfaces::RouterLsa(*t.a).links, expected);
    EXPECT_EQ(TwoInterfaces::RouterLsa(*t.b).links, expected);
    // One instance: both engines hold and flood the same.
    EXPECT_EQ(TwoInterfaces::Sequence(*t.a), TwoInterfaces::Sequence(*t.b));
    const auto sentA = TwoInterfaces::SentRouterLsas(*t.a);
    const auto sentB = TwoInterfaces::SentRouterLsas(*t.b);
    ASSERT_FALSE(sentA.empty());
    ASSERT_FALSE(sentB.empty());
    EXPECT_EQ(sentA.back()->GetHeader().lsSequenceNumber, TwoInterfaces::Sequence(*t.a));
    EXPECT_EQ(sentB.back()->GetHeader().lsSequenceNumber, TwoInterfaces::Sequence(*t.b));
    EXPECT_EQ(sentA.back()->GetHeader().lsChecksum, sentB.back()->GetHeader().lsChecksum);
    EXPECT_EQ(dynamic_cast<const EOSPFLSARouter&>(*sentA.back()).links, expected);

    // The neighbour of b falls silent and goes: the router's one LSA loses
    // that link on both interfaces.
    t.b->Advance(45000);
    t.a->Pump();
    t.b->Pump();
    const std::vector<Link> without{MakeLink(Link::kPointToPoint, "2.2.2.2", "10.0.0.1", 1),
                                    MakeLink(Link::kStub, "10.0.0.0", "255.255.255.0", 1),
                                    MakeLink(Link::kStub, "10.0.1.0", "255.255.255.0", 1)};
    EXPECT_EQ(TwoInterfaces::RouterLsa(*t.b).links, without);
    EXPECT_EQ(TwoInterfaces::RouterLsa(*t.a).links, without);
    EXPECT_EQ(TwoInterfaces::Sequence(*t.a), TwoInterfaces::Sequence(*t.b));
}

TEST(RouterOrigin, AnInstanceOfTheOtherInterfaceComingBackIsNotOutbid)
{
    TwoInterfaces t;
    TwoInterfaces::ToFull(*t.a, "2.2.2.2", "10.0.0.2");
    TwoInterfaces::ToFull(*t.b, "3.3.3.3", "10.0.1.2");
    t.Settle(1000);
    const uint32_t current = TwoInterfaces::Sequence(*t.a);
    ASSERT_EQ(TwoInterfaces::Sequence(*t.b), current);
    const auto sentB = TwoInterfaces::SentRouterLsas(*t.b);
    ASSERT_FALSE(sentB.empty());
    ASSERT_EQ(sentB.back()->GetHeader().lsSequenceNumber, current);
    // What b flooded reaches a through the neighbours: the router's current
    // instance, neither newer nor to be outbid (RFC 2328 13.4).
    const std::size_t sentByA = TwoInterfaces::SentRouterLsas(*t.a).size();
    t.a->ReceiveWire(*Lsu("2.2.2.2", {sentB.back()}), "10.0.0.2");
    t.Settle(1000);
    EXPECT_EQ(TwoInterfaces::Sequence(*t.a), current);
    EXPECT_EQ(TwoInterfaces::Sequence(*t.b), current);
    EXPECT_EQ(TwoInterfaces::SentRouterLsas(*t.a).size(), sentByA);

    // An instance of an earlier life, newer than the router's: both
    // engines go past it with the same instance.
    std::unique_ptr<EOSPFLSABase> stale(sentB.back()->Clone());
    stale->GetHeader().lsSequenceNumber = current + 0x10;
    stale->GetHeader().checksumValid = false;
    t.a->ReceiveWire(*Lsu("2.2.2.2", {stale.get()}), "10.0.0.2");
    t.Settle(1000);
    EXPECT_EQ(TwoInterfaces::Sequence(*t.a), current + 0x11);
    EXPECT_EQ(TwoInterfaces::Sequence(*t.b), current + 0x11);
    ASSERT_FALSE(TwoInterfaces::SentRouterLsas(*t.b).empty());
    EXPECT_EQ(TwoInterfaces::SentRouterLsas(*t.b).back()->GetHeader().lsSequenceNumber, current + 0x11);
}

TEST(RouterOrigin, TheRouterRefreshesItsLsaOnce)
{
    // Refresh time 10 s (checked every 5 s); b starts 3 s after a.
    TwoInterfaces t(10, false);
    t.a->Advance(3000);
    t.StartB();
    std::set<uint32_t> seen;
    for (int step = 0; step < 120; ++step) {
        t.Settle(500);
        ASSERT_EQ(TwoInterfaces::Sequence(*t.a), TwoInterfaces::Sequence(*t.b)) << "at step " << step;
        seen.insert(TwoInterfaces::Sequence(*t.a));
    }
    // 60 s: one new instance every 10 to 15 s, not one per engine.
    EXPECT_GE(seen.size(), 4u);
    EXPECT_LE(seen.size(), 7u);
}
