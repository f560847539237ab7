/* BFD on tunnel services: the LSP-ping bootstrap of BFD over an LSP
 * (RFC 5884 6: the ingress sends echo requests with a BFD Discriminator
 * TLV, the egress answers with BFD packets naming that discriminator),
 * BFD over a pseudowire's VCCV channel (RFC 5885), the stop procedures of
 * each, and how lspoamd wires BFD and S-BFD into the daemon. */
#include <arpa/inet.h>
#include <string.h>
#include <time.h>

#include "ov_bfd.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

static struct ov_lspoam_bfd_ping_hooks ping_hooks;

void ov_lspoam_bfd_set_ping_hooks(const struct ov_lspoam_bfd_ping_hooks *hooks)
{
    if (hooks)
        ping_hooks = *hooks;
    else
        memset(&ping_hooks, 0, sizeof ping_hooks);
}

static const char *svc_text(const struct ov_lspoam_svc *svc, char *buf, size_t size)
{
    buf[0] = 0;
    if (svc && svc->tunnel)
        ov_lspoam_fec_text(svc->tunnel, buf, size);
    return buf;
}

static uint32_t svc_router(const struct ov_lspoam_svc *svc)
{
    return svc && svc->tunnel && svc->tunnel->iface ? svc->tunnel->iface->router_id : 0;
}

static int lsp_ingress(uint32_t kind) { return kind == 2048 || kind == 4096; }
static int lsp_egress(uint32_t kind) { return kind == 2049 || kind == 4097; }

struct ov_bfd_holder *ov_lspoam_bfd_holder_of(struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->ct)
        return NULL;
    uint32_t k = svc->kind & ~OV_LSPOAM_TUNNEL_EGRESS_BIT;
    int slot = (k == 256 || k == 512 || k == 1024) ? OV_LSPOAM_SERVICE_VCCV_BFD : OV_LSPOAM_SERVICE_LSP_BFD;
    return svc->ct->service_data[slot];
}

/* The holder and what it holds go together. The discriminator's index
 * entry goes too, except when the tunnel database itself is being torn
 * down (it releases the holder then, and its indexes go with it). */
static void holder_free_from(struct ov_bfd_holder *h, int drop_index)
{
    if (!h)
        return;
    if (h->ping && ping_hooks.destroy)
        ping_hooks.destroy(h->ping);
    h->ping = NULL;
    if (h->session) {
        struct ov_bfd_session *s = h->session;
        h->session = NULL;
        if (s->iface && drop_index)
            ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_delete(&s->iface->tunnels, s->my_disc);
        ov_bfd_session_stop(s);
        ov_bfd_session_free(s);
    }
    pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_CONFIG, h->ping_cfg);
    pal_mem_free(MTYPE_LSPOAM_INGRESS_PING_DATA, h);
}

static void holder_free(struct ov_bfd_holder *h) { holder_free_from(h, 1); }
static void holder_release(void *data) { holder_free_from(data, 0); }

static void attach(struct ov_lspoam_svc *svc, int slot, struct ov_bfd_holder *h)
{
    svc->ct->service_data[slot] = h;
    svc->ct->service_release[slot] = holder_release;
}

static void detach(struct ov_lspoam_svc *svc, int slot)
{
    svc->ct->service_data[slot] = NULL;
    svc->ct->service_release[slot] = NULL;
}

/* ---- BFD over an LSP --------------------------------------------------------------------- */

void *ov_lspoam_start_mpls_bfd_for_ingress_tunnel(struct ov_lspoam_svc *svc)
{
    BFD_ASSERT(svc && lsp_ingress(svc->kind));
    struct ov_bfd_iface *i = svc->tunnel ? svc->tunnel->iface : NULL;
    if (!i || !svc->ct)
        return NULL;
    struct ov_bfd_holder *h = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_DATA, sizeof *h);
    if (!h)
        return NULL;
    h->ping_cfg = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_CONFIG, sizeof *h->ping_cfg);
    if (!h->ping_cfg) {
        holder_free(h);
        return NULL;
    }
    *h->ping_cfg = i->ping;
    h->ping_cfg->include_pad = 0;
    h->ping_cfg->periodic = 1;
    h->ping_cfg->include_vendor = 0;
    h->ping_cfg->include_dsmap = 0;
    if (!i->nh_valid)
        ov_bfd_iface_resolve_next_hop(i);
    h->session = ov_bfd_mpls_session_create(svc, 0, 0);
    if (!h->session) {
        holder_free(h);
        return NULL;
    }
    h->session->mpls->bootstrap = 1;
    ov_bfd_session_table_add(i, h->session, NULL);
    attach(svc, OV_LSPOAM_SERVICE_LSP_BFD, h);
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Starting LSP Ping bootstrapping for BFD Session.\n",
                   i->router_id, svc_text(svc, text, sizeof text));
    if (ping_hooks.start)
        h->ping = ping_hooks.start(svc, h->ping_cfg, h->session->my_disc);
    return h;
}

