/* ov_forwarder: the forwarder database of the local port, the backplane
 * peers, and the control device with its twelve ioctls. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/uaccess.h>
#include <linux/capability.h>
#include <linux/ktime.h>
#include <linux/timekeeping.h>

#include "ov_forwarder.h"

struct forwarder_port_info *ov_forwarder_ports[1];
LIST_HEAD(backplane_peer_db);
rwlock_t backplane_peer_db_lock;
/* 127.0.0.1 until ioctl 1 names the backplane address */
__be32 ov_forwarder_backplane_addr = cpu_to_be32(0x7f000001);

static u32 ip_order(__be32 a)
{
    return be32_to_cpu(a);
}

/* The third octet is the card number: 1..16, or the same cards plus 128. */
int ov_forwarder_addr_is_valid(__be32 ip_addr)
{
    const u8 *b = (const u8 *)&ip_addr;

    return (b[2] >= 1 && b[2] <= OV_FORWARDER_MAX_CARD) || (b[2] >= 129 && b[2] <= 128 + OV_FORWARDER_MAX_CARD);
}

const char *ov_forwarder_ip_str(__be32 ip_addr, char *buf, size_t len)
{
    const u8 *b = (const u8 *)&ip_addr;

    snprintf(buf, len, "%u.%u.%u.%u", b[0], b[1], b[2] > 128 ? b[2] - 128 : b[2], b[3]);
    return buf;
}

const char *ov_forwarder_addr_str(const struct ov_forwarder_port_addr *a, char *buf, size_t len)
{
    size_t n;

    ov_forwarder_ip_str(a->ip_addr, buf, len);
    n = strlen(buf);
    if (a->port_id && n < len)
        snprintf(buf + n, len - n, ":%d", (int)a->port_id);
    return buf;
}

/* ---- backplane peers (module-wide, one per address) ----------------------- */
static struct backplane_peer *peer_find_locked(__be32 ip_addr)
{
    struct backplane_peer *p;

    list_for_each_entry(p, &backplane_peer_db, node)
        if (p->ip_addr == ip_addr)
            return p;
    return NULL;
}

struct backplane_peer *backplane_peer_get(__be32 ip_addr)
{
    struct backplane_peer *p, *pos;

    write_lock_bh(&backplane_peer_db_lock);
    p = peer_find_locked(ip_addr);
    if (!p) {
        p = kmem_cache_zalloc(forwarder_bp_peer_cache, GFP_ATOMIC);
        if (p) {
            p->ip_addr = ip_addr;
            p->tx_seq = 1;
            p->rx_seq = 0;
            rwlock_init(&p->lock);
            list_for_each_entry(pos, &backplane_peer_db, node)
                if (ip_order(pos->ip_addr) > ip_order(ip_addr))
                    break;
            list_add_tail(&p->node, &pos->node);
        }
    }
    write_unlock_bh(&backplane_peer_db_lock);
    return p;
}

void backplane_peers_free(void)
{
    struct backplane_peer *p, *n;

    write_lock_bh(&backplane_peer_db_lock);
    list_for_each_entry_safe(p, n, &backplane_peer_db, node) {
        list_del(&p->node);
        kmem_cache_free(forwarder_bp_peer_cache, p);
    }
    write_unlock_bh(&backplane_peer_db_lock);
}

/* ---- groups and forwarders (callers hold forwarder_db_lock) --------------- */
static struct resource_group *rg_find_locked(struct forwarder_port_info *pi, __be32 ip_addr)
{
    struct resource_group *rg;

    list_for_each_entry(rg, &pi->forwarder_db, node)
        if (rg->ip_addr == ip_addr)
            return rg;
    return NULL;
}

forwarder_t *forwarder_find_locked(struct forwarder_port_info *pi, const struct ov_forwarder_port_addr *a)
{
    struct resource_group *rg = rg_find_locked(pi, a->ip_addr);
    forwarder_t *f;

    if (!rg)
        return NULL;
    list_for_each_entry(f, &rg->forwarders, node)
        if (f->port_addr.port_id == a->port_id)
            return f;
    return NULL;
}

