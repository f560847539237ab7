// The server on layer-2 and SPB simulated topologies: the commands that add,
// replace and delete their ranges, the numbering of new I-SID ranges, and
// the field edits that reach the ranges, the topology data and the nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eISISServer.h"
#include "isisConfigTestSupport.h"

namespace {

using isisconfigtest::Archived;
using isisconfigtest::Path;
using lstest::Bytes;
using lstest::Command;
using Ids = std::vector<uint32_t>;

constexpr int kAdd = 5;
constexpr int kReplace = 2;
constexpr int kDelete = 6;
constexpr int kEdit = 7;

// Router 1 holds topology 1 with layer-2 data and one TRILL node, and
// topology 2 with SPB data and one SPB node.
class IsisL2SpbTopologyTree : public testing::Test {
protected:
    void SetUp() override
    {
        server.AddRouter(EISISRouter());
        EISISRouter* router = server.FindRouter(Path({0, 1, 1}), 2);
        ASSERT_NE(router, nullptr);
        EISISNetworkTopology l2(std::make_shared<EISISL2NetworkTopologyData>());
        EISISNetworkTopologyNode trill;
        trill.SetData(std::make_shared<EISISTRILLNetworkTopologyNodeData>());
        l2.AddNode(trill);
        router->AddNetworkTopology(l2);
        EISISNetworkTopology spb(std::make_shared<EISISSPBNetworkTopologyData>());
        EISISNetworkTopologyNode spbNode;
        spbNode.SetData(std::make_shared<EISISSPBNetworkTopologyNodeData>());
        spb.AddNode(spbNode);
        router->AddNetworkTopology(spb);
        l2Data = dynamic_cast<EISISL2NetworkTopologyData*>(&router->GetNetworkTopologies().GetByID(1)->GetData());
        spbData = dynamic_cast<EISISSPBNetworkTopologyData*>(&router->GetNetworkTopologies().GetByID(2)->GetData());
        ASSERT_NE(l2Data, nullptr);
        ASSERT_NE(spbData, nullptr);
    }

    uint32_t Add(const Ids& parent, const std::string& item)
    {
        EmProto_EMultiComponentId created;
        if (!server.ApplyConfigEvent(Command(kAdd, parent, {}, item), &event, &created)) return 0;
        return created.GetIds().empty() ? 0 : created.GetIds().front();
    }

    bool Apply(const ESingleCommand& command) { return server.ApplyConfigEvent(command, &event, nullptr); }

    bool Edit(const Ids& parent, uint32_t id, uint32_t field, const std::string& value)
    {
        return Apply(Command(kEdit, parent, {id}, value, {field}));
    }

    EISISServer server;
    EISISL2NetworkTopologyData* l2Data = nullptr;
    EISISSPBNetworkTopologyData* spbData = nullptr;
    EmProto_eHal::ConfigEventLS event;
};

TEST_F(IsisL2SpbTopologyTree, CommandsReachEveryRangeList)
{
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 9}, Archived(EISISL2NodeTopologyRange())), 1u);
    EXPECT_EQ(l2Data->GetTopologyRanges().GetByID(1)->GetParent(), l2Data);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 9, 1, 4}, Archived(EISISL2NodeInterestedVLANRange())), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 10}, Archived(EISISL2NodeUnicastMacRange())), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 11}, Archived(EISISL2NodeMulticastMacRange())), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 12}, Archived(EISISL2NodeMulticastIPGroupRange(false))), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 13}, Archived(EISISL2NodeMulticastIPGroupRange(true))), 1u);
    EXPECT_TRUE(l2Data->GetIpv6GroupRanges().GetByID(1)->IsIpv6());
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 1, 1, 17}, Archived(EISISUnicastMacRange())), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 1, 1, 1, 20}, Archived(EISISGroupRange(true))), 1u);
    // The layer-2 lists are not there under SPB data.
    EXPECT_EQ(Add({0, 1, 1, 44, 2, 10}, Archived(EISISL2NodeUnicastMacRange())), 0u);

    EXPECT_EQ(Add({0, 1, 1, 44, 2, 15}, Archived(EISISSPBNodeTopologyRange())), 1u);
    EXPECT_EQ(Add({0, 1, 1, 44, 2, 15, 1, 1}, Archived(EISISSPBNodeBaseVIDRange())), 1u);
    // New I-SID ranges are numbered from the base VID range's next I-SID.
    const Ids isids = {0, 1, 1, 44, 2, 15, 1, 1, 1, 5};
    EXPECT_EQ(Add(isids, Archived(EISISSPBMNodeISIDRange())), 1u);
    EXPECT_EQ(Add(isids, Archived(EISISSPBMNodeISIDRange())), 2u);
    const EISISSPBNodeBaseVIDRange* vid = spbData->GetNodeTopologyRanges().GetByID(1)->GetBaseVidRanges().GetByID(1);
    EXPECT_EQ(vid->GetIsidRanges().GetByID(2)->GetIsidStart(), 2u);
    EXPECT_EQ(vid->GetNextIsid(), 3u);

    EISISL2NodeUnicastMacRange replacement;
    replacement.SetMacStepPerNode(isisconfigtest::Mac("00:00:00:00:00:10"));
    EXPECT_TRUE(Apply(Command(kReplace, {0, 1, 1, 44, 1, 10}, {1}, Archived(replacement))));
    EXPECT_EQ(l2Data->GetUnicastMacRanges().GetByID(1)->GetMacStepPerNode(), isisconfigtest::Mac("00:00:00:00:00:10"));
    EXPECT_TRUE(Apply(Command(kDelete, isids, {1})));
    EXPECT_EQ(vid->GetIsidRanges().Size(), 1u);
    EXPECT_TRUE(Apply(Command(kDelete, {0, 1, 1, 44, 1, 13}, {1})));
    EXPECT_EQ(l2Data->GetIpv6GroupRanges().Size(), 0u);
}

