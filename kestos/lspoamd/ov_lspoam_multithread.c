/* lspoamd's threads: the daemon descriptor, how many workers run and which
 * one owns what, the port and per-thread instances, log texts and
 * statistics, the inter-thread messages between the master thread and the
 * workers, the workers' packet queues and each thread's NSM client. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "ov_assert.h"
#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"
#include "ov_nsm_client.h"
#include "ov_port_info.h"
#include "ov_stat_service.h"
#include "ov_timer_array.h"
#include "pal_memory.h"
#include "pal_port.h"

#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
/* The condition is passed twice, as the value to test and as its source text, so a report can
   quote the expression exactly as it stands here. */
#define LSPOAM_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

/* The statistics rows further down repeat these texts in the same order, and both tables are sized
   by LSPOAM_STAT_COUNT. A new statistic has to go into both at the same position. */
const char *const ov_lspoam_stat_names[LSPOAM_STAT_COUNT] = {
    "LSPOAM Number Of Routers Configured",
    "LSPOAM Number Of Routers Running",
    "LSPOAM BFD PDUs Tx",
    "LSPOAM BFD PDUs Rx",
    "LSPOAM BFD Session Count",
    "LSPOAM BFD Up-Sessions",
    "LSPOAM BFD Sessions Flap Count",
    "LSPOAM LSP Ping Request Tx",
    "LSPOAM LSP Ping Request Rx",
    "LSPOAM LSP Ping Reply Tx",
    "LSPOAM LSP Ping Reply Rx",
};

/* A process-wide pointer with no lock around it. While it is set, ov_lspoam_trace_on answers yes
   for every level and mask, so the hook sees messages that the port's trace settings would
   otherwise hold back. */
static ov_lspoam_log_fn log_hook;
void ov_lspoam_set_log_hook(ov_lspoam_log_fn fn) { log_hook = fn; }

/* ---- worker count and thread selection --------------------------------- */

int ov_lspoam_override_no_child_threads(int cores)
{
    LSPOAM_ASSERT(cores != 0);
    return cores < 4 ? 2 : 2 * cores - 2;
}

/* Returns 0 both when there is no message runtime and when the daemon runs without workers.
   Callers treat either case as "the calling thread does everything itself". */
int ov_lspoam_workers(void)
{
    struct ov_msg_runtime *rt = ov_msg_runtime_get();
    return rt ? rt->thread_count : 0;
}

/* Index 0 is the master thread and workers count from 1. A thread that has no context also reads
   as 0, so it takes the master's branches wherever this index is tested. */
int ov_lspoam_thread_index(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    return ctx ? ctx->index : 0;
}

/* The result is the raw flag bit rather than 1, so it may be tested only for zero or nonzero.
   Without a current port the answer is 0. */
int ov_lspoam_cpf_mode(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    return pc && (pc->flags & OV_PORT_FLAG_CPF);
}

/* Spreads work by adding the two identifiers and the port number. With 6 workers, a = 10, b = 5
   and port 0, 15 % 6 + 1 gives worker 4. The same pair on the same port lands on the same worker
   for as long as the worker count stays unchanged, which keeps one owner for its state. */
uint32_t ov_lspoam_select_thread(uint32_t a, uint32_t b)
{
    uint32_t workers = (uint32_t)ov_lspoam_workers();
    /* This also guards the modulo below from dividing by zero. 0 names the master thread, which
       does the work when there are no workers. */
    if (workers == 0)
        return 0;
    /* The + 1 skips index 0, so the result lies in 1..workers and never picks the master thread. */
    return (a + b + ov_port_get()) % workers + 1;
}

int ov_lspoam_es_select_thread(int count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                               struct ov_es_data *data)
{
    (void)event, (void)ack, (void)instance, (void)data;
    /* The identifier path of an OAM interface: {..., 101, router, 102,
     * interface}; CPF paths carry one more level in front. A shorter path
     * names no interface: its words count as 0. */
    int cpf = ov_lspoam_cpf_mode();
    /* The indexes of the router and interface words in the path. For {101, 7, 102, 3} outside CPF
       mode, ids[1] is 7 and ids[3] is 3. In CPF mode the extra leading level moves both one place
       to the right. */
    int ia = cpf ? 2 : 1, ib = cpf ? 4 : 3;
    /* Each word has its own length check, so a path of two words still supplies the router and
       only the interface falls back to 0. */
    uint32_t a = ids && count > ia ? ids[ia] : 0;
    uint32_t b = ids && count > ib ? ids[ib] : 0;
    return (int)ov_lspoam_select_thread(a, b);
}

int ov_lspoam_start_hook(void)
{
    /* Multi-NIC port cards tune each device's receive path for the
     * workers: burst 26, every CPU. */
    if (ov_card_variant_is_255())
        ov_multinic_tune_devices(1, 26, 1, 0xFFFF);
    return 0;
}

/* ---- instances ----------------------------------------------------------- */

void ov_lspoam_recursive_mutex_init(pthread_mutex_t *m)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
}

void ov_lspoam_lock(pthread_mutex_t *m) { pthread_mutex_lock(m); }
void ov_lspoam_unlock(pthread_mutex_t *m) { pthread_mutex_unlock(m); }

/* The key is a pointer to the 32-bit router id, and the id itself serves as the hash value. */
static uint32_t router_hash(void *key) { return *(uint32_t *)key; }
/* The hash's compare functions return nonzero for a match, the opposite of the strcmp convention. */
static int router_cmp(void *data, void *key) { return ((struct ov_lspoam_router_entry *)data)->id == *(uint32_t *)key; }

/* Lookup key of an unconfigured connected interface. It only borrows the name, so proto has to
   stay valid for the length of the hash call. */
struct con_key {
    uint32_t id;
    const char *proto;
};

