/* What the on-demand OAM functions share: the wall clock and the receive
 * time of the frame being handled, the count and interval of a series of
 * queries, the arguments of per-LSP/PW timers, and the registration of the
 * functions with the daemon. */
#include <pthread.h>
#include <sys/time.h>

#include "ov_tpoam_oam.h"
#include "pal_memory.h"

static int system_time_of_day(struct timeval *tv) { return gettimeofday(tv, NULL); }
int (*ov_tpoam_time_of_day)(struct timeval *tv) = system_time_of_day;

uint32_t ov_tpoam_time_usec(void)
{
    struct timeval tv;
    ov_tpoam_time_of_day(&tv);
    return (uint32_t)((uint64_t)tv.tv_sec * 1000000u + (uint64_t)tv.tv_usec);
}

/* One frame is handled at a time per worker: its stamp is the thread's. */
static __thread struct timeval rx_stamp;
static __thread int rx_stamp_set;

void ov_tpoam_pkt_rx_timestamp_set(const struct timeval *tv)
{
    if (tv) {
        rx_stamp = *tv;
        rx_stamp_set = 1;
    } else {
        rx_stamp_set = 0;
    }
}

void ov_tpoam_pkt_rx_timestamp(struct timeval *tv)
{
    if (rx_stamp_set)
        *tv = rx_stamp;
    else
        ov_tpoam_time_of_day(tv);
}

void ov_tpoam_query_series(uint32_t *iterations, uint32_t *interval_ms)
{
    /* A count of 0 would send until the next trigger: it means one query. */
    if (*iterations == 0)
        *iterations = 1;
    /* An interval of 0 would make the query timer a periodic timer of no
     * length, which the loop would serve and nothing else until the last
     * query: the queries go at the default second. */
    if (*interval_ms == 0)
        *interval_ms = OV_TPOAM_QUERY_INTERVAL_MS;
}

struct ov_tpoam_sm_thread_arg *ov_tpoam_sm_arg_new(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_sm_thread_arg *a = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *a);
    if (a) {
        a->range = r;
        a->sm_id = sm_id;
    }
    return a;
}

void ov_tpoam_sm_arg_free(struct ov_tpoam_sm_thread_arg *a)
{
    if (a)
        pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, a);
}

struct ov_tpoam_sm_thread_arg *ov_tpoam_sm_timer_stop(struct thread **slot, int keep)
{
    if (!*slot)
        return NULL;
    struct ov_tpoam_sm_thread_arg *a = (*slot)->arg;
    thread_cancel(*slot);
    *slot = NULL;
    if (keep)
        return a;
    ov_tpoam_sm_arg_free(a);
    return NULL;
}

void ov_tpoam_oam_register(void)
{
    ov_tpoam_alarm_register();
    ov_tpoam_dm_register();
    ov_tpoam_lm_register();
    ov_tpoam_lsp_ping_register();
}
