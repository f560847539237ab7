// The MLD handler on a fake mldd listening on a free port: the whole
// configuration at start, what each configuration event and client command
// sends (and their transcript pinned as one file), trace levels and the broadcast control, the one link shared by
// all ports and the daemon restart after the last one leaves, the ICMPv6
// filter of a CPF port, and the handler as the port's protocol server runs
// it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eArchive.h"
#include "eClientID.h"
#include "eCommandLog.h"
#include "eDaemonClientBodies.h"
#include "eDaemonTranscript.h"
#include "eConfigEventMCGM.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eMCGMProtocol.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolMessage.h"
#include "mldTestSupport.h"
#include "recordingFilterManager.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using namespace mldtest;
using EmProto_Sim::EFakeDaemon;

namespace mld_handler_test {

// Start sends level 8 and the trace level test sends 6, so a level of 3 on the wire can only be a
// mark. A test that sent 3 itself would end a mark's frames too early.
constexpr uint8_t kMarkLevel = 3;  // the trace level the marks send

// Folds type and subtype into one decimal number so that a whole sequence compares in one line:
// type 7 with subtype 1 becomes 71. This stays unambiguous only while subtypes are below 10.
std::vector<int> Kinds(const std::vector<Frame>& frames)
{
    std::vector<int> kinds;
    for (const Frame& f : frames) kinds.push_back(f.type * 10 + f.subtype);
    return kinds;
}

// The children `ids` of `parent`, as a command names its objects.
EmProto_EMultiComponentId Paths(const std::vector<uint32_t>& parent, const std::vector<uint32_t>& ids)
{
    // Paths({0, 3}, {1}) names host 1, Paths({0, 3, 1, 9}, {2}) range 2 of that host, and
    // Paths({0, 4}, {1, 2}) two queriers in one command.
    return EmProto_EMultiComponentId(parent, ids);
}

// The requests the filter device saw that name ICMPv6.
std::vector<std::string> Icmpv6Requests(EFakeFilterDevice& filters)
{
    std::vector<std::string> out;
    for (const std::string& text : filters.RequestTexts()) {
        // 0x3a is 58, the next header number of ICMPv6. The match is on the request's text, so it
        // finds the number wherever the request prints it.
        if (text.find("0x3a") != std::string::npos) out.push_back(text);
    }
    return out;
}

// Each test gets its own daemon, filter device and restart scripts, but the handler's daemon
// address and link are static and shared by all handlers. A test therefore has to stop each
// handler it starts, or the link would outlive it. `temporary` must stay declared before `root`,
// which is initialised from its path.
struct HandlerFixture : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-mld"};
    std::filesystem::path root{temporary.Path()};
    EFakeFilterDevice filters;
    EFakeDaemon daemon;
    int tcp = 0;
    // The place in the daemon's frames where the last mark ended. Each mark passes it on to the
    // next, so a frame is reported by one mark only.
    std::size_t seen = 0;
    std::unique_ptr<TracedPort> first;
    std::unique_ptr<TracedPort> second;

