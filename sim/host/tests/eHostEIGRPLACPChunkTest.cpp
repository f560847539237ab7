// The EIGRP and LACP chunks --make-chunk writes: the port downloads each
// into its owner of the root with every object the chunk describes,
// archives the same bytes again, and words it does not take are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eEigrpServer.h"
#include "eHostChunkOptions.h"
#include "eHostRegistered.h"
#include "eLACPServer.h"
#include "ePHCommon.h"

using namespace EmProto_SimHost;

TEST(EIGRPChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("EIGRP", true,
                                {"--router", "on", "--k3", "2", "--interface-id", "1", "--hello", "7", "--range",
                                 "10.1.0.0/16", "--count", "4"},
                                chunk),
              "");
    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "EIGRP", chunk));
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "EIGRP", chunk));
    const EIGRP::ConfigEigrpServer& root = *port.GetOwner<EIGRP::ConfigEigrpServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    const EIGRP::ConfigEigrpRouter* router = root.FindRouter(EmProto_EComponentId(std::vector<uint32_t>{101, 1}));
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(router->IsEnabled());
    EXPECT_EQ(router->GetMetricK(3), 2);
    const EIGRP::ConfigEigrpInterface* iface = router->GetInterfaceList().GetByID(1);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->GetInterfaceItemId(), 1u);
    EXPECT_EQ(iface->GetHelloInterval(), 7);
    const EIGRP::ConfigEigrpRouteRange* range = router->GetRouteRangeList().GetByID(1);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetRoutes().GetAddress().ToString(), "10.1.0.0");
    EXPECT_EQ(range->GetRoutes().GetCount(), 4u);

    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--hello", "3"}, {"--router", "on", "--interface-id", "1", "--interface-id", "2"},
          {"--router", "maybe"}, {"--router", "on", "--count", "2"}, {"--router", "on", "--colour", "red"}}) {
        std::vector<uint8_t> none;
        EXPECT_NE(MakeProtocolChunk("EIGRP", true, refused, none), "") << refused.front();
    }
}

TEST(LACPChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("LACP", false,
                                {"--port-parameter", "on", "--link", "00:00:00:00:00:0a", "--key", "9", "--link",
                                 "00:00:00:00:00:0b", "--link-state", "off"},
                                chunk),
              "");
    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "LACP", chunk));
    EXPECT_TRUE(hosttest::ArchivesAgain(port, "LACP", chunk));
    const LACP::ConfigLACPServer& root = *port.GetOwner<LACP::ConfigLACPServer>().GetRoot();
    EXPECT_FALSE(root.IsEnabled());
    EXPECT_TRUE(root.GetPortParameter());
    ASSERT_EQ(root.GetLinkList().Size(), 2u);
    EXPECT_EQ(root.GetLinkList().GetByID(1)->GetAttribute4(), 9);
    EXPECT_EQ(root.GetLinkList().GetByID(1)->GetAttribute2().ToString(), "00:00:00:00:00:0a");
    EXPECT_FALSE(root.GetLinkList().GetByID(2)->IsEnabled());

    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--key", "3"}, {"--link", "nonsense"}, {"--link", "00:00:00:00:00:01", "--timeout", "0"}}) {
        std::vector<uint8_t> none;
        EXPECT_NE(MakeProtocolChunk("LACP", true, refused, none), "") << refused.front();
    }
}
