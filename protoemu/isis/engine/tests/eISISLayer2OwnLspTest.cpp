// The layer-2 content of the own LSPs: capability CLVs with their Router
// ID and topology, the DCE broadcast-root CLV with tree roots and FTAGs,
// the TRILL tree-root CLV, multi-topology CLVs, the SPB instance with its
// service identifiers, the nickname CLVs of DCE and TRILL with the zeroth
// LSP, and the basic CLVs of a simulated node's LSP, read as bytes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "eISISClvTE.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBTopologyRanges.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;
using IsisTest::EncodeHex;

namespace isislayer2ownlsp {

const std::vector<unsigned char> kOwnId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const EIsisRouterId kOwn(0x11223344, 0x5566);
const EIsisRouterId kRemote(0x0A0B0C0D, 0x0E0F);

L2NicknameEntry Nick(const EIsisRouterId& system, uint16_t treeRootPriority, uint16_t nickname, uint8_t priority = 64)
{
    L2NicknameEntry e;
    e.systemId = system;
    e.treeRootPriority = treeRootPriority;
    e.nickname = nickname;
    e.nicknamePriority = priority;
    return e;
}

DCETopologyState& Topology(EISISLinkStateDB& db, uint16_t t)
{
    if (db.perVlanRecords[t] == nullptr) db.perVlanRecords[t] = new DCETopologyState;
    db.perVlanRecords[t]->topologyId = t;
    db.perVlanRecords[t]->active = true;
    return *db.perVlanRecords[t];
}

std::string Encoded(EISISClvField* clv)
{
    const std::string hex = EncodeHex(*clv);
    delete clv;
    return hex;
}

// --- capability CLVs ---------------------------------------------------------------------------------

TEST(Layer2OwnLsp, NewCapabilityClvsCarryTheRouterIdOrTheTopology)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    EXPECT_EQ("F2 05 0A 01 02 03 00", Encoded(db.NewRouterCapabilityClv()));
    EXPECT_EQ("90 02 00 05", Encoded(EISISLinkStateDB::NewMTCapabilityClv(5)));
    EXPECT_EQ("90 02 0F FF", Encoded(EISISLinkStateDB::NewMTCapabilityClv(0xFFFF))) << "12 bits, upper 4 zero";
    // In DCE every one of the 4096 topology slots starts empty.
    ASSERT_NE(nullptr, db.perVlanRecords);
    for (unsigned t = 0; t < EISISLinkStateDB::kVlanCount; ++t) ASSERT_EQ(nullptr, db.perVlanRecords[t]) << t;
}

// --- DCE broadcast root --------------------------------------------------------------------------------

TEST(Layer2OwnLsp, BroadcastRootClvOfTopologyZeroHasTreeRootsAndFtags)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    DCETopologyState& r = Topology(db, 0);
    r.treeCount = 2;
    r.ftagBase = 100;
    r.ftagEnabled = true;
    r.ownNicknames = {Nick(kOwn, 200, 0x10)};
    std::vector<L2NicknameEntry> remote = {Nick(EIsisRouterId(), 100, 0x20), Nick(EIsisRouterId(), 50, 0x21)};
    db.RecordSwitchNicknames(remote, kRemote, 0);
    EXPECT_EQ(kRemote, remote[0].systemId) << "stamped with the switch";
    ASSERT_EQ(2u, r.nicknameOwners.size());
    EXPECT_EQ(kRemote, r.nicknameOwners[0x21].systemId);

    // Tree 1: the own nickname, tree 2: the remote's highest; FTAG entries
    // of 14 bytes: tree number, own system id, root nickname, FTAG << 16.
    EXPECT_EQ(
        "F2 2B 0A 01 02 03 00 08 06 00 01 00 10 00 20 B5 1C "
        "00 01 11 22 33 44 55 66 00 10 00 64 00 00 "
        "00 02 11 22 33 44 55 66 00 20 00 65 00 00",
        Encoded(db.BuildBroadcastRootClv(0)));
    EXPECT_EQ(3, r.nextTreeNumber);
    ASSERT_EQ(2u, r.ftagTable.size());
    EXPECT_EQ(0x00650000u, r.ftagTable[0x20].value);
    EXPECT_EQ(std::vector<uint16_t>{0x20}, r.broadcastRoot.trees);
    // A second build starts its trees afresh.
    delete db.BuildBroadcastRootClv(0);
    EXPECT_EQ(std::vector<uint16_t>{0x20}, r.broadcastRoot.trees);
    EXPECT_EQ(3u, r.broadcastRoot.nicknames.size());

    // Without FTAGs: no FTAG sub-CLV, an empty table.
    r.ftagEnabled = false;
    EXPECT_EQ("F2 0D 0A 01 02 03 00 08 06 00 01 00 10 00 20", Encoded(db.BuildBroadcastRootClv(0)));
    EXPECT_TRUE(r.ftagTable.empty());
    // One tree: one root identifier.
    r.treeCount = 1;
    EXPECT_EQ("F2 0B 0A 01 02 03 00 08 04 00 01 00 10", Encoded(db.BuildBroadcastRootClv(0)));

    // The switch forgotten: its candidates and owner records go, its
    // nickname list stays.
    db.ForgetSwitchNicknames(kRemote, 0);
    EXPECT_EQ(1u, r.broadcastRoot.nicknames.size());
    EXPECT_TRUE(r.nicknameOwners.empty());
    EXPECT_EQ(1u, r.switchNicknames.count(kRemote));
}

