/* Identifier allocators: the 32-bit identifiers of a router (BFD local
 * discriminators) as a sorted list of free ranges, handing out the lowest
 * free value above the last one given, else the lowest free value; and the
 * 16-bit kernel configuration indexes of a port, taken and returned in runs
 * of one range's LSP/PWs so that live sessions never share an index. */
#include <stdlib.h>
#include <string.h>

#include "ov_tpoam.h"
#include "pal_memory.h"

static struct ov_tpoam_id_range *range_new(uint32_t start, uint32_t end)
{
    struct ov_tpoam_id_range *r = pal_mem_zalloc(MTYPE_OV_ID_RANGE, sizeof *r);
    if (r) {
        r->start = start;
        r->end = end;
    }
    return r;
}

static void range_free(void *data) { pal_mem_free(MTYPE_OV_ID_RANGE, data); }

struct ov_tpoam_id_alloc *ov_tpoam_id_alloc_create(uint32_t min, uint32_t max)
{
    struct ov_tpoam_id_alloc *a = pal_mem_zalloc(MTYPE_OV_UNIQUE_ID_GENERATOR, sizeof *a);
    if (!a)
        return NULL;
    a->min = min;
    a->max = max;
    a->free_ranges = list_create();
    if (!a->free_ranges) {
        pal_mem_free(MTYPE_OV_UNIQUE_ID_GENERATOR, a);
        return NULL;
    }
    a->free_ranges->del = range_free;
    ov_tpoam_id_alloc_reset(a);
    return a;
}

void ov_tpoam_id_alloc_reset(struct ov_tpoam_id_alloc *a)
{
    list_remove_all(a->free_ranges);
    if (a->max > a->min) {
        struct ov_tpoam_id_range *r = range_new(a->min + 1, a->max);
        if (r && !listnode_append(a->free_ranges, r))
            range_free(r);
    }
    a->last = a->min;
}

void ov_tpoam_id_alloc_destroy(struct ov_tpoam_id_alloc *a)
{
    if (!a)
        return;
    list_destroy(a->free_ranges);
    pal_mem_free(MTYPE_OV_UNIQUE_ID_GENERATOR, a);
}

uint32_t ov_tpoam_id_alloc_get(struct ov_tpoam_id_alloc *a)
{
    struct listnode *n = a->free_ranges->head;
    if (!n)
        return 0; /* nothing free: 0 is never a valid identifier */
    uint32_t wanted = a->last == a->max ? a->min + 1 : a->last + 1;
    for (; n; n = n->next)
        if (((struct ov_tpoam_id_range *)n->data)->end >= wanted)
            break;
    if (!n)
        n = a->free_ranges->head; /* wrap around */
    struct ov_tpoam_id_range *r = n->data;
    uint32_t got;
    if (wanted > r->start && wanted <= r->end) {
        got = wanted;
        if (wanted == r->end) {
            r->end = wanted - 1;
        } else {
            struct ov_tpoam_id_range *before = range_new(r->start, wanted - 1);
            if (!before)
                return 0;
            if (!listnode_add_before(a->free_ranges, n, before)) {
                range_free(before);
                return 0;
            }
            r->start = wanted + 1;
        }
    } else {
        got = r->start;
        if (r->start == r->end) {
            listnode_free(a->free_ranges, n);
            range_free(r);
        } else {
            r->start++;
        }
    }
    a->last = got;
    return got;
}

void ov_tpoam_id_alloc_put(struct ov_tpoam_id_alloc *a, uint32_t id)
{
    if (id <= a->min || id > a->max)
        return;
    struct listnode *n = a->free_ranges->head;
    for (; n; n = n->next)
        if (((struct ov_tpoam_id_range *)n->data)->end >= id - 1)
            break;
    if (!n) {
        struct ov_tpoam_id_range *r = range_new(id, id);
        if (r && !listnode_append(a->free_ranges, r))
            range_free(r);
        return;
    }
    struct ov_tpoam_id_range *r = n->data;
    if (r->end != 0xFFFFFFFFu && id == r->end + 1) {
        r->end = id;
        struct listnode *next = n->next;
        if (next && id != 0xFFFFFFFFu && ((struct ov_tpoam_id_range *)next->data)->start == id + 1) {
            ((struct ov_tpoam_id_range *)next->data)->start = r->start;
            listnode_free(a->free_ranges, n);
            range_free(r);
        }
    } else if (id != 0xFFFFFFFFu && id + 1 == r->start) {
        r->start = id;
    } else if (id < r->start) {
        struct ov_tpoam_id_range *single = range_new(id, id);
        if (single && !listnode_add_before(a->free_ranges, n, single))
            range_free(single);
    }
}

