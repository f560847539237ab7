// G.8031 linear protection: the transition table as data with a model of
// its priorities, the machine on the manual clock, received APS PDUs with
// their protection-type checks, freeze and halt, and the PDUs read back by
// tshark.
#include <map>

#include "ov_tpoam_psc.h"
#include "testsupport/sourceScan.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

struct Aps {
    uint8_t req, rs, bs;
    bool operator==(const Aps& o) const { return req == o.req && rs == o.rs && bs == o.bs; }
};
std::ostream& operator<<(std::ostream& os, const Aps& a)
{
    return os << ov_tpoam_aps_g8031_request_name(a.req) << "(" << int(a.rs) << "," << int(a.bs) << ")";
}
Aps ApsOf(const Bytes& b) { return {uint8_t(b[16] >> 4), b[17], b[18]}; }

class G8031 : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        CaptureSends();
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
    }
    // Protecting range 1 (G.8031, 1 LSP from label 700) and working range 2.
    void Pair(bool revertive = true, uint8_t type = 2)
    {
        const uint32_t id = cfg.AddInterface(1, "eth-g");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(78, id, "eth-g");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
        Range& p = cfg.AddRange(1, 1);
        p.SetRangeRole(Range::kRoleProtect);
        Edit<uint8_t>(p, kCcCvType, 2);  // no continuity check: only protection packets leave
        p.SetProtectionType(type);
        Edit<uint8_t>(p, kProtocol, 1);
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
        ASSERT_EQ(protect->protection_protocol, OV_TPOAM_PROT_G8031);
    }
    int State() { return ov_tpoam_aps_g8031_state(ov_tpoam_aps_g8031_of(protect, 0)); }
    std::vector<std::pair<int32_t, Aps>> SentFrom(int32_t from)
    {
        std::vector<std::pair<int32_t, Aps>> out;
        for (const Sent& s : g_sent)
            if (s.at >= from) out.emplace_back(s.at, ApsOf(s.bytes));
        return out;
    }
    int Receive(uint8_t req, uint8_t rs, uint8_t bs, uint8_t pt = 0xF)
    {
        const uint8_t pdu[] = {0xE0, 39, 0, 4, uint8_t(req << 4 | pt), rs, bs, 0, 0};
        return ov_tpoam_aps_g8031_rx(protect, 0, pdu, sizeof pdu);
    }
    void Admin(uint32_t code)
    {
        ov_tpoam_send_admin_trigger_to_aps_sm(protect, code, 0);
        Pump(1);
    }
    Config cfg;
    ov_tpoam_lsp_pw_range* protect = nullptr;
};

// A state's answer to an event under the facts: the step of its row (NONE
// without one) and the next state.
std::pair<int, int> StepOf(int state, int event, ov_st_facts facts)
{
    const ov_st_row* row = ov_st_find(ov_tpoam_aps_g8031_table(), state, event, facts);
    if (row == nullptr) return {G8031_A_NONE, state};
    return {row->action, row->next == OV_ST_UNCHANGED ? state : row->next};
}

