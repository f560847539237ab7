// The network lab: what it makes works, and nothing of it is left after it
// goes, however the test process ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace {

using testsupport::Eventually;
using testsupport::NetLab;

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

bool Running(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

// A TCP connection from `from` to 10.77.0.2:7700, where a child in `to`
// accepts it.
bool Connects(NetLab& lab, const std::string& from, const std::string& to)
{
    const pid_t server = lab.Fork(to, [] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(7700);
        ::inet_pton(AF_INET, "10.77.0.2", &at.sin_addr);
        if (::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(s, 1) != 0) return 1;
        pollfd wait{s, POLLIN, 0};
        return ::poll(&wait, 1, 20000) == 1 && ::accept(s, nullptr, nullptr) >= 0 ? 0 : 2;
    });
    const int client = lab.RunInChild(from, [] {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(7700);
        ::inet_pton(AF_INET, "10.77.0.2", &at.sin_addr);
        const bool connected = Eventually(
            [&] {
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                const bool done = ::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
                ::close(s);
                return done;
            },
            std::chrono::seconds(10), std::chrono::milliseconds(20));
        return connected ? 0 : 1;
    });
    return lab.Wait(server) == 0 && client == 0;
}

TEST(LiveNetLab, NamespacesJoinedByAVethPairReachEachOther)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    std::string a, b, dir;
    {
        NetLab lab("t");
        ASSERT_TRUE(lab.AddNamespace("A"));
        ASSERT_TRUE(lab.AddNamespace("B"));
        ASSERT_TRUE(lab.Veth("A", "vA", "B", "vB"));
        ASSERT_TRUE(lab.Address("A", "vA", "10.77.0.1/24"));
        ASSERT_TRUE(lab.Address("B", "vB", "10.77.0.2/24"));
        EXPECT_TRUE(Connects(lab, "A", "B"));
        a = lab.Namespace("A");
        b = lab.Namespace("B");
        dir = lab.Dir();
        EXPECT_TRUE(Exists("/run/netns/" + a));
        EXPECT_TRUE(Exists(dir));
    }
    EXPECT_FALSE(Exists("/run/netns/" + a));
    EXPECT_FALSE(Exists("/run/netns/" + b));
    EXPECT_FALSE(Exists(dir));
}

// Both ends in one namespace, and a bridge over the ends of two pairs.
TEST(LiveNetLab, PairsInOneNamespaceAndABridge)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    NetLab lab("t");
    ASSERT_TRUE(lab.AddNamespace("A"));
    ASSERT_TRUE(lab.AddNamespace("B"));
    ASSERT_TRUE(lab.AddNamespace("F"));
    ASSERT_TRUE(lab.Veth("A", "vA", "F", "fA"));
    ASSERT_TRUE(lab.Veth("B", "vB", "F", "fB"));
    ASSERT_TRUE(lab.Bridge("F", "br0", {"fA", "fB"}));
    ASSERT_TRUE(lab.Address("A", "vA", "10.77.0.1/24"));
    ASSERT_TRUE(lab.Address("B", "vB", "10.77.0.2/24"));
    EXPECT_TRUE(Connects(lab, "A", "B"));
    ASSERT_TRUE(lab.Veth("A", "x0", "A", "x1"));
    EXPECT_NE(testsupport::Output(lab.In("A") + "ip -o link show x1").find("x1@x0"), std::string::npos);
}

// FRR's daemon with its own files, answering through vtysh in JSON; gone
// with the lab.
TEST(LiveNetLab, AnFrrDaemonRunsWithItsOwnFilesAndAnswersInJson)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testsupport::FrrMissing({"zebra", "ripd"}); !why.empty()) GTEST_SKIP() << why;
    pid_t zebra = 0, ripd = 0;
    {
        NetLab lab("t");
        ASSERT_TRUE(lab.AddNamespace("F"));
        ASSERT_TRUE(lab.StartFrr("F", "zebra", "hostname lab\n"));
        ASSERT_TRUE(lab.StartFrr("F", "ripd", "hostname lab\nrouter rip\n timers basic 7 180 120\n"));
        zebra = lab.FrrPid("F", "zebra");
        ripd = lab.FrrPid("F", "ripd");
        EXPECT_GT(zebra, 0);
        EXPECT_GT(ripd, 0);
        EXPECT_TRUE(Exists(lab.DaemonDir("F") + "/ripd.vty"));
        EXPECT_NE(lab.Vtysh("F", "show running-config").find("timers basic 7 180 120"), std::string::npos);
        EXPECT_NE(lab.Vtysh("F", "show interface json").find("\"lo\""), std::string::npos);
        // Killed as in a crash, the daemon is gone with its socket.
        EXPECT_TRUE(lab.StopFrr("F", "ripd", SIGKILL));
        EXPECT_FALSE(Exists(lab.DaemonDir("F") + "/ripd.vty"));
        EXPECT_EQ(lab.FrrPid("F", "ripd"), 0);
    }
    EXPECT_TRUE(Eventually([&] { return !Running(zebra); }, std::chrono::seconds(10)));
}

