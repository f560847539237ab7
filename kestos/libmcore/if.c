/* Interface database. */
#include "if.h"

#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "pal_memory.h"

/* Keeps interface records in a hash table keyed by id, protocol identifier and port, with an
   optional second table by ifindex and optional trees from IPv4 or IPv6 address to interface. The
   key table owns the records; the other structures point at them. Connected addresses hang off
   each interface in a list, and each one counts as a reference on its tree entry between
   connected_index_add and connected_index_remove. Address lookups start in the tree and fall back
   to walking the key table when an entry has lost its cached interface. if_db_set_context must run
   before code that relies on the current database or port, such as connected_free and if_lookup. */
static struct if_db *(*if_db_current_fn)(void);
static uint32_t (*if_current_port_fn)(void);

void if_db_set_context(struct if_db *(*current_db)(void), uint32_t (*current_port)(void))
{
    if_db_current_fn = current_db;
    if_current_port_fn = current_port;
}

struct if_db *if_db_current(void)
{
    return if_db_current_fn != NULL ? if_db_current_fn() : NULL;
}

uint32_t if_current_port(void)
{
    return if_current_port_fn != NULL ? if_current_port_fn() : 0;
}

/* Key table: the key is (id, protocol identifier, port). Lookups pass an
 * if_key; stored data are interfaces, whose leading fields differ, so the
 * compare reads both through their own types. */
static uint32_t if_key_hash(void *key)
{
    /* The protocol identifier is left out of the hash, so keys that differ only there collide and
       if_key_cmp separates them. Id 5 on port 2 gives 5 + 2048 + 256 = 2309. In a table of 1024
       buckets the port term does not move the bucket, but it does change the stored hash value. */
    const struct if_key *k = key;
    return k->id + k->port * 1024u + 256u;
}

static int if_key_cmp(void *data, void *key)
{
    const struct interface *ifp = data;
    const struct if_key *k = key;
    return ifp->id == k->id && ifp->port == k->port &&
           strncmp(ifp->proto_id, k->proto_id, IF_PROTO_ID_SIZE) == 0;
}

static void if_key_of(const struct interface *ifp, struct if_key *k)
{
    memset(k, 0, sizeof *k);
    k->id = ifp->id;
    k->port = ifp->port;
    memcpy(k->proto_id, ifp->proto_id, IF_PROTO_ID_SIZE);
}

static uint32_t if_index_hash(void *key)
{
    return *(const uint32_t *)key;
}

static int if_index_cmp(void *data, void *key)
{
    return ((const struct interface *)data)->ifindex == *(const uint32_t *)key;
}

static int if_addr_cmp_v4(void *a, void *b)
{
    const struct if_addr_entry *x = a, *y = b;
    uint32_t ax, bx;
    memcpy(&ax, x->address, 4);
    memcpy(&bx, y->address, 4);
    ax = ntohl(ax);
    bx = ntohl(bx);
    if (ax != bx) {
        return ax < bx ? -1 : 1;
    }
    return x->instance < y->instance ? -1 : x->instance > y->instance;
}

static int if_addr_cmp_v6(void *a, void *b)
{
    const struct if_addr_entry *x = a, *y = b;
    int c = memcmp(x->address, y->address, 16);
    if (c != 0) {
        return c;
    }
    return x->instance < y->instance ? -1 : x->instance > y->instance;
}

/* A family other than PREFIX_AF_INET gets the 16-byte compare. The tree's release function is free
   because if_addr_index_ref takes its entries from malloc, not from the typed allocator. */
struct bintree *if_addr_index_new(int family)
{
    struct bintree *t = bintree_create();
    if (t != NULL) {
        t->cmp = family == PREFIX_AF_INET ? if_addr_cmp_v4 : if_addr_cmp_v6;
        t->del = free;
    }
    return t;
}

/* Builds only the parts asked for in flags; the key table is always made. With flags 0x3 the
   result has the ifindex table and the IPv4 tree, while ipv6_index stays NULL and adding an IPv6
   address to it returns -1. */
struct if_db *if_db_new(uint32_t flags)
{
    /* The zeroed allocation matters to the failure path: if_db_free tells from the NULL table
       pointers which tables were not built yet. */
    struct if_db *db = pal_mem_zalloc(MTYPE_IF_DB, sizeof *db);
    if (db == NULL) {
        return NULL;
    }
    db->key_table = hash_create(HASH_DEFAULT_SIZE, if_key_hash, if_key_cmp);
    if (db->key_table == NULL) {
        goto fail;
    }
    if ((flags & IF_DB_INDEX_TABLE) &&
        (db->index_table = hash_create(HASH_DEFAULT_SIZE, if_index_hash, if_index_cmp)) == NULL) {
        goto fail;
    }
    if ((flags & IF_DB_IPV4_INDEX) && (db->ipv4_index = if_addr_index_new(PREFIX_AF_INET)) == NULL) {
        goto fail;
    }
    if ((flags & IF_DB_IPV6_INDEX) && (db->ipv6_index = if_addr_index_new(PREFIX_AF_INET6)) == NULL) {
        goto fail;
    }
    return db;
fail:
    if_db_free(db);
    return NULL;
}

