/* Routers and interfaces: enable and disable from frames and event-service
 * events, the parking of an interface that NSM has not reported yet, and
 * the hooks through which the generic interface layer drives tpoamd's
 * interfaces. Everything runs on the worker that owns the router. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ov_nsm_client.h"
#include "ov_tpoam.h"
#include "pal_memory.h"

enum { ES_DEACTIVATE_ROUTER = 4, ES_DEACTIVATE_IFACE = 6, ES_DEACTIVATE_RANGE = 8 };
#define GEN_IFACE_STATE_ACTIVE 2
#define WORKING_WAITING_BUCKETS 32
#define NESTED_WAITING_BUCKETS 5

/* ---- routers --------------------------------------------------------------- */

static void *router_create(void *owner)
{
    struct ov_tpoam_router *r = pal_mem_zalloc(MTYPE_OV_TPOAM_ROUTER, sizeof *r);
    if (!r)
        return NULL;
    r->gen = owner;
    r->ids = ov_tpoam_id_alloc_create(0, 0xFFFFFFFFu);
    return r;
}

static void router_free(void *user)
{
    struct ov_tpoam_router *r = user;
    if (!r)
        return;
    ov_tpoam_id_alloc_destroy(r->ids);
    for (int i = 0; i < OV_TPOAM_HOLDERS; i++)
        ov_lib_frame_free(r->holders[i].reply_buff);
    pal_mem_free(MTYPE_OV_TPOAM_ROUTER, r);
}

struct ov_tpoam_router *ov_tpoam_router_find(uint32_t router)
{
    struct ov_gen_router *gen = ov_gen_router_get(router, NULL, NULL, NULL);
    return gen ? gen->user : NULL;
}

struct ov_tpoam_iface *ov_tpoam_iface_find(struct ov_tpoam_router *router, uint32_t iface)
{
    struct ov_gen_iface *gen = router ? ov_gen_router_find_iface(router->gen, iface) : NULL;
    return gen ? gen->user : NULL;
}

/* Router and interface messages reach their handlers at least as long as
 * their form (the dispatch drops shorter ones); they are read through the
 * bounded reader all the same. */
int ov_tpoam_router_enable(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    uint32_t index = ov_rd_u32_at(&m, OV_TPOAM_RTR_ROUTER);
    if (!ov_rd_ok(&m))
        return 0;
    int created = 0;
    struct ov_gen_router *gen = ov_gen_router_get(index, &created, router_create, router_free);
    if (gen && !created)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Router %u already exists!!\n", index);
    else if (gen)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Router %u Added!!\n", index);
    ov_tpoam_es_ack_router(index, gen ? 0 : -1, gen ? NULL : "Router not available");
    return 0;
}

/* A router that goes forgets the interfaces it still waits for. */
static void release_pending(struct ov_gen_router *gen)
{
    struct listnode *n;
    struct ov_pending_iface *p;
    LIST_LOOP(gen->pending, p, n)
    {
        ov_tpoam_nsm_release(ov_port_get(), p->id, p->name);
    }
}

static void router_delete(uint32_t index)
{
    struct ov_gen_router *gen = ov_gen_router_get(index, NULL, NULL, NULL);
    if (!gen)
        return;
    release_pending(gen);
    ov_gen_router_delete(index);
}

int ov_tpoam_router_disable(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    uint32_t index = ov_rd_u32_at(&m, OV_TPOAM_RTR_ROUTER);
    if (ov_rd_ok(&m))
        router_delete(index);
    return 0;
}

/* ---- interfaces --------------------------------------------------------------- */

static uint32_t index_hash(void *key) { return *(uint32_t *)key; }

/* Parked range frames keyed by the index of the range they wait for. */
struct waiting_range {
    uint32_t key;
    struct ov_lib_frame *frame;
};
static int waiting_cmp(void *data, void *key) { return ((struct waiting_range *)data)->key == *(uint32_t *)key; }

static void range_list_del(void *data) { ov_tpoam_range_destroy(data); }

