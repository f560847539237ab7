// A daemon of the core as a program, for what only a whole process shows:
// started on a free vty port pair with its own path root, its framed
// channel connected as libprotoemu connects, and its end observed.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "channel_reader.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

extern char** environ;

namespace daemon_process {

inline int FreePortPair()
{
    for (int attempt = 0; attempt < 200; attempt++) {
        const int a = socket(AF_INET, SOCK_STREAM, 0);
        const int b = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        int port = -1;
        if (bind(a, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
            getsockname(a, reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
            port = ntohs(sa.sin_port);
            sa.sin_port = htons(uint16_t(port + 1000));
            if (port + 1000 > 65535 || bind(b, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
                port = -1;
        }
        close(a);
        close(b);
        if (port > 0)
            return port;
    }
    return -1;
}

// The daemon's framed channel (on the loopback, port `vty` + 1000), once
// the daemon started on `vty` listens; -1 when it does not within 20 s.
inline int ConnectChannel(int vty)
{
    int channel = -1;
    testsupport::Eventually(
        [&] {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            sa.sin_port = htons(uint16_t(vty + 1000));
            if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
                channel = fd;
                return true;
            }
            close(fd);
            return false;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20));
    return channel;
}

class Daemon {
public:
    explicit Daemon(const std::string& binary)
    {
        if (root.empty())
            return;
        const int vty = FreePortPair();
        if (vty < 0)
            return;
        const std::string port = std::to_string(vty), out = root + "/daemon.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {binary.c_str(), "-P", port.c_str(), "-t", "0", nullptr};
        // The daemon takes its path root from our environment.
        if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid > 0)
            channel = ConnectChannel(vty);
    }
    ~Daemon()
    {
        if (channel >= 0)
            close(channel);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Send(const std::vector<uint8_t>& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // A daemon that has gone fails the send, never this program.
            const ssize_t n = send(channel, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    // True while the daemon has not closed its end, watched for ms.
    bool ChannelOpenFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{channel, POLLIN, 20};
            if (poll(&p, 1, 20) > 0) {
                char buf[4096];
                const ssize_t n = recv(channel, buf, sizeof buf, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN))
                    return false;
            }
        }
        return true;
    }
    // The exit status once the process ended within the time, else -1.
    int EndedWithin(int seconds)
    {
        int status = 0;
        if (!testsupport::Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                     std::chrono::seconds(seconds), std::chrono::milliseconds(20)))
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool Running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    std::string Output() const
    {
        std::ifstream in(root + "/daemon.out");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TemporaryRoot m_root{{"/tmp", "/var/log", "/shared/port"}, "ovdaemon"};
    std::string root = m_root.Path();
    pid_t pid = -1;
    int channel = -1;
};

// Frames of the largest length a header states (65535: 65539 bytes with
// the header) can never be held in the read window of 65535 bytes; each
// is passed over by its length, and the daemon reads on: it answers the
// frame behind them (a port clear, echoed once done) and runs on. Returns
// what went otherwise, empty when all went so.
inline std::string LongestFramesAreSkipped(const std::string& binary, uint8_t kind, int frames = 50)
{
    Daemon d(binary);
    if (d.channel < 0)
        return "the daemon's channel did not open";
    std::mt19937 random(7);
    std::vector<uint8_t> longest(65539);
    longest[0] = kind;
    longest[2] = longest[3] = 0xff;
    for (int i = 0; i < frames; i++) {
        for (size_t at = 4; at < longest.size(); at++)
            longest[at] = uint8_t(random());
        if (!d.Send(longest))
            return "frame " + std::to_string(i) + " was not taken:\n" + d.Output();
    }
    // A port clear (control code 2), answered with its own frame.
    const std::vector<uint8_t> clear{1, 0, 0, 8, 0, 9, 2, 0, 0, 0, 0, 0};
    if (!d.Send(clear))
        return "the clear was not taken:\n" + d.Output();
    bool echoed = false;
    mcore_test::ChannelReader reader(d.channel);
    reader.Drain([&] { poll(nullptr, 0, 20); },
                 [&](const uint8_t* f, size_t n) {
                     echoed = n == clear.size() && std::equal(f, f + n, clear.begin());
                     return !echoed;
                 });
    if (!echoed || !d.Running())
        return std::string(echoed ? "the daemon ended" : "the clear was not answered") + ":\n" + d.Output();
    // Its stop writes out what it printed.
    kill(d.pid, SIGTERM);
    if (const int status = d.EndedWithin(10); status != 0)
        return "stopped with status " + std::to_string(status) + ":\n" + d.Output();
    const std::string out = d.Output();
    size_t skipped = 0;
    for (size_t at = out.find("longer than the read window skipped"); at != std::string::npos;
         at = out.find("longer than the read window skipped", at + 1))
        skipped++;
    if (skipped != size_t(frames))
        return std::to_string(skipped) + " frames said skipped:\n" + out;
    return "";
}

// A library that sends and never reads: the answers the daemon owes it pile
// up until the core ends the channel. `answered` is a frame the daemon
// answers with one as long. The daemon's exit status (-1 when it did not
// end) and what it printed.
inline int AStoppedLibraryEndsTheDaemon(const std::string& binary, const std::vector<uint8_t>& answered,
                                        std::string& output)
{
    Daemon d(binary);
    if (d.channel < 0) {
        output = "the daemon's channel did not open";
        return -1;
    }
    // Four times what the daemon holds for its library at most: the
    // channel has ended long before.
    const size_t limit = 4 * size_t(64) * 1024 * 1024;
    for (size_t sent = 0; sent < limit;) {
        const ssize_t n = send(d.channel, answered.data(), answered.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    const int status = d.EndedWithin(30);
    output = d.Output();
    return status;
}

}  // namespace daemon_process
