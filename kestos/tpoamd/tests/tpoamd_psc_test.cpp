// PSC: the transition table as data, the machine driven by faults, admin
// commands and received messages, the transmission series and the WTR timer
// on the manual clock, and the packets read back by tshark.

#include <map>

#include "eTPOAMTriggerAttributes.h"
#include "ov_tpoam_psc.h"
#include "testsupport/sourceScan.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

std::vector<std::pair<uint32_t, int>> g_switches;
void RecordSwitch(ov_tpoam_lsp_pw_range*, uint32_t sm, int toProtecting, int) { g_switches.emplace_back(sm, toProtecting); }

// Request, FPath, Path of a sent packet.
struct Msg {
    uint8_t req, fpath, path;
    bool operator==(const Msg& o) const { return req == o.req && fpath == o.fpath && path == o.path; }
};
Msg MsgOf(const Bytes& b) { return {uint8_t((b[12] >> 2) & 0xF), b[14], b[15]}; }
std::ostream& operator<<(std::ostream& os, const Msg& m)
{
    return os << ov_tpoam_psc_request_name(m.req) << "(" << int(m.fpath) << "," << int(m.path) << ")";
}

class Psc : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
        g_switches.clear();
        ov_tpoam_fn.traffic_switch = RecordSwitch;
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
        ov_tpoam_fn.traffic_switch = nullptr;
    }
    // Router 1, interface 1, protecting range 1 (2 LSPs from label 700,
    // PSC, 1:1 unless said), working range 2.
    void Pair(bool revertive = true, uint8_t type = 2)
    {
        const uint32_t id = cfg.AddInterface(1, "eth-p");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(77, id, "eth-p");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        Range& p = cfg.AddRange(1, 1);
        p.SetRangeRole(Range::kRoleProtect);
        Edit<uint8_t>(p, kCcCvType, 2);  // no continuity check: only protection packets leave
        p.SetLspCount(2);
        p.SetProtectionType(type);
        Edit<uint32_t>(p, kLspOutStart, 700);
        Edit<bool>(p, kRevertive, revertive);
        Edit<uint32_t>(p, kWtr, 10000);
        Edit<uint8_t>(p, kPscTc, 5);
        Range& w = cfg.AddRange(1, 1);
        w.SetRangeRole(Range::kRoleWorking);
        Edit<uint8_t>(w, kCcCvType, 2);
        EmProto_EComponentId path;
        p.GetIDPath(path);
        w.SetProtectRange(path);
        Send(cfg.RangeMsg(1, 1, 1));
        Send(cfg.RangeMsg(1, 1, 2));
        protect = RangeOf(1, 1, 1);
        ASSERT_NE(protect, nullptr);
        ASSERT_NE(RangeOf(1, 1, 2), nullptr);
    }
    ov_tpoam_psc_sm* Sm(uint32_t sm = 0) { return static_cast<ov_tpoam_psc_sm*>(protect->sm[sm].aps); }
    int State(uint32_t sm = 0) { return ov_tpoam_psc_state(Sm(sm)); }
    // Advances the manual clock to `at`, one millisecond at a time.
    std::vector<std::pair<int32_t, Msg>> SentBy(uint32_t label, int32_t from = 0)
    {
        std::vector<std::pair<int32_t, Msg>> out;
        for (const Sent& s : g_sent)
            if (s.at >= from && (Get32(s.bytes.data()) >> 12) == label) out.emplace_back(s.at, MsgOf(s.bytes));
        return out;
    }
    void Receive(uint32_t sm, uint8_t req, uint8_t fpath, uint8_t path, uint16_t tlvLength = 0, size_t length = 16,
                 ov_tpoam_lsp_pw_range* on = nullptr)
    {
        Bytes m(length, 0);
        m[0] = uint8_t(0x40 | (req << 2) | 2);
        if (length > 3) {
            m[2] = fpath;
            m[3] = path;
        }
        if (length > 5) {
            m[4] = uint8_t(tlvLength >> 8);
            m[5] = uint8_t(tlvLength);
        }
        ov_tpoam_psc_rx(on ? on : protect, sm, m.data(), uint32_t(m.size()));
    }
    Config cfg;
    ov_tpoam_lsp_pw_range* protect = nullptr;
};

// The next state of (state, event) under the facts; -1 without a row (no
// state transition).
int NextOf(int state, int event, ov_st_facts facts = 0)
{
    const ov_st_row* row = ov_st_find(ov_tpoam_psc_table(), state, event, facts);
    if (row == nullptr) return -1;
    return row->next == OV_ST_UNCHANGED ? state : row->next;
}

