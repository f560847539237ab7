// Delay measurement: the default IETF query series in the RFC 6374 layout,
// the round-trip statistics of a measurement answered through the learned
// information, the NTP conversions, the responder's answers in both styles
// with the padding TLVs it copies, and the responses that are refused.
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

class Dm : public OamDaemon {
protected:
    void Make(uint8_t family = 0, uint8_t responseFormat = 0)
    {
        Range& r = NewRange(2);
        Edit<uint8_t>(r, kDmFamily, family);
        Edit<uint8_t>(r, kDmTsFormat, responseFormat);
        Edit<uint8_t>(r, kDmTc, 3);
        Edit<uint8_t>(r, kMegLevel, 4);
        Enable();
    }
    void Pdu(uint32_t kind, uint32_t sm = 0)
    {
        Bytes p;
        for (uint32_t v : {1u, 1u, 1u, sm, kind, 2u, 0u}) Append32(p, v);
        Send(Frame(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PDU_TRIGGER, 0, p));
    }
    void Request(const Bytes& params, std::vector<uint32_t> sms = {0}, uint8_t option = 0x80)
    {
        Bytes head = ClientHead(11);
        head.insert(head.end(), params.begin(), params.end());
        Send(Trigger(11, head, sms, option));
    }
    ov_tpoam_dm* D(uint32_t sm = 0) { return static_cast<ov_tpoam_dm*>(range->sm[sm].dm); }
    // An RFC 6374 DM response (after the G-ACh header) to the query `q` (a
    // sent packet): T3 in Timestamp 1 and T2 in Timestamp 4, both the given
    // PTP time, the query's Timestamp 1 echoed in Timestamp 3.
    static Bytes IetfResponse(const Bytes& q, uint32_t sec, uint32_t ns, uint8_t code = 1, uint8_t formats = 0x33)
    {
        Bytes m(44, 0);
        m[0] = 0x08;
        m[1] = code;
        m[3] = 44;
        m[4] = formats;
        m[5] = 0x30;
        std::copy(q.begin() + 20, q.begin() + 24, m.begin() + 8);  // session identifier and DS
        for (int at : {12, 36}) {
            for (int i = 0; i < 4; i++) m[size_t(at + i)] = uint8_t(sec >> (24 - 8 * i));
            for (int i = 0; i < 4; i++) m[size_t(at + 4 + i)] = uint8_t(ns >> (24 - 8 * i));
        }
        std::copy(q.begin() + 24, q.begin() + 32, m.begin() + 28);
        return m;
    }
    void Receive(const Bytes& m, int32_t rxMs, uint16_t channel = OV_TPOAM_CH_DM, uint32_t sm = 0)
    {
        struct timeval tv = {time_t(kWallBase + rxMs / 1000), suseconds_t((rxMs % 1000) * 1000)};
        ov_tpoam_pkt_rx_timestamp_set(&tv);
        if (channel == OV_TPOAM_CH_DM)
            ov_tpoam_ietf_dm_rcv(range, sm, m.data(), uint32_t(m.size()), channel);
        else
            ov_tpoam_y1731_rcv(range, sm, m.data(), uint32_t(m.size()), channel);
        ov_tpoam_pkt_rx_timestamp_set(nullptr);
        Pump(1);
    }
    static uint32_t At(const uint8_t* p) { return Get32(p); }
};

