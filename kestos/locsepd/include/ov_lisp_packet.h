/* locsepd's LISP control messages (RFC 6830, RFC 6833, the Instance-ID
 * LCAF of RFC 8060): encoders that append to a packet stream, decoders of
 * received bytes into records the caller owns, the checksums of an
 * Encapsulated Control Message's inner headers, and the authentication
 * data of Map-Register and Map-Notify.
 *
 * Addresses: EIDs and the locators of mapping records are prefix records
 * of the daemon's own convention (IPv4 as a host-order number, so that +1
 * is the next EID; IPv6 as 16 bytes in network order), what the EID
 * database, the site databases and the map cache keep; the codec converts
 * them at the wire. ITR-RLOCs are addresses the sockets send to and are
 * carried as they are: network order for both families. */
#ifndef LOCSEPD_OV_LISP_PACKET_H
#define LOCSEPD_OV_LISP_PACKET_H

#include "ov_lisp.h"
#include "ov_lisp_db.h"
#include "ov_lisp_sha.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every control message we build fits this, with the ECM's headers. */
#define OV_LISP_PKT_MAX 1430

#define OV_LISP_AFI_NONE 0
#define OV_LISP_AFI_IPV4 1
#define OV_LISP_AFI_IPV6 2
#define OV_LISP_AFI_LCAF 16387
#define OV_LISP_LCAF_INSTANCE_ID 2
#define OV_LISP_LCAF_HEAD 12 /* AFI, Rsvd1, Flags, Type, IID mask-len, Length, Instance ID */

/* Wire flags of a locator. */
#define OV_LISP_LOC_WIRE_L 0x0004
#define OV_LISP_LOC_WIRE_P 0x0002
#define OV_LISP_LOC_WIRE_R 0x0001
/* Beside the configuration's bits of ov_lisp_db.h: a decoded locator
 * whose p bit was set. */
#define OV_LISP_LOCATOR_F_PROBED 0x10

/* First byte of a Map-Request. */
#define OV_LISP_MREQ_A 0x08
#define OV_LISP_MREQ_M 0x04
#define OV_LISP_MREQ_P 0x02
#define OV_LISP_MREQ_S 0x01
#define OV_LISP_MREQ_HEAD 12
#define OV_LISP_IRC_MAX 32 /* IRC is 5 bits: at most 32 ITR-RLOCs */

/* Map-Register and Map-Notify. */
#define OV_LISP_MREG_P 0x08    /* byte 0: proxy Map-Reply */
#define OV_LISP_MREG_M 0x01    /* byte 2: want Map-Notify */
#define OV_LISP_AUTH_OFFSET 16 /* the Authentication Data */
#define OV_LISP_AUTH_KEY_ID_SHA1 1
#define OV_LISP_AUTH_KEY_ID_SHA256 2
#define OV_LISP_ACT_A_WORD 0x1000 /* ACT 0, A set */

#define OV_LISP_IPV4_HDR 20
#define OV_LISP_IPV6_HDR 40
#define OV_LISP_UDP_HDR 8
#define OV_LISP_ECM_HDR 4
#define OV_LISP_INNER_TOS 0xC0
#define OV_LISP_INNER_TTL 32

struct ov_lisp_ms_mr;

/* ---- decoded forms ------------------------------------------------------------ */

/* A mapping record. Its locators are struct ov_lisp_locator, freed with
 * the list. */
struct ov_lisp_record {
    uint32_t ttl; /* minutes */
    uint8_t locator_count;
    uint8_t mask_len;
    uint16_t act_word; /* ACT | A | Reserved, host order */
    uint16_t map_version;
    uint32_t instance; /* 0 without the LCAF */
    struct prefix eid; /* prefix length = mask_len */
    struct list *locators;
};

struct ov_lisp_rloc_prefix {
    uint32_t instance;
    struct prefix addr;
};

struct ov_lisp_map_request_record {
    uint32_t instance;
    struct prefix eid; /* prefix length = the record's mask-len */
};

#define OV_LISP_MREQ_F_PROBE 0x01
#define OV_LISP_MREQ_F_REPLY_RECORD 0x02
#define OV_LISP_MREQ_F_ENCAPSULATED 0x04 /* set by the ECM receiver */
#define OV_LISP_MREQ_F_SMR 0x08

struct ov_lisp_map_request_msg {
    uint8_t flags; /* OV_LISP_MREQ_F_* */
    uint8_t nonce[8];
    uint32_t src_instance;
    struct prefix src_eid; /* family 0 for AFI 0 */
    struct list *itr_rlocs4; /* struct ov_lisp_rloc_prefix */
    struct list *itr_rlocs6;
    struct list *records; /* struct ov_lisp_map_request_record */
    struct ov_lisp_record *reply_record;
};

struct ov_lisp_record *ov_lisp_record_new(void);
void ov_lisp_record_free(struct ov_lisp_record *record);
/* A record held in the caller's storage, its locator list `locators`
 * (not allocated); _clear frees the decoded locators, not the list (and
 * not locators held in the caller's room either). */
