/*
 * CFM and Y.1731 messages between libprotoemu and cfmd: application 17
 * (OV_APP_CFM) on the framed channel (frame and message headers in
 * ov_wire_frame.h), daemon port 3616.
 *
 * Offsets are from the first byte of the frame; every multi-byte field is
 * big-endian; bytes not named are 0 (a request is built in a zeroed
 * buffer). The daemon echoes every request with the return code filled in.
 *
 * The payload length of a request is the daemon's constant for the
 * message, not the bytes after the headers (an interface enable states 76
 * for 144, a point enable 149 for 255 and more); the echoes carry the same
 * values. The point and trunk enables and the custom TLV grow by the bytes
 * of their TLVs, the link enable by 4 per extra interface.
 */
#ifndef OV_WIRE_CFM_H
#define OV_WIRE_CFM_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_CFM_DAEMON_PORT 3616

/* Message codes: the object a message is about. Code 7 is the daemon's
 * own (trace messages); code 1 also carries the learned-information
 * requests of a bridge's points and trunks. */
enum ov_cfm_code {
    OV_CFM_CODE_BRIDGE = 1,
    OV_CFM_CODE_INTERFACE = 2,
    OV_CFM_CODE_MP = 3,
    OV_CFM_CODE_LINK = 4,
    OV_CFM_CODE_MD_LEVEL = 5,
    OV_CFM_CODE_VLAN = 6,
    OV_CFM_CODE_TRACE = 7,
    OV_CFM_CODE_PORT = 8,
    OV_CFM_CODE_TRUNK = 10,
    OV_CFM_CODE_CUSTOM_TLV = 11
};
enum ov_cfm_sub {
    OV_CFM_SUB_ENABLE = 1,
    OV_CFM_SUB_DISABLE = 2,
    OV_CFM_SUB_CCM_LEARNED = 4,
    OV_CFM_SUB_LT_LEARNED = 5,
    OV_CFM_SUB_LB_LEARNED = 6,
    OV_CFM_SUB_DM_LEARNED = 7,
    OV_CFM_SUB_DM_ITU_LEARNED = 8,
    OV_CFM_SUB_PORT_PARAMETERS = 10,
    OV_CFM_SUB_PERIODIC_LEARNED = 11,
    OV_CFM_SUB_MP_RDI = 12,
    OV_CFM_SUB_TRUNK_RDI = 13,
    OV_CFM_SUB_MP_AIS = 14,
    OV_CFM_SUB_TRUNK_AIS = 15,
    OV_CFM_SUB_AIS_LEARNED = 16,
    OV_CFM_SUB_MP_LCK = 17,
    OV_CFM_SUB_TRUNK_LCK = 18,
    OV_CFM_SUB_LCK_LEARNED = 19,
    OV_CFM_SUB_MP_TST = 20,
    OV_CFM_SUB_TRUNK_TST = 21,
    OV_CFM_SUB_TST_LEARNED = 22,
    OV_CFM_SUB_LM_LEARNED = 23,
    OV_CFM_SUB_MP_LM = 24,
    OV_CFM_SUB_TRUNK_LM = 25
};

/* Whole frames (the fixed part of those that grow), and the payload
 * length each states. */
