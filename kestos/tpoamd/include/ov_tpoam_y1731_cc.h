/* The Y.1731 continuity check of one LSP/PW (y1731_state of its CC/CV
 * block) as one transition table of the state-table library: {states,
 * event, condition, action, next state}, searched in order, the first row
 * that fits winning. Every change of y1731_state goes through the table's
 * applier in ov_tpoam_y1731_cc.c and is logged there; an event with no row
 * is logged as unexpected. */
#ifndef OV_TPOAM_Y1731_CC_H
#define OV_TPOAM_Y1731_CC_H

#include <stdint.h>

#include "ov_state_table.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_tpoam_y1731_event {
    OV_TPOAM_Y1731_EV_GOOD_CCM,        /* a CCM without a defect */
    OV_TPOAM_Y1731_EV_DEFECT_CCM,      /* a CCM with an unexpected MEG, MEP, level or period */
    OV_TPOAM_Y1731_EV_RX_TIMEOUT,      /* the receive timer: 3.5 intervals without a good CCM */
    OV_TPOAM_Y1731_EV_KERNEL_TIMEOUT,  /* the kernel module reports the loss of continuity */
    OV_TPOAM_Y1731_EV_RESTART_TIMEOUT, /* a restart timer of the resume count */
    OV_TPOAM_Y1731_EV_TEARDOWN,        /* the LSP/PW goes away */
    OV_TPOAM_Y1731_EV_COUNT
};

/* What decides a row: this good CCM is the third within the detection time
 * (the resume count is at two before it). */
#define OV_TPOAM_Y1731_F_RESUMES 0x01u

enum ov_tpoam_y1731_action {
    OV_TPOAM_Y1731_A_NONE,
    OV_TPOAM_Y1731_A_FIRST_UP,      /* receive timer started, the Up transition */
    OV_TPOAM_Y1731_A_KEEP_UP,       /* receive timer restarted */
    OV_TPOAM_Y1731_A_RDI,           /* RDI set, no counter moves */
    OV_TPOAM_Y1731_A_DOWN,          /* the Down transition */
    OV_TPOAM_Y1731_A_TIMED_OUT,     /* "Y1731 timeout!", the Down transition */
    OV_TPOAM_Y1731_A_NOTE_TIMEOUT,  /* "Y1731 timeout!" only: nothing was Up */
    OV_TPOAM_Y1731_A_COUNT_RESUME,  /* one more good CCM, its restart timer armed */
    OV_TPOAM_Y1731_A_RESUME_UP,     /* restart timers cleared, receive timer started, the Up transition */
    OV_TPOAM_Y1731_A_UNCOUNT,       /* a restart timer expired: one good CCM less */
    OV_TPOAM_Y1731_A_TEARDOWN_UP,   /* an Up LSP/PW leaves the Up count */
    OV_TPOAM_Y1731_A_TEARDOWN_DOWN, /* another leaves the Down count */
    OV_TPOAM_Y1731_A_COUNT
};

/* The machine's table; a row's next state may be OV_ST_UNCHANGED. */
const struct ov_st_table *ov_tpoam_y1731_table(void);
const char *ov_tpoam_y1731_state_name(uint8_t state);
const char *ov_tpoam_y1731_event_name(uint8_t event);

#ifdef __cplusplus
}
#endif

#endif
