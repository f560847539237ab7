// RSVP-TE statistics nodes against a recording statistics engine: the
// records and counter tables handed to the host, the node paths, the
// clears and the aggregation into the port node.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "eRSVPStatistics.h"

namespace {

// A copy of what one successful StatApi_CreateNode call was handed. Path and table are copied by
// value, so a test can inspect them whatever the caller does with its buffers afterwards.
struct CreatedNode {
    std::string path;
    uint32_t magic, count, kind;
    int32_t minusOne;
    std::vector<std::vector<uint8_t>> table;  // each descriptor's 60 bytes
};

std::mutex g_lock;  // guards the fields below
std::vector<CreatedNode> g_created;
// How many of the next creations to refuse; each refused call takes one off, so a test that sets 1
// leaves nothing behind once its creation has failed.
int g_refuse = 0;
// The spin and clear totals run on across the tests of the binary, so a test must compare
// differences, not absolute values.
int g_spins = 0;
int g_clears = 0;
// The counter areas that record->values points into. Nothing removes them before the process ends,
// so a node's pointer stays valid for as long as any test uses it.
std::vector<std::unique_ptr<unsigned char[]>> g_areas;
// Accepted records are released with std::free, which is right only for memory that came from the
// malloc family.
struct FreeRecord {
    void operator()(EStatNode::NodeRecord* record) const { std::free(record); }
};
std::vector<std::unique_ptr<EStatNode::NodeRecord, FreeRecord>> g_records;

// Returns a copy made under the lock. Calling it before any creation has succeeded would read the
// back of an empty vector, so tests first assert that their create call returned 0.
CreatedNode LastCreated()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_created.back();
}

}  // namespace

// The host's statistics engine of this test binary: 16 bytes of its own,
// then 8 per counter.
extern "C" int StatApi_CreateNode(void* recordBytes, void* tableBytes)
{
    auto* record = static_cast<EStatNode::NodeRecord*>(recordBytes);
    const auto* table = static_cast<const uint8_t*>(tableBytes);
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_refuse > 0) {
        // A refusal leaves before anything is stored: no node is recorded, values stays unset and
        // the record still belongs to the caller.
        --g_refuse;
        return 5;
    }
    CreatedNode node{record->path, record->magic, record->statCount, record->kind, record->minusOne, {}};
    // The table is one flat run of 60-byte descriptors, so descriptor 2 covers bytes 120 to 179.
    for (uint32_t i = 0; i < record->statCount; ++i) node.table.emplace_back(table + 60 * i, table + 60 * (i + 1));
    g_created.push_back(node);
    // The trailing parentheses zero the area, so the busy flag starts out idle and every counter
    // at 0. A port node with 48 counters gets 16 + 8 * 48 = 400 bytes.
    g_areas.emplace_back(new unsigned char[16 + 8 * record->statCount]());
    record->values = g_areas.back().get();
    // From here on g_records owns the record; a caller that also freed it after a return of 0
    // would free it twice.
    g_records.emplace_back(record);
    return 0;
}

// The node's first word is its busy flag, as the host keeps it: the
// library's writes and a reader's reads of the counters take turns.
extern "C" void StatApi_BusySpin(void* values)
{
    if (values != nullptr) {
        std::atomic_ref<uint32_t> busy(*static_cast<uint32_t*>(values));
        // A failed exchange overwrites idle with the value it found, so the loop has to put 0
        // back; otherwise the next attempt would expect 1 and succeed on a flag that another
        // thread holds.
        uint32_t idle = 0;
        while (!busy.compare_exchange_weak(idle, 1, std::memory_order_acquire)) idle = 0;
    }
    // Taken only once the flag is won, so a thread never holds g_lock while it spins. Null values
    // skip the flag but are still counted.
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_spins;
}

extern "C" void StatApi_BusyClear(void* values)
{
    // The release store pairs with the acquire in StatApi_BusySpin: whoever takes the flag next
    // sees the counter writes made under it.
    if (values != nullptr) std::atomic_ref<uint32_t>(*static_cast<uint32_t*>(values)).store(0, std::memory_order_release);
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_clears;
}

TEST(RSVPStatistics, PortNodePathsEndWithTheSlash)
{
    // Port number 0 leaves out the port level altogether.
    EXPECT_EQ(ERSVPStatNode::NodePath(0, ""), "OvRouter/RSVP/");
    EXPECT_EQ(ERSVPStatNode::NodePath(3, ""), "OvRouter/Port3/RSVP/");
}

