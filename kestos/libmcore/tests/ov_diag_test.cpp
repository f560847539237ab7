// Start/stop log and crash diagnostics under a temporary port root, with a
// stand-in debugger that writes the core file the command file names.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ov_diag.h"
#include "testsupport/temporaryRoot.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed count
// or comparison in the caller.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts lines, not occurrences: a line that holds the needle twice adds one.
int CountLines(const std::string& text, const std::string& needle)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos)
            n++;
    return n;
}

class Diag : public ::testing::Test {
protected:
    // rel must begin with a slash, because it is appended to the root as it stands.
    void Mkdir(const std::string& rel) { std::system(("mkdir -p " + root + rel).c_str()); }
    // Runs fn in a child (with the port root); the child's wait status.
    template <typename Fn>
    int Child(Fn fn)
    {
        // Empties the stdio buffers before the fork. Otherwise the child would inherit unwritten
        // output and could print it a second time.
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            fn();
            // Ends the child here, so that it neither returns into the test runner nor runs the
            // destructors of the fixture, which belong to the parent.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    // Must stay declared before root: members are initialised in declaration order, and root is
    // read from this one.
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "ovdiag"};
    std::string root{temporary.Path()};
};

void no_crash_cb(int) {}

TEST_F(Diag, WithoutTheSharedPortFolderTheLogsGoToVarLog)
{
    // Only /var/log is made, so the shared port folder is absent when the child opens its log.
    Mkdir("/var/log");
    int status = Child([] {
        ov_diag_init(no_crash_cb);
        ov_dump_process_start_time();
    });
    // Shows that no signal ended the child. The log below is what proves that the line was
    // written.
    ASSERT_TRUE(WIFEXITED(status));
    std::string log = Slurp(root + "/var/log/em_last_start_stop_mcore_tests.log");
    EXPECT_EQ(CountLines(log, "ov_dump_process_start_time: "), 1) << log;
}

TEST_F(Diag, TwoStartLinesThenOneStopLine)
{
    Mkdir("/shared/port/coredumps");
    std::string path = root + "/shared/port/coredumps/em_last_start_stop_mcore_tests.log";
    // Seeds the log with a line of its own, so that the search for "earlier" below shows that a
    // new run replaces the file and does not append to it.
    std::ofstream(path) << "from an earlier run\n";
    int status = Child([] {
        ov_diag_init(no_crash_cb);
        ov_dump_process_start_time();
        ov_dump_process_start_time();
        ov_dump_process_stop_time();
    });
    ASSERT_TRUE(WIFEXITED(status));
    std::string log = Slurp(path);
    EXPECT_EQ(log.find("earlier"), std::string::npos);
    EXPECT_EQ(CountLines(log, ":Start mcore_tests: pid "), 2) << log;
    EXPECT_EQ(CountLines(log, ":Stop mcore_tests: pid "), 1) << log;
    EXPECT_LT(log.find(":Start"), log.find(":Stop"));
    // The last ":Start" is also the second one, so there is no third anywhere in the file, not
    // even twice on one line, which CountLines would miss.
    EXPECT_EQ(log.rfind(":Start"), log.find(":Start", log.find(":Start") + 1));
}

int g_crash_signal;
// Runs in the forked child, whose memory the parent does not share. The signal number therefore
// travels back in the file crash_cb under the root.
void record_crash(int signo)
{
    g_crash_signal = signo;
    // The crash callback is the daemon's; this one leaves a trace for the test.
    if (const char* root = getenv("PROTOEMU_ROOT"))
        std::ofstream(std::string(root) + "/crash_cb") << signo;
}

// With and without the reporter thread that start-up adds: the handler
// itself then only hands the signal over.
class DiagCrash : public Diag, public ::testing::WithParamInterface<bool> {};

