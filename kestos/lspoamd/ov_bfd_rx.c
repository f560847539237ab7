/* BFD reception: the checks of a received control packet before any
 * session sees it, its match to a session (by Your Discriminator, else by
 * the label it arrived with), the LSP-ping bootstrap steps of the first
 * packets and the interval negotiation after each accepted packet. */
#include <arpa/inet.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"

void ov_bfd_session_set_multiplier(struct ov_bfd_session *s, uint32_t mult) { s->detect_mult = mult; }

/* ---- checks ----------------------------------------------------------------------------- */

static const char *const reject_text[] = {
    "",
    "Rejected BFD-Packet: Received with incorrect BFD-Version\n",
    "Rejected BFD-Packet: Received with Authentication-Flag Set\n",
    "Rejected BFD-Packet: Received with incompatible Length-field\n",
    "Rejected BFD-Packet: Received with My-Discriminator 0\n",
    "Rejected BFD-Packet: Received with Multiplier 0\n",
};

int ov_lspoam_bfd_check_received(const struct ov_bfd_rx_info *rx, struct ov_bfd_ctrl *out, int *basic)
{
    ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Received BFD Packet\n");
    /* r is 0 or a negative code whose magnitude indexes reject_text; -4, for example, selects the
       text about My Discriminator 0. The raw code also goes out through basic, because the S-BFD
       reflector is called for rejected packets as well. */
    int r = ov_bfd_ctrl_pkt_check(rx->ctrl, rx->ctrl_len, out);
    if (basic)
        *basic = r;
    int sbfd = rx->dst_port == SBFD_UDP_PORT || (rx->info & LSPOAM_PI_SBFD);
    if (r != OV_BFD_CHECK_OK) {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "%s", reject_text[-r]);
        return BFD_RX_REJECT;
    }
    /* Everything that reads the packet afterwards works in milliseconds. */
    out->desired_min_tx /= 1000u;
    /* The division drops fractions: 300000 microseconds become 300, and a value below 1000 becomes
       0. A rejected packet has returned above, so its intervals in out are not converted. */
    out->required_min_rx /= 1000u;
    out->required_min_echo_rx /= 1000u;
    /* S-BFD is sorted out before Your Discriminator is looked at, so such a packet is not searched
       for among the tunnels of this interface. */
    if (sbfd)
        return BFD_RX_SBFD;
    if (out->your_disc)
        return BFD_RX_BY_DISC;
    /* RFC 5884 6: the first packets of an LSP session carry Your
     * Discriminator 0 and are matched by the label they came with. */
    if (rx->depth > 0)
        return BFD_RX_BY_LABEL;
    ov_lspoam_logf(4, LSPOAM_TRC_ANY,
                   "Rejected BFD-Packet: Your Disc Field Received is 0. No Incoming Label Stack available either. "
                   "There is no way LSPOAM can demux this BFD packet.\n");
    return BFD_RX_REJECT;
}

/* ---- interval negotiation ---------------------------------------------------------------- */

static uint32_t max_u32(uint32_t a, uint32_t b) { return a > b ? a : b; }

