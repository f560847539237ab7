/* PSC, protection state coordination of MPLS-TP linear protection (RFC
 * 6378): one machine per LSP/PW of a protecting range, its transition table,
 * the PSC packet built once and edited in place, the fast-then-slow
 * transmission series, the wait-to-restore timer and the receive handler of
 * channel 0x0024. */
#include <stdlib.h>

#include "ov_tpoam_psc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(psc) (psc)->range->router_index, (psc)->range->iface_index, (psc)->range->range_index, (psc)->sm_id
#define RX_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define FSM OV_TPOAM_LOG_PSC_FSM
#define TXRX OV_TPOAM_LOG_PSC_TXRX

#define PSC_VERSION 1
#define PSC_TTL_OUTER 64
#define PSC_TTL_INNER 1
/* The PSC header is 8 octets (RFC 6378 section 4.2); a frame padded to the
 * Ethernet minimum carries more, an unpadded one (a veth) exactly these. */
#define PSC_MIN_RX 8
#define FAST_SENDS 3

/* ---- names ---------------------------------------------------------------------- */

static const char *const state_names[PSC_MAX_STATE + 1] = {
    "PSC NORMAL",
    "PSC UNAVAILABLE(LOCAL LO)",
    "PSC UNAVAILABLE(LOCAL SF)",
    "PSC UNAVAILABLE(REMOTE LO)",
    "PSC UNAVAILABLE(REMOTE SF)",
    "PSC PROTECTING FAILURE (LOCAL SF)",
    "PSC PROTECTING FAILURE (REMOTE SF)",
    "PSC PROTECTING ADMIN( LOCAL FS)",
    "PSC PROTECTING ADMIN( LOCAL MS)",
    "PSC PROTECTING ADMIN( REMOTE FS)",
    "PSC PROTECTING ADMIN( REMOTE MS)",
    "PSC WTR",
    "PSC DO NOT REVERT",
    "PSC UNKNOWN",
    "MAX STATE",
};

static const char *const event_names[PSC_EV_MAX + 1] = {
    "LOCAL CLEAR",
    "LOCAL LOCKOUT PROTECTION",
    "LOCAL SIGNAL FAIL ON PROTECTION",
    "LOCAL FORCED SWITCH",
    "LOCAL SIGNAL FAIL ON WORKING",
    "LOCAL CLEAR SIGNAL FAIL ON WORKING",
    "LOCAL CLEAR SIGNAL FAIL ON PROTECTION",
    "LOCAL MANUAL SWITCH",
    "LOCAL WTR EXPIRY",
    "REMOTE LOCKOUT PROTECTION",
    "REMOTE SIGNAL FAIL ON PROTECTION",
    "REMOTE FORCED SWITCH",
    "REMOTE  SIGNAL FAIL ON WORKING",
    "REMOTE MANUAL SWITCH",
    "REMOTE WTR",
    "REMOTE DO NOT REVERT",
    "REMOTE NO REPORT",
    "UNKNOWN",
    "MAX_EVENT",
};

const char *ov_tpoam_psc_state_name(int state)
{
    return state >= 0 && state <= PSC_MAX_STATE ? state_names[state] : state_names[PSC_UNKNOWN_STATE];
}

const char *ov_tpoam_psc_event_name(int event)
{
    return event >= 0 && event <= PSC_EV_MAX ? event_names[event] : event_names[PSC_EV_UNKNOWN];
}

const char *ov_tpoam_psc_request_name(uint8_t request)
{
    switch (request) {
    case PSC_REQ_LP:
        return "LP";
    case PSC_REQ_FS:
        return "FS";
    case PSC_REQ_SF:
        return "SF";
    case PSC_REQ_MS:
        return "MS";
    case PSC_REQ_WTR:
        return "WTR";
    case PSC_REQ_DNR:
        return "DNR";
    case PSC_REQ_NR:
        return "NR";
    default:
        return "Unknown";
    }
}

