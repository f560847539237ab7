// The LSPs of simulated layer-2 nodes: the multi-topology CLVs and host
// names of DCE and TRILL nodes, their capability CLVs with nickname, trees
// and interested VLANs (LSP and MGROUP PDU), the MAC and group ranges
// shifted by the node number, the SPB instance's I-SIDs, and the dispatch
// by emulation mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eISISClvTE.h"
#include "eISISL3NetworkTopology.h"
#include "eISISL2NetworkTopology.h"
#include "eISISLayer2Clv.h"
#include "eISISNetworkTopology.h"
#include "eISISSPBNetworkTopology.h"
#include "isisEngineTestSupport.h"
#include "isisLayer2TestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"
#include "testArchiveUtil.h"

namespace isissimulatedlayer2_test {

using namespace isisengine_test;
using IsisTest::EncodeHex;

// System id 0A 00 00 00 00 07, used for the simulated node in every test here whatever its node
// number. Clvs() finds the node's fragments by it.
const EIsisRouterId kNode(0x0A000000, 0x0007);

// A switched-on range of `count` topology ids starting at `first`; TopologyRange(5, 3) stands for
// 5, 6 and 7.
EISISL2NodeTopologyRange TopologyRange(uint16_t first, uint16_t count)
{
    EISISL2NodeTopologyRange range;
    range.SetVlanId(0);  // switches the range on
    range.SetVlanId(first);
    // The count is set the way an edit arrives: field number 3 and the value as text, "130 " for
    // 130.
    const EmProto_eHal::FieldPath field{3};
    EmProto_EArchive ar = TestReader(std::to_string(count) + " ");
    EXPECT_TRUE(range.ProcessEdit(field.begin(), field.end(), ar));
    return range;
}

// An enabled range of interested VLANs. `perNode` shifts the first VLAN from one node to the next,
// `bridges` is the number of root bridges each node lists, and the last two flags choose whether
// the range goes into the LSP, the MGROUP PDU or both.
EISISL2NodeInterestedVLANRange Vlans(uint32_t first, uint32_t count, uint32_t step, uint32_t bridges,
                                     uint32_t perNode, bool lsp = true, bool mgroup = false)
{
    EISISL2NodeInterestedVLANRange v;
    v.SetBooleanParamsBit(EISISL2NodeInterestedVLANRange::kBitEnabled, true);
    v.SetBooleanParamsBit(EISISL2NodeInterestedVLANRange::kBitFirstSet, lsp);
    v.SetBooleanParamsBit(EISISL2NodeInterestedVLANRange::kBitSecondSet, mgroup);
    v.SetVlanIncrementPerNode(perNode);
    // Differs from the node's own nickname 0x0102, so a test can tell which of the two reached the
    // sub-CLV.
    v.SetNickname(0x0203);
    v.GetVlanRange().SetStartVlan(first);
    v.GetVlanRange().SetVlanCount(count);
    v.GetVlanRange().SetVlanStep(step);
    v.GetVlanRange().SetRootBridgeCount(bridges);
    v.GetVlanRange().SetRootBridgeStart(EmProto_EMACAddress("00:00:00:00:01:00"));
    return v;
}

// Db() builds a fresh lab, Generate() writes the node's LSPs into it, and Clvs() or VlansOf() read
// them back. `data` outlives the lab, so a test that loops over cases makes a new one before each
// Db(); otherwise the ranges of earlier cases would still be in it.
struct SimulatedLayer2 : testing::Test {
    std::unique_ptr<Layer2Lab> lab;
    std::shared_ptr<EISISL2NetworkTopologyData> data = std::make_shared<EISISL2NetworkTopologyData>();

