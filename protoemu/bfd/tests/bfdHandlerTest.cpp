// The BFD handler on a fake daemon listening on a free port: the flush of
// Start, the configuration events as requests (what an add under a disabled
// router traces, a remove's disable before the objects go), the client's
// enable in the daemon alone and learned request, trace levels, the one link
// of all ports with the daemon restart after the last, the UDP filters, and
// the learned reply toward the client and as the two CPF tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bfdTestObjects.h"
#include "configCommandTestSupport.h"
#include "eBFDProtocolHandler.h"
#include "eDaemonClientBodies.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolMessage.h"
#include "recordingCPFMessaging.h"
#include "testsupport/portLab.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace bfd_handler_test {

using namespace bfdtest;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;
using Bytes = std::vector<uint8_t>;
using Lab = testsupport::PortLab<ConfigBFDServer>;

// The kind of a BFD frame as code * 10 + sub-code; control frames 100 + code.
int KindOf(const DaemonFrame& f)
{
    // Adding 100 keeps control codes apart from the small BFD pairs: code 5 with sub-code 1 gives
    // 51, code 2 with sub-code 2 gives 22.
    if (f.app == OV_APP_CONTROL) return 100 + f.Code();
    // A body too short to hold both codes gives -1, which matches no expected kind, instead of a
    // read past its end.
    return f.body.size() >= 4 ? f.body[2] * 10 + f.body[3] : -1;
}

// The 32-bit word at `at` of the frame (offsets from the frame's start).
uint32_t Word(const DaemonFrame& f, std::size_t at)
{
    // The body starts after the frame header, so the header's length comes off the offset. An
    // offset inside the header wraps to a huge index, and at() then throws rather than returning a
    // wrong word.
    const std::size_t i = at - OV_FRAME_HDR_LEN;
    // Big-endian: the bytes 00 00 00 05 read as 5.
    return static_cast<uint32_t>(f.body.at(i)) << 24 | static_cast<uint32_t>(f.body.at(i + 1)) << 16 |
           static_cast<uint32_t>(f.body.at(i + 2)) << 8 | f.body.at(i + 3);
}

// A client's request: the object's path and, when `flag` >= 0, its flag
// (`flag` < 0: the body ends after the path).
EmProto_eHal::EmProto_EProtocolMessage ClientRequest(uint32_t type, uint32_t subType, const std::vector<uint32_t>& path,
                                                     int flag)
{
    // The body is an archive with the path first and the flag, stored as a bool, behind it.
    // Leaving the flag out gives the short body that a learned request uses.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    if (flag >= 0) ar << (flag != 0);
    EmProto_eHal::EmProto_EProtocolMessage m;
    EmProto_EBlob data;
    ar.GetBlob(data);
    m.Set(type, data);
    m.SetSubType(subType);
    return m;
}

