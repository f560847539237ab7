/* The ETR engine: a local range's chunk registered in passes with every
 * external MS/MR of its table (quick registrations, then the periodic
 * refresh), the check of the Map-Notifies that answer, and the Map-Replies
 * for the Map-Requests of its EIDs. A chunk's passes run on its worker. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "linklist.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_port.h"
#include "ov_lisp_site_db.h"
#include "pal_memory.h"
#include "thread.h"

#define NOTIFY_HEAD 16
#define AUTH_LEN_AT 14
#define REPLY_TYPE_WORD 0x20000000u
#define REPLY_P_BIT 0x08000000u
#define NEG_ACT_WORD 0x7000 /* ACT 3 (drop), A set */

/* ---- registration contexts ------------------------------------------------------------------ */

static void reg_release(struct ov_lisp_map_register_ctx *m) { ov_lisp_pass_task_release(m->range->wait_list, m); }

static struct ov_lisp_map_register_ctx *reg_new(struct ov_lisp_local_range *c, struct ov_lisp_table *t,
                                                struct ov_lisp_interface *tx)
{
    struct ov_lisp_map_register_ctx *m =
        ov_lisp_pass_task_new(&c->wait_list, MTYPE_OV_LISP_MAP_REGISTER_CONTEXT, sizeof *m,
                              c->start.family == AF_INET6 ? OV_LISP_RATE_V6_REGISTER : OV_LISP_RATE_V4_REGISTER);
    if (!m)
        return NULL;
    m->pos.current = c->start;
    m->count = c->count;
    m->range = c;
    m->table = t;
    m->tx = tx;
    return m;
}

static int reg_event_run(struct thread *th);

/* Runs one pass of a context and does what its result asks; 1 when the
 * context is finished. A range being deleted whose last pass finishes
 * from an event goes here; the caller of a pass run at once frees it. */
static int reg_continue(struct ov_lisp_map_register_ctx *m, int from_event)
{
    struct ov_lisp_local_range *c = m->range;
    int rc = ov_lisp_etr_register_round(m);
    /* Without a usable interface the register timer tries again; an event
     * now would only spin the loop. */
    if (rc == OV_LISP_PASS_MORE && !ov_lisp_iface_usable(m->tx))
        rc = OV_LISP_PASS_DONE;
    if (rc != OV_LISP_PASS_DONE) {
        ov_lisp_pass_task_next(&m->task, rc, reg_event_run, m);
        return 0;
    }
    reg_release(m);
    if (from_event && c->deleting)
        ov_lisp_local_range_last_pass_done(c);
    return 1;
}

static int reg_event_run(struct thread *th)
{
    struct ov_lisp_map_register_ctx *m = th->arg;
    m->task.event = NULL;
    m->task.parked = 0;
    reg_continue(m, 1);
    return 0;
}

/* ---- timers ----------------------------------------------------------------------------------- */

static int32_t seconds(uint32_t s) { return s > (uint32_t)(INT32_MAX / 1000) ? INT32_MAX / 1000 : (int32_t)s; }

/* The Tx interface a chunk's pass sends through: on a worker the one the
 * chunk's last message named (one that leaves its router stops the
 * registrations first), on thread 0 the router's. */
static struct ov_lisp_interface *chunk_tx(const struct ov_lisp_local_range *c)
{
    if (ov_lisp_thread_index() > 0)
        return c->pass_tx;
    return c->table && c->table->router ? ov_lisp_router_tx_iface(c->table->router) : NULL;
}

