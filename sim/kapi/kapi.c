/* User-space implementation of the kernel API subset (see kapi/kapi.h). */
#define _GNU_SOURCE
#include <kapi/kapi.h>

#include <execinfo.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

/* Runs kernel-style module code in an ordinary process by building logging, allocation, locking,
   timers, tasklets, threads, work queues, device tables and socket buffers on pthreads and the C
   library. Timers and tasklets wait on lists under sirq_lock until softirq_round runs them, either
   on the caller's thread through kapi_softirq_run or on the ksoftirqd threads. A round holds the
   recursive bottom-half lock, which local_bh_disable and kapi_irq_save also take, so code between
   those calls excludes callbacks. Work items run on their queue's own thread, outside that lock.
   State is process-wide, except the user region, the capability flag and the current task, which
   belong to the calling thread. */
struct module kapi_this_module = {"kapi"};
struct net init_net;
/* The hand-moved tick counter, used while follow_real_clock is 0. Access is atomic because tests
   move it while other threads read it. */
static unsigned long kapi_jiffies;
static volatile int follow_real_clock;
static unsigned long real_clock_ms(void);
/* Following the clock, jiffies is read from it, as the kernel's is kept by
 * the tick interrupt: a soft-interrupt thread that the host is slow to
 * schedule must not hold back the time that the ioctl and receive paths
 * see, or a timer they arm would expire early by the lag. */
unsigned long kapi_jiffies_read(void)
{
    /* One jiffy is one millisecond here, so the clock value can be returned without conversion. */
    if (follow_real_clock) return real_clock_ms();
    return __atomic_load_n(&kapi_jiffies, __ATOMIC_RELAXED);
}
static void jiffies_store(unsigned long v) { __atomic_store_n(&kapi_jiffies, v, __ATOMIC_RELAXED); }

/* ---- kernel log ------------------------------------------------------- */
#define KAPI_LOG_MAX 4096
/* Guards the ring below and log_echo. */
static pthread_mutex_t log_lock = PTHREAD_MUTEX_INITIALIZER;
static char *log_lines[KAPI_LOG_MAX];
/* log_head is the index of the oldest line and log_count the number held. log_echo starts at -1,
   meaning undecided, until the first printk looks at the environment or kapi_log_set_echo chooses. */
static int log_head, log_count, log_echo = -1;

/* Stores the formatted line without its "<n>" level prefix. The result is vsnprintf's length, so
   it counts the prefix and can exceed what fitted in the 1024-byte buffer. */
