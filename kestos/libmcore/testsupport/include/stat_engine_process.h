// The port card's statistics engine (its stand-in program) in an IPC
// namespace of its own, for tests that run a real daemon: the engine's
// control block sits on the card's one fixed key, which the engine of
// another test must not share, so the daemon joins the engine's namespace
// (IpcNamespace(), e.g. through nsenter). The test reads a node as the
// chassis does: the engine tells the node's key by the node's name, and
// the node's statistics are read from its segment by position.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ov_lib.h"
#include "ov_stat_client.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"

extern char** environ;

namespace stat_engine {

// A daemon in the test's own process goes without the port's statistics
// engine: the live tests give the programs theirs.
inline void WithoutStatEngine()
{
    ov_lib_services services = *ov_lib_services_get();
    services.stat_client_init = nullptr;
    services.stat_node_create = nullptr;
    services.stat_node_publish = nullptr;
    services.stat_node_free = nullptr;
    ov_lib_set_services(&services);
}

class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() { Stop(); }

    // Starts the engine, its output into `dir`/statengine.out, in an IPC
    // namespace of its own or (`own_namespace` false, for a test process
    // that made its own) in the caller's; "" or why it did not start.
    std::string Start(const std::string& dir, bool own_namespace = true)
    {
        out = dir + "/statengine.out";
        const std::string engine = testsupport::BuildPath(STATENGINE_BINARY);
        std::vector<std::string> args = {engine};
        if (own_namespace) args = {"/usr/bin/unshare", "--ipc", engine};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid = -1;
            return "cannot start the statistics engine";
        }
        if (!testsupport::Eventually([&] { return Output().find("ready") != std::string::npos; },
                                     std::chrono::seconds(10), std::chrono::milliseconds(10)))
            return "the statistics engine did not start: " + Output();
        return "";
    }
    void Stop()
    {
        for (const Node& n : nodes) shmdt(n.at);
        nodes.clear();
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
        }
    }
    bool Running() const { return pid > 0; }
    // The namespace a daemon joins to reach the engine.
    std::string IpcNamespace() const { return "/proc/" + std::to_string(pid) + "/ns/ipc"; }
    std::string Output() const
    {
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The keys of the nodes the engine was asked to create under `name`, in
    // the order of the requests.
    std::vector<int> NodeKeys(const std::string& name) const
    {
        std::vector<int> keys;
        std::istringstream lines(Output());
        const std::string head = "create " + name + " ";
        for (std::string line; std::getline(lines, line);)
            if (line.compare(0, head.size(), head) == 0) keys.push_back(std::atoi(line.c_str() + head.size()));
        return keys;
    }
    // The 64-bit values of the node of `key` (empty when the segment
    // cannot be attached). The segment is attached once, from a thread that
    // joins the engine's namespace; the mapping stays when the thread ends.
    std::vector<uint64_t> NodeValues(int key, int count)
    {
        const uint8_t* at = nullptr;
        for (const Node& n : nodes)
            if (n.key == key) at = n.at;
        if (!at) {
            const std::string ns = IpcNamespace();
            std::thread attach([&] {
                const int fd = open(ns.c_str(), O_RDONLY);
                if (fd < 0) return;
                const bool joined = setns(fd, CLONE_NEWIPC) == 0;
                close(fd);
                if (!joined) return;
                const int id = shmget(key, 0, 0);
                void* p = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, SHM_RDONLY);
                if (p != reinterpret_cast<void*>(-1)) at = static_cast<const uint8_t*>(p);
            });
            attach.join();
            if (!at) return {};
            nodes.push_back({key, at});
        }
        std::vector<uint64_t> values(static_cast<size_t>(count));
        for (int i = 0; i < count; i++)
            values[size_t(i)] = __atomic_load_n(reinterpret_cast<const uint64_t*>(at + OV_STAT_INSTANCE_HEAD + 8 * i),
                                                __ATOMIC_ACQUIRE);
        return values;
    }
    // The values of the one node named `name`, once the engine was asked
    // for it (empty when it was not, or more than once).
    std::vector<uint64_t> Values(const std::string& name, int count)
    {
        const std::vector<int> keys = NodeKeys(name);
        return keys.size() == 1 ? NodeValues(keys[0], count) : std::vector<uint64_t>{};
    }

private:
    struct Node {
        int key;
        const uint8_t* at;
    };
    std::string out;
    pid_t pid = -1;
    std::vector<Node> nodes;
};

}  // namespace stat_engine
