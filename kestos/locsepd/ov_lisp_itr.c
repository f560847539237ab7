/* The ITR engine: a remote range's chunk queried in passes bounded by the
 * rate-control credit of its worker, continued by events and waiters, on
 * its resolve and unresolved timers; Map-Replies installed in the map
 * cache and marked in the ranges' bitmaps. Everything of one chunk runs on
 * the chunk's worker. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "linklist.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_port.h"
#include "ov_lisp_site_db.h"
#include "pal_memory.h"
#include "thread.h"

/* ---- what both engines share ------------------------------------------------------------ */

static ov_lisp_engine_send_fn sender;

void ov_lisp_engine_set_sender(ov_lisp_engine_send_fn fn) { sender = fn; }

int ov_lisp_engine_send(struct ov_lisp_interface *iface, struct stream *s, uint32_t length, uint16_t port,
                        const struct prefix *dst, int ipv4, int counter_type)
{
    return (sender ? sender : ov_lisp_pkt_send)(iface, s, length, port, dst, ipv4, counter_type);
}

int ov_lisp_sockaddr_prefix(const struct sockaddr *sa, struct prefix *out)
{
    memset(out, 0, sizeof *out);
    if (sa && sa->sa_family == AF_INET) {
        out->family = AF_INET;
        out->prefixlen = 32;
        out->u.prefix4 = ((const struct sockaddr_in *)sa)->sin_addr;
        return 0;
    }
    if (sa && sa->sa_family == AF_INET6) {
        out->family = AF_INET6;
        out->prefixlen = 128;
        out->u.prefix6 = ((const struct sockaddr_in6 *)sa)->sin6_addr;
        return 0;
    }
    return -1;
}

int ov_lisp_iface_usable(const struct ov_lisp_interface *iface)
{
    return iface && __atomic_load_n(&iface->usable, __ATOMIC_ACQUIRE);
}

struct tables_walk {
    struct ov_lisp_table **t;
    uint32_t n, room;
};

static void tables_one(struct hash_backet *b, void *arg)
{
    struct tables_walk *w = arg;
    if (!b->data || w->n >= w->room)
        return;
    w->t[w->n++] = b->data;
}

struct ov_lisp_table **ov_lisp_router_tables(struct ov_lisp_router *r, uint32_t *n)
{
    *n = 0;
    if (!r)
        return NULL;
    pthread_mutex_lock(&r->lock);
    struct tables_walk w = {NULL, 0, r->tables ? (uint32_t)r->tables->count : 0};
    if (w.room && (w.t = calloc(w.room, sizeof *w.t)) != NULL)
        hash_iterate(r->tables, tables_one, &w);
    pthread_mutex_unlock(&r->lock);
    *n = w.n;
    return w.t;
}

/* ---- the table as a chunk's worker sees it ------------------------------------------------ */

void ov_lisp_engine_view_free(struct ov_lisp_engine_view *v)
{
    if (!v)
        return;
    if (v->local.locators)
        list_destroy(v->local.locators);
    if (v->range.locators)
        list_destroy(v->range.locators);
    if (v->ms_mrs) {
        /* The copies hold the MS/MRs' keys. */
        memset(v->ms_mrs, 0, v->ms_mr_count * sizeof *v->ms_mrs);
        pal_mem_free(v->mtype, v->ms_mrs);
    }
    pal_mem_free(v->mtype, v);
}

static void locator_copy_free(void *loc) { pal_mem_free(MTYPE_OV_LISP_LOCATOR, loc); }

/* A copy of every locator, or NULL: a copy that lacks one would register
 * the EIDs without it. */
static struct list *locators_copy(const struct list *from)
{
    struct list *l = list_create();
    if (!l)
        return NULL;
    l->del = locator_copy_free;
    for (const struct listnode *n = from ? from->head : NULL; n; n = n->next) {
        if (!n->data)
            continue;
        struct ov_lisp_locator *loc = pal_mem_zalloc(MTYPE_OV_LISP_LOCATOR, sizeof *loc);
        if (!loc || !listnode_append(l, loc)) {
            locator_copy_free(loc);
            list_destroy(l);
            return NULL;
        }
        *loc = *(const struct ov_lisp_locator *)n->data;
    }
    return l;
}

int ov_lisp_engine_view_add_range(struct ov_lisp_engine_view *v, const struct ov_lisp_local_range *lr)
{
    struct list *had = v->range.locators;
    ov_lisp_local_range_packet_view(lr, &v->range);
    const struct list *from = v->range.locators;
    v->range.locators = from ? locators_copy(from) : NULL;
    if (had)
        list_destroy(had);
    v->has_range = 1;
    const struct ov_lisp_local_range *first = lr->first ? lr->first : lr;
    v->withdrawals = __atomic_load_n(&first->withdrawals, __ATOMIC_ACQUIRE);
    return from && !v->range.locators ? -1 : 0;
}

