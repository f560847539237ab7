/* Map servers and map resolvers: the message of code 4 and the choice of
 * the MS/MR a table's engines talk to. */
#include <arpa/inet.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_remote_range.h"
#include "pal_memory.h"

static const char *type_text(uint8_t type)
{
    switch (type) {
    case OV_LISP_MSMR_TYPE_MS:
        return "MS";
    case OV_LISP_MSMR_TYPE_MR:
        return "MR";
    default:
        return "MS/MR";
    }
}

static struct ov_lisp_router *router_of(uint32_t index)
{
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    return g ? g->user : NULL;
}

static void collect(struct hash_backet *b, void *arg)
{
    struct ov_lisp_tables_of *c = arg;
    struct ov_lisp_table *t = b->data;
    if (t->index != c->index)
        return;
    struct ov_lisp_table **grown = realloc(c->t, sizeof *grown * (c->n + 1));
    if (!grown)
        return;
    c->t = grown;
    c->t[c->n++] = t;
}

struct ov_lisp_tables_of ov_lisp_tables_of_index(struct ov_lisp_router *r, uint32_t index)
{
    struct ov_lisp_tables_of c = {index, 0, NULL};
    pthread_mutex_lock(&r->lock);
    if (r->tables)
        hash_iterate(r->tables, collect, &c);
    pthread_mutex_unlock(&r->lock);
    return c;
}

/* ---- objects ---------------------------------------------------------------------- */

static void global_table_free(void *data)
{
    struct ov_lisp_global_table *g = data;
    ov_lisp_db_destroy(g->site_db);
    pal_mem_free(MTYPE_OV_LISP_GLOBAL_TABLE, g);
}

void ov_lisp_ms_mr_destroy(void *ms_mr)
{
    struct ov_lisp_ms_mr *m = ms_mr;
    if (!m)
        return;
    if (m->flags & OV_LISP_MS_MR_F_COUNTED)
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    if (m->instances) {
        hash_clean(m->instances, global_table_free);
        hash_free(m->instances);
    }
    pal_mem_free(MTYPE_OV_LISP_MS_MR, m);
}

static uint32_t iid_hash(void *key) { return *(uint32_t *)key; }
static int iid_cmp(void *data, void *key) { return ((struct ov_lisp_global_table *)data)->instance == *(uint32_t *)key; }
static void *global_table_make(void *key)
{
    struct ov_lisp_global_table *g = pal_mem_zalloc(MTYPE_OV_LISP_GLOBAL_TABLE, sizeof *g);
    if (!g)
        return NULL;
    g->instance = *(uint32_t *)key;
    g->site_db = ov_lisp_db_create();
    if (!g->site_db) {
        pal_mem_free(MTYPE_OV_LISP_GLOBAL_TABLE, g);
        return NULL;
    }
    return g;
}

struct ov_lisp_global_table *ov_lisp_global_table_get(struct ov_lisp_ms_mr *m, struct ov_lisp_table *t, int create)
{
    if (!m || !t)
        return NULL;
    if (!m->instances) {
        if (!create)
            return NULL;
        m->instances = hash_create(OV_LISP_TABLE_BUCKETS, iid_hash, iid_cmp);
        if (!m->instances)
            return NULL;
    }
    uint32_t iid = t->instance;
    return create ? hash_get_data(m->instances, &iid, global_table_make) : hash_lookup(m->instances, &iid);
}

static struct ov_lisp_ms_mr *ms_mr_new(struct ov_lisp_table *t)
{
    if (!t->ms_mrs) {
        t->ms_mrs = list_create();
        if (!t->ms_mrs)
            return NULL;
        t->ms_mrs->del = ov_lisp_ms_mr_destroy;
    }
    struct ov_lisp_ms_mr *m = pal_mem_zalloc(MTYPE_OV_LISP_MS_MR, sizeof *m);
    if (m)
        m->table = t;
    return m;
}