void ov_lspoam_bfd_bootstrap_complete(struct ov_bfd_session *s)
{
    struct ov_bfd_holder *h = s->mpls ? ov_lspoam_bfd_holder_of(s->mpls->svc) : NULL;
    if (h && h->ping && ping_hooks.stop)
        ping_hooks.stop(h->ping);
    if (s->mpls)
        s->mpls->bootstrap = 0;
}

int ov_lspoam_bootstrap_bfd_mpls_session(struct ov_lspoam_svc *svc, struct ov_bfd_iface *i, uint32_t disc,
                                         uint32_t src)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    struct interface *ifp = i && i->gen ? i->gen->ifp : NULL;
    if (!svc || !svc->ct || !i || !lsp_egress(svc->kind) || !(svc->ct->services & LSPOAM_FN_LSP_BFD)) {
        ov_lspoam_logf(4, LSPOAM_TRC_BFD,
                       "[Rtr%u:LSP %s]Rejecting new session bootstrap request. Either the tunnel is not Egress, or "
                       "BFD is not enabled over this LSP, or Interface (%s-%d) is not yet LSPOAM Ready.\n",
                       i ? i->router_id : svc_router(svc), text, ifp ? ifp->name : "", ifp ? (int)ifp->id : 0);
        return -1;
    }
    if (!ov_bfd_iface_mpls_ready(i) && ov_bfd_enable_mpls_on_interface(i, NULL, 0) != 1) {
        ov_lspoam_logf(2, LSPOAM_TRC_BFD,
                       "[Rtr%u:LSP %s]Rejecting BFD-MPLS session bootstrap request. We received the message on an "
                       "interface which is not yet LSPOAM Ready.\nIf this condition persists, please check GUI and "
                       "make sure LSPOAM Interface configuration is correct.\n",
                       i->router_id, text);
        return -1;
    }
    struct ov_bfd_holder *h = svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD];
    if (!h || !h->session) {
        if (!h) {
            h = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_DATA, sizeof *h);
            if (!h)
                return -1;
        }
        h->session = ov_bfd_mpls_session_create(svc, disc, src);
        if (!h->session) {
            holder_free(h);
            detach(svc, OV_LSPOAM_SERVICE_LSP_BFD);
            return -1;
        }
        attach(svc, OV_LSPOAM_SERVICE_LSP_BFD, h);
        ov_bfd_session_table_add(i, h->session, NULL);
        ov_bfd_mpls_session_init(h->session);
        return 0;
    }
    /* RFC 5884 6: a new discriminator from the ingress means a new session;
     * the next echo request creates it. */
    if (h->session->your_disc != disc) {
        detach(svc, OV_LSPOAM_SERVICE_LSP_BFD);
        holder_free(h);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_BFD,
                   "[Rtr%u:LSP %s]Alraedy a BFD session exists for this tunnel. Rejecting new session bootstrap "
                   "request.\n",
                   i->router_id, text);
    return -1;
}

void ov_lspoam_stop_mpls_bfd_for_tunnel(struct ov_lspoam_svc *svc, int egress)
{
    if (!svc || !svc->ct)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    struct ov_bfd_holder *h = svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD];
    if (egress) {
        if (!h)
            return;
        detach(svc, OV_LSPOAM_SERVICE_LSP_BFD);
        holder_free(h);
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]BFD cleanup for egress done.\n", svc_router(svc), text);
        return;
    }
    BFD_ASSERT(h != NULL);
    detach(svc, OV_LSPOAM_SERVICE_LSP_BFD);
    holder_free(h);
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]BFD cleanup for ingress done.\n", svc_router(svc), text);
}

