/*
 * MPLS-TP messages between libprotoemu and tpoamd: application 20 on the
 * framed channel (frame and message headers in ov_wire_frame.h).
 *
 * Offsets are from the first payload byte (frame byte OV_MSG_OFF_PAYLOAD).
 * Byte order: the identifiers marked BE below (router, interface and range
 * ids, the target-list count, the ping's TTL and timeout) are big-endian;
 * every other multi-byte field of a request is in the processor's own byte
 * order (NE), which the library and tpoamd share on the port. The answers
 * tpoamd writes are big-endian throughout.
 *
 * Where the library's names of a byte and tpoamd's differ, the field is
 * named as tpoamd reads it; the comment names the configuration attribute
 * that fills it. Bytes tpoamd does not read keep the attribute's name.
 */
#ifndef OV_WIRE_TPOAM_H
#define OV_WIRE_TPOAM_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Message codes and sub-codes. */
enum ov_tpoam_code {
    OV_TPOAM_CODE_PORT = 1,
    OV_TPOAM_CODE_ROUTER = 2,
    OV_TPOAM_CODE_IFACE = 3,
    OV_TPOAM_CODE_RANGE = 4,
    OV_TPOAM_CODE_LOG = 5 /* tpoamd's trace lines; the option byte is the level */
};
enum { OV_TPOAM_SUB_ENABLE = 1, OV_TPOAM_SUB_DISABLE = 2, OV_TPOAM_SUB_PSC_TRIGGER = 3, OV_TPOAM_SUB_PDU_TRIGGER = 4 };
/* Sub-codes of code 2 beside enable and disable. */
enum ov_tpoam_router_sub {
    OV_TPOAM_RTR_APS_TRIGGER = 3,
    OV_TPOAM_RTR_PDU_TRIGGER = 4,
    OV_TPOAM_RTR_CCCV_LEARNED = 5,
    OV_TPOAM_RTR_PING_TRIGGER = 6, /* ping and traceroute; also the ping answer */
    OV_TPOAM_RTR_TRACE_ANSWER = 7,
    OV_TPOAM_RTR_PWS_SEND = 8,
    OV_TPOAM_RTR_PWS_CLEAR = 9,
    OV_TPOAM_RTR_LM_TRIGGER = 10,
    OV_TPOAM_RTR_DM_TRIGGER = 11,
    OV_TPOAM_RTR_ALARM_TRIGGER = 12,
    OV_TPOAM_RTR_CC_RECONFIG = 13,
    OV_TPOAM_RTR_CV_DEFECT = 14,
    OV_TPOAM_RTR_CV_DEFECT_CLEAR = 15
};
#define OV_TPOAM_CODE_MAX 4
#define OV_TPOAM_ROUTER_SUB_MAX 15
/* Sub-codes of the log code. */
enum { OV_TPOAM_LOG_TEXT = 1, OV_TPOAM_LOG_BINARY = 2, OV_TPOAM_LOG_RETURN_CODE = 3 };
/* Option byte of a request that comes in fragments: set on the last one. */
#define OV_TPOAM_REQUEST_LAST_FRAGMENT 0x80

/* The requesting client's id, returned with its answer (the library's
 * serialised client id: a 128-byte NUL-terminated name, a BE number). */
#define OV_TPOAM_REQUESTER_LEN 132

/* ---- port parameters (code 1) --------------------------------------------- */
#define OV_TPOAM_PORT_FLAGS 0
#define OV_TPOAM_PORT_PARAMS_LEN 2 /* NE 16 bits */
#define OV_TPOAM_PORT_HIGH_PERFORMANCE 0x0001 /* highPerformanceMode */

/* ---- router enable and disable (code 2, sub-codes 1 and 2) ------------------ */
#define OV_TPOAM_RTR_ROUTER 0
#define OV_TPOAM_ROUTER_LEN 4 /* BE */

