// The OSPFv3 daemon messages byte for byte: the frames the codec builds
// from a port's tree (taken from its sink), the user-LSA bodies of every LSA
// type, and what the codec makes of ospf6d's replies, trace messages and
// learned routes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eClientID.h"
#include "eOSPF3OvOSSendRecvThread.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3RouterLSA.h"
#include "eOSPF3Server.h"
#include "eWireBytes.h"
#include "ospf3TestSupport.h"
#include "ov_wire_ospf3.h"
#include "testArchiveUtil.h"
#include "testsupport/portLab.h"

using Bytes = std::vector<uint8_t>;
using MH = EOSPF3OvOSMessageHandler;

namespace ospf3_messages_test {

constexpr uint8_t kPort = 3;

uint32_t Word(const Bytes& b, size_t at) { return at + 4 <= b.size() ? EmProto_Wire::Load32(&b[at]) : 0xDEADBEEF; }
uint16_t Half(const Bytes& b, size_t at) { return at + 2 <= b.size() ? EmProto_Wire::Load16(&b[at]) : 0xDEAD; }

Bytes Hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// A frame as ospf6d sends it: both headers, then the payload.
Bytes DaemonFrame(uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option, const Bytes& payload,
                  uint16_t stated)
{
    Bytes f(OV_FRAME_HEAD_LEN);
    f[0] = MH::kApplicationId;
    f[1] = kPort;
    EmProto_Wire::Store16(&f[2], static_cast<uint16_t>(OV_MSG_HDR_LEN + payload.size()));
    f[6] = code;
    f[7] = subCode;
    f[8] = returnCode;
    f[9] = option;
    EmProto_Wire::Store16(&f[10], stated);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

struct OSPF3Codec : ::testing::Test {
    testsupport::PortLab<EOSPF3Server> lab{kPort, "OSPF3"};
    EOSPF3ProtocolHandler handler{&lab.port, &lab.stats};
    EOSPF3OvOSSendRecvThread adapter{&handler, nullptr};
    std::vector<Bytes> sent;
    bool refuse = false;

    void SetUp() override
    {
        adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
            if (refuse) return false;
            sent.push_back(bytes);
            return true;
        });
    }
    MH& Codec() { return adapter.GetMessageHandler(); }
    EOSPF3Router& AddRouter(bool enabled = true)
    {
        EOSPF3Router router;
        router.SetEnabled(enabled);
        router.SetRouterId(0x01020304);
        return *lab.Root().GetRouterByID(lab.Root().AddRouter(router));
    }
    const Bytes& Last() { return sent.back(); }
    std::string Traces()
    {
        std::string all;
        for (const std::string& line : lab.host.Traces()) all += line;
        return all;
    }
};

// --- router -------------------------------------------------------------------------

TEST_F(OSPF3Codec, RouterDisableIsSixteenBytes)
{
    EOSPF3Router& router = AddRouter();
    ASSERT_EQ(Codec().SendRouterMsg(&router, MH::kDisable), MH::kOk);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Last(), Hex("0c 03 000c 0000 01 02 00 00 0004 00000001"));
    EXPECT_EQ(Codec().SendRouterMsg(&router, 3), MH::kUnknownKind);
    EXPECT_EQ(Codec().SendRouterMsg(nullptr, MH::kEnable), MH::kMissing);
    EXPECT_EQ(sent.size(), 1u);
    // Each message numbers itself from the port's counter.
    ASSERT_EQ(Codec().SendRouterMsg(&router, MH::kDisable), MH::kOk);
    EXPECT_EQ(Half(Last(), 4), 1);
    EXPECT_TRUE(lab.host.Traced("SendOvMsg: 0c 03 00 0c 00 00 01 02 00 00 00 04 00 00 00 01\n"));
}

