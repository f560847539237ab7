// IS-IS statistics beside the handler's lists: the names of the
// per-interface values, the port, router and neighbour nodes as the host's
// statistics engine gets them, and what the neighbour records and the
// adjacency counters move in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eClock.h"
#include "eCPFMessaging.h"
#include "eHostChunkOptions.h"
#include "eHostCommands.h"
#include "eHostStatNodes.h"
#include "eISISLayer2Clv.h"
#include "eISISStatistics.h"
#include "eStatRegistration.h"
#include "isisEngineTestSupport.h"

namespace {

// The host of these tests is the host stand-in's statistics engine, whose
// nodes the host's neighbour table (`learned ISIS`) reads; beside it what
// the library gave it is recorded here, and it can play a host that keeps
// every node it was given.
struct IsisStatsHost {
    std::vector<unsigned char*> areas;  // the stand-in's
    std::vector<std::vector<EStatNode::Descriptor>> tables;
    std::vector<std::string> paths;
    // The engines of both levels take and give back the statistics areas
    // from their own dispatcher threads.
    std::atomic<int> open{0};
    std::atomic<bool> takesNodesBack{true};
    std::mutex nodes;  // guards areas, tables, paths, records and refuses while nodes are made and removed
    // The path of a node the host will not take back (none: "").
    std::string refuses;
};
IsisStatsHost g_isisStatsHost;

struct FreeIsisNodeRecord {
    void operator()(EStatNode::NodeRecord* record) const { std::free(record); }
};
// The records the host holds, freed with the process: the library frees
// only those it took back.
std::map<EStatNode::NodeRecord*, std::unique_ptr<EStatNode::NodeRecord, FreeIsisNodeRecord>> g_isisNodeRecords;

}  // namespace

extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    auto* table = static_cast<EStatNode::Descriptor*>(tableBytes);
    std::lock_guard<std::mutex> hold(g_isisStatsHost.nodes);
    if (EmProto_SimHost::CreateStatNode(record, table) != 0) return -1;
    g_isisStatsHost.tables.emplace_back(table, table + record->statCount);
    g_isisStatsHost.areas.push_back(static_cast<unsigned char*>(record->values));
    g_isisStatsHost.paths.emplace_back(record->path);
    g_isisNodeRecords[record].reset(record);
    return 0;
}

extern "C" int StatApi_RemoveNode(void* recordBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    std::lock_guard<std::mutex> hold(g_isisStatsHost.nodes);
    if (!g_isisStatsHost.takesNodesBack || g_isisStatsHost.refuses == record->path ||
        EmProto_SimHost::RemoveStatNode(record) != 0) {
        return -1;
    }
    auto held = g_isisNodeRecords.find(record);
    if (held != g_isisNodeRecords.end()) {
        (void)held->second.release();
        g_isisNodeRecords.erase(held);
    }
    return 0;
}

// The node's first word is its busy flag, as the host keeps it: the two
// levels' writes and a reader's reads of the counters take turns.
extern "C" void StatApi_BusySpin(void* values)
{
    if (values != nullptr) {
        std::atomic_ref<uint32_t> busy(*static_cast<uint32_t*>(values));
        uint32_t idle = 0;
        while (!busy.compare_exchange_weak(idle, 1, std::memory_order_acquire)) idle = 0;
    }
    ++g_isisStatsHost.open;
}

extern "C" void StatApi_BusyClear(void* values)
{
    --g_isisStatsHost.open;
    if (values != nullptr) std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(values)).store(0, std::memory_order_release);
}

