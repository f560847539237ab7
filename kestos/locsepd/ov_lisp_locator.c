/* Locators of local EID ranges: the message of code 7, their way into the
 * site databases of the table's MS/MRs and out again. */
#include <arpa/inet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_locator.h"
#include "pal_memory.h"

/* The configuration's bit 0x04, carried into the locator's flags. */
#define LOC_F_CARRIED 0x04

/* Nonzero means `v->locators` can be dereferenced. It points at the range's list slot, and the
   slot itself may still hold NULL until a first locator is created, so callers test `*v.locators`
   separately. The view is zeroed first, so a failed call leaves no stale fields behind. */
static int range_view(struct ov_lisp_local_range *range, struct ov_lisp_local_range_view *v)
{
    const struct ov_lisp_local_range_ops *ops = ov_lisp_local_range_ops_get();
    memset(v, 0, sizeof *v);
    return range && ops->view && ops->view(range, v) == 0 && v->locators;
}

static struct ov_lisp_local_range *range_find(struct ov_lisp_table *t, uint32_t index)
{
    const struct ov_lisp_local_range_ops *ops = ov_lisp_local_range_ops_get();
    /* The range module's operations are optional: without a find hook every range counts as
       unknown, and callers answer accordingly. */
    return ops->find ? ops->find(t, index) : NULL;
}

static void locators_changed(struct ov_lisp_local_range *range, int register_now)
{
    const struct ov_lisp_local_range_ops *ops = ov_lisp_local_range_ops_get();
    if (ops->locators_changed)
        ops->locators_changed(range, register_now);
}

/* A list holding only `l`, on the stack: the databases copy what they keep. */
#define ONE_LOCATOR(name, l)                                                                                   \
    struct listnode name##_node = {NULL, NULL, (l)};                                                           \
    struct list name = {&name##_node, &name##_node, 1, NULL, NULL}

/* Either flag is enough: an external MS/MR is published to even when it isn't marked up. */
static int usable(const struct ov_lisp_ms_mr *m)
{
    return (m->flags & (OV_LISP_MS_MR_F_EXTERNAL | OV_LISP_MS_MR_F_UP)) != 0;
}

/* ---- objects ------------------------------------------------------------------ */

static int index_cmp(void *a, void *b)
{
    /* Compared rather than subtracted, because the indexes are unsigned 32-bit: 0 minus 4000000000
       would wrap and give the wrong sign. */
    uint32_t x = ((struct ov_lisp_cfg_locator *)a)->index, y = ((struct ov_lisp_cfg_locator *)b)->index;
    return x < y ? -1 : x > y;
}

/* Copies `settings` into a new locator at the tail of the range's list. It doesn't look for an
   existing locator with the same index, nor does it tell the databases or the range; callers check
   first and publish afterwards. NULL means the range has no view, the budget is spent or memory
   ran out. */
struct ov_lisp_cfg_locator *ov_lisp_locator_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                   struct ov_lisp_local_range *range, uint32_t index,
                                                   const struct ov_lisp_locator *settings)
{
    (void)r;
    (void)t;
    struct ov_lisp_local_range_view v;
    if (!range_view(range, &v))
        return NULL;
    /* The list is made on first use. It stays in place if a later step fails, so an empty list and
       a NULL slot both mean that the range has no locators. */
    if (!*v.locators) {
        *v.locators = list_create();
        if (!*v.locators)
            return NULL;
        (*v.locators)->del = ov_lisp_locator_destroy;
        (*v.locators)->cmp = index_cmp;
    }
    /* One budget unit is held for the locator's whole life. It is taken before the allocation,
       handed back below if that fails, and otherwise returned by ov_lisp_locator_destroy. */
    if (ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "Locator") < 0)
        return NULL;
    struct ov_lisp_cfg_locator *l = pal_mem_zalloc(MTYPE_OV_LISP_LOCATOR, sizeof *l);
    if (!l) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return NULL;
    }
    l->loc = *settings;
    l->index = index;
    /* The back pointer lets ov_lisp_locator_destroy, which gets nothing but the locator, find the
       table and its MS/MRs. */
    l->range = range;
    listnode_append(*v.locators, l);
    return l;
}

/* Offers one locator to each usable MS/MR of the table. A NULL table or one without an MS/MR list
   makes this a no-op. */
