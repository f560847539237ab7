/* ov_forwarder: the MAC learning table (which ports own which MAC address
 * in which VLAN stack) and the MAC announcements to new forwarders. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/vmalloc.h>

#include "ov_forwarder.h"

struct list_head *umac_hash_table;
rwlock_t umac_hash_lock;

static inline u32 step(u32 h, u32 x)
{
    return h ^ (h << 3) ^ x;
}

u32 mac_hash(const struct mac_hash_key *key)
{
    u32 h = key->index;
    unsigned int i;

    h = step(h, (u32)key->parentdev);
    for (i = 0; i < 3; i++)
        h = step(h, key->addr16[i]);
    for (i = 0; i < key->vlan.numVlan && i < LLM_MAX_VLANS; i++)
        if (key->vlan.vlan[i].tci & 0x1FFF)
            h = step(h, key->vlan.vlan[i].tci & 0x0FFF);
    if (key->vntag.enable)
        h = step(h, key->vntag.vifId);
    if (multiplexvlan_enabled > 0)
        for (i = 0; i < key->multiplexvlan.numVlan && i < LLM_MAX_VLANS; i++)
            if (key->multiplexvlan.vlan[i].tci & 0x0FFF)
                h = step(h, key->multiplexvlan.vlan[i].tci & 0x0FFF);
    return h & (UMAC_HASH_SIZE - 1);
}

/* Tags without a VLAN id (priority tags) do not count; the rest must agree
 * in VLAN id and TPID, position by position. */
int mac_hash_match_vlans(const SLinkSimVlans *a, const SLinkSimVlans *b)
{
    unsigned int i = 0, j = 0;
    unsigned int na = a->numVlan < LLM_MAX_VLANS ? a->numVlan : LLM_MAX_VLANS;
    unsigned int nb = b->numVlan < LLM_MAX_VLANS ? b->numVlan : LLM_MAX_VLANS;

    for (;;) {
        while (i < na && !(a->vlan[i].tci & 0x0FFF))
            i++;
        while (j < nb && !(b->vlan[j].tci & 0x0FFF))
            j++;
        if (i == na || j == nb)
            return i == na && j == nb;
        if ((a->vlan[i].tci & 0x0FFF) != (b->vlan[j].tci & 0x0FFF) || a->vlan[i].protocol != b->vlan[j].protocol)
            return 0;
        i++;
        j++;
    }
}

int mac_hash_match_key(const struct mac_hash_key *a, const struct mac_hash_key *b)
{
    if (a->parentdev != b->parentdev || a->index != b->index || a->addr16[0] != b->addr16[0] ||
        a->addr16[1] != b->addr16[1] || a->addr16[2] != b->addr16[2])
        return 0;
    if (!mac_hash_match_vlans(&a->vlan, &b->vlan))
        return 0;
    if (a->vntag.enable != b->vntag.enable || (a->vntag.enable && a->vntag.vifId != b->vntag.vifId))
        return 0;
    if (multiplexvlan_enabled > 0 && !mac_hash_match_vlans(&a->multiplexvlan, &b->multiplexvlan))
        return 0;
    return 1;
}

int umac_hash_init(void)
{
    u32 i;

    rwlock_init(&umac_hash_lock);
    umac_hash_table = vmalloc(sizeof(struct list_head) * UMAC_HASH_SIZE);
    if (!umac_hash_table)
        return -ENOMEM;
    for (i = 0; i < UMAC_HASH_SIZE; i++)
        INIT_LIST_HEAD(&umac_hash_table[i]);
    return 0;
}

/* caller holds umac_hash_lock */
static struct umac_hash_entry *lookup_locked(const struct mac_hash_key *key)
{
    struct umac_hash_entry *e;

    list_for_each_entry(e, &umac_hash_table[mac_hash(key)], list)
        if (mac_hash_match_key(&e->key, key))
            return e;
    return NULL;
}

struct umac_hash_entry *umac_hash_add(struct forwarder_port_info *port_info, const struct mac_hash_key *key,
                                      int *is_new)
{
    struct umac_hash_entry *e;

    (void)port_info;
    *is_new = 0;
    write_lock_bh(&umac_hash_lock);
    e = lookup_locked(key);
    if (!e) {
        e = kmem_cache_zalloc(forwarder_switching_cache, GFP_ATOMIC);
        if (e) {
            e->key = *key;
            list_add(&e->list, &umac_hash_table[mac_hash(key)]);
            *is_new = 1;
        }
    }
    write_unlock_bh(&umac_hash_lock);
    return e;
}

