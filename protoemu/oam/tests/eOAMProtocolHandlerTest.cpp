#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "EventTestSupport.h"
#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonClientBodies.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eGlobalMessage.h"
#include "eOAMLearnedParams.h"
#include "eOAMProtocolHandler.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolMessage.h"
#include "eSettings.h"
#include "eStatList.h"
#include "eWireBytes.h"
#include "oamPortSupport.h"
#include "oamTestSupport.h"
#include "testClient.h"
#include "testsupport/eventually.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using namespace oamtest;
using namespace OAM;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

namespace {

using Codec = OAMOvOSMessageHandler;
constexpr uint8_t kApp = Codec::kApplicationId;
constexpr uint8_t kMarkLevel = 3;  // the trace level the marks send

uint8_t Sub(const DaemonFrame& f) { return f.body.size() >= 4 ? f.body[3] : 0; }
uint16_t Seq(const DaemonFrame& f) { return EmProto_Wire::Load16(f.body.data()); }
uint16_t PayloadLength(const DaemonFrame& f) { return EmProto_Wire::Load16(f.body.data() + 6); }

std::vector<int> SubCodes(const std::vector<DaemonFrame>& frames)
{
    std::vector<int> subs;
    for (const DaemonFrame& f : frames) subs.push_back(Sub(f));
    return subs;
}

using testsupport::Client;

template <typename T>
void ReadBlob(T& value, const EmProto_EBlob& blob)
{
    EmProto_EArchive ar = Reader(blob);
    ar >> value;
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace oam_handler_test {

struct HandlerFixture : ::testing::Test {
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-oam"};
    std::filesystem::path root{temporary.Path()};
    EFakeDaemon daemon;
    int tcp = 0;
    std::size_t seen = 0;  // daemon frames the marks have consumed
    std::unique_ptr<PortHarness> harness;
    EmProto_EStatList stats;

    void SetUp() override
    {
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), OAMProtocolHandler::kDaemonName));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        OAMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
        harness = std::make_unique<PortHarness>(5);
        harness->Channel(kTraceLowDebug);
        for (int32_t id = OAMProtocolHandler::kFirstStat; id <= OAMProtocolHandler::kLastStat; ++id) {
            stats.SetStat(id, 99);
        }
    }
    void TearDown() override
    {
        harness.reset();
        OAMProtocolHandler::SetDaemonAddress(OAMProtocolHandler::kDaemonHost, OAMProtocolHandler::kDaemonPort);
    }

    ConfigOAMServer& Root() { return harness->Root(); }

