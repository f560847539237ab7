#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eISISServer.h"
#include "isisConfigTestSupport.h"

namespace {

using isisconfigtest::Archived;
using isisconfigtest::Path;
using isisconfigtest::kEmptyMap;
using lstest::Command;
using Ids = std::vector<uint32_t>;


// Two routers; the first with two interfaces, grids 1 to 5 of which 2 is
// erased again, an L2 grid, a topology, SPB topology ranges with a base-VID
// range, and an SRv6 locator.
class IsisTree : public testing::Test {
protected:
    void SetUp() override
    {
        server.AddRouter(EISISRouter());
        server.AddRouter(EISISRouter());
        router = server.FindRouter(Path({0, 1, 1}), 2);
        ASSERT_NE(router, nullptr);
        router->AddInterface(EISISInterface());
        router->AddInterface(EISISInterface());
        for (int i = 0; i < 5; ++i) router->AddGrid(EIsisGrid());
        router->EraseGrid(2);
        router->AddL2Grid(EISISL2Grid());
        router->AddNetworkTopology(EISISNetworkTopology());
        router->AddSPBTopologyRange(EISISSPBTopologyRanges());
        router->GetSPBTopologyRanges().GetByID(1)->GetBaseVidRanges().AddCopy(EISISSPBBaseVIDRange());
        router->AddSRv6Locator(EISISSRv6LocatorEntry());
    }

    bool Apply(const ESingleCommand& command, EmProto_EMultiComponentId* created = nullptr)
    {
        event = EmProto_eHal::ConfigEventLS();
        return server.ApplyConfigEvent(command, &event, created);
    }

    EISISServer server;
    EISISRouter* router = nullptr;
    EmProto_eHal::ConfigEventLS event;
};

TEST_F(IsisTree, LookupsByPathAndMode)
{
    struct Row {
        Ids path;
        int mode;
        const void* (*find)(EISISServer&, const EmProto_EComponentId&, int);
        bool found;
    };
    auto grid = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* { return s.FindGrid(p, m); };
    auto routerOf = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindRouter(p, m);
    };
    auto gridList = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindGridList(p, m);
    };
    auto ping = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindTrillOamPing(p, m);
    };
    auto baseVid = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindSPBBaseVIDRange(p, m);
    };
    auto routerList = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindRouterList(p, m);
    };
    const Row rows[] = {
        {{0, 1, 1, 10, 3}, 2, grid, true},
        {{0, 1, 1, 10, 3, 5, 7}, 2, grid, false},
        {{0, 1, 1, 10, 3, 5, 7}, 1, grid, true},
        {{0, 1, 1, 10, 2}, 1, grid, false},
        {{1, 1, 1, 10, 3}, 1, grid, false},
        {{0, 1, 1, 10, 3, 5}, 1, routerOf, true},
        {{0}, 1, routerOf, false},
        {{0, 1}, 2, routerList, true},
        {{0, 1, 1, 10}, 2, gridList, true},
        {{0, 1, 1}, 2, gridList, false},
        {{0, 1, 1, 72, 1}, 2, ping, true},
        {{0, 1, 1, 72}, 2, ping, false},
        {{0, 1, 1, 64, 1, 14, 1}, 2, baseVid, true},
        {{0, 1, 1, 64, 1, 14, 2}, 2, baseVid, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.find(server, Path(row.path), row.mode) != nullptr, row.found)
            << EmProto_EComponentId(row.path).ToString() << " mode " << row.mode;
    }
    std::list<EIsisGrid*> grids;
    EXPECT_TRUE(server.FindAllGrids(EmProto_EMultiComponentId(Ids{0, 1, 1, 10}, Ids{3, 9, 4}), grids));
    EXPECT_EQ(grids, (std::list<EIsisGrid*>{router->GetGrid(3), router->GetGrid(4)}));
    EXPECT_FALSE(server.FindAllGrids(EmProto_EMultiComponentId(Ids{0, 1, 1}, Ids{3}), grids));
    EXPECT_TRUE(grids.empty());
}

