// Adjacencies of two emulated routers whose engines meet on the stand-in
// host's in-memory wire (LAN at level 1, level 2 and both levels as twins;
// point-to-point with and without the three-way handshake), the election
// of the designated IS, the three-way transitions and refusals, and what an
// accepted hello changes on the receiving side.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "isisEngineTestSupport.h"

namespace isisadjacency_test {

using namespace isisengine_test;

// One router's engines (one, or two twins) on the wire.
struct Side {
    // Both levels get the same priority and both routers the same area 49.0001, so a test decides
    // the outcome with MAC, priority and network type alone. The router, item and interface are
    // configured before an engine is made on them.
    Side(std::vector<unsigned char> systemId, const char* macText, int32_t priority, int32_t levels, bool p2p,
         bool threeWay = false, uint32_t circuitId = 0)
        : mac(macText)
    {
        EISISRouter& router = lab.port.AddRouter(systemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        router.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, macText, nullptr, "item");
        EISISInterface& iface = lab.port.Interface(1);
        iface.SetLevel(levels);
        if (p2p) iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
        iface.GetLevel1Info().SetPriority(priority);
        iface.GetLevel2Info().SetPriority(priority);
        // levels is a bit mask, 1 for level 1 and 2 for level 2. With both bits set the lab's
        // engine takes level 1 and the twin below takes level 2; with level 2 alone the lab's
        // engine is the level 2 one and there is no twin.
        const int first = (levels & 1) != 0 ? 1 : 2;
        engines.push_back(&lab.Make(first, threeWay, circuitId));
        if (levels == EISISInterface::kLevel12) {
            // The twin has a database harness of its own but shares the lab's handler, port, trace
            // and protocol statistics, which is why a test can read level 1 and level 2 counters
            // from the one lab.protocolStats.
            second = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
            twin.reset(new EISISStateMachine(&lab.port.port, second.get(),
                                             EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2, threeWay, circuitId));
            // The event carries a shared pointer, so the database learns of its engine here. It is
            // delivered before the two engines are linked, when both already exist.
            second->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(twin));
            EISISStateMachine::LinkTwin(*engines[0], *twin);
            engines.push_back(twin.get());
        }
    }
    // The twin was built on plain pointers to second and to lab.port, so it is stopped while both
    // still exist and this reference is dropped ahead of second. The lab, a member, is destroyed
    // after this body and outlives them.
    ~Side()
    {
        if (twin && twin->running) twin->Stop();
        twin.reset();
        second.reset();
    }
    // The MAC is registered on the shared segment "lan" before the engines hear that the interface
    // is up, and under the same name, as that name is all that ties an engine to its place on the
    // wire. Twins share one wire interface.
    void LinkUp(int32_t index)
    {
        EmProto_SimHost::PacketLayer::AddWireInterface(Name(), "lan", EmProto_EMACAddress(mac.c_str()));
        for (EISISStateMachine* e : engines) {
            e->OnInterfaceUp(Name(), 1500, index, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
        }
    }
    // The last two characters of the MAC make the name: 02:00:00:00:50:0a gives "w0a". Two routers
    // on one wire therefore need MACs that differ in the last octet.
    std::string Name() const { return "w" + mac.substr(mac.size() - 2); }
    // Sending and receiving are separate steps: what goes out here is taken in when the other side
    // calls Pump, so a test controls exactly which side has heard what.
    void SendHellos()
    {
        for (EISISStateMachine* e : engines) e->SendHello();
    }
    // Each level has its own database harness, and a twin's packets are taken in through second.
    // Leaving it out would keep the level 2 adjacency of a two-level router from forming.
    void Pump()
    {
        lab.lsdb->Pump();
        if (second) second->Pump();
    }
    // The MAC in the type a neighbour record uses for its SNPA, so that the two can be compared
    // directly.
    EIsisRouterId Mac() const
    {
        EIsisRouterId id;
        id.FromBlob(EmProto_EMACAddress(mac.c_str()).GetBlob());
        return id;
    }

    std::string mac;
    EngineLab lab;
    // Declared after lab and null unless both levels run; code that walks the databases has to
    // test it.
    std::unique_ptr<Harness> second;
    boost::shared_ptr<EISISStateMachine> twin;
    // Not owning: the first entry belongs to the lab, a second one to twin. The order is the lower
    // level first, so the same index on two Sides with equal levels gives two engines of one
    // level.
    std::vector<EISISStateMachine*> engines;
};

// B answers within the round in which it heard A, but A's hello can name B from the second round
// at the earliest, since A sends before it has heard anything. Fewer than two rounds cannot bring
// both ends up.
void Exchange(Side& a, Side& b, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        a.SendHellos();
        b.Pump();
        b.SendHellos();
        a.Pump();
    }
}

const std::vector<unsigned char> kSystemA = {0x19, 0x21, 0x68, 0x00, 0x50, 0x01};
const std::vector<unsigned char> kSystemB = {0x19, 0x21, 0x68, 0x00, 0x50, 0x02};
// The same six octets as kSystemA, split into a 32-bit and a 16-bit word: 19 21 68 00 and 50 01.
const EIsisRouterId kIdA(0x19216800, 0x5001);
const EIsisRouterId kIdB(0x19216800, 0x5002);

// Keeps the table's order and any duplicates, so a comparison with an expected list also catches a
// stale or doubled entry.
std::vector<EIsisPseudonodeId> Advertised(const std::vector<CircuitNeighborRecord*>& table)
{
    std::vector<EIsisPseudonodeId> ids;
    for (const CircuitNeighborRecord* r : table) ids.push_back(r->neighborId);
    return ids;
}

struct TwoRouters : testing::Test {
    // Time stands still unless a test advances it, so hold times cannot run out in the middle of
    // an exchange. As a fixture member it is in place before the Sides are built in the test body
    // and is removed after they are gone.
    EmProto_Clock::ScopedManualClock clock{700000};
};

// The parameter is the level mask given to both Sides; with both levels each check runs once per
// twin.
class LanLevels : public TwoRouters, public testing::WithParamInterface<int32_t> {};

