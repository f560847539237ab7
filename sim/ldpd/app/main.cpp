// protoemu-ldpd: the LDP daemon stand-in on 127.0.0.1 (port 3607 unless
// --port says otherwise), until SIGTERM or SIGINT. --record FILE gets one
// line per frame it was told and what it answered, as it happens; --state
// FILE names the statuses and answers it gives (ELDPDaemonStandIn's state
// file); --pid-file FILE holds its process id while it runs.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "eLDPDaemonStandIn.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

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
    struct sigaction action {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    EmProto_Sim::EFakeDaemon link;
    daemon.Serve(link);
    const int listening = link.Listen(static_cast<int>(port));
    if (listening < 0) {
        std::fprintf(stderr, "protoemu-ldpd: cannot listen on 127.0.0.1:%ld\n", port);
        return 1;
    }
    if (!pidFile.empty()) std::ofstream(pidFile, std::ios::trunc) << ::getpid() << "\n";
    std::printf("protoemu-ldpd: listening on 127.0.0.1:%d\n", listening);
    std::fflush(stdout);
    std::ofstream log;
    if (!record.empty()) log.open(record, std::ios::app);
    for (bool last = false; !last;) {
        last = g_stop != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::vector<std::string> lines = daemon.TakeRecord();
        if (!log.is_open()) continue;
        for (const std::string& line : lines) log << line << "\n";
        log.flush();
    }
    link.Close();
    for (const std::string& line : daemon.TakeRecord()) log << line << "\n";
    log.flush();
    if (!pidFile.empty()) std::remove(pidFile.c_str());
    return 0;
}
