// Continuity check: the staggered transmit threads, the Y.1731 and BFD
// state tables on the manual clock, Poll/Final, connectivity verification,
// the frames read back by tshark, and the kernel client against a device
// that answers as the module does (drains, admission and the pending list).

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>

#include "eIEEFloat.h"
#include "kdev_client.h"
#include "ov_kern_tpoam_common.h"
#include "ov_tpoam_cccv.h"
#include "ov_tpoam_y1731_cc.h"
#include "testsupport/sourceScan.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

uint32_t Label(const Bytes& b) { return Get32(b.data()) >> 12; }
uint16_t Channel(const Bytes& b) { return uint16_t(b[10] << 8 | b[11]); }

// The module as the daemon sees it: every command recorded; a script of
// results; the drained batches it hands out.
struct FakeDevice {
    struct Command {
        unsigned code;
        Bytes data;
    };
    static inline std::vector<Command> commands;
    static inline std::map<unsigned, std::vector<int>> results;  // errno values, taken in turn (0: success)
    static inline std::vector<Bytes> batches;                    // records and marker, without data_len
    static inline uint32_t statTx, statRx;
    static int Ioctl(int, unsigned cmd, void* arg, size_t length)
    {
        auto* b = static_cast<uint8_t*>(arg);
        uint32_t dataLen;
        std::memcpy(&dataLen, b, 4);
        commands.push_back({cmd, Bytes(b + 4, b + std::min<size_t>(length, 4 + size_t(dataLen)))});
        auto& r = results[cmd];
        if (!r.empty()) {
            const int e = r.front();
            r.erase(r.begin());
            if (e) {
                errno = e;
                return -1;
            }
        }
        if (cmd == OV_PROTO_GET_MESSAGES) {
            Bytes batch = batches.empty() ? Bytes{0xFE, 0xFE} : batches.front();
            if (!batches.empty()) batches.erase(batches.begin());
            const uint32_t n = uint32_t(batch.size());
            std::memcpy(b, &n, 4);
            std::memcpy(b + 4, batch.data(), std::min<size_t>(batch.size(), length - 4));
        } else if (cmd == OV_PROTO_GET_STATS) {
            std::memset(b + 4, 0, length - 4);
            std::memcpy(b + 4 + 4 * OV_TPOAM_PKT_TX, &statTx, 4);
            std::memcpy(b + 4 + 4 * OV_TPOAM_PKT_RX_PROCESSED, &statRx, 4);
        }
        return 0;
    }
    static void Reset()
    {
        commands.clear();
        results.clear();
        batches.clear();
        statTx = statRx = 0;
    }
    static std::vector<Command> Of(unsigned code)
    {
        std::vector<Command> out;
        for (const Command& c : commands)
            if (c.code == code) out.push_back(c);
        return out;
    }
};

template <typename T>
void Host(Bytes& b, T v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// A drained record: type, data_len, config index, opaque, packet.
Bytes Record(uint16_t type, uint32_t config, const std::vector<uint32_t>& opaque, const Bytes& packet = {})
{
    Bytes r;
    Host<uint16_t>(r, type);
    Host<uint16_t>(r, uint16_t(20 + packet.size()));
    Host<uint32_t>(r, config);
    for (uint32_t w : opaque) Host<uint32_t>(r, w);
    r.insert(r.end(), packet.begin(), packet.end());
    return r;
}

class Cc : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
        FakeDevice::Reset();
    }
    void TearDown() override
    {
        if (ov_tpoam_master* m = Master()) {
            m->kernel_mode = 0;
            m->kernel_fd = -1;
            if (m->kernel_stats_timer) {
                thread_cancel(m->kernel_stats_timer);
                m->kernel_stats_timer = nullptr;
            }
        }
        ov_tpoam_kernel_device_ioctl = kdev_ioctl;
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
    }
    ov_tpoam_master* Master()
    {
        ov_port_set(0);
        return ov_tpoam_master_current();
    }
    // Kernel mode on a device that answers as the module does.
    void KernelMode()
    {
        ov_tpoam_kernel_device_ioctl = FakeDevice::Ioctl;
        Master()->kernel_mode = 1;
        Master()->kernel_fd = 1 << 20;
    }
    // Router 1, interface 1 and its range 1: `count` LSPs (or PWs) from
    // out label 1000 and in label 2000, `kind` of continuity check.
    ov_tpoam_lsp_pw_range* Start(uint8_t kind, uint32_t count, float intervalMs = 1000, bool pw = false,
                                 const std::function<void(Range&)>& more = nullptr)
    {
        const uint32_t id = cfg.AddInterface(1, "eth-cc");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(66, id, "eth-cc");
        Send(cfg.Interface(1, 1));
        EXPECT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        Range& r = cfg.AddRange(1, 1);
        if (pw) {
            r.SetRangeType(Range::kPwRange);
            r.SetPwPerLsp(count);
            r.SetLspCount(1);
            Edit<uint32_t>(r, kPwOutStart, 3000);
            Edit<uint32_t>(r, kPwInStart, 4000);
        } else {
            r.SetLspCount(count);
        }
        Edit<uint32_t>(r, kLspOutStart, 1000);
        Edit<uint32_t>(r, kLspInStart, 2000);
        Edit<uint8_t>(r, kCcCvType, kind);
        r.SetCcCvRxInterval(Ms(intervalMs));
        r.SetCcCvTxInterval(Ms(intervalMs));
        if (more) more(r);
        if (kernelBeforeRange) KernelMode();
        Bytes message = cfg.RangeMsg(1, 1, 1);
        if (rewrite) rewrite(message);
        Send(message);
        range = RangeOf(1, 1, 1);
        EXPECT_NE(range, nullptr);
        return range;
    }
    ov_tpoam_cccv* C(uint32_t sm = 0) { return ov_tpoam_cccv_of(range, sm); }
    Bytes OwnPdu(uint32_t sm = 0)
    {
        const stream* s = C(sm)->cc_packet;
        return Bytes(s->data + 12, s->data + s->endp);
    }
    // What the peer of LSP/PW `sm` sends: the own CCM with the peer's MEP ID.
    Bytes PeerCcm(uint32_t sm = 0)
    {
        Bytes p = OwnPdu(sm);
        p[8] = uint8_t(C(sm)->peer_mep_id >> 8);
        p[9] = uint8_t(C(sm)->peer_mep_id);
        p[2] &= 0x7F;
        return p;
    }
    void Ccm(const Bytes& pdu, uint32_t sm = 0)
    {
        ov_tpoam_y1731_rcv(range, sm, pdu.data(), uint32_t(pdu.size()), OV_TPOAM_CH_Y1731);
    }
    // A BFD control packet from the peer.
    Bytes Bfd(uint8_t state, uint8_t flags = 0, uint32_t my = 0x77, uint32_t your = 0, uint32_t tx = 1000000,
              uint32_t rx = 1000000, uint8_t mult = 3)
    {
        Bytes p(24, 0);
        p[0] = 0x20;
        p[1] = uint8_t(state << 6 | flags);
        p[2] = mult;
        p[3] = 24;
        Put32(p, 4, my);
        Put32(p, 8, your);
        Put32(p, 12, tx);
        Put32(p, 16, rx);
        return p;
    }
    void BfdIn(const Bytes& p, uint32_t sm = 0, uint16_t channel = OV_TPOAM_CH_BFD_PW)
    {
        ov_tpoam_bfd_cc_rcv(range, sm, p.data(), uint32_t(p.size()), channel);
    }
    uint8_t BfdState(uint32_t sm = 0) { return ov_tpoam_bfd_state(C(sm)); }
    uint32_t Counter(int index)
    {
        ov_port_set(0);
        uint32_t* c = ov_counters_current();
        return c[ov_port_ctx_current()->group_first[0] + uint32_t(index)];
    }
    std::vector<int32_t> SentTimes(uint32_t label, uint16_t channel = 0)
    {
        std::vector<int32_t> out;
        for (const Sent& s : g_sent)
            if (Label(s.bytes) == label && (!channel || Channel(s.bytes) == channel)) out.push_back(s.at);
        return out;
    }
    Config cfg;
    ov_tpoam_lsp_pw_range* range = nullptr;
    bool kernelBeforeRange = false;
    std::function<void(Bytes&)> rewrite;  // the range message as it leaves the chassis
};

// ---- transmit threads ------------------------------------------------------------------

