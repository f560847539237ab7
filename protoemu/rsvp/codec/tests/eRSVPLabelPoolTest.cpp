// The label pool of a neighbour pair and its label tables.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "eRSVPLabelPool.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;

namespace {

std::vector<uint32_t> AllocateAll(LabelPool& pool)
{
    std::vector<uint32_t> out;
    uint32_t label = 0;
    while (pool.Allocate(label)) out.push_back(label);
    return out;
}

std::vector<uint32_t> Span(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> out;
    for (uint32_t l = first; l <= last; ++l) out.push_back(l);
    return out;
}

}  // namespace

TEST(RSVPLabelPool, RangesAndWhatTheyHandOut)
{
    struct {
        const char* what;
        uint32_t first;
        uint32_t last;
        std::vector<uint32_t> labels;
    } cases[] = {
        {"ten labels in a two-byte bitmap", 100, 109, Span(100, 109)},
        {"one label", 5000, 5000, {5000}},
        {"a whole byte", 16, 23, Span(16, 23)},
        // Reserved labels are never handed out.
        {"a range over the reserved labels", 0, 20, Span(16, 20)},
        {"reserved labels only", 3, 15, {}},
        // Labels are 20 bits: the range ends at the last one.
        {"past the last label", 0xFFFFD, 0xFFFFFFFF, Span(0xFFFFD, 0xFFFFF)},
        {"wholly past the last label", 0x100000, 0x100010, {}},
        {"last below first", 10, 9, {}},
    };
    for (const auto& c : cases) {
        LabelPool pool(c.first, c.last);
        EXPECT_EQ(AllocateAll(pool), c.labels) << c.what;
    }
    LabelPool empty;
    uint32_t label = 7;
    EXPECT_FALSE(empty.Allocate(label));
    empty.Release(0);
}

TEST(RSVPLabelPool, ReleaseAndSetRange)
{
    LabelPool pool(100, 109);
    AllocateAll(pool);
    pool.Release(103);
    pool.Release(99);   // below the range: nothing
    pool.Release(110);  // above it: nothing
    uint32_t label = 0;
    ASSERT_TRUE(pool.Allocate(label));
    EXPECT_EQ(label, 103u);
    EXPECT_FALSE(pool.Allocate(label));

    // The same range keeps what is in use; another frees everything.
    pool.SetRange(100, 109);
    EXPECT_FALSE(pool.Allocate(label));
    pool.SetRange(200, 201);
    EXPECT_EQ(AllocateAll(pool), (std::vector<uint32_t>{200, 201}));
    pool.SetRange(300, 299);
    EXPECT_EQ(pool.GetFirst(), 200u);
    EXPECT_EQ(pool.GetCount(), 2u);

    LabelPool copy(pool);
    pool.Release(200);
    EXPECT_FALSE(copy.Allocate(label));
    LabelPool assigned;
    assigned = pool;
    ASSERT_TRUE(assigned.Allocate(label));
    EXPECT_EQ(label, 200u);
}

// Allocations and releases in a mixed order, over byte boundaries and the
// reserved labels, each answer checked against the lowest free label of a
// plain set; copies carry on from where their source stood.
TEST(RSVPLabelPool, EachAllocationIsTheLowestFreeLabelWhateverWasReleased)
{
    LabelPool pool(5, 200);
    std::set<uint32_t> free;
    for (uint32_t l = 16; l <= 200; ++l) free.insert(l);
    uint32_t step = 7;
    for (int round = 0; round < 2000; ++round) {
        step = step * 1103515245u + 12345u;
        const bool release = (step >> 16) % 3 == 0;
        if (release) {
            const uint32_t label = 5 + (step >> 8) % 196;
            pool.Release(label);
            if (label >= 16) free.insert(label);
            continue;
        }
        uint32_t label = 0;
        const bool got = pool.Allocate(label);
        ASSERT_EQ(got, !free.empty()) << round;
        if (!got) continue;
        ASSERT_EQ(label, *free.begin()) << round;
        free.erase(free.begin());
        if (round % 500 == 0) {
            LabelPool copy(pool);
            uint32_t fromCopy = 0;
            ASSERT_EQ(copy.Allocate(fromCopy), !free.empty());
            if (!free.empty()) {
                EXPECT_EQ(fromCopy, *free.begin());
            }
        }
    }
    // A full pool says so until a label comes back, then hands that one out.
    while (!free.empty()) {
        uint32_t label = 0;
        ASSERT_TRUE(pool.Allocate(label));
        free.erase(label);
    }
    uint32_t label = 0;
    EXPECT_FALSE(pool.Allocate(label));
    pool.Release(17);
    ASSERT_TRUE(pool.Allocate(label));
    EXPECT_EQ(label, 17u);
    // A new range starts over from its first label.
    pool.SetRange(40, 60);
    ASSERT_TRUE(pool.Allocate(label));
    EXPECT_EQ(label, 40u);
}

TEST(RSVPNeighborLabelTables, NamesPathsAndChunks)
{
    NeighborLabelTables tables;
    tables.SetName("N");
    EXPECT_EQ(tables.GetClientTable().GetName(), "N ClientTable");
    EXPECT_EQ(tables.GetServerTable().GetName(), "N ServerTable");
    EXPECT_TRUE(tables.NameEquals("N"));
    EXPECT_FALSE(tables.NameEquals("N "));
    tables.SetIdPath(EmProto_EComponentId(std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(tables.GetClientTable().GetComponentId(), EmProto_EComponentId(std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(tables.GetServerTable().GetComponentId(), EmProto_EComponentId(std::vector<uint32_t>{4, 2, 2}));

    for (int i = 0; i < 3001; ++i) tables.GetServerTable().AllocateEntry();
    ConfigLabelTableList chunks;
    tables.SplitServerTable(chunks, false);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().GetEntryCount(), 1500);
    EXPECT_EQ(chunks.back().GetEntryCount(), 1);
    ConfigLabelTableList none;
    tables.SplitClientTable(none, false);
    EXPECT_LE(none.size(), 1u);

    NeighborLabelTables copy = tables;
    EXPECT_TRUE(copy.NameEquals("N"));
    EXPECT_EQ(copy.GetServerTable().GetEntryCount(), 3001);
}
