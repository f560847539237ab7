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
/* For the receive path, which logs rejections before it has looked up a machine and so has just
   the range and the index at hand. */
#define RX_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define FSM OV_TPOAM_LOG_PSC_FSM
#define TXRX OV_TPOAM_LOG_PSC_TXRX

#define PSC_VERSION 1
#define PSC_TTL_OUTER 64
#define PSC_TTL_INNER 1
/* The PSC header is 8 octets (RFC 6378 section 4.2); a frame padded to the
 * Ethernet minimum carries more, an unpadded one (a veth) exactly these. */
#define PSC_MIN_RX 8
/* Counts successful sends, the immediate one from ov_tpoam_psc_start_transmit included, so a fast
   series is one send at once and two from the timer before the slow interval takes over. */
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

/* Indexed by the event value, so the order must follow the PSC_EV_ constants; the transition table
   uses the same array. A new event needs its name at the matching position, or later names shift
   in the logs. */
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
    /* The first flag that matches wins, so bidirectional 1+1 takes precedence if several are set.
       With none set the result is 0, and ov_tpoam_initialize_psc_per_sm then refuses to create the
       machine. */
    if (psc_flags & OV_TPOAM_PSC_1PLUS1_BIDIR)
        return 3;
    if (psc_flags & OV_TPOAM_PSC_1TO1)
        return 2;
    if (psc_flags & OV_TPOAM_PSC_1PLUS1_UNIDIR)
        return 1;
    return 0;
}

/* ---- transition table ------------------------------------------------------------ */

/* What a row does besides setting the state. */
enum { K_NO_TRANSITION, K_QUIET, K_IGNORE_WTR, K_IGNORE_DNR, K_SEND, K_SEND_WTR };
/* fpath and path are the two header octets sent with the request; slow picks the range's slow
   interval over the fast one for the repeats. For kinds that send nothing these fields stay 0 and
   are not read. */
struct psc_recipe {
    uint8_t kind, request, fpath, path, slow;
};

/* The rows of the table name one of these as their action, and carry() uses the value as an index
   into recipes. A new step belongs before PSC_STEPS, which sizes that array. */
enum psc_step {
    NO_TRANSITION, /* logged: no state transition */
    QUIET,         /* the state alone, nothing sent */
    IGNORE_WTR,    /* a WTR message in non-revertive mode, logged and ignored */
    IGNORE_DNR,    /* a DNR message in revertive mode, logged and ignored */
    /* The request to send (Request_FPath_Path), at the fast pace or the slow one. */
    LP_0_0_FAST, SF_0_0_FAST, FS_1_1_FAST, SF_1_1_FAST,
    MS_1_1_FAST, NR_0_0_SLOW, NR_0_1_SLOW, NR_0_0_FAST,
    SF_0_0_SLOW, SF_0_1_SLOW, SF_1_0_FAST, SF_1_1_SLOW,
    DNR_0_1_FAST, WTR_0_1_FAST, SF_1_0_SLOW, NR_0_1_FAST,
    DNR_0_1_SLOW,
    PSC_STEPS
};

/* Designated initialisers tie the entries to their steps, so the order here is free. A step left
   without an entry would be all zero, which reads as K_NO_TRANSITION: logged and nothing sent. */
