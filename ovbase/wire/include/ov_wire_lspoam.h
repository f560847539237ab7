/*
 * MPLS OAM messages between libprotoemu and lspoamd: application 21 on the
 * framed channel (headers in ov_wire_frame.h). Every field is big-endian.
 *
 * Offsets are from the first payload byte (frame byte OV_MSG_OFF_PAYLOAD)
 * unless a block says otherwise. Where the library's names of a byte and
 * lspoamd's differ, the field is named as lspoamd reads it.
 */
#ifndef OV_WIRE_LSPOAM_H
#define OV_WIRE_LSPOAM_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_lspoam_code {
    OV_LSPOAM_CODE_ROUTER = 1,
    OV_LSPOAM_CODE_IFACE = 2,
    OV_LSPOAM_CODE_LOG = 3, /* lspoamd's trace lines; the option byte is the level */
    OV_LSPOAM_CODE_PORT_OPTION = 4,
    OV_LSPOAM_CODE_SBFD_RESPONDER = 6,
    OV_LSPOAM_CODE_SBFD_INITIATOR = 7
};
enum ov_lspoam_sub {
    OV_LSPOAM_SUB_SET = 1,
    OV_LSPOAM_SUB_UNSET = 2,
    OV_LSPOAM_SUB_LEARNED = 3,   /* the learned-information request and its general answer */
    OV_LSPOAM_SUB_TRIGGER = 4,   /* the trigger; the triggered-ping answer */
    OV_LSPOAM_SUB_TRACEROUTE = 5, /* the traceroute answer */
    OV_LSPOAM_SUB_TRIGGER_ACK = 6 /* lspoamd answers a trigger with its frame under this sub-code */
};
enum { OV_LSPOAM_LOG_TEXT = 1, OV_LSPOAM_LOG_BINARY = 2, OV_LSPOAM_LOG_RETURN_CODE = 3 };
/* Return codes of lspoamd's replies. */
enum {
    OV_LSPOAM_RC_DONE = 0,
    OV_LSPOAM_RC_BAD_SUBCODE = 2,
    OV_LSPOAM_RC_SHORT = 4,
    OV_LSPOAM_RC_UNKNOWN_ROUTER = 16,
    OV_LSPOAM_RC_ROUTER_EXISTS = 17, /* interfaces: unknown interface */
    OV_LSPOAM_RC_IF_IN_USE = 19,
    OV_LSPOAM_RC_IF_ID_USED = 20
};

#define OV_LSPOAM_NAME_LEN 132

/* ---- router set and unset (code 1) --------------------------------------- */
#define OV_LSPOAM_RTR_ROUTER 0
#define OV_LSPOAM_RTR_VALUE 4 /* set: the router parameter */
#define OV_LSPOAM_ROUTER_SET_LEN 8
#define OV_LSPOAM_ROUTER_UNSET_LEN 4