/* Only the id is hashed. Two interfaces with the same id but different protocol names share a
   bucket, and con_cmp tells them apart. */
static uint32_t con_hash(void *key) { return ((struct con_key *)key)->id; }

static int con_cmp(void *data, void *key)
{
    const struct ov_lspoam_unconf_iface *c = data;
    const struct con_key *k = key;
    return c->id == k->id && strncmp(c->proto_id, k->proto, LSPOAM_NAME_SIZE) == 0;
}

/* Builds the port state that the daemon's threads share: the router table and the table of
   unconfigured connected interfaces, each with a lock of its own. The rest of the record starts as
   zero bytes. */
void *ov_lspoam_port_instance_create(int port)
{
    (void)port;
    struct ov_lspoam_port *p = pal_mem_zalloc(MTYPE_LSPOAM_PORT_INSTANCE, sizeof *p);
    if (!p)
        return NULL;
    p->routers = hash_create(LSPOAM_ROUTER_BUCKETS, router_hash, router_cmp);
    p->con_ifaces = hash_create(LSPOAM_CON_BUCKETS, con_hash, con_cmp);
    ov_lspoam_recursive_mutex_init(&p->router_lock);
    ov_lspoam_recursive_mutex_init(&p->con_lock);
    p->rx = stream_create(LSPOAM_STREAM_SIZE);
    /* All eight mask bits are set, so a new port filters no trace category and the port's trace
       level alone decides what is logged. */
    p->trace_mask = 0xFF;
    return p;
}

struct ov_lspoam_port *ov_lspoam_port_current(void) { return ov_port_daemon_ctx(); }

struct ov_lspoam_thread_port *ov_lspoam_thread_port_current(void)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    return ptc ? ptc->daemon_ctx : NULL;
}

/* The entry owns its router, so both go, the router first because its pointer is read from the
   entry. They were allocated under different memory types, and each is returned under its own. */
static void router_entry_release(void *data)
{
    struct ov_lspoam_router_entry *e = data;
    if (e->router)
        pal_mem_free(MTYPE_OV_BFD_ROUTER, e->router);
    pal_mem_free(MTYPE_BFD_THREAD_COMM_DATA, e);
}

static void con_release(void *data) { ov_lspoam_unconf_iface_destroy(data); }

/* Empties the current port without freeing it. The port record, its two mutexes and the trace mask
   survive, so pointers to the port remain valid. Both tables are replaced by empty ones, and done
   is called even when there is no current port. */
void ov_lspoam_port_instance_reset(ov_done_fn done)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (p) {
        /* The lock spans the free and the new table, so a thread that takes router_lock never
           finds the pointer aimed at a freed hash. The connected interfaces below follow the same
           pattern under con_lock. */
        ov_lspoam_lock(&p->router_lock);
        /* hash_clean releases the entries and hash_free then drops the table itself. In the other
           order the entries could no longer be reached. */
        hash_clean(p->routers, router_entry_release);
        hash_free(p->routers);
        p->routers = hash_create(LSPOAM_ROUTER_BUCKETS, router_hash, router_cmp);
        ov_lspoam_unlock(&p->router_lock);
        ov_lspoam_lock(&p->con_lock);
        hash_clean(p->con_ifaces, con_release);
        hash_free(p->con_ifaces);
        p->con_ifaces = hash_create(LSPOAM_CON_BUCKETS, con_hash, con_cmp);
        ov_lspoam_unlock(&p->con_lock);
        stream_destroy(p->rx);
        p->rx = stream_create(LSPOAM_STREAM_SIZE);
    }
    if (done)
        done();
}

/* Creates the state one thread keeps for one port. Its label databases are not made here but in
   ov_lspoam_thread_port_label_clients_init, which needs the thread's NSM client. */
void *ov_lspoam_thread_port_instance_create(int zero)
{
    (void)zero;
    struct ov_lspoam_thread_port *t = pal_mem_zalloc(MTYPE_LSPOAM_THREAD_PORT_INSTANCE, sizeof *t);
    if (!t)
        return NULL;
    /* The record was zeroed, and 0 is a valid descriptor. -1 marks "not open", so the cleanup
       loops, which close any value of 0 or more, leave unopened descriptors alone. */
    t->fd_a = t->fd_b = -1;
    t->tx = stream_create(LSPOAM_STREAM_SIZE);
    t->rx = stream_create(LSPOAM_STREAM_SIZE);
    ov_gen_router_table_reset();
    return t;
}

/* Brings the thread's port state back to empty while keeping the record and its label databases.
   Routers go before the BFD state, and done is called even if the thread has no port state. */
void ov_lspoam_thread_port_instance_reset(ov_done_fn done)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (t) {
        ov_gen_router_table_reset();
        ov_bfd_thread_port_reset();
        int *fds[2] = {&t->fd_a, &t->fd_b};
        for (int i = 0; i < 2; i++)
            if (*fds[i] >= 0) {
                /* The descriptor is unregistered before it is closed, because the kernel may hand
                   the same number to the next file opened and a stale registration would then
                   watch the wrong one. */
                ov_unregister_fd(*fds[i]);
                close(*fds[i]);
                *fds[i] = -1;
            }
        stream_destroy(t->tx);
        t->tx = stream_create(LSPOAM_STREAM_SIZE);
    }
    if (done)
        done();
}

/* Final teardown of the port. It works on the pointer passed in rather than the current port and
   takes neither lock, since both mutexes are destroyed here. It must therefore run once no other
   thread uses the port. */
void ov_lspoam_port_instance_free(void *ctx)
{
    struct ov_lspoam_port *p = ctx;
    hash_clean(p->routers, router_entry_release);
    hash_free(p->routers);
    hash_clean(p->con_ifaces, con_release);
    hash_free(p->con_ifaces);
    pthread_mutex_destroy(&p->router_lock);
    pthread_mutex_destroy(&p->con_lock);
    stream_destroy(p->rx);
    pal_mem_free(MTYPE_LSPOAM_PORT_INSTANCE, p);
}

