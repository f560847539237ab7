/*
 * Watch of long-held work: a module registers a handle when it enters a
 * piece of work and unregisters it when it leaves; the watch timer reports,
 * once per registration, every handle held longer than the watch interval.
 */
#include <linux/kernel.h>
#include <linux/module.h>
#include <linux/atomic.h>
#include <linux/jiffies.h>
#include <linux/list.h>
#include <linux/smp.h>
#include <linux/spinlock.h>
#include <linux/string.h>
#include <linux/timer.h>
#include <linux/interrupt.h>

#include "ov_proto_stack.h"

static struct list_head per_core_entries[OV_WATCH_CORES];
static spinlock_t per_core_lock[OV_WATCH_CORES];
static struct watch_db_handle *entry_holding_lock[OV_WATCH_CORES];
/* kept for post-mortem inspection of a stuck core */
static unsigned long per_core_lock_acquire_time[OV_WATCH_CORES];
static unsigned long per_core_lock_release_time[OV_WATCH_CORES];
static atomic_t id_pool[OV_WATCH_CORES];
static int watch_module_is_stopping;
static unsigned long watch_interval;
static unsigned int watch_cpu;
static struct timer_list watch_timer;

static unsigned int watch_core_index(unsigned int core)
{
    return core % OV_WATCH_CORES;
}

void ov_proto_watch_init(void)
{
    unsigned int c;

    for (c = 0; c < OV_WATCH_CORES; c++) {
        INIT_LIST_HEAD(&per_core_entries[c]);
        spin_lock_init(&per_core_lock[c]);
        entry_holding_lock[c] = NULL;
        atomic_set(&id_pool[c], 0);
    }
    watch_module_is_stopping = 1;
}

void watch_db_handle_init(struct watch_db_handle *h, unsigned int core)
{
    unsigned int c = watch_core_index(core);

    INIT_LIST_HEAD(&h->node);
    h->core = c;
    h->id = (unsigned long)atomic_inc_return(&id_pool[c]) - 1;
    atomic_set(&h->dumped, 0);
    h->insertion_time = 0;
    h->remove_time = 0;
    strscpy(h->info, "unregistered", sizeof(h->info));
}
EXPORT_SYMBOL(watch_db_handle_init);

int watch_db_register(struct watch_db_handle *h, const char *info)
{
    unsigned int c = watch_core_index(raw_smp_processor_id());
    unsigned long now = jiffies;

    atomic_set(&h->dumped, 0);
    if (!list_empty(&h->node)) {
        /* a programming error of the caller: the handle stays where it is */
        printk(KERN_ERR "%s handle not empty!!! id %lu[%s], insertion time %lu remove time %lu curr time %lu\n",
               "watch_db_register", h->id, info ? info : "", h->insertion_time, h->remove_time, now);
        dump_stack();
        return 0;
    }
    spin_lock_bh(&per_core_lock[c]);
    per_core_lock_acquire_time[c] = jiffies;
    entry_holding_lock[c] = h;
    h->core = c;
    h->insertion_time = now;
    list_add_tail(&h->node, &per_core_entries[c]);
    strscpy(h->info, info ? info : "", sizeof(h->info));
    per_core_lock_release_time[c] = jiffies;
    spin_unlock_bh(&per_core_lock[c]);
    return 0;
}
EXPORT_SYMBOL(watch_db_register);

int watch_db_unregister(struct watch_db_handle *h)
{
    /* the handle sits on the list of the core it was registered on */
    unsigned int c = watch_core_index(h->core);

    spin_lock_bh(&per_core_lock[c]);
    per_core_lock_acquire_time[c] = jiffies;
    entry_holding_lock[c] = h;
    if (list_empty(&h->node)) {
        spin_unlock_bh(&per_core_lock[c]);
        printk(KERN_ERR "%s handle empty!!! id %lu[%s], insertion time %lu remove time %lu curr time %lu\n",
               "watch_db_unregister", h->id, h->info, h->insertion_time, h->remove_time, jiffies);
        dump_stack();
        return 0;
    }
    list_del_init(&h->node);
    h->remove_time = jiffies;
    per_core_lock_release_time[c] = jiffies;
    spin_unlock_bh(&per_core_lock[c]);
    return 0;
}
EXPORT_SYMBOL(watch_db_unregister);

