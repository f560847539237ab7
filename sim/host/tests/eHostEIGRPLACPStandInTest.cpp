// EIGRP and LACP as a user drives them through protoemu-eigrpd and
// protoemu-lacpd: the host stand-in served with the protocol's chunk and its
// link moved to the stand-in on a free loopback port; a disable and an
// enable reach the stand-in with their return codes, a learned request comes
// back as the daemon's bytes behind the client's record, and the last stop
// of an ordinary and of a CPF port runs the daemon's (or package's) scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "eHostServed.h"
#include "eHostStandInSession.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace {

using namespace std::chrono_literals;
using hoststandin::Count;
using hoststandin::Program;
using hoststandin::Session;

struct Step {
    std::string command;
    std::string shown;     // in the host's answer to it ("" for none)
    std::string recorded;  // in the stand-in's record after it
};

struct Walk {
    std::string daemon, cpfDaemon, binary, protocol;
    std::vector<std::string> standinOptions;  // beyond --port and --record; ANSWER the answer file
    std::vector<std::string> chunkOptions;
    std::vector<Step> plain;
    std::vector<Step> cpf;
};

void WalkThrough(const Walk& walk)
{
    testsupport::TemporaryRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string dir = root.Path();
    for (const std::string& name : {walk.daemon, walk.cpfDaemon}) {
        for (const char* script : {"stop", "start"}) {
            ASSERT_TRUE(root.Write("/opt/" + name + "/" + script + ".sh",
                                   "echo " + name + " " + script + " >> '" + dir + "/restart.log'\n"));
        }
    }
    std::ofstream(dir + "/answer.hex") << "00000001 0a000000 18\n";
    const std::string record = dir + "/record.log";
    std::vector<std::string> args{walk.binary, "--port", "0", "--record", record};
    for (std::string option : walk.standinOptions) {
        const size_t at = option.find("ANSWER");
        if (at != std::string::npos) option.replace(at, 6, dir + "/answer.hex");
        args.push_back(option);
    }
    Program standin(args, "/dev/null", dir + "/standin.out");
    ASSERT_TRUE(standin.Started());
    const int tcp = hoststandin::ListeningPort(dir + "/standin.out");
    ASSERT_GT(tcp, 0) << hosttest::FileText(dir + "/standin.out");

    const std::string chunk = dir + "/served.chunk";
    std::vector<std::string> make{testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--make-chunk", walk.protocol, "on",
                                  chunk};
    make.insert(make.end(), walk.chunkOptions.begin(), walk.chunkOptions.end());
    Program maker(make, "/dev/null", dir + "/make.out");
    ASSERT_EQ(maker.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");

    auto count = [&](const std::string& text) { return Count(hosttest::FileText(record), text); };
    size_t sessions = 0;
    for (const bool cpf : {false, true}) {
        Session session(walk.daemon, dir, cpf ? "cpf" : "plain", tcp, chunk, cpf);
        ASSERT_TRUE(session.Ready()) << session.Output();
        ++sessions;
        // The port's start goes on after the host is ready for commands:
        // its start-up flush, port parameters first, comes first.
        ASSERT_TRUE(testsupport::Eventually([&] { return count(" port parameters (") == sessions; }, 20s))
            << hosttest::FileText(record) << session.Output();
        for (const Step& step : cpf ? walk.cpf : walk.plain) {
            const size_t before = step.recorded.empty() ? 0 : count(step.recorded);
            const std::string answer = session.Command(step.command, step.shown);
            if (!step.shown.empty()) {
                EXPECT_NE(answer.find(step.shown), std::string::npos) << answer;
            }
            if (step.recorded.empty()) continue;
            EXPECT_TRUE(testsupport::Eventually([&] { return count(step.recorded) > before; }, 20s))
                << step.recorded << "\n"
                << hosttest::FileText(record);
        }
        EXPECT_EQ(session.Quit(), 0) << session.Output();
        EXPECT_TRUE(testsupport::Eventually([&] { return count(" detach, final clear") == sessions; }, 20s))
            << hosttest::FileText(record) << session.Output();
    }
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"),
              walk.daemon + " stop\n" + walk.daemon + " start\n" + walk.cpfDaemon + " stop\n" + walk.cpfDaemon +
                  " start\n");
    EXPECT_EQ(standin.Stop(10s), 0);
}

}  // namespace

TEST(HostStandIn, EIGRPThroughItsDaemonStandIn)
{
    // eigrpd fails the route range's enable with code 5.
    WalkThrough({"eigrpd",
                 "eigrpd",
                 PROTOEMU_EIGRPD_BINARY,
                 "EIGRP",
                 {"--answer", "1.3=ANSWER", "--answer", "3.1=5", "--trace", "1.1.0=neighbor up"},
                 {"--router", "on", "--range", "10.0.0.0/24", "--count", "4"},
                 {{"disable 101.1.102.1", "", " 3/2 route range disable 1.1 (8 bytes) -> 0"},
                  {"enable 101.1.102.1", "", " 3/1 route range enable 1.1 (84 bytes) -> 5"},
                  {"request 33.4 101.1", "client reply: EIGRP 5/12, 9 bytes: 00 00 00 01 0A 00 00 00 18",
                   " 1/3 route-learned request of ov for 1 -> 0, 9 bytes after the record"}},
                 {{"request 33.4 101.1", "", " 1/3 route-learned request of ov for 1 -> 0"}}});
}

TEST(HostStandIn, LACPThroughItsDaemonStandIn)
{
    // On a CPF port the last stop restarts c_lacpd, the package it loaded.
    WalkThrough({"lacpd",
                 "c_lacpd",
                 PROTOEMU_LACPD_BINARY,
                 "LACP",
                 {"--answer", "1.5=ANSWER", "--answer", "1.3=2", "--trace", "1.1.0=port selected"},
                 {"--port-parameter", "on", "--link", "00:00:01:00:00:01", "--key", "7", "--link",
                  "00:00:01:00:00:02"},
                 {{"disable 101.2", "", " 1/2 link disable (0 bytes) -> 0"},
                  {"enable 101.2", "", " 1/1 link enable (36 bytes) -> 0"},
                  {"request 45.4 101.1", "client reply: LACP 5/23, 9 bytes: 00 00 00 01 0A 00 00 00 18",
                   " 1/5 learned-information request of ov -> 0, 9 bytes after the record"}},
                 {{"disable 101.2", "", " 1/2 link disable (0 bytes) -> 0"}}});
}
