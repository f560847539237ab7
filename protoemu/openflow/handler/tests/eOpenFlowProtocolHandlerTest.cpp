// The OpenFlow handler on a port against a fake daemon on a loopback port:
// the shared link, the start-time flush, the daemon's acknowledgement
// traced through the sender, the stop with the last port's restart of the
// daemon, and the removal of the port's own device files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eClientID.h"
#include "eConfigEventOpenFlow.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

using namespace OpenFlow;

namespace {

struct OpenFlowPort : testsupport::PortLab<ConfigOpenFlowServer> {
    explicit OpenFlowPort(uint32_t number) : PortLab(number, "OpenFlow") {}
    void AddDevice(bool enabled)
    {
        ConfigOpenFlowDevice device;
        device.SetEnabled(enabled);
        Root().AddDevice(device);
    }
    std::unique_ptr<OpenFlowProtocolHandler> MakeHandler()
    {
        // As the protocol server does: a prototype, then its clone runs.
        OpenFlowProtocolHandler prototype(&port);
        return std::unique_ptr<OpenFlowProtocolHandler>(static_cast<OpenFlowProtocolHandler*>(prototype.Clone()));
    }
};

}  // namespace

class OpenFlowHandlerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "ofd"));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "c_ofd"));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        OpenFlowProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override
    {
        OpenFlowProtocolHandler::SetDaemonAddress("127.0.0.1", OpenFlowProtocolHandler::kDaemonPort);
    }

    std::vector<std::string> Restarts(const std::string& name)
    {
        std::vector<std::string> lines;
        std::ifstream in(root / ("opt/" + name + "/restart.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // "code.sub-code" of each OpenFlow message of the port, the control
    // frames as "c<code>".
    std::vector<std::string> Kinds(uint8_t port)
    {
        std::vector<std::string> out;
        for (const EmProto_Sim::DaemonFrame& f : daemon.Frames()) {
            if (f.port != port || f.body.size() < 8) continue;
            if (f.app == OV_APP_CONTROL) {
                out.push_back("c" + std::to_string(f.Code()));
            } else if (f.app == OV_APP_OPENFLOW) {
                out.push_back(std::to_string(f.body[2]) + "." + std::to_string(f.body[3]));
            }
        }
        return out;
    }
    bool WaitFor(uint8_t port, const std::string& kind)
    {
        return testsupport::Eventually(
            [&] {
                for (const std::string& k : Kinds(port)) {
                    if (k == kind) return true;
                }
                daemon.WaitForFrames(daemon.Frames().size() + 1, std::chrono::milliseconds(5));
                return false;
            },
            std::chrono::seconds(10), std::chrono::microseconds(0));
    }
    void WriteDeviceFile(const std::string& name)
    {
        std::filesystem::create_directories(root / "var/of");
        std::ofstream(root / "var/of" / name) << "key";
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "ofph"};
    std::filesystem::path root{temporary.Path()};
    int tcp = 0;
    EmProto_Sim::EFakeDaemon daemon;
};

TEST_F(OpenFlowHandlerFixture, StartFlushesThePortAndItsDevicesAndTracesTheDaemonsRefusal)
{
    OpenFlowPort p(3);
    p.AddDevice(true);
    p.AddDevice(false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    ASSERT_TRUE(WaitFor(3, "2.1"));
    // The attach, the trace level, the port message, the enabled device.
    const std::vector<std::string> kinds = Kinds(3);
    EXPECT_EQ(std::vector<std::string>(kinds.end() - 3, kinds.end()),
              (std::vector<std::string>{"c4", "1.0", "2.1"}));
    EXPECT_TRUE(p.host.Traced("Initial Configuration Completed in OvOS OpenFlowD\n"));
    EXPECT_TRUE(p.host.Traced("OpenFlow Protocol Handler Started\n"));

    // The daemon refuses the device: its code is traced with its text.
    std::vector<uint8_t> body = {0, 1, OV_OPENFLOW_CODE_DEVICE, OV_OPENFLOW_SUB_ENABLE, 17, 0, 1, 44};
    body.resize(8 + 300);
    ASSERT_TRUE(daemon.SendRaw(EmProto_Sim::EFakeDaemon::Frame(OV_APP_OPENFLOW, 3, body)));
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return p.host.Traced("DeviceMsg Enable Recv'd Returned 17 (DeviceMsg Rtr Index Exists)\n"); }));

    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetSender(), nullptr);
    EXPECT_EQ(OpenFlowProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("ofd"), (std::vector<std::string>{"stop", "start"}));
    EXPECT_TRUE(p.host.Traced("OpenFlow Protocol Handler Stopped\n"));
    // Without a sender a frame finds nobody.
    EXPECT_EQ(handler->HandleOvMsg(OV_APP_OPENFLOW, nullptr, 4), 1);
}

