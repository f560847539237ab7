#include "ov_thread_msg.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ov_lib.h"
#include "pal_memory.h"
#include "pal_sock.h"

#define OV_QUEUE_PIPE_PIECE 1024
#define OV_PORT_MAP_INITIAL 102400
#define OV_PORT_MAP_STEP 1024

static struct ov_msg_runtime runtime;
static __thread struct ov_thread_ctx *ov_ctx_key;

struct ov_msg_runtime *ov_msg_runtime_get(void) { return &runtime; }
struct ov_thread_ctx *ov_thread_ctx_get(void) { return ov_ctx_key; }
void ov_thread_ctx_set(struct ov_thread_ctx *ctx) { ov_ctx_key = ctx; }

static void *msg_alloc(int type, size_t size)
{
    void *p = pal_mem_zalloc(type, size);
    if (!p)
        exit(254);
    return p;
}

void ov_locked_list_init(struct ov_locked_list *l)
{
    pthread_mutex_init(&l->mutex, NULL);
    memset(&l->list, 0, sizeof l->list);
}

void ov_queue_set_init(struct ov_queue_set *set, int with_pipe)
{
    set->count = 0;
    set->pipe[0] = set->pipe[1] = -1;
    pthread_mutex_init(&set->count_mutex, NULL);
    for (int p = 0; p < OV_MSG_PRIORITIES; p++)
        ov_locked_list_init(&set->prio[p]);
    if (with_pipe) {
        if (pal_pipe(set->pipe) < 0) {
            perror("pipe");
            exit(1);
        }
        for (int i = 0; i < 2; i++) {
            int fl = fcntl(set->pipe[i], F_GETFL);
            if (fl >= 0)
                fcntl(set->pipe[i], F_SETFL, fl | O_NONBLOCK);
        }
    }
}

uint32_t ov_queue_set_count(struct ov_queue_set *set)
{
    pthread_mutex_lock(&set->count_mutex);
    uint32_t n = set->count;
    pthread_mutex_unlock(&set->count_mutex);
    return n;
}

void ov_msg_runtime_init(int thread_count, uint16_t first_port, uint16_t last_port)
{
    runtime.thread_count = thread_count;
    runtime.first_port = first_port;
    runtime.last_port = last_port;
    runtime.threads = msg_alloc(MTYPE_TMP, (size_t)(thread_count + 1) * sizeof(struct ov_thread_ctx));
    for (int t = 0; t <= thread_count; t++) {
        struct ov_thread_ctx *ctx = &runtime.threads[t];
        ctx->index = (uint16_t)t;
        ctx->ports = msg_alloc(MTYPE_TMP, (size_t)(last_port + 1) * sizeof(struct ov_port_thread_ctx *));
        for (int port = first_port; port <= last_port; port++) {
            struct ov_port_thread_ctx *ptc = msg_alloc(MTYPE_TMP, sizeof *ptc);
            ptc->port = (uint16_t)port;
            ptc->thread = ctx;
            ov_queue_set_init(&ptc->incoming, thread_count != 0);
            ov_queue_set_init(&ptc->outgoing, thread_count != 0);
            pthread_mutex_init(&ptc->stat_mutex, NULL);
            ctx->ports[port] = ptc;
        }
    }
}

/* A payload that no handler takes goes with its message. Shared
 * (reference-counted) messages travel only toward the threads, at priority
 * 2; what a worker sends out at priority 2 is a plain frame. An event-service
 * event owns copies of its ids and data. Every other payload is one block. */
static void payload_drop(void *payload, int incoming, int priority, uint8_t type)
{
    if (!payload)
        return;
    if (incoming && priority == OV_PRIO_SHARED)
        ov_thread_msg_release(payload);
    else if (incoming && type == OV_MSG_ES_EVENT)
        ov_es_event_run_and_free(payload, NULL, NULL);
    else
        free(payload);
}

static void item_free(struct ov_queue_item *item)
{
    pal_mem_free(MTYPE_TMP, item);
}

static void list_drop_items(struct list *l, int incoming, int priority)
{
    struct listnode *n = l->head;
    while (n) {
        struct listnode *next = n->next;
        struct ov_queue_item *item = n->data;
        payload_drop(item->payload, incoming, priority, item->type);
        item_free(item);
        listnode_release(n);
        n = next;
    }
    memset(l, 0, sizeof *l);
}

