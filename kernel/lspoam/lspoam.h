/*
 * lspoam: copies of received MPLS OAM packets (router alert, expiring TTL,
 * G-ACh, LSP ping and BFD to 127/8) re-delivered with a marker word on the
 * private Ethernet type 0x9999 to the OAM daemon's packet sockets, and the
 * pre-routing drop of LSP pings that arrived MPLS-encapsulated.
 */
#ifndef LSPOAM_H
#define LSPOAM_H

#include <linux/types.h>
#include <linux/skbuff.h>
#include <linux/netdevice.h>
#include <linux/netfilter.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ETH_P_OV_OAM 0x9999

/* marker word appended to every re-delivered copy (big-endian) */
#define OAM_MARK_ROUTER_ALERT 0x0001
#define OAM_MARK_TTL_EXPIRY 0x0002
#define OAM_MARK_GACH_IPV4 0x0004
#define OAM_MARK_GACH_IPV6 0x0008
#define OAM_MARK_GACH_BFD 0x0010
#define OAM_MARK_LSP_PING 0x0020
#define OAM_MARK_BFD 0x0040
#define OAM_MARK_VIA_IPV4 0x0080
#define OAM_MARK_LOOPBACK_DST 0x0100
#define OAM_MARK_SBFD 0x0200

/* the port kernel's platform flag: packets the module leaves alone */
#define OV_SKB_FLAG_OAM_SKIP 0x800

int oam_mpls_rcv(struct sk_buff *skb, struct net_device *dev, struct packet_type *pt,
                 struct net_device *orig_dev);
int oam_ip_rcv(struct sk_buff *skb, struct net_device *dev, struct packet_type *pt,
               struct net_device *orig_dev);
unsigned int ip_oam_exclude_hook(void *priv, struct sk_buff *skb, const struct nf_hook_state *state);
int ovtype_deliver_skb(struct sk_buff *skb, u16 type);
void print_packet(const unsigned char *buf, unsigned int len);

#ifdef __cplusplus
}
#endif
#endif