/* Counterpart of the create function and of the label client setup. The order matters: routers
   first, then BFD state, descriptors, label databases, the statistics owner, the buffers and last
   the record that holds all these pointers. */
void ov_lspoam_thread_port_instance_free(void *ctx)
{
    struct ov_lspoam_thread_port *t = ctx;
    /* The routers take their interfaces, sessions and label requests with
     * them while the label clients still exist. */
    ov_gen_router_table_reset();
    ov_bfd_thread_port_reset();
    if (t->bfd)
        pal_mem_free(MTYPE_OV_BFD_THREAD_PORT, t->bfd);
    t->bfd = NULL;
    int *fds[2] = {&t->fd_a, &t->fd_b};
    for (int i = 0; i < 2; i++)
        if (*fds[i] >= 0) {
            ov_unregister_fd(*fds[i]);
            close(*fds[i]);
            *fds[i] = -1;
        }
    ov_transport_out_db_free(t->out_labels);
    ov_transport_in_db_free(t->in_labels);
    if (t->stat_owner)
        ov_per_session_owner_free(t->stat_owner);
    stream_destroy(t->tx);
    stream_destroy(t->rx);
    pal_mem_free(MTYPE_LSPOAM_THREAD_PORT_INSTANCE, t);
}

/* A configured interface whose MTU is larger than any this worker has seen
 * gets a receive buffer that holds its largest packet (a jumbo frame read
 * into the 1500-byte buffer would be cut). The core's interface record
 * carries no MTU, so the kernel's is read by the interface's name. */
void ov_lspoam_fit_packet_buffer(const char *name)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t || !name || !*name)
        return;
    /* The socket carries no traffic; SIOCGIFMTU just needs some socket to be issued on. */
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    /* snprintf cuts a longer name to fit ifr_name and always leaves a terminator. */
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name);
    const int rc = ioctl(fd, SIOCGIFMTU, &ifr);
    close(fd);
    /* A failed query, a non-positive MTU and one no larger than the maximum already seen all leave
       the buffer as it is. */
    if (rc < 0 || ifr.ifr_mtu <= 0 || (uint32_t)ifr.ifr_mtu <= t->max_mtu)
        return;
    t->max_mtu = (uint32_t)ifr.ifr_mtu;
    if (t->rx && t->rx->size >= t->max_mtu)
        return;
    /* The replacement is allocated before the old buffer is released, so a failed allocation
       leaves the thread with a working buffer. */
    struct stream *bigger = stream_create(t->max_mtu);
    if (!bigger)
        return;
    if (t->rx)
        stream_destroy(t->rx);
    t->rx = bigger;
}

/* Worker packet queues, by thread number; they are made before any thread
 * starts so the master thread never routes to a worker without one. */
static struct ov_pq **worker_queues;
/* The highest valid worker number, not the array length: the array has one slot more because slot
   0 stays unused. */
static int worker_queue_count;

/* Returns NULL for the master (0), for numbers out of range and before the queues exist. Both the
   queueing and the draining side rely on that NULL to stop early. */
struct ov_pq *ov_lspoam_worker_queue(int worker)
{
    if (!worker_queues || worker < 1 || worker > worker_queue_count)
        return NULL;
    return worker_queues[worker];
}

/* Brings the queue set to the given number of workers. The same count again changes nothing, and 0
   frees the whole set, which is how the master thread shuts it down. */
static void worker_queues_make(int workers)
{
    if (worker_queues && worker_queue_count == workers)
        return;
    /* The test on worker_queues sits in the loop condition so that the first call, with no array
       yet, skips the loop. Queues are numbered from 1, as the workers are. */
    for (int i = 1; worker_queues && i <= worker_queue_count; i++)
        ov_pq_free(worker_queues[i]);
    free(worker_queues);
    worker_queues = NULL;
    worker_queue_count = 0;
    if (workers <= 0)
        return;
    /* One extra slot lets the worker number index the array directly. With 6 workers, slots 1 to 6
       are used and slot 0 stays NULL. */
    worker_queues = calloc((size_t)workers + 1, sizeof *worker_queues);
    if (!worker_queues)
        return;
    for (int i = 1; i <= workers; i++)
        worker_queues[i] = ov_pq_create(sizeof(struct ov_lspoam_pq_slot), LSPOAM_PQ_SLOTS);
    worker_queue_count = workers;
}

void *ov_lspoam_thread_init(int zero)
{
    (void)zero;
    /* Only the master thread makes the queues, since they are shared by all threads and must be
       built once. A worker's own start goes straight to the timers. */
    if (ov_lspoam_thread_index() == 0)
        worker_queues_make(ov_lspoam_workers());
    ov_tarray_thread_start();
    return NULL;
}

void ov_lspoam_thread_end(void)
{
    ov_gen_port_state_free_all();
    ov_tarray_thread_exit();
    if (ov_lspoam_thread_index() == 0)
        worker_queues_make(0);
}

/* Creates the thread's label databases on its own NSM client, so that client has to exist in the
   thread context by the time this runs. Without a thread port or a context nothing is created. */
void ov_lspoam_thread_port_label_clients_init(void)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    if (!t || !ctx)
        return;
    t->out_labels = ov_transport_out_db_create(ctx->nsm_client, ov_lspoam_out_label_available_cb,
                                               ov_lspoam_out_label_modified_cb, ov_lspoam_out_label_deleted_cb);
    t->in_labels = ov_transport_in_db_create(ctx->nsm_client, ov_lspoam_in_labels_received_cb,
                                             ov_lspoam_in_labels_deleted_cb);
}

