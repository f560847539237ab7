/* G.8031 linear protection: one APS machine per LSP/PW of a protecting
 * range whose protocol is G.8031 (ITU-T G.8031), its transition table, the
 * freeze and halt conditions, the WTR timer and the traffic selection. The
 * APS PDUs are in ov_tpoam_aps_g8031_packet.c. */
#include "ov_tpoam_psc.h"
#include "pal_memory.h"

/* Takes an event through a protection machine, from the first checks to the traffic switch.
   ov_tpoam_aps_g8031_fsm_run turns away events that a halted or frozen machine must not act on and
   applies the table, which sets the state; carry then sends the request that goes with it and
   starts the WTR timer where needed. On a change of state a 1:1 range has its traffic moved. The
   end of the WTR wait comes back as an event through the same function. Halting stops the timers
   but keeps the machine, while teardown frees it. */
#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
/* Must match the four conversions of SM_FMT in number and order. The argument is evaluated four
   times, so it should have no side effects. */
#define SM_ARGS(a) (a)->range->router_index, (a)->range->iface_index, (a)->range->range_index, (a)->sm_id
#define APS OV_TPOAM_LOG_APS

/* Indexed by state number, so the order has to follow the state enum. There is one place more than
   G8031_STATES. */
static const char *const state_names[G8031_STATES + 1] = {
    "APS_G8031 NR_WORKING_ACTIVE",     "APS_G8031 NR_PROTECTING_ACTIVE",  "APS_G8031 LO_WORKING_ACTIVE",
    "APS_G8031 FS_PROTECTING_ACTIVE",  "APS_G8031 SFW_PROTECTING_ACTIVE", "APS_G8031 SFP_WORKING_ACTIVE",
    "APS_G8031 MS_PROTECTING_ACTIVE",  "APS_G8031 MS_WORKING_ACTIVE",     "APS_G8031 WTR_PROTECTING_ACTIVE",
    "APS_G8031 DNR_PROTECTING_ACTIVE", "APS_G8031 EXER_WORKING_ACTIVE",   "APS_G8031 EXER_PROTECTING_ACTIVE",
    "APS_G8031 RR_WORKING_ACTIVE",     "APS_G8031 RR_PROTECTING_ACTIVE",  "APS_G8031 UNKNOWN",
};

/* The table below uses these positions as plain numbers: 13, for example, is REMOTE SFP(r=0,b=0).
   A name moved or inserted here would make the logs disagree with the rows. In the remote events r
   and b are the requested and the bridged signal of the peer's message. */
static const char *const event_names[G8031_EVENTS] = {
    "LOCAL LO",           "LOCAL FS",           "LOCAL SFW",          "LOCAL SFW CLEAR",    "LOCAL SFP",
    "LOCAL SFP CLEAR",    "LOCAL MSP",          "LOCAL MSW",          "LOCAL CLEAR",        "LOCAL EXER",
    "LOCAL WTR EXP",      "REMOTE LO(r=0,b=0)", "REMOTE LO(r=0,b=1)", "REMOTE SFP(r=0,b=0)", "REMOTE SFP(r=0,b=1)",
    "REMOTE FS(r=1,b=1)", "REMOTE SF(r=1,b=1)", "REMOTE MS(r=1,b=1)", "REMOTE MS(r=0,b=0)", "REMOTE MS(r=0,b=1)",
    "REMOTE WTR(r=1,b=1)", "REMOTE EXER(r=0,b=0)", "REMOTE EXER(r=1,b=1)", "REMOTE EXER(r=0,b=1)",
    "REMOTE RR(r=0,b=0)", "REMOTE RR(r=1,b=1)", "REMOTE RR(r=0,b=1)", "REMOTE NR(r=0,b=0)", "REMOTE NR(r=1,b=1)",
    "REMOTE NR(r=0,b=1)", "REMOTE DNR(r=1,b=1)", "UNKNOWN",           "MAX_EVENT",
};

const char *ov_tpoam_aps_g8031_state_name(int state)
{
    /* G8031_STATES itself is a valid index because of the extra place. Other values outside the
       array get the halted state's name, so a bad state can still be logged. */
    return state >= 0 && state <= G8031_STATES ? state_names[state] : state_names[G8031_HALTED];
}

const char *ov_tpoam_aps_g8031_event_name(int event)
{
    /* An event outside the array gets the name of G8031_EV_NONE. */
    return event >= 0 && event < G8031_EVENTS ? event_names[event] : event_names[G8031_EV_NONE];
}

