/*
 * pktstack: the protocols' own packet path on the test port.
 *
 * Receive: frames from the NIC are offered to a table-driven stack of layers
 * (Ethernet, MPLS, G-ACh, ...) whose protocols parse the headers and whose
 * applications take the frames they want; the rest goes to Linux.
 * Transmit: zero-copy buffers that a protocol builds once, has the layers
 * write their headers into, and hands to the NIC on every send.
 */
#ifndef OV_PROTO_STACK_H
#define OV_PROTO_STACK_H

#include <linux/types.h>
#include <linux/list.h>
#include <linux/slab.h>
#include <linux/spinlock.h>
#include <linux/atomic.h>
#include <linux/proc_fs.h>

#include "ovnam.h"
#include "ov_llm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- results shared by every receive callback ------------------------- */
#define PROTO_RX_CONSUMED (-1)
#define PROTO_RX_CONTINUE (-2)
#define PROTO_RX_UNCLAIMED (-3)

/* ---- layers ----------------------------------------------------------- */
enum layer_id {
    LAYER_DRIVER = 0,
    LAYER_ETHERNET = 1,
    LAYER_MPLS = 2,
    LAYER_INET = 3,
    LAYER_TRANSPORT_TCP = 4,
    LAYER_TRANSPORT_UDP = 5,
    LAYER_GACH = 6,
    LAYER_MAX = 7,
};

enum layer_ethernet_pui {
    PUI_ETHERNET = 0,
    PUI_VLAN = 1,
};

#define PROTO_LAYER_SLOTS 101
/* Slot 100 always holds the empty layer: a destination there leads nowhere. */
#define PROTO_LAYER_NOWHERE 100
#define PROTO_RX_STACK_DEPTH 10
#define PROTO_TX_STACK_DEPTH 10

#define LAYER_STATE_MASK 0x7
#define LAYER_STATE_FREE 0
#define LAYER_STATE_ACTIVE 1
#define LAYER_STATE_REGISTERING 2
#define LAYER_FLAG_OWN_RX 0x8

#define APP_ON_NLPF 1
#define APP_ON_PUI 2

struct proto_sk_buff;
struct layer;
struct tx_buf;
struct tx_buf_stack_specific;
struct tx_stack_node_info;

struct layer_connector {
    s8 dst_li;
    s8 dst_pui;
    s8 reserved;
    s8 src_li;
    int src_nlpf;
};

struct proto_registration_item {
    struct list_head db_node;
    int (*pk_process_cb)(struct proto_sk_buff *skb);
    int (*stack_cleanup_cb)(struct proto_sk_buff *skb);
    int (*encap_cb)(struct tx_buf_stack_specific *s, struct tx_stack_node_info *info, void *context);
    int (*get_encap_length)(void *context);
    s8 li;
    s8 pui;
    s8 reserved;
    s8 rx_capability_item_count;
    struct layer_connector *rx_capability;
    struct pui_db_item *pui_db_node;
    void *reserved1;
};

struct pui_db_item {
    struct list_head db_node;
    int (*pk_process_cb)(struct proto_sk_buff *skb);
    struct list_head registered_app_db;
    s8 pui;
    s8 reserved1;
    s16 reserved2;
    int (*stack_cleanup_cb)(struct proto_sk_buff *skb);
    struct proto_registration_item *protocol;
};

struct nlpf_db_item {
    struct list_head db_node;
    struct layer_connector conn;
    struct list_head registered_app_db;
};

struct app_registration_item {
    struct list_head db_node;
    int (*pk_process_cb)(struct proto_sk_buff *skb);
    int pui_nlpf;
    union {
        struct pui_db_item *pui_db_node;
        struct nlpf_db_item *nlpf_db_node;
        void *entry;
    } u;
    s8 type;
    s8 li;
    s8 rx_capability_item_count;
    s8 reserved;
    struct layer_connector *rx_capability;
    struct list_head app_db_node;
    void *reserved1;
    void *reserved2;
};

struct layer {
    s8 li;
    s8 flags;
    s8 num_tx_capability;
    s8 reserved;
    s16 pui_hash_size;  /* buckets (power of two); a mask once registered */
    s16 nlpf_hash_size; /* the same for next-protocol values */
    struct list_head *pui_db;
    struct list_head *nlpf_db;
    int (*process_incoming_packet)(struct proto_sk_buff *skb, struct layer *l, s8 pui, s8 *next_li,
                                   s8 *next_pui);
    struct list_head protocol_db;
    struct layer_connector *tx_capability_db;
    int (*init_cb)(struct layer *l);
    int (*exit_cb)(struct layer *l);
    spinlock_t unused_lock;
};

/* ---- receive context ----------------------------------------------------- */
struct ov_mpls_header {
    u32 data; /* network order: label 20, TC 3, S 1, TTL 8 */
};

