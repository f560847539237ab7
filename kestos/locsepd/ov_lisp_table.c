/* EID tables: the message of code 3 and the table objects. */
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_site_db.h"
#include "ov_lisp_table.h"
#include "pal_memory.h"
#include "thread.h"

static void (*db_aging)(struct ov_lisp_db *db) = ov_lisp_db_age;

void ov_lisp_set_db_aging(void (*fn)(struct ov_lisp_db *db)) { db_aging = fn; }

/* ---- learned-statistics hashes --------------------------------------------------- */

uint32_t ov_lisp_learned_stat_key(void *key)
{
    const struct prefix *p = key;
    if (p->family == AF_INET) {
        uint32_t a = p->u.prefix4.s_addr;
        return p->prefixlen == 0 ? 0 : (p->prefixlen >= 32 ? a : a & ~(0xffffffffu >> p->prefixlen));
    }
    uint32_t w[4];
    for (int i = 0; i < 4; i++) {
        w[i] = (uint32_t)p->u.val[4 * i] << 24 | (uint32_t)p->u.val[4 * i + 1] << 16 |
               (uint32_t)p->u.val[4 * i + 2] << 8 | p->u.val[4 * i + 3];
    }
    return w[0] | w[1] << 8 | w[2] << 16 | w[3] << 24;
}

/* Every record of these hashes begins with its key prefix. */
static int stat_cmp(void *data, void *key) { return ov_lisp_addr_compare(data, key) == 0; }

static struct hash_table *stat_hash(void)
{
    return hash_create(OV_LISP_STAT_BUCKETS, ov_lisp_learned_stat_key, stat_cmp);
}

static void *ms_stat_make(void *key)
{
    struct ov_lisp_ms_learned_stat *s = pal_mem_zalloc(MTYPE_OV_LISP_MS_LEARNED_STAT, sizeof *s);
    if (s)
        prefix_copy(&s->eid, key);
    return s;
}

/* A map server keeps one statistic per registered prefix: a hash holding
 * four times as many as it has buckets is moved into one eight times wider,
 * so that a lookup walks a short chain however many EIDs register (a fixed
 * 1024 buckets made each of 100,000 registrations walk some fifty). */
static void stat_hash_fit(struct hash_table **h)
{
    struct hash_table *old = *h;
    if (!old || old->count <= old->size * 4 || old->size >= (1u << 20))
        return;
    struct hash_table *grown = hash_create(old->size * 8, old->hash_key, old->hash_cmp);
    if (!grown)
        return;
    for (uint32_t i = 0; i < old->size; i++)
        for (struct hash_backet *e = old->index[i]; e; e = e->next)
            /* Each record begins with its key. */
            if (!hash_push(grown, e->data, e->data)) {
                hash_clean(grown, NULL);
                hash_free(grown);
                return;
            }
    hash_clean(old, NULL);
    hash_free(old);
    *h = grown;
}

static struct ov_lisp_ms_learned_stat *ms_stat_get(struct ov_lisp_table *t, const struct prefix *registrant,
                                                   const struct prefix *eid)
{
    stat_hash_fit(&t->ms_stats);
    struct ov_lisp_ms_learned_stat *s = hash_get_data(t->ms_stats, (void *)eid, ms_stat_make);
    if (s && registrant)
        prefix_copy(&s->registrant, registrant);
    return s;
}

struct ov_lisp_ms_learned_stat *ov_lisp_ms_learned_stat_get(struct ov_lisp_table *t, const struct prefix *registrant,
                                                            const struct prefix *eid)
{
    if (!t || !t->ms_stats)
        return NULL;
    ov_lisp_ms_learned_fold(t);
    return ms_stat_get(t, registrant, eid);
}

/* ---- counted runs ---------------------------------------------------------------------- */

/* Runs a table keeps before it adds them in: a registrant whose records
 * group differently each time would otherwise grow them without end. */
#define MS_STAT_RUNS_MAX 65536

static uint32_t run_key(void *key)
{
    const struct ov_lisp_ms_stat_run *r = key;
    return ov_lisp_learned_stat_key((void *)&r->first) ^ r->span;
}

static int run_cmp(void *data, void *key)
{
    const struct ov_lisp_ms_stat_run *a = data, *b = key;
    return a->span == b->span && ov_lisp_addr_compare(&a->first, &b->first) == 0 &&
           a->first.prefixlen == b->first.prefixlen && prefix_same(&a->registrant, &b->registrant);
}