static void set_free(struct ov_queue_set *set, int incoming)
{
    for (int p = 0; p < OV_MSG_PRIORITIES; p++) {
        list_drop_items(&set->prio[p].list, incoming, p);
        pthread_mutex_destroy(&set->prio[p].mutex);
    }
    pthread_mutex_destroy(&set->count_mutex);
    for (int i = 0; i < 2; i++)
        if (set->pipe[i] >= 0)
            close(set->pipe[i]);
}

void ov_msg_runtime_free(void)
{
    if (!runtime.threads)
        return;
    for (int t = 0; t <= runtime.thread_count; t++) {
        struct ov_thread_ctx *ctx = &runtime.threads[t];
        for (int port = runtime.first_port; port <= runtime.last_port; port++) {
            set_free(&ctx->ports[port]->incoming, 1);
            set_free(&ctx->ports[port]->outgoing, 0);
            pthread_mutex_destroy(&ctx->ports[port]->stat_mutex);
            pal_mem_free(MTYPE_TMP, ctx->ports[port]);
        }
        pal_mem_free(MTYPE_TMP, ctx->ports);
    }
    pal_mem_free(MTYPE_TMP, runtime.threads);
    memset(&runtime, 0, sizeof runtime);
}

static struct ov_port_thread_ctx *port_thread_ctx(struct ov_thread_ctx *ctx, uint16_t port)
{
    if (!ctx || port < runtime.first_port || port > runtime.last_port)
        return NULL;
    return ctx->ports[port];
}

void ov_queue_register_incoming(struct ov_thread_ctx *ctx)
{
    for (int port = runtime.first_port; port <= runtime.last_port; port++) {
        struct ov_port_thread_ctx *ptc = ctx->ports[port];
        ov_port_set((uint16_t)port);
        ov_register_readfd(ptc->incoming.pipe[0]);
        ov_register_read(ptc->incoming.pipe[0], incomingMessageQ_read_cb, ptc);
    }
    ov_port_set(OV_PORT_NONE);
}

void ov_queue_register_outgoing(void)
{
    for (int t = 0; t <= runtime.thread_count; t++)
        for (int port = runtime.first_port; port <= runtime.last_port; port++) {
            struct ov_port_thread_ctx *ptc = runtime.threads[t].ports[port];
            ov_port_set((uint16_t)port);
            ov_register_readfd(ptc->outgoing.pipe[0]);
            ov_register_read(ptc->outgoing.pipe[0], outgoingMessageQ_read_cb, ptc);
        }
    ov_port_set(OV_PORT_NONE);
}

static int queue_to(struct ov_port_thread_ctx *ptc, int incoming, int wait, void *payload, uint16_t size,
                    int priority, uint8_t type, uint8_t extra)
{
    struct ov_queue_set *set = incoming ? &ptc->incoming : &ptc->outgoing;
    struct ov_locked_list *l = &set->prio[priority];
    if (wait)
        pthread_mutex_lock(&l->mutex);
    else if (pthread_mutex_trylock(&l->mutex) != 0)
        return -1;
    struct ov_queue_item *item = msg_alloc(MTYPE_TMP, sizeof *item);
    item->type = type;
    item->extra = extra;
    item->size = size;
    item->payload = payload;
    int was_empty = l->list.count == 0;
    if (!listnode_append(&l->list, item))
        exit(254);
    pthread_mutex_lock(&set->count_mutex);
    set->count++;
    pthread_mutex_unlock(&set->count_mutex);
    pthread_mutex_unlock(&l->mutex);
    /* One byte per empty-to-non-empty change: the receiver empties every
     * list on each wake-up, so no message waits without a byte. */
    if (was_empty) {
        char one = 1;
        if (write(set->pipe[1], &one, 1) != 1)
            printf("pipe write failed sock %d errno %d reason %s\n", set->pipe[1], errno, strerror(errno));
    }
    return 0;
}

