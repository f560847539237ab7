// SPB simulated topologies: the topology and node data with their limits and
// archives, and the component paths of every layer-2 and SPB range, beside
// the look-alike paths of grids and SPBM networks that must not match them.
#include <gtest/gtest.h>

#include <functional>

#include "isisConfigTestSupport.h"
#include "eISISL2NetworkTopology.h"
#include "eISISSPBNetworkTopology.h"

using namespace lstest;
using namespace isisconfigtest;

TEST(ISISSPBNetworkTopologyData, EditsAndDefaults)
{
    EISISSPBNetworkTopologyData data;
    EXPECT_EQ(data.GetKind(), 2);
    EXPECT_EQ(data.GetIsReachabilityMetric(), 10u);
    EXPECT_EQ(data.GetNodeTopologyRanges().Size(), 0u);
    for (const auto& [value, stored] : {std::pair{"100 ", 63u}, {"63 ", 63u}, {"0 ", 0u}}) {
        EXPECT_TRUE(Edit(data, 16, value));
        EXPECT_EQ(data.GetIsReachabilityMetric(), stored) << value;
    }
    EXPECT_TRUE(Edit(data, 1, "1 "));
    EXPECT_TRUE(data.IsEnabled());
    EXPECT_FALSE(Edit(data, 17, "1 "));

    EISISSPBNetworkTopologyNodeData node;
    EXPECT_EQ(node.GetKind(), 1);
    EXPECT_EQ(node.GetBridgePriority(), 0x8000);
    EXPECT_EQ(node.GetSpSourceId(), 0u);
    EXPECT_TRUE(Edit(node, 10, "1193046 "));
    EXPECT_EQ(node.GetSpSourceId(), 0xFFFFFu);
    EXPECT_TRUE(Edit(node, 11, "4096 "));
    EXPECT_EQ(node.GetBridgePriority(), 4096);
    EXPECT_TRUE(Edit(node, 1, Bytes(EIsisRouterId(0, 0x100))));
    EXPECT_FALSE(Edit(node, 12, "1 "));
}

TEST(ISISSPBNetworkTopologyData, ArchivesThroughTheTopology)
{
    EISISSPBNetworkTopologyData data;
    data.SetIsReachabilityMetric(20);
    EISISSPBNodeTopologyRange range;
    range.SetSpbMetricA(30);
    range.AddBaseVidRange(EISISSPBNodeBaseVIDRange());
    data.AddNodeTopologyRange(range);
    EISISNetworkTopology topology(data.Clone());
    topology.SetID(7);

    EISISSPBNetworkTopologyNodeData nodeData;
    nodeData.SetSpSourceId(5);
    nodeData.AddNodeTopologyRange(range);
    EISISNetworkTopologyNode node;
    node.SetData(nodeData.Clone());
    topology.AddNode(node);

    const std::string text = Bytes(topology);
    EISISNetworkTopology back;
    Read(back, text);
    EXPECT_EQ(Bytes(back), text);
    const auto* read = dynamic_cast<const EISISSPBNetworkTopologyData*>(&back.GetData());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetIsReachabilityMetric(), 20u);
    const auto& ranges = read->GetNodeTopologyRanges();
    ASSERT_EQ(ranges.Size(), 1u);
    const EISISSPBNodeTopologyRange* readRange = ranges.GetItem(ranges.Begin());
    EXPECT_EQ(readRange->GetParent(), read);
    EXPECT_EQ(readRange->GetSpbMetricA(), 30u);

    // Paths from the topology down, without a router.
    EmProto_EComponentId path;
    readRange->GetBaseVidRangeAt(0)->GetComponentId(path);
    EXPECT_EQ(path, Path({44, 7, 15, readRange->GetId(), 1, readRange->GetBaseVidRangeAt(0)->GetId()}));

    const EISISNetworkTopologyNode* readNode = back.GetNodes().GetItem(back.GetNodes().Begin());
    const auto* readNodeData = dynamic_cast<const EISISSPBNetworkTopologyNodeData*>(readNode->GetData().get());
    ASSERT_NE(readNodeData, nullptr);
    EXPECT_EQ(readNodeData->GetSpSourceId(), 5u);
    // The node's instances have no parent: their paths hold their own words.
    const auto& nodeRanges = readNodeData->GetNodeTopologyRanges();
    ASSERT_EQ(nodeRanges.Size(), 1u);
    EXPECT_EQ(nodeRanges.GetItem(nodeRanges.Begin())->GetParent(), nullptr);
    nodeRanges.GetItem(nodeRanges.Begin())->GetComponentId(path);
    EXPECT_EQ(path, Path({15, nodeRanges.GetIDAt(nodeRanges.Begin())}));

    // Node data of version 1 has no instances and restores the defaults of
    // the two numbers before reading them.
    EISISSPBNetworkTopologyNodeData v1;
    v1.SetBridgePriority(1);
    const std::string base = Bytes(EISISNetworkTopologyNodeData()).substr(2);
    Read(v1, base + "1 9 10 ");
    EXPECT_EQ(v1.GetSpSourceId(), 9u);
    EXPECT_EQ(v1.GetBridgePriority(), 10);
    EXPECT_EQ(SerializeErrorOf([&] { Read(v1, base + "3 "); }), "EISISSPBNetworkTopologyNodeData::SerializeIn");
    EISISSPBNetworkTopologyData refused;
    EXPECT_EQ(SerializeErrorOf([&] { Read(refused, "0 0 0 2 "); }), "EISISSPBNetworkTopologyData::SerializeIn");
}

