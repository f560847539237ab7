/* LSP ping (RFC 8029) on tunnel services: periodic and triggered echo
 * requests on ingress services with their replies and round-trip
 * statistics, answers on egress services with forced return codes and
 * paused replies, and the host triggers that reach a service. Everything
 * runs on the worker that owns the service's OAM interface. */
#include <stdlib.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

#define PERIODIC_START_MS 500

static const char *text_of(const struct ov_lspoam_svc *svc, char *buf, size_t size)
{
    if (!svc || !svc->tunnel) {
        buf[0] = 0;
        return buf;
    }
    return ov_lspoam_fec_text(svc->tunnel, buf, size);
}

static uint32_t rtr_of(const struct ov_lspoam_svc *svc)
{
    return svc && svc->tunnel && svc->tunnel->iface ? svc->tunnel->iface->router_id : 0;
}

static struct ov_bfd_iface *iface_of(const struct ov_lspoam_svc *svc)
{
    return svc && svc->tunnel ? svc->tunnel->iface : NULL;
}

static const char *yes_no(int v) { return v ? "Yes" : "No"; }

static int egress_kind(uint32_t kind) { return (kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0; }

static int ping_slot(const struct ov_lspoam_svc *svc)
{
    const struct ov_lspoam_configured_tunnel *ct = svc->ct;
    if (ct->services & LSPOAM_FN_PING)
        return OV_LSPOAM_SERVICE_LSP_PING;
    if (ct->services & LSPOAM_FN_VCCV_PING)
        return OV_LSPOAM_SERVICE_VCCV_PING;
    return -1;
}

void *ov_lspoam_svc_ping_data(const struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->ct)
        return NULL;
    int slot = ping_slot(svc);
    return slot < 0 ? NULL : svc->ct->service_data[slot];
}

struct ov_lspoam_ingress_ping_data *ov_lspoam_ingress_ping_data_new(struct ov_lspoam_svc *svc,
                                                                    struct ov_bfd_iface *iface)
{
    struct ov_lspoam_ingress_ping_data *d = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_DATA, sizeof *d);
    if (!d)
        return NULL;
    d->cfg_borrowed = 1;
    d->cfg = &iface->ping;
    d->svc = svc;
    return d;
}

static void egress_details(const struct ov_lspoam_egress_ping_data *eg, char *buf, size_t size)
{
    snprintf(buf, size, "Periodic: %s, Reply Paused: %s, Forced Return Code Enabled: %s.", yes_no(eg->cfg->periodic != 0),
             yes_no(eg->cfg->flags & LSPOAM_EG_PAUSED), yes_no(eg->cfg->flags & LSPOAM_EG_FORCED));
}

/* ---- service life ------------------------------------------------------------ */

int ov_lspoam_start_ping_for_tunnel(struct ov_lspoam_svc *svc, int egress)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE], details[128];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    void *data = ov_lspoam_svc_ping_data(svc);
    if (!data)
        return -1;
    int periodic = egress ? ((struct ov_lspoam_egress_ping_data *)data)->cfg->periodic != 0
                          : ((struct ov_lspoam_ingress_ping_data *)data)->cfg->periodic != 0;
    if (periodic) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Starting Periodic Ping\n", rtr, text);
        return ov_lspoam_start_periodic_ping_for_tunnel(svc, egress ? NULL : data, egress, 0);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Starting Triggered Ping\n", rtr, text);
    if (egress) {
        egress_details(data, details, sizeof details);
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered Ping: Service Ready over Egress Tunnel. Details: %s\n",
                       rtr, text, details);
        return 1;
    }
    struct ov_lspoam_ingress_ping_data *d = data;
    if (d->reply_timer) {
        struct ov_bfd_iface *i = iface_of(svc);
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Triggered timeout timer was already scheduled and we got request to start another "
                       "triggered ping: iface %d\n",
                       rtr, text, i ? i->iface_id : 0);
        return -1;
    }
    ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping service successfully initiated in Triggered mode.\n", rtr,
                   text);
    return 1;
}

static void instance_free(void *p) { pal_mem_free(MTYPE_LSPOAM_LSP_PING_INSTANCE_T, p); }

static int periodic_send(struct thread *t);
static int periodic_sweep(struct thread *t);

