/* MS/MR advertisements between the routers of one port (plug-in messages
 * 1 to 3, run at once in the posting thread): an MS/MR router announces
 * itself up or down for an instance id, and the xTRs' tables with that
 * instance take it as their MS/MR or let it go. */
#include <stdlib.h>
#include <string.h>

#include "ov_gen_router.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_ms_mr.h"

struct router_list {
    uint32_t n;
    struct ov_lisp_router **r;
};

static void collect_router(struct hash_backet *b, void *arg)
{
    struct router_list *l = arg;
    struct ov_gen_router *g = b->data;
    if (!g || !g->user)
        return;
    struct ov_lisp_router **grown = realloc(l->r, sizeof *grown * (l->n + 1));
    if (!grown)
        return;
    l->r = grown;
    l->r[l->n++] = g->user;
}

/* The port's routers, taken before any is changed. */
static struct router_list routers(void)
{
    struct router_list l = {0, NULL};
    struct ov_gen_port_state *s = ov_gen_port_state_held();
    if (s && s->routers)
        hash_iterate(s->routers, collect_router, &l);
    return l;
}

struct iid_walk {
    struct ov_lisp_router *r;
    void (*fn)(struct ov_lisp_router *r, uint32_t iid);
    uint32_t n;
    uint32_t *iids;
};

static void collect_iid(struct hash_backet *b, void *arg)
{
    struct iid_walk *w = arg;
    struct ov_lisp_table *t = b->data;
    uint32_t *grown = realloc(w->iids, sizeof *grown * (w->n + 1));
    if (!t || !grown)
        return;
    w->iids = grown;
    w->iids[w->n++] = t->instance;
}

void ov_lisp_router_each_table(struct ov_lisp_router *r, void (*fn)(struct ov_lisp_router *r, uint32_t iid))
{
    if (!r || !fn)
        return;
    struct iid_walk w = {r, fn, 0, NULL};
    pthread_mutex_lock(&r->lock);
    if (r->tables)
        hash_iterate(r->tables, collect_iid, &w);
    pthread_mutex_unlock(&r->lock);
    /* The advertisement each call sends runs at once and may reach this
     * router's own tables: called outside the walk. */
    for (uint32_t i = 0; i < w.n; i++)
        fn(r, w.iids[i]);
    free(w.iids);
}

static struct ov_lisp_ms_mr *internal_entry(struct ov_lisp_table *t, uint32_t port_id, uint32_t ms_mr_router)
{
    for (struct listnode *n = t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (!(m->flags & OV_LISP_MS_MR_F_EXTERNAL) && m->port_id == port_id && m->router_index == ms_mr_router)
            return m;
    }
    return NULL;
}

static void mark_up(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m)
{
    /* The first MS/MR up stays the active one. */
    if ((m->flags & OV_LISP_MS_MR_F_UP) || ov_lisp_table_active_ms_mr(t))
        return;
    ov_lisp_ms_mr_mark_up(r, t, m);
}

static void custom_table(uint8_t type, uint32_t port_id, uint32_t ms_mr_router, struct ov_lisp_router *r,
                         struct ov_lisp_table *t)
{
    struct ov_lisp_ms_mr *m = internal_entry(t, port_id, ms_mr_router);
    if (!m)
        return;
    struct ov_gen_router *g = ov_lisp_router_find(ms_mr_router, NULL);
    struct ov_lisp_router *ms = g ? g->user : NULL;
    if (!ms) {
        ov_lisp_log(2, "Advertised MS/MR router index %u does not exist\n", ms_mr_router);
        return;
    }
    if (ov_lisp_router_mode(ms) != OV_LISP_MODE_MS_MR) {
        ov_lisp_log(2, "Advertised MS/MR router index %u is not MS/MR router\n", ms_mr_router);
        return;
    }
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(ms);
    if (!tx)
        return;
    prefix_copy(&m->addr, &tx->started_addr);
    m->addr.prefixlen = m->addr.family == AF_INET6 ? 128 : 32;
    if (type == OV_LISP_PI_MSMR_UP)
        mark_up(r, t, m);
    else
        ov_lisp_ms_mr_take_down(r, t, m);
}

static void all_table(uint8_t type, uint32_t instance, uint32_t port_id, uint32_t ms_mr_router,
                      struct ov_lisp_router *r, struct ov_lisp_table *t)
{
    struct ov_lisp_ms_mr *m = internal_entry(t, port_id, ms_mr_router);
    if (type == OV_LISP_PI_MSMR_DOWN) {
        if (m)
            ov_lisp_ms_mr_take_down(r, t, m);
        return;
    }
    if (m) {
        /* Up again from the same address changes nothing: the site database
         * already holds the table's locators for it. */
        struct ov_gen_router *g = ov_lisp_router_find(ms_mr_router, NULL);
        struct ov_lisp_router *ms = g ? g->user : NULL;
        struct ov_lisp_interface *tx = ms ? ov_lisp_router_tx_iface(ms) : NULL;
        if (tx && m->addr.family == tx->started_addr.family &&
            memcmp(m->addr.u.val, tx->started_addr.u.val, m->addr.family == AF_INET6 ? 16 : 4) == 0)
            return;
        /* A new address: the old entry leaves the site database first. */
        ov_lisp_ms_mr_take_down(r, t, m);
    }
    if (port_id == r->port_id)
        ov_lisp_ms_mr_advertised_up(port_id, instance, ms_mr_router, r, t, NULL);
}

static void advertise_request(uint32_t instance, uint32_t port_id)
{
    struct router_list l = routers();
    for (uint32_t i = 0; i < l.n; i++) {
        struct ov_lisp_router *ms = l.r[i];
        if (ov_lisp_router_mode(ms) != OV_LISP_MODE_MS_MR || ms->port_id != port_id ||
            !ov_lisp_router_table_find(ms, instance))
            continue;
        ov_lisp_log(6, "MS/MR advertisement request received on MS/MR index %u, instance id %u\n", ms->index, instance);
        ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_UP, ms->port_id, ms->index, instance);
        break;
    }
    free(l.r);
}

void ov_lisp_ms_mr_advertisement(uint8_t type, uint32_t instance, uint32_t router_index, uint32_t port_id)
{
    if (type == OV_LISP_PI_MSMR_ASK) {
        advertise_request(instance, port_id);
        return;
    }
    if (type != OV_LISP_PI_MSMR_UP && type != OV_LISP_PI_MSMR_DOWN)
        return;
    /* A child thread holds only the queries the ITR engine runs there; the
     * tables are thread 0's. */
    if (ov_lisp_thread_index() != 0)
        return;
    struct router_list l = routers();
    for (uint32_t i = 0; i < l.n; i++) {
        struct ov_lisp_router *r = l.r[i];
        if (ov_lisp_router_mode(r) == OV_LISP_MODE_MS_MR)
            continue;
        struct ov_lisp_table *t = ov_lisp_router_table_find(r, instance);
        if (!t)
            continue;
        if (t->options & OV_LISP_TBL_F_MS_MR_ALL)
            all_table(type, instance, port_id, router_index, r, t);
        else
            custom_table(type, port_id, router_index, r, t);
    }
    free(l.r);
}