struct gachhdr {
    u8 type_version; /* type in the high nibble (1 = G-ACh), version low */
    u8 reserved;
    u16 channel_type; /* network order */
};
#define GACH_TYPE(h) ((h)->type_version >> 4)
#define GACH_VERSION(h) ((h)->type_version & 0xf)

struct stack_layer_rx_info {
    s8 li;
    s8 pui;
    s8 nplf;
    s8 hdr_len;
    unsigned char *position;
    void *layer_specific_data;
    void *reserved;
};

struct proto_sk_buff {
    unsigned char *mac;
    struct ov_mpls_header *mplsh;
    union {
        struct gachhdr *gach;
        unsigned char *raw;
    } nh;
    union {
        unsigned char *raw;
    } th;
    u8 mpls_count;
    u8 vlan_count;
    s8 curr_rx_stack_index;
    s8 reserved;
    s16 remaining_data_len;
    s16 total_data_len;
    unsigned char *data;
    struct stack_layer_rx_info rx_stack[PROTO_RX_STACK_DEPTH];
    unsigned char *data_begin;
};

/* ---- transmit buffers ---------------------------------------------------- */
/* NIC transmit header in front of every frame (frame type 3, per-CPU). */
#define OV_TXHDR_LEN 16
#define OV_TXHDR_FRAME_TYPE 0x0300

#define TX_BUF_IN_FLIGHT 1
#define TX_BUF_REUSABLE 2

typedef int (*tx_complete_cb)(void *private_data);
typedef void (*tx_done_cb)(struct ovnam_user *user, void *cookie);

struct tx_buf_driver_specific {
    struct list_head tx_buf_list_node;
    tx_complete_cb cb;
    void *private_data;
    int flags;
    int reserved;
    struct ovnam_tx_data2 txp;
    struct tx_buf *parent;
};

struct ov_iovec {
    void *iov_base;
    size_t iov_len;
};

struct tx_stack_node_info {
    int li;
    int pui;
    int nlpf;
    void *context;
    int context_modified_since_last_write;
    int encap_modified_this_time;
    int encap_length;
    char *write_position;
};

struct tx_buf_stack_specific {
    struct ov_iovec iov[PROTO_TX_STACK_DEPTH];
    int tx_mode; /* 1 is the only mode */
    int modified_since_last_time;
    int data_written_till_now;
    int remaining_data_len;
    int curr_tx_stack_index; /* next entry to write; counts down */
    int total_tx_stack_count;
    struct tx_stack_node_info tx_info[PROTO_TX_STACK_DEPTH];
    struct tx_buf *parent;
};

struct tx_buf {
    struct tx_buf_driver_specific *tx_buf_driver;
    struct tx_buf_stack_specific *tx_buf_stack;
};

/* ---- exported operations -------------------------------------------------- */
typedef int (*driver_rx_cb)(unsigned char *data, unsigned int len);

extern struct ovnam_user proto_user;
extern struct proc_dir_entry *proc_proto_device_root;

void ov_proto_driver_process_cb_set(driver_rx_cb cb);
void ov_proto_driver_process_cb_unset(driver_rx_cb cb);
u32 ovtcp_rx_process(u32 count);
int proto_driver_capture_enable(int enable);
int ov_get_interface_vlan(u32 if_index, u8 *vlan_count, SVlan *vlans);

struct tx_buf_driver_specific *ov_single_zero_copy_tx_buf_driver_get(struct tx_buf_driver_specific *d,
                                                                     unsigned int length);
void ov_single_zero_copy_tx_buf_set_data_len(struct tx_buf *b);
int ov_tx_buf_driver_send_raw(struct tx_buf_driver_specific *d);
void ov_single_zero_copy_tx_buf_return(struct tx_buf *b);
void ov_flush_pending_tx_msg(void);
void ov_proto_modify_tx_done_cb(tx_done_cb cb);

int register_layer(struct layer *l);
int unregister_layer(struct layer *l);
int register_protocol(struct proto_registration_item *p);
int unregister_protocol(struct proto_registration_item *p);
int register_app(struct app_registration_item *a);
int unregister_app(struct app_registration_item *a);
int ov_proto_stack_activate(void);
int ov_proto_stack_deactivate(void);
int ov_proto_tx_pkt_stack_populate(struct tx_buf_stack_specific *s);
int ov_pui_encap_len_get(s8 li, s8 pui, void *context);

/* ---- inline operations compiled into the protocol modules ----------------- */
static inline void tx_buf_stack_init(struct tx_buf_stack_specific *s, unsigned int length)
{
    s->tx_mode = 1;
    s->remaining_data_len = (int)length;
    s->curr_tx_stack_index = -1;
    s->total_tx_stack_count = 0;
    s->data_written_till_now = 0;
    s->modified_since_last_time = 0;
    s->iov[0].iov_base = (char *)s->parent->tx_buf_driver->txp.sg[0].buf + OV_TXHDR_LEN;
    s->iov[0].iov_len = length;
}

