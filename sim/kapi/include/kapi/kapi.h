/*
 * The subset of the Linux kernel API that the port's protocol modules use,
 * implemented in user space so the same module sources run in ordinary
 * processes (tests, the module host).
 *
 * Contexts are mapped onto threads:
 *  - "bottom halves disabled" is one recursive lock of the single simulated
 *    core; tasklets and timer callbacks run holding it, so code that disables
 *    bottom halves never interleaves with them, as on the port's one-core
 *    kernel;
 *  - "interrupts disabled" is a second recursive lock, taken by the simulated
 *    NIC around its interrupt;
 *  - kernel threads and work queues are threads;
 *  - jiffies is a plain counter: tests move it by hand (the manual clock), the
 *    module host lets it follow the monotonic clock in milliseconds.
 *
 * Soft interrupts (timers and tasklets) run either from kapi_softirq_run()
 * in the caller's thread (tests) or on "ksoftirqd" threads
 * (kapi_softirq_thread_start, the module host).
 */
#pragma once

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- basic types and compiler words ---------------------------------- */
typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;
/* the uapi names too: system headers that include <linux/types.h> get ours */
typedef uint8_t __u8;
typedef int8_t __s8;
typedef uint16_t __u16;
typedef int16_t __s16;
typedef uint32_t __u32;
typedef int32_t __s32;
typedef uint64_t __u64;
typedef int64_t __s64;
typedef uint16_t __be16;
typedef uint32_t __be32;
typedef uint64_t __be64;
typedef uint16_t __le16;
typedef uint32_t __le32;
typedef unsigned int gfp_t;
typedef unsigned int __poll_t;
typedef unsigned short umode_t;
typedef unsigned int fmode_t;


#define __user
#define __init
#define __exit
#define __iomem
#define __must_check
#define __always_unused __attribute__((unused))
#define __maybe_unused __attribute__((unused))
#define likely(x) __builtin_expect(!!(x), 1)
#define unlikely(x) __builtin_expect(!!(x), 0)
/* relaxed atomics: what the kernel's once-accesses are on the port's cores */
#define READ_ONCE(x) __atomic_load_n(&(x), __ATOMIC_RELAXED)
#define WRITE_ONCE(x, v) __atomic_store_n(&(x), (v), __ATOMIC_RELAXED)
#define barrier() __asm__ __volatile__("" ::: "memory")
#define prefetch(x) __builtin_prefetch(x)
#define smp_mb() __sync_synchronize()
#define smp_wmb() __sync_synchronize()
#define smp_rmb() __sync_synchronize()
#define ARRAY_SIZE(a) (sizeof(a) / sizeof((a)[0]))
#ifndef container_of
#define container_of(ptr, type, member) ((type *)((char *)(ptr)-offsetof(type, member)))
#endif
#define min_t(t, a, b) ((t)(a) < (t)(b) ? (t)(a) : (t)(b))
#define max_t(t, a, b) ((t)(a) > (t)(b) ? (t)(a) : (t)(b))
#define BUILD_BUG_ON(c) _Static_assert(!(c), #c)

