#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "eArchive.h"
#include "eClock.h"
#include "eStatDefinitions.h"
#include "eStatList.h"

namespace {

template <typename T>
std::string Text(const T& v)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << v;
    return ar.ToText();
}

EmProto_EArchive Reader(const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    return ar;
}

}  // namespace

TEST(StatId, WildcardMatchesNamesOnly)
{
    const EmProto_EStatId bgp("EHAL", "BGP"), any("X", "*"), ospf("EHAL", "OSPF");
    EXPECT_TRUE(bgp.MatchesName(any));
    EXPECT_TRUE(any.MatchesName(ospf));
    EXPECT_FALSE(bgp.MatchesName(ospf));
    EXPECT_TRUE(bgp.MatchesName(EmProto_EStatId("other", "BGP")));
    EXPECT_FALSE(bgp == any);  // groups differ
    EXPECT_TRUE(bgp == EmProto_EStatId("EHAL", "*"));
    EXPECT_EQ(bgp.ToString(), "EHAL:BGP");
}

TEST(StatId, ArchiveGoldens)
{
    EXPECT_EQ(Text(EmProto_EStatId("EHAL", "BGP")), "1 4 EHAL3 BGP");
    EXPECT_EQ(Text(EmProto_EStatIdCouple(EmProto_EStatId("G", "N"), {3, -1})), "1 1 1 G1 N2 3 -1 ");
    EmProto_EArchive legacy = Reader("403771665 1 G1 N");
    EmProto_EStatId id;
    id.SerializeIn(legacy);
    EXPECT_EQ(id.ToString(), "G:N");
    EmProto_EArchive bad = Reader("2 1 G1 N");
    EXPECT_THROW(id.SerializeIn(bad), EmProto_ESerializeError);
}

TEST(StatList, ArchiveGoldenOfEveryType)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EStatList list(EmProto_EStatId("EHAL", "T"));
    list.SetNamesIncluded(true);
    list.UpdateStat({0, "int", kStatInteger});
    list.SetStat(0, -1);
    list.UpdateStat({1, "hex", kStatHexInteger});
    list.SetStat(1, -1);
    list.UpdateEnumStat(3, "enum", {{1, "Up"}, {2, "Down"}});
    list.SetStat(3, 2);
    list.UpdateStat({4, "bool", kStatBoolean});
    list.SetBoolStat(4);
    list.UpdateStat({5, "text", kStatText});
    list.UpdateStat({200, "big", kStatInteger});
    list.IncrementStat(200, 5);
    EXPECT_EQ(Text(list),
              "1 1 1 4 EHAL1 T6 0 3 int0 -1 1 3 hex1 -1 3 4 enum3 2 2 1 2 Up2 4 Down4 4 bool4 1 5 4 text5 1  "
              "200 3 big0 5 ");
    EXPECT_EQ(list.GetStatText(0), "4294967295");
    EXPECT_EQ(list.GetStatText(1), "0xFFFFFFFF");
    EXPECT_EQ(list.GetStatText(3), "Down");
    EXPECT_EQ(list.GetStatText(4), "true");
    EXPECT_EQ(list.GetStat(3), 0);  // the key changed, not the value

    // Read back into a fresh unshared list: same statistics, same names.
    EmProto_EArchive in = Reader(Text(list));
    EmProto_EStatList copy(false);
    in >> copy;
    EXPECT_EQ(Text(copy), Text(list));
    EXPECT_FALSE(copy == list);  // an absent text read back as the one blank
    list.SetStringStat(5, " ");
    EXPECT_TRUE(copy == list);
    EXPECT_EQ(copy.GetStatName(200), "big");
    std::string text;
    EXPECT_TRUE(copy.GetStringStat(5, text));
    EXPECT_EQ(text, " ");
    EXPECT_EQ(copy.GetStatEnumText(3), "Down");
}