static int register_expiry(struct thread *th)
{
    struct ov_lisp_local_range *c = th->arg;
    if (ov_lisp_pass_task_parked_in(c->wait_list))
        return 0;
    struct ov_lisp_table *t = c->table;
    struct ov_lisp_interface *tx = chunk_tx(c);
    if (!tx) {
        ov_lisp_log(7, "Iface is not available to send Map Register packet\n");
        return 0;
    }
    struct ov_lisp_map_register_ctx *m = reg_new(c, t, tx);
    if (m)
        reg_continue(m, 1);
    if (c->quick_count > 0 && --c->quick_count == 0) {
        thread_cancel(c->register_timer);
        /* A refresh interval of 0 would fire without pause: the quick
         * phase is then the range's whole registration. */
        c->register_timer =
            c->refresh_interval ? ov_timer_add_sec(register_expiry, c, seconds(c->refresh_interval)) : NULL;
    }
    return 0;
}

int ov_lisp_etr_register_start(struct ov_lisp_local_ctx *ctx)
{
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return 1;
    struct ov_lisp_local_range *first = c->first ? c->first : c;
    uint32_t interval = first->quick_interval ? first->quick_interval : OV_LISP_LR_QUICK_INTERVAL_DEFAULT;
    c->quick_count = first->quick_period / interval;
    int deleting = c->deleting;
    struct ov_lisp_map_register_ctx *m = reg_new(c, ctx->table, ctx->tx);
    int finished = m ? reg_continue(m, 0) : 1;
    /* A range being deleted has no timer: this is its last registration. */
    if (deleting)
        return finished;
    /* A quick period shorter than its interval has no quick registrations
     * after this first pass: the periodic refresh follows at once (a quick
     * interval timer would never be replaced, its count being 0 already). */
    if (!c->register_timer) {
        if (c->quick_count > 0)
            c->register_timer = ov_timer_add_sec(register_expiry, c, seconds(interval));
        else if (c->refresh_interval)
            c->register_timer = ov_timer_add_sec(register_expiry, c, seconds(c->refresh_interval));
    }
    return 0;
}

void ov_lisp_etr_register_now(struct ov_lisp_local_range *c)
{
    /* A registering chunk has its timer until it is stopped; one being
     * deleted has none. */
    if (!c || !c->register_timer || c->deleting)
        return;
    struct ov_lisp_table *t = c->table;
    struct ov_lisp_interface *tx = chunk_tx(c);
    if (!tx)
        return;
    struct ov_lisp_map_register_ctx *m = reg_new(c, t, tx);
    if (m)
        (void)reg_continue(m, 1);
}

void ov_lisp_etr_register_last(struct ov_lisp_local_ctx *ctx)
{
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return;
    struct ov_lisp_map_register_ctx *m = reg_new(c, ctx->table, ctx->tx);
    if (!m)
        return;
    (void)ov_lisp_etr_register_round(m);
    reg_release(m);
}

/* ---- a registration pass ------------------------------------------------------------------------- */

/* The MS/MRs a pass registers with: with child threads those of the view
 * the chunk's last message brought, else the table's own. */
struct ms_mr_walk {
    const struct ov_lisp_engine_view *view;
    struct listnode *node;
    uint32_t i;
};

static struct ov_lisp_ms_mr *ms_mr_next(struct ms_mr_walk *w)
{
    if (w->view)
        return w->i < w->view->ms_mr_count ? &w->view->ms_mrs[w->i++] : NULL;
    while (w->node) {
        struct ov_lisp_ms_mr *ms = w->node->data;
        w->node = w->node->next;
        if (ms)
            return ms;
    }
    return NULL;
}

/* RFC 9301: a mapping record of TTL 0 is removed at once. The last
 * registration of a range that goes carries its records with TTL 0, so
 * that the map server withdraws them now rather than answering for EIDs
 * nobody serves until their TTL (a day by default) runs out; it asks for
 * no Map-Notify, the range is gone when one would come. */
static void deregistration(struct ov_lisp_local_view *view)
{
    view->ttl = 0;
    view->quick_left = 0;
    view->flags &= (uint8_t) ~(OV_LISP_LOCAL_F_NOTIFY_QUICK | OV_LISP_LOCAL_F_NOTIFY_ALWAYS);
}

/* What one pass sends: from `pos`, at most `grant` Map-Registers of the
 * records of `view`, whose EIDs end at `count`, each to every external
 * MS/MR of `walk` (`only`: to that one) with the same records. */
