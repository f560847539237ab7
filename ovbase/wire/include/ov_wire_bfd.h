/*
 * BFD messages between libprotoemu and the BFD daemon ("bfdd", outside the
 * system): application OV_APP_BFD on the framed channel (TCP
 * 127.0.0.1:3615, one connection for every port). Each frame is the 4-byte
 * frame header and the 8-byte message header of ov_wire_frame.h, then the
 * payload; every multi-byte field is big-endian unless marked otherwise.
 * Offsets are from the first byte of the frame (the application id).
 * Bytes that no field names are zero.
 *
 * The payload-length fields of the interface and session enables state
 * less than follows (204 for 340 bytes, 52 for 76): that is the daemon's
 * contract, and a reader sizes these messages by the frame length.
 */
#ifndef OV_WIRE_BFD_H
#define OV_WIRE_BFD_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- codes and sub-codes ----------------------------------------------------- */

enum ov_bfd_code {
    OV_BFD_CODE_ROUTER = 1,
    OV_BFD_CODE_INTERFACE = 2,
    OV_BFD_CODE_SESSION = 3,
    OV_BFD_CODE_TRACE = 4, /* daemon to library */
    OV_BFD_CODE_PORT = 5
};

enum ov_bfd_subcode {
    OV_BFD_SUB_ENABLE = 1,
    OV_BFD_SUB_DISABLE = 2,
    OV_BFD_SUB_LEARNED = 3 /* router code only: the sessions learned */
};

enum ov_bfd_trace_subcode {
    OV_BFD_TRACE_TEXT = 1,
    OV_BFD_TRACE_BINARY = 2,
    OV_BFD_TRACE_RETURN = 3 /* no payload: the daemon's trace return code */
};

/* The trace level as a control frame (OV_APP_CONTROL code 4, the level as
 * its value). */
#define OV_BFD_CONTROL_TRACE_LEVEL 4

/* ---- router (1/1, 1/2, 1/3) ---------------------------------------------------- */

#define OV_BFD_RTR_ID 12
#define OV_BFD_RTR_PARAM101 16
#define OV_BFD_RTR_ENABLE_LEN 20
#define OV_BFD_RTR_ENABLE_PAYLOAD 8
#define OV_BFD_RTR_DISABLE_LEN 16
#define OV_BFD_RTR_DISABLE_PAYLOAD 4

/* Sessions learned request: the client record (OV_BFD_CLIENT_LEN: the name
 * NUL-terminated in 128 bytes, then the numeric id), then the router id. In
 * CPF mode byte 12 holds the family wanted instead (1 IPv4, 0 IPv6). */
#define OV_BFD_LRQ_CLIENT 12
#define OV_BFD_LRQ_FAMILY 12
#define OV_BFD_LRQ_ROUTER 144
#define OV_BFD_LRQ_LEN 148
#define OV_BFD_LRQ_PAYLOAD 136
#define OV_BFD_CLIENT_LEN 132
#define OV_BFD_CLIENT_NAME_LEN 128

/* Sessions learned reply: offsets from the payload (frame byte 12). */
#define OV_BFD_LRP_CLIENT 0
#define OV_BFD_LRP_WORD 132
#define OV_BFD_LRP_COUNT 136
#define OV_BFD_LRP_FLAGS 138
#define OV_BFD_LRP_RECORDS 140
#define OV_BFD_LRP_FLAG_LAST 0x0001

/* A session record of the reply, offsets within the record. */
#define OV_BFD_SR_MY_DISCRIMINATOR 0
#define OV_BFD_SR_PEER_DISCRIMINATOR 4
#define OV_BFD_SR_FAMILY 8 /* 0 IPv4, 1 IPv6 */
#define OV_BFD_SR_MY_ADDRESS 9
#define OV_BFD_SR_PEER_ADDRESS 25
#define OV_BFD_SR_ADDRESS_LEN 16 /* IPv4: the first 4 bytes */
#define OV_BFD_SR_TYPE 41
#define OV_BFD_SR_MIN_RX 44
#define OV_BFD_SR_TX 48
#define OV_BFD_SR_MULTIPLIER 56
#define OV_BFD_SR_STATE 57
#define OV_BFD_SR_PEER_STATE 58
#define OV_BFD_SR_PEER_FLAGS 59 /* the control packet's flag bits, RFC 5880 section 4.1 */
#define OV_BFD_SR_UP_TIME 60
#define OV_BFD_SR_PROTOCOLS 64
#define OV_BFD_SR_LEN 68
#define OV_BFD_SR_FAMILY_IPV4 0
#define OV_BFD_SR_FAMILY_IPV6 1

/* ---- interface (2/1, 2/2) -------------------------------------------------------- */