TEST_F(OSPF3Codec, RouterEnableWithSegmentRoutingCarriesItsPairs)
{
    EOSPF3Router& router = AddRouter();
    router.SetParam7(0x11223344);
    router.SetLsaRefreshTime(900);
    router.SetLsaRetransmitTime(7);
    router.SetParam5(true);  // sent inverted: 0
    router.SetSrEnabled(true);
    router.SetSrParam(true);
    router.SetPrefixSidAlgorithm(1);
    router.SetPrefixSidFlagNP(true);
    router.SetPrefixSidFlagL(true);
    router.SetSrPrefixAddress(ospf3test::Address("2001:db8::1"));
    router.SetPrefixSidValue(77);
    router.SetSrgbRangeCount(3);
    router.SetSrgbRanges({{16000, 8000}, {30000, 100}, {40000, 10}, {50000, 5}});
    ASSERT_EQ(Codec().SendRouterMsg(&router, MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 100u);
    EXPECT_EQ(Half(b, 2), 96);
    EXPECT_EQ(Half(b, 10), 88);
    EXPECT_EQ(b[6], 1);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(Word(b, 12), 1u);
    EXPECT_EQ(Word(b, 16), 0x01020304u);
    EXPECT_EQ(Word(b, 20), 0x11223344u);
    EXPECT_EQ(Word(b, 24), 900u);
    EXPECT_EQ(Word(b, 28), 7u);
    // param5 on, param6 on by default, param8 off: inverted.
    EXPECT_EQ((Bytes{b[32], b[33], b[34]}), (Bytes{0, 0, 1}));
    EXPECT_EQ(b[35], OV_OSPF3_RTR_F_ALWAYS);
    EXPECT_EQ(Half(b, 36), 120);  // param13's default
    EXPECT_EQ((std::vector<uint16_t>{Half(b, 38), Half(b, 40), Half(b, 42), Half(b, 44)}),
              (std::vector<uint16_t>{60, 0, 30, 300}));
    // param20 to 23 on by default: bits 1 to 4.
    EXPECT_EQ(b[46], 0x1e);
    EXPECT_EQ(b[47], 1);  // param14
    EXPECT_EQ((Bytes{b[48], b[49], b[50], b[51]}), (Bytes{1, 1, 1, OV_OSPF3_PFX_F_NP | OV_OSPF3_PFX_F_L}));
    EXPECT_EQ(b[52], 0x20);
    EXPECT_EQ(b[67], 0x01);
    EXPECT_EQ(Word(b, 68), 77u);
    EXPECT_EQ(Word(b, 72), 3u);
    EXPECT_EQ((std::vector<uint32_t>{Word(b, 76), Word(b, 80), Word(b, 84), Word(b, 88), Word(b, 92), Word(b, 96)}),
              (std::vector<uint32_t>{16000, 8000, 30000, 100, 40000, 10}));
    // The message with its label ranges goes without the dump.
    EXPECT_FALSE(lab.host.Traced("SendOvMsg"));
}

TEST_F(OSPF3Codec, RouterEnableWithoutSegmentRoutingStatesTheCountOnly)
{
    EOSPF3Router& router = AddRouter();
    router.SetRouterId(0);
    router.SetSrgbRangeCount(2);
    router.SetSrgbRanges({{16000, 8000}});  // fewer pairs than the count
    ASSERT_EQ(Codec().SendRouterMsg(&router, MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 76u);
    EXPECT_TRUE(std::all_of(b.begin() + 48, b.begin() + 72, [](uint8_t x) { return x == 0; }));
    EXPECT_EQ(Word(b, 72), 1u);
    EXPECT_TRUE(lab.host.Traced("Router ID set to reserved value (0.0.0.0)."));
    EXPECT_TRUE(lab.host.Traced("SendOvMsg: 0c 03 00 48"));
}

TEST_F(OSPF3Codec, PortParametersCarryTheSecondFlagOnlyWithTheFirst)
{
    struct Case {
        bool param3, param4;
        Bytes flags;
    };
    for (const Case& c : {Case{false, true, {0, 0}}, Case{true, false, {1, 0}}, Case{true, true, {1, 1}}}) {
        lab.Root().SetParam3(c.param3);
        lab.Root().SetParam4(c.param4);
        ASSERT_EQ(Codec().SendPortParametersMsg(&lab.Root()), MH::kOk);
        ASSERT_EQ(Last().size(), 16u);
        EXPECT_EQ((Bytes{Last()[6], Last()[7], Last()[12], Last()[13]}), (Bytes{9, 1, c.flags[0], c.flags[1]}));
    }
}

TEST_F(OSPF3Codec, LearnedRequestAndGracefulRestartCarryTheClient)
{
    EOSPF3Router& router = AddRouter();
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("viewer");
    client.SetId(0x0A0B0C0D);
    ASSERT_EQ(Codec().SendRouteLearnedMsg(&router, client, OV_OSPF3_SUB_LEARNED_REQUEST), MH::kOk);
    ASSERT_EQ(Last().size(), 152u);
    EXPECT_EQ(Last()[7], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Last()[16])), "viewer");
    EXPECT_EQ(Word(Last(), 144), 0x0A0B0C0Du);
    EXPECT_EQ(Word(Last(), 148), 0u);

    ASSERT_EQ(Codec().SendGracefulRestartTriggerMsg(&router, client, true, 1, 2, 3), MH::kOk);
    ASSERT_EQ(Last().size(), 156u);
    EXPECT_EQ(Last()[7], 5);
    EXPECT_EQ((Bytes(Last().begin() + 148, Last().end())), Hex("01 00 0001 0002 0003"));
    ASSERT_EQ(Codec().SendGracefulRestartTriggerMsg(&router, client, false, 1, 2, 3), MH::kOk);
    EXPECT_EQ((Bytes(Last().begin() + 148, Last().end())), Bytes(8, 0));
}

// --- interface, ranges, groups ------------------------------------------------------------