TEST(CcThreads, SlicesOfARangeAndThreadCountsByInterval)
{
    struct Case {
        uint32_t n;
        int32_t rx;
        uint32_t threads, lastFirst, lastLast;
    };
    const Case cases[] = {{7, 1000, 7, 6, 6}, {100, 1000, 20, 95, 99}, {45, 1000, 20, 38, 44},
                          {45, 10, 5, 36, 44},  {45, 3, 2, 22, 44},     {1, 1000, 1, 0, 0}};
    for (const Case& c : cases) {
        const uint32_t t = ov_tpoam_cccv_thread_count(c.n, c.rx);
        EXPECT_EQ(t, c.threads) << c.n << "/" << c.rx;
        uint32_t first, last, covered = 0, next = 0;
        for (uint32_t i = 0; i < t; i++) {
            ov_tpoam_cccv_thread_slice(c.n, t, i, &first, &last);
            EXPECT_EQ(first, next);
            next = last + 1;
            covered += last - first + 1;
        }
        EXPECT_EQ(covered, c.n);
        EXPECT_EQ(first, c.lastFirst);
        EXPECT_EQ(last, c.lastLast);
    }
}

// The continuity check's life, state x event -> next state, written out
// from the behaviour (Up on the first good CCM, Down on a defect or 3.5
// silent intervals, back Up on the third good CCM within the detection
// time) and walked against the table; "-" is no row (unexpected).
TEST(Y1731Table, EveryStateAndEventAgainstTheModel)
{
    constexpr int I = OV_TPOAM_Y1731_INIT, U = OV_TPOAM_Y1731_UP, D = OV_TPOAM_Y1731_DOWN, S = -1, X = -2;
    // Rows: Init, Up, Down; columns: the events in order. Each cell: the
    // next state without and with the third good CCM pending.
    const int model[3][OV_TPOAM_Y1731_EV_COUNT][2] = {
        /* GoodCCM  DefectCCM RxTimeout KernelTimeout RestartTimeout Teardown */
        {{U, U}, {D, D}, {S, S}, {S, S}, {X, X}, {S, S}},  // Init
        {{S, S}, {D, D}, {D, D}, {D, D}, {X, X}, {D, D}},  // Up
        {{S, U}, {S, S}, {S, S}, {S, S}, {S, S}, {S, S}},  // Down
    };
    for (uint8_t state : {I, U, D})
        for (uint8_t event = 0; event < OV_TPOAM_Y1731_EV_COUNT; event++)
            for (uint8_t resumes : {0u, 1u}) {
                const auto* row = ov_st_find(ov_tpoam_y1731_table(), state, event, resumes ? OV_TPOAM_Y1731_F_RESUMES : 0);
                const int want = model[state][event][resumes];
                const std::string where = std::string(ov_tpoam_y1731_state_name(state)) + " x " +
                                          ov_tpoam_y1731_event_name(event) + (resumes ? " (third)" : "");
                if (want == X) {
                    EXPECT_EQ(row, nullptr) << where;
                    continue;
                }
                ASSERT_NE(row, nullptr) << where;
                EXPECT_EQ(row->next == OV_ST_UNCHANGED ? state : row->next, want == S ? state : want)
                    << where;
            }
    // Counters move only on the changes that cross Up.
    EXPECT_EQ(ov_st_find(ov_tpoam_y1731_table(), U, OV_TPOAM_Y1731_EV_KERNEL_TIMEOUT, 0)->action, OV_TPOAM_Y1731_A_TIMED_OUT);
    EXPECT_EQ(ov_st_find(ov_tpoam_y1731_table(), I, OV_TPOAM_Y1731_EV_DEFECT_CCM, 0)->action, OV_TPOAM_Y1731_A_RDI);
    EXPECT_EQ(ov_st_find(ov_tpoam_y1731_table(), 4, OV_TPOAM_Y1731_EV_GOOD_CCM, 0), nullptr);
    EXPECT_STREQ(ov_tpoam_y1731_state_name(D), "Down");
    EXPECT_STREQ(ov_tpoam_y1731_event_name(OV_TPOAM_Y1731_EV_RESTART_TIMEOUT), "RestartTimeout");
}

// Only the applier sets the Y.1731 state of an LSP/PW: set once when its
// continuity check is made, otherwise by the table alone in the one
// applier; nothing else of the daemon writes it.
TEST(Y1731Table, OnlyTheAppliersSetTheState)
{
    using Counts = std::map<std::string, unsigned>;
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd/include", ".h", "    struct ov_st_state y1731_state;"),
              (Counts{{"ov_tpoam_cccv.h", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_apply(&y1731_table, &cc->y1731_state,"),
              (Counts{{"ov_tpoam_y1731_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_init(&cc->y1731_state,"),
              (Counts{{"ov_tpoam_y1731_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "y1731_state ="), Counts{});
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd/include", ".h", "struct ov_tpoam_y1731_transition"), Counts{});
}

TEST(CcThreads, DetectionTimesOfY1731Intervals)
{
    EXPECT_EQ(ov_tpoam_y1731_detect_ms(3000), 11);
    EXPECT_EQ(ov_tpoam_y1731_detect_ms(10000), 35);
    EXPECT_EQ(ov_tpoam_y1731_detect_ms(1000000), 3500);
    const std::pair<uint32_t, uint8_t> codes[] = {{3, 1}, {4, 1}, {10, 2}, {100, 3}, {1000, 4}, {7000, 4},
                                                  {10000, 5}, {60000, 6}, {600000, 7}};
    for (const auto& [ms, code] : codes) EXPECT_EQ(ov_tpoam_y1731_period_code(ms), code) << ms;
}

TEST_F(Cc, SevenLspsGetSevenThreadsStaggeredFrom501Ms)
{
    Start(kCfgY1731, 7);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_CONFIGURED), 7u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 7u);
    RunTo(2950);
    // g = 501 / 7 = 71: thread i starts at 501 + 71 i, then every second.
    for (uint32_t i = 0; i < 7; i++)
        EXPECT_EQ(SentTimes(1000 + i), (std::vector<int32_t>{int32_t(501 + 71 * i), int32_t(1501 + 71 * i),
                                                             int32_t(2501 + 71 * i)}))
            << i;
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1] Initialized thr 6 with stagger 427 ms.\n"));
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_TX), 21u);
}

TEST_F(Cc, AHundredLspsGoOutOnTwentyThreadsOfFive)
{
    Start(kCfgY1731, 100);
    RunTo(1000);
    for (uint32_t s = 0; s < 100; s++) EXPECT_EQ(SentTimes(1000 + s), (std::vector<int32_t>{int32_t(501 + 25 * (s / 5))})) << s;
}

TEST_F(Cc, FortyFiveLspsLeaveTheLastThreadSevenOfThem)
{
    Start(kCfgY1731, 45);
    RunTo(1000);
    for (uint32_t s = 0; s < 45; s++) {
        const uint32_t thread = s >= 38 ? 19 : s / 2;
        EXPECT_EQ(SentTimes(1000 + s), (std::vector<int32_t>{int32_t(501 + 25 * thread)})) << s;
    }
}

TEST_F(Cc, StoppingARangeBeforeItsThreadsStartSendsNothing)
{
    Start(kCfgBfd, 20);
    RunTo(400);
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    RunTo(3000, 10);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_CONFIGURED), 0u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_SM_THREAD_ARG), 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_CCCV), 0u);
}

