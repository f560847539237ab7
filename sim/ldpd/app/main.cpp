// protoemu-ldpd: the LDP daemon stand-in on 127.0.0.1 (port 3607 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; --state
// FILE names the statuses and answers it gives (ELDPDaemonStandIn's state
// file); --pid-file FILE holds its process id while it runs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "eLDPDaemonStandIn.h"
#include "eStandInProgram.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: protoemu-ldpd [--port N] [--record FILE] [--state FILE] [--pid-file FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3607;
    std::string record, pidFile;
    EmProto_Sim::ELDPDaemonStandIn daemon;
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
        } else if (option == "--state") {
            std::string error;
            if (!daemon.LoadState(value, error)) {
                std::fprintf(stderr, "protoemu-ldpd: --state %s: %s\n", value, error.c_str());
                return 2;
            }
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    return EmProto_Sim::RunStandInProgram(daemon, {"protoemu-ldpd", port, record, pidFile});
}
