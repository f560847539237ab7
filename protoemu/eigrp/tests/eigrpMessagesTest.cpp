// The EIGRP daemon messages: the bytes of every message the library sends
// (goldens from the message tables), the codec's numbering and refusals,
// and what the codec makes of each kind of message eigrpd sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eArchive.h"
#include "eEigrpProtocolHandler.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eWireBytes.h"
#include "eigrpTestSupport.h"
#include "testClient.h"
#include "testsupport/portLab.h"

using namespace eigrptest;
using Bytes = std::vector<uint8_t>;

namespace {

// One port with a handler that is not started, and the adapter the tests
// drive, whose codec hands its bytes to `sent`.
struct CodecLab : testsupport::PortLab<ConfigEigrpServer> {
    CodecLab() : PortLab(3, "EIGRP"), handler(&port, &stats), adapter(&handler, nullptr)
    {
        adapter.GetMessageHandler().SetSink([this](const Bytes& bytes) {
            sent.push_back(bytes);
            return accept;
        });
    }
    EIGRPOvOSMessageHandler& Codec() { return adapter.GetMessageHandler(); }
    // A frame from the daemon, as the link hands it over (frame length in
    // host order already).
    int Receive(uint8_t code, uint8_t subCode, uint8_t rc, const Bytes& payload, uint8_t option = 0,
                uint8_t app = OV_APP_EIGRP)
    {
        Bytes frame(OV_FRAME_HEAD_LEN + payload.size());
        const ov_frame_hdr f{app, 3, static_cast<uint16_t>(frame.size() - OV_FRAME_HDR_LEN)};
        const ov_msg_hdr m{9, code, subCode, rc, option, static_cast<uint16_t>(payload.size())};
        ov_frame_head_write(frame.data(), &f, &m);
        std::copy(payload.begin(), payload.end(), frame.begin() + OV_FRAME_HEAD_LEN);
        received = frame;
        return adapter.HandleOvMsg(app, received.data(), OV_FRAME_HDR_LEN);
    }
    EIGRPProtocolHandler handler;
    EIGRPOvOSSendRecvThread adapter;
    std::vector<Bytes> sent;
    Bytes received;
    bool accept = true;
};

Bytes Head(uint16_t total, uint16_t seq, uint8_t code, uint8_t sub, uint16_t stated)
{
    const uint16_t rest = static_cast<uint16_t>(total - 4);
    return {15, 3, static_cast<uint8_t>(rest >> 8), static_cast<uint8_t>(rest), static_cast<uint8_t>(seq >> 8),
            static_cast<uint8_t>(seq), code, sub, 0, 0, static_cast<uint8_t>(stated >> 8),
            static_cast<uint8_t>(stated)};
}

Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Router 1 with interface 1 and route range 1.
ConfigEigrpServer& Tree(CodecLab& lab)
{
    ConfigEigrpRouter router;
    router.AddInterface(InterfaceFields());
    router.AddRouteRange(RangeFields());
    lab.Root().AddRouter(router);
    return lab.Root();
}

}  // namespace

TEST(EIGRPMessages, ADefaultRouterEnable)
{
    CodecLab lab;
    lab.Root().AddRouter(ConfigEigrpRouter());
    ASSERT_EQ(lab.adapter.SetState(*lab.Root().FindRouter(P({101, 1})), true), 0);
    ASSERT_EQ(lab.sent.size(), 1u);
    EXPECT_EQ(lab.sent[0], Cat(Head(40, 1, 1, 1, 28), {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3,
                                                        1, 0, 1, 0, 0, 3, 12, 3, 1, 2, 0, 0}));
    EXPECT_TRUE(lab.host.Traced("SendRouterEnable:\n 0f 03 00 24 00 01 01 01 00 00 00 1c"));
    EXPECT_EQ(lab.Codec().GetSequence(), 2);
}