/* ---- interface set (code 2, sub-code 1), the plain form ------------------- */
#define OV_LSPOAM_IFP_ROUTER 0
#define OV_LSPOAM_IFP_IFACE 4
#define OV_LSPOAM_IFP_INDEX 8     /* the interface id of the port interface */
#define OV_LSPOAM_IFP_NAME 12     /* its description, NUL-padded */
#define OV_LSPOAM_IFP_CON_INDEX 144 /* the carrying (connected) interface: its id */
#define OV_LSPOAM_IFP_CON_NAME 148  /* and its description */
#define OV_LSPOAM_IFP_GATEWAY 280
#define OV_LSPOAM_IFP_KIND 284 /* OV_LSPOAM_IF_KIND_* */
#define OV_LSPOAM_IFP_FLAGS 285 /* the echo switches: OV_LSPOAM_ECHO_* */
#define OV_LSPOAM_IFP_REPLY_MODE 286 /* OV_LSPOAM_IF_REPLY_* */
#define OV_LSPOAM_IFP_FLAGS2 287     /* the Pad TLV's reply action: OV_LSPOAM_IF_PAD_* */
#define OV_LSPOAM_IFP_DEST 288
#define OV_LSPOAM_IFP_PAD_LEN 292
#define OV_LSPOAM_IFP_VENDOR 296
#define OV_LSPOAM_IFP_TIMEOUT 300
#define OV_LSPOAM_IFP_INTERVAL 304
/* The library writes the desired transmit interval first. */
#define OV_LSPOAM_IFP_BFD_TX 308
#define OV_LSPOAM_IFP_BFD_RX 312
#define OV_LSPOAM_IFP_BFD_MULT 316
#define OV_LSPOAM_IFP_BFD_FLAP 320 /* the library's BFD extra value */
#define OV_LSPOAM_IFP_DISC_MIN 324
#define OV_LSPOAM_IFP_DISC_MAX 328
#define OV_LSPOAM_IFP_CC 332 /* OV_LSPOAM_MSG_CC_* */
#define OV_LSPOAM_IFP_CV 333
#define OV_LSPOAM_IFP_DS_TYPE 334 /* OV_LSPOAM_DS_* */
#define OV_LSPOAM_IFP_DS_IFADDR 336 /* an address, or an interface index when unnumbered */
#define OV_LSPOAM_IFP_DS_IP 340
#define OV_LSPOAM_IF_PLAIN_LEN 344
/* The payload length the set states: lspoamd reads the whole form. */
#define OV_LSPOAM_IF_SET_STATED 204
#define OV_LSPOAM_IF_UNSET_LEN 8
/* The six BFD words, from OV_LSPOAM_IFP_BFD_TX. */
#define OV_LSPOAM_IF_BFD_LEN 24
/* Byte OV_LSPOAM_IFP_REPLY_MODE: the library's numbering, not the RFC's. */
#define OV_LSPOAM_IF_REPLY_ACH 1 /* the application control channel */
#define OV_LSPOAM_IF_REPLY_NONE 2
#define OV_LSPOAM_IF_REPLY_UDP 3
#define OV_LSPOAM_IF_REPLY_UDP_RA 4
/* Byte OV_LSPOAM_IFP_FLAGS2. */
#define OV_LSPOAM_IF_PAD_COPY 1
#define OV_LSPOAM_IF_PAD_DROP 2
/* Byte OV_LSPOAM_IFP_DS_TYPE: the downstream address types of RFC 8029. */
#define OV_LSPOAM_DS_IPV4_NUMBERED 1
#define OV_LSPOAM_DS_IPV4_UNNUMBERED 2
/* Byte OV_LSPOAM_IFP_KIND. */
#define OV_LSPOAM_IF_KIND_CONNECTED 0
#define OV_LSPOAM_IF_KIND_UNCONNECTED 1
#define OV_LSPOAM_IF_KIND_GRE 2
/* Byte OV_LSPOAM_IFP_CC. */
#define OV_LSPOAM_MSG_CC_PWACH 1
#define OV_LSPOAM_MSG_CC_RA 2
/* Byte OV_LSPOAM_IFP_CV. */
#define OV_LSPOAM_MSG_CV_IPUDP 1
#define OV_LSPOAM_MSG_CV_PWACH 2
/* Bits of byte OV_LSPOAM_IFP_FLAGS. */
#define OV_LSPOAM_ECHO_PERIODIC 0x01
#define OV_LSPOAM_ECHO_VALIDATE_FEC 0x02
#define OV_LSPOAM_ECHO_PAD 0x04
#define OV_LSPOAM_ECHO_VENDOR 0x08
#define OV_LSPOAM_ECHO_DSMAP 0x10
#define OV_LSPOAM_ECHO_DS_I 0x20
#define OV_LSPOAM_ECHO_DS_N 0x40

/* ---- interface set, the CPF form: two names, the index, the id path, the
 * connection, then the echo and BFD settings ------------------------------- */
