/* G.8031 linear protection: one APS machine per LSP/PW of a protecting
 * range whose protocol is G.8031 (ITU-T G.8031), its transition table, the
 * freeze and halt conditions, the WTR timer and the traffic selection. The
 * APS PDUs are in ov_tpoam_aps_g8031_packet.c. */
#include "ov_tpoam_psc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(a) (a)->range->router_index, (a)->range->iface_index, (a)->range->range_index, (a)->sm_id
#define APS OV_TPOAM_LOG_APS

static const char *const state_names[G8031_STATES + 1] = {
    "APS_G8031 NR_WORKING_ACTIVE",     "APS_G8031 NR_PROTECTING_ACTIVE",  "APS_G8031 LO_WORKING_ACTIVE",
    "APS_G8031 FS_PROTECTING_ACTIVE",  "APS_G8031 SFW_PROTECTING_ACTIVE", "APS_G8031 SFP_WORKING_ACTIVE",
    "APS_G8031 MS_PROTECTING_ACTIVE",  "APS_G8031 MS_WORKING_ACTIVE",     "APS_G8031 WTR_PROTECTING_ACTIVE",
    "APS_G8031 DNR_PROTECTING_ACTIVE", "APS_G8031 EXER_WORKING_ACTIVE",   "APS_G8031 EXER_PROTECTING_ACTIVE",
    "APS_G8031 RR_WORKING_ACTIVE",     "APS_G8031 RR_PROTECTING_ACTIVE",  "APS_G8031 UNKNOWN",
};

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
    return state >= 0 && state <= G8031_STATES ? state_names[state] : state_names[G8031_HALTED];
}

const char *ov_tpoam_aps_g8031_event_name(int event)
{
    return event >= 0 && event < G8031_EVENTS ? event_names[event] : event_names[G8031_EV_NONE];
}

/* ---- transition table: per state, runs of events and their action ----------------- */

struct run {
    uint8_t state, first, last, action;
};