int printk(const char *fmt, ...)
{
    char line[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    const char *text = line;
    if (text[0] == '<' && text[1] >= '0' && text[1] <= '7' && text[2] == '>') text += 3;
    pthread_mutex_lock(&log_lock);
    if (log_echo < 0) log_echo = getenv("KAPI_LOG_ECHO") != NULL;
    int slot = (log_head + log_count) % KAPI_LOG_MAX;
    /* When the ring is full the oldest line gives way: with log_head 5 and 4096 lines held, slot 5
       is freed and refilled and log_head becomes 6, keeping the lines in order. */
    if (log_count == KAPI_LOG_MAX) {
        free(log_lines[log_head]);
        slot = log_head;
        log_head = (log_head + 1) % KAPI_LOG_MAX;
    } else {
        log_count++;
    }
    log_lines[slot] = strdup(text);
    if (log_echo) fprintf(stderr, "[kernel] %s", text);
    pthread_mutex_unlock(&log_lock);
    return n;
}

void kapi_log_clear(void)
{
    pthread_mutex_lock(&log_lock);
    for (int i = 0; i < log_count; i++) free(log_lines[(log_head + i) % KAPI_LOG_MAX]);
    log_head = log_count = 0;
    pthread_mutex_unlock(&log_lock);
}

/* Counts the stored lines that contain the text; a line with several occurrences counts once. */
int kapi_log_count(const char *text)
{
    int n = 0;
    pthread_mutex_lock(&log_lock);
    for (int i = 0; i < log_count; i++)
        if (strstr(log_lines[(log_head + i) % KAPI_LOG_MAX], text)) n++;
    pthread_mutex_unlock(&log_lock);
    return n;
}

int kapi_log_contains(const char *text) { return kapi_log_count(text) > 0; }

/* Joins the stored lines, oldest first, into one malloc'ed string that the caller frees. The lock
   is held over both passes, so the lengths summed in the first still hold in the second. */
char *kapi_log_text(void)
{
    /* Starts at 1 for the terminator, which also makes an empty log yield an empty string. */
    size_t len = 1;
    pthread_mutex_lock(&log_lock);
    for (int i = 0; i < log_count; i++) len += strlen(log_lines[(log_head + i) % KAPI_LOG_MAX]);
    char *t = malloc(len);
    if (t) {
        t[0] = 0;
        char *w = t;
        for (int i = 0; i < log_count; i++) {
            const char *l = log_lines[(log_head + i) % KAPI_LOG_MAX];
            size_t n = strlen(l);
            /* Copies the terminator too; the next line overwrites it, and the last one stays. */
            memcpy(w, l, n + 1);
            w += n;
        }
    }
    pthread_mutex_unlock(&log_lock);
    return t;
}

void kapi_log_set_echo(int on)
{
    pthread_mutex_lock(&log_lock);
    log_echo = on;
    pthread_mutex_unlock(&log_lock);
}

void dump_stack(void) { printk("Call trace: (stack dump)\n"); }

/* ---- modules and parameters ------------------------------------------- */
static struct kapi_module_desc *modules;
static struct kapi_module_desc *module_find(const char *name)
{
    for (struct kapi_module_desc *d = modules; d; d = d->next)
        if (strcmp(d->name, name) == 0) return d;
    return NULL;
}

/* Init and exit routines are registered separately and may come in either order, so whichever
   comes second fills in the record that the first one linked. The descriptor and its name are kept
   by pointer and must outlive the list. */
void kapi_module_add(struct kapi_module_desc *d)
{
    struct kapi_module_desc *old = module_find(d->name);
    if (old) { /* the exit routine came first */
        old->init = d->init;
        return;
    }
    d->next = modules;
    modules = d;
}

void kapi_module_set_exit(const char *name, void (*fn)(void))
{
    struct kapi_module_desc *d = module_find(name);
    if (!d) {
        d = calloc(1, sizeof *d);
        d->name = name;
        d->next = modules;
        modules = d;
    }
    d->exit = fn;
}

int kapi_module_load(const char *name)
{
    struct kapi_module_desc *d = module_find(name);
    /* A record made by kapi_module_set_exit alone has no init routine and counts as not found. */
    if (!d || !d->init) return -ENOENT;
    /* the port's module loader takes a positive result (a major number)
     * for success */
    int r = d->init();
    /* An init result of 240 becomes 0, while -EBUSY is passed on unchanged. */
    return r > 0 ? 0 : r;
}

void kapi_module_unload(const char *name)
{
    struct kapi_module_desc *d = module_find(name);
    if (d && d->exit) d->exit();
}

#define KAPI_PARAM_MAX 64
static struct kapi_param params[KAPI_PARAM_MAX];
static int param_count;
/* Keeps the address of the module's variable, not its value, so kapi_param_set changes what the
   module reads from then on. */
void kapi_param_add(const char *module, const char *name, int *value)
{
    if (param_count < KAPI_PARAM_MAX) params[param_count++] = (struct kapi_param){module, name, value};
}

int kapi_param_set(const char *module, const char *name, int value)
{
    for (int i = 0; i < param_count; i++)
        if (!strcmp(params[i].module, module) && !strcmp(params[i].name, name)) {
            *params[i].value = value;
            return 0;
        }
    return -ENOENT;
}

/* ---- memory ----------------------------------------------------------- */
static int fail_after = -1;
static pthread_mutex_t alloc_lock = PTHREAD_MUTEX_INITIALIZER;
/* Lets n more allocations succeed and fails those after them until called again; a negative n
   turns failing off. With n = 1, alloc_skb gets its header but not its data buffer, which
   exercises its cleanup path. */
void kapi_fail_alloc_after(int n)
{
    pthread_mutex_lock(&alloc_lock);
    fail_after = n;
    pthread_mutex_unlock(&alloc_lock);
}

static int alloc_allowed(void)
{
    /* The usual case, with no failure requested, skips the lock. The counter is examined again
       under the lock below, since it may have changed in between. */
    if (__atomic_load_n(&fail_after, __ATOMIC_RELAXED) < 0) return 1;
    pthread_mutex_lock(&alloc_lock);
    int ok = 1;
    if (fail_after == 0) ok = 0;
    else if (fail_after > 0) fail_after--;
    pthread_mutex_unlock(&alloc_lock);
    return ok;
}

/* A zero size is raised to one byte, so that NULL from here means failure and not an empty
   allocation. */
void *kmalloc(size_t size, gfp_t flags)
{
    (void)flags;
    return alloc_allowed() ? malloc(size ? size : 1) : NULL;
}

void *kzalloc(size_t size, gfp_t flags)
{
    (void)flags;
    return alloc_allowed() ? calloc(1, size ? size : 1) : NULL;
}

void kfree(const void *p) { free((void *)p); }

/* A cache only remembers its object size: objects come from kmalloc or kzalloc and so count
   towards kapi_fail_alloc_after, while the cache record itself does not. */
struct kmem_cache {
    char name[32];
    unsigned int size;
};
struct kmem_cache *kmem_cache_create(const char *name, unsigned int size, unsigned int align,
                                     unsigned long flags, void (*ctor)(void *))
{
    (void)align, (void)flags, (void)ctor;
    struct kmem_cache *c = calloc(1, sizeof *c);
    if (!c) return NULL;
    snprintf(c->name, sizeof c->name, "%s", name);
    c->size = size;
    return c;
}
void *kmem_cache_alloc(struct kmem_cache *c, gfp_t flags) { return kmalloc(c->size, flags); }
void *kmem_cache_zalloc(struct kmem_cache *c, gfp_t flags) { return kzalloc(c->size, flags); }
void kmem_cache_free(struct kmem_cache *c, void *p)
{
    (void)c;
    free(p);
}
void kmem_cache_destroy(struct kmem_cache *c) { free(c); }

/* ---- bottom halves and interrupts -------------------------------------- */
static pthread_mutex_t bh_lock;
static pthread_once_t locks_once = PTHREAD_ONCE_INIT;
static void locks_init(void)
{
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&bh_lock, &a);
}

void local_bh_disable(void)
{
    /* A recursive mutex needs an attribute object, so it is set up on first use; taking the lock
       anywhere else first would find it uninitialised. */
    pthread_once(&locks_once, locks_init);
    pthread_mutex_lock(&bh_lock);
}
void local_bh_enable(void) { pthread_mutex_unlock(&bh_lock); }
/* Interrupts and bottom halves share one lock here. The returned flags carry no state, and nesting
   works through the lock's own count, so each save needs one restore on the same thread. */
unsigned long kapi_irq_save(void)
{
    local_bh_disable();
    return 1;
}
void kapi_irq_restore(unsigned long flags)
{
    (void)flags;
    local_bh_enable();
}

/* ---- time ------------------------------------------------------------- */
static unsigned long real_clock_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    /* For example, 12 s and 345678901 ns give 12345. */
    return (unsigned long)ts.tv_sec * 1000UL + (unsigned long)ts.tv_nsec / 1000000UL;
}
void kapi_jiffies_set(unsigned long v) { jiffies_store(v); }
void kapi_jiffies_advance(unsigned long ticks) { __atomic_add_fetch(&kapi_jiffies, ticks, __ATOMIC_RELAXED); }
void kapi_jiffies_follow_real_clock(int on)
{
    /* the counter goes on from where the clock was */
    if (!on && follow_real_clock) jiffies_store(real_clock_ms());
    follow_real_clock = on;
}