TEST_P(LanLevels, BothComeUpAndTheHigherMacIsDis)
{
    const int32_t levels = GetParam();
    Side a(kSystemA, "02:00:00:00:50:0a", 64, levels, false);
    // Equal priorities leave the tie to the key: the MACs differ in the last octet, 0b against 0a.
    // B has the higher system ID as well; the table in the Election tests is what tells the two
    // keys apart.
    Side b(kSystemB, "02:00:00:00:50:0b", 64, levels, false);
    a.LinkUp(1);
    b.LinkUp(2);
    Exchange(a, b, 3);
    // The loop indexes both vectors with one counter, so their sizes have to agree first.
    ASSERT_EQ(a.engines.size(), b.engines.size());
    for (size_t i = 0; i < a.engines.size(); ++i) {
        EISISStateMachine& ea = *a.engines[i];
        EISISStateMachine& eb = *b.engines[i];
        SCOPED_TRACE("level " + std::to_string(ea.GetLevel()));
        ASSERT_EQ(1u, ea.neighbours.size());
        ASSERT_EQ(1u, eb.neighbours.size());
        EXPECT_EQ(EISISNeighbor::kStateUp, ea.neighbours.front()->GetState());
        EXPECT_EQ(EISISNeighbor::kStateUp, eb.neighbours.front()->GetState());
        EXPECT_EQ(kIdB, ea.neighbours.front()->GetSystemId());
        EXPECT_EQ(b.Mac(), ea.neighbours.front()->GetSnpa());
        // Equal priorities: the higher MAC address (ISO 10589 8.4.5).
        EXPECT_TRUE(eb.isDis);
        EXPECT_FALSE(ea.isDis);
        // A LAN ID is the DIS's system ID followed by a nonzero pseudonode octet, here 1. The same
        // system ID with octet 0 stands for the router itself, as in the pseudonode's entries
        // below.
        const EIsisPseudonodeId lan(kIdB, 1);
        EXPECT_EQ(lan, ea.lanId);
        EXPECT_EQ(lan, eb.lanId);
        EXPECT_EQ(kIdB, ea.disSystemId);
        // Both LSPs name the pseudonode; the DIS's pseudonode names both.
        EXPECT_EQ((std::vector<EIsisPseudonodeId>{lan}), Advertised(ea.GetLsdb()->circuits));
        EXPECT_EQ((std::vector<EIsisPseudonodeId>{lan}), Advertised(eb.GetLsdb()->circuits));
        EISISLinkStateDB& dis = *eb.GetLsdb();
        ASSERT_NE(nullptr, dis.pseudonodeLsp.pseudonodeContext);
        EXPECT_EQ(EIsisLspId(lan, 0), dis.pseudonodeLsp.pseudonodeContext->fragment->GetLspId());
        // A cast to a reference throws if the CLV is of another type, so the test fails here
        // instead of reading the wrong entries.
        const auto& pseudonode = dynamic_cast<const EISISClvISNeighborLSP&>(dis.pseudonodeLsp.pseudonodeContext->Clv());
        ASSERT_EQ(2u, pseudonode.GetCount());
        EISISClvISNeighborLSP::Entry entry;
        pseudonode.GetEntry(0, entry);
        // The DIS lists itself first and its neighbours after it, so the order is part of what is
        // checked.
        EXPECT_EQ(EIsisPseudonodeId(kIdB, 0), entry.neighbor);
        pseudonode.GetEntry(1, entry);
        EXPECT_EQ(EIsisPseudonodeId(kIdA, 0), entry.neighbor);
        ASSERT_NE(nullptr, eb.csnpTimer) << "the DIS's periodic CSNP";
    }
    EXPECT_EQ("Up", a.lab.LinkText(EISISStateMachine::kLinkState));
    // A level that is not configured must leave its counters at 0: for level 2 alone l1 is 0 and
    // l2 is 1, for both levels each is 1, not 2, although two engines report into the same
    // statistics.
    const int32_t l1 = (levels & 1) != 0 ? 1 : 0;
    const int32_t l2 = (levels & 2) != 0 ? 1 : 0;
    EXPECT_EQ(l1, a.lab.protocolStats.GetStat(EISISStateMachine::kL1Neighbors));
    EXPECT_EQ(l1, a.lab.protocolStats.GetStat(EISISStateMachine::kL1SessionUp));
    EXPECT_EQ(l2, a.lab.protocolStats.GetStat(EISISStateMachine::kL2Neighbors));
    EXPECT_EQ(l2, a.lab.protocolStats.GetStat(EISISStateMachine::kL2SessionUp));
    EXPECT_EQ(l1, a.engines[0]->GetStatistic(EISISInterfaceStat::kL1FullCount));
    // A LAN neighbour is counted as Init first, so a 0 here shows that coming up moves it from one
    // count to the other and does not merely add to the full count.
    EXPECT_EQ(0, a.engines[0]->GetStatistic(EISISInterfaceStat::kL1InitCount));
    if (levels == EISISInterface::kLevel12) {
        // Twins carry circuit type 3 and hear only their own level.
        EXPECT_EQ(3u, a.engines[0]->GetCachedHello()->GetCircuitType());
        // PDU type 16 is the level 2 LAN hello, while the circuit type in it tells of both levels.
        EXPECT_EQ(16u, a.engines[1]->GetCachedHello()->GetPduType());
    }
}

// The DIS's engine sends what its SRM flags hold, until nothing is left
// (bounded); the other side takes in what came.
void FloodFrom(Side& from, Side& to)
{
    // Ten rounds are a cap against two sides that keep each other busy. Reaching it is not
    // reported here; the caller's checks have to show that something is missing.
    for (int round = 0; round < 10; ++round) {
        bool fired = false;
        for (Harness* db : {from.lab.lsdb.get(), from.second.get()}) {
            // Both databases get their turn in each round, whatever the first one did, so twins
            // flood side by side. The pointer is null for a router of one level.
            if (db != nullptr && db->Fire(EISISStateMachine::kSrmTimer)) fired = true;
        }
        // Pumped before the loop may end, so packets already on the wire are taken in even when no
        // timer fired in this round.
        to.Pump();
        if (!fired) return;
    }
}

// A and B up on the LAN (B the DIS, the higher MAC), each holding what the
// other flooded.
void ComeUp(Side& a, Side& b)
{
    a.LinkUp(1);
    b.LinkUp(2);
    Exchange(a, b, 3);
    // B goes first, so A already holds the LSPs of the DIS when its own go out.
    FloodFrom(b, a);
    FloodFrom(a, b);
}

TEST_P(LanLevels, TheDisFloodsItsPseudonodeLspAsItBecomesDis)
{
    // ISO 10589 7.3.8: the DIS originates the LAN's pseudonode LSP; the
    // other systems hold it, as they hold the DIS's own LSP.
    Side a(kSystemA, "02:00:00:00:50:0a", 64, GetParam(), false);
    Side b(kSystemB, "02:00:00:00:50:0b", 64, GetParam(), false);
    ComeUp(a, b);
    const EIsisLspId pseudonode(EIsisPseudonodeId(kIdB, 1), 0);
    for (size_t i = 0; i < a.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(a.engines[i]->GetLevel()));
        ASSERT_TRUE(b.engines[i]->isDis);
        EISISLinkStateDB& theirs = *a.engines[i]->GetLsdb();
        // FindLsp gives an iterator into lspList, so a missing LSP shows as end() and has to be
        // ruled out before the result is used.
        ASSERT_NE(theirs.lspStore.lspList.end(), theirs.FindLsp(EIsisLspId(EIsisPseudonodeId(kIdB, 0), 0), false));
        auto held = theirs.FindLsp(pseudonode, false);
        ASSERT_NE(theirs.lspStore.lspList.end(), held) << "the pseudonode LSP never went out";
        // Sequence number 0 is how ISO 10589 marks an LSP known just from a sequence numbers PDU;
        // anything above it means that the LSP itself arrived.
        EXPECT_GT(held->GetSequenceNumber(), 0u);
    }
}