static void counters_add(struct ov_lisp_learned_stat *to, const struct ov_lisp_learned_stat *from)
{
    for (int i = 0; i < OV_LISP_LEARNED_COUNTERS; i++)
        to->counter[i] += from->counter[i];
}

void ov_lisp_ms_learned_fold(struct ov_lisp_table *t)
{
    if (!t || !t->runs_head)
        return;
    struct ov_lisp_ms_stat_run *r = t->runs_head;
    t->runs_head = t->runs_tail = NULL;
    if (t->ms_stat_runs)
        hash_clean(t->ms_stat_runs, NULL);
    while (r) {
        struct prefix eid = r->first;
        for (uint32_t i = 0; i < r->span && t->ms_stats; i++) {
            struct ov_lisp_ms_learned_stat *st = ms_stat_get(t, &r->registrant, &eid);
            if (st) {
                counters_add(&st->counters, &r->each);
                if (i + 1 == r->span)
                    counters_add(&st->counters, &r->last);
            }
            struct prefix next;
            ov_lisp_prefix_increment_by(&eid, 1, &next);
            eid = next;
        }
        struct ov_lisp_ms_stat_run *done = r;
        r = r->next;
        pal_mem_free(MTYPE_OV_LISP_MS_LEARNED_STAT, done);
    }
}

static void *run_make(void *key)
{
    const struct ov_lisp_ms_stat_run *k = key;
    struct ov_lisp_ms_stat_run *r = pal_mem_zalloc(MTYPE_OV_LISP_MS_LEARNED_STAT, sizeof *r);
    if (r) {
        prefix_copy(&r->first, &k->first);
        r->span = k->span;
        prefix_copy(&r->registrant, &k->registrant);
    }
    return r;
}

void ov_lisp_ms_learned_count_run(struct ov_lisp_table *t, const struct prefix *registrant, const struct prefix *first,
                                  uint32_t span, int number, int last_number)
{
    if (!t || !t->ms_stats || !span)
        return;
    /* The last registrant of a prefix is the one its record keeps: runs of
     * another registrant are added in first, so that the order of the runs
     * never decides it. */
    if (t->runs_head && (!prefix_same(&t->runs_head->registrant, registrant) ||
                         !t->ms_stat_runs || t->ms_stat_runs->count >= MS_STAT_RUNS_MAX))
        ov_lisp_ms_learned_fold(t);
    struct ov_lisp_ms_stat_run *r = NULL;
    if (t->ms_stat_runs) {
        struct ov_lisp_ms_stat_run probe;
        memset(&probe, 0, sizeof probe);
        prefix_copy(&probe.first, first);
        probe.span = span;
        prefix_copy(&probe.registrant, registrant);
        stat_hash_fit(&t->ms_stat_runs);
        int found = 0;
        struct hash_backet *b = hash_get(t->ms_stat_runs, &probe, run_make, &found);
        r = b ? b->data : NULL;
        if (r && !found) {
            if (t->runs_tail)
                t->runs_tail->next = r;
            else
                t->runs_head = r;
            t->runs_tail = r;
        }
    }
    if (!r) {
        /* No room for a run: prefix by prefix, as it is read. */
        ov_lisp_ms_learned_fold(t);
        struct prefix eid = *first;
        struct ov_lisp_ms_learned_stat *st = NULL;
        for (uint32_t i = 0; i < span; i++) {
            st = ms_stat_get(t, registrant, &eid);
            if (st)
                ov_lisp_learned_stat_inc(number, &st->counters);
            struct prefix next;
            ov_lisp_prefix_increment_by(&eid, 1, &next);
            eid = next;
        }
        if (st && last_number)
            ov_lisp_learned_stat_inc(last_number, &st->counters);
        return;
    }
    ov_lisp_learned_stat_inc(number, &r->each);
    if (last_number)
        ov_lisp_learned_stat_inc(last_number, &r->last);
}

static void runs_free(struct ov_lisp_table *t)
{
    for (struct ov_lisp_ms_stat_run *r = t->runs_head, *next; r; r = next) {
        next = r->next;
        pal_mem_free(MTYPE_OV_LISP_MS_LEARNED_STAT, r);
    }
    t->runs_head = t->runs_tail = NULL;
    if (t->ms_stat_runs) {
        hash_clean(t->ms_stat_runs, NULL);
        hash_free(t->ms_stat_runs);
        t->ms_stat_runs = NULL;
    }
}