    std::string RestartLog()
    {
        std::ifstream in(root / "opt/oamd/restart.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Sends a trace level through the handler and answers the link OAM
    // frames the daemon received before it since the last mark: what an
    // action sent, or that it sent nothing.
    std::vector<DaemonFrame> Mark(OAMProtocolHandler& handler)
    {
        EEventDataOAM level(kMarkLevel, EEventDataOAM::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(level), 1);
        std::vector<DaemonFrame> before;
        EXPECT_TRUE(daemon.FramesBeforeMark(seen, kMarkLevel, before)) << "the mark did not reach the daemon";
        std::vector<DaemonFrame> sent;
        for (const DaemonFrame& frame : before) {
            if (frame.app == kApp) sent.push_back(frame);
        }
        return sent;
    }

    // Applies a command to the port's root and hands the event on, as the
    // protocol server does (a remove before it is applied).
    int Apply(OAMProtocolHandler& handler, const ESingleCommand& command)
    {
        EmProto_eHal::ConfigEventOAM event;
        if (command.GetType() == ConfigOAMServer::kCommandRemove) {
            event.SetServer(&Root());
            event.SetCommandType(command.GetType());
            event.SetMultiComponentId(command.GetMultiComponentId());
            const int handled = handler.HandleConfigEvent(event);
            Root().ApplyConfigEvent(command, &event);
            return handled;
        }
        Root().ApplyConfigEvent(command, &event);
        return handler.HandleConfigEvent(event);
    }

    EmProto_eHal::EmProto_EProtocolMessage ClientMessage(uint32_t type, const EmProto_EBlob& data,
                                                         uint32_t subType = OAMProtocolHandler::kClientSubType)
    {
        EmProto_eHal::EmProto_EProtocolMessage message;
        message.SetType(type);
        message.SetSubType(subType);
        message.SetProtocolName(EmProto_eHal::EProtocolName("OAM"));
        message.SetData(data);
        return message;
    }
};

// A link with two enabled variable containers and a disabled one, an
// organization specific TLV and its enabled interface.
ConfigOAMLink& BuildFullLink(ConfigOAMServer& root)
{
    ConfigOAMLink& link = AddEnabledLink(root);
    ConfigVarRespContainerTLV container;
    container.SetEnabled(true);
    link.AddVarRespContainerTLV(container);
    container.SetEnabled(false);
    link.AddVarRespContainerTLV(container);
    container.SetEnabled(true);
    container.SetLeaf(9);
    link.AddVarRespContainerTLV(container);
    link.AddOrgSpecTLV(ConfigOrgSpecTLV());
    return link;
}

TEST_F(HandlerFixture, StartSendsTheEnableSequenceInOrder)
{
    BuildFullLink(Root());
    {
        OAMProtocolHandler handler(&harness->port, &stats);
        handler.Start();
        ASSERT_TRUE(handler.IsStarted());
        ASSERT_TRUE(daemon.WaitForFrames(9));
        const auto frames = daemon.Frames();
        EXPECT_EQ(frames[0].Code(), OV_MSG_ATTACH);
        EXPECT_EQ(frames[1].Code(), kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
        EXPECT_EQ(frames[1].Option(), kTraceLowDebug) << "the channel's level";
        EXPECT_EQ(frames[1].port, 5);
        std::vector<DaemonFrame> oam(frames.begin() + 2, frames.end());
        EXPECT_EQ(SubCodes(oam), (std::vector<int>{5, 6, 7, 7, 8, 9, 3}));
        for (std::size_t i = 0; i < oam.size(); ++i) {
            EXPECT_EQ(oam[i].port, 5);
            EXPECT_EQ(Seq(oam[i]), i + 1) << "one counter for every kind";
        }
        EXPECT_EQ(EmProto_Wire::Load16(oam[3].body.data() + 16), 9) << "containers in id order";
        for (int32_t id = OAMProtocolHandler::kFirstStat; id <= OAMProtocolHandler::kLastStat; ++id) {
            EXPECT_EQ(stats.GetStat(id), 0);
        }
        EXPECT_TRUE(harness->Traced("Initial Configuration Completed in OvOS OAMD"));
        EXPECT_TRUE(harness->Traced("OAM Protocol Handler Started"));

        // A second start sends nothing.
        seen = frames.size();
        handler.Start();
        EXPECT_TRUE(Mark(handler).empty());
    }
    EXPECT_EQ(RestartLog(), "stop\nstart\n") << "the last port leaving restarts the daemon";
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
}

TEST_F(HandlerFixture, APortWithoutAnEnabledLinkSendsOnlyTheTraceLevel)
{
    Root().AddLink(ConfigOAMLink());
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    EXPECT_TRUE(Mark(handler).empty());
    const auto frames = daemon.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].Code(), kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
}

TEST_F(HandlerFixture, StopTwiceSendsOneClearedLoopbackNotification)
{
    OAMProtocolHandler handler(&harness->port, &stats);
    handler.Start();
    stats.SetStat(81, 7);
    handler.Stop();
    handler.Stop();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(stats.GetStat(81), 0);
    const auto notices = harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].GetClientId(), Client("", 0));
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    ReadBlob(global, notices[0].GetData());
    EXPECT_EQ(global.GetType(), OAMProtocolHandler::kLoopbackNotifyType);
    EXPECT_EQ(global.GetObjectType(), OAMProtocolHandler::kLoopbackNotifyObject);
    EmProto_EArchive state = Reader(global.GetData());
    EXPECT_EQ(state.GetSigned(), 0);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    EXPECT_TRUE(harness->Traced("OAM Protocol Handler Stopped"));
}

