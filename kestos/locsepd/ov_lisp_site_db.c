/* The map cache, db5 and db3 over the EID database: what the engines and
 * the configuration store and look up, the 30-second aging with its
 * TTL-expiry Map-Requests, and the map server's ETR timeout. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_port.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_site_db.h"
#include "pal_memory.h"
#include "thread.h"

static struct ov_lisp_local_range_ops range_ops = {ov_lisp_table_local_range, ov_lisp_local_range_view_get,
                                                   ov_lisp_local_range_locators_changed};
static struct ov_lisp_site_hooks hooks = {ov_lisp_itr_eids_expired, ov_lisp_itr_ttl_map_request_encode};

void ov_lisp_set_local_range_ops(const struct ov_lisp_local_range_ops *ops)
{
    if (ops)
        range_ops = *ops;
    else
        range_ops = (struct ov_lisp_local_range_ops){ov_lisp_table_local_range, ov_lisp_local_range_view_get,
                                                     ov_lisp_local_range_locators_changed};
}

const struct ov_lisp_local_range_ops *ov_lisp_local_range_ops_get(void) { return &range_ops; }

void ov_lisp_set_site_hooks(const struct ov_lisp_site_hooks *h)
{
    if (h)
        hooks = *h;
    else
        hooks = (struct ov_lisp_site_hooks){ov_lisp_itr_eids_expired, ov_lisp_itr_ttl_map_request_encode};
}

/* ---- map cache and db5 --------------------------------------------------------------- */

static struct ov_lisp_db_range *match_in(struct ov_lisp_db *db, const struct prefix *eid)
{
    if (!db || !eid)
        return NULL;
    struct list *hit = list_create();
    if (!hit)
        return NULL;
    int len = 0;
    struct ov_lisp_db_range *run = ov_lisp_db_longest_match(db, eid, hit, &len) ? listnode_head(hit) : NULL;
    list_destroy(hit);
    if (!run)
        return NULL;
    memset(&run->rec, 0, sizeof run->rec);
    struct prefix at = *eid;
    at.prefixlen = (uint8_t)len;
    struct ov_lisp_db_prefix_ctx *c = ov_lisp_db_ctx_of(run, &at);
    if (c)
        run->rec = c->rec;
    return run;
}

struct ov_lisp_db_range *ov_lisp_map_cache_lookup(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                  const struct prefix *eid)
{
    (void)r;
    return t && t->remote ? match_in(t->remote->map_cache, eid) : NULL;
}

struct ov_lisp_db_range *ov_lisp_ms_db_match(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                             const struct prefix *eid)
{
    (void)r;
    return t ? match_in(t->ms_db, eid) : NULL;
}

static int store(struct ov_lisp_db *db, const struct prefix *start, uint32_t count, struct list *locators,
                 const struct prefix *source, uint32_t reg_iface, const struct ov_lisp_record_data *rec,
                 struct ov_lisp_db_prefix_ctx **out)
{
    if (out)
        *out = NULL;
    if (!db || !start)
        return -1;
    /* The database copies what it keeps: a registration that extends a
     * run (consecutive EIDs of one ETR) allocates no range of its own. */
    struct ov_lisp_db_range run;
    memset(&run, 0, sizeof run);
    prefix_copy(&run.start, start);
    run.count = count;
    if (source)
        prefix_copy(&run.source, source);
    run.reg_iface = reg_iface;
    if (rec)
        run.rec = *rec;
    return ov_lisp_db_insert_from(db, &run, locators, out);
}

int ov_lisp_map_cache_add(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t instance,
                          const struct prefix *start, uint32_t count, struct list *locators,
                          const struct prefix *source, const struct ov_lisp_record_data *rec,
                          struct ov_lisp_db_prefix_ctx **out)
{
    (void)r;
    (void)instance;
    if (out)
        *out = NULL;
    if (!t || !t->remote || !t->remote->map_cache)
        return -1;
    /* A Map-Reply states the whole locator set of its EIDs: what it says
     * replaces what an earlier one said. */
    t->remote->map_cache->flags |= OV_LISP_DB_F_REPLACE;
    return store(t->remote->map_cache, start, count, locators, source, 0, rec, out);
}

