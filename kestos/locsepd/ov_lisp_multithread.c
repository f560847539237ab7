/* locsepd's threads: the daemon descriptor, how many child threads run and
 * which processors they take from the port's receive path, the per-port
 * protocol context and the per-thread receive contexts, the message entry
 * with its handler table, answers and log texts, and the plug-in messages
 * between the threads. */
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ov_assert.h"
#include "ov_es_request.h"
#include "ov_stat_service.h"
#include "ov_lisp.h"
#include "ov_lisp_cli.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_port.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_table.h"
#include "ov_nsm_client.h"
#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"

#define LISP_ASSERT_FILE "/shared/port/lisp_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define LISP_ASSERT(cond, text) OV_ASSERT_TO(LISP_ASSERT_FILE, cond, text)

/* Stringizes the identifier, so the name stored in a row cannot drift from the constant beside it.
   The third column is a readable text or NULL, and a reader of the table has to expect NULL there. */
#define ROW(id, text) {id, #id, text}
const struct ov_lisp_mtype_row ov_lisp_mtypes[OV_LISP_MTYPE_COUNT] = {
    ROW(MTYPE_OV_LISP, "LISP Process"),
    ROW(MTYPE_OV_LISP_IFACE, "LISP Interface"),
    ROW(MTYPE_OV_LISP_ROUTER, "LISP Router"),
    ROW(MTYPE_OV_LISP_TABLE, NULL),
    ROW(MTYPE_OV_LISP_GLOBAL_TABLE, NULL),
    ROW(MTYPE_OV_LISP_MS_MR, NULL),
    ROW(MTYPE_OV_LISP_REMOTE_EID_RANGE, NULL),
    ROW(MTYPE_OV_LISP_LOCAL_EID_RANGE, NULL),
    ROW(MTYPE_OV_LISP_LOCATOR, NULL),
    ROW(MTYPE_OV_LISP_MS_RECORD, NULL),
    ROW(MTYPE_OV_LISP_DB, NULL),
    ROW(MTYPE_OV_LISP_DB_TABLE_ENTRY, NULL),
    ROW(MTYPE_OV_LISP_RLOC_INFO, NULL),
    ROW(MTYPE_OV_LISP_PER_PREFIX_LEN_RANGE, NULL),
    ROW(MTYPE_OV_LISP_RANGE_CTX, NULL),
    ROW(MTYPE_OV_LISP_RLOC_CTX, NULL),
    ROW(MTYPE_OV_LISP_MAP_REQUEST_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_RECORD, NULL),
    ROW(MTYPE_LISP_MAP_REQUEST_RECORD, NULL),
    ROW(MTYPE_OV_LISP_MAP_REGISTER_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_REMOTE_EID_LEARNED_INFO, NULL),
    ROW(MTYPE_OV_LISP_REMOTE_EID_RLOC_LEARNED_INFO, NULL),
    ROW(MTYPE_OV_LISP_SITE_EID_RANGE, NULL),
    ROW(MTYPE_OV_LISP_RLOC_PREFIX, NULL),
    ROW(MTYPE_OV_LISP_MS_LEARNED_STAT, NULL),
    ROW(MTYPE_OV_LISP_MAP_SERVER_LEARNED_INFO, NULL),
    ROW(MTYPE_OV_LISP_REMOTE_PEER_LEARNED_STAT, NULL),
    ROW(MTYPE_OV_LISP_MS_ETR_TIMEOUT_DB_INFO, NULL),
    ROW(MTYPE_OV_LISP_MS_ETR_TIMEOUT_INFO, NULL),
    ROW(MTYPE_OV_LISP_SOCKET_INFO, NULL),
    ROW(MTYPE_OV_LISP_RECV_THREAD_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_REMOTE_RANGE_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_PACKET_INFO, NULL),
    ROW(MTYPE_OV_LISP_MAP_REQ_TX_THREAD_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_LOCAL_RANGE_THREAD_CONTEXT, NULL),
    ROW(MTYPE_OV_LISP_MAP_REG_TX_THREAD_CONTEXT, NULL),
};
#undef ROW

/* The rows differ only in their name. ov_lisp_daemon_defaults passes the table on with its row
   size and the offset of the name field, so the row type can change its layout without a change
   there. */
#define STAT(name) {OV_LISP_STAT_TYPE_WORD, name}
const struct ov_lisp_stat_row ov_lisp_stats[OV_LISP_STAT_COUNT] = {
    STAT("LISP Number Of MS/MR Configured"),
    STAT("LISP Number Of MS/MR Running"),
    STAT("LISP Number Of ITR Configured"),
    STAT("LISP Number Of ITR Running"),
    STAT("LISP Number Of ETR Configured"),
    STAT("LISP Number Of ETR Running"),
    STAT("LISP Number Of xTR Configured"),
    STAT("LISP Number Of xTR Running"),
    STAT("LISP Number Of EID Refresh Map Request Tx"),
    STAT("LISP Number Of EID Refresh Map Request Rx"),
    STAT("LISP Number Of Encap Map Request Tx"),
    STAT("LISP Number Of Encap Map Request Rx"),
    STAT("LISP Number Of RLOC Probe Map Request Tx"),
    STAT("LISP Number Of RLOC Probe Map Request Rx"),
    STAT("LISP Number Of SMR Map Request Tx"),
    STAT("LISP Number Of SMR Map Request Rx"),
    STAT("LISP Number Of Map Reply Tx"),
    STAT("LISP Number Of Map Reply Rx"),
    STAT("LISP Number Of RLOC Probe Map Reply Tx"),
    STAT("LISP Number Of RLOC Probe Map Reply Rx"),
    STAT("LISP Number Of SMR Map Reply Tx"),
    STAT("LISP Number Of SMR Map Reply Rx"),
    STAT("LISP Number Of Map Register Tx"),
    STAT("LISP Number Of Map Register Rx"),
    STAT("LISP Number Of Map Notify Tx"),
    STAT("LISP Number Of Map Notify Rx"),
    STAT("LISP Number Of Pending Map Notify Count"),
    STAT("LISP Number Of Pending SMR Count"),
    STAT("LISP Number Of Cache Entry Created Count"),
    STAT("LISP Number Of Cache Entry Deleted Count"),
    STAT("LISP Number Of Map Request Format Error Count"),
    STAT("LISP Number Of Map Reply Format Error Count"),
    STAT("LISP Number Of Map Register Format Error Count"),
    STAT("LISP Number Of Map Notify Format Error Count"),
    STAT("LISP Number Of EID Prefixed In Map Cache Count"),
    STAT("LISP Number Of Negative Entry In Map Cache Count"),
    STAT("LISP Number Of RLOC In Map Cache Count"),
    STAT("LISP Number Of Negative Map Reply Tx"),
    STAT("LISP Number Of Negative Map Reply Rx"),
    STAT("LISP Number Of EIDs Requested"),
    STAT("LISP Number Of EIDs Resolved"),
};
#undef STAT

/* ---- threads ------------------------------------------------------------- */

int ov_lisp_child_threads(void)
{
    /* No runtime counts as no child threads. Callers take 0 as running alone: ov_lisp_release then
       frees in place, and a new thread context leaves its cursors at 0. */
    struct ov_msg_runtime *rt = ov_msg_runtime_get();
    return rt ? rt->thread_count : 0;
}

/* A caller without a thread context is taken for thread 0, the thread that does the teardown work
   in thread_end. */
int ov_lisp_thread_index(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    return ctx ? ctx->index : 0;
}

uint32_t ov_lisp_cpu_bitmap(unsigned no_cores)
{
    /* Bits 1 to n - 1: processor 0 keeps taking received packets, the
     * child threads' processors stop. More than 32 processors do not fit
     * the word the receive path reads. */
    if (no_cores < 2 || no_cores > 32)
        return 0;
    /* With 4 processors: 16 - 1 = 15, and clearing bit 0 leaves 14 (binary 1110). The shift is
       made in 64 bits because 32 processors need a shift by 32, which is undefined on a 32-bit
       value; the result there is 0xFFFFFFFE. */
    return (uint32_t)((((uint64_t)1 << no_cores) - 1) & ~(uint64_t)1);
}

