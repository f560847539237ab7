#include <gtest/gtest.h>

#include <random>

#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using ISM = EOSPFInterfaceStateMachine;
using NSM = EOSPFNeighborStateMachine;

TEST(NeighborStateMachine, FirstHelloCreatesInitThenTwoWayOnBroadcast)
{
    StartedEngine e;
    e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->GetState(), NSM::kInit);
    EXPECT_EQ(Dotted(n->GetRouterId()), "2.2.2.2");
    // Neither side is DR or BDR yet: 2-Way, no adjacency (RFC 2328 10.4).
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kTwoWay);
    EXPECT_TRUE(e.h->SentOfType(EOSPFMessage::kDatabaseDescription).empty());
    // Our Hellos now list it.
    e.h->Advance(1000);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_FALSE(hellos.empty());
    uint32_t listed = 0;
    ASSERT_TRUE(static_cast<const EOSPFHello&>(*hellos.back()->message).GetNeighbour(0, listed));
    EXPECT_EQ(Dotted(listed), "2.2.2.2");
}

TEST(NeighborStateMachine, PointToPointGoesToExStartAndClaimsMaster)
{
    StartedEngine e(PointToPoint());
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->GetState(), NSM::kExStart);
    auto dbds = e.h->SentOfType(EOSPFMessage::kDatabaseDescription);
    ASSERT_EQ(dbds.size(), 1u);
    const auto& dbd = static_cast<const EOSPFDatabaseDescription&>(*dbds[0]->message);
    EXPECT_EQ(dbd.GetFlags(), EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagM |
                                  EOSPFDatabaseDescription::kFlagMS);
    EXPECT_TRUE(dbd.GetHeaders().empty());
    EXPECT_EQ(dbd.GetSequence(), n->GetDDSequence());
    EXPECT_LE(dbd.GetSequence(), 0x0FFFFFFFu);
    EXPECT_EQ(dbds[0]->destination.ToString(), "224.0.0.5");
    // The master retransmits its first DBD every 5 s until answered.
    e.h->Advance(NSM::kDbdRetransmitMs);
    dbds = e.h->SentOfType(EOSPFMessage::kDatabaseDescription);
    ASSERT_EQ(dbds.size(), 2u);
    EXPECT_EQ(static_cast<const EOSPFDatabaseDescription&>(*dbds[1]->message).GetSequence(), n->GetDDSequence());
}

TEST(NeighborStateMachine, HelloNoLongerListingUsFallsBackToInit)
{
    StartedEngine e(PointToPoint());
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    ASSERT_EQ(n->GetState(), NSM::kExStart);
    e.h->Advance(100);
    e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kInit);
    // The DBD timer died with the adjacency.
    const std::size_t dbds = e.h->SentOfType(EOSPFMessage::kDatabaseDescription).size();
    e.h->Advance(20000);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kDatabaseDescription).size(), dbds);
}

TEST(NeighborStateMachine, PriorityChangeAloneIsANeighborChange)
{
    StartedEngine e;
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->posted.clear();
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(std::count(e.h->posted.begin(), e.h->posted.end(), ISM::kIE10_ValidNeighborChange), 0);
    e.h->Receive(NeighborHello("2.2.2.2", 3, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(std::count(e.h->posted.begin(), e.h->posted.end(), ISM::kIE10_ValidNeighborChange), 1);
}

TEST(NeighborStateMachine, SilentNeighborLeftOutThenSwept)
{
    StartedEngine e;
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    ASSERT_TRUE(e.Neighbor("10.0.0.2"));
    e.h->Advance(40 * 1000 + 1000 + 10);
    EXPECT_FALSE(e.Neighbor("10.0.0.2"));
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    EXPECT_EQ(static_cast<const EOSPFHello&>(*hellos.back()->message).GetNeighbourCount(), 0);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kNeighborsDownCount), 0);
    // A new router later gets the next index; indexes are never reused.
    e.h->Receive(NeighborHello("3.3.3.3", 1, {}), "10.0.0.3");
    EXPECT_EQ(e.Neighbor("10.0.0.3")->GetIndex(), 1);
}

