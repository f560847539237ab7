// The BFD daemon stand-in: each request echoed with its return code and
// recorded by its size, the learned request answered with the canned
// sessions behind the client's record, cued traces, frames it cannot read;
// the BFD handler of two ports configuring it, one link and one restart; and
// the program its scripts start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eBFDDaemonStandIn.h"
#include "eBFDProtocolHandler.h"
#include "eBFDServer.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "ov_wire_bfd.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EBFDDaemonStandIn;
using Bytes = std::vector<uint8_t>;

namespace {

// Splits a whole frame into the form Handle takes: application, port, and the body without its
// frame header. The two length bytes are dropped, so a frame built with a wrong length would go
// unnoticed here. The input must hold at least the frame header.
DaemonFrame AsReceived(const Bytes& whole)
{
    DaemonFrame f;
    f.app = whole.at(0);
    f.port = whole.at(1);
    f.body.assign(whole.begin() + OV_FRAME_HDR_LEN, whole.end());
    return f;
}

// A request of the library: both headers, the payload-length field as the
// library states it, the payload.
DaemonFrame Request(uint8_t code, uint8_t subCode, uint16_t stated, Bytes payload)
{
    // Port 3 and sequence 9 are fixed here and come back in the expected replies and in the "port
    // 3: " record lines of the tests that call Handle directly.
    return AsReceived(EBFDDaemonStandIn::Frame(3, 9, code, subCode, 0, 0, stated, payload));
}

// A file that does not exist yet reads as an empty string, which lets the polling tests call this
// before the program has written anything.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds one enabled router with one interface and one session, from the inside out: an object is
// filled before it is added to its parent. The recorded ids of this tree are 1, 1.1 and 1.1.1.
BFD::ConfigBFDServer& Fill(testsupport::PortLab<BFD::ConfigBFDServer>& lab)
{
    BFD::ConfigBFDServer& root = lab.Root();
    root.SetEnabled(true);
    BFD::ConfigBFDInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(lab.AddPortInterface("eth-1"));
    BFD::ConfigBFDSession session;
    session.SetEnabled(true);
    iface.AddSession(session);
    BFD::ConfigBFDRouter router;
    router.SetEnabled(true);
    router.AddInterface(iface);
    root.AddRouter(router);
    return root;
}

// Client message 35/4 for router 1.
EmProto_eHal::EmProto_EProtocolMessage LearnedRequest()
{
    EmProto_EArchive ar;
    // The archive has to be in storing mode before the id is serialized into it; the blob taken
    // from it afterwards becomes the message's data.
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(std::vector<uint32_t>{101, 1}).SerializeOut(ar);
    EmProto_eHal::EmProto_EProtocolMessage message;
    EmProto_EBlob data;
    ar.GetBlob(data);
    message.Set(35, data);
    message.SetSubType(4);
    return message;
}

}  // namespace

TEST(BfddStandIn, EchoesEachRequestWithItsReturnCodeAndRecordsItsSize)
{
    EBFDDaemonStandIn daemon;
    Bytes router(8, 0);
    // Last byte of the big-endian router id, so the record prints 5.
    router[3] = 5;
    std::vector<Bytes> out = daemon.Handle(Request(OV_BFD_CODE_ROUTER, OV_BFD_SUB_ENABLE, 8, router));
    ASSERT_EQ(out.size(), 1u);
    // Comparing the whole frame also covers the sequence 9 and the stated length 8. The recorded
    // 20 bytes are 12 bytes of headers and 8 of payload.
    EXPECT_EQ(out[0], EBFDDaemonStandIn::Frame(3, 9, 1, 1, 0, 0, 8, router));
    daemon.SetAnswer(17);
    // The interface enable states 204 bytes and carries 340.
    Bytes iface(340, 0);
    // The low bytes of the first two ids, printed as 1.2.
    iface[3] = 1;
    iface[7] = 2;
    out = daemon.Handle(Request(OV_BFD_CODE_INTERFACE, OV_BFD_SUB_ENABLE, 204, iface));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].at(OV_MSG_OFF_RC), 17);
    // 12 bytes of headers and the 340 carried; a reply cut to the stated 204 would be 216 bytes
    // long.
    EXPECT_EQ(out[0].size(), 352u);
    // The first line still says 0: a new return code affects later replies and leaves earlier
    // record lines as they were.
    EXPECT_EQ(daemon.TakeRecord(), (std::vector<std::string>{"port 3: router enable 5, 20 bytes, answered 0",
                                                             "port 3: interface enable 1.2, 352 bytes, answered 17"}));
}