// Gives each test a fake daemon on its own port, a fake filter device and a temporary root for the
// restart scripts. Members are built in this order, so the folder exists before root takes its
// path, and it is removed after the daemon and the filters are gone.
struct HandlerFixture : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-bfd"};
    std::filesystem::path root{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    // An index into all the frames the daemon holds, the link's own control frames included,
    // whereas counted leaves those out. That is why there are two positions.
    std::size_t seen = 0;
    std::size_t counted = 0;  // the handler's frames consumed

    void SetUp() override
    {
        // The scripts must be in place before a handler stops, because the end of the link runs
        // them and the tests read what they logged.
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), BFDProtocolHandler::kDaemonName));
        filters.SetPresent(true);
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // handler has to learn that port before Start connects.
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        BFDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override
    {
        // The address is static and outlives the fixture; left alone, it would point later
        // handlers at a port nobody listens on.
        BFDProtocolHandler::SetDaemonAddress(BFDProtocolHandler::kDaemonHost, BFDProtocolHandler::kDaemonPort);
    }

    std::string RestartLog()
    {
        // While no restart has run there is no log file, and the unopened stream yields an empty
        // string. The two-port test relies on that after its first Stop.
        std::ifstream in(root / "opt/bfdd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The frames the daemon got since the last call, once there are `n`.
    std::vector<DaemonFrame> Next(std::size_t n)
    {
        // Waits on the total since the daemon began, not on new arrivals, so frames that came in
        // before this call count as well. On a timeout the expectation fails but the call still
        // returns what is there.
        EXPECT_TRUE(testsupport::Eventually([&] {
            std::size_t handlers = 0;
            for (const DaemonFrame& f : daemon.Frames()) {
                // The trace-level request is the one control frame that counts as the handler's;
                // the rest come from the link itself.
                if (f.app != OV_APP_CONTROL || f.Code() == OV_BFD_CONTROL_TRACE_LEVEL) ++handlers;
            }
            return handlers >= counted + n;
        })) << "waiting for " << n << " frames";
        // Moves by n and not by the number of frames returned, so callers must pass the exact
        // number. With three frames in and n = 2, all three are returned but the next call for one
        // frame would not wait.
        counted += n;

        // One snapshot serves both the loop and the new position, so a frame arriving meanwhile is
        // left for the next call instead of being skipped.
        std::vector<DaemonFrame> all = daemon.Frames();
        std::vector<DaemonFrame> out;
        for (std::size_t i = std::min(seen, all.size()); i < all.size(); ++i) {
            // The link's own control frames (a port's attach) are not the
            // handler's.
            const bool traceLevel = all[i].app != OV_APP_CONTROL || all[i].Code() == OV_BFD_CONTROL_TRACE_LEVEL;
            if (traceLevel) out.push_back(all[i]);
        }
        seen = all.size();
        return out;
    }
    // One step of a transcript: its title and result, then the frames the
    // daemon got up to the trace-level request that marks the step's end (a
    // control frame is the link's own) and the step's trace lines.
    template <class Handler, class Lab>
    void TranscriptStep(Handler& handler, Lab& lab, std::size_t& traced, std::string& transcript,
                        const std::string& title, const std::function<int()>& act)
    {
        // The action runs first and the mark is sent after it on the same link, so whatever the
        // action sent lies before the mark. This replaces a timed wait and also works for a step
        // that sends nothing.
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataBFD mark(3, EEventDataBFD::kSetTraceLevelEvent);
        handler.SetTraceLevel(mark);
        std::vector<DaemonFrame> frames;
        // On failure this returns from the helper alone: the test goes on, and the step keeps just
        // its title line. Since counted is not moved here, Next belongs before the first step of a
        // transcript and not between steps.
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, EFakeDaemon::IsTraceLevelRequest, frames))
            << "no mark after " << title;
        std::vector<DaemonFrame> sent;
        for (const DaemonFrame& f : frames) {
            if (f.app != OV_APP_CONTROL) sent.push_back(f);
        }
        transcript += EmProto_Sim::FrameLines(sent);
        const std::vector<std::string> lines = lab.host.Traces();
        // The text names the trace of the mark itself, which is no part of the step.
        transcript += EmProto_Sim::TraceLines(lines, traced, "Set Trace Message at Level 3");
        // Moves past every line so far, the mark's included, so the next step starts with its own
        // traces.
        traced = lines.size();
    }
    // Order matters in the result: it is the order of arrival at the daemon.
    std::vector<int> Kinds(std::size_t n)
    {
        std::vector<int> kinds;
        for (const DaemonFrame& f : Next(n)) kinds.push_back(KindOf(f));
        return kinds;
    }

    // Router 1 enabled, its interfaces 1 (no item: no name) and 2 (on a
    // named item) enabled, interface 2 with an enabled session.
    static void Fill(Lab& lab)
    {
        ConfigBFDServer& server = lab.Root();
        server.SetEnabled(true);
        const uint32_t item = lab.AddPortInterface("port-if-1");
        ConfigBFDRouter router;
        router.SetEnabled(true);
        ConfigBFDInterface unnamed;
        unnamed.SetEnabled(true);
        // No item with this id is added to the lab, so the interface is enabled but has no name.
        unnamed.SetInterfaceId(77);
        router.AddInterface(unnamed);
        ConfigBFDInterface named;
        named.SetEnabled(true);
        named.SetInterfaceId(item);
        ConfigBFDSession session;
        session.SetEnabled(true);
        named.AddSession(session);
        router.AddInterface(named);
        server.AddRouter(router);
        // Two different values, neither of them the default 0, so a swapped or forgotten parameter
        // shows in the frame.
        server.SetPortParam1(5);
        server.SetPortParam2(6);
    }
    static bool Traced(Lab& lab, const std::string& text) { return lab.host.Traced(text); }
    static int Count(Lab& lab, const std::string& text)
    {
        int n = 0;
        for (const std::string& line : lab.host.Traces()) {
            // Counts occurrences and not lines, so a text found twice in one trace entry counts as
            // two.
            for (std::size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) ++n;
        }
        return n;
    }
};

