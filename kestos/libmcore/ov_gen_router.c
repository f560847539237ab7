#include "ov_gen_router.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include "pal_memory.h"
#include "thread.h"

static __thread struct ov_gen_port_state *gen_ports[OV_PORT_NONE + 1];
/* Interface record -> its generic interface, for the calling thread. */
static __thread struct hash_table *gen_by_ifp;

static ov_gen_frame_handler (*frame_lookup)(uint8_t code);
static struct if_hooks *gen_if_hooks;
static int (*keep_unneeded)(struct interface *ifp);

void ov_gen_set_frame_lookup(ov_gen_frame_handler (*lookup)(uint8_t code)) { frame_lookup = lookup; }
void ov_gen_set_if_hooks(struct if_hooks *hooks) { gen_if_hooks = hooks; }
void ov_gen_set_keep_unneeded(int (*keep)(struct interface *ifp)) { keep_unneeded = keep; }

/* Keys and tables */

static uint32_t router_hash(void *key) { return *(uint32_t *)key; }
static int router_cmp(void *data, void *key) { return ((struct ov_gen_router *)data)->id == *(uint32_t *)key; }

struct pending_key {
    const char *name;
    uint32_t id;
};

static uint32_t pending_hash(void *key) { return ((struct pending_key *)key)->id + 256; }

static int pending_cmp(void *data, void *key)
{
    const struct ov_pending_iface_map_entry *e = data;
    const struct pending_key *k = key;
    return e->id == k->id && strncmp(e->name, k->name, NSM_IFNAME_SIZE) == 0;
}

static uint32_t ifp_hash(void *key) { return (uint32_t)((uintptr_t)key >> 4); }
static int ifp_cmp(void *data, void *key) { return ((struct ov_gen_iface *)data)->ifp == key; }

static void copy_name(char *field, const char *name)
{
    memset(field, 0, NSM_IFNAME_SIZE);
    if (name)
        memcpy(field, name, strnlen(name, NSM_IFNAME_SIZE - 1));
}

static uint16_t state_slot(void)
{
    const uint16_t port = ov_port_get();
    return port > OV_PORT_NONE ? OV_PORT_NONE : port;
}

struct ov_gen_port_state *ov_gen_port_state_held(void) { return gen_ports[state_slot()]; }

struct ov_gen_port_state *ov_gen_port_state_current(void)
{
    const uint16_t port = state_slot();
    struct ov_gen_port_state *s = gen_ports[port];
    if (s)
        return s;
    s = pal_mem_zalloc(MTYPE_OV_GEN_ROUTER, sizeof *s);
    if (!s)
        return NULL;
    s->routers = hash_create(HASH_DEFAULT_SIZE, router_hash, router_cmp);
    s->pending_map = hash_create(HASH_DEFAULT_SIZE, pending_hash, pending_cmp);
    if (!s->routers || !s->pending_map) {
        if (s->routers)
            hash_free(s->routers);
        if (s->pending_map)
            hash_free(s->pending_map);
        pal_mem_free(MTYPE_OV_GEN_ROUTER, s);
        return NULL;
    }
    gen_ports[port] = s;
    return s;
}

/* Generic interfaces */

struct ov_gen_iface *ov_gen_iface_of(struct interface *ifp)
{
    return gen_by_ifp && ifp ? hash_lookup(gen_by_ifp, ifp) : NULL;
}

struct ov_gen_iface *ov_gen_iface_create(struct interface *ifp, ov_gen_user_create_fn create,
                                         ov_gen_user_free_fn user_free, ov_gen_iface_fn detached,
                                         ov_gen_iface_fn added, ov_gen_addr_fn addr_added,
                                         ov_gen_addr_del_fn addr_deleted, ov_gen_iface_fn updated)
{
    if (!gen_by_ifp && !(gen_by_ifp = hash_create(HASH_DEFAULT_SIZE, ifp_hash, ifp_cmp)))
        return NULL;
    struct ov_gen_iface *old = ov_gen_iface_of(ifp);
    if (old)
        return old;
    struct ov_gen_iface *gen = pal_mem_zalloc(MTYPE_OV_GEN_IFACE, sizeof *gen);
    if (!gen)
        return NULL;
    gen->configured_id = OV_GEN_UNCONFIGURED;
    gen->ifp = ifp;
    gen->user_create = create;
    gen->user_free = user_free;
    gen->cb.detached = detached;
    gen->cb.added = added;
    gen->cb.addr_added = addr_added;
    gen->cb.addr_deleted = addr_deleted;
    gen->cb.updated = updated;
    if (!hash_push(gen_by_ifp, ifp, gen)) {
        pal_mem_free(MTYPE_OV_GEN_IFACE, gen);
        return NULL;
    }
    if (create)
        gen->user = create(gen);
    return gen;
}