/* ---- wait queues ------------------------------------------------------ */
void init_waitqueue_head(wait_queue_head_t *q)
{
    pthread_mutex_init(&q->m, NULL);
    pthread_condattr_t a;
    pthread_condattr_init(&a);
    pthread_condattr_setclock(&a, CLOCK_MONOTONIC);
    pthread_cond_init(&q->c, &a);
    q->gen = 0;
}
void kapi_wq_lock(wait_queue_head_t *q) { pthread_mutex_lock(&q->m); }
void kapi_wq_unlock(wait_queue_head_t *q) { pthread_mutex_unlock(&q->m); }
/* The caller holds the queue's lock, which is released during the wait and held again on return. A
   negative timeout waits without limit. A wakeup can be spurious, so the caller must test its
   condition again. */
int kapi_wq_wait(wait_queue_head_t *q, long timeout_ms)
{
    if (timeout_ms < 0) return pthread_cond_wait(&q->c, &q->m);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    ts.tv_sec += timeout_ms / 1000;
    ts.tv_nsec += (timeout_ms % 1000) * 1000000L;
    /* The nanosecond field must stay below one second. Waiting 1500 ms from 10.7 s first gives 11
       s and 1200000000 ns, which is carried to 12.2 s. */
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_sec++;
        ts.tv_nsec -= 1000000000L;
    }
    return pthread_cond_timedwait(&q->c, &q->m, &ts);
}
/* The generation changes under the same lock that waiters hold, so a waiter that compares it
   before sleeping cannot miss the wakeup. */
void wake_up(wait_queue_head_t *q)
{
    pthread_mutex_lock(&q->m);
    q->gen++;
    pthread_cond_broadcast(&q->c);
    pthread_mutex_unlock(&q->m);
}

void init_completion(struct completion *c)
{
    init_waitqueue_head(&c->wait);
    c->done = 0;
}
/* The count keeps a completion that arrives before its waiter. The broadcast wakes all waiters,
   but each call lets just one through, since a waiter takes one off the count. */
void complete(struct completion *c)
{
    pthread_mutex_lock(&c->wait.m);
    c->done++;
    pthread_cond_broadcast(&c->wait.c);
    pthread_mutex_unlock(&c->wait.m);
}
void wait_for_completion(struct completion *c)
{
    pthread_mutex_lock(&c->wait.m);
    while (!c->done) pthread_cond_wait(&c->wait.c, &c->wait.m);
    c->done--;
    pthread_mutex_unlock(&c->wait.m);
}

/* ---- kernel threads --------------------------------------------------- */
static __thread struct task_struct *current_task;
static int next_pid = 100;

static void *kthread_main(void *arg)
{
    struct task_struct *t = arg;
    current_task = t;
    pthread_setname_np(pthread_self(), t->comm);
    t->fn(t->data);
    /* the modules forget their task pointer once its completion is signalled */
    current_task = NULL;
    kfree(t);
    return NULL;
}

/* Only prepares the record; the function starts running at wake_up_process. Failure is reported as
   an ERR_PTR and not as NULL, so callers must test it with IS_ERR. */
struct task_struct *kthread_create(int (*fn)(void *), void *data, const char *fmt, ...)
{
    struct task_struct *t = kzalloc(sizeof *t, GFP_KERNEL);
    if (!t) return ERR_PTR(-ENOMEM);
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(t->comm, sizeof t->comm, fmt, ap);
    va_end(ap);
    t->fn = fn;
    t->data = data;
    t->pid = __atomic_add_fetch(&next_pid, 1, __ATOMIC_SEQ_CST);
    return t;
}
void kthread_bind(struct task_struct *t, unsigned int cpu) { (void)t, (void)cpu; }
int wake_up_process(struct task_struct *t)
{
    /* A task is started once; waking it again changes nothing and returns 0. */
    if (t->started) return 0;
    t->started = 1;
    /* Threads end on their own (their module waits for a completion) and
     * free their record. */
    if (pthread_create(&t->thread, NULL, kthread_main, t) != 0) return 0;
    pthread_detach(t->thread);
    return 1;
}
int kthread_should_stop(void) { return current_task && READ_ONCE(current_task->should_stop); }
/* Raises the flag that kthread_should_stop reads and returns without waiting for the thread. The
   thread frees its record when its function returns, so t must still be running. */
int kthread_stop(struct task_struct *t)
{
    WRITE_ONCE(t->should_stop, 1);
    return 0;
}
void yield(void) { sched_yield(); }
void msleep(unsigned int msecs) { usleep((useconds_t)msecs * 1000u); }
void cond_resched(void) {}
void schedule(void) { sched_yield(); }
const char *kapi_current_comm(void) { return current_task ? current_task->comm : ""; }

/* ---- soft interrupts: timers and tasklets ------------------------------ */
static pthread_mutex_t sirq_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t sirq_cond = PTHREAD_COND_INITIALIZER;
static LIST_HEAD(armed_timers);
/* Each tail points at the link where the next tasklet goes: the head itself when the list is
   empty, otherwise the last element's next field. This keeps scheduling order without a special
   case for an empty list. */
static struct tasklet_struct *tl_hi_head, **tl_hi_tail = &tl_hi_head;
static struct tasklet_struct *tl_head, **tl_tail = &tl_head;
static int armed_count;

