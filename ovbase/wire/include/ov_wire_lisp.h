/*
 * LISP messages between libprotoemu and locsepd: application OV_APP_LISP
 * on the framed channel (TCP 127.0.0.1:3622; headers in ov_wire_frame.h).
 * The library announces (sub-code 1) and withdraws (sub-code 2) routers,
 * interfaces, EID tables, map-server/map-resolver addresses, remote and
 * local EID ranges, locators, accept prefixes, the port's burst parameters
 * and site EID ranges, and asks for learned information; locsepd answers a
 * configuration message with the same frame and a return code in byte
 * OV_MSG_OFF_RC, sends its log texts as code 11 and its learned
 * information in the reply frames at the end of this file.
 *
 * Every payload is a fixed layout: offsets below are from the first
 * payload byte (frame byte OV_MSG_OFF_PAYLOAD), every multi-byte field is
 * an unsigned big-endian integer, one-byte fields stand as they are,
 * addresses take a 16-byte field (IPv4 in its first four bytes, network
 * order, the other twelve zero), and bytes no field names are zero.
 *
 * The payload length the message header states is fixed per message
 * (OV_LISP_*_STATED) and in several messages smaller than the payload sent
 * (OV_LISP_*_LEN): the daemon takes a payload's size from the frame
 * length, never from the stated length; the library's echo checks compare
 * the echoed stated length with the one it sent.
 *
 * Plain C11 with C++ guards: the C++ library and locsepd include it.
 */
#ifndef OV_WIRE_LISP_H
#define OV_WIRE_LISP_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_lisp_msg_code {
    OV_LISP_MSG_ROUTER = 1,           /* also the learned-information requests 8 and 10 */
    OV_LISP_MSG_INTERFACE = 2,
    OV_LISP_MSG_TABLE = 3,            /* also the learned-information request 9 */
    OV_LISP_MSG_MS_MR = 4,
    OV_LISP_MSG_REMOTE_EID_RANGE = 5,
    OV_LISP_MSG_LOCAL_EID_RANGE = 6,
    OV_LISP_MSG_LOCATOR = 7,
    OV_LISP_MSG_MS_RECORD = 8,        /* a map-server accept prefix */
    OV_LISP_MSG_PORT_PARAMS = 9,
    OV_LISP_MSG_SITE_EID_RANGE = 10,
    OV_LISP_MSG_TRACE = 11            /* locsepd's log texts, towards the library */
};
#define OV_LISP_MSG_CODE_COUNT 12

enum ov_lisp_msg_subcode {
    OV_LISP_SUB_ENABLE = 1,
    OV_LISP_SUB_DISABLE = 2,
    OV_LISP_SUB_REMOTE_EID_LEARNED = 8,  /* code 1: remote EIDs of a router */
    OV_LISP_SUB_EID_RLOC_MAP_LEARNED = 9, /* code 3: the request and its reply; code 1: the remote-EID reply */
    OV_LISP_SUB_MS_LEARNED = 10,          /* code 1: map-server registrations, request and reply */
    OV_LISP_SUB_PORT_BURST = 12           /* code 9 */
};

/* Sub-codes of code 11, the trace kind; its option byte is the level. */
enum { OV_LISP_TRACE_TEXT = 1, OV_LISP_TRACE_BINARY = 2, OV_LISP_TRACE_RETURN_CODE = 3 };
/* The longest text of one trace message. */
#define OV_LISP_TRACE_TEXT_MAX 512

/* Return codes of locsepd's answers (byte OV_MSG_OFF_RC). */
enum {
    OV_LISP_RC_DONE = 0,
    OV_LISP_RC_NO_HANDLER = 1, /* not sent: a message of an unknown code gets no answer */
    OV_LISP_RC_BAD_SUBCODE = 2,
    OV_LISP_RC_SHORT = 4,      /* payload shorter than the handler's minimum */
    OV_LISP_RC_EXISTS = 16,    /* the object exists, or (per handler) the table is unknown */
    OV_LISP_RC_UNKNOWN_ROUTER = 17,
    OV_LISP_RC_IN_USE = 18,
    OV_LISP_RC_UNKNOWN_LOCAL_RANGE = 20,
    OV_LISP_RC_UNKNOWN_LOCAL_RANGE_2 = 21
};

#define OV_LISP_ADDR_LEN 16
/* Key fields: room for this many bytes; the library sends no longer key. */
#define OV_LISP_KEY_LEN 52