static const struct psc_recipe recipes[PSC_STEPS] = {
    [NO_TRANSITION] = {K_NO_TRANSITION, 0, 0, 0, 0},
    [QUIET] = {K_QUIET, 0, 0, 0, 0},
    [IGNORE_WTR] = {K_IGNORE_WTR, 0, 0, 0, 0},
    [IGNORE_DNR] = {K_IGNORE_DNR, 0, 0, 0, 0},
    [LP_0_0_FAST] = {K_SEND, PSC_REQ_LP, 0, 0, 0},
    [SF_0_0_FAST] = {K_SEND, PSC_REQ_SF, 0, 0, 0},
    [FS_1_1_FAST] = {K_SEND, PSC_REQ_FS, 1, 1, 0},
    [SF_1_1_FAST] = {K_SEND, PSC_REQ_SF, 1, 1, 0},
    [MS_1_1_FAST] = {K_SEND, PSC_REQ_MS, 1, 1, 0},
    [NR_0_0_SLOW] = {K_SEND, PSC_REQ_NR, 0, 0, 1},
    [NR_0_1_SLOW] = {K_SEND, PSC_REQ_NR, 0, 1, 1},
    [NR_0_0_FAST] = {K_SEND, PSC_REQ_NR, 0, 0, 0},
    [SF_0_0_SLOW] = {K_SEND, PSC_REQ_SF, 0, 0, 1},
    [SF_0_1_SLOW] = {K_SEND, PSC_REQ_SF, 0, 1, 1},
    [SF_1_0_FAST] = {K_SEND, PSC_REQ_SF, 1, 0, 0},
    [SF_1_1_SLOW] = {K_SEND, PSC_REQ_SF, 1, 1, 1},
    [DNR_0_1_FAST] = {K_SEND, PSC_REQ_DNR, 0, 1, 0},
    [WTR_0_1_FAST] = {K_SEND_WTR, PSC_REQ_WTR, 0, 1, 0},
    [SF_1_0_SLOW] = {K_SEND, PSC_REQ_SF, 1, 0, 1},
    [NR_0_1_FAST] = {K_SEND, PSC_REQ_NR, 0, 1, 0},
    [DNR_0_1_SLOW] = {K_SEND, PSC_REQ_DNR, 0, 1, 1},
};
#define NORM OV_ST_IN(PSC_NORMAL)
#define ULLO OV_ST_IN(PSC_UNAVAILABLE_LOCAL_LO)
#define ULSF OV_ST_IN(PSC_UNAVAILABLE_LOCAL_SF)
#define URLO OV_ST_IN(PSC_UNAVAILABLE_REMOTE_LO)
#define URSF OV_ST_IN(PSC_UNAVAILABLE_REMOTE_SF)
#define PLSF OV_ST_IN(PSC_PROTECTING_LOCAL_SF)
#define PRSF OV_ST_IN(PSC_PROTECTING_REMOTE_SF)
#define PLFS OV_ST_IN(PSC_PROTECTING_LOCAL_FS)
#define PLMS OV_ST_IN(PSC_PROTECTING_LOCAL_MS)
#define PRFS OV_ST_IN(PSC_PROTECTING_REMOTE_FS)
#define PRMS OV_ST_IN(PSC_PROTECTING_REMOTE_MS)
#define WTR_ OV_ST_IN(PSC_WTR)
#define DNR_ OV_ST_IN(PSC_DNR)
/* The facts that ov_tpoam_psc_fsm_run gathers before each lookup. They split the rows for one
   event: after a local clear, no defect leads to normal, a working defect alone to protecting, and
   a protection defect to unavailable even if the working path has failed too. */
#define F_SF_W PSC_F_SF_W
#define F_SF_P PSC_F_SF_P
#define F_REVERTIVE PSC_F_REVERTIVE
/* Holds a machine in WTR: while the timer runs, a remote NR changes nothing, and after expiry the
   same message takes it to normal or to the state of a standing local defect. */
#define F_WTR_RUNNING PSC_F_WTR_RUNNING

/* RFC 6378 4.3: each state's answer to each local input and remote
 * message, a row per outcome where the local defects still standing, the
 * revertive mode or a running WTR timer decide it. A remote message is
 * answered at the slow pace, except on leaving WTR; what no row takes is no
 * state transition. */
