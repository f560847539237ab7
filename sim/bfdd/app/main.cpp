// protoemu-bfdd: the BFD daemon stand-in on 127.0.0.1 (port 3615 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; --answer
// CODE is the return code of every reply; --trace LEVEL.SUBCODE=TEXT cues a
// trace message after the next request, --stat ID=VALUE a statistic;
// --pid-file FILE holds its process id while it runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eBFDDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: protoemu-bfdd [--port N] [--record FILE] [--answer CODE] [--trace LEVEL.SUBCODE=TEXT] "
                 "[--stat ID=VALUE] [--pid-file FILE]\n");
    return 2;
}

bool Number(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3615;
    std::string record, pidFile;
    EmProto_Sim::EBFDDaemonStandIn daemon;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        long number = 0;
        if (option == "--port") {
            if (!Number(value, 0, 65535, port)) return Usage();
        } else if (option == "--record") {
            record = value;
        } else if (option == "--answer") {
            if (!Number(value, 0, 255, number)) return Usage();
            daemon.SetAnswer(static_cast<uint8_t>(number));
        } else if (option == "--trace") {
            if (!daemon.CueTraceFromOption(value)) return Usage();
        } else if (option == "--stat") {
            if (!daemon.CueStatisticFromOption(value)) return Usage();
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    return EmProto_Sim::RunStandInProgram(daemon, {"protoemu-bfdd", port, record, pidFile});
}
