// Loss measurement: the default query series with its counters in the
// RFC 6374 layout, the responder's emulated counters in 64 and 32 bits and
// in the Y.1731 form, and a measurement answered through the learned
// information with its matching rules.
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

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
    enum : uint8_t { kQuery = 0x00, kResponse = 0x08, k32 = 0x01, k64 = 0x81 };  // flags; DFlags X with OTF 1
    // An RFC 6374 LM message (after the G-ACh header): the sequence number
    // in the origin timestamp.
    static Bytes Ietf(uint8_t flags, uint8_t dflags, uint8_t code, uint16_t session, uint64_t seq, uint64_t c1,
                      uint64_t c3 = 0, uint64_t c4 = 0)
    {
        Bytes m(52, 0);
        m[0] = flags;
        m[1] = code;
        m[3] = 52;
        m[4] = dflags;
        Put32(m, 8, uint32_t(session) << 6);
        for (auto [at, v] : {std::pair<int, uint64_t>{12, seq}, {20, c1}, {36, c3}, {44, c4}})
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
    // Every byte of the message is written, whatever the memory held.
    static const auto dirty = [](size_t n) {
        void* p = std::malloc(n);
        if (p) std::memset(p, 0xA5, n);
        return p;
    };
    pal_mem_set_system_allocator(dirty, nullptr);
    Make();
    Pdu(2);
    RunTo(11000);
    ASSERT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    for (size_t n = 0; n < g_sent.size(); n++) {
        const Bytes& p = g_sent[n].bytes;
        ASSERT_EQ(p.size(), 12u + 52u);
        EXPECT_EQ(Get32(p.data()), 0x0012CE40u);  // TC 7
        EXPECT_EQ(Get32(p.data() + 8), 0x1000000Bu);
        EXPECT_EQ(p[12], 0x00);                   // version 0, a query, no traffic class
        EXPECT_EQ(p[13], 0x00);                   // response requested
        EXPECT_EQ(p[14] << 8 | p[15], 52);        // message length
        EXPECT_EQ(p[16], 0x81);                   // X (64-bit counters), sequence-number origin
        EXPECT_EQ(Bytes(p.begin() + 17, p.begin() + 20), Bytes(3, 0));
        EXPECT_EQ(Get32(p.data() + 20), 1u << 6);  // session 1, DS 0
        EXPECT_EQ(Get64(p.data() + 24), n);        // the sequence number
        EXPECT_EQ(Get64(p.data() + 32), 1000 * (n + 1));
        EXPECT_EQ(Bytes(p.begin() + 40, p.end()), Bytes(24, 0));  // Counters 2-4
    }
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LM trigger timed out when waiting for last response.\n"));
    pal_mem_set_system_allocator(nullptr, nullptr);
}

TEST_F(Lm, TheResponderCountsOnFromItsStart)
{
    Make();
    Rx(Ietf(kQuery, k64, 0, 0x77, 5, 1234));
    Rx(Ietf(kQuery, k64, 0, 0x77, 6, 2234));
    ASSERT_EQ(g_sent.size(), 2u);
    const Bytes& a = g_sent[0].bytes;
    ASSERT_EQ(a.size(), 64u);
    EXPECT_EQ(Get32(a.data()), 0x0012C440u);  // TC 2
    EXPECT_EQ(a[12], 0x08);                   // R
    EXPECT_EQ(a[13], 1);
    EXPECT_EQ(a[14] << 8 | a[15], 52);
    EXPECT_EQ(a[16], 0x81);                   // X, the query's origin format
    EXPECT_EQ(Get32(a.data() + 20), 0x77u << 6);
    EXPECT_EQ(Get64(a.data() + 24), 5u);      // the query's sequence number
    EXPECT_EQ(Get64(a.data() + 32), 5000u);   // Counter 1: the emulated transmit counter
    EXPECT_EQ(Get64(a.data() + 40), 0u);      // Counter 2: the querier's to write
    EXPECT_EQ(Get64(a.data() + 48), 1234u);   // Counter 3: the query's
    EXPECT_EQ(Get64(a.data() + 56), 900u);    // Counter 4: the emulated receive counter
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 56), 1900u);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 32), 5100u);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 24), 6u);
    // A query that asks for no response moves nothing.
    Rx(Ietf(kQuery, k64, 2, 0x77, 7, 3234));
    EXPECT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(L()->lm_data_rx, 2900u);
}

TEST_F(Lm, ThirtyTwoBitCountersWrapInTheLowWord)
{
    Make(0, false, 4294966296ull, 1500);
    Rx(Ietf(kQuery, k32, 0, 1, 0, 1));
    Rx(Ietf(kQuery, k32, 0, 1, 1, 2));
    EXPECT_EQ(g_sent[0].bytes[12], 0x08);
    EXPECT_EQ(g_sent[0].bytes[16], 0x01);  // no X
    EXPECT_EQ(Get64(g_sent[0].bytes.data() + 56), 4294966296ull);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 56), 500u);
}

using LiveLm = Lm;

TEST_F(LiveLm, AY1731RangeAnswersLmmsAndDropsIetfQueries)
{
    Make(1);
    Rx(Ietf(kQuery, k64, 0, 1, 0, 1));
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
    EXPECT_EQ(Get64(g_sent[0].bytes.data() + 32), 7000u);
    Rx(Ietf(kResponse, k64, 1, 1, 0, 111, 7000, 222));  // the first query's, while sending
    RunTo(1000);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(Get64(g_sent[1].bytes.data() + 32), 7010u);
    Rx(Ietf(kResponse, k64, 1, 1, 0, 111, 7000, 222));  // an older one now
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LM Response not matching with Request session id/sequence "
                       "no.Dropping. My session id = 1 , My Sequence no = 1\n"));
    EXPECT_TRUE(Answers(10).empty());
    Rx(Ietf(kResponse, k32, 1, 1, 1, 333, 7010, 444));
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

// tshark reads our query and our responder's answer as RFC 6374 inferred
// LM messages (channel 0x000B), field by field.
using LiveLmReferee = Lm;

TEST_F(LiveLmReferee, TsharkReadsTheQueryAndTheResponseAsRfc6374LossMeasurement)
{
    Make();
    Pdu(2);
    RunTo(1000);
    ASSERT_EQ(g_sent.size(), 2u);
    Rx(Bytes(g_sent[1].bytes.begin() + 12, g_sent[1].bytes.end()));
    ASSERT_EQ(g_sent.size(), 3u);
    const std::string pcap = root.path + "/lm.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    const std::vector<std::string> lines =
        Tshark(pcap, "-Y mplspmilm -T fields -e mpls_pm.version -e mpls_pm.flags.r -e mpls_pm.flags.t "
                     "-e mpls_pm.ctrl.code -e mpls_pm.length -e mpls_pm.dflags.x -e mpls_pm.dflags.b -e mpls_pm.otf "
                     "-e mpls_pm.session.id -e mpls_pm.origin.timestamp.seq -e mpls_pm.counter1 -e mpls_pm.counter2 "
                     "-e mpls_pm.counter3 -e mpls_pm.counter4");
    // The session word as it stands (identifier 1 above the DS field);
    // the sequence number as the origin timestamp in its own format.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0\t0\t0\t0x00\t52\t1\t0\t1\t64\t0\t1000\t0\t0\t0\n",
                         "0\t0\t0\t0x00\t52\t1\t0\t1\t64\t1\t2000\t0\t0\t0\n",
                         "0\t1\t0\t0x01\t52\t1\t0\t1\t64\t1\t5000\t0\t2000\t900\n",
                     }));
}

}  // namespace
