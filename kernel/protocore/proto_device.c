/*
 * The "proto_dev" character device, the protocol table, per-protocol
 * counters with their /proc views, and the serialised ioctl path with one
 * ioctl thread per core and protocol.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/fs.h>
#include <linux/slab.h>
#include <linux/uaccess.h>
#include <linux/kthread.h>
#include <linux/sched.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/capability.h>
#include <linux/jiffies.h>
#include <linux/interrupt.h>

#include "ov_protocore.h"

struct protocol_ops *protocols[MAX_PROTOCOLS];
EXPORT_SYMBOL(protocols);

static int major;
#define TRIGGER_WRITE_MAX 9

static struct protocol_ops *ops_of(struct file *f)
{
    long id = (long)f->private_data;

    if (id < 0 || id >= MAX_PROTOCOLS)
        return NULL;
    return protocols[id];
}

/* ---- counters ---------------------------------------------------------- */

/* Each core writes only its own row; readers sum the rows as they stand. */
void increment_stat(int protocol, int index, int count)
{
    int *slot = &protocols[protocol]->agg_stat_table[smp_processor_id()][index];

    WRITE_ONCE(*slot, READ_ONCE(*slot) + count);
}
EXPORT_SYMBOL(increment_stat);

void set_stat(int protocol, int index, int value)
{
    WRITE_ONCE(protocols[protocol]->agg_stat_table[smp_processor_id()][index], value);
}

static u32 stat_sum(struct protocol_ops *p, int index)
{
    u32 sum = 0;
    int c;

    for (c = 0; c < PROTO_NR_CORES; c++)
        sum += (u32)READ_ONCE(p->agg_stat_table[c][index]);
    return sum;
}

static int stats_to_user(struct protocol_ops *p, struct ov_proto_ioctl_msg __user *arg, u32 room)
{
    u32 need = 4u * (u32)p->stat_node_count;
    u32 *buf;
    int i, r = 0;

    /* the counters are written only into a room that holds all of them */
    if (!arg || room < need)
        return -EINVAL;
    buf = kzalloc(need ? need : 1, GFP_KERNEL);
    if (!buf)
        return -ENOMEM;
    for (i = 0; i < p->stat_node_count; i++)
        buf[i] = stat_sum(p, i);
    if (copy_to_user(&arg->data_len, &need, sizeof(need)) || copy_to_user(arg->data, buf, need))
        r = -EFAULT;
    kfree(buf);
    return r;
}

/* ---- per-core ioctl messages -------------------------------------------- */

static struct protocol_ops *entity_ops(struct protocol_ioctl_blocking_entity *be)
{
    return container_of(be - be->cpu, struct protocol_ops, ioctl_blocking_entity[0]);
}

static int proto_ioctl_thread(void *arg)
{
    struct protocol_ioctl_blocking_entity *be = arg;
    struct protocol_ops *p = entity_ops(be);

    for (;;) {
        if (atomic_read(&be->activate_thread) == 0)
            wait_event_interruptible(be->ioctl_wait, atomic_read(&be->activate_thread) != 0);
        local_bh_disable();
        atomic_set(&be->activate_thread, 0);
        if (atomic_read(&be->isStopped) == 1) {
            complete(&be->task_done);
            local_bh_enable();
            return 0;
        }
        while (!list_empty(&be->msg_queue_head)) {
            struct protocol_ioctl_msg *m = list_first_entry(&be->msg_queue_head, struct protocol_ioctl_msg, list);
            int r;

            list_del(&m->list);
            r = p->per_core_ioctl((unsigned int)atomic_read(&p->ioctl_type), m->data, m->data_length);
            if (r != 0 && atomic_read(&p->per_core_result) == 0)
                atomic_set(&p->per_core_result, r);
            kfree(m);
        }
        atomic_dec(&p->num_running_ioctl_thread);
        wake_up(&p->ioctl_wait);
        local_bh_enable();
    }
}

