// The OSPF configuration chunk the host stand-in writes from its command
// line or a description file: the OSPF root switched on or off with its
// emulated routers, each with its interfaces (timers, priority, cost, area,
// network type, authentication; a grid of simulated routers behind an
// interface that is not connected) and route ranges, built in OSPF's own
// configuration classes and archived by them as the library takes it.
//
// Options apply to what the last one that starts something started:
// --router-id starts a router (the first names the router of any options
// before it, 1.1.1.1 when none names it), --interface an interface of that
// router, --range a route range of it, --grid a grid behind that interface.
//
// A connected interface is not an item of the port's interface table: it
// names the system interface it runs on, and NSM binds it by that name (the
// item name the engine registers with NSM). Without a system interface the
// interface is simulated: no engine runs on it, and it may have a grid.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eOSPFNetworkRange.h"

class EOSPFServer;

namespace EmProto_SimHost {

struct OSPFChunkOptions {
    OSPFChunkOptions();
    ~OSPFChunkOptions();
    OSPFChunkOptions(const OSPFChunkOptions&) = delete;
    OSPFChunkOptions& operator=(const OSPFChunkOptions&) = delete;

    bool on = true;  // the protocol
    // What the options have built so far.
    std::unique_ptr<EOSPFServer> server;
    // The router, interface and range the last options started (ids in
    // their lists; 0 when none yet).
    uint32_t router = 0;
    uint32_t iface = 0;
    uint32_t range = 0;
    bool routerNamed = false;
    // The grids of each interface (router id, interface id) in the order
    // given; the interface holds copies.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<EOSPFNetworkRange>> grids;
};

// The accessor kind of an interface outside the port's interface table.
inline constexpr const char* kSystemInterfaceKind = "SystemInterface";

// Reads one option of the OSPF chunk at argv[i] (advancing i past its
// values). Answers "" when taken, else the reason it was refused.
std::string ReadOSPFChunkOption(int argc, char** argv, int& i, OSPFChunkOptions& options);
// The options as --help shows them.
const char* OSPFChunkOptionsHelp();

// The chunk: word 0, "OSPF" and its zero byte, the archived OSPF root (with
// router 1.1.1.1 when no option made one).
std::vector<uint8_t> OSPFChunk(OSPFChunkOptions& options);

}  // namespace EmProto_SimHost