void timer_setup(struct timer_list *t, void (*fn)(struct timer_list *), unsigned int flags)
{
    /* An entry linked to itself means "not armed". mod_timer, del_timer and timer_pending all rely
       on this, so a timer must be set up before they see it. */
    INIT_LIST_HEAD(&t->kapi_entry);
    t->function = fn;
    t->flags = flags;
    t->expires = 0;
}

/* Arms the timer or moves its expiry, returning 1 if it was already armed. The list is not sorted
   by expiry, so an armed timer can keep its place. */
int mod_timer(struct timer_list *t, unsigned long expires)
{
    pthread_mutex_lock(&sirq_lock);
    int was = !list_empty(&t->kapi_entry);
    t->expires = expires;
    if (!was) {
        list_add_tail(&t->kapi_entry, &armed_timers);
        armed_count++;
    }
    /* A new expiry may be earlier than the one the ksoftirqd threads are sleeping towards, so they
       must wake and work out their wait again. */
    pthread_cond_broadcast(&sirq_cond);
    pthread_mutex_unlock(&sirq_lock);
    return was;
}
void add_timer(struct timer_list *t) { mod_timer(t, t->expires); }
int del_timer(struct timer_list *t)
{
    pthread_mutex_lock(&sirq_lock);
    int was = !list_empty(&t->kapi_entry);
    if (was) {
        list_del_init(&t->kapi_entry);
        armed_count--;
    }
    pthread_mutex_unlock(&sirq_lock);
    return was;
}
int del_timer_sync(struct timer_list *t) { return del_timer(t); }
int timer_pending(const struct timer_list *t)
{
    pthread_mutex_lock(&sirq_lock);
    int p = !list_empty(&t->kapi_entry);
    pthread_mutex_unlock(&sirq_lock);
    return p;
}
int kapi_timers_armed(void)
{
    pthread_mutex_lock(&sirq_lock);
    int n = armed_count;
    pthread_mutex_unlock(&sirq_lock);
    return n;
}

void tasklet_init(struct tasklet_struct *t, void (*func)(unsigned long), unsigned long data)
{
    memset(t, 0, sizeof *t);
    t->func = func;
    t->data = data;
}

static void tasklet_queue(struct tasklet_struct *t, int hi)
{
    pthread_mutex_lock(&sirq_lock);
    /* A tasklet already scheduled is not linked a second time, which would corrupt the list;
       several schedules before it runs lead to one run. */
    if (!t->state) {
        t->state = 1;
        t->hi = hi;
        t->next = NULL;
        if (hi) {
            *tl_hi_tail = t;
            tl_hi_tail = &t->next;
        } else {
            *tl_tail = t;
            tl_tail = &t->next;
        }
        pthread_cond_broadcast(&sirq_cond);
    }
    pthread_mutex_unlock(&sirq_lock);
}
void tasklet_schedule(struct tasklet_struct *t) { tasklet_queue(t, 0); }
void tasklet_hi_schedule(struct tasklet_struct *t) { tasklet_queue(t, 1); }
void tasklet_disable_nosync(struct tasklet_struct *t) { atomic_inc(&t->count); }
void tasklet_disable(struct tasklet_struct *t) { atomic_inc(&t->count); }
/* Disables nest through the count. The broadcast is needed because a disabled tasklet does not
   keep the threads awake: one that stayed scheduled meanwhile would otherwise wait for their next
   timeout. */
void tasklet_enable(struct tasklet_struct *t)
{
    atomic_dec(&t->count);
    pthread_mutex_lock(&sirq_lock);
    pthread_cond_broadcast(&sirq_cond);
    pthread_mutex_unlock(&sirq_lock);
}

/* Takes a scheduled tasklet off whichever list holds it; the caller holds sirq_lock. When the last
   element goes, the tail must move back to the link that pointed at it: removing B from A, B
   leaves the tail at A's next field. */
static void tasklet_unlink(struct tasklet_struct *t)
{
    struct tasklet_struct **pp;
    for (pp = &tl_hi_head; *pp; pp = &(*pp)->next)
        if (*pp == t) {
            *pp = t->next;
            if (!*pp) tl_hi_tail = pp;
            return;
        }
    for (pp = &tl_head; *pp; pp = &(*pp)->next)
        if (*pp == t) {
            *pp = t->next;
            if (!*pp) tl_tail = pp;
            return;
        }
}

void tasklet_kill(struct tasklet_struct *t)
{
    pthread_mutex_lock(&sirq_lock);
    if (t->state) tasklet_unlink(t);
    t->state = 0;
    pthread_mutex_unlock(&sirq_lock);
}

/* Takes the due timers off the armed list (caller holds sirq_lock). */
static int take_due_timers(struct list_head *due)
{
    struct timer_list *t, *n;
    int count = 0;
    /* The safe form of the loop is needed because due timers are moved to another list while it
       walks. */
    list_for_each_entry_safe(t, n, &armed_timers, kapi_entry)
    {
        if (time_after_eq(jiffies, t->expires)) {
            list_move_tail(&t->kapi_entry, due);
            armed_count--;
            count++;
        }
    }
    return count;
}

/* One round: due timers, then the tasklets scheduled before the round
 * started (hi first); returns the callbacks run. */
