/* locsepd's remote EID ranges (message code 5): the runs of EID prefixes an
 * ITR resolves, cut into chunks over the child threads, with the resolved
 * and answered bitmaps the Map-Replies fill. */
#ifndef LOCSEPD_OV_LISP_REMOTE_RANGE_H
#define LOCSEPD_OV_LISP_REMOTE_RANGE_H

#include "ov_lisp.h"
#include "ov_lisp_db.h"
#include "ov_lisp_table.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A range of more prefixes than this is cut into one chunk per child thread. */
#define OV_LISP_REMOTE_CHUNK_MIN 50000
/* Keep sending until resolved with an interval of 0 queries every 5 seconds. */
#define OV_LISP_REMOTE_QUERY_DEFAULT 5
/* EIDs one range may hold: each range keeps two bitmaps of its count, so
 * a count of billions from one frame would take a gigabyte per instance. */
#define OV_LISP_REMOTE_RANGE_MAX (1u << 20)

#define OV_LISP_RR_F_MAP_REPLY 0x01
#define OV_LISP_RR_F_UNTIL_RESOLVED 0x04
#define OV_LISP_RR_F_RESOLVED 0x08

struct ov_lisp_remote_range;

/* What travels to a worker in plug-in messages 4 and 5. */
struct ov_lisp_engine_view;

struct ov_lisp_remote_ctx {
    struct ov_lisp_engine_view *view; /* posted copies only: what the worker takes over */
    struct ov_lisp_router *router;
    struct ov_lisp_table *table;
    struct ov_lisp_interface *tx;
    struct ov_lisp_remote_range *chunk;
    void *handler;
};

/* The object in the table's list is the first chunk; the others exist only
 * while queries run on several threads. */
struct ov_lisp_remote_range {
    uint32_t index;
    struct prefix start; /* IPv4 addresses host order, as the EID database walks them */
    uint32_t count;
    uint32_t total;
    uint8_t flags; /* OV_LISP_RR_F_* */
    uint32_t resolve_interval;
    uint32_t query_interval;
    uint32_t *resolved; /* bitmaps of `total` bits, prefix 0 the top bit of word 0 */
    uint32_t *answered;
    uint32_t resolved_count;
    struct thread *timers[2];
    struct list *timer_list;
    struct list *wait_list;
    struct ov_lisp_table *table;
    void *query; /* the ITR engine's record of the range's queries */
    uint32_t offset;
    uint32_t worker;
    uint8_t served; /* a worker has had the chunk: it stays with that one */
    struct ov_lisp_remote_ctx *ctx;
    struct ov_lisp_remote_range *next;
    struct ov_lisp_remote_range *first;
    uint32_t live; /* of the first chunk: chunks whose release is still to come */
    struct listnode *held; /* the worker's own: its node in the worker's held list */
    /* Thread 0's: the generation of the table's copy its worker was sent
     * last (0: none, or not known). */
    uint32_t view_generation;
};

/* The settings of an add, as they came. */
struct ov_lisp_remote_cfg {
    uint8_t flags; /* OV_LISP_RMT_F_* of the message */
    uint8_t prefix_len;
    uint8_t addr[16];
    uint32_t count;
    uint32_t resolve_interval;
    uint32_t query_interval;
};

int ov_lisp_remote_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
/* The table's range of `index`, or NULL. */
struct ov_lisp_remote_range *ov_lisp_table_remote_range(struct ov_lisp_table *t, uint32_t index);
struct ov_lisp_remote_range *ov_lisp_remote_range_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                         uint32_t index, const struct ov_lisp_remote_cfg *cfg);
void ov_lisp_remote_range_activate(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_remote_range *rr);
void ov_lisp_remote_range_query_start(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                      struct ov_lisp_remote_range *rr);
void ov_lisp_remote_range_query_stop(struct ov_lisp_table *t, void *handler, struct ov_lisp_remote_range *rr, int stop,
                                     int release);
/* 0, or 25 when the table has no such range. */
int ov_lisp_remote_range_delete(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t index);
void ov_lisp_remote_range_free(void *range);
void ov_lisp_remote_range_chunk_release(void *ctx);
/* A posted copy of a chunk's context (and the view it carries) that no
 * worker took. */
