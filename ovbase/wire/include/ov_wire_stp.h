/*
 * Spanning-tree messages between libprotoemu and the STP daemon ("stpd",
 * outside the system): application OV_STP_APP on the framed channel (TCP
 * 127.0.0.1:3613). An STP frame has no 8-byte message header: the 4-byte
 * frame header is followed by STP's own 4-byte header (type, sub-type,
 * body length), then the body. Offsets below count from the first byte of
 * the frame; every multi-byte field is big-endian.
 */
#ifndef OV_WIRE_STP_H
#define OV_WIRE_STP_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_STP_APP 14
#define OV_STP_DAEMON_PORT 3613

/* STP's header after the frame header. */
#define OV_STP_OFF_TYPE 4
#define OV_STP_OFF_SUBTYPE 5
#define OV_STP_OFF_LENGTH 6 /* body bytes after the header */
#define OV_STP_OFF_BODY 8
#define OV_STP_HDR_LEN 4
#define OV_STP_HEAD_LEN (OV_FRAME_HDR_LEN + OV_STP_HDR_LEN)

enum ov_stp_type {
    OV_STP_TYPE_UNKNOWN = 0,
    OV_STP_TYPE_GLOBAL = 1,     /* daemon to library: trace text */
    OV_STP_TYPE_BRIDGE = 2,
    OV_STP_TYPE_INTERFACE = 3,
    OV_STP_TYPE_STATISTICS = 4, /* skipped by the library */
    OV_STP_TYPE_MSTI = 5        /* library to daemon */
};

enum ov_stp_subtype {
    OV_STP_SUB_UNKNOWN = 0,
    OV_STP_SUB_ENABLE = 1,
    OV_STP_SUB_DISABLE = 2,
    OV_STP_SUB_TOPOLOGY_CHANGE = 3,
    OV_STP_SUB_UPDATE = 4,
    OV_STP_SUB_STOP = 5,
    OV_STP_SUB_STOP_CONFIRM = 6,
    OV_STP_SUB_SET_TRACE = 7,
    OV_STP_SUB_FLUSH = 8,
    OV_STP_SUB_GLOBAL_STATS = 9,
    OV_STP_SUB_TRACE = 10,
    OV_STP_SUB_GET_LEARNT_INFO = 11,
    OV_STP_SUB_SET_LEARNT_INFO = 12,
    OV_STP_SUB_BRIDGE_LEARNT_WORD = 13,
    /* Written on the wire as OV_STP_SUB_TOPOLOGY_CHANGE, word 0. */
    OV_STP_SUB_CIST_TOPOLOGY_CHANGE = 14
};

/* The client's record of a learned-information request and its reply:
 * the name, NUL-terminated, in 128 bytes, then its id. */
#define OV_STP_CLIENT_LEN 132

/* Bridge enable and update (2/1, 2/4): 124 bytes and 32 per entry. */
#define OV_STP_BR_ID 8
#define OV_STP_BR_HELLO 12
#define OV_STP_BR_MAX_AGE 16
#define OV_STP_BR_FORWARD_DELAY 20
#define OV_STP_BR_MESSAGE_AGE 24
#define OV_STP_BR_CIST_HOPS 28
#define OV_STP_BR_PORT_PRIORITY 32 /* shifted right by 4 */
#define OV_STP_BR_PRIORITY 34      /* shifted right by 12 */
#define OV_STP_BR_MAC 36
#define OV_STP_BR_ROOT_PRIORITY 42 /* shifted right by 12 */
#define OV_STP_BR_ROOT_MAC 44
#define OV_STP_BR_FLAGS 50
#define OV_STP_BR_MODE 51
#define OV_STP_BR_TYPE 52
#define OV_STP_BR_ROOT_COST 56
#define OV_STP_BR_SYSTEM_ID 60
#define OV_STP_BR_ROOT_SYSTEM_ID 62
#define OV_STP_BR_EXT_ROOT_MAC 64
#define OV_STP_BR_EXT_ROOT_PRIORITY 70 /* shifted right by 12 */
#define OV_STP_BR_REG_ROOT_MAC 72
#define OV_STP_BR_REG_ROOT_PRIORITY 78 /* shifted right by 12 */
#define OV_STP_BR_EXT_ROOT_COST 80
#define OV_STP_BR_REG_ROOT_COST 84
#define OV_STP_BR_MSTC_NAME 88
#define OV_STP_BR_MSTC_NAME_LEN 32
#define OV_STP_BR_MSTC_REVISION 120
#define OV_STP_BR_COUNT 122
#define OV_STP_BR_ENTRIES 124
#define OV_STP_BR_LEN OV_STP_BR_ENTRIES

