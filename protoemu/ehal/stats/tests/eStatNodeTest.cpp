// A statistics node against a recording statistics engine: the record and
// table handed to the host, the value area a text of its own size lays out,
// and every change between busy-spin and busy-clear.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "eStatNode.h"

namespace {

struct StatNodeHost {
    int refuse = 0;
    // Counted from every writing thread. The busy window of this host
    // keeps no writer from another: the library's own adds must be exact.
    std::atomic<int> spins{0};
    std::atomic<int> clears{0};
    std::atomic<int> open{0};  // spins not yet cleared
    std::vector<std::unique_ptr<unsigned char[]>> areas;
    std::vector<std::vector<EStatNode::Descriptor>> tables;
    std::vector<std::string> paths;
};
StatNodeHost g_statNodeHost;

struct FreeStatNodeRecord {
    void operator()(EStatNode::NodeRecord* record) const { std::free(record); }
};
std::vector<std::unique_ptr<EStatNode::NodeRecord, FreeStatNodeRecord>> g_statNodeRecords;

}  // namespace

extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    auto* table = static_cast<EStatNode::Descriptor*>(tableBytes);
    if (g_statNodeHost.refuse > 0) {
        --g_statNodeHost.refuse;
        return 3;
    }
    size_t size = EStatNode::kValuesOffset;
    g_statNodeHost.tables.emplace_back(table, table + record->statCount);
    for (uint32_t i = 0; i < record->statCount; ++i) size += EStatNode::SlotSize(table[i]);
    g_statNodeHost.areas.emplace_back(new unsigned char[size]());
    g_statNodeHost.paths.emplace_back(record->path);
    record->values = g_statNodeHost.areas.back().get();
    g_statNodeRecords.emplace_back(record);
    return 0;
}

extern "C" void StatApi_BusySpin(void*)
{
    ++g_statNodeHost.spins;
    ++g_statNodeHost.open;
}

extern "C" void StatApi_BusyClear(void*)
{
    ++g_statNodeHost.clears;
    --g_statNodeHost.open;
}

namespace {

// A text of 16 bytes between two counters.
const EStatNode::Descriptor kTable[] = {
    EStatNode::Counter("First"),
    EStatNode::Text("State", 16),
    EStatNode::Counter("Second"),
};
const EStatNode::Layout kLayout{kTable, 3, 15};

int64_t ReadCounter(const unsigned char* area, unsigned offset)
{
    int64_t v;
    std::memcpy(&v, area + offset, sizeof v);
    return v;
}

}  // namespace

TEST(StatNode, ValueAreaFollowsTheTableAndTheTextsOwnSize)
{
    EStatNode node;
    node.SetEnabled(true);
    ASSERT_EQ(0, node.Create(kLayout, EStatNode::BasePath(4, "ISIS") + "/L1/X"));
    EXPECT_EQ("OvRouter/Port4/ISIS/L1/X", g_statNodeHost.paths.back());
    EXPECT_EQ(EStatNode::kRecordMagic, node.GetRecord()->magic);
    EXPECT_EQ(3u, node.GetRecord()->statCount);
    EXPECT_EQ(EStatNode::kRecordKind, node.GetRecord()->kind);
    EXPECT_EQ(-1, node.GetRecord()->minusOne);
    EXPECT_EQ(16u, g_statNodeHost.tables.back()[1].maxTextLength);
    EXPECT_EQ(0x102u, static_cast<uint32_t>(g_statNodeHost.tables.back()[0].type | g_statNodeHost.tables.back()[0].counter << 8))
        << "a counter's kind word";
    const unsigned char* area = g_statNodeHost.areas.back().get();

    node.AddToCounter(0, 5);
    node.AddToCounter(2, -3);
    node.SetText("Init");
    // The counter at 16, the text slot at 24 (word, 16 bytes, 4 unused),
    // the second counter at 48.
    EXPECT_EQ(5, ReadCounter(area, 16));
    uint32_t word = 0;
    std::memcpy(&word, area + 24, 4);
    EXPECT_EQ(15u, word);
    EXPECT_EQ(std::string("Init"), std::string(reinterpret_cast<const char*>(area + 28)));
    EXPECT_EQ(-3, ReadCounter(area, 48));
    EXPECT_EQ("Init", node.GetText());

    node.SetText("a text longer than its sixteen bytes");
    EXPECT_EQ("a text longer t", node.GetText()) << "cut to 15 characters and the NUL";
    EXPECT_EQ(0, node.GetCounter(1)) << "the text is not a counter";
    node.AddToCounter(1, 7);
    EXPECT_EQ("a text longer t", node.GetText());
    node.ResetCounters();
    EXPECT_EQ(0, node.GetCounter(0));
    EXPECT_EQ(0, node.GetCounter(2));
    EXPECT_EQ("a text longer t", node.GetText()) << "texts stay";
    EXPECT_EQ(0, g_statNodeHost.open.load()) << "every change inside a busy window";
    EXPECT_GT(g_statNodeHost.spins.load(), 0);
}

