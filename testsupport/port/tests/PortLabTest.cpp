// The port of the tests: the root it finds through the registry is the one
// the port's protocol server holds, for every protocol's root class; its
// host record, statistics list and interfaces are the port's.
#include <gtest/gtest.h>

#include "eConfigTPOAMServer.h"
#include "eISISProtocol.h"
#include "eOSPFProtocol.h"
#include "eTPOAMProtocol.h"
#include "testsupport/portLab.h"

namespace {

TEST(PortLab, TheRootOfItsClassIsTheOneThePortHolds)
{
    testsupport::PortLab<EOSPFServer> ospf(3, "OSPF");
    EXPECT_EQ(&ospf.Root(), GetOSPFServer(ospf.port.GetProtocolServer()));
    testsupport::PortLab<EISISServer> isis(4);
    EXPECT_EQ(&isis.Root(), GetISISServer(isis.port.GetProtocolServer()));
    testsupport::PortLab<TPOAM::ConfigTPOAMServer> tpoam(5, "MPLS-TP");
    EXPECT_EQ(&tpoam.Root(), GetTPOAMServer(tpoam.port.GetProtocolServer()));
    // Two labs, two ports, two roots.
    testsupport::PortLab<EOSPFServer> other(6);
    EXPECT_NE(&other.Root(), &ospf.Root());
}

TEST(PortLab, ThePortsNumberStatisticsAndInterfaces)
{
    testsupport::PortLab<EOSPFServer> lab(7, "OSPF");
    EXPECT_EQ(lab.port.GetPortNumber(), 7u);
    EXPECT_EQ(lab.stats.GetId(), EmProto_EStatId("EHAL", "OSPF"));
    const uint32_t plain = lab.AddPortInterface("eth-1");
    const uint32_t tagged = lab.AddPortInterface("eth-2", 2);
    EXPECT_NE(plain, tagged);
    ASSERT_NE(lab.Interfaces().GetInterface(tagged), nullptr);
    EXPECT_EQ(lab.Interfaces().GetInterface(tagged)->GetDescription(), "eth-2");
    EXPECT_TRUE(lab.Replies().empty());
}

}  // namespace