/* ---- interface enable and disable (code 3) ---------------------------------- */
#define OV_TPOAM_IFE_ROUTER 0 /* BE */
#define OV_TPOAM_IFE_INDEX 4 /* BE: the interface's number within the router */
#define OV_TPOAM_IFE_NAME 8 /* the port interface's name (description), NUL-padded */
#define OV_TPOAM_IFE_NAME_LEN 132
#define OV_TPOAM_IFE_MAC 140 /* the DUT MAC as text, "xx:xx:xx:xx:xx:xx", NUL-padded */
#define OV_TPOAM_IFE_MAC_LEN 20
#define OV_TPOAM_IFE_ID 160 /* BE: the interface id NSM reports it under */
#define OV_TPOAM_IFACE_ENABLE_LEN 164
#define OV_TPOAM_IFACE_DISABLE_LEN 8

/* ---- LSP/PW range enable and disable (code 4, sub-codes 1 and 2) -------------- */
#define OV_TPOAM_RF_ROUTER 0 /* BE */
#define OV_TPOAM_RF_IFACE 4 /* BE */
#define OV_TPOAM_RF_RANGE 8 /* BE */
#define OV_TPOAM_RANGE_DISABLE_LEN 12
/* NE 64 bits each (wideValue1 to wideValue4); the counters keep the low 32 bits. */
#define OV_TPOAM_RF_LM_TX_START 12
#define OV_TPOAM_RF_LM_TX_STEP 20
#define OV_TPOAM_RF_LM_RX_START 28
#define OV_TPOAM_RF_LM_RX_STEP 36
#define OV_TPOAM_RF_KIND 44 /* rangeType: OV_TPOAM_MSG_KIND_* */
#define OV_TPOAM_RF_ROLE 45 /* rangeRole: OV_TPOAM_ROLE_* */
#define OV_TPOAM_RF_CCCV 46 /* ccCvType */
#define OV_TPOAM_RF_ATTRIBUTE143 47 /* attribute143: 0 -> 2, 1 -> 1; not read */
#define OV_TPOAM_RF_PROTECTION_PROTOCOL 48 /* attribute144: 1 PSC, 2 G.8031; protecting ranges */
#define OV_TPOAM_RF_ALARM_STYLE_COPY 49 /* alarmStyle as at OV_TPOAM_RF_ALARM_STYLE; not read */
#define OV_TPOAM_RF_LM_FAMILY 50 /* attribute165: 1 IETF, 2 Y.1731 */
#define OV_TPOAM_RF_DM_FAMILY 51 /* attribute164: 1 IETF, 2 Y.1731 */
#define OV_TPOAM_RF_PROTECT_INDEX 52 /* NE: a working range's protecting range */
#define OV_TPOAM_RF_SERVER_INDEX 56 /* NE: a nested PW range's server LSP range */
#define OV_TPOAM_RF_LSP_COUNT 60 /* NE 32 bits from here to OV_TPOAM_RF_PEER_NODE_ID */
#define OV_TPOAM_RF_LSP_OUT_START 64
#define OV_TPOAM_RF_LSP_OUT_STEP 68
#define OV_TPOAM_RF_LSP_IN_START 72
#define OV_TPOAM_RF_LSP_IN_STEP 76
#define OV_TPOAM_RF_PW_PER_LSP 80
#define OV_TPOAM_RF_PW_OUT_START 84
#define OV_TPOAM_RF_PW_OUT_STEP 88
#define OV_TPOAM_RF_PW_OUT_LSP_STEP 92
#define OV_TPOAM_RF_PW_IN_START 96
#define OV_TPOAM_RF_PW_IN_STEP 100
#define OV_TPOAM_RF_PW_IN_LSP_STEP 104
#define OV_TPOAM_RF_GLOBAL_ID 108
#define OV_TPOAM_RF_NODE_ID 112
#define OV_TPOAM_RF_PEER_GLOBAL_ID 116
#define OV_TPOAM_RF_PEER_NODE_ID 120
#define OV_TPOAM_RF_TUNNEL_START 124 /* NE 16 bits from here to OV_TPOAM_RF_PEER_LSP_NUM_STEP */
#define OV_TPOAM_RF_TUNNEL_STEP 126
#define OV_TPOAM_RF_LSP_NUM_START 128
#define OV_TPOAM_RF_LSP_NUM_STEP 130
#define OV_TPOAM_RF_PEER_TUNNEL_START 132
#define OV_TPOAM_RF_PEER_TUNNEL_STEP 134
#define OV_TPOAM_RF_PEER_LSP_NUM_START 136
#define OV_TPOAM_RF_PEER_LSP_NUM_STEP 138
#define OV_TPOAM_RF_ZERO_WORD 140 /* NE 32 bits, always 0; not read */
#define OV_TPOAM_RF_ONE_WORD 144 /* NE 32 bits, always 1; not read */
#define OV_TPOAM_RF_AC_START 148 /* NE 32 bits from here to OV_TPOAM_RF_CC_TX_US */
#define OV_TPOAM_RF_AC_STEP 152
#define OV_TPOAM_RF_PEER_AC_START 156
#define OV_TPOAM_RF_PEER_AC_STEP 160
#define OV_TPOAM_RF_CC_RX_US 164 /* ccCvRxInterval (ms, single precision) x 1000 */
#define OV_TPOAM_RF_CC_TX_US 168 /* ccCvTxInterval the same way */
#define OV_TPOAM_RF_MEP_START 172 /* NE 16 bits each */
#define OV_TPOAM_RF_MEP_STEP 174
#define OV_TPOAM_RF_PEER_MEP_START 176
#define OV_TPOAM_RF_PEER_MEP_STEP 178
/* The AGIs: each a BGP extended community of type 0, 1 or 2 and
 * sub-type 0x0A as two NE 32-bit words. */