TEST(PscTable, RepresentativeRowsOfTheTransitionTable)
{
    const ov_st_facts rev = PSC_F_REVERTIVE;
    struct Row {
        int state, event;
        ov_st_facts facts;
        int next;
    };
    const Row rows[] = {
        {0, 1, 0, 1},   {0, 2, 0, 2},   {0, 4, 0, 5},     {0, 12, 0, 6},   {0, 16, 0, -1},  {0, 0, 0, -1},
        {1, 0, 0, 0},   {1, 3, 0, -1},  {2, 6, 0, 0},     {2, 4, 0, -1},   {3, 2, 0, 3},    {3, 16, 0, 0},
        {4, 5, 0, 4},   {5, 4, 0, -1},  {6, 16, 0, 0},    {7, 3, 0, -1},   {7, 0, 0, 0},    {8, 12, 0, 6},
        {9, 4, 0, 9},   {9, 15, 0, 12}, {10, 16, 0, 0},   {11, 8, 0, 11},  {11, 5, 0, -1},  {12, 13, 0, 10},
        {12, 16, 0, -1},
        // A cleared signal fail on working waits to restore, or holds in DNR
        // without reverting; a remote WTR or DNR is taken only in its mode.
        {5, 5, rev, 11}, {5, 5, 0, 12}, {6, 14, rev, 11}, {6, 14, 0, 6},  {6, 15, 0, 12},  {6, 15, rev, 6},
        // A clear brings back what still fails; NR in WTR waits for the timer.
        {1, 0, PSC_F_SF_P, 2}, {7, 0, PSC_F_SF_W, 5}, {11, 16, 0, 0}, {11, 16, PSC_F_WTR_RUNNING, 11},
    };
    for (const Row& r : rows)
        EXPECT_EQ(NextOf(r.state, r.event, r.facts), r.next) << r.state << " x " << r.event << " facts " << r.facts;
    // A model of the priorities of RFC 6378: a local lockout is taken in
    // every state but the one it leads to, a local clear acts only where a
    // local command or the local defect of protection holds the state, and
    // nothing acts on an unknown event.
    for (int s = 0; s < PSC_STATES; s++) {
        EXPECT_EQ(NextOf(s, PSC_EV_LOCAL_LO), s == 1 ? -1 : int(PSC_UNAVAILABLE_LOCAL_LO)) << s;
        const bool clears = s == 1 || s == 7 || s == 8;
        EXPECT_EQ(NextOf(s, PSC_EV_LOCAL_CLEAR) != -1, clears) << s;
        EXPECT_EQ(NextOf(s, PSC_EV_UNKNOWN), -1) << s;
    }
    EXPECT_STREQ(ov_tpoam_psc_state_name(11), "PSC WTR");
    EXPECT_STREQ(ov_tpoam_psc_event_name(12), "REMOTE  SIGNAL FAIL ON WORKING");
    EXPECT_STREQ(ov_tpoam_psc_request_name(14), "LP");
    EXPECT_STREQ(ov_tpoam_psc_request_name(2), "Unknown");
}