    // The tests use mode 1 for DCE, 2 for SPB and 3 for TRILL.
    Harness& Db(uint8_t mode)
    {
        lab = std::make_unique<Layer2Lab>(mode);
        Harness& db = lab->Make();
        data->SetEnabled(true);
        EmProto_EIPAddress capability;
        // Reappears as the router id of the capability CLVs, 0A 09 08 07 or 0x0A090807.
        capability.FromString("10.9.8.7");
        data->SetTopologyIpAddress(capability);
        return db;
    }
    // A TRILL node data of nickname 0x0102, tree-root priority 0x40.
    static EISISNetworkTopologyNode Node(uint32_t index, bool routeRanges = true)
    {
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        // The id doubles as the node number that shifts VLANs, addresses and the host name; node 1
        // is not shifted.
        node.SetID(index);
        auto nodeData = std::make_shared<EISISTRILLNetworkTopologyNodeData>();
        nodeData->SetSystemId(kNode);
        nodeData->SetNickname(0x0102);
        nodeData->SetTreeRootPriority(0x40);
        // With false the node still gets its LSP but advertises no MAC ranges.
        nodeData->SetEnabled(routeRanges);
        node.SetData(nodeData);
        return node;
    }
    // Collects the node's CLVs of one type over its fragments, from the LSPs or the MGROUP PDUs.
    // The pointers lead into the PDUs themselves, so they must not be used after a purge or
    // another Db().
    std::vector<const EISISClvField*> Clvs(uint32_t type, bool mgroup = false) const
    {
        std::vector<const EISISClvField*> out;
        for (const EIsisOwnLsp* f : mgroup ? lab->lsdb->ownFragments.ownMgroupPdus : lab->lsdb->ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId() != kNode) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == type) out.push_back(clv.Get());
            }
        }
        return out;
    }
    // Gathers the sub-CLVs from every capability CLV 242, since a long list spreads over several.
    // The result holds copies. Topologies advertised in CLV 144 are not seen here; their test
    // reads that CLV directly.
    std::vector<EISISSubClvInterestedVlan> VlansOf(bool mgroup = false) const
    {
        std::vector<EISISSubClvInterestedVlan> out;
        for (const EISISClvField* clv : Clvs(242, mgroup)) {
            const auto& subs = dynamic_cast<const EISISClvRouterCapability*>(clv)->interestedVlans;
            out.insert(out.end(), subs.begin(), subs.end());
        }
        return out;
    }
    void Generate(uint32_t index, bool routeRanges = true)
    {
        EISISNetworkTopologyNode node = Node(index, routeRanges);
        lab->lsdb->GenerateL2CTNodeLsps(*lab->router, node, *data);
    }
};

