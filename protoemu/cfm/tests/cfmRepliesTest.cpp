// The receive side of the CFM daemon codec: replies checked by their stated
// length and by the bytes that arrived, return codes as trace texts (with a
// dump for the common codes), the dispatch by code and sub-code, learned
// information to its delivery operation or CPF table, trace messages, and
// frames that are only read.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eCFMOvOSMessageHandler.h"
#include "recordingCPFMessaging.h"
#include "versionedDaemonTestSupport.h"

using namespace CFM;
using Wire = std::vector<uint8_t>;

namespace cfmreplies {

constexpr uint8_t kPort = 3;

class Receiver : public CFMLearnedInfoReceiver {
public:
    // Each answer under the name of the request its sub-code echoes.
    void DeliverLearnedInfo(uint8_t subCode, const uint8_t* p, std::size_t n) override
    {
        static const std::map<uint8_t, const char*> names = {
            {OV_CFM_SUB_CCM_LEARNED, "CCM"},          {OV_CFM_SUB_LT_LEARNED, "LT"},
            {OV_CFM_SUB_LB_LEARNED, "Ping"},          {OV_CFM_SUB_DM_LEARNED, "Delay"},
            {OV_CFM_SUB_DM_ITU_LEARNED, "DelayKind1"}, {OV_CFM_SUB_PERIODIC_LEARNED, "PeriodicOAM"},
            {OV_CFM_SUB_AIS_LEARNED, "AIS"},          {OV_CFM_SUB_LCK_LEARNED, "LCK"},
            {OV_CFM_SUB_TST_LEARNED, "TST"},          {OV_CFM_SUB_LM_LEARNED, "Loss"}};
        const auto name = names.find(subCode);
        Got(name != names.end() ? name->second : "?", p, n);
    }

    std::vector<std::pair<std::string, std::size_t>> got;
    uint8_t firstByte = 0;

private:
    void Got(const char* what, const uint8_t* payload, std::size_t length)
    {
        got.emplace_back(what, length);
        firstByte = payload[0];
    }
};

class Owner : public CFMCodecOwner {
public:
    explicit Owner(int level) : traced(kPort, "CFM", "CFMMultiNic", level) {}
    uint8_t GetPortNumber() const override { return kPort; }
    EmProto_ETrace* GetTrace() const override { return const_cast<Owner*>(this)->traced.Channel(); }
    ConfigCFMServer* GetCFMServer() override { return nullptr; }
    const std::string* GetInterfaceDescription(uint32_t) override { return nullptr; }
    bool IsCPFMode() const override { return cpf; }
    CFMLearnedInfoReceiver* GetLearnedInfoReceiver() override { return &receiver; }

    vdtest::TracedPort traced;
    Receiver receiver;
    bool cpf = false;
    // The CPF tables handed over, as the learned-information type each
    // database carries.
    testsupport::RecordingCPFScope cpfRecord;
    std::vector<int> Tables()
    {
        std::vector<int> types;
        for (const auto& answer : cpfRecord.recorder.Learned()) types.push_back(answer.secondWord);
        return types;
    }
};

struct Lab {
    explicit Lab(int level = kTraceLowDebug) : owner(level), codec(&owner, nullptr) {}
    // One frame as the link hands it over: the 4-byte frame head, the
    // message header stating `stated` payload bytes, `present` bytes of
    // payload counting up from 1.
    std::vector<std::string> Receive(uint8_t code, uint8_t subCode, uint8_t rc, uint16_t stated, std::size_t present,
                                     uint8_t option = 0)
    {
        frame = Wire{17, kPort, 0, 0, 0x12, 0x34, code, subCode, rc, option, static_cast<uint8_t>(stated >> 8),
                     static_cast<uint8_t>(stated)};
        for (std::size_t i = 0; i < present; ++i) frame.push_back(static_cast<uint8_t>(i + 1));
        result = codec.HandleCFMMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN);
        return owner.traced.Take();
    }
    Owner owner;
    CFMOvOSMessageHandler codec;
    Wire frame;
    int result = -1;
};

// The dump of the message from its header on, as the trace shows it.
std::string DumpOf(const std::string& title, const Wire& frame, std::size_t bytes)
{
    std::string text = title + ":\n";
    for (std::size_t i = 0; i < bytes; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %.2x", frame[OV_FRAME_HDR_LEN + i]);
        text += hex;
        if ((i + 1) % 100 == 0) text += "\n";
    }
    return text + "\n";
}