TEST_F(OSPF3Codec, InterfaceEnableIs264BytesWithTwoFieldsInThePortsOrder)
{
    EOSPF3Router& router = AddRouter();
    const uint32_t portIf = lab.AddPortInterface("eth-7");
    lab.Root().SetInterfaceTable(&lab.Interfaces());
    lab.Root().SetParam3(true);
    EOSPF3Interface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(portIf);
    iface.SetAreaId(0x0A000001);
    iface.SetLinkMetric(0x01020304);
    iface.SetAuxWord(0x0506);
    iface.SetOptionalByte(9);
    iface.SetName("core side");
    iface.SetAdjSidEnabled(true);
    iface.SetAdjSidValue(9100);
    iface.SetAdjSidWeight(3);
    iface.SetAdjSidBFlag(true);
    iface.SetAdjSidPFlag(true);
    EOSPF3Interface& held = *router.GetInterfaceByID(router.AddInterface(iface));
    ASSERT_EQ(Codec().SendInterfaceMsg(&held, MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 264u);
    EXPECT_EQ(Half(b, 2), 260);
    EXPECT_EQ(Word(b, 16), held.GetLocalId());
    EXPECT_EQ(Word(b, 20), portIf);
    EXPECT_EQ((std::vector<uint16_t>{Half(b, 24), Half(b, 26)}), (std::vector<uint16_t>{10, 40}));
    EXPECT_EQ(Word(b, 28), 0x0A000001u);
    EXPECT_EQ(b[38], 0x13);  // the options' default: R, E, V6
    EXPECT_EQ(b[41], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[44])), "eth-7");
    // An x86 port: the metric and the word low byte first.
    uint32_t metric = 0;
    uint16_t aux = 0;
    std::memcpy(&metric, &b[176], 4);
    std::memcpy(&aux, &b[186], 2);
    EXPECT_EQ(metric, 0x01020304u);
    EXPECT_EQ(aux, 0x0506);
    EXPECT_EQ(b[180], 4);
    EXPECT_EQ(b[182], 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[188])), "core side");
    EXPECT_EQ(Word(b, 252), 9100u);
    EXPECT_EQ(Word(b, 256), 3u);
    EXPECT_EQ((Bytes{b[260], b[261]}), (Bytes{1, OV_OSPF3_ADJ_F_B | OV_OSPF3_ADJ_F_P}));

    ASSERT_EQ(Codec().SendInterfaceMsg(&held, MH::kDisable), MH::kOk);
    EXPECT_EQ(Last().size(), 20u);
    EXPECT_EQ((Bytes{Last()[6], Last()[7]}), (Bytes{2, 2}));
    EXPECT_EQ(Word(Last(), 16), held.GetLocalId());
}

TEST_F(OSPF3Codec, RouteRangeOriginsAndAddressTypes)
{
    EOSPF3Router& router = AddRouter();
    router.SetSrEnabled(true);
    struct Case {
        int rangeType;
        const char* first;
        unsigned short kind;
        uint8_t origin, addressType;
    };
    const Case cases[] = {{0, "2001:db8::", 1, 2, 1}, {1, "2001:db8::", 2, 3, 2}, {2, "10.0.0.0", 1, 4, 3},
                          {3, "10.0.0.0", 2, 1, 4},   {4, "2001:db8::", 1, 5, 1}, {7, "2001:db8::", 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rangeType);
        EOSPF3RouteRange range;
        range.SetAddress(ospf3test::Address(c.first));
        range.SetAddressKind(c.kind);
        range.SetRangeType(c.rangeType);
        range.SetMetric(20);
        range.SetPrefixSidEnabled(true);
        range.SetPrefixSidFlagV(true);
        range.SetPrefixSidValue(0x12345);
        EOSPF3RouteRange& held = *router.GetRouteRangeByID(router.AddRouteRange(range));
        // Not copied with the range: set on the one the router holds.
        held.SetForwardingAddress(ospf3test::Address("2001:db8::99"));
        held.SetForwardingAddressByte(6);
        ASSERT_EQ(Codec().SendRouteRangeMsg(&held, MH::kEnable), MH::kOk);
        const Bytes& b = Last();
        ASSERT_EQ(b.size(), 76u);
        EXPECT_EQ(b[36], c.origin);
        EXPECT_EQ(b[37], c.addressType);
        EXPECT_EQ(Word(b, 48), 20u);
        const bool forwarded = c.origin == 5;
        EXPECT_EQ(b[39], forwarded ? 6 : 0);
        EXPECT_EQ(b[67], forwarded ? 0x99 : 0);
        EXPECT_EQ((Bytes{b[68], b[69]}), (Bytes{1, OV_OSPF3_PFX_F_V}));
        EXPECT_EQ(Word(b, 72), 0x12345u);
    }
    // Without the router's segment routing no SID goes.
    router.SetSrEnabled(false);
    ASSERT_EQ(Codec().SendRouteRangeMsg(router.GetRouteRangeAt(0), MH::kEnable), MH::kOk);
    EXPECT_EQ(Bytes(Last().begin() + 68, Last().end()), Bytes(8, 0));
}

