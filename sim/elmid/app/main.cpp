// protoemu-elmid: the E-LMI daemon stand-in on 127.0.0.1 (port 3621 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; each
// --answer CODE.SUBCODE=FILE sets what a request of that code and sub-code
// is answered with (the bytes of FILE: a learned answer's body after the
// client's record, else the return code in the first byte); each --trace
// LEVEL.SUBCODE.CODE=TEXT a trace message and each --stat ID=VALUE a
// statistic every port is sent once it made its first request; --pid-file
// FILE holds its process id while it runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eELMIDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: protoemu-elmid [--port N] [--record FILE] [--answer CODE.SUBCODE=FILE]...\n"
                 "                      [--trace LEVEL.SUBCODE.CODE=TEXT]... [--stat ID=VALUE]... [--pid-file FILE]\n");
    return 2;
}

int Refused(const char* option, const char* value, const char* form)
{
    std::fprintf(stderr, "protoemu-elmid: %s %s: not %s\n", option, value, form);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3621;
    std::string record, pidFile;
    EmProto_Sim::EELMIDaemonStandIn daemon;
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
            if (!daemon.SetAnswerFromOption(value)) return Refused("--answer", value, "CODE.SUBCODE=FILE of hex bytes");
        } else if (option == "--trace") {
            if (!daemon.CueTraceFromOption(value)) {
                return Refused("--trace", value, "LEVEL.SUBCODE.CODE=TEXT (sub-code 1 to 3)");
            }
        } else if (option == "--stat") {
            if (!daemon.CueStatFromOption(value)) return Refused("--stat", value, "ID=VALUE");
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    return EmProto_Sim::RunStandInProgram(daemon, {"protoemu-elmid", port, record, pidFile});
}
