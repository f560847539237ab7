/* The daemon framework: start-up with options, the per-port and per-thread
 * records, worker threads, the framed-message channel from libprotoemu on
 * the vty port plus 1000, its four outgoing frame queues, port clear,
 * per-port statistics and rate control.
 *
 * A daemon fills one ov_daemon_desc and hands it to ov_lib_parse_options,
 * which never returns; everything afterwards happens in the daemon's
 * callbacks, always with the current port set. */
#ifndef MCORE_OV_LIB_H
#define MCORE_OV_LIB_H

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

#include "if.h"
#include "linklist.h"
#include "ov_err_read.h"
#include "ov_thread_msg.h"
#include "ov_frame_hdr.h"
#include "prefix.h"
#include "sockunion.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ov_es_data;

typedef void (*ov_done_fn)(void);
typedef int (*ov_init_table_fn)(void);

/* One statistics group: node template, node type, name path, counter count. */
struct ov_stat_group {
    uintptr_t node_template;
    uintptr_t node_type;
    const char *path;
    uintptr_t counters;
};

/* An extra counter: reported on the framed channel, not in a node. */
#define OV_COUNTER_KIND_VALUE 0
#define OV_COUNTER_KIND_DELTA 1
#define OV_REPORT_KIND_DECREASE 1
#define OV_REPORT_KIND_INCREASE 2
struct ov_extra_counter {
    uint32_t index;
    uint32_t report_id;
    uint32_t kind;
};

struct ov_init_entry {
    ov_init_table_fn func;
    uintptr_t arg;
};

struct ov_int_list {
    int count;
    int *values;
};

struct ov_nsm_callback {
    int type;
    int (*func)(void *message);
};

/* The daemon's descriptor; read-only after start except where the core
 * fills defaults. Field order follows what the daemons fill. */
struct ov_daemon_desc {
    void *(*init)(int zero, int (*if_create)(struct interface *), int (*if_delete)(struct interface *));
    void *(*port_ctx)(int port);
    void *(*thread_init)(int zero);
    void *(*thread_port_init)(int zero);
    void (*thread_start)(void);
    void (*port_thread)(void);
    uintptr_t spare1;
    void (*port_clear)(ov_done_fn done);
    uintptr_t spare2;
    void (*worker_clear)(ov_done_fn done); /* required */
    uint8_t daemon_mode;
    uint8_t spare3;
    uint16_t vty_port;
    const char *vty_path;
    const char *config_file;
    int stat_group_count;
    struct ov_stat_group *stat_groups;
    struct ov_init_entry *init_table;
    int init_count;
    int (*worker_count)(int processors);
    void (*unused_cb)(void);
    /* The worker that owns an application frame: -1 drops the copy, another
     * negative value means the daemon kept it. */
    int (*frame_to_worker)(void *frame, int size);
    int (*es_select)(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                     struct ov_es_data *data);
    ov_msg_handler incoming[OV_MSG_PRIORITIES];
    ov_msg_handler outgoing[OV_MSG_PRIORITIES];
    void *es_parser;
    uint32_t nsm_client;
    int worker_nsm_service_count;
    const int *worker_nsm_services;
    int worker_nsm_callback_count;
    const struct ov_nsm_callback *worker_nsm_callbacks;
    int main_nsm_service_count;
    const int *main_nsm_services;
    int main_nsm_callback_count;
    const struct ov_nsm_callback *main_nsm_callbacks;
    uint32_t nsm_flags;
    uint32_t nsm_session_flags;
    uint8_t cpdp;
    void (*cpdp_cb)(void *object, int code, void *data);
    uint8_t module_id;
    uint8_t label_tracker;
    uint8_t nice;
    uint8_t spare4;
    int32_t nice_increment;
    uintptr_t label_tracker_arg;
    int thread_count;
    int cpu_count;
    uint32_t read_rounds;
    uint32_t read_quota;
    uint32_t log_size;
    int (*if_create)(struct interface *ifp);
    int (*if_delete)(struct interface *ifp);
    uint32_t flags;
    void (*post_start)(void);
    int extra_counter_count;
    struct ov_extra_counter *extra_counters;
    int rate_row_count;
    int *rate_columns;
    uint8_t daemon_private[12];
    void (*crash)(int signo);
    const char *name;
    void (*broadcast)(void *payload, uint16_t size);
    /* Events that the daemon handles in bulk (one callback per group). */
    int bulk_event_count;
    const uint32_t *bulk_events;
    /* Size of a per-session statistics message (application 3); start-up
     * sets 512 when the daemon leaves 0. */
    uint16_t session_msg_size;
    /* Release what port_ctx, thread_port_init and thread_init made when the
     * framework is torn down (each may be NULL). thread_port_free runs on
     * the thread that owns the context, with its port current, before that
     * thread's thread_end; port_ctx_free runs on the main thread after
     * every thread's contexts of the port are gone. */
    void (*port_ctx_free)(void *ctx);
    void (*thread_port_free)(void *ctx);
    void (*thread_end)(void);
    /* The priority sender: on the main thread, a daemon frame of a send
     * class onto the channel's queues, through ov_send_class_message, which
     * the daemon tells which of its frames are log text. Without one, every
     * frame of class 6 is taken for an answer. */
    int (*send_prio)(uint8_t *frame, int send_class);
};
#define OV_SESSION_MSG_SIZE_DEFAULT 512