#define OV_TPOAM_RF_AGI_START 180
#define OV_TPOAM_RF_AGI_STEP 188
#define OV_TPOAM_RF_PEER_AGI_START 196
#define OV_TPOAM_RF_PEER_AGI_STEP 204
#define OV_TPOAM_AGI_LEN 8
#define OV_TPOAM_RF_MEG_ID 212 /* megId, NUL-padded, no terminator at 13 characters */
#define OV_TPOAM_RF_MEG_ID_LEN 13
#define OV_TPOAM_RF_MEG_ID_NUL 225 /* 0; not read */
#define OV_TPOAM_RF_ONE_BYTE_A 226 /* always 1; not read */
#define OV_TPOAM_RF_ZERO_BYTE 227 /* always 0; not read */
#define OV_TPOAM_RF_PROTECTION_TYPE 228 /* protectionType 1 to 3; protecting ranges */
#define OV_TPOAM_RF_REVERTIVE 229
#define OV_TPOAM_RF_CC_TC 230 /* ccCvTrafficClass */
#define OV_TPOAM_RF_PSC_TC 231 /* pscTrafficClass; protecting ranges */
#define OV_TPOAM_RF_ONE_BYTE_B 232 /* always 1; not read */
#define OV_TPOAM_RF_PWS_TC 233
#define OV_TPOAM_RF_LM_TC 234
#define OV_TPOAM_RF_DM_TC 235
#define OV_TPOAM_RF_MEG_STEP 236 /* NE 32 bits */
#define OV_TPOAM_RF_WTR_MS 240 /* NE 32 bits: waitToRestoreTime; revertive protecting ranges */
#define OV_TPOAM_RF_DM_TS_FORMAT 244 /* attribute176: 0 -> 1, 1 -> 2 */
#define OV_TPOAM_RF_LM_64BIT 245 /* wideValuesAre64Bit */
#define OV_TPOAM_RF_ALARM_STYLE 246 /* alarmStyle: 0 -> 1, 1 -> 2 */
#define OV_TPOAM_RF_ATTRIBUTE174 247 /* attribute174; not read */
#define OV_TPOAM_RF_PWS_REFRESH 248 /* NE 16 bits: pwStatusRefreshInterval */
#define OV_TPOAM_RF_MEG_LEVEL 250
#define OV_TPOAM_RF_LAST_PAD 251 /* 0 */
#define OV_TPOAM_RANGE_ENABLE_LEN 252
/* Byte OV_TPOAM_RF_KIND. */
enum { OV_TPOAM_MSG_KIND_LSP = 1, OV_TPOAM_MSG_KIND_PW = 2, OV_TPOAM_MSG_KIND_NESTED = 3 };
/* Byte OV_TPOAM_RF_CCCV. */
enum { OV_TPOAM_MSG_CCCV_BFD = 1, OV_TPOAM_MSG_CCCV_BFD_CCCV = 2, OV_TPOAM_MSG_CCCV_Y1731 = 3, OV_TPOAM_MSG_CCCV_NONE = 4 };

