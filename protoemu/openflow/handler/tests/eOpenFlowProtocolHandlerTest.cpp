// The OpenFlow handler on a port against a fake daemon on a loopback port:
// the shared link, the start-time flush, the daemon's acknowledgement
// traced through the sender, the stop with the last port's restart of the
// daemon, and the removal of the port's own device files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eDaemonClientBodies.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchHostRange.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowTable.h"
#include "eProtocolMessage.h"
#include "eConfigEventOpenFlow.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eOpenFlowDaemonStandIn.h"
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
        ofd.Serve(daemon);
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
    // The daemon's answers: every request acknowledged, learned requests
    // answered to their client. Before the link it serves, which goes first.
    EmProto_Sim::EMsgStandInDaemon ofd{EmProto_Sim::OpenFlowStandInProtocol()};
    EmProto_Sim::EFakeDaemon daemon;
};

TEST_F(OpenFlowHandlerFixture, StartFlushesThePortAndItsDevicesAndTracesTheDaemonsRefusal)
{
    OpenFlowPort p(3);
    p.AddDevice(true);
    p.AddDevice(false);
    ofd.SetReturnCode(OV_OPENFLOW_CODE_DEVICE, OV_OPENFLOW_SUB_ENABLE, 17);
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
    // A trace level behind the start: every frame the start sent is there
    // once it is.
    EEventDataOpenFlow marker(5, EEventDataOpenFlow::kSetTraceLevelEvent);
    ASSERT_EQ(handler->SetTraceLevel(marker), 1);
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::vector<std::string> kinds = Kinds(3);
        return !kinds.empty() && kinds.back() == "c4";
    }));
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

namespace openflowclient {

using Ids = std::vector<uint32_t>;

// A client command: its number, subtype and the body its archive writes.
template <class Write>
EmProto_eHal::EmProto_EProtocolMessage ClientCommand(uint32_t number, uint32_t subtype, Write write)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    write(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    EmProto_eHal::EmProto_EProtocolMessage m;
    m.SetType(number);
    m.SetSubType(subtype);
    m.SetData(data);
    return m;
}

void WritePaths(EmProto_EArchive& ar, const std::vector<Ids>& paths)
{
    std::list<EmProto_EComponentId> list;
    for (const Ids& p : paths) list.emplace_back(p);
    ar << list;
}

uint32_t Word(const std::vector<uint8_t>& body, std::size_t at)
{
    return body.size() < at + 4 ? 0xFFFFFFFFu
                                : body[at] | body[at + 1] << 8 | body[at + 2] << 16 | uint32_t{body[at + 3]} << 24;
}

bool Holds(const std::vector<uint8_t>& body, unsigned long long datapath)
{
    uint8_t le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(datapath >> (8 * i));
    return std::search(body.begin(), body.end(), le, le + 8) != body.end();
}

// Controller device 1 / interface 1 / sessions A (1) and B (2): under A
// flow ranges 1 (on) and 2 (off), tables 1 to 3, groups and meters 1 (on)
// and 2 (off); under B table 1. Switch device 2 / interface 1 / switches
// S1, S2 and a disabled S3 (datapaths 0x51, 0x52, 0x53), each with port 1
// holding host ranges 1 to 3.
struct ClientTree {
    explicit ClientTree(ConfigOpenFlowServer& root)
    {
        ConfigOpenFlowDevice controller;
        controller.SetEnabled(true);
        ConfigOpenFlowDevice& c = *root.GetDevices().GetByID(root.AddDevice(controller));
        ConfigOpenFlowInterface itf;
        itf.SetEnabled(true);
        ConfigOpenFlowInterface& ci = *c.GetInterfaces().GetByID(c.AddInterface(itf));
        for (int s = 0; s < 2; ++s) {
            ConfigOpenFlowSession session;
            session.SetEnabled(true);
            ConfigOpenFlowSession& added = *ci.GetSessions().GetByID(ci.AddSession(session));
            for (int t = 0; t < (s == 0 ? 3 : 1); ++t) {
                ConfigOpenFlowControllerTable table;
                table.SetEnabled(true);
                table.SetTableId(static_cast<uint8_t>(10 * (s + 1) + t));
                added.AddControllerTable(table);
            }
            if (s != 0) continue;
            for (bool on : {true, false}) {
                ConfigOpenFlowFlowgridMatch r;
                r.SetEnabled(on);
                added.AddFlowRange(r);
                ConfigOpenFlowGroup g;
                g.SetEnabled(on);
                added.AddGroup(g);
                ConfigOpenFlowMeter m;
                m.SetEnabled(on);
                added.AddMeter(m);
            }
        }
        ConfigOpenFlowDevice switchSide;
        switchSide.SetEnabled(true);
        switchSide.SetRole(ConfigOpenFlowDevice::kSwitchRole);
        ConfigOpenFlowDevice& d = *root.GetDevices().GetByID(root.AddDevice(switchSide));
        ConfigOpenFlowInterface& si = *d.GetInterfaces().GetByID(d.AddInterface(itf));
        while (si.GetSwitches().GetCount() < 3) si.AddSwitch(ConfigOpenFlowSwitch());
        for (uint32_t s = 1; s <= 3; ++s) {
            ConfigOpenFlowSwitch& sw = *si.GetSwitches().GetByID(s);
            sw.SetEnabled(s != 3);
            sw.SetDatapathId(0x50 + s);
            ConfigOpenFlowSwitchPort port;
            port.SetEnabled(true);
            ConfigOpenFlowSwitchPort& p = *sw.GetPorts().GetByID(sw.AddPort(port));
            ConfigOpenFlowSwitchHostRange host;
            host.SetEnabled(true);
            for (int h = 0; h < 3; ++h) p.AddHostRange(host);
        }
    }
    static Ids Session(uint32_t s) { return {101, 1, 102, 1, 102, s}; }
    static Ids Switch(uint32_t s) { return {101, 2, 102, 1, 118, s}; }
    static Ids Host(uint32_t s, uint32_t h) { return {101, 2, 102, 1, 118, s, 112, 1, 132, h}; }
};

EmProto_eHal::EmProto_EClientID Tester()
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("tester");
    client.SetId(7);
    return client;
}

