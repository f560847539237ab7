/* The NSM message codec: every body that libprotoemu's NSM clients and the
 * daemons' NSM client write to or read from the NSM server, over the
 * layouts of ov_wire_nsm.h and through the bounded reader and writer of
 * ov_cursor.h; the interface message, the busiest, has its bounds checked
 * once and is then read and written in place. The library, the daemon core and the NSM stand-in link this
 * one codec and hand its records around; it keeps no state but one setting
 * (nsm_link_wide_stores) and allocates nothing. Each message type is a row (nsm_kind_of): its body form, and
 * each form one parser and one encoder.
 *
 * Byte order: the header and the service, interface and address bodies
 * are big-endian and go field by field; fixed blocks and the info head are
 * copied as they lie in memory (see ov_wire_nsm.h).
 *
 * Codec convention. Encoders take (cursor, room, record), write behind the
 * cursor, advance both and return the bytes written, or -1 without writing
 * when the room is too small. Parsers take (cursor, remaining, record):
 * they check every length that comes from the peer against the body, fill
 * the record, advance both and return the bytes read; a short or
 * inconsistent body yields -1, consumes nothing and leaves the record as it
 * was. */
#ifndef OVBASE_OV_NSM_CODEC_H
#define OVBASE_OV_NSM_CODEC_H

#include <stddef.h>
#include <stdint.h>

#include "ov_wire_nsm.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records ---------------------------------------------------------------- */

/* Service request (type 0) and reply (type 1). */
struct ov_nsm_service {
    uint16_t version;
    uint16_t reserved;
    uint32_t protocol_id;
    uint32_t client_id; /* request: from the last reply; reply: assigned */
    uint32_t bits;      /* services requested or granted */
};

/* Interface message (types 2 and 5). Each TLV read sets bit (1 << type) of
 * the presence word; a TLV given twice is read twice, in order. */
#define NSM_LINK_HW_ADDR_MAX 32
#define NSM_LINK_PAIRS_MAX 255 /* what the 8-bit count can give */
#define NSM_LINK_OPAQUE_KEEP 16
#define NSM_LINK_HAS(link, tlv) (((link)->presence >> (tlv)) & 1u)

struct ov_nsm_pair {
    uint16_t first;
    uint16_t second;
};

struct ov_nsm_link {
    uint32_t system_ifindex;    /* NSM (system) interface index */
    uint32_t id;                /* the id under which the chassis configures it */
    char name[NSM_IFNAME_SIZE]; /* read: its last byte always 0 */
    uint32_t attr1;
    uint32_t attr2;
    uint32_t presence;
    uint32_t flags;   /* TLV 1; IFF_FLAG_LOOPBACK marks a loopback */
    uint32_t value2;  /* TLV 2 */
    uint32_t value3;  /* TLV 3: the link value */
    uint16_t hw_type; /* TLV 8: 1 for Ethernet */
    uint32_t hw_len;  /* bytes held in hw_addr: a longer address is cut */
    uint8_t hw_addr[NSM_LINK_HW_ADDR_MAX];
    /* TLV 12 (the system name of the interface): read, the value inside
     * the parsed bytes, valid as long as they are; to encode, the caller's
     * bytes. */
    const uint8_t *opaque;
    uint16_t opaque_len;
    uint8_t pair_count; /* TLV 13 */
    struct ov_nsm_pair pairs[NSM_LINK_PAIRS_MAX];
};

/* Address message (types 6 and 7). */
struct ov_nsm_address {
    uint32_t id;
    char name[NSM_IFNAME_SIZE]; /* read: its last byte always 0 */
    uint32_t attr;
    uint8_t flags[3];
    uint8_t prefix_length;
    uint16_t family; /* NSM_AF_* */
    uint8_t address[16];     /* IPv4 in the first 4 bytes */
    uint8_t destination[16]; /* IPv4 and IPv6 only */
};

/* Interface registration (8, 9) and deregistration with flag (38). */
struct ov_nsm_if_reg {
    uint32_t id;
    char name[NSM_IFNAME_SIZE];
};

/* Bytes as they lie in a message. */
struct ov_nsm_raw {
    const uint8_t *data;
    uint16_t length;
};

/* The info block (54, 55, 58): the head, copied as it lies, and its three
 * strings, each as long as the head says; read, they lie inside the parsed
 * bytes; to encode, a NULL string is written as zeros of its length. */