/* ---- router (code 1) ------------------------------------------------------ */
#define OV_LISP_RTR_INDEX 0 /* the router's local id; every message of the router's tree begins with it */
#define OV_LISP_RTR_ID 4
#define OV_LISP_RTR_PORT 8
#define OV_LISP_RTR_FLAGS 12 /* OV_LISP_RTR_MODE_MASK, OV_LISP_RTR_STANDALONE */
#define OV_LISP_RTR_ENABLE_LEN 16
#define OV_LISP_RTR_ENABLE_STATED 12
#define OV_LISP_RTR_DISABLE_LEN 4
#define OV_LISP_RTR_DISABLE_STATED 4
#define OV_LISP_RTR_MODE_MASK 0x03
#define OV_LISP_RTR_STANDALONE 0x04 /* clear: ALT */
enum ov_lisp_router_mode { OV_LISP_MODE_ITR = 0, OV_LISP_MODE_ETR = 1, OV_LISP_MODE_XTR = 2, OV_LISP_MODE_MS_MR = 3 };

/* ---- interface (code 2) --------------------------------------------------- */
#define OV_LISP_IF_ROUTER 0
#define OV_LISP_IF_INDEX 4
#define OV_LISP_IF_ID 8     /* the port interface (interface-table item) the LISP interface uses */
#define OV_LISP_IF_TX 12    /* 1: the router's transmit interface */
#define OV_LISP_IF_TYPE 13  /* OV_LISP_IF_CONNECTED, OV_LISP_IF_UNCONNECTED */
#define OV_LISP_IF_NAME 16  /* the port interface's description, NUL-padded, not terminated when full */
#define OV_LISP_IF_NAME_LEN 132
#define OV_LISP_IF_ENABLE_LEN 148
#define OV_LISP_IF_ENABLE_STATED 144
#define OV_LISP_IF_DISABLE_LEN 8
#define OV_LISP_IF_DISABLE_STATED 8
#define OV_LISP_IF_CONNECTED 0
#define OV_LISP_IF_UNCONNECTED 1 /* a routed or GRE port interface */

/* ---- EID table (code 3): one message per instance id, or per range -------- */
#define OV_LISP_TBL_ROUTER 0
#define OV_LISP_TBL_INDEX 4
#define OV_LISP_TBL_IID 8
#define OV_LISP_TBL_IID_END 12 /* the last instance id of a range; the instance id again for one */
#define OV_LISP_TBL_FLAGS 16   /* OV_LISP_TBL_F_* */
#define OV_LISP_TBL_MAX_RECORDS 20
#define OV_LISP_TBL_CACHING 24 /* OV_LISP_TBL_CACHE_ON */
#define OV_LISP_TBL_AUTH 28    /* OV_LISP_TBL_A_* */
#define OV_LISP_TBL_KEY_LEN 29
#define OV_LISP_TBL_CACHE_TIMEOUT 32 /* always 0 */
#define OV_LISP_TBL_KEY 36
#define OV_LISP_TBL_NEG_TTL 88 /* the user-defined negative map-reply */
#define OV_LISP_TBL_NEG_ACT 92
#define OV_LISP_TBL_NEG_RSVD 93 /* its low byte */
#define OV_LISP_TBL_NEG_RESERVED 94
#define OV_LISP_TBL_MAP_VERSION 96
#define OV_LISP_TBL_ENABLE_LEN 100
#define OV_LISP_TBL_ENABLE_STATED 44
#define OV_LISP_TBL_DISABLE_LEN 8
#define OV_LISP_TBL_DISABLE_STATED 8
#define OV_LISP_TBL_F_GLEAN 0x01
#define OV_LISP_TBL_F_SMR 0x02
#define OV_LISP_TBL_F_RLOC_PROBE 0x04
#define OV_LISP_TBL_F_MS_MR_ALL 0x08 /* clear: Custom */
#define OV_LISP_TBL_CACHE_ON 0x01
#define OV_LISP_TBL_A_SHA256 0x01 /* clear: SHA-1 */
#define OV_LISP_TBL_A_ALLOW_ALL 0x02
#define OV_LISP_TBL_A_AUTO_COMPOSE 0x10 /* clear: the user-defined negative reply values */
#define OV_LISP_TBL_A_AUTHORITATIVE 0x20

