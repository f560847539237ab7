// protoemu-mldd: the MLD daemon stand-in on 127.0.0.1 (port 3612 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; each
// --answer TYPE.SUBTYPE=FILE sets what a request of that type and subtype
// is answered with (the bytes of FILE: a learned answer's after the
// client's record, else the status verdict, code and detail); each
// --trace LEVEL.SUBTYPE.CODE=TEXT is a trace message every port is sent
// once it made its first request (subtype 1 the text, 2 code and text, 3
// the code); --pid-file FILE holds its process id while it runs.
#include <cstdio>
#include <string>

#include "eMLDDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

constexpr const char* kUsage =
    "usage: protoemu-mldd [--port N] [--record FILE] [--answer TYPE.SUBTYPE=FILE]...\n"
                 "                     [--trace LEVEL.SUBTYPE.CODE=TEXT]... [--pid-file FILE]\n";

}  // namespace

int main(int argc, char** argv)
{
    EmProto_Sim::EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    EmProto_Sim::StandInProgramOptions options{"protoemu-mldd", 3612, "", ""};
    const int refused = EmProto_Sim::ReadStandInOptions(
        argc, argv, options, kUsage, [&](const std::string& option, const char* value) {
            if (option == "--answer") {
                if (daemon.SetAnswerFromOption(value)) return 0;
                std::fprintf(stderr, "protoemu-mldd: --answer %s: not TYPE.SUBTYPE=FILE of hex bytes\n", value);
                return EmProto_Sim::kStandInBadValue;
            }
            if (option == "--trace") {
                if (daemon.CueTraceFromOption(value)) return 0;
                std::fprintf(stderr, "protoemu-mldd: --trace %s: not LEVEL.SUBTYPE.CODE=TEXT (subtype 1 to 3)\n", value);
                return EmProto_Sim::kStandInBadValue;
            }
            return EmProto_Sim::kStandInUnknownOption;
        });
    if (refused >= 0) return refused;
    return EmProto_Sim::RunStandInProgram(daemon, options);
}
