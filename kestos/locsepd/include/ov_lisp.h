/* locsepd: the LISP daemon on the daemon core. Its threads and per-port
 * state, the daemon messages from libprotoemu (application 23), its log
 * call and inter-thread messages, the LISP interfaces with their UDP 4342
 * control sockets, the routers and their learned-information replies, and
 * the control-packet I/O with the port's 41 counters.
 *
 * Thread 0 handles every daemon message, event-service event and NSM
 * message; child threads (one per processor but the first) run the work
 * thread 0 posts to them as plug-in messages. */
#ifndef LOCSEPD_OV_LISP_H
#define LOCSEPD_OV_LISP_H

#include <netinet/in.h>
#include <pthread.h>
#include <stdint.h>
#include <sys/socket.h>

#include "if.h"
#include "linklist.h"
#include "ov_cursor.h"
#include "ov_gen_router.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_thread_msg.h"
#include "ov_wire_lisp.h"
#include "prefix.h"
#include "stream.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LISP_VTY_PORT 2622
#define OV_LISP_VTY_PATH "/tmp/.locsepd"
#define OV_LISP_STAT_PATH "OvRouter/LISP/"
#define OV_LISP_STAT_GROUP_WORD 1000
#define OV_LISP_STAT_TYPE_WORD 0x102
#define OV_LISP_STAT_COUNT 41
#define OV_LISP_MODULE 26
#define OV_LISP_CPU_BITMAP "/proc/octeon_rx_disabled_cpu_bitmap"
#define OV_LISP_BUF_SIZE 1500
#define OV_LISP_CONTROL_PORT 4342
#define OV_LISP_DATA_PORT 4341
#define OV_LISP_MIN_PACKET 12
#define OV_LISP_SRC_ADDR_LEN 28
#define OV_LISP_RATE_GROUPS 4
#define OV_LISP_DEFERRED_BATCH 100
/* Datagrams read by one call on a readable socket, and packets sent by
 * one call while a send batch is open. */
#define OV_LISP_RX_BATCH 16
#define OV_LISP_TX_BATCH 16
#define OV_LISP_PIPE_CHUNK 100
#define OV_LISP_TABLE_BUCKETS 1024
#define OV_LISP_PRIO_LEARNED 2
#define OV_LISP_PRIO_ANSWER 6

/* Memory types, group OV_LISP_MODULE. 900 to 905 are the tunnel
 * database's, which every daemon links: the six LISP types that would sit
 * there follow the last type in use instead. */
enum ov_lisp_mtype {
    MTYPE_OV_LISP = 889,
    MTYPE_OV_LISP_IFACE = 890,
    MTYPE_OV_LISP_ROUTER = 891,
    MTYPE_OV_LISP_TABLE = 892,
    MTYPE_OV_LISP_GLOBAL_TABLE = 893,
    MTYPE_OV_LISP_MS_MR = 894,
    MTYPE_OV_LISP_REMOTE_EID_RANGE = 895,
    MTYPE_OV_LISP_LOCAL_EID_RANGE = 896,
    MTYPE_OV_LISP_LOCATOR = 897,
    MTYPE_OV_LISP_MS_RECORD = 898,
    MTYPE_OV_LISP_DB = 899,
    MTYPE_OV_LISP_DB_TABLE_ENTRY = 1085,
    MTYPE_OV_LISP_RLOC_INFO = 1086,
    MTYPE_OV_LISP_PER_PREFIX_LEN_RANGE = 1087,
    MTYPE_OV_LISP_RANGE_CTX = 1088,
    MTYPE_OV_LISP_RLOC_CTX = 1089,
    MTYPE_OV_LISP_MAP_REQUEST_CONTEXT = 1090,
    MTYPE_OV_LISP_RECORD = 906,
    MTYPE_LISP_MAP_REQUEST_RECORD = 907,
    MTYPE_OV_LISP_MAP_REGISTER_CONTEXT = 908,
    MTYPE_OV_LISP_REMOTE_EID_LEARNED_INFO = 909,
    MTYPE_OV_LISP_REMOTE_EID_RLOC_LEARNED_INFO = 910,
    MTYPE_OV_LISP_SITE_EID_RANGE = 911,
    MTYPE_OV_LISP_RLOC_PREFIX = 912,
    MTYPE_OV_LISP_MS_LEARNED_STAT = 913,
    MTYPE_OV_LISP_MAP_SERVER_LEARNED_INFO = 914,
    MTYPE_OV_LISP_REMOTE_PEER_LEARNED_STAT = 915,
    MTYPE_OV_LISP_MS_ETR_TIMEOUT_DB_INFO = 916,
    MTYPE_OV_LISP_MS_ETR_TIMEOUT_INFO = 917,
    MTYPE_OV_LISP_SOCKET_INFO = 918,
    MTYPE_OV_LISP_RECV_THREAD_CONTEXT = 919,
    MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT = 920,
    MTYPE_OV_LISP_PACKET_INFO = 921,
    MTYPE_OV_LISP_MAP_REQ_TX_THREAD_CONTEXT = 922,
    MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT = 923,
    MTYPE_OV_LISP_MAP_REG_TX_THREAD_CONTEXT = 924
};
#define OV_LISP_MTYPE_COUNT 36
struct ov_lisp_mtype_row {
    int id;
    const char *name;
    const char *text; /* NULL: the name is the text */
};
extern const struct ov_lisp_mtype_row ov_lisp_mtypes[OV_LISP_MTYPE_COUNT];