/* clang-format off */
static const struct ov_st_row rows[] = {
    /* state(s), event, when, unless, step, next */
    {ULLO | PLFS | PLMS, PSC_EV_LOCAL_CLEAR, 0, F_SF_W | F_SF_P, NR_0_0_FAST, PSC_NORMAL},
    {ULLO | PLFS | PLMS, PSC_EV_LOCAL_CLEAR, F_SF_W, F_SF_P, SF_1_1_FAST, PSC_PROTECTING_LOCAL_SF},
    {ULLO | PLFS | PLMS, PSC_EV_LOCAL_CLEAR, F_SF_P, 0, SF_0_0_FAST, PSC_UNAVAILABLE_LOCAL_SF},
    {NORM | ULSF | URLO | URSF | PLSF | PRSF | PLFS | PLMS | PRFS | PRMS | WTR_ | DNR_, PSC_EV_LOCAL_LO, 0, 0, LP_0_0_FAST, PSC_UNAVAILABLE_LOCAL_LO},
    {NORM | URSF | PLSF | PRSF | PLMS | PRMS | WTR_ | DNR_, PSC_EV_LOCAL_SF_P, 0, 0, SF_0_0_FAST, PSC_UNAVAILABLE_LOCAL_SF},
    {URLO, PSC_EV_LOCAL_SF_P, 0, 0, SF_0_0_FAST, OV_ST_UNCHANGED},
    {NORM | ULSF | URSF | PLSF | PRSF | PLMS | PRFS | PRMS | WTR_ | DNR_, PSC_EV_LOCAL_FS, 0, 0, FS_1_1_FAST, PSC_PROTECTING_LOCAL_FS},
    {NORM | PRSF | PLMS | PRMS | WTR_ | DNR_, PSC_EV_LOCAL_SF_W, 0, 0, SF_1_1_FAST, PSC_PROTECTING_LOCAL_SF},
    {URLO | URSF, PSC_EV_LOCAL_SF_W, 0, 0, SF_1_0_FAST, OV_ST_UNCHANGED},
    {PRFS, PSC_EV_LOCAL_SF_W, 0, 0, SF_1_1_FAST, OV_ST_UNCHANGED},
    {URLO | URSF, PSC_EV_LOCAL_CLEAR_SF_W, 0, 0, NR_0_0_FAST, OV_ST_UNCHANGED},
    {PLSF, PSC_EV_LOCAL_CLEAR_SF_W, 0, F_REVERTIVE, DNR_0_1_FAST, PSC_DNR},
    {PLSF, PSC_EV_LOCAL_CLEAR_SF_W, F_REVERTIVE, 0, WTR_0_1_FAST, PSC_WTR},
    {PRFS, PSC_EV_LOCAL_CLEAR_SF_W, 0, 0, NR_0_1_FAST, OV_ST_UNCHANGED},
    {ULSF, PSC_EV_LOCAL_CLEAR_SF_P, 0, F_SF_W | F_SF_P, NR_0_0_FAST, PSC_NORMAL},
    {ULSF, PSC_EV_LOCAL_CLEAR_SF_P, F_SF_W, F_SF_P, SF_1_1_FAST, PSC_PROTECTING_LOCAL_SF},
    {ULSF, PSC_EV_LOCAL_CLEAR_SF_P, F_SF_P, 0, SF_0_0_FAST, OV_ST_UNCHANGED},
    {URLO | URSF, PSC_EV_LOCAL_CLEAR_SF_P, 0, 0, NR_0_0_FAST, OV_ST_UNCHANGED},
    {NORM | PRMS | WTR_ | DNR_, PSC_EV_LOCAL_MS, 0, 0, MS_1_1_FAST, PSC_PROTECTING_LOCAL_MS},
    {WTR_, PSC_EV_LOCAL_WTR_EXPIRY, 0, 0, NR_0_1_FAST, OV_ST_UNCHANGED},
    {NORM | URSF | PRSF | PLFS | PLMS | PRFS | PRMS | DNR_, PSC_EV_REMOTE_LO, 0, 0, NR_0_0_SLOW, PSC_UNAVAILABLE_REMOTE_LO},
    {ULSF, PSC_EV_REMOTE_LO, 0, 0, SF_0_0_SLOW, PSC_UNAVAILABLE_REMOTE_LO},
    {PLSF, PSC_EV_REMOTE_LO, 0, 0, SF_1_0_SLOW, PSC_UNAVAILABLE_REMOTE_LO},
    {WTR_, PSC_EV_REMOTE_LO, 0, 0, NR_0_0_FAST, PSC_UNAVAILABLE_REMOTE_LO},
    {NORM | PRSF | PLMS | PRMS | DNR_, PSC_EV_REMOTE_SF_P, 0, 0, NR_0_0_SLOW, PSC_UNAVAILABLE_REMOTE_SF},
    {PLSF, PSC_EV_REMOTE_SF_P, 0, 0, SF_1_0_SLOW, PSC_UNAVAILABLE_REMOTE_SF},
    {WTR_, PSC_EV_REMOTE_SF_P, 0, 0, NR_0_0_FAST, PSC_UNAVAILABLE_REMOTE_SF},
    {NORM | URSF | PLSF | PRSF | PLMS | PRMS | DNR_, PSC_EV_REMOTE_FS, 0, 0, NR_0_1_SLOW, PSC_PROTECTING_REMOTE_FS},
    {ULSF, PSC_EV_REMOTE_FS, 0, 0, SF_0_1_SLOW, PSC_PROTECTING_REMOTE_FS},
    {WTR_, PSC_EV_REMOTE_FS, 0, 0, NR_0_1_FAST, PSC_PROTECTING_REMOTE_FS},
    {NORM | PLMS | PRMS | DNR_, PSC_EV_REMOTE_SF_W, 0, 0, NR_0_1_SLOW, PSC_PROTECTING_REMOTE_SF},
    {WTR_, PSC_EV_REMOTE_SF_W, 0, 0, NR_0_1_FAST, PSC_PROTECTING_REMOTE_SF},
    {NORM | DNR_, PSC_EV_REMOTE_MS, 0, 0, NR_0_1_SLOW, PSC_PROTECTING_REMOTE_MS},
    {WTR_, PSC_EV_REMOTE_MS, 0, 0, NR_0_1_FAST, PSC_PROTECTING_REMOTE_MS},
    {PRSF, PSC_EV_REMOTE_WTR, 0, F_REVERTIVE, IGNORE_WTR, OV_ST_UNCHANGED},
    {PRSF, PSC_EV_REMOTE_WTR, F_REVERTIVE, 0, QUIET, PSC_WTR},
    {PRSF, PSC_EV_REMOTE_DNR, 0, F_REVERTIVE, QUIET, PSC_DNR},
    {PRSF, PSC_EV_REMOTE_DNR, F_REVERTIVE, 0, IGNORE_DNR, OV_ST_UNCHANGED},
    {PRFS | PRMS, PSC_EV_REMOTE_DNR, 0, 0, DNR_0_1_SLOW, PSC_DNR},
    {URLO | URSF, PSC_EV_REMOTE_NR, 0, F_SF_W | F_SF_P, QUIET, PSC_NORMAL},
    {URLO | URSF | PRSF | PRMS, PSC_EV_REMOTE_NR, F_SF_W, F_SF_P, SF_1_1_SLOW, PSC_PROTECTING_LOCAL_SF},
    {URLO | URSF | PRSF | PRMS, PSC_EV_REMOTE_NR, F_SF_P, 0, SF_0_0_SLOW, PSC_UNAVAILABLE_LOCAL_SF},
    {PRSF | PRFS | PRMS, PSC_EV_REMOTE_NR, 0, F_SF_W | F_SF_P, NR_0_0_SLOW, PSC_NORMAL},
    {PRFS, PSC_EV_REMOTE_NR, F_SF_W, 0, SF_1_1_SLOW, PSC_PROTECTING_LOCAL_SF},
    {PRFS, PSC_EV_REMOTE_NR, F_SF_P, F_SF_W, SF_0_0_SLOW, PSC_UNAVAILABLE_LOCAL_SF},
    {WTR_, PSC_EV_REMOTE_NR, 0, F_SF_W | F_SF_P | F_WTR_RUNNING, NR_0_0_SLOW, PSC_NORMAL},
    {WTR_, PSC_EV_REMOTE_NR, F_SF_W, F_SF_P | F_WTR_RUNNING, SF_1_1_SLOW, PSC_PROTECTING_LOCAL_SF},
    {WTR_, PSC_EV_REMOTE_NR, F_SF_P, F_WTR_RUNNING, SF_0_0_SLOW, PSC_UNAVAILABLE_LOCAL_SF},
    {WTR_, PSC_EV_REMOTE_NR, F_WTR_RUNNING, 0, NO_TRANSITION, OV_ST_UNCHANGED},
};
/* clang-format on */

