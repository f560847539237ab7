// The RIPng handler on a fake ripngd listening on a free port: the whole
// configuration at start, byte for byte; what each configuration change
// sends, and the transcript of every change pinned as one file; trace
// levels; the one link shared by all ports, the daemon restart
// after the last one leaves; a start the link refuses; the packet filter;
// and the handler as the port's protocol server runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eInterfaceTable.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eRIPngProtocol.h"
#include "eRIPngProtocolHandler.h"
#include "recordingFilterManager.h"
#include "ripngFrames.h"
#include "ripngTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using namespace ripngtest;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

// A named namespace: gtest derives each test from the fixture.
namespace ripng_handler_test {

// The trace filter in EventTranscriptIsPinned names "Level 3" in its text, so the two must change
// together.
constexpr uint8_t kMarkLevel = 3;  // the trace level the marks send
using Messages = ERIPngMessageHandler;

// Gives type times 10 plus subtype, so 51 is type 5, subtype 1. The expected sequences in this
// file are written in this form.
std::vector<int> Kinds(const std::vector<Frame>& frames)
{
    std::vector<int> kinds;
    for (const Frame& f : frames) kinds.push_back(f.type * 10 + f.subtype);
    return kinds;
}

// The ports are declared after the filter device and the daemon, so they are destroyed before the
// things they talk to. Tests make their handlers as locals, which are gone before TearDown drops
// the ports.
struct HandlerFixture : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-ripng"};
    std::filesystem::path root{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    int tcp = 0;
    std::size_t seen = 0;  // daemon frames the marks have consumed
    std::unique_ptr<TracedPort> first;
    std::unique_ptr<TracedPort> second;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), ERIPngProtocolHandler::kDaemonName));
        filters.SetPresent(true);
        // Port 0 lets the system choose a free port, so parallel test runs do not collide. The
        // number answered must reach the handler class before any handler starts.
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        ERIPngProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        first = std::make_unique<TracedPort>(5);
        second = std::make_unique<TracedPort>(6);
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        // The daemon address is static and outlives the fixture; without this reset, later tests
        // in the process would connect to a daemon that is gone.
        ERIPngProtocolHandler::SetDaemonAddress(ERIPngProtocolHandler::kDaemonHost, ERIPngProtocolHandler::kDaemonPort);
    }

    static ERIPngServer& Root(TracedPort& port) { return *GetRIPngServer(port.port.GetProtocolServer()); }

    // Answers an empty string when the log does not exist, so comparing with "" checks that no
    // restart script has run.
    std::string RestartLog()
    {
        std::ifstream in(root / "opt/ripngd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Sends a trace level through the handler and answers the RIPng frames
    // the daemon received before it since the last mark: what an action
    // sent, or that it sent nothing.
    std::vector<Frame> Mark(ERIPngProtocolHandler& handler)
    {
        EEventDataRIPng level(kMarkLevel, EEventDataRIPng::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<Frame> sent;
        for (const DaemonFrame& frame : before) {
            Frame f;
            // Control frames belong to the link and are skipped. A RIPng frame that cannot be
            // parsed is dropped as well, and shows up as a missing kind in the caller's
            // comparison.
            if (frame.app == OV_APP_RIPNG && ParseBody(frame.app, frame.port, frame.body, f)) sent.push_back(f);
        }
        return sent;
    }

    // Applies a command to the port's root and hands the event on, as the
    // protocol server does (a remove before it is applied).
    static int Apply(ERIPngProtocolHandler& handler, ERIPngServer& server, const ESingleCommand& command)
    {
        EmProto_eHal::ConfigEventRIPng event;
        if (command.GetType() == kRemove) {
            // A remove is filled in by hand and handled first, because the delete message is built
            // from objects that are still in the tree. For the other commands ApplyConfigEvent
            // fills the event, so the handler sees the new settings.
            event.SetServer(&server);
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            const int handled = handler.HandleConfigEvent(event);
            server.ApplyConfigEvent(command, &event);
            return handled;
        }
        server.ApplyConfigEvent(command, &event);
        return handler.HandleConfigEvent(event);
    }
};

// Router 1 (enabled) with interface 1 on the item with a long description,
// a disabled interface 2 and route range 1; router 2 disabled.
void BuildTree(ERIPngServer& server, const EmProto_EInterfaceTable* table, uint32_t itemId)
{
    server.SetInterfaceTable(table);
    server.SetRateControl(1000, 10);
    server.SetEnabled(true);
    ERIPngRouter router = Router(100);
    router.SetUpdateInterval(30);
    server.AddRouter(router);
    server.AddRouter(Router(200, false));
    // AddRouter stored a copy, so the children must go to the router held by the server and not to
    // the local one.
    ERIPngRouter& held = *server.GetRouter(1);
    held.AddInterface(Interface(static_cast<int>(itemId), true, 3, 2));
    // This interface is disabled and must be absent from the frames sent at start.
    held.AddInterface(Interface(static_cast<int>(itemId) + 1, false));
    ERIPngRouteRange range = Range("2001:db8:aa::", 64, 10);
    range.SetNextHop(Ip("fe80::1"));
    held.AddRouteRange(range);
}

TEST_F(HandlerFixture, StartSendsTheWholeConfiguration)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    std::string description;
    // Fourteen rounds of ten digits make 140 characters, 8 more than fit.
    for (int i = 0; i < 14; ++i) description += "0123456789";
    item.SetDescription(description);
    const uint32_t itemId = table.AddInterface(item);
    BuildTree(Root(*first), &table, itemId);
    {
        ERIPngProtocolHandler handler(&first->port);
        // Read just before Start, so that the first frame has the number before + 1 whatever
        // earlier tests have sent.
        const uint32_t before = Messages::MessagesNumbered();
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        EXPECT_EQ(first->Count("Configurations Sent to OvOS, RIPng Protocol Handler Started\n"), 1);
        const std::vector<Frame> frames = Mark(handler);
        // Open (21) and flush (24) come first, then router 1 with its interface, range and rate
        // control, then router 2 with only its rate control. The start (22) comes last, after the
        // whole configuration.
        ASSERT_EQ(Kinds(frames), (std::vector<int>{21, 24, 51, 61, 71, 26, 51, 26, 22}));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].port, 5);
            EXPECT_EQ(frames[i].version, 1);
            EXPECT_EQ(frames[i].reserved, 0);
            EXPECT_EQ(frames[i].msgId, static_cast<uint16_t>(before + 1 + i)) << "numbered in the order sent";
            EXPECT_EQ(frames[i].length, 8 + frames[i].payloadLength);
            EXPECT_EQ(frames[i].payload.size(), frames[i].payloadLength);
        }
        EXPECT_TRUE(frames[0].payload.empty());
        // Local ID 1, interval 30, the default offset 5, no options, enabled. The router ID 100 is
        // not part of it.
        EXPECT_EQ(frames[2].payload, (Bytes{0x00, 0x01, 0x00, 30, 0x00, 5, 0x00, 0x01}));
        // The third byte is 1 because response mode 2 is sent as code 1. The metric 3, the local
        // ID and the item ID follow as four-byte numbers.
        Bytes iface = {0x00, 0x01, 0x01, 0x00, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, static_cast<uint8_t>(itemId)};
        iface.insert(iface.end(), description.begin(), description.begin() + 132);
        EXPECT_EQ(frames[3].payload, iface) << "the description cut at 132 bytes, no terminating zero";
        Bytes range = {0, 0, 0, 1, 0x00, 0x01, 0x00, 0x00, 64, 0x01, 0x01, 0x00,
                       0x20, 0x01, 0x0d, 0xb8, 0x00, 0xaa, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01,
                       0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0};
        EXPECT_EQ(frames[4].payload, range);
        // The rate control of 1000 and 10, with 1000 written as 0x03E8.
        EXPECT_EQ(frames[5].payload, (Bytes{0, 0, 0x03, 0xE8, 0, 0, 0, 10}));
        EXPECT_EQ(frames[6].payload, (Bytes{0x00, 0x02, 0x00, 30, 0x00, 5, 0x00, 0x00}));
        // 0x209 is 2 * 256 + 9 = 521. After Stop the last request names the same port with 0x61 in
        // place of 0x60.
        EXPECT_EQ(filters.RequestTexts().back(), "0x60 [0x209]") << "UDP 521 in the port's filter";

        // A second start sends nothing.
        handler.Start();
        EXPECT_TRUE(Mark(handler).empty());
        handler.Stop();
        EXPECT_FALSE(handler.IsStarted());
        EXPECT_EQ(first->Count("RIPng Protocol Handler Stopped\n"), 1);
        EXPECT_EQ(filters.RequestTexts().back(), "0x61 [0x209]");
    }
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), nullptr);
    // This was the only port on the link, so its leaving runs the restart scripts, stop before
    // start.
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(HandlerFixture, EachConfigurationChange)
{
    ERIPngServer& server = Root(*first);
    // The null table serves here because only the kinds of the frames are compared, not the
    // descriptions.
    BuildTree(server, nullptr, 4);
    ERIPngProtocolHandler handler(&first->port);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // Uses up the frames of the start, so that the first case sees only its own.
    Mark(handler);
    struct Case {
        const char* what;
        ESingleCommand command;
        // An empty list means that the change must send nothing at all.
        std::vector<int> kinds;
    };
    // The cases share one tree and depend on their order. {0, 1} names the router list, {0, 1, 1,
    // 1} the interfaces of router 1 and {0, 1, 1, 2} its ranges. The added interfaces get IDs 3
    // and 4 and the added range ID 2, which later cases remove by number. When the router is
    // edited, interfaces 1 and 2 are enabled, 3 is gone and 4 is disabled, which gives 51, 61, 61,
    // 71.
    const Case cases[] = {
        // An interface's new settings reach the daemon as a new interface.
        {"edit an enabled interface", Command(kEdit, {0, 1, 1, 1}, {1}, Value(7), {3}), {62, 61}},
        {"edit a disabled interface", Command(kEdit, {0, 1, 1, 1}, {2}, Value(7), {3}), {}},
        {"replace an interface", Command(kReplace, {0, 1, 1, 1}, {1}, configtest::Archived(Interface(4))), {62, 61}},
        {"disable an interface", Command(kDisable, {0, 1, 1, 1}, {1}), {62}},
        {"enable two interfaces", Command(kEnable, {0, 1, 1, 1}, {1, 2}), {61, 61}},
        {"disable a range", Command(kDisable, {0, 1, 1, 2}, {1}), {71}},
        {"enable a range", Command(kEnable, {0, 1, 1, 2}, {1}), {71}},
        {"edit a range", Command(kEdit, {0, 1, 1, 2}, {1}, Value(uint16_t{5}), {0, 2}), {71}},
        {"add an interface", Command(kAdd, {0, 1, 1, 1}, {}, configtest::Archived(Interface(9))), {61}},
        {"add a disabled interface", Command(kAdd, {0, 1, 1, 1}, {}, configtest::Archived(Interface(9, false))), {}},
        {"add a range", Command(kAdd, {0, 1, 1, 2}, {}, configtest::Archived(Range("2001:db8:b::", 48, 1))), {71}},
        {"remove an interface", Command(kRemove, {0, 1, 1, 1}, {3}), {62}},
        {"remove a range", Command(kRemove, {0, 1, 1, 2}, {2}), {72}},
        {"edit a router", Command(kEdit, {0, 1}, {1}, Value(1), {4}), {51, 61, 61, 71}},
        {"disable a router", Command(kDisable, {0, 1}, {1}), {51}},
        {"enable an interface of a disabled router", Command(kEnable, {0, 1, 1, 1}, {2}), {}},
        {"enable a router", Command(kEnable, {0, 1}, {1}), {51, 61, 61, 71}},
        {"add a router", Command(kAdd, {0, 1}, {}, configtest::Archived(Router(300))), {51}},
        {"remove two routers", Command(kRemove, {0, 1}, {3, 2}), {52, 52}},
        {"the server itself", Command(kEnable, {}, {0}), {}},
        {"nothing named", Command(kEnable, {0, 1}, {9}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first->Take();
        // The answer is 1 even for changes that send nothing: it says that the handler took the
        // event, not that a frame went out.
        EXPECT_EQ(Apply(handler, server, c.command), 1);
        EXPECT_EQ(Kinds(Mark(handler)), c.kinds);
    }
    // The router edit set option bit 0; the ancestor was traced once.
    ERIPngRouter& router = *server.GetRouter(1);
    EXPECT_EQ(router.GetOptionMode(), 1);
    EXPECT_EQ(Apply(handler, server, Command(kDisable, {0, 1}, {1})), 1);
    // Clears the trace after the router was disabled, so that the exact comparison below covers
    // the interface change alone.
    first->Take();
    EXPECT_EQ(Apply(handler, server, Command(kDisable, {0, 1, 1, 1}, {1})), 1);
    EXPECT_EQ(first->Take(),
              (std::vector<std::string>{"Failed to update Interface as Ancestor config Item is not ebnabled!!!\n"}));
    const std::vector<Frame> frames = Mark(handler);
    // The one frame comes from disabling the router. Disabling the interface sent nothing, because
    // its router was already off.
    ASSERT_EQ(Kinds(frames), (std::vector<int>{51}));
    EXPECT_EQ(frames[0].payload[OV_RIPNG_RTR_OPTIONS], OV_RIPNG_RTR_OPTION_MODE);
    // Types outside 2 to 7 are not the handler's.
    EmProto_eHal::ConfigEventRIPng other;
    other.SetCommandType(8);
    EXPECT_EQ(handler.HandleConfigEvent(other), 0);
    handler.Stop();
}

// What each configuration change sends ripngd and traces, with the router
// enabled and disabled and with a router missing: the frames byte for byte
// and the trace lines, step by step. A trace level after each step marks
// where its frames end.
TEST_F(HandlerFixture, EventTranscriptIsPinned)
{
    ERIPngServer& server = Root(*first);
    BuildTree(server, nullptr, 4);
    ERIPngProtocolHandler handler(&first->port);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    std::string transcript;
    // The result is an argument, so in a call such as step(what, Apply(...)) the change is
    // complete before the mark is sent. The lambda returns nothing, which ASSERT_TRUE needs; a
    // failed assertion leaves only the lambda and the test goes on.
    auto step = [&](const std::string& title, int result) {
        transcript += "== " + title + " -> " + std::to_string(result) + "\n";
        EEventDataRIPng level(kMarkLevel, EEventDataRIPng::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "no mark after " << title;
        std::vector<DaemonFrame> sent;
        for (const DaemonFrame& frame : before) {
            if (frame.app == OV_APP_RIPNG) sent.push_back(frame);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        for (const std::string& line : first->Take()) {
            // The mark's own trace line and the lines about the link's state are left out, so the
            // transcript holds only what the step caused. The lines bring their own line breaks.
            if (line.find("Set Trace Message at Level 3") == std::string::npos && !EmProto_Sim::IsLinkStateLine(line)) {
                transcript += "trace " + line;
            }
        }
    };
    // Everything up to the first mark is the start's, pinned on its own.
    step("start", 1);
    // Only the text is thrown away. The step before it also used up the start's frames and trace
    // lines, which would otherwise appear under the first case.
    transcript.clear();
    struct Case {
        const char* what;
        ESingleCommand command;
    };
    // As above, each case runs on the tree the earlier ones left. After "disable a router", five
    // cases change children of router 1 while it is off, and "enable a router" then sends it again
    // with the settings made meanwhile.
    const Case cases[] = {
        {"edit an enabled interface", Command(kEdit, {0, 1, 1, 1}, {1}, Value(7), {3})},
        {"edit a disabled interface", Command(kEdit, {0, 1, 1, 1}, {2}, Value(7), {3})},
        {"replace an interface", Command(kReplace, {0, 1, 1, 1}, {1}, configtest::Archived(Interface(4)))},
        {"disable an interface", Command(kDisable, {0, 1, 1, 1}, {1})},
        {"enable two interfaces", Command(kEnable, {0, 1, 1, 1}, {1, 2})},
        {"disable a range", Command(kDisable, {0, 1, 1, 2}, {1})},
        {"enable a range", Command(kEnable, {0, 1, 1, 2}, {1})},
        {"edit a range", Command(kEdit, {0, 1, 1, 2}, {1}, Value(uint16_t{5}), {0, 2})},
        {"add an interface", Command(kAdd, {0, 1, 1, 1}, {}, configtest::Archived(Interface(9)))},
        {"add a disabled interface", Command(kAdd, {0, 1, 1, 1}, {}, configtest::Archived(Interface(9, false)))},
        {"add a range", Command(kAdd, {0, 1, 1, 2}, {}, configtest::Archived(Range("2001:db8:b::", 48, 1)))},
        {"remove an interface", Command(kRemove, {0, 1, 1, 1}, {3})},
        {"remove a range", Command(kRemove, {0, 1, 1, 2}, {2})},
        {"edit a router", Command(kEdit, {0, 1}, {1}, Value(1), {4})},
        {"disable a router", Command(kDisable, {0, 1}, {1})},
        {"enable an interface of a disabled router", Command(kEnable, {0, 1, 1, 1}, {2})},
        {"disable an interface of a disabled router", Command(kDisable, {0, 1, 1, 1}, {1})},
        {"edit an interface of a disabled router", Command(kEdit, {0, 1, 1, 1}, {1}, Value(7), {3})},
        {"enable a range of a disabled router", Command(kEnable, {0, 1, 1, 2}, {1})},
        {"edit a range of a disabled router", Command(kEdit, {0, 1, 1, 2}, {1}, Value(uint16_t{6}), {0, 2})},
        {"enable a router", Command(kEnable, {0, 1}, {1})},
        {"add a router", Command(kAdd, {0, 1}, {}, configtest::Archived(Router(300)))},
        {"enable the disabled router", Command(kEnable, {0, 1}, {2})},
        {"remove two routers", Command(kRemove, {0, 1}, {3, 2})},
        {"the server itself", Command(kEnable, {}, {0})},
        {"nothing named", Command(kEnable, {0, 1}, {9})},
    };
    for (const Case& c : cases) step(c.what, Apply(handler, server, c.command));
    // The stop comes after the last step, so what it sends and traces stays out of the transcript.
    handler.Stop();
    // The two strings are joined by the compiler, so PROTOEMU_TEST_DATA_DIR must expand to a
    // string literal.
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

TEST_F(HandlerFixture, TraceLevelsReachTheDaemon)
{
    ERIPngProtocolHandler handler(&first->port);
    EEventDataRIPng level(6, EEventDataRIPng::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(level), 0) << "not started: no link to send on";
    Root(*first).SetEnabled(true);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // Drops the trace of the start, since the next check compares the complete list of lines.
    first->Take();
    EXPECT_EQ(handler.SetTraceLevel(level), 1);
    EXPECT_EQ(first->Take(), (std::vector<std::string>{"Set Trace Message at Level 6 Sent To daemon\n"}));
    // The frame travels over a socket, so the check is repeated until it arrives. The port number
    // 5 must match too, as it tells for which port the level is meant.
    ASSERT_TRUE(testsupport::Eventually([&] {
        for (const DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL && f.Option() == 6 &&
                f.port == 5) {
                return true;
            }
        }
        return false;
    }));
    // An event of the right family but of an unknown kind is turned down with 0.
    EEventDataRIPng unknown(6, EEventDataRIPng::kUnknownEvent);
    EXPECT_EQ(handler.SetTraceLevel(unknown), 0);
    // An event of another family is turned down too, even though it asks for the same thing with
    // the same level.
    EEventDataOAM stranger(6, EEventDataOAM::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(stranger), 0);
    handler.Stop();
}

TEST_F(HandlerFixture, TwoPortsShareOneLink)
{
    Root(*first).SetEnabled(true);
    Root(*second).SetEnabled(true);
    ERIPngProtocolHandler one(&first->port);
    ERIPngProtocolHandler two(&second->port);
    one.Start();
    // The link is static in the handler class. The first handler to start creates it, and later
    // ones attach to the same object.
    EOvOSMultiNicSendRecvThread* link = ERIPngProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(link, nullptr);
    two.Start();
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), link);
    EXPECT_EQ(link->GetAttachCount(), 2);
    EXPECT_EQ(one.GetSendRecvThread(), two.GetSendRecvThread());
    // Once the mark has arrived, everything the second port sent at its start has arrived as well,
    // so the connection count that follows is settled.
    Mark(two);
    EXPECT_EQ(daemon.Connections(), 1);

    one.Stop();
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), link) << "the other port still runs";
    EXPECT_EQ(RestartLog(), "");
    // A port that leaves while others remain announces it with a final clear carrying its own port
    // number; the connection stays open for the rest.
    EXPECT_TRUE(testsupport::Eventually([&] {
        for (const DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL && f.port == 5) return true;
        }
        return false;
    })) << "the first port detached";
    two.Stop();
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n") << "the last port out restarts the daemon";

    // A later start makes a new link.
    one.Start();
    EXPECT_TRUE(one.IsStarted());
    // The daemon counts connections over its whole life, so the new link is the second one
    // although the first is closed.
    EXPECT_TRUE(daemon.WaitForConnections(2));
    one.Stop();
}

