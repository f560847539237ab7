/* Transport labels of tunnels: the outgoing label of the LSP under an
 * ingress pseudowire and the incoming labels of an egress one come from
 * the transport-label provider; LSP services carry their own label. The
 * provider's callbacks start and stop a tunnel's services as labels come
 * and go. Everything runs on the worker that owns the OAM interface. */
#include <string.h>

#include "ov_assert.h"
#include "ov_lspoam.h"

#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define DB_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

static int egress_kind(uint32_t kind) { return (kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0; }

static int lsp_kind(uint32_t kind)
{
    switch (kind) {
    case 2048:
    case 2049:
    case 4096:
    case 4097:
        return 1;
    case 256:
    case 257:
    case 512:
    case 513:
    case 1024:
    case 1025:
    case 8192: /* S-BFD static initiator */
        return 0;
    default:
        DB_ASSERT(!"unknown service kind");
        return 0;
    }
}

int ov_lspoam_is_lsp_kind(const struct ov_lspoam_svc *svc) { return lsp_kind(svc->kind); }

int ov_lspoam_has_transport_label(const struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->tunnel)
        return 0;
    const struct ov_lspoam_tunnel *t = svc->tunnel;
    if (!(t->flags & LSPOAM_TUN_PROVIDER))
        return 1;
    return (t->flags & (egress_kind(svc->kind) ? LSPOAM_TUN_IN_LABEL : LSPOAM_TUN_OUT_LABEL)) != 0;
}

static const char *svc_text(const struct ov_lspoam_svc *svc, char *buf, size_t size)
{
    return ov_lspoam_fec_text(svc->tunnel, buf, size);
}

static uint32_t svc_router(const struct ov_lspoam_svc *svc)
{
    return svc->tunnel && svc->tunnel->iface ? svc->tunnel->iface->router_id : 0;
}

void ov_lspoam_find_outgoing_tunnel_transport_label(struct ov_lspoam_svc *svc)
{
    struct ov_lspoam_tunnel *t = svc->tunnel;
    struct ov_lspoam_thread_port *tp = ov_lspoam_thread_port_current();
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    uint32_t a = ((uint32_t)t->first[0] << 24) | ((uint32_t)t->first[1] << 16) | ((uint32_t)t->first[2] << 8) | t->first[3];
    uint32_t b = ((uint32_t)t->second[0] << 24) | ((uint32_t)t->second[1] << 16) | ((uint32_t)t->second[2] << 8) |
                 t->second[3];
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Out Label Needed for %X-%X \n", svc_router(svc), text, a, b);
    /* The provider serves IPv4 host prefixes only: an IPv6 tunnel is never
     * asked for and stays not ready. */
    if ((t->flags & LSPOAM_TUN_IPV6) || !tp || !tp->out_labels)
        return;
    struct ov_mpls_addr first, second;
    ov_lspoam_tunnel_addr_prefix(t, t->first, &first);
    ov_lspoam_tunnel_addr_prefix(t, t->second, &second);
    uint32_t label = 0;
    int r = add_get_out_label_request(tp->out_labels, &first, &second, svc, &svc->registration, &label);
    if (r == 2) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Need to wait..\n", svc_router(svc), text);
    } else if (r == 1) {
        t->out_transport = label;
        t->flags |= LSPOAM_TUN_OUT_LABEL;
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Label got : %d\n", svc_router(svc), text, label);
    } else {
        ov_lspoam_logf(2, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Out label request refused (%d)\n", svc_router(svc), text, r);
    }
}

void ov_lspoam_find_incoming_tunnel_transport_label(struct ov_lspoam_svc *svc)
{
    struct ov_lspoam_tunnel *t = svc->tunnel;
    struct ov_lspoam_thread_port *tp = ov_lspoam_thread_port_current();
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    uint32_t a = ((uint32_t)t->first[0] << 24) | ((uint32_t)t->first[1] << 16) | ((uint32_t)t->first[2] << 8) | t->first[3];
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]In Label(s) Needed for %X \n", svc_router(svc), text, a);
    if ((t->flags & LSPOAM_TUN_IPV6) || !tp || !tp->in_labels)
        return;
    struct ov_mpls_addr first;
    ov_lspoam_tunnel_addr_prefix(t, t->first, &first);
    const uint32_t *labels = NULL;
    uint32_t count = 0;
    int r = add_get_in_label_request(tp->in_labels, &first, svc, &svc->registration, &labels, &count);
    if (r == 2) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Need to wait..\n", svc_router(svc), text);
    } else if (r == 1 && labels && count > 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Label got : No: %d First %d\n", svc_router(svc), text, count,
                       labels[0]);
        t->in_transport = labels[0];
        t->flags |= LSPOAM_TUN_IN_LABEL;
    } else {
        ov_lspoam_logf(2, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]In label request answered %d with %u labels\n",
                       svc_router(svc), text, r, count);
    }
}

int64_t ov_lspoam_get_out_transport_label(struct ov_lspoam_svc *svc)
{
    if (!svc->tunnel || !(svc->tunnel->flags & LSPOAM_TUN_PROVIDER))
        return -1;
    if (!(svc->tunnel->flags & LSPOAM_TUN_OUT_LABEL))
        ov_lspoam_find_outgoing_tunnel_transport_label(svc);
    return svc->tunnel->out_transport;
}