/* ---- transition table ------------------------------------------------------------- */

#define NR_W OV_ST_IN(G8031_NR_W)
/* Each of these is a set with one state in it, so a row can serve several states by joining them
   with |. */
#define NR_P OV_ST_IN(G8031_NR_P)
#define LO_W OV_ST_IN(G8031_LO_W)
#define FS_P OV_ST_IN(G8031_FS_P)
#define SFW_P OV_ST_IN(G8031_SFW_P)
#define SFP_W OV_ST_IN(G8031_SFP_W)
#define MS_P OV_ST_IN(G8031_MS_P)
#define MS_W OV_ST_IN(G8031_MS_W)
#define WTR_P OV_ST_IN(G8031_WTR_P)
#define DNR_P OV_ST_IN(G8031_DNR_P)
#define EXER_W OV_ST_IN(G8031_EXER_W)
#define EXER_P OV_ST_IN(G8031_EXER_P)
#define RR_W OV_ST_IN(G8031_RR_W)
#define RR_P OV_ST_IN(G8031_RR_P)
/* Rows that use this fact come in pairs for a state and event, one under when and one under
   unless, so that one of them fits in either mode. FS_P on event 8, a local clear, goes to NR_W if
   revertive and to DNR_P if not. A row with the fact in only one column would leave the other mode
   without a transition. */
#define F_REVERTIVE G8031_F_REVERTIVE

/* ITU-T G.8031 Annex A, state by event (the numbers of event_names): the
 * request each state takes, a row per outcome where the revertive mode
 * decides it (a clear, and a signal fail on working cleared, revert through
 * WTR or hold in DNR); a request of equal or lower priority is overruled,
 * one that cannot come in a state is invalid, anything else is no state
 * transition. Halting the machine leaves it halted for good. */
