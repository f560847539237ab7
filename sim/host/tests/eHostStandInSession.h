// Helpers of the tests that drive the host stand-in program against a
// daemon's stand-in program: a spawned program with its input and output in
// files, and a served host session fed one command at a time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "eHostServed.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"

extern char** environ;

namespace hoststandin {

using namespace std::chrono_literals;

// A program run with its input from `input` (a path) and its output in
// `output`; killed when the object goes and it still runs.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::string& input, const std::string& output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> words = args;
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_pid > 0; }
    // The exit status once it ended within `limit`; -1 otherwise.
    int Wait(std::chrono::milliseconds limit)
    {
        int status = 0;
        if (m_pid <= 0 || !testsupport::Eventually([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, limit)) {
            return -1;
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Sends SIGTERM and waits.
    int Stop(std::chrono::milliseconds limit)
    {
        if (m_pid > 0) ::kill(m_pid, SIGTERM);
        return Wait(limit);
    }

private:
    pid_t m_pid = -1;
};

inline size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The host stand-in served with a chunk, its link to `daemon` on `port`.
class Session {
public:
    Session(const std::string& daemon, const std::string& dir, const std::string& name, int port,
            const std::string& chunk, bool cpf)
        : m_input(dir, name + ".in"), m_output(dir + "/" + name + ".out")
    {
        std::vector<std::string> args{testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--daemon",
                                      daemon + "=" + std::to_string(port), "--serve"};
        if (cpf) args.push_back("--cpf");
        args.push_back(chunk);
        if (m_input.IsOpen()) m_host = std::make_unique<Program>(args, m_input.Path(), m_output);
    }

    bool Ready() { return m_host && m_host->Started() && Says("-> ready for commands"); }
    std::string Output() const { return hosttest::FileText(m_output); }
    bool Says(const std::string& text)
    {
        return testsupport::Eventually([&] { return Output().find(text) != std::string::npos; }, 20s);
    }
    // The output from the command on, once its "-> done" line and `then`
    // (when given) have come.
    std::string Command(const std::string& line, const std::string& then = "")
    {
        const size_t from = Output().size();
        if (!m_input.Write(line)) return "";
        std::string said;
        testsupport::Eventually(
            [&] {
                said = Output().substr(from);
                return said.find("-> done: " + line) != std::string::npos &&
                       (then.empty() || said.find(then) != std::string::npos);
            },
            20s);
        return said;
    }
    int Quit()
    {
        m_input.Write("quit");
        m_input.Close();
        return m_host ? m_host->Wait(30s) : -1;
    }

private:
    hosttest::KeptInput m_input;
    std::string m_output;
    std::unique_ptr<Program> m_host;
};

// The port a stand-in program says it listens on in its output file
// `output` ("listening on 127.0.0.1:N"), waited for at most 20 s; 0 when it
// said nothing so.
inline int ListeningPort(const std::string& output)
{
    std::smatch listening;
    const std::regex port("listening on 127\\.0\\.0\\.1:([0-9]+)");
    std::string said;
    if (!testsupport::Eventually(
            [&] {
                said = hosttest::FileText(output);
                return std::regex_search(said, listening, port);
            },
            20s)) {
        return 0;
    }
    return std::stoi(listening[1]);
}

}  // namespace hoststandin
