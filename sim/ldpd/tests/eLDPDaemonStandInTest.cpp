// The LDP daemon stand-in: which messages it answers and with what, the
// state file, what it keeps of each port, and the library's LDP handler
// configuring it in process and as the program its scripts start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eInterfaceTable.h"
#include "eLDPDaemonStandIn.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "ov_wire_ldp.h"
#include "testAddress.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

using EmProto_Sim::DaemonFrame;
using EmProto_Sim::ELDPDaemonStandIn;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds a request as the link hands it over: Frame makes the whole frame, then app and port are
// split off and the link header is cut, so f.body still begins with the LDP header. extra is the
// body's size; it must be at least 8, since body[7] is written, and at most 259, since extra - 4
// has to fit one byte. With extra 12 the body is op, 0, 0, 8, then router 1 in four bytes, then
// four zeros, which the daemon keeps as object 0.
DaemonFrame LdpFrame(uint8_t port, uint16_t type, uint8_t op, std::size_t extra = 8)
{
    Bytes body = {op, 0, 0, static_cast<uint8_t>(extra - 4)};
    body.resize(extra, 0);
    body[7] = 1;  // router 1
    const Bytes whole = ELDPDaemonStandIn::Frame(port, type, 0, 0, body);
    DaemonFrame f;
    f.app = whole[0];
    f.port = whole[1];
    f.body.assign(whole.begin() + OV_FRAME_HDR_LEN, whole.end());
    return f;
}

uint8_t StatusOf(const Bytes& frame) { return frame.at(OV_LDP_OFF_STATUS); }
// Takes a whole frame, link header included, with the type's high byte first; at() throws on a
// frame that is too short.
uint16_t TypeOf(const Bytes& frame) { return static_cast<uint16_t>(frame.at(8) << 8 | frame.at(9)); }

}  // namespace

