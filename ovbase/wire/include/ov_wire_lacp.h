/*
 * The messages between libprotoemu and lacpd (application OV_APP_LACP on
 * the daemon link): the frame and message headers of ov_wire_frame.h, then
 * a payload whose layout the code and sub-code give. Every 16-bit field is
 * big-endian, except attribute 15 of the link payload, which lacpd reads
 * in its port processor's own order.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_LACP_H
#define OV_WIRE_LACP_H

#include <stdint.h>

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes (message header byte 6). */
enum ov_lacp_code {
    OV_LACP_CODE_LINK = 1,
    OV_LACP_CODE_TRACE = 2,
    OV_LACP_CODE_PORT_PARAMS = 3,
    OV_LACP_CODE_STATIC_LINK = 4,
    OV_LACP_CODE_TRAFFIC_STATE = 5 /* the state is the sub-code */
};

/* Sub-codes of the link codes. */
enum ov_lacp_subcode {
    OV_LACP_SUB_ENABLE = 1,
    OV_LACP_SUB_DISABLE = 2,
    OV_LACP_SUB_UPDATE = 3,
    OV_LACP_SUB_MARKER = 4,
    OV_LACP_SUB_LEARNED = 5,
    OV_LACP_SUB_START_PDUS = 6,
    OV_LACP_SUB_STOP_PDUS = 7,
    OV_LACP_SUB_PORT_PARAMS = 8,
    OV_LACP_SUB_STATIC_ENABLE = 9,
    OV_LACP_SUB_STATIC_DISABLE = 10, /* code 4, the header alone */
    OV_LACP_SUB_STATIC_UPDATE = 11
};

/* Frame lengths. */
#define OV_LACP_LINK_LEN 48
#define OV_LACP_LINK_PAYLOAD 36
#define OV_LACP_HEAD_ONLY_LEN OV_FRAME_HEAD_LEN
#define OV_LACP_LEARNED_REQUEST_LEN 188
#define OV_LACP_LEARNED_REQUEST_PAYLOAD 176 /* the client record, then zeros */
#define OV_LACP_CLIENT_RECORD_LEN 132
#define OV_LACP_PORT_PARAMS_LEN 16
#define OV_LACP_PORT_PARAMS_PAYLOAD 4

/* Link payload (offsets from the first payload byte; the frame offsets
 * less 12). */
#define OV_LACP_LINK_ATTR2 0 /* 6-byte MAC address */
#define OV_LACP_LINK_ATTR3 6
#define OV_LACP_LINK_ATTR4 8
#define OV_LACP_LINK_ATTR6 10 /* 6-byte MAC address */
#define OV_LACP_LINK_ATTR7 16
#define OV_LACP_LINK_ATTR8 18
#define OV_LACP_LINK_ATTR9 20
#define OV_LACP_LINK_ATTR10 22 /* low 16 bits */
#define OV_LACP_LINK_ATTR11 24 /* low 16 bits */
#define OV_LACP_LINK_ATTR17_FIRST 26
#define OV_LACP_LINK_ATTR17_SECOND 28
#define OV_LACP_LINK_ATTR15 30 /* the port processor's own order */
#define OV_LACP_LINK_FLAGS 32
#define OV_LACP_LINK_ATTR1 34

/* Link flags (bit 0 the least significant). */
#define OV_LACP_FLAG_ATTR12_ZERO 0x0002
#define OV_LACP_FLAG_ATTR14 0x0004
#define OV_LACP_FLAG_ATTR13 0x0008
#define OV_LACP_FLAG_ATTR16_ZERO 0x0010
#define OV_LACP_FLAG_ATTR18 0x0020
#define OV_LACP_FLAG_ATTR20_ONE 0x0040
#define OV_LACP_FLAG_ATTR19_ONE 0x0080
#define OV_LACP_FLAG_ATTR5 0x0100
#define OV_LACP_FLAG_UPDATE 0x0400
#define OV_LACP_FLAG_ATTR22_ONE 0x0800
#define OV_LACP_FLAG_ATTR21_ONE 0x1000
#define OV_LACP_FLAG_STATIC_UPDATE 0x2000

/* Port parameters payload: bit 0 of the first byte. */
#define OV_LACP_PORT_FLAGS 0
#define OV_LACP_PORT_PARAMETER 0x01

/* Learned-information request: the client record, then zeros. */
#define OV_LACP_LEARNED_CLIENT 0

/* A learned-information record of the daemon's reply (forwarded unread). */
#define OV_LACP_RECORD_FIXED_LEN 44
#define OV_LACP_RECORD_COUNT 40
#define OV_LACP_RECORD_ENTRY_LEN 4

OV_WIRE_STATIC_ASSERT(OV_LACP_LINK_LEN == OV_FRAME_HEAD_LEN + OV_LACP_LINK_PAYLOAD, "link message: head and payload");
OV_WIRE_STATIC_ASSERT(OV_LACP_LINK_ATTR1 + 2 == OV_LACP_LINK_PAYLOAD, "attribute 1 ends the link payload");
OV_WIRE_STATIC_ASSERT(OV_LACP_LEARNED_REQUEST_LEN == OV_FRAME_HEAD_LEN + OV_LACP_LEARNED_REQUEST_PAYLOAD,
                      "learned request: head and payload");
OV_WIRE_STATIC_ASSERT(OV_LACP_LEARNED_REQUEST_PAYLOAD == OV_LACP_CLIENT_RECORD_LEN + 44,
                      "learned request: the client record and 44 zero bytes");
OV_WIRE_STATIC_ASSERT(OV_LACP_PORT_PARAMS_LEN == OV_FRAME_HEAD_LEN + OV_LACP_PORT_PARAMS_PAYLOAD,
                      "port parameters: head and four bytes");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_LACP_H */
