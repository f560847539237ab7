/* Typed allocator with per-thread accounting. */
#include "pal_memory.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

/* Hands out C library memory while keeping, in a context owned by each thread, a count of blocks
   held per type. A thread has to start its context before allocating, since allocation without one
   yields NULL, and stop it at the end. Failed system calls go through one retry helper that asks
   the context's out-of-memory handler, and the allocation loops until it succeeds or the handler
   gives up. The main context pointer and the system allocator pointers are shared by the whole
   process and changed without a lock. */
static __thread struct pal_mem_ctx *pal_mem_thread_ctx;
static struct pal_mem_ctx *pal_mem_main;
static pal_mem_malloc_fn pal_mem_sys_malloc = malloc;
static pal_mem_realloc_fn pal_mem_sys_realloc = realloc;

/* Blocks are still released with free(), so a replacement must return memory that free() accepts. */
void pal_mem_set_system_allocator(pal_mem_malloc_fn m, pal_mem_realloc_fn r)
{
    pal_mem_sys_malloc = m ? m : malloc;
    pal_mem_sys_realloc = r ? r : realloc;
}

/* Ids above MTYPE_MAX - 1 (and negative ones) are accounted as unknown. */
static int pal_mem_account_type(int type)
{
    return (type < 0 || type > MTYPE_MAX - 1) ? MTYPE_UNKNOWN : type;
}

struct pal_mem_ctx *pal_mem_start(void)
{
    assert(pal_mem_thread_ctx == NULL);
    struct pal_mem_ctx *ctx = pal_mem_sys_malloc(sizeof *ctx);
    if (ctx == NULL) {
        return NULL;
    }
    memset(ctx, 0, sizeof *ctx);
    /* Starts at 1 to skip the placeholder row. Each id is used directly as an index into types, so
       no row may carry an id above MTYPE_MAX. */
    for (size_t i = 1; i < mtype_table_size; ++i) {
        const struct mtype_row *row = &mtype_table[i];
        ctx->types[row->id].row = row;
        if (row->id == MTYPE_MAX) {
            break;
        }
    }
    /* The context is itself an allocated block, so it counts itself. */
    ctx->types[MTYPE_MEM_CONTEXT].count = 1;
    pal_mem_thread_ctx = ctx;
    /* Filled only when empty: later threads leave the first context in place, and once that one is
       freed the next start takes over. */
    if (pal_mem_main == NULL) {
        pal_mem_main = ctx;
    }
    return ctx;
}

int pal_mem_stop(void)
{
    struct pal_mem_ctx *ctx = pal_mem_thread_ctx;
    if (ctx == NULL) {
        return PAL_MEM_ERR_NO_CONTEXT;
    }
    pal_mem_thread_ctx = NULL;
    /* Zero means nobody else holds the context. Otherwise the thread merely lets go and the count
       falls by one, leaving the memory for the remaining holders. */
    if (ctx->refcount == 0) {
        if (pal_mem_main == ctx) {
            pal_mem_main = NULL;
        }
        memset(ctx, 0, sizeof *ctx);
        free(ctx);
    } else {
        ctx->refcount--;
    }
    return 0;
}

struct pal_mem_ctx *pal_mem_ctx_get(void)
{
    return pal_mem_thread_ctx;
}

struct pal_mem_ctx *pal_mem_main_ctx(void)
{
    return pal_mem_main;
}

void pal_mem_set_main_ctx(struct pal_mem_ctx *ctx)
{
    pal_mem_main = ctx;
}

int pal_mem_handler_set(int slot, pal_mem_handler handler)
{
    assert(pal_mem_thread_ctx != NULL);
    if (slot < PAL_MEM_HANDLER_MIN || slot > PAL_MEM_HANDLER_MAX) {
        return PAL_MEM_ERR_BAD_SLOT;
    }
    pal_mem_thread_ctx->handlers[slot] = handler;
    return 0;
}

pal_mem_handler pal_mem_handler_get(int slot)
{
    if (pal_mem_thread_ctx == NULL || slot < PAL_MEM_HANDLER_MIN || slot > PAL_MEM_HANDLER_MAX) {
        return NULL;
    }
    return pal_mem_thread_ctx->handlers[slot];
}

