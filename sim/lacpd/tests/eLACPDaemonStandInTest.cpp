// protoemu-lacpd on the stand-in core of the message-header framing: every
// link message, static or dynamic, and each traffic state echoed with its
// return code, the learned-information answer behind the request's client
// record; then the LACP handler against the program its scripts run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eLACPDaemonStandIn.h"
#include "eLACPProtocolHandler.h"
#include "eLACPServer.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace lacpd_standin_test {

using EmProto_Sim::EMsgStandInDaemon;
using EmProto_Sim::MsgStandInBytes;
using namespace LACP;

EmProto_Sim::DaemonFrame Body(const MsgStandInBytes& whole)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = whole[0];
    frame.port = whole[1];
    frame.body.assign(whole.begin() + 4, whole.end());
    return frame;
}

TEST(LacpdStandIn, EachMessageEchoedWithItsReturnCode)
{
    EMsgStandInDaemon daemon(EmProto_Sim::LACPStandInProtocol());
    ASSERT_TRUE(daemon.SetAnswerFromOption("4.9=12"));
    struct Case {
        uint8_t code, subCode;
        std::size_t payload;
        uint8_t rc;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, OV_LACP_LINK_PAYLOAD, 0, "1/1 link enable (36 bytes) -> 0"},
        {1, 3, OV_LACP_LINK_PAYLOAD, 0, "1/3 link update (36 bytes) -> 0"},
        {1, 4, 0, 0, "1/4 marker request (0 bytes) -> 0"},
        {1, 6, 0, 0, "1/6 LACPDU start (0 bytes) -> 0"},
        {1, 7, 0, 0, "1/7 LACPDU stop (0 bytes) -> 0"},
        {3, 8, OV_LACP_PORT_PARAMS_PAYLOAD, 0, "3/8 port parameters (4 bytes) -> 0"},
        {4, 9, OV_LACP_LINK_PAYLOAD, 12, "4/9 static link enable (36 bytes) -> 12"},
        {4, 11, OV_LACP_LINK_PAYLOAD, 0, "4/11 static link update (36 bytes) -> 0"},
        {5, 2, 0, 0, "5/2 traffic state (0 bytes) -> 0"},
    };
    for (const Case& c : cases) {
        const MsgStandInBytes request = daemon.Frame(5, c.code, c.subCode, 0, 0, MsgStandInBytes(c.payload, 7));
        const auto answers = daemon.Handle(Body(request));
        ASSERT_EQ(answers.size(), 1u) << c.line;
        MsgStandInBytes expected = request;
        expected[OV_MSG_OFF_RC] = c.rc;
        EXPECT_EQ(answers[0], expected) << c.line;
        const auto record = daemon.TakeRecord();
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0], std::string("lacpd port 5 seq 0 ") + c.line);
    }
    // The static link's enable failed.
    EXPECT_EQ(daemon.Enabled(5), std::vector<std::string>{"link"});
    EXPECT_EQ(daemon.Handle(Body(daemon.Frame(5, 1, 2, 0, 0, {}))).size(), 1u);
    EXPECT_EQ(daemon.Enabled(5), std::vector<std::string>{});
}

TEST(LacpdStandIn, TheLearnedAnswerFollowsTheClientRecord)
{
    EMsgStandInDaemon daemon(EmProto_Sim::LACPStandInProtocol());
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "lacpd-standin-answer.hex";
    std::ofstream(file) << "01 02 03\n";
    ASSERT_TRUE(daemon.SetAnswerFromOption("1.5=" + file.string()));
    std::filesystem::remove(file);
    MsgStandInBytes request(OV_LACP_LEARNED_REQUEST_PAYLOAD, 0);
    request[0] = 'g';
    request[1] = 'u';
    request[2] = 'i';
    const auto answers = daemon.Handle(Body(daemon.Frame(5, 1, 5, 0, 0, request)));
    ASSERT_EQ(answers.size(), 1u);
    MsgStandInBytes reply(request.begin(), request.begin() + OV_LACP_CLIENT_RECORD_LEN);
    reply.insert(reply.end(), {1, 2, 3});
    EXPECT_EQ(answers[0], daemon.Frame(5, 1, 5, 0, 0, reply));
    EXPECT_EQ(daemon.TakeRecord(), std::vector<std::string>{
                                       "lacpd port 5 seq 0 1/5 learned-information request of gui -> 0, 3 bytes "
                                       "after the record"});
}

struct LacpPort : testsupport::PortLab<ConfigLACPServer> {
    explicit LacpPort(uint32_t number) : PortLab(number, "LACP") {}
    std::unique_ptr<ELACPProtocolHandler> MakeHandler()
    {
        ELACPProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<ELACPProtocolHandler>(static_cast<ELACPProtocolHandler*>(prototype.Clone()));
    }
};

// protoemu-lacpd as its scripts run it: a port's enabled link flushed, a
// trace sent after its first request, and the restart by the last stop.
TEST(LacpdStandIn, TheHandlerThroughTheProgram)
{
    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "protoemu-lacpd"};
    temporary.Use();
    EmProto_Sim::EInstalledStandIn program(temporary.Path(), ELACPProtocolHandler::kDaemonName, PROTOEMU_LACPD_BINARY,
                                           {"1.1=0"});
    ASSERT_GT(program.Port(), 0) << program.Output();
    ELACPProtocolHandler::SetDaemonAddress("127.0.0.1", program.Port());
    {
        LacpPort p(4);
        ConfigLACPLink link;
        link.SetEnabled(true);
        p.Root().AddLink(link);
        auto handler = p.MakeHandler();
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
        ASSERT_TRUE(testsupport::Eventually([&] {
            return program.Record().find("1/1 link enable (36 bytes) -> 0") != std::string::npos;
        })) << program.Record();
        handler->Stop();
        EXPECT_EQ(program.Restarts(), "stop\nstart\n");
    }
    ELACPProtocolHandler::SetDaemonAddress("127.0.0.1", ELACPProtocolHandler::kDaemonPort);
    const std::string record = program.Record();
    EXPECT_NE(record.find("lacpd port 4 seq 1 3/8 port parameters (4 bytes) -> 0"), std::string::npos) << record;
    EXPECT_NE(record.find("lacpd port 4 detach, final clear"), std::string::npos) << record;
}

}  // namespace lacpd_standin_test