struct if_db *if_db_new_into(struct if_db **out, uint32_t flags)
{
    *out = if_db_new(flags);
    return *out;
}

static void if_release(struct interface *ifp)
{
    pal_mem_free(MTYPE_IF_VLAN, ifp->vlans);
    pal_mem_free(MTYPE_IF, ifp);
}

static void connected_free_simple_release(void *data)
{
    connected_free_simple(data);
}

/* The database owns its interface records: every one is in the key table
 * (the index table only points at some of them again). Their connected
 * addresses leave without touching the address indexes, which go whole
 * right after. */
static void if_db_release(void *data)
{
    struct interface *ifp = data;
    if (ifp->connected != NULL) {
        ifp->connected->del = connected_free_simple_release;
        list_destroy(ifp->connected);
    }
    if_release(ifp);
}

void if_db_free(struct if_db *db)
{
    if (db == NULL) {
        return;
    }
    if (db->index_table != NULL) {
        /* No release function here: the same records are still in the key table, which frees them
           below. Releasing them here would free them twice. */
        hash_clean(db->index_table, NULL);
        hash_free(db->index_table);
    }
    if (db->key_table != NULL) {
        hash_clean(db->key_table, if_db_release);
        hash_free(db->key_table);
    }
    bintree_free(db->ipv4_index);
    bintree_free(db->ipv6_index);
    pal_mem_free(MTYPE_IF_DB, db);
}

struct interface *if_new(void)
{
    return pal_mem_zalloc(MTYPE_IF, sizeof(struct interface));
}

static void connected_release(void *data)
{
    connected_free(data);
}

/* An existing connected list is kept, so this can run on a record that already has one. The create
   hook runs last, when the list is ready, and its return value is ignored; -1 means only that the
   list could not be made. */
int if_init(struct if_hooks *hooks, struct interface *ifp)
{
    if (ifp->connected == NULL) {
        ifp->connected = list_create();
        if (ifp->connected == NULL) {
            return -1;
        }
        ifp->connected->del = connected_release;
    }
    if (hooks != NULL && hooks->create != NULL) {
        hooks->create(ifp);
    }
    return 0;
}

struct interface *if_create(struct if_hooks *hooks)
{
    struct interface *ifp = if_new();
    if (ifp != NULL && if_init(hooks, ifp) != 0) {
        pal_mem_free(MTYPE_IF, ifp);
        return NULL;
    }
    return ifp;
}

/* Selector 0 sets the create hook and 1 the destroy hook; other values change nothing. */
void if_set_hook(int which, struct if_hooks *hooks, int (*func)(struct interface *))
{
    if (which == 0) {
        hooks->create = func;
    } else if (which == 1) {
        hooks->destroy = func;
    }
}

/* Called by hash_get for an absent key. It passes no hooks, so an interface born through if_get
   does not trigger a create hook. Everything beyond the key fields and the empty address list is
   zero, including ifindex. */
static void *if_make(void *key)
{
    const struct if_key *k = key;
    struct interface *ifp = if_create(NULL);
    if (ifp == NULL) {
        return NULL;
    }
    ifp->id = k->id;
    ifp->port = k->port;
    memcpy(ifp->proto_id, k->proto_id, IF_PROTO_ID_SIZE);
    ifp->proto_id[IF_PROTO_ID_SIZE - 1] = '\0';
    return ifp;
}

/* A new record is filed in the key table only. The caller sets its ifindex first and then uses
   if_add_by_index if it should be found that way. */
struct interface *if_get(struct if_db *db, const struct if_key *key, int *found)
{
    struct hash_backet *e = hash_get(db->key_table, (void *)key, if_make, found);
    return e != NULL ? e->data : NULL;
}

struct interface *if_lookup_by_key(const struct if_key *key, struct if_db *db)
{
    return hash_lookup(db->key_table, (void *)key);
}

