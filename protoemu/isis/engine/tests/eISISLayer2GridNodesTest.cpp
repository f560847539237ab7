// Layer-2 grids and SPBM network ranges as the database builds them: every
// node's LSP (row by row, node (r, c) at start + step x ((r - 1) x columns +
// c - 1)), the router's link to the entry node, the nodes' nicknames and
// interested VLANs, multi-topology CLVs, the own MGROUP PDU of DCE, refused
// grids, custom TLV copies following the grids, and the layer-2 state a
// rebuild keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "eISISCustomTLVs.h"
#include "eISISL2Grid.h"
#include "eISISLayer2State.h"
#include "eISISLinkState.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISSPBMNetworkRange.h"
#include "isisLayer2GridTestSupport.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isislayer2gridnodes {

const EIsisRouterId kOwn(0x11223344, 0x5566);
const EIsisRouterId kStart(0x0A000000, 0x0010);
const EIsisRouterId kStep(0, 0x0100);

EIsisRouterId Node(const EIsisRouterId& start, const EIsisRouterId& step, uint32_t index)
{
    EIsisRouterId id = step;
    id.Multiply(index);
    id.Add(start);
    return id;
}

struct GridLab {
    Layer2Lab lab;
    Harness* db = nullptr;

    // A router of the mode with its topology 0 (nickname 10).
    explicit GridLab(uint8_t mode) : lab(mode)
    {
        EISISL2TopologyRanges zero(0);
        zero.SetEnabled(true);
        zero.SetNicknamesFromList({EISISNicknameList(10, 1, 1)});
        zero.SetTreeCount(1);
        lab.router->AddL2TopologyRange(zero);
    }
    Harness& Make()
    {
        db = &lab.Make();
        return *db;
    }
    EISISL2Grid& AddGrid(uint32_t rows, uint32_t columns, uint32_t entryRow = 1, uint32_t entryColumn = 1,
                         const EIsisRouterId& start = kStart, const EIsisRouterId& step = kStep)
    {
        EISISL2Grid grid;
        grid.SetEnabled(true);
        grid.SetRows(rows);
        grid.SetColumns(columns);
        grid.SetConnectedRow(entryRow);
        grid.SetConnectedColumn(entryColumn);
        grid.SetStartSystemId(start);
        grid.SetSystemIdStep(step);
        grid.SetMetric(7);
        const unsigned char id[] = {10, 9, 8, 7};
        grid.SetCapabilityRouterId(EmProto_EIPAddress(id, EmProto_EIPAddress::kFamilyIPv4));
        grid.SetHostNameEnabled(true);
        grid.SetHostNamePrefix("grid");
        return *lab.router->GetL2Grids().GetByID(lab.router->AddL2Grid(grid));
    }
    static EISISL2TopologyRangesPerNetworkRange& AddTopology(EISISL2Grid& grid, uint32_t first, uint32_t count,
                                                             uint32_t nickname = 100, uint32_t perNode = 1,
                                                             uint32_t step = 1)
    {
        EISISL2TopologyRangesPerNetworkRange range;
        range.SetEnabled(true);
        range.SetTopologyId(first);
        range.SetTopologyCount(count);
        range.SetStartNickname(nickname);
        range.SetNicknamesPerNode(perNode);
        range.SetNicknameStep(step);
        range.SetNicknamePriority(64);
        range.SetTreeCount(2);
        return *grid.GetTopologyRanges().GetByID(grid.AddTopologyRange(range));
    }
    std::vector<const EISISClvField*> Clvs(const EIsisRouterId& system, uint32_t type, bool mgroup = false) const
    {
        std::vector<const EISISClvField*> out;
        for (const EIsisOwnLsp* f : mgroup ? db->ownFragments.ownMgroupPdus : db->ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId() != system) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == type) out.push_back(clv.Get());
            }
        }
        return out;
    }
    // The router capability (242) of the system that carries nicknames.
    const EISISClvRouterCapability* NicknameCapability(const EIsisRouterId& system) const
    {
        for (const EISISClvField* clv : Clvs(system, 242)) {
            const auto* c = dynamic_cast<const EISISClvRouterCapability*>(clv);
            if (c != nullptr && c->nickName.present) return c;
        }
        return nullptr;
    }
    // Neighbour ids of the system's CLVs 22 (or 222).
    std::vector<EIsisRouterId> Neighbours(const EIsisRouterId& system, uint32_t type = 22) const
    {
        std::vector<EIsisRouterId> out;
        for (const EISISClvField* clv : Clvs(system, type)) {
            const auto& reach = dynamic_cast<const EISISClvExISReachability&>(*clv);
            EISISClvExISReachability::NeighborData entry;
            for (unsigned i = 0; reach.GetNeighbor(i, entry); ++i) out.push_back(entry.neighborId.GetSystemId());
        }
        return out;
    }
    std::vector<std::string> CustomCopies(const EIsisRouterId& system) const
    {
        std::vector<std::string> out;
        for (const EIsisOwnLsp* f : db->ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId() != system) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (dynamic_cast<const EISISClvCustom*>(clv.Get()) != nullptr) out.push_back(IsisTest::EncodeHex(*clv));
            }
        }
        return out;
    }
    size_t NodeLsps() const
    {
        size_t n = 0;
        for (const EIsisOwnLsp* f : db->ownFragments.ownLsps) n += f->GetLspId().GetSystemId() != kOwn ? 1 : 0;
        return n;
    }
    static EmProto_EComponentId PathOf(const EISISL2Grid& grid)
    {
        EmProto_EComponentId id;
        grid.GetIDPath(id);
        return id;
    }
};