uint8_t ov_tpoam_psc_pt(uint32_t psc_flags)
{
    if (psc_flags & OV_TPOAM_PSC_1PLUS1_BIDIR)
        return 3;
    if (psc_flags & OV_TPOAM_PSC_1TO1)
        return 2;
    if (psc_flags & OV_TPOAM_PSC_1PLUS1_UNIDIR)
        return 1;
    return 0;
}

/* ---- transition table ------------------------------------------------------------ */

#define _ PSC_A_NONE
/* clang-format off */
static const uint8_t transitions[PSC_STATES][PSC_EVENTS] = {
    /*        CLR        LO         SFP         FS         SFW         CSFW        CSFP       MS         WEXP       RLO        RSFP        RFS        RSFW        RMS        RWTR        RDNR        RNR */
    /* 0 */ {_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         PSC_A_MS,  _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, PSC_A_RSFW, PSC_A_RMS, _,          _,          _},
    /* 1 */ {PSC_A_CLR,  _,         _,          _,         _,          _,          _,         _,         _,         _,         _,          _,         _,          _,         _,          _,          _},
    /* 2 */ {_,          PSC_A_LO,  _,          PSC_A_FS,  _,          _,          PSC_A_CLR, _,         _,         PSC_A_RLO, _,          PSC_A_RFS, _,          _,         _,          _,          _},
    /* 3 */ {_,          PSC_A_LO,  PSC_A_RLO,  _,         PSC_A_RLO,  PSC_A_RLO,  PSC_A_RLO, _,         _,         _,         _,          _,         _,          _,         _,          _,          PSC_A_RNR},
    /* 4 */ {_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_RSFP, PSC_A_RSFP, PSC_A_RSFP, _,        _,         PSC_A_RLO, _,          PSC_A_RFS, _,          _,         _,          _,          PSC_A_RNR},
    /* 5 */ {_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  _,          PSC_A_CSFW, _,         _,         _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, _,          _,         _,          _,          _},
    /* 6 */ {_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         _,         _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, _,          _,         PSC_A_RWTR, PSC_A_RDNR, PSC_A_CLR},
    /* 7 */ {PSC_A_CLR,  PSC_A_LO,  _,          _,         _,          _,          _,         _,         _,         PSC_A_RLO, _,          _,         _,          _,         _,          _,          _},
    /* 8 */ {PSC_A_CLR,  PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         _,         _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, PSC_A_RSFW, _,         _,          _,          _},
    /* 9 */ {_,          PSC_A_LO,  _,          PSC_A_FS,  PSC_A_RFS,  PSC_A_RFS,  _,         _,         _,         PSC_A_RLO, _,          _,         _,          _,         _,          PSC_A_DNR,  PSC_A_RNR},
    /* 10 */{_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         PSC_A_MS,  _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, PSC_A_RSFW, _,         _,          PSC_A_DNR,  PSC_A_CLR},
    /* 11 */{_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         PSC_A_MS,  PSC_A_WEXP, PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, PSC_A_RSFW, PSC_A_RMS, _,         _,          PSC_A_RNR},
    /* 12 */{_,          PSC_A_LO,  PSC_A_SFP,  PSC_A_FS,  PSC_A_SFW,  _,          _,         PSC_A_MS,  _,         PSC_A_RLO, PSC_A_RSFP, PSC_A_RFS, PSC_A_RSFW, PSC_A_RMS, _,          _,          _},
};
/* clang-format on */
#undef _

uint8_t ov_tpoam_psc_action(int state, int event)
{
    if (state < 0 || state >= PSC_STATES || event < 0 || event >= PSC_EVENTS)
        return PSC_A_NONE;
    return transitions[state][event];
}

/* ---- packets ---------------------------------------------------------------------- */