static void send_tick(struct ov_lspoam_ping_timer_arg *a)
{
    struct ov_lspoam_ingress_ping_data *d = a->data;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    if (a->iface->pending) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]OAM interface is not ready yet. Skipped sending of scheduled Ping packet.\n",
                       rtr_of(d->svc), text_of(d->svc, text, sizeof text));
        return;
    }
    struct ov_lspoam_ping_instance *inst = pal_mem_zalloc(MTYPE_LSPOAM_LSP_PING_INSTANCE_T, sizeof *inst);
    if (!inst)
        return;
    inst->seq = d->sent + 1;
    inst->sent_ms = (uint32_t)ov_time_msec();
    listnode_append(d->pending, inst);
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Periodic Ping Instance added with seq#: %u\n", inst->seq);
    if (ov_mpls_oam_ping_send_mpls_echo_req(d, a->iface, NULL, a->bfd, d->bfd_disc) > 0)
        d->sent++;
}

static void sweep_tick(struct ov_lspoam_ping_timer_arg *a)
{
    struct ov_lspoam_ingress_ping_data *d = a->data;
    /* The loop clock wraps: instances are compared by difference. */
    uint32_t limit = (uint32_t)ov_time_msec() - a->iface->ping.timeout_ms;
    while (d->pending->head) {
        struct ov_lspoam_ping_instance *inst = d->pending->head->data;
        if ((int32_t)(limit - inst->sent_ms) < 0)
            break;
        d->failures++;
        d->last_result = 0;
        d->last_rc = d->last_rsc = 0;
        d->last.sec = d->last.usec = 0;
        listnode_free(d->pending, d->pending->head);
        instance_free(inst);
    }
    if (d->pending->count == 0)
        d->outstanding = 0;
}

static int periodic_send(struct thread *t)
{
    send_tick(t->arg);
    return 0;
}

static int periodic_sweep(struct thread *t)
{
    sweep_tick(t->arg);
    return 0;
}

int ov_lspoam_start_periodic_ping_for_tunnel(struct ov_lspoam_svc *svc, struct ov_lspoam_ingress_ping_data *d,
                                             int egress, int bfd)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE], details[128];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    struct ov_bfd_iface *i = iface_of(svc);
    if (egress) {
        struct ov_lspoam_egress_ping_data *eg = ov_lspoam_svc_ping_data(svc);
        if (eg)
            egress_details(eg, details, sizeof details);
        else
            details[0] = 0;
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Periodic Ping: Service Ready over Egress Tunnel. Details: %s\n",
                       rtr, text, details);
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping service successfully initiated in Periodic mode.\n", rtr,
                       text);
        return 1;
    }
    if (!d || !i || d->pending)
        return -1;
    if (d->send_timer) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Periodic sending timer was already scheduled and we got request to start periodic "
                       "ping: iface %d\n",
                       rtr, text, i->iface_id);
        return -1;
    }
    if (d->timeout_timer) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Periodic timeout timer was already scheduled and we got request to start periodic "
                       "ping: iface %d\n",
                       rtr, text, i->iface_id);
        return -1;
    }
    d->pending = list_create();
    if (!d->pending)
        return -1;
    d->pending->del = instance_free;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Allocating Ping specific data and Timers\n", rtr, text);
    d->arg = pal_mem_zalloc(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, sizeof *d->arg);
    if (!d->arg)
        return -1;
    d->arg->iface = i;
    d->arg->data = d;
    d->arg->bfd = bfd;
    d->bfd = (uint8_t)(bfd != 0);
    /* Periodic pings of many services spread over 5 s in 50 ms steps. */
    int32_t jitter = (int32_t)(rand() * 100.0 / 2147483648.0) * 50;
    /* Both run every interval, the sweep one echo response time-out after
     * the send; only their first expiry is moved. */
    d->send_timer = ov_timer_add_msec(periodic_send, d->arg, (int32_t)d->cfg->interval_ms);
    d->timeout_timer = ov_timer_add_msec(periodic_sweep, d->arg, (int32_t)d->cfg->interval_ms);
    if (d->send_timer)
        ov_timer_restart_in(d->send_timer, jitter + PERIODIC_START_MS);
    if (d->timeout_timer)
        ov_timer_restart_in(d->timeout_timer, jitter + (int32_t)d->cfg->timeout_ms + PERIODIC_START_MS);
    ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping service successfully initiated in Periodic mode.\n", rtr,
                   text);
    return 1;
}

void ov_lspoam_ingress_ping_stop_timers(struct ov_lspoam_ingress_ping_data *d)
{
    if (!d)
        return;
    if (d->send_timer)
        thread_cancel(d->send_timer);
    if (d->timeout_timer)
        thread_cancel(d->timeout_timer);
    d->send_timer = d->timeout_timer = NULL;
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->arg = NULL;
    d->outstanding = 0;
}

