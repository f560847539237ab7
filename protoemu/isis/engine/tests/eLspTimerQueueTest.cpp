#include <gtest/gtest.h>

#include "eLspTimerQueue.h"
#include "isisEngineTestSupport.h"

namespace {

EIsisLspId Id(uint32_t system, uint8_t fragment = 0) { return EIsisLspId(EIsisRouterId(system, 0), 0, fragment); }

// Both maps hold exactly the id -> tick pairs given.
void ExpectQueued(const ELspTimerQueue& q, const std::vector<std::pair<EIsisLspId, uint32_t>>& pairs)
{
    ASSERT_EQ(q.byLspId.size(), pairs.size());
    ASSERT_EQ(q.byDueTick.size(), pairs.size());
    for (const auto& [id, tick] : pairs) {
        auto it = q.byLspId.find(id);
        ASSERT_NE(it, q.byLspId.end()) << id.ToHexString();
        EXPECT_EQ(it->second, tick) << id.ToHexString();
        auto range = q.byDueTick.equal_range(tick);
        int seen = 0;
        for (auto r = range.first; r != range.second; ++r) seen += r->second == id ? 1 : 0;
        EXPECT_EQ(seen, 1) << id.ToHexString();
    }
}

TEST(LspTimerQueue, AnIdIsQueuedOnceUnderItsLatestTick)
{
    ELspTimerQueue q;
    q.Schedule(500, Id(1));
    q.Schedule(500, Id(2));
    q.Schedule(500, Id(1));
    ExpectQueued(q, {{Id(1), 500}, {Id(2), 500}});
    q.Schedule(900, Id(1));
    ExpectQueued(q, {{Id(1), 900}, {Id(2), 500}});
    q.Cancel(Id(3));
    ExpectQueued(q, {{Id(1), 900}, {Id(2), 500}});
    q.Cancel(Id(2));
    ExpectQueued(q, {{Id(1), 900}});
}

TEST(LspTimerQueue, PopDueTakesWhatHasComeInTickOrder)
{
    struct Case {
        const char* name;
        uint32_t now;
        std::vector<uint32_t> ticks;  // of ids 1, 2, 3, ...
        std::vector<uint32_t> due;    // ids popped, in order
    };
    const uint32_t wrapEdge = 0xFFFFFF00u;
    const std::vector<Case> cases = {
        {"empty", 1000, {}, {}},
        {"before, at and after now", 1000, {2000, 1000, 999}, {3, 2}},
        {"equal ticks keep their order", 1000, {10, 10, 10}, {1, 2, 3}},
        {"2^31 - 1 ahead is not due", 1000, {1000 + 0x7FFFFFFFu, 1000 + 0x80000000u}, {2}},
        {"just below the wrap", wrapEdge, {wrapEdge + 0x7FFFFFFFu, wrapEdge + 1, wrapEdge - 5}, {3}},
        // Ticks set before the counter wrapped are older than those after.
        {"across the wrap", 0x20, {0x10, 0xFFFFFFF0u, 0x30, 0x20}, {2, 1, 4}},
        {"2^31 behind is due", 0x10, {0x10u - 0x80000000u, 0x10u - 0x80000001u}, {1}},
    };
    for (const Case& c : cases) {
        ELspTimerQueue q;
        for (uint32_t i = 0; i < c.ticks.size(); ++i) q.Schedule(c.ticks[i], Id(i + 1));
        std::vector<EIsisLspId> due;
        q.PopDue(c.now, due);
        std::vector<uint32_t> ids;
        for (const EIsisLspId& id : due) ids.push_back(id.GetSystemId().GetHigh());
        EXPECT_EQ(ids, c.due) << c.name;
        EXPECT_EQ(q.byLspId.size(), c.ticks.size() - c.due.size()) << c.name;
        EXPECT_EQ(q.byDueTick.size(), q.byLspId.size()) << c.name;
        for (const EIsisLspId& id : due) EXPECT_EQ(q.byLspId.count(id), 0u) << c.name;
    }
}

}  // namespace
