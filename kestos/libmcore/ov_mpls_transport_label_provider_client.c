#include "ov_mpls_transport_label_provider_client.h"

#include <stdio.h>
#include <string.h>

#include "ov_cursor.h"
#include "pal_memory.h"

#define TRANSPORT_BUCKETS 1023

static __thread struct ov_transport_in_db *current_in;
static __thread struct ov_transport_out_db *current_out;

void ov_transport_db_set_current(struct ov_transport_in_db *in, struct ov_transport_out_db *out)
{
    current_in = in;
    current_out = out;
}


/* The sum of the address's 32-bit words, as they stand in network order. */
static uint32_t addr_hash(const struct ov_mpls_addr *a)
{
    struct ov_rd r;
    ov_rd_init(&r, a->addr, a->family == OV_MPLS_AF_IPV4 ? 4 : sizeof a->addr);
    uint32_t sum = 0;
    while (ov_rd_left(&r) >= 4)
        sum += ov_rd_u32(&r);
    return sum;
}

static int addr_same(const struct ov_mpls_addr *a, const struct ov_mpls_addr *b)
{
    size_t n = a->family == OV_MPLS_AF_IPV4 ? 4 : 16;
    return a->family == b->family && memcmp(a->addr, b->addr, n) == 0;
}

static uint32_t in_hash(void *key) { return addr_hash(key); }
static int in_cmp(void *data, void *key) { return addr_same(&((struct ov_transport_in_node *)data)->key, key); }

struct pair_key {
    const struct ov_mpls_addr *first;
    const struct ov_mpls_addr *second;
};

static uint32_t out_hash(void *key)
{
    const struct pair_key *k = key;
    return addr_hash(k->first) + addr_hash(k->second);
}

static int out_cmp(void *data, void *key)
{
    const struct ov_transport_out_node *n = data;
    const struct pair_key *k = key;
    return addr_same(&n->first, k->first) && addr_same(&n->second, k->second);
}

/* Incoming labels */

struct ov_transport_in_db *ov_transport_in_db_create(struct nsm_client *nc, ov_in_labels_fn added,
                                                     ov_in_labels_fn removed)
{
    struct ov_transport_in_db *db = pal_mem_zalloc(MTYPE_MPLS_TRANSPORT_IN_DB, sizeof *db);
    if (!db)
        return NULL;
    db->requests = hash_create(TRANSPORT_BUCKETS, in_hash, in_cmp);
    if (!db->requests) {
        pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB, db);
        return NULL;
    }
    db->nsm = nc;
    db->added = added;
    db->removed = removed;
    return db;
}

static void listener_free(void *data) { pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, data); }

/* The users are the callers' records: only the list's own nodes go. */
static void in_node_free(void *data)
{
    struct ov_transport_in_node *n = data;
    list_destroy(n->users);
    list_destroy(n->listeners);
    if (n->labels)
        pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, n->labels);
    pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, n);
}

void ov_transport_in_db_free(struct ov_transport_in_db *db)
{
    if (!db)
        return;
    hash_clean(db->requests, in_node_free);
    hash_free(db->requests);
    if (current_in == db)
        current_in = NULL;
    pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB, db);
}

static void *in_node_make(void *key)
{
    struct ov_transport_in_node *n = pal_mem_zalloc(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, sizeof *n);
    if (!n)
        return NULL;
    n->key = *(const struct ov_mpls_addr *)key;
    n->users = list_create();
    n->listeners = list_create();
    if (!n->users || !n->listeners) {
        if (n->users)
            list_free(n->users);
        if (n->listeners)
            list_free(n->listeners);
        pal_mem_free(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, n);
        return NULL;
    }
    n->listeners->del = listener_free;
    return n;
}

static int send_in(struct ov_transport_in_db *db, int type, uint8_t flag, uint32_t value,
                   const struct ov_mpls_addr *addr)
{
    uint8_t body[OV_MPLS_LABEL_REQ_SIZE] = {0};
    struct ov_wr w;
    ov_wr_init(&w, body, sizeof body);
    ov_wr_u8_at(&w, NSM_ILQ_FLAG, flag);
    ov_wr_u32_at(&w, NSM_ILQ_VALUE, value);
    ov_wr_bytes_at(&w, NSM_ILQ_ADDRESS, addr->addr, sizeof addr->addr);
    return nsm_client_send_bytes(db->nsm, type, body, sizeof body);
}

