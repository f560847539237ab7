// The RIPng configuration chunk the host stand-in writes: the RIPng root
// switched on or off with its emulated routers, their interfaces and their
// route ranges, built in RIPng's own configuration classes and archived by
// them.
//
// Options apply to what the last one that starts something started:
// --router starts a router, --interface-id an interface of the router that
// --router started last, --range a route range of it; --metric goes to the
// interface or range started last.
#pragma once

#include <cstdint>
#include <string>

#include "eRIPngServer.h"

namespace EmProto_SimHost {

struct RIPngChunkBuild {
    ERIPngServer server;
    uint32_t router = 0;     // the router the last --router started; 0: none yet
    uint32_t iface = 0;      // the interface the last --interface-id started (of that router)
    uint32_t range = 0;      // the range the last --range started (of that router)
    bool rangeLast = false;  // --metric goes to the range, else to the interface
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string RIPngChunkOption(RIPngChunkBuild& build, const std::string& option, const std::string& value);
// The options as --help shows them.
const char* RIPngChunkOptionsHelp();

}  // namespace EmProto_SimHost