std::vector<uint16_t> Nicknames(const EISISClvRouterCapability* capability)
{
    std::vector<uint16_t> out;
    if (capability == nullptr) return out;
    for (const EISISNickNameRecord& r : capability->nickName.records) out.push_back(r.nickname);
    return out;
}

// --- layer-2 grids -----------------------------------------------------------------------------------

TEST(Layer2GridNodes, EveryNodeGetsItsLspRowByRowAndTheRouterLinksToTheEntryNode)
{
    GridLab lab(EISISServer::kModeDce);
    EISISL2Grid& grid = lab.AddGrid(2, 3, 2, 1);
    GridLab::AddTopology(grid, 0, 1);
    Harness& db = lab.Make();
    ASSERT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(6u, db.networkRangeRecords[0]->nodeCount);
    EXPECT_EQ(6u, lab.NodeLsps());
    // Node (2, 1): index 3, system id start + 3 x step.
    const EIsisRouterId entry = Node(kStart, kStep, 3);
    EXPECT_EQ(EIsisRouterId(0x0A000000, 0x0310), entry);
    const auto names = lab.Clvs(entry, 137);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ("grid.2.1", dynamic_cast<const EISISClvDynamicHostName&>(*names[0]).GetHostName());
    EXPECT_EQ(std::vector<uint16_t>{103}, Nicknames(lab.NicknameCapability(entry))) << "first nickname + index";
    EXPECT_EQ(0x0A090807u, lab.NicknameCapability(entry)->routerId) << "the grid's router id";
    // The router's one link, to the entry node, at the grid's metric.
    EXPECT_EQ(std::vector<EIsisRouterId>{entry}, lab.Neighbours(kOwn));
    EXPECT_EQ(1u, db.networkRangeRecords[0]->clvHandles.size());
    EXPECT_EQ(1, lab.lab.trace.Count("Adding L2 Network Range: " + GridLab::PathOf(grid).ToString() + "\n"));
    EXPECT_EQ(1, lab.lab.trace.Count("Grid topology Id: 0\nenabled: 1\n"));
    // The entry node lists its right and upper neighbours and the router.
    EXPECT_EQ((std::vector<EIsisRouterId>{Node(kStart, kStep, 4), Node(kStart, kStep, 0), kOwn}), lab.Neighbours(entry));
    // DCE: each node has an MGROUP PDU with the layer-2 NLPID.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(1u, lab.Clvs(Node(kStart, kStep, i), 129, true).size()) << i;
}

TEST(Layer2GridNodes, NicknamesOfANodeWrapPastTheTopOfTheNicknameSpace)
{
    struct Case {
        uint32_t index;
        std::vector<uint16_t> nicknames;
    };
    // First nickname 65530, 4 a node, step 2: node 1's base 65538 - 65535.
    const Case cases[] = {{0, {65530, 65532, 65534, 1}}, {1, {3, 5, 7, 9}}};
    for (uint8_t mode : {EISISServer::kModeDce, EISISServer::kModeTrill}) {
        GridLab lab(mode);
        EISISL2Grid& grid = lab.AddGrid(1, 2);
        GridLab::AddTopology(grid, 0, 1, 65530, 4, 2);
        Harness& db = lab.Make();
        for (const Case& c : cases) {
            EXPECT_EQ(c.nicknames, Nicknames(lab.NicknameCapability(Node(kStart, kStep, c.index))))
                << int(mode) << " node " << c.index;
        }
        // The nodes' nicknames join the router's own list of the topology.
        if (mode == EISISServer::kModeDce) {
            EXPECT_EQ(9u, db.perVlanRecords[0]->ownNicknames.size());
        } else {
            EXPECT_EQ(9u, db.l2TopologyRanges->rbridges.size());
        }
    }
}

