// AIS and LCK: the send timelines of both styles on the manual clock, the
// fast clear, the receive defects and their timers, the packets read back
// by tshark, and the alarm trigger as the library writes it.
#include <set>

#include "eTPOAMTriggerAttributes.h"
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

class Alarm : public OamDaemon {
protected:
    void Make(uint8_t style /* 0 IETF, 1 Y.1731 */, uint32_t count = 1)
    {
        Range& r = NewRange(count);
        Edit<uint8_t>(r, kAlarmStyle, style);
        Edit<uint8_t>(r, kMegLevel, 5);
        Enable();
    }
    // The alarm trigger (sub-code 12): router, bits, style, action, fast
    // clear, period in ms.
    void Alarm_(uint8_t bits, uint8_t style, bool start, uint32_t periodMs, bool fastClear = false,
                std::vector<uint32_t> sms = {0})
    {
        Bytes head;
        AppendHost<uint32_t>(head, 1);
        head.push_back(bits);
        head.push_back(style);
        head.push_back(start ? 1 : 2);
        head.push_back(fastClear ? 1 : 0);
        AppendHost<uint32_t>(head, periodMs);
        Send(Trigger(12, head, sms));
    }
    ov_tpoam_alarm* A(uint32_t sm = 0) { return static_cast<ov_tpoam_alarm*>(range->sm[sm].alarm); }
    static Bytes Fm(uint8_t type, uint8_t flags, uint8_t refresh) { return {0x10, type, flags, refresh, 0}; }
    static Bytes Y1731(uint8_t opcode, uint8_t flags) { return {0xA0, opcode, flags, 0, 0}; }
    void RxIetf(const Bytes& m) { ov_tpoam_fault_oam_rcv(range, 0, m.data(), uint32_t(m.size()), OV_TPOAM_CH_FAULT); }
    void RxY1731(const Bytes& m) { ov_tpoam_y1731_rcv(range, 0, m.data(), uint32_t(m.size()), OV_TPOAM_CH_Y1731); }
    std::array<uint8_t, OV_TPOAM_CCCV_RECORD_LEN> Record()
    {
        std::array<uint8_t, OV_TPOAM_CCCV_RECORD_LEN> rec{};
        ov_tpoam_pack_sm_learned_info_entry(rec.data(), range, 0);
        return rec;
    }
};

using LiveAlarm = Alarm;

TEST_F(LiveAlarm, IetfAisGoesThreeTimesASecondApartThenOncePerPeriod)
{
    Make(0);
    Alarm_(kAis | kLinkDown, 1, true, 10000);
    RunTo(22000);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 12000, 22000}));
    // LSP label 300 and the GAL, TC 7; channel 0x0058; version 1, AIS, L,
    // refresh 10 s, no TLVs.
    const Bytes golden{0x00, 0x12, 0xCE, 0x40, 0x00, 0x00, 0xDF, 0x01, 0x10, 0x00, 0x00, 0x58,
                       0x10, 0x01, 0x02, 0x0A, 0x00};
    EXPECT_EQ(g_sent[0].bytes, golden);
    EXPECT_EQ(A()->ais_tx_count, 5u);
    const std::string pcap = root.path + "/ais.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    const auto lines = Tshark(pcap, "-T fields -e mplstp_oam.version -e mplstp_oam.message.type -e mplstp_oam.flag_l "
                                    "-e mplstp_oam.flag_r -e mplstp_oam.refresh.timer");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0x10\t1\t1\t0\t10\n");  // version 1 in the high nibble

    // A start while it runs changes nothing.
    Alarm_(kAis, 1, true, 1000);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] AIS in progress for 0 , ignoring new command.\n"));
    // Fast clear: three messages with R at once and a second apart, the
    // alarm released a second after the third.
    g_sent.clear();
    Alarm_(kAis, 1, false, 10000, true);
    RunTo(24900);
    EXPECT_TRUE(A()->ais_active);
    RunTo(25000);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{22000, 23000, 24000}));
    for (const Sent& s : g_sent) EXPECT_EQ(s.bytes[14], 0x03);  // L and R
    EXPECT_FALSE(A()->ais_active);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] clearing AIS resources after 3 fastclear messages.\n"));
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_SM_THREAD_ARG), 0u);
}

