// protoemu-cfmd on the stand-in core of the message-header framing: the CFM
// codec's requests echoed whole with their return code, so that its
// receive side reads each echo as the answer it is; the learned answer
// behind the request's client record; the program as its scripts run it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "eCFMDaemonStandIn.h"
#include "eCFMOvOSMessageHandler.h"
#include "eCFMServer.h"
#include "eClientID.h"
#include "eConfigCFMRecords.h"
#include "testsupport/temporaryRoot.h"
#include "versionedDaemonTestSupport.h"

namespace cfmd_standin_test {

using EmProto_Sim::EMsgStandInDaemon;
using EmProto_Sim::MsgStandInBytes;
using namespace CFM;

constexpr uint8_t kPort = 3;

EmProto_Sim::DaemonFrame Body(const MsgStandInBytes& whole)
{
    EmProto_Sim::DaemonFrame frame;
    frame.app = whole[0];
    frame.port = whole[1];
    frame.body.assign(whole.begin() + 4, whole.end());
    return frame;
}

class Owner : public CFMCodecOwner, public CFMLearnedInfoReceiver {
public:
    Owner() : traced(kPort, "CFM", "CFMMultiNic") {}
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return const_cast<Owner*>(this)->traced.Channel(); }
    ConfigCFMServer* GetCFMServer() override { return &root; }
    const std::string* GetInterfaceDescription(uint32_t) override { return nullptr; }
    CFMLearnedInfoReceiver* GetLearnedInfoReceiver() override { return this; }
    void DeliverLearnedInfo(uint8_t subCode, const uint8_t* p, std::size_t n) override
    {
        if (subCode == OV_CFM_SUB_CCM_LEARNED) ccm.assign(p, p + n);
    }

    vdtest::TracedPort traced;
    ConfigCFMServer root;
    MsgStandInBytes ccm;
};

// The codec's requests through the stand-in and its answers back.
struct Round {
    Round() : codec(&owner, &link)
    {
        ConfigCFMBridge bridge;
        bridge.SetEnabled(true);
        bridge.AddMP(ConfigCFMMP());
        bridge.AddTrunk(ConfigCFMTrunk());
        bridge.AddLink(ConfigCFMLink());
        bridge.AddInterface(ConfigCFMInterface());
        bridge.AddVlan(ConfigCFMVlan());
        bridge.AddMultiMDLevel(ConfigCFMMultiMDLevel());
        bridge.AddCustomTLV(ConfigCustomTLV());
        owner.root.AddBridge(bridge);
        owner.traced.Take();
    }
    ConfigCFMBridge& Bridge() { return *owner.root.GetBridgeList().GetByID(1); }
    // The last request through the daemon, its answers through the codec;
    // the codec's trace lines.
    std::vector<std::string> Answer()
    {
        owner.traced.Take();
        for (const auto& answer : daemon.Handle(Body(link.frames.back()))) {
            EXPECT_EQ(codec.HandleCFMMsg(answer.data(), answer.size(), OV_FRAME_HDR_LEN), 0);
        }
        return owner.traced.Take();
    }
    Owner owner;
    vdtest::RecordingLink link;
    CFMOvOSMessageHandler codec;
    EMsgStandInDaemon daemon{EmProto_Sim::CFMStandInProtocol()};
};

