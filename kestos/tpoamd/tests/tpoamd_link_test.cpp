// The real daemon, started as a program with three workers, configured by
// the library's MPLS-TP message builders over its framed channel, with the
// fake NSM server. NSM reports interfaces on whichever session it likes
// (here: the newest), so reports reach workers that do not own the
// interface; each interface and the range parked on it must still come up
// on its own worker, every time.
#include <netinet/in.h>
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
protected:
    void Start(int workers)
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
        ASSERT_EQ(posix_spawn(&pid, TPOAMD_BINARY, &actions, nullptr, const_cast<char**>(argv), environ), 0);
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

}  // namespace