struct register_run {
    struct ov_lisp_interface *tx;
    uint32_t instance;
    const struct ov_lisp_local_view *view;
    struct ms_mr_walk walk;
    const struct ov_lisp_ms_mr *only;
    uint32_t count;
};

/* The packets a pass of `left` EIDs of `view` wants, at most `cap`. */
static uint32_t packets_wanted(const struct ov_lisp_local_view *view, uint32_t left, uint32_t cap)
{
    uint32_t per = view->max_records ? view->max_records : 1;
    if (per > left)
        per = left;
    uint32_t want = left ? (left + per - 1) / per : 0;
    return want < cap ? want : cap;
}

/* The packets used; `*done` once every EID went or no MS/MR took one. */
static uint32_t register_packets(const struct register_run *run, struct ov_lisp_map_register_pos *pos, uint32_t grant,
                                 int *done)
{
    *done = 0;
    struct stream *s = grant ? stream_create(OV_LISP_BUF_SIZE) : NULL;
    uint32_t used = 0;
    /* A pass's Map-Registers leave in batches. */
    ov_lisp_tx_batch_begin();
    for (; used < grant && s; used++) {
        struct ov_lisp_map_register_pos start = *pos, after = *pos;
        int sent_any = 0;
        struct ov_lisp_ms_mr *ms;
        for (struct ms_mr_walk at = run->walk; (ms = ms_mr_next(&at));) {
            if (!(ms->flags & OV_LISP_MS_MR_F_EXTERNAL) || (run->only && ms != run->only))
                continue;
            /* Every MS/MR gets the same records. */
            *pos = start;
            stream_reset(s);
            int len = ov_lisp_map_register_encode(s, run->instance, run->view, ms, pos);
            if (len <= 0)
                continue;
            after = *pos;
            sent_any = 1;
            ov_lisp_engine_send(run->tx, s, (uint32_t)len, OV_LISP_CONTROL_PORT, &ms->addr, ms->addr.family == AF_INET,
                                OV_LISP_ST_MAP_REGISTER_TX);
        }
        *pos = after;
        /* No MS/MR took a record: nothing further of this pass can go. */
        if (!sent_any || after.registered == start.registered || pos->registered >= run->count) {
            used++;
            *done = 1;
            break;
        }
    }
    ov_lisp_tx_batch_end();
    if (s)
        stream_destroy(s);
    return used;
}

int ov_lisp_etr_register_round(struct ov_lisp_map_register_ctx *m)
{
    if (!m)
        return OV_LISP_PASS_DONE;
    uint32_t left = m->count > m->pos.registered ? m->count - m->pos.registered : 0;
    if (!ov_lisp_iface_usable(m->tx))
        return left ? OV_LISP_PASS_MORE : OV_LISP_PASS_DONE;
    if (!left)
        return OV_LISP_PASS_DONE;
    struct ov_lisp_local_range *c = m->range;
    struct ov_lisp_table *t = m->table;
    struct ov_lisp_local_view view;
    /* With child threads the range's locators and the table's MS/MRs are
     * thread 0's, changed and freed under running passes: a worker's pass
     * reads the copies its worker was last posted. One whose copy could
     * not be made sends nothing; its timer tries again once a start or a
     * locator change has brought one. A copy that a withdrawal of the
     * range followed sends nothing either: it names what was withdrawn. */
    const int copy = c->view && c->view->has_range;
    if (copy) {
        if (!ov_lisp_local_range_pass_begin(c))
            return OV_LISP_PASS_DONE;
        view = c->view->range;
    } else if (ov_lisp_thread_index() > 0) {
        ov_lisp_log(2, "LISP Map Register send failed: no copy of the table for Local Range Index %u\n", c->index);
        return OV_LISP_PASS_DONE;
    } else {
        ov_lisp_local_range_packet_view(c, &view);
    }
    view.quick_left = c->quick_count;
    if (c->deleting)
        deregistration(&view);
    uint32_t want = packets_wanted(&view, left, OV_LISP_PASS_PACKETS_MAX), generation;
    uint32_t grant = ov_lisp_pass_credit(m->task.row, want, &generation);
    /* With a view the table's own list is not read: it is thread 0's,
     * which may be tearing the table down meanwhile. */
    struct register_run run = {m->tx, t->instance, &view, {c->view, !c->view && t && t->ms_mrs ? t->ms_mrs->head : NULL, 0},
                               NULL, m->count};
    int done;
    uint32_t used = register_packets(&run, &m->pos, grant, &done);
    if (copy)
        ov_lisp_local_range_pass_end(c);
    if (grant > used)
        ov_rate_return(m->task.row, 0, grant - used, generation);
    if (done)
        return OV_LISP_PASS_DONE;
    return grant < want ? OV_LISP_PASS_LIMITED : OV_LISP_PASS_MORE;
}

