/* locsepd's EID tables: one object per instance id of a configured table,
 * the message of code 3 (add over an instance-id range, delete by table
 * index, the EID-to-RLOC learned-information request), the table's two
 * databases and its learned-statistics hashes. */
#ifndef LOCSEPD_OV_LISP_TABLE_H
#define LOCSEPD_OV_LISP_TABLE_H

#include "hash.h"
#include "ov_lisp.h"
#include "ov_lisp_db.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LISP_TABLE_KEY_ROOM 56
#define OV_LISP_STAT_BUCKETS 1024
#define OV_LISP_DB_AGING_SEC 30
/* EID-to-RLOC requests waiting for the drain event: a library that asks
 * faster than the daemon drains is cut here, not by memory. */
#define OV_LISP_LEARNED_QUEUE_MAX 64
#define OV_LISP_TREP_PAYLOAD (OV_LISP_TREP_RECORDS + OV_LISP_TREP_FIXED_BLOCK_LEN)
#define OV_LISP_TBL_CACHE_F_ON 0x01
/* Tables one add may create: each holds three 1024-bucket hashes, so an
 * instance range of billions from one message would exhaust memory. */
#define OV_LISP_TABLE_RANGE_MAX 4096
/* Registration entries (runs and contexts of db5) a map server keeps for
 * one instance, and for all its instances on the port: records that would
 * add one past either are refused and counted, refreshes of what it holds
 * are not. One forged locator set a record makes one run each. */
#define OV_LISP_MS_SITE_ENTRIES_MAX 131072u
#define OV_LISP_MS_PORT_ENTRIES_MAX 524288u

struct ov_lisp_engine_view;

struct ov_lisp_remote_eid_info {
    struct ov_lisp_db *map_cache;
    /* Thread 0 counts the Map-Replies it takes, the chunks' workers the
     * Map-Requests they send. */
    pthread_mutex_t peer_lock;     /* guards peer_stats and its records */
    struct hash_table *peer_stats; /* struct ov_lisp_peer_learned_stat */
};

struct ov_lisp_ms_learned_stat {
    struct prefix eid;
    struct prefix registrant;
    struct ov_lisp_learned_stat counters;
};

/* Learned counters that a Map-Register adds alike to each of `span`
 * consecutive prefixes from `first` (`each`), and to the last of them
 * (`last`), kept as one record until a reader asks: the first read of a
 * table's statistics adds them into the per-prefix records, in the order
 * the runs were first counted, so that every reader sees the sums (and
 * the records made in the order) that counting prefix by prefix gives. */
struct ov_lisp_ms_stat_run {
    struct prefix first; /* the hash's key: the run's first three fields */
    uint32_t span;
    struct prefix registrant;
    struct ov_lisp_learned_stat each;
    struct ov_lisp_learned_stat last;
    struct ov_lisp_ms_stat_run *next; /* in the order first counted */
};

struct ov_lisp_peer_learned_stat {
    struct prefix peer;
    struct ov_lisp_learned_stat counters;
};

struct ov_lisp_etr_timeout_info {
    struct prefix etr;
    struct ov_lisp_table *table;
    uint8_t refreshed;
    struct thread *timer;
};

