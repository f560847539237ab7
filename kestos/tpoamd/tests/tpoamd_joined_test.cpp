// Continuity check and the on-demand OAM functions in one daemon: every
// Y.1731 OpCode of one range reaches its receiver through the one handler
// of channel 0x8902, and an alarm that one end sends forces the other
// end's BFD session down, which then drops its CC packets while the defect
// lasts and reports so in its learned information. Two ranges of one
// interface are each other's peer: what one sends is received by the
// other, on the manual clock.
#include <deque>

#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

// One MPLS-TP frame as the receive path reads it: the LSP label, the GAL,
// the G-ACh header and the message.
Bytes Gach(uint32_t label, uint16_t channel, const Bytes& message)
{
    Bytes f(12, 0);
    Put32(f, 0, label << 12 | 64);
    Put32(f, 4, uint32_t(OV_TPOAM_GAL) << 12 | 0x100 | 1);
    Put32(f, 8, 0x10000000u | channel);
    f.insert(f.end(), message.begin(), message.end());
    return f;
}

// What the daemon sends goes back into its own receive path.
struct Wire {
    struct Frame {
        ov_tpoam_iface* iface;
        Bytes bytes;
    };
    static inline std::deque<Frame> queue;
    static int Send(ov_tpoam_iface* iface, const void* data, uint32_t length)
    {
        CaptureSend(iface, data, length);
        const auto* p = static_cast<const uint8_t*>(data);
        queue.push_back({iface, Bytes(p, p + length)});
        return 1;
    }
    static void Deliver()
    {
        ov_port_set(0);
        while (!queue.empty()) {
            const Frame f = queue.front();
            queue.pop_front();
            ov_tpoam_rcv_check(f.bytes.data(), uint32_t(f.bytes.size()), f.iface);
        }
    }
};

class Joined : public OamDaemon {
protected:
    void TearDown() override
    {
        Wire::queue.clear();
        OamDaemon::TearDown();
    }
    uint32_t Counter(enum ov_tpoam_counter c)
    {
        ov_port_set(0);
        return ov_counters_current()[ov_port_ctx_current()->group_first[0] + uint32_t(c)];
    }
    void Rx(const Bytes& pdu, uint32_t label = 500)
    {
        ov_port_set(0);
        const Bytes f = Gach(label, OV_TPOAM_CH_Y1731, pdu);
        ASSERT_EQ(ov_tpoam_rcv_check(f.data(), uint32_t(f.size()), Iface(1, 1)), 1);
    }
    std::vector<uint8_t> SentOpcodes(size_t from) const
    {
        std::vector<uint8_t> out;
        for (size_t i = from; i < g_sent.size(); i++)
            if (g_sent[i].bytes.size() > 13 && (g_sent[i].bytes[10] << 8 | g_sent[i].bytes[11]) == OV_TPOAM_CH_Y1731)
                out.push_back(g_sent[i].bytes[13]);
        return out;
    }
    // Both ranges looped back to each other.
    void RunLooped(int32_t at)
    {
        while (ManualClock::now < at) {
            ManualClock::now = std::min(at, ManualClock::now + 10);
            Pump(1);
            Wire::Deliver();
        }
    }
    void Alarm(uint32_t rangeIndex, uint8_t bits, uint8_t style, bool start)
    {
        Bytes head;
        AppendHost<uint32_t>(head, 1);
        head.push_back(bits);
        head.push_back(style);
        head.push_back(start ? 1 : 2);
        head.push_back(0);
        AppendHost<uint32_t>(head, 1000);
        Send(Trigger(12, head, {0}, 0x80, rangeIndex));
    }
    // The 68-byte CCCV record of LSP 0 of a range, from the answer to a
    // learned-information request of sub-code 5.
    Bytes CccvRecord(uint32_t rangeIndex)
    {
        const std::vector<Answer> before = Answers(5);
        Send(Frame(OV_TPOAM_CODE_ROUTER, 5, 0x80, ClientHead(5)));
        const std::vector<Answer> all = Answers(5);
        for (size_t i = before.size(); i < all.size(); i++)
            if (all[i].payload.size() >= 268 && Get32(all[i].payload.data() + 140) == rangeIndex)
                return Bytes(all[i].payload.begin() + 200, all[i].payload.begin() + 268);
        return {};
    }
};