TEST_F(OSPF3Codec, NetworkRangeIs84BytesAndRefusesAnIPv4Prefix)
{
    EOSPF3Router& router = AddRouter();
    EOSPF3NetworkRange range;
    range.SetRows(3);
    range.SetColumns(4);
    range.SetEntryRow(2);
    range.SetLinkType(1);
    EOSPF3IPv6Prefix prefix;
    prefix.SetAddress(ospf3test::Address("2001:db8:1::"));
    prefix.SetCount(5);
    range.SetPrefix(prefix);
    EOSPF3NetworkRange& held = *router.GetNetworkRangeByID(router.AddNetworkRange(range));
    ASSERT_EQ(Codec().SendNetworkRangeMsg(&held, MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 84u);
    EXPECT_EQ((std::vector<uint16_t>{Half(b, 32), Half(b, 34), Half(b, 36), Half(b, 38)}),
              (std::vector<uint16_t>{3, 4, 2, 1}));
    EXPECT_EQ((Bytes{b[40], b[41], b[42], b[43]}), Hex("20 01 0d b8"));
    EXPECT_EQ(Word(b, 56), 5u);
    EXPECT_EQ((Bytes{b[61], b[62], b[63]}), (Bytes{64, 3, 64}));

    // A prefix read from an archive as IPv4 is not sent.
    EmProto_EIPAddress v4 = ospf3test::Address("10.1.0.0");
    const std::string v6Text = ospf3test::Written(prefix.GetAddress());
    std::string text = ospf3test::Written(prefix);
    text.replace(text.find(v6Text), v6Text.size(), ospf3test::Written(v4));
    EOSPF3IPv6Prefix read;
    ospf3test::ReadInto(read, text);
    ASSERT_TRUE(read.GetAddress().IsIPv4());
    held.SetPrefix(read);
    const size_t before = sent.size();
    EXPECT_EQ(Codec().SendNetworkRangeMsg(&held, MH::kEnable), MH::kNotIPv6);
    EXPECT_EQ(sent.size(), before);
}

TEST_F(OSPF3Codec, GroupEnableCountsItsUserLsas)
{
    EOSPF3Router& router = AddRouter();
    EOSPF3UserLSAGroup group;
    group.SetAreaId(9);
    EOSPF3UserLSAGroup& held = *router.GetUserLSAGroupByID(router.AddUserLSAGroup(group));
    held.AddUserLSA(EOSPF3UserLSA());
    held.AddUserLSA(EOSPF3UserLSA());
    ASSERT_EQ(Codec().SendUserLSAGroupMsg(&held, MH::kEnable), MH::kOk);
    EXPECT_EQ(Last(), Hex("0c 03 0018 0000 04 01 00 00 0010 00000001 00000001 00000009 00000002"));
    EXPECT_EQ(Codec().SendUserLSAGroupMsg(&held, 0), MH::kUnknownKind);
    EXPECT_EQ(Codec().SendUserLSAGroupMsg(&group, MH::kEnable), MH::kMissing);  // no router
}

TEST_F(OSPF3Codec, ARefusedFrameIsTen)
{
    EOSPF3Router& router = AddRouter();
    refuse = true;
    EXPECT_EQ(Codec().SendRouterMsg(&router, MH::kDisable), MH::kSendRefused);
    EOSPF3OvOSMessageHandler alone(nullptr, nullptr);
    EXPECT_EQ(alone.SendRouterMsg(&router, MH::kDisable), MH::kMissing);
}

// --- user LSAs ------------------------------------------------------------------------------

struct OSPF3UserLsa : OSPF3Codec {
    EOSPF3UserLSAGroup* group = nullptr;
    void SetUp() override
    {
        OSPF3Codec::SetUp();
        EOSPF3Router& router = AddRouter();
        group = router.GetUserLSAGroupByID(router.AddUserLSAGroup(EOSPF3UserLSAGroup()));
    }
    EOSPF3UserLSA& Add(const EOSPF3LSABase& lsa)
    {
        EOSPF3UserLSA user;
        user.SetLSA(lsa);
        return *group->GetUserLSA(group->AddUserLSA(user));
    }
};

EOSPF3IPv6Prefix SidPrefix(bool sid)
{
    EOSPF3IPv6Prefix prefix;
    prefix.SetAddress(ospf3test::Address("2001:db8::"));
    prefix.SetSidEnabled(sid);
    prefix.SetVFlag(true);
    prefix.SetSidValue(0x12345);
    return prefix;
}

TEST_F(OSPF3UserLsa, EveryBodyHasItsSize)
{
    EOSPF3RouterLSA router0, router2;
    EOSPF3InterfaceInfo link;
    router2.AddInterfaceInfo(link);
    router2.AddInterfaceInfo(link);
    EOSPF3NetworkLSA network;
    network.AddAttachedRouter(1);
    network.AddAttachedRouter(2);
    network.AddAttachedRouter(3);
    EOSPF3LinkLSA linkLsa;
    linkLsa.AddPrefix(SidPrefix(false));
    EOSPF3IntraAreaPrefixLSA intra;
    intra.AddPrefix(SidPrefix(false));
    intra.AddPrefix(SidPrefix(false));
    EOSPF3RouterInformationLSA info;
    info.SetRanges({{16000, 8000}});
    struct Case {
        const EOSPF3LSABase& lsa;
        uint8_t code;
        size_t size;
    };
    const Case cases[] = {
        {router0, 1, 60},
        {router2, 1, 60 + 2 * 28},
        {network, 2, 56 + 3 * 4},
        {EOSPF3InterAreaPrefixLSA(), 3, 88},
        {EOSPF3InterAreaRouterLSA(), 4, 60},
        {EOSPF3ASExternalLSA(), 5, 112},
        {EOSPF3NssaLSA(), 6, 112},
        {linkLsa, 8, 72 + 36},
        {intra, 9, 64 + 2 * 36},
        {info, 10, 56 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EOSPF3UserLSA& user = Add(c.lsa);
        ASSERT_EQ(Codec().SendUserLSAMsg(&user, MH::kEnable), MH::kOk);
        EXPECT_EQ(Last().size(), c.size);
        EXPECT_EQ((Bytes{Last()[6], Last()[7], Last()[24]}), (Bytes{5, 1, c.code}));
        EXPECT_EQ(Word(Last(), 16), group->GetLocalId());
        EXPECT_EQ(Word(Last(), 20), user.GetLocalId());
        EXPECT_EQ(Word(Last(), 40), 1u);  // lsaCount's default
        ASSERT_EQ(Codec().SendUserLSAMsg(&user, MH::kDisable), MH::kOk);
        EXPECT_EQ(Last().size(), 28u);
        EXPECT_EQ((Bytes{Last()[7], Last()[24]}), (Bytes{2, c.code}));
    }
    // A router LSA without links: n = 0 and no segment-routing byte.
    EOSPF3UserLSA& plain = Add(router0);
    ASSERT_EQ(Codec().SendUserLSAMsg(&plain, MH::kEnable), MH::kOk);
    EXPECT_EQ((std::vector<uint32_t>{Word(Last(), 48), Last()[44]}), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(Codec().SendUserLSAMsg(&plain, 9), MH::kUnknownKind);
}

TEST_F(OSPF3UserLsa, AGraceLsaHasNoMessage)
{
    EOSPF3UserLSA& user = Add(EOSPF3GraceLSA());
    ASSERT_EQ(user.GetLSA().GetType(), EOSPF3LSABase::kGrace);
    EXPECT_EQ(Codec().SendUserLSAMsg(&user, MH::kEnable), MH::kUnknownLsaType);
    EXPECT_TRUE(sent.empty());
    EOvOSPF6UserlsaHdr header;
    EXPECT_EQ(Codec().SendASExternalLSAEnable(&user, &header), MH::kMissing);
}

TEST_F(OSPF3UserLsa, PrefixSidWithTheVFlagIsAThreeByteLabel)
{
    EOSPF3InterAreaPrefixLSA lsa;
    lsa.SetPrefix(SidPrefix(true));
    ASSERT_EQ(Codec().SendUserLSAMsg(&Add(lsa), MH::kEnable), MH::kOk);
    EXPECT_EQ(Last()[44], 1);
    EXPECT_EQ(Bytes(Last().begin() + 76, Last().end()), Hex("0004 0007 08 00 0000 01234500"));
}

TEST_F(OSPF3UserLsa, LinkLsaSidsAreThePrefixesOwn)
{
    EOSPF3LinkLSA lsa;
    lsa.AddPrefix(SidPrefix(false));
    lsa.AddPrefix(SidPrefix(true));
    ASSERT_EQ(Codec().SendUserLSAMsg(&Add(lsa), MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 72u + 2 * 36);
    EXPECT_EQ(b[44], 1);
    EXPECT_EQ(Bytes(b.begin() + 72 + 24, b.begin() + 72 + 36), Bytes(12, 0));
    EXPECT_EQ(Bytes(b.begin() + 108 + 24, b.begin() + 108 + 36), Hex("0004 0007 08 00 0000 01234500"));
}

TEST_F(OSPF3UserLsa, RouterLinksCarryTheirAdjacencySids)
{
    EOSPF3RouterLSA lsa;
    lsa.SetFlags(0x02);
    lsa.SetOptions(0x000113);
    EOSPF3InterfaceInfo link;
    link.SetMetric(10);
    link.SetLinkType(1);
    link.SetInterfaceId(5);
    link.SetNeighborInterfaceId(6);
    link.SetNeighborRouterId(0x0A000002);
    link.SetAdjSidEnabled(true);
    link.SetAdjSidFlagV(true);
    link.SetAdjSidFlagL(true);
    link.SetAdjSidWeight(0x1FF);
    link.SetAdjSidValue(24000);
    lsa.AddInterfaceInfo(link);
    ASSERT_EQ(Codec().SendUserLSAMsg(&Add(lsa), MH::kEnable), MH::kOk);
    const Bytes& b = Last();
    ASSERT_EQ(b.size(), 88u);
    EXPECT_EQ(b[44], 0x02);
    EXPECT_EQ(Word(b, 48), 1u);
    EXPECT_EQ(b[54], 0x13);
    EXPECT_EQ(Bytes(b.begin() + 60, b.end()),
              Hex("00000005 00000006 0a000002 0001 000a 0005 0007 60 ff 0000 005dc000"));
}

TEST_F(OSPF3UserLsa, ExternalBodyAndItsBuilder)
{
    EOSPF3ASExternalLSA lsa;
    lsa.SetReferencedLsType(0x2002);
    lsa.SetRouteTag(0xAABBCCDD);
    lsa.SetMetric(0x123456);
    lsa.SetExternalFlags(EOSPF3ASExternalLSA::kBitF | EOSPF3ASExternalLSA::kBitT);
    lsa.SetForwardingAddress(ospf3test::Address("2001:db8::f"));
    EOSPF3UserLSA& user = Add(lsa);
    EOvOSPF6UserlsaHdr header{1, group->GetLocalId(), user.GetLocalId(), OV_OSPF3_LSA_AS_EXTERNAL};
    ASSERT_EQ(Codec().SendASExternalLSAEnable(&user, &header), MH::kOk);
    const Bytes& b = Last();
    EXPECT_EQ(Half(b, 70), 0x2002);
    EXPECT_EQ(Word(b, 76), 0xAABBCCDDu);
    EXPECT_EQ(b[95], 0x0f);
    EXPECT_EQ(Half(b, 96), 0x3456);
    EXPECT_EQ(b[98], 3);
}

// --- what ospf6d sends --------------------------------------------------------------------

TEST_F(OSPF3Codec, ReplyCodesAreTracedWithTheirTexts)
{
    struct Case {
        uint8_t code, subCode, returnCode;
        int result;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, 0, 0, nullptr},
        {1, 2, 3, 15, "Router Msg Disable Returned (3) :Ov Msg Len Too Short\n"},
        {1, 1, 21, 15, "Router Msg Enable  Returned (21) :Cannot add more than one router\n"},
        {2, 1, 25, 15, "Interface Msg Enable  Returned (25) :Interface already used by other router\n"},
        {3, 2, 21, 15, "RouteRange Msg Disable Returned (21) :Cannot add more than 512 route-ranges.\n"},
        {4, 1, 18, 15, "UserLSAGroup Msg Enable  Returned (18) :User LSA Group Already Exists\n"},
        {5, 1, 30, 15, "UserLSA Msg Enable  Returned (5) :Unclassified Error\n"},
        {5, 1, 10, 15, "UserLSA Msg Enable  Returned (5) :Unclassified Error\n"},
        {6, 1, 21, 15, "NetworkRange Msg Enable  Returned (21) :Invalid Coulmn Entry Point\n"},
        {6, 2, 40, 15, "NetworkRange Msg Disable Returned (5) :Unclassified Error\n"},
        {9, 1, 16, 15, "Port Msg Enable  Returned (5) :Unclassified Error\n"},
        {9, 1, 2, 15, "Port Msg Enable  Returned (2) :Unknown OSPFv3 Msg Subcode\n"},
        {8, 1, 4, 3, "Handle Unknown Msg Returned (4) :Received Msg Code : 8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.returnCode));
        lab.host.Clear();
        const Bytes frame = DaemonFrame(c.code, c.subCode, c.returnCode, 0, {0, 0, 0, 1}, 4);
        EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), c.result);
        if (c.line != nullptr) {
            EXPECT_TRUE(lab.host.Traced(c.line)) << Traces();
        }
    }
}

TEST_F(OSPF3Codec, EveryNetworkRangeTextHasItsCode)
{
    const char* texts[] = {"Unknown Router Index",
                           "Invalid Network-Range Index",
                           "Invalid Number of Rows",
                           "Invalid Number of Columns",
                           "Invalid Row Entry Point",
                           "Invalid Coulmn Entry Point",
                           "Invalid Base Network Prefix",
                           "Invalid Prefix Length",
                           "Invalid Prefix Increment",
                           "Unknown Link Type",
                           "Number of Columns is not Within Valid Range",
                           "Network Range Index Max Limit Exceeded",
                           "Network Range Already Exists",
                           "RouterId Increment is not Within Valid Range",
                           "Prefix Range Overflow",
                           "Router Id Range Overflow",
                           "Max Node Count Limit Exceeded"};
    for (uint8_t code = 16; code <= 32; ++code) {
        uint8_t reported = 0;
        EXPECT_STREQ(MH::ReplyText(OV_OSPF3_CODE_NETWORK_RANGE, code, reported), texts[code - 16]);
        EXPECT_EQ(reported, code);
    }
    uint8_t reported = 0;
    EXPECT_STREQ(MH::ReplyText(OV_OSPF3_CODE_NETWORK_RANGE, 33, reported), "Unclassified Error");
    EXPECT_EQ(reported, 5);
}

TEST_F(OSPF3Codec, TraceMessagesTakeTheirLevelCappedAtEight)
{
    const std::string text = "adjacency up";
    const Bytes payload(text.begin(), text.end());
    // The text is what the header states, even when more bytes follow.
    Bytes frame = DaemonFrame(7, 1, 0, 12, payload, 9);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kOk);
    EXPECT_TRUE(lab.host.Traced("adjacency\n"));
    EXPECT_FALSE(lab.host.Traced("adjacency up"));
    frame = DaemonFrame(7, 1, 0, 8, {}, 0);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kOk);
    frame = DaemonFrame(7, 2, 0, 8, {0xab, 0xcd}, 2);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kOk);
    EXPECT_TRUE(lab.host.Traced("Binary TraceMsg Recv'd: ab cd\n"));
    frame = DaemonFrame(7, 3, 0, 8, {}, 0);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kDaemonError);
    // A level the channel does not have is not traced.
    CreateTrace("OSPF3", lab.port.GetTracer())->SetLevel(kTraceInfo, false);
    frame = DaemonFrame(7, 1, 0, 8, payload, 12);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kMissing);
}

