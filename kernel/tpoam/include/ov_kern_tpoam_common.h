/*
 * What tpoamd and the tpoam kernel module exchange through the protocol
 * device of protocol 0 ("/dev/proto_dev0"): the ioctl codes, the records
 * they carry, the user records the daemon drains and the counters it reads.
 *
 * Both sides run on the port's processor: every field is in its byte order
 * and the records have no padding beyond their reserved fields (checked at
 * compile time below). Each ioctl's argument is {u32 data_len; data_len
 * bytes of records of the code's kind}; a trailing part shorter than one
 * record is ignored.
 */
#ifndef OV_KERN_TPOAM_COMMON_H
#define OV_KERN_TPOAM_COMMON_H

#ifdef __KERNEL__
#include <linux/types.h>
#include <linux/stddef.h>
#else
#include <stddef.h>
#include <stdint.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define OV_TPOAM_PROTOCOL_ID 0
#define OV_TPOAM_DEVICE_FORMAT "/dev/proto_dev%d"

/* codes of the protocol device itself */
#define OV_PROTO_GET_STATS 1
#define OV_PROTO_GET_MESSAGES 2
#define OV_PROTO_MSG_END_MARKER 0xFEFE

enum tpoam_ioctls {
    OV_TPOAM_ADD = 6,
    OV_TPOAM_UP = 7,
    OV_TPOAM_DELETE = 8,
    OV_TPOAM_START_RX = 9,
    OV_TPOAM_DOWN = 10,
    OV_TPOAM_PAUSE_TX_RX = 11,
    OV_TPOAM_RESUME_TX_RX = 12,
    OV_TPOAM_GET_LEARNT_INFO = 13,   /* refused */
    OV_TPOAM_SET_DEBUG_LEVEL = 14,   /* refused */
    OV_TPOAM_SET_CHANNEL_TYPE = 15,  /* applied at once, not per core */
    OV_TPOAM_DUMP_SESSION_DETAILS = 16,
    OV_TPOAM_IOCTL_CMD_MAX = 17,
};

#define OV_TPOAM_OPAQUE_LEN 16
#define OV_TPOAM_MAX_PKT_LEN 128 /* out_pkt and in_pkt; larger lengths are refused */
#define OV_TPOAM_CHANNEL_SLOTS 10 /* local_index 0 to 9; larger is refused */

/* OV_TPOAM_ADD: creates a sleeping session */
struct ov_tpoam_add_param {
    uint32_t config_index;
    uint32_t if_index;          /* its VLAN stack is copied into the session */
    uint32_t label_stack_size;  /* not read by the module */
    uint32_t incoming_label[2]; /* outer, inner (0: none) */
    uint8_t src_mac[6];
    uint16_t reserved;
    uint32_t reserved2;
    uint8_t opaque[OV_TPOAM_OPAQUE_LEN]; /* returned in every user record */
};

/* OV_TPOAM_UP: intervals in kernel clock ticks */
struct ov_tpoam_up_param {
    uint32_t config_index;
    uint32_t tx_interval;
    uint32_t timeout_interval;
    uint32_t flags; /* not read by the module */
    uint8_t dst_mac[6];
    uint16_t reserved;
    uint32_t out_pkt_len;
    uint32_t in_pkt_len;
    uint8_t out_pkt[OV_TPOAM_MAX_PKT_LEN]; /* from the first label stack entry on */
    uint8_t in_pkt[OV_TPOAM_MAX_PKT_LEN];  /* the PDU expected after the ACH header */
};

/* OV_TPOAM_PAUSE_TX_RX and OV_TPOAM_RESUME_TX_RX */
struct ov_tpoam_pause_resume_tx_rx_param {
    uint32_t config_index;
    uint8_t apply_on_tx;
    uint8_t apply_on_rx;
    uint16_t reserved;
};

enum ov_tpoam_channel_action {
    OV_TPOAM_CHANNEL_ENABLE = 1,
    OV_TPOAM_CHANNEL_DISABLE = 2,
    OV_TPOAM_CHANNEL_DISABLE_ALL = 3,
};
#define OV_TPOAM_CHANNEL_FLAG_Y1731 1 /* only CCM PDUs enter the fast path */

/* OV_TPOAM_SET_CHANNEL_TYPE */
struct ov_tpoam_set_channel_type_param {
    uint8_t action;
    uint8_t flag;
    uint8_t local_index;
    uint8_t reserved;
    uint16_t channel_type; /* G-ACh channel type */
    uint16_t reserved2;
};

