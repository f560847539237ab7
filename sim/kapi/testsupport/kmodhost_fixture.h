// Tests that run the module host: a temporary path root, the host as a
// child process, shell helpers, ioctl argument blocks and a network
// namespace of the shared lab with a veth pair.
#pragma once

#include <gtest/gtest.h>

#include "kapi_path.h"
#include "kdev_client.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/temporaryRoot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kmodhost_fixture {

// PROTOEMU_ROOT points at a fresh folder for the lifetime of the object.
class TempRoot : public testsupport::TemporaryRoot {
public:
    TempRoot() : TemporaryRoot(kNoFolders, "kmodhost") {}
    const std::string& path() const { return Path(); }
};

// A child process whose stdout is read until it prints "ready".
class Host {
public:
    explicit Host(std::vector<std::string> argv)
    {
        int p[2];
        if (pipe(p) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(p[1], 1);
            close(p[0]);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(p[1]);
        out_ = p[0];
    }
    ~Host() { Stop(); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool WaitReady()
    {
        std::string seen;
        char buf[256];
        for (;;) {
            pollfd pf{out_, POLLIN, 0};
            if (poll(&pf, 1, 15000) <= 0) return false;
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<size_t>(n));
            if (seen.find("ready\n") != std::string::npos) return true;
        }
    }

    // SIGTERM and wait: the exit status, -1 when it did not exit normally
    // or had not ended 10 s later (then it is killed).
    int Stop()
    {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int st = 0;
        if (!testsupport::Eventually([&] { return waitpid(pid_, &st, WNOHANG) != 0; }, std::chrono::seconds(10),
                                     std::chrono::milliseconds(10))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
            st = -1;
        }
        pid_ = -1;
        close(out_);
        return st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

using testsupport::Shell;

// The standard output of a shell command.
inline std::string ShellOut(const std::string& cmd) { return testsupport::Output(cmd); }

// An ioctl argument block: u32 data_len, then the data (and room to answer).
inline std::vector<uint8_t> Block(uint32_t data_len, std::vector<uint8_t> data = {}, size_t room = 0)
{
    std::vector<uint8_t> b(4 + std::max(room, data.size()));
    memcpy(b.data(), &data_len, 4);
    if (!data.empty()) memcpy(b.data() + 4, data.data(), data.size());
    return b;
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t off)
{
    uint32_t v;
    memcpy(&v, b.data() + off, 4);
    return v;
}

// A device or /proc file of the host read to its end.
inline std::string ReadAll(const char* abs_path)
{
    int fd = kdev_open(abs_path, O_RDONLY);
    if (fd < 0) return "<" + std::string(strerror(errno)) + ">";
    std::string s;
    char buf[100];
    ssize_t n;
    while ((n = kdev_read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    kdev_close(fd);
    return s;
}

// A network namespace of the lab, removed with the object. Ok() is false
// when it could not be made; callers running as root fail the test then.
class Netns {
public:
    explicit Netns(const std::string& tag) : lab_(tag) { ok_ = lab_.AddNamespace("N"); }
    bool Ok() const { return ok_; }
    std::string name() const { return lab_.Namespace("N"); }
    // "ip netns exec NAME " to put in front of a command
    std::string In() const { return lab_.In("N"); }
    // A veth pair, both ends up, inside the namespace.
    bool Veth(const std::string& a, const std::string& b) { return lab_.Veth("N", a, "N", b); }
    // The lab behind it, for its captures (its namespace is "N").
    testsupport::NetLab& Lab() { return lab_; }

private:
    testsupport::NetLab lab_;
    bool ok_ = false;
};

}  // namespace kmodhost_fixture