TEST_F(HandlerFixture, PortsShareOneLinkUntilTheLastLeaves)
{
    PortHarness other(6);
    OAMProtocolHandler first(&harness->port, nullptr);
    OAMProtocolHandler second(&other.port, nullptr);
    first.Start();
    second.Start();
    EXPECT_TRUE(Mark(first).empty());
    EXPECT_EQ(daemon.Connections(), 1);
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance()->GetAttachCount(), 2);
    first.Stop();
    EXPECT_NE(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
    EXPECT_EQ(RestartLog(), "");
    const auto frames = daemon.Frames();
    EXPECT_EQ(frames.back().Code(), kOV_MSG_GLOBAL_CLEAR_FINAL);
    EXPECT_EQ(frames.back().port, 5);
    second.Stop();
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
    int attaches = 0;
    for (const DaemonFrame& f : daemon.Frames()) attaches += f.Code() == OV_MSG_ATTACH ? 1 : 0;
    EXPECT_EQ(attaches, 1);
}

TEST_F(HandlerFixture, TheLinkTracesOnAStayingPortWhenTheFirstPortLeaves)
{
    PortHarness other(6);
    other.Channel(kTraceLowDebug);
    auto first = std::make_unique<OAMProtocolHandler>(&harness->port, nullptr);
    OAMProtocolHandler second(&other.port, nullptr);
    first->Start();
    second.Start();
    EXPECT_TRUE(Mark(second).empty());
    // The link traced on port 5's channel, which goes with its port: it
    // writes on port 6's now.
    first->Stop();
    first.reset();
    harness->ClearTraces();
    other.ClearTraces();
    ASSERT_TRUE(daemon.SendRaw(EFakeDaemon::ControlFrame(3, 0, 6)));
    EXPECT_TRUE(testsupport::Eventually([&] { return other.Traced("OAMMultiNicSendRcvThread kOV_MSG_GLOBAL_CLEAR"); }));
    EXPECT_FALSE(harness->Traced("OAMMultiNicSendRcvThread"));
    second.Stop();
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(HandlerFixture, ConfigurationEvents)
{
    ConfigOAMLink& link = AddEnabledLink(Root());
    link.SetEnabled(false);
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    EXPECT_TRUE(Mark(handler).empty());

    // An interface whose link is disabled is refused, and said so once.
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandEnable, {101, 1, 143}, {1})), 1);
    EXPECT_TRUE(Mark(handler).empty());
    EXPECT_EQ(harness->CountTraced("EnableInterface (101.1.143.1) Returned 8 (Ancestor Config Item(s) not Enabled)"),
              1);

    // Enabling the link sends its whole sequence; disabling it one message.
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandEnable, {101}, {1})), 1);
    EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{5, 6, 9, 3}));
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandDisable, {101, 1, 143}, {1})), 1);
    EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{4}));
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandDisable, {101}, {1})), 1);
    EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{2}));

    // Removing a disabled link sends nothing.
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandRemove, {101}, {1})), 1);
    EXPECT_TRUE(Mark(handler).empty());

    // An added enabled link sends its sequence; removing it one disable.
    ConfigOAMLink added;
    added.SetEnabled(true);
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandAdd, {101}, {}, Archived(added))), 1);
    EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{5, 6, 9}));
    ConfigOAMInterface iface;
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandAdd, {101, 2, 143}, {}, Archived(iface))), 1);
    EXPECT_TRUE(Mark(handler).empty()) << "a disabled interface sends nothing";
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandRemove, {101}, {2})), 1);
    const auto removed = Mark(handler);
    ASSERT_EQ(SubCodes(removed), (std::vector<int>{2}));
    EXPECT_EQ(EmProto_Wire::Load32(removed[0].body.data() + 8), 2u);

    // Edits and replacements change nothing on the daemon.
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandEdit, {}, {}, Value(true), {102})), 1);
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandReplace, {101}, {1}, Archived(added))), 1);
    EXPECT_TRUE(Mark(handler).empty());
    EmProto_eHal::ConfigEventOAM unknown;
    unknown.SetCommandType(9);
    EXPECT_EQ(handler.HandleConfigEvent(unknown), 0);
}