/* ---- one LSP/PW's triggers (code 4, sub-codes 3 and 4), BE throughout ---------- */
#define OV_TPOAM_ONE_ROUTER 0
#define OV_TPOAM_ONE_IFACE 4
#define OV_TPOAM_ONE_RANGE 8
#define OV_TPOAM_ONE_SM_ID 12
#define OV_TPOAM_ONE_PSC_COMMAND 16 /* an administrative protection command */
#define OV_TPOAM_PSC_TRIGGER_LEN 20
#define OV_TPOAM_ONE_PDU_KIND 16 /* 0 CC, 1 DM, 2 LM, 3 ping, 4 PSC, 5 AIS, 6 LCK, 7 PW status */
#define OV_TPOAM_ONE_PDU_ACTION 20
#define OV_TPOAM_ONE_PDU_STYLE 24 /* of an alarm: 1 ITU-T, 2 IETF */
#define OV_TPOAM_PDU_TRIGGER_LEN 28

/* ---- router-wide triggers and requests (code 2) ------------------------------
 * Each carries the router id, a parameter block and a target list; the
 * client requests (sub-codes 5, 6, 10, 11) begin with the requester. */
/* the router id in the router triggers: BE in 3 and 4, NE in 8, 9, 12 to 15 */
#define OV_TPOAM_TRG_ROUTER 0
#define OV_TPOAM_TRG_PARAMS 4
/* the client requests: the requester first, then the router id (BE in 5
 * and 6, NE in 10 and 11) and the parameters */
#define OV_TPOAM_REQ_REQUESTER 0
#define OV_TPOAM_REQ_ROUTER 132
#define OV_TPOAM_REQ_PARAMS 136
#define OV_TPOAM_CCCV_REQUEST_LEN 136

/* The target list: a BE count, then that many entries of NE words. */
#define OV_TPOAM_LIST_COUNT 0
#define OV_TPOAM_LIST_ENTRIES 4
#define OV_TPOAM_ENTRY_IFACE 0
#define OV_TPOAM_ENTRY_RANGE 4
#define OV_TPOAM_ENTRY_SM_ID 8 /* the LSP/PW within the range, from 0 */
#define OV_TPOAM_ENTRY_LEN 12
/* The longest trigger message the library writes, headers included. */
#define OV_TPOAM_TRIGGER_FRAME_MAX 2560

/* Parameters of the APS trigger (3) and the CC/CV PDU trigger (4): one byte
 * in a 4-byte field. 3: the administrative command + 1. 4: bits 0-1 the
 * trigger (1 pause, 2 resume), bits 2-3 the direction (the PDU kind + 1). */
#define OV_TPOAM_APS_COMMAND 0
#define OV_TPOAM_PDU_BITS 0
#define OV_TPOAM_BYTE_PARAM_LEN 4