struct ov_nsm_info {
    struct nsm_msg_info_head head;
    const uint8_t *name;
    const uint8_t *data;
    const uint8_t *list; /* entries of one length byte and that many bytes */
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

/* Interface registration read back (8, 9) and the deregistration with flag
 * (38) share ov_nsm_if_reg; the flag word is not kept. */

/* ---- message kinds ---------------------------------------------------------- */

/* How a body is laid out; each form has one parser and one encoder. */
enum nsm_form {
    NSM_FORM_SERVICE,
    NSM_FORM_LINK,
    NSM_FORM_ADDRESS,
    NSM_FORM_IF_REG,
    NSM_FORM_IF_DEREG_FLAG,
    NSM_FORM_FIXED,       /* exactly `size` bytes, handed over as they lie */
    NSM_FORM_CPDP_EVENT,
    NSM_FORM_LENGTH_PAIR, /* two 16-bit lengths, then at least that many bytes */
    NSM_FORM_COUNTED,     /* a head counting 40-byte records */
    NSM_FORM_INFO,
    NSM_FORM_LSP_ADD,
    NSM_FORM_LSP_DEL,
    NSM_FORM_OPEN, /* any bytes: the whole body */
    NSM_FORM_RAW,  /* any bytes, as many as the header counts */
    NSM_FORM_COUNT
};

/* Who reads a kind when it arrives. */
#define NSM_READ_DAEMON 0x1  /* the daemon core's client decodes it by default */
#define NSM_READ_LIBRARY 0x2 /* a client of libprotoemu handles it */
#define NSM_READ_SERVER 0x4  /* the NSM server (the stand-in) reads it */

struct nsm_kind {
    uint8_t type;
    const char *name;
    enum nsm_form form;
    uint16_t size; /* FIXED: the body; else the least body the form reads */
    uint8_t readers;
};

/* The row of a type, or NULL for a type no side reads or writes. */
const struct nsm_kind *nsm_kind_of(uint8_t type);
/* Every row, in ascending type order. */
const struct nsm_kind *nsm_kinds(size_t *count);

/* A body of any kind, decoded: which member holds it follows the form of
 * the type's row. FIXED, LENGTH_PAIR, COUNTED, OPEN and RAW bodies are
 * `raw`: the bytes as they lie. */
struct ov_nsm_body {
    uint8_t type;
    union {
        struct ov_nsm_service service;
        struct ov_nsm_link link;
        struct ov_nsm_address address;
        struct ov_nsm_if_reg if_reg;
        struct ov_nsm_cpdp_event cpdp;
        struct ov_nsm_info info;
        struct ov_nsm_lsp_add lsp_add;
        struct ov_nsm_lsp_del lsp_del;
        struct ov_nsm_raw raw;
    } u;
};

/* The body of `type` from the bytes, by its row: -1 for a type without a
 * row or a body its form refuses. OPEN and RAW take every byte given. */
int nsm_parse_body(const uint8_t **cursor, uint16_t *remaining, uint8_t type, struct ov_nsm_body *body);
/* The body again, by the row of body->type. */
int nsm_encode_body(uint8_t **cursor, uint16_t *room, const struct ov_nsm_body *body);

/* ---- header ------------------------------------------------------------------- */

/* 8 bytes of room or -1; the encoder returns 8. */
int nsm_encode_header(uint8_t **cursor, uint16_t *room, const struct nsm_msg_hdr *hdr);
int nsm_decode_header(const uint8_t **cursor, uint16_t *remaining, struct nsm_msg_hdr *hdr);

/* ---- encoders ----------------------------------------------------------------- */

/* 1 (the default): the link encoder and parsers write with the processor's
 * 256-bit stores where it has them; 0: with the plain ones everywhere, the
 * same bytes (for the tests of both forms). */
extern int nsm_link_wide_stores;

int nsm_encode_service(uint8_t **cursor, uint16_t *room, const struct ov_nsm_service *msg);
/* The fixed part, then TLVs 1, 2, 3, 8, 12 and 13 in ascending order for
 * the bits present. */
int nsm_encode_link(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg);
/* The same with the presence word and the TLV 12 value given beside the
 * record, which is not copied to change them. */
int nsm_encode_link_as(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg, uint32_t presence,
                       const uint8_t *opaque, uint16_t opaque_len);
/* The same with TLV 12 a value of value_len bytes: the first opaque_len of
 * them (at most) from opaque (none when NULL), zeros behind. */
int nsm_encode_link_padded(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg, uint32_t presence,
                           const uint8_t *opaque, uint16_t opaque_len, uint16_t value_len);
/* 154 bytes for IPv4, 178 for IPv6, as the server writes them; another
 * family in the 162 bytes of NSM_ADDR_ANY_SIZE (16 address bytes). */
int nsm_encode_address(uint8_t **cursor, uint16_t *room, const struct ov_nsm_address *msg);
int nsm_encode_if_reg(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg);
int nsm_encode_if_dereg_flag(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg);
int nsm_encode_cpdp_event(uint8_t **cursor, uint16_t *room, const struct ov_nsm_cpdp_event *msg);
/* 220 (144) bytes plus the TLVs, or -1 without room. */
int nsm_encode_lsp_add(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_add *msg);
int nsm_encode_lsp_del(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_del *msg);
/* Raw bytes of a given length: the fixed blocks and records, and the empty
 * body, are this with their length. */
int nsm_encode_bytes(uint8_t **cursor, uint16_t *room, const void *bytes, uint16_t length);
int nsm_encode_u32(uint8_t **cursor, uint16_t *room, uint32_t value);
/* Type 32: the 16-byte head (its count at offset 12) and its records. */
int nsm_encode_counted(uint8_t **cursor, uint16_t *room, const uint8_t *head, const uint8_t *records);
/* The head and the three strings. */
int nsm_encode_info(uint8_t **cursor, uint16_t *room, const struct ov_nsm_info *msg);

/* ---- parsers ------------------------------------------------------------------ */

/* 16 plus every TLV behind, each skipped by its length: the TLV area must
 * end with the body. */
int nsm_parse_service(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_service *msg);
/* The fixed part and every TLV up to the end of the body. A TLV shorter
 * than its head or running past the body, or one whose content does not
 * fit its value, refuses the message; another type is skipped. */
int nsm_parse_link(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *msg);
/* The same, also refusing a message whose last hardware address TLV leaves
 * more than `hw_max` bytes or whose last TLV 13 more than `pairs_max`
 * pairs; a refused message leaves the record as it was. */
int nsm_parse_link_within(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *msg, uint32_t hw_max,
                          unsigned pairs_max);
/* The fixed part, then the address and the destination in the size of the
 * family (154 or 178 bytes in all). Another family is the fixed part
 * (146), and the 16 address bytes of NSM_ADDR_ANY_SIZE when the body holds
 * them (162). */
int nsm_parse_address(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_address *msg);
/* 136 bytes: the id, the name (its last byte read as 0). */
int nsm_parse_if_reg(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_if_reg *msg);
/* 140 bytes: the flag word, the id, the name. */
int nsm_parse_if_dereg_flag(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_if_reg *msg);
/* The kind, the flag, the name and the data of both length pairs; the data
 * lie inside the parsed bytes. The first part must end before the second
 * starts. The whole body is consumed. */
int nsm_parse_cpdp_event(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_cpdp_event *msg);
/* The fixed part and the TLVs its length counts, inside the parsed bytes. */
int nsm_parse_lsp_add(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_lsp_add *msg);
int nsm_parse_lsp_del(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_lsp_del *msg);
/* Type 32: the head and as many records as it counts. */
int nsm_parse_counted(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_raw *msg);
/* Types 27 and 28: the two lengths, at most NSM_LENGTH_PAIR_MAX together,
 * and their data; the whole body is consumed. */
int nsm_parse_length_pair(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_raw *msg);
/* A fixed block: `length` bytes copied to `out`. */
int nsm_parse_bytes(const uint8_t **cursor, uint16_t *remaining, void *out, uint16_t length);
/* The head and the three strings, and every entry of the list inside it. */
int nsm_parse_info(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_info *msg);
/* The entry of a parsed list at *offset, which then moves past it; 0 at the
 * end of the list, else 1. */
int nsm_info_next_entry(const struct ov_nsm_info *msg, uint16_t *offset, struct ov_nsm_raw *entry);

#ifdef __cplusplus
}
#endif

#endif
