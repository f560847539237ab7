/* CC/CV sessions of a range: the per-LSP/PW set-up and tear-down by the
 * range's kind of continuity check, the transmission of a range spread
 * over up to 20 staggered transmit threads (each a contiguous slice of
 * LSP/PWs), the LSP/PW's own one-second transmit timer, the PDU pause and
 * resume commands, and the router-wide CC/CV requests. */
#define _GNU_SOURCE
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "ov_tpoam_cccv.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define RANGE_FMT "[Rtr%u:Intf%u:Range%u] "
#define RANGE_ARGS(r) (r)->router_index, (r)->iface_index, (r)->range_index
#define FATAL(cond) OV_TPOAM_FATAL(cond, "tpoamd/ov_tpoam_cccv")

#define START_DELAY_MS 501
#define MAX_THREADS 20u
#define STAGGER_CAP_MS 500
#define SLOW_TX_MS 1000
#define CV_PERIOD_MS 1000

enum { ACTION_PAUSE = 1, ACTION_RESUME = 2 };
enum { DIR_TX = 1, DIR_RX = 2, DIR_BOTH = 3 };

void ov_tpoam_cccv_fatal(const char *expression, const char *source, int line, const char *function)
{
    fprintf(stderr, "tpoamd: %s:%d: %s: Assertion `%s' failed.\n", source, line, function, expression);
    fflush(stderr);
    abort();
}

int ov_tpoam_cccv_kernel_mode(void)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    return m && m->kernel_mode;
}

uint32_t ov_tpoam_cccv_sm_count(const struct ov_tpoam_lsp_pw_range *r)
{
    uint32_t n = r->lsp_label_count > 0 ? (uint32_t)r->lsp_label_count : 0u;
    if (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE && r->no_pw_labels_per_lsp > 0)
        n *= (uint32_t)r->no_pw_labels_per_lsp;
    /* The records the range holds bound every walk over its LSP/PWs. */
    return n < r->sm_count ? n : r->sm_count;
}

/* At a receive time-out, lets the interface's receive handler work off its
 * backlog first: 1 when a good packet of this LSP/PW was among it. */
int ov_tpoam_cccv_backlog_had_good(struct ov_tpoam_lsp_pw_range *r, struct ov_tpoam_cccv *cc)
{
    cc->rx_seen = 0;
    const int fd = r->iface ? r->iface->read_fd : cc->rx_fd;
    if (fd < 0)
        return 0;
    uint32_t n = ov_tpoam_cccv_sm_count(r);
    /* The core reads count - 1 times: at least one read. */
    int rounds = n < 2 ? 2 : (n > 0x7FFFFFFF ? 0x7FFFFFFF : (int)n);
    for (int i = 0; i < 3; i++) {
        int drained = 0;
        ov_read_now(fd, rounds, &drained);
        if (cc->rx_seen)
            return 1;
        if (drained)
            break;
    }
    return 0;
}

static uint32_t stagger_base(int32_t rx_interval_ms)
{
    int32_t c = rx_interval_ms < STAGGER_CAP_MS ? rx_interval_ms : STAGGER_CAP_MS;
    return c < 0 ? 0u : (uint32_t)(c + 1);
}

uint32_t ov_tpoam_cccv_thread_count(uint32_t n, int32_t rx_interval_ms)
{
    uint32_t t = stagger_base(rx_interval_ms) / 2;
    if (t > MAX_THREADS)
        t = MAX_THREADS;
    if (t > n)
        t = n;
    /* An interval below 1 ms still needs one thread to carry the range. */
    return n > 0 && t == 0 ? 1u : t;
}

void ov_tpoam_cccv_thread_slice(uint32_t n, uint32_t threads, uint32_t i, uint32_t *first, uint32_t *last)
{
    uint32_t h = threads ? n / threads : 0;
    *first = i * h;
    *last = i + 1 == threads ? n - 1 : i * h + h - 1;
}

int32_t ov_tpoam_y1731_detect_ms(uint32_t interval_us)
{
    return (int32_t)ceil((double)interval_us / 1000.0 * 3.5);
}

/* ---- timers of an LSP/PW ------------------------------------------------------ */

/* A period under the loop's millisecond would be 0: such a timer is due
 * again as soon as it has run, and the loop, serving it for ever, would
 * never read its sockets or the chassis' frames again. */
int32_t ov_tpoam_cc_period_ms(uint64_t ms) { return ms < 1 ? 1 : ms > INT32_MAX ? INT32_MAX : (int32_t)ms; }

