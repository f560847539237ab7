/* The ITR side of a remote range's chunk: its query record, started and
 * cancelled on the chunk's worker. */
#include "ov_lisp_remote_range.h"
#include "pal_memory.h"
#include "thread.h"

struct ov_lisp_itr_query {
    uint32_t starts; /* how often the chunk's queries were (re)started */
    uint32_t stops;  /* stops that kept the chunk */
};

void ov_lisp_itr_range_query_start(struct ov_lisp_remote_ctx *ctx)
{
    struct ov_lisp_remote_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return;
    if (!c->query && (c->query = pal_mem_zalloc(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, sizeof(struct ov_lisp_itr_query))) ==
                         NULL)
        return;
    ((struct ov_lisp_itr_query *)c->query)->starts++;
}

void ov_lisp_itr_range_timers_cancel(struct ov_lisp_remote_range *chunk, void *handler, int release)
{
    (void)handler;
    if (!chunk)
        return;
    for (int i = 0; i < 2; i++)
        if (chunk->timers[i]) {
            thread_cancel(chunk->timers[i]);
            chunk->timers[i] = NULL;
        }
    if (!chunk->query)
        return;
    if (release) {
        pal_mem_free(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, chunk->query);
        chunk->query = NULL;
    } else {
        ((struct ov_lisp_itr_query *)chunk->query)->stops++;
    }
}
