// Dynamic label change: the flows of the port's label trackers (kinds 13
// and 14) follow the path of each LSP/PW of a 1:1 pair at tracker ready
// and on every protection switch, and the nested PWs over a switched LSP
// take its new label in their flows and their prepared packets.

#include "mvlist_builder.h"
#include "ov_tpoam_cccv.h"
#include "ov_tpoam_oam.h"
#include "ov_tpoam_psc.h"
#include "tpoamd_test_support.h"

using namespace tpoamdtest;

namespace {

constexpr uint32_t kOuter = 13, kInner = 14;
constexpr uint32_t kStackBits = 0x1FF;  // TC 0, S, TTL 255 of the flows' entries

struct Change {
    uint32_t kind, label;
    std::vector<uint32_t> flows;  // indexes of the changed flows
    std::vector<uint32_t> words;  // their new label stack entries
    bool operator==(const Change& o) const
    {
        return kind == o.kind && label == o.label && flows == o.flows && words == o.words;
    }
};
std::ostream& operator<<(std::ostream& os, const Change& c)
{
    os << "{kind " << c.kind << " label " << c.label << " flows";
    for (uint32_t f : c.flows) os << " " << f;
    return os << "}";
}
std::vector<Change> g_changes;

int Capture(void*, uint8_t kind, uint32_t label, uint32_t first, uint32_t count, const mplsmap_record*,
            const uint32_t* words)
{
    Change c{kind, label, {}, {}};
    for (uint32_t i = 0; i < count; i++) {
        c.flows.push_back(first + i);
        if (words) c.words.push_back(words[i]);
    }
    g_changes.push_back(c);
    return 0;
}

Change Set(uint32_t kind, uint32_t label, uint32_t flow) { return {kind, label, {flow}, {label << 12 | kStackBits}}; }

class Dlc : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_sent.clear();
        g_changes.clear();
        ov_tpoam_transmit = CaptureSend;
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_tpoam_transmit = ov_tpoam_iface_send;
    }
    void* Tracker() { return ov_port_ctx_current()->label_tracker; }
    void Up()
    {
        const uint32_t id = cfg.AddInterface(1, "eth-d");
        Send(cfg.PortParams());
        Send(cfg.Router(1));
        ScriptInterface(79, id, "eth-d");
        Send(cfg.Interface(1, 1));
        ASSERT_TRUE(PumpUntil([&] { return Iface(1, 1) != nullptr; }));
    }
    // Range 1 protects range 2: `lsps` LSPs (of `pws` PWs for a PW pair),
    // outgoing LSP labels from 700 (protecting, incoming from 800) and 600
    // (working), PW
    // labels from 5000 and 4000; 1:1 PSC unless said.
    void Pair(uint32_t lsps, uint32_t pws = 0, uint8_t type = 2, uint8_t protocol = 0)
    {
        Up();
        Range& p = cfg.AddRange(1, 1);
        Range& w = cfg.AddRange(1, 1);
        for (Range* r : {&p, &w}) {
            Edit<uint8_t>(*r, kCcCvType, 2);  // no continuity check
            if (pws) {
                r->SetRangeType(Range::kPwRange);
                r->SetPwPerLsp(pws);
            }
        }
        p.SetRangeRole(Range::kRoleProtect);
        p.SetLspCount(lsps);
        p.SetProtectionType(type);
        Edit<uint8_t>(p, kProtocol, protocol);
        Edit<uint32_t>(p, kLspOutStart, 700);
        Edit<uint32_t>(p, kLspInStart, 800);
        Edit<uint32_t>(p, kPwOutStart, 5000);
        Edit<bool>(p, kRevertive, true);
        Edit<uint32_t>(p, kWtr, 10000);
        Edit<uint8_t>(p, kPscTc, 5);
        w.SetRangeRole(Range::kRoleWorking);
        Edit<uint32_t>(w, kLspOutStart, 600);
        Edit<uint32_t>(w, kPwOutStart, 4000);
        EmProto_EComponentId path;
        p.GetIDPath(path);
        w.SetProtectRange(path);
        Send(cfg.RangeMsg(1, 1, 1));
        Send(cfg.RangeMsg(1, 1, 2));
        protect = RangeOf(1, 1, 1);
        working = RangeOf(1, 1, 2);
        ASSERT_NE(protect, nullptr);
        ASSERT_NE(working, nullptr);
    }
    // The traffic flows of a kind, keyed {1, 1, range, sm_id} for sm_id
    // 0..count-1 (keys least significant word first, sorted).
    void Flows(uint32_t kind, uint32_t range, uint32_t count)
    {
        std::vector<mvb::Value> keys, entries;
        for (uint32_t s = 0; s < count; s++) {
            keys.push_back({s, range, 1, 1});
            entries.push_back({kStackBits << 16 | 7, s});
        }
        ASSERT_EQ(Load(kind, 1, mvb::Make(128, mvb::List(keys))), 0);
        ASSERT_EQ(Load(kind, 2, mvb::Make(64, mvb::List(entries))), 0);
        ov_dlc_tracker_set_sink(Tracker(), Capture, nullptr);
    }
    int Load(uint32_t kind, uint8_t command, const Bytes& payload)
    {
        Bytes r(8, 0);
        Put32(r, 0, uint32_t(8 + payload.size()));
        r[4] = 23, r[5] = uint8_t(kind), r[6] = command;
        r.insert(r.end(), payload.begin(), payload.end());
        if (viaNsm) {
            // As the command arrives on the port's NSM session.
            auto* nc = static_cast<nsm_client*>(ov_lib->threads[0].nsm_client);
            const ov_nsm_raw raw{r.data(), uint16_t(r.size())};
            return nc->handlers[NSM_MSG_LABEL_COMMAND](NSM_MSG_LABEL_COMMAND, nullptr, const_cast<ov_nsm_raw*>(&raw));
        }
        return ov_dlc_tracker_command(Tracker(), r.data(), uint32_t(r.size()));
    }
    // The chassis' ready report of a kind: a frame of application 4.
    void Ready(uint32_t kind)
    {
        Send({4, 0, 0, 5, uint8_t(kind >> 24), uint8_t(kind >> 16), uint8_t(kind >> 8), uint8_t(kind), 1});
        ov_port_set(0);
    }
    static Bytes FirstEntry(const stream* s) { return Bytes(s->data, s->data + 4); }
    Config cfg;
    bool viaNsm = false;
    ov_tpoam_lsp_pw_range* protect = nullptr;
    ov_tpoam_lsp_pw_range* working = nullptr;
};