TEST_F(OSPF3Codec, ALearnedReplyIsReadNoFurtherThanTheFrame)
{
    // The header states more than arrived: what arrived goes on, the
    // client's record first.
    Bytes payload(EmProto_eHal::EmProto_EClientID::kRecordLength + 4, 0);
    std::memcpy(payload.data(), "viewer", 6);
    payload.back() = 0x77;
    const Bytes frame = DaemonFrame(1, 4, 0, 0, payload, 0xFFF0);
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN), MH::kOk);
    const auto events = lab.host.Events();
    ASSERT_EQ(events.size(), 1u);
    // Shorter than the client's record: nobody to send it to.
    const Bytes stub = DaemonFrame(1, 4, 0, 0, {1, 2, 3}, 3);
    EXPECT_EQ(Codec().HandleOvMsg(stub.data(), stub.size(), OV_FRAME_HDR_LEN), MH::kOk);
    EXPECT_EQ(lab.host.Events().size(), 1u);
    EXPECT_TRUE(lab.host.Traced("OSPFv3 learned LSAs shorter than their client record, dropped\n"));
    // Less than a message header: not read at all.
    EXPECT_EQ(Codec().HandleOvMsg(frame.data(), 10, OV_FRAME_HDR_LEN), MH::kMissing);
}

