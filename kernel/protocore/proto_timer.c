/*
 * Interval timers for many periodic timers of few distinct periods.
 *
 * Invariant: every timer of a bucket has the bucket's interval and is
 * appended with expiry now + interval, so both lists of a bucket are in
 * expiry order without a search and only the head arms the bucket's one
 * kernel timer. Callbacks run in one tasklet with a quota of 10 ticks; the
 * rest is continued after the "pTimer" work queue has run.
 *
 * Lists are changed with bottom halves disabled (add, re-queue, cancel) or
 * from the timer soft interrupt and the tasklet of core 0.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/timer.h>
#include <linux/interrupt.h>
#include <linux/workqueue.h>
#include <linux/jiffies.h>

#include "ov_protocore.h"

#define TIMER_TASKLET_QUOTA 10
#define TIMER_STATUS_WORK_QUEUED 10

struct per_interval_timer {
    struct list_head registered_timers_list;
    struct list_head expired_timers_list;
    struct timer_list system_timer;
    unsigned int interval;
    struct list_head tasklet_db_node;
    struct list_head proto_timer_db_node;
    char ref_count;
    u16 reserved;
};

struct proto_timer {
    struct list_head timer_interval_list[PROTO_TIMER_HASH];
};

static struct proto_timer proto_timer_master[PROTO_NR_CORES];
static struct list_head timers_in_tasklet_list[PROTO_NR_CORES];
static int proto_timer_tasklet_status[PROTO_NR_CORES];
static unsigned long tasklet_loop_end_time[PROTO_NR_CORES];
static struct tasklet_struct proto_timer_tasklet[PROTO_NR_CORES];
static struct work_struct proto_timer_work[PROTO_NR_CORES];
static struct workqueue_struct *proto_timer_wq;
static struct workqueue_struct *proto_timer_clean_wq;
static struct work_struct proto_timer_cleanup_work;
static atomic_t timer_executor_count;
static wait_queue_head_t timer_executor_stop_wait;
static int proto_timer_stopping;
/* the timer in whose callback the tasklet is, and the next one it will visit */
static struct proto_timer_list *walk_current;
static struct proto_timer_list *walk_next;
static struct per_interval_timer *walk_bucket;

static void bucket_timer_fn(struct timer_list *t);

static struct kmem_cache *bucket_cache;

void init_proto_timer(struct proto_timer_list *t)
{
    INIT_LIST_HEAD(&t->node);
    t->is_scheduled = 0;
    t->parent = NULL;
}
EXPORT_SYMBOL(init_proto_timer);

static void bucket_free(struct per_interval_timer *b)
{
    del_timer(&b->system_timer);
    list_del_init(&b->proto_timer_db_node);
    if (!list_empty(&b->tasklet_db_node))
        list_del_init(&b->tasklet_db_node);
    if (walk_bucket == b)
        walk_bucket = NULL;
    kmem_cache_free(bucket_cache, b);
}

void add_proto_timer(struct proto_timer_list *t, unsigned int interval)
{
    struct list_head *hl = &proto_timer_master[0].timer_interval_list[interval & (PROTO_TIMER_HASH - 1)];
    struct per_interval_timer *b, *found = NULL;

    if (t->is_scheduled) {
        printk(KERN_ERR "adding already scheduled timer\n");
        dump_stack();
        return;
    }
    local_bh_disable();
    list_for_each_entry(b, hl, proto_timer_db_node)
    {
        if (b->interval == interval) {
            found = b;
            break;
        }
    }
    if (!found) {
        found = kmem_cache_alloc(bucket_cache, GFP_ATOMIC);
        if (!found) {
            local_bh_enable();
            printk(KERN_ERR "add_proto_timer: no memory for interval %u ms\n", interval);
            return;
        }
        memset(found, 0, sizeof(*found));
        INIT_LIST_HEAD(&found->registered_timers_list);
        INIT_LIST_HEAD(&found->expired_timers_list);
        INIT_LIST_HEAD(&found->tasklet_db_node);
        found->interval = interval;
        timer_setup(&found->system_timer, bucket_timer_fn, 0);
        list_add_tail(&found->proto_timer_db_node, hl);
        mod_timer(&found->system_timer, jiffies + interval);
    }
    t->parent = found;
    t->interval = interval;
    list_add_tail(&t->node, &found->registered_timers_list);
    t->is_scheduled = 1;
    t->expire_time = jiffies + interval;
    local_bh_enable();
}
EXPORT_SYMBOL(add_proto_timer);