    // The address must be set before any handler starts, because the first start opens the link.
    // Listen(0) lets the system choose the port, so tests running side by side do not collide. The
    // ports get numbers 5 and 6, and the number shows up in each frame they send.
    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EMLDProtocolHandler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), EMLDProtocolHandler::kCpfDaemonName));
        filters.SetPresent(true);
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EMLDProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        first = std::make_unique<TracedPort>(5);
        second = std::make_unique<TracedPort>(6);
    }
    void TearDown() override
    {
        first.reset();
        second.reset();
        // The address is static, so without this the next user in the same process would still be
        // pointed at this test's daemon.
        EMLDProtocolHandler::SetDaemonAddress(EMLDProtocolHandler::kDaemonHost, EMLDProtocolHandler::kDaemonPort);
    }

    static EMLDServer& Root(TracedPort& port) { return *GetMLDServer(port.port.GetProtocolServer()); }

    // What the restart script of one daemon has written so far. When the script has not run there
    // is no log to open and the result is the empty string, which is how tests state that no
    // restart happened.
    std::string RestartLog(const char* daemonName = EMLDProtocolHandler::kDaemonName)
    {
        std::ifstream in(root / "opt" / daemonName / "restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The MLD frames the daemon received since the last mark, up to a
    // trace level sent now through the handler.
    std::vector<Frame> Mark(EMLDProtocolHandler& handler)
    {
        // The mark travels over the same link as the frames before it, so once it has arrived they
        // have too. That makes an empty result mean that nothing was sent, not that nothing has
        // arrived yet. It needs a started handler, as SetTraceLevel returns 0 without a link.
        EEventDataMLD level(kMarkLevel, EEventDataMLD::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<EmProto_Sim::DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<Frame> sent;
        for (const EmProto_Sim::DaemonFrame& frame : before) {
            Frame f;
            // A body that does not parse is left out, so a malformed frame shows up in the
            // caller's comparison as a missing kind.
            if (frame.app == OV_APP_MLD && ParseBody(frame.app, frame.port, frame.body, f)) sent.push_back(f);
            if (frame.app == OV_APP_CONTROL) controls.push_back({frame.Code(), frame.Option()});
        }
        return sent;
    }
    // Mark only appends here. A test that counts control frames has to clear the list after the
    // start's own have been collected.
    std::vector<std::vector<uint8_t>> controls;  // code and value of the control frames before the marks

    // Hands the handler one event as the configuration side would, and returns its answer. The
    // types used below are 2 set, 3 enable, 4 disable, 5 add, 6 remove and 7 modify.
    static int Event(EMLDProtocolHandler& handler, int type, const EmProto_EMultiComponentId& ids)
    {
        EmProto_eHal::ConfigEventMCGM event;
        event.SetCommandType(type);
        event.SetMultiComponentId(ids);
        return handler.HandleConfigEvent(event);
    }
};

TEST_F(HandlerFixture, StartSendsTheWholeConfiguration)
{
    Tree tree;
    tree.Build(Root(*first));
    {
        EMLDProtocolHandler handler(&first->port, nullptr);
        // The message counter is static and runs on across tests, so the expected IDs are counted
        // from its value just before the start.
        const uint32_t before = EMLDMessageHandler::MessagesNumbered();
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        const auto lines = first->Take();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Configurations Sent to daemon, MLD Protocol Handler Started\n"),
                  lines.end());
        const std::vector<Frame> frames = Mark(handler);
        // Establish, flush, rate control, report type, leave on stop,
        // flags, (the trace level), host 1 and its two ranges, querier 1,
        // start.
        ASSERT_EQ(Kinds(frames), (std::vector<int>{21, 24, 25, 26, 28, 29, 51, 71, 71, 61, 22}));
        // The trace level is a control frame and so is missing from the kinds above. It is
        // searched for by code, because other control frames may have been sent before the mark.
        const auto level = std::find_if(controls.begin(), controls.end(), [](const std::vector<uint8_t>& c) {
            return c[0] == kOV_MSG_GLOBAL_SET_TRACE_LEVEL;
        });
        ASSERT_NE(level, controls.end());
        EXPECT_EQ((*level)[1], 8) << "the highest level the channel has";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(frames[i].port, 5);
            EXPECT_EQ(frames[i].version, 1);
            // The ID on the wire has 16 bits, hence the cast: with a counter of 65535 before the
            // start, the first frame carries 0.
            EXPECT_EQ(frames[i].msgId, static_cast<uint16_t>(before + 1 + i)) << "numbered in the order sent";
            // The length counts an 8 byte header as well as the payload.
            EXPECT_EQ(frames[i].length, 8 + frames[i].payloadLength);
        }
        // By the order above, index 3 is the report type and index 5 the flags. Both put their
        // value in the first of four bytes and leave the rest 0.
        EXPECT_EQ(frames[3].payload, (Bytes{143, 0, 0, 0}));
        EXPECT_EQ(frames[5].payload, (Bytes{192, 0, 0, 0}));
        EXPECT_TRUE(Icmpv6Requests(filters).empty()) << "outside CPF mode the filter is not touched";
        // A second start sends nothing.
        handler.Start();
        EXPECT_TRUE(Mark(handler).empty());
        handler.Stop();
        EXPECT_FALSE(handler.IsStarted());
        EXPECT_EQ(handler.GetMessageHandler(), nullptr);
        EXPECT_TRUE(Icmpv6Requests(filters).empty());
    }
    // This was the only port on the link, so its stop closes the link and restarts the daemon. The
    // log holds exactly one stop and one start.
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(HandlerFixture, ACpfPortFiltersIcmpv6AndRestartsItsDaemon)
{
    // The mode has to be set before the start, since that is when the filter is added.
    first->port.SetCPFMode();
    Root(*first).SetEnabled(true);
    EMLDProtocolHandler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    const auto added = Icmpv6Requests(filters);
    ASSERT_EQ(added.size(), 1u) << ::testing::PrintToString(filters.RequestTexts());
    // Cleared so that the next count covers the stop alone: one request to add the filter, one to
    // remove it.
    filters.ClearRequests();
    handler.Stop();
    const auto removed = Icmpv6Requests(filters);
    ASSERT_EQ(removed.size(), 1u) << ::testing::PrintToString(filters.RequestTexts());
    EXPECT_NE(removed[0], added[0]) << "added, then removed";
    EXPECT_EQ(RestartLog(EMLDProtocolHandler::kCpfDaemonName), "stop\nstart\n");
    // The ordinary daemon is left running; only the CPF one was restarted.
    EXPECT_EQ(RestartLog(), "");
    RecordingFilterManager recorded;
    EMLDProtocolHandler::SetMldPortFilters(&recorded);
    EMLDProtocolHandler::ClearMldPortFilters(&recorded);
    // A null manager is accepted and does nothing, so the recorder still holds just two calls, one
    // from setting and one from clearing.
    EMLDProtocolHandler::SetMldPortFilters(nullptr);
    EXPECT_EQ(recorded.calls.size(), 2u);
}

TEST_F(HandlerFixture, EachConfigurationEvent)
{
    EMLDServer& server = Root(*first);
    Tree tree;
    tree.Build(server);
    EMLDProtocolHandler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // Takes the start's frames out of the way, so that the first case sees only its own.
    Mark(handler);
    struct Case {
        const char* what;
        int type;
        EmProto_EMultiComponentId ids;
        // The handler's answer is about the type of event, not about whether anything was sent:
        // modify and set give 0, while an enable that finds nothing at its path still gives 1.
        int handled;
        std::vector<int> kinds;
    };
    // The cases run in order on one handler and one tree. The events only make the handler talk to
    // mldd and leave the tree as it is: range 1 is removed in one case, yet enabling host 1
    // afterwards sends 51, 71, 71, 51, the host, both its ranges and the host again.
    const Case cases[] = {
        {"modify sends nothing", 7, Paths({0, 3}, {1}), 0, {}},
        {"set sends nothing", 2, Paths({0, 3}, {1}), 0, {}},
        {"add a host", 5, Paths({0, 3}, {1}), 1, {51}},
        {"add one of its ranges", 5, Paths({0, 3, 1, 9}, {2}), 1, {71}},
        {"add two queriers", 5, Paths({0, 4}, {1, 2}), 1, {61, 61}},
        {"remove a querier", 6, Paths({0, 4}, {1}), 1, {62}},
        {"remove a range", 6, Paths({0, 3, 1, 9}, {1}), 1, {73}},
        {"enable a host: the whole host", 3, Paths({0, 3}, {1}), 1, {51, 71, 71, 51}},
        {"disable a host", 4, Paths({0, 3}, {1}), 1, {52}},
        {"a host without protocol ID text", 3, Paths({0, 3}, {2}), 1, {}},
        {"enable a querier", 3, Paths({0, 4}, {2}), 1, {61}},
        {"disable a querier", 4, Paths({0, 4}, {2}), 1, {62}},
        {"disable a range: sent as an add", 4, Paths({0, 3, 1, 9}, {2}), 1, {71}},
        {"nothing at the path", 3, Paths({0, 3}, {9}), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the lines of earlier steps, the last mark's among them, so the check for "Failed"
        // below reads this case only.
        first->Take();
        EXPECT_EQ(Event(handler, c.type, c.ids), c.handled);
        const std::vector<Frame> frames = Mark(handler);
        EXPECT_EQ(Kinds(frames), c.kinds);
        for (const std::string& line : first->Take()) EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
        if (std::string(c.what) == "add one of its ranges") {
            // The payload opens with two 32 bit numbers, high byte first. For child 2 of path 0,
            // 3, 1, 9 these are 2 for the range and 1 for its host.
            EXPECT_EQ(Bytes(frames[0].payload.begin(), frames[0].payload.begin() + 8), (Bytes{0, 0, 0, 2, 0, 0, 0, 1}))
                << "the range with its host's ID";
        }
    }
    handler.Stop();
}

EmProto_eHal::EmProto_EProtocolMessage ClientMessage(uint32_t type, uint32_t subType, const EmProto_EBlob& data)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(type, data);
    message.SetSubType(subType);
    return message;
}

// Stores a path as a client sends it, followed by a flag when `enable` is 0 or 1. The default of
// -1 leaves the flag out, for the requests that carry a path alone. PathArchive({0, 3, 1}, 0) is
// the request to disable host 1.
EmProto_EBlob PathArchive(const std::vector<uint32_t>& path, int enable = -1)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    EmProto_EComponentId(path).SerializeOut(ar);
    if (enable >= 0) ar << (enable != 0);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

TEST_F(HandlerFixture, ClientCommands)
{
    EMLDServer& server = Root(*first);
    Tree tree;
    tree.Build(server);
    EMLDProtocolHandler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    Mark(handler);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(3);
    EmProto_EBlob inner = PathArchive({0, 4, 1});
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeStoring);
    {
        // The blob form nests one archive in another: the path and a number go into the inner one,
        // whose bytes are then stored as a single blob in the outer one.
        EmProto_EArchive request;
        request.SetMode(EmProto_EArchive::kModeStoring);
        EmProto_EComponentId(std::vector<uint32_t>{0, 4, 1}).SerializeOut(request);
        request << 0u;
        request.GetBlob(inner);
    }
    outer << inner;
    EmProto_EBlob blob;
    outer.GetBlob(blob);
    struct Case {
        const char* what;
        EmProto_eHal::EmProto_EProtocolMessage message;
        bool result;
        std::vector<int> kinds;
    };
    // True means that the request was understood, even when its path names nothing and no frame
    // goes out. False is for a type or subtype that is not handled here and for an archive that
    // cannot be read.
    const Case cases[] = {
        {"source list of a range", ClientMessage(17, 4, PathArchive({0, 3, 1, 9, 1})), true, {81}},
        {"source list of no range", ClientMessage(17, 4, PathArchive({0, 3, 1, 9, 7})), true, {}},
        {"learned information", ClientMessage(37, 4, PathArchive({0, 4, 1})), true, {63}},
        {"learned information of no querier", ClientMessage(37, 4, PathArchive({0, 4, 9})), true, {}},
        {"learned information in a blob", ClientMessage(101, 1, blob), true, {63}},
        {"disable by path", ClientMessage(57, 4, PathArchive({0, 3, 1}, 0)), true, {52}},
        {"enable by path", ClientMessage(57, 4, PathArchive({0, 4, 1}, 1)), true, {61}},
        {"another subtype", ClientMessage(37, 1, PathArchive({0, 4, 1})), false, {}},
        {"another type", ClientMessage(18, 4, PathArchive({0, 4, 1})), false, {}},
        {"an archive cut short", ClientMessage(57, 4, EmProto_EBlob("\x01", 1)), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handler.ProcessClientMessage(c.message, client), c.result);
        const auto frames = Mark(handler);
        EXPECT_EQ(Kinds(frames), c.kinds);
        if (c.kinds == std::vector<int>{63}) {
            // The learned information request carries the name of the asking client as
            // zero-terminated text from byte 4 on. The size is checked first and fatally, so the
            // read below stays inside the payload.
            ASSERT_EQ(frames[0].payload.size(), 136u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].payload.data() + 4)), "gui");
        }
    }
    // A disable by path that ends before its flag, or inside it, tells the
    // daemon nothing: the host's unreadable answer, the host stays enabled.
    first->Take();
    // The bodies hold complete requests as well as cut ones, and `whole` says which. A complete
    // one must answer true and send 52 for the host; a cut one must answer false, send nothing and
    // leave one trace line.
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies({0, 3, 1})) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handler.ProcessClientMessage(ClientMessage(57, 4, c.body), client), c.whole);
        EXPECT_EQ(Kinds(Mark(handler)), c.whole ? std::vector<int>{52} : std::vector<int>{});
        EXPECT_EQ(first->Count("Unreadable MLD client request dropped\n"), c.whole ? 0 : 1);
        // Comes after the count, so that each body starts from an empty trace and the expected
        // number is 0 or 1 rather than a running total.
        first->Take();
    }
    // A learned request whose blob ends before the length it states,
    // wherever it is cut, or whose path inside the blob is cut, asks mldd
    // nothing; the whole one asks.
    std::vector<EmProto_DaemonKitTest::RequestBody> learned =
        EmProto_DaemonKitTest::EveryCut(std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize()));
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::PathBodies({0, 4, 1})) {
        // Only the cut paths are wanted here. The outer archive around them is complete, so the
        // request can be refused only once the path inside the blob is read.
        if (c.whole) continue;
        EmProto_EArchive wrapped;
        wrapped.SetMode(EmProto_EArchive::kModeStoring);
        wrapped << c.body;
        learned.push_back({"blob whose path " + c.what, wrapped.GetBuffer(), false});
    }
    for (const EmProto_DaemonKitTest::RequestBody& c : learned) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handler.ProcessClientMessage(ClientMessage(101, 1, c.body), client), c.whole);
        EXPECT_EQ(Kinds(Mark(handler)), c.whole ? std::vector<int>{63} : std::vector<int>{});
        EXPECT_EQ(first->Count("Unreadable MLD client request dropped\n"), c.whole ? 0 : 1);
        first->Take();
    }
    handler.Stop();
}