static void key_set(struct ov_lisp_ms_mr *m, const uint8_t *key, uint8_t len)
{
    if (len > OV_LISP_MS_MR_KEY_ROOM)
        len = OV_LISP_MS_MR_KEY_ROOM;
    m->key_len = key ? len : 0;
    if (key && len)
        memcpy(m->key, key, len);
}

struct ov_lisp_ms_mr *ov_lisp_ms_mr_create(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t index,
                                           const struct ov_lisp_ms_mr_cfg *cfg)
{
    (void)r;
    if (ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "MS/MR") < 0)
        return NULL;
    struct ov_lisp_ms_mr *m = ms_mr_new(t);
    if (!m) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return NULL;
    }
    m->flags |= OV_LISP_MS_MR_F_COUNTED;
    m->index = index;
    if (cfg->flags & OV_LISP_MSMR_F_EXTERNAL) {
        m->flags |= OV_LISP_MS_MR_F_EXTERNAL;
        prefix_copy(&m->addr, &cfg->addr);
    } else {
        m->port_id = cfg->port_id;
        m->router_index = cfg->router_index;
    }
    if (cfg->flags & OV_LISP_MSMR_F_SHA256)
        m->flags |= OV_LISP_MS_MR_F_SHA256;
    key_set(m, cfg->key, cfg->key_len);
    listnode_append(t->ms_mrs, m);
    return m;
}

struct ov_lisp_ms_mr *ov_lisp_ms_mr_from_advertisement(struct ov_lisp_table *t, uint32_t port_id, uint32_t ms_mr_index,
                                                       uint32_t instance, struct ov_lisp_router *ms)
{
    if (!ms)
        ms = router_of(ms_mr_index);
    if (!ms) {
        ov_lisp_log(7, "Unknown router index %u in MS/MR advertisement\n", ms_mr_index);
        return NULL;
    }
    if (ov_lisp_router_mode(ms) != OV_LISP_MODE_MS_MR) {
        ov_lisp_log(7, "Non MS/MR router %u advertised itself as MS/MR router\n", ms_mr_index);
        return NULL;
    }
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(ms);
    if (!tx) {
        ov_lisp_log(7, "MS/MR router index %u does not have any tx interface\n", ms_mr_index);
        return NULL;
    }
    struct ov_lisp_ms_mr *m = ms_mr_new(t);
    if (!m)
        return NULL;
    prefix_copy(&m->addr, &tx->started_addr);
    m->addr.prefixlen = m->addr.family == AF_INET6 ? 128 : 32;
    m->router_index = ms_mr_index;
    m->port_id = port_id;
    struct ov_lisp_table *theirs = ov_lisp_router_table_find(ms, instance);
    if (theirs) {
        if (theirs->auth_flags & OV_LISP_TBL_A_SHA256)
            m->flags |= OV_LISP_MS_MR_F_SHA256;
        key_set(m, theirs->key, theirs->key_len);
    } else {
        ov_lisp_log(7, "MS/MR router index %u does not have instance id %u\n", ms_mr_index, instance);
    }
    return m;
}

/* ---- selection ---------------------------------------------------------------------- */

static struct ov_lisp_ms_mr *first_with(struct ov_lisp_table *t, uint8_t flags)
{
    for (struct listnode *n = t->ms_mrs->head; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (m->flags & flags)
            return m;
    }
    return NULL;
}

struct ov_lisp_ms_mr *ov_lisp_table_active_ms_mr(struct ov_lisp_table *t)
{
    if (!t->ms_mrs) {
        ov_lisp_log(7, "No MS/MR configured on Router Index %u\n", t->router ? t->router->index : 0);
        return NULL;
    }
    return first_with(t, OV_LISP_MS_MR_F_EXTERNAL | OV_LISP_MS_MR_F_UP);
}

