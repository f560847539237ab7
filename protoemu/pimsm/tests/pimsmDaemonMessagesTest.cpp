// The messages to pimd, byte by byte from their layouts: router, interface
// (its odd stated length, flags, description and bootstrap), the four
// range kinds (the MDT's odd stated length), port parameters, the source
// filter list and the learned requests; the sequence counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eClientID.h"
#include "pimsmDaemonLab.h"

namespace pimsm_daemon_messages_test {

using namespace pimsmlab;

namespace {

struct Expect {
    std::size_t at;
    int width;
    uint32_t value;
};

void ExpectFields(const PimBytes& frame, std::initializer_list<Expect> fields)
{
    for (const Expect& e : fields) {
        EXPECT_EQ(Field(frame, e.at, e.width), e.value) << "at frame offset " << e.at;
    }
}

// The headers of a request: application 11, port 5, the frame length, the
// sequence, code, sub-code, zero return code and option, the stated length.
void ExpectHead(const PimBytes& frame, std::size_t total, uint16_t sequence, uint8_t code, uint8_t sub, uint16_t stated)
{
    ASSERT_EQ(frame.size(), total);
    ExpectFields(frame, {{0, 1, OV_APP_PIMSM}, {1, 1, 5}, {2, 2, static_cast<uint32_t>(total - 4)}, {4, 2, sequence},
                         {6, 1, code}, {7, 1, sub}, {8, 1, 0}, {9, 1, 0}, {10, 2, stated}});
}

}  // namespace

TEST(PIMSMDaemonMessages, RouterEnableAndDisableAreTheirLayoutsExactly)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMRouter& router = lab.Router(t);
    router.SetParam2(0x0A000001);
    router.SetParam3(8);
    router.SetIntervalAndHoldTime(30, 100);
    router.SetParam7(9);
    router.SetParam8(10);
    router.SetParam9(77);  // not sent
    ASSERT_EQ(lab.Codec().SendRouterMsg(router, 1), 0);
    ASSERT_EQ(lab.Codec().SendRouterMsg(router, 2), 0);
    EXPECT_EQ(lab.Codec().SendRouterMsg(router, 3), kRcMsgSubCode);
    const auto sent = lab.Sent();
    ASSERT_EQ(sent.size(), 2u);
    const PimBytes enable = {0x0b, 5, 0, 40, 0, 1, 1, 1, 0, 0, 0, 32, 0, 0, 0, static_cast<uint8_t>(t.router),
                          0x0a, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 30, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 10};
    EXPECT_EQ(sent[0], enable);
    const PimBytes disable = {0x0b, 5, 0, 12, 0, 2, 1, 2, 0, 0, 0, 4, 0, 0, 0, static_cast<uint8_t>(t.router)};
    EXPECT_EQ(sent[1], disable);
    // Every sent message is dumped at level 8 under its heading.
    EXPECT_EQ(lab.port.Count("SendRouterEnable:\n 0b 05 00 28"), 1);
}

