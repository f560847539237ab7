/*
 * PIM-SM messages between libprotoemu and the PIM-SM daemon ("pimd",
 * "c_pimd" on a CPF port; outside the system): application OV_APP_PIMSM on
 * the framed channel (TCP 127.0.0.1:3610), the frame and message headers of
 * ov_wire_frame.h, every multi-byte field big-endian. Offsets below are
 * from the first payload byte (frame offset 12).
 *
 * The daemon answers each enable and disable with the same message and its
 * result in the header's return code; learned requests with the client's
 * record followed by what it knows; it reports (S,G) join and register
 * states on its own.
 *
 * Three messages state a header payload length other than the bytes that
 * follow the header: the interface enable (112 of 180), the data MDT enable
 * (68 of 80) and the learned C-RP request (140 of 144, the flag byte not
 * counted). The daemon checks its replies against these values; a reader
 * sizes such a message by its frame length.
 */
#ifndef OV_WIRE_PIMSM_H
#define OV_WIRE_PIMSM_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_pim_code {
    OV_PIM_ROUTER = 1,
    OV_PIM_INTERFACE = 2,
    OV_PIM_MGR = 3,          /* multicast group range */
    OV_PIM_RR = 4,           /* register range */
    OV_PIM_AR = 5,           /* assert range: never sent, replies ignored */
    OV_PIM_RR_SG_STATE = 6,  /* daemon report: (S,G) join state of a register range */
    OV_PIM_MGR_REG_STATE = 7, /* daemon report: register state of a multicast group range */
    OV_PIM_MDT = 8,          /* data MDT range */
    OV_PIM_MGR_SG_STATE = 9, /* daemon report: (S,G) join state of a multicast group range */
    OV_PIM_MDT_SG_STATE = 10, /* daemon report: (S,G) join state of a data MDT range */
    OV_PIM_CGR = 11,         /* C-RP group range */
    OV_PIM_TRACE = 12,
    OV_PIM_PORT = 13
};

enum ov_pim_subcode {
    OV_PIM_ENABLE = 1,
    OV_PIM_DISABLE = 2,
    OV_PIM_IF_LEARNED_MDT = 3, /* code 2 */
    OV_PIM_IF_LEARNED_CRP = 4, /* code 2 */
    OV_PIM_PORT_PARAMETERS = 1, /* code 13 */
    OV_PIM_PORT_FILTERS = 2,    /* code 13 */
    OV_PIM_TRACE_TEXT = 1,      /* code 12 */
    OV_PIM_TRACE_BINARY = 2,
    OV_PIM_TRACE_RETURN_CODE = 3
};

/* State report sub-codes (codes 6, 7, 9, 10). */
enum ov_pim_state_subcode {
    OV_PIM_STATE_SET = 1,
    OV_PIM_STATE_CLEAR = 2,     /* register state: clear every bit */
    OV_PIM_STATE_CLEAR_ALL = 3,
    OV_PIM_STATE_ONLY = 4       /* clear every bit, then set this one */
};

#define OV_PIM_ADDRESS_LEN 16 /* an IPv4 address in the first four bytes */

/* Router enable (1/1) and disable (1/2). */
#define OV_PIM_RTR_ID 0
#define OV_PIM_RTR_PARAM2 4
#define OV_PIM_RTR_PARAM3 8
#define OV_PIM_RTR_JP_INTERVAL 12
#define OV_PIM_RTR_JP_HOLD_TIME 16
#define OV_PIM_RTR_PARAM4 20 /* one byte; 21 to 23 zero */
#define OV_PIM_RTR_PARAM7 24
#define OV_PIM_RTR_PARAM8 28
#define OV_PIM_RTR_ENABLE_LEN 32
#define OV_PIM_RTR_DISABLE_LEN 4

