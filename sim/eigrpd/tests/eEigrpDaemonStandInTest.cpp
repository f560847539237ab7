// protoemu-eigrpd on the stand-in core of the message-header framing: each
// request echoed with its return code and stated length, the route-learned
// answer behind the request's client record, traces after a port's first
// request, the record; then the EIGRP handler against the program its
// scripts run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eEigrpDaemonStandIn.h"
#include "eEigrpProtocolHandler.h"
#include "eEigrpServer.h"
#include "eFakeDaemon.h"
#include "ov_wire_eigrp.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace eigrpd_standin_test {

using EmProto_Sim::EMsgStandInDaemon;
using EmProto_Sim::MsgStandInBytes;
using namespace EIGRP;

EmProto_Sim::DaemonFrame Body(const MsgStandInBytes& whole)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = whole[0];
    frame.port = whole[1];
    frame.body.assign(whole.begin() + 4, whole.end());
    return frame;
}

MsgStandInBytes Ids(std::vector<uint32_t> ids, std::size_t size)
{
    MsgStandInBytes b;
    for (uint32_t id : ids) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(id >> shift));
    }
    b.resize(size, 0);
    return b;
}

TEST(EigrpdStandIn, EachRequestEchoedWithItsReturnCodeAndStatedLength)
{
    EMsgStandInDaemon daemon(EmProto_Sim::EigrpStandInProtocol());
    ASSERT_TRUE(daemon.SetAnswerFromOption("3.1=5"));
    struct Case {
        uint8_t code, subCode;
        MsgStandInBytes payload;
        int stated;
        uint8_t rc;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, Ids({4}, OV_EIGRP_ROUTER_ENABLE_PAYLOAD), -1, 0, "1/1 router enable 4 (28 bytes) -> 0"},
        {2, 1, Ids({4, 7}, OV_EIGRP_IF_RECORD_LEN), OV_EIGRP_IF_ENABLE_PAYLOAD, 0,
         "2/1 interface enable 4.7 (160 bytes) -> 0"},
        {3, 1, Ids({4, 2}, OV_EIGRP_RR_ENABLE_PAYLOAD), -1, 5, "3/1 route range enable 4.2 (84 bytes) -> 5"},
        {3, 2, Ids({4, 2}, OV_EIGRP_RR_DISABLE_PAYLOAD), -1, 0, "3/2 route range disable 4.2 (8 bytes) -> 0"},
        {2, 2, Ids({4, 7}, OV_EIGRP_IF_DISABLE_PAYLOAD), -1, 0, "2/2 interface disable 4.7 (8 bytes) -> 0"},
        {5, 1, Ids({1, 0}, OV_EIGRP_PORT_PARAMS_PAYLOAD), -1, 0, "5/1 port parameters (8 bytes) -> 0"},
    };
    for (const Case& c : cases) {
        const MsgStandInBytes request = daemon.Frame(3, c.code, c.subCode, 0, 0, c.payload, c.stated);
        const auto answers = daemon.Handle(Body(request));
        ASSERT_EQ(answers.size(), 1u) << c.line;
        MsgStandInBytes expected = request;
        expected[OV_MSG_OFF_RC] = c.rc;
        EXPECT_EQ(answers[0], expected) << c.line;
        const auto record = daemon.TakeRecord();
        ASSERT_EQ(record.size(), 1u);
        EXPECT_EQ(record[0], std::string("eigrpd port 3 seq 0 ") + c.line);
    }
    // The route range's enable failed, so only the router stays enabled.
    EXPECT_EQ(daemon.Enabled(3), std::vector<std::string>{"router 4"});
}