forwarder_t *forwarder_add(struct forwarder_port_info *pi, const struct ov_forwarder_port_addr *a,
                           int init_local_port)
{
    struct resource_group *rg, *pos;
    forwarder_t *f, *fpos;
    int new_rg = 0;
    char s[32];

    if (!ov_forwarder_addr_is_valid(a->ip_addr)) {
        const u8 *b = (const u8 *)&a->ip_addr;
        printk(KERN_ERR "Card-%u, Port-%u is out of bound (max-card-number=%u)\n",
               b[2] > 128 ? b[2] - 128 : b[2], a->port_id ? 1u : b[3], OV_FORWARDER_MAX_CARD);
        return NULL;
    }
    write_lock_bh(&pi->forwarder_db_lock);
    f = forwarder_find_locked(pi, a);
    if (f) {
        if (f->flags & FWD_DELETED) {
            write_lock_bh(&f->lock);
            f->tx_seq = 1;
            f->rx_seq = 0;
            write_unlock_bh(&f->lock);
            f->flags = 0;
            f->rg->available_ports |= 1;
            pi->num_forwarders++;
        }
        goto out;
    }
    if (pi->num_forwarders > OV_FORWARDER_MAX_FWDRS - 1) {
        printk(KERN_ERR "Forwarder database is full (with %u forwarders)\nCannot add new forwarder.\n",
               pi->num_forwarders);
        goto out;
    }
    rg = rg_find_locked(pi, a->ip_addr);
    if (!rg) {
        rg = kmem_cache_zalloc(forwarder_rg_cache, GFP_ATOMIC);
        if (!rg) {
            printk(KERN_ERR "Could not create resource %s. Not adding port %d.\n",
                   ov_forwarder_ip_str(a->ip_addr, s, sizeof(s)), (int)a->port_id);
            goto out;
        }
        rg->ip_addr = a->ip_addr;
        INIT_LIST_HEAD(&rg->forwarders);
        rg->backplane_endpoint = backplane_peer_get(a->ip_addr);
        if (!rg->backplane_endpoint) {
            kmem_cache_free(forwarder_rg_cache, rg);
            goto out;
        }
        new_rg = 1;
    }
    f = kmem_cache_zalloc(forwarder_db_cache, GFP_ATOMIC);
    if (!f) {
        if (new_rg)
            kmem_cache_free(forwarder_rg_cache, rg);
        goto out;
    }
    if (new_rg) {
        list_for_each_entry(pos, &pi->forwarder_db, node)
            if (ip_order(pos->ip_addr) > ip_order(rg->ip_addr))
                break;
        list_add_tail(&rg->node, &pos->node);
    }
    f->port_addr = *a;
    f->tx_seq = 1;
    f->rx_seq = 0;
    f->rg = rg;
    rwlock_init(&f->lock);
    list_for_each_entry(fpos, &rg->forwarders, node)
        if (fpos->port_addr.port_id > a->port_id)
            break;
    list_add_tail(&f->node, &fpos->node);
    if (!init_local_port)
        pi->num_forwarders++;
    rg->available_ports |= 1;
out:
    write_unlock_bh(&pi->forwarder_db_lock);
    return f;
}

/* caller holds forwarder_db_lock for writing */
forwarder_t *forwarder_activate(struct forwarder_port_info *pi, const struct ov_forwarder_port_addr *a, int activate,
                                u32 mode)
{
    forwarder_t *f = forwarder_find_locked(pi, a);

    if (!f)
        return NULL;
    if (activate)
        f->flags |= mode;
    else
        f->flags &= ~mode;
    return f;
}

/* caller holds forwarder_db_lock */
static forwarder_t *best_tx_forwarder_locked(struct forwarder_port_info *pi)
{
    struct resource_group *rg;
    forwarder_t *f;

    if (!pi->port)
        return NULL;
    list_for_each_entry(rg, &pi->forwarder_db, node) {
        if (rg == pi->port->rg)
            continue;
        list_for_each_entry(f, &rg->forwarders, node)
            if (f->flags & FWD_TX_ACTIVE)
                return f;
    }
    return NULL;
}

forwarder_t *get_best_tx_forwarder(struct forwarder_port_info *pi)
{
    forwarder_t *f;

    read_lock_bh(&pi->forwarder_db_lock);
    f = best_tx_forwarder_locked(pi);
    read_unlock_bh(&pi->forwarder_db_lock);
    return f;
}