/* The key of a frame from its link-layer header: `dst` picks the destination
 * address, else the source. A frame too short for both addresses has none. */
static int key_from_skb(struct sk_buff *skb, struct mac_hash_key *key, int dst)
{
    const u8 *mac;
    unsigned int avail;

    memset(key, 0, sizeof(*key));
    if (!skb_mac_header_was_set(skb))
        return -1;
    mac = skb_mac_header(skb);
    if (mac < skb->data - skb_headroom(skb) || mac > skb->data + skb_headlen(skb))
        return -1;
    avail = (unsigned int)(skb->data + skb_headlen(skb) - mac);
    if (avail < 2 * ETH_ALEN)
        return -1;
    key->index = ((const LLM_RxPktInfo *)skb->cb)->Index;
    memcpy(key->addr16, mac + (dst ? 0 : ETH_ALEN), ETH_ALEN);
    LLM_ParseOutVlans(mac + 2 * ETH_ALEN, avail - 2 * ETH_ALEN, &key->vlan);
    return 0;
}

static void entry_append_locked(struct umac_hash_entry *e, forwarder_t *sender, const char *match_msg)
{
    u32 i;

    for (i = 0; i < e->num_forwarders; i++)
        if (e->forwarders[i] == sender) {
            if (fwd_debug > debug_level_low)
                printk(KERN_DEBUG "%s", match_msg);
            return;
        }
    if (e->num_forwarders < OV_FORWARDER_MAX_FWDRS)
        e->forwarders[e->num_forwarders++] = sender;
}

int pkt_mac_learn(struct forwarder_port_info *port_info, struct sk_buff *skb, forwarder_t *sender)
{
    struct mac_hash_key key;
    struct umac_hash_entry *e, *z;
    int is_new, z_new;

    if (key_from_skb(skb, &key, 0))
        return 0;
    e = umac_hash_add(port_info, &key, &is_new);
    if (!e)
        return 0;
    if (!is_new) {
        write_lock_bh(&umac_hash_lock);
        entry_append_locked(e, sender, "Match found for actual entry\n");
        write_unlock_bh(&umac_hash_lock);
        return 0;
    }
    write_lock_bh(&umac_hash_lock);
    e->forwarders[0] = sender;
    e->num_forwarders = 1;
    write_unlock_bh(&umac_hash_lock);
    if (key.vlan.numVlan > 0) {
        if (fwd_debug > debug_level_low)
            printk(KERN_DEBUG "Added broadcast/multicast specific hash table entry for these VLANs\n");
        memset(key.addr16, 0, sizeof(key.addr16));
        z = umac_hash_add(port_info, &key, &z_new);
        if (z) {
            write_lock_bh(&umac_hash_lock);
            entry_append_locked(z, sender, "Match found for special (non unicast) entry\n");
            write_unlock_bh(&umac_hash_lock);
        }
    }
    if (port_info && sender == port_info->port)
        PORT_COUNT(port_info, key.vlan.numVlan ? local_macs_learnt_with_vlan : local_macs_learnt_without_vlan);
    else if (port_info)
        PORT_COUNT(port_info, key.vlan.numVlan ? remote_macs_learnt_with_vlan : remote_macs_learnt_without_vlan);
    return 1;
}

static forwarder_t **lookup_forwarders(struct sk_buff *skb, u32 *count, int vlan_only, const char *miss)
{
    struct mac_hash_key key;
    struct umac_hash_entry *e;
    forwarder_t **list = NULL;

    *count = 0;
    if (key_from_skb(skb, &key, 1))
        return NULL;
    if (vlan_only)
        memset(key.addr16, 0, sizeof(key.addr16));
    read_lock_bh(&umac_hash_lock);
    e = lookup_locked(&key);
    if (e) {
        list = e->forwarders;
        *count = e->num_forwarders;
        fwd_count(&e->debug_info);
    }
    read_unlock_bh(&umac_hash_lock);
    if (!e && fwd_debug > debug_level_low)
        printk(KERN_DEBUG "%s", miss);
    return list;
}

forwarder_t **GetAppropriateUnicastForwarders(struct forwarder_port_info *port_info, struct sk_buff *skb,
                                              u32 *count)
{
    (void)port_info;
    return lookup_forwarders(skb, count, 0, "No forwarder found for this packet\n");
}

forwarder_t **GetAppropriateVLanForwarders(struct forwarder_port_info *port_info, struct sk_buff *skb, u32 *count)
{
    (void)port_info;
    return lookup_forwarders(skb, count, 1, "No VLAN forwarder found for this packet\n");
}