TEST_F(OpenFlowHandlerFixture, TwoPortsShareOneLinkAndEachStopRemovesOnlyItsOwnFiles)
{
    OpenFlowPort p3(3);
    OpenFlowPort p5(5);
    auto h3 = p3.MakeHandler();
    auto h5 = p5.MakeHandler();
    h3->Start();
    h5->Start();
    ASSERT_TRUE(h3->IsStarted() && h5->IsStarted());
    EXPECT_EQ(h3->GetSendRecvThread(), h5->GetSendRecvThread());
    ASSERT_TRUE(WaitFor(3, "1.0") && WaitFor(5, "1.0"));
    EXPECT_EQ(daemon.Connections(), 1);
    WriteDeviceFile("3_1_key.pem");
    WriteDeviceFile("5_1_key.pem");
    WriteDeviceFile("35_1_key.pem");

    h3->Stop();
    EXPECT_NE(OpenFlowProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("ofd"), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(root / "var/of/3_1_key.pem"));
    EXPECT_TRUE(std::filesystem::exists(root / "var/of/5_1_key.pem"));
    EXPECT_TRUE(std::filesystem::exists(root / "var/of/35_1_key.pem"));
    // The first port is detached (control code 2) while the link stays.
    EXPECT_TRUE(WaitFor(3, "c2"));

    h5->Stop();
    EXPECT_EQ(OpenFlowProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("ofd"), (std::vector<std::string>{"stop", "start"}));
    EXPECT_FALSE(std::filesystem::exists(root / "var/of/5_1_key.pem"));
}

TEST_F(OpenFlowHandlerFixture, TheLastPortInCpfModeRestartsTheCpfDaemon)
{
    OpenFlowPort p(4);
    p.port.SetCPFMode();
    auto handler = p.MakeHandler();
    handler->Start();
    handler->Stop();
    EXPECT_EQ(Restarts("c_ofd"), (std::vector<std::string>{"stop", "start"}));
    EXPECT_EQ(Restarts("ofd"), std::vector<std::string>{});
}

TEST_F(OpenFlowHandlerFixture, ACloneIsStoppedAndEmptyAndTheNameIsExact)
{
    OpenFlowPort p(2);
    auto handler = p.MakeHandler();
    handler->Start();
    std::unique_ptr<OpenFlowProtocolHandler> clone(static_cast<OpenFlowProtocolHandler*>(handler->Clone()));
    EXPECT_FALSE(clone->IsStarted());
    EXPECT_EQ(clone->GetSender(), nullptr);
    EXPECT_EQ(clone->GetPort(), handler->GetPort());
    EXPECT_EQ(clone->GetTrace(), handler->GetTrace());
    EXPECT_TRUE(clone->GetFilterPortUses().empty());
    EXPECT_EQ(handler->GetCpfProtocolId(), 16);
    EXPECT_TRUE(handler->MatchesProtocolName("OpenFlow"));
    for (const char* other : {"openflow", "OpenFlow ", ""}) EXPECT_FALSE(handler->MatchesProtocolName(other));
    // Destroying a started handler runs the whole stop.
    handler.reset();
    EXPECT_TRUE(p.host.Traced("OpenFlow Protocol Handler Stopped\n"));
    EXPECT_EQ(OpenFlowProtocolHandler::CurrentSendRecvThread(), nullptr);
}

