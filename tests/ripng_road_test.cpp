// The road of a RIPng configuration, end to end: the host stand-in's RIPng
// chunk downloaded into a port, the port's protocol server starting the
// RIPng handler, the shared daemon link, and the ripngd stand-in as a
// process of its own, started and stopped by the daemon's scripts under the
// path root. Configure, edit, disable, delete and the port leaving: the
// stand-in's state follows every step, and its record, the handler's trace
// and the statistics it reports agree.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eHostChunkOptions.h"
#include "eRIPngDaemonSim.h"
#include "eRIPngProtocol.h"
#include "eRIPngProtocolHandler.h"
#include "ripngTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

extern char** environ;

namespace {

using namespace ripngtest;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A loopback TCP port nothing listens on right now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The ripngd stand-in on a free loopback port `tcp`, started by its start
// script under the path root `root`, as the chassis has the daemon running
// before any port starts RIPng: "" or why not.
std::string StartStandIn(const std::string& root, int& tcp)
{
    const std::string dir = root + "/opt/ripngd";
    tcp = FreePort();
    if (tcp <= 0) return "no free port";
    if (!EmProto_Sim::InstallRipngdScripts(root, testsupport::BuildPath(RIPNGD_BINARY), tcp, 200)) {
        return "the scripts were not written";
    }
    if (std::system(("sh '" + dir + "/start.sh'").c_str()) != 0) return "not started: " + Slurp(dir + "/ripngd.out");
    return "";
}

// Waits (bounded) until the stand-in whose scripts are in `dir` holds
// exactly `lines`.
::testing::AssertionResult StandInHolds(const std::string& dir, const std::vector<std::string>& lines)
{
    std::vector<std::string> now;
    if (testsupport::Eventually([&] { return (now = Lines(dir + "/state.txt")) == lines; })) {
        return ::testing::AssertionSuccess();
    }
    std::string text;
    for (const std::string& l : now) text += "\n  " + l;
    return ::testing::AssertionFailure() << "the stand-in holds:" << text;
}

class RipngRoad : public ::testing::Test {
protected:
    testsupport::TemporaryRoot root{testsupport::TemporaryRoot::kNoFolders, "protoemu-ripng-road"};
    std::string dir = root.Path() + "/opt/ripngd";
    EFakeFilterDevice filters;
    std::unique_ptr<TracedPort> port;

    void SetUp() override
    {
        int tcp = 0;
        ASSERT_EQ(StartStandIn(root.Path(), tcp), "");
        ERIPngProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        filters.SetPresent(true);
        port = std::make_unique<TracedPort>(1, kTraceLowDebug);
    }
    void TearDown() override
    {
        port.reset();
        ERIPngProtocolHandler::SetDaemonAddress(ERIPngProtocolHandler::kDaemonHost, ERIPngProtocolHandler::kDaemonPort);
        std::system(("sh '" + dir + "/stop.sh'").c_str());
    }

    ERIPngServer& Server() { return *GetRIPngServer(port->port.GetProtocolServer()); }

    // Applies commands as a table message of the host.
    void Configure(const std::vector<ESingleCommand>& commands)
    {
        EmProto_ECommandLog log;
        for (const ESingleCommand& c : commands) log.AddCommand(11, c);
        port->port.GetProtocolServer().ProcessTableMessage(configtest::TableMessage("RIPNG", log));
    }

    ::testing::AssertionResult Holds(const std::vector<std::string>& lines) { return StandInHolds(dir, lines); }

