/* locsepd's EID database: EID-prefix-to-locator mappings kept per prefix
 * length as ordered runs of consecutive prefixes that share one locator
 * set, and the address arithmetic on prefix records that the LISP engines
 * share. IPv4 addresses of these prefix records are 32-bit numbers in host
 * order (so that +1 is the next address); IPv6 addresses are 16 bytes in
 * network order. No locks: the holder of a database serialises its use. */
#ifndef LOCSEPD_OV_LISP_DB_H
#define LOCSEPD_OV_LISP_DB_H

#include <stdint.h>

#include "bintree.h"
#include "linklist.h"
#include "prefix.h"

#ifdef __cplusplus
extern "C" {
#endif

struct thread;

#define OV_LISP_DB_SLOTS 129
#define OV_LISP_DB_F_REPLACE 0x01
#define OV_LISP_DB_F_MAP_CACHE 0x02
#define OV_LISP_REC_F_PROXY_REPLY 0x01

#define OV_LISP_LOCATOR_F_REACHABLE 0x02 /* the R bit */
#define OV_LISP_LOCATOR_F_FLAG04 0x04    /* carried from the configuration, used by nothing here */
#define OV_LISP_LOCATOR_F_LOCAL 0x08     /* the L bit */
#define OV_LISP_LOCATOR_ANY UINT32_MAX

/* A locator as a mapping record carries it. */
struct ov_lisp_locator {
    uint8_t priority;
    uint8_t weight;
    uint8_t mpriority;
    uint8_t mweight;
    uint16_t flags;
    struct prefix addr;
};

/* The header fields of a mapping record (or of a local range). */
struct ov_lisp_record_data {
    uint32_t ttl; /* minutes */
    uint8_t locator_count;
    uint8_t mask_len;
    uint8_t act;
    uint8_t a_bit;
    uint16_t reserved;
    uint16_t map_version;
    uint8_t flags; /* OV_LISP_REC_F_* for runs built from a local range */
};

struct ov_lisp_rloc_ref {
    uint32_t count;
    struct prefix registrant;
    uint32_t reg_iface;
};

/* A locator of a set: a copy of the record's locator and who refers to it.
 * It stays in its set while a reference is left. */
struct ov_lisp_db_locator {
    struct ov_lisp_locator loc;
    struct list *refs; /* struct ov_lisp_rloc_ref */
};

struct ov_lisp_rloc_set {
    uint32_t bare_refs;  /* adds of runs with an empty locator list */
    uint32_t runs;       /* runs of the slot holding it; freed at 0 */
    struct list *locators; /* struct ov_lisp_db_locator, by address, no duplicates */
};

struct ov_lisp_db;

struct ov_lisp_db_range {
    struct prefix start;
    uint32_t count;
    struct prefix source;
    uint32_t reg_iface;
    struct ov_lisp_rloc_set *set;
    struct ov_lisp_record_data rec;
    struct ov_lisp_db *db;
    uint32_t offset; /* index of the looked-up prefix, set by the lookups */
};

struct ov_lisp_db_prefix_ctx {
    struct prefix prefix;
    uint32_t span;
    uint32_t references;
    int64_t ttl_left; /* seconds */
    uint32_t phase;
    struct prefix registrant;
    struct ov_lisp_record_data rec;
    struct ov_lisp_db *db; /* its run: ov_lisp_db_ctx_run */
    struct list *pending_queries; /* NULL until the first TTL query */
    struct list *query_timers;    /* struct thread *, cancelled when freed; NULL until used */
    uint32_t counters[13];
};

/* A slot keeps the contexts of all its runs in one tree: a context lies
 * inside one run and the runs never overlap, so splitting and joining runs
 * moves no context and costs one search of each tree, whatever the number
 * of contexts the runs hold (a map server's registrations make one per
 * registered prefix). */
struct ov_lisp_db_slot {
    struct list *runs; /* struct ov_lisp_db_range by start */
    struct bintree *index; /* the list nodes of `runs`, by their runs' starts */
    struct list *sets; /* struct ov_lisp_rloc_set */
    struct bintree *contexts; /* struct ov_lisp_db_prefix_ctx by prefix */
};

struct ov_lisp_db {
    uint8_t flags;
    void *owner;
    struct thread *aging;
    int32_t last_tick; /* the loop clock (ms) at the aging timer's last tick */
    struct ov_lisp_db_slot *slots[OV_LISP_DB_SLOTS];
};

/* ---- address arithmetic --------------------------------------------------- */
int ov_lisp_addr_compare(const struct prefix *a, const struct prefix *b);
void ov_lisp_prefix_increment_by(const struct prefix *start, uint32_t n, struct prefix *out);
int64_t ov_lisp_addr_different(const struct prefix *a, const struct prefix *b);
/* An address between this database's form and the form of the wire and
 * the sockets (an IPv4 address's four bytes in network order); `out` may
 * be `p`. IPv6 is the same in both. */
void ov_lisp_prefix_to_wire(const struct prefix *p, struct prefix *out);
void ov_lisp_prefix_from_wire(const struct prefix *p, struct prefix *out);
int64_t ov_lisp_addr_belong_to_range(const struct prefix *start, uint32_t count, const struct prefix *addr);
/* The most prefixes of length `len` (below 32) a run from an address whose
 * first 32 bits are `first` can hold before the address space ends. */
uint32_t ov_lisp_range_count_max(uint32_t first, uint8_t len);
/* Words in host order, most significant first (1 for IPv4, 4 for IPv6). */
int64_t ov_lisp_prefix_distance(const uint32_t *a, const uint32_t *b, int length);
/* The element equal to `locator` when present (nothing inserted), else NULL. */
void *ov_lisp_rloc_list_insert_sorted(struct list *list, void *locator);

/* The locator to send to: at `position` of the list (0 first; past the
 * end the last one), or with OV_LISP_LOCATOR_ANY the first local or
 * reachable one of an allowed family. NULL when none. */
struct ov_lisp_locator *ov_lisp_locator_select(struct list *locators, uint32_t position, int ipv4, int ipv6);

/* ---- databases -------------------------------------------------------------- */
struct ov_lisp_db *ov_lisp_db_create(void);
/* Whole seconds since the aging timer's last tick, on the loop clock. */
uint32_t ov_lisp_db_since_tick(const struct ov_lisp_db *db);
/* Between these the calling thread's databases take the loop clock as it
 * was at the first hold (a batch of received packets); they nest. */
void ov_lisp_db_clock_hold(void);
void ov_lisp_db_clock_release(void);
void ov_lisp_db_destroy(struct ov_lisp_db *db);
struct ov_lisp_db_range *ov_lisp_db_range_new(const struct prefix *start, uint32_t count, const struct prefix *source);
/* Takes `run` over (kept or freed); `locators` (struct ov_lisp_locator *)
 * stays the caller's. 0, or -1 when memory ran out. */
int ov_lisp_db_insert(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators,
                      struct ov_lisp_db_prefix_ctx **out);
/* The same with `run` only read as the model of what is stored (its count
 * clamped to the family); it stays the caller's and may live on the stack,
 * its set NULL. */
int ov_lisp_db_insert_from(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators,
                           struct ov_lisp_db_prefix_ctx **out);
/* Withdraws the run's prefixes (locators NULL) or the run source's
 * references to `locators` within them; `run` stays the caller's. */
void ov_lisp_db_remove(struct ov_lisp_db *db, struct ov_lisp_db_range *run, struct list *locators);
struct ov_lisp_db_range *ov_lisp_db_find_range(struct ov_lisp_db *db, const struct prefix *p);
int ov_lisp_db_longest_match(struct ov_lisp_db *db, const struct prefix *p, struct list *out, int *out_len);
struct ov_lisp_db_range *db_more_specific_lookup_addr(struct ov_lisp_db *db, const struct prefix *p, struct list *out,
                                                      int start_len, int first_only);
/* The context standing for `p` in `run` (its span covers p), or NULL. */
struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_of(struct ov_lisp_db_range *run, const struct prefix *p);
/* The contexts of a run in prefix order: the first, and the one after `c`
 * (NULL past the last). A run that is not in a database has none. */
struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_first(const struct ov_lisp_db_range *run);
struct ov_lisp_db_prefix_ctx *ov_lisp_db_ctx_next(const struct ov_lisp_db_range *run,
                                                  const struct ov_lisp_db_prefix_ctx *c);
/* The run holding a context, or NULL. */
struct ov_lisp_db_range *ov_lisp_db_ctx_run(const struct ov_lisp_db_prefix_ctx *c);

/* A reader's walk over one slot's contexts in the slot's order (IPv4
 * before IPv6, then by prefix), which it may leave and take up again while
 * the database changes: it holds no context, only the next prefix to read,
 * so it goes on at what the slot holds then. */
struct ov_lisp_db_walk {
    uint8_t len;        /* the slot */
    uint8_t started;    /* `next` holds where it goes on (else the slot's start) */
    uint8_t ended;
    struct prefix next;
};
void ov_lisp_db_walk_begin(struct ov_lisp_db_walk *w, uint8_t len);
/* The context holding the walk's next prefix or, when none does, the
 * first after it; *offset is that prefix's place in the context's span (0
 * for a later context). NULL once the slot has none left. */
struct ov_lisp_db_prefix_ctx *ov_lisp_db_walk_at(const struct ov_lisp_db *db, struct ov_lisp_db_walk *w,
                                                 uint32_t *offset);
/* The walk goes on after prefix `offset` of `c`'s span. */
void ov_lisp_db_walk_past(struct ov_lisp_db_walk *w, const struct ov_lisp_db_prefix_ctx *c, uint32_t offset);

void ov_lisp_db_range_free(void *run);
void ov_lisp_rloc_ref_free(void *ref);
void ov_lisp_rloc_set_free(void *set);
void ov_lisp_db_prefix_ctx_free(void *ctx);
void ov_lisp_locator_free_cb(void *locator);

#ifdef __cplusplus
}
#endif

#endif
