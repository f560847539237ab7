#include <gtest/gtest.h>

#include <cstring>

#include "eClientID.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOAMLearnedParams.h"
#include "eOAMOvOSMessageHandler.h"
#include "eOAMProtocolHandler.h"
#include "eWireBytes.h"
#include "oamPortSupport.h"
#include "oamTestSupport.h"
#include "testClient.h"

using namespace oamtest;
using namespace OAM;

namespace {

using Codec = OAMOvOSMessageHandler;
using Wire = Codec::Bytes;

uint16_t At16(const Wire& b, size_t offset) { return EmProto_Wire::Load16(b.data() + offset); }
uint32_t At32(const Wire& b, size_t offset) { return EmProto_Wire::Load32(b.data() + offset); }

using testsupport::Client;

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace oam_codec_test {

// A port 3 handler whose adapter has no thread: the builders alone.
struct CodecFixture : ::testing::Test {
    PortHarness harness{3};
    OAMProtocolHandler handler{&harness.port, nullptr};
    OAMOvOSSendRecvThread adapter{&handler, nullptr};
    Codec& codec = adapter.GetMessageHandler();
    ConfigOAMLink* link = nullptr;

    void SetUp() override
    {
        link = &AddEnabledLink(harness.Root());
        harness.Channel(kTraceLowDebug);
    }

    ConfigOrgSpecInfoTLV InfoTLV(unsigned size, bool enabled = true)
    {
        ConfigOrgSpecInfoTLV tlv;
        tlv.SetEnabled(enabled);
        tlv.SetOUI({0x00, 0x10, 0x20});
        tlv.SetValue(oamtest::Bytes(std::vector<uint8_t>(size, 0x5A)));
        return tlv;
    }
    Wire Frame(const std::vector<uint8_t>& body, uint8_t port = 3)
    {
        Wire f{19, port, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }
    // A received message: header fields in network order, then the payload.
    Wire Received(uint8_t code, uint8_t sub, uint8_t ret, uint8_t option, uint16_t length,
                   const std::vector<uint8_t>& payload)
    {
        std::vector<uint8_t> body{0, 1, code, sub, ret, option, static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length)};
        body.insert(body.end(), payload.begin(), payload.end());
        return Frame(body);
    }
    int Dispatch(const Wire& frame)
    {
        EXPECT_EQ(codec.DispatchMsg(frame.data(), frame.size(), 4), 0);
        return codec.GetLastDecodeResult();
    }
};

TEST_F(CodecFixture, InformationMessage)
{
    EmProto_EMACAddress mac;
    mac.FromString("00:1b:2c:3d:4e:5f");
    link->SetMacAddress(mac);
    link->SetInfoPduRate(4);
    link->SetOptionBits(0xFFFFF);
    link->AddOrgSpecInfoTLV(InfoTLV(4));
    link->AddOrgSpecInfoTLV(InfoTLV(0));
    link->AddOrgSpecInfoTLV(InfoTLV(7, false));
    link->AddOrgSpecInfoTLV(InfoTLV(10));
    Wire b;
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kInformation, b), 0);
    ASSERT_EQ(b.size(), 54u);  // 28 + (4 + 4) + (4 + 0) + (4 + 10)
    const Wire head{19, 3, 0, 50, 0, 1, 1, 5, 0, 0, 0, 16, 0, 0, 0, 1, 0x00, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 4, 5,
                     0x03, 0xFF, 0, 3};
    EXPECT_EQ(Wire(b.begin(), b.begin() + 28), head);
    EXPECT_EQ(Wire(b.begin() + 28, b.begin() + 36), (Wire{4, 0x00, 0x10, 0x20, 0x5A, 0x5A, 0x5A, 0x5A}));
    EXPECT_EQ(Wire(b.begin() + 36, b.begin() + 40), (Wire{0, 0x00, 0x10, 0x20}));
    EXPECT_EQ(b[40], 10);

    // Lists past 2500 bytes are refused whole, costing no sequence number.
    for (int i = 0; i < 10; ++i) link->AddOrgSpecInfoTLV(InfoTLV(255));
    const uint16_t next = codec.GetNextSequence();
    EXPECT_EQ(codec.BuildLinkMsg(*link, Codec::kInformation, b), Codec::kInvalidParameters);
    EXPECT_EQ(codec.GetNextSequence(), next);
}