static void *iface_create(void *owner)
{
    struct ov_tpoam_iface *i = pal_mem_zalloc(MTYPE_OV_TPOAM_IFACE, sizeof *i);
    if (!i)
        return NULL;
    i->gen = owner;
    i->read_fd = i->write_fd = -1;
    i->ranges = list_create();
    i->working_waiting = hash_create(WORKING_WAITING_BUCKETS, index_hash, waiting_cmp);
    i->nested_waiting = hash_create(NESTED_WAITING_BUCKETS, index_hash, waiting_cmp);
    if (!i->ranges || !i->working_waiting || !i->nested_waiting) {
        if (i->ranges)
            list_free(i->ranges);
        if (i->working_waiting)
            hash_free(i->working_waiting);
        if (i->nested_waiting)
            hash_free(i->nested_waiting);
        pal_mem_free(MTYPE_OV_TPOAM_IFACE, i);
        return NULL;
    }
    i->ranges->del = range_list_del;
    return i;
}

static void waiting_free(void *data)
{
    struct waiting_range *w = data;
    ov_lib_frame_free(w->frame);
    pal_mem_free(MTYPE_OV_TPOAM_WAITING_RANGE, w);
}

void ov_tpoam_iface_free_waiting(struct ov_tpoam_iface *iface)
{
    hash_clean(iface->working_waiting, waiting_free);
    hash_clean(iface->nested_waiting, waiting_free);
}

static void iface_free(void *user)
{
    struct ov_tpoam_iface *i = user;
    if (!i)
        return;
    ov_tpoam_iface_sockets_close(i);
    ov_tpoam_iface_free_waiting(i);
    hash_free(i->working_waiting);
    hash_free(i->nested_waiting);
    /* Destroying a range may clear its partner's links: take them one at a
     * time so no freed range is reached through the list. */
    struct listnode *n;
    while ((n = i->ranges->head) != NULL) {
        struct ov_tpoam_lsp_pw_range *r = n->data;
        listnode_free(i->ranges, n);
        ov_tpoam_range_destroy(r);
    }
    list_free(i->ranges);
    if (i->gen && i->gen->ifp)
        ov_tpoam_nsm_release(ov_port_get(), i->gen->ifp->id, i->gen->ifp->proto_id);
    pal_mem_free(MTYPE_OV_TPOAM_IFACE, i);
}

void ov_tpoam_nsm_iface_destroy(struct interface *ifp)
{
    struct if_db *db = if_db_current();
    ov_gen_iface_destroy(ifp);
    if (db)
        if_delete(ifp, ov_tpoam_if_hooks(), db);
}

static void iface_detached(struct interface *ifp) { ov_tpoam_nsm_iface_destroy(ifp); }

void ov_tpoam_iface_update(struct interface *ifp)
{
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    struct ov_tpoam_iface *i = gen ? gen->user : NULL;
    ov_tpoam_log(OV_TPOAM_LOG_GACH, 6, "ov_tpoam_iface_update called.\n");
    if (!i || (i->flags & OV_TPOAM_IFACE_SOCKETS_OPEN))
        return;
    /* The flag stays set on failure: no retry until the interface goes down. */
    i->flags |= OV_TPOAM_IFACE_SOCKETS_OPEN;
    ov_tpoam_iface_sockets_close(i);
    if (!ov_tpoam_iface_sockets_open(i))
        ov_tpoam_log(OV_TPOAM_LOG_GACH, 2, "Error in initializing sockets\n");
}

void ov_tpoam_iface_down(struct interface *ifp)
{
    struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
    struct ov_tpoam_iface *i = gen ? gen->user : NULL;
    if (!i)
        return;
    ov_tpoam_iface_sockets_close(i);
    i->flags &= (uint16_t)~OV_TPOAM_IFACE_SOCKETS_OPEN;
}

static void addr_added(struct interface *ifp, struct connected *c) { (void)ifp, (void)c; }
static void addr_deleted(struct interface *ifp, struct prefix *p) { (void)ifp, (void)p; }

int ov_tpoam_iface_create_hook(struct interface *ifp)
{
    return ov_gen_iface_create(ifp, iface_create, iface_free, iface_detached, ov_tpoam_iface_update, addr_added,
                               addr_deleted, ov_tpoam_iface_down)
               ? 0
               : -1;
}

static int iface_destroy_hook(struct interface *ifp)
{
    ov_gen_iface_destroy(ifp);
    return 0;
}