TEST_F(HandlerFixture, StartFlushesTheTraceLevelPortParametersAndEnabledTree)
{
    Lab lab(3, "BFD");
    Fill(lab);
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    // A leftover value from an earlier run, put there so that the reset in Start can be seen.
    lab.stats.SetStat(BFDProtocolHandler::kStatRoutersRunning, 4);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // Five frames: the trace level, the port parameters, the router, the named interface and its
    // session, parents before children.
    const std::vector<DaemonFrame> frames = Next(5);
    std::vector<int> kinds;
    for (const DaemonFrame& f : frames) kinds.push_back(KindOf(f));
    // The interface without a name is not sent.
    EXPECT_EQ(kinds, (std::vector<int>{100 + OV_BFD_CONTROL_TRACE_LEVEL, 51, 11, 21, 31}));
    EXPECT_EQ(frames[0].Option(), 8) << "the port's trace level";
    EXPECT_EQ(Word(frames[1], OV_BFD_PORT_PARAM1), 5u);
    EXPECT_EQ(Word(frames[1], OV_BFD_PORT_PARAM2), 6u);
    EXPECT_EQ(Word(frames[3], OV_BFD_IF_ID), 2u);
    EXPECT_EQ(Word(frames[4], OV_BFD_SESS_INTERFACE), 2u);
    // Starts at 1 because frame 0 is the control frame, whose port is not part of this check.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].port, 3);
    EXPECT_EQ(lab.stats.GetStat(BFDProtocolHandler::kStatRoutersRunning), 0) << "statistics reset at start";
    EXPECT_TRUE(Traced(lab, "Initial Configuration Completed in OvOS BFDD\n"));
    EXPECT_TRUE(Traced(lab, "BFD Protocol Handler Started\n"));
    // Start's request begins with 0x60 and Stop's with 0x61 over the same three ports in hex:
    // 0xec8 is 3784, 0xec9 is 3785 and 0x12b0 is 4784.
    EXPECT_EQ(filters.RequestTexts().back(), "0x60 [0xec8,0xec9,0x12b0]") << "UDP 3784, 3785 and 4784";
    EXPECT_EQ(handler.GetCpfProtocolId(), 18);

    handler.Stop();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(handler.GetAdapter(), nullptr);
    EXPECT_EQ(filters.RequestTexts().back(), "0x61 [0xec8,0xec9,0x12b0]");
    EXPECT_TRUE(Traced(lab, "BFD Protocol Handler Stopped\n"));
    EXPECT_EQ(BFDProtocolHandler::CurrentSendRecvThread(), nullptr);
    // This was the only handler on the link, so its Stop ends the link and restarts the daemon,
    // stop before start.
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    // After Stop every operation finds no adapter.
    EXPECT_EQ(handler.SetRouterState(*lab.Root().GetRouterList().GetByID(1), true), 1);
}

// The flush reads the trace level once: at 8 each request it sends is
// dumped under its label, at 7 none is, and the frames are the same.
TEST_F(HandlerFixture, FlushDumpsEachRequestOnlyWhenTracingAtEight)
{
    Lab lab(3, "BFD");
    Fill(lab);
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    const char* const labels[] = {"SendPortParametersMsg:\n", "SendRouterEnable:\n", "SendInterfaceEnable:\n",
                                  "SendSessionEnable:\n"};
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // The same five frames are expected in both runs; the level changes what is traced, not what
    // is sent.
    EXPECT_EQ(Kinds(5), (std::vector<int>{100 + OV_BFD_CONTROL_TRACE_LEVEL, 51, 11, 21, 31}));
    for (const char* label : labels) EXPECT_EQ(Count(lab, label), 1) << label;
    handler.Stop();

    ASSERT_NE(handler.GetTrace(), nullptr);
    // The handler keeps its trace object across Stop, so the level set here is the one the second
    // Start reads.
    handler.GetTrace()->SetLevel(kTraceDebug, false);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    EXPECT_EQ(Kinds(5), (std::vector<int>{100 + OV_BFD_CONTROL_TRACE_LEVEL, 51, 11, 21, 31}));
    // The traces are not cleared between the runs, so the count of 1 is the first run's dump. A
    // dump at level 7 would make it 2.
    for (const char* label : labels) EXPECT_EQ(Count(lab, label), 1) << label << " not dumped again at level 7";
    handler.Stop();
}

TEST_F(HandlerFixture, StopWithoutStartAndAStartTheLinkRefuses)
{
    Lab lab(3, "BFD");
    BFDProtocolHandler one(&lab.port, &lab.stats);
    // Without a running adapter Stop does nothing, and it leaves no "Stopped" trace.
    one.Stop();
    EXPECT_FALSE(Traced(lab, "Stopped"));
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    // A tree without routers flushes two frames. Taking them first proves that the link worked
    // before it is cut.
    Next(2);
    EOvOSMultiNicSendRecvThread* link = BFDProtocolHandler::CurrentSendRecvThread();
    // The daemon goes away: the link fails and refuses every frame after.
    daemon.DropConnection();
    // The link notices the lost connection on its own time. Starting the second handler earlier
    // could let its flush through, and the failure under test would not happen.
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    Lab other(4, "BFD");
    Fill(other);
    BFDProtocolHandler two(&other.port, &other.stats);
    // Drops the first handler's filter request, so that an empty list afterwards speaks for the
    // second handler alone.
    filters.ClearRequests();
    two.Start();
    EXPECT_FALSE(two.IsStarted());
    EXPECT_EQ(two.GetAdapter(), nullptr);
    EXPECT_TRUE(filters.RequestTexts().empty()) << "no filter for a handler that did not start";
    EXPECT_TRUE(Traced(other, "Failed to Flush Down Initial Config to OvOS BFDD\n"));
    EXPECT_TRUE(Traced(other, "Error Sending Configuration to OvOS BFDD\n"));
    // The second handler attached, failed its flush and detached again, which leaves the first
    // one's attachment. A count of 2 would keep the link alive after the last Stop.
    EXPECT_EQ(link->GetAttachCount(), 1) << "the second port left the link again";
    EXPECT_EQ(two.SetRouterState(*other.Root().GetRouterList().GetByID(1), true), 1);
    one.Stop();
}