TEST(NeighborStateMachine, HellosThatDoNotMatchTheInterfaceAreRefused)
{
    struct Case {
        const char* name;
        const char* source;
        const char* mask;
        uint16_t hello;
        uint32_t dead;
        uint8_t options;
        bool pointToPoint;
        bool accepted;
    };
    const Case cases[] = {
        {"match", "10.0.0.2", "255.255.255.0", 10, 40, EOSPFInterface::kOptionE, false, true},
        {"hello_interval_0", "10.0.0.2", "255.255.255.0", 0, 40, EOSPFInterface::kOptionE, false, true},
        {"other_subnet", "10.0.1.2", "255.255.255.0", 10, 40, EOSPFInterface::kOptionE, false, false},
        {"other_mask", "10.0.0.2", "255.255.0.0", 10, 40, EOSPFInterface::kOptionE, false, false},
        {"other_subnet_p2p", "10.9.9.9", "255.0.0.0", 10, 40, EOSPFInterface::kOptionE, true, true},
        {"hello_interval", "10.0.0.2", "255.255.255.0", 5, 40, EOSPFInterface::kOptionE, false, false},
        {"dead_interval", "10.0.0.2", "255.255.255.0", 10, 30, EOSPFInterface::kOptionE, false, false},
        {"n_bit", "10.0.0.2", "255.255.255.0", 10, 40, EOSPFInterface::kOptionE | EOSPFInterface::kOptionNP, false,
         false},
        {"e_bit", "10.0.0.2", "255.255.255.0", 10, 40, 0, false, false},
    };
    for (const Case& c : cases) {
        StartedEngine e(c.pointToPoint ? PointToPoint() : InterfaceSettings());
        EOSPFHello* hello = NeighborHello("2.2.2.2", 1, {}, "0.0.0.0", "0.0.0.0", c.mask);
        hello->SetHelloInterval(c.hello);
        hello->SetDeadInterval(c.dead);
        hello->SetOptions(c.options);
        e.h->Receive(hello, c.source);
        EXPECT_EQ(static_cast<bool>(e.Neighbor(c.source)), c.accepted) << c.name;
    }
}

TEST(NeighborStateMachine, PacketsOfOtherAreasAndAuthenticationsAreIgnored)
{
    InterfaceSettings s;
    s.auth = EOSPFInterface::kAuthMD5;
    s.md5Key = "secret";
    s.keyId = 3;
    StartedEngine e(s);
    auto hello = [](uint32_t area, uint16_t auth, uint8_t keyId, uint32_t sequence) {
        EOSPFHello* h = NeighborHello("2.2.2.2", 1, {});
        h->SetAreaId(area);
        h->SetAuthType(auth);
        unsigned char data[8];
        EOSPFMessage::BuildCryptoAuthData(data, sequence, keyId, 16);
        h->SetAuthData(data);
        return h;
    };
    e.h->Receive(hello(Id("0.0.0.1"), 2, 3, 10), "10.0.0.2");
    e.h->Receive(hello(0, 0, 3, 10), "10.0.0.2");
    e.h->Receive(hello(0, 2, 4, 10), "10.0.0.2");
    EXPECT_FALSE(e.Neighbor("10.0.0.2"));
    e.h->Receive(hello(0, 2, 3, 10), "10.0.0.2");
    ASSERT_TRUE(e.Neighbor("10.0.0.2"));
    // RFC 2328 D.5.1: a lower cryptographic sequence number is a replay.
    e.h->Receive(hello(0, 2, 3, 12), "10.0.0.2");
    const int32_t heard = e.h->GetCounter(EOSPFStateMachine::kHellosRx);
    e.h->Receive(hello(0, 2, 3, 11), "10.0.0.2");
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHellosRx), heard);
    e.h->Receive(hello(0, 2, 3, 12), "10.0.0.2");
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHellosRx), heard + 1);
}