// What each configuration event and client command sends mldd and traces:
// the frames byte for byte and the trace lines, step by step, with a range
// whose host is gone at the end. A trace level after each step marks where
// its frames end.
TEST_F(HandlerFixture, EventTranscriptIsPinned)
{
    EMLDServer& server = Root(*first);
    Tree tree;
    tree.Build(server);
    EMLDProtocolHandler handler(&first->port, nullptr);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    std::string transcript;
    // The event or command runs while the arguments are evaluated, before this body, so its frames
    // are already sent when the mark follows them. An enable that gives 1 is headed "== enable a
    // host -> 1".
    auto step = [&](const std::string& title, int result) {
        transcript += "== " + title + " -> " + std::to_string(result) + "\n";
        EEventDataMLD level(kMarkLevel, EEventDataMLD::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<EmProto_Sim::DaemonFrame> before;
        // A fatal check leaves only the lambda, so the steps after a lost mark still run.
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& frame : before) {
            if (frame.app == OV_APP_MLD) sent.push_back(frame);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        for (const std::string& line : first->Take()) {
            // Leaves out the mark's own trace line and the link's state lines, as neither is an
            // answer to the step.
            if (line.find("Set Trace Message at Level " + std::to_string(kMarkLevel)) == std::string::npos &&
                !EmProto_Sim::IsLinkStateLine(line)) {
                transcript += "trace " + line;
            }
        }
    };
    // Everything up to the first mark is the start's, pinned on its own.
    step("start", 1);
    transcript.clear();
    struct Change {
        const char* what;
        int type;
        EmProto_EMultiComponentId ids;
    };
    const Change events[] = {
        {"modify", 7, Paths({0, 3}, {1})},
        {"set", 2, Paths({0, 3}, {1})},
        {"add a host", 5, Paths({0, 3}, {1})},
        {"add one of its ranges", 5, Paths({0, 3, 1, 9}, {2})},
        {"add two queriers", 5, Paths({0, 4}, {1, 2})},
        {"remove a querier", 6, Paths({0, 4}, {1})},
        {"remove a range", 6, Paths({0, 3, 1, 9}, {1})},
        {"enable a host", 3, Paths({0, 3}, {1})},
        {"disable a host", 4, Paths({0, 3}, {1})},
        {"a host without protocol ID text", 3, Paths({0, 3}, {2})},
        {"enable a querier", 3, Paths({0, 4}, {2})},
        {"disable a querier", 4, Paths({0, 4}, {2})},
        {"disable a range", 4, Paths({0, 3, 1, 9}, {2})},
        {"enable a range", 3, Paths({0, 3, 1, 9}, {2})},
        {"nothing at the path", 3, Paths({0, 3}, {9})},
    };
    // The order is part of the pinned text, so inserting or moving an entry changes the file this
    // is compared with.
    for (const Change& e : events) step(e.what, Event(handler, e.type, e.ids));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(3);
    struct Command {
        const char* what;
        EmProto_eHal::EmProto_EProtocolMessage message;
    };
    const Command commands[] = {
        {"source list of a range", ClientMessage(17, 4, PathArchive({0, 3, 1, 9, 1}))},
        {"source list of no range", ClientMessage(17, 4, PathArchive({0, 3, 1, 9, 7}))},
        {"learned information", ClientMessage(37, 4, PathArchive({0, 4, 1}))},
        {"learned information of no querier", ClientMessage(37, 4, PathArchive({0, 4, 9}))},
        {"disable by path", ClientMessage(57, 4, PathArchive({0, 3, 1}, 0))},
        {"enable by path", ClientMessage(57, 4, PathArchive({0, 4, 1}, 1))},
        {"another subtype", ClientMessage(37, 1, PathArchive({0, 4, 1}))},
        {"an archive cut short", ClientMessage(57, 4, EmProto_EBlob("\x01", 1))},
    };
    // The bool result is written as 1 or 0, in the same form as the events' results.
    for (const Command& c : commands) step(c.what, handler.ProcessClientMessage(c.message, client));
    // No step follows the stop, so what it sends and traces is not part of the transcript.
    handler.Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}

TEST_F(HandlerFixture, TraceLevelsAndTheBroadcast)
{
    EMLDProtocolHandler handler(&first->port, nullptr);
    EEventDataMLD level(6, EEventDataMLD::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(level), 0) << "not started: no link to send on";
    Root(*first).SetEnabled(true);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // Collects the start's control frames so that the clear below removes them; otherwise the
    // count of two would include the start's level 8.
    Mark(handler);
    controls.clear();
    first->Take();
    EXPECT_EQ(handler.SetTraceLevel(level), 1);
    EXPECT_EQ(first->Take(), (std::vector<std::string>{"Set Trace Message at Level 6 Sent To daemon\n"}));
    // Event 2 goes out as the broadcast control with the event's value, here 0.
    EEventDataMLD broadcast(0, 2);
    EXPECT_EQ(handler.SetTraceLevel(broadcast), 1);
    Mark(handler);
    // The mark that ends the collection is not among the frames before it, so only level 6 and the
    // broadcast are left, in the order sent.
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0], (std::vector<uint8_t>{kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 6}));
    EXPECT_EQ(controls[1], (std::vector<uint8_t>{OV_MSG_GLOBAL_BROADCAST, 0}));
    EEventDataMLD unknown(6, EEventDataMLD::kUnknownEvent);
    EXPECT_EQ(handler.SetTraceLevel(unknown), 0);
    // An event of the RIPng family is refused, although it too asks for a trace level.
    EEventDataRIPng stranger(6, EEventDataRIPng::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(stranger), 0);
    handler.Stop();
}

