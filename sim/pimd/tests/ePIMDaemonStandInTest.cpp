// protoemu-pimd's core and the program: each request echoed whole with its
// return code, learned answers behind the request's client record and ids,
// reports after the enables they are cued for, traces and statistics after
// a port's first request, the record; then the PIM-SM handler against it,
// in process and as the program its scripts run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eFakeDaemon.h"
#include "eOutgoingProtocolMessage.h"
#include "ePIMDaemonStandIn.h"
#include "eProtocolMessage.h"
#include "pimsmDaemonLab.h"
#include "recordingCPFMessaging.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace pimd_standin_test {

using namespace pimsmlab;
using EmProto_Sim::EFakeDaemon;
using EmProto_Sim::EPIMDaemonStandIn;

// Splits a whole frame the way Handle expects it: application and port from the first two bytes,
// the message from byte 4 on. The length in bytes 2 and 3 is not checked, and the input needs at
// least four bytes.
EmProto_Sim::DaemonFrame Body(const PimBytes& whole)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = whole[0];
    frame.port = whole[1];
    frame.body.assign(whole.begin() + 4, whole.end());
    return frame;
}

// Runs requests straight through Handle, with no link, and compares whole frames, so a change to
// any byte other than the return code fails.
TEST(PimdStandIn, EachRequestEchoedWholeWithItsReturnCode)
{
    EPIMDaemonStandIn daemon;
    // Only the MGR enable gets a canned code; the other cases show the default of 0.
    daemon.SetAnswer(3, 1, {24});
    struct Case {
        PimBytes request;
        uint8_t rc;
    };
    PimBytes router;
    Put32(router, 1);
    // Two cases state a message length below their payload size, 112 for 180 bytes and 68 for 80.
    // An echo cut or rebuilt by the stated length would differ from the request.
    const Case cases[] = {
        {PimFrame(1, 1, PimBytes(32, 0)), 0},
        {PimFrame(2, 1, PimBytes(180, 0), 5, 0, 0, 112), 0},
        {PimFrame(3, 1, PimBytes(100, 0)), 24},
        {PimFrame(8, 1, PimBytes(80, 0), 5, 0, 0, 68), 0},
        {PimFrame(13, 2, PimBytes(4, 0)), 0},
    };
    for (const Case& c : cases) {
        const auto answers = daemon.Handle(Body(c.request));
        // Nothing is cued here, so even the port's first request brings the echo alone.
        ASSERT_EQ(answers.size(), 1u);
        PimBytes expected = c.request;
        expected[OV_MSG_OFF_RC] = c.rc;
        EXPECT_EQ(answers[0], expected) << "sized by its frame length";
    }
    // Pair 14/1 is in no table: it is recorded but gets no answer.
    EXPECT_TRUE(daemon.Handle(Body(PimFrame(14, 1, {}))).empty());
    PimBytes shortest = PimFrame(1, 1, {});
    // Eight bytes leave a four-byte body, less than the message header, so the code is not even
    // looked up.
    shortest.resize(8);
    EXPECT_TRUE(daemon.Handle(Body(shortest)).empty());
    const auto record = daemon.Record();
    // Five echoed requests, one unknown pair and one short frame: refused messages leave a line
    // too.
    ASSERT_EQ(record.size(), 7u);
    EXPECT_EQ(record[0], "pimd port 5 seq 0 1/1 router enable 0 (32 bytes) -> 0");
    EXPECT_EQ(record[2], "pimd port 5 seq 0 3/1 MGR enable 0.0.0 (100 bytes) -> 24");
    EXPECT_EQ(record[5], "pimd port 5 seq 0 14/1 not a request of pimd's (0 bytes)");
    // Refused in turn for a missing '=', a sub-code that is not a number, and a file that gives no
    // bytes.
    EXPECT_FALSE(daemon.SetAnswerFromOption("3.1"));
    EXPECT_FALSE(daemon.SetAnswerFromOption("3.x=/nonexistent"));
    EXPECT_FALSE(daemon.SetAnswerFromOption("3.1=/nonexistent"));
}