#define OV_CFM_BRIDGE_ENABLE_LEN 40
#define OV_CFM_BRIDGE_ENABLE_PAYLOAD 28
#define OV_CFM_BRIDGE_DISABLE_LEN 16
#define OV_CFM_BRIDGE_DISABLE_PAYLOAD 4
#define OV_CFM_OBJECT_DISABLE_LEN 20
#define OV_CFM_OBJECT_DISABLE_PAYLOAD 8
#define OV_CFM_INTERFACE_ENABLE_LEN 156
#define OV_CFM_INTERFACE_ENABLE_PAYLOAD 76
#define OV_CFM_MP_ENABLE_LEN 267 /* plus the TLV bytes */
#define OV_CFM_MP_ENABLE_PAYLOAD 149
#define OV_CFM_LINK_ENABLE_LEN 40 /* plus 4 per extra interface */
#define OV_CFM_LINK_ENABLE_PAYLOAD 14
#define OV_CFM_MD_LEVEL_ENABLE_LEN 72
#define OV_CFM_MD_LEVEL_ENABLE_PAYLOAD 10
#define OV_CFM_VLAN_ENABLE_LEN 32
#define OV_CFM_VLAN_ENABLE_PAYLOAD 20
#define OV_CFM_PORT_PARAMETERS_LEN 16
#define OV_CFM_PORT_PARAMETERS_PAYLOAD 4
#define OV_CFM_TRUNK_ENABLE_LEN 287 /* plus the TLV bytes */
#define OV_CFM_TRUNK_ENABLE_PAYLOAD 181
#define OV_CFM_CUSTOM_TLV_ENABLE_LEN 25 /* plus the configured length */
#define OV_CFM_CUSTOM_TLV_ENABLE_PAYLOAD 13
#define OV_CFM_RDI_LEN 24
#define OV_CFM_RDI_PAYLOAD 9
#define OV_CFM_MP_AIS_LEN 28
#define OV_CFM_TRUNK_AIS_LEN 24
#define OV_CFM_MP_LCK_LEN 28
#define OV_CFM_TRUNK_LCK_LEN 24
#define OV_CFM_ALARM_PAYLOAD 12 /* AIS and LCK, point and trunk */
#define OV_CFM_TST_LEN 44
#define OV_CFM_TST_PAYLOAD 12
#define OV_CFM_LM_LEN 64
#define OV_CFM_LM_PAYLOAD 52
#define OV_CFM_CCM_REQUEST_LEN 208
#define OV_CFM_CCM_REQUEST_PAYLOAD 196
#define OV_CFM_LT_REQUEST_LEN 184
#define OV_CFM_LT_REQUEST_PAYLOAD 172
#define OV_CFM_LB_REQUEST_LEN 188
#define OV_CFM_LB_REQUEST_PAYLOAD 172
#define OV_CFM_DM_REQUEST_LEN 180
#define OV_CFM_DM_REQUEST_PAYLOAD 168
#define OV_CFM_LM_REQUEST_LEN 180
#define OV_CFM_LM_REQUEST_PAYLOAD 167
#define OV_CFM_PERIODIC_REQUEST_LEN 152
#define OV_CFM_PERIODIC_REQUEST_PAYLOAD 140
#define OV_CFM_ALARM_REQUEST_LEN 148 /* AIS, LCK and TST learned */
#define OV_CFM_ALARM_REQUEST_PAYLOAD 136

/* Every object message starts with its bridge's local id, then (but for a
 * bridge) the object's own. */
#define OV_CFM_OFF_BRIDGE_ID 12
#define OV_CFM_OFF_OBJECT_ID 16
#define OV_CFM_OFF_SETTING 20 /* per-point messages: the setting or block */

/* The longest name a point, trunk, MD level or CCM request carries. */
#define OV_CFM_NAME_LEN 48

/* Bridge enable. */
#define OV_CFM_BRIDGE_OFF_MAC 16
#define OV_CFM_BRIDGE_OFF_MODE 22
#define OV_CFM_BRIDGE_OFF_ONE 23 /* always 1 */
#define OV_CFM_BRIDGE_OFF_AIS_FLAG 28
#define OV_CFM_BRIDGE_OFF_OPTION 29
#define OV_CFM_BRIDGE_OFF_VALUE 30
#define OV_CFM_BRIDGE_OFF_AIS_ENABLE 32
#define OV_CFM_BRIDGE_OFF_ETHER_TYPE 34
#define OV_CFM_BRIDGE_OFF_OPTION_FLAG 36
#define OV_CFM_BRIDGE_OFF_MEG_ID_FORMAT 37

/* Interface enable. */
#define OV_CFM_INTERFACE_OFF_ID 20
#define OV_CFM_INTERFACE_OFF_DESCRIPTION 24
#define OV_CFM_DESCRIPTION_LEN 132 /* copied, not terminated when full */

/* Parameter blocks, as points and trunks carry them. */
#define OV_CFM_PERIODIC_BLOCK_LEN 34
#define OV_CFM_AIS_BLOCK_LEN 8 /* a trunk sends its first 2 bytes and 2 zeros */
#define OV_CFM_LCK_BLOCK_LEN 8
#define OV_CFM_ALARM_TRUNK_LEN 4
#define OV_CFM_TST_BLOCK_LEN 24
#define OV_CFM_LM_BLOCK_LEN 42 /* a point fills its first 7 bytes only */
#define OV_CFM_TLV_HEADER_LEN 8
#define OV_CFM_TLV_TAIL_LEN 3 /* zeros after the TLV bytes */