TEST(Layer2OwnLsp, BroadcastRootCandidatesAreOrderedHighestFirst)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    DCETopologyState& r = Topology(db, 5);
    r.treeCount = 10;
    r.ftagEnabled = false;
    // Equal priorities: the higher system id first, then the higher
    // nickname; the own entry comes first among fully equal ones.
    r.ownNicknames = {Nick(kRemote, 9, 0x30, 1)};
    std::vector<L2NicknameEntry> a = {Nick({}, 9, 0x31), Nick({}, 9, 0x30)};
    std::vector<L2NicknameEntry> b = {Nick({}, 9, 0x40)};
    db.RecordSwitchNicknames(a, kRemote, 5);
    db.RecordSwitchNicknames(b, EIsisRouterId(0x0A0B0C0D, 0x0E10), 5);
    // Topology 5: an MT-capability CLV with the MT root identifiers (108);
    // every candidate roots a tree when there are fewer than trees.
    EXPECT_EQ("90 0E 00 05 6C 0A 00 01 00 40 00 31 00 30 00 30", Encoded(db.BuildBroadcastRootClv(5)));
    ASSERT_EQ(4u, r.broadcastRoot.nicknames.size());
    EXPECT_EQ(1, r.broadcastRoot.nicknames[2].nicknamePriority) << "the own entry first";
    EXPECT_EQ(64, r.broadcastRoot.nicknames[3].nicknamePriority);
}

TEST(Layer2OwnLsp, BroadcastRootClvStopsAt255Bytes)
{
    struct Case {
        uint16_t topology;
        bool ftags;
        size_t trees;
    };
    // 15 trees with FTAGs (5 + 34 + 212 = 251); without, 123 in a router
    // capability (5 + 4 + 246) and 124 in an MT capability (2 + 4 + 248).
    for (const Case c : {Case{0, true, 15}, Case{0, false, 123}, Case{7, false, 124}, Case{7, true, 15}}) {
        Layer2Lab lab(EISISServer::kModeDce);
        Harness& db = lab.Make();
        DCETopologyState& r = Topology(db, c.topology);
        r.treeCount = 200;
        r.ftagEnabled = c.ftags;
        for (uint16_t n = 1; n <= 150; ++n) r.ownNicknames.push_back(Nick(kOwn, 1, n));
        std::unique_ptr<EISISClvField> clv(db.BuildBroadcastRootClv(c.topology));
        EXPECT_LE(clv->GetLength(), 255u);
        EXPECT_EQ(c.trees, r.broadcastRoot.trees.size() + 1) << c.topology << c.ftags;
        EXPECT_EQ(c.ftags ? c.trees : 0u, r.ftagTable.size());
        EXPECT_EQ(1, lab.trace.Count("trees fill the root CLV"));
    }
}

TEST(Layer2OwnLsp, AssumingAndResigningTheRootPlacesAndRemovesTheRootClv)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    DCETopologyState& r = Topology(db, 0);
    r.treeCount = 1;
    r.ownNicknames = {Nick(kOwn, 1, 7)};
    const size_t before = OwnClvsOf(db, 242).size();
    db.AssumeBroadcastRoot(0);
    EXPECT_TRUE(r.broadcastRoot.selfIsRoot);
    ASSERT_NE(nullptr, r.rootClvPlacement);
    EXPECT_EQ(before + 1, OwnClvsOf(db, 242).size());
    EXPECT_EQ("F2 0B 0A 01 02 03 00 08 04 00 01 00 07", EncodeHex(r.rootClvPlacement->Clv()));
    // A changed own nickname is rewritten in place.
    r.ownNicknames = {Nick(kOwn, 1, 8)};
    db.RefreshBroadcastRootClv(0);
    EXPECT_EQ("F2 0B 0A 01 02 03 00 08 04 00 01 00 08", EncodeHex(r.rootClvPlacement->Clv()));
    db.ResignBroadcastRoot(0);
    EXPECT_FALSE(r.broadcastRoot.selfIsRoot);
    EXPECT_EQ(nullptr, r.rootClvPlacement);
    EXPECT_EQ(before, OwnClvsOf(db, 242).size());
    EXPECT_EQ(1, r.nextTreeNumber);
}

// --- TRILL topology and tree roots ---------------------------------------------------------------

EISISL2TopologyRanges TrillRange(const EISISNicknames& nicknames, uint32_t trees)
{
    EISISL2TopologyRanges range(0);
    range.SetNicknamesFromList(nicknames);
    range.SetTreeCount(trees);
    return range;
}

