/* lspoam receive handlers and the pre-routing exclusion of MPLS LSP pings.
 * Every read is bounded by the bytes the packet holds. */
#include <linux/kernel.h>
#include <linux/skbuff.h>
#include <linux/netdevice.h>
#include <linux/netfilter.h>
#include <linux/if_ether.h>

#include "lspoam.h"

#define MPLS_LABEL_ROUTER_ALERT 1
/* Bit 8 of a label stack entry, which holds the label in its top 20 bits and the TTL in its low 8. */
#define MPLS_BOTTOM_OF_STACK 0x100
#define GACH_CHANNEL_IPV4 0x0021
#define GACH_CHANNEL_IPV6 0x0057
#define GACH_CHANNEL_BFD 0x0007
#define UDP_PORT_LSP_PING 3503
#define UDP_PORT_BFD 3784
#define UDP_PORT_SBFD 7784
#define IPPROTO_UDP_NUM 17

/* The result points into the packet or at `buf`, which must hold `len` bytes and outlive the
   pointer. NULL means the packet ends too early. */
static const u8 *oam_bytes(const struct sk_buff *skb, unsigned int off, unsigned int len, void *buf)
{
    /* Subtracting after the first test cannot wrap, as `off + len` could. With 20 bytes in the
       packet, offset 18 and length 4 fail because only 2 remain. */
    if (off > skb->len || len > skb->len - off)
        return NULL;
    return skb_header_pointer(skb, (int)off, (int)len, buf);
}

/* Assembling single bytes needs no alignment and gives a host-order value, comparable with the
   plain constants above. */
static u16 rd16(const u8 *p)
{
    return (u16)((p[0] << 8) | p[1]);
}

static u32 rd32(const u8 *p)
{
    return ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
}

static int oam_skip_flagged(const struct sk_buff *skb)
{
#ifdef CONFIG_OV_PORT_KERNEL
    return (skb->ovflags & OV_SKB_FLAG_OAM_SKIP) != 0;
#else
    (void)skb;
    return 0;
#endif
}

/* The UDP destination port of the IPv4 header at `off`: the markers it
 * earns, or 0. The port is read only from a whole UDP header of a UDP
 * packet (RFC 791 IHL of at least 5 words). */
static u16 oam_udp_markers(const struct sk_buff *skb, unsigned int off, u8 *dst_first)
{
    u8 ipbuf[20], udpbuf[4];
    const u8 *ip = oam_bytes(skb, off, 20, ipbuf);
    const u8 *udp;
    unsigned int ihl;
    u16 port;

    *dst_first = 0;
    if (!ip)
        return 0;
    *dst_first = ip[16];
    /* The destination's first byte is already stored, so the caller can test it even when no
       marker is returned. A first byte of 0x45 gives 5 * 4 = 20 header bytes. */
    ihl = (ip[0] & 0x0f) * 4u;
    if (ihl < 20 || ip[9] != IPPROTO_UDP_NUM)
        return 0;
    if (off + ihl > skb->len || skb->len - off - ihl < 8)
        return 0;
    udp = oam_bytes(skb, off + ihl, 4, udpbuf);
    if (!udp)
        return 0;
    port = rd16(udp + 2);
    if (port == UDP_PORT_BFD)
        return OAM_MARK_BFD;
    if (port == UDP_PORT_LSP_PING)
        return OAM_MARK_LSP_PING;
    if (port == UDP_PORT_SBFD)
        return OAM_MARK_SBFD;
    return 0;
}

/* Re-delivers a private copy of the packet with the marker word appended. */
static void oam_redeliver(struct sk_buff *skb, u16 markers)
{
    struct sk_buff *copy;
    u8 *m;

    /* skb_put needs a linear buffer with room at its end. A packet that lacks either gets an
       expanded linear copy. Neither allocation may sleep on the receive path. */
    if (!skb_is_nonlinear(skb) && skb_tailroom(skb) >= 2)
        copy = skb_clone(skb, GFP_ATOMIC);
    else
        copy = skb_copy_expand(skb, skb_headroom(skb), 2, GFP_ATOMIC);
    if (!copy) {
        printk(KERN_ERR "error: could not allocate new skb.\n");
        return;
    }
    m = skb_put(copy, 2);
    /* The high byte goes first: markers 0x0120 (LSP ping to a loopback address) are appended as 01
       20. */
    m[0] = (u8)(markers >> 8);
    m[1] = (u8)markers;
    /* Delivery consumes the copy; the caller still owns and frees the original. */
    ovtype_deliver_skb(copy, ETH_P_OV_OAM);
}