struct thread *ov_tpoam_cc_timer_new(thread_func fn, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int32_t msec)
{
    struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *arg);
    if (!arg)
        return NULL;
    arg->range = r;
    arg->sm_id = sm_id;
    return ov_timer_add_msec(fn, arg, msec);
}

void cleanup_one_per_sm_thr(struct thread **field)
{
    if (!*field)
        return;
    void *thr_arg = (*field)->arg;
    FATAL(thr_arg);
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, thr_arg);
    thread_cancel(*field);
    *field = NULL;
}

void ov_tpoam_cc_timer_reperiod(struct thread **field, thread_func fn, struct ov_tpoam_lsp_pw_range *r,
                                uint32_t sm_id, int32_t msec)
{
    if (*field) {
        void *arg = (*field)->arg;
        thread_cancel(*field);
        *field = ov_timer_add_msec(fn, arg, msec);
        return;
    }
    *field = ov_tpoam_cc_timer_new(fn, r, sm_id, msec);
}

int ov_tpoam_cc_send_one(struct ov_tpoam_cccv *cc, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    (void)sm_id;
    if (!cc || !cc->cc_packet || cc->tx_suppress)
        return 1;
    uint8_t *frame = cc->cc_packet->data;
    if (ov_tpoam_transmit(r->iface, frame, stream_get_endp(cc->cc_packet)))
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_TX, 1);
    if (r->cc_type == OV_TPOAM_CC_BFD || r->cc_type == OV_TPOAM_CC_BFD_CCCV) {
        uint8_t *flags = frame + OV_TPOAM_CC_PDU_OFFSET + 1;
        /* A Final answers one Poll (RFC 5880 section 6.5): it leaves once. */
        *flags &= (uint8_t)~0x10;
        if (*flags & 0x20)
            ov_tpoam_count(OV_TPOAM_CNT_POLL_FINAL, 1);
    }
    return 1;
}

int ov_tpoam_bfd_transmit_cb(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    ov_tpoam_cc_send_one(ov_tpoam_cccv_of(arg->range, arg->sm_id), arg->range, arg->sm_id);
    return 0;
}

struct thread *ov_tpoam_cc_tx_timer_start(struct ov_tpoam_cccv *cc, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id,
                                          int send_now)
{
    if (cc->tx_timer)
        return cc->tx_timer;
    if (send_now)
        ov_tpoam_cc_send_one(cc, r, sm_id);
    cc->tx_timer = ov_tpoam_cc_timer_new(ov_tpoam_bfd_transmit_cb, r, sm_id, SLOW_TX_MS);
    return cc->tx_timer;
}

void ov_tpoam_cc_timers_stop(struct ov_tpoam_cccv *cc, int also_rx)
{
    cleanup_one_per_sm_thr(&cc->tx_timer);
    if (also_rx)
        cleanup_one_per_sm_thr(&cc->rx_timer);
}

/* ---- per-LSP/PW set-up and tear-down ------------------------------------------- */

int ov_tpoam_initialize_cccv_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second)
{
    if (!r->sm || sm_id >= r->sm_count)
        return -1;
    if (!r->sm[sm_id].cccv) {
        struct ov_tpoam_cccv *cc = pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV, sizeof *cc);
        if (!cc)
            return -1;
        cc->rx_fd = -1;
        r->sm[sm_id].cccv = cc;
    }
    switch (r->cc_type) {
    case OV_TPOAM_CC_BFD:
    case OV_TPOAM_CC_BFD_CCCV:
        ov_tpoam_log(OV_TPOAM_LOG_BFD_FSM, 7, SM_FMT "Initializing BFD-CCCV , out labels %u-%u .\n",
                     SM_ARGS(r, sm_id), first, second);
        return ov_tpoam_initialize_bfd_per_sm(r, sm_id, first, second);
    case OV_TPOAM_CC_Y1731:
        ov_tpoam_log(OV_TPOAM_LOG_Y1731_FSM, 7, SM_FMT "Initializing Y.1731 CC/CV ,out labels %u-%u .\n",
                     SM_ARGS(r, sm_id), first, second);
        return ov_tpoam_initialize_y1731_per_sm(r, sm_id, first, second);
    default:
        /* The range layer keeps an unknown kind from the chassis as "none"
         * with continuity check flagged: a record, not an end. */
        OV_TPOAM_ASSERT_RECORD(SM_FMT "No continuity check of kind %d to initialize.\n", SM_ARGS(r, sm_id),
                               (int)r->cc_type);
        return -1;
    }
}