static struct ov_transport_in_node *in_node_get(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr)
{
    if (addr->family != OV_MPLS_AF_IPV4)
        return NULL;
    return hash_get_data(db->requests, (void *)addr, in_node_make);
}

static int in_add(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr, void *user, int no_reply,
                  uint32_t value, struct listnode **entry, const uint32_t **labels, uint32_t *count)
{
    struct ov_transport_in_node *n = in_node_get(db, addr);
    if (!n)
        return -1;
    struct listnode *node = listnode_append(n->users, user);
    if (!node)
        return -1;
    if (entry)
        *entry = node;
    if (n->label_count) {
        if (labels)
            *labels = n->labels;
        if (count)
            *count = n->label_count;
        return 1;
    }
    if (n->users->count == 1 && n->listeners->count == 0)
        send_in(db, NSM_MSG_IN_LABEL_REQUEST, no_reply ? 1 : 0, value, addr);
    return 2;
}

int add_get_in_label_request(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr, void *user,
                             struct listnode **entry, const uint32_t **labels, uint32_t *count)
{
    return in_add(db, addr, user, 0, 0, entry, labels, count);
}

int add_get_in_label_request_no_reply(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                      uint32_t value, struct listnode **entry)
{
    return in_add(db, addr, NULL, 1, value, entry, NULL, NULL);
}

int add_get_in_label_request_node_specific(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                           struct listnode **entry, void *object, ov_in_listener_fn added,
                                           ov_in_listener_fn removed)
{
    struct ov_transport_in_node *n = in_node_get(db, addr);
    if (!n)
        return -1;
    struct ov_transport_in_listener *l = pal_mem_zalloc(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, sizeof *l);
    if (!l)
        return -1;
    l->object = object;
    l->added = added;
    l->removed = removed;
    struct listnode *node = listnode_append(n->listeners, l);
    if (!node) {
        listener_free(l);
        return -1;
    }
    if (entry)
        *entry = node;
    if (n->label_count) {
        if (added)
            added(object, n->labels, n->label_count, 1);
        return 1;
    }
    if (n->listeners->count == 1 && n->users->count == 0)
        send_in(db, NSM_MSG_IN_LABEL_REQUEST, 0, 0, addr);
    return 2;
}

static void in_node_delete(struct ov_transport_in_db *db, struct ov_transport_in_node *n)
{
    send_in(db, NSM_MSG_IN_LABEL_RELEASE, 0, 0, &n->key);
    hash_remove(db->requests, &n->key);
    in_node_free(n);
}

static int entry_in(struct list *l, struct listnode *entry)
{
    for (struct listnode *x = l->head; x; x = x->next)
        if (x == entry)
            return 1;
    return 0;
}

int delete_in_label_request(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                            struct listnode *entry)
{
    if (addr->family != OV_MPLS_AF_IPV4)
        return -1;
    struct ov_transport_in_node *n = hash_lookup(db->requests, (void *)addr);
    if (!n || !entry_in(n->users, entry))
        return -1;
    if (n->users->count == 1 && n->listeners->count == 0) {
        if (db->removed && n->label_count)
            db->removed(entry->data, n->labels, n->label_count, 1, 1);
        listnode_free(n->users, entry);
        in_node_delete(db, n);
        return 0;
    }
    listnode_free(n->users, entry);
    return 0;
}

int delete_in_label_request_node_specific(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                          struct listnode *entry)
{
    if (addr->family != OV_MPLS_AF_IPV4)
        return -1;
    struct ov_transport_in_node *n = hash_lookup(db->requests, (void *)addr);
    if (!n || !entry_in(n->listeners, entry))
        return -1;
    listener_free(entry->data);
    listnode_free(n->listeners, entry);
    if (n->users->count == 0 && n->listeners->count == 0)
        in_node_delete(db, n);
    return 0;
}