static inline struct tx_buf *ov_tx_buf_create(void)
{
    struct tx_buf *b = (struct tx_buf *)kzalloc(sizeof(*b), GFP_ATOMIC);
    if (!b)
        return NULL;
    b->tx_buf_driver = (struct tx_buf_driver_specific *)kzalloc(sizeof(*b->tx_buf_driver), GFP_ATOMIC);
    b->tx_buf_stack = (struct tx_buf_stack_specific *)kzalloc(sizeof(*b->tx_buf_stack), GFP_ATOMIC);
    if (!b->tx_buf_driver || !b->tx_buf_stack) {
        kfree(b->tx_buf_driver);
        kfree(b->tx_buf_stack);
        kfree(b);
        return NULL;
    }
    b->tx_buf_driver->parent = b;
    b->tx_buf_stack->parent = b;
    return b;
}

static inline struct tx_buf *ov_single_zero_copy_tx_buf_get(unsigned int len)
{
    struct tx_buf *b = ov_tx_buf_create();
    if (!b)
        return NULL;
    if (!ov_single_zero_copy_tx_buf_driver_get(b->tx_buf_driver, len)) {
        kfree(b->tx_buf_driver);
        kfree(b->tx_buf_stack);
        kfree(b);
        return NULL;
    }
    /* the preparation clears parent; the buffer owns its parts again */
    b->tx_buf_driver->parent = b;
    tx_buf_stack_init(b->tx_buf_stack, len);
    return b;
}

static inline int ov_tx_buf_send_raw(struct tx_buf *b)
{
    return ov_tx_buf_driver_send_raw(b->tx_buf_driver);
}

static inline struct tx_stack_node_info *ov_proto_stack_tx_node_add_tail(struct tx_buf_stack_specific *s)
{
    struct tx_stack_node_info *n;
    if (s->total_tx_stack_count >= PROTO_TX_STACK_DEPTH)
        return NULL;
    n = &s->tx_info[s->total_tx_stack_count];
    s->total_tx_stack_count++;
    s->curr_tx_stack_index++;
    return n;
}

static inline struct tx_stack_node_info *ov_proto_tx_node_add_tail(struct tx_buf *b)
{
    return ov_proto_stack_tx_node_add_tail(b->tx_buf_stack);
}

static inline struct tx_stack_node_info *ov_proto_tx_node_get_prev(struct tx_buf *b)
{
    struct tx_buf_stack_specific *s = b->tx_buf_stack;
    if (s->curr_tx_stack_index < 1)
        return NULL;
    return &s->tx_info[s->curr_tx_stack_index - 1];
}

static inline void ov_proto_stack_tx_buf_app_datalen_set(struct tx_buf_stack_specific *s, int len)
{
    s->data_written_till_now += len;
}

static inline void ov_proto_tx_buf_app_datalen_set(struct tx_buf *b, int len)
{
    ov_proto_stack_tx_buf_app_datalen_set(b->tx_buf_stack, len);
}

static inline int ov_proto_tx_pkt_populate(struct tx_buf *b)
{
    return ov_proto_tx_pkt_stack_populate(b->tx_buf_stack);
}

/* ---- watch of long-held work ---------------------------------------------- */
#define OV_WATCH_CORES 64
#define OV_WATCH_INFO_LEN 64
struct watch_db_handle {
    unsigned long insertion_time;
    unsigned long remove_time;
    struct list_head node; /* self-linked: not registered */
    unsigned long id;      /* unique per core */
    atomic_t dumped;       /* 1: already reported for this registration */
    unsigned int core;     /* the core whose list holds the handle */
    char info[OV_WATCH_INFO_LEN];
};
void watch_db_handle_init(struct watch_db_handle *h, unsigned int core);
int watch_db_register(struct watch_db_handle *h, const char *info);
int watch_db_unregister(struct watch_db_handle *h);

/* ---- module-internal ------------------------------------------------------ */
void ov_proto_watch_init(void);
void ov_proto_start_watch_timer(unsigned int target_cpu, unsigned long interval);
void ov_proto_stop_watch_timer(void);
void ov_proto_watch_exit(void);
int proto_driver_init(void);
void proto_driver_exit(void);
int proto_driver_activate(void);
int proto_driver_deactivate(void);
int driver_rcv(unsigned char *data, unsigned int len);
void ov_proto_stack_init(void);
void ov_proto_stack_exit(void);
void proto_driver_tx_drain(void);

#ifdef __cplusplus
}
#endif
#endif