int ov_tpoam_psc_write_header(struct stream *s, uint8_t version, uint8_t request, uint8_t pt, int revertive,
                              uint8_t fpath, uint8_t path, uint16_t tlv_length, uint16_t reserved)
{
    uint8_t first = 0;
    ov_tpoam_psc_set_version(&first, version);
    ov_tpoam_psc_set_request(&first, request);
    ov_tpoam_psc_set_pt(&first, pt);
    return stream_putc(s, first) + stream_putc(s, revertive ? 0x80 : 0) + stream_putc(s, fpath) +
           stream_putc(s, path) + stream_putw(s, tlv_length) + stream_putw(s, reserved);
}

int ov_tpoam_psc_send(struct ov_tpoam_psc_sm *psc)
{
    if (psc->range->iface &&
        ov_tpoam_transmit(psc->range->iface, psc->tx_buf->data, stream_get_size(psc->tx_buf)) == 1) {
        ov_tpoam_count(OV_TPOAM_CNT_APS_TX, 1);
        psc->transmission_count++;
        return 1;
    }
    ov_tpoam_log(TXRX, 2, "Packet send error for PSC.\n");
    return 0;
}

static void tx_timer_stop(struct ov_tpoam_psc_sm *psc)
{
    if (psc->tx_timer) {
        thread_cancel(psc->tx_timer);
        psc->tx_timer = NULL;
    }
}

/* Fast sends until three went out, then the slow interval. */
static int tx_timer_expired(struct thread *t)
{
    struct ov_tpoam_psc_sm *psc = t->arg;
    if (!ov_tpoam_psc_send(psc) || psc->transmission_count != FAST_SENDS)
        return 0;
    tx_timer_stop(psc);
    psc->tx_timer = ov_timer_add_msec(tx_timer_expired, psc, (int32_t)psc->range->aps_tx_interval_ms);
    ov_tpoam_log(FSM, 7, "Timer rescheduled since transmission_count == 3, intv = %u\n",
                 psc->range->aps_tx_interval_ms);
    return 0;
}

void ov_tpoam_psc_start_transmit(struct ov_tpoam_psc_sm *psc, uint8_t request, uint8_t fpath, uint8_t path, int slow)
{
    ov_tpoam_log(TXRX, 6, "Starting Transmission of %s(%d,%d) message.\n", ov_tpoam_psc_request_name(request), fpath,
                 path);
    tx_timer_stop(psc);
    psc->transmission_count = 0;
    ov_tpoam_psc_set_request(psc->tx_hdr, request);
    psc->tx_hdr[2] = fpath;
    psc->tx_hdr[3] = path;
    ov_tpoam_psc_send(psc);
    uint32_t interval = slow ? psc->range->aps_tx_interval_ms : psc->range->aps_tx_fast_interval_ms;
    psc->tx_timer = ov_timer_add_msec(tx_timer_expired, psc, (int32_t)interval);
}

/* ---- state and lifecycle ---------------------------------------------------------------- */

static struct ov_tpoam_psc_sm *psc_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (!r || !r->sm || sm_id >= r->sm_count || r->range_role != OV_TPOAM_ROLE_PROTECTING ||
        r->protection_protocol != OV_TPOAM_PROT_PSC)
        return NULL;
    return r->sm[sm_id].aps;
}

