/* Inter-thread message queues. For every thread and port there is an
 * incoming set (work for that thread) and an outgoing set (replies from a
 * worker to the main thread), each with five priority lists and a pipe
 * whose byte wakes the receiver's event loop. Messages sent to several
 * threads at once are shared and reference-counted. Without workers a send
 * calls the receiver's handler at once. */
#ifndef MCORE_OV_THREAD_MSG_H
#define MCORE_OV_THREAD_MSG_H

#include <pthread.h>
#include <stdint.h>
#include <sys/types.h>

#include "linklist.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

struct if_db;
struct ov_rate_parking;
struct pal_mem_ctx;

#define OV_MSG_PRIORITIES 5

/* Message types the core uses. */
enum ov_msg_type { OV_MSG_FRAME = 0, OV_MSG_CLEAR = 1, OV_MSG_ES_EVENT = 3, OV_MSG_BROADCAST = 4 };

/* Priorities the core uses: 0 clear and broadcast, 1 frames and events,
 * 2 shared messages, 3 and 4 statistics (outgoing only). */
enum { OV_PRIO_CONTROL = 0, OV_PRIO_FRAME = 1, OV_PRIO_SHARED = 2, OV_PRIO_STAT_PREAMBLE = 3, OV_PRIO_STAT = 4 };

typedef void (*ov_msg_handler)(void *payload, uint8_t type, uint8_t extra, uint16_t size);

struct ov_queue_item {
    void *link;
    uint32_t spare;
    uint8_t type;
    uint8_t extra;
    uint16_t size;
    void *payload;
};

struct ov_locked_list {
    pthread_mutex_t mutex; /* guards list */
    struct list list;
};

struct ov_queue_set {
    uint32_t count; /* guarded by count_mutex */
    int pipe[2];    /* only with workers */
    pthread_mutex_t count_mutex;
    struct ov_locked_list prio[OV_MSG_PRIORITIES];
};

struct ov_port_thread_ctx {
    uint16_t port;
    struct ov_thread_ctx *thread;
    struct ov_queue_set incoming;
    struct ov_queue_set outgoing;
    void *daemon_ctx;
    uint32_t *counters;           /* this thread's counters of the port */
    struct if_db *if_db;          /* the port's interfaces, as this thread sees them */
    struct ov_rate_parking *parks;   /* one parking list per rate-control row */
    /* Per-session statistics publishing of this thread and port: bit 0
     * paused (set and cleared by the main thread). */
    uint8_t stat_publish_flags; /* guarded by stat_mutex */
    pthread_mutex_t stat_mutex;
};

struct ov_thread_ctx {
    struct thread_master *master;
    uint16_t index; /* 0: the main thread */
    pthread_t handle;
    pid_t tid;
    void *init_result;
    struct ov_port_thread_ctx **ports; /* indexed by port */
    struct pal_mem_ctx *mem;
    void *nsm_client;
};

/* The part of the process-wide state the queues need; the start-up fills
 * it once before any thread runs. */
struct ov_msg_runtime {
    int thread_count; /* workers; 0: none */
    uint16_t first_port;
    uint16_t last_port;
    struct ov_thread_ctx *threads; /* thread_count + 1 entries, 0 the main thread */
    ov_msg_handler incoming[OV_MSG_PRIORITIES];
    ov_msg_handler outgoing[OV_MSG_PRIORITIES];
    void (*worker_clear)(void (*done)(void));
    void (*clear_done)(void);
    void (*broadcast)(void *payload, uint16_t size);
};

struct ov_msg_runtime *ov_msg_runtime_get(void);
/* Builds the thread and port records with their queue sets (and pipes when
 * there are workers). */
void ov_msg_runtime_init(int thread_count, uint16_t first_port, uint16_t last_port);
void ov_msg_runtime_free(void);

/* The context key: the calling thread's record. */
struct ov_thread_ctx *ov_thread_ctx_get(void);
void ov_thread_ctx_set(struct ov_thread_ctx *ctx);

void ov_queue_set_init(struct ov_queue_set *set, int with_pipe);
void ov_locked_list_init(struct ov_locked_list *l);
uint32_t ov_queue_set_count(struct ov_queue_set *set);

/* Registers, on the calling thread's loop, the read ends of the incoming
 * pipes of the given thread for every port. */
void ov_queue_register_incoming(struct ov_thread_ctx *ctx);
/* Registers, on the main loop, the outgoing pipes of every thread and port. */
void ov_queue_register_outgoing(void);

int ov_thread_msg_send(struct ov_thread_ctx *ctx, int thread_index, int incoming, int wait, void *payload,
                       uint16_t size, int priority, uint8_t type, uint8_t extra);
int ov_thread_msg_take(struct ov_port_thread_ctx *ptc, int incoming, int priority, int wait, struct list *out);
int incomingMessageQ_read_cb(struct ov_io_ctx *io);
int outgoingMessageQ_read_cb(struct ov_io_ctx *io);
void ov_thread_msg_discard(void);
void ov_lib_child_msg_parse_internal(void *payload, uint8_t type, uint8_t extra, uint16_t size);

/* Shared messages. */
#define OV_MSG_FLAG_SHARED 1
#define OV_MSG_FLAG_RELEASE_EACH 2
#define OV_MSG_FLAG_RELEASE_LAST 4

struct ov_thread_msg {
    uint8_t type;
    uint8_t refcount;
    uint16_t flags;
    void (*release_each)(struct ov_thread_msg *msg);
    void (*release_last)(struct ov_thread_msg *msg);
    pthread_mutex_t mutex; /* recursive; guards refcount and flags once shared */
    uint32_t length;
    uint8_t payload[];
};

struct ov_thread_msg *ov_thread_msg_new(uint8_t type, uint32_t length);
int ov_thread_msg_flag_test(struct ov_thread_msg *msg, int flag);
int ov_thread_msg_flag_change(struct ov_thread_msg *msg, uint16_t bits, int set);
int ov_thread_msg_flag_change_locked(struct ov_thread_msg *msg, uint16_t bits, int set);
int ov_thread_msg_flag_test_locked(struct ov_thread_msg *msg, int flag);
void ov_thread_msg_release(struct ov_thread_msg *msg);
int ov_thread_msg_send_to(struct ov_thread_msg *msg, int count, const int *threads);
int ov_thread_msg_send_others(struct ov_thread_msg *msg);
int ov_thread_msg_send_all(struct ov_thread_msg *msg);
int ov_thread_msg_send_others_all_ports(struct ov_thread_msg *msg);
int ov_thread_msg_send_all_all_ports(struct ov_thread_msg *msg);
int ov_thread_msg_send_one(struct ov_thread_msg *msg, int thread_index);
int ov_thread_msg_send_port(struct ov_thread_msg *msg, int thread_index, uint16_t port);

struct ov_msg_record {
    void *block;
};
void ov_msg_record_free(struct ov_msg_record *record);

/* Port-to-worker map (multi-NIC mode). */
struct ov_port_object {
    uint32_t id;
    uint32_t second_id;
    int16_t worker;
};
void ov_port_worker_map_create(int multinic);
void ov_port_worker_map_free(void);
int ov_port_worker_get(uint32_t id);
void ov_port_worker_set(int operation, const struct ov_port_object *object);

#ifdef __cplusplus
}
#endif

#endif