/* Series flags of a bridge message, beside the auto-picked MAC. */
#define OV_STP_BR_FLAG_AUTO_MAC 0x01
#define OV_STP_BR_FLAG_MORE 0x02  /* more than one further message follows */
#define OV_STP_BR_FLAG_FIRST 0x04 /* the first message of a per-VLAN series */

/* The longest bridge message body a series fills; the entries one holds. */
#define OV_STP_BR_SERIES_BODY 2552
#define OV_STP_BR_BODY_FIXED (OV_STP_BR_ENTRIES - OV_STP_OFF_BODY)
#define OV_STP_BR_SERIES_ENTRIES ((OV_STP_BR_SERIES_BODY - OV_STP_BR_BODY_FIXED) / OV_STP_ENTRY_LEN)
#define OV_STP_MAX_MSTIS 64
#define OV_STP_MAX_VLANS 4094

/* Bridge disable (2/2), topology changes (2/3), learned request (2/11). */
#define OV_STP_BR_DISABLE_LEN 12
#define OV_STP_BR_TC_WORD 12 /* 0xFFFF a topology change, 0 a CIST one */
#define OV_STP_BR_TC_LEN 16
#define OV_STP_BR_TC_PLAIN 0xFFFFu
#define OV_STP_BR_TC_CIST 0u
#define OV_STP_BR_REQ_CLIENT 12
#define OV_STP_BR_REQ_LEN 144

/* MSTI entry of a bridge message and of an MSTI message; from the entry. */
#define OV_STP_EN_BRIDGE 0
#define OV_STP_EN_ID 4
#define OV_STP_EN_MSTI 8
#define OV_STP_EN_PRIORITY 10 /* shifted right by 12 */
#define OV_STP_EN_MAC 12
#define OV_STP_EN_START_VLAN 18
#define OV_STP_EN_ROOT_PATH_COST 20
#define OV_STP_EN_STOP_VLAN 24
#define OV_STP_EN_HOPS 26
#define OV_STP_EN_PORT_PRIORITY 28 /* shifted right by 4; 30 zero */
#define OV_STP_ENTRY_LEN 32

/* MSTI update (5/4) and topology change (5/3). */
#define OV_STP_MSTI_ENTRY 8
#define OV_STP_MSTI_UPDATE_LEN 40
#define OV_STP_MSTI_TC_BRIDGE 8
#define OV_STP_MSTI_TC_ID 12
#define OV_STP_MSTI_TC_LEN 16

/* Interface enable and update (3/1, 3/4). */
#define OV_STP_IF_BRIDGE 8
#define OV_STP_IF_ID 12
#define OV_STP_IF_INTERFACE 16
#define OV_STP_IF_DESCRIPTION 20
#define OV_STP_IF_DESCRIPTION_LEN 132
#define OV_STP_IF_COST 152
#define OV_STP_IF_GAP 156
#define OV_STP_IF_FLAGS 160
#define OV_STP_IF_JITTER 162
#define OV_STP_IF_MSTI 164
#define OV_STP_IF_PORT_NUMBER 168 /* 170 zero */
#define OV_STP_IF_VLAN 172
#define OV_STP_IF_PVID 176
#define OV_STP_IF_LEN 180
#define OV_STP_IF_FLAG_P2P 0x01
#define OV_STP_IF_FLAG_JITTER 0x02
#define OV_STP_IF_FLAG_NO_MSTI 0x04
#define OV_STP_IF_FLAG_AUTO_PICK 0x08
#define OV_STP_IF_FLAG_NO_VLAN 0x10

/* Interface disable (3/2) and learned request (3/11). */
#define OV_STP_IF_DISABLE_LEN 16
#define OV_STP_IF_REQ_CLIENT 16
#define OV_STP_IF_REQ_LEN 148

/* Replies: the client's record right after the STP header. */
#define OV_STP_REPLY_CLIENT OV_STP_OFF_BODY
#define OV_STP_REPLY_DATA (OV_STP_REPLY_CLIENT + OV_STP_CLIENT_LEN)
/* Bridge learned word (2/13): the word after the record; what the library
 * counts as consumed. */
#define OV_STP_REPLY_WORD_LEN 4
#define OV_STP_REPLY_WORD_CONSUMED 140
/* Interface learned reply (3/12): the record, then the bridge learned
 * information of the interface; the library counts 136 and the record. */
#define OV_STP_REPLY_IF_CONSUMED 136