static void destroy_rg(struct resource_group *rg)
{
    forwarder_t *f, *n;

    list_for_each_entry_safe(f, n, &rg->forwarders, node) {
        list_del(&f->node);
        kmem_cache_free(forwarder_db_cache, f);
    }
    list_del(&rg->node);
    kmem_cache_free(forwarder_rg_cache, rg);
}

void forwarders_destroy(struct forwarder_port_info *pi)
{
    struct resource_group *rg, *n;

    printk(KERN_INFO "Destroying all %u forwarders\n", pi->num_forwarders);
    write_lock_bh(&pi->forwarder_db_lock);
    if (pi->port) {
        ovforwarder_purge_queues(pi);
        list_for_each_entry_safe(rg, n, &pi->forwarder_db, node)
            destroy_rg(rg);
        /* the table holds only this port's forwarders: every entry loses
         * all of them and goes */
        umac_hash_destroy_hashtable();
    }
    pi->port = NULL;
    pi->best_forwarder = NULL;
    pi->num_forwarders = 0;
    INIT_LIST_HEAD(&pi->forwarder_db);
    write_unlock_bh(&pi->forwarder_db_lock);
}

struct forwarder_port_info *GetPortInfoFromPortId(u32 port_id)
{
    struct forwarder_port_info *pi;

    if (port_id != 0) {
        if (net_ratelimit())
            printk(KERN_ERR "ovforwarder: port id %d is invalid\n", (int)port_id);
        return NULL;
    }
    pi = READ_ONCE(ov_forwarder_ports[0]);
    if (!pi && net_ratelimit())
        printk(KERN_ERR "ovforwarder: port %d is not ready\n", (int)port_id);
    return pi;
}

struct forwarder_port_info *GetPortInfoFromPacket(struct sk_buff *skb, int is_rx)
{
    (void)skb;
    (void)is_rx;
    return READ_ONCE(ov_forwarder_ports[0]);
}

static int add_own_forwarder(struct forwarder_port_info *pi)
{
    struct ov_forwarder_port_addr me = {ov_forwarder_backplane_addr, 0};
    forwarder_t *f = forwarder_add(pi, &me, 1);

    if (!f)
        return -ENOMEM;
    write_lock_bh(&pi->forwarder_db_lock);
    f->flags = 0;
    pi->port = f;
    write_unlock_bh(&pi->forwarder_db_lock);
    return 0;
}

int ovforwarder_init_port(u32 port_id)
{
    struct forwarder_port_info *pi = ov_forwarder_ports[0];
    int r;

    if (pi) {
        /* after ioctl 12 the record stays: the port comes back with a new
         * own forwarder */
        if (pi->port)
            return -EINVAL;
        return add_own_forwarder(pi);
    }
    pi = kmem_cache_zalloc(forwarder_port_info_cache, GFP_KERNEL);
    if (!pi)
        return -ENOMEM;
    INIT_LIST_HEAD(&pi->forwarder_db);
    rwlock_init(&pi->forwarder_db_lock);
    skb_queue_head_init(&pi->llm_inbound_pkt_queue);
    skb_queue_head_init(&pi->llm_outbound_pkt_queue);
    spin_lock_init(&pi->llm_outbound_pkt_queue_lock);
    pi->orvanet_dev = dev_get_by_name(&init_net, "ovint0");
    if (!pi->orvanet_dev) {
        kmem_cache_free(forwarder_port_info_cache, pi);
        return -ENODEV;
    }
    r = add_own_forwarder(pi);
    if (r) {
        dev_put(pi->orvanet_dev);
        kmem_cache_free(forwarder_port_info_cache, pi);
        return r;
    }
    WRITE_ONCE(ov_forwarder_ports[0], pi);
    if (fwd_debug > debug_level_low)
        printk(KERN_INFO "ovforwarder: port %d added\n", (int)port_id);
    return 0;
}

void ovforwarder_clean_ports(void)
{
    struct forwarder_port_info *pi = ov_forwarder_ports[0];

    if (!pi)
        return;
    ovforwarder_purge_queues(pi);
    forwarders_destroy(pi);
    if (pi->orvanet_dev)
        dev_put(pi->orvanet_dev);
    WRITE_ONCE(ov_forwarder_ports[0], NULL);
    kmem_cache_free(forwarder_port_info_cache, pi);
}