TEST_F(Dlc, TrackerReadyWithoutRoutersEndsAtOnce)
{
    Send(cfg.PortParams());
    ov_gen_port_state_free_all();  // the thread holds no router table for the port
    EXPECT_EQ(ov_tpoam_dlc_sync_outer(nullptr, kOuter), 1);
    EXPECT_TRUE(Logged("Initial label syncup starting for MPLS-TP LSPs/PWs.\n"));
    EXPECT_TRUE(Logged("Initial label syncup : No routers. Exiting.\n"));
    EXPECT_FALSE(Logged("Initial label syncup completed for MPLS-TP LSPs/PWs.\n"));
}

TEST_F(Dlc, AtTrackerReadyOnlyTheLspOnTheProtectingPathTakesTheProtectingLabel)
{
    Pair(4);
    Flows(kOuter, 2, 4);
    // LSP 2 fails on working before the tracker is ready: no flow moves.
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 2, 0, 0), PSC_PROTECTING_LOCAL_SF);
    EXPECT_TRUE(g_changes.empty());
    Ready(kOuter);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 702, 2)}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:2] Initial label sync: LSP / PW Outer label changed to 702\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1] Initial label syncup completed for outer PW labels/LSP labels.\n"));
    EXPECT_TRUE(Logged("Initial label syncup completed for MPLS-TP LSPs/PWs.\n"));
    // An LSP range has no inner labels to synchronise.
    Flows(kInner, 2, 4);
    g_changes.clear();
    Ready(kInner);
    EXPECT_TRUE(g_changes.empty());
}

TEST_F(Dlc, LabelCommandsOnTheNsmSessionLoadTheFlowTables)
{
    Pair(4);
    auto* nc = static_cast<nsm_client*>(ov_lib->threads[0].nsm_client);
    ASSERT_NE(nc, nullptr);
    ASSERT_NE(nc->handlers[NSM_MSG_LABEL_COMMAND], nullptr);
    viaNsm = true;
    Flows(kOuter, 2, 4);
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 2, 0, 0), PSC_PROTECTING_LOCAL_SF);
    Ready(kOuter);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 702, 2)}));
}

