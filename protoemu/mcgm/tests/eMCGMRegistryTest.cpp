// The registry serves the IGMPv3 and MLD roots: a port's protocol server
// makes them, table messages reach their trees, and the IGMPv3 collector
// reports the hosts whose address is set.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eInterfaceRequirementList.h"
#include "eMCGMProtocol.h"
#include "ePort.h"
#include "eProtocolDescriptor.h"
#include "eProtocolServer.h"
#include "mcgmTestSupport.h"

using namespace mcgmtest;

TEST(McgmRegistry, APortsProtocolServerHoldsBothRoots)
{
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    EIGMPv3Server* igmp = GetIGMPServer(server);
    EMLDServer* mld = GetMLDServer(server);
    ASSERT_NE(igmp, nullptr);
    ASSERT_NE(mld, nullptr);
    EXPECT_EQ(EProtocolRegistry::Find("IGMP")->protocolType, 14);
    EXPECT_EQ(EProtocolRegistry::Find("MLD")->protocolType, 16);
    EXPECT_FALSE(EProtocolRegistry::Find("IGMP")->makeHandler) << "the host process runs IGMPv3";

    EmProto_ECommandLog log;
    // The path {0, 3} is the host list, so the archived host is added there and becomes host 1,
    // whose own path is {0, 3, 1}. The next command has an empty path, which means the root, and
    // leaves it enabled.
    log.AddCommand(EMLDServer::kProtocolType, Command(5, {0, 3}, {}, Archive(EMLDHost())));
    log.AddCommand(EMLDServer::kProtocolType, Command(3, {}, {0}));
    server.ProcessTableMessage(configtest::TableMessage("MLD", log));
    EXPECT_NE(mld->GetHostByID(1), nullptr);
    EXPECT_TRUE(mld->IsEnabled());
    // Both roots belong to the same protocol server, so this checks that the MLD message did not
    // reach the IGMP host list.
    EXPECT_EQ(igmp->GetHostList().GetCount(), 0u);
}

TEST(McgmRegistry, TheIgmpCollectorReportsTheHostsWithAnAddress)
{
    EIGMPv3Server chunk;
    EIGMPv3Host host;
    chunk.AddHost(host);
    host.SetHostAddress(Ip("10.0.0.7"));
    chunk.AddHost(host);
    chunk.AddHost(EMLDHost());

    const EProtocolDescriptor d = EIGMPProtocolDescriptor();
    std::unique_ptr<ProtocolConfig::Owner> owner = d.host.makeOwner(d.name, d.protocolType);
    EmProto_EArchive ar = configtest::Reader(Archive(chunk));
    // The collector reads the hosts from the owner, so the archive has to be loaded first.
    owner->SerializeIn(ar);
    CInterfaceRequirementsList list(3);
    d.host.collector(*owner, list);
    ASSERT_EQ(list.Items().size(), 1u) << "an unset address needs nothing";
    EmProto_EIPAddress address;
    ASSERT_TRUE(list.Items()[0].GetIPAddress(address));
    EXPECT_EQ(address, Ip("10.0.0.7"));
    ASSERT_EQ(list.Items()[0].GetLinks().size(), 1u);
    const CInterfaceRequirementsLink& link = *list.Items()[0].GetLinks()[0];
    // {0, 3} leads to the host list and 2 is the ID of the second host added, the one with the
    // address.
    EXPECT_EQ(link.ids.AsVector(), (std::vector<uint32_t>{0, 3, 2}));
    EXPECT_EQ(link.serverKind, CInterfaceRequirementsLink::kIgmp);
    EXPECT_EQ(link.protocolName, "IGMPv3");
    bool connected = false;
    EXPECT_FALSE(list.Items()[0].GetConnected(connected)) << "connected is not set";
}