int ov_tpoam_initialize_psc_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer, uint32_t inner)
{
    uint8_t pt = ov_tpoam_psc_pt(r->psc_flags);
    if (sm_id >= r->sm_count || pt == 0)
        return 0;
    struct ov_tpoam_psc_sm *psc = pal_mem_zalloc(MTYPE_OV_TPOAM_PSC_SM, sizeof *psc);
    struct stream *s = stream_create(PSC_PACKET_LEN);
    if (!psc || !s) {
        if (psc)
            pal_mem_free(MTYPE_OV_TPOAM_PSC_SM, psc);
        if (s)
            stream_destroy(s);
        return 0;
    }
    psc->range = r;
    psc->sm_id = sm_id;
    psc->tx_buf = s;
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(outer, r->tc, 0, PSC_TTL_OUTER),
                          ov_tpoam_label_entry(inner, r->tc, 1, PSC_TTL_INNER), OV_TPOAM_CH_PSC);
    psc->tx_hdr = s->data + stream_put_position(s);
    ov_tpoam_psc_write_header(s, PSC_VERSION, PSC_REQ_NR, pt, (r->psc_flags & OV_TPOAM_PSC_REVERTIVE) != 0, 0, 0, 0,
                              0);
    psc->state = PSC_NORMAL;
    psc->prev_state = PSC_UNKNOWN_STATE;
    psc->cur_event = PSC_EV_UNKNOWN;
    psc->last_change_event = PSC_EV_UNKNOWN;
    r->sm[sm_id].aps = psc;
    ov_tpoam_psc_send(psc);
    ov_tpoam_log(FSM, 7, "Init scheduling timer : psc %p timer thread %p time %u\n", (void *)psc, (void *)psc->tx_timer,
                 r->aps_tx_interval_ms);
    if (!psc->tx_timer)
        psc->tx_timer = ov_timer_add_msec(tx_timer_expired, psc, (int32_t)r->aps_tx_interval_ms);
    return 1;
}

static void wtr_timer_stop(struct ov_tpoam_psc_sm *psc)
{
    if (!psc->wtr_timer)
        return;
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM_ARG, psc->wtr_timer->arg);
    thread_cancel(psc->wtr_timer);
    psc->wtr_timer = NULL;
}

int ov_tpoam_deinitialize_psc_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (!r->sm || sm_id >= r->sm_count || !r->sm[sm_id].aps)
        return 1;
    struct ov_tpoam_psc_sm *psc = r->sm[sm_id].aps;
    wtr_timer_stop(psc);
    tx_timer_stop(psc);
    stream_destroy(psc->tx_buf);
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM, psc);
    r->sm[sm_id].aps = NULL;
    return 1;
}

int ov_tpoam_psc_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    return psc && psc->state >= PSC_PROTECTING_LOCAL_SF && psc->state <= PSC_DNR;
}

/* ---- actions ---------------------------------------------------------------------------- */

static int remote(int event) { return event >= PSC_EV_REMOTE_LO && event <= PSC_EV_REMOTE_NR; }
/* Remote requests are answered at the slow pace, except on leaving WTR. */
static int slow_of(const struct ov_tpoam_psc_sm *psc, int event) { return remote(event) && psc->state != PSC_WTR; }

static int to(struct ov_tpoam_psc_sm *psc, int state, uint8_t req, uint8_t fpath, uint8_t path, int slow)
{
    psc->state = (uint8_t)state;
    ov_tpoam_psc_start_transmit(psc, req, fpath, path, slow);
    return state;
}

static int act(struct ov_tpoam_psc_sm *psc, int action, int event);

/* The timer acts once: it ends itself and delivers the expiry. */
static int wtr_timer_expired(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t sm_id = arg->sm_id;
    ov_tpoam_log(FSM, 6, "WTR timer Expired\n");
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM_ARG, arg);
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    if (psc && psc->wtr_timer) {
        thread_cancel(psc->wtr_timer);
        psc->wtr_timer = NULL;
    }
    ov_tpoam_psc_fsm_run(r, sm_id, PSC_EV_LOCAL_WTR_EXPIRY);
    return 0;
}

