// The ospf6d stand-in with the library's OSPFv3 handler: what it records of
// a port's start-up cascade, its answers (return codes set per message, the
// learned-routes reply behind the client's record), its cued trace
// messages, the detach of each port, and the program run through the
// daemon's scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eFakeDaemon.h"
#include "eOSPF3DaemonStandIn.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3Server.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace ospf6d_standin_test {

using Lab = testsupport::PortLab<EOSPF3Server>;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A router with segment routing on and one off, the first with an enabled
// route range and a group of one enabled user LSA.
void BuildTree(Lab& lab)
{
    EOSPF3Server& server = lab.Root();
    EOSPF3Router router;
    router.SetEnabled(true);
    router.SetSrEnabled(true);
    router.SetSrgbRangeCount(1);
    router.SetSrgbRanges({{16000, 8000}});
    EOSPF3Router& r1 = *server.GetRouterByID(server.AddRouter(router));
    EOSPF3RouteRange range;
    range.SetEnabled(true);
    r1.AddRouteRange(range);
    EOSPF3UserLSAGroup group;
    group.SetEnabled(true);
    EOSPF3UserLSAGroup& g = *r1.GetUserLSAGroupByID(r1.AddUserLSAGroup(group));
    EOSPF3UserLSA lsa;
    lsa.SetEnabled(true);
    g.AddUserLSA(lsa);
    router.SetSrEnabled(false);
    server.AddRouter(router);
}

struct Ospf6dStandIn : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ospf6d"};
    EmProto_Sim::EFakeDaemon link;
    EmProto_Sim::EOSPF3DaemonStandIn daemon;
    int tcp = 0;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), EOSPF3ProtocolHandler::kDaemonName));
        daemon.Serve(link);
        tcp = link.Listen(0);
        ASSERT_GT(tcp, 0);
        EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override { EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", EOSPF3ProtocolHandler::kDaemonPort); }

    bool Recorded(const std::string& line)
    {
        return testsupport::Eventually([&] {
            for (const std::string& l : daemon.Record()) {
                if (l == line) return true;
            }
            return false;
        });
    }
    std::string All()
    {
        std::string all;
        for (const std::string& l : daemon.Record()) all += l + "\n";
        return all;
    }
};

TEST_F(Ospf6dStandIn, RecordsTheCascadeAndAnswersEachRequest)
{
    Lab lab(4, "OSPF3");
    BuildTree(lab);
    daemon.SetReturnCode(5, 1, 30);
    daemon.CueTrace(12, 1, "ospf6d is listening");
    EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    ASSERT_TRUE(Recorded("ospf6d port 4 seq 5 1/1 router enable, router 2, segment routing off, 1 SRGB ranges, "
                         "76 bytes -> 0"))
        << All();
    const std::vector<std::string> expected = {
        "ospf6d link attach, option 0",
        "ospf6d port 4 trace level 8",
        "ospf6d port 4 seq 0 9/1 port parameters, 16 bytes -> 0",
        "ospf6d port 4 trace at level 12 sent",
        "ospf6d port 4 seq 1 1/1 router enable, router 1, segment routing on, 1 SRGB ranges, 84 bytes -> 0",
        "ospf6d port 4 seq 2 3/1 route range enable, router 1, object 1, 76 bytes -> 0",
        "ospf6d port 4 seq 3 4/1 user LSA group enable, router 1, object 1, 28 bytes -> 0",
        "ospf6d port 4 seq 4 5/1 user LSA enable, router 1, group 1, user LSA 1 type 1, 60 bytes -> 30",
        "ospf6d port 4 seq 5 1/1 router enable, router 2, segment routing off, 1 SRGB ranges, 76 bytes -> 0",
    };
    EXPECT_EQ(daemon.Record(), expected);
    // The handler traced the refusal and the cued text, at level 8.
    EXPECT_TRUE(testsupport::Eventually([&] {
        return lab.host.Traced("UserLSA Msg Enable  Returned (5) :Unclassified Error\n") &&
               lab.host.Traced("ospf6d is listening\n");
    }));

    // A learned-routes request: the block goes to the client behind its record.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId path;
    lab.Root().GetRouterByID(1)->GetIDPath(path);
    path.SerializeOut(ar);
    EmProto_eHal::EmProto_EProtocolMessage request;
    request.SetType(EOSPF3ProtocolHandler::kClientRouteLearned);
    request.SetSubType(EOSPF3ProtocolHandler::kClientSubType);
    request.SetData(ar.GetBuffer());
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    EXPECT_FALSE(handler.ProcessClientMessage(request, client));
    ASSERT_TRUE(Recorded("ospf6d port 4 seq 6 1/3 learned routes, router 1, 152 bytes -> 0, learned block of 8 bytes "
                         "sent"));
    EXPECT_TRUE(testsupport::Eventually([&] { return lab.host.Events().size() == 1; }));

    handler.Stop();
    ASSERT_TRUE(Recorded("ospf6d port 4 detach, final clear"));
    EXPECT_EQ(ReadFile(std::filesystem::path(temporary.Path()) / "opt/ospf6d/restart.log"), "stop\nstart\n");
}