TEST(EigrpdStandIn, LearnedAnswersTracesAndWhatIsNotARequest)
{
    EMsgStandInDaemon daemon(EmProto_Sim::EigrpStandInProtocol());
    daemon.SetLearnedAnswer(1, 3, {0xAA, 0xBB});
    daemon.CueTrace(2, 1, 0, "hello");
    daemon.CueTrace(3, 3, 9, "");
    MsgStandInBytes learned(OV_EIGRP_LEARNED_REQUEST_PAYLOAD, 0);
    const std::string client = "console";
    std::copy(client.begin(), client.end(), learned.begin());
    learned[OV_EIGRP_LEARNED_ROUTER + 3] = 4;
    const auto answers = daemon.Handle(Body(daemon.Frame(2, 1, 3, 0, 0, learned)));
    ASSERT_EQ(answers.size(), 3u);
    MsgStandInBytes reply(learned.begin(), learned.begin() + OV_EIGRP_CLIENT_RECORD_LEN);
    reply.push_back(0xAA);
    reply.push_back(0xBB);
    EXPECT_EQ(answers[0], daemon.Frame(2, 1, 3, 0, 0, reply));
    EXPECT_EQ(answers[1], daemon.Frame(2, OV_EIGRP_CODE_TRACE, 1, 0, 2, {'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(answers[2], daemon.Frame(2, OV_EIGRP_CODE_TRACE, 3, 9, 3, {}));
    // Traces go once per attachment: again only after the final clear.
    const MsgStandInBytes disable = daemon.Frame(2, 1, 2, 0, 0, Ids({4}, 4));
    EXPECT_EQ(daemon.Handle(Body(disable)).size(), 1u);
    EXPECT_TRUE(daemon.Handle(Body(EmProto_Sim::EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 2))).empty());
    EXPECT_EQ(daemon.Handle(Body(disable)).size(), 3u);
    // Too short for its header or its client record, not eigrpd's, another
    // application: recorded, not answered.
    const MsgStandInBytes notAnswered[] = {
        {OV_APP_EIGRP, 2, 0, 3, 0, 0, 1},
        daemon.Frame(2, 1, 3, 0, 0, MsgStandInBytes(OV_EIGRP_CLIENT_RECORD_LEN - 1, 0)),
        daemon.Frame(2, 9, 1, 0, 0, {}),
        {OV_APP_LACP, 2, 0, 8, 0, 0, 1, 1, 0, 0, 0, 0},
    };
    daemon.TakeRecord();
    for (const MsgStandInBytes& frame : notAnswered) EXPECT_TRUE(daemon.Handle(Body(frame)).empty());
    EXPECT_EQ(daemon.TakeRecord(), (std::vector<std::string>{
                                       "eigrpd port 2 frame of 3 bytes, shorter than its header",
                                       "eigrpd port 2 seq 0 1/3 route-learned request of 131 bytes, shorter than "
                                       "its client record",
                                       "eigrpd port 2 seq 0 9/1 not a request of eigrpd's (0 bytes)",
                                       "eigrpd port 2 application 18, 8 bytes, not eigrpd's",
                                   }));
}

TEST(EigrpdStandIn, OptionsItRefuses)
{
    EMsgStandInDaemon daemon(EmProto_Sim::EigrpStandInProtocol());
    for (const char* answer : {"3.1", "3.1=", "3=5", "3.1.1=5", "3.1=256", "256.1=5", "1.1=/no/such/file", ".1=5"}) {
        EXPECT_FALSE(daemon.SetAnswerFromOption(answer)) << answer;
    }
    for (const char* trace : {"2.1", "2.0.0=x", "2.4.0=x", "2.1=x", "300.1.0=x"}) {
        EXPECT_FALSE(daemon.CueTraceFromOption(trace)) << trace;
    }
    EXPECT_TRUE(daemon.CueTraceFromOption("2.3.9="));
}

struct EigrpPort : testsupport::PortLab<ConfigEigrpServer> {
    explicit EigrpPort(uint32_t number) : PortLab(number, "EIGRP") { Root().SetInterfaceTable(&Interfaces()); }
    std::unique_ptr<EIGRPProtocolHandler> MakeHandler()
    {
        EIGRPProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<EIGRPProtocolHandler>(static_cast<EIGRPProtocolHandler*>(prototype.Clone()));
    }
};

// protoemu-eigrpd as its scripts run it: a router with a route range whose
// enable it fails with code 5, and the restart by the last stop.
TEST(EigrpdStandIn, TheHandlerThroughTheProgram)
{
    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "protoemu-eigrpd"};
    temporary.Use();
    EmProto_Sim::EInstalledStandIn program(temporary.Path(), EIGRPProtocolHandler::kDaemonName, PROTOEMU_EIGRPD_BINARY,
                                           {"3.1=5"});
    ASSERT_GT(program.Port(), 0) << program.Output();
    EIGRPProtocolHandler::SetDaemonAddress("127.0.0.1", program.Port());
    {
        EigrpPort p(3);
        ConfigEigrpRouter router;
        router.SetEnabled(true);
        const uint32_t id = p.Root().AddRouter(router);
        ConfigEigrpRouteRange range;
        range.SetEnabled(true);
        p.Root().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{101, id}))->AddRouteRange(range);
        auto handler = p.MakeHandler();
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
        const std::string rr = "3/1 route range enable " + std::to_string(id) + ".1 (84 bytes) -> 5";
        ASSERT_TRUE(testsupport::Eventually([&] { return program.Record().find(rr) != std::string::npos; }))
            << program.Record();
        handler->Stop();
        EXPECT_EQ(program.Restarts(), "stop\nstart\n");
    }
    EIGRPProtocolHandler::SetDaemonAddress("127.0.0.1", EIGRPProtocolHandler::kDaemonPort);
    const std::string record = program.Record();
    EXPECT_NE(record.find("eigrpd port 3 detach, final clear"), std::string::npos) << record;
    EXPECT_NE(record.find("1/1 router enable"), std::string::npos) << record;
}

}  // namespace eigrpd_standin_test
