// The server on simulated topologies: lookups of nodes, links, router
// links and layer-3 node routes, and the add, replace, delete, enable and
// field-edit commands that reach them.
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

// Router 1 holds topology 1 with layer-3 data (node routes 1; nodes 1 and
// 2, node 1 linking to node 2; a router link to node 1) and topology 2 with
// plain data.
class IsisTopologyTree : public testing::Test {
protected:
    void SetUp() override
    {
        server.AddRouter(EISISRouter());
        router = server.FindRouter(Path({0, 1, 1}), 2);
        ASSERT_NE(router, nullptr);
        auto data = std::make_shared<EISISL3NetworkTopologyData>();
        data->AddNodeRoutes(EIsisNetworkTopologyNodeRoutes());
        EISISNetworkTopology topology(data);
        for (uint16_t i = 1; i <= 2; ++i) {
            EISISNetworkTopologyNode node;
            node.GetData()->SetSystemId(EIsisRouterId(0, i));
            topology.AddNode(node);
        }
        EISISNetworkTopologyLinkNode link;
        link.SetNeighborSystemId(EIsisRouterId(0, 2));
        topology.GetNodes().GetByID(1)->AddLink(link);
        EISISNetworkTopologyRtrLink routerLink;
        routerLink.SetNeighborSystemId(EIsisRouterId(0, 1));
        topology.AddRouterLink(routerLink);
        router->AddNetworkTopology(topology);
        router->AddNetworkTopology(EISISNetworkTopology());
        topology1 = router->GetNetworkTopologies().GetByID(1);
    }

    bool Apply(const ESingleCommand& command, EmProto_EMultiComponentId* created = nullptr)
    {
        event = EmProto_eHal::ConfigEventLS();
        return server.ApplyConfigEvent(command, &event, created);
    }

    EISISNetworkTopologyNode* Node(uint32_t id) { return topology1->GetNodes().GetByID(id); }

    EISISServer server;
    EISISRouter* router = nullptr;
    EISISNetworkTopology* topology1 = nullptr;
    EmProto_eHal::ConfigEventLS event;
};

TEST_F(IsisTopologyTree, LookupsReachEveryTopologyList)
{
    using Find = const void* (*)(EISISServer&, const EmProto_EComponentId&, int);
    struct Row {
        Ids path;
        int mode;
        Find find;
        const void* expected;
    };
    Find node = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyNode(p, m);
    };
    Find nodeList = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyNodeList(p, m);
    };
    Find link = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyLinkNode(p, m);
    };
    Find routerLink = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyRtrLink(p, m);
    };
    Find routes = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyNodeRoutes(p, m);
    };
    Find routesList = [](EISISServer& s, const EmProto_EComponentId& p, int m) -> const void* {
        return s.FindNetworkTopologyNodeRoutesList(p, m);
    };
    auto& l3 = dynamic_cast<EISISL3NetworkTopologyData&>(topology1->GetData());
    const Row rows[] = {
        {{0, 1, 1, 44, 1, 1, 2}, 2, node, Node(2)},
        {{0, 1, 1, 44, 1, 1, 3}, 2, node, nullptr},
        {{0, 1, 1, 44, 1, 1, 1, 9, 1}, 1, node, Node(1)},
        {{0, 1, 1, 44, 1, 1, 1, 9, 1}, 2, node, nullptr},
        {{0, 1, 1, 44, 1, 1}, 2, nodeList, &topology1->GetNodes()},
        {{0, 1, 1, 44, 1}, 2, nodeList, nullptr},
        {{0, 1, 1, 44, 1, 1, 1, 9, 1}, 2, link, Node(1)->GetLinks().GetByID(1)},
        {{0, 1, 1, 44, 1, 2, 1}, 2, routerLink, topology1->GetRouterLinks().GetByID(1)},
        {{0, 1, 1, 66, 1, 1, 1}, 2, node, nullptr},
        // List 10 of a topology is the node routes only under layer-3 data.
        {{0, 1, 1, 44, 1, 10, 1}, 2, routes, l3.GetNodeRoutes().GetByID(1)},
        {{0, 1, 1, 44, 1, 10}, 2, routesList, &l3.GetNodeRoutes()},
        {{0, 1, 1, 44, 2, 10}, 2, routesList, nullptr},
        {{0, 1, 1, 44, 2, 10, 1}, 2, routes, nullptr},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.find(server, Path(row.path), row.mode), row.expected)
            << EmProto_EComponentId(row.path).ToString() << " mode " << row.mode;
    }
    EXPECT_EQ(server.FindAllNetworkTopologyNodes(EmProto_EMultiComponentId(Ids{0, 1, 1, 44, 1, 1}, Ids{2, 7, 1})),
              (std::list<EISISNetworkTopologyNode*>{Node(2), Node(1)}));
}

