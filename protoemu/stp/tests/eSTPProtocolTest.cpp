// STP in the registry and on a port: the descriptor's facts, the root the
// port's protocol server holds taking the commands of a table message named
// "STP", and the port holder's owner applying host commands, keeping the
// port flag and going back to its defaults.
#include <gtest/gtest.h>

#include <memory>

#include "configCommandTestSupport.h"
#include "eCommandLog.h"
#include "eConfigPort.h"
#include "eHostProtocolFacts.h"
#include "ePort.h"
#include "eSTPProtocol.h"
#include "stpTestSupport.h"

using namespace stptest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

TEST(STPProtocol, TheDescriptorIsADaemonsProtocol)
{
    const EProtocolDescriptor* d = EProtocolRegistry::Find("STP");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->protocolType, 18);
    EXPECT_TRUE(d->startable);
    EXPECT_STREQ(d->packages.load, "stpd");
    EXPECT_STREQ(d->packages.removeCpf, "stpd");
    EXPECT_STREQ(d->start.startText, "Starting STP Protocol Handler\n");
    EXPECT_STREQ(d->start.disabledText, "STP Protocol Handler not started because it's not enabled\n");
    EXPECT_STREQ(d->start.statsText, "STP Protocol Handler could not be started since global stats don't exist\n");
    EXPECT_EQ(d->start.stats, EProtocolStartRule::Stats::kRequired);
    EXPECT_TRUE(d->start.startEvent);
    EXPECT_TRUE(d->keepsInterfaceTable);
    EXPECT_TRUE(d->stoppedByStopAll);
    EXPECT_TRUE(d->makeEvent);
    EXPECT_EQ(d->statGroupType, 12);
    EXPECT_EQ(d->globalStatsOrder, 10);
    EXPECT_EQ(d->portStartStop, EProtocolDescriptor::PortStartStop::kAccepted);
    EXPECT_EQ(d->host.ownerOrder, 13);

    // The start-up event names the root.
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigServer* portRoot = GetSTPServer(server);
    ASSERT_NE(portRoot, nullptr);
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> event =
        d->start.startEvent(*server.FindRoot(ConfigServer::TableName().GetName()));
    auto* stp = dynamic_cast<EmProto_eHal::ConfigEventSTP*>(event.get());
    ASSERT_NE(stp, nullptr);
    EXPECT_EQ(stp->GetServer(), portRoot);
}

TEST(STPProtocol, ATableMessageBuildsThePortsTree)
{
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigServer* root = GetSTPServer(server);
    ASSERT_NE(root, nullptr);
    EmProto_ECommandLog log;
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {102}, {}, Archived(BridgeFields())));
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {102, 1, 113}, {}, Archived(InterfaceFields(6))));
    log.AddCommand(ConfigServer::kProtocolType, Command(7, {}, {}, Value(true), {101}));
    log.AddCommand(ConfigServer::kProtocolType, Command(3, {}, {}));
    log.AddCommand(ConfigServer::kProtocolType, Command(6, {102, 1, 113}, {1}));
    EXPECT_EQ(server.ProcessTableMessage(configtest::TableMessage("STP", log)), 0);
    EXPECT_TRUE(root->IsEnabled());
    EXPECT_TRUE(root->GetPortValue());
    const ConfigBridge* bridge = root->FindBridge(Path({102, 1}));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetBridgePriority(), 0x1000u);
    ASSERT_EQ(bridge->GetInterfaceList().Size(), 1u);
    EXPECT_EQ(root->FindInterface(Path({102, 1, 113, 2}))->GetInterfaceId(), 6u);
}

// A table message is outside input: a command whose data does not read is
// refused and the next one applies; a message whose command list does not
// read applies nothing. Neither ends the process.
TEST(STPProtocol, ATableMessageThatDoesNotReadIsRefusedNotFatal)
{
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigServer* root = GetSTPServer(server);
    ASSERT_NE(root, nullptr);
    EmProto_ECommandLog log;
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {102}, {}, EmProto_EBlob("0 ", 2)));  // version 0
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {102}, {}, Archived(BridgeFields())));
    EXPECT_NO_THROW(server.ProcessTableMessage(configtest::TableMessage("STP", log)));
    ASSERT_NE(root->FindBridge(Path({102, 1})), nullptr) << "the command after the refused one applies";
    EXPECT_EQ(root->FindBridge(Path({102, 2})), nullptr);

    EmProto_eHal::EmProto_ETableMessage garbled = configtest::TableMessage("STP", log);
    const std::string count = "999999 ";  // more commands than the data could hold
    garbled.SetData(EmProto_EBlob(count.data(), static_cast<unsigned>(count.size())));
    EXPECT_NO_THROW(server.ProcessTableMessage(garbled));
    EXPECT_EQ(root->FindBridge(Path({102, 2})), nullptr);
}

// The port holder's owner of the root: host commands change the root, the
// port value is the root's flag, its archive is the root's, and a reset
// brings a new root's state back.
TEST(STPProtocol, ThePortHoldersOwner)
{
    EConfigPort port;
    auto& owner = port.GetOwner<ConfigServer>();
    EXPECT_EQ(owner.GetTableName(), "STP");
    EXPECT_EQ(owner.GetProtocolType(), 18);
    EXPECT_TRUE(owner.ApplyCommand(Command(5, {104}, {}, Archived(InstanceFields()))));
    EXPECT_FALSE(owner.ApplyCommand(Command(5, {106}, {}, Archived(InstanceFields()))));
    EXPECT_EQ(owner.GetRoot()->GetInstanceList().Size(), 1u);
    // The port value the owner reports is the root's flag.
    EXPECT_FALSE(owner.GetStatsEnabled());
    owner.SetStatsEnabled(true);
    EXPECT_TRUE(owner.GetRoot()->GetPortValue());
    EXPECT_TRUE(owner.GetStatsEnabled());

    ConfigServer full;
    full.AddBridge(BridgeFields());
    full.SetEnabled(true);
    EmProto_EArchive in = TestReader(Text(full));
    owner.SerializeIn(in);
    EXPECT_FALSE(owner.IsAtDefaults());
    EmProto_EArchive out = TestWriter();
    owner.SerializeOut(out);
    EXPECT_EQ(out.ToText(), Text(full));
    owner.ResetRoot();
    EXPECT_EQ(Text(*owner.GetRoot()), Text(ConfigServer()));
}
