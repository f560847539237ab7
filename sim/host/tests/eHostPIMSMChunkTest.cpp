// The PIM-SM chunk --make-chunk writes: the port downloads it into its
// owner of the root with every object the chunk describes, archives the same
// bytes again, and words it does not take are refused.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigPort.h"
#include "eHostRegistered.h"
#include "eHostChunkOptions.h"
#include "eHostInterface.h"
#include "ePHCommon.h"
#include "ePIMSMServer.h"
#include "eProtocols.h"

using namespace EmProto_SimHost;

TEST(PIMSMChunk, TheTreeReadsBackThroughThePort)
{
    hosttest::FileProtocols();
    std::vector<uint8_t> chunk;
    ASSERT_EQ(MakeProtocolChunk("PIMSM", true, {}, chunk), "");

    EConfigPort port;
    ASSERT_TRUE(hosttest::Downloads(port, "PIMSM", chunk));
    const ePIMSM::EPIMSMServer& root = *port.GetOwner<ePIMSM::EPIMSMServer>().GetRoot();
    EXPECT_TRUE(root.IsEnabled());
    EXPECT_EQ(ePIMSM::FormatFilterList(root.GetSrcIpFilters()), "10.0.0.0/8,192.168.0.0/16");
    ASSERT_EQ(root.GetRouters().Size(), 1u);
    const ePIMSM::EPIMSMRouter& router = *root.GetRouterAt(0);
    EXPECT_TRUE(router.IsEnabled());
    ASSERT_EQ(router.GetInterfaces().Size(), 1u);
    const ePIMSM::EPIMSMInterface& iface = *router.GetInterfaceAt(0);
    EXPECT_TRUE(iface.IsEnabled());
    EXPECT_EQ(iface.GetInterfaceTableId(), 1u);
    ASSERT_NE(iface.GetBootstrap(), nullptr);
    EXPECT_EQ(iface.GetMulticastGroupRanges().Size(), 1u);
    EXPECT_EQ(iface.GetRegisterRanges().Size(), 1u);
    EXPECT_EQ(iface.GetDataMDTRanges().Size(), 1u);
    EXPECT_EQ(iface.GetCRPRanges().Size(), 1u);
    // Assert ranges are no part of the interface's archive.
    EXPECT_EQ(iface.GetAssertRanges().Size(), 0u);

    EXPECT_TRUE(hosttest::ArchivesAgain(port, "PIMSM", chunk));

    std::vector<uint8_t> refused;
    EXPECT_NE(MakeProtocolChunk("PIMSM", true, {"--router", "1"}, refused), "");
}