void ov_bfd_process_timer_changes(struct ov_bfd_session *s, const struct ov_bfd_ctrl *rx)
{
    struct ov_bfd_iface *i = s->iface;
    /* Outside these two states the session keeps its slow intervals, and neither the multiplier
       nor the limit of missed packets is touched. */
    if (ov_bfd_state(s) != BFD_INIT && ov_bfd_state(s) != BFD_UP) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "[Rtr%u:Intf%u:Session My Disc %d]Process Timer changes: Not changing/starting timers since not "
                       "in UP or INIT state.New Values:My Ctrl Tx Intv = %d , Neg. CtrlTxIntv = %d Multiplier in use "
                       "= %d \n",
                       i->router_id, i->iface_id, s->my_disc, s->tx_interval, s->detect_interval, s->detect_mult);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                   "[Rtr%u:Intf%u:Session My Disc %d]Process Timer changes: Current Values: My Ctrl Tx Intv = %d , "
                   "Neg. CtrlTxIntv = %d Multiplier in use = %d , Total timeout = %d, pkt_map->desired_min_tx_intv = "
                   "%d\n",
                   i->router_id, i->iface_id, s->my_disc, s->tx_interval, s->detect_interval, s->detect_mult,
                   s->detect_interval * s->detect_mult, rx->desired_min_tx);
    uint32_t old_tx = s->tx_interval;
    int sbfd = ov_lspoam_bfd_is_sbfd(s);
    /* RFC 5880 6.8.2 and 6.8.4; an S-BFD initiator (RFC 7880 7.2) detects
     * on its own transmit interval. */
    if (sbfd) {
        /* One value serves both purposes, the larger of what we want to send and what the
           reflector accepts. With 100 wanted and 250 required, both intervals become 250. */
        s->tx_interval = s->detect_interval = max_u32(s->desired_min_tx, rx->required_min_rx);
    } else {
        /* Detection uses the peer's multiplier and the slower of our receive interval and its
           transmit interval, while our own sending follows the slower of our wish and its receive
           limit. With rx_ms 50 and a peer that sends at 300, detect_interval is 300; with 100
           wanted here and 50 required there, tx_interval is 100. */
        ov_bfd_session_set_multiplier(s, rx->mult);
        s->detect_interval = max_u32(i->rx_ms, rx->desired_min_tx);
        s->tx_interval = max_u32(s->desired_min_tx, rx->required_min_rx);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "[Rtr%u:Intf%u:Session My Disc %d]Negotiated Tx Intv for timeout purpose = %d\n",
                   i->router_id, i->iface_id, s->my_disc, s->detect_interval);
    /* Periodic sending is set up again only when the interval really changed, so an ordinary
       packet leaves the running schedule alone. */
    if (s->tx_interval != old_tx)
        ov_lspoam_initiate_periodic_bfd(s);
    uint64_t limit;
    if (sbfd) {
        /* Both intervals are equal here, so the detection time is simply detect_mult transmit
           periods. */
        limit = s->detect_mult;
    } else {
        /* An interval of 0 (nothing configured) counts as 1 ms. */
        uint32_t tx = s->tx_interval ? s->tx_interval : 1;
        /* The detection time is turned into a number of our own transmit intervals, plus a margin
           that is wider while few packets have arrived. Multiplier 3, detect_interval 300 and tx
           100 give 9, so the limit is 16 while rx_count is below 6 and 11 afterwards. The product
           is taken in 64 bits so that large intervals do not overflow. */
        limit = (uint64_t)s->detect_mult * s->detect_interval / tx + (s->rx_count < 6 ? 7u : 2u);
    }
    /* Values beyond the 16-bit field are held at its maximum; a plain cast could wrap a long
       detection time to a tiny limit. */
    s->missed_limit = (uint16_t)(limit > UINT16_MAX ? UINT16_MAX : limit);
}

/* ---- the receive entry -------------------------------------------------------------------- */

static struct ov_lspoam_svc *find_service(struct ov_bfd_iface *i, int result, const struct ov_bfd_rx_info *rx,
                                          const struct ov_bfd_ctrl *c)
{
    ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Demuxor to find tunnel: %u\n", (unsigned)result);
    struct ov_lspoam_tunnel_u32_entry *e = NULL;
    if (result == BFD_RX_BY_DISC) {
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Searching tunnel tagged to BFD Discriminator : %u\n", c->your_disc);
        e = ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_find(&i->tunnels, c->your_disc);
    } else {
        /* With a single label the routing label is searched; with a deeper stack it is the bottom
           one that names the tunnel. */
        uint32_t label = rx->depth == 1 ? rx->routing_label : rx->bottom_label;
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Label Stack Depth: %u, Label for search: %u\n", rx->depth, label);
        e = ov_mpls_oam_tunnel_accessor_via_label_find(&i->tunnels, label);
    }
    return e ? ov_lspoam_service_of(e->tunnel) : NULL;
}

static int vccv_kind(uint32_t kind)
{
    /* The egress bit is masked off so that both directions of a tunnel fall into the same class. */
    switch (kind & ~OV_LSPOAM_TUNNEL_EGRESS_BIT) {
    case 256:
    case 512:
    case 1024:
        return 1;
    default:
        return 0;
    }
}

static struct ov_bfd_session *session_of(struct ov_lspoam_svc *svc)
{
    /* A service has separate slots for VCCV and LSP sessions, and its kind decides which one is
       read. A missing service, context or holder gives NULL, which the caller treats as no
       session. */
    if (!svc || !svc->ct)
        return NULL;
    int slot = vccv_kind(svc->kind) ? OV_LSPOAM_SERVICE_VCCV_BFD : OV_LSPOAM_SERVICE_LSP_BFD;
    struct ov_bfd_holder *h = svc->ct->service_data[slot];
    return h ? h->session : NULL;
}