/* ---- map-server / map-resolver address (code 4) --------------------------- */
#define OV_LISP_MSMR_ROUTER 0
#define OV_LISP_MSMR_TABLE 4
#define OV_LISP_MSMR_INDEX 8
#define OV_LISP_MSMR_FLAGS 12 /* OV_LISP_MSMR_F_* */
#define OV_LISP_MSMR_TYPE 13  /* OV_LISP_MSMR_TYPE_*; other values MS/MR */
#define OV_LISP_MSMR_PORT 16  /* always 0 */
#define OV_LISP_MSMR_LOCAL 20 /* an internal one: the local id of the port's router that plays it */
#define OV_LISP_MSMR_ADDR 24  /* an external one: its address */
#define OV_LISP_MSMR_KEY_LEN 40
#define OV_LISP_MSMR_KEY 44
#define OV_LISP_MSMR_ENABLE_LEN 96
#define OV_LISP_MSMR_ENABLE_STATED 88
#define OV_LISP_MSMR_DISABLE_LEN 12
#define OV_LISP_MSMR_DISABLE_STATED 12
#define OV_LISP_MSMR_F_EXTERNAL 0x01
#define OV_LISP_MSMR_F_IPV6 0x02
#define OV_LISP_MSMR_F_SHA256 0x04
enum { OV_LISP_MSMR_TYPE_MS = 0, OV_LISP_MSMR_TYPE_MR = 1, OV_LISP_MSMR_TYPE_MS_MR = 2 };

/* ---- remote EID range (code 5) -------------------------------------------- */
#define OV_LISP_RMT_ROUTER 0
#define OV_LISP_RMT_TABLE 4
#define OV_LISP_RMT_INDEX 8
#define OV_LISP_RMT_FLAGS 12 /* OV_LISP_RMT_F_* */
#define OV_LISP_RMT_PLEN 15
#define OV_LISP_RMT_ADDR 16
#define OV_LISP_RMT_COUNT 48
#define OV_LISP_RMT_RESOLVE 52 /* map-resolve interval */
#define OV_LISP_RMT_QUERY 56   /* query-unless-resolved interval */
#define OV_LISP_RMT_ENABLE_LEN 60
#define OV_LISP_RMT_ENABLE_STATED 60
#define OV_LISP_RMT_DISABLE_LEN 12
#define OV_LISP_RMT_DISABLE_STATED 12
#define OV_LISP_RMT_F_IPV6 0x01
#define OV_LISP_RMT_F_MAP_REPLY 0x02
#define OV_LISP_RMT_F_UNTIL_RESOLVED 0x04

/* ---- local EID range (code 6) --------------------------------------------- */
#define OV_LISP_LCL_ROUTER 0
#define OV_LISP_LCL_TABLE 4
#define OV_LISP_LCL_INDEX 8
#define OV_LISP_LCL_FLAGS 12 /* OV_LISP_LCL_F_* */
#define OV_LISP_LCL_PLEN 15
#define OV_LISP_LCL_ADDR 16
#define OV_LISP_LCL_RESERVED 32 /* 16 bytes */
#define OV_LISP_LCL_COUNT 48
#define OV_LISP_LCL_TTL 52
#define OV_LISP_LCL_QR_PERIOD 56   /* quick-registration period */
#define OV_LISP_LCL_QR_INTERVAL 60 /* quick-registration interval */
#define OV_LISP_LCL_REFRESH 64     /* periodic refresh interval */
#define OV_LISP_LCL_MAX_RECORDS 68 /* records per map-register */
#define OV_LISP_LCL_ENABLE_LEN 72
#define OV_LISP_LCL_ENABLE_STATED 72
#define OV_LISP_LCL_DISABLE_LEN 12
#define OV_LISP_LCL_DISABLE_STATED 12
#define OV_LISP_LCL_F_IPV6 0x01
#define OV_LISP_LCL_F_ALL_IF_ADDRS 0x02 /* every interface address is a locator */
#define OV_LISP_LCL_F_SMR 0x04
#define OV_LISP_LCL_F_NOTIFY_NEVER 0x08  /* want map-notify: exactly one of these three */
#define OV_LISP_LCL_F_NOTIFY_ALWAYS 0x10
#define OV_LISP_LCL_F_NOTIFY_QUICK 0x20  /* during the quick-registration period */
#define OV_LISP_LCL_F_PROXY_REPLY 0x40