/* Parameters of the ping and traceroute trigger (6). */
#define OV_TPOAM_PP_VALIDATE_FEC 0
#define OV_TPOAM_PP_VALIDATE_REVERSE 1
#define OV_TPOAM_PP_SOURCE_ID 2
#define OV_TPOAM_PP_DEST_ID 3
#define OV_TPOAM_PP_DSMAP 4
#define OV_TPOAM_PP_DDMAP 5
#define OV_TPOAM_PP_TRIGGER_TYPE 6 /* 1 ping, 2 traceroute */
#define OV_TPOAM_PP_ENCAPSULATION 7 /* 1 G-ACh, 2 G-ACh with IPv4/UDP */
#define OV_TPOAM_PP_TTL 8 /* BE: the ping's MPLS TTL, the traceroute's hop limit */
#define OV_TPOAM_PP_TIMEOUT 12 /* BE, milliseconds */
#define OV_TPOAM_PP_PAD_ACTION 16
#define OV_TPOAM_PP_PAD_LENGTH 17
#define OV_TPOAM_PP_SEND_REPLY_TOS 18
#define OV_TPOAM_PP_REPLY_TOS 19
#define OV_TPOAM_PP_DS_I 20
#define OV_TPOAM_PP_DS_N 21
#define OV_TPOAM_PP_DS_ADDR_TYPE 22
#define OV_TPOAM_PP_DS_INGRESS_IF 24 /* NE from here on */
#define OV_TPOAM_PP_DS_EGRESS_IF 28
#define OV_TPOAM_PP_DS_ADDRESS 32 /* the first octet high */
#define OV_TPOAM_PP_DS_IF_ADDRESS 36 /* the ping: first octet high; the traceroute: first octet low */
#define OV_TPOAM_PING_PARAM_LEN 40

/* Parameters of the PW status send (8) and clear (9) triggers, NE. */
#define OV_TPOAM_PWS_STATUS 0 /* send only */
#define OV_TPOAM_PWS_REFRESH 4
#define OV_TPOAM_PWS_TTL 6
#define OV_TPOAM_PWS_SEND_PARAM_LEN 8
#define OV_TPOAM_PWC_REFRESH 0
#define OV_TPOAM_PWC_TTL 2
#define OV_TPOAM_PWS_CLEAR_PARAM_LEN 4

/* Parameters of the loss measurement trigger (10), NE. */
#define OV_TPOAM_LMP_TX_START 0 /* 64 bits each: the library's counters 1 to 4 */
#define OV_TPOAM_LMP_TX_STEP 8
#define OV_TPOAM_LMP_RX_START 16
#define OV_TPOAM_LMP_RX_STEP 24
#define OV_TPOAM_LMP_TYPE 32 /* 1 IETF, 2 Y.1731 */
#define OV_TPOAM_LMP_REPLY_MODE 36
#define OV_TPOAM_LMP_ITERATIONS 40
#define OV_TPOAM_LMP_INTERVAL 44
#define OV_TPOAM_LMP_TIMEOUT 48
#define OV_TPOAM_LMP_TC 52
#define OV_TPOAM_LMP_64BIT 53
#define OV_TPOAM_LM_PARAM_LEN 56

/* Parameters of the delay measurement trigger (11), NE. */
#define OV_TPOAM_DMP_TYPE 0 /* 1 IETF, 2 Y.1731 */
#define OV_TPOAM_DMP_REPLY_MODE 4
#define OV_TPOAM_DMP_ITERATIONS 8
#define OV_TPOAM_DMP_INTERVAL 12
#define OV_TPOAM_DMP_TS_FORMAT 16
#define OV_TPOAM_DMP_PAD_LENGTH 20 /* 16 bits */
#define OV_TPOAM_DMP_PAD_RESPONSE 22
#define OV_TPOAM_DMP_TC 23
#define OV_TPOAM_DMP_TIMEOUT 24
#define OV_TPOAM_DM_PARAM_LEN 28

/* Parameters of the alarm trigger (12), NE. */
#define OV_TPOAM_ALP_BITS 0 /* 0x1 AIS, 0x2 LCK, 0x4 link down */
#define OV_TPOAM_ALP_STYLE 1
#define OV_TPOAM_ALP_ACTION 2
#define OV_TPOAM_ALP_FAST_CLEAR 3
#define OV_TPOAM_ALP_PERIOD 4 /* milliseconds */
#define OV_TPOAM_ALARM_PARAM_LEN 8

/* Parameters of the CC reconfiguration (13) and CV defect (14) requests;
 * the defect clear (15) has none: its list follows the router id. */
#define OV_TPOAM_CCR_RX_CODE 0
#define OV_TPOAM_CCR_TX_CODE 1
#define OV_TPOAM_CVD_TYPE 0