/* Flag bit 3: build the port-to-worker map in multi-NIC mode. */
#define OV_DESC_FLAG_PORT_WORKER_MAP 0x08
/* Flag bit 4: the channel serves one connection at a time for as long as
 * the daemon runs: a peer's close ends that connection only, and the next
 * one waiting is taken then. Without it a close ends the daemon. */
#define OV_DESC_FLAG_CHANNEL_SERIAL 0x10

/* The command line is built beside the framework; start-up reaches it
 * through these hooks so either side builds and runs on its own. Each may
 * be NULL. */
struct ov_lib_cli_hooks {
    void (*init)(void);                    /* command tree, core and vty commands */
    void (*test_commands_init)(void);      /* the framed channel's test commands */
    void (*mem_cli_init)(int install);     /* "show memory" commands */
    int (*start_listeners)(int vty_port);  /* vty listener, then ov_bdoor_listen */
    void (*close_all)(void);               /* every vty session and listener */
};
void ov_lib_set_cli_hooks(const struct ov_lib_cli_hooks *hooks);
/* Joins the core's command line and the frame builders' senders to the
 * start-up (call before ov_lib_parse_options). */
void ov_lib_use_core_services(void);
/* The core's CPDP callback when the descriptor names none: a type-26
 * record (data) of a timestamp context (object) whose hardware stamps are
 * supported, with a kind (code) of 1 to 13, goes to NSM as message 26
 * through the calling thread's NSM client. */
void ov_cpdp_default_cb(void *object, int code, void *data);
/* NSM messages 27 (add) and 28 (remove): the tracking record, lengths
 * checked by the client's decoder, into the current port's CPDP object. */
struct nsm_client_handler;
int ov_cpdp_nsm_cb(int type, struct nsm_client_handler *conn, void *body);
/* The size of a type-26 record as the NSM encoder writes it. */
size_t ov_cpdp_record_size(const uint8_t *record);
/* Builds the application-28 frame of a type-26 record for the current port
 * (ov_cpdp_update_build) and posts it on the calling thread's outgoing queue
 * at priority 2; 0 or -1. */
int ov_cpdp_update_send(const uint8_t *record, size_t size);
/* Closes every vty session and listener (through the hook). */
void ov_lib_cli_close_all(void);

/* Services of the daemon core's client side (NSM client, statistics
 * service, CPDP object, label tracker, daemon mode). Each may be NULL: the
 * framework then goes without that service. */
struct ov_lib_services {
    void *(*nsm_client_create)(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc);
    int (*stat_client_init)(int key, int create);
    /* 0, or a non-zero code; *node receives the node. */
    int (*stat_node_create)(void **node, const struct ov_stat_group *group, const char *name);
    void (*stat_node_publish)(void *node, const uint64_t *values, int count);
    void (*pause_resume_stat)(int resume, int thread_index, uint16_t port);
    void *(*cpdp_create)(uint16_t port, const struct ov_daemon_desc *desc);
    void (*cpdp_operation)(void *cpdp, int operation, const void *data, int size);
    int (*cpdp_timestamp_supported)(void *cpdp);
    void *(*label_tracker_create)(uintptr_t arg);
    void (*label_tracker_ready)(void *tracker, uint32_t type, uint8_t value);
    void (*label_tracker_op)(void *tracker, int operation, uint32_t id);
    int (*daemonize)(const char *directory, int keep_output);
    /* Frees a port's CPDP object when the port's record goes. */
    void (*cpdp_free)(void *cpdp);
    /* Frees a port's label tracker when the port's record goes. */
    void (*label_tracker_free)(void *tracker);
    /* Frees a port's statistics node (what the daemon holds of it) when
     * the port's record goes. */
    void (*stat_node_free)(void *node);
};
void ov_lib_set_services(const struct ov_lib_services *services);
const struct ov_lib_services *ov_lib_services_get(void);