TEST(ISISSPBNetworkTopologyData, ComponentPathRecognisers)
{
    using Recogniser = std::function<uint32_t(const EmProto_EComponentId&)>;
    const std::vector<std::pair<const char*, Recogniser>> recognisers = {
        {"SPB node topology range", &EISISSPBNodeTopologyRange::GetNodeTopologyRangeIdFromComponentId},
        {"SPB base VID range", &EISISSPBNodeBaseVIDRange::GetBaseVidRangeIdFromComponentId},
        {"SPB I-SID range", &EISISSPBMNodeISIDRange::GetIsidRangeIdFromComponentId},
        {"L2 topology range", &EISISL2NodeTopologyRange::GetTopologyRangeIdFromComponentId},
        {"L2 interested-VLAN range", &EISISL2NodeInterestedVLANRange::GetInterestedVlanRangeIdFromComponentId},
        {"L2 unicast MAC range", &EISISL2NodeUnicastMacRange::GetUnicastMacRangeIdFromComponentId},
        {"L2 multicast MAC range", &EISISL2NodeMulticastMacRange::GetMulticastMacRangeIdFromComponentId},
        {"L2 IPv4 group range", &EISISL2NodeMulticastIPGroupRange::GetIpv4GroupRangeIdFromComponentId},
        {"L2 IPv6 group range", &EISISL2NodeMulticastIPGroupRange::GetIpv6GroupRangeIdFromComponentId},
        {"TRILL node unicast MAC range",
         [](const EmProto_EComponentId& p) {
             return EISISTRILLNetworkTopologyNodeData::GetNodeRangeIdFromComponentId(
                 p, EISISTRILLNetworkTopologyNodeData::kUnicastMacList);
         }},
        {"TRILL node second group range", [](const EmProto_EComponentId& p) {
             return EISISTRILLNetworkTopologyNodeData::GetNodeRangeIdFromComponentId(
                 p, EISISTRILLNetworkTopologyNodeData::kSecondGroupList);
         }},
    };
    const struct {
        std::vector<uint32_t> path;
        const char* match;  // the one recogniser that takes the path, or none
    } cases[] = {
        {{1, 2, 3, 44, 7, 15, 2}, "SPB node topology range"},
        {{1, 2, 3, 44, 7, 15, 2, 1, 4}, "SPB base VID range"},
        {{1, 2, 3, 44, 7, 15, 2, 1, 4, 5, 9}, "SPB I-SID range"},
        {{1, 2, 3, 44, 7, 9, 2}, "L2 topology range"},
        {{1, 2, 3, 44, 7, 9, 2, 4, 9}, "L2 interested-VLAN range"},
        {{1, 2, 3, 44, 7, 10, 9}, "L2 unicast MAC range"},
        {{1, 2, 3, 44, 7, 11, 9}, "L2 multicast MAC range"},
        {{1, 2, 3, 44, 7, 12, 9}, "L2 IPv4 group range"},
        {{1, 2, 3, 44, 7, 13, 9}, "L2 IPv6 group range"},
        {{1, 2, 3, 44, 7, 1, 3, 17, 9}, "TRILL node unicast MAC range"},
        {{1, 2, 3, 44, 7, 1, 3, 20, 9}, "TRILL node second group range"},
        // One word more or less.
        {{1, 2, 3, 44, 7, 12, 9, 1}, nullptr},
        {{1, 2, 3, 44, 7, 15, 2, 1}, nullptr},
        // SPBM networks (66) and L2 grids (43) of the router: their node
        // topology, node base VID, node I-SID and interested-VLAN ranges.
        {{1, 2, 3, 66, 7, 1, 2}, nullptr},
        {{1, 2, 3, 66, 7, 1, 2, 1, 4}, nullptr},
        {{1, 2, 3, 66, 7, 15, 2, 1, 4, 5, 9}, nullptr},
        {{1, 2, 3, 43, 7, 9, 2, 4, 9}, nullptr},
        {{1, 2, 3, 43, 7, 24, 2, 4, 9}, nullptr},
        {{1, 2, 3, 43, 7, 10, 9}, nullptr},
    };
    for (const auto& c : cases) {
        const EmProto_EComponentId path = Path(c.path);
        for (const auto& [name, recognise] : recognisers) {
            const bool expected = c.match != nullptr && std::string(c.match) == name;
            EXPECT_EQ(recognise(path), expected ? c.path.back() : 0u) << name << " on " << path.ToString();
        }
    }
}
