/*
 * ov_forwarder: lets the test ports of a chassis share traffic over the
 * backplane. One port (the best transmit forwarder) sends on its wire what
 * the other ports' stacks emit; each port hands to the others the wire
 * frames that belong to them. Control through the character device
 * "ov_forwarder", transport over UDP port 30001, state in
 * /proc/net/forwarder_debug.
 */
#ifndef OV_FORWARDER_H
#define OV_FORWARDER_H

#include <linux/types.h>
#include <linux/list.h>
#include <linux/skbuff.h>
#include <linux/netdevice.h>
#include <linux/spinlock.h>
#include <linux/interrupt.h>
#include <linux/atomic.h>
#include <linux/fs.h>
#include <linux/seq_file.h>

#include "ov_llm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- control ABI (integers native, addresses network order) ------------- */
struct ov_forwarder_port_addr {
    __be32 ip_addr;
    u32 port_id;
};

struct ov_forwarder_ioctl_data {
    u32 local_port_id;
    struct ov_forwarder_port_addr port_addr;
    struct ov_forwarder_port_addr prev_fwdr_addr;
};

struct ov_forwarder_ioctl_data2 {
    u32 local_port_id;
    u32 val;
};

enum ov_forwarder_ioctl_ops {
    OV_FORWARDER_INIT_BACKPLANE = 1,
    OV_FORWARDER_INIT_PORT = 2,
    OV_FORWARDER_ADD_FORWARDER = 3,
    OV_FORWARDER_DEL_FORWARDER = 4,
    OV_FORWARDER_ACTIVATE_TX = 5,
    OV_FORWARDER_ACTIVATE_RX = 6,
    OV_FORWARDER_DEACTIVATE_TX = 7,
    OV_FORWARDER_DEACTIVATE_RX = 8,
    OV_FORWARDER_PORT_FORWARDING = 9,
    OV_FORWARDER_SEAMLESS_TRAFFIC_TRANSFER = 10,
    OV_FORWARDER_GET_CURR_FORWARDER = 11,
    OV_FORWARDER_DESTROY_ALL_FORWARDERS = 12,
};

#define OV_FORWARDER_DEV_NAME "ov_forwarder"
#define OV_FORWARDER_MAX_CARD 16
#define OV_FORWARDER_MAX_FWDRS 64

/* ---- counters ------------------------------------------------------------ */
enum fwd_debug_level { debug_level_none = 0, debug_level_low = 1, debug_level_high = 2, debug_level_max = 3 };
extern int fwd_debug;

enum ov_forwarder_stat {
    initial_read_failures,
    pkt_drops_dst_unknown,
    pkt_drops_incoming_port_unknown,
    pkt_drops_outgoing_port_unknown,
    pkt_drops_llm,
    pkts_loopback,
    max_tx_incoming_burst_time,
    max_tx_incoming_burst_count,
    max_tx_outgoing_burst_time,
    max_tx_outgoing_burst_count,
    max_rx_burst_time,
    max_rx_burst_count,
    max_tx_incoming_pkt_size,
    max_rx_incoming_pkt_size,
    max_tx_outgoing_pkt_size,
    max_rx_outgoing_pkt_size,
    OV_FWD_STAT_MAX
};

enum ov_forwarder_port_stat {
    pkts_sent_thru_wire,
    pkts_received_from_wire,
    tx_pkts_send_to_forwarder,
    out_pkts_received_from_forwarder,
    rx_pkts_send_to_forwarder,
    in_uni_pkts_received_from_forwarder,
    in_multi_pkts_received_from_forwarder,
    in_pkt_sent_to_all_ports,
    pkts_given_to_stack,
    pkts_received_from_stack,
    pkts_received_from_stack_fragmented,
    pkt_drops_incoming,
    pkt_drops_incoming_while_rx_off,
    pkt_drops_outgoing_no_best_fwd,
    pkt_drops_outgoing_queue_overflow,
    pkt_drops_outgoing_remote,
    pkt_drops_outgoing_from_flush,
    pkt_drops_src_unknown,
    pkt_drops_src_deleted,
    local_macs_learnt_without_vlan,
    local_macs_learnt_with_vlan,
    remote_macs_learnt_without_vlan,
    remote_macs_learnt_with_vlan,
    mac_entry_tx,
    mac_entry_tx_specific,
    mac_entry_rx,
    pkts_remaining_in_backplane_sock,
    data_remaining_in_backplane_sock,
    tx_result_success,
    tx_result_congestion,
    tx_result_drop,
    tx_result_other_error,
    rx_packet_loss_count,
    rx_packet_misorder_count,
    max_time_fwd_off,
    rx_pkt_discard,
    tx_pkt_discard,
    tx_pkt_discard_port_not_set,
    tx_pkt_discard_port_fwd_off,
    OV_FWD_PORT_STAT_MAX
};