TEST_P(LanLevels, ADisThatLosesTheElectionPurgesItsPseudonodeAndTheNewOneFloodsItsOwn)
{
    Side a(kSystemA, "02:00:00:00:50:0a", 64, GetParam(), false);
    Side b(kSystemB, "02:00:00:00:50:0b", 64, GetParam(), false);
    ComeUp(a, b);
    const EIsisLspId ofB(EIsisPseudonodeId(kIdB, 1), 0);
    const EIsisLspId ofA(EIsisPseudonodeId(kIdA, 1), 0);
    // A's priority rises above B's: A takes over, B withdraws its own.
    for (EISISStateMachine* e : a.engines) {
        e->levelConfig->SetPriority(100);
        // The engine keeps a cached hello. The priority is changed directly in the configuration,
        // so the cached one has to be marked stale for the next hello to carry 100 instead of 64.
        e->MarkHelloStale();
    }
    Exchange(a, b, 2);
    // B's withdrawal travels first, then A's new pseudonode LSP. Both directions are needed, as
    // each side is checked for what the other sent.
    FloodFrom(b, a);
    FloodFrom(a, b);
    for (size_t i = 0; i < a.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(a.engines[i]->GetLevel()));
        ASSERT_TRUE(a.engines[i]->isDis);
        ASSERT_FALSE(b.engines[i]->isDis);
        EISISLinkStateDB& atA = *a.engines[i]->GetLsdb();
        // A purge is not a deletion: the LSP stays in A's database with a remaining lifetime of 0,
        // so it must be found first and then be seen as expired. A missing entry would mean that
        // the purge never arrived.
        auto purged = atA.FindLsp(ofB, false);
        ASSERT_NE(atA.lspStore.lspList.end(), purged);
        EXPECT_EQ(0, purged->GetPdu()->GetRemainingLifetime()) << "B's pseudonode is purged";
        EISISLinkStateDB& atB = *b.engines[i]->GetLsdb();
        auto held = atB.FindLsp(ofA, false);
        ASSERT_NE(atB.lspStore.lspList.end(), held) << "A's pseudonode went out";
        EXPECT_GT(held->GetPdu()->GetRemainingLifetime(), 0);
    }
}

TEST_P(LanLevels, ADisCsnpThatLacksOurLspGetsItSentAgain)
{
    // ISO 10589 7.3.15.2 b: an LSP the DIS's CSNP does not list, within the
    // CSNP's range, is flagged for sending on that circuit: a DIS that lost
    // its database (a restart) has ours again after one CSNP.
    Side a(kSystemA, "02:00:00:00:50:0a", 64, GetParam(), false);
    Side b(kSystemB, "02:00:00:00:50:0b", 64, GetParam(), false);
    ComeUp(a, b);
    const EIsisLspId ours(EIsisPseudonodeId(kIdA, 0), 0);
    // Past the least time between two sends of one LSP (ISO 10589 7.3.15.5).
    clock->Advance(6000);
    for (size_t i = 0; i < a.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(a.engines[i]->GetLevel()));
        EISISLinkStateDB& atB = *b.engines[i]->GetLsdb();
        ASSERT_NE(atB.lspStore.lspList.end(), atB.FindLsp(ours, false));
        // Taking the LSP out of B's database stands for the lost database. It must happen before
        // SendCsnps, because the CSNP describes what the database holds at that moment.
        atB.RemoveLsp(ours, false);
        b.engines[i]->SendCsnps(false);
    }
    // A has to take in the CSNPs before its flooding is run: they are what flags its LSP again,
    // and without them FloodFrom would find nothing to send for it.
    a.Pump();
    FloodFrom(a, b);
    for (size_t i = 0; i < a.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(a.engines[i]->GetLevel()));
        EISISLinkStateDB& atB = *b.engines[i]->GetLsdb();
        auto held = atB.FindLsp(ours, false);
        ASSERT_NE(atB.lspStore.lspList.end(), held) << "our LSP went to the DIS again";
        EXPECT_GT(held->GetSequenceNumber(), 0u);
    }
}

// The systems the DIS's pseudonode LSP lists, in order.
std::vector<EIsisPseudonodeId> PseudonodeMembersOf(const EISISLinkStateDB& dis)
{
    std::vector<EIsisPseudonodeId> listed;
    // A router that is not DIS has no context, and one may exist before it is filled. Both give an
    // empty list, which cannot be mistaken for a DIS without neighbours, since that one still
    // lists itself.
    if (dis.pseudonodeLsp.pseudonodeContext == nullptr || !dis.pseudonodeLsp.pseudonodeContext->IsFilled()) return listed;
    const auto& clv = dynamic_cast<const EISISClvISNeighborLSP&>(dis.pseudonodeLsp.pseudonodeContext->Clv());
    EISISClvISNeighborLSP::Entry entry;
    // GetEntry returns false past the last entry, which is what ends the loop.
    for (unsigned i = 0; clv.GetEntry(i, entry); ++i) listed.push_back(entry.neighbor);
    return listed;
}

TEST_P(LanLevels, AnAdjacencyThatGoesDownOrUpChangesThePseudonodeAtOnce)
{
    // ISO 10589 8.4.5: an adjacency that changes state re-runs the election
    // there and then; the DIS's pseudonode lists its up adjacencies
    // (7.3.8) and goes out changed before the next hello.
    Side a(kSystemA, "02:00:00:00:50:0a", 64, GetParam(), false);
    Side b(kSystemB, "02:00:00:00:50:0b", 64, GetParam(), false);
    ComeUp(a, b);
    const EIsisPseudonodeId ofA(kIdA, 0);
    const EIsisPseudonodeId ofB(kIdB, 0);
    const EIsisLspId pseudonode(EIsisPseudonodeId(kIdB, 1), 0);
    for (size_t i = 0; i < b.engines.size(); ++i) {
        ASSERT_TRUE(b.engines[i]->isDis);
        ASSERT_EQ((std::vector<EIsisPseudonodeId>{ofB, ofA}), PseudonodeMembersOf(*b.engines[i]->GetLsdb()));
        // Emptied so that whatever is flagged later can come only from the change under test, not
        // from the flooding in ComeUp.
        b.engines[i]->srmLsps.Clear();
    }
    // A loses B (its record of B is gone): A's next hellos no longer list B.
    for (EISISStateMachine* e : a.engines) ASSERT_TRUE(e->RemoveNeighbour(e->neighbours.front().get()));
    // B still has its record of A and no hold time has passed; the one thing that changes for B is
    // that A's hello no longer names it.
    a.SendHellos();
    b.Pump();
    for (size_t i = 0; i < b.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(b.engines[i]->GetLevel()));
        EISISStateMachine& dis = *b.engines[i];
        // The record stays and falls back from Up to Init. B therefore still has a neighbour to
        // hold an election with and remains DIS, while its pseudonode shrinks to B alone.
        ASSERT_EQ(EISISNeighbor::kStateInit, dis.neighbours.front()->GetState());
        EXPECT_TRUE(dis.isDis);
        EXPECT_EQ((std::vector<EIsisPseudonodeId>{ofB}), PseudonodeMembersOf(*dis.GetLsdb()));
        EIsisLSP flagged;
        ASSERT_FALSE(dis.srmLsps.IsEmpty()) << "the changed pseudonode goes out";
        // The pseudonode LSP has to be the first one flagged. The rest is cleared again below so
        // that the second half of the test also starts from nothing.
        dis.srmLsps.PopFront(flagged);
        EXPECT_EQ(pseudonode, flagged.GetLspId());
        dis.srmLsps.Clear();
    }
    // A hears B again and says so: the adjacency is up, and listed, at once.
    b.SendHellos();
    // Two steps are needed: A first hears B and makes a new record, and then A's own hello names
    // B, which lifts B's side from Init back to Up.
    a.Pump();
    a.SendHellos();
    b.Pump();
    for (size_t i = 0; i < b.engines.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(b.engines[i]->GetLevel()));
        EISISStateMachine& dis = *b.engines[i];
        ASSERT_EQ(EISISNeighbor::kStateUp, dis.neighbours.front()->GetState());
        EXPECT_EQ((std::vector<EIsisPseudonodeId>{ofB, ofA}), PseudonodeMembersOf(*dis.GetLsdb()));
        EXPECT_FALSE(dis.srmLsps.IsEmpty());
    }
}

