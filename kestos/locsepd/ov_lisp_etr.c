/* The ETR side of a local range's chunk: its registration record, started
 * on the chunk's worker. */
#include "ov_lisp_local_range.h"

int ov_lisp_etr_register_start(struct ov_lisp_local_ctx *ctx)
{
    struct ov_lisp_local_range *c = ctx ? ctx->chunk : NULL;
    if (!c)
        return 1;
    c->quick_count = 0;
    /* A range being deleted has had its last pass once it was sent. */
    return (c->flags & OV_LISP_LR_F_DELETING) != 0;
}