enum ov_forwarder_fwd_stat {
    FWD_STAT_TX_OUT,
    FWD_STAT_TX_IN,
    FWD_STAT_RX_OUT,
    FWD_STAT_RX_IN,
    FWD_STAT_RX_OUT_DROP,
    FWD_STAT_START_HOLES,
    FWD_STAT_HOLES,
    FWD_STAT_TX_MAC,
    FWD_STAT_RX_MAC,
    OV_FWD_FWD_STAT_MAX
};

struct per_forwarder_debug_info {
    atomic_t c[OV_FWD_FWD_STAT_MAX];
};

extern atomic_t debug_info[OV_FWD_STAT_MAX];
extern const char *const stat_names[OV_FWD_STAT_MAX];
extern const char *const port_stat_names[OV_FWD_PORT_STAT_MAX];
extern const char *const per_forwarder_stat_names[OV_FWD_FWD_STAT_MAX];

/* ---- forwarder database ------------------------------------------------- */
#define FWD_TX_ACTIVE 0x01
#define FWD_RX_ACTIVE 0x02
#define FWD_DELETED 0x04
#define PORT_FWD_OFF 0x08
#define FWD_SEAMLESS 0x10

struct resource_group;

typedef struct forwarder {
    struct ov_forwarder_port_addr port_addr;
    u32 flags;
    u64 tx_seq;
    u64 rx_seq;
    struct resource_group *rg;
    struct list_head node; /* in the group, ascending port id */
    rwlock_t lock;
    struct per_forwarder_debug_info debug_info;
} forwarder_t;

struct backplane_peer {
    __be32 ip_addr;
    u64 tx_seq;
    u64 rx_seq;
    rwlock_t lock;
    struct list_head node; /* in backplane_peer_db, ascending address */
    struct per_forwarder_debug_info debug_info;
};

struct resource_group {
    u32 available_ports;
    struct backplane_peer *backplane_endpoint;
    __be32 ip_addr;
    struct list_head forwarders;
    struct list_head node; /* in the port's tree, ascending address */
};

struct forwarder_port_info {
    struct net_device *orvanet_dev;
    forwarder_t *port;
    forwarder_t *best_forwarder;
    u32 num_forwarders;
    struct list_head forwarder_db;
    rwlock_t forwarder_db_lock;
    struct sk_buff_head llm_inbound_pkt_queue;
    struct sk_buff_head llm_outbound_pkt_queue;
    spinlock_t llm_outbound_pkt_queue_lock;
    s64 time_last_fwd_off_sec;
    long time_last_fwd_off_usec;
    s64 time_last_fwd_on_sec;
    long time_last_fwd_on_usec;
    atomic_t port_debug_info[OV_FWD_PORT_STAT_MAX];
};

extern struct forwarder_port_info *ov_forwarder_ports[1];
extern struct list_head backplane_peer_db;
extern rwlock_t backplane_peer_db_lock;
extern __be32 ov_forwarder_backplane_addr;
extern struct kmem_cache *forwarder_db_cache, *forwarder_bp_peer_cache, *forwarder_rg_cache,
    *forwarder_port_info_cache, *forwarder_switching_cache;

int ov_forwarder_addr_is_valid(__be32 ip_addr);
/* "%u.%u.%u.%u" (card number reduced by 128) and ":%d" for a non-zero port id */
const char *ov_forwarder_ip_str(__be32 ip_addr, char *buf, size_t len);
const char *ov_forwarder_addr_str(const struct ov_forwarder_port_addr *a, char *buf, size_t len);