struct ov_lisp_engine_view *ov_lisp_engine_view_take(struct ov_lisp_table *t, uint8_t family, int mtype)
{
    struct ov_lisp_engine_view *v = pal_mem_zalloc(mtype, sizeof *v);
    if (!v)
        return NULL;
    v->mtype = mtype;
    v->active = -1;
    struct ov_lisp_router *r = t ? t->router : NULL;
    if (r) {
        v->rloc_count = ov_lisp_router_rlocs_gather(r, v->rlocs, OV_LISP_IRC_MAX);
        v->standalone = (r->flags & OV_LISP_RF_STANDALONE) != 0;
        struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
        if (tx)
            v->iface_addr = tx->started_addr;
    }
    const struct ov_lisp_local_range *lr = t ? ov_lisp_table_local_range_by_family(t, family) : NULL;
    if (lr) {
        ov_lisp_local_range_packet_view(lr, &v->local);
        /* A Map-Request's reply record carries them. */
        const struct list *from = v->local.locators;
        v->local.locators = from ? locators_copy(from) : NULL;
        v->has_local = 1;
        if (from && !v->local.locators) {
            ov_lisp_engine_view_free(v);
            return NULL;
        }
    }
    uint32_t n = t && t->ms_mrs ? (uint32_t)t->ms_mrs->count : 0;
    if (n && (v->ms_mrs = pal_mem_calloc(mtype, n, sizeof *v->ms_mrs)) == NULL) {
        ov_lisp_engine_view_free(v);
        return NULL;
    }
    struct ov_lisp_ms_mr *active = n ? ov_lisp_table_active_ms_mr(t) : NULL;
    for (struct listnode *l = n ? t->ms_mrs->head : NULL; l && v->ms_mr_count < n; l = l->next) {
        const struct ov_lisp_ms_mr *ms = l->data;
        if (!ms)
            continue;
        if (ms == active)
            v->active = (int32_t)v->ms_mr_count;
        struct ov_lisp_ms_mr *copy = &v->ms_mrs[v->ms_mr_count++];
        *copy = *ms;
        /* The site lists stay thread 0's: no pass reads them. */
        copy->instances = NULL;
        copy->table = NULL;
    }
    return v;
}

struct ov_lisp_engine_view *ov_lisp_engine_view_copy(const struct ov_lisp_engine_view *from, int mtype)
{
    if (!from)
        return NULL;
    struct ov_lisp_engine_view *v = pal_mem_zalloc(mtype, sizeof *v);
    if (!v)
        return NULL;
    *v = *from;
    v->mtype = mtype;
    v->local.locators = v->range.locators = NULL;
    v->ms_mrs = NULL;
    int failed = (from->local.locators && (v->local.locators = locators_copy(from->local.locators)) == NULL) ||
                 (from->range.locators && (v->range.locators = locators_copy(from->range.locators)) == NULL);
    if (!failed && from->ms_mr_count) {
        v->ms_mrs = pal_mem_calloc(mtype, from->ms_mr_count, sizeof *v->ms_mrs);
        if (v->ms_mrs)
            memcpy(v->ms_mrs, from->ms_mrs, from->ms_mr_count * sizeof *v->ms_mrs);
        failed = v->ms_mrs == NULL;
    }
    if (failed) {
        ov_lisp_engine_view_free(v);
        return NULL;
    }
    return v;
}

/* Address and length: the pad bytes and what prefix_copy carries beside
 * them are nothing a pass reads. Two addresses of no family yet (an
 * interface not started) are the same too. */
static int prefix_equal(const struct prefix *a, const struct prefix *b)
{
    return prefix_same(a, b) ||
           (a->family == b->family && a->prefixlen == b->prefixlen && prefix_addr_size(a->family) == 0);
}

static int locators_equal(const struct list *a, const struct list *b)
{
    if ((a ? a->count : 0) != (b ? b->count : 0))
        return 0;
    for (const struct listnode *x = a ? a->head : NULL, *y = b ? b->head : NULL; x && y; x = x->next, y = y->next) {
        const struct ov_lisp_locator *l = x->data, *m = y->data;
        if (!l || !m) {
            if (l != m)
                return 0;
            continue;
        }
        if (!ov_lisp_locator_same(l, m))
            return 0;
    }
    return 1;
}

static int local_equal(const struct ov_lisp_local_view *a, const struct ov_lisp_local_view *b)
{
    return a->flags == b->flags && prefix_equal(&a->first, &b->first) && a->count == b->count && a->ttl == b->ttl &&
           a->max_records == b->max_records && a->quick_left == b->quick_left &&
           locators_equal(a->locators, b->locators);
}

static int ms_mr_equal(const struct ov_lisp_ms_mr *a, const struct ov_lisp_ms_mr *b)
{
    return a->index == b->index && a->flags == b->flags && prefix_equal(&a->addr, &b->addr) &&
           a->router_index == b->router_index && a->port_id == b->port_id && a->key_len == b->key_len &&
           memcmp(a->key, b->key, a->key_len <= sizeof a->key ? a->key_len : sizeof a->key) == 0;
}

int ov_lisp_engine_view_same(const struct ov_lisp_engine_view *a, const struct ov_lisp_engine_view *b)
{
    if (a->has_local != b->has_local || (a->has_local && !local_equal(&a->local, &b->local)) ||
        a->has_range != b->has_range || (a->has_range && !local_equal(&a->range, &b->range)) ||
        a->withdrawals != b->withdrawals || a->ms_mr_count != b->ms_mr_count || a->active != b->active ||
        a->rloc_count != b->rloc_count || !prefix_equal(&a->iface_addr, &b->iface_addr) ||
        a->standalone != b->standalone)
        return 0;
    for (uint32_t i = 0; i < a->ms_mr_count; i++)
        if (!ms_mr_equal(&a->ms_mrs[i], &b->ms_mrs[i]))
            return 0;
    for (uint32_t i = 0; i < a->rloc_count && i < OV_LISP_IRC_MAX; i++)
        if (!prefix_equal(&a->rlocs[i], &b->rlocs[i]))
            return 0;
    return 1;
}

/* ---- the chunk's record and its contexts ------------------------------------------------------ */