TEST(EIGRPMessages, RouterFlagsAndTheFlagsWordBit)
{
    CodecLab lab;
    ConfigEigrpRouter router;
    router.SetRouterFlag106(false);
    router.SetRouterFlag117(true);
    router.SetRouterFlags119Bit0(1);
    lab.Root().AddRouter(router);
    ASSERT_EQ(lab.Codec().SendRouterMsg(*lab.Root().FindRouter(P({101, 1})), OV_EIGRP_SUB_ENABLE), 0);
    EXPECT_EQ(lab.sent[0][OV_MSG_OFF_PAYLOAD + OV_EIGRP_RTR_FLAGS], 0x02 | 0x04 | 0x08);
}

TEST(EIGRPMessages, TheInterfaceEnableCarriesTheWholeRecord)
{
    CodecLab lab;
    const uint32_t item = lab.AddPortInterface("eth-1");
    ConfigEigrpRouter router;
    ConfigEigrpInterface iface = InterfaceFields();
    iface.SetInterfaceId(item);
    router.AddInterface(iface);
    lab.Root().SetInterfaceTable(&lab.Interfaces());
    lab.Root().AddRouter(router);
    const ConfigEigrpInterface& bound = *lab.Root().FindInterface(P({101, 1, 101, 1}));
    ASSERT_EQ(bound.GetInterfaceName(), "eth-1");
    ASSERT_EQ(lab.adapter.SetState(bound, true), 0);
    const Bytes& m = lab.sent.at(0);
    ASSERT_EQ(m.size(), 172u);
    // Frame length 168, stated payload 92.
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 12), Head(172, 1, 2, 1, 92));
    Bytes record = {0, 0, 0, 1, 0, 0, 0, 1};
    record = Cat(record, {0, 0, 0, static_cast<uint8_t>(item)});
    record = Cat(record, {0, 0, 0x13, 0x88, 0, 0, 0, 9, 0, 6, 0, 20, 4, 200, 3, 0x04});
    record = Cat(record, {'e', 't', 'h', '-', '1'});
    record.resize(160, 0);
    EXPECT_EQ(Bytes(m.begin() + 12, m.end()), record);

    // A name that fills the field is cut there, unterminated.
    lab.Interfaces().GetInterface(item)->SetDescription(std::string(140, 'n'));
    ASSERT_EQ(lab.adapter.SetState(bound, true), 0);
    EXPECT_EQ(Bytes(lab.sent[1].begin() + 40, lab.sent[1].end()), Bytes(132, 'n'));
}

TEST(EIGRPMessages, TheRouteRangeEnable)
{
    CodecLab lab;
    Tree(lab);
    ASSERT_EQ(lab.adapter.SetState(*lab.Root().FindRouteRange(P({101, 1, 102, 1})), true), 0);
    const Bytes& m = lab.sent.at(0);
    ASSERT_EQ(m.size(), 96u);
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 12), Head(96, 1, 3, 1, 84));
    const uint8_t* p = m.data() + 12;
    EXPECT_EQ(EmProto_Wire::Load32(p + 0), 1u);
    EXPECT_EQ(EmProto_Wire::Load32(p + 4), 1u);
    EXPECT_EQ(Bytes(p + 8, p + 12), (Bytes{10, 0, 0, 0}));
    EXPECT_EQ(Bytes(p + 28, p + 32), (Bytes{192, 0, 2, 1}));
    EXPECT_EQ(EmProto_Wire::Load32(p + 44), 11u);
    EXPECT_EQ(EmProto_Wire::Load32(p + 48), 100u);
    EXPECT_EQ(EmProto_Wire::Load32(p + 56), 9000u);
    // RangeAddress110 10.1.2.3, its fourth byte first.
    EXPECT_EQ(Bytes(p + 60, p + 64), (Bytes{3, 2, 1, 10}));
    EXPECT_EQ(EmProto_Wire::Load32(p + 64), 21u);
    EXPECT_EQ(EmProto_Wire::Load32(p + 68), 12u);
    EXPECT_EQ(EmProto_Wire::Load16(p + 72), 16);
    EXPECT_EQ(EmProto_Wire::Load16(p + 74), 24);
    EXPECT_EQ(EmProto_Wire::Load16(p + 76), static_cast<uint16_t>(-22));
    EXPECT_EQ(Bytes(p + 78, p + 84), (Bytes{17, 18, 26, 0x02 | 0x04 | 0x40, 0, 0}));
}

