// protoemu-ospf6d: the OSPFv3 daemon stand-in on 127.0.0.1 (port 3606
// unless --port says otherwise), until SIGTERM or SIGINT. --record FILE gets
// one line per frame it was told and what it answered, as it happens; each
// --answer CODE.SUB=N answers requests of that code and sub-code with
// return code N, and --answer 1.4=FILE gives the learned-LSA block a
// learned-routes request is answered with (the bytes of FILE); each --trace
// LEVEL.SUB=TEXT is a trace message every port is sent once it made its
// first request (sub-code 1 the text, 2 its bytes to dump); --pid-file FILE
// holds its process id while it runs.
#include <cstdio>
#include <string>

#include "eOSPF3DaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

constexpr const char* kUsage =
    "usage: protoemu-ospf6d [--port N] [--record FILE] [--answer CODE.SUB=N | 1.4=FILE]...\n"
                 "                       [--trace LEVEL.SUB=TEXT]... [--pid-file FILE]\n";

}  // namespace

int main(int argc, char** argv)
{
    EmProto_Sim::EOSPF3DaemonStandIn daemon;
    EmProto_Sim::StandInProgramOptions options{"protoemu-ospf6d", 3606, "", ""};
    const int refused = EmProto_Sim::ReadStandInOptions(
        argc, argv, options, kUsage, [&](const std::string& option, const char* value) {
            if (option == "--answer") {
                if (daemon.SetAnswerFromOption(value)) return 0;
                std::fprintf(stderr, "protoemu-ospf6d: --answer %s: not CODE.SUB=N nor 1.4=FILE of hex bytes\n", value);
                return EmProto_Sim::kStandInBadValue;
            }
            if (option == "--trace") {
                if (daemon.CueTraceFromOption(value)) return 0;
                std::fprintf(stderr, "protoemu-ospf6d: --trace %s: not LEVEL.SUB=TEXT (sub-code 1 or 2)\n", value);
                return EmProto_Sim::kStandInBadValue;
            }
            return EmProto_Sim::kStandInUnknownOption;
        });
    if (refused >= 0) return refused;
    return EmProto_Sim::RunStandInProgram(daemon, options);
}
