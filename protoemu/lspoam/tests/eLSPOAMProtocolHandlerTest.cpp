// The MPLS OAM handler against a stand-in lspoamd on 127.0.0.1:3620, in a
// network namespace of the test's own so the daemon's fixed port is free.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "testsupport/eventually.h"
#include "eDaemonClientBodies.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eGlobalMessage.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocol.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolMessage.h"
#include "eProtocolServer.h"
#include "eTrace.h"
#include "lspoamTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace lspoamtest;
using namespace LSPOAM;
using EmProto_Sim::DaemonFrame;
using EmProto_Sim::EFakeDaemon;

namespace {

using testsupport::Eventually;

// "app/code/sub-code" of a frame, or "control/<code>".
std::string Kind(const DaemonFrame& f)
{
    // A control frame (app 1) has its code read through Code(); other frames carry code and
    // sub-code in bytes 2 and 3 of an 8-byte message header. A body of 0,0,2,3,... under app 21
    // gives "21/2/3", and a body shorter than the header is named "short" instead of being
    // indexed.
    if (f.app == 1) return "control/" + std::to_string(f.Code());
    if (f.body.size() < 8) return std::to_string(f.app) + "/short";
    return std::to_string(f.app) + "/" + std::to_string(f.body[2]) + "/" + std::to_string(f.body[3]);
}

// Wraps a serialized body as the handler receives it from a client. Subtype 4 is the default
// because the handler takes its commands under it; the tests pass 3 to see a command refused.
EmProto_eHal::EmProto_EProtocolMessage Command(uint32_t type, const EmProto_EArchive& body, uint32_t subType = 4)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(type, body.GetBuffer());
    message.SetSubType(subType);
    message.SetProtocolName(EmProto_eHal::EProtocolName("LSPOAM"));
    return message;
}

// The archive holds only the component path, so callers append what a command expects next: a flag
// for 57, or an attribute and then an item list for the triggers.
EmProto_EArchive PathBody(const std::vector<uint32_t>& path)
{
    EmProto_EArchive ar = Writer();
    Path(path).SerializeOut(ar);
    return ar;
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace lspoam_handler_test {

struct Daemon : ::testing::Test {
    // Declared first because filter is built from it, and members are destroyed in reverse order,
    // so the root outlives everything that may still use files under it.
    TestRoot root;
    FilterCommand filter{root};
    EFakeFilterDevice filterDevice;
    EFakeDaemon daemon;
    RecordingHost host;
    CpfRecorder cpf;
    // Declared after host, daemon and cpf, so even without the reset in TearDown the port would be
    // destroyed before the objects it reports to.
    std::unique_ptr<EPort> port;
    EmProto_eHal::EmProto_EClientID client;

    // The namespace has to be entered before Listen, or the fixed port would be bound in the
    // machine's own network. The restart scripts go in before the first handler starts, since the
    // stop of the last port runs them. A skip or failed assertion here keeps the test body from
    // running, but gtest still calls TearDown.
    void SetUp() override
    {
        if (::geteuid() != 0) GTEST_SKIP() << "a network namespace of the test's own needs root";
        ASSERT_EQ(testsupport::EnterOwnNamespace(), "");
        ASSERT_EQ(daemon.Listen(LSPOAMProtocolHandler::kDaemonPort), LSPOAMProtocolHandler::kDaemonPort);
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.Path(), "lspoamd"));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.Path(), "c_lspoamd"));
        port = MakePort(1);
        client.SetName("gui");
        client.SetId(7);
        EmProto_SetCPFMessaging(&cpf);
    }
    void TearDown() override
    {
        // The messaging pointer is global and refers to a member of this fixture, so it is cleared
        // before cpf is destroyed.
        EmProto_SetCPFMessaging(nullptr);
        // After a skipped SetUp the pointer is still null, which reset accepts. Otherwise the port
        // goes first, and then no shared link may remain: it is static, so one left behind would
        // be carried into the next test in this process.
        port.reset();
        EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread(), nullptr);
    }

    // Router 1 (enabled) with interface 1 (enabled) on Ethernet item 1.
    std::unique_ptr<EPort> MakePort(uint32_t number)
    {
        // Only port 1 is attached to the fixture's host. A test that wants the trace lines of
        // another port attaches a RecordingHost of its own. Router and interface are both looked
        // up as id 1 because each is the first in its list.
        auto p = std::make_unique<EPort>();
        p->SetPortNumber(number);
        if (number == 1) host.Attach(*p);
        EmProto_EInterfaceItem eth;
        eth.SetDescription("eth" + std::to_string(number));
        eth.SetEncapsulationKind(kInterfaceKindEthernet);
        p->GetProtocolServer().GetInterfaceTable()->AddInterface(eth);
        ConfigLSPOAMServer& server = *GetLSPOAMServer(p->GetProtocolServer());
        server.SetEnabled(true);
        server.AddRouter(ConfigLSPOAMRouter());
        ConfigLSPOAMRouter& router = *server.GetRouterList().GetByID(1);
        router.SetEnabled(true);
        ConfigLSPOAMInterface iface;
        // This is the id of the Ethernet item the interface runs on, not its own id in the
        // router's list; GetByID(1) below uses the latter.
        iface.SetInterfaceId(1);
        router.AddInterface(iface);
        router.GetInterfaceList().GetByID(1)->SetEnabled(true);
        return p;
    }
    ConfigLSPOAMServer& Server() { return *GetLSPOAMServer(port->GetProtocolServer()); }
    std::unique_ptr<LSPOAMProtocolHandler> Started(EPort& p)
    {
        // The trace level is set before Start, so that the lines traced while starting are already
        // produced at level 8.
        auto handler = std::make_unique<LSPOAMProtocolHandler>(&p, nullptr);
        handler->GetTrace()->SetLevel(8, false);
        handler->Start();
        return handler;
    }
    std::vector<std::string> KindsOf(std::size_t from = 0)
    {
        // Frames are copied once, so the list stays consistent while the daemon goes on receiving.
        // A start index past the end gives an empty list.
        std::vector<std::string> kinds;
        const auto frames = daemon.Frames();
        for (std::size_t i = from; i < frames.size(); ++i) kinds.push_back(Kind(frames[i]));
        return kinds;
    }
    // Applies one command to the port's server and hands its event to the
    // handler, as the protocol server does.
    int Apply(LSPOAMProtocolHandler& handler, const ESingleCommand& command)
    {
        // For commands other than a removal the server goes first, since applying the command is
        // what fills in the event; an event left empty is answered with 0 by the handler.
        EmProto_eHal::ConfigEventLSPOAM event;
        if (command.GetType() == ConfigLSPOAMServer::kCommandRemove) {
            // The handler sees a removed object before the server erases it.
            event.SetCommandType(command.GetType());
            // The server has not run yet, so the type and id are filled in by hand. The handler's
            // result is kept, because the erase that follows must not come before the handler's
            // lookup of the object.
            event.SetMultiComponentId(command.GetMultiComponentId());
            const int result = handler.HandleConfigEvent(event);
            Server().ApplyConfigEvent(command, &event);
            return result;
        }
        Server().ApplyConfigEvent(command, &event);
        return handler.HandleConfigEvent(event);
    }
};