/* ---- logs, statistics, senders ------------------------------------------- */

void ov_lspoam_log(int level, const char *text, uint16_t length)
{
    if (log_hook)
        log_hook(level, text);
    if (!ov_lib)
        return; /* no channel to send on */
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    /* Each thread port numbers its own log messages. The cast keeps the low 16 bits, so 65535 is
       followed by 0. Threads without a port instance send 0. */
    uint16_t seq = t ? (uint16_t)t->log_seq++ : 0;
    ov_lib_send_hdr_msg(seq, LSPOAM_APP_ID, OV_LSPOAM_CODE_LOG, 1, 0, (uint8_t)level, text, length);
}

/* Decides whether a message is wanted. Lower levels are more important: with trace_level 6, levels
   2 and 6 pass and level 7 does not. The mask is then checked against the port's categories, and
   LSPOAM_TRC_ANY or a missing port instance skips that check. */
int ov_lspoam_trace_on(int level, uint8_t mask)
{
    if (log_hook)
        return 1;
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc || pc->trace_level < (uint32_t)level)
        return 0;
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    return mask == LSPOAM_TRC_ANY || !p || (p->trace_mask & mask);
}

/* Formats into a fixed buffer on the stack, and only after the trace check, so a message that is
   switched off costs no formatting. */
void ov_lspoam_logf(int level, uint8_t mask, const char *fmt, ...)
{
    if (!ov_lspoam_trace_on(level, mask))
        return;
    char text[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    /* vsnprintf returns the length the full text would have had. A 3000-character result is cut in
       the buffer, so the length is brought down to 1023, the characters actually stored. */
    if (n >= (int)sizeof text)
        n = (int)sizeof text - 1;
    ov_lspoam_log(level, text, (uint16_t)n);
}

int ov_lspoam_send_prio_msg(uint8_t *frame, int priority)
{
    return ov_send_class_message(frame, priority, ov_frame_is_msg(frame, LSPOAM_APP_ID, OV_LSPOAM_CODE_LOG));
}

/* Ids outside the table and threads without counter cells are ignored, so callers need no check of
   their own. A negative delta lowers the value, as gauges such as a session count need. */
void ov_lspoam_stat_add(int id, int32_t delta)
{
    uint32_t *cells = ov_counters_current();
    if (cells && id >= 0 && id < LSPOAM_STAT_COUNT)
        ov_counter_add(cells, (uint32_t)id, delta);
}

/* Sends every worker its own heap copy; the caller keeps the original frame. A send that succeeds
   passes the copy on, and only a failed send is freed here. With no workers nothing is sent. */
void ov_lspoam_broadcast_frame(const uint8_t *frame, uint16_t length)
{
    for (int w = 1; w <= ov_lspoam_workers(); w++) {
        uint8_t *copy = malloc(length);
        if (!copy)
            return;
        memcpy(copy, frame, length);
        if (ov_thread_msg_send(NULL, w, 1, 1, copy, length, OV_PRIO_FRAME, OV_MSG_FRAME, 0) < 0)
            free(copy);
    }
}

/* ---- inter-thread messages ----------------------------------------------- */

static void put_key(uint8_t *at, uint32_t id, const char *proto)
{
    memcpy(at, &id, 4);
    memset(at + 4, 0, LSPOAM_NAME_SIZE);
    if (proto)
        memcpy(at + 4, proto, strnlen(proto, LSPOAM_NAME_SIZE - 1));
}

/* Reads what put_key wrote. The last byte is forced to zero so that the name can be used as a
   string whatever the message held. memcpy is used because the payload need not be aligned for a
   32-bit read. */
static void get_key(const uint8_t *at, uint32_t *id, char proto[LSPOAM_NAME_SIZE])
{
    memcpy(id, at, 4);
    memcpy(proto, at + 4, LSPOAM_NAME_SIZE);
    proto[LSPOAM_NAME_SIZE - 1] = 0;
}

static void post(struct ov_thread_msg *m, int thread)
{
    int t = thread;
    ov_thread_msg_send_to(m, 1, &t);
}

/* Sent to thread 0. The payload holds the connected interface's key at offset 0, the dependent
   interface's key at 136 and the worker number at 272. ov_lspoam_get_con_info reads it by the same
   offsets and uses the worker number to address its answer, so both sides must change together. */
void ov_lspoam_ask_master_thread_to_bring_up_connected_interface_and_open_read_socket(
    uint32_t con_id, const char *con_proto, uint32_t dep_id, const char *dep_proto, uint32_t worker)
{
    struct ov_thread_msg *m = ov_thread_msg_new(LSPOAM_ITC_CON_INFO, LSPOAM_ITC_KEYED_SIZE);
    put_key(m->payload, con_id, con_proto);
    put_key(m->payload + 136, dep_id, dep_proto);
    memcpy(m->payload + 272, &worker, 4);
    post(m, 0);
}

void ov_lspoam_ask_master_thread_to_cleanup_unconf_iface(uint32_t con_id, const char *con_proto)
{
    struct ov_thread_msg *m = ov_thread_msg_new(LSPOAM_ITC_CLEANUP, LSPOAM_ITC_CLEANUP_SIZE);
    put_key(m->payload, con_id, con_proto);
    post(m, 0);
}

/* Uses the same layout as the connected-interface request, with the connected key first although
   the dependent one comes first in the arguments. The word at 272 is the direction here, 1 for up
   and 2 for down; the worker number only selects the receiving thread. */
void ov_lspoam_send_unconf_iface_updown(uint32_t dep_id, const char *dep_proto, uint32_t con_id,
                                        const char *con_proto, uint32_t worker, uint32_t direction)
{
    struct ov_thread_msg *m = ov_thread_msg_new(LSPOAM_ITC_UPDOWN, LSPOAM_ITC_KEYED_SIZE);
    put_key(m->payload, con_id, con_proto);
    put_key(m->payload + 136, dep_id, dep_proto);
    memcpy(m->payload + 272, &direction, 4);
    post(m, (int)worker);
}

/* Runs in whichever thread the message was sent to. It dispatches on the type inside the message
   and ignores the separate arguments. Wake-ups and up/down messages go to workers, while
   connected-interface and cleanup requests are posted to thread 0. Unknown types are ignored. */
void ov_lspoam_inter_thread_communication_msg_handler(void *payload, uint8_t type, uint8_t extra,
                                                      uint16_t size)
{
    (void)type, (void)extra, (void)size;
    struct ov_thread_msg *m = payload;
    if (!m)
        return;
    switch (m->type) {
    case LSPOAM_ITC_WAKEUP:
        ov_lspoam_drain_packet_queue();
        break;
    case LSPOAM_ITC_CON_INFO:
        ov_lspoam_get_con_info(m->payload, m->length);
        break;
    case LSPOAM_ITC_CLEANUP:
        ov_lspoam_unconf_iface_remove(m->payload, m->length);
        break;
    case LSPOAM_ITC_UPDOWN:
        ov_lspoam_unconf_iface_updown(m->payload, m->length);
        break;
    default:
        break;
    }
}

/* ---- unconfigured connected interfaces ----------------------------------- */

static uint32_t fwd_hash(void *key) { return *(uint32_t *)key; }
static int fwd_cmp(void *data, void *key) { return ((struct ov_lspoam_fwd_entry *)data)->label == *(uint32_t *)key; }

/* Finds a record by id and name, and makes one when create is set. It takes no lock itself; the
   handlers in this file call it with con_lock held and keep the lock while they use the result.
   created, if given, is set to 1 only when a new record went into the table. */
struct ov_lspoam_unconf_iface *ov_lspoam_unconf_iface_get(uint32_t id, const char *proto, int create,
                                                          int *created)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (created)
        *created = 0;
    if (!p)
        return NULL;
    struct con_key key = {id, proto};
    struct ov_lspoam_unconf_iface *c = hash_lookup(p->con_ifaces, &key);
    if (c || !create)
        return c;
    c = pal_mem_zalloc(MTYPE_BFD_UNCONFIGURED_CON_IF_DATA, sizeof *c);
    if (!c)
        return NULL;
    c->id = id;
    /* The zeroed record supplies the terminator, since at most LSPOAM_NAME_SIZE - 1 bytes are
       copied. proto must not be NULL here, unlike in put_key. */
    memcpy(c->proto_id, proto, strnlen(proto, LSPOAM_NAME_SIZE - 1));
    c->fwd = hash_create(LSPOAM_FWD_BUCKETS, fwd_hash, fwd_cmp);
    c->users = list_create();
    c->read_fd = -1;
    struct con_key stored = {id, c->proto_id};
    /* If a container or the insertion failed, the record is not in the table, so it can be
       destroyed directly. The destroy function accepts one whose fwd or users is still NULL. */
    if (!c->fwd || !c->users || !hash_push(p->con_ifaces, &stored, c)) {
        ov_lspoam_unconf_iface_destroy(c);
        return NULL;
    }
    if (created)
        *created = 1;
    return c;
}

