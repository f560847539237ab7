/* The records of one EID table in a learned-information reply: the map
 * cache's live mappings (remote EIDs), or db5's live registrations and the
 * table's map-server statistics (map server). A record whose locators do
 * not fit the frame goes on in the next one as a copy of its head counting
 * only that frame's locators. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_learned.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_table.h"

/* Room a record needs before it is begun: its head and one locator item
 * (a statistics record and an unresolved prefix have none). */
#define ROOM_REMOTE (OV_LISP_REID_LEN + OV_LISP_LITEM_LEN)
#define ROOM_REGISTRATION (OV_LISP_MSREC_LEN + OV_LISP_LITEM_LEN)

/* The address's bytes: the database holds IPv4 as a host-order number. */
static void addr_bytes(const struct prefix *p, uint8_t out[OV_LISP_ADDR_LEN])
{
    memset(out, 0, OV_LISP_ADDR_LEN);
    if (p->family == AF_INET) {
        uint32_t a = htonl(p->u.prefix4.s_addr);
        memcpy(out, &a, 4);
    } else if (p->family == AF_INET6) {
        memcpy(out, p->u.val, 16);
    }
}

static void put32(uint8_t *at, uint32_t v)
{
    at[0] = (uint8_t)(v >> 24);
    at[1] = (uint8_t)(v >> 16);
    at[2] = (uint8_t)(v >> 8);
    at[3] = (uint8_t)v;
}

/* A record's bytes, begun when `room` is left (else in a new frame). */
static uint8_t *record_begin(struct ov_lisp_li_packer *p, uint32_t room, uint32_t len, uint32_t iid)
{
    uint8_t *at = ov_lisp_li_reserve(p, room, iid, 1);
    if (at)
        p->used -= room - len;
    return at;
}

/* One record's locator items after its head `head` of `len` bytes. */
struct record_out {
    struct ov_lisp_li_packer *p;
    uint32_t iid;
    uint8_t *head;
    uint32_t len;
    uint32_t count_at;
    uint32_t count;
};

static void item_put(struct record_out *o, const struct ov_lisp_locator *l, int more)
{
    uint8_t *at = ov_lisp_li_reserve(o->p, OV_LISP_LITEM_LEN, o->iid, 0);
    if (!at)
        return;
    uint8_t flags = l->addr.family == AF_INET6 ? OV_LISP_LITEM_F_IPV6 : 0;
    if (l->flags & OV_LISP_LOCATOR_F_LOCAL)
        flags |= OV_LISP_LITEM_F_LOCAL;
    if (l->flags & OV_LISP_LOCATOR_F_FLAG04)
        flags |= OV_LISP_LITEM_F_FLAG04;
    if (l->flags & OV_LISP_LOCATOR_F_REACHABLE)
        flags |= OV_LISP_LITEM_F_REACHABLE;
    at[OV_LISP_LITEM_FLAGS] = flags;
    addr_bytes(&l->addr, at + OV_LISP_LITEM_ADDR);
    at[OV_LISP_LITEM_PRIORITY] = l->priority;
    at[OV_LISP_LITEM_WEIGHT] = l->weight;
    at[OV_LISP_LITEM_MC_PRIORITY] = l->mpriority;
    at[OV_LISP_LITEM_MC_WEIGHT] = l->mweight;
    put32(o->head + o->count_at, ++o->count);
    if (!more || OV_LISP_LI_PAYLOAD - o->p->used >= OV_LISP_LITEM_LEN)
        return;
    /* No room for the next item: the record goes on in the next frame. */
    uint8_t copy[OV_LISP_MSREC_LEN];
    memcpy(copy, o->head, o->len);
    /* Asking for more than is left sends this frame (more to come) and
     * opens the next with a group of the same instance. */
    uint32_t left = OV_LISP_LI_PAYLOAD - o->p->used;
    uint8_t *again = ov_lisp_li_reserve(o->p, left + 1 > o->len ? left + 1 : o->len, o->iid, 1);
    if (!again) {
        o->head = NULL;
        return;
    }
    o->p->used = (uint32_t)(again - (o->p->frame + OV_FRAME_HEAD_LEN)) + o->len;
    memcpy(again, copy, o->len);
    o->head = again;
    o->count = 0;
    put32(o->head + o->count_at, 0);
}

