// The host stand-in as a user runs it: the demonstration form returns with
// any protocol's chunk, and a chunk it cannot use is refused on standard
// error with a status that says so.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/temporaryRoot.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"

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
// caller), standard input `input` (none: closed), for at most `seconds`.
Outcome RunHost(const std::string& dir, const std::vector<std::string>& args, int seconds = 60,
                const std::string& input = "")
{
    const std::string out = dir + "/host.out", err = dir + "/host.err", in = dir + "/host.in";
    if (!input.empty()) std::ofstream(in) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{testsupport::BuildPath(PROTOEMU_HOST_BINARY)};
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
    o.ended = testsupport::Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                                        std::chrono::seconds(seconds));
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
    testsupport::TemporaryRoot root;
    const std::string chunk = root.Path() + "/ospf.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "OSPF", "on", chunk, "--router-id", "1.1.1.1", "--interface",
                                   "10.50.0.2/24"})
                  .status,
              0);
    const Outcome o = RunHost(root.Path(), {chunk});
    ASSERT_TRUE(o.ended) << "the demonstration did not return:\n" << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.out, "-> stop OSPF: 0"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> ProtocolsShutdown: 0"), 2u) << o.out;
}

// A RIP chunk the program writes is taken whole by the port: downloaded,
// started, stopped and read back as it was written.
TEST(HostProgram, TheDemonstrationRunsARipChunkItWrote)
{
    testsupport::TemporaryRoot root;
    const std::string chunk = root.Path() + "/rip.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "RIP", "on", chunk, "--router", "10.60.0.2/24", "--range",
                                   "30.0.0.0/24", "--count", "20", "--router", "10.61.0.2/24", "--router-state", "off"})
                  .status,
              0);
    const std::string bytes = Slurp(chunk);
    ASSERT_GT(bytes.size(), 4 + sizeof "RIP");
    EXPECT_EQ(bytes.substr(0, 8), std::string(4, '\0') + "RIP" + std::string(1, '\0'));
    const Outcome o = RunHost(root.Path(), {chunk});
    ASSERT_TRUE(o.ended) << "the demonstration did not return:\n" << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.out, "-> download of 1 chunks: RIP"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> start RIP: 0"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "running state: RIP running"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> stop RIP: 0"), 2u) << o.out;
}

// A walk of BFD chunks runs BFD's own handler toward the bfdd stand-in the
// program starts for it: the routers it reports reach the port's statistics
// in both modes, and its record shows each mode's flush. A root switched
// off tells it nothing; a moved bfdd gets no stand-in of the program's.
TEST(HostProgram, AWalkOfBfdRunsItsHandlerTowardTheBfddStandIn)
{
    testsupport::TemporaryRoot root;
    const std::string on = root.Path() + "/on.chunk", off = root.Path() + "/off.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "BFD", "on", on}).status, 0);
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "BFD", "off", off}).status, 0);

    const Outcome o = RunHost(root.Path(), {on});
    ASSERT_TRUE(o.ended) << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.out, "-> bfdd's stand-in (BFD) listening on 127.0.0.1:"), 1u) << o.out;
    EXPECT_EQ(Count(o.out, "-> the statistics of BFD's daemon stand-in reached the port"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "BFD Routers Configured = 1, BFD Routers Running = 1"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> what bfdd's stand-in was told (6 lines):"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "   bfdd port 1: router enable 1, 20 bytes, answered 0\n"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "   bfdd port 1: detach, final clear\n"), 2u) << o.out;

    const Outcome stopped = RunHost(root.Path(), {"--mode", "callback", off});
    ASSERT_TRUE(stopped.ended) << stopped.out;
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_EQ(Count(stopped.out, "-> what bfdd's stand-in was told (0 lines):"), 1u) << stopped.out;
    EXPECT_EQ(Count(stopped.out, "statistics of BFD's daemon stand-in"), 0u) << stopped.out;

    const Outcome moved = RunHost(root.Path(), {"--mode", "callback", "--daemon", "bfdd=1", on});
    ASSERT_TRUE(moved.ended) << moved.out;
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(Count(moved.out, "bfdd's stand-in"), 0u) << moved.out;
}

// A RIPng chunk the program writes starts the RIPng handler, which
// configures ripngd (not there: its frames wait for it) and, the last port
// gone, restarts it through its scripts.
TEST(HostProgram, TheDemonstrationRunsARipngChunkItWrote)
{
    testsupport::TemporaryRoot root;
    for (const char* script : {"stop", "start"}) {
        ASSERT_TRUE(root.Write(std::string("/opt/ripngd/") + script + ".sh",
                               std::string("echo ") + script + " >> \"$(dirname \"$0\")/restart.log\"\n"));
    }
    const std::string chunk = root.Path() + "/ripng.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "RIPNG", "on", chunk, "--router", "1", "--interface-id", "1",
                                   "--range", "2001:db8:10::/48", "--count", "20"})
                  .status,
              0);
    EXPECT_EQ(Slurp(chunk).substr(0, 10), std::string(4, '\0') + "RIPNG" + std::string(1, '\0'));
    const Outcome o = RunHost(root.Path(), {chunk});
    ASSERT_TRUE(o.ended) << "the demonstration did not return:\n" << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Count(o.out, "-> download of 1 chunks: RIPNG"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> start RIPNG: 0"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "running state: RIPNG running"), 2u) << o.out;
    EXPECT_EQ(Count(o.out, "-> stop RIPNG: 0"), 2u) << o.out;
    EXPECT_EQ(root.Read("/opt/ripngd/restart.log"), "stop\nstart\nstop\nstart\n");
}