struct if_hooks *ov_tpoam_if_hooks(void)
{
    static struct if_hooks hooks = {ov_tpoam_iface_create_hook, iface_destroy_hook};
    return &hooks;
}

static int hex_digit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int ov_tpoam_parse_mac(const uint8_t *text, size_t length, uint8_t out[6])
{
    size_t at = 0;
    for (int octet = 0; octet < 6; octet++) {
        int value = 0, digits = 0;
        while (at < length && digits < 2 && hex_digit(text[at]) >= 0) {
            value = value * 16 + hex_digit(text[at++]);
            digits++;
        }
        if (digits == 0)
            return -1;
        out[octet] = (uint8_t)value;
        if (octet < 5) {
            if (at >= length || text[at] != ':')
                return -1;
            at++;
        }
    }
    return 0;
}

static int thread_pid(void) { return (int)syscall(SYS_gettid); }

static void claim(struct ov_tpoam_router *router, struct ov_gen_iface *gen, uint32_t idx, const uint8_t *mac_text)
{
    struct ov_tpoam_iface *i = gen->user;
    ov_gen_router_attach_iface(router->gen, gen, idx);
    ov_tpoam_nsm_claim(ov_port_get(), gen->ifp->id, gen->ifp->proto_id);
    gen->state = GEN_IFACE_STATE_ACTIVE;
    if (!i)
        return;
    i->index = idx;
    memset(i->dut_mac, 0, sizeof i->dut_mac);
    ov_tpoam_parse_mac(mac_text, OV_TPOAM_IFE_MAC_LEN, i->dut_mac);
    memset(&i->dst, 0, sizeof i->dst);
    i->dst.sll_family = AF_PACKET;
    i->dst.sll_protocol = htons(OV_TPOAM_ETH_P_MPLS);
    i->dst.sll_ifindex = (int)gen->ifp->ifindex;
    i->dst.sll_halen = 6;
    memcpy(i->dst.sll_addr, i->dut_mac, 6);
}

int ov_tpoam_iface_enable(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    uint32_t rindex = ov_rd_u32_at(&m, OV_TPOAM_IFE_ROUTER);
    uint32_t idx = ov_rd_u32_at(&m, OV_TPOAM_IFE_INDEX);
    uint32_t id = ov_rd_u32_at(&m, OV_TPOAM_IFE_ID);
    char name[OV_TPOAM_IFE_NAME_LEN];
    ov_rd_bytes_at(&m, OV_TPOAM_IFE_NAME, name, sizeof name);
    name[sizeof name - 1] = 0;
    const uint8_t *mac_text = ov_rd_ptr_at(&m, OV_TPOAM_IFE_MAC, OV_TPOAM_IFE_MAC_LEN);
    if (!ov_rd_ok(&m))
        return 0;

    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Router %u not found!!\n", rindex);
        ov_tpoam_es_ack_iface(rindex, idx, -1, "Router not available");
        return 0;
    }
    struct if_db *db = if_db_current();
    struct interface *ifp = db ? if_lookup(id, name, db) : NULL;
    if (ifp) {
        struct ov_gen_iface *gen = ov_gen_iface_of(ifp);
        int unclaimed = gen && gen->configured_id == OV_GEN_UNCONFIGURED;
        if (unclaimed && !ov_gen_router_find_iface(router->gen, idx)) {
            claim(router, gen, idx, mac_text);
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "Interface Add: Interface %u received update from NSM (t%d)\n", idx,
                         thread_pid());
            ov_tpoam_es_ack_iface(rindex, idx, 0, NULL);
            return 0;
        }
        if (gen && !unclaimed && gen->router == router->gen && gen->chassis_id == idx) {
            /* The same interface enabled again: it is in place. */
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Interface ID %u used by some other router!!\n", id);
            ov_tpoam_es_ack_iface(rindex, idx, 0, NULL);
        } else if (unclaimed) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Interface %u already used!!\n", idx);
            ov_tpoam_es_ack_iface(rindex, idx, -1, "Interface already used");
        } else {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Interface ID %u used by some other router!!\n", id);
            ov_tpoam_es_ack_iface(rindex, idx, -1, "Interface ID used by some other router");
        }
        return 0;
    }
    struct ov_pending_iface *waiting = ov_gen_router_find_pending_iface(router->gen, idx);
    if (waiting) {
        /* Asked for once already: a repeat is in hand, another interface
         * under the same index is refused. */
        int repeat = waiting->id == id && strncmp(waiting->name, name, NSM_IFNAME_SIZE) == 0;
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Interface %u already used!!\n", idx);
        ov_tpoam_es_ack_iface(rindex, idx, repeat ? 0 : -1, repeat ? NULL : "Interface already used");
        return 0;
    }
    int existed = 0;
    struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(name, id, &existed, 0);
    if (e && e->pending) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Interface Add: Interface ID %u already used!!\n", id);
        ov_tpoam_es_ack_iface(rindex, idx, -1, "Interface ID already used");
        return 0;
    }
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "Adding to pending interface list : OvOS :[%s] [%d] Tpoam Idx = %d :t%d\n",
                 name, (int)id, (int)idx, thread_pid());
    /* The interest is on record before NSM is asked, so no answer can
     * arrive on another worker's session unannounced. */
    ov_tpoam_nsm_claim(ov_port_get(), id, name);
    if (ov_gen_iface_hold_request(router->gen, idx, id, name, ov_nsm_client_current(), frame) < 0) {
        ov_tpoam_nsm_release(ov_port_get(), id, name);
        ov_tpoam_es_ack_iface(rindex, idx, -1, "Interface not available");
        return 0;
    }
    return -1;
}