static int etr_timeout_expired(struct thread *th);

static uint32_t site_entries_max = OV_LISP_MS_SITE_ENTRIES_MAX, port_entries_max = OV_LISP_MS_PORT_ENTRIES_MAX;

void ov_lisp_ms_limits_set(uint32_t site, uint32_t port)
{
    site_entries_max = site ? site : OV_LISP_MS_SITE_ENTRIES_MAX;
    port_entries_max = port ? port : OV_LISP_MS_PORT_ENTRIES_MAX;
}

/* What db5 holds: its runs and their contexts. */
static uint32_t db_entries(const struct ov_lisp_db *db)
{
    uint32_t n = 0;
    for (int len = 0; db && len < OV_LISP_DB_SLOTS; len++) {
        const struct ov_lisp_db_slot *slot = db->slots[len];
        if (slot)
            n += (slot->runs ? slot->runs->count : 0) + (slot->contexts ? slot->contexts->count : 0);
    }
    return n;
}

/* The table's and the port's count of db5 entries, after db5 changed. */
static void ms_entries_sync(struct ov_lisp_table *t)
{
    uint32_t now = db_entries(t->ms_db);
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (c)
        c->ms_entries = c->ms_entries + now >= t->ms_entries ? c->ms_entries + now - t->ms_entries : 0;
    t->ms_entries = now;
}

void ov_lisp_ms_entries_forget(struct ov_lisp_table *t)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (c && t)
        c->ms_entries = c->ms_entries >= t->ms_entries ? c->ms_entries - t->ms_entries : 0;
    if (t)
        t->ms_entries = 0;
}

/* A record of prefixes db5 holds all of already: a refresh. */
static int ms_holds(struct ov_lisp_db *db, const struct prefix *start, uint32_t count)
{
    struct ov_lisp_db_range *run = count ? ov_lisp_db_find_range(db, start) : NULL;
    if (!run)
        return 0;
    struct prefix last;
    ov_lisp_prefix_increment_by(start, count - 1, &last);
    return ov_lisp_addr_belong_to_range(&run->start, run->count, &last) >= 0;
}

int ov_lisp_ms_register_add(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_interface *iface,
                            uint32_t instance, const struct prefix *start, uint32_t count, struct list *locators,
                            const struct prefix *etr, const struct ov_lisp_record_data *rec,
                            struct ov_lisp_db_prefix_ctx **out)
{
    (void)r;
    (void)instance;
    if (out)
        *out = NULL;
    if (!t || !etr)
        return -1;
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    uint32_t port = c ? c->ms_entries : 0;
    if ((t->ms_entries >= site_entries_max || port >= port_entries_max) &&
        !ms_holds(t->ms_db, start, count)) {
        t->ms_refused += count;
        uint32_t refused = c ? (c->ms_refused += count) : t->ms_refused;
        /* The table's first refusal, and each time the count passes a power
         * of two: a flood of forged records logs a few lines. */
        uint32_t before = refused - count;
        if (t->ms_refused == count || before == 0 || __builtin_clz(refused) < __builtin_clz(before))
            ov_lisp_log(2, "Map-Register records refused: instance %u holds %u and the port %u registration entries "
                           "(limits %u and %u; %u records refused)\n",
                        t->instance, t->ms_entries, port, site_entries_max, port_entries_max, refused);
        return -2;
    }
    int rc = store(t->ms_db, start, count, locators, etr, iface ? ov_lisp_iface_kernel_index(iface) : 0, rec, out);
    /* RFC 9301: a mapping of TTL 0 is removed at once. The ETR withdraws
     * what it registered (the set is now its record's): its references go
     * now, not at the aging tick that would find the TTL run out, while
     * Map-Requests would still be answered from them. */
    if (rc == 0 && rec && rec->ttl == 0 && locators && locators->count) {
        if (out)
            *out = NULL;
        struct ov_lisp_db_range *w = ov_lisp_db_range_new(start, count, etr);
        if (w) {
            ov_lisp_db_remove(t->ms_db, w, locators);
            ov_lisp_db_range_free(w);
        }
    }
    ms_entries_sync(t);
    if (t->timeout == 0)
        return rc;
    struct ov_lisp_etr_timeout_info *e = ov_lisp_etr_timeout_info_get(t, etr);
    if (!e)
        return rc;
    e->refreshed = 1;
    if (!e->timer && thread_master_current())
        e->timer = ov_timer_add_sec(etr_timeout_expired, e, (int32_t)(t->timeout > INT32_MAX / 1000 ? INT32_MAX / 1000
                                                                                                     : t->timeout));
    return rc;
}