static int softirq_round(void)
{
    int ran = 0;
    LIST_HEAD(due);
    /* Held for the whole round, so rounds on different threads cannot overlap and code that
       disabled bottom halves sees no callback start on another thread. */
    local_bh_disable();
    pthread_mutex_lock(&sirq_lock);
    take_due_timers(&due);
    while (!list_empty(&due)) {
        struct timer_list *t = list_first_entry(&due, struct timer_list, kapi_entry);
        /* Unlinked before the call so that the function can arm its own timer again; that goes on
           the armed list and is looked at in the next round. */
        list_del_init(&t->kapi_entry);
        pthread_mutex_unlock(&sirq_lock);
        t->function(t);
        ran++;
        pthread_mutex_lock(&sirq_lock);
    }
    /* The lists are detached before anything runs. A tasklet scheduled from a callback goes on the
       fresh lists and waits for the next round, so one round always has a fixed amount of tasklet
       work. */
    struct tasklet_struct *lists[2] = {tl_hi_head, tl_head};
    tl_hi_head = NULL;
    tl_hi_tail = &tl_hi_head;
    tl_head = NULL;
    tl_tail = &tl_head;
    for (int l = 0; l < 2; l++) {
        struct tasklet_struct *t = lists[l];
        while (t) {
            /* Read before the call, because a function that schedules its own tasklet again
               overwrites the next field. */
            struct tasklet_struct *next = t->next;
            if (atomic_read(&t->count) > 0) {
                /* disabled: stays scheduled for later */
                t->next = NULL;
                if (t->hi) {
                    *tl_hi_tail = t;
                    tl_hi_tail = &t->next;
                } else {
                    *tl_tail = t;
                    tl_tail = &t->next;
                }
            } else {
                /* Cleared before the call, so that a schedule made while the function runs, even
                   by itself, is queued and not ignored. */
                t->state = 0;
                pthread_mutex_unlock(&sirq_lock);
                t->func(t->data);
                ran++;
                pthread_mutex_lock(&sirq_lock);
            }
            t = next;
        }
    }
    pthread_mutex_unlock(&sirq_lock);
    local_bh_enable();
    return ran;
}

/* Caller holds sirq_lock. Disabled tasklets are left out: a round only puts them back, so counting
   them would make the loops around something_due spin without progress. */
static int runnable_tasklets(void)
{
    for (struct tasklet_struct *t = tl_hi_head; t; t = t->next)
        if (atomic_read(&t->count) <= 0) return 1;
    for (struct tasklet_struct *t = tl_head; t; t = t->next)
        if (atomic_read(&t->count) <= 0) return 1;
    return 0;
}

static int something_due(void)
{
    pthread_mutex_lock(&sirq_lock);
    int due = runnable_tasklets();
    struct timer_list *t;
    if (!due)
        list_for_each_entry(t, &armed_timers, kapi_entry) if (time_after_eq(jiffies, t->expires))
        {
            due = 1;
            break;
        }
    pthread_mutex_unlock(&sirq_lock);
    return due;
}

/* Runs due callbacks on the calling thread, at most `rounds` times, and returns how many ran. The
   test is repeated before each round, since callbacks may have made more work. */
int kapi_softirq_run_rounds(int rounds)
{
    int ran = 0;
    for (int i = 0; i < rounds && something_due(); i++) ran += softirq_round();
    return ran;
}

/* Runs until nothing is due. A tasklet that schedules itself each time keeps this from returning;
   kapi_softirq_run_rounds sets a bound for such cases. */
int kapi_softirq_run(void) { return kapi_softirq_run_rounds(INT_MAX); }

/* The milliseconds until the first armed timer expires, at most `cap`
 * (caller holds sirq_lock). */
static long ms_to_next_timer(long cap)
{
    struct timer_list *t;
    long wait = cap;
    list_for_each_entry(t, &armed_timers, kapi_entry)
    {
        /* The signed difference stays right when jiffies wraps. At jiffies 1000 with a cap of 100,
           an expiry of 1030 gives 30, one of 1500 leaves 100, and an overdue 995 gives 0. */
        const long left = (long)(t->expires - jiffies);
        if (left < wait) wait = left > 0 ? left : 0;
    }
    return wait;
}

/* The port's kernel runs timers and tasklets from the interrupts of its
 * core, whatever that core was doing. Here they run on threads, and a busy
 * host can leave a runnable thread waiting for its CPU for tens of
 * milliseconds (a kernel without preemption finishing another task's long
 * system call, a virtual CPU that the hypervisor holds): longer than a BFD
 * detection time of 30 ms. So there is one thread per CPU, each bound to its
 * own, and whichever the host schedules first runs what is due; the
 * bottom-half lock still runs one round at a time, in order. */
#define KSOFTIRQD_MAX 4
static pthread_t ksoftirqd[KSOFTIRQD_MAX];
static int ksoftirqd_count;
static int ksoftirqd_running;
static void *ksoftirqd_main(void *arg)
{
    (void)arg;
    pthread_mutex_lock(&sirq_lock);
    while (ksoftirqd_running) {
        pthread_mutex_unlock(&sirq_lock);
        while (something_due()) softirq_round();
        pthread_mutex_lock(&sirq_lock);
        /* The lock was free while callbacks ran, so a stop may have come in that time; its
           broadcast is gone, and sleeping now would delay the exit. */
        if (!ksoftirqd_running) break;
        /* Likewise, a tasklet scheduled after the last something_due sent its wakeup when this
           thread was not yet waiting. */
        if (runnable_tasklets()) continue;
        /* Arming a timer or scheduling a tasklet wakes the threads; a
         * counter that tests move by hand is looked at every tick. */
        const long wait_ms = follow_real_clock ? ms_to_next_timer(100) : 1;
        if (wait_ms == 0) continue;
        struct timespec ts;
        /* sirq_cond is statically initialised and so measures deadlines on CLOCK_REALTIME, unlike
           the wait queues. The clock read here must match it. */
        clock_gettime(CLOCK_REALTIME, &ts);
        ts.tv_sec += wait_ms / 1000;
        ts.tv_nsec += (wait_ms % 1000) * 1000000L;
        if (ts.tv_nsec >= 1000000000L) {
            ts.tv_sec++;
            ts.tv_nsec -= 1000000000L;
        }
        pthread_cond_timedwait(&sirq_cond, &sirq_lock, &ts);
    }
    pthread_mutex_unlock(&sirq_lock);
    return NULL;
}

