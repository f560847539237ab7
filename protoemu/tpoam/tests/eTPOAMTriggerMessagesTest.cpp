#include <gtest/gtest.h>

#include <cstring>

#include "eConfigTPOAMServer.h"
#include "eTPOAMOvOSMessageHandler.h"
#include "eTPOAMTriggerAttributes.h"
#include "eWireBytes.h"
#include "testClient.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

using Handler = TPOAMOvOSMessageHandler;
using Bytes = Handler::Bytes;

using testsupport::Client;

// `count` targets: LSP 1..count of range 9 on interface 5.
Handler::Targets Targets(unsigned count)
{
    EmProto_EMultiComponentId element(std::vector<uint32_t>{5, 9});
    for (unsigned i = 1; i <= count; ++i) element.AddId(i);
    return {element};
}

struct Capture {
    ConfigTPOAMServer server;
    Handler handler{4, nullptr};
    std::vector<Bytes> sent;
    Capture()
    {
        server.AddRouter(ConfigTPOAMRouter());
        handler.SetFrameSink([this](const Bytes& b) {
            sent.push_back(b);
            return true;
        });
    }
    const ConfigTPOAMRouter& Router() { return *server.GetRouterList().GetByID(1); }
};

}  // namespace

TEST(TPOAMTriggers, BatchesOfCvDefectClear)
{
    struct Case {
        unsigned targets;
        std::vector<size_t> sizes;
        std::vector<uint8_t> options;
    };
    const Case cases[] = {
        {211, {2552}, {0x80}},
        {212, {2552, 32}, {0x00, 0x80}},
        {1, {32}, {0x80}},
    };
    for (const Case& c : cases) {
        Capture cap;
        EXPECT_EQ(cap.handler.SendCVDefectClearTriggerMsg(cap.Router(), Targets(c.targets)), 0);
        ASSERT_EQ(cap.sent.size(), c.sizes.size());
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            const Bytes& m = cap.sent[i];
            EXPECT_EQ(m.size(), c.sizes[i]);
            EXPECT_EQ(m[9], c.options[i]);
            EXPECT_EQ(m[6], 2);
            EXPECT_EQ(m[7], 15);
            EXPECT_EQ(EmProto_Wire::Load16(&m[2]), m.size() - 4);
            EXPECT_EQ(EmProto_Wire::Load16(&m[10]), m.size() - 12);
            EXPECT_EQ(EmProto_Wire::Load32(&m[16]), (m.size() - 20) / 12);
            EXPECT_EQ(EmProto_Wire::Load16(&m[4]), i + 1);  // sequence
        }
    }
}

TEST(TPOAMTriggers, EntriesCountFromZero)
{
    Capture cap;
    EmProto_EMultiComponentId shortPath(std::vector<uint32_t>{5});
    shortPath.AddId(9);
    Handler::Targets targets = Targets(1);
    targets.push_back(shortPath);
    ASSERT_EQ(cap.handler.SendCVDefectClearTriggerMsg(cap.Router(), targets), 0);
    ASSERT_EQ(cap.sent.size(), 1u);
    const Bytes& m = cap.sent[0];
    EXPECT_EQ(NativeAt<uint32_t>(m, 20), 5u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 24), 9u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 28), 0u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 32), 5u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 36), 9u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 40), 0xFFFFFFFFu);
    EXPECT_EQ(NativeAt<uint32_t>(m, 12), 1u);  // router id, native here

    Capture none;
    EXPECT_EQ(none.handler.SendCVDefectClearTriggerMsg(none.Router(), {}), 1);
    EXPECT_EQ(none.handler.SendCVDefectClearTriggerMsg(none.Router(), Targets(0)), 1);
    EXPECT_TRUE(none.sent.empty());
}

TEST(TPOAMTriggers, PingFillsOneMessage)
{
    Capture cap;
    ETPOAMPingTriggerAttribute ping;
    ping.encapsulation = 1;
    ping.address1.FromString("10.1.2.3");
    ASSERT_EQ(cap.handler.SendLSPPingTriggerMsg(cap.Router(), Targets(197), ping, Client("me", 7)), 0);
    ASSERT_EQ(cap.sent.size(), 1u);
    const Bytes& m = cap.sent[0];
    EXPECT_EQ(m.size(), 2556u);
    EXPECT_EQ(EmProto_Wire::Load32(&m[188]), 197u);
    EXPECT_EQ(m[9], 0x80);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[12])), "me");
    EXPECT_EQ(EmProto_Wire::Load32(&m[140]), 7u);
    EXPECT_EQ(EmProto_Wire::Load32(&m[144]), 1u);
    EXPECT_EQ(m[148], 1);
    EXPECT_EQ(m[154], 1);
    EXPECT_EQ(m[155], 2);
    EXPECT_EQ(EmProto_Wire::Load32(&m[156]), 255u);
    EXPECT_EQ(EmProto_Wire::Load32(&m[160]), 1000u);
    EXPECT_EQ(NativeAt<uint32_t>(m, 180), 0x0A010203u);

    ETPOAMTraceRouteTriggerAttribute trace;
    trace.address1.FromString("10.1.2.3");
    ASSERT_EQ(cap.handler.SendLSPTracertTriggerMsg(cap.Router(), Targets(1), trace, Client("me", 7)), 0);
    const Bytes& t = cap.sent[1];
    EXPECT_EQ(t[154], 2);
    EXPECT_EQ(EmProto_Wire::Load32(&t[156]), 5u);
    EXPECT_EQ(NativeAt<uint32_t>(t, 180), 0x0302010Au);

    ping.encapsulation = 2;
    EXPECT_EQ(cap.handler.SendLSPPingTriggerMsg(cap.Router(), Targets(1), ping, Client("me", 7)), Handler::kBadAttribute);
    EXPECT_EQ(cap.sent.size(), 2u);
}

