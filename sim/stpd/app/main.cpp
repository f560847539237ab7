// protoemu-stpd: the STP daemon stand-in on 127.0.0.1 (port 3613 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per message it was told and what it answered, as it happens; each
// --trace TEXT is trace text every port is sent after its first message;
// --pid-file FILE holds its process id while it runs.
#include <cstdio>
#include <string>

#include "eSTPDaemonStandIn.h"
#include "eStandInProgram.h"
#include "ov_wire_stp.h"

int main(int argc, char** argv)
{
    static const char* const kUsage =
        "usage: protoemu-stpd [--port N] [--record FILE] [--trace TEXT]... [--pid-file FILE]\n";
    EmProto_Sim::ESTPDaemonStandIn daemon;
    EmProto_Sim::StandInProgramOptions options{"protoemu-stpd", OV_STP_DAEMON_PORT, "", ""};
    const int refused = EmProto_Sim::ReadStandInOptions(
        argc, argv, options, kUsage, [&](const std::string& option, const std::string& value) {
            if (option != "--trace") return EmProto_Sim::kStandInUnknownOption;
            daemon.CueTrace(value);
            return 0;
        });
    if (refused >= 0) return refused;
    return EmProto_Sim::RunStandInProgram(daemon, options);
}