/* Interface enable (2/1) and disable (2/2). */
#define OV_PIM_IF_ROUTER 0
#define OV_PIM_IF_ID 4
#define OV_PIM_IF_TABLE_ID 8
#define OV_PIM_IF_UPSTREAM 12
#define OV_PIM_IF_HELLO_INTERVAL 28
#define OV_PIM_IF_HELLO_HOLD_TIME 30
#define OV_PIM_IF_PARAM9 32
#define OV_PIM_IF_LAN_PRUNE_DELAY 34
#define OV_PIM_IF_OVERRIDE_INTERVAL 36
#define OV_PIM_IF_FLAGS 38
#define OV_PIM_IF_GEN_ID_MODE 40
#define OV_PIM_IF_TYPE 41
#define OV_PIM_IF_DESCRIPTION 42 /* NUL-padded, not terminated when full */
#define OV_PIM_IF_DESCRIPTION_LEN 132
#define OV_PIM_IF_BSR_PRIORITY 174 /* 174 to 179 only with the bootstrap enabled */
#define OV_PIM_IF_BSR_HASH_MASK 175
#define OV_PIM_IF_BSR_INTERVAL 176
#define OV_PIM_IF_BSR_TIMEOUT 178
#define OV_PIM_IF_ENABLE_BODY 180
#define OV_PIM_IF_ENABLE_LEN 112 /* stated; the daemon contract */
#define OV_PIM_IF_DISABLE_LEN 8

/* Interface flags. */
#define OV_PIM_IFF_PARAM12 0x0001
#define OV_PIM_IFF_IPV6 0x0002
#define OV_PIM_IFF_PARAM16 0x0004
#define OV_PIM_IFF_PARAM18 0x0008
#define OV_PIM_IFF_PARAM17 0x0010
#define OV_PIM_IFF_PARAM20 0x0020 /* only with OV_PIM_IFF_PARAM12 */
#define OV_PIM_IFF_PARAM22 0x0040
#define OV_PIM_IFF_PARAM24 0x0080
#define OV_PIM_IFF_PARAM25 0x0100
#define OV_PIM_IFF_PARAM8 0x0200
#define OV_PIM_IFF_BOOTSTRAP 0x0400
#define OV_PIM_IFF_BSR_PARAM5 0x0800 /* only with OV_PIM_IFF_BOOTSTRAP */
#define OV_PIM_IFF_PARAM27 0x1000
#define OV_PIM_IFF_PARAM28 0x2000
#define OV_PIM_IFF_PARAM29 0x4000

/* Learned requests (2/3, 2/4) and the start of their answers: the client's
 * record (a NUL-terminated name in 128 bytes, then its 32-bit id). */
#define OV_PIM_LRQ_CLIENT 0
#define OV_PIM_CLIENT_LEN 132
#define OV_PIM_LRQ_ROUTER 132
#define OV_PIM_LRQ_IF 136
#define OV_PIM_LRQ_FLAG 140 /* C-RP request only: 0, 1, or 2 on a CPF port */
#define OV_PIM_LRQ_MDT_BODY 140
#define OV_PIM_LRQ_CRP_BODY 144
#define OV_PIM_LRQ_LEN 140 /* stated by both; the daemon contract */
#define OV_PIM_LRQ_FLAG_CPF 2

/* Range disable (3/2, 4/2, 8/2, 11/2). */
#define OV_PIM_RANGE_ROUTER 0
#define OV_PIM_RANGE_IF 4
#define OV_PIM_RANGE_ID 8
#define OV_PIM_RANGE_DISABLE_LEN 12

/* Multicast group range enable (3/1). */
#define OV_PIM_MGR_TYPE 12
#define OV_PIM_MGR_FLAGS 13
#define OV_PIM_MGR_GROUP 16
#define OV_PIM_MGR_GROUP_COUNT 32
#define OV_PIM_MGR_SOURCE 36
#define OV_PIM_MGR_SOURCE_COUNT 52
#define OV_PIM_MGR_RP 56
#define OV_PIM_MGR_COUNT 72 /* param10 for type 4, else the prune source count */
#define OV_PIM_MGR_GROUP_MASK 76
#define OV_PIM_MGR_SOURCE_MASK 77
#define OV_PIM_MGR_PRUNE_MASK 78
#define OV_PIM_MGR_PRUNE_SOURCE 80
#define OV_PIM_MGR_PARAM8 96
#define OV_PIM_MGR_PARAM11 98
#define OV_PIM_MGR_ENABLE_LEN 100
#define OV_PIM_MGRF_PARAM5 0x01
#define OV_PIM_MGRF_PARAM7 0x02
#define OV_PIM_MGRF_MAPPING 0x04
#define OV_PIM_MGRF_PARAM13 0x10
#define OV_PIM_MGRF_PARAM9 0x20
#define OV_PIM_MGR_TYPE_PARAM10 4