TEST(StatList, ArchiveWithoutNamesKeepsExistingNames)
{
    EmProto_EStatList source(EmProto_EStatId("EHAL", "X"));
    source.UpdateStat({2, "two", kStatInteger});
    source.SetStat(2, 9);
    EXPECT_EQ(Text(source), "1 0 1 4 EHAL1 X1 2 0 9 ");
    EmProto_EStatList target;
    target.UpdateStat({2, "kept", kStatInteger});
    target.UpdateStat({7, "other", kStatInteger});
    target.SetStat(7, 3);
    EmProto_EArchive in = Reader(Text(source));
    in >> target;
    EXPECT_EQ(target.GetStatName(2), "kept");
    EXPECT_EQ(target.GetStat(2), 9);
    EXPECT_EQ(target.GetStat(7), 3);
}

TEST(StatList, DamagedArchivesFailWithoutSpinning)
{
    EmProto_EStatList list;
    for (const char* bad : {"2 0 1 4 EHAL1 X0 ", "1 0 1 4 EHAL1 X2000000000 0 0 1 ", "1 0 1 4 EHAL1 X-3 "}) {
        EmProto_EArchive in = Reader(bad);
        EXPECT_THROW(in >> list, EmProto_ESerializeError) << bad;
    }
    list.SetStat(1, 1);  // the lock was released by the failure
    EXPECT_EQ(list.GetStat(1), 1);
}

TEST(StatList, SlotsCountsAndIds)
{
    EmProto_EStatList list;
    list.UpdateStat({5, "five", kStatInteger});
    list.UpdateStat({2, "two", kStatInteger});
    list.IncrementStat(200, 1);
    list.IncrementStat(-4, 1);  // a scratch statistic of no list
    std::vector<int32_t> ids;
    list.GetStatIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 5, 200}));
    EXPECT_EQ(list.GetStatCount(), 3u);
    list.UpdateStat({5, "", kStatInteger});
    EXPECT_EQ(list.GetStatName(5), "five");
    list.RemoveStat(200);
    list.RemoveStat(6);
    EXPECT_EQ(list.GetStatCount(), 2u);
    list.Clear();
    EXPECT_EQ(list.GetStatCount(), 0u);
    list.IncrementStat(2, 1);
    EXPECT_EQ(list.GetStatName(2), "two");  // a reused slot shows its old name
    bool found = true;
    EXPECT_EQ(list.GetStat(77, found), 0);
    EXPECT_FALSE(found);
}

// Two statistics moved under one taking of the lock end as two single
// increments leave them, on a shared and on an unshared list, ids that
// make slots or overflow entries alike.
TEST(StatList, TwoIncrementsAtOnceAreTwoIncrements)
{
    for (bool shared : {true, false}) {
        EmProto_EStatList once(shared);
        EmProto_EStatList apart(shared);
        for (const auto& [a, b] : {std::pair{7, 12}, std::pair{12, 7}, std::pair{3, 5000}, std::pair{-1, 4}}) {
            once.IncrementStats(a, b, 2);
            apart.IncrementStat(a, 2);
            apart.IncrementStat(b, 2);
        }
        EXPECT_TRUE(once == apart) << shared;
        EXPECT_EQ(once.GetStat(7), 4);
        EXPECT_EQ(once.GetStat(12), 4);
        EXPECT_EQ(once.GetStat(5000), 2);
        EXPECT_EQ(once.GetStatCount(), apart.GetStatCount());
    }
}