static int act(struct ov_tpoam_psc_sm *psc, int action, int event)
{
    const int revertive = (psc->range->psc_flags & OV_TPOAM_PSC_REVERTIVE) != 0;
    const int prev = psc->state;
    const int slow = slow_of(psc, event);
    switch (action) {
    case PSC_A_LO:
        return to(psc, PSC_UNAVAILABLE_LOCAL_LO, PSC_REQ_LP, 0, 0, slow);
    case PSC_A_SFP:
        return to(psc, PSC_UNAVAILABLE_LOCAL_SF, PSC_REQ_SF, 0, 0, slow);
    case PSC_A_FS:
        return to(psc, PSC_PROTECTING_LOCAL_FS, PSC_REQ_FS, 1, 1, slow);
    case PSC_A_SFW:
        return to(psc, PSC_PROTECTING_LOCAL_SF, PSC_REQ_SF, 1, 1, slow);
    case PSC_A_MS:
        return to(psc, PSC_PROTECTING_LOCAL_MS, PSC_REQ_MS, 1, 1, slow);
    case PSC_A_RLO:
        if (event == PSC_EV_LOCAL_SF_P || prev == PSC_UNAVAILABLE_LOCAL_SF)
            return to(psc, PSC_UNAVAILABLE_REMOTE_LO, PSC_REQ_SF, 0, 0, remote(event));
        if (event == PSC_EV_LOCAL_SF_W || prev == PSC_PROTECTING_LOCAL_SF)
            return to(psc, PSC_UNAVAILABLE_REMOTE_LO, PSC_REQ_SF, 1, 0, remote(event));
        return to(psc, PSC_UNAVAILABLE_REMOTE_LO, PSC_REQ_NR, 0, 0, slow);
    case PSC_A_RSFP:
        if (event == PSC_EV_LOCAL_SF_W || prev == PSC_PROTECTING_LOCAL_SF)
            return to(psc, PSC_UNAVAILABLE_REMOTE_SF, PSC_REQ_SF, 1, 0, remote(event));
        return to(psc, PSC_UNAVAILABLE_REMOTE_SF, PSC_REQ_NR, 0, 0, slow);
    case PSC_A_RFS:
        if (prev == PSC_UNAVAILABLE_LOCAL_SF)
            return to(psc, PSC_PROTECTING_REMOTE_FS, PSC_REQ_SF, 0, 1, remote(event));
        if (event == PSC_EV_LOCAL_SF_W)
            return to(psc, PSC_PROTECTING_REMOTE_FS, PSC_REQ_SF, 1, 1, slow);
        return to(psc, PSC_PROTECTING_REMOTE_FS, PSC_REQ_NR, 0, 1, slow);
    case PSC_A_RSFW:
        return to(psc, PSC_PROTECTING_REMOTE_SF, PSC_REQ_NR, 0, 1, slow);
    case PSC_A_RMS:
        return to(psc, PSC_PROTECTING_REMOTE_MS, PSC_REQ_NR, 0, 1, slow);
    case PSC_A_DNR:
        return to(psc, PSC_DNR, PSC_REQ_DNR, 0, 1, remote(event));
    case PSC_A_WTR: {
        /* Each entry into WTR waits the whole time again. */
        wtr_timer_stop(psc);
        struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_PSC_SM_ARG, sizeof *arg);
        if (arg) {
            arg->range = psc->range;
            arg->sm_id = psc->sm_id;
            psc->wtr_timer = ov_timer_add_msec(wtr_timer_expired, arg, (int32_t)psc->range->wtr_time_ms);
        }
        return to(psc, PSC_WTR, PSC_REQ_WTR, 0, 1, remote(event));
    }
    case PSC_A_CSFW:
        return act(psc, revertive ? PSC_A_WTR : PSC_A_DNR, event);
    case PSC_A_CLR:
        psc->state = PSC_NORMAL;
        if (psc->local_flags & PSC_LOCAL_SF_P)
            return act(psc, PSC_A_SFP, event);
        if (psc->local_flags & PSC_LOCAL_SF_W)
            return act(psc, PSC_A_SFW, event);
        return to(psc, PSC_NORMAL, PSC_REQ_NR, 0, 0, slow_of(psc, event));
    case PSC_A_RNR:
        if (prev == PSC_UNAVAILABLE_REMOTE_LO || prev == PSC_UNAVAILABLE_REMOTE_SF) {
            if (psc->local_flags & PSC_LOCAL_SF_P)
                return act(psc, PSC_A_SFP, event);
            if (psc->local_flags & PSC_LOCAL_SF_W)
                return act(psc, PSC_A_SFW, event);
            psc->state = PSC_NORMAL;
            return PSC_NORMAL;
        }
        if (prev == PSC_PROTECTING_REMOTE_FS)
            return act(psc, (psc->local_flags & PSC_LOCAL_SF_W) ? PSC_A_SFW : PSC_A_CLR, event);
        if (prev == PSC_WTR && psc->wtr_timer)
            return act(psc, PSC_A_NONE, event);
        return act(psc, PSC_A_CLR, event);
    case PSC_A_RWTR:
        if (revertive) {
            psc->state = PSC_WTR;
            return PSC_WTR;
        }
        ov_tpoam_log(FSM, 2, "Received a WTR message in Non Revertive Mode. Ignoring.\n");
        return prev;
    case PSC_A_RDNR:
        if (!revertive) {
            psc->state = PSC_DNR;
            return PSC_DNR;
        }
        ov_tpoam_log(FSM, 2, "Received a DNR message in Revertive Mode. Ignoring.\n");
        return prev;
    case PSC_A_WEXP:
        ov_tpoam_psc_start_transmit(psc, PSC_REQ_NR, 0, 1, remote(event));
        return prev;
    default:
        ov_tpoam_log(FSM, 8, SM_FMT "FSM: No State-Transition: Current-state %s Current-event %s\n", SM_ARGS(psc),
                     ov_tpoam_psc_state_name(prev), ov_tpoam_psc_event_name(event));
        return prev;
    }
}