TEST_F(HandlerFixture, TwoPortsShareOneLinkAndTheLastRestartsTheDaemon)
{
    Lab a(3, "BFD");
    Lab b(4, "BFD");
    BFDProtocolHandler first(&a.port, &a.stats);
    BFDProtocolHandler second(&b.port, &b.stats);
    first.Start();
    second.Start();
    ASSERT_TRUE(first.IsStarted() && second.IsStarted());
    EXPECT_TRUE(daemon.WaitForConnections(1));
    // The wait needs just one connection; this line then rules out a second one for the second
    // port.
    EXPECT_EQ(daemon.Connections(), 1);
    EOvOSMultiNicSendRecvThread* link = BFDProtocolHandler::CurrentSendRecvThread();
    first.Stop();
    // The link outlives the first Stop because port 4 still uses it. A restart at this point would
    // cut that port off, hence the empty log.
    EXPECT_EQ(BFDProtocolHandler::CurrentSendRecvThread(), link);
    EXPECT_EQ(RestartLog(), "");
    second.Stop();
    EXPECT_EQ(BFDProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n") << "restarted once";
}

TEST_F(HandlerFixture, EventsBecomeRequests)
{
    Lab lab(3, "BFD");
    Fill(lab);
    ConfigBFDServer& server = lab.Root();
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    Next(5);
    const std::vector<uint32_t> session{101, 1, 102, 2, 102, 1};

    // A disable of the interface, then its enable: the interface and its
    // session.
    EmProto_eHal::ConfigEventBFD event;
    // ApplyCommand changes the tree and fills the event, which then goes to the handler as the
    // port would pass it on. Here command 4 disables, 3 enables, 5 adds and 6 removes.
    ASSERT_TRUE(server.ApplyCommand(configtest::Command(4, {101, 1, 102}, {2}), &event));
    EXPECT_EQ(handler.HandleConfigEvent(event), 1);
    // One frame is enough for a disable: the session below gets no request of its own. The enable
    // that follows has to send both, the interface first.
    EXPECT_EQ(Kinds(1), (std::vector<int>{22}));
    ASSERT_TRUE(server.ApplyCommand(configtest::Command(3, {101, 1, 102}, {2}), &event));
    EXPECT_EQ(handler.HandleConfigEvent(event), 1);
    EXPECT_EQ(Kinds(2), (std::vector<int>{21, 31}));

    // Under a disabled router: the session's enable and its add trace code 8
    // once each, under the enable label, and send nothing.
    server.GetRouterList().GetByID(1)->SetEnabled(false);
    // A path alternates list ids and object ids: 101.1 is router 1, 102.2 its interface 2, and 102
    // with id 1 that interface's session 1.
    ASSERT_TRUE(server.ApplyCommand(configtest::Command(3, {101, 1, 102, 2, 102}, {1}), &event));
    handler.HandleConfigEvent(event);
    const std::string line = "EnableSession (101.1.102.2.102.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n";
    EXPECT_EQ(Count(lab, line), 1);
    ConfigBFDSession added;
    added.SetEnabled(true);
    ASSERT_TRUE(server.ApplyCommand(
        configtest::Command(5, {101, 1, 102, 2, 102}, {}, configtest::Archived(added)), &event));
    handler.HandleConfigEvent(event);
    // The added session takes the next free id, 2, so its line differs from the first one's and
    // each can be counted alone.
    EXPECT_EQ(Count(lab, "EnableSession (101.1.102.2.102.2) Returned 8"), 1);
    // Two in total shows that neither event traced its refusal twice or under a second label.
    EXPECT_EQ(Count(lab, "Returned 8"), 2);
    server.GetRouterList().GetByID(1)->SetEnabled(true);

    // A remove reaches the handler before the root removes the interface:
    // its disable goes.
    EmProto_eHal::ConfigEventBFD removal;
    // This event is made by hand because it must be handled while interface 2 is still in the
    // tree. ApplyCommand carries out the removal afterwards.
    removal.SetCommandType(6);
    removal.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101, 1, 102}, std::vector<uint32_t>{2}));
    EXPECT_EQ(handler.HandleConfigEvent(removal), 1);
    ASSERT_TRUE(server.ApplyCommand(configtest::Command(6, {101, 1, 102}, {2})));
    // Next returns every handler frame since the previous call, so a 22 in front also proves that
    // the two events under the disabled router sent nothing.
    const std::vector<DaemonFrame> gone = Next(1);
    EXPECT_EQ(KindOf(gone[0]), 22);
    EXPECT_EQ(Word(gone[0], OV_BFD_IF_ID), 2u);

    // Edits and replacements are not sent; other command types are not the
    // handler's.
    event.SetCommandType(7);
    // An edit is answered 1 though it sends nothing, while type 9 is answered 0. The answer tells
    // whether the type is the handler's, not whether a frame went out.
    EXPECT_EQ(handler.HandleConfigEvent(event), 1);
    event.SetCommandType(9);
    EXPECT_EQ(handler.HandleConfigEvent(event), 0);
    handler.Stop();
}

