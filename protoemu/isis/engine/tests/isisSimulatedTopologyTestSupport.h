// Links of the simulated layer-3 topologies the tests build: enabled,
// metric 10, layer-3 link data without addresses.
#pragma once

#include <memory>

#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"

namespace isissimulatedtopology_test {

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

}  // namespace isissimulatedtopology_test
