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

#include "eFakeDaemon.h"
#include "eOpenFlowDevice.h"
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
