/*
 * tpoam module: load and unload, the session records and per-core stores,
 * the control interface (ioctl codes 6 to 16 of protocol 0), the transmit
 * frame, the channel-type registrations and the counters.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/uaccess.h>
#include <linux/jiffies.h>
#include <linux/interrupt.h>
#include <linux/delay.h>
#include <linux/prefetch.h>

#include "ov_tpoam.h"

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("MPLS-TP continuity-check sessions in the kernel");

static struct kmem_cache *ov_tpoam_session_cache;
static struct kmem_cache *ov_tpoam_session_rx_info_cache;
static struct kmem_cache *ov_tpoam_session_tx_info_cache;
static struct kmem_cache *ov_tpoam_session_rx_timeout_info_cache;
static struct kmem_cache *ov_tpoam_session_user_info_cache;

static struct ov_tpoam_config_db ov_tpoam_config_db[PROTO_NR_CORES];
struct ov_tpoam_rx_db *rx_db[PROTO_NR_CORES];
static atomic_t global_ov_tpoam_config_item_count;

/* channel-type registrations by local index; changed only by the ioctl
 * entry, which protocore runs one at a time, and by the unload */
static struct app_registration_item *tpoam_registration_types[OV_TPOAM_CHANNEL_SLOTS];
static u32 tpoam_ioctl_param_size[OV_TPOAM_IOCTL_CMD_MAX];
static int tpoam_loaded;
static DEFINE_SPINLOCK(tpoam_session_dump_lock);

static const char *const tpoam_stat_names[OV_TPOAM_STAT_MAX] = {
    "OV_TPOAM_PKT_TX",
    "OV_TPOAM_TX_OVERSHOOT",
    "OV_TPOAM_TX_DONE_FORCED",
    "OV_TPOAM_PKT_RX_PROCESSED",
    "OV_TPOAM_PKT_RX_SESSION",
    "OV_TPOAM_PKT_RX_NO_SESSION",
    "OV_TPOAM_PKT_RX_Y1731_ERR",
    "OV_TPOAM_ADD_COUNT",
    "OV_TPOAM_UP_COUNT",
    "OV_TPOAM_DELETE_COUNT",
    "OV_TPOAM_START_RX_COUNT",
    "OV_TPOAM_DOWN_COUNT",
    "OV_TPOAM_PAUSE_TX_RX_COUNT",
    "OV_TPOAM_RESUME_TX_RX_COUNT",
    "OV_TPOAM_WRONG_IOCTL_COUNT",
    "OV_TPOAM_DEL_EVENT_COUNT",
    "OV_TPOAM_START_RX_EVENT_COUNT",
    "OV_TPOAM_DOWN_EVENT_COUNT",
    "OV_TPOAM_RX_TIMEOUT_EVENT_COUNT",
    "OV_TPOAM_RX_MISMATCH_EVENT_COUNT",
    "OV_TPOAM_TX_TIMER_EXPIRED_EVENT_COUNT",
    "OV_TPOAM_RX_TIMEOUT_TIMER_EXPIRED_EVENT_COUNT",
    "OV_TPOAM_WRONG_EVENT_COUNT",
    "OV_TPOAM_STATE_SLEEPING_COUNT",
    "OV_TPOAM_STATE_START_RX_USER_COUNT",
    "OV_TPOAM_STATE_START_RX_SELF_COUNT",
    "OV_TPOAM_STATE_UP_COUNT",
};

const char *ov_tpoam_stat_index_to_name(int id)
{
    if (id < 0 || id >= OV_TPOAM_STAT_MAX)
        return NULL;
    return tpoam_stat_names[id];
}

struct protocol_ops tpoam_protocol_ops = {
    .protocol = OV_TPOAM_PROTOCOL_ID,
    .protocol_name = "tpoam",
    .ioctl = tpoam_ioctl,
    .per_core_ioctl = tpoam_per_core_ioctl,
    .stat_node_count = OV_TPOAM_STAT_MAX,
    .stat_index_to_name = ov_tpoam_stat_index_to_name,
};

void ov_tpoam_stat(int index, int count)
{
    increment_stat(OV_TPOAM_PROTOCOL_ID, index, count);
}

/* A single-core port: every session belongs to core 0. */
unsigned int ov_tpoam_get_cpu_from_config_index(u32 config_index)
{
    return config_index % PROTO_NR_CORES;
}

/* ---- stores and locks --------------------------------------------------------- */

void ov_tpoam_config_db_lock(unsigned int core)
{
    spin_lock_bh(&ov_tpoam_config_db[core].lock);
}

void ov_tpoam_config_db_unlock(unsigned int core)
{
    spin_unlock_bh(&ov_tpoam_config_db[core].lock);
}

void ov_tpoam_rx_db_lock(unsigned int core)
{
    write_lock_bh(&rx_db[core]->lock);
}

void ov_tpoam_rx_db_unlock(unsigned int core)
{
    write_unlock_bh(&rx_db[core]->lock);
}

