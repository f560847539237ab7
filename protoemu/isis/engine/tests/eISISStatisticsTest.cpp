// IS-IS statistics beside the handler's lists: the names of the
// per-interface values, the port, router and neighbour nodes as the host's
// statistics engine gets them, and what the neighbour records and the
// adjacency counters move in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eClock.h"
#include "eCPFMessaging.h"
#include "eISISLayer2Clv.h"
#include "eISISStatistics.h"
#include "eStatRegistration.h"
#include "isisEngineTestSupport.h"

namespace {

struct IsisStatsHost {
    std::vector<std::unique_ptr<unsigned char[]>> areas;
    std::vector<std::vector<EStatNode::Descriptor>> tables;
    std::vector<std::string> paths;
    // The engines of both levels take and give back the statistics areas
    // from their own dispatcher threads.
    std::atomic<int> open{0};
    std::mutex nodes;  // guards areas, tables and paths while nodes are made
};
IsisStatsHost g_isisStatsHost;

struct FreeIsisNodeRecord {
    void operator()(EStatNode::NodeRecord* record) const { std::free(record); }
};
std::vector<std::unique_ptr<EStatNode::NodeRecord, FreeIsisNodeRecord>> g_isisNodeRecords;

}  // namespace

extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    auto* table = static_cast<EStatNode::Descriptor*>(tableBytes);
    size_t size = EStatNode::kValuesOffset;
    std::lock_guard<std::mutex> hold(g_isisStatsHost.nodes);
    g_isisStatsHost.tables.emplace_back(table, table + record->statCount);
    for (uint32_t i = 0; i < record->statCount; ++i) size += EStatNode::SlotSize(table[i]);
    g_isisStatsHost.areas.emplace_back(new unsigned char[size]());
    g_isisStatsHost.paths.emplace_back(record->path);
    record->values = g_isisStatsHost.areas.back().get();
    g_isisNodeRecords.emplace_back(record);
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
    const unsigned char* area = g_isisStatsHost.areas.back().get();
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
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(first->statsNode);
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
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode);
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
        auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode);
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
    // expire; what each leaves behind for the life of the process is
    // bounded by router and level: the host's node of the path.
    lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x40, 0x08});
    EISISStateMachine& e = lab.Make(1);
    const std::string prefix = "OvRouter/Port9/ISIS/L1/RouterID-19 21 68 00 40 08 /NeighborID-";
    const auto created = [&] {
        return std::count_if(g_isisStatsHost.paths.begin(), g_isisStatsHost.paths.end(),
                             [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
    };
    const size_t bound = IsisNeighbourStatsNode::kNeighbourNodesPerRouter;
    EmProto_EIPAddress address;
    address.FromString("10.1.1.2");
    for (size_t k = 1; k <= bound + 44; ++k) {
        EISISNeighbor* n = Add(e, static_cast<uint16_t>(k));
        EXPECT_EQ(k <= bound, n->statsNode != nullptr) << k;
        const EIsisRouterId snpa = n->GetSnpa();
        e.SetNeighbourIPv4Address(snpa, address);
        e.SetNeighbourIPv6Address(snpa, address);
        ASSERT_TRUE(e.RemoveNeighbour(n));
        EmProto_EIPAddress left;
        EXPECT_FALSE(e.GetNeighbourIPv4Address(snpa, left)) << k;
        EXPECT_FALSE(e.GetNeighbourIPv6Address(snpa, left)) << k;
    }
    EXPECT_EQ(static_cast<long>(bound), created());
    // A system seen before gets its node back; the other level has its own.
    EISISNeighbor* again = Add(e, 1);
    EXPECT_NE(nullptr, again->statsNode);
    EXPECT_EQ(static_cast<long>(bound), created());
    EXPECT_NE(nullptr, IsisNeighbourStatsNode::ForNeighbour(2, 9, "19 21 68 00 40 08 ", "19 21 68 00 0F FF ", true));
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
    auto* stats = dynamic_cast<IsisNeighbourStatsNode*>(n->statsNode);
    ASSERT_NE(nullptr, stats);
    EXPECT_EQ(1, stats->GetCounter(IsisNeighbourStatsNode::kMgroupLspRx));
    EXPECT_EQ(3, stats->GetCounter(IsisNeighbourStatsNode::kMacGroupRecordsRx));
}

}  // namespace