TEST_P(DiagCrash, ASegmentationFaultLeavesACoreAndTheDebuggerLines)
{
    const bool reporter = GetParam();
    Mkdir("/shared/port/coredumps");
    Mkdir("/shared/chassis/arch/usr/bin");
    std::string gdb = root + "/shared/chassis/arch/usr/bin/gdb";
    // The script keeps the argument after -x as the command file, takes the path from its "gcore"
    // line and creates an empty file there. The test can thus check the name and place of the
    // core, not its contents.
    std::ofstream(gdb) << "#!/bin/sh\n"
                          "while [ $# -gt 0 ]; do [ \"$1\" = -x ] && f=$2; shift; done\n"
                          "core=$(sed -n 's/^gcore //p' \"$f\")\n"
                          ": > \"$core\"\n";
    // A file made through ofstream has no execute permission, and without it the script could not
    // be run as the debugger.
    chmod(gdb.c_str(), 0755);
    int status = Child([reporter] {
        ov_diag_init(record_crash);
        if (reporter && ov_diag_start_reporter() != 0)
            _exit(3);
        raise(SIGSEGV);
    });
    // Rejects only a clean exit, which is what Child reports if raise returns. Exit 3, for a
    // reporter that did not start, passes here, but no signal was raised then and the search for a
    // core below fails.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string dir = root + "/shared/port/coredumps";
    std::string core;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).find("_core_pid_") != std::string::npos)
                core = e->d_name;
        closedir(d);
    }
    ASSERT_FALSE(core.empty());
    EXPECT_EQ(core.rfind("mcore_tests_core_pid_", 0), 0u) << core;
    // The suffix is 12 characters long and ends in the signal number, 11 for SIGSEGV.
    EXPECT_EQ(core.substr(core.size() - 12), ".core.sig_11") << core;
    std::string log = Slurp(dir + "/em_diagnostic_mcore_tests.log");
    EXPECT_EQ(CountLines(log, ":Going to Run gdb for pid "), 1) << log;
    EXPECT_EQ(CountLines(log, ":going to start gdb"), 1) << log;
    EXPECT_EQ(CountLines(log, "generated for program compiled on Date"), 1) << log;
    // The callback rewrites the file on each call, so this proves which signal it was given, not
    // that it ran once.
    EXPECT_EQ(Slurp(root + "/crash_cb"), "11");
    // The command file is gone after the debugger ran.
    std::string leftover;
    if (DIR* d = opendir((root + "/shared/port").c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind(".gdb_cmd_", 0) == 0)
                leftover = e->d_name;
        closedir(d);
    }
    EXPECT_EQ(leftover, "");
}

INSTANTIATE_TEST_SUITE_P(HandOff, DiagCrash, ::testing::Bool());

// The middle process reports through its exit code: 0 when the forked child ended other than by a
// clean exit, 3 when the reporter did not start, 4 for a clean exit, 5 for a child that never
// ended. There is no debugger under this root, so the test judges by the child's end and not by a
// core file.
TEST_F(Diag, AChildForkedAfterTheReporterStartedReportsItself)
{
    Mkdir("/shared/port/coredumps");
    int status = Child([] {
        ov_diag_init(no_crash_cb);
        if (ov_diag_start_reporter() != 0)
            _exit(3);
        // The child inherits the hand-off pipe but not the thread behind it.
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0)
            raise(SIGSEGV);
        // Waits at most about 20 seconds, 2000 rounds of 10 ms. A child stuck on a pipe that
        // nobody reads is then killed and does not hang the test run.
        for (int i = 0; i < 2000; i++) {
            int s = 0;
            if (waitpid(child, &s, WNOHANG) == child)
                _exit(WIFEXITED(s) && WEXITSTATUS(s) == 0 ? 4 : 0);
            usleep(10000);
        }
        kill(child, SIGKILL);
        _exit(5);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the forked child's report went nowhere";
}

TEST_F(Diag, ALinkPlantedAtTheCommandFileIsNotFollowed)
{
    Mkdir("/shared/port/coredumps");
    std::string victim = root + "/victim";
    std::ofstream(victim) << "keep";
    int status = Child([this, victim] {
        ov_diag_init(no_crash_cb);
        // The name holds the pid of the process that asks for the core, so the link can only be
        // planted inside the child.
        std::string link = root + "/shared/port/.gdb_cmd_" + std::to_string(getpid());
        if (symlink(victim.c_str(), link.c_str()) != 0)
            _exit(2);
        // No debugger under this root: the attempt is logged, the command
        // file removed.
        int rc = ov_generate_core(0);
        struct stat st;
        // lstat looks at the name itself, where stat would follow a surviving link to the victim
        // and say nothing about the link. Exit 0 needs both a zero result and a name that is gone.
        _exit(rc == 0 && lstat(link.c_str(), &st) != 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Slurp(victim), "keep");
    std::string log = Slurp(root + "/shared/port/coredumps/em_diagnostic_mcore_tests.log");
    EXPECT_EQ(CountLines(log, ":Could not exec gdb: err "), 1) << log;
}

}  // namespace
