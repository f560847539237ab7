/* locsepd's map servers and map resolvers of an EID table: external ones
 * by address, internal ones played by another router of the port, and
 * the message of code 4. */
#ifndef LOCSEPD_OV_LISP_MS_MR_H
#define LOCSEPD_OV_LISP_MS_MR_H

#include "ov_lisp_table.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LISP_MS_MR_KEY_ROOM 63
#define OV_LISP_MS_RECORD_KEY_ROOM 55
#define OV_LISP_MS_MR_F_EXTERNAL 0x01
#define OV_LISP_MS_MR_F_SHA256 0x04
#define OV_LISP_MS_MR_F_UP 0x08
#define OV_LISP_MS_MR_F_COUNTED 0x80 /* a configured one: holds its share of the port's objects */

struct ov_lisp_ms_mr {
    uint32_t index; /* 0 for one made from an advertisement */
    uint8_t flags;  /* OV_LISP_MS_MR_F_* */
    struct prefix addr;
    uint32_t router_index; /* internal: the MS/MR router on the port */
    uint32_t port_id;
    uint8_t key_len;
    uint8_t key[OV_LISP_MS_MR_KEY_ROOM];
    struct hash_table *instances; /* site-list copies only: instance id -> struct ov_lisp_global_table */
    struct ov_lisp_table *table;
};

struct ov_lisp_global_table {
    uint32_t instance;
    struct ov_lisp_db *site_db; /* "db3" */
};

/* What the configuration says of one MS/MR. */
struct ov_lisp_ms_mr_cfg {
    uint8_t flags; /* OV_LISP_MSMR_F_* of the message */
    struct prefix addr;
    uint32_t port_id;
    uint32_t router_index;
    uint8_t key_len;
    const uint8_t *key;
};

int ov_lisp_ms_mr_msg_handler(ov_lisp_msg *msg, uint8_t subcode);

/* The tables of one table index (every instance of its range), under the
 * router's lock; the caller frees `t`. */
struct ov_lisp_tables_of {
    uint32_t index;
    uint32_t n;
    struct ov_lisp_table **t;
};
struct ov_lisp_tables_of ov_lisp_tables_of_index(struct ov_lisp_router *r, uint32_t index);

/* A map server's accept prefix: `count` consecutive prefixes from `addr`
 * it takes registrations for. */
struct ov_lisp_ms_record {
    uint32_t index;
    uint8_t family; /* 2 or 10 */
    uint8_t prefix_len;
    uint8_t addr[16];   /* IPv4 in the first 4 bytes, network order */
    uint8_t addr2[16];  /* the configuration's second address, kept as sent */
    uint32_t count;
    uint8_t key_len;    /* at most OV_LISP_KEY_LEN */
    uint8_t key[OV_LISP_MS_RECORD_KEY_ROOM];
};

int ov_lisp_ms_record_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
void ov_lisp_ms_record_free(void *record);
struct ov_lisp_ms_mr *ov_lisp_ms_mr_create(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t index,
                                           const struct ov_lisp_ms_mr_cfg *cfg);
struct ov_lisp_ms_mr *ov_lisp_ms_mr_from_advertisement(struct ov_lisp_table *t, uint32_t port_id, uint32_t ms_mr_index,
                                                       uint32_t instance, struct ov_lisp_router *ms_mr_router);
void ov_lisp_ms_mr_attach(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m);
void ov_lisp_ms_mr_destroy(void *ms_mr);
struct ov_lisp_ms_mr *ov_lisp_table_active_ms_mr(struct ov_lisp_table *t);
struct ov_lisp_ms_mr *ov_lisp_table_external_ms_mr(struct ov_lisp_table *t);
void ov_lisp_ms_mr_auth_get(const struct ov_lisp_ms_mr *m, uint8_t *algorithm, uint8_t *data_len, uint8_t *key,
                            uint8_t *key_len);
void ov_lisp_ms_mr_advertised_up(uint32_t port_id, uint32_t instance, uint32_t ms_mr_index, struct ov_lisp_router *r,
                                 struct ov_lisp_table *t, struct ov_lisp_router *ms_mr_router);
/* An MS/MR entry comes up (the remote ranges query, the local ranges
 * enter its site database and register) or goes down and is destroyed. */
void ov_lisp_ms_mr_mark_up(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m);
void ov_lisp_ms_mr_take_down(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m);
struct ov_lisp_global_table *ov_lisp_global_table_get(struct ov_lisp_ms_mr *m, struct ov_lisp_table *t, int create);

#ifdef __cplusplus
}
#endif

#endif
