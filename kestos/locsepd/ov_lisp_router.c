/* LISP routers: the router message (code 1), the router records on the
 * core's generic routers of the port, their counters by mode, their
 * map-request nonces and the learned-information replies of sub-codes 8
 * and 10, packed into frames of OV_LISP_LI_FRAME_LEN bytes. */
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <time.h>

#include "ov_lisp.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_learned.h"
#include "ov_lisp_table.h"
#include "pal_memory.h"

/* ---- nonces -------------------------------------------------------------- */

static uint64_t nonce_state;
static int nonce_seeded;

void ov_lisp_nonce_seed(uint64_t seed)
{
    nonce_state = seed;
    nonce_seeded = 1;
}

uint64_t ov_lisp_nonce_next(void)
{
    if (!nonce_seeded) {
        uint64_t seed = 0;
        if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) != (ssize_t)sizeof seed)
            seed = (uint64_t)time(NULL) ^ (uint64_t)(uintptr_t)&seed;
        ov_lisp_nonce_seed(seed);
    }
    /* splitmix64: every seed gives a full-period sequence of well-mixed
     * values. */
    uint64_t z = (nonce_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/* ---- records ---------------------------------------------------------------- */

uint8_t ov_lisp_router_mode(const struct ov_lisp_router *r) { return r ? (uint8_t)(r->flags & OV_LISP_RF_MODE) : 0; }

const char *ov_lisp_mode_name(uint8_t mode)
{
    static const char *const names[4] = {"ITR", "ETR", "xTR", "MS/MR"};
    return names[mode & OV_LISP_RF_MODE];
}

/* Counter types by mode: ITR, ETR, xTR, MS/MR. */
static const uint8_t cfg_type[4] = {OV_LISP_ST_ITR_CFG, OV_LISP_ST_ETR_CFG, OV_LISP_ST_XTR_CFG, OV_LISP_ST_MSMR_CFG};
static const uint8_t up_type[4] = {OV_LISP_ST_ITR_UP, OV_LISP_ST_ETR_UP, OV_LISP_ST_XTR_UP, OV_LISP_ST_MSMR_UP};

int ov_lisp_router_cfg_stat_type(const struct ov_lisp_router *r) { return cfg_type[ov_lisp_router_mode(r)]; }
int ov_lisp_router_up_stat_type(const struct ov_lisp_router *r) { return up_type[ov_lisp_router_mode(r)]; }

void ov_lisp_router_iface_started(struct ov_lisp_router *r)
{
    if (r && r->started_ifaces++ == 0)
        ov_lisp_stat_inc(ov_lisp_router_up_stat_type(r), 1);
}

void ov_lisp_router_iface_stopped(struct ov_lisp_router *r)
{
    if (r && r->started_ifaces > 0 && --r->started_ifaces == 0)
        ov_lisp_stat_inc(ov_lisp_router_up_stat_type(r), -1);
}

static uint32_t table_hash(void *key) { return *(uint32_t *)key; }
/* Every EID table object begins with its index and instance id. */
struct ov_lisp_table_head {
    uint32_t index;
    uint32_t instance;
};
static int table_cmp(void *data, void *key) { return ((struct ov_lisp_table_head *)data)->index == *(uint32_t *)key; }
static int instance_cmp(void *data, void *key)
{
    return ((struct ov_lisp_table_head *)data)->instance == *(uint32_t *)key;
}

static void *router_create(void *owner)
{
    struct ov_lisp_router *r = pal_mem_zalloc(MTYPE_OV_LISP_ROUTER, sizeof *r);
    if (!r)
        return NULL;
    r->gen = owner;
    r->nonce = ov_lisp_nonce_next();
    ov_lisp_recursive_mutex_init(&r->lock);
    return r;
}

static void table_gone(void *table) { ov_lisp_table_destroy(table); }

static void router_free(void *obj)
{
    struct ov_lisp_router *r = obj;
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    pthread_mutex_destroy(&r->lock);
    pal_mem_free(MTYPE_OV_LISP_ROUTER, r);
}

static void router_destroy(void *user)
{
    struct ov_lisp_router *r = user;
    if (!r)
        return;
    r->flags |= OV_LISP_RF_DESTROYING;
    r->gen = NULL;
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (c && c->advertising)
        listnode_remove_data(c->advertising, r);
    /* The tables go first and at once: their ranges leave the site
     * databases in the router's name and tell their workers to stop,
     * before the router's own release is posted behind those messages. */
    const struct ov_lisp_router_hooks *h = ov_lisp_router_hooks_get();
    pthread_mutex_lock(&r->lock);
    if (h->tables_destroy)
        h->tables_destroy(r);
    if (r->tables) {
        hash_clean(r->tables, table_gone);
        hash_free(r->tables);
        r->tables = NULL;
    }
    if (r->by_instance) {
        hash_clean(r->by_instance, NULL);
        hash_free(r->by_instance);
        r->by_instance = NULL;
    }
    pthread_mutex_unlock(&r->lock);
    /* Child threads read the table container under the router's lock and
     * the router through their passes' records: the record goes once
     * every one of them has been told. */
    ov_lisp_release(r, router_free);
}

struct ov_gen_router *ov_lisp_router_get(uint32_t index, int *existed)
{
    int created = 0;
    struct ov_gen_router *g = ov_gen_router_get(index, &created, router_create, router_destroy);
    if (existed)
        *existed = g && !created;
    return g;
}

struct ov_gen_router *ov_lisp_router_find(uint32_t index, int *found)
{
    struct ov_gen_router *g = ov_gen_router_get(index, NULL, NULL, NULL);
    if (found)
        *found = g != NULL;
    return g;
}

struct walk {
    int by;
    uint32_t key;
    const struct prefix *addr;
    struct ov_lisp_router *found;
};

static int has_local_address(struct ov_lisp_router *r, const struct prefix *addr)
{
    struct ov_lisp_interface *li = ov_lisp_router_tx_iface(r);
    if (!li)
        return 0;
    struct listnode *n;
    struct ov_lisp_socket_info *s;
    LIST_LOOP(li->reads, s, n)
    {
        if (s->addr.family == addr->family &&
            memcmp(s->addr.u.val, addr->u.val, addr->family == PREFIX_AF_INET6 ? 16 : 4) == 0)
            return 1;
    }
    return 0;
}

static void walk_one(struct hash_backet *b, void *arg)
{
    struct walk *w = arg;
    struct ov_gen_router *g = b->data;
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r || w->found)
        return;
    if ((w->by == 0 && g->id == w->key) || (w->by == 1 && r->router_id == w->key) ||
        (w->by == 2 && has_local_address(r, w->addr)))
        w->found = r;
}

