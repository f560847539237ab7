/*
 * The messages between libprotoemu and the BGP daemon (application
 * OV_APP_BGP, TCP 127.0.0.1:3605). A BGP frame carries, after the 4-byte
 * frame header of ov_wire_frame.h, a 4-byte message header of its own
 * (message type, then the frame length again) and no ov_msg_hdr:
 *
 *   0  u8   OV_APP_BGP
 *   1  u8   port number (the sender's send step sets it)
 *   2  u16  total - 4
 *   4  u16  message type (enum ov_bgp_type)
 *   6  u16  total - 4
 *   8  u32  n, the count of component ids (0 included), then n u32 ids
 *
 * and the payload of the type follows at 12 + 4n. Every multi-byte number
 * is big-endian, except the IPv4 step and identifier values that the
 * layouts below mark as reversed (the address bytes in reverse order).
 * Payload offsets are counted from the first payload byte, block offsets
 * from the first byte of the block.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_BGP_H
#define OV_WIRE_BGP_H

#include <stdint.h>

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- framing ------------------------------------------------------------ */

#define OV_BGP_OFF_APP 0
#define OV_BGP_OFF_PORT 1
#define OV_BGP_OFF_FRAME_LENGTH 2
#define OV_BGP_OFF_TYPE 4
#define OV_BGP_OFF_LENGTH 6
#define OV_BGP_OFF_ID_COUNT 8
#define OV_BGP_OFF_IDS 12
#define OV_BGP_HEADER_LEN 8
#define OV_BGP_ID_LEN 4
/* Header and an empty id list: the smallest message. */
#define OV_BGP_MIN_LEN 12
/* Both length fields are 16 bits. */
#define OV_BGP_MAX_LEN 65535

/* Message types (the u16 at OV_BGP_OFF_TYPE). */
enum ov_bgp_type {
    OV_BGP_SET_PEER_PAIR = 0,
    OV_BGP_SET_ROUTE_RANGE = 1,
    OV_BGP_SET_VPN_ROUTE_RANGE = 2,
    OV_BGP_SET_COMMUNITIES = 3,
    OV_BGP_SET_XCOMMUNITIES = 4,
    OV_BGP_SET_CLUSTER_LIST = 5,
    OV_BGP_SET_AS_PATH = 6,
    OV_BGP_ENABLE = 7,
    OV_BGP_DISABLE = 8,
    OV_BGP_PARTIAL_FLAP_UP = 9,
    OV_BGP_PARTIAL_FLAP_DOWN = 10,
    OV_BGP_DELETE = 11,
    OV_BGP_START = 12,
    OV_BGP_STOP = 13,
    OV_BGP_CLEAR = 14,
    OV_BGP_REGISTER_FOR_MESSAGE = 15,
    OV_BGP_SET_SITE = 16,
    OV_BGP_GET_SUMMARY_STATS = 17,
    OV_BGP_GET_GLOBAL_STATS = 18,
    OV_BGP_REPORT_SUMMARY_STATS = 19,
    OV_BGP_REPORT_GLOBAL_STATS = 20,
    OV_BGP_REPORT_PEER_STATE_CHANGE = 21,
    OV_BGP_REPORT_RECEIVED_ROUTES = 22,
    OV_BGP_SET_TRACE = 23,
    OV_BGP_TRACE = 24,
    OV_BGP_GET_INTERFACES = 25,
    OV_BGP_REPORT_INTERFACES = 26,
    OV_BGP_GET_LEARNED_INFO = 27,
    OV_BGP_SET_MPLS_ROUTE_RANGE = 28,
    OV_BGP_CAPABILITIES = 29,
    OV_BGP_SET_PEER_ADDRESS_LIST = 31,
    OV_BGP_SET_L2_SITE = 32,
    OV_BGP_SET_L2_LABEL_RANGE = 33,
    OV_BGP_SET_OPAQUE_ROUTE_RANGE = 34,
    OV_BGP_SET_RECEIVER_SITE = 35,
    OV_BGP_SET_SENDER_SITE = 36,
    OV_BGP_SWITCH_TO_SPMSI = 37,
    OV_BGP_SET_PEER_INTERFACE_LIST = 38,
    OV_BGP_INSTALL_LABELS = 39,
    OV_BGP_LABEL_INSTALL_STATUS = 40,
    OV_BGP_SET_AD_VPLS = 42,
    OV_BGP_SET_USER_DEFINED_AFI_SAFI = 43,
    OV_BGP_SET_USER_DEFINED_AFI_SAFI_ROUTE = 44,
    OV_BGP_ROUTE_REFRESH = 45,
    OV_BGP_SET_UMH_ROUTE_RANGE = 46,
    OV_BGP_SET_PORT_PARAMETERS = 47,
    OV_BGP_FLUSH_REMOTE_CMAC_TABLE = 50,
    OV_BGP_READVERTISE_CMAC = 51,
    OV_BGP_ALIASING = 52,
    OV_BGP_ALIASING_PER_TAG = 53,
    OV_BGP_AD_PER_ES_ROUTE = 54,
    OV_BGP_CPF_LEARNED_INFO = 0xFFFF
};

/* The types the fixed payload sizes are known for: 0 to 49. */
#define OV_BGP_FIXED_SIZE_TYPES 50

/* The payload bytes of a fixed-layout type after its id list; 0 for every
 * other type. */
static inline uint16_t ov_bgp_fixed_payload(uint16_t type)
{
    switch (type) {
    case OV_BGP_SET_PEER_PAIR: return 576;
    case OV_BGP_SET_ROUTE_RANGE: return 172;
    case OV_BGP_SET_VPN_ROUTE_RANGE: return 284;
    case OV_BGP_START: return 5;
    case OV_BGP_REGISTER_FOR_MESSAGE: return 20;
    case OV_BGP_GET_SUMMARY_STATS: return 128;
    case OV_BGP_REPORT_GLOBAL_STATS: return 144;
    case OV_BGP_SET_TRACE: return 4;
    case OV_BGP_GET_LEARNED_INFO: return 140;
    case OV_BGP_SET_MPLS_ROUTE_RANGE: return 320;
    case OV_BGP_CAPABILITIES: return 12;
    case OV_BGP_SET_L2_LABEL_RANGE: return 20;
    case OV_BGP_SET_OPAQUE_ROUTE_RANGE: return 136;
    case OV_BGP_SET_RECEIVER_SITE: return 92;
    case OV_BGP_SET_SENDER_SITE: return 124;
    case OV_BGP_SET_UMH_ROUTE_RANGE: return 240;
    case OV_BGP_SET_PORT_PARAMETERS: return 41;
    case 48: return 56;
    case 49: return 31;
    default: return 0;
    }
}

/* ---- common fields -------------------------------------------------------- */

/* Address: u16 family code, u16 0, 16 address bytes (IPv4 in the first 4). */
#define OV_BGP_ADDR_OFF_FAMILY 0
#define OV_BGP_ADDR_OFF_BYTES 4
#define OV_BGP_ADDR_BYTES 16
#define OV_BGP_ADDR_LEN 20
#define OV_BGP_ADDR_FAMILY_IPV4 0
#define OV_BGP_ADDR_FAMILY_IPV6 1

/* Client-id record: the NUL-terminated name, then the id. */
#define OV_BGP_CLIENT_NAME 0
#define OV_BGP_CLIENT_NAME_LEN 128
#define OV_BGP_CLIENT_ID 128
#define OV_BGP_CLIENT_LEN 132

/* An RFC 4360 extended community: type (with the IANA-authority 0x80 and
 * non-transitive 0x40 bits), sub-type, six value bytes. */
#define OV_BGP_XCOMM_OFF_TYPE 0
#define OV_BGP_XCOMM_OFF_SUBTYPE 1
#define OV_BGP_XCOMM_OFF_VALUE 2
#define OV_BGP_XCOMM_VALUE_LEN 6
#define OV_BGP_XCOMM_LEN 8

OV_WIRE_STATIC_ASSERT(OV_BGP_ADDR_OFF_BYTES + OV_BGP_ADDR_BYTES == OV_BGP_ADDR_LEN, "address field");
OV_WIRE_STATIC_ASSERT(OV_BGP_CLIENT_ID + 4 == OV_BGP_CLIENT_LEN, "client-id record");
OV_WIRE_STATIC_ASSERT(OV_BGP_XCOMM_OFF_VALUE + OV_BGP_XCOMM_VALUE_LEN == OV_BGP_XCOMM_LEN, "extended community");

/* ---- control, statistics, filter and port-parameter payloads -------------- */

/* kStart: the five start options. */
#define OV_BGP_START_LEN 5

