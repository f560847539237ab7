// protoemu-mldd's core and the program: every request read through its
// layout and answered with a status of its message id, refusals by their
// status codes, learned answers carrying the request's client record, set
// answers, cued traces, the final clear; then the MLD handler against it,
// in process and as the program its scripts run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eMCGMProtocol.h"
#include "eMLDDaemonStandIn.h"
#include "eMLDProtocolHandler.h"
#include "mldTestSupport.h"
#include "recordingCPFMessaging.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

using namespace mldtest;
using EmProto_Sim::EFakeDaemon;
using EmProto_Sim::EStandInDaemon;

namespace mldd_standin_test {

// Turns a whole frame into what Handle takes: app and port come from the first two bytes, and the
// four-byte link header is cut off. The frame must have at least those four bytes.
EmProto_Sim::DaemonFrame Body(const Bytes& whole)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = whole[0];
    frame.port = whole[1];
    frame.body.assign(whole.begin() + 4, whole.end());
    return frame;
}

// An answer reduced to what the tests compare. The verdict is 1 for an accepted request and 3 for
// a refused one; the defaulted comparison lets EXPECT_EQ check the three fields together.
struct Status {
    uint8_t verdict;
    uint16_t msgId;
    uint16_t code;
    bool operator==(const Status&) const = default;
};

// The verdict travels as the frame's subtype, while message id and code are the first four payload
// bytes, high byte first. A payload 0, 32, 0, 1 under subtype 3 gives {3, 32, 1}. A shorter
// payload gives zeros, which match none of the expected statuses.
Status StatusOf(const Bytes& answer)
{
    Frame f;
    EXPECT_TRUE(ParseFrame(answer, f));
    EXPECT_EQ(f.type, OV_VD_TYPE_STATUS);
    if (f.payload.size() < 4) return {0, 0, 0};
    return {f.subtype, static_cast<uint16_t>((f.payload[0] << 8) | f.payload[1]),
            static_cast<uint16_t>((f.payload[2] << 8) | f.payload[3])};
}

// A group range payload: 64 fixed bytes and 36 for each source. Just the low byte of the count at
// offset 56 is written, so sources must stay below 256. Range(2) is 136 bytes long with a 2 at
// offset 59.
Bytes Range(uint32_t sources)
{
    Bytes payload(64 + 36 * sources, 0);
    payload[56 + 3] = static_cast<uint8_t>(sources);
    return payload;
}

// Works on its own copy. less must not exceed the size, or the unsigned subtraction wraps round
// and resize throws.
Bytes Short(Bytes bytes, std::size_t less)
{
    bytes.resize(bytes.size() - less);
    return bytes;
}

TEST(MlddStandIn, EachRequestReadThroughItsLayout)
{
    EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    struct Case {
        const char* name;
        Bytes frame;
        Status status;
    };
    Bytes version = MldFrame(2, 1, {}, 3, 11);
    // Byte 4 is the first behind the link header and holds the version. The frame is otherwise a
    // good establish, so the refusal can come from the version alone.
    version[4] = 2;
    // The lengths sit on the edges of the layouts. A host passes with 152 bytes and fails with
    // 151. A range whose count says 2 passes with 136 bytes, but with 36 cut off it has 100 and
    // fails. The last three rows show that an unknown subtype of a known type is told apart from
    // an unknown type, and that a status sent to the daemon counts as the latter.
    const Case cases[] = {
        {"establish", MldFrame(2, 1, {}, 3, 10), {1, 10, 1}},
        {"version 2", version, {3, 11, OV_VD_ST_VERSION}},
        {"a host of 152 bytes", MldFrame(5, 1, Bytes(152, 0), 3, 12), {1, 12, 1}},
        {"a host of 151 bytes", MldFrame(5, 1, Bytes(151, 0), 3, 13), {3, 13, OV_VD_ST_BAD_LENGTH}},
        {"a range with two sources", MldFrame(7, 1, Range(2), 3, 14), {1, 14, 1}},
        {"a range one source short", MldFrame(7, 2, Short(Range(2), 36), 3, 15),
         {3, 15, OV_VD_ST_BAD_LENGTH}},
        {"a source list with its zero entry", MldFrame(8, 1, Bytes(56, 0), 3, 16), {1, 16, 1}},
        {"global 7", MldFrame(2, 7, {}, 3, 17), {3, 17, OV_VD_ST_UNKNOWN_SUBTYPE}},
        {"type 9", MldFrame(9, 1, {}, 3, 18), {3, 18, OV_VD_ST_UNKNOWN_TYPE}},
        {"a status of its own", MldFrame(1, 1, {0, 0, 0, 1}, 3, 19), {3, 19, OV_VD_ST_UNKNOWN_TYPE}},
    };
    for (const Case& c : cases) {
        const auto answers = daemon.Handle(Body(c.frame));
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(StatusOf(answers[0]), c.status) << c.name;
    }
    // Unlike the 151-byte host, whose header agrees with its payload, this frame is cut after it
    // was built: its header still states 152 bytes that are no longer there.
    Bytes cut = MldFrame(5, 1, Bytes(152, 0), 3, 20);
    cut.resize(20);
    const auto refused = daemon.Handle(Body(cut));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(StatusOf(refused[0]).code, OV_VD_ST_BAD_LENGTH) << "a payload shorter than stated";
    const auto record = daemon.Record();
    // The cut request is recorded too, hence the one line more than there are cases.
    ASSERT_EQ(record.size(), std::size(cases) + 1);
    EXPECT_EQ(record[2], "mldd port 3 msg 12 5/1 host (152 bytes) -> 1/1");
    EXPECT_EQ(record[3], "mldd port 3 msg 13 5/1 of 151 payload bytes -> 3/0x8003");
}