// The port of the client commands' tests, started on the tree.
struct ClientPort : testsupport::PortLab<ConfigOpenFlowServer> {
    ClientPort() : PortLab(3, "OpenFlow") {}
    std::unique_ptr<OpenFlowProtocolHandler> MakeHandler()
    {
        OpenFlowProtocolHandler prototype(&port);
        return std::unique_ptr<OpenFlowProtocolHandler>(static_cast<OpenFlowProtocolHandler*>(prototype.Clone()));
    }
};

class OpenFlowClientCommands : public OpenFlowHandlerFixture {
protected:
    void SetUp() override
    {
        OpenFlowHandlerFixture::SetUp();
        tree = std::make_unique<ClientTree>(p.Root());
        handler = p.MakeHandler();
        handler->Start();
        // The flush ends with the second device (neither interface stands on
        // a port interface).
        ASSERT_TRUE(testsupport::Eventually([&] {
            const auto kinds = Kinds(3);
            return std::count(kinds.begin(), kinds.end(), "2.1") == 2;
        }));
        Mark();
    }
    void TearDown() override
    {
        handler->Stop();
        OpenFlowHandlerFixture::TearDown();
    }
    // Frames from now on.
    void Mark() { seen = daemon.Frames().size(); }
    // The bodies of the port's messages of "code.sub-code" since the mark,
    // once `count` of them have come.
    std::vector<std::vector<uint8_t>> Sent(const std::string& kind, std::size_t count)
    {
        std::vector<std::vector<uint8_t>> out;
        testsupport::Eventually([&] {
            out.clear();
            const auto frames = daemon.Frames();
            for (std::size_t i = seen; i < frames.size(); ++i) {
                const auto& f = frames[i];
                if (f.app == OV_APP_OPENFLOW && f.port == 3 && f.body.size() >= 8 &&
                    std::to_string(f.body[2]) + "." + std::to_string(f.body[3]) == kind) {
                    out.push_back(f.body);
                }
            }
            return out.size() >= count;
        });
        return out;
    }
    // Everything sent so far has reached the daemon: a port message sent
    // now has come after it.
    void Settle()
    {
        handler->GetSender()->SendPortMag();
        EXPECT_EQ(Sent("1.0", 1).size(), 1u);
    }
    // Nothing sent since the mark but that port message.
    bool NothingSent()
    {
        Settle();
        const auto frames = daemon.Frames();
        for (std::size_t i = seen; i < frames.size(); ++i) {
            if (frames[i].app == OV_APP_OPENFLOW && frames[i].body[2] != OV_OPENFLOW_CODE_PORT) return false;
        }
        return true;
    }