/* ---- BFD over VCCV -------------------------------------------------------------------------- */

void *ov_lspoam_start_vccv_bfd_for_tunnel(struct ov_lspoam_svc *svc)
{
    struct ov_bfd_iface *i = svc && svc->tunnel ? svc->tunnel->iface : NULL;
    if (!i || !svc->ct)
        return NULL;
    struct ov_bfd_holder *h = pal_mem_zalloc(MTYPE_LSPOAM_INGRESS_PING_DATA, sizeof *h);
    if (!h)
        return NULL;
    h->session = ov_bfd_mpls_session_create(svc, 0, 0);
    if (!h->session) {
        holder_free(h);
        return NULL;
    }
    attach(svc, OV_LSPOAM_SERVICE_VCCV_BFD, h);
    if (ov_bfd_iface_mpls_ready(i) || ov_bfd_enable_mpls_on_interface(i, NULL, 0) == 1) {
        ov_bfd_session_table_add(i, h->session, NULL);
        ov_bfd_mpls_session_init(h->session);
    } else {
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        ov_lspoam_logf(4, LSPOAM_TRC_ANY,
                       "[Rtr%u:LSP %s]BFD MPLS Session[Disc: %u] added to Waiting-MPLS Sessions-List, as MPLS "
                       "Interface is not yet ready\n",
                       i->router_id, svc_text(svc, text, sizeof text), h->session->my_disc);
        ov_bfd_iface_pending_add(i, h->session);
    }
    return h;
}

void ov_lspoam_stop_vccv_bfd_for_tunnel(struct ov_lspoam_svc *svc, int egress)
{
    if (!svc || !svc->ct)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    struct ov_bfd_iface *i = svc->tunnel ? svc->tunnel->iface : NULL;
    if (egress) {
        uint32_t k = svc->kind;
        if ((k == 257 || k == 513 || k == 1025) && i)
            ov_mpls_oam_tunnel_accessor_via_label_delete(&i->tunnels, svc->own_label);
        /* The egress shares the ingress's holder and never frees it. */
        svc->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = NULL;
        svc->ct->service_release[OV_LSPOAM_SERVICE_VCCV_BFD] = NULL;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]VCCV BFD Cleanup for Egress Tunnel Completed.\n",
                       svc_router(svc), text);
        return;
    }
    struct ov_bfd_holder *h = svc->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD];
    BFD_ASSERT(h != NULL);
    detach(svc, OV_LSPOAM_SERVICE_VCCV_BFD);
    /* The egress side of the same tunnel loses the shared holder too. */
    struct ov_lspoam_tunnel_fec_entry *fe = svc->ct->fec_entry;
    if (fe && fe->egress && fe->egress->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] == h)
        fe->egress->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = NULL;
    holder_free(h);
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]VCCV BFD Cleanup for Ingress Tunnel Completed.\n",
                   svc_router(svc), text);
}

/* ---- host triggers and learned information ------------------------------------------------ */

int ov_bfd_session_trigger_rx(struct ov_bfd_session *s, int pause)
{
    ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                   pause ? "LSPOAM BFD Session [My Disc: %d, Peer Disc: %d] received trigger PAUSE RX.\n"
                         : "LSPOAM BFD Session [My Disc: %d, Peer Disc: %d] received trigger RESUME RX.\n",
                   s->my_disc, s->your_disc);
    if (pause)
        s->flags |= BFD_SESS_RX_PAUSE;
    else
        s->flags &= (uint16_t)~BFD_SESS_RX_PAUSE;
    return 1;
}

int ov_bfd_session_trigger_tx(struct ov_bfd_session *s, int pause)
{
    ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                   pause ? "LSPOAM BFD Session [My Disc: %d, Peer Disc: %d] received trigger PAUSE TX.\n"
                         : "LSPOAM BFD Session [My Disc: %d, Peer Disc: %d] received trigger RESUME TX.\n",
                   s->my_disc, s->your_disc);
    /* A session on a shared timer array keeps its slot while paused. */
    if (s->tx_entry) {
        if (pause)
            ov_tarray_event_pause(s->tx_entry);
        else
            ov_tarray_event_resume(s->tx_entry);
        return 1;
    }
    if (pause) {
        s->flags |= BFD_SESS_TX_PAUSE;
        ov_lspoam_bfd_stop_periodic(s);
    } else {
        s->flags &= (uint16_t)~BFD_SESS_TX_PAUSE;
        ov_lspoam_initiate_periodic_bfd(s);
    }
    return 1;
}

