/*
 * LDP messages between libprotoemu and the LDP daemon (outside the system):
 * application OV_APP_LDP on the framed channel (TCP 127.0.0.1:3607, one
 * connection for every port). Behind the 4-byte frame header of
 * ov_wire_frame.h each frame carries LDP's own 8-byte common header in the
 * place of ov_msg_hdr:
 *
 *   4  8  version (1 towards the daemon)
 *   5  8  status (0 towards the daemon; the daemon's ELdpStatus in answers)
 *   6  8  sub-type (the setting of a port-settings message, else 0)
 *   7  8  reserved
 *   8 16  message type (BE)
 *  10 16  body length (BE): total message size - 12
 *
 * so the frame length is the body length + 8. Most bodies begin with one of
 * the object headers below, which name the object by the local ids of the
 * configuration tree; their dataLength counts the bytes after the object
 * header.
 *
 * Byte order: every multi-byte field is big-endian unless marked LE below;
 * the LE fields are the port processor's own (little-endian) order, which
 * the daemon reads as such on any host. IP addresses are their network-order
 * bytes, except the two mLDP leaf-range addresses, which go last octet first.
 *
 * Offsets are from the first byte of the frame (the application id).
 * Bytes that no field names are zero.
 */
#ifndef OV_WIRE_LDP_H
#define OV_WIRE_LDP_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- common header --------------------------------------------------------- */

typedef struct __attribute__((packed)) ELdpCmnMsgHdr {
    uint8_t version;
    uint8_t status;
    uint8_t subType;
    uint8_t reserved;
    uint16_t msgType;
    uint16_t length;
} ELdpCmnMsgHdr;

#define OV_LDP_VERSION 1
#define OV_LDP_OFF_VERSION 4
#define OV_LDP_OFF_STATUS 5
#define OV_LDP_OFF_SUBTYPE 6
#define OV_LDP_OFF_RESERVED 7
#define OV_LDP_OFF_MSG_TYPE 8
#define OV_LDP_OFF_LENGTH 10
#define OV_LDP_OFF_BODY 12
#define OV_LDP_HDR_LEN 8
#define OV_LDP_HEAD_LEN (OV_FRAME_HDR_LEN + OV_LDP_HDR_LEN)

OV_WIRE_STATIC_ASSERT(sizeof(ELdpCmnMsgHdr) == OV_LDP_HDR_LEN, "LDP common header is 8 bytes");
OV_WIRE_STATIC_ASSERT(offsetof(ELdpCmnMsgHdr, msgType) + OV_FRAME_HDR_LEN == OV_LDP_OFF_MSG_TYPE,
                      "message type at byte 8");
OV_WIRE_STATIC_ASSERT(offsetof(ELdpCmnMsgHdr, length) + OV_FRAME_HDR_LEN == OV_LDP_OFF_LENGTH,
                      "body length at byte 10");
OV_WIRE_STATIC_ASSERT(OV_LDP_HEAD_LEN == OV_LDP_OFF_BODY, "the body follows both headers");

/* Message types. */
enum ELdpMsgType {
    kLdpMsgAdvFecRange = 1,
    kLdpMsgRouter = 2,
    kLdpMsgInterface = 3,
    kLdpMsgTrace = 5,
    kLdpMsgTargetedPeer = 6,
    kLdpMsgL2InterfaceRange = 7,
    kLdpMsgL2VCRange = 8,
    kLdpMsgFlushMac = 9,
    kLdpMsgIncludeIpFecRange = 10,
    kLdpMsgPortParams = 11,
    kLdpMsgLearnedLabels = 12,
    kLdpMsgAtmLabels = 13,
    kLdpMsgReqFecRange = 14,
    kLdpMsgInstallLabels = 15,
    kLdpMsgInstallLabelsReply = 16,
    kLdpMsgAdvFecRangeV6 = 17,
    kLdpMsgMulticastLeafRange = 18,
    kLdpMsgTargetedPeerV6 = 20
};

/* Operation codes: the first byte of every object header. */
enum ELdpOpCode { kLdpOpEnable = 0, kLdpOpDisable = 1, kLdpOpConfig = 2, kLdpOpMultiSegment = 3 };

