/*
 * OSPFv3 messages between libprotoemu and ospf6d: application 12 on the
 * framed channel (frame and message headers in ov_wire_frame.h).
 *
 * Offsets are from the first payload byte (frame byte OV_MSG_OFF_PAYLOAD);
 * the comment of each gives its frame byte. Every multi-byte field is
 * big-endian except the two an interface message carries in the port
 * processor's own order (NE below), as ospf6d on the port reads them. The
 * *_LEN values of whole messages count the frame from its first byte.
 * Every byte not named here is zero.
 */
#ifndef OV_WIRE_OSPF3_H
#define OV_WIRE_OSPF3_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Message codes and sub-codes. */
enum ov_ospf3_code {
    OV_OSPF3_CODE_ROUTER = 1,
    OV_OSPF3_CODE_IFACE = 2,
    OV_OSPF3_CODE_ROUTE_RANGE = 3,
    OV_OSPF3_CODE_LSA_GROUP = 4,
    OV_OSPF3_CODE_USER_LSA = 5,
    OV_OSPF3_CODE_NETWORK_RANGE = 6,
    OV_OSPF3_CODE_TRACE = 7, /* ospf6d's trace lines; the option byte is the level */
    OV_OSPF3_CODE_PORT = 9
};
enum ov_ospf3_sub {
    OV_OSPF3_SUB_ENABLE = 1,
    OV_OSPF3_SUB_DISABLE = 2,
    OV_OSPF3_SUB_LEARNED_REQUEST = 3, /* router code only */
    OV_OSPF3_SUB_LEARNED_REPLY = 4,   /* router code only, ospf6d to the library */
    OV_OSPF3_SUB_GR_TRIGGER = 5       /* router code only */
};
/* Sub-codes of the trace code. */
enum { OV_OSPF3_TRACE_TEXT = 1, OV_OSPF3_TRACE_BINARY = 2 };
/* The highest trace level a trace message takes effect at. */
#define OV_OSPF3_TRACE_LEVEL_MAX 8

/* Return codes every reply may carry (byte OV_MSG_OFF_RC). */
enum ov_ospf3_rc {
    OV_OSPF3_RC_OK = 0,
    OV_OSPF3_RC_UNKNOWN_CODE = 1,
    OV_OSPF3_RC_UNKNOWN_SUBCODE = 2,
    OV_OSPF3_RC_OV_SHORT = 3,
    OV_OSPF3_RC_MSG_SHORT = 4,
    OV_OSPF3_RC_UNCLASSIFIED = 5,
    OV_OSPF3_RC_OWN_FIRST = 16 /* the first of a message's own codes */
};

/* The requesting client's id (the library's serialised client id: a
 * 128-byte NUL-terminated name, a BE number). */
#define OV_OSPF3_CLIENT_LEN 132

/* Every router-scoped message: the router's local id. */
#define OV_OSPF3_ROUTER_INDEX 0 /* frame 12 */
/* Disable of an interface, route range, group or network range: its id. */
#define OV_OSPF3_OBJ_ID 4 /* frame 16 */
#define OV_OSPF3_ROUTER_DISABLE_LEN 16
#define OV_OSPF3_OBJECT_DISABLE_LEN 20

/* ---- port parameters (code 9) ---------------------------------------------- */
#define OV_OSPF3_PORT_FLAG_A 0 /* frame 12: the server's param3 */
#define OV_OSPF3_PORT_FLAG_B 1 /* frame 13: param4, only with param3 set */
#define OV_OSPF3_PORT_LEN 16