// A transmit timer of 0 ms is due again as soon as it has run: the loop
// would serve it forever and never read its sockets or the chassis' frames
// again. Neither an interval under the loop's millisecond nor a kind of
// continuity check this daemon does not run may give one.
struct PeriodCase {
    const char* name;
    uint8_t kind;
    float intervalMs;
    int wireKind;  // written over the kind the message carries; -1: as configured
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class CcPeriod : public Cc, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(CcPeriod, TheLoopGoesIdleBetweenSends)
{
    const PeriodCase& c = GetParam();
    rewrite = [&](Bytes& b) {
        if (c.wireKind >= 0) b[OV_MSG_OFF_PAYLOAD + OV_TPOAM_RF_CCCV] = uint8_t(c.wireKind);
    };
    Start(c.kind, 2, c.intervalMs);
    ASSERT_TRUE(RunToIdle(700)) << "the loop was still busy at " << ManualClock::now << " ms";
    for (uint32_t s = 0; s < 2; s++) {
        const std::vector<int32_t> times = SentTimes(1000 + s);
        for (size_t i = 1; i < times.size(); i++) EXPECT_GT(times[i], times[i - 1]) << s;
        if (c.wireKind >= 0) {
            // Nothing was set up to send: no frame, and no timer to send it.
            EXPECT_TRUE(times.empty()) << s;
            EXPECT_EQ(C(s)->tx_timer, nullptr) << s;
        } else {
            EXPECT_FALSE(times.empty()) << s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transmit, CcPeriod,
                         ::testing::Values(PeriodCase{"Y1731Every0_5Ms", kCfgY1731, 0.5f, -1},
                                           PeriodCase{"Kind0", kCfgBfd, 1000, 0},
                                           PeriodCase{"Kind7", kCfgBfd, 1000, 7}),
                         [](const ::testing::TestParamInfo<PeriodCase>& p) { return p.param.name; });

// ---- Y.1731 --------------------------------------------------------------------------------

using LiveCc = Cc;

TEST_F(LiveCc, TheCcmFrameAndItsDecodingByTshark)
{
    Start(kCfgY1731, 2, 1000, false, [](Range& r) {
        r.SetMegId("ICC000MEG");
        r.SetMegLevel(5);
        Edit<uint16_t>(r, kLocalMep, 10);
        Edit<uint16_t>(r, kPeerMep, 20);
    });
    RunTo(800);
    ASSERT_EQ(g_sent.size(), 2u);
    const Bytes golden{0x00, 0x3E, 0x8E, 0x40, 0x00, 0x00, 0xDF, 0x01, 0x10, 0x00, 0x89, 0x02,  // labels, ACH
                       0xA0, 0x01, 0x04, 0x46, 0, 0, 0, 0, 0x00, 0x0A,                          // MEL 5, CCM, 1 s
                       0x01, 0x20, 0x0D, 'I', 'C', 'C', '0', '0', '0', 'M', 'E', 'G', '1', 0, 0, 0};
    Bytes expect = golden;
    expect.resize(87, 0);
    EXPECT_EQ(g_sent[0].bytes, expect);
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    const std::string pcap = root.path + "/ccm.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_TRUE(Tshark(pcap, "-Y _ws.malformed").empty());
    EXPECT_EQ(Tshark(pcap, "-Y cfm.ccm.maid -T fields -e cfm.md.level -e cfm.ccm.ma.ep.id -e cfm.maid.ma.name.string"),
              (std::vector<std::string>{"5\t10\tICC000MEG1\n", "5\t11\tICC000MEG2\n"}));
}

TEST_F(Cc, Y1731UpAtOnceDownAfterThreeAndAHalfIntervalsBackAfterThreeGood)
{
    Start(kCfgY1731, 1, 10);
    RunTo(600);
    Ccm(PeerCcm());
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_UP);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_UP), 1u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Started Rx timeout of 35 ms.\n"));
    // A good CCM at 620 restarts the 35 ms: nothing at 654, Down at 655.
    RunTo(620);
    Ccm(PeerCcm());
    RunTo(654);
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_UP);
    RunTo(655);
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_DOWN);
    EXPECT_EQ(C()->y1731_defects, OV_TPOAM_Y1731_LOC);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_FLAPS), 1u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Y1731 timeout!\n"));
    RunTo(670);
    EXPECT_EQ(g_sent.back().bytes[14] & 0x80, 0x80) << "frames sent while Down carry RDI";
    // Two good CCMs, then the first restart timer expires 35 ms later: the
    // third good one does not bring it back yet.
    Ccm(PeerCcm());
    RunTo(690);
    Ccm(PeerCcm());
    EXPECT_EQ(C()->resume_count, 2);
    RunTo(705);
    EXPECT_EQ(C()->resume_count, 1);
    Ccm(PeerCcm());
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_DOWN);
    Ccm(PeerCcm());
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_UP);
    EXPECT_EQ(C()->y1731_defects, 0);
    RunTo(720);
    EXPECT_EQ(g_sent.back().bytes[14] & 0x80, 0);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_UP), 1u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 0u);
}

TEST_F(Cc, Y1731DefectsAreRecomputedPerCcm)
{
    Start(kCfgY1731, 1, 3);
    struct Case {
        std::function<void(Bytes&)> edit;
        uint16_t defect;
    };
    const Case cases[] = {
        {[](Bytes& p) { p[0] = 0x20; }, OV_TPOAM_Y1731_UNEXPECTED_LEVEL},
        {[](Bytes& p) { p[2] = 0x04; }, OV_TPOAM_Y1731_UNEXPECTED_PERIOD},
        {[](Bytes& p) { p[9]++; }, OV_TPOAM_Y1731_UNEXPECTED_MEP},
        {[](Bytes& p) { p[20] ^= 1; }, OV_TPOAM_Y1731_UNEXPECTED_MEG},
        {[](Bytes& p) { p[2] |= 0x80, p[4] = 9, p[40] = 1; }, 0},  // RDI, sequence, bytes 26-74: good
    };
    // A defect before any good CCM: Down with RDI, no counter moves.
    Bytes bad = PeerCcm();
    bad[0] = 0x20;
    Ccm(bad);
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_DOWN);
    EXPECT_EQ(C()->cc_packet->data[14] & 0x80, 0x80);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_FLAPS), 0u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 1u);
    for (const Case& c : cases) {
        Bytes p = PeerCcm();
        c.edit(p);
        Ccm(p);
        EXPECT_EQ(C()->y1731_defects, c.defect);
    }
    // The period code of 3 ms is 1, and a CCM shorter than its MEG ID
    // field is not read.
    EXPECT_EQ(OwnPdu()[2] & 7, 1);
    const uint32_t rx = Counter(OV_TPOAM_CNT_CCCV_RX);
    Bytes shortCcm = PeerCcm();
    shortCcm.resize(25);
    Ccm(shortCcm);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_RX), rx);
}

TEST_F(Cc, Y1731WithThePeerMepEqualToTheOwnIsAlwaysUnexpected)
{
    Start(kCfgY1731, 1, 1000, false, [](Range& r) {
        Edit<uint16_t>(r, kLocalMep, 7);
        Edit<uint16_t>(r, kPeerMep, 7);
    });
    Ccm(PeerCcm());
    EXPECT_EQ(C()->y1731_defects, OV_TPOAM_Y1731_UNEXPECTED_MEP);
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_DOWN);
}

TEST_F(Cc, PausingReceptionOfAnUpLspBringsItDownAtTheNextExpiry)
{
    Start(kCfgY1731, 1, 100);
    RunTo(600);
    Ccm(PeerCcm());
    const uint8_t pause_rx = 1 | 2 << 2;
    EXPECT_EQ(handle_pdu_trigger(range, 0, &pause_rx), 1);
    RunTo(700);
    Ccm(PeerCcm());
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Discarding CCM packet since Rx is Paused\n"));
    RunTo(950);
    EXPECT_EQ(ov_tpoam_y1731_state(C()), OV_TPOAM_Y1731_DOWN);
    // Transmission paused: the thread's timer runs on and sends nothing.
    const uint8_t pause_tx = 1 | 1 << 2;
    handle_pdu_trigger(range, 0, &pause_tx);
    const size_t sent = g_sent.size();
    RunTo(1500, 10);
    EXPECT_EQ(g_sent.size(), sent);
    const uint8_t resume_both = 2 | 3 << 2;
    handle_pdu_trigger(range, 0, &resume_both);
    RunTo(1700, 10);
    EXPECT_GT(g_sent.size(), sent);
    EXPECT_EQ(C()->rx_paused, 0);
}

TEST_F(Cc, TearingDownLowersTheCounterOfTheState)
{
    Start(kCfgY1731, 2);
    Ccm(PeerCcm(0), 0);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_UP), 1u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 1u);
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_UP), 0u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 0u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_SM_THREAD_ARG), 0u);
}

TEST_F(Cc, OtherY1731OpcodesAreCountedAndHandedOn)
{
    Start(kCfgY1731, 1, 1000, false, [](Range& r) { Edit<uint8_t>(r, kDmFamily, 1); });
    // A DMM reaches delay measurement, whose responder sends the DMR.
    Bytes dmm(37, 0);
    dmm[0] = 0xE0;
    dmm[1] = 47;
    dmm[3] = 32;
    g_sent.clear();
    Ccm(dmm);
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(Channel(g_sent[0].bytes), OV_TPOAM_CH_Y1731);
    EXPECT_EQ(g_sent[0].bytes[13], 46);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_DM_REQ_RX), 1u);
    const Bytes lbm{0xE0, 3, 0, 4};
    Ccm(lbm);
    EXPECT_TRUE(Logged("unhandled Y1731 opcode 3\n"));
    const Bytes one{0xE0};
    Ccm(one);  // too short to name an opcode
}

// ---- BFD ------------------------------------------------------------------------------------

TEST_F(Cc, BfdStateTableOfRfc5880)
{
    struct Row {
        uint8_t own, peer, next;
    };
    // own Down/Init/Up x packet AdminDown/Down/Init/Up
    const Row rows[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 3}, {1, 3, 1}, {2, 0, 1}, {2, 1, 2},
                        {2, 2, 3}, {2, 3, 3}, {3, 0, 1}, {3, 1, 1}, {3, 2, 3}, {3, 3, 3}};
    Start(kCfgBfd, 12);
    for (uint32_t i = 0; i < 12; i++) {
        const Row& row = rows[i];
        // Bring LSP i to its own state first.
        if (row.own >= 2) BfdIn(Bfd(1), i);
        if (row.own == 3) BfdIn(Bfd(3, 0, 0x77, C(i)->my_disc), i);
        ASSERT_EQ(BfdState(i), row.own) << i;
        BfdIn(Bfd(row.peer, 0, 0x77, row.peer == 0 ? 0 : C(i)->my_disc), i);
        EXPECT_EQ(BfdState(i), row.next) << int(row.own) << " x " << int(row.peer);
    }
    // Three came up and went down (AdminDown, Down), one by Init stayed.
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:9] Moved to DOWN state.\n"));
    EXPECT_EQ(C(9)->cc_packet->data[12] & 0x1F, 3) << "neighbor signaled session down";
    EXPECT_EQ(C(8)->cc_packet->data[12] & 0x1F, 3) << "AdminDown: neighbor signaled session down too";
}