/* Status of an answer (byte OV_LDP_OFF_STATUS). */
enum ELdpStatus {
    kLdpStatusSuccess = 0,
    kLdpStatusMessageError = 1,
    kLdpStatusBadMsgType = 2,
    kLdpStatusBadOpCode = 3,
    kLdpStatusBadMsgLength = 4,
    kLdpStatusInvalidRouterIndex = 5,
    kLdpStatusInvalidInterfaceIndex = 6,
    kLdpStatusInvalidTargetedPeerIndex = 7,
    kLdpStatusInvalidIpAdvFecIndex = 8,
    kLdpStatusInvalidL2InterfaceIndex = 9,
    kLdpStatusInvalidL2VcType = 10,
    kLdpStatusInvalidIncludeIpFecIndex = 11,
    kLdpStatusInvalidAddrFamily = 12,
    kLdpStatusInvalidL2VcIndex = 13,
    kLdpStatusUnclassifiedError = 14
};

/* ---- object headers (right after the common header) ------------------------ */

typedef struct __attribute__((packed)) ELdpRouterHdr {
    uint8_t op;
    uint8_t qualifier;
    uint16_t dataLength;
    uint32_t routerIndex;
} ELdpRouterHdr;

typedef struct __attribute__((packed)) ELdpObjHdr {
    uint8_t op;
    uint8_t qualifier;
    uint16_t dataLength;
    uint32_t routerIndex;
    uint32_t objectIndex;
} ELdpObjHdr;

/* The parent is the interface of a targeted peer, the L2 interface range of
 * a VC range. */
typedef struct __attribute__((packed)) ELdpSubObjHdr {
    uint8_t op;
    uint8_t qualifier;
    uint16_t dataLength;
    uint32_t routerIndex;
    uint32_t parentIndex;
    uint32_t objectIndex;
} ELdpSubObjHdr;

#define OV_LDP_OBJ_OFF_OP 12
#define OV_LDP_OBJ_OFF_QUALIFIER 13
#define OV_LDP_OBJ_OFF_DATA_LENGTH 14
#define OV_LDP_OBJ_OFF_ROUTER 16
#define OV_LDP_OBJ_OFF_OBJECT 20 /* the parent in an ELdpSubObjHdr */
#define OV_LDP_SUBOBJ_OFF_OBJECT 24
#define OV_LDP_ROUTER_HDR_LEN 8
#define OV_LDP_OBJ_HDR_LEN 12
#define OV_LDP_SUBOBJ_HDR_LEN 16

OV_WIRE_STATIC_ASSERT(sizeof(ELdpRouterHdr) == OV_LDP_ROUTER_HDR_LEN, "router header is 8 bytes");
OV_WIRE_STATIC_ASSERT(sizeof(ELdpObjHdr) == OV_LDP_OBJ_HDR_LEN, "object header is 12 bytes");
OV_WIRE_STATIC_ASSERT(sizeof(ELdpSubObjHdr) == OV_LDP_SUBOBJ_HDR_LEN, "sub-object header is 16 bytes");
OV_WIRE_STATIC_ASSERT(OV_LDP_OFF_BODY + offsetof(ELdpSubObjHdr, objectIndex) == OV_LDP_SUBOBJ_OFF_OBJECT,
                      "a sub-object's own index at byte 24");

/* Every disable form is its object header alone. */
#define OV_LDP_ROUTER_DISABLE_LEN (OV_LDP_HEAD_LEN + OV_LDP_ROUTER_HDR_LEN)
#define OV_LDP_OBJ_DISABLE_LEN (OV_LDP_HEAD_LEN + OV_LDP_OBJ_HDR_LEN)
#define OV_LDP_SUBOBJ_DISABLE_LEN (OV_LDP_HEAD_LEN + OV_LDP_SUBOBJ_HDR_LEN)
OV_WIRE_STATIC_ASSERT(OV_LDP_ROUTER_DISABLE_LEN == 20 && OV_LDP_OBJ_DISABLE_LEN == 24 &&
                          OV_LDP_SUBOBJ_DISABLE_LEN == 28,
                      "disable forms of 20, 24 and 28 bytes");

/* ---- port settings (type 11, the setting in the sub-type) ------------------ */
enum ELdpPortSetting {
    kLdpPortConfigStart = 0, /* first of a pushed configuration */
    kLdpPortSetting1 = 1,
    kLdpPortDiscardSelfAdvertisedFecs = 2,
    kLdpPortHelloJitterOff = 3,
    kLdpPortLabelExchangeOff = 4,
    kLdpPortMulticast = 5,
    kLdpPortLabelsForOam = 6,
    kLdpPortSettingCount = 7
};
#define OV_LDP_PORT_LEN 12
#define OV_LDP_PORT_MLDP_TLV_TYPE 12 /* p2mpCapabilityTlvType */
#define OV_LDP_PORT_MLDP_FEC_TYPE 14 /* p2mpFecType */
#define OV_LDP_PORT_MLDP_LEN 16