/* ---- dropping a registrant --------------------------------------------------------------- */

/* Withdrawals gathered during a walk and made after it: a withdrawal splits
 * and merges runs and frees contexts the walk stands on. */
struct drop {
    struct prefix start;
    uint32_t count;
    struct prefix who;
    struct list *locators; /* copies (struct ov_lisp_locator) of the set's addresses */
};
struct drops {
    struct drop *items;
    uint32_t n;
};

static void locator_copy_free(void *l) { free(l); }

static void drops_add(struct drops *d, const struct prefix *start, uint32_t count, const struct prefix *who,
                      const struct ov_lisp_rloc_set *set)
{
    struct drop *grown = realloc(d->items, sizeof *grown * (d->n + 1));
    if (!grown)
        return;
    d->items = grown;
    struct drop *x = &d->items[d->n];
    memset(x, 0, sizeof *x);
    x->start = *start;
    x->count = count;
    x->who = *who;
    x->locators = list_create();
    if (!x->locators)
        return;
    x->locators->del = locator_copy_free;
    for (struct listnode *n = set->locators->head; n; n = n->next) {
        struct ov_lisp_locator *copy = malloc(sizeof *copy);
        if (!copy)
            break;
        *copy = ((const struct ov_lisp_db_locator *)n->data)->loc;
        listnode_append(x->locators, copy);
    }
    d->n++;
}

/* Every reference of each drop's registrant to the set goes, whatever its
 * count; a locator left without references leaves the set. */
static void drops_apply(struct ov_lisp_db *db, struct drops *d)
{
    for (uint32_t i = 0; i < d->n; i++) {
        struct drop *x = &d->items[i];
        struct ov_lisp_db_range *run = ov_lisp_db_range_new(&x->start, x->count, &x->who);
        if (run) {
            ov_lisp_db_remove(db, run, x->locators);
            ov_lisp_db_range_free(run);
        }
        list_destroy(x->locators);
    }
    free(d->items);
    memset(d, 0, sizeof *d);
}

static int set_has_locators(const struct ov_lisp_db_range *run)
{
    return run->set && run->set->locators && run->set->locators->count != 0;
}

static int etr_timeout_expired(struct thread *th)
{
    struct ov_lisp_etr_timeout_info *e = th->arg;
    /* Registered since the last expiry: one more period. */
    if (e->refreshed) {
        e->refreshed = 0;
        return 0;
    }
    struct ov_lisp_table *t = e->table;
    struct prefix etr = e->etr;
    struct drops d = {0};
    for (int len = 0; t->ms_db && len < OV_LISP_DB_SLOTS; len++) {
        struct ov_lisp_db_slot *slot = t->ms_db->slots[len];
        for (struct listnode *n = slot ? slot->runs->head : NULL; n; n = n->next) {
            struct ov_lisp_db_range *run = n->data;
            if (set_has_locators(run))
                drops_add(&d, &run->start, run->count, &etr, run->set);
        }
    }
    if (t->ms_db) {
        drops_apply(t->ms_db, &d);
        ms_entries_sync(t);
    }
    ov_lisp_etr_timeout_info_remove(t, &etr);
    thread_cancel(e->timer);
    pal_mem_free(MTYPE_OV_LISP_MS_ETR_TIMEOUT_INFO, e);
    return 0;
}

