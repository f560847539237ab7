/* ov_forwarder: module life, counters and /proc/net/forwarder_debug. */
#include <linux/module.h>
#include <linux/moduleparam.h>
#include <linux/kernel.h>
#include <linux/init.h>
#include <linux/slab.h>
#include <linux/proc_fs.h>
#include <linux/seq_file.h>
#include <linux/vmalloc.h>

#include "ov_forwarder.h"

MODULE_LICENSE("GPL");
MODULE_DESCRIPTION("Traffic sharing between the ports of a chassis over the backplane");

/* 0 turns all counting off; messages of levels 2 and 3 are the chatty ones */
int fwd_debug = debug_level_low;
module_param(fwd_debug, int, 0444);

atomic_t debug_info[OV_FWD_STAT_MAX];
struct kmem_cache *forwarder_db_cache, *forwarder_bp_peer_cache, *forwarder_rg_cache, *forwarder_port_info_cache,
    *forwarder_switching_cache;
static int ovforwarder_major;
static struct proc_dir_entry *debug_entry;

const char *const stat_names[OV_FWD_STAT_MAX] = {
    "ERRORS:                Initial backplane read  =",
    "Dropped Packets:       Rx vnet  [DST UNKNOWN]  =",
    "Dropped Packets:       INBOUND  [port UNKNOWN] =",
    "Dropped Packets:       OUTBOUND [port UNKNOWN] =",
    "Dropped Packets:       INBOUND  [LLM DROPPED]  =",
    "Loopback Packets:      to other port           =",
    "Tx IN pkt thread:      max burst time  (msec)  =",
    "Tx IN pkt thread:      max burst count (pkts)  =",
    "Tx OUT pkt thread:     max burst time  (msec)  =",
    "Tx OUT pkt thread:     max burst count (pkts)  =",
    "Rx pkt thread:         max burst time  (msec)  =",
    "Rx pkt thread:         max burst count (pkts)  =",
    "Tx IN backplane pkt:   max UDP payload (bytes) =",
    "Rx IN backplane pkt:   max UDP payload (bytes) =",
    "Tx OUT backplane pkt:  max UDP payload (bytes) =",
    "Rx OUT backplane pkt:  max UDP payload (bytes) =",
};

const char *const port_stat_names[OV_FWD_PORT_STAT_MAX] = {
    "OUT Packets:           to wire                         =",
    "IN Packets:            from wire                       =",
    "OUT Packets:           to other port                   =",
    "OUT Packets:           from other port                 =",
    "IN Packets:            to other port                   =",
    "IN Unicast Pkts:       from other port                 =",
    "IN Multicast Pkts:     from other port                 =",
    "IN Packets:            to all ports                    =",
    "IN Packets:            to stack                        =",
    "OUT Packets:           from stack                      =",
    "OUT Packets:           from stack (scattered)          =",
    "Dropped Packets:       INBOUND                         =",
    "Dropped Packets:       INBOUND [RX OFF]                =",
    "Dropped Packets:       OUTBOUND [NO BEST FORWARDER]    =",
    "Dropped Packets:       OUTBOUND [PKT QUEUE OVERFLOW]   =",
    "Dropped Packets:       OUTBOUND [REMOTE]               =",
    "Dropped Packets:       OUTBOUND [FLUSHED]              =",
    "Dropped Packets:       Rx vnet  [SRC UNKNOWN]          =",
    "Dropped Packets:       Rx vnet  [SRC DELETED]          =",
    "Local MACs learnt:     Without VLAN                    =",
    "Local MACs learnt:     With VLAN                       =",
    "Remote MACs learnt:    Without VLAN                    =",
    "Remote MACs learnt:    With VLAN                       =",
    "MAC Sharing:           TX                              =",
    "MAC Sharing:           TX Specific Forwarder           =",
    "MAC Sharing:           RX                              =",
    "Packets Remaining:     Backplane socket                =",
    "Data Remaining:        Backplane socket                =",
    "Success:               Backplane Tx                    =",
    "WARNING:               Backplane Tx congestion         =",
    "ERRORS:                Backplane Tx drop               =",
    "ERRORS:                Backplane Tx err other          =",
    "ERRORS:                Rx packet loss (vnet)           =",
    "ERRORS:                Rx packet Misorder              =",
    "Maximum time forwarding was turned off (sec)           =",
    "Discarded:             Incoming packets                =",
    "Discarded:             Outgoing packets                =",
    "Discarded:             Outgoing packets [port not set] =",
    "Discarded:             Outgoing packets [PORT_FWD_OFF] =",
};