struct ov_lisp_itr_query {
    uint32_t starts; /* how often the chunk's queries were (re)started */
    uint32_t stops;  /* stops that kept the chunk */
    struct ov_lisp_router *router;
    struct ov_lisp_table *table;
    struct ov_lisp_interface *tx;
    struct ov_lisp_engine_view *view; /* with child threads: the last one posted */
};

static struct ov_lisp_remote_range *first_of(struct ov_lisp_remote_range *c) { return c->first ? c->first : c; }

void ov_lisp_pass_task_cancel(struct ov_lisp_pass_task *task)
{
    if (!task->event)
        return;
    if (task->parked)
        ov_rate_unpark(task->row, task->event);
    else
        thread_cancel(task->event);
    task->event = NULL;
    task->parked = 0;
}

int ov_lisp_pass_task_parked_in(const struct list *contexts)
{
    for (struct listnode *n = contexts ? contexts->head : NULL; n; n = n->next) {
        const struct ov_lisp_pass_task *task = n->data;
        if (task && task->parked)
            return 1;
    }
    return 0;
}

void ov_lisp_pass_task_next(struct ov_lisp_pass_task *task, int result, int (*fn)(struct thread *), void *arg)
{
    if (result == OV_LISP_PASS_LIMITED) {
        /* The row's refill runs the waiter, which continues the pass. */
        task->event = thread_add_parked_event(fn, arg, 0);
        task->parked = 1;
        ov_rate_park(task->row, task->event);
    } else {
        /* A background task: the loop serves its messages and sockets (a
         * stop, thread 0's answers, SIGTERM) before the pass goes on; an
         * event would run again ahead of them until the range was done. */
        task->event = thread_add_background(fn, arg, 0);
        task->parked = 0;
    }
}

uint32_t ov_lisp_pass_credit(int row, uint32_t want, uint32_t *generation)
{
    uint32_t grant = want;
    *generation = 0;
    if (want)
        (void)ov_lib_rate_control_request(row, 0, &grant, generation);
    return grant;
}

void ov_lisp_pass_task_free(void *ctx)
{
    struct ov_lisp_pass_task *task = ctx;
    if (!task)
        return;
    ov_lisp_pass_task_cancel(task);
    pal_mem_free(task->mtype, task);
}

void ov_lisp_pass_task_release(struct list *contexts, void *ctx)
{
    if (contexts)
        listnode_remove_data(contexts, ctx);
    ov_lisp_pass_task_free(ctx);
}

void *ov_lisp_pass_task_new(struct list **contexts, int mtype, size_t size, int row)
{
    if (!*contexts && (*contexts = list_create()) == NULL)
        return NULL;
    (*contexts)->del = ov_lisp_pass_task_free;
    struct ov_lisp_pass_task *task = pal_mem_zalloc(mtype, size);
    if (!task)
        return NULL;
    task->mtype = mtype;
    task->row = row;
    listnode_append(*contexts, task);
    return task;
}

static void ctx_release(struct ov_lisp_map_request_ctx *m) { ov_lisp_pass_task_release(m->range->wait_list, m); }

static int parked_any(const struct ov_lisp_remote_range *c) { return ov_lisp_pass_task_parked_in(c->wait_list); }

static struct ov_lisp_map_request_ctx *ctx_new(struct ov_lisp_remote_range *c, struct ov_lisp_itr_query *q,
                                               int unresolved_only)
{
    struct ov_lisp_map_request_ctx *m =
        ov_lisp_pass_task_new(&c->wait_list, MTYPE_OV_LISP_MAP_REQUEST_CONTEXT, sizeof *m,
                              c->start.family == AF_INET6 ? OV_LISP_RATE_V6_REQUEST : OV_LISP_RATE_V4_REQUEST);
    if (!m)
        return NULL;
    m->unresolved_only = (uint8_t)unresolved_only;
    m->current = c->start;
    m->count = c->count;
    m->range = c;
    m->table = q->table;
    m->tx = q->tx;
    const struct ov_lisp_engine_view *v = q->view;
    struct ov_lisp_ms_mr *ms = NULL;
    if (v)
        ms = v->active >= 0 ? &v->ms_mrs[v->active] : NULL;
    else
        ms = q->table ? ov_lisp_table_active_ms_mr(q->table) : NULL;
    /* A later message may replace the view under a waiting pass. */
    if (ms) {
        m->ms_mr_copy = *ms;
        m->ms_mr = &m->ms_mr_copy;
    }
    return m;
}

/* A worker's passes read their table only through the view thread 0
 * posted them: the table's lists are thread 0's, which changes and frees
 * them under running passes. A worker whose view could not be made has
 * none and runs no pass until a later start brings one. */
static int view_missing(const struct ov_lisp_itr_query *q) { return !q->view && ov_lisp_thread_index() > 0; }

/* The local range a pass asks from: the view's with child threads, else
 * the table's as it is now. */
static const struct ov_lisp_local_view *local_of(struct ov_lisp_itr_query *q, uint8_t family,
                                                 struct ov_lisp_local_view *room)
{
    if (!q || view_missing(q))
        return NULL;
    if (q->view)
        return q->view->has_local ? &q->view->local : NULL;
    const struct ov_lisp_local_range *lr = ov_lisp_table_local_range_by_family(q->table, family);
    if (!lr)
        return NULL;
    ov_lisp_local_range_packet_view(lr, room);
    return room;
}

static const char *family_text(const struct ov_lisp_remote_range *c)
{
    return c->start.family == AF_INET6 ? "IPV6" : "IPV4";
}

static int ctx_event_run(struct thread *th);

