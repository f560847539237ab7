// RIP's statistics nodes against the host's statistics engine as this test
// binary plays it: the node records and name tables handed to the host,
// the counters at their places in the value area, and the refusals.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eRIPStatistics.h"
#include "ripEngineTestSupport.h"

namespace {

struct RipNode {
    std::string path;
    uint32_t magic, count, kind;
    int32_t minusOne;
    std::vector<EStatNode::Descriptor> table;
};

std::mutex g_ripStatLock;  // guards the fields below
std::vector<RipNode> g_ripNodes;
int g_ripRefuse = 0;
struct FreeRipRecord {
    void operator()(EStatNode::NodeRecord* record) const { std::free(record); }
};
// The host keeps what it was given for the life of the process.
std::vector<std::unique_ptr<EStatNode::NodeRecord, FreeRipRecord>> g_ripRecords;
std::vector<std::unique_ptr<uint64_t[]>> g_ripAreas;

std::vector<RipNode> RipNodesMade()
{
    std::lock_guard<std::mutex> guard(g_ripStatLock);
    return g_ripNodes;
}

}  // namespace

// The statistics engine: a value area laid out from the table, the busy
// word (its first 4 bytes) a real spin lock, as the host's is.
extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    const auto* table = static_cast<const EStatNode::Descriptor*>(tableBytes);
    std::lock_guard<std::mutex> guard(g_ripStatLock);
    if (g_ripRefuse > 0) {
        --g_ripRefuse;
        return 5;
    }
    RipNode node{record->path, record->magic, record->statCount, record->kind, record->minusOne, {}};
    std::size_t size = EStatNode::kValuesOffset;
    for (uint32_t i = 0; i < record->statCount; ++i) {
        node.table.push_back(table[i]);
        size += EStatNode::SlotSize(table[i]);
    }
    g_ripNodes.push_back(node);
    g_ripAreas.emplace_back(new uint64_t[(size + 7) / 8]());
    record->values = g_ripAreas.back().get();
    g_ripRecords.emplace_back(record);
    return 0;
}

extern "C" void StatApi_BusySpin(void* values)
{
    std::atomic_ref<uint32_t> busy(*static_cast<uint32_t*>(values));
    uint32_t idle = 0;
    while (!busy.compare_exchange_weak(idle, 1, std::memory_order_acquire)) idle = 0;
}

extern "C" void StatApi_BusyClear(void* values)
{
    std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(values)).store(0, std::memory_order_release);
}

namespace riptest {

int64_t CounterOf(const EStatNode& node, int index)
{
    const auto* values = static_cast<const unsigned char*>(node.HasNode() ? node.GetRecord()->values : nullptr);
    if (values == nullptr) return 0;
    StatApi_BusySpin(const_cast<unsigned char*>(values));
    int64_t v = 0;
    std::memcpy(&v, values + EStatNode::kValuesOffset + 8 * index, 8);
    StatApi_BusyClear(const_cast<unsigned char*>(values));
    return v;
}

}  // namespace riptest

TEST(RIPStatistics, NodesCarryTheirPathsNamesAndRecordConstants)
{
    const std::size_t before = RipNodesMade().size();
    RIPStatistics port;
    EXPECT_EQ(port.CreatePortNode(7), -1) << "a disabled block registers nothing";
    port.SetEnabled(true);
    ASSERT_EQ(port.CreatePortNode(7), 0);
    RIPStatistics router;
    router.SetEnabled(true);
    ASSERT_EQ(router.CreateRouterNode(0, "10.0.0.1"), 0);
    const std::vector<RipNode> made = RipNodesMade();
    ASSERT_EQ(made.size(), before + 2);
    const RipNode& p = made[before];
    const RipNode& r = made[before + 1];
    EXPECT_EQ(p.path, "OvRouter/Port7/RIP/");
    EXPECT_EQ(r.path, "OvRouter/RIP/RouterID-10.0.0.1/");
    EXPECT_EQ(p.count, 11u);
    EXPECT_EQ(r.count, 10u);
    for (const RipNode* n : {&p, &r}) {
        EXPECT_EQ(n->magic, 1000u);
        EXPECT_EQ(n->kind, 90110u);
        EXPECT_EQ(n->minusOne, -1);
        for (const EStatNode::Descriptor& d : n->table) {
            EXPECT_EQ(d.type, 2);
            EXPECT_EQ(d.counter, 1);
            EXPECT_EQ(d.zero, 0);
        }
    }
    EXPECT_STREQ(p.table[0].name, "RIP Number Of Routers Configured");
    EXPECT_STREQ(p.table[6].name, "RIP Aggregated Triggered Update Packet Tx");
    EXPECT_STREQ(p.table[10].name, "RIP Aggregated Routes Withdraws Rx");
    EXPECT_STREQ(r.table[0].name, "RIP Request Packet Tx");
    EXPECT_STREQ(r.table[9].name, "RIP Routes Withdraws Rx");
    // Router counter i and port counter i + 1 count the same thing.
    for (int i = 0; i < RIPStatistics::kRouterCounterCount; ++i) {
        const std::string aggregate = RIPStatistics::PortCounterName(i + 1);
        EXPECT_EQ(aggregate, std::string("RIP Aggregated ") + (RIPStatistics::RouterCounterName(i) + 4));
    }

    port.AddToCounter(3, 5);
    EXPECT_EQ(riptest::CounterOf(port, 3), 5);
    port.ClearPortCounters();
    EXPECT_EQ(riptest::CounterOf(port, 3), 0);
}

TEST(RIPStatistics, ARefusedNodeKeepsNothingAndCountsNothing)
{
    {
        std::lock_guard<std::mutex> guard(g_ripStatLock);
        g_ripRefuse = 1;
    }
    RIPStatistics router;
    router.SetEnabled(true);
    EXPECT_EQ(router.CreateRouterNode(3, "10.0.0.9"), -1);
    EXPECT_FALSE(router.HasNode());
    router.AddToCounter(0, 1);
    router.ClearRouterCounters();
    EXPECT_EQ(riptest::CounterOf(router, 0), 0);
    // The port's block is one per port number, kept for the process.
    EXPECT_EQ(&RIPStatistics::ForPort(3), &RIPStatistics::ForPort(3));
    EXPECT_NE(&RIPStatistics::ForPort(3), &RIPStatistics::ForPort(4));
}
