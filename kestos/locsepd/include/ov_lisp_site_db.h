/* locsepd's three uses of the EID database: an ITR table's map cache, a
 * map server's received registrations ("db5") and the site database of
 * one MS/MR and instance ("db3", in the port's site list); the 30-second
 * aging of the first two with the map cache's TTL-expiry Map-Requests, and
 * the map server's ETR timeout. All of it runs on thread 0. */
#ifndef LOCSEPD_OV_LISP_SITE_DB_H
#define LOCSEPD_OV_LISP_SITE_DB_H

#include "ov_lisp_ms_mr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A local EID range as the site databases and the locators see it. The
 * object itself is the local-range code's (message code 6); it reaches
 * this code only through the two operations below. */
struct ov_lisp_local_range;
struct ov_lisp_local_range_view {
    struct ov_lisp_table *table;
    uint32_t index;
    struct prefix start;  /* the first prefix of the whole range */
    uint32_t count;       /* prefixes of the whole range */
    uint32_t ttl;         /* minutes */
    uint8_t proxy_reply;  /* the range answers Map-Requests by proxy */
    struct list **locators; /* the range's configured locators (struct ov_lisp_cfg_locator) */
};
struct ov_lisp_local_range_ops {
    struct ov_lisp_local_range *(*find)(struct ov_lisp_table *t, uint32_t index);
    /* 0 when the view is filled. */
    int (*view)(struct ov_lisp_local_range *range, struct ov_lisp_local_range_view *out);
    /* A locator of `range` was added or deleted: the range registers
     * again, at once when `register_now`. NULL does nothing (a stand-in
     * range has no registration state to read). */
    void (*locators_changed)(struct ov_lisp_local_range *range, int register_now);
};
void ov_lisp_set_local_range_ops(const struct ov_lisp_local_range_ops *ops);
const struct ov_lisp_local_range_ops *ov_lisp_local_range_ops_get(void);

/* What the databases ask of the ITR and packet engines; NULL does nothing. */
struct ov_lisp_site_hooks {
    /* A map-cache context ran out: the table re-resolves its prefixes. */
    void (*eids_expired)(struct ov_lisp_table *t, const struct prefix *first, uint32_t span);
    /* Writes the Map-Request for `eid` of a TTL-expiry query into `s`;
     * its length, 0 when nothing was built. */
    uint32_t (*map_request_encode)(struct ov_lisp_table *t, struct ov_lisp_interface *tx, const struct prefix *eid,
                                   struct stream *s);
};
void ov_lisp_set_site_hooks(const struct ov_lisp_site_hooks *hooks);

/* ---- map cache and db5 ------------------------------------------------------------ */

/* The longest match of `eid` in the table's map cache (ov_lisp_ms_db_match:
 * in its db5): the run, its record data taken from the context of exactly
 * the looked-up prefix (cleared when it has none); NULL on a miss. */
struct ov_lisp_db_range *ov_lisp_map_cache_lookup(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                  const struct prefix *eid);
struct ov_lisp_db_range *ov_lisp_ms_db_match(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                             const struct prefix *eid);
/* `count` prefixes from `start` with `locators` (struct ov_lisp_locator *,
 * the caller's) learned from `source`. 0, or -1 when nothing was stored. */
int ov_lisp_map_cache_add(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t instance,
                          const struct prefix *start, uint32_t count, struct list *locators,
                          const struct prefix *source, const struct ov_lisp_record_data *rec,
                          struct ov_lisp_db_prefix_ctx **out);
/* A registration of `etr` that came in on `iface`; arms the ETR timeout. */
int ov_lisp_ms_register_add(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_interface *iface,
                            uint32_t instance, const struct prefix *start, uint32_t count, struct list *locators,
                            const struct prefix *etr, const struct ov_lisp_record_data *rec,
                            struct ov_lisp_db_prefix_ctx **out);

/* The 30-second tick of a map cache or db5 (the table's aging timers). */
void ov_lisp_db_age(struct ov_lisp_db *db);

/* A TTL-expiry Map-Request run over one map-cache context's span, paced
 * by rate-control row 0 (MTYPE_OV_LISP_MAP_REQUEST_CONTEXT). It hangs in
 * the context's pending queries and goes with the context. */
struct ov_lisp_ttl_query {
    struct ov_lisp_db_prefix_ctx *ctx;
    struct ov_lisp_table *table;
    struct ov_lisp_interface *tx;
    struct prefix current;
    uint32_t total;
    uint32_t sent;
    struct thread *task; /* the burst waiting to run: an event, a retry timer or a parked task */
    uint8_t task_kind;
};

/* The registration limits (OV_LISP_MS_SITE_ENTRIES_MAX and
 * OV_LISP_MS_PORT_ENTRIES_MAX unless set; 0 sets the default back). */
void ov_lisp_ms_limits_set(uint32_t site, uint32_t port);
/* The port's count of db5 entries without a table's, before its db5 goes. */
void ov_lisp_ms_entries_forget(struct ov_lisp_table *t);

/* ---- site databases (db3) ------------------------------------------------------------ */

struct ov_lisp_db *ov_lisp_site_db_get(const struct prefix *ms_mr_addr, uint32_t instance);
/* Longest match and every more specific run holding `p`'s address; 1 when
 * the longest match hit. `out` gets struct ov_lisp_db_range *. */
int ov_lisp_site_db_lookup(const struct prefix *ms_mr_addr, uint32_t instance, const struct prefix *p,
                           struct list *out);
struct ov_lisp_db_range *ov_lisp_site_db_find_range(const struct prefix *ms_mr_addr, uint32_t instance,
                                                    const struct prefix *p);
void ov_lisp_site_db_local_range_add(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m,
                                     struct ov_lisp_local_range *range, struct list *locators);
void ov_lisp_site_db_local_range_remove(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m,
                                        struct ov_lisp_local_range *range, struct list *locators);

#ifdef __cplusplus
}
#endif

#endif