static void run_per_core_messages(struct protocol_ops *p)
{
    unsigned int c;

    for (c = 0; c < PROTO_NR_CORES; c++) {
        struct protocol_ioctl_blocking_entity *be = &p->ioctl_blocking_entity[c];

        if (!test_and_clear_bit((long)c, &p->msg_waiting_cpu_mask))
            continue;
        atomic_inc(&p->num_running_ioctl_thread);
        atomic_set(&be->activate_thread, 1);
        wake_up(&be->ioctl_wait);
    }
    /* a signal ends one wait; the messages must still all have run */
    while (atomic_read(&p->num_running_ioctl_thread) != 0)
        wait_event_interruptible(p->ioctl_wait, atomic_read(&p->num_running_ioctl_thread) == 0);
}

/* ---- file operations ---------------------------------------------------- */

static int proto_dev_open(struct inode *inode, struct file *file)
{
    unsigned int id = iminor(inode);

    if (id >= MAX_PROTOCOLS || !protocols[id])
        return -ENODEV;
    file->private_data = (void *)(long)id;
    return 0;
}

static int proto_dev_release(struct inode *inode, struct file *file)
{
    (void)inode;
    (void)file;
    return 0;
}

static __poll_t proto_dev_poll(struct file *file, poll_table *wait)
{
    struct protocol_ops *p = ops_of(file);

    if (!p)
        return EPOLLERR;
    if (p->poll)
        return p->poll(file, wait);
    poll_wait(file, &p->poll_wait_queue, wait);
    return atomic_read(&p->poll_ready) == 1 ? EPOLLIN : 0;
}

/* Codes that change a protocol's state or turn capture on need the
 * network-administration capability; reading the counters does not. */
static int needs_admin(unsigned int cmd)
{
    return cmd != PROTO_IOCTL_STATS && cmd != PROTO_IOCTL_RESERVED;
}

static long proto_dev_ioctl(struct file *file, unsigned int cmd, unsigned long arg)
{
    struct protocol_ops *p = ops_of(file);
    struct ov_proto_ioctl_msg __user *msg = (struct ov_proto_ioctl_msg __user *)arg;
    u32 data_len = 0;
    int r;

    if (!p)
        return -ENODEV;
    if (needs_admin(cmd) && !capable(CAP_NET_ADMIN))
        return -EPERM;
    /* One ioctl at a time. The path is taken by swapping its 1 for 0: a
     * refused caller changes nothing (a decrement undone afterwards could
     * land after the holder's release and leave the path busy for good). */
    if (atomic_cmpxchg(&p->ioctl_path_is_free, 1, 0) != 1)
        return -EBUSY;
    if (atomic_read(&p->isStopping)) {
        r = -EBUSY;
        goto out;
    }
    if (arg && copy_from_user(&data_len, &msg->data_len, sizeof(data_len))) {
        r = -EFAULT;
        goto out;
    }
    atomic_set(&p->per_core_result, 0);
    switch (cmd) {
    case PROTO_IOCTL_STATS:
        r = stats_to_user(p, msg, data_len);
        break;
    case PROTO_IOCTL_DRAIN:
        r = arg ? proto_msg_queue_drain(p, msg, data_len) : -EINVAL;
        break;
    case PROTO_IOCTL_RESERVED:
        r = -EINVAL;
        break;
    case PROTO_IOCTL_CAPTURE_ON:
        r = proto_driver_capture_enable(1);
        break;
    case PROTO_IOCTL_CAPTURE_OFF:
        r = proto_driver_capture_enable(0);
        break;
    default:
        r = p->ioctl ? p->ioctl(cmd, arg) : -EINVAL;
        break;
    }
    if (p->msg_waiting_cpu_mask) {
        atomic_set(&p->ioctl_type, (int)cmd);
        run_per_core_messages(p);
        if (r == 0)
            r = atomic_read(&p->per_core_result);
    }
out:
    atomic_set(&p->ioctl_path_is_free, 1);
    return r;
}

static const struct file_operations proto_dev_fops = {
    .owner = THIS_MODULE,
    .open = proto_dev_open,
    .release = proto_dev_release,
    .poll = proto_dev_poll,
    .unlocked_ioctl = proto_dev_ioctl,
    .compat_ioctl = proto_dev_ioctl,
    .llseek = noop_llseek,
};

