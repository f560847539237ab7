#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "eLspTimerQueue.h"
#include "isisEngineTestSupport.h"

namespace {

EIsisLspId Id(uint32_t system, uint8_t fragment = 0) { return EIsisLspId(EIsisRouterId(system, 0), 0, fragment); }

// The queue holds exactly the id -> tick pairs given.
void ExpectQueued(const ELspTimerQueue& q, const std::vector<std::pair<EIsisLspId, uint32_t>>& pairs)
{
    ASSERT_EQ(q.Size(), pairs.size());
    for (const auto& [id, tick] : pairs) {
        ASSERT_EQ(q.Count(id), 1u) << id.ToHexString();
        EXPECT_EQ(q.DueAt(id), tick) << id.ToHexString();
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
    EXPECT_EQ(q.Count(Id(3)), 0u);
    EXPECT_THROW(q.DueAt(Id(3)), std::out_of_range);
    q.Cancel(Id(2));
    ExpectQueued(q, {{Id(1), 900}});
    q.Clear();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Count(Id(1)), 0u);
}

TEST(LspTimerQueue, EveryIdentifierByteTellsIdsApart)
{
    ELspTimerQueue q;
    const std::vector<EIsisLspId> ids = {
        EIsisLspId(EIsisRouterId(0x01020304, 0x0506), 7, 8), EIsisLspId(EIsisRouterId(0x01020304, 0x0506), 7, 9),
        EIsisLspId(EIsisRouterId(0x01020304, 0x0506), 6, 8), EIsisLspId(EIsisRouterId(0x01020304, 0x0507), 7, 8),
        EIsisLspId(EIsisRouterId(0x81020304, 0x0506), 7, 8), EIsisLspId(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 255, 255),
    };
    for (uint32_t i = 0; i < ids.size(); ++i) q.Schedule(100 + i, ids[i]);
    std::vector<EIsisLspId> due;
    q.PopDue(1000, due);
    EXPECT_EQ(due, ids);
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
        EXPECT_EQ(q.Size(), c.ticks.size() - c.due.size()) << c.name;
        for (const EIsisLspId& id : due) EXPECT_EQ(q.Count(id), 0u) << c.name;
    }
}

// A rescheduled id goes behind those already waiting at its new tick.
TEST(LspTimerQueue, AMovedIdQueuesBehindItsNewTick)
{
    ELspTimerQueue q;
    q.Schedule(10, Id(1));
    q.Schedule(20, Id(2));
    q.Schedule(20, Id(3));
    q.Schedule(20, Id(1));
    std::vector<EIsisLspId> due;
    q.PopDue(30, due);
    EXPECT_EQ(due, (std::vector<EIsisLspId>{Id(2), Id(3), Id(1)}));
}

// Against a reference of (tick, order) per id, over a clock that runs on
// across the 32-bit wrap with schedules ahead, behind and cancels mixed in.
TEST(LspTimerQueue, AgreesWithAReferenceOverARunningClock)
{
    std::mt19937 rng(7);
    ELspTimerQueue q;
    std::map<uint32_t, std::pair<uint32_t, uint64_t>> model;  // id -> tick, order
    uint64_t order = 0;
    uint32_t now = 0xFFF00000u;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t id = 1 + rng() % 300;
        switch (rng() % 4) {
        case 0:
        case 1: {
            const uint32_t ahead = rng() % 4 == 0 ? rng() % 100 : rng() % 0x100000u;
            const uint32_t tick = rng() % 8 == 0 ? now - ahead : now + ahead;
            q.Schedule(tick, Id(id));
            auto it = model.find(id);
            if (it == model.end() || it->second.first != tick) model[id] = {tick, order++};
            break;
        }
        case 2:
            q.Cancel(Id(id));
            model.erase(id);
            break;
        default: {
            now += rng() % 0x40000u;
            std::vector<std::tuple<uint32_t, uint64_t, uint32_t>> expect;  // age, order, id
            for (const auto& [i, v] : model) {
                if (static_cast<int32_t>(v.first - now) <= 0) expect.emplace_back(v.first - (now - 0x80000000u), v.second, i);
            }
            std::sort(expect.begin(), expect.end());
            std::vector<uint32_t> want;
            for (const auto& e : expect) {
                want.push_back(std::get<2>(e));
                model.erase(std::get<2>(e));
            }
            std::vector<EIsisLspId> due;
            q.PopDue(now, due);
            std::vector<uint32_t> got;
            for (const EIsisLspId& d : due) got.push_back(d.GetSystemId().GetHigh());
            ASSERT_EQ(got, want) << "step " << step;
        }
        }
        ASSERT_EQ(q.Size(), model.size()) << "step " << step;
    }
    for (const auto& [i, v] : model) EXPECT_EQ(q.DueAt(Id(i)), v.first);
}

