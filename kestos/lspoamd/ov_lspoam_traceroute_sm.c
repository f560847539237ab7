/* LSP traceroute (RFC 8029 section 4.3) on ingress services: echo requests
 * with a label TTL of 1, 2, 3 ... until the egress router of the FEC
 * answers, a reply reports a failure, the hop limit is reached or a reply
 * does not come in time. The hops stay with the service until the
 * interface's traceroute report has gone out. */
#include <stdlib.h>
#include <string.h>

#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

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

static struct ov_lspoam_ingress_tr_data *tr_data(const struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->ct || !(svc->ct->services & LSPOAM_FN_TRACEROUTE))
        return NULL;
    return svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE];
}

/* The hop limit travels beside the configuration of one traceroute. */
struct tr_config {
    struct ov_lspoam_ping_config cfg;
    uint8_t max_hops;
};

static uint8_t max_hops(const struct ov_lspoam_ingress_tr_data *d) { return ((const struct tr_config *)d->cfg)->max_hops; }

static void dispatched(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o && o->dispatch)
        o->dispatch--;
}

static void hop_free(void *p) { pal_mem_free(MTYPE_LSPOAM_TRACEROUTE_LI_HOP, p); }

static void record_hop(struct ov_lspoam_ingress_tr_data *d, uint8_t rc, uint8_t rsc, uint32_t addr, uint32_t sec,
                       uint32_t frac, int failed)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    d->failed = (uint8_t)(failed != 0);
    if (d->ttl > max_hops(d))
        return;
    if (!d->hops) {
        d->hops = list_create();
        if (!d->hops)
            return;
        d->hops->del = hop_free;
    }
    struct ov_lspoam_tr_hop *h = pal_mem_zalloc(MTYPE_LSPOAM_TRACEROUTE_LI_HOP, sizeof *h);
    if (!h)
        return;
    h->ttl = (uint8_t)d->ttl;
    h->rc = rc;
    h->rsc = rsc;
    h->addr = addr;
    h->rtt_sec = sec;
    h->rtt_frac = frac;
    listnode_append(d->hops, h);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Hop data added in learned info. TTL: %u, Current Hop count: %u .\n",
                   rtr_of(d->svc), text_of(d->svc, text, sizeof text), d->ttl, d->hops->count);
}

static void complete_list_add(struct ov_bfd_iface *i, struct ov_lspoam_ingress_tr_data *d)
{
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (!o)
        return;
    if (!o->completed)
        o->completed = list_create();
    if (o->completed && !d->completed) {
        listnode_append(o->completed, d);
        d->completed = 1;
    }
}

static void ended(struct ov_bfd_iface *i, struct ov_lspoam_ingress_tr_data *d)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    d->running = 0;
    complete_list_add(i, d);
    pal_mem_free(MTYPE_LSPOAM_INGRESS_TR_CONFIG, d->cfg);
    d->cfg = NULL;
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o && o->pending_tr)
        o->pending_tr--;
    if (o && !o->more && !o->dispatch && !o->pending_tr) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Traceroute: No more Traceroutes are pending reply under interface. Sending "
                       "Traceroute Learned info back to GUI.\n",
                       rtr_of(d->svc), text_of(d->svc, text, sizeof text));
        ov_lspoam_send_learned_info_for_traceroute(i);
    }
}

/* The hop gave no answer, or its request could not go out: the traceroute
 * ends failed with an unreachable hop at this TTL. */
static void unreachable(struct ov_bfd_iface *i, struct ov_lspoam_ingress_tr_data *d)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    d->failed = 1;
    d->running = 0;
    if (!d->hops) {
        d->hops = list_create();
        if (d->hops)
            d->hops->del = hop_free;
    }
    struct ov_lspoam_tr_hop *h = d->hops ? pal_mem_zalloc(MTYPE_LSPOAM_TRACEROUTE_LI_HOP, sizeof *h) : NULL;
    if (h) {
        h->ttl = (uint8_t)d->ttl;
        listnode_append(d->hops, h);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                   "[Rtr%u:LSP %s]Traceroute: Unreachable Hop data added in learned info. TTL: %u, Current Hop count: "
                   "%u .\n",
                   rtr_of(d->svc), text_of(d->svc, text, sizeof text), d->ttl, d->hops ? d->hops->count : 0);
    ended(i, d);
}