    ClientPort p;
    std::unique_ptr<ClientTree> tree;
    std::unique_ptr<OpenFlowProtocolHandler> handler;
    std::size_t seen = 0;
};

}  // namespace openflowclient

using namespace openflowclient;

TEST_F(OpenFlowClientCommands, NumbersOutsideTheTableOrOfAnotherSubtypeAreNotTaken)
{
    const auto empty = [](EmProto_EArchive&) {};
    for (auto [number, subtype] : {std::pair{127u, 4u}, {150u, 5u}, {103u, 5u}, {117u, 4u}, {102u, 4u}, {151u, 4u}}) {
        EXPECT_FALSE(handler->ProcessClientMessage(ClientCommand(number, subtype, empty), Tester())) << number;
    }
    EXPECT_TRUE(p.host.Traced("ProtocolHandler Received Protocol Msg From Client\n"));
    EXPECT_TRUE(NothingSent());
}

TEST_F(OpenFlowClientCommands, ARequestOnAMissingInterfaceFailsAndOneOnAnInterfaceCarriesTheClient)
{
    const auto missing = ClientCommand(104, 4, [](EmProto_EArchive& ar) { ar << EmProto_EComponentId(Ids{101, 1, 102, 9}); });
    EXPECT_TRUE(handler->ProcessClientMessage(missing, Tester()));
    EXPECT_TRUE(NothingSent());

    Mark();
    const auto sessions = ClientCommand(103, 4, [](EmProto_EArchive& ar) { ar << EmProto_EComponentId(Ids{101, 1, 102, 1}); });
    EXPECT_FALSE(handler->ProcessClientMessage(sessions, Tester()));
    const auto sent = Sent("3.3", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sent[0].data() + 8)), "tester");

    // A flow-statistics request: the attribute, then the sessions.
    Mark();
    const auto flows = ClientCommand(104, 4, [](EmProto_EArchive& ar) {
        ar << EmProto_EComponentId(Ids{101, 1, 102, 1});
        ar << EFlowStatTriggerAttribute();
        ar << std::list<SessionTriggerItem>{SessionTriggerItem(1, 0, 0x77, 0, 0)};
    });
    EXPECT_FALSE(handler->ProcessClientMessage(flows, Tester()));
    EXPECT_EQ(Sent("3.4", 1).size(), 1u);
}

TEST_F(OpenFlowClientCommands, SwitchFlowsGoToTheListedSwitchesOrEveryEnabledOne)
{
    const auto command = [](const std::vector<Ids>& switches) {
        return ClientCommand(116, 4, [&](EmProto_EArchive& ar) {
            ar << EmProto_EComponentId(Ids{101, 2, 102, 1});
            ESwitchFlowLearnedInfoAttribute attribute;
            for (const Ids& s : switches) attribute.switchList.emplace_back(s);
            ar << attribute;
        });
    };
    EXPECT_FALSE(handler->ProcessClientMessage(command({}), Tester()));
    auto sent = Sent("3.18", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], 0x51) && Holds(sent[0], 0x52));
    EXPECT_FALSE(Holds(sent[0], 0x53));

    // Listed: the disabled one too, a missing one skipped.
    Mark();
    EXPECT_FALSE(handler->ProcessClientMessage(
        command({ClientTree::Switch(3), ClientTree::Switch(9), ClientTree::Switch(1)}), Tester()));
    sent = Sent("3.18", 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Holds(sent[0], 0x53) && Holds(sent[0], 0x51));
    EXPECT_FALSE(Holds(sent[0], 0x52));
}