/* kRegisterForMessage, set filter (u16 1) and reset filter (u16 2). */
#define OV_BGP_FILTER_OFF_OPERATION 0
#define OV_BGP_FILTER_SET 1
#define OV_BGP_FILTER_RESET 2
#define OV_BGP_SETF_OFF_FREQUENCY 4
#define OV_BGP_SETF_OFF_TABLE_SIZE 8
#define OV_BGP_SETF_OFF_ONE 12
#define OV_BGP_SETF_OFF_OPTION 14 /* 15 zero */
#define OV_BGP_SETF_OFF_AFI 16
#define OV_BGP_SETF_OFF_SAFI 18
#define OV_BGP_SETF_LEN 20
#define OV_BGP_SETF_TABLE_SIZE 0x10000000u
#define OV_BGP_RESETF_OFF_ONE 4
#define OV_BGP_RESETF_OFF_AFI 8
#define OV_BGP_RESETF_OFF_SAFI 10
#define OV_BGP_RESETF_LEN 12

/* kCapabilities: operation (1 set, 2 reset), u16 1, AFI, SAFI, value, 0. */
#define OV_BGP_CAPF_OFF_ONE 2
#define OV_BGP_CAPF_OFF_AFI 4
#define OV_BGP_CAPF_OFF_SAFI 6
#define OV_BGP_CAPF_OFF_VALUE 8
#define OV_BGP_CAPF_LEN 12

/* kGetSummaryStats: the statistic's text with its NUL, then a client id. */
#define OV_BGP_SUMMARY_FIXED_LEN (OV_BGP_MIN_LEN + 1 + OV_BGP_CLIENT_LEN)

/* kGetLearnedInfo. */
#define OV_BGP_LEARNED_OFF_CLIENT 0
#define OV_BGP_LEARNED_OFF_AFI 132
#define OV_BGP_LEARNED_OFF_SAFI 134
#define OV_BGP_LEARNED_OFF_VALUE 136
#define OV_BGP_LEARNED_LEN 140

/* kSetPeerAddressList: u32 count, then the entries. */
#define OV_BGP_PAL_OFF_COUNT 0
#define OV_BGP_PAL_OFF_ENTRIES 4
#define OV_BGP_PAL_ENTRY_OFF_FLAG 1
#define OV_BGP_PAL_ENTRY_OFF_ADDRESS 4
#define OV_BGP_PAL_ENTRY_OFF_PREFIX 24
#define OV_BGP_PAL_ENTRY_OFF_COUNT 26
#define OV_BGP_PAL_ENTRY_LEN 28

/* kInstallLabels: every message is made at its full size, zero-filled. */
#define OV_BGP_LABELS_OFF_CLIENT 0
#define OV_BGP_LABELS_OFF_VALUE 132
#define OV_BGP_LABELS_OFF_OPERATION 136 /* 138 zero */
#define OV_BGP_LABELS_OFF_VALUE16 140
#define OV_BGP_LABELS_OFF_VALUE8 142
#define OV_BGP_LABELS_OFF_RANGES 144 /* ranges in the whole request; 148 zero */
#define OV_BGP_LABELS_OFF_FIRST 152
#define OV_BGP_LABELS_OFF_LAST 154
#define OV_BGP_LABELS_OFF_ENTRIES 156
#define OV_BGP_LABELS_FIXED_LEN (OV_BGP_MIN_LEN + OV_BGP_LABELS_OFF_ENTRIES)
#define OV_BGP_LABELS_MAX_LEN 1800
#define OV_BGP_LABELS_ENTRY4_LEN 10 /* address, prefix length, count, step */
#define OV_BGP_LABELS_ENTRY6_LEN 6  /* prefix length, count, step */
#define OV_BGP_LABELS_INSTALL 1
#define OV_BGP_LABELS_CLEAR 2

/* kSetPortParameters: the root's code points. */
#define OV_BGP_PORT_OFF_EVPN_AFI 0
#define OV_BGP_PORT_OFF_EVPN_SAFI 2
#define OV_BGP_PORT_OFF_MAC_MOBILITY_TYPE 3
#define OV_BGP_PORT_OFF_MAC_MOBILITY_SUBTYPE 4
#define OV_BGP_PORT_OFF_ES_IMPORT_TYPE 5
#define OV_BGP_PORT_OFF_ES_IMPORT_SUBTYPE 6
#define OV_BGP_PORT_OFF_ESI_LABEL_TYPE 7
#define OV_BGP_PORT_OFF_ESI_LABEL_SUBTYPE 8
#define OV_BGP_PORT_OFF_BIER_TUNNEL_TYPE 9
#define OV_BGP_PORT_OFF_EXTRA_CODE2 10
#define OV_BGP_PORT_OFF_EXTRA_CODE1 11
#define OV_BGP_PORT_OFF_SR_SAFI 12 /* SR-policy code 2; 13 zero */
#define OV_BGP_PORT_OFF_SR_TUNNEL_TYPE 14
#define OV_BGP_PORT_OFF_SR_CODES 15 /* SR-policy codes 4 to 23 */
#define OV_BGP_PORT_SR_CODES_LEN 20
#define OV_BGP_PORT_OFF_PREFIX_SID 35 /* prefix-SID codes 1 to 4 */
#define OV_BGP_PORT_PREFIX_SID_LEN 4
#define OV_BGP_PORT_OFF_LEARNED_BIER 39
#define OV_BGP_PORT_OFF_PREFIX_SID_LAST 40
#define OV_BGP_PORT_LEN 41

OV_WIRE_STATIC_ASSERT(OV_BGP_SETF_OFF_SAFI + 2 == OV_BGP_SETF_LEN, "set filter payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_RESETF_OFF_SAFI + 2 == OV_BGP_RESETF_LEN, "reset filter payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_CAPF_OFF_VALUE + 4 == OV_BGP_CAPF_LEN, "capability filter payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_LEARNED_OFF_VALUE + 4 == OV_BGP_LEARNED_LEN, "learned-info payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_PAL_ENTRY_OFF_ADDRESS + OV_BGP_ADDR_LEN == OV_BGP_PAL_ENTRY_OFF_PREFIX,
                      "peer address entry");
OV_WIRE_STATIC_ASSERT(OV_BGP_PAL_ENTRY_OFF_COUNT + 2 == OV_BGP_PAL_ENTRY_LEN, "peer address entry");
OV_WIRE_STATIC_ASSERT(OV_BGP_LABELS_FIXED_LEN == 168, "install labels fixed part");
OV_WIRE_STATIC_ASSERT(OV_BGP_PORT_OFF_SR_CODES + OV_BGP_PORT_SR_CODES_LEN == OV_BGP_PORT_OFF_PREFIX_SID,
                      "port parameters");
OV_WIRE_STATIC_ASSERT(OV_BGP_PORT_OFF_PREFIX_SID_LAST + 1 == OV_BGP_PORT_LEN, "port parameters");

/* ---- neighbour range (kSetPeerPair) ---------------------------------------- */

#define OV_BGP_PP_OFF_LOCAL 0
#define OV_BGP_PP_OFF_DUT 20
#define OV_BGP_PP_OFF_LOCAL_AS 40
#define OV_BGP_PP_OFF_REMOTE_AS 44
#define OV_BGP_PP_OFF_PEERS 48
#define OV_BGP_PP_OFF_AS_MODE 50
#define OV_BGP_PP_OFF_HOLD 52
#define OV_BGP_PP_OFF_KEEPALIVE 56
#define OV_BGP_PP_OFF_UPDATE_INTERVAL 60
#define OV_BGP_PP_OFF_STAGGER 64
#define OV_BGP_PP_OFF_ENABLED 68
#define OV_BGP_PP_OFF_PASSIVE 70
#define OV_BGP_PP_OFF_FLAP 72 /* 74 zero */
#define OV_BGP_PP_OFF_FLAP_UP 76
#define OV_BGP_PP_OFF_FLAP_DOWN 80
#define OV_BGP_PP_OFF_NEXT_HOP_ID_ON 84 /* 86 zero */
#define OV_BGP_PP_OFF_NEXT_HOP_ID 88
#define OV_BGP_PP_OFF_BGP_ID_ON 92 /* 94 zero */
#define OV_BGP_PP_OFF_BGP_ID 96
#define OV_BGP_PP_OFF_UPDATES_PER_ITER 100
#define OV_BGP_PP_OFF_TCP_WINDOW 104
#define OV_BGP_PP_OFF_GRACEFUL 108
#define OV_BGP_PP_OFF_LONG_LIVED 110
#define OV_BGP_PP_OFF_ACT_RESTARTED 112
#define OV_BGP_PP_OFF_STALE 114
#define OV_BGP_PP_OFF_RESTART 118
#define OV_BGP_PP_OFF_FLAGS 122 /* 124 zero */
#define OV_BGP_PP_OFF_INTERFACE 126
#define OV_BGP_PP_INTERFACE_LEN 132
#define OV_BGP_PP_OFF_AUTH 258
#define OV_BGP_PP_OFF_BFD 260
#define OV_BGP_PP_OFF_TTL 261
#define OV_BGP_PP_OFF_KEY 262 /* the MD5 key in clear: the link is loopback */
#define OV_BGP_PP_KEY_LEN 255  /* 517 zero */
#define OV_BGP_PP_OFF_LS1 518
#define OV_BGP_PP_OFF_LS2 522
#define OV_BGP_PP_OFF_LS3 530
#define OV_BGP_PP_OFF_EXT_BYTES 534
#define OV_BGP_PP_EXT_BYTES_LEN 6
#define OV_BGP_PP_OFF_EXT_BYTE 540
#define OV_BGP_PP_OFF_EXT_ADDRESS 541
#define OV_BGP_PP_OFF_EXT_VALUE 561
#define OV_BGP_PP_OFF_EXT_FLAG0 565 /* 566 zero */
#define OV_BGP_PP_OFF_OPAQUE_LEN 567 /* 571 to 573 zero */
#define OV_BGP_PP_OFF_EXT_FLAG1 574
#define OV_BGP_PP_OFF_EXT_FLAG2 575
#define OV_BGP_PP_OFF_OPAQUE 576
#define OV_BGP_PP_LEN 576