using LiveDaemon = Daemon;

// Follows the shared link through its whole life: opened by the first port, joined by a second,
// left by one port, then closed by the last. The first port goes through the protocol server, the
// second uses a handler made directly.
TEST_F(LiveDaemon, RegisteredStartSendsTheConfigurationAndTheLastStopRestartsTheDaemon)
{
    // The protocol server makes this handler for "LSPOAM".
    EmProto_eHal::EmProto_EGlobalMessage start;
    ASSERT_TRUE(port->GetProtocolServer().StartProtocol(start, EmProto_eHal::EProtocolName("LSPOAM")));
    auto* handler = dynamic_cast<LSPOAMProtocolHandler*>(port->GetProtocolServer().FindHandler("LSPOAM"));
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->IsStarted());
    ASSERT_TRUE(daemon.WaitForFrames(5));
    // Two control frames open the link before any LSPOAM message. The router's enable (21/1/1)
    // comes before that of its interface (21/2/1).
    EXPECT_EQ(KindsOf(), (std::vector<std::string>{"control/6", "control/4", "21/4/1", "21/1/1", "21/2/1"}));
    const auto frames = daemon.Frames();
    EXPECT_EQ(frames[2].port, 1);
    EXPECT_EQ(frames[4].body.size(), 352u);

    // A second port shares the link; its stop only detaches it.
    auto second = MakePort(2);
    auto other = Started(*second);
    // The second port is waited for with three frames more, 5 + 3 = 8. The attach count can be
    // checked after that, when both ports are registered.
    ASSERT_TRUE(daemon.WaitForFrames(8));
    EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread()->GetAttachCount(), 2);
    other->Stop();
    // Frames arrive on another thread, so the detach is polled for. Once the control frame with
    // code 2 is the last one, it must name port 2, and the restart log must still be empty because
    // port 1 is attached.
    ASSERT_TRUE(Eventually([&] { return KindsOf().back() == "control/2"; }));
    EXPECT_EQ(daemon.Frames().back().port, 2);
    EXPECT_EQ(root.Read("/opt/lspoamd/restart.log"), "");
    EXPECT_NE(LSPOAMProtocolHandler::GetSharedThread(), nullptr);

    // The last port's stop ends the link and restarts lspoamd.
    ASSERT_TRUE(port->GetProtocolServer().StopProtocol(EmProto_eHal::EProtocolName("LSPOAM")));
    // Only lspoamd is restarted here. The log of c_lspoamd stays empty because that daemon belongs
    // to ports in CPF mode, as CpfModeTablesAndTheCpfDaemonRestart shows.
    EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread(), nullptr);
    EXPECT_EQ(root.Read("/opt/lspoamd/restart.log"), "stop\nstart\n");
    EXPECT_EQ(root.Read("/opt/c_lspoamd/restart.log"), "");
}