void ov_lisp_locator_publish(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *range,
                             struct ov_lisp_cfg_locator *l)
{
    for (struct listnode *n = t && t->ms_mrs ? t->ms_mrs->head : NULL; n; n = n->next) {
        struct ov_lisp_ms_mr *m = n->data;
        if (!usable(m))
            continue;
        ONE_LOCATOR(one, l);
        ov_lisp_site_db_local_range_add(r, t, m, range, &one);
    }
}

/* The reverse direction of ov_lisp_locator_publish: one MS/MR receives the locators of all the
   table's ranges. It doesn't test usable(), so that decision rests with the caller. A NULL `r` is
   replaced by the table's own router. */
void ov_lisp_locators_publish_to(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m)
{
    if (!r && t)
        r = t->router;
    for (struct listnode *n = t && t->local_ranges ? t->local_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_local_range_view v;
        if (!range_view(n->data, &v) || !*v.locators)
            continue;
        for (struct listnode *k = (*v.locators)->head; k; k = k->next) {
            ONE_LOCATOR(one, k->data);
            ov_lisp_site_db_local_range_add(r, t, m, n->data, &one);
        }
    }
}

/* Also serves as the list's `del` callback, hence the void pointer. It withdraws the locator from
   the databases but doesn't unlink it from the range's list, so a direct caller has to remove the
   node itself. The range must still be valid here, since its view supplies the table. */
void ov_lisp_locator_destroy(void *locator)
{
    struct ov_lisp_cfg_locator *l = locator;
    if (!l)
        return;
    struct ov_lisp_local_range_view v;
    if (l->range && range_view(l->range, &v) && v.table) {
        struct ov_lisp_table *t = v.table;
        if (t->ms_mrs && t->ms_mrs->count) {
            /* Unlike publishing, this doesn't filter on usable(): an MS/MR that has gone down
               since the add may still hold the entry. The removal precedes the free because the
               one-element list points at `l` itself. */
            for (struct listnode *n = t->ms_mrs->head; n; n = n->next) {
                ONE_LOCATOR(one, l);
                ov_lisp_site_db_local_range_remove(t->router, t, n->data, l->range, &one);
            }
        } else {
            ov_lisp_log(2, "Locator delete event could not remove locator information from database (db3)\n"
                           "because of unknown MS/MR\n");
        }
    }
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    pal_mem_free(MTYPE_OV_LISP_LOCATOR, l);
}

/* Takes a flat copy of the range's locators that outlives their destruction. The caller releases
   `*out` with free(). A return of 0 leaves `*out` NULL, whether the range had no locators or the
   copy couldn't be allocated. */
uint32_t ov_lisp_locators_save(struct ov_lisp_local_range *range, struct ov_lisp_cfg_locator **out)
{
    *out = NULL;
    struct ov_lisp_local_range_view v;
    if (!range_view(range, &v) || !*v.locators || !(*v.locators)->count)
        return 0;
    struct ov_lisp_cfg_locator *a = calloc((*v.locators)->count, sizeof *a);
    if (!a)
        return 0;
    uint32_t n = 0;
    for (struct listnode *k = (*v.locators)->head; k; k = k->next)
        if (k->data)
            a[n++] = *(const struct ov_lisp_cfg_locator *)k->data;
    *out = a;
    /* Entries without data are skipped, so `n` can be smaller than the list's count; it is the
       number of valid elements in the array. */
    return n;
}

/* Recreates saved locators under `range`, which need not be the range they came from: just the
   index and the settings are read, never the saved back pointer. A locator that can't be created
   is skipped. The array remains the caller's to free. */
void ov_lisp_locators_restore(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *range,
                              const struct ov_lisp_cfg_locator *saved, uint32_t n)
{
    int any = 0;
    for (uint32_t i = 0; i < n; i++) {
        struct ov_lisp_cfg_locator *l = ov_lisp_locator_create(r, t, range, saved[i].index, &saved[i].loc);
        if (!l)
            continue;
        ov_lisp_locator_publish(r, t, range, l);
        any = 1;
    }
    /* The range is told once, after the whole batch, and asked to register at once, instead of
       once per locator. */
    if (any)
        locators_changed(range, 1);
}

/* The result points into the first reference, so it is valid only as long as that reference is.
   With no reference, NULL is returned and `*iface` isn't written. */