/* Bridge learned information (the daemon's answer): from its first byte. */
#define OV_STP_LI_BRIDGE 0
#define OV_STP_LI_COUNT 4
#define OV_STP_LI_MAC 8 /* 14 unused */
#define OV_STP_LI_FLAGS 15
#define OV_STP_LI_VECTOR 16
#define OV_STP_LI_BODY 40
#define OV_STP_LI_END_LEN 4
/* Priority vector (24 bytes), forms A and B differ from offset 20. */
#define OV_STP_PV_ROOT_PRIORITY 0
#define OV_STP_PV_ROOT_MAC 2
#define OV_STP_PV_ROOT_COST 8
#define OV_STP_PV_DES_PRIORITY 12
#define OV_STP_PV_DES_MAC 14
#define OV_STP_PV_DES_ID 20        /* form A, 2 bytes, then 2 unused */
#define OV_STP_PV_DES_ROOT_COST 20 /* form B, 4 bytes */
#define OV_STP_PV_LEN 24
/* Port entry (32 bytes). */
#define OV_STP_PE_ID 0
#define OV_STP_PE_VECTOR 4
#define OV_STP_PE_ROLE 28
#define OV_STP_PE_STATE 30
#define OV_STP_PE_LEN 32
/* Interface information: count, id, vector, then the port entries. */
#define OV_STP_II_COUNT 0
#define OV_STP_II_ID 4
#define OV_STP_II_VECTOR 8
#define OV_STP_II_PORTS 32
/* Flags of bridge learned information. */
#define OV_STP_LI_FLAG_SINGLE 0x03 /* both bits: one interface, form B */
#define OV_STP_LI_FLAG_KEYED 0x0E  /* any of them: keyed interfaces */
#define OV_STP_LI_KEY_LEN 4

OV_WIRE_STATIC_ASSERT(OV_STP_OFF_BODY == OV_STP_HEAD_LEN, "STP body after both headers");
OV_WIRE_STATIC_ASSERT(OV_STP_BR_MSTC_NAME + OV_STP_BR_MSTC_NAME_LEN == OV_STP_BR_MSTC_REVISION, "bridge name field");
OV_WIRE_STATIC_ASSERT(OV_STP_BR_LEN == 124, "bridge message without entries");
OV_WIRE_STATIC_ASSERT(OV_STP_BR_BODY_FIXED == 116, "bridge body without entries");
OV_WIRE_STATIC_ASSERT(OV_STP_BR_SERIES_ENTRIES == 76, "entries of one per-VLAN message");
OV_WIRE_STATIC_ASSERT(OV_STP_BR_REQ_CLIENT + OV_STP_CLIENT_LEN == OV_STP_BR_REQ_LEN, "bridge learned request");
OV_WIRE_STATIC_ASSERT(OV_STP_EN_PORT_PRIORITY + 4 == OV_STP_ENTRY_LEN, "MSTI entry");
OV_WIRE_STATIC_ASSERT(OV_STP_MSTI_ENTRY + OV_STP_ENTRY_LEN == OV_STP_MSTI_UPDATE_LEN, "MSTI update");
OV_WIRE_STATIC_ASSERT(OV_STP_IF_DESCRIPTION + OV_STP_IF_DESCRIPTION_LEN == OV_STP_IF_COST, "interface description");
OV_WIRE_STATIC_ASSERT(OV_STP_IF_PVID + 4 == OV_STP_IF_LEN, "interface message");
OV_WIRE_STATIC_ASSERT(OV_STP_IF_REQ_CLIENT + OV_STP_CLIENT_LEN == OV_STP_IF_REQ_LEN, "interface learned request");
OV_WIRE_STATIC_ASSERT(OV_STP_HDR_LEN + OV_STP_CLIENT_LEN + OV_STP_REPLY_WORD_LEN == OV_STP_REPLY_WORD_CONSUMED,
                      "learned word, counted from the STP header");
OV_WIRE_STATIC_ASSERT(OV_STP_HDR_LEN + OV_STP_CLIENT_LEN == OV_STP_REPLY_IF_CONSUMED, "interface reply head");
OV_WIRE_STATIC_ASSERT(OV_STP_PE_STATE + 2 == OV_STP_PE_LEN, "port entry");
OV_WIRE_STATIC_ASSERT(OV_STP_LI_VECTOR + OV_STP_PV_LEN == OV_STP_LI_BODY, "bridge information head");
OV_WIRE_STATIC_ASSERT(OV_STP_II_VECTOR + OV_STP_PV_LEN == OV_STP_II_PORTS, "interface information head");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_STP_H */