/* ---- withdrawal --------------------------------------------------------------------------------------- */

/* A registering range's EIDs in Map-Registers of TTL 0 to each external
 * MS/MR of the table (`only`: to that one), sent on thread 0 from the
 * range's own settings and locators, which go right after. They go as a
 * registration pass does: under the port's Map-Register credit and at most
 * a pass's packets for all that the daemon message withdraws, so that the
 * port's burst holds and the loop is not held; what is left over the map
 * servers drop once it is no longer refreshed (RFC 9301 8.2). */
static void deregister_range(struct ov_lisp_interface *tx, struct ov_lisp_table *t, struct ov_lisp_local_range *lr,
                             const struct ov_lisp_ms_mr *only, uint32_t *left)
{
    struct ov_lisp_local_view view;
    ov_lisp_local_range_packet_view(lr, &view);
    view.first = lr->start;
    view.count = lr->total;
    deregistration(&view);
    /* A range without locators has registered nothing. */
    if (!view.locators || !view.locators->count)
        return;
    int row = lr->start.family == AF_INET6 ? OV_LISP_RATE_V6_REGISTER : OV_LISP_RATE_V4_REGISTER;
    uint32_t want = packets_wanted(&view, view.count, *left), generation;
    uint32_t grant = ov_lisp_pass_credit(row, want, &generation);
    struct register_run run = {tx, t->instance, &view, {NULL, t->ms_mrs ? t->ms_mrs->head : NULL, 0}, only, view.count};
    struct ov_lisp_map_register_pos pos = {.current = lr->start};
    int done;
    uint32_t used = register_packets(&run, &pos, grant, &done);
    if (grant > used)
        ov_rate_return(row, 0, grant - used, generation);
    *left -= used < *left ? used : *left;
    ov_lisp_log(7, "Map Registers of TTL 0 sent for %u of the %u EIDs of Local Range Index %u\n", pos.registered,
                view.count, lr->index);
}

/* A stopped range, or one on its last pass, has had its withdrawal. */
static int withdraws(const struct ov_lisp_local_range *lr)
{
    return lr && !lr->deleting && !(lr->flags & OV_LISP_LR_F_STOPPED);
}

void ov_lisp_etr_deregister_table(struct ov_lisp_router *r, struct ov_lisp_table *t, const struct ov_lisp_ms_mr *only)
{
    uint8_t mode = ov_lisp_router_mode(r);
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (!r || !t || !t->local_ranges || !c || (mode != OV_LISP_MODE_ETR && mode != OV_LISP_MODE_XTR))
        return;
    /* The workers' passes of every range stop first (their copies of the
     * table name what goes), over the EIDs past the pass's packets too: a
     * map server drops those once they are no longer refreshed (RFC 9301
     * 8.2), which a late pass would do. */
    for (struct listnode *n = t->local_ranges->head; n; n = n->next)
        if (withdraws(n->data))
            ov_lisp_local_range_withdrawing(n->data);
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    if (!ov_lisp_iface_usable(tx))
        return;
    for (struct listnode *n = t->local_ranges->head; n && c->withdrawal_left; n = n->next)
        if (withdraws(n->data))
            deregister_range(tx, t, n->data, only, &c->withdrawal_left);
}