/* caller holds forwarder_db_lock for writing */
static void switch_forwarding_off(struct forwarder_port_info *pi)
{
    struct timespec64 ts;

    pi->port->flags |= PORT_FWD_OFF;
    ktime_get_real_ts64(&ts);
    pi->time_last_fwd_off_sec = ts.tv_sec;
    pi->time_last_fwd_off_usec = ts.tv_nsec / 1000;
    flush_all_tx_pkts(pi);
}

/* ioctls 5 and 7; returns 1 when the previous best forwarder is to be passed
 * back in *prev */
static int transmitter_change(struct forwarder_port_info *pi, const struct ov_forwarder_port_addr *a, int activate,
                              struct ov_forwarder_port_addr *prev)
{
    forwarder_t *f, *old_best, *best;
    u32 before;
    int pass = 0;

    write_lock_bh(&pi->forwarder_db_lock);
    before = pi->port->flags;
    f = forwarder_activate(pi, a, activate, FWD_TX_ACTIVE);
    if (f && f == pi->port) {
        if (f->flags != before && !(f->flags & FWD_SEAMLESS) && pi->best_forwarder) {
            if (fwd_debug > debug_level_low)
                printk(KERN_INFO "%s: Switching off forwarding\n", "ovforwarder_port_status_change_handle");
            switch_forwarding_off(pi);
        }
        goto out;
    }
    old_best = pi->best_forwarder;
    best = best_tx_forwarder_locked(pi);
    pi->best_forwarder = best;
    if (best == old_best || !old_best)
        goto out;
    if (!(pi->port->flags & (FWD_TX_ACTIVE | FWD_SEAMLESS))) {
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "%s: Switching off forwarding\n", "ovforwarder_user_notify_fwd_shift");
        switch_forwarding_off(pi);
        *prev = old_best->port_addr;
        pass = 1;
    }
out:
    write_unlock_bh(&pi->forwarder_db_lock);
    return pass;
}

static void forwarder_delete(struct forwarder_port_info *pi, const struct ov_forwarder_port_addr *a)
{
    forwarder_t *f;

    write_lock_bh(&pi->forwarder_db_lock);
    f = forwarder_find_locked(pi, a);
    /* the local port does not count among the forwarders, and a deleted one
     * is counted out already */
    if (f && f != pi->port && !(f->flags & FWD_DELETED)) {
        f->rg->available_ports &= ~1u;
        pi->num_forwarders--;
        f->flags &= ~FWD_TX_ACTIVE;
        f->flags |= FWD_DELETED;
        if (pi->best_forwarder == f)
            pi->best_forwarder = best_tx_forwarder_locked(pi);
    }
    write_unlock_bh(&pi->forwarder_db_lock);
}

static void port_forwarding(struct forwarder_port_info *pi, u32 val)
{
    struct timespec64 ts;

    write_lock_bh(&pi->forwarder_db_lock);
    if (val) {
        pi->port->flags &= ~PORT_FWD_OFF;
        ktime_get_real_ts64(&ts);
        pi->time_last_fwd_on_sec = ts.tv_sec;
        pi->time_last_fwd_on_usec = ts.tv_nsec / 1000;
        if (pi->time_last_fwd_off_sec > 0) {
            s64 secs = pi->time_last_fwd_on_sec - pi->time_last_fwd_off_sec;
            if (pi->time_last_fwd_on_usec < pi->time_last_fwd_off_usec)
                secs--;
            if (secs > 0)
                fwd_count_max(&pi->port_debug_info[max_time_fwd_off], (unsigned int)secs);
        }
    } else {
        switch_forwarding_off(pi);
    }
    write_unlock_bh(&pi->forwarder_db_lock);
}

static struct forwarder_port_info *ready_port(int line)
{
    struct forwarder_port_info *pi = GetPortInfoFromPortId(0);

