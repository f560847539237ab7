// The RIP configuration chunk the host stand-in writes: the RIP root
// switched on or off with its emulated routers and their route ranges,
// built in RIP's own configuration classes and archived by them.
//
// Options apply to what the last one that starts something started:
// --router starts a router on an address, --range a route range of the
// router that --router started last.
#pragma once

#include <cstdint>
#include <string>

#include "eRIPServer.h"

namespace EmProto_SimHost {

struct RIPChunkBuild {
    ERIPServer server;
    uint32_t router = 0;  // the router the last --router started; 0: none yet
    uint32_t range = 0;   // the range the last --range started; 0: none yet
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string RIPChunkOption(RIPChunkBuild& build, const std::string& option, const std::string& value);
// The options as --help shows them.
const char* RIPChunkOptionsHelp();

}  // namespace EmProto_SimHost