void ov_lisp_etr_deregister_all(struct ov_lisp_router *r)
{
    uint32_t n;
    struct ov_lisp_table **all = r ? ov_lisp_router_tables(r, &n) : NULL;
    for (uint32_t i = 0; all && i < n; i++)
        ov_lisp_etr_deregister_table(r, all[i], NULL);
    free(all);
}

/* ---- all of a router or a table ------------------------------------------------------------------------ */

void ov_lisp_etr_register_table(struct ov_lisp_interface *tx, struct ov_lisp_table *t, struct ov_lisp_router *r)
{
    (void)r;
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range *lr = n->data;
        if (!lr)
            continue;
        if (!lr->locators || !lr->locators->count)
            ov_lisp_log(2, "ETR locator not present \n");
        else if (!ov_lisp_table_external_ms_mr(t))
            ov_lisp_log(2, "ETR not sending map register as MS/MR not yet up\n");
        else
            ov_lisp_local_range_register_start(t, tx, lr);
    }
}

void ov_lisp_etr_register_all(struct ov_lisp_interface *tx, struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    if (!tx && r)
        tx = ov_lisp_router_tx_iface(r);
    if (!tx)
        return;
    if (t) {
        ov_lisp_etr_register_table(tx, t, r);
        return;
    }
    uint32_t n;
    struct ov_lisp_table **all = ov_lisp_router_tables(r, &n);
    for (uint32_t i = 0; i < n; i++)
        ov_lisp_etr_register_table(tx, all[i], r);
    free(all);
}

void ov_lisp_etr_register_stop_table(struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    struct ov_lisp_interface *tx = r ? ov_lisp_router_tx_iface(r) : NULL;
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next)
        if (n->data)
            ov_lisp_local_range_register_stop(t, tx, n->data, 0);
}

void ov_lisp_etr_register_stop_all(struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    if (t) {
        ov_lisp_etr_register_stop_table(r, t);
        return;
    }
    uint32_t n;
    struct ov_lisp_table **all = ov_lisp_router_tables(r, &n);
    for (uint32_t i = 0; i < n; i++)
        ov_lisp_etr_register_stop_table(r, all[i]);
    free(all);
}

/* ---- Map-Notify ---------------------------------------------------------------------------------------- */

static struct ov_lisp_ms_mr *external_from(struct ov_lisp_table *t, const struct prefix *src)
{
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (m && (m->flags & OV_LISP_MS_MR_F_EXTERNAL) && m->addr.family == src->family &&
            memcmp(m->addr.u.val, src->u.val, src->family == AF_INET ? 4 : 16) == 0)
            return m;
    }
    return NULL;
}

static int notify_bad(void)
{
    ov_lisp_stat_inc(OV_LISP_ST_MAP_NOTIFY_FMT_ERR, 1);
    return -1;
}

static void release(uint8_t *msg, uint8_t *on_stack)
{
    if (msg != on_stack)
        free(msg);
}

