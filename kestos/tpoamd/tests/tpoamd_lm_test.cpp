// Loss measurement: the default query series with its counters and the
// packet as tshark reads it, the responder's emulated counters in 64 and
// 32 bits and in the Y.1731 form, and a measurement answered through the
// learned information with its matching rules.
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

constexpr uint32_t kWideTxStart = 179, kWideTxStep = 180, kWideRxStart = 181, kWideRxStep = 182;

uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) << 32 | Get32(p + 4); }

class Lm : public OamDaemon {
protected:
    void Make(uint8_t family = 0, bool wide = true, uint64_t rxStart = 900, uint64_t rxStep = 1000)
    {
        Range& r = NewRange(2);
        Edit<uint8_t>(r, kLmFamily, family);
        Edit<bool>(r, kWide64, wide);
        Edit<unsigned long long>(r, kWideTxStart, 5000);
        Edit<unsigned long long>(r, kWideTxStep, 100);
        Edit<unsigned long long>(r, kWideRxStart, rxStart);
        Edit<unsigned long long>(r, kWideRxStep, rxStep);
        Edit<uint8_t>(r, kLmTc, 2);
        Enable();
    }
    void Pdu(uint32_t kind, uint32_t sm = 0)
    {
        Bytes p;
        for (uint32_t v : {1u, 1u, 1u, sm, kind, 2u, 0u}) Append32(p, v);
        Send(Frame(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PDU_TRIGGER, 0, p));
    }
    void Request(uint32_t type, uint32_t reply, uint32_t iterations, std::vector<uint32_t> sms = {0})
    {
        Bytes head = ClientHead(10);
        for (uint64_t v : {7000ull, 10ull, 0ull, 0ull}) AppendHost(head, v);
        for (uint32_t v : {type, reply, iterations, 1000u, 500u}) AppendHost(head, v);
        head.insert(head.end(), {6, 1, 0, 0});
        Send(Trigger(10, head, sms));
    }
    // An IETF LM message (after the G-ACh header).
    static Bytes Ietf(uint8_t flags, uint8_t code, uint16_t session, uint64_t seq, uint64_t c1, uint64_t c3 = 0,
                      uint64_t c4 = 0)
    {
        Bytes m(44, 0);
        m[0] = flags;
        m[1] = code;
        m[2] = uint8_t(session >> 8);
        m[3] = uint8_t(session);
        for (auto [at, v] : {std::pair<int, uint64_t>{4, seq}, {12, c1}, {28, c3}, {36, c4}})
            for (int i = 0; i < 8; i++) m[size_t(at + i)] = uint8_t(v >> (56 - 8 * i));
        return m;
    }
    void Rx(const Bytes& m, uint16_t channel = OV_TPOAM_CH_LM, uint32_t sm = 0)
    {
        if (channel == OV_TPOAM_CH_LM)
            ov_tpoam_ietf_lm_rcv(range, sm, m.data(), uint32_t(m.size()), channel);
        else
            ov_tpoam_y1731_rcv(range, sm, m.data(), uint32_t(m.size()), channel);
        Pump(1);
    }
    ov_tpoam_lm* L(uint32_t sm = 0) { return static_cast<ov_tpoam_lm*>(range->sm[sm].lm); }
};

TEST_F(Lm, TheDefaultQueriesCountFromAThousandInThousands)
{
    Make();
    Pdu(2);
    RunTo(11000);
    ASSERT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    for (size_t n = 0; n < g_sent.size(); n++) {
        const Bytes& p = g_sent[n].bytes;
        ASSERT_EQ(p.size(), 56u);
        EXPECT_EQ(Get32(p.data()), 0x0012CE40u);  // TC 7
        EXPECT_EQ(Get32(p.data() + 8), 0x1000000Bu);
        EXPECT_EQ(p[12], 0x04);  // 64-bit counters
        EXPECT_EQ(p[13], 0x00);  // response requested
        EXPECT_EQ(p[14] << 8 | p[15], 1);
        EXPECT_EQ(Get64(p.data() + 16), n);
        EXPECT_EQ(Get64(p.data() + 24), 1000 * (n + 1));
    }
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LM trigger timed out when waiting for last response.\n"));
    const std::string pcap = root.path + "/lm.pcap";
    WritePcap(pcap, {g_sent[0]});
    EXPECT_EQ(Tshark(pcap, "-Y mplspmilm").size(), 1u);
    EXPECT_EQ(Tshark(pcap, "-T fields -e mpls_pm.version -e mpls_pm.flags.r -e mpls_pm.ctrl.code"),
              (std::vector<std::string>{"0\t0\t0x00\n"}));
}