TEST_F(HandlerFixture, TwoPortsShareOneLink)
{
    Root(*first).SetEnabled(true);
    Root(*second).SetEnabled(true);
    EmProto_EStatList stats;
    stats.SetStat(EMLDProtocolHandler::kStatFramesSent, 9);
    EMLDProtocolHandler one(&first->port, &stats);
    EMLDProtocolHandler two(&second->port, nullptr);
    one.Start();
    EXPECT_EQ(stats.GetStat(EMLDProtocolHandler::kStatFramesSent), 0) << "the statistics start from 0";
    // With 2 as the first argument the value is added, so two calls with 4 give 8. With 1 the 100
    // is not taken into this list.
    one.SetStatValue(2, EMLDProtocolHandler::kStatFramesReceived, 4);
    one.SetStatValue(2, EMLDProtocolHandler::kStatFramesReceived, 4);
    one.SetStatValue(1, EMLDProtocolHandler::kStatFramesReceived, 100);
    EXPECT_EQ(stats.GetStat(EMLDProtocolHandler::kStatFramesReceived), 8);
    EOvOSMultiNicSendRecvThread* link = EMLDProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(link, nullptr);
    two.Start();
    // The second start joins the link that is already there, which the attach count of 2 confirms.
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), link);
    EXPECT_EQ(link->GetAttachCount(), 2);
    // Once the mark has come through, the daemon has handled both starts, so a second connection
    // would have been counted by now.
    Mark(two);
    EXPECT_EQ(daemon.Connections(), 1);
    one.Stop();
    // Stopping sets this port's statistics back to 0 even though the link lives on for the other
    // port.
    EXPECT_EQ(stats.GetStat(EMLDProtocolHandler::kStatFramesReceived), 0);
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), link) << "the other port still runs";
    EXPECT_EQ(RestartLog(), "");
    two.Stop();
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n") << "the last port out restarts the daemon, once";
}