namespace {

EmProto_eHal::ConfigEventOpenFlow Event(int type, const std::vector<uint32_t>& path)
{
    EmProto_eHal::ConfigEventOpenFlow event;
    event.SetCommandType(type);
    EmProto_EMultiComponentId ids(std::vector<uint32_t>(path.begin(), path.end() - 1),
                                  std::vector<uint32_t>{path.back()});
    event.SetMultiComponentId(ids);
    return event;
}

// Device 2 / interface 3 / session 4 / flow range 5 (each the last of as
// many), everything enabled but the session.
struct DeepTree {
    explicit DeepTree(ConfigOpenFlowServer& root)
    {
        ConfigOpenFlowDevice d;
        d.SetEnabled(true);
        for (int i = 0; i < 2; ++i) root.AddDevice(d);
        device = root.GetDevices().GetByID(2);
        ConfigOpenFlowInterface itf;
        itf.SetEnabled(true);
        for (int i = 0; i < 3; ++i) device->AddInterface(itf);
        interface = device->GetInterfaces().GetByID(3);
        for (int i = 0; i < 4; ++i) interface->AddSession(ConfigOpenFlowSession());
        session = interface->GetSessions().GetByID(4);
        ConfigOpenFlowFlowgridMatch r;
        r.SetEnabled(true);
        for (int i = 0; i < 5; ++i) session->AddFlowRange(r);
    }
    ConfigOpenFlowDevice* device;
    ConfigOpenFlowInterface* interface;
    ConfigOpenFlowSession* session;
};

}  // namespace