TEST(G8031Table, RepresentativeRowsAndThePrioritiesTheyFollow)
{
    const ov_st_facts rev = G8031_F_REVERTIVE;
    struct Row {
        int state, event;
        ov_st_facts facts;
        int step, next;
    };
    const Row rows[] = {
        {0, 0, 0, G8031_A_LOW, G8031_LO_W},      {0, 14, 0, G8031_A_INV, 0},          {0, 16, 0, G8031_A_NRP, G8031_NR_P},
        {0, 21, 0, G8031_A_RRW, G8031_RR_W},     {0, 22, 0, G8031_A_NONE, 0},         {1, 3, 0, G8031_A_IGN, 1},
        {1, 30, rev, G8031_A_KEEP, 1},           {1, 30, 0, G8031_A_DNRP, G8031_DNR_P}, {1, 28, 0, G8031_A_NRW, G8031_NR_W},
        {2, 8, 0, G8031_A_NRW, G8031_NR_W},      {2, 20, 0, G8031_A_IGN, 2},          {2, 10, 0, G8031_A_NONE, 2},
        // A clear reverts through NR, a cleared signal fail on working
        // through WTR; without reverting both hold the protecting path.
        {3, 8, rev, G8031_A_NRW, G8031_NR_W},    {3, 8, 0, G8031_A_DNRP, G8031_DNR_P}, {3, 15, 0, G8031_A_NONE, 3},
        {4, 3, rev, G8031_A_WTRP, G8031_WTR_P},  {4, 3, 0, G8031_A_DNRP, G8031_DNR_P}, {5, 5, 0, G8031_A_NRW, G8031_NR_W},
        {8, 10, 0, G8031_A_NRW, G8031_NR_W},     {8, 12, 0, G8031_A_INV, 8},          {8, 20, 0, G8031_A_NONE, 8},
        {9, 22, 0, G8031_A_RRP, G8031_RR_P},     {11, 8, rev, G8031_A_WTRP, G8031_WTR_P}, {12, 24, 0, G8031_A_NRW, G8031_NR_W},
        {12, 25, 0, G8031_A_NONE, 12},           {13, 25, rev, G8031_A_WTRP, G8031_WTR_P}, {13, 30, 0, G8031_A_DNRP, G8031_DNR_P},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StepOf(r.state, r.event, r.facts), std::make_pair(r.step, r.next)) << r.state << " x " << r.event;
    // Lockout outranks every request: taken everywhere but where it holds;
    // a forced switch everywhere but under lockout, SF on protection and an
    // existing forced switch; nothing answers "no event"; a halt leaves any
    // state halted, and nothing leaves that.
    for (int s = 0; s < G8031_STATES; s++) {
        EXPECT_EQ(StepOf(s, 0, 0).first, s == 2 ? G8031_A_IGN : G8031_A_LOW) << s;
        const bool fsTaken = s != 2 && s != 3 && s != 5;
        EXPECT_EQ(StepOf(s, 1, 0).first, fsTaken ? G8031_A_FSP : G8031_A_IGN) << s;
        EXPECT_EQ(StepOf(s, G8031_EV_NONE, 0).first, G8031_A_NONE) << s;
        EXPECT_EQ(StepOf(s, G8031_EV_HALT, 0).second, G8031_HALTED) << s;
    }
    for (int e = 0; e <= G8031_EV_HALT; e++) EXPECT_EQ(StepOf(G8031_HALTED, e, rev), std::make_pair(int(G8031_A_NONE), int(G8031_HALTED)));
    EXPECT_EQ(ov_tpoam_aps_g8031_pt(OV_TPOAM_PSC_1TO1 | OV_TPOAM_PSC_REVERTIVE), 0xF);
    EXPECT_EQ(ov_tpoam_aps_g8031_pt(OV_TPOAM_PSC_1PLUS1_BIDIR), 0xA);
    EXPECT_EQ(ov_tpoam_aps_g8031_pt(OV_TPOAM_PSC_1PLUS1_UNIDIR), 0x8);
    EXPECT_STREQ(ov_tpoam_aps_g8031_request_name(6), "MSW");
    EXPECT_STREQ(ov_tpoam_aps_g8031_event_name(17), "REMOTE MS(r=1,b=1)");
}

