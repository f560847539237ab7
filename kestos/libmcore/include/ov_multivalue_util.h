/* Compiled value lists: a compact read-only layout that describes a sequence
 * of fixed-width unsigned numbers by steps, explicit lists, concatenation,
 * repetition, nested sums and windows; and the label map built on three of
 * them. The engine holds no state and allocates nothing: iterators live in
 * the caller's area. Every read is checked against the list's size, since
 * the bytes come from outside the daemon. */
#ifndef MCORE_OV_MULTIVALUE_UTIL_H
#define MCORE_OV_MULTIVALUE_UTIL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MVLIST_MAGIC 0x4d563030u /* "MV00" */
#define MVLIST_MAGIC_SWAPPED 0x3030564du
#define MVLIST_HEADER_SIZE 9
/* Widest value the engine handles (bits); wider lists are refused. */
#define MVLIST_MAX_WORDS 32

/* Result codes of the engine. */
enum mvlist_result {
    MVLIST_OK = 0,
    MVLIST_BAD_LIST = 1,    /* bad header, unknown node kind, inconsistent node */
    MVLIST_SIZE = 2,        /* size mismatch or area too small */
    MVLIST_TOO_WIDE = 3,    /* value area larger than the width */
    MVLIST_END = 4,         /* no more values */
    MVLIST_BEYOND = 5,      /* start beyond the last value */
    MVLIST_WORD_COUNT = 6   /* word count out of range */
};

enum mvlist_node_kind {
    MVNODE_STEP = 1,
    MVNODE_LIST = 2,
    MVNODE_CONCAT = 3,
    MVNODE_REPEAT = 4,
    MVNODE_NESTED_SUM = 5,
    MVNODE_WINDOW = 6
};

/* A compiled value list: its bytes and their number. */
struct mvlist {
    const uint8_t *data;
    size_t size;
};

/* A list that owns a copy of the bytes (NULL when memory ran out). */
struct mvlist *mvlist_new(const void *bytes, size_t size);
void mvlist_free(struct mvlist *list);

int mvlist_check_header(const struct mvlist *list);
int mvlist_width(const struct mvlist *list, uint32_t *bits);
int mvlist_count(const struct mvlist *list, uint64_t *count);
/* The iterator is an opaque header in the caller's area. */
int mvlist_iter_start(const struct mvlist *list, uint64_t start, uint64_t count, void *area,
                      size_t area_size, size_t *needed, size_t value_size);
int mvlist_iter_next(void *iter);
int mvlist_iter_get(const void *iter, void *value, size_t value_size);
int mvlist_value_at(const struct mvlist *list, uint64_t index, void *value, size_t value_size);
int mvlist_find_range(const struct mvlist *list, uint64_t start, uint64_t count, const void *low,
                      const void *high, uint64_t *first, uint64_t *found, void *scratch,
                      size_t scratch_size);
int mvlist_compare(const struct mvlist *list, const void *a, const void *b);
int mvlist_to_words(const struct mvlist *list, const void *node_value, uint32_t *words,
                    size_t word_count);
int mvlist_from_words(const struct mvlist *list, void *value, size_t size, const uint32_t *words,
                      size_t word_count);
int mvlist_from_bytes(const struct mvlist *list, void *value, size_t size, const uint8_t *bytes,
                      size_t byte_count);
/* out = a + b, a - b, a + step x n, all modulo 2^width (node word order). */
int mvlist_value_add(const struct mvlist *list, void *out, const void *a, const void *b);
int mvlist_value_sub(const struct mvlist *list, void *out, const void *a, const void *b);
int mvlist_value_add_steps(const struct mvlist *list, void *out, const void *a, const void *step,
                           uint64_t n);

/* Label map of one tracker set. */
struct mplsmap {
    uint32_t key_words;       /* K: words of a tracker key */
    uint32_t min_prefix_words;
    struct mvlist *trackers;  /* keys, sorted ascending */
    struct mvlist *entries;   /* 64-bit entries, one per tracker */
    struct mvlist *initial_labels; /* 32-bit labels, or none */
};

/* A decoded entry (12 bytes). */
struct mplsmap_record {
    uint16_t a; /* entry bits 32-47 */
    uint16_t b; /* entry bits 24-31 */
    uint32_t c; /* entry bits 0-23 */
    uint32_t d; /* entry bits 48-59 (label stack word) */
};

#define MPLSMAP_ITER_AREA 10000
#define MPLSMAP_PAIR_AREA 20000
#define MPLSMAP_PAIR_MISMATCH (-100)
/* Bounds on what one call walks or hands out: the lists come from outside
 * the daemon, and a short list can describe 2^64 values. */
#define MPLSMAP_MAX_TRACKERS (1u << 24)
#define MPLSMAP_MAX_REPEATS (1u << 16)
#define MPLSMAP_MAX_RECORDS (1u << 22)

/* Takes ownership of the lists; NULL when memory ran out. */
struct mplsmap *mplsmap_new(uint32_t key_words, uint32_t min_prefix_words, struct mvlist *trackers,
                            struct mvlist *entries, struct mvlist *initial_labels);
int mplsmap_nextBatchInitialLabels(struct mplsmap *map, uint32_t max_trackers_to_fetch,
                                   uint64_t *p_start_tracker_index, uint32_t *p_no_trackers_fetched,
                                   uint32_t **pp_trackers_arr, uint32_t *p_initial_labels_arr,
                                   int *p_initial_labels_processed);
int mplsmap_walk_trackers(struct mplsmap *map,
                          void (*callback)(const uint32_t *key, uint32_t words, void *user),
                          void *user);
/* records: a malloc'd array the caller frees, or none when nothing matched.
 * exact: two words (first index, count). */
int mplsmap_lookup(struct mplsmap *map, const uint32_t *key, uint32_t prefix_bits,
                   uint32_t exact[2], uint32_t *count, struct mplsmap_record **records);
int mplsmap_lookup_with_labels(struct mplsmap *map, const uint32_t *key, uint32_t prefix_bits,
                               uint32_t exact[2], uint32_t *count,
                               struct mplsmap_record **records, uint32_t *first_label);
/* The decoded entry at an index (label word ORed with its initial label
 * shifted left 12 when the map has initial labels); 0 or -1. */
int mplsmap_record_at(struct mplsmap *map, uint64_t index, struct mplsmap_record *record);
void mplsmap_free_initial_labels(struct mplsmap *map);
void mplsmap_free(struct mplsmap *map);
int mplsmap_walk_pairs(const struct mvlist *a, size_t value_size_a, const struct mvlist *b,
                       size_t value_size_b, int (*pre_check)(uint64_t count, void *user,
                                                             const struct mvlist *b),
                       int (*batch)(uint32_t counters[2], const uint32_t *value_a,
                                    const uint32_t *value_b, void *user),
                       void (*finish)(void *user), void *user);

#ifdef __cplusplus
}
#endif

#endif