TEST_F(CodecFixture, EventMessageAndItsTLVs)
{
    link->SetEventWord(0x0102);
    link->SetEventByte(9);
    link->SetOptionBits((1u << 10) | (1u << 12));
    link->GetErrFrameEventTLV().SetEnabled(true);
    Wire b;
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kEvent, b), 0);
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(At16(b, 10), 8);
    EXPECT_EQ(At16(b, 16), 0x0102);
    EXPECT_EQ(b[18], 9);
    EXPECT_EQ(b[19], 0x06) << "bit 1: option bit 12, bit 2: option bit 10";
    EXPECT_EQ(Wire(b.begin() + 20, b.end()), (Wire{2, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0, 1}));

    link->GetErrSymbPeriodEventTLV().SetEnabled(true);
    link->GetErrFramePeriodEventTLV().SetEnabled(true);
    link->GetErrFrameSecSumEventTLV().SetEnabled(true);
    link->GetOrgSpecEventTLV().SetEnabled(true);
    link->GetOrgSpecEventTLV().SetValue(oamtest::Bytes({0xC1, 0xC2}));
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kEvent, b), 0);
    ASSERT_EQ(b.size(), 92u);  // 20 + 32 + 12 + 12 + 8 + 8
    EXPECT_EQ(b[20], 1);
    uint64_t window = 0;
    std::memcpy(&window, &b[28], sizeof window);
    EXPECT_EQ(window, 10u) << "the 64-bit values keep the processor's order";
    EXPECT_EQ(b[52], 2);
    EXPECT_EQ(b[64], 3);
    EXPECT_EQ(Wire(b.begin() + 76, b.begin() + 84), (Wire{4, 0, 0x02, 0x58, 0, 1, 0, 1}));
    EXPECT_EQ(Wire(b.begin() + 84, b.end()), (Wire{254, 0x00, 0x01, 0x00, 0, 2, 0xC1, 0xC2}));

    // The updated parameters carry the same TLVs after their count.
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kUpdatedParameters, b), 0);
    ASSERT_EQ(b.size(), 100u);
    EXPECT_EQ(At16(b, 10), 16);
    EXPECT_EQ(b[24], 5);
    EXPECT_EQ(b[28], 1);
}

TEST_F(CodecFixture, FlagWordsMapTheOptionBits)
{
    struct Case {
        uint8_t subCode;
        unsigned option;
        uint32_t expected;  // the flag word with only that option bit set
    };
    const Case cases[] = {
        {Codec::kAdvance, 19, 1u << 0},  {Codec::kAdvance, 20, 1u << 1},  {Codec::kAdvance, 13, 1u << 2},
        {Codec::kAdvance, 14, 1u << 3},  {Codec::kAdvance, 18, 1u << 4},  {Codec::kAdvance, 15, 1u << 5},
        {Codec::kAdvance, 17, 1u << 6},  {Codec::kAdvance, 16, 1u << 7},  {Codec::kAdvance, 1, 0},
        {Codec::kUpdatedParameters, 0, 0}, {Codec::kUpdatedParameters, 1, 1u << 0},
        {Codec::kUpdatedParameters, 9, 1u << 8}, {Codec::kUpdatedParameters, 19, 1u << 9},
        {Codec::kUpdatedParameters, 20, 1u << 10}, {Codec::kUpdatedParameters, 14, 1u << 11},
        {Codec::kUpdatedParameters, 16, 1u << 12}, {Codec::kUpdatedParameters, 15, 1u << 13},
        {Codec::kUpdatedParameters, 18, 1u << 14}, {Codec::kUpdatedParameters, 17, 1u << 15},
        {Codec::kUpdatedParameters, 12, 1u << 16}, {Codec::kUpdatedParameters, 11, 1u << 17},
        {Codec::kUpdatedParameters, 13, 1u << 18}, {Codec::kEventPDUStart, 11, 1}, {Codec::kEventPDUStart, 12, 2},
        {Codec::kEventPDUStart, 10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subCode) + "/" + std::to_string(c.option));
        link->SetOptionBits(1u << c.option);
        Wire b;
        ASSERT_EQ(codec.BuildLinkMsg(*link, c.subCode, b), 0);
        const uint32_t word = c.subCode == Codec::kAdvance             ? At16(b, 26)
                              : c.subCode == Codec::kUpdatedParameters ? At32(b, 16)
                                                                       : b[19];
        EXPECT_EQ(word, c.expected);
    }
}

