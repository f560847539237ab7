// The CFM handler against the cfmd stand-in on a loopback port: the start
// order (port setting, parameters, then each enabled bridge and its
// children), two ports on one link with one restart of the package their
// mode loaded, the edit groups, a disabled bridge's children, a refused
// link, and every operation after a stop answering 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eCFMDaemonStandIn.h"
#include "eCFMProtocolHandler.h"
#include "eConfigEventCFM.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eMsgStandInDaemon.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

using namespace CFM;
using Lines = std::vector<std::string>;

namespace {

struct CfmPort : testsupport::PortLab<ConfigCFMServer> {
    explicit CfmPort(uint32_t number) : PortLab(number, "CFM")
    {
        for (int32_t id = 60; id <= 69; ++id) stats.SetStat(id, 7);
    }
    // A bridge of the mode with an enabled point and trunk, and a disabled
    // point; its id.
    uint32_t AddBridge(bool enabled, uint32_t mode = ConfigCFMBridge::kModeY1731)
    {
        ConfigCFMBridge bridge;
        bridge.SetEnabled(enabled);
        bridge.SetOperationMode(mode);
        ConfigCFMMP mp;
        mp.SetEnabled(true);
        bridge.AddMP(mp);
        mp.SetEnabled(false);
        bridge.AddMP(mp);
        ConfigCFMTrunk trunk;
        trunk.SetEnabled(true);
        bridge.AddTrunk(trunk);
        return Root().AddBridge(bridge);
    }
    ConfigCFMBridge& Bridge(uint32_t id) { return *Root().GetBridgeList().GetByID(id); }
    std::unique_ptr<CFMProtocolHandler> MakeHandler()
    {
        CFMProtocolHandler prototype(&port, &stats);
        return std::unique_ptr<CFMProtocolHandler>(static_cast<CFMProtocolHandler*>(prototype.Clone()));
    }
};

EmProto_EMultiComponentId Objects(std::vector<uint32_t> parent, std::vector<uint32_t> ids)
{
    return EmProto_EMultiComponentId(parent, ids);
}

int Event(CFMProtocolHandler& handler, ConfigCFMServer& server, int type, const EmProto_EMultiComponentId& objects,
          std::vector<uint32_t> edit = {})
{
    EmProto_eHal::ConfigEventCFM event;
    event.SetServer(&server);
    event.SetCommandType(type);
    event.SetMultiComponentId(objects);
    event.SetComponentId(EmProto_EComponentId(edit));
    return handler.HandleConfigEvent(event);
}

}  // namespace

class CFMHandlerLab : public ::testing::Test {
protected:
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), CFMProtocolHandler::kDaemonName));
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), CFMProtocolHandler::kCpfDaemonName));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        cfmd.Serve(daemon);
        CFMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    void TearDown() override
    {
        CFMProtocolHandler::SetDaemonAddress("127.0.0.1", CFMProtocolHandler::kDaemonPort);
        daemon.Close();
    }

    Lines Restarts(const char* name)
    {
        Lines lines;
        std::ifstream in(root / "opt" / name / "restart.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The record up to and including the next point RDI, which leaves it.
    Lines UntilMarker()
    {
        Lines seen;
        testsupport::Eventually([&] {
            const Lines now = cfmd.Record();
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i].find("point RDI") == std::string::npos) continue;
                seen.assign(now.begin(), now.begin() + static_cast<long>(i) + 1);
                return true;
            }
            return false;
        });
        cfmd.TakeRecord();
        return seen;
    }

    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "cfmph"};
    std::filesystem::path root{temporary.Path()};
    int tcp = 0;
    EmProto_Sim::EFakeDaemon daemon;
    EmProto_Sim::EMsgStandInDaemon cfmd{EmProto_Sim::CFMStandInProtocol()};
};