struct ov_tpoam_session *ov_tpoam_config_lookup_lockless(unsigned int core, u32 config_index)
{
    struct ov_tpoam_user_comm_info *u = ov_tpoam_config_db[core].hash[config_index & (OV_TPOAM_CONFIG_HASH_SIZE - 1)];

    for (; u; u = u->config_db_node) {
        prefetch(u->config_db_node);
        if (u->config_index == config_index && u->session)
            return u->session;
    }
    return NULL;
}

static void ov_tpoam_config_add_lockless(struct ov_tpoam_session *session, unsigned int core)
{
    struct ov_tpoam_user_comm_info *u = session->user_info;
    struct ov_tpoam_user_comm_info **head =
        &ov_tpoam_config_db[core].hash[u->config_index & (OV_TPOAM_CONFIG_HASH_SIZE - 1)];

    u->config_db_node = *head;
    *head = u;
    atomic_inc(&ov_tpoam_config_db[core].count);
}

void ov_tpoam_config_del_lockless(struct ov_tpoam_session *session, unsigned int core)
{
    struct ov_tpoam_user_comm_info *u = session->user_info;
    struct ov_tpoam_user_comm_info **pp =
        &ov_tpoam_config_db[core].hash[u->config_index & (OV_TPOAM_CONFIG_HASH_SIZE - 1)];

    for (; *pp; pp = &(*pp)->config_db_node) {
        if (*pp == u) {
            *pp = u->config_db_node;
            u->config_db_node = NULL;
            atomic_dec(&ov_tpoam_config_db[core].count);
            return;
        }
    }
}

/* ---- session records -------------------------------------------------------------- */

static void session_records_free(struct ov_tpoam_session *s, struct ov_tpoam_session_rx_info *rx,
                                 struct ov_tpoam_session_tx_info *tx,
                                 struct ov_tpoam_session_rx_timeout_info *rto, struct ov_tpoam_user_comm_info *u)
{
    if (u)
        kmem_cache_free(ov_tpoam_session_user_info_cache, u);
    if (rx)
        kmem_cache_free(ov_tpoam_session_rx_info_cache, rx);
    if (rto)
        kmem_cache_free(ov_tpoam_session_rx_timeout_info_cache, rto);
    if (tx)
        kmem_cache_free(ov_tpoam_session_tx_info_cache, tx);
    if (s)
        kmem_cache_free(ov_tpoam_session_cache, s);
}

void ov_tpoam_release_session(struct ov_tpoam_session *session)
{
    struct ov_tpoam_user_comm_info *u = session->user_info;

    /* no freed event may stay queued with the scheduler (an abort at its
     * stop walks the queue after the callback) */
    proto_cancel_event(&u->event, ~0);
    ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
    session_records_free(session, session->rx_info, session->tx_info, session->rx_timeout_info, u);
    if (atomic_dec_and_test(&global_ov_tpoam_config_item_count))
        wake_up(&tpoam_protocol_ops.stop_wait);
}

int ov_tpoam_session_delete_destroy(struct ov_tpoam_session *session)
{
    unsigned int core = ov_tpoam_get_cpu_from_config_index(session->user_info->config_index);

    ov_tpoam_down(session);
    ov_tpoam_config_db_lock(core);
    ov_tpoam_rx_db_lock(core);
    spin_lock(&session->rx_info->lock);
    ov_tpoam_label_hash_del_lockless(rx_db[core], session);
    ov_tpoam_config_del_lockless(session, core);
    spin_unlock(&session->rx_info->lock);
    ov_tpoam_rx_db_unlock(core);
    ov_tpoam_config_db_unlock(core);
    ov_tpoam_release_session(session);
    return 0;
}

static void ioctl_record(struct ov_tpoam_session *s, u16 code, u8 flags)
{
    tpoam_session_debug_record(s, OV_TPOAM_DEBUG_TYPE_IOCTL, code, (u8)ov_tpoam_session_state(s),
                               (u8)ov_tpoam_session_state(s), flags);
}

/* ---- per-core operations ------------------------------------------------------------ */