TEST(Layer2OwnLsp, TrillStateFromTheFirstTopologyRangeOnly)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddL2TopologyRange(
        TrillRange({EISISNicknameList(10, 200, 300), EISISNicknameList(10, 1, 1), EISISNicknameList(11, 200, 100)}, 3));
    Harness& db = lab.Make();
    ASSERT_NE(nullptr, db.l2TopologyRanges);
    const TRILLState& state = *db.l2TopologyRanges;
    EXPECT_TRUE(state.configured);
    EXPECT_EQ(3, state.treeCount);
    // Nickname 10 once; the table ascending by tree-root priority.
    ASSERT_EQ(2u, state.rbridges.size());
    EXPECT_EQ(11, state.rbridges.begin()->nickname);
    EXPECT_EQ(10, state.rbridges.rbegin()->nickname);
    EXPECT_EQ(kOwn, state.rbridges.rbegin()->systemId);

    db.AddTRILLTopology(kOwn, TrillRange({EISISNicknameList(12, 1, 1)}, 1));
    EXPECT_EQ(2u, state.rbridges.size());
    EXPECT_EQ(1, lab.trace.Count("The Topology Id:0 already present\n"));
}

TEST(Layer2OwnLsp, TreeRootClvFollowsTheHighestRBridge)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddL2TopologyRange(TrillRange({EISISNicknameList(10, 200, 300), EISISNicknameList(11, 200, 100)}, 3));
    Harness& db = lab.Make();
    TRILLState& state = *db.l2TopologyRanges;
    // The router roots tree 1 (nickname 10, not listed); nickname 11 the
    // next.
    ASSERT_NE(nullptr, state.treeRootPlacement);
    EXPECT_EQ("F2 0B 0A 01 02 03 00 08 04 00 01 00 0B", EncodeHex(state.treeRootPlacement->Clv()));
    // A learned RBridge ranked between the two is listed too.
    RBridgeEntry learned;
    learned.systemId = kRemote;
    learned.originSystemId = kRemote;
    learned.treeRootPriority = 200;
    learned.nickname = 0x50;
    db.AddRBridge(learned);
    db.UpdateTRILLTreeRootClv();
    EXPECT_EQ("F2 0D 0A 01 02 03 00 08 06 00 01 00 50 00 0B", EncodeHex(state.treeRootPlacement->Clv()));
    // One above every own nickname: the CLV goes; back when it is gone.
    const size_t withRoot = OwnClvsOf(db, 242).size();
    learned.treeRootPriority = 400;
    db.AddRBridge(learned);
    db.UpdateTRILLTreeRootClv();
    EXPECT_EQ(nullptr, state.treeRootPlacement);
    EXPECT_EQ(withRoot - 1, OwnClvsOf(db, 242).size());
    state.rbridges.erase(learned);
    db.UpdateTRILLTreeRootClv();
    ASSERT_NE(nullptr, state.treeRootPlacement);
    EXPECT_EQ("F2 0D 0A 01 02 03 00 08 06 00 01 00 50 00 0B", EncodeHex(state.treeRootPlacement->Clv()));
    // With no nickname left at all, no stale tree roots stay announced.
    state.rbridges.clear();
    db.UpdateTRILLTreeRootClv();
    EXPECT_EQ(nullptr, state.treeRootPlacement);
    EXPECT_EQ(withRoot - 1, OwnClvsOf(db, 242).size());
}

TEST(Layer2OwnLsp, TreeRootClvOfOneTreeListsNoNickname)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    // A configured nickname 0 is taken as 1.
    lab.router->AddL2TopologyRange(TrillRange({EISISNicknameList(0, 200, 300), EISISNicknameList(5, 1, 1)}, 1));
    Harness& db = lab.Make();
    EXPECT_EQ(1, db.l2TopologyRanges->rbridges.rbegin()->nickname);
    EXPECT_EQ("F2 09 0A 01 02 03 00 08 02 00 01", EncodeHex(db.l2TopologyRanges->treeRootPlacement->Clv()));
}

// --- multi-topology CLVs and DCE topology removal ---------------------------------------------

TEST(Layer2OwnLsp, MultiTopologyClvsHold126Ids)
{
    struct Case {
        uint16_t count;
        std::vector<uint32_t> lengths;
    };
    for (const Case& c : {Case{126, {252}}, Case{127, {252, 2}}, Case{0, {}}}) {
        Layer2Lab lab(EISISServer::kModeSpb);
        Harness& db = lab.Make();
        db.topologyIds.clear();
        for (uint16_t i = 0; i < c.count; ++i) db.topologyIds.push_back(i);
        db.UpdateMultiTopologyClv(EIsisPseudonodeId(kOwn, 0), true);
        EXPECT_EQ(c.lengths, lab.OwnLengths(229)) << c.count;
        EXPECT_EQ(c.lengths.size(), db.mtClvHandles.size());
    }
    // Neither multi-topology nor SPB: nothing placed.
    Layer2Lab trill(EISISServer::kModeTrill);
    Harness& db = trill.Make();
    db.topologyIds = {1, 2, 3};
    db.UpdateMultiTopologyClv(EIsisPseudonodeId(kOwn, 0), true);
    EXPECT_TRUE(trill.OwnLengths(229).empty());
}