TEST(MlddStandIn, LearnedAnswersSetAnswersCuesAndTheFinalClear)
{
    EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    // Four bytes stand in front of the client record in a learned request. They don't come back:
    // the answer's payload starts with the record itself.
    Bytes request = {0, 7, 0, 0};
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(5);
    Bytes record(132);
    client.Encode(record.data());
    PutBytes(request, record);
    auto answers = daemon.Handle(Body(MldFrame(6, 3, request, 2, 30)));
    ASSERT_EQ(answers.size(), 1u);
    Frame f;
    ASSERT_TRUE(ParseFrame(answers[0], f));
    // Type and subtype are folded into one number, so 63 stands for type 6, subtype 3.
    EXPECT_EQ(f.type * 10 + f.subtype, 63);
    EXPECT_EQ(f.payload, record) << "nothing canned: the client's record alone";
    daemon.SetAnswer(6, 3, {0xAA, 0xBB});
    // For a request answered with a status the bytes are verdict 3, code 1 in two bytes and detail
    // 9 in four. The verdict becomes the subtype of the answer and the request's message id goes
    // in front of the rest, which gives 0, 32, 0, 1, 0, 0, 0, 9.
    daemon.SetAnswer(5, 2, {3, 0, 1, 0, 0, 0, 9});
    answers = daemon.Handle(Body(MldFrame(6, 3, request, 2, 31)));
    ASSERT_TRUE(ParseFrame(answers[0], f));
    Bytes canned = record;
    PutBytes(canned, {0xAA, 0xBB});
    EXPECT_EQ(f.payload, canned);
    // The trace waits for port 2's next request and leaves behind its answer.
    daemon.Cue(2, daemon.TraceFrame(2, 5, OV_VD_TRACE_CODE, 14, ""));
    answers = daemon.Handle(Body(MldFrame(5, 2, {0, 0, 0, 9}, 2, 32)));
    ASSERT_EQ(answers.size(), 2u) << "the status, then the cued trace";
    EXPECT_EQ(StatusOf(answers[0]), (Status{3, 32, 1}));
    ASSERT_TRUE(ParseFrame(answers[0], f));
    EXPECT_EQ(f.payload, (Bytes{0, 32, 0, 1, 0, 0, 0, 9}));
    ASSERT_TRUE(ParseFrame(answers[1], f));
    EXPECT_EQ(f.type * 10 + f.subtype, 33);
    // Level 5 in four bytes, the length 2 in four, then code 14 in two.
    EXPECT_EQ(f.payload, (Bytes{0, 0, 0, 5, 0, 0, 0, 2, 0, 14}));
    EXPECT_EQ(daemon.Ports(), (std::vector<uint8_t>{2}));
    // The final clear gets no answer, but it drops the port from Ports() and leaves a line in the
    // record.
    EXPECT_TRUE(daemon.Handle(Body(EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 2))).empty());
    EXPECT_TRUE(daemon.Ports().empty());
    EXPECT_EQ(daemon.Record().back(), "port 2 detach, final clear");
    // Refused in turn: no equals sign, a type that is not a number, and a file that cannot be
    // read.
    EXPECT_FALSE(daemon.SetAnswerFromOption("6.3"));
    EXPECT_FALSE(daemon.SetAnswerFromOption("x.3=/nonexistent"));
    EXPECT_FALSE(daemon.SetAnswerFromOption("6.3=/nonexistent"));
}