void ov_gen_iface_destroy(struct interface *ifp)
{
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    if (!gen)
        return;
    hash_remove(gen_by_ifp, ifp);
    if (gen->router)
        listnode_remove_data(gen->router->ifaces, gen);
    if (gen->user_free)
        gen->user_free(gen->user);
    if (gen->nsm)
        nsm_client_send_if_register(gen->nsm, NSM_MSG_IF_DEREGISTER, ifp->id, ifp->proto_id);
    pal_mem_free(MTYPE_OV_GEN_IFACE, gen);
}

/* Removes an interface from the port's table with its generic interface. */
static void gen_if_remove(struct interface *ifp, struct if_db *db)
{
    ov_gen_iface_destroy(ifp);
    if_delete(ifp, gen_if_hooks, db);
}

/* Pending interfaces */

struct ov_pending_iface_map_entry *ov_pending_iface_map_get(const char *name, uint32_t id, int *existed,
                                                            int create)
{
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    if (!s)
        return NULL;
    struct pending_key key = {name, id};
    struct ov_pending_iface_map_entry *e = hash_lookup(s->pending_map, &key);
    if (existed)
        *existed = e != NULL;
    if (e || !create)
        return e;
    e = pal_mem_zalloc(MTYPE_OV_PENDING_IFACE_MAP, sizeof *e);
    if (!e)
        return NULL;
    copy_name(e->name, name);
    e->id = id;
    if (!hash_push(s->pending_map, &key, e)) {
        pal_mem_free(MTYPE_OV_PENDING_IFACE_MAP, e);
        return NULL;
    }
    return e;
}

/* A held frame keeps its message header in network order until replay. */
static int hold_frame(struct ov_pending_iface *p, struct ov_lib_frame *frame)
{
    ov_msg_hdr_hton(frame->msg_hdr);
    if (!listnode_append(p->frames, frame)) {
        ov_msg_hdr_ntoh(frame->msg_hdr);
        return -1;
    }
    return 0;
}

struct ov_pending_iface *ov_pending_iface_add(struct ov_gen_router *r, struct ov_pending_iface_map_entry *entry,
                                              uint32_t chassis_id, const char *name, uint32_t id,
                                              struct nsm_client *nc, struct hash_table *map,
                                              struct ov_lib_frame *frame)
{
    struct ov_pending_iface *p = pal_mem_zalloc(MTYPE_OV_PENDING_IFACE, sizeof *p);
    if (!p)
        return NULL;
    copy_name(p->name, name);
    p->id = id;
    p->chassis_id = chassis_id;
    p->nsm = nc;
    p->router = r;
    p->map = map;
    p->frames = ov_lib_frame_list_new();
    if (!p->frames || !listnode_append(r->pending, p)) {
        if (p->frames)
            list_free(p->frames);
        pal_mem_free(MTYPE_OV_PENDING_IFACE, p);
        return NULL;
    }
    if (frame && hold_frame(p, frame) < 0) {
        listnode_remove_data(r->pending, p);
        list_free(p->frames);
        pal_mem_free(MTYPE_OV_PENDING_IFACE, p);
        return NULL;
    }
    entry->pending = p;
    return p;
}

int ov_pending_iface_hold(struct ov_pending_iface *p, struct ov_lib_frame *frame)
{
    return hold_frame(p, frame);
}

static void pending_map_drop(struct hash_table *map, const char *name, uint32_t id)
{
    struct pending_key key = {name, id};
    struct ov_pending_iface_map_entry *e = hash_remove(map, &key);
    if (e)
        pal_mem_free(MTYPE_OV_PENDING_IFACE_MAP, e);
}

static void pending_free(struct ov_pending_iface *p)
{
    list_destroy(p->frames);
    pal_mem_free(MTYPE_OV_PENDING_IFACE, p);
}

