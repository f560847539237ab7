/* ov_forwarder: the backplane transport. Messages (a 32-byte header and one
 * packet) travel in UDP datagrams to port 30001 that the sender builds
 * itself, split into IP fragments of its own when the backplane MTU is too
 * small; the receive side takes them off one UDP socket in a tasklet. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/in.h>
#include <linux/ip.h>
#include <linux/udp.h>
#include <linux/net.h>
#include <net/sock.h>
#include <net/ip.h>
#include <net/route.h>
#include <net/udp.h>

#include "ov_forwarder.h"

#define IP_HLEN 20
#define UDP_HLEN 8
#define FRAG_HEADROOM 44

struct bplane_info bplane_info;
int g_llm_write_budget = 10;
static struct net_device *bplane_dev;
/* one UDP header and one UDP payload, as received */
static u8 bplane_rx_buf[UDP_HLEN + OV_FORWARDER_RX_BUF_SIZE];

DECLARE_TASKLET_OLD(ovforwarder_bplane_rx_tasklet, ovforwarder_process_vnet_incoming_data);

int forwarder_backplane_is_ready(void)
{
    return READ_ONCE(bplane_info.bplane_rx_sock) != NULL;
}

static void ovforwarder_bh_receive_data(struct sock *sk)
{
    (void)sk;
    tasklet_schedule(&ovforwarder_bplane_rx_tasklet);
}

void forwarder_sock_init(void)
{
    struct sockaddr_in sin;
    struct socket *sock;
    char s[32];
    int r;

    if (bplane_info.bplane_rx_sock || !ov_forwarder_backplane_addr)
        return;
    r = sock_create_kern(&init_net, AF_INET, SOCK_DGRAM, IPPROTO_UDP, &sock);
    if (r < 0) {
        printk(KERN_ERR "Error (%d) during creation of Backplane Rx Socket; terminating\n", r);
        return;
    }
    memset(&sin, 0, sizeof(sin));
    sin.sin_family = AF_INET;
    sin.sin_port = cpu_to_be16(OV_FORWARDER_UDP_PORT);
    sin.sin_addr.s_addr = ov_forwarder_backplane_addr;
    r = kernel_bind(sock, (struct sockaddr *)&sin, sizeof(sin));
    if (r < 0) {
        printk(KERN_ERR "Error during binding of Backplane Rx Socket; terminating (code = %d) IP Address was %s\n",
               r, ov_forwarder_ip_str(ov_forwarder_backplane_addr, s, sizeof(s)));
        /* an unbound socket receives nothing: release it so that the next
         * ioctl 1 tries again */
        sock_release(sock);
        return;
    }
    sock_set_rcvbuf(sock->sk, OV_FORWARDER_RCVBUF);
    write_lock_bh(&sock->sk->sk_callback_lock);
    sock->sk->sk_data_ready = ovforwarder_bh_receive_data;
    write_unlock_bh(&sock->sk->sk_callback_lock);
    WRITE_ONCE(bplane_info.bplane_rx_sock, sock);
}

void forwarder_sock_release(void)
{
    struct socket *sock = bplane_info.bplane_rx_sock;

    if (!sock)
        return;
    WRITE_ONCE(bplane_info.bplane_rx_sock, NULL);
    sock_release(sock);
}

void forwarder_backplane_dev_put(void)
{
    if (bplane_dev)
        dev_put(bplane_dev);
    bplane_dev = NULL;
}