TEST(StatNode, DisabledOrRefusedNodesDoNothing)
{
    EStatNode off;
    EXPECT_EQ(-1, off.Create(kLayout, "OvRouter/ISIS/"));
    EXPECT_FALSE(off.HasNode());
    EStatNode refused;
    refused.SetEnabled(true);
    g_statNodeHost.refuse = 1;
    const size_t areas = g_statNodeHost.areas.size();
    EXPECT_EQ(-1, refused.Create(kLayout, "OvRouter/ISIS/"));
    EXPECT_FALSE(refused.HasNode());
    EXPECT_EQ(areas, g_statNodeHost.areas.size());
    const int spins = g_statNodeHost.spins.load();
    refused.AddToCounter(0, 1);
    refused.SetText("x");
    EXPECT_EQ(spins, g_statNodeHost.spins.load());
    EXPECT_EQ("OvRouter/ISIS", EStatNode::BasePath(0, "ISIS")) << "no port element for port 0";
}

// Engines of one port add to the same port counters from several
// dispatcher threads at once; no add may be lost, whatever the host's busy
// window does. A text of odd size puts the second counter off its 8-byte
// boundary, where the adds take the other road.
TEST(StatNode, ConcurrentAddsAreExactWithoutTheHostsBusyWindow)
{
    static const EStatNode::Descriptor table[] = {
        EStatNode::Counter("Aligned"),
        EStatNode::Text("Odd", 13),
        EStatNode::Counter("Unaligned"),
    };
    EStatNode node;
    node.SetEnabled(true);
    ASSERT_EQ(0, node.Create(EStatNode::Layout{table, 3, 0}, "OvRouter/Port2/RSVP/"));
    constexpr int kThreads = 4;
    constexpr int kAdds = 100000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&node] {
            for (int i = 0; i < kAdds; ++i) {
                node.AddToCounter(0, 1);
                node.AddToCounter(2, 2);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(int64_t{kThreads} * kAdds, node.GetCounter(0));
    EXPECT_EQ(int64_t{kThreads} * kAdds * 2, node.GetCounter(2));
    node.AddToCounter(0, -int64_t{kThreads} * kAdds - 1);
    EXPECT_EQ(-1, node.GetCounter(0)) << "a negative add subtracts";
}

// This host offers no StatApi_RemoveNode: it may read every record it was
// given for as long as the process lives, so a node it holds stays whole.
TEST(StatNode, AHostThatCannotTakeNodesBackKeepsTheNode)
{
    // What keepers of nodes ask before they count a kept node as refused.
    EXPECT_FALSE(EStatNode::HostTakesNodesBack());
    EStatNode node;
    node.SetEnabled(true);
    ASSERT_EQ(0, node.Create(kLayout, "OvRouter/Port4/ISIS/L1/Kept"));
    const EStatNode::NodeRecord* record = node.GetRecord();
    EXPECT_EQ(-1, node.Remove());
    EXPECT_TRUE(node.HasNode());
    EXPECT_EQ(record, node.GetRecord());
    node.AddToCounter(0, 2);
    EXPECT_EQ(2, node.GetCounter(0));

    EStatNode none;
    EXPECT_EQ(0, none.Remove()) << "nothing with the host to take back";
}