int ov_tpoam_deinitialize_cccv_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    ov_tpoam_cccv_restart_timers_clear(cc);
    cleanup_one_per_sm_thr(&cc->rx_timer);
    cleanup_one_per_sm_thr(&cc->tx_timer);
    cleanup_one_per_sm_thr(&cc->misconn_timer);
    /* Out of the worker's admission: off the pending list, or out of the
     * count of sessions in kernel reception. */
    if (cc->kernel_pending_node)
        ov_tpoam_kernel_unpend(cc);
    else if (cc->kernel_state == OV_TPOAM_KERN_RECEIVING)
        ov_tpoam_kernel_leave_reception(cc);
    if (ov_tpoam_cccv_kernel_mode() && cc->kernel_state != OV_TPOAM_KERN_NONE)
        ov_tpoam_kernel_delete_session(r, sm_id);
    switch (r->cc_type) {
    case OV_TPOAM_CC_Y1731:
        ov_tpoam_deinitialize_y1731_per_sm(r, sm_id);
        break;
    case OV_TPOAM_CC_BFD:
    case OV_TPOAM_CC_BFD_CCCV:
        ov_tpoam_log(OV_TPOAM_LOG_BFD_FSM, 7, SM_FMT "De-initializing BFD-CCCV\n", SM_ARGS(r, sm_id));
        ov_tpoam_deinitialize_bfd_per_sm(r, sm_id);
        break;
    default:
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, -1);
        break;
    }
    if (cc->cc_packet)
        stream_destroy(cc->cc_packet);
    if (cc->cv_packet)
        stream_destroy(cc->cv_packet);
    pal_mem_free(MTYPE_OV_TPOAM_CCCV, cc);
    r->sm[sm_id].cccv = NULL;
    return 1;
}

/* ---- transmit threads ---------------------------------------------------------- */

static struct ov_tpoam_cccv_range *threads_of(struct ov_tpoam_lsp_pw_range *r)
{
    return r->cccv;
}

static void slice_of(struct ov_tpoam_lsp_pw_range *r, uint32_t i, uint32_t *first, uint32_t *last)
{
    struct ov_tpoam_cccv_range *t = threads_of(r);
    ov_tpoam_cccv_thread_slice(ov_tpoam_cccv_sm_count(r), t->threads, i, first, last);
}

static int y1731_send_slice(struct thread *th)
{
    struct ov_tpoam_sm_thread_arg *arg = th->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t first, last;
    slice_of(r, arg->sm_id, &first, &last);
    for (uint32_t s = first; s <= last && s < r->sm_count; s++) {
        struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, s);
        if (!cc || cc->tx_suppress || !cc->cc_packet)
            continue;
        if (ov_tpoam_transmit(r->iface, cc->cc_packet->data,
                              stream_get_endp(cc->cc_packet)))
            ov_tpoam_count(OV_TPOAM_CNT_CCCV_TX, 1);
    }
    return 1;
}

static int cv_send_slice(struct thread *th)
{
    struct ov_tpoam_sm_thread_arg *arg = th->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t first, last;
    slice_of(r, arg->sm_id, &first, &last);
    for (uint32_t s = first; s <= last && s < r->sm_count; s++) {
        struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, s);
        /* CV stays with the daemon in kernel mode: only a pause stops it. */
        if (!cc || (cc->tx_suppress & OV_TPOAM_TX_PAUSED) || !cc->cv_packet)
            continue;
        if (ov_tpoam_transmit(r->iface, cc->cv_packet->data,
                              cc->cv_packet_len))
            ov_tpoam_count(OV_TPOAM_CNT_CCCV_TX, 1);
    }
    return 1;
}

static int bfd_start_slice(struct ov_tpoam_sm_thread_arg *arg)
{
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    int kernel = ov_tpoam_cccv_kernel_mode();
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    uint32_t first, last;
    slice_of(r, arg->sm_id, &first, &last);
    for (uint32_t s = first; s <= last && s < r->sm_count; s++) {
        struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, s);
        /* Without its frame the LSP/PW's continuity check was never set up
         * (a kind the chassis named that is not run here): nothing to send
         * or hand to the module. */
        if (!cc || !cc->cc_packet)
            continue;
        if (kernel) {
            /* The module lets a sleeping session's first packet through
             * on its own, so an LSP/PW can come up and be handed over
             * before its thread starts: the module refuses reception for
             * it, and it must not count as receiving or send itself. */
            if (cc->kernel_state == OV_TPOAM_KERN_UP)
                continue;
            if (c && c->app_session_count < OV_TPOAM_KERNEL_SESSIONS_MAX &&
                c->app_pkt_count < OV_TPOAM_KERNEL_PKTS_MAX)
                start_rx_kernel(r, s);
            else
                ov_tpoam_kernel_pend_session(r, s);
            continue;
        }
        ov_tpoam_cc_send_one(cc, r, s);
        if (!cc->tx_timer)
            cc->tx_timer =
                ov_tpoam_cc_timer_new(ov_tpoam_bfd_transmit_cb, r, s, ov_tpoam_cc_period_ms(cc->tx_interval_ms));
    }
    return 1;
}