static void *peer_stat_make(void *key)
{
    struct ov_lisp_peer_learned_stat *s = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_PEER_LEARNED_STAT, sizeof *s);
    if (s)
        prefix_copy(&s->peer, key);
    return s;
}

void ov_lisp_peer_learned_count(struct ov_lisp_table *t, const struct prefix *peer, int number)
{
    if (!t || !t->remote || !t->remote->peer_stats)
        return;
    pthread_mutex_lock(&t->remote->peer_lock);
    struct ov_lisp_peer_learned_stat *ps = hash_get_data(t->remote->peer_stats, (void *)peer, peer_stat_make);
    if (ps)
        ov_lisp_learned_stat_inc(number, &ps->counters);
    pthread_mutex_unlock(&t->remote->peer_lock);
}

struct ov_lisp_peer_learned_stat *ov_lisp_peer_learned_stat_remove(struct ov_lisp_table *t, const struct prefix *peer)
{
    if (!t || !t->remote || !t->remote->peer_stats)
        return NULL;
    pthread_mutex_lock(&t->remote->peer_lock);
    struct ov_lisp_peer_learned_stat *ps = hash_release(t->remote->peer_stats, (void *)peer);
    pthread_mutex_unlock(&t->remote->peer_lock);
    return ps;
}

static struct ov_lisp_table *etr_owner;
static void *etr_info_make(void *key)
{
    struct ov_lisp_etr_timeout_info *e = pal_mem_zalloc(MTYPE_OV_LISP_MS_ETR_TIMEOUT_INFO, sizeof *e);
    if (e) {
        prefix_copy(&e->etr, key);
        e->table = etr_owner;
    }
    return e;
}

struct ov_lisp_etr_timeout_info *ov_lisp_etr_timeout_info_get(struct ov_lisp_table *t, const struct prefix *etr)
{
    if (!t || !t->etr_timeouts)
        return NULL;
    etr_owner = t;
    struct ov_lisp_etr_timeout_info *e = hash_get_data(t->etr_timeouts, (void *)etr, etr_info_make);
    etr_owner = NULL;
    return e;
}

void ov_lisp_etr_timeout_info_remove(struct ov_lisp_table *t, const struct prefix *etr)
{
    if (t && t->etr_timeouts)
        (void)hash_release(t->etr_timeouts, (void *)etr);
}

static void ms_stat_free(void *s) { pal_mem_free(MTYPE_OV_LISP_MS_LEARNED_STAT, s); }
static void peer_stat_free(void *s) { pal_mem_free(MTYPE_OV_LISP_REMOTE_PEER_LEARNED_STAT, s); }
static void etr_info_free(void *data)
{
    struct ov_lisp_etr_timeout_info *e = data;
    if (e->timer)
        thread_cancel(e->timer);
    pal_mem_free(MTYPE_OV_LISP_MS_ETR_TIMEOUT_INFO, e);
}

/* ---- create and destroy -------------------------------------------------------------- */

static int db_aging_tick(struct thread *t)
{
    struct ov_lisp_db *db = t->arg;
    db->last_tick = ov_time_msec();
    if (db_aging)
        db_aging(db);
    return 0;
}

static struct ov_lisp_db *table_db(struct ov_lisp_table *t, uint8_t flags)
{
    struct ov_lisp_db *db = ov_lisp_db_create();
    if (!db)
        return NULL;
    db->flags = flags;
    db->owner = t;
    db->last_tick = ov_time_msec();
    if (thread_master_current())
        db->aging = ov_timer_add_sec(db_aging_tick, db, OV_LISP_DB_AGING_SEC);
    return db;
}

static void remote_info_free(struct ov_lisp_remote_eid_info *ri)
{
    if (!ri)
        return;
    ov_lisp_db_destroy(ri->map_cache);
    if (ri->peer_stats) {
        hash_clean(ri->peer_stats, peer_stat_free);
        hash_free(ri->peer_stats);
    }
    pthread_mutex_destroy(&ri->peer_lock);
    pal_mem_free(MTYPE_OV_LISP_REMOTE_EID_RLOC_LEARNED_INFO, ri);
}

/* ---- the workers' copies of a table ------------------------------------------------- */