TEST_F(IsisTree, EnableSwitchesTheFirstObjectOnly)
{
    router->GetGrid(3)->SetEnabled(false);
    router->GetGrid(5)->SetEnabled(false);
    EXPECT_TRUE(Apply(Command(3, {0, 1, 1, 10}, {3, 5})));
    EXPECT_TRUE(router->GetGrid(3)->IsEnabled());
    EXPECT_FALSE(router->GetGrid(5)->IsEnabled());
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Ids{3, 5}));

    EISISSPBTopologyRanges* range = router->GetSPBTopologyRanges().GetByID(1);
    EXPECT_TRUE(Apply(Command(4, {0, 1, 1, 64}, {1})));
    EXPECT_FALSE(range->GetEnabled());
    EXPECT_TRUE(Apply(Command(3, {0, 1, 1, 64, 1, 14}, {1})));
    EXPECT_TRUE(range->GetBaseVidRanges().GetByID(1)->GetEnabled());
}

TEST_F(IsisTree, DeleteErasesWhatExists)
{
    EXPECT_TRUE(Apply(Command(6, {0, 1, 1, 10}, {2, 4})));
    EXPECT_EQ(router->GetGrid(4), nullptr);
    EXPECT_NE(router->GetGrid(3), nullptr);
    EXPECT_FALSE(Apply(Command(6, {0, 1, 1, 10}, {2, 9})));
    // Children of the named interface only.
    server.FindInterface(Path({0, 1, 1, 1, 1}), 2)->GetSRv6AdjSids().AddCopy(EISISSRv6AdjSID());
    server.FindInterface(Path({0, 1, 1, 1, 2}), 2)->GetSRv6AdjSids().AddCopy(EISISSRv6AdjSID());
    EXPECT_TRUE(Apply(Command(6, {0, 1, 1, 1, 2, 19}, {1})));
    EXPECT_EQ(server.FindInterface(Path({0, 1, 1, 1, 1}), 2)->GetSRv6AdjSids().GetCount(), 1u);
    EXPECT_EQ(server.FindInterface(Path({0, 1, 1, 1, 2}), 2)->GetSRv6AdjSids().GetCount(), 0u);
}

TEST_F(IsisTree, AddAndReplaceOrders)
{
    EmProto_EMultiComponentId created;
    EXPECT_TRUE(Apply(Command(5, {0, 1, 1, 43, 1, 17}, {}, Archived(EISISL2GridMulticastIPGroupRange())), &created));
    EXPECT_EQ(created.GetParentId(), Path({0, 1, 1, 43, 1, 17}));
    EXPECT_EQ(created.GetIds(), (Ids{1}));
    EXPECT_EQ(event.GetMultiComponentId().GetParentId(), created.GetParentId());
    EXPECT_EQ(router->GetL2Grids().GetByID(1)->GetIPv4GroupRanges().GetCount(), 1u);

    // Route ranges belong to the link-state server.
    EXPECT_TRUE(Apply(Command(5, {0, 1, 1, 2}, {}, Archived(EISISRouteRange())), &created));
    EXPECT_EQ(router->GetRouteRangeList().GetCount(), 1u);
    // No list 9 below a topology yet: nobody takes it.
    EXPECT_FALSE(Apply(Command(5, {0, 1, 1, 44, 1, 9}, {}, Archived(EISISSRv6LocatorEntry()))));
    // SRv6 locators are added, never replaced.
    EXPECT_FALSE(Apply(Command(2, {0, 1, 1, 77}, {1}, Archived(EISISSRv6LocatorEntry()))));

    EIsisGrid changed;
    changed.SetEnabled(false);
    router->GetGrid(5)->SetEnabled(true);
    router->GetGrid(3)->SetEnabled(true);
    EXPECT_TRUE(Apply(Command(2, {0, 1, 1, 10}, {5, 3}, Archived(changed))));
    EXPECT_FALSE(router->GetGrid(5)->IsEnabled());
    EXPECT_TRUE(router->GetGrid(3)->IsEnabled());
}