/* Fills `cpus` with up to `max` CPUs the caller may run on, spaced evenly, and returns how many; 0
   if the affinity cannot be read. `max` must be at least 1. With 16 allowed and max 4 the step is
   4, picking the 1st, 5th, 9th and 13th; with 6 allowed the step is 1, picking the first four. */
int kapi_spread_cpus(int *cpus, int max)
{
    cpu_set_t allowed;
    int n = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    const int count = CPU_COUNT(&allowed);
    const int step = count > max ? count / max : 1;
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE && n < max; cpu++)
        if (CPU_ISSET(cpu, &allowed) && seen++ % step == 0) cpus[n++] = cpu;
    return n;
}

/* Starts a thread bound to `cpu`, or unbound when it is negative. Returns 0 or a positive pthread
   error number, not -errno. */
int kapi_thread_create_on(pthread_t *thread, int cpu, const char *name, void *(*fn)(void *), void *arg)
{
    pthread_attr_t a;
    /* Linux limits thread names to 15 characters and the terminator, so a longer name is cut here. */
    char full[16];
    pthread_attr_init(&a);
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        /* Set in the attributes, so the thread is bound from its first instruction and not moved
           after it has started. */
        pthread_attr_setaffinity_np(&a, sizeof one, &one);
    }
    const int r = pthread_create(thread, &a, fn, arg);
    pthread_attr_destroy(&a);
    if (r == 0) {
        snprintf(full, sizeof full, "%s/%d", name, cpu < 0 ? 0 : cpu);
        pthread_setname_np(*thread, full);
    }
    return r;
}

void kapi_softirq_thread_start(void)
{
    int cpus[KSOFTIRQD_MAX];

    pthread_mutex_lock(&sirq_lock);
    if (ksoftirqd_running) {
        pthread_mutex_unlock(&sirq_lock);
        return;
    }
    /* Set before any thread exists, because ksoftirqd_main returns at once when it finds the flag
       clear. */
    ksoftirqd_running = 1;
    pthread_mutex_unlock(&sirq_lock);
    int n = kapi_spread_cpus(cpus, KSOFTIRQD_MAX), made = 0;
    /* Without a CPU list, one unbound thread still does the work. */
    if (n == 0) cpus[n++] = -1;
    /* `made` moves on only after a success, so the handles to join are the first `made` entries
       without gaps. */
    for (int i = 0; i < n; i++)
        if (kapi_thread_create_on(&ksoftirqd[made], cpus[i], "ksoftirqd", ksoftirqd_main, NULL) == 0) made++;
    pthread_mutex_lock(&sirq_lock);
    ksoftirqd_count = made;
    pthread_mutex_unlock(&sirq_lock);
}

int kapi_softirq_thread_count(void)
{
    pthread_mutex_lock(&sirq_lock);
    const int n = ksoftirqd_count;
    pthread_mutex_unlock(&sirq_lock);
    return n;
}

/* Returns once the threads have ended. The caller must not hold the bottom-half lock, which a
   thread may need to finish its last round. */
void kapi_softirq_thread_stop(void)
{
    pthread_mutex_lock(&sirq_lock);
    if (!ksoftirqd_running) {
        pthread_mutex_unlock(&sirq_lock);
        return;
    }
    ksoftirqd_running = 0;
    pthread_cond_broadcast(&sirq_cond);
    const int n = ksoftirqd_count;
    ksoftirqd_count = 0;
    pthread_mutex_unlock(&sirq_lock);
    /* Joined without sirq_lock, since each thread has to take it to see the flag and leave. */
    for (int i = 0; i < n; i++) pthread_join(ksoftirqd[i], NULL);
}

/* ---- work queues ------------------------------------------------------ */
struct workqueue_struct {
    char name[32];
    struct list_head works;
    pthread_mutex_t m;
    pthread_cond_t c;
    int busy, stop;
    pthread_t thread;
    struct workqueue_struct *next;
};
static pthread_mutex_t wq_list_lock = PTHREAD_MUTEX_INITIALIZER;
static struct workqueue_struct *all_wqs;

static void *wq_main(void *arg)
{
    struct workqueue_struct *wq = arg;
    pthread_setname_np(pthread_self(), wq->name);
    pthread_mutex_lock(&wq->m);
    for (;;) {
        while (!wq->stop && list_empty(&wq->works)) pthread_cond_wait(&wq->c, &wq->m);
        /* Stop is honoured only when the list is empty, so work queued before destroy_workqueue
           still runs. */
        if (list_empty(&wq->works) && wq->stop) break;
        struct work_struct *w = list_first_entry(&wq->works, struct work_struct, entry);
        list_del_init(&w->entry);
        /* Cleared before the function runs, so that an item can queue itself again. The item is
           not touched after its function returns, which lets the function free it. */
        w->pending = 0;
        /* The item is off the list while it runs, so busy is what tells wq_wait_idle that work is
           still in progress. */
        wq->busy = 1;
        pthread_mutex_unlock(&wq->m);
        w->func(w);
        pthread_mutex_lock(&wq->m);
        wq->busy = 0;
        pthread_cond_broadcast(&wq->c);
    }
    pthread_mutex_unlock(&wq->m);
    return NULL;
}

struct workqueue_struct *create_singlethread_workqueue(const char *name)
{
    struct workqueue_struct *wq = kzalloc(sizeof *wq, GFP_KERNEL);
    if (!wq) return NULL;
    snprintf(wq->name, sizeof wq->name, "%s", name);
    INIT_LIST_HEAD(&wq->works);
    pthread_mutex_init(&wq->m, NULL);
    pthread_cond_init(&wq->c, NULL);
    if (pthread_create(&wq->thread, NULL, wq_main, wq) != 0) {
        kfree(wq);
        return NULL;
    }
    pthread_mutex_lock(&wq_list_lock);
    wq->next = all_wqs;
    all_wqs = wq;
    pthread_mutex_unlock(&wq_list_lock);
    return wq;
}

