/* Typed memory: every block of the daemon core is allocated with a memory
 * type, and each thread's context counts the blocks it holds per type. The
 * allocator itself is the C library's; the typing adds accounting and an
 * out-of-memory policy. */
#ifndef PAL_MEMORY_H
#define PAL_MEMORY_H

#include <stddef.h>
#include <stdint.h>

#include "memory_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Highest type id; ids above MTYPE_MAX - 1 are counted as MTYPE_UNKNOWN. */
#define PAL_MEM_TYPE_COUNT (MTYPE_MAX + 1)

/* Handler slots 1 to 7; slot 3 is consulted when the C library runs out. */
#define PAL_MEM_HANDLER_MIN 1
#define PAL_MEM_HANDLER_MAX 7
#define PAL_MEM_HANDLER_OOM 3
/* Reason passed to the out-of-memory handler. */
#define PAL_MEM_REASON_NOMEM 5

/* Returned by pal_mem_stop for a thread without a context. */
#define PAL_MEM_ERR_NO_CONTEXT 9
/* Returned by pal_mem_handler_set for a slot outside 1 to 7. */
#define PAL_MEM_ERR_BAD_SLOT 22

/* A handler answers 0 or 1 to give up (the allocation returns NULL), any
 * other value to have the allocation tried again. */
typedef int (*pal_mem_handler)(int slot, int reason, void *user, int type,
                               void *block, size_t size, size_t size_again);

/* One row of the process-wide type table. */
struct mtype_row {
    uint32_t id;
    const char *name;
    const char *desc;
    uint32_t module;
};

struct pal_mem_type_count {
    const struct mtype_row *row; /* NULL when the id has no row */
    uint32_t count;              /* blocks currently held */
    uint32_t spare;
};

struct pal_mem_ctx {
    struct pal_mem_type_count types[PAL_MEM_TYPE_COUNT];
    void *user;
    pal_mem_handler handlers[PAL_MEM_HANDLER_MAX + 1]; /* index 0 unused */
    int refcount;
};

/* The type table: row 0 is the placeholder, the last row is MTYPE_MAX. */
extern const struct mtype_row mtype_table[];
extern const size_t mtype_table_size;
/* The row of a type id, or NULL. */
const struct mtype_row *mtype_lookup(int type);

struct pal_mem_ctx *pal_mem_start(void);
int pal_mem_stop(void);
/* The calling thread's context, or NULL. */
struct pal_mem_ctx *pal_mem_ctx_get(void);
/* The context that memory dumps read: the first one started in the process
 * unless set otherwise. */
struct pal_mem_ctx *pal_mem_main_ctx(void);
void pal_mem_set_main_ctx(struct pal_mem_ctx *ctx);

int pal_mem_handler_set(int slot, pal_mem_handler handler);
pal_mem_handler pal_mem_handler_get(int slot);

void *pal_mem_alloc(int type, size_t size);
void *pal_mem_zalloc(int type, size_t size);
void *pal_mem_calloc(int type, size_t count, size_t size);
char *pal_mem_strdup(int type, const char *text);
void *pal_mem_zalloc_ctx(struct pal_mem_ctx *ctx, int type, size_t size);
void pal_mem_free(int type, void *block);
void *pal_mem_realloc(int type, void *block, size_t size);
void *pal_mem_realloc_unknown(void *block, size_t size);

/* Blocks of a type held by a context (0 for a NULL context). */
uint32_t pal_mem_count(const struct pal_mem_ctx *ctx, int type);

/* Test seam: replaces malloc/realloc (NULL restores the C library's). */
typedef void *(*pal_mem_malloc_fn)(size_t size);
typedef void *(*pal_mem_realloc_fn)(void *block, size_t size);
void pal_mem_set_system_allocator(pal_mem_malloc_fn m, pal_mem_realloc_fn r);

#ifdef __cplusplus
}
#endif

#endif