// What every configuration event and trigger of each object kind sends the
// daemon and traces, in each state of its ancestors: the frames byte for
// byte and the trace lines, step by step.
TEST_F(HandlerFixture, EventTranscriptIsPinned)
{
    BuildFullLink(Root());
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    Mark(handler);
    std::size_t traced = harness->Traces().size();
    std::string transcript;
    auto step = [&](const std::string& title, int result) {
        transcript += "== " + title + " -> " + std::to_string(result) + "\n";
        transcript += EmProto_Sim::FrameLines(Mark(handler));
        const std::vector<std::string> lines = harness->Traces();
        transcript += EmProto_Sim::TraceLines(lines, traced, "Set Trace Message at Level");
        traced = lines.size();
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    const Object objects[] = {{"link", {101}, 1}, {"interface", {101, 1, 143}, 1}, {"nothing", {101}, 9}};
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            for (int command = 0; command <= 30; ++command) {
                EmProto_eHal::ConfigEventOAM event;
                event.SetCommandType(command);
                event.SetMultiComponentId(EmProto_EMultiComponentId(o.parent, std::vector<uint32_t>{o.id}));
                const int handled = handler.HandleConfigEvent(event);
                step(state + ": " + std::to_string(command) + " " + o.name, handled);
            }
        }
    };
    all("all enabled");
    Root().GetLinkList().GetByID(1)->SetEnabled(false);
    all("link off");
    Root().GetLinkList().GetByID(1)->SetEnabled(true);
    Root().FindInterface(EmProto_EComponentId(std::vector<uint32_t>{101, 1, 143, 1}), ConfigOAMServer::kMatchExact)
        ->SetEnabled(false);
    all("interface off");
    handler.Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

TEST_F(HandlerFixture, TriggersReachEnabledLinks)
{
    AddEnabledLink(Root());
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    Mark(handler);
    const std::pair<int, int> kinds[] = {{8, 10},  {15, 11}, {16, 12}, {17, 13}, {18, 14}, {19, 15},
                                         {20, 16}, {21, 17}, {22, 18}, {23, 19}, {24, 20}, {25, 21},
                                         {26, 22}, {27, 23}, {28, 24}, {29, 25}};
    for (const auto& [kind, subCode] : kinds) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Apply(handler, Command(kind, {101}, {1})), 1);
        EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{subCode}));
    }
    EXPECT_TRUE(harness->Traced("Link Fault Simulation handling"));
    // A path naming an interface, a missing link or a disabled link: nothing.
    EXPECT_EQ(Apply(handler, Command(15, {101, 1, 143}, {1})), 1);
    EXPECT_EQ(Apply(handler, Command(15, {101}, {3})), 1);
    Root().GetLinkList().GetByID(1)->SetEnabled(false);
    EXPECT_EQ(Apply(handler, Command(15, {101}, {1})), 1);
    EXPECT_TRUE(Mark(handler).empty());
}

