// The STP handler on a fake stpd listening on a free port: what a start
// sends and a second start does not, the commands' traces and messages, the
// clients' information requests, the daemon's replies handed to the client
// they name, per-VLAN series and the MSTI limit, trace levels, statistics,
// and one link for two ports with the daemon restarted after the last.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonClientBodies.h"
#include "eConfigEventSTP.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eProtocolDescriptor.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eSTPConfigServer.h"
#include "eSTPMessages.h"
#include "eSTPProtocolHandler.h"
#include "stpHandlerTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace stp_handler_test {

using namespace STP;
using EmProto_Sim::DaemonFrame;
using Bytes = std::vector<uint8_t>;
using Lab = testsupport::PortLab<ConfigServer>;

// type * 100 + sub-type of an STP frame; control frames 1000 + code.
int KindOf(const DaemonFrame& f)
{
    // Adding 1000 keeps control frames clear of the STP kinds: the trace level, control code 4,
    // becomes 1004, while a bridge enable, type 2 and sub-type 1, becomes 201.
    if (f.app == OV_APP_CONTROL) return 1000 + f.Code();
    // The body starts at the STP header, whose first two bytes are type and sub-type; a body too
    // short to hold both gives -1, which no expected list contains.
    return f.body.size() >= 2 ? f.body[0] * 100 + f.body[1] : -1;
}

// Reads a big-endian 32-bit field. `at` counts from the start of the frame, as the OV_STP_ offsets
// do, while the fake daemon's body begins after the frame header.
uint32_t Word(const DaemonFrame& f, std::size_t at)
{
    // An offset inside the header would wrap to a huge index, and at() then throws, as it does for
    // a field past the end, so a short frame fails the test instead of reading stray memory.
    const std::size_t i = at - OV_FRAME_HDR_LEN;
    return uint32_t{f.body.at(i)} << 24 | uint32_t{f.body.at(i + 1)} << 16 | uint32_t{f.body.at(i + 2)} << 8 |
           f.body.at(i + 3);
}

// The 16-bit counterpart of Word, with the same offset rule; used for the entry count of bridge
// messages.
uint16_t Half(const DaemonFrame& f, std::size_t at)
{
    // The header is four bytes long, so a field at offset 12 of the frame is read from body index
    // 8.
    const std::size_t i = at - OV_FRAME_HDR_LEN;
    return static_cast<uint16_t>(f.body.at(i) << 8 | f.body.at(i + 1));
}

// Each test gets its own root folder, fake daemon and mark counter, but the daemon address and the
// link belong to the whole process. A test therefore has to stop the handlers it started, and
// TearDown has to put the address back.
struct StpFixture : ::testing::Test {
    // Declared before `root`, which is initialised from its path; members are built in this order
    // and destroyed in reverse.
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-stp"};
    std::filesystem::path root{temporary.Path()};
    EmProto_Sim::EFakeDaemon daemon;
    // The reading position in the daemon's frames, handed to each FramesBeforeMark call so that
    // one Sent does not return what an earlier one did.
    std::size_t seen = 0;
    // Sent increments this before use, so the marks start at 101, clear of the real trace levels 3
    // and 8. Being eight bits wide it allows 155 calls per test before it wraps to 0; the longest
    // test here makes 144 and ends at 244.
    uint8_t mark = 100;

    // The scripts and the address must be in place before a handler starts: the first start
    // connects to that address and the last stop runs the scripts. A failed ASSERT here makes
    // gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), ProtocolHandler::kDaemonName));
        // Port 0 lets the system pick a free port, so tests running at the same time do not
        // collide; the number returned is the one the handler has to be told.
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        ProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    // The address is static in the handler and outlives the fixture; left set, it would point the
    // next user in this process at a listener that is gone.
    void TearDown() override { ProtocolHandler::ResetDaemonAddress(); }

    // A log that does not exist yet reads as an empty string, which the two-port test uses to show
    // that no restart has happened.
    std::string RestartLog()
    {
        std::ifstream in(root / "opt/stpd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every frame the handler sent since the last call: a trace-level mark
    // goes out behind them, so they have all arrived once it has. The
    // link's attach is not the handler's.
    std::vector<DaemonFrame> Sent(ProtocolHandler& handler)
    {
        // A fresh level for each call lets the daemon's side tell this mark from those of earlier
        // calls.
        EEventDataSetTrace level(++mark);
        // The level is sent only over a link, so Sent works only between a handler's start and its
        // stop; without a link SetTraceLevel returns 0 and this check fails.
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, mark, before)) << "the mark never came";
        std::vector<DaemonFrame> out;
        for (const DaemonFrame& f : before) {
            // Control code 4 is the trace level, which the handler sends itself; the other control
            // frames, such as the detach with code 2, come from the link and are dropped.
            if (f.app != OV_APP_CONTROL || f.Code() == 4) out.push_back(f);
        }
        return out;
    }
    // Uses up the frames just as Sent does, so a test that also needs their fields must call Sent
    // once and apply KindOf to the result.
    std::vector<int> Kinds(ProtocolHandler& handler)
    {
        std::vector<int> kinds;
        for (const DaemonFrame& f : Sent(handler)) kinds.push_back(KindOf(f));
        return kinds;
    }