// A start after ClearStarted keeps the port's one registration with the
// shared link, and a handler going away still registered leaves the link.
TEST_F(LiveDaemon, AClearedStartedFlagKeepsOneRegistration)
{
    {
        auto handler = Started(*port);
        // With the flag cleared, Start runs its work again instead of seeing a started handler.
        // The attach count must still be 1, or one later detach would not bring the link down.
        handler->ClearStarted();
        handler->Start();
        EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread()->GetAttachCount(), 1);
        // The handler now leaves scope looking as if it had not been started, so its destruction
        // has to go by the registration and not by the flag.
        handler->ClearStarted();
    }
    EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread(), nullptr);
    EXPECT_EQ(root.Read("/opt/lspoamd/restart.log"), "stop\nstart\n");
}

// The link traces on the first port's channel; that channel goes with its
// port, so the link writes on a staying port's channel once the first leaves.
TEST_F(LiveDaemon, TheLinkTracesOnAStayingPortWhenTheFirstPortLeaves)
{
    // Declared before the port it is attached to, so it is destroyed after that port and after
    // both handlers.
    RecordingHost secondHost;
    auto second = MakePort(2);
    secondHost.Attach(*second);
    auto first = Started(*port);
    auto other = Started(*second);
    ASSERT_TRUE(Eventually([&] { return LSPOAMProtocolHandler::GetSharedThread()->GetAttachCount() == 2; }));
    first->Stop();
    first.reset();
    // Counted only after the first handler is gone, so the lines of its own stop are in the
    // baseline and any later increase would come from the link still using the old channel.
    const int firstLines = host.Count("LSPOAMMultiNicSendRcvThread");
    // The daemon speaks first here: its control frame makes the link trace a line without either
    // handler doing anything, which shows which channel the link holds.
    ASSERT_TRUE(daemon.SendRaw(EFakeDaemon::ControlFrame(3, 0, 2)));
    EXPECT_TRUE(Eventually([&] { return secondHost.Has("LSPOAMMultiNicSendRcvThread kOV_MSG_GLOBAL_CLEAR"); }));
    EXPECT_EQ(host.Count("LSPOAMMultiNicSendRcvThread"), firstLines);
    other->Stop();
    EXPECT_EQ(LSPOAMProtocolHandler::GetSharedThread(), nullptr);
    EXPECT_EQ(root.Read("/opt/lspoamd/restart.log"), "stop\nstart\n");
}

TEST_F(LiveDaemon, ConfigurationEvents)
{
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    // Frames of the start are left out of the comparison by reading from this index on.
    const std::size_t base = daemon.Frames().size();

    // Edits of an enabled interface reach lspoamd only with its next enable.
    EXPECT_EQ(Apply(*handler, Command(7, {101, 1, 102}, {1}, Value(9u), {124})), 1);
    EXPECT_EQ(Apply(*handler, Command(4, {101, 1, 102}, {1})), 1);
    EXPECT_EQ(Apply(*handler, Command(3, {101, 1, 102}, {1})), 1);
    EXPECT_EQ(Apply(*handler, Command(4, {101}, {1})), 1);
    // An interface of a disabled router is not sent, and its add is quiet.
    EXPECT_EQ(Apply(*handler, Command(5, {101, 1, 102}, {}, Archived([] {
                                            ConfigLSPOAMInterface i;
                                            i.SetEnabled(true);
                                            i.SetInterfaceId(1);
                                            return i;
                                        }()))),
              1);
    EXPECT_EQ(Apply(*handler, Command(3, {101}, {1})), 1);
    EXPECT_EQ(Apply(*handler, Command(6, {101, 1, 102}, {2})), 1);
    EXPECT_EQ(handler->HandleConfigEvent(*std::make_unique<EmProto_eHal::ConfigEventLSPOAM>()), 0);
    // Seven frames come from the steps above: the interface's disable and enable give 21/2/2 and
    // 21/2/1, the router's disable gives 21/1/2 alone, and its enable gives 21/1/1 followed by
    // 21/2/1 for each of its two interfaces. Removing interface 2 gives the last 21/2/2. The edit,
    // the add under the disabled router and the empty event add nothing.
    ASSERT_TRUE(daemon.WaitForFrames(base + 7));
    EXPECT_EQ(KindsOf(base), (std::vector<std::string>{"21/2/2", "21/2/1", "21/1/2", "21/1/1", "21/2/1", "21/2/1",
                                                       "21/2/2"}));
    const auto frames = daemon.Frames();
    // The value sits 336 bytes after the 8-byte message header, at offset 344 of the 352-byte
    // interface body. Frame base + 1 is the first enable after the edit.
    EXPECT_EQ(Get32(frames[base + 1].body, 8 + 336), 9u);  // the edit went with the enable
    EXPECT_FALSE(host.Has("AddInterface"));
    handler->Stop();
}