namespace {

using namespace isisengine_test;

std::string NameOf(const EStatNode::Descriptor& d) { return std::string(d.name); }

TEST(IsisStatistics, NamesOfThePerInterfaceValues)
{
    EXPECT_STREQ("ISIS L1 Hellos Tx", GetIsisStatisticName(0));
    EXPECT_STREQ("ISIS L2 Sessions Up", GetIsisStatisticName(31));
    EXPECT_STREQ("ISIS Number of Full L1 Neighbors", GetIsisStatisticName(26));
    for (int i : {-1, 32, 51, 52}) EXPECT_STREQ("Unknown", GetIsisStatisticName(i)) << i;
    EXPECT_EQ(0, GetIsisStatisticIndex("ISIS L1 Hellos Tx"));
    EXPECT_EQ(20, GetIsisStatisticIndex("ISIS L1 Point-to-Point Hellos Rx"));
    EXPECT_EQ(-1, GetIsisStatisticIndex("ISIS l1 hellos tx")) << "case counts";
    EXPECT_EQ(-1, GetIsisStatisticIndex("Unknown"));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(i, GetIsisStatisticIndex(GetIsisStatisticName(i)));
    EXPECT_EQ(30, FindStatIndex(kStatGroupISIS, "ISIS L1 Sessions Up")) << "the host's registration finds them";
}

TEST(IsisStatistics, TheFiftyTwoIndexesAreAnnouncedInOrder)
{
    struct Announced : CPFMessaging {
        int RegisterStatistic(uint32_t port, uint32_t context, uint32_t index) override
        {
            seen.push_back(std::to_string(port) + "/" + std::to_string(context) + "/" + std::to_string(index));
            return 0;
        }
        std::vector<std::string> seen;
    } messaging;
    EmProto_SetCPFMessaging(&messaging);
    EXPECT_EQ(0, RegisterIsisStatistics(4, 9));
    EmProto_SetCPFMessaging(nullptr);
    ASSERT_EQ(52u, messaging.seen.size());
    EXPECT_EQ("4/9/0", messaging.seen.front());
    EXPECT_EQ("4/9/51", messaging.seen.back());
}

TEST(IsisStatistics, NodePathsAndTables)
{
    IsisPortStatsNode port;
    port.SetEnabled(true);
    ASSERT_EQ(0, port.Create(6));
    EXPECT_EQ("OvRouter/Port6/ISIS/", g_isisStatsHost.paths.back());
    auto table = g_isisStatsHost.tables.back();
    ASSERT_EQ(64u, table.size());
    EXPECT_EQ("ISIS L1 Sessions Configured", NameOf(table[0]));
    EXPECT_EQ("ISIS Rate Control Blocked Sending LSP/MGROUP", NameOf(table[8]));
    EXPECT_EQ("ISIS Aggregated L1 Hellos Tx", NameOf(table[9]));
    EXPECT_EQ("ISIS Aggregated RBChannel ErrNotif Rx", NameOf(table[58]));
    EXPECT_EQ("ISIS Aggregated IPv6 Group Records Learned", NameOf(table[63]));

    IsisRouterStatsNode l1, l2;
    l1.SetEnabled(true);
    l2.SetEnabled(true);
    ASSERT_EQ(0, l1.CreateL1(0, "AB"));
    EXPECT_EQ("OvRouter/ISIS/L1/RouterID-AB", g_isisStatsHost.paths.back());
    EXPECT_EQ(25u, g_isisStatsHost.tables.back().size());
    EXPECT_EQ("ISIS RBChannel Error Notification Tx", NameOf(g_isisStatsHost.tables.back()[19]));
    ASSERT_EQ(0, l2.CreateL2(6, "AB"));
    EXPECT_EQ("OvRouter/Port6/ISIS/L2/RouterID-AB", g_isisStatsHost.paths.back());
    EXPECT_EQ(8u, g_isisStatsHost.tables.back().size());
    EXPECT_EQ("ISIS L2 Full Count", NameOf(g_isisStatsHost.tables.back()[7]));

    IsisNeighbourStatsNode n1, n2;
    n1.SetEnabled(true);
    n2.SetEnabled(true);
    ASSERT_EQ(0, n1.CreateL1(6, "AB", "CD"));
    EXPECT_EQ("OvRouter/Port6/ISIS/L1/RouterID-AB/NeighborID-CD", g_isisStatsHost.paths.back());
    table = g_isisStatsHost.tables.back();
    ASSERT_EQ(18u, table.size());
    EXPECT_EQ("ISIS L1 Session State", NameOf(table[0]));
    EXPECT_EQ(EStatNode::kTypeText, table[0].type);
    EXPECT_EQ("ISIS L1 Point-to-Point Hellos Rx", NameOf(table[17]));
    EXPECT_EQ("Init", n1.GetText()) << "a node made for a neighbour";
    ASSERT_EQ(0, n2.CreateL2(6, "AB", "CD"));
    EXPECT_EQ(6u, g_isisStatsHost.tables.back().size());
    // The text slot is the word 15 and 16 text bytes, then 4 unused.
    const unsigned char* area = g_isisStatsHost.areas.back();
    uint32_t word = 0;
    std::memcpy(&word, area + EStatNode::kValuesOffset, 4);
    EXPECT_EQ(15u, word);
    n2.AddToCounter(IsisNeighbourStatsNode::kL2HellosRx, 3);
    int64_t hellos = 0;
    std::memcpy(&hellos, area + EStatNode::kValuesOffset + 24, 8);
    EXPECT_EQ(3, hellos);
    n2.ResetL2();
    EXPECT_EQ("Down", n2.GetText());
    EXPECT_EQ(0, n2.GetCounter(IsisNeighbourStatsNode::kL2HellosRx));
    EXPECT_EQ(0, g_isisStatsHost.open);
}

// Port 9's nodes, enabled for the test: a neighbour and its adjacency
// counters on an engine.
struct IsisCounters : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    IsisPortStatsNode& node = IsisPortStatsNode::ForPort(9);

    IsisCounters()
    {
        lab.port.port.SetPortNumber(9);
        if (!node.HasNode()) {
            node.SetEnabled(true);
            node.Create(9);
        }
        node.Reset();
    }
    EISISStateMachine& MakeLan(const std::vector<unsigned char>& systemId, size_t neighbours);
    static EISISHelloL1 LanHello(const EISISStateMachine& e, const EIsisRouterId& source, const EIsisRouterId& mac);
    std::pair<EISISStateMachine*, boost::shared_ptr<EISISStateMachine>> TwoCircuits(
        const std::vector<unsigned char>& systemId);
    static void Hear(EISISStateMachine& e, EISISNeighbor& n, bool seesUs);
    EISISNeighbor* Add(EISISStateMachine& e, uint16_t low, uint32_t priority = 64)
    {
        auto* n = new EISISNeighbor(&e);
        n->SetNeighbor(EIsisRouterId(0x19216800, low), EIsisRouterId(0x02000000, low), 30, priority);
        e.AddNeighbour(n);
        return n;
    }
};