/* ---- router enable (code 1, sub-code 1) --------------------------------------- */
#define OV_OSPF3_RTR_ROUTER_ID 4     /* frame 16 */
#define OV_OSPF3_RTR_PARAM7 8        /* frame 20 */
#define OV_OSPF3_RTR_REFRESH 12      /* frame 24: lsaRefreshTime */
#define OV_OSPF3_RTR_RETRANSMIT 16   /* frame 28: lsaRetransmitTime */
#define OV_OSPF3_RTR_NOT_PARAM5 20   /* frame 32: 1 when the flag is off */
#define OV_OSPF3_RTR_NOT_PARAM6 21   /* frame 33 */
#define OV_OSPF3_RTR_NOT_PARAM8 22   /* frame 34 */
#define OV_OSPF3_RTR_FLAGS 23        /* frame 35: OV_OSPF3_RTR_F_* */
#define OV_OSPF3_RTR_PARAM13 24      /* frame 36 */
#define OV_OSPF3_RTR_PARAM15 26      /* frame 38; param16 to 18 follow, 2 bytes each */
#define OV_OSPF3_RTR_PARAM_FLAGS 34  /* frame 46: param19 to 24 at bits 0 to 5, param12 at bit 6 */
#define OV_OSPF3_RTR_MODE 35         /* frame 47: param14, 0 to 3 */
#define OV_OSPF3_RTR_SR_ENABLED 36   /* frame 48; 36 to 59 zero when off */
#define OV_OSPF3_RTR_SR_PARAM 37     /* frame 49 */
#define OV_OSPF3_RTR_SR_ALGORITHM 38 /* frame 50 */
#define OV_OSPF3_RTR_SR_FLAGS 39     /* frame 51: OV_OSPF3_PFX_F_* */
#define OV_OSPF3_RTR_SR_PREFIX 40    /* frame 52: 16 address bytes */
#define OV_OSPF3_RTR_SR_SID 56       /* frame 68 */
#define OV_OSPF3_RTR_SRGB_COUNT 60   /* frame 72: also when SR is off */
#define OV_OSPF3_RTR_SRGB 64         /* frame 76: only with SR on, OV_OSPF3_SRGB_ENTRY_LEN each */
#define OV_OSPF3_SRGB_ENTRY_LEN 8    /* first label, range size */
#define OV_OSPF3_ROUTER_ENABLE_LEN 76
enum { OV_OSPF3_RTR_F_FLAG_A = 0x01, OV_OSPF3_RTR_F_FLAG_B = 0x02, OV_OSPF3_RTR_F_PARAM25 = 0x04,
       OV_OSPF3_RTR_F_ALWAYS = 0x08 };
#define OV_OSPF3_RTR_F_PARAM12 0x40
/* The prefix-SID flags of a router or route range (RFC 8666 6 order). */
enum { OV_OSPF3_PFX_F_NP = 0x40, OV_OSPF3_PFX_F_M = 0x20, OV_OSPF3_PFX_F_E = 0x10, OV_OSPF3_PFX_F_V = 0x08,
       OV_OSPF3_PFX_F_L = 0x04 };

/* ---- learned-routes request (1/3) and graceful-restart trigger (1/5) ------------ */
#define OV_OSPF3_REQ_CLIENT 4        /* frame 16 */
#define OV_OSPF3_REQ_ID_COUNT 136    /* frame 148: the id-list form's count */
#define OV_OSPF3_REQ_IDS 140         /* frame 152: its ids */
#define OV_OSPF3_LEARNED_REQUEST_LEN 152
#define OV_OSPF3_GR_FLAG 136         /* frame 148 */
#define OV_OSPF3_GR_VALUE1 138       /* frame 150: the three values only with the flag set */
#define OV_OSPF3_GR_VALUE2 140
#define OV_OSPF3_GR_VALUE3 142
#define OV_OSPF3_GR_TRIGGER_LEN 156