/* Takes over the packet reference it is given, so every path ends at `out`. Offsets count from the
   first label entry. */
int oam_mpls_rcv(struct sk_buff *skb, struct net_device *dev, struct packet_type *pt,
                 struct net_device *orig_dev)
{
    unsigned int off = 0;
    u16 markers = 0;
    u8 buf[4], dst_first;
    const u8 *p;

    (void)dev;
    (void)pt;
    (void)orig_dev;
    if (oam_skip_flagged(skb))
        goto out;
    /* the label walk stops at the bottom of the stack or the packet's end */
    for (;;) {
        u32 e;

        p = oam_bytes(skb, off, 4, buf);
        /* A truncated stack leaves `off` unchanged, so the payload read below fails too, but
           markers already found are still delivered. */
        if (!p)
            break;
        e = rd32(p);
        off += 4;
        /* Entry 0x000011FF, for instance, has label 1, the bottom bit set and TTL 255. Entries at
           any depth can add markers. */
        if ((e >> 12) == MPLS_LABEL_ROUTER_ALERT)
            markers |= OAM_MARK_ROUTER_ALERT;
        if ((e & 0xff) == 1)
            markers |= OAM_MARK_TTL_EXPIRY;
        if (e & MPLS_BOTTOM_OF_STACK)
            break;
    }
    /* The first nibble behind the labels tells the payload apart: 1 for an associated channel
       header, 4 for IPv4. */
    p = oam_bytes(skb, off, 4, buf);
    if (p) {
        u32 w = rd32(p);
        unsigned int ip_off = 0;

        if ((w >> 28) == 1) {
            /* G-ACh (RFC 5586): version 0, reserved 0, channel type */
            if ((w & 0x0fff0000) == 0) {
                /* 0x10000021 gives channel 0x0021, with the IPv4 header 4 bytes further on. */
                u16 ch = (u16)w;
                if (ch == GACH_CHANNEL_IPV4) {
                    markers |= OAM_MARK_GACH_IPV4;
                    ip_off = off + 4;
                } else if (ch == GACH_CHANNEL_IPV6) {
                    markers |= OAM_MARK_GACH_IPV6;
                } else if (ch == GACH_CHANNEL_BFD) {
                    markers |= OAM_MARK_GACH_BFD;
                }
            }
        } else if ((w >> 28) == 4) {
            ip_off = off;
        }
        /* Zero can mean "no IPv4 header" because at least one 4-byte label entry precedes any
           payload read here. */
        if (ip_off) {
            /* The loopback marker only supplements others; a 127/8 destination alone does not
               cause a copy. */
            markers |= oam_udp_markers(skb, ip_off, &dst_first);
            if (markers && dst_first == 127)
                markers |= OAM_MARK_LOOPBACK_DST;
        }
    }
    if (markers)
        oam_redeliver(skb, markers);
out:
    kfree_skb(skb);
    return 0;
}

int oam_ip_rcv(struct sk_buff *skb, struct net_device *dev, struct packet_type *pt,
               struct net_device *orig_dev)
{
    u8 buf[4], dst_first;
    const u8 *p;
    u16 markers;
    unsigned int ip_off;
    u32 w;

