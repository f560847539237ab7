#include <gtest/gtest.h>

#include "eConfigTPOAMServer.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

TEST(TPOAMServer, Defaults)
{
    ConfigTPOAMServer server;
    EXPECT_EQ(server.GetName(), "MPLS-TP");
    EXPECT_TRUE(server.GetHighPerformanceMode());
    EXPECT_FALSE(server.GetPortValue());
}
