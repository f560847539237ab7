// The STP chunk the host stand-in writes: the root switched on or off with
// its bridges, their interfaces, MSTIs (with VLAN ranges) and VLAN items,
// built in the STP configuration classes and archived by them.
//
// A start option (--bridge, --interface, --msti, --vlan) starts an object;
// the options after it apply to the object the last one started, and the
// objects below a bridge go to the bridge started last.
#pragma once

#include <cstdint>
#include <string>

#include "eSTPConfigServer.h"

namespace EmProto_SimHost {

struct STPChunkBuild {
    enum class Kind { kNone, kBridge, kInterface, kMsti, kVlan };
    STP::ConfigServer server;
    Kind kind = Kind::kNone;  // of the object the last start option started
    uint32_t bridge = 0;      // the bridge started last
    uint32_t id = 0;          // the last object's ID in its list
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string STPChunkOption(STPChunkBuild& build, const std::string& option, const std::string& value);
// The options as --help shows them.
const char* STPChunkOptionsHelp();

}  // namespace EmProto_SimHost