static void fwd_release(void *data) { pal_mem_free(MTYPE_BFD_MPLS_FWD_TABLE_DATA, data); }

/* Releases the record and what it owns: the read socket, the forwarding entries and the user list.
   It does not take the record out of the port's table, so a caller that found it there has to
   remove it first. */
void ov_lspoam_unconf_iface_destroy(struct ov_lspoam_unconf_iface *c)
{
    if (!c)
        return;
    ov_lspoam_close_mpls_read_socket(c);
    if (c->fwd) {
        hash_clean(c->fwd, fwd_release);
        hash_free(c->fwd);
    }
    /* The users are configured interfaces, which live on: only the nodes go. */
    if (c->users)
        list_destroy(c->users);
    pal_mem_free(MTYPE_BFD_UNCONFIGURED_CON_IF_DATA, c);
}

/* The master thread's record of a kernel interface; NSM is asked for it
 * (message 8) when it has not reported it. */
struct interface *ov_lspoam_iface_get_or_register(uint32_t id, const char *name)
{
    struct interface *ifp = ov_lspoam_if_lookup(id, name);
    /* The request does not change the result: after asking NSM this still returns NULL, and the
       caller has to treat the interface as not up for now. */
    if (!ifp)
        nsm_client_send_if_register(ov_nsm_client_current(), NSM_MSG_IF_REGISTER, id, name);
    return ifp;
}

/* Thread 0's side of the request to bring up a connected interface. It finds the record, resolves
   the kernel interface, opens the MPLS read socket and reports "up" to the asking worker. While
   the kernel interface is unknown, it stops after the NSM request and sends the worker no answer. */
void ov_lspoam_get_con_info(const uint8_t *payload, uint32_t length)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p || length < LSPOAM_ITC_KEYED_SIZE)
        return;
    uint32_t con_id, dep_id, worker;
    char con_proto[LSPOAM_NAME_SIZE], dep_proto[LSPOAM_NAME_SIZE];
    get_key(payload, &con_id, con_proto);
    get_key(payload + 136, &dep_id, dep_proto);
    memcpy(&worker, payload + 272, 4);
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(con_id, con_proto, 0, NULL);
    if (!c) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Something has seriously gone wrong!!\n");
        ov_lspoam_unlock(&p->con_lock);
        return;
    }
    ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                   "Received get con info and open read socket for Interface: %u protocol_id: %s .\n", con_id,
                   con_proto);
    struct interface *ifp = ov_lspoam_iface_get_or_register(con_id, con_proto);
    if (!ifp) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Connected Interface %u is not yet UP.\n", con_id);
        ov_lspoam_unlock(&p->con_lock);
        return;
    }
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Connected Interface %u is found UP.\n", con_id);
    c->ifp = ifp;
    c->ifindex = ifp->ifindex;
    ov_lspoam_open_mpls_read_socket(c);
    ov_lspoam_unlock(&p->con_lock);
    /* The answer is built from the local copies of the keys, not from c, so it can be sent after
       the lock is released and the record may change meanwhile. */
    ov_lspoam_send_unconf_iface_updown(dep_id, dep_proto, con_id, con_proto, worker, 1);
}