// The third value is the case with twins, in which the loops over the engines run twice.
INSTANTIATE_TEST_SUITE_P(Levels, LanLevels,
                         testing::Values(EISISInterface::kLevel1, EISISInterface::kLevel2, EISISInterface::kLevel12));

TEST_F(TwoRouters, AHigherPriorityWinsOverAHigherMac)
{
    // The keys still favour B, 0b over 0a and 5002 over 5001, so A can win by its priority of 100
    // against 64 alone.
    Side a(kSystemA, "02:00:00:00:50:0a", 100, EISISInterface::kLevel1, false);
    Side b(kSystemB, "02:00:00:00:50:0b", 64, EISISInterface::kLevel1, false);
    a.LinkUp(1);
    b.LinkUp(2);
    Exchange(a, b, 3);
    EXPECT_TRUE(a.engines[0]->isDis);
    EXPECT_FALSE(b.engines[0]->isDis);
    EXPECT_EQ(EIsisPseudonodeId(kIdA, 1), b.engines[0]->lanId);
}

// The parameter says whether both ends use the three-way handshake.
class PointToPoint : public TwoRouters, public testing::WithParamInterface<bool> {};

TEST_P(PointToPoint, BothComeUpWithTheNeighbourAsIsNeighbour)
{
    const bool threeWay = GetParam();
    // The two circuit IDs differ, so an end that kept its own ID where the other's belongs would
    // show up in the checks below.
    Side a(kSystemA, "02:00:00:00:50:0a", 0, EISISInterface::kLevel2, true, threeWay, 11);
    Side b(kSystemB, "02:00:00:00:50:0b", 0, EISISInterface::kLevel2, true, threeWay, 22);
    a.LinkUp(1);
    b.LinkUp(2);
    Exchange(a, b, 3);
    EISISStateMachine& ea = *a.engines[0];
    EISISStateMachine& eb = *b.engines[0];
    ASSERT_EQ(1u, ea.neighbours.size());
    ASSERT_EQ(1u, eb.neighbours.size());
    EXPECT_EQ(EISISNeighbor::kStateUp, ea.neighbours.front()->GetState());
    EXPECT_EQ(EISISNeighbor::kStateUp, eb.neighbours.front()->GetState());
    // There is no pseudonode on a point-to-point link: the neighbour is named by its system ID
    // with octet 0, and the same ID is advertised as the IS neighbour.
    EXPECT_EQ(EIsisPseudonodeId(kIdB, 0), ea.p2pNeighbourId);
    EXPECT_EQ(EIsisPseudonodeId(kIdA, 0), eb.p2pNeighbourId);
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{EIsisPseudonodeId(kIdB, 0)}), Advertised(ea.GetLsdb()->circuits));
    EXPECT_FALSE(ea.isDis);
    EXPECT_EQ(1, a.lab.protocolStats.GetStat(EISISStateMachine::kL2SessionUp));
    EXPECT_EQ(1, a.lab.protocolStats.GetStat(EISISStateMachine::kL2Neighbors));
    EXPECT_EQ(1, ea.GetStatistic(EISISInterfaceStat::kL2FullCount));
    EXPECT_EQ(0, ea.GetStatistic(EISISInterfaceStat::kL2InitCount));
    EXPECT_EQ("Up", a.lab.LinkText(EISISStateMachine::kLinkState));
    // The CLV exists exactly when the handshake is configured, so it must not be touched in the
    // other case.
    ASSERT_EQ(threeWay, ea.threeWayClv != nullptr);
    if (threeWay) {
        // RFC 5303: both ends Up, each naming the other and its circuit.
        EXPECT_TRUE(ea.threeWayInUse);
        EXPECT_EQ(EISISClvP2PThreeWayAdj::kUp, ea.threeWayClv->GetState());
        EXPECT_EQ(EISISClvP2PThreeWayAdj::kUp, eb.threeWayClv->GetState());
        EXPECT_EQ(kIdB, ea.threeWayClv->GetNeighborSystemId());
        // Each end hands back the circuit ID the other announced: A, with 11, holds 22 for its
        // neighbour, and B holds 11.
        EXPECT_EQ(22u, ea.threeWayClv->GetNeighborCircuitId());
        EXPECT_EQ(11u, eb.threeWayClv->GetNeighborCircuitId());
        EXPECT_EQ(22u, ea.GetLsdb()->hostNames.at(kIdB).extendedCircuitId);
    }
    EXPECT_NE(nullptr, ea.csnpOnceTimer) << "CSNPs soon after the adjacency";
}

INSTANTIATE_TEST_SUITE_P(ThreeWay, PointToPoint, testing::Bool());

// --- election ---------------------------------------------------------------------------------

// An engine of router A (MAC 02:00:00:00:00:50) on a LAN of the wire.
EISISStateMachine& ElectionEngine(EngineLab& lab, int32_t priority,
                                  int32_t hardware = EISISStateMachine::kHardwareEthernet)
{
    // A complete engine with its link up but without neighbours. Nothing here runs an election, so
    // a test adds records and calls RunDisElection itself.
    EISISRouter& router = lab.port.AddRouter(kSystemA);
    // The base value of the periodic CSNP timer that a later test checks.
    router.SetCsnpInterval(10000);
    lab.port.ConnectItem(1, "02:00:00:00:00:50", nullptr, "item");
    lab.port.Interface(1).GetLevel1Info().SetPriority(priority);
    EISISStateMachine& e = lab.Make(1);
    EmProto_SimHost::PacketLayer::AddWireInterface("wire0", "lan", EmProto_EMACAddress("02:00:00:00:00:50"));
    e.OnInterfaceUp("wire0", 1500, 4, hardware, EmProto_EIPMaskedAddress());
    return e;
}

// A neighbour record of that priority, key (its MAC's and system ID's
// last word) and announced LAN ID.
EISISNeighbor* ElectionNeighbour(EISISStateMachine& e, uint32_t priority, uint16_t mac, uint16_t system,
                                 const EIsisPseudonodeId& lan)
{
    // AddNeighbour puts the record into the engine's list. The pointer returned is for changing
    // the record while the engine keeps it and must not be used after RemoveNeighbour.
    auto* n = new EISISNeighbor(&e);
    // The two short values become the last words of the system ID and the MAC: mac 0x0051 is
    // 02:00:00:00:00:51, one above the engine's own 02:00:00:00:00:50. The record comes from no
    // hello, so it starts as Init.
    n->SetNeighbor(EIsisRouterId(0x19216800, system), EIsisRouterId(0x02000000, mac), 30, priority);
    n->SetLanId(lan);
    e.AddNeighbour(n);
    return n;
}

struct Election : testing::Test {
    EmProto_Clock::ScopedManualClock clock{800000};
    EngineLab lab;

    EISISStateMachine& Engine(int32_t priority) { return ElectionEngine(lab, priority); }
    EISISNeighbor* Neighbour(EISISStateMachine& e, uint32_t priority, uint16_t mac, uint16_t system,
                             const EIsisPseudonodeId& lan)
    {
        return ElectionNeighbour(e, priority, mac, system, lan);
    }
};