bool Has(const std::vector<std::string>& lines, const std::string& text)
{
    for (const auto& line : lines) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(CFMReplies, ReplyTable)
{
    const std::string badLength = " Returned 2 (Incorrect PH<->Daemon CFM Msg Length)";
    struct Case {
        const char* what;
        uint8_t code, subCode, rc;
        uint16_t stated;
        std::size_t present;
        std::vector<std::string> lines;  // each the start of one trace line, in order
    };
    const std::vector<Case> cases = {
        {"bridge enable, success", 1, 1, 0, 28, 28, {}},
        {"bridge enable, length 27", 1, 1, 0, 27, 28, {"HandleBridgeMsgCodeEnable" + badLength}},
        {"bridge disable, 17", 1, 2, 17, 4, 4,
         {"BridgeMsg Disable Recv'd Returned 17 (BridgeMsg Bridge Index Exists)"}},
        {"bridge disable, length 8", 1, 2, 0, 8, 8, {"HandleBridgeMsgCodeDisable" + badLength}},
        {"point echo, 19", 3, 1, 19, 149, 255, {"MPMsg Enable Recv'd Returned 19 (MPMsg MP Index Alrady Used)"}},
        {"point echo, 20", 3, 1, 20, 149, 255, {"MPMsg Enable Recv'd Returned 20 (PH<->CFMD Unclassified Error)"}},
        {"point echo, 9", 3, 1, 9, 149, 255, {"MPMsg Enable Recv'd Returned 9 (PH<->CFMD Unclassified Error)"}},
        {"point echo shorter than its body", 3, 1, 0, 149, 149, {"HandleMPMsgCodeEnable" + badLength}},
        {"point disable, 18", 3, 2, 18, 8, 8, {"MPMsg Disable Recv'd Returned 18 (MPMsg Unknown MP Index)"}},
        {"interface, 22", 2, 1, 22, 76, 144, {"IFMsg Enable Recv'd Returned 22 (IfaceMsg Unknown Select Vlan Flag)"}},
        {"interface, 5", 2, 2, 5, 8, 8, {"IFMsg Disable Recv'd Returned 5 (PH<->CFMD Unclassified Error)", "IFMsg"}},
        {"VLAN, 18", 6, 1, 18, 20, 20, {"VlanMsg Enable Recv'd Returned 18 (VlanMsg Unknown VLA Index)"}},
        {"link echo, 19", 4, 1, 19, 14, 28, {"LinkMsg Enable Recv'd Returned 19 (LinkMsg Link Index Alrady Used)"}},
        {"link reply of its stated length only", 4, 1, 0, 14, 14, {"HandleLinkMsgCodeEnable" + badLength}},
        {"MD level, 17", 5, 1, 17, 10, 10,
         {"MDLevelMsg Enable Recv'd Returned 17 (MDLevelMsg Unknown MDLevel Index)"}},
        {"trunk under code 10", 10, 1, 18, 181, 275,
         {"TrunkMsg Enable Recv'd Returned 18 (TrunkMsg Trunk Index Alrady Used)"}},
        {"short trunk echo", 10, 1, 0, 181, 181, {"HandleTrunkMsgCodeEnable" + badLength}},
        {"custom TLV under code 11", 11, 1, 16, 13, 13,
         {"CustomTLVMsg Enable Recv'd Returned 16 (CustomTLVMsg Unknown Bridge Index)"}},
        {"custom TLV, beyond its list", 11, 2, 19, 8, 8,
         {"CustomTLVMsg Disable Recv'd Returned 19 (PH<->CFMD Unclassified Error)"}},
        {"code 9", 9, 1, 0, 0, 0, {"HandleCFMMsg Returned 3 (Unknown PH<->Daemon CFM Msg Code)"}},
        {"code 12", 12, 1, 0, 0, 0, {"HandleCFMMsg Returned 3 (Unknown PH<->Daemon CFM Msg Code)"}},
        {"code 0", 0, 1, 0, 0, 0, {"HandleCFMMsg Returned 3 (Unknown PH<->Daemon CFM Msg Code)"}},
        {"port parameters", 8, 10, 5, 4, 0, {}},
        {"point LM", 3, 24, 7, 52, 52, {}},
        {"point RDI", 3, 12, 0, 9, 9, {}},
        {"trunk LM", 10, 25, 7, 52, 52, {}},
        {"trunk TST", 10, 21, 0, 12, 12, {}},
        {"a point's sub-code on a trunk", 10, 24, 0, 52, 52,
         {"HandleTrunkMsg Returned 4 (Unknown PH<->Daemon CFM Msg Sub Code)"}},
        {"interface sub-code 9", 2, 9, 0, 0, 0,
         {"HandleInterfaceMsg Returned 4 (Unknown PH<->Daemon CFM Msg Sub Code)"}},
        {"a learned sub-code on a VLAN", 6, 4, 0, 0, 0,
         {"HandleVlanMsg Returned 4 (Unknown PH<->Daemon CFM Msg Sub Code)"}},
    };
    for (const Case& c : cases) {
        Lab lab;
        const std::vector<std::string> lines = lab.Receive(c.code, c.subCode, c.rc, c.stated, c.present);
        EXPECT_EQ(lab.result, 0) << c.what;
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what << ": " << (lines.empty() ? "" : lines[0]);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << c.what << ": " << lines[i];
        }
    }
}