/* ---- learned-labels (type 12) and assigned-ATM-labels (type 13) requests -- */
#define OV_LDP_LL_REQUEST 12
#define OV_LDP_LL_ROUTER 16
#define OV_LDP_LL_INTERFACE 20 /* 0 in the request of a whole router */
#define OV_LDP_LL_FEC_TYPE 24
#define OV_LDP_LL_DB_CODE 25
#define OV_LDP_LL_FLAGS 26
#define OV_LDP_LL_LEN 28
#define OV_LDP_LL_DB_ROUTER 2

/* The daemon's answers to them: offsets from the answer's body. Both begin
 * with the request id the library gave the request, the router and the
 * interface; an ATM answer goes on with its DB code (1 more to come, 2 the
 * last part) and the labels, a learned-labels answer with FEC type, DB code
 * (1 or 3 learned labels) and flags, then the learned-label header and its
 * entries. */
#define OV_LDP_ANS_REQUEST 0
#define OV_LDP_ANS_ROUTER 4
#define OV_LDP_ANS_INTERFACE 8
#define OV_LDP_ANS_ATM_DATA 12 /* the ATM answer's DB code, then its labels */
#define OV_LDP_ANS_FEC_TYPE 12
#define OV_LDP_ANS_DB_CODE 13
#define OV_LDP_ANS_FLAGS 14 /* bit 1 an answer for traffic, bit 0 its batch form */
#define OV_LDP_ANS_PREFIX_LEN 16
#define OV_LDP_ANS_PEER_V4 16 /* the learned-label header from here */
#define OV_LDP_ANS_PEER_V6 20
#define OV_LDP_ANS_SECOND_V4 36
#define OV_LDP_ANS_SECOND_V6 40
#define OV_LDP_ANS_TOTAL 56
#define OV_LDP_ANS_START 60
#define OV_LDP_ANS_COUNT 64       /* 16 bits */
#define OV_LDP_ANS_LABEL_SPACE 66 /* 16 bits */
#define OV_LDP_ANS_ENTRIES 68
#define OV_LDP_ANS_LABEL_HEADER_LEN 52
OV_WIRE_STATIC_ASSERT(OV_LDP_ANS_PREFIX_LEN + OV_LDP_ANS_LABEL_HEADER_LEN == OV_LDP_ANS_ENTRIES,
                      "entries follow the 52-byte learned-label header");
#define OV_LDP_ANS_FLAG_TRAFFIC 0x02
#define OV_LDP_ANS_FLAG_BATCH 0x01

/* ---- install labels (type 15) --------------------------------------------- */
#define OV_LDP_IL_REQUEST_A 12
#define OV_LDP_IL_REQUEST_B 16
#define OV_LDP_IL_ROUTER 20
#define OV_LDP_IL_INTERFACE 24
#define OV_LDP_IL_MODE 28 /* LE 16: 1 install, 2 the other mode */
#define OV_LDP_IL_TOTAL 32
#define OV_LDP_IL_FIRST 36 /* LE 16: list index of the message's first entry */
#define OV_LDP_IL_LAST 38  /* LE 16 */
#define OV_LDP_IL_ENTRIES 40
#define OV_LDP_IL_ENTRY_LEN 8 /* IPv4 address, BE 16 prefix length, BE 16 count */
#define OV_LDP_IL_ENTRY_PREFIX 4
#define OV_LDP_IL_ENTRY_COUNT 6
#define OV_LDP_IL_MAX_ENTRIES 220
OV_WIRE_STATIC_ASSERT(OV_LDP_IL_ENTRIES + OV_LDP_IL_MAX_ENTRIES * OV_LDP_IL_ENTRY_LEN == 1800,
                      "the longest install-labels message is 1800 bytes");

/* The daemon's install-labels reply (type 16): offsets from its body. */
#define OV_LDP_ILR_HANDLE 0
#define OV_LDP_ILR_WORD_A 4 /* 16 bits */
#define OV_LDP_ILR_WORD_B 6 /* 16 bits */
#define OV_LDP_ILR_WORD_C 8 /* 32 bits */
#define OV_LDP_ILR_HEAD_LEN 12