/* The offsets of the target list per sub-code. */
#define OV_TPOAM_APS_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_BYTE_PARAM_LEN)
#define OV_TPOAM_PDU_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_BYTE_PARAM_LEN)
#define OV_TPOAM_PING_LIST (OV_TPOAM_REQ_PARAMS + OV_TPOAM_PING_PARAM_LEN)
#define OV_TPOAM_PWS_SEND_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWS_SEND_PARAM_LEN)
#define OV_TPOAM_PWS_CLEAR_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWS_CLEAR_PARAM_LEN)
#define OV_TPOAM_LM_LIST (OV_TPOAM_REQ_PARAMS + OV_TPOAM_LM_PARAM_LEN)
#define OV_TPOAM_DM_LIST (OV_TPOAM_REQ_PARAMS + OV_TPOAM_DM_PARAM_LEN)
#define OV_TPOAM_ALARM_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_ALARM_PARAM_LEN)
#define OV_TPOAM_CC_RECONFIG_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_BYTE_PARAM_LEN)
#define OV_TPOAM_CV_DEFECT_LIST (OV_TPOAM_TRG_PARAMS + OV_TPOAM_BYTE_PARAM_LEN)
#define OV_TPOAM_CV_CLEAR_LIST OV_TPOAM_TRG_PARAMS

/* ---- replies and answers from tpoamd --------------------------------------------
 * Router, interface and range messages are answered with their own header
 * and payload, the return code set (OV_TPOAM_RC_*). */
enum {
    OV_TPOAM_RC_UNKNOWN_ROUTER = 16,
    OV_TPOAM_RC_ROUTER_EXISTS = 17, /* interfaces: unknown interface index */
    OV_TPOAM_RC_UNKNOWN_IF_ID = 18,
    OV_TPOAM_RC_IF_ID_USED = 19,
    OV_TPOAM_RC_IF_ID_DOWN = 20
};

/* A learned-information answer (sub-codes 6, 7, 10, 11 of code 2): the
 * request's requester, the router id, the records of this frame and the
 * flags, then the records; one answer may take several frames. */
#define OV_TPOAM_LI_REQUESTER 0
#define OV_TPOAM_LI_ROUTER 132 /* BE */
#define OV_TPOAM_LI_COUNT 136 /* BE 16 bits */
#define OV_TPOAM_LI_FLAGS 138 /* OV_TPOAM_LI_LAST on the answer's last frame */
#define OV_TPOAM_LI_RECORDS 140
#define OV_TPOAM_LI_LAST 0x01
/* The longest answer frame, headers included, and the room for records. */
#define OV_TPOAM_LI_FRAME_MAX 2560
#define OV_TPOAM_LI_FIRST_RECORD (OV_FRAME_HEAD_LEN + OV_TPOAM_LI_RECORDS)
#define OV_TPOAM_LI_RECORD_MAX (OV_TPOAM_LI_FRAME_MAX - OV_TPOAM_LI_FIRST_RECORD)

/* The labels every result record begins with, and its kind (1 LSP, 2 PW). */
#define OV_TPOAM_RES_OUT_LABEL1 0
#define OV_TPOAM_RES_OUT_LABEL2 4
#define OV_TPOAM_RES_IN_LABEL1 8
#define OV_TPOAM_RES_IN_LABEL2 12
#define OV_TPOAM_RES_KIND 16

/* A ping result (sub-code 6). */
#define OV_TPOAM_PING_HANDLE 20
#define OV_TPOAM_PING_SEQ 24
#define OV_TPOAM_PING_RTT_SEC 44
#define OV_TPOAM_PING_RTT_USEC 48
#define OV_TPOAM_PING_RC 52
#define OV_TPOAM_PING_RSC 56
#define OV_TPOAM_PING_REVERSE_RC 60
#define OV_TPOAM_PING_REACHABLE 64 /* 1 yes, 2 no */
#define OV_TPOAM_PING_IF_ADDR_TYPE 68
#define OV_TPOAM_PING_IF_ADDRESS 72
#define OV_TPOAM_PING_IF_INTERFACE 76
#define OV_TPOAM_PING_INGRESS_LABELS 80 /* text */
#define OV_TPOAM_PING_ERRORED_TLV 208   /* 16 bits */
#define OV_TPOAM_PING_RESULT_LEN 212
#define OV_TPOAM_HOP_DS_TEXT 64
#define OV_TPOAM_HOP_LABELS_TEXT 128