/* Register range enable (4/1). */
#define OV_PIM_RR_FLAGS 13
#define OV_PIM_RR_PARAM9 14
#define OV_PIM_RR_PARAM4 16
#define OV_PIM_RR_GROUP 20
#define OV_PIM_RR_GROUP_COUNT 36
#define OV_PIM_RR_SOURCE 40
#define OV_PIM_RR_SOURCE_COUNT 56
#define OV_PIM_RR_RP 60
#define OV_PIM_RR_PARAM5 76
#define OV_PIM_RR_PARAM6 80
#define OV_PIM_RR_PARAM7 82
#define OV_PIM_RR_SUPPRESSION 84
#define OV_PIM_RR_PROBE 88
#define OV_PIM_RR_ENABLE_LEN 92
#define OV_PIM_RRF_PARAM1 0x01
#define OV_PIM_RRF_MAPPING 0x02
#define OV_PIM_RRF_PARAM8 0x04

/* Data MDT range enable (8/1). */
#define OV_PIM_MDT_FLAGS 12
#define OV_PIM_MDT_GROUP_MASK 13
#define OV_PIM_MDT_SOURCE_MASK 14
#define OV_PIM_MDT_DATA_MASK 15
#define OV_PIM_MDT_GROUP 16
#define OV_PIM_MDT_GROUP_COUNT 32
#define OV_PIM_MDT_SOURCE 36
#define OV_PIM_MDT_SOURCE_COUNT 52
#define OV_PIM_MDT_DATA_GROUP 56
#define OV_PIM_MDT_DATA_COUNT 72
#define OV_PIM_MDT_PARAM7 76
#define OV_PIM_MDT_ENABLE_BODY 80
#define OV_PIM_MDT_ENABLE_LEN 68 /* stated; the daemon contract */
#define OV_PIM_MDTF_MAPPING 0x01 /* mapping not 0, where MGR and RR test for 1 */
#define OV_PIM_MDTF_PARAM5 0x02
#define OV_PIM_MDTF_PARAM6 0x04

/* C-RP group range enable (11/1). */
#define OV_PIM_CGR_CRP 12
#define OV_PIM_CGR_CRP_COUNT 28
#define OV_PIM_CGR_GROUP 32
#define OV_PIM_CGR_GROUP_COUNT 48
#define OV_PIM_CGR_PARAM6 52
#define OV_PIM_CGR_INTERVAL 54
#define OV_PIM_CGR_HOLD_TIME 56
#define OV_PIM_CGR_PARAM13 58
#define OV_PIM_CGR_GROUP_MASK 60
#define OV_PIM_CGR_FLAGS 61
#define OV_PIM_CGR_PRIORITY 62
#define OV_PIM_CGR_PARAM14 63
#define OV_PIM_CGR_ENABLE_LEN 64
#define OV_PIM_CGRF_PARAM5_1 0x01
#define OV_PIM_CGRF_PARAM5_2 0x02
#define OV_PIM_CGRF_PARAM2 0x04

/* Port parameters (13/1): eight 32-bit values, then the hardware filter
 * switch as a 32-bit 0 or 1. */
#define OV_PIM_PP_VALUES 0
#define OV_PIM_PP_VALUE_COUNT 8
#define OV_PIM_PP_SKIP_HW_FILTER 32
#define OV_PIM_PP_LEN 36