TEST(PIMSMDaemonMessages, InterfaceEnableStates112OfIts180BytesWithFlagsDescriptionAndBootstrap)
{
    Lab lab;
    const std::string longName(140, 'x');
    const Tree t = lab.Build(longName);
    EPIMSMInterface& iface = lab.Interface(t);
    iface.SetUpstreamNeighborAddress(Address("10.9.8.7"));
    iface.SetHelloIntervalAndHoldTime(20, 70);
    iface.SetParam20(true);  // counts: param12 is on by default
    iface.SetParam8(1);
    iface.SetBootstrapEnabled(true);
    EPIMSMBootstrap bsr;
    bsr.SetPriority(9);
    bsr.SetHashMaskLength(30);
    bsr.SetInterval(60);
    bsr.SetTimeout(130);
    bsr.SetParam5(true);
    iface.SetBootstrap(bsr);
    ASSERT_EQ(lab.Codec().SendInterfaceMsg(iface, 1), 0);
    auto sent = lab.Sent();
    ASSERT_EQ(sent.size(), 1u);
    const PimBytes& f = sent[0];
    ExpectHead(f, 192, 1, 2, 1, OV_PIM_IF_ENABLE_LEN);
    // Defaults: param12, 17, 18, 22, 27, 28 on; 29 held off by 28.
    const uint32_t flags = 0x0001 | 0x0020 | 0x0008 | 0x0010 | 0x0040 | 0x0200 | 0x0400 | 0x0800 | 0x1000 | 0x2000;
    ExpectFields(f, {{12, 4, t.router}, {16, 4, t.iface}, {24, 4, 0x0A090807}, {28, 4, 0}, {40, 2, 20}, {42, 2, 70},
                     {50, 2, flags}, {52, 1, 2}, {186, 1, 9}, {187, 1, 30}, {188, 2, 60}, {190, 2, 130}});
    // 140 characters are cut to 132, with no terminating zero.
    EXPECT_EQ(std::string(f.begin() + 54, f.begin() + 186), std::string(132, 'x'));

    // The bootstrap off: bytes 186 to 191 zero, neither bootstrap flag.
    iface.SetBootstrapEnabled(false);
    iface.SetParam12(false);
    ASSERT_EQ(lab.Codec().SendInterfaceMsg(iface, 1, true, 7), 0);
    sent = lab.Sent();
    ASSERT_EQ(sent.size(), 1u);
    ExpectFields(sent[0], {{50, 2, 0x0008 | 0x0010 | 0x0040 | 0x0200 | 0x1000 | 0x2000}, {53, 1, 0}, {186, 4, 0},
                           {190, 2, 0}});
    ASSERT_EQ(lab.Codec().SendInterfaceMsg(iface, 1, true, 2), 0);
    ExpectFields(lab.Sent()[0], {{53, 1, 2}});

    ASSERT_EQ(lab.Codec().SendInterfaceMsg(iface, 2), 0);
    sent = lab.Sent();
    ExpectHead(sent[0], 20, 4, 2, 2, 8);
    ExpectFields(sent[0], {{12, 4, t.router}, {16, 4, t.iface}});
}

TEST(PIMSMDaemonMessages, InterfaceOfAnotherAddressFamilyIsRefusedWith19)
{
    Lab lab;
    const Tree t = lab.Build();
    lab.Interface(t).SetAddressFamily(3);
    EXPECT_EQ(lab.Codec().SendInterfaceMsg(lab.Interface(t), 1), kRcAddressFamily);
    EXPECT_TRUE(lab.Sent().empty());
}