/* A traceroute result (sub-code 7): the head, then its hops. */
#define OV_TPOAM_TRACE_STATUS 20 /* 1 complete, 2 partial, 3 no hop */
#define OV_TPOAM_TRACE_HOPS 24
#define OV_TPOAM_TRACE_HANDLE 28
#define OV_TPOAM_TRACE_RESULT_HEAD 32
#define OV_TPOAM_HOP_TTL 0
#define OV_TPOAM_HOP_REPLIER 4
#define OV_TPOAM_HOP_RC 24
#define OV_TPOAM_HOP_RSC 28
#define OV_TPOAM_HOP_DS 32        /* text */
#define OV_TPOAM_HOP_MULTIPATH 96 /* text */
#define OV_TPOAM_HOP_DS_LABELS 160 /* text */
#define OV_TPOAM_HOP_DDMAP_RC 288  /* 16 bits */
#define OV_TPOAM_HOP_DDMAP_RSC 290 /* 16 bits */
#define OV_TPOAM_HOP_IF_ADDR_TYPE 292
#define OV_TPOAM_HOP_IF_ADDRESS 296
#define OV_TPOAM_HOP_IF_INTERFACE 300
#define OV_TPOAM_HOP_INGRESS_LABELS 304 /* text */
#define OV_TPOAM_HOP_ERRORED_TLV 432    /* 16 bits */
#define OV_TPOAM_TRACE_HOP_LEN 436

/* A loss measurement result (sub-code 10); the counters as two words,
 * the high one first. */
#define OV_TPOAM_LMR_QUERIES 20
#define OV_TPOAM_LMR_RESPONSES 24
#define OV_TPOAM_LMR_REMOTE_64BIT 28
#define OV_TPOAM_LMR_MY_TX 32
#define OV_TPOAM_LMR_DUT_RX 40
#define OV_TPOAM_LMR_DUT_TX 48
#define OV_TPOAM_LM_RESULT_LEN 56

/* A delay measurement result (sub-code 11); each delay as seconds and
 * nanoseconds. */
#define OV_TPOAM_DMR_QUERIES 20
#define OV_TPOAM_DMR_RESPONSES 24
#define OV_TPOAM_DMR_STRICT_TOTAL 32
#define OV_TPOAM_DMR_LOOSE_TOTAL 40
#define OV_TPOAM_DMR_STRICT_MIN 48
#define OV_TPOAM_DMR_LOOSE_MIN 56
#define OV_TPOAM_DMR_STRICT_MAX 64
#define OV_TPOAM_DMR_LOOSE_MAX 72
#define OV_TPOAM_DMR_STRICT_VAR 80
#define OV_TPOAM_DMR_LOOSE_VAR 88
#define OV_TPOAM_DM_RESULT_LEN 96

/* The continuity-check answer (sub-code 5): one range per frame or more,
 * the requester and router as in the other answers, then the range. */