static void views_send_one(struct ov_lisp_table *t, uint8_t which)
{
    /* The local ranges first: a locator's change reaches the registering
     * chunks before the queries whose Map-Requests carry it. */
    if (which & OV_LISP_VIEWS_LOCAL)
        ov_lisp_local_range_views_send(t);
    if (which & OV_LISP_VIEWS_REMOTE)
        ov_lisp_remote_range_views_send(t);
}

/* The end of thread 0's turn: every table marked during it gets its copies. */
static int views_send(struct thread *task)
{
    struct ov_lisp_thread_ctx *c = task->arg;
    c->views_send = NULL;
    struct ov_lisp_table *t;
    while (c->views_due && (t = listnode_head(c->views_due)) != NULL) {
        listnode_remove_data(c->views_due, t);
        uint8_t which = t->views_due;
        t->views_due = 0;
        t->views_owner = NULL;
        views_send_one(t, which);
    }
    return 0;
}

void ov_lisp_table_views_due(struct ov_lisp_table *t, uint8_t which)
{
    /* Without child threads the passes read the table itself; once they
     * have ended nobody is left to tell. */
    if (!t || !which || ov_lisp_child_threads() <= 0 || ov_lisp_children_ended())
        return;
    /* A table whose contents went waits only for its record's release:
     * nothing of it is left to copy, and the mark would outlive it. */
    if (!t->local_ranges && !t->remote_ranges)
        return;
    struct ov_lisp_thread_ctx *c = t->views_owner ? t->views_owner : ov_lisp_thread_ctx_current();
    if (!c)
        return;
    if (!t->views_owner) {
        if ((!c->views_due && (c->views_due = list_create()) == NULL) || !listnode_append(c->views_due, t)) {
            /* Nothing to hold the mark in: the copies go now. */
            views_send_one(t, which);
            return;
        }
        t->views_owner = c;
    }
    t->views_due |= which;
    if (!c->views_send)
        c->views_send = thread_add_event(views_send, c, 0);
}

void ov_lisp_table_views_forget_all(struct ov_lisp_thread_ctx *c)
{
    if (c->views_send) {
        thread_cancel(c->views_send);
        c->views_send = NULL;
    }
    for (struct listnode *n = c->views_due ? c->views_due->head : NULL; n; n = n->next) {
        struct ov_lisp_table *t = n->data;
        t->views_owner = NULL;
        t->views_due = 0;
    }
    list_destroy(c->views_due);
    c->views_due = NULL;
}

/* A table whose contents go is due nothing, and keeps no copy. */
static void views_forget(struct ov_lisp_table *t)
{
    if (t->views_owner && t->views_owner->views_due)
        listnode_remove_data(t->views_owner->views_due, t);
    t->views_owner = NULL;
    t->views_due = 0;
    for (int f = 0; f < 2; f++) {
        ov_lisp_engine_view_free(t->views_sent[f]);
        t->views_sent[f] = NULL;
    }
}

/* The timers stop at once; the memory waits for the child threads. */
static void table_stop_timers(struct ov_lisp_table *t)
{
    if (t->ms_db && t->ms_db->aging) {
        thread_cancel(t->ms_db->aging);
        t->ms_db->aging = NULL;
    }
    if (t->remote && t->remote->map_cache && t->remote->map_cache->aging) {
        thread_cancel(t->remote->map_cache->aging);
        t->remote->map_cache->aging = NULL;
    }
}

/* Thread 0's part of a table: its timers, ranges, MS/MRs, accept prefixes
 * and databases go now, while the router they name is still there; the
 * ranges' workers are told to stop before the table's record is released,
 * so no worker runs a pass of this table after its release arrives. */
static void table_contents_free(struct ov_lisp_table *t)
{
    table_stop_timers(t);
    /* Before the MS/MRs: a draining range leaves their site databases. */
    list_destroy(t->draining_ranges);
    t->draining_ranges = NULL;
    list_destroy(t->local_ranges);
    t->local_ranges = NULL;
    list_destroy(t->ms_mrs);
    t->ms_mrs = NULL;
    list_destroy(t->accept_prefixes);
    t->accept_prefixes = NULL;
    list_destroy(t->remote_ranges);
    t->remote_ranges = NULL;
    ov_lisp_ms_entries_forget(t);
    ov_lisp_db_destroy(t->ms_db);
    t->ms_db = NULL;
    if (t->remote) {
        ov_lisp_db_destroy(t->remote->map_cache);
        t->remote->map_cache = NULL;
    }
    runs_free(t);
    if (t->ms_stats) {
        hash_clean(t->ms_stats, ms_stat_free);
        hash_free(t->ms_stats);
        t->ms_stats = NULL;
    }
    if (t->etr_timeouts) {
        hash_clean(t->etr_timeouts, etr_info_free);
        hash_free(t->etr_timeouts);
        t->etr_timeouts = NULL;
    }
    /* Last: what went above may have marked the table. */
    views_forget(t);
}