EISISL2TopologyRanges DceRange(uint32_t first, uint32_t count, uint32_t step, const EISISNicknames& nicknames)
{
    EISISL2TopologyRanges range(first);
    range.SetEnabled(true);
    range.SetTopologyCount(count);
    range.SetTopologyStep(step);
    range.SetNicknamesFromList(nicknames);
    range.SetTreeCount(2);
    range.SetStartFtag(40);
    return range;
}

TEST(Layer2OwnLsp, DceTopologyRangeMakesAndRemovesItsTopologies)
{
    Layer2Lab lab(EISISServer::kModeDce);
    lab.router->SetMultiTopologyEnabled(true);
    lab.router->AddL2TopologyRange(
        DceRange(10, 3, 5, {EISISNicknameList(0, 200, 50), EISISNicknameList(1, 150, 60), EISISNicknameList(7, 1, 1)}));
    Harness& db = lab.Make();
    EXPECT_EQ((std::vector<uint16_t>{10, 15, 20}), db.topologyIds);
    for (uint16_t t : {10, 15, 20}) {
        ASSERT_NE(nullptr, db.perVlanRecords[t]) << t;
        const DCETopologyState& r = *db.perVlanRecords[t];
        EXPECT_TRUE(r.active);
        EXPECT_EQ(t, r.topologyId);
        // Nickname 0 is 1, and taken once in a new record.
        ASSERT_EQ(2u, r.ownNicknames.size());
        EXPECT_EQ(1, r.ownNicknames[0].nickname);
        EXPECT_EQ(50, r.ownNicknames[0].treeRootPriority);
        EXPECT_EQ(200, r.ownNicknames[0].nicknamePriority);
        EXPECT_EQ(40u, r.ftagBase);
        EXPECT_EQ(1u, r.lspMtCapabilityPlacements.size());
    }
    // MT CLV 229 of the three, and one MT-capability nickname CLV each:
    // the nicknames (priority, tree-root priority, nickname; 1 once) then
    // the tree sub-CLV.
    EXPECT_EQ(std::vector<std::string>{"E5 06 00 0A 00 0F 00 14"}, lab.Own(229));
    EXPECT_EQ("90 16 00 0A 6A 0A C8 00 32 00 01 80 00 01 00 07 6B 06 00 02 00 02 00 02",
              EncodeHex(db.perVlanRecords[10]->lspMtCapabilityPlacements.front()->Clv()));

    // A topology configured again keeps its settings.
    db.AddDCETopologyRange(EIsisPseudonodeId(kOwn, 0), DceRange(15, 1, 1, {EISISNicknameList(9, 1, 1)}), true);
    EXPECT_EQ(2u, db.perVlanRecords[15]->ownNicknames.size());
    EXPECT_EQ(1, lab.trace.Count("The Topology Id:15 already present\n"));

    db.RemoveDCETopologyRange(EIsisPseudonodeId(kOwn, 0), DceRange(10, 4, 5, {}));
    for (uint16_t t : {10, 15, 20}) EXPECT_EQ(nullptr, db.perVlanRecords[t]) << t;
    EXPECT_TRUE(db.topologyIds.empty());
    EXPECT_TRUE(lab.Own(229).empty());
    EXPECT_TRUE(lab.Own(144).empty());
    EXPECT_EQ(1, lab.trace.Count("The Topology Id:25 Not at all present\n"));
}

TEST(Layer2OwnLsp, AnActivatedTopologyTakesEveryConfiguredNickname)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    // A record a received LSP made, with what it learned.
    DCETopologyState& r = Topology(db, 3);
    r.active = false;
    r.switchNicknames[kRemote] = {Nick(kRemote, 1, 2)};
    r.broadcastRoot.rootKnown = true;
    db.AddDCETopologyRange(EIsisPseudonodeId(kOwn, 0),
                           DceRange(3, 1, 1, {EISISNicknameList(4, 1, 1), EISISNicknameList(4, 1, 1)}), false);
    EXPECT_TRUE(r.active);
    EXPECT_EQ(2u, r.ownNicknames.size());
    EXPECT_EQ(1u, r.switchNicknames.size());
    EXPECT_FALSE(r.broadcastRoot.rootKnown);
    EXPECT_EQ(std::vector<uint16_t>{3}, db.topologyIds);
    // Not announced: no CLV yet.
    EXPECT_TRUE(r.lspMtCapabilityPlacements.empty());
}