/* Best effort: a failure is printed and goes no further, so neither the thread count nor a port
   clear depends on the entry being writable. */
void ov_lisp_write_cpu_bitmap(uint32_t value)
{
    char path[512];
    pal_path(path, sizeof path, OV_LISP_CPU_BITMAP);
    /* Without O_CREAT a missing entry is not made as an ordinary file; the open fails and the
       message below is printed. */
    int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        /* A port without the entry keeps its receive settings. */
        printf("locsepd: %s not written: %s\n", OV_LISP_CPU_BITMAP, strerror(errno));
        return;
    }
    char text[16];
    /* The longest text is 4294967295 with its newline, 11 characters, so 16 bytes always hold it
       and n is the true length. */
    int n = snprintf(text, sizeof text, "%u\n", value);
    if (write(fd, text, (size_t)n) != n)
        printf("locsepd: %s not written: %s\n", OV_LISP_CPU_BITMAP, strerror(errno));
    close(fd);
}

/* Gives the number of child threads: one for each processor but processor 0. With 8 processors it
   writes 254 and returns 7; with 1 it returns 0 and writes nothing; with 40 it prints a line,
   writes nothing and still returns 39. A count of 0 is a caller's error and asserts. */
int ov_lisp_override_no_child_threads(int no_cores)
{
    LISP_ASSERT(no_cores != 0, "no_cores");
    if (no_cores <= 1)
        return 0;
    if (no_cores <= 32)
        ov_lisp_write_cpu_bitmap(ov_lisp_cpu_bitmap((unsigned)no_cores));
    else
        printf("locsepd: %d processors do not fit %s, not written\n", no_cores, OV_LISP_CPU_BITMAP);
    return no_cores - 1;
}

/* Round robin over threads 1 to t, passing over thread 0. With 3 child threads a cursor of 1 gives
   2, then 3, then (3 + 1) % 4 = 0, which becomes 1. With no child threads the answer is still 1,
   so the result means something only while child threads run. */
unsigned ov_lisp_next_child_thread(unsigned cursor)
{
    unsigned t = (unsigned)ov_lisp_child_threads();
    unsigned next = (cursor + 1) % (t + 1);
    return next == 0 ? 1 : next;
}

/* The descriptor's choice of thread for a received frame: thread 0 whatever the frame holds.
   Configuration is therefore handled by one thread in order of arrival, and child threads get
   their work through the plug-in messages below. */
static int select_thread_zero(void *frame, int size)
{
    (void)frame, (void)size;
    return 0;
}

/* The same choice for event-service events, so that events and frames are not handled on different
   threads. */
static int es_select_thread_zero(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                                 struct ov_es_data *data)
{
    (void)id_count, (void)ids, (void)event, (void)ack, (void)instance, (void)data;
    return 0;
}

/* A thread that already holds the mutex may lock it again and must unlock it as many times. The
   attribute object is needed only during the initialization, so destroying it afterwards leaves
   the mutex as it is. */
void ov_lisp_recursive_mutex_init(pthread_mutex_t *m)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
}

/* ---- the protocol context ------------------------------------------------ */

static void site_range_free(void *range)
{
    /* Each site range counts as one object of the port's budget. Giving it back here, in the
       list's delete function, keeps the count right however a range leaves the list. The budget is
       found through the current thread context, so that has to be the one the range was counted
       in. */
    ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
    pal_mem_free(MTYPE_OV_LISP_SITE_EID_RANGE, range);
}

/* The site list's MS/MR records own their instance tables and db3s. */
static void (*ms_mr_destroy)(void *record) = ov_lisp_ms_mr_destroy;
/* With NULL set, site_free leaves the records alone instead of destroying them. */
void ov_lisp_set_ms_mr_destroy(void (*fn)(void *record)) { ms_mr_destroy = fn; }

static void site_free(void *record)
{
    if (ms_mr_destroy)
        ms_mr_destroy(record);
}

/* A list that owns its elements: the delete function runs on what is removed from it. NULL comes
   back when the list could not be made. */
static struct list *list_with(void (*del)(void *))
{
    struct list *l = list_create();
    if (l)
        l->del = del;
    return l;
}

/* Shared by creation and reset, so a cleared context has the same lists as a new one. The first
   two lists own their elements; the other two get no delete function here and merely refer to
   theirs. */
static void thread_ctx_lists_make(struct ov_lisp_thread_ctx *c)
{
    c->site_eid_ranges = list_with(site_range_free);
    c->sites = list_with(site_free);
    c->advertising = list_create();
    c->learned_queue = list_create();
}

void *ov_lisp_thread_ctx_create(int port)
{
    (void)port;
    /* Zeroed memory matters: the budget counts and the refusal count start at 0 without being set. */
    struct ov_lisp_thread_ctx *c = pal_mem_zalloc(MTYPE_OV_LISP, sizeof *c);
    if (!c)
        return NULL;
    thread_ctx_lists_make(c);
    c->buf = stream_create(OV_LISP_BUF_SIZE);
    /* Thread 0 takes no share of the ranges while child threads run, so both cursors start at the
       first child. Without children they stay 0, the thread itself. */
    if (ov_lisp_child_threads() > 0)
        c->remote_cursor = c->local_cursor = 1;
    /* The same allowance is filled up again by ov_lisp_msg_entry at the start of each message. */
    c->withdrawal_left = OV_LISP_PASS_PACKETS_MAX;
    return c;
}

struct ov_lisp_thread_ctx *ov_lisp_thread_ctx_current(void) { return ov_port_daemon_ctx(); }

/* Takes down everything the context holds but not the context itself, for the reset, which fills
   it again, and for the final free. */
static void thread_ctx_contents_free(struct ov_lisp_thread_ctx *c)
{
    /* The drain event works on learned_queue, so it is cancelled before that list goes; otherwise
       it could still fire on freed memory. */
    if (c->learned_drain) {
        thread_cancel(c->learned_drain);
        c->learned_drain = NULL;
    }
    /* The views are dropped while the lists still exist, before the records in them are destroyed. */
    ov_lisp_table_views_forget_all(c);
    list_destroy(c->site_eid_ranges);
    list_destroy(c->learned_queue);
    list_destroy(c->sites);
    list_destroy(c->advertising);
    /* No pointer to a destroyed list is left behind for code that runs before the lists are made
       again. */
    c->site_eid_ranges = c->learned_queue = c->sites = c->advertising = NULL;
    stream_destroy(c->buf);
    c->buf = NULL;
}

/* The port clear for this context. The structure stays at its address and only its contents are
   replaced, so pointers to the context remain good while pointers into its lists do not. The
   budget counts are not zeroed here; they fall as the freed records give back what they took. */
void ov_lisp_thread_ctx_reset(ov_done_fn then)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (c) {
        /* Routers go before the lists their tables and MS/MR records
         * name. */
        ov_gen_router_table_reset();
        thread_ctx_contents_free(c);
        thread_ctx_lists_make(c);
        c->buf = stream_create(OV_LISP_BUF_SIZE);
    }
    /* Called even when there is no context, so that a clear made of several steps does not stop at
       this one. */
    if (then)
        then();
    /* Takes back the processor bits that ov_lisp_override_no_child_threads wrote. */
    ov_lisp_write_cpu_bitmap(0);
}

void ov_lisp_thread_ctx_free(void *ctx)
{
    struct ov_lisp_thread_ctx *c = ctx;
    if (!c)
        return;
    thread_ctx_contents_free(c);
    pal_mem_free(MTYPE_OV_LISP, c);
}

/* ---- what a port's messages can make ------------------------------------------ */

static const uint32_t budget_max[OV_LISP_BUDGETS] = {OV_LISP_PORT_OBJECTS_MAX, OV_LISP_PORT_TABLES_MAX,
                                                     OV_LISP_PORT_REMOTE_EIDS_MAX, OV_LISP_PORT_LOCAL_EIDS_MAX};