TEST(PIMSMDaemonMessages, RangeEnablesAndTheirDisable)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMInterface& iface = lab.Interface(t);
    EPIMSMMulticastGroupRange& mgr = *iface.FindMulticastGroupRange(t.mgr);
    EPIMSMRange groups = mgr.GetRange();
    groups.SetGroupAddress(Address("225.0.0.1"));
    groups.SetSourceGroupMapping(1);
    mgr.SetRange(groups);
    mgr.SetRpAddress(Address("10.0.0.9"));
    mgr.SetPruneSourceCount(2);
    mgr.SetParam10(20);
    mgr.SetParam8(61);
    mgr.SetParam7(true);
    mgr.SetParam5(false);
    ASSERT_EQ(lab.Codec().SendMGRMsg(mgr, 1), 0);
    mgr.SetMgrType(4);
    ASSERT_EQ(lab.Codec().SendMGRMsg(mgr, 1), 0);
    ASSERT_EQ(lab.Codec().SendMGRMsg(mgr, 2), 0);
    auto sent = lab.Sent();
    ASSERT_EQ(sent.size(), 3u);
    ExpectHead(sent[0], 112, 1, 3, 1, 100);
    ExpectFields(sent[0], {{12, 4, t.router}, {16, 4, t.iface}, {20, 4, t.mgr}, {24, 1, 1}, {25, 1, 0x02 | 0x04 | 0x10},
                           {28, 4, 0xE1000001}, {44, 4, 40}, {68, 4, 0x0A000009}, {84, 4, 2}, {108, 2, 61}});
    ExpectFields(sent[1], {{24, 1, 4}, {84, 4, 20}});
    ExpectHead(sent[2], 24, 3, 3, 2, 12);
    ExpectFields(sent[2], {{12, 4, t.router}, {16, 4, t.iface}, {20, 4, t.mgr}});

    EPIMSMRegisterRange& rr = *iface.FindRegisterRange(t.rr);
    rr.SetRpAddress(Address("10.1.1.1"));
    rr.SetParam4(100);
    rr.SetParam5(7000);
    rr.SetParam8(true);
    rr.SetRegisterSuppressionTime(70);
    rr.SetRegisterProbeTime(8);
    ASSERT_EQ(lab.Codec().SendRRMsg(rr, 1), 0);
    sent = lab.Sent();
    ExpectHead(sent[0], 104, 4, 4, 1, 92);
    ExpectFields(sent[0], {{20, 4, t.rr}, {25, 1, 0x04}, {28, 2, 100}, {48, 4, 10}, {68, 4, 3}, {72, 4, 0x0A010101},
                           {88, 4, 7000}, {96, 4, 70}, {100, 4, 8}});

    EPIMSMDataMDTRange& mdt = *iface.FindDataMDTRange(t.mdt);
    mdt.SetDataMdtGroupAddress(Address("231.0.0.0"));
    mdt.SetParam6(true);
    mdt.SetParam5(false);
    EPIMSMRange block = mdt.GetRange();
    block.SetSourceGroupMapping(3);  // not 0: the MDT's own test
    mdt.SetRange(block);
    ASSERT_EQ(lab.Codec().SendMDTMsg(mdt, 1), 0);
    sent = lab.Sent();
    ExpectHead(sent[0], 92, 5, 8, 1, OV_PIM_MDT_ENABLE_LEN);
    ExpectFields(sent[0], {{20, 4, t.mdt}, {24, 1, 0x01 | 0x04}, {68, 4, 0xE7000000}, {84, 4, 4}});

    EPIMSMCRPRange& cgr = *iface.FindCRPRange(t.cgr);
    cgr.SetCrpAddress(Address("10.2.2.2"));
    cgr.SetCrpCount(4);
    cgr.SetInterval(70);
    cgr.SetHoldTime(200);
    cgr.SetPriority(100);
    cgr.SetParam5(2);
    ASSERT_EQ(lab.Codec().SendCGRMsg(cgr, 1), 0);
    ASSERT_EQ(lab.Codec().SendCGRMsg(cgr, 2), 0);
    sent = lab.Sent();
    ExpectHead(sent[0], 76, 6, 11, 1, 64);
    ExpectFields(sent[0], {{20, 4, t.cgr}, {24, 4, 0x0A020202}, {40, 4, 4}, {66, 2, 70}, {68, 2, 200}, {74, 1, 100}});
    EXPECT_EQ(Field(sent[0], 73, 1) & 0x03, 0x02u);
    ExpectHead(sent[1], 24, 7, 11, 2, 12);
}

TEST(PIMSMDaemonMessages, PortParametersAndSourceFilterList)
{
    Lab lab;
    const uint32_t values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(lab.Codec().SendPortParametersMsg(1, values, true), 0);
    EXPECT_EQ(lab.Codec().SendPortParametersMsg(2, values, true), kRcMsgSubCode);
    auto sent = lab.Sent();
    ASSERT_EQ(sent.size(), 1u);
    ExpectHead(sent[0], 48, 1, 13, 1, 36);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(sent[0], 12 + 4 * i, 4), values[i]);
    EXPECT_EQ(Field(sent[0], 44, 4), 1u);

    ASSERT_EQ(lab.Codec().SendSrcIPFilterListMsg(0, {}, 0), 0);
    EPIMSMFilterList two;
    ParseFilterList(two, "10.1.0.0/16,192.168.1.1/32", true, EmProto_EIPAddress::kFamilyIPv4);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(lab.Codec().SendSrcIPFilterListMsg(1, two, 0x1ff), 0);
    sent = lab.Sent();
    ASSERT_EQ(sent.size(), 2u);
    ExpectHead(sent[0], 16, 2, 13, 2, 4);
    ExpectFields(sent[0], {{12, 2, 1}, {14, 2, 0}});
    ExpectHead(sent[1], 32, 3, 13, 2, 20);
    ExpectFields(sent[1], {{12, 2, 0}, {14, 2, 2}, {16, 4, 0x0A010000}, {20, 1, 16}, {21, 1, 0xff}, {24, 4, 0xC0A80101},
                           {28, 1, 32}, {29, 1, 0xff}});
}

