// Learned information: the CCCV snapshot's frames and records, the
// protection values of both protocols, and the answer holders of the
// measurements: fragments of a request, a refused second request, answers
// spread over frames, and requests that cannot be served.
#include "ov_tpoam_psc.h"
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

namespace {

class Learned : public OamDaemon {
protected:
    void Cccv(uint32_t router = 1)
    {
        Send(Frame(OV_TPOAM_CODE_ROUTER, 5, 0x80, ClientHead(5, router)));
    }
    void Dm(std::vector<uint32_t> sms, uint8_t option = 0x80, uint32_t router = 1, uint32_t iterations = 1,
            uint32_t interval = 1000)
    {
        Bytes head = ClientHead(11, router);
        const Bytes p = DmParams(1, 2, iterations, interval, 1, 0, 0, 7, 1000);
        head.insert(head.end(), p.begin(), p.end());
        Send(Trigger(11, head, sms, option));
    }
    void Lm(std::vector<uint32_t> sms, uint32_t iterations = 1, uint32_t interval = 1000)
    {
        Bytes head = ClientHead(10);
        for (uint64_t v : {1000ull, 1000ull, 0ull, 0ull}) AppendHost(head, v);
        for (uint32_t v : {1u, 2u, iterations, interval, 1000u}) AppendHost(head, v);
        head.insert(head.end(), {7, 1, 0, 0});
        Send(Trigger(10, head, sms));
    }
    std::array<uint8_t, OV_TPOAM_CCCV_RECORD_LEN> Record(ov_tpoam_lsp_pw_range* r, uint32_t sm = 0)
    {
        std::array<uint8_t, OV_TPOAM_CCCV_RECORD_LEN> rec{};
        ov_tpoam_pack_sm_learned_info_entry(rec.data(), r, sm);
        return rec;
    }
    // The raw CCCV frames (their frame length stays at the whole buffer).
    std::vector<Bytes> CccvFrames()
    {
        Pump(1);
        std::vector<Bytes> out;
        for (const Bytes& f : frames)
            if (f.size() >= 12 && f[0] == OV_TPOAM_APP_ID && f[6] == OV_TPOAM_CODE_ROUTER && f[7] == 5) out.push_back(f);
        return out;
    }
};

TEST_F(Learned, AHundredLspsGoInFramesOf34And35And31Records)
{
    NewRange(100);
    Enable(1);
    NewRange(2);
    Enable(2);
    Cccv();
    const std::vector<Bytes> f = CccvFrames();
    ASSERT_EQ(f.size(), 4u);
    const std::vector<std::pair<int, int>> shape{{34, 0}, {35, 0}, {31, 0}, {2, 1}};
    for (size_t i = 0; i < f.size(); i++) {
        ASSERT_EQ(f[i].size(), 2560u) << i;
        const uint8_t* p = f[i].data() + 12;
        EXPECT_EQ(p[0], 0xC1);
        EXPECT_EQ(Get32(p + 132), 1u);
        EXPECT_EQ(Get32(p + 136), 1u);
        EXPECT_EQ(Get32(p + 140), i < 3 ? 1u : 2u);
        EXPECT_EQ(p[146] << 8 | p[147], shape[i].first) << i;
        EXPECT_EQ(p[144] << 8 | p[145], shape[i].second) << i;
    }
    // Payload lengths: the first frame of a range from 200, others from 148.
    auto length = [&](size_t i) { return f[i][10] << 8 | f[i][11]; };
    EXPECT_EQ(length(0), 200 + 34 * 68);
    EXPECT_EQ(length(1), 148 + 35 * 68);
    EXPECT_EQ(length(2), 148 + 31 * 68);
    const uint8_t* head = f[0].data() + 12;
    EXPECT_EQ(head[148], 1);  // an LSP range
    EXPECT_EQ(head[149], 3);  // no protection role
    EXPECT_EQ(Get32(head + 152), 100u);
    EXPECT_EQ(Get32(head + 156), 0u);
    EXPECT_EQ(Get32(head + 160), 300u);
    EXPECT_EQ(Get32(head + 164), 10u);
    EXPECT_EQ(Get32(head + 168), 500u);
    EXPECT_EQ(Get32(head + 172), 10u);
    // A record: no continuity check in this build, no protection, no alarms.
    const uint8_t* rec = head + 200;
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[1], 1);
    for (int b = 13; b <= 18; b++) EXPECT_EQ(rec[b], 1) << b;
    EXPECT_EQ(rec[19], 3);
    EXPECT_EQ(rec[21], 2);
    EXPECT_EQ(rec[23], 3);
}