/* ---- interface enable (code 2, sub-code 1) -------------------------------------- */
#define OV_OSPF3_IFE_ID 4            /* frame 16: localId */
#define OV_OSPF3_IFE_PORT_IF 8       /* frame 20: the port interface's id */
#define OV_OSPF3_IFE_HELLO 12        /* frame 24 */
#define OV_OSPF3_IFE_DEAD 14         /* frame 26 */
#define OV_OSPF3_IFE_AREA 16         /* frame 28 */
#define OV_OSPF3_IFE_OPTIONS 26      /* frame 38: low byte */
#define OV_OSPF3_IFE_INSTANCE 28     /* frame 40 */
#define OV_OSPF3_IFE_TYPE 29         /* frame 41 */
#define OV_OSPF3_IFE_FLAG_B 30       /* frame 42 */
#define OV_OSPF3_IFE_FLAG_A 31       /* frame 43 */
#define OV_OSPF3_IFE_NAME 32         /* frame 44: the port interface's name, NUL-padded */
#define OV_OSPF3_IFE_NAME_LEN 132
#define OV_OSPF3_IFE_METRIC 164      /* frame 176: NE 32 bits */
#define OV_OSPF3_IFE_HELLO_MULT 168  /* frame 180 */
#define OV_OSPF3_IFE_DEAD_MINIMAL 169 /* frame 181 */
#define OV_OSPF3_IFE_OPTIONAL 170    /* frame 182: only with the port's flag A */
#define OV_OSPF3_IFE_AUX_FLAG 172    /* frame 184 */
#define OV_OSPF3_IFE_AUX_BYTE 173    /* frame 185 */
#define OV_OSPF3_IFE_AUX_WORD 174    /* frame 186: NE 16 bits */
#define OV_OSPF3_IFE_LABEL 176       /* frame 188: the interface's own name */
#define OV_OSPF3_IFE_LABEL_LEN 64
#define OV_OSPF3_IFE_ADJ_SID 240     /* frame 252: only with the adjacency SID on */
#define OV_OSPF3_IFE_ADJ_WEIGHT 244  /* frame 256 */
#define OV_OSPF3_IFE_ADJ_ENABLED 248 /* frame 260 */
#define OV_OSPF3_IFE_ADJ_FLAGS 249   /* frame 261: OV_OSPF3_ADJ_F_* */
#define OV_OSPF3_IFACE_ENABLE_LEN 264
/* The adjacency-SID flags (RFC 8666 7.1 order). */
enum { OV_OSPF3_ADJ_F_B = 0x80, OV_OSPF3_ADJ_F_V = 0x40, OV_OSPF3_ADJ_F_L = 0x20, OV_OSPF3_ADJ_F_G = 0x10,
       OV_OSPF3_ADJ_F_P = 0x08 };

/* ---- route range enable (code 3, sub-code 1) ------------------------------------ */
#define OV_OSPF3_RR_ID 4             /* frame 16 */
#define OV_OSPF3_RR_ADDRESS 8        /* frame 20: 16 address bytes */
#define OV_OSPF3_RR_ORIGIN 24        /* frame 36: ospf6d's origin code */
#define OV_OSPF3_RR_ADDRESS_TYPE 25  /* frame 37: OV_OSPF3_RR_TYPE_* */
#define OV_OSPF3_RR_PREFIX_LEN 26    /* frame 38 */
#define OV_OSPF3_RR_FWD_BYTE 27      /* frame 39: origin 5 only */
#define OV_OSPF3_RR_STEP 28          /* frame 40 */
#define OV_OSPF3_RR_COUNT 32         /* frame 44 */
#define OV_OSPF3_RR_METRIC 36        /* frame 48 */
#define OV_OSPF3_RR_FWD_ADDRESS 40   /* frame 52: origin 5 only */
#define OV_OSPF3_RR_SID_ENABLED 56   /* frame 68: only with the router's SR on */
#define OV_OSPF3_RR_SID_FLAGS 57     /* frame 69: OV_OSPF3_PFX_F_* */
#define OV_OSPF3_RR_SID_ALGORITHM 58 /* frame 70 */
#define OV_OSPF3_RR_SID 60           /* frame 72 */
#define OV_OSPF3_ROUTE_RANGE_LEN 76
/* ospf6d's origin codes. */
enum { OV_OSPF3_ORIGIN_NONE = 0, OV_OSPF3_ORIGIN_FORWARDED = 5 };
/* The address type: family and kind of the first address. */
enum { OV_OSPF3_RR_TYPE_V6 = 1, OV_OSPF3_RR_TYPE_V6_MCAST = 2, OV_OSPF3_RR_TYPE_V4 = 3, OV_OSPF3_RR_TYPE_V4_MCAST = 4 };

