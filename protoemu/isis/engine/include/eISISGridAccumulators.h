// The CLVs a simulated grid node (or the emulated router's side of a grid's
// entry link) is filling while it is processed: one of each kind, made when
// first needed; a full one goes into the owner's LSP and a new one of the
// same kind takes the entry that did not fit.
#pragma once

#include <memory>

#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"

struct GridNeighborAccumulator {
    std::unique_ptr<EISISClvMTExISReachability> mtNeighbors;  // 222, topology 2
    std::unique_ptr<EISISClvExISReachability> neighbors;      // 22
    std::unique_ptr<EISISClvISNeighborLSP> narrowNeighbors;   // 2
};

struct GridAddressAccumulator {
    std::unique_ptr<EISISClvIpv6InterfaceAddress> ipv6Addresses;  // 232
    std::unique_ptr<EISISClvIpInterfaceAddress> ipv4Addresses;    // 132
    std::unique_ptr<EISISClvIpIRI> narrowPrefixes;                // 128
    std::unique_ptr<EISISClvExIPERI> prefixes;                    // 135
    std::unique_ptr<EISISClvIPv6Reachability> ipv6Prefixes;      // 236
    std::unique_ptr<EISISClvMTIPv6Reachability> mtIpv6Prefixes;  // 237, topology 2
};