TEST(CfmdStandIn, EveryEchoReadsAsItsRequestsAnswer)
{
    Round r;
    ConfigCFMBridge& b = r.Bridge();
    struct Case {
        const char* what;
        int sent;
        const char* record;
    };
    const auto send = [&](int result, const char* what, const char* record) { return Case{what, result, record}; };
    const std::vector<std::function<Case()>> requests = {
        [&] { return send(r.codec.SendBridgeMsg(b, 1), "bridge", "1/1 bridge enable 1 (28 bytes) -> 0"); },
        [&] {
            return send(r.codec.SendInterfaceMsg(*b.GetInterfaceList().GetByID(1), 1), "interface",
                        "2/1 interface enable 1.1 (144 bytes) -> 0");
        },
        [&] { return send(r.codec.SendMPMsg(*b.GetMPList().GetByID(1), 1), "MEP", "3/1 point enable 1.1 (293 bytes) -> 0"); },
        [&] { return send(r.codec.SendMPAISMsg(*b.GetMPList().GetByID(1)), "AIS", "3/14 point AIS"); },
        [&] { return send(r.codec.SendLinkMsg(*b.GetLinkList().GetByID(1), 1), "link", "4/1 link enable"); },
        [&] {
            return send(r.codec.SendMDLevelMsg(*b.GetMdLevelList().GetByID(1), 1), "MD level", "5/1 MD level enable");
        },
        [&] { return send(r.codec.SendVlanMsg(*b.GetVlanList().GetByID(1), 1), "VLAN", "6/1 VLAN enable"); },
        [&] { return send(r.codec.SendTrunkMsg(*b.GetTrunkList().GetByID(1), 1), "trunk", "10/1 trunk enable"); },
        [&] { return send(r.codec.SendTrunkLMMsg(*b.GetTrunkList().GetByID(1)), "trunk LM", "10/25 trunk LM"); },
        [&] {
            return send(r.codec.SendCustomTLVMsg(*b.GetCustomTLVList().GetByID(1), 1), "custom TLV",
                        "11/1 custom TLV enable");
        },
        [&] { return send(r.codec.SendPortParameters(10, true, false, true, false, true), "port", "8/10 port parameters"); },
        [&] { return send(r.codec.SendMPMsg(*b.GetMPList().GetByID(1), 2), "point disable", "3/2 point disable 1.1 (8 bytes) -> 0"); },
    };
    for (const auto& request : requests) {
        const Case c = request();
        ASSERT_EQ(c.sent, 0) << c.what;
        EXPECT_EQ(r.Answer(), std::vector<std::string>{}) << c.what;
        const auto record = r.daemon.TakeRecord();
        ASSERT_EQ(record.size(), 1u) << c.what;
        EXPECT_NE(record[0].find(c.record), std::string::npos) << c.what << ": " << record[0];
    }
}

TEST(CfmdStandIn, AReturnCodeComesBackAsItsText)
{
    Round r;
    ASSERT_TRUE(r.daemon.SetAnswerFromOption("3.1=19"));
    ASSERT_TRUE(r.daemon.SetAnswerFromOption("2.1=2"));
    ASSERT_EQ(r.codec.SendMPMsg(*r.Bridge().GetMPList().GetByID(1), 1), 0);
    std::vector<std::string> lines = r.Answer();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("MPMsg Enable Recv'd Returned 19 (MPMsg MP Index Alrady Used)", 0), 0u) << lines[0];
    EXPECT_EQ(r.daemon.Enabled(kPort), std::vector<std::string>{});

    ASSERT_EQ(r.codec.SendInterfaceMsg(*r.Bridge().GetInterfaceList().GetByID(1), 1), 0);
    lines = r.Answer();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("IFMsg Enable Recv'd Returned 2 (Unknown PH<->CFMD Msg Subcode)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("IFMsg Enable Recv'd:\n", 0), 0u) << lines[1];
}

TEST(CfmdStandIn, TheLearnedAnswerFollowsTheClientRecord)
{
    Round r;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "cfmd-standin-answer.hex";
    std::ofstream(file) << "00 00 00 01 00 00 00 02\n";
    ASSERT_TRUE(r.daemon.SetAnswerFromOption("1.4=" + file.string()));
    std::filesystem::remove(file);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    ASSERT_EQ(r.codec.SendCCMLearnedMsg(*r.Bridge().GetMPList().GetByID(1), client, OV_CFM_SUB_CCM_LEARNED, {}), 0);
    EXPECT_EQ(r.Answer(), std::vector<std::string>{});
    ASSERT_EQ(r.owner.ccm.size(), OV_CFM_CLIENT_LEN + 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.owner.ccm.data()), 3), "gui");
    EXPECT_EQ(r.owner.ccm[OV_CFM_CLIENT_LEN + 7], 2);
}

TEST(CfmdStandIn, CuedTracesReachTheCodecsTrace)
{
    Round r;
    ASSERT_TRUE(r.daemon.CueTraceFromOption("6.1.0=cfmd says hello"));
    ASSERT_EQ(r.codec.SendBridgeMsg(r.Bridge(), 1), 0);
    const std::vector<std::string> lines = r.Answer();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "cfmd says hello");
}

// The program as its scripts run it listens and records.
TEST(CfmdStandIn, TheProgramStartsFromItsScripts)
{
    testsupport::TemporaryRoot temporary{{"/opt/bin", "/bin", "/var/log", "/shared/port"}, "protoemu-cfmd"};
    temporary.Use();
    EmProto_Sim::EInstalledStandIn program(temporary.Path(), "cfmd", PROTOEMU_CFMD_BINARY, {"1.1=0"});
    EXPECT_GT(program.Port(), 0) << program.Output();
}

}  // namespace cfmd_standin_test