/* ---- event delivery ------------------------------------------------------------------------- */

int ov_tpoam_psc_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event)
{
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    if (!psc)
        return PSC_NORMAL;
    if (event < 0 || event >= PSC_EVENTS)
        return psc->state;
    if (event != psc->cur_event)
        ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: Received Event: %s\n", SM_ARGS(psc), ov_tpoam_psc_event_name(event));
    switch (event) {
    case PSC_EV_LOCAL_SF_P:
        psc->local_flags |= PSC_LOCAL_SF_P;
        break;
    case PSC_EV_LOCAL_SF_W:
        psc->local_flags |= PSC_LOCAL_SF_W;
        break;
    case PSC_EV_LOCAL_CLEAR_SF_W:
        psc->local_flags &= (uint8_t)~PSC_LOCAL_SF_W;
        break;
    case PSC_EV_LOCAL_CLEAR_SF_P:
        psc->local_flags &= (uint8_t)~PSC_LOCAL_SF_P;
        break;
    default:
        break;
    }
    psc->cur_event = (uint8_t)event;
    psc->prev_state = psc->state;
    int state = act(psc, ov_tpoam_psc_action(psc->state, event), event);
    if (state == PSC_UNKNOWN_STATE)
        ov_tpoam_log(FSM, 4, SM_FMT "PSC FSM: Transition to Unknown State: Current-state %s Current-event %s\n",
                     SM_ARGS(psc), ov_tpoam_psc_state_name(psc->prev_state), ov_tpoam_psc_event_name(event));
    if (state == psc->prev_state)
        return state;
    /* Leaving WTR ends its wait: a later entry waits the whole time again. */
    if (psc->prev_state == PSC_WTR)
        wtr_timer_stop(psc);
    psc->last_change_event = (uint8_t)event;
    ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: State changed from %s to %s for event %s psc_flags = %d\n", SM_ARGS(psc),
                 ov_tpoam_psc_state_name(psc->prev_state), ov_tpoam_psc_state_name(state),
                 ov_tpoam_psc_event_name(event), (int)r->psc_flags);
    if (!(r->psc_flags & OV_TPOAM_PSC_1TO1))
        return state;
    int path = -1; /* -1 nothing to move, 0 working, 1 protecting */
    if (state <= PSC_UNAVAILABLE_REMOTE_SF) {
        ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: SWITCHING TRAFFIC \n", SM_ARGS(psc));
        path = 0;
    } else if (state <= PSC_PROTECTING_REMOTE_MS) {
        ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: SWITCHING TRAFFIC. SWITCHING TO PROTECT \n", SM_ARGS(psc));
        path = 1;
    } else {
        ov_tpoam_log(FSM, 6, SM_FMT "State changed to %d and type 1:1 but nothing was changed in traffic.\n",
                     SM_ARGS(psc), state);
    }
    int nested = 0;
    if (psc->prev_state >= PSC_UNAVAILABLE_LOCAL_LO && psc->prev_state <= PSC_UNAVAILABLE_REMOTE_SF)
        nested = ov_tpoam_nested_notify(r, sm_id, 2);
    if (state >= PSC_UNAVAILABLE_LOCAL_LO && state <= PSC_UNAVAILABLE_REMOTE_SF)
        nested = ov_tpoam_nested_notify(r, sm_id, 3);
    if (path >= 0 && ov_tpoam_fn.traffic_switch)
        ov_tpoam_fn.traffic_switch(r, sm_id, path, nested);
    return state;
}