/* Point enable; the rows from OV_CFM_MP_OFF_FLAGS on are a MEP's. */
#define OV_CFM_MP_OFF_VALUE1 20
#define OV_CFM_MP_OFF_VALUE2 24
#define OV_CFM_MP_OFF_MEP_ID 28
#define OV_CFM_MP_OFF_CCI_INTERVAL 30
#define OV_CFM_MP_OFF_IS_MEP 32
#define OV_CFM_MP_OFF_MEG_ID_FORMAT 33
#define OV_CFM_MP_OFF_NAME_FORMAT 34
#define OV_CFM_MP_OFF_NAME_LENGTH 35
#define OV_CFM_MP_OFF_MAC 36
#define OV_CFM_MP_OFF_NAME 42
#define OV_CFM_MP_OFF_FLAGS 90
#define OV_CFM_MP_OFF_RDI 92
#define OV_CFM_MP_OFF_PRIORITIES 93
#define OV_CFM_MP_OFF_PERIODIC 104
#define OV_CFM_MP_OFF_AIS 140
#define OV_CFM_MP_OFF_LCK 148
#define OV_CFM_MP_OFF_TST 156
#define OV_CFM_MP_OFF_LM 180
#define OV_CFM_MP_OFF_EXTRA_MAC 224 /* three addresses */
#define OV_CFM_MP_OFF_OPTIONS2 242
#define OV_CFM_MP_OFF_TLV_FLAGS 252
#define OV_CFM_MP_OFF_TLV_HEADER 256
#define OV_CFM_MP_OFF_TLVS 264

/* Trunk enable. */
#define OV_CFM_TRUNK_OFF_VLAN_TAG 20
#define OV_CFM_TRUNK_OFF_MEP_ID 24
#define OV_CFM_TRUNK_OFF_MD_LEVEL 26
#define OV_CFM_TRUNK_OFF_MD_NAME_FORMAT 27
#define OV_CFM_TRUNK_OFF_FIRST_MAC 28
#define OV_CFM_TRUNK_OFF_SECOND_MAC 34
#define OV_CFM_TRUNK_OFF_CCI_INTERVAL 40
#define OV_CFM_TRUNK_OFF_MD_NAME_LENGTH 41
#define OV_CFM_TRUNK_OFF_MD_NAME 42
#define OV_CFM_TRUNK_OFF_MA_NAME_FORMAT 90
#define OV_CFM_TRUNK_OFF_MA_NAME_LENGTH 91
#define OV_CFM_TRUNK_OFF_MA_NAME 92
#define OV_CFM_TRUNK_OFF_FLAGS 140
#define OV_CFM_TRUNK_OFF_RDI 142
#define OV_CFM_TRUNK_OFF_PRIORITIES 145
#define OV_CFM_TRUNK_OFF_PERIODIC 156
#define OV_CFM_TRUNK_OFF_AIS 192
#define OV_CFM_TRUNK_OFF_LCK 196
#define OV_CFM_TRUNK_OFF_TST 200
#define OV_CFM_TRUNK_OFF_LM 224
#define OV_CFM_TRUNK_OFF_OPTIONS2 268
#define OV_CFM_TRUNK_OFF_VLAN_ID2 270
#define OV_CFM_TRUNK_OFF_TLV_FLAGS 272
#define OV_CFM_TRUNK_OFF_TLV_HEADER 276
#define OV_CFM_TRUNK_OFF_TLVS 284

/* Link enable: n + 1 interface ids, the second from offset 36 on. */
#define OV_CFM_LINK_OFF_VALUE 20
#define OV_CFM_LINK_OFF_TYPE 22
#define OV_CFM_LINK_OFF_COUNT 24
#define OV_CFM_LINK_OFF_FIRST 28
#define OV_CFM_LINK_OFF_SECOND 36
#define OV_CFM_LINK_OFF_EXTRA 40

/* MD level enable. */
#define OV_CFM_MD_OFF_LEVEL 20
#define OV_CFM_MD_OFF_NAME_FORMAT 21
#define OV_CFM_MD_OFF_NAME_LENGTH 22
#define OV_CFM_MD_OFF_NAME 23

/* VLAN enable: three 32-bit words. */
#define OV_CFM_VLAN_OFF_OUTER 20
#define OV_CFM_VLAN_OFF_INNER 24
#define OV_CFM_VLAN_OFF_STACKED 28

/* Custom TLV enable. */
#define OV_CFM_CTLV_OFF_TYPE 20
#define OV_CFM_CTLV_OFF_LENGTH 22
#define OV_CFM_CTLV_OFF_FLAGS 24
#define OV_CFM_CTLV_OFF_VALUE 25

/* Port parameters: five flags in bits 0-4. */
#define OV_CFM_PORT_OFF_FLAGS 12

/* Learned-information requests: the client record, the target's local
 * id, then the request's own fields. */