static int thread_start(struct thread *th)
{
    struct ov_tpoam_sm_thread_arg *arg = th->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    struct ov_tpoam_cccv_range *t = threads_of(r);
    uint32_t i = arg->sm_id;
    if (t->cc_thread_timers[i]) {
        thread_cancel(t->cc_thread_timers[i]);
        t->cc_thread_timers[i] = NULL;
    }
    struct thread run = {.arg = arg};
    if (r->cc_type == OV_TPOAM_CC_Y1731 && !ov_tpoam_cccv_kernel_mode()) {
        y1731_send_slice(&run);
        if (!t->cc_thread_timers[i])
            t->cc_thread_timers[i] =
                ov_timer_add_msec(y1731_send_slice, arg, ov_tpoam_cc_period_ms((uint32_t)r->cc_tx_interval_ms));
        return 1;
    }
    bfd_start_slice(arg);
    if (r->cc_type == OV_TPOAM_CC_BFD_CCCV) {
        cv_send_slice(&run);
        if (!t->cv_thread_timers[i])
            t->cv_thread_timers[i] = ov_timer_add_msec(cv_send_slice, arg, CV_PERIOD_MS);
    }
    return 1;
}

static void threads_free(struct ov_tpoam_cccv_range *t)
{
    if (t->cc_thread_timers)
        pal_mem_free(MTYPE_OV_TPOAM_CCCV_THREAD_ARR, t->cc_thread_timers);
    if (t->cv_thread_timers)
        pal_mem_free(MTYPE_OV_TPOAM_CCCV_THREAD_ARR, t->cv_thread_timers);
    pal_mem_free(MTYPE_OV_TPOAM_CCCV_RANGE, t);
}

/* The thread arguments sit behind the range record, one per thread: every
 * timer of a thread shares its argument and the range stop frees them. */
struct cccv_range_block {
    struct ov_tpoam_cccv_range head;
    struct ov_tpoam_sm_thread_arg args[];
};

int ov_tpoam_cccv_range_start(struct ov_tpoam_lsp_pw_range *r)
{
    if (r->cccv)
        return 1;
    const uint32_t n = ov_tpoam_cccv_sm_count(r);
    const uint32_t threads = ov_tpoam_cccv_thread_count(n, r->cc_rx_interval_ms);
    struct cccv_range_block *b =
        pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV_RANGE, sizeof *b + threads * sizeof(struct ov_tpoam_sm_thread_arg));
    if (!b)
        return 1;
    struct ov_tpoam_cccv_range *t = &b->head;
    t->threads = threads;
    if (threads) {
        t->cc_thread_timers = pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV_THREAD_ARR, threads * sizeof(struct thread *));
        t->cv_thread_timers = pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV_THREAD_ARR, threads * sizeof(struct thread *));
        if (!t->cc_thread_timers || !t->cv_thread_timers) {
            threads_free(t);
            return 1;
        }
    }
    r->cccv = t;
    const uint32_t g = threads ? stagger_base(r->cc_rx_interval_ms) / threads : 0;
    const uint32_t modules = r->cc_type == OV_TPOAM_CC_Y1731 ? OV_TPOAM_LOG_Y1731_FSM : OV_TPOAM_LOG_BFD_FSM;
    for (uint32_t i = 0; i < threads; i++) {
        b->args[i].range = r;
        b->args[i].sm_id = i;
        if (!t->cc_thread_timers[i])
            t->cc_thread_timers[i] = ov_timer_add_msec(thread_start, &b->args[i], (int32_t)(g * i + START_DELAY_MS));
        ov_tpoam_log(modules, 6, RANGE_FMT "Initialized thr %d with stagger %d ms.\n", RANGE_ARGS(r), (int)i,
                     (int)(g * i + 1));
    }
    if (ov_tpoam_cccv_kernel_mode())
        for (uint32_t s = 0; s < n; s++)
            add_tpoam_session_kernel(r, s);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_CONFIGURED, (int32_t)n);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, (int32_t)n);
    return 1;
}