// A trace cued from the command line goes to each port after the answer
// to its first request, and again after the port came back.
TEST(MlddStandIn, TracesCuedForEachPortFollowItsFirstRequest)
{
    EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    // In turn: no equals sign, subtype 4, subtype 0, a level that is not a number, no code, a code
    // too large for 16 bits, and a negative level.
    for (const char* refused : {"5.3.13", "5.4.13=", "5.0.1=x", "x.3.13=", "5.3=", "5.3.70000=", "-5.3.1="}) {
        EXPECT_FALSE(daemon.CueTraceFromOption(refused)) << refused;
    }
    // The text may be empty, but the equals sign has to be there.
    ASSERT_TRUE(daemon.CueTraceFromOption("5.3.13="));
    ASSERT_TRUE(daemon.CueTraceFromOption("2.1.0=lost it"));
    // The final clear at the end of the first round makes the daemon forget the port, so in the
    // second round its first request brings both traces again.
    for (int round = 0; round < 2; ++round) {
        auto answers = daemon.Handle(Body(MldFrame(2, 1, {}, 4, 40)));
        ASSERT_EQ(answers.size(), 3u) << "the status, then both traces; round " << round;
        EXPECT_EQ(StatusOf(answers[0]), (Status{1, 40, 1}));
        Frame f;
        ASSERT_TRUE(ParseFrame(answers[1], f));
        EXPECT_EQ(f.type * 10 + f.subtype, 33);
        EXPECT_EQ(f.payload, (Bytes{0, 0, 0, 5, 0, 0, 0, 2, 0, 13}));
        ASSERT_TRUE(ParseFrame(answers[2], f));
        EXPECT_EQ(f.type * 10 + f.subtype, 31);
        // Level 2, then the text's length 7, then the text without a terminating zero. The code 0
        // from the option is not sent with subtype 1.
        EXPECT_EQ(f.payload, (Bytes{0, 0, 0, 2, 0, 0, 0, 7, 'l', 'o', 's', 't', ' ', 'i', 't'}));
        EXPECT_EQ(daemon.Handle(Body(MldFrame(2, 4, {}, 4, 41))).size(), 1u) << "once per port";
        EXPECT_TRUE(daemon.Handle(Body(EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 4))).empty());
    }
    const auto record = daemon.Record();
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(record[1], "mldd port 4 trace level 5 3/13");
    EXPECT_EQ(record[2], "mldd port 4 trace level 2 1/0: lost it");
}

// The handler against the stand-in in this process: every request of
// Start answered and its record gone, a learned request's answer as the
// table on a CPF port.
TEST(MlddStandIn, TheHandlerAgainstTheStandIn)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-mldd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), EMLDProtocolHandler::kCpfDaemonName));
    EFakeDaemon link;
    EStandInDaemon daemon(EmProto_Sim::MldStandInProtocol());
    // What follows the client record in the answer, which the daemon puts in front by itself. The
    // address at the end is what the check on the XML looks for.
    Bytes learned;
    Put32(learned, 0);
    Put16(learned, 1);
    Put16(learned, 0);
    Put16(learned, 0);
    Put16(learned, 2);
    PutBytes(learned, V6("fe80::9"));
    daemon.SetAnswer(6, 3, learned);
    // The canned answer is set and the daemon attached before the link listens, so both are in
    // place for the first connection.
    daemon.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    EMLDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    // Declared outside the handler's block, so the recorder is still there while the handler
    // stops.
    testsupport::RecordingCPFScope cpf;
    {
        TracedPort traced(8);
        traced.port.SetCPFMode();
        Tree tree;
        tree.Build(*GetMLDServer(traced.port.GetProtocolServer()));
        EMLDProtocolHandler handler(&traced.port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        ASSERT_TRUE(testsupport::Eventually([&] { return handler.GetMessageHandler()->PendingCount() == 0; }))
            << "every request answered";
        std::vector<std::string> requests;
        for (const std::string& line : daemon.Record()) {
            // Lines without a message id, such as a detach, are skipped. In "mldd port 8 msg 1 2/1
            // establish", at + 5 is where the id starts and the next space ends it, so what is
            // kept begins with 2/1. The ids are left out because the handler chooses them.
            const std::size_t at = line.find(" msg ");
            if (line.rfind("mldd port 8", 0) == 0 && at != std::string::npos) {
                requests.push_back(line.substr(line.find(' ', at + 5) + 1));
            }
        }
        // Global settings come first, then the host, its ranges and the router, with start as the
        // last request. The first range is 172 bytes long: 64 and three sources of 36. The second
        // has none.
        EXPECT_EQ(requests, (std::vector<std::string>{
                                "2/1 establish (0 bytes) -> 1/1", "2/4 flush (0 bytes) -> 1/1",
                                "2/5 rate control (16 bytes) -> 1/1", "2/6 report type (4 bytes) -> 1/1",
                                "2/8 leave on stop (4 bytes) -> 1/1", "2/9 global flags (4 bytes) -> 1/1",
                                "5/1 host (152 bytes) -> 1/1", "7/1 group range add (172 bytes) -> 1/1",
                                "7/1 group range add (64 bytes) -> 1/1", "6/1 router (156 bytes) -> 1/1",
                                "2/2 start (0 bytes) -> 1/1"}));
        EmProto_eHal::EmProto_EClientID client;
        client.SetName("gui");
        EXPECT_GT(handler.RequestLearnedInfo(EmProto_EComponentId(std::vector<uint32_t>{0, 4, 1}), client), 0);
        // The answer comes back over the socket, so the test waits for it before reading the first
        // entry.
        ASSERT_TRUE(testsupport::Eventually([&] { return !cpf.recorder.Learned().empty(); }));
        const auto answer = cpf.recorder.Learned()[0];
        EXPECT_EQ(answer.ids, (std::vector<uint32_t>{0, 4, 1}));
        EXPECT_EQ(answer.last, 1);
        EXPECT_NE(answer.xml.find("fe80::9"), std::string::npos) << answer.xml;
        handler.Stop();
    }
    EMLDProtocolHandler::SetDaemonAddress(EMLDProtocolHandler::kDaemonHost, EMLDProtocolHandler::kDaemonPort);
}

