/*
 * Packet driver above the port NIC driver: the single user of "ovnam",
 * receive tasklet and buffer recycling, capture to the packet taps, the
 * "driver" /proc entry, and the zero-copy transmit buffers.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/skbuff.h>
#include <linux/netdevice.h>
#include <linux/interrupt.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/jiffies.h>

#include "ov_proto_stack.h"

#define PROTO_NR_CORES 1 /* the port kernel is built for one core */
#define RX_POLL_BUDGET 370
#define RX_QUEUE_HEADROOM 16 /* buffers a queue keeps short of its depth */
#define RX_BUF_MAX 4000
#define RX_SKB_RESERVE 16
#define TX_RX_POLL_EVERY 256
/* A NIC that stays full this often in a row is treated as failed, so that a
 * wedged ring cannot hold the sending context forever. */
#define TX_FULL_RETRY_MAX 1000

struct rx_queue_info {
    unsigned int len;
    unsigned int base;
    unsigned int remain;
    unsigned int size;
};

static int proto_driver_activate_cb(struct ovnam_user *user, int result);
static void proto_driver_tx_done_cb(struct ovnam_user *user, void *cookie);
static void proto_driver_rx_irq_cb(struct ovnam_user *user);
static void proto_driver_rx_done_cb(struct ovnam_user *user, struct ovnam_rx_status *status);

struct ovnam_user proto_user = {
    .activate = proto_driver_activate_cb,
    .tx_done = proto_driver_tx_done_cb,
    .rx_irq = proto_driver_rx_irq_cb,
    .rx_done = proto_driver_rx_done_cb,
};
EXPORT_SYMBOL(proto_user);

/* Guards used_count, the transmit buffers' flags and both queues. */
static spinlock_t driver_lock;
static int used_count;
static int stop_event;
static int proto_driver_stopping;
static struct tasklet_struct rx_tasklet;
static struct net_device *ovint0;
static struct rx_queue_info *rx_queues;
static unsigned int rx_queue_count;
static unsigned int crc_len;
static unsigned int min_len;

static int default_packet_process(unsigned char *data, unsigned int len)
{
    (void)data;
    (void)len;
    return 1;
}
static driver_rx_cb packet_process = default_packet_process;

static void capture_rx_skip(struct ovnam_rx_status *st) { (void)st; }
static void capture_tx_skip(struct ovnam_tx_data2 *txp) { (void)txp; }
static void capture_rx_copy(struct ovnam_rx_status *st);
static void capture_tx_copy(struct ovnam_tx_data2 *txp);
static void (*capture_rx_packet)(struct ovnam_rx_status *) = capture_rx_skip;
static void (*capture_tx_packet)(struct ovnam_tx_data2 *) = capture_tx_skip;
static int capture_enable_ref_count;
static DEFINE_SPINLOCK(capture_lock);

/* counters: written by the receive and transmit contexts of core 0 */
static unsigned long pkt_rx_in_bh, hw_irq_count, bh_irq_count, pkt_rx_linux;
static unsigned long rx_drop_total, rx_drop_last;
static unsigned long rx_pkt_core[PROTO_NR_CORES], tx_pkt_core[PROTO_NR_CORES];
static unsigned long pkt_tx, tx_done, tx_cnt_without_doing_rx, pkt_rx_in_tx;

/* transmit buffers */
static LIST_HEAD(tx_plugin_queue);
static LIST_HEAD(tx_dma_queue);
static unsigned long tx_dma_queue_item_count;

/* ---- receive ---------------------------------------------------------- */

/* Gives one fresh receive buffer to the NIC: 0, 1 when the queue is full,
 * -1 on failure. Called with interrupts disabled. */