TEST(NeighborStateMachine, OwnAndForeignUnicastPacketsAreIgnored)
{
    StartedEngine e;
    e.h->Receive(NeighborHello("1.1.1.1", 1, {}), "10.0.0.1");
    e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2", "10.0.0.9");
    EXPECT_TRUE(e.h->GetNeighborList().GetNeighbors().empty());
    e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2", "10.0.0.1");
    EXPECT_TRUE(e.Neighbor("10.0.0.2"));
}

TEST(NeighborStateMachine, Md5SequenceStartsAtOneAndNeverGoesBack)
{
    InterfaceSettings s;
    s.auth = EOSPFInterface::kAuthMD5;
    s.md5Key = "k";
    StartedEngine e(s);
    e.h->Advance(1000);
    e.h->Advance(10000);
    auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
    ASSERT_EQ(hellos.size(), 2u);
    EXPECT_TRUE(hellos[0]->message->IsValid());  // digest checked under the key
    auto sequenceOf = [](const EOSPFMessage& m) {
        return (uint32_t(m.GetAuthData()[4]) << 24) | (uint32_t(m.GetAuthData()[5]) << 16) |
               (uint32_t(m.GetAuthData()[6]) << 8) | m.GetAuthData()[7];
    };
    EXPECT_EQ(sequenceOf(*hellos[0]->message), 1u);
    EXPECT_EQ(sequenceOf(*hellos[1]->message), 2u);
}

// RFC 2328 10.3 as a small model on a point-to-point link (always
// adjacent): random runs of neighbour events and hellos.
TEST(NeighborStateMachine, RandomRunsFollowTheModel)
{
    enum Step { kHelloListing, kHelloSilent, kEvent };
    const uint16_t events[] = {NSM::kAdjacencyOK,  NSM::kNegotiationDone, NSM::kExchangeDone,
                               NSM::kSeqNumberMismatch, NSM::kBadLSRequest, NSM::k1WayReceived,
                               NSM::kKillNeighbor,  NSM::kInactivityTimer, NSM::kLinkDown,
                               NSM::kStart,         NSM::kLoadingDone};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        StartedEngine e(PointToPoint());
        e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2");
        auto n = e.Neighbor("10.0.0.2");
        ASSERT_TRUE(n);
        int32_t model = NSM::kInit;
        for (int step = 0; step < 80; ++step) {
            const unsigned pick = rng() % 6;
            if (pick == 0) {
                if (model == NSM::kDown) model = NSM::kInit;
                if (model == NSM::kInit) model = NSM::kExStart;
                e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
            } else if (pick == 1) {
                if (model == NSM::kDown) model = NSM::kInit;
                if (model >= NSM::kTwoWay) model = NSM::kInit;
                e.h->Receive(NeighborHello("2.2.2.2", 1, {}), "10.0.0.2");
            } else {
                const uint16_t ev = events[rng() % (sizeof events / sizeof events[0])];
                switch (ev) {
                case NSM::kNegotiationDone:
                    if (model == NSM::kExStart) model = NSM::kExchange;
                    break;
                case NSM::kExchangeDone:
                    if (model == NSM::kExchange) model = NSM::kFull;
                    break;
                case NSM::kSeqNumberMismatch:
                case NSM::kBadLSRequest:
                    if (model >= NSM::kExchange) model = NSM::kExStart;
                    break;
                case NSM::k1WayReceived:
                    if (model >= NSM::kTwoWay) model = NSM::kInit;
                    break;
                case NSM::kKillNeighbor:
                case NSM::kInactivityTimer:
                case NSM::kLinkDown:
                    model = NSM::kDown;
                    break;
                default:  // kAdjacencyOK keeps a point-to-point adjacency
                    break;
                }
                e.h->PostSelfEvent(ev, static_cast<uint32_t>(n->GetIndex()));
                e.h->Pump();
            }
            ASSERT_EQ(n->GetState(), model) << "seed " << seed << " step " << step << " pick " << pick;
        }
    }
}

TEST(NeighborStateMachine, EventsForAnotherIndexAreNotTaken)
{
    StartedEngine e(PointToPoint());
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    e.h->PostSelfEvent(NSM::kKillNeighbor, static_cast<uint32_t>(n->GetIndex() + 1));
    e.h->Pump();
    EXPECT_EQ(n->GetState(), NSM::kExStart);
}