/* Wire flags at OV_BGP_PP_OFF_FLAGS. */
#define OV_BGP_PP_FLAG_PREFIX_FILTER 0x0001
#define OV_BGP_PP_FLAG_FOUR_BYTE_AS 0x0002
#define OV_BGP_PP_FLAG_MULTIHOP_BFD 0x0004
#define OV_BGP_PP_FLAG_INTERNAL 0x0008
#define OV_BGP_PP_FLAG_DISCARD_SIGNED 0x0010
#define OV_BGP_PP_FLAG_SEND_SIGNATURE 0x0020
#define OV_BGP_PP_FLAG_SELECTOR_1 0x2000
#define OV_BGP_PP_FLAG_SELECTOR_2 0x4000
/* What of the record's flags goes out: never 0x0200, 0x0001 from the
 * prefix-filter switch. */
#define OV_BGP_PP_FLAGS_SENT 0x7DFE

OV_WIRE_STATIC_ASSERT(OV_BGP_PP_OFF_INTERFACE + OV_BGP_PP_INTERFACE_LEN == OV_BGP_PP_OFF_AUTH, "peer pair");
OV_WIRE_STATIC_ASSERT(OV_BGP_PP_OFF_KEY + OV_BGP_PP_KEY_LEN + 1 == OV_BGP_PP_OFF_LS1, "peer pair key");
OV_WIRE_STATIC_ASSERT(OV_BGP_PP_OFF_EXT_ADDRESS + OV_BGP_ADDR_LEN == OV_BGP_PP_OFF_EXT_VALUE, "peer pair");
OV_WIRE_STATIC_ASSERT(OV_BGP_PP_OFF_EXT_FLAG2 + 1 == OV_BGP_PP_LEN, "peer pair payload");

/* ---- route ranges (kSetRouteRange, kSetMPLSRouteRange) ---------------------- */

/* The 82-byte path-attribute block. */
#define OV_BGP_ATTR_OFF_ORIGIN_ON 0
#define OV_BGP_ATTR_OFF_ORIGIN 2 /* 3 zero */
#define OV_BGP_ATTR_OFF_NEXT_HOP_ON 4
#define OV_BGP_ATTR_OFF_NEXT_HOP 6
#define OV_BGP_ATTR_OFF_MED_ON 26
#define OV_BGP_ATTR_OFF_LOCAL_PREF_ON 28
#define OV_BGP_ATTR_OFF_MED 30
#define OV_BGP_ATTR_OFF_LOCAL_PREF 34
#define OV_BGP_ATTR_OFF_ATOMIC 38
#define OV_BGP_ATTR_OFF_AGGREGATOR_ON 40
#define OV_BGP_ATTR_OFF_AGGREGATOR_AS 42 /* 46 zero */
#define OV_BGP_ATTR_OFF_ORIGINATOR_ON 48
#define OV_BGP_ATTR_OFF_AGGREGATOR 50
#define OV_BGP_ATTR_OFF_ORIGINATOR 70 /* reversed */
#define OV_BGP_ATTR_OFF_VRF_IMPORT 74
#define OV_BGP_ATTR_OFF_SOURCE_AS 76
#define OV_BGP_ATTR_OFF_EXTRA 78 /* 80 zero */
#define OV_BGP_ATTR_LEN 82

/* The 172-byte route-range block. */
#define OV_BGP_RR_OFF_FLAGS 0 /* 2 zero */
#define OV_BGP_RR_OFF_ADDRESS 4
#define OV_BGP_RR_OFF_MASK_START 24
#define OV_BGP_RR_OFF_MASK_END 26
#define OV_BGP_RR_OFF_STEP 28
#define OV_BGP_RR_OFF_COUNT 32
#define OV_BGP_RR_OFF_SKIP_LOOPBACK 36
#define OV_BGP_RR_OFF_SKIP_MULTICAST 38
#define OV_BGP_RR_OFF_PACKING_LOW 40
#define OV_BGP_RR_OFF_PACKING_HIGH 44
#define OV_BGP_RR_OFF_ENABLED 48
#define OV_BGP_RR_OFF_FLAP 50
#define OV_BGP_RR_OFF_FLAP_UP 52
#define OV_BGP_RR_OFF_FLAP_DOWN 56
#define OV_BGP_RR_OFF_PARTIAL_FLAP 60 /* 62 zero */
#define OV_BGP_RR_OFF_PARTIAL_START 64
#define OV_BGP_RR_OFF_PARTIAL_END 68
#define OV_BGP_RR_OFF_PREPEND_MODE 72
#define OV_BGP_RR_OFF_NH_VALUE_MODE 74
#define OV_BGP_RR_OFF_NH_INCREMENT_MODE 76
#define OV_BGP_RR_OFF_AGGREGATOR_MODE 78
#define OV_BGP_RR_OFF_UNIQUE 80
#define OV_BGP_RR_OFF_ATTRIBUTES 82
#define OV_BGP_RR_OFF_DELAY 164
#define OV_BGP_RR_OFF_FIT_OLD_NLRI 168
#define OV_BGP_RR_OFF_SEND_MULTICAST 170
#define OV_BGP_RR_LEN 172

/* kSetMPLSRouteRange: the block (flags 0), then the label space. */
#define OV_BGP_MPLS_OFF_LABEL_START 172
#define OV_BGP_MPLS_OFF_LABEL_END 176
#define OV_BGP_MPLS_OFF_LABEL_STEP 180
#define OV_BGP_MPLS_OFF_FIXED 184 /* 186 to 319 zero */
#define OV_BGP_MPLS_LEN 320

OV_WIRE_STATIC_ASSERT(OV_BGP_ATTR_OFF_NEXT_HOP + OV_BGP_ADDR_LEN == OV_BGP_ATTR_OFF_MED_ON, "attributes");
OV_WIRE_STATIC_ASSERT(OV_BGP_ATTR_OFF_AGGREGATOR + OV_BGP_ADDR_LEN == OV_BGP_ATTR_OFF_ORIGINATOR, "attributes");
OV_WIRE_STATIC_ASSERT(OV_BGP_ATTR_OFF_EXTRA + 4 == OV_BGP_ATTR_LEN, "attribute block");
OV_WIRE_STATIC_ASSERT(OV_BGP_RR_OFF_ADDRESS + OV_BGP_ADDR_LEN == OV_BGP_RR_OFF_MASK_START, "route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_RR_OFF_ATTRIBUTES + OV_BGP_ATTR_LEN == OV_BGP_RR_OFF_DELAY, "route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_RR_OFF_SEND_MULTICAST + 2 == OV_BGP_RR_LEN, "route-range block");
OV_WIRE_STATIC_ASSERT(OV_BGP_MPLS_OFF_LABEL_START == OV_BGP_RR_LEN, "MPLS route range");

/* ---- path attribute lists (types 3 to 6) ---------------------------------- */

/* A u32 count, then 4-byte entries (communities, cluster ids), AS-path
 * segments (type, AS count, u16 0, the ASes) or 8-byte extended
 * communities. */
#define OV_BGP_LIST_OFF_COUNT 0
#define OV_BGP_LIST_OFF_ENTRIES 4
#define OV_BGP_SEG_OFF_TYPE 0
#define OV_BGP_SEG_OFF_COUNT 1
#define OV_BGP_SEG_OFF_ASES 4
#define OV_BGP_LIST_FIXED_LEN (OV_BGP_MIN_LEN + OV_BGP_LIST_OFF_ENTRIES)