TEST_F(IsisCounters, TheFirstNeighbourBringsTheLinkUp)
{
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x01});
    EISISStateMachine& e = lab.Make(1);
    ASSERT_NE(nullptr, e.GetRouterStatsNode());
    EXPECT_TRUE(lab.lsdb->routerStatsEnabled);
    EISISNeighbor* first = Add(e, 1);
    EXPECT_EQ("Up", lab.LinkText(EISISStateMachine::kLinkState));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1SessionsUp));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1InitCount));
    EXPECT_EQ(1, e.GetRouterStatsNode()->GetCounter(IsisRouterStatsNode::kL1InitCount));
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1InitCount));
    EXPECT_EQ(1, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionUp));
    EXPECT_EQ(1, lab.trace.Count(" L1 adjacency to 19 21 68 00 00 01  up\n"));
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(first->statsNode.get());
    ASSERT_NE(nullptr, stats);
    EXPECT_EQ("Init", stats->GetText());

    Add(e, 2);
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1SessionsUp)) << "a second one leaves the session alone";
    EXPECT_EQ(2, lab.protocolStats.GetStat(EISISStateMachine::kL1Neighbors));

    // The Init -> Up transition of the record moves Init to Full.
    EISISHelloL1 hello;
    hello.SetSourceId(EIsisRouterId(0x19216800, 1));
    auto visible = std::make_unique<EISISClvISVisibleInterfaces>();
    visible->AddMacAddress(e.localSnpa);
    hello.AddClv(ShareClv(std::move(visible)));
    first->ProcessHello(hello, false);
    EXPECT_EQ(EISISNeighbor::kStateUp, first->GetState());
    EXPECT_EQ("Full", stats->GetText());
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kFullL1Neighbors));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1FullCount));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1InitCount));

    // An Up neighbour goes: a flap of the port and the router's list.
    ASSERT_TRUE(e.RemoveNeighbour(first));
    EXPECT_EQ(0, node.GetCounter(IsisPortStatsNode::kFullL1Neighbors));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1SessionFlaps));
    EXPECT_EQ(0, node.GetCounter(IsisPortStatsNode::kL1FullCount)) << "the record's destructor";
    EXPECT_EQ(1, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionFlaps));
    EXPECT_EQ("Up", lab.LinkText(EISISStateMachine::kLinkState));
    EXPECT_EQ(1, lab.trace.Count(" L1 adjacency to 19 21 68 00 00 01  down\n"));

    // The last one, still Init: the list counts a flap; the session ends.
    ASSERT_TRUE(e.RemoveNeighbour(e.neighbours.front().get()));
    EXPECT_EQ("Down", lab.LinkText(EISISStateMachine::kLinkState));
    EXPECT_EQ(0, node.GetCounter(IsisPortStatsNode::kL1SessionsUp));
    EXPECT_EQ(0, node.GetCounter(IsisPortStatsNode::kL1InitCount));
    EXPECT_EQ(0, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionUp));
    EXPECT_EQ(2, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionFlaps));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kL1SessionFlaps)) << "only an Up one flaps the port";
    EXPECT_FALSE(e.RemoveNeighbour(reinterpret_cast<EISISNeighbor*>(&e))) << "not listed: nothing changes";
}

TEST_F(IsisCounters, ALansNeighboursGoByPriorityThenElectionKey)
{
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x02});
    EISISStateMachine& e = lab.Make(1);
    e.hardwareType = EISISStateMachine::kHardwareEthernet;
    Add(e, 3, 64);
    Add(e, 9, 64);
    Add(e, 1, 100);
    Add(e, 5, 10);
    std::vector<uint16_t> order;
    for (const auto& n : e.neighbours) order.push_back(n->GetSnpa().GetLow());
    EXPECT_EQ((std::vector<uint16_t>{1, 9, 3, 5}), order);

    EngineLab p2pLab;
    p2pLab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x03});
    p2pLab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
    EISISStateMachine& p = p2pLab.Make(1);
    Add(p, 3, 64);
    Add(p, 1, 100);
    EXPECT_EQ(3, p.neighbours.front()->GetSnpa().GetLow()) << "point-to-point keeps arrival order";
}

TEST_F(IsisCounters, ClearingTheNeighboursAtStopResetsTheirNodes)
{
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x04});
    EISISStateMachine& e = lab.Make(1);
    EISISNeighbor* n = Add(e, 4);
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode.get());
    ASSERT_NE(nullptr, stats);
    stats->AddToCounter(IsisNeighbourStatsNode::kL1HellosRx, 5);
    e.Stop();
    EXPECT_TRUE(e.neighbours.empty());
    EXPECT_EQ(0, node.GetCounter(IsisPortStatsNode::kL1SessionsUp));
    EXPECT_EQ(0, lab.protocolStats.GetStat(EISISStateMachine::kL1Neighbors));
    EXPECT_EQ(1, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionFlaps));
}

TEST_F(IsisCounters, AFlappingNeighbourKeepsItsOneNodeWithTheHost)
{
    // The host keeps every node record it was given for the life of the
    // process: a neighbour that comes and goes must not cost a new one
    // each time.
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x05});
    EISISStateMachine& e = lab.Make(1);
    const std::string path = "OvRouter/Port9/ISIS/L1/RouterID-19 21 68 00 40 05 /NeighborID-19 21 68 00 00 07 ";
    const auto created = [&] { return std::count(g_isisStatsHost.paths.begin(), g_isisStatsHost.paths.end(), path); };
    const auto before = created();
    EStatNode* first = nullptr;
    for (int flap = 0; flap < 3; ++flap) {
        EISISNeighbor* n = Add(e, 7);
        auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode.get());
        ASSERT_NE(nullptr, stats);
        if (first == nullptr) first = stats;
        EXPECT_EQ(first, stats) << "flap " << flap;
        EXPECT_EQ("Init", stats->GetText()) << "flap " << flap;
        EXPECT_EQ(0, stats->GetCounter(IsisNeighbourStatsNode::kL1HellosRx)) << "each adjacency counts from 0";
        stats->AddToCounter(IsisNeighbourStatsNode::kL1HellosRx, 5);
        ASSERT_TRUE(e.RemoveNeighbour(n));
        EXPECT_EQ("Down", stats->GetText());
    }
    EXPECT_EQ(before + 1, created()) << "one node of the path with the host, whatever the flaps";
}

