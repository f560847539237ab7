// Static endpoints in the registry and on a port: the descriptor's facts,
// the root the port's protocol server holds taking the commands of a table
// message named "Static" (and filling events nobody is handed), a start
// refused, and the port holder's owner applying host commands and going
// back to its defaults.
#include <gtest/gtest.h>

#include "configCommandTestSupport.h"
#include "eCommandLog.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eHostProtocolFacts.h"
#include "ePort.h"
#include "eProtocolName.h"
#include "eStaticProtocol.h"
#include "staticTestSupport.h"

using namespace statictest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;

TEST(StaticProtocol, TheDescriptorIsARootAndNothingElse)
{
    const EProtocolDescriptor* d = EProtocolRegistry::Find("Static");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->protocolType, 19);
    EXPECT_FALSE(d->startable);
    EXPECT_FALSE(d->makeHandler);
    EXPECT_FALSE(d->makeEvent);
    EXPECT_FALSE(d->keepsInterfaceTable);
    EXPECT_FALSE(d->stoppedByStopAll);
    EXPECT_EQ(d->packages.load, nullptr);
    EXPECT_EQ(d->portStartStop, EProtocolDescriptor::PortStartStop::kIgnored);
    EXPECT_EQ(d->statGroupType, 0);
    EXPECT_EQ(d->host.ownerOrder, 14);
    EXPECT_EQ(d->host.traits, EHostProtocolFacts::kNoRunningState | EHostProtocolFacts::kNoPortValue);
}

TEST(StaticProtocol, ATableMessageBuildsThePortsTree)
{
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigServer* root = GetStaticServer(server);
    ASSERT_NE(root, nullptr);
    EmProto_ECommandLog log;
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {101}, {}, Archived(LANFields())));
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {107}, {}, Archived(ConfigInterfaceGroup())));
    log.AddCommand(ConfigServer::kProtocolType, Command(5, {107, 1, 101}, {}, Archived(InterfaceFields(3))));
    log.AddCommand(ConfigServer::kProtocolType, Command(3, {}, {}));
    log.AddCommand(ConfigServer::kProtocolType, Command(6, {101}, {7}));
    EXPECT_EQ(server.ProcessTableMessage(configtest::TableMessage("Static", log)), 0);
    EXPECT_TRUE(root->IsEnabled());
    EXPECT_EQ(Text(*root->FindLAN(Path({101, 1}))), [] {
        ConfigLAN lan = LANFields();
        lan.SetLocalId(1);
        return Text(lan);
    }());
    EXPECT_EQ(root->FindGroupInterface(Path({107, 1, 101, 1}))->GetInterfaceId(), 3u);
    // Static endpoints run nothing: a start is refused.
    EXPECT_FALSE(server.StartProtocol(EmProto_eHal::EmProto_EGlobalMessage(), EmProto_eHal::EProtocolName::Static()));
}

// The port holder's owner of the root: host commands change the root, its
// archive is the root's, and a reset brings a new root's state back.
TEST(StaticProtocol, ThePortHoldersOwner)
{
    EConfigPort port;
    auto& owner = port.GetOwner<ConfigServer>();
    EXPECT_EQ(owner.GetTableName(), "Static");
    EXPECT_EQ(owner.GetProtocolType(), 19);
    EXPECT_TRUE(owner.ApplyCommand(Command(5, {102}, {}, Archived(ATMFields()))));
    EXPECT_FALSE(owner.ApplyCommand(Command(5, {105}, {}, Archived(ATMFields()))));
    EXPECT_EQ(owner.GetRoot()->GetATMList().Size(), 1u);
    EXPECT_FALSE(owner.GetStatsEnabled());
    owner.SetStatsEnabled(true);
    EXPECT_TRUE(owner.GetStatsEnabled()) << "the owner keeps the switch the root has not";

    EmProto_EArchive in = TestReader(Text(ServerFields()));
    owner.SerializeIn(in);
    EXPECT_FALSE(owner.IsAtDefaults());
    EmProto_EArchive out = TestWriter();
    owner.SerializeOut(out);
    EXPECT_EQ(out.ToText(), Text(ServerFields()));
    owner.ResetRoot();
    EXPECT_EQ(Text(*owner.GetRoot()), Text(ConfigServer()));
    EXPECT_FALSE(owner.GetStatsEnabled());
}