/* ---- VPN, UMH and opaque route ranges, peer interface lists --------------- */

/* An 8-byte route distinguisher (RFC 4364 section 4.2: u16 type, value) or
 * route target (RFC 4360 section 4: type, sub-type 2, value). */
#define OV_BGP_RD_LEN 8
#define OV_BGP_RT_SUBTYPE 0x02

/* kSetVPNRouteRange and kSetUMHRouteRange: the route-range block (flags
 * 0), then the distinguisher and the label space. */
#define OV_BGP_VPN_OFF_RD_IS_IP 172
#define OV_BGP_VPN_OFF_OPTION1 174 /* UMH: 174 and 175 zero */
#define OV_BGP_VPN_OFF_OPTION2 175
#define OV_BGP_VPN_OFF_RD 176
#define OV_BGP_VPN_OFF_RD_COUNT 184
#define OV_BGP_VPN_OFF_RD_ADMIN_STEP 188 /* reversed for an IPv4 administrator */
#define OV_BGP_VPN_OFF_RD_ASSIGNED_STEP 192
#define OV_BGP_VPN_OFF_LABEL_START 196
#define OV_BGP_VPN_OFF_LABEL_END 200
#define OV_BGP_VPN_OFF_LABEL_STEP 204
#define OV_BGP_VPN_OFF_FIXED 208
#define OV_BGP_VPN_OFF_OPTION_FLAGS 210 /* UMH: always 1 */
#define OV_BGP_VPN_OFF_OPTION7 211
#define OV_BGP_VPN_OFF_VRF_ROUTE_STEP 212
#define OV_BGP_VPN_OFF_VRF_ADMIN_STEP 232 /* reversed for an IPv4 administrator */
#define OV_BGP_VPN_OFF_VRF_ASSIGNED_STEP 236
#define OV_BGP_UMH_LEN 240
#define OV_BGP_VPN_OFF_EXT_ADDRESS1 240
#define OV_BGP_VPN_OFF_EXT_ADDRESS2 256
#define OV_BGP_VPN_OFF_OPTION_VALUE 272
#define OV_BGP_VPN_OFF_OPTION3 276
#define OV_BGP_VPN_OFF_OPTION4 277
#define OV_BGP_VPN_OFF_OPTION_WORD 278
#define OV_BGP_VPN_OFF_OPTION5 280
#define OV_BGP_VPN_OFF_OPTION6 281 /* 282 zero */
#define OV_BGP_VPN_OFF_EXT_LEN 283
#define OV_BGP_VPN_OFF_EXT 284
#define OV_BGP_VPN_LEN 284
#define OV_BGP_VPN_EXT_MAX 255
#define OV_BGP_VPN_OPTION_A 0x01
#define OV_BGP_VPN_OPTION_B 0x02

/* kSetOpaqueRouteRange. */
#define OV_BGP_OPAQUE_OFF_ID 0
#define OV_BGP_OPAQUE_OFF_ENABLED 4
#define OV_BGP_OPAQUE_OFF_STATUS 5
#define OV_BGP_OPAQUE_OFF_FLAGS 6
#define OV_BGP_OPAQUE_OFF_FILE 8
#define OV_BGP_OPAQUE_FILE_LEN 128
#define OV_BGP_OPAQUE_LEN 136
#define OV_BGP_OPAQUE_APPLIED 4

/* kSetPeerInterfaceList: header, the range's id, the index pair, one
 * interface reference per peer, 4 zero bytes. */
#define OV_BGP_PIL_OFF_FIRST 16
#define OV_BGP_PIL_OFF_LAST 20
#define OV_BGP_PIL_OFF_REFS 24
#define OV_BGP_PIL_FIXED_LEN 28
#define OV_BGP_PIL_MAX_LEN 2000

OV_WIRE_STATIC_ASSERT(OV_BGP_VPN_OFF_RD + OV_BGP_RD_LEN == OV_BGP_VPN_OFF_RD_COUNT, "VPN route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_VPN_OFF_VRF_ROUTE_STEP + OV_BGP_ADDR_LEN == OV_BGP_VPN_OFF_VRF_ADMIN_STEP,
                      "VPN route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_VPN_OFF_VRF_ASSIGNED_STEP + 4 == OV_BGP_UMH_LEN, "UMH route range payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_VPN_OFF_EXT_ADDRESS2 + OV_BGP_ADDR_BYTES == OV_BGP_VPN_OFF_OPTION_VALUE,
                      "VPN route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_VPN_OFF_EXT_LEN + 1 == OV_BGP_VPN_LEN, "VPN route range payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_OPAQUE_OFF_FILE + OV_BGP_OPAQUE_FILE_LEN == OV_BGP_OPAQUE_LEN, "opaque route range");
OV_WIRE_STATIC_ASSERT(OV_BGP_PIL_OFF_REFS + 4 == OV_BGP_PIL_FIXED_LEN, "peer interface list");

/* ---- L2 sites, label blocks, AD-VPLS, user-defined AFI/SAFI --------------- */

/* The L2 VPN identifier community (RFC 4761 section 3.2.1 style): type 0
 * or 1, sub-type 0x0A, the value. */
#define OV_BGP_L2VPN_ID_SUBTYPE 0x0A

/* kSetL2SiteMsg: then the m cluster values. */
#define OV_BGP_L2S_OFF_ENABLED 0
#define OV_BGP_L2S_OFF_FLAGS 2
#define OV_BGP_L2S_OFF_VALUE 4
#define OV_BGP_L2S_OFF_SITE_ID 8
#define OV_BGP_L2S_OFF_COUNT_A 12
#define OV_BGP_L2S_OFF_COUNT_B 14
#define OV_BGP_L2S_OFF_MTU 16
#define OV_BGP_L2S_OFF_ENCAPSULATION 20
#define OV_BGP_L2S_OFF_CLUSTERS 24
#define OV_BGP_L2S_OFF_RT_ADMIN_STEP 28
#define OV_BGP_L2S_OFF_RT_ASSIGNED_STEP 32
#define OV_BGP_L2S_OFF_RD_ADMIN_STEP 36
#define OV_BGP_L2S_OFF_RD_ASSIGNED_STEP 40
#define OV_BGP_L2S_OFF_RT 44
#define OV_BGP_L2S_OFF_RD 52
#define OV_BGP_L2S_OFF_CLUSTER_LIST 60
#define OV_BGP_L2S_LEN 60

/* kSetL2LabelRangeMsg. */
#define OV_BGP_L2LB_OFF_ENABLED 0 /* 2 zero */
#define OV_BGP_L2LB_OFF_BLOCK_OFFSET 4
#define OV_BGP_L2LB_OFF_BLOCK_SIZE 6
#define OV_BGP_L2LB_OFF_LABEL_BASE 8
#define OV_BGP_L2LB_OFF_COUNT 12
#define OV_BGP_L2LB_OFF_STEP 16
#define OV_BGP_L2LB_LEN 20

/* The AD-VPLS range (type 42). */
#define OV_BGP_ADV_OFF_ENABLED 0
#define OV_BGP_ADV_OFF_FLAGS 2
#define OV_BGP_ADV_OFF_VALUE 4
#define OV_BGP_ADV_OFF_RT 8
#define OV_BGP_ADV_OFF_RT_STEP 16
#define OV_BGP_ADV_OFF_RD 24
#define OV_BGP_ADV_OFF_RD_STEP 32
#define OV_BGP_ADV_OFF_VPLS_ID 40
#define OV_BGP_ADV_OFF_VPLS_ID_STEP 48
#define OV_BGP_ADV_OFF_VSI_ID 56
#define OV_BGP_ADV_LEN 60
#define OV_BGP_ADV_FLAG_FIRST 0x02
#define OV_BGP_ADV_FLAG_NO_FLAGS 0x04
#define OV_BGP_ADV_FLAG_SECOND 0x08

/* kSetUserDefinedAfiSafi and its routes. */
#define OV_BGP_UAS_OFF_AFI 0
#define OV_BGP_UAS_OFF_SAFI 2
#define OV_BGP_UAS_LEN 4
#define OV_BGP_UASR_OFF_ENABLED 0
#define OV_BGP_UASR_OFF_ROUTE_LEN 2
#define OV_BGP_UASR_OFF_VALUE_LEN 4
#define OV_BGP_UASR_OFF_VALUE 8

