/* Remote EID ranges: code 5, the chunks over the child threads, the start
 * and stop of their queries and the bitmaps the Map-Replies fill. */
#include <arpa/inet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "linklist.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_site_db.h"
#include "ov_wire_lisp.h"
#include "pal_memory.h"
#include "thread.h"

#define RC_NO_RANGE 25

static struct ov_lisp_router *router_of(uint32_t index)
{
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    return g ? g->user : NULL;
}

/* ---- bitmaps ---------------------------------------------------------------------- */

static uint32_t bitmap_words(uint32_t bits) { return bits / 32 + (bits % 32 != 0); }

static uint32_t *bitmap_new(uint32_t bits)
{
    return pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_EID_RANGE, (size_t)(bitmap_words(bits) ? bitmap_words(bits) : 1) * 4);
}

/* The bitmaps are written by thread 0 and read by the chunks' workers: each
 * word is loaded and stored atomically (relaxed; the flag orders them). */
int ov_lisp_bitmap_test(const uint32_t *map, uint32_t bit)
{
    return map && (__atomic_load_n(&map[bit / 32], __ATOMIC_RELAXED) >> (31 - bit % 32) & 1u);
}

static void bitmap_set(uint32_t *map, uint32_t bit)
{
    if (map)
        __atomic_fetch_or(&map[bit / 32], 1u << (31 - bit % 32), __ATOMIC_RELAXED);
}

void ov_lisp_bitmap_clear(uint32_t *map, uint32_t bit)
{
    if (map)
        __atomic_fetch_and(&map[bit / 32], ~(1u << (31 - bit % 32)), __ATOMIC_RELAXED);
}

void ov_lisp_bitmap_fill(uint32_t *map, uint32_t bits, int ones)
{
    if (!map)
        return;
    for (uint32_t i = 0, n = bitmap_words(bits); i < n; i++)
        __atomic_store_n(&map[i], ones ? 0xFFFFFFFFu : 0u, __ATOMIC_RELAXED);
}

/* ---- objects ---------------------------------------------------------------------- */

static void timer_list_free(struct list *l)
{
    if (!l)
        return;
    for (struct listnode *n = l->head; n; n = n->next)
        if (n->data)
            thread_cancel(n->data);
    list_destroy(l);
}

static void chunk_lists_make(struct ov_lisp_remote_range *c)
{
    if (!c->wait_list)
        c->wait_list = list_create();
    if (!c->timer_list)
        c->timer_list = list_create();
}

static void chunk_free(struct ov_lisp_remote_range *c)
{
    timer_list_free(c->timer_list);
    list_destroy(c->wait_list);
    if (c->first == c || !c->first) {
        pal_mem_free(MTYPE_OV_LISP_REMOTE_EID_RANGE, c->resolved);
        pal_mem_free(MTYPE_OV_LISP_REMOTE_EID_RANGE, c->answered);
    }
    pal_mem_free(MTYPE_OV_LISP_REMOTE_EID_RANGE, c);
}

/* A worker keeps the chunks whose queries its loop holds: at its end it
 * stops them itself, for their timers and pass events are on its loop and
 * no other thread may take them off it. */
static void held_join(struct ov_lisp_remote_range *c)
{
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (c->held || !p || ov_lisp_thread_index() == 0)
        return;
    if (!p->held && (p->held = list_create()) == NULL)
        return;
    c->held = listnode_append(p->held, c);
}

static void held_leave(struct ov_lisp_remote_range *c)
{
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (c->held && p && p->held)
        listnode_free(p->held, c->held);
    c->held = NULL;
}

void ov_lisp_remote_range_held_stop(struct ov_lisp_port_ctx *p)
{
    if (!p || !p->held)
        return;
    for (struct listnode *n = p->held->head; n; n = n->next) {
        struct ov_lisp_remote_range *c = n->data;
        c->held = NULL;
        ov_lisp_itr_range_timers_cancel(c, NULL, 1);
    }
    list_destroy(p->held);
    p->held = NULL;
}

