/* NSM messages on the daemon side: the encoders and decoders of the
 * bodies the daemons send to or decode from the NSM server. The header,
 * the message types and every body's layout are the shared ones of
 * ov_wire_nsm.h. Integer fields of the header and of the service,
 * interface and address bodies are big-endian and read field by field
 * through the core's bounded reader; fixed-size records are handed to the
 * handler as a pointer into the receive buffer.
 *
 * Codec convention: encoders take (cursor, room, record), write behind the
 * cursor, advance both and return the bytes written, or -1 without writing
 * when the room is too small. Decoders take (cursor, remaining, header,
 * connection, handler): they check every length against the body, advance
 * the cursor and the remaining count, call the handler with the decoded
 * body, and return -1 on a short or inconsistent body (the handler is then
 * not called), the handler's negative result, or 0. */
#ifndef MCORE_OV_NSM_MSG_H
#define MCORE_OV_NSM_MSG_H

#include <stdint.h>

#include "ov_wire_nsm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NSM_MSG_TYPE_MAX 88
#define NSM_MSG_TYPE_COUNT (NSM_MSG_TYPE_MAX + 1)

/* Service request (type 0) and reply (type 1). */
struct ov_nsm_service {
    uint16_t version;
    uint16_t reserved;
    uint32_t protocol_id;
    uint32_t client_id;
    uint32_t bits;
};

/* Interface message (types 2 and 5). */
#define NSM_LINK_HW_ADDR_MAX 32
#define NSM_LINK_OPAQUE_KEEP 16
#define NSM_LINK_HAS(link, tlv) (((link)->presence >> (tlv)) & 1u)

struct ov_nsm_pair {
    uint16_t first;
    uint16_t second;
};

struct ov_nsm_link {
    uint32_t ifindex; /* NSM interface index */
    uint32_t id;      /* the id under which the chassis configures it */
    char name[NSM_IFNAME_SIZE];
    uint32_t attr1;
    uint32_t attr2;
    uint32_t presence; /* bit (1 << TLV type) per TLV present */
    uint32_t flags;    /* TLV 1; IFF_FLAG_LOOPBACK marks a loopback */
    uint32_t value2;   /* TLV 2 */
    uint32_t value3;   /* TLV 3 */
    uint16_t hw_type;  /* TLV 8 */
    uint32_t hw_len;   /* bytes held in hw_addr */
    uint8_t hw_addr[NSM_LINK_HW_ADDR_MAX];
    uint8_t *opaque; /* TLV 12: heap copy (MTYPE_TMP), freed after the handler */
    uint16_t opaque_len;
    uint8_t pair_count;         /* TLV 13 */
    struct ov_nsm_pair *pairs;  /* MTYPE_IF_VLAN, freed after the handler */
};

/* Address message (types 6 and 7). */
struct ov_nsm_address {
    uint32_t id;
    char name[NSM_IFNAME_SIZE];
    uint32_t attr;
    uint8_t flags[4]; /* the last one is the prefix length */
    uint16_t family;
    uint8_t address[16];
    uint8_t destination[16];
};

/* Interface registration (8, 9) and deregistration with flag (38). */
struct ov_nsm_if_reg {
    uint32_t id;
    char name[NSM_IFNAME_SIZE];
};

/* A body handed over as it lies in the receive buffer (fixed-size records,
 * counted records, raw bodies): the handler checks what it reads against
 * the length. */
struct ov_nsm_raw {
    const uint8_t *data;
    uint16_t length;
};

struct ov_nsm_cpdp_event {
    uint8_t kind; /* 1 to 13 */
    uint8_t flag;
    char name[NSM_CPDP_NAME_SIZE];
    uint16_t len_a, len_b; /* bytes of data */
    const uint8_t *data;
    uint16_t len_c, len_d; /* bytes of data2, with the flag only */
    const uint8_t *data2;
};

struct nsm_client_handler;
typedef int (*nsm_msg_handler_fn)(int type, struct nsm_client_handler *conn, void *body);
typedef int (*nsm_msg_decoder_fn)(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                                  struct nsm_client_handler *conn, nsm_msg_handler_fn handler);

/* Header: 8 bytes of room or -1; the encoder returns 8. */
int nsm_encode_header(uint8_t **cursor, uint16_t *room, const struct nsm_msg_hdr *hdr);
int nsm_decode_header(const uint8_t **cursor, uint16_t *remaining, struct nsm_msg_hdr *hdr);

/* MPLS OAM LSP add (type 42) and delete (type 43) requests: the core can
 * send them though no daemon does. The core's fields are named by their
 * offsets; ov_wire_nsm.h names the same bytes as lspoamd reads them in the
 * tunnel add and delete (word0 the flags, word4 the kind, byte8 the
 * functions, word12 and word16 the egress and ingress labels, address20
 * the four words, address176 and address192 the first and second blocks,
 * word208 and word212 CC and CV). An address not given stays zero (an IPv4
 * address fills the first 4 bytes of its 16). */
struct ov_nsm_lsp_add {
    uint32_t word0, word4;
    uint8_t byte8;
    uint32_t word12, word16;
    uint8_t address20[16];
    uint32_t if_id;
    char if_name[NSM_IFNAME_SIZE];
    uint32_t word172;
    uint8_t address176[16], address192[16];
    uint32_t word208, word212;
    uint32_t tlv_length;
    const uint8_t *tlvs;
};
struct ov_nsm_lsp_del {
    uint32_t word0;
    uint32_t if_id;
    char if_name[NSM_IFNAME_SIZE];
    uint32_t tlv_length;
    const uint8_t *tlvs;
};

/* Encoders. */
int nsm_encode_service(uint8_t **cursor, uint16_t *room, const struct ov_nsm_service *msg);
/* TLVs 1, 2, 3, 8, 12 and 13 in ascending order for the bits present. */
int nsm_encode_link(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg);
/* 154 or 178 bytes by family; -1 for another family. */
int nsm_encode_address(uint8_t **cursor, uint16_t *room, const struct ov_nsm_address *msg);
int nsm_encode_if_reg(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg);
int nsm_encode_if_dereg_flag(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg);
int nsm_encode_cpdp_event(uint8_t **cursor, uint16_t *room, const struct ov_nsm_cpdp_event *msg);
/* 220 (144) bytes plus the TLVs, or -1 without room. */
int nsm_encode_lsp_add(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_add *msg);
int nsm_encode_lsp_del(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_del *msg);
/* Raw bytes of a given length (the 4-, 32-, 36-, 72-, 160- and 192-byte
 * records and the empty body are this with their length). */
int nsm_encode_bytes(uint8_t **cursor, uint16_t *room, const void *bytes, uint16_t length);
int nsm_encode_u32(uint8_t **cursor, uint16_t *room, uint32_t value);
/* Type 32: the 16-byte head (its count at offset 12) and its records. */
int nsm_encode_counted(uint8_t **cursor, uint16_t *room, const uint8_t *head, const uint8_t *records);

/* Decoders (see the convention above). */
int nsm_decode_service(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_link(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                    struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_address(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_fixed(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_cpdp_event(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                          struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_length_pair(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                           struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_unchecked(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                         struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_counted(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler);
int nsm_decode_raw(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                   struct nsm_client_handler *conn, nsm_msg_handler_fn handler);

/* The required size of a fixed-size type, or 0 for a type that has none. */
uint16_t nsm_fixed_size(uint8_t type);
/* The client's decoder of a type (NULL when it decodes none). */
nsm_msg_decoder_fn nsm_default_decoder(uint8_t type);

#ifdef __cplusplus
}
#endif

#endif