int ov_lisp_etr_map_notify_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                   uint32_t length)
{
    struct ov_lisp_router *r = iface ? iface->router : NULL;
    if (!r || !s)
        return -1;
    length = ov_lisp_rx_length(s, length);
    if (length < NOTIFY_HEAD) {
        ov_lisp_log(7, "Insufficient data in received Map Notify header (%u)\n", length);
        return notify_bad();
    }
    /* A copy to check in (the check zeroes the field), on the stack for a
     * datagram of the receive buffer's size. */
    uint8_t on_stack[OV_LISP_BUF_SIZE];
    uint8_t *msg = length <= sizeof on_stack ? on_stack : malloc(length);
    if (!msg)
        return -1;
    memcpy(msg, stream_pnt(s), length);
    uint32_t alen = (uint32_t)msg[AUTH_LEN_AT] << 8 | msg[AUTH_LEN_AT + 1];
    if (alen > length - NOTIFY_HEAD) {
        release(msg, on_stack);
        ov_lisp_log(7, "Insufficient data in received Map Notify to parse auth data\n");
        return notify_bad();
    }
    uint8_t saved[256];
    uint32_t keep = alen < sizeof saved ? alen : sizeof saved;
    memcpy(saved, msg + NOTIFY_HEAD, keep);
    uint8_t records = msg[3];
    if (records == 0) {
        release(msg, on_stack);
        ov_lisp_stat_inc(OV_LISP_ST_MAP_NOTIFY_RX, 1);
        return 0;
    }
    struct prefix from;
    if (ov_lisp_sockaddr_prefix(src, &from) < 0) {
        release(msg, on_stack);
        return -1;
    }
    uint32_t off = NOTIFY_HEAD + alen;
    struct ov_lisp_ms_mr *ms = NULL, *checked = NULL;
    int rc = 0;
    for (uint8_t i = 0; i < records && rc == 0; i++) {
        struct ov_lisp_record rec;
        struct list locators;
        struct ov_lisp_held_locators room;
        ov_lisp_record_init(&rec, &locators);
        int n = ov_lisp_mapping_record_decode_held(msg + off, length - off, &rec, &room);
        ov_lisp_record_clear(&rec);
        if (n < 0) {
            rc = notify_bad();
            break;
        }
        off += (uint32_t)n;
        struct ov_lisp_ms_mr *here = external_from(ov_lisp_router_table_find(r, rec.instance), &from);
        if (here)
            ms = here;
        if (!ms) {
            ov_lisp_log(7, "Map Notify received from unknown source\n");
            release(msg, on_stack);
            return 0;
        }
        /* The records of one MS/MR check the same message with the same
         * key: a Map-Notify of a full Map-Register is checked once, not
         * once per record. */
        if (ms == checked)
            continue;
        checked = ms;
        uint8_t which = 0, dlen = 0, klen = 0, key[OV_LISP_MS_MR_KEY_ROOM];
        ov_lisp_ms_mr_auth_get(ms, &which, &dlen, key, &klen);
        if (alen != dlen) {
            ov_lisp_log(2,
                        "Auth data len %u in the received map notify message does not\nmatch with corresponding "
                        "configured auth method %u, Discarding packet\n",
                        alen, dlen);
            rc = notify_bad();
        } else {
            /* The check leaves the field zero: each record's MS/MR checks
             * the data as it came. */
            memcpy(msg + NOTIFY_HEAD, saved, keep);
            if (ov_lisp_auth_check(msg, length, which, dlen, key, klen) != OV_LISP_AUTH_OK) {
                ov_lisp_log(2, "Auth data in the received map register message does not\nmatch with calculated auth "
                               "data, Discarding packet\n");
                rc = notify_bad();
            }
        }
        memset(key, 0, sizeof key);
    }
    release(msg, on_stack);
    if (rc == 0)
        ov_lisp_stat_inc(OV_LISP_ST_MAP_NOTIFY_RX, 1);
    return rc;
}

/* ---- Map-Request and Map-Reply ------------------------------------------------------------------------- */

int ov_lisp_etr_map_request_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                    uint32_t length)
{
    if (!iface || !s)
        return -1;
    length = ov_lisp_rx_length(s, length);
    struct ov_lisp_map_request_msg req;
    if (ov_lisp_map_request_msg_init(&req) < 0)
        return -1;
    int rc = -1;
    if (!ov_lisp_map_request_decode(length, stream_pnt(s), &req)) {
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REQ_FMT_ERR, 1);
    } else {
        ov_lisp_stat_inc((req.flags & OV_LISP_MREQ_F_PROBE) ? OV_LISP_ST_RLOC_PROBE_REQ_RX : OV_LISP_ST_MAP_REQ_RX, 1);
        rc = ov_lisp_etr_map_reply_send(iface, &req, src, req.reply_record);
    }
    ov_lisp_map_request_msg_clear(&req);
    return rc;
}