TEST_F(IsisCounters, ALanOfSystemsThatComeAndGoKeepsBoundedNodesAndNoAddressesOfTheGone)
{
    // Hellos of ever new systems (forged ones) make neighbour records that
    // expire; what each leaves behind, with the host and in the process,
    // is bounded by router and level: a host that takes nodes back gives
    // every system a node, the one idle longest making room; one that
    // keeps every node it was given leaves the systems beyond the bound
    // without.
    struct Case {
        const char* name;
        bool takesNodesBack;
        unsigned char router;  // the low byte of the router's system id
    };
    const Case cases[] = {
        {"a host that takes nodes back", true, 0x08},
        {"a host that keeps every node", false, 0x09},
    };
    const size_t bound = IsisNeighbourStatsNode::kNeighbourNodesPerRouter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_isisStatsHost.takesNodesBack = c.takesNodesBack;
        EngineLab fresh;
        fresh.port.port.SetPortNumber(9);
        fresh.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, c.router});
        EISISStateMachine& e = fresh.Make(1);
        const std::string router = e.systemId.ToHexString();
        const std::string prefix = "OvRouter/Port9/ISIS/L1/RouterID-" + router + "/NeighborID-";
        const auto held = [&] { return EmProto_SimHost::StatNodesUnder(prefix).size(); };
        EmProto_EIPAddress address;
        address.FromString("10.1.1.2");
        for (size_t k = 1; k <= bound + 44; ++k) {
            EISISNeighbor* n = Add(e, static_cast<uint16_t>(k));
            EXPECT_EQ(c.takesNodesBack || k <= bound, n->statsNode != nullptr) << k;
            const EIsisRouterId snpa = n->GetSnpa();
            e.SetNeighbourIPv4Address(snpa, address);
            e.SetNeighbourIPv6Address(snpa, address);
            ASSERT_TRUE(e.RemoveNeighbour(n));
            EmProto_EIPAddress left;
            EXPECT_FALSE(e.GetNeighbourIPv4Address(snpa, left)) << k;
            EXPECT_FALSE(e.GetNeighbourIPv6Address(snpa, left)) << k;
            ASSERT_LE(IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router), bound) << k;
        }
        EXPECT_EQ(bound, held());
        EXPECT_EQ(bound, IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router));
        // A system seen lately gets its node back; the other level has its
        // own.
        const uint16_t lately = static_cast<uint16_t>(c.takesNodesBack ? bound + 44 : 1);
        const size_t made = g_isisStatsHost.paths.size();
        EISISNeighbor* again = Add(e, lately);
        ASSERT_NE(nullptr, again->statsNode);
        EXPECT_EQ("Init", again->statsNode->GetText());
        EXPECT_EQ(made, g_isisStatsHost.paths.size()) << "nothing new with the host";
        EXPECT_NE(nullptr, IsisNeighbourStatsNode::ForNeighbour(2, 9, router, "19 21 68 00 0F FF ", true));
    }
    g_isisStatsHost.takesNodesBack = true;
}

// A host that will not take one node back: that node stays its system's,
// idle, with the host and in the keeper, and the systems after it make room
// with the next idle ones; the router's log says the refusal once.
TEST_F(IsisCounters, ANodeTheHostWillNotTakeBackStaysItsSystemsWhileTheNextIdleOnesMakeRoom)
{
    const size_t bound = IsisNeighbourStatsNode::kNeighbourNodesPerRouter;
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x0E});
    EISISStateMachine& e = lab.Make(1);
    const std::string router = e.systemId.ToHexString();
    const std::string prefix = "OvRouter/Port9/ISIS/L1/RouterID-" + router + "/NeighborID-";
    const std::string keptPath = prefix + "19 21 68 00 00 01 ";
    const std::string said = " L1 the host would not take back the statistics node of neighbour 19 21 68 00 00 01 \n";
    {
        std::lock_guard<std::mutex> hold(g_isisStatsHost.nodes);
        g_isisStatsHost.refuses = keptPath;
    }
    std::vector<uint16_t> without;
    const auto comeAndGo = [&](uint16_t first, uint16_t last) {
        for (uint16_t k = first; k <= last; ++k) {
            EISISNeighbor* n = Add(e, k);
            if (n->statsNode == nullptr) without.push_back(k);
            ASSERT_TRUE(e.RemoveNeighbour(n));
        }
    };
    comeAndGo(1, static_cast<uint16_t>(bound + 44));
    EXPECT_TRUE(without.empty()) << without.size() << " systems got no node, the first " << without.front();
    EXPECT_EQ(bound, IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router));
    EXPECT_EQ(bound, EmProto_SimHost::StatNodesUnder(prefix).size());
    EXPECT_EQ(1u, EmProto_SimHost::StatNodesUnder(keptPath).size()) << "the host keeps it";
    EXPECT_EQ(1, lab.trace.Count(said));

    // Its system comes back to the node the host kept.
    const size_t made = g_isisStatsHost.paths.size();
    EISISNeighbor* back = Add(e, 1);
    ASSERT_NE(nullptr, back->statsNode);
    ASSERT_NE(nullptr, back->statsNode->GetRecord());
    EXPECT_EQ(keptPath, std::string(back->statsNode->GetRecord()->path));
    EXPECT_EQ("Init", back->statsNode->GetText());
    EXPECT_EQ(made, g_isisStatsHost.paths.size()) << "nothing new with the host";
    ASSERT_TRUE(e.RemoveNeighbour(back));

    // More than a turn of the idle ones: it is not offered again.
    without.clear();
    comeAndGo(static_cast<uint16_t>(bound + 45), static_cast<uint16_t>(2 * bound + 100));
    EXPECT_TRUE(without.empty()) << without.size() << " systems got no node, the first " << without.front();
    EXPECT_EQ(bound, IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router));
    EXPECT_EQ(1u, EmProto_SimHost::StatNodesUnder(keptPath).size());
    EXPECT_EQ(1, lab.trace.Count(said)) << "said once";
    std::lock_guard<std::mutex> hold(g_isisStatsHost.nodes);
    g_isisStatsHost.refuses.clear();
}

