// The CFM handler against the cfmd stand-in on a loopback port: the start
// order (port setting, parameters, then each enabled bridge and its
// children), two ports on one link with one restart of the package their
// mode loaded, the edit groups, a disabled bridge's children, a refused
// link, and every operation after a stop answering 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCFMDaemonStandIn.h"
#include "eCFMProtocolHandler.h"
#include "eConfigEventCFM.h"
#include "eDaemonClientBodies.h"
#include "eDaemonTranscript.h"
#include "eEventDataFamily.h"
#include "eFakeDaemon.h"
#include "eMsgStandInDaemon.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolMessage.h"
#include "eWireBytes.h"
#include "hostReplies.h"
#include "ov_wire_cfm.h"
#include "recordingCPFMessaging.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/sourceTree.h"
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
    ASSERT_EQ(handler->SendSetting(CFMOvOSSendRecvThread::Setting::kRDI, *p.Bridge(1).GetMPList().GetByID(1)), kCFMSuccess);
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
    EXPECT_EQ(handler->SendState(p.Bridge(1), true), kCFMNullPointer);
    EXPECT_EQ(handler->SendState(*p.Bridge(1).GetMPList().GetByID(1), true), kCFMNullPointer);
    EXPECT_EQ(handler->FlushInitialConfig(), kCFMNullPointer);
    EEventDataCFM level(4, EEventDataCFM::kSetTraceLevelEvent);
    EXPECT_EQ(handler->SetTraceLevel(level), 0);
}

// The statistics operations act on the port's list, whether started or not.
TEST_F(CFMHandlerLab, StatisticsRiseFallAndAreSet)
{
    CfmPort p(4);
    auto handler = p.MakeHandler();
    handler->IncrementStat(61);
    handler->IncrementStat(61, 5);
    handler->DecrementStat(62, 2);
    handler->SetStat(63, 40);
    EXPECT_EQ(p.stats.GetStat(61), 13);
    EXPECT_EQ(p.stats.GetStat(62), 5);
    EXPECT_EQ(p.stats.GetStat(63), 40);
    CFMProtocolHandler without(&p.port, nullptr);
    without.IncrementStat(61);
    EXPECT_EQ(p.stats.GetStat(61), 13);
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
    ASSERT_EQ(handler->SendSetting(CFMOvOSSendRecvThread::Setting::kRDI, marker), kCFMSuccess);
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
        ASSERT_EQ(handler->SendSetting(CFMOvOSSendRecvThread::Setting::kRDI, marker), kCFMSuccess);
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
    EXPECT_EQ(two->SendState(p4.Bridge(1), true), kCFMNullPointer);
    one->Stop();
    EXPECT_EQ(CFMProtocolHandler::CurrentSendRecvThread(), nullptr);
}

// --- learned information for clients -------------------------------------------------------

namespace {

using Params = CFMLearnedInfoRequestParams;

EmProto_EComponentId IdPath(const std::vector<uint32_t>& ids) { return EmProto_EComponentId(ids); }

// Every field of a request record, in declaration order.
std::string Fields(const Params& r)
{
    std::string s;
    for (const uint32_t v : {r.reqSelection, r.reqDmValue, r.reqDmKind, r.reqFilter1, r.reqFilter2, r.reqTimeout,
                             r.reqLbValue, r.reqCount, uint32_t{r.reqMepId1}, uint32_t{r.reqMepId2}, r.reqLmValue,
                             uint32_t{r.reqSpareValue}, uint32_t{r.reqNameFormat}, uint32_t{r.reqNameLength},
                             uint32_t{r.reqTtl}, uint32_t{r.reqFlags}}) {
        s += std::to_string(v) + " ";
    }
    return s + r.reqMacAddress1.ToString() + " " + r.reqMacAddress2.ToString() + " [" + r.reqName + "]";
}

const EmProto_EMACAddress kMacA("00:00:5e:00:53:0a");
const EmProto_EMACAddress kMacB("00:00:5e:00:53:0b");

// A command's archive: the bridge's path, then `values`.
EmProto_EBlob CommandData(const EmProto_EComponentId& path, const std::function<void(EmProto_EArchive&)>& values)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(ar);
    if (values) values(ar);
    EmProto_EBlob data;
    ar.GetBlob(data);
    return data;
}