// Only the applier sets the BFD state of an LSP/PW: the cell of the
// daemons' one BFD machine, set once when the session is made and
// otherwise by that machine's table in the one applier, which copies it
// into the CC frame; tpoamd keeps no BFD table of its own.
TEST(BfdCcTable, OnlyTheAppliersSetTheState)
{
    using Counts = std::map<std::string, unsigned>;
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd/include", ".h", "    struct ov_st_state bfd_state;"),
              (Counts{{"ov_tpoam_cccv.h", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_apply(ov_bfd_machine(), &cc->bfd_state,"),
              (Counts{{"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_init(&cc->bfd_state,"),
              (Counts{{"ov_tpoam_bfd_cc.c", 1}}));
    // The frame's state bits are written by the applier (the CC frame) and
    // by the two places that mirror it into the CV frame.
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "set_state(own(cc),"), (Counts{{"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "set_state(own_cv(cc),"),
              (Counts{{"ov_tpoam_bfd_cc.c", 2}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_bfd_pkt_set_state"), (Counts{{"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_row"),
              (Counts{{"ov_tpoam_psc_fsm.c", 1}, {"ov_tpoam_aps_g8031_fsm.c", 1}, {"ov_tpoam_y1731_cc.c", 1}}));
}

TEST_F(Cc, BfdComesUpSendsAtOnceAndPollsForTheConfiguredIntervals)
{
    Start(kCfgBfd, 1, 10);
    RunTo(600);
    EXPECT_EQ(SentTimes(1000), (std::vector<int32_t>{501}));
    BfdIn(Bfd(1));
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_INIT);
    EXPECT_EQ(SentTimes(1000).back(), 600) << "a change to Init goes out at once";
    EXPECT_EQ(Get32(g_sent.back().bytes.data() + 20), 0x77u) << "your discriminator";
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_UP);
    const Bytes& up = g_sent.back().bytes;
    EXPECT_EQ(up[13], 0xE0) << "Up with Poll";
    EXPECT_EQ(Get32(up.data() + 24), 10000u);
    EXPECT_EQ(Get32(up.data() + 28), 10000u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_POLL_FINAL), 1u);
    // The peer's Final with its 10 ms: transmit every 10 ms, detection 30.
    BfdIn(Bfd(3, 0x10, 0x77, C()->my_disc, 10000, 10000));
    EXPECT_EQ(C()->tx_interval_ms, 10u);
    EXPECT_EQ(ov_timer_interval(C()->rx_timer), 30);
    EXPECT_EQ(C()->poll_flags & OV_TPOAM_POLL_SETTLED, OV_TPOAM_POLL_SETTLED);
    EXPECT_EQ(C()->cc_packet->data[13] & 0x20, 0) << "Poll ended";
    const int32_t t = ManualClock::now;
    RunTo(t + 25);
    EXPECT_GE(SentTimes(1000, 0).size(), 4u);
    // Silence: down after 30 ms with diagnostic 1, back to the slow rate.
    RunTo(t + 31);
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(C()->cc_packet->data[12] & 0x1F, 1);
    EXPECT_EQ(Get32(C()->cc_packet->data + 24), 1000000u);
    EXPECT_EQ(C()->tx_interval_ms, 1000u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Timed out due to not receiving packets.\n"));
}

// RFC 5880 6.8.6: a peer that goes AdminDown takes an Up session Down with
// diagnostic 3, and 6.8.3: a session that is not Up is back at the slow
// rate at once. The peer's choice is no fault of the path: no protection
// trigger. (The session used to go Down with diagnostic 0 and keep sending
// its fast rate, with Poll when a sequence was running.)
TEST_F(Cc, APeerGoingAdminDownTakesTheSessionDownWithDiagnosticThreeAtTheSlowRate)
{
    // LSP 0 Up with its Poll running, LSP 1 Up with its intervals settled.
    Start(kCfgBfd, 2, 10);
    for (uint32_t i = 0; i < 2; i++) {
        BfdIn(Bfd(1), i);
        BfdIn(Bfd(3, 0, 0x77, C(i)->my_disc), i);
    }
    BfdIn(Bfd(3, 0x10, 0x77, C(1)->my_disc, 10000, 10000), 1);
    for (uint32_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(BfdState(i), OV_TPOAM_BFD_UP);
        const size_t sent = g_sent.size();
        const uint32_t flaps = Counter(OV_TPOAM_CNT_CCCV_FLAPS);
        BfdIn(Bfd(0), i);
        EXPECT_EQ(BfdState(i), OV_TPOAM_BFD_DOWN);
        const uint8_t* own = C(i)->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET;
        EXPECT_EQ(own[0] & 0x1F, 3);
        EXPECT_EQ(own[1], 0x40) << "Down, neither Poll nor Final";
        EXPECT_EQ(Get32(own + 12), 1000000u);
        EXPECT_EQ(Get32(own + 16), 1000000u);
        EXPECT_EQ(C(i)->tx_interval_ms, 1000u);
        EXPECT_EQ(ov_timer_interval(C(i)->rx_timer), 1000);
        ASSERT_EQ(g_sent.size(), sent + 1) << "the Down leaves at once";
        EXPECT_EQ(g_sent.back().bytes[13], 0x40);
        EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_FLAPS), flaps + 1);
        EXPECT_FALSE(Logged("Index " + std::to_string(i) + " moved to DOWN\n"));
    }
}

TEST_F(Cc, APollForASlowerRateIsAnsweredAtOnceAndAppliedAfterTheSequence)
{
    Start(kCfgBfd, 1, 10);
    RunTo(600);
    BfdIn(Bfd(1));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    BfdIn(Bfd(3, 0x10, 0x77, C()->my_disc, 10000, 10000));
    ASSERT_EQ(C()->tx_interval_ms, 10u);
    // The peer polls: it can take only one packet in 100 ms.
    BfdIn(Bfd(3, 0x20, 0x77, C()->my_disc, 10000, 100000));
    EXPECT_EQ(C()->cc_packet->data[13] & 0x10, 0x10) << "Final set";
    EXPECT_EQ(C()->tx_interval_ms, 10u) << "the slower rate waits";
    EXPECT_EQ(C()->pending_tx_interval_ms, 100u);
    RunTo(ManualClock::now + 10);
    EXPECT_EQ(C()->cc_packet->data[13] & 0x10, 0) << "the Final left once";
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc, 10000, 100000));
    EXPECT_EQ(C()->tx_interval_ms, 100u);
    EXPECT_EQ(C()->poll_flags, OV_TPOAM_POLL_SETTLED);
}

// RFC 5880 6.8.3: a session that is not Up sends no faster than once a
// second. A Poll of an Up peer reaching a Down session is answered with
// Final, and the transmit interval stays at the slow rate (it took the
// configured 10 ms and sent ten times a second while Down).
TEST_F(Cc, APollReachingADownSessionIsAnsweredAndItsRateStaysSlow)
{
    Start(kCfgBfd, 1, 10);
    RunTo(600);
    BfdIn(Bfd(3, 0x20, 0x77, C()->my_disc, 10000, 100000));
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(C()->cc_packet->data[13], 0x50) << "Down with Final";
    EXPECT_EQ(C()->tx_interval_ms, 1000u);
    const size_t sent = g_sent.size();
    RunTo(1590);
    EXPECT_LE(g_sent.size(), sent + 1);
}

TEST_F(Cc, BfdDropsWhatItMustNotTake)
{
    Start(kCfgBfd, 1);
    struct Case {
        Bytes packet;
        uint16_t channel;
        const char* log;
    };
    BfdIn(Bfd(1));  // Init
    const uint32_t my = C()->my_disc;
    Bytes len23 = Bfd(1, 0, 0x77, my), len25 = len23, auth = len23;
    len23[3] = 23;
    len25[3] = 25;
    auth[1] |= 0x04;
    const Case cases[] = {
        {Bfd(1, 0, 0x77, my + 1), OV_TPOAM_CH_BFD_PW,
         "[Rtr1:Intf1:Range1:LSP/PW:0] cC Packet dropped. Your discriminator has incorrect value.Expected 1 , recieved 2\n"},
        {len23, OV_TPOAM_CH_BFD_PW, "[Rtr1:Intf1:Range1:LSP/PW:0] CC Packet dropped. Bad packet length. Len = 23 , expected = 24\n"},
        {len25, OV_TPOAM_CH_BFD_PW, "[Rtr1:Intf1:Range1:LSP/PW:0] CC Packet dropped. Bad packet length. Len = 25 , expected = 24\n"},
        {auth, OV_TPOAM_CH_BFD_PW,
         "[Rtr1:Intf1:Range1:LSP/PW:0] Dropping  CC packet ,demand mode or authentication present. Not supported.\n"},
        {Bfd(3, 0x30, 0x77, my), OV_TPOAM_CH_BFD_PW, "[Rtr1:Intf1:Range1:LSP/PW:0] Dropping CC packet , both Poll and Final flags set\n"},
        {Bfd(1, 0x10, 0x77, my), OV_TPOAM_CH_BFD_PW, "[Rtr1:Intf1:Range1:LSP/PW:0] Dropping CC packet , Received Final in non-UP state\n"},
        {Bfd(1, 0, 0x77, my), OV_TPOAM_CH_BFD_CC,
         "[Rtr1:Intf1:Range1:LSP/PW:0] Discarding CC packet on this channel 0x22. Range configured for VCCV BFD CC mode\n"},
    };
    ASSERT_EQ(my, 1u);
    for (const Case& c : cases) {
        BfdIn(c.packet, 0, c.channel);
        EXPECT_TRUE(Logged(c.log)) << c.log;
        EXPECT_EQ(BfdState(), OV_TPOAM_BFD_INIT);
    }
    // A short buffer is not read; your discriminator 0 is taken in Init.
    const Bytes tooShort(10, 0);
    BfdIn(tooShort);
    BfdIn(Bfd(3, 0, 0x77, 0));
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_UP);
}

TEST_F(Cc, CvMisconnectivityHoldsThreeAndAHalfSecondsAfterTheLastBadCv)
{
    Start(kCfgBfdCcCv, 1, 1000, false, [](Range& r) {
        Edit<uint32_t>(r, kSourceNode, 5);
        Edit<uint32_t>(r, kDestNode, 6);
        Edit<uint32_t>(r, kSourceGlobal, 9);
        Edit<uint32_t>(r, kDestGlobal, 9);
    });
    RunTo(600);
    // CC on 0x0022, CV on 0x0023 with the LSP MEP-ID TLV.
    EXPECT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CC).size(), 1u);
    ASSERT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CV).size(), 1u);
    BfdIn(Bfd(1), 0, OV_TPOAM_CH_BFD_CC);
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc), 0, OV_TPOAM_CH_BFD_CC);
    ASSERT_EQ(BfdState(), OV_TPOAM_BFD_UP);
    // The peer's CV as it would send it: its MEP-ID is what we expect.
    auto cv = [&](uint32_t node) {
        Bytes p = Bfd(3, 0, 0x77, C()->my_disc);
        const Bytes tlv{0, 1, 0, 12, 0, 0, 0, 9, uint8_t(node >> 24), uint8_t(node >> 16), uint8_t(node >> 8),
                        uint8_t(node), 0, 1, 0, 1};
        p.insert(p.end(), tlv.begin(), tlv.end());
        return p;
    };
    auto cvIn = [&](const Bytes& p) { ov_tpoam_bfd_cv_rcv(range, 0, p.data(), uint32_t(p.size()), OV_TPOAM_CH_BFD_CV); };
    cvIn(cv(6));
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_UP);
    cvIn(cv(7));  // Node_ID + 1
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(C()->cc_packet->data[12] & 0x1F, 9);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CV_MISCONN), 1u);
    const int32_t t = ManualClock::now;
    RunTo(t + 2000, 10);
    cvIn(cv(7));
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CV_MISCONN), 1u);
    BfdIn(Bfd(1), 0, OV_TPOAM_CH_BFD_CC);
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_DOWN) << "CC dropped during mis-connectivity";
    RunTo(t + 2000 + 3490, 10);
    EXPECT_EQ(C()->cc_packet->data[12] & 0x1F, 9);
    RunTo(t + 2000 + 3510, 10);
    EXPECT_EQ(C()->cc_packet->data[12] & 0x1F, 0);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Mis-Connectivity timed out.\n"));
    // A short TLV or one of another kind is a mismatch too, never read
    // past the bytes given.
    const uint8_t tlv[] = {0, 2, 0, 22};
    EXPECT_EQ(ov_tpoam_cv_mep_id_check(range, 0, tlv, 4), 0);
    EXPECT_EQ(ov_tpoam_cv_mep_id_check(range, 0, tlv, 2), 0);
}