/* The settings of an add as the range keeps them. */
static void remote_fill(struct ov_lisp_remote_range *rr, uint32_t index, const struct ov_lisp_remote_cfg *cfg)
{
    rr->index = index;
    int v6 = (cfg->flags & OV_LISP_RMT_F_IPV6) != 0;
    rr->start.family = v6 ? AF_INET6 : AF_INET;
    rr->start.prefixlen = cfg->prefix_len > (v6 ? 128 : 32) ? (v6 ? 128 : 32) : cfg->prefix_len;
    if (v6)
        memcpy(rr->start.u.prefix6.s6_addr, cfg->addr, 16);
    else
        rr->start.u.prefix4.s_addr = (uint32_t)cfg->addr[0] << 24 | (uint32_t)cfg->addr[1] << 16 |
                                     (uint32_t)cfg->addr[2] << 8 | cfg->addr[3];
    rr->count = rr->total = cfg->count;
    rr->flags = (uint8_t)(((cfg->flags & OV_LISP_RMT_F_MAP_REPLY) ? OV_LISP_RR_F_MAP_REPLY : 0) |
                          ((cfg->flags & OV_LISP_RMT_F_UNTIL_RESOLVED) ? OV_LISP_RR_F_UNTIL_RESOLVED : 0));
    rr->resolve_interval = cfg->resolve_interval;
    rr->query_interval = cfg->query_interval;
    if ((rr->flags & OV_LISP_RR_F_UNTIL_RESOLVED) && rr->query_interval == 0)
        rr->query_interval = OV_LISP_REMOTE_QUERY_DEFAULT;
}

#define RR_CFG_FLAGS (OV_LISP_RR_F_MAP_REPLY | OV_LISP_RR_F_UNTIL_RESOLVED)

/* An add of a range the table holds with the same settings changes nothing. */
static int remote_same(const struct ov_lisp_remote_range *rr, uint32_t index, const struct ov_lisp_remote_cfg *cfg)
{
    struct ov_lisp_remote_range want;
    memset(&want, 0, sizeof want);
    remote_fill(&want, index, cfg);
    return want.start.family == rr->start.family && want.start.prefixlen == rr->start.prefixlen &&
           memcmp(want.start.u.val, rr->start.u.val, rr->start.family == AF_INET6 ? 16 : 4) == 0 &&
           want.total == rr->total && want.flags == (ov_lisp_rr_flags(rr) & RR_CFG_FLAGS) &&
           want.resolve_interval == rr->resolve_interval && want.query_interval == rr->query_interval;
}

struct ov_lisp_remote_range *ov_lisp_table_remote_range(struct ov_lisp_table *t, uint32_t index)
{
    for (struct listnode *n = t && t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (rr && rr->index == index)
            return rr;
    }
    return NULL;
}

struct ov_lisp_remote_range *ov_lisp_remote_range_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                         uint32_t index, const struct ov_lisp_remote_cfg *cfg)
{
    (void)r;
    if (!t->remote_ranges && (t->remote_ranges = list_create()) == NULL)
        return NULL;
    t->remote_ranges->del = ov_lisp_remote_range_free;
    if (ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "Remote range") < 0)
        return NULL;
    if (ov_lisp_budget_take(OV_LISP_BUDGET_REMOTE_EIDS, cfg->count, "Remote range") < 0) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return NULL;
    }
    struct ov_lisp_remote_range *rr = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_EID_RANGE, sizeof *rr);
    if (!rr) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        ov_lisp_budget_give(OV_LISP_BUDGET_REMOTE_EIDS, cfg->count);
        return NULL;
    }
    remote_fill(rr, index, cfg);
    if ((rr->flags & OV_LISP_RR_F_UNTIL_RESOLVED) && cfg->query_interval == 0)
        ov_lisp_log(7, "Keep querying unless resolved interval is set to zero, reinitializing to 5\n");
    rr->table = t;
    rr->first = rr;
    listnode_append(t->remote_ranges, rr);
    return rr;
}

