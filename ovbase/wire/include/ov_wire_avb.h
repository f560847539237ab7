/*
 * AVB messages from the AVB daemon ("c_avbd", outside the system) to
 * libprotoemu: application OV_AVB_APP on the framed channel (TCP
 * 127.0.0.1:3624), each behind the 8-byte message header of
 * ov_wire_frame.h (code, sub-code, option, payload length). The daemon
 * sends trace output and the talker and listener databases of MSRP and
 * MVRP; the library sends it only control and event-service frames.
 * Offsets are from the first byte of the payload; multi-byte fields are
 * big-endian.
 */
#ifndef OV_WIRE_AVB_H
#define OV_WIRE_AVB_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_AVB_APP 25
#define OV_AVB_DAEMON_PORT 3624

enum ov_avb_code {
    OV_AVB_CODE_TRACE = 8,
    OV_AVB_CODE_TALKER_STREAMS = 9,
    OV_AVB_CODE_TALKER_VLANS = 10,
    OV_AVB_CODE_TALKER_DOMAINS = 11,
    OV_AVB_CODE_LISTENER_STREAMS = 12,
    OV_AVB_CODE_LISTENER_VLANS = 13,
    OV_AVB_CODE_LISTENER_DOMAINS = 14
};

/* Trace output (code 8): the option byte is the level. */
enum { OV_AVB_TRACE_TEXT = 1, OV_AVB_TRACE_BYTES = 2 };

/* The head of a database response (codes 9 to 14). */
#define OV_AVB_RSP_INDEX 0 /* talker or listener index; 4 to 135 not read */
#define OV_AVB_RSP_INTERFACE 136
#define OV_AVB_RSP_COUNT 140
#define OV_AVB_RSP_FLAGS 142 /* bit 0: the last response of the request */
#define OV_AVB_RSP_ENTRIES 144
#define OV_AVB_RSP_FLAG_FINAL 0x01

/* VLAN entry (codes 10 and 13). */
#define OV_AVB_VLAN_ID 0
#define OV_AVB_VLAN_APPLICANT 2
#define OV_AVB_VLAN_REGISTRAR 3
#define OV_AVB_VLAN_SOURCE 4 /* 10 and 11 not read */
#define OV_AVB_VLAN_LEN 12

/* Domain entry (codes 11 and 14). */
#define OV_AVB_DOM_CLASS 0
#define OV_AVB_DOM_PRIORITY 1
#define OV_AVB_DOM_VID 2
#define OV_AVB_DOM_APPLICANT 4
#define OV_AVB_DOM_REGISTRAR 5
#define OV_AVB_DOM_SOURCE 6
#define OV_AVB_DOM_TX 12
#define OV_AVB_DOM_RX 16
#define OV_AVB_DOM_LEN 20

/* Stream entry (codes 9 and 12). */
#define OV_AVB_ST_ATTR 0 /* 1 talker advertise, 2 talker failed, 3 listener */
#define OV_AVB_ST_STREAM 1
#define OV_AVB_ST_DEST 9 /* 15 not read */
#define OV_AVB_ST_VLAN 16
#define OV_AVB_ST_MAX_FRAME 18
#define OV_AVB_ST_MAX_INTERVAL 20
#define OV_AVB_ST_PRIORITY 22
#define OV_AVB_ST_RANK 23
#define OV_AVB_ST_LATENCY 24
#define OV_AVB_ST_SUBSTATE 28 /* signed */
#define OV_AVB_ST_APPLICANT 29
#define OV_AVB_ST_REGISTRAR 30
#define OV_AVB_ST_SOURCE 31
#define OV_AVB_ST_ERROR 37
#define OV_AVB_ST_BRIDGE 38 /* 46 and 47 not read */
#define OV_AVB_ST_COUNTERS 48 /* 41 counters of 32 bits */
#define OV_AVB_ST_TALKER_LAST 112 /* the talker table's counters end here */
#define OV_AVB_ST_LISTENER_FIRST 116
#define OV_AVB_ST_COUNTER_COUNT 41
#define OV_AVB_ST_LEN 212

enum { OV_AVB_ATTR_TALKER = 1, OV_AVB_ATTR_TALKER_FAILED = 2, OV_AVB_ATTR_LISTENER = 3 };

OV_WIRE_STATIC_ASSERT(OV_AVB_RSP_FLAGS + 2 == OV_AVB_RSP_ENTRIES, "response head");
OV_WIRE_STATIC_ASSERT(OV_AVB_VLAN_SOURCE + 6 + 2 == OV_AVB_VLAN_LEN, "VLAN entry");
OV_WIRE_STATIC_ASSERT(OV_AVB_DOM_RX + 4 == OV_AVB_DOM_LEN, "domain entry");
OV_WIRE_STATIC_ASSERT(OV_AVB_ST_BRIDGE + 8 + 2 == OV_AVB_ST_COUNTERS, "stream entry head");
OV_WIRE_STATIC_ASSERT(OV_AVB_ST_COUNTERS + 4 * OV_AVB_ST_COUNTER_COUNT == OV_AVB_ST_LEN, "stream entry counters");
OV_WIRE_STATIC_ASSERT(OV_AVB_ST_TALKER_LAST + 4 == OV_AVB_ST_LISTENER_FIRST, "talker and listener counters");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_AVB_H */
