/*
 * tpoam: MPLS-TP continuity-check sessions in the kernel, protocol 0 of
 * protocore and a G-ACh application of pktstack.
 *
 * A session is five records from five slab caches, each pointing back to
 * the session. It lives in its core's config store (by config index) and
 * label hash (by incoming labels) from its add to its delete.
 *
 * Lock order: the core's config lock, the core's rx db lock, the session's
 * receive lock; all with bottom halves disabled. Per-core ioctl operations,
 * the dispatcher, the timer tasklet and the receive softirq of one core
 * never run at the same time (the first three run with bottom halves off).
 */
#ifndef OV_TPOAM_H
#define OV_TPOAM_H

#include <linux/types.h>
#include <linux/atomic.h>
#include <linux/list.h>
#include <linux/spinlock.h>
#include <linux/if_ether.h>

#include "ov_protocore.h"
#include "ov_proto_stack.h"
#include "ov_kern_tpoam_common.h"
#include "ov_state_table.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_TPOAM_CONFIG_HASH_SIZE 8192
#define OV_TPOAM_LABEL_HASH_SIZE 8192
#define OV_TPOAM_LABEL_HASH_DEFAULT 1024
#define OV_TPOAM_MISMATCH_PKT_LEN (OV_TPOAM_MAX_PKT_LEN + 4) /* ACH header + PDU */
#define OV_TPOAM_ACH_LEN 4
#define OV_TPOAM_DEBUG_EVENTS 4
#define OV_TPOAM_NO_STATE 0xEE /* ring entry of the add: no state yet */
#define OV_TPOAM_MPLS_UNICAST 0x8847

enum ov_tpoam_session_states {
    OV_TPOAM_STATE_SLEEPING = 0,
    OV_TPOAM_STATE_START_RX = 1,
    OV_TPOAM_STATE_UP = 2,
    OV_TPOAM_STATE_MAX = 3,
};

/* session flags */
#define OV_TPOAM_FLAG_RX_PAUSED 0x1
#define OV_TPOAM_FLAG_TX_PAUSED 0x2
#define OV_TPOAM_FLAG_START_RX_BY_USER 0x4 /* clear in START_RX: self-initiated */

/* scheduler-event bits of a session */
#define OV_TPOAM_EVENT_DELETE 0x1
#define OV_TPOAM_EVENT_RX_MISMATCH 0x2
#define OV_TPOAM_EVENT_BITS 2

/* debug-event ring */
#define OV_TPOAM_DEBUG_TYPE_SM 0
#define OV_TPOAM_DEBUG_TYPE_IOCTL 1
/* The events of the session machine, as the debug ring records them; a
 * receive fault is recorded only, the Down it causes being the move. */
enum ov_tpoam_sm_event {
    OV_TPOAM_SM_EV_UP = 0,
    OV_TPOAM_SM_EV_DOWN = 1,
    OV_TPOAM_SM_EV_RX_FAULT = 2, /* receive timeout or changed packet */
    OV_TPOAM_SM_EV_START_RX = 3,
    OV_TPOAM_SM_EV_SELF_START = 4, /* a sleeping session's own packet, with the token (not recorded) */
    OV_TPOAM_SM_EV_COUNT = 5,
};

struct tpoam_debug_event {
    unsigned long time; /* jiffies */
    u8 curr_state;
    u8 next_state;
    u8 type_of_event;
    u8 flags; /* ioctl entries: 0 before the operation, 1 after, refused or failed */
    u16 event;
    u16 reserved;
};

struct ov_tpoam_session;

struct ov_tpoam_session_rx_timeout_info {
    struct ov_tpoam_session *session;
    u32 rx_timeout_interval; /* ticks */
    u32 reserved2;
    struct proto_timer_list rx_timeout_timer;
};

struct ov_tpoam_session_tx_info {
    struct ov_tpoam_session *session;
    /* ticks; kept in 32 bits so that every interval the daemon sends (up to
     * ten minutes at 1000 ticks a second) survives */
    u32 tx_interval;
    u32 session_tx; /* frames sent since the session last went up */
    struct proto_timer_list tx_timer;
    struct tx_buf *tx_buf;    /* the prebuilt frame; only in UP */
    struct ethhdr tx_eth_hdr; /* context of the frame's Ethernet node */
};

/* compares a received PDU with the expected one: 0 when equal */
typedef int (*ov_tpoam_recv_validation_cb)(const u8 *pdu, const u8 *expected, u32 len);

struct ov_tpoam_session_rx_info {
    spinlock_t lock; /* the session's receive lock: guards in_pkt and the mismatch copy */
    atomic_t session_rx; /* packets accepted since the session last went up */
    struct list_head rx_db_node; /* in its core's label hash, under the rx db lock */
    struct ov_tpoam_session *session;
    ov_tpoam_recv_validation_cb rx_pkt_validation_cb;
    u8 vlan_count;
    u8 reserved;
    u8 self_mac[ETH_ALEN];
    s32 outer_label;
    s32 inner_label;
    SVlan vlan[LLM_MAX_VLANS]; /* host order, as the link-layer module reports them */
    u16 in_pkt_len;
    u8 in_pkt[OV_TPOAM_MAX_PKT_LEN];
    u16 reserved1;
    u32 reserved2;
};

struct ov_tpoam_user_comm_info {
    struct ov_tpoam_session *session;
    u32 config_index;
    u16 mismatch_pkt_len; /* bytes from the PDU to the end of the frame */
    u16 reserved;
    u8 mismatch_pkt[OV_TPOAM_MISMATCH_PKT_LEN];
    u8 opaque[OV_TPOAM_OPAQUE_LEN];
    struct ov_tpoam_user_comm_info *config_db_node; /* next in its config bucket */
    struct proto_event event;
    u32 if_index;
    u32 reserved2;
};

