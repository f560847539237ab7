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
#include <cstdlib>
#include <string>

#include "eOSPF3DaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: protoemu-ospf6d [--port N] [--record FILE] [--answer CODE.SUB=N | 1.4=FILE]...\n"
                 "                       [--trace LEVEL.SUB=TEXT]... [--pid-file FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3606;
    std::string record, pidFile;
    EmProto_Sim::EOSPF3DaemonStandIn daemon;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (option == "--port") {
            char* end = nullptr;
            port = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || port < 0 || port > 65535) return Usage();
        } else if (option == "--record") {
            record = value;
        } else if (option == "--answer") {
            if (!daemon.SetAnswerFromOption(value)) {
                std::fprintf(stderr, "protoemu-ospf6d: --answer %s: not CODE.SUB=N nor 1.4=FILE of hex bytes\n", value);
                return 2;
            }
        } else if (option == "--trace") {
            if (!daemon.CueTraceFromOption(value)) {
                std::fprintf(stderr, "protoemu-ospf6d: --trace %s: not LEVEL.SUB=TEXT (sub-code 1 or 2)\n", value);
                return 2;
            }
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    return EmProto_Sim::RunStandInProgram(daemon, {"protoemu-ospf6d", port, record, pidFile});
}