void ov_lspoam_ingress_ping_data_destroy(struct ov_lspoam_ingress_ping_data *d)
{
    if (!d)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(d->svc);
    text_of(d->svc, text, sizeof text);
    struct ov_bfd_iface *i = iface_of(d->svc);
    if (d->pending) {
        if (d->send_timer)
            thread_cancel(d->send_timer);
        if (d->timeout_timer)
            thread_cancel(d->timeout_timer);
        list_destroy(d->pending);
        stream_destroy(d->cached);
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Periodic Ping cleanup complete on Ingress Tunnel.\n", rtr, text);
    } else {
        if (d->reply_timer) {
            thread_cancel(d->reply_timer);
            /* A triggered ping that dies waiting leaves nothing pending:
             * the interface's report must not wait for it. */
            struct ov_lspoam_iface_oam *o = i ? i->oam : NULL;
            if (o && o->pending_pings) {
                o->pending_pings--;
                ov_lspoam_li_check_reports(i);
            }
        }
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered Ping cleanup complete on Ingress Tunnel.\n", rtr, text);
    }
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->outstanding = 0;
    if (!d->cfg_borrowed)
        pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_CONFIG, d->cfg);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping service stopped on Ingress Tunnel.\n", rtr, text);
    pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_DATA, d);
}

void ov_lspoam_egress_ping_data_destroy(struct ov_lspoam_egress_ping_data *eg)
{
    if (!eg)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(eg->svc);
    text_of(eg->svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                   eg->cfg && eg->cfg->periodic ? "[Rtr%u:LSP %s]Periodic Ping cleanup complete on Egress Tunnel\n"
                                                : "[Rtr%u:LSP %s]Triggered Ping cleanup complete on Egress Tunnel\n",
                   rtr, text);
    if (!eg->cfg_borrowed)
        pal_mem_free(MTYPE_LSPOAM_EGRESS_PING_CONFIG, eg->cfg);
    stream_destroy(eg->cached);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping service stopped on Egress Tunnel\n", rtr, text);
    pal_mem_free(MTYPE_LSPOAM_EGRESS_PING_DATA, eg);
}

void ov_lspoam_stop_ping_for_tunnel(struct ov_lspoam_svc *svc, int egress)
{
    int slot = ping_slot(svc);
    if (slot < 0)
        return;
    void *data = svc->ct->service_data[slot];
    svc->ct->service_data[slot] = NULL;
    svc->ct->service_release[slot] = NULL;
    if (egress)
        ov_lspoam_egress_ping_data_destroy(data);
    else
        ov_lspoam_ingress_ping_data_destroy(data);
}

/* ---- requests ------------------------------------------------------------------ */

int ov_mpls_oam_ping_send_mpls_echo_req(struct ov_lspoam_ingress_ping_data *d, struct ov_bfd_iface *i,
                                        const uint8_t *trigger, int bfd, uint32_t disc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    if (i->pending)
        return -1;
    if (!i->nh_valid)
        ov_bfd_iface_resolve_next_hop(i);
    if (!i->nh_valid) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Next hop of the interface is not known. Echo request not sent.\n",
                       rtr_of(d->svc), text_of(d->svc, text, sizeof text));
        return 0;
    }
    struct stream *s = NULL;
    int r;
    if (trigger) {
        uint32_t off;
        r = ov_mpls_oam_create_echo_req(&s, &off, d->svc, d->cfg, d->seq, i, trigger, NULL, 0, 255, 0, 0);
    } else {
        uint32_t seq = d->pending && d->pending->tail ? ((struct ov_lspoam_ping_instance *)d->pending->tail->data)->seq
                                                      : d->sent + 1;
        if (d->cached) {
            r = ov_mpls_oam_refresh_echo_req(d->cached, d->hdr_off, seq);
        } else {
            r = ov_mpls_oam_create_echo_req(&d->cached, &d->hdr_off, d->svc, d->cfg, seq, i, NULL, NULL, 0, 255, bfd,
                                            disc);
        }
        s = d->cached;
    }
    if (r < 0 || !s)
        return -1;
    int n = ov_mpls_oam_send_echo_over_mpls(s, i, ov_lspoam_gen_db_tunnel_outgoing_label_is_implicit_null_only(d->svc));
    if (trigger)
        stream_destroy(s);
    if (n > 0) {
        ov_lspoam_stat_add(LSPOAM_STAT_PING_REQ_TX, 1);
        UpdateCpfLspoamSessionStat(i, LSPOAM_STAT_PING_REQ_TX, 1);
        d->outstanding = 1;
    }
    return n;
}

/* ---- round trips ---------------------------------------------------------------- */

struct ov_lspoam_rtt ov_lspoam_rtt_from_ntp(uint32_t now_sec, uint32_t now_frac, uint32_t sent_sec,
                                            uint32_t sent_frac)
{
    struct ov_lspoam_rtt r;
    r.sec = now_sec - sent_sec;
    if (now_frac < sent_frac)
        r.sec--; /* the fraction borrows a second */
    uint32_t frac = now_frac - sent_frac;
    double usec = (double)frac * 1000000.0 / 4294967295.0;
    r.usec = usec >= 999999.0 ? 999999u : (uint32_t)usec;
    return r;
}