#define OV_CFM_REQUEST_OFF_CLIENT 12
#define OV_CFM_CLIENT_LEN 132 /* a 128-byte NUL-terminated name, a BE number */
#define OV_CFM_REQUEST_OFF_TARGET 144
#define OV_CFM_REQUEST_OFF_FIELDS 148
/* CCM. */
#define OV_CFM_CCM_OFF_FILTER1 148
#define OV_CFM_CCM_OFF_FILTER2 152
#define OV_CFM_CCM_OFF_NAME 156
#define OV_CFM_CCM_OFF_NAME_FORMAT 204
#define OV_CFM_CCM_OFF_NAME_LENGTH 205
#define OV_CFM_CCM_OFF_SELECTION 206
#define OV_CFM_CCM_OFF_FLAGS 207
/* Link trace, loopback, delay and loss measurement share their start. */
#define OV_CFM_PEER_OFF_MAC1 148
#define OV_CFM_PEER_OFF_MAC2 154
#define OV_CFM_PEER_OFF_TIMEOUT 160
#define OV_CFM_PEER_OFF_FILTER1 164
#define OV_CFM_PEER_OFF_FILTER2 168
#define OV_CFM_LT_OFF_TTL 172
#define OV_CFM_LT_OFF_SELECTION 173
#define OV_CFM_LT_OFF_FLAGS 174
#define OV_CFM_LT_OFF_COUNT 176
#define OV_CFM_LT_OFF_MEP_ID2 180
#define OV_CFM_LT_OFF_MEP_ID1 182
#define OV_CFM_LB_OFF_SELECTION 172
#define OV_CFM_LB_OFF_FLAGS 173
#define OV_CFM_LB_OFF_VALUE 174
#define OV_CFM_LB_OFF_COUNT 180
#define OV_CFM_LB_OFF_MEP_ID2 184
#define OV_CFM_LB_OFF_MEP_ID1 186
#define OV_CFM_DM_OFF_SELECTION 172
#define OV_CFM_DM_OFF_FLAGS 173
#define OV_CFM_DM_OFF_MEP_ID2 174
#define OV_CFM_DM_OFF_MEP_ID1 176
#define OV_CFM_DM_OFF_VALUE 178 /* the DM or LM value's low byte */
/* Periodic OAM: one kind byte. */
#define OV_CFM_PERIODIC_OFF_KIND 148
enum { OV_CFM_PERIODIC_LT = 0, OV_CFM_PERIODIC_LB = 1, OV_CFM_PERIODIC_DM = 2, OV_CFM_PERIODIC_LM = 3 };

OV_WIRE_STATIC_ASSERT(OV_CFM_BRIDGE_OFF_MEG_ID_FORMAT + 3 == OV_CFM_BRIDGE_ENABLE_LEN, "two zero bytes end the bridge");
OV_WIRE_STATIC_ASSERT(OV_CFM_INTERFACE_OFF_DESCRIPTION + OV_CFM_DESCRIPTION_LEN == OV_CFM_INTERFACE_ENABLE_LEN,
                      "the description ends the interface message");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_NAME + OV_CFM_NAME_LEN == OV_CFM_MP_OFF_FLAGS, "the name precedes the MEP rows");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_PERIODIC + OV_CFM_PERIODIC_BLOCK_LEN + 2 == OV_CFM_MP_OFF_AIS,
                      "two zero bytes after a point's periodic block");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_AIS + OV_CFM_AIS_BLOCK_LEN == OV_CFM_MP_OFF_LCK, "AIS then LCK");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_LCK + OV_CFM_LCK_BLOCK_LEN == OV_CFM_MP_OFF_TST, "LCK then TST");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_TST + OV_CFM_TST_BLOCK_LEN == OV_CFM_MP_OFF_LM, "TST then LM");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_LM + OV_CFM_LM_BLOCK_LEN + 2 == OV_CFM_MP_OFF_EXTRA_MAC, "LM then the addresses");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_TLV_HEADER + OV_CFM_TLV_HEADER_LEN == OV_CFM_MP_OFF_TLVS, "a point's TLV header");
OV_WIRE_STATIC_ASSERT(OV_CFM_MP_OFF_TLVS + OV_CFM_TLV_TAIL_LEN == OV_CFM_MP_ENABLE_LEN, "a point without TLV bytes");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_MD_NAME + OV_CFM_NAME_LEN == OV_CFM_TRUNK_OFF_MA_NAME_FORMAT, "MD name, MA");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_MA_NAME + OV_CFM_NAME_LEN == OV_CFM_TRUNK_OFF_FLAGS, "MA name, then flags");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_PERIODIC + OV_CFM_PERIODIC_BLOCK_LEN + 2 == OV_CFM_TRUNK_OFF_AIS,
                      "two zero bytes after a trunk's periodic block");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_TST + OV_CFM_TST_BLOCK_LEN == OV_CFM_TRUNK_OFF_LM, "TST then LM");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_LM + OV_CFM_LM_BLOCK_LEN + 2 == OV_CFM_TRUNK_OFF_OPTIONS2, "LM then options");
