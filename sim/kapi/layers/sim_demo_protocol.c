/*
 * Provides a small protocol whose ioctls exercise counters, user records, per-core messages and a
 * slow call. Registration fills the counter names and a static callback table, then hands the
 * table to the device layer, which needs it until unregistration. An ioctl first copies its
 * argument into a local buffer and then acts on the command. Messages posted by the per-core
 * command are answered by a second callback, which counts them.
 */
#define _GNU_SOURCE
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/uaccess.h>
#include <unistd.h>

#include "ov_protocore.h"
#include "sim_demo_protocol.h"

static char counter_names[SIM_DEMO_COUNTERS][16];

static const char *demo_stat_name(int i)
{
    return counter_names[i];
}

static int demo_ioctl(unsigned int cmd, unsigned long arg)
{
    struct ov_proto_ioctl_msg __user *m = (struct ov_proto_ioctl_msg __user *)arg;
    u8 data[256];
    u32 len = 0, i;

    if (!arg || copy_from_user(&len, &m->data_len, 4))
        return -EFAULT;
    /* Checked before the payload copy, since the length comes from the caller and data holds 256
       bytes. */
    if (len > sizeof(data))
        return -EINVAL;
    if (copy_from_user(data, m->data, len))
        return -EFAULT;
    switch (cmd) {
    case SIM_DEMO_IOCTL_ECHO: {
        struct protocol_msg_to_user *u = get_protocol_msg_to_user((u16)len);
        if (!u)
            return -ENOMEM;
        u->type = 1;
        u->data_len = (u16)len;
        memcpy(u->data, data, len);
        increment_stat(SIM_DEMO_PROTOCOL_ID, 0, 1);
        return enqueue_message_for_user(SIM_DEMO_PROTOCOL_ID, u);
    }
    case SIM_DEMO_IOCTL_PER_CORE:
        for (i = 0; i < len; i++) {
            /* One message per byte; if an allocation fails, those already posted stay posted. */
            struct protocol_ioctl_msg *pm = protocol_ioctl_msg_get(1);
            if (!pm)
                return -ENOMEM;
            pm->data[0] = data[i];
            protocol_ioctl_msg_post(protocols[SIM_DEMO_PROTOCOL_ID], 0, pm);
        }
        return 0;
    case SIM_DEMO_IOCTL_HOLD: {
        u32 ms = 0;
        /* With fewer than 4 bytes of data the wait is 0 ms. */
        if (len >= 4)
            memcpy(&ms, data, 4);
        usleep(ms * 1000u);
        return 0;
    }
    default:
        return -EINVAL;
    }
}

static int demo_per_core(unsigned int code, u8 *data, u32 len)
{
    (void)code;
    increment_stat(SIM_DEMO_PROTOCOL_ID, 1, 1);
    /* A byte of 5 gives -5; 0 or an empty message means success. */
    return len ? -(int)data[0] : 0;
}

static struct protocol_ops demo_ops;

int sim_demo_protocol_register(void)
{
    for (int i = 0; i < SIM_DEMO_COUNTERS; i++)
        snprintf(counter_names[i], sizeof counter_names[i], "counter%d", i);
    /* The table is cleared and refilled each time, so registering again after an unregistration
       starts from the same state. */
    memset(&demo_ops, 0, sizeof(demo_ops));
    demo_ops.protocol = SIM_DEMO_PROTOCOL_ID;
    snprintf(demo_ops.protocol_name, sizeof demo_ops.protocol_name, "simproto");
    demo_ops.ioctl = demo_ioctl;
    demo_ops.per_core_ioctl = demo_per_core;
    demo_ops.stat_node_count = SIM_DEMO_COUNTERS;
    demo_ops.stat_index_to_name = demo_stat_name;
    return proto_dev_register_protocol(&demo_ops);
}

void sim_demo_protocol_unregister(void)
{
    proto_dev_unregister_protocol(&demo_ops);
}
