// The BGP handler's test port and the fixture of its tests against the
// bgpd stand-in on a loopback port, with the daemon scripts under a
// temporary root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eBGPDaemonStandIn.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eBGPProtocol.h"
#include "eBGPServer.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eProtocolName.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"
#include "ov_wire_bgp.h"

using EBGP::OvOSProtocolHandler;

// A named namespace: gtest derives each test from the fixture.
namespace bgp_handler_test {

using Lines = std::vector<std::string>;

// Big-endian fields of a frame body.
inline uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at)
{
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}
inline uint16_t Be16(const std::vector<uint8_t>& b, std::size_t at)
{
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

// An address family of a range's filters: AFI, SAFI, the filter option and
// the capability option.
inline EmProto_eHal::EmProto_ConfigAddressFamilyId MakeFamily(uint16_t afi, uint8_t safi, uint8_t filter = 0,
                                                              uint8_t capability = 0)
{
    EmProto_eHal::EmProto_ConfigAddressFamilyId f;
    f.SetAfi(afi);
    f.SetSafi(safi);
    f.SetOption3(filter);
    f.SetOption2(capability);
    return f;
}

struct OtherEvent : EEventData {
    EEventData* Clone() const override { return new OtherEvent(*this); }
};

struct BgpPort : testsupport::PortLab<EBGPServer> {
    explicit BgpPort(uint32_t number) : PortLab(number, "BGP") {}
    std::unique_ptr<OvOSProtocolHandler> MakeHandler()
    {
        // As the protocol server does: a prototype, then its clone runs.
        OvOSProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<OvOSProtocolHandler>(static_cast<OvOSProtocolHandler*>(prototype.Clone()));
    }
};

class BgpHandlerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), OvOSProtocolHandler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), OvOSProtocolHandler::kCpfDaemonName));
        bgpd.Serve(link);
        tcp = link.Listen(0);
        ASSERT_GT(tcp, 0);
        OvOSProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override { OvOSProtocolHandler::SetDaemonAddress("127.0.0.1", OvOSProtocolHandler::kDaemonPort); }

    std::string Restarts(const char* daemon = OvOSProtocolHandler::kDaemonName)
    {
        std::ifstream in(root / "opt" / daemon / "restart.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The record's lines of `port` from its first trace-level control on,
    // once `count` of them are there (bounded).
    Lines WaitFor(uint8_t port, std::size_t count)
    {
        Lines out;
        testsupport::Eventually([&] {
            out.clear();
            const std::string head = "bgpd port " + std::to_string(port) + " ";
            for (const std::string& line : bgpd.Record()) {
                if (line.rfind(head, 0) != 0) continue;
                if (out.empty() && line != head + "control 4 " + std::to_string(kTraceLowDebug)) continue;
                out.push_back(line.substr(head.size()));
            }
            return out.size() >= count;
        });
        return out;
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "bgpph"};
    std::filesystem::path root{temporary.Path()};
    EmProto_Sim::EBGPDaemonStandIn bgpd;
    EmProto_Sim::EFakeDaemon link;
    int tcp = 0;
};

}  // namespace bgp_handler_test