static int tr_timeout(struct thread *t)
{
    struct ov_lspoam_ping_timer_arg *a = t->arg;
    struct ov_lspoam_ingress_tr_data *d = (struct ov_lspoam_ingress_tr_data *)a->data;
    struct ov_bfd_iface *i = a->iface;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    /* The task handed to a callback is a copy: the timer is cancelled
     * through its handle. */
    (void)t;
    if (d->timer)
        thread_cancel(d->timer);
    d->timer = NULL;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute Timed Out. Seq#: %u. TTL: %u\n", rtr_of(d->svc),
                   text_of(d->svc, text, sizeof text), d->seq, d->ttl);
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->arg = NULL;
    unreachable(i, d);
    return 0;
}

static void arm(struct ov_bfd_iface *i, struct ov_lspoam_ingress_tr_data *d)
{
    d->arg = pal_mem_zalloc(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, sizeof *d->arg);
    if (!d->arg)
        return;
    d->arg->iface = i;
    d->arg->data = (struct ov_lspoam_ingress_ping_data *)d;
    d->timer = ov_timer_add_msec(tr_timeout, d->arg, (int32_t)d->cfg->timeout_ms);
}

static int send_request(struct ov_lspoam_ingress_tr_data *d, struct ov_bfd_iface *i, const struct ov_lspoam_dsm *dsm)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    if (i->pending) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]OAM interface not ready. Traceroute aborted.\n", rtr_of(d->svc),
                       text_of(d->svc, text, sizeof text));
        return -1;
    }
    if (!i->nh_valid)
        ov_bfd_iface_resolve_next_hop(i);
    if (!i->nh_valid)
        return 0;
    struct stream *s = NULL;
    uint32_t off;
    int r = ov_mpls_oam_create_echo_req(&s, &off, d->svc, d->cfg, d->seq, i, NULL, dsm, 1, (uint8_t)d->ttl, 0, 0);
    if (r < 0)
        return r;
    int n = ov_mpls_oam_send_echo_over_mpls(s, i, ov_lspoam_gen_db_tunnel_outgoing_label_is_implicit_null_only(d->svc));
    stream_destroy(s);
    if (n > 0) {
        ov_lspoam_stat_add(LSPOAM_STAT_PING_REQ_TX, 1);
        UpdateCpfLspoamSessionStat(i, LSPOAM_STAT_PING_REQ_TX, 1);
        d->running = 1;
    }
    return n;
}

/* The first request of a traceroute: TTL 1, no Downstream Mapping from a
 * reply yet. */
int ov_lspoam_tr_sm_send_mpls_echo_req(struct ov_lspoam_ingress_tr_data *d, struct ov_bfd_iface *i)
{
    return send_request(d, i, NULL);
}