// Only the appliers set a machine's state: PSC's and G.8031's, and the
// Y.1731 and BFD continuity checks', are the state-table library's, set
// once when a machine is made and otherwise by its table alone (the event
// delivery, and G.8031's halt); nothing else of the daemon writes them.
TEST(PscTable, OnlyTheAppliersSetTheState)
{
    using Counts = std::map<std::string, unsigned>;
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd/include", ".h", "    struct ov_st_state state;"),
              (Counts{{"ov_tpoam_psc.h", 2}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_apply("),
              (Counts{{"ov_tpoam_psc_fsm.c", 1},
                      {"ov_tpoam_aps_g8031_fsm.c", 2},
                      {"ov_tpoam_y1731_cc.c", 1},
                      {"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_init("),
              (Counts{{"ov_tpoam_psc_fsm.c", 1},
                      {"ov_tpoam_aps_g8031_packet.c", 1},
                      {"ov_tpoam_y1731_cc.c", 1},
                      {"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_value_"), Counts{});
}

TEST_F(Psc, EachLspSendsNoRequestAtOnceAndThenEveryFiveSeconds)
{
    Pair();
    EXPECT_EQ(State(), PSC_NORMAL);
    RunTo(10000);
    EXPECT_EQ(SentBy(700), (std::vector<std::pair<int32_t, Msg>>{{0, {0, 0, 0}}, {5000, {0, 0, 0}}, {10000, {0, 0, 0}}}));
    EXPECT_EQ(SentBy(701).size(), 3u);
    // The packet: LSP label, GAL, the ACH of channel 0x0024, the header.
    const Bytes golden{0x00, 0x2B, 0xCA, 0x40, 0x00, 0x00, 0xDB, 0x01, 0x10, 0x00, 0x00, 0x24,
                       0x42, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(g_sent[0].bytes, golden);
    EXPECT_EQ(ov_tpoam_psc_protecting_active(protect, 0), 0);
}

TEST_F(Psc, SignalFailOnWorkingSwitchesWithAFastSeriesAndClearingWaitsToRestore)
{
    Pair();
    RunTo(100);
    // Continuity lost on working LSP 0: request 0 to the protecting range.
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0), PSC_PROTECTING_LOCAL_SF);
    EXPECT_TRUE(ov_tpoam_psc_protecting_active(protect, 0));
    EXPECT_EQ(g_switches, (std::vector<std::pair<uint32_t, int>>{{0, 1}}));
    RunTo(10200);
    const Msg sf{PSC_REQ_SF, 1, 1};
    EXPECT_EQ(SentBy(700, 100), (std::vector<std::pair<int32_t, Msg>>{
                                    {100, sf}, {103, sf}, {106, sf}, {5106, sf}, {10106, sf}}));
    EXPECT_TRUE(Logged("Timer rescheduled since transmission_count == 3, intv = 5000\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: State changed from PSC NORMAL to PSC PROTECTING "
                       "FAILURE (LOCAL SF) for event LOCAL SIGNAL FAIL ON WORKING psc_flags = 18\n"));
    // Cleared: WTR, WTR(0,1) sent, the timer of 10 s.
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 0, 1, 0), PSC_WTR);
    EXPECT_EQ(SentBy(700, 10200).front().second, (Msg{PSC_REQ_WTR, 0, 1}));
    RunTo(20199);
    EXPECT_EQ(State(), PSC_WTR);
    EXPECT_EQ(SentBy(700, 20100).size(), 0u);
    RunTo(20200);
    EXPECT_TRUE(Logged("WTR timer Expired\n"));
    EXPECT_EQ(SentBy(700, 20200).front(), (std::pair<int32_t, Msg>{20200, {PSC_REQ_NR, 0, 1}}));
    EXPECT_EQ(State(), PSC_WTR);
    // The far end answers NR: back to normal, traffic on working.
    Receive(0, PSC_REQ_NR, 0, 0);
    EXPECT_EQ(State(), PSC_NORMAL);
    EXPECT_EQ(g_sent.back().bytes[12] >> 2 & 0xF, PSC_REQ_NR);
    EXPECT_EQ(MsgOf(g_sent.back().bytes), (Msg{PSC_REQ_NR, 0, 0}));
    EXPECT_EQ(g_switches.back(), (std::pair<uint32_t, int>{0, 0}));
}

TEST_F(Psc, EveryEntryIntoWaitToRestoreWaitsTheWholeTime)
{
    Pair();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    RunTo(1000);
    ov_tpoam_send_trigger_to_psc(protect, 0, 1, 0);  // WTR from 1000
    RunTo(5000);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);  // a flap: out of WTR
    EXPECT_EQ(State(), PSC_PROTECTING_LOCAL_SF);
    RunTo(6000);
    ov_tpoam_send_trigger_to_psc(protect, 0, 1, 0);  // WTR again from 6000
    RunTo(11000);
    EXPECT_FALSE(Logged("WTR timer Expired\n"));  // the first wait would have ended here
    EXPECT_EQ(State(), PSC_WTR);
    RunTo(16000);
    EXPECT_TRUE(Logged("WTR timer Expired\n"));
    EXPECT_EQ(SentBy(700, 16000).front().second, (Msg{PSC_REQ_NR, 0, 1}));
    // A remote NR while the timer still ran would have changed nothing.
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_TPOAM_PSC_SM_ARG), 0u);
}

TEST_F(Psc, WithoutRevertingTheClearingHoldsTheProtectingPath)
{
    Pair(false);
    ov_tpoam_send_trigger_to_psc(protect, 1, 0, 0);
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 1, 1, 0), PSC_DNR);
    EXPECT_EQ(MsgOf(g_sent.back().bytes), (Msg{PSC_REQ_DNR, 0, 1}));
    EXPECT_EQ(g_sent.back().bytes[13], 0);  // R clear
    Receive(1, PSC_REQ_NR, 0, 0);
    EXPECT_EQ(State(1), PSC_DNR);
    EXPECT_EQ(State(0), PSC_NORMAL);
}

