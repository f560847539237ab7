/*
 * NSM messages: what libprotoemu's NSM clients and the daemons' NSM client
 * exchange with the NSM server (outside the system) on its UNIX socket.
 * Every message is the 8-byte header, then the body of its type.
 *
 * Byte order: the header and the encoded bodies (service, interface,
 * address, the daemons' records) are big-endian. The fixed blocks the
 * library sends (nsm_msg_interface_request and the others below) are
 * copied in the processor's own order, as the library always wrote them:
 * the server runs on the same processor, and on the port's big-endian
 * processor the two orders are one.
 *
 * Offsets are from the first byte of a body.
 */
#ifndef OV_WIRE_NSM_H
#define OV_WIRE_NSM_H

#include <stddef.h>
#include <stdint.h>

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- header ------------------------------------------------------------- */
typedef struct nsm_msg_hdr {
    uint8_t port; /* the sender's port; on receipt the port the message concerns */
    uint8_t type;
    uint16_t length;     /* the whole message, header included */
    uint32_t message_id; /* not interpreted on receipt */
} nsm_msg_hdr;
#define NSM_HDR_PORT 0
#define NSM_HDR_TYPE 1
#define NSM_HDR_LENGTH 2
#define NSM_HDR_MESSAGE_ID 4
#define NSM_MSG_HEADER_SIZE 8
#define NSM_MSG_MAX_SIZE 4096
#define NSM_MSG_MAX_BODY (NSM_MSG_MAX_SIZE - NSM_MSG_HEADER_SIZE)
#define NSM_IFNAME_SIZE 132

/* Message types. */
enum nsm_msg_type {
    NSM_MSG_SERVICE_REQUEST = 0,
    NSM_MSG_SERVICE_REPLY = 1,
    NSM_MSG_LINK_ADD = 2,
    NSM_MSG_LINK_ATTR_UPDATE = 5,
    NSM_MSG_ADDR_ADD = 6,
    NSM_MSG_ADDR_DELETE = 7,
    NSM_MSG_IF_REGISTER = 8,
    NSM_MSG_IF_DEREGISTER = 9,
    NSM_MSG_BFD_SESSION_START = 17,
    NSM_MSG_BFD_SESSION_STOP = 18,
    NSM_MSG_BFD_LINK_DOWN = 22,
    NSM_MSG_CPDP_EVENT = 26,
    NSM_MSG_CPDP_TRACK_ADD = 27,
    NSM_MSG_CPDP_TRACK_REMOVE = 28,
    NSM_MSG_CPDP_START = 29,
    NSM_MSG_COUNTED_RECORDS = 32,
    NSM_MSG_LABEL_COMMAND = 35,
    NSM_MSG_LABEL_REPORT = 36,
    NSM_MSG_IF_DEREGISTER_FLAG = 38,
    NSM_MSG_TUNNEL_ADD = 44,
    NSM_MSG_TUNNEL_DELETE = 45,
    NSM_MSG_OUT_LABEL_REQUEST = 46,
    NSM_MSG_OUT_LABEL_RELEASE = 47,
    NSM_MSG_OUT_LABEL_REPLY = 48,
    NSM_MSG_IN_LABEL_REQUEST = 49,
    NSM_MSG_IN_LABEL_RELEASE = 50,
    NSM_MSG_IN_LABEL_REPLY = 51,
    NSM_MSG_INFO = 58, /* an INFO request in, BGP-LS data out */
    NSM_MSG_SR_LABEL_REQUEST = 85,
    NSM_MSG_SR_LABEL_REPLY = 86,
    NSM_MSG_SR_UPDATE = 87
};

/* ---- service request (0) and reply (1); a reply may carry TLVs after ----- */
#define NSM_SVC_VERSION 0 /* 1 */
#define NSM_SVC_RESERVED 2
#define NSM_SVC_PROTOCOL_ID 4
#define NSM_SVC_CLIENT_ID 8 /* 0 in a first request; the server's choice in the reply */
#define NSM_SVC_BITS 12
#define NSM_SERVICE_SIZE 16
/* A TLV of a service reply or of an interface message: its type, then its
 * length, which counts these 4 bytes. */