/* ---- TTL-expiry queries -------------------------------------------------------------------- */

/* A socket that is not up yet is tried again after this long: an
 * immediate retry would spin the loop for as long as it stays down. */
#define TTL_QUERY_RETRY_SEC 1

enum { TASK_NONE, TASK_EVENT, TASK_TIMER, TASK_PARKED };

static void query_free(void *data)
{
    struct ov_lisp_ttl_query *q = data;
    if (q->task) {
        if (q->task_kind == TASK_PARKED)
            ov_rate_unpark(OV_LISP_RATE_V4_REQUEST, q->task);
        else if (q->task_kind != TASK_NONE)
            thread_cancel(q->task);
    }
    pal_mem_free(MTYPE_OV_LISP_MAP_REQUEST_CONTEXT, q);
}

static int tx_ready(struct ov_lisp_interface *tx)
{
    pthread_mutex_lock(&tx->lock);
    struct ov_lisp_thread_socks *ts = ov_lisp_iface_thread_socks(tx);
    int ok = ts && ((ts->v4 && ts->v4->fd >= 0) || (ts->v6 && ts->v6->fd >= 0));
    pthread_mutex_unlock(&tx->lock);
    return ok;
}

static void query_burst(struct ov_lisp_ttl_query *q);

static int query_burst_run(struct thread *th)
{
    struct ov_lisp_ttl_query *q = th->arg;
    /* A timer repeats: the retry is a one-shot. */
    if (q->task_kind == TASK_TIMER)
        thread_cancel(q->task);
    q->task = NULL;
    q->task_kind = TASK_NONE;
    query_burst(q);
    return 0;
}

static void query_send(struct ov_lisp_ttl_query *q, struct stream *s)
{
    struct ov_lisp_db_range *run = ov_lisp_db_ctx_run(q->ctx);
    struct ov_lisp_locator *loc =
        run && run->set ? ov_lisp_locator_select(run->set->locators, OV_LISP_LOCATOR_ANY, 1, 1) : NULL;
    if (!loc || !hooks.map_request_encode || !s)
        return;
    stream_reset(s);
    uint32_t len = hooks.map_request_encode(q->table, q->tx, &q->current, s);
    if (!len)
        return;
    /* The databases hold IPv4 locators as host-order numbers; the socket
     * sends to network order. */
    struct prefix to;
    ov_lisp_prefix_to_wire(&loc->addr, &to);
    (void)ov_lisp_engine_send(q->tx, s, len, OV_LISP_CONTROL_PORT, &to, to.family == AF_INET, OV_LISP_ST_MAP_REQ_TX);
}

static void query_finish(struct ov_lisp_ttl_query *q)
{
    listnode_remove_data(q->ctx->pending_queries, q);
    query_free(q);
}

static void query_burst(struct ov_lisp_ttl_query *q)
{
    q->tx = q->table->router ? ov_lisp_router_tx_iface(q->table->router) : NULL;
    if (!q->tx || !tx_ready(q->tx)) {
        q->task = ov_timer_add_sec(query_burst_run, q, TTL_QUERY_RETRY_SEC);
        q->task_kind = TASK_TIMER;
        return;
    }
    uint32_t want = q->total - q->sent;
    if (want > OV_LISP_PASS_PACKETS_MAX)
        want = OV_LISP_PASS_PACKETS_MAX;
    uint32_t grant = want, generation = 0;
    (void)ov_lib_rate_control_request(OV_LISP_RATE_V4_REQUEST, 0, &grant, &generation);
    struct stream *s = grant ? stream_create(OV_LISP_BUF_SIZE) : NULL;
    for (uint32_t i = 0; i < grant; i++) {
        query_send(q, s);
        q->sent++;
        struct prefix next;
        ov_lisp_prefix_increment_by(&q->current, 1, &next);
        q->current = next;
    }
    if (s)
        stream_destroy(s);
    if (q->sent >= q->total) {
        query_finish(q);
        return;
    }
    if (grant < want) {
        /* The row's refill queues the task again. */
        q->task = thread_add_parked_event(query_burst_run, q, 0);
        q->task_kind = TASK_PARKED;
        ov_rate_park(OV_LISP_RATE_V4_REQUEST, q->task);
        return;
    }
    /* Behind the loop's messages and sockets, like every pass that goes on. */
    q->task = thread_add_background(query_burst_run, q, 0);
    q->task_kind = TASK_EVENT;
}

