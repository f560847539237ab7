#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "eRequestCounterMap.h"
#include "eUniqueIdGeneratorGeneric.h"
#include "testArchiveUtil.h"

using Intervals = std::list<EUniqueIDGeneratorGeneric::Interval>;

TEST(UniqueIdGeneratorGeneric, HandsOutRangeThenBase)
{
    EUniqueIDGeneratorGeneric g(0, 5);
    for (uint32_t id = 1; id <= 5; ++id) EXPECT_EQ(g.GetNextID(), id);
    EXPECT_EQ(g.GetNextID(), 0u);
    EXPECT_EQ(g.GetLast(), 0u);

    EUniqueIDGeneratorGeneric shifted(100, 102);
    EXPECT_EQ(shifted.GetNextID(), 101u);
    EXPECT_EQ(shifted.GetNextID(), 102u);
    EXPECT_EQ(shifted.GetNextID(), 100u);
}

TEST(UniqueIdGeneratorGeneric, ReleasedIdReusedOnlyAfterWrap)
{
    EUniqueIDGeneratorGeneric g(0, 5);
    g.GetNextID();
    g.GetNextID();
    g.GetNextID();
    g.ReleaseID(2);
    EXPECT_EQ(g.GetNextID(), 4u);
    EXPECT_EQ(g.GetNextID(), 5u);
    EXPECT_EQ(g.GetNextID(), 2u);
    EXPECT_EQ(g.GetNextID(), 0u);
}

TEST(UniqueIdGeneratorGeneric, ReserveSplits)
{
    EUniqueIDGeneratorGeneric g(0, 10);
    EXPECT_TRUE(g.ReserveID(3));
    EXPECT_EQ(g.GetFreeIntervals(), (Intervals{{1, 2}, {4, 10}}));
    EXPECT_FALSE(g.ReserveID(3));
    EXPECT_FALSE(g.ReserveID(11));
    EXPECT_EQ(g.GetNextID(), 4u);
    EXPECT_TRUE(g.ReserveID(10));
    EXPECT_TRUE(g.ReserveID(1));
    EXPECT_EQ(g.GetFreeIntervals(), (Intervals{{2, 2}, {5, 9}}));
}

TEST(UniqueIdGeneratorGeneric, ReleaseMerges)
{
    EUniqueIDGeneratorGeneric g(0, 5);
    for (int i = 0; i < 5; ++i) g.GetNextID();
    g.ReleaseID(3);
    g.ReleaseID(2);
    EXPECT_EQ(g.GetFreeIntervals(), (Intervals{{2, 3}}));
    g.ReleaseID(5);
    g.ReleaseID(4);
    EXPECT_EQ(g.GetFreeIntervals(), (Intervals{{2, 5}}));
    g.ReleaseID(3);  // already free
    g.ReleaseID(0);  // base
    EXPECT_EQ(g.GetFreeIntervals(), (Intervals{{2, 5}}));

    EUniqueIDGeneratorGeneric d;
    for (int i = 0; i < 5; ++i) d.GetNextID();
    d.ReleaseID(3);
    d.ReleaseID(2);
    EXPECT_EQ(d.GetFreeIntervals(), (Intervals{{2, 3}, {6, 0xFFFFFFFF}}));
}

TEST(UniqueIdGeneratorGeneric, Archive)
{
    EUniqueIDGeneratorGeneric fresh;
    EXPECT_EQ(ArchiveText(fresh), "1 0 4294967295 0 1 4294967295 0 ");

    EUniqueIDGeneratorGeneric g(0, 0x3FFFFFFF);
    g.GetNextID();
    g.GetNextID();
    g.GetNextID();
    g.ReleaseID(2);
    EXPECT_EQ(ArchiveText(g), "1 0 1073741823 3 2 2 4 1073741823 0 ");
    EUniqueIDGeneratorGeneric back = FromArchiveText<EUniqueIDGeneratorGeneric>(ArchiveText(g));
    EXPECT_EQ(back.GetFreeIntervals(), g.GetFreeIntervals());
    EXPECT_EQ(back.GetLast(), 3u);
    EXPECT_EQ(back.GetNextID(), 4u);

    // No interval before the end mark: the whole range is free.
    back = FromArchiveText<EUniqueIDGeneratorGeneric>("1 7 20 9 7 ");
    EXPECT_EQ(back.GetFreeIntervals(), (Intervals{{8, 20}}));
    EXPECT_EQ(back.GetBase(), 7u);

    const char* kFn = "EUniqueIDGeneratorGeneric::SerializeIn";
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EUniqueIDGeneratorGeneric>("2 0 5 0 0 "); }), kFn);
    // A list without its end mark (base 7, and the zeros past the end never
    // equal it) fails instead of growing without end.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EUniqueIDGeneratorGeneric>("1 7 20 9 8 9 "); }), kFn);
}

TEST(RequestCounterMap, ResultCodes)
{
    ERequestCounterMap m;
    const EmProto_EComponentId a(std::vector<uint32_t>{1, 2});
    const EmProto_EComponentId b(std::vector<uint32_t>{1, 3});
    EXPECT_EQ(m.ReleaseCount(7, a), ERequestCounterMap::kNoKey);
    EXPECT_TRUE(m.AddCount(7, a, 2));
    EXPECT_EQ(m.ReleaseCount(7, b), ERequestCounterMap::kNoPath);
    EXPECT_EQ(m.ReleaseCount(7, a), ERequestCounterMap::kDecremented);
    EXPECT_EQ(m.ReleaseCount(7, a), ERequestCounterMap::kKeyRemoved);
    EXPECT_EQ(m.ReleaseCount(7, a), ERequestCounterMap::kNoKey);

    m.AddCount(7, a, 1);
    m.AddCount(7, b, 1);
    m.AddCount(7, b, 3);
    EXPECT_EQ(m.GetCount(7, b), 4);
    EXPECT_EQ(m.ReleaseCount(7, a), ERequestCounterMap::kPathRemoved);
    EXPECT_TRUE(m.RemoveKey(7));
    EXPECT_FALSE(m.RemoveKey(7));
    EXPECT_EQ(m.GetCount(7, b), 0);
}

TEST(RequestCounterMap, SharedBetweenThreads)
{
    ERequestCounterMap m;
    const EmProto_EComponentId path(std::vector<uint32_t>{4});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&m, &path] {
            for (int i = 0; i < 1000; ++i) m.AddCount(1, path, 1);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(m.GetCount(1, path), 4000);
}
