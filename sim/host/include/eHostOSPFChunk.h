// The OSPF configuration chunk the host stand-in writes from its command
// line: the OSPF root switched on or off with one emulated router and, when
// asked for, one interface of it, archived as the library takes it.
//
// The interface is not an item of the port's interface table: it names the
// system interface it runs on, and NSM binds it by that name (the item name
// the engine registers with NSM). Without a system interface the interface
// is configured but not connected, so no engine runs on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EmProto_SimHost {

struct OSPFChunkOptions {
    bool on = true;                   // the protocol
    uint32_t routerId = 0x01010101;   // host order
    bool routerEnabled = true;
    bool hasInterface = false;
    uint32_t address = 0;             // host order
    uint32_t prefixLength = 24;
    uint32_t area = 0;                // host order
    int32_t networkType = 2;          // 1 point-to-point, 2 broadcast
    uint32_t helloInterval = 10;      // seconds
    uint32_t deadInterval = 40;
    bool interfaceEnabled = true;
    std::string systemInterface;      // empty: not connected
};

// The accessor kind of an interface outside the port's interface table.
inline constexpr const char* kSystemInterfaceKind = "SystemInterface";

// Reads one option of the OSPF chunk at argv[i] (advancing i past its
// value). Answers "" when taken, else the reason it was refused.
std::string ReadOSPFChunkOption(int argc, char** argv, int& i, OSPFChunkOptions& options);
// The options as --help shows them.
const char* OSPFChunkOptionsHelp();

// The chunk: word 0, "OSPF" and its zero byte, the archived OSPF root.
std::vector<uint8_t> OSPFChunk(const OSPFChunkOptions& options);

}  // namespace EmProto_SimHost