/* One pass of a context, and what its result asks for. */
static void ctx_continue(struct ov_lisp_map_request_ctx *m)
{
    struct ov_lisp_remote_range *c = m->range;
    m->local = local_of(c->query, c->start.family, &m->local_view);
    if (!m->local) {
        ov_lisp_log(2, "LISP Map Request send failed:local range not found for %s remote range\n", family_text(c));
        ctx_release(m);
        return;
    }
    int rc = ov_lisp_map_request_pkt_send(m);
    /* Without a usable interface the range's timers try again; an event
     * now would only spin the loop. */
    if (rc == OV_LISP_PASS_MORE && !ov_lisp_iface_usable(m->tx))
        rc = OV_LISP_PASS_DONE;
    if (rc == OV_LISP_PASS_DONE)
        ctx_release(m);
    else
        ov_lisp_pass_task_next(&m->task, rc, ctx_event_run, m);
}

static int ctx_event_run(struct thread *th)
{
    struct ov_lisp_map_request_ctx *m = th->arg;
    m->task.event = NULL;
    m->task.parked = 0;
    ctx_continue(m);
    return 0;
}

static void timer_stop(struct thread **t)
{
    if (*t) {
        thread_cancel(*t);
        *t = NULL;
    }
}

enum { TIMER_RESOLVE = 0, TIMER_UNRESOLVED = 1 };

static void timers_arm(struct ov_lisp_remote_range *c);

/* A timer's pass: every EID of the chunk, or only the unresolved ones. */
static void timer_pass(struct ov_lisp_remote_range *c, int unresolved_only)
{
    struct ov_lisp_itr_query *q = c->query;
    if (!q || parked_any(c))
        return;
    /* A worker knows the Tx interface its last message named (one that
     * leaves its router stops the queries first); the router's own list is
     * thread 0's. */
    struct ov_lisp_interface *tx =
        ov_lisp_thread_index() > 0 ? q->tx : q->router ? ov_lisp_router_tx_iface(q->router) : NULL;
    struct ov_lisp_local_view room;
    if (!tx || !local_of(q, c->start.family, &room)) {
        ov_lisp_log(7, "Iface/Local Range is not available to send Map Request packet\n");
        return;
    }
    q->tx = tx;
    struct ov_lisp_map_request_ctx *m = ctx_new(c, q, unresolved_only);
    if (m)
        ctx_continue(m);
}

static int resolve_expiry(struct thread *th)
{
    struct ov_lisp_remote_range *c = th->arg;
    if ((ov_lisp_rr_flags(c) & OV_LISP_RR_F_UNTIL_RESOLVED) && c->query_interval) {
        timer_stop(&c->timers[TIMER_UNRESOLVED]);
        timers_arm(c);
    }
    timer_pass(c, 0);
    return 0;
}

static int unresolved_expiry(struct thread *th)
{
    timer_pass(th->arg, 1);
    return 0;
}

static int32_t seconds(uint32_t s) { return s > (uint32_t)(INT32_MAX / 1000) ? INT32_MAX / 1000 : (int32_t)s; }

static void timers_arm(struct ov_lisp_remote_range *c)
{
    if (c->resolve_interval && !c->timers[TIMER_RESOLVE])
        c->timers[TIMER_RESOLVE] = ov_timer_add_sec(resolve_expiry, c, seconds(c->resolve_interval));
    if (!(ov_lisp_rr_flags(first_of(c)) & OV_LISP_RR_F_RESOLVED) && (ov_lisp_rr_flags(c) & OV_LISP_RR_F_UNTIL_RESOLVED) &&
        c->query_interval && !c->timers[TIMER_UNRESOLVED])
        c->timers[TIMER_UNRESOLVED] = ov_timer_add_sec(unresolved_expiry, c, seconds(c->query_interval));
}

/* A posted copy's view becomes the query's; the one it held goes. */
static void view_take_over(struct ov_lisp_itr_query *q, struct ov_lisp_remote_ctx *ctx)
{
    if (!ctx->view)
        return;
    ov_lisp_engine_view_free(q->view);
    q->view = ctx->view;
    ctx->view = NULL;
}

void ov_lisp_itr_range_view_take(struct ov_lisp_remote_ctx *ctx)
{
    struct ov_lisp_remote_range *c = ctx ? ctx->chunk : NULL;
    if (c && c->query)
        view_take_over(c->query, ctx);
}

void ov_lisp_itr_range_query_start(struct ov_lisp_remote_ctx *ctx)
{
    struct ov_lisp_remote_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return;
    if (!c->query && (c->query = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof(struct ov_lisp_itr_query))) ==
                         NULL)
        return;
    struct ov_lisp_itr_query *q = c->query;
    q->starts++;
    q->router = ctx->router;
    q->table = ctx->table;
    q->tx = ctx->tx;
    view_take_over(q, ctx);
    if (view_missing(q)) {
        ov_lisp_log(2, "LISP Map Request send failed: no copy of the table for %s Remote Range Index %u\n",
                    family_text(c), c->index);
        return;
    }
    if (!c->timers[TIMER_UNRESOLVED] && !(ov_lisp_rr_flags(first_of(c)) & OV_LISP_RR_F_RESOLVED) && !parked_any(c)) {
        struct ov_lisp_local_view room;
        if (!local_of(q, c->start.family, &room)) {
            ov_lisp_log(2, "LISP Map Request send failed:%s local range not found for %s remote range\n",
                        family_text(c), family_text(c));
            return;
        }
        if (!q->tx) {
            ov_lisp_log(2, "LISP Map Request send failed:iface not found\n");
            return;
        }
        struct ov_lisp_map_request_ctx *m = ctx_new(c, q, 0);
        if (m)
            ctx_continue(m);
    }
    timers_arm(c);
}

