/*
 * Runs the loop of a daemon thread: thread_fetch picks the next task and thread_call runs it,
 * while descriptor handlers run inside thread_fetch itself. Tasks come from the event list,
 * expired timers, events queued by other threads and background work, and their records are
 * recycled through a free list. Most functions act on the calling thread's current master, so
 * thread_master_create or thread_master_set_current has to come first. Only the locked event list
 * is guarded by the mutex; the rest of a master belongs to its own thread. Descriptors are watched
 * edge-triggered, so readiness is remembered here until a handler says it has drained it.
 */
#include "thread.h"

#include <assert.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <unistd.h>

#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"

#define OV_EPOLL_SIZE_HINT 102400
#define OV_EPOLL_MAX_EVENTS 102400
#define OV_IO_INITIAL 32
#define OV_IO_EVENTS_STEP 32
#define OV_READ_ROUNDS_DEFAULT 1
#define OV_READ_QUOTA_DEFAULT 2000
#define OV_PIPE_PIECE 100

/* ---- current port and the calling thread's master ---------------------- */

static __thread uint16_t ov_port_key = OV_PORT_NONE;
/* Per thread, so that the functions without a master argument work on the loop of the thread that
   calls them. */
static __thread struct thread_master *ov_master_key;
static int thread_worker_count;

uint16_t ov_port_get(void) { return ov_port_key; }
void ov_port_set(uint16_t port) { ov_port_key = port; }
/* Has to be set before thread_master_create, which makes the wake-up pipe only when the count is
   not 0. */
void thread_master_set_workers(int count) { thread_worker_count = count; }
struct thread_master *thread_master_current(void) { return ov_master_key; }
void thread_master_set_current(struct thread_master *master) { ov_master_key = master; }

/* A daemon that cannot allocate its loop's records cannot go on. */
static void *thread_alloc(int type, size_t size)
{
    void *p = pal_mem_zalloc(type, size);
    if (!p)
        exit(254);
    return p;
}

static void *thread_realloc(int type, void *block, size_t size)
{
    void *p = pal_mem_realloc(type, block, size);
    if (!p)
        exit(254);
    return p;
}

/* ---- loop clock --------------------------------------------------------- */

static struct timeval ov_start_time;
static ov_clock_fn ov_clock_source;

void ov_time_start(void) { gettimeofday(&ov_start_time, NULL); }
void ov_time_set_source(ov_clock_fn source) { ov_clock_source = source; }

/* Milliseconds since ov_time_start, or whatever the installed source says. The value is cut to 32
   bits and wraps after about 49.7 days, so two readings may be compared only through time_diff,
   never with < or >. */
int32_t ov_time_msec(void)
{
    if (ov_clock_source)
        return ov_clock_source();
    struct timeval now, d;
    gettimeofday(&now, NULL);
    pal_time_sub(&now, &ov_start_time, &d);
    uint64_t ms = (uint64_t)d.tv_sec * 1000u + (uint64_t)d.tv_usec / 1000u;
    return (int32_t)(uint32_t)ms;
}

/* Subtracts modulo 2^32, which keeps the sign right across a wrap: 0x80000004 against 0x7ffffffe
   gives 6. It holds while the two times are less than 2^31 ms (about 24.8 days) apart. */