int ov_lspoam_bfd_session_info(struct ov_lspoam_svc *svc, int vccv, struct ov_lspoam_li_session *out)
{
    memset(out, 0, sizeof *out);
    if (!svc || !svc->ct)
        return 0;
    struct ov_bfd_holder *h = svc->ct->service_data[vccv ? OV_LSPOAM_SERVICE_VCCV_BFD : OV_LSPOAM_SERVICE_LSP_BFD];
    struct ov_bfd_session *s = h ? h->session : NULL;
    if (!s)
        return 0;
    out->clients = (uint8_t)s->clients;
    out->state = (uint8_t)ov_bfd_state(s);
    if (s->last_rx) {
        out->peer_state = ov_bfd_ctrl_state(s->last_rx);
        out->peer_flags = s->last_rx->state_flags & 0x3F;
        out->peer_mult = s->last_rx->mult;
        out->peer_disc = s->last_rx->my_disc;
        out->peer_min_rx = s->last_rx->required_min_rx;
        out->peer_min_tx = s->last_rx->desired_min_tx;
    }
    if (s->local.family == PREFIX_AF_INET)
        out->my_addr = ntohl(s->local.u.prefix4.s_addr);
    if (s->peer.family == PREFIX_AF_INET)
        out->peer_addr = ntohl(s->peer.u.prefix4.s_addr);
    out->my_disc = s->my_disc;
    if (ov_bfd_state(s) == BFD_UP && s->up_time) {
        uint32_t now = (uint32_t)time(NULL);
        out->up_seconds = now - s->up_time;
    }
    return 1;
}

/* ---- the tunnel services' hooks ------------------------------------------------------------- */

static void *hook_start_lsp(struct ov_lspoam_svc *svc)
{
    if (!svc || !lsp_ingress(svc->kind))
        return NULL;
    return ov_lspoam_start_mpls_bfd_for_ingress_tunnel(svc);
}

static void hook_stop_lsp(struct ov_lspoam_svc *svc)
{
    if (!svc)
        return;
    if (svc->kind & OV_LSPOAM_TUNNEL_EGRESS_BIT)
        ov_lspoam_stop_mpls_bfd_for_tunnel(svc, 1);
    else if (svc->ct && svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD])
        ov_lspoam_stop_mpls_bfd_for_tunnel(svc, 0);
}

static void hook_stop_vccv(struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->ct)
        return;
    int egress = (svc->kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0;
    if (!egress && !svc->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD])
        return;
    ov_lspoam_stop_vccv_bfd_for_tunnel(svc, egress);
}

static void es_dispatch(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                        struct ov_es_data *data, void *arg)
{
    ov_bfd_es_event(id_count, ids, event, ack, instance, data, arg);
}

void ov_lspoam_bfd_init(void)
{
    struct ov_lspoam_oam_hooks hooks = *ov_lspoam_get_oam_hooks();
    hooks.start_lsp_bfd = hook_start_lsp;
    hooks.stop_lsp_bfd = hook_stop_lsp;
    hooks.start_vccv_bfd = ov_lspoam_start_vccv_bfd_for_tunnel;
    hooks.stop_vccv_bfd = hook_stop_vccv;
    ov_lspoam_set_oam_hooks(&hooks);
    ov_lspoam_msg_handler_set(OV_LSPOAM_CODE_PORT_OPTION, ov_lspoam_settings_msg_handler);
    ov_lspoam_msg_handler_set(OV_LSPOAM_CODE_SBFD_RESPONDER, ov_sbfd_responder_msg_handler);
    ov_lspoam_msg_handler_set(OV_LSPOAM_CODE_SBFD_INITIATOR, ov_sbfd_initiator_msg_handler);
    ov_lspoam_set_es_handler(es_dispatch);
}