TEST_F(Dlc, AOnePlusOneRangeIsLeftAlone)
{
    Pair(4, 0, 3);
    Flows(kOuter, 2, 4);
    ov_tpoam_send_trigger_to_psc(protect, 2, 0, 0);
    EXPECT_TRUE(ov_tpoam_psc_protecting_active(protect, 2));
    Ready(kOuter);
    EXPECT_TRUE(g_changes.empty());
    EXPECT_TRUE(Logged("Initial label syncup completed for MPLS-TP LSPs/PWs.\n"));
}

TEST_F(Dlc, APscSwitchMovesTheWorkingFlowToTheProtectingLabelAndBack)
{
    Pair(2);
    Flows(kOuter, 2, 2);
    Ready(kOuter);
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 1, 0, 0), PSC_PROTECTING_LOCAL_SF);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 701, 1)}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Dynamic label change attempt for Rtr Index 1 ,Intf 1 Range 2 "
                       "LSP/PW No 1 to label 701 succeeded.\n"));
    // Cleared, the traffic waits on protecting; the restore puts it back.
    g_changes.clear();
    ov_tpoam_send_trigger_to_psc(protect, 1, 1, 0);
    EXPECT_TRUE(g_changes.empty());
    ov_tpoam_dlc_switch_traffic(protect, 1, 0, 0);
    EXPECT_EQ(g_changes.back(), Set(kOuter, 601, 1));
}

TEST_F(Dlc, AG8031SwitchMovesTheWorkingFlowToo)
{
    Pair(2, 0, 2, 1);
    ASSERT_EQ(protect->protection_protocol, OV_TPOAM_PROT_G8031);
    Flows(kOuter, 2, 2);
    Ready(kOuter);
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    ASSERT_TRUE(ov_tpoam_aps_g8031_protecting_active(protect, 0));
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 700, 0)}));
}

TEST_F(Dlc, APwPairMovesTheOuterAndTheInnerLabel)
{
    Pair(1, 2);
    Flows(kOuter, 2, 2);
    Flows(kInner, 2, 2);
    ov_tpoam_send_trigger_to_psc(protect, 1, 0, 0);
    ASSERT_TRUE(ov_tpoam_psc_protecting_active(protect, 1));
    Ready(kOuter);
    Ready(kInner);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 700, 1), Set(kInner, 5001, 1)}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Initial label sync: PW traffic inner label changed to 5001\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1] Initial label syncup completed for PW Inner Labels.\n"));
    g_changes.clear();
    ov_tpoam_dlc_switch_traffic(protect, 1, 0, 0);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 600, 1), Set(kInner, 4001, 1)}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Dynamic label change attempt for PW:Rtr Index 1 ,Intf 1 Range 2 "
                       "PW No 1 Inner Label to label 4001 succeeded.\n"));
}

TEST_F(Dlc, ASwitchWithoutAWorkingRangeChangesNothing)
{
    Pair(2);
    Flows(kOuter, 2, 2);
    Ready(kOuter);
    protect->p_working_lsppw_range = nullptr;
    ov_tpoam_dlc_switch_traffic(protect, 0, 1, 0);
    protect->p_working_lsppw_range = working;
    EXPECT_TRUE(g_changes.empty());
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:0] Working range not present. Cannot switch traffic!\n"));
}

TEST_F(Dlc, APacketKeepsItsTrafficClassAndTtlWhenItsLabelChanges)
{
    Pair(1);
    struct stream* psc = static_cast<ov_tpoam_psc_sm*>(protect->sm[0].aps)->tx_buf;
    // Label 700, TC 5, TTL 64 (the PSC packet's own entry).
    EXPECT_EQ(FirstEntry(psc), (Bytes{0x00, 0x2B, 0xCA, 0x40}));
    ov_tpoam_replace_packet_labels(protect, 0, 1000);
    EXPECT_EQ(FirstEntry(psc), (Bytes{0x00, 0x3E, 0x8A, 0x40}));
    ov_tpoam_replace_packet_labels(protect, 7, 1000);  // no such LSP: nothing happens
}

void Done() {}