    bool Traced(const std::string& text)
    {
        return testsupport::Eventually([&] { return port->Count(text) > 0; });
    }
};

// The record's verdicts on routers, interfaces and ranges, as the handler
// traces them.
std::map<std::string, int> ObjectVerdicts(const std::vector<std::string>& record)
{
    static const std::regex object(R"(^port 1 msg \d+ router \d+( interface| range)? \d*.*-> 1/([123])$)");
    static const char* const done[] = {"", "added", "modified", "deleted"};
    std::map<std::string, int> out;
    for (const std::string& line : record) {
        std::smatch m;
        if (line.find("statistics") != std::string::npos || !std::regex_match(line, m, object)) continue;
        const std::string kind = m[1] == " interface" ? "Interface" : m[1] == " range" ? "RouteRange" : "Router";
        ++out[kind + " successfully " + done[std::stoi(m[2])] + "\n"];
    }
    return out;
}

TEST_F(RipngRoad, ConfigureEditDisableDeleteAndLeave)
{
    // The host stand-in's chunk: two routers, each with an interface and a range.
    std::vector<uint8_t> chunk;
    ASSERT_EQ(EmProto_SimHost::MakeProtocolChunk(
                  "RIPNG", true,
                  {"--router", "1", "--interval", "10", "--interface-id", "1", "--metric", "2", "--range",
                   "2001:db8:10::/48", "--count", "20", "--next-hop", "fe80::1", "--router", "2", "--interface-id", "2",
                   "--range", "2001:db8:20::/64", "--count", "5"},
                  chunk),
              "");
    const std::size_t header = 4 + sizeof "RIPNG";
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(chunk.data() + header, static_cast<unsigned>(chunk.size() - header)), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    Server().SerializeIn(ar);
    ASSERT_TRUE(ar.AtEnd());

    EProtocolServer& server = port->port.GetProtocolServer();
    const EmProto_eHal::EProtocolName& name = EmProto_eHal::EProtocolName::RIPNG();
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), name));
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 1",
        "port 1 router 1 interface 1 item 1 metric 2 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 1 range 1 2001:db8:10::/48 count 20 metric 1 enabled 1",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    // Edit: router 1's interface metric and range metric.
    Configure({Command(kEdit, {0, 1, 1, 1}, {1}, Value(7), {ERIPngInterface::kFieldMetric}),
               Command(kEdit, {0, 1, 1, 2}, {1}, Value(uint16_t{5}), {0, ERIPngRouteRange::kFieldMetric})});
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 1",
        "port 1 router 1 interface 1 item 1 metric 7 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 1 range 1 2001:db8:10::/48 count 20 metric 5 enabled 1",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    // Disable router 2 and router 1's range.
    Configure({Command(kDisable, {0, 1}, {2}), Command(kDisable, {0, 1, 1, 2}, {1})});
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 0",
        "port 1 router 1 interface 1 item 1 metric 7 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 1 range 1 2001:db8:10::/48 count 20 metric 5 enabled 0",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    // Delete router 1's range, then router 2 with what it holds.
    Configure({Command(kRemove, {0, 1, 1, 2}, {1}), Command(kRemove, {0, 1}, {2})});
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 1 interface 1 item 1 metric 7 response 0",
    }));

    // The update timer: the handler asks for both statistics and traces
    // what the stand-in recorded sending.
    EXPECT_TRUE(Traced("Update Timer Fired\n"));
    std::smatch counts;
    std::vector<std::string> record;
    static const std::regex frames(R"(statistics frames -> 1/1, 4/4 (\d+) (\d+) (\d+) (\d+)$)");
    ASSERT_TRUE(testsupport::Eventually([&] {
        record = Lines(dir + "/record.log");
        for (const std::string& line : record) {
            if (std::regex_search(line, counts, frames)) return true;
        }
        return false;
    }));
    EXPECT_TRUE(Traced("Frames Received\tBytes Received\tFrames Trasmitted\tBytes Transmitted\n\t" +
                       counts[1].str() + "\t\t\t" + counts[2].str() + "\t\t\t" + counts[3].str() + "\t\t\t" +
                       counts[4].str() + "\n"));
    EXPECT_TRUE(Traced("Routes Received\tRoutes Trasmitted\n\t0\t\t\t0\n"));

    // The port leaves: the stand-in is told, and the last port gone, the
    // scripts restart it empty.
    const std::string first = Slurp(dir + "/ripngd.pid");
    EXPECT_TRUE(server.StopProtocol(name));
    EXPECT_EQ(Slurp(dir + "/restart.log"), "start\nstop\nstart\n");
    EXPECT_TRUE(testsupport::Eventually([&] {
        const std::string now = Slurp(dir + "/ripngd.pid");
        return !now.empty() && now != first;
    })) << "a new stand-in runs";
    EXPECT_TRUE(Holds({}));
    record = Lines(dir + "/record.log");
    EXPECT_NE(std::find(record.begin(), record.end(), "port 1 detach"), record.end());
    // The stand-in's update timer fires every 200 ms and the statistics
    // requests it brings take message numbers of their own: on a slow run
    // they come between the commands, so the number is not compared.
    for (const std::string tail : {" router 2 set: interval 30 offset 5 options 0x0 enabled 0 -> 1/2",
                                   " router 2 delete -> 1/3"}) {
        const auto numbered = [&](const std::string& line) {
            const std::string head = "port 1 msg ";
            if (line.compare(0, head.size(), head) != 0) return false;
            std::size_t at = head.size();
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
            return at > head.size() && line.compare(at, std::string::npos, tail) == 0;
        };
        EXPECT_TRUE(std::any_of(record.begin(), record.end(), numbered)) << tail;
    }

    // Every verdict of the record is in the trace, and nothing else.
    const std::map<std::string, int> verdicts = ObjectVerdicts(record);
    EXPECT_EQ(verdicts.at("Router successfully added\n"), 2);
    EXPECT_EQ(verdicts.at("Router successfully deleted\n"), 1);
    EXPECT_EQ(verdicts.at("RouteRange successfully deleted\n"), 1);
    for (const char* kind : {"Router", "Interface", "RouteRange"}) {
        for (const char* done : {"added", "modified", "deleted"}) {
            const std::string text = std::string(kind) + " successfully " + done + "\n";
            const auto found = verdicts.find(text);
            EXPECT_EQ(port->Count(text), found == verdicts.end() ? 0 : found->second) << text;
        }
    }
    EXPECT_EQ(port->Count("Error Handling Status Message"), 0);
}