void ov_lisp_itr_range_timers_cancel(struct ov_lisp_remote_range *chunk, void *handler, int release)
{
    (void)handler;
    if (!chunk)
        return;
    for (int i = 0; i < 2; i++)
        timer_stop(&chunk->timers[i]);
    if (chunk->wait_list)
        list_remove_all(chunk->wait_list);
    if (!chunk->query)
        return;
    if (release) {
        ov_lisp_engine_view_free(((struct ov_lisp_itr_query *)chunk->query)->view);
        pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, chunk->query);
        chunk->query = NULL;
    } else {
        struct ov_lisp_itr_query *q = chunk->query;
        q->stops++;
        /* A stopped query names no interface: the Tx interface it ran on
         * may go before the next start names another. */
        q->tx = NULL;
    }
}

/* ---- a query pass ------------------------------------------------------------------------------- */

static void request_args(struct ov_lisp_table *t, struct ov_lisp_interface *tx, const struct prefix *eid,
                         const struct ov_lisp_remote_range *rr, const struct ov_lisp_local_view *local,
                         const struct ov_lisp_engine_view *view, struct ov_lisp_map_request_args *args)
{
    memset(args, 0, sizeof *args);
    args->instance = t->instance;
    /* Map-Replies must echo the router's nonce to be taken. */
    args->nonce = t->router ? t->router->nonce : 0;
    args->eid = *eid;
    args->router = t->router;
    /* A worker's pass reads the router through the view thread 0 posted. */
    if (view) {
        args->rlocs = view->rlocs;
        args->rloc_count = view->rloc_count;
        args->iface_addr = &view->iface_addr;
    } else {
        args->iface_addr = tx ? &tx->started_addr : NULL;
    }
    if (rr && (ov_lisp_rr_flags(rr) & OV_LISP_RR_F_MAP_REPLY))
        args->flags |= OV_LISP_MREQ_WANT_REPLY_RECORD;
    args->local = local;
}

/* Builds the (encapsulated) Map-Request for `eid` into `s`; its length,
 * 0 when nothing whole was built. */
static uint32_t request_build(struct stream *s, struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                              const struct prefix *eid, const struct ov_lisp_remote_range *rr,
                              const struct ov_lisp_local_view *local, const struct ov_lisp_engine_view *view,
                              int standalone)
{
    stream_reset(s);
    if (standalone) {
        if (!local || local->first.family != eid->family || ov_lisp_ecm_hdr_encode(s) < 0 ||
            ov_lisp_inner_ip_hdr_encode(s, &local->first, eid) < 0 ||
            ov_lisp_udp_hdr_encode(s, OV_LISP_CONTROL_PORT, OV_LISP_CONTROL_PORT) < 0)
            return 0;
    }
    struct ov_lisp_map_request_args args;
    request_args(t, tx, eid, rr, local, view, &args);
    if (ov_lisp_map_request_encode(s, &args) < 0)
        return 0;
    uint32_t len = stream_put_position(s);
    if (standalone && ov_lisp_ecm_finish(s->data, len) < 0)
        return 0;
    return len;
}

/* Where the request for the current EID goes; 1 with `dst` filled, 0 when
 * nothing is sent (a mapping may have been installed instead). */
struct internal_ms {
    int looked;
    struct ov_lisp_router *router;
    struct ov_lisp_table *table;
};

static void install(struct ov_lisp_table *t, const struct prefix *eid, struct ov_lisp_db_range *run)
{
    struct ov_lisp_router *r = t->router;
    if (run) {
        struct list *locs = run->set->locators;
        ov_lisp_map_cache_add(r, t, t->instance, eid, 1, locs, &run->source, &run->rec, NULL);
        uint32_t n = ov_lisp_remote_range_mark_resolved(r, t->instance, eid, t, locs, &run->source, &run->rec);
        ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED, (int32_t)n);
        return;
    }
    struct ov_lisp_record_data neg = {0};
    neg.ttl = OV_LISP_NEG_TTL_MIN;
    neg.act = OV_LISP_NEG_ACT_FORWARD;
    neg.mask_len = eid->prefixlen;
    struct prefix none = {0};
    ov_lisp_map_cache_add(r, t, t->instance, eid, 1, NULL, &none, &neg, NULL);
    uint32_t n = ov_lisp_remote_range_mark_unresolved(r, t->instance, eid, t, NULL, &none, &neg);
    ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED, -(int32_t)n);
}

/* The MS/MR is another router of this daemon: its site database (db5)
 * answers, or names the locator the request goes to. Thread 0's work:
 * the database and the map cache are its own. */
static int internal_destination(struct ov_lisp_table *t, uint32_t ms_router, const struct prefix *eid,
                                struct internal_ms *in, struct prefix *dst, int *installed)
{
    *installed = 0;
    if (!in->looked) {
        in->looked = 1;
        in->router = ov_lisp_router_by_index(ms_router);
        in->table = in->router ? ov_lisp_router_table_find(in->router, t->instance) : NULL;
    }
    if (!in->router || !in->table) {
        ov_lisp_log(7, "No active MS/MR found from where to send Map Request\n");
        return 0;
    }
    struct ov_lisp_db_range *run = ov_lisp_ms_db_match(in->router, in->table, eid);
    if (!run || !run->set || !run->set->locators || !run->set->locators->count) {
        install(t, eid, NULL);
        *installed = 1;
        return 0;
    }
    if (run->rec.flags & OV_LISP_REC_F_PROXY_REPLY) {
        install(t, eid, run);
        *installed = 1;
        return 0;
    }
    if (!ov_lisp_router_tx_iface(in->router)) {
        ov_lisp_log(7, "No Tx Interface configured on MS/MR\n");
        return 0;
    }
    struct ov_lisp_locator *loc = ov_lisp_locator_select(run->set->locators, OV_LISP_LOCATOR_ANY, 1, 1);
    if (!loc) {
        ov_lisp_log(7, "No reachable locator found to send Map Request\n");
        return 0;
    }
    ov_lisp_prefix_to_wire(&loc->addr, dst);
    return 1;
}