TEST_F(HandlerFixture, ClientMessagesSwitchInTheDaemonAndAskForLearnedSessions)
{
    Lab lab(3, "BFD");
    Fill(lab);
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    Next(5);
    auto message = [](uint32_t type, const std::vector<uint32_t>& path, int flag) {
        return ClientRequest(type, 4, path, flag);
    };
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(9);
    // Type 57 with flag 0 is a disable, and for a session that is kind 32.
    EXPECT_TRUE(handler.ProcessClientMessage(message(57, {101, 1, 102, 2, 102, 1}, 0), client));
    EXPECT_EQ(Kinds(1), (std::vector<int>{32}));
    // The configured session stays enabled: a client's switch goes to the daemon and leaves the
    // tree as it was.
    EXPECT_TRUE(lab.Root().FindSession(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2, 102, 1}))->IsEnabled());

    // The answer is false both when the learned request went out and when the type is unknown, as
    // with 36 below. Only the frame tells these apart.
    EXPECT_FALSE(handler.ProcessClientMessage(message(35, {101, 1}, -1), client)) << "the request went";
    const std::vector<DaemonFrame> request = Next(1);
    EXPECT_EQ(KindOf(request[0]), 13);
    EXPECT_EQ(Word(request[0], OV_BFD_LRQ_ROUTER), 1u);
    // Type 35 for a router that is not in the tree is answered true.
    EXPECT_TRUE(handler.ProcessClientMessage(message(35, {101, 7}, -1), client)) << "no such router";
    EXPECT_FALSE(handler.ProcessClientMessage(message(36, {101, 1}, -1), client));
    EXPECT_TRUE(Traced(lab, "ProtocolHandler Received Protocol Msg From Client\n"));
    handler.Stop();
}

TEST_F(HandlerFixture, TraceLevelsOutsideOneToEightSendZero)
{
    Lab lab(3, "BFD");
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    Next(2);
    EEventDataBFD twelve(12, EEventDataBFD::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(twelve), 1);
    const std::vector<DaemonFrame> sent = Next(1);
    EXPECT_EQ(KindOf(sent[0]), 100 + OV_BFD_CONTROL_TRACE_LEVEL);
    // The frame carries 0 for a level outside the range, while the trace still names the 12 that
    // was asked for.
    EXPECT_EQ(sent[0].Option(), 0);
    EXPECT_TRUE(Traced(lab, "Set Trace Message at Level 12 Sent To daemon\n"));
    EEventDataBFD five(5, EEventDataBFD::kSetTraceLevelEvent);
    handler.SetTraceLevel(five);
    EXPECT_EQ(Next(1)[0].Option(), 5);
    // The level is in range, so it is the event's kind alone that gets it refused with 0.
    EEventDataBFD other(5, EEventDataBFD::kUnknownEvent);
    EXPECT_EQ(handler.SetTraceLevel(other), 0);
    // The daemon's statistics reach the port's list while started.
    handler.SetStatValue(0, BFDProtocolHandler::kStatSessionsConfigured, 9);
    EXPECT_EQ(lab.stats.GetStat(BFDProtocolHandler::kStatSessionsConfigured), 9);
    handler.Stop();
    // Stop clears the list, so the 9 is gone. The next value, 4, then finds no adapter and the
    // list stays at 0.
    EXPECT_EQ(lab.stats.GetStat(BFDProtocolHandler::kStatSessionsConfigured), 0) << "reset at stop";
    handler.SetStatValue(0, BFDProtocolHandler::kStatSessionsConfigured, 4);
    EXPECT_EQ(lab.stats.GetStat(BFDProtocolHandler::kStatSessionsConfigured), 0) << "nothing without an adapter";
    EXPECT_EQ(handler.SetTraceLevel(five), 0);
}

