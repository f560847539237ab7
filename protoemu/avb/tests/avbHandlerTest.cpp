// The AVB handler on a fake c_avbd: one link for two ports, the trace
// level at start and on the host's event, the daemon's frames reaching the
// handler, the stop of the first port (a detach) and of the last (the
// daemon restarted), names, clones and the stop of a destroyed handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "eAVBProtocolHandler.h"
#include "eAVBServer.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolDescriptor.h"
#include "learnedRelayGolden.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

namespace avb_handler_test {

using EmProto_Sim::DaemonFrame;
using Lab = testsupport::PortLab<EAVBServer>;

// The members depend on their order: the root path is taken from the temporary folder, so it must
// be declared after it. A test's handlers are locals of its body, so they are gone before the
// fixture's daemon and folder are.
struct AvbFixture : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-avb"};
    std::filesystem::path root{temporary.Path()};
    EmProto_Sim::EFakeDaemon daemon;

    // The daemon address is static to the handler class, so it must be set before any handler
    // starts, and TearDown has to reset it or the next test would dial a dead port. Listen(0) lets
    // the system pick a free port and returns it.
    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EAVBProtocolHandler::kDaemonName));
        const int tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EAVBProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override { EAVBProtocolHandler::ResetDaemonAddress(); }
    // A log that was never written reads as an empty string, since nothing is copied from a stream
    // that did not open. The tests use this to show that no restart has happened yet.
    std::string RestartLog()
    {
        std::ifstream in(root / "opt/c_avbd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The control frames of `code` the daemon got for `port`.
    std::vector<DaemonFrame> Controls(uint8_t code, uint8_t port)
    {
        std::vector<DaemonFrame> out;
        for (const DaemonFrame& f : daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == code && f.port == port) out.push_back(f);
        }
        return out;
    }
};

TEST_F(AvbFixture, TwoPortsShareOneLinkAndTheLastStopRestartsTheDaemon)
{
    Lab first(2, "AVB");
    Lab second(3, "AVB");
    first.Root();
    second.Root();
    // Set before the start, because the start's control frame carries the level: port 3 is
    // expected to send 6, while port 2, whose trace is left alone, sends 8.
    CreateTrace("AVB", second.port.GetTracer())->SetLevel(kTraceInfo, false);
    EAVBProtocolHandler a(&first.port);
    EAVBProtocolHandler b(&second.port);
    a.Start();
    b.Start();
    ASSERT_TRUE(a.IsStarted());
    ASSERT_NE(a.GetAdapter(), nullptr);
    // The frames cross a socket, so the test polls until both ports have one before it reads their
    // options.
    EXPECT_TRUE(testsupport::Eventually([&] { return !Controls(4, 2).empty() && !Controls(4, 3).empty(); }));
    EXPECT_EQ(Controls(4, 2)[0].Option(), 8);
    EXPECT_EQ(Controls(4, 3)[0].Option(), 6) << "the channel's highest level";
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_TRUE(first.host.Traced("AVB Protocol Handler Started\n"));

    // The second argument selects the kind of level event. With 1 the handler takes it, returns 1
    // and sends a second code 4 frame, here with option 3. With 0, or with an event of another
    // class, it returns 0.
    EEventDataAVB level(3, 1);
    EXPECT_EQ(a.SetTraceLevel(level), 1);
    EXPECT_TRUE(testsupport::Eventually([&] { return Controls(4, 2).size() == 2; }));
    EXPECT_EQ(Controls(4, 2)[1].Option(), 3);
    EXPECT_TRUE(first.host.Traced("Set Trace Message at Level 3 Sent To daemon\n"));
    EEventDataAVB other(3, 0);
    EXPECT_EQ(a.SetTraceLevel(other), 0);
    EEventDataSetTrace plain(3);
    EXPECT_EQ(a.SetTraceLevel(plain), 0);

    // A trace message of the daemon for port 2 reaches its handler.
    std::vector<uint8_t> text = {OV_AVB_APP, 2, 0, 8 + 4, 0, 0, OV_AVB_CODE_TRACE, OV_AVB_TRACE_TEXT, 0, 2, 0, 4,
                                 'a', 'v', 'b', '!'};
    // The frame header states 12 bytes: the 8 of the message header and the 4 of the text, without
    // the frame header's own 4. The second byte is the port by which the shared link picks the
    // handler.
    ASSERT_TRUE(daemon.SendRaw(text));
    EXPECT_TRUE(testsupport::Eventually([&] { return first.host.Traced("avb!"); }));

    // Port 3 still uses the link, so this stop may only detach port 2 with a code 2 frame: the
    // thread stays and the restart log stays empty.
    a.Stop();
    EXPECT_TRUE(testsupport::Eventually([&] { return !Controls(2, 2).empty(); })) << "the first port's detach";
    EXPECT_NE(EAVBProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "");
    EXPECT_EQ(a.GetAdapter(), nullptr);
    EXPECT_TRUE(first.host.Traced("AVB Protocol Handler Stopped\n"));
    // No handler is left on the link now, so the thread goes and the daemon is restarted, stop
    // before start.
    b.Stop();
    EXPECT_EQ(EAVBProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    a.Stop();
    EXPECT_EQ(RestartLog(), "stop\nstart\n") << "a second stop does nothing";
}

TEST_F(AvbFixture, NamesClonesAndTheDestructorsStop)
{
    Lab lab(2, "AVB");
    lab.Root();
    auto handler = std::make_unique<EAVBProtocolHandler>(&lab.port);
    // The name must match exactly: another case, a trailing blank, an empty name and a prefix are
    // all refused.
    for (const char* name : {"avb", "AVB ", "", "AV"}) EXPECT_FALSE(handler->MatchesProtocolName(name)) << name;
    EXPECT_TRUE(handler->MatchesProtocolName("AVB"));
    EXPECT_EQ(handler->GetCpfProtocolId(), 12);
    EXPECT_TRUE(handler->ProcessClientMessage({}, {}));
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // A clone of a started handler shares its port and trace but is not started and has no
    // adapter, so it does not count as a user of the link.
    std::unique_ptr<EProtocolHandler> clone(handler->Clone());
    auto* copy = static_cast<EAVBProtocolHandler*>(clone.get());
    EXPECT_FALSE(copy->IsStarted());
    EXPECT_EQ(copy->GetAdapter(), nullptr);
    EXPECT_EQ(copy->GetPort(), &lab.port);
    EXPECT_EQ(copy->GetTrace(), handler->GetTrace());
    // Destroying the started handler must stop it. The clone is still alive here, yet the link
    // goes, which shows that the clone holds none.
    handler.reset();
    EXPECT_TRUE(lab.host.Traced("AVB Protocol Handler Stopped\n"));
    EXPECT_EQ(EAVBProtocolHandler::CurrentSendRecvThread(), nullptr);

    // Without its root (no protocol server of AVB) a start does nothing.
    EAVBProtocolHandler none(nullptr);
    none.Start();
    EXPECT_FALSE(none.IsStarted());

    const EProtocolDescriptor* d = EProtocolRegistry::Find("AVB");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->makeHandler);
    std::unique_ptr<EProtocolHandler> made(d->makeHandler(&lab.port, nullptr));
    EXPECT_NE(dynamic_cast<EAVBProtocolHandler*>(made.get()), nullptr);
    EXPECT_EQ(d->start.mode, EProtocolStartRule::Mode::kCpfOnly);
    EXPECT_EQ(GetAVBServer(lab.port.GetProtocolServer()), &lab.Root());
}