namespace {

std::string Chunk(const std::string& name, const std::string& archive, const std::string& version = std::string(4, '\0'))
{
    return version + name + std::string(1, '\0') + archive;
}

}  // namespace

// Each refused before the library is loaded: the reason on standard error,
// status 1, nothing started.
TEST(HostProgram, ChunksThePortCannotTakeAreRefusedWithTheirReason)
{
    testsupport::TemporaryRoot root;
    const std::string ospf = root.Path() + "/ospf.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "OSPF", "on", ospf}).status, 0);
    const std::string ospfArchive = Slurp(ospf).substr(4 + sizeof "OSPF");
    const std::string leftOver =
        "the archive is not OSPF's configuration: 4 of its " + std::to_string(ospfArchive.size() + 4) + " bytes";
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"an empty file", "", "the file is empty"},
        {"a version word cut short", std::string(2, '\0'), "too short for the chunk's version word"},
        {"version 1", Chunk("BFD", "1 ", std::string("\0\0\0\1", 4)), "chunk version 1 (a chunk starts with word 0)"},
        {"a name without its zero byte", std::string(4, '\0') + "OSPF", "no protocol name ended by a zero byte"},
        {"an empty name", Chunk("", "1 "), "the protocol name is empty"},
        {"an unknown name", Chunk("FOO", "1 "), "unknown protocol \"FOO\" (known: BGP ISIS"},
        {"the interface table's name", Chunk("INTERFACEMANAGER", "1 "), "unknown protocol \"INTERFACEMANAGER\""},
        {"a name and nothing after it", Chunk("BFD", ""), "no BFD configuration after the name"},
        {"OSPF's archive under BFD", Chunk("BFD", ospfArchive), "the archive is not BFD's configuration: "},
        {"OSPF's archive under MPLS-TP", Chunk("MPLS-TP", ospfArchive),
         "the archive is not MPLS-TP's configuration: "},
        {"OSPF's archive and more", Chunk("OSPF", ospfArchive + "1 1 "), leftOver.c_str()},
    };
    for (const Case& c : cases) {
        const std::string file = root.Path() + "/bad.chunk";
        std::ofstream(file, std::ios::binary) << c.bytes;
        const Outcome o = RunHost(root.Path(), {file});
        ASSERT_TRUE(o.ended) << c.what;
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_NE(o.err.find("protoemu-host: " + file + " refused: " + c.reason), std::string::npos)
            << c.what << ": " << o.err;
        EXPECT_EQ(o.out.find("InitProtocols"), std::string::npos) << c.what << ": nothing is started";
    }
}