// A start whose configuration the link refuses leaves the handler stopped:
// not started, no filter, off the link.
TEST_F(HandlerFixture, ARefusedLinkLeavesTheHandlerStopped)
{
    Root(*first).SetEnabled(true);
    // The second port gets a full tree, while the first only needs to be enabled to bring up the
    // link.
    BuildTree(Root(*second), nullptr, 1);
    ERIPngProtocolHandler one(&first->port);
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    // Makes sure the link works and its frames have arrived before the connection is cut.
    Mark(one);
    EOvOSMultiNicSendRecvThread* link = ERIPngProtocolHandler::CurrentSendRecvThread();
    // The daemon goes away: the link fails and refuses every frame after.
    daemon.DropConnection();
    // The link notices the loss on its own time. Starting the second port earlier could still find
    // it accepting frames.
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    // Forgets the requests of the first port's start, so the list below can be empty only if the
    // second port asked for nothing.
    filters.ClearRequests();
    ERIPngProtocolHandler two(&second->port);
    two.Start();
    EXPECT_FALSE(two.IsStarted());
    EXPECT_EQ(two.GetMessageHandler(), nullptr);
    EXPECT_EQ(second->Count("Failed to establish communication with ripngd\n"), 1);
    EXPECT_EQ(second->Count("Error Sending Configuration to OvOS\n"), 1);
    EXPECT_EQ(second->Count("RIPng Protocol Handler Started"), 0);
    EXPECT_TRUE(filters.RequestTexts().empty()) << "no filter for a handler that did not start";
    // The first handler is still attached, which keeps the link alive and this pointer valid. A
    // count of 2 would mean the failed start had kept its place, and the restart at the end would
    // then not come.
    EXPECT_EQ(link->GetAttachCount(), 1) << "the second port left the link again";
    // Nothing to send through: configuration changes are dropped quietly.
    EXPECT_EQ(Apply(two, Root(*second), Command(kDisable, {0, 1}, {1})), 1);
    EXPECT_EQ(RestartLog(), "");
    // The first port is the last to leave, so the daemon is restarted even though the link had
    // failed.
    one.Stop();
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(HandlerFixture, NamesFiltersAndClones)
{
    ERIPngProtocolHandler handler(&first->port);
    EXPECT_TRUE(handler.MatchesProtocolName("RIPNG"));
    // The name must match exactly: other capitals, a trailing space, a shorter name and an empty
    // one are all turned down.
    for (const char* other : {"RIPng", "RIPNG ", "RIP", ""}) EXPECT_FALSE(handler.MatchesProtocolName(other)) << other;
    EXPECT_EQ(handler.GetProtocolName(), "RIPNG");
    EXPECT_EQ(handler.GetServer(), &Root(*first));
    // Without a port there is no server to find, and the handler answers null.
    EXPECT_EQ(ERIPngProtocolHandler(nullptr).GetServer(), nullptr);
    RecordingFilterManager recorded;
    ERIPngProtocolHandler::AddPortFilter(&recorded);
    ERIPngProtocolHandler::RemovePortFilter(&recorded);
    // A null filter manager is passed over without effect, so the record keeps its two calls.
    ERIPngProtocolHandler::AddPortFilter(nullptr);
    EXPECT_EQ(recorded.calls, (std::vector<std::string>{"add udp 521", "remove udp 521"}));
    // The caller owns the clone, which works for the same port and writes to the same trace.
    std::unique_ptr<EProtocolHandler> clone(handler.Clone());
    EXPECT_EQ(clone->GetPort(), &first->port);
    EXPECT_EQ(clone->GetTrace(), handler.GetTrace());
    // No server: a start changes nothing.
    ERIPngProtocolHandler bare(nullptr);
    bare.Start();
    EXPECT_FALSE(bare.IsStarted());
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), nullptr);
}