    (void)dev;
    (void)pt;
    (void)orig_dev;
    if (oam_skip_flagged(skb) || !skb_mac_header_was_set(skb))
        goto out;
    /* MPLS packets are the MPLS handler's */
    if (-skb_mac_offset(skb) >= ETH_HLEN && rd16(skb_mac_header(skb) + 12) == ETH_P_MPLS_UC)
        goto out;
    /* Byte 16 is where an IPv4 header at the start of the data keeps the first byte of its
       destination. */
    p = oam_bytes(skb, 16, 1, buf);
    if (!p || p[0] != 127)
        goto out;
    p = oam_bytes(skb, 0, 4, buf);
    if (!p)
        goto out;
    w = rd32(p);
    if ((w >> 28) == 1) {
        if ((w & 0x0fff0000) != 0)
            goto out;
        switch ((u16)w) {
        case GACH_CHANNEL_IPV4:
            markers = OAM_MARK_GACH_IPV4;
            ip_off = 4;
            break;
        case GACH_CHANNEL_IPV6:
            /* This copy carries the channel marker alone; the IPv4 and loopback markers are added
               only at the end. */
            oam_redeliver(skb, OAM_MARK_GACH_IPV6);
            goto out;
        case GACH_CHANNEL_BFD:
            oam_redeliver(skb, OAM_MARK_GACH_BFD);
            goto out;
        default:
            goto out;
        }
    } else if ((w >> 28) == 4) {
        markers = 0;
        ip_off = 0;
    } else {
        goto out;
    }
    /* A header shorter than 20 bytes leaves `dst_first` at 0, so the next test rejects it. */
    markers |= oam_udp_markers(skb, ip_off, &dst_first);
    if (dst_first != 127)
        goto out;
    /* Plain IPv4 needs one of the three known UDP ports, while the IPv4 channel marker passes
       without one. */
    if (!(markers & (OAM_MARK_BFD | OAM_MARK_LSP_PING | OAM_MARK_SBFD | OAM_MARK_GACH_IPV4)))
        goto out;
    oam_redeliver(skb, markers | OAM_MARK_VIA_IPV4 | OAM_MARK_LOOPBACK_DST);
out:
    kfree_skb(skb);
    return 0;
}

static int oam_is_vlan_tpid(u16 t)
{
    return t == 0x8100 || t == 0x9100 || t == 0x9200 || t == 0x88a8;
}

/* Accepts whatever it cannot fully parse and drops only a confirmed LSP ping whose link-layer
   header still says MPLS. */
unsigned int ip_oam_exclude_hook(void *priv, struct sk_buff *skb, const struct nf_hook_state *state)
{
    const u8 *mac, *net;
    unsigned int type_off;
    u16 type;
    u8 ipbuf[20], udpbuf[4];
    const u8 *ip, *udp;
    unsigned int ihl, ip_off;

    (void)priv;
    (void)state;
    if (!skb || !skb_mac_header_was_set(skb) || !skb_network_header(skb))
        return NF_ACCEPT;
    mac = skb_mac_header(skb);
    net = skb_network_header(skb);
    if (net < mac + ETH_HLEN)
        return NF_ACCEPT;
    type_off = 12;
    type = rd16(mac + type_off);
    /* tags lie between the addresses and the network header */
    while (oam_is_vlan_tpid(type) && mac + type_off + 4 + 2 <= net) {
        /* Each tag moves the type field 4 bytes: offset 12 untagged, 16 after one tag, 20 after
           two. The loop condition keeps both type bytes ahead of the network header. */
        type_off += 4;
        type = rd16(mac + type_off);
    }
    if (type != ETH_P_MPLS_UC)
        return NF_ACCEPT;
    /* The bounded reads count from the data start, so the header position is converted to that
       base. */
    ip_off = (unsigned int)skb_network_offset(skb);
    ip = oam_bytes(skb, ip_off, 20, ipbuf);
    if (!ip || ip[9] != IPPROTO_UDP_NUM)
        return NF_ACCEPT;
    ihl = (ip[0] & 0x0f) * 4u;
    if (ihl < 20 || skb->len < ip_off + ihl + 8)
        return NF_ACCEPT;
    udp = oam_bytes(skb, ip_off + ihl, 4, udpbuf);
    if (udp && rd16(udp + 2) == UDP_PORT_LSP_PING)
        return NF_DROP;
    return NF_ACCEPT;
}
