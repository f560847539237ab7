/*
 * Ethernet link OAM messages between libprotoemu and the link OAM daemon
 * ("oamd", outside the system): application 19 on the framed channel
 * (headers in ov_wire_frame.h). The library writes the requests and reads
 * the replies; this header is the one description of their bytes.
 *
 * Offsets are from the first payload byte (frame byte OV_MSG_OFF_PAYLOAD).
 * Every multi-byte field is big-endian, except the three 64-bit values of
 * the errored symbol period event TLV, which the daemon reads in the byte
 * order of the processor it shares with the library (NE).
 *
 * The message header's payload length is stated per sub-code
 * (OV_LINKOAM_*_STATED) and need not count the variable part that follows.
 */
#ifndef OV_WIRE_OAM_H
#define OV_WIRE_OAM_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_linkoam_code { OV_LINKOAM_CODE_LINK = 1, OV_LINKOAM_CODE_TRACE = 2 };
enum ov_linkoam_sub {
    OV_LINKOAM_LINK_DISABLE = 2,
    OV_LINKOAM_IFACE_ENABLE = 3,
    OV_LINKOAM_IFACE_DISABLE = 4,
    OV_LINKOAM_INFORMATION = 5,
    OV_LINKOAM_EVENT = 6,
    OV_LINKOAM_VAR_RESP_CONTAINER = 7,
    OV_LINKOAM_ORG_SPEC_TLV = 8,
    OV_LINKOAM_ADVANCE = 9,
    OV_LINKOAM_UPDATED_PARAMETERS = 10,
    OV_LINKOAM_EVENT_PDU_START = 11,
    OV_LINKOAM_EVENT_PDU_STOP = 12,
    OV_LINKOAM_RESTART_DISCOVERY = 13,
    OV_LINKOAM_ORG_PDU_START = 14,
    OV_LINKOAM_ORG_PDU_STOP = 15,
    OV_LINKOAM_ENABLE_LOOPBACK_START = 16,
    OV_LINKOAM_DISABLE_LOOPBACK_START = 17,
    OV_LINKOAM_ENABLE_LOOPBACK_STOP = 18,
    OV_LINKOAM_DISABLE_LOOPBACK_STOP = 19,
    OV_LINKOAM_VAR_REQ_PDU_START = 20,
    OV_LINKOAM_VAR_REQ_PDU_STOP = 21,
    OV_LINKOAM_LINK_FAULT_ENABLE = 22,
    OV_LINKOAM_LINK_FAULT_DISABLE = 23,
    OV_LINKOAM_START_INFO_PDU = 24,
    OV_LINKOAM_STOP_INFO_PDU = 25,
    OV_LINKOAM_DISC_LEARNED = 32,
    OV_LINKOAM_LOOPBACK_LEARNED = 33,
    OV_LINKOAM_EVENT_LEARNED = 34,
    OV_LINKOAM_VAR_REQ_LEARNED = 35,
    OV_LINKOAM_LOOPBACK_NOTIFICATION = 48
};
/* Sub-codes of the daemon's trace messages (code 2). */
enum { OV_LINKOAM_TRACE_TEXT = 1, OV_LINKOAM_TRACE_BINARY = 2, OV_LINKOAM_TRACE_STATUS = 3 };

/* Every link message begins with the link's id. */
#define OV_LINKOAM_LINK 0
#define OV_LINKOAM_LINK_LEN 4
/* The longest information or variable-request message, headers included. */
#define OV_LINKOAM_MESSAGE_MAX 2500

/* Link disable (2): the id and 4 zero bytes. */
#define OV_LINKOAM_LINK_DISABLE_LEN 8

/* Interface enable (3) and disable (4). */
#define OV_LINKOAM_IF_INDEX 4          /* the interface's local id */
#define OV_LINKOAM_IF_ID 8             /* enable: its interfaceId */
#define OV_LINKOAM_IF_DESCRIPTION 12   /* enable: the port interface's description, NUL-padded */
#define OV_LINKOAM_IF_DESCRIPTION_LEN 132
#define OV_LINKOAM_IF_ENABLE_LEN 144
#define OV_LINKOAM_IF_DISABLE_LEN 8

/* Information (5): the fixed part, then the organization-specific
 * information TLVs. */