// What every configuration event of every object kind sends the daemon and
// traces, in each state of its ancestors: the frames byte for byte and the
// trace lines, step by step. A trace-level request after each step marks
// where the step's frames end.
TEST_F(HandlerFixture, EventTranscriptIsPinned)
{
    Lab lab(3, "BFD");
    Fill(lab);
    ConfigBFDServer& server = lab.Root();
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    Next(5);
    // Skips what Start and the flush traced, so the transcript begins with the first step.
    std::size_t traced = lab.host.Traces().size();
    std::string transcript;
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        TranscriptStep(handler, lab, traced, transcript, title, act);
    };
    auto event = [&](int command, const std::vector<uint32_t>& parent, uint32_t id) {
        // The returned function runs after this lambda's parameters are gone, so command, parent
        // and id are captured by value. The handler outlives every step and is captured by
        // reference.
        return [&handler, command, parent, id] {
            // The events are made by hand and not applied to the root. A 6 therefore removes
            // nothing, and each command meets the same tree whatever ran before it.
            EmProto_eHal::ConfigEventBFD e;
            e.SetCommandType(command);
            e.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{id}));
            return handler.HandleConfigEvent(e);
        };
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    // One object of each kind, plus the interface without a name and an id that no interface has.
    const Object objects[] = {{"router", {101}, 1},
                              {"unnamed interface", {101, 1, 102}, 1},
                              {"interface", {101, 1, 102}, 2},
                              {"session", {101, 1, 102, 2, 102}, 1},
                              {"nothing", {101, 1, 102}, 9}};
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            // Seven commands on five objects make 35 steps for a state and 140 for the four
            // states. Changing either list changes the golden file.
            for (int command : {3, 4, 5, 6, 2, 7, 9}) {
                step(state + ": " + std::to_string(command) + " " + o.name, event(command, o.parent, o.id));
            }
        }
    };
    all("all enabled");
    // Set straight on the object, so the handler gets no event and the state change itself leaves
    // no step in the transcript.
    server.GetRouterList().GetByID(1)->SetEnabled(false);
    all("router off");
    server.GetRouterList().GetByID(1)->SetEnabled(true);
    ConfigBFDInterface* iface = server.FindInterface(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}));
    ASSERT_NE(iface, nullptr);
    // Each state switches one object off, and it is switched on again before the next, so a
    // refusal can be traced to a single ancestor.
    iface->SetEnabled(false);
    all("interface off");
    iface->SetEnabled(true);
    server.FindSession(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2, 102, 1}))->SetEnabled(false);
    all("session off");
    handler.Stop();
    const std::filesystem::path golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    // With the variable set the file is rewritten first and then compared with itself. The
    // temporary stream closes at the end of this statement, so the read below gets the whole text.
    // Without a golden file the expected text is empty and the test fails.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

// What every client request sends the daemon, traces and answers: an
// object's enable or disable in the daemon alone, a router's learned
// sessions, a request of another type or subtype and one whose body does
// not read or ends early. A trace-level request after each step marks where its frames
// end.
TEST_F(HandlerFixture, ClientTranscriptIsPinned)
{
    Lab lab(3, "BFD");
    Fill(lab);
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    handler.Start();
    Next(5);
    std::size_t traced = lab.host.Traces().size();
    std::string transcript;
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        TranscriptStep(handler, lab, traced, transcript, title, act);
    };
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(9);
    // `flag` < 0: the body ends after the path.
    auto request = [&](uint32_t type, uint32_t subType, const std::vector<uint32_t>& path, int flag) {
        // As in the event transcript, the arguments are captured by value because the function
        // runs later; the handler and the client live as long as the test.
        return [&, type, subType, path, flag] {
            return static_cast<int>(handler.ProcessClientMessage(ClientRequest(type, subType, path, flag), client));
        };
    };
    const std::vector<std::pair<const char*, std::vector<uint32_t>>> objects = {
        {"router", {101, 1}},
        {"interface", {101, 1, 102, 2}},
        {"session", {101, 1, 102, 2, 102, 1}},
        {"nothing", {101, 1, 102, 9}}};
    for (const auto& [name, path] : objects) {
        // Off goes before on, and neither touches the tree, so the next object starts from the
        // same configuration.
        step(std::string("57 off ") + name, request(57, 4, path, 0));
        step(std::string("57 on ") + name, request(57, 4, path, 1));
    }
    // A router's disable whole, and cut before or inside its flag: only
    // the whole one reaches the daemon.
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies({101, 1})) {
        // The body is copied into the step and set as it is, since ClientRequest can build whole
        // bodies but not one cut in the middle of its flag.
        step(std::string("57 ") + c.what, [&, body = c.body] {
            EmProto_eHal::EmProto_EProtocolMessage m;
            m.Set(57, body);
            m.SetSubType(4);
            return static_cast<int>(handler.ProcessClientMessage(m, client));
        });
    }
    step("35 router", request(35, 4, {101, 1}, -1));
    step("35 no such router", request(35, 4, {101, 7}, -1));
    // The same path and type as the first learned request, so the subtype is all that differs.
    step("35 subtype 5", request(35, 5, {101, 1}, -1));
    step("36", request(36, 4, {101, 1}, -1));
    step("57 empty body", [&] {
        EmProto_eHal::EmProto_EProtocolMessage m;
        // An empty blob holds not even a path, so reading fails before any object can be looked
        // up.
        m.Set(57, EmProto_EBlob());
        m.SetSubType(4);
        return static_cast<int>(handler.ProcessClientMessage(m, client));
    });
    handler.Stop();
    const std::filesystem::path golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/clientTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden.string()));
}