OV_WIRE_STATIC_ASSERT(OV_CFM_TRUNK_OFF_TLVS + OV_CFM_TLV_TAIL_LEN == OV_CFM_TRUNK_ENABLE_LEN, "a trunk without TLVs");
OV_WIRE_STATIC_ASSERT(OV_CFM_MD_OFF_NAME + OV_CFM_NAME_LEN + 1 == OV_CFM_MD_LEVEL_ENABLE_LEN, "a zero ends the MD level");
OV_WIRE_STATIC_ASSERT(OV_CFM_VLAN_OFF_STACKED + 4 == OV_CFM_VLAN_ENABLE_LEN, "the stacked word ends the VLAN");
OV_WIRE_STATIC_ASSERT(OV_CFM_CTLV_OFF_VALUE == OV_CFM_CUSTOM_TLV_ENABLE_LEN, "the value ends the custom TLV");
OV_WIRE_STATIC_ASSERT(OV_CFM_OFF_SETTING + OV_CFM_LM_BLOCK_LEN + 2 == OV_CFM_LM_LEN, "LM message");
OV_WIRE_STATIC_ASSERT(OV_CFM_OFF_SETTING + OV_CFM_TST_BLOCK_LEN == OV_CFM_TST_LEN, "TST message");
OV_WIRE_STATIC_ASSERT(OV_CFM_OFF_SETTING + OV_CFM_AIS_BLOCK_LEN == OV_CFM_MP_AIS_LEN, "a point's AIS message");
OV_WIRE_STATIC_ASSERT(OV_CFM_OFF_SETTING + OV_CFM_ALARM_TRUNK_LEN == OV_CFM_TRUNK_AIS_LEN, "a trunk's AIS message");
OV_WIRE_STATIC_ASSERT(OV_CFM_REQUEST_OFF_CLIENT + OV_CFM_CLIENT_LEN == OV_CFM_REQUEST_OFF_TARGET,
                      "the client record precedes the target");
OV_WIRE_STATIC_ASSERT(OV_CFM_REQUEST_OFF_TARGET + 4 == OV_CFM_ALARM_REQUEST_LEN, "the target ends an alarm request");
OV_WIRE_STATIC_ASSERT(OV_CFM_CCM_OFF_NAME + OV_CFM_NAME_LEN == OV_CFM_CCM_OFF_NAME_FORMAT, "the CCM request's name");
OV_WIRE_STATIC_ASSERT(OV_CFM_CCM_OFF_FLAGS + 1 == OV_CFM_CCM_REQUEST_LEN, "the flags end the CCM request");
OV_WIRE_STATIC_ASSERT(OV_CFM_LT_OFF_MEP_ID1 + 2 == OV_CFM_LT_REQUEST_LEN, "the MEP ids end the link trace request");
OV_WIRE_STATIC_ASSERT(OV_CFM_LB_OFF_MEP_ID1 + 2 == OV_CFM_LB_REQUEST_LEN, "the MEP ids end the loopback request");
OV_WIRE_STATIC_ASSERT(OV_CFM_DM_OFF_VALUE + 2 == OV_CFM_DM_REQUEST_LEN, "a zero byte ends the DM request");

/* Learned-information answers: behind the client record of the request
 * one message, an 8-byte header and its entries back to back. The header
 * of the on-demand and single-form kinds ("bridge form") and of periodic
 * OAM ("periodic form"), from the message's first byte. */
#define OV_CFM_LI_HDR_LEN 8
#define OV_CFM_LI_OFF_BRIDGE 0
#define OV_CFM_LI_OFF_COUNT 4 /* bridge form: 16-bit entry count */
#define OV_CFM_LI_OFF_FLAGS 6
#define OV_CFM_LI_OFF_VALUE 7
#define OV_CFM_LI_PERIODIC_OFF_KIND 4 /* OV_CFM_PERIODIC_LT ... _LM */
#define OV_CFM_LI_PERIODIC_OFF_FLAGS 5
#define OV_CFM_LI_PERIODIC_OFF_COUNT 6
#define OV_CFM_LI_FLAG_LAST 0x01
#define OV_CFM_LI_FLAG_AUX 0x10

