// Fault handling in forked children: each child's standard error is
// captured, the watchdog is a UDP socket on loopback, and the halt goes
// through the host-side-effect seam, which is off here (the child exits).
#include "faultlog.h"
#include "faultlog_internal.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/temporaryRoot.h"

namespace fs = std::filesystem;

namespace {

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal
    std::string err;
};

// Runs fn in a child with standard error on a pipe. A child that has not
// ended once `watchdog` (when given) has received a datagram is killed, as
// the watchdog would.
ChildResult RunChild(const std::function<void()>& fn, int watchdog = -1,
                     std::string* datagram = nullptr)
{
    // The statement order below matters: the write end is closed in the parent, the output is
    // drained, and only then is the child waited for.
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        fn();
        // Leaves without running the exit handlers inherited from the test program, which belong
        // to the parent. A child whose function returns therefore reports status 0.
        _exit(0);
    }
    // As long as the parent held this end open, the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (watchdog >= 0) {
        pollfd p{watchdog, POLLIN, 0};
        // The limit of 20 seconds keeps a child that sends nothing from hanging the test; it is
        // then killed all the same and datagram stays empty.
        if (poll(&p, 1, 20000) == 1) {
            char b[128];
            const ssize_t n = recv(watchdog, b, sizeof b, 0);
            if (datagram != nullptr && n > 0) {
                datagram->assign(b, static_cast<size_t>(n));
            }
        }
        // The child yields forever after a fatal notification.
        usleep(100000);
        kill(pid, SIGKILL);
    }
    ChildResult r;
    char b[4096];
    ssize_t n;
    // Draining before waitpid lets a child with more output than the pipe holds finish writing
    // instead of blocking forever.
    while ((n = read(pipeFds[0], b, sizeof b)) > 0) {
        r.err.append(b, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Gives each test its own directory tree in which the library finds its files, so tests do not see
// those of the host or of one another.
struct Root {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "faultlog"};
    // Initialised from temporary, so it has to be declared after it.
    std::string dir{temporary.Path()};
    Root()
    {
        chmod(dir.c_str(), 0755);
        // Clears what the calling shell may have set, so results do not depend on it. The second
        // variable would make faultlog_copy_logs return at once.
        unsetenv("PROTOEMU_PORT_CARD");
        unsetenv("BACKTRACER_NO_COPY_LOGS");
    }
    // Modes are set with chmod after creation so that the umask has no say in them. Only the
    // immediate parent gets dirMode, which is the directory the action file check looks at.
    void Write(const std::string& absolute, const std::string& content, mode_t dirMode = 0755)
    {
        const fs::path p = dir + absolute;
        fs::create_directories(p.parent_path());
        chmod(p.parent_path().c_str(), dirMode);
        std::ofstream(p) << content;
        chmod(p.c_str(), 0644);
    }
};

// A watchdog socket on a free loopback port, which the library is told.
struct Watchdog {
    int fd;
    uint16_t port = 0;
    Watchdog()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address still has port 0 here, so the system picks a free one; getsockname then
        // reads back which it was. Parallel runs thus do not collide on a fixed number.
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Watchdog() { close(fd); }
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// No pid file is written, so the library falls back to ending the process alone. Status 1 comes
// from that exit.
TEST(Faultlog, AbortWithoutWatchdogHaltsThroughTheSeam)
{
    Root root;
    const ChildResult r = RunChild([] { faultlog_abort2("fatal: the end", nullptr); });
    EXPECT_EQ(r.status, 1);
    const std::string expectedTail =
        "pwatchdogd is not running (/var/run/pwatchdogd.pid does not exist).\n"
        "gdb cannot be invoked for a detailed stack trace.\n"
        "Halting system.\n";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The frames after it differ between builds and are not compared.
    EXPECT_EQ(r.err.rfind("fatal: the end\nStack backtrace:\nstack: ", 0), 0u) << r.err;
    // Stops the test before the subtraction below could wrap around on output that is too short.
    ASSERT_GE(r.err.size(), expectedTail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - expectedTail.size()), expectedTail) << r.err;
}

TEST(Faultlog, AbortSaysToUseAbort2)
{
    Root root;
    const ChildResult r = RunChild([] { faultlog_abort("old"); });
    EXPECT_EQ(r.err.rfind("Use faultlog_abort2 to get better output.\nold\n", 0), 0u) << r.err;
}

TEST(Faultlog, KillHandlerPrintsSignalInformationAndExits)
{
    Root root;
    const ChildResult r = RunChild([] {
        faultlog_install_handlers(FAULTLOG_ACTION_KILL);
        raise(SIGSEGV);
    });
    // The handler ends the process itself, so this is an ordinary exit with 1 and not 128 plus the
    // signal number.
    EXPECT_EQ(r.status, 1);
    // The text stops before the value of si_code, which depends on how the signal was raised.
    EXPECT_EQ(r.err.rfind("si_signo:  11\nsi_errno:  0\nsi_code:   ", 0), 0u) << r.err;
    for (const char* label : {"si_pid:    ", "si_uid:    ", "si_status: ", "si_ptr:    ",
                              "si_addr:   ", "si_band:   ", "si_fd:     ", "Stack backtrace:\n"}) {
        EXPECT_TRUE(Has(r.err, label)) << label;
    }
    EXPECT_TRUE(Has(r.err, "Exiting.\n")) << r.err;
    EXPECT_FALSE(Has(r.err, "Halting system.")) << r.err;
}

TEST(Faultlog, DatagramCarriesPidAndAction)
{
    Root root;
    Watchdog watchdog;
    root.Write("/var/run/pwatchdogd.pid", "1\n");
    std::string datagram;
    // A plain number is copied for the lambda; the setter then runs in the child, so the port
    // known to the parent process does not change.
    const uint16_t port = watchdog.port;
    const ChildResult r = RunChild(
        [port] {
            faultlog_set_watchdog_port(port);
            faultlog_install_handlers(FAULTLOG_ACTION_KILL);
            raise(SIGBUS);
        },
        watchdog.fd, &datagram);
    // 137 here shows that the child was still waiting after its datagram and had not ended by
    // itself.
    EXPECT_EQ(r.status, 128 + SIGKILL) << r.err;  // left to the watchdog
    const size_t blank = datagram.find(' ');
    ASSERT_NE(blank, std::string::npos) << datagram;
    EXPECT_GT(std::stoi(datagram.substr(0, blank)), 0);
    // An exact match up to the end also proves that no newline follows the action.
    EXPECT_EQ(datagram.substr(blank), " 2");
    EXPECT_EQ(datagram.find('\0'), std::string::npos);
}

TEST(Faultlog, ActionFileOfRootReplacesTheAction)
{
    // Files made by another user have that user as owner and are refused by the library, so the
    // replacement can be seen only as root.
    if (geteuid() != 0) {
        GTEST_SKIP() << "the action file is taken only when root owns it";
    }
    Root root;
    Watchdog watchdog;
    root.Write("/var/run/pwatchdogd.pid", "1\n");
    root.Write("/var/tmp/pwatchdogd.action", "6\n", 0755);
    std::string datagram;
    const uint16_t port = watchdog.port;
    const ChildResult r = RunChild(
        [port] {
            faultlog_set_watchdog_port(port);
            faultlog_abort2("x", nullptr);
        },
        watchdog.fd, &datagram);
    // faultlog_abort2 asks for action 1, and the file holds 6; the message and the datagram must
    // both show the change.
    EXPECT_TRUE(Has(r.err, "Overwriting pwatchdogd action 1 with 6.\n")) << r.err;
    EXPECT_EQ(datagram.substr(datagram.find(' ')), " 6");
}

TEST(Faultlog, ActionFileInAnOpenDirectoryIsIgnored)
{
    Root root;
    Watchdog watchdog;
    root.Write("/var/run/pwatchdogd.pid", "1\n");
    // Mode 01777 lets group and others write, which is enough for refusal even when root owns the
    // directory. For another user the ownership check refuses it too, so this test needs no skip.
    root.Write("/var/tmp/pwatchdogd.action", "6\n", 01777);
    std::string datagram;
    const uint16_t port = watchdog.port;
    const ChildResult r = RunChild(
        [port] {
            faultlog_set_watchdog_port(port);
            faultlog_abort2("x", nullptr);
        },
        watchdog.fd, &datagram);
    EXPECT_FALSE(Has(r.err, "Overwriting")) << r.err;
    // The original halt action is sent as if the file were not there.
    EXPECT_EQ(datagram.substr(datagram.find(' ')), " 1");
}

TEST(Faultlog, DisabledInfoPrintingStillNotifies)
{
    Root root;
    const ChildResult r = RunChild([] {
        faultlog_disable_info_printing();
        // A kill with dump set ends in the plain exit when there is no watchdog. The exact
        // comparison below proves that neither signal information nor a back trace was printed.
        faultlog_install_dump_handlers(FAULTLOG_ACTION_KILL, 1);
        raise(SIGFPE);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "pwatchdogd is not running (/var/run/pwatchdogd.pid does not exist).\n"
              "gdb cannot be invoked for a detailed stack trace.\nExiting.\n");
}

// Forks on its own instead of using RunChild, which would kill the child after the datagram; here
// the child has to receive an answer and then finish.
TEST(Faultlog, CustomHandlerWaitsForTheAnswerAndGoesOn)
{
    Root root;
    Watchdog watchdog;
    root.Write("/var/run/pwatchdogd.pid", "1\n");
    const uint16_t port = watchdog.port;
    const int wfd = watchdog.fd;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        faultlog_set_watchdog_port(port);
        faultlog_disable_info_printing();
        faultlog_install_custom_handler(SIGUSR2);
        raise(SIGUSR2);
        // Reached only if the handler returned, so this line in the output is the proof that the
        // process went on.
        faultlog_write("went on");
        _exit(0);
    }
    close(pipeFds[1]);
    char b[64];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    pollfd p{wfd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1);
    // The sender's address is kept because the child's socket has a port chosen by the system, and
    // the answer must go there.
    const ssize_t n = recvfrom(wfd, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &len);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(b, static_cast<size_t>(n)).substr(std::string(b, n).find(' ')), " 16");
    // Any bytes would do, as the library looks only at whether something arrived.
    sendto(wfd, "ok", 2, 0, reinterpret_cast<sockaddr*>(&from), len);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string err;
    while ((len = static_cast<socklen_t>(read(pipeFds[0], b, sizeof b))) > 0) {
        err.append(b, len);
    }
    close(pipeFds[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(err, "went on\n");
}

TEST(Faultlog, LongMessagesAreCut)
{
    Root root;
    const std::string message(300, 'm');
    const ChildResult r = RunChild([&] {
        faultlog_disable_info_printing();
        faultlog_abort2(message.c_str(), nullptr);
    });
    // Of 300 characters 254 remain, then the added newline, then the first letter of the message
    // about pwatchdogd: 254 + 1 + 1 = 256.
    EXPECT_EQ(r.err.substr(0, 256), std::string(254, 'm') + "\np") << r.err.substr(0, 300);
}

// Looks at the test process itself, where the constructor has already run. The other tests install
// handlers only in forked children, so their order does not affect this one.
TEST(Faultlog, LoadingTheLibraryTakesNoSignals)
{
    struct sigaction current {};
    for (int s : {SIGPIPE, SIGSEGV, SIGHUP, SIGUSR1}) {
        // A null new action only queries the current one and changes nothing.
        ASSERT_EQ(sigaction(s, nullptr, &current), 0);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << s;
    }
}

TEST(Faultlog, VirtualPortCardType)
{
    Root root;
    // The flag is only ever set by the library, so the test starts from a known 0. With no file,
    // then with 112, it must stay there; only 152 changes it.
    is_ovvm_port = 0;
    faultlog_is_ovvm_port();
    EXPECT_EQ(is_ovvm_port, 0);
    root.Write("/proc/sys/net/cardtype", "112\n");
    faultlog_is_ovvm_port();
    EXPECT_EQ(is_ovvm_port, 0);
    root.Write("/proc/sys/net/cardtype", "152\n");
    faultlog_is_ovvm_port();
    EXPECT_EQ(is_ovvm_port, 1);
    // Children inherit this global, and a leftover 1 would send the lines of Report to the system
    // log instead of the pipe that later tests read.
    is_ovvm_port = 0;
}

TEST(Faultlog, PrintFiles)
{
    Root root;
    root.Write("/proc/42/cmdline", "tpoamd\n");
    root.Write("/proc/42/maps", "00400000-00452000 r-xp\n");
    const ChildResult r = RunChild([] { faultlog_print_files(42); });
    // The printed path begins with the temporary root, so the text is searched for and not
    // compared from the start.
    EXPECT_TRUE(Has(r.err, "/proc/42/cmdline:\ntpoamd\n")) << r.err;
    EXPECT_TRUE(Has(r.err, "/proc/42/maps:\n00400000-00452000 r-xp\n")) << r.err;
    const ChildResult missing = RunChild([] { faultlog_print_files(43); });
    EXPECT_TRUE(Has(missing.err, "/proc/43/cmdline: No such file or directory\n")) << missing.err;
    EXPECT_TRUE(Has(missing.err, "Cannot open ")) << missing.err;
}

TEST(FaultlogLogs, CopiesBothDirectoriesIntoADatedOne)
{
    Root root;
    root.Write("/var/log/messages", "boot\n");
    // Longer than two chunks of 1024 bytes, so the copy loop must go round several times, and in a
    // subdirectory, so the recursion is covered as well.
    root.Write("/var/log/sub/deeper.log", std::string(3000, 'z'));
    root.Write("/tmp/trace.txt", "t\n");
    // faultlog_copy_logs makes only the dated directory itself, so its parent has to be prepared.
    fs::create_directories(root.dir + "/shared/port");
    symlink("/etc/passwd", (root.dir + "/tmp/link").c_str());
    char name[4096];
    ASSERT_EQ(faultlog_gen_dest_dir_name(name, sizeof name), 0);
    const std::string dated = name;
    EXPECT_EQ(dated.rfind(root.dir + "/shared/port/", 0), 0u);
    // "YYYY.MM.DD - hhmmss/"
    const std::string leaf = dated.substr(root.dir.size() + 13);
    // Ten characters of date, three of separator, six of time and the closing slash make 20.
    ASSERT_EQ(leaf.size(), 20u) << leaf;
    EXPECT_EQ(leaf.substr(4, 1) + leaf.substr(7, 1) + leaf.substr(10, 3) + leaf.substr(19),
              ".. - /");

    const ChildResult r = RunChild([] { faultlog_copy_logs(); });
    EXPECT_TRUE(Has(r.err, "Logs copied from /var/log into ")) << r.err;
    EXPECT_TRUE(Has(r.err, "Logs copied from /tmp into ")) << r.err;
    int found = 0;
    for (const auto& entry : fs::directory_iterator(root.dir + "/shared/port")) {
        // The earlier call of faultlog_gen_dest_dir_name only built a name, so exactly one
        // directory may be found, holding the files of both sources.
        ++found;
        const std::string d = entry.path().string();
        std::ifstream deep(d + "/sub/deeper.log");
        std::string content((std::istreambuf_iterator<char>(deep)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, std::string(3000, 'z'));
        EXPECT_TRUE(fs::exists(d + "/messages"));
        EXPECT_TRUE(fs::exists(d + "/trace.txt"));
        // symlink_status looks at the link itself; following it would give an answer about its
        // target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(d + "/link")));
    }
    EXPECT_EQ(found, 1);
}

TEST(FaultlogLogs, NoCopyVariableAndFailures)
{
    Root root;
    fs::create_directories(root.dir + "/shared/port");
    // Set to an empty value on purpose, because its presence alone must turn copying off.
    setenv("BACKTRACER_NO_COPY_LOGS", "", 1);
    const ChildResult none = RunChild([] { faultlog_copy_logs(); });
    unsetenv("BACKTRACER_NO_COPY_LOGS");
    EXPECT_TRUE(fs::is_empty(root.dir + "/shared/port"));
    EXPECT_EQ(none.err, "");

    // Neither source exists: both are reported and the second still tried.
    const ChildResult r = RunChild([] { faultlog_copy_logs(); });
    // The dated directory is still created in this case; what fails is opening the two sources,
    // which this root does not have.
    EXPECT_EQ(r.err,
              "Copying temporary logs from /var/log has failed.\n"
              "Copying temporary logs from /tmp has failed.\n");

    // A path longer than its area is refused, not cut.
    const std::string deep = "/tmp/" + std::string(240, 'd') + "/";
    root.Write(deep + "f", "x");
    // The destination prefix "/shared/port/" has 13 characters and the name 240, so with a root of
    // two or more the joined path passes the limit of 254. The name alone is still short enough
    // for the file system to create.
    EXPECT_EQ(faultlog_copy_dirs((root.dir + "/tmp/").c_str(), (root.dir + "/shared/port/").c_str()),
              -1);
}

}  // namespace
