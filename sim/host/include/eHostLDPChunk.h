// The LDP configuration chunk the host stand-in writes: the LDP root
// switched on or off with its emulated routers, their interfaces and the
// interfaces' targeted peers, their advertising FEC ranges, and their L2
// interface ranges with VC ranges, built in LDP's own configuration classes
// and archived by them.
//
// Options apply to what the last one that starts something started:
// --router starts a router, --interface-id (or --system-interface) an
// interface of the router that --router started last, --peer a targeted peer of that interface,
// --fec-range an advertising FEC range of the router, --l2-range an L2
// interface range of it and --vc-range a VC range of that L2 range.
#pragma once

#include <cstdint>
#include <string>

#include "eInterfaceTable.h"
#include "eLDPServer.h"

namespace EmProto_SimHost {

struct LDPChunkBuild {
    ELDPServer server;
    EmProto_EInterfaceTable interfaces;  // the items --system-interface made
    uint32_t router = 0;  // the router the last --router started; 0: none yet
    uint32_t iface = 0;   // the interface the last --interface-id started (of that router)
    uint32_t peer = 0;    // the peer the last --peer started (of that interface)
    uint32_t fec = 0;     // the FEC range the last --fec-range started (of that router)
    uint32_t l2 = 0;      // the L2 interface range the last --l2-range started (of that router)
    uint32_t vc = 0;      // the VC range the last --vc-range started (of that L2 range)
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string LDPChunkOption(LDPChunkBuild& build, const std::string& option, const std::string& value);
// The options as --help shows them.
const char* LDPChunkOptionsHelp();

}  // namespace EmProto_SimHost