const struct prefix *ov_lisp_locator_first_registrant(const struct list *refs, uint32_t *iface)
{
    const struct ov_lisp_rloc_ref *ref = refs && refs->head ? refs->head->data : NULL;
    if (!ref)
        return NULL;
    if (iface)
        *iface = ref->reg_iface;
    return &ref->registrant;
}

struct ov_lisp_interface *ov_lisp_locator_advertising_iface(const struct ov_lisp_db_locator *l)
{
    const struct prefix *who = l ? ov_lisp_locator_first_registrant(l->refs, NULL) : NULL;
    if (!who) {
        ov_lisp_log(7, "No router advertised this locator!!!\n");
        return NULL;
    }
    /* A site-database run is registered by its router's index, held as
     * an IPv4 host prefix. */
    struct ov_gen_router *g = ov_lisp_router_find(who->u.prefix4.s_addr, NULL);
    /* A generic router entry can exist without a LISP router attached, so both lookups have to
       succeed. */
    struct ov_lisp_router *r = g ? g->user : NULL;
    if (!r) {
        ov_lisp_log(7, "The ETR who advertised locator does not exist\n");
        return NULL;
    }
    return ov_lisp_router_tx_iface(r);
}

/* ---- the locator message ---------------------------------------------------------- */

static struct ov_lisp_router *router_of(uint32_t index)
{
    struct ov_gen_router *g = ov_lisp_router_find(index, NULL);
    return g ? g->user : NULL;
}

static const char *yes_no(int on) { return on ? "Yes" : "No"; }

/* The four indexes every locator message starts with. */
struct loc_key {
    uint32_t router, table, range, index;
};

static struct loc_key key_of(struct ov_rd *pl)
{
    struct loc_key k = {ov_rd_u32_at(pl, OV_LISP_LOC_ROUTER), ov_rd_u32_at(pl, OV_LISP_LOC_TABLE),
                        ov_rd_u32_at(pl, OV_LISP_LOC_RANGE), ov_rd_u32_at(pl, OV_LISP_LOC_INDEX)};
    return k;
}

/* The tables of the key's index, or the answer when there are none. */
static int tables_or_answer(const struct loc_key *k, const char *verb, struct ov_lisp_router **r,
                            struct ov_lisp_tables_of *c)
{
    *r = router_of(k->router);
    /* A result of 0 or more is the final reply code and leaves the caller nothing to free. The
       return of -1 at the end means go on, and then the caller owns the array `c->t`. */
    if (!*r) {
        ov_lisp_log(2, "%s Locator event for unknown Router Index %u\n", verb, k->router);
        return OV_LISP_RC_UNKNOWN_ROUTER;
    }
    /* A router that has no tables yet is answered as done, unlike an unknown table index, which
       gets a code of its own. */
    if (!(*r)->tables) {
        ov_lisp_log(2, "%s Locator event but table is not yet initialized for Router Index %u\n", verb, k->router);
        return OV_LISP_RC_DONE;
    }
    *c = ov_lisp_tables_of_index(*r, k->table);
    if (c->n == 0) {
        free(c->t);
        c->t = NULL;
        ov_lisp_log(2, "%s Locator event for unknown Table Index %u\n", verb, k->table);
        return OV_LISP_RC_EXISTS;
    }
    return -1;
}

static struct ov_lisp_cfg_locator *locator_find(struct ov_lisp_local_range *range, uint32_t index)
{
    struct ov_lisp_local_range_view v;
    if (!range_view(range, &v) || !*v.locators)
        return NULL;
    for (struct listnode *n = (*v.locators)->head; n; n = n->next) {
        struct ov_lisp_cfg_locator *l = n->data;
        if (l && l->index == index)
            return l;
    }
    return NULL;
}

/* Compares settings only, not the index or the references. The families are compared before the
   address bytes, so the length chosen from `a` fits `b` too: 16 bytes for IPv6, otherwise 4. */
int ov_lisp_locator_same(const struct ov_lisp_locator *a, const struct ov_lisp_locator *b)
{
    return a->priority == b->priority && a->weight == b->weight && a->mpriority == b->mpriority &&
           a->mweight == b->mweight && a->flags == b->flags && a->addr.family == b->addr.family &&
           a->addr.prefixlen == b->addr.prefixlen &&
           memcmp(a->addr.u.val, b->addr.u.val, a->addr.family == AF_INET6 ? 16 : 4) == 0;
}