struct interface *if_lookup(uint32_t id, const char *proto_id, struct if_db *db)
{
    struct if_key key;
    /* Zeroing the key gives the identifier its terminator, since strncpy copies at most 131 of the
       132 bytes and adds none when the text is longer. */
    memset(&key, 0, sizeof key);
    key.id = id;
    key.port = if_current_port();
    strncpy(key.proto_id, proto_id, IF_PROTO_ID_SIZE - 1);
    return if_lookup_by_key(&key, db);
}

struct interface *if_lookup_by_index(uint32_t ifindex, struct hash_table *index_table)
{
    if (index_table == NULL) {
        return NULL;
    }
    return hash_lookup(index_table, &ifindex);
}

/* Pushes without looking for an existing entry of the same key, so a caller that needs uniqueness
   checks first or uses if_get. On success the database owns ifp; on -1 it stays with the caller. */
int if_add_by_key(struct if_db *db, struct interface *ifp)
{
    struct if_key key;
    if_key_of(ifp, &key);
    return hash_push(db->key_table, &key, ifp) != NULL ? 0 : -1;
}

/* The bucket is chosen from ifindex at this moment. Changing ifindex while the record is filed
   would leave it in a bucket that later lookups and if_delete do not search. */
int if_add_by_index(struct if_db *db, struct interface *ifp)
{
    if (db->index_table == NULL) {
        return -1;
    }
    return hash_push(db->index_table, &ifp->ifindex, ifp) != NULL ? 0 : -1;
}

/* Takes the record out of the key table without freeing it, so ownership passes to the caller. An
   entry in the ifindex table is not touched and has to be removed separately. */
struct interface *if_remove_by_key(const struct if_key *key, struct if_db *db)
{
    return hash_remove(db->key_table, (void *)key);
}

struct interface *if_remove_by_index(struct interface *ifp, struct if_db *db)
{
    if (db->index_table == NULL) {
        return NULL;
    }
    return hash_remove(db->index_table, &ifp->ifindex);
}

void if_free_by_key(const struct if_key *key, struct if_db *db)
{
    struct interface *ifp = if_remove_by_key(key, db);
    if (ifp != NULL) {
        list_destroy(ifp->connected);
        if_release(ifp);
    }
}

/* Unlinks the record from both tables before the destroy hook runs, so the hook no longer finds it
   by lookup but can still read its fields and connected addresses. Those go after the hook, and
   ifp is invalid on return. */
void if_delete(struct interface *ifp, struct if_hooks *hooks, struct if_db *db)
{
    struct if_key key;
    if_key_of(ifp, &key);
    if (db->index_table != NULL) {
        /* Only this interface's own entry: another may share the index. */
        struct hash_backet **link = &db->index_table->index[ifp->ifindex % db->index_table->size];
        for (struct hash_backet *e = *link; e != NULL; e = e->next) {
            if (e->data == ifp) {
                hash_remove_entry(db->index_table, e);
                break;
            }
        }
    }
    hash_remove(db->key_table, &key);
    if (hooks != NULL && hooks->destroy != NULL) {
        hooks->destroy(ifp);
    }
    list_destroy(ifp->connected);
    if_release(ifp);
}

struct if_name_search {
    uint32_t ifindex;
    const char *name;
};

/* hash_iterate has no early stop here, so the name already found guards against later matches
   replacing it. */
static void if_name_visit(struct hash_backet *e, void *arg)
{
    struct if_name_search *s = arg;
    const struct interface *ifp = e->data;
    if (s->name == NULL && ifp->ifindex == s->ifindex) {
        s->name = ifp->name;
    }
}

/* Walks the whole key table, so it also works for databases without an ifindex table, at a cost
   that grows with the number of interfaces. The result points into the interface record, or at a
   constant string when nothing matches, so it must not be freed or kept beyond the record's life. */
const char *if_name_by_index(uint32_t ifindex, struct if_db *db)
{
    struct if_name_search s = { ifindex, NULL };
    hash_iterate(db->key_table, if_name_visit, &s);
    return s.name != NULL ? s.name : "unknown";
}

struct interface *if_lookup_by_name(const char *name, struct list *interfaces)
{
    for (struct listnode *n = interfaces->head; n != NULL; n = n->next) {
        struct interface *ifp = n->data;
        if (strncmp(ifp->name, name, IF_NAME_SIZE) == 0) {
            return ifp;
        }
    }
    return NULL;
}

int if_is_up(const struct interface *ifp) { return (ifp->flags & IFF_FLAG_UP) != 0; }
int if_is_broadcast(const struct interface *ifp) { return (ifp->flags & IFF_FLAG_BROADCAST) != 0; }
int if_is_loopback(const struct interface *ifp) { return (ifp->flags & IFF_FLAG_LOOPBACK) != 0; }
int if_is_pointopoint(const struct interface *ifp) { return (ifp->flags & IFF_FLAG_POINTOPOINT) != 0; }
int if_is_multicast(const struct interface *ifp) { return (ifp->flags & IFF_FLAG_MULTICAST) != 0; }
uint32_t if_get_type_word(const struct interface *ifp) { return ifp->type; }