EmProto_eHal::EmProto_EProtocolMessage Command(uint32_t type, const EmProto_EBlob& data, uint32_t subType = 4)
{
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(type);
    message.SetSubType(subType);
    message.SetData(data);
    return message;
}

void Macs(EmProto_EArchive& ar)
{
    kMacA.SerializeOut(ar);
    kMacB.SerializeOut(ar);
}

using U8 = unsigned char;
using U16 = unsigned short;
using U32 = unsigned int;

struct RequestCase {
    uint32_t type;
    std::function<void(EmProto_EArchive&)> values;
    std::function<void(Params&)> expected;  // applied to a fresh record
    uint8_t periodicKind = 0;
};

const std::vector<RequestCase>& RequestCases()
{
    static const std::vector<RequestCase> cases = {
        {40, [](EmProto_EArchive& ar) { ar << U32{1} << U32{2} << U32{3} << U8{4} << U8{3} << std::string("abc") << U8{6}; },
         [](Params& r) {
             r.reqSelection = 1, r.reqFilter1 = 2, r.reqFilter2 = 3, r.reqNameFormat = 4, r.reqNameLength = 3;
             r.reqName = "abc", r.reqFlags = 6;
         }},
        {41,
         [](EmProto_EArchive& ar) {
             ar << U32{1};
             Macs(ar);
             ar << U32{2} << U32{3} << U8{9} << U32{700} << U8{6} << U32{4} << U16{22} << U16{11};
         },
         [](Params& r) {
             r.reqSelection = 1, r.reqMacAddress1 = kMacA, r.reqMacAddress2 = kMacB, r.reqFilter1 = 2;
             r.reqFilter2 = 3, r.reqTtl = 9, r.reqTimeout = 700, r.reqFlags = 6, r.reqCount = 4, r.reqMepId2 = 22;
             r.reqMepId1 = 11;
         }},
        {42,
         [](EmProto_EArchive& ar) {
             ar << U32{1};
             Macs(ar);
             ar << U32{2} << U32{3} << U32{700} << U32{8} << U8{6} << U32{4} << U16{22} << U16{11};
         },
         [](Params& r) {
             r.reqSelection = 1, r.reqMacAddress1 = kMacA, r.reqMacAddress2 = kMacB, r.reqFilter1 = 2;
             r.reqFilter2 = 3, r.reqTimeout = 700, r.reqLbValue = 8, r.reqFlags = 6, r.reqCount = 4;
             r.reqMepId2 = 22, r.reqMepId1 = 11;
         }},
        {43,
         [](EmProto_EArchive& ar) {
             ar << U32{1};
             Macs(ar);
             ar << U32{2} << U32{3} << U32{700} << U32{1} << U8{6} << U16{22} << U16{11} << U32{5};
         },
         [](Params& r) {
             r.reqSelection = 1, r.reqMacAddress1 = kMacA, r.reqMacAddress2 = kMacB, r.reqFilter1 = 2;
             r.reqFilter2 = 3, r.reqTimeout = 700, r.reqDmKind = 1, r.reqFlags = 6, r.reqMepId2 = 22;
             r.reqMepId1 = 11, r.reqDmValue = 5;
         }},
        {62,
         [](EmProto_EArchive& ar) {
             ar << U32{1};
             Macs(ar);
             ar << U32{2} << U32{3} << U32{700} << U8{6} << U16{22} << U16{11} << U32{9};
         },
         [](Params& r) {
             r.reqSelection = 1, r.reqMacAddress1 = kMacA, r.reqMacAddress2 = kMacB, r.reqFilter1 = 2;
             r.reqFilter2 = 3, r.reqTimeout = 700, r.reqFlags = 6, r.reqMepId2 = 22, r.reqMepId1 = 11;
             r.reqLmValue = 9;
         }},
        {44, [](EmProto_EArchive& ar) { ar << U8{1}; }, [](Params&) {}, 1},
        {58, nullptr, [](Params&) {}},
        {59, nullptr, [](Params&) {}},
        {60, nullptr, [](Params&) {}},
    };
    return cases;
}