int ov_tpoam_cccv_range_stop(struct ov_tpoam_lsp_pw_range *r)
{
    struct ov_tpoam_cccv_range *t = threads_of(r);
    const uint32_t n = ov_tpoam_cccv_sm_count(r);
    if (t) {
        for (uint32_t i = 0; i < t->threads; i++) {
            /* The thread's argument is shared and freed with the block. */
            if (t->cc_thread_timers[i])
                thread_cancel(t->cc_thread_timers[i]);
            if (t->cv_thread_timers[i])
                thread_cancel(t->cv_thread_timers[i]);
        }
        threads_free(t);
        r->cccv = NULL;
    }
    for (uint32_t s = 0; s < n; s++) {
        struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, s);
        if (!cc)
            continue;
        cleanup_one_per_sm_thr(&cc->rx_timer);
        cleanup_one_per_sm_thr(&cc->tx_timer);
        cleanup_one_per_sm_thr(&cc->misconn_timer);
    }
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_CONFIGURED, -(int32_t)n);
    return 1;
}

/* ---- PDU commands ------------------------------------------------------------------ */

int ov_tpoam_send_trigger_to_cccv_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t action,
                                     uint8_t direction)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    if ((action != ACTION_PAUSE && action != ACTION_RESUME) || direction < DIR_TX || direction > DIR_BOTH) {
        ov_tpoam_log(OV_TPOAM_LOG_BFD_TXRX | OV_TPOAM_LOG_Y1731_TXRX, 4,
                     SM_FMT "PDU command with action %d and direction %d ignored.\n", SM_ARGS(r, sm_id), action,
                     direction);
        return 1;
    }
    const int tx = direction & DIR_TX, rx = (direction & DIR_RX) != 0;
    if (action == ACTION_PAUSE) {
        if (tx)
            cc->tx_suppress |= OV_TPOAM_TX_PAUSED;
        if (rx)
            cc->rx_paused = 1;
    } else {
        if (tx)
            cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_PAUSED;
        if (rx)
            cc->rx_paused = 0;
    }
    if (!ov_tpoam_cccv_kernel_mode())
        return 1;
    return action == ACTION_PAUSE ? ov_tpoam_kernel_pause_tx_rx(r, sm_id, tx, rx)
                                  : ov_tpoam_kernel_resume_tx_rx(r, sm_id, tx, rx);
}

int handle_pdu_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    FATAL(params);
    struct ov_rd b;
    ov_rd_init(&b, params, OV_TPOAM_BYTE_PARAM_LEN);
    const uint8_t bits = ov_rd_u8_at(&b, OV_TPOAM_PDU_BITS);
    ov_tpoam_send_trigger_to_cccv_sm(r, sm_id, bits & 3, (bits >> 2) & 3);
    return 1;
}

static void range_pdu_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t action, int direction)
{
    ov_tpoam_send_trigger_to_cccv_sm(r, sm_id, action, (uint8_t)direction);
}

/* ---- router-wide requests ------------------------------------------------------------ */

typedef int (*cccv_router_fn)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params);

int ov_tpoam_cccv_router_trigger(struct ov_lib_frame *frame, uint8_t subcode)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t *p = frame->payload;
    const uint32_t length = (uint32_t)ov_rd_left(&m);
    const uint32_t modules = OV_TPOAM_LOG_BFD_TXRX | OV_TPOAM_LOG_Y1731_TXRX;
    static const uint8_t none[OV_TPOAM_BYTE_PARAM_LEN];
    cccv_router_fn fn;
    const uint8_t *params = ov_rd_ptr_at(&m, OV_TPOAM_TRG_PARAMS, OV_TPOAM_BYTE_PARAM_LEN);
    uint32_t list_at = OV_TPOAM_CC_RECONFIG_LIST;
    switch (subcode) {
    case OV_TPOAM_RTR_PDU_TRIGGER:
        fn = handle_pdu_trigger;
        list_at = OV_TPOAM_PDU_LIST;
        break;
    case OV_TPOAM_RTR_CC_RECONFIG:
        fn = ov_tpoam_bfd_reconfig;
        break;
    case OV_TPOAM_RTR_CV_DEFECT:
        fn = ov_tpoam_cv_defect_inject;
        list_at = OV_TPOAM_CV_DEFECT_LIST;
        break;
    case OV_TPOAM_RTR_CV_DEFECT_CLEAR:
        fn = ov_tpoam_cv_defect_clear;
        params = none;
        list_at = OV_TPOAM_CV_CLEAR_LIST;
        break;
    default:
        return 0;
    }
    /* The router id is BE in the PDU trigger, NE in the other three. */
    uint32_t rindex = 0;
    if (length < list_at || !params || ov_tpoam_router_word(subcode, p, length, &rindex) != 1)
        return 16;
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 2, " No such router !\n");
        return 16;
    }
    uint32_t posted = 0;
    return ov_tpoam_post_trigger_to_sms(router, p + list_at, length - list_at, fn, params, modules, &posted);
}