static int rx_fill_one(unsigned int q)
{
    struct rx_queue_info *qi = &rx_queues[q];
    struct ovnam_rx_status fill;
    struct sk_buff *skb;
    unsigned long addr;
    int r;

    skb = __dev_alloc_skb(qi->size + RX_SKB_RESERVE, GFP_ATOMIC);
    if (!skb)
        return -1;
    skb_reserve(skb, RX_SKB_RESERVE);
    /* the NIC wants each buffer `remain` bytes past a multiple of `base` */
    addr = (unsigned long)skb->data;
    skb_reserve(skb, (int)(qi->base + qi->remain - (addr & (qi->base - 1))));
    skb->dev = ovint0;
    ov_dcache_inval(skb->data, qi->len);
    memset(&fill, 0, sizeof(fill));
    fill.cookie = skb;
    fill.buf = skb->data;
    fill.len = qi->len;
    fill.queue = q;
    r = ovnam_rx_fill(&proto_user, &fill);
    if (r == OVNAM_OK)
        return 0;
    kfree_skb(skb);
    return r == OVNAM_FULL ? 1 : -1;
}

static int proto_driver_activate_cb(struct ovnam_user *user, int result)
{
    unsigned int q, i;
    (void)user;

    if (result == OVNAM_DOWN) {
        kfree(rx_queues);
        rx_queues = NULL;
        if (ovint0) {
            dev_put(ovint0);
            ovint0 = NULL;
        }
        return 0;
    }
    if (result != OVNAM_OK)
        return -1;
    ovint0 = dev_get_by_name(&init_net, "ovint0");
    if (!ovint0) {
        printk(KERN_ERR "%s: can't find ovint0 device\n", "proto_driver_activate_cb");
        return -1;
    }
    rx_queue_count = ovnam_rx_queue_count();
    rx_queues = kzalloc(sizeof(*rx_queues) * (rx_queue_count ? rx_queue_count : 1), GFP_ATOMIC);
    if (!rx_queues)
        return -1;
    for (q = 0; q < rx_queue_count; q++) {
        ovnam_rx_queue_depth_set(&proto_user, q, ovnam_rx_queue_depth_max(q));
        if (ovnam_rx_queue_size_get(q) > RX_BUF_MAX)
            ovnam_rx_queue_size_set(&proto_user, q, RX_BUF_MAX);
    }
    if (ovnam_rx_irq_enable(&proto_user) != 0)
        return 0;
    for (q = 0; q < rx_queue_count; q++) {
        struct rx_queue_info *qi = &rx_queues[q];
        unsigned int depth = ovnam_rx_queue_depth_get(q);
        unsigned long flags;
        int r = 0;

        qi->len = ovnam_rx_queue_size_get(q);
        qi->base = ovnam_rx_align_base(q);
        if (qi->base == 0)
            qi->base = 1;
        qi->remain = ovnam_rx_align_remainder(q);
        qi->size = qi->len + qi->base + qi->remain;
        for (i = 0; depth > RX_QUEUE_HEADROOM && i < depth - RX_QUEUE_HEADROOM; i++) {
            local_irq_save(flags);
            r = rx_fill_one(q);
            local_irq_restore(flags);
            if (r != 0)
                break;
        }
        if (r < 0)
            break;
    }
    return 0;
}

static void proto_driver_rx_irq_cb(struct ovnam_user *user)
{
    (void)user;
    hw_irq_count++;
    ovnam_rx_irq_disable(&proto_user);
    if (!stop_event)
        tasklet_hi_schedule(&rx_tasklet);
}

static void rx_tasklet_fn(unsigned long data)
{
    unsigned long flags;
    int n;
    (void)data;

    if (stop_event) {
        tasklet_disable_nosync(&rx_tasklet);
        ovnam_rx_irq_enable(&proto_user);
        return;
    }
    bh_irq_count++;
    local_irq_save(flags);
    n = ovnam_rx_poll(&proto_user, RX_POLL_BUDGET);
    local_irq_restore(flags);
    tx_cnt_without_doing_rx = 0;
    if (n > 0)
        pkt_rx_in_bh += (unsigned long)n;
    if (n >= RX_POLL_BUDGET)
        tasklet_schedule(&rx_tasklet);
    else
        ovnam_rx_irq_enable(&proto_user);
}