static const struct ov_st_table table = {
    rows, sizeof rows / sizeof rows[0], state_names, PSC_STATES, event_names, PSC_EVENTS, 0, "state",
};

const struct ov_st_table *ov_tpoam_psc_table(void) { return &table; }

/* ---- packets ---------------------------------------------------------------------- */

int ov_tpoam_psc_write_header(struct stream *s, uint8_t version, uint8_t request, uint8_t pt, int revertive,
                              uint8_t fpath, uint8_t path, uint16_t tlv_length, uint16_t reserved)
{
    /* The version, request and PT share the first octet, so it is put together in a local before
       it is written; the revertive flag is the top bit of the second. The return value sums what
       the stream calls report. */
    uint8_t first = 0;
    ov_tpoam_psc_set_version(&first, version);
    ov_tpoam_psc_set_request(&first, request);
    ov_tpoam_psc_set_pt(&first, pt);
    return stream_putc(s, first) + stream_putc(s, revertive ? 0x80 : 0) + stream_putc(s, fpath) +
           stream_putc(s, path) + stream_putw(s, tlv_length) + stream_putw(s, reserved);
}

int ov_tpoam_psc_send(struct ov_tpoam_psc_sm *psc)
{
    /* A range without an interface counts as a failed send. The count goes up just on success, and
       tx_timer_expired relies on that to keep the fast pace until three packets have gone out. */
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
    /* Equality makes the change of pace happen once, at the third successful send. Counts 1 and 2
       leave the running timer alone, as do 4 and up, and a failed send returns early, so a count
       that stays at 3 does not match twice. */
    if (!ov_tpoam_psc_send(psc) || psc->transmission_count != FAST_SENDS)
        return 0;
    /* The timer repeats by itself, so the old one has to be cancelled before one with the slow
       interval is added; otherwise both would send. */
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
    /* The old series ends before the packet is touched, and the count restarts at 0 so that the
       new request gets its own series. */
    tx_timer_stop(psc);
    psc->transmission_count = 0;
    /* Just the request bits, FPath and Path are rewritten in the stored packet; version, PT, the
       revertive octet and the labels remain as initialisation wrote them. */
    ov_tpoam_psc_set_request(psc->tx_hdr, request);
    psc->tx_hdr[2] = fpath;
    psc->tx_hdr[3] = path;
    /* The result is not checked: if this send fails the count stays 0 and the timer makes up for
       it. With a fast recipe and no failure, packets go out at 0, 1 and 2 fast intervals, and
       after that at the slow interval. */
    ov_tpoam_psc_send(psc);
    uint32_t interval = slow ? psc->range->aps_tx_interval_ms : psc->range->aps_tx_fast_interval_ms;
    psc->tx_timer = ov_timer_add_msec(tx_timer_expired, psc, (int32_t)interval);
}