void ov_lisp_record_init(struct ov_lisp_record *record, struct list *locators);
void ov_lisp_record_clear(struct ov_lisp_record *record);
struct ov_lisp_rloc_prefix *ov_lisp_rloc_prefix_new(void);
void ov_lisp_rloc_prefix_free(void *entry);
void ov_lisp_map_request_record_free(void *entry);
/* Empty lists with their delete callbacks; -1 when memory ran out. */
int ov_lisp_map_request_msg_init(struct ov_lisp_map_request_msg *req);
/* Frees what the request holds (the struct itself stays the caller's). */
void ov_lisp_map_request_msg_clear(struct ov_lisp_map_request_msg *req);

/* ---- decoders of received bytes ------------------------------------------------ */

/* Each returns the bytes consumed, or -1 after logging why. */
int ov_lisp_eid_prefix_decode(const uint8_t *data, uint32_t length, struct ov_lisp_record *record);
int ov_lisp_locator_decode(const uint8_t *data, uint32_t length, struct ov_lisp_locator *locator);
int ov_lisp_mapping_record_decode(const uint8_t *data, uint32_t length, struct ov_lisp_record *record);
/* Room in the caller's storage for the locators of one record: a map
 * server decodes tens of records a Map-Register, mostly of one locator. */
#define OV_LISP_HELD_LOCATORS 2
struct ov_lisp_held_locators {
    struct ov_lisp_locator loc[OV_LISP_HELD_LOCATORS];
    struct listnode node[OV_LISP_HELD_LOCATORS];
};
/* As ov_lisp_mapping_record_decode into a record of ov_lisp_record_init;
 * when its locators fit `room` they are decoded there and the list takes
 * no delete callback (ov_lisp_record_clear then only empties it), else
 * they are allocated as usual. */
int ov_lisp_mapping_record_decode_held(const uint8_t *data, uint32_t length, struct ov_lisp_record *record,
                                       struct ov_lisp_held_locators *room);
/* A Map-Request's address: AFI 0, 1 or 2, or the Instance-ID LCAF
 * around one of them. AFI 0 gives family 0. */
int ov_lisp_addr_decode(const uint8_t *data, uint32_t length, struct prefix *address, uint32_t *instance);
/* 1 when the request is usable, 0 when it is dropped. `req` must have
 * been initialised; what it holds stays the caller's either way. */
int ov_lisp_map_request_decode(uint32_t length, const uint8_t *header, struct ov_lisp_map_request_msg *req);

/* ---- encoders ------------------------------------------------------------------ */

/* Each appends at the stream's put position and returns the bytes
 * written; -1 when the stream refused a field (the message is then not
 * whole and must not go). */
int ov_lisp_eid_afi_lcaf_encode(struct stream *s, uint32_t instance, const struct prefix *eid);
int ov_lisp_rloc_afi_encode(struct stream *s, const struct prefix *addr);
int ov_lisp_ecm_hdr_encode(struct stream *s);
int ov_lisp_inner_ip_hdr_encode(struct stream *s, const struct prefix *source, const struct prefix *destination);
int ov_lisp_udp_hdr_encode(struct stream *s, uint16_t source_port, uint16_t destination_port);
int ov_lisp_locator_encode(struct stream *s, const struct ov_lisp_locator *locator, int probe_reply, int probed);
/* `locators` holds struct ov_lisp_locator, or structs that begin with one
 * (the database's struct ov_lisp_db_locator); NULL for none. */
int ov_lisp_mapping_record_encode(struct stream *s, uint32_t instance, uint32_t ttl, uint16_t map_version,
                                  const struct prefix *eid, struct list *locators, uint16_t act_word,
                                  int probe_reply, int probed, uint8_t rsvd);
int ov_lisp_eid_record_encode(struct stream *s, uint32_t instance, const struct prefix *eid);
int ov_lisp_map_notify_hdr_encode(struct stream *s);

/* The length estimates the 1430-byte budget is kept with. */
uint32_t ov_lisp_locator_record_len_get(const struct ov_lisp_locator *locator);
uint32_t ov_lisp_record_eid_len_get(uint32_t instance, const struct prefix *eid);
uint32_t ov_lisp_record_len_get(uint32_t instance, const struct prefix *eid, struct list *locators);

/* What Map-Requests and Map-Registers are built from: the parts of a
 * local EID range the codec reads. */
#define OV_LISP_LOCAL_F_IFACE_RLOCS 0x01   /* use all interface addresses as locators */
#define OV_LISP_LOCAL_F_PROXY_REPLY 0x02
#define OV_LISP_LOCAL_F_NOTIFY_QUICK 0x04  /* want Map-Notify during quick registration */
#define OV_LISP_LOCAL_F_NOTIFY_ALWAYS 0x08
struct ov_lisp_local_view {
    uint8_t flags;     /* OV_LISP_LOCAL_F_* */
    struct prefix first; /* the first EID, with the range's prefix length */
    uint32_t count;    /* EIDs of the range */
    uint32_t ttl;
    uint16_t max_records;  /* per Map-Register */
    uint32_t quick_left;   /* quick registrations remaining */
    struct list *locators; /* struct ov_lisp_locator (or led by one) */
};

