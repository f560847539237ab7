/* The EID database: runs of consecutive prefixes per prefix length, each
 * with a locator set shared by the slot's runs of equal locator lists.
 * Work is per run, never per prefix: an EID range of a million prefixes
 * is one run, one context and one set reference. A slot's runs never
 * overlap, so an AVL index of them by start finds the one run that can hold
 * a prefix with a floor search: lookups search once per non-empty length,
 * and adds and withdrawals start at the first run they touch. The contexts
 * of a slot's runs share one tree, so that cutting a run in two or joining
 * two costs a search, not a move of every context behind the cut: a map
 * server that registers consecutive prefixes one record at a time cuts and
 * joins one run of all of them per record. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_db.h"
#include "pal_memory.h"
#include "thread.h"

typedef unsigned __int128 u128;

static int fam_bits(uint8_t family)
{
    return family == AF_INET ? 32 : 128;
}

static u128 addr_value(const struct prefix *p)
{
    if (p->family == AF_INET) {
        return (u128)p->u.prefix4.s_addr;
    }
    u128 v = 0;
    for (int i = 0; i < 16; i++) {
        v = (v << 8) | p->u.val[i];
    }
    return v;
}

static void addr_store(struct prefix *p, u128 v)
{
    if (p->family == AF_INET) {
        p->u.prefix4.s_addr = (uint32_t)v;
        return;
    }
    for (int i = 15; i >= 0; i--) {
        p->u.val[i] = (uint8_t)v;
        v >>= 8;
    }
}

/* The number of a prefix among those of length `len`: the address shifted
 * down past the host bits. Shifts of the full width are kept out of C's
 * undefined range by the 128-bit type (IPv4 at length 0 shifts by 32). */
static u128 prefix_index_at(const struct prefix *p, int len)
{
    int shift = fam_bits(p->family) - len;
    return shift >= 128 ? 0 : addr_value(p) >> shift;
}

static void prefix_from_index(struct prefix *out, uint8_t family, int len, u128 idx)
{
    memset(out, 0, sizeof *out);
    out->family = family;
    out->prefixlen = (uint8_t)len;
    int shift = fam_bits(family) - len;
    addr_store(out, shift >= 128 ? 0 : idx << shift);
}

static u128 run_first(const struct ov_lisp_db_range *r)
{
    return prefix_index_at(&r->start, r->start.prefixlen);
}

static u128 run_last(const struct ov_lisp_db_range *r)
{
    return run_first(r) + r->count - 1;
}

/* ---- address arithmetic --------------------------------------------------- */