/* ---- state and lifecycle ---------------------------------------------------------------- */

static struct ov_tpoam_psc_sm *psc_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* The common gate for events, queries and the timer expiry: a null range, an index out of
       bounds, another role or another protocol gives NULL, as does a slot whose machine was not
       created. Callers have to test for it. */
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
    /* Taken after the labels and the channel header are in the stream and before the PSC header
       is, so it points at the first PSC octet. It points into tx_buf and must not be used once
       that stream is destroyed. */
    psc->tx_hdr = s->data + stream_put_position(s);
    ov_tpoam_psc_write_header(s, PSC_VERSION, PSC_REQ_NR, pt, (r->psc_flags & OV_TPOAM_PSC_REVERTIVE) != 0, 0, 0, 0,
                              0);
    ov_st_init(&psc->state, PSC_NORMAL);
    psc->prev_state = PSC_UNKNOWN_STATE;
    psc->cur_event = PSC_EV_UNKNOWN;
    psc->last_change_event = PSC_EV_UNKNOWN;
    r->sm[sm_id].aps = psc;
    /* The first NR(0,0) goes out at once; its repeats run at the slow interval from the start, not
       through a fast series. */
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
    /* The argument is reached through the thread, so it is freed while the thread still exists;
       after thread_cancel the thread can no longer be followed to it. */
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM_ARG, psc->wtr_timer->arg);
    thread_cancel(psc->wtr_timer);
    psc->wtr_timer = NULL;
}