const char *const per_forwarder_stat_names[OV_FWD_FWD_STAT_MAX] = {
    "TX-OUT", "TX-IN", "RX-OUT", "RX-IN", "RX-OUT-DROP", "START-HOLES", "HOLES", "TX-MAC", "RX-MAC",
};

static unsigned long long cval(const atomic_t *c)
{
    return (unsigned long long)(u32)atomic_read(c);
}

static const char *yes_no(int v)
{
    return v ? "Yes" : "No";
}

static void show_fwd_counters(struct seq_file *m, struct per_forwarder_debug_info *d)
{
    int i;

    for (i = 0; i < OV_FWD_FWD_STAT_MAX; i++)
        seq_printf(m, "%s=%llu, ", per_forwarder_stat_names[i], cval(&d->c[i]));
}

int debug_show(struct seq_file *m, void *v)
{
    struct forwarder_port_info *pi = READ_ONCE(ov_forwarder_ports[0]);
    struct backplane_peer *peer;
    struct resource_group *rg;
    forwarder_t *f;
    unsigned int num = 0;
    char s[32];
    int i;

    (void)v;
    if (fwd_debug == debug_level_none) {
        seq_puts(m, "enable debug flag to get forwarder statistics\n");
        return 0;
    }
    if (pi)
        seq_printf(m, "%u ports added\n\n", 1u);
    else
        seq_puts(m, "No port added\n\n");
    for (i = 0; i < OV_FWD_STAT_MAX; i++)
        seq_printf(m, "%s %llu\n", stat_names[i], cval(&debug_info[i]));
    if (!pi)
        return 0;
    seq_printf(m, "\nport %u:\n\n", 0u);
    for (i = 0; i < OV_FWD_PORT_STAT_MAX; i++)
        seq_printf(m, "%s %llu\n", port_stat_names[i], cval(&pi->port_debug_info[i]));

    read_lock_bh(&pi->forwarder_db_lock);
    seq_printf(m, "%u forwarders active:\n", pi->num_forwarders);
    if (!pi->num_forwarders) {
        seq_puts(m, "No forwarders present at the moment\n");
    } else {
        list_for_each_entry(rg, &pi->forwarder_db, node) {
            list_for_each_entry(f, &rg->forwarders, node) {
                if (f == pi->port) {
                    seq_printf(m, "Me (%s) Tx=%s, Rx=%s, Forwarding Traffic=%s, Traffic Switching Mode=%s\n",
                               ov_forwarder_addr_str(&f->port_addr, s, sizeof(s)),
                               yes_no(f->flags & FWD_TX_ACTIVE), yes_no(f->flags & FWD_RX_ACTIVE),
                               (f->flags & PORT_FWD_OFF) ? "No" : "Yes",
                               (f->flags & FWD_SEAMLESS) ? "Auto" : "Manual");
                    continue;
                }
                seq_printf(m, "Forwarder-%u (%s) Tx=%s, Deleted=%s, Best=%s ", ++num,
                           ov_forwarder_addr_str(&f->port_addr, s, sizeof(s)), yes_no(f->flags & FWD_TX_ACTIVE),
                           yes_no(f->flags & FWD_DELETED), yes_no(f == pi->best_forwarder));
                read_lock_bh(&f->lock);
                show_fwd_counters(m, &f->debug_info);
                read_unlock_bh(&f->lock);
                seq_puts(m, "\n");
            }
        }
    }
    read_unlock_bh(&pi->forwarder_db_lock);

    read_lock_bh(&backplane_peer_db_lock);
    list_for_each_entry(peer, &backplane_peer_db, node) {
        seq_printf(m, "\n\nBackplane peer %s\n\n", ov_forwarder_ip_str(peer->ip_addr, s, sizeof(s)));
        show_fwd_counters(m, &peer->debug_info);
    }
    read_unlock_bh(&backplane_peer_db_lock);

    seq_puts(m, "\n--- MAC/VLAN Forwarding Table ---\n");
    umac_hash_show(m);
    return 0;
}

static int debug_open(struct inode *inode, struct file *file)
{
    (void)inode;
    return single_open(file, debug_show, NULL);
}

static const struct proc_ops debug_ops = {
    .proc_open = debug_open,
    .proc_read = seq_read,
    .proc_lseek = seq_lseek,
    .proc_release = single_release,
};