TEST(Layer2GridNodes, AGridWithoutTopologyZeroOnlyTraces)
{
    GridLab lab(EISISServer::kModeDce);
    EISISL2Grid& grid = lab.AddGrid(2, 2);
    GridLab::AddTopology(grid, 5, 1);
    Harness& db = lab.Make();
    // Traced by the LSPs' build and again by the MGROUP PDU's.
    EXPECT_LE(1, lab.lab.trace.Count("Topology Id 0 not Configured for the Grid\n"));
    EXPECT_TRUE(db.networkRangeRecords.empty());
    EXPECT_EQ(0u, lab.NodeLsps());
    EXPECT_TRUE(lab.Neighbours(kOwn).empty());
}

TEST(Layer2GridNodes, ATrillGridForAnotherTopologyIsRefusedWithItsEntryLinks)
{
    GridLab lab(EISISServer::kModeTrill);
    EISISL2Grid& grid = lab.AddGrid(1, 2);
    GridLab::AddTopology(grid, 0, 1);
    GridLab::AddTopology(grid, 3, 1);
    Harness& db = lab.Make();
    EXPECT_EQ(1, lab.lab.trace.Count(
                     "Unsupported configuration: TRILL network range for Topology id:3 Supporting only Topology id: 0\n"));
    EXPECT_TRUE(db.networkRangeRecords.empty());
    EXPECT_EQ(0u, lab.NodeLsps());
    EXPECT_TRUE(lab.Neighbours(kOwn).empty()) << "the topology-0 entry link placed before is taken back";
    EXPECT_TRUE(db.customTlvGrids.empty());
}

TEST(Layer2GridNodes, AMultiTopologyClvListsAtLeastTwoTopologies)
{
    struct Case {
        uint32_t count;
        std::vector<uint16_t> listed;  // empty: no CLV 229
    };
    const Case cases[] = {{1, {}}, {3, {0, 1, 2}}};
    for (const Case& c : cases) {
        GridLab lab(EISISServer::kModeDce);
        EISISL2Grid& grid = lab.AddGrid(1, 1);
        GridLab::AddTopology(grid, 0, c.count);
        lab.Make();
        const auto clvs = lab.Clvs(kStart, 229);
        std::vector<uint16_t> listed;
        for (const EISISClvField* clv : clvs) {
            const auto& mt = dynamic_cast<const EISISClvMultiTopology&>(*clv);
            for (unsigned i = 0; i < mt.GetCount(); ++i) listed.push_back(mt.GetTopologyId(i));
        }
        EXPECT_EQ(c.listed, listed) << c.count;
        // Topologies other than 0 get MT-aware capabilities with an empty
        // nickname sub-CLV (the range's nicknames are topology 0's kind).
        const auto mtCaps = lab.Clvs(kStart, 144);
        ASSERT_EQ(c.count - 1, mtCaps.size());
        for (const EISISClvField* clv : mtCaps) {
            const auto& cap = dynamic_cast<const EISISClvMTAwareCapability&>(*clv);
            EXPECT_TRUE(cap.nickName.present);
            EXPECT_TRUE(cap.nickName.records.empty());
            EXPECT_EQ(2, cap.tree.treesToUse);
        }
    }
}

TEST(Layer2GridNodes, AddingTheSameGridAgainChangesNothing)
{
    GridLab lab(EISISServer::kModeTrill);
    EISISL2Grid& grid = lab.AddGrid(2, 2);
    GridLab::AddTopology(grid, 0, 1);
    Harness& db = lab.Make();
    const size_t fragments = db.ownFragments.ownLsps.size();
    const size_t ownClvs = OwnClvsOfSystem(db, kOwn, 22).size();
    db.ApplyL2GridChange(grid);
    db.AddL2Grid(*lab.lab.router, grid);
    EXPECT_EQ(fragments, db.ownFragments.ownLsps.size());
    EXPECT_EQ(ownClvs, OwnClvsOfSystem(db, kOwn, 22).size());
    EXPECT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(1u, lab.Clvs(kStart, 137).size());
}

