/* locsepd's local EID ranges (message code 6): the runs of EID prefixes an
 * ETR registers, cut into chunks over the child threads. */
#ifndef LOCSEPD_OV_LISP_LOCAL_RANGE_H
#define LOCSEPD_OV_LISP_LOCAL_RANGE_H

#include "ov_lisp_packet.h"
#include "ov_lisp_site_db.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LISP_LR_F_ALL_IF_ADDRS 0x0002
#define OV_LISP_LR_F_SMR 0x0004
#define OV_LISP_LR_F_NOTIFY_NEVER 0x0008
#define OV_LISP_LR_F_NOTIFY_QUICK 0x0010
#define OV_LISP_LR_F_NOTIFY_ALWAYS 0x0020
#define OV_LISP_LR_F_PROXY_REPLY 0x0040
#define OV_LISP_LR_F_WORKER_FREES 0x0100
#define OV_LISP_LR_PENDING_WORKER_FREES 0x80000000u
#define OV_LISP_LR_F_STOPPED 0x0800
/* A quick registration interval of 0 is taken as this, and at least one
 * record goes into each Map-Register: the ETR divides by both. */
#define OV_LISP_LR_QUICK_INTERVAL_DEFAULT 5

struct ov_lisp_engine_view;

struct ov_lisp_local_ctx {
    struct ov_lisp_engine_view *view; /* posted copies only: what the worker takes over */
    struct ov_lisp_router *router;
    struct ov_lisp_table *table;
    struct ov_lisp_interface *tx;
    struct ov_lisp_local_range *chunk;
    /* A posted view that brings the range's first locator: its worker
     * runs a pass at once (ov_lisp_etr_register_now). */
    uint8_t register_now;
};

struct ov_lisp_local_range {
    uint32_t index;
    struct prefix start;
    uint32_t count;
    uint32_t total;
    uint32_t ttl;
    uint16_t flags; /* OV_LISP_LR_F_* */
    /* The chunk's last registration is running. Set and read only where the
     * chunk's passes run (its worker with child threads), never in `flags`,
     * which thread 0 writes meanwhile. */
    uint8_t deleting;
    struct list *locators; /* struct ov_lisp_cfg_locator; the first chunk's, shared */
    uint32_t quick_period;
    uint32_t quick_interval;
    uint32_t refresh_interval;
    uint16_t max_records;
    uint32_t quick_count;
    struct thread *register_timer;
    struct ov_lisp_engine_view *view; /* with child threads: the chunk's worker's, the last one posted */
    struct list *wait_list;
    struct list *timer_list;
    struct ov_lisp_table *table;
    uint32_t worker;
    struct ov_lisp_local_ctx *ctx;
    /* Stops and withdrawals posted and not yet served, and in its top bit
     * (OV_LISP_LR_PENDING_WORKER_FREES) that the last one served frees the
     * range: one word, so that a worker decides from one atomic operation
     * what thread 0 said (atomic builtins). */
    uint32_t pending_releases;
    struct ov_lisp_local_range *next;
    struct ov_lisp_local_range *first;
    struct listnode *held; /* the worker's own: its node in the worker's held list */
    /* The worker's own: the Tx interface the chunk's last message named,
     * which its timer's passes send through (the router's list of
     * interfaces is thread 0's). */
    struct ov_lisp_interface *pass_tx;
    /* On the first chunk, with child threads: the withdrawals of the
     * range's registrations thread 0 has begun, and the workers' passes of
     * the range between their check of that count and their last packet
     * (atomic builtins; ov_lisp_local_range_withdrawing). */
    uint32_t withdrawals;
    uint32_t passes_sending;
    /* Thread 0's, on the first chunk: its chunks are due fresh copies of
     * the table (OV_LISP_LR_VIEW_*) when thread 0's turn ends. */
    uint8_t view_due;
};
#define OV_LISP_LR_VIEW_DUE 0x01
#define OV_LISP_LR_VIEW_REGISTER_NOW 0x02

/* EIDs one local range may hold: its registration encodes every one of
 * them each pass, so a count of billions from one frame would keep the
 * daemon registering for hours. */
#define OV_LISP_LOCAL_RANGE_MAX (1u << 20)

struct ov_lisp_local_cfg {
    uint8_t flags; /* OV_LISP_LCL_F_* of the message */
    uint8_t prefix_len;
    uint8_t addr[16];
    uint32_t count;
    uint32_t ttl;
    uint32_t quick_period;
    uint32_t quick_interval;
    uint32_t refresh_interval;
    uint32_t max_records;
};

