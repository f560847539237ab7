// protoemu-stpd's stand-in against the library's STP handler in process:
// the record of what a start sends (a per-VLAN bridge's 76 + 24 series
// included), a bridge's and an interface's information answered to the
// client that asked, a topology change, and trace text on cue.
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolMessage.h"
#include "eSTPConfigServer.h"
#include "eSTPDaemonStandIn.h"
#include "eSTPLearnedInfo.h"
#include "eSTPProtocolHandler.h"
#include "stpHandlerTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/portLab.h"
#include "testsupport/temporaryRoot.h"

using EmProto_Sim::ESTPDaemonStandIn;
using namespace STP;

namespace {

using Lab = testsupport::PortLab<ConfigServer>;

bool Has(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// The data of the outgoing protocol messages the port sent its host.
std::vector<EmProto_EBlob> Answers(Lab& lab)
{
    std::vector<EmProto_EBlob> out;
    for (const auto& event : lab.host.Events()) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(event.GetData(), false);
        EmProto_eHal::EmProto_EOutgoingProtocolMessage message;
        ar >> message;
        if (message.GetProtocolName() == "STP" && message.GetType() == 5) out.push_back(message.GetData());
    }
    return out;
}

}  // namespace

TEST(STPDaemonStandIn, RecordsTheConfigurationAndAnswersInformationRequests)
{
    // The last port's stop restarts the daemon through scripts of a root of
    // the test's.
    testsupport::TemporaryRoot temporary{testsupport::TemporaryRoot::kNoFolders, "protoemu-stpd"};
    ASSERT_TRUE(EmProto_Sim::InstallRestartScripts(temporary.Path(), ProtocolHandler::kDaemonName));
    EmProto_Sim::EFakeDaemon link;
    ESTPDaemonStandIn standIn;
    standIn.CueTrace("stpd stand-in ready");
    standIn.Serve(link);
    const int tcp = link.Listen(0);
    ASSERT_GT(tcp, 0);
    ProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    {
        Lab lab(2, "STP");
        ConfigServer& root = lab.Root();
        root.SetEnabled(true);
        const uint32_t item = lab.AddPortInterface("port-if-1");
        ConfigBridge rstp;
        rstp.SetEnabled(true);
        ConfigInterface iface;
        iface.SetEnabled(true);
        iface.SetInterfaceId(item);
        rstp.AddInterface(iface);
        rstp.AddInterface(iface);
        root.AddBridge(rstp);
        ConfigBridge pvst;
        pvst.SetEnabled(true);
        pvst.SetMode(ConfigBridge::kModePvst);
        ConfigMultipleSpanningTreeInstances vlan;
        vlan.SetEnabled(true);
        for (int i = 0; i < 100; ++i) pvst.AddVlan(vlan);
        root.AddBridge(pvst);

        ProtocolHandler handler(&lab.port, nullptr);
        handler.Start();
        ASSERT_TRUE(handler.ProcessClientMessage(stptest::InformationRequest(27, {102, 1}), EmProto_eHal::EmProto_EClientID()));
        ASSERT_TRUE(handler.ProcessClientMessage(stptest::InformationRequest(28, {102, 1, 113, 2}), EmProto_eHal::EmProto_EClientID()));
        // Two bridge answers and one interface answer.
        ASSERT_TRUE(testsupport::Eventually([&] { return Answers(lab).size() >= 3; }));
        const std::vector<EmProto_EBlob> answers = Answers(lab);
        STPBridgeInfo bridge;
        EXPECT_EQ(bridge.Decode(answers[0].GetData(), answers[0].GetSize()), 40u + 2 * 32);
        EXPECT_EQ(bridge.ports.size(), 2u);
        EXPECT_EQ(bridge.roleCounts[2], 2);
        STPBridgeInfo end;
        EXPECT_EQ(end.DecodeEnd(answers[1].GetData(), answers[1].GetSize()), 4u);
        EXPECT_EQ(end.ToString(), "End of bridge Info");
        STPBridgeInfo single;
        EXPECT_EQ(single.Decode(answers[2].GetData(), answers[2].GetSize()), answers[2].GetSize());
        EXPECT_TRUE(single.hasSingleInterface);
        EXPECT_EQ(single.singleInterface.id, 2u);

        auto change = stptest::CommandEvent(ConfigServer::kCommandCistTopologyChange, {{102, 1}});
        handler.HandleConfigEvent(change);
        ASSERT_TRUE(testsupport::Eventually([&] { return Has(standIn.Record(), "CIST topology change"); }));
        EXPECT_TRUE(testsupport::Eventually([&] { return lab.host.Traced("stpd stand-in ready"); }));
        handler.Stop();
    }
    ProtocolHandler::ResetDaemonAddress();
    const std::vector<std::string> record = standIn.Record();
    EXPECT_TRUE(Has(record, "stpd port 2: trace level 8"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 1 enable, rstp, flags 1, 0 entries"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 1 interface 2 enable on \"port-if-1\", cost 1, flags 0x001d"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 2 enable, pvst, flags 5, 76 entries (series 76 = 76)"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 2 enable, pvst, flags 1, 24 entries (series 76 + 24 = 100)"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 1 information request, answered with 2 ports and the end record"));
    EXPECT_TRUE(Has(record, "stpd port 2: bridge 1 interface 2 information request, answered"));
}

TEST(STPDaemonStandIn, MessagesThatDoNotReadAreRecordedAndNotAnswered)
{
    ESTPDaemonStandIn standIn;
    EmProto_Sim::DaemonFrame frame;
    frame.app = OV_STP_APP;
    frame.port = 4;
    // A bridge enable without entries that says it has one.
    std::vector<uint8_t> unfilled(OV_STP_BR_LEN - OV_FRAME_HDR_LEN, 0);
    unfilled[0] = 2;
    unfilled[1] = 1;
    unfilled[3] = OV_STP_BR_LEN - OV_STP_OFF_BODY;
    unfilled[OV_STP_BR_COUNT - OV_FRAME_HDR_LEN + 1] = 1;
    const std::vector<std::vector<uint8_t>> bodies = {
        {2},                                   // shorter than the header
        {2, 1, 0, 9, 0, 0},                    // states more than it carries
        {2, 11, 0, 4, 0, 0, 0, 1},             // a request without its client
        {3, 1, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1},  // an interface enable of 16 bytes
        unfilled,
    };
    for (const auto& body : bodies) {
        frame.body = body;
        EXPECT_TRUE(standIn.Handle(frame).empty());
    }
    const auto record = standIn.Record();
    EXPECT_TRUE(Has(record, "shorter than STP's header"));
    EXPECT_TRUE(Has(record, "states 9 body bytes, carries 2"));
    EXPECT_TRUE(Has(record, "bridge 1: sub-type 11 of 12 bytes, not read"));
    EXPECT_TRUE(Has(record, "interface 1: sub-type 1 of 16 bytes, not read"));
    EXPECT_TRUE(Has(record, "1 entries do not fill 124 bytes"));
}