// The port's protocol server starts the handler from the registry, hands
// it the commands of table messages and stops it.
TEST_F(HandlerFixture, ThroughThePortsProtocolServer)
{
    EProtocolServer& server = first->port.GetProtocolServer();
    const EmProto_eHal::EProtocolName& name = EmProto_eHal::EProtocolName::RIPNG();
    // The server refuses the start as long as the RIPng root is not enabled; the same call
    // succeeds after SetEnabled.
    EXPECT_FALSE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), name)) << "not enabled";
    Root(*first).SetEnabled(true);
    Root(*first).AddRouter(Router(1));
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), name));
    ASSERT_TRUE(daemon.WaitForFrames(1));
    EmProto_ECommandLog log;
    log.AddCommand(11, Command(kAdd, {0, 1, 1, 1}, {}, configtest::Archived(Interface(3))));
    // Both commands travel in one table message. The interface has to be sent before its router is
    // removed, and the delete needs the router while it is still in the tree.
    log.AddCommand(11, Command(kRemove, {0, 1}, {1}));
    server.ProcessTableMessage(configtest::TableMessage("RIPNG", log));
    // The tree is already up to date when ProcessTableMessage returns, whereas the frames may
    // still be on their way to the daemon.
    EXPECT_EQ(Root(*first).GetRouterList().Size(), 0u);
    std::vector<int> kinds;
    ASSERT_TRUE(testsupport::Eventually([&] {
        // Frames answers everything received so far, so each attempt must begin with an empty list
        // or earlier kinds would be counted twice.
        kinds.clear();
        for (const DaemonFrame& f : daemon.Frames()) {
            Frame parsed;
            if (f.app == OV_APP_RIPNG && ParseBody(f.app, f.port, f.body, parsed)) {
                kinds.push_back(parsed.type * 10 + parsed.subtype);
            }
        }
        // Waiting for at least seven lets an extra frame show up in the comparison below instead
        // of as a timeout.
        return kinds.size() >= 7;
    }));
    // The first five are the start: open, flush, router, rate control, start. Then 61 is the added
    // interface and 52 the removed router, whose interface gets no delete of its own.
    EXPECT_EQ(kinds, (std::vector<int>{21, 24, 51, 26, 22, 61, 52})) << "the remove before the router went";
    EXPECT_TRUE(server.StopProtocol(name));
    EXPECT_EQ(ERIPngProtocolHandler::CurrentSendRecvThread(), nullptr);
}

}  // namespace ripng_handler_test