TEST(Layer2OwnLsp, AnnouncedTopologyTakesTheHelloSenderWhenTheHelloListedIt)
{
    EngineLab lab;
    lab.port.Server().SetEmulationMode(EISISServer::kModeDce);
    lab.port.AddRouter(kOwnId);
    lab.Make(1);
    Harness& db = *lab.lsdb;
    db.receivedTopologies = {8};
    db.dceNeighbourSystemId = kRemote;
    db.AddDCETopologyRange(EIsisPseudonodeId(kOwn, 0), DceRange(8, 2, 1, {EISISNicknameList(3, 200, 1)}), true);
    for (uint16_t t : {8, 9}) {
        ASSERT_NE(nullptr, db.perVlanRecords[t]);
        EXPECT_EQ(1u, db.perVlanRecords[t]->lspMtCapabilityPlacements.size()) << t;
    }
    ASSERT_EQ(1u, db.perVlanRecords[8]->circuits.size());
    EXPECT_EQ(EIsisPseudonodeId(kRemote, 0), db.perVlanRecords[8]->circuits.front()->neighborId);
    EXPECT_TRUE(db.perVlanRecords[9]->circuits.empty()) << "the hello did not list 9";
}

// --- nickname CLVs and the zeroth LSP ------------------------------------------------------------

TEST(Layer2OwnLsp, DceNicknameClvsSplitAtTheirLimit)
{
    struct Case {
        uint16_t topology;
        uint16_t nicknames;
        std::vector<uint32_t> lengths;
    };
    // Topology 0: 48 nicknames and the trees fill 255; 49 still fit with
    // the trees in a second CLV; the 50th starts one. Other topologies: 49
    // entries an MT-capability CLV.
    const Case cases[] = {
        {0, 48, {255}}, {0, 49, {252, 13}}, {0, 50, {252, 20}}, {9, 49, {249, 10}}, {9, 50, {249, 17}},
    };
    for (const Case& c : cases) {
        Layer2Lab lab(EISISServer::kModeDce);
        Harness& db = lab.Make();
        DCETopologyState& r = Topology(db, c.topology);
        r.treeCount = 4;
        for (uint16_t n = 1; n <= c.nicknames; ++n) r.ownNicknames.push_back(Nick(kOwn, 1, n));
        db.AddDCENicknameClvs(EIsisPseudonodeId(kOwn, 0), c.topology);
        EXPECT_EQ(c.lengths, lab.OwnLengths(c.topology == 0 ? 242 : 144)) << c.topology << "/" << c.nicknames;
        EXPECT_EQ(c.lengths.size(), (c.topology == 0 ? r.lspCapabilityPlacements : r.lspMtCapabilityPlacements).size());
    }
}

TEST(Layer2OwnLsp, DceZerothLspWithoutNicknamesAnnouncesNicknameOne)
{
    Layer2Lab lab(EISISServer::kModeDce);
    lab.router->SetHostNameEnabled(true);
    lab.router->SetHostName("dce-1");
    EISISL2TopologyRanges zero(0);
    zero.SetNicknamesFromList({});
    zero.SetTreeCount(3);
    lab.router->AddL2TopologyRange(zero);
    lab.Make();
    EXPECT_EQ(std::vector<std::string>{"81 01 C0"}, lab.Own(129)) << "the layer-2 NLPID";
    EXPECT_EQ(std::vector<std::string>{"89 05 64 63 65 2D 31"}, lab.Own(137));
    EXPECT_EQ(1, lab.trace.Count("Adding host name dce-1 in Lsp\n"));
    EXPECT_EQ(std::vector<std::string>{"F2 14 0A 01 02 03 00 06 05 01 00 FF 00 01 07 06 00 03 00 03 00 03"},
              lab.Own(242));
    EXPECT_TRUE(lab.Own(229).empty()) << "multi-topology is off";
}

TEST(Layer2OwnLsp, TrillZerothLspCarriesVersionNicknamesAndTrees)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->SetHostNameEnabled(true);
    lab.router->SetHostName("");
    lab.router->AddL2TopologyRange(TrillRange({EISISNicknameList(0x0A0B, 200, 300)}, 2));
    Harness& db = lab.Make();
    EXPECT_TRUE(lab.Own(137).empty()) << "an empty host name";
    EXPECT_EQ(std::vector<std::string>{"81 01 C0"}, lab.Own(129));
    // Version 0 (3 bytes), nickname (2 + 5), trees (2 + 6); then the
    // tree-root CLV of the broadcast root.
    const std::vector<std::string> capabilities = lab.Own(242);
    ASSERT_EQ(2u, capabilities.size());
    EXPECT_EQ("F2 17 0A 01 02 03 00 0D 01 00 06 05 C8 01 2C 0A 0B 07 06 00 02 00 02 00 02", capabilities[0]);
    EXPECT_EQ(1, lab.trace.Count("Adding Trill Version 0\n"));
    EXPECT_EQ(1u, db.l2TopologyRanges->capabilityPlacements.size());
}

TEST(Layer2OwnLsp, TrillVersionWithTheOptionAddsTwelve)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    Harness& db = lab.Make();
    std::unique_ptr<EISISClvRouterCapability> plain(db.NewRouterCapabilityClv());
    db.AddTrillVersionSubClv(*plain);
    EXPECT_EQ(5u + 3u, plain->GetLength());
    db.trillOptionFlag = true;
    std::unique_ptr<EISISClvRouterCapability> option(db.NewRouterCapabilityClv());
    db.AddTrillVersionSubClv(*option);
    EXPECT_EQ(5u + 12u, option->GetLength());
    EXPECT_EQ("F2 11 0A 01 02 03 00 0D 05 00 81 00 00 00 10 03 02 00 4A", EncodeHex(*option));
}