TEST_F(Psc, SignalFailOnProtectionOutranksSignalFailOnWorking)
{
    Pair();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 0, 2, 0), PSC_UNAVAILABLE_LOCAL_SF);
    EXPECT_EQ(MsgOf(g_sent.back().bytes), (Msg{PSC_REQ_SF, 0, 0}));
    EXPECT_EQ(g_switches.back(), (std::pair<uint32_t, int>{0, 0}));
    // Protection back: the working defect still holds, so protecting again.
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 0, 3, 0), PSC_PROTECTING_LOCAL_SF);
    EXPECT_EQ(g_switches.back(), (std::pair<uint32_t, int>{0, 1}));
    // The same request twice: delivered twice, logged once, no change.
    const size_t events = Logs().size();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(CountLogged("[Rtr1:Intf1:Range1:LSP/PW:0] Sending trigger 0 to PSC Statemachine \n"), 3);
    // Logged at the first report of this test and the first of the pair.
    EXPECT_EQ(CountLogged("[Rtr1:Intf1:Range1:LSP/PW:0] PSC FSM: Received Event: LOCAL SIGNAL FAIL ON WORKING\n"), 2);
    EXPECT_GT(Logs().size(), events);
}

TEST_F(Psc, RemoteRequestsAnswerAtTheSlowPace)
{
    Pair();
    RunTo(50);
    Receive(0, PSC_REQ_SF, 1, 1);
    EXPECT_EQ(State(), PSC_PROTECTING_REMOTE_SF);
    EXPECT_EQ(Sm()->remote_fpath, 1);
    RunTo(5100);
    EXPECT_EQ(SentBy(700, 50), (std::vector<std::pair<int32_t, Msg>>{{50, {PSC_REQ_NR, 0, 1}}, {5050, {PSC_REQ_NR, 0, 1}}}));
}

TEST_F(Psc, ReceivedMessagesAreCheckedAndCounted)
{
    Pair();
    ov_tpoam_lsp_pw_range* working = RangeOf(1, 1, 2);
    Receive(0, PSC_REQ_SF, 1, 1, 0, 16, working);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range2:LSP/PW:0] Rejecting PSC, range is not Protecting.\n"));
    Receive(0, PSC_REQ_SF, 1, 1, 0, 7);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Rejecting PSC , minimum expected 8 bytes.\n"));
    Receive(0, PSC_REQ_SF, 1, 1, 4);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Rejecting PSC , TLV length should be zero.\n"));
    EXPECT_EQ(State(), PSC_NORMAL);
    EXPECT_EQ(Sm()->remote_path, 0);
    Receive(0, 2, 3, 4);  // a request value RFC 6378 does not define
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Received Unknown Request( 3,4 )\n"));
    EXPECT_EQ(State(), PSC_NORMAL);
    EXPECT_EQ(Sm()->remote_path, 4);
    uint32_t counters[OV_TPOAM_CNT_COUNT + 3] = {};
    ov_stat_sum(counters);
    EXPECT_EQ(counters[ov_port_ctx_current()->group_first[0] + OV_TPOAM_CNT_APS_RX], 4u);
    EXPECT_EQ(counters[ov_port_ctx_current()->group_first[0] + OV_TPOAM_CNT_APS_TX], uint32_t(g_sent.size()));
}

Bytes PscTrigger(uint32_t sm, uint32_t code, uint32_t range = 1)
{
    Bytes b(12 + 20, 0);
    b[0] = OV_TPOAM_APP_ID;
    b[3] = 28;
    b[6] = 4;
    b[7] = 3;
    b[11] = 20;
    const uint32_t words[] = {1, 1, range, sm, code};
    for (size_t i = 0; i < 5; i++) Put32(b, 12 + 4 * i, words[i]);
    return b;
}