TEST_F(Cc, CvDefectsChangeWhatTheOwnCvFramesCarry)
{
    Start(kCfgBfdCcCv, 1, 1000, true);
    RunTo(600);
    const stream* cv = C()->cv_packet;
    EXPECT_EQ(C()->cv_packet_len, 62u) << "36 + the PW MEP-ID TLV of 26";
    EXPECT_EQ(cv->data[38], 0);
    EXPECT_EQ(cv->data[39], 22) << "the TLV's true length";
    const uint8_t mep = 0, disc = 1, other = 5;
    const uint32_t node = Get32(cv->data + 44);
    EXPECT_EQ(ov_tpoam_cv_defect_inject(range, 0, &mep), 1);
    EXPECT_EQ(Get32(cv->data + 44), node + 1);
    const uint32_t your = Get32(cv->data + 20);
    EXPECT_EQ(ov_tpoam_cv_defect_inject(range, 0, &disc), 1);
    EXPECT_EQ(Get32(cv->data + 20), your + 1);
    EXPECT_EQ(ov_tpoam_cv_defect_inject(range, 0, &other), 1);
    EXPECT_TRUE(Logged("CV Defect Trigger type Unknown. Not doing anything.\n"));
    EXPECT_EQ(ov_tpoam_cv_defect_clear(range, 0, nullptr), 1);
    EXPECT_EQ(Get32(cv->data + 44), node);
    EXPECT_EQ(C()->cv_defect, 0);
}

TEST_F(Cc, APausedTransmissionStopsCcAndCvTheKernelHoldOnlyCc)
{
    Start(kCfgBfdCcCv, 1);
    RunTo(600);
    const uint8_t pause_tx = 1 | 1 << 2;
    handle_pdu_trigger(range, 0, &pause_tx);
    RunTo(2600);
    EXPECT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CC), (std::vector<int32_t>{501}));
    EXPECT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CV), (std::vector<int32_t>{501}));
    const uint8_t resume_tx = 2 | 1 << 2;
    handle_pdu_trigger(range, 0, &resume_tx);
    C()->tx_suppress |= OV_TPOAM_TX_KERNEL_HOLD;
    RunTo(3600);
    EXPECT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CC), (std::vector<int32_t>{501}));
    EXPECT_EQ(SentTimes(1000, OV_TPOAM_CH_BFD_CV), (std::vector<int32_t>{501, 3501}));
}

TEST_F(Cc, CcReconfigurationPollsOnlyForNewIntervalsAndRefusesUnknownCodes)
{
    Start(kCfgBfd, 1);
    const uint8_t same[] = {3, 3}, faster[] = {1, 1}, unknown[] = {7, 3};
    EXPECT_EQ(ov_tpoam_bfd_reconfig(range, 0, same), 1);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Session parameters unchanged. Not doing Poll/Final\n"));
    EXPECT_EQ(C()->cc_packet->data[13] & 0x20, 0);
    EXPECT_EQ(ov_tpoam_bfd_reconfig(range, 0, unknown), 2);
    EXPECT_EQ(ov_tpoam_bfd_reconfig(range, 0, faster), 1);
    EXPECT_EQ(C()->cc_packet->data[13] & 0x20, 0x20);
    EXPECT_EQ(Get32(C()->cc_packet->data + 24), 10000u);
}

TEST_F(LiveCc, BfdAndCvFramesDecodeInTshark)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    Start(kCfgBfdCcCv, 2, 1000, true, [](Range& r) {
        Edit<uint32_t>(r, kSourceNode, 0x0A000001);
        Edit<uint32_t>(r, kSourceGlobal, 77);
    });
    RunTo(800);
    ASSERT_EQ(g_sent.size(), 4u);
    const std::string pcap = root.path + "/bfd.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_TRUE(Tshark(pcap, "-Y '_ws.malformed || _ws.expert.severity >= \"warning\"'").empty());
    const auto lines = Tshark(pcap, "-Y bfd -T fields -e pwach.channel_type -e bfd.sta -e bfd.my_discriminator "
                                    "-e bfd.mep.type -e bfd.mep.global.id -e bfd.mep.node.id -e bfd.mep.ac.id");
    EXPECT_EQ(lines, (std::vector<std::string>{"0x0022\t0x01\t0x00000001\t\t\t\t\n",
                                               "0x0023\t0x01\t0x00000001\t2\t77\t10.0.0.1\t1\n",
                                               "0x0022\t0x01\t0x00000002\t\t\t\t\n",
                                               "0x0023\t0x01\t0x00000002\t2\t77\t10.0.0.1\t2\n"}));
}