TEST(RSVPStatistics, NodeRecordAndCounterTableOfEachKind)
{
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which lets four
        // creators with different arguments run through one loop.
        int (*create)(ERSVPStatNode&);
        const char* path;
        uint32_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"port", [](ERSVPStatNode& n) { return CreateRSVPPortNode(n, 3); }, "OvRouter/Port3/RSVP/", 48,
         "RSVP-TE Ingress LSPs Configured", "RSVP-TE Path Re-evaluation Request Tx"},
        {"neighbour", [](ERSVPStatNode& n) { return CreateRSVPNeighborNode(n, 3, "10.0.0.1", "10.0.0.2"); },
         "OvRouter/Port3/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2", 14, "RSVP-TE Ingress Tunnels Up",
         "RSVP-TE Own Graceful-Restarts"},
        {"egress", [](ERSVPStatNode& n) { return CreateRSVPEgressNode(n, 2, "1.1.1.1", "1.1.1.2", "9.9.9.9"); },
         "OvRouter/Port2/RSVP/OurAddress-1.1.1.1/NeighbourAddress-1.1.1.2/DestAddress-9.9.9.9", 11,
         "RSVP-TE Paths Rx", "RSVP-TE Path-ERRs Tx"},
        {"ingress",
         [](ERSVPStatNode& n) { return CreateRSVPIngressLSPNode(n, 1, "1.1.1.1", "1.1.1.2", "5.5.5.5", 7, "9.9.9.9", 12); },
         "OvRouter/Port1/RSVP/OurAddress-1.1.1.1/NeighbourAddress-1.1.1.2/SourceAddress-5.5.5.5/LSPId-7/"
         "DestAddress-9.9.9.9/TunnelId-12",
         10, "RSVP-TE Paths Tx", "RSVP-TE Path-ERRs Rx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ERSVPStatNode node;
        // A node must be enabled before it is created; otherwise the create call returns -1.
        node.SetEnabled(true);
        ASSERT_EQ(c.create(node), 0);
        const CreatedNode created = LastCreated();
        EXPECT_EQ(created.path, c.path);
        EXPECT_EQ(created.magic, 1000u);
        EXPECT_EQ(created.count, c.count);
        EXPECT_EQ(created.kind, 90110u);
        EXPECT_EQ(created.minusOne, -1);
        // Fatal on a mismatch, because front() and back() below need a table that is not empty.
        ASSERT_EQ(created.table.size(), c.count);
        for (const auto& d : created.table) {
            // The 32-bit type code 258, then the name in 56 zero-padded bytes.
            EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + 4), (std::vector<uint8_t>{0x02, 0x01, 0, 0}));
            // A zero last byte guarantees that the name is terminated within its own descriptor,
            // which the string comparisons below rely on.
            EXPECT_EQ(d[59], 0);
        }
        EXPECT_STREQ(reinterpret_cast<const char*>(created.table.front().data() + 4), c.first);
        EXPECT_STREQ(reinterpret_cast<const char*>(created.table.back().data() + 4), c.last);
    }
}

// An egress LSP answers a bad Path with a PathErr and is sent none: its
// last counter counts what it sends, beside the port's aggregate of it,
// while an ingress LSP counts the PathErrs it receives.
TEST(RSVPStatistics, PathErrCountersNameTheWayTheirPathErrsGo)
{
    ERSVPStatNode port, egress, ingress;
    for (ERSVPStatNode* n : {&port, &egress, &ingress}) n->SetEnabled(true);
    // Reads from the node created last, so the port's names have to be fetched before the egress
    // node is created, and the egress name before the ingress one.
    auto nameOf = [](int index) {
        const CreatedNode created = LastCreated();
        return std::string(reinterpret_cast<const char*>(created.table.at(static_cast<std::size_t>(index)).data() + 4));
    };
    ASSERT_EQ(CreateRSVPPortNode(port, 6), 0);
    const std::string egressAggregate = nameOf(ERSVPStatNode::AggregateIndex(ERSVPStatNode::kEgressNode, 10));
    const std::string ingressAggregate = nameOf(ERSVPStatNode::AggregateIndex(ERSVPStatNode::kIngressLSPNode, 9));
    ASSERT_EQ(CreateRSVPEgressNode(egress, 6, "1.1.1.1", "1.1.1.2", "9.9.9.9"), 0);
    EXPECT_EQ(nameOf(10), "RSVP-TE Path-ERRs Tx");
    EXPECT_EQ(egressAggregate, "RSVP-TE Aggregated Path-ERRs Tx");
    ASSERT_EQ(CreateRSVPIngressLSPNode(ingress, 6, "1.1.1.1", "1.1.1.2", "5.5.5.5", 1, "9.9.9.9", 2), 0);
    EXPECT_EQ(nameOf(9), "RSVP-TE Path-ERRs Rx");
    EXPECT_EQ(ingressAggregate, "RSVP-TE Aggregated Path-ERRs Rx");
    // The name the per-pair statistics use for what the egress counts.
    EXPECT_EQ(FindRSVPStatIndex("RSVP-TE Path-ERRs Tx"), 32);
}