TEST(BfddStandIn, AnswersALearnedRequestBehindTheClientRecord)
{
    EBFDDaemonStandIn daemon;
    Bytes request(136, 0);
    request[0] = 'g';
    // Byte 131 is the last of the 132-byte client record and byte 0 the first, so marking both
    // shows that the record is copied to its very end.
    request[131] = 9;
    request[135] = 4;  // router 4
    std::vector<Bytes> out = daemon.Handle(Request(OV_BFD_CODE_ROUTER, OV_BFD_SUB_LEARNED, 136, request));
    ASSERT_EQ(out.size(), 1u);
    const Bytes& answer = out[0];
    ASSERT_EQ(answer.size(), OV_MSG_OFF_PAYLOAD + OV_BFD_LRP_RECORDS + 2u * OV_BFD_SR_LEN);
    // The payload starts at byte 12, so its first 132 bytes end before byte 144. The router id
    // that follows in the request is not part of the returned record.
    EXPECT_EQ(Bytes(answer.begin() + 12, answer.begin() + 144), Bytes(request.begin(), request.begin() + 132));
    const std::size_t p = OV_MSG_OFF_PAYLOAD;
    EXPECT_EQ(answer[p + OV_BFD_LRP_COUNT + 1], 2);
    EXPECT_EQ(answer[p + OV_BFD_LRP_FLAGS + 1], OV_BFD_LRP_FLAG_LAST);
    EXPECT_EQ(answer[p + OV_BFD_LRP_RECORDS + OV_BFD_SR_FAMILY], OV_BFD_SR_FAMILY_IPV4);
    // The second record starts one OV_BFD_SR_LEN behind the first, which checks the spacing as
    // well as the family.
    EXPECT_EQ(answer[p + OV_BFD_LRP_RECORDS + OV_BFD_SR_LEN + OV_BFD_SR_FAMILY], OV_BFD_SR_FAMILY_IPV6);
    EXPECT_EQ(daemon.TakeRecord(), (std::vector<std::string>{"port 3: sessions learned request, 148 bytes, router 4, "
                                                             "answered with 2 sessions"}));
}

TEST(BfddStandIn, CuedTracesFollowTheNextRequestAndUnreadFramesAreRecorded)
{
    EBFDDaemonStandIn daemon;
    EXPECT_TRUE(daemon.CueTraceFromOption("5.1=bfdd ready\n"));
    // Refused for the missing dot, the next one for a level that is not a number. Neither may
    // leave a cue behind, or the first request below would bring back more than two frames.
    EXPECT_FALSE(daemon.CueTraceFromOption("5=x"));
    EXPECT_FALSE(daemon.CueTraceFromOption("a.1=x"));
    std::vector<Bytes> out = daemon.Handle(Request(OV_BFD_CODE_PORT, OV_BFD_SUB_ENABLE, 8, Bytes(8, 0)));
    ASSERT_EQ(out.size(), 2u);
    // Sequence 0, code 4, subcode 1, and level 5 in the option place. The length 11 is the ten
    // characters of the text and its newline.
    EXPECT_EQ(out[1], EBFDDaemonStandIn::Frame(3, 0, 4, 1, 0, 5, 11, Bytes{'b', 'f', 'd', 'd', ' ', 'r', 'e', 'a', 'd',
                                                                           'y', '\n'}));
    EXPECT_EQ(daemon.Handle(Request(OV_BFD_CODE_PORT, OV_BFD_SUB_ENABLE, 8, Bytes(8, 0))).size(), 1u)
        << "a cue is sent once";
    DaemonFrame shortFrame;
    shortFrame.app = OV_APP_BFD;
    shortFrame.port = 3;
    // Three bytes are less than a message header, so there is no sequence or code to answer with,
    // and the result is a record line alone.
    shortFrame.body = {0, 1, 1};
    EXPECT_TRUE(daemon.Handle(shortFrame).empty());
    // The pair 9/1 is not in the request table; unlike the short frame it has readable headers and
    // gets a reply.
    out = daemon.Handle(Request(9, 1, 0, {}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].at(OV_MSG_OFF_RC), 1);
    const std::vector<std::string> record = daemon.TakeRecord();
    // The five lines in order: the first port request, its trace, the second port request, the
    // short frame, the unknown request.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[1], "port 3: trace sent at level 5");
    EXPECT_EQ(record[3], "port 3: a frame of 7 bytes, too short");
    EXPECT_EQ(record[4], "port 3: unknown request 9/1, 12 bytes");
}

