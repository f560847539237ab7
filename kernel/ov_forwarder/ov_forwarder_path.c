/* ov_forwarder: the packet paths. The link-layer module's receive hook hands
 * wire frames to the ports that own them; its send hook passes the local
 * stack's frames to the best transmit forwarder when this port does not
 * transmit; two tasklets do the backplane sends; messages from other ports
 * are delivered here. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/if_ether.h>

#include "ov_forwarder.h"

DECLARE_TASKLET_OLD(ovforwarder_llm_incoming_tasklet, ovforwarder_process_llm_incoming_data);
DECLARE_TASKLET_OLD(ovforwarder_llm_outgoing_tasklet, ovforwarder_process_llm_outgoing_data);

#define INCOMING_BUDGET 2

static inline LLM_RxPktInfo *rx_info(struct sk_buff *skb)
{
    return (LLM_RxPktInfo *)skb->cb;
}

static inline LLM_TxPktInfo *tx_info(struct sk_buff *skb)
{
    return (LLM_TxPktInfo *)skb->cb;
}

int IncomingPacketIsUnicast(const struct sk_buff *skb)
{
    return skb->pkt_type != PACKET_BROADCAST && skb->pkt_type != PACKET_MULTICAST;
}

/* LACP and marker frames (Slow Protocols subtypes 1 and 2) stay on their
 * own port. */
int is_special_packet(const struct sk_buff *skb)
{
    return skb->protocol == cpu_to_be16(ETH_P_SLOW) && skb->len >= 1 && (skb->data[0] == 1 || skb->data[0] == 2);
}

static int on_stacked_device(const struct sk_buff *skb)
{
#ifdef CONFIG_OV_PORT_KERNEL
    return skb->dev && skb->dev->connected_via;
#else
    (void)skb;
    return 0;
#endif
}

static int is_vlan_tpid(u16 t)
{
    return t == 0x8100 || t == 0x9100 || t == 0x9200 || t == 0x88A8;
}

/* ---- queues ------------------------------------------------------------------- */
int ovforwarder_llm_incoming_data_handler(struct forwarder_port_info *pi, struct sk_buff *skb,
                                          forwarder_t **forwarders, u32 count)
{
    struct skb_forwarder_info *rec;
    struct sk_buff *copy = skb_clone(skb, GFP_ATOMIC);

    if (!copy)
        return 0;
    if (skb_queue_len(&pi->llm_inbound_pkt_queue) > OV_FORWARDER_QUEUE_LIMIT) {
        kfree_skb(copy);
        PORT_COUNT(pi, pkt_drops_incoming);
        return LLM_RX_NOT_TAKEN;
    }
    rec = kmalloc(sizeof(*rec), GFP_ATOMIC);
    if (!rec) {
        kfree_skb(copy);
        return 0;
    }
    rec->flags = 0;
    rec->data = forwarders;
    rx_info(copy)->u.fwd.forwarder_info = rec;
    rx_info(copy)->u.fwd.num_forwarders = (u8)count;
    skb_queue_tail(&pi->llm_inbound_pkt_queue, copy);
    tasklet_schedule(&ovforwarder_llm_incoming_tasklet);
    return 0;
}

static void outbound_queue(struct forwarder_port_info *pi, struct sk_buff *skb, struct skb_forwarder_info *rec)
{
    tx_info(skb)->forwarder_info = rec;
    spin_lock_bh(&pi->llm_outbound_pkt_queue_lock);
    skb_queue_tail(&pi->llm_outbound_pkt_queue, skb);
    spin_unlock_bh(&pi->llm_outbound_pkt_queue_lock);
    tasklet_schedule(&ovforwarder_llm_outgoing_tasklet);
}