static uint64_t usec_of(struct ov_lspoam_rtt r) { return (uint64_t)r.sec * 1000000u + r.usec; }

static struct ov_lspoam_rtt rtt_of(uint64_t usec)
{
    struct ov_lspoam_rtt r = {(uint32_t)(usec / 1000000u), (uint32_t)(usec % 1000000u)};
    return r;
}

void ov_lspoam_rtt_update(struct ov_lspoam_ingress_ping_data *d, uint32_t dsec, uint32_t dusec)
{
    struct ov_lspoam_rtt r = {dsec, dusec};
    uint64_t u = usec_of(r);
    d->last = r;
    if ((d->min.sec == 0 && d->min.usec == 0) || u < usec_of(d->min))
        d->min = r;
    if ((d->max.sec == 0 && d->max.usec == 0) || u > usec_of(d->max))
        d->max = r;
    d->total_usec += u;
    d->avg = rtt_of(d->received ? d->total_usec / d->received : u);
}

static void record_reply(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_ingress_ping_data *d, const char *text,
                         uint32_t rtr, int triggered, uint32_t seq)
{
    uint32_t now_sec, now_frac;
    ov_mpls_oam_ntp_time(&now_sec, &now_frac);
    d->peer = m->ip_src;
    d->last_rc = m->echo.rc;
    d->last_rsc = m->echo.rsc;
    if (d->last_rc == MPLS_ECHO_RC_EGRESS) {
        d->received++;
        struct ov_lspoam_rtt r = ov_lspoam_rtt_from_ntp(now_sec, now_frac, m->echo.sent_sec, m->echo.sent_frac);
        ov_lspoam_rtt_update(d, r.sec, r.usec);
        d->last_result = 1;
        if (triggered)
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered Ping with sequence#: %u succeeded.\n", rtr, text,
                           seq);
        else
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                           "[Rtr%u:LSP %s]Periodic Ping with seq# %u succeeded.%u Ping instances are remaining.\n", rtr,
                           text, seq, d->pending ? d->pending->count : 0);
    } else {
        d->failures++;
        d->last_result = 0;
        d->last.sec = d->last.usec = 0;
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       triggered ? "[Rtr%u:LSP %s]Triggered Ping with sequence#: %u failed. Return code: %u, subcode: %u\n"
                                 : "[Rtr%u:LSP %s]Periodic Ping with seq# %u failed. Return code: %u, subcode: %u\n",
                       rtr, text, seq, d->last_rc, d->last_rsc);
    }
}

void ov_mpls_oam_ping_handle_echo_reply_msg(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_ingress_ping_data *d,
                                            struct ov_bfd_iface *i)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(d->svc);
    text_of(d->svc, text, sizeof text);
    if (!d->outstanding || !m->payload || m->echo.type != MPLS_ECHO_REPLY)
        return;
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping: Echo Reply message received.\n", rtr, text);
    uint32_t seq = m->echo.seq;
    if (d->pending) {
        struct listnode *n;
        for (n = d->pending->head; n; n = n->next)
            if (((struct ov_lspoam_ping_instance *)n->data)->seq == seq)
                break;
        if (!n) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                           "[Rtr%u:LSP %s]No Ping instance found with seq number: %u, num instances searched: %u.\n", rtr,
                           text, seq, d->pending->count);
            return;
        }
        void *inst = n->data;
        listnode_free(d->pending, n);
        instance_free(inst);
        record_reply(m, d, text, rtr, 0, seq);
        d->outstanding = 0;
        return;
    }
    if (seq != d->seq) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered Ping with seq number: %u not found.\n", rtr, text, seq);
        return;
    }
    if (d->reply_timer)
        thread_cancel(d->reply_timer);
    d->reply_timer = NULL;
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->arg = NULL;
    record_reply(m, d, text, rtr, 1, seq);
    d->outstanding = 0;
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o && o->pending_pings)
        o->pending_pings--;
    if (o && !o->more && !o->dispatch && !o->pending_pings) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]All Triggered Pings have completed. Sending Learned Info back to GUI.\n", rtr,
                       text);
        ov_lspoam_send_triggered_ping_learned_info(i);
    }
}