TEST_F(CodecFixture, AdvanceMessage)
{
    link->SetMaxOamPduSize(1518);
    link->SetRevision(3);
    link->SetVendorSpecificInfo(0x01020304);
    link->SetEtherType(0x8809);
    link->SetOamVersion(2);
    link->SetOUI({0xA, 0xB, 0xC});
    link->SetOptionBits(0);
    Wire b;
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kAdvance, b), 0);
    const Wire golden{19, 3, 0, 28, 0, 1, 1, 9, 0, 0, 0, 20, 0, 0, 0, 1, 0x05, 0xEE,
                       0, 3, 1, 2, 3, 4, 0x88, 0x09, 0, 0, 2, 0xA, 0xB, 0xC};
    EXPECT_EQ(b, golden);
}

TEST_F(CodecFixture, FixedMessagesTheirSizesAndFields)
{
    link->SetOptionBits((1u << 21) | (1u << 24));
    link->SetOrgSpecPduRate(2);
    link->SetEnableLoopbackPduRate(3);
    link->SetDisableLoopbackPduRate(4);
    link->SetVarRequestPduRate(5);
    link->SetVarRequestBranch(7);
    link->SetVarRequestLeaf(0x0123);
    link->SetInfoPduRate(6);
    struct Case {
        uint8_t subCode;
        size_t total;
        uint16_t payloadLength;
        Wire after16;  // the payload after the link id
    };
    const Case cases[] = {
        {2, 20, 4, {0, 0, 0, 0}},
        {11, 20, 8, {0, 0, 1, 0}},
        {12, 16, 4, {}},
        {13, 16, 4, {}},
        {14, 18, 6, {2, 0}},
        {15, 16, 4, {}},
        {16, 18, 6, {3, 1}},
        {17, 18, 6, {4, 0}},
        {18, 16, 4, {}},
        {19, 16, 4, {}},
        {20, 22, 6, {5, 7, 0x01, 0x23, 1, 0}},
        {21, 16, 4, {}},
        {22, 16, 4, {}},
        {23, 16, 4, {}},
        {24, 17, 5, {6}},
        {25, 16, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.subCode));
        Wire b;
        ASSERT_EQ(codec.BuildLinkMsg(*link, c.subCode, b), 0);
        ASSERT_EQ(b.size(), c.total);
        EXPECT_EQ(At16(b, 2), c.total - 4);
        EXPECT_EQ(b[6], 1);
        EXPECT_EQ(b[7], c.subCode);
        EXPECT_EQ(At16(b, 10), c.payloadLength);
        EXPECT_EQ(At32(b, 12), 1u);
        EXPECT_EQ(Wire(b.begin() + 16, b.end()), c.after16);
    }
    Wire b;
    EXPECT_EQ(codec.BuildLinkMsg(*link, 3, b), Codec::kBadSubCode);
    EXPECT_EQ(codec.BuildLinkMsg(*link, 26, b), Codec::kBadSubCode);
}

TEST_F(CodecFixture, SequenceCountsEveryLinkMessage)
{
    Wire b;
    ASSERT_EQ(codec.BuildLinkMsg(*link, Codec::kAdvance, b), 0);
    EXPECT_EQ(At16(b, 4), 1);
    ASSERT_EQ(codec.BuildLinkRespDBMsg(*link, ConfigVarRespContainerTLV(), b), 0);
    EXPECT_EQ(At16(b, 4), 2);
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, Client("c", 1), Codec::kDiscLearned, nullptr, b), 0);
    EXPECT_EQ(At16(b, 4), 3);
}