int ovforwarder_llm_outgoing_data_handler(struct forwarder_port_info *pi, struct sk_buff *skb, void *iface,
                                          int new_mac)
{
    struct skb_forwarder_info *rec;
    forwarder_t *best;

    read_lock_bh(&pi->forwarder_db_lock);
    best = pi->best_forwarder;
    read_unlock_bh(&pi->forwarder_db_lock);
    if (!new_mac) {
        if (!best) {
            kfree_skb(skb);
            PORT_COUNT(pi, pkt_drops_outgoing_no_best_fwd);
            return 0;
        }
        if (skb_queue_len(&pi->llm_outbound_pkt_queue) > OV_FORWARDER_QUEUE_LIMIT) {
            kfree_skb(skb);
            PORT_COUNT(pi, pkt_drops_outgoing_queue_overflow);
            return 0;
        }
    }
    rec = kmalloc(sizeof(*rec), GFP_ATOMIC);
    if (!rec) {
        kfree_skb(skb);
        return 0;
    }
    rec->data = iface;
    rec->flags = (best ? SKB_FWD_TO_BEST : 0) | (new_mac ? SKB_FWD_MAC_SHARE : 0);
    outbound_queue(pi, skb, rec);
    return 0;
}

int ovforwarder_llm_outgoing_mac_share_handler(struct forwarder_port_info *pi, struct sk_buff *skb,
                                               forwarder_t *forwarder)
{
    struct skb_forwarder_info *rec = kmalloc(sizeof(*rec), GFP_ATOMIC);

    if (!rec) {
        kfree_skb(skb);
        return 0;
    }
    rec->flags = SKB_FWD_MAC_SHARE | (forwarder ? SKB_FWD_SPECIFIC : 0);
    rec->data = forwarder;
    outbound_queue(pi, skb, rec);
    return 0;
}

void flush_all_tx_pkts(struct forwarder_port_info *pi)
{
    struct sk_buff_head keep;
    struct sk_buff *skb;

    skb_queue_head_init(&keep);
    spin_lock_bh(&pi->llm_outbound_pkt_queue_lock);
    while ((skb = skb_dequeue(&pi->llm_outbound_pkt_queue)) != NULL) {
        struct skb_forwarder_info *rec = tx_info(skb)->forwarder_info;
        if (rec->flags & SKB_FWD_MAC_SHARE) {
            /* the announcement still goes out, to every group */
            rec->flags &= ~SKB_FWD_TO_BEST;
            rec->data = NULL;
            skb_queue_tail(&keep, skb);
        } else {
            kfree(rec);
            kfree_skb(skb);
            PORT_COUNT(pi, pkt_drops_outgoing_from_flush);
        }
    }
    while ((skb = skb_dequeue(&keep)) != NULL)
        skb_queue_tail(&pi->llm_outbound_pkt_queue, skb);
    spin_unlock_bh(&pi->llm_outbound_pkt_queue_lock);
}

void ovforwarder_purge_queues(struct forwarder_port_info *pi)
{
    struct sk_buff *skb;

    while ((skb = skb_dequeue(&pi->llm_inbound_pkt_queue)) != NULL) {
        kfree(rx_info(skb)->u.fwd.forwarder_info);
        kfree_skb(skb);
    }
    spin_lock_bh(&pi->llm_outbound_pkt_queue_lock);
    while ((skb = skb_dequeue(&pi->llm_outbound_pkt_queue)) != NULL) {
        kfree(tx_info(skb)->forwarder_info);
        kfree_skb(skb);
    }
    spin_unlock_bh(&pi->llm_outbound_pkt_queue_lock);
}

/* ---- receive hook ------------------------------------------------------------------ */
static int IncomingPacketForwardToSpecificPorts(struct forwarder_port_info *pi, struct sk_buff *frame,
                                                struct sk_buff *clone, int unicast)
{
    forwarder_t **list, *me;
    u32 count, i;
    int mine = 0;

    list = unicast ? GetAppropriateUnicastForwarders(pi, clone, &count)
                   : GetAppropriateVLanForwarders(pi, clone, &count);
    if (!list || !count) {
        ovforwarder_llm_incoming_data_handler(pi, frame, NULL, 0);
        return LLM_RX_NOT_TAKEN;
    }
    read_lock_bh(&pi->forwarder_db_lock);
    me = pi->port;
    read_unlock_bh(&pi->forwarder_db_lock);
    for (i = 0; i < count; i++)
        if (list[i] == me)
            mine = 1;
    if (mine) {
        if (count > 1)
            ovforwarder_llm_incoming_data_handler(pi, frame, list, count);
        return LLM_RX_NOT_TAKEN;
    }
    ovforwarder_llm_incoming_data_handler(pi, frame, list, count);
    return 0;
}