/* ---- daemon text (type 5): offsets from its body -------------------------- */
#define OV_LDP_TRACE_KIND 0 /* 0 text, 1 bytes to dump */
#define OV_LDP_TRACE_LEVEL 1
#define OV_LDP_TRACE_LENGTH 2
#define OV_LDP_TRACE_DATA 4
enum { kLdpTraceText = 0, kLdpTraceHex = 1 };

/* ---- router (type 2) -------------------------------------------------------- */
#define OV_LDP_RTR_FLAGS_A 20
#define OV_LDP_RTR_FLAGS_B 21
#define OV_LDP_RTR_FLAGS_C 22
#define OV_LDP_RTR_VALUE12 26
#define OV_LDP_RTR_ROUTER_ID 32
#define OV_LDP_RTR_HELLO_INTERVAL 52
#define OV_LDP_RTR_HELLO_HOLD 54
#define OV_LDP_RTR_TARGETED_INTERVAL 56
#define OV_LDP_RTR_TARGETED_HOLD 58
#define OV_LDP_RTR_KEEPALIVE_INTERVAL 60
#define OV_LDP_RTR_KEEPALIVE_HOLD 62
#define OV_LDP_RTR_VALUE14 64
#define OV_LDP_RTR_VALUE15 68
#define OV_LDP_RTR_IF_ID 72
#define OV_LDP_RTR_IF_NAME 76
#define OV_LDP_RTR_SECOND_IF_ID 208
#define OV_LDP_RTR_SECOND_IF_NAME 212
#define OV_LDP_RTR_NAME_LEN 132 /* at most 131 characters and a zero */
#define OV_LDP_RTR_ADDRESS_A 344
#define OV_LDP_RTR_ADDRESS_B 360
#define OV_LDP_RTR_MESSAGE_BYTES 364
#define OV_LDP_RTR_ENABLE_LEN 368
#define OV_LDP_RTR_L2_PARAMS_LEN 24
OV_WIRE_STATIC_ASSERT(OV_LDP_RTR_IF_NAME + OV_LDP_RTR_NAME_LEN == OV_LDP_RTR_SECOND_IF_ID, "names of 132 bytes");

/* ---- interface (type 3) ----------------------------------------------------- */
#define OV_LDP_IF_FAMILY 24
#define OV_LDP_IF_ATM 25 /* bits 0-3 the ATM ranges sent, bits 6-7 the merge capability */
#define OV_LDP_IF_ID 28
#define OV_LDP_IF_LABEL_SPACE 32
#define OV_LDP_IF_HELLO_INTERVAL 34
#define OV_LDP_IF_HELLO_HOLD 36
#define OV_LDP_IF_FLAGS 38
#define OV_LDP_IF_NAME 40
#define OV_LDP_IF_NAME_LEN 132
#define OV_LDP_IF_AUTH_TYPE 172
#define OV_LDP_IF_AUTH_KEY 174
#define OV_LDP_AUTH_KEY_LEN 256 /* at most 255 characters and a zero */
#define OV_LDP_IF_LOWER_ADDRESS 430
#define OV_LDP_IF_ENABLE_LEN 448
#define OV_LDP_IF_ATM_RANGE_LEN 8 /* BE 16 each: min VPI, min VCI, max VPI, max VCI */
#define OV_LDP_IF_MAX_ATM_RANGES 15
OV_WIRE_STATIC_ASSERT(OV_LDP_IF_AUTH_KEY + OV_LDP_AUTH_KEY_LEN == OV_LDP_IF_LOWER_ADDRESS, "key of 256 bytes");
enum ELdpInterfaceFlag {
    kLdpIfDownstreamOnDemand = 0x0001,
    kLdpIfAtmVcDirection = 0x0004,
    kLdpIfAtmSession = 0x0008,
    kLdpIfBasicDiscovery = 0x0010,
    kLdpIfDiscoveryMode1 = 0x0020,
    kLdpIfDiscoveryMode2 = 0x0040,
    kLdpIfOptionFlag = 0x0080,
    kLdpIfOptionMode = 0x0100,
    kLdpIfOwnHellos = 0x0200
};

/* ---- targeted peer (type 6, or 20 for an IPv6 peer) ------------------------- */
#define OV_LDP_TP_ADDRESS 28
#define OV_LDP_TP_AUTH_TYPE 44
#define OV_LDP_TP_HELLO_INTERVAL 46 /* LE 16 */
#define OV_LDP_TP_HELLO_HOLD 48     /* LE 16 */
#define OV_LDP_TP_PEER_FLAG 50
#define OV_LDP_TP_OWN_HELLOS 51
#define OV_LDP_TP_AUTH_KEY 52
#define OV_LDP_TP_ENABLE_LEN 308
OV_WIRE_STATIC_ASSERT(OV_LDP_TP_AUTH_KEY + OV_LDP_AUTH_KEY_LEN == OV_LDP_TP_ENABLE_LEN, "the key ends the peer");

