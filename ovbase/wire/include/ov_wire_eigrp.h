/*
 * The messages between libprotoemu and eigrpd (application OV_APP_EIGRP on
 * the daemon link): the frame and message headers of ov_wire_frame.h, then
 * a payload whose layout the code and sub-code give. Every 16- and 32-bit
 * number is big-endian.
 *
 * The interface enable frame carries the whole 160-byte interface record
 * while its message header states 92 payload bytes; the frame header's
 * length counts all of them. eigrpd reads the record from the frame.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_EIGRP_H
#define OV_WIRE_EIGRP_H

#include <stdint.h>

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Codes (message header byte 6). */
enum ov_eigrp_code {
    OV_EIGRP_CODE_ROUTER = 1,
    OV_EIGRP_CODE_INTERFACE = 2,
    OV_EIGRP_CODE_ROUTE_RANGE = 3,
    OV_EIGRP_CODE_TRACE = 4,
    OV_EIGRP_CODE_PORT_PARAMS = 5
};

/* Sub-codes of the router, interface and route range codes; the router's
 * route-learned request and reply are sub-code 3. Port parameters: 1. */
enum ov_eigrp_subcode {
    OV_EIGRP_SUB_ENABLE = 1,
    OV_EIGRP_SUB_DISABLE = 2,
    OV_EIGRP_SUB_ROUTE_LEARNED = 3,
    OV_EIGRP_SUB_PORT_PARAMS = 1
};

/* Trace messages from the daemon (code 4): the level in the option byte. */
enum ov_eigrp_trace_subcode { OV_EIGRP_TRACE_TEXT = 1, OV_EIGRP_TRACE_BINARY = 2, OV_EIGRP_TRACE_RC = 3 };

/* Total frame lengths and the payload lengths the message header states. */
#define OV_EIGRP_ROUTER_ENABLE_LEN 40
#define OV_EIGRP_ROUTER_ENABLE_PAYLOAD 28
#define OV_EIGRP_ROUTER_DISABLE_LEN 16
#define OV_EIGRP_ROUTER_DISABLE_PAYLOAD 4
#define OV_EIGRP_LEARNED_REQUEST_LEN 148
#define OV_EIGRP_LEARNED_REQUEST_PAYLOAD 136
#define OV_EIGRP_IF_ENABLE_LEN 172
#define OV_EIGRP_IF_ENABLE_PAYLOAD 92 /* stated; the record is OV_EIGRP_IF_RECORD_LEN */
#define OV_EIGRP_IF_RECORD_LEN 160
#define OV_EIGRP_IF_DISABLE_LEN 20
#define OV_EIGRP_IF_DISABLE_PAYLOAD 8
#define OV_EIGRP_RR_ENABLE_LEN 96
#define OV_EIGRP_RR_ENABLE_PAYLOAD 84
#define OV_EIGRP_RR_DISABLE_LEN 20
#define OV_EIGRP_RR_DISABLE_PAYLOAD 8
#define OV_EIGRP_PORT_PARAMS_LEN 20
#define OV_EIGRP_PORT_PARAMS_PAYLOAD 8

/* The client record that starts a route-learned request and its reply. */
#define OV_EIGRP_CLIENT_RECORD_LEN 132

/* Router enable payload (offsets from the first payload byte). */
#define OV_EIGRP_RTR_ID 0
#define OV_EIGRP_RTR_PARAM103 4
#define OV_EIGRP_RTR_PARAM104 8
#define OV_EIGRP_RTR_PARAM105 12
#define OV_EIGRP_RTR_K 16 /* K1..K5, a byte each */
#define OV_EIGRP_RTR_FLAGS 21
#define OV_EIGRP_RTR_OS_MAJOR 22
#define OV_EIGRP_RTR_OS_MINOR 23
#define OV_EIGRP_RTR_EIGRP_MAJOR 24
#define OV_EIGRP_RTR_EIGRP_MINOR 25
#define OV_EIGRP_RTR_FLAG106 0x01
#define OV_EIGRP_RTR_FLAG116 0x02
#define OV_EIGRP_RTR_FLAG117 0x04
#define OV_EIGRP_RTR_FLAG119 0x08 /* bit 0 of RouterFlags119 */

/* Router disable payload and the router id after a learned request's
 * client record. */
#define OV_EIGRP_RTR_DISABLE_ID 0
#define OV_EIGRP_LEARNED_CLIENT 0
#define OV_EIGRP_LEARNED_ROUTER OV_EIGRP_CLIENT_RECORD_LEN