void ov_lisp_remote_range_activate(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_remote_range *rr)
{
    if (!rr->resolved)
        rr->resolved = bitmap_new(rr->total);
    if (!rr->answered)
        rr->answered = bitmap_new(rr->total);
    chunk_lists_make(rr);
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    if (!tx) {
        ov_lisp_log(7, "No Interface has Tx mode enabled on Router Index %u\n", r->index);
        return;
    }
    if (!ov_lisp_table_active_ms_mr(t)) {
        ov_lisp_log(7, "No MS/MR is avtive on Router Index %u, Table Index %u\n", r->index, t->index);
        return;
    }
    if (!t->local_ranges || !t->local_ranges->head) {
        ov_lisp_log(2, "No Local Range is available on Router Index %u, Table Index %u\n", r->index, t->index);
        return;
    }
    ov_lisp_remote_range_query_start(t, tx, rr);
}

static uint8_t *remote_cursor(void)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    return c ? &c->remote_cursor : NULL;
}

static uint32_t cursor_take(int advance)
{
    uint8_t *c = remote_cursor();
    if (!c)
        return 1;
    if (*c == 0)
        *c = (uint8_t)ov_lisp_next_child_thread(0);
    uint32_t w = *c;
    if (advance)
        *c = (uint8_t)ov_lisp_next_child_thread(*c);
    return w;
}

/* With child threads a chunk's `ctx` is thread 0's record alone: each
 * message carries a copy of it, which the worker frees, so that thread 0
 * may rewrite the record while the worker runs passes. */
static struct ov_lisp_remote_ctx *ctx_copy(const struct ov_lisp_remote_range *c)
{
    struct ov_lisp_remote_ctx *m = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof *m);
    if (m) {
        *m = *c->ctx;
        m->view = NULL;
    }
    return m;
}

static int family_slot(uint8_t family) { return family == AF_INET6; }

/* The generation of what the table's chunks of `family` read now. Thread
 * 0 keeps the last copy it made: while a fresh one is the same, that one
 * and its generation stand, so that a change which leaves what the workers
 * read as it was (a link report of the addresses the router has) sends
 * nothing. 0 when no copy could be made. */
static uint32_t view_generation(struct ov_lisp_table *t, uint8_t family)
{
    const int f = family_slot(family);
    struct ov_lisp_engine_view *now = ov_lisp_engine_view_take(t, family, MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT);
    if (!now)
        return 0;
    if (t->views_sent[f] && ov_lisp_engine_view_same(t->views_sent[f], now)) {
        ov_lisp_engine_view_free(now);
        return t->views_generation[f];
    }
    ov_lisp_engine_view_free(t->views_sent[f]);
    t->views_sent[f] = now;
    if (++t->views_generation[f] == 0)
        t->views_generation[f] = 1;
    return t->views_generation[f];
}

/* A copy of generation `generation` for the chunk's worker; the chunk
 * remembers what its worker has (0: not known). */
static struct ov_lisp_engine_view *view_for(struct ov_lisp_remote_range *c, struct ov_lisp_table *t,
                                            uint32_t generation)
{
    struct ov_lisp_engine_view *v =
        generation ? ov_lisp_engine_view_copy(t->views_sent[family_slot(c->start.family)],
                                              MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT)
                   : NULL;
    c->view_generation = v ? generation : 0;
    return v;
}

/* The chunk's record with a copy of the table as it is now (NULL in it
 * when the copy could not be made). */
static struct ov_lisp_remote_ctx *ctx_with_view(struct ov_lisp_remote_range *c, struct ov_lisp_table *t)
{
    struct ov_lisp_remote_ctx *m = ctx_copy(c);
    if (m && t)
        m->view = view_for(c, t, view_generation(t, c->start.family));
    return m;
}

static void post_start(struct ov_lisp_remote_range *c, struct ov_lisp_table *t, int already_queued)
{
    struct ov_lisp_remote_ctx *m = ctx_with_view(c, t);
    if (!m)
        return;
    c->served = 1;
    ov_lisp_post_remote_ctx_start(m, (int)c->worker, already_queued);
}

