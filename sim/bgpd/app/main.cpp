// protoemu-bgpd: the BGP daemon stand-in on 127.0.0.1 (port 3605 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; --state
// FILE names the statistics, peer states, interfaces and routes it reports
// (EBGPDaemonStandIn's state file); --pid-file FILE holds its process id
// while it runs.
#include <cstdio>
#include <string>

#include "eBGPDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

constexpr const char* kUsage =
    "usage: protoemu-bgpd [--port N] [--record FILE] [--state FILE] [--pid-file FILE]\n";

}  // namespace

int main(int argc, char** argv)
{
    EmProto_Sim::EBGPDaemonStandIn daemon;
    EmProto_Sim::StandInProgramOptions options{"protoemu-bgpd", 3605, "", ""};
    const int refused = EmProto_Sim::ReadStandInOptions(
        argc, argv, options, kUsage, [&](const std::string& option, const char* value) {
            if (option != "--state") return EmProto_Sim::kStandInUnknownOption;
            std::string error;
            if (daemon.LoadState(value, error)) return 0;
            std::fprintf(stderr, "protoemu-bgpd: --state %s: %s\n", value, error.c_str());
            return EmProto_Sim::kStandInBadValue;
        });
    if (refused >= 0) return refused;
    return EmProto_Sim::RunStandInProgram(daemon, options);
}