#define NSM_TLV_TYPE 0
#define NSM_TLV_LENGTH 2
#define NSM_TLV_VALUE 4
#define NSM_TLV_HEAD 4

/* ---- interface message (2, 5): the fixed part, then TLVs ------------------ */
#define NSM_LINK_IFINDEX 0 /* the NSM (system) interface index */
#define NSM_LINK_ID 4      /* the interface id the chassis configures it under */
#define NSM_LINK_NAME 8
#define NSM_LINK_ATTR1 140
#define NSM_LINK_ATTR2 144
#define NSM_LINK_FIXED_SIZE 148
enum nsm_link_tlv {
    NSM_LINK_TLV_FLAGS = 1, /* 32 bits each: interface flags, and two values */
    NSM_LINK_TLV_VALUE2 = 2,
    NSM_LINK_TLV_VALUE3 = 3,
    NSM_LINK_TLV_HW_ADDR = 8, /* the hardware type, the address length, the address */
    NSM_LINK_TLV_OPAQUE = 12, /* the system name of the interface */
    NSM_LINK_TLV_PAIRS = 13   /* a count, then pairs of 16-bit values */
};
#define NSM_HW_TYPE 0
#define NSM_HW_LENGTH 2
#define NSM_HW_ADDRESS 6
#define NSM_PAIRS_COUNT 0
#define NSM_PAIRS_FIRST 1
#define NSM_PAIR_LEN 4

/* ---- address message (6, 7): the fixed part, then the address and the
 * destination, 4 bytes each for IPv4, 16 for IPv6 ------------------------- */
#define NSM_ADDR_ID 0
#define NSM_ADDR_NAME 4
#define NSM_ADDR_ATTR 136
#define NSM_ADDR_FLAGS 140 /* four bytes; the last is the prefix length */
#define NSM_ADDR_PREFIX_LENGTH 143
#define NSM_ADDR_FAMILY 144 /* NSM_AF_* */
#define NSM_ADDR_ADDRESS 146
#define NSM_ADDR_FIXED_SIZE 146
#define NSM_ADDR_IPV4_SIZE 154
#define NSM_ADDR_IPV6_SIZE 178
/* An address message of another family, as the library has always read
 * it: 16 address bytes after the fixed part. */
#define NSM_ADDR_ANY_SIZE 162
#define NSM_AF_IPV4 1
#define NSM_AF_IPV6 2

/* ---- interface registration (8, 9) and deregistration with flag (38) ------ */
#define NSM_IFREG_ID 0
#define NSM_IFREG_NAME 4
#define NSM_IF_REG_SIZE 136
#define NSM_IFDEREG_FLAG 0 /* 1; three zero bytes follow */
#define NSM_IFDEREG_ID 4
#define NSM_IFDEREG_NAME 8
#define NSM_IF_DEREG_FLAG_SIZE 140

/* ---- the daemons' fixed-size records and other bodies ---------------------- */
#define NSM_REC12_SIZE 36
#define NSM_REC13_SIZE 40
#define NSM_REC22_SIZE 160
#define NSM_REC23_SIZE 192
#define NSM_REC33_SIZE 12
#define NSM_REC86_SIZE 32
/* Type 32: a head whose 32-bit word at NSM_COUNTED_COUNT counts the records. */
#define NSM_COUNTED_COUNT 12
#define NSM_COUNTED_HEAD_SIZE 16
#define NSM_COUNTED_RECORD_SIZE 40
/* Types 27 and 28: two 16-bit lengths, then that many bytes. */
#define NSM_PAIR_A 0
#define NSM_PAIR_B 2
#define NSM_PAIR_DATA 4
#define NSM_LENGTH_PAIR_MAX 1040
/* Type 26: the kind, the flag, a name, then one or two length pairs with
 * their data. */
#define NSM_CPDP_KIND 0
#define NSM_CPDP_FLAG 1
#define NSM_CPDP_NAME_OFFSET 4
#define NSM_CPDP_NAME_SIZE 16
#define NSM_CPDP_A_OFFSET 20
#define NSM_CPDP_DATA_OFFSET 24
#define NSM_CPDP_C_OFFSET 104
#define NSM_CPDP_DATA2_OFFSET 108
#define NSM_CPDP_FLAGGED_HEAD 112
/* MPLS OAM LSP add (42) and delete (43), and the tunnel add (44) and
 * delete (45) that announce an interface's OAM tunnels to lspoamd: one
 * layout, its fields named as lspoamd reads them. The target FEC sub-TLV
 * follows the fixed part. */