forwarder_t *forwarder_add(struct forwarder_port_info *port_info, const struct ov_forwarder_port_addr *port_addr,
                           int init_local_port);
forwarder_t *forwarder_find_locked(struct forwarder_port_info *port_info,
                                   const struct ov_forwarder_port_addr *port_addr);
forwarder_t *forwarder_activate(struct forwarder_port_info *port_info,
                                const struct ov_forwarder_port_addr *port_addr, int activate, u32 mode);
forwarder_t *get_best_tx_forwarder(struct forwarder_port_info *port_info);
void forwarders_destroy(struct forwarder_port_info *port_info);
struct forwarder_port_info *GetPortInfoFromPortId(u32 port_id);
struct forwarder_port_info *GetPortInfoFromPacket(struct sk_buff *skb, int is_rx);
int ovforwarder_init_port(u32 port_id);
void ovforwarder_clean_ports(void);
struct backplane_peer *backplane_peer_get(__be32 ip_addr);
void backplane_peers_free(void);
long ovforwarder_ioctl(struct inode *inode, struct file *file, unsigned int cmd, unsigned long arg);
extern const struct file_operations ovforwarder_fops;

/* counters are kept only while the debug level is above 0 */
static inline void fwd_count(atomic_t *c) { if (fwd_debug > debug_level_none) atomic_inc(c); }
static inline void fwd_count_add(atomic_t *c, int n) { if (fwd_debug > debug_level_none) atomic_add(n, c); }
static inline void fwd_count_max(atomic_t *c, unsigned int v)
{
    if (fwd_debug > debug_level_none && v > (unsigned int)atomic_read(c)) atomic_set(c, (int)v);
}
#define PORT_COUNT(pi, n) fwd_count(&(pi)->port_debug_info[n])
#define FWD_COUNT(f, n) fwd_count(&(f)->debug_info.c[n])

/* ---- MAC learning table --------------------------------------------------- */
struct mac_hash_key {
    u32 index;
    s32 parentdev;
    u16 addr16[3];
    SVnTag vntag;
    SLinkSimVlans vlan;
    SLinkSimVlans multiplexvlan;
};

struct umac_hash_entry {
    struct mac_hash_key key;
    forwarder_t *forwarders[OV_FORWARDER_MAX_FWDRS];
    u32 num_forwarders;
    atomic_t debug_info; /* "RX-MATCH" */
    struct list_head list;
};

#define UMAC_HASH_BITS 17
#define UMAC_HASH_SIZE (1u << UMAC_HASH_BITS)
extern struct list_head *umac_hash_table;
extern rwlock_t umac_hash_lock;

u32 mac_hash(const struct mac_hash_key *key);
int mac_hash_match_vlans(const SLinkSimVlans *a, const SLinkSimVlans *b);
int mac_hash_match_key(const struct mac_hash_key *a, const struct mac_hash_key *b);
int umac_hash_init(void);
struct umac_hash_entry *umac_hash_add(struct forwarder_port_info *port_info, const struct mac_hash_key *key,
                                      int *is_new);
int pkt_mac_learn(struct forwarder_port_info *port_info, struct sk_buff *skb, forwarder_t *sender);
forwarder_t **GetAppropriateUnicastForwarders(struct forwarder_port_info *port_info, struct sk_buff *skb,
                                              u32 *count);
forwarder_t **GetAppropriateVLanForwarders(struct forwarder_port_info *port_info, struct sk_buff *skb,
                                           u32 *count);
int ovforwarder_sync_all_mac_to_new_forwarder(struct forwarder_port_info *port_info, forwarder_t *forwarder);
struct sk_buff *build_skb_from_umac_hash_entry(const struct umac_hash_entry *entry);
int umac_hash_destroy_hashtable(void);
void umac_hash_show(struct seq_file *m);