int ov_thread_msg_send(struct ov_thread_ctx *ctx, int thread_index, int incoming, int wait, void *payload,
                       uint16_t size, int priority, uint8_t type, uint8_t extra)
{
    if (priority < 0 || priority >= OV_MSG_PRIORITIES)
        return -1;
    if (runtime.thread_count == 0) {
        ov_msg_handler h = incoming ? runtime.incoming[priority] : runtime.outgoing[priority];
        if (h)
            h(payload, type, extra, size);
        /* The handler owns what it was given, except a shared message,
         * which the queue releases; without a handler nobody took it. */
        if (!h || (incoming && priority == OV_PRIO_SHARED))
            payload_drop(payload, incoming, priority, type);
        return 0;
    }
    if (!ctx) {
        if (thread_index < 0 || thread_index > runtime.thread_count)
            return -1;
        ctx = &runtime.threads[thread_index];
    }
    struct ov_port_thread_ctx *ptc = port_thread_ctx(ctx, ov_port_get());
    if (!ptc)
        return -1;
    return queue_to(ptc, incoming, wait, payload, size, priority, type, extra);
}

int ov_thread_msg_take(struct ov_port_thread_ctx *ptc, int incoming, int priority, int wait, struct list *out)
{
    struct ov_queue_set *set = incoming ? &ptc->incoming : &ptc->outgoing;
    struct ov_locked_list *l = &set->prio[priority];
    if (wait)
        pthread_mutex_lock(&l->mutex);
    else if (pthread_mutex_trylock(&l->mutex) != 0)
        return -1;
    *out = l->list;
    memset(&l->list, 0, sizeof l->list);
    pthread_mutex_unlock(&l->mutex);
    int n = (int)out->count;
    pthread_mutex_lock(&set->count_mutex);
    set->count -= (uint32_t)n;
    pthread_mutex_unlock(&set->count_mutex);
    return n;
}

static void drain_pipe(struct ov_io_ctx *io)
{
    char buf[OV_QUEUE_PIPE_PIECE];
    for (;;) {
        ssize_t n = read(io->fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < (ssize_t)sizeof buf)
            break;
    }
    io->drained = 1;
}

static void serve_set(struct ov_port_thread_ctx *ptc, int incoming)
{
    ov_port_set(ptc->port);
    for (int p = 0; p < OV_MSG_PRIORITIES; p++) {
        struct list taken;
        ov_thread_msg_take(ptc, incoming, p, 1, &taken);
        ov_msg_handler h = incoming ? runtime.incoming[p] : runtime.outgoing[p];
        struct listnode *n = taken.head;
        while (n) {
            struct listnode *next = n->next;
            struct ov_queue_item *item = n->data;
            if (h)
                h(item->payload, item->type, item->extra, item->size);
            /* Incoming shared messages are released by the queue; every
             * other payload now belongs to the handler, when there is one. */
            if (!h || (incoming && p == OV_PRIO_SHARED))
                payload_drop(item->payload, incoming, p, item->type);
            item_free(item);
            listnode_release(n);
            n = next;
        }
    }
}

int incomingMessageQ_read_cb(struct ov_io_ctx *io)
{
    drain_pipe(io);
    serve_set(io->arg, 1);
    return 0;
}

int outgoingMessageQ_read_cb(struct ov_io_ctx *io)
{
    drain_pipe(io);
    serve_set(io->arg, 0);
    return 0;
}

void ov_thread_msg_discard(void)
{
    if (runtime.thread_count == 0)
        return;
    struct ov_port_thread_ctx *ptc = port_thread_ctx(ov_ctx_key, ov_port_get());
    if (!ptc)
        return;
    for (int p = 0; p < OV_MSG_PRIORITIES; p++) {
        struct list taken;
        ov_thread_msg_take(ptc, 1, p, 1, &taken);
        list_drop_items(&taken, 1, p);
    }
}

void ov_lib_child_msg_parse_internal(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra;
    switch (type) {
    case OV_MSG_CLEAR:
        ov_thread_msg_discard();
        if (runtime.worker_clear)
            runtime.worker_clear(runtime.clear_done);
        break;
    case OV_MSG_BROADCAST:
        if (runtime.broadcast)
            runtime.broadcast(payload, size);
        break;
    default:
        abort(); /* only the core queues priority-0 messages */
    }
}

/* ---- shared messages ---------------------------------------------------- */