void reschedule_proto_timer(struct proto_timer_list *t)
{
    struct per_interval_timer *b = t->parent;

    local_bh_disable();
    list_add_tail(&t->node, &b->registered_timers_list);
    t->is_scheduled = 1;
    t->expire_time = jiffies + b->interval;
    local_bh_enable();
}
EXPORT_SYMBOL(reschedule_proto_timer);

void cancel_proto_timer(struct proto_timer_list *t)
{
    struct per_interval_timer *b;

    if (!t->is_scheduled) {
        printk(KERN_ERR "cancelling non-scheduled timer\n");
        dump_stack();
        return;
    }
    local_bh_disable();
    b = t->parent;
    /* a callback cancelling the timer its walk visits next: the walk goes
     * on from the one after it */
    if (walk_next == t)
        walk_next = list_is_last(&t->node, &b->expired_timers_list)
                        ? NULL
                        : list_entry(t->node.next, struct proto_timer_list, node);
    list_del_init(&t->node);
    /* the bucket the tasklet is walking stays until its walk ends */
    if (b != walk_bucket && list_empty(&b->registered_timers_list) && list_empty(&b->expired_timers_list))
        bucket_free(b);
    t->is_scheduled = 0;
    t->parent = NULL;
    local_bh_enable();
}
EXPORT_SYMBOL(cancel_proto_timer);

static void bucket_timer_fn(struct timer_list *tl)
{
    struct per_interval_timer *b = from_timer(b, tl, system_timer);
    int c = 0;

    if (proto_timer_stopping)
        return;
    /* registered timers go in front of any left from a quota-ended walk:
     * those are later than these only if the quota ended mid-bucket, and then
     * the bucket is already on the tasklet list and its walk resumes first */
    list_splice_init(&b->registered_timers_list, &b->expired_timers_list);
    if (list_empty(&b->tasklet_db_node))
        list_add_tail(&b->tasklet_db_node, &timers_in_tasklet_list[c]);
    if (proto_timer_tasklet_status[c] != TIMER_STATUS_WORK_QUEUED) {
        if (tasklet_loop_end_time[c] == jiffies) {
            proto_timer_tasklet_status[c] = TIMER_STATUS_WORK_QUEUED;
            queue_work(proto_timer_wq, &proto_timer_work[c]);
        } else {
            tasklet_schedule(&proto_timer_tasklet[c]);
        }
    }
}

static void proto_timer_work_fn(struct work_struct *w)
{
    (void)w;
    if (!proto_timer_stopping)
        tasklet_schedule(&proto_timer_tasklet[0]);
}

static void rearm(struct per_interval_timer *b, unsigned long when)
{
    unsigned long soonest = jiffies + 1;

    mod_timer(&b->system_timer, time_after(when, soonest) ? when : soonest);
}

static void proto_timer_tasklet_fn(unsigned long data)
{
    int c = (int)data;
    unsigned long quota_end = jiffies + TIMER_TASKLET_QUOTA;
    int quota_over = 0;

    if (proto_timer_stopping)
        return;
    proto_timer_tasklet_status[c] = 0;
    while (!list_empty(&timers_in_tasklet_list[c])) {
        struct per_interval_timer *b =
            list_first_entry(&timers_in_tasklet_list[c], struct per_interval_timer, tasklet_db_node);
        struct proto_timer_list *t;

        list_del_init(&b->tasklet_db_node);
        walk_bucket = b;
        t = list_empty(&b->expired_timers_list)
                ? NULL
                : list_first_entry(&b->expired_timers_list, struct proto_timer_list, node);
        while (t) {
            if (time_after(t->expire_time, jiffies))
                break;
            walk_next = list_is_last(&t->node, &b->expired_timers_list)
                            ? NULL
                            : list_entry(t->node.next, struct proto_timer_list, node);
            list_del_init(&t->node);
            t->is_scheduled = 0;
            walk_current = t;
            t->function(t->data);
            walk_current = NULL;
            t = walk_next;
            if (time_after(jiffies, quota_end)) {
                quota_over = 1;
                break;
            }
        }
        walk_next = NULL;
        walk_bucket = NULL;

        if (list_empty(&b->expired_timers_list)) {
            if (list_empty(&b->registered_timers_list)) {
                bucket_free(b);
            } else {
                rearm(b, list_first_entry(&b->registered_timers_list, struct proto_timer_list, node)->expire_time);
            }
        } else if (quota_over) {
            list_add(&b->tasklet_db_node, &timers_in_tasklet_list[c]);
            proto_timer_tasklet_status[c] = TIMER_STATUS_WORK_QUEUED;
            queue_work(proto_timer_wq, &proto_timer_work[c]);
            tasklet_loop_end_time[c] = jiffies;
            return;
        } else {
            unsigned long head;

            list_splice_init(&b->expired_timers_list, &b->registered_timers_list);
            head = list_first_entry(&b->registered_timers_list, struct proto_timer_list, node)->expire_time;
            rearm(b, head);
        }
        if (quota_over)
            break;
    }
    tasklet_loop_end_time[c] = jiffies;
}