int ov_in_transport_label_resp(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    (void)conn;
    const struct ov_nsm_raw *raw = body;
    struct ov_transport_in_db *db = current_in;
    if (!db)
        return -1;
    struct ov_rd m;
    ov_rd_init(&m, raw->data, raw->length);
    uint16_t kind = ov_rd_u16_at(&m, NSM_LABEL_REPLY_KIND);
    uint32_t count = ov_rd_u32_at(&m, NSM_ILP_COUNT);
    if (!ov_rd_ok(&m) || count > (uint32_t)(raw->length - NSM_ILP_LABELS) / 4)
        return -1;
    struct ov_mpls_addr key;
    memset(&key, 0, sizeof key);
    key.family = OV_MPLS_AF_IPV4;
    key.prefixlen = 32;
    ov_rd_bytes_at(&m, NSM_ILP_ADDRESS, key.addr, 4);
    struct ov_transport_in_node *n = hash_lookup(db->requests, &key);
    if (!n)
        return -1;
    if (kind != OV_MPLS_LABEL_ADDED && kind != OV_MPLS_LABEL_REMOVED) {
        fprintf(stderr, "transport label reply of unknown kind %u ignored\n", kind);
        return -1;
    }
    uint32_t labels[(NSM_MSG_MAX_BODY - 40) / 4];
    for (uint32_t i = 0; i < count; i++)
        labels[i] = ov_rd_u32_at(&m, NSM_ILP_LABELS + 4 * (size_t)i);
    struct listnode *x;
    if (kind == OV_MPLS_LABEL_ADDED) {
        int had_none = n->label_count == 0;
        for (x = n->users->head; x; x = x->next)
            if (db->added)
                db->added(x->data, labels, count, had_none, x == n->users->head);
        for (x = n->listeners->head; x; x = x->next) {
            struct ov_transport_in_listener *l = x->data;
            if (l->added)
                l->added(l->object, labels, count, had_none);
        }
        if (count) {
            uint32_t *grown = pal_mem_realloc(MTYPE_MPLS_TRANSPORT_IN_DB_NODE, n->labels,
                                              sizeof *grown * (n->label_count + count));
            if (!grown)
                return -1;
            memcpy(grown + n->label_count, labels, sizeof *grown * count);
            n->labels = grown;
            n->label_count += count;
        }
        return 0;
    }
    for (uint32_t i = 0; i < count; i++) {
        for (uint32_t j = 0; j < n->label_count; j++) {
            if (n->labels[j] == labels[i]) {
                n->labels[j] = n->labels[--n->label_count];
                break;
            }
        }
    }
    int none_left = n->label_count == 0;
    for (x = n->users->head; x; x = x->next)
        if (db->removed)
            db->removed(x->data, labels, count, none_left, x == n->users->head);
    for (x = n->listeners->head; x; x = x->next) {
        struct ov_transport_in_listener *l = x->data;
        if (l->removed)
            l->removed(l->object, labels, count, none_left);
    }
    return 0;
}

/* Outgoing labels */

struct ov_transport_out_db *ov_transport_out_db_create(struct nsm_client *nc, ov_out_label_fn ready,
                                                       ov_out_label_fn changed, ov_out_label_fn withdrawn)
{
    struct ov_transport_out_db *db = pal_mem_zalloc(MTYPE_MPLS_TRANSPORT_OUT_DB, sizeof *db);
    if (!db)
        return NULL;
    db->requests = hash_create(TRANSPORT_BUCKETS, out_hash, out_cmp);
    if (!db->requests) {
        pal_mem_free(MTYPE_MPLS_TRANSPORT_OUT_DB, db);
        return NULL;
    }
    db->nsm = nc;
    db->ready = ready;
    db->changed = changed;
    db->withdrawn = withdrawn;
    return db;
}

static void out_node_free(void *data)
{
    struct ov_transport_out_node *n = data;
    list_destroy(n->users);
    pal_mem_free(MTYPE_MPLS_TRANSPORT_OUT_DB_NODE, n);
}

void ov_transport_out_db_free(struct ov_transport_out_db *db)
{
    if (!db)
        return;
    hash_clean(db->requests, out_node_free);
    hash_free(db->requests);
    if (current_out == db)
        current_out = NULL;
    pal_mem_free(MTYPE_MPLS_TRANSPORT_OUT_DB, db);
}

static int send_out(struct ov_transport_out_db *db, int type, const struct ov_mpls_addr *first,
                    const struct ov_mpls_addr *second)
{
    uint8_t body[OV_MPLS_OUT_REQ_SIZE] = {0};
    struct ov_wr w;
    ov_wr_init(&w, body, sizeof body);
    ov_wr_u8_at(&w, NSM_OLQ_FLAG, 1);
    ov_wr_bytes_at(&w, NSM_OLQ_SECOND, second->addr, sizeof second->addr);
    ov_wr_bytes_at(&w, NSM_OLQ_FIRST, first->addr, sizeof first->addr);
    return nsm_client_send_bytes(db->nsm, type, body, sizeof body);
}