/* What a worker's pass still reads until its stop arrives: the record and
 * the remote peers' statistics (under their lock). */
static void table_record_free(void *obj)
{
    struct ov_lisp_table *t = obj;
    ov_lisp_budget_give(OV_LISP_BUDGET_TABLES, 1);
    remote_info_free(t->remote);
    pal_mem_free(MTYPE_OV_LISP_TABLE, t);
}

static void table_free(struct ov_lisp_table *t)
{
    table_contents_free(t);
    table_record_free(t);
}

struct ov_lisp_table *ov_lisp_table_create(void)
{
    if (ov_lisp_budget_take(OV_LISP_BUDGET_TABLES, 1, "EID table") < 0)
        return NULL;
    struct ov_lisp_table *t = pal_mem_zalloc(MTYPE_OV_LISP_TABLE, sizeof *t);
    if (!t) {
        ov_lisp_budget_give(OV_LISP_BUDGET_TABLES, 1);
        return NULL;
    }
    t->ms_mrs = list_create();
    if (t->ms_mrs)
        t->ms_mrs->del = ov_lisp_ms_mr_destroy;
    t->accept_prefixes = list_create();
    if (t->accept_prefixes)
        t->accept_prefixes->del = ov_lisp_ms_record_free;
    t->local_ranges = list_create();
    if (t->local_ranges)
        t->local_ranges->del = ov_lisp_local_range_free;
    t->remote_ranges = list_create();
    if (t->remote_ranges)
        t->remote_ranges->del = ov_lisp_remote_range_free;
    t->ms_stats = stat_hash();
    t->ms_stat_runs = hash_create(OV_LISP_STAT_BUCKETS, run_key, run_cmp);
    t->etr_timeouts = stat_hash();
    t->remote = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_EID_RLOC_LEARNED_INFO, sizeof *t->remote);
    if (t->remote) {
        pthread_mutex_init(&t->remote->peer_lock, NULL);
        t->remote->peer_stats = stat_hash();
    }
    t->ms_db = table_db(t, OV_LISP_DB_F_REPLACE);
    if (t->remote)
        t->remote->map_cache = table_db(t, OV_LISP_DB_F_MAP_CACHE);
    if (!t->ms_mrs || !t->accept_prefixes || !t->local_ranges || !t->remote_ranges || !t->ms_stats || !t->ms_stat_runs ||
        !t->etr_timeouts || !t->remote || !t->remote->peer_stats || !t->ms_db || !t->remote->map_cache) {
        table_free(t);
        return NULL;
    }
    return t;
}

void ov_lisp_table_destroy(struct ov_lisp_table *t)
{
    if (!t)
        return;
    struct ov_lisp_router *r = t->router;
    if (r && r->by_instance) {
        pthread_mutex_lock(&r->lock);
        if (hash_lookup(r->by_instance, &t->instance) == t)
            (void)hash_release(r->by_instance, &t->instance);
        pthread_mutex_unlock(&r->lock);
    }
    table_contents_free(t);
    /* Child threads may still be in a pass of the table: the record goes
     * with the last one's release. */
    ov_lisp_release(t, table_record_free);
}

/* ---- MS/MR connection ------------------------------------------------------------------- */

void ov_lisp_table_ms_mr_advertise(struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (ov_lisp_router_mode(r) == OV_LISP_MODE_MS_MR) {
        if (ov_lisp_router_tx_iface(r)) {
            if (c && c->advertising && !listnode_lookup(c->advertising, r))
                listnode_append(c->advertising, r);
            ov_lisp_log(6, "MS/MR index %u, instance id %u is advertising itself as up\n", r->index, t->instance);
            ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_UP, r->port_id, r->index, t->instance);
        } else {
            ov_lisp_log(6, "MS/MR index %u, instance id %u is not advertising itself as up as tx interface is not up\n",
                        r->index, t->instance);
        }
        return;
    }
    if (t->options & OV_LISP_TBL_F_MS_MR_ALL) {
        ov_lisp_log(6, "Requesting MS/MR to advertise themselves\n");
        if (c && c->advertising && c->advertising->head ) {
            struct ov_lisp_router *ms = c->advertising->head->data;
            ov_lisp_ms_mr_advertised_up(r->port_id, t->instance, ms->index, r, t, ms);
        }
        return;
    }
    ov_lisp_log(6, "Internal MS/MR is configured in custom mode\n");
}