TEST_F(Election, PriorityThenKeyDecideWhetherTheHeadWins)
{
    // The first five fields are the input of one election; headWins says whether the neighbour at
    // the head of the list becomes DIS.
    struct Case {
        int32_t own;
        uint32_t priority;
        uint16_t mac;     // ours ends in 0x0050
        uint16_t system;  // ours ends in 0x5001
        int32_t hardware;
        bool headWins;
    };
    // In the tied rows the MAC and the system ID point in opposite directions, so the winner
    // reveals the key used. Row one has MAC 0x0051 above 0x0050 but system 0x5000 below 0x5001 and
    // the neighbour wins; the last row has the same values with hardware 0 and loses.
    const Case cases[] = {
        {64, 64, 0x0051, 0x5000, EISISStateMachine::kHardwareEthernet, true},   // higher MAC
        {64, 64, 0x004F, 0x5002, EISISStateMachine::kHardwareEthernet, false},  // lower MAC, higher system ID
        {10, 64, 0x0001, 0x0001, EISISStateMachine::kHardwareEthernet, true},   // higher priority
        {64, 10, 0x00FF, 0xFFFF, EISISStateMachine::kHardwareEthernet, false},  // lower priority
        {64, 64, 0x004F, 0x5002, 0, true},                                      // elsewhere: the system ID
        {64, 64, 0x0051, 0x5000, 0, false},
    };
    for (const Case& c : cases) {
        // A new lab for each row, so that no DIS from the row before can influence the result.
        EngineLab fresh;
        EISISStateMachine& e = ElectionEngine(fresh, c.own, c.hardware);
        const EIsisPseudonodeId theirs(EIsisRouterId(0x19216800, c.system), 3);
        ElectionNeighbour(e, c.priority, c.mac, c.system, theirs);
        // The head wins while its adjacency is still Init.
        ASSERT_EQ(EISISNeighbor::kStateInit, e.neighbours.front()->GetState());
        // With true the call only reports whether an election would change something; with false
        // it carries the change out. The checks in between show that the first form left the state
        // alone.
        EXPECT_TRUE(e.RunDisElection(true));
        EXPECT_FALSE(e.disElected) << "a check changes nothing";
        EXPECT_EQ(EIsisPseudonodeId(), e.lanId);
        EXPECT_TRUE(e.RunDisElection(false));
        EXPECT_TRUE(e.disElected);
        EXPECT_EQ(!c.headWins, e.isDis);
        // The winner's LAN ID is taken over as announced, with its pseudonode octet 3, while a win
        // of this router gives its own system ID with octet 1.
        EXPECT_EQ(c.headWins ? theirs : EIsisPseudonodeId(kIdA, 1), e.lanId);
        EXPECT_EQ(c.headWins ? EIsisRouterId(0x19216800, c.system) : kIdA, e.disSystemId);
        EXPECT_EQ(!c.headWins, fresh.lsdb->pseudonodeLsp.pseudonodeContext != nullptr);
        // Once settled, the same election changes nothing.
        EXPECT_FALSE(e.RunDisElection(true));
    }
}

TEST_F(Election, BecomingDisStartsTheCsnpTimerAndTheLastNeighbourLeavingResets)
{
    EISISStateMachine& e = Engine(64);
    // Priority 10 loses to 64, so this router becomes DIS; the neighbour is there because a DIS is
    // elected only while there is one.
    EISISNeighbor* n = Neighbour(e, 10, 0x0001, 0x0001, EIsisPseudonodeId(EIsisRouterId(0x19216800, 1), 1));
    ASSERT_TRUE(e.RunDisElection(false));
    ASSERT_TRUE(e.isDis);
    const Harness::Timer* csnp = lab.lsdb->Armed(EISISStateMachine::kCsnpTimer);
    ASSERT_NE(nullptr, csnp);
    // The interval of 10000 ms is shortened at random by up to a quarter, so the armed delay lies
    // between 7500 and 10000 ms.
    EXPECT_GE(csnp->ms, 7500);
    EXPECT_LE(csnp->ms, 10000);
    const EIsisPseudonodeId own(kIdA, 1);
    EXPECT_EQ(own, e.lanId);
    ASSERT_NE(nullptr, lab.lsdb->pseudonodeLsp.pseudonodeContext);
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{own}), Advertised(lab.lsdb->circuits));

    ASSERT_TRUE(e.RemoveNeighbour(n));
    // With no neighbour left no DIS is elected, and the call returns false. That result must not
    // be read as "still DIS": afterwards the role and its pseudonode are gone.
    EXPECT_FALSE(e.RunDisElection(false));
    EXPECT_FALSE(e.isDis);
    EXPECT_FALSE(e.disElected);
    EXPECT_EQ(nullptr, lab.lsdb->pseudonodeLsp.pseudonodeContext) << "the pseudonode LSP is purged";
    EXPECT_EQ(own, e.lanId) << "the LAN ID stays";
}

TEST_F(Election, AGoneDisIsReplacedByTheNextHeadAtOnce)
{
    // With priority 0 everywhere the MAC decides: 0x60 comes before 0x55, and both come before
    // this router's 0x50. It therefore stays a follower before and after the change.
    EISISStateMachine& e = Engine(0);
    EISISNeighbor* dis = Neighbour(e, 0, 0x0060, 0x0060, EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x60), 1));
    Neighbour(e, 0, 0x0055, 0x0055, EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x55), 2));
    ASSERT_TRUE(e.RunDisElection(false));
    EXPECT_EQ(EIsisRouterId(0x19216800, 0x60), e.disSystemId);
    // The DIS's hold time ran out: its priority goes to -1, so that one of
    // priority 0 and a lower key replaces it, winning over this router.
    e.disPriority = 0;
    ASSERT_TRUE(e.RemoveNeighbour(dis));
    EXPECT_EQ(-1, e.disPriority);
    EXPECT_TRUE(e.RunDisElection(false));
    EXPECT_EQ(EIsisRouterId(0x19216800, 0x55), e.disSystemId);
    EXPECT_EQ(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x55), 2), e.lanId);
    EXPECT_EQ(0, e.disPriority);
}

TEST_F(Election, ADisAnnouncingAnotherLanIdIsFollowed)
{
    EISISStateMachine& e = Engine(0);
    EISISNeighbor* dis = Neighbour(e, 64, 0x0060, 0x0060, EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x60), 1));
    ASSERT_TRUE(e.RunDisElection(false));
    // The DIS remains the same system; only the pseudonode octet moves from 1 to 9. The election
    // has to report that as a change too, or this router would go on advertising a LAN ID nobody
    // uses.
    dis->SetLanId(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x60), 9));
    EXPECT_TRUE(e.RunDisElection(false));
    EXPECT_EQ(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x60), 9), e.lanId);
    EXPECT_EQ(1, lab.trace.Count("DIS is selected as: 19 21 68 00 00 60 09 \n"));
    // The IS-neighbour entry moved with it.
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{e.lanId}), Advertised(lab.lsdb->circuits));
}

// --- the three-way handshake -----------------------------------------------------------------

EISISStateMachine& ThreeWayEngine(EngineLab& lab)
{
    lab.port.AddRouter(kSystemA);
    lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
    // A level 2 engine with extended circuit ID 11, the ID that ThreeWayHello names by default.
    return lab.Make(2, true, 11);
}