TEST(NeighborStateMachine, FullCountsAndFlapsOnLeavingFull)
{
    StartedEngine e(PointToPoint());
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    e.h->PostSelfEvent(NSM::kNegotiationDone, static_cast<uint32_t>(n->GetIndex()));
    e.h->PostSelfEvent(NSM::kExchangeDone, static_cast<uint32_t>(n->GetIndex()));
    e.h->Pump();
    ASSERT_EQ(n->GetState(), NSM::kFull);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kFullNeighbors), 1);
    e.h->posted.clear();
    e.h->PostSelfEvent(NSM::kSeqNumberMismatch, static_cast<uint32_t>(n->GetIndex()));
    e.h->Pump();
    EXPECT_EQ(n->GetState(), NSM::kExStart);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kFullNeighbors), 0);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kSessionFlaps), 1);
    EXPECT_NE(std::find(e.h->posted.begin(), e.h->posted.end(), EOSPFLSDBInterface::kFloodMarkedLSAs),
              e.h->posted.end());
}

// A neighbour as the list makes it, and this router as a candidate of the
// election: Down, nothing heard, nothing exchanged, IPv4 addresses of none.
TEST(NeighborStateMachine, NewNeighboursStartDownWithNothingKnown)
{
    const NSM heard(nullptr, nullptr, 3, nullptr);
    EXPECT_EQ(heard.GetState(), NSM::kDown);
    EXPECT_EQ(heard.GetIndex(), 3);
    EXPECT_EQ(heard.GetRouterId(), 0u);
    EXPECT_EQ(heard.GetPriority(), 0);
    EXPECT_TRUE(heard.GetAddress().IsIPv4());
    EXPECT_EQ(heard.GetAddress().GetKind(), 0u);
    EXPECT_EQ(heard.GetAddress().ToString(), "0.0.0.0");
    EXPECT_FALSE(heard.DeclaresDR());
    EXPECT_FALSE(heard.DeclaresBDR());
    EXPECT_FALSE(heard.IsMaster());
    EXPECT_FALSE(heard.IsHelperMode());
    EXPECT_FALSE(heard.IsOOBCapable());
    EXPECT_FALSE(heard.IsResyncPending());
    EXPECT_FALSE(heard.IsResyncInProgress());
    EXPECT_FALSE(heard.IsBfdRegistered());
    EXPECT_EQ(heard.GetDDSequence(), 0u);
    EXPECT_EQ(heard.GetGracePeriod(), 0u);
    EXPECT_EQ(heard.GetRestartReason(), 0u);
    EXPECT_EQ(heard.GetLastSentDbd().GetSequence(), 0u);
    EXPECT_EQ(heard.GetLastSentDbd().GetInterfaceMtu(), 1500);
    EXPECT_EQ(heard.GetLastSentDbd().GetFlags(), 0);
    EXPECT_TRUE(heard.GetLastSentDbd().GetHeaders().empty());
    EXPECT_TRUE(heard.GetSummaryList().empty());
    EXPECT_TRUE(heard.GetPendingRequests().empty());
    EXPECT_TRUE(heard.GetRetransmissionList().empty());
    EXPECT_FALSE(heard.IsInactive());

    EmProto_EIPAddress address;
    address.FromString("10.0.0.1");
    const NSM self(5, Id("1.1.1.1"), address, true, false);
    EXPECT_EQ(self.GetState(), NSM::kDown);
    EXPECT_EQ(self.GetIndex(), 0);
    EXPECT_EQ(self.GetPriority(), 5);
    EXPECT_EQ(self.GetRouterId(), Id("1.1.1.1"));
    EXPECT_EQ(self.GetAddress().ToString(), "10.0.0.1");
    EXPECT_TRUE(self.DeclaresDR());
    EXPECT_FALSE(self.DeclaresBDR());
    EXPECT_EQ(self.GetDDSequence(), 0u);
}