static int locator_add(struct ov_rd *pl)
{
    struct loc_key k = key_of(pl);
    uint8_t flags = ov_rd_u8_at(pl, OV_LISP_LOC_FLAGS);
    int v6 = (flags & OV_LISP_LOC_F_IPV6) != 0;
    /* Zeroed in full because an IPv4 address fills just the first 4 bytes, while the all-zero test
       further down compares the whole buffer. */
    uint8_t raw[OV_LISP_ADDR_LEN] = {0};
    ov_rd_bytes_at(pl, OV_LISP_LOC_ADDR, raw, v6 ? 16 : 4);
    struct ov_lisp_locator set;
    memset(&set, 0, sizeof set);
    set.priority = ov_rd_u8_at(pl, OV_LISP_LOC_PRIORITY);
    set.weight = ov_rd_u8_at(pl, OV_LISP_LOC_WEIGHT);
    set.mpriority = ov_rd_u8_at(pl, OV_LISP_LOC_MC_PRIORITY);
    set.mweight = ov_rd_u8_at(pl, OV_LISP_LOC_MC_WEIGHT);
    /* Only these three bits are stored; the IPv6 bit lives on as the address family. Other bits of
       the message therefore can't make ov_lisp_locator_same see a difference. */
    set.flags = flags & (OV_LISP_LOC_F_REACHABLE | LOC_F_CARRIED | OV_LISP_LOC_F_LOCAL);
    set.addr.family = v6 ? AF_INET6 : AF_INET;
    set.addr.prefixlen = v6 ? 128 : 32;
    /* The database keeps IPv4 as a host-order number. */
    if (v6)
        memcpy(set.addr.u.val, raw, 16);
    else
        set.addr.u.prefix4.s_addr = (uint32_t)raw[0] << 24 | (uint32_t)raw[1] << 16 | (uint32_t)raw[2] << 8 | raw[3];
    char a[INET6_ADDRSTRLEN];
    if (!inet_ntop(v6 ? AF_INET6 : AF_INET, raw, a, sizeof a))
        snprintf(a, sizeof a, "?");
    static const uint8_t zero[OV_LISP_ADDR_LEN];
    if (memcmp(raw, zero, sizeof raw) == 0) {
        ov_lisp_log(6, "Ignoring Locator: Router Index %u, Table Index %u, Range Index %u, Locator Index %u, Family %s, "
                       "address %s\n",
                    k.router, k.table, k.range, k.index, v6 ? "IPv6" : "IPv4", a);
        return OV_LISP_RC_DONE;
    }
    ov_lisp_log(6,
                "Adding Locator: Router Index %u, Table Index %u, Range Index %u, Locator Index %u, Family %s, address %s\n"
                "                     Priority %u, Weight %u, M Priority %u, M Weight %u, Local Locator %s, Reachability %s\n",
                k.router, k.table, k.range, k.index, v6 ? "IPv6" : "IPv4", a, set.priority, set.weight, set.mpriority,
                set.mweight, yes_no(flags & OV_LISP_LOC_F_LOCAL), yes_no(flags & OV_LISP_LOC_F_REACHABLE));
    struct ov_lisp_router *r;
    struct ov_lisp_tables_of c = {0, 0, NULL};
    int rc = tables_or_answer(&k, "Adding", &r, &c);
    if (rc >= 0)
        return rc;
    /* One table lacking the range fails the add, whichever table comes last. */
    rc = OV_LISP_RC_DONE;
    /* The key's table index can match several tables, and each is handled on its own. A success
       never resets `rc`: if the first table lacks the range and the second takes the locator, the
       reply still reports the unknown range. */
    for (uint32_t i = 0; i < c.n; i++) {
        struct ov_lisp_local_range *range = range_find(c.t[i], k.range);
        if (!range) {
            ov_lisp_log(2, "Adding Locator event for unknown Local Range Index %u\n", k.range);
            rc = OV_LISP_RC_UNKNOWN_LOCAL_RANGE_2;
            continue;
        }
        /* An add of a locator the range holds is an edit: the same settings
         * change nothing, others replace it. Never a second one of the index. */
        struct ov_lisp_cfg_locator *old = locator_find(range, k.index);
        if (old && ov_lisp_locator_same(&old->loc, &set)) {
            ov_lisp_log(6, "Locator Index %u of Local Range Index %u is configured already\n", k.index, k.range);
            continue;
        }
        if (old)
            ov_lisp_locator_delete(c.t[i], k.range, k.index);
        struct ov_lisp_local_range_view v;
        /* Must be worked out after the old locator is deleted and before the new one is created.
           Editing a range's only locator empties the list, so `first` is 1 and the range registers
           at once; with a second locator still present it is 0. */
        int first = range_view(range, &v) && (!*v.locators || (*v.locators)->count == 0);
        struct ov_lisp_cfg_locator *l = ov_lisp_locator_create(r, c.t[i], range, k.index, &set);
        if (!l)
            rc = OV_LISP_RC_REFUSED;
        if (l) {
            ov_lisp_locator_publish(r, c.t[i], range, l);
            locators_changed(range, first);
        }
    }
    free(c.t);
    return rc;
}