/* The router is destroyed or drops the interface: the held frames go, NSM
 * is told that the interface is no longer wanted. */
static void pending_discard(struct ov_pending_iface *p)
{
    if (p->nsm)
        nsm_client_send_if_register(p->nsm, NSM_MSG_IF_DEREGISTER, p->id, p->name);
    if (p->map)
        pending_map_drop(p->map, p->name, p->id);
    pending_free(p);
}

static void pending_replay(struct ov_pending_iface *p)
{
    if (p->router)
        listnode_remove_data(p->router->pending, p);
    struct listnode *n;
    while ((n = p->frames->head) != NULL) {
        struct ov_lib_frame *frame = n->data;
        listnode_free(p->frames, n);
        ov_msg_hdr_ntoh(frame->msg_hdr);
        ov_gen_frame_handler handler = frame_lookup ? frame_lookup(frame->msg_hdr->code) : NULL;
        if (handler)
            handler(frame, frame->msg_hdr->subcode);
        else
            ov_lib_frame_free(frame);
    }
    pending_free(p);
}

int ov_pending_iface_map_take(struct hash_table *map, const char *name, uint32_t id)
{
    struct pending_key key = {name, id};
    struct ov_pending_iface_map_entry *e = hash_remove(map, &key);
    if (!e)
        return -1;
    struct ov_pending_iface *p = e->pending;
    pal_mem_free(MTYPE_OV_PENDING_IFACE_MAP, e);
    if (!p)
        return -1;
    pending_replay(p);
    return 0;
}

int ov_pending_iface_remove(struct ov_gen_router *r, const char *name, uint32_t id)
{
    struct listnode *n;
    for (n = r->pending->head; n; n = n->next) {
        struct ov_pending_iface *p = n->data;
        if (p->id == id && strncmp(p->name, name, NSM_IFNAME_SIZE) == 0) {
            listnode_free(r->pending, n);
            pending_discard(p);
            return 0;
        }
    }
    return -1;
}

int ov_gen_iface_hold_request(struct ov_gen_router *r, uint32_t chassis_id, uint32_t id, const char *name,
                              struct nsm_client *nc, struct ov_lib_frame *frame)
{
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    if (!s)
        return -1;
    nsm_client_send_if_register(nc, NSM_MSG_IF_REGISTER, id, name);
    if (ov_gen_router_find_pending_iface(r, chassis_id))
        return -1;
    int existed = 0;
    struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(name, id, &existed, 1);
    if (!e)
        return -1;
    if (existed && e->pending)
        return ov_pending_iface_hold(e->pending, frame);
    if (!ov_pending_iface_add(r, e, chassis_id, name, id, nc, s->pending_map, frame)) {
        if (!existed)
            pending_map_drop(s->pending_map, name, id);
        return -1;
    }
    return 0;
}

/* Routers */

static void router_destroy(struct ov_gen_router *r)
{
    struct listnode *n;
    while ((n = r->ifaces->head) != NULL) {
        struct ov_gen_iface *gen = n->data;
        listnode_free(r->ifaces, n);
        gen->router = NULL;
        gen->configured_id = OV_GEN_UNCONFIGURED;
        if (gen->cb.detached)
            gen->cb.detached(gen->ifp);
    }
    list_free(r->ifaces);
    while ((n = r->pending->head) != NULL) {
        struct ov_pending_iface *p = n->data;
        listnode_free(r->pending, n);
        pending_discard(p);
    }
    list_free(r->pending);
    if (r->user_free)
        r->user_free(r->user);
    pal_mem_free(MTYPE_OV_GEN_ROUTER, r);
}

/* The thread ends: the records go without telling NSM. */
static void gen_release(void *data)
{
    struct ov_gen_iface *gen = data;
    if (gen->user_free)
        gen->user_free(gen->user);
    pal_mem_free(MTYPE_OV_GEN_IFACE, gen);
}

static void router_release(void *data) { router_destroy(data); }
static void map_entry_release(void *data) { pal_mem_free(MTYPE_OV_PENDING_IFACE_MAP, data); }

void ov_gen_router_table_reset(void)
{
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    if (!s)
        return;
    hash_clean(s->routers, router_release);
    hash_clean(s->pending_map, map_entry_release);
}