/* Rate control: per port, rows of token buckets. */
struct ov_rate_row {
    struct thread *timer;
    int columns;
    uint32_t *configured; /* per column; 0: unlimited */
    uint32_t *available;
    int32_t period;
    uint32_t generation;
    pthread_mutex_t mutex; /* guards everything above but timer */
};

struct ov_rate_parking {
    pthread_mutex_t mutex; /* guards tasks */
    struct list tasks;
};

struct ov_port_ctx {
    uint16_t port;
    uint8_t flags; /* bit 0: CPF mode */
    uint32_t trace_level;
    int32_t minus_one;
    void **stat_nodes;        /* one per group */
    uint32_t *last_values;    /* last published, per counter */
    struct thread *stat_timer;
    uint32_t *group_first;    /* first counter index per group */
    void *daemon_ctx;
    void *cpdp;
    void *label_tracker;
    void *es;
    struct ov_rate_row *rate_rows;
    struct thread *clear_timer;
    int32_t clear_outstanding; /* guarded by mutex */
    uint8_t clear_callback_called; /* guarded by mutex */
    pthread_mutex_t mutex;
    uint8_t *clear_frame;
};
#define OV_PORT_FLAG_CPF 0x01

/* A connection of the framed channel. */
#define OV_BDOOR_BUFSIZE 65536
#define OV_BDOOR_READ_MAX 65535
struct ov_bdoor_conn {
    int fd;
    int blocked;
    union sockunion *peer;
    uint32_t spare1;
    uint8_t buf[OV_BDOOR_BUFSIZE];
    uint32_t fill;
    uint32_t pos;
    uint32_t spare2;
    uint32_t id;
    struct ov_lib *lib;
    /* Set when the library stopped taking frames: the daemon is ending and
     * nothing more is queued for it. */
    uint8_t lost;
    /* A frame longer than the read window states its length all the same:
     * its bytes still to come are passed over (`skip`), so the stream keeps
     * its framing and the frame behind it is read; `skipped` counts such
     * frames. */
    uint32_t skip;
    uint32_t skipped;
};

enum ov_outq { OV_OUTQ_HIGH = 0, OV_OUTQ_STAT = 1, OV_OUTQ_LOW = 2, OV_OUTQ_LOWER = 3, OV_OUTQ_COUNT = 4 };
/* The extra byte of a frame on a thread's outgoing queue names one of the
 * queues above for the core's own frames; with this bit it carries the send
 * class of a daemon frame instead (ov_lib_frame.h), which the main thread
 * hands to the daemon's priority sender. The two cannot share the numbers:
 * send class 2 is the high-priority queue, queue 2 the low-priority one. */
#define OV_OUTQ_SEND_CLASS 0x80
/* The log text that the lower-priority queue holds at most. */
#define OV_LOWER_QUEUE_MAX 200
/* An event-service message that claims more than this is refused. */
#define OV_ES_TOTAL_MAX (64u * 1024 * 1024)
/* Memory that the high-priority, statistics and low-priority queues and
 * the answers on the lower-priority one may hold together while the library takes nothing (each frame counted with
 * the heap blocks it holds, not its bytes): beyond it the library is not
 * reading, and the channel ends as on a write error. */
#define OV_OUTQ_BYTES_MAX (64u * 1024 * 1024)
/* The status a daemon ends with when the library stopped taking frames
 * and the core ended its channel (a peer's close still ends it with 0). */
#define OV_LIB_CHANNEL_LOST_EXIT 3

/* An answer too long to be queued whole (a learned-information table of
 * a million records) is made as the channel drains: `more` sends the
 * answer's next frames, about `budget` bytes of them, through the senders
 * and returns non-zero while frames remain; `drop` frees its state, once,
 * when the answer has ended or the channel or a clear of its port ended it
 * first. The answers of the process run one after another in the order
 * they began, each with its port current, so the frames of one answer are
 * never mixed with another's. */
