// OSPF statistics nodes against a recording statistics engine: the node
// records and tables handed to the host, the value layout, the updates
// between busy-spin and busy-clear, and the handler's session counters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eOSPFStatNode.h"
#include "eStatRegistration.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;

namespace {

struct CreatedNode {
    std::string path;
    uint32_t magic, count, kind;
    int32_t minusOne;
    std::vector<EOSPFStatNode::Descriptor> table;
};

std::mutex g_lock;  // guards the fields below
std::vector<CreatedNode> g_created;
int g_refuse = 0;
int g_spins = 0;
int g_clears = 0;
std::vector<std::unique_ptr<unsigned char[]>> g_areas;
// A node's record is the host's from its creation on (the library never
// frees it), as its value area is.
struct FreeRecord {
    void operator()(EOSPFStatNode::NodeRecord* record) const { std::free(record); }
};
std::vector<std::unique_ptr<EOSPFStatNode::NodeRecord, FreeRecord>> g_records;

std::vector<CreatedNode> Created()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_created;
}

}  // namespace

// The host's statistics engine, as this test binary supplies it: the
// value area laid out from the table (16 bytes, then 8 per counter and the
// text's size and 8 for a text).
extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EOSPFStatNode::NodeRecord*>(recordBytes);
    auto* table = static_cast<EOSPFStatNode::Descriptor*>(tableBytes);
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_refuse > 0) {
        --g_refuse;
        return 5;
    }
    CreatedNode node{record->path, record->magic, record->statCount, record->kind, record->minusOne, {}};
    size_t size = EOSPFStatNode::kValuesOffset;
    for (uint32_t i = 0; i < record->statCount; ++i) {
        node.table.push_back(table[i]);
        size += EStatNode::SlotSize(table[i]);
    }
    g_created.push_back(node);
    g_areas.emplace_back(new unsigned char[size]());
    record->values = g_areas.back().get();
    g_records.emplace_back(record);
    return 0;
}

extern "C" void StatApi_BusySpin(void*)
{
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_spins;
}

extern "C" void StatApi_BusyClear(void*)
{
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_clears;
}

TEST(OSPFStatNode, NodePathsRecordsAndTables)
{
    const size_t before = Created().size();
    EOSPFStatNode port, router, neighbor;
    for (EOSPFStatNode* n : {&port, &router, &neighbor}) n->SetEnabled(true);
    ASSERT_EQ(port.CreatePortNode(3), 0);
    ASSERT_EQ(router.CreateRouterNode(3, "1.1.1.1"), 0);
    ASSERT_EQ(neighbor.CreateNeighborNode(3, "1.1.1.1", "2.2.2.2"), 0);
    const std::vector<CreatedNode> all = Created();
    const std::vector<CreatedNode> nodes(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].path, "OvRouter/Port3/OSPF/");
    EXPECT_EQ(nodes[1].path, "OvRouter/Port3/OSPF/RouterID-1.1.1.1/");
    EXPECT_EQ(nodes[2].path, "OvRouter/Port3/OSPF/RouterID-1.1.1.1/NeighborID-2.2.2.2/");
    const uint32_t counts[] = {47, 22, 22};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nodes[i].magic, 1000u);
        EXPECT_EQ(nodes[i].count, counts[i]);
        EXPECT_EQ(nodes[i].kind, 90110u);
        EXPECT_EQ(nodes[i].minusOne, -1);
    }
    auto name = [](const EOSPFStatNode::Descriptor& d) { return std::string(d.name); };
    EXPECT_EQ(name(nodes[0].table[0]), "OSPF Number Of Session Configured");
    EXPECT_EQ(name(nodes[0].table[3]), "OSPF Rate Control Blocked Flood LSUpdate");
    EXPECT_EQ(name(nodes[0].table[4]), "OSPF Aggregated Hellos Tx");
    EXPECT_EQ(name(nodes[0].table[46]), "OSPF Aggregated HelperMode Failed");
    EXPECT_EQ(name(nodes[1].table[21]), "OSPF Neighbors Full Count");
    EXPECT_EQ(name(nodes[2].table[0]), "OSPF Neighbor State");
    EXPECT_EQ(nodes[2].table[0].type, EOSPFStatNode::kTypeText);
    EXPECT_EQ(nodes[2].table[0].counter, 0);
    EXPECT_EQ(nodes[2].table[0].maxTextLength, 32u);
    EXPECT_EQ(name(nodes[2].table[1]), "OSPF Hellos Rx");
    EXPECT_EQ(name(nodes[2].table[21]), "OSPF HelperMode Failed");
    EXPECT_EQ(nodes[1].table[5].type, EOSPFStatNode::kTypeCounter64);
    EXPECT_EQ(nodes[1].table[5].counter, 1);
    EXPECT_EQ(nodes[1].table[5].maxTextLength, 0u);
    EXPECT_EQ(EOSPFStatNode::NodePath(0, ""), "OvRouter/OSPF/");
}