struct ov_thread_msg *ov_thread_msg_new(uint8_t type, uint32_t length)
{
    struct ov_thread_msg *m = calloc(1, sizeof *m + length);
    if (!m)
        exit(254);
    m->type = type;
    m->length = length;
    return m;
}

int ov_thread_msg_flag_test(struct ov_thread_msg *msg, int flag)
{
    if (flag != OV_MSG_FLAG_SHARED && flag != OV_MSG_FLAG_RELEASE_EACH && flag != OV_MSG_FLAG_RELEASE_LAST)
        return 0;
    return (msg->flags & flag) != 0;
}

int ov_thread_msg_flag_change(struct ov_thread_msg *msg, uint16_t bits, int set)
{
    if (set) {
        if (msg->flags & bits)
            return -1;
        msg->flags |= bits;
    } else {
        if ((msg->flags & bits) != bits)
            return -1;
        msg->flags &= (uint16_t)~bits;
    }
    return 0;
}

int ov_thread_msg_flag_change_locked(struct ov_thread_msg *msg, uint16_t bits, int set)
{
    pthread_mutex_lock(&msg->mutex);
    int rc = ov_thread_msg_flag_change(msg, bits, set);
    pthread_mutex_unlock(&msg->mutex);
    return rc;
}

int ov_thread_msg_flag_test_locked(struct ov_thread_msg *msg, int flag)
{
    if (flag != OV_MSG_FLAG_RELEASE_EACH && flag != OV_MSG_FLAG_RELEASE_LAST)
        return ov_thread_msg_flag_test(msg, flag);
    pthread_mutex_lock(&msg->mutex);
    int rc = ov_thread_msg_flag_test(msg, flag);
    pthread_mutex_unlock(&msg->mutex);
    return rc;
}

void ov_thread_msg_release(struct ov_thread_msg *msg)
{
    if (!msg)
        return;
    if (!(msg->flags & OV_MSG_FLAG_SHARED)) {
        free(msg);
        return;
    }
    if (msg->flags & OV_MSG_FLAG_RELEASE_EACH)
        msg->release_each(msg);
    pthread_mutex_lock(&msg->mutex);
    int last = --msg->refcount == 0;
    pthread_mutex_unlock(&msg->mutex);
    if (!last)
        return;
    if (msg->flags & OV_MSG_FLAG_RELEASE_LAST)
        msg->release_last(msg);
    pthread_mutex_destroy(&msg->mutex);
    free(msg);
}

static void msg_share(struct ov_thread_msg *msg, int deliveries)
{
    msg->flags |= OV_MSG_FLAG_SHARED;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&msg->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    msg->refcount = (uint8_t)deliveries;
}

static uint16_t msg_size(const struct ov_thread_msg *msg)
{
    size_t total = sizeof *msg + msg->length;
    return total > UINT16_MAX ? UINT16_MAX : (uint16_t)total;
}

static int send_shared(struct ov_thread_msg *msg, int thread_index, uint16_t port)
{
    uint16_t saved = ov_port_get();
    ov_port_set(port);
    int rc = ov_thread_msg_send(NULL, thread_index, 1, 1, msg, msg_size(msg), OV_PRIO_SHARED, OV_MSG_FRAME, 0);
    ov_port_set(saved);
    return rc;
}

int ov_thread_msg_send_to(struct ov_thread_msg *msg, int count, const int *threads)
{
    msg_share(msg, count);
    for (int i = 0; i < count; i++)
        send_shared(msg, threads[i], ov_port_get());
    return 0;
}

static int self_index(void) { return ov_ctx_key ? ov_ctx_key->index : 0; }

static int send_many(struct ov_thread_msg *msg, int include_self, int all_ports)
{
    int threads = runtime.thread_count + 1 - (include_self ? 0 : 1);
    int ports = all_ports ? runtime.last_port - runtime.first_port + 1 : 1;
    int deliveries = threads * ports;
    if (deliveries == 0) {
        free(msg);
        return 0;
    }
    msg_share(msg, deliveries);
    uint16_t first = all_ports ? runtime.first_port : ov_port_get();
    uint16_t last = all_ports ? runtime.last_port : ov_port_get();
    for (int port = first; port <= last; port++)
        for (int t = 0; t <= runtime.thread_count; t++)
            if (include_self || t != self_index())
                send_shared(msg, t, (uint16_t)port);
    return 0;
}