/* ---- /proc entries ------------------------------------------------------ */

static int stat_proc_show(struct seq_file *m, void *v)
{
    struct protocol_ops *p = m->private;
    int i;
    (void)v;

    for (i = 0; i < p->stat_node_count; i++)
        seq_printf(m, "%d:%s : %d\n", i, p->stat_index_to_name ? p->stat_index_to_name(i) : "",
                   (int)stat_sum(p, i));
    seq_printf(m, "jiffies         %lu\n", jiffies);
    return 0;
}

static int stat_proc_open(struct inode *inode, struct file *file)
{
    return single_open(file, stat_proc_show, pde_data(inode));
}

static const struct proc_ops stat_proc_ops = {
    .proc_open = stat_proc_open,
    .proc_read = seq_read,
    .proc_lseek = seq_lseek,
    .proc_release = single_release,
};

static int trigger_proc_show(struct seq_file *m, void *v)
{
    struct protocol_ops *p = m->private;
    (void)v;

    seq_printf(m, "%s Current State %d\n", "protocol_trigger_proc_read", atomic_read(&p->poll_ready));
    return 0;
}

static int trigger_proc_open(struct inode *inode, struct file *file)
{
    return single_open(file, trigger_proc_show, pde_data(inode));
}

static ssize_t trigger_proc_write(struct file *file, const char __user *ubuf, size_t count, loff_t *ppos)
{
    struct protocol_ops *p = pde_data(file_inode(file));
    char buf[TRIGGER_WRITE_MAX + 1];
    unsigned long v;
    (void)ppos;

    if (count > TRIGGER_WRITE_MAX)
        return -EINVAL;
    if (copy_from_user(buf, ubuf, count))
        return -EFAULT;
    buf[count] = 0;
    if (kstrtoul(buf, 0, &v))
        return -EINVAL;
    local_bh_disable();
    printk(KERN_INFO "%s: Old state %d\n", "protocol_trigger_proc_write", atomic_read(&p->poll_ready));
    if (v == 0) {
        atomic_set(&p->poll_ready, 0);
    } else if (v == 1 && atomic_read(&p->poll_ready) == 0) {
        atomic_set(&p->poll_ready, 1);
        printk(KERN_INFO "waking up poll\n");
        wake_up_interruptible(&p->poll_wait_queue);
    }
    printk(KERN_INFO "%s: New state %d\n", "protocol_trigger_proc_write", atomic_read(&p->poll_ready));
    local_bh_enable();
    return (ssize_t)count;
}

static const struct proc_ops trigger_proc_ops = {
    .proc_open = trigger_proc_open,
    .proc_read = seq_read,
    .proc_write = trigger_proc_write,
    .proc_lseek = seq_lseek,
    .proc_release = single_release,
};

static void trigger_name(const struct protocol_ops *p, char *out, size_t n)
{
    snprintf(out, n, "%s-trigger", p->protocol_name);
}

/* ---- registration -------------------------------------------------------- */

static void entities_stop(struct protocol_ops *p, unsigned int count)
{
    unsigned int c;

    for (c = 0; c < count; c++) {
        struct protocol_ioctl_blocking_entity *be = &p->ioctl_blocking_entity[c];

        if (!be->ioctl_task)
            continue;
        atomic_set(&be->isStopped, 1);
        atomic_set(&be->activate_thread, 1);
        wake_up(&be->ioctl_wait);
        wait_for_completion(&be->task_done);
        be->ioctl_task = NULL;
    }
}

static void stat_tables_free(struct protocol_ops *p)
{
    int c;

    for (c = 0; c < PROTO_NR_CORES; c++) {
        kfree(p->agg_stat_table[c]);
        p->agg_stat_table[c] = NULL;
    }
}

