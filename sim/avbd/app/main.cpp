// protoemu-avbd: the AVB daemon stand-in on 127.0.0.1 (port 3624 unless
// --port says otherwise), until SIGTERM or SIGINT; --record FILE gets one
// line per frame it was told and what it answered; --pid-file FILE holds
// its process id while it runs.
#include <string>

#include "eAVBDaemonStandIn.h"
#include "eStandInProgram.h"
#include "ov_wire_avb.h"

int main(int argc, char** argv)
{
    static const char* const kUsage = "usage: protoemu-avbd [--port N] [--record FILE] [--pid-file FILE]\n";
    EmProto_Sim::EAVBDaemonStandIn daemon;
    EmProto_Sim::StandInProgramOptions options{"protoemu-avbd", OV_AVB_DAEMON_PORT, "", ""};
    const int refused = EmProto_Sim::ReadStandInOptions(
        argc, argv, options, kUsage, [](const std::string&, const std::string&) { return EmProto_Sim::kStandInUnknownOption; });
    if (refused >= 0) return refused;
    return EmProto_Sim::RunStandInProgram(daemon, options);
}