/* ---- checksums (RFC 1071) -------------------------------------------------- */
static u32 ovf_csum_add(u32 sum, const u8 *p, unsigned int n)
{
    unsigned int i;

    for (i = 0; i + 1 < n; i += 2)
        sum += (u32)(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += (u32)(p[n - 1] << 8);
    return sum;
}

static u16 ovf_csum_fold(u32 sum)
{
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return (u16)~sum;
}

static u32 udp_pseudo_sum(__be32 saddr, __be32 daddr, unsigned int udp_len)
{
    u32 sum = ovf_csum_add(0, (const u8 *)&saddr, 4);

    sum = ovf_csum_add(sum, (const u8 *)&daddr, 4);
    return sum + IPPROTO_UDP + udp_len;
}

/* ---- sending ----------------------------------------------------------------- */
/* Fragments of a packet of len bytes (a UDP datagram of len + 40 bytes) over
 * a device of that MTU: 1 when it fits whole, 2 split near the middle when
 * both halves fit, else as many as the MTU needs. *first_payload: the IP
 * payload bytes of the first fragment. */
int back_plane_frag_plan(unsigned int len, unsigned int mtu, unsigned int *first_payload)
{
    unsigned int d = len + UDP_HLEN + OV_FORWARDER_HDR_LEN;
    unsigned int half = (d / 2) & ~7u;
    unsigned int chunk;

    if (mtu >= len + 74) {
        *first_payload = d;
        return 1;
    }
    if (mtu < 68)
        return 0;
    if (IP_HLEN + (d - half) <= mtu && IP_HLEN + half <= mtu && half > UDP_HLEN + OV_FORWARDER_HDR_LEN) {
        *first_payload = half;
        return 2;
    }
    chunk = (mtu - IP_HLEN) & ~7u;
    *first_payload = chunk;
    return (int)((d + chunk - 1) / chunk);
}

static void build_msg_hdr(struct forwarder_port_info *pi, struct ov_forwarder_msg_hdr *h, struct sk_buff *skb,
                          forwarder_t *dest, enum ov_forwarded_pkt_type type, struct backplane_peer *peer,
                          u32 portmap)
{
    memset(h, 0, sizeof(*h));
    h->src_port_id = cpu_to_be16((u16)pi->port->port_addr.port_id);
    if (peer) {
        write_lock_bh(&peer->lock);
        h->dst_portmap_or_id = cpu_to_be32(portmap);
        h->seq_num = cpu_to_be64(peer->tx_seq);
        peer->tx_seq++;
        write_unlock_bh(&peer->lock);
        h->flags |= MSG_FLAG_PORTMAP;
    } else {
        write_lock_bh(&dest->lock);
        h->dst_portmap_or_id = cpu_to_be32(dest->port_addr.port_id);
        h->seq_num = cpu_to_be64(dest->tx_seq);
        dest->tx_seq++;
        write_unlock_bh(&dest->lock);
    }
    if (type == PKT_IS_INCOMING) {
        const LLM_RxPktInfo *ri = (const LLM_RxPktInfo *)skb->cb;
        h->flags |= MSG_FLAG_INCOMING;
        h->rx_runtime_mode = ri->runTimeMode;
        h->cb = cpu_to_be32(ri->flags);
        return;
    }
    if (skb_mac_header_was_set(skb))
        h->lh_offset = cpu_to_be16((u16)(skb_mac_header(skb) - skb->data));
    h->protocol = skb->protocol;
    if (type == PKT_IS_FOR_MAC_LEARNING_ONLY) {
        h->flags |= MSG_FLAG_MAC_ONLY;
        return;
    }
    if (skb->ip_summed == CHECKSUM_PARTIAL)
        h->flags |= MSG_FLAG_CSUM_HW;
    if (skb->network_header && skb_network_header(skb) >= skb->data &&
        skb_network_header(skb) < skb->data + skb_headlen(skb))
        h->nh_offset = cpu_to_be16((u16)(skb_network_header(skb) - skb->data));
    if (skb_transport_header_was_set(skb) && skb_transport_header(skb) >= skb->data &&
        skb_transport_header(skb) < skb->data + skb_headlen(skb))
        h->th_offset = cpu_to_be16((u16)(skb_transport_header(skb) - skb->data));
    h->cb = cpu_to_be32(((const LLM_TxPktInfo *)skb->cb)->flags);
}

static int send_result(struct forwarder_port_info *pi, int r, unsigned int len)
{
    switch (r) {
    case NET_XMIT_SUCCESS:
        PORT_COUNT(pi, tx_result_success);
        return (int)len;
    case NET_XMIT_DROP:
        PORT_COUNT(pi, tx_result_drop);
        return 0;
    case NET_XMIT_CN:
        PORT_COUNT(pi, tx_result_congestion);
        return 0;
    default:
        PORT_COUNT(pi, tx_result_other_error);
        return 0;
    }
}

/* Sends fragment frag_num (from 1) of total_frags: IP payload bytes
 * [start, end) of the UDP datagram. The first carries the UDP header (its
 * checksum over the whole datagram) and the message header. */
static int back_plane_frag_send(struct forwarder_port_info *pi, struct sk_buff *skb, forwarder_t *dest,
                                struct rtable *rt, int frag_num, int total_frags, unsigned int start,
                                unsigned int end, enum ov_forwarded_pkt_type type, __be16 *ip_id,
                                struct backplane_peer *peer, u32 portmap)
{
    unsigned int L = skb->len, d = L + UDP_HLEN + OV_FORWARDER_HDR_LEN;
    __be32 daddr = dest ? dest->port_addr.ip_addr : peer->ip_addr;
    __be32 saddr = pi->port->port_addr.ip_addr;
    struct sk_buff *f;
    struct iphdr *iph;
    unsigned int len;

    if (frag_num == 1) {
        struct ov_forwarder_msg_hdr *h;
        struct udphdr *uh;
        u32 sum;

        f = alloc_skb(L + 76, GFP_ATOMIC);
        if (!f)
            goto nomem;
        skb_reserve(f, FRAG_HEADROOM);
        h = (struct ov_forwarder_msg_hdr *)skb_put(f, OV_FORWARDER_HDR_LEN);
        build_msg_hdr(pi, h, skb, dest, type, peer, portmap);
        if (skb_copy_bits(skb, 0, skb_put(f, L), (int)L)) {
            kfree_skb(f);
            goto nomem;
        }
        uh = (struct udphdr *)skb_push(f, UDP_HLEN);
        uh->source = cpu_to_be16(OV_FORWARDER_UDP_SRC_PORT);
        uh->dest = cpu_to_be16(OV_FORWARDER_UDP_PORT);
        uh->len = cpu_to_be16((u16)d);
        uh->check = 0;
        sum = ovf_csum_add(udp_pseudo_sum(saddr, daddr, d), f->data, d);
        uh->check = cpu_to_be16(ovf_csum_fold(sum));
        if (!uh->check)
            uh->check = 0xFFFF;
        skb_reset_transport_header(f);
        if (total_frags > 1)
            skb_trim(f, end);
    } else {
        f = alloc_skb(end - start + FRAG_HEADROOM, GFP_ATOMIC);
        if (!f)
            goto nomem;
        skb_reserve(f, FRAG_HEADROOM);
        if (skb_copy_bits(skb, (int)(start - UDP_HLEN - OV_FORWARDER_HDR_LEN), skb_put(f, end - start),
                          (int)(end - start))) {
            kfree_skb(f);
            goto nomem;
        }
    }
    iph = (struct iphdr *)skb_push(f, IP_HLEN);
    skb_reset_network_header(f);
    memset(iph, 0, IP_HLEN);
    iph->version = 4;
    iph->ihl = 5;
    iph->tos = 0;
    iph->tot_len = cpu_to_be16((u16)f->len);
    iph->ttl = 64;
    iph->protocol = IPPROTO_UDP;
    iph->saddr = saddr;
    iph->daddr = daddr;
    if (total_frags == 1)
        iph->frag_off = cpu_to_be16(IP_DF);
    else
        iph->frag_off = cpu_to_be16((u16)((frag_num < total_frags ? IP_MF : 0) | (start / 8)));
    f->ip_summed = CHECKSUM_NONE;
    f->dev = bplane_dev;
    f->protocol = cpu_to_be16(ETH_P_IP);
    skb_dst_set(f, &rt->dst);
    if (frag_num == 1)
        ip_select_ident(&init_net, f, NULL);
    else
        iph->id = *ip_id;
    *ip_id = iph->id;
    iph->check = 0;
    iph->check = cpu_to_be16(ovf_csum_fold(ovf_csum_add(0, (const u8 *)iph, IP_HLEN)));
    len = f->len;
    return send_result(pi, dst_output(&init_net, NULL, f), len);

nomem:
    printk(KERN_ERR "Could not allocate skb\n");
    ip_rt_put(rt);
    return 0;
}

static struct net_device *backplane_device(void)
{
    if (bplane_dev)
        return bplane_dev;
    bplane_dev = dev_get_by_name(&init_net, "ovvnet1");
    if (!bplane_dev) {
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "Cannot get backplane device %s\n", "ovvnet1");
        bplane_dev = dev_get_by_name(&init_net, "ovvnet0");
        if (!bplane_dev && fwd_debug > debug_level_low)
            printk(KERN_INFO "Cannot get backplane device %s\n", "ovvnet0");
    }
    return bplane_dev;
}