// A router whose system id changes ends its engines under the old id and
// begins them under the new one. What the neighbour nodes of all its ids
// cost the host and the process stays what one router's cost: the nodes of
// an id no engine runs under any more go back to the host, the idle ones at
// once and a held one when its last record goes, and a router deleted
// leaves none.
TEST_F(IsisCounters, ARouterWhoseSystemIdChangesKeepsTheNeighbourNodesOfOneRouter)
{
    constexpr unsigned char kNames = 10;
    const size_t bound = IsisNeighbourStatsNode::kNeighbourNodesPerRouter;
    std::vector<std::string> names;
    const auto kept = [&](int level) {
        size_t n = 0;
        for (const std::string& name : names) n += IsisNeighbourStatsNode::KeptNeighbourNodes(level, 9, name);
        return n;
    };
    const auto held = [&](int level) {
        size_t n = 0;
        for (const std::string& name : names) {
            n += EmProto_SimHost::StatNodesUnder("OvRouter/Port9/ISIS/L" + std::to_string(level) + "/RouterID-" + name +
                                                 "/")
                     .size();
        }
        return n;
    };
    const std::string outlivingPath = "OvRouter/Port9/ISIS/L1/RouterID-19 21 68 00 43 01 /NeighborID-19 21 68 00 00 01 ";
    // A record's that outlives the engines of the router's first id.
    EStatNodeHold outliving;
    for (unsigned char name = 1; name <= kNames; ++name) {
        SCOPED_TRACE("system id " + std::to_string(name));
        // The router's two levels, each its own database and circuit engine.
        std::vector<std::unique_ptr<EngineLab>> levels;
        for (int level : {1, 2}) {
            auto at = std::make_unique<EngineLab>();
            at->port.port.SetPortNumber(9);
            at->port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x43, name});
            EISISStateMachine& e = at->Make(level);
            if (level == 1) names.push_back(e.systemId.ToHexString());
            // Half the systems have ended when the router does, half not.
            for (uint16_t k = 1; k <= bound; ++k) {
                EISISNeighbor* n = Add(e, k);
                ASSERT_NE(nullptr, n->statsNode) << k;
                if (k % 2 == 0) {
                    ASSERT_TRUE(e.RemoveNeighbour(n));
                }
            }
            levels.push_back(std::move(at));
        }
        if (name == 1) outliving = IsisNeighbourStatsNode::ForNeighbour(1, 9, names[0], "19 21 68 00 00 01 ", true);
        ASSERT_TRUE(outliving != nullptr);
        const size_t outlived = name == 1 ? 0 : 1;
        EXPECT_EQ(bound + outlived, kept(1));
        EXPECT_EQ(bound, kept(2));
        EXPECT_EQ(bound + outlived, held(1));
        EXPECT_EQ(bound, held(2));
    }
    // The router is deleted: only the node a record still holds is left.
    EXPECT_EQ(1u, kept(1));
    EXPECT_EQ(0u, kept(2));
    EXPECT_EQ(1u, held(1));
    EXPECT_EQ(0u, held(2));
    IsisNeighbourStatsNode::SetHeldState(outliving, true);
    const std::vector<EmProto_SimHost::StatNodeView> outlived = EmProto_SimHost::StatNodesUnder(outlivingPath);
    ASSERT_EQ(1u, outlived.size());
    const EmProto_SimHost::StatValue* state = EmProto_SimHost::FindStat(outlived[0], "ISIS L1 Session State");
    ASSERT_NE(nullptr, state);
    EXPECT_EQ("Full", state->value) << "a held node still shows its record's state";
    outliving.reset();
    EXPECT_EQ(0u, kept(1));
    EXPECT_EQ(0u, held(1));
}

// The neighbours of a router as the host's `learned ISIS` table lists
// them: system id text ("1921.6800.0001") -> state text.
std::map<std::string, std::string> HostListedIsisNeighbours(const std::string& systemIdText)
{
    std::vector<uint8_t> chunk;
    EXPECT_EQ("", EmProto_SimHost::MakeProtocolChunk("ISIS", true,
                                                     {"--router", systemIdText, "--interface", "10.0.0.1/24"}, chunk));
    const EmProto_SimHost::EHostCommand* learned = EmProto_SimHost::FindHostCommand("ISIS", "learned");
    std::vector<EmProto_SimHost::EHostStep> steps;
    if (learned == nullptr || learned->run({"ISIS", chunk}, {"0.1.1"}, steps) != "" || steps.empty() ||
        !steps.back().lines) {
        ADD_FAILURE() << "the learned command gives no neighbour table";
        return {};
    }
    const std::vector<std::string> lines = steps.back().lines();
    std::map<std::string, std::string> states;
    // A title, the columns' heads, then a row a neighbour and level.
    for (size_t i = 2; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::string neighbour, level, state;
        row >> neighbour >> level >> state;
        EXPECT_EQ("1", level) << lines[i];
        EXPECT_TRUE(states.emplace(neighbour, state).second) << "listed twice: " << lines[i];
    }
    return states;
}

// A LAN circuit of a router in area 49.0001 that takes up to
// `neighbours` neighbours, and a hello of that area from a system that
// sees the circuit (its adjacency comes up with it).
const unsigned char kLanArea[] = {0x49, 0x00, 0x01};

EISISStateMachine& IsisCounters::MakeLan(const std::vector<unsigned char>& systemId, size_t neighbours)
{
    EISISRouter& r = lab.port.AddRouter(systemId);
    r.GetAreaAddressList().Add(EmProto_EBlob(kLanArea, sizeof kLanArea));
    r.SetMaxAreaAddresses(3);
    lab.handler.settings.maxLanNeighbours = neighbours;
    return lab.Make(1);
}

EISISHelloL1 IsisCounters::LanHello(const EISISStateMachine& e, const EIsisRouterId& source, const EIsisRouterId& mac)
{
    EISISHelloL1 h;
    h.SetSourceId(source);
    h.SetSourceMACAddress(mac);
    h.SetMaxAreaAddresses(3);
    h.SetPriority(64);
    h.SetHoldingTime(30);
    auto areas = std::make_unique<EISISClvAreaAddresses>();
    areas->AddAreaAddress(EmProto_EBlob(kLanArea, sizeof kLanArea));
    h.AddClv(ShareClv(std::move(areas)));
    auto visible = std::make_unique<EISISClvISVisibleInterfaces>();
    visible->AddMacAddress(e.localSnpa);
    h.AddClv(ShareClv(std::move(visible)));
    return h;
}