TEST(Layer2GridNodes, InterestedVlansMoveWithTheNodeIntoTheLspAndTheMgroupPdu)
{
    GridLab lab(EISISServer::kModeDce);
    EISISL2Grid& grid = lab.AddGrid(1, 2);
    EISISL2TopologyRangesPerNetworkRange& topology = GridLab::AddTopology(grid, 0, 1);
    // VLANs 100 to 104 a node, 10 apart, two root bridges a node; and
    // single VLANs 4094 and 4097 (announced as 4095) in the LSP only.
    topology.AddInterestedVlanRange(isislayer2grid_test::GridVlans(100, 5, 1, 10, 2, true, true));
    topology.AddInterestedVlanRange(isislayer2grid_test::GridVlans(4094, 2, 3, 0, 0, false));
    ASSERT_EQ(2u, topology.GetInterestedVlanRanges().Size());
    lab.Make();
    const EIsisRouterId second = Node(kStart, kStep, 1);
    const EISISClvRouterCapability* inLsp = lab.NicknameCapability(second);
    ASSERT_NE(nullptr, inLsp);
    ASSERT_EQ(3u, inLsp->interestedVlans.size());
    const EISISSubClvInterestedVlan& moved = inLsp->interestedVlans[0];
    EXPECT_EQ(110, moved.GetVlanStart());
    EXPECT_EQ(114, moved.GetVlanEnd());
    EXPECT_TRUE(moved.GetM4());
    EXPECT_FALSE(moved.GetM6());
    EXPECT_EQ(0, moved.GetNickname()) << "0 in a router capability";
    ASSERT_EQ(2u, moved.GetRootBridges().size());
    EXPECT_EQ(EmProto_EMACAddress("00:00:5e:00:01:02"), moved.GetRootBridges()[0]);
    EXPECT_EQ(EmProto_EMACAddress("00:00:5e:00:01:03"), moved.GetRootBridges()[1]);
    EXPECT_EQ(4094, inLsp->interestedVlans[1].GetVlanStart());
    EXPECT_EQ(4095, inLsp->interestedVlans[2].GetVlanStart());
    EXPECT_EQ(4095, inLsp->interestedVlans[2].GetVlanEnd());
    // The MGROUP PDU's own router capability holds the block only.
    std::vector<const EISISClvRouterCapability*> mgroup;
    for (const EISISClvField* clv : lab.Clvs(second, 242, true)) {
        mgroup.push_back(dynamic_cast<const EISISClvRouterCapability*>(clv));
    }
    ASSERT_EQ(1u, mgroup.size());
    ASSERT_EQ(1u, mgroup[0]->interestedVlans.size());
    EXPECT_EQ(110, mgroup[0]->interestedVlans[0].GetVlanStart());
    EXPECT_FALSE(mgroup[0]->nickName.present);
}

TEST(Layer2GridNodes, InterestedVlansThatFillACapabilityContinueInANewOne)
{
    GridLab lab(EISISServer::kModeDce);
    EISISL2Grid& grid = lab.AddGrid(1, 1);
    EISISL2TopologyRangesPerNetworkRange& topology = GridLab::AddTopology(grid, 0, 1);
    topology.AddInterestedVlanRange(isislayer2grid_test::GridVlans(2, 30, 2, 0, 0, false));
    lab.Make();
    std::vector<uint16_t> starts;
    size_t withNicknames = 0;
    const auto capabilities = lab.Clvs(kStart, 242);
    ASSERT_EQ(2u, capabilities.size());
    for (const EISISClvField* clv : capabilities) {
        const auto& c = dynamic_cast<const EISISClvRouterCapability&>(*clv);
        EXPECT_LE(c.GetLength(), 255u);
        EXPECT_EQ(0x0A090807u, c.routerId);
        withNicknames += c.nickName.present ? 1 : 0;
        for (const EISISSubClvInterestedVlan& v : c.interestedVlans) starts.push_back(v.GetVlanStart());
    }
    EXPECT_EQ(1u, withNicknames) << "the continuation is a router capability of its own";
    ASSERT_EQ(30u, starts.size());
    std::sort(starts.begin(), starts.end());
    for (uint16_t j = 0; j < 30; ++j) EXPECT_EQ(2 + 2 * j, starts[j]) << j;
}

TEST(Layer2GridNodes, ConfigurationAddsAndRemovesAGrid)
{
    GridLab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    EISISL2Grid& grid = lab.AddGrid(1, 2);
    GridLab::AddTopology(grid, 0, 1);
    const EmProto_EComponentId path = GridLab::PathOf(grid);
    ASSERT_EQ(EISISLinkStateDB::kKindL2NetworkRange, EISISLinkStateDB::ClassifyConfigurationPath(path));
    db.AddConfiguredObject(&lab.lab.port.Server(), path);
    EXPECT_EQ(2u, lab.NodeLsps());
    EXPECT_EQ(1u, lab.Neighbours(kOwn).size());
    db.RemoveConfiguredObject(path);
    EXPECT_TRUE(db.networkRangeRecords.empty());
    EXPECT_TRUE(lab.Neighbours(kOwn).empty());
    EXPECT_TRUE(db.customTlvGrids.empty());
}

TEST(Layer2GridNodes, TheDceMgroupPduCarriesProtocolsAndAreasAndNodesTakeTheFirstArea)
{
    GridLab lab(EISISServer::kModeDce);
    const unsigned char area[] = {0x49, 0x00, 0x07};
    lab.lab.router->GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    EISISL2Grid& grid = lab.AddGrid(1, 1);
    GridLab::AddTopology(grid, 0, 1);
    lab.Make();
    ASSERT_EQ(1u, lab.Clvs(kOwn, 129, true).size());
    EXPECT_EQ("81 01 C0", IsisTest::EncodeHex(*lab.Clvs(kOwn, 129, true)[0])) << "the layer-2 NLPID";
    const auto ownAreas = lab.Clvs(kOwn, 1, true);
    ASSERT_EQ(1u, ownAreas.size());
    EXPECT_EQ("01 04 03 49 00 07", IsisTest::EncodeHex(*ownAreas[0]));
    ASSERT_EQ(1u, lab.Clvs(kStart, 1, true).size()) << "the node's MGROUP PDU, built with the LSPs";
    EXPECT_EQ("01 04 03 49 00 07", IsisTest::EncodeHex(*lab.Clvs(kStart, 1, true)[0]));
    EXPECT_EQ("81 01 C0", IsisTest::EncodeHex(*lab.Clvs(kStart, 129, true).at(0)));
}