#define NSM_LSPA_FLAGS 0 /* NSM_LSP_FLAG_* */
#define NSM_LSPA_KIND 4  /* the tunnel's kind and side */
#define NSM_LSPA_FUNCS 8 /* one byte: the OAM functions asked for */
#define NSM_LSPA_EGRESS_LABEL 12
#define NSM_LSPA_INGRESS_LABEL 16
#define NSM_LSPA_WORDS 20 /* four words kept with the tunnel */
#define NSM_LSPA_IF_ID 36
#define NSM_LSPA_IF_NAME 40 /* its last byte always 0 */
#define NSM_LSPA_WORD172 172 /* not read */
#define NSM_LSPA_FIRST 176  /* 16 bytes each */
#define NSM_LSPA_SECOND 192
#define NSM_LSPA_CC 208 /* the RFC 5085 bits of an LDP pseudowire */
#define NSM_LSPA_CV 212
#define NSM_LSPA_TLV_LENGTH 216
#define NSM_LSP_ADD_SIZE 220
#define NSM_LSPD_FLAGS 0
#define NSM_LSPD_IF_ID 4
#define NSM_LSPD_IF_NAME 8
#define NSM_LSPD_TLV_LENGTH 140
#define NSM_LSP_DEL_SIZE 144
#define NSM_LSP_FLAG_IPV6 0x04
#define NSM_LSP_FLAG_PROVIDER 0x08
/* Transport labels. An incoming-label request or release (49, 50): the
 * flag (1: no reply wanted), the value, the address (16 bytes, an IPv4
 * address in the first 4). */
#define NSM_ILQ_FLAG 0
#define NSM_ILQ_VALUE 4
#define NSM_ILQ_ADDRESS 8
#define NSM_IN_LABEL_REQ_SIZE 24
/* An outgoing-label request or release (46, 47): the flag, then the far
 * end's address before the near end's, 16 bytes each. */
#define NSM_OLQ_FLAG 0
#define NSM_OLQ_SECOND 4
#define NSM_OLQ_FIRST 20
#define NSM_OUT_LABEL_REQ_SIZE 36
/* Their replies (51, 48) start with the kind (16 bits): 1 added, 2
 * removed. The incoming one: the address, the label count, the labels. */
#define NSM_LABEL_REPLY_KIND 0
#define NSM_ILP_ADDRESS 4
#define NSM_ILP_COUNT 36
#define NSM_ILP_LABELS 40
/* The outgoing one: the near end's address, the far end's, the label. */
#define NSM_OLP_FIRST 4
#define NSM_OLP_SECOND 20
#define NSM_OLP_LABEL 40
#define NSM_OUT_LABEL_REPLY_SIZE 44
OV_WIRE_STATIC_ASSERT(NSM_ILQ_ADDRESS + 16 == NSM_IN_LABEL_REQ_SIZE, "incoming-label request");
OV_WIRE_STATIC_ASSERT(NSM_OLQ_FIRST + 16 == NSM_OUT_LABEL_REQ_SIZE, "outgoing-label request");
OV_WIRE_STATIC_ASSERT(NSM_OLP_LABEL + 4 == NSM_OUT_LABEL_REPLY_SIZE, "outgoing-label reply");
OV_WIRE_STATIC_ASSERT(NSM_LSPA_IF_NAME + NSM_IFNAME_SIZE <= NSM_LSPA_WORD172, "tunnel add: the name");
OV_WIRE_STATIC_ASSERT(NSM_LSPD_IF_NAME + NSM_IFNAME_SIZE == NSM_LSPD_TLV_LENGTH, "tunnel delete: the name");
OV_WIRE_STATIC_ASSERT(NSM_LSPA_TLV_LENGTH + 4 == NSM_LSP_ADD_SIZE, "tunnel add: fixed part");