/* clang-format off */
static const struct ov_st_row rows[] = {
    /* state(s), event, when, unless, step, next */
    {NR_W | NR_P | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 0, 0, 0, G8031_A_LOW, G8031_LO_W},
    {LO_W, 0, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | NR_P | SFW_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 1, 0, 0, G8031_A_FSP, G8031_FS_P},
    {LO_W | FS_P | SFP_W, 1, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | NR_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 2, 0, 0, G8031_A_SFWP, G8031_SFW_P},
    {LO_W | FS_P | SFP_W, 2, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_P | LO_W | FS_P | SFP_W, 3, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {SFW_P, 3, F_REVERTIVE, 0, G8031_A_WTRP, G8031_WTR_P},
    {SFW_P, 3, 0, F_REVERTIVE, G8031_A_DNRP, G8031_DNR_P},
    {NR_W | NR_P | FS_P | SFW_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 4, 0, 0, G8031_A_SFPW, G8031_SFP_W},
    {LO_W, 4, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {LO_W, 5, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {SFP_W, 5, 0, 0, G8031_A_NRW, G8031_NR_W},
    {NR_W | NR_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 6, 0, 0, G8031_A_MSP, G8031_MS_P},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P, 6, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 7, 0, 0, G8031_A_MSW, G8031_MS_W},
    {NR_P | LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 7, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 7, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {LO_W | MS_W | WTR_P | EXER_W, 8, 0, 0, G8031_A_NRW, G8031_NR_W},
    {FS_P | MS_P, 8, F_REVERTIVE, 0, G8031_A_NRW, G8031_NR_W},
    {FS_P | MS_P | EXER_P, 8, 0, F_REVERTIVE, G8031_A_DNRP, G8031_DNR_P},
    {EXER_P, 8, F_REVERTIVE, 0, G8031_A_WTRP, G8031_WTR_P},
    {NR_W | RR_W, 9, 0, 0, G8031_A_EXW, G8031_EXER_W},
    {NR_P | LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P | EXER_W | EXER_P, 9, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {DNR_P | RR_P, 9, 0, 0, G8031_A_EXP, G8031_EXER_P},
    {MS_W | DNR_P | EXER_P | RR_P, 10, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {WTR_P, 10, 0, 0, G8031_A_NRW, G8031_NR_W},
    {NR_P | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 11, 0, 0, G8031_A_NRW, G8031_NR_W},
    {NR_P | FS_P | SFW_P | SFP_W | MS_P | MS_W | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 12, 0, 0, G8031_A_NRW, G8031_NR_W},
    {WTR_P, 12, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {NR_P | FS_P | SFW_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 13, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W, 13, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W, 14, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {NR_P | FS_P | SFW_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 14, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W, 14, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | SFW_P | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 15, 0, 0, G8031_A_NRP, G8031_NR_P},
    {LO_W | SFP_W, 15, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 16, 0, 0, G8031_A_NRP, G8031_NR_P},
    {LO_W | FS_P | SFP_W, 16, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_W | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P, 17, 0, 0, G8031_A_NRP, G8031_NR_P},
    {LO_W | FS_P | SFW_P | SFP_W, 17, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P, 18, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 18, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {DNR_P | EXER_W | EXER_P | RR_W | RR_P, 18, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P, 19, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 19, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {DNR_P | EXER_W | EXER_P | RR_W | RR_P, 19, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 20, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {DNR_P | EXER_P | RR_P, 20, 0, 0, G8031_A_NRP, G8031_NR_P},
    {NR_W, 21, 0, 0, G8031_A_RRW, G8031_RR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P, 21, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 22, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 22, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {DNR_P, 22, 0, 0, G8031_A_RRP, G8031_RR_P},
    {NR_W, 23, 0, 0, G8031_A_RRW, G8031_RR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 23, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 23, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P, 24, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {RR_W, 24, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 25, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 25, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {RR_P, 25, F_REVERTIVE, 0, G8031_A_WTRP, G8031_WTR_P},
    {RR_P, 25, 0, F_REVERTIVE, G8031_A_DNRP, G8031_DNR_P},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W, 26, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 26, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {RR_W, 26, 0, 0, G8031_A_NRW, G8031_NR_W},
    {NR_P | RR_W, 27, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | DNR_P | EXER_W, 27, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_P, 28, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P | DNR_P | EXER_P, 28, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {NR_P | RR_W, 29, 0, 0, G8031_A_NRW, G8031_NR_W},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | DNR_P | EXER_W, 29, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 29, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {NR_P, 30, F_REVERTIVE, 0, G8031_A_KEEP, OV_ST_UNCHANGED},
    {NR_P | RR_P, 30, 0, F_REVERTIVE, G8031_A_DNRP, G8031_DNR_P},
    {LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | EXER_P, 30, 0, 0, G8031_A_IGN, OV_ST_UNCHANGED},
    {WTR_P, 30, 0, 0, G8031_A_INV, OV_ST_UNCHANGED},
    {RR_P, 30, F_REVERTIVE, 0, G8031_A_WTRP, G8031_WTR_P},
    {NR_W | NR_P | LO_W | FS_P | SFW_P | SFP_W | MS_P | MS_W | WTR_P | DNR_P | EXER_W | EXER_P | RR_W | RR_P,
     G8031_EV_HALT, 0, 0, G8031_A_KEEP, G8031_HALTED},
};
/* clang-format on */

static const struct ov_st_table table = {
    rows, sizeof rows / sizeof rows[0], state_names, G8031_STATES + 1, event_names, G8031_EVENTS, 0, "state",
};

/* Hands out the same rows that the event function applies, for reading only. */
const struct ov_st_table *ov_tpoam_aps_g8031_table(void) { return &table; }

/* ---- state --------------------------------------------------------------------------- */

struct ov_tpoam_aps_g8031_sm *ov_tpoam_aps_g8031_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* Gives a machine only for a protecting range that runs G.8031. The record's pointer may
       itself be null, so one null test by the caller covers a wrong role, another protocol, an
       sm_id out of range and a machine not set up. */
    if (!r || !r->sm || sm_id >= r->sm_count || r->range_role != OV_TPOAM_ROLE_PROTECTING ||
        r->protection_protocol != OV_TPOAM_PROT_G8031)
        return NULL;
    return r->sm[sm_id].aps;
}

int ov_tpoam_aps_g8031_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    if (!a)
        return 0;
    /* WTR and DNR count as protecting, because the traffic has not yet gone back in them. A halted
       machine gives 0, as does a missing one. */
    switch (ov_tpoam_aps_g8031_state(a)) {
    case G8031_NR_P:
    case G8031_FS_P:
    case G8031_SFW_P:
    case G8031_MS_P:
    case G8031_WTR_P:
    case G8031_DNR_P:
    case G8031_EXER_P:
    case G8031_RR_P:
        return 1;
    default:
        return 0;
    }
}

static void wtr_stop(struct ov_tpoam_aps_g8031_sm *a)
{
    /* No timer means that no wait is running, so this may be called in any state. */
    if (!a->wtr_timer)
        return;
    /* The argument is reached through the timer, so it is freed before the cancel; the timer must
       not be read after that. */
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, a->wtr_timer->arg);
    thread_cancel(a->wtr_timer);
    a->wtr_timer = NULL;
}

static void tx_stop(struct ov_tpoam_aps_g8031_sm *a)
{
    /* The pointer is cleared with the cancel, so a teardown after a halt finds nothing left to
       stop. */
    if (a->tx_timer) {
        thread_cancel(a->tx_timer);
        a->tx_timer = NULL;
    }
}

void ov_tpoam_aps_g8031_halt(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Sending FSM to a halted state. Restart protocol to start FSM again.\n");
    if (!a)
        return;
    /* The halt goes straight to the table. Through ov_tpoam_aps_g8031_fsm_run it would be lost on
       a frozen machine, where only a local clear has an effect. */
    ov_st_apply(&table, &a->state, G8031_EV_HALT, 0);
    /* The state is halted by now, so a WTR timer left running could only bring an event that is
       turned away. */
    wtr_stop(a);
    tx_stop(a);
}

int ov_tpoam_deinitialize_aps_g8031_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* Looks at the record directly and not through ov_tpoam_aps_g8031_of, so the machine is freed
       even if the range's role or protocol has changed since. A missing machine is no error: the
       result is 1 in each case. */
    if (!r->sm || sm_id >= r->sm_count || !r->sm[sm_id].aps)
        return 1;
    struct ov_tpoam_aps_g8031_sm *a = r->sm[sm_id].aps;
    /* Both stops read the machine, so they come before it is freed. The pointer in the record is
       cleared at the end so that later lookups give null. */
    wtr_stop(a);
    tx_stop(a);
    stream_destroy(a->tx_buf);
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM, a);
    r->sm[sm_id].aps = NULL;
    return 1;
}

/* ---- actions --------------------------------------------------------------------------- */

static int remote(int event) { return event >= G8031_EV_REMOTE_FIRST && event <= G8031_EV_REMOTE_LAST; }

struct entry {
    /* Printed when the step is taken. A null name marks an action without an entry, which carry
       tests for. */
    const char *name;
    /* signal is 1 for the steps that end on the protecting path and 0 for those that end on the
       working path. */
    uint8_t state, request, signal;
};

/* The plain steps: the state their rows set and the request they send
 * with requested and bridged signal both `signal`. */
static const struct entry plain[G8031_A_PLAIN_END] = {
    [G8031_A_NRW] = {"ov_tpoam_aps_g8031_nr_working_active", G8031_NR_W, G8031_REQ_NR, 0},
    [G8031_A_NRP] = {"ov_tpoam_aps_g8031_nr_protecting_active", G8031_NR_P, G8031_REQ_NR, 1},
    [G8031_A_LOW] = {"ov_tpoam_aps_g8031_lo_working_active", G8031_LO_W, G8031_REQ_LO, 0},
    [G8031_A_FSP] = {"ov_tpoam_aps_g8031_fs_protecting_active", G8031_FS_P, G8031_REQ_FS, 1},
    [G8031_A_SFWP] = {"ov_tpoam_aps_g8031_sfw_protecting_active", G8031_SFW_P, G8031_REQ_SF, 1},
    [G8031_A_SFPW] = {"ov_tpoam_aps_g8031_sfp_working_active", G8031_SFP_W, G8031_REQ_SFP, 0},
    [G8031_A_MSP] = {"ov_tpoam_aps_g8031_ms_protecting_active", G8031_MS_P, G8031_REQ_MS, 1},
    [G8031_A_MSW] = {"ov_tpoam_aps_g8031_ms_working_active", G8031_MS_W, G8031_REQ_MS, 0},
    [G8031_A_WTRP] = {"ov_tpoam_aps_g8031_wtr_protecting_active", G8031_WTR_P, G8031_REQ_WTR, 1},
    [G8031_A_DNRP] = {"ov_tpoam_aps_g8031_dnr_protecting_active", G8031_DNR_P, G8031_REQ_DNR, 1},
    [G8031_A_EXW] = {"ov_tpoam_aps_g8031_exer_working_active", G8031_EXER_W, G8031_REQ_EXER, 0},
    [G8031_A_EXP] = {"ov_tpoam_aps_g8031_exer_protecting_active", G8031_EXER_P, G8031_REQ_EXER, 1},
    [G8031_A_RRW] = {"ov_tpoam_aps_g8031_rr_working_active", G8031_RR_W, G8031_REQ_RR, 0},
    [G8031_A_RRP] = {"ov_tpoam_aps_g8031_rr_protecting_active", G8031_RR_P, G8031_REQ_RR, 1},
};

static int wtr_expired(struct thread *t)
{
    /* Turns the end of the wait into the local event that takes WTR_P to NR_W. The machine is
       looked up again by range and sm_id, so an expiry that finds none does nothing more. */
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t sm_id = arg->sm_id;
    ov_tpoam_log(APS, 6, "WTR timer Expired\n");
    /* The range and sm_id were copied out above, since the argument is gone from here on. */
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, arg);
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    if (a && a->wtr_timer) {
        thread_cancel(a->wtr_timer);
        /* This has to be cleared before the event runs. Leaving WTR_P makes the event function
           call wtr_stop, which would free the argument a second time if it still found the timer. */
        a->wtr_timer = NULL;
    }
    ov_tpoam_aps_g8031_fsm_run(r, sm_id, G8031_EV_WTR_EXP);
    return 0;
}

/* What the row that took the event does besides setting the state; the
 * resulting state. */
static int carry(struct ov_tpoam_aps_g8031_sm *a, const struct ov_st_step *step)
{
    /* The table has already written the new state when this runs. An event without a fitting row
       has a null row and becomes G8031_A_NONE: a remote NR(r=0,b=0) in NR_W, for example, is
       logged and sends nothing. */
    const int action = step->row ? step->row->action : G8031_A_NONE;
    switch (action) {
    case G8031_A_KEEP:
        return ov_tpoam_aps_g8031_state(a);
    case G8031_A_IGN:
        ov_tpoam_log(APS, 8,
                     "FSM: No State-Transition as the request is overruled by the existing condition because of equal or "
                     "a lower priority.: Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(step->from), ov_tpoam_aps_g8031_event_name(step->event));
        return ov_tpoam_aps_g8031_state(a);
    case G8031_A_INV:
        ov_tpoam_log(APS, 2, "FSM: No State-Transition: Invalid event in this state. Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(step->from), ov_tpoam_aps_g8031_event_name(step->event));
        return ov_tpoam_aps_g8031_state(a);
    case G8031_A_NONE:
        ov_tpoam_log(APS, 8, "FSM: No State-Transition: Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(step->from), ov_tpoam_aps_g8031_event_name(step->event));
        return ov_tpoam_aps_g8031_state(a);
    case G8031_A_WTRP: {
        /* Each entry into WTR waits the whole time again. */
        wtr_stop(a);
        /* The timer carries the range and sm_id rather than the machine, which lets its handler
           look the machine up anew. */
        struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *arg);
        if (arg) {
            arg->range = a->range;
            arg->sm_id = a->sm_id;
            a->wtr_timer = ov_timer_add_msec(wtr_expired, arg, (int32_t)a->range->wtr_time_ms);
        }
        /* Not a return: entering WTR also has to send its request, which happens below with the
           other plain steps. */
        break;
    }
    default:
        break;
    }
    /* The bound is tested first, since action numbers from G8031_A_PLAIN_END on would index past
       the array. */
    if (action >= G8031_A_PLAIN_END || !plain[action].name)
        return ov_tpoam_aps_g8031_state(a);
    const struct entry *e = &plain[action];
    ov_tpoam_log(APS, 6, "%s()\n", e->name);
    /* The last argument tells a change caused by the peer from a local one. A local signal fail on
       working (event 2) sends SF with both signals 1 and remote 0; a remote FS (event 15) taken in
       NR_W sends NR with both signals 1 and remote 1. */
    ov_tpoam_aps_g8031_start_transmit(a, e->request, e->signal, e->signal, remote(step->event));
    return ov_tpoam_aps_g8031_state(a);
}

/* ---- event delivery ------------------------------------------------------------------- */

int ov_tpoam_aps_g8031_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event)
{
    /* Returns the state after the event. Without a machine that is G8031_NR_W, so the result alone
       does not tell a missing machine from an idle one. */
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    if (!a)
        return G8031_NR_W;
    const int now = ov_tpoam_aps_g8031_state(a);
    if (event < 0 || event >= G8031_EV_NONE || now == G8031_HALTED)
        return now;
    if (a->frozen) {
        /* The clear is used up by lifting the freeze and does not reach the table. A machine
           frozen in FS_P is still in FS_P afterwards and needs a second clear to leave it. Other
           events that come during the freeze are dropped, not kept for later. */
        if (event == G8031_EV_LOCAL_CLEAR)
            a->frozen = 0;
        return now;
    }
    if (event == G8031_EV_FREEZE) {
        a->frozen = 1;
        return now;
    }
    /* A peer that repeats the same message gives one log line and not one per message. */
    if (event != a->cur_event)
        ov_tpoam_log(APS, 6, SM_FMT "APS FSM: Received Event: %s\n", SM_ARGS(a), ov_tpoam_aps_g8031_event_name(event));
    a->cur_event = (uint8_t)event;
    /* Saved before the table overwrites a->state; the comparison below and the WTR stop need the
       state as it was before the event. */
    a->prev_state = (uint8_t)now;
    const ov_st_facts facts = (a->range->psc_flags & OV_TPOAM_PSC_REVERTIVE) ? F_REVERTIVE : 0;
    /* When a signal fail on working clears (event 3) in SFW_P, a revertive range gets WTR_P and
       carry starts the wait; its expiry, event 10, then gives NR_W. Without the revertive flag the
       same event gives DNR_P, and no timer brings the traffic back. */
    const struct ov_st_step step = ov_st_apply(&table, &a->state, event, facts);
    int state = carry(a, &step);
    if (state == G8031_HALTED)
        ov_tpoam_log(APS, 1, SM_FMT "APS FSM: Transition to Unknown State: Current-state %s Current-event %s\n",
                     SM_ARGS(a), ov_tpoam_aps_g8031_state_name(a->prev_state), ov_tpoam_aps_g8031_event_name(event));
    /* Overruled, invalid and unmatched events leave here, so the nested notice and the traffic
       switch follow only a real change of state. */
    if (state == a->prev_state)
        return state;
    /* Leaving WTR ends its wait. */
    if (a->prev_state == G8031_WTR_P)
        wtr_stop(a);
    /* Unlike cur_event, this skips events that left the state as it was. */
    a->last_change_event = (uint8_t)event;
    ov_tpoam_log(APS, 6, SM_FMT "State changed from %s to %s for event %s\n", SM_ARGS(a),
                 ov_tpoam_aps_g8031_state_name(a->prev_state), ov_tpoam_aps_g8031_state_name(state),
                 ov_tpoam_aps_g8031_event_name(event));
    /* The state is set and its request handed to the sender by now; what follows concerns only the
       traffic of a 1:1 range. */
    if (!(r->psc_flags & OV_TPOAM_PSC_1TO1))
        return state;
    /* 0 selects the working path, 1 the protecting path, and -1 leaves the traffic where it is. */
    int path;
    switch (state) {
    case G8031_NR_W:
    case G8031_LO_W:
    case G8031_SFP_W:
    case G8031_MS_W:
    case G8031_EXER_W:
    case G8031_RR_W:
        path = 0;
        break;
    case G8031_WTR_P:
    case G8031_DNR_P:
        ov_tpoam_log(APS, 6, SM_FMT "State changed to %d and type 1:1 but nothing was changed in traffic.\n", SM_ARGS(a),
                     state);
        /* Each row that leads into WTR_P or DNR_P starts from a protecting state, so the traffic
           is already on that path and needs no switch. */
        path = -1;
        break;
    /* Takes the other protecting states: NR_P, FS_P, SFW_P, MS_P, EXER_P and RR_P. A new working
       state has to be listed above, or its traffic would go to the protecting path. */
    default:
        path = 1;
        break;
    }
    /* Runs for WTR_P and DNR_P too, although the traffic stays put. LO_W and SFP_W, in which the
       protecting path is locked out or has failed, are told apart from the other states. */
    int nested = ov_tpoam_nested_notify(r, sm_id, state == G8031_LO_W || state == G8031_SFP_W ? 3 : 2);
    /* The switch is an optional hook, called only if one is registered, and it gets the result of
       the nested notice along with the path. */
    if (path >= 0 && ov_tpoam_fn.traffic_switch)
        ov_tpoam_fn.traffic_switch(r, sm_id, path, nested);
    return state;
}