struct ov_lisp_ms_mr *ov_lisp_table_external_ms_mr(struct ov_lisp_table *t)
{
    if (!t->ms_mrs) {
        ov_lisp_log(7, "No External MS/MR configured for table %u in Router Index %u\n", t->index,
                    t->router ? t->router->index : 0);
        return NULL;
    }
    return first_with(t, OV_LISP_MS_MR_F_EXTERNAL);
}

void ov_lisp_ms_mr_auth_get(const struct ov_lisp_ms_mr *m, uint8_t *algorithm, uint8_t *data_len, uint8_t *key,
                            uint8_t *key_len)
{
    int sha256 = (m->flags & OV_LISP_MS_MR_F_SHA256) != 0;
    *algorithm = sha256 ? 2 : 0;
    *data_len = sha256 ? 32 : 20;
    memcpy(key, m->key, m->key_len);
    *key_len = m->key_len;
}

/* ---- what an MS/MR starts ------------------------------------------------------------- */

/* With child threads the workers' passes read the table's MS/MRs only
 * from the copies thread 0 posted them: after each change of the list,
 * the registrations go on with the map servers it holds now and the
 * queries with the map resolver that is its first active one now. */
static void ms_mrs_changed(struct ov_lisp_table *t)
{
    ov_lisp_local_range_ms_mrs_changed(t);
    ov_lisp_remote_range_views_changed(t);
}

void ov_lisp_ms_mr_attach(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m)
{
    if (m->flags & OV_LISP_MS_MR_F_EXTERNAL) {
        ov_lisp_log(6, "External MS/MR is configured\n");
        ov_lisp_locators_publish_to(r, t, m);
    } else if (t->options & OV_LISP_TBL_F_MS_MR_ALL) {
        ov_lisp_log(6, "Internal MS/MR is configured in All in Orva port mode\n");
    } else {
        ov_lisp_log(6, "Requesting MS/MR to advertise themselves\n");
        ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_ASK, r->port_id, 0, t->instance);
    }
    /* The table's ranges that register or query already take the new one
     * in with their next passes: below, the first one starts the queries
     * of an ITR's or xTR's table alone. */
    ms_mrs_changed(t);
    if (!t->ms_mrs || t->ms_mrs->count != 1)
        return;
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    if (!tx) {
        ov_lisp_log(7, "No Tx enabled interface is enabled to send packet\n");
        return;
    }
    /* What the table's first MS/MR starts is the table's: the router's
     * other tables have their own MS/MRs (an add over thousands of
     * instances started every table of the router for each). */
    uint8_t mode = ov_lisp_router_mode(r);
    if (mode == OV_LISP_MODE_ITR || mode == OV_LISP_MODE_XTR)
        ov_lisp_itr_request_all(r, tx, t);
    if ((mode == OV_LISP_MODE_ETR || mode == OV_LISP_MODE_XTR) && (m->flags & OV_LISP_MS_MR_F_EXTERNAL))
        ov_lisp_etr_register_all(tx, r, t);
}

void ov_lisp_ms_mr_advertised_up(uint32_t port_id, uint32_t instance, uint32_t ms_mr_index, struct ov_lisp_router *r,
                                 struct ov_lisp_table *t, struct ov_lisp_router *ms)
{
    struct ov_lisp_ms_mr *m = ov_lisp_ms_mr_from_advertisement(t, port_id, ms_mr_index, instance, ms);
    if (!m) {
        ov_lisp_log(2, "MS/MR index %u, instance id %u not found\n", ms_mr_index, instance);
        return;
    }
    int had_active = ov_lisp_table_active_ms_mr(t) != NULL;
    listnode_append(t->ms_mrs, m);
    /* The first advertised MS/MR stays the active one. */
    if (had_active)
        return;
    ov_lisp_ms_mr_mark_up(r, t, m);
}

