/* The per-thread event loop: one thread_master per thread multiplexes its
 * descriptors through one edge-triggered epoll instance, runs periodic
 * timers grouped by interval and four kinds of queued tasks. Service order:
 * events, fired timers, ready descriptors (error, write, read), locked
 * (cross-thread) events, background tasks. Only the locked event list and
 * the wake-up pipe are touched by other threads. */
#ifndef MCORE_THREAD_H
#define MCORE_THREAD_H

#include <pthread.h>
#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#include "bintree.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_PORT_NONE 256

enum thread_type {
    THREAD_TIMER = 1,
    THREAD_EVENT = 2,
    THREAD_READY = 3,
    THREAD_UNUSED = 4,
    THREAD_EVENT_LOCKED = 5,
    THREAD_BACKGROUND = 6
};

/* Flag bit 0: a locked event parked in a rate-control row. */
#define THREAD_FLAG_PARKED 0x01

struct thread;
typedef int (*thread_func)(struct thread *task);

struct thread {
    struct thread *next;
    struct thread *prev;
    thread_func func;
    void (*release)(struct thread *task);
    void *arg;
    void *opaque;                   /* timer: its bucket */
    struct thread *related_thread;  /* timer <-> its pending ready task */
    int32_t expiry;                 /* timer: loop time of next firing; ready: the interval */
    uint32_t spare;
    int32_t val;
    uint8_t type;
    uint8_t flags;
    uint16_t port;
};

struct thread_list {
    struct thread *head;
    struct thread *tail;
    uint32_t count;
};

struct thread_timer_bucket {
    int32_t interval;
    uint32_t spare;
    struct thread_list list;
};

/* What an fd handler receives. The handler sets drained when a read or
 * write returned EAGAIN; until then the fd stays ready and is served again. */
struct ov_io_ctx {
    int fd;
    void *arg;
    uint8_t unregister_after;
    uint8_t drained;
};

typedef int (*ov_io_handler)(struct ov_io_ctx *ctx);

struct ov_io_entry {
    ov_io_handler handler;
    void *arg;
    uint16_t port;
    /* Frees an argument the loop owns (set by the "owned" registration):
     * called once, whenever the handler is cleared or replaced or the loop
     * is freed. */
    void (*release)(void *arg);
};

struct ov_fd_list {
    int *fds; /* ring of table-capacity entries */
    uint32_t head;
    uint32_t count;
};

enum ov_io_kind { OV_IO_READ = 0, OV_IO_WRITE = 1, OV_IO_ERR = 2, OV_IO_KINDS = 3 };

struct ov_io_module {
    struct epoll_event *events;
    uint32_t events_cap;
    uint32_t registered;
    uint32_t table_cap;
    struct ov_io_entry *handlers[OV_IO_KINDS];
    struct ov_fd_list ready[OV_IO_KINDS];
    uint32_t *active[OV_IO_KINDS];
    uint32_t *pending[OV_IO_KINDS];
    int epoll_fd;
    int running[OV_IO_KINDS];
    struct ov_io_ctx ctx;
    uint32_t read_rounds;
    uint32_t read_quota;
    uint32_t write_rounds;
    uint32_t write_quota;
};

struct thread_master {
    int pipe_fd[2];
    int32_t next_expiry;
    int have_timers;
    struct bintree *timers;
    struct thread_list event;
    struct thread_list event_locked; /* guarded by mutex */
    pthread_mutex_t mutex;
    struct thread_list background;
    struct thread_list ready;
    struct thread_list unuse;
    uint32_t alloc;
    struct ov_io_module io;
};

/* The current-port key: the port of the work in hand (OV_PORT_NONE: none). */
uint16_t ov_port_get(void);
void ov_port_set(uint16_t port);

/* Worker threads make every master get a wake-up pipe. */
void thread_master_set_workers(int count);

/* The calling thread's master (set by thread_master_create). */
struct thread_master *thread_master_current(void);
void thread_master_set_current(struct thread_master *master);

struct thread_master *thread_master_create(void);
void thread_master_free(struct thread_master *master);

struct thread *thread_get(uint8_t type, thread_func func, void *arg);
struct thread *thread_add_event(thread_func func, void *arg, int32_t val);
struct thread *thread_add_event_locked(thread_func func, void *arg, int32_t val);
/* Queues a locked event on another thread's master and wakes it. */
struct thread *thread_add_event_locked_to(struct thread_master *master, thread_func func, void *arg,
                                          int32_t val);