TEST(OSPFStatNode, ANeighborStartsInInitWithOneHelloAndResetsToDown)
{
    EOSPFStatNode neighbor;
    neighbor.SetEnabled(true);
    int spins = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        spins = g_spins;
    }
    ASSERT_EQ(neighbor.CreateNeighborNode(4, "1.1.1.1", "3.3.3.3"), 0);
    EXPECT_EQ(neighbor.GetText(), "Init");
    EXPECT_EQ(neighbor.GetCounter(1), 1);
    // The counters start behind the 40-byte text slot.
    const auto* values = static_cast<const unsigned char*>(neighbor.GetRecord()->values);
    uint32_t textSize = 0;
    std::memcpy(&textSize, values + 16, 4);
    EXPECT_EQ(textSize, 32u);
    EXPECT_STREQ(reinterpret_cast<const char*>(values + 20), "Init");
    int64_t hellos = 0;
    std::memcpy(&hellos, values + 56, 8);
    EXPECT_EQ(hellos, 1);
    neighbor.AddToCounter(5, 7);
    neighbor.ResetNeighborNode();
    EXPECT_EQ(neighbor.GetText(), "Down");
    for (int i = 1; i < 22; ++i) EXPECT_EQ(neighbor.GetCounter(i), 0) << i;
    std::lock_guard<std::mutex> guard(g_lock);
    // One spin and one clear per value written: 2 at creation, 1 add, 22
    // at reset.
    EXPECT_EQ(g_spins - spins, 25);
    EXPECT_EQ(g_spins, g_clears);
}

TEST(OSPFStatNode, DisabledOrRefusedNodesIgnoreEverything)
{
    EOSPFStatNode disabled;
    EXPECT_EQ(disabled.CreatePortNode(3), -1);
    EOSPFStatNode refused;
    refused.SetEnabled(true);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_refuse = 1;
    }
    EXPECT_EQ(refused.CreateRouterNode(3, "9.9.9.9"), -1);
    EXPECT_FALSE(refused.HasNode());
    refused.AddToCounter(0, 1);
    EXPECT_EQ(refused.GetCounter(0), 0);
    EXPECT_EQ(refused.ResetRouterCounters(), 0);
}

TEST(OSPFStatNode, SessionStatisticNames)
{
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("OSPF Hellos Tx"), 0);
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("OSPF Hellos Rx"), 22);
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("OSPF HelperMode Failed"), 42);
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("OSPF Neighbor State"), -1);
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("OSPF Session Flap Count"), -1);
    EXPECT_EQ(EOSPFStatNode::FindSessionStatIndex("ospf hellos tx"), -1);
    // The host's statistics registration finds OSPF statistics by name.
    EXPECT_EQ(FindStatIndex(kStatGroupOSPF, "OSPF LSA Acknowledges Rx"), 30);
}

TEST(OSPFStatNode, SessionCountersOfTheHandler)
{
    OspfPort port(6);
    RecordingHandler handler(&port.port, &port.stats);
    EOSPFStatNode& node = EOSPFProtocolHandler::PortStatNode(&port.port);
    node.SetEnabled(true);
    if (!node.HasNode()) {
        ASSERT_EQ(node.CreatePortNode(6), 0);
    }
    node.ResetPortCounters();
    for (int32_t id : {21, 21, 22, 23, 23}) handler.IncrementSessionStat(id);
    handler.DecrementSessionStat(21);
    handler.DecrementSessionStat(23);  // no node counter goes down for flaps
    EXPECT_EQ(node.GetCounter(EOSPFStatNode::kSessionsConfigured), 1);
    EXPECT_EQ(node.GetCounter(EOSPFStatNode::kFullNeighbors), 1);
    EXPECT_EQ(node.GetCounter(EOSPFStatNode::kSessionFlaps), 2);
    EmProto_EStatList* list = &port.stats;
    EXPECT_EQ(list->GetStat(21), 1);
    EXPECT_EQ(list->GetStat(22), 1);
    EXPECT_EQ(list->GetStat(23), 1);
}
