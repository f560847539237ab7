/* Local EID ranges: code 6, their registration started and stopped over
 * the child threads, and the delete with its last registration pass. */
#include <arpa/inet.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "linklist.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_table.h"
#include "ov_wire_lisp.h"
#include "pal_memory.h"
#include "thread.h"

static struct ov_lisp_router *router_of(uint32_t index)
{
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    return g ? g->user : NULL;
}

/* ---- the operations the site databases see ranges through ---------------------------- */

int ov_lisp_local_range_view_get(struct ov_lisp_local_range *lr, struct ov_lisp_local_range_view *v)
{
    if (!lr)
        return -1;
    struct ov_lisp_local_range *first = lr->first ? lr->first : lr;
    v->table = first->table;
    v->index = first->index;
    v->start = first->start;
    v->count = first->total;
    v->ttl = first->ttl;
    v->proxy_reply = (first->flags & OV_LISP_LR_F_PROXY_REPLY) != 0;
    v->locators = &first->locators;
    return 0;
}

void ov_lisp_local_range_packet_view(const struct ov_lisp_local_range *lr, struct ov_lisp_local_view *v)
{
    const struct ov_lisp_local_range *first = lr->first ? lr->first : lr;
    memset(v, 0, sizeof *v);
    v->flags = (uint8_t)(((first->flags & OV_LISP_LR_F_ALL_IF_ADDRS) ? OV_LISP_LOCAL_F_IFACE_RLOCS : 0) |
                         ((first->flags & OV_LISP_LR_F_PROXY_REPLY) ? OV_LISP_LOCAL_F_PROXY_REPLY : 0) |
                         ((first->flags & OV_LISP_LR_F_NOTIFY_QUICK) ? OV_LISP_LOCAL_F_NOTIFY_QUICK : 0) |
                         ((first->flags & OV_LISP_LR_F_NOTIFY_ALWAYS) ? OV_LISP_LOCAL_F_NOTIFY_ALWAYS : 0));
    v->first = lr->start;
    v->count = lr->count;
    v->ttl = first->ttl;
    v->max_records = first->max_records;
    v->locators = first->locators;
}

uint16_t ov_lisp_local_range_notify_flag(uint8_t cfg)
{
    /* Exclusive in the configuration; a frame with several bits takes the
     * first of never, quick period, always. */
    if (cfg & OV_LISP_LCL_F_NOTIFY_NEVER)
        return OV_LISP_LR_F_NOTIFY_NEVER;
    if (cfg & OV_LISP_LCL_F_NOTIFY_QUICK)
        return OV_LISP_LR_F_NOTIFY_QUICK;
    if (cfg & OV_LISP_LCL_F_NOTIFY_ALWAYS)
        return OV_LISP_LR_F_NOTIFY_ALWAYS;
    return 0;
}

static const char *notify_name(uint16_t flags)
{
    if (flags & OV_LISP_LR_F_NOTIFY_NEVER)
        return "Never";
    if (flags & OV_LISP_LR_F_NOTIFY_ALWAYS)
        return "Always";
    if (flags & OV_LISP_LR_F_NOTIFY_QUICK)
        return "Quick Registration Period";
    return "Never";
}

static void served(struct ov_lisp_local_range *first);

/* ---- objects ------------------------------------------------------------------------ */

static void lists_free(struct ov_lisp_local_range *c)
{
    if (c->timer_list) {
        for (struct listnode *n = c->timer_list->head; n; n = n->next)
            if (n->data)
                thread_cancel(n->data);
        list_destroy(c->timer_list);
        c->timer_list = NULL;
    }
    list_destroy(c->wait_list);
    c->wait_list = NULL;
    ov_lisp_engine_view_free(c->view);
    c->view = NULL;
    if (c->register_timer) {
        thread_cancel(c->register_timer);
        c->register_timer = NULL;
    }
}

/* A worker keeps the chunks whose registrations its loop runs: at its end
 * it stops them itself, for their timers and pass events are on its loop
 * and no other thread may take them off it. */
static void held_join(struct ov_lisp_local_range *c)
{
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (c->held || !p || ov_lisp_thread_index() == 0)
        return;
    if (!p->held_local && (p->held_local = list_create()) == NULL)
        return;
    c->held = listnode_append(p->held_local, c);
}

static void held_leave(struct ov_lisp_local_range *c)
{
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (c->held && p && p->held_local)
        listnode_free(p->held_local, c->held);
    c->held = NULL;
}

/* What the loop holds goes; the lists and the view stay for thread 0,
 * which frees the range. */
static void loop_stop(struct ov_lisp_local_range *c)
{
    if (c->register_timer) {
        thread_cancel(c->register_timer);
        c->register_timer = NULL;
    }
    if (c->timer_list) {
        for (struct listnode *n = c->timer_list->head; n; n = n->next)
            if (n->data)
                thread_cancel(n->data);
        list_remove_all(c->timer_list);
    }
    if (c->wait_list)
        list_remove_all(c->wait_list);
}