TEST(OSPF3ComponentIds, EncodeWritesWhatFitsAndDecodeStaysInItsBytes)
{
    EmProto_EBlob blob;
    blob.SetCapacity(12, false);
    blob.SetSize(12);
    EXPECT_EQ(EOSPF3OvOSMessageHandler::EncodeComponentIds(blob, 0, {7, 8, 9}), 12u);
    const Bytes bytes(blob.GetData(), blob.GetData() + 12);
    EXPECT_EQ(bytes, Hex("00000003 00000007 00000008"));
    std::vector<uint32_t> ids{1};
    EXPECT_EQ(EOSPF3OvOSMessageHandler::DecodeComponentIds(bytes.data(), bytes.size(), ids), 0u);
    EXPECT_EQ(ids, std::vector<uint32_t>{1});
    const Bytes two = Hex("00000002 00000007 00000008");
    EXPECT_EQ(EOSPF3OvOSMessageHandler::DecodeComponentIds(two.data(), two.size(), ids), 12u);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 7, 8}));
}

}  // namespace ospf3_messages_test

// --- the adapter ----------------------------------------------------------------------------

namespace ospf3_adapter_test {

using ospf3_messages_test::OSPF3Codec;
using ospf3_messages_test::Word;

// code/sub-code of each frame taken, control frames as 100 + their code.
std::vector<int> Kinds(const std::vector<Bytes>& frames)
{
    std::vector<int> kinds;
    for (const Bytes& f : frames) kinds.push_back(f[0] == OV_APP_CONTROL ? 100 + f[6] : f[6] * 10 + f[7]);
    return kinds;
}

TEST_F(OSPF3Codec, RouterEnableCascadesToWhatItHoldsInIdOrder)
{
    EOSPF3Router& router = AddRouter();
    EOSPF3RouteRange range;
    range.SetEnabled(true);
    router.AddRouteRange(range);
    range.SetEnabled(false);
    router.AddRouteRange(range);
    range.SetEnabled(true);
    router.AddRouteRange(range);
    router.AddNetworkRange(EOSPF3NetworkRange());  // disabled
    EOSPF3Interface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(lab.AddPortInterface(""));  // no name: not sent
    router.AddInterface(iface);
    ASSERT_EQ(adapter.SetState(&router, true), MH::kOk);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{11, 31, 31}));
    EXPECT_EQ(Word(sent[2], 16), 3u);
    EXPECT_TRUE(lab.host.Traced("EnableRouter (0.1.1)\n"));
    EXPECT_TRUE(lab.host.Traced("EnableRouteRange (0.1.1.2.3)\n"));

    // Groups with their enabled user LSAs, then the named interface.
    sent.clear();
    lab.Root().SetInterfaceTable(&lab.Interfaces());
    router.GetInterfaceAt(0)->SetInterfaceId(lab.AddPortInterface("eth-1"));
    EOSPF3UserLSAGroup group;
    group.SetEnabled(true);
    EOSPF3UserLSAGroup& held = *router.GetUserLSAGroupByID(router.AddUserLSAGroup(group));
    EOSPF3UserLSA lsa;
    held.AddUserLSA(lsa);
    lsa.SetEnabled(true);
    held.AddUserLSA(lsa);
    ASSERT_EQ(adapter.SetState(&router, true), MH::kOk);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{11, 31, 31, 41, 51, 21}));
    EXPECT_EQ(Word(sent[4], 20), 2u);

    // The first failure ends the cascade.
    sent.clear();
    adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
        sent.push_back(bytes);
        return bytes[6] != OV_OSPF3_CODE_ROUTE_RANGE;
    });
    EXPECT_EQ(adapter.SetState(&router, true), MH::kSendRefused);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{11, 31}));
}