/* Indexed by the same budget numbers as budget_max. A new budget needs an entry in both tables: a
   missing limit reads as 0 and refuses every amount above 0, and a missing unit would hand the log
   a NULL text. */
static const char *const budget_unit[OV_LISP_BUDGETS] = {"objects", "EID tables", "remote EIDs", "local EIDs"};

/* Call before making an object, and make it only on 0; -1 means the limit would be passed and
   nothing was counted. Without a context, or for an unknown budget, the answer is 0 and nothing is
   counted, so such a record is not limited. */
int ov_lisp_budget_take(int which, uint32_t amount, const char *what)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (!c || which < 0 || which >= OV_LISP_BUDGETS)
        return 0;
    /* A first guess at the count. When another thread changes it in between, the
       compare-and-exchange below fails and puts the new value in held, and the limit is tested
       again with that value, so two threads cannot both take the last unit. */
    uint32_t held = __atomic_load_n(&c->held[which], __ATOMIC_ACQUIRE);
    do {
        /* Written as a subtraction so that held + amount cannot overflow. With a limit of 100 and
           an amount of 30, a count of 70 passes and becomes 100, while 71 is refused. An amount of
           101 is caught by the first test; without it 100 - 101 would wrap to a huge number. */
        if (amount > budget_max[which] || held > budget_max[which] - amount) {
            /* Clearing the lowest set bit leaves 0 just for powers of two, so refusals 1, 2, 4 and
               8 are logged; for 6 the test gives 6 & 5 = 4 and stays silent. */
            uint32_t refused = __atomic_add_fetch(&c->refused, 1, __ATOMIC_ACQ_REL);
            /* The first refusal and each doubling of their count: a frame
             * refused in thousands of tables logs a few lines, not a frame
             * of text for each. */
            if ((refused & (refused - 1)) == 0)
                ov_lisp_log(2, "%s refused: the port holds %u of its limit of %u %s (%u refused)\n", what, held,
                            budget_max[which], budget_unit[which], refused);
            return -1;
        }
    } while (!__atomic_compare_exchange_n(&c->held[which], &held, held + amount, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
    return 0;
}

/* The counterpart of ov_lisp_budget_take, to be called once with the same amount when the object
   goes. Giving back 5 while 3 are held leaves 0 instead of wrapping to a huge count that would
   refuse everything after it. */
void ov_lisp_budget_give(int which, uint32_t amount)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (!c || which < 0 || which >= OV_LISP_BUDGETS || !amount)
        return;
    /* A failed exchange loads the current count into held, and the new value is worked out from it
       on the next turn, which is why the loop below has an empty body. */
    uint32_t held = __atomic_load_n(&c->held[which], __ATOMIC_ACQUIRE);
    /* Never below 0: a record made before the counting began gives back
     * nothing it did not take. */
    while (!__atomic_compare_exchange_n(&c->held[which], &held, held > amount ? held - amount : 0, 0, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
        ;
}

/* A snapshot that other threads may change at once. Code that wants to add something has to go by
   the result of ov_lisp_budget_take, not by a comparison with this value. */
uint32_t ov_lisp_budget_held(int which)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    return c && which >= 0 && which < OV_LISP_BUDGETS ? __atomic_load_n(&c->held[which], __ATOMIC_ACQUIRE) : 0;
}

/* ---- the receive contexts ------------------------------------------------- */

static struct ov_lisp_tx_holder *holder_new(int type)
{
    /* The memory type is the caller's choice and must be the same one later given to holder_free,
       or the allocation statistics of the two types go wrong. */
    struct ov_lisp_tx_holder *h = pal_mem_zalloc(type, sizeof *h);
    if (h)
        h->list = list_create();
    return h;
}

/* Accepts NULL, which is what holder_new leaves in the context when memory ran out. */
static void holder_free(int type, struct ov_lisp_tx_holder *h)
{
    if (!h)
        return;
    list_destroy(h->list);
    pal_mem_free(type, h);
}

static void holders_make(struct ov_lisp_port_ctx *p)
{
    p->map_req_tx = holder_new(MTYPE_OV_LISP_MAP_REQ_TX_THREAD_CONTEXT);
    p->map_reg_tx = holder_new(MTYPE_OV_LISP_MAP_REG_TX_THREAD_CONTEXT);
}

static void holders_free(struct ov_lisp_port_ctx *p)
{
    holder_free(MTYPE_OV_LISP_MAP_REQ_TX_THREAD_CONTEXT, p->map_req_tx);
    holder_free(MTYPE_OV_LISP_MAP_REG_TX_THREAD_CONTEXT, p->map_reg_tx);
    /* Cleared because ov_lisp_port_ctx_reset makes new holders in the same two fields. */
    p->map_req_tx = p->map_reg_tx = NULL;
}

/* The list owns its packets: emptying it frees them with ov_lisp_packet_info_free. */
static struct list *packet_list(void)
{
    return list_with(ov_lisp_packet_info_free);
}

/* Makes the queue through which packets are deferred to this thread, with a pipe whose read end
   wakes the thread's loop. It has to run on the thread that will drain the queue, because the read
   event is registered with the caller's loop. */
static struct ov_lisp_recv_ctx *recv_ctx_new(void)
{
    struct ov_lisp_recv_ctx *rx = pal_mem_zalloc(MTYPE_OV_LISP_RECV_THREAD_CONTEXT, sizeof *rx);
    if (!rx)
        return NULL;
    pthread_mutex_init(&rx->lock, NULL);
    rx->shared = packet_list();
    /* Marks both ends as not open. Zeroed memory would not do, since 0 is a valid descriptor and
       recv_ctx_free would close it after a failed pipe call. */
    rx->pipe[0] = rx->pipe[1] = -1;
    /* A pipe that cannot be made is not fatal: the context is returned all the same, without a
       wake-up. */
    if (pal_pipe(rx->pipe) == 0) {
        /* Neither end may block. A full pipe must not hold up the thread that writes a wake-up,
           and reading the pipe empty must end with an error instead of a wait. */
        fcntl(rx->pipe[0], F_SETFL, O_NONBLOCK);
        fcntl(rx->pipe[1], F_SETFL, O_NONBLOCK);
        /* Keeps both ends from being inherited by a program the daemon starts. */
        fcntl(rx->pipe[0], F_SETFD, FD_CLOEXEC);
        fcntl(rx->pipe[1], F_SETFD, FD_CLOEXEC);
        if (ov_register_readfd(rx->pipe[0]) == 0)
            ov_register_read(rx->pipe[0], ov_lisp_deferred_rx_wakeup, rx);
    }
    return rx;
}

/* Empties the context for a port clear and as the first step of freeing it. The lock and the pipe
   stay, so a cleared context goes on receiving wake-ups. */
static void recv_ctx_empty(struct ov_lisp_recv_ctx *rx)
{
    /* The lock covers the shared list alone. The pending list and the drain event are handled
       without it, so this has to run on the thread that owns the context. */
    pthread_mutex_lock(&rx->lock);
    list_remove_all(rx->shared);
    pthread_mutex_unlock(&rx->lock);
    if (rx->pending)
        list_remove_all(rx->pending);
    /* With both lists empty there is nothing for a scheduled drain to do, and on the way to
       freeing the context it must not fire any more. */
    if (rx->drain) {
        thread_cancel(rx->drain);
        rx->drain = NULL;
    }
    rx->stop = 0;
}

static void recv_ctx_free(struct ov_lisp_recv_ctx *rx)
{
    if (!rx)
        return;
    recv_ctx_empty(rx);
    list_destroy(rx->shared);
    list_destroy(rx->pending);
    /* Ends still at -1 were never opened. Only the read end was registered with the loop, and it
       is taken out before the close: the descriptor number can be reused by the next open, and the
       loop would then watch a stranger's file. */
    for (int i = 0; i < 2; i++)
        if (rx->pipe[i] >= 0) {
            if (i == 0)
                ov_unregister_fd(rx->pipe[i]);
            close(rx->pipe[i]);
        }
    pthread_mutex_destroy(&rx->lock);
    pal_mem_free(MTYPE_OV_LISP_RECV_THREAD_CONTEXT, rx);
}

/* Made per thread and port, unlike ov_lisp_thread_ctx_create's context. Parts that could not be
   allocated stay NULL while the context is still returned, which is why the reset tests rx before
   using it. */
void *ov_lisp_port_ctx_create(int zero)
{
    (void)zero;
    struct ov_lisp_port_ctx *p = pal_mem_zalloc(MTYPE_OV_LISP, sizeof *p);
    if (!p)
        return NULL;
    p->buf_size = OV_LISP_BUF_SIZE;
    p->buf = stream_create(p->buf_size);
    p->rx = recv_ctx_new();
    holders_make(p);
    return p;
}

/* The calling thread's own context for the current port, or NULL when the thread has none there.
   Log sequence numbers, for one, are therefore counted per thread. */
struct ov_lisp_port_ctx *ov_lisp_port_ctx_current(void)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    return ptc ? ptc->daemon_ctx : NULL;
}