static void items_put(struct record_out *o, const struct ov_lisp_db_range *run)
{
    if (!run->set || !run->set->locators)
        return;
    for (struct listnode *n = run->set->locators->head; n && o->head; n = n->next)
        item_put(o, &((const struct ov_lisp_db_locator *)n->data)->loc, n->next != NULL);
}

/* Seconds a context has left now, 0 when it has run out. */
static uint32_t time_left(const struct ov_lisp_db *db, const struct ov_lisp_db_prefix_ctx *c)
{
    uint32_t since = db->aging ? ov_lisp_db_since_tick(db) : 0;
    /* A context made or refreshed within this period counts from then. */
    uint32_t lived = since > c->phase ? since - c->phase : 0;
    return c->ttl_left > (int64_t)lived ? (uint32_t)(c->ttl_left - lived) : 0;
}

typedef void (*ctx_fn)(struct ov_lisp_li_packer *p, uint32_t iid, const struct ov_lisp_db *db,
                       const struct ov_lisp_db_range *run, const struct ov_lisp_db_prefix_ctx *c,
                       const struct prefix *eid, uint32_t left);

/* The step's frames are out: the answer goes on in the next step. */
static int step_full(const struct ov_lisp_li_packer *p, uint32_t frames_end) { return p->frames >= frames_end; }

/* Every live prefix of a database, in slot, run and context order, from
 * where the walk stands; 1 when it has reached the end. */
static int live_prefixes(struct ov_lisp_li_packer *p, uint32_t iid, const struct ov_lisp_db *db, ctx_fn fn,
                         struct ov_lisp_learned_walk *w, uint32_t frames_end)
{
    for (; db && w->db.len < OV_LISP_DB_SLOTS; ov_lisp_db_walk_begin(&w->db, (uint8_t)(w->db.len + 1))) {
        uint32_t at;
        for (const struct ov_lisp_db_prefix_ctx *c; p->frame && (c = ov_lisp_db_walk_at(db, &w->db, &at));) {
            const struct ov_lisp_db_range *run = ov_lisp_db_ctx_run(c);
            uint32_t left = run && run->set ? time_left(db, c) : 0;
            if (left == 0) {
                ov_lisp_db_walk_past(&w->db, c, c->span - 1);
                continue;
            }
            for (; at < c->span && p->frame; at++) {
                struct prefix eid;
                ov_lisp_prefix_increment_by(&c->prefix, at, &eid);
                fn(p, iid, db, run, c, &eid, left);
                if (step_full(p, frames_end) && at + 1 < c->span) {
                    ov_lisp_db_walk_past(&w->db, c, at);
                    return 0;
                }
            }
            ov_lisp_db_walk_past(&w->db, c, c->span - 1);
            if (step_full(p, frames_end))
                return 0;
        }
        if (!p->frame)
            return 1;
    }
    return 1;
}

static uint8_t head_flags(const struct prefix *eid, const struct prefix *source)
{
    return (uint8_t)((eid->family == AF_INET6 ? OV_LISP_REID_F_IPV6 : 0) |
                     (source->family == AF_INET6 ? OV_LISP_REID_F_SOURCE_IPV6 : 0));
}

/* Where the two kinds of a mapping's record keep what they do not share
 * (the head up to the record word is the same in both). */
struct mapping_kind {
    uint32_t room, len, action, locators;
};
static const struct mapping_kind remote_kind = {ROOM_REMOTE, OV_LISP_REID_LEN, OV_LISP_REID_ACTION,
                                                OV_LISP_REID_LOCATORS};
static const struct mapping_kind registration_kind = {ROOM_REGISTRATION, OV_LISP_MSREC_LEN, OV_LISP_MSREC_ACTION,
                                                      OV_LISP_MSREC_LOCATORS};
_Static_assert(OV_LISP_REID_EID == OV_LISP_MSREC_EID && OV_LISP_REID_SOURCE == OV_LISP_MSREC_ETR &&
                   OV_LISP_REID_LIFETIME == OV_LISP_MSREC_LIFETIME && OV_LISP_REID_RECORD == OV_LISP_MSREC_RECORD,
               "the record kinds share their head");

/* A mapping's record head and its locator items; `kind_bits` and what
 * `more` writes are the kind's own. */