TEST_F(HandlerFixture, ARefusedLinkLeavesTheHandlerStopped)
{
    Root(*first).SetEnabled(true);
    Root(*second).SetEnabled(true);
    EMLDProtocolHandler one(&first->port, nullptr);
    one.Start();
    ASSERT_TRUE(one.IsStarted());
    Mark(one);
    EOvOSMultiNicSendRecvThread* link = EMLDProtocolHandler::CurrentSendRecvThread();
    daemon.DropConnection();
    // The link notices the drop in its own time. Starting the second port before that could still
    // let its first sends through.
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    // In CPF mode a successful start would add an ICMPv6 filter, which gives the check for no
    // filter requests below its meaning.
    second->port.SetCPFMode();
    EMLDProtocolHandler two(&second->port, nullptr);
    second->Take();
    two.Start();
    EXPECT_FALSE(two.IsStarted());
    EXPECT_EQ(two.GetMessageHandler(), nullptr);
    // The failure is told from the inside out: the send, then establishing communication, then the
    // configuration as a whole.
    EXPECT_EQ(second->Take(), (std::vector<std::string>{"Message transmission failed\n",
                                                        "Failed to establish communication with mldd\n",
                                                        "Error Sending Configuration to daemon\n"}));
    EXPECT_TRUE(Icmpv6Requests(filters).empty()) << "no filter for a handler that did not start";
    // The failed start had attached to the link and must detach again. A count left at 2 would
    // keep the link alive after the first port stops.
    EXPECT_EQ(link->GetAttachCount(), 1) << "the second port left the link again";
    EXPECT_EQ(Event(two, 3, Paths({0, 3}, {1})), 1) << "nothing to send through: dropped quietly";
    one.Stop();
}