void ov_lisp_local_range_held_stop(struct ov_lisp_port_ctx *p)
{
    if (!p || !p->held_local)
        return;
    for (struct listnode *n = p->held_local->head; n; n = n->next) {
        struct ov_lisp_local_range *c = n->data;
        c->held = NULL;
        loop_stop(c);
    }
    list_destroy(p->held_local);
    p->held_local = NULL;
}

/* Child threads take the chunks' work until they end; after that thread 0
 * frees what is left at once. */
static int workers_serve(void) { return ov_lisp_child_threads() > 0 && !ov_lisp_children_ended(); }

static void lists_make(struct ov_lisp_local_range *c)
{
    if (!c->wait_list)
        c->wait_list = list_create();
    if (!c->timer_list)
        c->timer_list = list_create();
}

/* The settings of an add as the range keeps them. */
static void local_fill(struct ov_lisp_local_range *lr, uint32_t index, const struct ov_lisp_local_cfg *cfg)
{
    lr->index = index;
    int v6 = (cfg->flags & OV_LISP_LCL_F_IPV6) != 0;
    lr->start.family = v6 ? AF_INET6 : AF_INET;
    lr->start.prefixlen = cfg->prefix_len > (v6 ? 128 : 32) ? (v6 ? 128 : 32) : cfg->prefix_len;
    if (v6)
        memcpy(lr->start.u.prefix6.s6_addr, cfg->addr, 16);
    else
        lr->start.u.prefix4.s_addr = (uint32_t)cfg->addr[0] << 24 | (uint32_t)cfg->addr[1] << 16 |
                                     (uint32_t)cfg->addr[2] << 8 | cfg->addr[3];
    lr->count = lr->total = cfg->count;
    lr->ttl = cfg->ttl;
    lr->flags = (uint16_t)(((cfg->flags & OV_LISP_LCL_F_ALL_IF_ADDRS) ? OV_LISP_LR_F_ALL_IF_ADDRS : 0) |
                           ((cfg->flags & OV_LISP_LCL_F_SMR) ? OV_LISP_LR_F_SMR : 0) |
                           ((cfg->flags & OV_LISP_LCL_F_PROXY_REPLY) ? OV_LISP_LR_F_PROXY_REPLY : 0) |
                           ov_lisp_local_range_notify_flag(cfg->flags));
    lr->quick_period = cfg->quick_period;
    /* The ETR divides by both: archives and other senders may carry 0. */
    lr->quick_interval = cfg->quick_interval ? cfg->quick_interval : OV_LISP_LR_QUICK_INTERVAL_DEFAULT;
    lr->refresh_interval = cfg->refresh_interval;
    lr->max_records = (uint16_t)(cfg->max_records == 0 ? 1 : cfg->max_records > 0xFFFF ? 0xFFFF : cfg->max_records);
}

#define LR_CFG_FLAGS                                                                                               \
    (OV_LISP_LR_F_ALL_IF_ADDRS | OV_LISP_LR_F_SMR | OV_LISP_LR_F_PROXY_REPLY | OV_LISP_LR_F_NOTIFY_NEVER |           \
     OV_LISP_LR_F_NOTIFY_QUICK | OV_LISP_LR_F_NOTIFY_ALWAYS)

/* An add of a range the table holds with the same settings changes nothing. */
static int local_same(const struct ov_lisp_local_range *lr, uint32_t index, const struct ov_lisp_local_cfg *cfg)
{
    struct ov_lisp_local_range want;
    memset(&want, 0, sizeof want);
    local_fill(&want, index, cfg);
    return want.start.family == lr->start.family && want.start.prefixlen == lr->start.prefixlen &&
           memcmp(want.start.u.val, lr->start.u.val, lr->start.family == AF_INET6 ? 16 : 4) == 0 &&
           want.total == lr->total && want.ttl == lr->ttl && want.flags == (lr->flags & LR_CFG_FLAGS) &&
           want.quick_period == lr->quick_period && want.quick_interval == lr->quick_interval &&
           want.refresh_interval == lr->refresh_interval && want.max_records == lr->max_records;
}

struct ov_lisp_local_range *ov_lisp_local_range_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                       uint32_t index, const struct ov_lisp_local_cfg *cfg)
{
    (void)r;
    if (ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "Local range") < 0)
        return NULL;
    if (ov_lisp_budget_take(OV_LISP_BUDGET_LOCAL_EIDS, cfg->count, "Local range") < 0) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return NULL;
    }
    struct ov_lisp_local_range *lr = pal_mem_zalloc(MTYPE_OV_LISP_LOCAL_EID_RANGE, sizeof *lr);
    if (!lr) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        ov_lisp_budget_give(OV_LISP_BUDGET_LOCAL_EIDS, cfg->count);
        return NULL;
    }
    local_fill(lr, index, cfg);
    lr->table = t;
    lr->first = lr;
    return lr;
}