TEST_F(HandlerFixture, ClientCommandsAskTheDaemon)
{
    AddEnabledLink(Root());
    OAMProtocolHandler handler(&harness->port, nullptr);
    const auto client = Client("gui", 77);
    auto data = [](std::vector<uint32_t> path, auto... values) {
        EmProto_EArchive ar = TestWriter();
        EmProto_EComponentId(path).SerializeOut(ar);
        ((ar << values), ...);
        return Written(ar);
    };
    // Before the start there is no adapter: nothing is sent.
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(46, data({101, 1})), client));
    handler.Start();
    Mark(handler);

    EXPECT_TRUE(handler.ProcessClientMessage(ClientMessage(46, data({101, 1, 143, 1})), client));
    auto sent = Mark(handler);
    ASSERT_EQ(SubCodes(sent), (std::vector<int>{32}));
    EXPECT_EQ(sent[0].body.size(), 144u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].body.data() + 8)), "gui");
    EXPECT_EQ(EmProto_Wire::Load32(sent[0].body.data() + 8 + 128), 77u);

    struct Interval {
        uint16_t asked;
        uint16_t sent;
    };
    for (const Interval& i : {Interval{20, 500}, Interval{60000, 10000}, Interval{2000, 2000}}) {
        SCOPED_TRACE(i.asked);
        EXPECT_TRUE(handler.ProcessClientMessage(ClientMessage(47, data({101, 1}, i.asked, uint8_t{4})), client));
        sent = Mark(handler);
        ASSERT_EQ(SubCodes(sent), (std::vector<int>{33}));
        EXPECT_EQ(EmProto_Wire::Load16(sent[0].body.data() + 144), i.sent);
        EXPECT_EQ(sent[0].body[146], 4);
    }

    EXPECT_TRUE(handler.ProcessClientMessage(ClientMessage(48, data({101, 1})), client));
    EXPECT_EQ(SubCodes(Mark(handler)), (std::vector<int>{34}));

    EXPECT_TRUE(handler.ProcessClientMessage(ClientMessage(49, data({101, 1}, uint16_t{5}, uint16_t{0})), client));
    sent = Mark(handler);
    ASSERT_EQ(SubCodes(sent), (std::vector<int>{35}));
    EXPECT_EQ(sent[0].body.size(), 148u) << "152 bytes, no descriptors";
    EXPECT_EQ(EmProto_Wire::Load16(sent[0].body.data() + 146), 0);

    EOAMLearnedParams::Map descriptors(nullptr);
    ConfigVarReqLearnedParams descriptor;
    descriptor.SetBranch(7);
    descriptor.SetLeaf(0x0102);
    descriptors.AddCopy(descriptor);
    EmProto_EArchive withList = TestWriter();
    EmProto_EComponentId(std::vector<uint32_t>{101, 1}).SerializeOut(withList);
    withList << uint16_t{5} << uint16_t{1};
    descriptors.SerializeOut(withList);
    EXPECT_TRUE(handler.ProcessClientMessage(ClientMessage(49, Written(withList)), client));
    sent = Mark(handler);
    ASSERT_EQ(SubCodes(sent), (std::vector<int>{35}));
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin() + 146, sent[0].body.end()),
              (std::vector<uint8_t>{0, 1, 7, 0, 1, 2}));

    // Not a link OAM command, no such link, or an unreadable request:
    // nothing sent.
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(46, data({101, 1}), 3), client));
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(50, data({101, 1})), client));
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(46, data({101, 4})), client));
    testing::internal::CaptureStdout();  // the serialise error prints its report
    EXPECT_FALSE(handler.ProcessClientMessage(ClientMessage(49, oamtest::Bytes({'9', '9', ' '})), client));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Mark(handler).empty());

    // A loopback or variable request that ends after its path, before its
    // last value or inside it: nothing sent, dropped as unreadable; the
    // whole one as above.
    EmProto_EArchive list = TestWriter();
    descriptors.SerializeOut(list);
    const std::pair<uint32_t, std::vector<std::string>> requests[] = {
        {47, {EmProto_DaemonKitTest::PathText({101, 1}), EmProto_DaemonKitTest::Text(uint16_t{2000}),
              EmProto_DaemonKitTest::Text(uint8_t{4})}},
        {49, {EmProto_DaemonKitTest::PathText({101, 1}), EmProto_DaemonKitTest::Text(uint16_t{5}, uint16_t{1}),
              list.ToText()}},
    };
    for (const auto& [type, fields] : requests) {
        for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::FieldBodies(fields)) {
            SCOPED_TRACE(std::to_string(type) + " " + c.what);
            harness->ClearTraces();
            testing::internal::CaptureStdout();
            EXPECT_EQ(handler.ProcessClientMessage(ClientMessage(type, c.body), client), c.whole);
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(SubCodes(Mark(handler)), c.whole ? std::vector<int>{type == 47 ? 33 : 35} : std::vector<int>{});
            EXPECT_EQ(harness->Traced("Unreadable link OAM client request dropped\n"), !c.whole);
        }
    }
}