static void mapping_record(struct ov_lisp_li_packer *p, uint32_t iid, const struct mapping_kind *k,
                           const struct ov_lisp_db_range *run, const struct ov_lisp_db_prefix_ctx *c,
                           const struct prefix *eid, uint32_t left, uint8_t kind_bits,
                           void (*more)(uint8_t *at, const struct ov_lisp_db_prefix_ctx *c))
{
    uint8_t *at = record_begin(p, k->room, k->len, iid);
    if (!at)
        return;
    at[OV_LISP_REID_FLAGS] = (uint8_t)(head_flags(eid, &c->registrant) | kind_bits);
    at[OV_LISP_REID_PLEN] = eid->prefixlen;
    addr_bytes(eid, at + OV_LISP_REID_EID);
    addr_bytes(&c->registrant, at + OV_LISP_REID_SOURCE);
    put32(at + OV_LISP_REID_LIFETIME, left);
    put32(at + OV_LISP_REID_RECORD, c->rec.map_version);
    at[k->action] = c->rec.act;
    more(at, c);
    struct record_out o = {p, iid, at, k->len, k->locators, 0};
    items_put(&o, run);
}

static void remote_counters(uint8_t *at, const struct ov_lisp_db_prefix_ctx *c)
{
    for (int i = 0; i < 3; i++)
        put32(at + OV_LISP_REID_COUNTER1 + 4 * i, c->counters[i]);
}

static void registration_counters(uint8_t *at, const struct ov_lisp_db_prefix_ctx *c)
{
    static const uint32_t slots[] = {OV_LISP_MSREC_REG_COUNTER1, OV_LISP_MSREC_REG_COUNTER2, OV_LISP_MSREC_REG_COUNTER3,
                                     OV_LISP_MSREC_REG_COUNTER4};
    for (int i = 0; i < 4; i++)
        put32(at + slots[i], c->counters[i]);
}

static void remote_record(struct ov_lisp_li_packer *p, uint32_t iid, const struct ov_lisp_db *db,
                          const struct ov_lisp_db_range *run, const struct ov_lisp_db_prefix_ctx *c,
                          const struct prefix *eid, uint32_t left)
{
    (void)db;
    int mapped = run->set->locators && run->set->locators->count;
    mapping_record(p, iid, &remote_kind, run, c, eid, left, mapped ? OV_LISP_REID_F_RESOLVED : OV_LISP_REID_F_NEGATIVE,
                   remote_counters);
}

static void registration_record(struct ov_lisp_li_packer *p, uint32_t iid, const struct ov_lisp_db *db,
                                const struct ov_lisp_db_range *run, const struct ov_lisp_db_prefix_ctx *c,
                                const struct prefix *eid, uint32_t left)
{
    (void)db;
    mapping_record(p, iid, &registration_kind, run, c, eid, left,
                   (uint8_t)((c->rec.flags << 1) & OV_LISP_MSREC_F_REG_FLAGS), registration_counters);
}

static void stats_record(struct ov_lisp_li_packer *p, uint32_t iid, const struct ov_lisp_ms_learned_stat *s)
{
    uint8_t *at = record_begin(p, OV_LISP_MSREC_LEN, OV_LISP_MSREC_LEN, iid);
    if (!at)
        return;
    at[OV_LISP_MSREC_FLAGS] = (uint8_t)(head_flags(&s->eid, &s->registrant) | OV_LISP_MSREC_F_STATS);
    at[OV_LISP_MSREC_PLEN] = s->eid.prefixlen;
    addr_bytes(&s->eid, at + OV_LISP_MSREC_EID);
    addr_bytes(&s->registrant, at + OV_LISP_MSREC_ETR);
    for (int i = 0; i < OV_LISP_MSREC_COUNTER_COUNT; i++)
        put32(at + OV_LISP_MSREC_COUNTERS + 4 * i, s->counters.counter[i]);
}

static void stat_key(struct hash_backet *b, void *arg)
{
    struct ov_lisp_learned_walk *w = arg;
    prefix_copy(&w->stats[w->stat_count++], &((const struct ov_lisp_ms_learned_stat *)b->data)->eid);
}

/* The table's map-server statistics, in the hash's order as it was when
 * they began: their EIDs are taken then (the hash widens as registrations
 * come, which reorders it), and each is looked up again when it is sent,
 * so a step reads only what the table holds at that time. */