static int index_cmp(void *a, void *b)
{
    uint32_t x = ((struct ov_lisp_local_range *)a)->index, y = ((struct ov_lisp_local_range *)b)->index;
    return x < y ? -1 : x > y;
}

static int registers(struct ov_lisp_router *r)
{
    uint8_t mode = ov_lisp_router_mode(r);
    return mode == OV_LISP_MODE_ETR || mode == OV_LISP_MODE_XTR;
}

void ov_lisp_local_range_activate(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr)
{
    if (!t->local_ranges && (t->local_ranges = list_create()) == NULL)
        return;
    t->local_ranges->del = ov_lisp_local_range_free;
    t->local_ranges->cmp = index_cmp;
    listnode_append(t->local_ranges, lr);
    lists_make(lr);
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    if (t->local_ranges->count == 1) {
        if (!ov_lisp_table_active_ms_mr(t))
            ov_lisp_log(7, "No MS/MR configured under Table Index %u\n", t->index);
        else if (!tx)
            ov_lisp_log(7, "No Tx Interface configured under Router Index %u\n", r->index);
        else if (!t->remote_ranges || !t->remote_ranges->head)
            ov_lisp_log(7, "No Remote Range configured under Table Index %u\n", t->index);
        else
            for (struct listnode *n = t->remote_ranges->head; n; n = n->next)
                ov_lisp_remote_range_query_start(t, tx, n->data);
    }
    if (registers(r) && ov_lisp_table_external_ms_mr(t) && tx)
        ov_lisp_local_range_register_start(t, tx, lr);
}

static uint8_t *local_cursor(void)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    return c ? &c->local_cursor : NULL;
}

static struct ov_lisp_local_ctx *ctx_of(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                        struct ov_lisp_local_range *c)
{
    if (!c->ctx && (c->ctx = pal_mem_zalloc(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, sizeof *c->ctx)) == NULL)
        return NULL;
    c->ctx->router = t->router;
    c->ctx->table = t;
    c->ctx->tx = tx;
    c->ctx->chunk = c;
    return c->ctx;
}

/* With child threads a chunk's `ctx` is thread 0's record alone: each
 * message carries a copy of it (with the table's view for a pass), which
 * the worker frees, so that thread 0 may rewrite the record meanwhile. */
static struct ov_lisp_local_ctx *ctx_copy(const struct ov_lisp_local_range *c, int with_view)
{
    struct ov_lisp_local_ctx *m = pal_mem_zalloc(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, sizeof *m);
    if (!m)
        return NULL;
    *m = *c->ctx;
    m->view =
        with_view ? ov_lisp_engine_view_take(m->table, c->start.family, MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT) : NULL;
    /* Thread 0 adds and deletes locators under the chunk's passes: they
     * build Map-Registers from this copy. Without it the worker keeps the
     * view it has. */
    if (m->view && ov_lisp_engine_view_add_range(m->view, c) < 0) {
        ov_lisp_engine_view_free(m->view);
        m->view = NULL;
    }
    return m;
}

/* A posted copy's view becomes its chunk's, on the chunk's worker. */
static void view_take_over(struct ov_lisp_local_ctx *ctx)
{
    struct ov_lisp_local_range *c = ctx->chunk;
    if (c)
        c->pass_tx = ctx->tx;
    if (!c || !ctx->view)
        return;
    ov_lisp_engine_view_free(c->view);
    c->view = ctx->view;
    ctx->view = NULL;
}

void ov_lisp_local_range_register_start(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                        struct ov_lisp_local_range *lr)
{
    /* Written once: a worker may be reading it. */
    if (lr->first != lr)
        lr->first = lr;
    lr->flags &= (uint16_t)~OV_LISP_LR_F_STOPPED;
    int workers = ov_lisp_child_threads();
    if (workers > 0 && ov_lisp_children_ended())
        return;
    if (workers <= 0) {
        struct ov_lisp_local_ctx *ctx = ctx_of(t, tx, lr);
        if (ctx)
            ov_lisp_etr_register_start(ctx);
        return;
    }
    uint32_t chunks = lr->total > OV_LISP_REMOTE_CHUNK_MIN ? (uint32_t)workers : 1;
    uint32_t share = lr->total / chunks, extra = lr->total % chunks;
    uint8_t *cursor = local_cursor();
    struct ov_lisp_local_range *c = lr;
    for (uint32_t i = 0; i < chunks && c; i++) {
        /* A chunk started again stays on its worker, which may still be
         * serving its stop. */
        int served = c->ctx != NULL;
        struct ov_lisp_local_ctx *ctx = ctx_of(t, tx, c);
        if (!ctx)
            return;
        if (!served) {
            if (cursor && *cursor == 0)
                *cursor = (uint8_t)ov_lisp_next_child_thread(0);
            c->worker = cursor ? *cursor : 1;
        }
        /* Unchanged on a repost: the worker's passes read it. */
        if (c->count != share + (i < extra))
            c->count = share + (i < extra);
        /* The next chunk is made from this one before the worker has it. */
        if (i + 1 < chunks && !c->next) {
            struct ov_lisp_local_range *n = pal_mem_zalloc(MTYPE_OV_LISP_LOCAL_EID_RANGE, sizeof *n);
            if (!n)
                return;
            *n = *c;
            n->ctx = NULL;
            n->next = NULL;
            n->register_timer = NULL;
            n->view = NULL;
            n->wait_list = n->timer_list = NULL;
            n->pending_releases = 0;
            n->held = NULL;
            n->pass_tx = NULL;
            n->view_due = 0;
            ov_lisp_prefix_increment_by(&c->start, c->count, &n->start);
            n->first = lr;
            lists_make(n);
            c->next = n;
        }
        struct ov_lisp_local_ctx *m = ctx_copy(c, 1);
        if (m)
            ov_lisp_post_local_ctx_start(m, (int)c->worker);
        if (cursor && !served)
            *cursor = (uint8_t)ov_lisp_next_child_thread(*cursor);
        if (i + 1 == chunks)
            break;
        c = c->next;
    }
}

