/* locsepd's ETR engine: registration passes of local EID ranges to the
 * table's external MS/MRs with their quick and periodic timers, the
 * Map-Notify check, and Map-Replies for Map-Requests of its EIDs. */
#ifndef LOCSEPD_OV_LISP_ETR_H
#define LOCSEPD_OV_LISP_ETR_H

#include "ov_lisp_itr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One registration pass of a local range's chunk, hung in the chunk's
 * wait list like a query. */
struct ov_lisp_map_register_ctx {
    struct ov_lisp_pass_task task;
    struct ov_lisp_map_register_pos pos;
    uint32_t count;
    struct ov_lisp_local_range *range;
    struct ov_lisp_interface *tx;
    struct ov_lisp_table *table;
};

void ov_lisp_etr_register_all(struct ov_lisp_interface *tx, struct ov_lisp_router *r, struct ov_lisp_table *t);
void ov_lisp_etr_register_table(struct ov_lisp_interface *tx, struct ov_lisp_table *t, struct ov_lisp_router *r);
int ov_lisp_etr_register_round(struct ov_lisp_map_register_ctx *ctx);
void ov_lisp_etr_register_stop_all(struct ov_lisp_router *r, struct ov_lisp_table *t);
void ov_lisp_etr_register_stop_table(struct ov_lisp_router *r, struct ov_lisp_table *t);
/* Map-Registers of TTL 0 for the EIDs the router's (the table's) local
 * ranges register, to each external MS/MR (`only`: to that one), before
 * the router, table or MS/MR goes: as many as one registration pass sends
 * for the whole daemon message (the thread context's `withdrawal_left`),
 * under the port's Map-Register credit, once the workers' passes of those
 * ranges have stopped (ov_lisp_local_range_withdrawing). */
void ov_lisp_etr_deregister_all(struct ov_lisp_router *r);
void ov_lisp_etr_deregister_table(struct ov_lisp_router *r, struct ov_lisp_table *t, const struct ov_lisp_ms_mr *only);
int ov_lisp_etr_map_notify_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                   uint32_t length);
int ov_lisp_etr_map_request_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                    uint32_t length);
/* 0 when a Map-Reply went for every EID record. */
int ov_lisp_etr_map_reply_send(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                               const struct sockaddr *src, const struct ov_lisp_record *reply_record);

#ifdef __cplusplus
}
#endif

#endif