/* ---- locator (code 7) ----------------------------------------------------- */
#define OV_LISP_LOC_ROUTER 0
#define OV_LISP_LOC_TABLE 4
#define OV_LISP_LOC_RANGE 8 /* the local EID range */
#define OV_LISP_LOC_INDEX 12
#define OV_LISP_LOC_FLAGS 16 /* OV_LISP_LOC_F_* */
#define OV_LISP_LOC_ADDR 20
#define OV_LISP_LOC_PRIORITY 36
#define OV_LISP_LOC_WEIGHT 37
#define OV_LISP_LOC_MC_PRIORITY 38
#define OV_LISP_LOC_MC_WEIGHT 39
#define OV_LISP_LOC_ENABLE_LEN 40
#define OV_LISP_LOC_ENABLE_STATED 40
#define OV_LISP_LOC_DISABLE_LEN 16
#define OV_LISP_LOC_DISABLE_STATED 16
#define OV_LISP_LOC_F_IPV6 0x01
#define OV_LISP_LOC_F_REACHABLE 0x02
#define OV_LISP_LOC_F_LOCAL 0x08

/* ---- map-server accept prefix (code 8) ------------------------------------ */
#define OV_LISP_MSR_ROUTER 0
#define OV_LISP_MSR_TABLE 4
#define OV_LISP_MSR_INDEX 8
#define OV_LISP_MSR_FLAGS 12 /* OV_LISP_MSR_F_IPV6 */
#define OV_LISP_MSR_PLEN 14
#define OV_LISP_MSR_KEY_LEN 15
#define OV_LISP_MSR_ADDR 16
#define OV_LISP_MSR_COUNT 48
#define OV_LISP_MSR_KEY 52
#define OV_LISP_MSR_ENABLE_LEN 104
#define OV_LISP_MSR_ENABLE_STATED 88
#define OV_LISP_MSR_DISABLE_LEN 12
#define OV_LISP_MSR_DISABLE_STATED 12
#define OV_LISP_MSR_F_IPV6 0x01

/* ---- port burst parameters (code 9, sub-code OV_LISP_SUB_PORT_BURST) ------ */
#define OV_LISP_PORT_V4_REGISTER 0
#define OV_LISP_PORT_V6_REGISTER 4
#define OV_LISP_PORT_V4_REQUEST 8
#define OV_LISP_PORT_V6_REQUEST 12
#define OV_LISP_PORT_V4_SMR 16
#define OV_LISP_PORT_V6_SMR 20
#define OV_LISP_PORT_INTERVAL 24
#define OV_LISP_PORT_WORDS 7
#define OV_LISP_PORT_LEN 28
#define OV_LISP_PORT_STATED 28

/* ---- site EID range (code 10) --------------------------------------------- */
#define OV_LISP_SITE_INDEX 0
#define OV_LISP_SITE_IID 4
#define OV_LISP_SITE_COUNT 8
#define OV_LISP_SITE_FLAGS 12 /* OV_LISP_SITE_F_* */
#define OV_LISP_SITE_PLEN 13
#define OV_LISP_SITE_ADDR 16
#define OV_LISP_SITE_ENABLE_LEN 32
#define OV_LISP_SITE_ENABLE_STATED 28
#define OV_LISP_SITE_DISABLE_LEN 4
#define OV_LISP_SITE_DISABLE_STATED 4
#define OV_LISP_SITE_F_IPV4 0x01 /* set for an IPv4 range */
#define OV_LISP_SITE_F_ACCEPT_INSIDE 0x02

/* ---- learned-information requests ------------------------------------------
 * Each begins with the requesting client's record (the client's name,
 * NUL-terminated, in 128 bytes, then its id), which locsepd copies
 * unchanged into every reply frame. */
#define OV_LISP_LI_CLIENT 0
#define OV_LISP_LI_CLIENT_LEN 132
#define OV_LISP_LI_ROUTER 132

/* General request (code 1, sub-code 8 or 10): one per instance id, or one
 * for all tables. */
#define OV_LISP_GREQ_IID 136
#define OV_LISP_GREQ_ALL 140 /* 1: every table of the router (the instance id is 0) */
#define OV_LISP_GREQ_LEN 144
#define OV_LISP_GREQ_STATED 144

/* EID-to-RLOC traffic request (code 3, sub-code 9): the fixed part, then
 * the bytes of both strings, the first string first. */
#define OV_LISP_TREQ_TABLE 136
#define OV_LISP_TREQ_WORD1 140
#define OV_LISP_TREQ_WORD2 144
#define OV_LISP_TREQ_DATA0_LEN 148
#define OV_LISP_TREQ_DATA1_LEN 152
#define OV_LISP_TREQ_DATA 156
#define OV_LISP_TREQ_FIXED_LEN 156
#define OV_LISP_TREQ_STATED 140