/* ---- add and delete ------------------------------------------------------------------------ */

static const char *on_off(int on) { return on ? "Enabled" : "Disabled"; }

static int table_add(struct ov_rd *pl)
{
    uint32_t router = ov_rd_u32_at(pl, OV_LISP_TBL_ROUTER);
    uint32_t index = ov_rd_u32_at(pl, OV_LISP_TBL_INDEX);
    uint32_t iid = ov_rd_u32_at(pl, OV_LISP_TBL_IID);
    uint32_t end = ov_rd_u32_at(pl, OV_LISP_TBL_IID_END);
    uint8_t options = ov_rd_u8_at(pl, OV_LISP_TBL_FLAGS);
    uint32_t max_records = ov_rd_u32_at(pl, OV_LISP_TBL_MAX_RECORDS);
    uint32_t caching = ov_rd_u32_at(pl, OV_LISP_TBL_CACHING);
    uint8_t auth = ov_rd_u8_at(pl, OV_LISP_TBL_AUTH);
    uint8_t key_len = ov_rd_u8_at(pl, OV_LISP_TBL_KEY_LEN);
    uint32_t timeout = ov_rd_u32_at(pl, OV_LISP_TBL_CACHE_TIMEOUT);
    uint32_t ttl = ov_rd_u32_at(pl, OV_LISP_TBL_NEG_TTL);
    uint8_t act = ov_rd_u8_at(pl, OV_LISP_TBL_NEG_ACT);
    uint8_t rsvd = ov_rd_u8_at(pl, OV_LISP_TBL_NEG_RSVD);
    uint16_t reserved = ov_rd_u16_at(pl, OV_LISP_TBL_NEG_RESERVED);
    uint16_t version = ov_rd_u16_at(pl, OV_LISP_TBL_MAP_VERSION);
    /* The key field holds 52 bytes: a longer stated length reads no further. */
    if (key_len > OV_LISP_KEY_LEN)
        key_len = OV_LISP_KEY_LEN;
    uint8_t key[OV_LISP_KEY_LEN] = {0};
    ov_rd_bytes_at(pl, OV_LISP_TBL_KEY, key, key_len);
    ov_lisp_log(6,
                "Adding Table: Router Index %u, Table Index %u, Instance Id %u, Range End Instance Id %u, MS/MR %s, "
                "Glean Capability %s, SMR Generation %s, Max Records To Store %u, Reachability Check %s, Key Length %u, "
                "Authentication %s, Caching %s, Timeout %u, Allow All EIDs %s, Negative Map-Reply %s, TTL %u, Act %u, "
                "Reserved %u, Rsvd %u, Map Version %u\n",
                router, index, iid, end, (options & OV_LISP_TBL_F_MS_MR_ALL) ? "ALL" : "Custom",
                on_off(options & OV_LISP_TBL_F_GLEAN), on_off(options & OV_LISP_TBL_F_SMR), max_records & 0xffff,
                (options & OV_LISP_TBL_F_RLOC_PROBE) ? "RLOC Probe" : "Disabled", key_len,
                (auth & OV_LISP_TBL_A_SHA256) ? "SHA-256" : "SHA-1", on_off(caching & OV_LISP_TBL_CACHE_ON), timeout,
                on_off(auth & OV_LISP_TBL_A_ALLOW_ALL),
                (auth & OV_LISP_TBL_A_AUTO_COMPOSE) ? "Auto Compose" : "use user defined values", ttl, act, reserved,
                rsvd, version);
    struct ov_gen_router *g = ov_lisp_router_find(router, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r) {
        ov_lisp_log(2, "Adding Table event for unknown Router Index %u\n", router);
        return OV_LISP_RC_EXISTS;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Adding Table event for Router Index %u without a table container\n", router);
        return OV_LISP_RC_DONE;
    }
    if ((uint64_t)end >= (uint64_t)iid + OV_LISP_TABLE_RANGE_MAX) {
        ov_lisp_log(2, "Adding Table event for Router Index %u, Table Index %u: instance range cut to %u instances\n",
                    router, index, OV_LISP_TABLE_RANGE_MAX);
        end = iid + OV_LISP_TABLE_RANGE_MAX - 1;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint64_t id = iid; id <= end; id++) {
        if (ov_lisp_router_table_find(r, (uint32_t)id)) {
            ov_lisp_log(2, "Adding Table event for Router Index %u, Table Index %u failed because of duplicate instance id &u\n",
                        router, index);
            continue;
        }
        struct ov_lisp_table *t = ov_lisp_table_create();
        if (!t) {
            ov_lisp_log(2, "Adding Table event for Router Index %u, Table Index %u: no table made\n", router, index);
            rc = OV_LISP_RC_REFUSED;
            break;
        }
        t->router = r;
        t->index = index;
        t->instance = (uint32_t)id;
        t->options = options;
        t->max_records = (uint16_t)max_records;
        t->caching = (uint8_t)(caching & OV_LISP_TBL_CACHE_ON);
        t->key_len = key_len;
        memcpy(t->key, key, key_len);
        t->auth_flags = (uint8_t)(auth & (OV_LISP_TBL_A_SHA256 | OV_LISP_TBL_A_ALLOW_ALL | OV_LISP_TBL_A_AUTO_COMPOSE |
                                          OV_LISP_TBL_A_AUTHORITATIVE));
        t->neg_ttl = ttl;
        t->neg_act = act;
        t->neg_rsvd = rsvd;
        t->neg_reserved = reserved;
        t->map_version = version;
        t->timeout = timeout;
        pthread_mutex_lock(&r->lock);
        /* The instance is the table's own key; its index is shared. */
        struct hash_backet *b = r->by_instance ? hash_push(r->by_instance, &t->instance, t) : NULL;
        if (b && !hash_push(r->tables, &t->index, t)) {
            (void)hash_release(r->by_instance, &t->instance);
            b = NULL;
        }
        pthread_mutex_unlock(&r->lock);
        if (!b) {
            table_free(t);
            break;
        }
        ov_lisp_table_ms_mr_advertise(r, t);
    }
    return rc;
}