static void ttl_query_start(struct ov_lisp_db *db, struct ov_lisp_db_prefix_ctx *c)
{
    struct ov_lisp_table *t = db->owner;
    struct ov_lisp_interface *tx = t && t->router ? ov_lisp_router_tx_iface(t->router) : NULL;
    if (!tx) {
        ov_lisp_log(2, "No iface is available to send Map Request upon TTL expiry\n");
        return;
    }
    if (!c->pending_queries && !(c->pending_queries = list_create()))
        return;
    struct ov_lisp_ttl_query *q = pal_mem_zalloc(MTYPE_OV_LISP_MAP_REQUEST_CONTEXT, sizeof *q);
    if (!q)
        return;
    q->ctx = c;
    q->table = t;
    q->tx = tx;
    q->current = c->prefix;
    q->total = c->span;
    c->pending_queries->del = query_free;
    listnode_append(c->pending_queries, q);
    ov_lisp_log(7, "Sending Map Request on TTL expiry\n");
    query_burst(q);
}

/* ---- aging ------------------------------------------------------------------------------------ */

void ov_lisp_db_age(struct ov_lisp_db *db)
{
    if (!db)
        return;
    int map_cache = (db->flags & OV_LISP_DB_F_MAP_CACHE) != 0;
    struct drops d = {0};
    for (int len = 0; len < OV_LISP_DB_SLOTS; len++) {
        struct ov_lisp_db_slot *slot = db->slots[len];
        for (struct listnode *n = slot ? slot->runs->head : NULL; n; n = n->next) {
            struct ov_lisp_db_range *run = n->data;
            for (struct ov_lisp_db_prefix_ctx *c = ov_lisp_db_ctx_first(run); c; c = ov_lisp_db_ctx_next(run, c)) {
                /* What the context lived of this period: it may have been
                 * made or refreshed `phase` seconds into it. */
                int64_t lived = OV_LISP_DB_AGING_SEC - (c->phase > OV_LISP_DB_AGING_SEC ? OV_LISP_DB_AGING_SEC : c->phase);
                if (c->ttl_left >= lived) {
                    c->phase = 0;
                    c->ttl_left -= lived;
                    if (map_cache && c->ttl_left > 0 && c->ttl_left <= OV_LISP_DB_AGING_SEC &&
                        (!c->pending_queries || c->pending_queries->count == 0) && set_has_locators(run))
                        ttl_query_start(db, c);
                    if (c->ttl_left > 0)
                        continue;
                }
                c->ttl_left = 0;
                if (set_has_locators(run))
                    drops_add(&d, &c->prefix, c->span, &c->registrant, run->set);
            }
        }
    }
    for (uint32_t i = 0; i < d.n && hooks.eids_expired && db->owner; i++)
        hooks.eids_expired(db->owner, &d.items[i].start, d.items[i].count);
    drops_apply(db, &d);
    struct ov_lisp_table *owner = db->owner;
    if (owner && owner->ms_db == db)
        ms_entries_sync(owner);
}

/* ---- site databases ------------------------------------------------------------------------- */

static int same_address(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family)
        return 0;
    return memcmp(a->u.val, b->u.val, a->family == AF_INET6 ? 16 : 4) == 0;
}

static struct ov_lisp_ms_mr *site_record(const struct prefix *addr)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    for (struct listnode *n = c && c->sites && addr ? c->sites->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (same_address(&m->addr, addr))
            return m;
    }
    return NULL;
}

