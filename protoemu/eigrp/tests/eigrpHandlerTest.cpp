// The EIGRP handler against the fake eigrpd on a loopback port: the shared
// link, the start-up flush, configuration events, client requests, trace
// levels, the port filter, and the restart of the daemon by the last stop.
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
#include <vector>

#include "eArchive.h"
#include "eEigrpProtocolHandler.h"
#include "eEventDataFamily.h"
#include "eDaemonTranscript.h"
#include "eFakeDaemon.h"
#include "eFilterManager.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "eigrpTestSupport.h"
#include "testClient.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

using namespace eigrptest;

namespace {

// An application-15 message as the daemon received it.
struct DaemonMessage {
    uint8_t port = 0;
    uint16_t sequence = 0;
    uint8_t code = 0;
    uint8_t subCode = 0;
    std::vector<uint8_t> payload;
    uint32_t Word(size_t at) const { return at + 4 <= payload.size() ? EmProto_Wire::Load32(&payload[at]) : 0; }
};

struct EigrpPort : testsupport::PortLab<ConfigEigrpServer> {
    explicit EigrpPort(uint32_t number) : PortLab(number, "EIGRP")
    {
        for (int32_t id = 49; id <= 52; ++id) stats.SetStat(id, 7);
        Root().SetInterfaceTable(&Interfaces());
    }
    // Router (enabled or not) with its interface on a named port interface
    // and one route range; the router's id.
    uint32_t AddRouter(bool enabled, bool withChildren = true)
    {
        ConfigEigrpRouter router;
        router.SetEnabled(enabled);
        const uint32_t id = Root().AddRouter(router);
        if (withChildren) {
            ConfigEigrpInterface iface;
            iface.SetEnabled(true);
            iface.SetInterfaceId(AddPortInterface("eth-" + std::to_string(id)));
            Root().FindRouter(P({101, id}))->AddInterface(iface);
            ConfigEigrpRouteRange range;
            range.SetEnabled(true);
            Root().FindRouter(P({101, id}))->AddRouteRange(range);
        }
        return id;
    }
    std::unique_ptr<EIGRPProtocolHandler> MakeHandler()
    {
        // As the protocol server does: a prototype, then its clone runs.
        EIGRPProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<EIGRPProtocolHandler>(static_cast<EIGRPProtocolHandler*>(prototype.Clone()));
    }
};

// What the filter manager was asked.
class FilterRecorder : public EFilterManagerBase {
public:
    void AddUDPPorts(int, const uint16_t*) override {}
    void AddTCPPorts(int, const uint16_t*) override {}
    void AddICMPTypes(int, const uint8_t*) override {}
    void AddICMPv6Types(int, const uint8_t*) override {}
    void AddIPProtocols(int count, const uint8_t* p) override { calls.push_back("add " + List(count, p)); }
    void AddMACTypes(int, const uint16_t*) override {}
    void AddPIMTypes(int, const uint8_t*) override {}
    void RemovePIMTypes(int, const uint8_t*) override {}
    void RemoveUDPPorts(int, const uint16_t*) override {}
    void RemoveTCPPorts(int, const uint16_t*) override {}
    void RemoveICMPTypes(int, const uint8_t*) override {}
    void RemoveICMPv6Types(int, const uint8_t*) override {}
    void RemoveIPProtocols(int count, const uint8_t* p) override { calls.push_back("remove " + List(count, p)); }
    void RemoveMACTypes(int, const uint16_t*) override {}
    void EnableISIS(bool) override {}
    void EnableTrillISIS(bool) override {}
    void EnableTrillDataISIS(bool) override {}
    void EnableAVB(bool) override {}
    void EnableSTP(bool) override {}
    void EnableEverything(bool) override {}
    void Reset() override {}
    static std::string List(int count, const uint8_t* p)
    {
        std::string s;
        for (int i = 0; i < count; ++i) s += std::to_string(p[i]) + " ";
        return s;
    }
    std::vector<std::string> calls;
};

EmProto_eHal::EmProto_EProtocolMessage ClientMessage(uint32_t type, const EmProto_EComponentId& path,
                                                     const bool* enable = nullptr)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << path;
    if (enable != nullptr) ar << *enable;
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(type, data);
    message.SetSubType(4);
    return message;
}

}  // namespace

class EIGRPHandlerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "eigrpd"));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        EIGRPProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override { EIGRPProtocolHandler::SetDaemonAddress("127.0.0.1", EIGRPProtocolHandler::kDaemonPort); }

    std::vector<std::string> Restarts()
    {
        std::vector<std::string> lines;
        std::ifstream in(root / "opt/eigrpd/restart.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::vector<DaemonMessage> Messages()
    {
        std::vector<DaemonMessage> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            if (frame.app != OV_APP_EIGRP || frame.body.size() < 8) continue;
            DaemonMessage m;
            m.port = frame.port;
            m.sequence = EmProto_Wire::Load16(&frame.body[0]);
            m.code = frame.body[2];
            m.subCode = frame.body[3];
            m.payload.assign(frame.body.begin() + 8, frame.body.end());
            out.push_back(m);
        }
        return out;
    }
    std::vector<EmProto_Sim::DaemonFrame> Controls(uint8_t code)
    {
        std::vector<EmProto_Sim::DaemonFrame> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            if (frame.app == OV_APP_CONTROL && frame.Code() == code) out.push_back(frame);
        }
        return out;
    }
    bool WaitForMessages(size_t n)
    {
        return testsupport::Eventually(
            [&] {
                if (Messages().size() >= n) return true;
                daemon.WaitForFrames(daemon.Frames().size() + 1, std::chrono::milliseconds(5));
                return false;
            },
            std::chrono::seconds(10), std::chrono::microseconds(0));
    }
    // (code, sub-code) of each message from `from` on.
    std::vector<std::pair<int, int>> KindsFrom(size_t from = 0)
    {
        std::vector<std::pair<int, int>> kinds;
        const auto messages = Messages();
        for (size_t i = from; i < messages.size(); ++i) kinds.emplace_back(messages[i].code, messages[i].subCode);
        return kinds;
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "eigrpph"};
    std::filesystem::path root{temporary.Path()};
    int tcp = 0;
    EmProto_Sim::EFakeDaemon daemon;
};

using Kinds = std::vector<std::pair<int, int>>;