/* Returns -1 only when the range can't be found or viewed. An index the range doesn't hold still
   gives 0, so repeating a delete is harmless. */
int ov_lisp_locator_delete(struct ov_lisp_table *t, uint32_t range_index, uint32_t index)
{
    struct ov_lisp_local_range_view v;
    struct ov_lisp_local_range *range = range_find(t, range_index);
    if (!range || !range_view(range, &v))
        return -1;
    for (struct listnode *n = *v.locators ? (*v.locators)->head : NULL; n; n = n->next) {
        struct ov_lisp_cfg_locator *l = n->data;
        if (l->index == index) {
            /* The node goes before the locator it refers to, and the range is notified last, when
               its list no longer shows the locator. The loop must then stop, because `n` is gone
               and its `next` can't be read. */
            listnode_free(*v.locators, n);
            ov_lisp_locator_destroy(l);
            locators_changed(range, 0);
            break;
        }
    }
    return 0;
}

static int locator_delete(struct ov_rd *pl)
{
    struct loc_key k = key_of(pl);
    ov_lisp_log(6, "Delete Locator: Router Index %u, Table Index %u, Range Index %u, Locator Index %u\n", k.router,
                k.table, k.range, k.index);
    struct ov_lisp_router *r;
    struct ov_lisp_tables_of c = {0, 0, NULL};
    int rc = tables_or_answer(&k, "Delete", &r, &c);
    if (rc >= 0)
        return rc;
    rc = OV_LISP_RC_DONE;
    for (uint32_t i = 0; i < c.n; i++) {
        /* A failure in one table doesn't stop the others; the reply reports the unknown range even
           if other tables deleted their locator. */
        if (ov_lisp_locator_delete(c.t[i], k.range, k.index) < 0) {
            ov_lisp_log(2, "Delete Locator event for unknown Local Range Index %u\n", k.range);
            rc = OV_LISP_RC_UNKNOWN_LOCAL_RANGE_2;
        }
    }
    free(c.t);
    return rc;
}

int ov_lisp_locator_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        uint32_t index = ov_rd_u32_at(&pl, OV_LISP_LOC_INDEX);
        struct ov_lisp_blocking b;
        /* The blocking record is looked up before the work and closed after the reply, so it spans
           the whole activation. It is closed for a short message as well. */
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE, OV_LISP_ES_LIST_ROUTER, index,
                              "Processing activate locator event LISP Index %d, is_blocking %d\n");
        /* The length is checked before locator_add runs, so a message that is too short changes no
           range and is answered with the short code. */
        int rc = len < OV_LISP_LOC_ENABLE_STATED ? OV_LISP_RC_SHORT : locator_add(&pl);
        ov_lisp_reply(msg, (uint8_t)rc, OV_LISP_PRIO_ANSWER);
        ov_lisp_blocking_done(&b, "Processed activate lisp locator event LISP Index %d\n", index);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        return ov_lisp_reply(msg, (uint8_t)(len < OV_LISP_LOC_DISABLE_STATED ? OV_LISP_RC_SHORT : locator_delete(&pl)),
                             OV_LISP_PRIO_ANSWER);
    default:
        /* Other subcodes are dropped without a reply, and the handler still returns 0. */
        ov_lisp_msg_drop(msg);
        return 0;
    }
}
