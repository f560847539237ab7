// protoemu-ripngd: the RIPng daemon stand-in on 127.0.0.1 (port 3603 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; --state
// FILE what every port holds, rewritten after each change; --update-every
// MS sends "Update Timer Fired" to every port with an enabled router that
// often (0: never); --pid-file FILE holds its process id while it runs.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "eRIPngDaemonSim.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

bool Number(const char* text, long low, long high, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= low && out <= high;
}

int Usage()
{
    std::fprintf(stderr, "usage: protoemu-ripngd [--port N] [--record FILE] [--state FILE] [--update-every MS] "
                         "[--pid-file FILE]\n");
    return 2;
}

void WriteState(const std::string& path, const std::vector<std::string>& lines)
{
    const std::string next = path + ".new";
    {
        std::ofstream out(next, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
    }
    std::rename(next.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 3603, every = 0;
    std::string record, state, pidFile;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (option == "--port") {
            if (!Number(value, 0, 65535, port)) return Usage();
        } else if (option == "--update-every") {
            if (!Number(value, 0, 3600000, every)) return Usage();
        } else if (option == "--record") {
            record = value;
        } else if (option == "--state") {
            state = value;
        } else if (option == "--pid-file") {
            pidFile = value;
        } else {
            return Usage();
        }
    }
    struct sigaction action {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    EmProto_Sim::EFakeDaemon link;
    EmProto_Sim::ERIPngDaemonSim daemon;
    daemon.Serve(link);
    const int listening = link.Listen(static_cast<int>(port));
    if (listening < 0) {
        std::fprintf(stderr, "protoemu-ripngd: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    if (!pidFile.empty()) std::ofstream(pidFile, std::ios::trunc) << ::getpid() << "\n";
    std::printf("protoemu-ripngd: listening on 127.0.0.1:%d\n", listening);
    std::fflush(stdout);

    std::ofstream log;
    if (!record.empty()) log.open(record, std::ios::app);
    if (!state.empty()) WriteState(state, daemon.State());
    const auto start = std::chrono::steady_clock::now();
    auto next = start + std::chrono::milliseconds(every);
    for (bool last = false; !last;) {
        last = g_stop != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (every > 0 && now >= next) {
            next = now + std::chrono::milliseconds(every);
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            for (const auto& frame : daemon.UpdateTimerFired(static_cast<uint32_t>(ms))) link.SendRaw(frame);
        }
        const std::vector<std::string> lines = daemon.TakeRecord();
        if (lines.empty()) continue;
        if (log.is_open()) {
            for (const std::string& line : lines) log << line << "\n";
            log.flush();
        }
        if (!state.empty()) WriteState(state, daemon.State());
    }
    link.Close();
    // What the link told it last is in the record too.
    for (const std::string& line : daemon.TakeRecord()) log << line << "\n";
    log.flush();
    if (!pidFile.empty()) std::remove(pidFile.c_str());
    return 0;
}