int PacketForwardViaForwarder(struct forwarder_port_info *pi, struct sk_buff *skb, forwarder_t *dest,
                              enum ov_forwarded_pkt_type type, struct backplane_peer *peer, u32 portmap)
{
    unsigned int L = skb->len, d = L + UDP_HLEN + OV_FORWARDER_HDR_LEN, first, start, end, mtu;
    __be32 daddr = dest ? dest->port_addr.ip_addr : peer->ip_addr;
    struct net_device *dev = backplane_device();
    __be16 ip_id = 0;
    struct rtable *rt;
    int n, k, sent = 0, r;

    if (!dev || !pi->port)
        return -1;
    rt = ip_route_output(&init_net, daddr, pi->port->port_addr.ip_addr, 0, dev->ifindex);
    if (IS_ERR(rt)) {
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "Cannot get route to forwarder\n");
        return -1;
    }
    mtu = dev->mtu ? dev->mtu : 1500;
    n = back_plane_frag_plan(L, mtu, &first);
    if (n <= 0) {
        ip_rt_put(rt);
        return -1;
    }
    for (k = 1, start = 0; k <= n; k++, start = end) {
        end = k == 1 ? first : start + (n == 2 ? d - first : first);
        if (end > d)
            end = d;
        if (k < n)
            dst_hold(&rt->dst); /* the next fragment's reference */
        r = back_plane_frag_send(pi, skb, dest, rt, k, n, start, end, type, &ip_id, peer, portmap);
        if (r == 0) {
            if (k < n)
                ip_rt_put(rt);
            return 0;
        }
        sent += r;
    }
    if (type == PKT_IS_INCOMING)
        fwd_count_max(&debug_info[max_tx_incoming_pkt_size], L + OV_FORWARDER_HDR_LEN);
    else if (type == PKT_IS_OUTGOING)
        fwd_count_max(&debug_info[max_tx_outgoing_pkt_size], L + OV_FORWARDER_HDR_LEN);
    return sent;
}