static const struct prefix *first_rloc(const struct list *l)
{
    const struct ov_lisp_rloc_prefix *p = l && l->head ? l->head->data : NULL;
    return p ? &p->addr : NULL;
}

static void reply_header(struct stream *s, const struct ov_lisp_map_request_msg *req, int probe)
{
    stream_reset(s);
    stream_putl(s, REPLY_TYPE_WORD | (probe ? REPLY_P_BIT : 0));
    stream_put(s, req->nonce, sizeof req->nonce);
}

int ov_lisp_etr_map_reply_send(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                               const struct sockaddr *src, const struct ov_lisp_record *reply_record)
{
    struct ov_lisp_router *r = iface ? iface->router : NULL;
    if (!r || !req)
        return -1;
    int over_v4 = !src || src->sa_family == AF_INET;
    const struct prefix *dst = over_v4 ? first_rloc(req->itr_rlocs4) : first_rloc(req->itr_rlocs6);
    if (!dst)
        dst = over_v4 ? first_rloc(req->itr_rlocs6) : first_rloc(req->itr_rlocs4);
    if (!dst || (dst->family != AF_INET && dst->family != AF_INET6)) {
        ov_lisp_log(2, "Dest RLOC is either not found in the received Map Requestfrom ETR or it's family is not "
                       "ipv4/ipv6\n");
        return -1;
    }
    int probe = (req->flags & OV_LISP_MREQ_F_PROBE) != 0;
    uint16_t version = reply_record ? reply_record->map_version : 0;
    uint32_t neg_ttl = OV_LISP_NEG_TTL_MIN;
    int negative_from_now = 0;
    struct stream *s = stream_create(OV_LISP_BUF_SIZE);
    struct list *runs = list_create();
    if (!s || !runs) {
        if (s)
            stream_destroy(s);
        if (runs)
            list_free(runs);
        return -1;
    }
    for (struct listnode *n = req->records ? req->records->head : NULL; n; n = n->next) {
        const struct ov_lisp_map_request_record *rq = n->data;
        if (!rq)
            continue;
        struct ov_lisp_table *t = ov_lisp_router_table_find(r, rq->instance);
        struct ov_lisp_ms_mr *ms = t && t->ms_mrs && t->ms_mrs->head ? t->ms_mrs->head->data : NULL;
        list_remove_all(runs);
        if (ms && !negative_from_now)
            (void)ov_lisp_site_db_lookup(&ms->addr, rq->instance, &rq->eid, runs);
        reply_header(s, req, probe);
        uint8_t records = 0;
        if (runs->count) {
            struct ov_lisp_db_range *firstrun = runs->head->data;
            uint32_t ttl = firstrun ? firstrun->rec.ttl : neg_ttl;
            records = ov_lisp_map_reply_records_put(s, runs, rq->instance, &rq->eid, ttl, 0, probe, version);
            if (records)
                neg_ttl = ttl;
        }
        int counter = probe ? OV_LISP_ST_RLOC_PROBE_REPLY_TX : OV_LISP_ST_MAP_REPLY_TX;
        if (!records) {
            /* Once one record was answered negatively so are the rest. */
            negative_from_now = 1;
            reply_header(s, req, probe);
            if (ov_lisp_mapping_record_encode(s, rq->instance, neg_ttl, version, &rq->eid, NULL, NEG_ACT_WORD, 0, 0, 0) <
                0)
                continue;
            records = 1;
            counter = OV_LISP_ST_NEG_MAP_REPLY_TX;
        }
        stream_putc_at(s, 3, records);
        ov_lisp_engine_send(iface, s, stream_put_position(s), OV_LISP_CONTROL_PORT, dst, dst->family == AF_INET,
                            counter);
    }
    list_destroy(runs);
    stream_destroy(s);
    return 0;
}