void ov_lisp_ms_mr_mark_up(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m)
{
    m->flags |= OV_LISP_MS_MR_F_UP;
    ov_lisp_log(7, "MS/MR index %u, instance id %u is up\n", m->router_index, t->instance);
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next)
        ov_lisp_remote_range_activate(r, t, n->data);
    ov_lisp_locators_publish_to(r, t, m);
    uint8_t mode = ov_lisp_router_mode(r);
    if (mode != OV_LISP_MODE_ETR && mode != OV_LISP_MODE_XTR)
        return;
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    /* Map-Registers go to an external map server; an MS/MR of this port
     * reads the ETR's site database instead. */
    if (!tx || !ov_lisp_table_external_ms_mr(t))
        return;
    for (struct listnode *n = t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next)
        ov_lisp_local_range_register_start(t, tx, n->data);
}

void ov_lisp_ms_mr_take_down(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m)
{
    /* The site database is left while the entry still counts as up. */
    for (struct listnode *n = t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next)
        ov_lisp_site_db_local_range_remove(r, t, m, n->data, NULL);
    if (t->options & OV_LISP_TBL_F_MS_MR_ALL)
        for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next)
            ov_lisp_remote_range_query_stop(t, NULL, n->data, 0, 0);
    m->flags &= (uint8_t)~OV_LISP_MS_MR_F_UP;
    ov_lisp_log(6, "MS/MR %u is down on Router %u\n", m->router_index, r->index);
    listnode_remove_data(t->ms_mrs, m);
    ov_lisp_ms_mr_destroy(m);
    ms_mrs_changed(t);
}

/* ---- the MS/MR message -------------------------------------------------------------------- */

/* The table's configured MS/MR of `index` (those made from advertisements
 * have index 0 and are not the configuration's). */
static struct ov_lisp_ms_mr *configured_of(struct ov_lisp_table *t, uint32_t index)
{
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (m && (m->flags & OV_LISP_MS_MR_F_COUNTED) && m->index == index)
            return m;
    }
    return NULL;
}

static int ms_mr_same(const struct ov_lisp_ms_mr *m, const struct ov_lisp_ms_mr_cfg *cfg)
{
    int external = (cfg->flags & OV_LISP_MSMR_F_EXTERNAL) != 0;
    if (external != ((m->flags & OV_LISP_MS_MR_F_EXTERNAL) != 0) ||
        ((cfg->flags & OV_LISP_MSMR_F_SHA256) != 0) != ((m->flags & OV_LISP_MS_MR_F_SHA256) != 0))
        return 0;
    uint8_t len = cfg->key_len > OV_LISP_MS_MR_KEY_ROOM ? OV_LISP_MS_MR_KEY_ROOM : cfg->key_len;
    if (m->key_len != len || (len && memcmp(m->key, cfg->key, len) != 0))
        return 0;
    if (external)
        return m->addr.family == cfg->addr.family &&
               memcmp(m->addr.u.val, cfg->addr.u.val, cfg->addr.family == AF_INET6 ? 16 : 4) == 0;
    return m->port_id == cfg->port_id && m->router_index == cfg->router_index;
}