/* Each registering chunk's worker gets a fresh copy of the range's
 * locators and of the table's MS/MRs. */
static void views_post(struct ov_lisp_local_range *lr, int register_now)
{
    if ((lr->flags & OV_LISP_LR_F_WORKER_FREES) || ov_lisp_children_ended())
        return;
    for (struct ov_lisp_local_range *c = lr; c; c = c->next) {
        struct ov_lisp_local_ctx *m = c->ctx ? ctx_copy(c, 1) : NULL;
        if (m && !m->view) {
            pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, m);
        } else if (m) {
            m->register_now = (uint8_t)(register_now != 0);
            ov_lisp_post_local_ctx_view(m, (int)c->worker);
        }
    }
}

void ov_lisp_local_range_locators_changed(struct ov_lisp_local_range *lr, int register_now)
{
    if (!lr)
        return;
    /* The library sends a range before its locators: the passes that went
     * before the first one registered the EIDs without a locator, which a
     * map server answers no Map-Request with. They are registered again
     * now, not at the next quick registration or refresh minutes on. */
    if (ov_lisp_child_threads() <= 0) {
        if (register_now)
            ov_lisp_etr_register_now(lr);
        return;
    }
    if (!workers_serve())
        return;
    lr->view_due |= (uint8_t)(OV_LISP_LR_VIEW_DUE | (register_now ? OV_LISP_LR_VIEW_REGISTER_NOW : 0));
    /* A Map-Request's record is the table's local range's, locators too. */
    ov_lisp_table_views_due(lr->table, OV_LISP_VIEWS_LOCAL | OV_LISP_VIEWS_REMOTE);
}

void ov_lisp_local_range_ms_mrs_changed(struct ov_lisp_table *t)
{
    /* Without child threads the passes read the table's own list. */
    if (!workers_serve())
        return;
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next)
        if (n->data)
            ((struct ov_lisp_local_range *)n->data)->view_due |= OV_LISP_LR_VIEW_DUE;
    ov_lisp_table_views_due(t, OV_LISP_VIEWS_LOCAL);
}

void ov_lisp_local_range_views_send(struct ov_lisp_table *t)
{
    /* A range deleted since it was marked has left the list: its workers
     * free it, and no copy follows its withdrawal. */
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range *lr = n->data;
        if (!lr || !lr->view_due)
            continue;
        const uint8_t due = lr->view_due;
        lr->view_due = 0;
        views_post(lr, (due & OV_LISP_LR_VIEW_REGISTER_NOW) != 0);
    }
}

void ov_lisp_local_range_withdrawing(struct ov_lisp_local_range *lr)
{
    /* Without child threads thread 0 runs the passes itself, before or
     * after the withdrawal. */
    if (!lr || !workers_serve())
        return;
    struct ov_lisp_local_range *first = lr->first ? lr->first : lr;
    /* RFC 9301 8.2: a map server keeps a registration until its TTL runs
     * out, so a Map-Register of the EIDs after their TTL 0 would register
     * them again for their whole TTL. A worker's pass reads the count
     * after saying it sends (both sequentially consistent): either it sees
     * this one and sends nothing, or it is waited for here, as a send under
     * way is before its descriptor closes. A pass is at most a pass's
     * packets and waits for nothing of thread 0's. */
    __atomic_add_fetch(&first->withdrawals, 1, __ATOMIC_SEQ_CST);
    uint32_t sending = __atomic_load_n(&first->passes_sending, __ATOMIC_SEQ_CST);
    if (sending)
        ov_lisp_log(7, "Withdrawal of Local Range Index %u waits for %u registration passes of its workers\n",
                    first->index, sending);
    while (sending) {
        sched_yield();
        sending = __atomic_load_n(&first->passes_sending, __ATOMIC_SEQ_CST);
    }
}