/* Returns 1 when the item was added and 0 when it was still waiting. An item that is already
   running can be queued again and then runs once more. */
int queue_work(struct workqueue_struct *wq, struct work_struct *w)
{
    pthread_mutex_lock(&wq->m);
    int queued = 0;
    if (!w->pending) {
        w->pending = 1;
        list_add_tail(&w->entry, &wq->works);
        pthread_cond_broadcast(&wq->c);
        queued = 1;
    }
    pthread_mutex_unlock(&wq->m);
    return queued;
}

static void wq_wait_idle(struct workqueue_struct *wq)
{
    pthread_mutex_lock(&wq->m);
    while (wq->busy || !list_empty(&wq->works)) pthread_cond_wait(&wq->c, &wq->m);
    pthread_mutex_unlock(&wq->m);
}

void flush_workqueue(struct workqueue_struct *wq)
{
    if (pthread_equal(pthread_self(), wq->thread)) return; /* flushing itself from a work item */
    wq_wait_idle(wq);
}

void destroy_workqueue(struct workqueue_struct *wq)
{
    pthread_mutex_lock(&wq_list_lock);
    /* Taken off the global list first, so that kapi_work_quiesce cannot reach a queue that is
       about to be freed. */
    for (struct workqueue_struct **pp = &all_wqs; *pp; pp = &(*pp)->next)
        if (*pp == wq) {
            *pp = wq->next;
            break;
        }
    pthread_mutex_unlock(&wq_list_lock);
    pthread_mutex_lock(&wq->m);
    wq->stop = 1;
    pthread_cond_broadcast(&wq->c);
    pthread_mutex_unlock(&wq->m);
    pthread_join(wq->thread, NULL);
    kfree(wq);
}

/* Waits for each queue in turn, once: work that a later queue adds to an earlier one is not waited
   for. The list lock is held throughout, so no work item may create or destroy a workqueue
   meanwhile. */
void kapi_work_quiesce(void)
{
    pthread_mutex_lock(&wq_list_lock);
    for (struct workqueue_struct *wq = all_wqs; wq; wq = wq->next) wq_wait_idle(wq);
    pthread_mutex_unlock(&wq_list_lock);
}

/* ---- user memory and credentials -------------------------------------- */
static __thread char *user_base;
static __thread size_t user_len;
/* Stored inverted, so that a new thread, whose copy starts at zero, is capable until told
   otherwise. */
static __thread int not_capable;

void kapi_user_region_set(void *base, size_t len)
{
    user_base = base;
    user_len = len;
}
void kapi_user_region_clear(void)
{
    user_base = NULL;
    user_len = 0;
}

/* Bytes of [p, p+n) that lie inside the caller's user region, from p on. */
static unsigned long user_ok(const void *p, unsigned long n)
{
    const char *c = p;
    if (!user_base || c < user_base || c > user_base + user_len) return 0;
    size_t left = (size_t)(user_base + user_len - c);
    return n < left ? n : left;
}

unsigned long copy_to_user(void __user *to, const void *from, unsigned long n)
{
    unsigned long ok = user_ok(to, n);
    memcpy(to, from, ok);
    return n - ok;
}

/* Returns the bytes that could not be copied, so 0 means success. The part not read is zeroed, so
   the caller's buffer holds no leftover data after a short copy. */
unsigned long copy_from_user(void *to, const void __user *from, unsigned long n)
{
    unsigned long ok = user_ok(from, n);
    memcpy(to, from, ok);
    if (ok < n) memset((char *)to + ok, 0, n - ok);
    return n - ok;
}

int capable(int cap)
{
    (void)cap;
    return !not_capable;
}
void kapi_current_set_capable(int on) { not_capable = !on; }

/* ---- character devices ------------------------------------------------ */
#define KAPI_CHRDEV_MAX 16
static struct {
    unsigned int major;
    char name[32];
    /* A non-NULL fops marks the slot as taken, so a driver has to register a real table. */
    const struct file_operations *fops;
} chrdevs[KAPI_CHRDEV_MAX];
static pthread_mutex_t chrdev_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned int next_major = 240; /* the dynamic range */

/* A fixed major returns 0; major 0 asks for a free number, which is returned as a positive value.
   A major already in use or a full table gives -EBUSY. The name is copied, but the operations
   table is kept by pointer. */
int register_chrdev(unsigned int major, const char *name, const struct file_operations *fops)
{
    pthread_mutex_lock(&chrdev_lock);
    int slot = -1;
    for (int i = 0; i < KAPI_CHRDEV_MAX; i++) {
        if (chrdevs[i].fops && (major && chrdevs[i].major == major)) {
            pthread_mutex_unlock(&chrdev_lock);
            return -EBUSY;
        }
        if (!chrdevs[i].fops && slot < 0) slot = i;
    }
    if (slot < 0) {
        pthread_mutex_unlock(&chrdev_lock);
        return -EBUSY;
    }
    /* Dynamic majors count down, so the first is 240 and the next 239. */
    chrdevs[slot].major = major ? major : next_major--;
    snprintf(chrdevs[slot].name, sizeof chrdevs[slot].name, "%s", name);
    chrdevs[slot].fops = fops;
    unsigned int m = chrdevs[slot].major;
    pthread_mutex_unlock(&chrdev_lock);
    return major ? 0 : (int)m;
}

/* Both number and name must match; otherwise the table is left as it is. */
void unregister_chrdev(unsigned int major, const char *name)
{
    pthread_mutex_lock(&chrdev_lock);
    for (int i = 0; i < KAPI_CHRDEV_MAX; i++)
        if (chrdevs[i].fops && chrdevs[i].major == major && !strcmp(chrdevs[i].name, name))
            chrdevs[i].fops = NULL;
    pthread_mutex_unlock(&chrdev_lock);
}