// ---- goldens of the two machines ---------------------------------------------------------------

// What one step of a machine did, as the goldens write it: the log lines
// and the frames of the LSP/PW that left meanwhile.
class CcGolden : public Cc {
protected:
    void Mark()
    {
        logMark = Logs().size();
        sentMark = g_sent.size();
        for (int c : {OV_TPOAM_CNT_CCCV_UP, OV_TPOAM_CNT_CCCV_DOWN, OV_TPOAM_CNT_CCCV_FLAPS, OV_TPOAM_CNT_CV_MISCONN})
            counted[c] = Counter(c);
    }
    std::string Counts()
    {
        static const std::pair<int, const char*> names[] = {{OV_TPOAM_CNT_CCCV_UP, "up"},
                                                            {OV_TPOAM_CNT_CCCV_DOWN, "down"},
                                                            {OV_TPOAM_CNT_CCCV_FLAPS, "flaps"},
                                                            {OV_TPOAM_CNT_CV_MISCONN, "misconn"}};
        std::string out;
        for (const auto& [c, name] : names)
            if (Counter(c) != counted[c]) out += std::string(" ") + name + " " + std::to_string(int(Counter(c) - counted[c]));
        return out;
    }
    std::string LogsSinceMark()
    {
        std::string out;
        const std::vector<std::string> logs = Logs();
        for (size_t i = logMark; i < logs.size(); i++) out += "    log " + logs[i];
        return out;
    }
    std::vector<Bytes> SentSinceMark()
    {
        std::vector<Bytes> out;
        for (size_t i = sentMark; i < g_sent.size(); i++) out.push_back(g_sent[i].bytes);
        return out;
    }
    static std::string Hex(const uint8_t* p, size_t n)
    {
        std::string out;
        char x[4];
        for (size_t i = 0; i < n; i++) {
            snprintf(x, sizeof x, "%02x", p[i]);
            out += x;
        }
        return out;
    }
    size_t logMark = 0, sentMark = 0;
    std::map<int, uint32_t> counted;
};

// The BFD continuity check as it behaves, every own state by every way in:
// the peer's packets of each state (with Poll from an Up peer), the
// detection timeout, mis-connectivity and the forced Down of an alarm;
// each cell the state after, the own frame's bytes 12-35, the timers, the
// counters that moved, the frames that left and the log lines.
TEST_F(CcGolden, BfdMachineGolden)
{
    static const char* const states[] = {"AdminDown", "Down", "Init", "Up"};
    struct StartAt {
        const char* name;
        std::function<void(uint32_t)> make;
    };
    const StartAt starts[] = {
        {"Down", [](uint32_t) {}},
        {"Init", [&](uint32_t i) { BfdIn(Bfd(1), i); }},
        {"Up polling",
         [&](uint32_t i) {
             BfdIn(Bfd(1), i);
             BfdIn(Bfd(3, 0, 0x77, C(i)->my_disc), i);
         }},
        {"Up settled",
         [&](uint32_t i) {
             BfdIn(Bfd(1), i);
             BfdIn(Bfd(3, 0, 0x77, C(i)->my_disc), i);
             BfdIn(Bfd(3, 0x10, 0x77, C(i)->my_disc, 10000, 10000), i);
         }},
    };
    struct Way {
        const char* name;
        std::function<void(uint32_t)> apply;
    };
    const Way ways[] = {
        {"peer AdminDown", [&](uint32_t i) { BfdIn(Bfd(0), i); }},
        {"peer Down", [&](uint32_t i) { BfdIn(Bfd(1, 0, 0x77, C(i)->my_disc), i); }},
        {"peer Init", [&](uint32_t i) { BfdIn(Bfd(2, 0, 0x77, C(i)->my_disc), i); }},
        {"peer Up", [&](uint32_t i) { BfdIn(Bfd(3, 0, 0x77, C(i)->my_disc, 10000, 10000), i); }},
        {"peer Up with Poll", [&](uint32_t i) { BfdIn(Bfd(3, 0x20, 0x77, C(i)->my_disc, 10000, 100000), i); }},
        {"detection timeout", [&](uint32_t i) { ov_tpoam_bfd_timeout(range, i); }},
        {"mis-connectivity", [&](uint32_t i) { ov_tpoam_bfd_enter_misconn(range, i); }},
        {"forced down", [&](uint32_t i) { ov_tpoam_bfd_force_down(range, i); }},
    };
    const uint32_t cells = uint32_t(std::size(starts) * std::size(ways));
    Start(kCfgBfd, cells, 10);
    std::string got;
    uint32_t i = 0;
    for (const StartAt& start : starts) {
        for (const Way& way : ways) {
            start.make(i);
            Mark();
            way.apply(i);
            const ov_tpoam_cccv* c = C(i);
            const uint8_t* own = c->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET;
            got += std::string(start.name) + " x " + way.name + " -> " + states[BfdState(i) & 3] + ", frame " +
                   Hex(own, 4) + " " + Hex(own + 8, 4) + " " + Hex(own + 12, 8) + ", tx " +
                   std::to_string(c->tx_interval_ms) + " ms, rx timer " +
                   std::to_string(c->rx_timer ? ov_timer_interval(c->rx_timer) : 0) + " ms, poll " +
                   std::to_string(c->poll_flags) + ", remote " + states[c->remote_state & 3] +
                   (c->misconn_timer ? ", mis-connected" : "") + Counts() + "\n";
            for (const Bytes& b : SentSinceMark()) got += "    sent " + Hex(b.data() + 12, 24) + "\n";
            got += LogsSinceMark();
            i++;
        }
    }
    EXPECT_EQ(got, testsupport::SourceText(TPOAMD_TEST_DIR "/data/bfd_cc_machine.golden"));
}

// The Y.1731 continuity check as it behaves, every state (Down with none,
// one and two good CCMs toward its return) by every event; each cell the
// state after, the defects, the resume count, the RDI of the own CCM, the
// timers, the counters that moved and the log lines.
TEST_F(CcGolden, Y1731MachineGolden)
{
    static const char* const states[] = {"Init", "Up", "Down"};
    auto bad = [&](uint32_t i) {
        Bytes p = PeerCcm(i);
        p[0] = 0x20;
        return p;
    };
    struct StartAt {
        const char* name;
        std::function<void(uint32_t)> make;
    };
    const StartAt starts[] = {
        {"Init", [](uint32_t) {}},
        {"Up", [&](uint32_t i) { Ccm(PeerCcm(i), i); }},
        {"Down",
         [&](uint32_t i) {
             Ccm(PeerCcm(i), i);
             Ccm(bad(i), i);
         }},
        {"Down after one good",
         [&](uint32_t i) {
             Ccm(PeerCcm(i), i);
             Ccm(bad(i), i);
             Ccm(PeerCcm(i), i);
         }},
        {"Down after two good",
         [&](uint32_t i) {
             Ccm(PeerCcm(i), i);
             Ccm(bad(i), i);
             Ccm(PeerCcm(i), i);
             Ccm(PeerCcm(i), i);
         }},
    };
    struct Way {
        const char* name;
        std::function<void(uint32_t)> apply;
    };
    const Way ways[] = {
        {"good CCM", [&](uint32_t i) { Ccm(PeerCcm(i), i); }},
        {"defect CCM", [&](uint32_t i) { Ccm(bad(i), i); }},
        {"receive timeout",
         [&](uint32_t i) {
             ov_tpoam_sm_thread_arg arg{range, i};
             thread t{};
             t.arg = &arg;
             ov_tpoam_y1731_rx_timeout(&t);
         }},
        {"kernel timeout", [&](uint32_t i) { ov_tpoam_y1731_timeout(range, i); }},
        {"restart timeout",
         [&](uint32_t i) {
             ov_tpoam_cccv_restart_arg arg{range, i, 0};
             thread t{};
             t.arg = &arg;
             ov_tpoam_y1731_restart_timeout(&t);
         }},
        {"teardown", [&](uint32_t i) { ov_tpoam_deinitialize_y1731_per_sm(range, i); }},
    };
    const uint32_t cells = uint32_t(std::size(starts) * std::size(ways));
    Start(kCfgY1731, cells, 10);
    std::string got;
    uint32_t i = 0;
    for (const StartAt& start : starts) {
        for (const Way& way : ways) {
            start.make(i);
            Mark();
            way.apply(i);
            const ov_tpoam_cccv* c = C(i);
            got += std::string(start.name) + " x " + way.name + " -> " + states[ov_tpoam_y1731_state(c) % 3] + ", defects " +
                   std::to_string(c->y1731_defects) + ", resumes " + std::to_string(c->resume_count) + ", rdi " +
                   std::to_string(c->cc_packet->data[14] >> 7) + ", rx timer " +
                   std::to_string(c->rx_timer ? ov_timer_interval(c->rx_timer) : 0) + " ms, restart timers " +
                   std::to_string(int(c->t_cccv_restart_timeout_thrs[0] != nullptr) +
                                  int(c->t_cccv_restart_timeout_thrs[1] != nullptr)) +
                   Counts() + "\n";
            for (const Bytes& b : SentSinceMark()) got += "    sent " + Hex(b.data() + 12, 4) + "\n";
            got += LogsSinceMark();
            i++;
        }
    }
    EXPECT_EQ(got, testsupport::SourceText(TPOAMD_TEST_DIR "/data/y1731_cc_machine.golden"));
}