TEST_F(IsisCounters, ALanThatChurnsListsEachRoundsNeighboursAsFullWhileWhatIsKeptStaysFlat)
{
    // Round after round more systems than the bound come up on a LAN
    // circuit and expire: each round the host's neighbour table lists
    // every system of the round as Full and none of an earlier round as
    // Full, and what the router keeps and the host holds is what the
    // first round left.
    constexpr uint16_t kSystems = 300;
    static_assert(kSystems > IsisNeighbourStatsNode::kNeighbourNodesPerRouter);
    EISISStateMachine& e = MakeLan({0x19, 0x21, 0x68, 0x00, 0x40, 0x0A}, kSystems);
    const std::string router = e.systemId.ToHexString();
    const std::string prefix = "OvRouter/Port9/ISIS/L1/RouterID-" + router + "/NeighborID-";
    const auto hello = [&](uint16_t round, uint16_t n) {
        return LanHello(e, EIsisRouterId(0x19216900 + round, n), EIsisRouterId(0x02000100 + round, n));
    };
    const auto text = [](uint16_t round, uint16_t n) {
        char id[32];
        std::snprintf(id, sizeof id, "1921.69%02X.%04X", unsigned{round}, unsigned{n});
        return std::string(id);
    };
    size_t keptAfterFirst = 0;
    size_t heldAfterFirst = 0;
    for (uint16_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (uint16_t n = 1; n <= kSystems; ++n) e.ReceiveHello(hello(round, n));
        ASSERT_EQ(kSystems, e.neighbours.size());
        const std::map<std::string, std::string> listed = HostListedIsisNeighbours("1921.6800.400A");
        std::vector<std::string> notFull;
        for (uint16_t n = 1; n <= kSystems; ++n) {
            const auto row = listed.find(text(round, n));
            if (row == listed.end() || row->second != "Full") {
                notFull.push_back(text(round, n) + (row == listed.end() ? " not listed" : " " + row->second));
            }
        }
        EXPECT_TRUE(notFull.empty()) << notFull.size() << " of the round's " << kSystems
                                     << " systems are not listed as Full, the first: " << notFull.front();
        size_t full = 0;
        for (const auto& [system, state] : listed) full += state == "Full" ? 1 : 0;
        EXPECT_EQ(kSystems, full) << "only this round's systems are Full";
        const size_t kept = IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router);
        const size_t held = EmProto_SimHost::StatNodesUnder(prefix).size();
        EXPECT_EQ(kSystems, held) << "one node a system of the round";
        if (round == 1) {
            keptAfterFirst = kept;
            heldAfterFirst = held;
        }
        EXPECT_EQ(keptAfterFirst, kept);
        EXPECT_EQ(heldAfterFirst, held);
        // The round's systems fall silent; their hold time runs out.
        clock->Advance(31000);
        ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer));
        ASSERT_TRUE(e.neighbours.empty());
        for (const auto& [system, state] : HostListedIsisNeighbours("1921.6800.400A")) {
            EXPECT_EQ("Down", state) << system;
        }
    }
}

// Another system behind the same SNPA takes an Up adjacency's record over:
// the host lists the new system as Full and the one that went as Down, and
// what the record counts from then on is the new system's.
TEST_F(IsisCounters, ASystemThatTakesARecordOverTakesItsStatisticsAlong)
{
    EISISStateMachine& e = MakeLan({0x19, 0x21, 0x68, 0x00, 0x40, 0x0C}, 4);
    const EIsisRouterId mac(0x02000200, 1);
    e.ReceiveHello(LanHello(e, EIsisRouterId(0x19216A00, 1), mac));
    ASSERT_EQ(1u, e.neighbours.size());
    EISISNeighbor& record = *e.neighbours.front();
    ASSERT_EQ(EISISNeighbor::kStateUp, record.GetState());
    EXPECT_EQ((std::map<std::string, std::string>{{"1921.6A00.0001", "Full"}}),
              HostListedIsisNeighbours("1921.6800.400C"));

    e.ReceiveHello(LanHello(e, EIsisRouterId(0x19216A00, 2), mac));
    ASSERT_EQ(1u, e.neighbours.size());
    ASSERT_EQ(&record, e.neighbours.front().get());
    ASSERT_EQ(EIsisRouterId(0x19216A00, 2), record.GetSystemId());
    EXPECT_EQ((std::map<std::string, std::string>{{"1921.6A00.0001", "Down"}, {"1921.6A00.0002", "Full"}}),
              HostListedIsisNeighbours("1921.6800.400C"));
    ASSERT_NE(nullptr, record.statsNode);
    ASSERT_NE(nullptr, record.statsNode->GetRecord());
    EXPECT_EQ("OvRouter/Port9/ISIS/L1/RouterID-" + e.systemId.ToHexString() + "/NeighborID-19 21 6A 00 00 02 ",
              std::string(record.statsNode->GetRecord()->path))
        << "what the record counts goes to the new system's node";
}

// Two engines of one router at level 1, its first interface and a second
// one added here.
std::pair<EISISStateMachine*, boost::shared_ptr<EISISStateMachine>> IsisCounters::TwoCircuits(
    const std::vector<unsigned char>& systemId)
{
    EISISRouter& r = lab.port.AddRouter(systemId);
    EISISInterface second;
    second.SetEnabled(true);
    EmProto_EIPMaskedAddress masked;
    masked.FromString("10.0.1.1");
    masked.SetPrefixLength(24);
    second.SetIPAddressOnly(masked);
    r.AddInterface(second);
    EISISStateMachine& e1 = lab.Make(1);
    boost::shared_ptr<EISISStateMachine> e2(
        new EISISStateMachine(&lab.port.port, lab.lsdb.get(),
                              EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 2, 1001}), 1, false, 0, false));
    lab.lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(e2));
    return {&e1, e2};
}

// A LAN hello of the record's system that lists the engine's SNPA or not.
void IsisCounters::Hear(EISISStateMachine& e, EISISNeighbor& n, bool seesUs)
{
    EISISHelloL1 hello;
    hello.SetSourceId(n.GetSystemId());
    auto visible = std::make_unique<EISISClvISVisibleInterfaces>();
    visible->AddMacAddress(seesUs ? e.localSnpa : EIsisRouterId(0x02FF0000, 1));
    hello.AddClv(ShareClv(std::move(visible)));
    n.ProcessHello(hello, false);
    ASSERT_EQ(seesUs, EISISNeighbor::kStateUp == n.GetState());
}