// --- SPB --------------------------------------------------------------------------------------------

EISISSPBBaseVIDRange BaseVid(uint32_t vid, int32_t ect, bool enabled = true)
{
    EISISSPBBaseVIDRange range;
    range.SetBaseVid(vid);
    range.SetEctAlgorithmIndex(ect);
    range.SetEnabled(enabled);
    range.SetBMac(EmProto_EMACAddress("00:00:5E:00:53:01"));
    return range;
}

EISISSPBTopologyRanges SpbRange(uint32_t topology)
{
    EISISSPBTopologyRanges range;
    range.SetTopologyId(topology);
    range.SetCistRootId(Layer2Blob({1, 2, 3, 4, 5, 6, 7, 8}));
    range.SetCistExternalRootPathCost(0x01020304);
    range.SetBridgePriority(0x1000);
    range.SetSpSourceId(0xABCDE);
    range.SetVFlag(true);
    return range;
}

TEST(Layer2OwnLsp, SpbStateFromTheFirstSpbTopologyRange)
{
    Layer2Lab lab(EISISServer::kModeSpb);
    EISISSPBTopologyRanges first = SpbRange(7);
    first.AddBaseVidRange(BaseVid(100, 0));
    first.AddBaseVidRange(BaseVid(200, 15));
    // 16 ECT algorithms: index 16 names none.
    first.AddBaseVidRange(BaseVid(400, 16));
    lab.router->AddSPBTopologyRange(first);
    EISISSPBTopologyRanges second = SpbRange(9);
    second.AddBaseVidRange(BaseVid(300, 1));
    lab.router->AddSPBTopologyRange(second);
    Harness& db = lab.Make();
    ASSERT_NE(nullptr, db.spbInstance);
    EXPECT_EQ(7, db.spbInstance->mtId);
    EXPECT_EQ((std::vector<uint16_t>{0, 0}), db.topologyIds) << "every range appends topology 0";
    EXPECT_EQ((std::map<uint16_t, uint32_t>{{100, 0x0080C201u}, {200, 0x0080C210u}}), db.spbInstance->ectByBaseVid);
    EXPECT_EQ(3u, db.spbInstance->baseVidRanges.Size());
    // Refused in the state and in the instance's tuples, traced each time.
    EXPECT_EQ(2, lab.trace.Count("Base VID 400: ECT algorithm index 16 names no ECT algorithm\n"));
    const auto* capability = dynamic_cast<const EISISClvMTAwareCapability*>(lab.OwnOf(144).front());
    ASSERT_NE(nullptr, capability);
    ASSERT_EQ(1u, capability->spbmInstances.size());
    EXPECT_EQ(2u, capability->spbmInstances[0].vlanTuples.size());
}

TEST(Layer2OwnLsp, TopologyIdsPast4095AreRefused)
{
    Layer2Lab lab(EISISServer::kModeDce);
    Harness& db = lab.Make();
    db.AddDCETopologyRange(EIsisPseudonodeId(kOwn, 0), DceRange(4094, 3, 1, {}), false);
    EXPECT_EQ((std::vector<uint16_t>{4094, 4095}), db.topologyIds);
    EXPECT_EQ(1, lab.trace.Count("The Topology Ids of the range run past 4095: those beyond are not added\n"));
    EISISL2InterestedVLANRanges vlans;
    vlans.SetEnabled(true);
    db.AddInterestedVlanRange(EIsisPseudonodeId(kOwn, 0), vlans, 5000);
    EXPECT_EQ(1, lab.trace.Count("The Topology Id:5000 is not a 12-bit id\n"));
}

TEST(Layer2OwnLsp, SpbZerothLspAndItsInstance)
{
    Layer2Lab lab(EISISServer::kModeSpb);
    EISISSPBTopologyRanges range = SpbRange(7);
    EISISSPBBaseVIDRange vid = BaseVid(0x123, 3);
    EISISSPBISidRanges isid;
    isid.SetIsid(0x010203);
    isid.SetTBit(true);
    isid.SetRBit(false);
    vid.AddISidRange(isid);
    EISISSPBISidRanges off;
    off.SetIsid(0x050505);
    off.SetEnabled(false);
    vid.AddISidRange(off);
    range.AddBaseVidRange(vid);
    // Not advertised: no tuple, no I-SID, still its service identifier.
    range.AddBaseVidRange(BaseVid(0x200, 0, false));
    lab.router->AddSPBTopologyRange(range);
    lab.Make();
    EXPECT_EQ(std::vector<std::string>{"81 01 C0"}, lab.Own(129));
    EXPECT_EQ(std::vector<std::string>{"E5 02 00 07"}, lab.Own(229));
    // Topology 7; instance (RFC 6329 16.1): CIST root, cost, priority, V
    // and SPSourceID, one tree, one tuple (U and M, ECT 0x0080C204, base VID
    // 0x123); then the two service identifiers (T flag and I-SID).
    EXPECT_EQ(std::vector<std::string>{"90 37 00 07 01 1B 01 02 03 04 05 06 07 08 01 02 03 04 10 00 00 1A BC DE 01 "
                                       "C0 00 80 C2 04 12 30 00 "
                                       "03 0C 00 00 5E 00 53 01 01 23 80 01 02 03 "
                                       "03 08 00 00 5E 00 53 01 02 00"},
              lab.Own(144));
}