TEST_F(LiveAlarm, IetfPeriodsOfOneSecondAndBeyondTheRefreshOctet)
{
    Make(0, 2);
    Alarm_(kLck, 1, true, 1000, false, {0});
    RunTo(4000);
    EXPECT_EQ(SendTimes(), (std::vector<int32_t>{0, 1000, 2000, 3000, 4000}));
    EXPECT_EQ(g_sent[0].bytes[13], 2);   // Lock Report
    EXPECT_EQ(g_sent[0].bytes[14], 0);   // no flags for LCK
    EXPECT_EQ(g_sent[0].bytes[15], 1);
    const std::string pcap = root.path + "/lkr.pcap";
    WritePcap(pcap, {g_sent[0]});
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    EXPECT_EQ(Tshark(pcap, "-T fields -e mplstp_oam.message.type -e mplstp_oam.refresh.timer"),
              (std::vector<std::string>{"2\t1\n"}));  // Lock Report
    g_sent.clear();
    // 300 s does not fit the octet: the longest refresh it can say.
    Alarm_(kAis, 1, true, 300000, false, {1});
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent[0].bytes[15], 255);
}

TEST_F(LiveAlarm, Y1731AisAndLckGoOncePerPeriodWithTheirPeriodCode)
{
    Make(1, 2);
    Alarm_(kAis, 2, true, 10000, false, {0});
    Alarm_(kLck, 2, true, 60000, false, {1});
    RunTo(60000, 1000);
    std::vector<int32_t> ais, lck;
    for (const Sent& s : g_sent) (s.bytes[13] == 33 ? ais : lck).push_back(s.at);
    EXPECT_EQ(ais, (std::vector<int32_t>{0, 10000, 20000, 30000, 40000, 50000, 60000}));
    EXPECT_EQ(lck, (std::vector<int32_t>{0, 60000}));
    // Channel 0x8902, MEL 5, the period code 4 (1 s) or 6 (1 min).
    const Bytes golden{0x00, 0x12, 0xCE, 0x40, 0x00, 0x00, 0xDF, 0x01, 0x10, 0x00, 0x89, 0x02,
                       0xA0, 0x21, 0x04, 0x00, 0x00};
    EXPECT_EQ(g_sent[0].bytes, golden);
    const std::string pcap = root.path + "/y1731.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    const auto lines = Tshark(pcap, "-T fields -e cfm.md.level -e cfm.opcode -e cfm.flags.ais_lck_Period");
    ASSERT_EQ(lines.size(), g_sent.size());
    EXPECT_EQ(lines[0], "5\t33\t4\n");
    EXPECT_EQ(lines[1], "5\t35\t6\n");
    // A fast clear asked of a Y.1731 alarm stops it at once, without R.
    g_sent.clear();
    Alarm_(kAis, 2, false, 10000, true, {0});
    RunTo(80000, 1000);
    for (const Sent& s : g_sent) EXPECT_NE(s.bytes[13], 33);
    EXPECT_FALSE(static_cast<ov_tpoam_alarm*>(range->sm[0].alarm)->ais_active);
    // A clear of the other style is ignored.
    Alarm_(kLck, 1, false, 60000, false, {1});
    EXPECT_TRUE(static_cast<ov_tpoam_alarm*>(range->sm[1].alarm)->lck_active);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] LCK clear ignored due to protocol mismatch.\n"));
}

TEST_F(Alarm, StartingOneAlarmKeepsTheOthersSettings)
{
    Make(0);
    Alarm_(kAis, 1, true, 10000);
    Alarm_(kLck, 2, true, 60000);
    EXPECT_EQ(A()->alarm_settings.ais_mode, uint32_t(OV_TPOAM_ALARM_IETF));
    EXPECT_EQ(A()->alarm_settings.ais_period_ms, 10000u);
    EXPECT_EQ(A()->alarm_settings.lck_mode, uint32_t(OV_TPOAM_ALARM_Y1731));
    RunTo(22000);
    std::vector<int32_t> ais;
    for (const Sent& s : g_sent)
        if (s.bytes[11] == 0x58) ais.push_back(s.at);
    EXPECT_EQ(ais, (std::vector<int32_t>{0, 1000, 2000, 12000, 22000}));
}