    if (pi && pi->port)
        return pi;
    if (pi && net_ratelimit())
        printk(KERN_ERR "ovforwarder: port %d is not ready\n", 0);
    printk(KERN_ERR "%s:%d: operation failed as port id %d not created yet\n", "ovforwarder_ioctl", line, 0);
    return NULL;
}

static const char *const op_failed[] = {
    NULL,
    "OV_FORWARDER_INIT_BACKPLANE operation failed\n",
    "OV_FORWARDER_INIT_PORT operation failed\n",
    "OV_FORWARDER_ADD_FORWARDER operation failed\n",
    "OV_FORWARDER_DEL_FORWARDER operation failed\n",
    "OV_FORWARDER_ACTIVATE_TX operation failed\n",
    "OV_FORWARDER_ACTIVATE_RX operation failed\n",
    "OV_FORWARDER_DEACTIVATE_TX operation failed\n",
    "OV_FORWARDER_DEACTIVATE_RX operation failed\n",
    "OV_FORWARDER_PORT_FORWARDING operation failed\n",
    "OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER operation failed\n",
    "OV_FORWARDER_GET_CURR_FORWARDER operation failed\n",
    NULL,
};

long ovforwarder_ioctl(struct inode *inode, struct file *file, unsigned int cmd, unsigned long arg)
{
    void __user *uarg = (void __user *)arg;
    struct ov_forwarder_ioctl_data data;
    struct ov_forwarder_ioctl_data2 data2;
    struct forwarder_port_info *pi;
    u32 port_id;
    __be32 addr;
    char s[32];

    (void)inode;
    (void)file;
    if (cmd == 0 || cmd > OV_FORWARDER_DESTROY_ALL_FORWARDERS) {
        printk(KERN_ERR "Received invalid ioctl() request %u from user\n", cmd);
        return -EINVAL;
    }
    /* the forwarder steers a whole port's traffic: administrators only */
    if (!capable(CAP_NET_ADMIN))
        return -EPERM;
    if (cmd != OV_FORWARDER_INIT_BACKPLANE && cmd != OV_FORWARDER_DESTROY_ALL_FORWARDERS &&
        !forwarder_backplane_is_ready()) {
        printk(KERN_ERR "operation failed as backplane is unavailable\n");
        return -EINVAL;
    }

    switch (cmd) {
    case OV_FORWARDER_INIT_BACKPLANE:
        if (copy_from_user(&addr, uarg, sizeof(addr))) {
            printk(KERN_ERR "%s", op_failed[cmd]);
            return -EFAULT;
        }
        if (addr)
            ov_forwarder_backplane_addr = addr;
        if (!forwarder_backplane_is_ready())
            forwarder_sock_init();
        return 0;

    case OV_FORWARDER_INIT_PORT:
        if (copy_from_user(&port_id, uarg, sizeof(port_id))) {
            printk(KERN_ERR "Copy port id from user failed\n");
            printk(KERN_ERR "%s", op_failed[cmd]);
            return -EFAULT;
        }
        if (ovforwarder_init_port(0)) {
            printk(KERN_ERR "OV_FORWARDER_INIT_PORT operation failed while creating port\n");
            return -EFAULT;
        }
        return 0;

    case OV_FORWARDER_DESTROY_ALL_FORWARDERS:
        if (copy_from_user(&port_id, uarg, sizeof(port_id))) {
            printk(KERN_ERR "Copy port id from user failed\n");
            return -EFAULT;
        }
        pi = READ_ONCE(ov_forwarder_ports[0]);
        if (pi)
            forwarders_destroy(pi);
        return 0;

    case OV_FORWARDER_PORT_FORWARDING:
    case OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER:
        if (copy_from_user(&data2, uarg, sizeof(data2))) {
            printk(KERN_ERR "copy ioctl data2 from user failed\n");
            printk(KERN_ERR "%s", op_failed[cmd]);
            return -EFAULT;
        }
        pi = ready_port(__LINE__);
        if (!pi)
            return -EINVAL;
        if (cmd == OV_FORWARDER_PORT_FORWARDING) {
            port_forwarding(pi, data2.val);
        } else {
            write_lock_bh(&pi->forwarder_db_lock);
            if (data2.val)
                pi->port->flags |= FWD_SEAMLESS;
            else
                pi->port->flags &= ~FWD_SEAMLESS;
            write_unlock_bh(&pi->forwarder_db_lock);
        }
        return 0;

    default:
        break;
    }

    /* operations on a forwarder record */
    if (copy_from_user(&data, uarg, sizeof(data))) {
        printk(KERN_ERR "copy ioctl data from user failed\n");
        printk(KERN_ERR "%s", op_failed[cmd]);
        return -EFAULT;
    }
    pi = ready_port(__LINE__);
    if (!pi)
        return -EINVAL;

    switch (cmd) {
    case OV_FORWARDER_ADD_FORWARDER: {
        forwarder_t *f;
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "port %d: add %s\n", (int)data.local_port_id,
                   ov_forwarder_addr_str(&data.port_addr, s, sizeof(s)));
        f = forwarder_add(pi, &data.port_addr, 0);
        if (!f) {
            printk(KERN_ERR "%s", op_failed[cmd]);
            return -EFAULT;
        }
        ovforwarder_sync_all_mac_to_new_forwarder(pi, f);
        return 0;
    }
    case OV_FORWARDER_DEL_FORWARDER:
        if (fwd_debug > debug_level_low)
            printk(KERN_INFO "port %d: del %s\n", (int)data.local_port_id,
                   ov_forwarder_addr_str(&data.port_addr, s, sizeof(s)));
        forwarder_delete(pi, &data.port_addr);
        return 0;
    case OV_FORWARDER_ACTIVATE_TX:
    case OV_FORWARDER_DEACTIVATE_TX: {
        struct ov_forwarder_port_addr prev;
        if (transmitter_change(pi, &data.port_addr, cmd == OV_FORWARDER_ACTIVATE_TX, &prev) &&
            copy_to_user((u8 __user *)uarg + offsetof(struct ov_forwarder_ioctl_data, prev_fwdr_addr), &prev,
                         sizeof(prev)))
            printk(KERN_ERR "Operation failed.\nReason: Cannot pass previous best forwarder IP Address \n");
        return 0;
    }
    case OV_FORWARDER_ACTIVATE_RX:
    case OV_FORWARDER_DEACTIVATE_RX:
        write_lock_bh(&pi->forwarder_db_lock);
        forwarder_activate(pi, &data.port_addr, cmd == OV_FORWARDER_ACTIVATE_RX, FWD_RX_ACTIVE);
        write_unlock_bh(&pi->forwarder_db_lock);
        return 0;
    case OV_FORWARDER_GET_CURR_FORWARDER: {
        forwarder_t *best;
        read_lock_bh(&pi->forwarder_db_lock);
        best = pi->best_forwarder;
        if (best) {
            data.port_addr = best->port_addr;
            memset(&data.prev_fwdr_addr, 0, sizeof(data.prev_fwdr_addr));
        }
        read_unlock_bh(&pi->forwarder_db_lock);
        if (!best) {
            printk(KERN_ERR "Best forwarder not available yet\n");
            return -EINVAL;
        }
        if (copy_to_user(uarg, &data, sizeof(data))) {
            printk(KERN_ERR "OV_FORWARDER_GET_CURR_FORWARDER operation failed.\nReason: Cannot pass best "
                            "forwarder IP Address \n");
            return -EFAULT;
        }
        return 0;
    }
    default:
        return -EINVAL;
    }
}

static int ovforwarder_open(struct inode *inode, struct file *file)
{
    (void)inode;
    (void)file;
    return 0;
}

static int ovforwarder_release(struct inode *inode, struct file *file)
{
    (void)inode;
    (void)file;
    return 0;
}

static long ovforwarder_unlocked_ioctl(struct file *file, unsigned int cmd, unsigned long arg)
{
    return ovforwarder_ioctl(file_inode(file), file, cmd, arg);
}

static long ovforwarder_ioctl_compat(struct file *file, unsigned int cmd, unsigned long arg)
{
    return ovforwarder_ioctl(file_inode(file), file, cmd, arg);
}

const struct file_operations ovforwarder_fops = {
    .owner = THIS_MODULE,
    .open = ovforwarder_open,
    .release = ovforwarder_release,
    .unlocked_ioctl = ovforwarder_unlocked_ioctl,
    .compat_ioctl = ovforwarder_ioctl_compat,
};
