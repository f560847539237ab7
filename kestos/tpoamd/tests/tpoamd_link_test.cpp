// The real daemon, started as a program with three workers, configured by
// the library's MPLS-TP message builders over its framed channel, with the
// fake NSM server. NSM reports interfaces on whichever session it likes
// (here: the newest), so reports reach workers that do not own the
// interface; each interface and the range parked on it must still come up
// on its own worker, every time.
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "tpoamd_test_support.h"

extern char** environ;

using namespace tpoamdtest;

namespace {

int FreePortPair()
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
            if (port + 1000 > 65535 || bind(b, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) port = -1;
        }
        close(a);
        close(b);
        if (port > 0) return port;
    }
    return -1;
}

class Process : public ::testing::Test {
public:
    void Start(int workers, const std::string& ns = "")
    {
        nsm = std::make_unique<NsmStub>(root.path + "/tmp/.nsmserv");
        ASSERT_TRUE(nsm->Start());
        vty = FreePortPair();
        ASSERT_GT(vty, 0);
        const std::string port = std::to_string(vty), threads = std::to_string(workers);
        const std::string out = root.path + "/daemon.out";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {TPOAMD_BINARY, "-P", port.c_str(), "-t", threads.c_str(), nullptr};
        const char* inNs[] = {"/usr/sbin/ip", "netns", "exec", ns.c_str(), TPOAMD_BINARY, "-P", port.c_str(), "-t",
                              threads.c_str(), nullptr};
        const char* const* run = ns.empty() ? argv : inNs;
        ASSERT_EQ(posix_spawn(&pid, run[0], &actions, nullptr, const_cast<char**>(run), environ), 0);
        // The channel listens in the daemon's namespace: connect from there.
        int home = -1;
        if (!ns.empty()) {
            home = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
            const int fd = open(("/var/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_TRUE(fd >= 0 && setns(fd, CLONE_NEWNET) == 0);
            close(fd);
        }
        posix_spawn_file_actions_destroy(&actions);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (channel < 0 && std::chrono::steady_clock::now() < end) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            sa.sin_port = htons(uint16_t(vty + 1000));
            if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
                channel = fd;
            } else {
                close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (home >= 0) {
            setns(home, CLONE_NEWNET);
            close(home);
        }
        ASSERT_GE(channel, 0) << root.Read("/daemon.out");
        ASSERT_TRUE(nsm->WaitForConnections(workers));
        // The port's log level: everything.
        Send({1, 0, 0, 8, 0, 1, 4, 0, 0, 8, 0, 0});
    }
    void TearDown() override
    {
        if (channel >= 0) close(channel);
        if (pid > 0) {
            // The peer closed: the daemon ends by itself.
            int status = 0;
            for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waitpid(pid, &status, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the daemon did not end when its channel closed";
            }
        }
        if (nsm) nsm->Stop();
    }
    void Send(const Bytes& b) { ASSERT_EQ(write(channel, b.data(), b.size()), ssize_t(b.size())); }
    // Reads frames until the condition holds.
    bool ReadUntil(const std::function<bool()>& done, int ms = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            pollfd pfd{channel, POLLIN, 0};
            if (poll(&pfd, 1, left) <= 0) continue;
            uint8_t buf[65536];
            const ssize_t n = read(channel, buf, sizeof buf);
            if (n <= 0) return false;
            pending.insert(pending.end(), buf, buf + n);
            while (pending.size() >= 4) {
                const size_t total = size_t(pending[2] << 8 | pending[3]) + 4;
                if (pending.size() < total) break;
                frames.emplace_back(pending.begin(), pending.begin() + long(total));
                pending.erase(pending.begin(), pending.begin() + long(total));
            }
        }
        return true;
    }
    int Result(uint32_t instance)
    {
        for (const Bytes& f : frames) {
            EsReply r;
            if (ReadEsReply(f, r) && r.instance == instance) return r.result;
        }
        return 1;  // no reply yet
    }
    bool Logged(const std::string& line)
    {
        for (const Bytes& f : frames)
            if (f.size() >= 12 && f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_LOG &&
                std::string(f.begin() + 12, f.end()) == line)
                return true;
        return false;
    }

    Root root;
    std::unique_ptr<NsmStub> nsm;
    int vty = -1;
    pid_t pid = -1;
    int channel = -1;
    Bytes pending;
    std::vector<Bytes> frames;
};

constexpr uint32_t kRouterList = 101, kIfaceList = 102, kRangeList = 103;

std::string Run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Two namespaces joined by a veth pair: end "a" in the first, "b" in the
// second.
struct Link {
    explicit Link(const std::string& tag) : a(tag + "a"), b(tag + "b")
    {
        Drop();
        ok = std::system(("ip netns add " + a + " && ip netns add " + b + " && ip -n " + a +
                          " link add tpa type veth peer name tpb netns " + b + " && ip -n " + a +
                          " link set tpa up && ip -n " + b + " link set tpb up && ip -n " + a +
                          " link set lo up && ip -n " + b + " link set lo up")
                             .c_str()) == 0;
    }
    ~Link() { Drop(); }
    void Drop()
    {
        std::system(("ip netns del " + a + " 2>/dev/null").c_str());
        std::system(("ip netns del " + b + " 2>/dev/null").c_str());
    }
    std::string Read(const std::string& ns, const std::string& file) { return Run("ip netns exec " + ns + " cat " + file); }
    std::string a, b;
    bool ok = false;
};

// One side of a protected pair: router 1, interface 1 on the veth end,
// protecting PSC range 1 (1:1) sending from label `out` and receiving on
// `in`, its working range 2.
void ConfigurePair(Config& cfg, const std::string& dev, const std::string& peerMac, uint32_t out, uint32_t in)
{
    cfg.AddInterface(1, dev, peerMac);
    Range& p = cfg.AddRange(1, 1);
    p.SetRangeRole(Range::kRoleProtect);
    p.SetLspCount(1);
    Edit<uint32_t>(p, kLspOutStart, out);
    Edit<uint32_t>(p, kLspInStart, in);
    Range& w = cfg.AddRange(1, 1);
    w.SetRangeRole(Range::kRoleWorking);
    EmProto_EComponentId path;
    p.GetIDPath(path);
    w.SetProtectRange(path);
}

TEST_F(Process, InterfacesAndTheirParkedRangesComeUpOnTheirOwnWorkersWhateverSessionNsmAnswersOn)
{
    Start(3);
    Config cfg(2);
    Send(cfg.PortParams());
    // Routers 1 and 2 of port 0 live on workers 2 and 3.
    uint32_t ids[3] = {};
    for (uint32_t r = 1; r <= 2; r++) {
        ids[r] = cfg.AddInterface(r, "eth-r" + std::to_string(r));
        cfg.AddRange(r, 1).SetLspCount(8);
        Send(cfg.Router(r));
        Send(EsRequest(10 * r + 1, 5, {kRouterList, r, kIfaceList}, 1));
        Send(cfg.Interface(r, 1));
        Send(EsRequest(10 * r + 2, 7, {kRouterList, r, kIfaceList, 1, kRangeList}, 1));
        Send(cfg.RangeMsg(r, 1, 1));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (nsm->Count(NsmStub::kRegister) < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(nsm->Count(NsmStub::kRegister), 2u);
    ASSERT_TRUE(ReadUntil([&] {
        return Logged("Mpls Range Add: Range 1 addded to Pending Interface 1\n");
    }));
    // Both reports on one session: at least one reaches a worker that does
    // not own its interface.
    ASSERT_TRUE(nsm->SendLink(NsmStub::kLinkAdd, 5001, ids[1], "eth-r1"));
    ASSERT_TRUE(nsm->SendLink(NsmStub::kLinkAdd, 5002, ids[2], "eth-r2"));
    ASSERT_TRUE(ReadUntil([&] { return Result(11) != 1 && Result(12) != 1 && Result(21) != 1 && Result(22) != 1; }))
        << root.Read("/daemon.out");
    EXPECT_EQ(Result(11), 0);
    EXPECT_EQ(Result(12), 0);
    EXPECT_EQ(Result(21), 0);
    EXPECT_EQ(Result(22), 0);
    EXPECT_TRUE(ReadUntil([&] {
        return Logged("Mpls Range Add: Range: 1 successfully added to Interface: 1 inside Router: 1\n") &&
               Logged("Mpls Range Add: Range: 1 successfully added to Interface: 1 inside Router: 2\n");
    }));
}

TEST_F(Process, OneWorkerDaemonAnswersAMissingRouterWithAFailure)
{
    Start(1);
    Config cfg(1);
    cfg.AddInterface(1, "eth0");
    cfg.AddRange(1, 1);
    Send(cfg.PortParams());
    Send(EsRequest(5, 7, {kRouterList, 1, kIfaceList, 1, kRangeList}, 1));
    Send(cfg.RangeMsg(1, 1, 1));
    ASSERT_TRUE(ReadUntil([&] { return Result(5) != 1; }));
    EXPECT_EQ(Result(5), -1);
    EXPECT_TRUE(Logged("Mpls Range Add: Range 1: Router 1 not found!!\n"));
}

// Two daemons, each the other's peer over a veth pair: a forced switch on
// one side reaches the other as PSC messages, and both move to the
// protecting path together; clearing it brings both back.
class TwoDaemons : public ::testing::Test {
protected:
    struct Side : Process {
        void TestBody() override {}
    };
    void TearDown() override
    {
        for (Side* s : {&a, &b}) s->TearDown();
    }
    Side a, b;
};

TEST_F(TwoDaemons, AForcedSwitchOnOneSideSwitchesBoth)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
    Link link("tp2" + std::to_string(getpid()));
    ASSERT_TRUE(link.ok) << "could not create the network namespaces";
    const std::string macA = link.Read(link.a, "/sys/class/net/tpa/address");
    const std::string macB = link.Read(link.b, "/sys/class/net/tpb/address");
    const uint32_t indexA = uint32_t(std::stoul(link.Read(link.a, "/sys/class/net/tpa/ifindex")));
    const uint32_t indexB = uint32_t(std::stoul(link.Read(link.b, "/sys/class/net/tpb/ifindex")));
    Config ca, cb;
    ConfigurePair(ca, "tpa", macB, 700, 800);
    ConfigurePair(cb, "tpb", macA, 800, 700);
    struct Leg {
        Side& side;
        Config& cfg;
        std::string ns;
        uint32_t ifindex;
        std::string dev;
    };
    Leg legs[] = {{a, ca, link.a, indexA, "tpa"}, {b, cb, link.b, indexB, "tpb"}};
    for (Leg& leg : legs) {
        setenv("PROTOEMU_ROOT", leg.side.root.path.c_str(), 1);
        leg.side.Start(1, leg.ns);
        leg.side.nsm->ScriptInterface(leg.ifindex, 1, leg.dev);
        leg.side.Send(leg.cfg.PortParams());
        leg.side.Send(leg.cfg.Router(1));
        leg.side.Send(leg.cfg.Interface(1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 1));
        leg.side.Send(leg.cfg.RangeMsg(1, 1, 2));
    }
    const std::string added = "Mpls Range Add: Range: 2 successfully added to Interface: 1 inside Router: 1\n";
    for (Leg& leg : legs)
        ASSERT_TRUE(leg.side.ReadUntil([&] { return leg.side.Logged(added); })) << leg.side.root.Read("/daemon.out");

    // Forced switch (admin code 2) on LSP 0 of a's protecting range.
    Bytes fs(12 + 20, 0);
    fs[0] = OV_TPOAM_APP_ID;
    fs[3] = 28;
    fs[6] = 4;
    fs[7] = 3;
    fs[11] = 20;
    const uint32_t words[] = {1, 1, 1, 0, 2};
    for (size_t i = 0; i < 5; i++) Put32(fs, 12 + 4 * i, words[i]);
    a.Send(fs);
    const std::string localFs = "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC "
                                "PROTECTING ADMIN( LOCAL FS) for event LOCAL FORCED SWITCH psc_flags = 18\n";
    const std::string remoteFs = "[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC "
                                 "PROTECTING ADMIN( REMOTE FS) for event REMOTE FORCED SWITCH psc_flags = 18\n";
    EXPECT_TRUE(a.ReadUntil([&] { return a.Logged(localFs); }));
    EXPECT_TRUE(b.ReadUntil([&] { return b.Logged(remoteFs); })) << b.root.Read("/daemon.out");
    EXPECT_TRUE(b.ReadUntil([&] { return b.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: SWITCHING TRAFFIC. SWITCHING TO PROTECT \n"); }));

    // Clear: a returns to normal and sends NR; b follows.
    Put32(fs, 12 + 16, 1);
    a.Send(fs);
    EXPECT_TRUE(a.ReadUntil([&] {
        return a.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC PROTECTING ADMIN( LOCAL FS) to "
                        "PSC NORMAL for event LOCAL CLEAR psc_flags = 18\n");
    }));
    EXPECT_TRUE(b.ReadUntil([&] {
        return b.Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC PROTECTING ADMIN( REMOTE FS) to "
                        "PSC NORMAL for event REMOTE NO REPORT psc_flags = 18\n");
    }));
}

}  // namespace