OV_WIRE_STATIC_ASSERT(OV_BGP_L2S_OFF_RD + OV_BGP_RD_LEN == OV_BGP_L2S_LEN, "L2 site payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_L2LB_OFF_STEP + 4 == OV_BGP_L2LB_LEN, "L2 label block payload");
OV_WIRE_STATIC_ASSERT(OV_BGP_ADV_OFF_VSI_ID + 4 == OV_BGP_ADV_LEN, "AD-VPLS payload");

/* ---- L3 sites (kSetSite) and their multicast sites -------------------------
 * The L3 site's payload is a run of fields with four route-target list
 * blocks and a value list inside; its fixed part is this many bytes. */
#define OV_BGP_L3S_FIXED_LEN 154
#define OV_BGP_L3S_TUNNEL_RSVP 1 /* RSVP-TE P2MP: tunnel id and address */
#define OV_BGP_L3S_TUNNEL_MLDP 2
#define OV_BGP_L3S_MODE 0x02

/* The 124-byte sender record; its tunnel part follows. */
#define OV_BGP_SND_OFF_FLAGS 0
#define OV_BGP_SND_OFF_GROUP_PREFIX 2
#define OV_BGP_SND_OFF_SOURCE_PREFIX 3
#define OV_BGP_SND_OFF_AFI 4
#define OV_BGP_SND_OFF_COUNT 6
#define OV_BGP_SND_OFF_GROUP 8
#define OV_BGP_SND_OFF_SOURCE 24
#define OV_BGP_SND_OFF_GROUP_COUNT 40
#define OV_BGP_SND_OFF_SOURCE_COUNT 44
#define OV_BGP_SND_OFF_LABEL 48
#define OV_BGP_SND_OFF_LABEL_STEP 52
#define OV_BGP_SND_OFF_PARAMETER 56
#define OV_BGP_SND_OFF_BIER_FAMILY 57
#define OV_BGP_SND_OFF_EXTENSION 58
#define OV_BGP_SND_OFF_EXT_ADDRESSES 59 /* four 16-byte addresses */
#define OV_BGP_SND_LEN 124
#define OV_BGP_SND_TUNNEL_RSVP_LEN 12
#define OV_BGP_SND_TUNNEL_MLDP_HEAD 4
#define OV_BGP_SND_TUNNEL_BIER_LEN 24
#define OV_BGP_SND_FLAG_ENABLED 0x0001
#define OV_BGP_SND_FLAG_SELECTOR 0x0002
#define OV_BGP_SND_FLAG_LABEL 0x0008
#define OV_BGP_SND_FLAG_FIRST 0x0010
#define OV_BGP_SND_FLAG_SECOND 0x0020
#define OV_BGP_SND_FLAG_EXTENSION 0x2000

/* The 92-byte receiver record. */
#define OV_BGP_RCV_OFF_FLAGS 0
#define OV_BGP_RCV_OFF_GROUP_PREFIX 2
#define OV_BGP_RCV_OFF_SOURCE_PREFIX 3
#define OV_BGP_RCV_OFF_AFI 4 /* 18 zero after */
#define OV_BGP_RCV_OFF_GROUP 24
#define OV_BGP_RCV_OFF_SOURCE 40
#define OV_BGP_RCV_OFF_SOURCE_COUNT 56
#define OV_BGP_RCV_OFF_GROUP_COUNT 60
#define OV_BGP_RCV_OFF_VALUE 64
#define OV_BGP_RCV_OFF_BFR_PREFIX4 68
#define OV_BGP_RCV_OFF_BFR_PREFIX6 72
#define OV_BGP_RCV_OFF_SUB_DOMAIN 88
#define OV_BGP_RCV_OFF_BFR_ID 90
#define OV_BGP_RCV_LEN 92
#define OV_BGP_RCV_FLAG_ENABLED 0x0001
#define OV_BGP_RCV_FLAG_SELECTOR 0x0002
#define OV_BGP_RCV_FLAG_ANY_SOURCE 0x0004
#define OV_BGP_RCV_FLAG_FIRST 0x0008
#define OV_BGP_RCV_FLAG_SECOND 0x0010
#define OV_BGP_RCV_FLAG_BIER 0x0080
#define OV_BGP_RCV_FLAG_BIER_IPV6 0x0100
#define OV_BGP_RCV_FLAG_EXT1 0x0200
#define OV_BGP_RCV_FLAG_EXT2 0x0400

OV_WIRE_STATIC_ASSERT(OV_BGP_SND_OFF_EXT_ADDRESSES + 4 * 16 + 1 == OV_BGP_SND_LEN, "sender site record");
OV_WIRE_STATIC_ASSERT(OV_BGP_RCV_OFF_BFR_ID + 2 == OV_BGP_RCV_LEN, "receiver site record");

/* ---- EVPN objects (type OV_BGP_ENABLE) ------------------------------------
 * Segments, instances, broadcast domains, MAC ranges, their IP addresses and
 * IP prefix ranges share one type; the id list tells them apart. Their
 * payloads are sequences of variable fields (address fields of 4 or 16
 * bytes after a family byte, blocks present by a switch), so only the fixed
 * blocks have offsets here. */
#define OV_BGP_EVPN_ATTR_OFF_SELECTOR 0
#define OV_BGP_EVPN_ATTR_OFF_FIRST_OFF 2 /* 1 when the first option is 0 */
#define OV_BGP_EVPN_ATTR_OFF_MODE 4
#define OV_BGP_EVPN_ATTR_OFF_RESERVED 6
#define OV_BGP_EVPN_ATTR_OFF_CONSTANT 8
#define OV_BGP_EVPN_ATTR_OFF_BLOCK 10 /* the 82-byte path-attribute block */
#define OV_BGP_EVPN_ATTR_LEN 92
#define OV_BGP_EVPN_ATTR_CONSTANT 15
/* Selectors 1 to 5 go out as 0 to 4; any other as this. */
#define OV_BGP_EVPN_SELECTOR_OTHER 5
#define OV_BGP_EVPN_FAMILY_IPV4 0
#define OV_BGP_EVPN_FAMILY_IPV6 1
/* One SRv6 SID information record; a list is a 32-bit count and records. */
#define OV_BGP_SRV6_SID_LEN 42
#define OV_BGP_EVPN_TUNNEL_MLDP 1
#define OV_BGP_EVPN_MAC_SHORT_LEN 5
#define OV_BGP_EVPN_MAC_SHORT_ON 0x60
#define OV_BGP_EVPN_MAC_SHORT_OFF 0x40

OV_WIRE_STATIC_ASSERT(OV_BGP_EVPN_ATTR_OFF_BLOCK + OV_BGP_ATTR_LEN == OV_BGP_EVPN_ATTR_LEN, "EVPN attributes");

/*
 * Reports of the daemon, message offsets from the message type (frame
 * offset 4). kReportSummaryStats: 4 bytes not read, then the per-neighbour
 * summary record; the message is always taken as 836 bytes.
 */
#define OV_BGP_RPT_SUMMARY_OFF_RECORD 8
#define OV_BGP_RPT_SUMMARY_CONSUMED 836
/* The summary record: three address fields, counters (u32), two error
 * texts, the statistic id text and the asking client. */
#define OV_BGP_ADDRESS_FIELD_LEN 20
#define OV_BGP_SUM_OFF_OUR_IP 0
#define OV_BGP_SUM_OFF_PEER_IP 20
#define OV_BGP_SUM_OFF_OUR_AS 40
#define OV_BGP_SUM_OFF_PEER_AS 44
#define OV_BGP_SUM_OFF_OUR_ID 48
#define OV_BGP_SUM_OFF_PEER_ID 68
#define OV_BGP_SUM_OFF_PEER_HOLD 88   /* ids 6 to 31: u32 counters from here */
#define OV_BGP_SUM_OFF_LAST_ERROR_RECEIVED 192
#define OV_BGP_SUM_OFF_LAST_ERROR_SENT 256
#define OV_BGP_SUM_ERROR_TEXT_LEN 64
#define OV_BGP_SUM_OFF_UNSUPPORTED_VERSION 320 /* ids 34 to 62: u32 counters */
#define OV_BGP_SUM_OFF_ACTIVE 436
#define OV_BGP_SUM_OFF_STARTS 440
#define OV_BGP_SUM_OFF_STATE 444
#define OV_BGP_SUM_OFF_EXTERNAL_CONNECTS 448 /* ids 66 to 70 */
#define OV_BGP_SUM_OFF_UNREAD 468
#define OV_BGP_SUM_OFF_STAT_ID 472
#define OV_BGP_SUM_STAT_ID_LEN 124
#define OV_BGP_SUM_OFF_CLIENT 596
#define OV_BGP_SUM_OFF_TAIL 728
#define OV_BGP_SUM_LEN 828

OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_PEER_HOLD + 4 * 26 == OV_BGP_SUM_OFF_LAST_ERROR_RECEIVED, "summary counters 6-31");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_LAST_ERROR_SENT + OV_BGP_SUM_ERROR_TEXT_LEN == OV_BGP_SUM_OFF_UNSUPPORTED_VERSION,
                      "summary error texts");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_UNSUPPORTED_VERSION + 4 * 29 == OV_BGP_SUM_OFF_ACTIVE, "summary counters 34-62");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_EXTERNAL_CONNECTS + 4 * 5 == OV_BGP_SUM_OFF_UNREAD, "summary counters 66-70");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_STAT_ID + OV_BGP_SUM_STAT_ID_LEN == OV_BGP_SUM_OFF_CLIENT, "summary stat id");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_CLIENT + OV_BGP_CLIENT_LEN == OV_BGP_SUM_OFF_TAIL, "summary client");