int ov_tpoam_deinitialize_psc_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (!r->sm || sm_id >= r->sm_count || !r->sm[sm_id].aps)
        return 1;
    struct ov_tpoam_psc_sm *psc = r->sm[sm_id].aps;
    /* Both timers are stopped before the memory goes, because the transmit timer holds the machine
       as its argument and the expiry handler would come back to it through the range. */
    wtr_timer_stop(psc);
    tx_timer_stop(psc);
    stream_destroy(psc->tx_buf);
    pal_mem_free(MTYPE_OV_TPOAM_PSC_SM, psc);
    /* The cleared slot makes psc_of return NULL from now on, and a second call returns early with
       1. */
    r->sm[sm_id].aps = NULL;
    return 1;
}

int ov_tpoam_psc_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    /* The states are compared as a range, from local signal fail up to do-not-revert, so WTR and
       DNR count as protecting too. The order of the state constants is therefore part of this
       test. Without a machine the answer is 0. */
    return psc && ov_tpoam_psc_state(psc) >= PSC_PROTECTING_LOCAL_SF && ov_tpoam_psc_state(psc) <= PSC_DNR;
}

/* ---- actions ---------------------------------------------------------------------------- */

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
        /* The pointer must be cleared before the event runs, as it is what turns F_WTR_RUNNING
           off. The expiry sends NR(0,1) and stays in WTR; the next remote NR then finds no timer
           and leaves the state. */
        psc->wtr_timer = NULL;
    }
    ov_tpoam_psc_fsm_run(r, sm_id, PSC_EV_LOCAL_WTR_EXPIRY);
    return 0;
}

/* Each entry into WTR waits the whole time again. */
static void wtr_timer_start(struct ov_tpoam_psc_sm *psc)
{
    wtr_timer_stop(psc);
    struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_PSC_SM_ARG, sizeof *arg);
    if (arg) {
        arg->range = psc->range;
        arg->sm_id = psc->sm_id;
        psc->wtr_timer = ov_timer_add_msec(wtr_timer_expired, arg, (int32_t)psc->range->wtr_time_ms);
    }
}

/* What the row that took the event does besides setting the state; the
 * resulting state. */
static int carry(struct ov_tpoam_psc_sm *psc, const struct ov_st_step *step)
{
    /* An event that no row took has a null row, which is mapped to the step that merely logs. The
       state itself was already set by ov_st_apply. */
    const struct psc_recipe *r = &recipes[step->row ? step->row->action : NO_TRANSITION];
    switch (r->kind) {
    case K_SEND_WTR:
        /* Started on the way into WTR, while prev_state is still the state before it, so the check
           for leaving WTR in ov_tpoam_psc_fsm_run does not stop this new timer. */
        wtr_timer_start(psc);
        ov_tpoam_psc_start_transmit(psc, r->request, r->fpath, r->path, r->slow);
        break;
    case K_SEND:
        ov_tpoam_psc_start_transmit(psc, r->request, r->fpath, r->path, r->slow);
        break;
    case K_IGNORE_WTR:
        ov_tpoam_log(FSM, 2, "Received a WTR message in Non Revertive Mode. Ignoring.\n");
        break;
    case K_IGNORE_DNR:
        ov_tpoam_log(FSM, 2, "Received a DNR message in Revertive Mode. Ignoring.\n");
        break;
    case K_NO_TRANSITION:
        ov_tpoam_log(FSM, 8, SM_FMT "FSM: No State-Transition: Current-state %s Current-event %s\n", SM_ARGS(psc),
                     ov_tpoam_psc_state_name(step->from), ov_tpoam_psc_event_name(step->event));
        break;
    default:
        break;
    }
    return ov_tpoam_psc_state(psc);
}

/* ---- event delivery ------------------------------------------------------------------------- */

