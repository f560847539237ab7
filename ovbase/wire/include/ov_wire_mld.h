/*
 * MLD messages between libprotoemu and the MLD daemon ("mldd", "c_mldd" on
 * a CPF port, outside the system): application OV_APP_MLD on the framed
 * channel (TCP 127.0.0.1:3612), in the versioned framing of
 * ov_wire_vdaemon.h (its message header, status replies and trace
 * messages). Offsets below are from the first byte of the payload; every
 * multi-byte field is big-endian. A byte no layout names is 0.
 */
#ifndef OV_WIRE_MLD_H
#define OV_WIRE_MLD_H

#include "ov_wire_vdaemon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* MLD's message types, beside status (1), global requests (2, the
 * framing's control type) and trace (3). */
enum ov_mld_type {
    OV_MLD_TYPE_GLOBAL = OV_VD_TYPE_CONTROL,
    OV_MLD_TYPE_HOST = 5,    /* library to daemon; the daemon's own are taken and dropped */
    OV_MLD_TYPE_ROUTER = 6,  /* both ways: configuration down, learned information up */
    OV_MLD_TYPE_GROUP_RANGE = 7,
    OV_MLD_TYPE_SOURCE_LIST = 8
};

/* Global requests (2/n). */
enum ov_mld_global {
    OV_MLD_GLOBAL_ESTABLISH = 1,
    OV_MLD_GLOBAL_START = 2,
    OV_MLD_GLOBAL_STOP = 3,
    OV_MLD_GLOBAL_FLUSH = 4,
    OV_MLD_GLOBAL_RATE_CONTROL = 5,
    OV_MLD_GLOBAL_REPORT_TYPE = 6,
    OV_MLD_GLOBAL_LEAVE_ON_STOP = 8,
    OV_MLD_GLOBAL_FLAGS = 9
};
enum { OV_MLD_HOST_SET = 1, OV_MLD_HOST_DELETE = 2 };
enum { OV_MLD_ROUTER_SET = 1, OV_MLD_ROUTER_DELETE = 2, OV_MLD_ROUTER_LEARNED = 3 };
enum { OV_MLD_RANGE_ADD = 1, OV_MLD_RANGE_UPDATE = 2, OV_MLD_RANGE_DELETE = 3 };
enum { OV_MLD_SOURCES_SET = 1, OV_MLD_SOURCES_LEAVE = 2, OV_MLD_SOURCES_JOIN = 3 };

#define OV_MLD_ADDRESS_LEN 16
/* The interface's name for the daemon: NUL-padded, not terminated when full. */
#define OV_MLD_PROTOCOL_ID_LEN 132
/* The requesting client's record: its name in 128 NUL-padded bytes, then
 * its 32-bit id. */
#define OV_MLD_CLIENT_LEN 132

/* Rate control (2/5). */
#define OV_MLD_RATE_NUM_GROUPS 0
#define OV_MLD_RATE_TIME_PERIOD 4
#define OV_MLD_RATE_PARAM3 8
#define OV_MLD_RATE_PARAM4 12
#define OV_MLD_RATE_LEN 16
/* Report type (2/6), leave on stop (2/8): one byte of four. */
#define OV_MLD_BYTE_VALUE 0
#define OV_MLD_BYTE_LEN 4
/* Global flags (2/9). */
#define OV_MLD_FLAGS_BITS 0
#define OV_MLD_FLAGS_OPTION 1
#define OV_MLD_FLAGS_LEN 4

/* Host (5/1). */
#define OV_MLD_HOST_ID 0
#define OV_MLD_HOST_ENABLED 4
#define OV_MLD_HOST_VERSION 5
#define OV_MLD_HOST_INTERFACE 8
#define OV_MLD_HOST_FLAGS 12
#define OV_MLD_HOST_REPORT_FREQ 14
#define OV_MLD_HOST_ROBUSTNESS 16
#define OV_MLD_HOST_PROTOCOL_ID 17
#define OV_MLD_HOST_LEN 152
/* Host flag bits. */
#define OV_MLD_HOST_GQ_RESPONSE 0x01
#define OV_MLD_HOST_SQ_RESPONSE 0x02
#define OV_MLD_HOST_UP_RESPONSE 0x04
#define OV_MLD_HOST_ROUTER_ALERT 0x08
#define OV_MLD_HOST_SUPPRESS 0x10
#define OV_MLD_HOST_RESPOND_NOW 0x20
#define OV_MLD_HOST_EXTRA 0x40
/* Host delete (5/2). */
#define OV_MLD_HOST_DELETE_LEN 4

/* Router (6/1). */
#define OV_MLD_RTR_ID 0
#define OV_MLD_RTR_ENABLED 2
#define OV_MLD_RTR_VERSION 3
#define OV_MLD_RTR_INTERFACE 4
#define OV_MLD_RTR_FLAGS 8
#define OV_MLD_RTR_LMQ_COUNT 10
#define OV_MLD_RTR_ROBUSTNESS 11
#define OV_MLD_RTR_QUERY_INTERVAL 12
#define OV_MLD_RTR_STARTUP_COUNT 14
#define OV_MLD_RTR_LMQ_INTERVAL 16
#define OV_MLD_RTR_QR_INTERVAL 20
#define OV_MLD_RTR_PROTOCOL_ID 24
#define OV_MLD_RTR_LEN 156
/* Router delete (6/2): the id, then the router flags as 16 bits. */
#define OV_MLD_RTR_DELETE_FLAGS 2
#define OV_MLD_RTR_DELETE_LEN 4
/* Learned-information request (6/3): the id, 16 zero bits, the client. */
#define OV_MLD_LREQ_ROUTER 0
#define OV_MLD_LREQ_CLIENT 4
#define OV_MLD_LREQ_LEN 136