/* A CCM entry: one remote MEP. */
#define OV_CFM_CCMR_LEN 160
#define OV_CFM_CCMR_OFF_MEP_MAC 0
#define OV_CFM_CCMR_OFF_EXTRA_MAC 6
#define OV_CFM_CCMR_OFF_MEP_ID 12
#define OV_CFM_CCMR_OFF_EXTRA16 14
#define OV_CFM_CCMR_OFF_STATUS 16
#define OV_CFM_CCMR_OFF_MA_FORMAT 18
#define OV_CFM_CCMR_OFF_EXTRA1 19
#define OV_CFM_CCMR_OFF_MA_NAME 20
#define OV_CFM_CCMR_MA_NAME_LEN 48
#define OV_CFM_CCMR_OFF_INTERVAL 68
#define OV_CFM_CCMR_OFF_MD_LEVEL 69
#define OV_CFM_CCMR_OFF_EXTRA2 70
#define OV_CFM_CCMR_OFF_MD_FORMAT 71
#define OV_CFM_CCMR_OFF_EXTRA3 72
#define OV_CFM_CCMR_OFF_MD_NAME 73
#define OV_CFM_CCMR_MD_NAME_LEN 51
#define OV_CFM_CCMR_OFF_SVLAN 124
#define OV_CFM_CCMR_OFF_CVLAN 128
#define OV_CFM_CCMR_OFF_COUNTERS 132 /* seven 32-bit counters */
#define OV_CFM_CCMR_COUNTERS 7
/* The status bits that put an entry among the defects. */
#define OV_CFM_CCMR_DEFECT_MASK 0x172

/* A link-trace entry: a hop header (on-demand 32 bytes, periodic 40), then
 * its reply records of 16 bytes. */
#define OV_CFM_LTH_LEN 32
#define OV_CFM_LTH_PERIODIC_LEN 40
#define OV_CFM_LTH_OFF_DEST_MAC 0
#define OV_CFM_LTH_OFF_SOURCE_MAC 6
#define OV_CFM_LTH_OFF_HOPS 12 /* 16 bits on demand, 8 periodic */
#define OV_CFM_LTH_PERIODIC_OFF_AVG_HOPS 13
#define OV_CFM_LTH_OFF_MD_LEVEL 14
#define OV_CFM_LTH_OFF_FLAGS 15
#define OV_CFM_LTH_OFF_SVLAN 16
#define OV_CFM_LTH_OFF_CVLAN 20
#define OV_CFM_LTH_OFF_EXTRA16 24
#define OV_CFM_LTH_OFF_TRANSACTION 28
#define OV_CFM_LTH_PERIODIC_OFF_COUNTERS 24 /* sent, no reply, partial, complete */
#define OV_CFM_LTH_FLAG_COMPLETE 0x01
#define OV_CFM_LTH_FLAG_DONE 0x08
#define OV_CFM_LTH_FLAG_REPLIED 0x20
#define OV_CFM_LTR_LEN 16
#define OV_CFM_LTR_OFF_INGRESS 0
#define OV_CFM_LTR_OFF_EGRESS 6
#define OV_CFM_LTR_OFF_TTL 12
#define OV_CFM_LTR_OFF_FLAGS 13
#define OV_CFM_LTR_OFF_SELF 14
#define OV_CFM_LTR_FLAG_INGRESS 0x01
#define OV_CFM_LTR_FLAG_EGRESS 0x02

/* A loopback entry, on demand (32 bytes) and periodic (36). */
#define OV_CFM_LBR_LEN 32
#define OV_CFM_LBR_PERIODIC_LEN 36
#define OV_CFM_LBR_OFF_DEST_MAC 0
#define OV_CFM_LBR_OFF_SOURCE_MAC 6
#define OV_CFM_LBR_OFF_SVLAN 12
#define OV_CFM_LBR_OFF_CVLAN 16
#define OV_CFM_LBR_OFF_EXTRA16 20
#define OV_CFM_LBR_OFF_MD_LEVEL 22
#define OV_CFM_LBR_OFF_FLAGS 23
#define OV_CFM_LBR_OFF_RTT 24
#define OV_CFM_LBR_OFF_TRANSACTION 28
#define OV_CFM_LBR_PERIODIC_OFF_MD_LEVEL 20
#define OV_CFM_LBR_PERIODIC_OFF_FLAGS 21
#define OV_CFM_LBR_PERIODIC_OFF_SENT 24
#define OV_CFM_LBR_PERIODIC_OFF_NO_REPLY 28
#define OV_CFM_LBR_PERIODIC_OFF_RTT 32
#define OV_CFM_LBR_PERIODIC_OFF_AVG_RTT 34
#define OV_CFM_LBR_FLAG_REACHABLE 0x08