// A statistic the daemon sends reaches the port's list and is answered 0;
// without a handler it reaches nothing and is answered 1.
TEST(BFDAdapter, AStatisticTakenIsAnsweredZero)
{
    Lab lab(3, "BFD");
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    // The adapter is built by hand on a handler that was not started, so neither a daemon nor a
    // link is needed.
    BFDOvOSSendRecvThread adapter(&handler, nullptr);
    EXPECT_EQ(adapter.SetStatValue(BFDProtocolHandler::kStatSessionFlaps, 6), kBFDSuccess);
    EXPECT_EQ(lab.stats.GetStat(BFDProtocolHandler::kStatSessionFlaps), 6);
    BFDOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.SetStatValue(BFDProtocolHandler::kStatSessionFlaps, 7), kBFDNullPointer);
}

// --- learned information ---

namespace {

Bytes ClientRecord(const char* name, int id)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(name);
    client.SetId(id);
    // Encode writes straight into the buffer, so it must have the record's full length beforehand;
    // bytes it leaves alone stay zero.
    Bytes record(OV_BFD_CLIENT_LEN, 0);
    client.Encode(record.data());
    return record;
}

// A record of the family with `my` as my address's first bytes.
Bytes SessionRecord(uint8_t family, const Bytes& my, uint8_t protocols, uint8_t flags)
{
    Bytes r(OV_BFD_SR_LEN, 0);
    // The low byte of the big-endian word at the start of the record.
    r[3] = 0x11;  // my discriminator 0x11
    r[OV_BFD_SR_FAMILY] = family;
    // Nothing checks the length here: the address has to fit its field. Four IPv4 bytes leave the
    // rest of the field zero, and an empty one leaves all of it zero.
    std::copy(my.begin(), my.end(), r.begin() + OV_BFD_SR_MY_ADDRESS);
    r[OV_BFD_SR_STATE] = 3;
    r[OV_BFD_SR_PROTOCOLS] = protocols;
    r[OV_BFD_SR_PEER_FLAGS] = flags;
    return r;
}

Bytes Reply(const Bytes& client, const std::vector<Bytes>& records, uint16_t flags)
{
    Bytes p = client;
    // Zero-fills from the client record to the first session record, so that the count and the
    // flags have their places.
    p.resize(OV_BFD_LRP_RECORDS, 0);
    // The low byte comes second, and it is the only one written, so counts and flags up to 255 can
    // be built.
    p[OV_BFD_LRP_COUNT + 1] = static_cast<uint8_t>(records.size());
    p[OV_BFD_LRP_FLAGS + 1] = static_cast<uint8_t>(flags);
    for (const Bytes& r : records) p.insert(p.end(), r.begin(), r.end());
    return p;
}

}  // namespace

TEST(BFDLearned, OutsideCPFModeTheClientGetsTheBytesAfterItsRecord)
{
    Lab lab(3, "BFD");
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    // Installed although no table is expected, so that one sent by mistake would be recorded and
    // noticed below.
    testsupport::RecordingCPFScope cpf;
    const Bytes reply = Reply(ClientRecord("gui", 9), {SessionRecord(0, {10, 0, 0, 1}, 0x81, 0x24)}, 1);
    EXPECT_EQ(handler.SendLearnedToClient(reply.data(), reply.size()), 0);
    const std::vector<EmProto_eHal::EmProto_EOutgoingMessage> events = lab.host.Events();
    ASSERT_FALSE(events.empty());
    const EmProto_eHal::EmProto_EOutgoingMessage& sent = events.back();
    EXPECT_EQ(sent.GetClientId().GetName(), "gui");
    EXPECT_EQ(sent.GetClientId().GetId(), 9);
    // The message to the client wraps a second one: its data is an archive, and the protocol
    // message inside carries the type, the subtype and the reply's bytes.
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(sent.GetData(), false);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage inner;
    ar >> inner;
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 14u);
    EXPECT_EQ(inner.GetProtocolName(), "BFD");
    const EmProto_EBlob& data = inner.GetData();
    // 132 is the length of the client record. That record serves to address the message and is not
    // repeated in the data.
    EXPECT_EQ(Bytes(data.GetData(), data.GetData() + data.GetSize()), Bytes(reply.begin() + 132, reply.end()));
    EXPECT_TRUE(cpf.recorder.Learned().empty()) << "no tables outside CPF mode";

    // Shorter than the client record: dropped.
    const std::size_t before = lab.host.Events().size();
    // 131 is one byte short of the client record, the longest reply that must still be dropped.
    handler.SendLearnedToClient(reply.data(), 131);
    EXPECT_EQ(lab.host.Events().size(), before);
}