void ov_lisp_remote_range_views_changed(struct ov_lisp_table *t)
{
    ov_lisp_table_views_due(t, OV_LISP_VIEWS_REMOTE);
}

void ov_lisp_remote_range_router_views_changed(struct ov_lisp_router *r)
{
    /* Without child threads the passes read the router itself. */
    if (!r || ov_lisp_child_threads() <= 0 || ov_lisp_children_ended())
        return;
    uint32_t n;
    struct ov_lisp_table **all = ov_lisp_router_tables(r, &n);
    for (uint32_t i = 0; i < n; i++)
        ov_lisp_table_views_due(all[i], OV_LISP_VIEWS_REMOTE);
    free(all);
}

void ov_lisp_remote_range_views_send(struct ov_lisp_table *t)
{
    if (!t || ov_lisp_child_threads() <= 0 || ov_lisp_children_ended())
        return;
    /* One look at the table a family, whatever number of chunks read it. */
    uint32_t generation[2] = {0, 0};
    uint8_t looked[2] = {0, 0};
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next)
        for (struct ov_lisp_remote_range *c = n->data; c; c = c->next) {
            /* A chunk without thread 0's record runs no query: its next
             * start brings a copy. */
            if (!c->ctx)
                continue;
            const int f = family_slot(c->start.family);
            if (!looked[f]) {
                generation[f] = view_generation(t, c->start.family);
                looked[f] = 1;
            }
            /* Its worker has this one already; without a fresh copy it
             * keeps the one it has. */
            if (!generation[f] || c->view_generation == generation[f])
                continue;
            struct ov_lisp_remote_ctx *m = ctx_copy(c);
            if (m && (m->view = view_for(c, t, generation[f])) != NULL)
                ov_lisp_post_remote_ctx_view(m, (int)c->worker);
            else
                pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, m);
        }
}

void ov_lisp_remote_range_query_start(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                      struct ov_lisp_remote_range *rr)
{
    /* Written once: a worker may be reading it. */
    if (rr->first != rr)
        rr->first = rr;
    int workers = ov_lisp_child_threads();
    if (workers <= 0) {
        if (!rr->ctx && (rr->ctx = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof *rr->ctx)) == NULL)
            return;
        rr->ctx->router = t->router;
        rr->ctx->table = t;
        rr->ctx->tx = tx;
        rr->ctx->chunk = rr;
        ov_lisp_itr_range_query_start(rr->ctx);
        return;
    }
    uint32_t chunks = rr->total > OV_LISP_REMOTE_CHUNK_MIN ? (uint32_t)workers : 1;
    uint32_t share = rr->total / chunks, extra = rr->total % chunks;
    if (!rr->ctx && !rr->served)
        rr->worker = cursor_take(0);
    int reposted = 0;
    uint32_t offset = 0;
    struct ov_lisp_remote_range *c = rr;
    for (uint32_t i = 0; i < chunks && c; i++) {
        int fresh = c->ctx == NULL;
        if (fresh && (c->ctx = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof *c->ctx)) == NULL)
            return;
        c->ctx->router = t->router;
        c->ctx->table = t;
        c->ctx->tx = tx;
        c->ctx->chunk = c;
        /* Unchanged on a repost: the worker's passes read them. */
        if (c->count != share + (i < extra))
            c->count = share + (i < extra);
        if (c->offset != offset)
            c->offset = offset;
        /* The next chunk is made from this one before the worker has it. */
        if (i + 1 < chunks && !c->next) {
            struct ov_lisp_remote_range *n = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_EID_RANGE, sizeof *n);
            if (!n)
                return;
            *n = *c;
            n->ctx = NULL;
            n->next = NULL;
            n->query = NULL;
            n->served = 0;
            n->held = NULL;
            n->view_generation = 0;
            n->timers[0] = n->timers[1] = NULL;
            n->wait_list = n->timer_list = NULL;
            ov_lisp_prefix_increment_by(&c->start, c->count, &n->start);
            n->offset = offset + c->count;
            n->first = rr;
            chunk_lists_make(n);
            c->next = n;
        }
        /* A chunk stopped and started again stays on its worker, which
         * may still be serving the stop. */
        if (!fresh || c->served) {
            reposted = 1;
            post_start(c, t, 1);
        } else if (reposted) {
            c->worker = cursor_take(0);
            post_start(c, t, 1);
        } else {
            c->worker = cursor_take(1);
            post_start(c, t, 0);
        }
        offset += c->count;
        if (i + 1 == chunks)
            break;
        c = c->next;
    }
}