TEST_F(Joined, EveryY1731OpcodeOfOneRangeReachesItsReceiverThroughTheOneHandler)
{
    Range& r = NewRange(1);
    Edit<uint8_t>(r, kCcCvType, kCfgY1731);
    Edit<uint16_t>(r, kLocalMep, 1);
    Edit<uint16_t>(r, kPeerMep, 2);
    Edit<uint8_t>(r, kAlarmStyle, 1);
    Edit<uint8_t>(r, kLmFamily, 1);
    Edit<uint8_t>(r, kDmFamily, 1);
    Edit<uint8_t>(r, kMegLevel, 5);
    Enable();
    ov_port_set(0);
    EXPECT_EQ(ov_tpoam_channel_handler(ov_tpoam_master_current(), OV_TPOAM_CH_Y1731), &ov_tpoam_y1731_rcv);

    // The peer's CCM: the own one with the peer's MEP ID.
    ov_tpoam_cccv* cc = ov_tpoam_cccv_of(range, 0);
    ASSERT_NE(cc, nullptr);
    Bytes ccm(cc->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET, cc->cc_packet->data + cc->cc_packet->endp);
    ccm[8] = 0;
    ccm[9] = 2;
    Rx(ccm);
    EXPECT_EQ(ov_tpoam_y1731_state(cc), OV_TPOAM_Y1731_UP);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_RX), 1u);

    // LMM and DMM of MEG level 5: the responders answer with LMR and DMR.
    const size_t before = g_sent.size();
    Bytes lmm(17, 0);
    lmm[0] = 0xA0, lmm[1] = Y1731_OP_LMM, lmm[3] = 12;
    Put32(lmm, 4, 1000);
    Rx(lmm);
    Bytes dmm(37, 0);
    dmm[0] = 0xA0, dmm[1] = Y1731_OP_DMM, dmm[3] = 32;
    Rx(dmm);
    EXPECT_EQ(SentOpcodes(before), (std::vector<uint8_t>{Y1731_OP_LMR, Y1731_OP_DMR}));
    EXPECT_EQ(Counter(OV_TPOAM_CNT_LM_REQ_RX), 1u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_DM_REQ_RX), 1u);
    const Bytes& lmr = g_sent[before].bytes;
    EXPECT_EQ(Get32(lmr.data() + 12 + 4), 1000u) << "TxFCf of the LMM comes back";

    // AIS and LCK of one-second period: receive defects of the alarms.
    Rx({0xA0, Y1731_OP_AIS, 4, 0, 0});
    Rx({0xA0, Y1731_OP_LCK, 4, 0, 0});
    const auto* a = static_cast<ov_tpoam_alarm*>(range->sm[0].alarm);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->ais_rx);
    EXPECT_TRUE(a->lck_rx);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_ALARM_RX), 2u);

    // APS on a range that protects nothing: counted and refused.
    Rx({0xA0, Y1731_OP_APS, 0, 4, 0, 0, 0, 0, 0});
    EXPECT_EQ(Counter(OV_TPOAM_CNT_APS_RX), 1u);
    EXPECT_TRUE(Logged("Rejecting Y1731 APS since the range role is not protecting\n"));

    // The learned information sees continuity check and alarms alike:
    // local state 1 and remote Up (7) of Y.1731; AIS and LCK received in
    // the Y.1731 style.
    const Bytes rec = CccvRecord(1);
    ASSERT_EQ(rec.size(), 68u);
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[1], 7);
    EXPECT_EQ(rec[19], 2);
    EXPECT_EQ(rec[20], 2);
    EXPECT_EQ(rec[21], 1);
    EXPECT_EQ(rec[22], 1);
}

struct AlarmCase {
    const char* name;
    uint8_t style;  // of both ranges: 0 IETF, 1 Y.1731
    uint8_t bits;
    const char* fault;
};
void PrintTo(const AlarmCase& c, std::ostream* os) { *os << c.name; }