#define OV_LSPOAM_IFC_NAME 4
#define OV_LSPOAM_IFC_CON_NAME 136
#define OV_LSPOAM_IFC_INDEX 268
#define OV_LSPOAM_IFC_PATH_COUNT 272
#define OV_LSPOAM_IFC_PATH 276 /* that many words; 5: the router at word 2, the interface at 4 */
#define OV_LSPOAM_IFC_PATH_ROUTER 8
#define OV_LSPOAM_IFC_PATH_IFACE 16
/* After the id path. */
#define OV_LSPOAM_IFC_GATEWAY 0
#define OV_LSPOAM_IFC_CON_INDEX 4
#define OV_LSPOAM_IFC_KIND 8
#define OV_LSPOAM_IFC_SETTINGS 10
/* The settings, from OV_LSPOAM_IFC_SETTINGS. */
#define OV_LSPOAM_IFS_CC 0 /* 32 bits: 0 Router Alert, 1 PW-ACH */
#define OV_LSPOAM_IFS_CV 4
#define OV_LSPOAM_IFS_PERIODIC 8
#define OV_LSPOAM_IFS_REPLY 9 /* 32 bits: the RFC 8029 reply mode (4 the control channel) */
#define OV_LSPOAM_IFS_VALIDATE 13
#define OV_LSPOAM_IFS_DEST 14
#define OV_LSPOAM_IFS_PAD 18
#define OV_LSPOAM_IFS_PAD_LEN 19
#define OV_LSPOAM_IFS_FLAGS2 23 /* 32 bits; its last byte */
#define OV_LSPOAM_IFS_VENDOR_ON 27
#define OV_LSPOAM_IFS_VENDOR 28
#define OV_LSPOAM_IFS_TIMEOUT 32
#define OV_LSPOAM_IFS_INTERVAL 36
#define OV_LSPOAM_IFS_DSMAP 40
#define OV_LSPOAM_IFS_DS_I 41
#define OV_LSPOAM_IFS_DS_N 42
#define OV_LSPOAM_IFS_DS_TYPE 43 /* 32 bits */
#define OV_LSPOAM_IFS_DS_IP 47
#define OV_LSPOAM_IFS_DS_UNNUM 51
#define OV_LSPOAM_IFS_DS_NUM 55
#define OV_LSPOAM_IFS_BFD 59 /* the six BFD words of the plain form */
#define OV_LSPOAM_IFS_LEN 83
/* A set at least this long is the CPF form on a port in CPF mode. */
#define OV_LSPOAM_IF_CPF_MIN 369

/* ---- port parameters (code 4, sub-code 1) --------------------------------- */
#define OV_LSPOAM_PORT_VALUE 0
#define OV_LSPOAM_PORT_OPTION 4 /* the server's port parameter byte */
#define OV_LSPOAM_PORT_LEN 8
#define OV_LSPOAM_PORT_STATED 4

/* ---- learned-information request and trigger (code 2, sub-codes 3, 4) ----- */
#define OV_LSPOAM_REQ_REQUESTER 0 /* the library's serialised client id */
#define OV_LSPOAM_REQUESTER_LEN 132
#define OV_LSPOAM_REQ_ROUTER 132
#define OV_LSPOAM_REQ_IFACE 136
#define OV_LSPOAM_LI_REQ_LEN 140
#define OV_LSPOAM_TRG_TYPE 140    /* OV_LSPOAM_TRIGGER_* */
#define OV_LSPOAM_TRG_FLAGS 144   /* 16 bits: OV_LSPOAM_TRG_LAST on a ping's or traceroute's last fragment */
#define OV_LSPOAM_TRG_PARAMS 148
#define OV_LSPOAM_TRG_PARAMS_LEN 20
#define OV_LSPOAM_TRG_COUNT 168
#define OV_LSPOAM_TRG_TUNNELS 172
#define OV_LSPOAM_TRG_LAST 0x0001
/* One tunnel of the list. */
#define OV_LSPOAM_TRG_AUX2 0 /* the learned item's second and first values; not read */
#define OV_LSPOAM_TRG_AUX1 4
#define OV_LSPOAM_TRG_TUNNEL_ID 8
#define OV_LSPOAM_TRG_ENTRY_LEN 12
/* The most tunnels of one fragment: a full one fills the frame. */
#define OV_LSPOAM_TRG_MAX_TUNNELS 198
#define OV_LSPOAM_TRG_FRAME_MAX 2560
enum ov_lspoam_trigger {
    OV_LSPOAM_TRIGGER_PING = 1,
    OV_LSPOAM_TRIGGER_PAUSE_REPLY = 2,
    OV_LSPOAM_TRIGGER_RETURN_CODE = 3,
    OV_LSPOAM_TRIGGER_PAUSE_BFD = 4,
    OV_LSPOAM_TRIGGER_TRACEROUTE = 5
};
/* The parameters, by trigger. Ping: */
#define OV_LSPOAM_TP_FLAGS 0 /* OV_LSPOAM_TP_* bits */
#define OV_LSPOAM_TP_REPLY_MODE 1 /* RFC 8029 reply mode */
#define OV_LSPOAM_TP_DEST 4
#define OV_LSPOAM_TP_TIMEOUT 8
#define OV_LSPOAM_TP_PAD_LEN 12
#define OV_LSPOAM_TP_VENDOR 16
#define OV_LSPOAM_TP_VALIDATE 0x01
#define OV_LSPOAM_TP_PAD 0x02
#define OV_LSPOAM_TP_DROP_PAD 0x04
#define OV_LSPOAM_TP_VENDOR_ON 0x08
/* Pause and resume of echo replies: */
#define OV_LSPOAM_TR_PAUSE 0 /* 32 bits: 0 pause, 1 resume */
/* Setting and resetting the echo return code: */
#define OV_LSPOAM_TC_RESET 0 /* 0 set, 1 reset */
#define OV_LSPOAM_TC_RC 1
#define OV_LSPOAM_TC_RSC 2
/* Pause and resume of BFD: */
#define OV_LSPOAM_TB_DIRECTION 0 /* 1 transmit, 2 receive, 3 both */
#define OV_LSPOAM_TB_ACTION 1    /* 1 pause, 2 resume */
/* Traceroute: */
#define OV_LSPOAM_TT_FLAGS 0 /* OV_LSPOAM_TT_* bits */
#define OV_LSPOAM_TT_MAX_HOPS 1
#define OV_LSPOAM_TT_DS_TYPE 2 /* 1 << the downstream address type */
#define OV_LSPOAM_TT_DS_IP 4
#define OV_LSPOAM_TT_DS_IF 8 /* an address, or an interface index when unnumbered */
#define OV_LSPOAM_TT_DSMAP 0x01
#define OV_LSPOAM_TT_DS_I 0x02
#define OV_LSPOAM_TT_DS_N 0x04

