// PW status: the send schedule and its acknowledgements on the manual
// clock, received status with its timeouts and acknowledgements, the
// message checks, and the packet as tshark reads it.
#include "eTPOAMTriggerAttributes.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

class PwStatus : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
        const uint32_t id = cfg.AddInterface(1, "eth-pw");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(55, id, "eth-pw");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        Range& r = cfg.AddRange(1, 1);
        r.SetRangeType(Range::kPwRange);
        r.SetLspCount(1);
        r.SetPwPerLsp(2);
        Edit<uint8_t>(r, kCcCvType, 2);  // no continuity check: only PW status leaves
        Edit<uint32_t>(r, kLspOutStart, 300);
        Edit<uint32_t>(r, kPwOutStart, 900);
        Edit<uint8_t>(r, kPwsTc, 3);
        Edit<uint16_t>(r, kAckRefresh, 45);
        Send(cfg.RangeMsg(1, 1, 1));
        range = RangeOf(1, 1, 1);
        ASSERT_NE(range, nullptr);
        cfg.builder.SetFrameSink([this](const Bytes& b) {
            Send(b);
            return true;
        });
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
    }
    // Their timers run in 100 ms steps.
    void RunTo(int32_t at, int32_t step = 100) { Daemon::RunTo(at, step); }
    void SendStatus(uint32_t code, uint16_t interval, uint32_t sm = 1)
    {
        TPOAM::ETPOAMPWStatusFaultTriggerAttribute a;
        a.SetStatusCode(code);
        a.SetInterval(interval);
        a.SetPwTtl(2);
        EmProto_EMultiComponentId pw(std::vector<uint32_t>{1, 1});
        pw.SetIds({sm + 1});  // the paths count from 1
        cfg.builder.SendPWStatusFaultTriggerMsg(cfg.R(1), {pw}, a);
    }
    std::vector<int32_t> SendTimes(int32_t from = 0)
    {
        std::vector<int32_t> out;
        for (const Sent& s : g_sent)
            if (s.at >= from) out.push_back(s.at);
        return out;
    }
    // A status message from the peer (after the ACH): ACH TLV header,
    // common header, extra TLVs, then the PW Status TLV.
    Bytes Message(uint32_t code, uint16_t refresh, bool ack = false, const Bytes& before = {}, uint16_t statusLength = 4)
    {
        Bytes m{0, 0, 0, 0, uint8_t(refresh >> 8), uint8_t(refresh), 0, uint8_t(ack ? 0x80 : 0)};
        m.insert(m.end(), before.begin(), before.end());
        const Bytes tlv{0x09, 0x6A, uint8_t(statusLength >> 8), uint8_t(statusLength)};
        m.insert(m.end(), tlv.begin(), tlv.end());
        for (int i = 3; i >= 0; i--) m.push_back(uint8_t(code >> (8 * i)));
        m[6] = uint8_t(m.size() - 8);
        return m;
    }
    void Receive(const Bytes& m, uint32_t sm = 1) { ov_tpoam_pw_status_rx(range, sm, m.data(), uint32_t(m.size())); }
    ov_tpoam_pws& Pws(uint32_t sm = 1) { return range->sm[sm].pws; }
    Config cfg;
    ov_tpoam_lsp_pw_range* range = nullptr;
};