static int triggered_timeout(struct thread *t)
{
    struct ov_lspoam_ping_timer_arg *a = t->arg;
    struct ov_lspoam_ingress_ping_data *d = a->data;
    struct ov_bfd_iface *i = a->iface;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    /* The task handed to a callback is a copy: the timer is cancelled
     * through its handle. */
    (void)t;
    if (d->reply_timer)
        thread_cancel(d->reply_timer);
    d->reply_timer = NULL;
    ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                   "[Rtr%u:LSP %s]Ping: Echo Response Time-out Timer fired for Triggered Ping. Seq#: %u.\n",
                   rtr_of(d->svc), text_of(d->svc, text, sizeof text), d->seq);
    d->outstanding = 0;
    d->last_result = 0;
    d->failures++;
    d->last.sec = d->last.usec = 0;
    d->last_rc = d->last_rsc = 0;
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->arg = NULL;
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o && o->pending_pings)
        o->pending_pings--;
    if (o && !o->more && !o->dispatch && !o->pending_pings)
        ov_lspoam_send_triggered_ping_learned_info(i);
    return 0;
}

/* ---- triggers ------------------------------------------------------------------- */

static void dispatched(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o && o->dispatch)
        o->dispatch--;
}

static int triggered_record_present(struct ov_lspoam_iface_oam *o, uint32_t id)
{
    return o && o->triggered && hash_lookup(o->triggered, &id) != NULL;
}

static uint32_t record_hash(void *key) { return *(uint32_t *)key; }
static int record_cmp(void *data, void *key)
{
    return ((struct ov_lspoam_triggered_ping_record *)data)->tunnel_id == *(uint32_t *)key;
}

void ov_lspoam_ping_sm_send_triggered_ping_from_ingress_tunnel(struct ov_lspoam_svc *svc, const uint8_t *body)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    struct ov_bfd_iface *i = iface_of(svc);
    if (!i)
        return;
    struct ov_rd t;
    ov_rd_init(&t, body, OV_LSPOAM_TRG_PARAMS_LEN);
    const uint8_t flags = ov_rd_u8_at(&t, OV_LSPOAM_TP_FLAGS), reply_mode = ov_rd_u8_at(&t, OV_LSPOAM_TP_REPLY_MODE);
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    uint32_t id = svc->ct ? svc->ct->unique_tunnel_id : 0;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping: Received Trigger to send Ping from Tunnel (ID: %u).\n", rtr,
                   text, id);
    const char *refusal = NULL;
    int level = 2;
    struct ov_lspoam_ingress_ping_data *d = ov_lspoam_svc_ping_data(svc);
    if (i->pending) {
        refusal = "[Rtr%u:LSP %s]Ping: OAM interface is not ready yet. Triggered Ping aborted\n";
        level = 4;
    } else if (!ov_lspoam_fec_tunnels_ready(svc)) {
        refusal = "[Rtr%u:LSP %s]Ping: Tunnel is not ready for OAM. Triggered Ping aborted.\n";
        level = 4;
    } else if (!d) {
        refusal = "[Rtr%u:LSP %s]Ping: Tunnel is not configured to run Ping. Triggered Ping aborted.\n";
    } else if (d->cfg->periodic || d->pending) {
        refusal = "[Rtr%u:LSP %s]Ping: Tunnel is configured to run Ping in Perioidic mode. Triggered Ping aborted.\n";
    } else if (d->outstanding || d->reply_timer) {
        refusal = "[Rtr%u:LSP %s]Ping: Triggered Ping is already in progress. New Trigger is ignored.\n";
    } else if ((svc->ct->services & LSPOAM_FN_TRACEROUTE) && svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] &&
               ((struct ov_lspoam_ingress_tr_data *)svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE])->running) {
        refusal = "[Rtr%u:LSP %s]Ping: Traceroute is currently in progress. Triggered Ping aborted.\n";
    } else if (reply_mode < MPLS_ECHO_REPLY_NONE || reply_mode > MPLS_ECHO_REPLY_CONTROL_CHANNEL) {
        refusal = "[Rtr%u:LSP %s]Ping: Reply mode of the trigger is not valid. Triggered Ping aborted.\n";
    } else if (triggered_record_present(o, id)) {
        /* The report carries one record per service: a second ping before
         * it went out would overwrite the first one's result. */
        refusal = "[Rtr%u:LSP %s]Ping: A Triggered Ping of this Tunnel is not reported yet. New Trigger is ignored.\n";
    }
    if (refusal || !o) {
        if (refusal)
            ov_lspoam_logf(level, LSPOAM_TRC_ECHO, refusal, rtr, text);
        dispatched(i);
        return;
    }
    struct ov_lspoam_ping_config *cfg = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_CONFIG, sizeof *cfg);
    struct ov_lspoam_triggered_ping_record *rec =
        pal_mem_zalloc(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T, sizeof *rec);
    if (!o->triggered)
        o->triggered = hash_create(256, record_hash, record_cmp);
    if (!cfg || !rec || !o->triggered) {
        pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_CONFIG, cfg);
        pal_mem_free(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T, rec);
        dispatched(i);
        return;
    }
    if (!d->cfg_borrowed)
        pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_CONFIG, d->cfg);
    cfg->validate_fec = (flags & OV_LSPOAM_TP_VALIDATE) != 0;
    cfg->include_pad = (flags & OV_LSPOAM_TP_PAD) != 0;
    cfg->drop_pad_in_reply = (flags & OV_LSPOAM_TP_DROP_PAD) != 0;
    cfg->include_vendor = (flags & OV_LSPOAM_TP_VENDOR_ON) != 0;
    cfg->reply_mode = reply_mode;
    cfg->dest = ov_rd_u32_at(&t, OV_LSPOAM_TP_DEST);
    cfg->timeout_ms = ov_rd_u32_at(&t, OV_LSPOAM_TP_TIMEOUT);
    cfg->pad_len = ov_rd_u32_at(&t, OV_LSPOAM_TP_PAD_LEN);
    cfg->vendor = ov_rd_u32_at(&t, OV_LSPOAM_TP_VENDOR);
    d->cfg = cfg;
    d->cfg_borrowed = 0;
    rec->own_label = svc->own_label;
    rec->tunnel_id = id;
    hash_push(o->triggered, &rec->tunnel_id, rec);
    char params[512];
    ov_lspoam_format_trigger_ping_params(body, params, sizeof params);
    ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping: %s.\n", rtr, text, params);
    d->seq++;
    if (ov_mpls_oam_ping_send_mpls_echo_req(d, i, body, 0, 0) <= 0) {
        pal_mem_free(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T, hash_remove(o->triggered, &id));
        dispatched(i);
        return;
    }
    o->pending_pings++;
    d->sent++;
    dispatched(i);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Allocating Triggered Ping specific data and Timers. Timeout Timer: %u\n",
                   rtr, text, cfg->timeout_ms);
    d->arg = pal_mem_zalloc(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, sizeof *d->arg);
    if (d->arg) {
        d->arg->iface = i;
        d->arg->data = d;
        d->reply_timer = ov_timer_add_msec(triggered_timeout, d->arg, (int32_t)cfg->timeout_ms);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Ping: A new Triggered Ping was added in the pending list. Seq#: %u.\n",
                   rtr, text, d->seq);
}