int if_set_vlans(struct interface *ifp, uint16_t count, const uint32_t *values)
{
    /* The copy is complete before the old list is freed, so a failed allocation leaves the
       interface unchanged and values may even point at the current list. A count of 0 clears the
       list and does not read values. */
    uint32_t *copy = NULL;
    if (count > 0) {
        copy = pal_mem_alloc(MTYPE_IF_VLAN, sizeof(uint32_t) * count);
        if (copy == NULL) {
            return -1;
        }
        memcpy(copy, values, sizeof(uint32_t) * count);
    }
    pal_mem_free(MTYPE_IF_VLAN, ifp->vlans);
    ifp->vlans = copy;
    ifp->vlan_count = count;
    return 0;
}

struct connected *connected_new(void)
{
    return pal_mem_zalloc(MTYPE_CONNECTED, sizeof(struct connected));
}

void connected_free_simple(struct connected *c)
{
    if (c == NULL) {
        return;
    }
    prefix_free(c->address);
    prefix_free(c->destination);
    pal_mem_free(MTYPE_CONNECTED, c);
}

/* Drops the address's index reference before freeing the address, because the removal needs the
   address bytes and the interface's instance. It acts on the database that if_db_current returns
   for the caller; with none bound, only the memory is released. */
void connected_free(struct connected *c)
{
    if (c == NULL) {
        return;
    }
    if (c->address != NULL) {
        struct if_db *db = if_db_current();
        if (db != NULL) {
            connected_index_remove(db, c);
        }
    }
    connected_free_simple(c);
}

int prefix_addr_equal(const struct prefix *p, const struct prefix *address)
{
    int n = prefix_addr_size(p->family);
    return p->family == address->family && n != 0 && memcmp(p->u.val, address->u.val, (size_t)n) == 0;
}

/* Detaches the first match and hands it to the caller, who then frees it. The address index is not
   updated here; connected_free does that. */
struct connected *connected_delete_by_address(struct interface *ifp, const struct prefix *address)
{
    if (ifp->connected == NULL) {
        return NULL;
    }
    for (struct listnode *n = ifp->connected->head; n != NULL; n = n->next) {
        struct connected *c = n->data;
        if (c->address != NULL && prefix_addr_equal(c->address, address)) {
            listnode_free(ifp->connected, n);
            return c;
        }
    }
    return NULL;
}

static struct connected *connected_lookup(struct interface *ifp, int family, const void *address)
{
    if (ifp->connected == NULL) {
        return NULL;
    }
    size_t n = family == PREFIX_AF_INET ? 4 : 16;
    for (struct listnode *node = ifp->connected->head; node != NULL; node = node->next) {
        struct connected *c = node->data;
        if (c->address != NULL && c->address->family == family &&
            memcmp(c->address->u.val, address, n) == 0) {
            return c;
        }
    }
    return NULL;
}

struct connected *connected_lookup_ipv4(struct interface *ifp, const struct in_addr *address)
{
    return connected_lookup(ifp, PREFIX_AF_INET, address);
}

struct connected *connected_lookup_ipv6(struct interface *ifp, const struct in6_addr *address)
{
    return connected_lookup(ifp, PREFIX_AF_INET6, address);
}

struct interface *if_lookup_by_ipv6(const struct in6_addr *address, struct list *interfaces)
{
    for (struct listnode *n = interfaces->head; n != NULL; n = n->next) {
        struct interface *ifp = n->data;
        if (connected_lookup_ipv6(ifp, address) != NULL) {
            return ifp;
        }
    }
    return NULL;
}

int if_list_has_ipv6(struct list *interfaces, const struct in6_addr *address)
{
    return if_lookup_by_ipv6(address, interfaces) != NULL;
}

static void if_addr_key(struct if_addr_entry *key, int family, const void *address, int32_t instance)
{
    memset(key, 0, sizeof *key);
    memcpy(key->address, address, family == PREFIX_AF_INET ? 4 : 16);
    key->instance = instance;
}

static struct bintree *if_addr_index_of(struct if_db *db, int family)
{
    return family == PREFIX_AF_INET ? db->ipv4_index : db->ipv6_index;
}

/* Returns -1 when the address or interface is unset, or when the database has no tree for that
   family. The instance is read from the interface, so it must be the same at removal or the entry
   will not be found. */