TEST(RSVPStatistics, DisabledOrRefusedNodesStayEmpty)
{
    ERSVPStatNode disabled;
    EXPECT_EQ(CreateRSVPPortNode(disabled, 4), -1);
    EXPECT_FALSE(disabled.HasNode());
    ERSVPStatNode refused;
    refused.SetEnabled(true);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_refuse = 1;
    }
    EXPECT_EQ(CreateRSVPNeighborNode(refused, 4, "1.0.0.1", "1.0.0.2"), -1);
    EXPECT_FALSE(refused.HasNode());
    // Without a node, an Add is dropped, a read gives 0 and a clear still reports success.
    refused.Add(2, 1, nullptr);
    EXPECT_EQ(refused.GetCounter(2), 0);
    EXPECT_EQ(ClearRSVPNeighborCounters(refused), 0);
}

TEST(RSVPStatistics, PerObjectCountersAggregateIntoThePortNode)
{
    ERSVPStatNode port;
    port.SetEnabled(true);
    ASSERT_EQ(CreateRSVPPortNode(port, 5), 0);
    ERSVPStatNode neighbor, egress, ingress;
    for (ERSVPStatNode* n : {&neighbor, &egress, &ingress}) n->SetEnabled(true);
    ASSERT_EQ(CreateRSVPNeighborNode(neighbor, 5, "10.0.0.1", "10.0.0.2"), 0);
    ASSERT_EQ(CreateRSVPEgressNode(egress, 5, "10.0.0.1", "10.0.0.2", "20.0.0.1"), 0);
    ASSERT_EQ(CreateRSVPIngressLSPNode(ingress, 5, "10.0.0.1", "10.0.0.2", "10.0.0.1", 1, "20.0.0.1", 2), 0);

    int spins = 0, clears = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Earlier creations and tests have already moved the totals, so they are noted here and
        // only the difference is checked.
        spins = g_spins;
        clears = g_clears;
    }
    // A hello sent to the neighbour.
    neighbor.Add(ERSVPStatNode::kNbrHellosTx, 1, &port);
    EXPECT_EQ(neighbor.GetCounter(2), 1);
    EXPECT_EQ(port.GetCounter(28), 1);
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // One Add that reaches two nodes takes two turns at the flag and gives both back.
        EXPECT_EQ(g_spins - spins, 2);
        EXPECT_EQ(g_clears - clears, 2);
    }
    struct Case {
        ERSVPStatNode* node;
        int index;
        int portIndex;
    };
    // Each kind fills one unbroken block of port counters: egress 0-10 map to 5-15, ingress 0-9 to
    // 16-25 and neighbour 0-13 to 26-39. The hello above fits this: neighbour index 2 lands on 26
    // + 2 = 28.
    for (const Case& c : {Case{&neighbor, 0, 26}, Case{&neighbor, 13, 39}, Case{&egress, 0, 5}, Case{&egress, 10, 15},
                          Case{&ingress, 0, 16}, Case{&ingress, 9, 25}}) {
        c.node->Add(c.index, 3, &port);
        // Deltas may be negative and reach the port as well: 3 - 1 leaves 2 in both nodes.
        c.node->Add(c.index, -1, &port);
        EXPECT_EQ(c.node->GetCounter(c.index), 2);
        EXPECT_EQ(port.GetCounter(c.portIndex), 2) << c.portIndex;
    }
    // A port counter without counterpart.
    port.Add(ERSVPStatNode::kUpState, 4, &port);
    EXPECT_EQ(port.GetCounter(42), 4);
    // Index 14 is one past the last neighbour counter, and port counters have no aggregate at all;
    // both give -1.
    EXPECT_EQ(ERSVPStatNode::AggregateIndex(ERSVPStatNode::kNeighborNode, 14), -1);
    EXPECT_EQ(ERSVPStatNode::AggregateIndex(ERSVPStatNode::kPortNode, 0), -1);
}