static int egress_ready(struct ov_lspoam_svc *svc, const char *what, struct ov_lspoam_egress_ping_data **eg)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE], line[256];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]%s: Received Trigger for Tunnel (ID: %u).\n", rtr, text, what,
                   svc->ct ? svc->ct->unique_tunnel_id : 0);
    if (!ov_lspoam_fec_tunnels_ready(svc)) {
        snprintf(line, sizeof line, "%s: Tunnel is not yet ready for OAM. Trigger ignored.\n", what);
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]%s", rtr, text, line);
        return 0;
    }
    *eg = egress_kind(svc->kind) ? ov_lspoam_svc_ping_data(svc) : NULL;
    if (!*eg) {
        snprintf(line, sizeof line, "%s: Ping is not configured to run on OAM Tunnel. Aborting.\n", what);
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]%s", rtr, text, line);
        return 0;
    }
    return 1;
}

void ov_lspoam_ping_sm_set_return_code(struct ov_lspoam_svc *svc, const uint8_t *body)
{
    struct ov_lspoam_egress_ping_data *eg;
    if (!egress_ready(svc, "Process Ping Set Return Code", &eg))
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    text_of(svc, text, sizeof text);
    struct ov_rd t;
    ov_rd_init(&t, body, OV_LSPOAM_TRG_PARAMS_LEN);
    const uint8_t reset = ov_rd_u8_at(&t, OV_LSPOAM_TC_RESET);
    if (reset == 0) {
        eg->cfg->flags |= LSPOAM_EG_FORCED;
        eg->cfg->rc = ov_rd_u8_at(&t, OV_LSPOAM_TC_RC);
        eg->cfg->rsc = ov_rd_u8_at(&t, OV_LSPOAM_TC_RSC);
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process Ping Set Return Code: Forced Return Code Enabled (%u, %u)\n",
                       rtr_of(svc), text, eg->cfg->rc, eg->cfg->rsc);
    } else if (reset == 1) {
        eg->cfg->flags &= (uint8_t)~LSPOAM_EG_FORCED;
        eg->cfg->rc = eg->cfg->rsc = 0;
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process Ping Set Return Code: Forced Return Code Cleared.\n",
                       rtr_of(svc), text);
    }
}