#define OV_TPOAM_CV_ROUTER 132
#define OV_TPOAM_CV_IFACE 136
#define OV_TPOAM_CV_RANGE 140
#define OV_TPOAM_CV_FLAGS 144 /* 16 bits: OV_TPOAM_LI_LAST */
#define OV_TPOAM_CV_COUNT 146 /* 16 bits: the records of this frame */
#define OV_TPOAM_CV_KIND 148  /* the range's first frame: 1 LSP, 2 PW */
#define OV_TPOAM_CV_ROLE 149
#define OV_TPOAM_CV_LABELS 152 /* twelve words: LSP and PW counts, label starts and steps */
#define OV_TPOAM_CV_LABEL_WORDS 12
#define OV_TPOAM_CV_FIRST_RECORDS 200 /* the range's first frame */
#define OV_TPOAM_CV_NEXT_RECORDS 148  /* its later frames */
#define OV_TPOAM_CV_FIRST_MAX 34      /* records per frame */
#define OV_TPOAM_CV_NEXT_MAX 35
/* One LSP/PW's record. */
#define OV_TPOAM_CVR_LOCAL_STATE 0
#define OV_TPOAM_CVR_REMOTE_STATE 1
#define OV_TPOAM_CVR_MIN_RX_MS 4
#define OV_TPOAM_CVR_TX_MS 8
#define OV_TPOAM_CVR_REMOTE_DIAG 12
#define OV_TPOAM_CVR_PROTECTION 13 /* six bytes of the protection machine's state */
#define OV_TPOAM_CVR_PROTECTION_STATE 17
#define OV_TPOAM_CVR_PROTECTION_EVENT 18
#define OV_TPOAM_CVR_AIS_STYLE 19
#define OV_TPOAM_CVR_LCK_STYLE 20
#define OV_TPOAM_CVR_AIS_RX 21
#define OV_TPOAM_CVR_LCK_RX 22
#define OV_TPOAM_CVR_LINK_DOWN 23
#define OV_TPOAM_CVR_AIS_RX_COUNT 28
#define OV_TPOAM_CVR_LCK_TX_COUNT 32
#define OV_TPOAM_CVR_LCK_RX_COUNT 36
#define OV_TPOAM_CVR_AIS_TX_COUNT 40
#define OV_TPOAM_CVR_DEFECT_SEC 44 /* the last defect's duration and the time since */
#define OV_TPOAM_CVR_SINCE_SEC 48
#define OV_TPOAM_CVR_DEFECT_USEC 52
#define OV_TPOAM_CVR_SINCE_USEC 56
#define OV_TPOAM_CVR_LOCAL_PWS 60
#define OV_TPOAM_CVR_REMOTE_PWS 64
#define OV_TPOAM_CCCV_RECORD_LEN 68

OV_WIRE_STATIC_ASSERT(OV_TPOAM_CV_LABELS + 4 * OV_TPOAM_CV_LABEL_WORDS <= OV_TPOAM_CV_FIRST_RECORDS, "CCCV labels");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_TPOAM_CV_FIRST_RECORDS +
                              OV_TPOAM_CV_FIRST_MAX * OV_TPOAM_CCCV_RECORD_LEN <=
                          OV_TPOAM_LI_FRAME_MAX,
                      "a first CCCV frame");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_TPOAM_CV_NEXT_RECORDS + OV_TPOAM_CV_NEXT_MAX * OV_TPOAM_CCCV_RECORD_LEN <=
                          OV_TPOAM_LI_FRAME_MAX,
                      "a later CCCV frame");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_PING_ERRORED_TLV + 4 == OV_TPOAM_PING_RESULT_LEN, "ping result");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_HOP_INGRESS_LABELS + OV_TPOAM_HOP_LABELS_TEXT == OV_TPOAM_HOP_ERRORED_TLV,
                      "traceroute hop");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_RF_MEG_ID + OV_TPOAM_RF_MEG_ID_LEN == OV_TPOAM_RF_MEG_ID_NUL, "MEG ID field");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_RF_LAST_PAD + 1 == OV_TPOAM_RANGE_ENABLE_LEN, "range enable payload");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_IFE_ID + 4 == OV_TPOAM_IFACE_ENABLE_LEN, "interface enable payload");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_IFE_MAC + OV_TPOAM_IFE_MAC_LEN == OV_TPOAM_IFE_ID, "interface MAC text");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_REQ_ROUTER == OV_TPOAM_REQUESTER_LEN, "the router id follows the requester");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_LI_ROUTER == OV_TPOAM_REQUESTER_LEN, "answers return the requester first");
OV_WIRE_STATIC_ASSERT(OV_TPOAM_LI_FIRST_RECORD == 152, "the first record of an answer");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_TPOAM_H */