/* The port clear on a thread's own context. The receive context is emptied but kept, because its
   pipe is registered with the loop; the stream and the two holders are replaced, so pointers to
   them must not be kept across a clear. */
void ov_lisp_port_ctx_reset(ov_done_fn then)
{
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (p) {
        stream_destroy(p->buf);
        p->buf = stream_create(p->buf_size);
        if (p->rx)
            recv_ctx_empty(p->rx);
        holders_free(p);
        holders_make(p);
    }
    if (then)
        then();
}

/* Runs on the thread that owns the context, as the two stops and the freeing of the receive
   context work on that thread's loop. */
void ov_lisp_port_ctx_free(void *ctx)
{
    struct ov_lisp_port_ctx *p = ctx;
    if (!p)
        return;
    /* First: the chunks' timers and pass events are on this loop. */
    ov_lisp_remote_range_held_stop(p);
    ov_lisp_local_range_held_stop(p);
    stream_destroy(p->buf);
    recv_ctx_free(p->rx);
    holders_free(p);
    pal_mem_free(MTYPE_OV_LISP, p);
}

/* ---- log texts ------------------------------------------------------------- */

static ov_lisp_log_hook_fn log_hook;
/* A hook sees the texts of all levels, whatever the port's trace level is, because ov_lisp_log
   tests for the hook before it tests the level. */
void ov_lisp_set_log_hook(ov_lisp_log_hook_fn fn) { log_hook = fn; }

/* Higher trace levels let more through: at trace level 2 texts of levels 1 and 2 are sent and
   those of level 6 are not. Without a current port nothing is. */
int ov_lisp_log_on(int level)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    /* Thread 0 sets it from the chassis while every thread logs. */
    return pc && __atomic_load_n(&pc->trace_level, __ATOMIC_RELAXED) >= (uint32_t)level;
}

void ov_lisp_log(int level, const char *format, ...)
{
    /* Leaves before any formatting when nobody wants the text, which keeps log calls on busy paths
       cheap. */
    if (!log_hook && !ov_lisp_log_on(level))
        return;
    char text[OV_LISP_TRACE_TEXT_MAX];
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    /* vsnprintf reports an encoding error as a negative count, which would turn into a large
       length in the cast below. */
    if (n < 0)
        return;
    if (log_hook)
        log_hook(level, text);
    /* Tested again, since with a hook set the function gets this far even when the port's level is
       off. */
    if (!ov_lisp_log_on(level) || !ov_lib)
        return;
    /* The formatted length, cut to the buffer: a text of 512 characters or
     * more leaves as its first 511 and the terminating zero. */
    uint16_t length = (uint16_t)(n > OV_LISP_TRACE_TEXT_MAX ? OV_LISP_TRACE_TEXT_MAX : n);
    /* The number rises once per text sent from this thread's context and wraps after 65535. It
       moves on before the frame is allocated, so a text lost for want of memory shows as a gap. */
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    uint16_t seq = p ? p->log_seq++ : 0;
    ov_lisp_msg *f = ov_lib_new_frame(OV_APP_LISP, (uint16_t)(length + OV_LIB_MSG_HDR_SIZE));
    if (!f)
        return;
    /* A text of 20 characters is sent as 20 bytes without a terminating zero, so the receiver has
       to go by the length. */
    memcpy(f->payload, text, length);
    ((struct ov_frame_hdr *)f->buf)->port = (uint8_t)ov_port_get();
    /* The fields are filled in host order; ov_lisp_reply turns both headers to network order and
       takes over the frame. */
    struct ov_msg_hdr *m = f->msg_hdr;
    m->seq = seq;
    m->code = OV_LISP_MSG_TRACE;
    m->subcode = OV_LISP_TRACE_TEXT;
    m->rc = 0;
    m->option = (uint8_t)level;
    m->length = length;
    ov_lisp_reply(f, 0, OV_LISP_PRIO_ANSWER);
}

/* ---- answers --------------------------------------------------------------- */

/* At the frame priority, which the event-service acknowledgements share,
 * so that answers and acknowledgements leave in the order they were made. */
int ov_lisp_frame_post(uint8_t *frame, uint16_t length, int priority)
{
    return ov_lib_post_class_frame(frame, length, OV_PRIO_FRAME, priority);
}

/* The last argument tells the library's sender whether the frame is a trace text or something
   else, such as an answer. */
int ov_lisp_frame_send(uint8_t *frame, int send_class)
{
    return ov_send_class_message(frame, send_class, ov_frame_is_msg(frame, OV_APP_LISP, OV_LISP_MSG_TRACE));
}

/* Ends a message by sending it back as its own answer. The message belongs to this function from
   here on, and the caller must not touch it afterwards. */
int ov_lisp_reply(ov_lisp_msg *msg, uint8_t rc, int priority)
{
    if (!msg)
        return -1;
    msg->msg_hdr->rc = rc;
    /* Read before the headers are converted: once in network order, the length field would give a
       wrong size on a little-endian processor. */
    uint16_t length = (uint16_t)(((struct ov_frame_hdr *)msg->buf)->length + OV_LIB_FRAME_HDR_SIZE);
    ov_msg_hdr_hton(msg->msg_hdr);
    ov_frame_hdr_hton((struct ov_frame_hdr *)msg->buf);
    /* The buffer is taken out of the message first, so that freeing the message leaves it alone;
       it is then handed on to the post. */
    uint8_t *buf = msg->buf;
    msg->buf = NULL;
    ov_lib_frame_free(msg);
    return ov_lisp_frame_post(buf, length, priority);
}

/* For a handler that gives no answer. The handler owns its message, since ov_lisp_msg_entry does
   not free it after the call, and so must end it either here or with ov_lisp_reply. */
void ov_lisp_msg_drop(ov_lisp_msg *msg) { ov_lib_frame_free(msg); }

/* The number of payload bytes really present. The header must already be in host order. */
uint32_t ov_lisp_payload_len(const ov_lisp_msg *msg)
{
    uint32_t total = (uint32_t)((const struct ov_frame_hdr *)msg->buf)->length + OV_LIB_FRAME_HDR_SIZE;
    /* The header's length is not believed beyond the buffer: when it claims 200 bytes in all and
       the buffer has 120, 120 counts. A size of 0 means that the size is not known and skips the
       cut. */
    if (msg->size && total > msg->size)
        total = msg->size;
    /* A frame no longer than its headers gives 0; the bare subtraction would wrap to a huge
       unsigned length. */
    return total > OV_FRAME_HEAD_LEN ? total - OV_FRAME_HEAD_LEN : 0;
}

struct ov_rd ov_lisp_payload(const ov_lisp_msg *msg)
{
    struct ov_rd r;
    ov_rd_init(&r, msg->payload, ov_lisp_payload_len(msg));
    return r;
}

/* ---- message entry and the handler table ------------------------------------ */

static ov_lisp_msg_handler_fn handlers[OV_LISP_MSG_CODE_COUNT];