/* ---- statistics ---------------------------------------------------------- */
struct ov_lisp_stat_row {
    uint32_t type_word;
    const char *name;
};
extern const struct ov_lisp_stat_row ov_lisp_stats[OV_LISP_STAT_COUNT];

/* Counter types: the daemon names a counter by its type; a fixed table
 * maps the type to the statistics column. */
enum ov_lisp_stat_type {
    OV_LISP_ST_MSMR_CFG = 0,
    OV_LISP_ST_MSMR_UP = 1,
    OV_LISP_ST_ITR_CFG = 2,
    OV_LISP_ST_ITR_UP = 3,
    OV_LISP_ST_ETR_CFG = 4,
    OV_LISP_ST_ETR_UP = 5,
    OV_LISP_ST_XTR_CFG = 6,
    OV_LISP_ST_XTR_UP = 7,
    OV_LISP_ST_ENCAP_MAP_REQ_TX = 8,
    OV_LISP_ST_RLOC_PROBE_REQ_TX = 9,
    OV_LISP_ST_MAP_REPLY_RX = 10,
    OV_LISP_ST_RLOC_PROBE_REPLY_RX = 11,
    OV_LISP_ST_NEG_MAP_REPLY_RX = 12,
    OV_LISP_ST_MAP_REGISTER_RX = 13,
    OV_LISP_ST_MAP_NOTIFY_TX = 14,
    OV_LISP_ST_MAP_REQ_TX = 15,
    OV_LISP_ST_ENCAP_MAP_REQ_RX = 16,
    OV_LISP_ST_RLOC_PROBE_REQ_RX = 17,
    OV_LISP_ST_MAP_REPLY_TX = 18,
    OV_LISP_ST_RLOC_PROBE_REPLY_TX = 19,
    OV_LISP_ST_NEG_MAP_REPLY_TX = 20,
    OV_LISP_ST_MAP_REGISTER_TX = 21,
    OV_LISP_ST_MAP_NOTIFY_RX = 22,
    OV_LISP_ST_MAP_REQ_RX = 23,
    OV_LISP_ST_MAP_REQ_FMT_ERR = 32,
    OV_LISP_ST_MAP_REPLY_FMT_ERR = 33,
    OV_LISP_ST_MAP_REGISTER_FMT_ERR = 34,
    OV_LISP_ST_MAP_NOTIFY_FMT_ERR = 35,
    OV_LISP_ST_EIDS_REQUESTED = 39,
    OV_LISP_ST_EIDS_RESOLVED = 40
};
#define OV_LISP_STAT_TYPES 41
extern const uint8_t ov_lisp_stat_slot[OV_LISP_STAT_TYPES];

void ov_lisp_stat_inc(int type, int32_t amount);
struct ov_lisp_router;
int ov_lisp_router_cfg_stat_type(const struct ov_lisp_router *r);
int ov_lisp_router_up_stat_type(const struct ov_lisp_router *r);
/* A learned-statistics record's 13 counters, numbered 1 to 13. */
#define OV_LISP_LEARNED_COUNTERS 13
struct ov_lisp_learned_stat {
    uint32_t counter[OV_LISP_LEARNED_COUNTERS];
};
void ov_lisp_learned_stat_inc(int number, struct ov_lisp_learned_stat *record);