int ov_thread_msg_send_others(struct ov_thread_msg *msg) { return send_many(msg, 0, 0); }
int ov_thread_msg_send_all(struct ov_thread_msg *msg) { return send_many(msg, 1, 0); }
int ov_thread_msg_send_others_all_ports(struct ov_thread_msg *msg) { return send_many(msg, 0, 1); }
int ov_thread_msg_send_all_all_ports(struct ov_thread_msg *msg) { return send_many(msg, 1, 1); }

/* One delivery of a message whose reference count the caller may have set
 * for several sends; a count left at 0 (a new message) is this one
 * delivery, or its release would never come to the last reference. The
 * message is shared once: a later send of the same message must not
 * re-initialise the mutex that an earlier receiver may hold. */
static void share_for_single_sends(struct ov_thread_msg *msg)
{
    if (!(msg->flags & OV_MSG_FLAG_SHARED))
        msg_share(msg, msg->refcount ? msg->refcount : 1);
}

int ov_thread_msg_send_one(struct ov_thread_msg *msg, int thread_index)
{
    share_for_single_sends(msg);
    return send_shared(msg, thread_index, ov_port_get());
}

int ov_thread_msg_send_port(struct ov_thread_msg *msg, int thread_index, uint16_t port)
{
    share_for_single_sends(msg);
    return send_shared(msg, thread_index, port);
}

void ov_msg_record_free(struct ov_msg_record *record)
{
    if (!record)
        return;
    free(record->block);
    free(record);
}

/* ---- port-to-worker map ------------------------------------------------- */

static pthread_rwlock_t port_map_lock = PTHREAD_RWLOCK_INITIALIZER;
static int16_t *port_map;     /* guarded by port_map_lock */
static uint32_t port_map_size; /* guarded by port_map_lock */
static int port_map_multinic;

void ov_port_worker_map_create(int multinic)
{
    pthread_rwlock_wrlock(&port_map_lock);
    port_map_multinic = multinic;
    port_map = malloc(OV_PORT_MAP_INITIAL * sizeof *port_map);
    if (!port_map)
        exit(254);
    for (uint32_t i = 0; i < OV_PORT_MAP_INITIAL; i++)
        port_map[i] = -1;
    port_map_size = OV_PORT_MAP_INITIAL;
    pthread_rwlock_unlock(&port_map_lock);
}

void ov_port_worker_map_free(void)
{
    pthread_rwlock_wrlock(&port_map_lock);
    free(port_map);
    port_map = NULL;
    port_map_size = 0;
    port_map_multinic = 0;
    pthread_rwlock_unlock(&port_map_lock);
}

int ov_port_worker_get(uint32_t id)
{
    if (!port_map_multinic)
        return 0;
    pthread_rwlock_rdlock(&port_map_lock);
    int w = port_map && id < port_map_size ? port_map[id] : -1;
    pthread_rwlock_unlock(&port_map_lock);
    return w;
}

void ov_port_worker_set(int operation, const struct ov_port_object *object)
{
    uint32_t top = object->id > object->second_id ? object->id : object->second_id;
    pthread_rwlock_rdlock(&port_map_lock);
    if (!port_map) {
        pthread_rwlock_unlock(&port_map_lock);
        return;
    }
    if (top >= port_map_size) {
        pthread_rwlock_unlock(&port_map_lock);
        pthread_rwlock_wrlock(&port_map_lock);
        if (top >= port_map_size) {
            uint32_t size = port_map_size + OV_PORT_MAP_STEP;
            if (size <= top)
                size = top + 1;
            int16_t *grown = realloc(port_map, size * sizeof *grown);
            if (!grown)
                exit(254);
            for (uint32_t i = port_map_size; i < size; i++)
                grown[i] = -1;
            port_map = grown;
            port_map_size = size;
        }
    }
    /* Entries are 16-bit stores of one writer per object; readers see the
     * old or the new worker. */
    if (operation == 2) {
        port_map[object->id] = -1;
    } else {
        port_map[object->id] = object->worker;
        if (object->worker >= 0)
            port_map[object->second_id] = object->worker;
    }
    pthread_rwlock_unlock(&port_map_lock);
}