int ov_lisp_local_range_pass_begin(struct ov_lisp_local_range *c)
{
    struct ov_lisp_local_range *first = c->first ? c->first : c;
    __atomic_add_fetch(&first->passes_sending, 1, __ATOMIC_SEQ_CST);
    /* A copy made before a withdrawal names what went (the table, or an
     * MS/MR that a fresh copy after it no longer holds). */
    if (c->view && __atomic_load_n(&first->withdrawals, __ATOMIC_SEQ_CST) == c->view->withdrawals)
        return 1;
    __atomic_sub_fetch(&first->passes_sending, 1, __ATOMIC_RELEASE);
    return 0;
}

void ov_lisp_local_range_pass_end(struct ov_lisp_local_range *c)
{
    struct ov_lisp_local_range *first = c->first ? c->first : c;
    __atomic_sub_fetch(&first->passes_sending, 1, __ATOMIC_RELEASE);
}

void ov_lisp_local_range_register_stop(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                       struct ov_lisp_local_range *lr, int release)
{
    /* Once the workers have ended they have stopped what their loops held
     * of the chunks: nothing is left on another loop. */
    if (!workers_serve()) {
        loop_stop(lr);
        return;
    }
    /* Held here while posting, so that the workers' answers cannot reach
     * zero before the last request is out. */
    __atomic_add_fetch(&lr->pending_releases, 1, __ATOMIC_ACQ_REL);
    for (struct ov_lisp_local_range *c = lr, *next; c; c = next) {
        next = c->next;
        if (c != lr)
            c->locators = NULL; /* the first chunk's */
        struct ov_lisp_local_ctx *ctx = c->ctx;
        if (!ctx)
            continue;
        ctx->router = t ? t->router : ctx->router;
        ctx->table = t;
        /* A withdrawal's last pass sends through it; a stopped chunk's
         * record names none, for the interface may go meanwhile and a
         * locator change posts the record to the worker. */
        ctx->tx = release ? tx : NULL;
        ctx->chunk = c;
        /* A withdrawal's last pass reads the view. */
        struct ov_lisp_local_ctx *m = ctx_copy(c, release && tx);
        if (!m)
            continue;
        __atomic_add_fetch(&lr->pending_releases, 1, __ATOMIC_ACQ_REL);
        if (release)
            ov_lisp_post_local_ctx_withdraw(m, (int)c->worker);
        else
            ov_lisp_post_local_ctx_stop(m, (int)c->worker);
    }
    served(lr);
}

void ov_lisp_local_range_stop(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr,
                              int release)
{
    (void)r;
    if (ov_lisp_child_threads() <= 0 && lr->locators) {
        /* Each locator's destroy withdraws it from the site databases. */
        list_destroy(lr->locators);
        lr->locators = NULL;
    }
    lr->flags |= OV_LISP_LR_F_STOPPED;
    ov_lisp_local_range_register_stop(t, ov_lisp_router_tx_iface(t ? t->router : NULL), lr, release);
}

struct ov_lisp_local_range *ov_lisp_table_local_range(struct ov_lisp_table *t, uint32_t index)
{
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range *lr = n->data;
        if (lr && lr->index == index)
            return lr;
    }
    return NULL;
}

struct ov_lisp_local_range *ov_lisp_table_first_local_range(struct ov_lisp_table *t)
{
    return t && t->local_ranges && t->local_ranges->head ? t->local_ranges->head->data : NULL;
}

struct ov_lisp_local_range *ov_lisp_table_local_range_by_family(struct ov_lisp_table *t, uint8_t family)
{
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range *lr = n->data;
        if (lr && lr->start.family == family && (lr->flags & OV_LISP_LR_F_ALL_IF_ADDRS))
            return lr;
    }
    return NULL;
}

/* A range's locators and its run leave the site databases of the table's
 * MS/MRs: thread 0's work, done when the range goes. */
static void withdraw(struct ov_lisp_local_range *lr)
{
    struct ov_lisp_table *t = lr->table;
    if (lr->locators) {
        list_destroy(lr->locators);
        lr->locators = NULL;
    }
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next)
        ov_lisp_site_db_local_range_remove(t->router, t, n->data, lr, NULL);
}

static void memory_free(struct ov_lisp_local_range *lr)
{
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    ov_lisp_budget_give(OV_LISP_BUDGET_LOCAL_EIDS, lr->total);
    for (struct ov_lisp_local_range *c = lr->next, *next; c; c = next) {
        next = c->next;
        lists_free(c);
        pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, c->ctx);
        pal_mem_free(MTYPE_OV_LISP_LOCAL_EID_RANGE, c);
    }
    lists_free(lr);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, lr->ctx);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_EID_RANGE, lr);
}

void ov_lisp_local_range_destroy(struct ov_lisp_local_range *lr)
{
    if (!lr)
        return;
    withdraw(lr);
    memory_free(lr);
}

void ov_lisp_local_range_last_pass_done(struct ov_lisp_local_range *lr)
{
    struct ov_lisp_table *t = lr->table;
    if (t && t->draining_ranges)
        listnode_remove_data(t->draining_ranges, lr);
    lr->deleting = 0;
    ov_lisp_local_range_destroy(lr);
}