/* A code beyond the table and a code without a handler both give NULL, and ov_lisp_msg_entry drops
   such a message without an answer. */
ov_lisp_msg_handler_fn ov_lisp_msg_handler_get(uint8_t code)
{
    return code < OV_LISP_MSG_CODE_COUNT ? handlers[code] : NULL;
}

/* A code beyond the table is ignored. A handler set here is overwritten when the module table
   registers the same code again. */
void ov_lisp_msg_handler_set(uint8_t code, ov_lisp_msg_handler_fn fn)
{
    if (code < OV_LISP_MSG_CODE_COUNT)
        handlers[code] = fn;
}

/* The module table: one register function per code; the codes of EID
 * tables, MS/MR, ranges, locators, accept prefixes, port parameters and
 * site ranges join as their units arrive. */
static const ov_lisp_msg_handler_fn module_handlers[OV_LISP_MSG_CODE_COUNT] = {
    [OV_LISP_MSG_ROUTER] = ov_lisp_router_msg_handler,
    [OV_LISP_MSG_INTERFACE] = ov_lisp_iface_msg_handler,
    [OV_LISP_MSG_TABLE] = ov_lisp_table_msg_handler,
    [OV_LISP_MSG_MS_MR] = ov_lisp_ms_mr_msg_handler,
    [OV_LISP_MSG_REMOTE_EID_RANGE] = ov_lisp_remote_range_msg_handler,
    [OV_LISP_MSG_LOCAL_EID_RANGE] = ov_lisp_local_range_msg_handler,
    [OV_LISP_MSG_LOCATOR] = ov_lisp_locator_msg_handler,
    [OV_LISP_MSG_MS_RECORD] = ov_lisp_ms_record_msg_handler,
    [OV_LISP_MSG_PORT_PARAMS] = ov_lisp_port_params_msg_handler,
    [OV_LISP_MSG_SITE_EID_RANGE] = ov_lisp_site_eid_range_msg_handler,
};

/* Gives the shared frame code the same table that ov_lisp_msg_entry uses, so a handler set later
   takes effect on both paths. */
static ov_gen_frame_handler frame_lookup(uint8_t code) { return ov_lisp_msg_handler_get(code); }

/* Copies one code's handler from the fixed table to the live one. A code that has no entry in
   module_handlers registers NULL and still succeeds. */
static int register_code(uintptr_t code)
{
    if (code >= OV_LISP_MSG_CODE_COUNT)
        return -1;
    handlers[code] = module_handlers[code];
    return 0;
}

/* The init table calls functions without arguments, so each code needs a small function of its own
   that knows its number. */
#define REG(code) static int register_##code(void) { return register_code(code); }
/* These functions and the rows of the table below must keep in step with OV_LISP_MSG_CODE_COUNT. A
   larger count without a new row leaves a NULL function pointer, which
   ov_lisp_msg_handlers_register would call. */
REG(0) REG(1) REG(2) REG(3) REG(4) REG(5) REG(6) REG(7) REG(8) REG(9) REG(10) REG(11)
#undef REG

struct ov_init_entry ov_lisp_module_table[OV_LISP_MSG_CODE_COUNT] = {
    {register_0, 0}, {register_1, 1}, {register_2, 2}, {register_3, 3}, {register_4, 4},   {register_5, 5},
    {register_6, 6}, {register_7, 7}, {register_8, 8}, {register_9, 9}, {register_10, 10}, {register_11, 11},
};

/* Fills the handler table by running the module table's functions directly, and may be repeated:
   each run puts the built-in handlers back. */
int ov_lisp_msg_handlers_register(void)
{
    for (int i = 0; i < OV_LISP_MSG_CODE_COUNT; i++)
        ov_lisp_module_table[i].func();
    ov_gen_set_frame_lookup(frame_lookup);
    return 0;
}

static ov_es_event_fn es_handler = ov_lisp_es_event_handler;
void ov_lisp_set_es_handler(ov_es_event_fn fn) { es_handler = fn ? fn : ov_lisp_es_event_handler; }

/* Takes over the payload. An event is freed by the call that runs it; a frame is copied into a
   library frame and the raw bytes are freed on each way out. From then on the handler owns the
   message. */
void ov_lisp_msg_entry(void *payload, uint8_t kind, uint8_t extra, uint16_t length)
{
    (void)extra;
    /* Each message starts with a full allowance of withdrawal packets, so what one message used up
       does not count against the next. */
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    if (c)
        c->withdrawal_left = OV_LISP_PASS_PACKETS_MAX;
    if (kind == OV_MSG_ES_EVENT) {
        ov_es_event_run_and_free(payload, es_handler, NULL);
        return;
    }
    uint8_t *raw = payload;
    if (!raw)
        return;
    /* Both headers have to be there in full, since the code below converts and reads them without
       another test. */
    if (length < OV_FRAME_HEAD_LEN) {
        free(raw);
        return;
    }
    ov_lisp_msg *msg = ov_lib_frame_alloc(length);
    if (!msg) {
        free(raw);
        return;
    }
    /* Handlers work on a library frame with pointers to its headers and payload, and answer by
       sending that same frame, so the raw bytes are copied into one. */
    memcpy(msg->buf, raw, length);
    free(raw);
    struct ov_frame_hdr *fh = (struct ov_frame_hdr *)msg->buf;
    ov_frame_hdr_ntoh(fh);
    /* The payload is what arrived: a header that says otherwise is set to
     * it, so an answer never reaches past the buffer. */
    fh->length = (uint16_t)(length - OV_LIB_FRAME_HDR_SIZE);
    ov_msg_hdr_ntoh(msg->msg_hdr);
    ov_lisp_msg_handler_fn h = ov_lisp_msg_handler_get(msg->msg_hdr->code);
    if (!h) {
        ov_lib_frame_free(msg);
        return;
    }
    h(msg, msg->msg_hdr->subcode);
}

/* ---- blocking activations ----------------------------------------------------- */

void ov_lisp_blocking_find(struct ov_lisp_blocking *b, uint32_t event, uint32_t list, uint32_t index,
                           const char *text)
{
    /* Cleared first, so that after any early return ov_lisp_blocking_done does nothing. */
    b->found = 0;
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc || !pc->es || ov_es_pending_empty(pc->es))
        return;
    /* The order is part of the key: the list number first, then the index, as the pending event
       was recorded. */
    const uint32_t ids[2] = {list, index};
    b->found = ov_es_find_pending_instance(pc->es, 2, ids, event, &b->instance) != 0;
    /* The text must have two integer conversions, for the index and the found flag. The text given
       to ov_lisp_blocking_done has one. */
    ov_lisp_log(6, text, (int)index, b->found);
}

void ov_lisp_blocking_done(const struct ov_lisp_blocking *b, const char *text, uint32_t index)
{
    if (!b->found)
        return;
    /* Acknowledges the instance that ov_lisp_blocking_find stored. The found flag is not cleared,
       so this belongs exactly once after each find, when the work is finished. */
    ov_es_send(b->instance, 0, NULL);
    ov_lisp_log(6, text, (int)index);
}

/* ---- plug-in messages ---------------------------------------------------------- */

static struct ov_lisp_plugin_hooks plugin_hooks;
/* The hooks are copied, so the caller's structure need not outlive the call. NULL clears them all
   and the built-in functions are used again; piece_done has none and then does nothing. */
void ov_lisp_set_plugin_hooks(const struct ov_lisp_plugin_hooks *hooks)
{
    if (hooks)
        plugin_hooks = *hooks;
    else
        memset(&plugin_hooks, 0, sizeof plugin_hooks);
}

/* Follows one object that is waiting to be freed until each child thread has passed the point
   where it could still use it. ov_lisp_release makes the record, and release_arrive counts it down
   and frees it. */
struct release_rec {
    void *obj;
    ov_lisp_release_fn release;
    int left; /* guarded by the atomic builtins: children still to answer */
};

