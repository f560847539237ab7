/* The workers' NSM sessions.
 *
 * Every worker has an NSM session of its own and asks NSM for the interfaces
 * of its routers through it; the interface and the frames parked on it live
 * in that worker's tables. A report of an interface must therefore be
 * handled by the worker that waits for (or holds) it, whichever session it
 * arrived on: a process-wide record of which workers are interested in which
 * interface lets a worker that receives a report for someone else's
 * interface pass it on as a thread message, queued behind the frames that
 * worker already has. The record of an interest is made before the
 * interface is asked for, so no answer can overtake it. A session that comes
 * up (again) asks once more for every interface its worker still waits
 * for. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_dlc_flow.h"
#include "ov_nsm_client.h"
#include "ov_tpoam.h"
#include "pal_memory.h"

struct nsm_interest {
    uint16_t port;
    uint32_t id;
    char name[NSM_IFNAME_SIZE];
    uint64_t threads; /* bit n: worker n waits for or holds the interface */
};

static pthread_mutex_t registry_lock = PTHREAD_MUTEX_INITIALIZER;
static struct nsm_interest *registry; /* guarded by registry_lock */
static size_t registry_count;         /* guarded by registry_lock */
static size_t registry_room;          /* guarded by registry_lock */

static uint64_t thread_bit(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    int index = ctx ? ctx->index : 0;
    return index < 64 ? 1ull << index : 0;
}

static int same(const struct nsm_interest *e, uint16_t port, uint32_t id, const char *name)
{
    return e->port == port && e->id == id && strncmp(e->name, name, NSM_IFNAME_SIZE) == 0;
}

static struct nsm_interest *find_locked(uint16_t port, uint32_t id, const char *name)
{
    for (size_t i = 0; i < registry_count; i++)
        if (same(&registry[i], port, id, name))
            return &registry[i];
    return NULL;
}

static void drop_locked(size_t i)
{
    registry[i] = registry[registry_count - 1];
    registry_count--;
}

void ov_tpoam_nsm_claim(uint16_t port, uint32_t id, const char *name)
{
    uint64_t bit = thread_bit();
    if (!bit)
        return;
    pthread_mutex_lock(&registry_lock);
    struct nsm_interest *e = find_locked(port, id, name);
    if (!e && registry_count == registry_room) {
        size_t room = registry_room ? registry_room * 2 : 16;
        struct nsm_interest *grown = realloc(registry, room * sizeof *grown);
        if (grown) {
            registry = grown;
            registry_room = room;
        }
    }
    if (!e && registry_count < registry_room) {
        e = &registry[registry_count++];
        memset(e, 0, sizeof *e);
        e->port = port;
        e->id = id;
        memcpy(e->name, name, strnlen(name, NSM_IFNAME_SIZE - 1));
    }
    if (e)
        e->threads |= bit;
    pthread_mutex_unlock(&registry_lock);
}

void ov_tpoam_nsm_release(uint16_t port, uint32_t id, const char *name)
{
    uint64_t bit = thread_bit();
    pthread_mutex_lock(&registry_lock);
    for (size_t i = 0; i < registry_count; i++) {
        if (!same(&registry[i], port, id, name))
            continue;
        registry[i].threads &= ~bit;
        if (!registry[i].threads)
            drop_locked(i);
        break;
    }
    pthread_mutex_unlock(&registry_lock);
}

void ov_tpoam_nsm_release_port(uint16_t port)
{
    uint64_t bit = thread_bit();
    pthread_mutex_lock(&registry_lock);
    for (size_t i = registry_count; i-- > 0;) {
        if (registry[i].port != port)
            continue;
        registry[i].threads &= ~bit;
        if (!registry[i].threads)
            drop_locked(i);
    }
    pthread_mutex_unlock(&registry_lock);
}

uint64_t ov_tpoam_nsm_interested(uint16_t port, uint32_t id, const char *name)
{
    pthread_mutex_lock(&registry_lock);
    struct nsm_interest *e = find_locked(port, id, name);
    uint64_t threads = e ? e->threads : 0;
    pthread_mutex_unlock(&registry_lock);
    return threads;
}

void ov_tpoam_nsm_registry_free(void)
{
    pthread_mutex_lock(&registry_lock);
    free(registry);
    registry = NULL;
    registry_count = registry_room = 0;
    pthread_mutex_unlock(&registry_lock);
}

/* ---- passing reports on ------------------------------------------------------ */

/* A report as a thread message: one block (freed with free()) holding the
 * decoded message and the arrays it points to. */
struct nsm_forward {
    int type;
    union {
        struct ov_nsm_link link;
        struct ov_nsm_address address;
    } u;
    /* link: the TLV 12 bytes, which lie in the receive buffer */
    uint8_t tail[];
};