static int index_match(void *data, void *key) { return ((struct ov_lisp_table *)data)->index == *(uint32_t *)key; }
static void table_release(void *data) { ov_lisp_table_destroy(data); }

int ov_lisp_table_delete(uint32_t router, uint32_t index)
{
    ov_lisp_log(6, "Delete Table: Router Index %u, Table Index %u\n", router, index);
    struct ov_gen_router *g = ov_lisp_router_find(router, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r) {
        ov_lisp_log(2, "Delete Table event for unknown Router Index %u\n", router);
        return OV_LISP_RC_EXISTS;
    }
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (ov_lisp_router_mode(r) == OV_LISP_MODE_MS_MR && r->tables && r->tables->count == 1 && c && c->advertising)
        listnode_remove_data(c->advertising, r);
    if (!r->tables)
        return OV_LISP_RC_DONE;
    /* Its map servers drop its registrations now, not after their TTL. */
    struct ov_lisp_tables_of going = ov_lisp_tables_of_index(r, index);
    for (uint32_t i = 0; i < going.n; i++)
        ov_lisp_etr_deregister_table(r, going.t[i], NULL);
    free(going.t);
    /* The router's service mode bit stays: later Map-Requests of the
     * router still go out by its mode. */
    pthread_mutex_lock(&r->lock);
    hash_remove_matching(r->tables, &index, index_match, table_release, 0);
    pthread_mutex_unlock(&r->lock);
    return OV_LISP_RC_DONE;
}

/* ---- the EID-to-RLOC learned-information request ------------------------------------------ */