/* A worker's query of an internal MS/MR, posted to thread 0 with the
 * Map-Request the worker built. */
struct internal_query {
    uint32_t router;    /* the querying router's index */
    uint32_t instance;  /* its table's */
    uint32_t ms_router; /* the MS/MR's router */
    int standalone;
    struct prefix eid;
    uint32_t len;
    uint8_t bytes[];
};

static void post_internal_query(struct ov_lisp_map_request_ctx *m, const struct prefix *eid, struct stream *s,
                                uint32_t len)
{
    struct internal_query *q = malloc(sizeof *q + len);
    if (!q)
        return;
    const struct ov_lisp_itr_query *cq = m->range ? m->range->query : NULL;
    q->router = m->table->router ? m->table->router->index : 0;
    q->instance = m->table->instance;
    q->ms_router = m->ms_mr->router_index;
    q->standalone = cq && cq->view ? cq->view->standalone
                                   : m->table->router && (m->table->router->flags & OV_LISP_RF_STANDALONE);
    q->eid = *eid;
    q->len = len;
    memcpy(q->bytes, s->data, len);
    struct ov_lisp_pi_obj o = {0, q, NULL};
    if (ov_lisp_plugin_post(OV_LISP_PI_INTERNAL_QUERY, 0, &o) != 0)
        free(q);
}

static void not_in_db5(const struct prefix *eid)
{
    char a[INET6_ADDRSTRLEN];
    if (!ov_lisp_log_on(7))
        return;
    struct prefix wire = *eid;
    if (wire.family == AF_INET)
        wire.u.prefix4.s_addr = htonl(wire.u.prefix4.s_addr);
    ov_lisp_log(7, "Requested destination address %s does not exist in database (db5), Not sending Map Request\n",
                ov_lisp_prefix_text(&wire, a, sizeof a));
}

void ov_lisp_itr_on_internal_query(void *arg)
{
    struct internal_query *q = arg;
    if (!q)
        return;
    struct ov_lisp_router *r = ov_lisp_router_by_index(q->router);
    struct ov_lisp_table *t = r ? ov_lisp_router_table_find(r, q->instance) : NULL;
    struct ov_lisp_interface *tx = r ? ov_lisp_router_tx_iface(r) : NULL;
    struct internal_ms in = {0};
    struct prefix dst;
    int installed = 0;
    /* The table or its interface went while the query was under way. */
    if (!t || !tx) {
        free(q);
        return;
    }
    if (internal_destination(t, q->ms_router, &q->eid, &in, &dst, &installed)) {
        struct stream *s = stream_create(q->len);
        if (s && stream_put(s, q->bytes, q->len) == (int)q->len) {
            ov_lisp_peer_learned_count(t, &dst, OV_LISP_PEER_MAP_REQUESTS);
            ov_lisp_engine_send(tx, s, q->len, OV_LISP_CONTROL_PORT, &dst, dst.family == AF_INET,
                                q->standalone ? OV_LISP_ST_ENCAP_MAP_REQ_TX : OV_LISP_ST_MAP_REQ_TX);
        }
        if (s)
            stream_destroy(s);
    } else if (!installed) {
        not_in_db5(&q->eid);
    }
    free(q);
}

static int destination(struct ov_lisp_map_request_ctx *m, const struct prefix *eid, struct internal_ms *in,
                       struct prefix *dst, int *installed, struct stream *s, uint32_t len)
{
    char a[INET6_ADDRSTRLEN];
    struct ov_lisp_ms_mr *ms = m->ms_mr;
    *installed = 0;
    if (!ms) {
        ov_lisp_log(7, "No MS/MR configured to send Map Requset\n");
        return 0;
    }
    if (ms->flags & OV_LISP_MS_MR_F_EXTERNAL) {
        *dst = ms->addr;
        if (ov_lisp_log_on(7))
            ov_lisp_log(7, "Sending Map Request to external MS/MR %s\n", ov_lisp_prefix_text(dst, a, sizeof a));
        return 1;
    }
    if (ov_lisp_thread_index() > 0) {
        post_internal_query(m, eid, s, len);
        *installed = 1;
        return 0;
    }
    return internal_destination(m->table, ms->router_index, eid, in, dst, installed);
}

static void advance(struct ov_lisp_map_request_ctx *m)
{
    struct prefix next;
    ov_lisp_prefix_increment_by(&m->current, 1, &next);
    m->current = next;
}

