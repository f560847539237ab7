// The main loop of a daemon stand-in program (protoemu-mldd,
// protoemu-ldpd): the stand-in serves the loopback port until SIGTERM or
// SIGINT, its record lines go to the record file as they come, and the pid
// file holds the process id while it runs.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

struct StandInProgramOptions {
    const char* name;  // the program's name, for its messages
    long port;
    std::string record;
    std::string pidFile;
};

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
