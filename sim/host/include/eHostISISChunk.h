// The IS-IS configuration chunk the host stand-in writes from its command
// line or a description file: the IS-IS root switched on or off with its
// emulated routers (system id, area), each with its interfaces (address,
// levels, network type, hello and holding times), built in IS-IS's own
// configuration classes and archived by them as the library takes it.
//
// Options apply to what the last one that starts something started:
// --router starts a router, --interface an interface of that router. A
// connected interface names the system interface it runs on, and NSM binds
// it by that name (the item name the engine registers with NSM).
#pragma once

#include <cstdint>
#include <string>

#include "eISISServer.h"

namespace EmProto_SimHost {

struct ISISChunkBuild {
    EISISServer server;
    uint32_t router = 0;  // the router the last --router started; 0: none yet
    uint32_t iface = 0;   // the interface the last --interface started; 0: none yet
};

std::string ISISChunkOption(ISISChunkBuild& build, const std::string& option, const std::string& value);
const char* ISISChunkOptionsHelp();

struct EHostProtocol;
// IS-IS's commands of --serve, how its replies and learned tables are
// shown and how an add reads its objects (eHostISISCommands.cpp).
void AddISISCommands(EHostProtocol& protocol);

}  // namespace EmProto_SimHost