TEST(CFMReplies, CommonReturnCodesAreDumpedWithTheirHeader)
{
    Lab lab;
    std::vector<std::string> lines = lab.Receive(3, 1, 2, 149, 255);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("MPMsg Enable Recv'd Returned 2 (Unknown PH<->CFMD Msg Subcode)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(DumpOf("MPMsg Enable Recv'd", lab.frame, 157), 0), 0u) << lines[1];

    lines = lab.Receive(2, 1, 6, 76, 144);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("IFMsg Enable Recv'd Returned 6 ()", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(DumpOf("IFMsg Enable Recv'd", lab.frame, 84), 0), 0u) << lines[1];

    // Below level 7 only the text is written.
    Lab quiet(kTraceInfo);
    lines = quiet.Receive(1, 1, 4, 28, 28);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("BridgeMsg Enable Recv'd Returned 4 (PH<->CFMD  Msg Len Too Short)", 0), 0u);
}

TEST(CFMReplies, ReturnCodeTextsByKind)
{
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 0), "");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 1), "Unknown PH<->CFMD Msg Code");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 3), "PH<->CFMD Ov Msg Len Too Short");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 8), "");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 15), "PH<->CFMD Unclassified Error");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(1, 18), "PH<->CFMD Unclassified Error");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(2, 21), "IfaceMsg IF Id is Down");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(2, 23), "PH<->CFMD Unclassified Error");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(6, 17), "VlanMsg Unknown IF Index");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(10, 16), "TrunkMsg Unknown Bridge Index");
    EXPECT_STREQ(CFMOvOSMessageHandler::ReturnCodeText(255, 200), "PH<->CFMD Unclassified Error");
}

TEST(CFMReplies, NoWholeHeaderIsNoMessage)
{
    Lab lab;
    const Wire seven(OV_FRAME_HDR_LEN + 7, 1);
    EXPECT_EQ(lab.codec.HandleCFMMsg(seven.data(), seven.size(), OV_FRAME_HDR_LEN), 1);
    EXPECT_EQ(lab.codec.HandleCFMMsg(nullptr, 100, 0), 1);
    EXPECT_EQ(lab.codec.HandleCFMMsg(seven.data(), seven.size(), 20), 1);
    EXPECT_TRUE(lab.owner.traced.Take().empty());
}

TEST(CFMReplies, LearnedInformationGoesToItsDeliveryOperation)
{
    const std::vector<std::pair<uint8_t, std::string>> rows = {
        {4, "CCM"},       {5, "LT"},           {6, "Ping"}, {7, "Delay"}, {8, "DelayKind1"},
        {11, "PeriodicOAM"}, {16, "AIS"}, {19, "LCK"}, {22, "TST"},   {23, "Loss"},
    };
    for (const auto& [subCode, name] : rows) {
        Lab lab;
        EXPECT_TRUE(lab.Receive(1, subCode, 0, 200, 210).empty()) << name;
        ASSERT_EQ(lab.owner.receiver.got.size(), 1u) << name;
        EXPECT_EQ(lab.owner.receiver.got[0], std::make_pair(name, std::size_t{200}));
        EXPECT_EQ(lab.owner.receiver.firstByte, 1) << "the payload, the client's record first";
        EXPECT_TRUE(lab.owner.Tables().empty());
    }
}

TEST(CFMReplies, LearnedInformationInCPFModeFillsItsTable)
{
    // Each learned answer's sub-code fills the table of its kind.
    const std::vector<std::pair<uint8_t, int>> rows = {
        {4, 0}, {5, 1}, {6, 3}, {7, 8}, {8, 8}, {16, 5}, {19, 7}, {22, 6}, {23, 10},
    };
    for (const auto& [subCode, type] : rows) {
        Lab lab;
        lab.owner.cpf = true;
        EXPECT_TRUE(lab.Receive(1, subCode, 0, 150, 150).empty());
        EXPECT_EQ(lab.owner.Tables(), type < 0 ? std::vector<int>{} : std::vector<int>{type}) << int(subCode);
        EXPECT_TRUE(lab.owner.receiver.got.empty());
    }
}