TEST_F(EIGRPHandlerFixture, StartFlushesTheEnabledRoutersAndStopUndoesIt)
{
    EigrpPort p(3);
    p.AddRouter(true);   // router 1: sent with its interface and route range
    p.AddRouter(false);  // router 2: not sent
    p.Root().SetPortParamsEnabled(true);
    p.Root().SetPortParam1(5);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // The flush is on its way once Start returns; the daemon has it when
    // its four messages are in.
    ASSERT_TRUE(WaitForMessages(4));
    EXPECT_EQ(KindsFrom(), (Kinds{{5, 1}, {1, 1}, {2, 1}, {3, 1}}));
    const auto messages = Messages();
    EXPECT_EQ(messages[0].sequence, 1);
    EXPECT_EQ(messages[0].Word(0), 5u);
    EXPECT_EQ(messages[1].Word(0), 1u);
    EXPECT_EQ(messages[2].payload.size(), 160u) << "the whole interface record";
    ASSERT_EQ(Controls(4).size(), 1u);
    EXPECT_EQ(Controls(4)[0].Option(), 8);
    EXPECT_EQ(Controls(4)[0].port, 3);
    EXPECT_NE(EIGRPProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_TRUE(p.host.Traced("Initial Configuration Completed in OvOS EIGRPD\n"));
    EXPECT_TRUE(p.host.Traced("EIGRP Protocol Handler Started\n"));
    for (int32_t id = 49; id <= 52; ++id) EXPECT_EQ(p.stats.GetStat(id), 0);

    // The daemon's statistics reach the port's list.
    ASSERT_TRUE(daemon.SendRaw(
        EmProto_Sim::EFakeDaemon::ControlFrame(5, 0, 3, {0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 2})));
    ASSERT_TRUE(testsupport::Eventually([&] { return p.stats.GetStat(50) == 2; }));

    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetAdapter(), nullptr);
    EXPECT_EQ(p.stats.GetStat(50), 0);
    EXPECT_EQ(EIGRPProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
    EXPECT_TRUE(p.host.Traced("EIGRP Protocol Handler Stopped\n"));
    // After the stop nothing reaches a link.
    EXPECT_EQ(handler->SetObjectState(*p.Root().FindRouter(P({101, 1})), true), 1);
    EXPECT_EQ(handler->HandleOvMsg(OV_APP_EIGRP, nullptr, 4), 1);
}

TEST_F(EIGRPHandlerFixture, TwoPortsShareOneLinkAndTheLastStopRestartsTheDaemonOnce)
{
    EigrpPort p3(3);
    EigrpPort p4(4);
    auto h3 = p3.MakeHandler();
    auto h4 = p4.MakeHandler();
    h3->Start();
    h4->Start();
    ASSERT_TRUE(h3->IsStarted() && h4->IsStarted());
    EXPECT_EQ(h3->GetSendRecvThread(), h4->GetSendRecvThread());
    ASSERT_TRUE(WaitForMessages(2));
    EXPECT_EQ(daemon.Connections(), 1);
    h3->Stop();
    EXPECT_NE(EIGRPProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), std::vector<std::string>{});
    h4->Stop();
    EXPECT_EQ(EIGRPProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
}

TEST_F(EIGRPHandlerFixture, ConfigurationEventsBecomeDaemonMessages)
{
    EigrpPort p(3);
    p.AddRouter(false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(1));  // the port parameters
    ConfigEigrpServer& tree = p.Root();
    auto apply = [&](int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids, const ConfigEigrpInterface* add) {
        ESingleCommand command;
        command.SetType(type);
        EmProto_EMultiComponentId objects(parent);
        objects.SetIds(ids);
        command.SetMultiComponentId(objects);
        if (add != nullptr) {
            EmProto_EArchive ar;
            ar.SetMode(EmProto_EArchive::kModeStoring);
            add->SerializeOut(ar);
            ar.GetBlob(command.GetDataRef());
        }
        EmProto_eHal::ConfigEventEigrp event;
        if (type == 6) {
            event.SetServer(&tree);
            event.SetCommandType(type);
            event.SetMultiComponentId(command.GetMultiComponentId());
            EXPECT_EQ(handler->HandleConfigEvent(event), 1);
            tree.ApplyConfigEvent(command, &event);
        } else if (tree.ApplyConfigEvent(command, &event)) {
            EXPECT_EQ(handler->HandleConfigEvent(event), 1);
        }
    };
    // An add under the disabled router sends nothing: traced once under
    // EnableInterface with 8, never under AddInterface.
    apply(6, {101, 1, 101}, {1}, nullptr);
    ConfigEigrpInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(p.AddPortInterface("eth-9"));
    apply(5, {101, 1, 101}, {}, &iface);
    EXPECT_TRUE(p.host.Traced("EnableInterface (101.1.101.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    EXPECT_FALSE(p.host.Traced("AddInterface"));
    // Enabling the router sends it with its named interface and its range.
    const size_t before = Messages().size();
    apply(3, {101}, {1}, nullptr);
    ASSERT_TRUE(WaitForMessages(before + 3));
    EXPECT_EQ(KindsFrom(before), (Kinds{{1, 1}, {2, 1}, {3, 1}}));
    // A client's enable request reaches the daemon and leaves the tree.
    const bool off = false;
    EXPECT_TRUE(handler->ProcessClientMessage(ClientMessage(57, P({101, 1, 102, 1}), &off),
                                              testsupport::Client("c", 1)));
    ASSERT_TRUE(WaitForMessages(before + 4));
    EXPECT_EQ(KindsFrom(before + 3), (Kinds{{3, 2}}));
    EXPECT_TRUE(tree.FindRouteRange(P({101, 1, 102, 1}))->IsEnabled());
    // Deleting the router disables it in the daemon before the tree loses it.
    apply(6, {101}, {1}, nullptr);
    ASSERT_TRUE(WaitForMessages(before + 5));
    EXPECT_EQ(KindsFrom(before + 4), (Kinds{{1, 2}}));
    EXPECT_EQ(tree.FindRouter(P({101, 1})), nullptr);
    // Replace and edit send nothing; another type is not handled.
    EmProto_eHal::ConfigEventEigrp edit;
    edit.SetCommandType(7);
    EXPECT_EQ(handler->HandleConfigEvent(edit), 1);
    edit.SetCommandType(11);
    EXPECT_EQ(handler->HandleConfigEvent(edit), 0);
    handler->Stop();
}

TEST_F(EIGRPHandlerFixture, ClientRequestsAndTraceLevels)
{
    EigrpPort p(3);
    p.AddRouter(true, false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitForMessages(2));
    const auto client = testsupport::Client("console", 42);
    // A route-learned request of an absent router: 1, nothing sent.
    EXPECT_TRUE(handler->ProcessClientMessage(ClientMessage(33, P({101, 9})), client));
    EXPECT_FALSE(handler->ProcessClientMessage(ClientMessage(33, P({101, 1})), client));
    ASSERT_TRUE(WaitForMessages(3));
    EXPECT_EQ(KindsFrom(2), (Kinds{{1, 3}}));
    EXPECT_EQ(Messages()[2].Word(132), 1u);
    EmProto_eHal::EmProto_EProtocolMessage other = ClientMessage(34, P({101, 1}));
    EXPECT_FALSE(handler->ProcessClientMessage(other, client));

    // Level 9 sends 0 and tells of 9; a statistics clear sends code 7.
    EEventDataEIGRP nine(9, EEventDataEIGRP::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(nine), 1);
    EEventDataEIGRP three(3, EEventDataEIGRP::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(three), 1);
    EEventDataEIGRP clear(0, EEventDataEIGRP::kClearStatisticsEvent);
    EXPECT_EQ(handler->SetTraceLevel(clear), 0);
    EEventDataLACP foreign(5, EEventDataLACP::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(foreign), 0);
    ASSERT_TRUE(testsupport::Eventually([&] { return Controls(4).size() == 3 && Controls(7).size() == 1; }));
    std::vector<int> levels;
    for (const auto& frame : Controls(4)) levels.push_back(frame.Option());
    EXPECT_EQ(levels, (std::vector<int>{8, 0, 3}));
    EXPECT_EQ(Controls(7)[0].Option(), 3);
    EXPECT_TRUE(p.host.Traced("Set Trace Message at Level 9 Sent To daemon\n"));
    handler->Stop();
}

TEST(EIGRPHandler, TheFilterPassesIpProtocol88)
{
    FilterRecorder filters;
    EIGRPProtocolHandler::EigrpFilterStart(&filters);
    EIGRPProtocolHandler::EigrpFilterStop(&filters);
    EIGRPProtocolHandler::EigrpFilterStart(nullptr);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add 88 ", "remove 88 "}));
}

TEST(EIGRPHandler, NamesAndTheNotStartedHandler)
{
    testsupport::PortLab<ConfigEigrpServer> p(3, "EIGRP");
    EIGRPProtocolHandler handler(&p.port, &p.stats);
    EXPECT_EQ(handler.GetProtocolName(), "EIGRP");
    EXPECT_TRUE(handler.MatchesProtocolName("EIGRP"));
    EXPECT_FALSE(handler.MatchesProtocolName("eigrp"));
    EXPECT_EQ(handler.GetServer(), &p.Root());
    p.Root().AddRouter(ConfigEigrpRouter());
    EXPECT_EQ(handler.SetObjectState(*p.Root().FindRouter(P({101, 1})), true), 1);
    EEventDataEIGRP level(3, EEventDataEIGRP::kSetTraceLevelEvent);
    EXPECT_EQ(handler.SetTraceLevel(level), 0);
    handler.Stop();
}

TEST_F(EIGRPHandlerFixture, AFailedFlushLeavesTheHandlerStoppedAndOffTheLink)
{
    // A handler of no port has no configuration to flush.
    EIGRPProtocolHandler handler(nullptr, nullptr);
    ASSERT_EQ(handler.GetServer(), nullptr);
    handler.Start();
    EXPECT_FALSE(handler.IsStarted());
    EXPECT_EQ(handler.GetAdapter(), nullptr);
    EXPECT_EQ(EIGRPProtocolHandler::CurrentSendRecvThread(), nullptr);
    // The link it made for it is gone again, and the daemon restarted.
    EXPECT_EQ(Restarts(), (std::vector<std::string>{"stop", "start"}));
}

// What every configuration event of every object kind sends the daemon and
// traces, in each state of its ancestors, and what a client's enable
// request does: the frames byte for byte and the trace lines, step by step.
// A trace-level request after each step marks where its frames end.
TEST_F(EIGRPHandlerFixture, EventTranscriptIsPinned)
{
    EigrpPort p(3);
    p.AddRouter(true);
    ConfigEigrpInterface unnamed;
    unnamed.SetEnabled(true);
    unnamed.SetInterfaceId(77);
    p.Root().FindRouter(P({101, 1}))->AddInterface(unnamed);
    auto handler = p.MakeHandler();
    handler->Start();
    ConfigEigrpServer& tree = p.Root();
    std::size_t seen = 0;
    std::size_t traced = 0;
    std::string transcript;
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataEIGRP mark(3, EEventDataEIGRP::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<EmProto_Sim::DaemonFrame> frames;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, EmProto_Sim::EFakeDaemon::IsTraceLevelRequest, frames))
            << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& f : frames) {
            if (f.app != OV_APP_CONTROL) sent.push_back(f);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        const std::vector<std::string> lines = p.host.Traces();
        transcript += EmProto_Sim::TraceLines(lines, traced, "Set Trace Message at Level 3");
        traced = lines.size();
    };
    // Everything up to the first mark is the start's.
    step("start", [] { return 0; });
    transcript.clear();
    auto event = [&](int command, const std::vector<uint32_t>& parent, uint32_t id) {
        return [&handler, command, parent, id] {
            EmProto_eHal::ConfigEventEigrp e;
            e.SetCommandType(command);
            EmProto_EMultiComponentId objects(parent);
            objects.SetIds(std::vector<uint32_t>{id});
            e.SetMultiComponentId(objects);
            return handler->HandleConfigEvent(e);
        };
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    const Object objects[] = {{"router", {101}, 1},
                              {"interface", {101, 1, 101}, 1},
                              {"unnamed interface", {101, 1, 101}, 2},
                              {"range", {101, 1, 102}, 1},
                              {"nothing", {101, 1, 101}, 9}};
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            for (int command : {3, 4, 5, 6, 2, 7, 9}) {
                step(state + ": " + std::to_string(command) + " " + o.name, event(command, o.parent, o.id));
            }
            for (bool enable : {true, false}) {
                std::vector<uint32_t> path = o.parent;
                path.push_back(o.id);
                step(state + ": client " + std::to_string(enable) + " " + o.name, [&, path, enable] {
                    return static_cast<int>(handler->ProcessClientMessage(ClientMessage(57, P(path), &enable),
                                                                          testsupport::Client("c", 1)));
                });
            }
        }
    };
    all("all enabled");
    tree.FindRouter(P({101, 1}))->SetEnabled(false);
    all("router off");
    tree.FindRouter(P({101, 1}))->SetEnabled(true);
    tree.FindInterface(P({101, 1, 101, 1}))->SetEnabled(false);
    all("interface off");
    tree.FindInterface(P({101, 1, 101, 1}))->SetEnabled(true);
    tree.FindRouteRange(P({101, 1, 102, 1}))->SetEnabled(false);
    all("range off");
    handler->Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

// What every client request sends eigrpd, traces and answers, for each
// object, with a whole, a short and an empty request and another subtype,
// pinned as one file.
TEST_F(EIGRPHandlerFixture, ClientTranscriptIsPinned)
{
    EigrpPort p(3);
    p.AddRouter(true);
    auto handler = p.MakeHandler();
    handler->Start();
    std::size_t seen = 0;
    std::size_t traced = 0;
    std::string transcript;
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataEIGRP mark(3, EEventDataEIGRP::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<EmProto_Sim::DaemonFrame> frames;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, EmProto_Sim::EFakeDaemon::IsTraceLevelRequest, frames))
            << "no mark after " << title;
        std::vector<EmProto_Sim::DaemonFrame> sent;
        for (const EmProto_Sim::DaemonFrame& f : frames) {
            if (f.app != OV_APP_CONTROL) sent.push_back(f);
        }
        transcript += EmProto_Sim::FrameLines(sent);
        const std::vector<std::string> lines = p.host.Traces();
        transcript += EmProto_Sim::TraceLines(lines, traced, "Set Trace Message at Level 3");
        traced = lines.size();
    };
    step("start", [] { return 0; });
    transcript.clear();
    const std::vector<std::vector<uint32_t>> paths = {{101, 1}, {101, 1, 101, 1}, {101, 1, 102, 1}, {101, 9}};
    for (const std::vector<uint32_t>& path : paths) {
        const std::string name = P(path).ToString();
        for (uint32_t type : {33u, 57u, 34u}) {
            for (int body = 0; body < 3; ++body) {
                step(std::to_string(type) + " body " + std::to_string(body) + " " + name, [&] {
                    const bool on = false;
                    EmProto_eHal::EmProto_EProtocolMessage message = ClientMessage(type, P(path), body == 0 ? &on : nullptr);
                    if (body == 2) message.SetData(EmProto_EBlob());
                    return static_cast<int>(handler->ProcessClientMessage(message, testsupport::Client("c", 1)));
                });
            }
            step(std::to_string(type) + " subtype 5 " + name, [&] {
                EmProto_eHal::EmProto_EProtocolMessage message = ClientMessage(type, P(path));
                message.SetSubType(5);
                return static_cast<int>(handler->ProcessClientMessage(message, testsupport::Client("c", 1)));
            });
        }
    }
    handler->Stop();
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/clientTranscript.txt");
    EXPECT_EQ(transcript, EmProto_Sim::Golden(transcript, golden));
}