TEST(BFDLearned, InCPFModeBothTablesAreHandedOverIPv4First)
{
    Lab lab(3, "BFD");
    lab.port.SetCPFMode();
    BFDProtocolHandler handler(&lab.port, &lab.stats);
    // Two ids that must come back unchanged with each table.
    handler.SetCPFClientIds(EmProto_EComponentId(std::vector<uint32_t>{4, 2}));
    {
        // Scoped to this block, so the second reply below is recorded from an empty list.
        testsupport::RecordingCPFScope cpf;
        const Bytes empty = Reply(ClientRecord("gui", 9), {}, 0);
        handler.SendLearnedToClient(empty.data(), empty.size());
        const auto learned = cpf.recorder.Learned();
        ASSERT_EQ(learned.size(), 2u);
        EXPECT_NE(learned[0].xml.find("bfdV4Tab"), std::string::npos);
        EXPECT_NE(learned[1].xml.find("bfdV6Tab"), std::string::npos);
        for (const auto& l : learned) {
            // With no records both tables are marked last, even though the reply's own flags are
            // 0.
            EXPECT_EQ(l.last, 1);
            EXPECT_EQ(l.protocol, 18);
            EXPECT_EQ(l.port, 3u);
            EXPECT_EQ(l.firstWord, 11);
            EXPECT_EQ(l.ids, (std::vector<uint32_t>{4, 2}));
        }
        EXPECT_EQ(learned[0].secondWord, 1);
        EXPECT_EQ(learned[1].secondWord, 2);
    }
    testsupport::RecordingCPFScope cpf;
    const Bytes v6 = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Four records: IPv4, IPv6, one of family 7 and a second IPv4 one. The last is well formed, so
    // its absence from the table can come only from the record before it.
    const Bytes reply = Reply(ClientRecord("gui", 9),
                              {SessionRecord(0, {10, 0, 0, 1}, 0x81, 0x24), SessionRecord(1, v6, 0, 0x3E),
                               SessionRecord(7, {}, 0, 0), SessionRecord(0, {10, 0, 0, 2}, 0, 0)},
                              1);
    handler.SendLearnedToClient(reply.data(), reply.size());
    const auto learned = cpf.recorder.Learned();
    ASSERT_EQ(learned.size(), 2u);
    // The IPv6 table still follows, so the IPv4 one is not the last although the reply's flag is
    // set.
    EXPECT_EQ(learned[0].last, 0);
    EXPECT_EQ(learned[1].last, 1) << "the reply's last flag";
    const std::string& v4xml = learned[0].xml;
    const std::string& v6xml = learned[1].xml;
    // 0x81 has two bits set and gives two names. The next check makes sure that no space trails
    // the second.
    EXPECT_NE(v4xml.find("OSPFv2 LDP"), std::string::npos) << v4xml;
    EXPECT_EQ(v4xml.find("OSPFv2 LDP "), std::string::npos);
    // 0x24 is 0x20 for P plus 0x04 for A, so the other three read 0. The IPv6 record's 0x3E sets
    // all five, from 0x20 for P down to 0x02 for D.
    EXPECT_NE(v4xml.find("P=1| F=0| C=0| A=1| D=0|"), std::string::npos);
    EXPECT_NE(v4xml.find("10.0.0.1"), std::string::npos);
    EXPECT_EQ(v4xml.find("10.0.0.2"), std::string::npos) << "records after one of another family are not read";
    // A protocols octet of 0 is written as NONE and not left blank.
    EXPECT_NE(v6xml.find("NONE"), std::string::npos);
    EXPECT_NE(v6xml.find("P=1| F=1| C=1| A=1| D=1|"), std::string::npos);
    EXPECT_NE(v6xml.find("2001:db8"), std::string::npos) << v6xml;
    EXPECT_TRUE(lab.host.Events().empty()) << "the port sends nothing in CPF mode";
}

}  // namespace bfd_handler_test