/* Writes the body: the flags in byte 0 and two raw pointers from byte 8. Pointers can travel this
   way because the threads share one address space. memcpy is used since the payload need not be
   aligned for them. OV_LISP_PI_OBJ_LEN has to cover 8 bytes plus two pointers, 24 on a 64-bit
   system. */
static void obj_body(struct ov_thread_msg *m, const struct ov_lisp_pi_obj *obj)
{
    struct ov_wr w;
    ov_wr_init(&w, m->payload, m->length);
    ov_wr_u8_at(&w, 0, obj ? obj->flags : 0);
    void *ptrs[2] = {obj ? obj->first : NULL, obj ? obj->second : NULL};
    memcpy(m->payload + 8, ptrs, sizeof ptrs);
}

static void plugin_msg_released(struct ov_thread_msg *m);

static void obj_read(const struct ov_thread_msg *m, struct ov_lisp_pi_obj *obj)
{
    /* A body too short for the pointers reads as no flags and NULL pointers, never as bytes past
       its end. */
    memset(obj, 0, sizeof *obj);
    if (m->length < OV_LISP_PI_OBJ_LEN)
        return;
    obj->flags = m->payload[0];
    void *ptrs[2];
    memcpy(ptrs, m->payload + 8, sizeof ptrs);
    obj->first = ptrs[0];
    obj->second = ptrs[1];
}

/* Queues a message to one thread. The small structure is copied into the body, so callers pass one
   from their stack; what its pointers name has to live until the message is served or released. */
int ov_lisp_plugin_post(uint8_t type, int thread, const struct ov_lisp_pi_obj *obj)
{
    LISP_ASSERT(type != 0 && type <= OV_LISP_PI_TYPE_MAX, "plugin type");
    struct ov_thread_msg *m = ov_thread_msg_new(type, OV_LISP_PI_OBJ_LEN);
    obj_body(m, obj);
    /* What the message carries is released with it should no handler
     * have taken it (a port clear or the daemon's stop drops queues). */
    m->release_last = plugin_msg_released;
    m->flags |= OV_MSG_FLAG_RELEASE_LAST;
    return ov_thread_msg_send_one(m, thread);
}

/* The numbers are in native byte order because the message does not leave the process. The reader
   remembers a read past the end, so one test after the three reads is enough to drop a short body. */
static void advertise(const struct ov_thread_msg *m)
{
    struct ov_rd r;
    ov_rd_init(&r, m->payload, m->length);
    uint32_t iid = ov_rd_ne32_at(&r, OV_LISP_PI_ADV_IID), router = ov_rd_ne32_at(&r, OV_LISP_PI_ADV_ROUTER);
    uint32_t port = ov_rd_u8_at(&r, OV_LISP_PI_ADV_PORT);
    if (!ov_rd_ok(&r))
        return;
    if (plugin_hooks.advertise)
        plugin_hooks.advertise(m->type, iid, router, port);
    else
        ov_lisp_ms_mr_advertisement(m->type, iid, router, port);
}

/* Set on thread 0 when the daemon stops, once its child threads have
 * ended: what is still queued to any thread is released by thread 0. */
static int stopping;

/* Counts one answer for a record. Outside the stop, children call it with final 0 and thread 0
   with final 1 for the message that comes back. With 3 children the count goes 3, 2, 1, 0, and the
   child that reaches 0 posts the record to thread 0. */
static void release_arrive(struct release_rec *rec, int final)
{
    if (stopping) {
        /* Nobody is left to hand the record back to: the last answer,
         * served or dropped, frees it here. */
        if (final || __atomic_sub_fetch(&rec->left, 1, __ATOMIC_ACQ_REL) == 0) {
            rec->release(rec->obj);
            pal_mem_free(MTYPE_OV_LISP, rec);
        }
        return;
    }
    if (final) {
        rec->release(rec->obj);
        pal_mem_free(MTYPE_OV_LISP, rec);
        return;
    }
    if (__atomic_sub_fetch(&rec->left, 1, __ATOMIC_ACQ_REL) != 0)
        return;
    /* The last child thread is done with the record: thread 0, which
     * made it, frees it. */
    struct ov_lisp_pi_obj back = {1, rec, NULL};
    /* The flag 1 marks the message as the final one. The record must not be touched after this
       post, since thread 0 may free it at once. */
    ov_lisp_plugin_post(OV_LISP_PI_RELEASE, 0, &back);
}

/* Serves one message on the thread it was queued to. It goes by the type inside the message, not
   by the arguments, so direct callers can pass plain zeros. The message itself is not freed here. */
void ov_lisp_plugin_msg_handler(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)type, (void)extra, (void)size;
    struct ov_thread_msg *m = payload;
    /* Type 0 is the core's own shared message; nothing of ours has it. */
    if (!m || m->type == 0 || m->type > OV_LISP_PI_TYPE_MAX)
        return;
    /* Marks the body as taken before anything is done with it; plugin_msg_released then leaves it
       alone when the message is freed. */
    if (m->length >= OV_LISP_PI_OBJ_LEN)
        m->payload[OV_LISP_PI_SERVED] = 1;
    struct ov_lisp_pi_obj obj;
    obj_read(m, &obj);
    switch (m->type) {
    case OV_LISP_PI_MSMR_UP:
    case OV_LISP_PI_MSMR_DOWN:
    case OV_LISP_PI_MSMR_ASK:
        advertise(m);
        break;
    case OV_LISP_PI_REMOTE_START:
        /* One type carries two requests, told apart by the view flag: a new view for a context, or
           its start. For each of them a hook goes before the built-in function. */
        if ((obj.flags & OV_LISP_PI_F_VIEW) && plugin_hooks.remote_view)
            plugin_hooks.remote_view(obj.first);
        else if (obj.flags & OV_LISP_PI_F_VIEW)
            ov_lisp_remote_range_on_view(obj.first);
        else if (plugin_hooks.remote_start)
            plugin_hooks.remote_start(obj.first, (obj.flags & OV_LISP_PI_F_QUEUED) != 0);
        else
            ov_lisp_remote_range_on_start(obj.first, (obj.flags & OV_LISP_PI_F_QUEUED) != 0);
        break;
    case OV_LISP_PI_REMOTE_STOP:
        if (plugin_hooks.remote_stop)
            plugin_hooks.remote_stop(obj.first, obj.second, obj.flags);
        else
            ov_lisp_remote_range_on_stop(obj.first, obj.second, obj.flags);
        break;
    case OV_LISP_PI_LOCAL_START:
        if ((obj.flags & OV_LISP_PI_F_VIEW) && plugin_hooks.local_view)
            plugin_hooks.local_view(obj.first);
        else if (obj.flags & OV_LISP_PI_F_VIEW)
            ov_lisp_local_range_on_view(obj.first);
        else if (plugin_hooks.local_start)
            plugin_hooks.local_start(obj.first);
        else
            ov_lisp_local_range_on_start(obj.first);
        break;
    case OV_LISP_PI_LOCAL_STOP:
        if (plugin_hooks.local_stop)
            plugin_hooks.local_stop(obj.first);
        else
            ov_lisp_local_range_on_stop(obj.first);
        break;
    case OV_LISP_PI_LOCAL_WITHDRAW:
        if (plugin_hooks.local_withdraw)
            plugin_hooks.local_withdraw(obj.first);
        else
            ov_lisp_local_range_on_withdraw(obj.first);
        break;
    case OV_LISP_PI_NOTIFY:
        /* Served on the thread that raised it and passed on to thread 0 as an empty wake-up; the
           object that came with it is not forwarded. */
        ov_lisp_plugin_post(OV_LISP_PI_NOTIFY_MAIN, 0, NULL);
        break;
    case OV_LISP_PI_PIECE_DONE:
        /* Nothing happens without a hook, as there is no built-in function for this type. */
        if (plugin_hooks.piece_done)
            plugin_hooks.piece_done(obj.first);
        break;
    case OV_LISP_PI_INTERNAL_QUERY:
        ov_lisp_itr_on_internal_query(obj.first);
        break;
    case OV_LISP_PI_RELEASE:
        if (obj.first)
            release_arrive(obj.first, obj.flags & 1);
        break;
    default: /* 10 (a wake-up of thread 0) and the unused types */
        break;
    }
}

