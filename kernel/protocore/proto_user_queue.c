/*
 * User message queue of a protocol and its drain (ioctl 2): the records are
 * packed as {u16 type, u16 data_len, data} with no padding and closed by the
 * marker 0xFEFE; the user's data_len then holds the bytes written.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/uaccess.h>
#include <linux/wait.h>

#include "ov_protocore.h"

void proto_msg_queue_init(struct proto_msg_queue *q)
{
    INIT_LIST_HEAD(&q->message_queue);
    spin_lock_init(&q->message_queue_lock);
    q->item_count = 0;
    q->total_data_length = 0;
    q->dropped = 0;
}

static void poll_ready_raise(struct protocol_ops *p)
{
    if (atomic_read(&p->poll_ready) == 0) {
        atomic_set(&p->poll_ready, 1);
        wake_up_interruptible(&p->poll_wait_queue);
    }
}

int enqueue_message_for_user(int protocol, struct protocol_msg_to_user *msg)
{
    struct protocol_ops *p = protocols[protocol];
    struct proto_msg_queue *q = &p->msg_queue[0];
    int full;

    spin_lock_bh(&q->message_queue_lock);
    full = q->item_count >= PROTO_MSG_QUEUE_MAX;
    if (full) {
        q->dropped++;
    } else {
        list_add_tail(&msg->list_node, &q->message_queue);
        q->item_count++;
        q->total_data_length += msg->data_len + PROTO_MSG_RECORD_HDR;
    }
    spin_unlock_bh(&q->message_queue_lock);
    if (full)
        kfree(msg);
    poll_ready_raise(p);
    return 0;
}
EXPORT_SYMBOL(enqueue_message_for_user);

static void take_all(struct proto_msg_queue *q, struct list_head *out)
{
    spin_lock_bh(&q->message_queue_lock);
    list_splice_init(&q->message_queue, out);
    q->item_count = 0;
    q->total_data_length = 0;
    spin_unlock_bh(&q->message_queue_lock);
}

static void free_all(struct list_head *l)
{
    struct protocol_msg_to_user *m, *n;

    list_for_each_entry_safe(m, n, l, list_node)
    {
        list_del(&m->list_node);
        kfree(m);
    }
}

void empty_message_queue_for_user(int protocol)
{
    struct protocol_ops *p = protocols[protocol];
    LIST_HEAD(private_list);
    int c;

    if (!p)
        return;
    for (c = 0; c < PROTO_NR_CORES; c++) {
        take_all(&p->msg_queue[c], &private_list);
        free_all(&private_list);
    }
}
EXPORT_SYMBOL(empty_message_queue_for_user);

int proto_msg_queue_drain(struct protocol_ops *p, struct ov_proto_ioctl_msg __user *arg, u32 room)
{
    struct proto_msg_queue *q = &p->msg_queue[0];
    struct protocol_msg_to_user *m, *n;
    LIST_HEAD(private_list);
    u32 remaining_length, copied_len = 0, out_len;
    u16 marker = PROTO_MSG_END_MARKER;
    int overrun = 0;

    if (room < sizeof(marker))
        return -EINVAL;
    atomic_set(&p->poll_ready, 0);
    take_all(q, &private_list);
    remaining_length = room - (u32)sizeof(marker);

    list_for_each_entry_safe(m, n, &private_list, list_node)
    {
        u32 rec = (u32)m->data_len + PROTO_MSG_RECORD_HDR;
        unsigned long left;

        if (rec > remaining_length) {
            if (copied_len == 0) {
                /* it can never be returned in this room and would hold
                 * back every record behind it */
                printk(KERN_ERR "proto_dev%d: dropping user record type %u of %u bytes, room %u\n",
                       p->protocol, m->type, rec, room);
                list_del(&m->list_node);
                kfree(m);
                continue;
            }
            overrun = 1;
            break;
        }
        left = copy_to_user(arg->data + copied_len, &m->type, rec);
        if (left) {
            printk(KERN_ERR "copy_to_user failed copied ret =%d copied_len=%u len=%u user_len=%u\n", (int)left,
                   copied_len, rec, room);
            overrun = 1;
            break;
        }
        list_del(&m->list_node);
        kfree(m);
        copied_len += rec;
        remaining_length -= rec;
    }

    if (!list_empty(&private_list)) {
        int count = 0, bytes = 0;

        list_for_each_entry(m, &private_list, list_node)
        {
            count++;
            bytes += m->data_len + PROTO_MSG_RECORD_HDR;
        }
        spin_lock_bh(&q->message_queue_lock);
        list_splice_init(&private_list, &q->message_queue);
        q->item_count += count;
        q->total_data_length += bytes;
        spin_unlock_bh(&q->message_queue_lock);
    }
    if (copy_to_user(arg->data + copied_len, &marker, sizeof(marker)))
        return -EFAULT;
    if (overrun)
        poll_ready_raise(p);
    out_len = copied_len + (u32)sizeof(marker);
    if (copy_to_user(&arg->data_len, &out_len, sizeof(out_len)))
        return -EFAULT;
    return 0;
}