// A const server (what a reader of the tree holds) finds what the
// server finds, in both modes.
TEST_F(IsisTopologyTree, ConstLookupsFindWhatTheOthersFind)
{
    const EISISServer& reader = server;
    const Ids paths[] = {
        {0, 1, 1},
        {0, 1, 1, 44, 1},
        {0, 1, 1, 44, 1, 1},
        {0, 1, 1, 44, 1, 1, 2},
        {0, 1, 1, 44, 1, 1, 1, 9, 1},
        {0, 1, 1, 44, 1, 2, 1},
        {0, 1, 1, 44, 1, 10, 1},
        {0, 1, 1, 44, 2, 10, 1},
        {1, 1, 1},
    };
    for (const Ids& ids : paths) {
        for (int mode : {1, 2}) {
            const EmProto_EComponentId p = Path(ids);
            SCOPED_TRACE(p.ToString() + " mode " + std::to_string(mode));
            EXPECT_EQ(reader.FindRouter(p, mode), server.FindRouter(p, mode));
            EXPECT_EQ(reader.FindRouterList(p, mode), server.FindRouterList(p, mode));
            EXPECT_EQ(reader.FindNetworkTopology(p, mode), server.FindNetworkTopology(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyObject(p, mode), server.FindNetworkTopologyObject(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyNode(p, mode), server.FindNetworkTopologyNode(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyNodeList(p, mode), server.FindNetworkTopologyNodeList(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyLinkNode(p, mode), server.FindNetworkTopologyLinkNode(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyRtrLink(p, mode), server.FindNetworkTopologyRtrLink(p, mode));
            EXPECT_EQ(reader.FindNetworkTopologyNodeRoutes(p, mode), server.FindNetworkTopologyNodeRoutes(p, mode));
        }
    }
    EXPECT_NE(reader.FindNetworkTopologyNode(Path({0, 1, 1, 44, 1, 1, 2}), 2), nullptr);
}

TEST_F(IsisTopologyTree, AddReplaceDeleteAndEnable)
{
    EmProto_EMultiComponentId created;
    EXPECT_TRUE(Apply(Command(5, {0, 1, 1, 44, 1, 1}, {}, Archived(EISISNetworkTopologyNode())), &created));
    EXPECT_EQ(created, EmProto_EMultiComponentId(Ids{0, 1, 1, 44, 1, 1}, Ids{3}));
    ASSERT_NE(Node(3), nullptr);
    EXPECT_EQ(Node(3)->GetTopology(), topology1);
    EXPECT_TRUE(Apply(Command(5, {0, 1, 1, 44, 1, 1, 2, 9}, {}, Archived(EISISNetworkTopologyLinkNode())), &created));
    EXPECT_EQ(created, EmProto_EMultiComponentId(Ids{0, 1, 1, 44, 1, 1, 2, 9}, Ids{1}));
    EXPECT_EQ(Node(2)->GetLinks().GetByID(1)->GetNode(), Node(2));
    EXPECT_TRUE(Apply(Command(5, {0, 1, 1, 44, 1, 2}, {}, Archived(EISISNetworkTopologyRtrLink())), &created));
    EXPECT_EQ(created.GetIds(), Ids{2});
    // The layer-3 node routes are reached by lookups only.
    EXPECT_FALSE(Apply(Command(5, {0, 1, 1, 44, 1, 10}, {}, Archived(EIsisNetworkTopologyNodeRoutes()))));

    EISISNetworkTopologyRtrLink replacement;
    replacement.SetMetric(77);
    EXPECT_TRUE(Apply(Command(2, {0, 1, 1, 44, 1, 2}, {1, 2}, Archived(replacement))));
    EXPECT_EQ(topology1->GetRouterLinks().GetByID(1)->GetMetric(), 77u);
    EXPECT_EQ(topology1->GetRouterLinks().GetByID(1)->GetID(), 1u);
    EXPECT_EQ(topology1->GetRouterLinks().GetByID(2)->GetMetric(), 10u);
    EISISNetworkTopologyNode replacedNode;
    replacedNode.SetNodeSidValue(9);
    EXPECT_TRUE(Apply(Command(2, {0, 1, 1, 44, 1, 1}, {2}, Archived(replacedNode))));
    EXPECT_EQ(Node(2)->GetNodeSidValue(), 9u);
    EXPECT_EQ(Node(2)->GetData()->GetNode(), Node(2));

    EXPECT_TRUE(Apply(Command(3, {0, 1, 1, 44, 1, 1}, {1, 2})));
    EXPECT_TRUE(Node(1)->IsEnabled());
    EXPECT_FALSE(Node(2)->IsEnabled());
    EXPECT_TRUE(Apply(Command(3, {0, 1, 1, 44, 1, 1, 1, 9}, {1})));
    EXPECT_TRUE(Node(1)->GetLinks().GetByID(1)->IsEnabled());
    EXPECT_TRUE(Apply(Command(3, {0, 1, 1, 44, 1, 2}, {1})));
    EXPECT_TRUE(topology1->GetRouterLinks().GetByID(1)->IsEnabled());

    EXPECT_TRUE(Apply(Command(6, {0, 1, 1, 44, 1, 1, 1, 9}, {1, 5})));
    EXPECT_EQ(Node(1)->GetLinks().Size(), 0u);
    EXPECT_TRUE(Apply(Command(6, {0, 1, 1, 44, 1, 1}, {2, 3})));
    EXPECT_EQ(topology1->GetNodeCount(), 1u);
    EXPECT_FALSE(Apply(Command(6, {0, 1, 1, 44, 1, 1}, {7})));
}

TEST_F(IsisTopologyTree, FieldEditsReachTopologiesNodesAndLinks)
{
    auto edit = [&](const Ids& parent, uint32_t id, uint32_t field, const std::string& value) {
        return Apply(Command(7, parent, {id}, value, {field}));
    };
    // A new start renumbers the nodes and the links that name them.
    EXPECT_TRUE(edit({0, 1, 1, 44}, 1, EISISNetworkTopologyData::kFieldStartSystemId, Bytes(EIsisRouterId(0, 0x100))));
    EXPECT_EQ(Node(2)->GetData()->GetSystemId(), EIsisRouterId(0, 0x101));
    EXPECT_EQ(Node(1)->GetLinks().GetByID(1)->GetNeighborSystemId(), EIsisRouterId(0, 0x101));
    EXPECT_EQ(topology1->GetRouterLinks().GetByID(1)->GetNeighborSystemId(), EIsisRouterId(0, 0x100));
    EXPECT_EQ(event.GetComponentId(), Path({EISISNetworkTopologyData::kFieldStartSystemId}));

    EXPECT_TRUE(edit({0, 1, 1, 44, 1, 1}, 2, EISISNetworkTopologyNodeData::kFieldEnabled, "1 "));
    EXPECT_TRUE(Node(2)->GetData()->IsEnabled());
    EXPECT_TRUE(edit({0, 1, 1, 44, 1, 1, 1, 9}, 1, EISISNetworkTopologyLinkNode::kFieldMetric, "0 "));
    EXPECT_EQ(Node(1)->GetLinks().GetByID(1)->GetMetric(), 1u);
    EXPECT_TRUE(edit({0, 1, 1, 44, 1, 2}, 1, EISISNetworkTopologyLinkNode::kFieldMetric, "-1 "));
    EXPECT_EQ(topology1->GetRouterLinks().GetByID(1)->GetMetric(), 0xFFFFFFu);
    EXPECT_FALSE(edit({0, 1, 1, 44, 1, 2}, 9, EISISNetworkTopologyLinkNode::kFieldMetric, "5 "));
    EXPECT_FALSE(edit({0, 1, 1, 44, 1, 1}, 2, 99, "1 "));
}

}  // namespace