// What the handler sends c_avbd and traces for its start, trace levels of
// every kind, a frame of the daemon and its stop, step by step (each
// step's frames are those before a trace-level mark), against a file.
TEST_F(AvbFixture, StartTraceLevelsAndStopArePinned)
{
    // This level is kept for the marks: no step may set it itself, or its frame would be taken for
    // a mark and its trace line would be filtered out.
    constexpr uint8_t kMarkLevel = 3;
    Lab lab(4, "AVB");
    lab.Root();
    CreateTrace("AVB", lab.port.GetTracer())->SetLevel(kTraceInfo, false);
    EAVBProtocolHandler handler(&lab.port);
    std::size_t seen = 0;
    std::size_t traced = 0;
    std::string transcript;
    // The result argument is evaluated before the body runs, so a call written in it has already
    // sent its frames when the mark goes out. What lies between the last mark and this one
    // therefore belongs to the named step. Without a mark no frames are collected and the step
    // records its trace lines only.
    const auto step = [&](const std::string& name, int result, bool mark) {
        std::vector<DaemonFrame> before;
        if (mark) {
            EEventDataAVB level(kMarkLevel, 1);
            handler.SetTraceLevel(level);
            EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << name;
        }
        transcript += "== " + name + " -> " + std::to_string(result) + "\n" + EmProto_Sim::FrameLines(before) +
                      EmProto_Sim::TraceLinesOffLink(lab.host.Traces(), traced, "Level 3 Sent To daemon");
        // Moved on after the mark as well, so the next step starts behind the trace line the mark
        // caused.
        traced = lab.host.Traces().size();
    };
    handler.Start();
    step("start", handler.IsStarted(), true);
    // The level does not fit in a byte; the file pins what the handler makes of it.
    EEventDataAVB level(0x1ff, 1);
    step("trace level 0x1ff", handler.SetTraceLevel(level), true);
    EEventDataAVB other(5, 0);
    step("another kind", handler.SetTraceLevel(other), true);
    EEventDataSetTrace plain(5);
    step("a plain trace level", handler.SetTraceLevel(plain), true);
    std::vector<uint8_t> text = {OV_AVB_APP, 4, 0, 8 + 4, 0, 0, OV_AVB_CODE_TRACE, OV_AVB_TRACE_TEXT, 0, 2, 0, 4,
                                 'a', 'v', 'b', '!'};
    ASSERT_TRUE(daemon.SendRaw(text));
    // Waiting here puts the text's trace line into this step; otherwise it could turn up in a
    // later one.
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.host.Traced("avb!"); }));
    step("a trace text of the daemon", 0, true);
    EXPECT_EQ(handler.HandleOvMsg(OV_AVB_APP, text.data(), OV_FRAME_HDR_LEN), 0);
    step("the same frame by hand", 0, true);
    handler.Start();
    step("second start", handler.IsStarted(), true);
    handler.Stop();
    // No mark from here on, since the stop has given up the link that would carry it.
    step("stop", handler.IsStarted(), false);
    EXPECT_EQ(handler.HandleOvMsg(OV_AVB_APP, text.data(), OV_FRAME_HDR_LEN), 0);
    step("a frame after the stop", handler.SetTraceLevel(level), false);
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/handlerTranscript.txt");
}

}  // namespace avb_handler_test