TEST_F(Learned, EveryCccvRequestIsAnswered)
{
    Cccv(9);  // no such router
    Cccv(1);  // a router without ranges
    const std::vector<Bytes> f = CccvFrames();
    ASSERT_EQ(f.size(), 2u);
    for (const Bytes& x : f) {
        EXPECT_EQ(x[12 + 145], 1);  // the last flag
        EXPECT_EQ(x[12 + 147], 0);
        EXPECT_EQ(x[10] << 8 | x[11], 148);
    }
    EXPECT_EQ(Get32(f[0].data() + 12 + 132), 9u);
}

TEST_F(Learned, ProtectionValuesOfPsc)
{
    Range& p = NewRange(1);
    p.SetRangeRole(Range::kRoleProtect);
    p.SetProtectionType(2);
    Enable(1);
    auto* psc = static_cast<ov_tpoam_psc_sm*>(range->sm[0].aps);
    ASSERT_NE(psc, nullptr);
    struct Case {
        uint8_t state, event, fpath, path, rfpath, rpath;
        std::array<uint8_t, 6> bytes;  // 13 to 18
    };
    const Case cases[] = {
        {PSC_NORMAL, PSC_EV_UNKNOWN, 0, 0, 0, 0, {4, 4, 3, 3, 10, 1}},
        {PSC_NORMAL, PSC_EV_REMOTE_NR, 1, 1, 1, 1, {2, 2, 4, 4, 10, 10}},
        {PSC_PROTECTING_LOCAL_SF, PSC_EV_REMOTE_SF_W, 1, 1, 0, 0, {3, 4, 4, 3, 13, 13}},
        {PSC_PROTECTING_REMOTE_FS, PSC_EV_REMOTE_FS, 0, 0, 1, 1, {4, 3, 3, 4, 12, 12}},
        {PSC_WTR, PSC_EV_REMOTE_WTR, 1, 0, 0, 1, {3, 4, 3, 4, 14, 14}},
        {PSC_DNR, PSC_EV_REMOTE_DNR, 0, 1, 0, 0, {4, 4, 4, 3, 15, 15}},
        {PSC_UNAVAILABLE_REMOTE_LO, PSC_EV_REMOTE_LO, 0, 0, 0, 0, {4, 4, 3, 3, 11, 11}},
    };
    for (const Case& c : cases) {
        ov_st_init(&psc->state, c.state);
        psc->cur_event = c.event;
        psc->tx_hdr[2] = c.fpath;
        psc->tx_hdr[3] = c.path;
        psc->remote_fpath = c.rfpath;
        psc->remote_path = c.rpath;
        const auto rec = Record(range);
        EXPECT_EQ((std::array<uint8_t, 6>{rec[13], rec[14], rec[15], rec[16], rec[17], rec[18]}), c.bytes)
            << int(c.state) << "/" << int(c.event);
    }
}