static int ms_mr_add(struct ov_rd *pl)
{
    uint32_t router = ov_rd_u32_at(pl, OV_LISP_MSMR_ROUTER);
    uint32_t index = ov_rd_u32_at(pl, OV_LISP_MSMR_TABLE);
    uint32_t msmr = ov_rd_u32_at(pl, OV_LISP_MSMR_INDEX);
    uint8_t flags = ov_rd_u8_at(pl, OV_LISP_MSMR_FLAGS);
    uint8_t type = ov_rd_u8_at(pl, OV_LISP_MSMR_TYPE);
    struct ov_lisp_ms_mr_cfg cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.flags = flags;
    cfg.port_id = ov_rd_u32_at(pl, OV_LISP_MSMR_PORT);
    cfg.router_index = ov_rd_u32_at(pl, OV_LISP_MSMR_LOCAL);
    /* The key field holds 52 bytes: a longer stated length reads no further. */
    uint32_t key_len = ov_rd_u32_at(pl, OV_LISP_MSMR_KEY_LEN) & 0xff;
    cfg.key_len = (uint8_t)(key_len > OV_LISP_KEY_LEN ? OV_LISP_KEY_LEN : key_len);
    uint8_t key[OV_LISP_KEY_LEN] = {0};
    ov_rd_bytes_at(pl, OV_LISP_MSMR_KEY, key, cfg.key_len);
    cfg.key = key;
    char where[INET6_ADDRSTRLEN + 16];
    int v6 = (flags & OV_LISP_MSMR_F_IPV6) != 0;
    if (flags & OV_LISP_MSMR_F_EXTERNAL) {
        cfg.addr.family = v6 ? AF_INET6 : AF_INET;
        cfg.addr.prefixlen = v6 ? 128 : 32;
        ov_rd_bytes_at(pl, OV_LISP_MSMR_ADDR, cfg.addr.u.val, v6 ? 16 : 4);
        if (!inet_ntop(cfg.addr.family, cfg.addr.u.val, where, sizeof where))
            snprintf(where, sizeof where, "?");
    } else {
        if (cfg.router_index == 0) {
            ov_lisp_log(2,
                        "Configured MS/MR index %u, Router index %u, Table index %u has unassigned MS/MR router index "
                        "0\ndiscarding config\n",
                        msmr, router, index);
            return OV_LISP_RC_DONE;
        }
        snprintf(where, sizeof where, "%u", cfg.router_index);
    }
    ov_lisp_log(6,
                "Adding MS/MR: Router Index %u, Table Index %u, MS/MR Index %u, Type %s, Location %s, Family %s, Algo %s, "
                "Address/Index %s, Port Id %u, Key Length %u\n",
                router, index, msmr, type_text(type), (flags & OV_LISP_MSMR_F_EXTERNAL) ? "External" : "Internal",
                v6 ? "IPv6" : "IPv4", (flags & OV_LISP_MSMR_F_SHA256) ? "SHA-256" : "SHA-1", where, cfg.port_id,
                cfg.key_len);
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Adding MS/MR event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Adding MS/MR event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Adding MS/MR event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        /* An add of an MS/MR the table holds is an edit: the same settings
         * change nothing, others replace it as its delete and a fresh add
         * would. Never a second one of the index. */
        struct ov_lisp_ms_mr *old = configured_of(c.t[i], msmr);
        if (old && ms_mr_same(old, &cfg)) {
            ov_lisp_log(6, "MS/MR Index %u of Table Index %u is configured already\n", msmr, index);
            continue;
        }
        if (old)
            ov_lisp_table_ms_mr_delete(c.t[i], msmr);
        struct ov_lisp_ms_mr *m = ov_lisp_ms_mr_create(r, c.t[i], msmr, &cfg);
        if (m)
            ov_lisp_ms_mr_attach(r, c.t[i], m);
        else
            rc = OV_LISP_RC_REFUSED;
    }
    free(c.t);
    return rc;
}

/* Unlinks and frees the first record of `index` in a list of records that
 * begin with their 32-bit index (MS/MRs and accept prefixes). */
_Static_assert(offsetof(struct ov_lisp_ms_mr, index) == 0, "an MS/MR begins with its index");
_Static_assert(offsetof(struct ov_lisp_ms_record, index) == 0, "an accept prefix begins with its index");
static void drop_first_of_index(struct list *l, uint32_t index, void (*free_fn)(void *))
{
    for (struct listnode *n = l ? l->head : NULL; n; n = n->next) {
        void *rec = n->data;
        if (*(const uint32_t *)rec == index) {
            listnode_free(l, n);
            free_fn(rec);
            return;
        }
    }
}