/* ---- per-port contexts ------------------------------------------------- */

/* What the daemon messages of one port can make, at most: every object
 * (routers, MS/MRs, remote and local ranges, locators, accept prefixes,
 * site EID ranges), the EID tables (each an instance, with its hashes and
 * databases), and the EIDs of the remote and of the local ranges (bitmaps,
 * Map-Requests and Map-Registers). An add past one is refused, answered
 * OV_LISP_RC_REFUSED, logged at level 2 and counted in `refused`. */
enum ov_lisp_budget {
    OV_LISP_BUDGET_OBJECTS,
    OV_LISP_BUDGET_TABLES,
    OV_LISP_BUDGET_REMOTE_EIDS,
    OV_LISP_BUDGET_LOCAL_EIDS,
    OV_LISP_BUDGETS
};
#define OV_LISP_PORT_OBJECTS_MAX 65536u
#define OV_LISP_PORT_TABLES_MAX 4096u
#define OV_LISP_PORT_REMOTE_EIDS_MAX (1u << 24)
#define OV_LISP_PORT_LOCAL_EIDS_MAX (1u << 24)
/* Interfaces held until NSM reports them, each with its frame. */
#define OV_LISP_PORT_PENDING_IFACES_MAX 1024u
/* A refused add; the library reads it as an unclassified error. */
#define OV_LISP_RC_REFUSED 5

/* The per-port LISP protocol context; thread 0 owns it. The router table
 * and the pending-interface map are the core's generic ones of the port on
 * thread 0. */
struct ov_lisp_thread_ctx {
    struct stream *buf;
    struct list *site_eid_ranges; /* owns its MTYPE_OV_LISP_SITE_EID_RANGE entries */
    struct list *sites;           /* MS/MR records; owns them */
    struct list *advertising;     /* MS/MR routers advertising themselves; owns nothing */
    struct list *learned_queue;   /* EID-to-RLOC requests waiting for the drain event */
    struct thread *learned_drain;
    /* Thread 0's, with child threads: the tables whose workers are due
     * fresh copies of them, and the event that sends those once the
     * message or event being handled is done (ov_lisp_table_views_due). */
    struct list *views_due;
    struct thread *views_send;
    uint8_t remote_cursor;        /* child thread of the next remote-range work */
    uint8_t local_cursor;         /* child thread of the next local-range work */
    /* What the port holds of each budget, and the adds refused for one:
     * atomic builtins, for the last chunk of a local range goes on its
     * worker. They survive a port clear: what still goes afterwards gives
     * its share back. */
    uint32_t held[OV_LISP_BUDGETS];
    uint32_t refused;
    /* Registration entries (runs and contexts) of every map-server
     * database (db5) of the port, and the records refused for the limits
     * (thread 0's). */
    uint32_t ms_entries;
    uint32_t ms_refused;
    /* The Map-Register packets of TTL 0 that the daemon message or event
     * being handled may still send: what goes withdraws its registrations
     * as one registration pass would, at most a pass's packets under the
     * port's Map-Register credit (thread 0's). */
    uint32_t withdrawal_left;
};

/* 0 and `amount` taken from the port's budget, or -1: the port holds its
 * limit, which is logged (naming `what`) and counted. Without a port
 * context (a codec test) nothing is counted. */
int ov_lisp_budget_take(int which, uint32_t amount, const char *what);
void ov_lisp_budget_give(int which, uint32_t amount);
uint32_t ov_lisp_budget_held(int which);

/* The hand-off of received packets to a thread: another thread appends to
 * `shared` under `lock` and writes a byte to the pipe; the owning thread
 * takes the whole list and dispatches from `pending` in batches. Every
 * thread reads its own sockets, so nothing hands a packet over: a record
 * names its interface, and a filler would have to hold the interface's
 * release back until the record is served. */
struct ov_lisp_recv_ctx {
    pthread_mutex_t lock; /* guards shared */
    struct list *shared;  /* struct ov_lisp_packet_info */
    int pipe[2];
    struct list *pending; /* the owning thread's own */
    struct thread *drain;
    uint8_t stop;
};