static struct ov_lisp_router *router_walk(int by, uint32_t key, const struct prefix *addr)
{
    struct ov_gen_port_state *s = ov_gen_port_state_held();
    if (!s || !s->routers)
        return NULL;
    struct walk w = {by, key, addr, NULL};
    hash_iterate(s->routers, walk_one, &w);
    return w.found;
}

struct ov_lisp_router *ov_lisp_router_by_index(uint32_t index) { return router_walk(0, index, NULL); }
struct ov_lisp_router *ov_lisp_router_by_router_id(uint32_t id) { return router_walk(1, id, NULL); }
struct ov_lisp_router *ov_lisp_router_by_local_address(const struct prefix *addr)
{
    return addr ? router_walk(2, 0, addr) : NULL;
}

/* One table an instance (an add skips an instance the router has): the
 * instance hash finds it at once, on every received packet. */
void *ov_lisp_router_table_find(struct ov_lisp_router *r, uint32_t instance)
{
    if (!r)
        return NULL;
    pthread_mutex_lock(&r->lock);
    void *found = r->by_instance ? hash_lookup(r->by_instance, &instance) : NULL;
    pthread_mutex_unlock(&r->lock);
    return found;
}

/* ---- add and delete ------------------------------------------------------------ */

static int router_add(struct ov_rd *pl)
{
    uint32_t index = ov_rd_u32_at(pl, OV_LISP_RTR_INDEX);
    uint32_t id = ov_rd_u32_at(pl, OV_LISP_RTR_ID);
    uint32_t port = ov_rd_u32_at(pl, OV_LISP_RTR_PORT);
    /* Every router of locsepd runs the standalone service mode. */
    uint8_t flags = (uint8_t)(ov_rd_u8_at(pl, OV_LISP_RTR_FLAGS) | OV_LISP_RTR_STANDALONE);
    ov_lisp_log(6, "Adding LISP Router: Index: %u\n", index);
    int fresh = !ov_lisp_router_find(index, NULL);
    if (fresh && ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "Router") < 0)
        return OV_LISP_RC_REFUSED;
    int existed = 0;
    struct ov_gen_router *g = ov_lisp_router_get(index, &existed);
    if (!g || !g->user) {
        if (fresh)
            ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (existed)
        return OV_LISP_RC_EXISTS;
    struct ov_lisp_router *r = g->user;
    g->id = index;
    r->gen = g;
    r->index = index;
    r->router_id = id;
    r->flags |= (uint8_t)(flags & OV_LISP_RF_MODE);
    r->flags |= (uint8_t)(flags & OV_LISP_RF_STANDALONE);
    r->port_id = port;
    ov_lisp_log(6, "Configured Router Info: Tunnel Router Mode %s, Tunnel Service Mode %s, Port id %u\n",
                ov_lisp_mode_name(ov_lisp_router_mode(r)), (r->flags & OV_LISP_RF_STANDALONE) ? "Standalone" : "ALT",
                r->port_id);
    pthread_mutex_lock(&r->lock);
    r->tables = hash_create(OV_LISP_TABLE_BUCKETS, table_hash, table_cmp);
    r->by_instance = hash_create(OV_LISP_TABLE_BUCKETS, table_hash, instance_cmp);
    pthread_mutex_unlock(&r->lock);
    ov_lisp_stat_inc(ov_lisp_router_cfg_stat_type(r), 1);
    return OV_LISP_RC_DONE;
}