static void caches_destroy(void)
{
    struct kmem_cache **c[] = {&forwarder_db_cache, &forwarder_bp_peer_cache, &forwarder_rg_cache,
                               &forwarder_port_info_cache, &forwarder_switching_cache};
    unsigned int i;

    for (i = 0; i < ARRAY_SIZE(c); i++) {
        if (*c[i])
            kmem_cache_destroy(*c[i]);
        *c[i] = NULL;
    }
}

static int caches_create(void)
{
    forwarder_db_cache = kmem_cache_create("forwarder_db_cache", sizeof(forwarder_t), 0, 0, NULL);
    forwarder_bp_peer_cache = kmem_cache_create("forwarder_bp_peer_cache", sizeof(struct backplane_peer), 0, 0,
                                                NULL);
    forwarder_rg_cache = kmem_cache_create("forwarder_rg_cache", sizeof(struct resource_group), 0, 0, NULL);
    forwarder_port_info_cache = kmem_cache_create("forwarder_port_info_cache",
                                                  sizeof(struct forwarder_port_info), 0, 0, NULL);
    forwarder_switching_cache = kmem_cache_create("forwarder_switching_cache", sizeof(struct umac_hash_entry), 0,
                                                  0, NULL);
    if (!forwarder_db_cache || !forwarder_bp_peer_cache || !forwarder_rg_cache || !forwarder_port_info_cache ||
        !forwarder_switching_cache) {
        caches_destroy();
        return -ENOMEM;
    }
    return 0;
}

static void tasklets_stop(void)
{
    tasklet_kill(&ovforwarder_llm_incoming_tasklet);
    tasklet_kill(&ovforwarder_llm_outgoing_tasklet);
    tasklet_kill(&ovforwarder_bplane_rx_tasklet);
}

static int __init ovforwarder_init(void)
{
    int r, i;

    r = caches_create();
    if (r)
        return r;
    r = umac_hash_init();
    if (r) {
        caches_destroy();
        return r;
    }
    rwlock_init(&backplane_peer_db_lock);
    g_llm_write_budget = 10;
    for (i = 0; i < OV_FWD_STAT_MAX; i++)
        atomic_set(&debug_info[i], 0);

    r = register_chrdev(0, OV_FORWARDER_DEV_NAME, &ovforwarder_fops);
    if (r < 0) {
        printk(KERN_ERR "OvForwarder: cannot obtain major number\n");
        vfree(umac_hash_table);
        umac_hash_table = NULL;
        caches_destroy();
        return r;
    }
    ovforwarder_major = r;
    ov_forwarder_ports[0] = NULL;

    debug_entry = proc_create("forwarder_debug", 0444, init_net.proc_net, &debug_ops);

    /* without both hooks the forwarder would see only half the traffic */
    r = LLM_RegisterPriorityReceiveCallback(ProcessPortIncomingPackets, 0);
    if (!r) {
        r = LLM_RegisterSendCallback(ProcessPortOutgoingPackets);
        if (r)
            LLM_UnregisterSpecificReceiveCallback(ProcessPortIncomingPackets);
    }
    if (r) {
        printk(KERN_ERR "OvForwarder: cannot hook into the link-layer module (%d)\n", r);
        if (debug_entry)
            remove_proc_entry("forwarder_debug", init_net.proc_net);
        debug_entry = NULL;
        unregister_chrdev((unsigned int)ovforwarder_major, OV_FORWARDER_DEV_NAME);
        vfree(umac_hash_table);
        umac_hash_table = NULL;
        caches_destroy();
        return r < 0 ? r : -EBUSY;
    }

    printk(KERN_INFO "INIT OVFORWARDER (%u CPUs)\n", 1u);
    INIT_LIST_HEAD(&backplane_peer_db);
    /* a positive result is success for the module loader */
    return ovforwarder_major;
}

static void __exit ovforwarder_exit(void)
{
    LLM_UnregisterSpecificReceiveCallback(ProcessPortIncomingPackets);
    LLM_UnregisterSendCallback();
    if (debug_entry)
        remove_proc_entry("forwarder_debug", init_net.proc_net);
    debug_entry = NULL;
    forwarder_sock_release();
    tasklets_stop();
    ovforwarder_clean_ports();
    unregister_chrdev((unsigned int)ovforwarder_major, OV_FORWARDER_DEV_NAME);
    umac_hash_destroy_hashtable();
    vfree(umac_hash_table);
    umac_hash_table = NULL;
    backplane_peers_free();
    caches_destroy();
    forwarder_backplane_dev_put();
    ov_forwarder_backplane_addr = cpu_to_be32(0x7f000001);
    printk(KERN_INFO "EXIT OVFORWARDER\n");
}

module_init(ovforwarder_init);
module_exit(ovforwarder_exit);