TEST_F(OpenFlowClientCommands, FlowRangeTriggersTakeDisabledRangesWhileGroupsAndMetersMustBeEnabled)
{
    const Ids a = ClientTree::Session(1);
    auto under = [&](uint32_t list, uint32_t id) {
        Ids path = a;
        path.push_back(list);
        path.push_back(id);
        return path;
    };
    auto trigger = [&](uint32_t number, uint32_t list) {
        return ClientCommand(number, 5, [&](EmProto_EArchive& ar) {
            WritePaths(ar, {under(list, 1), under(list, 2), under(list, 9)});
        });
    };
    EXPECT_TRUE(handler->ProcessClientMessage(trigger(117, 101), Tester()));
    EXPECT_TRUE(handler->ProcessClientMessage(trigger(119, 101), Tester()));
    EXPECT_TRUE(handler->ProcessClientMessage(trigger(134, 124), Tester()));
    EXPECT_TRUE(handler->ProcessClientMessage(trigger(139, 123), Tester()));
    Settle();
    EXPECT_EQ(Sent("5.21", 0).size(), 2u);
    EXPECT_EQ(Sent("5.23", 0).size(), 2u);
    // The disabled group and meter are left out.
    EXPECT_EQ(Sent("15.42", 0).size(), 1u);
    EXPECT_EQ(Sent("16.47", 0).size(), 1u);
}

TEST_F(OpenFlowClientCommands, AllTablesSendsOneTableModificationPerRunOfOneSession)
{
    auto table = [](uint32_t session, uint32_t t) {
        Ids path = ClientTree::Session(session);
        path.push_back(114);
        path.push_back(t);
        return path;
    };
    const std::vector<Ids> paths = {table(1, 1), table(1, 2), table(2, 1), table(1, 3)};
    auto command = [&](bool all) {
        return ClientCommand(149, 5, [&](EmProto_EArchive& ar) {
            WritePaths(ar, paths);
            EOpenFlowTableModMessageTriggerParam parameters;
            parameters.SetAllTables(all);
            ar << parameters;
        });
    };
    EXPECT_FALSE(handler->ProcessClientMessage(command(true), Tester()));
    Settle();
    auto sent = Sent("3.52", 0);
    ASSERT_EQ(sent.size(), 3u);
    // Word 2 of the payload names the session.
    EXPECT_EQ((std::vector<uint32_t>{Word(sent[0], 16), Word(sent[1], 16), Word(sent[2], 16)}),
              (std::vector<uint32_t>{1, 2, 1}));

    Mark();
    EXPECT_FALSE(handler->ProcessClientMessage(command(false), Tester()));
    Settle();
    EXPECT_EQ(Sent("3.52", 0).size(), 4u);
}

TEST_F(OpenFlowClientCommands, HostSimulationClearsEveryEnabledSwitchAndGroupsHostRangesBySwitch)
{
    auto command = [](const std::vector<Ids>& sources) {
        return ClientCommand(146, 4, [&](EmProto_EArchive& ar) {
            ar << uint32_t{9};
            ESwitchHostSimulationLearnedInfoParam parameters;
            for (const Ids& s : sources) parameters.sourceRanges.emplace_back(s);
            parameters.SetUseAddresses(true);
            ar << parameters;
        });
    };
    EXPECT_FALSE(handler->ProcessClientMessage(command({}), Tester()));
    Settle();
    auto cleared = Sent("18.55", 0);
    ASSERT_EQ(cleared.size(), 2u);
    EXPECT_EQ(Word(cleared[0], 16), 1u);
    EXPECT_EQ(Word(cleared[1], 16), 2u);

    // S1, S1, a host of the disabled S3 (neither joins nor ends the run),
    // S2, S1: three triggers.
    Mark();
    EXPECT_FALSE(handler->ProcessClientMessage(
        command({ClientTree::Host(1, 1), ClientTree::Host(1, 2), ClientTree::Host(3, 1), ClientTree::Host(2, 1),
                 ClientTree::Host(1, 3)}),
        Tester()));
    Settle();
    const auto sent = Sent("18.54", 0);
    ASSERT_EQ(sent.size(), 3u);
    std::vector<std::pair<uint32_t, int>> runs;
    for (const auto& body : sent) runs.emplace_back(Word(body, 16), body.at(8 + OV_OF_HPT_HOSTS));
    EXPECT_EQ(runs, (std::vector<std::pair<uint32_t, int>>{{1, 2}, {2, 1}, {1, 1}}));
    EXPECT_EQ(Sent("18.55", 0).size(), 2u);
}