// Two circuits of a router at one level hear the same system: one node,
// kept as the adjacency left on the other circuit has it, and idle
// ("Down") only once the last one goes.
TEST_F(IsisCounters, TheCircuitsOfARouterShareTheNodeOfASystemUntilItsLastAdjacencyGoes)
{
    auto [e1, e2] = TwoCircuits({0x19, 0x21, 0x68, 0x00, 0x40, 0x0B});
    ASSERT_EQ(e1->systemId, e2->systemId);
    const std::string router = e1->systemId.ToHexString();
    const std::string path = "OvRouter/Port9/ISIS/L1/RouterID-" + router + "/NeighborID-19 21 68 00 00 07 ";
    EISISNeighbor* n1 = Add(*e1, 7);
    Hear(*e1, *n1, true);
    EISISNeighbor* n2 = Add(*e2, 7);
    ASSERT_NE(nullptr, n1->statsNode);
    EXPECT_EQ(n1->statsNode.get(), n2->statsNode.get());
    EXPECT_EQ(1, std::count(g_isisStatsHost.paths.begin(), g_isisStatsHost.paths.end(), path));
    EStatNode* shared = n1->statsNode.get();
    EXPECT_EQ("Full", shared->GetText()) << "a second circuit's record leaves it as it is";
    Hear(*e2, *n2, true);
    shared->AddToCounter(IsisNeighbourStatsNode::kL1HellosRx, 5);

    ASSERT_TRUE(e1->RemoveNeighbour(n1));
    EXPECT_EQ("Full", shared->GetText()) << "the other circuit's adjacency keeps it";
    EXPECT_EQ(5, shared->GetCounter(IsisNeighbourStatsNode::kL1HellosRx));
    ASSERT_TRUE(e2->RemoveNeighbour(n2));
    EXPECT_EQ("Down", shared->GetText());
    EXPECT_EQ(0, shared->GetCounter(IsisNeighbourStatsNode::kL1HellosRx));
    EXPECT_EQ(1u, IsisNeighbourStatsNode::KeptNeighbourNodes(1, 9, router)) << "idle, and kept";
    e2->Stop();
}

// The state the host shows of a system two circuits hear is that of its
// adjacencies together: Full while either is up, whichever moved last.
TEST_F(IsisCounters, TheNodeOfASystemOnTwoCircuitsIsFullWhileEitherAdjacencyIsUp)
{
    auto [e1, e2] = TwoCircuits({0x19, 0x21, 0x68, 0x00, 0x40, 0x0D});
    EISISNeighbor* n1 = Add(*e1, 7);
    EISISNeighbor* n2 = Add(*e2, 7);
    ASSERT_NE(nullptr, n1->statsNode);
    ASSERT_EQ(n1->statsNode.get(), n2->statsNode.get());
    EStatNode* shared = n1->statsNode.get();
    const auto step = [&](const char* what, auto&& move, const char* want) {
        move();
        EXPECT_EQ(want, shared->GetText()) << what;
    };
    step("both records begin", [] {}, "Init");
    step("the first comes up", [&] { Hear(*e1, *n1, true); }, "Full");
    step("the second comes up", [&] { Hear(*e2, *n2, true); }, "Full");
    step("the second falls back, the first is up", [&] { Hear(*e2, *n2, false); }, "Full");
    step("the first falls back too", [&] { Hear(*e1, *n1, false); }, "Init");
    step("the second comes up again", [&] { Hear(*e2, *n2, true); }, "Full");
    step("the one up goes, the first is Init", [&] { ASSERT_TRUE(e2->RemoveNeighbour(n2)); }, "Init");
    step("the first comes up", [&] { Hear(*e1, *n1, true); }, "Full");
    step("the last goes", [&] { ASSERT_TRUE(e1->RemoveNeighbour(n1)); }, "Down");
    e2->Stop();
}

TEST_F(IsisCounters, ARouterThatStartsAgainKeepsItsOneNodeWithTheHost)
{
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x06});
    const std::string path = "OvRouter/Port9/ISIS/L1/RouterID-19 21 68 00 40 06 ";
    const auto created = [&] { return std::count(g_isisStatsHost.paths.begin(), g_isisStatsHost.paths.end(), path); };
    const auto before = created();
    for (int start = 0; start < 3; ++start) {
        if (lab.engine) lab.engine->Stop();
        lab.engine.reset();
        lab.lsdb.reset();
        EISISStateMachine& e = lab.Make(1);
        IsisRouterStatsNode* routerNode = e.GetRouterStatsNode();
        ASSERT_NE(nullptr, routerNode) << "start " << start;
        EXPECT_EQ(0, routerNode->GetCounter(IsisRouterStatsNode::kL1HellosTx)) << "each start counts from 0";
        routerNode->AddToCounter(IsisRouterStatsNode::kL1HellosTx, 4);
    }
    EXPECT_EQ(before + 1, created()) << "one node of the router with the host, whatever the starts";
}

TEST_F(IsisCounters, NeighbourAddressesChangeOnlyWhenDifferent)
{
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x05});
    EISISStateMachine& e = lab.Make(1);
    EISISNeighbor* n = Add(e, 6);
    EmProto_EIPAddress a, b;
    a.FromString("10.1.1.2");
    b.FromString("10.1.1.3");
    EXPECT_TRUE(e.SetNeighbourIPv4Address(n->GetSnpa(), a));
    EXPECT_FALSE(e.SetNeighbourIPv4Address(n->GetSnpa(), a));
    EXPECT_TRUE(e.SetNeighbourIPv4Address(n->GetSnpa(), b));
    EXPECT_EQ(n, e.FindAdjacencyByAddress(b));
    EXPECT_EQ(nullptr, e.FindAdjacencyByAddress(a));
    EmProto_EIPAddress v6;
    v6.FromString("2001:db8::6");
    EXPECT_TRUE(e.SetNeighbourIPv6Address(n->GetSnpa(), v6));
    EXPECT_EQ(n, e.FindAdjacencyByAddress(v6));
}