int ov_tpoam_psc_fsm_run(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int event)
{
    struct ov_tpoam_psc_sm *psc = psc_of(r, sm_id);
    if (!psc)
        return PSC_NORMAL;
    if (event < 0 || event >= PSC_EVENTS)
        return ov_tpoam_psc_state(psc);
    if (event != psc->cur_event)
        ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: Received Event: %s\n", SM_ARGS(psc), ov_tpoam_psc_event_name(event));
    /* The defects are recorded before the lookup and even if no row takes the event. A working
       failure during a local lockout moves nothing, for example, but the flag stays, and the later
       local clear goes to PSC_PROTECTING_LOCAL_SF instead of normal. */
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
    psc->prev_state = (uint8_t)ov_tpoam_psc_state(psc);
    /* Built after the flags change, so the lookup sees the defect just reported or cleared.
       Clearing SF on protection while the working path is still down thus takes the row to local
       protecting. */
    const ov_st_facts facts = (psc->local_flags & PSC_LOCAL_SF_W ? F_SF_W : 0) |
                              (psc->local_flags & PSC_LOCAL_SF_P ? F_SF_P : 0) |
                              ((r->psc_flags & OV_TPOAM_PSC_REVERTIVE) ? F_REVERTIVE : 0) |
                              (psc->wtr_timer ? F_WTR_RUNNING : 0);
    const struct ov_st_step step = ov_st_apply(&table, &psc->state, event, facts);
    int state = carry(psc, &step);
    if (state == PSC_UNKNOWN_STATE)
        ov_tpoam_log(FSM, 4, SM_FMT "PSC FSM: Transition to Unknown State: Current-state %s Current-event %s\n",
                     SM_ARGS(psc), ov_tpoam_psc_state_name(psc->prev_state), ov_tpoam_psc_event_name(event));
    /* Everything below is for a real change: an event that merely resends or is ignored does not
       touch last_change_event or the traffic. */
    if (state == psc->prev_state)
        return state;
    /* Leaving WTR ends its wait: a later entry waits the whole time again. */
    if (psc->prev_state == PSC_WTR)
        wtr_timer_stop(psc);
    psc->last_change_event = (uint8_t)event;
    ov_tpoam_log(FSM, 6, SM_FMT "PSC FSM: State changed from %s to %s for event %s psc_flags = %d\n", SM_ARGS(psc),
                 ov_tpoam_psc_state_name(psc->prev_state), ov_tpoam_psc_state_name(state),
                 ov_tpoam_psc_event_name(event), (int)r->psc_flags);
    /* Traffic is moved here for 1:1 protection only; in other modes the state change ends at this
       point, without the nested notices either. */
    if (!(r->psc_flags & OV_TPOAM_PSC_1TO1))
        return state;
    int path = -1; /* -1 nothing to move, 0 working, 1 protecting */
    /* These tests depend on the order of the state constants: normal and the unavailable states
       use the working path, the protecting ones the protecting path, and WTR and DNR leave traffic
       where it is. From local protecting to WTR, for example, path stays -1 and traffic_switch is
       not called. */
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
    /* Leaving an unavailable state notifies with 2, entering one with 3. Going from one
       unavailable state to another does both, in that order, and the second result is the one
       handed to traffic_switch. */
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
    /* This check has to come before the request is read, as that is taken straight from payload
       and not through the reader. */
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
        /* FPath tells which path failed: nonzero the working path, 0 the protecting one. It
           mirrors what is sent: SF(1,1) or SF(1,0) for a working failure, SF(0,0) or SF(0,1) for
           one on protection. */
        event = fpath ? PSC_EV_REMOTE_SF_W : PSC_EV_REMOTE_SF_P;
        break;
    default:
        /* An unknown request is logged but not refused: it is passed on as an event for which the
           table has no row, so the state stays as it is. */
        event = PSC_EV_UNKNOWN;
        break;
    }
    if (event == PSC_EV_UNKNOWN)
        ov_tpoam_log(TXRX, 2, SM_FMT "Received Unknown Request( %d,%d )\n", RX_ARGS(r, sm_id), fpath, path);
    else
        ov_tpoam_log(TXRX, 8, SM_FMT "Received %s( %d,%d )\n", RX_ARGS(r, sm_id), name, fpath, path);
    /* A message that announces TLVs is turned away before the remote values are stored, so it
       leaves the machine untouched. */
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
