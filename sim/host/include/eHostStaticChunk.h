// The static endpoint chunk the host stand-in writes: the root switched on
// or off with its LAN, ATM, Frame Relay and IP ranges and interface groups,
// built in the static endpoint classes and archived by them.
//
// A start option (--lan, --atm, --fr, --ip, --group) starts an object; the
// options after it apply to the object the last one started.
#pragma once

#include <cstdint>
#include <string>

#include "eStaticConfigServer.h"

namespace EmProto_SimHost {

struct StaticChunkBuild {
    enum class Kind { kNone, kLAN, kATM, kFR, kIP, kGroup };
    Static::ConfigServer server;
    Kind kind = Kind::kNone;  // of the object the last start option started
    uint32_t id = 0;          // its ID in its list
};

// Takes one option and its value. Answers "" when taken, else the reason
// it was refused.
std::string StaticChunkOption(StaticChunkBuild& build, const std::string& option, const std::string& value);
// The options as --help shows them.
const char* StaticChunkOptionsHelp();

}  // namespace EmProto_SimHost