TEST_F(PwStatus, ACommandSendsAtOnceAfterOneSecondAndThenEveryRefresh)
{
    SendStatus(1, 10);
    RunTo(21000);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 11000, 21000}));
    EXPECT_EQ(Pws().fault_tx_count, 4u);
    // The packet: LSP label, PW label with the command's TTL, ACH 0x0027,
    // refresh 10, one PW Status TLV of code 1.
    const Bytes golden{0x00, 0x12, 0xC6, 0x40, 0x00, 0x38, 0x57, 0x02, 0x10, 0x00, 0x00, 0x27, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x0A, 0x08, 0x00, 0x09, 0x6A, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(g_sent[0].bytes, golden);
    // The peer asks for 30 s: once more after a second with 30, then every 30.
    RunTo(25000);
    Receive(Message(1, 30, true));
    RunTo(90000);
    EXPECT_EQ(SendTimes(25000), (std::vector<int32_t>{26000, 56000, 86000}));
    EXPECT_EQ(g_sent.back().bytes[17], 30);
    EXPECT_EQ(Pws().refresh, 30);
    // An acknowledgement of another code is dropped, one with refresh 0 stops.
    Receive(Message(2, 0, true));
    Receive(Message(1, 0, true));
    RunTo(200000, 1000);
    EXPECT_EQ(SendTimes(90000).size(), 0u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1]  Recieved PW Ack with code 2 , am sending 1 , dropped.\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Got 0 intv ACK. Stop sending PW Status.\n"));
    Receive(Message(1, 0, true));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1]  Recieved PW Ack when not sending anything!!\n"));
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), 1062), 0u);
}

TEST_F(PwStatus, ReceivedStatusTimesOutAfterThreeAndAHalfRefreshes)
{
    Receive(Message(0x11, 10));
    EXPECT_EQ(Pws().remote_status, 0x11u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Fault timeout:Started Rx timeout of 35 s.\n"));
    RunTo(30000, 1000);
    Receive(Message(0x11, 10));  // the same refresh: the wait starts again
    RunTo(64000, 1000);
    EXPECT_EQ(Pws().remote_status, 0x11u);
    RunTo(65000, 1000);
    EXPECT_EQ(Pws().remote_status, 0u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Stopped receiving PW Status. Clear status.\n"));
    // A slower sender: the timeout follows its refresh.
    Receive(Message(0x4, 10));
    RunTo(70000, 1000);
    Receive(Message(0x4, 20));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] PW Status: Slow timer : Changing timeout from 35 to 70 s \n"));
    RunTo(139000, 1000);
    EXPECT_EQ(Pws().remote_status, 0x4u);
    RunTo(140000, 1000);
    EXPECT_EQ(Pws().remote_status, 0u);
    EXPECT_EQ(Pws().fault_rx_count, 4u);
}

TEST_F(PwStatus, StatusMessagesAreAcknowledgedAtOnce)
{
    const Bytes extra{0x00, 0x01, 0x00, 0x02, 0xAB, 0xCD};  // an unknown TLV before the status
    Receive(Message(0x8, 10, false, extra));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1]  Unknown TLV in PW Status message Type 1 Len 2\n"));
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes& ack = g_sent[0].bytes;
    // TTL 64 in both entries, the received TLVs copied, refresh of the
    // range, the A bit.
    EXPECT_EQ(Bytes(ack.begin(), ack.begin() + 12),
              (Bytes{0x00, 0x12, 0xC6, 0x40, 0x00, 0x38, 0x57, 0x40, 0x10, 0x00, 0x00, 0x27}));
    Bytes expected = Message(0x8, 45, true, extra);
    EXPECT_EQ(Bytes(ack.begin() + 12, ack.end()), expected);
    // A clear: status gone at once, acknowledged with refresh 0.
    Receive(Message(0, 10));
    EXPECT_EQ(Pws().remote_status, 0u);
    EXPECT_EQ(Pws().clear_rx_count, 1u);
    EXPECT_EQ(g_sent.back().bytes[16], 0);
    EXPECT_EQ(g_sent.back().bytes[17], 0);
    uint32_t counters[OV_TPOAM_CNT_COUNT + 3] = {};
    ov_stat_sum(counters);
    EXPECT_EQ(counters[ov_port_ctx_current()->group_first[0] + OV_TPOAM_CNT_PWS_RX], 2u);
    EXPECT_EQ(counters[ov_port_ctx_current()->group_first[0] + OV_TPOAM_CNT_PWS_TX], 0u);  // acks are not counted
}