/* ---- reception --------------------------------------------------------------------------------- */

int ov_tpoam_psc_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *payload, uint32_t length)
{
    struct ov_rd pk;
    ov_rd_init(&pk, payload, length);
    ov_tpoam_count(OV_TPOAM_CNT_APS_RX, 1);
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Rejecting PSC, range is not Protecting.\n", RX_ARGS(r, sm_id));
        return -1;
    }
    ov_tpoam_log(TXRX, 8, SM_FMT "PSC packet recieved of length %d bytes.\n", RX_ARGS(r, sm_id), (int)length);
    if (length < PSC_MIN_RX) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Rejecting PSC , minimum expected 8 bytes.\n", RX_ARGS(r, sm_id));
        return -1;
    }
    uint8_t fpath = ov_rd_u8_at(&pk, 2), path = ov_rd_u8_at(&pk, 3);
    int event;
    const char *name = ov_tpoam_psc_request_name(ov_tpoam_psc_get_request(payload));
    switch (ov_tpoam_psc_get_request(payload)) {
    case PSC_REQ_NR:
        event = PSC_EV_REMOTE_NR;
        break;
    case PSC_REQ_DNR:
        event = PSC_EV_REMOTE_DNR;
        break;
    case PSC_REQ_WTR:
        event = PSC_EV_REMOTE_WTR;
        break;
    case PSC_REQ_MS:
        event = PSC_EV_REMOTE_MS;
        break;
    case PSC_REQ_FS:
        event = PSC_EV_REMOTE_FS;
        break;
    case PSC_REQ_LP:
        event = PSC_EV_REMOTE_LO;
        break;
    case PSC_REQ_SF:
        event = fpath ? PSC_EV_REMOTE_SF_W : PSC_EV_REMOTE_SF_P;
        break;
    default:
        event = PSC_EV_UNKNOWN;
        break;
    }
    if (event == PSC_EV_UNKNOWN)
        ov_tpoam_log(TXRX, 2, SM_FMT "Received Unknown Request( %d,%d )\n", RX_ARGS(r, sm_id), fpath, path);
    else
        ov_tpoam_log(TXRX, 8, SM_FMT "Received %s( %d,%d )\n", RX_ARGS(r, sm_id), name, fpath, path);
    if (ov_rd_u16_at(&pk, 4) != 0) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Rejecting PSC , TLV length should be zero.\n", RX_ARGS(r, sm_id));
        return -1;
    }
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    if (!psc)
        return -1;
    psc->remote_path = path;
    psc->remote_fpath = fpath;
    return ov_tpoam_psc_fsm_run(r, sm_id, event);
}