/* A delay-measurement entry, on demand (40 bytes) and periodic (84). Times
 * are two 32-bit words: whole seconds, then nanoseconds. */
#define OV_CFM_DMR_LEN 40
#define OV_CFM_DMR_PERIODIC_LEN 84
#define OV_CFM_DMR_OFF_DEST_MAC 0
#define OV_CFM_DMR_OFF_SOURCE_MAC 6
#define OV_CFM_DMR_OFF_SVLAN 12
#define OV_CFM_DMR_OFF_CVLAN 16
#define OV_CFM_DMR_OFF_MEG_LEVEL 20
#define OV_CFM_DMR_OFF_FLAGS 21
#define OV_CFM_DMR_OFF_DELAY_SEC 24
#define OV_CFM_DMR_OFF_DELAY_NSEC 28
#define OV_CFM_DMR_OFF_EXTRA 32 /* two 32-bit words */
#define OV_CFM_DMR_PERIODIC_OFF_SENT 24
#define OV_CFM_DMR_PERIODIC_OFF_NO_REPLY 28
#define OV_CFM_DMR_PERIODIC_OFF_DELAY_SEC 32
#define OV_CFM_DMR_PERIODIC_OFF_DELAY_NSEC 36
#define OV_CFM_DMR_PERIODIC_OFF_AVG_SEC 40
#define OV_CFM_DMR_PERIODIC_OFF_AVG_NSEC 44
#define OV_CFM_DMR_PERIODIC_OFF_1DM_RCV 48
#define OV_CFM_DMR_PERIODIC_OFF_VAR_SEC 52
#define OV_CFM_DMR_PERIODIC_OFF_VAR_NSEC 56
#define OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_SEC 60
#define OV_CFM_DMR_PERIODIC_OFF_AVG_VAR_NSEC 64
#define OV_CFM_DMR_PERIODIC_OFF_EXTRA 68 /* four 32-bit words */

/* A loss-measurement entry, on demand (52 bytes; its VLAN words at 16 and
 * 20) and periodic (144). A pair is two 32-bit words: whole part, then
 * fractional part. */
#define OV_CFM_LMR_LEN 52
#define OV_CFM_LMR_PERIODIC_LEN 144
#define OV_CFM_LMR_OFF_DEST_MAC 0
#define OV_CFM_LMR_OFF_SOURCE_MAC 6
#define OV_CFM_LMR_OFF_EXTRA16 12
#define OV_CFM_LMR_OFF_SVLAN 16
#define OV_CFM_LMR_OFF_CVLAN 20
#define OV_CFM_LMR_OFF_NEAR_RATIO 24
#define OV_CFM_LMR_OFF_FAR_RATIO 32
#define OV_CFM_LMR_OFF_NEAR_LOSS 40
#define OV_CFM_LMR_OFF_FAR_LOSS 44
#define OV_CFM_LMR_OFF_MEG_LEVEL 48
#define OV_CFM_LMR_OFF_FLAGS 49
#define OV_CFM_LMR_FLAG_BIT3 0x08
#define OV_CFM_LMR_PERIODIC_OFF_SVLAN 12
#define OV_CFM_LMR_PERIODIC_OFF_CVLAN 16
#define OV_CFM_LMR_PERIODIC_OFF_MEG_LEVEL 20
#define OV_CFM_LMR_PERIODIC_OFF_FLAGS 21
#define OV_CFM_LMR_PERIODIC_OFF_EXTRA16 22
#define OV_CFM_LMR_PERIODIC_OFF_LMM_SENT 24
#define OV_CFM_LMR_PERIODIC_OFF_NO_REPLY 28
#define OV_CFM_LMR_PERIODIC_OFF_CCM_SENT 32
#define OV_CFM_LMR_PERIODIC_OFF_CCM_RCV 36
#define OV_CFM_LMR_PERIODIC_OFF_NEAR_LOSS 40
#define OV_CFM_LMR_PERIODIC_OFF_NEAR_RATIO 44
#define OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_LOSS 52
#define OV_CFM_LMR_PERIODIC_OFF_AVG_NEAR_RATIO 60
#define OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_LOSS 68
#define OV_CFM_LMR_PERIODIC_OFF_MAX_NEAR_RATIO 72
#define OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_LOSS 80
#define OV_CFM_LMR_PERIODIC_OFF_MIN_NEAR_RATIO 84
#define OV_CFM_LMR_PERIODIC_OFF_FAR_LOSS 92
#define OV_CFM_LMR_PERIODIC_OFF_FAR_RATIO 96
#define OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_LOSS 104
#define OV_CFM_LMR_PERIODIC_OFF_AVG_FAR_RATIO 112
#define OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_LOSS 120
#define OV_CFM_LMR_PERIODIC_OFF_MAX_FAR_RATIO 124
#define OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_LOSS 132
#define OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_RATIO 136