static void proto_timer_cleanup_fn(struct work_struct *w)
{
    int c, i;
    (void)w;

    for (c = 0; c < PROTO_NR_CORES; c++)
        for (i = 0; i < PROTO_TIMER_HASH; i++) {
            struct per_interval_timer *b;

            list_for_each_entry(b, &proto_timer_master[c].timer_interval_list[i], proto_timer_db_node)
                printk(KERN_ERR
                       "timer_bucket[interval %u ms reg_timer_list_empty %d expired_timer_list_empty %d]  is not empty\n",
                       b->interval, list_empty(&b->registered_timers_list) ? 1 : 0,
                       list_empty(&b->expired_timers_list) ? 1 : 0);
        }
    flush_workqueue(proto_timer_wq);
    for (c = 0; c < PROTO_NR_CORES; c++)
        tasklet_kill(&proto_timer_tasklet[c]);
    if (atomic_dec_and_test(&timer_executor_count))
        wake_up(&timer_executor_stop_wait);
}

int proto_timer_init(void)
{
    int c, i;

    bucket_cache = kmem_cache_create("proto_timer_bucket", sizeof(struct per_interval_timer), 0, 0, NULL);
    if (!bucket_cache)
        return -ENOMEM;
    for (c = 0; c < PROTO_NR_CORES; c++) {
        for (i = 0; i < PROTO_TIMER_HASH; i++)
            INIT_LIST_HEAD(&proto_timer_master[c].timer_interval_list[i]);
        INIT_LIST_HEAD(&timers_in_tasklet_list[c]);
        proto_timer_tasklet_status[c] = 0;
        INIT_WORK(&proto_timer_work[c], proto_timer_work_fn);
        tasklet_init(&proto_timer_tasklet[c], proto_timer_tasklet_fn, (unsigned long)c);
        tasklet_loop_end_time[c] = 0;
    }
    init_waitqueue_head(&timer_executor_stop_wait);
    proto_timer_wq = create_singlethread_workqueue("pTimer");
    if (!proto_timer_wq) {
        kmem_cache_destroy(bucket_cache);
        bucket_cache = NULL;
        return -ENOMEM;
    }
    proto_timer_stopping = 0;
    return 0;
}

void proto_timer_exit(void)
{
    int c, i;

    proto_timer_stopping = 1;
    atomic_set(&timer_executor_count, 1);
    proto_timer_clean_wq = create_singlethread_workqueue("pTimer-clean");
    if (proto_timer_clean_wq) {
        INIT_WORK(&proto_timer_cleanup_work, proto_timer_cleanup_fn);
        queue_work(proto_timer_clean_wq, &proto_timer_cleanup_work);
        while (atomic_read(&timer_executor_count) != 0)
            wait_event_interruptible(timer_executor_stop_wait, atomic_read(&timer_executor_count) == 0);
        destroy_workqueue(proto_timer_clean_wq);
        proto_timer_clean_wq = NULL;
    } else {
        proto_timer_cleanup_fn(NULL);
    }
    destroy_workqueue(proto_timer_wq);
    proto_timer_wq = NULL;
    /* buckets of timers a protocol left scheduled: their kernel timers must
     * not outlive the module */
    for (c = 0; c < PROTO_NR_CORES; c++)
        for (i = 0; i < PROTO_TIMER_HASH; i++) {
            struct per_interval_timer *b, *n;

            list_for_each_entry_safe(b, n, &proto_timer_master[c].timer_interval_list[i], proto_timer_db_node)
            {
                del_timer_sync(&b->system_timer);
                list_del(&b->proto_timer_db_node);
                kmem_cache_free(bucket_cache, b);
            }
        }
    kmem_cache_destroy(bucket_cache);
    bucket_cache = NULL;
}