TEST(LiveNetLab, ProgramsAndChildrenStopWithTheLab)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    pid_t program = 0, child = 0;
    {
        NetLab lab("t");
        ASSERT_TRUE(lab.AddNamespace("A"));
        program = lab.Spawn("A", {"sleep", "60"});
        child = lab.Fork("A", [] {
            ::pause();
            return 0;
        });
        ASSERT_GT(program, 0);
        ASSERT_GT(child, 0);
        EXPECT_TRUE(Running(program));
        EXPECT_EQ(lab.RunInChild("A", [] { return 7; }), 7);
        EXPECT_EQ(lab.RunInChild("no-such-namespace", [] { return 0; }), 100);
    }
    EXPECT_FALSE(Running(program));
    EXPECT_FALSE(Running(child));
}

TEST(LiveNetLab, AChildIsLookedAtWithoutWaitingUntilItEnds)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    NetLab lab("t");
    ASSERT_TRUE(lab.AddNamespace("A"));
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = lab.Fork("A", [&] {
        char c = 0;
        return ::read(go[0], &c, 1) == 1 ? 9 : 1;
    });
    ASSERT_GT(child, 0);
    int status = -1;
    EXPECT_FALSE(lab.Ended(child, &status));
    EXPECT_EQ(status, -1);
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    EXPECT_TRUE(Eventually([&] { return lab.Ended(child, &status); }));
    EXPECT_EQ(status, 9);
    // Reaped and forgotten: the lab signals that process id no more.
    EXPECT_TRUE(lab.Ended(child, &status));
    EXPECT_EQ(status, 101);
    ::close(go[0]);
    ::close(go[1]);
}

// What a lab leaves behind when its test process is ended by a signal, or
// killed outright (then the next lab removes it).
class LiveNetLabEnd : public ::testing::TestWithParam<int> {};

TEST_P(LiveNetLabEnd, NothingIsLeftBehind)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const int signal = GetParam();
    const pid_t test = ::fork();
    if (test == 0) {
        ::close(report[0]);
        NetLab lab("t");
        const bool made = lab.AddNamespace("A") && lab.Spawn("A", {"sleep", "60"}) > 0;
        const std::string what = made ? lab.Namespace("A") + " " + lab.Dir() + "\n" : "\n";
        if (::write(report[1], what.data(), what.size()) < 0) ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    // A failed assertion below must not leave the paused child behind: it
    // would keep its lab and hold ctest's output pipe until the timeout.
    struct Reap {
        pid_t pid;
        ~Reap()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } reap{test};
    char buffer[512] = {};
    ASSERT_GT(::read(report[0], buffer, sizeof buffer - 1), 0);
    ::close(report[0]);
    std::string name, dir;
    std::istringstream(buffer) >> name >> dir;
    ASSERT_FALSE(name.empty()) << "the lab of the child process could not be made";
    ASSERT_TRUE(Exists("/run/netns/" + name));
    // The sleeper enters the namespace through `ip netns exec` after Spawn
    // has returned.
    std::string sleeper;
    ASSERT_TRUE(Eventually(
        [&] {
            sleeper = testsupport::Output("ip netns pids " + name);
            return !sleeper.empty();
        },
        std::chrono::seconds(10)));

    ::kill(test, signal);
    int status = 0;
    ::waitpid(test, &status, 0);
    reap.pid = 0;
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    if (signal == SIGKILL) {
        NetLab next("t");
    }
    EXPECT_FALSE(Exists("/run/netns/" + name));
    EXPECT_FALSE(Exists(dir));
    EXPECT_TRUE(Eventually([&] { return !Running(std::stoi(sleeper)); }, std::chrono::seconds(10)));
}

INSTANTIATE_TEST_SUITE_P(Signals, LiveNetLabEnd, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& end) {
                             return std::string(sigabbrev_np(end.param));
                         });

}  // namespace