int ov_lisp_map_request_pkt_send(struct ov_lisp_map_request_ctx *m)
{
    if (!m || !ov_lisp_iface_usable(m->tx))
        return OV_LISP_PASS_MORE;
    struct ov_lisp_remote_range *c = m->range, *first = first_of(c);
    struct ov_lisp_table *t = m->table;
    uint32_t want = m->count > m->handled ? m->count - m->handled : 0;
    if (want > OV_LISP_PASS_PACKETS_MAX)
        want = OV_LISP_PASS_PACKETS_MAX;
    uint32_t generation;
    uint32_t grant = ov_lisp_pass_credit(m->task.row, want, &generation);
    int result = OV_LISP_PASS_MORE;
    const struct ov_lisp_engine_view *view = c->query ? ((struct ov_lisp_itr_query *)c->query)->view : NULL;
    int standalone = view ? view->standalone : t->router && (t->router->flags & OV_LISP_RF_STANDALONE);
    struct stream *s = grant ? stream_create(OV_LISP_BUF_SIZE) : NULL;
    struct internal_ms in = {0};
    uint32_t used = 0;
    /* A pass's Map-Requests leave in batches. */
    ov_lisp_tx_batch_begin();
    for (; used < grant && s; used++) {
        uint32_t at = c->offset + m->handled;
        if (m->unresolved_only) {
            if (ov_lisp_rr_flags(first) & OV_LISP_RR_F_RESOLVED) {
                timer_stop(&c->timers[TIMER_UNRESOLVED]);
                result = OV_LISP_PASS_DONE;
                break;
            }
            if (ov_lisp_bitmap_test(first->resolved, at)) {
                m->handled++;
                advance(m);
                continue;
            }
        }
        uint32_t len = request_build(s, t, m->tx, &m->current, first, m->local, view, standalone);
        m->handled++;
        struct prefix dst;
        int installed = 0;
        if (len && destination(m, &m->current, &in, &dst, &installed, s, len)) {
            ov_lisp_peer_learned_count(t, &dst, OV_LISP_PEER_MAP_REQUESTS);
            ov_lisp_engine_send(m->tx, s, len, OV_LISP_CONTROL_PORT, &dst, dst.family == AF_INET,
                                standalone ? OV_LISP_ST_ENCAP_MAP_REQ_TX : OV_LISP_ST_MAP_REQ_TX);
        } else if (len && !installed) {
            not_in_db5(&m->current);
        }
        advance(m);
    }
    ov_lisp_tx_batch_end();
    if (s)
        stream_destroy(s);
    if (grant > used)
        ov_rate_return(m->task.row, 0, grant - used, generation);
    if (result == OV_LISP_PASS_DONE || m->handled >= m->count)
        return OV_LISP_PASS_DONE;
    return grant < want ? OV_LISP_PASS_LIMITED : OV_LISP_PASS_MORE;
}

/* ---- Map-Replies -------------------------------------------------------------------------------- */

static uint64_t be64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; i++)
        v = v << 8 | p[i];
    return v;
}

static void record_data_of(const struct ov_lisp_record *rec, struct ov_lisp_record_data *d)
{
    memset(d, 0, sizeof *d);
    d->ttl = rec->ttl;
    d->locator_count = rec->locator_count;
    d->mask_len = rec->mask_len;
    d->act = (uint8_t)(rec->act_word >> 13);
    d->a_bit = (uint8_t)(rec->act_word >> 12 & 1);
    d->reserved = rec->act_word & 0x0FFF;
    d->map_version = rec->map_version;
}

int ov_lisp_itr_map_reply_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                  uint32_t length)
{
    struct ov_lisp_router *r = iface ? iface->router : NULL;
    if (!r || !s)
        return -1;
    length = ov_lisp_rx_length(s, length);
    const uint8_t *data = stream_pnt(s);
    if (length < OV_LISP_MREQ_HEAD) {
        ov_lisp_log(7, "Insufficient data in received Map Reply Message on Router Index %u\n", r->index);
        return -1;
    }
    if (be64(data + 4) != r->nonce) {
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REPLY_FMT_ERR, 1);
        ov_lisp_log(7, "Received Map Reply does not contain correct nonce\n");
        return -1;
    }
    uint8_t records = data[3];
    if (records == 0) {
        ov_lisp_stat_inc(OV_LISP_ST_NEG_MAP_REPLY_RX, 1);
        return 0;
    }
    struct prefix from, source;
    if (ov_lisp_sockaddr_prefix(src, &from) < 0)
        memset(&from, 0, sizeof from);
    /* The map cache keeps its sources as it keeps locators; the peer's
     * statistics stay keyed by the address the requests went to. */
    ov_lisp_prefix_from_wire(&from, &source);
    uint32_t off = OV_LISP_MREQ_HEAD;
    int last_positive = 0;
    for (uint8_t i = 0; i < records; i++) {
        struct ov_lisp_record *rec = ov_lisp_record_new();
        if (!rec)
            return -1;
        int n = ov_lisp_mapping_record_decode(data + off, length - off, rec);
        if (n < 0) {
            ov_lisp_record_free(rec);
            return -1;
        }
        struct ov_lisp_table *t = ov_lisp_router_table_find(r, rec->instance);
        if (!t) {
            ov_lisp_log(7, "Received Map Reply instance id does not match table instance ids\n");
            ov_lisp_record_free(rec);
            return -1;
        }
        off += (uint32_t)n;
        struct ov_lisp_record_data d;
        record_data_of(rec, &d);
        int positive = rec->locators && rec->locators->count > 0;
        ov_lisp_map_cache_add(r, t, rec->instance, &rec->eid, 1, rec->locators, &source, &d, NULL);
        ov_lisp_peer_learned_count(t, &from, positive ? OV_LISP_PEER_MAP_REPLIES : OV_LISP_PEER_NEG_REPLIES);
        if (positive)
            ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED,
                             (int32_t)ov_lisp_remote_range_mark_resolved(r, rec->instance, &rec->eid, t, rec->locators,
                                                                         &source, &d));
        else
            ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED,
                             -(int32_t)ov_lisp_remote_range_mark_unresolved(r, rec->instance, &rec->eid, t,
                                                                            rec->locators, &source, &d));
        last_positive = positive;
        ov_lisp_record_free(rec);
    }
    ov_lisp_stat_inc(last_positive ? OV_LISP_ST_MAP_REPLY_RX : OV_LISP_ST_NEG_MAP_REPLY_RX, 1);
    return 0;
}