int64_t ov_lspoam_get_in_transport_label(struct ov_lspoam_svc *svc)
{
    if (!svc->tunnel || !(svc->tunnel->flags & LSPOAM_TUN_PROVIDER))
        return -1;
    if (!(svc->tunnel->flags & LSPOAM_TUN_IN_LABEL))
        ov_lspoam_find_incoming_tunnel_transport_label(svc);
    return svc->tunnel->in_transport;
}

int ov_lspoam_gen_db_tunnel_outgoing_label_is_implicit_null_only(const struct ov_lspoam_svc *svc)
{
    if (!lsp_kind(svc->kind))
        return 0;
    DB_ASSERT(!egress_kind(svc->kind));
    return svc->own_label == LSPOAM_LABEL_IMPLICIT_NULL;
}

static void fill_side(struct ov_lspoam_svc *s, int64_t *in_transport, int64_t *in_service,
                      int64_t *out_transport, int64_t *out_service)
{
    int lsp = lsp_kind(s->kind);
    if (egress_kind(s->kind)) {
        *in_service = lsp ? -1 : (int64_t)s->own_label;
        *in_transport = lsp ? (int64_t)s->own_label : ov_lspoam_get_in_transport_label(s);
    } else {
        *out_service = lsp ? -1 : (int64_t)s->own_label;
        *out_transport = lsp ? (int64_t)s->own_label : ov_lspoam_get_out_transport_label(s);
    }
}

void ov_lspoam_gen_db_get_tunnel_label_stack(struct ov_lspoam_svc *svc, int64_t *in_transport,
                                             int64_t *in_service, int64_t *out_transport, int64_t *out_service)
{
    *in_transport = *in_service = *out_transport = *out_service = -1;
    fill_side(svc, in_transport, in_service, out_transport, out_service);
    struct ov_lspoam_tunnel_fec_entry *fe = svc->ct ? svc->ct->fec_entry : NULL;
    struct ov_lspoam_svc *peer =
        fe ? ov_lspoam_service_of(egress_kind(svc->kind) ? fe->ingress : fe->egress) : NULL;
    if (peer) {
        DB_ASSERT(egress_kind(peer->kind) != egress_kind(svc->kind));
        fill_side(peer, in_transport, in_service, out_transport, out_service);
    }
}

void ov_lspoam_get_tunnel_outgoing_label_stack(struct ov_lspoam_svc *svc, int64_t *transport, int64_t *service)
{
    DB_ASSERT(!egress_kind(svc->kind));
    int64_t it, is;
    ov_lspoam_gen_db_get_tunnel_label_stack(svc, &it, &is, transport, service);
}

struct ov_lspoam_svc *ov_lspoam_gen_db_find_service(struct ov_bfd_iface *iface, uint32_t tunnel_id, int egress)
{
    struct ov_lspoam_tunnel_key_entry *e = ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(&iface->tunnels,
                                                                                                 tunnel_id);
    if (!e)
        return NULL;
    return ov_lspoam_service_of(egress ? e->egress : e->ingress);
}

uint32_t ov_lspoam_gen_db_get_num_tunnel_entries_for_gen_learned_info(struct ov_lspoam_tunnel_db *db)
{
    struct bintree *tree = db->access_point_two.ov_lspoam_fec_tree;
    uint32_t rows = 0;
    if (!tree)
        return 0;
    for (struct bintree_node *n = bintree_first(tree); n; n = bintree_next_inorder(n)) {
        struct ov_lspoam_tunnel_fec_entry *fe = n->data;
        struct ov_lspoam_svc *s = ov_lspoam_service_of(fe->ingress ? fe->ingress : fe->egress);
        DB_ASSERT(s != NULL);
        if (!ov_lspoam_fec_tunnels_ready(s)) {
            char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
            ov_lspoam_logf(7, LSPOAM_TRC_LEARNED,
                           "[Rtr%u:LSP %s]No Learned Information will be added for this Tunnel, because it is not yet "
                           "ready for OAM.\n",
                           svc_router(s), svc_text(s, text, sizeof text));
            continue;
        }
        if (lsp_kind(s->kind))
            rows += (fe->ingress ? 1u : 0u) + (fe->egress ? 1u : 0u);
        else
            rows++;
    }
    return rows;
}

/* ---- provider callbacks ---------------------------------------------------- */

void ov_lspoam_out_label_available_cb(void *user, uint32_t label)
{
    struct ov_lspoam_svc *svc = user;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Out Label available: %d \n", svc_router(svc),
                   svc_text(svc, text, sizeof text), label);
    svc->tunnel->out_transport = label;
    svc->tunnel->flags |= LSPOAM_TUN_OUT_LABEL;
    if (ov_lspoam_fec_tunnels_ready(svc)) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Tunnel is ready . Starting services\n", svc_router(svc), text);
        ov_lspoam_enable_services_on_fec(svc->ct->fec_entry);
    }
}