TEST_F(LiveDaemon, ClientCommandsAndLearnedInformationToTheHost)
{
    // The script is set before the handler starts, so no frame can reach the daemon without it. It
    // answers only interface messages (21/2): sub-code 3 with a general reply, sub-code 4 with an
    // acknowledgement. Others get no answer.
    daemon.SetFrameScript([](const DaemonFrame& f) -> std::vector<Bytes> {
        if (f.app != 21 || f.body.size() < 8 || f.body[2] != 2) return {};
        if (f.body[3] == 3) return {ByteFile("general_reply.hex")};
        if (f.body[3] != 4) return {};
        // lspoamd acknowledges a trigger with its frame under sub-code 6,
        // then reports when the pings or traceroutes are done.
        Bytes ack = EFakeDaemon::Frame(f.app, f.port, f.body);
        // A frame has 4 bytes in front of its body, so index 7 is body[3], the sub-code.
        ack[7] = 6;
        // The trigger's type is at offset 148 of the body. Types 1 and 5 also get a finished
        // report, while the other triggers are only acknowledged.
        const uint32_t type = Get32(f.body, 8 + 140);
        if (type == 1) return {ack, ByteFile("triggered_ping_reply.hex")};
        if (type == 5) return {ack, ByteFile("traceroute_reply.hex")};
        return {ack};
    });
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    const std::size_t base = daemon.Frames().size();

    ASSERT_TRUE(handler->ProcessClientMessage(Command(84, PathBody({101, 1, 102, 1})), client));
    // Each reply is waited for before the next request is sent, so the index passed to
    // host.Protocol matches the order of the requests.
    ASSERT_TRUE(Eventually([&] { return host.EventCount() == 1; }));
    const Bytes general = ByteFile("general_reply.hex");
    auto inner = host.Protocol(0);
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 39u);
    // The host gets the reply without its first 144 bytes: 4 of frame header, 8 of message header
    // and 132 that the handler keeps back. The rest must arrive unchanged.
    EXPECT_EQ(Bytes(inner.GetData().GetData(), inner.GetData().GetData() + inner.GetData().GetSize()),
              Bytes(general.begin() + 12 + 132, general.end()));
    {
        // The link's thread adds events, so the list is read under the host's lock. The reply must
        // carry the id of the client that asked for it.
        std::lock_guard<std::mutex> guard(host.lock);
        EXPECT_EQ(host.events[0].GetClientId(), client);
    }

    // A trigger body is the path, then the attribute, then the item list, in that order, because
    // it is read back the same way.
    EmProto_EArchive ping = PathBody({101, 1, 102, 1});
    ELSPOAMSendTriggeredPingTriggerAttribute().SerializeOut(ping);
    SerializeOut(ping, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    ASSERT_TRUE(handler->ProcessClientMessage(Command(88, ping), client));
    ASSERT_TRUE(Eventually([&] { return host.EventCount() == 2; }));
    EXPECT_EQ(host.Protocol(1).GetSubType(), 40u);

    EmProto_EArchive trace = PathBody({101, 1, 102, 1});
    ELSPOAMTraceRouteTriggerAttribute().SerializeOut(trace);
    SerializeOut(trace, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    ASSERT_TRUE(handler->ProcessClientMessage(Command(89, trace), client));
    ASSERT_TRUE(Eventually([&] { return host.EventCount() == 3; }));
    EXPECT_EQ(host.Protocol(2).GetSubType(), 41u);
    EXPECT_TRUE(host.Has("LSPOAM received Send LSP Traceroute Trigger\n"));

    // The three others, each one trigger frame.
    EmProto_EArchive reply = PathBody({101, 1, 102, 1});
    ELSPOAMPauseResumeReplyTriggerAttribute().SerializeOut(reply);
    SerializeOut(reply, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    EXPECT_TRUE(handler->ProcessClientMessage(Command(85, reply), client));
    EmProto_EArchive bfd = PathBody({101, 1, 102, 1});
    ELSPOAMPauseResumeBFDPDUTriggerAttribute().SerializeOut(bfd);
    SerializeOut(bfd, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    EXPECT_TRUE(handler->ProcessClientMessage(Command(86, bfd), client));
    EmProto_EArchive code = PathBody({101, 1, 102, 1});
    ELSPOAMSetResetEchoReturnCodeTriggerAttribute().SerializeOut(code);
    SerializeOut(code, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    EXPECT_TRUE(handler->ProcessClientMessage(Command(87, code), client));

    // Refused: another subtype, an unknown interface, an empty item list, a
    // body that does not read, an unknown command.
    EXPECT_FALSE(handler->ProcessClientMessage(Command(84, PathBody({101, 1, 102, 1}), 3), client));
    EXPECT_FALSE(handler->ProcessClientMessage(Command(84, PathBody({101, 1, 102, 9})), client));
    EmProto_EArchive none = PathBody({101, 1, 102, 1});
    ELSPOAMPauseResumeReplyTriggerAttribute().SerializeOut(none);
    SerializeOut(none, ELSPOAMLearnedTriggerItemList{});
    EXPECT_FALSE(handler->ProcessClientMessage(Command(85, none), client));
    EmProto_EArchive broken = Writer();
    broken << 77u << 1u;  // no component path version
    EXPECT_FALSE(handler->ProcessClientMessage(Command(88, broken), client));
    EXPECT_FALSE(handler->ProcessClientMessage(Command(90, PathBody({101, 1})), client));
    // Attribute and item list are well formed here, so only the interface id 5, which the router
    // does not have, can cause the refusal.
    EmProto_EArchive elsewhere = PathBody({101, 1, 102, 5});
    ELSPOAMPauseResumeReplyTriggerAttribute().SerializeOut(elsewhere);
    SerializeOut(elsewhere, ELSPOAMLearnedTriggerItemList{{42, 0, 0}});
    EXPECT_FALSE(handler->ProcessClientMessage(Command(85, elsewhere), client));
    EXPECT_TRUE(host.Has("LSPOAM Learned Info: No Interface Found\n"));

    // Command 57 disables one object.
    EmProto_EArchive off = PathBody({101, 1});
    off << false;
    EXPECT_TRUE(handler->ProcessClientMessage(Command(57, off), client));

    // Seven frames: one general request, five triggers and the router's disable. As the refused
    // commands came before the disable, a frame from one of them would show up ahead of the
    // 21/1/2.
    ASSERT_TRUE(daemon.WaitForFrames(base + 7));
    EXPECT_EQ(KindsOf(base),
              (std::vector<std::string>{"21/2/3", "21/2/4", "21/2/4", "21/2/4", "21/2/4", "21/2/4", "21/1/2"}));
    // Still three, so the acknowledgements are not passed on to the host.
    EXPECT_EQ(host.EventCount(), 3u);
    handler->Stop();
}

TEST_F(LiveDaemon, TraceLevelsAndResponderRequests)
{
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    const std::size_t base = daemon.Frames().size();
    // The level travels in byte 5 of the body. Levels 0 and 5 go out as they are, while 9 is sent
    // as 0, although the trace line still names level 9.
    for (uint32_t level : {0u, 9u, 5u}) {
        EEventDataLSPOAM event(level, EEventDataLSPOAM::kSetTraceLevelEvent);
        EXPECT_EQ(handler->SetTraceLevel(event), 1);
    }
    EEventDataLSPOAM unknown(3, 0);
    EXPECT_EQ(handler->SetTraceLevel(unknown), 0);
    EXPECT_TRUE(host.Has("Set Trace Message at Level 9 Sent To daemon\n"));

    // The two lists are read in step, giving the pairs 1/1 and 1/2. Each pair becomes one request
    // and one pending reply.
    EXPECT_TRUE(handler->VeskGetSBFDResponderLearnedInfo({1, 1}, {1, 2}));
    EXPECT_TRUE(handler->IsResponderRequestActive());
    EXPECT_EQ(handler->GetPendingResponderReplies(), 2u);
    // Three trace-level frames and two requests make five, so base + 4 is the second request.
    ASSERT_TRUE(daemon.WaitForFrames(base + 5));
    const auto frames = daemon.Frames();
    std::vector<uint8_t> levels;
    for (std::size_t i = base; i < base + 3; ++i) levels.push_back(frames[i].body[5]);
    EXPECT_EQ(levels, (std::vector<uint8_t>{0, 0, 5}));
    const DaemonFrame& request = frames[base + 4];
    // The id count is at offset 24 and the ids start at 28, so five of them end at 28 + 5 * 4 =
    // 48. The fifth, at offset 44, is the 2 from the second pair.
    ASSERT_EQ(request.body.size(), 48u);
    EXPECT_EQ(Get32(request.body, 24), 5u);  // five ids
    EXPECT_EQ(Get32(request.body, 28 + 4 * 4), 2u);
    handler->Stop();
}

TEST_F(LiveDaemon, CpfModeTablesAndTheCpfDaemonRestart)
{
    // The mode is set before the handler starts, since it decides where replies go and which
    // daemon the last stop restarts.
    port->SetCPFMode();
    daemon.SetFrameScript([](const DaemonFrame& f) -> std::vector<Bytes> {
        if (f.app != 21 || f.body.size() < 8 || f.body[2] != 2 || f.body[3] != 3) return {};
        // A general reply with one BFD session record, big-endian.
        Bytes body{0, 0, 2, 3, 0, 0, 0, 0};
        Put32(body, 0);
        Put16(body, 0);
        Put16(body, 0);
        Put16(body, 0);
        body.insert(body.end(), {1, 0});
        Put32(body, 1);
        Put32(body, 2);
        Put32(body, 1);
        Put32(body, 1);
        Bytes record(814, 0);
        record[1] = 101;
        record[10] = 10;
        record[13] = 1;
        body.insert(body.end(), record.begin(), record.end());
        // The length includes the header: 8 + 28 bytes of fields + 814 of record = 850, or 0x0352,
        // so byte 6 becomes 0x03 and byte 7 becomes 0x52.
        const uint16_t length = static_cast<uint16_t>(body.size());
        body[6] = static_cast<uint8_t>(length >> 8);
        body[7] = static_cast<uint8_t>(length);
        // The ping report first: once the tables are in, it has been handled.
        return {ByteFile("triggered_ping_reply.hex"), EFakeDaemon::Frame(21, f.port, body)};
    });
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    ASSERT_TRUE(handler->ProcessClientMessage(Command(84, PathBody({101, 1, 102, 1})), client));
    ASSERT_TRUE(Eventually([&] { return cpf.Answers().size() == 1; }));
    const LearnedTables tables = cpf.Answers()[0];
    EXPECT_EQ(tables.port, 1u);
    EXPECT_EQ(tables.ids, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(tables.complete, 1);
    EXPECT_EQ(tables.cells.at("LspoamMplsBfdLearnedInfo/myIpAddress"), std::vector<std::string>{"10.0.0.1"});
    // The triggered-ping reply takes the host path, which a CPF port closes.
    EXPECT_EQ(host.EventCount(), 0u);
    handler->Stop();
    EXPECT_EQ(root.Read("/opt/c_lspoamd/restart.log"), "stop\nstart\n");
}

TEST_F(LiveDaemon, HardwareAisFilter)
{
    // Both the capability file and the device must be in place before the start, because that is
    // when the handler chooses between the hardware filter and the pattern.
    root.Write("/proc/sys/net/ovcap/filter_capable", "4\n");
    filterDevice.SetPresent(true);
    auto handler = Started(*port);
    EXPECT_TRUE(handler->IsFilterSet());
    EXPECT_GE(handler->GetFilterDevice(), 0);
    const auto texts = filterDevice.RequestTexts();
    // Looks for a request anywhere in the list, so the checks below say nothing about the order in
    // which the requests were made.
    auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    EXPECT_TRUE(has("0x60 [0xec8,0x12b0,0xdaf]"));  // UDP 3784, 4784, 3503
    EXPECT_TRUE(has("0x81 [0x1]"));
    EXPECT_TRUE(has("0x56 [0x2000000]"));
    EXPECT_TRUE(has("0x56 [0x2000001]"));
    EXPECT_EQ(filter.Calls(), "");  // no PW-ACH pattern with the hardware filter
    // Drops the requests of the start, so those found afterwards come from the stop. It must send
    // 0x61 with the same three ports that 0x60 was given, and 0x56 with 0.
    filterDevice.ClearRequests();
    handler->Stop();
    const auto after = filterDevice.RequestTexts();
    EXPECT_NE(std::find(after.begin(), after.end(), "0x61 [0xec8,0x12b0,0xdaf]"), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), "0x56 [0x0]"), after.end());
    EXPECT_FALSE(handler->IsFilterSet());
    EXPECT_EQ(handler->GetFilterDevice(), -1);
}

TEST_F(LiveDaemon, FailedAisFilterFallsBackToThePattern)
{
    root.Write("/proc/sys/net/ovcap/filter_capable", "4\n");
    filterDevice.SetPresent(true);
    // Makes one 0x56 request fail, so the device is found and opened but cannot be fully set up.
    filterDevice.FailNext(0x56, 1);
    auto handler = Started(*port);
    // The device is closed again, and the first interface put the pattern on.
    EXPECT_EQ(handler->GetFilterDevice(), -1);
    // The flag covers both kinds of filter: it is true although no device is open, because the
    // pattern is in place.
    EXPECT_TRUE(handler->IsFilterSet());
    EXPECT_TRUE(host.Has("Filter FILTER_ENABLE_DROP_AIS Failed\n"));
    // 0x8847 is the EtherType of MPLS unicast, and offset 12 is where an untagged Ethernet frame
    // has its EtherType. Value and mask are 11 bytes each.
    EXPECT_EQ(filter.Calls(), "--port=1 --set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@12:6\n");
    handler->Stop();
}

}  // namespace lspoam_handler_test

namespace lspoam_handler_test {

// What every client command and every configuration event sends lspoamd
// and traces, byte for byte and line for line, against a golden
// transcript. A trace-level request after each step marks where the step's
// frames end.
TEST_F(LiveDaemon, ClientCommandAndEventTranscriptIsPinned)
{
    // Gives router 1 a second interface, id 2, and the server a second router, also id 2. Both
    // stay disabled, so the start still sends the same five frames, while later steps have
    // disabled objects to address.
    Server().GetRouterList().GetByID(1)->AddInterface([] {
        ConfigLSPOAMInterface i;
        i.SetInterfaceId(1);
        return i;
    }());
    Server().AddRouter(ConfigLSPOAMRouter());
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    // Read position in the daemon's frames. FramesBeforeMark moves it on, so each step sees only
    // its own frames.
    std::size_t seen = daemon.Frames().size();
    std::size_t traced = 0;
    {
        std::lock_guard<std::mutex> guard(host.lock);
        traced = host.lines.size();
    }
    std::string transcript;
    // Runs one action and writes its title, result, frames and trace lines to the transcript. The
    // action runs before the mark is sent, so everything it sent lies ahead of the mark. A missing
    // mark fails the test but leaves only this lambda; the steps after it still run.
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataLSPOAM mark(3, EEventDataLSPOAM::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        std::vector<DaemonFrame> frames;
        ASSERT_TRUE(daemon.FramesBeforeMark(seen, EmProto_Sim::EFakeDaemon::IsTraceLevelRequest, frames))
            << "no mark after " << title;
        std::vector<DaemonFrame> sent;
        for (const DaemonFrame& f : frames) {
            if (f.app != 1) sent.push_back(f);  // a control frame is the link's own
        }
        transcript += EmProto_Sim::FrameLines(sent);
        std::vector<std::string> lines;
        {
            std::lock_guard<std::mutex> guard(host.lock);
            lines = host.lines;
        }
        transcript += EmProto_Sim::TraceLinesOffLink(lines, traced, "Set Trace Message at Level 3");
        // The next step then starts reading after this one's lines, including those of the mark.
        traced = lines.size();
    };
    // Type, body and subtype are captured by value because the returned function runs after this
    // call's parameters are gone. The handler and client live as long as the test and are taken by
    // reference.
    auto command = [&](uint32_t type, const EmProto_EArchive& body, uint32_t subType = 4) {
        return [&, type, body, subType] {
            return handler->ProcessClientMessage(Command(type, body, subType), client) ? 1 : 0;
        };
    };
    auto trigger = [&](const std::vector<uint32_t>& path, const auto& attribute) {
        EmProto_EArchive ar = PathBody(path);
        attribute.SerializeOut(ar);
        SerializeOut(ar, ELSPOAMLearnedTriggerItemList{{42, 0, 0}, {43, 1, 2}});
        return ar;
    };
    // Interface 1 starts out enabled, 2 disabled, and 9 does not exist, so every command is
    // recorded for each of the three cases.
    const std::vector<std::vector<uint32_t>> paths = {{101, 1, 102, 1}, {101, 1, 102, 2}, {101, 1, 102, 9}};
    for (const std::vector<uint32_t>& path : paths) {
        const std::string on = " " + Path(path).ToString();
        step("84" + on, command(84, PathBody(path)));
        step("85" + on, command(85, trigger(path, ELSPOAMPauseResumeReplyTriggerAttribute())));
        step("86" + on, command(86, trigger(path, ELSPOAMPauseResumeBFDPDUTriggerAttribute())));
        step("87" + on, command(87, trigger(path, ELSPOAMSetResetEchoReturnCodeTriggerAttribute())));
        step("88" + on, command(88, trigger(path, ELSPOAMSendTriggeredPingTriggerAttribute())));
        step("89" + on, command(89, trigger(path, ELSPOAMTraceRouteTriggerAttribute())));
        for (bool enable : {false, true}) {
            EmProto_EArchive ar = PathBody(path);
            ar << enable;
            step("57 " + std::to_string(enable) + on, command(57, ar));
        }
        // The disable cut before or inside its flag (the whole one is
        // "57 0" above).
        for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies(path)) {
            if (c.whole) continue;
            // The body is already serialized, so its bytes are copied in as they are; writing it
            // with << could add framing and change where the cut falls.
            EmProto_EArchive ar = Writer();
            ar.Append(c.body.GetSize(), c.body.GetData());
            step(std::string("57 ") + c.what + on, command(57, ar));
        }
    }
    step("84 subtype 3", command(84, PathBody({101, 1, 102, 1}), 3));
    step("90", command(90, PathBody({101, 1, 102, 1})));
    // One byte is less than a component path needs, so reading fails before the attribute is
    // reached.
    EmProto_EArchive unreadable = Writer();
    unreadable << uint8_t{1};
    step("88 unreadable", command(88, unreadable));

    // Unlike Apply, this hands the event straight to the handler without the server applying it. A
    // removal therefore erases nothing, and the same objects can be used for the next kind.
    auto event = [&](int kind, const std::vector<uint32_t>& parent, uint32_t id) {
        return [&, kind, parent, id] {
            EmProto_eHal::ConfigEventLSPOAM e;
            e.SetCommandType(kind);
            e.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{id}));
            return handler->HandleConfigEvent(e);
        };
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    const Object objects[] = {{"router", {101}, 1},
                              {"disabled router", {101}, 2},
                              {"interface", {101, 1, 102}, 1},
                              {"disabled interface", {101, 1, 102}, 2},
                              {"nothing", {101, 1, 102}, 9}};
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            // Kinds 3 to 7 are enable, disable, add, remove and edit, as in ConfigurationEvents.
            // Seven kinds on five objects make 35 steps for each router state.
            for (int kind : {3, 4, 5, 6, 2, 7, 9}) {
                step(state + ": " + std::to_string(kind) + " " + o.name, event(kind, o.parent, o.id));
            }
        }
    };
    all("router on");
    // Changed directly in the configuration, with no event to the handler, so the switch itself
    // adds nothing to the transcript.
    Server().GetRouterList().GetByID(1)->SetEnabled(false);
    all("router off");
    Server().GetRouterList().GetByID(1)->SetEnabled(true);
    handler->Stop();
    const std::filesystem::path golden =
        testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/clientAndEventTranscript.txt");
    // With the variable set, the golden file is rewritten and then read back, so the comparison
    // passes. The temporary stream is closed at the end of the statement, before the file is
    // opened for reading. A missing file reads as empty and fails the comparison.
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}