// The client messages of type 5 the host got from `from` on: sub-type and
// data.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> ClientReplies(CfmPort& p, std::size_t from = 0)
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    const auto events = p.host.Events();
    for (std::size_t i = from; i < events.size(); ++i) {
        const auto inner = testsupport::ProtocolMessageOf(events[i]);
        if (inner.GetType() != 5) continue;
        const EmProto_EBlob& data = inner.GetData();
        out.emplace_back(inner.GetSubType(), std::vector<uint8_t>(data.GetData(), data.GetData() + data.GetSize()));
    }
    return out;
}

}  // namespace

TEST(CFMLearnedRequests, EachCommandReadsItsValuesIntoTheRequestRecordInOrder)
{
    for (const RequestCase& c : RequestCases()) {
        Params expected;
        c.expected(expected);
        EmProto_EComponentId path;
        Params read;
        read.reqTtl = 1;  // a fresh record is read into
        uint8_t kind = 0xFF;
        ASSERT_TRUE(CFMProtocolHandler::ReadLearnedRequest(c.type, CommandData(IdPath({101, 3}), c.values),
                                                           path, read, kind))
            << c.type;
        EXPECT_EQ(path, IdPath({101, 3}));
        EXPECT_EQ(Fields(read), Fields(expected)) << c.type;
        EXPECT_EQ(kind, c.periodicKind) << c.type;
        // A command that ends early, wherever it ends (after its path, or
        // inside any value), reads as none.
        const EmProto_EBlob whole = CommandData(IdPath({101, 3}), c.values);
        for (const EmProto_DaemonKitTest::RequestBody& cut : EmProto_DaemonKitTest::EveryCut(
                 std::string(reinterpret_cast<const char*>(whole.GetData()), whole.GetSize()))) {
            EXPECT_EQ(CFMProtocolHandler::ReadLearnedRequest(c.type, cut.body, path, read, kind), cut.whole)
                << c.type << " " << cut.what;
        }
    }
    // Fresh values survive where a command has none: a loopback's TTL, a
    // link trace's loopback value and delay kind.
    Params lb, lt;
    EmProto_EComponentId path;
    uint8_t kind = 0;
    ASSERT_TRUE(CFMProtocolHandler::ReadLearnedRequest(42, CommandData(IdPath({101, 3}), RequestCases()[2].values),
                                                       path, lb, kind));
    EXPECT_EQ(lb.reqTtl, 64);
    EXPECT_EQ(lb.reqDmValue, 0u);
    ASSERT_TRUE(CFMProtocolHandler::ReadLearnedRequest(41, CommandData(IdPath({101, 3}), RequestCases()[1].values),
                                                       path, lt, kind));
    EXPECT_EQ(lt.reqLbValue, 0u);
    EXPECT_EQ(lt.reqDmKind, 0u);
}