#define OV_LISP_MREQ_WANT_REPLY_RECORD 0x01
#define OV_LISP_MREQ_WANT_PROBE 0x02
struct ov_lisp_map_request_args {
    uint8_t flags; /* OV_LISP_MREQ_WANT_* of the remote range */
    uint32_t instance;
    uint64_t nonce;
    struct prefix eid; /* the EID asked for, with the range's prefix length */
    const struct ov_lisp_local_view *local; /* NULL: the table has none */
    struct ov_lisp_router *router;          /* whose interface addresses are ITR-RLOCs */
    const struct prefix *iface_addr;        /* the sending interface's address */
    /* A worker's pass: the router's ITR-RLOCs as thread 0 gathered them
     * (the router's interfaces are thread 0's); NULL: gathered from `router`. */
    const struct prefix *rlocs;
    uint32_t rloc_count;
};
int ov_lisp_map_request_encode(struct stream *s, const struct ov_lisp_map_request_args *args);
/* The router's interface addresses but IPv6 link-local ones, ordered,
 * without duplicates, at most `max`; returns how many went to `out`. */
uint32_t ov_lisp_router_rlocs_gather(struct ov_lisp_router *r, struct prefix *out, uint32_t max);

/* A registration pass's position, advanced by each Map-Register. */
struct ov_lisp_map_register_pos {
    struct prefix current;        /* the next EID to register */
    uint32_t registered;          /* EIDs registered in this pass */
    struct ov_lisp_db *db;        /* where each EID's locator set is found; NULL: the range's own */
    struct ov_lisp_db_range *run; /* the cached run of the current EID */
};
int ov_lisp_register_record_encode(struct stream *s, uint32_t instance, const struct ov_lisp_local_view *local,
                                   const struct prefix *eid, struct list *locators);
int ov_lisp_map_register_encode(struct stream *s, uint32_t instance, const struct ov_lisp_local_view *local,
                                const struct ov_lisp_ms_mr *ms, struct ov_lisp_map_register_pos *pos);
/* The Map-Notify answering the Map-Register of `reg_len` bytes at `reg`:
 * its header, the Map-Register's bytes from 3 on, signed anew. */
int ov_lisp_map_notify_encode(struct stream *s, const uint8_t *reg, uint32_t reg_len, int which, const uint8_t *key,
                              uint8_t key_len);

/* ---- inner headers of an ECM ----------------------------------------------------- */

/* Fills the inner IP length, the UDP length and the checksums of the ECM
 * of `length` bytes at `ecm` (its Map-Request complete). 0, or -1 when the
 * bytes are no ECM we built. */
int ov_lisp_ecm_finish(uint8_t *ecm, uint32_t length);
/* A received ECM's inner headers: the IPv4 header checksum always, the
 * UDP checksum unless it is zero. The bytes past the ECM header, the
 * inner family and the offset of the LISP message are given back. */
#define OV_LISP_ECM_OK 0
#define OV_LISP_ECM_SHORT 1
#define OV_LISP_ECM_BAD_IP 2
#define OV_LISP_ECM_BAD_IP_SUM 3
#define OV_LISP_ECM_BAD_UDP_SUM 4
int ov_lisp_ecm_check(const uint8_t *ecm, uint32_t length, uint8_t *family, uint32_t *lisp_offset);

/* ---- authentication data ---------------------------------------------------------- */

/* The HMAC of `which` over `length` bytes of `text`, with the pads of the
 * calling thread's last key kept for the next message under the same key;
 * an OV_SHA_ result. */
int ov_lisp_hmac(int which, const uint8_t *text, uint32_t length, const uint8_t *key, uint8_t key_len,
                 uint8_t digest[OV_USHA_MAX_HASH_SIZE]);

/* Signs the message of `length` bytes whose Authentication Data is still
 * zero: the HMAC over all of it, copied in from byte 16. 0, or -1 when the
 * field does not fit the message. */
int ov_lisp_auth_sign(uint8_t *msg, uint32_t length, int which, const uint8_t *key, uint8_t key_len);
#define OV_LISP_AUTH_OK 0
#define OV_LISP_AUTH_SHORT 1    /* the field stated does not fit the message */
#define OV_LISP_AUTH_BAD_LEN 2  /* not the configured length */
#define OV_LISP_AUTH_MISMATCH 3
/* Checks a received Map-Register or Map-Notify against the checker's hash,
 * data length and key; the Key ID received is not examined. The field is
 * left zero, as the Map-Notify built from it wants it. */
int ov_lisp_auth_check(uint8_t *msg, uint32_t length, int which, uint8_t data_len, const uint8_t *key,
                       uint8_t key_len);

#ifdef __cplusplus
}
#endif

#endif