/* ---- network range enable (code 6, sub-code 1) ---------------------------------- */
#define OV_OSPF3_NR_ID 4             /* frame 16 */
#define OV_OSPF3_NR_FIRST_ROUTER 8   /* frame 20 */
#define OV_OSPF3_NR_ROUTER_STEP 12   /* frame 24 */
#define OV_OSPF3_NR_PARAM_A 16       /* frame 28 */
#define OV_OSPF3_NR_ROWS 20          /* frame 32: 16 bits */
#define OV_OSPF3_NR_COLUMNS 22       /* frame 34 */
#define OV_OSPF3_NR_ENTRY_ROW 24     /* frame 36 */
#define OV_OSPF3_NR_ENTRY_COLUMN 26  /* frame 38 */
#define OV_OSPF3_NR_PREFIX 28        /* frame 40: 16 address bytes */
#define OV_OSPF3_NR_PREFIX_COUNT 44  /* frame 56 */
#define OV_OSPF3_NR_RANGE_BYTE 48    /* frame 60 */
#define OV_OSPF3_NR_PREFIX_LEN 49    /* frame 61 */
#define OV_OSPF3_NR_LINK_TYPE 50     /* frame 62: ospf6d's link type code */
#define OV_OSPF3_NR_ADDRESS_LEN 51   /* frame 63 */
#define OV_OSPF3_NR_ADDRESS 52       /* frame 64: 16 address bytes */
#define OV_OSPF3_NR_PARAM_B 68       /* frame 80 */
#define OV_OSPF3_NETWORK_RANGE_LEN 84

/* ---- user LSA group enable (code 4, sub-code 1) --------------------------------- */
#define OV_OSPF3_GRP_ID 4            /* frame 16 */
#define OV_OSPF3_GRP_AREA 8          /* frame 20 */
#define OV_OSPF3_GRP_COUNT 12        /* frame 24: the user LSAs in the group */
#define OV_OSPF3_LSA_GROUP_ENABLE_LEN 28

/* ---- user LSAs (code 5) ------------------------------------------------------------ */
#define OV_OSPF3_ULSA_GROUP 4        /* frame 16 */
#define OV_OSPF3_ULSA_ID 8           /* frame 20 */
#define OV_OSPF3_ULSA_TYPE 12        /* frame 24: OV_OSPF3_LSA_* */
#define OV_OSPF3_USER_LSA_DISABLE_LEN 28
/* Every enable: the LSA base, a segment-routing byte, then the body. */
#define OV_OSPF3_ULSA_ADV_ROUTER 16  /* frame 28 */
#define OV_OSPF3_ULSA_LSID 20        /* frame 32 */
#define OV_OSPF3_ULSA_PARAMETER 24   /* frame 36 */
#define OV_OSPF3_ULSA_COUNT 28       /* frame 40 */
#define OV_OSPF3_ULSA_SR 32          /* frame 44 */
#define OV_OSPF3_ULSA_BODY 36        /* frame 48 */
/* The LSA type codes of the message. */
enum ov_ospf3_lsa_code {
    OV_OSPF3_LSA_NONE = 0,
    OV_OSPF3_LSA_ROUTER = 1,
    OV_OSPF3_LSA_NETWORK = 2,
    OV_OSPF3_LSA_INTER_PREFIX = 3,
    OV_OSPF3_LSA_INTER_ROUTER = 4,
    OV_OSPF3_LSA_AS_EXTERNAL = 5,
    OV_OSPF3_LSA_NSSA = 6,
    OV_OSPF3_LSA_LINK = 8,
    OV_OSPF3_LSA_INTRA_PREFIX = 9,
    OV_OSPF3_LSA_ROUTER_INFO = 10
};

/* Prefix-SID and Adj-SID sub-TLVs (RFC 8666 6 and 7), 12 bytes. */
#define OV_OSPF3_SID_TYPE 0
#define OV_OSPF3_SID_LENGTH 2        /* 7 with the V flag (a 3-byte label), else 8 */
#define OV_OSPF3_SID_FLAGS 4
#define OV_OSPF3_SID_ALGORITHM 5     /* the weight in an Adj-SID */
#define OV_OSPF3_SID_VALUE 8         /* with V set: the label shifted left by 8 */
#define OV_OSPF3_SID_TLV_LEN 12
enum { OV_OSPF3_SID_TLV_PREFIX = 4, OV_OSPF3_SID_TLV_ADJ = 5, OV_OSPF3_SID_LEN_LABEL = 7,
       OV_OSPF3_SID_LEN_INDEX = 8 };

