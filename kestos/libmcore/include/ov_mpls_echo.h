/* MPLS echo requests and replies (RFC 8029), with the Static LSP and
 * Static PW sub-TLVs and the identifier TLVs of RFC 6426: the one codec of
 * the daemons. tpoamd (on-demand CV of MPLS-TP) and lspoamd (LSP ping and
 * traceroute) build, find and read their echo fields here.
 *
 * The echo header, 32 bytes, all fields big-endian:
 *   0 Version   2 Global Flags   4 Message Type   5 Reply Mode
 *   6 Return Code   7 Return Subcode   8 Sender's Handle   12 Sequence
 *  16 TimeStamp Sent (seconds, fraction)   24 TimeStamp Received
 * then TLVs: 16-bit type, 16-bit length of the value, the value. */
#ifndef MCORE_OV_MPLS_ECHO_H
#define MCORE_OV_MPLS_ECHO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ov_rd;
struct stream;

#define MPLS_ECHO_HDR_LEN 32
#define MPLS_ECHO_TLV_HDR_LEN 4
#define MPLS_ECHO_VERSION 1
#define MPLS_ECHO_PORT 3503

#define MPLS_ECHO_OFF_VERSION 0
#define MPLS_ECHO_OFF_FLAGS 2
#define MPLS_ECHO_OFF_TYPE 4
#define MPLS_ECHO_OFF_REPLY_MODE 5
#define MPLS_ECHO_OFF_RC 6
#define MPLS_ECHO_OFF_RSC 7
#define MPLS_ECHO_OFF_HANDLE 8
#define MPLS_ECHO_OFF_SEQ 12
#define MPLS_ECHO_OFF_SENT 16
#define MPLS_ECHO_OFF_RECEIVED 24

/* Global Flags. */
#define MPLS_ECHO_FLAG_V 0x0001 /* validate the FEC stack */
#define MPLS_ECHO_FLAG_R 0x0004 /* validate the reverse path (RFC 6426) */

enum mpls_echo_type { MPLS_ECHO_REQUEST = 1, MPLS_ECHO_REPLY = 2 };
enum mpls_echo_reply_mode {
    MPLS_ECHO_REPLY_NONE = 1,
    MPLS_ECHO_REPLY_UDP = 2,
    MPLS_ECHO_REPLY_UDP_RA = 3,
    MPLS_ECHO_REPLY_CONTROL_CHANNEL = 4
};

/* TLVs (RFC 8029 section 3, RFC 6426 section 2). */
enum mpls_echo_tlv {
    MPLS_ECHO_TLV_FEC = 1,
    MPLS_ECHO_TLV_DSMAP = 2,
    MPLS_ECHO_TLV_PAD = 3,
    MPLS_ECHO_TLV_VENDOR = 5,
    MPLS_ECHO_TLV_IF_LABELS = 7,
    MPLS_ECHO_TLV_ERRORED = 9,
    MPLS_ECHO_TLV_REPLY_TOS = 10,
    MPLS_ECHO_TLV_SOURCE_ID = 13,
    MPLS_ECHO_TLV_DEST_ID = 14,
    MPLS_ECHO_TLV_BFD_DISC = 15,
    MPLS_ECHO_TLV_REVERSE_FEC = 16,
    MPLS_ECHO_TLV_DDMAP = 20
};
enum mpls_echo_sub_tlv { MPLS_ECHO_SUB_STATIC_LSP = 22, MPLS_ECHO_SUB_STATIC_PW = 23 };
/* The values, offsets from a value's first byte. Static LSP FEC: */
#define MPLS_ECHO_SLSP_SRC_GLOBAL 0
#define MPLS_ECHO_SLSP_SRC_NODE 4
#define MPLS_ECHO_SLSP_SRC_TUNNEL 8 /* 16 bits */
#define MPLS_ECHO_SLSP_LSP_NUM 10  /* 16 bits */
#define MPLS_ECHO_SLSP_DST_GLOBAL 12
#define MPLS_ECHO_SLSP_DST_NODE 16
#define MPLS_ECHO_SLSP_DST_TUNNEL 20 /* 16 bits, two reserved follow */
#define MPLS_ECHO_STATIC_LSP_LEN 24
/* Static PW FEC: */
#define MPLS_ECHO_SPW_AGI 0 /* 8 bytes */
#define MPLS_ECHO_SPW_SRC_GLOBAL 8
#define MPLS_ECHO_SPW_SRC_NODE 12
#define MPLS_ECHO_SPW_SRC_AC 16
#define MPLS_ECHO_SPW_DST_GLOBAL 20
#define MPLS_ECHO_SPW_DST_NODE 24
#define MPLS_ECHO_SPW_DST_AC 28
#define MPLS_ECHO_STATIC_PW_LEN 32
/* Source and Destination Identifier: */
#define MPLS_ECHO_NODE_GLOBAL 0
#define MPLS_ECHO_NODE_NODE 4
#define MPLS_ECHO_NODE_ID_LEN 8
/* The fixed part of a Downstream (DSMAP) or Detailed Downstream Mapping
 * (DDMAP), IPv4 (RFC 8029 section 3.4): */