/* Interface enable payload. */
#define OV_EIGRP_IF_ROUTER 0
#define OV_EIGRP_IF_ID 4
#define OV_EIGRP_IF_ITEM 8
#define OV_EIGRP_IF_BANDWIDTH 12
#define OV_EIGRP_IF_PARAM107 16
#define OV_EIGRP_IF_HELLO 20
#define OV_EIGRP_IF_HOLD 22
#define OV_EIGRP_IF_PARAM108 24
#define OV_EIGRP_IF_RELIABILITY 25
#define OV_EIGRP_IF_PARAM105 26
#define OV_EIGRP_IF_FLAGS 27
#define OV_EIGRP_IF_NAME 28
#define OV_EIGRP_IF_NAME_LEN 132
#define OV_EIGRP_IF_FLAG104 0x01
#define OV_EIGRP_IF_FLAG111 0x04

/* Interface and route range disable payloads. */
#define OV_EIGRP_DISABLE_ROUTER 0
#define OV_EIGRP_DISABLE_OBJECT 4

/* Route range enable payload. */
#define OV_EIGRP_RR_ROUTER 0
#define OV_EIGRP_RR_ID 4
#define OV_EIGRP_RR_FIRST 8 /* 16 address bytes, IPv4 in the first four */
#define OV_EIGRP_RR_STEP 24
#define OV_EIGRP_RR_ADDRESS103 28 /* 16 address bytes */
#define OV_EIGRP_RR_PARAM101 44
#define OV_EIGRP_RR_BANDWIDTH 48
#define OV_EIGRP_RR_PARAM106 52
#define OV_EIGRP_RR_MTU 56
#define OV_EIGRP_RR_ADDRESS110 60 /* the first four bytes, fourth first */
#define OV_EIGRP_RR_PARAM111 64
#define OV_EIGRP_RR_PARAM102 68
#define OV_EIGRP_RR_PREFIX 72
#define OV_EIGRP_RR_PARAM114 74
#define OV_EIGRP_RR_PARAM112 76
#define OV_EIGRP_RR_PARAM107 78
#define OV_EIGRP_RR_RELIABILITY 79
#define OV_EIGRP_RR_PARAM116 80
#define OV_EIGRP_RR_FLAGS 81
#define OV_EIGRP_ADDRESS_LEN 16
#define OV_EIGRP_RR_P113_IS_1 0x01
#define OV_EIGRP_RR_P113_IS_2 0x02
#define OV_EIGRP_RR_P117_IS_1 0x04
#define OV_EIGRP_RR_P117_IS_2 0x08
#define OV_EIGRP_RR_FLAG115 0x40

/* Port parameters payload. */
#define OV_EIGRP_PORT_PARAM1 0
#define OV_EIGRP_PORT_PARAM2 4

OV_WIRE_STATIC_ASSERT(OV_EIGRP_ROUTER_ENABLE_LEN == OV_FRAME_HEAD_LEN + OV_EIGRP_ROUTER_ENABLE_PAYLOAD,
                      "router enable: head and record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_RTR_EIGRP_MINOR + 3 == OV_EIGRP_ROUTER_ENABLE_PAYLOAD, "two zero bytes end the record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_IF_ENABLE_LEN == OV_FRAME_HEAD_LEN + OV_EIGRP_IF_RECORD_LEN,
                      "interface enable: head and the whole record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_IF_NAME + OV_EIGRP_IF_NAME_LEN == OV_EIGRP_IF_RECORD_LEN, "the name ends the record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_RR_ENABLE_LEN == OV_FRAME_HEAD_LEN + OV_EIGRP_RR_ENABLE_PAYLOAD,
                      "route range enable: head and record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_RR_FLAGS + 3 == OV_EIGRP_RR_ENABLE_PAYLOAD, "two zero bytes end the record");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_LEARNED_REQUEST_LEN ==
                          OV_FRAME_HEAD_LEN + OV_EIGRP_CLIENT_RECORD_LEN + 4,
                      "learned request: head, client record, router id");
OV_WIRE_STATIC_ASSERT(OV_EIGRP_PORT_PARAMS_LEN == OV_FRAME_HEAD_LEN + OV_EIGRP_PORT_PARAMS_PAYLOAD,
                      "port parameters: head and two words");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_EIGRP_H */