class JoinedAlarm : public Joined, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(JoinedAlarm, AnAlarmFromOneEndForcesThePeersBfdDownUntilItEnds)
{
    const AlarmCase& c = GetParam();
    // Range 1 sends on 300 and receives on 500, range 2 the other way.
    for (uint32_t i = 0; i < 2; i++) {
        Range& r = NewRange(1);
        Edit<uint8_t>(r, kCcCvType, kCfgBfd);
        Edit<uint32_t>(r, kLspOutStart, i == 0 ? 300 : 500);
        Edit<uint32_t>(r, kLspInStart, i == 0 ? 500 : 300);
        Edit<uint8_t>(r, kAlarmStyle, c.style);
    }
    ov_tpoam_lsp_pw_range* one = Enable(1);
    ov_tpoam_lsp_pw_range* two = Enable(2);
    ov_tpoam_transmit = Wire::Send;
    RunLooped(5000);
    ov_tpoam_cccv* a = ov_tpoam_cccv_of(one, 0);
    ov_tpoam_cccv* b = ov_tpoam_cccv_of(two, 0);
    ASSERT_EQ(ov_tpoam_bfd_state(a), OV_TPOAM_BFD_UP);
    ASSERT_EQ(ov_tpoam_bfd_state(b), OV_TPOAM_BFD_UP);
    const uint32_t flaps = Counter(OV_TPOAM_CNT_CCCV_FLAPS);

    // Range 1 starts the alarm; range 2 receives it and goes Down with the
    // diagnostic Path Down; range 1 leaves Up when it sees that, and range
    // 2 drops whatever range 1 sends while the defect lasts.
    Alarm(1, c.bits, c.style == 1 ? 2 : 1, true);
    RunLooped(5100);
    EXPECT_EQ(ov_tpoam_bfd_state(b), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(b->cc_packet->data[OV_TPOAM_CC_PDU_OFFSET] & 0x1F, 5);
    EXPECT_STREQ(ov_tpoam_cc_rx_fault(two, 0), c.fault);
    RunLooped(8000);
    EXPECT_NE(ov_tpoam_bfd_state(a), OV_TPOAM_BFD_UP);
    EXPECT_EQ(ov_tpoam_bfd_state(b), OV_TPOAM_BFD_DOWN) << "the defect holds range 2 Down";
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_FLAPS), flaps + 2);
    EXPECT_TRUE(Logged(std::string("[Rtr1:Intf1:Range2:LSP/PW:0] CC Packet dropped.Fault ") + c.fault + " is on.\n"));

    // Range 2's record: own and remote state Down (2), the alarm received
    // in its style; range 1's: the peer's diagnostic Path Down.
    const uint8_t style = c.style == 1 ? 2 : 1;
    const Bytes rec = CccvRecord(2);
    ASSERT_EQ(rec.size(), 68u);
    EXPECT_EQ(rec[0], 2);
    if (c.bits & kLck) {
        EXPECT_EQ(rec[20], style);
        EXPECT_EQ(rec[22], 1);
    } else {
        EXPECT_EQ(rec[19], style);
        EXPECT_EQ(rec[23], 1) << "link down";
    }
    EXPECT_EQ(CccvRecord(1)[12], 5);

    // The alarm is cleared: the defect ends 3.5 periods after the last one
    // and both sessions come up again.
    Alarm(1, c.bits & (kAis | kLck), c.style == 1 ? 2 : 1, false);
    RunLooped(16000);
    EXPECT_EQ(ov_tpoam_cc_rx_fault(two, 0), nullptr);
    EXPECT_EQ(ov_tpoam_bfd_state(a), OV_TPOAM_BFD_UP);
    EXPECT_EQ(ov_tpoam_bfd_state(b), OV_TPOAM_BFD_UP);
}

INSTANTIATE_TEST_SUITE_P(Styles, JoinedAlarm,
                         ::testing::Values(AlarmCase{"Y1731Lck", 1, kLck, "LKR"}, AlarmCase{"IetfLock", 0, kLck, "LKR"},
                                           AlarmCase{"IetfAisLinkDown", 0, kAis | kLinkDown, "LDI"}),
                         [](const ::testing::TestParamInfo<AlarmCase>& i) { return std::string(i.param.name); });

}  // namespace