int ProcessPortIncomingPackets(struct sk_buff *skb)
{
    struct forwarder_port_info *pi;
    struct sk_buff *clone = skb_clone(skb, GFP_ATOMIC);
    int receiving, r;

    if (!clone)
        return LLM_RX_NOT_TAKEN;
    LLM_EthernetTypeTrans(clone);
    if (is_special_packet(clone) || on_stacked_device(skb)) {
        kfree_skb(clone);
        return LLM_RX_NOT_TAKEN;
    }
    pi = GetPortInfoFromPacket(skb, 1);
    if (!pi) {
        kfree_skb(clone);
        return LLM_RX_NOT_TAKEN;
    }
    read_lock_bh(&pi->forwarder_db_lock);
    receiving = pi->port && (pi->port->flags & FWD_RX_ACTIVE);
    read_unlock_bh(&pi->forwarder_db_lock);
    if (!receiving) {
        kfree_skb(skb);
        kfree_skb(clone);
        if (fwd_debug > debug_level_low)
            printk(KERN_DEBUG "Returning Success since this port cannot receive data yet\n");
        PORT_COUNT(pi, pkt_drops_incoming_while_rx_off);
        return 0;
    }
    PORT_COUNT(pi, pkts_received_from_wire);
    if (IncomingPacketIsUnicast(clone)) {
        r = IncomingPacketForwardToSpecificPorts(pi, skb, clone, 1);
    } else if (skb->len >= ETH_HLEN && is_vlan_tpid((u16)(skb->data[12] << 8 | skb->data[13]))) {
        r = IncomingPacketForwardToSpecificPorts(pi, skb, clone, 0);
    } else {
        ovforwarder_llm_incoming_data_handler(pi, skb, NULL, 0);
        r = LLM_RX_NOT_TAKEN;
    }
    kfree_skb(clone);
    if (r != LLM_RX_NOT_TAKEN) {
        if (fwd_debug > debug_level_low)
            printk(KERN_DEBUG "Freeing skb since no one needs it anymore\n");
        kfree_skb(skb);
    } else {
        PORT_COUNT(pi, pkts_given_to_stack);
    }
    return r;
}

void ovforwarder_process_llm_incoming_data(unsigned long data)
{
    struct forwarder_port_info *pi = READ_ONCE(ov_forwarder_ports[0]);
    static unsigned int burst_count;
    static unsigned long burst_start;
    struct sk_buff *skb;
    int n = 0;

    (void)data;
    if (!pi || !pi->port || skb_queue_empty(&pi->llm_inbound_pkt_queue))
        return;
    if (!burst_count)
        burst_start = jiffies;
    while (n < INCOMING_BUDGET && (skb = skb_dequeue(&pi->llm_inbound_pkt_queue)) != NULL) {
        struct skb_forwarder_info *rec = rx_info(skb)->u.fwd.forwarder_info;
        forwarder_t **list = rec->data;
        u32 count = rx_info(skb)->u.fwd.num_forwarders, i;

        n++;
        if (list) {
            for (i = 0; i < count; i++) {
                forwarder_t *f;
                read_lock_bh(&pi->forwarder_db_lock);
                f = list[i];
                if (!(f->flags & FWD_DELETED) && f != pi->port &&
                    PacketForwardViaForwarder(pi, skb, f, PKT_IS_INCOMING, NULL, 0) > 0) {
                    PORT_COUNT(pi, rx_pkts_send_to_forwarder);
                    FWD_COUNT(f, FWD_STAT_TX_IN);
                }
                read_unlock_bh(&pi->forwarder_db_lock);
                if (fwd_debug > debug_level_low)
                    printk(KERN_DEBUG "Forwarding packet via a forwarder\n");
            }
        } else {
            struct resource_group *rg;
            unsigned int used = 0;

            read_lock_bh(&pi->forwarder_db_lock);
            list_for_each_entry(rg, &pi->forwarder_db, node) {
                u32 ports = rg->available_ports;
                if (!ports)
                    continue;
                if (rg == pi->port->rg)
                    ports &= ~1u;
                if (!ports)
                    continue;
                if (PacketForwardViaForwarder(pi, skb, NULL, PKT_IS_INCOMING, rg->backplane_endpoint, ports) > 0) {
                    FWD_COUNT(rg->backplane_endpoint, FWD_STAT_TX_IN);
                    used++;
                }
            }
            read_unlock_bh(&pi->forwarder_db_lock);
            if (used) {
                PORT_COUNT(pi, in_pkt_sent_to_all_ports);
                if (fwd_debug > debug_level_low && net_ratelimit())
                    printk(KERN_DEBUG "Packet forwarded to all %u resource groups\n", used);
            }
            if (fwd_debug > debug_level_low)
                printk(KERN_DEBUG "Forwarding packet to all forwarders\n");
        }
        kfree(rec);
        kfree_skb(skb);
    }
    burst_count += (unsigned int)n;
    if (!skb_queue_empty(&pi->llm_inbound_pkt_queue)) {
        tasklet_schedule(&ovforwarder_llm_incoming_tasklet);
        return;
    }
    fwd_count_max(&debug_info[max_tx_incoming_burst_count], burst_count);
    fwd_count_max(&debug_info[max_tx_incoming_burst_time], jiffies_to_msecs(jiffies - burst_start));
    burst_count = 0;
}