void ov_lspoam_out_label_modified_cb(void *user, uint32_t label)
{
    struct ov_lspoam_svc *svc = user;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Out Label modified to %d \n", svc_router(svc),
                   svc_text(svc, text, sizeof text), label);
    svc->tunnel->out_transport = label;
    svc->tunnel->flags |= LSPOAM_TUN_OUT_LABEL;
}

void ov_lspoam_out_label_deleted_cb(void *user, uint32_t label)
{
    (void)label;
    struct ov_lspoam_svc *svc = user;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Out Label deleted.\n", svc_router(svc),
                   svc_text(svc, text, sizeof text));
    int was_ready = ov_lspoam_fec_tunnels_ready(svc);
    svc->tunnel->flags &= ~(uint32_t)LSPOAM_TUN_OUT_LABEL;
    if (was_ready) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Tunnel was in ready state. Will be cleaned up.\n",
                       svc_router(svc), text);
        ov_lspoam_disable_services_on_fec(svc->ct->fec_entry, 0);
    }
}

static int list_has_null(const uint32_t *labels, uint32_t count)
{
    for (uint32_t k = 0; k < count; k++)
        if (labels[k] == LSPOAM_LABEL_IMPLICIT_NULL || labels[k] == LSPOAM_LABEL_EXPLICIT_NULL)
            return 1;
    return 0;
}

void ov_lspoam_in_labels_received_cb(void *user, const uint32_t *labels, uint32_t count, int first_added,
                                     int first_in_list)
{
    struct ov_lspoam_svc *svc = user;
    struct ov_lspoam_tunnel *t = svc->tunnel;
    struct ov_bfd_iface *i = t->iface;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL,
                   "[Rtr%u:LSP %s]In Labels recieved no=%d ,first label added:%d , first in context list:%d \n",
                   svc_router(svc), text, count, first_added, first_in_list);
    if (first_in_list && i)
        ov_bfd_enable_mpls_on_interface(i, labels, count);
    if (i && i->in_labels->count) {
        t->in_transport = (uint32_t)((uintptr_t)i->in_labels->head->data - 1u);
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Incoming transport label for tunnel set to %d\n",
                       svc_router(svc), text, t->in_transport);
        t->flags |= LSPOAM_TUN_IN_LABEL;
    }
    if (first_added && ov_lspoam_fec_tunnels_ready(svc)) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Tunnel is ready . Starting services\n", svc_router(svc), text);
        ov_lspoam_enable_services_on_fec(svc->ct->fec_entry);
    }
    if (i && list_has_null(labels, count) && !lsp_kind(svc->kind)) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL,
                       "[Rtr%u:LSP %s]Transport Label Implicit/Explicit NULL. Using PW Label %d for forwarding\n",
                       svc_router(svc), text, svc->own_label);
        ov_lspoam_install_incoming_label(i, svc->own_label);
    }
}

void ov_lspoam_in_labels_deleted_cb(void *user, const uint32_t *labels, uint32_t count, int last_deleted,
                                    int first_in_list)
{
    struct ov_lspoam_svc *svc = user;
    struct ov_lspoam_tunnel *t = svc->tunnel;
    struct ov_bfd_iface *i = t->iface;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    svc_text(svc, text, sizeof text);
    ov_lspoam_logf(7, LSPOAM_TRC_LABEL,
                   "[Rtr%u:LSP %s]In Labels recieved no=%d ,last label deleted:%d , first in context_list %d \n",
                   svc_router(svc), text, count, last_deleted, first_in_list);
    if (first_in_list && i)
        for (uint32_t k = 0; k < count; k++) {
            ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]In Labels delete : Removing in label %d \n",
                           svc_router(svc), text, labels[k]);
            ov_lspoam_uninstall_incoming_label(i, labels[k]);
        }
    if (last_deleted) {
        int was_ready = ov_lspoam_fec_tunnels_ready(svc);
        t->flags &= ~(uint32_t)LSPOAM_TUN_IN_LABEL;
        if (was_ready) {
            ov_lspoam_logf(7, LSPOAM_TRC_LABEL,
                           "[Rtr%u:LSP %s]Incoming transport label is not available. Stopping services.\n",
                           svc_router(svc), text);
            ov_lspoam_disable_services_on_fec(svc->ct->fec_entry, 0);
        }
    } else if (i && i->in_labels->count) {
        t->in_transport = (uint32_t)((uintptr_t)i->in_labels->head->data - 1u);
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL, "[Rtr%u:LSP %s]Incoming transport label for tunnel set to %d\n",
                       svc_router(svc), text, t->in_transport);
        t->flags |= LSPOAM_TUN_IN_LABEL;
    }
    if (i && list_has_null(labels, count) && !lsp_kind(svc->kind) && !(i->null_bits & 0x03)) {
        ov_lspoam_logf(7, LSPOAM_TRC_LABEL,
                       "[Rtr%u:LSP %s]Transport Label Implicit/Explicit NULL getting deleted. Removing PW Label %d "
                       "from fwd DB\n",
                       svc_router(svc), text, svc->own_label);
        ov_lspoam_uninstall_incoming_label(i, svc->own_label);
    }
}
