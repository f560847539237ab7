/* locsepd's ITR engine: the query passes of remote EID ranges (Map-Requests
 * paced by rate control and continued by events and waiters), their resolve
 * and unresolved timers, and Map-Reply processing into the map cache. */
#ifndef LOCSEPD_OV_LISP_ITR_H
#define LOCSEPD_OV_LISP_ITR_H

#include "ov_lisp_local_range.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of one pass (query or registration). */
#define OV_LISP_PASS_MORE 1
#define OV_LISP_PASS_DONE 2
#define OV_LISP_PASS_LIMITED 3
/* Packets one pass sends at most, rate control or not: a range of a
 * million EIDs goes in passes that continue through events, so that its
 * thread's loop (thread 0's answers, a SIGTERM) is served between them. */
#define OV_LISP_PASS_PACKETS_MAX 1024u

/* A negative mapping installed for an EID no registration holds. */
#define OV_LISP_NEG_TTL_MIN 1
#define OV_LISP_NEG_ACT_FORWARD 1

/* Learned counters of a remote peer (struct ov_lisp_peer_learned_stat). */
#define OV_LISP_PEER_MAP_REQUESTS 1
#define OV_LISP_PEER_MAP_REPLIES 2
#define OV_LISP_PEER_NEG_REPLIES 3

/* What a running pass waits on: the event that continues it, or a waiter
 * parked on its rate-control row until credit is refilled. Both engines'
 * contexts begin with it and hang in their chunk's wait list. */
struct ov_lisp_pass_task {
    struct thread *event;
    int row;
    uint8_t parked;
    int mtype; /* of the context it begins */
};
void ov_lisp_pass_task_cancel(struct ov_lisp_pass_task *task);
/* A zeroed context of `size` bytes appended to the chunk's wait list
 * (made when missing, freeing its contexts); NULL when memory ran out. */
void *ov_lisp_pass_task_new(struct list **contexts, int mtype, size_t size, int row);
/* The wait list's delete callback, and a context's own end. */
void ov_lisp_pass_task_free(void *ctx);
void ov_lisp_pass_task_release(struct list *contexts, void *ctx);
/* A context of the list (each beginning with its task) waits for credit. */
int ov_lisp_pass_task_parked_in(const struct list *contexts);
/* After a pass of `result`: more -> an event now, limited -> a waiter on
 * the row; either runs fn(arg). */
void ov_lisp_pass_task_next(struct ov_lisp_pass_task *task, int result, int (*fn)(struct thread *), void *arg);
/* The credit a pass asks its row for (all of `want` when the row is not
 * limited); `generation` gives unused credit back. */
uint32_t ov_lisp_pass_credit(int row, uint32_t want, uint32_t *generation);

/* One running query of a remote range's chunk: it hangs in the chunk's
 * wait list, which frees it (and its pending event or parked waiter). */
/* What a chunk's passes read of its table, copied by thread 0 into each
 * message it posts to the chunk's worker: thread 0 changes the table's
 * lists under running passes, and no lock guards them. The copy goes with
 * the message; the worker frees the one it held before. */
struct ov_lisp_engine_view {
    int mtype; /* of the context it travels with */
    uint8_t has_local;
    struct ov_lisp_local_view local; /* the family's local range, its locators copied */
    uint8_t has_range;
    struct ov_lisp_local_view range; /* a local range chunk's own, its locators copied */
    uint32_t withdrawals;            /* the range's when the copy was made */
    uint32_t ms_mr_count;
    struct ov_lisp_ms_mr *ms_mrs; /* the table's MS/MRs in order, without site lists */
    int32_t active;               /* the active one's place in ms_mrs, -1 for none */
    /* Of the table's router: its ITR-RLOCs, its Tx interface's address and
     * its service mode, which a Map-Request is built from. */
    uint32_t rloc_count;
    struct prefix rlocs[OV_LISP_IRC_MAX];
    struct prefix iface_addr;
    uint8_t standalone;
};
/* Thread 0's copy of `t` for a chunk of `family`, allocated under the
 * memory type of the context it travels with; NULL when out of memory. */
struct ov_lisp_engine_view *ov_lisp_engine_view_take(struct ov_lisp_table *t, uint8_t family, int mtype);
void ov_lisp_engine_view_free(struct ov_lisp_engine_view *v);
/* Another copy of `from` under `mtype`; NULL when out of memory. */
struct ov_lisp_engine_view *ov_lisp_engine_view_copy(const struct ov_lisp_engine_view *from, int mtype);
/* 1 when a pass reads the same of both. */
int ov_lisp_engine_view_same(const struct ov_lisp_engine_view *a, const struct ov_lisp_engine_view *b);
/* Thread 0 answers a worker's query of an MS/MR of this daemon. */
void ov_lisp_itr_on_internal_query(void *query);
struct ov_lisp_local_range;
/* Adds the Map-Register view of the chunk `lr` to `v`; -1 when out of memory. */
int ov_lisp_engine_view_add_range(struct ov_lisp_engine_view *v, const struct ov_lisp_local_range *lr);

struct ov_lisp_map_request_ctx {
    struct ov_lisp_pass_task task;
    uint8_t unresolved_only;
    struct prefix current; /* the next EID */
    uint32_t handled;
    uint32_t count;
    struct ov_lisp_remote_range *range;
    const struct ov_lisp_local_view *local; /* of this pass */
    struct ov_lisp_local_view local_view;
    struct ov_lisp_ms_mr *ms_mr;
    struct ov_lisp_ms_mr ms_mr_copy;
    struct ov_lisp_interface *tx;
    struct ov_lisp_table *table;
};

/* What both engines send through: ov_lisp_pkt_send unless a test set
 * another sink (NULL restores it); `dst` in the order ov_lisp_pkt_send
 * takes. */
typedef int (*ov_lisp_engine_send_fn)(struct ov_lisp_interface *iface, struct stream *s, uint32_t length,
                                      uint16_t port, const struct prefix *dst, int ipv4, int counter_type);
void ov_lisp_engine_set_sender(ov_lisp_engine_send_fn fn);
int ov_lisp_engine_send(struct ov_lisp_interface *iface, struct stream *s, uint32_t length, uint16_t port,
                        const struct prefix *dst, int ipv4, int counter_type);
/* A socket address as a prefix of the sockets' convention (network order,
 * full length); 0, or -1 for another family. */
int ov_lisp_sockaddr_prefix(const struct sockaddr *sa, struct prefix *out);
/* The interface can carry a packet now. */
int ov_lisp_iface_usable(const struct ov_lisp_interface *iface);


int ov_lisp_map_request_pkt_send(struct ov_lisp_map_request_ctx *ctx);
int ov_lisp_itr_map_reply_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                  uint32_t length);
void ov_lisp_itr_eids_expired(struct ov_lisp_table *t, const struct prefix *expired, uint32_t count);
/* One table, or every table of the router when `t` is NULL. */
void ov_lisp_itr_request_all(struct ov_lisp_router *r, struct ov_lisp_interface *tx, struct ov_lisp_table *t);
void ov_lisp_itr_request_stop_all(struct ov_lisp_router *r);

/* The tables of a router, under its lock; the caller frees the array. */
struct ov_lisp_table **ov_lisp_router_tables(struct ov_lisp_router *r, uint32_t *n);

#ifdef __cplusplus
}
#endif

#endif