struct thread *thread_add_background(thread_func func, void *arg, int32_t val);
struct thread *thread_add_parked_event(thread_func func, void *arg, int32_t val);
struct thread *ov_timer_add_msec(thread_func func, void *arg, int32_t msec);
struct thread *ov_timer_add_sec(thread_func func, void *arg, int32_t sec);
void ov_timer_restart(struct thread *timer);
void ov_timer_restart_in(struct thread *timer, int32_t msec);
void ov_timer_withdraw(struct thread *timer);
void thread_cancel(struct thread *task);
void thread_cancel_event_by_arg(void *arg);
void thread_add_unuse(struct thread_master *master, struct thread *task);
struct thread *thread_fetch(struct thread_master *master, struct thread *out);
void thread_call(struct thread *task);
void thread_execute(thread_func func, void *arg, int32_t val);

int32_t thread_timer_remain_msec(struct thread *timer);
int32_t thread_timer_remain_second(struct thread *timer);
int32_t thread_timer_elapsed_msec(struct thread *timer);
int32_t ov_timer_interval(struct thread *timer);
int32_t thread_timer_interval(struct thread *task);

int ov_register_fd(int fd);
int ov_register_readfd(int fd);
void ov_register_read(int fd, ov_io_handler handler, void *arg);
void ov_register_write(int fd, ov_io_handler handler, void *arg);
void ov_register_err_read(int fd, ov_io_handler handler, void *arg);
/* The same, with an argument that the loop owns from now on: it is freed
 * with release when the handler is cleared (by the fd's or the kind's
 * unregistration, or by an unregister-after-return) or replaced. */
void ov_register_err_read_owned(int fd, ov_io_handler h, void *arg, void (*release)(void *arg));
void ov_unregister_read(int fd);
void ov_unregister_write(int fd);
void ov_unregister_err_read(int fd);
int ov_defer_unregister_read(int fd);
void ov_unregister_fd(int fd);
int ov_read_now(int fd, int count, int *drained);

/* A listener whose accept fails for lack of descriptors (EMFILE, ENFILE,
 * ENOBUFS, ENOMEM) must neither spin on its ready socket nor wait for an
 * edge that may never come (connections past the backlog are not queued):
 * it is paused and served again from a timer until an accept works. */
#define OV_ACCEPT_PAUSE_MS 200
struct ov_accept_backoff {
    int fd;
    struct thread *timer;
    uint8_t logged; /* the pause was reported; its end will be */
};
/* Called by an accept handler after its accept failed with error: 1 when
 * the failure is a lack of descriptors and the listener is now paused (the
 * handler is marked drained), 0 for any other failure. */
int ov_accept_pause(struct ov_accept_backoff *p, struct ov_io_ctx *io, int error, const char *what);
/* Called by an accept handler after an accept worked. */
void ov_accept_resumed(struct ov_accept_backoff *p, const char *what);
/* Before the listener closes. */
void ov_accept_pause_cancel(struct ov_accept_backoff *p);
int ov_io_idle(void);
void ov_io_dispatch(struct thread_master *master);
int common_pipe_read_cb(struct ov_io_ctx *ctx);

/* The loop clock: milliseconds since the daemon's start; compare by
 * difference, the value may wrap. The source is a seam so tests can run the
 * loop on a manual clock. */
typedef int32_t (*ov_clock_fn)(void);
int32_t ov_time_msec(void);
void ov_time_start(void);
void ov_time_set_source(ov_clock_fn source); /* NULL: the real clock */

int pal_time_of_day(struct timeval *tv);
int64_t pal_time_usec(void);
int64_t pal_time_msec(void);
time_t pal_time_sec(void);
void pal_time_sub(const struct timeval *a, const struct timeval *b, struct timeval *out);
long pal_time_diff_sec(const struct timeval *a, const struct timeval *b);
long pal_time_diff_msec(const struct timeval *a, const struct timeval *b);
long pal_time_diff_usec(const struct timeval *a, const struct timeval *b);
int pal_time_ctime(const time_t *t, char *buf, size_t size);
int pal_time_localtime(const time_t *t, struct tm *out);
int pal_time_gmtime(const time_t *t, struct tm *out);

#ifdef __cplusplus
}
#endif

#endif
