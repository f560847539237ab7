/*
 * Receive path of the fast path: the per-core label hash that finds a
 * session by its incoming labels (and its MAC address or VLAN tags), and
 * the receive callbacks of the registered G-ACh channel types.
 *
 * Nothing here allocates, copies (but for a changed packet) or logs on the
 * path of a matching packet. Every byte read lies in what the stack layers
 * parsed or in the remaining_data_len bytes after the ACH header.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/vmalloc.h>
#include <linux/string.h>
#include <linux/prefetch.h>

#include "ov_tpoam.h"

/* the largest insertion count of one bucket so far, over all hashes */
static int max_item_count;
static DEFINE_SPINLOCK(max_item_count_lock);

#define OV_TPOAM_LABEL_MASK 0xFFFFF
#define OV_TPOAM_Y1731_OPCODE_CCM 1

int ov_tpoam_label_hash_max_item_count(void)
{
    return max_item_count;
}

void ov_tpoam_label_hash_reset_max(void)
{
    spin_lock_bh(&max_item_count_lock);
    max_item_count = 0;
    spin_unlock_bh(&max_item_count_lock);
}

/* ---- the label hash ------------------------------------------------------ */

static inline u32 ov_tpoam_label_hash_key_gen_func(const struct ov_tpoam_rx_db *db, u32 outer_label,
                                                   u32 inner_label)
{
    return (outer_label + inner_label) & (u32)db->hash_entries;
}

struct ov_tpoam_rx_db *ov_tpoam_label_hash_create(int hash_size)
{
    struct ov_tpoam_rx_db *db;
    int i;

    if (hash_size == 0)
        hash_size = OV_TPOAM_LABEL_HASH_DEFAULT;
    /* the key is masked, so only a power of two spreads over every bucket */
    if (hash_size < 0 || (hash_size & (hash_size - 1)) != 0)
        return NULL;
    db = kzalloc(sizeof(*db), GFP_KERNEL);
    if (!db)
        return NULL;
    db->label_hash = vmalloc(sizeof(*db->label_hash) * (size_t)hash_size);
    db->per_index_item_count = vmalloc(sizeof(*db->per_index_item_count) * (size_t)hash_size);
    if (!db->label_hash || !db->per_index_item_count) {
        ov_tpoam_label_hash_destroy(db);
        return NULL;
    }
    for (i = 0; i < hash_size; i++) {
        INIT_LIST_HEAD(&db->label_hash[i]);
        db->per_index_item_count[i] = 0;
    }
    atomic_set(&db->item_count, 0);
    rwlock_init(&db->lock);
    db->hash_entries = hash_size - 1;
    return db;
}

void ov_tpoam_label_hash_destroy(struct ov_tpoam_rx_db *db)
{
    if (!db)
        return;
    if (db->label_hash)
        vfree(db->label_hash);
    if (db->per_index_item_count)
        vfree(db->per_index_item_count);
    kfree(db);
}

void ov_tpoam_label_hash_add_lockless(struct ov_tpoam_rx_db *db, struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_info *rx = session->rx_info;
    u32 key = ov_tpoam_label_hash_key_gen_func(db, (u32)rx->outer_label, (u32)rx->inner_label);
    int count;

    list_add_tail(&rx->rx_db_node, &db->label_hash[key]);
    atomic_inc(&db->item_count);
    count = ++db->per_index_item_count[key];
    spin_lock_bh(&max_item_count_lock);
    if (count > max_item_count) {
        max_item_count = count;
        printk(KERN_INFO "curr max %d key %d size %d\n", count, (int)key, db->hash_entries + 1);
    }
    spin_unlock_bh(&max_item_count_lock);
}

/* The bucket's insertion count stays: it tells how the labels spread. */
void ov_tpoam_label_hash_del_lockless(struct ov_tpoam_rx_db *db, struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_info *rx = session->rx_info;

    list_del_init(&rx->rx_db_node);
    atomic_dec(&db->item_count);
}

static inline u16 rd16(const u8 *p)
{
    return (u16)((p[0] << 8) | p[1]);
}