// The slots cover the span of fixed ids a list touched: a write below or
// above it grows it with every slot kept (a freed slot its name too), and
// lists of different spans copy, merge, compare and archive slot by slot.
TEST(StatList, SlotSpanGrowsBothWaysKeepingSlots)
{
    EmProto_EStatList list(EmProto_EStatId("EHAL", "S"));
    list.UpdateStat({100, "hundred", kStatInteger});
    list.SetStat(100, 7);
    list.UpdateStat({101, "flag", kStatBoolean});
    list.SetBoolStat(101);
    list.SetStringStat(104, "text");
    list.RemoveStat(104);
    list.UpdateStat({3, "three", kStatInteger});
    list.IncrementStat(113, 2);
    list.IncrementStat(0, 1);
    std::vector<int32_t> ids;
    list.GetStatIds(ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 3, 100, 101, 113}));
    EXPECT_EQ(list.GetStat(100), 7);
    EXPECT_EQ(list.GetStatName(100), "hundred");
    EXPECT_TRUE(list.GetBoolStat(101));
    EXPECT_EQ(list.GetStat(113), 2);
    list.SetStat(104, 1);
    EXPECT_EQ(list.GetStatName(104), "");
    list.RemoveStat(104);
    EXPECT_EQ(Text(list), "1 0 1 4 EHAL1 S5 0 0 1 3 0 0 100 0 7 101 4 1 113 0 2 ");

    EmProto_EStatList narrow(EmProto_EStatId("EHAL", "S"));
    narrow.SetStat(100, 7);
    EXPECT_FALSE(narrow == list);
    narrow.MergeStats(list);
    EXPECT_TRUE(narrow == list);
    EXPECT_TRUE(list == narrow);
    EmProto_EStatList copy(list);
    EXPECT_TRUE(copy == list);
    EXPECT_EQ(Text(copy), Text(list));
    copy = EmProto_EStatList(EmProto_EStatId("EHAL", "S"));
    EXPECT_EQ(copy.GetStatCount(), 0u);
    EXPECT_FALSE(copy == list);
    EmProto_EStatList empty;
    EXPECT_TRUE(copy == empty);
}

TEST(StatList, RateIsTakenAtTheMomentOfCopy)
{
    EmProto_Clock::ScopedManualClock clock;
    EmProto_EStatList list(EmProto_EStatId("EHAL", "R"));
    list.UpdateStat({0, "rate", kStatRate});
    list.ResetStat(0);
    list.SetStat(0, 50);
    clock->Advance(2000);
    EXPECT_EQ(list.GetStat(0), 25);
    EmProto_EStatList copy;
    copy.CopySelectedStats(list, {0, 9});
    clock->Advance(3000);
    EXPECT_EQ(copy.GetStatCount(), 1u);
    EXPECT_EQ(copy.GetStatText(0), std::to_string(25 * 1000 / ETickDiff(EGetTickCount(), 0)));
    EmProto_EStatList merged;
    merged.MergeStats(list);
    EXPECT_EQ(merged.GetStatCount(), 1u);
}

TEST(StatLists, AddFindRemoveAndCollect)
{
    EmProto_EStatLists lists;
    EmProto_EStatList bgp(EmProto_EStatId("EHAL", "BGP"));
    bgp.UpdateStat({18, "BGP Sessions Configured", kStatInteger});
    EmProto_EStatList& stored = AddStatList(lists, bgp);
    bgp.SetStat(18, 4);
    EXPECT_EQ(stored.GetStat(18), 0);  // a copy went in
    EmProto_EStatList again(EmProto_EStatId("other", "BGP"));
    EXPECT_EQ(&AddStatList(lists, again), &stored);
    AddStatList(lists, EmProto_EStatList(EmProto_EStatId("EHAL", "OSPF")));
    EXPECT_EQ(FindStatList(lists, EmProto_EStatId("", "*")), &stored);
    EXPECT_EQ(FindStatList(lists, EmProto_EStatId("", "OSPF"))->GetId().GetName(), "OSPF");
    EXPECT_EQ(FindStatList(lists, EmProto_EStatId("", "LDP")), nullptr);

    EmProto_EStatLists out;
    CollectStatSubsets(lists, {EmProto_EStatIdCouple(EmProto_EStatId("", "*"), {18})}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.front().GetStatCount(), 1u);
    EXPECT_EQ(out.back().GetStatCount(), 0u);

    RemoveStatList(lists, EmProto_EStatId("", "BGP"));
    EXPECT_EQ(lists.size(), 1u);
}