struct ov_lisp_tx_holder {
    struct list *list;
};

/* The per-thread, per-port receive context. */
struct ov_lisp_port_ctx {
    struct stream *buf;
    uint32_t buf_size;
    struct ov_lisp_recv_ctx *rx;
    struct ov_lisp_tx_holder *map_req_tx;
    struct ov_lisp_tx_holder *map_reg_tx;
    uint16_t log_seq;
    /* This thread's own: the remote-range chunks whose queries its loop
     * holds (timers, pass contexts, the view), which it stops itself at
     * its end. */
    struct list *held;
    struct list *held_local; /* the same of the local ranges' chunks */
};

void ov_lisp_daemon_defaults(struct ov_daemon_desc *desc);
void *ov_lisp_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc);
int ov_lisp_override_no_child_threads(int no_cores);
/* The value written for n processors: bits 1 to n - 1 set; 0 when it does
 * not fit the 32-bit word. */
uint32_t ov_lisp_cpu_bitmap(unsigned no_cores);
void ov_lisp_write_cpu_bitmap(uint32_t value);
unsigned ov_lisp_next_child_thread(unsigned cursor);
int ov_lisp_child_threads(void);
int ov_lisp_thread_index(void);
/* Set on thread 0 once the child threads have ended (the daemon's
 * teardown): what it still frees goes at once, with nobody to tell. */
int ov_lisp_children_ended(void);
void *ov_lisp_thread_ctx_create(int port);
void ov_lisp_thread_ctx_reset(ov_done_fn then);
void ov_lisp_thread_ctx_free(void *ctx);
void *ov_lisp_port_ctx_create(int zero);
void ov_lisp_port_ctx_reset(ov_done_fn then);
void ov_lisp_port_ctx_free(void *ctx);
struct ov_lisp_thread_ctx *ov_lisp_thread_ctx_current(void);
struct ov_lisp_port_ctx *ov_lisp_port_ctx_current(void);
void ov_lisp_recursive_mutex_init(pthread_mutex_t *m);
/* The MS/MR records of the site list go through this destructor. */
void ov_lisp_set_ms_mr_destroy(void (*fn)(void *record));

/* ---- messages, answers and logs ---------------------------------------- */

/* A daemon message: the core's frame holder; headers in host order while
 * a handler runs. */
typedef struct ov_lib_frame ov_lisp_msg;
typedef int (*ov_lisp_msg_handler_fn)(ov_lisp_msg *msg, uint8_t subcode);

void ov_lisp_msg_entry(void *payload, uint8_t kind, uint8_t extra, uint16_t length);
/* The priority sender (main thread): a frame of send class 2 to the
 * high-priority queue, 5 the low, 6 the lower, where trace texts may be
 * dropped once it is full and answers are not. */
int ov_lisp_frame_send(uint8_t *frame, int send_class);
ov_lisp_msg_handler_fn ov_lisp_msg_handler_get(uint8_t code);
void ov_lisp_msg_handler_set(uint8_t code, ov_lisp_msg_handler_fn fn);
/* The module table's register function of code `arg`. */
int ov_lisp_msg_handlers_register(void);
extern struct ov_init_entry ov_lisp_module_table[OV_LISP_MSG_CODE_COUNT];
/* The payload as a bounded reader: the bytes that arrived. */
struct ov_rd ov_lisp_payload(const ov_lisp_msg *msg);
uint32_t ov_lisp_payload_len(const ov_lisp_msg *msg);
/* Answers with the same frame, return code set, at a priority (2 high,
 * 5 low, 6 lower, else the default queue); the record is consumed. */
int ov_lisp_reply(ov_lisp_msg *msg, uint8_t rc, int priority);
/* A frame in network order onto the chassis queue of its priority. */
int ov_lisp_frame_post(uint8_t *frame, uint16_t length, int priority);
void ov_lisp_msg_drop(ov_lisp_msg *msg);

