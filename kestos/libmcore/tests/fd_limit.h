// Descriptor exhaustion for tests of listeners: a child process lowers its
// descriptor limit, gives up the right to raise it again (as root it would
// otherwise be raised on EMFILE), and fills it. Only the child is touched;
// the test body reports what went wrong as text.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace fd_limit {

// Runs body in a child; its text (empty when all went well), or why the
// child gave none within the time.
inline std::string InChild(const std::function<std::string()>& body, int seconds = 30)
{
    int p[2];
    if (pipe(p) != 0)
        return "no pipe";
    pid_t pid = fork();
    if (pid < 0)
        return "no fork";
    if (pid == 0) {
        close(p[0]);
        std::string r = body();
        if (!r.empty() && write(p[1], r.data(), r.size()) < 0)
            _exit(2);
        _exit(r.empty() ? 0 : 1);
    }
    close(p[1]);
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool eof = false;
    while (!eof && std::chrono::steady_clock::now() < end) {
        pollfd pfd{p[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        char buf[512];
        ssize_t n = read(p[0], buf, sizeof buf);
        if (n <= 0)
            eof = true;
        else
            out.append(buf, size_t(n));
    }
    close(p[0]);
    if (!eof) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return out + "the child did not finish within " + std::to_string(seconds) + " s";
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && out.empty()))
        out += "child status " + std::to_string(status);
    return out;
}

// Drops CAP_SYS_RESOURCE from the calling thread (the whole child: it is
// single-threaded), so that the limits below cannot be raised.
inline bool DropLimitRaising()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    data[CAP_SYS_RESOURCE / 32].effective &= ~(1u << (CAP_SYS_RESOURCE % 32));
    data[CAP_SYS_RESOURCE / 32].permitted &= ~(1u << (CAP_SYS_RESOURCE % 32));
    data[CAP_SYS_RESOURCE / 32].inheritable &= ~(1u << (CAP_SYS_RESOURCE % 32));
    return syscall(SYS_capset, &header, data) == 0;
}

// Sets both limits to `limit` and opens descriptors until none is left;
// returns them (to be closed when descriptors come back).
inline std::vector<int> Exhaust(rlim_t limit)
{
    std::vector<int> held;
    rlimit rl{limit, limit};
    if (!DropLimitRaising() || setrlimit(RLIMIT_NOFILE, &rl) != 0)
        return held;
    for (;;) {
        int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            break;
        held.push_back(fd);
    }
    return held;
}

inline void Release(std::vector<int>& held)
{
    for (int fd : held)
        close(fd);
    held.clear();
}

// The highest descriptor open now, plus one.
inline rlim_t OpenNow()
{
    rlim_t top = 0;
    for (int fd = 0; fd < 4096; fd++)
        if (fcntl(fd, F_GETFD) >= 0)
            top = rlim_t(fd) + 1;
    return top;
}

}  // namespace fd_limit