// A trigger that ends after the interface's path, before its last item's
// last value or inside it is not sent, and is answered as not carried out;
// the whole one goes as before, one frame.
TEST_F(LiveDaemon, ATriggerCutShortIsNotSent)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::PathText;
    using EmProto_DaemonKitTest::Text;
    auto handler = Started(*port);
    ASSERT_TRUE(daemon.WaitForFrames(5));
    std::size_t seen = daemon.Frames().size();
    const std::vector<uint32_t> path = {101, 1, 102, 1};
    // The item list is serialized once as text, so that FieldBodies can join it to each trigger's
    // path and attribute and cut the result at chosen places.
    std::string items;
    {
        EmProto_EArchive ar = Writer();
        SerializeOut(ar, ELSPOAMLearnedTriggerItemList{{42, 0, 0}, {43, 1, 2}});
        items = ar.ToText();
    }
    const std::pair<uint32_t, std::string> triggers[] = {
        {85, Text(ELSPOAMPauseResumeReplyTriggerAttribute())},
        {86, Text(ELSPOAMPauseResumeBFDPDUTriggerAttribute())},
        {87, Text(ELSPOAMSetResetEchoReturnCodeTriggerAttribute())},
        {88, Text(ELSPOAMSendTriggeredPingTriggerAttribute())},
        {89, Text(ELSPOAMTraceRouteTriggerAttribute())},
    };
    for (const auto& [type, attribute] : triggers) {
        for (const EmProto_DaemonKitTest::RequestBody& c : FieldBodies({PathText(path), attribute, items})) {
            SCOPED_TRACE(std::to_string(type) + " " + c.what);
            // Counted anew for every body, since the same line is traced for each cut one and the
            // total grows through the loop.
            const int unread = host.Count("LSPOAM client command does not read, not carried out\n");
            EmProto_EArchive body = Writer();
            body.Append(c.body.GetSize(), c.body.GetData());
            // Result, frame count and trace line must agree: a whole body gives true, one frame
            // and no new line; a cut one gives false, no frame and one new line.
            EXPECT_EQ(handler->ProcessClientMessage(Command(type, body), client), c.whole);
            // The mark lets the test prove that nothing was sent: once it has arrived, any frame
            // of the command would have arrived before it, so no timeout is needed.
            EEventDataLSPOAM mark(3, EEventDataLSPOAM::kSetTraceLevelEvent);
            handler->SetTraceLevel(mark);
            std::vector<DaemonFrame> frames;
            ASSERT_TRUE(daemon.FramesBeforeMark(seen, EFakeDaemon::IsTraceLevelRequest, frames));
            EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const DaemonFrame& f) { return f.app != 1; }),
                      c.whole ? 1 : 0);
            EXPECT_EQ(host.Count("LSPOAM client command does not read, not carried out\n"), unread + (c.whole ? 0 : 1));
        }
    }
    handler->Stop();
}

}  // namespace lspoam_handler_test