static int tpoam_add(unsigned int core, const struct ov_tpoam_add_param *p)
{
    struct ov_tpoam_session *s;
    struct ov_tpoam_session_rx_info *rx;
    struct ov_tpoam_session_tx_info *tx;
    struct ov_tpoam_session_rx_timeout_info *rto;
    struct ov_tpoam_user_comm_info *u;

    ov_tpoam_config_db_lock(core);
    s = ov_tpoam_config_lookup_lockless(core, p->config_index);
    ov_tpoam_config_db_unlock(core);
    if (s) {
        printk(KERN_ERR "Add ioctl Dup session =%d in sesson db\n", (int)p->config_index);
        return -EINVAL;
    }
    ov_tpoam_stat(OV_TPOAM_ADD_COUNT, 1);
    s = kmem_cache_zalloc(ov_tpoam_session_cache, GFP_ATOMIC);
    rx = kmem_cache_zalloc(ov_tpoam_session_rx_info_cache, GFP_ATOMIC);
    tx = kmem_cache_zalloc(ov_tpoam_session_tx_info_cache, GFP_ATOMIC);
    rto = kmem_cache_zalloc(ov_tpoam_session_rx_timeout_info_cache, GFP_ATOMIC);
    u = kmem_cache_zalloc(ov_tpoam_session_user_info_cache, GFP_ATOMIC);
    if (!s || !rx || !tx || !rto || !u) {
        session_records_free(s, rx, tx, rto, u);
        printk(KERN_ERR "No Mem\n");
        return -ENOMEM;
    }
    s->rx_info = rx;
    s->tx_info = tx;
    s->rx_timeout_info = rto;
    s->user_info = u;
    rx->session = s;
    tx->session = s;
    rto->session = s;
    u->session = s;
    atomic_set(&s->pkt_rx_since_last_check, 0);
    spin_lock_init(&rx->lock);
    atomic_set(&rx->session_rx, 0);
    INIT_LIST_HEAD(&rx->rx_db_node);
    rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_default;
    init_proto_timer(&tx->tx_timer);
    init_proto_timer(&rto->rx_timeout_timer);
    ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, 1);
    atomic_inc(&global_ov_tpoam_config_item_count);

    if (ov_get_interface_vlan(p->if_index, &rx->vlan_count, rx->vlan) != 0) {
        printk(KERN_ERR "Bad Interface Index %d\n", (int)p->if_index);
        rx->vlan_count = 0;
    }
    u->if_index = p->if_index;
    memcpy(rx->self_mac, p->src_mac, ETH_ALEN);
    rx->outer_label = (s32)p->incoming_label[0];
    rx->inner_label = (s32)p->incoming_label[1];
    u->config_index = p->config_index;
    memcpy(u->opaque, p->opaque, OV_TPOAM_OPAQUE_LEN);
    INIT_LIST_HEAD(&u->event.event_link);
    u->event.parent = NULL;
    u->event.events = 0;
    u->event.cpu = (char)core;
    u->event.dispatcher = ov_tpoam_dispatcher;
    u->event.abort = ov_tpoam_abort;

    ov_tpoam_config_db_lock(core);
    ov_tpoam_rx_db_lock(core);
    spin_lock(&rx->lock);
    ov_tpoam_config_add_lockless(s, core);
    ov_tpoam_label_hash_add_lockless(rx_db[core], s);
    tpoam_session_debug_record(s, OV_TPOAM_DEBUG_TYPE_IOCTL, OV_TPOAM_ADD, OV_TPOAM_NO_STATE,
                               OV_TPOAM_STATE_SLEEPING, 0);
    spin_unlock(&rx->lock);
    ov_tpoam_rx_db_unlock(core);
    ov_tpoam_config_db_unlock(core);
    return 0;
}

/* The frame sent at every transmit expiry: dst_mac, self_mac, the
 * interface's VLAN tags, 0x8847, then the daemon's label stack, ACH and PDU.
 * Built once per up; the layers write the link-layer headers. */
static struct tx_buf *tpoam_tx_frame_build(struct ov_tpoam_session *s, const struct ov_tpoam_up_param *p)
{
    struct ov_tpoam_session_rx_info *rx = s->rx_info;
    struct ov_tpoam_session_tx_info *tx = s->tx_info;
    int eth_hdr_len = ov_pui_encap_len_get(LAYER_ETHERNET, PUI_ETHERNET, NULL);
    int vlan_hdr_len = ov_pui_encap_len_get(LAYER_ETHERNET, PUI_VLAN, NULL);
    struct tx_stack_node_info *node;
    struct tx_buf *b;
    char *start;
    int encap_len, i;

    /* without the Ethernet layer (or its VLAN protocol) no header can be written */
    if (eth_hdr_len <= 0 || (rx->vlan_count && vlan_hdr_len <= 0)) {
        printk(KERN_ERR "tpoam: no link-layer header for session %u\n", s->user_info->config_index);
        return NULL;
    }
    encap_len = eth_hdr_len + rx->vlan_count * vlan_hdr_len;
    b = ov_single_zero_copy_tx_buf_get((unsigned int)(encap_len + (int)p->out_pkt_len));
    if (!b)
        return NULL;
    start = (char *)b->tx_buf_stack->iov[0].iov_base;
    memcpy(start + encap_len, p->out_pkt, p->out_pkt_len);
    ov_proto_tx_buf_app_datalen_set(b, (int)p->out_pkt_len);

