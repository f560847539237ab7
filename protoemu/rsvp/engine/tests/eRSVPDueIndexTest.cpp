// The state tables' due index: an LSP is taken once its tick comes, once
// however often it was filed, in the order of its key; an unarmed timer
// files nothing; and the order holds across the 32-bit tick's sign change
// and wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eClock.h"
#include "eRSVPDueIndex.h"
#include "ePortable.h"
#include "eTimer.h"

namespace {

int32_t After(int32_t tick, uint32_t ms) { return static_cast<int32_t>(static_cast<uint32_t>(tick) + ms); }

std::vector<const void*> Lsps(const std::vector<ERSVP::DueKey>& keys)
{
    std::vector<const void*> out;
    for (const ERSVP::DueKey& key : keys) out.push_back(key.lsp);
    return out;
}

}  // namespace

TEST(RSVPDueIndex, TakesEachLspOnceInKeyOrderWhenItsTickComes)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    ERSVP::DueIndex index;
    int keys[3] = {};
    const int32_t now = EGetTickCount();
    index.Note(&keys[2], After(now, 100));
    index.Note(&keys[0], After(now, 100));
    index.Note(&keys[2], After(now, 50));
    index.Note(&keys[1], After(now, 200));
    std::vector<ERSVP::DueKey> due;
    index.TakeDue(After(now, 49), due);
    EXPECT_TRUE(due.empty());
    index.TakeDue(After(now, 100), due);
    EXPECT_EQ(Lsps(due), (std::vector<const void*>{&keys[0], &keys[2]}));
    index.TakeDue(After(now, 100), due);
    EXPECT_TRUE(due.empty());
    EXPECT_EQ(index.PendingCount(), 1u);
    index.TakeDue(After(now, 500), due);
    EXPECT_EQ(Lsps(due), std::vector<const void*>{&keys[1]});
    EXPECT_EQ(index.PendingCount(), 0u);
}

TEST(RSVPDueIndex, AnUnarmedTimerFilesNothingAndAnArmedOneItsExpiry)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    ERSVP::DueIndex index;
    int key = 0;
    EmProto_ETimer timer;
    index.Note(&key, timer);
    EXPECT_EQ(index.PendingCount(), 0u);
    timer.Arm(300, false);
    ERSVP::DueLink link;
    link.Note(timer);  // not in an index yet
    link.index = &index;
    link.key = ERSVP::DueKey{&key, 0};
    link.Note(timer);
    ASSERT_EQ(index.PendingCount(), 1u);
    // Re-armed to expire later: the entry there already brings the visit.
    EmProto_ETimer later;
    later.Arm(500, false);
    link.Note(later);
    EXPECT_EQ(index.PendingCount(), 1u);
    std::vector<ERSVP::DueKey> due;
    index.TakeDue(After(EGetTickCount(), 299), due);
    EXPECT_TRUE(due.empty());
    clock->Advance(300);
    index.TakeDue(EGetTickCount(), due);
    EXPECT_EQ(Lsps(due), std::vector<const void*>{&key});

    ERSVP::EarliestDue earliest;
    earliest.FileUnder(index, ERSVP::DueKey{&key, 0});
    EXPECT_EQ(index.PendingCount(), 0u);
    later.Arm(900, false);
    EmProto_ETimer sooner;
    sooner.Arm(400, false);
    earliest.Add(later);
    earliest.Add(EmProto_ETimer());
    earliest.Add(sooner);
    earliest.FileUnder(index, ERSVP::DueKey{&key, 0});
    index.TakeDue(After(EGetTickCount(), 399), due);
    EXPECT_TRUE(due.empty());
    index.TakeDue(After(EGetTickCount(), 400), due);
    EXPECT_EQ(Lsps(due), std::vector<const void*>{&key});
}

TEST(RSVPDueIndex, KeepsItsOrderAcrossTheTicksSignChangeAndWrap)
{
    for (const uint32_t edge : {0x80000000u, 0u}) {
        SCOPED_TRACE(edge);
        EmProto_Clock::ScopedManualClock clock(1000);
        // Two seconds before the edge.
        clock->Advance(edge - static_cast<uint32_t>(EGetTickCount()) - 2000u);
        ERSVP::DueIndex index;
        const int32_t now = EGetTickCount();
        ASSERT_EQ(static_cast<uint32_t>(now), edge - 2000u);
        int before = 0;
        int across = 0;
        index.Note(&across, After(now, 3000));
        index.Note(&before, After(now, 1000));
        std::vector<ERSVP::DueKey> due;
        index.TakeDue(After(now, 999), due);
        EXPECT_TRUE(due.empty());
        clock->Advance(2500);
        index.TakeDue(EGetTickCount(), due);
        EXPECT_EQ(Lsps(due), std::vector<const void*>{&before});
        // Filed after the edge, under a tick from before it.
        index.Note(&before, After(now, 2800));
        clock->Advance(500);
        index.TakeDue(EGetTickCount(), due);
        std::vector<const void*> both{&before, &across};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(Lsps(due), both);
        EXPECT_EQ(index.PendingCount(), 0u);
    }
}

TEST(RSVPDueIndex, ThePartsOfOneLspComeInTheirOrderAfterTheLspsBefore)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    ERSVP::DueIndex index;
    int lsps[2] = {};
    const int32_t now = EGetTickCount();
    index.Note(ERSVP::DueKey{&lsps[1], 9}, After(now, 10));
    index.Note(ERSVP::DueKey{&lsps[1], 2}, After(now, 20));
    index.Note(ERSVP::DueKey{&lsps[0], 7}, After(now, 30));
    index.Note(ERSVP::DueKey{&lsps[1], 2}, After(now, 5));
    std::vector<ERSVP::DueKey> due;
    index.TakeDue(After(now, 30), due);
    const std::vector<ERSVP::DueKey> expected{{&lsps[0], 7}, {&lsps[1], 2}, {&lsps[1], 9}};
    EXPECT_EQ(due, expected);
}