TEST_F(HandlerFixture, LearnedRepliesAndNotificationsReachTheClient)
{
    AddEnabledLink(Root());
    // The daemon answers a learned-information request with the client's
    // record and its learned data.
    const std::vector<uint8_t> learned{0, 0, 0, 1, 1, 0xA, 0xB, 0};
    daemon.SetFrameScript([&](const DaemonFrame& f) {
        std::vector<std::vector<uint8_t>> answers;
        if (f.app != kApp || f.body.size() < 8 + 132 || Sub(f) < 32 || Sub(f) > 35) return answers;
        std::vector<uint8_t> payload(f.body.begin() + 8, f.body.begin() + 8 + 132);
        payload.insert(payload.end(), learned.begin(), learned.end());
        std::vector<uint8_t> body{0, 9, 1, Sub(f), 0, 0, static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(payload.size())};
        body.insert(body.end(), payload.begin(), payload.end());
        answers.push_back(EFakeDaemon::Frame(kApp, f.port, body));
        return answers;
    });
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    const auto client = Client("gui", 12);
    const std::pair<uint32_t, uint32_t> commands[] = {{46, 24}, {47, 24}, {48, 25}, {49, 26}};
    for (const auto& [command, type] : commands) {
        SCOPED_TRACE(command);
        EmProto_EArchive ar = TestWriter();
        EmProto_EComponentId(std::vector<uint32_t>{101, 1}).SerializeOut(ar);
        ar << uint16_t{1000} << uint16_t{0};
        const std::size_t before = harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol).size();
        ASSERT_TRUE(handler.ProcessClientMessage(ClientMessage(command, Written(ar)), client));
        ASSERT_TRUE(testsupport::Eventually([&] {
            return harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol).size() > before;
        }));
        const auto reply = harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol).back();
        EXPECT_EQ(reply.GetClientId(), client);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
        ReadBlob(message, reply.GetData());
        EXPECT_EQ(message.GetType(), type);
        EXPECT_EQ(message.GetSubType(), OAMProtocolHandler::kLearnedSubType);
        EXPECT_EQ(message.GetProtocolName(), "OAM");
        EXPECT_EQ(message.GetData(), oamtest::Bytes(learned));
    }

    // A loopback notification: client record, link id, state.
    std::vector<uint8_t> notice(132, 0);
    std::memcpy(notice.data(), "gui", 3);
    notice[131] = 12;
    notice.insert(notice.end(), {0, 0, 0, 1, 0xFF});
    std::vector<uint8_t> body{0, 3, 1, 48, 0, 0, 0, 137};
    body.insert(body.end(), notice.begin(), notice.end());
    ASSERT_TRUE(daemon.SendRaw(EFakeDaemon::Frame(kApp, 5, body)));
    ASSERT_TRUE(
        testsupport::Eventually([&] { return !harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal).empty(); }));
    const auto notification = harness->Events(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal).front();
    EXPECT_EQ(notification.GetClientId(), client);
    EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
    ReadBlob(global, notification.GetData());
    EXPECT_EQ(global.GetType(), 22u);
    EXPECT_EQ(global.GetObjectType(), 7u);
    EmProto_EArchive state = Reader(global.GetData());
    EXPECT_EQ(state.GetSigned(), -1) << "the state byte is signed";
}

TEST_F(HandlerFixture, StatusRepliesAreCheckedForTheirLength)
{
    // The daemon echoes each request's header and fixed payload with its
    // status; `stated` replaces the payload length of information replies.
    std::atomic<int> stated{-1};
    daemon.SetFrameScript([&](const DaemonFrame& f) {
        std::vector<std::vector<uint8_t>> answers;
        if (f.app != kApp || Sub(f) < 2 || Sub(f) > 14) return answers;
        const uint16_t length = PayloadLength(f);
        std::vector<uint8_t> body(f.body.begin(), f.body.begin() + 8 + std::min<std::size_t>(length, f.body.size() - 8));
        body[4] = 16;
        if (Sub(f) == 5 && stated >= 0) body[7] = static_cast<uint8_t>(stated.load());
        answers.push_back(EFakeDaemon::Frame(kApp, f.port, body));
        return answers;
    });
    AddEnabledLink(Root());
    OAMProtocolHandler handler(&harness->port, nullptr);
    handler.Start();
    Mark(handler);
    EXPECT_FALSE(harness->Traced("HandleLinkMsgCode"));
    stated = 12;
    EXPECT_EQ(Apply(handler, Command(ConfigOAMServer::kCommandEnable, {101}, {1})), 1);
    ASSERT_TRUE(testsupport::Eventually([&] {
        return harness->Traced("HandleLinkMsgCodeInformation Returned 2 (Incorrect PH<->Daemon OAM Msg Length)");
    }));
}