// Only the appliers set a G.8031 machine's state: the state-table library's
// cell of the machine, set once when the machine is made (with its first
// PDU) and otherwise by the table alone, in the event delivery and in the
// halt; nothing else of the daemon writes it.
TEST(G8031Table, OnlyTheAppliersSetTheState)
{
    const std::string header = testsupport::SourceText("kestos/tpoamd/include/ov_tpoam_psc.h");
    const size_t machine = header.find("struct ov_tpoam_aps_g8031_sm {");
    ASSERT_NE(machine, std::string::npos);
    const size_t state = header.find("    struct ov_st_state state;", machine);
    EXPECT_LT(state, header.find("};", machine));
    using Counts = std::map<std::string, unsigned>;
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_apply(&table, &a->state,"),
              (Counts{{"ov_tpoam_aps_g8031_fsm.c", 2}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_init(&a->state,"),
              (Counts{{"ov_tpoam_aps_g8031_packet.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_value_"), Counts{});
}

TEST_F(G8031, NoRequestWithTheFullProtectionTypeAtOnceAndEveryFiveSeconds)
{
    Pair();
    RunTo(10000);
    EXPECT_EQ(SentFrom(0), (std::vector<std::pair<int32_t, Aps>>{{0, {0, 0, 0}}, {5000, {0, 0, 0}}, {10000, {0, 0, 0}}}));
    const Bytes golden{0x00, 0x2B, 0xCA, 0x40, 0x00, 0x00, 0xDB, 0x01, 0x10, 0x00, 0x89, 0x02,
                       0xE0, 0x27, 0x00, 0x04, 0x0F, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(g_sent[0].bytes, golden);
}

TEST_F(G8031, SignalFailOnWorkingSwitchesAndItsClearingWaitsToRestore)
{
    Pair();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(State(), G8031_SFW_P);
    EXPECT_TRUE(ov_tpoam_aps_g8031_protecting_active(protect, 0));
    RunTo(5100);
    const Aps sf{G8031_REQ_SF, 1, 1};
    EXPECT_EQ(SentFrom(0).size(), 5u);
    EXPECT_EQ(SentFrom(1), (std::vector<std::pair<int32_t, Aps>>{{3, sf}, {6, sf}, {5006, sf}}));
    ov_tpoam_send_trigger_to_psc(protect, 0, 1, 0);
    EXPECT_EQ(State(), G8031_WTR_P);
    EXPECT_EQ(SentFrom(5100).front().second, (Aps{G8031_REQ_WTR, 1, 1}));
    RunTo(15099);
    EXPECT_EQ(State(), G8031_WTR_P);
    RunTo(15100);
    EXPECT_EQ(State(), G8031_NR_W);
    EXPECT_EQ(SentFrom(15100).front().second, (Aps{G8031_REQ_NR, 0, 0}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] State changed from APS_G8031 WTR_PROTECTING_ACTIVE to APS_G8031 "
                       "NR_WORKING_ACTIVE for event LOCAL WTR EXP\n"));
}

TEST_F(G8031, WithoutRevertingTheClearingHoldsTheProtectingPath)
{
    Pair(false);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    ov_tpoam_send_trigger_to_psc(protect, 0, 1, 0);
    EXPECT_EQ(State(), G8031_DNR_P);
    EXPECT_EQ(ApsOf(g_sent.back().bytes), (Aps{G8031_REQ_DNR, 1, 1}));
    EXPECT_EQ(g_sent.back().bytes[16] & 0xF, 0xE);  // A, B, D without R
}

TEST_F(G8031, RemoteRequestsMapByTheirSignals)
{
    Pair();
    Receive(G8031_REQ_NR, 1, 0);  // no such combination: no event
    EXPECT_TRUE(Logged(" Sending event 32 to APS statemachine 0 \n"));
    EXPECT_EQ(State(), G8031_NR_W);
    RunTo(50);
    Receive(G8031_REQ_MS, 1, 1);
    EXPECT_EQ(State(), G8031_NR_P);
    RunTo(5100);
    EXPECT_EQ(SentFrom(50), (std::vector<std::pair<int32_t, Aps>>{{50, {0, 1, 1}}, {5050, {0, 1, 1}}}));
    Receive(6, 1, 1);  // MSW: logged, no event
    EXPECT_TRUE(Logged("Received MSW( RS=1,BS=1 )\n"));
    EXPECT_EQ(State(), G8031_NR_P);
    // A PDU differing in R only is taken after its line.
    Receive(G8031_REQ_NR, 0, 0, 0xE);
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] APS FSM: Protection Type Revertive Mode mismatch in received APS PDU.\n"));
    EXPECT_EQ(State(), G8031_NR_W);
    // D differs: dropped.
    Receive(G8031_REQ_MS, 1, 1, 0xD);
    EXPECT_EQ(State(), G8031_NR_W);
}

TEST_F(G8031, ABridgeTypeMismatchHaltsTheMachineForGood)
{
    Pair();
    Receive(G8031_REQ_NR, 0, 0, 0xB);  // no B: the far end bridges 1+1
    EXPECT_EQ(State(), G8031_HALTED);
    EXPECT_TRUE(Logged("Sending FSM to a halted state. Restart protocol to start FSM again.\n"));
    const size_t sent = g_sent.size();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    Admin(2);
    RunTo(20000);
    EXPECT_EQ(State(), G8031_HALTED);
    EXPECT_EQ(g_sent.size(), sent);
}

TEST_F(G8031, AFrozenMachineIgnoresEverythingAndAClearOnlyThaws)
{
    Pair();
    Admin(7);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(State(), G8031_NR_W);
    Admin(1);
    EXPECT_EQ(State(), G8031_NR_W);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(State(), G8031_SFW_P);
    // Exercise on a 1+1 unidirectional range is refused by the common layer.
}

TEST_F(G8031, OnePlusOneUnidirectionalNeverActsOnReceivedPdus)
{
    Pair(true, 1);
    Receive(G8031_REQ_FS, 1, 1, 0x9);
    EXPECT_EQ(State(), G8031_NR_W);
    Admin(6);
    EXPECT_TRUE(Logged("Exercise Trigger is not applicable for 1+1 Unidirectional Mode!\n"));
    // The bridged signal of 1+1 is always the normal one.
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    EXPECT_EQ(ApsOf(g_sent.back().bytes), (Aps{G8031_REQ_SF, 1, 1}));
    Admin(5);
    EXPECT_EQ(ApsOf(g_sent.back().bytes), (Aps{G8031_REQ_LO, 0, 1}));
}

// A referee: tshark, run as a process, finds nothing malformed or worth a
// warning and reads the fields as we meant them.
using LiveG8031Referee = G8031;

TEST_F(LiveG8031Referee, TsharkReadsTheApsPdus)
{
    Pair();
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    Admin(5);
    const std::string pcap = root.path + "/aps.pcap";
    WritePcap(pcap, g_sent);
    EXPECT_EQ(TsharkComplaints(pcap), std::vector<std::string>{});
    const std::vector<std::string> lines =
        Tshark(pcap, "-T fields -e cfm.md.level -e cfm.opcode -e cfm.aps.protec.type.A -e cfm.aps.protec.type.B "
                     "-e cfm.aps.protec.type.D -e cfm.aps.protec.type.R -e cfm.aps.req.sgnl -e cfm.aps.brdgd.sgnl");
    ASSERT_EQ(lines.size(), g_sent.size());
    EXPECT_EQ(lines[0], "7\t39\t1\t1\t1\t1\t0x00\t0x00\n");     // NR(0,0)
    EXPECT_EQ(lines[1], "7\t39\t1\t1\t1\t1\t0x01\t0x01\n");     // SF(1,1)
    EXPECT_EQ(lines.back(), "7\t39\t1\t1\t1\t1\t0x00\t0x00\n");  // LO(0,0)
}

}  // namespace
