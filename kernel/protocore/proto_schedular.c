/*
 * Event scheduler: one thread per core runs the dispatchers of events whose
 * work bits were posted. The scheduler never clears the bits: a dispatcher
 * clears those it handles, and a post of bits still set does nothing.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/kthread.h>
#include <linux/sched.h>
#include <linux/interrupt.h>

#include "ov_protocore.h"

#define SCHED_YIELD_EVERY 256

struct proto_queue {
    struct list_head head;
    spinlock_t lock;
    atomic_t count;
};

struct proto_thread_master {
    struct proto_queue event_queue;
    atomic_t activate_thread;
    unsigned int running;
    wait_queue_head_t event_wait;
    struct task_struct *event_task;
    struct completion event_done;
    int exec_count;
};

static struct proto_thread_master *thread_master[PROTO_NR_CORES];

void proto_schedule_event(struct proto_event *ev, int bits)
{
    struct proto_thread_master *tm;

    if ((READ_ONCE(ev->events) & bits) == bits)
        return;
    tm = thread_master[(int)ev->cpu];
    spin_lock_bh(&tm->event_queue.lock);
    ev->events |= bits;
    if (!list_empty(&ev->event_link)) {
        spin_unlock_bh(&tm->event_queue.lock);
        return;
    }
    list_add_tail(&ev->event_link, &tm->event_queue.head);
    ev->event_state |= PROTO_EVENT_QUEUED;
    atomic_inc(&tm->event_queue.count);
    ev->parent = tm;
    spin_unlock_bh(&tm->event_queue.lock);
    if (atomic_read(&tm->activate_thread) == 0) {
        atomic_set(&tm->activate_thread, 1);
        wake_up_interruptible(&tm->event_wait);
    }
}
EXPORT_SYMBOL(proto_schedule_event);

void proto_cancel_event(struct proto_event *ev, int bits)
{
    struct proto_thread_master *tm = ev->parent;

    if (!tm) {
        ev->events &= ~bits;
        return;
    }
    spin_lock_bh(&tm->event_queue.lock);
    ev->events &= ~bits;
    /* the dispatcher may have taken it meanwhile: only a queued event is unlinked */
    if (ev->events == 0 && ev->parent == tm && !list_empty(&ev->event_link)) {
        list_del_init(&ev->event_link);
        ev->event_state &= ~PROTO_EVENT_QUEUED;
        atomic_dec(&tm->event_queue.count);
        ev->parent = NULL;
    }
    spin_unlock_bh(&tm->event_queue.lock);
}
EXPORT_SYMBOL(proto_cancel_event);

static int proto_schedular_thread(void *arg)
{
    struct proto_thread_master *tm = arg;

    while (READ_ONCE(tm->running)) {
        spin_lock_bh(&tm->event_queue.lock);
        while (atomic_read(&tm->event_queue.count) != 0) {
            struct proto_event *ev = list_first_entry(&tm->event_queue.head, struct proto_event, event_link);

            list_del_init(&ev->event_link);
            ev->parent = NULL;
            ev->event_state = (char)((ev->event_state & ~PROTO_EVENT_QUEUED) | PROTO_EVENT_DISPATCHING);
            atomic_dec(&tm->event_queue.count);
            spin_unlock_bh(&tm->event_queue.lock);
            local_bh_disable();
            ev->dispatcher(ev);
            local_bh_enable();
            if (++tm->exec_count % SCHED_YIELD_EVERY == 0) {
                tm->exec_count = 0;
                yield();
            }
            spin_lock_bh(&tm->event_queue.lock);
        }
        spin_unlock_bh(&tm->event_queue.lock);
        atomic_set(&tm->activate_thread, 0);
        tm->exec_count = 0;
        /* a post between the empty check and here set the flag again */
        if (atomic_read(&tm->event_queue.count) != 0)
            continue;
        wait_event_interruptible(tm->event_wait,
                                 atomic_read(&tm->activate_thread) != 0 || !READ_ONCE(tm->running));
    }
    complete(&tm->event_done);
    return 0;
}

static void masters_free(void)
{
    int c;

    for (c = 0; c < PROTO_NR_CORES; c++) {
        kfree(thread_master[c]);
        thread_master[c] = NULL;
    }
}

static void masters_stop(void)
{
    int c;

    for (c = 0; c < PROTO_NR_CORES; c++) {
        struct proto_thread_master *tm = thread_master[c];

        if (!tm)
            continue;
        atomic_set(&tm->activate_thread, 0);
        if (tm->event_task) {
            WRITE_ONCE(tm->running, 0);
            atomic_set(&tm->activate_thread, 1);
            wake_up_interruptible(&tm->event_wait);
            wait_for_completion(&tm->event_done);
            tm->event_task = NULL;
        }
        spin_lock_bh(&tm->event_queue.lock);
        while (!list_empty(&tm->event_queue.head)) {
            struct proto_event *ev = list_first_entry(&tm->event_queue.head, struct proto_event, event_link);

            spin_unlock_bh(&tm->event_queue.lock);
            ev->abort(ev);
            spin_lock_bh(&tm->event_queue.lock);
            /* an abort that left its event queued would loop forever */
            if (!list_empty(&tm->event_queue.head) &&
                list_first_entry(&tm->event_queue.head, struct proto_event, event_link) == ev) {
                list_del_init(&ev->event_link);
                ev->parent = NULL;
            }
        }
        atomic_set(&tm->event_queue.count, 0);
        spin_unlock_bh(&tm->event_queue.lock);
    }
    masters_free();
}

int proto_schedular_init(void)
{
    unsigned int c;

    for (c = 0; c < PROTO_NR_CORES; c++) {
        struct proto_thread_master *tm = kzalloc(sizeof(*tm), GFP_KERNEL);

        if (!tm) {
            printk(KERN_ERR "%s: memory shortage\n", "proto_thread_master_init");
            masters_free();
            return -ENOMEM;
        }
        INIT_LIST_HEAD(&tm->event_queue.head);
        spin_lock_init(&tm->event_queue.lock);
        atomic_set(&tm->event_queue.count, 0);
        atomic_set(&tm->activate_thread, 0);
        init_waitqueue_head(&tm->event_wait);
        init_completion(&tm->event_done);
        tm->running = 1;
        thread_master[c] = tm;
    }
    for (c = 0; c < PROTO_NR_CORES; c++) {
        struct proto_thread_master *tm = thread_master[c];

        tm->event_task = kthread_create(proto_schedular_thread, tm, "proto-schedular-%u", c);
        if (IS_ERR(tm->event_task)) {
            tm->event_task = NULL;
            printk(KERN_ERR "proto_thread_master_start task creation failed\n");
            masters_stop();
            return -ENOMEM;
        }
        kthread_bind(tm->event_task, c);
        wake_up_process(tm->event_task);
    }
    return proto_timer_init();
}

void proto_schedular_exit(void)
{
    proto_timer_exit();
    masters_stop();
}