static void traffic_reply(ov_lisp_msg *msg)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t router = ov_rd_u32_at(&pl, OV_LISP_LI_ROUTER);
    uint32_t index = ov_rd_u32_at(&pl, OV_LISP_TREQ_TABLE);
    uint32_t word2 = ov_rd_u32_at(&pl, OV_LISP_TREQ_WORD2);
    struct ov_gen_router *g = ov_lisp_router_find(router, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r) {
        ov_lisp_log(2, "Router Index %u does not exist\n", router);
        return;
    }
    struct ov_lisp_table *t = NULL;
    pthread_mutex_lock(&r->lock);
    if (r->tables)
        t = hash_lookup(r->tables, &index);
    pthread_mutex_unlock(&r->lock);
    if (!t) {
        ov_lisp_log(2, "Table Index %u does not exist\n", index);
        return;
    }
    if (!t->remote) {
        ov_lisp_log(2, "Table Index %u does not have RLOC Mapping\n", index);
        return;
    }
    uint16_t total = OV_FRAME_HEAD_LEN + OV_LISP_TREP_PAYLOAD;
    uint8_t *f = calloc(1, total);
    if (!f)
        return;
    static const uint8_t block[OV_LISP_TREP_FIXED_BLOCK_LEN] = OV_LISP_TREP_FIXED_BLOCK;
    uint8_t *out = f + OV_FRAME_HEAD_LEN;
    ov_rd_bytes_at(&pl, OV_LISP_LI_CLIENT, out, OV_LISP_LI_CLIENT_LEN);
    struct ov_wr w;
    ov_wr_init(&w, out, OV_LISP_TREP_PAYLOAD);
    ov_wr_u32_at(&w, OV_LISP_LI_ROUTER, router);
    ov_wr_u32_at(&w, OV_LISP_TREP_TABLE, index);
    ov_wr_u32_at(&w, OV_LISP_TREP_WORD2, word2);
    ov_wr_u32_at(&w, OV_LISP_TREP_RECORDS_LEN, OV_LISP_TREP_FIXED_BLOCK_LEN);
    ov_wr_u8_at(&w, OV_LISP_TREP_LAST, OV_LISP_TREP_LAST_FRAME);
    memcpy(out + OV_LISP_TREP_RECORDS, block, sizeof block);
    ov_frame_hdr fh = {OV_APP_LISP, (uint8_t)ov_port_get(), (uint16_t)(total - OV_FRAME_HDR_LEN)};
    ov_msg_hdr mh = {0, OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, 0, 0, OV_LISP_TREP_PAYLOAD};
    ov_frame_head_write(f, &fh, &mh);
    ov_lisp_log(2, "LISP Traffic is not supported in this Load Module\n");
    ov_lisp_log(8, "Remote EID Learned Info(Last) sent for router %u len %d\n", router, (int)fh.length);
    ov_lisp_frame_post(f, total, OV_LISP_PRIO_LEARNED);
}

static int learned_drain(struct thread *th)
{
    struct ov_lisp_thread_ctx *c = th->arg;
    c->learned_drain = NULL;
    ov_lisp_msg *msg = listnode_head(c->learned_queue);
    if (!msg)
        return 0;
    listnode_remove_data(c->learned_queue, msg);
    traffic_reply(msg);
    ov_lisp_msg_drop(msg);
    if (c->learned_queue->count && !c->learned_drain)
        c->learned_drain = thread_add_event(learned_drain, c, 0);
    return 0;
}

static int learned_request(ov_lisp_msg *msg)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (!c || !c->learned_queue || c->learned_queue->count >= OV_LISP_LEARNED_QUEUE_MAX) {
        ov_lisp_log(2, "EID-RLOC learned information request dropped: %u requests wait\n",
                    c && c->learned_queue ? c->learned_queue->count : 0);
        ov_lisp_msg_drop(msg);
        return 0;
    }
    listnode_append(c->learned_queue, msg);
    if (!c->learned_drain)
        c->learned_drain = thread_add_event(learned_drain, c, 0);
    return 0;
}

/* ---- the table message ------------------------------------------------------------------------ */

int ov_lisp_table_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        uint32_t index = ov_rd_u32_at(&pl, OV_LISP_TBL_INDEX);
        struct ov_lisp_blocking b;
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE, OV_LISP_ES_LIST_ROUTER, index,
                              "Processing activate table event LISP Index %d, is_blocking %d\n");
        /* A short add is answered too, and its activation reported done:
         * the library's activation must not wait on it. */
        int rc = len < OV_LISP_TBL_ENABLE_STATED ? OV_LISP_RC_SHORT : table_add(&pl);
        ov_lisp_reply(msg, (uint8_t)rc, OV_LISP_PRIO_ANSWER);
        ov_lisp_blocking_done(&b, "Processed activate lisp table event LISP Index %d\n", index);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_TBL_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg,
                             (uint8_t)ov_lisp_table_delete(ov_rd_u32_at(&pl, OV_LISP_TBL_ROUTER), ov_rd_u32_at(&pl, OV_LISP_TBL_INDEX)),
                             OV_LISP_PRIO_ANSWER);
    case OV_LISP_SUB_EID_RLOC_MAP_LEARNED:
        if (len < OV_LISP_TREQ_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return learned_request(msg);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}