int ov_tpoam_iface_disable(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    uint32_t rindex = ov_rd_u32_at(&m, OV_TPOAM_IFE_ROUTER);
    uint32_t idx = ov_rd_u32_at(&m, OV_TPOAM_IFE_INDEX);
    struct ov_tpoam_router *router = ov_rd_ok(&m) ? ov_tpoam_router_find(rindex) : NULL;
    if (!router)
        return 0;
    struct ov_gen_iface *gen = ov_gen_router_find_iface(router->gen, idx);
    if (gen) {
        ov_tpoam_nsm_iface_destroy(gen->ifp);
        return 0;
    }
    struct ov_pending_iface *p = ov_gen_router_find_pending_iface(router->gen, idx);
    if (p) {
        char name[NSM_IFNAME_SIZE];
        memcpy(name, p->name, sizeof name);
        uint32_t id = p->id;
        ov_tpoam_nsm_release(ov_port_get(), id, name);
        ov_pending_iface_remove(router->gen, name, id);
    }
    return 0;
}

/* ---- event-service events ------------------------------------------------------------ */

void ov_tpoam_es_event(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                       struct ov_es_data *data, void *arg)
{
    (void)data, (void)arg;
    switch (event) {
    case ES_DEACTIVATE_ROUTER:
        if (id_count < 2)
            return;
        router_delete(ids[1]);
        if (ack)
            ov_es_send(instance, 0, NULL);
        break;
    case ES_DEACTIVATE_IFACE: {
        if (id_count < 4)
            return;
        struct ov_tpoam_router *router = ov_tpoam_router_find(ids[1]);
        if (!router) {
            if (ack)
                ov_es_send(instance, -1, "Router not available");
            return;
        }
        struct ov_gen_iface *gen = ov_gen_router_find_iface(router->gen, ids[3]);
        if (gen)
            ov_tpoam_nsm_iface_destroy(gen->ifp);
        if (ack)
            ov_es_send(instance, 0, NULL);
        break;
    }
    case ES_DEACTIVATE_RANGE:
        if (id_count < 6)
            return;
        ov_tpoam_es_range_deactivate(ids[1], ids[3], ids[5], ack, instance);
        break;
    default:
        break;
    }
}

/* ---- worker port reset -------------------------------------------------------------------- */

static void collect_if(struct hash_backet *e, void *arg) { listnode_append(arg, e->data); }

void ov_tpoam_routers_reset(void)
{
    ov_gen_router_table_reset();
    struct if_db *db = if_db_current();
    if (db) {
        struct list *all = list_create();
        if (all) {
            hash_iterate(db->key_table, collect_if, all);
            struct listnode *n;
            struct interface *ifp;
            LIST_LOOP(all, ifp, n)
            {
                ov_tpoam_nsm_iface_destroy(ifp);
            }
            list_destroy(all);
        }
    }
    ov_tpoam_nsm_release_port(ov_port_get());
}
