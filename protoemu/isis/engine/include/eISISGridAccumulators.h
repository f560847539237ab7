// The CLVs a simulated grid node (or the emulated router's side of a grid's
// entry link) is filling while it is processed: one of each kind, made when
// first needed; a full one goes into the owner's LSP and a new one of the
// same kind takes the entry that did not fit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eIPMaskedAddress.h"
#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eIsisGrid.h"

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

// The grid's link ranges as its nodes read them, each with room for two
// subnets a node; and for each, when its first `reach` subnets are a
// plain run of IPv4 networks of one length below 127/8, that run: subnet
// i is the network first + i x step (no loopback or multicast networks
// to skip), read with no walk of the range.
struct GridNodeLinkRanges {
    struct Run {
        bool linear = false;
        uint32_t first = 0;
        uint32_t step = 1;
        unsigned length = 0;
    };
    std::vector<EmProto_EAnyIpRouteRange> ranges;
    std::vector<Run> runs;

    explicit GridNodeLinkRanges(const EIsisGrid& grid)
        : ranges(grid.GetLinkAddressRanges())
    {
        const uint32_t needed = 2 * grid.GetRows() * grid.GetColumns();
        runs.resize(ranges.size());
        for (size_t k = 0; k < ranges.size(); ++k) {
            EmProto_EAnyIpRouteRange& range = ranges[k];
            if (range.GetCount() < needed) range.SetCount(needed);
            runs[k] = RunOf(range, needed);
        }
    }
    static Run RunOf(const EmProto_EAnyIpRouteRange& range, uint32_t reach)
    {
        Run run;
        const EmProto_EIPAddress& first = range.GetAddress();
        const int length = range.GetMaskStart();
        if (!first.IsIPv4() || length != range.GetMaskEnd() || length < 8 || length > 32) return run;
        if (reach == 0 || range.GetCount() < reach) return run;
        const unsigned char* bytes = first.GetAddressBytes();
        const uint32_t address = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                                 static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
        const unsigned shift = 32 - static_cast<unsigned>(length);
        run.first = static_cast<uint32_t>(uint64_t{address} >> shift);
        run.step = std::max(range.GetStep(), 1u);
        run.length = static_cast<unsigned>(length);
        const uint64_t last = uint64_t{run.first} + uint64_t{reach - 1} * run.step;
        run.linear = last < (uint64_t{0x7F000000u} >> shift);
        return run;
    }
    // Subnet i of range k, as GetRoute gives it; false when there is none.
    bool Subnet(size_t k, uint32_t i, EmProto_EIPMaskedAddress& out) const
    {
        const Run& run = runs[k];
        if (!run.linear) return ranges[k].GetRoute(i, out);
        const uint32_t network = (run.first + i * run.step) << (32 - run.length);
        const unsigned char bytes[4] = {static_cast<unsigned char>(network >> 24),
                                        static_cast<unsigned char>(network >> 16),
                                        static_cast<unsigned char>(network >> 8), static_cast<unsigned char>(network)};
        out = EmProto_EIPMaskedAddress(EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4));
        out.SetPrefixLength(run.length);
        return true;
    }
};