TEST_F(CodecFixture, VariableContainerAndOrganizationSpecificTLV)
{
    ConfigVarRespContainerTLV c;
    c.SetBranch(7);
    c.SetLeaf(0x0042);
    c.SetValue(oamtest::Bytes({1, 2, 3, 4, 5}));
    c.SetWidthByte(0);  // width 0: the value's size
    Wire b;
    ASSERT_EQ(codec.BuildLinkRespDBMsg(*link, c, b), 0);
    ASSERT_EQ(b.size(), 30u);
    EXPECT_EQ(At16(b, 10), 10);
    EXPECT_EQ(Wire(b.begin() + 16, b.end()), (Wire{7, 0, 0, 5, 0x00, 0x42, 1, 2, 3, 4, 5, 0, 0, 0}));

    c.SetIndication(true);
    c.SetWidthByte(0x83);
    ASSERT_EQ(codec.BuildLinkRespDBMsg(*link, c, b), 0);
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(Wire(b.begin() + 16, b.end()), (Wire{7, 1, 0, 3, 0x00, 0x42, 0, 0, 0, 0, 0, 0}));

    // A width beyond the value: the value's bytes, then zeros.
    c.SetIndication(false);
    c.SetWidthByte(8);
    ASSERT_EQ(codec.BuildLinkRespDBMsg(*link, c, b), 0);
    EXPECT_EQ(Wire(b.begin() + 22, b.end()), (Wire{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0}));

    ConfigOrgSpecTLV tlv;
    tlv.SetOUI({0x11, 0x22, 0x33});
    tlv.SetValue(oamtest::Bytes({9, 9}));
    tlv.SetLength(4);  // a length beyond the value copies only the value
    ASSERT_EQ(codec.BuildLinkOrgTlvMsg(*link, tlv, b), 0);
    ASSERT_EQ(b.size(), 29u);
    EXPECT_EQ(Wire(b.begin() + 16, b.end()), (Wire{0x11, 0x22, 0x33, 0, 0, 4, 9, 9, 0, 0, 0, 0, 0}));
}

TEST_F(CodecFixture, InterfaceMessages)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription(std::string(140, 'd'));
    const uint32_t id = table.AddInterface(item);
    harness.Root().SetPortInterfaceTable(&table);
    ConfigOAMInterface& iface = *link->GetInterfaceList().GetByID(1);
    iface.SetInterfaceId(id);
    Wire b;
    ASSERT_EQ(codec.BuildInterfaceMsg(iface, true, b), 0);
    ASSERT_EQ(b.size(), 156u);
    EXPECT_EQ(At16(b, 10), 12);
    EXPECT_EQ(At32(b, 12), 1u);
    EXPECT_EQ(At32(b, 16), 1u);
    EXPECT_EQ(At32(b, 20), id);
    EXPECT_EQ(std::string(b.begin() + 24, b.end()), std::string(132, 'd')) << "no terminator when full";

    iface.SetInterfaceId(id + 10);
    ASSERT_EQ(codec.BuildInterfaceMsg(iface, true, b), 0);
    EXPECT_EQ(Wire(b.begin() + 24, b.end()), Wire(132, 0));

    ASSERT_EQ(codec.BuildInterfaceMsg(iface, false, b), 0);
    EXPECT_EQ(b, (Wire{19, 3, 0, 16, 0, 3, 1, 4, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1}));

    // An interface outside a link, or no configuration: 8, nothing built.
    ConfigOAMInterface loose;
    EXPECT_EQ(codec.BuildInterfaceMsg(loose, true, b), Codec::kAncestorNotEnabled);
    handler.SetConfigRoot(nullptr);
    EXPECT_EQ(codec.BuildInterfaceMsg(iface, false, b), Codec::kAncestorNotEnabled);
    EXPECT_EQ(codec.BuildLinkLearnedMsg(*link, Client("c", 1), Codec::kEventLearned, nullptr, b),
              Codec::kAncestorNotEnabled);
}

TEST_F(CodecFixture, LearnedInformationRequests)
{
    const auto client = Client("port-client", 0x01020304);
    Wire b;
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kDiscLearned, nullptr, b), 0);
    ASSERT_EQ(b.size(), 148u);
    EXPECT_EQ(At16(b, 10), 136);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12])), "port-client");
    EXPECT_EQ(At32(b, 140), 0x01020304u);
    EXPECT_EQ(At32(b, 144), 1u);

    EOAMLearnedParams params;
    params.SetInterval(20);
    params.SetLoopbackByte(0xA5);
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kLoopbackLearned, &params, b), 0);
    ASSERT_EQ(b.size(), 156u);
    EXPECT_EQ(At16(b, 10), 140);
    EXPECT_EQ(Wire(b.begin() + 148, b.end()), (Wire{0x01, 0xF4, 0xA5, 0, 0, 0, 0, 0}));

    params.SetRequestValue(0x0777);
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kVarReqLearned, &params, b), 0);
    ASSERT_EQ(b.size(), 152u);
    EXPECT_EQ(At16(b, 148), 0x0777);
    EXPECT_EQ(At16(b, 150), 0);
    ConfigVarReqLearnedParams descriptor;
    descriptor.SetBranch(7);
    descriptor.SetLeaf(0x0102);
    params.GetList().AddCopy(descriptor);
    descriptor.SetBranch(9);
    params.GetList().AddCopy(descriptor);
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kVarReqLearned, &params, b), 0);
    ASSERT_EQ(b.size(), 160u);
    EXPECT_EQ(At16(b, 10), 140) << "the payload length stays as the daemon reads it";
    EXPECT_EQ(Wire(b.begin() + 150, b.end()), (Wire{0, 2, 7, 0, 1, 2, 9, 0, 1, 2}));

    // Past 2500 bytes the request is refused whole.
    for (int i = 0; i < 585; ++i) params.GetList().AddCopy(descriptor);
    ASSERT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kVarReqLearned, &params, b), 0);
    EXPECT_EQ(b.size(), 2500u);
    params.GetList().AddCopy(descriptor);
    const uint16_t next = codec.GetNextSequence();
    EXPECT_EQ(codec.BuildLinkLearnedMsg(*link, client, Codec::kVarReqLearned, &params, b),
              Codec::kInvalidParameters);
    EXPECT_EQ(codec.GetNextSequence(), next);
}