/* ---- the object request of the CPF form (code 2, sub-code 3), and its
 * answer: both lengths count everything after the frame header ------------ */
#define OV_LSPOAM_OBJ_WORD 0
#define OV_LSPOAM_OBJ_VERSION 4 /* 16 bits, 0 */
#define OV_LSPOAM_OBJ_TYPE 6    /* 16 bits: OV_LSPOAM_INFO_* */
#define OV_LSPOAM_OBJ_FLAGS 8   /* 16 bits */
#define OV_LSPOAM_OBJ_LAST 10   /* answers: 1 on the last frame */
#define OV_LSPOAM_OBJ_RECORDS 12 /* answers: 32 bits, the records of the frame */
#define OV_LSPOAM_OBJ_ID_COUNT 16
#define OV_LSPOAM_OBJ_IDS 20
#define OV_LSPOAM_OBJ_HEAD_LEN 20
/* The shortest request read: its head and two path words. */
#define OV_LSPOAM_OBJ_REQ_MIN (OV_LSPOAM_OBJ_IDS + 8)
/* Pause and resume (types 2 and 3) of an S-BFD reflector's learned
 * initiators: after the id path a count, then entries of three words. */
#define OV_LSPOAM_OBJ_PAUSE_RESPONDER 0
#define OV_LSPOAM_OBJ_PAUSE_INITIATOR 4
#define OV_LSPOAM_OBJ_PAUSE_DISC 8
#define OV_LSPOAM_OBJ_PAUSE_LEN 12
/* A record of an answer: its 16-bit type, 8 spare bytes, the body. */
#define OV_LSPOAM_OBJ_REC_TYPE 0
#define OV_LSPOAM_OBJ_REC_HEAD 10
enum ov_lspoam_obj_record {
    OV_LSPOAM_REC_TUNNEL = 100,
    OV_LSPOAM_REC_BFD_SESSION = 101,
    OV_LSPOAM_REC_SBFD_INITIATOR = 102,
    OV_LSPOAM_REC_SBFD_REFLECTOR = 103
};
#define OV_LSPOAM_REC_TEXT_LEN 128 /* every text field, NUL-terminated */
/* A tunnel's summary (100). */
#define OV_LSPOAM_TS_MY_ADDR 0
#define OV_LSPOAM_TS_PEER_ADDR 4
#define OV_LSPOAM_TS_IN_LABELS 8   /* text: "service-transport" */
#define OV_LSPOAM_TS_OUT_LABELS 136
#define OV_LSPOAM_TS_TYPE 264
#define OV_LSPOAM_TS_ENDPOINT 268
#define OV_LSPOAM_TS_SIGNALLING 272
#define OV_LSPOAM_TS_FEC 276
#define OV_LSPOAM_TS_MY_STATE 404
#define OV_LSPOAM_TS_PEER_STATE 408
#define OV_LSPOAM_TS_REACHABILITY 412
#define OV_LSPOAM_TS_MIN_RTT 416 /* texts: seconds.microseconds */
#define OV_LSPOAM_TS_MAX_RTT 544
#define OV_LSPOAM_TS_AVG_RTT 672
#define OV_LSPOAM_TS_PINGS_SENT 800
#define OV_LSPOAM_TS_PINGS_ANSWERED 804
#define OV_LSPOAM_TS_PINGS_FAILED 808
#define OV_LSPOAM_TS_REQUESTS_RECEIVED 812
#define OV_LSPOAM_TS_REPLIES_SENT 816
#define OV_LSPOAM_TS_RC 820
#define OV_LSPOAM_TS_RSC 824
#define OV_LSPOAM_TS_CC 828 /* text */
#define OV_LSPOAM_TS_CV 956 /* text */
#define OV_LSPOAM_TS_LEN 1084
/* A tunnel's BFD session (101). */
#define OV_LSPOAM_BS_MY_ADDR 0
#define OV_LSPOAM_BS_PEER_ADDR 4
#define OV_LSPOAM_BS_FEC 8
#define OV_LSPOAM_BS_OUT_PW_LABEL 136 /* texts */
#define OV_LSPOAM_BS_IN_PW_LABEL 264
#define OV_LSPOAM_BS_OUT_LSP_LABEL 392
#define OV_LSPOAM_BS_IN_LSP_LABEL 520
#define OV_LSPOAM_BS_MY_DISC 648
#define OV_LSPOAM_BS_PEER_DISC 652
#define OV_LSPOAM_BS_MY_STATE 656
#define OV_LSPOAM_BS_PEER_STATE 660
#define OV_LSPOAM_BS_PEER_MIN_RX 664
#define OV_LSPOAM_BS_PEER_MIN_TX 668
#define OV_LSPOAM_BS_PEER_MULT 672
#define OV_LSPOAM_BS_PEER_FLAGS 676 /* text */
#define OV_LSPOAM_BS_LEN 804
/* An S-BFD static initiator (102). */
#define OV_LSPOAM_SI_MY_ADDR 0
#define OV_LSPOAM_SI_LOCAL_DISC 4
#define OV_LSPOAM_SI_REMOTE_DISC 8
#define OV_LSPOAM_SI_LABELS 12 /* text */
#define OV_LSPOAM_SI_STATE 140
#define OV_LSPOAM_SI_PEER_MIN_RX 144 /* of the last reply */
#define OV_LSPOAM_SI_PEER_MIN_TX 148
#define OV_LSPOAM_SI_PEER_MULT 152
#define OV_LSPOAM_SI_PEER_FLAGS 156 /* text */
#define OV_LSPOAM_SI_LEN 284
/* An initiator an S-BFD reflector has heard (103). */
#define OV_LSPOAM_SR_RESPONDER 0
#define OV_LSPOAM_SR_INITIATOR 4
#define OV_LSPOAM_SR_YOUR_DISC 8
#define OV_LSPOAM_SR_MY_DISC 12
#define OV_LSPOAM_SR_AGE_SEC 16
#define OV_LSPOAM_SR_PAUSED 20
#define OV_LSPOAM_SR_SINCE_MS 24
#define OV_LSPOAM_SR_STATE 28
#define OV_LSPOAM_SR_REQUIRED_MIN_RX 32
#define OV_LSPOAM_SR_DESIRED_MIN_TX 36
#define OV_LSPOAM_SR_MULT 40
#define OV_LSPOAM_SR_FLAGS 44 /* text */
#define OV_LSPOAM_SR_ROUTER 172
#define OV_LSPOAM_SR_IFACE 176
#define OV_LSPOAM_SR_LEN 180
/* The longest answer frame, headers included. */
#define OV_LSPOAM_OBJ_FRAME_MAX 2500
enum {
    OV_LSPOAM_INFO_GENERAL = 0,
    OV_LSPOAM_INFO_SBFD_RESPONDER = 1,
    OV_LSPOAM_INFO_SBFD_PAUSE = 2, /* of the reflector's learned initiators */
    OV_LSPOAM_INFO_SBFD_RESUME = 3
};