/* An AIS or LCK entry (32 bytes) and a TST entry (40): both MACs, both VLAN
 * words, the counters, then the state bits. */
#define OV_CFM_AISR_LEN 32
#define OV_CFM_TSTR_LEN 40
#define OV_CFM_SIGR_OFF_REMOTE_MAC 0
#define OV_CFM_SIGR_OFF_LOCAL_MAC 6
#define OV_CFM_SIGR_OFF_SVLAN 12
#define OV_CFM_SIGR_OFF_CVLAN 16
#define OV_CFM_SIGR_OFF_TX 20
#define OV_CFM_SIGR_OFF_RX 24
#define OV_CFM_AISR_OFF_FLAGS 28
#define OV_CFM_TSTR_OFF_OUT_OF_SEQ 28
#define OV_CFM_TSTR_OFF_PRBS_ERR 32
#define OV_CFM_TSTR_OFF_FLAGS 36
#define OV_CFM_SIGR_FLAG_TX 0x01
#define OV_CFM_SIGR_FLAG_RX 0x08
#define OV_CFM_AISR_FLAG_MINUTE 0x10 /* clear: the 1-second period */

OV_WIRE_STATIC_ASSERT(OV_CFM_CCMR_OFF_MA_NAME + OV_CFM_CCMR_MA_NAME_LEN == OV_CFM_CCMR_OFF_INTERVAL, "the MA name");
OV_WIRE_STATIC_ASSERT(OV_CFM_CCMR_OFF_MD_NAME + OV_CFM_CCMR_MD_NAME_LEN == OV_CFM_CCMR_OFF_SVLAN, "the MD name");
OV_WIRE_STATIC_ASSERT(OV_CFM_CCMR_OFF_COUNTERS + 4 * OV_CFM_CCMR_COUNTERS == OV_CFM_CCMR_LEN, "the counters end CCM");
OV_WIRE_STATIC_ASSERT(OV_CFM_LTH_OFF_TRANSACTION + 4 == OV_CFM_LTH_LEN, "the transaction ends a hop header");
OV_WIRE_STATIC_ASSERT(OV_CFM_LTH_PERIODIC_OFF_COUNTERS + 16 == OV_CFM_LTH_PERIODIC_LEN, "the periodic counters");
OV_WIRE_STATIC_ASSERT(OV_CFM_LTR_OFF_SELF + 2 == OV_CFM_LTR_LEN, "a spare byte ends a reply record");
OV_WIRE_STATIC_ASSERT(OV_CFM_LBR_OFF_TRANSACTION + 4 == OV_CFM_LBR_LEN, "the transaction ends a loopback");
OV_WIRE_STATIC_ASSERT(OV_CFM_LBR_PERIODIC_OFF_AVG_RTT + 2 == OV_CFM_LBR_PERIODIC_LEN, "the average ends a loopback");
OV_WIRE_STATIC_ASSERT(OV_CFM_DMR_OFF_EXTRA + 8 == OV_CFM_DMR_LEN, "two extra words end a delay entry");
OV_WIRE_STATIC_ASSERT(OV_CFM_DMR_PERIODIC_OFF_EXTRA + 16 == OV_CFM_DMR_PERIODIC_LEN, "four end a periodic one");
OV_WIRE_STATIC_ASSERT(OV_CFM_LMR_OFF_FLAGS + 3 == OV_CFM_LMR_LEN, "flags and two spare bytes end a loss entry");
OV_WIRE_STATIC_ASSERT(OV_CFM_LMR_PERIODIC_OFF_MIN_FAR_RATIO + 8 == OV_CFM_LMR_PERIODIC_LEN, "a pair ends it");
OV_WIRE_STATIC_ASSERT(OV_CFM_AISR_OFF_FLAGS + 4 == OV_CFM_AISR_LEN, "the state byte and 3 spare end AIS/LCK");
OV_WIRE_STATIC_ASSERT(OV_CFM_TSTR_OFF_FLAGS + 4 == OV_CFM_TSTR_LEN, "the state byte and 3 spare end TST");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_CFM_H */