void ov_lspoam_unconf_iface_remove(const uint8_t *payload, uint32_t length)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p || length < LSPOAM_ITC_CLEANUP_SIZE)
        return;
    uint32_t con_id;
    char con_proto[LSPOAM_NAME_SIZE];
    get_key(payload, &con_id, con_proto);
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(con_id, con_proto, 0, NULL);
    /* The count is checked again under the lock because the request travelled between threads, and
       a user may have taken the interface since it was posted. In that case the record stays. */
    if (c && c->refcount != 0) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                       "Cannot remove unconfigured interface: %u protocol_id: %s. Someone has started to use it "
                       "again. \n",
                       c->id, c->proto_id);
    } else if (c) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Removing un-configured interface: %u protocol_id: %s\n", c->id,
                       c->proto_id);
        struct con_key key = {c->id, c->proto_id};
        /* The entry leaves the table before the record is freed: the compare function reads the
           record, and a freed one left in the table would be found by later lookups. */
        hash_remove(p->con_ifaces, &key);
        ov_lspoam_unconf_iface_destroy(c);
    }
    ov_lspoam_unlock(&p->con_lock);
}

/* The worker's side of the exchange. It looks up the connected interface, then searches its users
   for the dependent one named in the message. Up completes the MPLS setup with the connected
   interface's details, and down puts the dependent interface back into its pending state. */
void ov_lspoam_unconf_iface_updown(const uint8_t *payload, uint32_t length)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p || length < LSPOAM_ITC_KEYED_SIZE)
        return;
    uint32_t con_id, dep_id, direction;
    char con_proto[LSPOAM_NAME_SIZE], dep_proto[LSPOAM_NAME_SIZE];
    get_key(payload, &con_id, con_proto);
    get_key(payload + 136, &dep_id, dep_proto);
    memcpy(&direction, payload + 272, 4);
    LSPOAM_ASSERT(direction == 1 || direction == 2);
    ov_lspoam_lock(&p->con_lock);
    struct ov_lspoam_unconf_iface *c = ov_lspoam_unconf_iface_get(con_id, con_proto, 0, NULL);
    if (!c) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Something has seriously gone wrong!!\n");
        ov_lspoam_unlock(&p->con_lock);
        return;
    }
    ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                   direction == 1 ? "Received Unconf Interface UP for dependant Interface: %u protocol_id: %s .\n"
                                  : "Received Unconf Interface DOWN for dependant Interface: %u protocol_id: %s .\n",
                   dep_id, dep_proto);
    struct listnode *n;
    struct ov_bfd_iface *iface;
    LIST_LOOP(c->users, iface, n)
    {
        /* A user may have no general interface or no kernel interface behind it. It cannot match
           the key and is passed over. */
        struct interface *ifp = iface->gen ? iface->gen->ifp : NULL;
        if (!ifp || ifp->id != dep_id || strncmp(ifp->proto_id, dep_proto, LSPOAM_NAME_SIZE) != 0)
            continue;
        if (direction == 1)
            ov_lspoam_complete_enabling_mpls_on_iface(iface, c->ifp, c->ifindex);
        else
            ov_lspoam_send_iface_to_unconf_iface_info_pending_state(iface);
        /* One message concerns one dependent interface, so the walk ends at the first match. Other
           users of the same connected interface are left as they are. */
        break;
    }
    ov_lspoam_unlock(&p->con_lock);
}

/* ---- packet queues -------------------------------------------------------- */

static uint8_t *pq_advance(struct ov_pq *pq, uint8_t **pos)
{
    uint8_t *at = *pos;
    *pos += pq->slot_size;
    if (*pos >= pq->end)
        *pos = pq->storage;
    return at;
}

/* Copies a packet into the queue of the worker that owns the interface. It takes ownership of
   stack on every path: freed here on failure, otherwise by the worker after delivery. packet stays
   the caller's. Returns 0 when queued and -1 when dropped. */