TEST(CFMReplies, APeriodicAnswerFillsTheTableOfItsKind)
{
    // Link trace, loopback, delay, loss; no table for an unknown kind.
    const std::vector<std::pair<uint8_t, int>> kinds = {{0, 2}, {1, 4}, {2, 9}, {3, 11}, {7, -1}};
    for (const auto& [kind, type] : kinds) {
        Lab lab;
        lab.owner.cpf = true;
        lab.frame.clear();
        Wire frame{17, kPort, 0, 0, 0, 1, 1, 11, 0, 0, 0, 150};
        frame.resize(OV_FRAME_HEAD_LEN + 150, 0);
        frame[OV_FRAME_HEAD_LEN + 136] = kind;
        EXPECT_EQ(lab.codec.HandleCFMMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), 0);
        EXPECT_TRUE(lab.owner.traced.Take().empty());
        EXPECT_EQ(lab.owner.Tables(), type < 0 ? std::vector<int>{} : std::vector<int>{type}) << "kind " << int(kind);
    }
}

TEST(CFMReplies, ALearnedAnswerMustHoldTheClientsRecordAndArriveWhole)
{
    for (const auto& [stated, present] : std::vector<std::pair<uint16_t, std::size_t>>{{131, 131}, {200, 199}}) {
        for (const bool cpf : {false, true}) {
            Lab lab;
            lab.owner.cpf = cpf;
            const std::vector<std::string> lines = lab.Receive(1, 4, 0, stated, present);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind("HandleBridgeMsg Returned 2 (Incorrect PH<->Daemon CFM Msg Length)", 0), 0u);
            EXPECT_TRUE(lab.owner.receiver.got.empty());
            EXPECT_TRUE(lab.owner.Tables().empty());
        }
    }
}

TEST(CFMReplies, TraceMessages)
{
    Lab lab;
    const Wire text = {'h', 'e', 'l', 'l', 'o'};
    Wire frame{17, kPort, 0, 0, 0, 1, 7, 1, 0, 12, 0, 5};
    frame.insert(frame.end(), text.begin(), text.end());
    frame.push_back('!');  // past the stated length
    const Wire before = frame;
    EXPECT_EQ(lab.codec.HandleCFMMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), 0);
    std::vector<std::string> lines = lab.owner.traced.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "hello");
    EXPECT_EQ(frame, before) << "the level is held at 8 on a copy";

    lines = lab.Receive(7, 3, 0, 0, 0, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("TraceMsg Recv'd Returned 0 (Unknown Trace Return Code)", 0), 0u) << lines[0];
    lines = lab.Receive(7, 3, 1, 0, 0, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("TraceMsg Recv'd Returned 1 (Unclassified Error in CFMD)", 0), 0u) << lines[0];

    lines = lab.Receive(7, 2, 0, 3, 3, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Binary TraceMsg Recv'd:\n 01 02 03\n", 0), 0u) << lines[0];

    lines = lab.Receive(7, 1, 0, 0, 0, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("HandleTraceMsg Returned 2 (Incorrect PH<->Daemon CFM Msg Length)", 0), 0u);
    lines = lab.Receive(7, 3, 0, 4, 4, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("HandleTraceMsg Returned 2", 0), 0u);
    lines = lab.Receive(7, 9, 0, 4, 4, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("HandleTraceMsg Returned 4 (Unknown PH<->Daemon CFM Msg Sub Code)", 0), 0u);

    // A text stated longer than what arrived is cut to the frame.
    lines = lab.Receive(7, 1, 0, 50, 3, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("\x01\x02\x03"));
}

TEST(CFMReplies, ATraceMessageOfALevelNotEnabledIsDropped)
{
    for (const uint8_t subCode : {1, 2, 3, 9}) {
        Lab lab(kTraceInfo);
        EXPECT_TRUE(lab.Receive(7, subCode, 0, 4, 4, 7).empty()) << int(subCode);
        EXPECT_EQ(lab.result, 0);
        Lab all;
        EXPECT_TRUE(all.Receive(7, subCode, 0, 4, 4, 0).empty()) << "level 0, sub-code " << int(subCode);
    }
}

// Every reply cut at every length before its end is read only as far as
// it arrived.
TEST(CFMReplies, CutRepliesAreReadOnlyAsFarAsTheyArrived)
{
    const std::vector<std::pair<uint8_t, uint16_t>> kinds = {{1, 28}, {2, 76},  {3, 149}, {4, 14},
                                                              {5, 10}, {6, 20}, {10, 181}, {11, 13}};
    for (const auto& [code, stated] : kinds) {
        for (std::size_t cut = 0; cut < 300; cut += 7) {
            for (const uint8_t rc : {0, 2, 17}) {
                Lab lab;
                lab.Receive(code, 1, rc, stated, cut);
                EXPECT_EQ(lab.result, 0);
            }
        }
    }
}

}  // namespace cfmreplies