TEST_F(Dm, TheDefaultIetfQueriesGoOnceASecondWithTheirPadding)
{
    Make();
    Pdu(1);  // delay measurement with its defaults
    RunTo(11000);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000}));
    for (const Sent& s : g_sent) {
        ASSERT_EQ(s.bytes.size(), 12u + 44u + 100u);
        EXPECT_EQ(Get32(s.bytes.data()), 0x0012CE40u);  // LSP label 300, TC 7, TTL 64
        EXPECT_EQ(Get32(s.bytes.data() + 8), 0x1000000Cu);
        EXPECT_EQ(s.bytes[12], 0x00);                      // version 0, a query
        EXPECT_EQ(s.bytes[13], 0x00);                      // in-band response requested
        EXPECT_EQ(s.bytes[14] << 8 | s.bytes[15], 144);    // message length
        EXPECT_EQ(s.bytes[16], 0x20);                      // QTF NTP, RTF 0
        EXPECT_EQ(s.bytes[17], 0x00);                      // RPTF 0
        EXPECT_EQ(Get32(s.bytes.data() + 20), 1u << 6);    // one session for the series, DS 0
        EXPECT_EQ(Bytes(s.bytes.begin() + 32, s.bytes.begin() + 56), Bytes(24, 0));  // Timestamps 2-4
        EXPECT_EQ(s.bytes[56], 0);                         // a padding TLV to be copied back
        EXPECT_EQ(s.bytes[57], 98);
    }
    // NTP seconds of the wall clock at each send.
    EXPECT_EQ(Get32(g_sent[3].bytes.data() + 24), kWallBase + 3 + OV_TPOAM_NTP_OFFSET);
    EXPECT_EQ(D()->dm_queries_sent, 10u);
    EXPECT_FALSE(D()->dm_active);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] DM trigger timed out when waiting for last response.\n"));
}

// Padding of any length is a row of padding TLVs (RFC 6374 section 3.5.1),
// each at most 257 bytes, the type saying whether it comes back; every byte
// the message carries is written, whatever the memory held before.
TEST_F(Dm, PaddingIsCarriedInPaddingTlvs)
{
    static const auto dirty = [](size_t n) {
        void* p = std::malloc(n);
        if (p) std::memset(p, 0xA5, n);
        return p;
    };
    pal_mem_set_system_allocator(dirty, nullptr);
    Make();
    struct Case {
        uint16_t pad;
        uint8_t copy;
        std::vector<std::pair<uint8_t, uint8_t>> tlvs;
    };
    const Case cases[] = {
        {0, 1, {}},
        {1, 1, {{0, 0}}},  // no TLV is shorter than its head
        {2, 0, {{128, 0}}},
        {258, 1, {{0, 254}, {0, 0}}},
        {600, 0, {{128, 255}, {128, 255}, {128, 84}}},
    };
    for (const Case& c : cases) {
        g_sent.clear();
        Request(DmParams(1, 1, 1, 1000, 1, c.pad, c.copy, 7, 1000));
        ASSERT_EQ(g_sent.size(), 1u) << c.pad;
        const Bytes& m = g_sent[0].bytes;
        const size_t block = c.pad == 1 ? 2 : c.pad;
        ASSERT_EQ(m.size(), 12u + 44u + block) << c.pad;
        EXPECT_EQ(size_t(m[14] << 8 | m[15]), 44u + block);
        EXPECT_EQ(m[13], 2);  // no response requested
        EXPECT_EQ(m[18], 0);
        EXPECT_EQ(m[19], 0);
        EXPECT_EQ(Bytes(m.begin() + 32, m.begin() + 56), Bytes(24, 0)) << c.pad;
        size_t at = 56;
        for (const auto& [type, length] : c.tlvs) {
            ASSERT_LE(at + 2 + length, m.size()) << c.pad;
            EXPECT_EQ(m[at], type) << c.pad;
            EXPECT_EQ(m[at + 1], length) << c.pad;
            EXPECT_EQ(Bytes(m.begin() + long(at) + 2, m.begin() + long(at) + 2 + length), Bytes(length, 0));
            at += 2 + length;
        }
        EXPECT_EQ(at, m.size()) << c.pad;
    }
    pal_mem_set_system_allocator(nullptr, nullptr);
}