OV_WIRE_STATIC_ASSERT(OV_BGP_SUM_OFF_TAIL + 100 == OV_BGP_SUM_LEN, "summary record");
OV_WIRE_STATIC_ASSERT(OV_BGP_RPT_SUMMARY_OFF_RECORD + OV_BGP_SUM_LEN == OV_BGP_RPT_SUMMARY_CONSUMED, "summary report");

/* kReportReceivedRoutes from message offset 4: two u16 not read, the
 * client, the id list, the family record, then the routes. */
#define OV_BGP_RPT_ROUTES_OFF_REPORT 4
#define OV_BGP_RR_OFF_CLIENT 4
#define OV_BGP_RR_OFF_IDS 136 /* u32 n, then n u32 ids */
#define OV_BGP_RR_FAMILY_OFF_AFI 0 /* family record offsets, after the ids */
#define OV_BGP_RR_FAMILY_OFF_SAFI 2
#define OV_BGP_RR_FAMILY_OFF_FLAGS 4
#define OV_BGP_RR_FAMILY_OFF_COUNT 8
#define OV_BGP_RR_FAMILY_LEN 12
#define OV_BGP_RR_KIND_SHIFT 1 /* route kind: (flags >> 1) & 7 */
#define OV_BGP_RR_KIND_MASK 7u

OV_WIRE_STATIC_ASSERT(OV_BGP_RR_OFF_CLIENT + OV_BGP_CLIENT_LEN == OV_BGP_RR_OFF_IDS, "route report client");

/* kLabelInstallStatus from message offset 4: client, u32 n and n ids, then
 * the fixed part and k entries (the address only for family 1). */
#define OV_BGP_RPT_LABELS_OFF_REPORT 4
#define OV_BGP_LS_OFF_CLIENT 0
#define OV_BGP_LS_OFF_IDS 132
#define OV_BGP_LS_FIXED_OFF_A 0 /* fixed-part offsets, after the ids */
#define OV_BGP_LS_FIXED_OFF_FAMILY 4
#define OV_BGP_LS_FIXED_OFF_C 6
#define OV_BGP_LS_FIXED_OFF_D 8
#define OV_BGP_LS_FIXED_OFF_COUNT 10
#define OV_BGP_LS_FIXED_OFF_E 12
#define OV_BGP_LS_FIXED_OFF_F 14
#define OV_BGP_LS_FIXED_OFF_G 16
#define OV_BGP_LS_FIXED_LEN 20
#define OV_BGP_LS_FAMILY_IPV4 1
#define OV_BGP_LS_ENTRY_LEN 4 /* prefix length, count; 4 address bytes before them for IPv4 */

OV_WIRE_STATIC_ASSERT(OV_BGP_LS_OFF_CLIENT + OV_BGP_CLIENT_LEN == OV_BGP_LS_OFF_IDS, "label status client");
OV_WIRE_STATIC_ASSERT(OV_BGP_LS_FIXED_OFF_G + 4 == OV_BGP_LS_FIXED_LEN, "label status fixed part");

/*
 * Learned information (bgp_learned_info_hdr): on a CPF port a route report
 * (type 22, from message offset 4) is an answer of one address family. The
 * header is the route report's: two u16 not read, the asking client (its
 * number at 132), u32 n and n ids (left in network order), then the family
 * record and the route data. Fields the daemon writes in its processor's
 * own order are marked LE: they are little-endian on every host.
 */
#define OV_BGP_LI_OFF_FIRST_WORD 0
#define OV_BGP_LI_OFF_CLIENT 4
#define OV_BGP_LI_OFF_CLIENT_NUMBER 132
#define OV_BGP_LI_OFF_ID_COUNT 136
#define OV_BGP_LI_OFF_IDS 140
#define OV_BGP_LI_FAMILY_LEN 12 /* afi u16, safi u16, flags u32, count u32 */
/* Flag bits of the family record. */
#define OV_BGP_LI_FLAG_LABELS 0x200u /* a traffic label response, not routes */
#define OV_BGP_LI_LAST_IF_EMPTY 1

OV_WIRE_STATIC_ASSERT(OV_BGP_LI_OFF_CLIENT + OV_BGP_CLIENT_LEN == OV_BGP_LI_OFF_ID_COUNT, "learned-info client");
OV_WIRE_STATIC_ASSERT(OV_BGP_LI_OFF_ID_COUNT == OV_BGP_RR_OFF_IDS, "learned info is a route report");

/* Unicast route (SAFI 1): L = 112 + 8 NH + prefix bits; path id LE. */
#define OV_BGP_UC_OFF_BITS 0
#define OV_BGP_UC_OFF_NH_LEN 2
#define OV_BGP_UC_OFF_PATH_FLAG 11
#define OV_BGP_UC_OFF_PATH_ID 12 /* LE */
#define OV_BGP_UC_OFF_NEXT_HOP 16
#define OV_BGP_UC_BITS_BASE 112
/* After the prefix (A): MED, local preference, origin, one byte, u16 S and
 * the AS-path text; u32 N communities; the AIGP block (LE u32 T, T TLVs of
 * u8 type, LE u16 length, value); colour flag and LE colour; u8 M and M
 * large communities of three u32. */
#define OV_BGP_UC_ATTR_OFF_MED 0
#define OV_BGP_UC_ATTR_OFF_LOCAL_PREF 4
#define OV_BGP_UC_ATTR_OFF_ORIGIN 8
#define OV_BGP_UC_ATTR_OFF_AS_PATH_LEN 10
#define OV_BGP_UC_ATTR_OFF_AS_PATH 12
#define OV_BGP_LARGE_COMMUNITY_LEN 12
#define OV_BGP_AIGP_TLV_HEADER_LEN 3
#define OV_BGP_AIGP_TYPE 1

/* Labelled-unicast route (SAFI 4): L = prefix bits + 8 (J + 14); path id LE
 * at 9; the label stack count, AIGP count and SRGB ranges are LE. */
#define OV_BGP_LU_OFF_PATH_FLAG 8
#define OV_BGP_LU_OFF_PATH_ID 9
#define OV_BGP_LU_OFF_LABEL 13
#define OV_BGP_LU_OFF_NEXT_HOP 16
#define OV_BGP_LABEL_FIELD_LEN 3
#define OV_BGP_SRV6_SID_BYTES 16

/* L3VPN / UMH route (SAFI 128, 129). */
#define OV_BGP_L3_OFF_NH_LEN 2
#define OV_BGP_L3_OFF_LABEL 4
#define OV_BGP_L3_OFF_RD 7
#define OV_BGP_L3_OFF_NEXT_HOP 15

/* VPLS route (AFI 25, SAFI 65): an IPv4 one 36 + 8m bytes, IPv6 48 + 8m. */
#define OV_BGP_VPLS_OFF_NH_LEN 2
#define OV_BGP_VPLS_OFF_RD 4
#define OV_BGP_VPLS_OFF_BLOCK_OFFSET 12
#define OV_BGP_VPLS_OFF_BLOCK_SIZE 14
#define OV_BGP_VPLS_OFF_LABEL_BASE 16
#define OV_BGP_VPLS_OFF_NEXT_HOP 20
#define OV_BGP_VPLS_FLAG_CONTROL_WORD 0x2u
#define OV_BGP_VPLS_FLAG_SEQUENCED 0x1u
#define OV_BGP_VPLS_SKIPPED_ENTRY_LEN 8
#define OV_BGP_VPLS_V4_LEN 36
#define OV_BGP_VPLS_V6_LEN 48

/* AD-VPLS route: its layout from 38 on by L = 8 (size - 2). */
#define OV_BGP_ADVL_OFF_BITS 0
#define OV_BGP_ADVL_OFF_RD 2
#define OV_BGP_ADVL_OFF_RT 10
#define OV_BGP_ADVL_OFF_VPLS_ID 18
#define OV_BGP_ADVL_OFF_VSI_RD 26
#define OV_BGP_ADVL_OFF_VSI_ADDRESS 34
#define OV_BGP_ADVL_OFF_NEXT_HOP 38
#define OV_BGP_ADVL_OFF_REMOTE_PE 42 /* IPv4 for L 360, IPv6 for another L but 552 */
#define OV_BGP_ADVL_V4_OFF_MATCHING 46
#define OV_BGP_ADVL_V6_OFF_REMOTE_PE 54
#define OV_BGP_ADVL_V6_OFF_MATCHING 70
#define OV_BGP_ADVL_BITS_V4 360
#define OV_BGP_ADVL_BITS_V6 552
#define OV_BGP_ADVL_V4_LEN 47
#define OV_BGP_ADVL_V6_LEN 71
#define OV_BGP_ADVL_OTHER_LEN 59