// Follows port 5 through an enable, a disable, both learned requests and a final clear. The steps
// depend on each other, since the first request uses up the trace and statistic until the clear.
TEST(PimdStandIn, LearnedAnswersReportsTracesAndStatistics)
{
    EPIMDaemonStandIn daemon;
    ASSERT_TRUE(daemon.CueReportFromOption("6.1.2.9"));
    ASSERT_TRUE(daemon.CueTraceFromOption("5.1.0=pimd up"));
    ASSERT_TRUE(daemon.CueStatFromOption("36=1"));
    // Refused because 5 is no report code, because a field is missing, and because x is not a
    // number.
    for (const char* refused : {"5.1.2.9", "6.1.2", "6.x.2.9"}) EXPECT_FALSE(daemon.CueReportFromOption(refused));
    // Refused for a sub-code above 3, a missing '=' and a sub-code of 0.
    for (const char* refused : {"5.4.0=", "5.1.0", "5.0.0=x"}) EXPECT_FALSE(daemon.CueTraceFromOption(refused));
    EXPECT_FALSE(daemon.CueStatFromOption("36"));

    PimBytes rr;
    // The ids 1, 2, 3 lead the payload; they return in the report and in the listing as "1.2.3".
    for (uint32_t v : {1u, 2u, 3u}) Put32(rr, v);
    rr.resize(92, 0);
    auto answers = daemon.Handle(Body(PimFrame(4, 1, rr)));
    ASSERT_EQ(answers.size(), 4u) << "the echo, the report, the trace, the statistic";
    EXPECT_EQ(answers[1], PimFrame(6, 1, Report(1, 2, 3, 2, 9)));
    // The trailing 0 and 5 are return code and option, the latter carrying the trace level from
    // "5.1.0=pimd up".
    EXPECT_EQ(answers[2], PimFrame(12, 1, {'p', 'i', 'm', 'd', ' ', 'u', 'p'}, 5, 0, 5));
    EXPECT_EQ(answers[3][0], OV_APP_CONTROL);
    EXPECT_EQ(daemon.Enabled(5), (std::vector<std::string>{"RR enable 1.2.3"}));
    // The twelve bytes are the three ids alone, which is all the daemon needs to find the range it
    // drops.
    answers = daemon.Handle(Body(PimFrame(4, 2, PimBytes(rr.begin(), rr.begin() + 12))));
    ASSERT_EQ(answers.size(), 1u) << "no report after a disable, the cues once a port";
    EXPECT_TRUE(daemon.Enabled(5).empty());

    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(3);
    // The request is the client record, router 1, interface 2 and a last flag byte, which the
    // stated length of 140 given below leaves out.
    PimBytes request(OV_PIM_CLIENT_LEN, 0);
    client.Encode(request.data());
    Put32(request, 1);
    Put32(request, 2);
    request.push_back(1);
    answers = daemon.Handle(Body(PimFrame(2, 4, request, 5, 0, 0, 140)));
    ASSERT_EQ(answers.size(), 1u);
    // With no answer set for 2/4, the reply is the copied prefix filled with zeros up to where the
    // first group block would start.
    ASSERT_EQ(answers[0].size(), OV_FRAME_HEAD_LEN + OV_PIM_CLIENT_LEN + OV_PIM_CRP_FIRST_BLOCK);
    EXPECT_TRUE(std::equal(request.begin(), request.begin() + 140, answers[0].begin() + OV_FRAME_HEAD_LEN));
    daemon.SetAnswer(2, 3, {0xAB});
    answers = daemon.Handle(Body(PimFrame(2, 3, PimBytes(request.begin(), request.begin() + 140))));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].back(), 0xAB);
    // The 140 copied bytes plus the one canned byte.
    EXPECT_EQ(answers[0].size(), OV_FRAME_HEAD_LEN + 141u);
    EXPECT_TRUE(daemon.Handle(Body(EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 5))).empty());
    EXPECT_EQ(daemon.Record().back(), "pimd port 5 detach, final clear");
    // Echo, trace and statistic. The cued report stays out because code 6 belongs to the RR
    // enable, not to 13/1.
    EXPECT_EQ(daemon.Handle(Body(PimFrame(13, 1, PimBytes(36, 0)))).size(), 3u) << "the cues again after a detach";
}