static int out_families_ok(const struct ov_mpls_addr *first, const struct ov_mpls_addr *second)
{
    return first->family == second->family && first->family == OV_MPLS_AF_IPV4;
}

int add_get_out_label_request(struct ov_transport_out_db *db, const struct ov_mpls_addr *first,
                              const struct ov_mpls_addr *second, void *user, struct listnode **entry,
                              uint32_t *label)
{
    if (!out_families_ok(first, second))
        return -1;
    struct pair_key key = {first, second};
    struct ov_transport_out_node *n = hash_lookup(db->requests, &key);
    if (!n) {
        n = pal_mem_zalloc(MTYPE_MPLS_TRANSPORT_OUT_DB_NODE, sizeof *n);
        if (!n)
            return -1;
        n->first = *first;
        n->second = *second;
        n->label = OV_MPLS_LABEL_NEVER;
        n->users = list_create();
        if (!n->users || !hash_push(db->requests, &key, n)) {
            if (n->users)
                list_free(n->users);
            pal_mem_free(MTYPE_MPLS_TRANSPORT_OUT_DB_NODE, n);
            return -1;
        }
    }
    struct listnode *node = listnode_append(n->users, user);
    if (!node)
        return -1;
    if (entry)
        *entry = node;
    if (n->label & OV_MPLS_LABEL_VALID) {
        if (label)
            *label = n->label & OV_MPLS_LABEL_MASK;
        return 1;
    }
    if (n->users->count == 1)
        send_out(db, NSM_MSG_OUT_LABEL_REQUEST, first, second);
    return 2;
}

int delete_out_label_request(struct ov_transport_out_db *db, const struct ov_mpls_addr *first,
                             const struct ov_mpls_addr *second, struct listnode *entry)
{
    if (!out_families_ok(first, second))
        return -1;
    struct pair_key key = {first, second};
    struct ov_transport_out_node *n = hash_lookup(db->requests, &key);
    if (!n || !entry_in(n->users, entry))
        return -1;
    listnode_free(n->users, entry);
    if (n->users->count == 0) {
        send_out(db, NSM_MSG_OUT_LABEL_RELEASE, first, second);
        hash_remove(db->requests, &key);
        out_node_free(n);
    }
    return 0;
}

int ov_out_transport_label_resp(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    (void)conn;
    const struct ov_nsm_raw *raw = body;
    struct ov_transport_out_db *db = current_out;
    if (!db || raw->length < NSM_OUT_LABEL_REPLY_SIZE)
        return -1;
    struct ov_rd m;
    ov_rd_init(&m, raw->data, raw->length);
    uint16_t kind = ov_rd_u16_at(&m, NSM_LABEL_REPLY_KIND);
    struct ov_mpls_addr first, second;
    memset(&first, 0, sizeof first);
    memset(&second, 0, sizeof second);
    first.family = second.family = OV_MPLS_AF_IPV4;
    first.prefixlen = second.prefixlen = 32;
    ov_rd_bytes_at(&m, NSM_OLP_FIRST, first.addr, 4);
    ov_rd_bytes_at(&m, NSM_OLP_SECOND, second.addr, 4);
    struct pair_key key = {&first, &second};
    struct ov_transport_out_node *n = hash_lookup(db->requests, &key);
    if (!n)
        return -1;
    uint32_t label = ov_rd_u32_at(&m, NSM_OLP_LABEL) & OV_MPLS_LABEL_MASK;
    struct listnode *x;
    if (kind == OV_MPLS_LABEL_ADDED) {
        if (n->label & OV_MPLS_LABEL_VALID) {
            if ((n->label & OV_MPLS_LABEL_MASK) == label)
                return 0;
            n->label = label | OV_MPLS_LABEL_VALID;
            for (x = n->users->head; x; x = x->next)
                if (db->changed)
                    db->changed(x->data, label);
        } else {
            n->label = label | OV_MPLS_LABEL_VALID;
            for (x = n->users->head; x; x = x->next)
                if (db->ready)
                    db->ready(x->data, label);
        }
        return 0;
    }
    if (kind == OV_MPLS_LABEL_REMOVED) {
        if (n->label & OV_MPLS_LABEL_VALID) {
            n->label = OV_MPLS_LABEL_WITHDRAWN;
            for (x = n->users->head; x; x = x->next)
                if (db->withdrawn)
                    db->withdrawn(x->data, 0);
        }
        return 0;
    }
    fprintf(stderr, "transport label reply of unknown kind %u ignored\n", kind);
    return -1;
}