void ov_lisp_local_range_drain_free(void *range)
{
    struct ov_lisp_local_range *lr = range;
    if (!lr)
        return;
    /* The pass's context goes with the wait list; its event with it. */
    lr->deleting = 0;
    ov_lisp_local_range_destroy(lr);
}

static void locator_memory_free(void *l)
{
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    pal_mem_free(MTYPE_OV_LISP_LOCATOR, l);
}

/* Thread 0 takes the range out of the site databases (they are its own)
 * but leaves the locator list: workers build Map-Registers from it until
 * they let go, and the last of them frees it with the range. */
static void withdraw_keep_locators(struct ov_lisp_local_range *lr)
{
    struct ov_lisp_table *t = lr->table;
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        if (lr->locators && lr->locators->count)
            ov_lisp_site_db_local_range_remove(t->router, t, n->data, lr, lr->locators);
        ov_lisp_site_db_local_range_remove(t->router, t, n->data, lr, NULL);
    }
    if (lr->locators)
        lr->locators->del = locator_memory_free;
}

static int any_ctx(const struct ov_lisp_local_range *lr)
{
    for (const struct ov_lisp_local_range *c = lr; c; c = c->next)
        if (c->ctx)
            return 1;
    return 0;
}

/* The workers hold chunks: the last to let go frees the range. With an
 * interface each worker registers its chunk one last time before. */
static void worker_frees(struct ov_lisp_local_range *lr, struct ov_lisp_interface *last_pass)
{
    withdraw_keep_locators(lr);
    lr->flags |= OV_LISP_LR_F_WORKER_FREES | OV_LISP_LR_F_STOPPED;
    /* Said while holding a count: a stop served meanwhile cannot take the
     * count to the end with the mark already set. */
    __atomic_add_fetch(&lr->pending_releases, 1, __ATOMIC_ACQ_REL);
    __atomic_or_fetch(&lr->pending_releases, OV_LISP_LR_PENDING_WORKER_FREES, __ATOMIC_ACQ_REL);
    ov_lisp_local_range_register_stop(lr->table, last_pass, lr, 1);
    served(lr);
}

void ov_lisp_local_range_free(void *range)
{
    struct ov_lisp_local_range *lr = range;
    if (!lr)
        return;
    if (workers_serve() && any_ctx(lr)) {
        /* The table goes right after its list: no last pass may read it. */
        worker_frees(lr, NULL);
        return;
    }
    withdraw(lr);
    ov_lisp_local_range_stop(lr->table ? lr->table->router : NULL, lr->table, lr, 1);
    memory_free(lr);
}

/* ---- plug-in messages 6, 7, 8 and 12 ----------------------------------------------------- */

void ov_lisp_local_range_chunk_release(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    if (!ctx)
        return;
    struct ov_lisp_local_range *c = ctx->chunk;
    if (c) {
        held_leave(c);
        lists_free(c);
        /* Thread 0 let go of its record with the withdrawal. */
        if (c->ctx != ctx)
            pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, c->ctx);
        c->ctx = NULL;
    }
    ov_lisp_engine_view_free(ctx->view);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, ctx);
}

void ov_lisp_local_range_on_view(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    if (!ctx)
        return;
    view_take_over(ctx);
    if (ctx->register_now && ctx->chunk) {
        held_join(ctx->chunk);
        ov_lisp_etr_register_now(ctx->chunk);
    }
    ov_lisp_engine_view_free(ctx->view);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, ctx);
}

void ov_lisp_local_range_on_start(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    if (!ctx)
        return;
    view_take_over(ctx);
    if (ctx->chunk)
        held_join(ctx->chunk);
    (void)ov_lisp_etr_register_start(ctx);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, ctx);
}

/* A stop request has been served on its worker; after the last one of a
 * range its workers free, nothing holds the range any more. */
static void served(struct ov_lisp_local_range *first)
{
    if (__atomic_sub_fetch(&first->pending_releases, 1, __ATOMIC_ACQ_REL) != OV_LISP_LR_PENDING_WORKER_FREES)
        return;
    /* Nothing reads the locators any more; they left the site databases
     * when the range was freed. */
    list_destroy(first->locators);
    first->locators = NULL;
    memory_free(first);
}

void ov_lisp_local_range_on_stop(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return;
    if (c->register_timer) {
        thread_cancel(c->register_timer);
        c->register_timer = NULL;
    }
    if (c->wait_list)
        list_remove_all(c->wait_list);
    /* A stopped chunk names no Tx interface: the one it ran on may go
     * before the next start names another. */
    c->pass_tx = NULL;
    /* Its loop holds nothing of the chunk now; the last stop served may
     * free the range. */
    held_leave(c);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, ctx);
    served(c->first ? c->first : c);
}