/* ---- backplane transport -------------------------------------------------- */
#define OV_FORWARDER_UDP_SRC_PORT 30000
#define OV_FORWARDER_UDP_PORT 30001
#define OV_FORWARDER_RCVBUF 0xA00000
#define OV_FORWARDER_RX_BUF_SIZE 9316
#define OV_FORWARDER_HDR_LEN 32

struct ov_forwarder_msg_hdr {
    __be32 dst_portmap_or_id;
    __be16 src_port_id;
    u8 flags;
    u8 rx_runtime_mode;
    __be16 lh_offset;
    __be16 nh_offset;
    __be16 th_offset;
    __be16 protocol;
    __be64 seq_num;
    __be32 cb;
    __be32 reserved;
} __attribute__((packed));

#define MSG_FLAG_INCOMING 0x01
#define MSG_FLAG_CSUM_HW 0x02
#define MSG_FLAG_MAC_ONLY 0x04
#define MSG_FLAG_PORTMAP 0x08

enum ov_forwarded_pkt_type { PKT_IS_INCOMING = 1, PKT_IS_OUTGOING = 2, PKT_IS_FOR_MAC_LEARNING_ONLY = 3 };

struct bplane_info {
    struct socket *bplane_rx_sock;
};
extern struct bplane_info bplane_info;
extern int g_llm_write_budget;
extern struct tasklet_struct ovforwarder_bplane_rx_tasklet;

int forwarder_backplane_is_ready(void);
void forwarder_sock_init(void);
void forwarder_sock_release(void);
void forwarder_backplane_dev_put(void);
int PacketForwardViaForwarder(struct forwarder_port_info *port_info, struct sk_buff *skb, forwarder_t *destination,
                              enum ov_forwarded_pkt_type pkt_type, struct backplane_peer *peer, u32 portmap);
void ovforwarder_process_vnet_incoming_data(unsigned long data);
void backplane_peer_seq_check(struct backplane_peer *peer, u64 r);
void forwarder_seq_check(struct forwarder_port_info *port_info, forwarder_t *fwd, u64 r);
/* the fragments a packet of len bytes is sent in over a device of that MTU */
int back_plane_frag_plan(unsigned int len, unsigned int mtu, unsigned int *first_payload);

/* ---- packet forwarding paths ------------------------------------------- */
#define OV_FORWARDER_QUEUE_LIMIT 0x19000
#define SKB_FWD_MAC_SHARE 0x01
#define SKB_FWD_SPECIFIC 0x02
#define SKB_FWD_TO_BEST 0x04

struct skb_forwarder_info {
    u32 flags;
    void *data;
};

extern struct tasklet_struct ovforwarder_llm_incoming_tasklet;
extern struct tasklet_struct ovforwarder_llm_outgoing_tasklet;

int ProcessPortIncomingPackets(struct sk_buff *skb);
int ProcessPortOutgoingPackets(struct sk_buff *skb, void *iface);
int ovforwarder_llm_incoming_data_handler(struct forwarder_port_info *port_info, struct sk_buff *skb,
                                          forwarder_t **forwarders, u32 count);
int ovforwarder_llm_outgoing_data_handler(struct forwarder_port_info *port_info, struct sk_buff *skb, void *iface,
                                          int new_mac);
int ovforwarder_llm_outgoing_mac_share_handler(struct forwarder_port_info *port_info, struct sk_buff *skb,
                                               forwarder_t *forwarder);
void flush_all_tx_pkts(struct forwarder_port_info *port_info);
void ovforwarder_purge_queues(struct forwarder_port_info *port_info);
forwarder_t *process_backplane_packet_for_port(u32 dst_port_id, __be32 src_ip,
                                               const struct ov_forwarder_msg_hdr *msg_hdr, struct sk_buff *skb);
int IncomingPacketIsUnicast(const struct sk_buff *skb);
int is_special_packet(const struct sk_buff *skb);
void ovforwarder_process_llm_incoming_data(unsigned long data);
void ovforwarder_process_llm_outgoing_data(unsigned long data);

/* ---- debug output and lifecycle ----------------------------------------- */
int debug_show(struct seq_file *m, void *v);

#ifdef __cplusplus
}
#endif
#endif