void ov_lisp_table_ms_mr_delete(struct ov_lisp_table *t, uint32_t index)
{
    /* The map server drops the registrations made with it now, not after
     * their TTL. */
    int withdrawn = 0;
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        const struct ov_lisp_ms_mr *m = n->data;
        if (m && m->index == index) {
            ov_lisp_etr_deregister_table(t->router, t, m);
            withdrawn = 1;
            break;
        }
    }
    drop_first_of_index(t->ms_mrs, index, ov_lisp_ms_mr_destroy);
    /* The workers' passes stopped on copies that named it; they go on
     * with the table's other MS/MRs. */
    if (withdrawn)
        ms_mrs_changed(t);
}

void ov_lisp_table_ms_record_delete(struct ov_lisp_table *t, uint32_t index)
{
    drop_first_of_index(t->accept_prefixes, index, ov_lisp_ms_record_free);
}

static int ms_mr_delete(uint32_t router, uint32_t index, uint32_t msmr)
{
    ov_lisp_log(6, "Delete MS/MR: Router Index %u, Table Index %u, MS/MR Index %u\n", router, index, msmr);
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Delete MS/MR event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Delete MS/MR event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Delete MS/MR event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    for (uint32_t i = 0; i < c.n; i++)
        ov_lisp_table_ms_mr_delete(c.t[i], msmr);
    free(c.t);
    return OV_LISP_RC_DONE;
}

int ov_lisp_ms_mr_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    uint32_t index = ov_rd_u32_at(&pl, OV_LISP_MSMR_INDEX);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        struct ov_lisp_blocking b;
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE, OV_LISP_ES_LIST_ROUTER, index,
                              "Processing activate ms_mr event LISP Index %d, is_blocking %d\n");
        int rc = len < OV_LISP_MSMR_ENABLE_STATED ? OV_LISP_RC_SHORT : ms_mr_add(&pl);
        ov_lisp_reply(msg, (uint8_t)rc, OV_LISP_PRIO_ANSWER);
        ov_lisp_blocking_done(&b, "Processed activate lisp ms_mr event LISP Index %d\n", index);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_MSMR_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg,
                             (uint8_t)ms_mr_delete(ov_rd_u32_at(&pl, OV_LISP_MSMR_ROUTER),
                                                   ov_rd_u32_at(&pl, OV_LISP_MSMR_TABLE), index),
                             OV_LISP_PRIO_ANSWER);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}

/* ---- accept prefixes (code 8) ---------------------------------------------------------- */

void ov_lisp_ms_record_free(void *record)
{
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    pal_mem_free(MTYPE_OV_LISP_MS_RECORD, record);
}