void ov_lspoam_tr_sm_send_triggered_traceroute_from_ingress_tunnel(struct ov_lspoam_svc *svc, const uint8_t *body)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    struct ov_bfd_iface *i = iface_of(svc);
    if (!i)
        return;
    struct ov_rd t;
    ov_rd_init(&t, body, OV_LSPOAM_TRG_PARAMS_LEN);
    const uint8_t flags = ov_rd_u8_at(&t, OV_LSPOAM_TT_FLAGS), type_bit = ov_rd_u8_at(&t, OV_LSPOAM_TT_DS_TYPE);
    const uint8_t max_hops = ov_rd_u8_at(&t, OV_LSPOAM_TT_MAX_HOPS);
    const uint32_t ds_ip = ov_rd_u32_at(&t, OV_LSPOAM_TT_DS_IP), ds_if = ov_rd_u32_at(&t, OV_LSPOAM_TT_DS_IF);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                   "[Rtr%u:LSP %s]Received Trigger to send Traceroute from Tunnel.Flags: %u, Max Hops: %u, Downstream "
                   "address type: %u, Downstream IP Address: %u, Downstream Iface Address: %u\n",
                   rtr, text, flags, max_hops, type_bit, ds_ip, ds_if);
    struct ov_lspoam_ingress_tr_data *d = tr_data(svc);
    struct ov_lspoam_ingress_ping_data *ping = ov_lspoam_svc_ping_data(svc);
    const char *refusal = NULL;
    int level = 2;
    uint8_t addr_type = type_bit == 1 ? 1 : type_bit == 2 ? 2 : type_bit == 4 ? 3 : type_bit == 8 ? 4 : 0;
    if (!d) {
        refusal = "[Rtr%u:LSP %s]Traceroute is not enabled on this Tunnel. Traceroute Trigger will be ignored.\n";
    } else if (i->pending) {
        refusal = "[Rtr%u:LSP %s]Traceroute: OAM interface is not ready yet. Traceroute aborted.\n";
        level = 4;
    } else if ((flags & OV_LSPOAM_TT_DSMAP) && (type_bit == 4 || type_bit == 8)) {
        refusal = "[Rtr%u:LSP %s]Orva Traceroute does not support IPv6 addresses right now. Traceroute aborted.\n";
        level = 4;
    } else if (!ov_lspoam_fec_tunnels_ready(svc)) {
        refusal = "[Rtr%u:LSP %s]Traceroute: Tunnel is not ready for OAM. Traceroute aborted.\n";
        level = 4;
    } else if (ping && ping->outstanding) {
        refusal = "[Rtr%u:LSP %s]Triggered Ping is in progress. Traceroute aborted.\n";
    } else if (d->running) {
        refusal = "[Rtr%u:LSP %s]Traceroute is already running on this OAM tunnel. Ignoring the new request.\n";
    } else if (max_hops == 0) {
        refusal = "[Rtr%u:LSP %s]Traceroute: Received request to perform Traceroute over Zero Hops. Traceroute aborted.\n";
    } else if (addr_type == 0) {
        refusal = "[Rtr%u:LSP %s]Traceroute: Downstream address type is not known. Traceroute aborted.\n";
    } else if (d->completed || (d->hops && d->hops->count)) {
        /* Its hops wait for the report; a new traceroute would mix them. */
        refusal = "[Rtr%u:LSP %s]Traceroute: The last Traceroute is not reported yet. Traceroute aborted.\n";
    }
    if (refusal) {
        ov_lspoam_logf(level, LSPOAM_TRC_ECHO, refusal, rtr, text);
        dispatched(i);
        return;
    }
    d->cfg_borrowed = 0;
    if (!d->cfg) {
        struct tr_config *tc = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_TR_CONFIG, sizeof *tc);
        if (!tc) {
            dispatched(i);
            return;
        }
        const struct ov_lspoam_ping_config *p = &i->ping;
        tc->cfg.dest = p->dest;
        tc->cfg.pad_len = p->pad_len;
        tc->cfg.vendor = p->vendor;
        tc->cfg.timeout_ms = p->timeout_ms;
        tc->cfg.interval_ms = p->interval_ms;
        tc->cfg.reply_mode = p->reply_mode;
        tc->cfg.validate_fec = p->validate_fec;
        tc->cfg.include_pad = p->include_pad;
        tc->cfg.periodic = p->periodic;
        tc->cfg.include_vendor = p->include_vendor;
        d->cfg = &tc->cfg;
    }
    struct tr_config *tc = (struct tr_config *)d->cfg;
    tc->cfg.include_dsmap = (flags & OV_LSPOAM_TT_DSMAP) != 0;
    tc->cfg.ds_flag_i = (flags & OV_LSPOAM_TT_DS_I) != 0;
    tc->cfg.ds_flag_n = (flags & OV_LSPOAM_TT_DS_N) != 0;
    tc->max_hops = max_hops;
    tc->cfg.ds_addr_type = addr_type;
    tc->cfg.ds_if_addr = ds_if;
    tc->cfg.ds_ip = ds_ip;
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: All validations passed. Traceroute will be initiated.\n",
                   rtr, text);
    d->failed = 1;
    d->ttl = 1;
    d->seq++;
    if (ov_lspoam_tr_sm_send_mpls_echo_req(d, i) <= 0) {
        dispatched(i);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered LSP Traceroute packet [TTL = %d]sent.\n", rtr, text, d->ttl);
    d->running = 1;
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (o)
        o->pending_tr++;
    dispatched(i);
    arm(i, d);
}