TEST(EIGRPMessages, DisablesPortParametersAndTheLearnedRequest)
{
    CodecLab lab;
    Tree(lab);
    ConfigEigrpServer& root = lab.Root();
    root.SetPortParam1(7);
    root.SetPortParam2(8);
    ASSERT_EQ(lab.adapter.ConfigPortParameters(), 0);
    root.SetPortParamsEnabled(true);
    ASSERT_EQ(lab.adapter.ConfigPortParameters(), 0);
    ASSERT_EQ(lab.adapter.SetState(*root.FindRouter(P({101, 1})), false), 0);
    ASSERT_EQ(lab.adapter.SetState(*root.FindInterface(P({101, 1, 101, 1})), false), 0);
    ASSERT_EQ(lab.adapter.SetState(*root.FindRouteRange(P({101, 1, 102, 1})), false), 0);
    const auto client = testsupport::Client("console", 42);
    ASSERT_EQ(lab.adapter.RequestRouteLearned(*root.FindRouter(P({101, 1})), client), 0);
    ASSERT_EQ(lab.sent.size(), 6u);
    // With the parameters switched off, two zero words whatever they hold.
    EXPECT_EQ(lab.sent[0], Cat(Head(20, 1, 5, 1, 8), {0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(lab.sent[1], Cat(Head(20, 2, 5, 1, 8), {0, 0, 0, 7, 0, 0, 0, 8}));
    EXPECT_EQ(lab.sent[2], Cat(Head(16, 3, 1, 2, 4), {0, 0, 0, 1}));
    EXPECT_EQ(lab.sent[3], Cat(Head(20, 4, 2, 2, 8), {0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(lab.sent[4], Cat(Head(20, 5, 3, 2, 8), {0, 0, 0, 1, 0, 0, 0, 1}));
    Bytes record(132);
    client.Encode(record.data());
    EXPECT_EQ(lab.sent[5], Cat(Cat(Head(148, 6, 1, 3, 136), record), {0, 0, 0, 1}));
    EXPECT_TRUE(lab.host.Traced("Request for RouteLearned, (SendRouteLearnedMsg) Returned 0 (Success)\n"));
}

TEST(EIGRPMessages, RefusedSubCodesAndSends)
{
    CodecLab lab;
    Tree(lab);
    const ConfigEigrpRouter& router = *lab.Root().FindRouter(P({101, 1}));
    EXPECT_EQ(lab.Codec().SendRouterMsg(router, 7), 4);
    EXPECT_EQ(lab.Codec().SendInterfaceMsg(*lab.Root().FindInterface(P({101, 1, 101, 1})), 3), 4);
    EXPECT_EQ(lab.Codec().SendRouteRangeMsg(*lab.Root().FindRouteRange(P({101, 1, 102, 1})), 0), 4);
    EXPECT_EQ(lab.Codec().SendPortParameters(2, 0, 0), 4);
    EXPECT_TRUE(lab.sent.empty());
    lab.accept = false;
    EXPECT_EQ(lab.adapter.SetState(router, true), 11);
    EXPECT_TRUE(lab.host.Traced("EnableRouter (SendRouterMsg) Returned 11 (Failed PH<->Daemon Communication)\n"));
    // Without a link every message is refused.
    EIGRPOvOSMessageHandler alone(3, nullptr);
    EXPECT_EQ(alone.SendRouterMsg(router, OV_EIGRP_SUB_ENABLE), 11);
    EXPECT_EQ(alone.SendGlobalControlMsg(4, 8), 11);
    // Without a handler every operation answers 1.
    EIGRPOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.SetState(router, true), 1);
    EXPECT_EQ(orphan.FlushInitialConfig(), 1);
    EXPECT_EQ(orphan.SendChannelTraceLevel(EIGRPOvOSSendRecvThread::QuietChannel::kZero), 1);
}

// A start's push: trace level, port parameters, then the enabled routers
// (through the handler, which answers 1 while it is not started); the first
// refusal ends it, traced with its label and the step's own line.
TEST(EIGRPMessages, ThePushEndsAtItsFirstRefusal)
{
    struct Case {
        int refused;  // the send refused, from 1
        int result;
        int sends;
        const char* returned;
        const char* step;
    };
    const Case cases[] = {
        {1, 11, 1, "ConfigTrace (SendGlobalControlMsg) Returned 11 (Failed PH<->Daemon Communication)\n",
         "Failed to set up Port Traces in OvOS EIGRPD\n"},
        {2, 11, 2, "ConfigPortParameters (SendPortParameters) Returned 11 (Failed PH<->Daemon Communication)\n",
         "Failed to set Port Parameters in OvOS EIGRPD\n"},
        {3, 1, 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        CodecLab lab;
        Tree(lab).FindRouter(P({101, 1}))->SetEnabled(true);
        int sends = 0;
        lab.Codec().SetSink([&](const Bytes&) { return ++sends < c.refused; });
        EXPECT_EQ(lab.adapter.FlushInitialConfig(), c.result);
        EXPECT_EQ(sends, c.sends);
        if (c.returned != nullptr) {
            EXPECT_TRUE(lab.host.Traced(c.returned));
            EXPECT_TRUE(lab.host.Traced(c.step));
        }
    }
}

TEST(EIGRPMessages, WhatTheDaemonSends)
{
    struct Case {
        const char* name;
        uint8_t code, subCode, rc, option;
        Bytes payload;
        const char* traced;  // null: nothing but the result
        int result;
    };
    const Bytes four(4), eight(8), text = {'h', 'e', 'l', 'l', 'o', 0, 'x'};
    const Case cases[] = {
        {"router enable, 18", 1, 1, 18, 0, Bytes(28), "RtrMsg Enable Recv'd Returned 18 (PH<->EIGRPD Unclassified Error)\n",
         0},
        {"range enable, 18", 3, 1, 18, 0, Bytes(84), "RRMsg Enable Recv'd Returned 18 (RRMsg RR Index Alrady Used)\n", 0},
        {"interface disable, 21", 2, 2, 21, 0, eight,
         "IFMsg Disable Recv'd Returned 21 (IfMsg IF already assigned to Rtr)\n", 0},
        {"router disable, 3, dumped", 1, 2, 3, 0, four, "RtrMsg Disable Recv'd:\n 00 09 01 02 03 00 00 04 00 00 00 00\n",
         0},
        {"router enable of 4 bytes", 1, 1, 0, 0, four,
         "HandleRouterMsgCodeEnable Returned 2 (Incorrect PH<->Daemon EIGRP Msg Length)\n", 0},
        {"interface enable of 92", 2, 1, 0, 0, Bytes(92), nullptr, 0},
        {"range sub-code 3", 3, 3, 0, 0, four,
         "HandleRouteRangeMsg Returned 4 (Unknown PH<->Daemon EIGRP Msg Sub Code)\n", 0},
        {"code 9", 9, 1, 0, 0, four, "HandleEIGRPMsg Returned 3 (Unknown PH<->Daemon EIGRP Msg Code)\n", 0},
        {"code 0", 0, 1, 0, 0, {}, "HandleEIGRPMsg Returned 3 (Unknown PH<->Daemon EIGRP Msg Code)\n", 0},
        {"port parameters", 5, 1, 0, 0, eight, nullptr, 0},
        {"trace text of level 12", 4, 1, 0, 12, text, "EIGRP hello", 0},
        {"empty trace text", 4, 1, 0, 5, {}, "HandleTraceMsg Returned 2 (Incorrect PH<->Daemon EIGRP Msg Length)\n", 0},
        {"trace return code with a payload", 4, 3, 1, 5, four,
         "HandleTraceMsg Returned 2 (Incorrect PH<->Daemon EIGRP Msg Length)\n", 0},
        {"trace return code 1", 4, 3, 1, 5, {}, "TraceMsg Recv'd Returned 1 (Unclassified Error in EIGRPD)\n", 0},
        {"trace sub-code 7", 4, 7, 0, 5, four,
         "HandleTraceMsg Returned 4 (Unknown PH<->Daemon EIGRP Msg Sub Code)\n", 0},
        {"binary trace", 4, 2, 0, 3, {1, 2}, "Binary TraceMsg Recv'd:\n 01 02\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodecLab lab;
        EXPECT_EQ(lab.Receive(c.code, c.subCode, c.rc, c.payload, c.option), c.result);
        if (c.traced != nullptr) {
            EXPECT_TRUE(lab.host.Traced(c.traced)) << c.traced;
        }
        EXPECT_TRUE(lab.sent.empty());
    }
}

TEST(EIGRPMessages, ForeignAndShortFrames)
{
    CodecLab lab;
    EXPECT_EQ(lab.Receive(1, 1, 0, Bytes(28), 0, OV_APP_LACP), 13);
    EXPECT_TRUE(lab.host.Traced("HandleOvMsg Returned 13 (Unknown PH<->Daemon Ov Msg Code)\n"));
    // A payload length beyond the frame is not read.
    lab.Receive(1, 1, 0, Bytes(28));
    lab.received[OV_MSG_OFF_LENGTH + 1] = 200;
    EXPECT_EQ(lab.Codec().HandleMessage(lab.received.data(), lab.received.size(), OV_FRAME_HDR_LEN), 2);
    EXPECT_EQ(lab.Codec().HandleMessage(lab.received.data(), 7, OV_FRAME_HDR_LEN), 14);
    EXPECT_EQ(lab.Codec().HandleMessage(nullptr, 0, OV_FRAME_HDR_LEN), 14);
}

TEST(EIGRPMessages, LearnedRoutesGoToTheClientTheyName)
{
    CodecLab lab;
    const auto client = testsupport::Client("console", 42);
    Bytes payload(132);
    client.Encode(payload.data());
    const std::string routes = "routes";
    payload.insert(payload.end(), routes.begin(), routes.end());
    EXPECT_EQ(lab.Receive(1, 3, 0, payload), 0);
    // Shorter than the client record: nobody to answer.
    EXPECT_EQ(lab.Receive(1, 3, 0, Bytes(100, 1)), 0);
    EXPECT_TRUE(lab.host.Traced("SendLearnedToClient Returned 2"));
    const auto events = lab.host.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
    EXPECT_EQ(events[0].GetClientId(), client);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage answer;
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(events[0].GetData(), false);
    answer.SerializeIn(ar);
    EXPECT_EQ(answer.GetType(), 5u);
    EXPECT_EQ(answer.GetSubType(), 12u);
    EXPECT_EQ(answer.GetProtocolName(), "EIGRP");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer.GetData().GetData()), answer.GetData().GetSize()),
              routes);
}

// A statistic the daemon sends reaches the port's list and is answered 0;
// without a handler it reaches nothing and is answered 1.
TEST(EIGRPMessages, AStatisticTakenIsAnsweredZero)
{
    CodecLab lab;
    EXPECT_EQ(lab.adapter.SetStatValue(EIGRPProtocolHandler::kStatRoutersConfigured, 6), 0);
    EXPECT_EQ(lab.stats.GetStat(EIGRPProtocolHandler::kStatRoutersConfigured), 6);
    EIGRPOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.SetStatValue(EIGRPProtocolHandler::kStatRoutersConfigured, 7), 1);
}