EISISNeighbor& ThreeWayNeighbour(EISISStateMachine& e)
{
    // No hello passes through reception in this setup, so the flag is set by hand.
    e.threeWayInUse = true;
    auto* n = new EISISNeighbor(&e);
    n->SetNeighbor(kIdB, EIsisRouterId(0x02000000, 0x0b), 30, 0);
    e.AddNeighbour(n);
    return *n;
}

// A point-to-point hello of B as received: its three-way CLV in state
// `state` with B's circuit 22, naming `named` and its circuit when given.
std::unique_ptr<EISISMessage> ThreeWayHello(int state, bool neighbour = false, const EIsisRouterId& named = kIdA,
                                            uint32_t namedCircuit = 11, const EIsisRouterId& from = kIdB,
                                            uint32_t circuit = 22)
{
    // The defaults give a hello from B that fits ThreeWayEngine: named is router A and
    // namedCircuit its 11. A test changes one argument to spoil exactly one thing.
    EISISHelloPP hello;
    hello.SetSourceId(from);
    hello.SetCircuitType(2);
    auto clv = std::make_unique<EISISClvP2PThreeWayAdj>();
    clv->SetState(static_cast<uint8_t>(state));
    clv->SetLocalCircuitId(circuit);
    // Without this the CLV carries just B's state and circuit, as when B has not yet heard
    // anybody. The presence flag goes with the two values.
    if (neighbour) {
        clv->SetNeighborSystemId(named);
        clv->SetNeighborCircuitId(namedCircuit);
        clv->SetNeighborPresent(true);
    }
    hello.AddClv(ShareClv(std::move(clv)));
    EmProto_EBlob bytes;
    bytes.SetCapacity(hello.GetPduLength(), false);
    hello.Encode(bytes, 0);
    // Encoded and decoded again, so the engine gets what a receiver would see. The source MAC is
    // passed separately because it belongs to the frame, not to the PDU.
    return EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(0x02000000, 0x0b), nullptr);
}

struct ThreeWay : testing::Test {
    EmProto_Clock::ScopedManualClock clock{900000};
};

TEST_F(ThreeWay, TransitionsByOwnAndReceivedState)
{
    using C = EISISClvP2PThreeWayAdj;
    // The first three fields are states: ours, the one the neighbour reports and our next. The
    // deltas are the expected changes in the Init and full neighbour counts.
    struct Case {
        uint8_t own;
        int received;
        int next;
        const char* trace;
        int initDelta;
        int fullDelta;
    };
    // A Down neighbour is in neither count. Down to Up thus adds one to full without touching
    // Init, Down to Init adds one to Init, and Up to Init moves one back, the single row that
    // costs a full adjacency.
    const Case cases[] = {
        {C::kDown, C::kInitializing, C::kUp, "3-way state: (down -> up on receipt of init from neighbor)\n", 0, 1},
        {C::kDown, C::kUp, C::kDown, "3-way state: (Remained down on receipt of up from neighbor)\n", 0, 0},
        {C::kDown, C::kDown, C::kInitializing, "3-way state: (down -> init on receipt of down from neighbor)\n", 1, 0},
        {C::kInitializing, C::kInitializing, C::kUp, "3-way state: (init -> up on receipt of init from neighbor)\n", -1,
         1},
        {C::kInitializing, C::kUp, C::kUp, "3-way state: (init -> up on receipt of up from neighbor)\n", -1, 1},
        {C::kInitializing, C::kDown, C::kInitializing,
         "3-way state: (Remained in init state on receipt of down from neighbor)\n", 0, 0},
        {C::kUp, C::kInitializing, C::kUp, "3-way state: (Remained up on receipt of init from neighbor)\n", 0, 0},
        {C::kUp, C::kUp, C::kUp, "3-way state: (Remained up on receipt of up from neighbor)\n", 0, 0},
        {C::kUp, C::kDown, C::kInitializing, "3-way state: (up -> init on receipt of down from neighbor)\n", 1, -1},
    };
    for (const Case& c : cases) {
        EngineLab lab;
        EISISStateMachine& e = ThreeWayEngine(lab);
        EISISNeighbor& n = ThreeWayNeighbour(e);
        // The own state is reached through the table from Down: a report of
        // Down makes it Initializing, one of Initializing makes it Up.
        ASSERT_EQ(C::kDown, e.threeWayClv->GetState());
        if (c.own == C::kInitializing) {
            ASSERT_EQ(C::kInitializing, e.RunThreeWayHandshake(n, C::kDown));
        }
        if (c.own == C::kUp) {
            ASSERT_EQ(C::kUp, e.RunThreeWayHandshake(n, C::kInitializing));
        }
        // The steps that reached the own state changed the state and may have marked the hello
        // stale. Clearing the flag and noting the counters below limits the checks to the one call
        // under test.
        e.helloStale = false;
        const int init = e.GetStatistic(EISISInterfaceStat::kL2InitCount);
        const int full = e.GetStatistic(EISISInterfaceStat::kL2FullCount);
        const int flaps = lab.protocolStats.GetStat(EISISStateMachine::kL2SessionFlaps);
        EXPECT_EQ(c.next, e.RunThreeWayHandshake(n, c.received));
        EXPECT_EQ(c.next, e.threeWayClv->GetState());
        // A new state has to reach the neighbour in the next hello, so it marks the cached one
        // stale; a repeated state leaves it usable.
        EXPECT_EQ(c.next != c.own, e.helloStale);
        // Exactly one is possible even with the setup steps, because no row expects the line that
        // its own setup already traced.
        EXPECT_EQ(1, lab.trace.Count(c.trace)) << c.trace;
        EXPECT_EQ(c.initDelta, e.GetStatistic(EISISInterfaceStat::kL2InitCount) - init) << c.trace;
        EXPECT_EQ(c.fullDelta, e.GetStatistic(EISISInterfaceStat::kL2FullCount) - full) << c.trace;
        // A session flap is counted when an adjacency that was up is lost, which is the row from
        // Up to Init.
        EXPECT_EQ(c.fullDelta < 0 ? 1 : 0, lab.protocolStats.GetStat(EISISStateMachine::kL2SessionFlaps) - flaps);
        if (c.fullDelta > 0) {
            EXPECT_EQ("Up", lab.LinkText(EISISStateMachine::kLinkState));
            const Harness::Timer* soon = lab.lsdb->Armed(EISISStateMachine::kCsnpOnceTimer);
            // Coming up arms a single CSNP with a delay somewhere within the first second.
            ASSERT_NE(nullptr, soon);
            EXPECT_GE(soon->ms, 1);
            EXPECT_LE(soon->ms, 1000);
        }
    }
    // A state the RFC does not know changes nothing.
    EngineLab lab;
    EISISStateMachine& e = ThreeWayEngine(lab);
    EISISNeighbor& n = ThreeWayNeighbour(e);
    // The handshake has three states, 0 to 2, so 5 is unknown and the call answers -1 in place of
    // a next state.
    EXPECT_EQ(-1, e.RunThreeWayHandshake(n, 5));
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kDown, e.threeWayClv->GetState());
}