/* ---- learned-information replies --------------------------------------------
 * Remote EIDs (code 1, sub-code 9) and map-server registrations (code 1,
 * sub-code 10): one or more frames of exactly OV_LISP_LI_FRAME_LEN bytes,
 * the request's sequence number, stated length = the payload bytes filled
 * (OV_LISP_LIR_GROUPS plus every group). A group is one EID table: its
 * instance id, its record count in this frame, its records back to back,
 * each record followed by its locator items. A record whose locators do not
 * fit continues in the next frame as a group of the same instance id with
 * one record: a copy of the record's head counting only that frame's
 * locators. */
#define OV_LISP_LI_FRAME_LEN 2560
#define OV_LISP_LIR_GROUP_COUNT 136
#define OV_LISP_LIR_MORE 140 /* OV_LISP_LIR_MORE_FRAMES in every frame of an answer but the last */
#define OV_LISP_LIR_GROUPS 144
#define OV_LISP_LIR_MORE_FRAMES 0x01

#define OV_LISP_GRP_IID 0
#define OV_LISP_GRP_RECORDS 4
#define OV_LISP_GRP_HEAD_LEN 8

/* Remote-EID record. */
#define OV_LISP_REID_FLAGS 0 /* OV_LISP_REID_F_* */
#define OV_LISP_REID_PLEN 1
#define OV_LISP_REID_EID 4
#define OV_LISP_REID_SOURCE 20 /* the address that supplied the mapping */
#define OV_LISP_REID_LIFETIME 36 /* seconds left */
#define OV_LISP_REID_RECORD 40   /* a 16-bit value of the mapping's record data, widened */
#define OV_LISP_REID_ACTION 44   /* OV_LISP_ACTION_* */
#define OV_LISP_REID_LOCATORS 48 /* locator items after the record in this frame */
#define OV_LISP_REID_COUNTER1 52
#define OV_LISP_REID_COUNTER2 56
#define OV_LISP_REID_COUNTER3 60
#define OV_LISP_REID_LEN 72
#define OV_LISP_REID_F_IPV6 0x01
#define OV_LISP_REID_F_RESOLVED 0x02
#define OV_LISP_REID_F_UNRESOLVED 0x04 /* a remote range's prefix not mapped yet: no locators, zero source .. action */
#define OV_LISP_REID_F_NEGATIVE 0x08   /* a mapping without locators */
#define OV_LISP_REID_F_SOURCE_IPV6 0x10
enum {
    OV_LISP_ACTION_NO_ACTION = 0,
    OV_LISP_ACTION_NATIVELY_FORWARD = 1,
    OV_LISP_ACTION_SEND_MAP_REQUEST = 2,
    OV_LISP_ACTION_DROP = 3
};

/* Map-server record: a table's live registrations first, then a statistics
 * record (OV_LISP_MSREC_F_STATS) per entry of its learned statistics. */
#define OV_LISP_MSREC_FLAGS 0 /* OV_LISP_MSREC_F_* */
#define OV_LISP_MSREC_PLEN 1
#define OV_LISP_MSREC_EID 4
#define OV_LISP_MSREC_ETR 20 /* the registering ETR; a statistics record: the last one counted */
#define OV_LISP_MSREC_LIFETIME 36
#define OV_LISP_MSREC_RECORD 40
#define OV_LISP_MSREC_TEXT 44 /* 52 bytes of the registration, read as a NUL-terminated text */
#define OV_LISP_MSREC_TEXT_LEN 52
#define OV_LISP_MSREC_ACTION 96
#define OV_LISP_MSREC_LOCATORS 100
#define OV_LISP_MSREC_COUNTERS 104 /* eight 32-bit counters */
#define OV_LISP_MSREC_COUNTER_COUNT 8
#define OV_LISP_MSREC_LEN 136
#define OV_LISP_MSREC_F_IPV6 0x01
#define OV_LISP_MSREC_F_REG_FLAGS 0x06 /* bits 0 and 1 of the registration's flag byte */
#define OV_LISP_MSREC_F_ETR_IPV6 0x10
#define OV_LISP_MSREC_F_STATS 0x20
/* The four counters of a registration record, as counter slots 0, 1, 4, 5. */
#define OV_LISP_MSREC_REG_COUNTER1 104
#define OV_LISP_MSREC_REG_COUNTER2 108
#define OV_LISP_MSREC_REG_COUNTER3 120
#define OV_LISP_MSREC_REG_COUNTER4 124