/* ---- send hook ------------------------------------------------------------------------ */
int ProcessPortOutgoingPackets(struct sk_buff *skb, void *iface)
{
    struct forwarder_port_info *pi;
    struct sk_buff *clone = skb_clone(skb, GFP_ATOMIC), *copy;
    forwarder_t *me;
    u32 flags, nfw;
    int had_mac, mac_off = 0, is_new;

    if (!clone)
        return LLM_CommonXmit(skb, iface);
    LLM_EthernetTypeTrans(clone);
    if (is_special_packet(clone) || on_stacked_device(skb)) {
        kfree_skb(clone);
        return LLM_CommonXmit(skb, iface);
    }
    kfree_skb(clone);
    pi = GetPortInfoFromPacket(skb, 0);
    if (!pi)
        return LLM_CommonXmit(skb, iface);
    had_mac = skb_mac_header_was_set(skb);
    if (had_mac)
        mac_off = (int)(skb_mac_header(skb) - skb->data);
    skb_reset_mac_header(skb);

    read_lock_bh(&pi->forwarder_db_lock);
    me = pi->port;
    flags = me ? me->flags : 0;
    nfw = pi->num_forwarders;
    read_unlock_bh(&pi->forwarder_db_lock);
    if (!me) {
        PORT_COUNT(pi, tx_pkt_discard);
        PORT_COUNT(pi, tx_pkt_discard_port_not_set);
        kfree_skb(skb);
        return 0;
    }
    if (flags & PORT_FWD_OFF) {
        PORT_COUNT(pi, tx_pkt_discard);
        PORT_COUNT(pi, tx_pkt_discard_port_fwd_off);
        if (pkt_mac_learn(pi, skb, me)) {
            copy = skb_clone(skb, GFP_ATOMIC);
            if (copy)
                ovforwarder_llm_outgoing_mac_share_handler(pi, copy, NULL);
        }
        kfree_skb(skb);
        return 0;
    }
    PORT_COUNT(pi, pkts_received_from_stack);
    is_new = pkt_mac_learn(pi, skb, me);
    if (had_mac)
        skb_set_mac_header(skb, mac_off);
    if (skb_is_nonlinear(skb))
        PORT_COUNT(pi, pkts_received_from_stack_fragmented);
    if (flags & FWD_TX_ACTIVE) {
        if (fwd_debug > debug_level_low)
            printk(KERN_DEBUG "Sending packet through wire\n");
        PORT_COUNT(pi, pkts_sent_thru_wire);
        if (is_new) {
            copy = skb_clone(skb, GFP_ATOMIC);
            if (copy)
                ovforwarder_llm_outgoing_mac_share_handler(pi, copy, NULL);
        }
        return LLM_CommonXmit(skb, iface);
    }
    if (nfw == 0) {
        kfree_skb(skb);
        return 0;
    }
    ovforwarder_llm_outgoing_data_handler(pi, skb, iface, is_new);
    return 0;
}