/* `major` may be NULL and is left untouched when the name is not found. */
const struct file_operations *kapi_chrdev_find(const char *name, unsigned int *major)
{
    const struct file_operations *f = NULL;
    pthread_mutex_lock(&chrdev_lock);
    for (int i = 0; i < KAPI_CHRDEV_MAX; i++)
        if (chrdevs[i].fops && !strcmp(chrdevs[i].name, name)) {
            f = chrdevs[i].fops;
            if (major) *major = chrdevs[i].major;
        }
    pthread_mutex_unlock(&chrdev_lock);
    return f;
}

loff_t noop_llseek(struct file *f, loff_t off, int whence)
{
    (void)off, (void)whence;
    return f->f_pos;
}

/* ---- strings ---------------------------------------------------------- */
ssize_t strscpy(char *dst, const char *src, size_t size)
{
    size_t n;

    if (size == 0) return -E2BIG;
    /* Bounded, so no more than `size` bytes of the source are read even if it has no terminator. */
    n = strnlen(src, size);
    if (n == size) {
        memcpy(dst, src, size - 1);
        dst[size - 1] = '\0';
        return -E2BIG;
    }
    memcpy(dst, src, n + 1);
    return (ssize_t)n;
}

int kstrtoul(const char *s, unsigned int base, unsigned long *res)
{
    char *end;
    /* strtoul would accept a leading sign and turn "-1" into the largest unsigned value. */
    if (!s || !*s || *s == '-' || *s == '+') return -EINVAL;
    /* strtoul sets errno on overflow but does not clear it on success, so an old value would look
       like an error. */
    errno = 0;
    unsigned long v = strtoul(s, &end, (int)base);
    if (errno) return -ERANGE;
    /* One trailing newline is allowed, as in "42\n" written by echo; anything after it is an
       error. */
    if (*end == '\n') end++;
    if (*end || end == s) return -EINVAL;
    *res = v;
    return 0;
}

/* ---- network devices and socket buffers -------------------------------- */
#define KAPI_NETDEV_MAX 8
static struct net_device *netdevs[KAPI_NETDEV_MAX];
static pthread_mutex_t netdev_lock = PTHREAD_MUTEX_INITIALIZER;

/* Returns the existing device when the name is known, otherwise takes the first free slot; NULL
   when the table is full. The table owns the device. */
struct net_device *kapi_netdev_add(const char *name)
{
    pthread_mutex_lock(&netdev_lock);
    struct net_device *d = NULL;
    for (int i = 0; i < KAPI_NETDEV_MAX; i++)
        if (netdevs[i] && !strcmp(netdevs[i]->name, name)) d = netdevs[i];
    for (int i = 0; !d && i < KAPI_NETDEV_MAX; i++)
        if (!netdevs[i]) {
            d = netdevs[i] = calloc(1, sizeof *d);
            snprintf(d->name, sizeof d->name, "%s", name);
            /* Indexes start at 1, and a slot freed by kapi_netdev_remove gives its index to the
               next device placed there. */
            d->ifindex = i + 1;
        }
    pthread_mutex_unlock(&netdev_lock);
    return d;
}

/* Frees the device at once, so references from dev_get_by_name must have been given back first. */
void kapi_netdev_remove(const char *name)
{
    pthread_mutex_lock(&netdev_lock);
    for (int i = 0; i < KAPI_NETDEV_MAX; i++)
        if (netdevs[i] && !strcmp(netdevs[i]->name, name)) {
            free(netdevs[i]);
            netdevs[i] = NULL;
        }
    pthread_mutex_unlock(&netdev_lock);
}

/* A found device carries a new reference, to be returned with dev_put. Dropping the last one does
   not free it; removal from the table does. */
struct net_device *dev_get_by_name(struct net *net, const char *name)
{
    (void)net;
    struct net_device *d = NULL;
    pthread_mutex_lock(&netdev_lock);
    for (int i = 0; i < KAPI_NETDEV_MAX; i++)
        if (netdevs[i] && !strcmp(netdevs[i]->name, name)) {
            d = netdevs[i];
            d->refcnt++;
        }
    pthread_mutex_unlock(&netdev_lock);
    return d;
}

void dev_put(struct net_device *d)
{
    if (!d) return;
    pthread_mutex_lock(&netdev_lock);
    d->refcnt--;
    pthread_mutex_unlock(&netdev_lock);
}

/* Makes two allocations, header and data, and undoes the first when the second fails. The buffer
   starts empty with no headroom: data and tail both sit at head, and the caller holds the single
   reference. */
struct sk_buff *alloc_skb(unsigned int size, gfp_t flags)
{
    struct sk_buff *s = kzalloc(sizeof *s, flags);
    if (!s) return NULL;
    s->head = kmalloc(size, flags);
    if (!s->head) {
        kfree(s);
        return NULL;
    }
    s->data = s->tail = s->head;
    s->end = s->head + size;
    s->truesize = size;
    atomic_set(&s->users, 1);
    return s;
}

struct sk_buff *__dev_alloc_skb(unsigned int len, gfp_t flags)
{
    /* NET_SKB_PAD of headroom, as the kernel reserves */
    struct sk_buff *s = alloc_skb(len + 32, flags);
    /* For len 1500 the buffer has 1532 bytes, with data and tail at offset 32, leaving room to
       prepend headers and still 1500 bytes to fill. */
    if (s) skb_reserve(s, 32);
    return s;
}

void kfree_skb(struct sk_buff *skb)
{
    if (!skb) return;
    /* While others hold the buffer, only the count drops; the last holder also releases the route
       reference and frees the data and the header. */
    if (atomic_read(&skb->users) > 1) {
        atomic_dec(&skb->users);
        return;
    }
    if (skb->kapi_dst) dst_release(skb->kapi_dst);
    kfree(skb->head);
    kfree(skb);
}