TEST(Layer2OwnLsp, SpbInstanceWithoutBaseVidsAndAt29Tuples)
{
    struct Case {
        unsigned ranges;
        std::vector<uint32_t> lengths;
    };
    // 29 tuples fill one CLV (2 + 2 + 19 + 232 = 255); the 30th starts a
    // second instance; each base VID's service identifier follows.
    for (const Case& c : {Case{0, {2}}, Case{29, {255, 29 + 230, 11 * 10 + 2}}, Case{30, {255, 2 + 2 + 27 + 230}}}) {
        Layer2Lab lab(EISISServer::kModeSpb);
        EISISSPBTopologyRanges range = SpbRange(1);
        for (unsigned i = 0; i < c.ranges; ++i) range.AddBaseVidRange(BaseVid(1 + i, static_cast<int32_t>(i % 16)));
        lab.router->AddSPBTopologyRange(range);
        Harness& db = lab.Make();
        const std::vector<uint32_t> lengths = lab.OwnLengths(144);
        ASSERT_FALSE(lengths.empty());
        EXPECT_EQ(c.lengths.front(), lengths.front()) << c.ranges;
        for (uint32_t l : lengths) EXPECT_LE(l, 255u);
        EXPECT_EQ(lengths.size(), db.spbInstance->capabilityClvHandles.size());
        db.RemoveSPBInstanceClvs();
        EXPECT_TRUE(lab.OwnLengths(144).empty());
        EXPECT_TRUE(db.spbInstance->capabilityClvHandles.empty());
    }
}

// --- basic node CLVs and sub-CLV builders ---------------------------------------------------------

TEST(Layer2OwnLsp, BasicNodeClvsWithHostNameSuffixes)
{
    struct Case {
        int first;
        int second;
        const char* name;
    };
    const Case cases[] = {{3, 0, "H.3"}, {0, 7, "H.7"}, {12, 5, "H.12.5"}, {0, 0, "H"}};
    Layer2Lab lab(EISISServer::kModeIsis);
    lab.router->GetAreaAddressList().Add(Layer2Blob({0x49, 0x00, 0x01}));
    Harness& db = lab.Make();
    uint32_t system = 0x70000000;
    for (const Case& c : cases) {
        const EIsisPseudonodeId node(EIsisRouterId(++system, 0), 0);
        db.AddBasicLspClvs(node, 0, true, "H", c.first, c.second);
        EXPECT_EQ(1, lab.trace.Count(std::string("Adding host name ") + c.name + " in Lsp\n")) << c.name;
    }
    const EIsisPseudonodeId node(EIsisRouterId(++system, 0), 0);
    db.AddBasicLspClvs(node, 0xC0, false, "unused", 0, 0);
    // NLPIDs CC 81 8E by default, a given one alone; the router's first
    // area CLV on every node.
    std::vector<std::string> protocols;
    std::vector<std::string> areas;
    for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
        if (f->GetLspId().GetSystemId().GetHigh() < 0x70000000) continue;
        for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
            if (clv->GetType() == 129) protocols.push_back(EncodeHex(*clv));
            if (clv->GetType() == 1) areas.push_back(EncodeHex(*clv));
        }
    }
    EXPECT_EQ(
        (std::vector<std::string>{"81 03 CC 81 8E", "81 03 CC 81 8E", "81 03 CC 81 8E", "81 03 CC 81 8E", "81 01 C0"}),
        protocols);
    EXPECT_EQ(std::vector<std::string>(5, "01 04 03 49 00 01"), areas);
}