int ov_lspoam_queue_packet_to_iface_thread(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                                           uint32_t bottom, uint32_t routing, uint32_t depth, uint32_t *stack,
                                           uint8_t router_alert, uint16_t info)
{
    struct ov_pq *pq = ov_lspoam_worker_queue(iface->worker);
    struct interface *ifp = iface->gen ? iface->gen->ifp : NULL;
    if (!pq || !ifp) {
        free(stack);
        return -1;
    }
    if (ov_lspoam_trace_on(8, LSPOAM_TRC_ANY))
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Destination thread for Interface [Id: %d, Protocol Id: %s]is %d\n",
                       ifp->id, ifp->proto_id, iface->worker);
    /* Room is checked before the write cursor moves, so a full queue drops the new packet and
       never overwrites one still waiting. */
    if (ov_pq_room(pq, 1) == 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_CAPTURE, "DROPPING PACKET.\n\n");
        free(stack);
        return -1;
    }
    struct ov_lspoam_pq_slot *s = (struct ov_lspoam_pq_slot *)pq_advance(pq, &pq->write_pos);
    /* The slot holds the interface's id and name instead of a pointer, because the interface may
       be gone by the time the worker reads the slot. The worker looks it up again. */
    s->iface_id = ifp->id;
    memcpy(s->proto_id, ifp->proto_id, LSPOAM_NAME_SIZE);
    s->bottom_label = bottom;
    s->depth = depth;
    s->routing_label = routing;
    s->router_alert = router_alert;
    s->stack = stack;
    s->info = info;
    s->length = length;
    /* Packets up to LSPOAM_PQ_INLINE bytes live in the slot and need no allocation. Larger ones
       get their own buffer. The drain tells the two apart by comparing packet with inline_buf. */
    if (length <= LSPOAM_PQ_INLINE) {
        memcpy(s->inline_buf, packet, length);
        s->packet = s->inline_buf;
    } else {
        s->packet = pal_mem_alloc(MTYPE_LSPOAM_PQ_PACKET, length);
        if (!s->packet) {
            /* The slot is taken back: nothing was committed. */
            pq->write_pos = (uint8_t *)s;
            free(stack);
            return -1;
        }
        memcpy(s->packet, packet, length);
    }
    /* The slot has to be filled completely before the commit, which hands it to the worker. A
       message is posted only when the commit asks for one, so a worker already busy with the queue
       is not sent a wake-up per packet. */
    if (ov_pq_commit(pq, 1)) {
        struct ov_thread_msg *m = ov_thread_msg_new(LSPOAM_ITC_WAKEUP, 0);
        post(m, iface->worker);
    }
    return 0;
}

/* Runs on the worker. The packet and the label stack still belong to the slot, and the drain
   releases them after this returns, also when the interface is no longer found. */
static void packet_deliver(const struct ov_lspoam_pq_slot *s)
{
    struct interface *ifp = ov_lspoam_if_lookup(s->iface_id, s->proto_id);
    struct ov_bfd_iface *iface = ifp ? ov_bfd_iface_of(ifp) : NULL;
    if (!iface) {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Interface: %u protocol_id: %s not found for BFD, Dropping packet.\n",
                       s->iface_id, s->proto_id);
        return;
    }
    ov_lspoam_packet_rx(iface, s->packet, s->length, s->bottom_label, s->routing_label, s->depth, s->stack,
                        s->router_alert, s->info);
}

/* Called on a wake-up and works on the calling thread's own queue. It handles the backlog in
   batches of n slots and continues with the count that ov_pq_flush returns, ending when that is 0. */
void ov_lspoam_drain_packet_queue(void)
{
    struct ov_pq *pq = ov_lspoam_worker_queue(ov_lspoam_thread_index());
    if (!pq)
        return;
    uint32_t n = ov_pq_backlog(pq);
    while (n) {
        for (uint32_t i = 0; i < n; i++) {
            struct ov_lspoam_pq_slot *s = (struct ov_lspoam_pq_slot *)pq_advance(pq, &pq->read_pos);
            packet_deliver(s);
            if (s->packet && s->packet != s->inline_buf)
                pal_mem_free(MTYPE_LSPOAM_PQ_PACKET, s->packet);
            free(s->stack);
            /* Both pointers are cleared because the slot will be used again, and nothing should
               still refer to the freed memory. */
            s->packet = NULL;
            s->stack = NULL;
        }
        n = ov_pq_flush(pq, n);
    }
}

/* ---- NSM clients -------------------------------------------------------- */

static int nsm_in_label_reply(int type, struct nsm_client_handler *conn, void *body)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t)
        return 0;
    ov_transport_db_set_current(t->in_labels, t->out_labels);
    ov_in_transport_label_resp(type, conn, body);
    return 0;
}

static int nsm_out_label_reply(int type, struct nsm_client_handler *conn, void *body)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t)
        return 0;
    ov_transport_db_set_current(t->in_labels, t->out_labels);
    ov_out_transport_label_resp(type, conn, body);
    return 0;
}

static const int worker_services[] = {0, 1, 2, 3, 7, 18};
static const int master_services[] = {0};

/* Builds a thread's NSM client, with the services and handlers set before the start call. The
   master thread gets a reduced client when workers exist, as the workers then receive addresses,
   tunnels and label replies themselves. */
void *ov_lspoam_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc)
{
    (void)desc;
    struct nsm_client *nc = ov_nsm_client_new();
    if (!nc)
        return NULL;
    ov_nsm_client_set_protocol(nc, LSPOAM_PROTOCOL_ID);
    /* With no workers the master thread (index 0) has to do their job too, so it gets the full
       list of services and handlers. */
    int full = ctx->index != 0 || ov_lspoam_workers() == 0;
    const int *services = full ? worker_services : master_services;
    int count = full ? (int)(sizeof worker_services / sizeof *worker_services) : 1;
    for (int i = 0; i < count; i++)
        ov_nsm_client_add_service(nc, services[i]);
    ov_nsm_client_set_handler(nc, NSM_MSG_SERVICE_REPLY, ov_nsm_default_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ADD, ov_gen_iface_nsm_link_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ATTR_UPDATE, ov_gen_iface_nsm_update_cb);
    if (full) {
        ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_ADD, ov_gen_iface_nsm_addr_cb);
        ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_DELETE, ov_gen_iface_nsm_addr_cb);
        ov_nsm_client_set_handler(nc, NSM_MSG_TUNNEL_ADD, ov_lspoam_recv_lsp_add);
        ov_nsm_client_set_handler(nc, NSM_MSG_TUNNEL_DELETE, ov_lspoam_recv_lsp_del);
        ov_nsm_client_set_handler(nc, NSM_MSG_OUT_LABEL_REPLY, nsm_out_label_reply);
        ov_nsm_client_set_handler(nc, NSM_MSG_IN_LABEL_REPLY, nsm_in_label_reply);
    }
    ov_nsm_client_set_current(nc);
    ov_nsm_client_start(nc);
    return nc;
}

/* ---- the descriptor ------------------------------------------------------ */