void ov_gen_port_state_free_all(void)
{
    for (int port = 0; port <= OV_PORT_NONE; port++) {
        struct ov_gen_port_state *s = gen_ports[port];
        if (!s)
            continue;
        hash_clean(s->routers, router_release);
        hash_clean(s->pending_map, map_entry_release);
        hash_free(s->routers);
        hash_free(s->pending_map);
        pal_mem_free(MTYPE_OV_GEN_ROUTER, s);
        gen_ports[port] = NULL;
    }
    if (gen_by_ifp) {
        hash_clean(gen_by_ifp, gen_release);
        hash_free(gen_by_ifp);
        gen_by_ifp = NULL;
    }
}

struct ov_gen_router *ov_gen_router_get(uint32_t id, int *created, ov_gen_user_create_fn create,
                                        ov_gen_user_free_fn user_free)
{
    if (created)
        *created = 0;
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    if (!s)
        return NULL;
    struct ov_gen_router *r = hash_lookup(s->routers, &id);
    if (r || !create)
        return r;
    r = pal_mem_zalloc(MTYPE_OV_GEN_ROUTER, sizeof *r);
    if (!r)
        return NULL;
    r->id = id;
    r->ifaces = list_create();
    r->pending = list_create();
    if (!r->ifaces || !r->pending || !hash_push(s->routers, &id, r)) {
        if (r->ifaces)
            list_free(r->ifaces);
        if (r->pending)
            list_free(r->pending);
        pal_mem_free(MTYPE_OV_GEN_ROUTER, r);
        return NULL;
    }
    r->user_create = create;
    r->user_free = user_free;
    r->user = create(r);
    if (created)
        *created = 1;
    return r;
}

int ov_gen_router_delete(uint32_t id)
{
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    struct ov_gen_router *r = s ? hash_remove(s->routers, &id) : NULL;
    if (!r)
        return 0;
    router_destroy(r);
    return 1;
}

struct ov_gen_iface *ov_gen_router_find_iface(struct ov_gen_router *r, uint32_t chassis_id)
{
    struct listnode *n;
    struct ov_gen_iface *gen;
    LIST_LOOP(r->ifaces, gen, n)
    {
        if (gen->chassis_id == chassis_id)
            return gen;
    }
    return NULL;
}

struct ov_pending_iface *ov_gen_router_find_pending_iface(struct ov_gen_router *r, uint32_t chassis_id)
{
    struct listnode *n;
    struct ov_pending_iface *p;
    LIST_LOOP(r->pending, p, n)
    {
        if (p->chassis_id == chassis_id)
            return p;
    }
    return NULL;
}

int ov_gen_router_attach_iface(struct ov_gen_router *r, struct ov_gen_iface *gen, uint32_t chassis_id)
{
    if (gen->router && gen->router != r)
        ov_gen_router_detach_iface(gen);
    if (!gen->router && !listnode_append(r->ifaces, gen))
        return -1;
    gen->router = r;
    gen->chassis_id = chassis_id;
    gen->configured_id = chassis_id;
    return 0;
}

void ov_gen_router_detach_iface(struct ov_gen_iface *gen)
{
    if (gen->router)
        listnode_remove_data(gen->router->ifaces, gen);
    gen->router = NULL;
    gen->configured_id = OV_GEN_UNCONFIGURED;
}

/* Process-wide interface index map */

struct if_port_entry {
    int32_t port; /* -1: not reported */
    uint32_t id;
    char name[NSM_IFNAME_SIZE];
    uint32_t attr1, attr2;
};

#define IF_PORT_MAP_STEP 1024
#define IF_PORT_MAP_MAX (64u * IF_PORT_MAP_STEP)
static pthread_rwlock_t if_port_lock = PTHREAD_RWLOCK_INITIALIZER;
static struct if_port_entry *if_port_map; /* guarded by if_port_lock */
static uint32_t if_port_size;             /* guarded by if_port_lock */

int ov_if_port_map_port(uint32_t ifindex)
{
    int port = -1;
    pthread_rwlock_rdlock(&if_port_lock);
    if (ifindex < if_port_size)
        port = if_port_map[ifindex].port;
    pthread_rwlock_unlock(&if_port_lock);
    return port;
}