// One CLV 229 holds up to 126 ids: 130 ids split into 126 and 4, 127 into 126 and 1. Topology 0 on
// its own needs no CLV, while two ids from 1 on get one.
TEST_F(SimulatedLayer2, MultiTopologyClvsHold126IdsAndDropOnlyALoneBaseTopology)
{
    const struct {
        uint16_t first, count;
        std::vector<unsigned> ids;  // per CLV 229
    } cases[] = {
        {0, 1, {}},
        {1, 130, {126, 4}},
        {1, 127, {126, 1}},
        {1, 2, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        data = std::make_shared<EISISL2NetworkTopologyData>();
        Db(1);
        data->GetTopologyRanges().AddCopy(TopologyRange(c.first, c.count));
        Generate(1);
        std::vector<unsigned> ids;
        for (const EISISClvField* clv : Clvs(229)) ids.push_back(dynamic_cast<const EISISClvMultiTopology*>(clv)->GetCount());
        EXPECT_EQ(c.ids, ids);
    }
}

// The first node carries the plain name, a later one a dot and its number less one: node 2 of "rb"
// becomes "rb.1", in bytes 72 62 2E 31 with the length grown from 2 to 4.
TEST_F(SimulatedLayer2, HostNameCarriesTheNodeNumberAfterTheFirstNode)
{
    Db(3);
    data->SetHostNameEnabled(true);
    data->SetHostName("rb");
    Generate(1);
    ASSERT_EQ(1u, Clvs(137).size());
    EXPECT_EQ("89 02 72 62", EncodeHex(*Clvs(137)[0]));
    EXPECT_EQ("81 01 C0", EncodeHex(*Clvs(129)[0])) << "the handler's layer-2 NLPID";
    // Both nodes share the system id kNode, so the first one's fragments have to go or its host
    // name would be counted with the second.
    lab->lsdb->PurgeSystemFragments(kNode, false, 1);
    Generate(2);
    ASSERT_EQ(1u, Clvs(137).size());
    EXPECT_EQ("89 04 72 62 2E 31", EncodeHex(*Clvs(137)[0]));
}

TEST_F(SimulatedLayer2, DceNodeCapabilityCarriesItsNicknameAndTwoTrees)
{
    Db(1);
    data->GetTopologyRanges().AddCopy(TopologyRange(0, 1));
    Generate(1);
    ASSERT_EQ(1u, Clvs(242).size());
    EXPECT_EQ("F2 14 0A 09 08 07 00 06 05 01 00 40 01 02 07 06 00 02 00 02 00 02", EncodeHex(*Clvs(242)[0]));
    // No VLAN range asks for the MGROUP PDU, so no capability is placed there.
    EXPECT_TRUE(Clvs(242, true).empty());
}

TEST_F(SimulatedLayer2, TrillNodeIsAnRBridgeWithTheTrillVersion)
{
    Db(3);
    // Put in place before Generate(), which enters the node here as an RBridge under its nickname.
    lab->lsdb->l2TopologyRanges = new TRILLState;
    data->GetTopologyRanges().AddCopy(TopologyRange(0, 1));
    Generate(1);
    ASSERT_EQ(1u, Clvs(242).size());
    EXPECT_TRUE(dynamic_cast<const EISISClvRouterCapability*>(Clvs(242)[0])->trillVersion.present);
    ASSERT_EQ(1u, lab->lsdb->l2TopologyRanges->rbridges.size());
    EXPECT_EQ(0x0102, lab->lsdb->l2TopologyRanges->rbridges.begin()->nickname);
}

// first VLAN, count, step, increment per node, node index -> sub-CLVs.
TEST_F(SimulatedLayer2, InterestedVlansMoveByNodeAndStopAt4095)
{
    // Node 3 would start at 4000 + 2 * 50 = 4100 and is held at 4095. Node 2 starts at 4050, and
    // its 200 VLANs are cut off at 4095. A step of 2 leaves gaps, so each VLAN gets a sub-CLV of
    // its own: 10, 12, 14. In the last case the third VLAN would be 4096 and becomes 4095.
    const struct {
        uint32_t first, count, step, perNode, index;
        std::vector<std::pair<uint16_t, uint16_t>> vlans;
    } cases[] = {
        {4000, 200, 1, 50, 3, {{4095, 4095}}},
        {4000, 200, 1, 50, 2, {{4050, 4095}}},
        {10, 3, 2, 0, 1, {{10, 10}, {12, 12}, {14, 14}}},
        {4092, 3, 2, 0, 1, {{4092, 4092}, {4094, 4094}, {4095, 4095}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + c.index);
        data = std::make_shared<EISISL2NetworkTopologyData>();
        Db(1);
        EISISL2NodeTopologyRange range = TopologyRange(0, 1);
        range.AddInterestedVlanRange(Vlans(c.first, c.count, c.step, 2, c.perNode));
        data->GetTopologyRanges().AddCopy(range);
        Generate(c.index);
        std::vector<std::pair<uint16_t, uint16_t>> got;
        for (const EISISSubClvInterestedVlan& sub : VlansOf()) {
            got.emplace_back(sub.GetVlanStart(), sub.GetVlanEnd());
            ASSERT_EQ(2u, sub.GetRootBridges().size());
            // Node n's root bridges follow those of the nodes before it.
            EmProto_EMACAddress first("00:00:00:00:01:00");
            // Two bridges per node: node 3 skips 2 * 2 = 4 addresses and begins at
            // 00:00:00:00:01:04.
            first.AddNumber(2 * (c.index - 1));
            EXPECT_EQ(first, sub.GetRootBridges()[0]);
            EXPECT_EQ(0x0203, sub.GetNickname());
        }
        EXPECT_EQ(c.vlans, got);
    }
}

// Both sides of the limit. Forty bridges of six bytes take 240 bytes, too many for a CLV of at
// most 255 once the other fields are added; 39 take 234 and fit. Even those find no room beside
// the nickname and trees, so they need a capability CLV of their own.
TEST_F(SimulatedLayer2, TooManyRootBridgesSkipTheRangeWithAMessage)
{
    for (uint32_t bridges : {40u, 39u}) {
        SCOPED_TRACE(bridges);
        data = std::make_shared<EISISL2NetworkTopologyData>();
        Db(1);
        EISISL2NodeTopologyRange range = TopologyRange(0, 1);
        range.AddInterestedVlanRange(Vlans(100, 1, 1, bridges, 0));
        data->GetTopologyRanges().AddCopy(range);
        Generate(1);
        const int skipped = lab->trace.Count("Cannot add L2 CT interested VLAN Range because it will not fit in any CLV\n");
        // The skipped range is reported once and leaves no sub-CLV behind, not even one with a
        // shortened bridge list.
        EXPECT_EQ(bridges == 40 ? 1 : 0, skipped);
        EXPECT_EQ(bridges == 40 ? 0u : 1u, VlansOf().size());
    }
}

TEST_F(SimulatedLayer2, FullCapabilityIsPlacedAndTheNextBeginsWithTheRouterIdOnly)
{
    Db(1);
    EISISL2NodeTopologyRange range = TopologyRange(0, 1);
    // Sub-CLVs of 70 bytes: three beside nickname and trees, then a new CLV.
    range.AddInterestedVlanRange(Vlans(10, 5, 2, 10, 0));
    data->GetTopologyRanges().AddCopy(range);
    Generate(1);
    const auto caps = Clvs(242);
    ASSERT_EQ(2u, caps.size());
    const auto* first = dynamic_cast<const EISISClvRouterCapability*>(caps[0]);
    const auto* second = dynamic_cast<const EISISClvRouterCapability*>(caps[1]);
    EXPECT_EQ(3u, first->interestedVlans.size());
    EXPECT_TRUE(first->nickName.present);
    EXPECT_EQ(2u, second->interestedVlans.size());
    // Nickname and trees are given once per node, so the continuation repeats only what identifies
    // the router.
    EXPECT_FALSE(second->nickName.present);
    EXPECT_EQ(0x0A090807u, second->routerId);
    for (const EISISClvField* clv : caps) EXPECT_LE(clv->GetLength(), 255u);
}

TEST_F(SimulatedLayer2, RangeMarkedForTheMgroupPduLeavesTheLspWithNicknameAndTreesOnly)
{
    Db(1);
    EISISL2NodeTopologyRange range = TopologyRange(0, 1);
    // The last two arguments turn the LSP off and the MGROUP PDU on for this range. Four VLANs at
    // step 1 form one run, 20 to 23, in a single sub-CLV.
    range.AddInterestedVlanRange(Vlans(20, 4, 1, 1, 0, false, true));
    data->GetTopologyRanges().AddCopy(range);
    Generate(1);
    EXPECT_TRUE(VlansOf().empty());
    ASSERT_EQ(1u, Clvs(242).size());
    // The LSP keeps its capability CLV even though no VLAN is left for it.
    EXPECT_TRUE(dynamic_cast<const EISISClvRouterCapability*>(Clvs(242)[0])->tree.present);
    const auto mgroup = VlansOf(true);
    ASSERT_EQ(1u, mgroup.size());
    EXPECT_EQ(20, mgroup[0].GetVlanStart());
    EXPECT_EQ(23, mgroup[0].GetVlanEnd());
    // The capability in the MGROUP PDU names the same router as the one in the LSP.
    EXPECT_EQ(0x0A090807u, dynamic_cast<const EISISClvRouterCapability*>(Clvs(242, true)[0])->routerId);
}

// Topologies other than 0 go into CLV 144, which carries a topology id, and not into CLV 242. Ids
// 5, 6 and 7 each get their own CLV with nickname, trees and VLANs repeated in full.
TEST_F(SimulatedLayer2, TopologyRangeOfThreeIdsGivesThreeMtAwareCapabilities)
{
    Db(1);
    EISISL2NodeTopologyRange range = TopologyRange(5, 3);
    range.AddInterestedVlanRange(Vlans(30, 1, 1, 0, 0));
    data->GetTopologyRanges().AddCopy(range);
    Generate(1);
    const auto caps = Clvs(144);
    ASSERT_EQ(3u, caps.size());
    for (uint16_t i = 0; i < 3; ++i) {
        const auto* mt = dynamic_cast<const EISISClvMTAwareCapability*>(caps[i]);
        EXPECT_EQ(5 + i, mt->topologyId);
        EXPECT_TRUE(mt->nickName.present);
        EXPECT_TRUE(mt->tree.present);
        ASSERT_EQ(1u, mt->interestedVlans.size());
        EXPECT_EQ(30, mt->interestedVlans[0].GetVlanStart());
    }
    EXPECT_TRUE(Clvs(242).empty());
}

TEST_F(SimulatedLayer2, MacAndGroupRangesMoveByTheNodeNumber)
{
    Db(3);
    EISISL2NodeUnicastMacRange unicast;
    unicast.GetRange().SetEnabled(true);
    unicast.GetRange().SetCount(1);
    unicast.GetRange().SetStart(EmProto_EMACAddress("00:00:00:00:00:10"));
    unicast.SetMacStepPerNode(EmProto_EMACAddress("00:00:00:00:01:00"));
    data->AddUnicastMacRange(unicast);
    EISISL2NodeUnicastMacRange grouped = unicast;
    grouped.GetRange().SetStart(EmProto_EMACAddress("00:00:00:00:00:20"));
    // Two of these steps add up to 01:00:00:00:00:00, which sets the group bit. Such an address
    // cannot be a unicast one, so the range's own start is advertised unshifted.
    grouped.SetMacStepPerNode(EmProto_EMACAddress("00:80:00:00:00:00"));
    data->AddUnicastMacRange(grouped);
    EISISL2NodeMulticastIPGroupRange group(false);
    group.GetRange().SetEnabled(true);
    group.GetRange().SetGroupCount(1);
    EmProto_EIPAddress start, step;
    start.FromString("225.0.0.1");
    step.FromString("0.0.0.4");
    group.GetRange().SetGroupStart(start);
    group.SetGroupAddressStepPerNode(step);
    data->AddIpv4GroupRange(group);
    Generate(3);
    std::string macs;
    // The bar keeps a match from running over the border between two CLVs.
    for (const EISISClvField* clv : Clvs(147)) macs += EncodeHex(*clv) + "|";
    EXPECT_NE(std::string::npos, macs.find("00 00 00 00 02 10")) << macs;
    EXPECT_NE(std::string::npos, macs.find("00 00 00 00 00 20")) << "a group-bit start keeps the range's: " << macs;
    std::string groups;
    for (const EISISClvField* clv : Clvs(142)) groups += EncodeHex(*clv);
    EXPECT_NE(std::string::npos, groups.find("E1 00 00 09")) << groups;
}

TEST_F(SimulatedLayer2, NodeWithoutRouteRangesAdvertisesNoRanges)
{
    Db(3);
    EISISL2NodeUnicastMacRange unicast;
    unicast.GetRange().SetEnabled(true);
    unicast.GetRange().SetCount(1);
    data->AddUnicastMacRange(unicast);
    Generate(1, false);
    EXPECT_TRUE(Clvs(147).empty());
    // CLV 129 shows that the LSP was generated, so the missing MAC CLV is not just a missing node.
    EXPECT_FALSE(Clvs(129).empty());
}

// --- SPB nodes ---------------------------------------------------------------------------------------

struct SimulatedSpb : SimulatedLayer2 {
    // Handed to the SPB generator in place of the inherited `data`, which Db() still fills in.
    std::shared_ptr<EISISSPBNetworkTopologyData> spb = std::make_shared<EISISSPBNetworkTopologyData>();

    // Lists the I-SIDs of all the node's CLVs 144 in the order placed. On the way it checks that
    // every service names the node's system id, read as a MAC address, as its backbone MAC.
    std::vector<uint32_t> Isids() const
    {
        std::vector<uint32_t> out;
        for (const EISISClvField* clv : Clvs(144)) {
            for (const auto& service : dynamic_cast<const EISISClvMTAwareCapability*>(clv)->serviceIdentifiers) {
                EXPECT_EQ(kNode.ToMACAddress(), service.bMac);
                for (const auto& e : service.iSidEntries) out.push_back(e.iSid);
            }
        }
        return out;
    }
};

// Node 3 takes the topology's I-SID moved by two steps, 1000 + 2 * 10 = 1020. If the node has a
// range of its own, that one replaces the topology's and is not shifted: 77.
TEST_F(SimulatedSpb, NodeAdvertisesTheTopologyIsidsShiftedOrItsOwn)
{
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        spb = std::make_shared<EISISSPBNetworkTopologyData>();
        Db(2);
        EISISSPBNodeTopologyRange range;
        EISISSPBNodeBaseVIDRange vid;
        vid.SetBaseVid(100);
        EISISSPBMNodeISIDRange isid;
        isid.SetIsidStart(1000);
        // The step from one node to the next, as the expected 1020 shows.
        isid.SetIsidValue2(10);
        vid.AddIsidRange(isid);
        range.AddBaseVidRange(vid);
        spb->AddNodeTopologyRange(range);
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        node.SetID(3);
        auto nodeData = std::make_shared<EISISSPBNetworkTopologyNodeData>();
        nodeData->SetSystemId(kNode);
        nodeData->SetEnabled(true);
        nodeData->SetSpSourceId(0x123);
        if (own) {
            EISISSPBNodeTopologyRange mine;
            EISISSPBNodeBaseVIDRange mineVid;
            EISISSPBMNodeISIDRange entry;
            entry.SetIsidStart(77);
            // This range sets no base VID. The instance CLV checked below still carries 100, so
            // the node's own range replaces the I-SIDs and not the topology's VLANs.
            mineVid.AddIsidRange(entry);
            mine.AddBaseVidRange(mineVid);
            nodeData->AddNodeTopologyRange(mine);
        }
        node.SetData(nodeData);
        lab->lsdb->GenerateSpbNodeLsps(node, *spb);
        EXPECT_EQ(std::vector<uint32_t>{own ? 77u : 1020u}, Isids());
        ASSERT_EQ(1u, Clvs(229).size());
        const auto* mt = dynamic_cast<const EISISClvMTAwareCapability*>(Clvs(144)[0]);
        ASSERT_EQ(1u, mt->spbmInstances.size());
        EXPECT_EQ(0x123u, mt->spbmInstances[0].spSourceId);
        ASSERT_EQ(1u, mt->spbmInstances[0].vlanTuples.size());
        EXPECT_EQ(100, mt->spbmInstances[0].vlanTuples[0].baseVid);
    }
}

// --- dispatch by emulation mode -------------------------------------------------------------------------

TEST_F(SimulatedLayer2, UnknownEmulationModeIsTracedAndStillPlacesTheLinks)
{
    Harness& db = Db(1);
    data->GetTopologyRanges().AddCopy(TopologyRange(0, 1));
    EISISNetworkTopology topology(data);
    topology.SetParent(lab->router);
    // Layer-3 node data: the link step of an unknown mode is the layer-3 one.
    EISISNetworkTopologyNode node;
    node.SetEnabled(true);
    auto nodeData = std::make_shared<EISISL3NetworkTopologyNodeData>();
    nodeData->SetSystemId(kNode);
    nodeData->SetWideMetrics(true);
    node.SetData(nodeData);
    node.AddLink(isissimulatedtopology_test::L3Link<EISISNetworkTopologyLinkNode>(EIsisRouterId(0x0A000000, 0x0008)));
    // Everything below works on the node the topology holds, so it is looked up by the id returned
    // here.
    const uint32_t id = topology.AddNode(node);
    EISISNetworkTopologyNode& added = *topology.GetNodes().GetByID(id);

    // A mode without a generator of its own: the node part is traced and left out, seen in the
    // missing CLV 129, while the link step still runs.
    db.emulationMode = 9;
    db.ProcessL2CTNodeEnable(topology, added, nullptr);
    EXPECT_EQ(1, lab->trace.Count("ProcessL2CTNodeEnable: Unknown Emulation Type\n"));
    EXPECT_TRUE(Clvs(129).empty());
    EXPECT_FALSE(Clvs(22).empty()) << "the node's link";

    db.emulationMode = 1;
    // Clears the first pass away. The table of link CLVs is emptied by hand, as its entries belong
    // to the fragments just purged.
    db.PurgeSystemFragments(kNode, false, 1);
    db.linkClvs.clear();
    db.ProcessL2CTNodeEnable(topology, added, nullptr);
    EXPECT_FALSE(Clvs(129).empty());
    EXPECT_FALSE(Clvs(242).empty());
}

}  // namespace isissimulatedlayer2_test