// The same road from outside the process: the host stand-in serves its
// chunk with the port's link to ripngd moved to the stand-in's port
// (--daemon ripngd=PORT), and its commands change the running
// configuration: the stand-in's state follows each one.
class RipngRoadThroughTheHost : public ::testing::Test {
protected:
    testsupport::TemporaryRoot root{testsupport::TemporaryRoot::kNoFolders, "protoemu-ripng-host"};
    std::string dir = root.Path() + "/opt/ripngd";
    int tcp = 0;
    pid_t host = -1;
    int commands = -1;

    void SetUp() override
    {
        ASSERT_EQ(StartStandIn(root.Path(), tcp), "");
    }
    void TearDown() override
    {
        if (commands >= 0) ::close(commands);
        if (host > 0 && ::waitpid(host, nullptr, WNOHANG) == 0) {
            ::kill(host, SIGKILL);
            ::waitpid(host, nullptr, 0);
        }
        std::system(("sh '" + dir + "/stop.sh'").c_str());
    }

    // The host stand-in serving `chunk`, its commands on a pipe, its output
    // in host.out.
    bool Serve(const std::string& chunk, const std::vector<std::string>& options)
    {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string out = root.Path() + "/host.out";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> words{testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--serve"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(chunk);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&host, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        commands = fds[1];
        return spawned == 0;
    }
    bool Send(const std::string& line)
    {
        const std::string text = line + "\n";
        return ::write(commands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    std::string Output() { return Slurp(root.Path() + "/host.out"); }

    ::testing::AssertionResult Holds(const std::vector<std::string>& lines)
    {
        return StandInHolds(dir, lines) << "\nthe host stand-in said:\n" << Output();
    }
};

TEST_F(RipngRoadThroughTheHost, TheServedCommandsChangeTheConfigurationInTheMovedDaemon)
{
    std::vector<uint8_t> bytes;
    ASSERT_EQ(EmProto_SimHost::MakeProtocolChunk("RIPNG", true,
                                                 {"--router", "1", "--interval", "10", "--interface-id", "1", "--metric",
                                                  "2", "--range", "2001:db8:10::/48", "--count", "20", "--router", "2",
                                                  "--interface-id", "2", "--range", "2001:db8:20::/64", "--count", "5"},
                                                 bytes),
              "");
    const std::string chunk = root.Path() + "/ripng.chunk";
    std::ofstream(chunk, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(Serve(chunk, {"--daemon", "ripngd=" + std::to_string(tcp)}));
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 1",
        "port 1 router 1 interface 1 item 1 metric 2 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 1 range 1 2001:db8:10::/48 count 20 metric 1 enabled 1",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    ASSERT_TRUE(Send("edit 0.1.1.1.1 " + std::to_string(ERIPngInterface::kFieldMetric) + " 7"));
    ASSERT_TRUE(Send("edit RIPNG 0.1.1.2.1 0 " + std::to_string(ERIPngRouteRange::kFieldMetric) + " 5"));
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 1",
        "port 1 router 1 interface 1 item 1 metric 7 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 1 range 1 2001:db8:10::/48 count 20 metric 5 enabled 1",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    ASSERT_TRUE(Send("disable 0.1.2"));
    ASSERT_TRUE(Send("remove 0.1.1.2.1"));
    EXPECT_TRUE(Holds({
        "port 1 router 1 interval 10 offset 5 options 0x0 enabled 1",
        "port 1 router 2 interval 30 offset 5 options 0x0 enabled 0",
        "port 1 router 1 interface 1 item 1 metric 7 response 0",
        "port 1 router 2 interface 1 item 2 metric 1 response 0",
        "port 1 router 2 range 1 2001:db8:20::/64 count 5 metric 1 enabled 1",
    }));

    ASSERT_TRUE(Send("enable 0.1.2"));
    ASSERT_TRUE(Send("quit"));
    int status = -1;
    ASSERT_TRUE(testsupport::Eventually([&] { return ::waitpid(host, &status, WNOHANG) == host; },
                                        std::chrono::seconds(30)));
    host = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Output();
    for (const char* done : {"-> done: edit 0.1.1.1.1", "-> done: edit RIPNG 0.1.1.2.1", "-> done: disable 0.1.2",
                             "-> done: remove 0.1.1.2.1", "-> done: enable 0.1.2"}) {
        EXPECT_NE(Output().find(done), std::string::npos) << done << "\n" << Output();
    }
    // The stand-in heard of router 2 again before the port left.
    const std::vector<std::string> record = Lines(dir + "/record.log");
    std::string heard;
    for (const std::string& line : record) heard += line + "\n";
    EXPECT_TRUE(std::regex_search(heard, std::regex("router 2 set: interval 30 offset 5 options 0x0 enabled 0 "
                                                    "-> 1/2\n(.*\n)*port 1 msg [0-9]+ router 2 set: interval 30 "
                                                    "offset 5 options 0x0 enabled 1 -> 1/2\n")))
        << heard;
}

}  // namespace