int connected_index_add(struct if_db *db, struct connected *c)
{
    if (c->address == NULL || c->ifp == NULL) {
        return -1;
    }
    struct bintree *index = if_addr_index_of(db, c->address->family);
    if (index == NULL) {
        return -1;
    }
    return if_addr_index_ref(index, c->address->family, c->address->u.val,
                             (int32_t)c->ifp->instance, c->ifp);
}

void connected_index_remove(struct if_db *db, struct connected *c)
{
    if (c->address == NULL || c->ifp == NULL) {
        return;
    }
    struct bintree *index = if_addr_index_of(db, c->address->family);
    if (index != NULL) {
        if_addr_index_unref(index, c->address->family, c->address->u.val, (int32_t)c->ifp->instance);
    }
}

struct if_addr_entry *if_addr_index_lookup(struct bintree *index, int family, const void *address,
                                           int32_t instance)
{
    struct if_addr_entry key;
    if_addr_key(&key, family, address, instance);
    return bintree_lookup(index, &key);
}

/* Several interfaces may hold the same address and instance; they share one entry, which remembers
   the interface added last and counts the holders. */
int if_addr_index_ref(struct bintree *index, int family, const void *address, int32_t instance,
                      struct interface *ifp)
{
    struct if_addr_entry *e = if_addr_index_lookup(index, family, address, instance);
    if (e != NULL) {
        e->ifp = ifp;
        e->refcount++;
        return 0;
    }
    e = malloc(sizeof *e);
    if (e == NULL) {
        return -1;
    }
    if_addr_key(e, family, address, instance);
    e->ifp = ifp;
    e->refcount = 1;
    /* Only a result of 1 means the tree took the entry; otherwise it is still owned here and is
       freed. */
    if (bintree_insert(index, e, NULL, NULL) != 1) {
        free(e);
        return -1;
    }
    return 0;
}

void if_addr_index_unref(struct bintree *index, int family, const void *address, int32_t instance)
{
    struct if_addr_entry *e = if_addr_index_lookup(index, family, address, instance);
    if (e == NULL) {
        return;
    }
    if (e->refcount <= 1) {
        void *removed = NULL;
        /* The entry serves as its own search key, and the tree hands it back through removed to be
           freed. */
        bintree_delete(index, e, &removed);
        free(removed);
        return;
    }
    e->refcount--;
    /* The cached interface may be the one leaving, so it is forgotten. If A and then B add an
       address, the count is 2 and B is cached; after B leaves, the count is 1 with no interface,
       and the next lookup finds A by scanning. */
    e->ifp = NULL;
}

struct if_addr_scan {
    int family;
    const void *address;
    struct interface *found;
};

static void if_addr_scan_visit(struct hash_backet *b, void *arg)
{
    struct if_addr_scan *s = arg;
    if (s->found == NULL && connected_lookup(b->data, s->family, s->address) != NULL) {
        s->found = b->data;
    }
}

/* An address without a tree entry ends the search at once, with no scan. The scan runs only for an
   entry whose interface was cleared by if_addr_index_unref, and its result is stored in the entry.
   A lookup can therefore write to the index and needs the same single-thread use as the updates. */
static struct interface *if_lookup_addr_db(struct if_db *db, struct bintree *index, int family,
                                           const void *address, int32_t instance)
{
    if (index == NULL) {
        return NULL;
    }
    struct if_addr_entry *e = if_addr_index_lookup(index, family, address, instance);
    if (e == NULL) {
        return NULL;
    }
    if (e->ifp != NULL) {
        return e->ifp;
    }
    if (db == NULL) {
        return NULL;
    }
    struct if_addr_scan s = { family, address, NULL };
    hash_iterate(db->key_table, if_addr_scan_visit, &s);
    e->ifp = s.found;
    return s.found;
}

/* The tree is given by the caller but a fallback scan uses the current database, and what it finds
   is cached in that tree, so the two should belong together. */
struct interface *if_lookup_by_addr_in(struct bintree *index, int family, const void *address,
                                       int32_t instance)
{
    return if_lookup_addr_db(if_db_current(), index, family, address, instance);
}

/* A NULL db means the current database. The result is NULL when none is bound or when the database
   keeps no tree for the family, even if an interface holds the address. */
struct interface *if_lookup_by_addr(struct if_db *db, int family, const void *address,
                                    int32_t instance)
{
    if (db == NULL) {
        db = if_db_current();
    }
    if (db == NULL) {
        return NULL;
    }
    return if_lookup_addr_db(db, if_addr_index_of(db, family), family, address, instance);
}
