// The IGMPv3 and MLD configuration chunks the host stand-in writes: the
// root switched on or off with its emulated hosts (each with its group
// ranges and their source ranges) and queriers, built in the multicast
// configuration classes and archived by them.
//
// Options apply to what the last one that starts something started:
// --host starts a host, --group a group range of the host started last,
// --source a source range of the group range started last, --router a
// querier; --version and --system-interface go to the host or router
// started last. A system interface is an item of the port's interface table
// that the chunk file carries after the root: the daemon knows the host's
// or querier's interface by its name, and sends nothing for one without.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "eHostProtocols.h"
#include "eIGMPv3Server.h"
#include "eInterfaceTable.h"
#include "eMLDServer.h"

namespace EmProto_SimHost {

template <class Server>
struct MCGMChunkBuild {
    Server server;
    uint32_t host = 0;        // the host the last --host started; 0: none yet
    uint32_t range = 0;       // the group range the last --group started (of that host)
    uint32_t router = 0;      // the router the last --router started
    bool routerLast = false;  // --version goes to the router, else to the host
    EmProto_EInterfaceTable interfaces;  // the items --system-interface made
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
template <class Server>
std::string MCGMChunkOption(MCGMChunkBuild<Server>& build, const std::string& option, const std::string& value);

// The entry of an IGMPv3 or MLD root as far as its chunks go: the chunk
// from the options above, the default chunk and the options' help.
template <class Server>
EHostProtocol MCGMChunkEntry();

}  // namespace EmProto_SimHost