TEST_F(IsisTree, RefusedAddNamesTheParentAndNoId)
{
    EmProto_EMultiComponentId created;
    // Only the first L2 topology range may leave its topology unset.
    EISISL2TopologyRanges unset;
    unset.SetTopologyId(0);
    ASSERT_NE(router->AddL2TopologyRange(unset), 0u);
    EXPECT_FALSE(Apply(Command(5, {0, 1, 1, 61}, {}, Archived(unset)), &created));
    EXPECT_EQ(created.GetCount(), 0u);
    EXPECT_EQ(router->GetL2TopologyRanges().GetCount(), 1u);
}

TEST_F(IsisTree, UnreadableChildRefusesTheCommandAndTheProcessLives)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Apply(Command(5, {0, 1, 1, 10}, {}, "99999 ")));
    // A topology whose data has a kind word no class answers to.
    EXPECT_FALSE(Apply(Command(5, {0, 1, 1, 44}, {}, "2 0 0 " + kEmptyMap + kEmptyMap + "7 0 0 0 ")));
    EXPECT_EQ(router->GetNetworkTopologies().GetCount(), 1u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(router->GetGrids().GetCount(), 4u);
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
}

TEST_F(IsisTree, ServerFieldEdits)
{
    auto edit = [&](uint32_t id, const std::string& value) {
        return Apply(Command(7, {}, {0}, value, {0, id}));
    };
    EXPECT_TRUE(edit(2, "3 "));
    EXPECT_EQ(server.GetEmulationMode(), 3);
    EXPECT_TRUE(edit(8, "4000000 "));
    EXPECT_EQ(server.GetRateControlCount(), 100000u);
    EXPECT_TRUE(edit(9, Archived(EmProto_EMACAddress("00:11:22:33:44:55"))));
    EXPECT_EQ(server.GetSpbHelloMac(), EmProto_EMACAddress("09:00:2B:00:00:05"));
    EXPECT_EQ(event.GetComponentId(), Path({0, 9}));
    EXPECT_FALSE(edit(11, "1 "));
    EXPECT_TRUE(Apply(Command(7, {}, {0}, "1 ", {3})));
    EXPECT_TRUE(server.GetAuxiliaryFlag());
}

class RecordingHooks : public ELSServerHooks {
public:
    void OnInterfaceItemChanged(ELSInterface&, uint32_t item) override { items.push_back(item); }
    std::vector<uint32_t> items;
};

TEST_F(IsisTree, FieldEditFallbacks)
{
    // A grid field the grid does not know, no interface holds the grid.
    EXPECT_FALSE(Apply(Command(7, {0, 1, 1, 10}, {3}, "1 ", {99})));
    // Neither the interface nor its accessor has field 0.99.
    const std::string before = Archived(*server.FindInterface(Path({0, 1, 1, 1, 1}), 2));
    EXPECT_FALSE(Apply(Command(7, {0, 1, 1, 1}, {1}, "1 ", {0, 99})));
    EXPECT_EQ(Archived(*server.FindInterface(Path({0, 1, 1, 1, 1}), 2)), before);
    // Entries without an edit of their own never reach the accessor.
    server.FindInterface(Path({0, 1, 1, 1, 1}), 2)->GetSRv6AdjSids().AddCopy(EISISSRv6AdjSID());
    auto hooks = std::make_shared<RecordingHooks>();
    server.AddHooks("test", hooks);
    const std::string ids = lstest::Bytes(std::vector<uint32_t>{6});
    EXPECT_FALSE(Apply(Command(7, {0, 1, 1, 1, 1, 19}, {1}, ids, {4})));
    // A path below the interface that no kind has: the accessor takes it.
    EXPECT_TRUE(Apply(Command(7, {0, 1, 1, 1, 1, 99}, {1}, ids, {4})));
    EXPECT_EQ(hooks->items, (Ids{6}));
}

}  // namespace
