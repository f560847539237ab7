/*
 * protocore: protocol devices "/dev/proto_dev%d", per-protocol counters,
 * the serialised ioctl path with per-core ioctl threads, user message
 * queues, the event scheduler and interval timers of the kernel protocol
 * modules.
 */
#ifndef OV_PROTOCORE_H
#define OV_PROTOCORE_H

#include <linux/types.h>
#include <linux/atomic.h>
#include <linux/bitops.h>
#include <linux/string.h>
#include <linux/sched.h>
#include <linux/list.h>
#include <linux/slab.h>
#include <linux/spinlock.h>
#include <linux/wait.h>
#include <linux/completion.h>
#include <linux/timer.h>
#include <linux/fs.h>
#include <linux/poll.h>
#include <linux/proc_fs.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PROTO_NR_CORES 1 /* the port kernel is built for one core */
#define MAX_PROTOCOLS 50
#define PROTO_NAME_LEN 32

/* ioctl codes common to every protocol device */
#define PROTO_IOCTL_STATS 1
#define PROTO_IOCTL_DRAIN 2
#define PROTO_IOCTL_RESERVED 3
#define PROTO_IOCTL_CAPTURE_ON 4
#define PROTO_IOCTL_CAPTURE_OFF 5

#define PROTO_MSG_END_MARKER 0xFEFE
#define PROTO_MSG_RECORD_HDR 4
/* Queued user records beyond this are dropped (and counted) so a daemon that
 * stops draining cannot exhaust kernel memory. */
#define PROTO_MSG_QUEUE_MAX 65536

/* ---- user records ------------------------------------------------------- */
struct protocol_msg_to_user {
    struct list_head list_node;
    u16 size;
    u16 reserved;
    /* type, data_len and data are copied to the user as one block */
    u16 type;
    u16 data_len;
    u8 data[];
};

struct proto_msg_queue {
    struct list_head message_queue;
    spinlock_t message_queue_lock;
    int item_count;
    int total_data_length;
    unsigned long dropped; /* records refused because the queue was full */
};

/* user-space argument of every ioctl of the device (native order) */
struct ov_proto_ioctl_msg {
    u32 data_len;
    u8 data[];
};

/* ---- per-core ioctl messages ------------------------------------------- */
struct protocol_ioctl_msg {
    struct list_head list;
    u32 data_length;
    u8 data[];
};

struct protocol_ioctl_blocking_entity {
    struct task_struct *ioctl_task;
    struct completion task_done;
    struct list_head msg_queue_head;
    unsigned int cpu;
    atomic_t isStopped;
    atomic_t minor;
    atomic_t activate_thread;
    wait_queue_head_t ioctl_wait;
};

struct protocol_ops {
    int protocol;
    char protocol_name[PROTO_NAME_LEN];
    struct module *module;
    wait_queue_head_t poll_wait_queue;
    atomic_t poll_ready;
    struct proto_msg_queue msg_queue[PROTO_NR_CORES];
    int (*ioctl)(unsigned int cmd, unsigned long arg);
    int (*per_core_ioctl)(unsigned int ioctl_code, u8 *data, u32 data_length);
    __poll_t (*poll)(struct file *file, poll_table *wait);
    long reserved;
    int stat_node_count;
    int *agg_stat_table[PROTO_NR_CORES];
    const char *(*stat_index_to_name)(int index);
    struct proc_dir_entry *proc_entry;
    atomic_t ioctl_path_is_free;
    wait_queue_head_t stop_wait;
    atomic_t ioctl_type;
    unsigned long msg_waiting_cpu_mask;
    atomic_t isStopping;
    atomic_t num_running_ioctl_thread;
    wait_queue_head_t ioctl_wait;
    struct protocol_ioctl_blocking_entity ioctl_blocking_entity[PROTO_NR_CORES];
    /* first non-zero per_core_ioctl result of the running ioctl */
    atomic_t per_core_result;
};

extern struct protocol_ops *protocols[MAX_PROTOCOLS];

int proto_dev_register_protocol(struct protocol_ops *ops);
int proto_dev_unregister_protocol(struct protocol_ops *ops);
void increment_stat(int protocol, int index, int count);
void set_stat(int protocol, int index, int value);
int enqueue_message_for_user(int protocol, struct protocol_msg_to_user *msg);
void empty_message_queue_for_user(int protocol);

static inline struct protocol_ioctl_msg *protocol_ioctl_msg_get(u32 len)
{
    struct protocol_ioctl_msg *m = (struct protocol_ioctl_msg *)kmalloc(sizeof(*m) + len, GFP_KERNEL);
    if (!m)
        return NULL;
    INIT_LIST_HEAD(&m->list);
    m->data_length = len;
    return m;
}

static inline void protocol_ioctl_msg_post(struct protocol_ops *p, unsigned int cpu, struct protocol_ioctl_msg *msg)
{
    INIT_LIST_HEAD(&msg->list);
    list_add_tail(&msg->list, &p->ioctl_blocking_entity[cpu].msg_queue_head);
    set_bit((long)cpu, &p->msg_waiting_cpu_mask);
}

static inline struct protocol_msg_to_user *get_protocol_msg_to_user(u16 data_length)
{
    struct protocol_msg_to_user *m = (struct protocol_msg_to_user *)kmalloc(sizeof(*m) + data_length, GFP_ATOMIC);
    if (!m)
        return NULL;
    memset(m, 0, sizeof(*m));
    INIT_LIST_HEAD(&m->list_node);
    m->size = data_length;
    return m;
}

/* ---- event scheduler ------------------------------------------------------ */
#define PROTO_EVENT_QUEUED 2
#define PROTO_EVENT_DISPATCHING 4

struct proto_thread_master;

struct proto_event {
    struct list_head event_link;
    struct proto_thread_master *parent;
    int events;
    char cpu;
    char event_state;
    char type;
    char reserved;
    void (*timer_handler)(unsigned long);
    int (*dispatcher)(struct proto_event *ev);
    int (*abort)(struct proto_event *ev);
};

void proto_schedule_event(struct proto_event *ev, int bits);
void proto_cancel_event(struct proto_event *ev, int bits);

/* ---- interval timers --------------------------------------------------- */
#define PROTO_TIMER_HASH 512

typedef void (*proto_timer_cb)(unsigned long data);
struct per_interval_timer;

struct proto_timer_list {
    struct list_head node;
    struct per_interval_timer *parent;
    unsigned long expire_time;
    unsigned long data;
    proto_timer_cb function;
    unsigned int is_scheduled;
    unsigned int interval;
};

void init_proto_timer(struct proto_timer_list *t);
void add_proto_timer(struct proto_timer_list *t, unsigned int interval);
void reschedule_proto_timer(struct proto_timer_list *t);
void cancel_proto_timer(struct proto_timer_list *t);

/* ---- module-internal ------------------------------------------------------ */
int proto_schedular_init(void);
void proto_schedular_exit(void);
int proto_timer_init(void);
void proto_timer_exit(void);
int proto_device_init(void);
void proto_device_exit(void);
int proto_msg_queue_drain(struct protocol_ops *p, struct ov_proto_ioctl_msg __user *arg, u32 room);
void proto_msg_queue_init(struct proto_msg_queue *q);

/* pktstack */
extern struct proc_dir_entry *proc_proto_device_root;
int proto_driver_capture_enable(int enable);

#ifdef __cplusplus
}
#endif
#endif