TEST_F(HandlerFixture, NamesClonesAndAPortWithoutServer)
{
    EmProto_EStatList stats;
    EMLDProtocolHandler handler(&first->port, &stats);
    EXPECT_TRUE(handler.MatchesProtocolName("MLD"));
    // The name has to match exactly, in case and length; a prefix, a trailing space and the empty
    // name are all refused.
    for (const char* other : {"mld", "MLD ", "ML", ""}) EXPECT_FALSE(handler.MatchesProtocolName(other)) << other;
    EXPECT_EQ(handler.GetProtocolName(), "MLD");
    EXPECT_EQ(handler.GetCpfProtocolId(), 7);
    EXPECT_EQ(handler.GetServer(), &Root(*first));
    // The caller owns the clone, which shares the port, the trace and the statistics list with its
    // original.
    std::unique_ptr<EProtocolHandler> clone(handler.Clone());
    EXPECT_EQ(clone->GetPort(), &first->port);
    EXPECT_EQ(clone->GetTrace(), handler.GetTrace());
    clone->SetStatValue(0, 44, 5);
    EXPECT_EQ(stats.GetStat(44), 5) << "the clone keeps the statistics list";
    // Without a port there is no server to configure from, so the start does nothing and opens no
    // link, and a request for learned information answers -1.
    EMLDProtocolHandler bare(nullptr, nullptr);
    bare.Start();
    EXPECT_FALSE(bare.IsStarted());
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(bare.RequestLearnedInfo(EmProto_EComponentId(std::vector<uint32_t>{0, 4, 1}),
                                      EmProto_eHal::EmProto_EClientID()),
              -1);
}

