// The daemons' one BFD machine: its names and traces, a session's life on
// it in the order RFC 5880 6.8.6 gives, and that both BFD daemons apply it
// and keep no BFD table of their own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ov_bfd_machine.h"
#include "testsupport/sourceScan.h"

namespace {

std::string StepText(const ov_st_step& step)
{
    char text[160];
    ov_st_step_text(text, sizeof text, ov_bfd_machine(), "BFD", &step);
    return text;
}

// A three-way start, a restart of the peer while Up, and the ways down: the
// states, actions and traces on one cell.
TEST(BfdMachine, ASessionComesUpAndGoesDownAsRfc5880Says)
{
    struct Step {
        uint32_t event;
        int state;
        int action;
        const char* trace;
    };
    const Step steps[] = {
        {PEER_UP, BFD_DOWN, BFD_A_NONE, ""},
        {PEER_DOWN, BFD_INIT, BFD_A_INIT, "BFD: BFD_DOWN -> BFD_INIT on PEER_DOWN"},
        {PEER_DOWN, BFD_INIT, BFD_A_NONE, ""},
        {PEER_UP, BFD_UP, BFD_A_UP, "BFD: BFD_INIT -> BFD_UP on PEER_UP"},
        {PEER_INIT, BFD_UP, BFD_A_REPOLL, ""},
        {PEER_ADMIN_DOWN, BFD_DOWN, BFD_A_PEER_ADMIN_DOWN, "BFD: BFD_UP -> BFD_DOWN on PEER_ADMIN_DOWN"},
        {DETECT_CTRL_TIMEOUT, BFD_DOWN, BFD_A_NONE, ""},
        {PEER_INIT, BFD_UP, BFD_A_UP, "BFD: BFD_DOWN -> BFD_UP on PEER_INIT"},
        {BFD_EV_MISCONNECTED, BFD_DOWN, BFD_A_MISCONNECTED, "BFD: BFD_UP -> BFD_DOWN on MISCONNECTED"},
        {BFD_EV_MISCONNECTED, BFD_DOWN, BFD_A_NONE, ""},
        {PEER_DOWN, BFD_INIT, BFD_A_INIT, "BFD: BFD_DOWN -> BFD_INIT on PEER_DOWN"},
        {BFD_EV_PATH_DOWN, BFD_DOWN, BFD_A_PATH_DOWN, "BFD: BFD_INIT -> BFD_DOWN on PATH_DOWN"},
        {PEER_DOWN, BFD_INIT, BFD_A_INIT, "BFD: BFD_DOWN -> BFD_INIT on PEER_DOWN"},
        {DETECT_CTRL_TIMEOUT, BFD_DOWN, BFD_A_DETECT, "BFD: BFD_INIT -> BFD_DOWN on DETECT_CTRL_TIMEOUT"},
    };
    ov_st_state cell;
    ov_st_init(&cell, BFD_DOWN);
    for (const Step& s : steps) {
        const ov_st_step step = ov_st_apply(ov_bfd_machine(), &cell, int(s.event), 0);
        ASSERT_NE(step.row, nullptr) << ov_bfd_event_names[s.event];
        EXPECT_EQ(ov_st_get(&cell), s.state) << ov_bfd_event_names[s.event];
        EXPECT_EQ(step.row->action, s.action) << ov_bfd_event_names[s.event];
        EXPECT_EQ(StepText(step), s.trace);
    }
    // An AdminDown session discards what it receives; a waiting one takes
    // no packet: the event is unexpected there and logged so.
    ov_st_init(&cell, BFD_AWAITING_IP);
    const ov_st_step step = ov_st_apply(ov_bfd_machine(), &cell, PEER_UP, 0);
    EXPECT_EQ(step.row, nullptr);
    EXPECT_EQ(StepText(step), "BFD: unexpected event PEER_UP in state BFD_AWAITING_IP");
    EXPECT_EQ(ov_bfd_peer_event(3), uint32_t(PEER_UP));
}

// One BFD machine serves both daemons: each applies the core's table, in
// its one applier, and neither keeps rows of its own for BFD.
TEST(BfdMachine, OneMachineServesBothDaemons)
{
    using Counts = std::map<std::string, unsigned>;
    EXPECT_EQ(testsupport::Occurrences("kestos/lspoamd", ".c", "ov_st_apply(ov_bfd_machine(), &s->state,"),
              (Counts{{"ov_bfd_fsm.c", 2}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/tpoamd", ".c", "ov_st_apply(ov_bfd_machine(), &cc->bfd_state,"),
              (Counts{{"ov_tpoam_bfd_cc.c", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kestos/lspoamd", ".c", "ov_st_row"), Counts{});
    for (const char* file : {"kestos/lspoamd/ov_bfd_fsm.c", "kestos/tpoamd/ov_tpoam_bfd_cc.c"})
        EXPECT_EQ(testsupport::SourceText(file).find("ov_st_row"), std::string::npos) << file;
    EXPECT_EQ(testsupport::Occurrences("kestos/libmcore", ".c", "const struct ov_st_row"),
              (Counts{{"bfd_machine.c", 1}}));
}

}  // namespace