int ov_lisp_log_on(int level);
void ov_lisp_log(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
typedef void (*ov_lisp_log_hook_fn)(int level, const char *text);
void ov_lisp_set_log_hook(ov_lisp_log_hook_fn fn);

/* Event-service events (deactivations) go to this callback. */
void ov_lisp_set_es_handler(ov_es_event_fn fn);
/* Blocking activation: the instance of a pending activation of
 * {list, index}, found before the add is handled and answered after it. */
struct ov_lisp_blocking {
    int found;
    uint32_t instance;
};
void ov_lisp_blocking_find(struct ov_lisp_blocking *b, uint32_t event, uint32_t list, uint32_t index,
                           const char *text);
void ov_lisp_blocking_done(const struct ov_lisp_blocking *b, const char *text, uint32_t index);
#define OV_LISP_ES_ACTIVATE 3
#define OV_LISP_ES_ACTIVATE_SITE 19
#define OV_LISP_ES_LIST_ROUTER 101
#define OV_LISP_ES_LIST_SITE 102

/* ---- plug-in messages ---------------------------------------------------- */
enum ov_lisp_plugin_type {
    OV_LISP_PI_MSMR_UP = 1,
    OV_LISP_PI_MSMR_DOWN = 2,
    OV_LISP_PI_MSMR_ASK = 3,
    OV_LISP_PI_REMOTE_START = 4,
    OV_LISP_PI_REMOTE_STOP = 5,
    OV_LISP_PI_LOCAL_START = 6,
    OV_LISP_PI_LOCAL_STOP = 7,
    OV_LISP_PI_LOCAL_WITHDRAW = 8,
    OV_LISP_PI_NOTIFY_MAIN = 10,
    OV_LISP_PI_NOTIFY = 11,
    OV_LISP_PI_PIECE_DONE = 12,
    OV_LISP_PI_RELEASE = 13,
    OV_LISP_PI_INTERNAL_QUERY = 14 /* to thread 0: a worker's query of an MS/MR of this daemon */
};
#define OV_LISP_PI_TYPE_MAX 20
/* Advertisement form (types 1 to 3). */
#define OV_LISP_PI_ADV_IID 0
#define OV_LISP_PI_ADV_ROUTER 4
#define OV_LISP_PI_ADV_PORT 8
#define OV_LISP_PI_ADV_LEN 12
/* Object form: a flags byte and two object pointers. */
#define OV_LISP_PI_OBJ_LEN 24
#define OV_LISP_PI_SERVED 1 /* payload byte: set once a handler has taken the message */
struct ov_lisp_pi_obj {
    uint8_t flags;
    void *first;
    void *second;
};
#define OV_LISP_PI_F_QUEUED 0x04 /* type 4 */
#define OV_LISP_PI_F_CANCEL 0x01 /* type 5 */
#define OV_LISP_PI_F_DESTROY 0x02
#define OV_LISP_PI_F_VIEW 0x08 /* types 4 and 6: only a fresh view for the chunk */

void ov_lisp_plugin_msg_handler(void *payload, uint8_t type, uint8_t extra, uint16_t size);
int ov_lisp_plugin_post(uint8_t type, int thread, const struct ov_lisp_pi_obj *obj);
void ov_lisp_ms_mr_advertise(uint8_t type, uint32_t port_id, uint32_t router_index, uint32_t instance);
int ov_lisp_post_remote_ctx_start(void *ctx, int thread, int already_queued);
int ov_lisp_post_remote_ctx_view(void *ctx, int thread);
int ov_lisp_post_remote_ctx_stop(void *ctx, int cancel_only, int destroy, int thread, void *range);
int ov_lisp_post_local_ctx_start(void *ctx, int thread);
int ov_lisp_post_local_ctx_stop(void *ctx, int thread);
int ov_lisp_post_local_ctx_view(void *ctx, int thread);
int ov_lisp_post_local_ctx_withdraw(void *ctx, int thread);
int ov_lisp_post_notify_main(void *obj);

/* What later engines fill: the work a plug-in message starts. Each is
 * called on the thread the message went to; NULL does nothing. */
struct ov_lisp_plugin_hooks {
    void (*advertise)(uint8_t type, uint32_t instance, uint32_t router_index, uint32_t port_id);
    void (*remote_start)(void *ctx, int already_queued);
    void (*remote_stop)(void *ctx, void *range, uint8_t flags);
    void (*local_start)(void *ctx);
    void (*local_stop)(void *ctx);
    void (*local_withdraw)(void *ctx);
    void (*piece_done)(void *owner);
    /* A fresh copy of the table for a chunk whose work runs. */
    void (*remote_view)(void *ctx);
    void (*local_view)(void *ctx);
};
void ov_lisp_set_plugin_hooks(const struct ov_lisp_plugin_hooks *hooks);

/* Deferred release of a record that child threads may still touch: every
 * child thread is told once (type 13) and the last one hands the record
 * back to thread 0, which frees it. Without child threads it goes at once. */
typedef void (*ov_lisp_release_fn)(void *obj);
void ov_lisp_release(void *obj, ov_lisp_release_fn release);

/* ---- interfaces and sockets -------------------------------------------- */

#define OV_LISP_IF_F_TX 0x01
#define OV_LISP_IF_F_STARTED 0x02
#define OV_LISP_IF_F_DELETED 0x04
#define OV_LISP_IF_F_ALL_V6 0x08
#define OV_LISP_IF_F_V4 0x10
#define OV_LISP_IF_F_DESTROYING 0x40

struct ov_lisp_interface;

struct ov_lisp_socket_info {
    int fd;
    struct prefix addr;
    struct ov_lisp_interface *iface;
    /* The interface's kernel index and device name when the socket opened:
     * what a send outside the interface's lock needs of it. */
    uint32_t ifindex;
    char name[16];
};

struct ov_lisp_thread_socks {
    struct list *socks; /* struct ov_lisp_socket_info */
    struct ov_lisp_socket_info *v4;
    struct ov_lisp_socket_info *v6;
};

struct ov_lisp_interface {
    struct ov_gen_iface *gen;
    uint8_t flags;
    uint8_t conn_type; /* 0 connected, 1 unconnected, 2 other */
    int threads;       /* records in per_thread */
    struct ov_lisp_thread_socks *per_thread;
    struct list *reads; /* struct ov_lisp_socket_info, registered with thread 0's loop */
    pthread_mutex_t lock; /* recursive; guards per_thread */
    struct ov_lisp_router *router;
    uint32_t router_index;
    uint32_t index; /* the LISP interface index (local id) */
    struct prefix started_addr;
    /* Whether a pass may send through it (bound, up, not being destroyed):
     * thread 0 sets it as those change, the workers' passes read it, both
     * with the atomic builtins. */
    uint8_t usable;
    /* Sends under way on a descriptor taken from the per-thread table, which
     * run outside `lock`: a descriptor leaves the table under the lock and is
     * closed only once this is back to 0 (atomic builtins). */
    uint32_t sending;
};

void *ov_lisp_iface_create(void *gen);
void ov_lisp_iface_destroy(void *user);
int ov_lisp_iface_if_create(struct interface *ifp);
int ov_lisp_iface_if_destroy(struct interface *ifp);
void ov_lisp_iface_update(struct interface *ifp);
void ov_lisp_iface_refresh(struct interface *ifp);
void ov_lisp_iface_addr_add(struct interface *ifp, struct connected *c);
void ov_lisp_iface_addr_del(struct interface *ifp, struct prefix *p);
void ov_lisp_iface_down(struct interface *ifp);
int ov_lisp_iface_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
int ov_lisp_sock_init(struct ov_lisp_interface *iface, uint16_t port, int *fd, const struct prefix *addr);
void ov_lisp_iface_stop(struct ov_lisp_router *r, struct ov_lisp_interface *iface);
struct ov_lisp_interface *ov_lisp_router_tx_iface(struct ov_lisp_router *r);
struct ov_lisp_interface *ov_lisp_iface_of(struct interface *ifp);
struct ov_lisp_socket_info *ov_lisp_socket_info_new(void);
void ov_lisp_socket_info_free(void *rec);
const char *ov_lisp_iface_name(const struct ov_lisp_interface *iface);
uint32_t ov_lisp_iface_id(const struct ov_lisp_interface *iface);
uint32_t ov_lisp_iface_kernel_index(const struct ov_lisp_interface *iface);
/* The per-thread record of the calling thread: index 0 without child
 * threads, else the child thread's number minus 1; NULL for an interface
 * without them. */
struct ov_lisp_thread_socks *ov_lisp_iface_thread_socks(struct ov_lisp_interface *iface);

/* The router work an interface start or stop sets going (engines of later
 * issues fill it); NULL does nothing. */
struct ov_lisp_router_hooks {
    void (*map_requests_start)(struct ov_lisp_router *r);
    void (*map_requests_stop)(struct ov_lisp_router *r);
    void (*map_registers_start)(struct ov_lisp_router *r);
    void (*map_registers_stop)(struct ov_lisp_router *r);
    /* Every EID table's instance id of a router, for the MS/MR
     * self-advertisement: calls fn once per table. */
    void (*each_table)(struct ov_lisp_router *r, void (*fn)(struct ov_lisp_router *r, uint32_t iid));
    /* Destroys every EID table of the router and its container. */
    void (*tables_destroy)(struct ov_lisp_router *r);
    /* The records of one table for a learned-information reply. */
    void (*learned_records)(struct ov_lisp_router *r, void *table, uint8_t subcode, void *packer);
};
void ov_lisp_set_router_hooks(const struct ov_lisp_router_hooks *hooks);
const struct ov_lisp_router_hooks *ov_lisp_router_hooks_get(void);

/* ---- routers --------------------------------------------------------------- */

#define OV_LISP_RF_MODE 0x03
#define OV_LISP_RF_STANDALONE 0x04
/* Its own bit: "being destroyed" must not read as a service mode. */
#define OV_LISP_RF_DESTROYING 0x80

struct ov_lisp_router {
    uint32_t router_id;
    uint32_t started_ifaces;
    uint32_t port_id;
    uint8_t flags;
    uint64_t nonce;
    struct hash_table *tables; /* by 32-bit table index; filled with EID tables */
    /* The same tables by instance id (one table an instance): a table add
     * of thousands of instances looks each up once, not with a walk of
     * every table. Under `lock`, as `tables`. */
    struct hash_table *by_instance;
    pthread_mutex_t lock;      /* recursive; guards tables */
    struct ov_gen_router *gen;
    uint32_t index;
};

int ov_lisp_router_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
struct ov_gen_router *ov_lisp_router_get(uint32_t index, int *existed);
struct ov_gen_router *ov_lisp_router_find(uint32_t index, int *found);
struct ov_lisp_router *ov_lisp_router_by_index(uint32_t index);
struct ov_lisp_router *ov_lisp_router_by_router_id(uint32_t id);
struct ov_lisp_router *ov_lisp_router_by_local_address(const struct prefix *addr);
void *ov_lisp_router_table_find(struct ov_lisp_router *r, uint32_t instance);
uint8_t ov_lisp_router_mode(const struct ov_lisp_router *r);
const char *ov_lisp_mode_name(uint8_t mode);
/* A map-request nonce: one 64-bit value per router from a generator the
 * tests may seed (RFC 6833 wants nonces unpredictable). */
uint64_t ov_lisp_nonce_next(void);
void ov_lisp_nonce_seed(uint64_t seed);
/* The running-counter change when a router's started count moves. */
void ov_lisp_router_iface_started(struct ov_lisp_router *r);
void ov_lisp_router_iface_stopped(struct ov_lisp_router *r);

/* Learned-information reply packer: frames of OV_LISP_LI_FRAME_LEN bytes
 * sent as they fill. */
struct ov_lisp_li_packer {
    uint8_t *frame;  /* the frame being filled, or NULL */
    uint32_t used;   /* payload bytes used (from OV_LISP_LI_CLIENT) */
    uint32_t group;  /* payload offset of the open group's head */
    uint32_t groups; /* groups of this frame */
    uint8_t subcode;
    uint16_t seq;
    uint8_t client[OV_LISP_LI_CLIENT_LEN];
    uint32_t router_index;
    uint32_t records; /* over the whole answer */
    uint32_t frames;  /* sent */
    uint8_t last_more; /* the last frame sent said more follow */
};
#define OV_LISP_LI_PAYLOAD (OV_LISP_LI_FRAME_LEN - OV_FRAME_HEAD_LEN)
/* Opens a group of a table instance (a new frame when none is open). */
void ov_lisp_li_group_open(struct ov_lisp_li_packer *p, uint32_t iid);
/* Room for `need` bytes in the open frame, else the frame goes (more
 * follow) and a new one opens with a group of `iid`. Returns where the
 * bytes go, their count added to the open group's records when `record`. */
uint8_t *ov_lisp_li_reserve(struct ov_lisp_li_packer *p, uint32_t need, uint32_t iid, int record);
void ov_lisp_li_group_close(struct ov_lisp_li_packer *p, uint32_t close_below, int more_tables);
void ov_lisp_li_finish(struct ov_lisp_li_packer *p);

/* ---- packet I/O -------------------------------------------------------- */

struct ov_lisp_packet_info {
    struct ov_lisp_interface *iface;
    struct stream *s;
    uint8_t src[OV_LISP_SRC_ADDR_LEN];
};

/* A role's operation: (interface, stream at the LISP header, source
 * address, remaining length). */
typedef int (*ov_lisp_rx_fn)(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                             uint32_t length);
#define OV_LISP_ROLE_SLOTS 12
enum ov_lisp_role { OV_LISP_ROLE_ITR = 0, OV_LISP_ROLE_ETR = 1, OV_LISP_ROLE_MS = 2, OV_LISP_ROLE_MSMR = 3 };
#define OV_LISP_ROLES 4
/* The four role tables; the engines of later issues fill their slots. */
extern ov_lisp_rx_fn ov_lisp_role_ops[OV_LISP_ROLES][OV_LISP_ROLE_SLOTS];

enum ov_lisp_pkt_type {
    OV_LISP_PKT_MAP_REQUEST = 1,
    OV_LISP_PKT_MAP_REPLY = 2,
    OV_LISP_PKT_MAP_REGISTER = 3,
    OV_LISP_PKT_MAP_NOTIFY = 4,
    OV_LISP_PKT_ECM = 8
};
const char *ov_lisp_pkt_type_name(uint8_t type);

/* A received message's stated length, cut to the bytes the stream still
 * holds: what every receiver reads at most. */
static inline uint32_t ov_lisp_rx_length(const struct stream *s, uint32_t length)
{
    uint32_t left = stream_get_remaining(s);
    return length < left ? length : left;
}

int ov_lisp_sock_read(struct ov_io_ctx *io);
int ov_lisp_packet_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                           socklen_t src_len, uint32_t bytes);
int ov_lisp_deferred_rx_wakeup(struct ov_io_ctx *io);
int ov_lisp_deferred_rx_run(struct thread *t);
void ov_lisp_list_join(struct list *dst, struct list *src);
void ov_lisp_packet_info_free(void *rec);
/* Sends `length` bytes of the stream to `dst`:`port` through the calling
 * thread's socket of the interface and counts `counter_type`. The one
 * order of every address a send takes is the sockets' own: IPv4 in network
 * order, as socket addresses, MS/MR addresses and ITR-RLOCs hold it. The
 * EID databases hold IPv4 locators as host-order numbers (so that +1 is
 * the next address): a locator goes through ov_lisp_prefix_to_wire on its
 * way here, never as it is. */
