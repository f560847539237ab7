// What the tests and benches simulate: links of the simulated layer-3
// topologies (enabled, metric 10, layer-3 link data without addresses),
// SR nodes, and the grid they share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eIPAddress.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eIsisGrid.h"

namespace isissimulatedtopology_test {

// A rows x columns grid from system ID 1921.6802.0001, linked to the router
// at its first row and column, each node advertising two /32 routes from
// 100.0.0.0.
inline EIsisGrid Grid(uint32_t rows, uint32_t columns)
{
    EIsisGrid grid;
    grid.SetEnabled(true);
    grid.SetRows(rows);
    grid.SetColumns(columns);
    grid.SetConnectedRow(1);
    grid.SetConnectedColumn(1);
    grid.SetStartSystemId(EIsisRouterId(0x19216802, 0x0001));
    EIsisGridNodeRoutes routes;
    routes.SetEnabled(true);
    EmProto_EIPAddress first;
    first.FromString("100.0.0.0");
    routes.SetAddress(first);
    routes.SetMaskStart(32);
    routes.SetCount(2);
    routes.SetRoutesPerNode(2);
    grid.AddNodeRoutes(routes);
    return grid;
}

// A node link (EISISNetworkTopologyLinkNode) or a router link
// (EISISNetworkTopologyRtrLink) toward `to`.
template <class LinkType>
LinkType L3Link(const EIsisRouterId& to)
{
    LinkType link;
    link.SetEnabled(true);
    link.SetNeighborSystemId(to);
    link.SetMetric(10);
    link.SetData(std::make_shared<EISISL3NetworkTopologyLinkNodeData>());
    return link;
}

// An enabled SR node with wide metrics: node SID index `sid`, the node
// prefix `nodePrefix`/32 and one route `route`/24 at metric 1.
inline EISISNetworkTopologyNode SrNode(const EIsisRouterId& id, uint32_t sid, const unsigned char (&nodePrefix)[4],
                                       const std::string& route)
{
    EISISNetworkTopologyNode node;
    node.SetEnabled(true);
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(id);
    data->SetWideMetrics(true);
    EISISL3NetworkTopologyNodeData::RouteBlock& block = data->GetIpv4Routes();
    block.routesEnabled = true;
    EmProto_EIPAddress first;
    first.FromString(route.c_str());
    block.prefix = EmProto_EIPMaskedAddress(first);
    block.prefix.SetPrefixLength(24);
    block.routeCount = 1;
    block.metric = 1;
    node.SetData(data);
    node.SetSrEnabled(true);
    node.SetNodeSidEnabled(true);
    node.SetNodeSidValue(sid);
    node.SetNodePrefixLength(32);
    EmProto_EBlob prefix;
    prefix.Assign(nodePrefix, 4);
    node.SetNodePrefix(prefix);
    return node;
}

}  // namespace isissimulatedtopology_test