    memcpy(tx->tx_eth_hdr.h_dest, p->dst_mac, ETH_ALEN);
    memcpy(tx->tx_eth_hdr.h_source, rx->self_mac, ETH_ALEN);
    tx->tx_eth_hdr.h_proto = 0;
    node = ov_proto_tx_node_add_tail(b);
    if (!node)
        goto fail;
    node->li = LAYER_ETHERNET;
    node->pui = PUI_ETHERNET;
    node->context = &tx->tx_eth_hdr;
    node->context_modified_since_last_write = 1;
    node->encap_length = eth_hdr_len;
    node->write_position = start;
    for (i = 0; i < rx->vlan_count; i++) {
        struct tx_stack_node_info *prev = node;

        prev->nlpf = rx->vlan[i].protocol;
        node = ov_proto_tx_node_add_tail(b);
        if (!node)
            goto fail;
        node->li = LAYER_ETHERNET;
        node->pui = PUI_VLAN;
        node->context = &rx->vlan[i];
        node->context_modified_since_last_write = 1;
        node->encap_length = vlan_hdr_len;
        node->write_position = start + eth_hdr_len + i * vlan_hdr_len;
    }
    node->nlpf = OV_TPOAM_MPLS_UNICAST;
    if (ov_proto_tx_pkt_populate(b) < 0)
        goto fail;
    ov_single_zero_copy_tx_buf_set_data_len(b);
    return b;

fail:
    ov_single_zero_copy_tx_buf_return(b);
    return NULL;
}

static int tpoam_up(struct ov_tpoam_session *s, const struct ov_tpoam_up_param *p)
{
    struct ov_tpoam_session_rx_info *rx = s->rx_info;
    struct tx_buf *b;

    if (ov_tpoam_session_state(s) == OV_TPOAM_STATE_UP) {
        printk(KERN_INFO "[time %lu]session %u Up Op not supported in state %d \n", jiffies, p->config_index,
               ov_tpoam_session_state(s));
        ov_tpoam_stat(OV_TPOAM_WRONG_IOCTL_COUNT, 1);
        ioctl_record(s, OV_TPOAM_UP, 1);
        return -EINVAL;
    }
    /* the arrays hold 128 bytes: a longer packet is refused, nothing changes */
    if (p->out_pkt_len > OV_TPOAM_MAX_PKT_LEN || p->in_pkt_len > OV_TPOAM_MAX_PKT_LEN) {
        printk(KERN_ERR "Up Op session %u packet length out %u in %u above %d\n", p->config_index,
               p->out_pkt_len, p->in_pkt_len, OV_TPOAM_MAX_PKT_LEN);
        ioctl_record(s, OV_TPOAM_UP, 1);
        return -EINVAL;
    }
    s->tx_info->tx_interval = p->tx_interval;
    s->rx_timeout_info->rx_timeout_interval = p->timeout_interval;
    spin_lock(&rx->lock);
    rx->in_pkt_len = (u16)p->in_pkt_len;
    memcpy(rx->in_pkt, p->in_pkt, p->in_pkt_len);
    spin_unlock(&rx->lock);
    b = tpoam_tx_frame_build(s, p);
    if (!b) {
        ioctl_record(s, OV_TPOAM_UP, 1);
        return -ENOMEM;
    }
    s->tx_info->tx_buf = b;
    ov_tpoam_up(s);
    return 0;
}

static void tpoam_dump(unsigned int core, struct ov_tpoam_session *s)
{
    struct ov_tpoam_user_comm_info *u = s->user_info;
    struct ov_tpoam_session_rx_info *rx = s->rx_info;
    u32 i, count;

    spin_lock_bh(&tpoam_session_dump_lock);
    printk(KERN_INFO "========Session Index  %u[cpu %d] =========\n", u->config_index, (int)core);
    printk(KERN_INFO "\tSession State            %u\n", (unsigned int)ov_tpoam_session_state(s));
    printk(KERN_INFO "\tSession Flags            %u\n", s->flags);
    printk(KERN_INFO "\tSession tx               %u\n", s->tx_info->session_tx);
    printk(KERN_INFO "\tSession rx               %u\n", (u32)atomic_read(&rx->session_rx));
    printk(KERN_INFO "\tSession tx_interval      %u\n", s->tx_info->tx_interval);
    printk(KERN_INFO "\tSession timeout_interval %u\n", s->rx_timeout_info->rx_timeout_interval);
    printk(KERN_INFO "\tSession in_pkt_len       %u\n", rx->in_pkt_len);
    printk(KERN_INFO "\tSession outer_label      %u\n", (u32)rx->outer_label);
    printk(KERN_INFO "\tSession inner_label      %u\n", (u32)rx->inner_label);
    printk(KERN_INFO "\tSession vlan_count       %u\n", rx->vlan_count);
    printk(KERN_INFO "        Session Iface-index      %u\n", u->if_index);
    printk(KERN_INFO "        Session mac              %02X:%02X:%02X:%02X:%02X:%02X \n", rx->self_mac[0],
           rx->self_mac[1], rx->self_mac[2], rx->self_mac[3], rx->self_mac[4], rx->self_mac[5]);
    count = s->debug_event_start_index != 0 ? OV_TPOAM_DEBUG_EVENTS : s->debug_event_put_index;
    printk(KERN_INFO "\tSession event_count       %u\n", count);
    for (i = s->debug_event_start_index; i != s->debug_event_put_index; i = (i + 1) % OV_TPOAM_DEBUG_EVENTS) {
        const struct tpoam_debug_event *e = &s->debug_event[i];

        printk(KERN_INFO "%lu: state %u->%u generated from %s event %u flags %d\n", e->time, e->curr_state,
               e->next_state, e->type_of_event == OV_TPOAM_DEBUG_TYPE_SM ? "SM   " : "Ioctl", e->event, e->flags);
    }
    spin_unlock_bh(&tpoam_session_dump_lock);
}