struct ov_tpoam_session {
    atomic_t pkt_rx_since_last_check;
    struct ov_st_state state; /* the machine's table alone writes it (tpoam_sm.c); zero: SLEEPING */
    u8 flags;
    u8 reserved2;
    u8 reserved;
    struct ov_tpoam_session_rx_timeout_info *rx_timeout_info;
    struct ov_tpoam_session_tx_info *tx_info;
    struct ov_tpoam_session_rx_info *rx_info;
    struct ov_tpoam_user_comm_info *user_info;
    struct tpoam_debug_event debug_event[OV_TPOAM_DEBUG_EVENTS];
    u32 debug_event_put_index;
    u32 debug_event_start_index;
};

/* per-core config store */
struct ov_tpoam_config_db {
    struct ov_tpoam_user_comm_info *hash[OV_TPOAM_CONFIG_HASH_SIZE];
    atomic_t count;
    spinlock_t lock;
};

/* per-core label hash */
struct ov_tpoam_rx_db {
    struct list_head *label_hash;
    s32 hash_entries; /* bucket mask once created */
    atomic_t item_count;
    rwlock_t lock; /* writers: add and delete; reader: the receive lookup */
    s32 *per_index_item_count; /* insertions made into each bucket */
};

extern struct protocol_ops tpoam_protocol_ops;
extern struct ov_tpoam_rx_db *rx_db[PROTO_NR_CORES];
extern atomic_t tpoam_remaining_self_initiated_session_cnt;

/* ---- sessions and control interface (tpoam_main.c) ---------------------- */
int tpoam_ioctl(unsigned int cmd, unsigned long arg);
int tpoam_per_core_ioctl(unsigned int cmd, u8 *data, u32 data_len);
int ov_tpoam_session_delete_destroy(struct ov_tpoam_session *session);
void ov_tpoam_release_session(struct ov_tpoam_session *session);
void ov_tpoam_config_db_lock(unsigned int core);
void ov_tpoam_config_db_unlock(unsigned int core);
void ov_tpoam_rx_db_lock(unsigned int core);
void ov_tpoam_rx_db_unlock(unsigned int core);
void ov_tpoam_config_del_lockless(struct ov_tpoam_session *session, unsigned int core);
unsigned int ov_tpoam_get_cpu_from_config_index(u32 config_index);
/* the session of a config index on a core, or NULL; the caller holds the
 * core's config lock */
struct ov_tpoam_session *ov_tpoam_config_lookup_lockless(unsigned int core, u32 config_index);
const char *ov_tpoam_stat_index_to_name(int id);
void ov_tpoam_stat(int index, int count);

/* ---- state machine (tpoam_sm.c) ----------------------------------------- */
static inline int ov_tpoam_session_state(const struct ov_tpoam_session *session)
{
    return ov_st_get(&session->state);
}
/* The machine's table: SLEEPING, START_RX and UP by the session's events. */
const struct ov_st_table *ov_tpoam_sm_table(void);
/* A sleeping session's own packet, the token taken: it starts itself. */
void ov_tpoam_self_start(struct ov_tpoam_session *session);
int ov_tpoam_start_rx(struct ov_tpoam_session *session);
int ov_tpoam_up(struct ov_tpoam_session *session);
int ov_tpoam_down(struct ov_tpoam_session *session);
int ov_tpoam_start_tx(struct ov_tpoam_session *session, unsigned int initial_interval_in_HZ);
int ov_tpoam_stop_tx(struct ov_tpoam_session *session);
int ov_tpoam_start_rx_timeout_timer(struct ov_tpoam_session *session);
int ov_tpoam_stop_rx_timeout_timer(struct ov_tpoam_session *session);
void ov_tpoam_tx_timer_expiry_initial(unsigned long data);
void ov_tpoam_tx_timer_expiry_regular_interval(unsigned long data);
void ov_tpoam_rx_timeout_expiry(unsigned long data);
int ov_tpoam_dispatcher(struct proto_event *ev);
int ov_tpoam_abort(struct proto_event *ev);
struct tpoam_debug_event *tpoam_session_debug_entry_get(struct ov_tpoam_session *session);
void tpoam_session_debug_record(struct ov_tpoam_session *session, u8 type, u16 event, u8 curr, u8 next, u8 flags);

/* ---- receive path and label hash (tpoam_rx.c) ---------------------------- */
struct ov_tpoam_rx_db *ov_tpoam_label_hash_create(int hash_size);
void ov_tpoam_label_hash_destroy(struct ov_tpoam_rx_db *db);
void ov_tpoam_label_hash_add_lockless(struct ov_tpoam_rx_db *db, struct ov_tpoam_session *session);
void ov_tpoam_label_hash_del_lockless(struct ov_tpoam_rx_db *db, struct ov_tpoam_session *session);
struct ov_tpoam_session_rx_info *ov_tpoam_label_hash_lookup(struct ov_tpoam_rx_db *db, const u8 *mac, u8 vlan_count,
                                                           const u8 *vlan_start, u32 outer_label, u32 inner_label);
int ov_tpoam_pkt_process(struct proto_sk_buff *skb);
int ov_tpoam_pkt_process_y1731(struct proto_sk_buff *skb);
int tpoam_recv_mode_validation_type_length_20(const u8 *pdu, const u8 *expected, u32 len);
int tpoam_recv_mode_validation_type_length_28(const u8 *pdu, const u8 *expected, u32 len);
int tpoam_recv_mode_validation_type_default(const u8 *pdu, const u8 *expected, u32 len);
int ov_tpoam_label_hash_max_item_count(void);
void ov_tpoam_label_hash_reset_max(void);

#ifdef __cplusplus
}
#endif
#endif