TEST(Layer2GridNodes, ARebuildBuildsEveryGridAgainOnce)
{
    GridLab lab(EISISServer::kModeDce);
    EISISL2Grid& grid = lab.AddGrid(1, 2);
    GridLab::AddTopology(grid, 0, 1);
    Harness& db = lab.Make();
    const int32_t mgroupPdus = db.mgroupPduCount;
    db.RebuildOwnLsps(lab.lab.router);
    ASSERT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(2u, lab.NodeLsps());
    EXPECT_EQ(std::vector<EIsisRouterId>{kStart}, lab.Neighbours(kOwn));
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(1u, lab.Clvs(Node(kStart, kStep, i), 137).size()) << i;
        EXPECT_EQ(1u, lab.Clvs(Node(kStart, kStep, i), 129, true).size()) << "one MGROUP PDU content, node " << i;
    }
    EXPECT_EQ(mgroupPdus, db.mgroupPduCount);
    EXPECT_EQ(1u, db.customTlvGrids.size());
}

TEST(Layer2GridNodes, TheRouterAnnouncesOnlyItsOwnNicknamesAfterARebuild)
{
    for (uint8_t mode : {EISISServer::kModeDce, EISISServer::kModeTrill}) {
        GridLab lab(mode);
        EISISL2Grid& grid = lab.AddGrid(1, 2);
        GridLab::AddTopology(grid, 0, 1, 500, 2);
        Harness& db = lab.Make();
        db.RebuildOwnLsps(lab.lab.router);
        EXPECT_EQ(std::vector<uint16_t>{10}, Nicknames(lab.NicknameCapability(kOwn))) << int(mode);
        EXPECT_EQ((std::vector<uint16_t>{502, 503}), Nicknames(lab.NicknameCapability(Node(kStart, kStep, 1))))
            << int(mode);
    }
}

// --- custom TLVs in grid nodes ------------------------------------------------------------------

TEST(Layer2GridNodes, CustomTlvCopiesFollowTheGridsThatExist)
{
    GridLab lab(EISISServer::kModeTrill);
    const EIsisRouterId one(0, 1);
    EISISL2Grid& first = lab.AddGrid(2, 3, 1, 1, kStart, one);
    GridLab::AddTopology(first, 0, 1);
    lab.lab.router->AddCustomTlvs(CustomTlv250(false, false, true));
    Harness& db = lab.Make();
    ASSERT_EQ(1u, db.customTlvRecords.size());
    const CustomTlvRecord& record = *db.customTlvRecords.front();
    ASSERT_EQ(6u, record.placements.size());
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Node(kStart, one, i), record.placements[i].first) << "S + " << i;
        EXPECT_EQ(std::vector<std::string>{"FA 03 01 02 03"}, lab.CustomCopies(Node(kStart, one, i))) << i;
    }
    // A grid added later takes copies; the first keeps one per node.
    const EIsisRouterId later(0x0B000000, 0);
    EISISL2Grid& second = lab.AddGrid(1, 1, 1, 1, later, one);
    GridLab::AddTopology(second, 0, 1);
    db.ApplyL2GridChange(second);
    EXPECT_EQ(7u, record.placements.size());
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(1u, lab.CustomCopies(Node(kStart, one, i)).size()) << i;
    EXPECT_EQ(1u, lab.CustomCopies(later).size());
    // The first grid goes: its copies are forgotten with its fragments, and
    // the custom TLV's removal takes out the one left.
    EXPECT_EQ(1, db.RemoveNetworkRange(GridLab::PathOf(first), false, 0));
    EXPECT_EQ(1u, record.placements.size());
    ASSERT_EQ(1u, db.customTlvGrids.size());
    EXPECT_EQ(later, db.customTlvGrids[0].startSystemId);
    db.RemoveCustomTlv(db.customTlvRecords.front()->componentId);
    EXPECT_TRUE(lab.CustomCopies(later).empty());
}

// --- a removed grid takes its nicknames back -------------------------------------------------------

