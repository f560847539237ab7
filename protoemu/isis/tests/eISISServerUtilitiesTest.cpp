#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eFakeFilterDevice.h"
#include "eFilterManager.h"
#include "eISISServerUtilities.h"

namespace {

TEST(ISISServerUtilities, FilterSwitchesAsTheDeviceRecordsThem)
{
    EFakeFilterDevice device;
    device.SetPresent(true);
    EKernelFilterManager manager;
    struct Case {
        std::function<void()> call;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {[&] { EnableIsisPortFilter(manager); }, {"0x55 [0x0]", "0x56 [0x10]", "0x57 [0x8870]"}},
        {[&] { DisableIsisPortFilter(manager); }, {"0x55 [0x0]", "0x56 [0x0]", "0x58 [0x8870]"}},
        {[&] { EnableTrillIsisFilter(manager); }, {"0x57 [0x22f4]"}},
        {[&] { DisableTrillIsisFilter(manager); }, {"0x58 [0x22f4]"}},
        {[&] { EnableTrillDataFilter(manager); }, {"0x57 [0x22f3]"}},
        {[&] { DisableTrillDataFilter(manager); }, {"0x58 [0x22f3]"}},
    };
    for (const Case& c : cases) {
        device.ClearRequests();
        c.call();
        EXPECT_EQ(device.RequestTexts(), c.requests) << c.requests.back();
    }
}

TEST(ISISServerUtilities, TopologyNodesOfAllRouters)
{
    EISISServer server;
    EXPECT_EQ(CountSimulatedTopologyNodes(server), 0u);
    auto withNodes = [](unsigned count) {
        EISISNetworkTopology topology;
        for (unsigned i = 0; i < count; ++i) topology.AddNode(EISISNetworkTopologyNode());
        return topology;
    };
    EISISRouter first;
    first.AddNetworkTopology(withNodes(3));
    first.AddNetworkTopology(withNodes(4));
    EISISRouter second;
    second.AddNetworkTopology(withNodes(0));
    server.AddRouter(first);
    server.AddRouter(ELSRouter());
    server.AddRouter(second);
    EXPECT_EQ(CountSimulatedTopologyNodes(server), 7u);
}

TEST(ISISServerUtilities, DumpShowsAPduButNeverItsPassword)
{
    // A level-1 PSNP whose authentication CLV carries the clear-text
    // password "secret".
    const unsigned char psnp[] = {0x83, 0x11, 0x01, 0x00, 0x1A, 0x01, 0x00, 0x00, 0x00, 0x1A, 0x11, 0x11, 0x11,
                                  0x11, 0x11, 0x11, 0x00, 0x0A, 0x07, 0x01, 's',  'e',  'c',  'r',  'e',  't'};
    const EPacketDumpNode tree = DumpIsisPdu(EmProto_EBlob(psnp, sizeof psnp), 0);
    ASSERT_GT(tree.GetChildCount(), 0u);
    std::function<bool(const EPacketDumpNode&)> shows = [&](const EPacketDumpNode& node) {
        const std::string text = node.GetText();
        if (text.find("secret") != std::string::npos || text.find("736563726574") != std::string::npos) return true;
        for (unsigned i = 0; i < node.GetChildCount(); ++i) {
            if (shows(*node.GetChild(i))) return true;
        }
        return false;
    };
    EXPECT_FALSE(shows(tree));
    EXPECT_EQ(DumpIsisPdu(EmProto_EBlob(psnp, 4), 0).GetChildCount(), 0u);
}

}  // namespace
