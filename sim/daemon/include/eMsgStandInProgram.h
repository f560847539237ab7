// The command line and main loop of a stand-in program on EMsgStandInDaemon
// (protoemu-eigrpd, protoemu-lacpd): on 127.0.0.1 (its daemon's port unless
// --port says otherwise) until SIGTERM or SIGINT; --record FILE gets one
// line per frame it was told and what it answered, as it happens; each
// --answer CODE.SUBCODE=N sets the return code of a request, each --answer
// CODE.SUBCODE=FILE what a learned request is answered with behind its
// client record (the bytes of FILE); each --trace LEVEL.SUBCODE.CODE=TEXT a
// trace message every port is sent after its first request; --pid-file FILE
// holds its process id while it runs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eMsgStandInDaemon.h"
#include "eStandInProgram.h"

namespace EmProto_Sim {

inline int MsgStandInMain(int argc, char** argv, const MsgStandInProtocol& protocol, const char* program,
                          long defaultPort)
{
    const std::string usage = std::string("usage: ") + program +
                              " [--port N] [--record FILE] [--answer CODE.SUBCODE=N|FILE]...\n"
                              "       [--trace LEVEL.SUBCODE.CODE=TEXT]... [--pid-file FILE]\n";
    EMsgStandInDaemon daemon(protocol);
    long port = defaultPort;
    std::string record, pidFile;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage.c_str(), stderr);
            return 2;
        }
        const std::string value = argv[i + 1];
        bool taken = true;
        std::string form;
        if (option == "--port") {
            char* end = nullptr;
            port = std::strtol(value.c_str(), &end, 10);
            taken = !value.empty() && *end == '\0' && port >= 0 && port <= 65535;
            form = "a port number";
        } else if (option == "--record") {
            record = value;
        } else if (option == "--pid-file") {
            pidFile = value;
        } else if (option == "--answer") {
            taken = daemon.SetAnswerFromOption(value);
            form = "CODE.SUBCODE=N, or =FILE of hex bytes for a learned request";
        } else if (option == "--trace") {
            taken = daemon.CueTraceFromOption(value);
            // The three trace sub-codes of the family.
            const unsigned first = protocol.traceTextSubCode;
            form = "LEVEL.SUBCODE.CODE=TEXT (sub-code " + std::to_string(first) + " to " + std::to_string(first + 2) + ")";
        } else {
            std::fputs(usage.c_str(), stderr);
            return 2;
        }
        if (!taken) {
            std::fprintf(stderr, "%s: %s %s: not %s\n", program, option.c_str(), value.c_str(), form.c_str());
            return 2;
        }
    }
    return RunStandInProgram(daemon, {program, port, record, pidFile});
}

}  // namespace EmProto_Sim