/* OV_TPOAM_DELETE, OV_TPOAM_START_RX, OV_TPOAM_DOWN and
 * OV_TPOAM_DUMP_SESSION_DETAILS carry one u32 config index per record. */

/* User records, drained as {u16 type, u16 data_len, data} ... 0xFEFE. */
enum ov_tpoam_user_msg_type {
    OV_TPOAM_USER_MSG_RX_TIMEOUT = 0,
    OV_TPOAM_USER_MSG_PKT_CHANGE = 1,
};
#define OV_TPOAM_USER_MSG_RECORD_HDR 4

/* data of both types; a packet change appends the received ACH header and
 * PDU, at most OV_TPOAM_MAX_PKT_LEN bytes */
struct ov_tpoam_user_msg {
    uint32_t config_index;
    uint8_t opaque[OV_TPOAM_OPAQUE_LEN];
};

/* Counters (ioctl 1 returns them summed over the cores, in this order). */
enum tpoam_stat {
    OV_TPOAM_PKT_TX,
    OV_TPOAM_TX_OVERSHOOT,
    OV_TPOAM_TX_DONE_FORCED,
    OV_TPOAM_PKT_RX_PROCESSED,
    OV_TPOAM_PKT_RX_SESSION,
    OV_TPOAM_PKT_RX_NO_SESSION,
    OV_TPOAM_PKT_RX_Y1731_ERR,
    OV_TPOAM_ADD_COUNT,
    OV_TPOAM_UP_COUNT,
    OV_TPOAM_DELETE_COUNT,
    OV_TPOAM_START_RX_COUNT,
    OV_TPOAM_DOWN_COUNT,
    OV_TPOAM_PAUSE_TX_RX_COUNT,
    OV_TPOAM_RESUME_TX_RX_COUNT,
    OV_TPOAM_WRONG_IOCTL_COUNT,
    OV_TPOAM_DEL_EVENT_COUNT,
    OV_TPOAM_START_RX_EVENT_COUNT,
    OV_TPOAM_DOWN_EVENT_COUNT,
    OV_TPOAM_RX_TIMEOUT_EVENT_COUNT,
    OV_TPOAM_RX_MISMATCH_EVENT_COUNT,
    OV_TPOAM_TX_TIMER_EXPIRED_EVENT_COUNT,
    OV_TPOAM_RX_TIMEOUT_TIMER_EXPIRED_EVENT_COUNT,
    OV_TPOAM_WRONG_EVENT_COUNT,
    OV_TPOAM_STATE_SLEEPING_COUNT,     /* gauge */
    OV_TPOAM_STATE_START_RX_USER_COUNT, /* gauge */
    OV_TPOAM_STATE_START_RX_SELF_COUNT, /* gauge */
    OV_TPOAM_STATE_UP_COUNT,           /* gauge */
    OV_TPOAM_STAT_MAX,
};

#ifdef __cplusplus
#define OV_TPOAM_LAYOUT_CHECK(c) static_assert(c, #c)
#else
#define OV_TPOAM_LAYOUT_CHECK(c) _Static_assert(c, #c)
#endif
OV_TPOAM_LAYOUT_CHECK(sizeof(struct ov_tpoam_add_param) == 48);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_add_param, src_mac) == 20);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_add_param, opaque) == 32);
OV_TPOAM_LAYOUT_CHECK(sizeof(struct ov_tpoam_up_param) == 288);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_up_param, dst_mac) == 16);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_up_param, out_pkt_len) == 24);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_up_param, out_pkt) == 32);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_up_param, in_pkt) == 160);
OV_TPOAM_LAYOUT_CHECK(sizeof(struct ov_tpoam_pause_resume_tx_rx_param) == 8);
OV_TPOAM_LAYOUT_CHECK(sizeof(struct ov_tpoam_set_channel_type_param) == 8);
OV_TPOAM_LAYOUT_CHECK(offsetof(struct ov_tpoam_set_channel_type_param, channel_type) == 4);
OV_TPOAM_LAYOUT_CHECK(sizeof(struct ov_tpoam_user_msg) == 20);
OV_TPOAM_LAYOUT_CHECK(OV_TPOAM_STAT_MAX == 27);

#ifdef __cplusplus
}
#endif
#endif