TEST_F(OpenFlowHandlerFixture, HooksSendNothingForDisabledObjectsAndTraceADisabledAncestorTwice)
{
    OpenFlowPort p(3);
    DeepTree tree(p.Root());
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitFor(3, "1.0"));
    const std::size_t before = daemon.Frames().size();

    auto disabledSession = Event(5, {101, 2, 102, 3, 102, 4});
    EXPECT_EQ(handler->HandleConfigEvent(disabledSession), 1);
    EXPECT_FALSE(p.host.Traced("AddSession"));

    auto range = Event(5, {101, 2, 102, 3, 102, 4, 101, 5});
    EXPECT_EQ(handler->HandleConfigEvent(range), 1);
    EXPECT_TRUE(p.host.Traced(
        "EnableFlowRange (101.2.102.3.102.4.101.5) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    EXPECT_TRUE(p.host.Traced(
        "AddFlowRange (101.2.102.3.102.4.101.5) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));

    // An interface under a disabled device opens no filter port.
    tree.device->SetEnabled(false);
    auto interface = Event(3, {101, 2, 102, 3});
    EXPECT_EQ(handler->HandleConfigEvent(interface), 1);
    EXPECT_TRUE(p.host.Traced("EnableInterface (101.2.102.3) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    EXPECT_TRUE(handler->GetFilterPortUses().empty());
    EXPECT_EQ(daemon.Frames().size(), before);
}

TEST_F(OpenFlowHandlerFixture, EnabledInterfacesHoldTheirFilterPortsUntilTheLastGoes)
{
    OpenFlowPort p(3);
    ConfigOpenFlowDevice d;
    d.SetEnabled(true);
    p.Root().AddDevice(d);
    ConfigOpenFlowDevice& device = *p.Root().GetDevices().GetByID(1);
    for (uint32_t tcpPort : {6633u, 6633u, 6653u}) {
        ConfigOpenFlowInterface itf;
        itf.SetInterfaceId(p.AddPortInterface("eth-" + std::to_string(device.GetInterfaces().GetCount())));
        itf.SetTcpPort(tcpPort);
        device.AddInterface(itf);
    }
    auto handler = p.MakeHandler();
    handler->Start();
    using Uses = std::vector<std::pair<int32_t, int32_t>>;
    auto uses = [&] {
        Uses out;
        for (const auto& use : handler->GetFilterPortUses()) out.emplace_back(use.port, use.uses);
        return out;
    };
    for (uint32_t id : {1u, 2u, 3u, 1u}) {
        auto enable = Event(3, {101, 1, 102, id});
        handler->HandleConfigEvent(enable);
    }
    // The interface enabled twice counts once.
    EXPECT_EQ(uses(), (Uses{{6633, 2}, {6653, 1}}));
    EXPECT_EQ(handler->GetInterfaceFilterPorts().size(), 3u);
    auto disable = Event(4, {101, 1, 102, 1});
    handler->HandleConfigEvent(disable);
    EXPECT_EQ(uses(), (Uses{{6633, 1}, {6653, 1}}));
    handler->Stop();
    EXPECT_TRUE(handler->GetFilterPortUses().empty());
    EXPECT_TRUE(handler->GetInterfaceFilterPorts().empty());
}

TEST_F(OpenFlowHandlerFixture, OnlyTheHandlersCommandTypesAreTaken)
{
    OpenFlowPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    for (int type : {2, 3, 4, 5, 6, 7, 32}) {
        auto event = Event(type, {101, 9});
        EXPECT_EQ(handler->HandleConfigEvent(event), 1) << type;
    }
    for (int type : {0, 1, 8, 31}) {
        auto event = Event(type, {101, 9});
        EXPECT_EQ(handler->HandleConfigEvent(event), 0) << type;
    }
}

namespace {

// The control frames of the port that reached the daemon, as (code, value).
std::vector<std::pair<int, int>> Controls(const std::vector<EmProto_Sim::DaemonFrame>& frames, uint8_t port)
{
    std::vector<std::pair<int, int>> out;
    for (const EmProto_Sim::DaemonFrame& f : frames) {
        if (f.app == OV_APP_CONTROL && f.port == port && (f.Code() == 4 || f.Code() == 7)) {
            out.emplace_back(f.Code(), f.Option());
        }
    }
    return out;
}

}  // namespace

TEST_F(OpenFlowHandlerFixture, HostEventsSetTheDaemonsTraceLevelOrClearItsStatistics)
{
    OpenFlowPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitFor(3, "1.0"));
    EEventDataOpenFlow three(3, EEventDataOpenFlow::kSetTraceLevelEvent);
    EEventDataOpenFlow nine(9, EEventDataOpenFlow::kSetTraceLevelEvent);
    EEventDataOpenFlow clear(0, EEventDataOpenFlow::kClearStatisticsEvent);
    EEventDataOpenFlow unknown(4, EEventDataOpenFlow::kUnknownEvent);
    EXPECT_EQ(handler->SetTraceLevel(three), 1);
    EXPECT_EQ(handler->SetTraceLevel(nine), 1);
    EXPECT_EQ(handler->SetTraceLevel(clear), 0);
    EXPECT_EQ(handler->SetTraceLevel(unknown), 0);
    EXPECT_TRUE(p.host.Traced("Set Trace Message at Level 3 Sent To daemon\n"));
    // The daemon gets 0 for a level outside 1 to 8; the line names the
    // level asked for.
    EXPECT_TRUE(p.host.Traced("Set Trace Message at Level 9 Sent To daemon\n"));
    EXPECT_TRUE(p.host.Traced("Clear All Statistics Sent To daemon\n"));
    const auto want = std::vector<std::pair<int, int>>{{4, 8}, {4, 3}, {4, 0}, {7, 0}};
    EXPECT_TRUE(testsupport::Eventually([&] { return Controls(daemon.Frames(), 3) == want; }));
    handler->Stop();
    EXPECT_EQ(handler->SetTraceLevel(three), 0);
}

TEST_F(OpenFlowHandlerFixture, LearnedInformationReachesTheClientOfItsRecord)
{
    OpenFlowPort p(3);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(WaitFor(3, "1.0"));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("tester");
    client.SetId(42);
    uint8_t record[EmProto_eHal::EmProto_EClientID::kRecordLength] = {};
    client.Encode(record);
    for (std::size_t extra : {std::size_t{40}, std::size_t{0}}) {
        std::vector<uint8_t> payload(record, record + sizeof record);
        payload.resize(payload.size() + extra, 0x5A);
        handler->ForwardLearnedInfo(LearnedKind::kFlowStats, payload.data(), payload.size());
    }
    // Too short to name anybody.
    handler->ForwardLearnedInfo(LearnedKind::kFlowStats, record, sizeof record - 1);
    const auto events = p.host.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].GetClientId().GetName(), "tester");
    EXPECT_EQ(events[0].GetClientId().GetId(), 42);
    handler->Stop();
}