void ov_lisp_remote_range_query_stop(struct ov_lisp_table *t, void *handler, struct ov_lisp_remote_range *rr, int stop,
                                     int release)
{
    if (ov_lisp_child_threads() <= 0) {
        if (stop) {
            for (int i = 0; i < 2; i++)
                if (rr->timers[i]) {
                    thread_cancel(rr->timers[i]);
                    rr->timers[i] = NULL;
                }
        } else {
            ov_lisp_itr_range_timers_cancel(rr, handler, release);
        }
        return;
    }
    /* No worker is left to serve a stop: each stopped what its loop held
     * when it ended, and thread 0's records go with the range. */
    if (ov_lisp_children_ended())
        return;
    for (struct ov_lisp_remote_range *c = rr, *next; c; c = next) {
        next = c->next;
        struct ov_lisp_remote_ctx *ctx = c->ctx;
        if (!ctx)
            continue;
        ctx->router = t ? t->router : ctx->router;
        ctx->handler = handler;
        ctx->chunk = c;
        struct ov_lisp_remote_ctx *m = ctx_copy(c);
        if (!m)
            continue;
        if (stop && !release) {
            ov_lisp_post_remote_ctx_stop(m, 1, 0, (int)c->worker, c);
            continue;
        }
        c->ctx = NULL;
        pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, ctx);
        if (!stop && !release && t)
            t->query_stops++;
        ov_lisp_post_remote_ctx_stop(m, stop, release, (int)c->worker, c);
    }
}

static int any_served(const struct ov_lisp_remote_range *rr)
{
    for (const struct ov_lisp_remote_range *c = rr; c; c = c->next)
        if (c->served || c->ctx)
            return 1;
    return 0;
}

/* The counters of a range leaving, and its queries released; the memory
 * goes here only without child threads, or once they have ended (else the
 * worker of the last chunk frees it). */
static void range_leave(struct ov_lisp_remote_range *rr)
{
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    ov_lisp_budget_give(OV_LISP_BUDGET_REMOTE_EIDS, rr->total);
    ov_lisp_stat_inc(OV_LISP_ST_EIDS_REQUESTED, -(int32_t)rr->total);
    ov_lisp_stat_inc(OV_LISP_ST_EIDS_RESOLVED, -(int32_t)rr->resolved_count);
    int threaded = ov_lisp_child_threads() > 0;
    if (threaded && any_served(rr) && !ov_lisp_children_ended()) {
        /* A chunk whose queries were stopped has no record on thread 0
         * but its worker still holds the query: the release goes there
         * too. */
        uint32_t live = 0;
        for (struct ov_lisp_remote_range *c = rr; c; c = c->next) {
            if (c->served && !c->ctx &&
                (c->ctx = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof *c->ctx)) != NULL) {
                c->ctx->router = rr->table ? rr->table->router : NULL;
                c->ctx->table = rr->table;
                c->ctx->chunk = c;
            }
            live += c->ctx != NULL;
        }
        __atomic_store_n(&rr->live, live, __ATOMIC_RELEASE);
        ov_lisp_remote_range_query_stop(rr->table, NULL, rr, 0, 1);
        return;
    }
    if (!threaded)
        ov_lisp_itr_range_timers_cancel(rr, NULL, 1);
    /* With child threads each chunk has thread 0's record of it; the
     * workers stopped their queries when they ended. */
    pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, rr->ctx);
    rr->ctx = NULL;
    struct ov_lisp_remote_range *c = rr->next;
    while (c) {
        struct ov_lisp_remote_range *n = c->next;
        pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, c->ctx);
        chunk_free(c);
        c = n;
    }
    rr->next = NULL;
    chunk_free(rr);
}