TEST(HostProgram, AChunkOfAnUnknownProtocolIsNotWritten)
{
    testsupport::TemporaryRoot root;
    const std::string file = root.Path() + "/foo.chunk";
    const Outcome o = RunHost(root.Path(), {"--make-chunk", "FOO", "on", file});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("unknown protocol \"FOO\""), std::string::npos) << o.err;
    EXPECT_NE(::access(file.c_str(), F_OK), 0);
}

namespace {

// The lines of `text` that start with `head`.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& head)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind(head, 0) == 0) out.push_back(line);
        at = end + 1;
    }
    return out;
}

}  // namespace

// The library's own texts keep their words; the stand-in says whose they
// are and what they mean, and shows those that only trace progress with
// --debug.
TEST(HostProgram, TheLibrarysOwnTextsAreShownForWhatTheyAre)
{
    testsupport::TemporaryRoot root;  // no package version file under it
    const Outcome plain = RunHost(root.Path(), {"--mode", "callback"});
    ASSERT_TRUE(plain.ended);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(LinesStarting(plain.out, "Failed to run command"), std::vector<std::string>{});
    EXPECT_EQ(LinesStarting(plain.out, "  [library] Failed to run command"),
              std::vector<std::string>{"  [library] Failed to run command  (no package version file here: the "
                                       "library goes on with its default version)"});
    EXPECT_EQ(plain.out.find("Processing  InterfaceTable Msg"), std::string::npos) << "a debug text";
    const size_t expected = plain.out.find("-> download of a damaged OSPF archive (expected: a damaged archive is "
                                           "refused;");
    const size_t error = plain.out.find("  [library] *** Exception in FILE");
    const size_t result = plain.out.find("   result -1, refused as expected");
    ASSERT_NE(expected, std::string::npos) << plain.out;
    EXPECT_LT(expected, error);
    EXPECT_LT(error, result);

    const Outcome debug = RunHost(root.Path(), {"--mode", "callback", "--debug"});
    ASSERT_TRUE(debug.ended);
    EXPECT_EQ(LinesStarting(debug.out, "  [library] Processing  InterfaceTable Msg").size(), 2u) << debug.out;
}

// A second stand-in in one network namespace finds the client ports taken:
// it says so and goes on, since the host drives the port through the entry
// points, which need neither port.
TEST(HostProgram, TakenClientPortsAreNamedAndTheStandInGoesOn)
{
    testsupport::TemporaryRoot root;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(6101);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // In a parallel run another stand-in may hold the port a moment: this
    // test holds it itself, so that it is still taken when the stand-in starts.
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0; },
        std::chrono::seconds(30)));
    ::listen(fd, 1);
    const Outcome o = RunHost(root.Path(), {"--mode", "callback"});
    ::close(fd);
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("protoemu-host: 127.0.0.1:6101"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("taken (by another host stand-in in this network namespace?); this one goes on without the "
                         "library's client ports"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.out.find("-> ProtocolsShutdown: 0"), std::string::npos);
}

// The commands that change a running configuration and the option that
// moves a daemon's link are the program's own: --help lists them, with the
// daemons it knows and their ports.
TEST(HostProgram, HelpListsTheConfigurationCommandsAndTheDaemonOption)
{
    testsupport::TemporaryRoot root;
    const Outcome o = RunHost(root.Path(), {"--help"});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    for (const char* line : {"    enable PATH, disable PATH", "    edit PATH FIELD... VALUE", "    add PATH CHUNK",
                             "    remove PATH", "    download CHUNK...", "[--daemon NAME=PORT]...",
                             "  --daemon NAME=PORT: the port's link to the daemon NAME connects to",
                             "lspoamd 3620, mldd 3612, oamd 3618, ofd 3623, ospf6d 3606, pimd 3610, ripngd 3603, stpd 3613, tpoamd 3619", "    learned PATH",
                             "    request TYPE.SUBTYPE PATH [VALUE...]", "--serve [--cpf]",
                             "  With --cpf the port runs as a CPF port"}) {
        EXPECT_NE(o.out.find(line), std::string::npos) << line << "\n" << o.out;
    }
}