int proto_dev_register_protocol(struct protocol_ops *p)
{
    char name[PROTO_NAME_LEN + 16];
    unsigned int c;
    int id = p->protocol;

    if (id < 0 || id >= MAX_PROTOCOLS)
        return -EINVAL;
    if (protocols[id])
        return -EPROTONOSUPPORT;
    protocols[id] = p;
    atomic_set(&p->ioctl_path_is_free, 1);
    init_waitqueue_head(&p->poll_wait_queue);
    init_waitqueue_head(&p->stop_wait);
    init_waitqueue_head(&p->ioctl_wait);
    for (c = 0; c < PROTO_NR_CORES; c++)
        proto_msg_queue_init(&p->msg_queue[c]);
    atomic_set(&p->poll_ready, 0);
    atomic_set(&p->num_running_ioctl_thread, 0);
    atomic_set(&p->per_core_result, 0);
    for (c = 0; c < PROTO_NR_CORES; c++) {
        p->agg_stat_table[c] = kzalloc(sizeof(int) * (size_t)(p->stat_node_count > 0 ? p->stat_node_count : 1),
                                       GFP_KERNEL);
        if (!p->agg_stat_table[c]) {
            stat_tables_free(p);
            protocols[id] = NULL;
            return -ENOMEM;
        }
    }
    p->msg_waiting_cpu_mask = 0;
    for (c = 0; c < PROTO_NR_CORES; c++) {
        struct protocol_ioctl_blocking_entity *be = &p->ioctl_blocking_entity[c];

        atomic_set(&be->isStopped, 0);
        atomic_set(&be->minor, id);
        atomic_set(&be->activate_thread, 0);
        be->cpu = c;
        INIT_LIST_HEAD(&be->msg_queue_head);
        init_completion(&be->task_done);
        init_waitqueue_head(&be->ioctl_wait);
        be->ioctl_task = kthread_create(proto_ioctl_thread, be, "proto%d-ioctl-%u", id, c);
        if (IS_ERR(be->ioctl_task)) {
            be->ioctl_task = NULL;
            printk(KERN_ERR "protocol_ioctl_blocking_entity_create failed for cpu %d\n", (int)c);
            entities_stop(p, c);
            stat_tables_free(p);
            protocols[id] = NULL;
            return -ENOMEM;
        }
        kthread_bind(be->ioctl_task, c);
        wake_up_process(be->ioctl_task);
    }
    p->proc_entry = NULL;
    if (proc_proto_device_root) {
        p->proc_entry = proc_create_data(p->protocol_name, 0644, proc_proto_device_root, &stat_proc_ops, p);
        if (p->proc_entry) {
            trigger_name(p, name, sizeof(name));
            /* writable by its owner only: a write wakes the daemon's poll */
            proc_create_data(name, 0644, proc_proto_device_root, &trigger_proc_ops, p);
        }
    }
    atomic_set(&p->isStopping, 0);
    return 0;
}
EXPORT_SYMBOL(proto_dev_register_protocol);

int proto_dev_unregister_protocol(struct protocol_ops *p)
{
    char name[PROTO_NAME_LEN + 16];
    int id = p->protocol;

    if (id < 0 || id >= MAX_PROTOCOLS)
        return -EINVAL;
    if (!protocols[id])
        return -EPROTONOSUPPORT;
    entities_stop(p, PROTO_NR_CORES);
    stat_tables_free(p);
    if (p->proc_entry) {
        remove_proc_entry(p->protocol_name, proc_proto_device_root);
        trigger_name(p, name, sizeof(name));
        remove_proc_entry(name, proc_proto_device_root);
        p->proc_entry = NULL;
    }
    empty_message_queue_for_user(id);
    protocols[id] = NULL;
    return 0;
}
EXPORT_SYMBOL(proto_dev_unregister_protocol);

int proto_device_init(void)
{
    major = register_chrdev(0, "proto_dev", &proto_dev_fops);
    if (major < 0) {
        printk(KERN_ERR "proto_dev: register_chrdev failed %d\n", major);
        major = 0;
    }
    return 0;
}

void proto_device_exit(void)
{
    if (major > 0)
        unregister_chrdev((unsigned int)major, "proto_dev");
    major = 0;
}