/* ---- advertising FEC range (type 1, or 17 for IPv6) ------------------------- */
#define OV_LDP_AFR_FAMILY 24
#define OV_LDP_AFR_PREFIX 25
#define OV_LDP_AFR_FLAGS 26
#define OV_LDP_AFR_ADDRESS 28
#define OV_LDP_AFR_LABEL 44
#define OV_LDP_AFR_STEP 48
#define OV_LDP_AFR_COUNT 52
#define OV_LDP_AFR_ENABLE_LEN 56

/* ---- requesting FEC range (type 14) ----------------------------------------- */
#define OV_LDP_RFR_PREFIX 25
#define OV_LDP_RFR_FLAGS 26
#define OV_LDP_RFR_HOP_COUNT 27
#define OV_LDP_RFR_ADDRESS 28
#define OV_LDP_RFR_PEER 44
#define OV_LDP_RFR_VALUE4 60
#define OV_LDP_RFR_STEP 64
#define OV_LDP_RFR_ENABLE_LEN 68

/* ---- include-IP FEC range (type 10) ----------------------------------------- */
#define OV_LDP_IFR_PREFIX 25
#define OV_LDP_IFR_FLAGS 26
#define OV_LDP_IFR_ADDRESS 28
#define OV_LDP_IFR_STEP 44
#define OV_LDP_IFR_ENABLE_LEN 48

/* ---- L2 interface range (type 7) -------------------------------------------- */
#define OV_LDP_L2IF_GROUP 24
#define OV_LDP_L2IF_VC_TYPE 28
#define OV_LDP_L2IF_COUNT 32
#define OV_LDP_L2IF_ENABLE_LEN 36

/* ---- mLDP leaf range (type 18) ---------------------------------------------- */
#define OV_LDP_LEAF_RANGE_FLAG 24
#define OV_LDP_LEAF_RANGE_OPTION 25
#define OV_LDP_LEAF_ROOT_COUNT 26
#define OV_LDP_LEAF_LSP_COUNT 28
#define OV_LDP_LEAF_ROOT_ADDRESS 32 /* last octet first */
#define OV_LDP_LEAF_ROOT_STEP 36    /* last octet first */
#define OV_LDP_LEAF_LABEL_START 40
#define OV_LDP_LEAF_LABEL_STEP 44
#define OV_LDP_LEAF_ELEMENT_COUNT 48
#define OV_LDP_LEAF_ELEMENTS 52
#define OV_LDP_LEAF_ENABLE_LEN 52
/* One opaque value element: type, 0, BE 16 length L, 2 zero bytes, BE 16
 * declared length, then L bytes of value and L bytes of increment. */
#define OV_LDP_OPAQUE_TYPE 0
#define OV_LDP_OPAQUE_LENGTH 2
#define OV_LDP_OPAQUE_DECLARED 6
#define OV_LDP_OPAQUE_VALUE 8
#define OV_LDP_OPAQUE_HEAD_LEN 8

/* ---- L2 VC range (type 8): ELdpSubObjHdr {router, L2 interface range, VC
 * range}; its qualifier the FEC mark (2 FEC 129, else 1), 0 in the enable --- */