// ---- kernel client --------------------------------------------------------------------------

TEST_F(Cc, KernelModeAddsEverySessionThenStartsReceptionAndHandsOverUpSessions)
{
    kernelBeforeRange = true;
    Start(kCfgBfd, 2, 10);
    const auto adds = FakeDevice::Of(OV_TPOAM_ADD);
    ASSERT_EQ(adds.size(), 2u);
    ov_tpoam_add_param add;
    std::memcpy(&add, adds[1].data.data(), sizeof add);
    EXPECT_EQ(add.config_index, range->kernel_config_base + 1u);
    EXPECT_EQ(add.incoming_label[0], 2001u);
    EXPECT_EQ(add.incoming_label[1], 13u);
    const uint32_t opaque[4] = {1, 1, 1, 1};
    EXPECT_EQ(std::memcmp(add.opaque, opaque, 16), 0);
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_ADDED);
    RunTo(600);
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_START_RX).size(), 2u);
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_RECEIVING);
    EXPECT_EQ(ov_tpoam_child_current()->app_session_count, 2u);
    EXPECT_EQ(ov_tpoam_child_current()->app_pkt_count, 200u);
    // Up, then the peer's Final settles the intervals, then a plain Up
    // hands the session over: its own timers stop.
    BfdIn(Bfd(1));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    BfdIn(Bfd(3, 0x10, 0x77, C()->my_disc, 10000, 10000));
    EXPECT_TRUE(FakeDevice::Of(OV_TPOAM_UP).empty());
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc, 10000, 10000));
    const auto ups = FakeDevice::Of(OV_TPOAM_UP);
    ASSERT_EQ(ups.size(), 1u);
    ov_tpoam_up_param up;
    std::memcpy(&up, ups[0].data.data(), sizeof up);
    EXPECT_EQ(up.tx_interval, 10u);
    EXPECT_EQ(up.timeout_interval, 30u);
    EXPECT_EQ(up.out_pkt_len, 36u);
    EXPECT_EQ(up.in_pkt_len, 24u);
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_UP);
    EXPECT_EQ(C()->tx_timer, nullptr);
    EXPECT_EQ(C()->rx_timer, nullptr);
    EXPECT_EQ(C()->tx_suppress, OV_TPOAM_TX_KERNEL_HOLD);
    EXPECT_EQ(ov_tpoam_child_current()->app_session_count, 1u);
    // The module reports a timeout: Down, slow rate, back into reception.
    const size_t starts = FakeDevice::Of(OV_TPOAM_START_RX).size();
    FakeDevice::batches = {Record(0, range->kernel_config_base, {1, 1, 1, 0})};
    FakeDevice::batches[0].insert(FakeDevice::batches[0].end(), {0xFE, 0xFE});
    ov_io_ctx io{};
    handle_kernel_message(&io);
    EXPECT_EQ(BfdState(), OV_TPOAM_BFD_DOWN);
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_RECEIVING);
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_START_RX).size(), starts + 1);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_DOWN), 2u);
    EXPECT_TRUE(ov_tpoam_assert_file()[0] == 0) << root.Read(ov_tpoam_assert_file());
}

TEST_F(Cc, AnLspUpInTheModuleBeforeItsThreadStartsStaysWithTheModule)
{
    // The peer is quicker than the 501 ms start of the range's thread: the
    // module lets its first packets through, the LSP comes up and the
    // module takes it over.
    kernelBeforeRange = true;
    Start(kCfgBfd, 1, 10);
    RunTo(100);
    BfdIn(Bfd(1));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    BfdIn(Bfd(3, 0x10, 0x77, C()->my_disc, 10000, 10000));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc, 10000, 10000));
    ASSERT_EQ(FakeDevice::Of(OV_TPOAM_UP).size(), 1u);
    ASSERT_EQ(C()->kernel_state, OV_TPOAM_KERN_UP);
    const size_t sent = SentTimes(1000).size();
    // The thread start puts nothing back into reception.
    RunTo(2000);
    EXPECT_TRUE(FakeDevice::Of(OV_TPOAM_START_RX).empty());
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_UP);
    EXPECT_EQ(C()->tx_suppress, OV_TPOAM_TX_KERNEL_HOLD);
    EXPECT_EQ(C()->tx_timer, nullptr);
    EXPECT_EQ(SentTimes(1000).size(), sent) << "the module sends for it";
    EXPECT_EQ(ov_tpoam_child_current()->app_session_count, 0u);
    EXPECT_EQ(ov_tpoam_child_current()->app_pkt_count, 0u);
    EXPECT_TRUE(ov_tpoam_assert_file()[0] == 0) << root.Read(ov_tpoam_assert_file());
}

TEST_F(Cc, DrainsOfNoneOneAndTwoRecords)
{
    kernelBeforeRange = true;
    Start(kCfgY1731, 2);
    RunTo(600);
    const uint32_t base = range->kernel_config_base;
    ov_io_ctx io{};
    FakeDevice::batches = {Bytes{0xFE, 0xFE}};
    handle_kernel_message(&io);
    EXPECT_EQ(io.drained, 1);
    EXPECT_TRUE(Logged("Kernel socket : No more data (This length= 2),will schedule for poll again.\n\n"));
    // One record: a changed packet (a CCM with the wrong MEG level) for
    // LSP 1. Two: timeouts of an old enabling and of router 9, in order.
    Bytes ach{0x10, 0x00, 0x89, 0x02};
    Bytes ccm = PeerCcm(1);
    ccm[0] = 0x20;
    ach.insert(ach.end(), ccm.begin(), ccm.end());
    Bytes one = Record(1, base + 1, {1, 1, 1, 1}, ach);
    one.insert(one.end(), {0xFE, 0xFE});
    Bytes two = Record(0, base + 7, {1, 1, 1, 0});
    const Bytes second = Record(0, 5, {9, 1, 1, 0});
    two.insert(two.end(), second.begin(), second.end());
    two.insert(two.end(), {0xFE, 0xFE});
    FakeDevice::batches = {one, two};
    io = {};
    handle_kernel_message(&io);
    EXPECT_EQ(C(1)->y1731_defects, OV_TPOAM_Y1731_UNEXPECTED_LEVEL);
    EXPECT_EQ(ov_tpoam_y1731_state(C(1)), OV_TPOAM_Y1731_DOWN);
    EXPECT_EQ(C(1)->kernel_state, OV_TPOAM_KERN_RECEIVING) << "re-armed";
    handle_kernel_message(&io);
    const auto logs = Logs();
    std::vector<std::string> routed;
    for (const std::string& l : logs)
        if (l.rfind("Route kernel trigger", 0) == 0) routed.push_back(l);
    EXPECT_EQ(routed, (std::vector<std::string>{
                          "Route kernel trigger: Type 1 , Config Idx " + std::to_string(base + 1) +
                              " , SM : 1.1.1.1 , DataLen 79 ,Thread 0.\n",
                          "Route kernel trigger: Type 0 , Config Idx " + std::to_string(base + 7) +
                              " , SM : 1.1.1.0 , DataLen 0 ,Thread 0.\n",
                          "Route kernel trigger: Type 0 , Config Idx 5 , SM : 9.1.1.0 , DataLen 0 ,Thread 0.\n"}));
    EXPECT_TRUE(Logged("Kernel trigger 1.1.1.0 Config Idx does not match(expected " + std::to_string(base) +
                       ",got " + std::to_string(base + 7) + "),rejected. Doing very fast enable/disable??\n"));
    EXPECT_TRUE(Logged("Kernel trigger 9.1.1.0 Router not found,rejected.\n"));
    EXPECT_TRUE(ov_tpoam_assert_file()[0] == 0) << "a well-formed batch writes no note";
}

