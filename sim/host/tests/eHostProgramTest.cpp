// The host stand-in as a user runs it: the demonstration form returns with
// any protocol's chunk, and a chunk it cannot use is refused on standard
// error with a status that says so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eventually.h"
#include "temporaryRoot.h"

extern char** environ;

namespace {

struct Outcome {
    bool ended = false;  // within the time allowed
    int status = -1;     // the exit status; -1 when killed
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the host stand-in with `args` in `dir` (its path root set by the
// caller), standard input closed, for at most `seconds`.
Outcome RunHost(const std::string& dir, const std::vector<std::string>& args, int seconds = 60)
{
    const std::string out = dir + "/host.out", err = dir + "/host.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{PROTOEMU_HOST_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Outcome o;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return o;
    int status = 0;
    o.ended = testsupport::Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds * 1000);
    if (!o.ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        o.status = WEXITSTATUS(status);
    }
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// The demonstration freezes the port's clock; OSPF's receive thread sleeps
// on it while no socket is open, and the stop wakes it.
TEST(HostProgram, TheDemonstrationFormReturnsWithAnOSPFChunk)
{
    EmProto_TemporaryRoot root;
    const std::string chunk = root.Get() + "/ospf.chunk";
    ASSERT_EQ(RunHost(root.Get(), {"--make-chunk", "OSPF", "on", chunk, "--router-id", "1.1.1.1", "--interface",
                                   "10.50.0.2/24"})
                  .status,
              0);
    const Outcome o = RunHost(root.Get(), {chunk});
    ASSERT_TRUE(o.ended) << "the demonstration did not return:\n" << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.out, "-> stop OSPF: 0"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> ProtocolsShutdown: 0"), 2u) << o.out;
}
