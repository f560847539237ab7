// A removed layer-2 grid takes its nodes' nicknames back: out of the DCE
// topology's own nicknames and out of the TRILL RBridge table, and the root
// CLVs chosen from them are what the router alone would announce.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISL2TopologyRanges.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isislayer2gridremoval {

struct RemovalLab {
    Layer2Lab lab;
    Harness* db = nullptr;

    // The router's topology 0 with nickname 10 at priority 1, below the
    // grid nodes' 64.
    explicit RemovalLab(uint8_t mode) : lab(mode)
    {
        EISISL2TopologyRanges zero(0);
        zero.SetEnabled(true);
        zero.SetNicknamesFromList({EISISNicknameList(10, 1, 1)});
        zero.SetTreeCount(3);
        lab.router->AddL2TopologyRange(zero);
    }
    // A 1 x 2 grid whose nodes hold 2 nicknames each from 100.
    EmProto_EComponentId AddGrid()
    {
        EISISL2Grid grid;
        grid.SetEnabled(true);
        grid.SetRows(1);
        grid.SetColumns(2);
        grid.SetConnectedRow(1);
        grid.SetConnectedColumn(1);
        grid.SetStartSystemId(EIsisRouterId(0x0A000000, 0x0010));
        grid.SetSystemIdStep(EIsisRouterId(0, 0x0100));
        grid.SetMetric(7);
        EISISL2Grid& added = *lab.router->GetL2Grids().GetByID(lab.router->AddL2Grid(grid));
        EISISL2TopologyRangesPerNetworkRange range;
        range.SetEnabled(true);
        range.SetTopologyId(0);
        range.SetTopologyCount(1);
        range.SetStartNickname(100);
        range.SetNicknamesPerNode(2);
        range.SetNicknameStep(1);
        range.SetNicknamePriority(64);
        range.SetTreeCount(2);
        added.AddTopologyRange(range);
        EmProto_EComponentId id;
        added.GetIDPath(id);
        return id;
    }
    // DCE: the router holds the broadcast root of topology 0 (no other
    // switch is known).
    Harness& Make()
    {
        db = &lab.Make();
        if (db->emulationMode == 1) db->AssumeBroadcastRoot(0);
        return *db;
    }

    // The nicknames the emulation answers for, in table order.
    std::vector<uint16_t> OwnNicknames() const
    {
        std::vector<uint16_t> out;
        if (db->emulationMode == 1) {
            for (const L2NicknameEntry& e : db->perVlanRecords[0]->ownNicknames) out.push_back(e.nickname);
        } else {
            for (const RBridgeEntry& e : db->l2TopologyRanges->rbridges) out.push_back(e.nickname);
        }
        return out;
    }
    // The root CLV chosen from them (DCE broadcast root, TRILL tree roots).
    std::string RootClv() const
    {
        const EIsisClvHandle* placement =
            db->emulationMode == 1 ? db->perVlanRecords[0]->rootClvPlacement : db->l2TopologyRanges->treeRootPlacement;
        return placement != nullptr && placement->IsFilled() ? IsisTest::EncodeHex(placement->Clv()) : "";
    }
};

TEST(Layer2GridRemoval, TheGridsNicknamesAndTheRootsChosenFromThemGoWithIt)
{
    for (uint8_t mode : {EISISServer::kModeDce, EISISServer::kModeTrill}) {
        SCOPED_TRACE(int(mode));
        RemovalLab alone(mode);
        alone.Make();
        const std::vector<uint16_t> ownOnly = alone.OwnNicknames();
        ASSERT_EQ(std::vector<uint16_t>{10}, ownOnly);
        const std::string ownRoot = alone.RootClv();

        RemovalLab lab(mode);
        const EmProto_EComponentId grid = lab.AddGrid();
        Harness& db = lab.Make();
        std::vector<uint16_t> all = lab.OwnNicknames();
        std::sort(all.begin(), all.end());
        ASSERT_EQ((std::vector<uint16_t>{10, 100, 101, 102, 103}), all);
        EXPECT_NE(ownRoot, lab.RootClv()) << "the grid's nicknames root the trees";

        EXPECT_EQ(1, db.RemoveNetworkRange(grid, false, 0));
        EXPECT_EQ(ownOnly, lab.OwnNicknames());
        EXPECT_EQ(ownRoot, lab.RootClv());
    }
}

}  // namespace isislayer2gridremoval
