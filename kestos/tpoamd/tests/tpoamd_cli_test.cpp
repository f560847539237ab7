// The daemon's commands: the frames they build (golden payloads), a script
// of commands that takes the normal road through the framed channel to the
// workers, and the lines printed for values that do not parse.
#include "ov_cli.h"
#include "ov_command.h"
#include "ov_vty.h"
#include "tpoamd_oam_support.h"

using namespace tpoamdtest;

extern "C" {
extern struct command_element ov_tpoam_add_router_cmd;
extern struct command_element ov_tpoam_add_range_cmd;
}

namespace {

std::vector<Bytes> g_fed;
void Capture(uint8_t* frame, uint32_t length) { g_fed.emplace_back(frame, frame + length); }

class Cli : public OamDaemon {
protected:
    void SetUp() override
    {
        OamDaemon::SetUp();
        cli_core_init(1);
        vty_core_init();
        ov_tpoam_cli_init();
        vty = new struct vty();
        vty->fd = -1;
        vty->node = NODE_CONFIG;
        vty->lines = -1;
        vty->obuf = outbuf_create(100);
        vty->sb_buffer = outbuf_create(1024);
        g_fed.clear();
    }
    void TearDown() override
    {
        ov_tpoam_cli_frame_sink = saved;
        outbuf_free(vty->obuf);
        outbuf_free(vty->sb_buffer);
        delete vty;
        vty_core_free();
        cli_core_free();
        OamDaemon::TearDown();
    }
    void CaptureFrames() { ov_tpoam_cli_frame_sink = Capture; }
    int Run(const char* line)
    {
        vector words = cmd_split_line(line);
        const int r = cmd_execute(words, vty, nullptr);
        cmd_free_words(words);
        Pump();
        return r;
    }
    std::string Output()
    {
        std::string s;
        for (struct outbuf_chunk* c = vty->obuf->head; c; c = c->next)
            s.append(reinterpret_cast<const char*>(c->data) + c->start, c->end - c->start);
        outbuf_reset(vty->obuf);
        return s;
    }
    static uint32_t Host32(const uint8_t* p)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    struct vty* vty = nullptr;
    void (*saved)(uint8_t*, uint32_t) = ov_tpoam_cli_frame_sink;
};

TEST_F(Cli, AddMplsRangeBuildsTheRangeEnableOfTheLibrary)
{
    CaptureFrames();
    ASSERT_EQ(Run("add mpls-range router 1 interface 1 range 3 count 4 range-role working peer-index 2"), CLI_SUCCESS);
    ASSERT_EQ(g_fed.size(), 1u);
    const Bytes& f = g_fed[0];
    ASSERT_EQ(f.size(), 12u + 252u);
    EXPECT_EQ((Bytes{f[0], f[1], f[2], f[3]}), (Bytes{20, 0, 0x01, 0x04}));  // 8 + 252
    EXPECT_EQ(f[6], 4);
    EXPECT_EQ(f[7], 1);
    EXPECT_EQ(f[10] << 8 | f[11], 252);
    const uint8_t* p = f.data() + 12;
    EXPECT_EQ(Get32(p), 1u);
    EXPECT_EQ(Get32(p + 4), 1u);
    EXPECT_EQ(Get32(p + 8), 3u);
    EXPECT_EQ(p[44], 1);  // an LSP range
    EXPECT_EQ(p[45], 1);  // working
    EXPECT_EQ(p[46], 4);  // no continuity check
    EXPECT_EQ(p[50], 1);
    EXPECT_EQ(p[51], 1);
    EXPECT_EQ(Host32(p + 52), 2u);
    EXPECT_EQ(Host32(p + 60), 4u);
    EXPECT_EQ(Host32(p + 64), 5000u);
    EXPECT_EQ(Host32(p + 68), 10u);
    EXPECT_EQ(Host32(p + 72), 5000u);
    EXPECT_EQ(Host32(p + 76), 10u);
    EXPECT_EQ(p[244], 1);
    size_t nonzero = 0;
    for (size_t i = 0; i < 252; i++) nonzero += p[i] != 0;
    EXPECT_EQ(nonzero, 17u);  // nothing else is set
    EXPECT_TRUE(Logged("MPLS range add inputs: router = 1, interface = 1, range = 3\n\n"));
    // The other roles by their words.
    Run("add mpls-range router 1 interface 1 range 3 count 4 range-role none peer-index 2");
    Run("add mpls-range router 1 interface 1 range 3 count 4 range-role protected peer-index 2");
    ASSERT_EQ(g_fed.size(), 3u);
    EXPECT_EQ(g_fed[1][12 + 45], 3);
    EXPECT_EQ(g_fed[2][12 + 45], 2);
}

TEST_F(Cli, AScriptOfCommandsTakesTheFramedChannel)
{
    // Range 2 (protecting, 2 LSPs) as the library sends it; the working
    // range 3 typed at the command line waits for it, then starts with its
    // labels from 5000 in steps of 10.
    Range& r = NewRange(2);
    r.SetRangeRole(Range::kRoleNone);
    Range& protect = NewRange(2);
    protect.SetRangeRole(Range::kRoleProtect);
    protect.SetProtectionType(2);
    ASSERT_EQ(Run("add mpls-range router 1 interface 1 range 3 count 4 range-role working peer-index 2"), CLI_SUCCESS);
    EXPECT_TRUE(Logged("Mpls Range Add: Working Range 3 waiting for Protect Range 2\n"));
    EXPECT_EQ(RangeOf(1, 1, 3), nullptr);
    Enable(2);
    ov_tpoam_lsp_pw_range* w = RangeOf(1, 1, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->range_role, OV_TPOAM_ROLE_WORKING);
    EXPECT_EQ(w->lsp_out_label_start, 5000u);
    EXPECT_EQ(w->lsp_in_label_step, 10u);
    EXPECT_EQ(w->p_protect_lsppw_range, range);
    // A PDU command starts delay measurement with its defaults.
    ASSERT_EQ(Run("mpls-tp pdu dm action resume router 1 interface 1 range 2 sm-id 0"), CLI_SUCCESS);
    ASSERT_FALSE(g_sent.empty());
    EXPECT_EQ(g_sent.back().bytes.size(), 12u + 44u + 100u);  // the default IETF query
    // The log modules of port 0.
    ASSERT_EQ(Run("mpls-tp global log-module 16384"), CLI_SUCCESS);
    EXPECT_EQ(ov_tpoam_master_current()->log_modules, 16384u);
}

// A protecting range typed at the command line carries a protection type
// (the library's default, 1:1), without which the range handler refuses
// it; the working range typed next finds it and starts.
TEST_F(Cli, AProtectedRangeFromTheCommandLineIsTakenAsOneToOne)
{
    ASSERT_EQ(Run("add mpls-range router 1 interface 1 range 2 count 4 range-role protected peer-index 1"),
              CLI_SUCCESS);
    ov_tpoam_lsp_pw_range* protect = RangeOf(1, 1, 2);
    ASSERT_NE(protect, nullptr);
    EXPECT_EQ(protect->range_role, OV_TPOAM_ROLE_PROTECTING);
    EXPECT_EQ(protect->psc_flags & (OV_TPOAM_PSC_1TO1 | OV_TPOAM_PSC_1PLUS1_UNIDIR | OV_TPOAM_PSC_1PLUS1_BIDIR),
              uint32_t(OV_TPOAM_PSC_1TO1));
    ASSERT_EQ(Run("add mpls-range router 1 interface 1 range 3 count 4 range-role working peer-index 2"), CLI_SUCCESS);
    ov_tpoam_lsp_pw_range* w = RangeOf(1, 1, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->p_protect_lsppw_range, protect);
    // On the wire: byte 228 of the payload, and only for the protecting role.
    CaptureFrames();
    Run("add mpls-range router 1 interface 1 range 4 count 1 range-role protected peer-index 1");
    Run("add mpls-range router 1 interface 1 range 5 count 1 range-role none peer-index 1");
    ASSERT_EQ(g_fed.size(), 2u);
    EXPECT_EQ(g_fed[0][12 + 228], 2);
    EXPECT_EQ(g_fed[1][12 + 228], 0);
}

TEST_F(Cli, ABadValuePrintsItsLineAndSendsNothing)
{
    CaptureFrames();
    char minus[] = "-1";
    char* argv1[] = {minus, nullptr};
    EXPECT_EQ(ov_tpoam_add_router_cmd.func(&ov_tpoam_add_router_cmd, vty, 1, argv1), CLI_WARNING);
    EXPECT_EQ(Output(), "% Invalid Router Index value\r\n");
    char one[] = "1", bad[] = "4x", working[] = "working", two[] = "2";
    char* argv2[] = {one, one, one, bad, working, two, nullptr};
    EXPECT_EQ(ov_tpoam_add_range_cmd.func(&ov_tpoam_add_range_cmd, vty, 6, argv2), CLI_WARNING);
    EXPECT_EQ(Output(), "% Invalid Route Count value\r\n");
    EXPECT_TRUE(g_fed.empty());
    // The command line itself refuses what its ranges do not hold.
    EXPECT_NE(Run("add router -1"), CLI_SUCCESS);
    EXPECT_TRUE(g_fed.empty());
}

TEST_F(Cli, PwStatusSpansInOneMessage)
{
    CaptureFrames();
    ASSERT_EQ(Run("mpls-tp pw-status send status 3 interval 10 pw-ttl 2 router 1 interface 1 range 1 sm-id-start 0 "
                  "sm-id-end 2"),
              CLI_SUCCESS);
    ASSERT_EQ(g_fed.size(), 1u);
    const Bytes& f = g_fed[0];
    EXPECT_EQ(f[7], 8);
    EXPECT_EQ(f[9], 0x80);
    const uint8_t* p = f.data() + 12;
    EXPECT_EQ(Host32(p), 1u);
    EXPECT_EQ(Host32(p + 4), 3u);
    uint16_t interval;
    std::memcpy(&interval, p + 8, 2);
    EXPECT_EQ(interval, 10);
    EXPECT_EQ(p[10], 2);
    EXPECT_EQ(Get32(p + 12), 3u);
    EXPECT_EQ(f.size(), 12u + 16u + 36u);
    EXPECT_EQ(Host32(p + 16 + 24 + 8), 2u);
    // An end below the start sends nothing and says nothing.
    ASSERT_EQ(Run("mpls-tp pw-status clear intv 0 pw-ttl 1 router 1 interface 1 range 1 sm-id-start 4 sm-id-end 2"),
              CLI_SUCCESS);
    EXPECT_EQ(g_fed.size(), 1u);
    EXPECT_EQ(Output(), "");
    // A span that one message cannot hold is refused.
    EXPECT_EQ(Run("mpls-tp pw-status clear intv 5 pw-ttl 1 router 1 interface 1 range 1 sm-id-start 0 sm-id-end 300"),
              CLI_WARNING);
    EXPECT_EQ(Output(), "% Too many LSP/PWs (301): one message holds at most 211\r\n");
    EXPECT_EQ(g_fed.size(), 1u);
    // The alarm command: PDU trigger of kind 5, start, IETF style.
    Run("mpls-tp alarm ais action start style ietf router 1 interface 1 range 1 sm-id 7");
    ASSERT_EQ(g_fed.size(), 2u);
    const uint8_t* a = g_fed[1].data() + 12;
    EXPECT_EQ(g_fed[1][7], 4);
    EXPECT_EQ((std::vector<uint32_t>{Get32(a + 12), Get32(a + 16), Get32(a + 20), Get32(a + 24)}),
              (std::vector<uint32_t>{7, 5, 0, 2}));
    // The port command: the port parameters, its channel types logged.
    Run("mpls-tp port bfdcc 0 bfdcv 0 psc 36 y1731 0 on-demand-cv 0 fault 88 lm 0 dm 0 pw-status 0");
    ASSERT_EQ(g_fed.size(), 3u);
    EXPECT_EQ(g_fed[2][6], 1);
    EXPECT_EQ(g_fed[2].size(), 14u);
    EXPECT_TRUE(Logged("CC Type:   0  CV Type:   0 PSC Type:  24 Y1731 Type:   0 On Demand CV Type:   0 \n"));
}

}  // namespace