TEST_F(OSPF3Codec, AFailingPortParametersMessageStopsTheFlush)
{
    AddRouter();
    adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
        sent.push_back(bytes);
        return bytes[6] != OV_OSPF3_CODE_PORT;
    });
    EXPECT_EQ(adapter.FlushInitialConfig(), MH::kSendRefused);
    // The trace level, the refused port parameters, no router.
    EXPECT_EQ(Kinds(sent), (std::vector<int>{104, 91}));
    EXPECT_EQ(sent[0][9], 8);  // the channel's level
    EXPECT_TRUE(lab.host.Traced("Failed to send Port Parameters OvOS OSPF6D\n"));

    sent.clear();
    adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
        sent.push_back(bytes);
        return true;
    });
    AddRouter(false);
    AddRouter(true);
    EXPECT_EQ(adapter.FlushInitialConfig(), MH::kOk);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{104, 91, 11, 11}));
    EXPECT_EQ(Word(sent[3], 12), 3u);

    // The trace level is a control frame whose fate is not reported: a
    // link that refuses everything stops the flush at the port parameters.
    sent.clear();
    adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
        sent.push_back(bytes);
        return false;
    });
    EXPECT_EQ(adapter.FlushInitialConfig(), MH::kSendRefused);
    EXPECT_EQ(Kinds(sent), (std::vector<int>{104, 91}));
    EXPECT_FALSE(lab.host.Traced("Failed to set up Port Traces in OvOS OSPF6D\n"));
}