/* ---- S-BFD (codes 6 and 7): an id path, then the fields ------------------- */
#define OV_LSPOAM_SBFD_PATH_COUNT 0 /* at least 7 words; router at word 2, interface 4, object 6 */
#define OV_LSPOAM_SBFD_PATH 4
#define OV_LSPOAM_SBFD_PATH_WORDS 7
#define OV_LSPOAM_SBFD_PATH_ROUTER 8
#define OV_LSPOAM_SBFD_PATH_IFACE 16
#define OV_LSPOAM_SBFD_PATH_INDEX 24
/* The fields after the id path. The reflector (code 6): */
#define OV_LSPOAM_SBR_DISC 0
#define OV_LSPOAM_SBR_INFO 4 /* 1: keep what the initiators send; more is refused */
#define OV_LSPOAM_SBR_PAUSE_CHECK 5
#define OV_LSPOAM_SBR_MIN_RX 8
#define OV_LSPOAM_SBR_LEN 12
/* A static initiator (code 7), then its labels: */
#define OV_LSPOAM_SBI_LOCAL_DISC 0
#define OV_LSPOAM_SBI_REMOTE_DISC 4
#define OV_LSPOAM_SBI_TX_INTERVAL 8
#define OV_LSPOAM_SBI_DEST 12
#define OV_LSPOAM_SBI_MULT 16
#define OV_LSPOAM_SBI_LABEL_COUNT 17
#define OV_LSPOAM_SBI_LEN 20
#define OV_LSPOAM_SBI_LABEL 0
#define OV_LSPOAM_SBI_LABEL_EXP 4
#define OV_LSPOAM_SBI_LABEL_TTL 5
#define OV_LSPOAM_SBI_LABEL_LEN 8