TEST_F(IsisL2SpbTopologyTree, FieldEditsReachRangesDataAndNodes)
{
    l2Data->AddTopologyRange(EISISL2NodeTopologyRange());
    EISISSPBNodeTopologyRange range;
    range.AddBaseVidRange(EISISSPBNodeBaseVIDRange());
    spbData->AddNodeTopologyRange(range);
    const Ids isids = {0, 1, 1, 44, 2, 15, 1, 1, 1, 5};
    ASSERT_EQ(Add(isids, Archived(EISISSPBMNodeISIDRange())), 1u);
    EISISSPBNodeBaseVIDRange* vid = spbData->GetNodeTopologyRanges().GetByID(1)->GetBaseVidRanges().GetByID(1);

    EXPECT_TRUE(Edit({0, 1, 1, 44, 1, 9}, 1, 2, "70000 "));
    EXPECT_EQ(l2Data->GetTopologyRanges().GetByID(1)->GetVlanId(), 4095);
    EXPECT_TRUE(Edit({0, 1, 1, 44}, 2, EISISSPBNetworkTopologyData::kFieldIsReachabilityMetric, "100 "));
    EXPECT_EQ(spbData->GetIsReachabilityMetric(), 63u);
    EXPECT_TRUE(Edit({0, 1, 1, 44}, 1, EISISL2NetworkTopologyData::kFieldAuxFlag, "1 "));
    EXPECT_TRUE(l2Data->GetAuxFlag());
    EXPECT_TRUE(Edit(isids, 1, 20, "4660 "));
    EXPECT_EQ(vid->GetIsidRanges().GetByID(1)->GetVlan().GetFirstTag() >> 16, 0x8100u);
    EXPECT_TRUE(Edit({0, 1, 1, 44, 2, 15, 1, 1}, 1, 1, "5000 "));
    EXPECT_EQ(vid->GetBaseVid(), 4095);
    EXPECT_TRUE(Edit({0, 1, 1, 44, 1, 1}, 1, EISISTRILLNetworkTopologyNodeData::kFieldNickname, "70001 "));
    const auto& trill = dynamic_cast<const EISISTRILLNetworkTopologyNodeData&>(
        *server.FindNetworkTopologyNode(Path({0, 1, 1, 44, 1, 1, 1}), 2)->GetData());
    EXPECT_EQ(trill.GetNickname(), 4465);
    EXPECT_TRUE(Edit({0, 1, 1, 44, 2, 1}, 1, EISISSPBNetworkTopologyNodeData::kFieldSpSourceId, "1193046 "));

    // An ID a range does not know is refused and changes nothing.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Edit({0, 1, 1, 44, 1, 9}, 1, 4, "1 "));
    EXPECT_FALSE(Edit(isids, 1, 16, "1 "));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(l2Data->GetTopologyRanges().GetByID(1)->GetVlanId(), 4095);
}