void ov_lisp_remote_ctx_copy_free(void *ctx);
/* The prefixes newly resolved (the caller adds them to counter 40). */
uint32_t ov_lisp_remote_range_mark_resolved(struct ov_lisp_router *r, uint32_t instance, const struct prefix *p,
                                            struct ov_lisp_table *t, struct list *locators,
                                            const struct prefix *source, const struct ov_lisp_record_data *rec);
/* The prefixes that lost their resolution (the caller subtracts them). */
uint32_t ov_lisp_remote_range_mark_unresolved(struct ov_lisp_router *r, uint32_t instance, const struct prefix *p,
                                              struct ov_lisp_table *t, struct list *locators,
                                              const struct prefix *source, const struct ov_lisp_record_data *rec);
/* Thread 0, after a change of what a query's copy of the table holds
 * (the table's MS/MRs, its local ranges and their locators, the router's
 * addresses): the worker of each chunk whose queries run gets a fresh copy
 * for its next passes, once thread 0's turn ends (ov_lisp_table_views_due).
 * The _router form does it for every table of `r`. */
void ov_lisp_remote_range_views_changed(struct ov_lisp_table *t);
void ov_lisp_remote_range_router_views_changed(struct ov_lisp_router *r);
/* The copies due: each running chunk whose worker lacks what the table
 * holds now gets one. */
void ov_lisp_remote_range_views_send(struct ov_lisp_table *t);
/* What plug-in messages 4 and 5 do on the worker that gets them. */
void ov_lisp_remote_range_on_start(void *ctx, int already_queued);
/* The chunk's query takes the posted view over; no pass starts. */
void ov_lisp_remote_range_on_view(void *ctx);
void ov_lisp_remote_range_on_stop(void *ctx, void *range, uint8_t flags);
/* A thread's end, on that thread: the queries its loop holds stop. */
void ov_lisp_remote_range_held_stop(struct ov_lisp_port_ctx *p);
void ov_lisp_local_range_held_stop(struct ov_lisp_port_ctx *p);
int ov_lisp_bitmap_test(const uint32_t *map, uint32_t bit);
void ov_lisp_bitmap_clear(uint32_t *map, uint32_t bit);
void ov_lisp_bitmap_fill(uint32_t *map, uint32_t bits, int ones);

/* Thread 0 sets and clears OV_LISP_RR_F_RESOLVED of a first chunk as Map-Replies
 * and expiries come, while the workers of its chunks read the flags in their
 * passes: the word is read and written atomically.  Release/acquire so a worker
 * that sees the flag also sees the resolved bits written before it. */
static inline uint8_t ov_lisp_rr_flags(const struct ov_lisp_remote_range *rr)
{
    return __atomic_load_n(&rr->flags, __ATOMIC_ACQUIRE);
}

static inline void ov_lisp_rr_resolved_set(struct ov_lisp_remote_range *rr, int resolved)
{
    if (resolved)
        __atomic_fetch_or(&rr->flags, (uint8_t)OV_LISP_RR_F_RESOLVED, __ATOMIC_RELEASE);
    else
        __atomic_fetch_and(&rr->flags, (uint8_t)~OV_LISP_RR_F_RESOLVED, __ATOMIC_RELEASE);
}

/* The ITR side of a chunk's queries: started on the chunk's worker, and
 * cancelled (released with `release`) there. */
void ov_lisp_itr_range_query_start(struct ov_lisp_remote_ctx *ctx);
/* The posted view becomes the chunk's query's (a chunk without one leaves
 * it in the context). */
void ov_lisp_itr_range_view_take(struct ov_lisp_remote_ctx *ctx);
void ov_lisp_itr_range_timers_cancel(struct ov_lisp_remote_range *chunk, void *handler, int release);
/* The Map-Request of a TTL-expiry query for `eid` (the site databases'
 * hook): the table's first local range as Source-EID and record, the
 * remote range holding `eid` deciding the Map-Reply record. Its length, 0
 * when nothing was built. */
uint32_t ov_lisp_itr_ttl_map_request_encode(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                            const struct prefix *eid, struct stream *s);

#ifdef __cplusplus
}
#endif

#endif
