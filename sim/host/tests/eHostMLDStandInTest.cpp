// MLD as a user drives it through protoemu-mldd: the host stand-in served
// with an MLD chunk and its link moved to the stand-in on a free loopback
// port; an add, a disable and a querier's learned information reach the
// stand-in and come back, as a table on an ordinary port and as the CPF
// side's XML on a CPF port; the last stop runs the daemon's scripts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "eHostServed.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

extern char** environ;

namespace {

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

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The host stand-in served with a chunk, its link to mldd on `port`.
class Session {
public:
    Session(const std::string& dir, const std::string& name, int port, const std::string& chunk, bool cpf)
        : m_input(dir, name + ".in"), m_output(dir + "/" + name + ".out")
    {
        std::vector<std::string> args{testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--daemon",
                                      "mldd=" + std::to_string(port), "--serve"};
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

// mldd's answer after the client's record: one group still to come,
// querier 1, 72 bytes of records, MLDv2 querier fe80::1; group ff05::1 in
// exclude mode, compatibility mode 2, group timer 260, with sources
// 2001:db8::1 (timer 120) and 2001:db8::2 (timer 95).
const char* const kLearnedAnswer =
    "00000001 0001 0000 0048 0002 fe800000000000000000000000000001\n"
    "ff050000000000000000000000000001 00000002 01 02 0000 00000104 00000000\n"
    "20010db8000000000000000000000001 00000078\n"
    "20010db8000000000000000000000002 0000005f\n";

}  // namespace

TEST(HostStandIn, MLDThroughItsDaemonStandIn)
{
    testsupport::TemporaryRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string dir = root.Path();
    for (const char* name : {"mldd", "c_mldd"}) {
        for (const char* script : {"stop", "start"}) {
            ASSERT_TRUE(root.Write(std::string("/opt/") + name + "/" + script + ".sh",
                                   std::string("echo ") + name + " " + script + " >> '" + dir + "/restart.log'\n"));
        }
    }
    std::ofstream(dir + "/answer.hex") << kLearnedAnswer;
    const std::string record = dir + "/record.log";
    Program standin({PROTOEMU_MLDD_BINARY, "--port", "0", "--record", record, "--answer",
                     "6.3=" + dir + "/answer.hex", "--trace", "5.3.13="},
                    "/dev/null", dir + "/standin.out");
    ASSERT_TRUE(standin.Started());
    std::smatch listening;
    std::string said;
    const std::regex port("listening on 127\\.0\\.0\\.1:([0-9]+)");
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            said = hosttest::FileText(dir + "/standin.out");
            return std::regex_search(said, listening, port);
        },
        20s))
        << said;
    const int tcp = std::stoi(listening[1]);

    const std::string host = testsupport::BuildPath(PROTOEMU_HOST_BINARY);
    const std::string chunk = dir + "/mld.chunk", more = dir + "/more.chunk";
    {
        Program make({host, "--make-chunk", "MLD", "on", chunk, "--host", "1", "--system-interface", "vE", "--group",
                      "ff05::1/4", "--source", "2001:db8::1/2", "--router", "1", "--system-interface", "vE"},
                     "/dev/null", dir + "/make.out");
        ASSERT_EQ(make.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");
        Program second({host, "--make-chunk", "MLD", "on", more, "--router", "1", "--system-interface", "vE",
                        "--router", "1", "--system-interface", "vE"},
                       "/dev/null", dir + "/make.out");
        ASSERT_EQ(second.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");
    }
    auto recorded = [&](const std::string& text, size_t times = 1) {
        return testsupport::Eventually([&] { return Count(hosttest::FileText(record), text) >= times; }, 20s);
    };

    {
        Session plain(dir, "plain", tcp, chunk, false);
        ASSERT_TRUE(plain.Ready()) << plain.Output();
        // Start's configuration: the host with its group range, the querier.
        ASSERT_TRUE(recorded(" 6/1 router (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" 5/1 host (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" 7/1 group range add (")) << hosttest::FileText(record);
        EXPECT_TRUE(recorded(" trace level 5 3/13")) << "the cued trace follows the first request";

        std::string answer = plain.Command("add 0.4.2 " + more);
        EXPECT_NE(answer.find("  -> port CPU: configuration: MLD"), std::string::npos) << answer;
        EXPECT_TRUE(recorded(" 6/1 router (", 2)) << "the added querier:\n" << hosttest::FileText(record);

        answer = plain.Command("disable 0.3.1");
        EXPECT_TRUE(recorded(" 5/2 host delete (")) << hosttest::FileText(record);

        answer = plain.Command("request 37.4 0.4.1", "Source timer");
        EXPECT_NE(answer.find("  -> port CPU: client message: MLD 37/4"), std::string::npos) << answer;
        EXPECT_NE(answer.find("  <- port CPU: MLD learned information (100 bytes), querier 1 (last):"),
                  std::string::npos)
            << answer;
        for (const char* cell : {"learntInfo (the querier's groups and sources): 2 rows", "fe80::1", "ff05::1",
                                 "2001:db8::1", "2001:db8::2", "exclude", "260", "120", "95"}) {
            EXPECT_NE(answer.find(cell), std::string::npos) << cell << "\n" << answer;
        }
        EXPECT_TRUE(recorded(" 6/3 learned information (")) << hosttest::FileText(record);
        EXPECT_EQ(plain.Quit(), 0) << plain.Output();
    }
    EXPECT_TRUE(recorded(" detach, final clear")) << hosttest::FileText(record);
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"), "mldd stop\nmldd start\n");

    {
        Session cpf(dir, "cpf", tcp, chunk, true);
        ASSERT_TRUE(cpf.Ready()) << cpf.Output();
        const std::string answer = cpf.Command("request 37.4 0.4.1", "</");
        EXPECT_NE(answer.find("  <- learned information [port 1] MLD 0.4.1 (last):"), std::string::npos) << answer;
        for (const char* text : {"learntInfo", "sourceTimer"}) {
            EXPECT_NE(answer.find(text), std::string::npos) << text << "\n" << answer;
        }
        EXPECT_EQ(answer.find("MLD learned information ("), std::string::npos) << "nothing goes to the client";
        EXPECT_EQ(cpf.Quit(), 0) << cpf.Output();
    }
    EXPECT_TRUE(recorded(" detach, final clear", 2)) << hosttest::FileText(record);
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"), "mldd stop\nmldd start\nc_mldd stop\nc_mldd start\n");
    EXPECT_EQ(standin.Stop(10s), 0);
}