// Nodes made one after another with NLPIDs that change between them, some
// taken out again: each node that stays keeps the protocols CLV of its own
// NLPID, whatever was made or taken out after it.
TEST(Layer2OwnLsp, BasicNodeProtocolsStayTheirNodesThroughRemovals)
{
    struct Step {
        uint32_t node;
        uint8_t nlpid;       // made with this NLPID; 0xFF: the node taken out
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<std::string> protocols;  // of the nodes left, in LSP ID order
    };
    const std::string all = "81 03 CC 81 8E";
    const Case cases[] = {
        {{{1, 0}, {2, 0}, {3, 0}}, {all, all, all}},
        {{{1, 0}, {2, 0xC0}, {3, 0}, {4, 0xC0}}, {all, "81 01 C0", all, "81 01 C0"}},
        {{{1, 0}, {2, 0}, {1, 0xFF}, {3, 0}}, {all, all}},
        {{{1, 0xC0}, {1, 0xFF}, {1, 0}, {2, 0xC0}, {2, 0xFF}, {2, 0x8E}}, {all, "81 01 8E"}},
        {{{1, 0}, {2, 0}, {2, 0xFF}, {1, 0xFF}, {3, 0}, {4, 0xCC}}, {all, "81 01 CC"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        Layer2Lab lab(EISISServer::kModeIsis);
        Harness& db = lab.Make();
        for (const Step& step : c.steps) {
            const EIsisRouterId system(0x72000000 + step.node, 0);
            if (step.nlpid == 0xFF) {
                db.PurgeSystemFragments(system, false, 1);
            } else {
                db.AddBasicLspClvs(EIsisPseudonodeId(system, 0), step.nlpid, false, "", 0, 0);
            }
        }
        std::vector<std::string> protocols;
        for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId().GetHigh() < 0x72000000) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == 129) protocols.push_back(EncodeHex(*clv));
            }
        }
        EXPECT_EQ(c.protocols, protocols);
    }
}

TEST(Layer2OwnLsp, A255CharacterHostNameIsCutForItsSuffix)
{
    Layer2Lab lab(EISISServer::kModeIsis);
    Harness& db = lab.Make();
    const EIsisPseudonodeId node(EIsisRouterId(0x71000000, 0), 0);
    db.AddBasicLspClvs(node, 0, true, std::string(255, 'x'), 1, 2);
    const EISISClvField* name = nullptr;
    for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
        for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
            if (clv->GetType() == 137 && f->GetLspId().GetSystemId() == node.GetSystemId()) name = clv.Get();
        }
    }
    ASSERT_NE(nullptr, name);
    const auto* dynamic = dynamic_cast<const EISISClvDynamicHostName*>(name);
    ASSERT_NE(nullptr, dynamic);
    EXPECT_EQ(255u, dynamic->GetLength());
    EXPECT_EQ(std::string(251, 'x') + ".1.2", dynamic->GetHostName());
}

TEST(Layer2OwnLsp, MsdPairsOfTheAdvertisedEntries)
{
    EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    const EISISSubClvCodePoints saved = codes;
    codes.msdType1 = 1, codes.msdType2 = 41, codes.msdType3 = 42, codes.msdType4 = 43, codes.msdType5 = 44;
    EISISSubClvCodePoints::Publish(codes);
    EISISNetworkTopologyNode node;
    node.SetNodeMsd(2, {true, 8});
    node.SetNodeMsd(4, {true, 9});
    uint8_t pairs[10] = {};
    EXPECT_EQ(4, EISISLinkStateDB::EncodeNodeMsdPairs(node, pairs));
    EXPECT_EQ((std::vector<uint8_t>{42, 8, 44, 9}), std::vector<uint8_t>(pairs, pairs + 4));
    EISISClvRouterCapability capability;
    const uint32_t before = capability.GetLength();
    EISISLinkStateDB::SetNodeMsdSubClv(capability, node);
    EXPECT_EQ(before + 6, capability.GetLength());
    EISISNetworkTopologyNode none;
    EISISClvRouterCapability untouched;
    EISISLinkStateDB::SetNodeMsdSubClv(untouched, none);
    EXPECT_FALSE(untouched.nodeMsd.present);

    EISISL3NetworkTopologyLinkNodeData link;
    link.SetMsd(0, {true, 3});
    EXPECT_EQ(2, EISISLinkStateDB::EncodeLinkMsdPairs(link, pairs));
    EXPECT_EQ((std::vector<uint8_t>{1, 3}), std::vector<uint8_t>(pairs, pairs + 2));
    bool advertised = false;
    std::unique_ptr<EISISSubClvLinkMSD> msd(EISISLinkStateDB::NewLinkMsdSubClv(link, advertised));
    EXPECT_TRUE(advertised);
    EXPECT_EQ(2u, msd->GetLength());
    std::unique_ptr<EISISSubClvLinkMSD> empty(EISISLinkStateDB::NewLinkMsdSubClv({}, advertised));
    EXPECT_FALSE(advertised);

    // SRv6 capabilities: the O flag or-ed with the configured flags.
    node.SetSrv6CapOFlag(true);
    node.SetSrv6CapFlags(0x0001);
    EISISLinkStateDB::SetSRv6CapabilitySubClv(capability, node);
    EXPECT_EQ(0x4001, capability.srv6Cap.flags);
    EXPECT_TRUE(capability.srv6Cap.present);
    // Topology ids: the MT list, enabled or not, and the further ids.
    node.SetMtIds({{false, 2}});
    node.SetWorkIds({5});
    EXPECT_TRUE(EISISLinkStateDB::HasTopologyId(node, 2));
    EXPECT_TRUE(EISISLinkStateDB::HasTopologyId(node, 5));
    EXPECT_FALSE(EISISLinkStateDB::HasTopologyId(node, 0));
    EISISSubClvCodePoints::Publish(saved);
}

}  // namespace isislayer2ownlsp
