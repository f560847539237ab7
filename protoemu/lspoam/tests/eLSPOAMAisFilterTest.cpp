// The drop-AIS filter of the filter device as the MPLS OAM handler sets it
// with its UDP ports at start and clears it at stop: every request the
// device is given, every line traced and the handler's filter state, for
// each step that fails and for the whole sequence, compared with the
// pinned text; and the software filter's PW-ACH pattern in its place.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "eFakeFilterDevice.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocol.h"
#include "eLSPOAMProtocolHandler.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eTrace.h"
#include "lspoamTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace lspoamtest;

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

struct AisFilterLab {
    TestRoot root;
    EFakeFilterDevice filterDevice;

    // One case: what the device got and the handler traced through its
    // filters' start and stop.
    std::string Run(const std::string& name, uint32_t portNumber, unsigned long failCode, int skip)
    {
        std::string text = "== " + name + "\n";
        RecordingHost host;
        EPort port;
        port.SetPortNumber(portNumber);
        host.Attach(port);
        filterDevice.ClearRequests();
        filterDevice.SetFlags(0x10);
        if (failCode != 0) filterDevice.FailNext(failCode, 1, skip);
        const int opens = filterDevice.OpenCount();
        const int closes = filterDevice.CloseCount();
        auto handler = std::make_unique<LSPOAM::LSPOAMProtocolHandler>(&port, nullptr);
        handler->GetTrace()->SetLevel(8, false);
        handler->SetFiltersStart();
        text += "start requests:\n" + Joined(filterDevice.RequestTexts());
        // Each trace line's time stamp left out: the clock's, not the
        // handler's.
        static const std::regex kStamp("^ *[0-9]+:[0-9]{2}:[0-9]{2}:");
        text += "start lines:\n";
        {
            std::lock_guard<std::mutex> guard(host.lock);
            for (const std::string& line : host.lines) text += std::regex_replace(line, kStamp, "") + "|\n";
            host.lines.clear();
        }
        text += "set " + std::to_string(handler->IsFilterSet()) + ", open " +
                std::to_string(handler->GetFilterDevice() >= 0) + ", opens " +
                std::to_string(filterDevice.OpenCount() - opens) + ", closes " +
                std::to_string(filterDevice.CloseCount() - closes) + "\n";
        filterDevice.ClearRequests();
        handler->SetFiltersStop();
        text += "stop requests:\n" + Joined(filterDevice.RequestTexts());
        text += "set " + std::to_string(handler->IsFilterSet()) + ", open " +
                std::to_string(handler->GetFilterDevice() >= 0) + ", closes " +
                std::to_string(filterDevice.CloseCount() - closes) + "\n";
        return text;
    }
};

}  // namespace

TEST(LSPOAMAisFilterGolden, EveryStepAsPinned)
{
    AisFilterLab lab;
    lab.filterDevice.SetPresent(true);
    std::string text;
    text += lab.Run("no capability", 3, 0, 0);
    lab.root.Write("/proc/sys/net/ovcap/filter_capable", "4\n");
    text += lab.Run("whole", 3, 0, 0);
    text += lab.Run("port zero", 0, 0, 0);
    text += lab.Run("bind fails", 3, 0x81, 0);
    text += lab.Run("first read fails", 3, 0x55, 0);
    text += lab.Run("first write fails", 3, 0x56, 0);
    text += lab.Run("second read fails", 3, 0x55, 1);
    text += lab.Run("second write fails", 3, 0x56, 1);
    lab.filterDevice.SetPresent(false);
    text += lab.Run("no device", 3, 0, 0);

    if (const char* out = std::getenv("PROTOEMU_GOLDEN_OUT")) std::ofstream(out) << text;
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ais_filter.golden");
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream pinned;
    pinned << in.rdbuf();
    EXPECT_EQ(text, pinned.str());
}

namespace {

// A port with router 1 and its enabled interface 1 on an Ethernet item with
// `tags` VLAN tags.
std::unique_ptr<EPort> PatternPort(uint32_t number, unsigned tags)
{
    auto port = std::make_unique<EPort>();
    port->SetPortNumber(number);
    EmProto_EInterfaceItem eth;
    eth.SetDescription("eth" + std::to_string(number));
    eth.SetEncapsulationKind(kInterfaceKindEthernet);
    if (tags != 0) {
        EmProto_EVLANIPAddressTableItemProperties vlan(tags, true);
        for (unsigned i = 0; i < tags; ++i) vlan.AppendTag(0x81000000u | (10 + i));
        eth.SetVlanSettings(vlan);
    }
    port->GetProtocolServer().GetInterfaceTable()->AddInterface(eth);
    LSPOAM::ConfigLSPOAMServer& server = *GetLSPOAMServer(port->GetProtocolServer());
    server.SetEnabled(true);
    server.AddRouter(LSPOAM::ConfigLSPOAMRouter());
    LSPOAM::ConfigLSPOAMRouter& router = *server.GetRouterList().GetByID(1);
    router.SetEnabled(true);
    LSPOAM::ConfigLSPOAMInterface iface;
    iface.SetInterfaceId(1);
    router.AddInterface(iface);
    router.GetInterfaceList().GetByID(1)->SetEnabled(true);
    return port;
}

}  // namespace

// Without the device's filter the first interface enabled puts the PW-ACH
// pattern on the port, at the EtherType after the Ethernet header and its
// VLAN tags, once; the port number goes with it unless it is 0.
TEST(LSPOAMAisFilterGolden, ThePwAchPatternAsPinned)
{
    TestRoot root;
    FilterCommand filter{root};
    std::string text;
    for (const auto& [number, tags] : {std::pair{3u, 0u}, std::pair{0u, 2u}, std::pair{5u, 1u}}) {
        auto port = PatternPort(number, tags);
        LSPOAM::LSPOAMProtocolHandler handler(port.get(), nullptr);
        handler.AttachAdapter(std::make_unique<LSPOAM::LSPOAMOvOSSendRecvThread>(&handler, nullptr));
        LSPOAM::ConfigLSPOAMServer& server = *GetLSPOAMServer(port->GetProtocolServer());
        const LSPOAM::ConfigLSPOAMInterface& iface =
            *server.GetRouterList().GetByID(1)->GetInterfaceList().GetByID(1);
        handler.EnableInterface(iface, true);
        handler.EnableInterface(iface, true);
        text += "port " + std::to_string(number) + ", tags " + std::to_string(tags) + ": header " +
                std::to_string(handler.GetL2HeaderLength()) + ", set " + std::to_string(handler.IsFilterSet()) + "\n";
    }
    text += filter.Calls();
    EXPECT_EQ(text,
              "port 3, tags 0: header 14, set 1\n"
              "port 0, tags 2: header 22, set 1\n"
              "port 5, tags 1: header 18, set 1\n"
              "--port=3 --set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@12:6\n"
              "--set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@20:6\n"
              "--port=5 --set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@16:6\n");
}