TEST_F(Dm, ResponsesOfTenFourteenAndElevenMillisecondsGiveTheStatistics)
{
    Make();
    Request(DmParams(1, 2, 3, 1000, 2, 0, 0, 5, 1000));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes[16], 0x30);  // QTF IEEE PTP
    Receive(IetfResponse(g_sent[0].bytes, kWallBase, 5000000), 10);
    RunTo(1000);
    Receive(IetfResponse(g_sent[1].bytes, kWallBase + 1, 5000000), 1014);
    RunTo(2000);
    Receive(IetfResponse(g_sent[2].bytes, kWallBase + 2, 5000000), 2011);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Recieved last response. Triggered DM completed.\n"));
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(a[0].Last());
    ASSERT_EQ(a[0].Count(), 1);
    EXPECT_EQ(a[0].payload[0], 0xC1);  // the client part
    EXPECT_EQ(Get32(a[0].payload.data() + 132), 1u);
    ASSERT_EQ(a[0].payload.size(), 140u + 96u);
    const uint8_t* r = a[0].Record(0);
    EXPECT_EQ(At(r), 300u);
    EXPECT_EQ(At(r + 4), 13u);
    EXPECT_EQ(At(r + 8), 500u);
    EXPECT_EQ(r[16], 1);
    EXPECT_EQ(At(r + 20), 3u);
    EXPECT_EQ(At(r + 24), 3u);
    const std::vector<std::pair<int, uint32_t>> ns{{32, 11666666}, {40, 11666666}, {48, 10000000}, {56, 10000000},
                                                   {64, 14000000}, {72, 14000000}, {80, 3500000},  {88, 3500000}};
    for (const auto& [at, value] : ns) {
        EXPECT_EQ(At(r + at), 0u) << at;
        EXPECT_EQ(At(r + at + 4), value) << at;
    }
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Av. Strict RTT 0.011666666 , Av. Loose RTT 0.011666666 \n"));
}

TEST_F(Dm, NtpTimesConvertWithTwoToTheThirtyTwoMinusOne)
{
    EXPECT_EQ(ov_tpoam_ntp_frac_to_ns(0x80000000u), 500000000u);
    EXPECT_EQ(ov_tpoam_ntp_frac_to_ns(0xFFFFFFFFu), 1000000000u - 1 + 1);  // the whole second, as scaled
    EXPECT_EQ(ov_tpoam_usec_to_ntp_frac(500000), 0x7FFFFFFFu);
    EXPECT_EQ(ov_tpoam_usec_to_ntp_frac(1), 4294u);
    ov_tpoam_dm_time t{OV_TPOAM_TS_NTP, OV_TPOAM_NTP_OFFSET + 5, 0x40000000u};
    ov_tpoam_dm_time_normalize(&t);
    EXPECT_EQ(t.format, uint32_t(OV_TPOAM_TS_PTP));
    EXPECT_EQ(t.seconds, 5u);
    EXPECT_EQ(t.fraction, 250000000u);
    ov_tpoam_delay out{};
    EXPECT_EQ(ov_tpoam_delay_sub({3, 100}, {1, 200}, &out), 0);
    EXPECT_EQ(out.sec, 1u);
    EXPECT_EQ(out.nsec, 999999900u);
    EXPECT_EQ(ov_tpoam_delay_sub({1, 200}, {3, 100}, &out), 1);  // the magnitude, negative
    EXPECT_EQ(out.sec, 1u);
    const ov_tpoam_delay sum = ov_tpoam_delay_add({1, 600000000}, {0, 500000000});
    EXPECT_EQ(sum.sec, 2u);
    EXPECT_EQ(sum.nsec, 100000000u);
}