TEST(RSVPStatistics, NeighbourClearKeepsSRefreshsRx)
{
    ERSVPStatNode neighbor;
    neighbor.SetEnabled(true);
    ASSERT_EQ(CreateRSVPNeighborNode(neighbor, 3, "10.0.0.1", "10.0.0.2"), 0);
    // Each counter gets its index plus one, so none is 0 before the clear and the one that
    // survives, index 9, is recognisable by its value 10.
    for (int i = 0; i < ERSVPStatNode::kNeighborCounterCount; ++i) neighbor.Add(i, i + 1, nullptr);
    EXPECT_EQ(ClearRSVPNeighborCounters(neighbor), 0);
    for (int i = 0; i < ERSVPStatNode::kNeighborCounterCount; ++i) {
        EXPECT_EQ(neighbor.GetCounter(i), i == 9 ? 10 : 0) << i;
    }
    ERSVPStatNode port;
    port.SetEnabled(true);
    ASSERT_EQ(CreateRSVPPortNode(port, 6), 0);
    // The port's clear has no such exception: every counter returns to 0.
    for (int i = 0; i < ERSVPStatNode::kPortCounterCount; ++i) port.Add(i, 1, nullptr);
    EXPECT_EQ(ClearRSVPPortCounters(port), 0);
    for (int i = 0; i < ERSVPStatNode::kPortCounterCount; ++i) EXPECT_EQ(port.GetCounter(i), 0) << i;
}

TEST(RSVPStatistics, LongPathsKeepTheirLastIds)
{
    const std::string v6a = "2001:db8:1111:2222:3333:4444:5555:6666";
    const std::string v6b = "2001:db8:1111:2222:3333:4444:5555:7777";
    ERSVPStatNode node;
    node.SetEnabled(true);
    ASSERT_EQ(CreateRSVPIngressLSPNode(node, 12, v6a, v6b, v6a, 65535, v6b, 65535), 0);
    const std::string path = LastCreated().path;
    EXPECT_LE(path.size(), 127u);
    // Ids are dropped whole from the front until the path fits in 127 characters. What remains
    // here is 98 long; keeping the SourceAddress id would add 53 and make 151.
    EXPECT_EQ(path, "OvRouter/Port12/RSVP/LSPId-65535/DestAddress-" + v6b + "/TunnelId-65535");
    // One id longer than the room keeps its end.
    const std::string single = ERSVPStatNode::NodePath(1, std::string(200, 'x') + "END");
    // The 20 characters of the base are kept, leaving 107 for the id: of its 203 characters the
    // last 104 x's and END remain.
    EXPECT_EQ(single.size(), 127u);
    EXPECT_EQ(single.substr(0, 20), "OvRouter/Port1/RSVP/");
    EXPECT_EQ(single.substr(single.size() - 3), "END");
}

TEST(RSVPStatistics, NameTableLookups)
{
    EXPECT_EQ(FindRSVPStatIndex("RSVP-TE Paths Rx"), 0);
    EXPECT_EQ(FindRSVPStatIndex("RSVP-TE Peer Graceful-Restarts"), 38);
    // Aggregated names belong to the port's counter table and are not found here. The match is
    // exact, so the trailing space in the next lookup fails too.
    EXPECT_EQ(FindRSVPStatIndex("RSVP-TE Aggregated HELLOs Tx"), -1);
    EXPECT_EQ(FindRSVPStatIndex("RSVP-TE Paths Rx "), -1);
    EXPECT_EQ(GetRSVPStatName(16), "RSVP-TE Ingress LSPs Configured");
    EXPECT_EQ(GetRSVPStatName(38), "RSVP-TE Peer Graceful-Restarts");
    // Index 38 is the last name; anything looked up one past it yields a placeholder instead of
    // failing.
    EXPECT_EQ(GetRSVPStatName(39), "Unknown");
}

TEST(RSVPStatistics, RelativePathsBelowEitherBase)
{
    // A path under neither RSVP base comes back unchanged, whether it is already relative or
    // belongs to another protocol; a bare base gives an empty string.
    const struct {
        const char* full;
        const char* relative;
    } cases[] = {
        {"OvRouter/Port3/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2",
         "OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2"},
        {"OvRouter/RSVP/OurAddress-10.0.0.1", "OurAddress-10.0.0.1"},
        {"OvRouter/Port12/RSVP/", ""},
        {"OurAddress-10.0.0.1", "OurAddress-10.0.0.1"},
        {"OvRouter/Port3/ISIS/x", "OvRouter/Port3/ISIS/x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ERSVPStatNode::RelativePath(c.full), c.relative) << c.full;
    }
}