/* ---- sequence checks ------------------------------------------------------------- */
/* caller holds peer->lock for writing */
void backplane_peer_seq_check(struct backplane_peer *peer, u64 r)
{
    u64 expected = peer->rx_seq + 1;
    char s[32];

    if (r > expected) {
        u32 holes = (u32)(r - peer->rx_seq - 1);
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "Packet loss from %s - src = %lld, local = %lld\n",
                   ov_forwarder_ip_str(peer->ip_addr, s, sizeof(s)), (long long)expected, (long long)(r - 1));
        fwd_count_add(&peer->debug_info.c[peer->rx_seq == 0 ? FWD_STAT_START_HOLES : FWD_STAT_HOLES], (int)holes);
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "Packet lost sequence %lld to %lld\n", (long long)expected, (long long)(r - 1));
        peer->rx_seq = r;
    } else if (r == expected || r == peer->rx_seq) {
        peer->rx_seq = r;
    } else if (fwd_debug > debug_level_low) {
        printk(KERN_INFO "Packet misorderering from %s - src = %lld, local = %lld\n",
               ov_forwarder_ip_str(peer->ip_addr, s, sizeof(s)), (long long)expected, (long long)(r - 1));
    }
}

/* caller holds fwd->lock for writing */
void forwarder_seq_check(struct forwarder_port_info *pi, forwarder_t *fwd, u64 r)
{
    u64 expected = fwd->rx_seq + 1;
    char s[32];

    if (r > expected) {
        u32 holes = (u32)(r - fwd->rx_seq - 1);
        fwd_count_add(&pi->port_debug_info[rx_packet_loss_count], (int)holes);
        fwd_count_add(&fwd->debug_info.c[fwd->rx_seq == 0 ? FWD_STAT_START_HOLES : FWD_STAT_HOLES], (int)holes);
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "Packet lost sequence %lld to %lld\n", (long long)expected, (long long)(r - 1));
        fwd->rx_seq = r;
    } else if (r >= fwd->rx_seq) {
        fwd->rx_seq = r;
    } else {
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "%s: received %lld expected %lld\n",
                   ov_forwarder_addr_str(&fwd->port_addr, s, sizeof(s)), (long long)r, (long long)expected);
        PORT_COUNT(pi, rx_packet_misorder_count);
    }
}

/* ---- receiving ----------------------------------------------------------------------- */
#ifdef CONFIG_OV_PORT_KERNEL
/* the port kernel: datagrams come straight off the socket's queue */
static struct sk_buff *bplane_next(struct sock *sk)
{
    return skb_dequeue(&sk->sk_receive_queue);
}

static void bplane_done(struct sock *sk, struct sk_buff *skb)
{
    (void)sk;
    kfree_skb(skb);
}
#else
/* a stock kernel accounts the queue's memory: take and give back datagrams
 * through the UDP calls that keep that account */
static struct sk_buff *bplane_next(struct sock *sk)
{
    int err = 0;

    return skb_recv_udp(sk, MSG_DONTWAIT, &err);
}

static void bplane_done(struct sock *sk, struct sk_buff *skb)
{
    skb_consume_udp(sk, skb, 0);
}
#endif

static int same_backplane_net(__be32 a, __be32 b)
{
    return (be32_to_cpu(a) & 0xffff0000u) == (be32_to_cpu(b) & 0xffff0000u);
}