#define OV_LINKOAM_INFO_MAC 4 /* 6 bytes */
#define OV_LINKOAM_INFO_PDU_RATE 10
#define OV_LINKOAM_INFO_BYTE 11
#define OV_LINKOAM_INFO_OPTIONS 12 /* option bits 0 to 9 */
#define OV_LINKOAM_INFO_TLV_COUNT 14
#define OV_LINKOAM_INFO_TLVS 16
/* One organization-specific information TLV. */
#define OV_LINKOAM_ORG_INFO_LENGTH 0 /* n, one byte */
#define OV_LINKOAM_ORG_INFO_OUI 1
#define OV_LINKOAM_ORG_INFO_VALUE 4 /* n bytes */
#define OV_LINKOAM_ORG_INFO_HEAD 4

/* Event (6) and event PDU start (11). */
#define OV_LINKOAM_EVENT_WORD 4
#define OV_LINKOAM_EVENT_BYTE 6
#define OV_LINKOAM_EVENT_FLAGS 7 /* bit 0 option bit 11, bit 1 option bit 12, bit 2 option bit 10 */
#define OV_LINKOAM_EVENT_TLVS 8 /* event only */

/* Variable response container (7) and organization-specific TLV (8): the
 * value, then 3 zero bytes. */
#define OV_LINKOAM_VRC_BRANCH 4
#define OV_LINKOAM_VRC_INDICATION 5
#define OV_LINKOAM_VRC_WIDTH 7
#define OV_LINKOAM_VRC_LEAF 8
#define OV_LINKOAM_VRC_VALUE 10
#define OV_LINKOAM_OTLV_OUI 4
#define OV_LINKOAM_OTLV_LENGTH 8
#define OV_LINKOAM_OTLV_VALUE 10
#define OV_LINKOAM_VALUE_TAIL 3

/* Advance (9). */
#define OV_LINKOAM_ADV_MAX_PDU_SIZE 4
#define OV_LINKOAM_ADV_REVISION 6
#define OV_LINKOAM_ADV_VENDOR_INFO 8
#define OV_LINKOAM_ADV_ETHER_TYPE 12
#define OV_LINKOAM_ADV_FLAGS 14
#define OV_LINKOAM_ADV_OAM_VERSION 16
#define OV_LINKOAM_ADV_OUI 17
#define OV_LINKOAM_ADVANCE_LEN 20

/* Updated parameters (10): the fixed part, then the event TLVs. */
#define OV_LINKOAM_UPD_FLAGS 4 /* 32 bits */
#define OV_LINKOAM_UPD_EVENT_WORD 8
#define OV_LINKOAM_UPD_REVISION 10
#define OV_LINKOAM_UPD_TLV_COUNT 12 /* one byte; 13 to 15 zero */
#define OV_LINKOAM_UPD_TLVS 16

/* PDU starts with a rate (14, 16, 17, 20, 24). */
#define OV_LINKOAM_PDU_RATE 4
#define OV_LINKOAM_PDU_OPTION 5     /* 14, 16, 17: the option bit (0 or 1) */
#define OV_LINKOAM_VRQ_BRANCH 5     /* 20 */
#define OV_LINKOAM_VRQ_LEAF 6       /* 20 */
#define OV_LINKOAM_VRQ_OPTION 8     /* 20: option bit 24; 9 zero */
#define OV_LINKOAM_PDU_START_LEN 6  /* 14, 16, 17 */
#define OV_LINKOAM_VRQ_START_LEN 10 /* 20 */
#define OV_LINKOAM_INFO_START_LEN 5 /* 24 */