/* ---- answers from lspoamd ----------------------------------------------------
 * Router and interface messages are answered with their own header and
 * payload, the return code set. A learned-information answer returns the
 * request's requester, router and interface, the records of the frame and
 * its flags, then the records; one answer may take several frames. */
#define OV_LSPOAM_LI_ROUTER 132
#define OV_LSPOAM_LI_IFACE 136
#define OV_LSPOAM_LI_COUNT 140 /* 16 bits */
#define OV_LSPOAM_LI_FLAGS 142 /* 16 bits: OV_LSPOAM_LI_LAST */
#define OV_LSPOAM_LI_HDR 144
#define OV_LSPOAM_LI_LAST 0x0001
#define OV_LSPOAM_LI_AREA 2404 /* the room for records of one frame */

/* The general record (sub-code 3), one per tunnel side. */
#define OV_LSPOAM_GR_CLIENTS 0
#define OV_LSPOAM_GR_MY_STATE 1
#define OV_LSPOAM_GR_PEER_STATE 2
#define OV_LSPOAM_GR_PEER_FLAGS 4
#define OV_LSPOAM_GR_PEER_MULT 5
#define OV_LSPOAM_GR_SERVICES 6
#define OV_LSPOAM_GR_MY_ADDR 8
#define OV_LSPOAM_GR_PEER_ADDR 12
#define OV_LSPOAM_GR_MY_DISC 16
#define OV_LSPOAM_GR_PEER_DISC 20
#define OV_LSPOAM_GR_PEER_MIN_RX 24
#define OV_LSPOAM_GR_PEER_MIN_TX 28
#define OV_LSPOAM_GR_UP_SECONDS 32
#define OV_LSPOAM_GR_OUT_PW_LABEL 36 /* 0xFFFFFFFF: none */
#define OV_LSPOAM_GR_IN_PW_LABEL 40
#define OV_LSPOAM_GR_OUT_LSP_LABEL 44
#define OV_LSPOAM_GR_IN_LSP_LABEL 48
#define OV_LSPOAM_GR_FEC 52 /* the FEC text, NUL-terminated */
#define OV_LSPOAM_FEC_TEXT_LEN 128
#define OV_LSPOAM_GR_REACHABILITY 180
#define OV_LSPOAM_GR_RC 181
#define OV_LSPOAM_GR_RSC 182
#define OV_LSPOAM_GR_ENDPOINT 183
#define OV_LSPOAM_GR_MIN_RTT 184 /* seconds, then microseconds; the same for the two below */
#define OV_LSPOAM_GR_MAX_RTT 192
#define OV_LSPOAM_GR_AVG_RTT 200
#define OV_LSPOAM_GR_PINGS_SENT 208
#define OV_LSPOAM_GR_PINGS_ANSWERED 212
#define OV_LSPOAM_GR_PINGS_FAILED 216
#define OV_LSPOAM_GR_REQUESTS_RECEIVED 220
#define OV_LSPOAM_GR_REPLIES_SENT 224
#define OV_LSPOAM_GR_TUNNEL_ID 228
#define OV_LSPOAM_GR_SIGNALLING 232
#define OV_LSPOAM_GR_TYPE 233
#define OV_LSPOAM_GR_FEATURES 234 /* 16 bits: the CC and CV flags of a pseudowire */
#define OV_LSPOAM_GR_LEN 236