TEST_F(CFMHandlerLab, LearnedRequestsReachCfmdAndItsAnswersTheirClients)
{
    CfmPort p(3);
    const uint32_t bridge = p.AddBridge(true);
    const std::vector<uint8_t> answer = {0, 0, 0, 1, 0, 1, 0x01, 0};
    for (const char* option : {"1.4", "1.5", "1.6", "1.8", "1.11", "1.16", "1.19", "1.22", "1.23"}) {
        cfmd.SetAnswerFromOption(std::string(option) + "=2");  // the return code stays 0 for answers
    }
    for (uint8_t sub : {4, 5, 6, 7, 8, 11, 16, 19, 22, 23}) cfmd.SetLearnedAnswer(OV_CFM_CODE_BRIDGE, sub, answer);
    cfmd.SetReturnCode(OV_CFM_CODE_BRIDGE, 4, 0);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(7);

    // Each command once, in the table's order, answered with its sub-type.
    const std::vector<uint32_t> subTypes = {17, 18, 19, 20, 33, 21, 29, 30, 31};
    std::size_t at = 0;
    for (const RequestCase& c : RequestCases()) {
        const auto message = Command(c.type, CommandData(IdPath({101, bridge}), c.values));
        EXPECT_FALSE(handler->ProcessClientMessage(message, client)) << c.type;
        ASSERT_TRUE(testsupport::Eventually([&] { return ClientReplies(p).size() == at + 1; })) << c.type;
        const auto replies = ClientReplies(p);
        EXPECT_EQ(replies[at], std::make_pair(subTypes[at], answer)) << c.type;
        ++at;
    }
    // A delay request of kind 0 goes with sub-code 7, kind 1 (above) with
    // 8; a CCM request's fields stand where cfmd reads them.
    const auto kind0 = [](EmProto_EArchive& ar) {
        ar << U32{1};
        Macs(ar);
        ar << U32{2} << U32{3} << U32{700} << U32{0} << U8{6} << U16{22} << U16{11} << U32{5};
    };
    EXPECT_FALSE(handler->ProcessClientMessage(Command(43, CommandData(IdPath({101, bridge}), kind0)), client));
    ASSERT_TRUE(testsupport::Eventually([&] { return ClientReplies(p).size() == at + 1; }));
    EXPECT_EQ(ClientReplies(p)[at].first, 20u);
    std::vector<EmProto_Sim::DaemonFrame> frames = daemon.Frames();
    bool itu = false;
    bool ieee = false;
    bool ccm = false;
    for (const auto& f : frames) {
        const std::vector<uint8_t>& b = f.body;
        if (f.app != OV_APP_CFM || b.size() < OV_MSG_HDR_LEN || b[2] != OV_CFM_CODE_BRIDGE) continue;
        if (b[3] == OV_CFM_SUB_DM_ITU_LEARNED) itu = true;
        if (b[3] == OV_CFM_SUB_DM_LEARNED) ieee = true;
        if (b[3] != OV_CFM_SUB_CCM_LEARNED) continue;
        ccm = true;
        auto at4 = [&](std::size_t off) { return EmProto_Wire::Load32(b.data() + off - OV_FRAME_HDR_LEN); };
        ASSERT_GE(b.size() + OV_FRAME_HDR_LEN, std::size_t{OV_CFM_CCM_REQUEST_LEN});
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + OV_CFM_REQUEST_OFF_CLIENT - OV_FRAME_HDR_LEN)),
                  "gui");
        EXPECT_EQ(at4(OV_CFM_REQUEST_OFF_TARGET), bridge);
        EXPECT_EQ(at4(OV_CFM_CCM_OFF_FILTER1), 2u);
        EXPECT_EQ(at4(OV_CFM_CCM_OFF_FILTER2), 3u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + OV_CFM_CCM_OFF_NAME - OV_FRAME_HDR_LEN), 3),
                  "abc");
        EXPECT_EQ(b[OV_CFM_CCM_OFF_SELECTION - OV_FRAME_HDR_LEN], 1);
        EXPECT_EQ(b[OV_CFM_CCM_OFF_FLAGS - OV_FRAME_HDR_LEN], 6);
    }
    EXPECT_TRUE(itu);
    EXPECT_TRUE(ieee);
    EXPECT_TRUE(ccm);

    // Refused here, nothing sent: a point's path instead of the bridge's, a
    // bridge that is not there, a command cut short, a delay kind that is
    // neither 0 nor 1 (17). A sub-type other than 4, or another type, is
    // not taken at all.
    const std::size_t sent = daemon.Frames().size();
    const auto& ccmValues = RequestCases()[0].values;
    EXPECT_TRUE(handler->ProcessClientMessage(Command(40, CommandData(IdPath({101, bridge, 104, 1}), ccmValues)), client));
    EXPECT_TRUE(handler->ProcessClientMessage(Command(40, CommandData(IdPath({101, 99}), ccmValues)), client));
    EXPECT_TRUE(handler->ProcessClientMessage(Command(40, CommandData(IdPath({101, bridge}), {})), client));
    const auto kind2 = [](EmProto_EArchive& ar) {
        ar << U32{1};
        Macs(ar);
        ar << U32{2} << U32{3} << U32{700} << U32{2} << U8{6} << U16{22} << U16{11} << U32{5};
    };
    EXPECT_TRUE(handler->ProcessClientMessage(Command(43, CommandData(IdPath({101, bridge}), kind2)), client));
    EXPECT_FALSE(handler->ProcessClientMessage(Command(44, CommandData(IdPath({101, bridge}), {}), 2), client));
    EXPECT_FALSE(handler->ProcessClientMessage(Command(45, CommandData(IdPath({101, bridge}), {})), client));
    frames = daemon.Frames();
    EXPECT_EQ(frames.size(), sent) << int(frames.back().body[2]) << "/" << int(frames.back().body[3]);

    // An answer shorter than the client's record names nobody.
    const std::size_t replies = ClientReplies(p).size();
    const std::vector<uint8_t> shortAnswer(131, 0);
    handler->ForwardLearnedReply(OV_CFM_SUB_CCM_LEARNED, shortAnswer.data(), shortAnswer.size());
    EXPECT_EQ(ClientReplies(p).size(), replies);
    handler->Stop();
}