/* ---- the library's fixed blocks (processor order) ------------------------- */
struct nsm_msg_interface_request { /* 8 and 9 */
    uint32_t ifindex;
    char ifname[NSM_IFNAME_SIZE];
};

struct nsm_msg_bfd_session { /* 17 and 18 */
    uint8_t marker; /* always 1 */
    uint8_t pad1[3];
    uint32_t ifindex;
    char ifname[NSM_IFNAME_SIZE];
    uint16_t family; /* 2 IPv4, 10 IPv6 */
    uint8_t pad2[18];
    uint8_t address[16];
    uint8_t pad3[4];
    uint32_t protocol_id;
    uint8_t pad4[8];
};

struct nsm_msg_bfd_link_down { /* 22 */
    uint8_t pad1[4];
    uint32_t ifindex;
    char ifname[NSM_IFNAME_SIZE];
    uint16_t family; /* 10 IPv6, anything else IPv4 */
    uint8_t pad2[2];
    uint8_t address[16];
};

struct nsm_msg_sr_update { /* 87 */
    uint32_t value1;
    uint32_t value2;
    char ifname[NSM_IFNAME_SIZE];
};

struct nsm_msg_sr_label_request { /* 85 */
    uint16_t family; /* 10 IPv6, else IPv4 */
    uint8_t prefix_length;
    uint8_t pad1;
    uint8_t prefix[16];
    uint32_t value1;
    uint32_t value2;
    char ifname[NSM_IFNAME_SIZE]; /* NUL-terminated when shorter */
};

struct nsm_msg_sr_label_reply { /* 86 */
    uint16_t family; /* 10 when the prefix is IPv6, else 2 */
    uint8_t prefix_length;
    uint8_t pad1;
    uint8_t prefix[16];
    uint32_t value1; /* the request's value, echoed */
    uint32_t label;
    uint8_t found;
    uint8_t pad2[3];
};

struct nsm_msg_rsvp_block {
    uint8_t bytes[72];
};

/* The head of an info block (54, 55, 58): the three strings follow it. */
struct nsm_msg_info_head {
    uint8_t marker;  /* always 1 */
    uint8_t kind;    /* 128 an unsolicited BGP-LS update, 0 an answer */
    uint16_t length; /* bytes behind these first 4 up to the end of the body, or 0 */
    uint32_t id;
    uint16_t nameLength; /* string 1 */
    uint16_t dataLength; /* string 2 */
    uint16_t listLength; /* string 3 */
    uint16_t zero;
};

OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_hdr) == NSM_MSG_HEADER_SIZE, "NSM header is 8 bytes");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_hdr, length) == NSM_HDR_LENGTH, "NSM length at byte 2");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_interface_request) == NSM_IF_REG_SIZE, "interface registration block");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_interface_request, ifname) == NSM_IFREG_NAME, "registration name");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_bfd_session) == 192, "BFD session block");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_bfd_link_down) == NSM_REC22_SIZE, "BFD link-down block");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_bfd_link_down, address) == 144, "BFD link-down address");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_sr_update) == 140, "segment-routing update block");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_sr_label_request) == 160, "segment-routing label request block");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_sr_label_reply) == 32, "segment-routing label reply block");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_sr_label_reply, value1) == 20, "label reply request value");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_sr_label_reply, label) == 24, "label reply label");
OV_WIRE_STATIC_ASSERT(offsetof(struct nsm_msg_sr_label_reply, found) == 28, "label reply flag");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_rsvp_block) == 72, "RSVP-TE block");
OV_WIRE_STATIC_ASSERT(sizeof(struct nsm_msg_info_head) == 16, "info head");
OV_WIRE_STATIC_ASSERT(NSM_ADDR_ADDRESS + 2 * 4 == NSM_ADDR_IPV4_SIZE, "IPv4 address message");
OV_WIRE_STATIC_ASSERT(NSM_ADDR_ADDRESS + 2 * 16 == NSM_ADDR_IPV6_SIZE, "IPv6 address message");
OV_WIRE_STATIC_ASSERT(NSM_LINK_ATTR2 + 4 == NSM_LINK_FIXED_SIZE, "interface message fixed part");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_NSM_H */
