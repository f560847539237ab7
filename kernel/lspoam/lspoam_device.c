/* lspoam module: registrations and delivery on Ethernet type 0x9999. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/skbuff.h>
#include <linux/netdevice.h>
#include <linux/netfilter.h>
#include <linux/netfilter_ipv4.h>
#include <linux/if_ether.h>
#include <linux/jhash.h>
#include <linux/rcupdate.h>

#include "lspoam.h"

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("MPLS OAM packet copies for the OAM daemon");

static struct packet_type oam_mpls_packet_type = {
    .type = cpu_to_be16(ETH_P_MPLS_UC),
    .func = oam_mpls_rcv,
};

static struct packet_type oam_ip_packet_type = {
    .type = cpu_to_be16(ETH_P_IP),
    .func = oam_ip_rcv,
};

static struct nf_hook_ops nfho = {
    .hook = ip_oam_exclude_hook,
    .pf = NFPROTO_IPV4,
    .hooknum = NF_INET_PRE_ROUTING,
    .priority = NF_IP_PRI_FIRST,
};

#ifdef CONFIG_OV_PORT_KERNEL
/* The port kernel keeps device-bound handlers in one table of lists indexed
 * by jhash_2words(type, device address, 0) modulo its size. */
static struct list_head *ptype_base;

static u32 ptype_index(__be16 type, const struct net_device *dev)
{
    return jhash_2words((u32)type, (u32)(uintptr_t)dev, 0) & (OV_PTYPE_HASH_SIZE - 1);
}

/* A zero packet type lands on the list of the zero key; the entry's back
 * link, right after insertion at the head, is that list's head. */
static void ptype_base_locate(void)
{
    struct packet_type zero = {0};

    dev_add_pack(&zero);
    ptype_base = zero.list.prev - ptype_index(0, NULL);
    dev_remove_pack(&zero);
}

int ovtype_deliver_skb(struct sk_buff *skb, u16 type)
{
    __be16 t = cpu_to_be16(type);
    struct list_head *head = &ptype_base[ptype_index(t, skb->dev)];
    struct packet_type *pt;
    int ret = 1;

    rcu_read_lock();
    list_for_each_entry_rcu(pt, head, list) {
        if (pt->type == t && pt->dev == skb->dev)
            ret = pt->func(skb_get(skb), skb->dev, pt, skb->dev);
    }
    rcu_read_unlock();
    kfree_skb(skb);
    return ret;
}
#else
static void ptype_base_locate(void)
{
}

/* A stock kernel: the copy goes through the receive path under its own
 * type, where the packet sockets bound to (type, device) take it. */
int ovtype_deliver_skb(struct sk_buff *skb, u16 type)
{
    skb->protocol = cpu_to_be16(type);
    return netif_rx(skb) == NET_RX_SUCCESS ? 1 : 0;
}
#endif

void print_packet(const unsigned char *buf, unsigned int len)
{
    unsigned int i;

    printk(KERN_DEBUG "\n");
    for (i = 0; i < len; i += 8) {
        char row[8 * 4 + 16];
        int n = snprintf(row, sizeof(row), "[%02x]\t", i);
        unsigned int j;

        for (j = i; j < len && j < i + 8; j++)
            n += snprintf(row + n, sizeof(row) - (size_t)n, "%02x\t", buf[j]);
        printk(KERN_DEBUG "%s\n", row);
    }
}

static int __init lspoam_init(void)
{
    int r;

    printk(KERN_INFO "loading lspoam module for ETH_P_OV_OAM socket.\n");
    dev_add_pack(&oam_mpls_packet_type);
    dev_add_pack(&oam_ip_packet_type);
    ptype_base_locate();
    r = nf_register_net_hook(&init_net, &nfho);
    if (r) {
        dev_remove_pack(&oam_ip_packet_type);
        dev_remove_pack(&oam_mpls_packet_type);
        return r;
    }
    return 0;
}

static void __exit lspoam_exit(void)
{
    printk(KERN_INFO "unloading lspoam module for ETH_P_OV_OAM socket.\n");
    dev_remove_pack(&oam_ip_packet_type);
    dev_remove_pack(&oam_mpls_packet_type);
    nf_unregister_net_hook(&init_net, &nfho);
}

module_init(lspoam_init);
module_exit(lspoam_exit);