TEST_F(Cc, BrokenBatchesEndWithANote)
{
    Start(kCfgY1731, 1);
    struct Case {
        Bytes batch;
        int routed;
        const char* note;
    };
    Bytes good = Record(0, 9, {5, 1, 1, 0});
    Bytes shortRecord{0, 0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFE, 0xFE};
    Bytes marker = good;
    marker.insert(marker.end(), {0xFE, 0xFE, 0, 0, 0xFE, 0xFE});
    Bytes noMarker = good;
    noMarker.insert(noMarker.end(), {0xAB, 0xCD});
    Bytes overrun = good;
    overrun[2] = 200;
    overrun.insert(overrun.end(), {0xFE, 0xFE});
    const Case cases[] = {
        {shortRecord, 0, "Kernel record of length 10 does not fit"},
        {marker, 1, "END Marker found where a record was expected"},
        {noMarker, 1, "END Marker (FEFE) was absent at end of triggered message. Instead got CDAB"},
        {overrun, 0, "Kernel record of length 200 does not fit"},
    };
    for (const Case& c : cases) {
        ov_tpoam_assert_file_reset();
        Bytes buffer(4 + c.batch.size());
        const uint32_t n = uint32_t(c.batch.size());
        std::memcpy(buffer.data(), &n, 4);
        std::memcpy(buffer.data() + 4, c.batch.data(), c.batch.size());
        EXPECT_EQ(ov_tpoam_kernel_parse_batch(buffer.data(), uint32_t(buffer.size())), c.routed) << c.note;
        EXPECT_NE(root.Read(ov_tpoam_assert_file()).find(c.note), std::string::npos) << c.note;
    }
    // A length beyond the buffer is not believed.
    uint8_t lying[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0xFE, 0xFE};
    EXPECT_EQ(ov_tpoam_kernel_parse_batch(lying, sizeof lying), 0);
}

TEST_F(Cc, AThousandInReceptionPerWorkerTheRestWaitOldestFirst)
{
    kernelBeforeRange = true;
    Start(kCfgBfd, 1003);
    RunTo(1000, 25);
    ov_tpoam_child* c = ov_tpoam_child_current();
    EXPECT_EQ(c->app_session_count, 1000u);
    EXPECT_EQ(c->app_pkt_count, 1000u);
    ASSERT_EQ(LISTCOUNT(c->kernel_pending_list), 3u);
    EXPECT_EQ(C(1000)->tx_suppress, OV_TPOAM_TX_KERNEL_HOLD);
    EXPECT_EQ(C(1000)->tx_timer, nullptr);
    EXPECT_EQ(SentTimes(2000).size(), 0u) << "a pending LSP sends nothing";
    // Pending twice changes nothing.
    ov_tpoam_kernel_pend_session(range, 1000);
    EXPECT_EQ(LISTCOUNT(c->kernel_pending_list), 3u);
    // LSP 0 comes up: the oldest pending (1000) starts reception.
    BfdIn(Bfd(1));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    BfdIn(Bfd(3, 0, 0x77, C()->my_disc));
    EXPECT_EQ(C()->kernel_state, OV_TPOAM_KERN_UP);
    EXPECT_EQ(C(1000)->kernel_state, OV_TPOAM_KERN_RECEIVING);
    EXPECT_EQ(C(1000)->kernel_pending_node, nullptr);
    EXPECT_EQ(C(1001)->kernel_state, OV_TPOAM_KERN_ADDED);
    EXPECT_EQ(c->app_session_count, 1000u);
    EXPECT_EQ(LISTCOUNT(c->kernel_pending_list), 2u);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1000] Pending -> Active : App session count = 1000\n"));
    // Disabling the range empties the list and the counts.
    Send(cfg.RangeMsg(1, 1, 1, Handler::kDisable));
    EXPECT_EQ(LISTCOUNT(c->kernel_pending_list), 0u);
    EXPECT_EQ(c->app_session_count, 0u);
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_DELETE).size(), 1003u);
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_CCCV_PEND_SESSION), 0u);
}

TEST_F(Cc, FailedCommandsLeaveTheMirrorAndABusyDeviceIsAskedAgain)
{
    kernelBeforeRange = true;
    FakeDevice::results[OV_TPOAM_ADD] = {EINVAL};
    FakeDevice::results[OV_TPOAM_START_RX] = {EBUSY, EBUSY, 0, ENOMEM};
    Start(kCfgY1731, 2);
    EXPECT_EQ(C(0)->kernel_state, OV_TPOAM_KERN_NONE);
    EXPECT_EQ(C(1)->kernel_state, OV_TPOAM_KERN_ADDED);
    EXPECT_NE(root.Read(ov_tpoam_assert_file()).find("[Rtr1:Intf1:Range1:LSP/PW:0] add_tpoam_session_kernel failed.\n"),
              std::string::npos);
    RunTo(800);
    // Busy twice, then taken; the second LSP's start is refused.
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_START_RX).size(), 4u);
    EXPECT_EQ(C(0)->kernel_state, OV_TPOAM_KERN_RECEIVING);
    EXPECT_EQ(C(1)->kernel_state, OV_TPOAM_KERN_ADDED);
    EXPECT_EQ(ov_tpoam_child_current()->app_session_count, 1u);
    EXPECT_NE(C(1)->tx_timer, nullptr) << "the daemon keeps sending itself";
    // Pause and resume with nothing asked for send nothing.
    EXPECT_EQ(ov_tpoam_kernel_pause_tx_rx(range, 0, 0, 0), -1);
    EXPECT_EQ(ov_tpoam_kernel_resume_tx_rx(range, 0, 0, 0), -1);
    EXPECT_TRUE(FakeDevice::Of(OV_TPOAM_PAUSE_TX_RX).empty());
    const uint8_t pause_tx = 1 | 1 << 2;
    EXPECT_EQ(handle_pdu_trigger(range, 0, &pause_tx), 1);
    ASSERT_EQ(FakeDevice::Of(OV_TPOAM_PAUSE_TX_RX).size(), 1u);
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_PAUSE_TX_RX)[0].data[4], 1);
    EXPECT_EQ(FakeDevice::Of(OV_TPOAM_PAUSE_TX_RX)[0].data[5], 0);
}

TEST_F(Cc, StatisticsPollAddsTheModulesCountsModulo2To32)
{
    Start(kCfgNone, 1);
    KernelMode();
    FakeDevice::statTx = 10;
    FakeDevice::statRx = 4;
    ov_tpoam_kernel_poll_stats(nullptr);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_TX), 10u);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_RX), 4u);
    Master()->kernel_last_tx_count = 0xFFFFFFF0u;
    FakeDevice::statTx = 5;
    ov_tpoam_kernel_poll_stats(nullptr);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_TX), 31u);
    FakeDevice::results[OV_PROTO_GET_STATS] = {EIO};
    FakeDevice::statTx = 50;
    ov_tpoam_kernel_poll_stats(nullptr);
    EXPECT_EQ(Counter(OV_TPOAM_CNT_CCCV_TX), 31u);
    EXPECT_NE(root.Read(ov_tpoam_assert_file()).find("Get learned info ioctl failed.\n"), std::string::npos);
}

TEST_F(Cc, SwitchingOnEnablesTheThreeChannelsEvenWithoutADevice)
{
    Send(cfg.PortParams());
    ov_tpoam_kernel_device_ioctl = FakeDevice::Ioctl;
    Master()->kernel_mode = 1;
    ov_tpoam_kernel_init();
    EXPECT_NE(root.Read(ov_tpoam_assert_file()).find("Kernel socket open for [/dev/proto_dev0] failed.\n"),
              std::string::npos);
    EXPECT_TRUE(Logged("BFD CC registered as 22 \n"));
    EXPECT_TRUE(Logged("BFD CC registered as 7 \n"));
    EXPECT_TRUE(Logged("Y1731 CCCV registered as 8902 \n"));
    EXPECT_NE(Master()->kernel_stats_timer, nullptr);
    // With a device: the three channels in order with their slots.
    Master()->kernel_fd = 1 << 20;
    ov_tpoam_kernel_set_bfd_channel(OV_TPOAM_CH_BFD_CC);
    ov_tpoam_kernel_set_bfd_channel(OV_TPOAM_CH_BFD_PW);
    ov_tpoam_kernel_set_y1731_channel(OV_TPOAM_CH_Y1731);
    const auto channels = FakeDevice::Of(OV_TPOAM_SET_CHANNEL_TYPE);
    ASSERT_EQ(channels.size(), 3u);
    const Bytes want[] = {{1, 0, 1, 0, 0x22, 0, 0, 0}, {1, 0, 3, 0, 0x07, 0, 0, 0}, {1, 1, 2, 0, 0x02, 0x89, 0, 0}};
    for (size_t i = 0; i < 3; i++) EXPECT_EQ(channels[i].data, want[i]) << i;
}

}  // namespace