static void proto_driver_rx_done_cb(struct ovnam_user *user, struct ovnam_rx_status *st)
{
    struct sk_buff *skb = st->cookie;
    unsigned long flags;
    unsigned int len;
    int r;
    (void)user;

    if (st->result != OVNAM_OK) {
        kfree_skb(skb);
        return;
    }
    if (st->queue >= rx_queue_count || !rx_queues) {
        kfree_skb(skb);
        return;
    }
    /* the NIC reports the frame with its CRC; a runt shorter than the CRC is
     * handed on as empty rather than wrapping the length */
    len = st->len > crc_len ? st->len - crc_len : 0;
    rx_pkt_core[smp_processor_id()]++;
    local_bh_disable();
    r = packet_process(st->buf, len);
    local_bh_enable();
    if (r == PROTO_RX_CONSUMED) {
        struct ovnam_rx_status fill;

        capture_rx_packet(st);
        local_irq_save(flags);
        ov_dcache_inval(st->buf, st->len + 6);
        fill = *st;
        fill.result = 0;
        fill.len = rx_queues[st->queue].len;
        if (ovnam_rx_fill(&proto_user, &fill) != OVNAM_OK)
            kfree_skb(skb);
        local_irq_restore(flags);
        return;
    }
    pkt_rx_linux++;
    skb_put(skb, len);
    ovnam_llm_rx_inject_skb(skb, st);
    local_irq_save(flags);
    rx_fill_one(st->queue);
    local_irq_restore(flags);
}

u32 ovtcp_rx_process(u32 count)
{
    unsigned long flags;
    int n;

    local_irq_save(flags);
    n = ovnam_rx_poll(&proto_user, (int)count);
    local_irq_restore(flags);
    if (n < 0)
        n = 0;
    pkt_rx_in_tx += (unsigned long)n;
    tx_cnt_without_doing_rx = 0;
    return (u32)n;
}
EXPORT_SYMBOL(ovtcp_rx_process);

void ov_proto_driver_process_cb_set(driver_rx_cb cb)
{
    packet_process = cb;
}
EXPORT_SYMBOL(ov_proto_driver_process_cb_set);

void ov_proto_driver_process_cb_unset(driver_rx_cb cb)
{
    (void)cb;
    packet_process = default_packet_process;
}
EXPORT_SYMBOL(ov_proto_driver_process_cb_unset);

/* ---- capture ---------------------------------------------------------- */

static void capture_rx_copy(struct ovnam_rx_status *st)
{
    unsigned int len = st->len > crc_len ? st->len - crc_len : 0;
    struct sk_buff *skb = __dev_alloc_skb(len + 16, GFP_ATOMIC);

    if (!skb)
        return;
    skb_reserve(skb, 16);
    memcpy(skb_put(skb, len), st->buf, len);
    skb->dev = ovint0;
    skb->pkt_type = PACKET_HOST;
    skb_reset_mac_header(skb);
    dev_enqueue_pf_packet(skb);
    kfree_skb(skb);
}

static void capture_tx_copy(struct ovnam_tx_data2 *txp)
{
    unsigned int total = 0, i;
    struct sk_buff *skb;

    for (i = 0; i < txp->item_count && i < OVNAM_SG_MAX; i++)
        total += txp->sg[i].len;
    skb = __dev_alloc_skb(total, GFP_ATOMIC);
    if (!skb)
        return;
    for (i = 0; i < txp->item_count && i < OVNAM_SG_MAX; i++)
        memcpy(skb_put(skb, txp->sg[i].len), txp->sg[i].buf, txp->sg[i].len);
    if (skb->len > 15)
        skb_pull(skb, OV_TXHDR_LEN);
    skb->dev = ovint0;
    skb->pkt_type = PACKET_OUTGOING;
    skb_reset_mac_header(skb);
    dev_enqueue_pf_packet(skb);
    kfree_skb(skb);
}

int proto_driver_capture_enable(int enable)
{
    spin_lock_bh(&capture_lock);
    if (enable) {
        if (++capture_enable_ref_count == 1) {
            capture_rx_packet = capture_rx_copy;
            capture_tx_packet = capture_tx_copy;
        }
    } else if (capture_enable_ref_count > 0) {
        if (--capture_enable_ref_count == 0) {
            capture_rx_packet = capture_rx_skip;
            capture_tx_packet = capture_tx_skip;
        }
    }
    spin_unlock_bh(&capture_lock);
    return 0;
}
EXPORT_SYMBOL(proto_driver_capture_enable);