struct ov_answer_ops {
    int (*more)(void *state, uint32_t budget);
    void (*drop)(void *state);
};
/* What one call of `more` is asked for. */
#define OV_ANSWER_STEP_BYTES (64u * 1024)
/* The next step of an answer is made once the queues under the cap of
 * memory hold less than this (counted as that cap is) and its last step's
 * frames have reached them. */
#define OV_ANSWER_LOW_BYTES (256u * 1024)
struct ov_answer;

typedef void (*ov_frame_handler)(struct ov_bdoor_conn *conn, uint8_t *frame, uint32_t length);

struct ov_lib {
    uint32_t *totals; /* per counter */
    int counter_total;
    int vty_timeout;
    vector conns;
    uint32_t next_conn_id;
    int listen_fd;
    ov_frame_handler frame_handler;
    struct list outq[OV_OUTQ_COUNT];
    struct thread *flush[OV_OUTQ_COUNT];
    int vty_starts;
    void *init_result;
    struct ov_thread_ctx *threads; /* thread_count + 1 entries */
    pthread_mutex_t *thread_mutex;
    struct ov_daemon_desc *desc;
    pthread_mutex_t limit_mutex;
    struct ov_port_ctx **ports; /* indexed by port */
    int multinic;
    uint16_t first_port;
    uint16_t last_port;
    int port_slots;
    int thread_count;
    int port_base;
    int port_count;
    int32_t **stat_outstanding; /* [thread][port] */
    uint8_t **stat_paused;      /* [thread][port] */
    /* The pending write of a blocked connection. */
    uint8_t *pending_frame;
    uint32_t pending_done;
    uint32_t pending_left;
    struct ov_bdoor_conn *pending_conn;
    int pending_queue;
    /* The listener while descriptors have run out. */
    struct ov_accept_backoff accept_pause;
    /* The heap that the frames of each outgoing queue hold. */
    uint32_t outq_size[OV_OUTQ_COUNT];
    /* The answers among the lower-priority queue's frames, in their order
     * there (the queue owns the frames), and the heap they hold there. They
     * never move to another queue, which would let a later frame of an
     * answer overtake an earlier one; so they are no part of that queue's
     * cap of log text in frames, and count toward OV_OUTQ_BYTES_MAX. */
    struct list lower_answers;
    uint32_t lower_answer_size;
    /* The one event-service reassembly of the process, and the connection
     * whose message it is. */
    uint8_t *es_buf;
    uint32_t es_total;
    uint32_t es_fill;
    struct ov_bdoor_conn *es_conn;
    int signal_pipe[2];
    int fatal_pipe[2];
    /* Workers whose loop exists; each adds itself with a release once its
     * start is done, and teardown waits for all of them with an acquire. */
    int ready;
    /* The answers made as the channel drains (struct ov_answer), oldest
     * first; the pending pull of the first; the one whose step runs now. */
    struct list answers;
    struct thread *answer_pull;
    struct ov_answer *answer_running;
    /* The status the SIGTERM path ends the daemon with. */
    int end_status;
};

extern struct ov_lib *ov_lib;

/* ---- start-up ------------------------------------------------------------ */
void ov_lib_parse_options(struct ov_daemon_desc *desc, int argc, char **argv);
/* The option step of ov_lib_parse_options: -1 to go on starting, else the
 * exit status (0 help, 1 a bad option, 2 version printed). */
int ov_lib_apply_options(struct ov_daemon_desc *desc, int argc, char **argv);
void ov_lib_start(struct ov_daemon_desc *desc);
/* ov_lib_start without opening the listeners and without running the main
 * loop: everything is built and the workers run. */
void ov_lib_setup(struct ov_daemon_desc *desc);
/* Opens the command line and the framed listener (once). */
void ov_lib_open_listeners(void);
/* NSM message 29 with CPDP: opens the deferred listeners. */
int ov_cpdp_vty_start_cb(void *message);
/* Runs the main thread's loop until it ends. */
void ov_lib_run(void);
/* Ends the workers and frees what start-up built (tests). */
void ov_lib_teardown(void);
void *ov_thread_main(void *thread_ctx);
void ov_usage(int status, const char *program);
void ov_lib_set_stat_groups(struct ov_daemon_desc *desc, int count, ...);
void ov_lib_set_rate_rows(struct ov_daemon_desc *desc, int count, ...);
struct ov_int_list *ov_int_list_new(int count, ...);
void ov_lib_run_module_inits(int count, struct ov_init_entry *table);
struct ov_port_ctx *ov_port_ctx_create(int port);
void ov_thread_ctx_init(struct ov_thread_ctx *ctx, int index, struct ov_daemon_desc *desc);
struct ov_port_thread_ctx *ov_port_thread_ctx_create(int index, struct ov_daemon_desc *desc);
void *ov_lib_nsm_client_create(void **out);
/* The current port's records. */
struct ov_port_ctx *ov_port_ctx_current(void);
struct ov_port_thread_ctx *ov_port_thread_ctx_current(void);
void *ov_port_daemon_ctx(void);
/* The calling thread's counter of the current port. */
uint32_t *ov_counters_current(void);
/* A cell of the calling thread's counters (ov_counters_current): only that
 * thread adds to them while thread 0 sums every thread's, so each cell is
 * added to and read atomically. Relaxed: a sum is a snapshot and orders
 * nothing else. */