#define R(s, a, b, act) {s, a, b, G8031_A_##act}
static const struct run table[] = {
    R(0, 0, 0, LOW),   R(0, 1, 1, FSP),   R(0, 2, 2, SFWP),  R(0, 4, 4, SFPW),  R(0, 6, 6, MSP),   R(0, 7, 7, MSW),
    R(0, 9, 9, EXW),   R(0, 14, 14, INV), R(0, 15, 17, NRP), R(0, 21, 21, RRW), R(0, 23, 23, RRW),

    R(1, 0, 0, LOW),   R(1, 1, 1, FSP),   R(1, 2, 2, SFWP),  R(1, 3, 3, IGN),   R(1, 4, 4, SFPW),  R(1, 6, 6, MSP),
    R(1, 7, 7, IGN),   R(1, 9, 9, IGN),   R(1, 11, 14, NRW), R(1, 27, 29, NRW), R(1, 30, 30, DNRP),

    R(2, 0, 7, IGN),   R(2, 8, 8, NRW),   R(2, 9, 9, IGN),   R(2, 13, 30, IGN),

    R(3, 0, 0, LOW),   R(3, 1, 3, IGN),   R(3, 4, 4, SFPW),  R(3, 6, 7, IGN),   R(3, 8, 8, CLRP),  R(3, 9, 9, IGN),
    R(3, 11, 14, NRW), R(3, 16, 30, IGN),

    R(4, 0, 0, LOW),   R(4, 1, 1, FSP),   R(4, 3, 3, CSFW),  R(4, 4, 4, SFPW),  R(4, 6, 7, IGN),   R(4, 9, 9, IGN),
    R(4, 11, 14, NRW), R(4, 15, 15, NRP), R(4, 17, 30, IGN),

    R(5, 0, 0, LOW),   R(5, 1, 3, IGN),   R(5, 5, 5, NRW),   R(5, 6, 7, IGN),   R(5, 9, 9, IGN),   R(5, 11, 12, NRW),
    R(5, 15, 30, IGN),

    R(6, 0, 0, LOW),   R(6, 1, 1, FSP),   R(6, 2, 2, SFWP),  R(6, 4, 4, SFPW),  R(6, 6, 7, IGN),   R(6, 8, 8, CLRP),
    R(6, 9, 9, IGN),   R(6, 11, 14, NRW), R(6, 15, 16, NRP), R(6, 18, 30, IGN),

    R(7, 0, 0, LOW),   R(7, 1, 1, FSP),   R(7, 2, 2, SFWP),  R(7, 4, 4, SFPW),  R(7, 6, 6, MSP),   R(7, 7, 7, IGN),
    R(7, 8, 8, NRW),   R(7, 9, 9, IGN),   R(7, 10, 10, INV), R(7, 11, 14, NRW), R(7, 15, 17, NRP), R(7, 20, 30, IGN),

    R(8, 0, 0, LOW),   R(8, 1, 1, FSP),   R(8, 2, 2, SFWP),  R(8, 4, 4, SFPW),  R(8, 6, 6, MSP),   R(8, 7, 7, INV),
    R(8, 8, 8, NRW),   R(8, 9, 9, IGN),   R(8, 10, 11, NRW), R(8, 12, 12, INV), R(8, 13, 14, NRW), R(8, 15, 17, NRP),
    R(8, 18, 19, INV), R(8, 21, 21, IGN), R(8, 22, 23, INV), R(8, 24, 24, IGN), R(8, 25, 26, INV), R(8, 28, 28, IGN),
    R(8, 29, 30, INV),

    R(9, 0, 0, LOW),   R(9, 1, 1, FSP),   R(9, 2, 2, SFWP),  R(9, 4, 4, SFPW),  R(9, 6, 6, MSP),   R(9, 7, 7, MSW),
    R(9, 9, 9, EXP),   R(9, 10, 10, INV), R(9, 11, 14, NRW), R(9, 15, 17, NRP), R(9, 18, 19, NRW), R(9, 20, 20, NRP),
    R(9, 22, 22, RRP), R(9, 27, 29, IGN),

    R(10, 0, 0, LOW),  R(10, 1, 1, FSP),  R(10, 2, 2, SFWP), R(10, 4, 4, SFPW), R(10, 6, 6, MSP),  R(10, 7, 7, MSW),
    R(10, 8, 8, NRW),  R(10, 9, 9, IGN),  R(10, 11, 14, NRW), R(10, 15, 17, NRP), R(10, 18, 19, NRW), R(10, 27, 27, IGN),
    R(10, 29, 29, IGN),

    R(11, 0, 0, LOW),  R(11, 1, 1, FSP),  R(11, 2, 2, SFWP), R(11, 4, 4, SFPW), R(11, 6, 6, MSP),  R(11, 7, 7, MSW),
    R(11, 8, 8, CSFW), R(11, 9, 9, IGN),  R(11, 10, 10, INV), R(11, 11, 14, NRW), R(11, 15, 17, NRP), R(11, 18, 19, NRW),
    R(11, 20, 20, NRP), R(11, 28, 28, IGN), R(11, 30, 30, IGN),

    R(12, 0, 0, LOW),  R(12, 1, 1, FSP),  R(12, 2, 2, SFWP), R(12, 4, 4, SFPW), R(12, 6, 6, MSP),  R(12, 7, 7, MSW),
    R(12, 9, 9, EXW),  R(12, 11, 14, NRW), R(12, 15, 17, NRP), R(12, 18, 19, NRW), R(12, 24, 24, NRW),
    R(12, 26, 27, NRW), R(12, 29, 29, NRW),

    R(13, 0, 0, LOW),  R(13, 1, 1, FSP),  R(13, 2, 2, SFWP), R(13, 4, 4, SFPW), R(13, 6, 6, MSP),  R(13, 7, 7, MSW),
    R(13, 9, 9, EXP),  R(13, 10, 10, INV), R(13, 11, 14, NRW), R(13, 15, 17, NRP), R(13, 18, 19, NRW),
    R(13, 20, 20, NRP), R(13, 25, 25, CSFW), R(13, 30, 30, CSFW),
};
#undef R

uint8_t ov_tpoam_aps_g8031_action(int state, int event)
{
    for (size_t i = 0; i < sizeof table / sizeof table[0]; i++)
        if (table[i].state == state && event >= table[i].first && event <= table[i].last)
            return table[i].action;
    return G8031_A_NONE;
}

/* ---- state --------------------------------------------------------------------------- */

struct ov_tpoam_aps_g8031_sm *ov_tpoam_aps_g8031_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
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
    switch (a->state) {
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
    if (!a->wtr_timer)
        return;
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, a->wtr_timer->arg);
    thread_cancel(a->wtr_timer);
    a->wtr_timer = NULL;
}

static void tx_stop(struct ov_tpoam_aps_g8031_sm *a)
{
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
    a->state = G8031_HALTED;
    wtr_stop(a);
    tx_stop(a);
}

int ov_tpoam_deinitialize_aps_g8031_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (!r->sm || sm_id >= r->sm_count || !r->sm[sm_id].aps)
        return 1;
    struct ov_tpoam_aps_g8031_sm *a = r->sm[sm_id].aps;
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
    const char *name;
    uint8_t state, request, signal;
};

/* The plain actions: the state they set and the request they send with
 * requested and bridged signal both `signal`. */