TEST_F(Lm, TheResponderCountsOnFromItsStart)
{
    Make();
    Rx(Ietf(0x04, 0, 0x77, 5, 1234));
    Rx(Ietf(0x04, 0, 0x77, 6, 2234));
    ASSERT_EQ(g_sent.size(), 2u);
    const Bytes& a = g_sent[0].bytes;
    EXPECT_EQ(Get32(a.data()), 0x0012C440u);  // TC 2
    EXPECT_EQ(a[12], 0x0C);                   // R and T
    EXPECT_EQ(a[13], 1);
    EXPECT_EQ(a[14] << 8 | a[15], 0x77);
    EXPECT_EQ(Get64(a.data() + 16), 5u);
    EXPECT_EQ(Get64(a.data() + 24), 5000u);   // Counter 1: the emulated transmit counter
    EXPECT_EQ(Get64(a.data() + 40), 1234u);   // Counter 3: the query's
    EXPECT_EQ(Get64(a.data() + 48), 900u);    // Counter 4: the emulated receive counter
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 48), 1900u);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 24), 5100u);
    // A query that asks for no response moves nothing.
    Rx(Ietf(0x04, 2, 0x77, 7, 3234));
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(L()->lm_data_rx, 2900u);
}

TEST_F(Lm, ThirtyTwoBitCountersWrapInTheLowWord)
{
    Make(0, false, 4294966296ull, 1500);
    Rx(Ietf(0, 0, 1, 0, 1));
    Rx(Ietf(0, 0, 1, 1, 2));
    EXPECT_EQ(g_sent[0].bytes[12], 0x08);
    EXPECT_EQ(Get64(g_sent[0].bytes.data() + 48), 4294966296ull);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 48), 500u);
}

TEST_F(Lm, AY1731RangeAnswersLmmsAndDropsIetfQueries)
{
    Make(1);
    Rx(Ietf(0x04, 0, 1, 0, 1));
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(Logged(
        "[Rtr1:Intf1:Range1:LSP/PW:0] Configured LM is of type Y1731 and recieved LM Req is of type IETF.Discarding.\n"));
    Bytes lmm{0xE0, 43, 0, 12, 0, 0, 0x30, 0x39, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Rx(lmm, OV_TPOAM_CH_Y1731);
    Rx(lmm, OV_TPOAM_CH_Y1731);
    ASSERT_EQ(g_sent.size(), 2u);
    const Bytes& r = g_sent[1].bytes;
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[12], 0xE0);  // MEL 7
    EXPECT_EQ(r[13], 42);
    EXPECT_EQ(r[15], 12);
    EXPECT_EQ(Get32(r.data() + 16), 12345u);  // TxFCf of the LMM
    EXPECT_EQ(Get32(r.data() + 20), 1900u);   // RxFCf: the receive counter
    EXPECT_EQ(Get32(r.data() + 24), 5100u);   // TxFCb: the transmit counter
    const std::string pcap = root.path + "/lmr.pcap";
    WritePcap(pcap, {g_sent[1]});
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    EXPECT_EQ(Tshark(pcap, "-T fields -e cfm.opcode -e cfm.lmm.lmr.txfcf -e cfm.lmm.lmr.rxfcf -e cfm.lmm.lmr.txfcb"),
              (std::vector<std::string>{"42\t00003039\t0000076c\t000013ec\n"}));  // 12345, 1900, 5100
}

TEST_F(Lm, AMeasurementAnswersWithTheLastResponsesCounters)
{
    Make();
    Request(1, 2, 2);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(Get64(g_sent[0].bytes.data() + 24), 7000u);
    Rx(Ietf(0x0C, 1, 1, 0, 111, 7000, 222));  // the first query's, while sending
    RunTo(1000);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 24), 7010u);
    Rx(Ietf(0x0C, 1, 1, 0, 111, 7000, 222));  // an older one now
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LM Response not matching with Request session id/sequence "
                       "no.Dropping. My session id = 1 , My Sequence no = 1\n"));
    EXPECT_TRUE(Answers(10).empty());
    Rx(Ietf(0x08, 1, 1, 1, 333, 7010, 444));
    const std::vector<Answer> a = Answers(10);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].Count(), 1);
    EXPECT_TRUE(a[0].Last());
    const uint8_t* r = a[0].Record(0);
    EXPECT_EQ(Get32(r + 20), 2u);
    EXPECT_EQ(Get32(r + 24), 2u);
    EXPECT_EQ(r[28], 0);  // the last response had no 64-bit flag
    EXPECT_EQ(Get64(r + 32), 7010u);
    EXPECT_EQ(Get64(r + 40), 444u);
    EXPECT_EQ(Get64(r + 48), 333u);
    EXPECT_FALSE(L()->lm_active);
}

TEST_F(Lm, NoResponseModeAndASecondTrigger)
{
    Make();
    Request(1, 1, 3);
    RunTo(3000);
    ASSERT_EQ(g_sent.size(), 3u);
    for (const Sent& s : g_sent) EXPECT_EQ(s.bytes[13], 2);
    std::vector<Answer> a = Answers(10);
    ASSERT_EQ(a.size(), 1u);  // nothing is owed: answered at once
    EXPECT_EQ(a[0].Count(), 0);
    // A second trigger during the wait: only its own record comes.
    Request(1, 2, 1, {1});
    Pdu(2, 1);
    RunTo(20000, 1000);
    a = Answers(10);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].Count(), 0);
    EXPECT_TRUE(a[1].Last());
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] LM in progress for 1 , aborting on new command.\n"));
}

}  // namespace