TEST_F(Psc, AdminCommandsReachTheMachineOnTheNextTurnOfTheLoop)
{
    Pair();
    // Lockout and a forced switch in one batch: the first only.
    Bytes both = PscTrigger(0, 5);
    const Bytes fs = PscTrigger(0, 2);
    both.insert(both.end(), fs.begin(), fs.end());
    ASSERT_EQ(write(peer, both.data(), both.size()), ssize_t(both.size()));
    Pump();
    EXPECT_EQ(State(), PSC_UNAVAILABLE_LOCAL_LO);
    EXPECT_EQ(MsgOf(g_sent.back().bytes), (Msg{PSC_REQ_LP, 0, 0}));
    Send(PscTrigger(0, 1));
    EXPECT_EQ(State(), PSC_NORMAL);
    Send(PscTrigger(0, 6));
    EXPECT_TRUE(Logged("Exercise command is not supported in IETF PSC!\n"));
    EXPECT_EQ(State(), PSC_NORMAL);
    Send(PscTrigger(0, 5, 2));  // the working range has no machine
    EXPECT_TRUE(Logged("Cannot give Admin command on Working Range. No APS/PSC state machine running!\n"));
    // The library's router trigger: a list of LSP/PWs, forced switch (2).
    cfg.builder.SetFrameSink([this](const Bytes& b) {
        Send(b);
        return true;
    });
    // Entries of range 1, LSPs 1 and 2 (the paths count LSPs from 1).
    EmProto_EMultiComponentId lsps(std::vector<uint32_t>{1, 1});
    lsps.SetIds({1, 2});
    cfg.builder.SendAPSTriggerMsg(cfg.R(1), {lsps}, 1);
    Pump();
    EXPECT_EQ(State(0), PSC_PROTECTING_LOCAL_FS);
    EXPECT_EQ(State(1), PSC_PROTECTING_LOCAL_FS);
    EXPECT_TRUE(Logged("Trigger posted to 2 state machines.\n"));
}

TEST_F(Psc, OnePlusOneSwitchesStatesButNeverTraffic)
{
    Pair(true, 3);
    EXPECT_EQ(protect->psc_flags & 0xF, uint32_t(OV_TPOAM_PSC_1PLUS1_BIDIR));
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(State(), PSC_PROTECTING_LOCAL_SF);
    EXPECT_TRUE(g_switches.empty());
    EXPECT_EQ(g_sent.back().bytes[12] & 3, 3);  // PT of 1+1 bidirectional
}

TEST_F(Psc, FailedSendsDoNotCountTowardsTheFastSeries)
{
    Pair();
    g_sendFails = true;
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    RunTo(9);
    g_sendFails = false;
    RunTo(30);
    // Failures at 0, 3, 6, 9: the fast pace goes on until three went out.
    std::vector<int32_t> at;
    for (const auto& [when, msg] : SentBy(700, 1)) at.push_back(when);
    EXPECT_EQ(at, (std::vector<int32_t>{12, 15, 18}));
    EXPECT_TRUE(Logged("Packet send error for PSC.\n"));
}

TEST_F(Psc, NestedSourcesOfOneFaultRaiseItOnceAndClearItLast)
{
    Pair();
    protect->e_lsp_pw_range = OV_TPOAM_NESTED_PW_RANGE;  // its own faults may now come twice
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 0, 2, 0), PSC_UNAVAILABLE_LOCAL_SF);
    ov_tpoam_send_trigger_to_psc(protect, 0, 2, 1);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Signal fail on prt but already set, so not propagated.\n"));
    ov_tpoam_send_trigger_to_psc(protect, 0, 3, 0);
    EXPECT_EQ(State(), PSC_UNAVAILABLE_LOCAL_SF);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Clear signal fail on prt but fault remains or was never there(1)\n"));
    ov_tpoam_send_trigger_to_psc(protect, 0, 3, 1);
    EXPECT_EQ(State(), PSC_NORMAL);
    ov_tpoam_send_trigger_to_psc(protect, 0, 7, 0);
    EXPECT_NE(root.Read(ov_tpoam_assert_file()).find("Received unknown trigger 7"), std::string::npos);
    protect->e_lsp_pw_range = OV_TPOAM_LSP_RANGE;
}

// A referee: tshark, run as a process, finds nothing malformed or worth a
// warning and reads the fields as we meant them.
using LivePscReferee = Psc;

TEST_F(LivePscReferee, TsharkReadsThePacketsAsPsc)
{
    Pair();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    ov_tpoam_send_trigger_to_psc(protect, 1, 2, 0);
    Send(PscTrigger(1, 5));
    const std::string pcap = root.path + "/psc.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    const std::vector<std::string> lines =
        Tshark(pcap, "-T fields -e mpls_psc.ver -e mpls_psc.req -e mpls_psc.pt -e mpls_psc.rev -e mpls_psc.fpath "
                     "-e mpls_psc.dpath -e mpls_psc.tlvlen");
    ASSERT_EQ(lines.size(), g_sent.size());
    EXPECT_EQ(lines[0], "1\t0\t2\t1\t0\t0\t0\n");     // NR(0,0) of LSP 0 at start
    EXPECT_EQ(lines[2], "1\t10\t2\t1\t1\t1\t0\n");    // SF(1,1)
    EXPECT_EQ(lines[3], "1\t10\t2\t1\t0\t0\t0\n");    // SF(0,0) of LSP 1
    EXPECT_EQ(lines.back(), "1\t14\t2\t1\t0\t0\t0\n");  // LP(0,0)
}

}  // namespace