void ov_lisp_local_range_on_withdraw(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return;
    struct ov_lisp_local_range *first = c->first ? c->first : c;
    /* A deleted range's chunk registers once more: the table outlives
     * this message (its own release comes after it), not a later event. */
    view_take_over(ctx);
    if (ctx->tx && ctx->table) {
        c->deleting = 1;
        ov_lisp_etr_register_last(ctx);
    }
    ov_lisp_local_range_chunk_release(ctx);
    served(first);
}

void ov_lisp_local_ctx_copy_free(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    if (!ctx)
        return;
    ov_lisp_engine_view_free(ctx->view);
    pal_mem_free(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, ctx);
}

void ov_lisp_local_range_withdraw_at_stop(void *arg)
{
    struct ov_lisp_local_ctx *ctx = arg;
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c) {
        ov_lisp_local_ctx_copy_free(ctx);
        return;
    }
    /* No last registration: the daemon is going. */
    struct ov_lisp_local_range *first = c->first ? c->first : c;
    ov_lisp_local_range_chunk_release(ctx);
    served(first);
}

/* ---- code 6 ------------------------------------------------------------------------- */

static int local_add(struct ov_rd *pl)
{
    uint32_t router = ov_rd_u32_at(pl, OV_LISP_LCL_ROUTER), index = ov_rd_u32_at(pl, OV_LISP_LCL_TABLE);
    uint32_t range = ov_rd_u32_at(pl, OV_LISP_LCL_INDEX);
    struct ov_lisp_local_cfg cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.flags = ov_rd_u8_at(pl, OV_LISP_LCL_FLAGS);
    cfg.prefix_len = ov_rd_u8_at(pl, OV_LISP_LCL_PLEN);
    int v6 = (cfg.flags & OV_LISP_LCL_F_IPV6) != 0;
    ov_rd_bytes_at(pl, OV_LISP_LCL_ADDR, cfg.addr, v6 ? 16 : 4);
    cfg.count = ov_rd_u32_at(pl, OV_LISP_LCL_COUNT);
    cfg.ttl = ov_rd_u32_at(pl, OV_LISP_LCL_TTL);
    cfg.quick_period = ov_rd_u32_at(pl, OV_LISP_LCL_QR_PERIOD);
    cfg.quick_interval = ov_rd_u32_at(pl, OV_LISP_LCL_QR_INTERVAL);
    cfg.refresh_interval = ov_rd_u32_at(pl, OV_LISP_LCL_REFRESH);
    cfg.max_records = ov_rd_u32_at(pl, OV_LISP_LCL_MAX_RECORDS);
    char a[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, cfg.addr, a, sizeof a))
        snprintf(a, sizeof a, "?");
    ov_lisp_log(6,
                "Adding Local Range: Router Index %u, Table Index %u, Range Index %u, Family %s, Use All Iface Addr As "
                "Locator %s, Generate SMR %s\n                     Want Map Notify %s, Proxy Map Reply %s, Prefix Len "
                "%u, address %s\n                     Count %u, ttl %u, Quick Registration Period %u, Quick "
                "Registration Interval %u\n                     Periodic Refresh Interval %u, Max Record Per Map "
                "Register Packet %u\n",
                router, index, range, v6 ? "IPv6" : "IPv4", (cfg.flags & OV_LISP_LCL_F_ALL_IF_ADDRS) ? "Yes" : "No",
                (cfg.flags & OV_LISP_LCL_F_SMR) ? "Yes" : "No", notify_name(ov_lisp_local_range_notify_flag(cfg.flags)),
                (cfg.flags & OV_LISP_LCL_F_PROXY_REPLY) ? "Yes" : "No", cfg.prefix_len, a, cfg.count, cfg.ttl,
                cfg.quick_period, cfg.quick_interval, cfg.refresh_interval, cfg.max_records);
    if (cfg.prefix_len < 32) {
        uint32_t first = (uint32_t)cfg.addr[0] << 24 | (uint32_t)cfg.addr[1] << 16 | (uint32_t)cfg.addr[2] << 8 |
                         cfg.addr[3];
        uint32_t max = ov_lisp_range_count_max(first, cfg.prefix_len);
        if (cfg.count > max) {
            ov_lisp_log(6, "Local range count exceeds max count value %u, resetting range count to %u\n", max, max);
            cfg.count = max;
        }
    }
    if (cfg.count > OV_LISP_LOCAL_RANGE_MAX) {
        ov_lisp_log(2, "Local range count %u exceeds the limit of %u EIDs, range count cut to %u\n", cfg.count,
                    OV_LISP_LOCAL_RANGE_MAX, OV_LISP_LOCAL_RANGE_MAX);
        cfg.count = OV_LISP_LOCAL_RANGE_MAX;
    }
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Adding Local Range event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Adding Local Range event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Adding Local Range event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        /* An add of a range the table holds is an edit: the same settings
         * change nothing; others replace the range as its delete and a
         * fresh add would, and its locators (which the library sends only
         * when they change) come along. Never a second range of the index. */
        struct ov_lisp_local_range *old = ov_lisp_table_local_range(c.t[i], range);
        if (old && local_same(old, range, &cfg)) {
            ov_lisp_log(6, "Local Range Index %u of Table Index %u is configured already\n", range, index);
            continue;
        }
        struct ov_lisp_cfg_locator *kept = NULL;
        uint32_t nkept = old ? ov_lisp_locators_save(old, &kept) : 0;
        if (old)
            ov_lisp_local_range_delete(r, c.t[i], old);
        struct ov_lisp_local_range *lr = ov_lisp_local_range_create(r, c.t[i], range, &cfg);
        if (!lr) {
            free(kept);
            rc = OV_LISP_RC_REFUSED;
            continue;
        }
        ov_lisp_local_range_activate(r, c.t[i], lr);
        if (nkept)
            ov_lisp_locators_restore(r, c.t[i], lr, kept, nkept);
        free(kept);
    }
    free(c.t);
    return rc;
}