/* ---- activation ------------------------------------------------------- */

int proto_driver_activate(void)
{
    int r;

    spin_lock_bh(&driver_lock);
    used_count = 1;
    stop_event = 0;
    tasklet_enable(&rx_tasklet);
    r = ovnam_user_init(&proto_user);
    spin_unlock_bh(&driver_lock);
    if (r != 0)
        printk(KERN_ERR "%s: ovnam_user_init failed %d\n", __func__, r);
    return 0;
}

int proto_driver_deactivate(void)
{
    spin_lock_bh(&driver_lock);
    if (used_count != 1) {
        spin_unlock_bh(&driver_lock);
        return 0;
    }
    used_count = 0;
    stop_event = 1;
    spin_unlock_bh(&driver_lock);
    /* the drain reaps completions, which take the driver lock themselves */
    proto_driver_tx_drain();
    spin_lock_bh(&driver_lock);
    ovnam_user_exit(&proto_user);
    tasklet_disable_nosync(&rx_tasklet);
    spin_unlock_bh(&driver_lock);
    return 0;
}

/* ---- zero-copy transmit ------------------------------------------------ */

static void tx_buf_destroy(struct tx_buf_driver_specific *d)
{
    struct tx_buf *b = d->parent;
    unsigned int i;

    for (i = 0; i < d->txp.item_count && i < OVNAM_SG_MAX; i++)
        kfree(d->txp.sg[i].buf);
    if (b) {
        kfree(b->tx_buf_stack);
        kfree(d);
        kfree(b);
    } else {
        kfree(d);
    }
}

static void proto_driver_tx_done_cb(struct ovnam_user *user, void *cookie)
{
    struct tx_buf_driver_specific *d = cookie;
    (void)user;

    /* called from the reaping call with interrupts off, which keeps bottom
     * halves out too: the plain lock is enough (and the _bh form must not be
     * released with interrupts off) */
    tx_done++;
    spin_lock(&driver_lock);
    if (d->flags & TX_BUF_REUSABLE) {
        d->flags &= ~TX_BUF_IN_FLIGHT;
        spin_unlock(&driver_lock);
        if (d->cb)
            d->cb(d->private_data);
        return;
    }
    list_del_init(&d->tx_buf_list_node);
    tx_dma_queue_item_count--;
    spin_unlock(&driver_lock);
    tx_buf_destroy(d);
}

void ov_proto_modify_tx_done_cb(tx_done_cb cb)
{
    proto_user.tx_done = cb;
}
EXPORT_SYMBOL(ov_proto_modify_tx_done_cb);

static void tx_reap(void)
{
    unsigned long flags;

    local_irq_save(flags);
    ovnam_tx_complete(&proto_user);
    local_irq_restore(flags);
}

void ov_flush_pending_tx_msg(void)
{
    tx_reap();
}
EXPORT_SYMBOL(ov_flush_pending_tx_msg);

static void tx_header_write(unsigned char *h)
{
    u16 w12 = OV_TXHDR_FRAME_TYPE | (u16)(hdr_bad_crc & 1);
    u16 w14 = (u16)(((hdr_preamble & 0x3f) << 10) | (hdr_gap & 0x3ff));

    memset(h, 0, OV_TXHDR_LEN);
    /* the header words are in the port's (big-endian) order */
    h[12] = (unsigned char)(w12 >> 8);
    h[13] = (unsigned char)w12;
    h[14] = (unsigned char)(w14 >> 8);
    h[15] = (unsigned char)w14;
}