TEST_F(CodecFixture, SendersWithoutAThread)
{
    EXPECT_EQ(codec.SendLinkInfoMsg(*link), Codec::kNullPointer);
    EXPECT_EQ(codec.SendGlobalControlMsg(4, 8), Codec::kNullPointer);
    EXPECT_EQ(codec.SendInterfaceEnable(*link->GetInterfaceList().GetByID(1)), Codec::kNullPointer);
    EXPECT_EQ(codec.GetNextSequence(), 1);
}

TEST_F(CodecFixture, StatusRepliesAreCheckedForTheirLength)
{
    for (uint8_t sub = 2; sub <= 14; ++sub) {
        SCOPED_TRACE(static_cast<int>(sub));
        const uint16_t length = Codec::StatusReplyLength(sub);
        EXPECT_EQ(Dispatch(Received(1, sub, 16, 0, length, std::vector<uint8_t>(length, 0))), 0);
    }
    // The echo of an information request with payload length 12.
    EXPECT_EQ(Dispatch(Received(1, 5, 0, 0, 12, std::vector<uint8_t>(12, 0))), Codec::kBadLength);
    EXPECT_TRUE(harness.Traced("HandleLinkMsgCodeInformation Returned 2 (Incorrect PH<->Daemon OAM Msg Length)"));
    // The right length stated, but fewer bytes in the frame.
    EXPECT_EQ(Dispatch(Received(1, 9, 0, 0, 20, std::vector<uint8_t>(12, 0))), Codec::kBadLength);
    EXPECT_EQ(Dispatch(Received(1, 20, 0, 0, 0, {})), Codec::kBadSubCode);
    EXPECT_TRUE(harness.Traced("HandleLinkMsg Returned 4 (Unknown PH<->Daemon OAM Msg Sub Code)"));
    EXPECT_EQ(Dispatch(Received(4, 1, 0, 0, 0, {})), Codec::kBadCode);
    EXPECT_TRUE(harness.Traced("HandleOAMMsg Returned 3 (Unknown PH<->Daemon OAM Msg Code)"));
    // A frame too short for its message header.
    const Wire torn = Frame({0, 1, 1, 5});
    EXPECT_EQ(Dispatch(torn), Codec::kBadLength);
    EXPECT_EQ(codec.DispatchMsg(nullptr, 0, 4), 1);
}

TEST_F(CodecFixture, LearnedRepliesMustHoldTheirRecords)
{
    std::vector<uint8_t> record(132, 0);
    std::memcpy(record.data(), "client", 6);
    std::vector<uint8_t> learned = record;
    learned.insert(learned.end(), {0, 0, 0, 1, 1, 2, 3, 0});
    EXPECT_EQ(Dispatch(Received(1, 32, 0, 0, static_cast<uint16_t>(learned.size()), learned)), 0);
    EXPECT_EQ(harness.Events(2).size(), 1u);
    // Shorter than the client record, or running past the frame: dropped.
    EXPECT_EQ(Dispatch(Received(1, 33, 0, 0, 131, std::vector<uint8_t>(131, 0))), Codec::kBadLength);
    EXPECT_TRUE(harness.Traced("HandleLearnedLBLinkMsg Returned 2"));
    EXPECT_EQ(Dispatch(Received(1, 35, 0, 0, 200, learned)), Codec::kBadLength);
    EXPECT_EQ(Dispatch(Received(1, 48, 0, 0, 136, std::vector<uint8_t>(136, 0))), Codec::kBadLength);
    EXPECT_TRUE(harness.Traced("HandleLoopbackNotificationMsg Returned 2"));
    EXPECT_EQ(harness.Events(2).size(), 1u);
    EXPECT_EQ(harness.Events(1).size(), 0u);
}