// Two ports: one link, each port's tree configured, a learned request
// answered to the client; the last port out restarts the daemon once.
TEST(BfddStandIn, TheHandlerOfTwoPortsConfiguresIt)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bfdd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), BFD::BFDProtocolHandler::kDaemonName));
    // Declared before the link so that it is destroyed after it; the link's script keeps a pointer
    // to this object.
    EBFDDaemonStandIn daemon;
    EmProto_Sim::EFakeDaemon link;
    daemon.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    // The address is static and shared by the handlers, so it must be set before one starts and
    // put back at the end for the tests that follow.
    BFD::BFDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        testsupport::PortLab<BFD::ConfigBFDServer> a(3, "BFD");
        testsupport::PortLab<BFD::ConfigBFDServer> b(4, "BFD");
        Fill(a);
        Fill(b);
        BFD::BFDProtocolHandler first(&a.port, &a.stats);
        BFD::BFDProtocolHandler second(&b.port, &b.stats);
        first.Start();
        second.Start();
        ASSERT_TRUE(first.IsStarted() && second.IsStarted());
        EXPECT_TRUE(link.WaitForConnections(1));
        // Two started handlers and one connection: both ports share the link.
        EXPECT_EQ(link.Connections(), 1);
        // Polls copies from Record rather than TakeRecord, so a line stays available to later
        // checks and the lines of the two ports may arrive in any order.
        const auto recorded = [&](const std::string& line) {
            return testsupport::Eventually([&] {
                for (const std::string& l : daemon.Record()) {
                    if (l == line) return true;
                }
                return false;
            });
        };
        for (const char* port : {"port 3: ", "port 4: "}) {
            EXPECT_TRUE(recorded(std::string(port) + "trace level 8"));
            EXPECT_TRUE(recorded(std::string(port) + "port parameters, 20 bytes, answered 0"));
            EXPECT_TRUE(recorded(std::string(port) + "router enable 1, 20 bytes, answered 0"));
            // The 352 bytes are the frame's real size, which shows that the record does not use
            // the smaller payload length the request states.
            EXPECT_TRUE(recorded(std::string(port) + "interface enable 1.1, 352 bytes, answered 0"));
            EXPECT_TRUE(recorded(std::string(port) + "session enable 1.1.1, 88 bytes, answered 0"));
        }

        const EmProto_eHal::EmProto_EProtocolMessage message = LearnedRequest();
        EmProto_eHal::EmProto_EClientID client;
        client.SetName("gui");
        client.SetId(7);
        EXPECT_FALSE(first.ProcessClientMessage(message, client));
        ASSERT_TRUE(testsupport::Eventually([&] { return !a.host.Events().empty(); }));
        const EmProto_eHal::EmProto_EOutgoingMessage reply = a.host.Events().back();
        EXPECT_EQ(reply.GetClientId().GetName(), "gui");
        // The reply is wrapped twice: the outgoing message's data is an archive that holds the
        // protocol message with the type, subtype and records.
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(reply.GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
        in >> inner;
        EXPECT_EQ(inner.GetType(), 5u);
        EXPECT_EQ(inner.GetSubType(), 14u);
        // The client record is gone from what the client receives; the rest of the answer's fixed
        // part and the two session records remain.
        EXPECT_EQ(inner.GetData().GetSize(), OV_BFD_LRP_RECORDS - OV_BFD_CLIENT_LEN + 2u * OV_BFD_SR_LEN);

        // The two stops together must leave a single stop and start in the log, which is read
        // after the block has ended and the handlers are gone.
        first.Stop();
        second.Stop();
    }
    EXPECT_EQ(ReadFile(std::filesystem::path(temporary.Path()) / "opt/bfdd/restart.log"), "stop\nstart\n")
        << "the last port out restarted it once";
    BFD::BFDProtocolHandler::SetDaemonAddress(BFD::BFDProtocolHandler::kDaemonHost,
                                              BFD::BFDProtocolHandler::kDaemonPort);
}