void ov_if_port_map_update(uint32_t ifindex, uint32_t id, const char *name, uint16_t port, uint32_t attr1,
                           uint32_t attr2)
{
    /* The index comes from NSM: one far beyond anything a port card
     * reports would grow the map without bound, so it gets no slot. */
    if (ifindex >= IF_PORT_MAP_MAX)
        return;
    pthread_rwlock_wrlock(&if_port_lock);
    if (ifindex >= if_port_size) {
        uint32_t size = (ifindex / IF_PORT_MAP_STEP + 1) * IF_PORT_MAP_STEP;
        struct if_port_entry *grown = realloc(if_port_map, size * sizeof *grown);
        if (!grown) {
            pthread_rwlock_unlock(&if_port_lock);
            return;
        }
        for (uint32_t i = if_port_size; i < size; i++) {
            memset(&grown[i], 0, sizeof grown[i]);
            grown[i].port = -1;
        }
        if_port_map = grown;
        if_port_size = size;
    }
    struct if_port_entry *e = &if_port_map[ifindex];
    e->port = port;
    e->id = id;
    copy_name(e->name, name);
    e->attr1 = attr1;
    e->attr2 = attr2;
    pthread_rwlock_unlock(&if_port_lock);
}

void ov_if_port_map_free(void)
{
    pthread_rwlock_wrlock(&if_port_lock);
    free(if_port_map);
    if_port_map = NULL;
    if_port_size = 0;
    pthread_rwlock_unlock(&if_port_lock);
}

/* NSM handlers */

static void key_of(struct if_key *key, uint32_t id, const char *name)
{
    memset(key, 0, sizeof *key);
    key->id = id;
    memcpy(key->proto_id, name, strnlen(name, IF_PROTO_ID_SIZE - 1));
    key->port = if_current_port();
}

static void apply_link(struct interface *ifp, struct ov_gen_iface *gen, const struct ov_nsm_link *msg)
{
    ifp->ifindex = msg->system_ifindex;
    ifp->id = msg->id;
    memset(ifp->name, 0, sizeof ifp->name);
    memcpy(ifp->name, msg->name, strnlen(msg->name, IF_NAME_SIZE - 1));
    ov_if_port_map_update(msg->system_ifindex, msg->id, msg->name, ov_port_get(), msg->attr1, msg->attr2);
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_FLAGS))
        ifp->flags = msg->flags;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_PAIRS)) {
        uint32_t values[256];
        for (int i = 0; i < msg->pair_count; i++)
            values[i] = ((uint32_t)msg->pairs[i].first << 16) | msg->pairs[i].second;
        if_set_vlans(ifp, msg->pair_count, values);
    }
    if (!gen)
        return;
    gen->attr1 = msg->attr1;
    gen->attr2 = msg->attr2;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE2))
        gen->value2 = msg->value2;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE3))
        gen->value3 = msg->value3;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_HW_ADDR)) {
        gen->hw_type = msg->hw_type;
        gen->hw_len = msg->hw_len;
        memcpy(gen->hw_addr, msg->hw_addr, sizeof gen->hw_addr);
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_OPAQUE)) {
        memset(gen->opaque, 0, sizeof gen->opaque);
        memcpy(gen->opaque, msg->opaque, msg->opaque_len < NSM_LINK_OPAQUE_KEEP ? msg->opaque_len
                                                                                 : NSM_LINK_OPAQUE_KEEP);
    }
}

int ov_gen_iface_nsm_link_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    (void)conn;
    const struct ov_nsm_link *msg = body;
    struct if_db *db = if_db_current();
    struct ov_gen_port_state *s = ov_gen_port_state_current();
    if (!db || !s)
        return -1;
    struct if_key key;
    key_of(&key, msg->id, msg->name);
    struct interface *ifp = if_lookup_by_key(&key, db);
    if (!ifp) {
        int found = 0;
        ifp = if_get(db, &key, &found);
        if (!ifp)
            return -1;
        if (gen_if_hooks && gen_if_hooks->create)
            gen_if_hooks->create(ifp);
        if (!ov_gen_iface_of(ifp))
            ov_gen_iface_create(ifp, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
        ifp->ifindex = msg->system_ifindex;
        if_add_by_index(db, ifp);
    } else if (ifp->ifindex != msg->system_ifindex) {
        if_remove_by_index(ifp, db);
        ifp->ifindex = msg->system_ifindex;
        if_add_by_index(db, ifp);
    }
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    apply_link(ifp, gen, msg);
    if (gen && gen->cb.added)
        gen->cb.added(ifp);
    if (!gen || gen->configured_id != OV_GEN_UNCONFIGURED || (gen->flags & OV_GEN_IFACE_NO_REPLAY))
        return 0;
    struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(msg->name, msg->id, NULL, 0);
    if (e && e->pending)
        gen->nsm = e->pending->nsm; /* registered through it: deregisters through it */
    if (ov_pending_iface_map_take(s->pending_map, msg->name, msg->id) == 0)
        return 0;
    /* Nothing configured it and nothing waits for it. */
    if (!(keep_unneeded && keep_unneeded(ifp)))
        gen_if_remove(ifp, db);
    return 0;
}