TEST_F(CFMHandlerLab, OnACpfPortTheAnswerBecomesATableAndNoClientMessage)
{
    testsupport::RecordingCPFScope cpf;
    CfmPort p(3);
    p.port.SetCPFMode();
    const uint32_t bridge = p.AddBridge(true);
    // One CCM record behind the header of bridge `bridge`, the last part.
    std::vector<uint8_t> answer = {0, 0, 0, static_cast<uint8_t>(bridge), 0, 1, 0x01, 0};
    answer.resize(answer.size() + OV_CFM_CCMR_LEN, 0);
    cfmd.SetLearnedAnswer(OV_CFM_CODE_BRIDGE, OV_CFM_SUB_CCM_LEARNED, answer);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    const auto message = Command(40, CommandData(IdPath({101, bridge}), RequestCases()[0].values));
    EXPECT_FALSE(handler->ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID()));
    ASSERT_TRUE(testsupport::Eventually([&] { return cpf.recorder.Learned().size() == 1; }));
    const auto learned = cpf.recorder.Learned()[0];
    EXPECT_EQ(learned.port, 3u);
    EXPECT_EQ(learned.protocol, 24);
    EXPECT_EQ(learned.ids, (std::vector<uint32_t>{0, 101, bridge}));
    EXPECT_EQ(learned.firstWord, 14);
    EXPECT_EQ(learned.secondWord, 0);
    EXPECT_EQ(learned.last, 1);
    EXPECT_NE(learned.xml.find("CfmCcmDbLearnedInformation\" numRows=\"1\""), std::string::npos) << learned.xml;
    EXPECT_TRUE(ClientReplies(p).empty());
    handler->Stop();
}

namespace {

// The result lines of each command over each object of bridge 1 (the
// bridge, its enabled and disabled points, an MD level it lacks), in order.
Lines WalkLines(CfmPort& p, CFMProtocolHandler& handler)
{
    const std::vector<std::vector<uint32_t>> paths = {
        {101, 1}, {101, 1, 104, 1}, {101, 1, 104, 2}, {101, 1, 106, 1}};
    Lines out;
    for (int command : {3, 4, 5, 6}) {
        for (const std::vector<uint32_t>& path : paths) {
            const std::size_t seen = p.host.Traces().size();
            EmProto_EMultiComponentId objects;
            objects.AddComponentId(EmProto_EComponentId(path));
            Event(handler, p.Root(), command, objects);
            const Lines traces = p.host.Traces();
            for (std::size_t i = seen; i < traces.size(); ++i) {
                // Behind the channel's time and name.
                const std::size_t text = traces[i].find("CFM ");
                if (traces[i].find(" Returned ") != std::string::npos && text != std::string::npos) {
                    out.push_back(std::to_string(command) + " " + traces[i].substr(text + 4));
                }
            }
        }
    }
    return out;
}

}  // namespace