TEST(HostProgram, ADaemonOptionThatNamesNoDaemonOrNoPortIsRefused)
{
    testsupport::TemporaryRoot root;
    struct Case {
        const char* setting;
        const char* reason;
    };
    for (const Case& c : {Case{"isisd=3605", "not NAME=PORT of a daemon (bfdd 3615, bgpd 3605, c_avbd 3624, cfmd 3616, eigrpd 3614, elmid 3621, lacpd 3617, ldpd 3607, locsepd 3622, lspoamd 3620"},
                          Case{"ripngd", "not NAME=PORT of a daemon"}, Case{"ripngd=0", "the port is 1 to 65535"},
                          Case{"ripngd=65536", "the port is 1 to 65535"}, Case{"ripngd=x", "the port is 1 to 65535"}}) {
        const Outcome o = RunHost(root.Path(), {"--daemon", c.setting});
        ASSERT_TRUE(o.ended) << c.setting;
        EXPECT_EQ(o.status, 2) << c.setting;
        EXPECT_NE(o.err.find(std::string("protoemu-host: --daemon ") + c.setting + ": " + c.reason), std::string::npos)
            << o.err;
        EXPECT_EQ(o.out.find("InitProtocols"), std::string::npos) << c.setting << ": nothing is started";
    }
}

// A CPF port is a served one: the demonstration form does not take --cpf.
TEST(HostProgram, TheCpfOptionGoesWithServe)
{
    testsupport::TemporaryRoot root;
    const Outcome o = RunHost(root.Path(), {"--cpf"});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("protoemu-host: --cpf goes with --serve"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.find("InitProtocols"), std::string::npos) << "nothing is started";
}

// Served, a command goes to the protocol it names or to the one started
// last, and only as that protocol's: a configuration command is a table
// message of that protocol, a command it does not have is refused; no
// protocol is sent another's message.
TEST(HostProgram, ServedCommandsGoToTheirProtocolAsItsOwnMessages)
{
    testsupport::TemporaryRoot root;
    const std::string chunk = root.Path() + "/bfd.chunk";
    ASSERT_EQ(RunHost(root.Path(), {"--make-chunk", "BFD", "on", chunk}).status, 0);
    const Outcome o = RunHost(root.Path(), {"--serve", chunk}, 60,
                              "disable 1\nenable BFD 1\nlsa-headers 0.1.1.1.1\nedit 1 2 on\ndisable 1 2\n"
                              "learned OSPF 0.1.1.1.1\nes 13 1\nes ISIS 13 0.1.2\nes 13\nquit\n");
    ASSERT_TRUE(o.ended) << o.out;
    EXPECT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> expected = {
        "-> disable 1: 0", "  -> port CPU: configuration: BFD", "-> done: disable 1",
        "-> enable 1: 0", "  -> port CPU: configuration: BFD", "-> done: enable BFD 1",
        "-> unknown command for BFD: lsa-headers 0.1.1.1.1 (try --help)",
        "-> edit 1 2 on: 0", "  -> port CPU: configuration: BFD", "-> done: edit 1 2 on",
        "-> disable takes one PATH (try --help): disable 1 2",
        "-> learned 0.1.1.1.1: 0", "  -> port CPU: client message: OSPF 101/1", "-> done: learned OSPF 0.1.1.1.1",
        "-> es 13 1 (instance 1): 0", "  -> port CPU: client message: BFD 56/0", "-> done: es",
        "-> es 13 0.1.2 (instance 2): 0", "  -> port CPU: client message: ISIS 56/0", "-> done: es",
        "-> es: needs EVENT PATH [NAME VALUE]: es 13",
    };
    size_t at = o.out.find("-> ready for commands");
    ASSERT_NE(at, std::string::npos) << o.out;
    for (const std::string& line : expected) {
        const size_t found = o.out.find("\n" + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << o.out.substr(at);
        at = found + 1;
    }
    EXPECT_EQ(o.out.find("57/4"), std::string::npos) << o.out;
}