static inline int32_t time_diff(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

int pal_time_of_day(struct timeval *tv) { return gettimeofday(tv, NULL); }

int64_t pal_time_usec(void)
{
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (int64_t)tv.tv_sec * 1000000 + tv.tv_usec;
}

int64_t pal_time_msec(void) { return pal_time_usec() / 1000; }
time_t pal_time_sec(void) { return time(NULL); }

void pal_time_sub(const struct timeval *a, const struct timeval *b, struct timeval *out)
{
    out->tv_sec = a->tv_sec - b->tv_sec;
    out->tv_usec = a->tv_usec - b->tv_usec;
    /* Borrows a second so that tv_usec stays within 0..999999: 5.1 s - 3.9 s gives 2 s and -800000
       us, which becomes 1 s and 200000 us. */
    if (out->tv_usec < 0) {
        out->tv_usec += 1000000;
        out->tv_sec--;
    }
}

/* Rounds down, not towards zero: a difference of -0.5 s is held as -1 s and +500000 us and comes
   back as -1. */
long pal_time_diff_sec(const struct timeval *a, const struct timeval *b)
{
    struct timeval d;
    pal_time_sub(a, b, &d);
    return (long)d.tv_sec;
}

long pal_time_diff_msec(const struct timeval *a, const struct timeval *b)
{
    struct timeval d;
    pal_time_sub(a, b, &d);
    return (long)d.tv_sec * 1000 + d.tv_usec / 1000;
}

long pal_time_diff_usec(const struct timeval *a, const struct timeval *b)
{
    struct timeval d;
    pal_time_sub(a, b, &d);
    return (long)d.tv_sec * 1000000 + d.tv_usec;
}

int pal_time_ctime(const time_t *t, char *buf, size_t size)
{
    char tmp[32];
    /* Text longer than the buffer is cut, but stays terminated. A buffer of size 0 is refused, as
       it has no room even for the terminator. */
    if (!ctime_r(t, tmp) || size == 0)
        return 11;
    snprintf(buf, size, "%s", tmp);
    return 0;
}

int pal_time_localtime(const time_t *t, struct tm *out) { return localtime_r(t, out) ? 0 : 11; }
int pal_time_gmtime(const time_t *t, struct tm *out) { return gmtime_r(t, out) ? 0 : 11; }

/* ---- task lists --------------------------------------------------------- */

static void list_add(struct thread_list *list, struct thread *t)
{
    t->next = NULL;
    t->prev = list->tail;
    if (list->tail)
        list->tail->next = t;
    else
        list->head = t;
    list->tail = t;
    list->count++;
}

/* The task must be in this very list: a missing neighbour is taken to mean that it is the head or
   the tail. The links are cleared because thread_add_unuse insists on that. */
static void list_delete(struct thread_list *list, struct thread *t)
{
    if (t->next)
        t->next->prev = t->prev;
    else
        list->tail = t->prev;
    if (t->prev)
        t->prev->next = t->next;
    else
        list->head = t->next;
    t->next = t->prev = NULL;
    list->count--;
}

static struct thread *list_pop(struct thread_list *list)
{
    struct thread *t = list->head;
    if (t)
        list_delete(list, t);
    return t;
}

static void list_free(struct thread_list *list)
{
    struct thread *t;
    while ((t = list_pop(list)) != NULL)
        pal_mem_free(MTYPE_THREAD, t);
}

/* Takes back a task that is already off its list, marked unused and free of its timer links. The
   release hook is taken out of the task before it is called, so it runs once, and before the
   record can be handed out again. */
void thread_add_unuse(struct thread_master *m, struct thread *t)
{
    assert(!t->next && !t->prev && !t->related_thread && !t->opaque);
    assert(t->type == THREAD_UNUSED);
    if (t->release) {
        void (*release)(struct thread *) = t->release;
        t->release = NULL;
        release(t);
    }
    t->port = OV_PORT_NONE;
    list_add(&m->unuse, t);
}

/* ---- timer buckets ------------------------------------------------------ */

static int bucket_cmp(void *key, void *data)
{
    const struct thread_timer_bucket *a = key, *b = data;
    if (a->interval != b->interval)
        return a->interval < b->interval ? -1 : 1;
    if (a->spare != b->spare)
        return a->spare < b->spare ? -1 : 1;
    return 0;
}

static void bucket_del(void *data) { free(data); }

/* Finds the earliest expiry by looking at the head of each bucket only. Timers of one interval are
   appended as they are armed, so the head is normally the first to expire. best means nothing
   until have is set, since 0 is a valid time. */
static void master_recompute_expiry(struct thread_master *m)
{
    int have = 0;
    int32_t best = 0;
    for (struct bintree_node *n = bintree_first(m->timers); n; n = bintree_next_inorder(n)) {
        struct thread_timer_bucket *b = n->data;
        if (!b->list.head)
            continue;
        if (!have || time_diff(b->list.head->expiry, best) < 0)
            best = b->list.head->expiry;
        have = 1;
    }
    m->have_timers = have;
    m->next_expiry = best;
}

static int timer_due(struct thread_master *m)
{
    return m->have_timers && time_diff(ov_time_msec(), m->next_expiry) >= 0;
}

/* Drops the run that timer_scan queued for this timer, if it has not been fetched yet. The pair is
   unlinked on both sides first: the timer must not point at a recycled task, and thread_add_unuse
   asserts an empty link. */
static void timer_cancel_ready(struct thread_master *m, struct thread *timer)
{
    struct thread *ready = timer->related_thread;
    if (!ready)
        return;
    list_delete(&m->ready, ready);
    ready->related_thread = NULL;
    timer->related_thread = NULL;
    ready->type = THREAD_UNUSED;
    thread_add_unuse(m, ready);
}

/* ---- tasks -------------------------------------------------------------- */

struct thread *thread_get(uint8_t type, thread_func func, void *arg)
{
    struct thread_master *m = ov_master_key;
    struct thread *t = list_pop(&m->unuse);
    if (!t) {
        t = thread_alloc(MTYPE_THREAD, sizeof *t);
        m->alloc++;
    }
    memset(t, 0, sizeof *t);
    t->type = type;
    t->func = func;
    t->arg = arg;
    t->port = ov_port_key;
    return t;
}

struct thread *thread_add_event(thread_func func, void *arg, int32_t val)
{
    struct thread *t = thread_get(THREAD_EVENT, func, arg);
    t->val = val;
    list_add(&ov_master_key->event, t);
    return t;
}

static void master_wake(struct thread_master *m)
{
    /* Without workers there is no pipe, and nobody to wake. */
    if (m->pipe_fd[1] < 0)
        return;
    char c = 0;
    /* A full pipe already guarantees a wake-up. */
    ssize_t n = write(m->pipe_fd[1], &c, 1);
    (void)n;
}

/* The one way to queue work on another thread's loop. Once the mutex is released that loop may run
   and recycle the task, so the returned pointer is not to be relied on when m is another thread's
   master. */
struct thread *thread_add_event_locked_to(struct thread_master *m, thread_func func, void *arg,
                                          int32_t val)
{
    /* The task comes from the caller's free list; it is the target's from
     * now on and goes back to the target's free list after it ran. */
    struct thread_master *own = ov_master_key;
    struct thread *t;
    /* A thread that runs no loop has no free list to take from, so the record is allocated and
       filled by hand. */
    if (own) {
        t = thread_get(THREAD_EVENT_LOCKED, func, arg);
    } else {
        t = thread_alloc(MTYPE_THREAD, sizeof *t);
        t->type = THREAD_EVENT_LOCKED;
        t->func = func;
        t->arg = arg;
        t->port = ov_port_key;
    }
    t->val = val;
    pthread_mutex_lock(&m->mutex);
    list_add(&m->event_locked, t);
    pthread_mutex_unlock(&m->mutex);
    /* The loop's own thread cannot be asleep in epoll_wait while it runs this, and it looks at the
       locked list before it next waits. Another thread needs the byte in its pipe, sent after the
       task is visible in the list. */
    if (m != own)
        master_wake(m);
    return t;
}

struct thread *thread_add_event_locked(thread_func func, void *arg, int32_t val)
{
    return thread_add_event_locked_to(ov_master_key, func, arg, val);
}

/* Background tasks are taken only when no event, expired timer or locked event is waiting, and one
   at a time, with descriptors polled in between. */
struct thread *thread_add_background(thread_func func, void *arg, int32_t val)
{
    struct thread *t = thread_get(THREAD_BACKGROUND, func, arg);
    t->val = val;
    list_add(&ov_master_key->background, t);
    return t;
}

/* The task is marked and returned without being put on any list, so the loop does not run it until
   something queues it. */
struct thread *thread_add_parked_event(thread_func func, void *arg, int32_t val)
{
    struct thread *t = thread_get(THREAD_EVENT_LOCKED, func, arg);
    t->val = val;
    t->flags |= THREAD_FLAG_PARKED;
    return t;
}

/* Arms a repeating timer: timer_scan puts it back for another interval at each expiry until it is
   cancelled. A negative msec means the longest interval, about 24.8 days. */
struct thread *ov_timer_add_msec(thread_func func, void *arg, int32_t msec)
{
    struct thread_master *m = ov_master_key;
    if (msec < 0)
        msec = INT32_MAX;
    struct thread_timer_bucket key = {.interval = msec};
    /* Timers of one interval share a bucket. Each is appended with now + msec, which keeps the
       list in expiry order without sorting. */
    struct thread_timer_bucket *b = bintree_lookup(m->timers, &key);
    if (!b) {
        b = calloc(1, sizeof *b);
        if (!b)
            exit(254);
        b->interval = msec;
        struct bintree_node *node;
        int found;
        if (bintree_insert(m->timers, b, &node, &found) < 0)
            exit(254);
    }
    struct thread *t = thread_get(THREAD_TIMER, func, arg);
    t->opaque = b;
    t->expiry = (int32_t)((uint32_t)ov_time_msec() + (uint32_t)msec);
    list_add(&b->list, t);
    /* Only an earlier expiry moves the cached one: with the next at 7000, a 5000 ms timer added at
       1000 makes it 6000, while one added at 3000 leaves it alone. */
    if (!m->have_timers || time_diff(t->expiry, m->next_expiry) < 0)
        m->next_expiry = t->expiry;
    m->have_timers = 1;
    return t;
}

struct thread *ov_timer_add_sec(thread_func func, void *arg, int32_t sec)
{
    /* Multiplied in 64 bits and then clamped: 2147484 s would be 2147484000 ms, above INT32_MAX. A
       negative value is passed on as -1, the longest interval. */
    int64_t ms = sec < 0 ? -1 : (int64_t)sec * 1000;
    return ov_timer_add_msec(func, arg, ms > INT32_MAX ? INT32_MAX : (int32_t)ms);
}

/* Moves the timer to the tail of its bucket with a new expiry. A run already queued for the old
   expiry is dropped, or the function would still be called right after the restart. The cached
   expiry is worked out afresh, as this timer may have been the one that set it. */
static void timer_rearm(struct thread *timer, int32_t delay)
{
    struct thread_master *m = ov_master_key;
    struct thread_timer_bucket *b = timer->opaque;
    timer_cancel_ready(m, timer);
    list_delete(&b->list, timer);
    timer->expiry = (int32_t)((uint32_t)ov_time_msec() + (uint32_t)delay);
    list_add(&b->list, timer);
    master_recompute_expiry(m);
}

void ov_timer_restart(struct thread *timer)
{
    timer_rearm(timer, ((struct thread_timer_bucket *)timer->opaque)->interval);
}

/* The timer stays in the bucket of its interval, so that bucket's list is
 * out of expiry order until the timer fires; the scan looks at heads only,
 * which may delay a shorter restart to the next head's expiry at worst
 * when the delay is shorter than the interval. */
void ov_timer_restart_in(struct thread *timer, int32_t msec)
{
    /* Negative means at once here, unlike in ov_timer_add_msec, where it means the longest
       interval. */
    if (msec < 0)
        msec = 0;
    timer_rearm(timer, msec);
}

/* Takes the timer out of the loop but does not recycle its record; thread_cancel does that
   afterwards. A bucket left without timers is removed from the tree and freed, so the timer's
   pointer to it is cleared as well. */
void ov_timer_withdraw(struct thread *timer)
{
    struct thread_master *m = ov_master_key;
    struct thread_timer_bucket *b = timer->opaque;
    timer_cancel_ready(m, timer);
    list_delete(&b->list, timer);
    timer->opaque = NULL;
    if (b->list.count == 0) {
        void *gone;
        bintree_delete(m->timers, b, &gone);
        free(b);
    }
    master_recompute_expiry(m);
}

/* Takes a queued task off the list its type names and recycles it; the pointer is dead afterwards.
   The lists are those of the current master, so a task queued on another thread's loop cannot be
   cancelled from here. */
void thread_cancel(struct thread *t)
{
    struct thread_master *m = ov_master_key;
    switch (t->type) {
    case THREAD_TIMER:
        ov_timer_withdraw(t);
        break;
    case THREAD_EVENT:
        list_delete(&m->event, t);
        break;
    case THREAD_READY:
        list_delete(&m->ready, t);
        /* This cancels one queued run, not the timer behind it. The link has to go, because
           timer_scan queues no new run for a timer that still has one. */
        if (t->related_thread) {
            t->related_thread->related_thread = NULL;
            t->related_thread = NULL;
        }
        break;
    case THREAD_EVENT_LOCKED:
        pthread_mutex_lock(&m->mutex);
        list_delete(&m->event_locked, t);
        pthread_mutex_unlock(&m->mutex);
        break;
    case THREAD_BACKGROUND:
        list_delete(&m->background, t);
        break;
    default:
        assert(!"thread_cancel of an unused or unknown task");
        return;
    }
    t->type = THREAD_UNUSED;
    thread_add_unuse(m, t);
}

/* Looks at plain events only; timers, locked and background tasks with the same argument stay. */
void thread_cancel_event_by_arg(void *arg)
{
    struct thread_master *m = ov_master_key;
    struct thread *t = m->event.head;
    while (t) {
        /* Read before the cancel, which links the record into the free list and so changes its
           next pointer. */
        struct thread *next = t->next;
        if (t->arg == arg)
            thread_cancel(t);
        t = next;
    }
}

void thread_call(struct thread *t)
{
    ov_port_key = t->port;
    t->func(t);
}

/* Runs the function at once on a record on the stack, under the current port. The record is on no
   list and ends with the call, so the function must neither keep nor cancel it. */
void thread_execute(thread_func func, void *arg, int32_t val)
{
    struct thread t;
    memset(&t, 0, sizeof t);
    t.type = THREAD_EVENT;
    t.func = func;
    t.arg = arg;
    t.val = val;
    t.port = ov_port_key;
    thread_call(&t);
}

/* An overdue timer has 0 left, not a negative time. */
int32_t thread_timer_remain_msec(struct thread *timer)
{
    int32_t d = time_diff(timer->expiry, ov_time_msec());
    return d < 0 ? 0 : d;
}

int32_t thread_timer_remain_second(struct thread *timer) { return thread_timer_remain_msec(timer) / 1000; }

int32_t ov_timer_interval(struct thread *timer)
{
    return timer->opaque ? ((struct thread_timer_bucket *)timer->opaque)->interval : 0;
}

/* A fetched timer run has no bucket to ask; timer_scan stores the interval in its expiry field
   instead, so a timer function can use this on the task it is given. */
int32_t thread_timer_interval(struct thread *t)
{
    return t->type == THREAD_READY ? t->expiry : ov_timer_interval(t);
}

int32_t thread_timer_elapsed_msec(struct thread *timer)
{
    return ov_timer_interval(timer) - thread_timer_remain_msec(timer);
}

/* ---- descriptors -------------------------------------------------------- */

static inline uint32_t bit_mask(int fd) { return 0x80000000u >> (fd & 31); }
static inline int bit_test(const uint32_t *map, int fd) { return (map[fd >> 5] & bit_mask(fd)) != 0; }
static inline void bit_set(uint32_t *map, int fd) { map[fd >> 5] |= bit_mask(fd); }
static inline void bit_clear(uint32_t *map, int fd) { map[fd >> 5] &= ~bit_mask(fd); }

/* Appends to a ring of table_cap slots: with 32 slots, head 30 and 3 entries the next goes to slot
   1. Callers test and set the active bit first, so an fd is in the ring once at most and the ring
   cannot overflow. */
static void fdlist_add(struct ov_io_module *io, int kind, int fd)
{
    struct ov_fd_list *l = &io->ready[kind];
    assert(l->count < io->table_cap);
    l->fds[(l->head + l->count) % io->table_cap] = fd;
    l->count++;
}

static int fdlist_pop(struct ov_io_module *io, int kind)
{
    struct ov_fd_list *l = &io->ready[kind];
    int fd = l->fds[l->head];
    l->head = (l->head + 1) % io->table_cap;
    l->count--;
    return fd;
}

/* Closes the gap in place and keeps the order of the rest. The write position never passes the
   read position, so no entry is overwritten before it was looked at. */
static void fdlist_remove(struct ov_io_module *io, int kind, int fd)
{
    struct ov_fd_list *l = &io->ready[kind];
    uint32_t kept = 0;
    for (uint32_t i = 0; i < l->count; i++) {
        int cur = l->fds[(l->head + i) % io->table_cap];
        if (cur != fd)
            l->fds[(l->head + kept++) % io->table_cap] = cur;
    }
    l->count = kept;
}

static void io_validate_fd(const struct ov_io_module *io, int fd)
{
    /* A bad fd is our own programming error; the tables must never be
     * indexed with it, also in builds without assertions. */
    if (fd < 0)
        printf("OV_VALIDATE_FD_ON_REGISTER fd %d\n", fd);
    if (fd < 0 || (uint32_t)fd >= io->table_cap)
        abort();
}

/* Grows every table indexed by fd until fd fits: by four up to 2048 and once beyond it, then in
   steps of 64. From 32, fd 40 gives 128 and fd 3000 gives 8192. The tables may move, so a pointer
   to an entry is not valid across a registration of a new fd. */
static void io_grow_tables(struct ov_io_module *io, int fd)
{
    uint32_t old = io->table_cap, n = old;
    while ((uint32_t)fd >= n)
        n = n < 2049 ? n * 4 : n + 64;
    uint32_t old_words = (old + 31) / 32, words = (n + 31) / 32;
    for (int k = 0; k < OV_IO_KINDS; k++) {
        io->handlers[k] = thread_realloc(MTYPE_THREAD_MASTER, io->handlers[k], n * sizeof(struct ov_io_entry));
        /* The new part does not come zeroed from a realloc; a stray handler or bit there would
           count as registered or ready. */
        memset(io->handlers[k] + old, 0, (n - old) * sizeof(struct ov_io_entry));
        io->active[k] = thread_realloc(MTYPE_THREAD_MASTER, io->active[k], words * sizeof(uint32_t));
        memset(io->active[k] + old_words, 0, (words - old_words) * sizeof(uint32_t));
        io->pending[k] = thread_realloc(MTYPE_THREAD_MASTER, io->pending[k], words * sizeof(uint32_t));
        memset(io->pending[k] + old_words, 0, (words - old_words) * sizeof(uint32_t));
        /* The ready ring is laid out again from its head. */
        int *ring = thread_alloc(MTYPE_THREAD_MASTER, n * sizeof(int));
        struct ov_fd_list *l = &io->ready[k];
        for (uint32_t i = 0; i < l->count; i++)
            ring[i] = l->fds[(l->head + i) % old];
        pal_mem_free(MTYPE_THREAD_MASTER, l->fds);
        l->fds = ring;
        l->head = 0;
    }
    io->table_cap = n;
}

/* The event array grows with the number of fds, the tables with the highest fd. The 32nd
   registration already takes the array from 32 to 64. */
static void io_count_fd(struct ov_io_module *io, int fd)
{
    if (fd < 0)
        io_validate_fd(io, fd);
    io->registered++;
    if (io->registered >= io->events_cap) {
        io->events_cap += OV_IO_EVENTS_STEP;
        io->events = thread_realloc(MTYPE_THREAD_MASTER, io->events, io->events_cap * sizeof(struct epoll_event));
    }
    if ((uint32_t)fd >= io->table_cap)
        io_grow_tables(io, fd);
}

/* The fd is made non-blocking because a handler under edge-triggered epoll reads or writes until
   nothing more goes, and that last call must not block the loop. */
static int io_epoll_add(struct ov_io_module *io, int fd, uint32_t events)
{
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    struct epoll_event ev;
    memset(&ev, 0, sizeof ev);
    ev.events = events;
    ev.data.fd = fd;
    return epoll_ctl(io->epoll_fd, EPOLL_CTL_ADD, fd, &ev);
}

/* Starts watching fd for reading, writing and errors; handlers are attached separately. This has
   to come before ov_register_read and its kin, as they abort on an fd the tables do not reach yet.
   On -1 nothing was counted. */
int ov_register_fd(int fd)
{
    struct ov_io_module *io = &ov_master_key->io;
    if (fd < 0)
        io_validate_fd(io, fd);
    if (io_epoll_add(io, fd, EPOLLIN | EPOLLPRI | EPOLLOUT | EPOLLERR | EPOLLET) < 0)
        return -1;
    io_count_fd(io, fd);
    return 0;
}

int ov_register_readfd(int fd)
{
    struct ov_io_module *io = &ov_master_key->io;
    if (fd < 0)
        io_validate_fd(io, fd);
    if (io_epoll_add(io, fd, EPOLLIN | EPOLLPRI | EPOLLERR | EPOLLET) < 0) {
        /* Kept at once, since printf and the calls after it may change errno. */
        int e = errno;
        static const char fmt[] = "%s error with fd %d REASON: %s(error no. %d)\n";
        printf(fmt, "epoll_ctl", fd, strerror(e), e);
        char path[512];
        if (pal_path(path, sizeof path, "/shared/port/io_err.txt")) {
            FILE *f = fopen(path, "a");
            if (f) {
                fprintf(f, fmt, "epoll_ctl", fd, strerror(e), e);
                fclose(f);
            }
        }
    }
    io_count_fd(io, fd);
    return 0;
}

/* Clears an entry; an argument the loop owns is freed after the entry no
 * longer names it, so that the release may look at the tables. */
static void io_entry_clear(struct ov_io_entry *e)
{
    void (*release)(void *) = e->release;
    void *arg = e->arg;
    e->handler = NULL;
    e->arg = NULL;
    e->release = NULL;
    if (release)
        release(arg);
}

/* Sets or replaces the handler of one kind. An argument the entry owned is released first, unless
   the same one is registered again. The current port is stored and is restored when the handler
   runs. */
static void io_register_owned(int kind, int fd, ov_io_handler handler, void *arg, void (*release)(void *))
{
    struct ov_io_module *io = &ov_master_key->io;
    io_validate_fd(io, fd);
    struct ov_io_entry *e = &io->handlers[kind][fd];
    if (e->release && e->arg != arg)
        io_entry_clear(e);
    e->handler = handler;
    e->arg = arg;
    e->release = release;
    e->port = ov_port_key;
    /* A handler that registers its own fd again takes back a deferred unregister. Otherwise,
       readiness reported while no handler was set is queued now, as epoll will not report it a
       second time. */
    if (io->running[kind] == fd) {
        io->ctx.unregister_after = 0;
    } else if (bit_test(io->pending[kind], fd)) {
        bit_clear(io->pending[kind], fd);
        if (!bit_test(io->active[kind], fd)) {
            bit_set(io->active[kind], fd);
            fdlist_add(io, kind, fd);
        }
    }
}

static void io_register(int kind, int fd, ov_io_handler handler, void *arg)
{
    io_register_owned(kind, fd, handler, arg, NULL);
}

void ov_register_read(int fd, ov_io_handler h, void *arg) { io_register(OV_IO_READ, fd, h, arg); }
void ov_register_write(int fd, ov_io_handler h, void *arg) { io_register(OV_IO_WRITE, fd, h, arg); }
void ov_register_err_read(int fd, ov_io_handler h, void *arg) { io_register(OV_IO_ERR, fd, h, arg); }
void ov_register_err_read_owned(int fd, ov_io_handler h, void *arg, void (*release)(void *arg))
{
    io_register_owned(OV_IO_ERR, fd, h, arg, release);
}

static void io_unregister(struct ov_io_module *io, int kind, int fd)
{
    io_validate_fd(io, fd);
    struct ov_io_entry *e = &io->handlers[kind][fd];
    if (bit_test(io->active[kind], fd)) {
        fdlist_remove(io, kind, fd);
        bit_clear(io->active[kind], fd);
        /* Readiness stays known for a later handler: edge-triggered epoll
         * will not report it again. */
        bit_set(io->pending[kind], fd);
    }
    io_entry_clear(e);
}

void ov_unregister_read(int fd) { io_unregister(&ov_master_key->io, OV_IO_READ, fd); }
void ov_unregister_write(int fd) { io_unregister(&ov_master_key->io, OV_IO_WRITE, fd); }
void ov_unregister_err_read(int fd) { io_unregister(&ov_master_key->io, OV_IO_ERR, fd); }

/* For a read handler that wants to go while it is running: its entry stays until it returns, then
   io_serve_pass or ov_read_now removes it. 0 means that it is not running and that nothing was
   done, so the caller unregisters it directly. */
int ov_defer_unregister_read(int fd)
{
    struct ov_io_module *io = &ov_master_key->io;
    if (io->running[OV_IO_READ] != fd)
        return 0;
    io->ctx.unregister_after = 1;
    return 1;
}

/* Ends the watching altogether, to be called while fd is still open. Unlike io_unregister it also
   forgets pending readiness, because the same number may next stand for another file. */
void ov_unregister_fd(int fd)
{
    struct ov_io_module *io = &ov_master_key->io;
    io_validate_fd(io, fd);
    while (epoll_ctl(io->epoll_fd, EPOLL_CTL_DEL, fd, NULL) < 0 && errno == EINTR)
        ;
    for (int k = 0; k < OV_IO_KINDS; k++) {
        if (bit_test(io->active[k], fd))
            fdlist_remove(io, k, fd);
        bit_clear(io->active[k], fd);
        bit_clear(io->pending[k], fd);
        io_entry_clear(&io->handlers[k][fd]);
    }
    if (io->registered > 0)
        io->registered--;
    /* Shrinks once half or less is in use, never below 32: 48 fds left of 96 give 48, 20 left of
       64 give 32. This may move the array while handlers run, which is fine as thread_fetch has
       read all its events before it dispatches. */
    if (io->registered <= io->events_cap / 2 && io->events_cap > OV_IO_INITIAL) {
        uint32_t cap = io->registered < OV_IO_INITIAL ? OV_IO_INITIAL : io->registered;
        io->events_cap = cap;
        io->events = thread_realloc(MTYPE_THREAD_MASTER, io->events, cap * sizeof(struct epoll_event));
    }
}

/* Runs the read handler of fd right away and repeatedly, possibly from within another handler.
   Returns the number of calls made, -1 without a handler and -2 when the handler failed. *drained
   is only ever set to 1, so the caller clears it first. */
int ov_read_now(int fd, int count, int *drained)
{
    struct ov_io_module *io = &ov_master_key->io;
    io_validate_fd(io, fd);
    struct ov_io_entry *e = &io->handlers[OV_IO_READ][fd];
    if (!e->handler)
        return -1;
    int calls = 0;
    /* The context and the running mark may belong to an outer handler, which goes on using them
       after this returns. */
    int saved_running = io->running[OV_IO_READ];
    struct ov_io_ctx saved_ctx = io->ctx;
    int result = 0;
    /* count - 1 calls at most; 0 means no limit. */
    while (count == 0 || calls < count - 1) {
        if (!e->handler)
            break;
        io->ctx.fd = fd;
        io->ctx.arg = e->arg;
        io->ctx.drained = 0;
        io->ctx.unregister_after = 0;
        io->running[OV_IO_READ] = fd;
        ov_port_key = e->port;
        int rc = e->handler(&io->ctx);
        io->running[OV_IO_READ] = saved_running;
        calls++;
        if (rc < 0) {
            result = -2;
            break;
        }
        if (io->ctx.unregister_after) {
            io_unregister(io, OV_IO_READ, fd);
            break;
        }
        if (io->ctx.drained) {
            if (drained)
                *drained = 1;
            break;
        }
    }
    io->ctx = saved_ctx;
    return result < 0 ? result : calls;
}

static int accept_resume(struct thread *task)
{
    struct ov_accept_backoff *p = task->arg;
    /* Timers repeat, so this one is cancelled on its first run. Clearing p->timer before the read
       lets the accept handler pause again and arm a new one. */
    if (p->timer) {
        thread_cancel(p->timer);
        p->timer = NULL;
    }
    /* Every connection waiting now, until the listener is drained or
     * pauses again. */
    int drained = 0;
    ov_read_now(p->fd, 0, &drained);
    return 0;
}

/* Takes care only of running out of descriptors or memory, and returns 1 for it; any other error
   gives 0 and is left to the caller. The connection stays in the listener's queue, and trying
   again at once would fail the same way. */
int ov_accept_pause(struct ov_accept_backoff *p, struct ov_io_ctx *io, int error, const char *what)
{
    if (error != EMFILE && error != ENFILE && error != ENOBUFS && error != ENOMEM)
        return 0;
    /* Keeps the listener out of the ready ring. Edge-triggered epoll does not report the
       connections already waiting again, so the timer has to bring the handler back. */
    io->drained = 1;
    p->fd = io->fd;
    /* Logged once per shortage, not once per pause; ov_accept_resumed clears the mark. */
    if (!p->logged) {
        printf("%s sock %d: accept failed [%s], paused for %d ms\n", what, io->fd, strerror(error),
               OV_ACCEPT_PAUSE_MS);
        p->logged = 1;
    }
    if (!p->timer)
        p->timer = ov_timer_add_msec(accept_resume, p, OV_ACCEPT_PAUSE_MS);
    return 1;
}

void ov_accept_resumed(struct ov_accept_backoff *p, const char *what)
{
    if (!p->logged)
        return;
    p->logged = 0;
    printf("%s sock %d: accepting again\n", what, p->fd);
}

/* To be called before p goes away, since the timer holds a pointer to it. */
void ov_accept_pause_cancel(struct ov_accept_backoff *p)
{
    if (p->timer)
        thread_cancel(p->timer);
    p->timer = NULL;
    p->logged = 0;
}

int ov_io_idle(void)
{
    struct ov_io_module *io = &ov_master_key->io;
    return io->ready[OV_IO_READ].count == 0 && io->ready[OV_IO_WRITE].count == 0 &&
           io->ready[OV_IO_ERR].count == 0;
}

/* Queues the fd once if it has a handler; otherwise the readiness is kept in the pending bit,
   where io_register_owned finds it. */
static void io_mark(struct ov_io_module *io, int kind, int fd)
{
    if ((uint32_t)fd >= io->table_cap)
        return;
    if (io->handlers[kind][fd].handler) {
        if (!bit_test(io->active[kind], fd)) {
            bit_set(io->active[kind], fd);
            fdlist_add(io, kind, fd);
        }
    } else {
        bit_set(io->pending[kind], fd);
    }
}

/* Why a dispatch stopped early. */
enum { IO_DONE = 0, IO_STOP_EVENT = 1, IO_STOP_TIMER = 2 };

/* One pass over a ready list: at most the fds that were in it when the pass
 * began, and at most *quota handlers when quota is not NULL. */
static int io_serve_pass(struct thread_master *m, int kind, uint32_t *quota)
{
    struct ov_io_module *io = &m->io;
    /* An fd put back during the pass goes to the tail and waits for the next one, so a busy fd
       cannot hold up the others. The ring is checked as well, because a handler may unregister fds
       that were still in it. */
    uint32_t n = io->ready[kind].count;
    while (n-- > 0 && io->ready[kind].count > 0) {
        if (quota) {
            if (*quota == 0)
                return IO_DONE;
            (*quota)--;
        }
        int fd = fdlist_pop(io, kind);
        bit_clear(io->active[kind], fd);
        struct ov_io_entry *e = &io->handlers[kind][fd];
        if (!e->handler)
            continue;
        io->ctx.fd = fd;
        io->ctx.arg = e->arg;
        io->ctx.drained = 0;
        io->ctx.unregister_after = 0;
        io->running[kind] = fd;
        ov_port_key = e->port;
        e->handler(&io->ctx);
        io->running[kind] = -1;
        /* The handler may have registered a higher fd, which moves the
         * tables: look the entry up again. */
        e = &io->handlers[kind][fd];
        /* An fd whose handler did not report it drained is queued again, since epoll stays silent
           until something new comes. A handler may therefore set drained only once its call found
           nothing more, or what is left waits unnoticed. */
        if (e->handler && !io->ctx.drained && !bit_test(io->active[kind], fd)) {
            bit_set(io->active[kind], fd);
            fdlist_add(io, kind, fd);
        }
        /* Comes after the fd was queued again: io_unregister then finds it active and turns that
           into a pending bit, so a later handler still learns of the unread data. */
        if (io->ctx.unregister_after && e->handler)
            io_unregister(io, kind, fd);
        /* Checked after each handler, so that an event or a due timer waits for one handler at
           most. The fds not served stay in their rings. */
        if (m->event.count)
            return IO_STOP_EVENT;
        if (timer_due(m))
            return IO_STOP_TIMER;
    }
    return IO_DONE;
}

/* Serves errors, then writes, then reads, round by round. For writes a limit of 0 means no limit,
   for reads it means no reading. With the limits set in io_module_start that is one round, with up
   to 2000 read handlers run. */
static int io_dispatch(struct thread_master *m)
{
    struct ov_io_module *io = &m->io;
    uint32_t read_quota = io->read_quota, write_quota = io->write_quota;
    uint32_t read_rounds = io->read_rounds, write_rounds = io->write_rounds;
    for (;;) {
        int rc = io_serve_pass(m, OV_IO_ERR, NULL);
        if (rc)
            return rc;
        if (io->write_rounds == 0 || write_rounds > 0) {
            rc = io_serve_pass(m, OV_IO_WRITE, io->write_quota ? &write_quota : NULL);
            if (io->write_rounds)
                write_rounds--;
            if (rc)
                return rc;
        }
        if (read_rounds == 0 || read_quota == 0)
            return IO_DONE;
        rc = io_serve_pass(m, OV_IO_READ, &read_quota);
        read_rounds--;
        if (rc)
            return rc;
        if (read_rounds == 0 || read_quota == 0 || ov_io_idle())
            return IO_DONE;
    }
}

void ov_io_dispatch(struct thread_master *m) { (void)io_dispatch(m); }

int common_pipe_read_cb(struct ov_io_ctx *ctx)
{
    char buf[OV_PIPE_PIECE];
    for (;;) {
        ssize_t n = read(ctx->fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        /* A short read, an empty pipe or an error ends it; only a full piece may have more behind
           it. 250 bytes take reads of 100, 100 and 50. The bytes themselves mean nothing, they
           only end the wait in epoll_wait. */
        if (n < (ssize_t)sizeof buf)
            break;
    }
    ctx->drained = 1;
    return 0;
}

static void io_module_start(struct ov_io_module *io)
{
    int fd;
    for (;;) {
        fd = epoll_create(OV_EPOLL_SIZE_HINT);
        /* When descriptors run out, the limit is raised and the call tried again, for as long as
           raising it succeeds. */
        if (fd >= 0 || (errno != ENFILE && errno != EMFILE) || pal_raise_fd_limit(errno) != 0)
            break;
    }
    if (fd < 0) {
        perror("epoll_create");
        exit(1);
    }
    io->epoll_fd = fd;
    io->events_cap = OV_IO_INITIAL;
    io->events = thread_alloc(MTYPE_THREAD_MASTER, OV_IO_INITIAL * sizeof(struct epoll_event));
    for (int k = 0; k < OV_IO_KINDS; k++) {
        io->handlers[k] = thread_alloc(MTYPE_THREAD_MASTER, OV_IO_INITIAL * sizeof(struct ov_io_entry));
        io->active[k] = thread_alloc(MTYPE_THREAD_MASTER, OV_IO_INITIAL / 32 * sizeof(uint32_t));
        io->pending[k] = thread_alloc(MTYPE_THREAD_MASTER, OV_IO_INITIAL / 32 * sizeof(uint32_t));
        io->ready[k].fds = thread_alloc(MTYPE_THREAD_MASTER, OV_IO_INITIAL * sizeof(int));
    }
    io->table_cap = OV_IO_INITIAL;
    /* 0 is a valid fd, so the zeroed memory would say that the handler of fd 0 is running. */
    for (int k = 0; k < OV_IO_KINDS; k++)
        io->running[k] = -1;
    io->read_rounds = OV_READ_ROUNDS_DEFAULT;
    io->read_quota = OV_READ_QUOTA_DEFAULT;
}

/* ---- master ------------------------------------------------------------- */

struct thread_master *thread_master_create(void)
{
    struct thread_master *m = thread_alloc(MTYPE_THREAD_MASTER, sizeof *m);
    /* -1 tells master_wake and thread_master_free that there is no pipe. */
    m->pipe_fd[0] = m->pipe_fd[1] = -1;
    m->timers = bintree_create();
    if (!m->timers)
        exit(254);
    m->timers->cmp = bucket_cmp;
    m->timers->del = bucket_del;
    pthread_mutex_init(&m->mutex, NULL);
    /* Has to come before the pipe is registered below, because those calls work on the current
       master. */
    ov_master_key = m;
    io_module_start(&m->io);
    if (thread_worker_count != 0) {
        if (pal_pipe(m->pipe_fd) < 0) {
            perror("pipe");
            exit(1);
        }
        ov_register_readfd(m->pipe_fd[0]);
        ov_register_read(m->pipe_fd[0], common_pipe_read_cb, m);
        int fl = fcntl(m->pipe_fd[1], F_GETFL);
        if (fl >= 0)
            fcntl(m->pipe_fd[1], F_SETFL, fl | O_NONBLOCK);
    }
    return m;
}

void thread_master_free(struct thread_master *m)
{
    if (!m)
        return;
    /* The timers hang in lists inside the buckets, so they are freed before the tree is. */
    for (struct bintree_node *n = bintree_first(m->timers); n; n = bintree_next_inorder(n))
        list_free(&((struct thread_timer_bucket *)n->data)->list);
    bintree_free(m->timers);
    list_free(&m->event);
    list_free(&m->event_locked);
    list_free(&m->background);
    list_free(&m->ready);
    list_free(&m->unuse);
    pthread_mutex_destroy(&m->mutex);
    struct ov_io_module *io = &m->io;
    close(io->epoll_fd);
    /* Owned arguments are released while all the tables still exist, as a release function may
       look at them. */
    for (int k = 0; k < OV_IO_KINDS; k++)
        for (uint32_t fd = 0; io->handlers[k] && fd < io->table_cap; fd++)
            if (io->handlers[k][fd].release)
                io_entry_clear(&io->handlers[k][fd]);
    for (int k = 0; k < OV_IO_KINDS; k++) {
        pal_mem_free(MTYPE_THREAD_MASTER, io->handlers[k]);
        pal_mem_free(MTYPE_THREAD_MASTER, io->active[k]);
        pal_mem_free(MTYPE_THREAD_MASTER, io->pending[k]);
        pal_mem_free(MTYPE_THREAD_MASTER, io->ready[k].fds);
    }
    pal_mem_free(MTYPE_THREAD_MASTER, io->events);
    if (m->pipe_fd[0] >= 0)
        close(m->pipe_fd[0]);
    if (m->pipe_fd[1] >= 0)
        close(m->pipe_fd[1]);
    if (ov_master_key == m)
        ov_master_key = NULL;
    pal_mem_free(MTYPE_THREAD_MASTER, m);
}

/* ---- fetch -------------------------------------------------------------- */

/* Queues one ready task per expired timer; a timer re-armed during the scan
 * is not looked at twice. */
static void timer_scan(struct thread_master *m)
{
    int32_t now = ov_time_msec();
    for (struct bintree_node *n = bintree_first(m->timers); n; n = bintree_next_inorder(n)) {
        struct thread_timer_bucket *b = n->data;
        /* Limits the scan to the timers there at its start. With an interval of 0 a timer put back
           at the tail is due again at once, and the loop would not end. */
        uint32_t budget = b->list.count;
        while (budget-- > 0 && b->list.head && time_diff(b->list.head->expiry, now) <= 0) {
            struct thread *timer = b->list.head;
            list_delete(&b->list, timer);
            /* Counted from now, not from the old expiry, so missed periods are not made up for: a
               100 ms timer due at 1000 and scanned at 1250 runs once and is next due at 1350. */
            timer->expiry = (int32_t)((uint32_t)now + (uint32_t)b->interval);
            list_add(&b->list, timer);
            /* The previous run is still waiting, so the timer is only put back and its runs do not
               pile up. */
            if (timer->related_thread)
                continue;
            uint16_t saved = ov_port_key;
            /* thread_get stamps the current port on the task, so the timer's own port is lent to
               it for the call. */
            ov_port_key = timer->port;
            struct thread *ready = thread_get(THREAD_READY, timer->func, timer->arg);
            ov_port_key = saved;
            ready->val = timer->val;
            ready->expiry = b->interval;
            ready->related_thread = timer;
            timer->related_thread = ready;
            list_add(&m->ready, ready);
        }
    }
    master_recompute_expiry(m);
}

/* Hands the task out as a copy and recycles the record at once, so a function may queue new tasks
   that reuse it. The copy is made first because it has to keep the type and the timer link. */
static struct thread *fetch_finish(struct thread_master *m, struct thread *t, struct thread *out)
{
    *out = *t;
    out->next = out->prev = NULL;
    t->related_thread = NULL;
    t->opaque = NULL;
    t->type = THREAD_UNUSED;
    thread_add_unuse(m, t);
    return out;
}

/* Returns the next task to run, in the order: events, expired timers, then after a poll and the
   descriptor handlers, events from other threads and last background tasks. It blocks while there
   is nothing to do, and gives NULL only when epoll_wait fails other than by a signal. */
struct thread *thread_fetch(struct thread_master *m, struct thread *out)
{
    struct ov_io_module *io = &m->io;
    ov_master_key = m;
    for (;;) {
        struct thread *t;
        if ((t = list_pop(&m->event)) != NULL)
            return fetch_finish(m, t, out);
    ready:
        if ((t = list_pop(&m->ready)) != NULL) {
            /* From here on the timer counts as having no queued run, so its next expiry can queue
               another, even while this one is running. */
            if (t->related_thread)
                t->related_thread->related_thread = NULL;
            return fetch_finish(m, t, out);
        }
    scan:
        timer_scan(m);
        if (m->ready.count)
            goto ready;
        if (m->event.count)
            continue;
        int locked_empty;
        pthread_mutex_lock(&m->mutex);
        locked_empty = m->event_locked.count == 0;
        pthread_mutex_unlock(&m->mutex);
        int timeout;
        /* With work left the poll only looks, without timers it waits for a descriptor, and
           otherwise until the next expiry: 5200 at a time of 5000 gives 200 ms. Another thread's
           event that arrives after the list was checked still ends the wait through the pipe. */
        if (!ov_io_idle() || m->background.count || !locked_empty) {
            timeout = 0;
        } else if (!m->have_timers) {
            timeout = -1;
        } else {
            int32_t d = time_diff(m->next_expiry, ov_time_msec());
            if (d <= 0)
                goto scan;
            timeout = d;
        }
        for (;;) {
            int max = io->events_cap < OV_EPOLL_MAX_EVENTS ? (int)io->events_cap : OV_EPOLL_MAX_EVENTS;
            int n = epoll_wait(io->epoll_fd, io->events, max, timeout);
            if (n < 0) {
                if (errno != EINTR)
                    return NULL;
                if (timer_due(m))
                    goto scan;
                /* After a signal only the rest of the time is waited for; repeated signals would
                   otherwise push the timer back each time. */
                if (timeout > 0 && m->have_timers) {
                    int32_t d = time_diff(m->next_expiry, ov_time_msec());
                    timeout = d < 0 ? 0 : d;
                }
                continue;
            }
            for (int i = 0; i < n; i++) {
                uint32_t ev = io->events[i].events;
                int fd = io->events[i].data.fd;
                if (ev & (EPOLLIN | EPOLLPRI))
                    io_mark(io, OV_IO_READ, fd);
                if (ev & EPOLLOUT)
                    io_mark(io, OV_IO_WRITE, fd);
                /* epoll reports a hang-up without being asked for it; it goes to the error handler
                   together with errors. */
                if (ev & (EPOLLERR | EPOLLHUP))
                    io_mark(io, OV_IO_ERR, fd);
            }
            /* Expired timers go before the handlers. The fds just marked stay in their rings,
               which makes the next poll return at once. */
            if (timer_due(m))
                goto scan;
            int rc = io_dispatch(m);
            if (rc == IO_STOP_EVENT)
                break;
            if (rc == IO_STOP_TIMER)
                goto scan;
            /* Still-ready fds are polled again without waiting on the next
             * round, after the locked and background tasks had their turn. */
            break;
        }
        if (m->event.count)
            continue;
        /* One task per round, taken under the lock as other threads append to this list. With
           neither a locked nor a background task the loop starts over. */
        pthread_mutex_lock(&m->mutex);
        t = list_pop(&m->event_locked);
        pthread_mutex_unlock(&m->mutex);
        if (!t)
            t = list_pop(&m->background);
        if (t)
            return fetch_finish(m, t, out);
    }
}