TEST_F(Learned, ProtectionValuesOfG8031)
{
    Range& p = NewRange(1);
    p.SetRangeRole(Range::kRoleProtect);
    p.SetProtectionType(2);
    Edit<uint8_t>(p, kProtocol, 1);
    Enable(1);
    ov_tpoam_aps_g8031_sm* a = ov_tpoam_aps_g8031_of(range, 0);
    ASSERT_NE(a, nullptr);
    struct Case {
        uint8_t state, event;
        std::array<uint8_t, 6> bytes;  // 13 to 18
    };
    const Case cases[] = {
        {0, 32, {2, 1, 3, 1, 2, 1}},   {3, 15, {2, 2, 4, 4, 17, 17}}, {4, 16, {3, 3, 4, 4, 4, 4}},
        {10, 21, {1, 1, 3, 3, 8, 8}},  {13, 25, {1, 1, 4, 4, 9, 9}},  {14, 30, {1, 2, 1, 4, 1, 7}},
        {5, 13, {4, 4, 3, 3, 16, 16}}, {8, 20, {2, 2, 4, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        ov_st_init(&a->state, c.state);
        a->cur_event = c.event;
        const auto rec = Record(range);
        EXPECT_EQ((std::array<uint8_t, 6>{rec[13], rec[14], rec[15], rec[16], rec[17], rec[18]}), c.bytes)
            << int(c.state) << "/" << int(c.event);
    }
}

TEST_F(Learned, TwoFragmentsOfARequestMakeOneAnswer)
{
    NewRange(2);
    Enable(1);
    Dm({0}, 0x00);  // more fragments follow
    RunTo(500);
    Dm({1}, 0x80);
    RunTo(1000);
    EXPECT_TRUE(Answers(11).empty());
    RunTo(1500);
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 2);
    EXPECT_TRUE(a[0].Last());
    EXPECT_TRUE(Logged("Router 1, got next fragment of learned info request for type 3.\n"));
}

TEST_F(Learned, AFragmentAnsweredBeforeTheNextGoesWithoutTheLastFlag)
{
    NewRange(2);
    Enable(1);
    Dm({0}, 0x00);
    RunTo(1200);
    Dm({1}, 0x80);
    RunTo(2200);
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].Count(), 1);
    EXPECT_FALSE(a[0].Last());
    EXPECT_EQ(a[1].Count(), 1);
    EXPECT_TRUE(a[1].Last());
}

TEST_F(Learned, ASecondRequestOfAKindIsRefusedWhileTheFirstIsOpen)
{
    NewRange(2);
    Enable(1);
    Lm({0});
    Lm({1});
    EXPECT_TRUE(Logged("Router 1 , got learned info request for type 2 while previous still not complete.Rejecting.\n"));
    Dm({1});  // another kind goes on
    std::vector<Answer> lm = Answers(10);
    ASSERT_EQ(lm.size(), 1u);  // the refusal, empty and last
    EXPECT_EQ(lm[0].Count(), 0);
    EXPECT_TRUE(lm[0].Last());
    RunTo(2000);
    lm = Answers(10);
    ASSERT_EQ(lm.size(), 2u);
    EXPECT_EQ(lm[1].Count(), 1);
    const std::vector<Answer> dm = Answers(11);
    ASSERT_EQ(dm.size(), 1u);
    EXPECT_EQ(dm[0].Count(), 1);
}

TEST_F(Learned, RecordsThatDoNotFitOpenTheNextFrame)
{
    NewRange(30);
    Enable(1);
    std::vector<uint32_t> all(30);
    for (uint32_t i = 0; i < 30; i++) all[i] = i;
    // Thirty measurements at once say more than the log queue holds: the
    // lines of the answer's own module only.
    ov_tpoam_master_current()->log_modules = OV_TPOAM_LOG_CONFIG;
    Dm(all);
    RunTo(1000);
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].Count(), 25);  // (2560 - 152) / 96
    EXPECT_FALSE(a[0].Last());
    EXPECT_EQ(a[0].payload.size(), 140u + 25u * 96u);
    EXPECT_EQ(a[1].Count(), 5);
    EXPECT_TRUE(a[1].Last());
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:25] Learned record not fitting in current message.(cur size =2552 , "
                       "request size = 96 , maximum = 2560)\n"));
}