static void watch_timer_run(struct timer_list *t)
{
    unsigned long now = jiffies;
    struct watch_db_handle *h;
    unsigned int c;

    (void)t;
    if ((unsigned int)raw_smp_processor_id() != watch_cpu)
        printk(KERN_WARNING "watch timer running in wrong cpu %d: expected %d\n", raw_smp_processor_id(),
               (int)watch_cpu);
    for (c = 0; c < OV_WATCH_CORES; c++) {
        spin_lock(&per_core_lock[c]);
        per_core_lock_acquire_time[c] = jiffies;
        entry_holding_lock[c] = NULL;
        list_for_each_entry(h, &per_core_entries[c], node) {
            if ((long)(h->insertion_time + watch_interval - now) < 0 && !atomic_read(&h->dumped)) {
                printk(KERN_WARNING
                       " Core %u ID %lu[%s] starved for more than %u ms insertion time %lu curr time %lu\n",
                       c, h->id, h->info, jiffies_to_msecs(watch_interval), h->insertion_time, now);
                atomic_set(&h->dumped, 1);
            }
        }
        per_core_lock_release_time[c] = jiffies;
        spin_unlock(&per_core_lock[c]);
    }
    printk(KERN_INFO "[time %lu] watchdog timer rescheduling\n", now);
    if (!READ_ONCE(watch_module_is_stopping))
        mod_timer(&watch_timer, jiffies + watch_interval);
}

void ov_proto_start_watch_timer(unsigned int target_cpu, unsigned long interval)
{
    unsigned int c;

    /* a second start replaces the running watch: its timer goes first */
    if (!READ_ONCE(watch_module_is_stopping))
        del_timer_sync(&watch_timer);
    WRITE_ONCE(watch_module_is_stopping, 0);
    for (c = 0; c < OV_WATCH_CORES; c++) {
        spin_lock_bh(&per_core_lock[c]);
        atomic_set(&id_pool[c], 0);
        per_core_lock_acquire_time[c] = 0;
        per_core_lock_release_time[c] = 0;
        /* handles left from an earlier watch become unregistered, so their
         * owners' later unregister finds them consistent */
        while (!list_empty(&per_core_entries[c]))
            list_del_init(per_core_entries[c].next);
        entry_holding_lock[c] = NULL;
        spin_unlock_bh(&per_core_lock[c]);
    }
    watch_interval = interval;
    watch_cpu = target_cpu;
    printk(KERN_INFO "watch timer starting on core %u interval %u ms interval\n", target_cpu,
           jiffies_to_msecs(interval));
    timer_setup(&watch_timer, watch_timer_run, 0);
    watch_timer.expires = jiffies + interval;
    add_timer_on(&watch_timer, (int)target_cpu);
}

void ov_proto_stop_watch_timer(void)
{
    struct watch_db_handle *h;
    unsigned int c;

    WRITE_ONCE(watch_module_is_stopping, 1);
    del_timer_sync(&watch_timer);
    local_bh_disable();
    for (c = 0; c < OV_WATCH_CORES; c++) {
        spin_lock(&per_core_lock[c]);
        list_for_each_entry(h, &per_core_entries[c], node)
            printk(KERN_WARNING "%s Core %u ID %lu[%s] was not cleaned up\n", "ov_proto_stop_watch_timer", c,
                   h->id, h->info);
        spin_unlock(&per_core_lock[c]);
    }
    local_bh_enable();
}

/* Unload: a watch still running must not outlive the module's timer. */
void ov_proto_watch_exit(void)
{
    if (!READ_ONCE(watch_module_is_stopping))
        ov_proto_stop_watch_timer();
}