OV_WIRE_STATIC_ASSERT(OV_BGP_ADVL_BITS_V4 == 8 * (OV_BGP_ADVL_V4_LEN - 2), "AD-VPLS IPv4 record");
OV_WIRE_STATIC_ASSERT(OV_BGP_ADVL_BITS_V6 == 8 * (OV_BGP_ADVL_V6_LEN - 2), "AD-VPLS IPv6 record");

/* Interfaces report (type 26), from message offset 4: 4 bytes not read,
 * u32 count, count address fields. */
#define OV_BGP_RPT_INTERFACES_OFF_REPORT 8

/* Flowspec and SR-TE learned information (type 0xFFFF), from message
 * offset 4: 8 bytes not read, the base header, k ids, the records. */
#define OV_BGP_CPF_OFF_BASE 8
#define OV_BGP_CPF_BASE_OFF_TYPE 4
#define OV_BGP_CPF_BASE_OFF_FLAGS 8
#define OV_BGP_CPF_BASE_OFF_LAST 10
#define OV_BGP_CPF_BASE_OFF_COUNT 12
#define OV_BGP_CPF_BASE_OFF_ID_COUNT 16
#define OV_BGP_CPF_BASE_LEN 20
#define OV_BGP_CPF_OFF_IDS 28
#define OV_BGP_CPF_TEXT_LEN 512
#define OV_BGP_CPF_FLOWSPEC_LEN 1038 /* LE u16 marker 100/101; LE neighbour at 10; texts at 14, 526 */
#define OV_BGP_CPF_SRTE_V4_LEN 1050  /* marker 102; LE policy, distinguisher, colour at 14; texts at 26, 538 */
#define OV_BGP_CPF_SRTE_V6_LEN 1062  /* marker 103; LE words at 26; texts at 38, 550 */

OV_WIRE_STATIC_ASSERT(OV_BGP_CPF_OFF_BASE + OV_BGP_CPF_BASE_LEN == OV_BGP_CPF_OFF_IDS, "flowspec report header");
OV_WIRE_STATIC_ASSERT(14 + 2 * OV_BGP_CPF_TEXT_LEN == OV_BGP_CPF_FLOWSPEC_LEN, "flowspec record");
OV_WIRE_STATIC_ASSERT(26 + 2 * OV_BGP_CPF_TEXT_LEN == OV_BGP_CPF_SRTE_V4_LEN, "SR-TE IPv4 record");
OV_WIRE_STATIC_ASSERT(38 + 2 * OV_BGP_CPF_TEXT_LEN == OV_BGP_CPF_SRTE_V6_LEN, "SR-TE IPv6 record");

/*
 * Traffic label responses (flag 0x200): the entries handed to the CPF
 * side, 500 to a batch. Unlike the wire layouts above these are in the
 * port processor's own order: 32-bit words, and 128-bit values as two
 * 64-bit halves, the more significant first. Words marked "as received"
 * are copied from the record byte for byte.
 */
#define OV_BGP_LABEL_BATCH 500
#define OV_BGP_LABEL_VALUE_SLOTS 10

struct ov_bgp_u128 {
    uint64_t high;
    uint64_t low;
};
/* Two addresses as 128-bit values (BGP-LS IPv6 peers, BIER second form). */
struct ov_bgp_u128_pair {
    struct ov_bgp_u128 first;
    struct ov_bgp_u128 second;
};

/* Kind 114, IPv4 labelled unicast; second element: the IPv6 next hop. */
struct ov_bgp_label_lu4 {
    uint32_t reserved;
    uint32_t prefix;
    uint32_t prefix_length;
    uint32_t label_position; /* 0 the record's label, k the k-th further one of its stack */
    uint32_t word;           /* as received */
    uint32_t label;
    uint32_t next_hop_kind;  /* 0 IPv4, 1 IPv6 */
    uint32_t next_hop_v4;
};
/* Kind 115, IPv6 labelled unicast; second element: prefix, next hop. */
struct ov_bgp_label_lu6 {
    uint32_t reserved;
    uint32_t prefix_length;
    uint32_t label_position;
    uint32_t word;
    uint32_t label;
    uint32_t next_hop_kind;
    uint32_t next_hop_v4;
};
struct ov_bgp_label_lu6_wide {
    struct ov_bgp_u128 prefix;
    struct ov_bgp_u128 next_hop;
};
/* Kind 104, VPLS, one per label pair; second element: 16 reserved bytes,
 * the IPv6 next hop. */
struct ov_bgp_label_vpls {
    uint32_t reserved;
    uint32_t a;
    uint32_t trailing;
    uint32_t component_id;
    uint32_t a_again;
    uint32_t b;
    uint32_t next_hop_kind;
    uint32_t next_hop_v4;
};
struct ov_bgp_label_wide_next_hop {
    struct ov_bgp_u128 reserved;
    struct ov_bgp_u128 next_hop;
};
/* Kinds 106, 107, L3VPN, one per list word. */
struct ov_bgp_label_l3vpn4 {
    uint32_t reserved;
    uint32_t list_word;
    uint32_t prefix;
    uint32_t prefix_length;
    uint32_t component_id;
    uint32_t list_word_again;
    uint32_t label;
    uint32_t next_hop_kind;
    uint32_t next_hop_v4;
    uint32_t value_count;
    uint32_t final_word; /* as received */
};
struct ov_bgp_label_l3vpn4_wide {
    struct ov_bgp_u128 reserved;
    struct ov_bgp_u128 next_hop;
    struct ov_bgp_u128 values[OV_BGP_LABEL_VALUE_SLOTS];
};
struct ov_bgp_label_l3vpn6 {
    uint32_t reserved;
    uint32_t list_word;
    uint32_t prefix_length;
    uint32_t component_id;
    uint32_t list_word_again;
    uint32_t label;
    uint32_t next_hop_kind;
    uint32_t next_hop_v4;
    uint32_t value_count;
    uint32_t final_word;
};
struct ov_bgp_label_l3vpn6_wide {
    struct ov_bgp_u128 reserved;
    struct ov_bgp_u128 prefix;
    struct ov_bgp_u128 next_hop;
    struct ov_bgp_u128 values[OV_BGP_LABEL_VALUE_SLOTS];
};

OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_u128_pair) == 32, "two 128-bit values");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_lu4) == 32, "kind 114 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_lu6) == 28, "kind 115 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_lu6_wide) == 32, "kind 115 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_vpls) == 32, "kind 104 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_wide_next_hop) == 32, "kind 104 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_l3vpn4) == 44, "kind 106 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_l3vpn4_wide) == 192, "kind 106 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_l3vpn6) == 40, "kind 107 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_l3vpn6_wide) == 208, "kind 107 element");

/* Label-response records on the wire. Labelled unicast: L = prefix bits
 * + 8 (J + 9); u16 L, u16 J, the word, the label field, the next hop, the
 * prefix, a u32 stack marker, then (marker not 0) an LE u32 count and the
 * stack's label fields. */
#define OV_BGP_LLU_BITS_BASE 72
#define OV_BGP_LLU_OFF_WORD 4
/* An IPv4 address in a 16- or 32-byte next hop: 10 zero bytes, 0xFF 0xFF. */
#define OV_BGP_V4_MAPPED_PREFIX_LEN 12

/* BGP-LS peer labels (kinds 126 to 131): records of 72 bytes, used when
 * of NLRI type 2 and protocol 7; an LE u32 family at 16 (0 IPv4, 1 IPv6). */
#define OV_BGP_LS_LABEL_RECORD_LEN 72
#define OV_BGP_LS_LABEL_OFF_WORD_A 4
#define OV_BGP_LS_LABEL_OFF_V4_FIRST 8
#define OV_BGP_LS_LABEL_OFF_WORD_B 12
#define OV_BGP_LS_LABEL_OFF_FAMILY 16
#define OV_BGP_LS_LABEL_OFF_V4_SECOND 20
#define OV_BGP_LS_LABEL_OFF_V6_FIRST 24
#define OV_BGP_LS_LABEL_OFF_V6_SECOND 40
#define OV_BGP_LS_LABEL_NLRI_TYPE 2
#define OV_BGP_LS_LABEL_PROTOCOL 7