TEST_F(HandlerFixture, TraceLevelsAndStatistics)
{
    OAMProtocolHandler handler(&harness->port, &stats);
    EEventDataOAM nine(9, EEventDataOAM::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(nine), 0) << "no adapter before the start";
    handler.Start();
    Mark(handler);
    for (uint32_t level : {9u, 0u, 5u}) {
        EEventDataOAM data(level, EEventDataOAM::kSetTraceLevelEvent);
        EXPECT_EQ(handler.SetTraceLevel(data), 1);
    }
    Mark(handler);
    const auto frames = daemon.Frames();
    std::vector<int> levels;
    for (const DaemonFrame& f : frames) {
        if (f.app == OV_APP_CONTROL && f.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) levels.push_back(f.Option());
    }
    EXPECT_EQ(std::vector<int>(levels.end() - 4, levels.end()), (std::vector<int>{0, 0, 5, kMarkLevel}));
    EXPECT_FALSE(harness->Traced("SetTrace at Level"));
    EEventDataLACP other(5, EEventDataLACP::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(other), 0);
    EEventDataOAM unknown(5, EEventDataOAM::kUnknownEvent);
    EXPECT_EQ(handler.SetTraceLevel(unknown), 0);

    // Statistics from the daemon: record {id, kind, value}.
    handler.SetStatValue(OAMProtocolHandler::kStatSet, 81, 10);
    handler.SetStatValue(OAMProtocolHandler::kStatAdd, 81, 5);
    handler.SetStatValue(OAMProtocolHandler::kStatSubtract, 81, 3);
    handler.SetStatValue(3, 81, 100);
    EXPECT_EQ(stats.GetStat(81), 12);
    ASSERT_TRUE(daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, 5, {0, 0, 0, 82, 0, 0, 0, 2, 0, 0, 0, 4})));
    EXPECT_TRUE(testsupport::Eventually([&] { return stats.GetStat(82) == 4; }));
}

TEST_F(HandlerFixture, TheProtocolServerStartsTheRegisteredHandler)
{
    EProtocolServer& server = harness->port.GetProtocolServer();
    harness->port.GetTrace()->SetLevel(kTraceLowDebug, false);
    server.CreateGlobalStatList(&harness->port.GetStatLists(), 18);
    Root().SetEnabled(true);
    AddEnabledLink(Root());
    EmProto_eHal::EmProto_EGlobalMessage start;
    start.SetType(2);
    ASSERT_TRUE(server.StartProtocol(start, EmProto_eHal::EProtocolName("OAM")));
    EXPECT_TRUE(server.IsProtocolRunning("OAM"));
    ASSERT_TRUE(daemon.WaitForFrames(6));
    const auto frames = daemon.Frames();
    EXPECT_EQ(SubCodes(std::vector<DaemonFrame>(frames.begin() + 2, frames.end())), (std::vector<int>{5, 6, 9, 3}));
    EXPECT_TRUE(harness->Traced("Starting OAM Protocol Handler"));
    ASSERT_TRUE(server.StopProtocol(EmProto_eHal::EProtocolName("OAM")));
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

TEST_F(HandlerFixture, AClearedStartedFlagKeepsOneRegistration)
{
    {
        OAMProtocolHandler handler(&harness->port, nullptr);
        handler.Start();
        EXPECT_EQ(handler.ClearStartedFlag(), &handler);
        EXPECT_FALSE(handler.IsStarted());
        // Started again, the port is not counted twice.
        handler.Start();
        EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance()->GetAttachCount(), 1);
        handler.ClearStartedFlag();
    }
    // A handler that goes away still registered leaves the shared link.
    EXPECT_EQ(OAMProtocolHandler::GetSendRecvThreadInstance(), nullptr);
    EXPECT_EQ(RestartLog(), "stop\nstart\n");
}

}  // namespace oam_handler_test