/* ---- learned information ------------------------------------------------------------ */

/* BFD states as the learned information shows them: 2 AdminDown or Down,
 * 3 Init, 4 Up. */
static uint8_t bfd_learned_state(uint8_t state) { return state <= OV_TPOAM_BFD_DOWN ? 2 : (uint8_t)(state + 1); }

void ov_tpoam_cccv_learned_bytes(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t *record)
{
    struct ov_wr w = ov_tpoam_record_writer(record, OV_TPOAM_CCCV_RECORD_LEN);
    const struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc) {
        ov_wr_u8_at(&w, OV_TPOAM_CVR_LOCAL_STATE, 1);
        ov_wr_u8_at(&w, OV_TPOAM_CVR_REMOTE_STATE, 1);
        return;
    }
    if (r->cc_type == OV_TPOAM_CC_Y1731) {
        static const uint8_t remote[] = {[OV_TPOAM_Y1731_INIT] = 6, [OV_TPOAM_Y1731_UP] = 7,
                                         [OV_TPOAM_Y1731_DOWN] = 5};
        ov_wr_u8_at(&w, OV_TPOAM_CVR_LOCAL_STATE, 1);
        ov_wr_u8_at(&w, OV_TPOAM_CVR_REMOTE_STATE, (size_t)ov_tpoam_y1731_state(cc) < sizeof remote ? remote[ov_tpoam_y1731_state(cc)] : 0);
        return;
    }
    ov_wr_u8_at(&w, OV_TPOAM_CVR_LOCAL_STATE, bfd_learned_state(ov_tpoam_bfd_state(cc)));
    ov_wr_u8_at(&w, OV_TPOAM_CVR_REMOTE_STATE, bfd_learned_state(cc->remote_state & 3));
    ov_wr_u32_at(&w, OV_TPOAM_CVR_MIN_RX_MS, cc->cfg_min_rx_us / 1000);
    ov_wr_u32_at(&w, OV_TPOAM_CVR_TX_MS, cc->tx_interval_ms);
    const uint8_t diag = cc->remote_diag & 0x1F;
    ov_wr_u8_at(&w, OV_TPOAM_CVR_REMOTE_DIAG, diag >= 1 && diag <= 9 ? diag : 0);
}

static int init_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    uint32_t first = 0, second = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second);
    return ov_tpoam_initialize_cccv_per_sm(r, sm_id, first, second) == 1 ? 0 : -1;
}
static int deinit_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return ov_tpoam_deinitialize_cccv_per_sm(r, sm_id) == 1 ? 0 : -1;
}
static void range_start(struct ov_tpoam_lsp_pw_range *r) { ov_tpoam_cccv_range_start(r); }
static void range_stop(struct ov_tpoam_lsp_pw_range *r) { ov_tpoam_cccv_range_stop(r); }
static void kernel_start(void) { ov_tpoam_kernel_init(); }

void ov_tpoam_cccv_register(void)
{
    ov_tpoam_fn.cccv_init_sm = init_sm;
    ov_tpoam_fn.cccv_deinit_sm = deinit_sm;
    ov_tpoam_fn.cccv_range_start = range_start;
    ov_tpoam_fn.cccv_range_stop = range_stop;
    ov_tpoam_fn.cccv_trigger = range_pdu_trigger;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_Y1731, ov_tpoam_y1731_rcv);
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_BFD_PW, ov_tpoam_bfd_cc_rcv);
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_BFD_CC, ov_tpoam_bfd_cc_rcv);
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_BFD_CV, ov_tpoam_bfd_cv_rcv);
    ov_tpoam_udp_bfd_rcv = ov_tpoam_bfd_ipudp_rcv;
    ov_tpoam_fn.kernel_start = kernel_start;
    ov_tpoam_fn.kernel_stop = ov_tpoam_kernel_close;
}
