// The real daemon as a program, for tests that span processes: started
// with its workers (optionally inside a network namespace), configured over
// its framed channel as libprotoemu does, with the fake NSM server; and two
// namespaces joined by a veth pair for daemons that are each other's peer.
#pragma once

#include <netinet/in.h>
#include <optional>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "daemon_process.h"
#include "testsupport/netlab.h"
#include "tpoamd_test_support.h"
#include "testsupport/sourceTree.h"

extern char** environ;

namespace tpoamdtest {

using daemon_process::FreePortPair;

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
        std::vector<std::string> args;
        // The statistics engine's IPC namespace first: the network
        // namespace's exec keeps it.
        if (!ipc.empty()) args = {"/usr/bin/nsenter", "--ipc=" + ipc};
        if (!ns.empty()) args.insert(args.end(), {args.empty() ? "/usr/sbin/ip" : "ip", "netns", "exec", ns});
        if (realtimePriority > 0) {
            // The scheduling a port card gives its daemons (raised priority,
            // see the core's niceness seam), here as a real-time class that
            // a loaded test machine cannot starve.
            if (args.empty()) args.push_back("/usr/bin/chrt");
            else args.push_back("chrt");
            args.insert(args.end(), {"-f", std::to_string(realtimePriority)});
        }
        args.insert(args.end(), {testsupport::BuildPath(TPOAMD_BINARY), "-P", port, "-t", threads});
        std::vector<char*> run;
        for (std::string& a : args) run.push_back(a.data());
        run.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, run[0], &actions, nullptr, run.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The channel listens in the daemon's namespace: connect from there.
        std::optional<testsupport::InNamespace> inside;
        if (!ns.empty()) {
            inside.emplace(ns);
            ASSERT_TRUE(inside->Entered());
        }
        channel = daemon_process::ConnectChannel(vty);
        inside.reset();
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
            if (!testsupport::Eventually([&] { return waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::seconds(4),
                                         std::chrono::milliseconds(20))) {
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
    int realtimePriority = 0;  // set before Start: run under SCHED_FIFO at this priority
    std::string ipc;           // set before Start: the IPC namespace to run in (a statistics engine's)
    int vty = -1;
    pid_t pid = -1;
    int channel = -1;
    Bytes pending;
    std::vector<Bytes> frames;
};

// Two namespaces of a lab joined by a veth pair: "tpa" in namespace a,
// "tpb" in b (a and b: their names on the machine).
struct Link {
    explicit Link(const std::string& tag) : lab(tag)
    {
        ok = lab.AddNamespace("a") && lab.AddNamespace("b") && lab.Veth("a", "tpa", "b", "tpb");
    }
    std::string Read(const std::string& ns, const std::string& file) { return Run("ip netns exec " + ns + " cat " + file); }
    testsupport::NetLab lab;
    const std::string a = lab.Namespace("a"), b = lab.Namespace("b");
    bool ok = false;
};

}  // namespace tpoamdtest