int ov_lisp_router_delete(uint32_t index)
{
    ov_lisp_log(6, "Router Delete: Index %u\n", index);
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!g)
        return ov_lisp_child_threads() > 0 ? OV_LISP_RC_DONE : OV_LISP_RC_UNKNOWN_ROUTER;
    /* Its map servers drop its registrations now, not after their TTL. */
    ov_lisp_etr_deregister_all(r);
    int cfg = ov_lisp_router_cfg_stat_type(r);
    if (r && r->started_ifaces != 0) {
        ov_lisp_stat_inc(ov_lisp_router_up_stat_type(r), -1);
        r->started_ifaces = 0;
    }
    if (!ov_gen_router_delete(index))
        return OV_LISP_RC_UNKNOWN_ROUTER;
    ov_lisp_stat_inc(cfg, -1);
    ov_lisp_log(6, "Router %u Deleted\n", index);
    return OV_LISP_RC_DONE;
}

/* ---- learned-information replies ---------------------------------------------------- */

#define LI_HEAD (OV_LISP_LIR_GROUPS)

static uint32_t li_left(const struct ov_lisp_li_packer *p) { return OV_LISP_LI_PAYLOAD - p->used; }

static void li_frame_open(struct ov_lisp_li_packer *p)
{
    p->frame = calloc(1, OV_LISP_LI_FRAME_LEN);
    p->used = LI_HEAD;
    p->groups = 0;
    p->group = 0;
    if (!p->frame)
        return;
    uint8_t *pl = p->frame + OV_FRAME_HEAD_LEN;
    memcpy(pl + OV_LISP_LI_CLIENT, p->client, OV_LISP_LI_CLIENT_LEN);
    struct ov_wr w;
    ov_wr_init(&w, pl, OV_LISP_LI_PAYLOAD);
    ov_wr_u32_at(&w, OV_LISP_LI_ROUTER, p->router_index);
}

static void li_frame_send(struct ov_lisp_li_packer *p, int more)
{
    if (!p->frame)
        return;
    uint8_t *f = p->frame;
    p->frame = NULL;
    struct ov_wr w;
    ov_wr_init(&w, f + OV_FRAME_HEAD_LEN, OV_LISP_LI_PAYLOAD);
    ov_wr_u32_at(&w, OV_LISP_LIR_GROUP_COUNT, p->groups);
    ov_wr_u8_at(&w, OV_LISP_LIR_MORE, more ? OV_LISP_LIR_MORE_FRAMES : 0);
    ov_frame_hdr fh = {OV_APP_LISP, (uint8_t)ov_port_get(), (uint16_t)(OV_LISP_LI_FRAME_LEN - OV_FRAME_HDR_LEN)};
    ov_msg_hdr mh = {p->seq, OV_LISP_MSG_ROUTER, p->subcode, 0, 0, (uint16_t)p->used};
    ov_frame_head_write(f, &fh, &mh);
    p->frames++;
    p->last_more = (uint8_t)(more != 0);
    ov_lisp_frame_post(f, OV_LISP_LI_FRAME_LEN, OV_LISP_PRIO_LEARNED);
}

static void li_group_head(struct ov_lisp_li_packer *p, uint32_t iid)
{
    struct ov_wr w;
    ov_wr_init(&w, p->frame + OV_FRAME_HEAD_LEN, OV_LISP_LI_PAYLOAD);
    p->group = p->used;
    ov_wr_u32_at(&w, p->group + OV_LISP_GRP_IID, iid);
    ov_wr_u32_at(&w, p->group + OV_LISP_GRP_RECORDS, 0);
    p->used += OV_LISP_GRP_HEAD_LEN;
}