/* A prefix entry of the link and intra-area prefix LSAs. */
#define OV_OSPF3_PE_COUNT 0
#define OV_OSPF3_PE_LENGTH 4
#define OV_OSPF3_PE_OPTIONS 5
#define OV_OSPF3_PE_METRIC 6         /* 16 bits */
#define OV_OSPF3_PE_ADDRESS 8
#define OV_OSPF3_PE_SID 24
#define OV_OSPF3_PREFIX_ENTRY_LEN 36

/* Router LSA: a count, three bytes of the LSA, then the links. */
#define OV_OSPF3_RL_COUNT 36         /* frame 48 */
#define OV_OSPF3_RL_OPTIONS 42       /* frame 54: low byte of the options */
#define OV_OSPF3_RL_EXTRA1 43        /* frame 55 */
#define OV_OSPF3_RL_EXTRA2 44        /* frame 56 */
#define OV_OSPF3_RL_LINKS 48         /* frame 60 */
#define OV_OSPF3_RL_LINK_IFACE 0
#define OV_OSPF3_RL_LINK_NBR_IFACE 4
#define OV_OSPF3_RL_LINK_NBR_ROUTER 8
#define OV_OSPF3_RL_LINK_TYPE 12     /* 16 bits */
#define OV_OSPF3_RL_LINK_METRIC 14   /* 16 bits */
#define OV_OSPF3_RL_LINK_SID 16
#define OV_OSPF3_RL_LINK_LEN 28
#define OV_OSPF3_ROUTER_LSA_LEN 60
/* Network LSA. */
#define OV_OSPF3_NL_COUNT 36         /* frame 48 */
#define OV_OSPF3_NL_OPTIONS 42       /* frame 54 */
#define OV_OSPF3_NL_ROUTERS 44       /* frame 56: 4 bytes each */
#define OV_OSPF3_NETWORK_LSA_LEN 56
/* Inter-area prefix LSA. */
#define OV_OSPF3_IP_METRIC 36        /* frame 48 */
#define OV_OSPF3_IP_ADDRESS 40       /* frame 52 */
#define OV_OSPF3_IP_COUNT 56         /* frame 68 */
#define OV_OSPF3_IP_LENGTH 60        /* frame 72 */
#define OV_OSPF3_IP_OPTIONS 61       /* frame 73 */
#define OV_OSPF3_IP_SID 64           /* frame 76 */
#define OV_OSPF3_INTER_PREFIX_LSA_LEN 88
/* Inter-area router LSA. */
#define OV_OSPF3_IR_DESTINATION 36   /* frame 48 */
#define OV_OSPF3_IR_VALUE 40         /* frame 52 */
#define OV_OSPF3_IR_METRIC 44        /* frame 56: 16 bits */
#define OV_OSPF3_IR_OPTIONS 46       /* frame 58 */
#define OV_OSPF3_INTER_ROUTER_LSA_LEN 60
/* AS-external and NSSA LSAs. */
#define OV_OSPF3_EX_ADDRESS 36       /* frame 48 */
#define OV_OSPF3_EX_COUNT 52         /* frame 64 */
#define OV_OSPF3_EX_LENGTH 56        /* frame 68 */
#define OV_OSPF3_EX_OPTIONS 57       /* frame 69 */
#define OV_OSPF3_EX_REF_TYPE 58      /* frame 70: 16 bits */
#define OV_OSPF3_EX_REF_LSID 60      /* frame 72 */
#define OV_OSPF3_EX_TAG 64           /* frame 76 */
#define OV_OSPF3_EX_FORWARDING 68    /* frame 80 */
#define OV_OSPF3_EX_METRIC 84        /* frame 96: 16 bits */
#define OV_OSPF3_EX_FLAGS 86         /* frame 98 */
#define OV_OSPF3_EX_SID 88           /* frame 100 */
#define OV_OSPF3_EXTERNAL_LSA_LEN 112
/* Link LSA. */
#define OV_OSPF3_LL_COUNT 36         /* frame 48 */
#define OV_OSPF3_LL_ADDRESS 40       /* frame 52: the link-local address */
#define OV_OSPF3_LL_PRIORITY 56      /* frame 68 */
#define OV_OSPF3_LL_OPTIONS 57       /* frame 69 */
#define OV_OSPF3_LL_PREFIXES 60      /* frame 72 */
#define OV_OSPF3_LINK_LSA_LEN 72
/* Intra-area prefix LSA. */
#define OV_OSPF3_IA_COUNT 36         /* frame 48 */
#define OV_OSPF3_IA_REF_TYPE 40      /* frame 52: 16 bits */
#define OV_OSPF3_IA_REF_LSID 44      /* frame 56 */
#define OV_OSPF3_IA_REF_ROUTER 48    /* frame 60 */
#define OV_OSPF3_IA_PREFIXES 52      /* frame 64 */
#define OV_OSPF3_INTRA_PREFIX_LSA_LEN 64
/* Router-information LSA. */
#define OV_OSPF3_RI_COUNT 36         /* frame 48 */
#define OV_OSPF3_RI_BYTE_A 40        /* frame 52 */
#define OV_OSPF3_RI_BYTE_B 41        /* frame 53 */
#define OV_OSPF3_RI_RANGES 44        /* frame 56: OV_OSPF3_SRGB_ENTRY_LEN each */
#define OV_OSPF3_ROUTER_INFO_LSA_LEN 56

OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_RTR_SRGB == OV_OSPF3_ROUTER_ENABLE_LEN,
                      "router pairs follow the fixed router message");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_IFE_ADJ_FLAGS + 3 == OV_OSPF3_IFACE_ENABLE_LEN,
                      "interface message ends two bytes after its adjacency flags");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_RR_SID + 4 == OV_OSPF3_ROUTE_RANGE_LEN,
                      "route range message ends with its SID");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_NR_PARAM_B + 4 == OV_OSPF3_NETWORK_RANGE_LEN,
                      "network range message ends with its second parameter");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_REQ_CLIENT + OV_OSPF3_CLIENT_LEN + 4 ==
                          OV_OSPF3_LEARNED_REQUEST_LEN,
                      "learned request: the client record and a zero word");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_GR_VALUE3 + 2 == OV_OSPF3_GR_TRIGGER_LEN,
                      "graceful-restart trigger ends with its third value");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_EX_SID + OV_OSPF3_SID_TLV_LEN == OV_OSPF3_EXTERNAL_LSA_LEN,
                      "external LSA ends with its prefix SID");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_IP_SID + OV_OSPF3_SID_TLV_LEN == OV_OSPF3_INTER_PREFIX_LSA_LEN,
                      "inter-area prefix LSA ends with its prefix SID");
OV_WIRE_STATIC_ASSERT(OV_OSPF3_PE_SID + OV_OSPF3_SID_TLV_LEN == OV_OSPF3_PREFIX_ENTRY_LEN,
                      "a prefix entry ends with its prefix SID");
OV_WIRE_STATIC_ASSERT(OV_OSPF3_RL_LINK_SID + OV_OSPF3_SID_TLV_LEN == OV_OSPF3_RL_LINK_LEN,
                      "a router link ends with its adjacency SID");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_RL_LINKS == OV_OSPF3_ROUTER_LSA_LEN, "router links at 60");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_LL_PREFIXES == OV_OSPF3_LINK_LSA_LEN, "link prefixes at 72");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_IA_PREFIXES == OV_OSPF3_INTRA_PREFIX_LSA_LEN,
                      "intra-area prefixes at 64");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_RI_RANGES == OV_OSPF3_ROUTER_INFO_LSA_LEN, "RI ranges at 56");
OV_WIRE_STATIC_ASSERT(OV_MSG_OFF_PAYLOAD + OV_OSPF3_NL_ROUTERS == OV_OSPF3_NETWORK_LSA_LEN,
                      "attached routers at 56");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_OSPF3_H */