int ov_lisp_remote_range_delete(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t index)
{
    (void)r;
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (!rr || rr->index != index)
            continue;
        listnode_free(t->remote_ranges, n);
        range_leave(rr);
        return 0;
    }
    return RC_NO_RANGE;
}

void ov_lisp_remote_range_free(void *range)
{
    if (range)
        range_leave(range);
}

void ov_lisp_remote_range_chunk_release(void *arg)
{
    struct ov_lisp_remote_ctx *ctx = arg;
    if (!ctx)
        return;
    struct ov_lisp_remote_range *c = ctx->chunk;
    if (c) {
        held_leave(c);
        ov_lisp_itr_range_timers_cancel(c, ctx->handler, 1);
        c->ctx = NULL;
        c->next = NULL;
        /* The first chunk is the range: the last of its chunks to be
         * released frees it, which its own worker does after the others
         * were posted. */
        struct ov_lisp_remote_range *first = c->first ? c->first : c;
        if (first != c)
            chunk_free(c);
        /* The last chunk released takes the range with it. */
        if (__atomic_sub_fetch(&first->live, 1, __ATOMIC_ACQ_REL) == 0)
            chunk_free(first);
    }
    pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, ctx);
}

/* ---- Map-Reply bookkeeping ------------------------------------------------------------ */

static struct ov_lisp_table *table_for(struct ov_lisp_router *r, uint32_t instance, struct ov_lisp_table *t)
{
    return t ? t : (r ? ov_lisp_router_table_find(r, instance) : NULL);
}

/* P, shorter than the range's prefixes, covers the range's start. */
static int covers(const struct prefix *p, const struct ov_lisp_remote_range *rr)
{
    return p->prefixlen < rr->start.prefixlen && ov_lisp_addr_belong_to_range(p, 1, &rr->start) == 0;
}

static void resolved_whole(struct ov_lisp_remote_range *rr)
{
    ov_lisp_rr_resolved_set(rr, 1);
    ov_lisp_remote_range_query_stop(rr->table, NULL, rr, 1, 0);
}

uint32_t ov_lisp_remote_range_mark_resolved(struct ov_lisp_router *r, uint32_t instance, const struct prefix *p,
                                            struct ov_lisp_table *t, struct list *locators,
                                            const struct prefix *source, const struct ov_lisp_record_data *rec)
{
    t = table_for(r, instance, t);
    if (!t || !t->remote_ranges)
        return 0;
    uint32_t fresh = 0;
    for (struct listnode *n = t->remote_ranges->head; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (!rr || rr->start.family != p->family)
            continue;
        if (covers(p, rr)) {
            ov_lisp_map_cache_add(r, t, instance, &rr->start, rr->total, locators, source, rec, NULL);
            if (!(ov_lisp_rr_flags(rr) & OV_LISP_RR_F_RESOLVED)) {
                resolved_whole(rr);
                ov_lisp_bitmap_fill(rr->answered, rr->total, 1);
                ov_lisp_bitmap_fill(rr->resolved, rr->total, 1);
                fresh += rr->total - rr->resolved_count;
                rr->resolved_count = rr->total;
            }
        } else if (p->prefixlen == rr->start.prefixlen && rr->first) {
            int64_t at = ov_lisp_addr_belong_to_range(&rr->start, rr->total, p);
            if (at < 0)
                continue;
            if (!ov_lisp_bitmap_test(rr->resolved, (uint32_t)at)) {
                bitmap_set(rr->resolved, (uint32_t)at);
                rr->resolved_count++;
                fresh++;
            }
            bitmap_set(rr->answered, (uint32_t)at);
            if (rr->resolved_count >= rr->total && !(ov_lisp_rr_flags(rr) & OV_LISP_RR_F_RESOLVED))
                resolved_whole(rr);
        }
    }
    return fresh;
}