TEST(TPOAMTriggers, Heads)
{
    Capture cap;
    ASSERT_EQ(cap.handler.SendPDUTriggerMsg(cap.Router(), Targets(1), 1, 70), 0);
    EXPECT_EQ(cap.sent.back()[16], 0x0A);
    EXPECT_EQ(cap.sent.back()[9], 0);
    ASSERT_EQ(cap.handler.SendAPSTriggerMsg(cap.Router(), Targets(1), 6), 0);
    EXPECT_EQ(cap.sent.back()[16], 7);
    EXPECT_EQ(cap.sent.back()[7], 3);
    EXPECT_EQ(cap.sent.back()[9], 0);

    ETPOAMAlarmTriggerAttribute alarm;
    alarm.SetLck(true);
    ASSERT_EQ(cap.handler.SendAlarmTriggerMsg(cap.Router(), Targets(1), alarm), 0);
    const Bytes& a = cap.sent.back();
    EXPECT_EQ(a[16], 0x07);
    EXPECT_EQ(a[17], 1);
    EXPECT_EQ(a[18], 1);
    EXPECT_EQ(NativeAt<uint32_t>(a, 20), 5000u);
    EXPECT_EQ(EmProto_Wire::Load32(&a[24]), 1u);

    ETPOAMDMTriggerAttribute dm;
    dm.SetPadLength(100);
    ASSERT_EQ(cap.handler.SendDMTriggerMsg(cap.Router(), Targets(198), dm, Client("c", 1)), 0);
    EXPECT_EQ(cap.sent.back().size(), 180u + 198u * 12u);
    EXPECT_EQ(NativeAt<uint32_t>(cap.sent.back(), 148), 1u);
    EXPECT_EQ(NativeAt<uint32_t>(cap.sent.back(), 152), 2u);
    EXPECT_EQ(NativeAt<uint16_t>(cap.sent.back(), 168), 100u);
    EXPECT_EQ(cap.sent.back()[171], 7);

    ETPOAMLMTriggerAttribute lm;
    ASSERT_EQ(cap.handler.SendLMTriggerMsg(cap.Router(), Targets(197), lm, Client("c", 1)), 0);
    EXPECT_EQ(cap.sent[cap.sent.size() - 2].size(), 208u + 196u * 12u);
    EXPECT_EQ(cap.sent.back().size(), 208u + 12u);
    EXPECT_EQ(NativeAt<uint64_t>(cap.sent.back(), 172), 1000u);
    EXPECT_EQ(cap.sent.back()[200], 7);

    ETPOAMPWStatusFaultTriggerAttribute fault;
    fault.SetStatusCode(24);
    ASSERT_EQ(cap.handler.SendPWStatusFaultTriggerMsg(cap.Router(), Targets(1), fault), 0);
    EXPECT_EQ(NativeAt<uint32_t>(cap.sent.back(), 16), 24u);
    EXPECT_EQ(NativeAt<uint16_t>(cap.sent.back(), 20), 30u);
    EXPECT_EQ(cap.sent.back()[22], 1);

    ETPOAMChangeSessionParametersTriggerAttribute cc;
    cc.txIntervalCode = 3;
    ASSERT_EQ(cap.handler.SendCCReconfigTriggerMsg(cap.Router(), Targets(1), cc), 0);
    EXPECT_EQ(cap.sent.back()[17], 3);

    EmProto_EArchive bad = Reader(EmProto_EBlob("0 7 10 1000 1000 2 0 0 0 ", 25));
    ETPOAMDMTriggerAttribute outside;
    bad >> outside;
    EXPECT_EQ(cap.handler.SendDMTriggerMsg(cap.Router(), Targets(1), outside, Client("c", 1)), Handler::kBadAttribute);
}

TEST(TPOAMTriggers, RefusedSendsAreReported)
{
    ConfigTPOAMServer server;
    server.AddRouter(ConfigTPOAMRouter());
    Handler handler(1, nullptr);
    int calls = 0;
    handler.SetFrameSink([&](const Bytes&) { return ++calls == 2; });
    // The first batch is refused, the second taken: the last result counts.
    EXPECT_EQ(handler.SendCVDefectClearTriggerMsg(*server.GetRouterList().GetByID(1), Targets(212)), 0);
    EXPECT_EQ(calls, 2);
    handler.SetFrameSink([](const Bytes&) { return false; });
    EXPECT_EQ(handler.SendCVDefectClearTriggerMsg(*server.GetRouterList().GetByID(1), Targets(1)),
              Handler::kSendRefused);
}