TEST_F(Alarm, ReceivedAisKeepsADefectForThreeAndAHalfRefreshes)
{
    Make(0);
    RxIetf(Fm(1, 0, 1));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Started timeout of 3500 ms for AIS Rx.\n"));
    ASSERT_TRUE(A()->ais_rx);
    const uint32_t began = A()->ais_rx_start_us;
    RunTo(3000);
    RxIetf(Fm(1, 0, 1));  // the same refresh: the wait starts again
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] rescheduled timer of 3500 ms for AIS Rx.\n"));
    RunTo(6000);
    EXPECT_TRUE(A()->ais_rx);
    RxIetf(Fm(1, 0, 2));  // a longer refresh replaces the timer, the start stays
    EXPECT_EQ(A()->ais_rx_timeout_ms, 7000u);
    EXPECT_EQ(A()->ais_rx_start_us, began);
    auto rec = Record();
    EXPECT_EQ(rec[19], 1);  // IETF AIS defect
    EXPECT_EQ(rec[21], 1);
    EXPECT_EQ(rec[23], 2);  // without the link-down indication
    EXPECT_EQ(Get32(&rec[28]), 3u);
    EXPECT_EQ(Get32(&rec[44]), 6u);  // in force for 6 s
    RunTo(12900);
    EXPECT_TRUE(A()->ais_rx);
    RunTo(13000);
    EXPECT_FALSE(A()->ais_rx);
    EXPECT_EQ(A()->ais_rx_duration_us, 13000000u);
    rec = Record();
    EXPECT_EQ(rec[19], 3);
    EXPECT_EQ(Get32(&rec[44]), 13u);  // the duration
    EXPECT_EQ(Get32(&rec[48]), 13u);  // since it began
    // A removal without a defect only counts.
    RxIetf(Fm(1, 1, 1));
    EXPECT_EQ(A()->ais_rx_count, 4u);
    EXPECT_FALSE(A()->ais_rx);
    // With a defect the removal ends it at once.
    RxIetf(Fm(1, 0, 1));
    RxIetf(Fm(1, 1, 1));
    EXPECT_FALSE(A()->ais_rx);
    EXPECT_EQ(A()->ais_rx_timeout_ms, 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_SM_THREAD_ARG), 0u);
}

TEST_F(Alarm, LinkDownAndLockForceBfdDownOncePerDefect)
{
    Range& r = NewRange(1);
    Edit<uint8_t>(r, kCcCvType, 0);  // BFD
    Enable();
    ov_tpoam_cccv* cc = ov_tpoam_cccv_of(range, 0);
    ASSERT_NE(cc, nullptr);
    uint8_t* own = cc->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET;
    // The session in Init, as its machine and its frame hold it.
    const auto init = [&] {
        ov_st_init(&cc->bfd_state, OV_TPOAM_BFD_INIT);
        own[1] = uint8_t((own[1] & 0x3F) | OV_TPOAM_BFD_INIT << 6);
    };
    init();
    RxIetf(Fm(1, 2, 1));
    EXPECT_EQ(ov_tpoam_bfd_state(cc), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(own[0] & 0x1F, 5) << "path down";
    init();
    RxIetf(Fm(1, 2, 1));  // the same defect: not forced again
    EXPECT_EQ(ov_tpoam_bfd_state(cc), OV_TPOAM_BFD_INIT);
    EXPECT_EQ(Record()[23], 1);
    EXPECT_STREQ(ov_tpoam_cc_rx_fault(range, 0), "LDI");
    RxIetf(Fm(1, 0, 1));  // the bit goes, the defect stays
    EXPECT_FALSE(A()->fault_flags & OV_TPOAM_FAULT_LINK_DOWN);
    EXPECT_TRUE(A()->ais_rx);
    EXPECT_EQ(ov_tpoam_cc_rx_fault(range, 0), nullptr);
    RxIetf(Fm(2, 0, 1));
    EXPECT_EQ(ov_tpoam_bfd_state(cc), OV_TPOAM_BFD_DOWN);
    init();
    RxIetf(Fm(2, 0, 1));
    EXPECT_EQ(ov_tpoam_bfd_state(cc), OV_TPOAM_BFD_INIT);
    EXPECT_EQ(A()->lck_rx_count, 2u);
    EXPECT_STREQ(ov_tpoam_cc_rx_fault(range, 0), "LKR");
}

TEST_F(Alarm, MessagesOfTheWrongStyleOrWithoutAPeriodChangeNothing)
{
    Make(1);
    RxIetf(Fm(1, 0, 1));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] We are configured not to support IETF Alarm\n"));
    RxY1731(Y1731(35, 4));
    ASSERT_TRUE(A()->lck_rx);
    RxY1731(Y1731(35, 5));  // no period code: the running defect stays as it was
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] unable to compute valid timeout from packet.\n"));
    EXPECT_EQ(A()->lck_rx_count, 1u);
    RunTo(3500);
    EXPECT_FALSE(A()->lck_rx);
    // Short messages are dropped before they are read.
    const uint8_t shortFm[3] = {0x10, 1, 0};
    ov_tpoam_fault_oam_rcv(range, 0, shortFm, 3, OV_TPOAM_CH_FAULT);
    const uint8_t shortY[3] = {0xA0, 33, 4};
    ov_tpoam_y1731_rcv(range, 0, shortY, 3, OV_TPOAM_CH_Y1731);
    EXPECT_EQ(A()->ais_rx_count, 0u);
}