static void set_peer(struct ov_bfd_session *s, uint32_t src)
{
    /* src comes in host byte order. Clearing the whole prefix first removes leftover bytes of an
       earlier, longer address. */
    memset(&s->peer, 0, sizeof s->peer);
    s->peer.family = PREFIX_AF_INET;
    s->peer.prefixlen = 32;
    s->peer.u.prefix4.s_addr = htonl(src);
}

/* Returns -1 for a rejected packet and 0 otherwise, also when no tunnel or session matches it. */
int ov_lspoam_bfd_rx(struct ov_bfd_iface *iface, const struct ov_bfd_rx_info *rx)
{
    struct ov_bfd_ctrl c;
    int basic = 0;
    int result = ov_lspoam_bfd_check_received(rx, &c, &basic);
    int sbfd = rx->dst_port == SBFD_UDP_PORT || (rx->info & LSPOAM_PI_SBFD);
    if (sbfd) {
        /* The reflector makes its own checks, also of a rejected request. */
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Recieved SBFD Request.\n");
        ov_lspoam_sbfd_responder_rx(iface, rx, &c, basic);
        return result == BFD_RX_REJECT ? -1 : 0;
    }
    if (result == BFD_RX_REJECT)
        return -1;
    struct ov_lspoam_svc *svc = find_service(iface, result, rx, &c);
    if (!svc) {
        ov_lspoam_logf(2, LSPOAM_TRC_BFD, "Tunnel NOT FOUND!.\n");
        return 0;
    }
    struct ov_bfd_session *s = session_of(svc);
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE] = "";
    if (svc->tunnel)
        ov_lspoam_fec_text(svc->tunnel, text, sizeof text);
    if (!s) {
        ov_lspoam_logf(4, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]BFD Session Not Found for received BFD Packet.\n",
                       iface->router_id, text);
        return 0;
    }
    /* ov_bfd_process_timer_changes picks its margin by this count, which ov_bfd_session_stop sets
       back to 0. */
    s->rx_count++;
    if (!s->mpls->bootstrap) {
        set_peer(s, rx->src);
    } else if (ov_bfd_state(s) == BFD_ADMIN_DOWN || ov_bfd_state(s) == BFD_DOWN) {
        /* RFC 5884 6: the egress answers the bootstrap echo request with
         * BFD packets that name our discriminator; theirs comes in them. */
        s->your_disc = c.my_disc;
        set_peer(s, rx->src);
        /* This restarts the session with the peer's discriminator and address in place, so they
           have to be stored first. The packet itself is then processed by ov_bfd_session_rx below,
           on the restarted session. */
        ov_bfd_mpls_session_init(s);
    } else if (ov_bfd_state(s) == BFD_INIT || ov_bfd_state(s) == BFD_UP) {
        ov_lspoam_bfd_bootstrap_complete(s);
        ov_lspoam_logf(4, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]LSP Ping bootstrapping for the BFD session is complete\n",
                       iface->router_id, text);
    }
    ov_bfd_session_rx(s, &c);
    return 0;
}

/* Entry for packets that arrive without a label stack. depth stays 0 from the memset, so
   ov_lspoam_bfd_check_received accepts them only with a Your Discriminator other than 0. src is in
   host byte order. */
int ov_lspoam_bfd_udp_rx(struct ov_bfd_iface *iface, const uint8_t *data, uint32_t length, uint32_t src)
{
    struct ov_bfd_rx_info rx;
    memset(&rx, 0, sizeof rx);
    rx.ctrl = data;
    rx.ctrl_len = length;
    rx.src = src;
    rx.dst = iface->addr.sin_family == AF_INET ? ntohl(iface->addr.sin_addr.s_addr) : 0;
    rx.dst_port = BFD_IP_UDP_PORT;
    rx.routing_label = LSPOAM_LABEL_IMPLICIT_NULL;
    /* MPLS labels have 20 bits, so this value cannot equal a real one. */
    rx.bottom_label = UINT32_MAX;
    return ov_lspoam_bfd_rx(iface, &rx);
}