// The nicknames the emulation answers for, in table order, and the root
// CLV chosen from them (DCE broadcast root, TRILL tree roots). DCE: the
// router holds the broadcast root of topology 0 (no other switch is known).
struct NicknameView {
    Harness& db;
    std::vector<uint16_t> Own() const
    {
        std::vector<uint16_t> out;
        if (db.emulationMode == 1) {
            for (const L2NicknameEntry& e : db.perVlanRecords[0]->ownNicknames) out.push_back(e.nickname);
        } else {
            for (const RBridgeEntry& e : db.l2TopologyRanges->rbridges) out.push_back(e.nickname);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string RootClv() const
    {
        const EIsisClvHandle* placement =
            db.emulationMode == 1 ? db.perVlanRecords[0]->rootClvPlacement : db.l2TopologyRanges->treeRootPlacement;
        return placement != nullptr && placement->IsFilled() ? IsisTest::EncodeHex(placement->Clv()) : "";
    }
};

Harness& MakeWithRoots(GridLab& lab)
{
    // Three trees: the root CLVs list the nicknames after the first.
    auto& topologies = lab.lab.router->GetL2TopologyRanges();
    topologies.GetItem(topologies.Begin())->SetTreeCount(3);
    Harness& db = lab.Make();
    if (db.emulationMode == 1) db.AssumeBroadcastRoot(0);
    return db;
}

TEST(Layer2GridNodes, ARemovedGridTakesItsNicknamesAndTheRootsChosenFromThem)
{
    for (uint8_t mode : {EISISServer::kModeDce, EISISServer::kModeTrill}) {
        SCOPED_TRACE(int(mode));
        GridLab alone(mode);
        const NicknameView ownOnly{MakeWithRoots(alone)};
        ASSERT_EQ(std::vector<uint16_t>{10}, ownOnly.Own());

        GridLab lab(mode);
        EISISL2Grid& grid = lab.AddGrid(1, 2);
        GridLab::AddTopology(grid, 0, 1, 100, 2);
        const NicknameView view{MakeWithRoots(lab)};
        ASSERT_EQ((std::vector<uint16_t>{10, 100, 101, 102, 103}), view.Own());
        EXPECT_NE(ownOnly.RootClv(), view.RootClv()) << "the grid's nicknames root the trees";

        EXPECT_EQ(1, view.db.RemoveNetworkRange(GridLab::PathOf(grid), false, 0));
        EXPECT_EQ(ownOnly.Own(), view.Own());
        EXPECT_EQ(ownOnly.RootClv(), view.RootClv());
    }
}

// --- SPBM network ranges ------------------------------------------------------------------------

struct SpbmLab {
    Layer2Lab lab{EISISServer::kModeSpb};
    Harness* db = nullptr;
    EISISSPBMNetworkRange& Range(uint32_t rows, uint32_t columns, uint32_t er, uint32_t ec, bool withTopology = true)
    {
        EISISSPBMNetworkRange& range = isislayer2grid_test::AddSpbmRange(*lab.router, rows, columns, er, ec, withTopology);
        range.SetSystemIdStep(kStep);
        return range;
    }
    Harness& Make()
    {
        db = &lab.Make();
        lab.lsdb->spbEctAlgorithms[1] = 0x0080C202;
        return *db;
    }
    std::vector<uint16_t> Topologies(const EIsisRouterId& node) const
    {
        std::vector<uint16_t> out;
        for (const EISISClvField* clv : OwnClvsOfSystem(*db, node, 229)) {
            const auto& mt = dynamic_cast<const EISISClvMultiTopology&>(*clv);
            for (unsigned i = 0; i < mt.GetCount(); ++i) out.push_back(mt.GetTopologyId(i));
        }
        return out;
    }
};

TEST(SpbmNetworkRange, EveryBridgeGetsItsLspAndTheRouterLinksToTheAttachmentNode)
{
    SpbmLab lab;
    EISISSPBMNetworkRange& range = lab.Range(2, 3, 2, 1);
    EmProto_EComponentId id;
    range.GetIDPath(id);
    Harness& db = lab.Make();
    const EIsisRouterId first = isislayer2grid_test::kFirstNode;
    // Node (2, 1) = first + 3 x step.
    EXPECT_EQ(Node(first, kStep, 3), range.GetNodeSystemId(2, 1));
    for (uint32_t i = 0; i < 6; ++i) {
        const EIsisRouterId node = Node(first, kStep, i);
        EXPECT_EQ(1u, OwnClvsOfSystem(db, node, 129).size()) << i;
        EXPECT_EQ(std::vector<uint16_t>{5}, lab.Topologies(node)) << i;
        EXPECT_FALSE(OwnClvsOfSystem(db, node, 144).empty()) << i;
    }
    ASSERT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(6u, db.networkRangeRecords[0]->nodeCount);
    ASSERT_EQ(1u, db.networkRangeRecords[0]->clvHandles.size());
    const auto links = OwnClvsOfSystem(db, kOwn, 22);
    ASSERT_EQ(1u, links.size());
    EISISClvExISReachability::NeighborData entry;
    ASSERT_TRUE(dynamic_cast<const EISISClvExISReachability&>(*links[0]).GetNeighbor(0, entry));
    EXPECT_EQ(range.GetNodeSystemId(2, 1), entry.neighborId.GetSystemId());
    EXPECT_EQ(1, lab.lab.trace.Count("Adding SPBM Network Range: " + id.ToString() + "\n"));
    // Again: nothing changes.
    const size_t fragments = db.ownFragments.ownLsps.size();
    db.AddSPBMNetworkRange(*lab.lab.router, range);
    EXPECT_EQ(fragments, db.ownFragments.ownLsps.size());
    EXPECT_EQ(1u, OwnClvsOfSystem(db, kOwn, 22).size());
    EXPECT_EQ(1u, OwnClvsOfSystem(db, range.GetNodeSystemId(1, 1), 129).size());
    EXPECT_EQ(1, lab.lab.trace.Count("Adding SPBM Network Range: "));
}

TEST(SpbmNetworkRange, ConfigurationAddsTheRange)
{
    SpbmLab lab;
    Harness& db = lab.Make();
    EISISSPBMNetworkRange& range = lab.Range(1, 2, 1, 2);
    EmProto_EComponentId path;
    range.GetIDPath(path);
    ASSERT_EQ(EISISLinkStateDB::kKindSpbmNetworkRange, EISISLinkStateDB::ClassifyConfigurationPath(path));
    db.AddConfiguredObject(&lab.lab.port.Server(), path);
    ASSERT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(1u, OwnClvsOfSystem(db, range.GetNodeSystemId(1, 2), 129).size());
    db.RemoveConfiguredObject(path);
    EXPECT_TRUE(db.networkRangeRecords.empty());
    EXPECT_TRUE(OwnClvsOfSystem(db, kOwn, 22).empty());
}

TEST(SpbmNetworkRange, ADisabledRangeAddsAndTracesNothing)
{
    SpbmLab lab;
    EISISSPBMNetworkRange& range = lab.Range(1, 2, 1, 1);
    range.SetEnabled(false);
    Harness& db = lab.Make();
    EXPECT_TRUE(db.networkRangeRecords.empty());
    EXPECT_TRUE(OwnClvsOfSystem(db, isislayer2grid_test::kFirstNode, 129).empty());
    EXPECT_EQ(0, lab.lab.trace.Count("Adding SPBM Network Range: "));
}

TEST(SpbmNetworkRange, DisabledTopologiesLeaveAnEmptyMultiTopologyClv)
{
    SpbmLab lab;
    EISISSPBMNetworkRange& range = lab.Range(1, 2, 1, 1);
    auto& topologies = range.GetNodeTopologyRanges();
    topologies.GetItem(topologies.Begin())->SetEnabled(false);
    Harness& db = lab.Make();
    for (uint32_t c = 1; c <= 2; ++c) {
        const auto clvs = OwnClvsOfSystem(db, range.GetNodeSystemId(1, c), 229);
        ASSERT_EQ(1u, clvs.size()) << c;
        EXPECT_EQ(0u, dynamic_cast<const EISISClvMultiTopology&>(*clvs[0]).GetCount());
    }
}

TEST(SpbmNetworkRange, ARebuildBuildsTheRangeAgainAndItsNodeHandlesAfresh)
{
    SpbmLab lab;
    EISISSPBMNetworkRange& range = lab.Range(1, 2, 1, 1);
    Harness& db = lab.Make();
    // An SPB instance, as the SPB topology range makes it: the node
    // handles are kept from now on.
    ASSERT_EQ(nullptr, db.spbInstance);
    db.spbInstance = new SpbInstanceRecord(1, EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(),
                                           EISISSPBBaseVIDRangeList());
    db.RebuildOwnLsps(lab.lab.router);
    ASSERT_EQ(1u, db.networkRangeRecords.size());
    EXPECT_EQ(1u, OwnClvsOfSystem(db, kOwn, 22).size());
    for (uint32_t c = 1; c <= 2; ++c) {
        const EIsisRouterId node = range.GetNodeSystemId(1, c);
        EXPECT_EQ(1u, OwnClvsOfSystem(db, node, 129).size()) << c;
        // Only handles of the node's present fragments are kept for the
        // SPB edits.
        const auto& lists = db.spbInstance->nodeClvHandles.at(node);
        EXPECT_EQ(OwnClvsOfSystem(db, node, 22).size(), lists.first.size()) << c;
        EXPECT_EQ(OwnClvsOfSystem(db, node, 144).size(), lists.second.size()) << c;
    }
    // The range goes: so do the node handle lists.
    EmProto_EComponentId id;
    range.GetIDPath(id);
    EXPECT_EQ(1, db.RemoveNetworkRange(id, false, 0));
    EXPECT_EQ(0u, db.spbInstance->nodeClvHandles.count(range.GetNodeSystemId(1, 1)));
    EXPECT_TRUE(OwnClvsOfSystem(db, kOwn, 22).empty());
}

// --- what a rebuild keeps --------------------------------------------------------------------------

TEST(Layer2GridNodes, TheDceRootRoleSurvivesARebuildOfTheOwnLsps)
{
    GridLab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    ASSERT_NE(nullptr, db.perVlanRecords[0]);
    db.TakeDCERootRole(0);
    db.ApplyDeferredDCERootClvs();
    auto rootClvs = [&] {
        size_t n = 0;
        for (const EISISClvField* clv : OwnClvsOfSystem(db, kOwn, 242)) {
            n += dynamic_cast<const EISISClvRouterCapability&>(*clv).rootIdentifiers.empty() ? 0 : 1;
        }
        return n;
    };
    ASSERT_EQ(1u, rootClvs());
    db.RebuildOwnLsps(lab.lab.router);
    EXPECT_TRUE(db.perVlanRecords[0]->broadcastRoot.selfIsRoot);
    EXPECT_EQ(1u, rootClvs());
    EXPECT_NE(nullptr, db.perVlanRecords[0]->rootClvPlacement);
}

TEST(Layer2GridNodes, TheElectionTakesTheTopologiesOfTheLastHello)
{
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    lab.port.AddRouter({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    lab.port.Server().SetEmulationMode(EISISServer::kModeDce);
    EISISStateMachine& engine = lab.Make(1);
    Harness& db = *lab.lsdb;
    ASSERT_NE(nullptr, db.perVlanRecords);
    auto* five = new DCETopologyState;
    five->topologyId = 5;
    five->active = true;
    five->treeCount = 1;
    L2NicknameEntry own;
    own.systemId = kOwn;
    own.treeRootPriority = 2;
    own.nickname = 100;
    five->ownNicknames = {own};
    db.perVlanRecords[5] = five;
    const EIsisRouterId sender(0x11223344, 0x5561);
    auto lsp = std::make_unique<EISISLinkStateL1>();
    lsp->SetLspId(EIsisLspId(sender, 0, 0));
    lsp->SetSequenceNumber(1);
    lsp->SetRemainingLifetime(1200);
    auto capability = std::make_unique<EISISClvMTAwareCapability>();
    capability->topologyId = 5;
    EISISNickNameRecord nickname;
    nickname.treeRootPriority = 1;
    nickname.nickname = 201;
    capability->nickName.AddRecord(nickname);
    lsp->AddClv(ShareClv(std::move(capability)));
    // No hello yet: topology 5 takes no part.
    ASSERT_TRUE(db.ProcessDCELsp(*lsp));
    EXPECT_FALSE(five->broadcastRoot.selfIsRoot);
    // A hello listing topology 5 (multi-topology CLV): the same LSP now
    // makes the router the root of topology 5.
    auto hello = std::make_unique<EISISHelloL1>();
    hello->SetSourceId(sender);
    auto topologies = std::make_unique<EISISClvMultiTopology>();
    topologies->AddTopologyId(5);
    hello->AddClv(ShareClv(std::move(topologies)));
    engine.ProcessAcceptedHello(*hello, EISISStateMachine::ThreeWayReport());
    EXPECT_EQ(std::vector<uint16_t>{5}, db.receivedTopologies);
    ASSERT_TRUE(db.ProcessDCELsp(*lsp));
    EXPECT_TRUE(five->broadcastRoot.selfIsRoot);
}

TEST(Layer2GridNodes, AnSpbBridgeIsTakenBackOnceWhicheverPathForgetsIt)
{
    Layer2Lab lab(EISISServer::kModeSpb);
    Harness& db = lab.Make();
    EnsureSpbInstance(db);
    const EIsisRouterId bridge(0x0A0B0C0D, 0x0E0F);
    auto pdu = std::make_unique<EISISLinkStateL1>();
    pdu->SetLspId(EIsisLspId(bridge, 0, 0));
    pdu->SetSequenceNumber(1);
    pdu->SetRemainingLifetime(1200);
    ASSERT_TRUE(db.ProcessSPBLsp(*pdu));
    db.spbPortData.neighbours[bridge] = SpbNeighbourRecord();
    EXPECT_EQ(1, db.nicknameCount);
    // A refused hello (or a purge) forgets the hello's record and the
    // bridge; a second pass takes nothing more.
    for (int pass = 0; pass < 2; ++pass) {
        db.ForgetSpbNeighbour(bridge);
        db.ExpireSPBBridge(bridge);
        EXPECT_EQ(0, db.nicknameCount) << pass;
    }
    EXPECT_TRUE(db.spbPortData.neighbours.empty());
}

}  // namespace isislayer2gridnodes