TEST_F(CFMHandlerLab, StartSendsThePortThenEachEnabledBridgeAndItsEnabledChildren)
{
    CfmPort p(3);
    p.AddBridge(true);
    p.AddBridge(false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    EXPECT_EQ(handler->GetCpfProtocolId(), 24);
    for (int32_t id = 60; id <= 69; ++id) EXPECT_EQ(p.stats.GetStat(id), 0) << id;
    // A point RDI behind the start: all the start sent is heard by then.
    ASSERT_EQ(handler->SendMPRDI(*p.Bridge(1).GetMPList().GetByID(1)), kCFMSuccess);
    const Lines record = UntilMarker();
    // The disabled point and the disabled bridge stay unknown to the daemon;
    // a Y.1731 bridge has no trunks.
    EXPECT_EQ(record, (Lines{"cfmd port 0 attach", "cfmd port 3 trace level 8",
                             "cfmd port 3 seq 1 8/10 port parameters (4 bytes) -> 0",
                             "cfmd port 3 seq 2 1/1 bridge enable 1 (28 bytes) -> 0",
                             "cfmd port 3 seq 3 3/1 point enable 1.1 (293 bytes) -> 0",
                             "cfmd port 3 seq 4 3/12 point RDI 1.1 (12 bytes) -> 0"}));
    EXPECT_TRUE(p.host.Traced("Initial Configuration Completed in OvOS CFMD\n"));
    EXPECT_TRUE(p.host.Traced("CFM Protocol Handler Started\n"));
    // A second start does nothing.
    handler->Start();
    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetAdapter(), nullptr);
    EXPECT_TRUE(p.host.Traced("CFM Protocol Handler Stopped\n"));
    // After the stop every operation is 1 and nothing is sent.
    EXPECT_EQ(handler->SendBridgeState(p.Bridge(1), true), kCFMNullPointer);
    EXPECT_EQ(handler->SendMPState(*p.Bridge(1).GetMPList().GetByID(1), true), kCFMNullPointer);
    EXPECT_EQ(handler->FlushInitialConfig(), kCFMNullPointer);
    EEventDataCFM level(4, EEventDataCFM::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(level), 0);
}