void ovforwarder_process_llm_outgoing_data(unsigned long data)
{
    struct forwarder_port_info *pi = READ_ONCE(ov_forwarder_ports[0]);
    forwarder_t *got_data = NULL;
    unsigned long start = jiffies;
    struct sk_buff *skb;
    unsigned int n = 0;

    (void)data;
    if (!pi || !pi->port || skb_queue_empty(&pi->llm_outbound_pkt_queue))
        return;
    for (;;) {
        struct skb_forwarder_info *rec;

        spin_lock_bh(&pi->llm_outbound_pkt_queue_lock);
        skb = skb_dequeue(&pi->llm_outbound_pkt_queue);
        spin_unlock_bh(&pi->llm_outbound_pkt_queue_lock);
        if (!skb)
            break;
        n++;
        rec = tx_info(skb)->forwarder_info;
        if (rec->flags & SKB_FWD_TO_BEST) {
            forwarder_t *best;
            read_lock_bh(&pi->forwarder_db_lock);
            best = pi->best_forwarder;
            if (best && !(best->flags & FWD_DELETED)) {
                if (PacketForwardViaForwarder(pi, skb, best, PKT_IS_OUTGOING, NULL, 0) > 0) {
                    PORT_COUNT(pi, tx_pkts_send_to_forwarder);
                    FWD_COUNT(best, FWD_STAT_TX_OUT);
                    LLM_SimIfStatUpdate(skb, rec->data);
                }
                got_data = best;
            } else {
                PORT_COUNT(pi, pkt_drops_outgoing_remote);
            }
            read_unlock_bh(&pi->forwarder_db_lock);
        }
        if (rec->flags & SKB_FWD_MAC_SHARE) {
            read_lock_bh(&pi->forwarder_db_lock);
            if ((rec->flags & SKB_FWD_SPECIFIC) && rec->data) {
                forwarder_t *f = rec->data;
                if (!(f->flags & FWD_DELETED) &&
                    PacketForwardViaForwarder(pi, skb, f, PKT_IS_FOR_MAC_LEARNING_ONLY, NULL, 0) > 0) {
                    FWD_COUNT(f, FWD_STAT_TX_MAC);
                    PORT_COUNT(pi, mac_entry_tx_specific);
                }
            } else {
                struct resource_group *rg;
                list_for_each_entry(rg, &pi->forwarder_db, node) {
                    u32 ports = rg->available_ports;
                    if (!ports)
                        continue;
                    if ((got_data && rg == got_data->rg) || rg == pi->port->rg)
                        ports &= ~1u;
                    if (ports && PacketForwardViaForwarder(pi, skb, NULL, PKT_IS_FOR_MAC_LEARNING_ONLY,
                                                           rg->backplane_endpoint, ports) > 0)
                        FWD_COUNT(rg->backplane_endpoint, FWD_STAT_TX_MAC);
                }
                PORT_COUNT(pi, mac_entry_tx);
            }
            read_unlock_bh(&pi->forwarder_db_lock);
        }
        kfree(rec);
        kfree_skb(skb);
    }
    fwd_count_max(&debug_info[max_tx_outgoing_burst_count], n);
    fwd_count_max(&debug_info[max_tx_outgoing_burst_time], jiffies_to_msecs(jiffies - start));
}