struct ov_bgp_label_ls4 {
    uint32_t zero;
    uint32_t first;   /* the IPv4 address at 8 */
    uint32_t word_b;  /* as received */
    uint32_t one;
    uint32_t word_a;  /* as received */
    uint32_t zero_too;
    uint32_t second;  /* the IPv4 address at 20 */
};
struct ov_bgp_label_ls6 {
    uint32_t zero;
    uint32_t word_b;
    uint32_t one;
    uint32_t word_a;
    uint32_t one_too;
    uint32_t zero_too;
};
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_ls4) == 28, "BGP-LS IPv4 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_ls6) == 24, "BGP-LS IPv6 entry");

/* MVPN ingress replication (kinds 118, 119): records by their route type
 * (byte 2). Type 1: flags at 3, RD at 10, then when flagged the tunnel
 * type at 22, the BE label word at 26 and, for ingress replication, the
 * endpoint's family at 30 (2 IPv4) and the endpoint at 31. Type 4: the
 * IPv4 key at 10, RD at 22, two addresses of the answer's family at 30 and
 * 46, the label word (as received) at 82. */
#define OV_BGP_MVPN_OFF_ROUTE_TYPE 2
#define OV_BGP_MVPN_OFF_FLAGS 3
#define OV_BGP_MVPN_OFF_RD 10
#define OV_BGP_MVPN_FLAG_TUNNEL 0x02
#define OV_BGP_MVPN_OFF_TUNNEL_TYPE 22
#define OV_BGP_MVPN_OFF_LABEL 26
#define OV_BGP_MVPN_OFF_ENDPOINT_FAMILY 30
#define OV_BGP_MVPN_OFF_ENDPOINT 31
#define OV_BGP_MVPN_TUNNEL_INGRESS_REPLICATION 6
#define OV_BGP_MVPN_ENDPOINT_IPV4 2
#define OV_BGP_MVPN_T1_LEN 22
#define OV_BGP_MVPN_T1_TUNNEL_LEN 30
#define OV_BGP_MVPN_T1_IR_LEN 47
#define OV_BGP_MVPN_T4_OFF_KEY 10
#define OV_BGP_MVPN_T4_OFF_RD 22
#define OV_BGP_MVPN_T4_OFF_FIRST 30
#define OV_BGP_MVPN_T4_OFF_SECOND 46
#define OV_BGP_MVPN_T4_OFF_LABEL 82
#define OV_BGP_MVPN_T4_LEN 86
/* MVPN BIER (kinds 122 to 125): RD at 10, an LE u16 at 18, then the first
 * form's 512-byte bit block at 20, or the second form's two 16-byte
 * addresses at 22 and 38 and its block at 54. */
#define OV_BGP_BIER_OFF_RD 10
#define OV_BGP_BIER_OFF_VALUE 18
#define OV_BGP_BIER_BLOCK_LEN 512
#define OV_BGP_BIER1_OFF_BLOCK 20
#define OV_BGP_BIER1_LEN 532
#define OV_BGP_BIER2_OFF_FIRST 22
#define OV_BGP_BIER2_OFF_SECOND 38
#define OV_BGP_BIER2_OFF_BLOCK 54
#define OV_BGP_BIER2_LEN 566

OV_WIRE_STATIC_ASSERT(OV_BGP_BIER1_OFF_BLOCK + OV_BGP_BIER_BLOCK_LEN == OV_BGP_BIER1_LEN, "BIER first form");
OV_WIRE_STATIC_ASSERT(OV_BGP_BIER2_OFF_BLOCK + OV_BGP_BIER_BLOCK_LEN == OV_BGP_BIER2_LEN, "BIER second form");

struct ov_bgp_label_ir {
    uint32_t reserved;
    uint32_t rd_administrator; /* the AS number, or the IPv4 administrator */
    uint32_t rd_assigned;
    uint32_t run_index;
    uint32_t key_kind; /* 0 IPv4, 1 IPv6 */
    uint32_t key_v4;
    uint32_t label;
    uint32_t address_kind;
    uint32_t first_v4;
    uint32_t second_v4;
    uint32_t record_type; /* 0 type 1, 1 type 4 */
};
struct ov_bgp_label_ir_wide {
    struct ov_bgp_u128 key;
    struct ov_bgp_u128 first;
    struct ov_bgp_u128 second;
};
/* Kinds 122, 123; the third array points at each record's bit block. */
struct ov_bgp_label_bier1 {
    uint32_t reserved;
    uint32_t rd_administrator; /* the AS number, or the IPv4 administrator as received */
    uint32_t rd_assigned;
    uint32_t value;
};
/* Kinds 124, 125; second element: the two addresses. */
struct ov_bgp_label_bier2 {
    uint32_t reserved;
    uint32_t rd_administrator;
    uint32_t rd_assigned;
    uint32_t address_kind;
    uint32_t first_v4;  /* as received */
    uint32_t second_v4; /* as received */
    uint32_t value;
};
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_ir) == 44, "kinds 118, 119 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_ir_wide) == 48, "kinds 118, 119 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_bier1) == 16, "kinds 122, 123 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_bier2) == 28, "kinds 124, 125 entry");

/* EVPN traffic label responses (AFI 25, SAFI 70). Each record ends with an
 * LE u32 value count V, V 16-byte values, one byte not read and an LE u32
 * final word. Entries: the record's 32-bit fields in record order (family
 * flags 0 IPv4, 1 IPv6; flags 0 or 1); the second element its 128-bit
 * fields, then ten value slots (values past ten are dropped). */
#define OV_BGP_EVPN_FAMILY_BYTE_IPV4 1
#define OV_BGP_EVPN_ADDRESS_BITS_IPV4 32
#define OV_BGP_EVPN_MAC_LEN 6

struct ov_bgp_label_evpn108 { /* kind 108 */
    uint32_t reserved;
    uint32_t family;
    uint32_t ipv4;
    uint32_t label;
    uint32_t byte_value;
    uint32_t value16;
    uint32_t flag;
    uint32_t value32;
    uint32_t value_a; /* when its presence byte is 1 */
    uint32_t value_b;
    uint32_t value_count;
    uint32_t final_word;
};
struct ov_bgp_label_evpn108_wide {
    struct ov_bgp_u128 mac;
    struct ov_bgp_u128 ipv6;
    struct ov_bgp_u128 reserved;
    struct ov_bgp_u128 values[OV_BGP_LABEL_VALUE_SLOTS];
};
struct ov_bgp_label_evpn109 { /* kind 109 */
    uint32_t reserved;
    uint32_t rd_assigned;
    uint32_t byte1;
    uint32_t value1;
    uint32_t byte2;
    uint32_t value2;
    uint32_t family;
    uint32_t ipv4;
    uint32_t value3;
    uint32_t value4;
    uint32_t byte3;
    uint32_t value5;
    uint32_t value_count;
    uint32_t final_word;
};
struct ov_bgp_label_evpn_ip_wide { /* kinds 109, 113 */
    struct ov_bgp_u128 ipv6;
    struct ov_bgp_u128 values[OV_BGP_LABEL_VALUE_SLOTS];
};
struct ov_bgp_label_evpn111 { /* kinds 111 (mode 1), 112 (mode 2) */
    uint32_t byte_value;
    uint32_t family1;
    uint32_t ipv4_1;
    uint32_t flag;
    uint32_t family2;
    uint32_t ipv4_2;
    uint32_t value1;
    uint32_t family3; /* with the third address only */
    uint32_t ipv4_3;
    uint32_t rd_assigned;
    uint32_t value16;
    uint32_t flag2;
    uint32_t value2;
    uint32_t value3;
    uint32_t value_count;
    uint32_t final_word;
};
struct ov_bgp_label_evpn111_wide {
    struct ov_bgp_u128 ipv6_1;
    struct ov_bgp_u128 ipv6_2;
    struct ov_bgp_u128 ipv6_3;
    struct ov_bgp_u128 macs; /* the first MAC in the high half, the second in the low one; 0 when absent */
    struct ov_bgp_u128 values[OV_BGP_LABEL_VALUE_SLOTS];
};
struct ov_bgp_label_evpn113 { /* kind 113 */
    uint32_t family;
    uint32_t ipv4;
    uint32_t value1;
    uint32_t rd_assigned;
    uint32_t value2;
    uint32_t value16;
    uint32_t optional_value;
    uint32_t flag; /* bits 0 and 2 both set */
    uint32_t value_count;
    uint32_t final_word;
};
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn108) == 48, "kind 108 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn108_wide) == 208, "kind 108 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn109) == 56, "kind 109 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn_ip_wide) == 176, "kinds 109, 113 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn111) == 64, "kinds 111, 112 entry");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn111_wide) == 224, "kinds 111, 112 element");
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_bgp_label_evpn113) == 40, "kind 113 entry");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_BGP_H */