void ov_lspoam_ping_sm_pause_resume_echo_reply(struct ov_lspoam_svc *svc, const uint8_t *body)
{
    struct ov_lspoam_egress_ping_data *eg;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    text_of(svc, text, sizeof text);
    /* The library writes the action as a 32-bit word. */
    struct ov_rd t;
    ov_rd_init(&t, body, OV_LSPOAM_TRG_PARAMS_LEN);
    uint32_t action = ov_rd_u32_at(&t, OV_LSPOAM_TR_PAUSE);
    if (!egress_ready(svc, "Process Ping Pause/Resume Reply", &eg))
        return;
    if (action == 0) {
        eg->cfg->flags |= LSPOAM_EG_PAUSED;
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process Ping Pause/Resume Reply: Reply Paused.\n", rtr_of(svc),
                       text);
    } else if (action == 1) {
        eg->cfg->flags &= (uint8_t)~LSPOAM_EG_PAUSED;
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process Ping Pause/Resume Reply: Reply Resumed.\n", rtr_of(svc),
                       text);
    } else {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process Ping Pause/Resume Reply: Unknown action %u ignored.\n",
                       rtr_of(svc), text, action);
    }
}

void ov_lspoam_ping_sm_bfd_pause_resume(struct ov_lspoam_svc *svc, const uint8_t *body)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process BFD Pause/Resume: Received Trigger for Tunnel (ID: %u).\n",
                   rtr, text, svc->ct ? svc->ct->unique_tunnel_id : 0);
    if (!ov_lspoam_fec_tunnels_ready(svc)) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Process BFD Pause/Resume: Tunnel is not yet ready for OAM. Trigger ignored.\n", rtr,
                       text);
        return;
    }
    struct ov_rd t;
    ov_rd_init(&t, body, OV_LSPOAM_TRG_PARAMS_LEN);
    uint8_t direction = ov_rd_u8_at(&t, OV_LSPOAM_TB_DIRECTION), action = ov_rd_u8_at(&t, OV_LSPOAM_TB_ACTION);
    if (direction < 1 || direction > 3 || action < 1 || action > 2) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Process BFD Pause/Resume: Direction %u, action %u not known. Trigger ignored.\n",
                       rtr, text, direction, action);
        return;
    }
    int egress = egress_kind(svc->kind);
    const char *side = egress ? "Egress" : "Ingress";
    struct ov_bfd_holder *h = NULL;
    if (svc->ct->services & LSPOAM_FN_LSP_BFD) {
        h = svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD];
        if (!h) {
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                           egress ? "[Rtr%u:LSP %s]BFD Trigger received over Egress Tunnel. But No Egress BFD MPLS data "
                                    "available. Trigger will be ignored.\n"
                                  : "[Rtr%u:LSP %s]BFD Trigger received over Ingress Tunnel. But No Ingress BFD MPLS "
                                    "data available. Trigger will be ignored.\n",
                           rtr, text);
            return;
        }
    } else if (svc->ct->services & LSPOAM_FN_VCCV_BFD) {
        h = svc->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD];
        if (!h) {
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                           egress ? "[Rtr%u:LSP %s]BFD Trigger received over Egress Tunnel. But No Ingress BFD VCCV data "
                                    "available. Trigger will be ignored.\n"
                                  : "[Rtr%u:LSP %s]BFD Trigger received over Ingress Tunnel. But No Ingress BFD VCCV "
                                    "data available. Trigger will be ignored.\n",
                           rtr, text);
            return;
        }
    } else {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Process BFD Pause/Resume: BFD service is not configured to run on OAM Tunnel. "
                       "Aborting\n",
                       rtr, text);
        return;
    }
    if (!h->session) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process BFD Pause/Resume: BFD Session not found over %s OAM Tunnel\n",
                       rtr, text, side);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Process BFD Pause/Resume: BFD Session found over %s OAM Tunnel\n",
                   rtr, text, side);
    /* Direction 1 transmit, 2 receive, 3 both (transmit first). */
    int pause = action == 1;
    if (direction & 1)
        ov_bfd_session_trigger_tx(h->session, pause);
    if (direction & 2)
        ov_bfd_session_trigger_rx(h->session, pause);
}

void ov_lspoam_ping_sm_update_peer_ip_in_learned_info_for_ingress_tunnel(struct ov_lspoam_svc *svc, uint32_t address)
{
    struct ov_lspoam_ingress_ping_data *d = egress_kind(svc->kind) ? NULL : ov_lspoam_svc_ping_data(svc);
    if (!d)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Updating Peer IP in Learned Information to %x\n", rtr_of(svc),
                   text_of(svc, text, sizeof text), address);
    d->peer = address;
}

/* ---- answers on egress services ------------------------------------------------ */