/* The event TLVs of sub-codes 6 and 10 (IEEE 802.3 clause 57.5.3). */
enum ov_linkoam_event_tlv {
    OV_LINKOAM_TLV_SYMBOL_PERIOD = 1,
    OV_LINKOAM_TLV_FRAME = 2,
    OV_LINKOAM_TLV_FRAME_PERIOD = 3,
    OV_LINKOAM_TLV_FRAME_SECONDS = 4,
    OV_LINKOAM_TLV_ORG_SPECIFIC = 254
};
#define OV_LINKOAM_ETLV_TYPE 0
#define OV_LINKOAM_SYM_WINDOW 8 /* NE 64 bits, and the two below */
#define OV_LINKOAM_SYM_THRESHOLD 16
#define OV_LINKOAM_SYM_ERRORED 24
#define OV_LINKOAM_SYMBOL_PERIOD_LEN 32
#define OV_LINKOAM_FRM_WINDOW 2 /* 16 bits; the frame period TLV carries its low 16 */
#define OV_LINKOAM_FRM_THRESHOLD 4
#define OV_LINKOAM_FRM_ERRORED 8
#define OV_LINKOAM_FRAME_LEN 12
#define OV_LINKOAM_SEC_WINDOW 2 /* 16 bits each */
#define OV_LINKOAM_SEC_THRESHOLD 4
#define OV_LINKOAM_SEC_ERRORED 6
#define OV_LINKOAM_FRAME_SECONDS_LEN 8
#define OV_LINKOAM_ORG_EVENT_OUI 1
#define OV_LINKOAM_ORG_EVENT_LENGTH 4
#define OV_LINKOAM_ORG_EVENT_VALUE 6
#define OV_LINKOAM_ORG_EVENT_HEAD 6

/* Learned-information requests (32 to 35): the requester (the library's
 * serialised client id), the link id, then the request's fields; replies
 * (32 to 35, 48) return the requester first. */
#define OV_LINKOAM_REQUESTER 0
#define OV_LINKOAM_REQUESTER_LEN 132
#define OV_LINKOAM_REQ_LINK 132
#define OV_LINKOAM_REQ_LEN 136
#define OV_LINKOAM_LB_INTERVAL 136 /* 33: 16 bits */
#define OV_LINKOAM_LB_BYTE 138     /* 33; 139 to 143 zero */
#define OV_LINKOAM_LB_REQ_LEN 144
#define OV_LINKOAM_VR_VALUE 136    /* 35: 16 bits */
#define OV_LINKOAM_VR_COUNT 138    /* 35: 16 bits */
#define OV_LINKOAM_VR_ENTRIES 140
#define OV_LINKOAM_VR_BRANCH 0 /* one 4-byte entry: branch, 0, leaf */
#define OV_LINKOAM_VR_LEAF 2
#define OV_LINKOAM_VR_ENTRY_LEN 4
#define OV_LINKOAM_NOTIFY_LINK 132  /* 48 */
#define OV_LINKOAM_NOTIFY_STATE 136 /* 48: the loopback state */
#define OV_LINKOAM_NOTIFY_LEN 137

/* The payload length each request states in its message header. */
#define OV_LINKOAM_LINK_STATED 4 /* disable and the stops, 12 to 25 without fields */
#define OV_LINKOAM_IF_ENABLE_STATED 12
#define OV_LINKOAM_IF_DISABLE_STATED 8
#define OV_LINKOAM_INFO_STATED 16
#define OV_LINKOAM_EVENT_STATED 8
#define OV_LINKOAM_VALUE_STATED 10 /* 7 and 8 */
#define OV_LINKOAM_ADVANCE_STATED 20
#define OV_LINKOAM_UPDATED_STATED 16
#define OV_LINKOAM_PDU_START_STATED 6 /* 14, 16, 17, 20 */
#define OV_LINKOAM_INFO_START_STATED 5
#define OV_LINKOAM_REQ_STATED 136     /* 32, 34 */
#define OV_LINKOAM_REQ_LONG_STATED 140 /* 33, 35 */

OV_WIRE_STATIC_ASSERT(OV_LINKOAM_IF_DESCRIPTION + OV_LINKOAM_IF_DESCRIPTION_LEN == OV_LINKOAM_IF_ENABLE_LEN,
                      "interface enable payload");
OV_WIRE_STATIC_ASSERT(OV_LINKOAM_ADV_OUI + 3 == OV_LINKOAM_ADVANCE_LEN, "advance payload");
OV_WIRE_STATIC_ASSERT(OV_LINKOAM_REQ_LINK == OV_LINKOAM_REQUESTER_LEN, "the link id follows the requester");
OV_WIRE_STATIC_ASSERT(OV_LINKOAM_VR_ENTRIES + OV_FRAME_HEAD_LEN == 152, "the variable-request entries");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_OAM_H */