/* Source filter list (13/2): a head, then n 8-byte entries. */
#define OV_PIM_SF_FLAGS 0
#define OV_PIM_SF_COUNT 2
#define OV_PIM_SF_ENTRIES 4
#define OV_PIM_SF_ENTRY_LEN 8
#define OV_PIM_SF_ADDRESS 0 /* the IPv4 address */
#define OV_PIM_SF_PREFIX 4
#define OV_PIM_SF_PARAM15 5
#define OV_PIM_SFF_EXCLUDE_MODE 0x0001 /* the server's filter mode is 0 */

/* State reports (6, 7, 9, 10). */
#define OV_PIM_ST_ROUTER 0
#define OV_PIM_ST_IF 4
#define OV_PIM_ST_RANGE 8
#define OV_PIM_ST_SOURCE 12
#define OV_PIM_ST_GROUP 16
#define OV_PIM_ST_LEN 20

/* Learned C-RP answer (2/4), after the client record. */
#define OV_PIM_CRP_ROUTER 0
#define OV_PIM_CRP_IF 4
#define OV_PIM_CRP_FLAGS 8
#define OV_PIM_CRP_BSR_PRIORITY 9
#define OV_PIM_CRP_BSR_ADDRESS 12
#define OV_PIM_CRP_LAST_BSM 28
#define OV_PIM_CRP_BLOCKS 30
#define OV_PIM_CRP_FIRST_BLOCK 32
#define OV_PIM_CRPF_COMPLETE 0x01
#define OV_PIM_CRPF_IPV6 0x02
#define OV_PIM_CRPF_BSR_STATE_0 0x04
#define OV_PIM_CRPF_BSR_STATE_3 0x08
#define OV_PIM_CRPF_BSR_STATE_1 0x10
#define OV_PIM_CRPF_BSR_FORM 0x40
/* Group block head, then its RP entries. */
#define OV_PIM_CRP_BLOCK_GROUP 0
#define OV_PIM_CRP_BLOCK_ENTRIES 16
#define OV_PIM_CRP_BLOCK_LEN 20
#define OV_PIM_CRP_ENTRY_TIMER 0
#define OV_PIM_CRP_ENTRY_PRIORITY 2
#define OV_PIM_CRP_ENTRY_FLAGS 3
#define OV_PIM_CRP_ENTRY_RP 4
#define OV_PIM_CRP_ENTRY_LEN 20
#define OV_PIM_CRPE_SELECTED 0x01

OV_WIRE_STATIC_ASSERT(OV_PIM_RTR_PARAM8 + 4 == OV_PIM_RTR_ENABLE_LEN, "router enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_IF_DESCRIPTION + OV_PIM_IF_DESCRIPTION_LEN == OV_PIM_IF_BSR_PRIORITY,
                      "interface description");
OV_WIRE_STATIC_ASSERT(OV_PIM_IF_BSR_TIMEOUT + 2 == OV_PIM_IF_ENABLE_BODY, "interface enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_LRQ_IF + 4 == OV_PIM_LRQ_MDT_BODY, "learned MDT request");
OV_WIRE_STATIC_ASSERT(OV_PIM_LRQ_FLAG + 4 == OV_PIM_LRQ_CRP_BODY, "learned C-RP request");
OV_WIRE_STATIC_ASSERT(OV_PIM_MGR_PARAM11 + 2 == OV_PIM_MGR_ENABLE_LEN, "MGR enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_RR_PROBE + 4 == OV_PIM_RR_ENABLE_LEN, "RR enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_MDT_PARAM7 + 4 == OV_PIM_MDT_ENABLE_BODY, "MDT enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_CGR_PARAM14 + 1 == OV_PIM_CGR_ENABLE_LEN, "CGR enable payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_PP_SKIP_HW_FILTER + 4 == OV_PIM_PP_LEN, "port parameters payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_ST_GROUP + 4 == OV_PIM_ST_LEN, "state report payload");
OV_WIRE_STATIC_ASSERT(OV_PIM_CRP_ENTRY_RP + OV_PIM_ADDRESS_LEN == OV_PIM_CRP_ENTRY_LEN, "C-RP entry");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_PIMSM_H */
