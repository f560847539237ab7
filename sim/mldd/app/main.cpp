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
#include <cstdlib>
#include <string>

#include "eMLDDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: protoemu-mldd [--port N] [--record FILE] [--answer TYPE.SUBTYPE=FILE]...\n"
                 "                     [--trace LEVEL.SUBTYPE.CODE=TEXT]... [--pid-file FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3612;
    std::string record, pidFile;
    EmProto_Sim::EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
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
                std::fprintf(stderr, "protoemu-mldd: --answer %s: not TYPE.SUBTYPE=FILE of hex bytes\n", value);
                return 2;
            }
        } else if (option == "--trace") {
            if (!daemon.CueTraceFromOption(value)) {
                std::fprintf(stderr, "protoemu-mldd: --trace %s: not LEVEL.SUBTYPE.CODE=TEXT (subtype 1 to 3)\n",
                             value);
                return 2;
            }
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    return EmProto_Sim::RunStandInProgram(daemon, {"protoemu-mldd", port, record, pidFile});
}