TEST(PIMSMDaemonMessages, RateControlOffSendsEightZerosAndStillTheHardwareFilter)
{
    Lab lab;
    lab.server->SetRateControlEnabled(false);
    lab.server->SetParam3(44);
    lab.server->SetSkipJoinPruneHwFilter(true);
    ASSERT_EQ(lab.Codec().ConfigPort(), 0);
    const auto sent = lab.Sent();
    ASSERT_EQ(Lab::Kinds(sent), (std::vector<int>{131, 132}));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Field(sent[0], 12 + 4 * i, 4), 0u);
    EXPECT_EQ(Field(sent[0], 44, 4), 1u);
    // The trace level went first, as control 4.
    ASSERT_EQ(lab.controls.size(), 1u);
    EXPECT_EQ(Field(lab.controls[0], OV_MSG_OFF_CODE, 1), uint32_t{kOV_MSG_GLOBAL_SET_TRACE_LEVEL});
}

TEST(PIMSMDaemonMessages, LearnedRequestsCarryTheClientRecordAndTheFlag)
{
    struct Case {
        bool cpf;
        bool flag;
        uint32_t sent;
    };
    for (const Case c : {Case{false, true, 1}, Case{true, true, 2}, Case{false, false, 0}, Case{true, false, 0}}) {
        Lab lab(5, c.cpf);
        const Tree t = lab.Build();
        EmProto_eHal::EmProto_EClientID client;
        client.SetName("tcl");
        client.SetId(0x01020304);
        ASSERT_EQ(lab.Codec().SendLearnedIfCRPMsg(lab.Interface(t), client, c.flag), 0);
        ASSERT_EQ(lab.Codec().SendLearnedIfMDTMsg(lab.Interface(t), client), 0);
        const auto sent = lab.Sent();
        ASSERT_EQ(sent.size(), 2u);
        ExpectHead(sent[0], 156, 1, 2, 4, 140);
        ExpectFields(sent[0], {{12, 4, 0x74636c00}, {140, 4, 0x01020304}, {144, 4, t.router}, {148, 4, t.iface},
                               {152, 1, c.sent}});
        ExpectHead(sent[1], 152, 2, 2, 3, 140);
        ExpectFields(sent[1], {{140, 4, 0x01020304}, {144, 4, t.router}, {148, 4, t.iface}});
    }
}

TEST(PIMSMDaemonMessages, SequenceStartsAtOneAndWrapsAfter65535)
{
    Lab lab;
    const Tree t = lab.Build();
    for (int i = 0; i < 65536; ++i) lab.Codec().SendRouterMsg(lab.Router(t), 2);
    const auto sent = lab.Sent();
    ASSERT_EQ(sent.size(), 65536u);
    EXPECT_EQ(Field(sent.front(), 4, 2), 1u);
    EXPECT_EQ(Field(sent[65534], 4, 2), 65535u);
    EXPECT_EQ(Field(sent.back(), 4, 2), 0u);
}

TEST(PIMSMDaemonMessages, NoLinkAndARefusingLink)
{
    Lab lab;
    const Tree t = lab.Build();
    EPIMSMOvOSMessageHandler without(lab.handler.get(), nullptr);
    EXPECT_EQ(without.SendRouterMsg(lab.Router(t), 1), kRcNullPtr);
    lab.link.accept = false;
    EXPECT_EQ(lab.Codec().SendRouterMsg(lab.Router(t), 1), kRcCommunication);
}

}  // namespace pimsm_daemon_messages_test