/* Looks a session up for an operation other than add and delete: bottom
 * halves stay disabled from the lookup to the end of the operation. */
static struct ov_tpoam_session *lookup_for_op(unsigned int core, u32 config_index)
{
    struct ov_tpoam_session *s;

    ov_tpoam_config_db_lock(core);
    s = ov_tpoam_config_lookup_lockless(core, config_index);
    local_bh_disable();
    ov_tpoam_config_db_unlock(core);
    return s;
}

static int tpoam_per_core_op(unsigned int cmd, unsigned int core, const u8 *data)
{
    struct ov_tpoam_pause_resume_tx_rx_param pr;
    struct ov_tpoam_session *s;
    u32 config_index;

    memcpy(&config_index, data, sizeof(config_index));
    switch (cmd) {
    case OV_TPOAM_UP:
        ov_tpoam_stat(OV_TPOAM_UP_COUNT, 1);
        s = lookup_for_op(core, config_index);
        if (!s) {
            printk(KERN_ERR "Up Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        return tpoam_up(s, (const struct ov_tpoam_up_param *)data);
    case OV_TPOAM_START_RX:
        ov_tpoam_stat(OV_TPOAM_START_RX_COUNT, 1);
        s = lookup_for_op(core, config_index);
        if (!s)
            return -EINVAL;
        if (ov_tpoam_session_state(s) == OV_TPOAM_STATE_UP) {
            printk(KERN_INFO "[time %lu]session %u start rx Op not supported in state %d \n", jiffies,
                   config_index, ov_tpoam_session_state(s));
            ov_tpoam_stat(OV_TPOAM_WRONG_IOCTL_COUNT, 1);
            ioctl_record(s, OV_TPOAM_START_RX, 1);
            return -EINVAL;
        }
        ioctl_record(s, OV_TPOAM_START_RX, 0);
        ov_tpoam_start_rx(s);
        ioctl_record(s, OV_TPOAM_START_RX, 1);
        return 0;
    case OV_TPOAM_DOWN:
        ov_tpoam_stat(OV_TPOAM_DOWN_COUNT, 1);
        s = lookup_for_op(core, config_index);
        if (!s) {
            printk(KERN_ERR "Down Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        ioctl_record(s, OV_TPOAM_DOWN, 0);
        ov_tpoam_down(s);
        return 0;
    case OV_TPOAM_PAUSE_TX_RX:
        memcpy(&pr, data, sizeof(pr));
        ov_tpoam_stat(OV_TPOAM_PAUSE_TX_RX_COUNT, 1);
        s = lookup_for_op(core, config_index);
        if (!s) {
            printk(KERN_ERR "Pause tx_rx Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        ioctl_record(s, OV_TPOAM_PAUSE_TX_RX, 0);
        if (pr.apply_on_tx && !(s->flags & OV_TPOAM_FLAG_TX_PAUSED)) {
            s->flags |= OV_TPOAM_FLAG_TX_PAUSED;
            ov_tpoam_stop_tx(s);
        }
        /* the receive-timeout timer keeps running: a paused session in UP
         * times out */
        if (pr.apply_on_rx && !(s->flags & OV_TPOAM_FLAG_RX_PAUSED))
            s->flags |= OV_TPOAM_FLAG_RX_PAUSED;
        return 0;
    case OV_TPOAM_RESUME_TX_RX:
        memcpy(&pr, data, sizeof(pr));
        ov_tpoam_stat(OV_TPOAM_RESUME_TX_RX_COUNT, 1);
        s = lookup_for_op(core, config_index);
        if (!s) {
            printk(KERN_ERR "Resume tx_rx Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        ioctl_record(s, OV_TPOAM_RESUME_TX_RX, 0);
        if (pr.apply_on_rx && (s->flags & OV_TPOAM_FLAG_RX_PAUSED))
            s->flags &= (u8)~OV_TPOAM_FLAG_RX_PAUSED;
        if (pr.apply_on_tx && (s->flags & OV_TPOAM_FLAG_TX_PAUSED)) {
            s->flags &= (u8)~OV_TPOAM_FLAG_TX_PAUSED;
            if (ov_tpoam_session_state(s) == OV_TPOAM_STATE_UP)
                ov_tpoam_start_tx(s, 1);
        }
        return 0;
    case OV_TPOAM_DUMP_SESSION_DETAILS:
        s = lookup_for_op(core, config_index);
        if (!s) {
            printk(KERN_ERR "Session Dump Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        tpoam_dump(core, s);
        return 0;
    default:
        local_bh_disable();
        return -EINVAL;
    }
}

/* Bytes of one record of a queued code; 0 for codes that are not queued. */
static u32 tpoam_record_size(unsigned int cmd)
{
    if (cmd == OV_TPOAM_ADD)
        return sizeof(struct ov_tpoam_add_param);
    if (cmd == OV_TPOAM_DELETE)
        return sizeof(u32);
    return cmd < OV_TPOAM_IOCTL_CMD_MAX ? tpoam_ioctl_param_size[cmd] : 0;
}

int tpoam_per_core_ioctl(unsigned int cmd, u8 *data, u32 data_len)
{
    struct ov_tpoam_session *s;
    unsigned int core = (unsigned int)smp_processor_id();
    u32 config_index;
    int r;

    if (cmd >= OV_TPOAM_IOCTL_CMD_MAX || tpoam_record_size(cmd) == 0 || data_len < tpoam_record_size(cmd))
        return -EINVAL;
    memcpy(&config_index, data, sizeof(config_index));
    switch (cmd) {
    case OV_TPOAM_ADD: {
        struct ov_tpoam_add_param p;

        memcpy(&p, data, sizeof(p));
        return tpoam_add(core, &p);
    }
    case OV_TPOAM_DELETE:
        ov_tpoam_stat(OV_TPOAM_DELETE_COUNT, 1);
        ov_tpoam_config_db_lock(core);
        s = ov_tpoam_config_lookup_lockless(core, config_index);
        ov_tpoam_config_db_unlock(core);
        if (!s) {
            printk(KERN_ERR "Del Op session not found session id=%d in sesson db\n", (int)config_index);
            return -EINVAL;
        }
        return ov_tpoam_session_delete_destroy(s);
    default:
        r = tpoam_per_core_op(cmd, core, data);
        local_bh_enable();
        return r;
    }
}

/* ---- the ioctl entry -------------------------------------------------------------- */

static void channel_slot_free(int slot)
{
    unregister_app(tpoam_registration_types[slot]);
    kfree(tpoam_registration_types[slot]);
    tpoam_registration_types[slot] = NULL;
}

static int tpoam_set_channel_type(const struct ov_tpoam_set_channel_type_param *p)
{
    struct app_registration_item *a;
    int i;

    switch (p->action) {
    case OV_TPOAM_CHANNEL_ENABLE:
    case OV_TPOAM_CHANNEL_DISABLE:
        /* ten slots: a larger index is refused */
        if (p->local_index >= OV_TPOAM_CHANNEL_SLOTS) {
            printk(KERN_ERR "%s:OV_TPOAM_SET_CHANNEL_TYPE Local Index %d(carrying Channel Type %d) out of range\n",
                   "tpoam_ioctl", p->local_index, p->channel_type);
            return -EINVAL;
        }
        break;
    case OV_TPOAM_CHANNEL_DISABLE_ALL:
        for (i = 0; i < OV_TPOAM_CHANNEL_SLOTS; i++)
            if (tpoam_registration_types[i])
                channel_slot_free(i);
        return 0;
    default:
        printk(KERN_ERR "%s: unsupported action %d\n", "tpoam_ioctl", p->action);
        return -EINVAL;
    }
    if (p->action == OV_TPOAM_CHANNEL_DISABLE) {
        if (!tpoam_registration_types[p->local_index]) {
            printk(KERN_ERR "%s:OV_TPOAM_SET_CHANNEL_TYPE:DISABLE Local Index %d(carrying Channel Type %d) is not "
                            "present\n",
                   "tpoam_ioctl", p->local_index, p->channel_type);
            return -EINVAL;
        }
        channel_slot_free(p->local_index);
        return 0;
    }
    if (tpoam_registration_types[p->local_index]) {
        printk(KERN_ERR "%s:OV_TPOAM_SET_CHANNEL_TYPE:ENABLE Local Index %d(carrying Channel Type %d) already "
                        "present\n",
               "tpoam_ioctl", p->local_index, p->channel_type);
        return -EINVAL;
    }
    a = kzalloc(sizeof(*a), GFP_ATOMIC);
    if (!a) {
        printk(KERN_ERR "!!!! %s OV_TPOAM_SET_CHANNEL_TYPE memory finished!!!\n", "tpoam_ioctl");
        return -ENOMEM;
    }
    a->type = APP_ON_NLPF;
    a->li = LAYER_GACH;
    a->pui_nlpf = p->channel_type;
    a->pk_process_cb = p->flag == OV_TPOAM_CHANNEL_FLAG_Y1731 ? ov_tpoam_pkt_process_y1731 : ov_tpoam_pkt_process;
    INIT_LIST_HEAD(&a->app_db_node);
    tpoam_registration_types[p->local_index] = a;
    register_app(a);
    return 0;
}

int tpoam_ioctl(unsigned int cmd, unsigned long arg)
{
    struct ov_proto_ioctl_msg __user *m = (struct ov_proto_ioctl_msg __user *)arg;
    u32 data_len, size, count, i;
    int r;

    if (copy_from_user(&data_len, &m->data_len, sizeof(data_len)))
        return -EFAULT;
    if (cmd < OV_TPOAM_ADD || cmd >= OV_TPOAM_IOCTL_CMD_MAX || cmd == OV_TPOAM_GET_LEARNT_INFO ||
        cmd == OV_TPOAM_SET_DEBUG_LEVEL)
        return -EINVAL;

    if (cmd == OV_TPOAM_SET_CHANNEL_TYPE) {
        count = data_len / sizeof(struct ov_tpoam_set_channel_type_param);
        for (i = 0; i < count; i++) {
            struct ov_tpoam_set_channel_type_param p;

            if (copy_from_user(&p, m->data + i * sizeof(p), sizeof(p)))
                return -EFAULT;
            r = tpoam_set_channel_type(&p);
            if (r)
                return r;
        }
        return 0;
    }

    size = tpoam_record_size(cmd);
    count = data_len / size;
    for (i = 0; i < count; i++) {
        struct protocol_ioctl_msg *msg = protocol_ioctl_msg_get(size);
        u32 config_index;

        if (!msg)
            return -ENOMEM;
        if (copy_from_user(msg->data, m->data + (unsigned long)i * size, size)) {
            kfree(msg);
            return -EFAULT;
        }
        if (cmd == OV_TPOAM_UP) {
            const struct ov_tpoam_up_param *up = (const struct ov_tpoam_up_param *)msg->data;

            /* the record's arrays hold 128 bytes: a longer packet is refused */
            if (up->out_pkt_len > OV_TPOAM_MAX_PKT_LEN || up->in_pkt_len > OV_TPOAM_MAX_PKT_LEN) {
                printk(KERN_ERR "Up Op session %u packet length out %u in %u above %d\n", up->config_index,
                       up->out_pkt_len, up->in_pkt_len, OV_TPOAM_MAX_PKT_LEN);
                kfree(msg);
                return -EINVAL;
            }
        }
        memcpy(&config_index, msg->data, sizeof(config_index));
        protocol_ioctl_msg_post(&tpoam_protocol_ops, ov_tpoam_get_cpu_from_config_index(config_index), msg);
    }
    return 0;
}

/* ---- load and unload ---------------------------------------------------------------- */

static void caches_destroy(void)
{
    struct kmem_cache **c[] = {&ov_tpoam_session_cache, &ov_tpoam_session_rx_info_cache,
                               &ov_tpoam_session_tx_info_cache, &ov_tpoam_session_rx_timeout_info_cache,
                               &ov_tpoam_session_user_info_cache};
    unsigned int i;

    for (i = 0; i < ARRAY_SIZE(c); i++) {
        if (*c[i])
            kmem_cache_destroy(*c[i]);
        *c[i] = NULL;
    }
}

static void label_hashes_destroy(void)
{
    int core;

    for (core = 0; core < PROTO_NR_CORES; core++) {
        ov_tpoam_label_hash_destroy(rx_db[core]);
        rx_db[core] = NULL;
    }
}

static int __init tpoam_init(void)
{
    int core, i, r;

    atomic_set(&tpoam_remaining_self_initiated_session_cnt, 1);
    ov_tpoam_label_hash_reset_max();
    for (i = 0; i < OV_TPOAM_CHANNEL_SLOTS; i++)
        tpoam_registration_types[i] = NULL;
    memset(tpoam_ioctl_param_size, 0, sizeof(tpoam_ioctl_param_size));
    tpoam_ioctl_param_size[OV_TPOAM_UP] = sizeof(struct ov_tpoam_up_param);
    tpoam_ioctl_param_size[OV_TPOAM_DELETE] = sizeof(u32);
    tpoam_ioctl_param_size[OV_TPOAM_START_RX] = sizeof(u32);
    tpoam_ioctl_param_size[OV_TPOAM_DOWN] = sizeof(u32);
    tpoam_ioctl_param_size[OV_TPOAM_PAUSE_TX_RX] = sizeof(struct ov_tpoam_pause_resume_tx_rx_param);
    tpoam_ioctl_param_size[OV_TPOAM_RESUME_TX_RX] = sizeof(struct ov_tpoam_pause_resume_tx_rx_param);
    tpoam_ioctl_param_size[OV_TPOAM_DUMP_SESSION_DETAILS] = sizeof(u32);

    ov_tpoam_session_cache = kmem_cache_create("ov_tpoam_session_cache", sizeof(struct ov_tpoam_session), 0,
                                               SLAB_HWCACHE_ALIGN, NULL);
    ov_tpoam_session_rx_info_cache = kmem_cache_create(
        "ov_tpoam_session_rx_info_cache", sizeof(struct ov_tpoam_session_rx_info), 0, SLAB_HWCACHE_ALIGN, NULL);
    ov_tpoam_session_tx_info_cache = kmem_cache_create(
        "ov_tpoam_session_tx_info_cache", sizeof(struct ov_tpoam_session_tx_info), 0, SLAB_HWCACHE_ALIGN, NULL);
    ov_tpoam_session_rx_timeout_info_cache =
        kmem_cache_create("ov_tpoam_session_rx_timeout_info_cache", sizeof(struct ov_tpoam_session_rx_timeout_info),
                          0, SLAB_HWCACHE_ALIGN, NULL);
    ov_tpoam_session_user_info_cache = kmem_cache_create(
        "ov_tpoam_session_user_info_cache", sizeof(struct ov_tpoam_user_comm_info), 0, SLAB_HWCACHE_ALIGN, NULL);
    if (!ov_tpoam_session_cache || !ov_tpoam_session_rx_info_cache || !ov_tpoam_session_tx_info_cache ||
        !ov_tpoam_session_rx_timeout_info_cache || !ov_tpoam_session_user_info_cache) {
        printk(KERN_ERR "tpoam: cannot create the session caches\n");
        r = -ENOMEM;
        goto fail_caches;
    }

    atomic_set(&global_ov_tpoam_config_item_count, 0);
    for (core = 0; core < PROTO_NR_CORES; core++) {
        memset(ov_tpoam_config_db[core].hash, 0, sizeof(ov_tpoam_config_db[core].hash));
        atomic_set(&ov_tpoam_config_db[core].count, 0);
        spin_lock_init(&ov_tpoam_config_db[core].lock);
    }
    for (core = 0; core < PROTO_NR_CORES; core++) {
        rx_db[core] = ov_tpoam_label_hash_create(OV_TPOAM_LABEL_HASH_SIZE);
        if (!rx_db[core]) {
            printk(KERN_ERR "tpoam: cannot create the label hash of core %d\n", core);
            r = -ENOMEM;
            goto fail_hashes;
        }
    }

    /* everything an ioctl needs is in place before the device is usable */
    tpoam_protocol_ops.module = THIS_MODULE;
    r = proto_dev_register_protocol(&tpoam_protocol_ops);
    if (r) {
        printk(KERN_ERR "tpoam: protocol registration failed %d\n", r);
        goto fail_hashes;
    }
    r = ov_proto_stack_activate();
    if (r) {
        printk(KERN_ERR "tpoam: receive path activation failed %d\n", r);
        proto_dev_unregister_protocol(&tpoam_protocol_ops);
        goto fail_hashes;
    }
    tpoam_loaded = 1;
    return 0;

fail_hashes:
    label_hashes_destroy();
fail_caches:
    caches_destroy();
    return r;
}

static void __exit tpoam_exit(void)
{
    int core, i;

    if (!tpoam_loaded)
        return;
    tpoam_loaded = 0;
    /* Hold the ioctl path so that no record arrives while the sessions go.
     * protocore's callbacks lead into this module: an ioctl in progress is
     * waited for, never left running into unloaded code. */
    if (atomic_cmpxchg(&tpoam_protocol_ops.ioctl_path_is_free, 1, 0) != 1) {
        printk(KERN_ERR "tpoam rmmod failed: ioctl was getting performed\n");
        while (atomic_cmpxchg(&tpoam_protocol_ops.ioctl_path_is_free, 1, 0) != 1)
            msleep(10);
    }

    /* no packet reaches the sessions once their channels are gone */
    for (i = 0; i < OV_TPOAM_CHANNEL_SLOTS; i++)
        if (tpoam_registration_types[i])
            channel_slot_free(i);

    /* The scheduler threads delete the sessions; the last release wakes
     * us. The packet path stays active meanwhile: a frame still with the
     * NIC when its session goes is freed at its completion, which the
     * last deactivation below waits for. */
    for (core = 0; core < PROTO_NR_CORES; core++) {
        ov_tpoam_config_db_lock((unsigned int)core);
        for (i = 0; i < OV_TPOAM_CONFIG_HASH_SIZE; i++) {
            struct ov_tpoam_user_comm_info *u;

            for (u = ov_tpoam_config_db[core].hash[i]; u; u = u->config_db_node)
                proto_schedule_event(&u->event, OV_TPOAM_EVENT_DELETE);
        }
        ov_tpoam_config_db_unlock((unsigned int)core);
    }
    wait_event(tpoam_protocol_ops.stop_wait, atomic_read(&global_ov_tpoam_config_item_count) == 0);
    ov_proto_stack_deactivate();

    label_hashes_destroy();
    proto_dev_unregister_protocol(&tpoam_protocol_ops);
    caches_destroy();
}

module_init(tpoam_init);
module_exit(tpoam_exit);