TEST_F(Dlc, APortClearForgetsTheTablesAndReadinessButKeepsTheCallbacks)
{
    Pair(1);
    Flows(kOuter, 2, 1);
    Ready(kOuter);
    const uint32_t key[4] = {1, 1, 2, 0};
    ASSERT_EQ(ov_dlc_change_flow_label(Tracker(), kOuter, key, 128, 650), 0);
    ov_tpoam_port_clear(Done);
    EXPECT_FALSE(ov_dlc_tracker_ready(Tracker(), kOuter));
    EXPECT_EQ(ov_dlc_change_flow_label(Tracker(), kOuter, key, 128, 650), OV_DLC_FLOW_NOT_READY);
    EXPECT_EQ(ov_dlc_change_flow_label(Tracker(), kInner, key, 128, 650), OV_DLC_FLOW_NOT_READY);
    Ready(kOuter);
    EXPECT_EQ(CountLogged("Initial label syncup completed for MPLS-TP LSPs/PWs.\n"), 2);
    EXPECT_EQ(ov_dlc_change_flow_label(Tracker(), kOuter, key, 128, 650), OV_DLC_FLOW_NO_TABLE);
}

// A nested PW range (range 3, two PWs per LSP, Y.1731 continuity check)
// over the working LSP range of a pair rides on its protecting range.
class DlcNested : public Dlc {
protected:
    void Nested()
    {
        Pair(2);
        Range& n = cfg.AddRange(1, 1);
        n.SetRangeType(Range::kNestedPwRange);
        n.SetPwPerLsp(2);
        EmProto_EComponentId path;
        cfg.G(1, 1, 2).GetIDPath(path);
        n.SetServerLspRange(path);
        Edit<uint32_t>(n, kPwOutStart, 9000);
        Send(cfg.RangeMsg(1, 1, 3));
        nested = RangeOf(1, 1, 3);
        ASSERT_NE(nested, nullptr);
        ASSERT_EQ(nested->server_range, protect);
        ASSERT_EQ(protect->client_range, nested);
    }
    const stream* Cc(uint32_t sm) { return ov_tpoam_cccv_of(nested, sm)->cc_packet; }
    ov_tpoam_lsp_pw_range* nested = nullptr;
};

TEST_F(DlcNested, ASwitchedLspGivesItsNewLabelToTheNestedPwsPacketsEvenBeforeTheTrackerIsReady)
{
    Nested();
    Flows(kOuter, 3, 4);
    ASSERT_NE(Cc(2), nullptr);
    // The PWs of LSP 1 are sent on the working LSP's label 601, TC 7, TTL 64.
    EXPECT_EQ(FirstEntry(Cc(2)), (Bytes{0x00, 0x25, 0x9E, 0x40}));
    EXPECT_EQ(ov_tpoam_send_trigger_to_psc(protect, 1, 0, 0), PSC_PROTECTING_LOCAL_SF);
    EXPECT_TRUE(g_changes.empty()) << "tracker not ready";
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range1:LSP/PW:1] Notifying client range of change in label to Outer 701 - Inner 801\n"));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range3] Nested label change for SMs 2 to 3\n"));
    // Label 701, TC, S and TTL as they were.
    EXPECT_EQ(FirstEntry(Cc(2)), (Bytes{0x00, 0x2B, 0xDE, 0x40}));
    EXPECT_EQ(FirstEntry(Cc(3)), (Bytes{0x00, 0x2B, 0xDE, 0x40}));
    EXPECT_EQ(FirstEntry(Cc(1)), (Bytes{0x00, 0x25, 0x8E, 0x40}));

    // At tracker ready the PWs of LSP 1 take the protecting LSP's label.
    Ready(kOuter);
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 701, 2), Set(kOuter, 701, 3)}));
    EXPECT_TRUE(Logged("[Rtr1:Intf1:Range3:LSP/PW:2] NESTED DLC :: Dynamic label change attempt for Rtr Index 1 ,Intf "
                       "1 Range 3 LSP/PW No 2 to label 701 succeeded.\n"));
}

TEST_F(DlcNested, WithTheTrackerReadyTheNestedPwFlowsFollowTheSwitch)
{
    Nested();
    Flows(kOuter, 3, 4);
    Ready(kOuter);
    EXPECT_TRUE(g_changes.empty());
    ov_tpoam_send_trigger_to_psc(protect, 0, 0, 0);
    // The working LSP range has no flows of its own here (-10, quiet).
    EXPECT_EQ(g_changes, (std::vector<Change>{Set(kOuter, 700, 0), Set(kOuter, 700, 1)}));
    EXPECT_EQ(FirstEntry(Cc(0)), (Bytes{0x00, 0x2B, 0xCE, 0x40}));
    // Moved by their own protection already: the flows stay, the packets follow.
    g_changes.clear();
    ov_tpoam_nested_label_change(nested, 0, 600, 0, 1);
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(FirstEntry(Cc(1)), (Bytes{0x00, 0x25, 0x8E, 0x40}));
}

}  // namespace