TEST_F(ThreeWay, RefusedHellosAreCountedAndTraced)
{
    EngineLab lab;
    EISISStateMachine& e = ThreeWayEngine(lab);
    EISISStateMachine::ThreeWayReport report;
    // The first hello teaches the neighbour and its circuit.
    auto first = ThreeWayHello(EISISClvP2PThreeWayAdj::kDown);
    // The first hello is accepted although it names nobody. It also binds the engine to B and
    // circuit 22, and the last two refusals below depend on that.
    ASSERT_TRUE(e.EvaluateThreeWay(static_cast<EISISBaseHello&>(*first), report));
    EXPECT_TRUE(report.takesPart);
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kDown, report.state);
    EXPECT_EQ(kIdB, e.threeWayClv->GetNeighborSystemId());
    EXPECT_EQ(22u, e.neighbourExtendedCircuitId);

    struct Case {
        std::unique_ptr<EISISMessage> hello;
        const char* reason;
    };
    // Each hello differs from an acceptable one in a single point: it names another system, names
    // circuit 99 instead of 11, comes from another system, or announces circuit 23 where 22 was
    // learnt.
    std::vector<Case> cases;
    cases.push_back({ThreeWayHello(EISISClvP2PThreeWayAdj::kUp, true, EIsisRouterId(0x19216800, 0x7777)),
                     " for neighbor info is not matching in received PPP 3-way handshake CLV\n"});
    cases.push_back({ThreeWayHello(EISISClvP2PThreeWayAdj::kUp, true, kIdA, 99),
                     " for neighbor info is not matching in received PPP 3-way handshake CLV\n"});
    cases.push_back({ThreeWayHello(EISISClvP2PThreeWayAdj::kUp, true, kIdA, 11, EIsisRouterId(0x19216800, 0x9999)),
                     " for we already have a neighbour, but the recieved hello, is not from that neighbour\n"});
    cases.push_back({ThreeWayHello(EISISClvP2PThreeWayAdj::kUp, false, kIdA, 11, kIdB, 23),
                     " for neighbor extended circuit Id is not matching in received PPP 3-way handshake CLV\n"});
    int refused = 0;
    for (Case& c : cases) {
        auto& hello = static_cast<EISISBaseHello&>(*c.hello);
        EISISStateMachine::ThreeWayReport r;
        EXPECT_FALSE(e.EvaluateThreeWay(hello, r)) << c.reason;
        ++refused;
        // Both counters equal the number of refusals, 1 after the first, although one hello had
        // been accepted earlier: EvaluateThreeWay itself counts just the hellos it refuses.
        EXPECT_EQ(refused, lab.Link(EISISStateMachine::kLinkHellosRejected));
        EXPECT_EQ(refused, lab.Link(EISISStateMachine::kLinkHellosReceived));
        // At least one, not exactly one: the first two cases share sender and reason, so the
        // second finds two such lines.
        EXPECT_GE(lab.trace.Count(" Rejected Hello(PP2) From " + hello.GetSourceId().ToHexString() + c.reason), 1)
            << c.reason;
    }
    // The right neighbour naming this router is taken.
    auto good = ThreeWayHello(EISISClvP2PThreeWayAdj::kInitializing, true);
    EXPECT_TRUE(e.EvaluateThreeWay(static_cast<EISISBaseHello&>(*good), report));
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kInitializing, report.state);

    // Without the CLV the neighbour does not take part.
    EISISHelloPP plain;
    plain.SetSourceId(kIdB);
    EISISStateMachine::ThreeWayReport none;
    // Accepted, yet takesPart is false: the caller has to look at both, since true alone does not
    // mean that there is a state to run the handshake with.
    EXPECT_TRUE(e.EvaluateThreeWay(plain, none));
    EXPECT_FALSE(none.takesPart);
    EXPECT_FALSE(e.threeWayInUse);
    EXPECT_EQ(1, lab.trace.Count(" [Neighbor " + kIdB.ToHexString() + " does not support three-way Handshake] \n"));
}

// --- what an accepted hello changes ------------------------------------------------------------

struct Reception : testing::Test {
    EmProto_Clock::ScopedManualClock clock{600000};
    EngineLab lab;

    // The area 49.0001 and the limit of three area addresses are the same as in Hello, so a hello
    // from there meets no mismatch with this router.
    EISISStateMachine& Engine(bool p2p = false)
    {
        EISISRouter& router = lab.port.AddRouter(kSystemA);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        router.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, "02:00:00:00:00:50", "10.0.0.1", "item");
        if (p2p) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        EISISStateMachine& e = lab.Make(1);
        lab.LinkUp("wire0", "02:00:00:00:00:50");
        return e;
    }
    // A level 1 hello from B that the engine accepts as it is. It does not list this router among
    // the neighbours heard, so on a LAN the adjacency it creates stays at Init.
    std::unique_ptr<EISISBaseHello> Hello(bool p2p = false, uint16_t mac = 0x0b, uint8_t priority = 64)
    {
        std::unique_ptr<EISISBaseHello> hello;
        // Priority and LAN ID exist in LAN hellos only, so they are left out here.
        if (p2p) {
            hello = std::make_unique<EISISHelloPP>();
        } else {
            hello = std::make_unique<EISISHelloL1>();
            hello->SetPriority(priority);
            hello->SetLanId(EIsisPseudonodeId(kIdB, 1));
        }
        hello->SetSourceId(kIdB);
        // Set on the object because a test may hand it straight to ReceiveHello; the encoded bytes
        // do not carry it.
        hello->SetSourceMACAddress(EIsisRouterId(0x02000000, mac));
        hello->SetCircuitType(1);
        hello->SetHoldingTime(30);
        hello->SetMaxAreaAddresses(3);
        auto areas = std::make_unique<EISISClvAreaAddresses>();
        const unsigned char area[] = {0x49, 0x00, 0x01};
        areas->AddAreaAddress(EmProto_EBlob(area, 3));
        hello->AddClv(ShareClv(std::move(areas)));
        return hello;
    }
    // The hello as the engine receives it: encoded and decoded again.
    static std::unique_ptr<EISISMessage> Wire(EISISBaseHello& hello)
    {
        EmProto_EBlob bytes;
        bytes.SetCapacity(hello.GetPduLength(), false);
        hello.Encode(bytes, 0);
        // The MAC is taken from the original hello, since decoding the bytes alone would lose the
        // sender's SNPA.
        return EISISMessage::CreateFromBlob(bytes, 0, hello.GetSourceMACAddress(), nullptr);
    }
    static void AddressOf(EISISBaseHello& hello, const EmProto_EIPAddress& address)
    {
        auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
        clv->AddAddress(address);
        hello.AddClv(ShareClv(std::move(clv)));
    }
    static void Topologies(EISISBaseHello& hello, std::initializer_list<uint16_t> ids)
    {
        auto clv = std::make_unique<EISISClvMultiTopology>();
        for (uint16_t id : ids) clv->AddTopologyId(id);
        hello.AddClv(ShareClv(std::move(clv)));
    }
};