TEST_F(CFMHandlerLab, TwoPortsShareOneLinkAndTheLastStopRestartsThePackageOnce)
{
    CfmPort p3(3), p4(4);
    p3.AddBridge(true);
    p4.AddBridge(true);
    auto h3 = p3.MakeHandler();
    auto h4 = p4.MakeHandler();
    h3->Start();
    h4->Start();
    ASSERT_TRUE(h3->IsStarted() && h4->IsStarted());
    EXPECT_EQ(CFMProtocolHandler::CurrentSendRecvThread(), h4->GetSendRecvThread());
    EXPECT_TRUE(testsupport::Eventually([&] { return daemon.Connections() == 1; }));
    h3->Stop();
    EXPECT_NE(CFMProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("cfmd"), Lines{});
    h4->Stop();
    EXPECT_EQ(CFMProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_EQ(Restarts("cfmd"), (Lines{"stop", "start"}));
    EXPECT_EQ(Restarts("c_cfmd"), Lines{});
}

TEST_F(CFMHandlerLab, ACpfPortRestartsThePackageItLoaded)
{
    CfmPort p(3);
    p.port.SetCPFMode();
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    handler->Stop();
    EXPECT_EQ(Restarts("c_cfmd"), (Lines{"stop", "start"}));
    EXPECT_EQ(Restarts("cfmd"), Lines{});
}

TEST_F(CFMHandlerLab, EditGroupsSendAPointsOrTrunksSettingOnlyOnAY1731Bridge)
{
    CfmPort p(3);
    const uint32_t y1731 = p.AddBridge(true, ConfigCFMBridge::kModeY1731);
    const uint32_t ieee = p.AddBridge(true, ConfigCFMBridge::kModeIeee);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    // The start's messages heard; from here the record is the edits'.
    const ConfigCFMMP& marker = *p.Bridge(ieee).GetMPList().GetByID(1);
    ASSERT_EQ(handler->SendMPRDI(marker), kCFMSuccess);
    UntilMarker();
    ConfigCFMServer& server = p.Root();
    struct Case {
        uint32_t bridge;
        uint32_t list;  // the bridge's points or trunks
        std::vector<uint32_t> edit;
        const char* sent;  // null: nothing
    };
    const Case cases[] = {
        {ieee, ConfigCFMBridge::kMPListId, {121, 105}, nullptr},
        {y1731, ConfigCFMBridge::kMPListId, {121, 105}, "point AIS"},
        {y1731, ConfigCFMBridge::kMPListId, {122, 106}, "point LCK"},
        {y1731, ConfigCFMBridge::kMPListId, {123, 114}, "point TST"},
        {y1731, ConfigCFMBridge::kMPListId, {124, 101}, "point LM"},
        {y1731, ConfigCFMBridge::kMPListId, {121, 106}, nullptr},
        {y1731, ConfigCFMBridge::kMPListId, {121}, nullptr},
        {y1731, ConfigCFMBridge::kTrunkListId, {122, 105}, "trunk AIS"},
        {y1731, ConfigCFMBridge::kTrunkListId, {123, 106}, "trunk LCK"},
        {y1731, ConfigCFMBridge::kTrunkListId, {124, 114}, "trunk TST"},
        {y1731, ConfigCFMBridge::kTrunkListId, {125, 101}, "trunk LM"},
        {y1731, ConfigCFMBridge::kTrunkListId, {121, 105}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Event(*handler, server, 7, Objects({101, c.bridge, c.list}, {1}), c.edit), 1);
        // The stand-in has heard the edit once it has heard the marker behind it.
        ASSERT_EQ(handler->SendMPRDI(marker), kCFMSuccess);
        const Lines record = UntilMarker();
        ASSERT_EQ(record.size(), c.sent != nullptr ? 2u : 1u) << c.edit[0];
        if (c.sent != nullptr) {
            EXPECT_NE(record[0].find(c.sent), std::string::npos) << record[0];
        }
    }
    // Below a disabled bridge the setting is not sent, and logged.
    p.Bridge(y1731).SetEnabled(false);
    EXPECT_EQ(Event(*handler, server, 7, Objects({101, y1731, 104}, {1}), {121, 105}), 1);
    EXPECT_TRUE(p.host.Traced("SendMPAIS (101." + std::to_string(y1731) +
                              ".104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
}

TEST_F(CFMHandlerLab, ADisabledBridgeKeepsItsChildrenFromTheDaemon)
{
    CfmPort p(3);
    const uint32_t bridge = p.AddBridge(false);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    ConfigCFMServer& server = p.Root();
    // An add under the disabled bridge is no failure; an explicit enable is.
    EXPECT_EQ(Event(*handler, server, 5, Objects({101, bridge, 104}, {1})), 1);
    EXPECT_FALSE(p.host.Traced("AddMP"));
    EXPECT_EQ(Event(*handler, server, 3, Objects({101, bridge, 104}, {1})), 1);
    EXPECT_TRUE(p.host.Traced("EnableMP (101." + std::to_string(bridge) +
                              ".104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    // An RDI command below the disabled bridge is logged, not sent.
    EXPECT_EQ(Event(*handler, server, ConfigCFMServer::kCommandMPRDI, Objects({101, bridge, 104}, {1, 2})), 1);
    EXPECT_TRUE(p.host.Traced("CFM MP RDI Mode command received\n"));
    EXPECT_TRUE(p.host.Traced("EnableMPRDI (101." + std::to_string(bridge) +
                              ".104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n"));
    EXPECT_FALSE(p.host.Traced("EnableMPRDI (101." + std::to_string(bridge) + ".104.2)"));
    // A replace tells the daemon nothing; an unknown command is not taken.
    EXPECT_EQ(Event(*handler, server, 2, Objects({}, {})), 1);
    EXPECT_EQ(Event(*handler, server, 40, Objects({}, {})), 0);
    // Level 9 goes as 0.
    EEventDataCFM nine(9, EEventDataCFM::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(nine), 1);
    handler->Stop();
}

TEST_F(CFMHandlerLab, ARefusedLinkLeavesTheHandlerStoppedAndOffTheLink)
{
    CfmPort p3(3);
    auto one = p3.MakeHandler();
    one->Start();
    ASSERT_TRUE(one->IsStarted());
    EOvOSMultiNicSendRecvThread* link = CFMProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(testsupport::Eventually([&] { return daemon.Connections() == 1; }));
    // The daemon goes away: the link fails and refuses every frame after.
    daemon.DropConnection();
    ASSERT_TRUE(testsupport::Eventually([&] { return link->HasFailed(); }));
    CfmPort p4(4);
    p4.AddBridge(true);
    auto two = p4.MakeHandler();
    two->Start();
    EXPECT_FALSE(two->IsStarted());
    EXPECT_EQ(two->GetAdapter(), nullptr);
    EXPECT_TRUE(p4.host.Traced("Failed to Flush Down Initial Config to OvOS CFMD\n"));
    EXPECT_TRUE(p4.host.Traced("Error Sending Configuration to OvOS CFMD\n"));
    EXPECT_EQ(link->GetAttachCount(), 1) << "the second port left the link again";
    EXPECT_EQ(two->SendBridgeState(p4.Bridge(1), true), kCFMNullPointer);
    one->Stop();
    EXPECT_EQ(CFMProtocolHandler::CurrentSendRecvThread(), nullptr);
}
