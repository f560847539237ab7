// The CLVs a simulated layer-3 link is advertised with, gathered before
// they are placed in the near-end node's LSPs: one slot per CLV kind, null
// until the first entry of its kind; a slot whose CLV refuses an entry is
// placed early and begun again, so entries of several links share CLVs
// while they have room.
#pragma once

#include <memory>

#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"

class EISISNetworkTopologyLinkNode;
class EISISL3NetworkTopologyLinkNodeData;

// Placed in this order: 222, 22, 2.
struct LinkIsReachClvs {
    std::unique_ptr<EISISClvMTExISReachability> mtExtended;
    std::unique_ptr<EISISClvExISReachability> extended;
    std::unique_ptr<EISISClvISNeighborLSP> narrow;
};

// Placed in this order: 232, 132, 128, 135, 236, 237.
struct LinkAddressClvs {
    std::unique_ptr<EISISClvIpv6InterfaceAddress> ipv6Addresses;
    std::unique_ptr<EISISClvIpInterfaceAddress> ipv4Addresses;
    std::unique_ptr<EISISClvIpIRI> narrowPrefixes;
    std::unique_ptr<EISISClvExIPERI> extendedPrefixes;
    std::unique_ptr<EISISClvIPv6Reachability> ipv6Prefixes;
    std::unique_ptr<EISISClvMTIPv6Reachability> mtIpv6Prefixes;
};

// A link as its neighbour entry reads it: the configured link (node or
// router link), its layer-3 data, and the segment-routing switches of the
// system at its near end.
struct SimulatedLinkSide {
    const EISISNetworkTopologyLinkNode* link = nullptr;
    const EISISL3NetworkTopologyLinkNodeData* data = nullptr;
    bool srEnabled = false;
    bool srv6Enabled = false;
};

// The near-end system's settings a layer-3 link is advertised with.
struct SimulatedLinkOwner {
    bool wideMetric = false;
    bool te = false;
    bool multiTopology = false;  // also the MT IPv6 switch of its prefixes
    uint32_t mtIpv6Metric = 0;
    bool routerMt = false;  // the topology's router runs multi-topology
    bool srEnabled = false;
    bool srv6Enabled = false;  // End.X SIDs
    bool extendedIs = false;   // End.X SIDs in extended IS reachability
};