TEST_F(CodecFixture, TraceMessages)
{
    harness.Channel(kTraceLowDebug);
    const std::string text = "daemon says hello\n";
    // A level above 8 counts as 8.
    EXPECT_EQ(Dispatch(Received(2, 1, 0, 12, static_cast<uint16_t>(text.size()),
                                std::vector<uint8_t>(text.begin(), text.end()))),
              0);
    EXPECT_TRUE(harness.Traced("daemon says hello"));
    EXPECT_EQ(Dispatch(Received(2, 2, 0, 7, 3, {0xDE, 0xAD, 0x01})), 0);
    EXPECT_TRUE(harness.Traced("Binary TraceMsg Recv'd:\n de ad 01\n"));
    EXPECT_EQ(Dispatch(Received(2, 3, 1, 7, 0, {})), 0);
    EXPECT_TRUE(harness.Traced("TraceMsg Recv'd Returned 1 (Unclassified Error in OAMD)"));
    EXPECT_EQ(Dispatch(Received(2, 1, 0, 7, 0, {})), Codec::kBadLength);
    EXPECT_EQ(Dispatch(Received(2, 3, 0, 7, 2, {1, 2})), Codec::kBadLength);
    EXPECT_EQ(Dispatch(Received(2, 9, 0, 7, 0, {})), Codec::kBadSubCode);
    EXPECT_TRUE(harness.Traced("HandleTraceMsg Returned 4"));
    EXPECT_EQ(Dispatch(Received(2, 1, 0, 7, 40, {'a'})), Codec::kBadLength) << "past the frame";

    // A level the channel does not show: dropped silently.
    harness.Channel(kTraceWarning);
    harness.ClearTraces();
    EXPECT_EQ(Dispatch(Received(2, 1, 0, 6, 5, {'q', 'u', 'i', 'e', 't'})), 0);
    EXPECT_EQ(Dispatch(Received(2, 9, 0, 6, 0, {})), 0);
    EXPECT_TRUE(harness.Traces().empty());
}

TEST(OAMMessageTexts, HexDumpAndCodeTexts)
{
    const uint8_t three[] = {0x00, 0x7f, 0xff};
    EXPECT_EQ(Codec::HexDump("Label", three, 3), "Label:\n 00 7f ff\n");
    std::vector<uint8_t> hundred(100, 0xab);
    const std::string dump = Codec::HexDump("L", hundred.data(), hundred.size());
    EXPECT_EQ(dump.substr(dump.size() - 5), " ab\n\n") << "a multiple of 100 ends with an empty line";
    std::vector<uint8_t> more(101, 1);
    const std::string two = Codec::HexDump("L", more.data(), more.size());
    EXPECT_EQ(two.substr(3 + 300, 5), "\n 01\n");
    EXPECT_EQ(Codec::HexDump("L", three, 0), "");

    EXPECT_STREQ(Codec::ResultCodeText(8), "Ancestor Config Item(s) not Enabled");
    EXPECT_STREQ(Codec::ResultCodeText(17), "Unknown PH<->Daemon ITU Type");
    EXPECT_STREQ(Codec::ResultCodeText(18), "Unclassified Error");
    EXPECT_STREQ(Codec::ResultCodeText(-1), "Unclassified Error");
    const std::pair<uint8_t, const char*> statuses[] = {
        {0, "Success"},
        {3, "PH<->OAMD Ov Msg Len Too Short"},
        {6, ""},
        {7, "PH<->OAMD Unclassified Error"},
        {15, "PH<->OAMD Unclassified Error"},
        {19, "LinkMsg Link Index Alrady Used"},
        {20, ""},
        {21, "PH<->OAMD Unclassified Error"},
    };
    for (const auto& [status, text] : statuses) EXPECT_STREQ(Codec::DaemonStatusText(status), text);
}

}  // namespace oam_codec_test