/* The tags of a broadcast frame against the record's, which the link-layer
 * module reports in host order; each tag on the wire is TPID, TCI. */
static inline int vlans_equal(const struct ov_tpoam_session_rx_info *rx, const u8 *vlan_start, u8 vlan_count)
{
    int i;

    for (i = 0; i < vlan_count; i++) {
        if (rd16(vlan_start + 4 * i) != rx->vlan[i].protocol || rd16(vlan_start + 4 * i + 2) != rx->vlan[i].tci)
            return 0;
    }
    return 1;
}

static inline int ov_tpoam_label_hash_key_cmp_func(const struct ov_tpoam_session_rx_info *rx, const u8 *mac,
                                                   int broadcast, u8 vlan_count, const u8 *vlan_start,
                                                   u32 outer_label, u32 inner_label)
{
    if ((u32)rx->outer_label != outer_label || (u32)rx->inner_label != inner_label)
        return 0;
    if (broadcast)
        return rx->vlan_count == vlan_count && vlans_equal(rx, vlan_start, vlan_count);
    return memcmp(mac, rx->self_mac, ETH_ALEN) == 0;
}

static inline int is_broadcast(const u8 *mac)
{
    return (mac[0] & mac[1] & mac[2] & mac[3] & mac[4] & mac[5]) == 0xff;
}

/* Returns the record with its lock held, or NULL. A frame with more tags
 * than a record holds matches no broadcast record, and its tags beyond the
 * record's are never read. */
struct ov_tpoam_session_rx_info *ov_tpoam_label_hash_lookup(struct ov_tpoam_rx_db *db, const u8 *mac, u8 vlan_count,
                                                           const u8 *vlan_start, u32 outer_label, u32 inner_label)
{
    u32 key = ov_tpoam_label_hash_key_gen_func(db, outer_label, inner_label);
    struct list_head *head = &db->label_hash[key];
    struct list_head *pos;
    int broadcast = is_broadcast(mac);

    prefetch(head);
    read_lock_bh(&db->lock);
    for (pos = head->next; pos != head; pos = pos->next) {
        struct ov_tpoam_session_rx_info *rx = list_entry(pos, struct ov_tpoam_session_rx_info, rx_db_node);

        prefetch(pos->next);
        if (ov_tpoam_label_hash_key_cmp_func(rx, mac, broadcast, vlan_count, vlan_start, outer_label,
                                             inner_label)) {
            prefetch(rx->session);
            spin_lock(&rx->lock);
            read_unlock_bh(&db->lock);
            return rx;
        }
    }
    read_unlock_bh(&db->lock);
    return NULL;
}

/* ---- validation routines ---------------------------------------------------
 * Whole-word compares of fixed length: the compiler turns a memcmp of a
 * constant size into word loads, without alignment demands on the frame. */

/* BFD control packets (24 bytes): Required Min Echo RX Interval, the last
 * four bytes, is not compared. */
int tpoam_recv_mode_validation_type_length_20(const u8 *pdu, const u8 *expected, u32 len)
{
    (void)len;
    return memcmp(pdu, expected, 20) != 0;
}

/* Y.1731 CCM (75 bytes): common header, sequence number, MEP ID and the
 * first 18 bytes of the MEG ID. */
int tpoam_recv_mode_validation_type_length_28(const u8 *pdu, const u8 *expected, u32 len)
{
    (void)len;
    return memcmp(pdu, expected, 28) != 0;
}

int tpoam_recv_mode_validation_type_default(const u8 *pdu, const u8 *expected, u32 len)
{
    return memcmp(pdu, expected, len) != 0;
}

/* ---- receive callbacks ------------------------------------------------------ */

static inline u32 label_of(const struct ov_mpls_header *h)
{
    const u8 *p = (const u8 *)h;

    return (((u32)p[0] << 12) | ((u32)p[1] << 4) | ((u32)p[2] >> 4)) & OV_TPOAM_LABEL_MASK;
}

/* A PDU that differs from the expected one (or is shorter): kept for the
 * session's changed-packet event, which reports it and takes the session
 * down. The receive lock is held. */