static void forward(uint64_t others, int type, const void *body)
{
    size_t tail = 0;
    const struct ov_nsm_link *link = NULL;
    if (type == NSM_MSG_LINK_ADD || type == NSM_MSG_LINK_ATTR_UPDATE) {
        link = body;
        tail = link->opaque ? link->opaque_len : 0;
    }
    for (int t = 0; t < 64 && t <= ov_msg_runtime_get()->thread_count; t++) {
        if (!(others & (1ull << t)))
            continue;
        struct nsm_forward *f = calloc(1, sizeof *f + tail);
        if (!f)
            return;
        f->type = type;
        if (link) {
            f->u.link = *link;
            if (link->opaque && link->opaque_len)
                memcpy(f->tail, link->opaque, link->opaque_len);
        } else {
            f->u.address = *(const struct ov_nsm_address *)body;
        }
        if (ov_thread_msg_send(NULL, t, 1, 1, f, (uint16_t)(sizeof *f + tail < UINT16_MAX ? sizeof *f + tail : 0),
                               OV_PRIO_FRAME, OV_TPOAM_MSG_NSM_REPORT, 0) < 0)
            free(f);
    }
}

static int handle_locally(int type, void *body)
{
    switch (type) {
    case NSM_MSG_LINK_ADD:
        return ov_gen_iface_nsm_link_cb(type, NULL, body);
    case NSM_MSG_LINK_ATTR_UPDATE:
        return ov_gen_iface_nsm_update_cb(type, NULL, body);
    default:
        return ov_gen_iface_nsm_addr_cb(type, NULL, body);
    }
}

void ov_tpoam_nsm_forwarded(void *payload, uint16_t size)
{
    struct nsm_forward *f = payload;
    if (!f || size < sizeof *f) {
        free(payload);
        return;
    }
    if (f->type == NSM_MSG_LINK_ADD || f->type == NSM_MSG_LINK_ATTR_UPDATE) {
        if (f->u.link.opaque)
            f->u.link.opaque = f->tail;
    }
    handle_locally(f->type, &f->u);
    free(f);
}

/* Handles a report here when this worker is interested in the interface or
 * nobody is, and passes it to every other interested worker. */
static int dispatch(int type, uint32_t id, const char *name, void *body)
{
    uint64_t mine = thread_bit();
    uint64_t interested = ov_tpoam_nsm_interested(ov_port_get(), id, name);
    if (interested & ~mine)
        forward(interested & ~mine, type, body);
    if (interested && !(interested & mine))
        return 0;
    return handle_locally(type, body);
}

int ov_tpoam_nsm_link_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)conn;
    struct ov_nsm_link *link = body;
    return dispatch(type, link->id, link->name, body);
}

int ov_tpoam_nsm_update_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)conn;
    struct ov_nsm_link *link = body;
    return dispatch(type, link->id, link->name, body);
}

int ov_tpoam_nsm_addr_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)conn;
    struct ov_nsm_address *address = body;
    return dispatch(type, address->id, address->name, body);
}

/* ---- sessions ------------------------------------------------------------------ */

/* The session is (again) up: ask for every interface this worker still
 * waits for; a request made while the session was down went nowhere. */
int ov_tpoam_nsm_service_cb(int type, struct nsm_client_handler *conn, void *body)
{
    int r = ov_nsm_default_cb(type, conn, body);
    uint64_t bit = thread_bit();
    struct nsm_client *nc = conn ? conn->client : ov_nsm_client_current();
    uint16_t saved = ov_port_get();
    pthread_mutex_lock(&registry_lock);
    size_t n = registry_count;
    struct nsm_interest *copy = n ? malloc(n * sizeof *copy) : NULL;
    if (copy)
        memcpy(copy, registry, n * sizeof *copy);
    pthread_mutex_unlock(&registry_lock);
    for (size_t i = 0; copy && i < n; i++) {
        if (!(copy[i].threads & bit))
            continue;
        ov_port_set(copy[i].port);
        struct ov_pending_iface_map_entry *e = ov_pending_iface_map_get(copy[i].name, copy[i].id, NULL, 0);
        if (e && e->pending)
            nsm_client_send_if_register(nc, NSM_MSG_IF_REGISTER, copy[i].id, copy[i].name);
    }
    free(copy);
    ov_port_set(saved);
    return r;
}

void *ov_tpoam_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc)
{
    /* With workers the main thread owns no router and needs no session. */
    if (ov_msg_runtime_get()->thread_count > 0 && ctx && ctx->index == 0)
        return NULL;
    struct nsm_client *nc = ov_nsm_client_new();
    if (!nc)
        return NULL;
    ov_nsm_client_set_version(nc, 1);
    ov_nsm_client_set_protocol(nc, OV_TPOAM_MODULE);
    for (int i = 0; desc && i < desc->worker_nsm_service_count; i++)
        ov_nsm_client_add_service(nc, desc->worker_nsm_services[i]);
    ov_nsm_client_set_handler(nc, NSM_MSG_SERVICE_REPLY, ov_tpoam_nsm_service_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ADD, ov_tpoam_nsm_link_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ATTR_UPDATE, ov_tpoam_nsm_update_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_ADD, ov_tpoam_nsm_addr_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_DELETE, ov_tpoam_nsm_addr_cb);
    /* The port's label tracker takes its flow tables from NSM's label
     * commands; a worker's session hands them to the main thread. */
    ov_nsm_client_set_handler(nc, NSM_MSG_LABEL_COMMAND, ov_dlc_tracker_nsm_cb);
    ov_nsm_client_set_current(nc);
    ov_nsm_client_start(nc);
    return nc;
}