#define OV_BFD_IF_ROUTER 12
#define OV_BFD_IF_ID 16
#define OV_BFD_IF_ITEM 20
#define OV_BFD_IF_MIN_RX 24
#define OV_BFD_IF_TX 28
#define OV_BFD_IF_ECHO_RX 32
#define OV_BFD_IF_ECHO_TX 36
#define OV_BFD_IF_ECHO_TIMEOUT 40
#define OV_BFD_IF_MULTIPLIER 44
#define OV_BFD_IF_FLAP 48
#define OV_BFD_IF_POLL 52
#define OV_BFD_IF_IPV4 56 /* LE: the four address bytes last first */
#define OV_BFD_IF_IPV6 60 /* network order */
#define OV_BFD_IF_MODE 76
#define OV_BFD_IF_LINK_KIND 77 /* 0 link layer or none, 1 routed, 2 GRE */
#define OV_BFD_IF_VALUE112 78  /* its low byte */
#define OV_BFD_IF_NAME 80
#define OV_BFD_IF_NAME_LEN 132 /* NUL-padded, not terminated when full */
#define OV_BFD_IF_OWNER_REF 212
#define OV_BFD_IF_DESCRIPTION 216
#define OV_BFD_IF_DESCRIPTION_LEN 132
#define OV_BFD_IF_GATEWAY 348 /* network order */
#define OV_BFD_IF_ENABLE_LEN 352
#define OV_BFD_IF_ENABLE_PAYLOAD 204
#define OV_BFD_IF_DISABLE_LEN 20
#define OV_BFD_IF_DISABLE_PAYLOAD 8
#define OV_BFD_IF_LINK_LAYER 0
#define OV_BFD_IF_LINK_ROUTED 1
#define OV_BFD_IF_LINK_GRE 2

/* ---- session (3/1, 3/2) ---------------------------------------------------------- */

#define OV_BFD_SESS_ROUTER 12
#define OV_BFD_SESS_INTERFACE 16
#define OV_BFD_SESS_ID 20
#define OV_BFD_SESS_ADDRESS104 24 /* 16 bytes; IPv4 in the first 4 */
#define OV_BFD_SESS_ADDRESS108 40
#define OV_BFD_SESS_PARAM105 56
#define OV_BFD_SESS_PARAM106 60
#define OV_BFD_SESS_FLAGS 64
#define OV_BFD_SESS_ENABLE_LEN 88
#define OV_BFD_SESS_ENABLE_PAYLOAD 52
#define OV_BFD_SESS_DISABLE_LEN 24
#define OV_BFD_SESS_DISABLE_PAYLOAD 12
#define OV_BFD_SESS_FLAG101 0x01
#define OV_BFD_SESS_FLAG102 0x02
#define OV_BFD_SESS_PARAM103_IS_2 0x04
#define OV_BFD_SESS_ADDRESS104_V6 0x08

/* ---- port parameters (5/1) -------------------------------------------------------- */

#define OV_BFD_PORT_PARAM1 12
#define OV_BFD_PORT_PARAM2 16
#define OV_BFD_PORT_LEN 20
#define OV_BFD_PORT_PAYLOAD 8

OV_WIRE_STATIC_ASSERT(OV_BFD_RTR_ENABLE_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_RTR_ENABLE_PAYLOAD, "router enable");
OV_WIRE_STATIC_ASSERT(OV_BFD_RTR_DISABLE_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_RTR_DISABLE_PAYLOAD, "router disable");
OV_WIRE_STATIC_ASSERT(OV_BFD_LRQ_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_LRQ_PAYLOAD, "learned request");
OV_WIRE_STATIC_ASSERT(OV_BFD_LRQ_ROUTER == OV_BFD_LRQ_CLIENT + OV_BFD_CLIENT_LEN, "router after the client");
OV_WIRE_STATIC_ASSERT(OV_BFD_IF_DISABLE_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_IF_DISABLE_PAYLOAD, "if disable");
OV_WIRE_STATIC_ASSERT(OV_BFD_IF_OWNER_REF == OV_BFD_IF_NAME + OV_BFD_IF_NAME_LEN, "owner after the name");
OV_WIRE_STATIC_ASSERT(OV_BFD_IF_GATEWAY == OV_BFD_IF_DESCRIPTION + OV_BFD_IF_DESCRIPTION_LEN, "gateway last");
OV_WIRE_STATIC_ASSERT(OV_BFD_IF_ENABLE_LEN == OV_BFD_IF_GATEWAY + 4, "interface enable is 352 bytes");
OV_WIRE_STATIC_ASSERT(OV_BFD_SESS_DISABLE_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_SESS_DISABLE_PAYLOAD, "sess disable");
OV_WIRE_STATIC_ASSERT(OV_BFD_SESS_FLAGS + 24 == OV_BFD_SESS_ENABLE_LEN, "23 zero bytes after the flags");
OV_WIRE_STATIC_ASSERT(OV_BFD_PORT_LEN == OV_MSG_OFF_PAYLOAD + OV_BFD_PORT_PAYLOAD, "port parameters");
OV_WIRE_STATIC_ASSERT(OV_BFD_SR_PROTOCOLS + 4 == OV_BFD_SR_LEN, "session record is 68 bytes");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_BFD_H */