TEST_F(Reception, ANewLanNeighbourIsInitAndItsHoldTimerRuns)
{
    EISISStateMachine& e = Engine();
    auto hello = Hello();
    e.ReceiveHello(*hello);
    ASSERT_EQ(1u, e.neighbours.size());
    EISISNeighbor& n = *e.neighbours.front();
    EXPECT_EQ(EISISNeighbor::kStateInit, n.GetState());
    EXPECT_EQ(64u, n.GetPriority());
    EXPECT_EQ(EIsisPseudonodeId(kIdB, 1), n.GetLanId());
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1InitCount));
    // The trace and the link text report up while the adjacency itself is still Init, so neither
    // can be used to tell the neighbour's state.
    EXPECT_EQ(1, lab.trace.Count(" L1 adjacency to " + kIdB.ToHexString() + " up\n"));
    EXPECT_EQ("Up", lab.LinkText(EISISStateMachine::kLinkState));
    // The hold time of 30 s is added to the clock's 600000 ms, which makes 630000, and the check
    // timer is armed for the same 30000 ms.
    EXPECT_EQ(600000 + 30000, n.expiry);
    const Harness::Timer* check = lab.lsdb->Armed(EISISStateMachine::kNeighbourCheckTimer);
    ASSERT_NE(nullptr, check);
    EXPECT_EQ(30000, check->ms);
    // The neighbour just heard has to be listed in the next hello, so the cached one is out of
    // date.
    EXPECT_TRUE(e.helloStale);

    // A later hello refreshes the hold time and moves a changed priority.
    clock->Advance(5000);
    auto again = Hello(false, 0x0b, 90);
    again->SetHoldingTime(20);
    e.ReceiveHello(*again);
    ASSERT_EQ(1u, e.neighbours.size());
    EXPECT_EQ(90u, n.GetPriority());
    EXPECT_EQ(20u, n.GetHoldingTime());
    // The new hold time replaces the old one even if that brings the end forward: 605000 plus
    // 20000 is 625000, before the earlier 630000.
    EXPECT_EQ(605000 + 20000, n.expiry);
    EXPECT_EQ(2, lab.Link(EISISStateMachine::kLinkHellosProcessed));
}

TEST_F(Reception, ASystemIdChangingBehindTheSameMacKeepsTheRecord)
{
    EISISStateMachine& e = Engine();
    auto hello = Hello();
    e.ReceiveHello(*hello);
    EISISNeighbor* record = e.neighbours.front().get();
    auto other = Hello();
    other->SetSourceId(EIsisRouterId(0x19216800, 0x7777));
    e.ReceiveHello(*other);
    // A LAN neighbour is recognised by its MAC. One record at the same address shows that it was
    // updated in place, so pointers to it stay good across the change.
    ASSERT_EQ(1u, e.neighbours.size());
    EXPECT_EQ(record, e.neighbours.front().get());
    EXPECT_EQ(EIsisRouterId(0x19216800, 0x7777), record->GetSystemId());
}

TEST_F(Reception, MultiTopologySupportOfTheDeviceUnderTest)
{
    EISISStateMachine& e = Engine(true);
    lab.lsdb->multiTopologyEnabled = true;
    auto mt = Hello(true);
    // Topology 0 is the standard one and 2 is IPv6 unicast, so the first hello offers IPv6 in its
    // own topology and the second does not.
    Topologies(*mt, {0, 2});
    auto plain = Hello(true);
    Topologies(*plain, {0});
    auto with = Wire(*mt);
    auto without = Wire(*plain);
    e.ReceiveHello(static_cast<EISISBaseHello&>(*with));
    EXPECT_EQ(EISISLinkStateDB::kIpv6MtSupported, lab.lsdb->dutIpv6MtState);
    EXPECT_EQ(1, lab.trace.Count("Neighbor supports MT for IPv6, we shall advertise IPv6 routes in MT\n"));
    // The first hello settles a state that was not known before, so it must not be traced as a
    // change; only the later switches are.
    EXPECT_EQ(0, lab.trace.Count("Detected run-time change"));
    // The point-to-point neighbour is the IS neighbour of topology 2 too.
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{EIsisPseudonodeId(kIdB, 0)}), Advertised(lab.lsdb->mtCircuits));
    e.ReceiveHello(static_cast<EISISBaseHello&>(*without));
    EXPECT_EQ(EISISLinkStateDB::kIpv6MtNotSupported, lab.lsdb->dutIpv6MtState);
    EXPECT_EQ(1, lab.trace.Count(
                     "Detected run-time change of IPv6 MT support on DUT from 'supported' to 'not supported' \n"));
    // Losing the support also takes back the neighbour's entry in topology 2, and the next hello
    // with it restores a single entry, not a second one.
    EXPECT_TRUE(lab.lsdb->mtCircuits.empty());
    e.ReceiveHello(static_cast<EISISBaseHello&>(*with));
    EXPECT_EQ(1, lab.trace.Count(
                     "Detected run-time change of IPv6 MT support on DUT from 'not supported' to 'supported'  \n"));
    EXPECT_EQ(1u, lab.lsdb->mtCircuits.size());
}

TEST_F(Reception, AutoAdjustTakesThePaddedSizeOfTheDisNeverAboveTheInterface)
{
    EISISStateMachine& e = Engine();
    lab.port.Interface(1).SetAutoAdjustMtu(true);
    // The engine exists already and has an interfaceConfig of its own, so the setting goes into
    // both the port's interface and the engine's.
    e.interfaceConfig.SetAutoAdjustMtu(true);
    ASSERT_EQ(1497u, e.maxPduSize);
    auto first = Hello();
    e.ReceiveHello(*first);
    // The size follows the DIS alone. B is made DIS by hand so that the hellos below count.
    e.disSystemId = kIdB;
    struct Case {
        // 1400 lowers the size to 1400, 1497 brings it back up, and 1600 stops at 1497. The rows
        // run on one engine, so the second also shows that a lowered size can rise again.
        int padTo;
        uint32_t expected;
    };
    // A smaller padded hello lowers it; a larger one never raises it above
    // what the interface takes.
    for (const Case& c : {Case{1400, 1400}, Case{1497, 1497}, Case{1600, 1497}}) {
        auto padded = Hello();
        padded->PadToLength(c.padTo);
        // Whether padding was seen is noted while decoding, so the hello has to go through bytes
        // first.
        auto decoded = Wire(*padded);
        ASSERT_TRUE(decoded->IsPaddingSeen());
        e.ReceiveHello(static_cast<EISISBaseHello&>(*decoded));
        EXPECT_EQ(c.expected, e.maxPduSize) << c.padTo;
    }
    // An unpadded hello changes nothing.
    auto plain = Hello();
    e.ReceiveHello(*plain);
    EXPECT_EQ(1497u, e.maxPduSize);
}

TEST_F(Reception, TheFirstHelloOfTheLevelGivesTheDatabaseItsSendersAddresses)
{
    EISISStateMachine& e = Engine();
    auto hello = Hello();
    EmProto_EIPAddress address;
    address.FromString("10.0.0.2");
    AddressOf(*hello, address);
    e.ReceiveHello(*hello);
    EXPECT_TRUE(lab.lsdb->firstHelloTaken);
    EXPECT_EQ(address, lab.lsdb->firstNeighbourIpv4Address);
    EmProto_EIPAddress stored;
    // Addresses are looked up by the neighbour's MAC, not by its system ID.
    EXPECT_TRUE(e.GetNeighbourIPv4Address(EIsisRouterId(0x02000000, 0x0b), stored));
    EXPECT_EQ(address, stored);
    auto later = Hello(false, 0x0c);
    EmProto_EIPAddress second;
    second.FromString("10.0.0.3");
    AddressOf(*later, second);
    e.ReceiveHello(*later);
    EXPECT_EQ(address, lab.lsdb->firstNeighbourIpv4Address) << "once";
}

}  // namespace isisadjacency_test