/* The daemon stops: a message no handler took. Its workers have ended
 * (each stopped what its loop held of the ranges' chunks), so what it
 * carries is released without running anything on their loops: copies
 * are freed, chunk releases and stops are answered, release records
 * counted down. */
static void plugin_msg_at_stop(struct ov_thread_msg *m)
{
    struct ov_lisp_pi_obj obj;
    obj_read(m, &obj);
    switch (m->type) {
    /* A start and a view both carry a copy made for the message, so the view flag needs no test
       here. */
    case OV_LISP_PI_REMOTE_START:
        ov_lisp_remote_ctx_copy_free(obj.first);
        break;
    case OV_LISP_PI_REMOTE_STOP:
        /* The destroy flag decides what the first pointer is: the chunk itself, whose release has
           to be answered, or a copy that is just freed. */
        if (obj.flags & OV_LISP_PI_F_DESTROY)
            ov_lisp_remote_range_chunk_release(obj.first);
        else
            ov_lisp_remote_ctx_copy_free(obj.first);
        break;
    case OV_LISP_PI_LOCAL_START:
        ov_lisp_local_ctx_copy_free(obj.first);
        break;
    case OV_LISP_PI_LOCAL_STOP:
        ov_lisp_local_range_on_stop(obj.first);
        break;
    case OV_LISP_PI_LOCAL_WITHDRAW:
        ov_lisp_local_range_withdraw_at_stop(obj.first);
        break;
    case OV_LISP_PI_INTERNAL_QUERY:
        /* The query is a plain heap block, so it goes back with free and not with the typed
           allocator. */
        free(obj.first);
        break;
    case OV_LISP_PI_RELEASE:
        if (obj.first)
            release_arrive(obj.first, obj.flags & 1);
        break;
    default:
        break;
    }
}

/* Runs when a message is freed, whether it was served or dropped. A served one has nothing left to
   release. */
static void plugin_msg_released(struct ov_thread_msg *m)
{
    if (m->length < OV_LISP_PI_OBJ_LEN || m->payload[OV_LISP_PI_SERVED])
        return;
    /* Set before the release at the stop, so that what the message carries cannot be released a
       second time through the same body. */
    m->payload[OV_LISP_PI_SERVED] = 1;
    if (stopping) {
        plugin_msg_at_stop(m);
        return;
    }
    /* A port clear drops what was queued to this thread before the clear:
     * it is served now, on the thread it was meant for, as it would have
     * been ahead of the clear. Releases, stops and withdrawals left unserved
     * would hold their objects, or leave a chunk's timers running, for
     * ever. */
    m->payload[OV_LISP_PI_SERVED] = 0;
    /* The handler sets the mark again itself, so a later look at this message finds it served. */
    ov_lisp_plugin_msg_handler(m, OV_MSG_FRAME, 0, 0);
}

/* Everything still queued to any thread of the daemon at its stop, released
 * before the port's objects go (the records the messages name are still
 * there). */
static void queued_release_all(void)
{
    struct ov_msg_runtime *rt = ov_msg_runtime_get();
    /* Without child threads there are no queues between threads to empty, and the stop flag stays
       off. */
    if (!rt || !rt->threads || rt->thread_count == 0)
        return;
    /* From here on a released message is taken apart by plugin_msg_at_stop instead of being
       served. */
    stopping = 1;
    uint16_t saved = ov_port_get();
    /* The bound is inclusive because thread_count leaves out thread 0: with 3 child threads this
       visits 0 to 3. */
    for (int t = 0; t <= rt->thread_count; t++) {
        for (int port = rt->first_port; port <= rt->last_port; port++) {
            struct ov_port_thread_ctx *ptc = rt->threads[t].ports ? rt->threads[t].ports[port] : NULL;
            struct list taken;
            if (!ptc || ov_thread_msg_take(ptc, 1, OV_PRIO_SHARED, 1, &taken) <= 0)
                continue;
            /* The release functions look up contexts and budgets through the current port, so it
               has to be the one the messages were queued for. The caller's port is put back at the
               end. */
            ov_port_set((uint16_t)port);
            for (struct listnode *n = taken.head, *next; n; n = next) {
                /* Read before the node is released, since n is gone at the end of this turn. */
                next = n->next;
                struct ov_queue_item *item = n->data;
                ov_thread_msg_release(item->payload);
                pal_mem_free(MTYPE_TMP, item);
                listnode_release(n);
            }
        }
    }
    ov_port_set(saved);
}

/* Builds an advertisement in the form of a plug-in message and serves it at once on the calling
   thread, so the hook or the built-in function has finished when this returns. */
void ov_lisp_ms_mr_advertise(uint8_t type, uint32_t port_id, uint32_t router_index, uint32_t instance)
{
    LISP_ASSERT(type >= OV_LISP_PI_MSMR_UP && type <= OV_LISP_PI_MSMR_ASK, "advertisement type");
    struct ov_thread_msg *m = ov_thread_msg_new(type, OV_LISP_PI_ADV_LEN);
    struct ov_wr w;
    ov_wr_init(&w, m->payload, m->length);
    ov_wr_ne32_at(&w, OV_LISP_PI_ADV_IID, instance);
    ov_wr_ne32_at(&w, OV_LISP_PI_ADV_ROUTER, router_index);
    /* The body has one byte for the port, so just the low 8 bits travel: 300 would arrive as 44. */
    ov_wr_u8_at(&w, OV_LISP_PI_ADV_PORT, (uint8_t)port_id);
    /* Run in the caller, never posted. */
    ov_lisp_plugin_msg_handler(m, OV_MSG_FRAME, 0, 0);
    free(m);
}

/* The context should be a copy made for this one message: if the daemon stops before it is served,
   it is freed with ov_lisp_remote_ctx_copy_free. */
int ov_lisp_post_remote_ctx_start(void *ctx, int thread, int already_queued)
{
    struct ov_lisp_pi_obj o = {already_queued ? OV_LISP_PI_F_QUEUED : 0, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_REMOTE_START, thread, &o);
}

/* Uses the start type with the view flag; the handler picks the function by that flag. */
int ov_lisp_post_remote_ctx_view(void *ctx, int thread)
{
    struct ov_lisp_pi_obj o = {OV_LISP_PI_F_VIEW, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_REMOTE_START, thread, &o);
}

/* The two flags are independent and may both be set. With destroy set, ctx is taken as the chunk
   itself and not as a copy, and range travels as the second pointer. */
int ov_lisp_post_remote_ctx_stop(void *ctx, int cancel_only, int destroy, int thread, void *range)
{
    struct ov_lisp_pi_obj o = {(uint8_t)((cancel_only ? OV_LISP_PI_F_CANCEL : 0) | (destroy ? OV_LISP_PI_F_DESTROY : 0)),
                               ctx, range};
    return ov_lisp_plugin_post(OV_LISP_PI_REMOTE_STOP, thread, &o);
}

int ov_lisp_post_local_ctx_start(void *ctx, int thread)
{
    struct ov_lisp_pi_obj o = {0, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_LOCAL_START, thread, &o);
}

int ov_lisp_post_local_ctx_view(void *ctx, int thread)
{
    struct ov_lisp_pi_obj o = {OV_LISP_PI_F_VIEW, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_LOCAL_START, thread, &o);
}

/* Served by the same function in normal running and at the daemon's stop, so the stop is answered
   in both cases. */
int ov_lisp_post_local_ctx_stop(void *ctx, int thread)
{
    struct ov_lisp_pi_obj o = {0, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_LOCAL_STOP, thread, &o);
}

int ov_lisp_post_local_ctx_withdraw(void *ctx, int thread)
{
    struct ov_lisp_pi_obj o = {0, ctx, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_LOCAL_WITHDRAW, thread, &o);
}