    // Bridge 1 rstp with interface 1 on a port interface and interface 2
    // disabled; bridge 2 disabled; bridge 3 mstp with MSTIs 1 and 2 and an
    // interface on a port interface that does not exist. Instance 1 and
    // instance set 1 enabled.
    static void Fill(Lab& lab)
    {
        ConfigServer& server = lab.Root();
        server.SetEnabled(true);
        // The id given to the new port interface is what ties a spanning-tree interface to it; the
        // name "port-if-1" is later found in the interface message.
        const uint32_t item = lab.AddPortInterface("port-if-1");
        ConfigBridge a;
        a.SetEnabled(true);
        ConfigInterface on;
        on.SetEnabled(true);
        on.SetInterfaceId(item);
        a.AddInterface(on);
        // The copy keeps the port interface id, so being disabled is the only reason this
        // interface is left out of the start.
        ConfigInterface off = on;
        off.SetEnabled(false);
        a.AddInterface(off);
        server.AddBridge(a);
        // Bridge 2 also carries copies of both interfaces, so an interface message sent for it by
        // mistake would show up as an extra 301.
        ConfigBridge b = a;
        b.SetEnabled(false);
        server.AddBridge(b);
        ConfigBridge c;
        c.SetEnabled(true);
        c.SetMode(ConfigBridge::kModeMstp);
        ConfigMultipleSpanningTreeInstances msti;
        msti.SetEnabled(true);
        c.AddMsti(msti);
        // Adding the same object twice makes two separate MSTIs, which the commands below address
        // as 122,1 and 122,2.
        c.AddMsti(msti);
        ConfigInterface lost;
        lost.SetEnabled(true);
        // No port interface has this id, so the interface is enabled and still cannot be sent: the
        // handler traces the failed lookup instead.
        lost.SetInterfaceId(999);
        c.AddInterface(lost);
        server.AddBridge(c);
        ConfigInstance instance;
        instance.SetEnabled(true);
        server.AddInstance(instance);
        ConfigInstanceSet set;
        set.SetEnabled(true);
        server.AddInstanceSet(set);
    }
    // Counts the lines that contain the text, not its occurrences, among the traces since the last
    // Clear. Matching a part of the line leaves the time of day in front of it out of account.
    static int Count(Lab& lab, const std::string& text)
    {
        int n = 0;
        for (const std::string& line : lab.host.Traces()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

EmProto_eHal::ConfigEventSTP Event(int command, std::vector<std::vector<uint32_t>> paths)
{
    return stptest::CommandEvent(command, paths);
}

EmProto_eHal::EmProto_EProtocolMessage Request(uint32_t type, const std::vector<uint32_t>& path)
{
    return stptest::InformationRequest(type, path);
}

// One fixed identity for requests and replies alike: the tests look for its name and id in what
// goes to the daemon and compare it with the client an answer is handed to.
EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host-a");
    client.SetId(9);
    return client;
}

// Follows one handler through start, repeated start, stop and repeated stop, and checks that the
// repeated calls add no frame, trace line or daemon restart.
TEST_F(StpFixture, StartSendsTheTraceLevelAndEveryEnabledBridgeWithItsInterfacesOnce)
{
    Lab lab(3, "STP");
    Fill(lab);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsRunning());
    const std::vector<DaemonFrame> frames = Sent(handler);
    std::vector<int> kinds;
    for (const DaemonFrame& f : frames) kinds.push_back(KindOf(f));
    // The trace level goes first, then bridge 1 with its interface, then bridge 3. Bridge 2 and
    // interface 2 are missing because they are disabled, and bridge 3's interface because its port
    // interface is not found.
    EXPECT_EQ(kinds, (std::vector<int>{1004, 201, 301, 201}));
    EXPECT_EQ(frames[0].Option(), 8) << "the channel's highest level";
    EXPECT_EQ(Word(frames[1], OV_STP_BR_ID), 1u);
    EXPECT_EQ(Word(frames[3], OV_STP_BR_ID), 3u);
    EXPECT_EQ(Half(frames[3], OV_STP_BR_COUNT), 2) << "the mstp bridge's MSTIs";
    // The offset counts the four header bytes that the body lacks; the string is read up to its
    // terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames[2].body[OV_STP_IF_DESCRIPTION - 4])), "port-if-1");
    // Starts at 1 because frame 0 is the control frame with the trace level; the port is checked
    // on the STP messages only.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].port, 3);
    // The trace names the interface by its own id within bridge 3, which is 1, and not by the port
    // interface id 999 that could not be found.
    EXPECT_EQ(Count(lab, "STP handler: failed to find associated interface for id 1\n"), 1);
    EXPECT_EQ(Count(lab, "starting STP handler\n"), 1);
    EXPECT_EQ(Count(lab, "STP daemon messages sent\n"), 1);
    EXPECT_GE(Count(lab, "ConfigPacket: 0E 03 00 "), 3);

    handler.Start();
    EXPECT_TRUE(Kinds(handler).empty()) << "a second start sends nothing";
    handler.Stop();
    handler.Stop();
    EXPECT_FALSE(handler.IsRunning());
    // This handler was the only one on the link, so its stop is also the last one: it deletes the
    // link and restarts the daemon, once in spite of the two Stop calls.
    EXPECT_EQ(ProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    EXPECT_EQ(Count(lab, "stopping STP handler\n"), 1);
    EXPECT_EQ(Count(lab, "STP handler stopped\n"), 1);
}

// Runs the table against one started handler and one configuration. The commands change nothing in
// the tree, so a case does not depend on those before it.
TEST_F(StpFixture, EachCommandTracesItsLineAndSendsItsMessages)
{
    Lab lab(3, "STP");
    Fill(lab);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    // Takes the start's own messages out of the way, so that the first case sees only what its
    // command sends.
    Sent(handler);
    struct Case {
        const char* what;
        int command;
        std::vector<std::vector<uint32_t>> paths;
        // What HandleConfigEvent returns: 0 for the command it does not know, and 1 for known ones
        // even when nothing is sent.
        int result;
        // Lines that must appear exactly once; an empty list means that the traces of that case
        // are not checked.
        std::vector<const char*> traces;
        std::vector<int> kinds;
    };
    // Commands 3 and 5 enable, 4 and 6 disable, 8 updates, 9 and 10 announce topology changes, and
    // 7 is accepted without a message. The action shows in the sub-type: for a bridge 201 is
    // enable, 202 disable, 203 topology change and 204 update. A disabled bridge still gets its
    // disable but no topology change.
    const std::vector<Case> cases = {
        {"add of an instance", 5, {{104, 1}}, 1,
         {"Callin Enable Componenets\n", "STP handler: Sending instance message\n"}, {}},
        {"add of an instance set", 5, {{105, 1}}, 1, {"STP handler: Sending instance set message\n"}, {}},
        {"an edit", 7, {{102, 1}}, 1, {}, {}},
        {"an unknown command", 11, {{102, 1}}, 0, {}, {}},
        {"the root itself", 2, {}, 1, {}, {}},
        {"a LAN", 3, {{103, 1}}, 1, {}, {}},
        {"disable of a disabled bridge", 4, {{102, 2}}, 1, {"Callin Disable Componenets\n"}, {202}},
        {"topology change of a disabled bridge", 9, {{102, 2}}, 1, {"Topology Change handling\n"}, {}},
        {"topology change of a bridge", 9, {{102, 1}}, 1, {}, {203}},
        {"topology change of an interface", 9, {{102, 1, 113, 1}}, 1,
         {"STP handler: Sending interface message\n"}, {}},
        {"topology change of an MSTI", 9, {{102, 3, 122, 1}}, 1, {}, {503}},
        {"update of an interface", 8, {{102, 1, 113, 1}}, 1, {"Update handling\n"}, {304}},
        {"update of an MSTI", 8, {{102, 3, 122, 2}}, 1, {"STP handler: Sending msti update  message\n"}, {504}},
        {"update of a bridge", 8, {{102, 1}}, 1, {}, {204}},
        {"CIST topology change of two bridges", 10, {{102, 1}, {102, 3}}, 1, {"CIST Topology Change handling\n"},
         {203, 203}},
        {"CIST topology change of an interface", 10, {{102, 1, 113, 1}}, 1, {}, {}},
        {"enable of a bridge", 3, {{102, 1}}, 1, {}, {201, 301}},
        {"remove of an interface", 6, {{102, 1, 113, 1}}, 1, {}, {302}},
        {"a path that names nothing", 3, {{102, 9}}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        // Without this, a line traced by an earlier case would count towards this one and the
        // check for exactly one would fail.
        lab.host.Clear();
        // Needs a name of its own, because HandleConfigEvent takes the event by non-const
        // reference.
        auto event = Event(c.command, c.paths);
        EXPECT_EQ(handler.HandleConfigEvent(event), c.result) << c.what;
        const std::vector<DaemonFrame> frames = Sent(handler);
        std::vector<int> kinds;
        for (std::size_t i = 0; i < frames.size(); ++i) kinds.push_back(KindOf(frames[i]));
        EXPECT_EQ(kinds, c.kinds) << c.what;
        for (const char* line : c.traces) EXPECT_EQ(Count(lab, line), 1) << c.what << ": " << line;
        // Both kinds of topology change go out as 203; only this word tells them apart, 0 for the
        // CIST and 0xFFFF for command 9.
        if (c.command == 10) {
            for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(Word(frames[i], OV_STP_BR_TC_WORD), 0u);
        }
        // Limited to bridge messages: the MSTI's topology change is a 503 with a layout of its
        // own, and a disabled bridge or an interface sends no frame to look at.
        if (c.command == 9 && !c.kinds.empty() && c.kinds[0] == 203) {
            EXPECT_EQ(Word(frames[0], OV_STP_BR_TC_WORD), 0xFFFFu);
        }
    }
    handler.Stop();
}

// A request has to name an existing object at exactly the right depth. The call returns true in
// each case, so only the frames show whether a request was passed on.
TEST_F(StpFixture, ClientRequestsGoToTheDaemonOnlyForAnExactPath)
{
    Lab lab(3, "STP");
    Fill(lab);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    Sent(handler);
    const EmProto_eHal::EmProto_EClientID client = Client();
    EXPECT_TRUE(handler.ProcessClientMessage(Request(27, {102, 1}), client));
    EXPECT_TRUE(handler.ProcessClientMessage(Request(27, {102}), client));
    EXPECT_TRUE(handler.ProcessClientMessage(Request(27, {102, 1, 113, 1}), client));
    EXPECT_TRUE(handler.ProcessClientMessage(Request(28, {102, 1, 113, 1}), client));
    EXPECT_TRUE(handler.ProcessClientMessage(Request(28, {102, 1, 113, 7}), client));
    EXPECT_TRUE(handler.ProcessClientMessage(Request(99, {102, 1}), client));
    const std::vector<DaemonFrame> frames = Sent(handler);
    // Two of the six requests qualify. The others name no bridge id, go deeper than a bridge, name
    // interface 7, which does not exist, or have the unknown type 99.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(KindOf(frames[0]), 211);
    EXPECT_EQ(frames[0].body.size() + 4, unsigned{OV_STP_BR_REQ_LEN});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frames[0].body[OV_STP_BR_REQ_CLIENT - 4])), "host-a");
    // The client's id follows its name, 128 bytes after the start of the client record.
    EXPECT_EQ(Word(frames[0], OV_STP_BR_REQ_CLIENT + 128), 9u);
    EXPECT_EQ(KindOf(frames[1]), 311);
    EXPECT_EQ(Word(frames[1], OV_STP_IF_ID), 1u);
    // The line is traced on arrival, before the path is judged, so the two refused bridge requests
    // count as well.
    EXPECT_EQ(Count(lab, "STP::ProtocolHandler: Received GetBridgeInfo Message\n"), 3);
    EXPECT_EQ(Count(lab, "STP::ProtocolHandler: Received GetInterfaceInfo Message\n"), 2);
    EXPECT_EQ(Count(lab, "STP::ProtocolHandler: Received Unknown message of Type (99)\n"), 1);
    // A path cut before its last id, or inside it, is no exact path: not
    // sent, as a request that does not read.
    for (const auto& [type, path] : {std::pair{27u, std::vector<uint32_t>{102, 1}},
                                     std::pair{28u, std::vector<uint32_t>{102, 1, 113, 1}}}) {
        for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies(path)) {
            SCOPED_TRACE(std::to_string(type) + " " + c.what);
            // The traces are not cleared in this loop, so each body is judged by how much the
            // count grows.
            const int unread = Count(lab, "STP::ProtocolHandler: information request does not read, not sent\n");
            auto request = Request(type, path);
            request.SetData(c.body);
            EXPECT_TRUE(handler.ProcessClientMessage(request, client));
            // Only the uncut body leads to a message; a cut one adds a trace line instead, so
            // exactly one of the two checks moves for each body.
            EXPECT_EQ(Sent(handler).size(), c.whole ? 1u : 0u);
            EXPECT_EQ(Count(lab, "STP::ProtocolHandler: information request does not read, not sent\n"),
                      unread + (c.whole ? 0 : 1));
        }
    }
    handler.Stop();
}