/* ---- expiry, start and stop of every query ------------------------------------------------------------ */

static void bits_clear(struct ov_lisp_remote_range *rr, uint32_t at, uint32_t n, uint32_t *lost)
{
    for (uint32_t i = 0; i < n && at + i < rr->total; i++) {
        uint32_t b = at + i;
        if (ov_lisp_bitmap_test(rr->resolved, b)) {
            ov_lisp_bitmap_clear(rr->resolved, b);
            rr->resolved_count--;
            (*lost)++;
        }
    }
}

void ov_lisp_itr_eids_expired(struct ov_lisp_table *t, const struct prefix *p, uint32_t count)
{
    if (!t || !p || !count)
        return;
    struct ov_lisp_interface *tx = t->router ? ov_lisp_router_tx_iface(t->router) : NULL;
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (!rr || rr->start.family != p->family)
            continue;
        uint32_t lost = 0;
        if (rr->start.prefixlen > p->prefixlen) {
            if (!(ov_lisp_rr_flags(rr) & OV_LISP_RR_F_RESOLVED) || ov_lisp_addr_belong_to_range(p, 1, &rr->start) != 0)
                continue;
            lost = rr->resolved_count;
            ov_lisp_bitmap_fill(rr->resolved, rr->total, 0);
            rr->resolved_count = 0;
        } else if (rr->start.prefixlen == p->prefixlen) {
            int64_t at = ov_lisp_addr_belong_to_range(&rr->start, rr->total, p);
            if (at >= 0) {
                bits_clear(rr, (uint32_t)at, count, &lost);
            } else {
                /* The expired run starts before the range and may reach into it. */
                int64_t into = ov_lisp_addr_belong_to_range(p, count, &rr->start);
                if (into < 0)
                    continue;
                bits_clear(rr, 0, count - (uint32_t)into, &lost);
            }
        } else {
            continue;
        }
        if (lost)
            ov_lisp_rr_resolved_set(rr, 0);
        ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED, -(int32_t)lost);
        if (!(ov_lisp_rr_flags(rr) & OV_LISP_RR_F_UNTIL_RESOLVED) || !rr->query_interval)
            continue;
        if (tx && t->local_ranges && t->local_ranges->head && ov_lisp_table_active_ms_mr(t))
            ov_lisp_remote_range_query_start(t, tx, rr);
        else
            ov_lisp_log(7, "No Local Range or MS/MR available to send Map Request\n");
    }
}

static void request_table(struct ov_lisp_interface *tx, struct ov_lisp_table *t)
{
    if (!ov_lisp_table_active_ms_mr(t)) {
        ov_lisp_log(7, "No MS/MR configured/up under Table Index %u\n", t->index);
        return;
    }
    if (!t->local_ranges || !t->local_ranges->head) {
        ov_lisp_log(7, "No Local Range configured under Table Index %u\n", t->index);
        return;
    }
    if (!t->remote_ranges || !t->remote_ranges->head) {
        ov_lisp_log(7, "No Remote Range configured under Table Index %u\n", t->index);
        return;
    }
    for (struct listnode *n = t->remote_ranges->head; n; n = n->next)
        ov_lisp_remote_range_query_start(t, tx, n->data);
}

void ov_lisp_itr_request_all(struct ov_lisp_router *r, struct ov_lisp_interface *tx, struct ov_lisp_table *t)
{
    if (!r)
        return;
    if (!tx)
        tx = ov_lisp_router_tx_iface(r);
    if (t) {
        request_table(tx, t);
        return;
    }
    uint32_t n;
    struct ov_lisp_table **all = ov_lisp_router_tables(r, &n);
    if (!n)
        ov_lisp_log(7, "No Instance configured under Router Index %u\n", r->index);
    for (uint32_t i = 0; i < n; i++)
        request_table(tx, all[i]);
    free(all);
}

void ov_lisp_itr_request_stop_all(struct ov_lisp_router *r)
{
    uint32_t n;
    struct ov_lisp_table **all = ov_lisp_router_tables(r, &n);
    for (uint32_t i = 0; i < n; i++)
        for (struct listnode *l = all[i]->remote_ranges ? all[i]->remote_ranges->head : NULL; l; l = l->next)
            ov_lisp_remote_range_query_stop(all[i], NULL, l->data, 0, 0);
    free(all);
}

/* ---- the TTL-expiry query of the site databases -------------------------------------------------------- */

uint32_t ov_lisp_itr_ttl_map_request_encode(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                            const struct prefix *eid, struct stream *s)
{
    if (!t || !eid || !s)
        return 0;
    const struct ov_lisp_remote_range *holder = NULL;
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (rr && rr->start.prefixlen == eid->prefixlen && ov_lisp_addr_belong_to_range(&rr->start, rr->total, eid) >= 0) {
            holder = rr;
            break;
        }
    }
    struct ov_lisp_local_range *lr = t->local_ranges && t->local_ranges->head ? t->local_ranges->head->data : NULL;
    struct ov_lisp_local_view local;
    if (lr)
        ov_lisp_local_range_packet_view(lr, &local);
    struct ov_lisp_map_request_args args;
    request_args(t, tx, eid, holder, lr ? &local : NULL, NULL, &args);
    int len = ov_lisp_map_request_encode(s, &args);
    return len > 0 ? (uint32_t)len : 0;
}