TEST_F(OSPF3Codec, AForeignApplicationIsTwelveAndReported)
{
    const Bytes frame = ospf3_messages_test::DaemonFrame(1, 1, 0, 0, {}, 0);
    EXPECT_EQ(adapter.HandleOvMsg(13, frame.data(), frame.size(), OV_FRAME_HDR_LEN), 12);
    EXPECT_TRUE(lab.host.Traced("HandleOvMsg Returned 12 (Unknown PH<->Daemon Ov Msg Code)\n"));
    EXPECT_EQ(adapter.HandleOvMsg(12, frame.data(), frame.size(), OV_FRAME_HDR_LEN), 0);
}

TEST_F(OSPF3Codec, RequestsReportTheirResult)
{
    EOSPF3Router& router = AddRouter();
    EmProto_eHal::EmProto_EClientID client;
    EXPECT_EQ(adapter.SendRouteLearnedMsg(&router, client), MH::kOk);
    EXPECT_TRUE(lab.host.Traced("Request for RouteLearned, (SendRouteLearnedMsg) Returned 0 (Success)\n"));
    EXPECT_EQ(adapter.SendGracefulRestartTriggerMsg(nullptr, client, false, 0, 0, 0), MH::kMissing);
    EXPECT_TRUE(lab.host.Traced(
        "Trigger for GracefulRestart, (SendGracefulRestartTriggerMsg) Returned 1 (Failed Null Ptr Check)\n"));
}

// The adapter's announcement lines as they are written today, the port's
// parameters included: "<operation> (<dotted path>)\n".
TEST_F(OSPF3Codec, AnnouncementLinesGolden)
{
    EOSPF3Router& router = AddRouter();
    ASSERT_EQ(adapter.SendPortParameters(&lab.Root()), MH::kOk);
    ASSERT_EQ(adapter.SetState(&router, false), MH::kOk);
    std::vector<std::string> announced;
    for (const std::string& line : lab.host.Traces()) {
        const std::size_t text = line.find("OSPF3 ");
        if (line.find(") Returned ") == std::string::npos && line.find(" (") != std::string::npos &&
            text != std::string::npos) {
            announced.push_back(line.substr(text + 6));
        }
    }
    EXPECT_EQ(announced, (std::vector<std::string>{"PortParameters (0)\n", "DisableRouter (0.1.1)\n"}));
}

}  // namespace ospf3_adapter_test