int ov_gen_iface_nsm_update_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    (void)conn;
    const struct ov_nsm_link *msg = body;
    struct if_db *db = if_db_current();
    if (!db)
        return -1;
    struct if_key key;
    key_of(&key, msg->id, msg->name);
    struct interface *ifp = if_lookup_by_key(&key, db);
    if (!ifp)
        return -1;
    if (ifp->ifindex != msg->system_ifindex) {
        if_remove_by_index(ifp, db);
        ifp->ifindex = msg->system_ifindex;
        if_add_by_index(db, ifp);
    }
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    apply_link(ifp, gen, msg);
    if (gen && gen->configured_id != OV_GEN_UNCONFIGURED && gen->cb.updated)
        gen->cb.updated(ifp);
    return 0;
}

static struct prefix *address_prefix(const struct ov_nsm_address *msg, const uint8_t *bytes, uint8_t length)
{
    struct prefix *p = prefix_new();
    if (!p)
        return NULL;
    int v4 = msg->family == NSM_AF_IPV4;
    p->family = v4 ? PREFIX_AF_INET : PREFIX_AF_INET6;
    uint8_t max = v4 ? IPV4_MAX_BITLEN : IPV6_MAX_BITLEN;
    p->prefixlen = length > max ? max : length;
    memcpy(p->u.val, bytes, v4 ? IPV4_MAX_BYTELEN : IPV6_MAX_BYTELEN);
    p->extra = msg->attr;
    return p;
}

int ov_gen_iface_nsm_addr_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)conn;
    const struct ov_nsm_address *msg = body;
    if (msg->family != NSM_AF_IPV4 && msg->family != NSM_AF_IPV6)
        return 0;
    struct if_db *db = if_db_current();
    if (!db)
        return -1;
    struct if_key key;
    key_of(&key, msg->id, msg->name);
    struct interface *ifp = if_lookup_by_key(&key, db);
    if (!ifp)
        return 0;
    uint8_t host = msg->family == NSM_AF_IPV4 ? IPV4_MAX_BITLEN : IPV6_MAX_BITLEN;
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    int notify = !if_is_loopback(ifp) && gen && gen->configured_id != OV_GEN_UNCONFIGURED;
    if (type == NSM_MSG_ADDR_ADD) {
        struct connected *c = connected_new();
        if (!c)
            return -1;
        c->ifp = ifp;
        c->address = address_prefix(msg, msg->address, msg->prefix_length);
        c->destination = address_prefix(msg, msg->destination, host);
        if (!c->address || !c->destination || !listnode_append(ifp->connected, c)) {
            connected_free_simple(c);
            return -1;
        }
        connected_index_add(db, c);
        if (notify && gen->cb.addr_added)
            gen->cb.addr_added(ifp, c);
        return 0;
    }
    struct listnode *n;
    struct connected *found = NULL;
    for (n = ifp->connected->head; n; n = n->next) {
        struct connected *c = n->data;
        size_t len = msg->family == NSM_AF_IPV4 ? IPV4_MAX_BYTELEN : IPV6_MAX_BYTELEN;
        if (c->address &&
            c->address->family == (msg->family == NSM_AF_IPV4 ? PREFIX_AF_INET : PREFIX_AF_INET6) &&
            c->address->prefixlen == msg->prefix_length && memcmp(c->address->u.val, msg->address, len) == 0) {
            found = c;
            listnode_free(ifp->connected, n);
            break;
        }
    }
    if (!found)
        return 0;
    if (notify && gen->cb.addr_deleted)
        gen->cb.addr_deleted(ifp, found->address);
    connected_free(found);
    return 0;
}