struct ov_lisp_db *ov_lisp_site_db_get(const struct prefix *ms_mr_addr, uint32_t instance)
{
    struct ov_lisp_ms_mr *rec = site_record(ms_mr_addr);
    if (!rec || !rec->instances)
        return NULL;
    struct ov_lisp_global_table *g = hash_lookup(rec->instances, &instance);
    return g ? g->site_db : NULL;
}

int ov_lisp_site_db_lookup(const struct prefix *ms_mr_addr, uint32_t instance, const struct prefix *p,
                           struct list *out)
{
    struct ov_lisp_db *db = ov_lisp_site_db_get(ms_mr_addr, instance);
    int len = 0;
    if (!db || !p || !ov_lisp_db_longest_match(db, p, out, &len))
        return 0;
    (void)db_more_specific_lookup_addr(db, p, out, len + 1, 0);
    return 1;
}

struct ov_lisp_db_range *ov_lisp_site_db_find_range(const struct prefix *ms_mr_addr, uint32_t instance,
                                                    const struct prefix *p)
{
    struct ov_lisp_db *db = ov_lisp_site_db_get(ms_mr_addr, instance);
    return db && p ? ov_lisp_db_find_range(db, p) : NULL;
}

/* The run a local range stands for in a site database: its prefixes,
 * registered by its router (the router's index as an IPv4 host prefix). */
static struct ov_lisp_db_range *local_run(struct ov_lisp_router *r, struct ov_lisp_local_range *range)
{
    struct ov_lisp_local_range_view v;
    memset(&v, 0, sizeof v);
    if (!r || !range || !range_ops.view || range_ops.view(range, &v) != 0)
        return NULL;
    struct prefix source;
    memset(&source, 0, sizeof source);
    source.family = AF_INET;
    source.prefixlen = 32;
    source.u.prefix4.s_addr = r->index;
    struct ov_lisp_db_range *run = ov_lisp_db_range_new(&v.start, v.count, &source);
    if (!run)
        return NULL;
    run->rec.ttl = v.ttl;
    run->rec.flags = v.proxy_reply ? OV_LISP_REC_F_PROXY_REPLY : 0;
    return run;
}

void ov_lisp_site_db_local_range_add(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m,
                                     struct ov_lisp_local_range *range, struct list *locators)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (!t || !m || !c || !c->sites)
        return;
    struct ov_lisp_db_range *run = local_run(r, range);
    if (!run)
        return;
    struct ov_lisp_ms_mr *rec = site_record(&m->addr);
    if (!rec) {
        rec = pal_mem_zalloc(MTYPE_OV_LISP_MS_MR, sizeof *rec);
        if (!rec) {
            ov_lisp_db_range_free(run);
            return;
        }
        *rec = *m;
        /* The record outlives the table it was copied from, and is no
         * object of the configuration. */
        rec->instances = NULL;
        rec->table = NULL;
        rec->flags &= (uint8_t)~OV_LISP_MS_MR_F_COUNTED;
        listnode_append(c->sites, rec);
    }
    struct ov_lisp_global_table *g = ov_lisp_global_table_get(rec, t, 1);
    if (!g || !g->site_db) {
        ov_lisp_db_range_free(run);
        return;
    }
    (void)ov_lisp_db_insert(g->site_db, run, locators, NULL);
}

void ov_lisp_site_db_local_range_remove(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m,
                                        struct ov_lisp_local_range *range, struct list *locators)
{
    if (!t || !m || !(m->flags & (OV_LISP_MS_MR_F_EXTERNAL | OV_LISP_MS_MR_F_UP)))
        return;
    struct ov_lisp_ms_mr *rec = site_record(&m->addr);
    if (!rec || !rec->instances || rec->instances->count == 0)
        return;
    struct ov_lisp_global_table *g = ov_lisp_global_table_get(rec, t, 0);
    if (!g || !g->site_db)
        return;
    struct ov_lisp_db_range *run = local_run(r, range);
    if (!run)
        return;
    ov_lisp_db_remove(g->site_db, run, locators);
    ov_lisp_db_range_free(run);
}