static void stop_queries_without_local_range(struct ov_lisp_table *t)
{
    if (t->local_ranges && t->local_ranges->head)
        return;
    ov_lisp_log(7, "Stopping Map Request periodic timer as there is no local range configured under Table Index %u\n",
                t->index);
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next)
        ov_lisp_remote_range_query_stop(t, NULL, n->data, 0, 0);
}

static void local_delete_one(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr)
{
    listnode_remove_data(t->local_ranges, lr);
    if (ov_lisp_child_threads() > 0 && ov_lisp_children_ended()) {
        ov_lisp_local_range_free(lr);
        return;
    }
    if (ov_lisp_child_threads() > 0) {
        if (any_ctx(lr))
            worker_frees(lr, registers(r) ? ov_lisp_router_tx_iface(r) : NULL);
        else
            ov_lisp_local_range_free(lr);
        return;
    }
    lr->deleting = 1;
    ov_lisp_local_range_stop(r, t, lr, 1);
    struct ov_lisp_interface *tx = ov_lisp_router_tx_iface(r);
    struct ov_lisp_local_ctx *ctx = tx ? ctx_of(t, tx, lr) : NULL;
    /* The last registration pass; the ETR frees a range whose pass goes on. */
    if (!ctx || ov_lisp_etr_register_start(ctx)) {
        lr->deleting = 0;
        withdraw(lr);
        memory_free(lr);
        return;
    }
    /* The pass reads the table: a table deleted before the pass ends
     * must take the range with it. */
    if (!t->draining_ranges && (t->draining_ranges = list_create()) == NULL) {
        lr->deleting = 0;
        withdraw(lr);
        memory_free(lr);
        return;
    }
    t->draining_ranges->del = ov_lisp_local_range_drain_free;
    listnode_append(t->draining_ranges, lr);
}

void ov_lisp_local_range_delete(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr)
{
    local_delete_one(r, t, lr);
    stop_queries_without_local_range(t);
    if (t->local_ranges && t->local_ranges->head)
        ov_lisp_remote_range_views_changed(t);
}

static int local_delete(uint32_t router, uint32_t index, uint32_t range)
{
    ov_lisp_log(6, "Delete Local Range: Router Index %u, Table Index %u, Range Index %u\n", router, index, range);
    struct ov_lisp_router *r = router_of(router);
    if (!r) {
        ov_lisp_log(2, "Delete Local Range event for unknown Router Index %u\n", router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    if (!r->tables) {
        ov_lisp_log(2, "Deleting Local Range event but table is not yet initialized for Router Index %u\n", router);
        return OV_LISP_RC_DONE;
    }
    struct ov_lisp_tables_of c = ov_lisp_tables_of_index(r, index);
    if (c.n == 0) {
        free(c.t);
        ov_lisp_log(2, "Delete Local Range event for unknown Table Index %u\n", index);
        return OV_LISP_RC_EXISTS;
    }
    int rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        struct ov_lisp_local_range *lr = ov_lisp_table_local_range(c.t[i], range);
        if (!lr) {
            ov_lisp_log(2, "Delete Local Range event for unknown Local Range Index %u\n", range);
            rc = OV_LISP_RC_UNKNOWN_LOCAL_RANGE;
            continue;
        }
        ov_lisp_local_range_delete(r, c.t[i], lr);
    }
    free(c.t);
    return rc;
}

int ov_lisp_local_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE:
        return ov_lisp_reply(msg, (uint8_t)(len < OV_LISP_LCL_ENABLE_STATED ? OV_LISP_RC_SHORT : local_add(&pl)),
                             OV_LISP_PRIO_ANSWER);
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_LCL_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        return ov_lisp_reply(msg,
                             (uint8_t)local_delete(ov_rd_u32_at(&pl, OV_LISP_LCL_ROUTER),
                                                   ov_rd_u32_at(&pl, OV_LISP_LCL_TABLE),
                                                   ov_rd_u32_at(&pl, OV_LISP_LCL_INDEX)),
                             OV_LISP_PRIO_ANSWER);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}