static inline void ov_counter_add(uint32_t *cells, uint32_t slot, int32_t delta)
{
    __atomic_fetch_add(&cells[slot], (uint32_t)delta, __ATOMIC_RELAXED);
}
/* Watches a socket's error queue on the calling thread's loop; a socket
 * watched already keeps its watch with the new callback and argument. */
int ov_register_err_read_record(int fd, ov_err_read_cb callback, void *arg);
/* A complete frame in network order (malloc'd, length bytes) onto the
 * calling thread's outgoing queue toward the main thread at priority 0 to
 * 2, where it leaves on the high-priority frame queue; the queue owns it.
 * -1 (the frame freed) on a thread without a context. */
int ov_lib_post_frame(uint8_t *frame, uint16_t length, int priority);
/* A daemon frame likewise, at a thread priority, marked with its send class
 * (2, 5 or 6), which the main thread hands to the daemon's priority
 * sender; -1 (the frame freed) when it cannot be queued. */
int ov_lib_post_class_frame(uint8_t *frame, uint16_t length, int priority, int send_class);

/* Signal handlers; they only pass the signal to the main loop through a
 * pipe, which does the work. */
void ov_sigterm_handler(int signo);
void ov_sigint_handler(int signo);
void ov_sigusr2_handler(int signo);
void ov_sigalrm_handler(int signo);

/* ---- framed channel ------------------------------------------------------ */
int ov_bdoor_listen(int port, int family, struct ov_lib *lib);
int ov_bdoor_register(int mode, int fd, struct ov_bdoor_conn *conn, struct ov_lib *lib);
int ov_bdoor_accept(struct ov_io_ctx *io);
struct ov_bdoor_conn *ov_bdoor_conn_create(int fd, union sockunion *peer, struct ov_lib *lib);
struct ov_bdoor_conn *ov_bdoor_conn_new(struct ov_lib *lib);
/* The library leaves more than OV_OUTQ_BYTES_MAX unread: what is queued
 * for it and the answers still to be made go, nothing more is queued, and
 * the channel's end ends the daemon with OV_LIB_CHANNEL_LOST_EXIT (the
 * connection itself closes on the way out, since its reader may be
 * running now). */
void ov_bdoor_channel_overrun(struct ov_bdoor_conn *c, uint32_t held);
int ov_bdoor_read(struct ov_io_ctx *io);
int ov_bdoor_write(struct ov_bdoor_conn *conn, const uint8_t *frame, uint32_t length, uint32_t *written);
void ov_bdoor_send(struct ov_bdoor_conn *conn, uint8_t *frame, uint32_t length);
int ov_bdoor_write_resume(struct ov_io_ctx *io);
void ov_bdoor_conn_close(struct ov_bdoor_conn *conn);
void ov_bdoor_close_all(void);
void ov_lib_msg_handler(struct ov_bdoor_conn *conn, uint8_t *frame, uint32_t length);
int ov_lib_set_frame_handler(ov_frame_handler handler);
/* Begins an answer of the current port (ov_answer_ops): when no other
 * answer runs its first step is made at once, so that a short answer
 * leaves in the order of what the daemon sent before it. Without an open
 * channel the answer ends after that step. */
void ov_answer_start(const struct ov_answer_ops *ops, void *state);
/* Drops the answers of a port (its clear), or of every port (OV_PORT_NONE:
 * the channel ended). */