TEST_F(Ospf6dStandIn, RefusesWhatItDoesNotKnow)
{
    using Bytes = EmProto_Sim::EOSPF3DaemonStandIn::Bytes;
    EmProto_Sim::DaemonFrame frame;
    frame.app = 12;
    frame.port = 2;
    frame.body = Bytes{0, 7, 8, 1, 0, 0, 0, 0};
    auto out = daemon.Handle(frame);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0][8], 1);  // unknown code
    frame.body = Bytes{0, 8, 1, 9, 0, 0, 0, 4, 0, 0, 0, 1};
    out = daemon.Handle(frame);
    EXPECT_EQ(out[0][8], 2);  // unknown sub-code
    frame.body = Bytes{0, 9, 1, 2, 0, 0, 0, 2, 0, 0};
    out = daemon.Handle(frame);
    EXPECT_EQ(out[0][8], 4);  // shorter than a router disable
    frame.body = Bytes{0, 1};
    EXPECT_TRUE(daemon.Handle(frame).empty());
    EXPECT_FALSE(daemon.SetAnswerFromOption("1.4=/nonexistent/file"));
    EXPECT_FALSE(daemon.SetAnswerFromOption("5.1=300"));
    EXPECT_TRUE(daemon.SetAnswerFromOption("5.1=30"));
    EXPECT_FALSE(daemon.CueTraceFromOption("8.3=text"));
    EXPECT_TRUE(daemon.CueTraceFromOption("8.1="));
}

// The program as the daemon's scripts run it; the last port's stop
// restarts it.
TEST(Ospf6dProgram, ThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ospf6d"};
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "ospf6d";
    ASSERT_TRUE(EmProto_Sim::InstallOspf6dScripts(temporary.Path(), "ospf6d", PROTOEMU_OSPF6D_BINARY, 0, {"9.1=0"}));
    ASSERT_EQ(std::system(("sh " + (dir / "start.sh").string()).c_str()), 0);
    int tcp = 0;
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::smatch m;
        const std::string out = ReadFile(dir / "ospf6d.out");
        if (!std::regex_search(out, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) return false;
        tcp = std::stoi(m[1]);
        return true;
    }));
    EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        Lab lab(5, "OSPF3");
        BuildTree(lab);
        EOSPF3ProtocolHandler handler(&lab.port, &lab.stats);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        EXPECT_TRUE(testsupport::Eventually([&] {
            return ReadFile(dir / "record.log").find("ospf6d port 5 seq 5 1/1 router enable, router 2") !=
                   std::string::npos;
        })) << ReadFile(dir / "record.log");
        handler.Stop();
    }
    EXPECT_EQ(ReadFile(dir / "restart.log"), "start\nstop\nstart\n") << "the last port out restarted it";
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
    EOSPF3ProtocolHandler::SetDaemonAddress("127.0.0.1", EOSPF3ProtocolHandler::kDaemonPort);
}

}  // namespace ospf6d_standin_test