int ov_lisp_addr_compare(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family) {
        return a->family == AF_INET ? -1 : 1;
    }
    int bits = fam_bits(a->family);
    u128 x = addr_value(a), y = addr_value(b);
    if (a->prefixlen < bits) {
        x = a->prefixlen == 0 ? 0 : (x >> (bits - a->prefixlen)) << (bits - a->prefixlen);
    }
    if (b->prefixlen < bits) {
        y = b->prefixlen == 0 ? 0 : (y >> (bits - b->prefixlen)) << (bits - b->prefixlen);
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

static void prefix_swap4(const struct prefix *p, struct prefix *out)
{
    if (out != p)
        prefix_copy(out, p);
    if (p->family == AF_INET)
        out->u.prefix4.s_addr = htonl(p->u.prefix4.s_addr);
}

void ov_lisp_prefix_to_wire(const struct prefix *p, struct prefix *out) { prefix_swap4(p, out); }

/* ntohl and htonl are one swap: the two names say which way a caller goes. */
void ov_lisp_prefix_from_wire(const struct prefix *p, struct prefix *out) { prefix_swap4(p, out); }

void ov_lisp_prefix_increment_by(const struct prefix *start, uint32_t n, struct prefix *out)
{
    prefix_copy(out, start);
    if (start->family == AF_INET) {
        /* A /0 has one prefix: the n-th after it wraps onto itself. */
        if (start->prefixlen != 0) {
            uint64_t step = (uint64_t)1 << (32 - start->prefixlen);
            out->u.prefix4.s_addr = (uint32_t)((uint64_t)start->u.prefix4.s_addr + step * n);
        }
        return;
    }
    (void)ov_ipv6_prefix_increment(&out->u.prefix6, start->prefixlen, n);
}

static void words_of(const struct prefix *p, uint32_t w[4])
{
    if (p->family == AF_INET) {
        w[0] = p->u.prefix4.s_addr;
        return;
    }
    for (int i = 0; i < 4; i++) {
        w[i] = (uint32_t)p->u.val[4 * i] << 24 | (uint32_t)p->u.val[4 * i + 1] << 16 |
               (uint32_t)p->u.val[4 * i + 2] << 8 | p->u.val[4 * i + 3];
    }
}

int64_t ov_lisp_prefix_distance(const uint32_t *a, const uint32_t *b, int length)
{
    if (length <= 0) {
        return 0; /* one prefix of length 0 holds every address */
    }
    int w = (length - 1) / 32;
    int d = length % 32 == 0 ? 32 : length % 32;
    uint64_t m = (0xffffffffULL << (32 - d)) & 0xffffffffULL;
    if (w == 0) {
        int64_t diff = (int64_t)(b[0] & m) - (int64_t)(a[0] & m);
        return diff >> (32 - d);
    }
    int64_t low = ((int64_t)(b[w] & m) - (int64_t)(a[w] & m)) >> (32 - d);
    for (int i = w - 1; i >= 0; i--) {
        if (a[i] != b[i]) {
            /* A difference above the last prefix word puts the distance
             * out of a run's 32-bit count; callers read it as such. */
            if (low != 0) {
                return (int64_t)((uint64_t)low << 32);
            }
            return (int64_t)(((uint64_t)b[i] - (uint64_t)a[i]) << 32);
        }
    }
    return low;
}

int64_t ov_lisp_addr_different(const struct prefix *a, const struct prefix *b)
{
    if (a->family == AF_INET) {
        if (a->prefixlen == 0) {
            return 0;
        }
        int s = 32 - a->prefixlen;
        return (int64_t)((uint64_t)b->u.prefix4.s_addr >> s) - (int64_t)((uint64_t)a->u.prefix4.s_addr >> s);
    }
    uint32_t wa[4], wb[4];
    words_of(a, wa);
    words_of(b, wb);
    return ov_lisp_prefix_distance(wa, wb, a->prefixlen);
}

int64_t ov_lisp_addr_belong_to_range(const struct prefix *start, uint32_t count, const struct prefix *addr)
{
    if (start->family != addr->family || count == 0) {
        return -1;
    }
    int len = start->prefixlen;
    u128 first = prefix_index_at(start, len);
    u128 at = prefix_index_at(addr, len);
    if (at < first || at - first >= count) {
        return -1;
    }
    return (int64_t)(at - first);
}

uint32_t ov_lisp_range_count_max(uint32_t first, uint8_t len)
{
    if (len >= 32)
        return UINT32_MAX;
    /* 64-bit so that length 0 shifts by 32 without leaving C's defined range. */
    return (uint32_t)((UINT64_C(1) << len) - ((uint64_t)first >> (32 - len)));
}

struct ov_lisp_locator *ov_lisp_locator_select(struct list *locators, uint32_t position, int ipv4, int ipv6)
{
    if (!locators)
        return NULL;
    if (position == OV_LISP_LOCATOR_ANY) {
        for (struct listnode *n = locators->head; n; n = n->next) {
            struct ov_lisp_locator *l = n->data;
            if (!l || !(l->flags & (OV_LISP_LOCATOR_F_REACHABLE | OV_LISP_LOCATOR_F_LOCAL)))
                continue;
            if (!(ipv4 && ipv6) && !(ipv4 ? l->addr.family == AF_INET : ipv6 && l->addr.family == AF_INET6))
                continue;
            return l;
        }
        return NULL;
    }
    if ((uint64_t)position + 1 >= locators->count)
        return locators->tail ? locators->tail->data : NULL;
    uint32_t at = 0;
    for (struct listnode *n = locators->head; n; n = n->next) {
        if (!n->data)
            continue;
        if (at++ == position)
            return n->data;
    }
    return NULL;
}

void *ov_lisp_rloc_list_insert_sorted(struct list *list, void *locator)
{
    for (struct listnode *n = list->head; n != NULL; n = n->next) {
        int c = list->cmp(locator, n->data);
        if (c == 0) {
            return n->data;
        }
        if (c < 0) {
            listnode_add_before(list, n, locator);
            return NULL;
        }
    }
    listnode_append(list, locator);
    return NULL;
}

/* ---- release routines ----------------------------------------------------- */

void ov_lisp_rloc_ref_free(void *ref)
{
    pal_mem_free(MTYPE_OV_LISP_RLOC_CTX, ref);
}

void ov_lisp_locator_free_cb(void *locator)
{
    struct ov_lisp_db_locator *l = locator;
    if (l->refs != NULL) {
        list_destroy(l->refs);
    }
    pal_mem_free(MTYPE_OV_LISP_LOCATOR, l);
}

void ov_lisp_rloc_set_free(void *set)
{
    struct ov_lisp_rloc_set *s = set;
    if (s->locators != NULL) {
        list_destroy(s->locators);
    }
    pal_mem_free(MTYPE_OV_LISP_RLOC_INFO, s);
}

void ov_lisp_db_prefix_ctx_free(void *ctx)
{
    struct ov_lisp_db_prefix_ctx *c = ctx;
    if (c->query_timers != NULL) {
        for (struct listnode *n = c->query_timers->head; n != NULL; n = n->next) {
            thread_cancel(n->data);
        }
        list_destroy(c->query_timers);
    }
    if (c->pending_queries != NULL) {
        list_destroy(c->pending_queries);
    }
    pal_mem_free(MTYPE_OV_LISP_RANGE_CTX, c);
}

void ov_lisp_db_range_free(void *run)
{
    pal_mem_free(MTYPE_OV_LISP_PER_PREFIX_LEN_RANGE, run);
}

/* ---- containers ------------------------------------------------------------- */

static int locator_cmp(void *a, void *b)
{
    return ov_lisp_addr_compare(&((struct ov_lisp_db_locator *)a)->loc.addr,
                                &((struct ov_lisp_db_locator *)b)->loc.addr);
}

static int ctx_cmp(void *key, void *data)
{
    return ov_lisp_addr_compare(&((struct ov_lisp_db_prefix_ctx *)key)->prefix,
                                &((struct ov_lisp_db_prefix_ctx *)data)->prefix);
}

static int run_cmp(void *a, void *b)
{
    return ov_lisp_addr_compare(&((struct ov_lisp_db_range *)a)->start, &((struct ov_lisp_db_range *)b)->start);
}

static int run_node_cmp(void *a, void *b)
{
    return run_cmp(((struct listnode *)a)->data, ((struct listnode *)b)->data);
}

/* Where a run or context of `own` family starting at prefix number
 * `first` sorts against prefix number `idx` of `family`: IPv4 before
 * IPv6, then by number (the order of run_cmp and ctx_cmp). */
static int family_index_vs(uint8_t own, u128 first, uint8_t family, u128 idx)
{
    if (own != family) {
        return own == AF_INET ? -1 : 1;
    }
    return first < idx ? -1 : (first > idx ? 1 : 0);
}

/* Where `r` sorts against prefix number `idx` of `family` at r's length. */
static int run_vs(const struct ov_lisp_db_range *r, uint8_t family, u128 idx)
{
    return family_index_vs(r->start.family, run_first(r), family, idx);
}

/* The list node of the slot's last run starting at or before prefix
 * number `idx` of `family`, or NULL when every run starts after it. */
static struct listnode *slot_floor(const struct ov_lisp_db_slot *slot, uint8_t family, u128 idx)
{
    struct listnode *best = NULL;
    for (struct bintree_node *n = slot->index->root; n != NULL;) {
        struct listnode *ln = n->data;
        if (run_vs(ln->data, family, idx) <= 0) {
            best = ln;
            n = n->right;
        } else {
            n = n->left;
        }
    }
    return best;
}

/* Links `r` into the slot after `after` (NULL: first) and into its index;
 * NULL, and nothing linked, when memory ran out. */
static struct listnode *slot_link(struct ov_lisp_db_slot *slot, struct listnode *after, struct ov_lisp_db_range *r)
{
    struct listnode *ln = listnode_add_after(slot->runs, after, r);
    if (ln == NULL) {
        return NULL;
    }
    struct bintree_node *node = NULL;
    int found = 0;
    if (bintree_insert(slot->index, ln, &node, &found) != 1) {
        listnode_free(slot->runs, ln);
        return NULL;
    }
    return ln;
}

/* Takes a run's node out of the slot (the run stays the caller's). */
static void slot_unlink(struct ov_lisp_db_slot *slot, struct listnode *ln)
{
    void *gone = NULL;
    (void)bintree_delete(slot->index, ln, &gone);
    listnode_free(slot->runs, ln);
}

static struct bintree *ctx_tree_new(void)
{
    struct bintree *t = bintree_create();
    if (t != NULL) {
        t->cmp = ctx_cmp;
        t->del = ov_lisp_db_prefix_ctx_free;
    }
    return t;
}

struct ov_lisp_db_range *ov_lisp_db_range_new(const struct prefix *start, uint32_t count, const struct prefix *source)
{
    struct ov_lisp_db_range *r = pal_mem_zalloc(MTYPE_OV_LISP_PER_PREFIX_LEN_RANGE, sizeof *r);
    if (r == NULL) {
        return NULL;
    }
    prefix_copy(&r->start, start);
    r->count = count;
    if (source != NULL) {
        prefix_copy(&r->source, source);
    }
    return r;
}

struct ov_lisp_db *ov_lisp_db_create(void)
{
    return pal_mem_zalloc(MTYPE_OV_LISP_DB, sizeof(struct ov_lisp_db));
}

static void slot_free(struct ov_lisp_db_slot *slot)
{
    bintree_free(slot->contexts);
    bintree_free(slot->index);
    list_destroy(slot->runs);
    list_destroy(slot->sets);
    pal_mem_free(MTYPE_OV_LISP_DB_TABLE_ENTRY, slot);
}

void ov_lisp_db_destroy(struct ov_lisp_db *db)
{
    if (db == NULL) {
        return;
    }
    if (db->aging != NULL) {
        thread_cancel(db->aging);
        db->aging = NULL;
    }
    for (int i = 0; i < OV_LISP_DB_SLOTS; i++) {
        if (db->slots[i] != NULL) {
            slot_free(db->slots[i]);
        }
    }
    pal_mem_free(MTYPE_OV_LISP_DB, db);
}

static struct ov_lisp_db_slot *slot_get(struct ov_lisp_db *db, int len)
{
    if (db->slots[len] != NULL) {
        return db->slots[len];
    }
    struct ov_lisp_db_slot *slot = pal_mem_zalloc(MTYPE_OV_LISP_DB_TABLE_ENTRY, sizeof *slot);
    if (slot == NULL) {
        return NULL;
    }
    slot->runs = list_create();
    slot->sets = list_create();
    slot->index = bintree_create();
    slot->contexts = ctx_tree_new();
    if (slot->runs == NULL || slot->sets == NULL || slot->index == NULL || slot->contexts == NULL) {
        if (slot->contexts != NULL) {
            bintree_free(slot->contexts);
        }
        if (slot->runs != NULL) {
            list_free(slot->runs);
        }
        if (slot->sets != NULL) {
            list_free(slot->sets);
        }
        if (slot->index != NULL) {
            bintree_free(slot->index);
        }
        pal_mem_free(MTYPE_OV_LISP_DB_TABLE_ENTRY, slot);
        return NULL;
    }
    slot->index->cmp = run_node_cmp;
    slot->runs->cmp = run_cmp;
    slot->runs->del = ov_lisp_db_range_free;
    slot->sets->del = ov_lisp_rloc_set_free;
    db->slots[len] = slot;
    return slot;
}

/* ---- locator sets ------------------------------------------------------------ */

/* A working locator list: addresses sorted, each with who refers to it. */
struct loc_work {
    struct ov_lisp_db_locator *items;
    uint32_t n;
    uint32_t bare;
};

static int work_has(const struct loc_work *w, const struct prefix *addr)
{
    for (uint32_t i = 0; i < w->n; i++) {
        if (ov_lisp_addr_compare(&w->items[i].loc.addr, addr) == 0) {
            return (int)i;
        }
    }
    return -1;
}

static void work_free(struct loc_work *w)
{
    for (uint32_t i = 0; i < w->n; i++) {
        if (w->items[i].refs != NULL) {
            list_destroy(w->items[i].refs);
        }
    }
    free(w->items);
    memset(w, 0, sizeof *w);
}

static struct ov_lisp_rloc_ref *ref_find(struct list *refs, const struct prefix *who)
{
    for (struct listnode *n = refs->head; n != NULL; n = n->next) {
        struct ov_lisp_rloc_ref *r = n->data;
        if (prefix_same(&r->registrant, who)) {
            return r;
        }
    }
    return NULL;
}

/* One more reference of `who` on a locator's list. */
static int ref_raise(struct list *refs, const struct prefix *who, uint32_t iface, uint32_t by)
{
    struct ov_lisp_rloc_ref *r = ref_find(refs, who);
    if (r == NULL) {
        r = pal_mem_zalloc(MTYPE_OV_LISP_RLOC_CTX, sizeof *r);
        if (r == NULL) {
            return -1;
        }
        prefix_copy(&r->registrant, who);
        r->reg_iface = iface;
        listnode_append(refs, r);
    }
    r->count += by;
    return 0;
}

static int refs_copy_into(struct list *to, const struct list *from)
{
    for (struct listnode *n = from->head; n != NULL; n = n->next) {
        const struct ov_lisp_rloc_ref *r = n->data;
        if (ref_raise(to, &r->registrant, r->reg_iface, r->count) != 0) {
            return -1;
        }
    }
    return 0;
}

static struct list *refs_new(void)
{
    struct list *l = list_create();
    if (l != NULL) {
        l->del = ov_lisp_rloc_ref_free;
    }
    return l;
}

/* Adds a locator (a copy) to the working list, or merges its references. */
static int work_add(struct loc_work *w, const struct ov_lisp_locator *loc, const struct list *refs,
                    const struct prefix *who, uint32_t iface)
{
    int at = work_has(w, &loc->addr);
    if (at < 0) {
        struct ov_lisp_db_locator *grown = realloc(w->items, sizeof *grown * (w->n + 1));
        if (grown == NULL) {
            return -1;
        }
        w->items = grown;
        uint32_t pos = w->n;
        while (pos > 0 && ov_lisp_addr_compare(&w->items[pos - 1].loc.addr, &loc->addr) > 0) {
            w->items[pos] = w->items[pos - 1];
            pos--;
        }
        w->items[pos].loc = *loc;
        w->items[pos].refs = refs_new();
        w->n++;
        if (w->items[pos].refs == NULL) {
            return -1;
        }
        at = (int)pos;
    }
    if (refs != NULL && refs_copy_into(w->items[at].refs, refs) != 0) {
        return -1;
    }
    if (who != NULL && ref_raise(w->items[at].refs, who, iface, 1) != 0) {
        return -1;
    }
    return 0;
}

static int work_from_set(struct loc_work *w, const struct ov_lisp_rloc_set *s)
{
    w->bare += s->bare_refs;
    for (struct listnode *n = s->locators->head; n != NULL; n = n->next) {
        const struct ov_lisp_db_locator *l = n->data;
        if (work_add(w, &l->loc, l->refs, NULL, 0) != 0) {
            return -1;
        }
    }
    return 0;
}

static int work_from_list(struct loc_work *w, const struct list *locators, const struct prefix *who, uint32_t iface)
{
    if (locators == NULL || locators->count == 0) {
        w->bare++;
        return 0;
    }
    for (struct listnode *n = locators->head; n != NULL; n = n->next) {
        if (work_add(w, n->data, NULL, who, iface) != 0) {
            return -1;
        }
    }
    return 0;
}

/* Two locators are the same when every field a mapping record carries of
 * them is: runs that share a set answer with its priorities and weights,
 * and RFC 6833 answers each EID-prefix with the locators registered for
 * it, so two prefixes registering one address with different priorities
 * or weights keep two sets. */
static int locator_same(const struct ov_lisp_locator *a, const struct ov_lisp_locator *b)
{
    return a->priority == b->priority && a->weight == b->weight && a->mpriority == b->mpriority &&
           a->mweight == b->mweight && a->flags == b->flags && ov_lisp_addr_compare(&a->addr, &b->addr) == 0;
}

/* Two locator lists are equal when they hold the same locators; both are
 * in address order. */
static int set_equals_work(const struct ov_lisp_rloc_set *s, const struct loc_work *w)
{
    if (s->locators->count != w->n) {
        return 0;
    }
    uint32_t i = 0;
    for (struct listnode *n = s->locators->head; n != NULL; n = n->next, i++) {
        const struct ov_lisp_db_locator *l = n->data;
        if (!locator_same(&l->loc, &w->items[i].loc)) {
            return 0;
        }
    }
    return 1;
}

static int sets_equal(const struct ov_lisp_rloc_set *a, const struct ov_lisp_rloc_set *b)
{
    if (a == b) {
        return 1;
    }
    if (a->locators->count != b->locators->count) {
        return 0;
    }
    for (struct listnode *x = a->locators->head, *y = b->locators->head; x != NULL; x = x->next, y = y->next) {
        if (!locator_same(&((struct ov_lisp_db_locator *)x->data)->loc, &((struct ov_lisp_db_locator *)y->data)->loc)) {
            return 0;
        }
    }
    return 1;
}

/* The slot's set whose locator list equals the working list, its
 * references raised by the list's; a new set when the slot has none. */
static struct ov_lisp_rloc_set *set_for(struct ov_lisp_db_slot *slot, struct loc_work *w)
{
    struct ov_lisp_rloc_set *s = NULL;
    for (struct listnode *n = slot->sets->head; n != NULL; n = n->next) {
        if (set_equals_work(n->data, w)) {
            s = n->data;
            break;
        }
    }
    if (s == NULL) {
        s = pal_mem_zalloc(MTYPE_OV_LISP_RLOC_INFO, sizeof *s);
        if (s == NULL) {
            return NULL;
        }
        s->locators = list_create();
        if (s->locators == NULL) {
            pal_mem_free(MTYPE_OV_LISP_RLOC_INFO, s);
            return NULL;
        }
        s->locators->cmp = locator_cmp;
        s->locators->del = ov_lisp_locator_free_cb;
        for (uint32_t i = 0; i < w->n; i++) {
            struct ov_lisp_db_locator *l = pal_mem_zalloc(MTYPE_OV_LISP_LOCATOR, sizeof *l);
            if (l == NULL) {
                ov_lisp_rloc_set_free(s);
                return NULL;
            }
            l->loc = w->items[i].loc;
            l->refs = w->items[i].refs;
            w->items[i].refs = NULL;
            (void)ov_lisp_rloc_list_insert_sorted(s->locators, l);
        }
        s->bare_refs = w->bare;
        listnode_append(slot->sets, s);
        return s;
    }
    uint32_t i = 0;
    for (struct listnode *n = s->locators->head; n != NULL; n = n->next, i++) {
        struct ov_lisp_db_locator *l = n->data;
        if (refs_copy_into(l->refs, w->items[i].refs) != 0) {
            return NULL;
        }
    }
    s->bare_refs += w->bare;
    return s;
}

/* A set lives while a run of its slot holds it: set_for then searches only
 * the sets in use. */
static void set_release(struct ov_lisp_db_slot *slot, struct ov_lisp_rloc_set *s)
{
    if (s != NULL && --s->runs == 0) {
        (void)listnode_remove_data(slot->sets, s);
        ov_lisp_rloc_set_free(s);
    }
}

static void run_set(struct ov_lisp_db_slot *slot, struct ov_lisp_db_range *r, struct ov_lisp_rloc_set *s)
{
    if (s != NULL) {
        s->runs++;
    }
    struct ov_lisp_rloc_set *old = r->set;
    r->set = s;
    set_release(slot, old);
}

/* Frees a run of the slot (already unlinked, or never linked). */
static void run_drop(struct ov_lisp_db_slot *slot, struct ov_lisp_db_range *r)
{
    run_set(slot, r, NULL);
    ov_lisp_db_range_free(r);
}

/* ---- contexts ------------------------------------------------------------------ */

static struct ov_lisp_db_slot *run_slot(const struct ov_lisp_db_range *r)
{
    if (r->db == NULL || r->start.prefixlen >= OV_LISP_DB_SLOTS) {
        return NULL;
    }
    return r->db->slots[r->start.prefixlen];
}

static u128 ctx_first(const struct ov_lisp_db_prefix_ctx *c)
{
    return prefix_index_at(&c->prefix, c->prefix.prefixlen);
}

/* Where `c` sorts against prefix number `idx` of `family`. */
static int ctx_vs(const struct ov_lisp_db_prefix_ctx *c, uint8_t family, u128 idx)
{
    return family_index_vs(c->prefix.family, ctx_first(c), family, idx);
}

/* The slot's last context of `family` starting at or before prefix
 * number `idx`, or NULL. */
static struct ov_lisp_db_prefix_ctx *ctx_floor(const struct ov_lisp_db_slot *slot, uint8_t family, u128 idx)
{
    struct ov_lisp_db_prefix_ctx *best = NULL;
    for (struct bintree_node *n = slot->contexts->root; n != NULL;) {
        struct ov_lisp_db_prefix_ctx *c = n->data;
        if (ctx_vs(c, family, idx) <= 0) {
            best = c;
            n = n->right;
        } else {
            n = n->left;
        }
    }
    return best != NULL && best->prefix.family == family ? best : NULL;
}

/* The slot's first context of `family` starting at or after prefix
 * number `idx`, or NULL. */
static struct ov_lisp_db_prefix_ctx *ctx_ceil(const struct ov_lisp_db_slot *slot, uint8_t family, u128 idx)
{
    struct ov_lisp_db_prefix_ctx *best = NULL;
    for (struct bintree_node *n = slot->contexts->root; n != NULL;) {
        struct ov_lisp_db_prefix_ctx *c = n->data;
        if (ctx_vs(c, family, idx) >= 0) {
            best = c;
            n = n->left;
        } else {
            n = n->right;
        }
    }
    return best != NULL && best->prefix.family == family ? best : NULL;
}

/* `c` when it starts within r's prefixes (then it lies within them). */
static struct ov_lisp_db_prefix_ctx *ctx_within(const struct ov_lisp_db_range *r, struct ov_lisp_db_prefix_ctx *c)
{
    if (c == NULL || ctx_first(c) < run_first(r) || ctx_first(c) > run_last(r)) {
        return NULL;
    }
    return c;
}

struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_of(struct ov_lisp_db_range *run, const struct prefix *p)
{
    const struct ov_lisp_db_slot *slot = run_slot(run);
    if (slot == NULL || p->family != run->start.family) {
        return NULL;
    }
    u128 at = prefix_index_at(p, run->start.prefixlen);
    if (at < run_first(run) || at > run_last(run)) {
        return NULL;
    }
    struct ov_lisp_db_prefix_ctx *c = ctx_within(run, ctx_floor(slot, p->family, at));
    return c != NULL && at - ctx_first(c) < c->span ? c : NULL;
}

struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_first(const struct ov_lisp_db_range *run)
{
    const struct ov_lisp_db_slot *slot = run_slot(run);
    return slot != NULL ? ctx_within(run, ctx_ceil(slot, run->start.family, run_first(run))) : NULL;
}

struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_next(const struct ov_lisp_db_range *run,
                                                  const struct ov_lisp_db_prefix_ctx *c)
{
    const struct ov_lisp_db_slot *slot = run_slot(run);
    /* At the run's last prefix the next number may wrap past the family's
     * last prefix: stop there. */
    if (slot == NULL || c == NULL || ctx_first(c) >= run_last(run)) {
        return NULL;
    }
    return ctx_within(run, ctx_ceil(slot, run->start.family, ctx_first(c) + 1));
}

struct ov_lisp_db_range *ov_lisp_db_ctx_run(const struct ov_lisp_db_prefix_ctx *c)
{
    if (c == NULL || c->db == NULL || c->prefix.prefixlen >= OV_LISP_DB_SLOTS) {
        return NULL;
    }
    const struct ov_lisp_db_slot *slot = c->db->slots[c->prefix.prefixlen];
    if (slot == NULL) {
        return NULL;
    }
    struct listnode *n = slot_floor(slot, c->prefix.family, ctx_first(c));
    if (n == NULL) {
        return NULL;
    }
    struct ov_lisp_db_range *r = n->data;
    return r->start.family == c->prefix.family && run_last(r) >= ctx_first(c) ? r : NULL;
}

/* ---- resumable walks --------------------------------------------------------- */

void ov_lisp_db_walk_begin(struct ov_lisp_db_walk *w, uint8_t len)
{
    memset(w, 0, sizeof *w);
    w->len = len;
}

/* The last prefix number of a family at a length. */
static u128 index_last(uint8_t family, int len)
{
    int bits = len < fam_bits(family) ? len : fam_bits(family);
    return bits >= 128 ? ~(u128)0 : ((u128)1 << bits) - 1;
}

struct ov_lisp_db_prefix_ctx *ov_lisp_db_walk_at(const struct ov_lisp_db *db, struct ov_lisp_db_walk *w,
                                                 uint32_t *offset)
{
    *offset = 0;
    const struct ov_lisp_db_slot *slot = db != NULL && w->len < OV_LISP_DB_SLOTS ? db->slots[w->len] : NULL;
    if (slot == NULL || w->ended) {
        return NULL;
    }
    uint8_t family = w->started ? w->next.family : AF_INET;
    u128 idx = w->started ? prefix_index_at(&w->next, w->len) : 0;
    for (;;) {
        struct ov_lisp_db_prefix_ctx *c = ctx_floor(slot, family, idx);
        if (c != NULL && idx - ctx_first(c) < c->span) {
            *offset = (uint32_t)(idx - ctx_first(c));
            return c;
        }
        c = ctx_ceil(slot, family, idx);
        if (c != NULL) {
            return c;
        }
        if (family != AF_INET) {
            w->ended = 1;
            return NULL;
        }
        family = AF_INET6;
        idx = 0;
    }
}

void ov_lisp_db_walk_past(struct ov_lisp_db_walk *w, const struct ov_lisp_db_prefix_ctx *c, uint32_t offset)
{
    uint8_t family = c->prefix.family;
    u128 idx = ctx_first(c) + offset;
    w->started = 1;
    /* The family's last prefix: IPv4's is followed by IPv6's first. */
    if (idx >= index_last(family, w->len)) {
        if (family != AF_INET) {
            w->ended = 1;
            return;
        }
        family = AF_INET6;
        idx = 0;
    } else {
        idx++;
    }
    prefix_from_index(&w->next, family, w->len, idx);
}

/* While a thread handles a batch of received packets its databases read
 * the loop clock once: every registration of a Map-Register asks it, and
 * the batch takes well under the second the answer is counted in. */
static __thread int clock_held;
static __thread int32_t clock_at;

void ov_lisp_db_clock_hold(void)
{
    if (clock_held++ == 0)
        clock_at = ov_time_msec();
}

void ov_lisp_db_clock_release(void)
{
    if (clock_held > 0)
        clock_held--;
}

uint32_t ov_lisp_db_since_tick(const struct ov_lisp_db *db)
{
    int32_t now = clock_held ? clock_at : ov_time_msec();
    /* The loop clock wraps: differences only. */
    int32_t d = (int32_t)((uint32_t)now - (uint32_t)db->last_tick);
    return d <= 0 ? 0 : (uint32_t)d / 1000;
}

static void ctx_time(struct ov_lisp_db *db, struct ov_lisp_db_prefix_ctx *c)
{
    c->ttl_left = (int64_t)c->rec.ttl * 60;
    c->phase = db->aging == NULL ? 0 : ov_lisp_db_since_tick(db);
}

/* Makes prefix number `at` of `family` the start of a context when a
 * context covers it from before: the context is cut in two, its tail
 * keeping its TTL queries (they ask from where they are). Runs are cut
 * at context boundaries so that a context lies within one run. */
static void ctx_cut(struct ov_lisp_db_slot *slot, uint8_t family, int len, u128 at)
{
    struct ov_lisp_db_prefix_ctx *hit = ctx_floor(slot, family, at);
    if (hit == NULL) {
        return;
    }
    u128 first = ctx_first(hit);
    if (first >= at || at - first >= hit->span) {
        return;
    }
    void *gone = NULL;
    (void)bintree_delete(slot->contexts, hit, &gone);
    struct ov_lisp_db_prefix_ctx *head = pal_mem_zalloc(MTYPE_OV_LISP_RANGE_CTX, sizeof *head);
    if (head != NULL) {
        *head = *hit;
        /* The TTL queries stay with the tail; the head's lists come with
         * its first query. */
        head->pending_queries = NULL;
        head->query_timers = NULL;
        head->span = (uint32_t)(at - first);
        struct bintree_node *node = NULL;
        int found = 0;
        if (bintree_insert(slot->contexts, head, &node, &found) != 1) {
            ov_lisp_db_prefix_ctx_free(head);
        }
    }
    prefix_from_index(&hit->prefix, family, len, at);
    hit->span = (uint32_t)(first + hit->span - at);
    struct bintree_node *node = NULL;
    int found = 0;
    if (bintree_insert(slot->contexts, hit, &node, &found) != 1) {
        ov_lisp_db_prefix_ctx_free(hit);
    }
}

/* Frees the contexts starting at prefix numbers lo..hi of `family`. */
static void ctx_drop(struct ov_lisp_db_slot *slot, uint8_t family, u128 lo, u128 hi)
{
    struct ov_lisp_db_prefix_ctx *c;
    while ((c = ctx_ceil(slot, family, lo)) != NULL && ctx_first(c) <= hi) {
        void *gone = NULL;
        (void)bintree_delete(slot->contexts, c, &gone);
        ov_lisp_db_prefix_ctx_free(c);
    }
}

/* 1 when `c`, the context before prefix number `first` of a run starting
 * at prefix number `run_start`, may take first.. in: it ends right before
 * `first` within the same run and holds what a context made for them now
 * would hold (registrant, record data, TTL and phase to the second, no
 * TTL queries, no counts). A map server registering consecutive EIDs of
 * one ETR then keeps one context for the lot, not one a prefix. The map
 * cache keeps a context a Map-Reply, as its TTL queries ask by context. */
static int ctx_widens(const struct ov_lisp_db *db, const struct ov_lisp_db_prefix_ctx *c, u128 run_start, u128 first,
                      const struct prefix *who, const struct ov_lisp_record_data *rec)
{
    if (c == NULL || (db->flags & OV_LISP_DB_F_MAP_CACHE) != 0 || c->db != db || ctx_first(c) < run_start ||
        ctx_first(c) + c->span != first || (uint64_t)c->span + 1 > UINT32_MAX) {
        return 0;
    }
    if ((c->pending_queries != NULL && c->pending_queries->count != 0) ||
        (c->query_timers != NULL && c->query_timers->count != 0) || c->references != 1) {
        return 0;
    }
    for (size_t i = 0; i < sizeof c->counters / sizeof c->counters[0]; i++) {
        if (c->counters[i] != 0) {
            return 0;
        }
    }
    const struct ov_lisp_record_data *a = &c->rec;
    if (a->ttl != rec->ttl || a->locator_count != rec->locator_count || a->mask_len != rec->mask_len ||
        a->act != rec->act || a->a_bit != rec->a_bit || a->reserved != rec->reserved ||
        a->map_version != rec->map_version || a->flags != rec->flags) {
        return 0;
    }
    uint32_t phase = db->aging == NULL ? 0 : ov_lisp_db_since_tick(db);
    return c->ttl_left == (int64_t)rec->ttl * 60 && c->phase == phase && prefix_same(&c->registrant, who);
}

/* The context of prefix numbers first..last of a run, refreshed: the
 * context at `first` widens to them and every other context among them
 * folds into it. */
static struct ov_lisp_db_prefix_ctx *ctx_span(struct ov_lisp_db *db, struct ov_lisp_db_slot *slot, const struct prefix *start,
                                              u128 first, u128 last, const struct prefix *who,
                                              const struct ov_lisp_record_data *rec)
{
    uint8_t family = start->family;
    int len = start->prefixlen;
    /* Runs are cut where contexts are; should one reach over an end of
     * the span all the same, it is cut there first. A single prefix past
     * every context (a map server registering consecutive EIDs) needs one
     * search: the context before `first` is the only one that could reach
     * over either end. */
    struct ov_lisp_db_prefix_ctx *c = ctx_floor(slot, family, first);
    int over_first = c != NULL && ctx_first(c) < first && first - ctx_first(c) < c->span;
    int over_last = last + 1 != 0 && (first != last || (c != NULL && ctx_first(c) <= last &&
                                                        last + 1 - ctx_first(c) < c->span));
    if (over_first || over_last) {
        ctx_cut(slot, family, len, first);
        if (last + 1 != 0) {
            ctx_cut(slot, family, len, last + 1);
        }
        c = ctx_floor(slot, family, first);
    }
    struct ov_lisp_db_prefix_ctx *before = NULL;
    if (c != NULL && ctx_first(c) != first) {
        before = c;
        c = NULL;
    }
    if (c == NULL && ctx_widens(db, before, prefix_index_at(start, len), first, who, rec)) {
        /* The prefixes join the context before them: one context for what
         * an add over both would fold into one. */
        if (first < last) {
            ctx_drop(slot, family, first + 1, last);
        }
        before->span = (uint32_t)(last - ctx_first(before) + 1);
        return before;
    }
    if (c == NULL) {
        c = pal_mem_zalloc(MTYPE_OV_LISP_RANGE_CTX, sizeof *c);
        if (c == NULL) {
            return NULL;
        }
        prefix_from_index(&c->prefix, family, len, first);
        c->references = 1;
        /* Its TTL-query lists come with its first query: most contexts
         * (every one of db5's) never make one. */
        struct bintree_node *node = NULL;
        int found = 0;
        if (bintree_insert(slot->contexts, c, &node, &found) != 1) {
            ov_lisp_db_prefix_ctx_free(c);
            return NULL;
        }
    }
    if (first < last) {
        ctx_drop(slot, family, first + 1, last);
    }
    c->span = (uint32_t)(last - first + 1);
    c->db = db;
    c->rec = *rec;
    prefix_copy(&c->registrant, who);
    ctx_time(db, c);
    return c;
}

/* The context of `run` as a whole, refreshed: an add over a run registers
 * each of its prefixes anew, so the context at its start widens to the run
 * and every other context of the run folds into it (their TTL queries end
 * with them; the add renewed what they asked about). A run's contexts lie
 * end to end and never overlap, so each prefix has exactly one. */
static struct ov_lisp_db_prefix_ctx *ctx_get(struct ov_lisp_db *db, struct ov_lisp_db_slot *slot,
                                             struct ov_lisp_db_range *run, const struct prefix *who,
                                             const struct ov_lisp_record_data *rec)
{
    return ctx_span(db, slot, &run->start, run_first(run), run_last(run), who, rec);
}

/* ---- runs ------------------------------------------------------------------------ */

/* Splits `r` before prefix index `at` (r's first < at <= r's last): the
 * tail becomes a new run behind it with r's set, source and record data. */
static struct ov_lisp_db_range *run_split(struct ov_lisp_db_slot *slot, struct listnode *node, u128 at)
{
    struct ov_lisp_db_range *r = node->data;
    u128 first = run_first(r);
    struct prefix start;
    prefix_from_index(&start, r->start.family, r->start.prefixlen, at);
    struct ov_lisp_db_range *tail = ov_lisp_db_range_new(&start, (uint32_t)(first + r->count - at), &r->source);
    if (tail == NULL) {
        return NULL;
    }
    tail->reg_iface = r->reg_iface;
    run_set(slot, tail, r->set);
    tail->rec = r->rec;
    tail->db = r->db;
    if (slot_link(slot, node, tail) == NULL) {
        run_drop(slot, tail);
        return NULL;
    }
    r->count = (uint32_t)(at - first);
    ctx_cut(slot, r->start.family, r->start.prefixlen, at);
    return tail;
}

/* A new run for prefix indexes first..last, placed before `before` (NULL:
 * in order), with the working list's set. */
static struct ov_lisp_db_range *run_make(struct ov_lisp_db *db, struct ov_lisp_db_slot *slot,
                                         const struct ov_lisp_db_range *model, u128 first, u128 last,
                                         struct loc_work *w, struct ov_lisp_db_prefix_ctx **out)
{
    struct prefix start;
    prefix_from_index(&start, model->start.family, model->start.prefixlen, first);
    struct ov_lisp_db_range *r = ov_lisp_db_range_new(&start, (uint32_t)(last - first + 1), &model->source);
    if (r == NULL) {
        return NULL;
    }
    r->reg_iface = model->reg_iface;
    r->rec = model->rec;
    r->db = db;
    run_set(slot, r, set_for(slot, w));
    if (r->set == NULL || slot_link(slot, slot_floor(slot, start.family, first), r) == NULL) {
        run_drop(slot, r);
        return NULL;
    }
    struct ov_lisp_db_prefix_ctx *c = ctx_get(db, slot, r, &model->source, &model->rec);
    if (out != NULL && c != NULL) {
        *out = c;
    }
    return r;
}

/* Adjacent runs of one family with equal locator lists become one. Only
 * runs about prefix numbers lo..hi of `family` changed, and every other
 * pair of neighbours was left unmergeable by the change before, so the
 * walk covers the run before lo up to the run after hi. */
static void runs_merge(struct ov_lisp_db_slot *slot, uint8_t family, u128 lo, u128 hi)
{
    struct listnode *n = slot_floor(slot, family, lo);
    if (n == NULL) {
        n = slot->runs->head;
    } else if (n->prev != NULL) {
        n = n->prev;
    }
    while (n != NULL && n->next != NULL) {
        struct ov_lisp_db_range *r = n->data, *c = n->next->data;
        if (run_vs(r, family, hi) > 0) {
            break;
        }
        if (r->start.family == c->start.family && run_last(r) + 1 == run_first(c) &&
            (uint64_t)r->count + c->count <= UINT32_MAX && sets_equal(r->set, c->set)) {
            r->count += c->count;
            slot_unlink(slot, n->next);
            run_drop(slot, c);
            continue;
        }
        n = n->next;
    }
}

/* 1 when `locators` holds, in strictly ascending order (so without a
 * repeated address), the locators of set `s`: its working list would be
 * the set's own list. */
static int list_matches_set(const struct list *locators, const struct ov_lisp_rloc_set *s)
{
    if (locators == NULL || locators->count == 0 || s->locators->count != locators->count) {
        return 0;
    }
    const struct prefix *prev = NULL;
    for (struct listnode *x = locators->head, *y = s->locators->head; x != NULL && y != NULL; x = x->next, y = y->next) {
        const struct ov_lisp_locator *l = x->data;
        const struct prefix *a = &l->addr;
        if ((prev != NULL && ov_lisp_addr_compare(prev, a) >= 0) ||
            !locator_same(l, &((const struct ov_lisp_db_locator *)y->data)->loc)) {
            return 0;
        }
        prev = a;
    }
    return 1;
}

/* The slot's first set with the locator list of `s`: the one set_for
 * picks for that list. */
static struct ov_lisp_rloc_set *first_equal_set(const struct ov_lisp_db_slot *slot, const struct ov_lisp_rloc_set *s)
{
    for (struct listnode *n = slot->sets->head; n != NULL; n = n->next) {
        if (sets_equal(n->data, s)) {
            return n->data;
        }
    }
    return NULL;
}

/* Absorbing: prefixes n0..n1 that follow a run of their own locator list,
 * with nothing of the slot overlapping them, extend that run (and join the
 * run after them when it starts right behind and holds the same list).
 * This is what the general add comes to through a new run merged away at
 * once; a map server that registers consecutive prefixes one record at a
 * time gets it for a search and a context. 1 when absorbed. */
static int absorb(struct ov_lisp_db *db, struct ov_lisp_db_slot *slot, struct ov_lisp_db_range *run,
                  struct list *locators, u128 n0, u128 n1, struct ov_lisp_db_prefix_ctx **out)
{
    uint8_t family = run->start.family;
    struct listnode *node = n0 == 0 ? NULL : slot_floor(slot, family, n0);
    if (node == NULL) {
        return 0;
    }
    struct ov_lisp_db_range *r = node->data;
    if (r->start.family != family || r->set == NULL || run_last(r) + 1 != n0 ||
        (uint64_t)r->count + run->count > UINT32_MAX) {
        return 0;
    }
    const struct ov_lisp_db_range *next = node->next != NULL ? node->next->data : NULL;
    if (next != NULL && next->start.family == family && run_first(next) <= n1) {
        return 0;
    }
    struct ov_lisp_rloc_set *s = NULL;
    if (list_matches_set(locators, r->set) && first_equal_set(slot, r->set) == r->set) {
        /* What set_for would do with the working list of `locators`, short
         * of building it: one more reference of the source on each locator. */
        s = r->set;
        for (struct listnode *y = s->locators->head; y != NULL; y = y->next) {
            struct ov_lisp_db_locator *l = y->data;
            if (ref_raise(l->refs, &run->source, run->reg_iface, 1) != 0) {
                return 0;
            }
        }
    } else {
        struct loc_work w = {0};
        if (work_from_list(&w, locators, &run->source, run->reg_iface) == 0 && set_equals_work(r->set, &w)) {
            s = set_for(slot, &w);
        }
        work_free(&w);
    }
    if (s == NULL) {
        return 0;
    }
    if (s != r->set) {
        run_set(slot, r, s);
    }
    r->count += run->count;
    struct ov_lisp_db_prefix_ctx *c = ctx_span(db, slot, &r->start, n0, n1, &run->source, &run->rec);
    if (out != NULL && c != NULL) {
        *out = c;
    }
    if (slot->runs->count > 1) {
        runs_merge(slot, family, n0, n1);
    }
    return 1;
}

static int work_of_run_plus(struct loc_work *w, const struct ov_lisp_db_range *r, int replace,
                            const struct ov_lisp_db_range *n, struct list *locators)
{
    if (!replace && work_from_set(w, r->set) != 0) {
        return -1;
    }
    return work_from_list(w, locators, &n->source, n->reg_iface);
}

int ov_lisp_db_insert_from(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators,
                           struct ov_lisp_db_prefix_ctx **out)
{
    int len = run->start.prefixlen;
    if (out != NULL) {
        *out = NULL;
    }
    if ((run->start.family != AF_INET && run->start.family != AF_INET6) || len > fam_bits(run->start.family) ||
        run->count == 0) {
        return -1;
    }
    struct ov_lisp_db_slot *slot = slot_get(db, len);
    if (slot == NULL) {
        return -1;
    }
    run->db = db;
    u128 n0 = run_first(run);
    u128 n1 = n0 + run->count - 1;
    /* The number of prefixes of this length; 0 stands for 2^128. */
    u128 top = len == 128 ? 0 : (u128)1 << len;
    /* A run cannot reach past the family's last prefix. */
    if (top != 0 && n1 >= top) {
        n1 = top - 1;
        run->count = (uint32_t)(n1 - n0 + 1);
    } else if (n1 < n0) {
        n1 = ~(u128)0;
        run->count = (uint32_t)(n1 - n0 + 1);
    }
    if (absorb(db, slot, run, locators, n0, n1, out)) {
        return 0;
    }
    int replace = (db->flags & OV_LISP_DB_F_REPLACE) != 0;
    int rc = 0;
    u128 cursor = n0;
    uint8_t family = run->start.family;
    struct listnode *node = slot_floor(slot, family, n0);
    if (node == NULL) {
        node = slot->runs->head;
    }
    while (node != NULL && cursor <= n1) {
        struct ov_lisp_db_range *r = node->data;
        if (r->start.family != family && run_vs(r, family, n1) > 0) {
            break;
        }
        if (r->start.family != family || run_last(r) < cursor) {
            node = node->next;
            continue;
        }
        if (run_first(r) > n1) {
            break;
        }
        struct loc_work w = {0};
        if (run_first(r) > cursor) {
            /* The gap before r: the new list alone. */
            if (work_from_list(&w, locators, &run->source, run->reg_iface) != 0 ||
                run_make(db, slot, run, cursor, run_first(r) - 1, &w, out) == NULL) {
                rc = -1;
            }
            work_free(&w);
            cursor = run_first(r);
        }
        if (run_first(r) < cursor) {
            /* r's head before the new run keeps its set. */
            if (run_split(slot, node, cursor) == NULL) {
                rc = -1;
                break;
            }
            node = node->next;
            r = node->data;
        }
        if (run_last(r) > n1 && run_split(slot, node, n1 + 1) == NULL) {
            rc = -1;
            break;
        }
        if (work_of_run_plus(&w, r, replace, run, locators) != 0) {
            work_free(&w);
            rc = -1;
            break;
        }
        struct ov_lisp_rloc_set *s = set_for(slot, &w);
        work_free(&w);
        if (s == NULL) {
            rc = -1;
            break;
        }
        run_set(slot, r, s);
        prefix_copy(&r->source, &run->source);
        r->reg_iface = run->reg_iface;
        r->rec = run->rec;
        struct ov_lisp_db_prefix_ctx *c = ctx_get(db, slot, r, &run->source, &run->rec);
        if (out != NULL && c != NULL) {
            *out = c;
        }
        cursor = run_last(r) + 1;
        node = node->next;
    }
    if (rc == 0 && cursor <= n1 && cursor >= n0) {
        struct loc_work w = {0};
        if (work_from_list(&w, locators, &run->source, run->reg_iface) != 0 ||
            run_make(db, slot, run, cursor, n1, &w, out) == NULL) {
            rc = -1;
        }
        work_free(&w);
    }
    if (slot->runs->count > 1) {
        runs_merge(slot, family, n0, n1);
    }
    return rc;
}

int ov_lisp_db_insert(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators,
                      struct ov_lisp_db_prefix_ctx **out)
{
    int rc = ov_lisp_db_insert_from(db, run, locators, out);
    ov_lisp_db_range_free(run);
    return rc;
}

/* The working list of `r`'s set less `who`'s references to the locators
 * of `locators`: a locator nobody else refers to leaves. */
static int work_less(struct loc_work *w, const struct ov_lisp_db_range *r, struct list *locators,
                     const struct prefix *who)
{
    if (work_from_set(w, r->set) != 0) {
        return -1;
    }
    for (struct listnode *n = locators->head; n != NULL; n = n->next) {
        const struct ov_lisp_locator *l = n->data;
        int at = work_has(w, &l->addr);
        if (at < 0) {
            continue;
        }
        struct ov_lisp_rloc_ref *ref = ref_find(w->items[at].refs, who);
        if (ref == NULL) {
            continue;
        }
        listnode_remove_data(w->items[at].refs, ref);
        ov_lisp_rloc_ref_free(ref);
        if (w->items[at].refs->count == 0) {
            list_destroy(w->items[at].refs);
            memmove(&w->items[at], &w->items[at + 1], sizeof *w->items * (w->n - (uint32_t)at - 1));
            w->n--;
        }
    }
    return 0;
}

void ov_lisp_db_remove(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators)
{
    int len = run->start.prefixlen;
    if (len >= OV_LISP_DB_SLOTS || db->slots[len] == NULL || run->count == 0) {
        return;
    }
    struct ov_lisp_db_slot *slot = db->slots[len];
    if ((run->start.family != AF_INET && run->start.family != AF_INET6) || len > fam_bits(run->start.family)) {
        return;
    }
    u128 w0 = run_first(run);
    u128 w1 = w0 + run->count - 1;
    if (w1 < w0) {
        w1 = ~(u128)0;
    }
    uint8_t family = run->start.family;
    struct listnode *node = slot_floor(slot, family, w0);
    if (node == NULL) {
        node = slot->runs->head;
    }
    while (node != NULL) {
        struct ov_lisp_db_range *r = node->data;
        if (r->start.family != family && run_vs(r, family, w1) > 0) {
            break;
        }
        if (r->start.family != family || run_last(r) < w0) {
            node = node->next;
            continue;
        }
        if (run_first(r) > w1) {
            break;
        }
        if (run_first(r) < w0) {
            if (run_split(slot, node, w0) == NULL) {
                break;
            }
            node = node->next;
            r = node->data;
        }
        if (run_last(r) > w1 && run_split(slot, node, w1 + 1) == NULL) {
            break;
        }
        struct listnode *next = node->next;
        int cut = 1;
        if (locators != NULL && locators->count != 0) {
            struct loc_work w = {0};
            if (work_less(&w, r, locators, &run->source) != 0) {
                work_free(&w);
                break;
            }
            if (w.n != 0 || w.bare != 0) {
                struct ov_lisp_rloc_set *s = set_for(slot, &w);
                if (s != NULL) {
                    run_set(slot, r, s);
                    cut = 0;
                }
            }
            work_free(&w);
        }
        if (cut) {
            ctx_drop(slot, family, run_first(r), run_last(r));
            slot_unlink(slot, node);
            run_drop(slot, r);
        }
        node = next;
    }
    if (slot->runs->count > 1) {
        runs_merge(slot, family, w0, w1);
    }
}

/* ---- lookups ------------------------------------------------------------------------ */

static int run_holds(const struct ov_lisp_db_range *r, const struct prefix *p)
{
    return r->start.family == p->family && r->set != NULL && ov_lisp_addr_belong_to_range(&r->start, r->count, p) >= 0;
}

static void run_refresh(struct ov_lisp_db_range *r, const struct prefix *p)
{
    struct ov_lisp_db_prefix_ctx *c = ov_lisp_db_ctx_of(r, &r->start);
    if (c != NULL) {
        r->rec = c->rec;
    }
    r->offset = (uint32_t)ov_lisp_addr_belong_to_range(&r->start, r->count, p);
}

/* The run of length `len` holding address `p` with a locator, or NULL:
 * runs do not overlap, so only the last one starting at or before p can. */
static struct ov_lisp_db_range *slot_hit(struct ov_lisp_db *db, int len, const struct prefix *p)
{
    const struct ov_lisp_db_slot *slot = db->slots[len];
    if (slot == NULL || slot->runs->count == 0 || len > fam_bits(p->family)) {
        return NULL;
    }
    struct listnode *n = slot_floor(slot, p->family, prefix_index_at(p, len));
    if (n == NULL) {
        return NULL;
    }
    struct ov_lisp_db_range *r = n->data;
    return run_holds(r, p) && r->set->locators->count != 0 ? r : NULL;
}

struct ov_lisp_db_range *ov_lisp_db_find_range(struct ov_lisp_db *db, const struct prefix *p)
{
    if (p->prefixlen >= OV_LISP_DB_SLOTS) {
        return NULL;
    }
    struct ov_lisp_db_range *r = slot_hit(db, p->prefixlen, p);
    if (r != NULL) {
        struct ov_lisp_db_prefix_ctx *c = ov_lisp_db_ctx_of(r, p);
        if (c != NULL) {
            r->rec.ttl = c->rec.ttl;
        }
    }
    return r;
}

int ov_lisp_db_longest_match(struct ov_lisp_db *db, const struct prefix *p, struct list *out, int *out_len)
{
    int top = p->prefixlen > fam_bits(p->family) ? fam_bits(p->family) : p->prefixlen;
    /* Length 0 is never searched: a /0 mapping answers no lookup. */
    for (int len = top; len >= 1; len--) {
        struct ov_lisp_db_range *r = slot_hit(db, len, p);
        if (r != NULL) {
            run_refresh(r, p);
            if (out != NULL) {
                listnode_append(out, r);
            }
            if (out_len != NULL) {
                *out_len = len;
            }
            return 1;
        }
    }
    return 0;
}

struct ov_lisp_db_range *db_more_specific_lookup_addr(struct ov_lisp_db *db, const struct prefix *p, struct list *out,
                                                      int start_len, int first_only)
{
    int max = fam_bits(p->family);
    for (int len = start_len < 0 ? 0 : start_len; len <= max; len++) {
        struct ov_lisp_db_range *r = slot_hit(db, len, p);
        if (r == NULL) {
            continue;
        }
        if (first_only) {
            return r;
        }
        run_refresh(r, p);
        if (out != NULL) {
            listnode_append(out, r);
        }
    }
    return NULL;
}