/* ---- logging ---------------------------------------------------------- */
#define KERN_EMERG "<0>"
#define KERN_ALERT "<1>"
#define KERN_CRIT "<2>"
#define KERN_ERR "<3>"
#define KERN_WARNING "<4>"
#define KERN_NOTICE "<5>"
#define KERN_INFO "<6>"
#define KERN_DEBUG "<7>"
int printk(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
#define pr_err(...) printk(KERN_ERR __VA_ARGS__)
#define pr_warn(...) printk(KERN_WARNING __VA_ARGS__)
#define pr_info(...) printk(KERN_INFO __VA_ARGS__)
#define pr_debug(...) ((void)0)
void dump_stack(void);
#define WARN_ON(c) ({ int __w = !!(c); if (__w) dump_stack(); __w; })

/* The kernel log of this process: every printk line is kept (bounded) so
 * tests can look for a message. */
void kapi_log_clear(void);
int kapi_log_contains(const char *text);
int kapi_log_count(const char *text);
void kapi_log_set_echo(int on);
/* The kept lines in order, joined (malloc'd; NULL without memory). */
char *kapi_log_text(void);

/* ---- modules ---------------------------------------------------------- */
struct module {
    const char *name;
};
extern struct module kapi_this_module;
#define THIS_MODULE (&kapi_this_module)
#define MODULE_LICENSE(x)
#define MODULE_AUTHOR(x)
#define MODULE_DESCRIPTION(x)
#define MODULE_PARM_DESC(n, d)
#define EXPORT_SYMBOL(x)
#define EXPORT_SYMBOL_GPL(x)

struct kapi_module_desc {
    const char *name;
    int (*init)(void);
    void (*exit)(void);
    struct kapi_module_desc *next;
};
void kapi_module_add(struct kapi_module_desc *d);
#define KAPI_CAT2(a, b) a##b
#define KAPI_CAT(a, b) KAPI_CAT2(a, b)
#ifndef KBUILD_MODNAME
#define KBUILD_MODNAME "module"
#endif
/* Each module source names itself through KBUILD_MODNAME (set by the build
 * for every object, as Kbuild does). */
#define module_init(fn)                                                              \
    static struct kapi_module_desc KAPI_CAT(kapi_mod_, __LINE__) = {KBUILD_MODNAME, fn, NULL, \
                                                                   NULL};            \
    static void __attribute__((constructor)) KAPI_CAT(kapi_mod_reg_, __LINE__)(void) \
    {                                                                                \
        kapi_module_add(&KAPI_CAT(kapi_mod_, __LINE__));                             \
    }
#define module_exit(fn)                                                                 \
    static void __attribute__((constructor(200))) KAPI_CAT(kapi_modx_reg_, __LINE__)(void) \
    {                                                                                   \
        kapi_module_set_exit(KBUILD_MODNAME, fn);                                       \
    }
void kapi_module_set_exit(const char *name, void (*fn)(void));
/* Module load and unload by name, as insmod/rmmod would. */
int kapi_module_load(const char *name);
void kapi_module_unload(const char *name);

struct kapi_param {
    const char *module;
    const char *name;
    int *value;
};
void kapi_param_add(const char *module, const char *name, int *value);
int kapi_param_set(const char *module, const char *name, int value);
#define module_param(var, type, perm)                                                   \
    static void __attribute__((constructor)) KAPI_CAT(kapi_param_reg_, var)(void)       \
    {                                                                                   \
        kapi_param_add(KBUILD_MODNAME, #var, &var);                                     \
    }

/* ---- errors ----------------------------------------------------------- */
#ifndef ENOTSUPP
#define ENOTSUPP 524
#endif

/* ---- lists ------------------------------------------------------------ */
struct list_head {
    struct list_head *next, *prev;
};
#define LIST_HEAD_INIT(name) {&(name), &(name)}
#define LIST_HEAD(name) struct list_head name = LIST_HEAD_INIT(name)
static inline void INIT_LIST_HEAD(struct list_head *l) { l->next = l->prev = l; }
static inline void __list_add(struct list_head *n, struct list_head *p, struct list_head *nx)
{
    nx->prev = n;
    n->next = nx;
    n->prev = p;
    p->next = n;
}
static inline void list_add(struct list_head *n, struct list_head *h) { __list_add(n, h, h->next); }
static inline void list_add_tail(struct list_head *n, struct list_head *h) { __list_add(n, h->prev, h); }
static inline void __list_del(struct list_head *p, struct list_head *n)
{
    n->prev = p;
    p->next = n;
}
static inline void list_del(struct list_head *e)
{
    __list_del(e->prev, e->next);
    e->next = e->prev = NULL;
}
static inline void list_del_init(struct list_head *e)
{
    __list_del(e->prev, e->next);
    INIT_LIST_HEAD(e);
}
static inline int list_empty(const struct list_head *h) { return h->next == h; }
static inline int list_is_last(const struct list_head *e, const struct list_head *h) { return e->next == h; }
static inline void list_move_tail(struct list_head *e, struct list_head *h)
{
    __list_del(e->prev, e->next);
    list_add_tail(e, h);
}
static inline void list_move(struct list_head *e, struct list_head *h)
{
    __list_del(e->prev, e->next);
    list_add(e, h);
}
static inline void __list_splice(const struct list_head *l, struct list_head *p, struct list_head *n)
{
    struct list_head *first = l->next, *last = l->prev;
    first->prev = p;
    p->next = first;
    last->next = n;
    n->prev = last;
}
static inline void list_splice_init(struct list_head *l, struct list_head *h)
{
    if (!list_empty(l)) {
        __list_splice(l, h, h->next);
        INIT_LIST_HEAD(l);
    }
}
static inline void list_splice_tail_init(struct list_head *l, struct list_head *h)
{
    if (!list_empty(l)) {
        __list_splice(l, h->prev, h);
        INIT_LIST_HEAD(l);
    }
}
#define list_entry(ptr, type, member) container_of(ptr, type, member)
#define list_first_entry(ptr, type, member) list_entry((ptr)->next, type, member)
#define list_next_entry(pos, member) list_entry((pos)->member.next, __typeof__(*(pos)), member)
#define list_for_each(pos, head) for (pos = (head)->next; pos != (head); pos = pos->next)
#define list_for_each_entry(pos, head, member)                                  \
    for (pos = list_first_entry(head, __typeof__(*pos), member); &pos->member != (head); \
         pos = list_next_entry(pos, member))
#define list_for_each_entry_safe(pos, n, head, member)                          \
    for (pos = list_first_entry(head, __typeof__(*pos), member), n = list_next_entry(pos, member); \
         &pos->member != (head); pos = n, n = list_next_entry(n, member))

/* ---- atomics and bits ------------------------------------------------- */
typedef struct {
    int counter;
} atomic_t;
#define ATOMIC_INIT(i) {(i)}
static inline int atomic_read(const atomic_t *v) { return __atomic_load_n(&v->counter, __ATOMIC_SEQ_CST); }
static inline void atomic_set(atomic_t *v, int i) { __atomic_store_n(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline void atomic_inc(atomic_t *v) { __atomic_add_fetch(&v->counter, 1, __ATOMIC_SEQ_CST); }
static inline void atomic_dec(atomic_t *v) { __atomic_sub_fetch(&v->counter, 1, __ATOMIC_SEQ_CST); }
static inline void atomic_add(int i, atomic_t *v) { __atomic_add_fetch(&v->counter, i, __ATOMIC_SEQ_CST); }
static inline int atomic_inc_return(atomic_t *v) { return __atomic_add_fetch(&v->counter, 1, __ATOMIC_SEQ_CST); }
static inline int atomic_dec_return(atomic_t *v) { return __atomic_sub_fetch(&v->counter, 1, __ATOMIC_SEQ_CST); }
static inline int atomic_dec_and_test(atomic_t *v) { return atomic_dec_return(v) == 0; }
/* The value found: `to` is stored only when it was `from`. */
static inline int atomic_cmpxchg(atomic_t *v, int from, int to)
{
    __atomic_compare_exchange_n(&v->counter, &from, to, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return from;
}
#define BITS_PER_LONG 64
static inline void set_bit(long nr, volatile unsigned long *addr)
{
    __atomic_or_fetch(addr + nr / BITS_PER_LONG, 1UL << (nr % BITS_PER_LONG), __ATOMIC_SEQ_CST);
}
static inline void clear_bit(long nr, volatile unsigned long *addr)
{
    __atomic_and_fetch(addr + nr / BITS_PER_LONG, ~(1UL << (nr % BITS_PER_LONG)), __ATOMIC_SEQ_CST);
}
static inline int test_bit(long nr, const volatile unsigned long *addr)
{
    return (int)((addr[nr / BITS_PER_LONG] >> (nr % BITS_PER_LONG)) & 1UL);
}
static inline int test_and_clear_bit(long nr, volatile unsigned long *addr)
{
    unsigned long m = 1UL << (nr % BITS_PER_LONG);
    return (__atomic_fetch_and(addr + nr / BITS_PER_LONG, ~m, __ATOMIC_SEQ_CST) & m) != 0;
}

/* ---- memory ----------------------------------------------------------- */
#define GFP_KERNEL 0u
#define GFP_ATOMIC 1u
void *kmalloc(size_t size, gfp_t flags);
void *kzalloc(size_t size, gfp_t flags);
void kfree(const void *p);
/* Makes the next n allocations (from now) fail; tests of out-of-memory paths. */
void kapi_fail_alloc_after(int n);
struct kmem_cache;
struct kmem_cache *kmem_cache_create(const char *name, unsigned int size, unsigned int align,
                                     unsigned long flags, void (*ctor)(void *));
void *kmem_cache_alloc(struct kmem_cache *c, gfp_t flags);
void *kmem_cache_zalloc(struct kmem_cache *c, gfp_t flags);
void kmem_cache_free(struct kmem_cache *c, void *p);
void kmem_cache_destroy(struct kmem_cache *c);
/* cache flags: the stand-in's caches are plain allocations */
#define SLAB_HWCACHE_ALIGN 0x00002000UL
#define vmalloc(size) kmalloc(size, GFP_KERNEL)
#define vfree(p) kfree(p)

/* ---- contexts: bottom halves, interrupts, locks ------------------------ */
void local_bh_disable(void);
void local_bh_enable(void);
/* With one core, disabling interrupts also keeps bottom halves out: the
 * stand-in takes the core's one lock for both. */
#define local_irq_save(flags) ((flags) = kapi_irq_save())
#define local_irq_restore(flags) kapi_irq_restore(flags)
unsigned long kapi_irq_save(void);
void kapi_irq_restore(unsigned long flags);

typedef struct {
    pthread_mutex_t m;
} spinlock_t;
#define DEFINE_SPINLOCK(x) spinlock_t x = {PTHREAD_MUTEX_INITIALIZER}
static inline void spin_lock_init(spinlock_t *l) { pthread_mutex_init(&l->m, NULL); }
static inline void spin_lock(spinlock_t *l) { pthread_mutex_lock(&l->m); }
static inline void spin_unlock(spinlock_t *l) { pthread_mutex_unlock(&l->m); }
static inline void spin_lock_bh(spinlock_t *l)
{
    local_bh_disable();
    pthread_mutex_lock(&l->m);
}
static inline void spin_unlock_bh(spinlock_t *l)
{
    pthread_mutex_unlock(&l->m);
    local_bh_enable();
}
#define spin_lock_irqsave(l, flags) \
    do {                            \
        local_irq_save(flags);      \
        spin_lock(l);               \
    } while (0)
#define spin_unlock_irqrestore(l, flags) \
    do {                                 \
        spin_unlock(l);                  \
        local_irq_restore(flags);        \
    } while (0)

typedef struct {
    pthread_rwlock_t m;
} rwlock_t;
static inline void rwlock_init(rwlock_t *l) { pthread_rwlock_init(&l->m, NULL); }
static inline void read_lock_bh(rwlock_t *l)
{
    local_bh_disable();
    pthread_rwlock_rdlock(&l->m);
}
static inline void read_unlock_bh(rwlock_t *l)
{
    pthread_rwlock_unlock(&l->m);
    local_bh_enable();
}
static inline void write_lock_bh(rwlock_t *l)
{
    local_bh_disable();
    pthread_rwlock_wrlock(&l->m);
}
static inline void write_unlock_bh(rwlock_t *l)
{
    pthread_rwlock_unlock(&l->m);
    local_bh_enable();
}

/* ---- processors ------------------------------------------------------- */
static inline int smp_processor_id(void) { return 0; }
#define raw_smp_processor_id() smp_processor_id()
static inline unsigned int num_online_cpus(void) { return 1; }
static inline int cpu_online(unsigned int c) { return c == 0; }

/* ---- time ------------------------------------------------------------- */
#define HZ 1000
/* the tick counter, read as the kernel's jiffies variable is */
unsigned long kapi_jiffies_read(void);
#define jiffies (kapi_jiffies_read())
#define time_after(a, b) ((long)((b) - (a)) < 0)
#define time_before(a, b) time_after(b, a)
#define time_after_eq(a, b) ((long)((a) - (b)) >= 0)
#define time_before_eq(a, b) time_after_eq(b, a)
static inline unsigned long msecs_to_jiffies(unsigned int ms) { return ms; }
static inline unsigned int jiffies_to_msecs(unsigned long j) { return (unsigned int)j; }
/* The manual clock: tests set and advance jiffies. */
void kapi_jiffies_set(unsigned long v);
void kapi_jiffies_advance(unsigned long ticks);
/* On: jiffies follows the monotonic clock in milliseconds (module host). */
void kapi_jiffies_follow_real_clock(int on);

/* ---- wait queues, completions, threads -------------------------------- */
typedef struct wait_queue_head {
    pthread_mutex_t m;
    pthread_cond_t c;
    unsigned long gen;
} wait_queue_head_t;
void init_waitqueue_head(wait_queue_head_t *q);
void wake_up(wait_queue_head_t *q);
#define wake_up_interruptible(q) wake_up(q)
#define wake_up_all(q) wake_up(q)
void kapi_wq_lock(wait_queue_head_t *q);
void kapi_wq_unlock(wait_queue_head_t *q);
/* Waits for a wake-up; returns 0, or non-zero after timeout_ms (< 0: none). */
int kapi_wq_wait(wait_queue_head_t *q, long timeout_ms);
#define wait_event(q, cond)                  \
    do {                                     \
        kapi_wq_lock(&(q));                  \
        while (!(cond)) kapi_wq_wait(&(q), -1); \
        kapi_wq_unlock(&(q));                \
    } while (0)
#define wait_event_interruptible(q, cond) ({ wait_event(q, cond); 0; })

struct completion {
    wait_queue_head_t wait;
    unsigned int done;
};
void init_completion(struct completion *c);
void complete(struct completion *c);
void wait_for_completion(struct completion *c);
#define reinit_completion(c) ((c)->done = 0)

struct task_struct {
    pthread_t thread;
    int (*fn)(void *);
    void *data;
    char comm[32];
    int started;
    int should_stop;
    int pid;
};
struct task_struct *kthread_create(int (*fn)(void *), void *data, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
void kthread_bind(struct task_struct *t, unsigned int cpu);
int wake_up_process(struct task_struct *t);
int kthread_should_stop(void);
int kthread_stop(struct task_struct *t);
void yield(void);
/* Sleeps the calling thread (process context only). */
void msleep(unsigned int msecs);
void cond_resched(void);
void schedule(void);
#define IS_ERR(p) ((unsigned long)(p) >= (unsigned long)-4095)
#define PTR_ERR(p) ((long)(p))
#define ERR_PTR(e) ((void *)(long)(e))
/* Name of the calling kernel thread ("" for others). */
const char *kapi_current_comm(void);

/* ---- timers ----------------------------------------------------------- */
struct timer_list {
    struct list_head kapi_entry; /* armed timers */
    unsigned long expires;
    void (*function)(struct timer_list *);
    unsigned int flags;
};
void timer_setup(struct timer_list *t, void (*fn)(struct timer_list *), unsigned int flags);
int mod_timer(struct timer_list *t, unsigned long expires);
void add_timer(struct timer_list *t);
int del_timer(struct timer_list *t);
int del_timer_sync(struct timer_list *t);
int timer_pending(const struct timer_list *t);
/* one core: a timer for core `cpu` is an ordinary timer */
static inline void add_timer_on(struct timer_list *t, int cpu)
{
    (void)cpu;
    add_timer(t);
}
#define from_timer(var, tl, field) container_of(tl, __typeof__(*var), field)
/* Kernel timers armed right now (tests: one per distinct interval). */
int kapi_timers_armed(void);

/* ---- tasklets ----------------------------------------------------------- */
struct tasklet_struct {
    struct tasklet_struct *next;
    unsigned long state; /* 1 = scheduled */
    atomic_t count;      /* > 0: disabled */
    void (*func)(unsigned long);
    unsigned long data;
    int hi;
};
void tasklet_init(struct tasklet_struct *t, void (*func)(unsigned long), unsigned long data);
void tasklet_schedule(struct tasklet_struct *t);
void tasklet_hi_schedule(struct tasklet_struct *t);
void tasklet_disable(struct tasklet_struct *t);
void tasklet_disable_nosync(struct tasklet_struct *t);
void tasklet_enable(struct tasklet_struct *t);
void tasklet_kill(struct tasklet_struct *t);
#define DECLARE_TASKLET_OLD(name, fn) struct tasklet_struct name = {NULL, 0, ATOMIC_INIT(0), fn, 0, 0}

/* ---- work queues ------------------------------------------------------ */
struct work_struct {
    struct list_head entry;
    void (*func)(struct work_struct *);
    int pending;
};
#define INIT_WORK(w, f)              \
    do {                             \
        INIT_LIST_HEAD(&(w)->entry); \
        (w)->func = (f);             \
        (w)->pending = 0;            \
    } while (0)
struct workqueue_struct;
struct workqueue_struct *create_singlethread_workqueue(const char *name);
#define create_workqueue(name) create_singlethread_workqueue(name)
#define alloc_ordered_workqueue(fmt, flags) create_singlethread_workqueue(fmt)
int queue_work(struct workqueue_struct *wq, struct work_struct *w);
void flush_workqueue(struct workqueue_struct *wq);
void destroy_workqueue(struct workqueue_struct *wq);
/* Waits until every work queue is idle (tests). */
void kapi_work_quiesce(void);

/* Soft interrupts: runs due timers and scheduled tasklets in the calling
 * thread until none is left; returns the number of callbacks run. */
int kapi_softirq_run(void);
/* "ksoftirqd" threads doing the same whenever something is due: one bound
 * to each of up to four CPUs spread over those the process may use, the
 * first one the host schedules running the round. */
void kapi_softirq_thread_start(void);
void kapi_softirq_thread_stop(void);
int kapi_softirq_thread_count(void);
/* Up to `max` CPUs spread over those the process may use; the count. */
int kapi_spread_cpus(int *cpus, int max);
/* A thread bound to one CPU (or to none for -1), named "name/cpu". */
int kapi_thread_create_on(pthread_t *thread, int cpu, const char *name, void *(*fn)(void *), void *arg);
/* Runs kapi_softirq_run at most `rounds` tasklet rounds (tests of re-
 * scheduling tasklets): each round runs the tasklets scheduled before it. */
int kapi_softirq_run_rounds(int rounds);

/* ---- user memory and credentials -------------------------------------- */
/* User memory is what the current request handed in: copies outside the
 * region registered for the calling thread fail like a bad user address. */
void kapi_user_region_set(void *base, size_t len);
void kapi_user_region_clear(void);
unsigned long copy_to_user(void __user *to, const void *from, unsigned long n);
unsigned long copy_from_user(void *to, const void __user *from, unsigned long n);
#define CAP_NET_ADMIN 12
int capable(int cap);
/* Capability of the calling thread's "process" (default: all). */
void kapi_current_set_capable(int on);

/* ---- files, devices, poll --------------------------------------------- */
struct inode {
    dev_t i_rdev;
    void *i_private;
};
struct file {
    struct inode *f_inode;
    void *private_data;
    fmode_t f_mode;
    loff_t f_pos;
};
static inline struct inode *file_inode(const struct file *f) { return f->f_inode; }
#define MINOR(d) ((unsigned int)((d)&0xfffff))
#define MAJOR(d) ((unsigned int)((d) >> 20))
#define MKDEV(ma, mi) (((dev_t)(ma) << 20) | (dev_t)(mi))
static inline unsigned iminor(const struct inode *i) { return MINOR(i->i_rdev); }
static inline unsigned imajor(const struct inode *i) { return MAJOR(i->i_rdev); }

typedef struct poll_table_struct {
    wait_queue_head_t *queues[8];
    int count;
} poll_table;
static inline void poll_wait(struct file *f, wait_queue_head_t *q, poll_table *p)
{
    (void)f;
    if (p && p->count < 8) p->queues[p->count++] = q;
}
#define EPOLLIN 0x00000001
#define EPOLLPRI 0x00000002
#define EPOLLOUT 0x00000004
#define EPOLLERR 0x00000008
#define EPOLLRDNORM 0x00000040

struct file_operations {
    struct module *owner;
    int (*open)(struct inode *, struct file *);
    int (*release)(struct inode *, struct file *);
    __poll_t (*poll)(struct file *, poll_table *);
    long (*unlocked_ioctl)(struct file *, unsigned int, unsigned long);
    long (*compat_ioctl)(struct file *, unsigned int, unsigned long);
    ssize_t (*read)(struct file *, char __user *, size_t, loff_t *);
    ssize_t (*write)(struct file *, const char __user *, size_t, loff_t *);
    loff_t (*llseek)(struct file *, loff_t, int);
};
int register_chrdev(unsigned int major, const char *name, const struct file_operations *fops);
void unregister_chrdev(unsigned int major, const char *name);
loff_t noop_llseek(struct file *f, loff_t off, int whence);
/* Looks up a registered character device by name (module host, tests). */
const struct file_operations *kapi_chrdev_find(const char *name, unsigned int *major);

/* ---- /proc and seq_file ------------------------------------------------ */
struct proc_dir_entry;
struct proc_ops {
    int (*proc_open)(struct inode *, struct file *);
    ssize_t (*proc_read)(struct file *, char __user *, size_t, loff_t *);
    ssize_t (*proc_write)(struct file *, const char __user *, size_t, loff_t *);
    loff_t (*proc_lseek)(struct file *, loff_t, int);
    int (*proc_release)(struct inode *, struct file *);
};
struct proc_dir_entry *proc_mkdir(const char *name, struct proc_dir_entry *parent);
struct proc_dir_entry *proc_create_data(const char *name, umode_t mode, struct proc_dir_entry *parent,
                                        const struct proc_ops *ops, void *data);
#define proc_create(n, m, p, o) proc_create_data(n, m, p, o, NULL)
void remove_proc_entry(const char *name, struct proc_dir_entry *parent);
void *pde_data(const struct inode *inode);
/* Reads / writes a /proc file by its path below /proc ("proto/driver");
 * the text read is returned in a malloc'd buffer (NULL when absent). */
char *kapi_proc_read(const char *path);
ssize_t kapi_proc_write(const char *path, const char *text, size_t len);
int kapi_proc_mode(const char *path);
/* Calls fn for every /proc file (module host). */
void kapi_proc_foreach(void (*fn)(const char *path, void *arg), void *arg);

struct seq_file {
    char *buf;
    size_t size, count;
#ifdef __cplusplus
    void *private_; /* a keyword there; the same member */
#else
    void *private;
#endif
};
int seq_printf(struct seq_file *m, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
int seq_puts(struct seq_file *m, const char *s);
int single_open(struct file *f, int (*show)(struct seq_file *, void *), void *data);
int single_release(struct inode *i, struct file *f);
ssize_t seq_read(struct file *f, char __user *buf, size_t size, loff_t *ppos);
loff_t seq_lseek(struct file *f, loff_t off, int whence);

/* ---- strings ---------------------------------------------------------- */
int kstrtoul(const char *s, unsigned int base, unsigned long *res);
/* copies a terminated text of at most size - 1 bytes; -E2BIG when cut */
ssize_t strscpy(char *dst, const char *src, size_t size);

/* ---- network devices and socket buffers -------------------------------- */
#define IFNAMSIZ 16
struct net_device {
    char name[IFNAMSIZ];
    int ifindex;
    int refcnt;
    unsigned int mtu;                  /* 0 is read as 1500 */
    struct net_device *connected_via;  /* the port kernel's device stacking link */
};
struct proc_dir_entry;
struct net {
    int unused;
    struct proc_dir_entry *proc_net; /* "/proc/net" */
};
extern struct net init_net;
struct net_device *dev_get_by_name(struct net *net, const char *name);
void dev_put(struct net_device *d);
/* Registers a stand-in network device ("ovint0"). */
struct net_device *kapi_netdev_add(const char *name);
void kapi_netdev_remove(const char *name);

#define PACKET_HOST 0
#define PACKET_OUTGOING 4
#define ETH_HLEN 14
#define ETH_ALEN 6
#define ETH_P_8021Q 0x8100
#define ETH_P_MPLS_UC 0x8847
struct ethhdr {
    unsigned char h_dest[ETH_ALEN];
    unsigned char h_source[ETH_ALEN];
    __be16 h_proto;
} __attribute__((packed));
struct sk_buff {
    unsigned char *head, *data;
    unsigned int len;
    unsigned int truesize; /* bytes allocated at head */
    unsigned char *tail;
    unsigned char *end;
    struct net_device *dev;
    u16 protocol;
    u8 pkt_type;
    unsigned char *mac_header;     /* NULL: no link-layer header */
    unsigned char *network_header; /* NULL: not set */
    atomic_t users;                /* references; 0 counts as one */
    u32 ovflags;                   /* the port kernel's platform flag word */
    struct sk_buff *next, *prev;   /* queue links */
    char cb[48] __attribute__((aligned(8))); /* control area of the layer that owns the buffer */
    u8 ip_summed;
    unsigned int data_len;           /* paged bytes: always 0 here */
    unsigned char *transport_header; /* NULL: not set */
    struct dst_entry *kapi_dst;
};
struct sk_buff *alloc_skb(unsigned int size, gfp_t flags);
struct sk_buff *__dev_alloc_skb(unsigned int len, gfp_t flags);
#define dev_alloc_skb(len) __dev_alloc_skb(len, GFP_ATOMIC)
void kfree_skb(struct sk_buff *skb);
#define dev_kfree_skb(s) kfree_skb(s)
#define dev_kfree_skb_any(s) kfree_skb(s)
static inline void skb_reserve(struct sk_buff *s, int n)
{
    s->data += n;
    s->tail += n;
}
static inline unsigned char *skb_put(struct sk_buff *s, unsigned int n)
{
    unsigned char *t = s->tail;
    s->tail += n;
    s->len += n;
    return t;
}
static inline unsigned char *skb_pull(struct sk_buff *s, unsigned int n)
{
    if (n > s->len) return NULL;
    s->len -= n;
    s->data += n;
    return s->data;
}
static inline void skb_reset_mac_header(struct sk_buff *s) { s->mac_header = s->data; }
static inline unsigned int skb_tailroom(const struct sk_buff *s) { return (unsigned int)(s->end - s->tail); }
static inline unsigned int skb_headroom(const struct sk_buff *s) { return (unsigned int)(s->data - s->head); }
/* stand-in buffers are always linear */
static inline int skb_is_nonlinear(const struct sk_buff *s) { (void)s; return 0; }
static inline int skb_mac_header_was_set(const struct sk_buff *s) { return s->mac_header != NULL; }
static inline unsigned char *skb_mac_header(const struct sk_buff *s) { return s->mac_header; }
static inline int skb_mac_offset(const struct sk_buff *s) { return (int)(s->mac_header - s->data); }
static inline unsigned char *skb_network_header(const struct sk_buff *s) { return s->network_header; }
static inline void skb_reset_network_header(struct sk_buff *s) { s->network_header = s->data; }
static inline int skb_network_offset(const struct sk_buff *s) { return (int)(s->network_header - s->data); }
static inline void *skb_header_pointer(const struct sk_buff *s, int off, int len, void *buf)
{
    (void)buf;
    if (off < 0 || len < 0 || (unsigned int)off + (unsigned int)len > s->len) return NULL;
    return s->data + off;
}
static inline struct sk_buff *skb_get(struct sk_buff *s)
{
    if (atomic_read(&s->users) == 0) atomic_set(&s->users, 1);
    atomic_inc(&s->users);
    return s;
}
/* A clone here is a private copy: the same bytes, room and headers. */
struct sk_buff *skb_clone(struct sk_buff *s, gfp_t flags);
struct sk_buff *skb_copy_expand(const struct sk_buff *s, int newheadroom, int newtailroom, gfp_t flags);
/* Builds a received frame: Ethernet header at the mac header, data at the
 * network header `net_off` bytes into the frame, protocol `type`. */
struct sk_buff *kapi_skb_from_frame(struct net_device *dev, const void *frame, unsigned int len,
                                    unsigned int net_off, u16 type);

/* ---- byte order (the port's hosts are little-endian) --------------------- */
#define cpu_to_be16(x) ((__be16)__builtin_bswap16((u16)(x)))
#define be16_to_cpu(x) ((u16)__builtin_bswap16((u16)(x)))
#define cpu_to_be32(x) ((__be32)__builtin_bswap32((u32)(x)))
#define be32_to_cpu(x) ((u32)__builtin_bswap32((u32)(x)))
#define cpu_to_be64(x) ((__be64)__builtin_bswap64((u64)(x)))
#define be64_to_cpu(x) ((u64)__builtin_bswap64((u64)(x)))

/* ---- read-copy-update: readers of the stand-in's tables run in soft
 * interrupts or under the core lock, so a read section needs nothing ---- */
#define rcu_read_lock() ((void)0)
#define rcu_read_unlock() ((void)0)
#define list_for_each_entry_rcu(pos, head, member) list_for_each_entry(pos, head, member)

/* ---- hashing: the port kernel's jhash (Bob Jenkins' lookup2 mix) ---- */
#define JHASH_GOLDEN_RATIO 0x9e3779b9
static inline u32 jhash_3words(u32 a, u32 b, u32 c, u32 initval)
{
    a += JHASH_GOLDEN_RATIO;
    b += JHASH_GOLDEN_RATIO;
    c += initval;
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}
static inline u32 jhash_2words(u32 a, u32 b, u32 initval) { return jhash_3words(a, b, 0, initval); }

/* ---- packet-type handlers ---------------------------------------------
 * The stand-in is the port's kernel: it keeps every packet-type handler,
 * device-bound or not, in one table of 1024 lists indexed by
 * jhash_2words(type, device address, 0) modulo 1024. */
#define CONFIG_OV_PORT_KERNEL 1
#define OV_PTYPE_HASH_SIZE 1024
#define ETH_P_IP 0x0800
#define ETH_P_ALL 0x0003
struct packet_type {
    __be16 type;
    struct net_device *dev;
    int (*func)(struct sk_buff *, struct net_device *, struct packet_type *, struct net_device *);
    void *af_packet_priv;
    struct list_head list;
};
void dev_add_pack(struct packet_type *pt);
void dev_remove_pack(struct packet_type *pt);
/* Stock-kernel delivery: queues the packet to the handlers of its protocol;
 * here it runs them at once. */
#define NET_RX_SUCCESS 0
#define NET_RX_DROP 1
int netif_rx(struct sk_buff *skb);
/* Receive: hands the packet to every handler of (skb->protocol, its device
 * or any device), each under its own reference; drops the caller's. */
void kapi_netif_receive_skb(struct sk_buff *skb);

/* ---- netfilter ------------------------------------------------------- */
#define NF_DROP 0
#define NF_ACCEPT 1
#define NFPROTO_IPV4 2
#define NF_INET_PRE_ROUTING 0
#define NF_IP_PRI_FIRST INT_MIN
struct nf_hook_state {
    u8 hook;
    u8 pf;
    struct net_device *in, *out;
};
typedef unsigned int nf_hookfn(void *priv, struct sk_buff *skb, const struct nf_hook_state *state);
struct nf_hook_ops {
    nf_hookfn *hook;
    struct net_device *dev;
    void *priv;
    u8 pf;
    unsigned int hooknum;
    int priority;
    struct list_head kapi_entry;
};
int nf_register_net_hook(struct net *net, const struct nf_hook_ops *ops);
void nf_unregister_net_hook(struct net *net, const struct nf_hook_ops *ops);
/* Runs the hooks of (pf, hooknum) in priority order; the first verdict that
 * is not NF_ACCEPT ends the walk and is returned. */
unsigned int kapi_nf_hook_run(u8 pf, unsigned int hooknum, struct sk_buff *skb);
/* Makes the next n hook registrations fail (tests of load failures). */
void kapi_nf_fail_register(int n);

/* ---- more of the packet-buffer API ------------------------------------ */
#define PACKET_BROADCAST 1
#define PACKET_MULTICAST 2
#define PACKET_OTHERHOST 3
#define CHECKSUM_NONE 0
#define CHECKSUM_UNNECESSARY 1
#define CHECKSUM_COMPLETE 2
#define CHECKSUM_PARTIAL 3
#define ETH_P_8021AD 0x88A8
#define ETH_P_SLOW 0x8809
static inline unsigned char *skb_push(struct sk_buff *s, unsigned int n)
{
    s->data -= n;
    s->len += n;
    return s->data;
}
static inline void skb_trim(struct sk_buff *s, unsigned int len)
{
    if (s->len > len) {
        s->len = len;
        s->tail = s->data + len;
    }
}
static inline unsigned int skb_headlen(const struct sk_buff *s) { return s->len - s->data_len; }
static inline void skb_set_mac_header(struct sk_buff *s, int off) { s->mac_header = s->data + off; }
static inline void skb_set_network_header(struct sk_buff *s, int off) { s->network_header = s->data + off; }
static inline void skb_set_transport_header(struct sk_buff *s, int off) { s->transport_header = s->data + off; }
static inline void skb_reset_transport_header(struct sk_buff *s) { s->transport_header = s->data; }
static inline unsigned char *skb_transport_header(const struct sk_buff *s) { return s->transport_header; }
static inline int skb_transport_header_was_set(const struct sk_buff *s) { return s->transport_header != NULL; }
static inline int skb_copy_bits(const struct sk_buff *s, int off, void *to, int len)
{
    if (off < 0 || len < 0 || (unsigned int)off + (unsigned int)len > s->len) return -EFAULT;
    memcpy(to, s->data + off, (size_t)len);
    return 0;
}

struct sk_buff_head {
    struct sk_buff *next, *prev;
    u32 qlen;
    spinlock_t lock;
};
void skb_queue_head_init(struct sk_buff_head *q);
void skb_queue_tail(struct sk_buff_head *q, struct sk_buff *skb);
struct sk_buff *skb_dequeue(struct sk_buff_head *q);
void skb_queue_purge(struct sk_buff_head *q);
static inline u32 skb_queue_len(const struct sk_buff_head *q) { return READ_ONCE(q->qlen); }
static inline int skb_queue_empty(const struct sk_buff_head *q) { return skb_queue_len(q) == 0; }

int net_ratelimit(void);
#define printk_ratelimit() net_ratelimit()

/* ---- wall clock: a fixed epoch plus jiffies (the manual clock) ---------- */
struct timespec64 {
    s64 tv_sec;
    long tv_nsec;
};
void ktime_get_real_ts64(struct timespec64 *ts);

/* ---- IPv4 and UDP headers ------------------------------------------------ */
struct iphdr {
    u8 ihl : 4, version : 4;
    u8 tos;
    __be16 tot_len;
    __be16 id;
    __be16 frag_off;
    u8 ttl;
    u8 protocol;
    u16 check;
    __be32 saddr;
    __be32 daddr;
};
struct udphdr {
    __be16 source;
    __be16 dest;
    __be16 len;
    u16 check;
};
#define IP_DF 0x4000
#define IP_MF 0x2000
static inline struct iphdr *ip_hdr(const struct sk_buff *s) { return (struct iphdr *)skb_network_header(s); }
static inline struct udphdr *udp_hdr(const struct sk_buff *s) { return (struct udphdr *)skb_transport_header(s); }

/* ---- kernel sockets --------------------------------------------------------
 * A kernel UDP socket is a real UDP socket of the process; a reader thread
 * queues each datagram it receives on sk_receive_queue as the kernel does
 * (network header at the IPv4 header, data at the UDP header, checksum
 * valid) and calls sk_data_ready. In virtual mode (tests) no system socket
 * is made: tests queue datagrams with kapi_sock_inject. */
struct sockaddr;
struct sock {
    struct sk_buff_head sk_receive_queue;
    void (*sk_data_ready)(struct sock *sk);
    rwlock_t sk_callback_lock;
    int sk_rcvbuf;
    void *sk_user_data;
    struct socket *sk_socket;
};
struct socket {
    struct sock *sk;
    int kapi_fd;
    int kapi_running;
    pthread_t kapi_reader;
};
int sock_create_kern(struct net *net, int family, int type, int protocol, struct socket **res);
int kernel_bind(struct socket *sock, struct sockaddr *addr, int addrlen);
void sock_set_rcvbuf(struct sock *sk, int val);
void sock_release(struct socket *sock);
void kapi_sock_virtual(int on);
/* Makes the next n binds fail with -EADDRNOTAVAIL. */
void kapi_sock_fail_bind(int n);
/* The socket bound last (virtual or not), NULL when none is open. */
struct socket *kapi_sock_last(void);
/* Queues a UDP datagram from saddr (network order) on the socket as received
 * (the bytes from the UDP header on) and calls its data-ready callback. */
int kapi_sock_inject(struct socket *sock, __be32 saddr, __be32 daddr, const void *udp, unsigned int len);

/* ---- routes and IP output --------------------------------------------------
 * The output of a route sends the ready IPv4 datagram (fragments included)
 * through a raw socket of the process; in capture mode (tests) it is only
 * recorded. */
struct dst_entry {
    struct net_device *dev;
    atomic_t refcnt;
    __be32 daddr, saddr;
};
struct rtable {
    struct dst_entry dst;
};
struct rtable *ip_route_output(struct net *net, __be32 daddr, __be32 saddr, u8 tos, int oif);
void ip_rt_put(struct rtable *rt);
static inline void dst_hold(struct dst_entry *d) { atomic_inc(&d->refcnt); }
void dst_release(struct dst_entry *d);
static inline void skb_dst_set(struct sk_buff *s, struct dst_entry *d) { s->kapi_dst = d; }
static inline struct dst_entry *skb_dst(const struct sk_buff *s) { return s->kapi_dst; }
void ip_select_ident(struct net *net, struct sk_buff *skb, struct sock *sk);
#define NET_XMIT_SUCCESS 0
#define NET_XMIT_DROP 1
#define NET_XMIT_CN 2
int dst_output(struct net *net, struct sock *sk, struct sk_buff *skb);
void kapi_ip_capture(int on);
unsigned int kapi_ip_captured(void);
/* datagram i as handed to IP output (from the IPv4 header); returns its length */
int kapi_ip_captured_datagram(unsigned int i, unsigned char *out, unsigned int max);
void kapi_ip_capture_clear(void);
/* The next n IP outputs return `result`. */
void kapi_ip_output_result(int n, int result);
/* Makes the next n route lookups fail. */
void kapi_route_fail(int n);

#ifdef __cplusplus
}
#endif