/* The triggered-ping record (sub-code 4). */
#define OV_LSPOAM_PR_PEER_ADDR 0
#define OV_LSPOAM_PR_OUT_PW_LABEL 4
#define OV_LSPOAM_PR_IN_PW_LABEL 8
#define OV_LSPOAM_PR_OUT_LSP_LABEL 12
#define OV_LSPOAM_PR_IN_LSP_LABEL 16
#define OV_LSPOAM_PR_FEC 20
#define OV_LSPOAM_PR_REACHABILITY 148
#define OV_LSPOAM_PR_RC 149
#define OV_LSPOAM_PR_RSC 150
#define OV_LSPOAM_PR_RTT_SEC 152
#define OV_LSPOAM_PR_RTT_USEC 156
#define OV_LSPOAM_PR_LEN 160

/* The traceroute record (sub-code 5), followed by its hops. */
#define OV_LSPOAM_TRR_IN_LSP_LABEL 0
#define OV_LSPOAM_TRR_IN_PW_LABEL 4
#define OV_LSPOAM_TRR_OUT_LSP_LABEL 8
#define OV_LSPOAM_TRR_OUT_PW_LABEL 12
#define OV_LSPOAM_TRR_TUNNEL_ID 16
#define OV_LSPOAM_TRR_FEC 20
#define OV_LSPOAM_TRR_FAILED 148 /* the library's reachability */
#define OV_LSPOAM_TRR_HOP_COUNT 149
#define OV_LSPOAM_TRR_LEN 152
#define OV_LSPOAM_HOP_TTL 0
#define OV_LSPOAM_HOP_RC 1
#define OV_LSPOAM_HOP_RSC 2
#define OV_LSPOAM_HOP_ADDR 4
#define OV_LSPOAM_HOP_LEN 8

OV_WIRE_STATIC_ASSERT(OV_LSPOAM_IFP_DS_IP + 4 == OV_LSPOAM_IF_PLAIN_LEN, "interface set, plain form");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_REQ_ROUTER == OV_LSPOAM_REQUESTER_LEN, "the router follows the requester");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_TRG_PARAMS + OV_LSPOAM_TRG_PARAMS_LEN == OV_LSPOAM_TRG_COUNT, "trigger parameters");
OV_WIRE_STATIC_ASSERT(OV_FRAME_HEAD_LEN + OV_LSPOAM_TRG_TUNNELS + OV_LSPOAM_TRG_ENTRY_LEN * OV_LSPOAM_TRG_MAX_TUNNELS ==
                          OV_LSPOAM_TRG_FRAME_MAX,
                      "a full trigger fragment fills the frame");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_GR_FEATURES + 2 == OV_LSPOAM_GR_LEN, "general record");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_PR_RTT_USEC + 4 == OV_LSPOAM_PR_LEN, "triggered-ping record");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_GR_FEC + OV_LSPOAM_FEC_TEXT_LEN == OV_LSPOAM_GR_REACHABILITY, "general FEC text");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_TS_CV + OV_LSPOAM_REC_TEXT_LEN == OV_LSPOAM_TS_LEN, "tunnel summary");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_BS_PEER_FLAGS + OV_LSPOAM_REC_TEXT_LEN == OV_LSPOAM_BS_LEN, "BFD session record");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_SI_PEER_FLAGS + OV_LSPOAM_REC_TEXT_LEN == OV_LSPOAM_SI_LEN, "S-BFD initiator record");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_SR_FLAGS + OV_LSPOAM_REC_TEXT_LEN == OV_LSPOAM_SR_ROUTER, "S-BFD reflector record");
OV_WIRE_STATIC_ASSERT(OV_LSPOAM_OBJ_IDS == OV_LSPOAM_OBJ_HEAD_LEN, "the id path ends the object head");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_LSPOAM_H */