struct tx_buf_driver_specific *ov_single_zero_copy_tx_buf_driver_get(struct tx_buf_driver_specific *d,
                                                                     unsigned int length)
{
    unsigned char *buf;

    if (length < min_len)
        length = min_len;
    INIT_LIST_HEAD(&d->tx_buf_list_node);
    d->cb = NULL;
    d->private_data = NULL;
    d->flags = 0;
    d->parent = NULL;
    buf = kzalloc(length + OV_TXHDR_LEN + crc_len, GFP_ATOMIC);
    if (!buf)
        return NULL;
    tx_header_write(buf);
    memset(&d->txp, 0, sizeof(d->txp));
    d->txp.sg[0].buf = buf;
    d->txp.sg[0].len = length + OV_TXHDR_LEN;
    d->txp.item_count = 1;
    d->txp.tc = d;
    ov_dcache_clean(buf, d->txp.sg[0].len);
    d->flags = TX_BUF_REUSABLE;
    spin_lock_bh(&driver_lock);
    list_add(&d->tx_buf_list_node, &tx_plugin_queue);
    spin_unlock_bh(&driver_lock);
    return d;
}
EXPORT_SYMBOL(ov_single_zero_copy_tx_buf_driver_get);

void ov_single_zero_copy_tx_buf_set_data_len(struct tx_buf *b)
{
    struct tx_buf_driver_specific *d = b->tx_buf_driver;
    unsigned int len = (unsigned int)b->tx_buf_stack->data_written_till_now;

    if (len < min_len)
        len = min_len;
    d->txp.sg[0].len = len + crc_len + OV_TXHDR_LEN;
    ov_dcache_clean(d->txp.sg[0].buf, d->txp.sg[0].len);
}
EXPORT_SYMBOL(ov_single_zero_copy_tx_buf_set_data_len);

int ov_tx_buf_driver_send_raw(struct tx_buf_driver_specific *d)
{
    unsigned long flags;
    int r, tries = 0, result = 0;

    capture_tx_packet(&d->txp);
    spin_lock_bh(&driver_lock);
    if (d->flags & TX_BUF_IN_FLIGHT) {
        spin_unlock_bh(&driver_lock);
        tx_reap();
        spin_lock_bh(&driver_lock);
    }
    d->flags |= TX_BUF_IN_FLIGHT;
    local_irq_save(flags);
    r = ovnam_tx_sg2(&proto_user, &d->txp);
    local_irq_restore(flags);
    spin_unlock_bh(&driver_lock);

    if (r == OVNAM_FULL) {
        ovtcp_rx_process(RX_POLL_BUDGET);
        while (r == OVNAM_FULL && tries++ < TX_FULL_RETRY_MAX) {
            tx_reap();
            spin_lock_bh(&driver_lock);
            local_irq_save(flags);
            r = ovnam_tx_sg2(&proto_user, &d->txp);
            local_irq_restore(flags);
            spin_unlock_bh(&driver_lock);
        }
        printk(KERN_INFO "tx snd fail(FULL) retrying core=%d\n", 0);
    }
    if (r == OVNAM_OK) {
        pkt_tx++;
        tx_pkt_core[smp_processor_id()]++;
        tx_cnt_without_doing_rx++;
    } else {
        printk(KERN_ERR "send failed: tx_sg res=%d\n", r);
        spin_lock_bh(&driver_lock);
        d->flags &= ~TX_BUF_IN_FLIGHT;
        spin_unlock_bh(&driver_lock);
        result = -1;
    }
    if (tx_cnt_without_doing_rx > TX_RX_POLL_EVERY)
        ovtcp_rx_process(RX_POLL_BUDGET);
    return result;
}
EXPORT_SYMBOL(ov_tx_buf_driver_send_raw);

void ov_single_zero_copy_tx_buf_return(struct tx_buf *b)
{
    struct tx_buf_driver_specific *d = b->tx_buf_driver;

    spin_lock_bh(&driver_lock);
    if (d->flags & TX_BUF_IN_FLIGHT) {
        d->flags &= ~TX_BUF_REUSABLE;
        list_move_tail(&d->tx_buf_list_node, &tx_dma_queue);
        tx_dma_queue_item_count++;
        spin_unlock_bh(&driver_lock);
        return;
    }
    list_del_init(&d->tx_buf_list_node);
    spin_unlock_bh(&driver_lock);
    tx_buf_destroy(d);
}
EXPORT_SYMBOL(ov_single_zero_copy_tx_buf_return);