/* RFC 8029 section 3.1 return codes: whether the traceroute succeeded so
 * far and whether it goes on to the next hop. */
static void classify(const struct ov_lspoam_ingress_tr_data *d, uint8_t rc, uint8_t rsc, int *success, int *cont,
                     const char *text, uint32_t rtr)
{
    *success = 0;
    *cont = 0;
    if (rc == 3) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Reply received from Egress Router of FEC.\n", rtr, text);
        *success = 1;
    } else if (d->ttl >= max_hops(d)) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Traceroute: Max hop limit of %u reached. Reply not received from Egress Router of "
                       "FEC\n",
                       rtr, text, max_hops(d));
    } else if (rc == 5 && !d->cfg->include_dsmap) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Traceroute: Reply Return Code indicates Downstream Mapping Mismatch. Return "
                       "Subcode: %u.This error code will be ignored because no Downstream Mapping TLV was included in "
                       "Request.\n",
                       rtr, text, rsc);
        *success = *cont = 1;
    } else if (rc == 5) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Traceroute: Reply Return Code indicates Downstream Mapping Mismatch. Return "
                       "Subcode: %u.\n",
                       rtr, text, rsc);
    } else if (rc == 1 || rc == 9 || rc == 11 || rc == 13) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Reply Return Code %u indicates failure. Return Subcode: %u.\n",
                       rtr, text, rc, rsc);
    } else if (rc <= 12) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Traceroute: Reply received from transient Router. Return Code: %u, Return Subcode: "
                       "%u\n",
                       rtr, text, rc, rsc);
        *success = *cont = 1;
    } else {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Reply Return Code %u is unknown. Return Subcode: %u.\n",
                       rtr, text, rc, rsc);
    }
}

void ov_lspoam_tr_sm_handle_echo_reply_msg(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_ingress_tr_data *d,
                                           struct ov_bfd_iface *i)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(d->svc);
    text_of(d->svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Echo Reply message received.\n", rtr, text);
    if (!d->running || !d->cfg || !m->payload || m->echo.type != MPLS_ECHO_REPLY)
        return;
    uint32_t seq = m->echo.seq;
    if (seq != d->seq) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Sequence number check failed. Received Sequence#: %u\n",
                       rtr, text, seq);
        return;
    }
    if (d->timer)
        thread_cancel(d->timer);
    d->timer = NULL;
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    d->arg = NULL;
    uint32_t now_sec, now_frac;
    ov_mpls_oam_ntp_time(&now_sec, &now_frac);
    uint32_t dsec = now_sec - m->echo.sent_sec, dfrac = now_frac - m->echo.sent_frac;
    uint8_t rc = m->echo.rc, rsc = m->echo.rsc;
    int success, cont;
    classify(d, rc, rsc, &success, &cont, text, rtr);
    if (!cont) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Received reply for TTL: %u, Seq#: %u. %s.\n", rtr,
                       text, d->ttl, seq, success ? "Traceroute Completed Successfully" : "Traceroute Failed.");
        d->running = 0;
        record_hop(d, rc, rsc, m->ip_src, dsec, dfrac, !success);
        if (success)
            ov_lspoam_ping_sm_update_peer_ip_in_learned_info_for_ingress_tunnel(d->svc, m->ip_src);
        ended(i, d);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Received reply for TTL: %u, Seq#: %u. Traceroute will continue.\n",
                   rtr, text, d->ttl, seq);
    record_hop(d, rc, rsc, m->ip_src, dsec, dfrac, !success);
    d->ttl++;
    /* The next request carries the Downstream Mapping of this reply, or
     * the default one when it brought none that could be read. */
    struct ov_lspoam_dsm dsm;
    const struct ov_lspoam_dsm *use = NULL;
    uint32_t *labels = NULL;
    if (d->cfg->include_dsmap) {
        if ((m->present & LSPOAM_HAS_DSMAP) && !(m->errors & LSPOAM_ERR_DSMAP) && ov_lspoam_has_tlv(&m->dsm_tlv)) {
            /* The reply's fixed part; multipath information is not carried
             * over. */
            struct ov_rd v = m->dsm_tlv, l = m->dsm_labels;
            memset(&dsm, 0, sizeof dsm);
            dsm.mtu = ov_rd_u16_at(&v, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_MTU);
            dsm.addr_type = ov_rd_u8_at(&v, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_ADDR_TYPE);
            dsm.ds_flags = ov_rd_u8_at(&v, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_DS_FLAGS);
            dsm.ds_address = ov_rd_u32_at(&v, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_DS_ADDRESS);
            dsm.ds_iface = ov_rd_u32_at(&v, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_DS_IFACE);
            dsm.count = ov_lspoam_has_tlv(&l) ? m->dsm_label_count : 0;
            labels = dsm.count ? pal_mem_calloc(MTYPE_LSPOAM_DSM_TLV_LABEL_STACK, dsm.count, sizeof *labels) : NULL;
            if (dsm.count && !labels)
                dsm.count = 0;
            for (uint32_t k = 0; k < dsm.count; k++)
                labels[k] = ov_rd_u32_at(&l, 4 * (size_t)k);
            dsm.labels = labels;
        } else {
            ov_mpls_oam_default_dsm_tlv(d->cfg, &dsm);
        }
        use = &dsm;
    }
    int n = send_request(d, i, use);
    pal_mem_free(MTYPE_LSPOAM_DSM_TLV_LABEL_STACK, labels);
    if (n <= 0) {
        unreachable(i, d);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Triggered LSP Traceroute packet [TTL = %d]sent.\n", rtr, text, d->ttl);
    arm(i, d);
}