/* ---- kernel configuration indexes ------------------------------------------------ */

#define INDEX_SPACE 65536u

/* The pool is shared by the port's workers under the master's lock; its
 * blocks live in one array from the process heap, not in a thread's typed
 * allocator. */
int ov_tpoam_index_pool_init(struct ov_tpoam_index_pool *pool)
{
    pool->next = 0;
    pool->room = 8;
    pool->blocks = malloc(pool->room * sizeof *pool->blocks);
    if (!pool->blocks)
        return -1;
    pool->blocks[0].start = 0;
    pool->blocks[0].end = INDEX_SPACE - 1;
    pool->count = 1;
    return 0;
}

void ov_tpoam_index_pool_free(struct ov_tpoam_index_pool *pool)
{
    free(pool->blocks);
    pool->blocks = NULL;
    pool->count = pool->room = 0;
}

static int make_room(struct ov_tpoam_index_pool *pool)
{
    if (pool->count < pool->room)
        return 0;
    uint32_t room = pool->room * 2;
    struct ov_tpoam_index_block *grown = realloc(pool->blocks, room * sizeof *grown);
    if (!grown)
        return -1;
    pool->blocks = grown;
    pool->room = room;
    return 0;
}

static void insert_at(struct ov_tpoam_index_pool *pool, uint32_t at, uint32_t start, uint32_t end)
{
    memmove(&pool->blocks[at + 1], &pool->blocks[at], (pool->count - at) * sizeof *pool->blocks);
    pool->blocks[at].start = start;
    pool->blocks[at].end = end;
    pool->count++;
}

static void remove_at(struct ov_tpoam_index_pool *pool, uint32_t at)
{
    memmove(&pool->blocks[at], &pool->blocks[at + 1], (pool->count - at - 1) * sizeof *pool->blocks);
    pool->count--;
}

static int take_from(struct ov_tpoam_index_pool *pool, uint32_t from, uint32_t count, uint16_t *base)
{
    for (uint32_t i = 0; i < pool->count; i++) {
        struct ov_tpoam_index_block *b = &pool->blocks[i];
        uint32_t start = b->start > from ? b->start : from;
        if (start > b->end || b->end - start + 1 < count)
            continue;
        uint32_t last = start + count - 1;
        if (start == b->start && last == b->end) {
            remove_at(pool, i);
        } else if (start == b->start) {
            b->start = last + 1;
        } else if (last == b->end) {
            b->end = start - 1;
        } else {
            if (make_room(pool) < 0)
                return -1;
            b = &pool->blocks[i];
            uint32_t end = b->end;
            b->end = start - 1;
            insert_at(pool, i + 1, last + 1, end);
        }
        *base = (uint16_t)start;
        pool->next = (last + 1) % INDEX_SPACE;
        return 0;
    }
    return -1;
}

int ov_tpoam_index_pool_get(struct ov_tpoam_index_pool *pool, uint32_t count, uint16_t *base)
{
    if (!pool->blocks || count > INDEX_SPACE)
        return -1;
    if (count == 0) {
        *base = (uint16_t)pool->next;
        return 0;
    }
    /* The lowest free run at or above where the last one ended, else the
     * lowest free run: a returned run is handed out again last. */
    if (take_from(pool, pool->next, count, base) == 0)
        return 0;
    return take_from(pool, 0, count, base);
}

void ov_tpoam_index_pool_put(struct ov_tpoam_index_pool *pool, uint16_t base, uint32_t count)
{
    if (!pool->blocks || count == 0 || (uint32_t)base + count > INDEX_SPACE)
        return;
    uint32_t start = base, end = (uint32_t)base + count - 1;
    uint32_t at = 0;
    while (at < pool->count && pool->blocks[at].start <= end) {
        if (pool->blocks[at].end >= start)
            return; /* overlaps what is free: not a run that was handed out */
        at++;
    }
    int joins_prev = at > 0 && pool->blocks[at - 1].end + 1 == start;
    int joins_next = at < pool->count && end + 1 == pool->blocks[at].start;
    if (joins_prev && joins_next) {
        pool->blocks[at - 1].end = pool->blocks[at].end;
        remove_at(pool, at);
    } else if (joins_prev) {
        pool->blocks[at - 1].end = end;
    } else if (joins_next) {
        pool->blocks[at].start = start;
    } else if (make_room(pool) == 0) {
        insert_at(pool, at, start, end);
    }
}