// The daemon's replies come back through the link (whose frame header it
// puts in host order, the message header left as sent): a return code 17
// is traced with its text.
TEST(BfddStandIn, RepliesReachTheHandlerThroughTheLink)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bfdd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), BFD::BFDProtocolHandler::kDaemonName));
    EBFDDaemonStandIn daemon;
    // Set before the link listens, so that even the first reply carries 17.
    daemon.SetAnswer(17);
    EmProto_Sim::EFakeDaemon link;
    daemon.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    BFD::BFDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        testsupport::PortLab<BFD::ConfigBFDServer> lab(3, "BFD");
        Fill(lab);
        BFD::BFDProtocolHandler handler(&lab.port, &lab.stats);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return lab.host.Traced("RtrMsg Enable Recv'd Returned 17 (RtrMsg Rtr Index Exists)\n"); }));
        // The same 17 has a different text for an interface than for a router, so this shows that
        // the reply's code takes part in choosing the text.
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return lab.host.Traced("IFMsg Enable Recv'd Returned 17 (IfMsg Unknown IF Index)\n"); }));
        // The interface enable comes back with its stated length unchanged although it carries
        // more, and the handler must not report that as a length error.
        EXPECT_FALSE(lab.host.Traced("Incorrect PH<->Daemon BFD Msg Length"));
        // A cued statistic reaches the port's list after the next request.
        daemon.CueStatistic(BFD::BFDProtocolHandler::kStatSessionsConfigured, 12);
        // This request is what releases the queued statistic: Handle sends queued values behind a
        // reply and not on its own.
        EXPECT_FALSE(handler.ProcessClientMessage(LearnedRequest(), EmProto_eHal::EmProto_EClientID()));
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return lab.stats.GetStat(BFD::BFDProtocolHandler::kStatSessionsConfigured) == 12; }));
        handler.Stop();
    }
    BFD::BFDProtocolHandler::SetDaemonAddress(BFD::BFDProtocolHandler::kDaemonHost,
                                              BFD::BFDProtocolHandler::kDaemonPort);
}

// The program its scripts start: the handler configures it, and the last
// port's stop restarts it through the scripts.
TEST(BfddStandIn, TheProgramThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bfdd"};
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "bfdd";
    // Port 0 leaves the choice of a free port to the system, so the real number has to be read
    // from the program's output below.
    ASSERT_TRUE(EmProto_Sim::InstallBfddScripts(temporary.Path(), "bfdd", PROTOEMU_BFDD_BINARY, 0));
    ASSERT_EQ(std::system(("sh " + (dir / "start.sh").string()).c_str()), 0);
    int tcp = 0;
    ASSERT_TRUE(testsupport::Eventually([&] {
        // The match results refer to characters of `out`, so the port must be converted while that
        // string is still alive, inside the same call.
        std::smatch m;
        const std::string out = ReadFile(dir / "bfdd.out");
        if (!std::regex_search(out, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) return false;
        tcp = std::stoi(m[1]);
        return true;
    }));
    BFD::BFDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        testsupport::PortLab<BFD::ConfigBFDServer> lab(5, "BFD");
        Fill(lab);
        BFD::BFDProtocolHandler handler(&lab.port, &lab.stats);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        // The newline in the searched text makes sure the whole line has reached the file.
        EXPECT_TRUE(testsupport::Eventually([&] {
            return ReadFile(dir / "record.log").find("port 5: session enable 1.1.1, 88 bytes, answered 0\n") !=
                   std::string::npos;
        })) << ReadFile(dir / "record.log");
        handler.Stop();
    }
    // The first "start" is this test's own run of the script; the "stop" and "start" after it come
    // from the last port leaving.
    EXPECT_EQ(ReadFile(dir / "restart.log"), "start\nstop\nstart\n") << "the last port out restarted it";
    // The restart left a program running, so the test has to stop it itself.
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
    BFD::BFDProtocolHandler::SetDaemonAddress(BFD::BFDProtocolHandler::kDaemonHost,
                                              BFD::BFDProtocolHandler::kDaemonPort);
}