// protoemu-mldd as its scripts run it: two ports on one link, the scripts
// run once when the last one stops, and its record of what it was told.
TEST(MlddStandIn, TheProgramThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-mldd"};
    // Port 0: the program listens on a free one and says which.
    ASSERT_TRUE(EmProto_Sim::InstallMlddScripts(temporary.Path(), EMLDProtocolHandler::kDaemonName,
                                                PROTOEMU_MLDD_BINARY, 0));
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "mldd";
    const int tcp = EmProto_Sim::StartInstalledStandIn(temporary.Path(), "mldd", "mldd");
    ASSERT_GT(tcp, 0) << EmProto_Sim::ReadTextFile((dir / "mldd.out").string());
    // Starting the program already wrote a line to restart.log; with the file gone, what appears
    // later comes from the handlers.
    std::remove((dir / "restart.log").c_str());
    EMLDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        TracedPort one(3);
        TracedPort two(4);
        GetMLDServer(one.port.GetProtocolServer())->SetEnabled(true);
        GetMLDServer(two.port.GetProtocolServer())->SetEnabled(true);
        EMLDProtocolHandler first(&one.port, nullptr);
        EMLDProtocolHandler second(&two.port, nullptr);
        // Both ports are started before either stops, so that the first to stop leaves another one
        // running.
        first.Start();
        second.Start();
        ASSERT_TRUE(first.IsStarted());
        ASSERT_TRUE(second.IsStarted());
        ASSERT_TRUE(testsupport::Eventually([&] {
            return first.GetMessageHandler()->PendingCount() == 0 && second.GetMessageHandler()->PendingCount() == 0;
        }));
        first.Stop();
        EXPECT_EQ(EmProto_Sim::ReadTextFile((dir / "restart.log").string()), "") << "the other port still runs";
        second.Stop();
        // Read without waiting, so Stop must have run both scripts before it returns.
        EXPECT_EQ(EmProto_Sim::ReadTextFile((dir / "restart.log").string()), "stop\nstart\n") << "once, by the last port out";
    }
    EMLDProtocolHandler::SetDaemonAddress(EMLDProtocolHandler::kDaemonHost, EMLDProtocolHandler::kDaemonPort);
    // Both handlers have stopped, so these lines were written before the restart and must outlast
    // it.
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::string record = EmProto_Sim::ReadTextFile((dir / "record.log").string());
        return record.find("mldd port 3 msg") != std::string::npos &&
               record.find("mldd port 4 msg") != std::string::npos;
    })) << EmProto_Sim::ReadTextFile((dir / "record.log").string());
    // Ends the program that the restart left running.
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
}

}  // namespace mldd_standin_test