/* ---- messages from other ports ------------------------------------------------------- */
forwarder_t *process_backplane_packet_for_port(u32 dst_port_id, __be32 src_ip,
                                               const struct ov_forwarder_msg_hdr *hdr, struct sk_buff *skb)
{
    struct forwarder_port_info *pi = READ_ONCE(ov_forwarder_ports[0]);
    struct ov_forwarder_port_addr src = {src_ip, be16_to_cpu(hdr->src_port_id)};
    u16 lh = be16_to_cpu(hdr->lh_offset), nh = be16_to_cpu(hdr->nh_offset), th = be16_to_cpu(hdr->th_offset);
    forwarder_t *f;
    char s[32];
    int tx;

    if (!pi || !pi->port || dst_port_id != 0) {
        if (fwd_debug > debug_level_low && net_ratelimit())
            printk(KERN_INFO "Packet dropped from %s port %d [REASON: Unrecognized destination port %d]\n",
                   ov_forwarder_ip_str(src_ip, s, sizeof(s)), (int)src.port_id, (int)dst_port_id);
        fwd_count(&debug_info[pkt_drops_dst_unknown]);
        kfree_skb(skb);
        return NULL;
    }
    read_lock_bh(&pi->forwarder_db_lock);
    f = forwarder_find_locked(pi, &src);
    read_unlock_bh(&pi->forwarder_db_lock);
    if (!f) {
        f = forwarder_add(pi, &src, 0);
        if (!f) {
            printk(KERN_ERR "FATAL: could not create forwarder for remote %s\n",
                   ov_forwarder_addr_str(&src, s, sizeof(s)));
            kfree_skb(skb);
            return NULL;
        }
    }
    write_lock_bh(&f->lock);
    if (f->flags & FWD_DELETED) {
        write_unlock_bh(&f->lock);
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "port %d: packet (flags %x) dropped from %s port %d [REASON: Remote forwarder is "
                             "already deleted]\n",
                   (int)dst_port_id, hdr->flags, ov_forwarder_ip_str(src_ip, s, sizeof(s)), (int)src.port_id);
        PORT_COUNT(pi, pkt_drops_src_deleted);
        kfree_skb(skb);
        return NULL;
    }
    if (!(hdr->flags & MSG_FLAG_PORTMAP))
        forwarder_seq_check(pi, f, be64_to_cpu(hdr->seq_num));
    write_unlock_bh(&f->lock);

    skb->dev = pi->orvanet_dev;
    if (hdr->flags & MSG_FLAG_INCOMING) {
        LLM_RxPktInfo *ri = rx_info(skb);
        int r;
        memset(skb->cb, 0, sizeof(skb->cb));
        ri->runTimeMode = hdr->rx_runtime_mode;
        ri->flags = be32_to_cpu(hdr->cb) | kRxPktInfoFlagsQuickReturn;
        LLM_EthernetTypeTrans(skb);
        PORT_COUNT(pi, IncomingPacketIsUnicast(skb) ? in_uni_pkts_received_from_forwarder
                                                    : in_multi_pkts_received_from_forwarder);
        FWD_COUNT(f, FWD_STAT_RX_IN);
        r = LLM_RouteIncomingPacket(skb);
        if (r) {
            fwd_count(&debug_info[pkt_drops_llm]);
            if (net_ratelimit())
                printk(KERN_INFO "received %x from LLM_RouteIncomingPacket\n", (unsigned int)r);
        } else {
            PORT_COUNT(pi, pkts_given_to_stack);
        }
        return f;
    }

    /* header positions come from another port: they must lie in the packet */
    if (lh > skb->len || nh > skb->len || th > skb->len) {
        kfree_skb(skb);
        return f;
    }
    skb_set_mac_header(skb, lh);
    skb->protocol = hdr->protocol;
    if (hdr->flags & MSG_FLAG_MAC_ONLY) {
        pkt_mac_learn(pi, skb, f);
        kfree_skb(skb);
        PORT_COUNT(pi, mac_entry_rx);
        FWD_COUNT(f, FWD_STAT_RX_MAC);
    } else {
        skb->ip_summed = (hdr->flags & MSG_FLAG_CSUM_HW) ? CHECKSUM_PARTIAL : CHECKSUM_NONE;
        memset(skb->cb, 0, sizeof(skb->cb));
        tx_info(skb)->flags = be32_to_cpu(hdr->cb);
        if (nh)
            skb_set_network_header(skb, nh);
        if (th)
            skb_set_transport_header(skb, th);
        read_lock_bh(&pi->forwarder_db_lock);
        tx = pi->port && (pi->port->flags & FWD_TX_ACTIVE);
        read_unlock_bh(&pi->forwarder_db_lock);
        pkt_mac_learn(pi, skb, f);
        if (tx) {
            PORT_COUNT(pi, pkts_sent_thru_wire);
            LLM_RawTransmit(skb);
            FWD_COUNT(f, FWD_STAT_RX_OUT);
        } else {
#ifdef CONFIG_OV_PORT_KERNEL
            skb->ovflags &= ~0x4000u;
#endif
            kfree_skb(skb);
            FWD_COUNT(f, FWD_STAT_RX_OUT_DROP);
            FWD_COUNT(f, FWD_STAT_RX_OUT);
        }
    }
    PORT_COUNT(pi, out_pkts_received_from_forwarder);
    return f;
}