TEST_F(Dm, TheResponderAnswersByItsTimestampFormat)
{
    Make(0, 0);  // responses in IEEE PTP
    struct Case {
        uint8_t qtf, code, formats;
    };
    // An NTP query gets "Unsupported Data Format"; a PTP one success.
    for (const Case& c : {Case{2, 0x13, 0x23}, Case{3, 1, 0x33}}) {
        g_sent.clear();
        // Padding TLVs: 4 bytes to copy back, 6 not to, then 90 to copy.
        Bytes q(44, 0);
        q[2] = 0;
        q[3] = 150;
        q[4] = uint8_t(c.qtf << 4);
        Put32(q, 8, 0x1234u << 6 | 5);  // session 0x1234, DS 5
        q[12] = 0xAB;                   // T1
        q.insert(q.end(), {0, 4, 0x5A, 1, 2, 3, 128, 6, 9, 9, 9, 9, 9, 9, 0, 90});
        q.resize(150, 0x77);
        // Only the head of the third TLV arrived: it does not come back.
        Receive(Bytes(q.begin(), q.begin() + 78), 500);
        ASSERT_EQ(g_sent.size(), 1u);
        const Bytes& m = g_sent[0].bytes;
        ASSERT_EQ(m.size(), 12u + 44u + 6u);
        EXPECT_EQ(Get32(m.data()), 0x0012C640u);  // TC 3
        EXPECT_EQ(m[12], 0x08);
        EXPECT_EQ(m[13], c.code);
        EXPECT_EQ(m[14] << 8 | m[15], 50);
        EXPECT_EQ(m[16], c.formats);
        EXPECT_EQ(m[17], 0x30);                      // RPTF IEEE PTP
        EXPECT_EQ(Get32(m.data() + 20), 0x1234u << 6 | 5);
        EXPECT_EQ(Get32(m.data() + 24), kWallBase);  // T3 (PTP seconds)
        EXPECT_EQ(Bytes(m.begin() + 32, m.begin() + 40), Bytes(8, 0));  // Timestamp 2 is the querier's
        EXPECT_EQ(m[40], 0xAB);                      // T1 echoed in Timestamp 3
        EXPECT_EQ(Get32(m.data() + 48), kWallBase);  // T2 in Timestamp 4
        EXPECT_EQ(Get32(m.data() + 52), 500000000u);
        EXPECT_EQ(Bytes(m.begin() + 56, m.end()), (Bytes{0, 4, 0x5A, 1, 2, 3}));
    }
    EXPECT_EQ(D()->dm_queries_rcvd, 2u);
    // An IETF range drops Y.1731 queries.
    g_sent.clear();
    Bytes dmm(37, 0);
    dmm[0] = 0x80;
    dmm[1] = 47;
    dmm[3] = 32;
    Receive(dmm, 700, OV_TPOAM_CH_Y1731);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(Logged(
        "[Rtr1:Intf1:Range1:LSP/PW:0] Configured DM is of type IETF and recieved DM Req of type Y1731.Discarding.\n"));
}

TEST_F(Dm, AnNtpResponderRefusesPtpQueries)
{
    Make(0, 1);
    Bytes q(44, 0);
    q[3] = 44;
    q[4] = 0x30;
    Receive(q, 0);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes[13], 0x13);
    EXPECT_EQ(g_sent[0].bytes[16], 0x32);
    EXPECT_EQ(g_sent[0].bytes[17], 0x20);
    EXPECT_EQ(Get32(g_sent[0].bytes.data() + 48), kWallBase + OV_TPOAM_NTP_OFFSET);
}

using LiveDm = Dm;

TEST_F(LiveDm, Y1731QueriesAndTheirAnswers)
{
    Make(1);
    // DMM of 37 bytes: a DMR of 37 with the End TLV.
    Bytes dmm(37, 0);
    dmm[0] = 0x80;
    dmm[1] = 47;
    dmm[3] = 32;
    dmm[4] = 0x11;
    Receive(dmm, 250, OV_TPOAM_CH_Y1731);
    ASSERT_EQ(g_sent.size(), 1u);
    Bytes dmr = g_sent[0].bytes;
    ASSERT_EQ(dmr.size(), 49u);
    EXPECT_EQ(dmr[12], 0x80);  // MEL 4
    EXPECT_EQ(dmr[13], 46);
    EXPECT_EQ(dmr[15], 32);
    EXPECT_EQ(dmr[16], 0x11);  // TxTimeStampf copied
    EXPECT_EQ(Get32(dmr.data() + 24), kWallBase);
    EXPECT_EQ(Get32(dmr.data() + 28), 250000000u);
    EXPECT_EQ(dmr[48], 0);
    // A DMM with a Data TLV gets it back.
    Bytes withData = dmm;
    withData.resize(36);
    withData.insert(withData.end(), {3, 0, 4, 1, 2, 3, 4, 0});
    g_sent.clear();
    Receive(withData, 300, OV_TPOAM_CH_Y1731);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(Bytes(g_sent[0].bytes.begin() + 48, g_sent[0].bytes.end()), (Bytes{3, 0, 4, 1, 2, 3, 4, 0}));
    // 1DM is counted, not answered.
    g_sent.clear();
    Bytes one(21, 0);
    one[1] = 45;
    one[3] = 16;
    Receive(one, 400, OV_TPOAM_CH_Y1731);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(D()->dm_queries_rcvd, 3u);

    // As querier: one-way 1DMs, no answer record owed.
    Request(DmParams(2, 1, 2, 1000, 1, 0, 0, 7, 1000));
    RunTo(1500);
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].bytes.size(), 33u);
    EXPECT_EQ(g_sent[0].bytes[13], 45);
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 0);
    EXPECT_TRUE(a[0].Last());
    // Two-way: a DMM of 49 bytes, read by tshark.
    g_sent.clear();
    Pdu(1, 1);  // defaults are IETF: make it Y.1731 through a request
    g_sent.clear();
    Request(DmParams(2, 2, 1, 1000, 1, 0, 0, 7, 1000), {1});
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].bytes.size(), 49u);
    const std::string pcap = root.path + "/dmm.pcap";
    WritePcap(pcap, {g_sent[0], Sent{0, dmr}});
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    EXPECT_EQ(Tshark(pcap, "-T fields -e cfm.md.level -e cfm.opcode -e cfm.first.tlv.offset"),
              (std::vector<std::string>{"4\t47\t32\n", "4\t46\t32\n"}));
    // Its DMR: the round trip against the recorded time.
    Bytes answer(37, 0);
    answer[1] = 46;
    answer[3] = 32;
    std::copy(g_sent[0].bytes.begin() + 16, g_sent[0].bytes.begin() + 24, answer.begin() + 4);
    Receive(answer, 1520, OV_TPOAM_CH_Y1731, 1);
    EXPECT_EQ(D(1)->dm_responses, 1u);
    EXPECT_EQ(D(1)->dm_loose_min.nsec, 20000000u);
}

