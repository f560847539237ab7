// The main loop of a daemon stand-in program (protoemu-mldd,
// protoemu-ldpd): the stand-in serves the loopback port until SIGTERM or
// SIGINT, its record lines go to the record file as they come, and the pid
// file holds the process id while it runs.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

// What `own` of ReadStandInOptions answers for an option it does not know
// (0: taken; any other: refused, its message printed).
inline constexpr int kStandInUnknownOption = 1;
inline constexpr int kStandInBadValue = 2;

struct StandInProgramOptions {
    const char* name;  // the program's name, for its messages
    long port;
    std::string record;
    std::string pidFile;
};

// Reads a stand-in program's command line, option and value in pairs: the
// options every stand-in takes (--port N, --record FILE, --pid-file FILE)
// into `options`, any other through `own` (option, value), which says
// whether it took it and prints why not. The exit status of a command line
// refused (2; `usage` printed for a pair it cannot read), or -1 when it was
// read whole.
template <class Own>
int ReadStandInOptions(int argc, char** argv, StandInProgramOptions& options, const char* usage, Own own)
{
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fputs(usage, stderr);
            return 2;
        }
        const char* value = argv[i + 1];
        if (option == "--port") {
            char* end = nullptr;
            options.port = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || options.port < 0 || options.port > 65535) {
                std::fputs(usage, stderr);
                return 2;
            }
        } else if (option == "--record") {
            options.record = value;
        } else if (option == "--pid-file") {
            options.pidFile = value;
        } else if (const int refused = own(option, value); refused != 0) {
            if (refused == kStandInUnknownOption) std::fputs(usage, stderr);
            return 2;
        }
    }
    return -1;
}

namespace standinprogram {
inline volatile std::sig_atomic_t g_stop = 0;
inline void Stop(int) { g_stop = 1; }
}  // namespace standinprogram

// `Daemon` serves a fake daemon link (Serve) and hands out its record lines
// once each (TakeRecord). Returns the program's exit status.
template <class Daemon>
int RunStandInProgram(Daemon& daemon, const StandInProgramOptions& options)
{
    struct sigaction action {};
    action.sa_handler = standinprogram::Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    EFakeDaemon link;
    daemon.Serve(link);
    const int listening = link.Listen(static_cast<int>(options.port));
    if (listening < 0) {
        std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%ld\n", options.name, options.port);
        return 1;
    }
    if (!options.pidFile.empty()) std::ofstream(options.pidFile, std::ios::trunc) << ::getpid() << "\n";
    std::printf("%s: listening on 127.0.0.1:%d\n", options.name, listening);
    std::fflush(stdout);
    std::ofstream log;
    if (!options.record.empty()) log.open(options.record, std::ios::app);
    // The record is written as it grows; the last round after the stop
    // request still takes what came before it.
    for (bool last = false; !last;) {
        last = standinprogram::g_stop != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<std::string> lines = daemon.TakeRecord();
        if (!log.is_open()) continue;
        for (const std::string& line : lines) log << line << "\n";
        log.flush();
    }
    link.Close();
    for (const std::string& line : daemon.TakeRecord()) log << line << "\n";
    log.flush();
    if (!options.pidFile.empty()) std::remove(options.pidFile.c_str());
    return 0;
}

}  // namespace EmProto_Sim