uint32_t ov_lisp_remote_range_mark_unresolved(struct ov_lisp_router *r, uint32_t instance, const struct prefix *p,
                                              struct ov_lisp_table *t, struct list *locators,
                                              const struct prefix *source, const struct ov_lisp_record_data *rec)
{
    t = table_for(r, instance, t);
    if (!t || !t->remote_ranges)
        return 0;
    uint32_t lost = 0;
    for (struct listnode *n = t->remote_ranges->head; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (!rr || rr->start.family != p->family)
            continue;
        if (covers(p, rr)) {
            ov_lisp_bitmap_fill(rr->answered, rr->total, 1);
            ov_lisp_map_cache_add(r, t, instance, &rr->start, rr->total, locators, source, rec, NULL);
            if (ov_lisp_rr_flags(rr) & OV_LISP_RR_F_RESOLVED) {
                ov_lisp_rr_resolved_set(rr, 0);
                ov_lisp_bitmap_fill(rr->resolved, rr->total, 0);
                lost += rr->resolved_count;
                rr->resolved_count = 0;
            }
        } else if (p->prefixlen == rr->start.prefixlen && rr->first) {
            int64_t at = ov_lisp_addr_belong_to_range(&rr->start, rr->total, p);
            if (at < 0)
                continue;
            bitmap_set(rr->answered, (uint32_t)at);
            if (ov_lisp_bitmap_test(rr->resolved, (uint32_t)at)) {
                ov_lisp_bitmap_clear(rr->resolved, (uint32_t)at);
                rr->resolved_count--;
                lost++;
            }
        }
    }
    return lost;
}

/* ---- code 5 ------------------------------------------------------------------------- */

static int remote_add(struct ov_rd *pl)
{
    uint32_t router = ov_rd_u32_at(pl, OV_LISP_RMT_ROUTER), index = ov_rd_u32_at(pl, OV_LISP_RMT_TABLE);
    uint32_t range = ov_rd_u32_at(pl, OV_LISP_RMT_INDEX);
    struct ov_lisp_remote_cfg cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.flags = ov_rd_u8_at(pl, OV_LISP_RMT_FLAGS);
    cfg.prefix_len = ov_rd_u8_at(pl, OV_LISP_RMT_PLEN);
    int v6 = (cfg.flags & OV_LISP_RMT_F_IPV6) != 0;
    ov_rd_bytes_at(pl, OV_LISP_RMT_ADDR, cfg.addr, v6 ? 16 : 4);
    cfg.count = ov_rd_u32_at(pl, OV_LISP_RMT_COUNT);
    cfg.resolve_interval = ov_rd_u32_at(pl, OV_LISP_RMT_RESOLVE);
    cfg.query_interval = ov_rd_u32_at(pl, OV_LISP_RMT_QUERY);
    char a[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, cfg.addr, a, sizeof a))
        snprintf(a, sizeof a, "?");
    ov_lisp_log(6,
                "Adding Remote Range: Router Index %u, Table Index %u, Range Index %u, Family %s, Map Reply %s,\n"
                "                     Keep Sending Until Resolved %s, Prefix Len %u, address %s\n"
                "                     Count %u, Map Resolve Interval %u, Query Unless Resolved Interval %u\n",
                router, index, range, v6 ? "IPv6" : "IPv4", (cfg.flags & OV_LISP_RMT_F_MAP_REPLY) ? "Enabled" : "Disabled",
                (cfg.flags & OV_LISP_RMT_F_UNTIL_RESOLVED) ? "Enabled" : "Disabled", cfg.prefix_len, a, cfg.count,
                cfg.resolve_interval, cfg.query_interval);
    if (cfg.prefix_len < 32) {
        uint32_t first = (uint32_t)cfg.addr[0] << 24 | (uint32_t)cfg.addr[1] << 16 | (uint32_t)cfg.addr[2] << 8 |
                         cfg.addr[3];
        uint32_t max = ov_lisp_range_count_max(first, cfg.prefix_len);
        if (cfg.count > max) {
            ov_lisp_log(6, "Remote range count exceeds max count value %u, resetting range count to %u\n", max, max);
            cfg.count = max;
        }
    }
    if (cfg.count > OV_LISP_REMOTE_RANGE_MAX) {
        ov_lisp_log(2, "Remote range count %u exceeds the limit of %u EIDs, range count cut to %u\n", cfg.count,
                    OV_LISP_REMOTE_RANGE_MAX, OV_LISP_REMOTE_RANGE_MAX);
        cfg.count = OV_LISP_REMOTE_RANGE_MAX;
    }
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Adding Remote Range event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Adding Remote Range event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Adding Remote Range event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        /* An add of a range the table holds is an edit: the same settings
         * change nothing, others replace the range as its delete and a
         * fresh add would. Never a second range of the index. */
        struct ov_lisp_remote_range *old = ov_lisp_table_remote_range(c.t[i], range);
        if (old && remote_same(old, range, &cfg)) {
            ov_lisp_log(6, "Remote Range Index %u of Table Index %u is configured already\n", range, index);
            continue;
        }
        if (old)
            ov_lisp_remote_range_delete(r, c.t[i], range);
        struct ov_lisp_remote_range *rr = ov_lisp_remote_range_create(r, c.t[i], range, &cfg);
        if (!rr) {
            rc = OV_LISP_RC_REFUSED;
            continue;
        }
        ov_lisp_stat_inc(OV_LISP_ST_EIDS_REQUESTED, (int32_t)rr->total);
        ov_lisp_remote_range_activate(r, c.t[i], rr);
    }
    free(c.t);
    return rc;
}