void ov_lisp_li_group_open(struct ov_lisp_li_packer *p, uint32_t iid)
{
    if (!p->frame)
        li_frame_open(p);
    if (!p->frame)
        return;
    if (li_left(p) < OV_LISP_GRP_HEAD_LEN) {
        li_frame_send(p, 1);
        li_frame_open(p);
        if (!p->frame)
            return;
    }
    li_group_head(p, iid);
}

uint8_t *ov_lisp_li_reserve(struct ov_lisp_li_packer *p, uint32_t need, uint32_t iid, int record)
{
    if (need > OV_LISP_LI_PAYLOAD - LI_HEAD - OV_LISP_GRP_HEAD_LEN)
        return NULL;
    if (!p->frame || li_left(p) < need) {
        /* The frame goes on with this table's group in the next one. */
        if (p->frame) {
            p->groups++;
            li_frame_send(p, 1);
        }
        li_frame_open(p);
        if (!p->frame)
            return NULL;
        li_group_head(p, iid);
    }
    uint8_t *at = p->frame + OV_FRAME_HEAD_LEN + p->used;
    p->used += need;
    if (record) {
        struct ov_rd r;
        ov_rd_init(&r, p->frame + OV_FRAME_HEAD_LEN, OV_LISP_LI_PAYLOAD);
        uint32_t n = ov_rd_u32_at(&r, p->group + OV_LISP_GRP_RECORDS);
        struct ov_wr w;
        ov_wr_init(&w, p->frame + OV_FRAME_HEAD_LEN, OV_LISP_LI_PAYLOAD);
        ov_wr_u32_at(&w, p->group + OV_LISP_GRP_RECORDS, n + 1);
        p->records++;
    }
    return at;
}

void ov_lisp_li_group_close(struct ov_lisp_li_packer *p, uint32_t close_below, int more_tables)
{
    if (!p->frame)
        return;
    p->groups++;
    if (li_left(p) <= close_below)
        li_frame_send(p, more_tables);
}

void ov_lisp_li_finish(struct ov_lisp_li_packer *p)
{
    /* A router without a table is still answered: one frame, no group; so
     * is the end of an answer whose last frame went saying more follow
     * (its later tables went before their turn). */
    if (!p->frame && (p->frames == 0 || p->last_more))
        li_frame_open(p);
    li_frame_send(p, 0);
}

/* Room that closes a frame after a table: below it no further record of
 * the kind fits with its group head. */
#define LI_CLOSE_REMOTE 103
#define LI_CLOSE_MS 167

/* A learned-information answer as it is made, step by step as the
 * channel drains (ov_answer_start): the tables of the request by instance,
 * looked up again at every step (a table or the router may go while the
 * answer runs: a table gone before its turn is left out, one gone during
 * its records ends its group there, a router gone ends the answer), the
 * packer with the frame it fills, and where the current table stands. */
struct learned_answer {
    struct ov_lisp_li_packer p;
    uint8_t subcode; /* the request's */
    uint32_t instances[OV_LISP_TABLE_BUCKETS];
    uint32_t count;
    uint32_t at;
    uint8_t group_open;
    struct ov_lisp_learned_walk walk;
};

static void collect_table(struct hash_backet *b, void *arg)
{
    struct learned_answer *a = arg;
    if (a->count < OV_LISP_TABLE_BUCKETS && b->data)
        a->instances[a->count++] = ((const struct ov_lisp_table_head *)b->data)->instance;
}

static void learned_done(struct learned_answer *a)
{
    ov_lisp_li_finish(&a->p);
    uint32_t index = a->p.router_index;
    if (a->subcode == OV_LISP_SUB_REMOTE_EID_LEARNED) {
        ov_lisp_log(6, "Remote EID Learned Info sent for Router Index %u\n", index);
        ov_lisp_log(6, "Remote EID Learned Info sent for router Index %u no of records %d encoded len %d\n", index,
                    (int)a->p.records, (int)a->p.used);
    } else {
        ov_lisp_log(6, "Map Server Learned Info sent for Router Index %u\n", index);
        ov_lisp_log(6, "MAP Server Learned Info sent for Router Index %u\n", index);
    }
}