int ov_lisp_pkt_send(struct ov_lisp_interface *iface, struct stream *s, uint32_t length, uint16_t port,
                     const struct prefix *dst, int ipv4, int counter_type);
int ov_lisp_sendto_ipv4(struct ov_lisp_interface *iface, struct ov_lisp_socket_info *sock, struct stream *s,
                        uint32_t length, uint16_t port, const struct prefix *dst);
int ov_lisp_sendmsg_ipv6(struct ov_lisp_interface *iface, struct ov_lisp_socket_info *sock, struct stream *s,
                         uint32_t length, uint16_t port, const struct prefix *src, const struct prefix *dst);
const char *ov_lisp_prefix_text(const struct prefix *p, char *out, size_t size);
/* Takes every packet ov_lisp_pkt_send would send (the tests' capture);
 * NULL sends again. */
typedef int (*ov_lisp_send_hook_fn)(struct ov_lisp_interface *iface, struct stream *s, uint32_t length, uint16_t port,
                                    const struct prefix *dst, int ipv4);
void ov_lisp_set_send_hook(ov_lisp_send_hook_fn fn);
/* Between these, the calling thread's IPv4 packets are queued and leave
 * together (at the end, when the queue is full, or before a packet that
 * is not queued); they nest. */
void ov_lisp_tx_batch_begin(void);
void ov_lisp_tx_batch_end(void);

#ifdef __cplusplus
}
#endif

#endif