static int remote_delete(uint32_t router, uint32_t index, uint32_t range)
{
    ov_lisp_log(6, "Delete Remote Range: Router Index %u, Table Index %u, Range Index %u\n", router, index, range);
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Delete Remote Range event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Removing Remote Range event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Delete Remote Range event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    /* A table without the range is not reported. */
    for (uint32_t i = 0; i < c.n; i++)
        ov_lisp_remote_range_delete(r, c.t[i], range);
    free(c.t);
    return OV_LISP_RC_DONE;
}

int ov_lisp_remote_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE:
        return ov_lisp_reply(msg, (uint8_t)(len < OV_LISP_RMT_ENABLE_STATED ? OV_LISP_RC_SHORT : remote_add(&pl)),
                             OV_LISP_PRIO_ANSWER);
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_RMT_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg,
                             (uint8_t)remote_delete(ov_rd_u32_at(&pl, OV_LISP_RMT_ROUTER),
                                                    ov_rd_u32_at(&pl, OV_LISP_RMT_TABLE),
                                                    ov_rd_u32_at(&pl, OV_LISP_RMT_INDEX)),
                             OV_LISP_PRIO_ANSWER);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}

/* ---- plug-in messages 4 and 5 on the chunk's worker ------------------------------------ */

void ov_lisp_remote_range_on_start(void *ctx, int already_queued)
{
    (void)already_queued;
    struct ov_lisp_remote_range *c = ctx ? ((struct ov_lisp_remote_ctx *)ctx)->chunk : NULL;
    ov_lisp_itr_range_query_start(ctx);
    if (c && c->query)
        held_join(c);
    /* The query took the view; the copy is this message's. */
    pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, ctx);
}

void ov_lisp_remote_range_on_view(void *ctx)
{
    ov_lisp_itr_range_view_take(ctx);
    ov_lisp_remote_ctx_copy_free(ctx);
}

void ov_lisp_remote_ctx_copy_free(void *arg)
{
    struct ov_lisp_remote_ctx *ctx = arg;
    if (!ctx)
        return;
    ov_lisp_engine_view_free(ctx->view);
    pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, ctx);
}

void ov_lisp_remote_range_on_stop(void *arg, void *range, uint8_t flags)
{
    struct ov_lisp_remote_ctx *ctx = arg;
    struct ov_lisp_remote_range *c = range;
    if (flags & OV_LISP_PI_F_DESTROY) {
        ov_lisp_remote_range_chunk_release(ctx);
        return;
    }
    if (!c)
        return;
    ov_lisp_itr_range_timers_cancel(c, ctx ? ctx->handler : NULL, 0);
    pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, ctx);
}