#define MPLS_ECHO_MAP_MTU 0
#define MPLS_ECHO_MAP_ADDR_TYPE 2
#define MPLS_ECHO_MAP_DS_FLAGS 3
#define MPLS_ECHO_MAP_DS_ADDRESS 4
#define MPLS_ECHO_MAP_DS_IFACE 8
#define MPLS_ECHO_MAP_MULTIPATH_TYPE 12 /* DSMAP */
#define MPLS_ECHO_MAP_DEPTH 13          /* DSMAP */
#define MPLS_ECHO_MAP_MULTIPATH_LEN 14  /* DSMAP: the multipath information's length */
#define MPLS_ECHO_MAP_RC 12             /* DDMAP */
#define MPLS_ECHO_MAP_RSC 13            /* DDMAP */
#define MPLS_ECHO_MAP_SUB_LEN 14        /* DDMAP: the sub-TLVs' length */
#define MPLS_ECHO_MAP_LEN 16
/* Reply TOS: the TOS byte, three reserved. */
#define MPLS_ECHO_TOS_VALUE 0
#define MPLS_ECHO_REPLY_TOS_LEN 4
/* Interface and Label Stack (IPv4), then the label entries: */
#define MPLS_ECHO_IFL_ADDR_TYPE 0
#define MPLS_ECHO_IFL_ADDRESS 4
#define MPLS_ECHO_IFL_IFACE 8
#define MPLS_ECHO_IF_LABELS_HEAD_LEN 12
/* A Pad TLV's first byte; the BFD Discriminator's value. */
#define MPLS_ECHO_PAD_ACTION 0
#define MPLS_ECHO_BFD_DISC_VALUE 0
/* Downstream mapping flags, address types (RFC 8029 section 3.4) and the
 * sub-TLVs of a Detailed Downstream Mapping (RFC 8029 section 3.4.1). */
#define MPLS_ECHO_DS_FLAG_N 0x01
#define MPLS_ECHO_DS_FLAG_I 0x02
enum mpls_echo_address_type {
    MPLS_ECHO_ADDR_IPV4_NUMBERED = 1,
    MPLS_ECHO_ADDR_IPV4_UNNUMBERED = 2,
    MPLS_ECHO_ADDR_NON_IP = 5
};
enum mpls_echo_ddmap_sub { MPLS_ECHO_DDMAP_MULTIPATH = 1, MPLS_ECHO_DDMAP_LABELS = 2, MPLS_ECHO_DDMAP_FEC_CHANGE = 3 };
/* Return codes (RFC 8029 section 3.1). */
enum mpls_echo_rc {
    MPLS_ECHO_RC_NONE = 0,
    MPLS_ECHO_RC_MALFORMED = 1,
    MPLS_ECHO_RC_UNKNOWN_TLV = 2,
    MPLS_ECHO_RC_EGRESS = 3,
    MPLS_ECHO_RC_NO_MAPPING = 4
};
/* The first byte of a Pad TLV (RFC 8029 section 3.5). */
#define MPLS_ECHO_PAD_DROP 1
#define MPLS_ECHO_PAD_COPY 2
#define MPLS_ECHO_PAD_FILL 0x7F

