/* The records of an EID table in locsepd's learned-information replies. */
#ifndef LOCSEPD_OV_LISP_LEARNED_H
#define LOCSEPD_OV_LISP_LEARNED_H

#include "ov_lisp.h"
#include "ov_lisp_db.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where the records of one table stand in an answer made over several
 * steps (the channel drains between them, and the table may change). It
 * holds keys, not the table's objects: the database walk its next prefix,
 * the unresolved prefixes their range's index and the prefix's place, the
 * statistics the EIDs they had when they began. */
struct ov_lisp_learned_walk {
    uint8_t phase; /* 0 the map cache or db5, 1 the unresolved prefixes or the statistics */
    struct ov_lisp_db_walk db;
    uint8_t range_started;
    uint32_t range_index;
    uint32_t ranges_done;
    uint32_t range_at;
    uint8_t stats_taken;
    struct prefix *stats;
    uint32_t stat_count;
    uint32_t stat_at;
};
void ov_lisp_learned_walk_begin(struct ov_lisp_learned_walk *w);
/* Frees what the walk holds and begins it again. */
void ov_lisp_learned_walk_end(struct ov_lisp_learned_walk *w);

/* Packs the table's records of the request's kind (sub-code 8: the map
 * cache's live mappings, then the unresolved prefixes of its remote
 * ranges; 10: db5's live registrations, then the map-server statistics)
 * into the reply from where `w` stands, until the packer has sent
 * `frames_end` frames (between records): 1 when the table's records are
 * all packed, 0 when they go on in a later step. What a router without its
 * own learned-records hook answers with. */
int ov_lisp_table_learned_step(struct ov_lisp_router *r, void *table, uint8_t subcode, void *packer,
                               struct ov_lisp_learned_walk *w, uint32_t frames_end);

#ifdef __cplusplus
}
#endif

#endif