void *ov_lspoam_start_tr_for_tunnel(struct ov_lspoam_svc *svc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    struct ov_lspoam_ingress_ping_data *ping = ov_lspoam_svc_ping_data(svc);
    if ((svc->kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) || !ping)
        return NULL;
    if (ping->cfg && ping->cfg->periodic) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Tunnel is configured for Periodic Ping. Can't start Traceroute on Tunnel.\n",
                       rtr, text);
        return NULL;
    }
    struct ov_lspoam_ingress_tr_data *d = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_TR_DATA, sizeof *d);
    if (!d)
        return NULL;
    d->svc = svc;
    d->cfg_borrowed = 1;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Service Ready over Ingress Tunnel.\n", rtr, text);
    return d;
}

void ov_lspoam_stop_tr_for_tunnel(struct ov_lspoam_svc *svc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = rtr_of(svc);
    text_of(svc, text, sizeof text);
    struct ov_lspoam_ingress_tr_data *d = svc->ct ? svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] : NULL;
    if (svc->ct) {
        svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] = NULL;
        svc->ct->service_release[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] = NULL;
    }
    if (!d)
        return;
    struct ov_bfd_iface *i = iface_of(svc);
    struct ov_lspoam_iface_oam *o = i ? i->oam : NULL;
    if (o && o->completed && d->completed)
        listnode_remove_data(o->completed, d);
    if (d->timer)
        thread_cancel(d->timer);
    pal_mem_free(MTYPE_LSPOAM_PER_LSPPW_TIMER_ARGS, d->arg);
    if (d->running && o && o->pending_tr) {
        /* A traceroute stopped on the way leaves nothing pending. */
        o->pending_tr--;
        d->running = 0;
        ov_lspoam_li_check_reports(i);
    }
    d->running = 0;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute cleanup complete.\n", rtr, text);
    pal_mem_free(MTYPE_LSPOAM_INGRESS_TR_CONFIG, d->cfg);
    if (d->hops)
        list_destroy(d->hops);
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute is stopped over Ingress Tunnel.\n", rtr, text);
    pal_mem_free(MTYPE_LSPOAM_INGRESS_TR_DATA, d);
}

uint32_t ov_lspoam_tr_completed_learned_info_get_size(const struct ov_lspoam_ingress_tr_data *d)
{
    uint32_t hops = d->hops ? d->hops->count : 0;
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Num hops to be packed: %u\n", hops);
    return hops ? OV_LSPOAM_TRR_LEN + OV_LSPOAM_HOP_LEN * hops : 0;
}