// A daemon frame as the link leaves it: the frame header in host order,
// STP's header big-endian, then the body.
Bytes DaemonMessage(uint8_t type, uint8_t subType, const Bytes& body, int stated = -1)
{
    // Four bytes of frame header followed by four of STP header; the body is appended last.
    Bytes frame(8, 0);
    frame[0] = OV_STP_APP;
    frame[1] = 3;
    // The frame header's length covers the STP header and the body: the five bytes of "stpd!" give
    // 9.
    const uint16_t rest = static_cast<uint16_t>(4 + body.size());
    std::memcpy(frame.data() + 2, &rest, 2);
    frame[4] = type;
    frame[5] = subType;
    // The STP header's own length can be stated falsely: 300 is written as bytes 1 and 44 whatever
    // the body holds. The default of -1 states the true size.
    const uint16_t length = static_cast<uint16_t>(stated < 0 ? body.size() : stated);
    frame[6] = static_cast<uint8_t>(length >> 8);
    frame[7] = static_cast<uint8_t>(length);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// The client record as it stands at the head of a reply's body. It takes 132 bytes, so the five
// bytes of learned data below make a body of 137.
Bytes ClientRecord()
{
    Bytes record(OV_STP_CLIENT_LEN, 0);
    Client().Encode(record.data());
    return record;
}

// The handler is never started here: handling a daemon message needs only the frame and the port,
// not a link.
TEST_F(StpFixture, DaemonRepliesAreCountedAndHandedToTheClientTheyName)
{
    Lab lab(3, "STP");
    ProtocolHandler handler(&lab.port, nullptr);
    Bytes bridgeRecord(40, 0);
    // The fields are big-endian, so the last byte of the first four-byte word holds the whole
    // small value.
    bridgeRecord[3] = 6;  // bridge 6, no entries, flags 0
    Bytes shortRecord = bridgeRecord;
    shortRecord[7] = 2;  // two ports announced, none there
    const Bytes word = {0, 0, 0, 6};
    Bytes learned = ClientRecord();
    learned.insert(learned.end(), {1, 2, 3, 4, 5});
    struct Case {
        const char* what;
        Bytes frame;
        // Counted from the STP header, not from the start of the frame: a trace of five characters
        // gives 4 + 5 = 9.
        int consumed;
        // Excludes the client record, which only says where the answer goes: of the 137 bytes of
        // learned data the client gets 5.
        std::size_t forwarded;  // bytes to the client; 0 none
        int application = OV_STP_APP;
    };
    auto withRecord = [](const Bytes& rest) {
        Bytes b = ClientRecord();
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    // Sub-types that are not handled use up only the four header bytes. A stated length of 300
    // over a two-byte body is held to what is there, 4 + 2 = 6. A record that announces more ports
    // than it carries is used up whole, 4 + 172, yet nothing of it is forwarded.
    const Case cases[] = {
        {"empty trace", DaemonMessage(1, 10, {}), 4, 0},
        {"trace text", DaemonMessage(1, 10, {'s', 't', 'p', 'd', '!'}), 9, 0},
        {"other global", DaemonMessage(1, 3, {1, 2}), 4, 0},
        {"bridge learned data", DaemonMessage(2, 12, learned), 4 + 137, 5},
        {"bridge learned word", DaemonMessage(2, 13, withRecord(word)), 140, 4},
        {"interface information", DaemonMessage(3, 12, withRecord(bridgeRecord)), 136 + 40, 40},
        {"interface information past the reply", DaemonMessage(3, 12, withRecord(shortRecord)), 4 + 172, 0},
        {"a reply without its client", DaemonMessage(2, 12, {1, 2, 3}), 7, 0},
        {"a length past the frame", DaemonMessage(1, 10, {'a', 'b'}, 300), 6, 0},
        {"bridge other", DaemonMessage(2, 4, {1}), 4, 0},
        {"statistics", DaemonMessage(4, 1, {1, 2, 3}), 7, 0},
        {"another application", DaemonMessage(1, 10, {'x'}), 0, 0, 13},
    };
    for (const Case& c : cases) {
        lab.host.Clear();
        EXPECT_EQ(handler.HandleOvMsg(c.application, c.frame.data(), OV_FRAME_HDR_LEN), c.consumed) << c.what;
        const auto events = lab.host.Events();
        // An ASSERT, because the checks below read events[0].
        ASSERT_EQ(events.size(), c.forwarded == 0 ? 0u : 1u) << c.what;
        // Among the cases only the five-character trace has type 1 and uses 9 bytes, so this picks
        // out that one.
        if (c.application == OV_STP_APP && c.frame[4] == 1 && c.consumed == 9) {
            EXPECT_EQ(Count(lab, "stpd!"), 1);
        }
        if (std::string(c.what) == "interface information past the reply") {
            EXPECT_EQ(Count(lab, "shorter than its records, dropped"), 1);
        }
        if (c.forwarded == 0) continue;
        EXPECT_EQ(events[0].GetType(), 2u) << c.what;
        EXPECT_TRUE(events[0].GetClientId() == Client()) << c.what;
        EmProto_EArchive ar;
        // The event's data is itself a serialised protocol message, so it is read back through an
        // archive in loading mode before its fields can be compared.
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(events[0].GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
        ar >> message;
        EXPECT_EQ(message.GetType(), 5u);
        EXPECT_EQ(message.GetSubType(), 8u);
        EXPECT_EQ(message.GetProtocolName(), "STP");
        EXPECT_EQ(message.GetData().GetSize(), c.forwarded) << c.what;
    }
}

// What each reply of the table above answers the link, hands its client
// (the message's bytes) and traces, against a file.
TEST_F(StpFixture, DaemonReplyTranscriptIsPinned)
{
    Lab lab(3, "STP");
    ProtocolHandler handler(&lab.port, nullptr);
    Bytes bridgeRecord(40, 0);
    bridgeRecord[3] = 6;
    Bytes shortRecord = bridgeRecord;
    shortRecord[7] = 2;
    const Bytes word = {0, 0, 0, 6};
    Bytes learned = ClientRecord();
    learned.insert(learned.end(), {1, 2, 3, 4, 5});
    auto withRecord = [](const Bytes& rest) {
        Bytes b = ClientRecord();
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    };
    struct Case {
        const char* what;
        Bytes frame;
        int application = OV_STP_APP;
    };
    const Case cases[] = {
        {"empty trace", DaemonMessage(1, 10, {})},
        {"trace text", DaemonMessage(1, 10, {'s', 't', 'p', 'd', '!'})},
        {"other global", DaemonMessage(1, 3, {1, 2})},
        {"bridge learned data", DaemonMessage(2, 12, learned)},
        {"bridge learned word", DaemonMessage(2, 13, withRecord(word))},
        {"bridge learned word cut", DaemonMessage(2, 13, withRecord({0, 0}))},
        {"interface information", DaemonMessage(3, 12, withRecord(bridgeRecord))},
        {"interface information past the reply", DaemonMessage(3, 12, withRecord(shortRecord))},
        {"interface other", DaemonMessage(3, 4, withRecord(bridgeRecord))},
        {"a reply without its client", DaemonMessage(2, 12, {1, 2, 3})},
        {"a length past the frame", DaemonMessage(1, 10, {'a', 'b'}, 300)},
        {"bridge other", DaemonMessage(2, 4, {1})},
        {"statistics", DaemonMessage(4, 1, {1, 2, 3})},
        {"another application", DaemonMessage(1, 10, {'x'}), 13},
    };
    // The time differs from run to run and has to go before the lines can be compared with a file.
    const std::regex clock("^ *[0-9]+:[0-9]+:[0-9]+:");  // the time of day a line starts with
    std::string transcript;
    for (const Case& c : cases) {
        lab.host.Clear();
        const int consumed = handler.HandleOvMsg(c.application, c.frame.data(), OV_FRAME_HDR_LEN);
        transcript += "== " + std::string(c.what) + " -> " + std::to_string(consumed) + "\n";
        for (const auto& event : lab.host.Events()) {
            transcript += "event " + std::to_string(event.GetType()) + " " + event.GetClientId().GetName() + ":";
            for (unsigned i = 0; i < event.GetData().GetSize(); ++i) {
                // Room for a space, two hex digits and the terminating zero.
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", event.GetData()[i]);
                transcript += hex;
            }
            transcript += "\n";
        }
        for (const std::string& line : lab.host.Traces()) transcript += "trace " + std::regex_replace(line, clock, "");
    }
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/replyTranscript.txt");
    // With the variable set, the file is rewritten and then compared with itself, so such a run
    // passes whatever the output; the new file has to be checked by its differences. The temporary
    // stream closes at the end of the statement, before the file is read back.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    // A missing file reads as empty and so fails here, because the transcript is not empty.
    EXPECT_EQ(transcript, expected.str());
}

// Checks how a per-VLAN bridge is split over messages: the number of entries in each, the flags
// that mark its place in the series, and the message length that follows from the count.
TEST_F(StpFixture, PerVlanBridgesGoAsSeriesOfSeventySixAtMost)
{
    struct Case {
        // The number of enabled VLANs; the bridge is given as many disabled ones, which must not
        // be counted.
        unsigned vlans;
        std::vector<unsigned> entries;
        std::vector<int> flags;
    };
    // The first message carries flag value 4, and a message with at least two more behind it
    // carries 2. So 300 VLANs go as 76, 76, 76 and 72 with flags 6, 2, 0 and 0, while 77 need only
    // 4 and 0. A bridge without enabled VLANs sends nothing at all.
    const Case cases[] = {
        {0, {}, {}},
        {5, {5}, {4}},
        {76, {76}, {4}},
        {77, {76, 1}, {4, 0}},
        {152, {76, 76}, {4, 0}},
        {200, {76, 76, 48}, {6, 0, 0}},
        {300, {76, 76, 76, 72}, {6, 2, 0, 0}},
    };
    Lab lab(3, "STP");
    lab.Root().SetEnabled(true);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    Sent(handler);
    uint32_t id = 0;
    for (const Case& c : cases) {
        ConfigBridge bridge;
        bridge.SetEnabled(true);
        bridge.SetMode(ConfigBridge::kModePvst);
        bridge.SetAutoPickBridgeMAC(false);
        ConfigMultipleSpanningTreeInstances vlan;
        for (unsigned i = 0; i < c.vlans; ++i) {
            vlan.SetEnabled(true);
            bridge.AddVlan(vlan);
            vlan.SetEnabled(false);  // disabled ones between are skipped
            bridge.AddVlan(vlan);
        }
        id = lab.Root().AddBridge(bridge);
        // Sends the bridge stored in the tree, not the local one that was added: SendBridge moves
        // the series flags and the VLAN cursor in the object it is given.
        handler.SendBridge(*lab.Root().GetBridgeList().GetByID(id), kSubUpdate);
        std::vector<unsigned> entries;
        std::vector<int> flags;
        const std::vector<DaemonFrame> frames = Sent(handler);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            entries.push_back(Half(frames[i], OV_STP_BR_COUNT));
            flags.push_back(frames[i].body.at(OV_STP_BR_FLAGS - 4));
            // Each VLAN entry adds 32 bytes to the fixed part, and the 4 stands for the frame
            // header: a last message with one entry is OV_STP_BR_LEN + 32 bytes long.
            EXPECT_EQ(frames[i].body.size() + 4, OV_STP_BR_LEN + 32u * entries.back());
        }
        EXPECT_EQ(entries, c.entries) << c.vlans;
        EXPECT_EQ(flags, c.flags) << c.vlans;
    }
    handler.Stop();
}

// The bytes of per-VLAN series, message by message, against a file: an
// enable and an update of bridges of 77 and 300 VLANs.
TEST_F(StpFixture, PerVlanSeriesBytesArePinned)
{
    Lab lab(3, "STP");
    lab.Root().SetEnabled(true);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    Sent(handler);
    std::string transcript;
    // 77 is the smallest number that needs a second message; 300 makes a series of four, long
    // enough for a middle message with flag value 2.
    for (unsigned vlans : {77u, 300u}) {
        ConfigBridge bridge;
        bridge.SetEnabled(true);
        bridge.SetMode(ConfigBridge::kModePvst);
        bridge.SetAutoPickBridgeMAC(false);
        ConfigMultipleSpanningTreeInstances vlan;
        vlan.SetEnabled(true);
        for (unsigned i = 0; i < vlans; ++i) bridge.AddVlan(vlan);
        const uint32_t id = lab.Root().AddBridge(bridge);
        // Both go out from the same stored bridge, so the file also pins that the update is right
        // after the enable has moved the bridge's cursor and flags.
        for (int subType : {kSubEnable, kSubUpdate}) {
            handler.SendBridge(*lab.Root().GetBridgeList().GetByID(id), subType);
            transcript += "== " + std::to_string(vlans) + " vlans, sub-type " + std::to_string(subType) + "\n";
            for (const DaemonFrame& f : Sent(handler)) {
                // A trace-level frame is no part of a series, and its body would add bytes that
                // have nothing to do with the VLANs.
                if (f.app == OV_APP_CONTROL) continue;
                transcript += "frame:";
                for (uint8_t b : f.body) {
                    char hex[4];
                    std::snprintf(hex, sizeof hex, " %02x", b);
                    transcript += hex;
                }
                transcript += "\n";
            }
        }
    }
    handler.Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/vlanSeries.txt");
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

// The limits apply to enabled entries. What is over the limit is left out and traced with its
// number, and the rest is still sent.
TEST_F(StpFixture, TheLimitsOfVlansAndMstisAreTracedAndKept)
{
    Lab lab(3, "STP");
    lab.Root().SetEnabled(true);
    ProtocolHandler handler(&lab.port, nullptr);
    handler.Start();
    Sent(handler);
    ConfigBridge pvst;
    pvst.SetEnabled(true);
    pvst.SetMode(ConfigBridge::kModePvst);
    ConfigMultipleSpanningTreeInstances item;
    item.SetEnabled(true);
    for (int i = 0; i < 5000; ++i) pvst.AddVlan(item);
    handler.SendBridge(*lab.Root().GetBridgeList().GetByID(lab.Root().AddBridge(pvst)), kSubEnable);
    std::vector<DaemonFrame> frames = Sent(handler);
    // 4094 VLANs at 76 per message fill 53 messages with 4028 and leave 66 for the 54th.
    ASSERT_EQ(frames.size(), 54u);
    unsigned total = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) total += Half(frames[i], OV_STP_BR_COUNT);
    EXPECT_EQ(total, 4094u);
    EXPECT_EQ(Half(frames[53], OV_STP_BR_COUNT), 66);
    EXPECT_EQ(Count(lab, "STP handler:  VLANs configured 5000 exceeds maximum number of VLANs 4094 allowed. "
                         "Dropping extra 906 VLANs.\n"),
              1);

    ConfigBridge mstp;
    mstp.SetEnabled(true);
    mstp.SetMode(ConfigBridge::kModeMstp);
    for (int i = 0; i < 70; ++i) {
        // Disables the entries at 16, 33, 50 and 67, which leaves 66 of the 70 enabled: two over
        // the limit of 64. Counting the disabled ones too would report six dropped.
        item.SetEnabled(i % 17 != 16);
        mstp.AddMsti(item);
    }
    handler.SendBridge(*lab.Root().GetBridgeList().GetByID(lab.Root().AddBridge(mstp)), kSubEnable);
    frames = Sent(handler);
    // Unlike VLANs, the MSTIs are not spread over a series: the bridge stays one message and the
    // extra ones are dropped.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body.size() + 4, 2172u);
    EXPECT_EQ(Count(lab, "STP handler:  MSTIs configured 66 exceeds maximum number of MSTIs 64 allowed. Dropping "
                         "extra 2 MSTIs.\n"),
              1);
    handler.Stop();
}

// Works with two statistics lists, the one handed to the constructor and the one found through the
// port, and checks which calls reach which.
TEST_F(StpFixture, TraceLevelsAndStatisticsOfThePortsList)
{
    Lab lab(3, "STP");
    EmProto_EStatList given;
    given.SetStat(46, 5);
    EmProto_EStatList& ports = AddStatList(lab.port.GetStatLists(), lab.stats);
    ProtocolHandler handler(&lab.port, &given);
    EEventDataSetTrace level(3);
    EXPECT_EQ(handler.SetTraceLevel(level), 0) << "no link before the start";
    handler.Start();
    // The start has cleared the 5 that was put into the constructor's list above.
    EXPECT_EQ(given.GetStat(46), 0);
    // Takes out the start's frames, so that the one frame expected below can only be the new
    // level.
    std::vector<DaemonFrame> frames = Sent(handler);
    EXPECT_EQ(handler.SetTraceLevel(level), 1);
    frames = Sent(handler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Option(), 3);
    EXPECT_EQ(frames[0].port, 3);
    EXPECT_EQ(Count(lab, "Set Trace Message at Level 3 Sent To daemon\n"), 1);

    // Statistic 47 is set to 10 and lowered by 3 to 7; 48 goes up from 0 to 4. Kind 7 is none of
    // set, decrement and increment and leaves the 4 as it is.
    handler.SetStatValue(0, 47, 10);
    handler.SetStatValue(1, 47, 3);
    handler.SetStatValue(2, 48, 4);
    handler.SetStatValue(7, 48, 4);
    EXPECT_EQ(ports.GetStat(47), 7);
    EXPECT_EQ(ports.GetStat(48), 4);
    handler.Stop();
    EXPECT_EQ(ports.GetStat(47), 0);
    EXPECT_EQ(ports.GetStat(48), 0);

    EmProto_eHal::EmProto_EProtocolMessage summary;
    summary.SetSubType(3);
    EXPECT_EQ(handler.HandleGetSummary(summary, Client()), 0);
    EXPECT_TRUE(lab.host.Events().empty()) << "a server-statistics summary is not answered";
}

// Covers the sharing of the link between handlers, and then the handler as the protocol registry
// makes and clones it.
TEST_F(StpFixture, TwoPortsShareOneLinkAndTheLastStopRestartsTheDaemon)
{
    Lab first(3, "STP");
    Lab second(4, "STP");
    first.Root().SetEnabled(true);
    second.Root().SetEnabled(true);
    ProtocolHandler a(&first.port, nullptr);
    ProtocolHandler b(&second.port, nullptr);
    a.Start();
    b.Start();
    // Waits until a mark sent through the link has arrived, so the connection is certain to be up
    // before it is counted.
    Sent(a);
    EXPECT_EQ(daemon.Connections(), 1);
    // Counts the attached ports, not the connections: two ports on a single connection.
    EXPECT_EQ(ProtocolHandler::CurrentSendRecvThread()->GetAttachCount(), 2);
    a.Stop();
    // Must stop the test on failure, since the second port still depends on this link.
    ASSERT_NE(ProtocolHandler::CurrentSendRecvThread(), nullptr);
    // The first port's detach goes to the daemon; the link stays.
    EXPECT_TRUE(testsupport::Eventually([&] {
        // The detach arrives at the daemon some time after Stop returns, so the frames are looked
        // through repeatedly; a single look could come too early.
        for (const DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == 2 && f.port == 3) return true;
        }
        return false;
    }));
    EXPECT_EQ(RestartLog(), "");
    b.Stop();
    EXPECT_EQ(ProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");

    // Goes through the registered descriptor, which shows that the protocol's name leads to this
    // handler class.
    std::unique_ptr<EProtocolHandler> made(
        EProtocolRegistry::Find(ProtocolHandler::kProtocolName)->makeHandler(&first.port, nullptr));
    ASSERT_NE(dynamic_cast<ProtocolHandler*>(made.get()), nullptr);
    EXPECT_TRUE(made->MatchesProtocolName("STP"));
    EXPECT_FALSE(made->MatchesProtocolName("stp"));
    std::unique_ptr<EProtocolHandler> clone(made->Clone());
    // A clone begins unstarted and does not take a place on the link, but it keeps the original's
    // port.
    EXPECT_FALSE(static_cast<ProtocolHandler*>(clone.get())->IsRunning());
    EXPECT_EQ(clone->GetPort(), &first.port);
}

// What the start, every command on every kind of object and every client
// request send stpd and trace, byte for byte and line for line, against a
// golden transcript (the trace level at 8: the dumps too).
TEST_F(StpFixture, EventTranscriptIsPinned)
{
    Lab lab(3, "STP");
    Fill(lab);
    ProtocolHandler handler(&lab.port, nullptr);
    std::string transcript;
    // The traces are not cleared between steps; this is how many lines are already written, so
    // that each step adds only its own.
    std::size_t traced = 0;
    // The action runs first, then Sent waits for its frames, and only then are the traces read; in
    // another order a step's output could end up under the next title.
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        std::vector<DaemonFrame> frames;
        for (const DaemonFrame& f : Sent(handler)) {
            // The marks are trace-level frames of 101 and above and would only repeat the test's
            // own working; the level 8 that the start sends stays in.
            if (f.app != OV_APP_CONTROL || f.Option() < 100) frames.push_back(f);  // the marks left out
        }
        transcript += EmProto_Sim::FrameLines(frames);
        const std::vector<std::string> lines = lab.host.Traces();
        transcript += EmProto_Sim::TraceLinesOffLink(lines, traced, "Set Trace Message at Level 1");
        traced = lines.size();
    };
    step("start", [&] {
        handler.Start();
        return 1;
    });
    // Takes in enabled and disabled bridges and interfaces, the interface without a port
    // interface, an MSTI, an instance, an instance set, a bridge that does not exist, and the root
    // as the empty path.
    const std::vector<std::vector<uint32_t>> paths = {{102, 1},      {102, 2},      {102, 3},      {102, 1, 113, 1},
                                                      {102, 1, 113, 2}, {102, 3, 113, 1}, {102, 3, 122, 1},
                                                      {104, 1},      {105, 1},      {102, 9},      {}};
    for (const auto& path : paths) {
        for (int command : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
            step(std::to_string(command) + " " + EmProto_EComponentId(path).ToString(), [&] {
                // The root is named by an event without any path, not by one that holds an empty
                // path.
                auto event = Event(command, path.empty() ? std::vector<std::vector<uint32_t>>{}
                                                         : std::vector<std::vector<uint32_t>>{path});
                return handler.HandleConfigEvent(event);
            });
        }
    }
    const EmProto_eHal::EmProto_EClientID client = Client();
    // 27 and 28 are the two information requests, each tried on paths that suit it and paths that
    // do not; 99 stands for a type the handler does not know.
    for (uint32_t type : {27u, 28u, 99u}) {
        for (const auto& path : paths) {
            step("request " + std::to_string(type) + " " + EmProto_EComponentId(path).ToString(),
                 [&] { return handler.ProcessClientMessage(Request(type, path), client) ? 1 : 0; });
        }
    }
    // Comes after the last step, so the lines of the stop are not part of the transcript.
    handler.Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

}  // namespace stp_handler_test