// The port's protocol server makes the handler from the registry, hands it
// the commands of table messages and stops it.
TEST_F(HandlerFixture, ThroughThePortsProtocolServer)
{
    EProtocolServer& server = first->port.GetProtocolServer();
    const EmProto_eHal::EProtocolName name("MLD");
    Tree tree;
    tree.Build(Root(*first));
    ASSERT_TRUE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), name));
    ASSERT_TRUE(daemon.WaitForFrames(11));
    EmProto_ECommandLog log;
    // Disables querier 1 and then removes host 1, both in one table message.
    log.AddCommand(16, configtest::Command(4, {0, 4}, {1}));
    log.AddCommand(16, configtest::Command(6, {0, 3}, {1}));
    server.ProcessTableMessage(configtest::TableMessage("MLD", log));
    EXPECT_EQ(Root(*first).GetHostList().Size(), 1u);
    std::vector<int> kinds;
    ASSERT_TRUE(testsupport::Eventually([&] {
        // Each try reads all the daemon's frames again from the first, so the list is rebuilt;
        // without the clear, repeated tries would reach 13 by counting the same frames twice.
        kinds.clear();
        for (const EmProto_Sim::DaemonFrame& f : daemon.Frames()) {
            Frame parsed;
            if (f.app == OV_APP_MLD && ParseBody(f.app, f.port, f.body, parsed)) {
                kinds.push_back(parsed.type * 10 + parsed.subtype);
            }
        }
        return kinds.size() >= 13;
    }));
    // The first eleven are the start's, the same sequence that StartSendsTheWholeConfiguration
    // pins for this tree. The two after them belong to the commands: 62 for the querier and 52 for
    // the host.
    EXPECT_EQ(std::vector<int>(kinds.begin() + 11, kinds.end()), (std::vector<int>{62, 52}))
        << "the remove told before the host went";
    EXPECT_TRUE(server.StopProtocol(name));
    EXPECT_EQ(EMLDProtocolHandler::CurrentSendRecvThread(), nullptr);
}

}  // namespace mld_handler_test