TEST_F(PwStatus, MalformedMessagesAreDroppedUnanswered)
{
    struct Case {
        const char* what;
        Bytes message;
        std::string line;
    };
    const std::string p = "[Rtr1:Intf1:Range1:LSP/PW:1] ";
    Bytes longTlvs = Message(1, 10);
    longTlvs[1] = 200;  // ACH TLVs beyond the packet
    Bytes longTotal = Message(1, 10);
    longTotal[6] = 40;
    Bytes cutHeader = Message(1, 10, false, {0x00, 0x01, 0x00, 0x00});
    cutHeader.resize(14);  // the unknown TLV, then 2 octets: no room for a header
    cutHeader[6] = 0;
    const Case cases[] = {
        {"3 octets", {0, 0, 0}, p + "Packet length is too small.Cant contain ACh Header also.!\n"},
        {"ACH TLVs", longTlvs, p + "GAch TLV Header contains TLVs of length 200. Not enough bytes in packet. Exiting!\n"},
        {"no common header", {0, 0, 0, 0, 0, 10}, p + "No space even for PW Status common header part. Packet too small. Dropping.\n"},
        {"total length", longTotal, p + "PW Common header specifies TLV length of 40 bytes.Not enough bytes in packet (16) . Dropping.\n"},
        {"status of 8", Message(1, 10, false, {}, 8), p + "Got PW Status TLV but length was unexpected (8)- Exp-4\n"},
        {"cut TLV header", cutHeader, p + "Ran out of buffer while parsing Type 0 , Len 0 TLV\n"},
    };
    for (const Case& c : cases) {
        Receive(c.message);
        EXPECT_TRUE(Logged(c.line)) << c.what;
    }
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(Pws().fault_rx_count, 0u);
}

TEST_F(PwStatus, ARefreshOfZeroRunsItsTimersEverySecond)
{
    // The clear command as the command line builds it, refresh 0: router
    // (processor order), refresh, PW TTL, then the list.
    Bytes b(12 + 8 + 4 + 12, 0);
    b[0] = OV_TPOAM_APP_ID;
    b[3] = uint8_t(b.size() - 4);
    b[6] = 2;
    b[7] = 9;
    b[11] = uint8_t(b.size() - 12);
    PutHost<uint32_t>(b, 12, 1);
    b[12 + 6] = 1;
    Put32(b, 12 + 8, 1);
    PutHost<uint32_t>(b, 12 + 12, 1);
    PutHost<uint32_t>(b, 12 + 16, 1);
    PutHost<uint32_t>(b, 12 + 20, 0);
    Send(b);
    RunTo(3500);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000}));
    EXPECT_EQ(range->sm[0].pws.clear_tx_count, 4u);
}

// A referee: tshark, run as a process, finds nothing malformed or worth a
// warning and reads the fields as we meant them.
using LivePwStatusReferee = PwStatus;

TEST_F(LivePwStatusReferee, TsharkReadsThePacketAndTheAcknowledgementAsPwStatus)
{
    SendStatus(0x10, 600, 0);
    Receive(Message(0x2, 10), 0);
    ASSERT_EQ(g_sent.size(), 2u);
    // tshark's PW OAM dissector knows the message without the ACH TLV
    // header (RFC 7026 retired ACH TLVs): it reads what follows it.
    std::vector<Sent> messages = g_sent;
    for (Sent& m : messages) m.bytes.erase(m.bytes.begin() + 12, m.bytes.begin() + 16);
    const std::string pcap = root.path + "/pws.pcap";
    WritePcap(pcap, messages);
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    const std::vector<std::string> lines =
        Tshark(pcap, "-T fields -e pw_oam.refresh-timer -e pw_oam.flags_a -e pw_oam.total-tlv-len -e pw_oam.tlv-type "
                     "-e pw_oam.tlv-len");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0x0258\t0\t0x08\t0x096a\t0x0004\n");
    EXPECT_EQ(lines[1], "0x002d\t1\t0x08\t0x096a\t0x0004\n");
}

}  // namespace