// At trace level 8 a delay measurement of thirty LSPs says more at once
// than the lower queue holds, and the library reads nothing until the
// answer is due: the log lines (send class 6) past 200 are dropped after a
// notice, the answer (send class 2) comes whole, and the daemon answers the
// next request.
TEST_F(Learned, AtTraceLevelEightTheLogLinesPastTheirQueueAreDroppedAndTheAnswerComes)
{
    NewRange(30);
    Enable(1);
    auto notices = [&] {
        Pump(1);
        return std::count_if(frames.begin(), frames.end(), [](const Bytes& f) {
            return f.size() == 12 && f[0] == OV_APP_CONTROL && f[OV_MSG_OFF_CODE] == OV_MSG_DEBUG_DROPPED;
        });
    };
    ASSERT_EQ(notices(), 0);
    const size_t before = Logs().size();
    std::vector<uint32_t> all(30);
    for (uint32_t i = 0; i < 30; i++) all[i] = i;
    reading = false;
    Dm(all);
    RunTo(1000);
    reading = true;
    ASSERT_TRUE(PumpUntil([&] { return Answers(11).size() == 2; }));
    const std::vector<Answer> a = Answers(11);
    EXPECT_EQ(a[0].Count(), 25);
    EXPECT_FALSE(a[0].Last());
    EXPECT_EQ(a[1].Count(), 5);
    EXPECT_TRUE(a[1].Last());
    // The queue takes 200 lines a filling, and says so once each time.
    const auto filled = notices();
    EXPECT_GE(filled, 1);
    EXPECT_LE(Logs().size() - before, size_t(filled) * OV_LOWER_QUEUE_MAX);
    Cccv();
    EXPECT_EQ(CccvFrames().size(), 1u);
}

TEST_F(Learned, RequestsThatCannotBeServedAreAnsweredEmpty)
{
    NewRange(1);
    Enable(1);
    Dm({0}, 0x80, 9);  // no such router
    Dm({5});           // no such LSP
    const std::vector<Answer> a = Answers(11);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(Get32(a[0].payload.data() + 132), 9u);
    for (const Answer& x : a) {
        EXPECT_EQ(x.Count(), 0);
        EXPECT_TRUE(x.Last());
    }
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1] sm_index 5 out of range (0-0)\n"));
    EXPECT_TRUE(Logged("DM Trigger : No of state machines to which posted is 0 !\n"));
}

// A series asked for without an interval: a query timer of 0 ms would be
// due again as soon as it had run, and the loop would send the whole
// series at once and serve nothing else meanwhile. It goes at a second.
TEST_F(Learned, ASeriesWithoutAnIntervalGoesOnceASecond)
{
    NewRange(1);
    Enable(1);
    const struct {
        const char* what;
        uint16_t channel;
        std::function<void()> ask;
    } cases[] = {
        {"DM", OV_TPOAM_CH_DM, [&] { Dm({0}, 0x80, 1, 5, 0); }},
        {"LM", OV_TPOAM_CH_LM, [&] { Lm({0}, 5, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t start = ManualClock::now;
        c.ask();
        ASSERT_TRUE(RunToIdle(start + 2500)) << "the loop was still busy at " << ManualClock::now << " ms";
        std::vector<int32_t> times;
        for (const Sent& x : g_sent)
            if (x.at >= start && uint16_t(x.bytes[10] << 8 | x.bytes[11]) == c.channel) times.push_back(x.at);
        EXPECT_EQ(times, (std::vector<int32_t>{start, start + 1000, start + 2000}));
    }
}

TEST_F(Learned, AMeasurementOutsideAnyRequestAppendsNothing)
{
    NewRange(1);
    Enable(1);
    Lm({0});
    // The LSP/PW is triggered again from a PDU trigger: the answer that
    // waited for it is settled without a record, and the new measurement
    // appends nothing when it ends.
    Bytes p;
    for (uint32_t v : {1u, 1u, 1u, 0u, 2u, 2u, 0u}) Append32(p, v);
    Send(Frame(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PDU_TRIGGER, 0, p));
    std::vector<Answer> a = Answers(10);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].Count(), 0);
    RunTo(12000, 1000);
    EXPECT_EQ(Answers(10).size(), 1u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] LM complete but failed when attempting to send back learned info "
                       "to client\n"));
}

}  // namespace