TEST_F(IsisCounters, ReceivedGroupRecordsOfAnMgroupPdu)
{
    lab.port.Server().SetEmulationMode(EISISServer::kModeDce);
    lab.handler.settings = EISISGlobalSettings::FromServer(lab.port.Server());
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x06});
    EISISStateMachine& e = lab.Make(1);
    EISISNeighbor* n = Add(e, 8);
    EISISMGroupPduL1 pdu;
    pdu.SetLspId(EIsisLspId(EIsisRouterId(0x19216800, 8), 0, 0));
    pdu.SetRemainingLifetime(600);
    auto groups = std::make_unique<EISISGroupAddressClv>();
    EISISMACGroupSubClv mac;
    mac.records.resize(3);
    groups->macGroups.push_back(mac);
    pdu.AddClv(ShareClv(std::move(groups)));
    EmProto_EBlob bytes;
    bytes.SetCapacity(pdu.GetPduLength(), false);
    pdu.Encode(bytes, 0);
    std::vector<unsigned char> frame = {0xFE, 0xFE, 0x03};
    frame.insert(frame.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
    unsigned char from[6];
    n->GetSnpa().ToBytes(from);
    EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), from);
    lab.lsdb->Pump();
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kMgroupPduRx));
    EXPECT_EQ(3, e.GetStatistic(EISISInterfaceStat::kMacGroupRecordsRx));
    EXPECT_EQ(1, node.GetCounter(IsisPortStatsNode::kMgroupLspRx));
    EXPECT_EQ(3, node.GetCounter(IsisPortStatsNode::kMacGroupRecordsRx));
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode.get());
    ASSERT_NE(nullptr, stats);
    EXPECT_EQ(1, stats->GetCounter(IsisNeighbourStatsNode::kMgroupLspRx));
    EXPECT_EQ(3, stats->GetCounter(IsisNeighbourStatsNode::kMacGroupRecordsRx));
}

// The records of a router's systems begin, change state and end on the
// dispatcher threads of its circuits at once (and those of other routers on
// theirs), while the host reads the nodes. The keepers' lock keeps each
// system's holds, states and place among the idle ones whole, and each
// node's busy window keeps every reading of the host whole: every state the
// host reads is one of the three (or none yet), and once every hold is back
// each router keeps its bound of nodes, all Down and counting 0.
TEST(IsisNeighbourNodes, HoldsAreLentAndGivenBackFromManyThreads)
{
    constexpr int kRouters = 2;
    constexpr int kThreads = 6;  // three a router
    constexpr int kSteps = 1500;
    const size_t bound = IsisNeighbourStatsNode::kNeighbourNodesPerRouter;
    const int systems = static_cast<int>(bound) + 16;
    const auto routerOf = [](int r) { return "19 21 68 00 41 0" + std::to_string(r) + " "; };
    const auto nodesOf = [&](int r) { return "OvRouter/Port10/ISIS/L1/RouterID-" + routerOf(r) + "/"; };
    const auto systemOf = [](int k) {
        char id[32];
        std::snprintf(id, sizeof id, "19 21 68 02 %02X %02X ", unsigned(k >> 8), unsigned(k & 0xFF));
        return std::string(id);
    };
    const auto stateOf = [](const EmProto_SimHost::StatNodeView& node) {
        const EmProto_SimHost::StatValue* state = EmProto_SimHost::FindStat(node, "ISIS L1 Session State");
        return state != nullptr ? state->value : std::string("(no state)");
    };
    std::atomic<int> writing{kThreads};
    std::atomic<int> without{0};
    std::vector<std::string> torn;  // the host's alone until it is joined
    std::thread host([&] {
        while (writing.load() != 0) {
            for (int r = 0; r < kRouters; ++r) {
                for (const EmProto_SimHost::StatNodeView& node : EmProto_SimHost::StatNodesUnder(nodesOf(r))) {
                    // A node the host was just given has no state until
                    // its first one is written.
                    const std::string state = stateOf(node);
                    if (!state.empty() && state != "Init" && state != "Full" && state != "Down") {
                        torn.push_back(node.path + ": " + state);
                    }
                }
            }
        }
    });
    // Each thread holds the nodes of its last few records; those it holds
    // at the end are given back on this thread, as records that outlive
    // their dispatcher are.
    std::vector<std::deque<EStatNodeHold>> left(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string router = routerOf(t % kRouters);
            std::deque<EStatNodeHold>& holds = left[t];
            // The threads of a router walk its systems in the same order, so
            // that they take, move and give back the same nodes at once.
            for (int k = 0; k < kSteps; ++k) {
                holds.push_back(IsisNeighbourStatsNode::ForNeighbour(1, 10, router, systemOf(k % systems), true));
                if (holds.back()) {
                    holds.back()->AddToCounter(IsisNeighbourStatsNode::kL1HellosRx, 1);
                } else {
                    ++without;
                }
                IsisNeighbourStatsNode::SetHeldState(holds.back(), (k + t) % 2 == 0);
                if (holds.size() > 4) {
                    IsisNeighbourStatsNode::SetHeldState(holds.front(), (k + t) % 3 == 0);
                    holds.pop_front();
                }
            }
            --writing;
        });
    }
    for (std::thread& t : threads) t.join();
    host.join();
    left.clear();
    EXPECT_EQ(0, without.load()) << "a host that takes nodes back leaves no system without one";
    EXPECT_TRUE(torn.empty()) << torn.size() << " readings of the host were not whole, the first: " << torn.front();
    for (int r = 0; r < kRouters; ++r) {
        SCOPED_TRACE("router " + routerOf(r));
        EXPECT_EQ(bound, IsisNeighbourStatsNode::KeptNeighbourNodes(1, 10, routerOf(r)));
        const std::vector<EmProto_SimHost::StatNodeView> nodes = EmProto_SimHost::StatNodesUnder(nodesOf(r));
        EXPECT_EQ(bound, nodes.size());
        std::vector<std::string> notIdle;
        for (const EmProto_SimHost::StatNodeView& node : nodes) {
            const EmProto_SimHost::StatValue* hellos = EmProto_SimHost::FindStat(node, "ISIS L1 Hellos Rx");
            if (stateOf(node) != "Down" || hellos == nullptr || hellos->counter != 0) {
                notIdle.push_back(node.path + ": " + stateOf(node));
            }
        }
        EXPECT_TRUE(notIdle.empty()) << notIdle.size() << " nodes nobody holds are not idle, the first: "
                                     << notIdle.front();
    }
}

}  // namespace