TEST_F(Alarm, TheLibrarysAlarmTriggerReachesEveryListedLspPw)
{
    Make(0, 3);
    TPOAM::ETPOAMAlarmTriggerAttribute a;
    a.SetStyle(0);
    a.SetAction(0);
    a.SetAis(true);
    a.SetLck(true);
    a.SetPeriod(5);
    EmProto_EMultiComponentId lsps(std::vector<uint32_t>{1, 1});
    lsps.SetIds({1, 3});  // the paths count from 1
    cfg.builder.SetFrameSink([this](const Bytes& b) {
        Send(b);
        return true;
    });
    ASSERT_EQ(cfg.builder.SendAlarmTriggerMsg(cfg.R(1), {lsps}, a), 0);
    ASSERT_EQ(g_sent.size(), 4u);  // AIS before LCK, on LSPs 0 and 2
    EXPECT_EQ(g_sent[0].bytes[13], 1);
    EXPECT_EQ(g_sent[1].bytes[13], 2);
    EXPECT_EQ(Get32(g_sent[2].bytes.data()) >> 12, 320u);
    EXPECT_EQ(g_sent[0].bytes[15], 5);
    EXPECT_EQ(range->sm[1].alarm, nullptr);
    // A trigger for a router that does not exist.
    Bytes head;
    AppendHost<uint32_t>(head, 9);
    head.insert(head.end(), {1, 1, 1, 0});
    AppendHost<uint32_t>(head, 1000);
    Send(Trigger(12, head, {0}));
    EXPECT_TRUE(Logged(" No such router !\n"));
}

TEST_F(Alarm, ALabelChangeRewritesTheStoredAisAndLckPacketsInPlace)
{
    Make(0);
    Alarm_(kAis, 1, true, 1000);
    Alarm_(kLck, 1, true, 1000);
    ASSERT_NE(A()->ais_packet, nullptr);
    ASSERT_NE(A()->lck_packet, nullptr);
    RunTo(3000);
    g_sent.clear();
    ov_tpoam_replace_packet_labels(range, 0, 1000);
    RunTo(5000);
    ASSERT_FALSE(g_sent.empty());
    // Label 1000, TC 7 and TTL 64 as before; the rest of each packet unchanged.
    for (const Sent& s : g_sent) {
        EXPECT_EQ(Bytes(s.bytes.begin(), s.bytes.begin() + 4), (Bytes{0x00, 0x3E, 0x8E, 0x40}));
        EXPECT_EQ(Get32(s.bytes.data() + 4), 0x0000DF01u);  // the GAL
    }
    std::set<uint8_t> types;
    for (const Sent& s : g_sent) types.insert(s.bytes[13]);
    EXPECT_EQ(types, (std::set<uint8_t>{1, 2}));  // AIS and LCK both went
}

}  // namespace