int ov_mpls_oam_ping_send_mpls_echo_reply(struct stream *reply, const struct ov_lspoam_pkt_map *m,
                                          struct ov_bfd_iface *i, struct ov_lspoam_egress_ping_data *eg,
                                          uint8_t mode)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Sending Echo Reply message with reply mode: %u\n", mode);
    int sent = 0;
    switch (mode) {
    case LSPOAM_REPLY_UDP_RA:
    case LSPOAM_REPLY_UDP: {
        int want = mode == LSPOAM_REPLY_UDP_RA;
        if (i->echo_fd >= 0 && i->echo_ra != want) {
            ov_lspoam_set_ra_ipoptions_ip_udp_read_write_socket(i->echo_fd, want);
            i->echo_ra = (uint8_t)want;
        }
        sent = ov_mpls_oam_send_echo_over_udp(reply, i, m->ip_src, m->udp_sport) == 1;
        break;
    }
    case LSPOAM_REPLY_ACH:
        if (!i->nh_valid)
            ov_bfd_iface_resolve_next_hop(i);
        if (!i->nh_valid)
            return 0;
        sent = ov_mpls_oam_send_echo_over_mpls(reply, i, 0) > 0;
        break;
    default:
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Unsupported reply mode: %u\n", mode);
        return 0;
    }
    if (!sent)
        return 0;
    ov_lspoam_stat_add(LSPOAM_STAT_PING_REPLY_TX, 1);
    UpdateCpfLspoamSessionStat(i, LSPOAM_STAT_PING_REPLY_TX, 1);
    if (eg)
        eg->replies_sent++;
    return 1;
}

static void answer(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_svc *svc, struct ov_bfd_iface *i,
                   struct ov_lspoam_egress_ping_data *eg, uint8_t rc, uint8_t rsc)
{
    struct stream *temp = NULL;
    struct stream **reply = eg ? &eg->cached : &temp;
    if (ov_mpls_oam_create_echo_reply(reply, svc, i, m->ip_src, m->udp_sport, rc, rsc, m) > 0)
        ov_mpls_oam_ping_send_mpls_echo_reply(*reply, m, i, eg, m->echo.reply_mode);
    stream_destroy(temp);
}

void ov_lspoam_handle_mpls_echo_req_packet_for_tunnel(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_svc *svc,
                                                      struct ov_bfd_iface *i)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    if (!egress_kind(svc->kind))
        return;
    if (svc->kind != 2049 && svc->kind != 4097 && m->cc_type != svc->tunnel->cc) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Received Echo Request packet with CC Type: %u, Interface is configured to use CC "
                       "Type: %u. No reply packet will be sent.\n",
                       rtr, text, m->cc_type, i->cc);
        return;
    }
    if ((m->present & LSPOAM_HAS_BFD_DISC) && ov_lspoam_has_tlv(&m->bfd_disc_tlv)) {
        /* RFC 5884 6: the ingress names its discriminator; the answer is a
         * BFD session, not an echo reply. */
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Received request for bootstrapping BFD session. \n", rtr, text);
        struct ov_rd disc = m->bfd_disc_tlv;
        ov_lspoam_bootstrap_bfd_mpls_session(svc, i, ov_rd_u32_at(&disc, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_BFD_DISC_VALUE),
                                             m->ip_src);
        return;
    }
    struct ov_lspoam_egress_ping_data *eg = ov_lspoam_svc_ping_data(svc);
    if (!eg) {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Tunnel over which the Echo request message was received does not have Ping service "
                       "enabled. Continuing with processing the message never the less.\n",
                       rtr, text);
        answer(m, svc, i, NULL, 3, 1);
        return;
    }
    eg->received++;
    if (eg->cfg->flags & LSPOAM_EG_PAUSED) {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Reply is currently Paused over Tunnel. No Reply message will be sent.\n",
                       rtr, text);
        return;
    }
    /* RFC 8029 section 3.1: 3, the replying router is an egress for the
     * FEC at stack-depth <RSC>. */
    uint8_t rc = 3, rsc = 1;
    if (eg->cfg->flags & LSPOAM_EG_FORCED) {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Return code and subcode will be overridden in reply.\n", rtr, text);
        rc = eg->cfg->rc;
        rsc = eg->cfg->rsc;
    }
    answer(m, svc, i, eg, rc, rsc);
}

void ov_lspoam_echo_req_no_tunnel(const struct ov_lspoam_pkt_map *m, struct ov_bfd_iface *i)
{
    /* RFC 8029 section 3.1: 4, the replying router has no mapping for the
     * FEC at stack-depth <RSC>. */
    answer(m, NULL, i, NULL, 4, 1);
}