/* Begins with {index, instance}: the router's table hash reads them. */
struct ov_lisp_table {
    uint32_t index;
    uint32_t instance;
    uint8_t options; /* OV_LISP_TBL_F_* */
    uint16_t max_records;
    struct list *ms_mrs;
    uint8_t caching;
    uint8_t auth_flags; /* OV_LISP_TBL_A_* */
    uint8_t key_len;
    uint32_t timeout;
    uint8_t key[OV_LISP_TABLE_KEY_ROOM];
    struct list *accept_prefixes;
    uint32_t neg_ttl;
    uint8_t neg_act;
    uint8_t neg_rsvd;
    uint16_t neg_reserved;
    uint16_t map_version;
    struct list *local_ranges;
    /* Deleted ranges whose last registration pass still runs (no child
     * threads): they go with the pass, or with the table before it. */
    struct list *draining_ranges;
    struct list *remote_ranges;
    struct ov_lisp_db *ms_db; /* "db5": received registrations */
    /* Entries (runs and contexts) db5 holds, and the registered records
     * refused because it or the port held their limit (thread 0's). */
    uint32_t ms_entries;
    uint32_t ms_refused;
    int32_t query_stops;
    struct ov_lisp_remote_eid_info *remote;
    struct hash_table *ms_stats;
    /* Counts not yet in ms_stats: every run of one registrant, oldest
     * first. */
    struct hash_table *ms_stat_runs; /* struct ov_lisp_ms_stat_run */
    struct ov_lisp_ms_stat_run *runs_head, *runs_tail;
    struct hash_table *etr_timeouts;
    struct ov_lisp_router *router;
    /* With child threads, thread 0's: what of the table its workers are
     * due fresh copies of (OV_LISP_VIEWS_*), and the port context whose
     * list holds the table until they go. */
    uint8_t views_due;
    struct ov_lisp_thread_ctx *views_owner;
    /* The last copy thread 0 made of what the remote ranges' chunks of a
     * family read (0 IPv4, 1 IPv6), and its generation: a chunk whose
     * worker has that one gets no other until something in it changes. */
    struct ov_lisp_engine_view *views_sent[2];
    uint32_t views_generation[2];
};

/* What a table's copies go to: its remote ranges' running queries, its
 * local ranges' registering chunks. */
#define OV_LISP_VIEWS_REMOTE 0x01
#define OV_LISP_VIEWS_LOCAL 0x02
/* Thread 0, with child threads: what the `which` workers read of `t`
 * changed. They get their fresh copies once the message or event thread 0
 * is handling is done, one a chunk however many changes it made, so a
 * link report of fifty addresses or a burst of locators costs one copy
 * for each chunk, not one for each change. */
void ov_lisp_table_views_due(struct ov_lisp_table *t, uint8_t which);
/* A port context that goes forgets the tables still due. */
void ov_lisp_table_views_forget_all(struct ov_lisp_thread_ctx *c);

int ov_lisp_table_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
struct ov_lisp_table *ov_lisp_table_create(void);
void ov_lisp_table_destroy(struct ov_lisp_table *t);
void ov_lisp_table_ms_mr_advertise(struct ov_lisp_router *r, struct ov_lisp_table *t);
uint32_t ov_lisp_learned_stat_key(void *prefix);

struct ov_lisp_ms_learned_stat *ov_lisp_ms_learned_stat_get(struct ov_lisp_table *t, const struct prefix *registrant,
                                                            const struct prefix *eid);
/* Learned counter `number` added to each of the `span` consecutive
 * prefixes from `first`, and `last_number` (0: none) to the last of them,
 * as ov_lisp_ms_learned_stat_get and ov_lisp_learned_stat_inc prefix by
 * prefix would. */
void ov_lisp_ms_learned_count_run(struct ov_lisp_table *t, const struct prefix *registrant, const struct prefix *first,
                                  uint32_t span, int number, int last_number);
/* Adds the counted runs into the per-prefix records; every reader of
 * ms_stats calls it first. */
void ov_lisp_ms_learned_fold(struct ov_lisp_table *t);
/* Counter `number` (OV_LISP_PEER_*) of the peer's record, made on first use. */
void ov_lisp_peer_learned_count(struct ov_lisp_table *t, const struct prefix *peer, int number);
struct ov_lisp_peer_learned_stat *ov_lisp_peer_learned_stat_remove(struct ov_lisp_table *t, const struct prefix *peer);
struct ov_lisp_etr_timeout_info *ov_lisp_etr_timeout_info_get(struct ov_lisp_table *t, const struct prefix *etr);
void ov_lisp_etr_timeout_info_remove(struct ov_lisp_table *t, const struct prefix *etr);

/* The aging of a table's databases, run by their 30-second timers. */
void ov_lisp_set_db_aging(void (*fn)(struct ov_lisp_db *db));

#ifdef __cplusplus
}
#endif

#endif