TEST(StatTables, GlobalIndexAndObjectTables)
{
    EXPECT_STREQ(GlobalStatIndex[42]->name, "Total IGMP Frames Transmitted");
    EXPECT_STREQ(GlobalStatIndex[113]->name, "ELMI Async Status Rx");
    EXPECT_STREQ(GlobalStatIndex[0]->name, "ISIS L1 Sessions Configured");
    EXPECT_EQ(EmProto_GlobalStatNames().size(), 114u);
    EXPECT_STREQ(EmProto_EStatTables::kGlobalTables[16].listName, "ELMI");

    EmProto_EStatList isis;
    EmProto_FillStatList(isis, EmProto_EStatTables::kIsisInterfaceStats, EmProto_EStatTables::kIsisInterfaceStatCount);
    bool found = true;
    EXPECT_EQ(isis.GetStat(2, found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(isis.GetStatCount(), 19u);

    EmProto_EStatList bgp;
    for (int32_t i = 0; i < EmProto_EStatTables::kBgpNeighborStatCount; ++i) {
        const EmProto_EStatDefinition& row = EmProto_EStatTables::kBgpNeighborStats[i];
        if (row.type != kStatEnumerated) bgp.UpdateStat(row);
    }
    bgp.UpdateEnumStat(EmProto_EStatTables::kBgpStateStatId, "State Machine State", {{6, "Established"}});
    bgp.SetStat(65, 6);
    EXPECT_EQ(bgp.GetStatCount(), 71u);
    EXPECT_EQ(bgp.GetStatText(65), "Established");
    EXPECT_EQ(bgp.GetStatName(48), "Inavlid ORIGIN Attribute");
}

// What the counting operations leave in a list, pinned as its archive (its
// ids, names, types and values) and its count: rows of operations over
// named slots, slots made by the count itself, removed and cleared slots
// counted again, the wrap of a 32-bit value and overflow ids, each on a
// shared and on an unshared list.
TEST(StatList, CountGoldens)
{
    enum Op { kUpdate, kInc, kIncs, kDec, kSet, kRemove, kClear, kUpdateBool, kReset };
    struct Step {
        Op op;
        int32_t a;
        int32_t b;
        int32_t n;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        uint32_t count;
        const char* archive;
    };
    const Case cases[] = {
        {"named slots counted", {{kUpdate, 7, 0, 0}, {kUpdate, 8, 0, 0}, {kInc, 7, 0, 1}, {kIncs, 7, 8, 1}, {kIncs, 8, 7, 3}},
         2, "1 1 1 4 EHAL1 C2 7 2 s70 5 8 2 s80 4 "},
        {"slots made by the count", {{kInc, 12, 0, 1}, {kIncs, 13, 12, 2}, {kDec, 13, 0, 5}}, 2, "1 1 1 4 EHAL1 C2 12 0 0 3 13 0 0 -3 "},
        {"removed and counted again", {{kUpdate, 7, 0, 0}, {kInc, 7, 0, 4}, {kRemove, 7, 0, 0}, {kInc, 7, 0, 1}}, 1, "1 1 1 4 EHAL1 C1 7 2 s70 1 "},
        {"cleared and counted again",
         {{kUpdate, 1, 0, 0}, {kUpdate, 2, 0, 0}, {kIncs, 1, 2, 9}, {kClear, 0, 0, 0}, {kIncs, 2, 1, 1}}, 2, "1 1 1 4 EHAL1 C2 1 2 s10 1 2 2 s20 1 "},
        {"the value wraps", {{kSet, 3, 0, 2147483647}, {kInc, 3, 0, 1}, {kDec, 4, 0, 1}, {kIncs, 3, 4, 2}}, 2, "1 1 1 4 EHAL1 C2 3 0 0 -2147483646 4 0 0 1 "},
        {"overflow ids, a scratch id beside id 0", {{kInc, 500, 0, 1}, {kIncs, 500, 113, 2}, {kIncs, -1, 0, 3}, {kDec, 114, 0, 1}},
         4, "1 1 1 4 EHAL1 C4 0 0 0 3 113 0 0 2 114 0 0 -1 500 0 0 3 "},
        {"a boolean and a reset", {{kUpdateBool, 5, 0, 0}, {kInc, 5, 0, 2}, {kUpdate, 6, 0, 0}, {kInc, 6, 0, 3},
                                   {kReset, 6, 0, 0}, {kInc, 6, 0, 1}},
         2, "1 1 1 4 EHAL1 C2 5 2 s54 0 6 2 s60 1 "},
    };
    for (bool shared : {true, false}) {
        for (const Case& c : cases) {
            EmProto_EStatList list(shared);
            list.SetId(EmProto_EStatId("EHAL", "C"));
            list.SetNamesIncluded(true);
            for (const Step& s : c.steps) {
                const std::string name = "s" + std::to_string(s.a);
                switch (s.op) {
                case kUpdate: list.UpdateStat({s.a, name.c_str(), kStatInteger}); break;
                case kUpdateBool: list.UpdateStat({s.a, name.c_str(), kStatBoolean}); break;
                case kInc: list.IncrementStat(s.a, s.n); break;
                case kIncs: list.IncrementStats(s.a, s.b, s.n); break;
                case kDec: list.DecrementStat(s.a, s.n); break;
                case kSet: list.SetStat(s.a, s.n); break;
                case kRemove: list.RemoveStat(s.a); break;
                case kClear: list.Clear(); list.SetNamesIncluded(true); break;
                case kReset: list.ResetStat(s.a); break;
                }
            }
            EXPECT_EQ(list.GetStatCount(), c.count) << c.what << " " << shared;
            EXPECT_EQ(Text(list), c.archive) << c.what << " " << shared;
            EmProto_EStatList copy(list);
            EXPECT_TRUE(copy == list) << c.what << " " << shared;
            EXPECT_EQ(Text(copy), c.archive) << c.what << " " << shared;
        }
    }
}

// Counts of slots in use go in without the lock while another thread
// copies, archives and reads the list: every count is kept, each reading
// sees whole values, and counts of ids without a slot make theirs.
TEST(StatList, CountsFromThreadsBesideReaders)
{
    EmProto_EStatList list(EmProto_EStatId("EHAL", "T"));
    list.UpdateStat({7, "seven", kStatInteger});
    list.UpdateStat({8, "eight", kStatInteger});
    constexpr int kCounts = 20000;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            EmProto_EStatList copy(list);
            EXPECT_GE(copy.GetStat(7), copy.GetStat(8) - 2 * kCounts);
            EXPECT_FALSE(Text(list).empty());
            std::vector<int32_t> ids;
            list.GetStatIds(ids);
            EXPECT_GE(ids.size(), 2u);
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kCounts; ++i) {
                list.IncrementStats(7, 8, 1);
                list.IncrementStat(20 + w, 1);
                list.DecrementStat(8, 1);
                list.IncrementStat(300, 1);
            }
        });
    }
    for (std::thread& t : writers) t.join();
    done.store(true);
    reader.join();
    EXPECT_EQ(list.GetStat(7), 2 * kCounts);
    EXPECT_EQ(list.GetStat(8), 0);
    EXPECT_EQ(list.GetStat(20), kCounts);
    EXPECT_EQ(list.GetStat(21), kCounts);
    EXPECT_EQ(list.GetStat(300), 2 * kCounts);
    EXPECT_EQ(list.GetStatCount(), 5u);
}

// The first count of an id makes its slot under the lock while other
// threads already count into it in place: none of their counts is lost.
TEST(StatList, CountsOfAFreshIdFromSeveralThreadsAllCount)
{
    EmProto_EStatList list;
    constexpr int kThreads = 4;
    constexpr int kCounts = 2000;
    for (int round = 0; round < 200; ++round) {
        const int32_t id = 40 + round % 8;
        list.RemoveStat(id);
        std::atomic<int> ready{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kThreads; ++w) {
            writers.emplace_back([&] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                for (int i = 0; i < kCounts; ++i) list.IncrementStat(id, 1);
            });
        }
        for (std::thread& t : writers) t.join();
        ASSERT_EQ(list.GetStat(id), kThreads * kCounts) << "round " << round;
    }
}