/* One datagram: the message is delivered, counted and sequence-checked. */
static void bplane_receive_one(struct sock *sk, struct sk_buff *dgram)
{
    struct ov_forwarder_msg_hdr hdr;
    struct backplane_peer *peer;
    struct sk_buff *skb;
    __be32 saddr, daddr;
    unsigned int avail, ulen;
    int off, P;
    const struct udphdr *uh;

    off = (int)(skb_transport_header(dgram) - dgram->data);
    saddr = ip_hdr(dgram)->saddr;
    daddr = ip_hdr(dgram)->daddr;
    avail = off >= 0 && (unsigned int)off <= dgram->len ? dgram->len - (unsigned int)off : 0;
    P = (int)avail - UDP_HLEN;
    if (P <= OV_FORWARDER_HDR_LEN) {
        printk(KERN_ERR "Error in receiving data/read insufficient data (size/code = %d)\n", P);
        bplane_done(sk, dgram);
        return;
    }
    if (P > OV_FORWARDER_RX_BUF_SIZE || skb_copy_bits(dgram, off, bplane_rx_buf, (int)avail)) {
        bplane_done(sk, dgram);
        return;
    }
    bplane_done(sk, dgram);

    /* only the backplane's own /16, and only whole datagrams that carry a
     * valid checksum: the queue is read without the socket layer's checks */
    uh = (const struct udphdr *)bplane_rx_buf;
    ulen = be16_to_cpu(uh->len);
    if (!same_backplane_net(saddr, ov_forwarder_backplane_addr) || ulen != avail || !uh->check ||
        ovf_csum_fold(ovf_csum_add(udp_pseudo_sum(saddr, daddr, ulen), bplane_rx_buf, ulen)) != 0)
        return;

    skb = alloc_skb((unsigned int)P - OV_FORWARDER_HDR_LEN + 16, GFP_ATOMIC);
    if (!skb)
        return;
    skb_reserve(skb, 16);
    memcpy(skb_put(skb, (unsigned int)P - OV_FORWARDER_HDR_LEN), bplane_rx_buf + UDP_HLEN + OV_FORWARDER_HDR_LEN,
           (unsigned int)P - OV_FORWARDER_HDR_LEN);
    memcpy(&hdr, bplane_rx_buf + UDP_HLEN, sizeof(hdr));

    if (hdr.flags & MSG_FLAG_PORTMAP) {
        peer = backplane_peer_get(saddr);
        if (!peer) {
            kfree_skb(skb);
            return;
        }
        process_backplane_packet_for_port(0, saddr, &hdr, skb);
        write_lock_bh(&peer->lock);
        if (hdr.flags & MSG_FLAG_INCOMING)
            FWD_COUNT(peer, FWD_STAT_RX_IN);
        else if (hdr.flags & MSG_FLAG_MAC_ONLY)
            FWD_COUNT(peer, FWD_STAT_RX_MAC);
        else
            FWD_COUNT(peer, FWD_STAT_RX_OUT);
        backplane_peer_seq_check(peer, be64_to_cpu(hdr.seq_num));
        write_unlock_bh(&peer->lock);
    } else {
        process_backplane_packet_for_port(be32_to_cpu(hdr.dst_portmap_or_id), saddr, &hdr, skb);
    }
    if (hdr.flags & MSG_FLAG_INCOMING)
        fwd_count_max(&debug_info[max_rx_incoming_pkt_size], (unsigned int)P - OV_FORWARDER_HDR_LEN);
    else if (!(hdr.flags & MSG_FLAG_MAC_ONLY))
        fwd_count_max(&debug_info[max_rx_outgoing_pkt_size], (unsigned int)P - OV_FORWARDER_HDR_LEN);
}

void ovforwarder_process_vnet_incoming_data(unsigned long data)
{
    struct socket *sock = READ_ONCE(bplane_info.bplane_rx_sock);
    unsigned long start = jiffies;
    struct sk_buff *dgram;
    int n = 0;

    (void)data;
    if (!sock)
        return;
    while (n < g_llm_write_budget && (dgram = bplane_next(sock->sk)) != NULL) {
        n++;
        bplane_receive_one(sock->sk, dgram);
    }
    if (n == 0)
        fwd_count(&debug_info[initial_read_failures]);
    fwd_count_max(&debug_info[max_rx_burst_count], (unsigned int)n);
    fwd_count_max(&debug_info[max_rx_burst_time], jiffies_to_msecs(jiffies - start));
    if (!skb_queue_empty(&sock->sk->sk_receive_queue))
        tasklet_schedule(&ovforwarder_bplane_rx_tasklet);
}