/* The statistics module: the group record, the path, and the table of the
 * node's statistics (each its type byte 2, the byte 1 beside it, 16 bits of
 * 0 and the name in a 56-byte field). */
struct lspoam_stat_record {
    uint32_t id;
    const char *path;
};
/* A row takes 60 bytes: 1 + 1 + 2 before the name and 56 for it. The longest name in use has 35
   characters, so each still ends in a zero byte. */
struct lspoam_stat_row {
    uint8_t type;
    uint8_t one;
    uint16_t zero;
    char name[56];
};
static const struct lspoam_stat_record stat_record = {1000, "OvRouter/LSPOAM/"};
#define ROW(text) {2, 1, 0, text}
static const struct lspoam_stat_row stat_rows[LSPOAM_STAT_COUNT] = {
    ROW("LSPOAM Number Of Routers Configured"), ROW("LSPOAM Number Of Routers Running"),
    ROW("LSPOAM BFD PDUs Tx"),                  ROW("LSPOAM BFD PDUs Rx"),
    ROW("LSPOAM BFD Session Count"),            ROW("LSPOAM BFD Up-Sessions"),
    ROW("LSPOAM BFD Sessions Flap Count"),      ROW("LSPOAM LSP Ping Request Tx"),
    ROW("LSPOAM LSP Ping Request Rx"),          ROW("LSPOAM LSP Ping Reply Tx"),
    ROW("LSPOAM LSP Ping Reply Rx"),
};
#undef ROW
static struct ov_stat_group stat_group = {(uintptr_t)&stat_record, (uintptr_t)stat_rows, "OvRouter/LSPOAM/",
                                          LSPOAM_STAT_COUNT};

static void lspoam_es_event(void *payload)
{
    /* Event-service objects of BFD sessions arrive with the sessions. */
    (void)payload;
}

/* Fills the descriptor through which the daemon core reaches this module, and registers the
   interface hooks, message handlers, OAM and BFD parts. The descriptor is zeroed first, so any
   entry not set below is NULL or 0. */
void ov_lspoam_daemon_desc_init(struct ov_daemon_desc *desc)
{
    memset(desc, 0, sizeof *desc);
    desc->name = "lspoam";
    desc->vty_port = LSPOAM_VTY_PORT;
    desc->vty_path = LSPOAM_VTY_PATH;
    desc->module_id = LSPOAM_PROTOCOL_ID;
    desc->nice = 1;
    desc->nice_increment = -10;
    desc->worker_count = ov_lspoam_override_no_child_threads;
    desc->read_rounds = 1;
    desc->read_quota = 2000;
    desc->port_ctx = (void *(*)(int))ov_lspoam_port_instance_create;
    desc->port_clear = ov_lspoam_port_instance_reset;
    desc->thread_init = ov_lspoam_thread_init;
    desc->thread_port_init = ov_lspoam_thread_port_instance_create;
    desc->port_ctx_free = ov_lspoam_port_instance_free;
    desc->thread_port_free = ov_lspoam_thread_port_instance_free;
    desc->thread_end = ov_lspoam_thread_end;
    desc->worker_clear = ov_lspoam_thread_port_instance_reset;
    desc->port_thread = ov_lspoam_thread_port_label_clients_init;
    desc->frame_to_worker = ov_lspoam_frame_select_thread;
    desc->es_select = ov_lspoam_es_select_thread;
    desc->incoming[OV_PRIO_FRAME] = ov_lspoam_msg_dispatch;
    desc->incoming[OV_PRIO_SHARED] = ov_lspoam_inter_thread_communication_msg_handler;
    desc->send_prio = ov_lspoam_send_prio_msg;
    desc->nsm_client = 1;
    /* The counts and lists are the same arrays that ov_lspoam_nsm_client_create uses, so the
       descriptor and the clients agree on the services. */
    desc->worker_nsm_service_count = (int)(sizeof worker_services / sizeof *worker_services);
    desc->worker_nsm_services = worker_services;
    desc->main_nsm_service_count = 1;
    desc->main_nsm_services = master_services;
    desc->stat_group_count = 1;
    desc->stat_groups = &stat_group;
    /* Tells the statistics service how to walk the rows: a step of 60 bytes, the name at offset 4
       and 56 bytes long. It is static, like the hooks below, so its address stays valid after this
       function returns. */
    static const struct ov_stat_rows rows = {1000, stat_rows, sizeof stat_rows[0], offsetof(struct lspoam_stat_row, name),
                                             sizeof stat_rows[0].name, 0};
    ov_stat_service_rows(&stat_group, &rows);
    desc->if_create = ov_bfd_iface_if_create;
    desc->if_delete = ov_bfd_iface_if_destroy;
    (void)lspoam_es_event;
    static struct if_hooks hooks = {ov_bfd_iface_if_create, ov_bfd_iface_if_destroy};
    ov_gen_set_if_hooks(&hooks);
    ov_gen_set_keep_unneeded(ov_bfd_iface_keep);
    ov_lspoam_msg_handlers_register();
    ov_lspoam_oam_init();
    ov_lspoam_bfd_init();
}

/* ---- the receive seam ------------------------------------------------------ */

static ov_lspoam_rx_fn rx_hook;
void ov_lspoam_set_rx_hook(ov_lspoam_rx_fn fn) { rx_hook = fn; }

/* The point where a packet leaves the queues. Without a hook it is dropped. On the path through
   the drain, packet and stack are freed as soon as the hook returns, so a receiver that wants to
   keep either has to copy it. */
void ov_lspoam_packet_rx(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                         uint32_t bottom_label, uint32_t routing_label, uint32_t depth, const uint32_t *stack,
                         uint8_t router_alert, uint16_t info)
{
    if (rx_hook)
        rx_hook(iface, packet, length, bottom_label, routing_label, depth, stack, router_alert, info);
}