TEST_F(IsisL2SpbTopologyTree, NodeRangeLookupsOnlyUnderSpbData)
{
    EISISSPBNodeTopologyRange range;
    EISISSPBNodeBaseVIDRange vid;
    vid.AddIsidRange(EISISSPBMNodeISIDRange());
    range.AddBaseVidRange(vid);
    spbData->AddNodeTopologyRange(range);
    EISISSPBNodeTopologyRange* topo = spbData->GetNodeTopologyRanges().GetByID(1);
    EISISSPBNodeBaseVIDRange* base = topo->GetBaseVidRanges().GetByID(1);
    EISISSPBMNodeISIDRange* isid = base->GetIsidRanges().GetByID(1);
    ASSERT_NE(isid, nullptr);

    const Ids topoPath = {0, 1, 1, 44, 2, 15, 1};
    const Ids basePath = {0, 1, 1, 44, 2, 15, 1, 1, 1};
    const Ids isidPath = {0, 1, 1, 44, 2, 15, 1, 1, 1, 5, 1};
    EXPECT_EQ(server.FindSPBNodeTopologyRange(Path(topoPath), 2), topo);
    EXPECT_EQ(server.FindSPBNodeTopologyRange(Path(isidPath), 1), topo);
    EXPECT_EQ(server.FindSPBNodeTopologyRange(Path(isidPath), 2), nullptr);
    EXPECT_EQ(server.FindSPBNodeBaseVIDRange(Path(basePath), 2), base);
    EXPECT_EQ(server.FindSPBNodeBaseVIDRange(Path(isidPath), 1), base);
    EXPECT_EQ(server.FindSPBNodeBaseVIDRange(Path(isidPath), 2), nullptr);
    EXPECT_EQ(server.FindSPBMNodeISIDRange(Path(isidPath), 2), isid);
    EXPECT_EQ(server.FindSPBNodeTopologyRangeList(Path({0, 1, 1, 44, 2, 15}), 2), &spbData->GetNodeTopologyRanges());
    EXPECT_EQ(server.FindSPBNodeBaseVIDRangeList(Path({0, 1, 1, 44, 2, 15, 1, 1}), 2), &topo->GetBaseVidRanges());
    EXPECT_EQ(server.FindSPBMNodeISIDRangeList(Path({0, 1, 1, 44, 2, 15, 1, 1, 1, 5}), 2), &base->GetIsidRanges());
    const EISISServer& reader = server;
    EXPECT_EQ(reader.FindSPBMNodeISIDRange(Path(isidPath), 2), isid);

    EmProto_EMultiComponentId ids(Path({0, 1, 1, 44, 2, 15, 1, 1, 1, 5}), {7, 1});
    const std::list<EISISSPBMNodeISIDRange*> found = server.FindAllSPBMNodeISIDRanges(ids);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), isid);
    EXPECT_EQ(server.FindAllSPBNodeTopologyRanges(EmProto_EMultiComponentId(Path({0, 1, 1, 44, 2, 15}), {1})).size(),
              1u);
    EXPECT_EQ(server.FindAllSPBNodeBaseVIDRanges(EmProto_EMultiComponentId(Path(topoPath), {1})).size(), 0u);

    // Topology 1 holds layer-2 data: list 15 is not there.
    EXPECT_EQ(server.FindSPBNodeTopologyRange(Path({0, 1, 1, 44, 1, 15, 1}), 1), nullptr);
    EXPECT_EQ(server.FindSPBNodeTopologyRangeList(Path({0, 1, 1, 44, 1, 15}), 2), nullptr);
    EXPECT_EQ(server.FindSPBMNodeISIDRange(Path({0, 1, 1, 44, 1, 15, 1, 1, 1, 5, 1}), 1), nullptr);
}

TEST_F(IsisL2SpbTopologyTree, FindAllRoutersKeepsTheCommandsOrder)
{
    server.AddRouter(EISISRouter());
    server.AddRouter(EISISRouter());
    server.AddRouter(EISISRouter());
    std::vector<ELSRouter*> routers;
    ASSERT_TRUE(server.FindAllRouters(EmProto_EMultiComponentId(Path({0, 1}), {3, 9, 4}), routers));
    ASSERT_EQ(routers.size(), 2u);
    EXPECT_EQ(routers[0], server.FindRouter(Path({0, 1, 3}), 2));
    EXPECT_EQ(routers[1], server.FindRouter(Path({0, 1, 4}), 2));
    std::vector<ELSRouter*> none;
    EXPECT_FALSE(server.FindAllRouters(EmProto_EMultiComponentId(Path({0, 1, 1}), {1}), none));
    EXPECT_TRUE(none.empty());
    std::vector<ELSInterface*> interfaces;
    EXPECT_FALSE(server.FindAllInterfaces(EmProto_EMultiComponentId(Path({0, 1, 1, 1}), {1}), interfaces));
    std::vector<ELSRouteRange*> ranges;
    EXPECT_FALSE(server.FindAllRouteRanges(EmProto_EMultiComponentId(Path({0, 1, 1, 2, 1}), {1}), ranges));
}

}  // namespace