TEST_F(OpenFlowClientCommands, ABodyThatDoesNotReadFailsOnlyItsCommand)
{
    // The path alone: the attribute and the sessions are missing.
    const auto cut = ClientCommand(104, 4, [](EmProto_EArchive& ar) { ar << EmProto_EComponentId(Ids{101, 1, 102, 1}); });
    EXPECT_TRUE(handler->ProcessClientMessage(cut, Tester()));
    EXPECT_TRUE(p.host.Traced("ProcessClientMessage 104 ("));
    EXPECT_TRUE(p.host.Traced("Returned 10 (Config Item Has Invalid Parameter Values)\n"));
    const auto sessions = ClientCommand(103, 4, [](EmProto_EArchive& ar) { ar << EmProto_EComponentId(Ids{101, 1, 102, 1}); });
    EXPECT_FALSE(handler->ProcessClientMessage(sessions, Tester()));
    EXPECT_EQ(Sent("3.3", 1).size(), 1u);
    // No command lets a body escape it, empty or not an archive at all.
    for (uint32_t number = 103; number <= 150; ++number) {
        for (uint32_t subtype : {4u, 5u}) {
            for (const char* text : {"", "\xff\x01 zz", "4294967295 4294967295"}) {
                auto message = ClientCommand(number, subtype, [](EmProto_EArchive&) {});
                message.SetData(EmProto_EBlob(reinterpret_cast<const unsigned char*>(text),
                                              static_cast<unsigned>(std::strlen(text))));
                EXPECT_NO_THROW(handler->ProcessClientMessage(message, Tester())) << number;
            }
        }
    }
}

// A body that ends after its first item, before its last one or inside
// it fails its command and sends nothing, a host simulation not even its
// clears; the whole one goes as before.
TEST_F(OpenFlowClientCommands, ABodyCutShortSendsNothing)
{
    using EmProto_DaemonKitTest::FieldBodies;
    using EmProto_DaemonKitTest::Text;
    const auto text = [](auto write) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        write(ar);
        return ar.ToText();
    };
    ESwitchHostSimulationLearnedInfoParam host;
    host.SetUseAddresses(true);
    EOpenFlowTableModMessageTriggerParam tables;
    tables.SetAllTables(true);
    const Ids table = {101, 1, 102, 1, 102, 1, 114, 1};
    struct Row {
        uint32_t number;
        uint32_t subtype;
        std::vector<EmProto_DaemonKitTest::RequestBody> bodies;
        const char* kind;  // of what the whole body sends
        std::size_t count;
    };
    const Row rows[] = {
        {104, 4,
         FieldBodies({Text(EmProto_EComponentId(Ids{101, 1, 102, 1})), Text(EFlowStatTriggerAttribute()),
                      Text(std::list<SessionTriggerItem>{SessionTriggerItem(1, 0, 0x77, 0, 0)})}),
         "3.4", 1},
        {146, 4, FieldBodies({Text(uint32_t{9}), Text(host)}), "18.55", 2},
        {149, 5, FieldBodies({text([&](EmProto_EArchive& ar) { WritePaths(ar, {table}); }), Text(tables)}), "3.52", 1},
        {117, 5,
         FieldBodies({text([](EmProto_EArchive& ar) { WritePaths(ar, {{101, 1, 102, 1, 102, 1, 101, 1}}); })}),
         "5.21", 1},
    };
    for (const Row& row : rows) {
        for (const EmProto_DaemonKitTest::RequestBody& c : row.bodies) {
            SCOPED_TRACE(std::to_string(row.number) + " " + c.what);
            Mark();
            auto message = ClientCommand(row.number, row.subtype, [](EmProto_EArchive&) {});
            message.SetData(c.body);
            handler->ProcessClientMessage(message, Tester());
            if (c.whole) {
                Settle();
                EXPECT_EQ(Sent(row.kind, 0).size(), row.count);
            } else {
                EXPECT_TRUE(NothingSent());
                EXPECT_TRUE(p.host.Traced("ProcessClientMessage " + std::to_string(row.number) + " ("));
            }
        }
    }
}