static int stats_records(struct ov_lisp_li_packer *p, struct ov_lisp_table *t, struct ov_lisp_learned_walk *w,
                         uint32_t frames_end)
{
    if (!w->stats_taken) {
        w->stats_taken = 1;
        ov_lisp_ms_learned_fold(t);
        if (!t->ms_stats || t->ms_stats->count == 0)
            return 1;
        w->stats = malloc((size_t)t->ms_stats->count * sizeof *w->stats);
        if (!w->stats)
            return 1;
        hash_iterate(t->ms_stats, stat_key, w);
    }
    while (w->stat_at < w->stat_count && p->frame) {
        const struct ov_lisp_ms_learned_stat *s =
            t->ms_stats ? hash_lookup(t->ms_stats, &w->stats[w->stat_at]) : NULL;
        w->stat_at++;
        if (!s)
            continue;
        stats_record(p, t->instance, s);
        if (step_full(p, frames_end) && w->stat_at < w->stat_count)
            return 0;
    }
    return 1;
}

/* After the map cache, each prefix of the table's remote ranges that no
 * Map-Reply has resolved: a record of its EID alone, no source, lifetime,
 * record word, action or locators. A prefix the cache holds a negative
 * mapping of is there as well, for its resolved bit is clear too; the
 * readers keep the first record of an EID. Its counters stay zero: the
 * table's remote-peer statistics are kept by the address the requests
 * went to, not by EID. The walk stands at a range by its index (else, the
 * range gone, by how many it has done) and at a prefix of it. */
static int unresolved_records(struct ov_lisp_li_packer *p, const struct ov_lisp_table *t,
                              struct ov_lisp_learned_walk *w, uint32_t frames_end)
{
    struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL;
    if (w->range_started) {
        struct listnode *by_index = n;
        for (; by_index; by_index = by_index->next) {
            const struct ov_lisp_remote_range *rr = by_index->data;
            if (rr && rr->index == w->range_index)
                break;
        }
        if (by_index) {
            n = by_index;
        } else {
            for (uint32_t i = 0; n && i < w->ranges_done; i++)
                n = n->next;
            w->range_at = 0;
        }
    }
    for (; n && p->frame; n = n->next, w->ranges_done++, w->range_at = 0) {
        const struct ov_lisp_remote_range *rr = n->data;
        w->range_started = 1;
        w->range_index = rr ? rr->index : 0;
        if (!rr || (rr->start.family != AF_INET && rr->start.family != AF_INET6))
            continue;
        for (; w->range_at < rr->total && p->frame; w->range_at++) {
            if (ov_lisp_bitmap_test(rr->resolved, w->range_at))
                continue;
            struct prefix eid;
            ov_lisp_prefix_increment_by(&rr->start, w->range_at, &eid);
            uint8_t *at = record_begin(p, OV_LISP_REID_LEN, OV_LISP_REID_LEN, t->instance);
            if (!at)
                return 1;
            at[OV_LISP_REID_FLAGS] =
                (uint8_t)(OV_LISP_REID_F_UNRESOLVED | (eid.family == AF_INET6 ? OV_LISP_REID_F_IPV6 : 0));
            at[OV_LISP_REID_PLEN] = eid.prefixlen;
            addr_bytes(&eid, at + OV_LISP_REID_EID);
            if (step_full(p, frames_end) && (w->range_at + 1 < rr->total || n->next)) {
                w->range_at++;
                return 0;
            }
        }
    }
    return 1;
}

void ov_lisp_learned_walk_begin(struct ov_lisp_learned_walk *w)
{
    memset(w, 0, sizeof *w);
    ov_lisp_db_walk_begin(&w->db, 0);
}

void ov_lisp_learned_walk_end(struct ov_lisp_learned_walk *w)
{
    free(w->stats);
    ov_lisp_learned_walk_begin(w);
}

int ov_lisp_table_learned_step(struct ov_lisp_router *r, void *table, uint8_t subcode, void *packer,
                               struct ov_lisp_learned_walk *w, uint32_t frames_end)
{
    (void)r;
    struct ov_lisp_table *t = table;
    struct ov_lisp_li_packer *p = packer;
    if (!t || !p)
        return 1;
    int remote = subcode == OV_LISP_SUB_REMOTE_EID_LEARNED;
    if (w->phase == 0) {
        const struct ov_lisp_db *db = remote ? (t->remote ? t->remote->map_cache : NULL) : t->ms_db;
        if (!live_prefixes(p, t->instance, db, remote ? remote_record : registration_record, w, frames_end))
            return 0;
        w->phase = 1;
        if (step_full(p, frames_end))
            return 0;
    }
    return remote ? unresolved_records(p, t, w, frames_end) : stats_records(p, t, w, frames_end);
}
