// The MPLS-TP handler against its outside world: the fake tpoamd on a
// loopback port, the recording filter device and commands (package loader,
// "filter"), marker files and daemon scripts under a temporary path root,
// and the host stand-in recording what a port sends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eConfigTPOAMServer.h"
#include "eFakeDaemon.h"
#include "eFakeFilterDevice.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eTPOAMProtocol.h"
#include "eTPOAMProtocolHandler.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"
#include "testsupport/sourceTree.h"

namespace tpoamtest {

// An application-20 message as the daemon received it.
struct DaemonMessage {
    uint8_t port = 0;
    uint16_t sequence = 0;
    uint8_t code = 0;
    uint8_t subCode = 0;
    uint8_t option = 0;
    std::vector<uint8_t> payload;
    uint32_t Word(size_t at) const { return at + 4 <= payload.size() ? EmProto_Wire::Load32(&payload[at]) : 0; }
};

inline std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One port of the fixture: the port object with its host record and the
// MPLS-TP statistics list the handler is given, with the helpers that fill
// its MPLS-TP configuration.
struct TpoamPort : testsupport::PortLab<TPOAM::ConfigTPOAMServer> {
    explicit TpoamPort(uint32_t number) : PortLab(number, "MPLS-TP")
    {
        for (int32_t id : {93, 94, 95}) stats.SetStat(id, 7);
    }
    // A router (enabled or not); its id.
    uint32_t AddRouter(bool enabled)
    {
        TPOAM::ConfigTPOAMRouter router;
        router.SetEnabled(enabled);
        return Root().AddRouter(router);
    }
    uint32_t AddInterface(uint32_t router, bool enabled, uint32_t portInterface)
    {
        TPOAM::ConfigTPOAMInterface iface;
        iface.SetEnabled(enabled);
        iface.SetInterfaceId(portInterface);
        return Root().GetRouterList().GetByID(router)->AddInterface(iface);
    }
    uint32_t AddRange(uint32_t router, uint32_t iface, bool enabled)
    {
        TPOAM::ConfigTPOAMLspPwRange range;
        range.SetEnabled(enabled);
        return Interface(router, iface).AddLspPwRange(range);
    }
    TPOAM::ConfigTPOAMInterface& Interface(uint32_t router, uint32_t iface)
    {
        return *Root().GetRouterList().GetByID(router)->GetInterfaceList().GetByID(iface);
    }
    std::unique_ptr<TPOAM::TPOAMProtocolHandler> MakeHandler()
    {
        // As the protocol server does: a prototype, then its clone runs.
        TPOAM::TPOAMProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<TPOAM::TPOAMProtocolHandler>(
            static_cast<TPOAM::TPOAMProtocolHandler*>(prototype.Clone()));
    }
};

class TPOAMHandlerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's root again, should a member of a derived fixture have
        // set another one since.
        temporary.Use();
        // The package loader and the "filter" command of the port card:
        // the recording command, which logs each call under /var/log.
        std::filesystem::copy_file(testsupport::BuildPath(PROTOEMU_SIMCMD), root / "opt/bin/pkgloader");
        std::filesystem::copy_file(testsupport::BuildPath(PROTOEMU_SIMCMD), root / "bin/filter");
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", ((root / "bin").string() + ":" + savedPath).c_str(), 1);
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), "tpoamd"));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        TPOAM::TPOAMProtocolHandler::SetDaemonPort(tcp);
    }
    void TearDown() override
    {
        TPOAM::TPOAMProtocolHandler::SetDaemonPort(TPOAM::TPOAMProtocolHandler::kDefaultDaemonPort);
        TPOAM::TPOAMProtocolHandler::SetDropAisCapabilityQuery(nullptr);
        setenv("PATH", savedPath.c_str(), 1);
    }

    void Touch(const std::string& relative) { std::ofstream(root / relative) << "1\n"; }
    std::vector<std::string> Log(const std::string& name) { return Lines(root / "var/log" / (name + ".log")); }
    std::vector<std::string> Restarts() { return Lines(root / "opt/tpoamd/restart.log"); }

    // The application-20 messages the daemon has, in arrival order.
    std::vector<DaemonMessage> Messages()
    {
        std::vector<DaemonMessage> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            if (frame.app != 20 || frame.body.size() < 8) continue;
            DaemonMessage m;
            m.port = frame.port;
            m.sequence = EmProto_Wire::Load16(&frame.body[0]);
            m.code = frame.body[2];
            m.subCode = frame.body[3];
            m.option = frame.body[5];
            m.payload.assign(frame.body.begin() + 8, frame.body.end());
            out.push_back(m);
        }
        return out;
    }
    // Control frames of a code, in arrival order.
    std::vector<EmProto_Sim::DaemonFrame> Controls(uint8_t code)
    {
        std::vector<EmProto_Sim::DaemonFrame> out;
        for (const EmProto_Sim::DaemonFrame& frame : daemon.Frames()) {
            if (frame.app == 1 && frame.Code() == code) out.push_back(frame);
        }
        return out;
    }
    // Waits (bounded) until the daemon holds `n` application-20 messages.
    bool WaitForMessages(size_t n)
    {
        // Each look that falls short waits a little for the daemon's next frame.
        return testsupport::Eventually(
            [&] {
                if (Messages().size() >= n) return true;
                daemon.WaitForFrames(daemon.Frames().size() + 1, std::chrono::milliseconds(5));
                return false;
            },
            std::chrono::seconds(10), std::chrono::microseconds(0));
    }

    testsupport::TemporaryRoot temporary{
        {"/opt/bin", "/bin", "/var/log", "/shared/port", "/shared/chassis/arch", "/proc/sys/net/ovcap"}, "tpoamph"};
    std::filesystem::path root{temporary.Path()};
    std::string savedPath;
    int tcp = 0;
    // The filter device stand-in outlives the ports, which open it.
    EFakeFilterDevice filterDevice;
    EmProto_Sim::EFakeDaemon daemon;
};

}  // namespace tpoamtest