// The handler against the stand-in in this process: Start answered, a
// report that lands in a learned record, a page of it, and the C-RP
// answer as the RP table on a CPF port.
TEST(PimdStandIn, TheHandlerAgainstTheStandIn)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-pimd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), EPIMSMProtocolHandler::kCpfDaemonName));
    EFakeDaemon link;
    EPIMDaemonStandIn daemon;
    // Source 2 and group index 9 come back below as the bit tested in the learned record.
    daemon.CueReport(6, 1, 2, 9);
    // A mapping-form answer: one block of group 225.0.0.1 with one RP, 10.0.0.1, selected.
    PimBytes mapping(OV_PIM_CRP_FIRST_BLOCK - 8, 0);
    // The OV_PIM_CRP offsets count from the end of the client record and so include the two ids, 8
    // bytes in all. Request puts those in front itself, hence the 8 taken off each offset into
    // this answer.
    mapping[0] = 0x01;  // flags: complete
    // The low byte of the block count, as with the block's entry count below.
    mapping[OV_PIM_CRP_BLOCKS - 8 + 1] = 1;
    PimBytes block(OV_PIM_CRP_BLOCK_LEN, 0);
    block[0] = 225;
    block[3] = 1;
    block[OV_PIM_CRP_BLOCK_ENTRIES + 1] = 1;
    PimBytes entry(OV_PIM_CRP_ENTRY_LEN, 0);
    entry[1] = 90;
    entry[OV_PIM_CRP_ENTRY_FLAGS] = 1;
    // Only the first and last address bytes are set; the zeros between them complete 10.0.0.1.
    entry[OV_PIM_CRP_ENTRY_RP] = 10;
    entry[OV_PIM_CRP_ENTRY_RP + 3] = 1;
    mapping.insert(mapping.end(), block.begin(), block.end());
    mapping.insert(mapping.end(), entry.begin(), entry.end());
    daemon.SetAnswer(2, 4, mapping);
    // Set before the link listens, so the script is in place for the first frame.
    daemon.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    // The address is static and shared by all handlers, so it is set before the handler starts and
    // put back at the end of the test.
    EPIMSMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    testsupport::RecordingCPFScope cpf;
    {
        Lab lab(8, true);
        const Tree t = lab.Build();
        lab.handler->Start();
        ASSERT_TRUE(lab.handler->IsStarted());
        EmProto_EComponentId rrPath;
        lab.Interface(t).FindRegisterRange(t.rr)->GetIDPath(rrPath);
        // The report comes in over a socket some time after Start returns, so the test polls
        // instead of checking once.
        ASSERT_TRUE(testsupport::Eventually([&] {
            // The record pointer is used only between lock and unlock; just the bool leaves the
            // lambda.
            lab.handler->LockLearned();
            const EPIMSMLearnedRecord* record = lab.handler->FindLearnedRecord(rrPath);
            const bool set = record != nullptr && record->states.TestBit(2, 9);
            lab.handler->UnlockLearned();
            return set;
        })) << "the report after the register range's enable";
        // The CGR enable is the last request expected below, so once its answer is in, the
        // daemon's record holds the full list.
        EXPECT_TRUE(testsupport::Eventually([&] { return lab.port.Count("CGRMsg Enable Recv'd Returned 0") == 1; }));
        const std::string ri = std::to_string(t.router) + "." + std::to_string(t.iface) + ".";
        std::vector<std::string> requests;
        for (const std::string& line : daemon.Record()) {
            // Only request lines contain " seq ". The text is cut after the sequence number, which
            // is the word starting five characters past the match, so "pimd port 8 seq N 4/1 RR
            // enable" leaves "4/1 RR enable" and the check does not hang on numbering.
            const std::size_t at = line.find(" seq ");
            if (at != std::string::npos) requests.push_back(line.substr(line.find(' ', at + 5) + 1));
        }
        // Compared in order: port messages first, then the tree from router to interface to its
        // ranges.
        EXPECT_EQ(requests, (std::vector<std::string>{
                                "13/1 port parameters (36 bytes) -> 0",
                                "13/2 source filter list (4 bytes) -> 0",
                                "1/1 router enable " + std::to_string(t.router) + " (32 bytes) -> 0",
                                "2/1 interface enable " + std::to_string(t.router) + "." + std::to_string(t.iface) +
                                    " (180 bytes) -> 0",
                                "3/1 MGR enable " + ri + std::to_string(t.mgr) + " (100 bytes) -> 0",
                                "4/1 RR enable " + ri + std::to_string(t.rr) + " (92 bytes) -> 0",
                                "8/1 MDT enable " + ri + std::to_string(t.mdt) + " (80 bytes) -> 0",
                                "11/1 CGR enable " + ri + std::to_string(t.cgr) + " (64 bytes) -> 0"}));
        // The C-RP request with its flag: 2 on a CPF port.
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        EmProto_EComponentId ifPath;
        lab.Interface(t).GetIDPath(ifPath);
        // The path goes in ahead of the flag, which is the last value in the data.
        ifPath.SerializeOut(ar);
        ar << true;
        EmProto_EBlob data;
        ar.GetBlob(data);
        EmProto_eHal::EmProto_EProtocolMessage message;
        message.SetType(50);
        message.SetSubType(4);
        message.SetData(data);
        EmProto_eHal::EmProto_EClientID client;
        client.SetName("gui");
        EXPECT_FALSE(lab.handler->ProcessClientMessage(message, client)) << "the request went out";
        // The answer has to travel through the link and the handler first, so wait for the
        // recorder to get it.
        ASSERT_TRUE(testsupport::Eventually([&] { return !cpf.recorder.Learned().empty(); }));
        const auto answer = cpf.recorder.Learned()[0];
        EXPECT_EQ(answer.protocol, 9);
        EXPECT_EQ(answer.ids, (std::vector<uint32_t>{0, 1, t.router, 1, t.iface}));
        EXPECT_EQ(answer.last, 1);
        EXPECT_NE(answer.xml.find("rpTable"), std::string::npos) << answer.xml;
        bool flag = false;
        // Proves two things about the frame sent: the client's name reached the daemon in its
        // record, and the flag byte behind the ids was 2.
        for (const std::string& line : daemon.Record()) flag |= line.find("learned C-RP request of gui") != std::string::npos &&
                                                               line.find(" flag 2 ") != std::string::npos;
        EXPECT_TRUE(flag);
        lab.handler->Stop();
    }
    EPIMSMProtocolHandler::SetDaemonAddress(EPIMSMProtocolHandler::kDaemonHost, EPIMSMProtocolHandler::kDaemonPort);
}