/* Group range (7/1, 7/2): 64 bytes, then one source entry per source range. */
#define OV_MLD_GR_ID 0
#define OV_MLD_GR_HOST 4
#define OV_MLD_GR_ENABLED 8
#define OV_MLD_GR_RECORDS 12
#define OV_MLD_GR_SOURCES_PER_RECORD 16
#define OV_MLD_GR_GROUP_FROM 20
#define OV_MLD_GR_COUNT 36
#define OV_MLD_GR_INCREMENT 40
#define OV_MLD_GR_SOURCE_COUNT 56
#define OV_MLD_GR_FILTER 60
#define OV_MLD_GR_LEN 64
/* Group range delete (7/3). */
#define OV_MLD_GR_DELETE_LEN 8
/* Filter modes. */
enum { OV_MLD_FILTER_INCLUDE = 1, OV_MLD_FILTER_EXCLUDE = 2 };

/* Source entry of a group range or a source list. */
#define OV_MLD_SE_START 0
#define OV_MLD_SE_COUNT 16
#define OV_MLD_SE_INCREMENT 20
#define OV_MLD_SE_LEN 36

/* Source list (8/n): 20 bytes, the entries, one more entry of zeros. */
#define OV_MLD_SL_RANGE 0
#define OV_MLD_SL_HOST 4
#define OV_MLD_SL_FILTER 8
#define OV_MLD_SL_VALUE 12
#define OV_MLD_SL_COUNT 16
#define OV_MLD_SL_ENTRIES 20
#define OV_MLD_SL_LEN (OV_MLD_SL_ENTRIES + OV_MLD_SE_LEN) /* with no source entry */

/* Learned information (6/3, daemon to library): the client of the request,
 * a 28-byte header, then group records, each followed by its sources. */
#define OV_MLD_LI_CLIENT 0
#define OV_MLD_LI_HEADER OV_MLD_CLIENT_LEN
#define OV_MLD_LI_GROUPS 0       /* groups still to be reported, these included */
#define OV_MLD_LI_ROUTER 4       /* 16 bits; 6 and 7 unused */
#define OV_MLD_LI_LENGTH 8       /* bytes of records in this message */
#define OV_MLD_LI_FLAGS 10       /* bits 0 to 4 the querier's version, bit 5 a flag */
#define OV_MLD_LI_QUERIER 12
#define OV_MLD_LI_HEADER_LEN 28
#define OV_MLD_LI_VERSION_MASK 0x001F
#define OV_MLD_LI_FLAG_BIT 0x0020
#define OV_MLD_LG_GROUP 0
#define OV_MLD_LG_SOURCES 16     /* signed 32 bits */
#define OV_MLD_LG_FILTER 20      /* not 0: exclude */
#define OV_MLD_LG_COMPAT_MODE 21
#define OV_MLD_LG_GROUP_TIMER 24
#define OV_MLD_LG_COMPAT_TIMER 28
#define OV_MLD_LG_LEN 32
#define OV_MLD_LS_SOURCE 0
#define OV_MLD_LS_TIMER 16
#define OV_MLD_LS_LEN 20

OV_WIRE_STATIC_ASSERT(OV_MLD_HOST_PROTOCOL_ID + OV_MLD_PROTOCOL_ID_LEN + 3 == OV_MLD_HOST_LEN, "host payload");
OV_WIRE_STATIC_ASSERT(OV_MLD_RTR_PROTOCOL_ID + OV_MLD_PROTOCOL_ID_LEN == OV_MLD_RTR_LEN, "router payload");
OV_WIRE_STATIC_ASSERT(OV_MLD_LREQ_CLIENT + OV_MLD_CLIENT_LEN == OV_MLD_LREQ_LEN, "learned request payload");
OV_WIRE_STATIC_ASSERT(OV_MLD_GR_INCREMENT + OV_MLD_ADDRESS_LEN == OV_MLD_GR_SOURCE_COUNT, "group range increment");
OV_WIRE_STATIC_ASSERT(OV_MLD_GR_FILTER + 4 == OV_MLD_GR_LEN, "group range payload");
OV_WIRE_STATIC_ASSERT(OV_MLD_SE_INCREMENT + OV_MLD_ADDRESS_LEN == OV_MLD_SE_LEN, "source entry");
OV_WIRE_STATIC_ASSERT(OV_MLD_SL_LEN == 56, "source list payload without entries");
OV_WIRE_STATIC_ASSERT(OV_MLD_LI_QUERIER + OV_MLD_ADDRESS_LEN == OV_MLD_LI_HEADER_LEN, "learned header");
OV_WIRE_STATIC_ASSERT(OV_MLD_LG_COMPAT_TIMER + 4 == OV_MLD_LG_LEN, "learned group record");
OV_WIRE_STATIC_ASSERT(OV_MLD_LS_TIMER + 4 == OV_MLD_LS_LEN, "learned source entry");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_MLD_H */
