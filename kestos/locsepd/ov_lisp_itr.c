/* The ITR side of a remote range's chunk: its query record, started and
 * cancelled on the chunk's worker. */
#include "linklist.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_packet.h"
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

uint32_t ov_lisp_itr_ttl_map_request_encode(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                            const struct prefix *eid, struct stream *s)
{
    if (!t || !eid || !s)
        return 0;
    struct ov_lisp_map_request_args args = {0};
    args.instance = t->instance;
    args.nonce = ov_lisp_nonce_next();
    args.eid = *eid;
    args.router = t->router;
    args.iface_addr = tx ? &tx->started_addr : NULL;
    for (struct listnode *n = t->remote_ranges ? t->remote_ranges->head : NULL; n; n = n->next) {
        struct ov_lisp_remote_range *rr = n->data;
        if (rr && rr->start.prefixlen == eid->prefixlen && ov_lisp_addr_belong_to_range(&rr->start, rr->total, eid) >= 0) {
            if (rr->flags & OV_LISP_RR_F_MAP_REPLY)
                args.flags |= OV_LISP_MREQ_WANT_REPLY_RECORD;
            break;
        }
    }
    struct ov_lisp_local_view local;
    struct ov_lisp_local_range *lr = t->local_ranges && t->local_ranges->head ? t->local_ranges->head->data : NULL;
    if (lr) {
        ov_lisp_local_range_packet_view(lr, &local);
        args.local = &local;
    }
    int len = ov_lisp_map_request_encode(s, &args);
    return len > 0 ? (uint32_t)len : 0;
}