TEST(LdpdStandIn, AnswersTheAcknowledgedTypesWithTheirOwnMessage)
{
    ELDPDaemonStandIn daemon;
    // Set before the loop, so type 6 is expected to come back with 7 while the other answered
    // types keep the default 0.
    daemon.SetStatus(kLdpMsgTargetedPeer, kLdpStatusInvalidTargetedPeerIndex);
    struct Case {
        uint16_t type;
        bool answered;
        uint8_t status;
    };
    // The order matters: the record is checked by position further down, where entry 3 is type 6
    // and entry 11 is type 11.
    const Case cases[] = {
        {1, true, 0},  {2, true, 0},  {3, true, 0},  {6, true, 7},  {9, true, 0},  {10, true, 0}, {14, true, 0},
        {17, true, 0}, {20, true, 0}, {7, false, 0}, {8, false, 0}, {11, false, 0}, {15, false, 0}, {18, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const DaemonFrame f = LdpFrame(5, c.type, kLdpOpEnable, 16);
        const std::vector<Bytes> out = daemon.Handle(f);
        if (!c.answered) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(TypeOf(out[0]), c.type);
        EXPECT_EQ(StatusOf(out[0]), c.status);
        EXPECT_EQ(out[0][1], 5) << "to the port that asked";
        // OV_LDP_OFF_BODY counts from the start of a whole frame and f.body lacks the link header,
        // so the offset into f.body is smaller by OV_FRAME_HDR_LEN.
        EXPECT_EQ(Bytes(out[0].begin() + OV_LDP_OFF_BODY, out[0].end()),
                  Bytes(f.body.begin() + OV_LDP_OFF_BODY - OV_FRAME_HDR_LEN, f.body.end()))
            << "the same message";
    }
    const std::vector<std::string> record = daemon.TakeRecord();
    ASSERT_EQ(record.size(), std::size(cases));
    // Length 28 is the 16-byte body plus the 12 bytes in front of it. An answered request has its
    // op and status in the line, a silent one neither.
    EXPECT_EQ(record[3], "ldpd port 5 type 6 op 0 length 28 answered 7");
    EXPECT_EQ(record[11], "ldpd port 5 type 11.0 length 28");
    EXPECT_TRUE(daemon.TakeRecord().empty()) << "lines leave the record once";
}

TEST(LdpdStandIn, MalformedFramesAreRecordedAndNotAnswered)
{
    ELDPDaemonStandIn daemon;
    DaemonFrame f = LdpFrame(2, kLdpMsgRouter, 0);
    f.body.pop_back();  // shorter than its header says
    EXPECT_TRUE(daemon.Handle(f).empty());
    // Three bytes are too few even for the LDP header, so this takes the check before the one on
    // the stated length.
    f.body.resize(3);
    EXPECT_TRUE(daemon.Handle(f).empty());
    DaemonFrame other;
    other.app = 9;
    EXPECT_TRUE(daemon.Handle(other).empty());
    const std::vector<std::string> record = daemon.TakeRecord();
    ASSERT_EQ(record.size(), 3u);
    // Just the prefix is compared, which leaves the reason's wording free. The third frame sets no
    // port, hence port 0 in its line.
    EXPECT_EQ(record[0].rfind("ldpd port 2 malformed ", 0), 0u) << record[0];
    EXPECT_EQ(record[2], "ldpd port 0 app 9 ignored");
}

TEST(LdpdStandIn, StateFile)
{
    ELDPDaemonStandIn daemon;
    std::string error;
    // The blank line and both comments, one on its own line and one behind data, are passed over.
    // The hex groups 0102 and 03ff are joined into one body of four bytes.
    ASSERT_TRUE(daemon.ParseState("# what the test daemon says\nstatus 2 5\n\nanswer 12 12 0102 03ff  # labels\n", error))
        << error;
    const std::vector<Bytes> router = daemon.Handle(LdpFrame(1, kLdpMsgRouter, 0));
    ASSERT_EQ(router.size(), 1u);
    EXPECT_EQ(StatusOf(router[0]), 5);
    // Type 12 gets no acknowledgement, so the single frame that comes back is the one the state
    // file added.
    const std::vector<Bytes> labels = daemon.Handle(LdpFrame(1, kLdpMsgLearnedLabels, 0, 16));
    ASSERT_EQ(labels.size(), 1u) << "the request itself is not answered";
    EXPECT_EQ(labels[0], ELDPDaemonStandIn::Frame(1, 12, 0, 0, {1, 2, 3, 0xff}));
    for (const char* bad : {"status 2\n", "status 2 300\n", "answer 12 12 0g\n", "answer 12 12 012\n", "bogus 1 2\n",
                            "status 2 5 6\n"}) {
        ELDPDaemonStandIn other;
        EXPECT_FALSE(other.ParseState(std::string("status 1 1\n") + bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
    EXPECT_FALSE(daemon.LoadState("/nonexistent/ldpd.state", error));
}

TEST(LdpdStandIn, KeepsWhatEachPortConfiguredUntilItDetaches)
{
    ELDPDaemonStandIn daemon;
    daemon.Handle(LdpFrame(3, kLdpMsgRouter, kLdpOpEnable));
    daemon.Handle(LdpFrame(3, kLdpMsgInterface, kLdpOpEnable, 12));
    daemon.Handle(LdpFrame(4, kLdpMsgRouter, kLdpOpEnable));
    // The disable turns the state of the line kept since the enable to off; it neither adds a line
    // nor removes one.
    daemon.Handle(LdpFrame(3, kLdpMsgInterface, kLdpOpDisable, 12));
    EXPECT_EQ(daemon.Configured(3), (std::vector<std::string>{"2 1 on", "3 1.0 off"}));
    DaemonFrame detach;
    detach.app = OV_APP_CONTROL;
    detach.port = 3;
    detach.body = EmProto_Sim::EFakeDaemon::ControlFrame(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 3);
    // ControlFrame returns a whole frame, while a DaemonFrame carries app and port apart, so the
    // link header has to go.
    detach.body.erase(detach.body.begin(), detach.body.begin() + OV_FRAME_HDR_LEN);
    daemon.Handle(detach);
    EXPECT_TRUE(daemon.Configured(3).empty());
    EXPECT_EQ(daemon.Configured(4), (std::vector<std::string>{"2 1 on"}));
}

namespace {

class TracedPort : public vdtest::TracedPort {
public:
    explicit TracedPort(uint32_t number)
        : vdtest::TracedPort(number, "LDP", ELDPProtocolHandler::kThreadName, kTraceLowDebug)
    {
    }
};

// Router 1 with interface 1 (on an item of the table) and its peer 1.
void BuildTree(ELDPServer& root, EmProto_EInterfaceTable& table)
{
    // The item goes into the table first, because the LDP interface refers to it by the id that
    // AddInterface returns.
    EmProto_EInterfaceItem item;
    item.SetDescription("eth1");
    const uint32_t itemId = table.AddInterface(item);
    // The server is given a pointer to the caller's table, so each caller sets it back to null
    // before that table goes out of scope.
    root.SetInterfaceTable(&table);
    root.SetEnabled(true);
    // The ids are fixed because the tests expect them in the daemon's lines: 2 1, 3 1.1 and 6
    // 1.1.1.
    root.GetRouters().AddNewWithID(1);
    ELDPRouter& router = *root.GetRouters().GetByID(1);
    router.SetRouterId(0x0A000001);
    router.SetEnabled(true);
    router.GetInterfaces().AddNewWithID(1);
    ELDPInterface& iface = *router.GetInterfaces().GetByID(1);
    iface.SetInterfaceId(itemId);
    iface.SetEnabled(true);
    iface.GetTargetedPeers().AddNewWithID(1);
    ELDPTargetedPeer& peer = *iface.GetTargetedPeers().GetByID(1);
    peer.SetAddress(testsupport::Ip("10.0.0.9"));
    peer.SetEnabled(true);
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty string, so callers can poll for one that has
    // yet to be created.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The handler's start in process: the stand-in holds the router, its
// interface and the peer, and answers each of them; the handler's disable
// of the router reaches it.
TEST(LdpdStandIn, TheHandlerConfiguresIt)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ldpd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), ELDPProtocolHandler::kDaemonName));
    ELDPDaemonStandIn daemon;
    EmProto_Sim::EFakeDaemon link;
    // The daemon is attached before the link listens, so the first connection already finds it.
    daemon.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    // The address is static and thus shared by the handlers of this process, which is why the end
    // of the test puts it back.
    ELDPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        TracedPort port(5);
        EmProto_EInterfaceTable table;
        ELDPServer& root = *GetLDPServer(port.port.GetProtocolServer());
        BuildTree(root, table);
        ELDPProtocolHandler handler(&port.port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        // The requests travel over a socket, so the daemon's state is polled and not read at once.
        ASSERT_TRUE(testsupport::Eventually([&] { return daemon.Configured(5).size() == 3; }));
        EXPECT_EQ(daemon.Configured(5), (std::vector<std::string>{"2 1 on", "3 1.1 on", "6 1.1.1 on"}));
        EXPECT_EQ(handler.EnableRouter(root.GetRouters().GetByID(1), false), 0);
        // Configured lists objects in the order of their text, so the router's line stays in front
        // of 3 1.1 and 6 1.1.1.
        ASSERT_TRUE(testsupport::Eventually([&] { return daemon.Configured(5).front() == "2 1 off"; }));
        const std::vector<std::string> record = daemon.Record();
        std::vector<std::string> answered;
        for (const std::string& line : record) {
            if (line.find(" answered ") != std::string::npos) answered.push_back(line);
        }
        // The enables carry op 0 and a full configuration. The disable carries op 1 and is 20
        // long: 12 bytes, then 8 of body, the size LdpFrame builds by default.
        EXPECT_EQ(answered, (std::vector<std::string>{"ldpd port 5 type 2 op 0 length 368 answered 0",
                                                      "ldpd port 5 type 3 op 0 length 448 answered 0",
                                                      "ldpd port 5 type 6 op 0 length 308 answered 0",
                                                      "ldpd port 5 type 2 op 1 length 20 answered 0"}));
        handler.Stop();
        // table is declared after port and is destroyed before it, so the server inside port must
        // let go of the pointer here, once the handler has stopped.
        root.SetInterfaceTable(nullptr);
    }
    ELDPProtocolHandler::SetDaemonAddress(ELDPProtocolHandler::kDaemonHost, ELDPProtocolHandler::kDaemonPort);
}

// The program its scripts start: the handler configures it, and the last
// port's stop restarts it through the scripts.
TEST(LdpdStandIn, TheProgramThroughItsScripts)
{
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ldpd"};
    const std::filesystem::path dir = std::filesystem::path(temporary.Path()) / "opt" / "ldpd";
    ASSERT_TRUE(EmProto_Sim::InstallLdpdScripts(temporary.Path(), "ldpd", PROTOEMU_LDPD_BINARY, 0));
    // start.sh leaves the program in the background, so an exit code of 0 does not yet mean that
    // it listens.
    ASSERT_EQ(std::system(("sh " + (dir / "start.sh").string()).c_str()), 0);
    // Port 0: the program says where it listens.
    int tcp = 0;
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::smatch m;
        const std::string out = ReadFile(dir / "ldpd.out");
        if (!std::regex_search(out, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"))) return false;
        tcp = std::stoi(m[1]);
        return true;
    }));
    ELDPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        TracedPort port(5);
        EmProto_EInterfaceTable table;
        ELDPServer& root = *GetLDPServer(port.port.GetProtocolServer());
        BuildTree(root, table);
        ELDPProtocolHandler handler(&port.port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        // The peer is configured after the router and the interface, so its line implies theirs;
        // the newline in the search makes sure the line was written whole.
        EXPECT_TRUE(testsupport::Eventually([&] {
            return ReadFile(dir / "record.log").find("ldpd port 5 type 6 op 0 length 308 answered 0\n") !=
                   std::string::npos;
        })) << ReadFile(dir / "record.log");
        handler.Stop();
        root.SetInterfaceTable(nullptr);
    }
    // The first start is the test's own, the stop and start after it come from handler.Stop(). The
    // file is read without waiting, so Stop must have run both scripts by the time it returns.
    EXPECT_EQ(ReadFile(dir / "restart.log"), "start\nstop\nstart\n") << "the last port out restarted it";
    // The restart left a new process running, which has to be ended here.
    EXPECT_EQ(std::system(("sh " + (dir / "stop.sh").string()).c_str()), 0);
    ELDPProtocolHandler::SetDaemonAddress(ELDPProtocolHandler::kDaemonHost, ELDPProtocolHandler::kDaemonPort);
}