static const struct entry plain[G8031_ACTIONS] = {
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
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t sm_id = arg->sm_id;
    ov_tpoam_log(APS, 6, "WTR timer Expired\n");
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, arg);
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    if (a && a->wtr_timer) {
        thread_cancel(a->wtr_timer);
        a->wtr_timer = NULL;
    }
    ov_tpoam_aps_g8031_fsm_run(r, sm_id, G8031_EV_WTR_EXP);
    return 0;
}

static int act(struct ov_tpoam_aps_g8031_sm *a, int action, int event)
{
    const int revertive = (a->range->psc_flags & OV_TPOAM_PSC_REVERTIVE) != 0;
    switch (action) {
    case G8031_A_CLRP:
        return act(a, revertive ? G8031_A_NRW : G8031_A_DNRP, event);
    case G8031_A_CSFW:
        return act(a, revertive ? G8031_A_WTRP : G8031_A_DNRP, event);
    case G8031_A_DNRP:
        if (revertive)
            return a->state;
        break;
    case G8031_A_IGN:
        ov_tpoam_log(APS, 8,
                     "FSM: No State-Transition as the request is overruled by the existing condition because of equal or "
                     "a lower priority.: Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(a->state), ov_tpoam_aps_g8031_event_name(event));
        return a->state;
    case G8031_A_INV:
        ov_tpoam_log(APS, 2, "FSM: No State-Transition: Invalid event in this state. Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(a->state), ov_tpoam_aps_g8031_event_name(event));
        return a->state;
    case G8031_A_NONE:
        ov_tpoam_log(APS, 8, "FSM: No State-Transition: Current-state %s Current-event %s\n",
                     ov_tpoam_aps_g8031_state_name(a->state), ov_tpoam_aps_g8031_event_name(event));
        return a->state;
    case G8031_A_WTRP: {
        /* Each entry into WTR waits the whole time again. */
        wtr_stop(a);
        struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *arg);
        if (arg) {
            arg->range = a->range;
            arg->sm_id = a->sm_id;
            a->wtr_timer = ov_timer_add_msec(wtr_expired, arg, (int32_t)a->range->wtr_time_ms);
        }
        break;
    }
    default:
        break;
    }
    if (action <= G8031_A_NONE || action >= G8031_ACTIONS || !plain[action].name)
        return a->state;
    const struct entry *e = &plain[action];
    ov_tpoam_log(APS, 6, "%s()\n", e->name);
    a->state = e->state;
    ov_tpoam_aps_g8031_start_transmit(a, e->request, e->signal, e->signal, remote(event));
    return e->state;
}

/* ---- event delivery ------------------------------------------------------------------- */

int ov_tpoam_aps_g8031_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event)
{
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    if (!a)
        return G8031_NR_W;
    if (event < 0 || event >= G8031_EV_NONE || a->state == G8031_HALTED)
        return a->state;
    if (a->frozen) {
        if (event == G8031_EV_LOCAL_CLEAR)
            a->frozen = 0;
        return a->state;
    }
    if (event == G8031_EV_FREEZE) {
        a->frozen = 1;
        return a->state;
    }
    if (event != a->cur_event)
        ov_tpoam_log(APS, 6, SM_FMT "APS FSM: Received Event: %s\n", SM_ARGS(a), ov_tpoam_aps_g8031_event_name(event));
    a->cur_event = (uint8_t)event;
    a->prev_state = a->state;
    int state = act(a, ov_tpoam_aps_g8031_action(a->state, event), event);
    if (state == G8031_HALTED)
        ov_tpoam_log(APS, 1, SM_FMT "APS FSM: Transition to Unknown State: Current-state %s Current-event %s\n",
                     SM_ARGS(a), ov_tpoam_aps_g8031_state_name(a->prev_state), ov_tpoam_aps_g8031_event_name(event));
    if (state == a->prev_state)
        return state;
    /* Leaving WTR ends its wait. */
    if (a->prev_state == G8031_WTR_P)
        wtr_stop(a);
    a->last_change_event = (uint8_t)event;
    ov_tpoam_log(APS, 6, SM_FMT "State changed from %s to %s for event %s\n", SM_ARGS(a),
                 ov_tpoam_aps_g8031_state_name(a->prev_state), ov_tpoam_aps_g8031_state_name(state),
                 ov_tpoam_aps_g8031_event_name(event));
    if (!(r->psc_flags & OV_TPOAM_PSC_1TO1))
        return state;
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
        path = -1;
        break;
    default:
        path = 1;
        break;
    }
    int nested = ov_tpoam_nested_notify(r, sm_id, state == G8031_LO_W || state == G8031_SFP_W ? 3 : 2);
    if (path >= 0 && ov_tpoam_fn.traffic_switch)
        ov_tpoam_fn.traffic_switch(r, sm_id, path, nested);
    return state;
}