static int learned_more(void *state, uint32_t budget)
{
    struct learned_answer *a = state;
    int remote = a->subcode == OV_LISP_SUB_REMOTE_EID_LEARNED;
    uint32_t step = budget / OV_LISP_LI_FRAME_LEN;
    uint32_t frames_end = a->p.frames + (step ? step : 1);
    struct ov_gen_router *g = ov_lisp_router_find(a->p.router_index, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    const struct ov_lisp_router_hooks *h = ov_lisp_router_hooks_get();
    while (r && a->at < a->count) {
        uint32_t instance = a->instances[a->at];
        void *t = ov_lisp_router_table_find(r, instance);
        if (!a->group_open) {
            if (!t) {
                a->at++;
                continue;
            }
            if (remote)
                ov_lisp_log(6, "Remote EID Learned Info sent for Router Index %u %u\n", a->p.used, li_left(&a->p));
            ov_lisp_li_group_open(&a->p, instance);
            a->group_open = 1;
        }
        if (t) {
            if (h->learned_records)
                h->learned_records(r, t, a->subcode, &a->p);
            else if (!ov_lisp_table_learned_step(r, t, a->subcode, &a->p, &a->walk, frames_end))
                return 1;
        }
        ov_lisp_li_group_close(&a->p, remote ? LI_CLOSE_REMOTE : LI_CLOSE_MS, a->at + 1 < a->count);
        ov_lisp_learned_walk_end(&a->walk);
        a->group_open = 0;
        a->at++;
        if (a->p.frames >= frames_end && a->at < a->count)
            return 1;
    }
    /* The router went during a table's records: its group ends with them. */
    if (a->group_open)
        ov_lisp_li_group_close(&a->p, remote ? LI_CLOSE_REMOTE : LI_CLOSE_MS, 0);
    learned_done(a);
    return 0;
}

static void learned_drop(void *state)
{
    struct learned_answer *a = state;
    ov_lisp_learned_walk_end(&a->walk);
    free(a->p.frame);
    free(a);
}

static const struct ov_answer_ops learned_ops = {learned_more, learned_drop};

static void learned_reply(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    int remote = subcode == OV_LISP_SUB_REMOTE_EID_LEARNED;
    uint32_t index = ov_rd_u32_at(&pl, OV_LISP_LI_ROUTER);
    uint32_t instance = ov_rd_u32_at(&pl, OV_LISP_GREQ_IID);
    uint32_t all = ov_rd_u32_at(&pl, OV_LISP_GREQ_ALL);
    ov_lisp_log(6, remote ? "Remote EID Learned Info Request received for Router Index %u\n"
                          : "MS Learned Info Request received for Router Index %u\n",
                index);
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r) {
        ov_lisp_log(6, "Router Index %u does not exist\n", index);
        return;
    }
    struct learned_answer *a = calloc(1, sizeof *a);
    if (!a)
        return;
    if (all != 1) {
        if (!ov_lisp_router_table_find(r, instance)) {
            ov_lisp_log(2, "Table Instance  does not exist\n");
            free(a);
            return;
        }
        a->instances[a->count++] = instance;
    } else {
        pthread_mutex_lock(&r->lock);
        if (r->tables)
            hash_iterate(r->tables, collect_table, a);
        pthread_mutex_unlock(&r->lock);
    }
    a->subcode = subcode;
    a->p.subcode = remote ? OV_LISP_SUB_EID_RLOC_MAP_LEARNED : OV_LISP_SUB_MS_LEARNED;
    a->p.seq = msg->msg_hdr->seq;
    a->p.router_index = index;
    ov_rd_bytes_at(&pl, OV_LISP_LI_CLIENT, a->p.client, OV_LISP_LI_CLIENT_LEN);
    ov_lisp_learned_walk_begin(&a->walk);
    ov_answer_start(&learned_ops, a);
}

/* ---- the router message --------------------------------------------------------------- */

int ov_lisp_router_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        if (len < OV_LISP_RTR_ENABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        uint32_t index = ov_rd_u32_at(&pl, OV_LISP_RTR_INDEX);
        struct ov_lisp_blocking b;
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE, OV_LISP_ES_LIST_ROUTER, index,
                              "Processing activate router event LISP Index %d, is_blocking %d\n");
        router_add(&pl);
        ov_lisp_blocking_done(&b, "Processed activate lisp router event LISP Index %d\n", index);
        /* An add is not answered; the library learns of it by the
         * activation's answer. */
        ov_lisp_msg_drop(msg);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_RTR_DISABLE_LEN)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg, (uint8_t)ov_lisp_router_delete(ov_rd_u32_at(&pl, OV_LISP_RTR_INDEX)), OV_LISP_PRIO_ANSWER);
    case OV_LISP_SUB_REMOTE_EID_LEARNED:
    case OV_LISP_SUB_MS_LEARNED:
        if (len < OV_LISP_GREQ_LEN)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        learned_reply(msg, subcode);
        ov_lisp_msg_drop(msg);
        return 0;
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}