int ov_lisp_local_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
struct ov_lisp_local_range *ov_lisp_local_range_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                       uint32_t index, const struct ov_lisp_local_cfg *cfg);
void ov_lisp_local_range_activate(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr);
void ov_lisp_local_range_register_start(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                        struct ov_lisp_local_range *lr);
void ov_lisp_local_range_register_stop(struct ov_lisp_table *t, struct ov_lisp_interface *tx,
                                       struct ov_lisp_local_range *lr, int release);
void ov_lisp_local_range_stop(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr,
                              int release);
struct ov_lisp_local_range *ov_lisp_table_local_range(struct ov_lisp_table *t, uint32_t index);
struct ov_lisp_local_range *ov_lisp_table_first_local_range(struct ov_lisp_table *t);
/* The first local range of the family (AF_INET, AF_INET6) that lists the
 * router's interface addresses as its locators. */
struct ov_lisp_local_range *ov_lisp_table_local_range_by_family(struct ov_lisp_table *t, uint8_t family);
void ov_lisp_local_range_free(void *range);
void ov_lisp_local_range_chunk_release(void *ctx);
/* A posted copy of a chunk's context (and the view it carries) that no
 * worker took; a withdrawal no worker served, at the daemon's stop. */
void ov_lisp_local_ctx_copy_free(void *ctx);
void ov_lisp_local_range_withdraw_at_stop(void *ctx);
/* What the packet encoders read of a range (or one of its chunks). */
void ov_lisp_local_range_packet_view(const struct ov_lisp_local_range *lr, struct ov_lisp_local_view *v);
/* The want-Map-Notify flag of the configuration's exclusive choice. */
uint16_t ov_lisp_local_range_notify_flag(uint8_t cfg_flags);
/* The operations the site databases and locators reach ranges through. */
int ov_lisp_local_range_view_get(struct ov_lisp_local_range *lr, struct ov_lisp_local_range_view *v);
/* What plug-in messages 6, 7 and 8 do on the worker that gets them. */
void ov_lisp_local_range_on_start(void *ctx);
/* The chunk's worker takes the posted view over; a pass starts only when
 * the view asks for one. */
void ov_lisp_local_range_on_view(void *ctx);
/* Thread 0, after a locator of `lr` came or went: each chunk's worker
 * gets a fresh copy of the range's locators once thread 0's turn ends
 * (ov_lisp_table_views_due). With `register_now` (the range's first
 * locator) each registering chunk runs a pass at once. */
void ov_lisp_local_range_locators_changed(struct ov_lisp_local_range *lr, int register_now);
void ov_lisp_local_range_on_stop(void *ctx);
void ov_lisp_local_range_on_withdraw(void *ctx);
/* Thread 0, after the table's list of MS/MRs changed: each registering
 * chunk's worker gets a fresh copy of it for its next passes, once thread
 * 0's turn ends. */
void ov_lisp_local_range_ms_mrs_changed(struct ov_lisp_table *t);
/* The copies due: each chunk of a range marked gets one. */
void ov_lisp_local_range_views_send(struct ov_lisp_table *t);
/* Thread 0, before it sends Map-Registers of TTL 0 for the range's EIDs:
 * the workers' passes from copies of the table posted before send nothing
 * more, and a pass already sending has sent its last packet on return. */
void ov_lisp_local_range_withdrawing(struct ov_lisp_local_range *lr);
/* A worker's pass of chunk `c` from its copy of the table: 0 when a
 * withdrawal came after the copy (the pass sends nothing), else 1 and the
 * pass counts as sending until ov_lisp_local_range_pass_end. */
int ov_lisp_local_range_pass_begin(struct ov_lisp_local_range *c);
void ov_lisp_local_range_pass_end(struct ov_lisp_local_range *c);

/* The ETR side of a chunk's registration. Registering a range being
 * deleted is its last pass: 1 when that pass is over. */
int ov_lisp_etr_register_start(struct ov_lisp_local_ctx *ctx);
/* A worker's last registration of a deleted range's chunk: one pass with
 * the credit there is now, nothing left behind. */
void ov_lisp_etr_register_last(struct ov_lisp_local_ctx *ctx);
/* One pass of a registering chunk now, besides its timer's (the quick
 * count stays): a range whose passes went before it had a locator. A chunk
 * that is not registering (stopped, being deleted) sends nothing. */
void ov_lisp_etr_register_now(struct ov_lisp_local_range *c);
/* A range no worker holds leaves the site databases and goes (thread 0). */
void ov_lisp_local_range_destroy(struct ov_lisp_local_range *lr);
/* The last registration pass of a deleted range is over: it goes. */
void ov_lisp_local_range_last_pass_done(struct ov_lisp_local_range *lr);
/* The list del of a table's draining ranges: the pass stops, the range goes. */
void ov_lisp_local_range_drain_free(void *range);

#ifdef __cplusplus
}
#endif

#endif
