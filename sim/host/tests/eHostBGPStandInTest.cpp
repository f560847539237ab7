// BGP as a user drives it through protoemu-bgpd: the host stand-in served
// with two neighbour ranges on the port's interface, its link moved to the
// stand-in on a free loopback port; a neighbour's summary statistics and
// the routes a range learned come back from the stand-in through the
// handler to the host, shown by name and as prefixes; the last stop runs
// the daemon's scripts. On a CPF port the routes a range learned come back
// as its "ipv4Table".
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

}  // namespace

TEST(HostStandIn, BGPSummaryAndRoutesReachTheHostFromItsDaemonStandIn)
{
    testsupport::TemporaryRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string dir = root.Path();
    for (const char* script : {"stop", "start"}) {
        ASSERT_TRUE(root.Write(std::string("/opt/bgpd/") + script + ".sh",
                               std::string("echo bgpd ") + script + " >> '" + dir + "/restart.log'\n"));
    }
    // The port's neighbour: established, AS 65002, five opens sent; range 2
    // learned two routes.
    std::ofstream(dir + "/state") << "address 1 our 10.0.1.1\naddress 1 peer 10.0.1.2\npeer 1 Established\n"
                                     "stat 1 peerAS 65002\nstat 1 opensSent 5\n"
                                     "route 2 20.2.0.0/24\nroute 2 20.2.1.0/24\n";
    const std::string record = dir + "/record.log";
    Program standin({PROTOEMU_BGPD_BINARY, "--port", "0", "--record", record, "--state", dir + "/state"}, "/dev/null",
                    dir + "/standin.out");
    ASSERT_TRUE(standin.Started());
    const int tcp = hoststandin::ListeningPort(dir + "/standin.out");
    ASSERT_GT(tcp, 0) << hosttest::FileText(dir + "/standin.out");

    const std::string chunk = dir + "/served.chunk";
    Program maker({testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--make-chunk", "BGP", "on", chunk, "--range",
                   "10.0.0.1", "--interface", "vE", "--dut", "10.0.0.2", "--routes", "20.1.0.0/24", "--range",
                   "10.0.1.1", "--interface", "vE", "--dut", "10.0.1.2", "--peer-type", "external", "--local-as",
                   "65001", "--remote-as", "65002"},
                  "/dev/null", dir + "/make.out");
    ASSERT_EQ(maker.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");

    auto count = [&](const std::string& text) { return Count(hosttest::FileText(record), text); };
    Session session("bgpd", dir, "plain", tcp, chunk, false);
    ASSERT_TRUE(session.Ready()) << session.Output();
    // The port's start goes on after the host is ready for commands.
    ASSERT_TRUE(testsupport::Eventually([&] { return count(" kStart ids - ") == 1; }, 20s))
        << hosttest::FileText(record) << session.Output();

    const std::string summary =
        session.Command("summary 10.0.1.2", "Routes received during graceful restart: ");
    for (const char* line : {"  <- port CPU: BGP summary statistics of BGP:10.0.1.2 (71 statistics):",
                             "     Peer IP: 10.0.1.2", "     Peer AS number: 65002", "     Opens Sent: 5",
                             "     State Machine State: Established", "     Active On: true"}) {
        EXPECT_NE(summary.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << summary;
    }
    const std::string routes = session.Command("routes 3.2 1.1", "     20.2.1.0/24");
    EXPECT_NE(routes.find("  <- port CPU: BGP route report of 3.2, AFI 1, SAFI 1, flags 0: 2 routes\n"
                          "     20.2.0.0/24\n     20.2.1.0/24\n"),
              std::string::npos)
        << routes;
    // The stand-in writes its record line beside its answer, so the line
    // can land in the file after the answer has reached the host.
    for (const char* request : {" kGetSummaryStats ", " kGetLearnedInfo ids 2 "}) {
        EXPECT_TRUE(testsupport::Eventually([&] { return count(request) >= 1; }, 20s))
            << request << "\n" << hosttest::FileText(record);
        EXPECT_EQ(count(request), 1u) << request << "\n" << hosttest::FileText(record);
    }

    EXPECT_EQ(session.Quit(), 0) << session.Output();
    EXPECT_TRUE(testsupport::Eventually([&] { return count("port 1 control 2 0") == 1; }, 20s))
        << hosttest::FileText(record) << session.Output();
    EXPECT_EQ(hosttest::FileText(dir + "/restart.log"), "bgpd stop\nbgpd start\n");
    EXPECT_EQ(standin.Stop(10s), 0);
}

TEST(HostStandIn, BGPLearnedRoutesReachACpfPortAsTheRangesIpv4Table)
{
    testsupport::TemporaryRoot root;
    ASSERT_FALSE(root.Path().empty());
    const std::string dir = root.Path();
    for (const char* script : {"stop", "start"}) {
        ASSERT_TRUE(root.Write(std::string("/opt/c_bgpd/") + script + ".sh", "true\n"));
    }
    // Range 2 learned two IPv4 unicast routes; its plain route line is the
    // answer of an ordinary port only.
    std::ofstream(dir + "/state") << "learned 2 20.2.0.0/24 192.0.2.1\nlearned 2 20.2.1.0/24 192.0.2.1\n"
                                     "route 2 20.9.0.0/24\n";
    const std::string record = dir + "/record.log";
    Program standin({PROTOEMU_BGPD_BINARY, "--port", "0", "--record", record, "--state", dir + "/state"}, "/dev/null",
                    dir + "/standin.out");
    ASSERT_TRUE(standin.Started());
    const int tcp = hoststandin::ListeningPort(dir + "/standin.out");
    ASSERT_GT(tcp, 0) << hosttest::FileText(dir + "/standin.out");

    const std::string chunk = dir + "/served.chunk";
    Program maker({testsupport::BuildPath(PROTOEMU_HOST_BINARY), "--make-chunk", "BGP", "on", chunk, "--range",
                   "10.0.0.1", "--interface", "vE", "--dut", "10.0.0.2", "--range", "10.0.1.1", "--interface", "vE",
                   "--dut", "10.0.1.2"},
                  "/dev/null", dir + "/make.out");
    ASSERT_EQ(maker.Wait(30s), 0) << hosttest::FileText(dir + "/make.out");

    auto count = [&](const std::string& text) { return Count(hosttest::FileText(record), text); };
    Session session("bgpd", dir, "cpf", tcp, chunk, true);
    ASSERT_TRUE(session.Ready()) << session.Output();
    ASSERT_TRUE(testsupport::Eventually([&] { return count(" kStart ids - ") == 1; }, 20s))
        << hosttest::FileText(record) << session.Output();
    EXPECT_EQ(count("port 0 control 6 1"), 1u) << hosttest::FileText(record);

    // Every family asked for: the first learned, IPv4 unicast.
    const std::string learned = session.Command("request 19.6 3.2 0", "</learnedInfo>");
    EXPECT_NE(learned.find("  <- learned information [port 1] BGP 3.2:\n<learnedInfo tableCount=\"1\">\n"
                           "\t<table name=\"ipv4Table\" numRows=\"2\" numCols=\"13\">\n"),
              std::string::npos)
        << learned;
    EXPECT_NE(learned.find("<col name=\"ipv4prefix\">20.2.1.0</col>"), std::string::npos) << learned;
    EXPECT_NE(learned.find("<col name=\"iPv4NextHop\">192.0.2.1</col>"), std::string::npos) << learned;
    EXPECT_EQ(learned.find("route report"), std::string::npos) << learned;

    // A range that learned nothing: its empty table, the last part.
    const std::string none = session.Command("request 19.6 3.1 0", "</learnedInfo>");
    EXPECT_NE(none.find("  <- learned information [port 1] BGP 3.1 (last):\n"), std::string::npos) << none;
    EXPECT_NE(none.find("<table name=\"ipv4Table\" numRows=\"0\" numCols=\"13\">"), std::string::npos) << none;
    EXPECT_TRUE(testsupport::Eventually([&] { return count(" kGetLearnedInfo ids ") == 2; }, 20s))
        << hosttest::FileText(record);

    EXPECT_EQ(session.Quit(), 0) << session.Output();
    EXPECT_EQ(standin.Stop(10s), 0);
}