TEST_F(OpenFlowClientCommands, AFlowStatisticsRequestIsAnsweredToItsClient)
{
    ofd.SetLearnedAnswer(OV_OPENFLOW_CODE_INTERFACE, OV_OPENFLOW_SUB_FLOW_STATS, {0xAB, 0xCD});
    const auto flows = ClientCommand(104, 4, [](EmProto_EArchive& ar) {
        ar << EmProto_EComponentId(Ids{101, 1, 102, 1});
        ar << EFlowStatTriggerAttribute();
        ar << std::list<SessionTriggerItem>{SessionTriggerItem(1, 0, 0x77, 0, 0)};
    });
    EXPECT_FALSE(handler->ProcessClientMessage(flows, Tester()));
    ASSERT_TRUE(testsupport::Eventually([&] { return !p.host.Events().empty(); }));
    const auto events = p.host.Events();
    EXPECT_EQ(events[0].GetClientId().GetName(), "tester");
    EXPECT_EQ(events[0].GetClientId().GetId(), 7);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(events[0].GetData(), true);
    EmProto_eHal::EmProto_EProtocolMessage reply;
    reply.SerializeIn(ar);
    EXPECT_EQ(reply.GetType(), 5u);
    EXPECT_EQ(reply.GetSubType(), 49u);
    EXPECT_EQ(reply.GetData(), EmProto_EBlob(std::vector<uint8_t>{0xAB, 0xCD}.data(), 2));
}

TEST_F(OpenFlowClientCommands, HostSimulationWithoutAddressesTakesEachDestinationsHostsTimesItsPortsAddresses)
{
    ConfigOpenFlowSwitchHostRange& destination = *p.Root().FindSwitchHostRange(ClientTree::Host(2, 1));
    ASSERT_TRUE(destination.SetCount(3));
    const ConfigOpenFlowSwitchPort& port = *p.Root().FindSwitchPort({101, 2, 102, 1, 118, 2, 112, 1});
    const uint32_t addresses = static_cast<uint32_t>(port.GetHardwareAddresses().GetTotalCount());
    ASSERT_GT(addresses, 0u);
    // The explicit addresses' MAC start and count, which must not be used.
    const auto command = ClientCommand(146, 4, [](EmProto_EArchive& ar) {
        ar << uint32_t{9};
        ESwitchHostSimulationLearnedInfoParam parameters;
        parameters.sourceRanges.emplace_back(ClientTree::Host(1, 1));
        parameters.destinationRanges = {EmProto_EComponentId(ClientTree::Host(2, 1)),
                                        EmProto_EComponentId(ClientTree::Host(2, 9))};
        parameters.SetDestinationMac(EmProto_EMACAddress("00:00:5e:00:53:99"));
        parameters.SetDestinationCount(77);
        ar << parameters;
    });
    EXPECT_FALSE(handler->ProcessClientMessage(command, Tester()));
    Settle();
    // One trigger per destination that exists; the missing one is skipped.
    const auto sent = Sent("18.54", 0);
    ASSERT_EQ(sent.size(), 1u);
    const std::size_t item = 8 + OV_OF_HPT_ITEMS;
    EXPECT_EQ(Word(sent[0], item + OV_OF_HOST_MAC_TOTAL), 3 * addresses);
    EXPECT_NE(Word(sent[0], item + OV_OF_HOST_MAC_START), 0x5e005399u);
}

namespace {

std::vector<int> AnsweredClients(EmProto_SimHost::PortRecord& host)
{
    std::vector<int> ids;
    for (const auto& event : host.Events()) ids.push_back(static_cast<int>(event.GetClientId().GetId()));
    return ids;
}

}  // namespace