#define OV_LDP_FEC_128_MARK 1
#define OV_LDP_FEC_129_MARK 2
#define OV_LDP_VC_BLOCK 28 /* the 136-byte VC parameter block */
#define OV_LDP_VC_BLOCK_LEN 136
#define OV_LDP_VC_INFO_VALUE 164       /* LE 32 */
#define OV_LDP_VC_INFO_TEXT_LENGTH 168 /* LE 16: the text with its zero */
#define OV_LDP_VC_TEXTS 172            /* interface-info text, then the description, each with its zero */
#define OV_LDP_VC_ENABLE_LEN 172
#define OV_LDP_VC_MAX_DESCRIPTION 80
OV_WIRE_STATIC_ASSERT(OV_LDP_VC_BLOCK + OV_LDP_VC_BLOCK_LEN == OV_LDP_VC_INFO_VALUE, "the block ends at 164");
/* Offsets inside the VC parameter block. */
#define OV_LDP_VCB_FLAGS 0
#define OV_LDP_VCB_VC_ID_STEP 2
#define OV_LDP_VCB_VC_ID 4
#define OV_LDP_VCB_PEER 8 /* the first four address bytes */
#define OV_LDP_VCB_SECOND_ADDRESS 12
#define OV_LDP_VCB_LABEL_START 28
#define OV_LDP_VCB_COUNT 32
#define OV_LDP_VCB_MTU 36
#define OV_LDP_VCB_MAX_ATM_CELLS 38
#define OV_LDP_VCB_PAYLOAD_BYTES 40
#define OV_LDP_VCB_CEM_OPTIONS 42
#define OV_LDP_VCB_FAMILY 44
#define OV_LDP_VCB_BYTE_SETTING 45
#define OV_LDP_VCB_IP_ADDRESS 48
#define OV_LDP_VCB_IP_PARAMETER 64
#define OV_LDP_VCB_EXTRA_27 68 /* 27 to 31, four bytes apart */
#define OV_LDP_VCB_VPLS_ID 88  /* route-distinguisher form */
#define OV_LDP_VCB_VPLS_ID_STEP 96
#define OV_LDP_VCB_VPLS_ID_COUNT 104
#define OV_LDP_VCB_SOURCE_AII 108
#define OV_LDP_VCB_TARGET_AII 112
#define OV_LDP_VCB_SSRC 116
#define OV_LDP_VCB_TDM_BIT_RATE 120 /* LE 32 */
#define OV_LDP_VCB_TDM_BITS_A 124
#define OV_LDP_VCB_TDM_BITS_B 125
#define OV_LDP_VCB_FREQUENCY 126
#define OV_LDP_VCB_PAYLOAD_TYPE 128
#define OV_LDP_VCB_SEGMENTS 131
#define OV_LDP_VCB_OPTION_BITS 132
enum ELdpVcFlag {
    kLdpVcMtu = 0x0001,
    kLdpVcMaxAtmCells = 0x0002,
    kLdpVcCepPayload = 0x0004,
    kLdpVcCemOptions = 0x0008,
    kLdpVcDescription = 0x0010,
    kLdpVcLabelSpaceMode = 0x0020,
    kLdpVcControlWord = 0x0040,
    kLdpVcAux = 0x0080,
    kLdpVcTdm0 = 0x0100,
    kLdpVcTdm1 = 0x0200,
    kLdpVcFec129 = 0x0400,
    kLdpVcAutoDiscovery = 0x0800,
    kLdpVcSourceAiiNumber = 0x1000,
    kLdpVcTargetAiiNumber = 0x2000,
    kLdpVcInterfaceInfo = 0x8000
};

/* One segment of a multi-segment pseudowire (type 8, op 3). */
#define OV_LDP_MS_PW_ID 28
#define OV_LDP_MS_FLAGS 32
#define OV_LDP_MS_AGI_TYPE 33 /* then its length, the SAII's type and length, the TAII's */
#define OV_LDP_MS_AGI 39
#define OV_LDP_MS_SAII 294
#define OV_LDP_MS_TAII 549
#define OV_LDP_MS_ID_LEN 255
#define OV_LDP_MS_MAX_UNITS 127 /* two-byte units of an identifier */
#define OV_LDP_MS_ADDRESS 804
#define OV_LDP_MS_TEXT 820
#define OV_LDP_MS_TEXT_LEN 256
#define OV_LDP_MS_LEN 1076
OV_WIRE_STATIC_ASSERT(OV_LDP_MS_TEXT + OV_LDP_MS_TEXT_LEN == OV_LDP_MS_LEN, "the text ends the segment");
enum ELdpSegmentFlag {
    kLdpSegFlagA = 0x01,
    kLdpSegFlagB = 0x02,
    kLdpSegText = 0x04,
    kLdpSegFlagC = 0x08,
    kLdpSegAddress = 0x10,
    kLdpSegFec129 = 0x20,
    kLdpSegIPv4 = 0x40
};

/* ---- MAC flush (type 9, no object header) ---------------------------------- */
#define OV_LDP_MAC_ROUTER 12
#define OV_LDP_MAC_L2_RANGE 16
#define OV_LDP_MAC_VC_RANGE 20
#define OV_LDP_MAC_ADDRESS 24 /* zero: every MAC of the VC range */
#define OV_LDP_MAC_FLAGS 30
#define OV_LDP_MAC_FEC_MARK 31
#define OV_LDP_MAC_COUNT 32
#define OV_LDP_MAC_LEN 36

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_LDP_H */