/* Asks the out-of-memory handler whether to try again. */
static int pal_mem_retry(struct pal_mem_ctx *ctx, int type, void *block, size_t size)
{
    pal_mem_handler h = ctx->handlers[PAL_MEM_HANDLER_OOM];
    if (h == NULL) {
        return 0;
    }
    int answer = h(PAL_MEM_HANDLER_OOM, PAL_MEM_REASON_NOMEM, ctx->user, type, block, size, size);
    return answer != 0 && answer != 1;
}

void *pal_mem_zalloc_ctx(struct pal_mem_ctx *ctx, int type, size_t size)
{
    if (ctx == NULL) {
        return NULL;
    }
    type = pal_mem_account_type(type);
    void *block;
    while ((block = pal_mem_sys_malloc(size)) == NULL) {
        if (!pal_mem_retry(ctx, type, NULL, size)) {
            return NULL;
        }
    }
    memset(block, 0, size);
    ctx->types[type].count++;
    return block;
}

void *pal_mem_alloc(int type, size_t size)
{
    struct pal_mem_ctx *ctx = pal_mem_thread_ctx;
    if (ctx == NULL) {
        return NULL;
    }
    type = pal_mem_account_type(type);
    void *block;
    while ((block = pal_mem_sys_malloc(size)) == NULL) {
        if (!pal_mem_retry(ctx, type, NULL, size)) {
            return NULL;
        }
    }
    ctx->types[type].count++;
    return block;
}

void *pal_mem_zalloc(int type, size_t size)
{
    return pal_mem_zalloc_ctx(pal_mem_thread_ctx, type, size);
}

void *pal_mem_calloc(int type, size_t count, size_t size)
{
    /* A product that wraps would hand out a block smaller than asked for. */
    if (size != 0 && count > SIZE_MAX / size) {
        return NULL;
    }
    return pal_mem_zalloc(type, count * size);
}

char *pal_mem_strdup(int type, const char *text)
{
    if (text == NULL) {
        return NULL;
    }
    size_t n = strlen(text) + 1;
    char *copy = pal_mem_alloc(type, n);
    if (copy != NULL) {
        memcpy(copy, text, n);
    }
    return copy;
}

void pal_mem_free(int type, void *block)
{
    struct pal_mem_ctx *ctx = pal_mem_thread_ctx;
    if (block == NULL) {
        return;
    }
    if (ctx != NULL) {
        /* The count drops in the calling thread's context, so counts balance only if the block is
           freed with its own type on the thread that was charged for it. */
        ctx->types[pal_mem_account_type(type)].count--;
    }
    free(block);
}

void *pal_mem_realloc(int type, void *block, size_t size)
{
    struct pal_mem_ctx *ctx = pal_mem_thread_ctx;
    /* Size 0 frees the block, so a NULL result here is not a failure. */
    if (size == 0) {
        pal_mem_free(type, block);
        return NULL;
    }
    if (block == NULL) {
        return pal_mem_alloc(type, size);
    }
    if (ctx == NULL) {
        return NULL;
    }
    type = pal_mem_account_type(type);
    /* Taken off before the attempt and put back on both ways out, so a resize leaves the count
       unchanged; a handler called meanwhile sees it one lower. */
    ctx->types[type].count--;
    void *moved;
    while ((moved = pal_mem_sys_realloc(block, size)) == NULL) {
        if (!pal_mem_retry(ctx, type, block, size)) {
            /* The old block stays valid and counted. */
            ctx->types[type].count++;
            return NULL;
        }
    }
    ctx->types[type].count++;
    return moved;
}

void *pal_mem_realloc_unknown(void *block, size_t size)
{
    return pal_mem_realloc(MTYPE_UNKNOWN, block, size);
}

uint32_t pal_mem_count(const struct pal_mem_ctx *ctx, int type)
{
    if (ctx == NULL) {
        return 0;
    }
    return ctx->types[pal_mem_account_type(type)].count;
}
