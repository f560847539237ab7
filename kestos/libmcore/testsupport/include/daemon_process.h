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

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
            const ssize_t n = write(channel, bytes.data() + done, bytes.size() - done);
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

// A frame whose length field is above 65531 can never be received whole
// (the read window is 65535 bytes): it is never completed, and once its
// bytes fill the window the channel has ended, and the daemon with it.
// Returns what went otherwise, empty when all went so.
inline std::string OversizedFrameEndsTheDaemon(const std::string& binary, uint8_t kind, uint16_t length)
{
    Daemon d(binary);
    if (d.channel < 0)
        return "the daemon's channel did not open";
    std::vector<uint8_t> head{kind, 0, uint8_t(length >> 8), uint8_t(length)};
    head.resize(1000, 0);
    if (!d.Send(head))
        return "the first part was not taken";
    if (!d.ChannelOpenFor(300) || !d.Running())
        return "the channel ended before the window was full:\n" + d.Output();
    if (!d.Send(std::vector<uint8_t>(65535 - head.size(), 0)))
        return "the rest was not taken";
    const int status = d.EndedWithin(10);
    if (status != 0)
        return "exit status " + std::to_string(status) + ":\n" + d.Output();
    const std::string out = d.Output();
    if (out.find("longer than the read window, channel ended") == std::string::npos ||
        out.find("SIGTERM invoked in master thread") == std::string::npos)
        return "no stop lines:\n" + out;
    return "";
}

}  // namespace daemon_process