// Two ports on the one link while its thread delivers the daemon's answers:
// the host's requests and trace-level events of both ports go on while the
// answers come back, each answer reaches only the host of its own port, and
// a port stopping with answers of both ports in flight loses none of the
// other's.
TEST_F(OpenFlowHandlerFixture, TwoPortsTakeTheirAnswersFromTheLinksThreadWhileOneStops)
{
    ofd.SetLearnedAnswer(OV_OPENFLOW_CODE_INTERFACE, OV_OPENFLOW_SUB_FLOW_STATS, {0xAB, 0xCD});
    OpenFlowPort p3(3);
    OpenFlowPort p5(5);
    ClientTree t3(p3.Root());
    ClientTree t5(p5.Root());
    auto h3 = p3.MakeHandler();
    auto h5 = p5.MakeHandler();
    h3->Start();
    h5->Start();
    ASSERT_TRUE(WaitFor(3, "1.0") && WaitFor(5, "1.0"));

    const auto flows = ClientCommand(104, 4, [](EmProto_EArchive& ar) {
        ar << EmProto_EComponentId(Ids{101, 1, 102, 1});
        ar << EFlowStatTriggerAttribute();
        ar << std::list<SessionTriggerItem>{SessionTriggerItem(1, 0, 0x77, 0, 0)};
    });
    const auto client = [](int id) {
        EmProto_eHal::EmProto_EClientID c;
        c.SetName("tester");
        c.SetId(id);
        return c;
    };
    constexpr int kRounds = 20;
    std::vector<int> want3;
    std::vector<int> want5;
    const auto round = [&](int from) {
        for (int i = from; i < from + kRounds; ++i) {
            EXPECT_FALSE(h3->ProcessClientMessage(flows, client(300 + i)));
            EXPECT_FALSE(h5->ProcessClientMessage(flows, client(500 + i)));
            want3.push_back(300 + i);
            want5.push_back(500 + i);
            EEventDataOpenFlow level(1 + i % 8, EEventDataOpenFlow::kSetTraceLevelEvent);
            EXPECT_EQ(h3->SetTraceLevel(level), 1);
            EXPECT_EQ(h5->SetTraceLevel(level), 1);
        }
    };
    round(0);
    ASSERT_TRUE(testsupport::Eventually([&] {
        return AnsweredClients(p3.host).size() >= want3.size() && AnsweredClients(p5.host).size() >= want5.size();
    }));
    EXPECT_EQ(AnsweredClients(p3.host), want3);
    EXPECT_EQ(AnsweredClients(p5.host), want5);

    round(kRounds);
    h3->Stop();
    ASSERT_TRUE(testsupport::Eventually([&] { return AnsweredClients(p5.host).size() >= want5.size(); }));
    EXPECT_EQ(AnsweredClients(p5.host), want5);
    // Port 3 heard some of its second round before it stopped, in order,
    // and nothing of port 5's.
    const std::vector<int> heard3 = AnsweredClients(p3.host);
    ASSERT_LE(heard3.size(), want3.size());
    EXPECT_TRUE(std::equal(heard3.begin(), heard3.end(), want3.begin()));
    h5->Stop();
    EXPECT_EQ(OpenFlowProtocolHandler::CurrentSendRecvThread(), nullptr);
}

// The handler's facts as the kit's form for a protocol that runs whatever
// its link and daemon came to makes them.
TEST(OpenFlowFacts, TheHandlerRunsWhateverItsLinkAndDaemonCameTo)
{
    constexpr const EmProto_DaemonKit::HandlerFacts& f = OpenFlow::OpenFlowProtocolHandler::kFacts;
    static_assert(f.startsWithoutLink && f.runsAfterFailedPush && f.codecBeforeRegister);
    static_assert(f.daemonPort == 3623 && f.cpfProtocolId == OpenFlow::OpenFlowProtocolHandler::kCpfProtocolId);
    EXPECT_STREQ(f.protocolName, "OpenFlow");
    EXPECT_STREQ(f.threadName, "OpenFlowMultiNicSendRcvThread");
    EXPECT_STREQ(f.daemonName, "ofd");
    EXPECT_STREQ(f.cpfDaemonName, "c_ofd");
    EXPECT_EQ(f.noCodec, OpenFlow::kResultNullPointer);
    EXPECT_EQ(f.pushFailure[0].level, kTraceCritical);
    EXPECT_STREQ(f.pushFailure[0].text, "Error Sending Configuration to OvOS OpenFlowD\n");
    EXPECT_EQ(f.pushFailure[1].text, nullptr);
    EXPECT_EQ(f.started[0].level, kTraceAnnounce);
    EXPECT_STREQ(f.started[0].text, "OpenFlow Protocol Handler Started\n");
    EXPECT_EQ(f.started[1].text, nullptr);
    EXPECT_EQ(f.stopped.level, kTraceAnnounce);
    EXPECT_STREQ(f.stopped.text, "OpenFlow Protocol Handler Stopped\n");
    EXPECT_EQ(f.linkFailure[0].text, nullptr);
    EXPECT_EQ(f.filter, EmProto_DaemonKit::PortFilter::kNone);
    EXPECT_EQ(f.statIds, nullptr);
    EXPECT_LT(f.lastStat, f.firstStat);
}