// A queue of thousands of ids at a few ticks, as a grid's refreshes and
// purges fill it: taken out in the order they went in (each from the top,
// the hole travelling the whole depth), from the middle and from the end,
// moved, and popped, against the same reference; the ids packed as a
// range's are (neighbouring system IDs, several fragments each).
TEST(LspTimerQueue, AgreesWithAReferenceOverALargeQueueAtFewTicks)
{
    std::mt19937 rng(11);
    ELspTimerQueue q;
    std::map<std::pair<uint32_t, uint8_t>, std::pair<uint32_t, uint64_t>> model;  // id -> tick, order
    uint64_t order = 0;
    const uint32_t now = 1000000;
    auto schedule = [&](uint32_t system, uint8_t fragment, uint32_t tick) {
        q.Schedule(tick, Id(system, fragment));
        auto it = model.find({system, fragment});
        if (it == model.end() || it->second.first != tick) model[{system, fragment}] = {tick, order++};
    };
    auto cancel = [&](uint32_t system, uint8_t fragment) {
        q.Cancel(Id(system, fragment));
        model.erase({system, fragment});
    };
    auto check = [&](const char* where) {
        ASSERT_EQ(q.Size(), model.size()) << where;
        for (const auto& [id, v] : model) ASSERT_EQ(q.DueAt(Id(id.first, id.second)), v.first) << where;
    };
    for (uint32_t system = 1; system <= 3000; ++system) {
        for (uint8_t fragment = 0; fragment < 1 + system % 3; ++fragment) schedule(system, fragment, now + 5000 * (rng() % 4));
    }
    check("filled");
    for (uint32_t system = 1; system <= 1000; ++system) cancel(system, 0);
    check("taken out in order");
    for (int k = 0; k < 1500; ++k) cancel(1 + rng() % 3000, static_cast<uint8_t>(rng() % 3));
    check("taken out anywhere");
    for (int k = 0; k < 3000; ++k) schedule(1 + rng() % 4000, static_cast<uint8_t>(rng() % 3), now + 5000 * (rng() % 6));
    check("moved and added");
    for (uint32_t system = 4000; system >= 3500; --system) cancel(system, 2);
    check("taken out from the end");
    std::vector<std::tuple<uint32_t, uint64_t, std::pair<uint32_t, uint8_t>>> expect;  // tick, order, id
    const uint32_t at = now + 12000;
    for (const auto& [id, v] : model) {
        if (static_cast<int32_t>(v.first - at) <= 0) expect.emplace_back(v.first, v.second, id);
    }
    std::sort(expect.begin(), expect.end());
    std::vector<EIsisLspId> want;
    for (const auto& e : expect) {
        want.push_back(Id(std::get<2>(e).first, std::get<2>(e).second));
        model.erase(std::get<2>(e));
    }
    std::vector<EIsisLspId> due;
    q.PopDue(at, due);
    ASSERT_EQ(due.size(), want.size());
    for (size_t i = 0; i < due.size(); ++i) ASSERT_TRUE(due[i] == want[i]) << i;
    check("popped");
}

// CancelMany against Cancel of each id on a twin queue: a few ids of a
// large queue, most of a queue (with ids not queued and ids named twice),
// every id, and none; after each the twins hold the same ticks, take
// further schedules alike and pop the same ids in the same order.
TEST(LspTimerQueue, CancelManyDoesWhatCancelOfEachDoes)
{
    struct Case {
        const char* name;
        uint32_t from;   // the systems cancelled: from, from + step, ... below to
        uint32_t to;
        uint32_t step;
    };
    const Case cases[] = {
        {"a few of many", 100, 140, 7},
        {"most, some twice or absent", 1, 2600, 1},
        {"every one and more", 1, 5000, 1},
        {"none", 0, 0, 1},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        ELspTimerQueue one;
        ELspTimerQueue many;
        const uint32_t now = 2000000;
        std::vector<EIsisLspId> queued;
        for (uint32_t system = 1; system <= 2000; ++system) {
            for (uint8_t fragment = 0; fragment < 1 + system % 2; ++fragment) {
                const uint32_t tick = now + 1000 * (rng() % 5);
                one.Schedule(tick, Id(system, fragment));
                many.Schedule(tick, Id(system, fragment));
                queued.push_back(Id(system, fragment));
            }
        }
        std::vector<EIsisLspId> ids;
        for (uint32_t system = c.from; system < c.to; system += c.step) {
            ids.push_back(Id(system, 0));
            if (system % 5 == 0) ids.push_back(Id(system, 0));
            if (system % 3 == 0) ids.push_back(Id(system, 1));
        }
        for (const EIsisLspId& id : ids) one.Cancel(id);
        const std::vector<EIsisLspId> given = ids;
        many.CancelMany(ids);
        ASSERT_EQ(ids.size(), given.size()) << c.name;
        ASSERT_EQ(many.Size(), one.Size()) << c.name;
        for (const EIsisLspId& id : queued) {
            ASSERT_EQ(many.Count(id), one.Count(id)) << c.name << " " << id.ToHexString();
            if (one.Count(id) != 0) {
                ASSERT_EQ(many.DueAt(id), one.DueAt(id)) << c.name;
            }
        }
        for (int k = 0; k < 300; ++k) {
            const EIsisLspId id = Id(1 + rng() % 2500, static_cast<uint8_t>(rng() % 2));
            const uint32_t tick = now + 1000 * (rng() % 5);
            one.Schedule(tick, id);
            many.Schedule(tick, id);
        }
        for (uint32_t at = now; at <= now + 5000; at += 1000) {
            std::vector<EIsisLspId> a;
            std::vector<EIsisLspId> b;
            one.PopDue(at, a);
            many.PopDue(at, b);
            ASSERT_EQ(b.size(), a.size()) << c.name;
            for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(a[i] == b[i]) << c.name << " " << i;
        }
        EXPECT_TRUE(many.Empty()) << c.name;
    }
}

}  // namespace
