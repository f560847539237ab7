// The RSVP-TE configuration chunk the host stand-in writes: the RSVP-TE
// root switched on or off with its neighbour pairs, their tunnel tail
// ranges (ingress or egress) and the head ranges of the ingress ones,
// built in RSVP-TE's own configuration classes and archived by them. A
// pair whose interface is named for a system interface also gets a port
// interface of that name carrying the pair's address: the handler finds
// the pair's interface in the port's interface table by that address and
// registers it with NSM under the name, so the interface-table chunk is
// written after the RSVP-TE one, in the same file.
//
// Options apply to what the last one that starts something started:
// --pair starts a pair, --tail a tail range of the pair that --pair started
// last, --head and --leaves a head range or a leaf range of the tail range
// that --tail started last. The objects are put together once every
// option is read (a head range counts into its tail range's LSPs when it
// is added).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eInterfaceTable.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPConfigTunnelLeafRange.h"
#include "eRSVPServer.h"

namespace EmProto_SimHost {

struct RSVPChunkBuild {
    struct Tail {
        ERSVPConfigDestinationRange range;
        std::vector<ERSVPConfigSenderRange> heads;
        std::vector<ERSVPConfigTunnelLeafRange> leaves;
    };
    struct Pair {
        ERSVPConfigNeighborPair pair;
        uint32_t prefixLength = 24;  // of the port interface
        std::string systemInterface;  // "": no port interface
        std::vector<Tail> tails;
    };
    bool on = true;
    std::vector<Pair> pairs;
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string RSVPChunkOption(RSVPChunkBuild& build, const std::string& option, const std::string& value);
// Puts the objects together: the RSVP-TE root and the port interfaces of
// the pairs that have a system interface (none: the table stays empty).
void AssembleRSVP(const RSVPChunkBuild& build, ERSVPServer& server, EmProto_EInterfaceTable& interfaces);
// The options as --help shows them.
const char* RSVPChunkOptionsHelp();

}  // namespace EmProto_SimHost