struct sk_buff *build_skb_from_umac_hash_entry(const struct umac_hash_entry *entry)
{
    struct sk_buff *skb = alloc_skb(64, GFP_ATOMIC);
    int i;
    u8 *p;

    if (!skb)
        return NULL;
    skb_reserve(skb, 38);
    p = skb_push(skb, 2);
    p[0] = 0;
    p[1] = 0;
    for (i = (int)entry->key.vlan.numVlan - 1; i >= 0; i--) {
        if (i >= LLM_MAX_VLANS)
            continue;
        p = skb_push(skb, 4);
        p[0] = (u8)(entry->key.vlan.vlan[i].protocol >> 8);
        p[1] = (u8)entry->key.vlan.vlan[i].protocol;
        p[2] = (u8)(entry->key.vlan.vlan[i].tci >> 8);
        p[3] = (u8)entry->key.vlan.vlan[i].tci;
    }
    p = skb_push(skb, ETH_ALEN);
    memcpy(p, entry->key.addr16, ETH_ALEN);
    p = skb_push(skb, ETH_ALEN);
    memset(p, 0, ETH_ALEN); /* not read by the receiver */
    skb_reset_mac_header(skb);
    return skb;
}

static int owned_by(const struct umac_hash_entry *e, const forwarder_t *f)
{
    u32 i;

    for (i = 0; i < e->num_forwarders; i++)
        if (e->forwarders[i] == f)
            return 1;
    return 0;
}

int ovforwarder_sync_all_mac_to_new_forwarder(struct forwarder_port_info *port_info, forwarder_t *forwarder)
{
    struct umac_hash_entry *e;
    u32 b;

    read_lock_bh(&umac_hash_lock);
    for (b = 0; b < UMAC_HASH_SIZE; b++) {
        list_for_each_entry(e, &umac_hash_table[b], list) {
            struct sk_buff *skb;
            if (!(e->key.addr16[0] | e->key.addr16[1] | e->key.addr16[2]) || !owned_by(e, port_info->port))
                continue;
            skb = build_skb_from_umac_hash_entry(e);
            if (skb)
                ovforwarder_llm_outgoing_mac_share_handler(port_info, skb, forwarder);
        }
    }
    read_unlock_bh(&umac_hash_lock);
    return 0;
}

int umac_hash_destroy_hashtable(void)
{
    struct umac_hash_entry *e, *n;
    u32 b;

    if (!umac_hash_table)
        return 0;
    write_lock_bh(&umac_hash_lock);
    for (b = 0; b < UMAC_HASH_SIZE; b++)
        list_for_each_entry_safe(e, n, &umac_hash_table[b], list) {
            list_del(&e->list);
            kmem_cache_free(forwarder_switching_cache, e);
        }
    write_unlock_bh(&umac_hash_lock);
    return 0;
}

void umac_hash_show(struct seq_file *m)
{
    struct umac_hash_entry *e;
    unsigned int n = 0;
    char s[32];
    u32 b, i;

    read_lock_bh(&umac_hash_lock);
    for (b = 0; b < UMAC_HASH_SIZE; b++) {
        list_for_each_entry(e, &umac_hash_table[b], list) {
            const u8 *mac = (const u8 *)e->key.addr16;
            seq_printf(m, "Entry-%u: ", ++n);
            if (mac[0] | mac[1] | mac[2] | mac[3] | mac[4] | mac[5])
                seq_printf(m, "MAC=%02X:%02X:%02X:%02X:%02X:%02X ", mac[0], mac[1], mac[2], mac[3], mac[4],
                           mac[5]);
            for (i = 0; i < e->key.vlan.numVlan && i < LLM_MAX_VLANS; i++)
                seq_printf(m, "VLAN-%u=%u, ", i, e->key.vlan.vlan[i].tci & 0x0FFF);
            if (!e->num_forwarders) {
                seq_puts(m, "!!! INVALID ENTRY. FIX THIS. !!!");
            } else {
                seq_printf(m, "%u forwarders, ", e->num_forwarders);
                for (i = 0; i < e->num_forwarders; i++)
                    seq_printf(m, "%s, ", ov_forwarder_addr_str(&e->forwarders[i]->port_addr, s, sizeof(s)));
            }
            seq_printf(m, "%s=%llu, ", "RX-MATCH", (unsigned long long)(u32)atomic_read(&e->debug_info));
            seq_puts(m, "\n");
        }
    }
    read_unlock_bh(&umac_hash_lock);
}