void ov_answer_drop(uint16_t port);
/* Senders: the frame (malloc'd, length + 4 bytes) belongs to the queue. */
int ov_send_highpriority_message(uint8_t *frame);
int ov_send_cpf_stat_message(uint8_t *frame);
int ov_send_low_priority_message(uint8_t *frame);
int ov_send_lower_priority_message(uint8_t *frame);
int ov_send_message(uint8_t *frame);
/* An answer to the library at the lower priority, which shares its queue
 * with log text: behind the texts and answers queued before it, never
 * dropped for that queue's cap of log text; it counts toward the cap of
 * memory as the other queues' frames do. */
int ov_send_lower_priority_answer(uint8_t *frame);
/* A daemon frame by its send class (ov_lib_frame.h): 2 high priority, 5
 * low, 6 lower (log text capped with the debug text, anything else as an
 * answer), any other class the normal sender. */
int ov_send_class_message(uint8_t *frame, int send_class, int log_text);
/* 1 when a complete frame in network order is of the kind and carries a
 * message header with the code (a daemon's log text, for its priority
 * sender). */
int ov_frame_is_msg(const uint8_t *frame, uint8_t kind, uint8_t code);
/* A frame of the given kind: header and (kind 1 and protocol frames)
 * message header, payload zeroed; all in network order. */
uint8_t *ov_lib_new_raw_frame(uint8_t kind, uint16_t body_length);
uint8_t *ov_lib_new_msg_frame(uint8_t kind, uint8_t code, uint8_t option, uint16_t payload_length);
uint32_t ov_frame_total(const uint8_t *frame);
/* Acknowledges one callback of the event-service request `instance` of the
 * current port; the reply goes out through the calling thread. */
void ov_es_send(uint32_t instance, int32_t status, const char *text);
int ov_es_select_and_queue(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                           struct ov_es_data *data);
struct ov_es_event {
    int id_count;
    uint32_t *ids;
    uint32_t event;
    uint32_t ack;
    uint32_t instance;
    struct ov_es_data *data;
};
struct ov_es_event *ov_es_event_new(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack,
                                    uint32_t instance, struct ov_es_data *data);
typedef void (*ov_es_event_fn)(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack,
                               uint32_t instance, struct ov_es_data *data, void *arg);
void ov_es_event_run_and_free(struct ov_es_event *event, ov_es_event_fn func, void *arg);
/* The event-service object of a port lives beside the value accessors;
 * the framework reaches it through these hooks. */
struct ov_lib_es_hooks {
    void *(*context_new)(void);
    void (*context_delete)(void *es);
    /* Decodes one complete request and dispatches it; never throws. */
    void (*handle)(void *es, const uint8_t *bytes, uint32_t size, const struct ov_daemon_desc *desc);
    void (*acknowledge)(void *es, struct ov_thread_ctx *reply_target, uint32_t instance, int32_t status,
                        const char *text);
    struct ov_es_data *(*dup)(const struct ov_es_data *data);
    void (*free)(struct ov_es_data *data);
};
void ov_lib_set_es_hooks(const struct ov_lib_es_hooks *hooks);
const struct ov_lib_es_hooks *ov_lib_es_hooks_get(void);
int ov_clear_port_poll(struct thread *task);
void ov_clear_done(void);
int32_t ov_clear_outstanding(void);
void ov_clear_outstanding_add(int32_t n);

/* ---- statistics and rate control --------------------------------------- */
void ov_initialize_stat(void);
int ov_protocol_create_port_instance_statnode(void **slot, const struct ov_stat_group *group, const char *name,
                                              char *full_name, size_t full_size);
int ov_stat_callback(struct thread *task);
void ov_lib_cpf_stat_preamble_handler(void *record, uint8_t type, uint8_t extra, uint16_t size);
void ov_lib_cpf_stat_handler(void *frame, uint8_t type, uint8_t extra, uint16_t size);
struct ov_stat_preamble {
    uint8_t thread;
    uint8_t port;
    uint32_t count;
};
/* Sums the threads' counters of the current port into out (counter_total). */
void ov_stat_sum(uint32_t *out);
int ov_stat_node_name(char *out, size_t size, const char *path, int port, int multinic);
int ov_lib_rate_control_request(int row, int column, uint32_t *amount, uint32_t *generation);
void ov_rate_return(int row, int column, uint32_t amount, uint32_t generation);
int ov_rate_row_start(int row, int32_t period, const uint32_t *amounts);
int ov_rate_refill(struct thread *task);
void ov_rate_park(int row, struct thread *task);
void ov_rate_unpark(int row, struct thread *task);
int ov_rate_is_parked(int row, struct thread *task);
void ov_rate_reset_all(void);

#ifdef __cplusplus
}
#endif

#endif