TEST_F(CFMHandlerLab, WalkGoldenWithoutAnAdapter)
{
    CfmPort p(6);
    p.AddBridge(true);
    auto handler = p.MakeHandler();
    const Lines lines = WalkLines(p, *handler);
    const Lines expected = {
        "3 EnableBridge (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableMP (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "3 EnableMP (101.1.104.2) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableBridge (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableMP (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "4 DisableMP (101.1.104.2) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddBridge (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddMP (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "5 AddMP (101.1.104.2) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveBridge (101.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveMP (101.1.104.1) Returned 1 (Failed Null Ptr Check)\n",
        "6 RemoveMP (101.1.104.2) Returned 1 (Failed Null Ptr Check)\n",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(CFMHandlerLab, WalkGoldenUnderADisabledBridge)
{
    CfmPort p(7);
    p.AddBridge(true);
    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    p.Bridge(1).SetEnabled(false);
    const Lines lines = WalkLines(p, *handler);
    const Lines expected = {
        "3 EnableBridge (101.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableMP (101.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "3 EnableMP (101.1.104.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableMP (101.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "4 DisableMP (101.1.104.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "5 EnableMP (101.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
        "6 DisableMP (101.1.104.1) Returned 8 (Ancestor Config Item(s) not Enabled)\n",
    };
    EXPECT_EQ(lines, expected);
    handler->Stop();
}

// --- the transcript of every event ---------------------------------------------------------


// What every configuration event of every object kind, every client request
// and every daemon answer sends the daemon, hands the host and traces, with
// the bridge enabled and disabled: the frames byte for byte, the host's
// messages byte for byte and the trace lines, step by step. A trace level
// asked after each step marks where the step's frames end.
class CFMTranscriptLab : public CFMHandlerLab {
protected:
    // A daemon that answers nothing: what reaches the host is the handler's
    // alone.
    void SetUp() override
    {
        temporary.Use();
        ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(root.string(), CFMProtocolHandler::kDaemonName));
        tcp = daemon.Listen(0);
        ASSERT_GT(tcp, 0);
        CFMProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
};

TEST_F(CFMTranscriptLab, EventTranscriptIsPinned)
{
    CfmPort p(3);
    ConfigCFMServer& server = p.Root();
    ConfigCFMBridge bridge;
    bridge.SetEnabled(true);
    bridge.SetOperationMode(ConfigCFMBridge::kModeY1731);
    ConfigCFMInterface iface;
    iface.SetEnabled(true);
    bridge.AddInterface(iface);
    ConfigCFMLink link;
    link.SetEnabled(true);
    bridge.AddLink(link);
    ConfigCFMMP mp;
    mp.SetEnabled(true);
    bridge.AddMP(mp);
    mp.SetEnabled(false);
    bridge.AddMP(mp);
    ConfigCFMMultiMDLevel level;
    level.SetEnabled(true);
    bridge.AddMultiMDLevel(level);
    ConfigCFMVlan vlan;
    vlan.SetEnabled(true);
    bridge.AddVlan(vlan);
    ConfigCFMTrunk trunk;
    trunk.SetEnabled(true);
    bridge.AddTrunk(trunk);
    ConfigCustomTLV tlv;
    tlv.SetEnabled(true);
    bridge.AddCustomTLV(tlv);
    const uint32_t b = server.AddBridge(bridge);
    ConfigCFMBridge pbb;
    pbb.SetEnabled(true);
    pbb.SetOperationMode(ConfigCFMBridge::kModePbbTe);
    pbb.AddTrunk(trunk);
    pbb.AddMP(mp);
    const uint32_t pb = server.AddBridge(pbb);

    auto handler = p.MakeHandler();
    handler->Start();
    ASSERT_TRUE(handler->IsStarted());
    EmProto_Sim::StepTranscript steps(daemon, 3, "Set Trace Message at Level 3");
    std::size_t events = 0;
    std::string transcript;
    auto step = [&](const std::string& title, const std::function<int()>& act) {
        transcript += "== " + title + " -> " + std::to_string(act()) + "\n";
        EEventDataCFM mark(3, EEventDataCFM::kSetTraceLevelEvent);
        handler->SetTraceLevel(mark);
        ASSERT_TRUE(steps.Frames(transcript)) << "no mark after " << title;
        const auto hostEvents = p.host.Events();
        for (; events < hostEvents.size(); ++events) {
            const auto inner = testsupport::ProtocolMessageOf(hostEvents[events]);
            const EmProto_EBlob& data = inner.GetData();
            transcript += "host " + hostEvents[events].GetClientId().GetName() + " " +
                          std::to_string(inner.GetType()) + "/" + std::to_string(inner.GetSubType()) + ":" +
                          EmProto_Sim::HexBytes(data.GetData(), data.GetSize()) + "\n";
        }
        // Without the link's connect line, which comes whenever its thread
        // connects.
        steps.Traces(p.host.Traces(), transcript);
    };
    step("start", [] { return 0; });
    auto event = [&](int command, const std::vector<uint32_t>& parent, uint32_t id,
                     const std::vector<uint32_t>& edit = {}) {
        return [&, command, parent, id, edit] { return Event(*handler, server, command, Objects(parent, {id}), edit); };
    };
    struct Object {
        const char* name;
        std::vector<uint32_t> parent;
        uint32_t id;
    };
    const Object objects[] = {{"bridge", {101}, b},
                              {"interface", {101, b, 102}, 1},
                              {"link", {101, b, 103}, 1},
                              {"point", {101, b, 104}, 1},
                              {"disabled point", {101, b, 104}, 2},
                              {"md level", {101, b, 106}, 1},
                              {"vlan", {101, b, 107}, 1},
                              {"trunk", {101, b, 113}, 1},
                              {"custom tlv", {101, b, 115}, 1},
                              {"pbb trunk", {101, pb, 113}, 1},
                              {"pbb bridge", {101}, pb},
                              {"nothing", {101, b, 104}, 9}};
    const std::vector<std::vector<uint32_t>> edits = {{121, 105}, {122, 106}, {123, 114}, {124, 101},
                                                      {125, 101}, {121, 106}, {121}};
    auto all = [&](const std::string& state) {
        for (const Object& o : objects) {
            for (int command : {3, 4, 5, 6, 2, 9, int{ConfigCFMServer::kCommandMPRDI}, int{ConfigCFMServer::kCommandTrunkRDI}}) {
                step(state + ": " + std::to_string(command) + " " + o.name, event(command, o.parent, o.id));
            }
            for (const auto& edit : edits) {
                std::string text;
                for (uint32_t e : edit) text += " " + std::to_string(e);
                step(state + ": 7" + text + " " + o.name, event(7, o.parent, o.id, edit));
            }
        }
    };
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(7);
    auto requests = [&](const std::string& state) {
        for (const RequestCase& c : RequestCases()) {
            step(state + ": request " + std::to_string(c.type), [&] {
                return handler->ProcessClientMessage(Command(c.type, CommandData(IdPath({101, b}), c.values)), client)
                           ? 1
                           : 0;
            });
        }
        step(state + ": request on a missing bridge", [&] {
            return handler->ProcessClientMessage(Command(58, CommandData(IdPath({101, 99}), {})), client) ? 1 : 0;
        });
    };
    auto answers = [&](const std::string& state) {
        std::vector<uint8_t> record(EmProto_eHal::EmProto_EClientID::kRecordLength + 4, 0);
        client.Encode(record.data());
        for (std::size_t i = 0; i < 4; ++i) record[record.size() - 4 + i] = static_cast<uint8_t>(0xa0 + i);
        for (uint8_t sub : {4, 5, 6, 7, 8, 11, 16, 19, 22, 23, 99}) {
            step(state + ": answer " + std::to_string(sub), [&] {
                handler->ForwardLearnedReply(sub, record.data(), record.size());
                return 0;
            });
        }
        step(state + ": short answer", [&] {
            handler->ForwardLearnedReply(4, record.data(), 10);
            return 0;
        });
    };
    all("all enabled");
    requests("all enabled");
    answers("all enabled");
    server.GetBridgeList().GetByID(b)->SetEnabled(false);
    all("bridge off");
    requests("bridge off");
    server.GetBridgeList().GetByID(b)->SetEnabled(true);
    for (uint32_t asked : {0u, 1u, 8u, 9u}) {
        step("trace level " + std::to_string(asked), [&] {
            EEventDataCFM e(asked, EEventDataCFM::kSetTraceLevelEvent);
            return handler->SetTraceLevel(e);
        });
    }
    handler->Stop();
    const std::filesystem::path golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/eventTranscript.txt");
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(golden) << transcript;
    std::ifstream in(golden);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript, expected.str());
}