/* Locator item of both record kinds. */
#define OV_LISP_LITEM_FLAGS 0 /* OV_LISP_LITEM_F_* */
#define OV_LISP_LITEM_ADDR 4
#define OV_LISP_LITEM_PRIORITY 20
#define OV_LISP_LITEM_WEIGHT 21
#define OV_LISP_LITEM_MC_PRIORITY 22
#define OV_LISP_LITEM_MC_WEIGHT 23
#define OV_LISP_LITEM_LEN 24
#define OV_LISP_LITEM_F_IPV6 0x01
#define OV_LISP_LITEM_F_LOCAL 0x02     /* the locator's flag 0x08 */
#define OV_LISP_LITEM_F_FLAG04 0x04    /* the locator's flag 0x04 */
#define OV_LISP_LITEM_F_REACHABLE 0x08 /* the locator's flag 0x02 */

/* EID-to-RLOC traffic reply (code 3, sub-code 9): one frame, sequence 0,
 * stated length OV_LISP_TREP_RECORDS + the records block. */
#define OV_LISP_TREP_TABLE 136
#define OV_LISP_TREP_WORD2 140 /* the request's second word, copied */
#define OV_LISP_TREP_RECORDS_LEN 144
#define OV_LISP_TREP_LAST 148 /* OV_LISP_TREP_LAST_FRAME, always set */
#define OV_LISP_TREP_RECORDS 152
#define OV_LISP_TREP_LAST_FRAME 0x01
/* locsepd keeps no traffic information: its records block is always these
 * bytes. */
#define OV_LISP_TREP_FIXED_BLOCK {0x01, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x5C}
#define OV_LISP_TREP_FIXED_BLOCK_LEN 12

/* ---- sizes ---------------------------------------------------------------- */
OV_WIRE_STATIC_ASSERT(OV_LISP_RTR_FLAGS + 4 == OV_LISP_RTR_ENABLE_LEN, "router enable: 16 bytes");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_LISP_RTR_ENABLE_LEN == 28, "router enable frame: 28 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_IF_NAME + OV_LISP_IF_NAME_LEN == OV_LISP_IF_ENABLE_LEN, "interface enable: 148 bytes");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_LISP_IF_ENABLE_LEN == 160, "interface enable frame: 160 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_TBL_KEY + OV_LISP_KEY_LEN == OV_LISP_TBL_NEG_TTL, "table key: 52 bytes");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_LISP_TBL_ENABLE_LEN == 112, "table enable frame: 112 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_MSMR_KEY + OV_LISP_KEY_LEN == OV_LISP_MSMR_ENABLE_LEN, "MS/MR enable: 96 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_MSMR_ADDR + OV_LISP_ADDR_LEN == OV_LISP_MSMR_KEY_LEN, "MS/MR address: 16 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_RMT_QUERY + 4 == OV_LISP_RMT_ENABLE_LEN, "remote range enable: 60 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_LCL_MAX_RECORDS + 4 == OV_LISP_LCL_ENABLE_LEN, "local range enable: 72 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_LOC_MC_WEIGHT + 1 == OV_LISP_LOC_ENABLE_LEN, "locator enable: 40 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_MSR_KEY + OV_LISP_KEY_LEN == OV_LISP_MSR_ENABLE_LEN, "accept prefix enable: 104 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_PORT_INTERVAL + 4 == OV_LISP_PORT_LEN, "port parameters: seven words");
OV_WIRE_STATIC_ASSERT(OV_LISP_SITE_ADDR + OV_LISP_ADDR_LEN == OV_LISP_SITE_ENABLE_LEN, "site range enable: 32 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_GREQ_ALL + 4 == OV_LISP_GREQ_LEN, "general request: 144 bytes");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_LISP_TREQ_FIXED_LEN == 168, "traffic request: 168 bytes and both strings");
OV_WIRE_STATIC_ASSERT(OV_LISP_REID_COUNTER3 + 4 + 8 == OV_LISP_REID_LEN, "remote-EID record: 72 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_MSREC_COUNTERS + 4 * OV_LISP_MSREC_COUNTER_COUNT == OV_LISP_MSREC_LEN,
                      "map-server record: 136 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_MSREC_TEXT + OV_LISP_MSREC_TEXT_LEN == OV_LISP_MSREC_ACTION, "map-server text: 52 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_LITEM_MC_WEIGHT + 1 == OV_LISP_LITEM_LEN, "locator item: 24 bytes");
OV_WIRE_STATIC_ASSERT(OV_LISP_LI_CLIENT + OV_LISP_LI_CLIENT_LEN == OV_LISP_LI_ROUTER, "client record: 132 bytes");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_LISP_H */