static int ms_record_add(struct ov_rd *pl, uint32_t len)
{
    uint32_t router = ov_rd_u32_at(pl, OV_LISP_MSR_ROUTER);
    uint32_t index = ov_rd_u32_at(pl, OV_LISP_MSR_TABLE);
    struct ov_lisp_ms_record cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.index = ov_rd_u32_at(pl, OV_LISP_MSR_INDEX);
    int v6 = (ov_rd_u8_at(pl, OV_LISP_MSR_FLAGS) & OV_LISP_MSR_F_IPV6) != 0;
    cfg.family = v6 ? PREFIX_AF_INET6 : PREFIX_AF_INET;
    cfg.prefix_len = ov_rd_u8_at(pl, OV_LISP_MSR_PLEN);
    ov_rd_bytes_at(pl, OV_LISP_MSR_ADDR, cfg.addr, v6 ? 16 : 4);
    ov_rd_bytes_at(pl, OV_LISP_MSR_ADDR + OV_LISP_ADDR_LEN, cfg.addr2, v6 ? 16 : 4);
    cfg.count = ov_rd_u32_at(pl, OV_LISP_MSR_COUNT);
    /* The key field holds 52 bytes and may end past what arrived: neither
     * a longer stated length nor a short frame reads beyond them. */
    uint8_t key_len = ov_rd_u8_at(pl, OV_LISP_MSR_KEY_LEN);
    cfg.key_len = key_len > OV_LISP_KEY_LEN ? OV_LISP_KEY_LEN : key_len;
    uint32_t arrived = len > OV_LISP_MSR_KEY ? len - OV_LISP_MSR_KEY : 0;
    ov_rd_bytes_at(pl, OV_LISP_MSR_KEY, cfg.key, cfg.key_len < arrived ? cfg.key_len : arrived);
    char a[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, cfg.addr, a, sizeof a))
        snprintf(a, sizeof a, "?");
    ov_lisp_log(6,
                "Adding MS Allowed EID Range: Router Index %u, Table Index %u, MS Accept Prefix Index %u, Family %s, "
                "address %s, Prefix Len %u, Count %u\n",
                router, index, cfg.index, v6 ? "IPv6" : "IPv4", a, cfg.prefix_len, cfg.count);
    if (cfg.prefix_len < 32) {
        uint32_t first = (uint32_t)cfg.addr[0] << 24 | (uint32_t)cfg.addr[1] << 16 | (uint32_t)cfg.addr[2] << 8 |
                         cfg.addr[3];
        uint32_t max = ov_lisp_range_count_max(first, cfg.prefix_len);
        if (cfg.count > max) {
            ov_lisp_log(6, "MS Allowed EID range count exceeds max count value %u, resetting range count to %u\n", max,
                        max);
            cfg.count = max;
        }
    }
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Adding MS Accept Prefix event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Adding MS Accept Prefix event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Adding MS Accept Prefix event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        struct ov_lisp_table *t = c.t[i];
        if (!t->accept_prefixes && (t->accept_prefixes = list_create()) != NULL)
            t->accept_prefixes->del = ov_lisp_ms_record_free;
        /* An add of an accept prefix the table holds is an edit of it. */
        struct ov_lisp_ms_record *old = NULL;
        for (struct listnode *n = t->accept_prefixes ? t->accept_prefixes->head : NULL; n && !old; n = n->next)
            if (((struct ov_lisp_ms_record *)n->data)->index == cfg.index)
                old = n->data;
        if (old) {
            *old = cfg;
            continue;
        }
        if (ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "MS accept prefix") < 0) {
            rc = OV_LISP_RC_REFUSED;
            continue;
        }
        struct ov_lisp_ms_record *rec = pal_mem_zalloc(MTYPE_OV_LISP_MS_RECORD, sizeof *rec);
        if (!t->accept_prefixes || !rec) {
            ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
            pal_mem_free(MTYPE_OV_LISP_MS_RECORD, rec);
            continue;
        }
        *rec = cfg;
        listnode_append(t->accept_prefixes, rec);
    }
    free(c.t);
    return rc;
}

static int ms_record_delete(uint32_t router, uint32_t index, uint32_t record)
{
    ov_lisp_log(6, "Delete MS Accept Prefix: Router Index %u, Table Index %u, MS Accept Prefix Index %u\n", router,
                index, record);
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Delete MS Accept Prefix event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Delete MS Accept Prefix event but table is not yet initialized for Router Index %u\n", router);
        ov_lisp_log(2, "Delete MS Accept Prefix event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Delete MS Accept Prefix event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    for (uint32_t i = 0; i < c.n; i++)
        ov_lisp_table_ms_record_delete(c.t[i], record);
    free(c.t);
    return OV_LISP_RC_DONE;
}

int ov_lisp_ms_record_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE:
        return ov_lisp_reply(msg, (uint8_t)(len < OV_LISP_MSR_ENABLE_STATED ? OV_LISP_RC_SHORT : ms_record_add(&pl, len)),
                             OV_LISP_PRIO_ANSWER);
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_MSR_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg,
                             (uint8_t)ms_record_delete(ov_rd_u32_at(&pl, OV_LISP_MSR_ROUTER),
                                                       ov_rd_u32_at(&pl, OV_LISP_MSR_TABLE),
                                                       ov_rd_u32_at(&pl, OV_LISP_MSR_INDEX)),
                             OV_LISP_PRIO_ANSWER);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}