TEST_F(Dm, ResponsesThatDoNotBelongAreDropped)
{
    Make();
    Request(DmParams(1, 2, 1, 1000, 2, 0, 0, 5, 1000));
    const Bytes q = g_sent[0].bytes;
    Bytes other = IetfResponse(q, kWallBase, 0);
    other[11] ^= 0x40;  // the lowest bit of the session identifier
    Receive(other, 5);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] DM Response not matching with Request session id/sequence "
                       "no.Dropping. My session id = 1 \n"));
    Receive(IetfResponse(q, kWallBase, 0, 0x13, 0x32), 5);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] DM Response had error code 19. Not processed.\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Peer might not support PTP DM mode.Might try DM in NTP mode.\n"));
    Receive(IetfResponse(q, kWallBase, 0, 1, 0x31), 5);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0]  IETF DM : Responder time format 1 is unknown.Dropping.\n"));
    // The peer says it sent before it received, or held the query longer
    // than the round trip: not a response.
    Bytes late = IetfResponse(q, kWallBase, 0);
    late[38] = 0x43;  // T2 256 s after T3
    Receive(late, 5);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Peer tx timestamp < Peer rx timestamp. Packet rejected.\n"));
    late[38] = 0x41;  // T2 256 s before T3
    Receive(late, 5);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Loose RTT > Peer processing time! Packet rejected.\n"));
    EXPECT_EQ(D()->dm_responses, 0u);
    // A second trigger aborts the first: its answer is settled without it.
    Pdu(1);
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 0);
    EXPECT_TRUE(a[0].Last());
    EXPECT_EQ(D()->dm_queries_sent, 1u);
}