// A missing file reads as "", so callers can poll for a file not yet written and can take "" as
// proof that a log was never started.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// protoemu-pimd as its scripts run it: two ports on one link, the scripts
// run once when the last one stops, and its record of what it was told.
TEST(PimdStandIn, TheProgramThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-pimd"};
    ASSERT_TRUE(EmProto_Sim::InstallStandInScripts(temporary.Path(), EPIMSMProtocolHandler::kDaemonName,
                                                   PROTOEMU_PIMD_BINARY, 0, "", "pimd"));
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "pimd";
    ASSERT_EQ(std::system(("sh " + (dir / "start.sh").string()).c_str()), 0);
    int tcp = 0;
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::string said = ReadFile(dir / "pimd.out");
        const std::size_t at = said.find("127.0.0.1:");
        if (at == std::string::npos || said.find('\n', at) == std::string::npos) return false;
        tcp = std::atoi(said.c_str() + at + 10);
        return true;
    }));
    ASSERT_GT(tcp, 0);
    // Drops what the start above may have logged, so later content comes from the handlers alone.
    std::remove((dir / "restart.log").c_str());
    EPIMSMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        // Two handlers on ports 3 and 4 share the one daemon address, and the inner block destroys
        // them before the address is put back.
        Lab one(3);
        Lab two(4);
        one.Build();
        one.handler->Start();
        two.handler->Start();
        ASSERT_TRUE(one.handler->IsStarted());
        ASSERT_TRUE(two.handler->IsStarted());
        ASSERT_TRUE(testsupport::Eventually([&] { return one.port.Count("CGRMsg Enable Recv'd Returned 0") == 1; }));
        one.handler->Stop();
        // Empty because the log was removed and no script has run since.
        EXPECT_EQ(ReadFile(dir / "restart.log"), "") << "the other port still runs";
        two.handler->Stop();
        // Exactly one stop and start: a second pair would mean that the first handler's Stop had
        // run the scripts too.
        EXPECT_EQ(ReadFile(dir / "restart.log"), "stop\nstart\n") << "once, by the last port out";
    }
    EPIMSMProtocolHandler::SetDaemonAddress(EPIMSMProtocolHandler::kDaemonHost, EPIMSMProtocolHandler::kDaemonPort);
    // Polled, as the program writes this file on its own time. Both ports must show a request,
    // which proves that the two handlers reached the same daemon.
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::string record = ReadFile(dir / "record.log");
        return record.find("pimd port 3 seq") != std::string::npos &&
               record.find("pimd port 4 seq") != std::string::npos;
    })) << ReadFile(dir / "record.log");
    // The last handler's Stop ran the start script again, so the program is ended here before the
    // temporary folder goes.
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
}

}  // namespace pimd_standin_test