static void ov_tpoam_changed_packet(struct ov_tpoam_session *session, struct proto_sk_buff *skb)
{
    struct ov_tpoam_user_comm_info *user = session->user_info;
    int l = skb->remaining_data_len > 0 ? skb->remaining_data_len : 0;
    int copy = l + OV_TPOAM_ACH_LEN;

    if (copy > OV_TPOAM_MISMATCH_PKT_LEN)
        copy = OV_TPOAM_MISMATCH_PKT_LEN;
    user->mismatch_pkt_len = (u16)l;
    /* the ACH header the G-ACh layer parsed, then the PDU and what follows */
    memcpy(user->mismatch_pkt, skb->data - OV_TPOAM_ACH_LEN, (size_t)copy);
    proto_schedule_event(&user->event, OV_TPOAM_EVENT_RX_MISMATCH);
}

int ov_tpoam_pkt_process(struct proto_sk_buff *skb)
{
    unsigned int core = (unsigned int)smp_processor_id();
    struct ov_tpoam_session_rx_info *rx;
    struct ov_tpoam_session *session;
    u32 outer, inner;

    /* G-ACh packets always follow a label stack; without one there is no key */
    if (!skb->mac || !skb->mplsh || skb->mpls_count == 0)
        return PROTO_RX_CONTINUE;
    outer = label_of(&skb->mplsh[0]);
    inner = skb->mpls_count == 2 ? label_of(&skb->mplsh[1]) : 0;
    rx = ov_tpoam_label_hash_lookup(rx_db[core], skb->mac, skb->vlan_count, skb->mac + 2 * ETH_ALEN, outer, inner);
    if (!rx) {
        ov_tpoam_stat(OV_TPOAM_PKT_RX_NO_SESSION, 1);
        return PROTO_RX_CONSUMED;
    }
    ov_tpoam_stat(OV_TPOAM_PKT_RX_SESSION, 1);
    session = rx->session;
    switch (ov_tpoam_session_state(session)) {
    case OV_TPOAM_STATE_START_RX:
        spin_unlock(&rx->lock);
        return PROTO_RX_CONTINUE;
    case OV_TPOAM_STATE_SLEEPING:
        if (session->flags & OV_TPOAM_FLAG_RX_PAUSED)
            break;
        /* one sleeping session at a time may start itself */
        if (atomic_dec_return(&tpoam_remaining_self_initiated_session_cnt) == 0) {
            ov_tpoam_self_start(session);
            spin_unlock(&rx->lock);
            return PROTO_RX_CONTINUE;
        }
        atomic_inc(&tpoam_remaining_self_initiated_session_cnt);
        break;
    case OV_TPOAM_STATE_UP:
        if (session->flags & OV_TPOAM_FLAG_RX_PAUSED)
            break;
        if (skb->remaining_data_len < (s16)rx->in_pkt_len ||
            rx->rx_pkt_validation_cb(skb->data, rx->in_pkt, rx->in_pkt_len) != 0) {
            /* never keeps the session alive: the receive flag stays */
            ov_tpoam_changed_packet(session, skb);
            break;
        }
        ov_tpoam_stat(OV_TPOAM_PKT_RX_PROCESSED, 1);
        atomic_inc(&rx->session_rx);
        atomic_set(&session->pkt_rx_since_last_check, 1);
        break;
    default:
        break;
    }
    spin_unlock(&rx->lock);
    return PROTO_RX_CONSUMED;
}

/* Channels carrying Y.1731: only CCM enters the fast path; every other PDU
 * goes on to the daemon. */
int ov_tpoam_pkt_process_y1731(struct proto_sk_buff *skb)
{
    if (skb->remaining_data_len <= 4)
        return PROTO_RX_CONTINUE;
    if (skb->data[1] == OV_TPOAM_Y1731_OPCODE_CCM)
        return ov_tpoam_pkt_process(skb);
    ov_tpoam_stat(OV_TPOAM_PKT_RX_Y1731_ERR, 1);
    return PROTO_RX_CONTINUE;
}