/* Queued to the calling thread itself. Its handler then posts the wake-up to thread 0, so thread 0
   hears of it only after this thread's loop has come round to the message. */
int ov_lisp_post_notify_main(void *obj)
{
    struct ov_lisp_pi_obj o = {0, obj, NULL};
    return ov_lisp_plugin_post(OV_LISP_PI_NOTIFY, ov_lisp_thread_index(), &o);
}

/* Set once the child threads have ended (the daemon's teardown): nothing
 * is left to wait for. */
static int children_ended;

int ov_lisp_children_ended(void) { return children_ended; }

/* Runs as each thread ends. Thread 0 has to be the last, because what it does here relies on no
   child thread running any more. */
static void thread_end(void)
{
    if (ov_lisp_thread_index() == 0) {
        /* Set before the queues are emptied: an ov_lisp_release called from there then frees in
           place instead of posting to threads that have ended. */
        children_ended = 1;
        queued_release_all();
    }
    ov_gen_port_state_free_all();
}

/* Frees an object that child threads may still refer to. Each child gets a message and the object
   goes after the last one has answered, which relies on a queue serving earlier messages first.
   The caller must already have taken the object out of whatever could lead a thread to it anew. */
void ov_lisp_release(void *obj, ov_lisp_release_fn release)
{
    int children = ov_lisp_child_threads();
    /* With nobody to wait for, the object is freed before this returns, so callers must not use it
       afterwards in either case. */
    if (children == 0 || children_ended) {
        release(obj);
        return;
    }
    struct release_rec *rec = pal_mem_zalloc(MTYPE_OV_LISP, sizeof *rec);
    if (!rec) {
        /* Nothing to count the answers with: the record stays. */
        return;
    }
    rec->obj = obj;
    rec->release = release;
    /* The full count stands before the first post. A child may answer while the loop is still
       running, and a smaller count could reach 0 too early. */
    rec->left = children;
    for (int t = 1; t <= children; t++) {
        struct ov_lisp_pi_obj o = {0, rec, NULL};
        ov_lisp_plugin_post(OV_LISP_PI_RELEASE, t, &o);
    }
}

/* ---- NSM ------------------------------------------------------------------------ */

/* Thread 0 keeps the port's interfaces; child threads need no NSM
 * session of their own. */
void *ov_lisp_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc)
{
    /* Other threads get NULL, which here is the normal answer and not a failure. */
    if (!ctx || ctx->index != 0 || !desc)
        return NULL;
    struct nsm_client *nc = ov_nsm_client_new();
    if (!nc)
        return NULL;
    ov_nsm_client_set_protocol(nc, OV_LISP_MODULE);
    /* The services come from the descriptor that ov_lisp_daemon_defaults fills, so a new one is
       added to its table and not here. */
    for (int i = 0; i < desc->main_nsm_service_count; i++)
        ov_nsm_client_add_service(nc, desc->main_nsm_services[i]);
    ov_nsm_client_set_handler(nc, NSM_MSG_SERVICE_REPLY, ov_nsm_default_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ADD, ov_gen_iface_nsm_link_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_LINK_ATTR_UPDATE, ov_gen_iface_nsm_update_cb);
    /* Added and deleted addresses share one callback, which has to tell them apart by the message. */
    ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_ADD, ov_gen_iface_nsm_addr_cb);
    ov_nsm_client_set_handler(nc, NSM_MSG_ADDR_DELETE, ov_gen_iface_nsm_addr_cb);
    /* The start comes last, when the services and handlers are in place, so no message can arrive
       before there is a callback for it. */
    ov_nsm_client_set_current(nc);
    ov_nsm_client_start(nc);
    return nc;
}

/* ---- the descriptor -------------------------------------------------------------- */

static struct ov_stat_group stat_group = {OV_LISP_STAT_GROUP_WORD, OV_LISP_STAT_TYPE_WORD, OV_LISP_STAT_PATH,
                                          OV_LISP_STAT_COUNT};
static const int nsm_services[] = {0, 1, 2, 3};
static int rate_columns[OV_LISP_RATE_GROUPS] = {1, 1, 1, 1};
static struct if_hooks iface_hooks = {ov_lisp_iface_if_create, ov_lisp_iface_if_destroy};

/* Fills the descriptor from nothing and sets the process-wide hooks that go with it, so it has to
   run before the daemon starts its threads. */
void ov_lisp_daemon_defaults(struct ov_daemon_desc *desc)
{
    /* Fields not named below are therefore 0 or NULL, and the flags can be or-ed in at the end. */
    memset(desc, 0, sizeof *desc);
    desc->name = "locsepd";
    /* Two families of contexts, each with its create, clear and free function: one per port, and
       one per thread and port. A function put into the wrong family would be handed the other
       structure as an untyped pointer. */
    desc->port_ctx = ov_lisp_thread_ctx_create;
    desc->thread_port_init = ov_lisp_port_ctx_create;
    desc->port_clear = ov_lisp_thread_ctx_reset;
    desc->worker_clear = ov_lisp_port_ctx_reset;
    desc->port_ctx_free = ov_lisp_thread_ctx_free;
    desc->thread_port_free = ov_lisp_port_ctx_free;
    desc->thread_end = thread_end;
    /* Both flags are static and stay set after a teardown. Cleared here, they let a daemon started
       again in the same process queue its releases as usual. */
    children_ended = 0;
    stopping = 0;
    desc->daemon_mode = 0;
    desc->vty_port = OV_LISP_VTY_PORT;
    desc->vty_path = OV_LISP_VTY_PATH;
    desc->stat_group_count = 1;
    desc->stat_groups = &stat_group;
    /* The node's rows: each the type word and a pointer to its name. */
    static const struct ov_stat_rows rows = {OV_LISP_STAT_GROUP_WORD, ov_lisp_stats, sizeof ov_lisp_stats[0],
                                             offsetof(struct ov_lisp_stat_row, name), 0, 1};
    ov_stat_service_rows(&stat_group, &rows);
    desc->init_table = ov_lisp_module_table;
    desc->init_count = OV_LISP_MSG_CODE_COUNT;
    /* Given the number of processors, it returns the number of child threads and, as a side
       effect, writes the processor bitmap. */
    desc->worker_count = ov_lisp_override_no_child_threads;
    desc->frame_to_worker = select_thread_zero;
    desc->es_select = es_select_thread_zero;
    /* Two queues with separate entries: frames and event-service events come in through the first,
       the messages between threads through the second. The teardown takes the second one's
       messages by the same priority. */
    desc->incoming[OV_PRIO_FRAME] = ov_lisp_msg_entry;
    desc->incoming[OV_PRIO_SHARED] = ov_lisp_plugin_msg_handler;
    desc->send_prio = ov_lisp_frame_send;
    desc->nsm_client = 1;
    /* Taken from the table's size, so the count follows when a service is added. */
    desc->main_nsm_service_count = (int)(sizeof nsm_services / sizeof *nsm_services);
    desc->main_nsm_services = nsm_services;
    desc->module_id = OV_LISP_MODULE;
    desc->if_create = ov_lisp_iface_if_create;
    desc->if_delete = ov_lisp_iface_if_destroy;
    desc->rate_row_count = OV_LISP_RATE_GROUPS;
    desc->rate_columns = rate_columns;
    desc->thread_count = 0;
    desc->cpu_count = 1;
    desc->post_start = ov_lisp_cli_install;
    /* The library's link may come and go (a probe's bare connect, a host
     * that restarts): the daemon keeps its port's routers and takes the
     * next connection. */
    desc->flags |= OV_DESC_FLAG_CHANNEL_SERIAL;
    /* The same two interface functions as in the descriptor, given to the shared interface code as
       well; a change to one pair has to be made to the other. */
    ov_gen_set_if_hooks(&iface_hooks);
    ov_gen_set_frame_lookup(frame_lookup);
    /* An ETR answers the Map-Requests an MS/MR forwards to it encapsulated. */
    ov_lisp_set_etr_map_reply_send(ov_lisp_etr_map_reply_send);
}
