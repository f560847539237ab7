// The network lab: what it makes works, and nothing of it is left after it
// goes, however the test process ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

struct CommandCase {
    const char* command;
    const char* output;
    int status;
};

TEST(NetLabCommand, OutputAndStatusOfAShellCommand)
{
    const CommandCase cases[] = {
        {"printf 'a\\nb'", "a\nb", 0},
        {"echo out; echo err >&2; exit 7", "out\n", 7},
        {"cat", "", 0},  // nothing on its standard input
        {"kill -9 $$", "", -1},
        {"exec /no/such/program", "", 127},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command);
        int status = 1000;
        EXPECT_EQ(testsupport::Output(c.command, &status), c.output);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(testsupport::Shell(c.command), c.status);
    }
}

// A command that hangs fails instead of hanging the test, and what it
// started in the background goes with it.
TEST(NetLabCommand, ACommandPastItsLimitIsKilledWithWhatItStarted)
{
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    const std::string started = testsupport::Output("sleep 60 & echo $!; wait", &status, std::chrono::milliseconds(300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(status, -1);
    ASSERT_FALSE(started.empty());
    const pid_t sleeper = std::stoi(started);
    EXPECT_TRUE(Eventually([&] { return !Running(sleeper); }, std::chrono::seconds(10)));
    EXPECT_EQ(testsupport::Shell("sleep 60", std::chrono::milliseconds(300)), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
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

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What an FRR daemon leaves for its next start (ospfd's record of a prepared
// graceful restart) stays with its node: another node, another lab and the
// machine's own FRR folder never see it, and the node's next ospfd does (it
// takes the record, restarting gracefully). Shared, a restart prepared in one
// lab held back the LSAs of the next ospfd started anywhere.
TEST(LiveNetLab, APreparedGracefulRestartStaysWithItsNode)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (const std::string why = testsupport::FrrMissing({"zebra", "ospfd"}); !why.empty()) GTEST_SKIP() << why;
    const std::string machine = FileText("/var/run/frr/ospfd-gr.json");
    NetLab lab("gr");
    ASSERT_TRUE(lab.AddNamespace("F") && lab.AddNamespace("G"));
    const std::string conf = "hostname lab\nrouter ospf\n ospf router-id 10.0.0.1\n capability opaque\n graceful-restart grace-period 120\n";
    for (const char* node : {"F", "G"}) {
        ASSERT_TRUE(lab.StartFrr(node, "zebra", "hostname lab\n"));
        ASSERT_TRUE(lab.StartFrr(node, "ospfd", conf));
    }
    const std::string record = lab.DaemonDir("F") + "/run/ospfd-gr.json";
    const std::string said = lab.Vtysh("F", "graceful-restart prepare ip ospf");
    EXPECT_TRUE(Eventually([&] { return FileText(record).find("gracePeriod") != std::string::npos; },
                           std::chrono::seconds(10)))
        << said << FileText(record);
    EXPECT_EQ(FileText(lab.DaemonDir("G") + "/run/ospfd-gr.json").find("gracePeriod"), std::string::npos);
    EXPECT_EQ(FileText("/var/run/frr/ospfd-gr.json"), machine);
    ASSERT_TRUE(lab.StopFrr("F", "ospfd", SIGKILL));
    ASSERT_TRUE(lab.StartFrr("F", "ospfd", conf));
    EXPECT_TRUE(Eventually([&] { return FileText(record).find("gracePeriod") == std::string::npos; },
                           std::chrono::seconds(10)))
        << FileText(record);
    EXPECT_EQ(FileText("/var/run/frr/ospfd-gr.json"), machine);
}

// A capture runs once it has its first packet (a probe of the lab's), and
// counts the test's frames, which are in the file when counted; the probes
// stay out of a protocol's display filter.
TEST(LiveNetLab, ACaptureStartsOnItsFirstPacketAndCountsTheFramesOfTheTest)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (::access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    NetLab lab("cap");
    ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("B") && lab.Veth("A", "vA", "B", "vB"));
    ASSERT_TRUE(lab.Address("A", "vA", "10.77.2.1/24") && lab.Address("B", "vB", "10.77.2.2/24"));
    const std::string pcap = lab.Dir() + "/udp.pcapng";
    ASSERT_TRUE(lab.StartCapture("B", "vB", "udp port 7777", pcap));
    EXPECT_EQ(lab.CapturedFrames(), 0u);
    const int sent = lab.RunInChild("A", [] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(7777);
        ::inet_pton(AF_INET, "10.77.2.2", &to.sin_addr);
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            n += ::sendto(fd, "frame", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 5 ? 1 : 0;
        }
        ::close(fd);
        return n;
    });
    ASSERT_EQ(sent, 3);
    ASSERT_TRUE(lab.WaitForCapturedFrames(3)) << lab.CapturedFrames();
    // Read while tshark still runs: what it counted is written.
    EXPECT_EQ(testsupport::Output("tshark -r " + pcap + " -Y udp.port==7777 -T fields -e udp.length"), "13\n13\n13\n");
    lab.StopCapture();
    EXPECT_EQ(testsupport::Output("tshark -r " + pcap + " -Y 'udp || ip || arp || ipv6' | wc -l"), "3\n");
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
        // One that never ends is killed once the wait has lasted its limit.
        const pid_t stuck = lab.Fork("A", [] {
            ::pause();
            return 0;
        });
        EXPECT_EQ(lab.Wait(stuck, std::chrono::milliseconds(200)), 101);
        EXPECT_FALSE(Running(stuck));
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

// The forked test process of LiveNetLabEnd, ended however the test ends: a
// child left waiting after a failed assertion would keep its lab, and
// CTest's output pipe, until CTest's time-out.
class TestProcess {
public:
    explicit TestProcess(pid_t pid) : m_pid(pid) {}
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    ~TestProcess()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);  // its lab cleans up
        int status = 0;
        if (!Ended(&status)) {
            ::kill(m_pid, SIGKILL);
            Ended(&status);
            NetLab sweep("t");  // removes what the killed lab left
        }
    }
    // True once it has ended, within a bounded wait; `status` then says how.
    bool Ended(int* status)
    {
        const bool ended = Eventually([&] { return ::waitpid(m_pid, status, WNOHANG) == m_pid; },
                                      std::chrono::seconds(30), std::chrono::milliseconds(1));
        if (ended) m_pid = 0;
        return ended;
    }

private:
    pid_t m_pid;
};

// What a lab leaves behind when its test process is ended by a signal, or
// killed outright (then the next lab removes it).
class LiveNetLabEnd : public ::testing::TestWithParam<int> {};

TEST_P(LiveNetLabEnd, NothingIsLeftBehind)
{
    if (const std::string why = testsupport::NetLabUnavailable(); !why.empty()) GTEST_SKIP() << why;
    // Not inherited by the program the lab starts: a child that dies before
    // it reports must not leave the pipe open.
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    const int signal = GetParam();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test however the test ends; the lab cleans up.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(126);
        ::close(report[0]);
        NetLab lab("t");
        const bool made = lab.AddNamespace("A") && lab.Spawn("A", {"sleep", "60"}) > 0;
        const std::string what = made ? lab.Namespace("A") + " " + lab.Dir() + "\n" : "\n";
        if (::write(report[1], what.data(), what.size()) < 0) ::_exit(3);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    TestProcess test(pid);
    ::close(report[1]);
    char buffer[512] = {};
    pollfd reported{report[0], POLLIN, 0};
    ASSERT_EQ(::poll(&reported, 1, 30000), 1) << "the child process did not report its lab";
    ASSERT_GT(::read(report[0], buffer, sizeof buffer - 1), 0);
    ::close(report[0]);
    std::string name, dir;
    std::istringstream(buffer) >> name >> dir;
    ASSERT_FALSE(name.empty()) << "the lab of the child process could not be made";
    ASSERT_TRUE(Exists("/run/netns/" + name));
    // The program runs in the namespace once `ip netns exec` has entered
    // it, a while after the lab started it.
    std::string sleeper;
    ASSERT_TRUE(Eventually(
        [&] {
            sleeper = testsupport::Output("ip netns pids " + name);
            return !sleeper.empty();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20)));

    ::kill(pid, signal);
    int status = 0;
    ASSERT_TRUE(test.Ended(&status));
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