void proto_driver_tx_drain(void)
{
    for (;;) {
        int empty;

        spin_lock_bh(&driver_lock);
        empty = list_empty(&tx_dma_queue);
        spin_unlock_bh(&driver_lock);
        if (empty)
            break;
        tx_reap();
    }
}

/* ---- /proc/proto/driver ------------------------------------------------ */

static int driver_proc_show(struct seq_file *m, void *v)
{
    unsigned long flags, drops;
    unsigned long i;
    int r;
    (void)v;

    local_irq_save(flags);
    r = ovnam_rx_drop_count_get(&proto_user, &drops);
    local_irq_restore(flags);
    if (r >= 0) {
        rx_drop_total += drops - rx_drop_last;
        rx_drop_last = drops;
    }
    seq_printf(m, "jiffies         %lu\n", jiffies);
    seq_printf(m, "tx packet       %lu\n", pkt_tx);
    seq_printf(m, "Dumping per Core tx Count\n");
    for (i = 0; i < PROTO_NR_CORES; i++)
        seq_printf(m, "tx_pkt_core[%2lu] = %10lu\n", i, tx_pkt_core[i]);
    seq_printf(m, "rx packet in HI     %lu\n", 0UL);
    seq_printf(m, "rx packet in BH     %lu\n", pkt_rx_in_bh);
    seq_printf(m, "rx packet in PC     %lu\n", 0UL);
    seq_printf(m, "rx packet in TX     %lu\n", pkt_rx_in_tx);
    seq_printf(m, "HI count            %lu\n", hw_irq_count);
    seq_printf(m, "BH count            %lu\n", bh_irq_count);
    seq_printf(m, "rx packet drop      %lu\n", rx_drop_total);
    seq_printf(m, "tx_dma_queue_item_count %lu\n", tx_dma_queue_item_count);
    seq_printf(m, "rx for Linux        %lu\n", pkt_rx_linux);
    seq_printf(m, "Dumping per Core rx Count\n");
    for (i = 0; i < PROTO_NR_CORES; i++)
        seq_printf(m, "rx_pkt_core[%2lu] = %10lu\n", i, rx_pkt_core[i]);
    return 0;
}

static int driver_proc_open(struct inode *inode, struct file *file)
{
    return single_open(file, driver_proc_show, pde_data(inode));
}

static const struct proc_ops driver_proc_ops = {
    .proc_open = driver_proc_open,
    .proc_read = seq_read,
    .proc_lseek = seq_lseek,
    .proc_release = single_release,
};

int proto_driver_init(void)
{
    pkt_rx_in_bh = hw_irq_count = bh_irq_count = pkt_rx_linux = 0;
    rx_drop_total = rx_drop_last = 0;
    pkt_tx = tx_done = tx_cnt_without_doing_rx = pkt_rx_in_tx = 0;
    tx_dma_queue_item_count = 0;
    memset(rx_pkt_core, 0, sizeof(rx_pkt_core));
    memset(tx_pkt_core, 0, sizeof(tx_pkt_core));
    used_count = 0;
    spin_lock_init(&driver_lock);
    if (ovnam_version() != OVNAM_VERSION) {
        printk(KERN_ERR "%s: ovnam version %u not equal to compiled version %u\n", __func__,
               ovnam_version(), OVNAM_VERSION);
        return -EINVAL;
    }
    crc_len = ovnam_llm_crc_len_get();
    min_len = ovnam_llm_min_len_get();
    packet_process = default_packet_process;
    INIT_LIST_HEAD(&tx_plugin_queue);
    INIT_LIST_HEAD(&tx_dma_queue);
    stop_event = 0;
    proto_driver_stopping = 0;
    tasklet_init(&rx_tasklet, rx_tasklet_fn, 0);
    tasklet_disable_nosync(&rx_tasklet); /* enabled by activation */
    /* without its counters entry the driver still works: the load goes on */
    if (!proc_create("driver", 0644, proc_proto_device_root, &driver_proc_ops))
        return -ENOMEM;
    return 0;
}

void proto_driver_exit(void)
{
    proto_driver_stopping = 1;
    stop_event = 1;
    tasklet_kill(&rx_tasklet);
    remove_proc_entry("driver", proc_proto_device_root);
}