/* The header in host order. */
struct ov_mpls_echo_hdr {
    uint16_t version;
    uint16_t flags;
    uint8_t type;
    uint8_t reply_mode;
    uint8_t rc;
    uint8_t rsc;
    uint32_t handle;
    uint32_t seq;
    uint32_t sent_sec, sent_frac;
    uint32_t rcvd_sec, rcvd_frac;
};

/* Appends the header; returns the stream position of TimeStamp Sent, which
 * a sender refreshes before each transmission. */
uint32_t ov_mpls_echo_hdr_write(struct stream *s, const struct ov_mpls_echo_hdr *h);
/* Reads the header at the reader's position; 1, or 0 with the reader
 * failed when the 32 bytes are not there. */
int ov_mpls_echo_hdr_read(struct ov_rd *r, struct ov_mpls_echo_hdr *h);
/* A TLV's type and the length of its value. */
int ov_mpls_echo_put_tlv_header(struct stream *s, uint16_t type, uint16_t length);
/* Static LSP FEC sub-TLV value (RFC 6426 section 2.2.1). */
int ov_mpls_echo_put_static_lsp_fec(struct stream *s, uint32_t src_global, uint32_t src_node, uint16_t src_tunnel,
                                    uint16_t lsp_num, uint32_t dst_global, uint32_t dst_node, uint16_t dst_tunnel);
/* Static PW FEC sub-TLV value (RFC 6426 section 2.2.2). */
int ov_mpls_echo_put_static_pw_fec(struct stream *s, const uint8_t agi[8], uint32_t src_global, uint32_t src_node,
                                   uint32_t src_ac, uint32_t dst_global, uint32_t dst_node, uint32_t dst_ac);
/* Source and Destination Identifier TLV values (RFC 6426 section 2.3). */
int ov_mpls_echo_put_node_identifier(struct stream *s, uint32_t global_id, uint32_t node_id);
int ov_mpls_echo_put_iface_label_stack_head(struct stream *s, uint8_t address_type, uint32_t address,
                                            uint32_t iface);
/* The fixed parts of the Detailed and the Downstream Mapping TLVs. */
int ov_mpls_echo_put_ddmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                                uint32_t ds_address, uint32_t ds_iface, uint8_t rc, uint8_t subcode,
                                uint16_t sub_length);
int ov_mpls_echo_put_dsmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                                uint32_t ds_address, uint32_t ds_iface, uint8_t multipath_type, uint8_t depth,
                                uint16_t multipath_length);
int ov_mpls_echo_put_reply_tos(struct stream *s, uint8_t tos);
/* A Pad TLV value of `length` bytes: `first` (copy or drop), then `fill`
 * (tpoamd pads with MPLS_ECHO_PAD_FILL, lspoamd with zeros). */
int ov_mpls_echo_put_pad(struct stream *s, uint8_t first, uint32_t length, uint8_t fill);

/* The TLV at the reader's position: its type and a reader over its value;
 * the reader moves past it. 0 at the end of the TLVs: fewer than a TLV
 * header's bytes left (trailing bytes are no TLV), or a value that does not
 * fit in what is left, which fails the reader. */
int ov_mpls_echo_next_tlv(struct ov_rd *r, uint16_t *type, struct ov_rd *value);

#define MPLS_ECHO_TLV_NOT_FOUND (-1)
/* Walks the TLVs by their 16-bit lengths and finds a TLV only when its
 * value lies within the bytes given: the length of its value, with *found
 * at its type; MPLS_ECHO_TLV_NOT_FOUND otherwise. */
int32_t ov_mpls_echo_find_tlv(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **found);
/* The same with *value at the value. */
int32_t ov_mpls_echo_find_tlv_value(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **value);

/* The code-point rows of the echo TLVs and of the sub-TLVs of a Target FEC
 * Stack and of a Detailed Downstream Mapping (ov_codepoint.h). */
struct ov_cp_family;
extern const struct ov_cp_family ov_mpls_echo_tlv_family;
extern const struct ov_cp_family ov_mpls_echo_fec_family;
extern const struct ov_cp_family ov_mpls_echo_ddmap_family;

#ifdef __cplusplus
}
#endif

#endif