TEST_F(Dm, TransmitStampReportsAreReadWithinTheirControlMessages)
{
    // A report of the port driver: the 48-bit counter (type 50) and the tag
    // (type 65), each a control message of the socket level.
    uint8_t control[CMSG_SPACE(8) + CMSG_SPACE(4)] = {};
    msghdr msg{};
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = 50;
    c->cmsg_len = CMSG_LEN(8);
    const uint8_t stamp[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE};
    std::memcpy(CMSG_DATA(c), stamp, sizeof stamp);
    c = CMSG_NXTHDR(&msg, c);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = 65;
    c->cmsg_len = CMSG_LEN(4);
    const uint32_t tag = 0x1234;
    std::memcpy(CMSG_DATA(c), &tag, sizeof tag);
    uint64_t counter = 0;
    uint32_t got = 0;
    ASSERT_EQ(ov_tpoam_dm_txtimestamp_parse(control, sizeof control, &counter, &got), 0);
    EXPECT_EQ(counter, 0x010203040506ull);
    EXPECT_EQ(got, 0x1234u);
    // Without the tag, or cut inside the first message, there is no report.
    EXPECT_EQ(ov_tpoam_dm_txtimestamp_parse(control, CMSG_SPACE(8), &counter, &got), -2);
    EXPECT_EQ(ov_tpoam_dm_txtimestamp_parse(control, 11, &counter, &got), -2);
    EXPECT_EQ(ov_tpoam_dm_txtimestamp_parse(control, CMSG_LEN(8) - 1, &counter, &got), -2);
    // A socket whose error queue is empty: nothing read.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    ov_err_read record{fd, nullptr, 0, 0};
    EXPECT_EQ(ov_tpoam_dm_txtimestamp_read(&record), -1);
    EXPECT_EQ(record.would_block, 1);
    close(fd);
}

TEST_F(Dm, ALabelChangeRewritesTheStoredQueryInPlace)
{
    Make();
    Pdu(1);
    RunTo(1500);
    ASSERT_NE(D()->dm_request, nullptr);
    const Bytes before = g_sent.back().bytes;
    g_sent.clear();
    ov_tpoam_replace_packet_labels(range, 0, 1000);
    RunTo(2500);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes& after = g_sent[0].bytes;
    // Label 1000, TC 7 and TTL 64 as before.
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 4), (Bytes{0x00, 0x3E, 0x8E, 0x40}));
    EXPECT_EQ(Bytes(after.begin() + 4, after.begin() + 20), Bytes(before.begin() + 4, before.begin() + 20));
}

// tshark reads our queries and our responder's answers as RFC 6374 DM
// messages, field by field: a PTP query answered in PTP, an NTP query that
// a PTP responder answers with "Unsupported Data Format".
using LiveDmReferee = Dm;

TEST_F(LiveDmReferee, TsharkReadsQueriesAndResponsesAsRfc6374DelayMeasurement)
{
    Make(0, 0);  // responses in IEEE PTP
    Request(DmParams(1, 2, 1, 1000, 2, 20, 1, 7, 1000));
    Receive(Bytes(g_sent[0].bytes.begin() + 12, g_sent[0].bytes.end()), 250);
    Pdu(1, 1);  // the defaults: NTP, 100 bytes of padding to copy back
    ASSERT_EQ(g_sent.size(), 3u);
    Receive(Bytes(g_sent[2].bytes.begin() + 12, g_sent[2].bytes.end()), 250);
    ASSERT_EQ(g_sent.size(), 4u);
    const std::string pcap = root.path + "/dm.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    setenv("TZ", "UTC", 1);
    const std::vector<std::string> lines =
        Tshark(pcap, "-Y mplspmdm -T fields -e mpls_pm.version -e mpls_pm.flags.r -e mpls_pm.flags.t "
                     "-e mpls_pm.ctrl.code -e mpls_pm.length -e mpls_pm.qtf -e mpls_pm.rtf -e mpls_pm.rptf "
                     "-e mpls_pm.session.id -e mpls_pm.timestamp1.ptp -e mpls_pm.timestamp1.ntp "
                     "-e mpls_pm.timestamp3_ptp -e mpls_pm.timestamp4.ptp");
    // tshark shows the session word as it stands, the 26-bit identifier 1
    // above the 6-bit DS field: 64.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "0\t0\t0\t0x00\t64\t3\t0\t0\t64\t1000000.000000000\t\t\t\n",
                         "0\t1\t0\t0x01\t64\t3\t3\t3\t64\t1000000.000000000\t\t1000000.000000000\t1000000.250000000\n",
                         "0\t0\t0\t0x00\t144\t2\t0\t0\t64\t\tJan 12, 1970 13:46:40.000000000 UTC\t\t\n",
                         // tshark reads Timestamp 3 in the RTF; the query's
                         // T1 is there in its own format (NTP seconds).
                         "0\t1\t0\t0x13\t144\t2\t3\t3\t64\t1000000.000000000\t\t2209988800.000000000\t"
                         "1000000.250000000\n",
                     }));
}

}  // namespace
